/* Parser post-processing: the intermediate stream and the literal pool become one compiled-code block. */
#include <string.h>

#include "ecma-helpers.h"
#include "ecma-literal-storage.h"
#include "js-parser-internal.h"
#include "js-parser.h"

/* Where a walk over the intermediate stream stands. */
typedef struct
{
  // NULL for an empty stream, and also once a step leaves a last page that is full to its final
  // byte.
  parser_mem_page_t *page_p;
  // Stays below the page size while page_p is set, because a step moves to the next page at once
  // instead of resting on the page's end.
  uint32_t offset;
} parser_stream_cursor_t;

// The NULL test has to come first. A last page filled completely makes the cursor run off the
// chain, so the comparison with last_position alone would miss that end.
static inline bool
parser_stream_at_end (const parser_mem_data_t *stream_p, const parser_stream_cursor_t *cursor_p)
{
  return cursor_p->page_p == NULL
         || (cursor_p->page_p == stream_p->last_p && cursor_p->offset >= stream_p->last_position);
}

static inline void
parser_stream_step (parser_stream_cursor_t *cursor_p)
{
  if (++cursor_p->offset >= PARSER_CBC_STREAM_PAGE_SIZE)
  {
    cursor_p->page_p = cursor_p->page_p->next_p;
    cursor_p->offset = 0;
  }
}

// Does no end check of its own. Callers test parser_stream_at_end before an opcode and then read
// its operands blindly, so an instruction must lie in the stream as a whole, though it may cross a
// page border.
static inline uint8_t
parser_stream_read (parser_stream_cursor_t *cursor_p)
{
  const uint8_t byte = cursor_p->page_p->bytes[cursor_p->offset];

  parser_stream_step (cursor_p);
  return byte;
}

/* Bytes of a final literal operand in the chosen encoding. */
static inline uint32_t
parser_literal_operand_size (uint32_t literal_index, bool full_encoding)
{
  // The test works on a full index and equally on the first byte of an encoded one: one-byte forms
  // lie below the limit and two-byte forms begin at or above it. parser_copy_code depends on this.
  return literal_index < (full_encoding ? CBC_FULL_LITERAL_ENCODING_LIMIT : CBC_SMALL_LITERAL_ENCODING_LIMIT) ? 1 : 2;
}

// Returns the position after the operand, so callers can chain writes or subtract to get the size.
// In the full form the index must stay below 0x8000, because the top bit marks two bytes: 300
// (0x12c) becomes 0x81 0x2c. In the small form the first byte is the byte maximum and the second
// holds the rest: 300 becomes 255, 45.
static uint8_t *
parser_write_literal_operand (uint8_t *dst_p, uint32_t literal_index, bool full_encoding)
{
  if (full_encoding)
  {
    if (literal_index < CBC_FULL_LITERAL_ENCODING_LIMIT)
    {
      *dst_p++ = (uint8_t) literal_index;
    }
    else
    {
      *dst_p++ = (uint8_t) (0x80 | (literal_index >> 8));
      *dst_p++ = (uint8_t) (literal_index & 0xff);
    }
  }
  else if (literal_index < CBC_SMALL_LITERAL_ENCODING_LIMIT)
  {
    *dst_p++ = (uint8_t) literal_index;
  }
  else
  {
    *dst_p++ = (uint8_t) CBC_MAXIMUM_BYTE_VALUE;
    *dst_p++ = (uint8_t) (literal_index - CBC_MAXIMUM_BYTE_VALUE);
  }
  return dst_p;
}

// Inverse of parser_write_literal_operand, for the same encoding. A two-byte operand is read as a
// big-endian 16-bit number, and the delta takes out what the marker byte added: 0x81 0x2c gives
// 0x812c, which comes back as 300.
static const uint8_t *
parser_read_literal_operand (const uint8_t *src_p, uint16_t *literal_index_p, bool full_encoding)
{
  const uint32_t limit = full_encoding ? CBC_FULL_LITERAL_ENCODING_LIMIT : CBC_SMALL_LITERAL_ENCODING_LIMIT;
  const uint32_t delta = full_encoding ? CBC_FULL_LITERAL_ENCODING_DELTA : CBC_SMALL_LITERAL_ENCODING_DELTA;
  uint32_t value = *src_p++;

  if (value >= limit)
  {
    value = ((value << 8) | *src_p++) - delta;
  }
  *literal_index_p = (uint16_t) value;
  return src_p;
}

// Finds the literal by its final index with a walk over the whole pool, so it works only after
// parser_assign_literal_indices and while the literal texts still exist.
extern "C" void
parse_print_literal (ecma_compiled_code_t *compiled_code_p, uint16_t literal_index, parser_list_t *literal_pool_p)
{
  const cbc_code_ranges_t ranges = cbc_get_code_ranges (compiled_code_p);
  parser_list_iterator_t literal_iterator;
  lexer_literal_t *literal_p;

  parser_list_iterator_init (literal_pool_p, &literal_iterator);

  while ((literal_p = (lexer_literal_t *) parser_list_iterator_next (&literal_iterator)) != NULL)
  {
    // Entries without a final index are passed over, since their prop.index may hold zero or a
    // pool number and could match by accident.
    if (literal_p->type != LEXER_UNUSED_LITERAL && !(literal_p->status_flags & LEXER_FLAG_UNUSED_IDENT)
        && literal_p->prop.index == literal_index)
    {
      break;
    }
  }

  // Two kinds of index have no pool entry: the slot of the function's own code, which is the first
  // one after the constants, and an argument register whose position binds nothing or whose
  // variable moved to the environment.
  if (literal_p == NULL)
  {
    if (literal_index == ranges.const_literal_end)
    {
      zorvy_port_log (ZORVY_PORT_LOG_DEBUG, " idx:%d(self)->function", (int) literal_index);
      return;
    }

    ZORVY_ASSERT (literal_index < ranges.argument_end);
    zorvy_port_log (ZORVY_PORT_LOG_DEBUG, " idx:%d(arg)->undefined", (int) literal_index);
    return;
  }

  const char *kind_p = "(lit)->";

  // The ranges follow each other in ascending order, so the first end above the index names its
  // class. With ends 2, 5 and 9, index 4 is a register and index 9 is a plain literal.
  if (literal_index < ranges.argument_end)
  {
    kind_p = "(arg)->";
  }
  else if (literal_index < ranges.register_end)
  {
    kind_p = "(reg)->";
  }
  else if (literal_index < ranges.ident_end)
  {
    kind_p = "(ident)->";
  }

  zorvy_port_log (ZORVY_PORT_LOG_DEBUG, " idx:%d%s", (int) literal_index, kind_p);
  util_print_literal (literal_p);
}

/* Counts and index bases of the literal classes. */
typedef struct
{
  // Starts as the size of the pool, loses the entries that get no index and gains the slots that
  // have no pool entry. After the first pass it is the end of the last index class.
  uint32_t literal_count;
  // The argument registers come first, whether or not their names stay in them, followed by the
  // variables held in registers.
  uint32_t register_count;
  uint32_t uninitialized_var_count;
  uint32_t initialized_var_count;
  uint32_t ident_count;
  uint32_t const_literal_count;
  // The classes lie back to back, so each base is also the end of the class before it.
  uint32_t uninitialized_var_base;
  uint32_t initialized_var_base;
  uint32_t ident_base;
  uint32_t const_literal_base;
  uint32_t code_literal_base;
  // Bytes of variable setup placed before the stream's code. It is summed while indices are
  // assigned and must equal exactly what parser_post_processing writes later, because the block is
  // allocated from it.
  uint32_t initializer_length;
  // Fixed from literal_count before any operand is measured, since operand sizes depend on it.
  bool full_encoding;
} parser_literal_counts_t;

// Adds an index that no pool entry stands for, so the limit checked when the pool grew does not
// cover it.
static void
parser_count_literal (parser_context_t *context_p, parser_literal_counts_t *counts_p)
{
  if (counts_p->literal_count >= PARSER_MAXIMUM_NUMBER_OF_LITERALS)
  {
    parser_raise_error (context_p, PARSER_FAIL_TOO_MANY_LITERALS);
  }
  counts_p->literal_count++;
}

/* The next literal of the pool in use, with its argument position: how many
 * argument literals came before it. */
static lexer_literal_t *
parser_next_used_literal (parser_list_iterator_t *literal_iterator_p, uint32_t *argument_index_p, uint32_t *position_p)
{
  lexer_literal_t *literal_p;

  while ((literal_p = (lexer_literal_t *) parser_list_iterator_next (literal_iterator_p)) != NULL)
  {
    // Only unused identifiers are skipped. Unused argument positions are returned as well, because
    // they still take up a number, and callers sort them out by type.
    if (literal_p->status_flags & LEXER_FLAG_UNUSED_IDENT)
    {
      continue;
    }

    *position_p = *argument_index_p;

    // The position was copied before this step, so for f(a, b) a gets 0 and b gets 1. Later
    // variables see 2, which has no meaning for them.
    if (literal_p->status_flags & LEXER_FLAG_FUNCTION_ARGUMENT)
    {
      (*argument_index_p)++;
    }
    break;
  }
  return literal_p;
}

/* The index an initialised variable takes its first value from: the argument
 * at its position, the function's own code for its name, or else the
 * function literal that the pool keeps right after the declaration. */
static uint32_t
parser_initializer_value_index (const parser_literal_counts_t *counts_p,
                                uint8_t flags,
                                uint32_t position,
                                const parser_list_iterator_t *literal_iterator_p)
{
  if (flags & LEXER_FLAG_FUNCTION_ARGUMENT)
  {
    return position;
  }

  if (flags & LEXER_FLAG_FUNCTION_NAME)
  {
    return counts_p->code_literal_base;
  }

  // Looks ahead on a copy, leaving the caller's iterator on the declaration. The caller decides
  // whether the function literal is consumed or visited in its turn.
  parser_list_iterator_t next_iterator = *literal_iterator_p;
  lexer_literal_t *function_p = (lexer_literal_t *) parser_list_iterator_next (&next_iterator);

  ZORVY_ASSERT (function_p != NULL && function_p->type == LEXER_FUNCTION_LITERAL);
  return function_p->prop.index;
}

/* Free names of a nested function must not live in registers of the enclosing one. */
static void
parser_pass_names_outward (parser_context_t *context_p)
{
  // Runs when a nested function is finished and its parent is still open as the saved context, so
  // the marks set here are in place before the parent decides which variables live in registers.
  parser_saved_context_t *saved_context_p = context_p->saved_context_p;

  if (saved_context_p == NULL || !(saved_context_p->status_flags & PARSER_IS_FUNCTION))
  {
    return;
  }

  // The flag takes in all variables of the parent, so handing over single names would add nothing.
  // The parent passes the flag on in the same way when it is finished itself.
  if (context_p->status_flags & PARSER_NO_REGISTER_VARS)
  {
    saved_context_p->status_flags |= PARSER_NO_REGISTER_VARS;
    return;
  }

  parser_list_iterator_t literal_iterator;
  lexer_literal_t *literal_p;

  parser_list_iterator_init (&context_p->literal_pool, &literal_iterator);

  while ((literal_p = (lexer_literal_t *) parser_list_iterator_next (&literal_iterator)) != NULL)
  {
    // What remains are names this function uses but does not declare. Entries that were copied
    // here from a deeper function pass this test too, so a name used three levels down travels
    // outward one level at a time.
    if (literal_p->type != LEXER_IDENT_LITERAL || (literal_p->status_flags & LEXER_FLAG_VAR))
    {
      continue;
    }

    parser_list_iterator_t parent_iterator;
    lexer_literal_t *parent_literal_p;

    parser_list_iterator_init (&saved_context_p->literal_pool, &parent_iterator);

    while ((parent_literal_p = (lexer_literal_t *) parser_list_iterator_next (&parent_iterator)) != NULL)
    {
      // Names are compared by length and bytes, because the same name may have its text at
      // different addresses in the two pools.
      if (parent_literal_p->type == LEXER_IDENT_LITERAL && parent_literal_p->length == literal_p->length
          && memcmp (parent_literal_p->u.char_p, literal_p->u.char_p, literal_p->length) == 0)
      {
        parent_literal_p->status_flags |= LEXER_FLAG_NO_REG_STORE;
        break;
      }
    }

    if (parent_literal_p != NULL)
    {
      continue;
    }

    // The entry goes into the parent's pool, so the parent's count is the one that is tested and
    // later raised.
    if (saved_context_p->literal_count >= PARSER_MAXIMUM_NUMBER_OF_LITERALS)
    {
      parser_raise_error (context_p, PARSER_FAIL_TOO_MANY_LITERALS);
    }

    // Appended before the nested literal gives up its text. If an error ends the work here, the
    // text still has its old owner.
    parent_literal_p = (lexer_literal_t *) parser_list_append (context_p, &saved_context_p->literal_pool);
    parent_literal_p->u.char_p = literal_p->u.char_p;
    parent_literal_p->length = literal_p->length;
    parent_literal_p->prop.index = 0;
    parent_literal_p->type = LEXER_IDENT_LITERAL;
    // Marked as unused, the copy gets no index in the parent while that mark stands, but it keeps
    // the register ban for its name. The source flag is inherited, so heap text is freed through
    // the copy and text inside the source is not freed.
    parent_literal_p->status_flags = (uint8_t) (LEXER_FLAG_UNUSED_IDENT | LEXER_FLAG_NO_REG_STORE
                                                | (literal_p->status_flags & LEXER_FLAG_SOURCE_PTR));
    literal_p->status_flags |= LEXER_FLAG_SOURCE_PTR; /* the text now belongs to the copy */
    saved_context_p->literal_count++;
  }
}

/* First pass: which names live in registers, and how many indices each class needs. */
static void
parser_compute_literal_counts (parser_context_t *context_p, parser_literal_counts_t *counts_p)
{
  // In a non-strict function the elements of the arguments object and the parameters are linked,
  // so a write to one shows in the other. Parameters therefore need bindings that can be reached
  // by name, not just registers.
  const bool mapped_arguments = (context_p->status_flags & PARSER_NEEDS_ARGUMENTS_OBJECT)
                                && !(context_p->status_flags & PARSER_STRICT_MODE);
  parser_list_iterator_t literal_iterator;
  lexer_literal_t *literal_p;
  uint32_t pool_index = 0;

  counts_p->literal_count = context_p->literal_count;
  // Registers 0 to argument_count - 1 receive the call's arguments by position, even where a
  // parameter has no usable name or lives in the environment.
  counts_p->register_count = context_p->argument_count;

  parser_list_iterator_init (&context_p->literal_pool, &literal_iterator);

  // The counter moves in the loop head so that the many continue statements below still advance
  // it.
  for (; (literal_p = (lexer_literal_t *) parser_list_iterator_next (&literal_iterator)) != NULL; pool_index++)
  {
    if (literal_p->status_flags & LEXER_FLAG_UNUSED_IDENT)
    {
      counts_p->literal_count--;
      continue;
    }

    switch (literal_p->type)
    {
      case LEXER_UNUSED_LITERAL:
      {
        // An argument position keeps its place in the count, as its register exists even if
        // nothing is bound to it.
        if (!(literal_p->status_flags & LEXER_FLAG_FUNCTION_ARGUMENT))
        {
          counts_p->literal_count--;
        }
        else if (mapped_arguments && literal_p->u.char_p != NULL)
        {
          /* The arguments object maps this position to the declaration that took its name,
           * which therefore needs an environment binding. */
          parser_get_literal (context_p, literal_p->prop.index)->status_flags |= LEXER_FLAG_NO_REG_STORE;
        }
        continue;
      }
      case LEXER_STRING_LITERAL:
      case LEXER_NUMBER_LITERAL:
      {
        counts_p->const_literal_count++;
        continue;
      }
      // These need no counter: their class runs from code_literal_base to literal_count, whatever
      // remains after the other classes.
      case LEXER_FUNCTION_LITERAL:
      case LEXER_REGEXP_LITERAL:
      {
        continue;
      }
      default:
      {
        ZORVY_ASSERT (literal_p->type == LEXER_IDENT_LITERAL);
        break;
      }
    }

    uint8_t flags = literal_p->status_flags;

    // A name without a declaration in this function is resolved by name at run time and needs an
    // index for its string.
    if (!(flags & LEXER_FLAG_VAR))
    {
      counts_p->ident_count++;
      continue;
    }

    if (context_p->status_flags & PARSER_NO_REGISTER_VARS)
    {
      flags |= LEXER_FLAG_NO_REG_STORE;
    }

    if (flags & LEXER_FLAG_INITIALIZED)
    {
      // Arguments that stay in registers add nothing here, since register_count started with them.
      // One that moves to the environment needs two indices: its register, which holds the
      // incoming value, and the binding that is filled from it.
      if (flags & LEXER_FLAG_FUNCTION_ARGUMENT)
      {
        if (mapped_arguments)
        {
          flags |= LEXER_FLAG_NO_REG_STORE;
        }

        if (flags & LEXER_FLAG_NO_REG_STORE)
        {
          counts_p->initialized_var_count++;
          parser_count_literal (context_p, counts_p); /* a binding besides its register */
          context_p->status_flags |= PARSER_NEEDS_LEXICAL_ENV;
        }
        // The decision is written back into the literal. The second pass and the initialiser loops
        // read it there instead of deciding again.
        literal_p->status_flags = flags;
        continue;
      }

      // The function's own name is bound in the environment and takes its value from the block
      // being built. Being the first pool entry, it receives the first code literal index, which
      // is why code_literal_base stands for the self slot in the other methods.
      if (flags & LEXER_FLAG_FUNCTION_NAME)
      {
        ZORVY_ASSERT (pool_index == 0);
        context_p->status_flags |= PARSER_USES_OWN_NAME;
        flags |= LEXER_FLAG_NO_REG_STORE;
        parser_count_literal (context_p, counts_p); /* the self slot */
      }

      // When the registers run out, the remaining variables fall back to environment bindings and
      // the compilation goes on.
      if ((flags & LEXER_FLAG_NO_REG_STORE) || counts_p->register_count >= PARSER_MAXIMUM_NUMBER_OF_REGISTERS)
      {
        flags |= LEXER_FLAG_NO_REG_STORE;
        counts_p->initialized_var_count++;
        context_p->status_flags |= PARSER_NEEDS_LEXICAL_ENV;
      }
      else
      {
        counts_p->register_count++;
      }
    }
    else if ((flags & LEXER_FLAG_NO_REG_STORE) || counts_p->register_count >= PARSER_MAXIMUM_NUMBER_OF_REGISTERS)
    {
      // Stored even when the ban came from a full register set, so that
      // parser_assign_literal_indices puts this variable in the class counted here.
      flags |= LEXER_FLAG_NO_REG_STORE;
      counts_p->uninitialized_var_count++;
      context_p->status_flags |= PARSER_NEEDS_LEXICAL_ENV;
    }
    else
    {
      counts_p->register_count++;
    }

    literal_p->status_flags = flags;
  }
}

/* Second pass: every literal gets its final index, in pool order within its class. */
static void
parser_assign_literal_indices (parser_context_t *context_p, parser_literal_counts_t *counts_p)
{
  const bool full_encoding = counts_p->full_encoding;
  const bool bulk = (context_p->status_flags & PARSER_BULK_VAR_INIT) != 0;
  uint32_t argument_index = 0;
  // Variables follow the argument registers; the arguments take their own position as their index.
  uint32_t register_index = context_p->argument_count;
  uint32_t uninitialized_var_index = counts_p->uninitialized_var_base;
  uint32_t initialized_var_index = counts_p->initialized_var_base;
  uint32_t ident_index = counts_p->ident_base;
  uint32_t const_literal_index = counts_p->const_literal_base;
  uint32_t code_literal_index = counts_p->code_literal_base;
  parser_list_iterator_t literal_iterator;
  lexer_literal_t *literal_p;

  parser_list_iterator_init (&context_p->literal_pool, &literal_iterator);

  while ((literal_p = (lexer_literal_t *) parser_list_iterator_next (&literal_iterator)) != NULL)
  {
    const uint8_t flags = literal_p->status_flags;

    if (flags & LEXER_FLAG_UNUSED_IDENT)
    {
      continue;
    }

    switch (literal_p->type)
    {
      case LEXER_STRING_LITERAL:
      case LEXER_NUMBER_LITERAL:
      {
        literal_p->prop.index = (uint16_t) const_literal_index++;
        continue;
      }
      case LEXER_FUNCTION_LITERAL:
      case LEXER_REGEXP_LITERAL:
      {
        literal_p->prop.index = (uint16_t) code_literal_index++;
        continue;
      }
      case LEXER_UNUSED_LITERAL:
      {
        if (flags & LEXER_FLAG_FUNCTION_ARGUMENT)
        {
          argument_index++; /* the position binds nothing; prop.index may forward */
        }
        continue;
      }
      default:
      {
        break;
      }
    }

    if (!(flags & LEXER_FLAG_VAR))
    {
      literal_p->prop.index = (uint16_t) ident_index++;
      continue;
    }

    // A variable without a first value gets an index but no initialiser of its own. Those in the
    // environment are covered together by a single define instruction.
    if (!(flags & LEXER_FLAG_INITIALIZED))
    {
      literal_p->prop.index =
        (uint16_t) ((flags & LEXER_FLAG_NO_REG_STORE) ? uninitialized_var_index++ : register_index++);
      continue;
    }

    // Index that the first value is read from. It must agree with parser_initializer_value_index,
    // which works it out again when the initialisers are written.
    uint32_t value_index;
    bool in_environment = (flags & LEXER_FLAG_NO_REG_STORE) != 0;

    if (flags & LEXER_FLAG_FUNCTION_ARGUMENT)
    {
      value_index = argument_index++;

      // The caller's value already lies in this register, so the parameter needs no initialiser
      // and adds no bytes.
      if (!in_environment)
      {
        literal_p->prop.index = (uint16_t) value_index;
        continue;
      }
      literal_p->prop.index = (uint16_t) initialized_var_index++;
    }
    else
    {
      literal_p->prop.index = (uint16_t) (in_environment ? initialized_var_index++ : register_index++);
      // The value index is taken at the declaration, so self slot and function literals keep their
      // pool order among the code literals.
      value_index = code_literal_index++;

      if (!(flags & LEXER_FLAG_FUNCTION_NAME))
      {
        // Consumes the function literal that follows its declaration. Left to the loop, it would
        // reach the code literal case and get a second index.
        lexer_literal_t *function_p = (lexer_literal_t *) parser_list_iterator_next (&literal_iterator);

        ZORVY_ASSERT (function_p != NULL && function_p->type == LEXER_FUNCTION_LITERAL);
        function_p->prop.index = (uint16_t) value_index;
      }
    }

    // In the bulk form the target range is stated once, so a variable costs just its value
    // operand. With one-byte operands three variables take 1 + 2 + 3 = 6 bytes, against 3 * 3 = 9
    // as single instructions. Variables held in registers use the single form even then.
    if (bulk && in_environment)
    {
      counts_p->initializer_length += parser_literal_operand_size (value_index, full_encoding);
    }
    else
    {
      counts_p->initializer_length += 1 + parser_literal_operand_size (literal_p->prop.index, full_encoding)
                                      + parser_literal_operand_size (value_index, full_encoding);
    }
  }

  // The counters of both passes must meet: each class ends where the next begins, and the last one
  // ends at literal_count. A case handled in one pass and not in the other shows up here.
  ZORVY_ASSERT (argument_index == context_p->argument_count);
  ZORVY_ASSERT (register_index == counts_p->register_count);
  ZORVY_ASSERT (uninitialized_var_index == counts_p->initialized_var_base);
  ZORVY_ASSERT (initialized_var_index == counts_p->ident_base);
  ZORVY_ASSERT (ident_index == counts_p->const_literal_base);
  ZORVY_ASSERT (const_literal_index == counts_p->code_literal_base);
  ZORVY_ASSERT (code_literal_index == counts_p->literal_count);
}

/* Pages of the literal pool by number, so that operands find their literal without walking the
 * pool; NULL (and the slow walk) when the heap has no room for the table. */
typedef struct
{
  parser_mem_page_t **pages_p;
  // Kept besides the table because the heap needs the size again when the table is freed.
  uint32_t page_count;
} parser_literal_index_t;

static void
parser_literal_index_init (parser_context_t *context_p, parser_literal_index_t *index_p)
{
  parser_list_t *pool_p = &context_p->literal_pool;

  // Rounds up to whole pages: with 16 literals a page, 33 literals give 48 / 16 = 3 pages, and an
  // empty pool gives 0.
  index_p->page_count = (context_p->literal_count + pool_p->item_count - 1) / pool_p->item_count;
  index_p->pages_p = NULL;

  // For a short chain the walk from the first page costs little, so no memory is taken and lookups
  // go through parser_get_literal.
  if (index_p->page_count < 8)
  {
    return;
  }

  /* Not parser_malloc: nothing may raise while the table is held. */
  index_p->pages_p =
    (parser_mem_page_t **) zmem_heap_alloc_block_null_on_error (index_p->page_count * sizeof (parser_mem_page_t *));

  if (index_p->pages_p != NULL)
  {
    parser_mem_page_t *page_p = pool_p->data.first_p;

    // Page i holds the literals from i * item_count on, which requires that the pool fills its
    // pages in order and does not grow while the table is in use.
    for (uint32_t i = 0; i < index_p->page_count; i++, page_p = page_p->next_p)
    {
      index_p->pages_p[i] = page_p;
    }
  }
}

static void
parser_literal_index_free (parser_literal_index_t *index_p)
{
  if (index_p->pages_p != NULL)
  {
    zmem_heap_free_block (index_p->pages_p, index_p->page_count * sizeof (parser_mem_page_t *));
  }
}

static inline lexer_literal_t *
parser_literal_index_get (parser_context_t *context_p, const parser_literal_index_t *index_p, uint16_t pool_index)
{
  if (index_p->pages_p == NULL)
  {
    return parser_get_literal (context_p, pool_index);
  }

  const parser_list_t *pool_p = &context_p->literal_pool;

  ZORVY_ASSERT (pool_index < context_p->literal_count);
  // Page by division, place in the page by remainder: with 16 literals a page, index 35 is item 3
  // of page 2.
  return (lexer_literal_t *) (index_p->pages_p[pool_index / pool_p->item_count]->bytes
                              + (pool_index % pool_p->item_count) * pool_p->item_size);
}

/* Size pass: rewrites literal operands in place with their final encoding, marks jumps to
 * the next instruction for removal, and returns the final length of the stream's code. */
static uint32_t
parser_compute_code_length (parser_context_t *context_p, bool full_encoding, uint16_t *last_opcode_p)
{
  // The stream keeps its length during this pass, and shorter operands leave their spare byte in
  // place. Branch distances in the stream thus remain valid until the map exists. The pass must
  // run once, as it replaces pool indices by final encodings.
  parser_stream_cursor_t cursor = { context_p->byte_code.first_p, 0 };
  uint32_t length = 0;
  parser_literal_index_t literal_index;

  parser_literal_index_init (context_p, &literal_index);

  *last_opcode_p = PARSER_CBC_UNAVAILABLE;

  while (!parser_stream_at_end (&context_p->byte_code, &cursor))
  {
    // Remembered before the cursor moves on, because the operand read later may turn this
    // instruction into a removed one.
    uint8_t *opcode_byte_p = cursor.page_p->bytes + cursor.offset;
    const uint8_t opcode = parser_stream_read (&cursor);
    uint8_t branch_opcode = opcode;
    uint8_t flags;

    // An extended instruction has a prefix byte and an opcode with its own flag table. The last
    // opcode is recorded in a separate form, so it cannot be mistaken for a return with the same
    // byte value.
    if (opcode == CBC_EXT_OPCODE)
    {
      branch_opcode = parser_stream_read (&cursor);
      flags = cbc_ext_flags[branch_opcode];
      *last_opcode_p = PARSER_TO_EXT_OPCODE (branch_opcode);
      length += 2;
    }
    else
    {
      flags = cbc_flags[opcode];
      *last_opcode_p = opcode;
      length++;
    }

    if (flags & (CBC_HAS_LITERAL_ARG | CBC_HAS_LITERAL_ARG2))
    {
      uint32_t operands = CBC_LITERAL_ARG_COUNT (flags);

      while (operands-- > 0)
      {
        // Both addresses are taken just before their reads, since the two bytes may lie on
        // different pages. The stream holds the pool index with its low byte first.
        uint8_t *first_p = cursor.page_p->bytes + cursor.offset;
        uint16_t pool_index = parser_stream_read (&cursor);
        uint8_t *second_p = cursor.page_p->bytes + cursor.offset;

        pool_index = (uint16_t) (pool_index | (parser_stream_read (&cursor) << 8));

        lexer_literal_t *literal_p = parser_literal_index_get (context_p, &literal_index, pool_index);

        // An unused literal met in code is a parameter whose name went to another declaration. Its
        // prop.index is still a pool index, as the second pass leaves it alone, and it leads to
        // the real literal in one step.
        if (literal_p->type == LEXER_UNUSED_LITERAL)
        {
          ZORVY_ASSERT (literal_p->u.char_p != NULL);
          literal_p = parser_literal_index_get (context_p, &literal_index, literal_p->prop.index);
          ZORVY_ASSERT (literal_p->type != LEXER_UNUSED_LITERAL);
        }

        uint8_t encoded[2];
        const uint32_t size = (uint32_t) (parser_write_literal_operand (encoded, literal_p->prop.index, full_encoding)
                                          - encoded);

        *first_p = encoded[0];
        if (size == 2)
        {
          *second_p = encoded[1];
        }
        length += size;
      }
    }

    if (flags & CBC_HAS_BYTE_ARG)
    {
      parser_stream_step (&cursor);
      length++;
    }

    if (flags & CBC_HAS_BRANCH_ARG)
    {
      const uint32_t offset_length = CBC_BRANCH_OFFSET_LENGTH (branch_opcode);

      // Forward distances are emitted with three bytes because the target was unknown. Their final
      // size can be chosen from the intermediate distance: code only shrinks from here, so the
      // final distance cannot need more bytes.
      if (CBC_BRANCH_IS_FORWARD (flags))
      {
        ZORVY_ASSERT (offset_length == 3);

        const uint8_t high = parser_stream_read (&cursor);
        const uint8_t middle = parser_stream_read (&cursor);
        const uint8_t low = parser_stream_read (&cursor);

        ZORVY_ASSERT (high != 0 || middle != 0 || low != 0);

        // Distances count from the opcode, so 4 is the jump's own length of one opcode and three
        // offset bytes. The short jump opcode serves as the mark for parser_copy_code, as forward
        // branches in the stream otherwise have the three-byte form.
        if (opcode == CBC_JUMP_FORWARD_3 && high == 0 && middle == 0 && low == 4)
        {
          *opcode_byte_p = CBC_JUMP_FORWARD; /* jumps to the next instruction: removed */
          // Takes back the opcode counted above; the offset bytes have not been added yet.
          length--;
        }
        else
        {
          // Counts the bytes left after leading zeros: a distance of 0x000130 needs two.
          // parser_copy_code must drop the same number.
          length += (high != 0) ? 3 : ((middle != 0) ? 2 : 1);
        }
      }
      else
      {
        // A backward target was known when the branch was emitted, so its offset size is kept.
        for (uint32_t i = 0; i < offset_length; i++)
        {
          parser_stream_step (&cursor);
        }
        length += offset_length;
      }
    }
  }

  parser_literal_index_free (&literal_index);
  return length;
}

/* Records, over the bytes just consumed, how many final bytes their page has produced. */
static inline void
parser_map_byte (parser_stream_cursor_t *cursor_p, uint32_t *page_count_p, uint32_t produced, uint8_t mark)
{
  *page_count_p += produced;
  // The source byte is overwritten by the count of final bytes up to and including it, so callers
  // must have read it before. Counting restarts on each page, which keeps the number within seven
  // bits.
  cursor_p->page_p->bytes[cursor_p->offset] = (uint8_t) (*page_count_p | mark);

  if (++cursor_p->offset >= PARSER_CBC_STREAM_PAGE_SIZE)
  {
    cursor_p->page_p = cursor_p->page_p->next_p;
    cursor_p->offset = 0;
    *page_count_p = 0;
  }
}

#define PARSER_BRANCH_MAP_MARK 0x80u
#define PARSER_MAP_COUNT_MASK 0x7fu

// A stream byte yields at most one final byte, so a page's count cannot exceed the page size. The
// top bit must stay free for the branch mark.
static_assert (PARSER_CBC_STREAM_PAGE_SIZE <= PARSER_MAP_COUNT_MASK);

/* Copy pass: the stream's instructions into the block, leaving the offset map behind. */
static uint8_t *
parser_copy_code (parser_context_t *context_p, uint8_t *dst_p, bool full_encoding)
{
  // Reads and overwrites the same pages in one walk: when an instruction is done, its bytes hold
  // the map that parser_update_branches needs. The number of bytes written must equal the result
  // of parser_compute_code_length.
  parser_stream_cursor_t cursor = { context_p->byte_code.first_p, 0 };
  uint32_t page_count = 0;

  while (!parser_stream_at_end (&context_p->byte_code, &cursor))
  {
    const uint8_t opcode = cursor.page_p->bytes[cursor.offset];

    if (opcode == CBC_JUMP_FORWARD)
    {
      // All four bytes map to zero new output, so a branch that aims at the removed jump lands on
      // the instruction after it.
      for (int i = 0; i < 4; i++)
      {
        parser_map_byte (&cursor, &page_count, 0, 0);
      }
      continue;
    }

    uint8_t flags;

    if (opcode == CBC_EXT_OPCODE)
    {
      // Peeks with a copy, because the prefix byte can be mapped only after the flags have told
      // whether it needs the branch mark.
      parser_stream_cursor_t next = cursor;

      parser_stream_step (&next);
      flags = cbc_ext_flags[next.page_p->bytes[next.offset]];
    }
    else
    {
      flags = cbc_flags[opcode];
    }

    // The mark goes on the first byte of the instruction, prefix included, since distances are
    // measured from there.
    const uint8_t mark = (flags & CBC_HAS_BRANCH_ARG) ? PARSER_BRANCH_MAP_MARK : 0;
    uint8_t branch_opcode = opcode;

    if (opcode == CBC_EXT_OPCODE)
    {
      *dst_p++ = CBC_EXT_OPCODE;
      parser_map_byte (&cursor, &page_count, 1, mark);
      branch_opcode = cursor.page_p->bytes[cursor.offset];

      // A branch opcode is held back until its offset bytes are known, as its final value depends
      // on how many of them are dropped.
      if (!mark)
      {
        *dst_p++ = branch_opcode;
        parser_map_byte (&cursor, &page_count, 1, 0);
      }
    }
    else if (!mark)
    {
      *dst_p++ = opcode;
      parser_map_byte (&cursor, &page_count, 1, 0);
    }

    // Branch instructions must not carry literal or byte operands: for them the cursor still
    // stands on the opcode at this point.
    if (flags & (CBC_HAS_LITERAL_ARG | CBC_HAS_LITERAL_ARG2))
    {
      uint32_t operands = CBC_LITERAL_ARG_COUNT (flags);

      while (operands-- > 0)
      {
        const uint8_t first = cursor.page_p->bytes[cursor.offset];

        *dst_p++ = first;
        parser_map_byte (&cursor, &page_count, 1, 0);

        if (parser_literal_operand_size (first, full_encoding) == 2)
        {
          *dst_p++ = cursor.page_p->bytes[cursor.offset];
          parser_map_byte (&cursor, &page_count, 1, 0);
        }
        else
        {
          // The spare byte of a one-byte operand still holds its old value and is stepped over
          // without output.
          parser_map_byte (&cursor, &page_count, 0, 0);
        }
      }
    }

    if (flags & CBC_HAS_BYTE_ARG)
    {
      *dst_p++ = cursor.page_p->bytes[cursor.offset];
      parser_map_byte (&cursor, &page_count, 1, 0);
    }

    if (mark)
    {
      uint32_t offset_length = CBC_BRANCH_OFFSET_LENGTH (branch_opcode);
      uint8_t offset_bytes[3];
      // Reads ahead of the cursor, because the opcode byte has to be mapped before the offset
      // bytes and mapping destroys what it passes.
      parser_stream_cursor_t next = cursor;

      parser_stream_step (&next);

      for (uint32_t i = 0; i < offset_length; i++)
      {
        offset_bytes[i] = parser_stream_read (&next);
      }

      uint32_t dropped = 0;

      // Drops leading zeros but leaves at least one byte. For 00 00 2a two bytes go and the opcode
      // is lowered by 2, which relies on the one-, two- and three-byte forms having consecutive
      // opcodes.
      if (CBC_BRANCH_IS_FORWARD (flags))
      {
        while (dropped < offset_length - 1 && offset_bytes[dropped] == 0)
        {
          dropped++;
        }
      }

      *dst_p++ = (uint8_t) (branch_opcode - dropped);
      // With a prefix the mark was already set on the prefix byte; a second one here would make
      // the fix-up treat the opcode as another branch.
      parser_map_byte (&cursor, &page_count, 1, (opcode == CBC_EXT_OPCODE) ? 0 : mark);

      for (uint32_t i = 0; i < offset_length; i++)
      {
        // Kept bytes still carry the intermediate distance, which parser_update_branches reads and
        // replaces.
        if (i < dropped)
        {
          parser_map_byte (&cursor, &page_count, 0, 0);
        }
        else
        {
          *dst_p++ = offset_bytes[i];
          parser_map_byte (&cursor, &page_count, 1, 0);
        }
      }
    }
  }

  return dst_p;
}

/* Final bytes a page of the used stream has produced (its last data byte's count). */
static inline uint32_t
parser_page_final_count (const parser_mem_page_t *page_p, const parser_mem_data_t *stream_p)
{
  const uint32_t used = (page_p == stream_p->last_p) ? stream_p->last_position : PARSER_CBC_STREAM_PAGE_SIZE;

  return page_p->bytes[used - 1] & PARSER_MAP_COUNT_MASK;
}

static inline uint32_t
parser_final_bytes_before (const parser_mem_page_t *page_p, uint32_t offset)
{
  // Counts within one page. The caller adds the base of the page, so the first byte of a page has
  // nothing before it. With offset 0 the page is not read at all, which permits a NULL page.
  return (offset == 0) ? 0 : (page_p->bytes[offset - 1] & PARSER_MAP_COUNT_MASK);
}

/* The branch that starts at final position final_position: its offset bytes and their count. */
static uint8_t *
parser_final_branch_operand (uint8_t *code_p, uint32_t final_position, uint32_t *length_p, bool *is_forward_p)
{
  // The marked stream position maps to the first final byte of the branch, so decoding from here
  // yields the shortened opcode and its true offset length.
  uint8_t *instruction_p = code_p + final_position;
  uint8_t flags;
  uint8_t opcode = *instruction_p++;

  if (opcode == CBC_EXT_OPCODE)
  {
    opcode = *instruction_p++;
    flags = cbc_ext_flags[opcode];
  }
  else
  {
    flags = cbc_flags[opcode];
  }

  ZORVY_ASSERT (flags & CBC_HAS_BRANCH_ARG);
  *length_p = CBC_BRANCH_OFFSET_LENGTH (opcode);
  *is_forward_p = CBC_BRANCH_IS_FORWARD (flags) != 0;
  return instruction_p;
}

static uint32_t
parser_read_offset (const uint8_t *offset_p, uint32_t length)
{
  uint32_t value = 0;

  for (uint32_t i = 0; i < length; i++)
  {
    value = (value << 8) | offset_p[i];
  }
  return value;
}

static void
parser_write_offset (uint8_t *offset_p, uint32_t length, uint32_t value)
{
  ZORVY_ASSERT (length == 3 || value < (1u << (8 * length)));

  // Fills from the low end and keeps leading zeros. A distance that shrank from 300 to 200 is
  // still written as 00 c8, because dropping a byte now would move all the code behind it.
  for (uint32_t i = length; i > 0; i--)
  {
    offset_p[i - 1] = (uint8_t) value;
    value >>= 8;
  }
}

/* Branch fix-up: every branch's intermediate distance becomes its final one through the map.
 * Forward branches are walked along the pages; the pages are then reversed so that backward
 * branches can walk towards the start as well.  The stream is freed afterwards. */
static void
parser_update_branches (parser_context_t *context_p, uint8_t *code_p, uint32_t stream_final_length)
{
  // Distances are turned around one by one: stream position of the branch plus or minus its
  // distance gives the stream position of the target, and the map gives the final position of
  // both.
  parser_mem_data_t *stream_p = &context_p->byte_code;
  parser_mem_page_t *page_p = stream_p->first_p;
  uint32_t page_base = 0;

  for (; page_p != NULL; page_p = page_p->next_p)
  {
    const uint32_t used = (page_p == stream_p->last_p) ? stream_p->last_position : PARSER_CBC_STREAM_PAGE_SIZE;

    for (uint32_t offset = 0; offset < used; offset++)
    {
      if (!(page_p->bytes[offset] & PARSER_BRANCH_MAP_MARK))
      {
        continue;
      }

      const uint32_t branch_position = page_base + parser_final_bytes_before (page_p, offset);
      uint32_t length;
      bool is_forward;
      uint8_t *offset_p = parser_final_branch_operand (code_p, branch_position, &length, &is_forward);

      // Backward branches keep their mark and wait for the second walk, as the pages link forward
      // only at this point.
      if (!is_forward)
      {
        continue;
      }

      // Distance counted from the start of the branch's page. With pages of 64 bytes, offset 50
      // and distance 40 give 90, which is offset 26 on the next page.
      uint32_t remaining = offset + parser_read_offset (offset_p, length);
      const parser_mem_page_t *target_page_p = page_p;
      uint32_t target_base = page_base;

      while (remaining >= PARSER_CBC_STREAM_PAGE_SIZE)
      {
        target_base += parser_page_final_count (target_page_p, stream_p);
        remaining -= PARSER_CBC_STREAM_PAGE_SIZE;
        target_page_p = target_page_p->next_p;
      }

      // A branch to the very end of a stream whose last page is full leaves the page at NULL and
      // the remainder at 0. The lookup does not touch the page then, and the result is the
      // position right after the stream's code.
      const uint32_t target_position = target_base + parser_final_bytes_before (target_page_p, remaining);

      ZORVY_ASSERT (target_position > branch_position);
      parser_write_offset (offset_p, length, target_position - branch_position);
    }

    page_base += parser_page_final_count (page_p, stream_p);
  }

  ZORVY_ASSERT (page_base == stream_final_length);

  /* Reverse the chain: each page now links to the one before it. */
  parser_mem_page_t *reversed_p = NULL;
  // Still names the partly filled page after the reversal, when it has become the head of the
  // chain.
  const parser_mem_page_t *last_p = stream_p->last_p;

  page_p = stream_p->first_p;
  while (page_p != NULL)
  {
    parser_mem_page_t *next_p = page_p->next_p;

    page_p->next_p = reversed_p;
    reversed_p = page_p;
    page_p = next_p;
  }

  // The head must follow the reversal; otherwise the release at the end would start from the old
  // first page and miss the others.
  stream_p->first_p = reversed_p;

  if (reversed_p != NULL)
  {
    // The second walk starts at the last page, so its base is the whole length less that page's
    // own share.
    page_base = stream_final_length - parser_page_final_count (reversed_p, stream_p);
  }

  for (page_p = reversed_p; page_p != NULL; page_p = page_p->next_p)
  {
    const uint32_t used = (page_p == last_p) ? stream_p->last_position : PARSER_CBC_STREAM_PAGE_SIZE;

    for (uint32_t offset = 0; offset < used; offset++)
    {
      if (!(page_p->bytes[offset] & PARSER_BRANCH_MAP_MARK))
      {
        continue;
      }

      const uint32_t branch_position = page_base + parser_final_bytes_before (page_p, offset);
      uint32_t length;
      bool is_forward;
      uint8_t *offset_p = parser_final_branch_operand (code_p, branch_position, &length, &is_forward);

      if (is_forward)
      {
        continue;
      }

      // Signed, because the target may lie before this page. With pages of 64 bytes, offset 10 and
      // distance 30 give -20, which is offset 44 on the page before.
      int32_t remaining = (int32_t) offset - (int32_t) parser_read_offset (offset_p, length);
      const parser_mem_page_t *target_page_p = page_p;
      uint32_t target_base = page_base;

      while (remaining < 0)
      {
        // After the reversal next_p leads to the page before.
        target_page_p = target_page_p->next_p;
        ZORVY_ASSERT (target_page_p != NULL);
        target_base -= parser_page_final_count (target_page_p, stream_p);
        remaining += (int32_t) PARSER_CBC_STREAM_PAGE_SIZE;
      }

      const uint32_t target_position = target_base + parser_final_bytes_before (target_page_p, (uint32_t) remaining);

      // Equality is allowed here: if everything between target and branch was removed, the
      // distance becomes 0.
      ZORVY_ASSERT (target_position <= branch_position);
      parser_write_offset (offset_p, length, branch_position - target_position);
    }

    if (page_p->next_p != NULL)
    {
      page_base -= parser_page_final_count (page_p->next_p, stream_p);
    }
  }

  // The map was the last use of the pages. Setting the stream up anew leaves an empty one, so
  // later cleanup does not meet freed pages.
  parser_cbc_stream_free (stream_p);
  parser_cbc_stream_init (stream_p);
}

static void
parser_dump_flag (const char *name_p, bool *first_p)
{
  zorvy_port_log (ZORVY_PORT_LOG_DEBUG, *first_p ? "%s" : ",%s", name_p);
  *first_p = false;
}

/* The final listing of a block, literals named through the pool. */
static void
parser_dump_block (parser_context_t *context_p, ecma_compiled_code_t *compiled_code_p, const uint8_t *code_p,
                   const uint8_t *code_end_p)
{
  // Decodes the finished block, not the stream, so it shows final operand sizes and branch
  // distances. It must run after the branches are fixed and before the literal texts are freed.
  const cbc_code_ranges_t ranges = cbc_get_code_ranges (compiled_code_p);
  const uint16_t status = compiled_code_p->status_flags;
  const bool full_encoding = (status & CBC_CODE_FLAGS_FULL_LIT_ENC) != 0;
  parser_list_t *pool_p = &context_p->literal_pool;
  bool first = true;

  // Registers and operand stack are shown as one depth, as they are in the limit check of
  // parser_post_processing.
  zorvy_port_log (ZORVY_PORT_LOG_DEBUG,
                  "\nFinal byte code dump:\n\n  Maximum stack depth: %d\n  Flags: [",
                  (int) (ranges.stack_limit + ranges.register_end));
  parser_dump_flag (full_encoding ? "full_lit_enc" : "small_lit_enc", &first);

  if (status & CBC_CODE_FLAGS_UINT16_ARGS)
  {
    parser_dump_flag ("uint16_arguments", &first);
  }
  if (status & CBC_CODE_FLAGS_STRICT)
  {
    parser_dump_flag ("strict_mode", &first);
  }
  if (status & CBC_CODE_FLAGS_ARGUMENTS_NEEDED)
  {
    parser_dump_flag ("arguments_needed", &first);
  }
  if (status & CBC_CODE_FLAGS_NO_LEXICAL_ENV)
  {
    parser_dump_flag ("no_lexical_env", &first);
  }
  if (status & CBC_CODE_FLAGS_ARROW)
  {
    parser_dump_flag ("arrow", &first);
  }

  zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "]\n");
  zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "  Argument range end: %d\n", (int) ranges.argument_end);
  zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "  Register range end: %d\n", (int) ranges.register_end);
  zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "  Identifier range end: %d\n", (int) ranges.ident_end);
  zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "  Const literal range end: %d\n", (int) ranges.const_literal_end);
  zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "  Literal range end: %d\n\n", (int) ranges.literal_end);

  const uint8_t *byte_code_p = code_p;

  while (byte_code_p < code_end_p)
  {
    const uint32_t position = (uint32_t) (byte_code_p - code_p);
    uint8_t opcode = *byte_code_p++;
    const bool is_ext = (opcode == CBC_EXT_OPCODE);

    if (is_ext)
    {
      opcode = *byte_code_p++;
    }

    const uint8_t flags = is_ext ? cbc_ext_flags[opcode] : cbc_flags[opcode];

    zorvy_port_log (ZORVY_PORT_LOG_DEBUG,
                    " %3d : %s",
                    (int) position,
                    is_ext ? cbc_ext_names[opcode] : cbc_names[opcode]);

    // These two carry an index range instead of plain operands. A define instruction states just
    // the last index, since its range starts right after the registers.
    if (!is_ext && (opcode == CBC_INITIALIZE_VARS || opcode == CBC_DEFINE_VARS))
    {
      uint16_t from = (uint16_t) ranges.register_end;
      uint16_t to;

      if (opcode == CBC_INITIALIZE_VARS)
      {
        byte_code_p = parser_read_literal_operand (byte_code_p, &from, full_encoding);
      }
      byte_code_p = parser_read_literal_operand (byte_code_p, &to, full_encoding);
      zorvy_port_log (ZORVY_PORT_LOG_DEBUG, " from: %d to: %d\n", (int) from, (int) to);

      // Both ends belong to the range. The 32-bit counter lets the loop end even if the last index
      // were the largest 16-bit value.
      for (uint32_t index = from; index <= to; index++)
      {
        zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "        ");
        parse_print_literal (compiled_code_p, (uint16_t) index, pool_p);

        // The values follow the range in index order, one operand for each variable.
        if (opcode == CBC_INITIALIZE_VARS)
        {
          uint16_t value;

          byte_code_p = parser_read_literal_operand (byte_code_p, &value, full_encoding);
          zorvy_port_log (ZORVY_PORT_LOG_DEBUG, " =");
          parse_print_literal (compiled_code_p, value, pool_p);
        }
        zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "\n");
      }
      continue;
    }

    if (!is_ext && (opcode == CBC_PUSH_NUMBER_POS_BYTE || opcode == CBC_PUSH_NUMBER_NEG_BYTE))
    {
      // The byte holds the magnitude less one, so 0 stands for 1 and 255 for 256, with the sign
      // taken from the opcode.
      const int value = (int) *byte_code_p++ + 1;

      zorvy_port_log (ZORVY_PORT_LOG_DEBUG, " number:%d\n", opcode == CBC_PUSH_NUMBER_NEG_BYTE ? -value : value);
      continue;
    }

    if (flags & (CBC_HAS_LITERAL_ARG | CBC_HAS_LITERAL_ARG2))
    {
      uint32_t operands = CBC_LITERAL_ARG_COUNT (flags);

      while (operands-- > 0)
      {
        uint16_t literal_index;

        byte_code_p = parser_read_literal_operand (byte_code_p, &literal_index, full_encoding);
        parse_print_literal (compiled_code_p, literal_index, pool_p);
      }
    }

    if (flags & CBC_HAS_BYTE_ARG)
    {
      zorvy_port_log (ZORVY_PORT_LOG_DEBUG, " byte_arg:%d", (int) *byte_code_p++);
    }

    if (flags & CBC_HAS_BRANCH_ARG)
    {
      const uint32_t length = CBC_BRANCH_OFFSET_LENGTH (opcode);
      const uint32_t offset = parser_read_offset (byte_code_p, length);
      // Counted from the first byte of the instruction, including an extension prefix, as in the
      // fix-up.
      const uint32_t target = CBC_BRANCH_IS_FORWARD (flags) ? position + offset : position - offset;

      byte_code_p += length;
      zorvy_port_log (ZORVY_PORT_LOG_DEBUG, " offset:%d(->%d)", (int) offset, (int) target);
    }

    zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "\n");
  }

  const uint32_t size = (uint32_t) (code_end_p - code_p);

  zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "\nByte code size: %d bytes\n", (int) size);
  context_p->total_byte_code_size += size;
}

/* The literal texts the pool owns; they outlive the listing. */
static void
parser_free_literal_texts (parser_context_t *context_p)
{
  parser_list_iterator_t literal_iterator;
  lexer_literal_t *literal_p;

  parser_list_iterator_init (&context_p->literal_pool, &literal_iterator);

  while ((literal_p = (lexer_literal_t *) parser_list_iterator_next (&literal_iterator)) != NULL)
  {
    // Text flagged as lying in the source is not owned here, and neither is text handed to an
    // enclosing function. The flag set after the release keeps a second call from freeing the same
    // text.
    if ((literal_p->type == LEXER_IDENT_LITERAL || literal_p->type == LEXER_STRING_LITERAL)
        && !(literal_p->status_flags & LEXER_FLAG_SOURCE_PTR))
    {
      zmem_heap_free_block ((void *) literal_p->u.char_p, literal_p->length);
      literal_p->status_flags |= LEXER_FLAG_SOURCE_PTR;
    }
  }
}

// Turns the parsed function into its compiled block. Counting, index assignment and measuring come
// first, so that one allocation of the exact size suffices. Checks that can raise stand before the
// pool's pointers move into the block. Then the head, the initialisers, the literal table and the
// code are written in the order of their addresses.
extern "C" ecma_compiled_code_t *
parser_post_processing (parser_context_t *context_p)
{
  // The instruction still held back must reach the stream before anything is measured.
  parser_flush_cbc (context_p);

  ZORVY_ASSERT (context_p->register_count == context_p->argument_count);
  ZORVY_ASSERT (context_p->literal_count <= PARSER_MAXIMUM_NUMBER_OF_LITERALS);

  // Registers and operand stack share one frame, so their sum is held to the limit. At this point
  // the registers are just the arguments.
  if ((uint32_t) context_p->register_count + context_p->stack_limit > PARSER_MAXIMUM_STACK_DEPTH)
  {
    parser_raise_error (context_p, PARSER_FAIL_STACK_TOO_DEEP);
  }

  parser_pass_names_outward (context_p);

  // Must be settled before counting, which moves parameters to the environment when the arguments
  // object is needed.
  if (context_p->status_flags & PARSER_NO_ARGUMENTS_OBJECT)
  {
    context_p->status_flags &= ~PARSER_NEEDS_ARGUMENTS_OBJECT;
  }

  parser_literal_counts_t counts;

  memset (&counts, 0, sizeof (counts));
  parser_compute_literal_counts (context_p, &counts);

  // With 2 registers, 1 plain and 3 initialised environment variables, 4 names and 5 constants,
  // the bases come to 2, 3, 6, 10 and 15.
  counts.uninitialized_var_base = counts.register_count;
  counts.initialized_var_base = counts.uninitialized_var_base + counts.uninitialized_var_count;
  counts.ident_base = counts.initialized_var_base + counts.initialized_var_count;
  counts.const_literal_base = counts.ident_base + counts.ident_count;
  counts.code_literal_base = counts.const_literal_base + counts.const_literal_count;
  counts.full_encoding = counts.literal_count > CBC_MAXIMUM_SMALL_VALUE;

  if (counts.initialized_var_count > 2)
  {
    context_p->status_flags |= PARSER_BULK_VAR_INIT;
  }

  // One define instruction covers the whole class. It costs an opcode and the index of the last
  // variable.
  if (counts.uninitialized_var_count > 0)
  {
    counts.initializer_length +=
      1 + parser_literal_operand_size (counts.initialized_var_base - 1, counts.full_encoding);
  }

  // Fixed cost of the bulk form: the opcode and both ends of its range. The value operands are
  // added during index assignment.
  if (context_p->status_flags & PARSER_BULK_VAR_INIT)
  {
    counts.initializer_length += 1 + parser_literal_operand_size (counts.initialized_var_base, counts.full_encoding)
                                 + parser_literal_operand_size (counts.ident_base - 1, counts.full_encoding);
  }

  parser_assign_literal_indices (context_p, &counts);

  uint16_t last_opcode;
  // Needs the final indices, so it cannot run before the assignment above.
  const uint32_t stream_length = parser_compute_code_length (context_p, counts.full_encoding, &last_opcode);
  uint32_t code_length = stream_length;

  // A return is added when a branch may still aim at the end of the code or when the last
  // instruction is not a return. An empty stream reports no opcode and gets one too. From here on
  // the flag records this decision for the write step below.
  if (!(context_p->status_flags & PARSER_NO_PENDING_TARGET)
      || (last_opcode != CBC_RETURN && last_opcode != CBC_RETURN_WITH_BLOCK && last_opcode != CBC_RETURN_WITH_LITERAL))
  {
    code_length++;
    context_p->status_flags &= ~PARSER_NO_PENDING_TARGET; /* clear: a closing return is appended */
  }

  // The argument count needs no test, as it is part of register_count, and the range ends are
  // bounded by literal_count.
  const bool uint16_form = context_p->stack_limit > CBC_MAXIMUM_BYTE_VALUE
                           || counts.register_count > CBC_MAXIMUM_BYTE_VALUE
                           || counts.literal_count > CBC_MAXIMUM_BYTE_VALUE;
  const uint32_t head_size = uint16_form ? (uint32_t) sizeof (cbc_header_u16_form_t)
                                         : (uint32_t) sizeof (cbc_header_u8_form_t);
  const bool needs_arguments = (context_p->status_flags & PARSER_NEEDS_ARGUMENTS_OBJECT) != 0;
  const bool mapped_arguments = needs_arguments && !(context_p->status_flags & PARSER_STRICT_MODE);
  // Registers have no table entry, so the table starts with the index register_count and takes
  // four bytes for each further literal.
  const uint32_t literal_table_size = 4 * (counts.literal_count - counts.register_count);
  const uint32_t names_size = mapped_arguments ? 4u * context_p->argument_count : 0u;
  uint32_t total_size = head_size + literal_table_size + counts.initializer_length + code_length;
  // Names go at the very end of the block and the padding falls between code and names. With an
  // alignment of 8, 61 bytes plus 8 bytes of names are padded to 72, and the names start at 64.
  const uint32_t padded_size = (total_size + names_size + ZMEM_ALIGNMENT - 1) & ~(ZMEM_ALIGNMENT - 1);

  // The size is stored below in alignment units in a 16-bit field, and a larger block would be cut
  // off there.
  if (padded_size > PARSER_MAXIMUM_CODE_SIZE)
  {
    parser_raise_error (context_p, PARSER_FAIL_BYTE_CODE_TOO_LARGE);
  }

  /* The last failure point: from here on the pool's contents move into the block. */
  ecma_compiled_code_t *compiled_code_p = (ecma_compiled_code_t *) parser_malloc (context_p, padded_size);
  uint8_t *block_p = (uint8_t *) compiled_code_p;

  memset (block_p + total_size, 0, padded_size - total_size);

  compiled_code_p->block_size = (uint16_t) (padded_size >> ZMEM_ALIGNMENT_LOG);
  compiled_code_p->refs = 1;
  compiled_code_p->status_flags = CBC_CODE_FLAGS_FUNCTION;

  if (uint16_form)
  {
    cbc_header_u16_form_t *args_p = (cbc_header_u16_form_t *) compiled_code_p;

    compiled_code_p->status_flags |= CBC_CODE_FLAGS_UINT16_ARGS;
    args_p->stack_limit = context_p->stack_limit;
    args_p->argument_end = context_p->argument_count;
    args_p->register_end = (uint16_t) counts.register_count;
    // The end of a class is the base of the next one, so this takes the base of the constants.
    args_p->ident_end = (uint16_t) counts.const_literal_base;
    args_p->const_literal_range_end = (uint16_t) counts.code_literal_base;
    args_p->literal_range_end = (uint16_t) counts.literal_count;
    args_p->padding = 0;
  }
  else
  {
    cbc_header_u8_form_t *args_p = (cbc_header_u8_form_t *) compiled_code_p;

    args_p->stack_limit = (uint8_t) context_p->stack_limit;
    args_p->argument_end = (uint8_t) context_p->argument_count;
    args_p->register_end = (uint8_t) counts.register_count;
    args_p->ident_end = (uint8_t) counts.const_literal_base;
    args_p->const_literal_range_end = (uint8_t) counts.code_literal_base;
    args_p->literal_range_end = (uint8_t) counts.literal_count;
  }

  if (counts.full_encoding)
  {
    compiled_code_p->status_flags |= CBC_CODE_FLAGS_FULL_LIT_ENC;
  }

  if (context_p->status_flags & PARSER_STRICT_MODE)
  {
    compiled_code_p->status_flags |= CBC_CODE_FLAGS_STRICT;
  }

  if (needs_arguments)
  {
    compiled_code_p->status_flags |= CBC_CODE_FLAGS_ARGUMENTS_NEEDED;

    if (mapped_arguments)
    {
      compiled_code_p->status_flags |= CBC_CODE_FLAGS_MAPPED_ARGS;
    }
    // The arguments object forces an environment even if no variable lives there, so the flag for
    // running without one must not be set.
    context_p->status_flags |= PARSER_NEEDS_LEXICAL_ENV;
  }
  else if (!(context_p->status_flags & PARSER_NEEDS_LEXICAL_ENV))
  {
    compiled_code_p->status_flags |= CBC_CODE_FLAGS_NO_LEXICAL_ENV;
  }

  if (context_p->status_flags & PARSER_IS_ARROW_FUNCTION)
  {
    compiled_code_p->status_flags |= CBC_CODE_FLAGS_ARROW;
  }

  // Indexed by literal index less register_count throughout.
  uint32_t *literal_table_p = (uint32_t *) (block_p + head_size);
  uint8_t *code_start_p = block_p + head_size + literal_table_size;
  uint8_t *dst_p = code_start_p;
  const bool full_encoding = counts.full_encoding;

  /* Initialisers: declarations first, then the bulk run of environment variables. */
  if (counts.uninitialized_var_count > 0)
  {
    *dst_p++ = CBC_DEFINE_VARS;
    dst_p = parser_write_literal_operand (dst_p, counts.initialized_var_base - 1, full_encoding);
  }

  parser_list_iterator_t literal_iterator;
  lexer_literal_t *literal_p;

  if (context_p->status_flags & PARSER_BULK_VAR_INIT)
  {
    uint32_t expected_index = counts.initialized_var_base;
    uint32_t argument_index = 0;

    *dst_p++ = CBC_INITIALIZE_VARS;
    dst_p = parser_write_literal_operand (dst_p, counts.initialized_var_base, full_encoding);
    dst_p = parser_write_literal_operand (dst_p, counts.ident_base - 1, full_encoding);

    parser_list_iterator_init (&context_p->literal_pool, &literal_iterator);

    uint32_t position;

    while ((literal_p = parser_next_used_literal (&literal_iterator, &argument_index, &position)) != NULL)
    {
      const uint8_t flags = literal_p->status_flags;

      // Selects the variables counted in initialized_var_count. Those in registers keep their
      // single instruction in the loop below.
      if (literal_p->type != LEXER_IDENT_LITERAL
          || (flags & (LEXER_FLAG_VAR | LEXER_FLAG_INITIALIZED | LEXER_FLAG_NO_REG_STORE))
               != (LEXER_FLAG_VAR | LEXER_FLAG_INITIALIZED | LEXER_FLAG_NO_REG_STORE))
      {
        continue;
      }

      const uint32_t value_index = parser_initializer_value_index (&counts, flags, position, &literal_iterator);

      // The bulk instruction names no target for a value, so the values must come in index order.
      // Both this walk and the index assignment follow the pool, which guarantees it.
      ZORVY_ASSERT (literal_p->prop.index == expected_index);
      expected_index++;
      dst_p = parser_write_literal_operand (dst_p, value_index, full_encoding);
      // Keeps the loop below from writing a second initialiser. The function literal of such a
      // declaration is then visited there as an ordinary entry and stored in its slot.
      literal_p->status_flags &= (uint8_t) ~LEXER_FLAG_INITIALIZED;
    }

    ZORVY_ASSERT (expected_index == counts.ident_base);
  }

  /* The literal table, with the remaining initialisers in pool order. */
  uint32_t argument_index = 0;

  uint32_t argument_position;

  parser_list_iterator_init (&context_p->literal_pool, &literal_iterator);

  while ((literal_p = parser_next_used_literal (&literal_iterator, &argument_index, &argument_position)) != NULL)
  {
    const uint8_t flags = literal_p->status_flags;

    switch (literal_p->type)
    {
      case LEXER_IDENT_LITERAL:
      case LEXER_STRING_LITERAL:
      {
        // A variable in a register is addressed by number alone, so its name is not stored.
        if (literal_p->prop.index >= counts.register_count)
        {
          literal_table_p[literal_p->prop.index - counts.register_count] =
            ecma_find_or_create_literal_string (literal_p->u.char_p, literal_p->length);
        }
        break;
      }
      case LEXER_NUMBER_LITERAL:
      {
        literal_table_p[literal_p->prop.index - counts.register_count] = literal_p->u.value;
        break;
      }
      case LEXER_FUNCTION_LITERAL:
      case LEXER_REGEXP_LITERAL:
      {
        literal_table_p[literal_p->prop.index - counts.register_count] =
          zmem_compress_pointer_inline (literal_p->u.bytecode_p);
        break;
      }
      default:
      {
        break;
      }
    }

    if (literal_p->type != LEXER_IDENT_LITERAL
        || (flags & (LEXER_FLAG_VAR | LEXER_FLAG_INITIALIZED)) != (LEXER_FLAG_VAR | LEXER_FLAG_INITIALIZED))
    {
      continue;
    }

    // An argument in the environment has an index past the registers and cannot equal its
    // position.
    if ((flags & LEXER_FLAG_FUNCTION_ARGUMENT) && literal_p->prop.index == argument_position)
    {
      continue; /* still in its own register */
    }

    // Worked out before the iterator moves, since for a declaration it looks at the literal that
    // follows.
    const uint32_t value_index = parser_initializer_value_index (&counts, flags, argument_position, &literal_iterator);

    if (!(flags & (LEXER_FLAG_FUNCTION_ARGUMENT | LEXER_FLAG_FUNCTION_NAME)))
    {
      /* the function literal is taken here, with the slot its declaration reads */
      lexer_literal_t *function_p = (lexer_literal_t *) parser_list_iterator_next (&literal_iterator);
      literal_table_p[value_index - counts.register_count] = zmem_compress_pointer_inline (function_p->u.bytecode_p);
    }

    *dst_p++ = CBC_INITIALIZE_VAR;
    dst_p = parser_write_literal_operand (dst_p, literal_p->prop.index, full_encoding);
    dst_p = parser_write_literal_operand (dst_p, value_index, full_encoding);
  }

  ZORVY_ASSERT (argument_index == context_p->argument_count);
  // If the sizes added up beforehand differ from what was written, the code would start at the
  // wrong place and the block would overrun or leave a gap.
  ZORVY_ASSERT (dst_p == code_start_p + counts.initializer_length);

  // Positions in the offset map count from the first byte of the stream's code, so the
  // initialisers before it must stay out of the base.
  uint8_t *stream_code_p = dst_p;

  dst_p = parser_copy_code (context_p, dst_p, full_encoding);

  ZORVY_ASSERT (dst_p == stream_code_p + stream_length);

  // Lies directly behind the stream's code, exactly where a branch to the end of the stream leads.
  if (!(context_p->status_flags & PARSER_NO_PENDING_TARGET))
  {
    *dst_p++ = CBC_RETURN_WITH_BLOCK;
  }

  ZORVY_ASSERT (dst_p == block_p + total_size);

  // Needs the map left by the copy pass and frees the stream, so nothing may read the stream after
  // this.
  parser_update_branches (context_p, stream_code_p, stream_length);

  if (context_p->dump_byte_code)
  {
    parser_dump_block (context_p, compiled_code_p, code_start_p, dst_p);
  }

  parser_free_literal_texts (context_p);

  if (mapped_arguments)
  {
    // One entry for each argument position, giving the name of the binding that the arguments
    // object shares with that position.
    ecma_value_t *names_p = (ecma_value_t *) (block_p + padded_size - names_size);
    uint32_t position = 0;

    parser_list_iterator_init (&context_p->literal_pool, &literal_iterator);

    while ((literal_p = (lexer_literal_t *) parser_list_iterator_next (&literal_iterator)) != NULL)
    {
      if (!(literal_p->status_flags & LEXER_FLAG_FUNCTION_ARGUMENT)
          || (literal_p->status_flags & LEXER_FLAG_UNUSED_IDENT))
      {
        continue;
      }

      // Stays empty for a position that binds nothing, which keeps the later entries at their own
      // positions.
      ecma_value_t name = ECMA_VALUE_EMPTY;

      if (literal_p->type == LEXER_UNUSED_LITERAL && literal_p->u.char_p != NULL)
      {
        // Follows the parameter to the declaration that took its name. The iterator keeps its own
        // place, so changing literal_p does not disturb the walk.
        literal_p = parser_get_literal (context_p, literal_p->prop.index);
      }

      if (literal_p->type != LEXER_UNUSED_LITERAL)
      {
        ZORVY_ASSERT (literal_p->type == LEXER_IDENT_LITERAL && (literal_p->status_flags & LEXER_FLAG_VAR));
        // Holds because the first pass forces mapped parameters and the declarations they lead to
        // into the environment, so their names are in the table.
        ZORVY_ASSERT (literal_p->prop.index >= counts.register_count);
        name = literal_table_p[literal_p->prop.index - counts.register_count];
      }

      names_p[position++] = name;
    }

    ZORVY_ASSERT (position == context_p->argument_count);
  }

  if (context_p->status_flags & PARSER_USES_OWN_NAME)
  {
    // Fills the self slot, which has no pool entry and was left out by the table loop. The
    // reference count stays at 1 although the block now points to itself.
    literal_table_p[counts.code_literal_base - counts.register_count] = zmem_compress_pointer_inline (compiled_code_p);
  }

  // Until now the context counted just the arguments; the caller gets the number with the register
  // variables included.
  context_p->register_count = (uint16_t) counts.register_count;
  return compiled_code_p;
}
