/* Expression parser: operands, operators by precedence, calls, object, array and template literals, straight into byte code. */
#include <string.h>

#include "js-parser-expr.h"
#include "js-parser-internal.h"
#include "lit-char-helpers.h"

/* Precedence of the binary operators, indexed by token minus LEXER_FIRST_BINARY_OP. */
static constexpr uint8_t parser_binary_precedence_table[] = {
  3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, /* = and the compound assignments */
  4, /* ? */
  5, /* || */
  6, /* && */
  7, /* | */
  8, /* ^ */
  9, /* & */
  10, 10, 10, 10, /* == != === !== */
  11, 11, 11, 11, 11, 11, /* < > <= >= in instanceof */
  12, 12, 12, /* << >> >>> */
  13, 13, /* + - */
  14, 14, 14, /* * / % */
};

// One entry is needed for each token from LEXER_ASSIGN (16) to LEXER_MODULO (51), which makes 51 -
// 16 + 1 = 36. A binary token added without its entry would shift the precedence of the operators
// behind it.
static_assert (sizeof (parser_binary_precedence_table) == LEXER_LAST_BINARY_OP - LEXER_FIRST_BINARY_OP + 1);

/* Token to opcode mappings the operator tables rely on. */
static_assert (3 * LEXER_BIT_OR - 7 == CBC_BIT_OR && 3 * LEXER_MODULO - 7 == CBC_MODULO);
// Arithmetic, bitwise and relational tokens are turned into opcodes by 3 * token - 7.
// LEXER_KEYW_IN is 42, so CBC_IN must be 119, and LEXER_ADD is 47, so CBC_ADD must be 134. The
// step of three leaves room for the forms that take one or two literals.
static_assert (3 * LEXER_KEYW_IN - 7 == CBC_IN && 3 * LEXER_ADD - 7 == CBC_ADD);
// Compound assignments use 2 * token + 180, so LEXER_ASSIGN_ADD (17) gives 214 and
// LEXER_ASSIGN_BIT_XOR (27) gives 234. parser_process_binary_opcodes computes the opcode this way
// without a table.
static_assert (2 * LEXER_ASSIGN_ADD + 180 == CBC_ASSIGN_ADD && 2 * LEXER_ASSIGN_BIT_XOR + 180 == CBC_ASSIGN_BIT_XOR);
// Prefix operators use 2 * token + 60: LEXER_PLUS (7) gives 74 and LEXER_KEYW_TYPEOF (12) gives
// 84. The odd number after each is the form with a literal operand.
static_assert (2 * LEXER_PLUS + 60 == CBC_PLUS && 2 * LEXER_KEYW_TYPEOF + 60 == CBC_TYPEOF);
static_assert (2 * LEXER_KEYW_VOID + 61 == CBC_VOID_LITERAL);
// A property push becomes its reference form by adding one fixed distance. That works for the
// whole range from CBC_PUSH_PROP to CBC_PUSH_PROP_THIS_LITERAL as long as both groups keep the
// same order.
static_assert (CBC_PUSH_PROP_REFERENCE - CBC_PUSH_PROP == CBC_PUSH_PROP_THIS_LITERAL_REFERENCE - CBC_PUSH_PROP_THIS_LITERAL);
static_assert (CBC_PUSH_PROP + 3 == CBC_PUSH_PROP_THIS_LITERAL);
// parser_parse_call adds the distance from CBC_CALL to CBC_CALL0, CBC_CALL1 or CBC_CALL2 to
// whichever call opcode it holds, so the property-call opcodes must repeat the same spacing three
// places higher.
static_assert (CBC_CALL0 - CBC_CALL == 6 && CBC_CALL1 - CBC_CALL == 12 && CBC_CALL2 - CBC_CALL == 18);
static_assert (CBC_CALL_PROP - CBC_CALL == 3 && CBC_CALL2_PROP - CBC_CALL_PROP == 18);
static_assert (CBC_ASSIGN_ADD - CBC_PRE_INCR == 63);
// parser_push_result and the block ending of parser_parse_expression swap a compound assignment
// for an extended opcode by its offset from CBC_ASSIGN_ADD, so the extended groups must follow the
// order of the basic one.
static_assert (PARSER_TO_EXT_OPCODE (CBC_EXT_ASSIGN_ADD_PUSH_RESULT) == CBC_ASSIGN_ADD + 67);
static_assert (PARSER_TO_EXT_OPCODE (CBC_EXT_ASSIGN_ADD_BLOCK) == CBC_ASSIGN_ADD + 89);
static_assert (CBC_ASSIGN_PROP_THIS_LITERAL < 256); /* assignment opcodes wait on the parser stack as one byte */

/* Object-literal record kinds; the literal's records sit above a 0 byte. */
typedef enum
{
  // Kinds start at 1 because the walk over the records and the cleanup loop both take a 0 byte as
  // the end of the literal's records.
  PARSER_PROPERTY_ITEM_DATA = 1,
  PARSER_PROPERTY_ITEM_GETTER = 2,
  PARSER_PROPERTY_ITEM_SETTER = 3,
  PARSER_PROPERTY_ITEM_GETTER_AND_SETTER = 4,
} parser_property_item_kind_t;

/* An array literal appends its items in runs of this many. */
#define PARSER_ARRAY_APPEND_RUN 64u

// The run length is handed to parser_emit_cbc_call as the item count, so it has to stay within
// CBC_MAXIMUM_BYTE_VALUE.
static_assert (PARSER_ARRAY_APPEND_RUN <= CBC_MAXIMUM_BYTE_VALUE);

// Recognises both the plain and the literal forms, since they lie mixed in one range. They are
// tested apart from the other no-result opcodes because their push-result and block forms are
// extended opcodes, not the next numbers.
static inline bool
parser_is_compound_assignment_opcode (uint16_t opcode)
{
  return opcode >= CBC_ASSIGN_ADD && opcode <= CBC_ASSIGN_BIT_XOR_LITERAL;
}

// The range includes plain LEXER_ASSIGN. Code that wants the compound operators alone has to deal
// with LEXER_ASSIGN first, as parser_append_binary_token and parser_process_binary_opcodes do.
static inline bool
parser_is_assignment_token (uint8_t type)
{
  return type >= LEXER_ASSIGN && type <= LEXER_ASSIGN_BIT_XOR;
}

/* Strict code may not assign eval or arguments. */
static void
parser_check_assignment_target_name (parser_context_t *context_p)
{
  // The check reads the name's kind from the pending instruction, so callers run it before
  // parser_take_last_literal takes the name out of that instruction.
  if (!(context_p->status_flags & PARSER_STRICT_MODE))
  {
    return;
  }

  if (context_p->last_cbc.literal_object_type == LEXER_LITERAL_OBJECT_EVAL)
  {
    parser_raise_error (context_p, PARSER_FAIL_EVAL_ASSIGNMENT_IN_STRICT);
  }

  if (context_p->last_cbc.literal_object_type == LEXER_LITERAL_OBJECT_ARGUMENTS)
  {
    parser_raise_error (context_p, PARSER_FAIL_ARGUMENTS_ASSIGNMENT_IN_STRICT);
  }
}

/* Pushes the literal of the current token, merged into a pending literal push where it fits. */
static void
parser_emit_push_literal_from_token (parser_context_t *context_p)
{
  const uint16_t literal_index = context_p->lit_object.index;

  /* A direct eval call must find eval pushed alone: it is merged neither into nor onto. */
  const bool pending_eval = (context_p->last_cbc_opcode == CBC_PUSH_LITERAL
                             && context_p->last_cbc.literal_object_type == LEXER_LITERAL_OBJECT_EVAL);

  // Merging fills the operand slots in order: literal_index, then value, then third_literal_index.
  // For f (a, b) the pushes of f, a and b end up as one CBC_PUSH_THREE_LITERALS.
  if (context_p->lit_object.type != LEXER_LITERAL_OBJECT_EVAL && !pending_eval)
  {
    switch (context_p->last_cbc_opcode)
    {
      case CBC_PUSH_LITERAL:
      {
        context_p->last_cbc_opcode = CBC_PUSH_TWO_LITERALS;
        context_p->last_cbc.value = literal_index;
        break;
      }
      case CBC_PUSH_TWO_LITERALS:
      {
        context_p->last_cbc_opcode = CBC_PUSH_THREE_LITERALS;
        context_p->last_cbc.third_literal_index = literal_index;
        break;
      }
      case CBC_PUSH_THIS:
      {
        context_p->last_cbc_opcode = CBC_PUSH_THIS_LITERAL;
        context_p->last_cbc.literal_index = literal_index;
        break;
      }
      default:
      {
        // A pending push that already holds three literals, or an unrelated instruction, cannot
        // take another literal, so a new push is started.
        parser_emit_cbc_literal_from_token (context_p, CBC_PUSH_LITERAL);
        return;
      }
    }

    // The type fields describe the last literal of a merged push. Later checks for an identifier,
    // a string key or eval look at these fields, so they must be replaced with every merge.
    context_p->last_cbc.literal_type = context_p->token.lit_location.type;
    context_p->last_cbc.literal_object_type = context_p->lit_object.type;
    return;
  }

  parser_emit_cbc_literal_from_token (context_p, CBC_PUSH_LITERAL);
}

// Stores and updates are first emitted in a form that leaves no value, which suits a statement
// such as a = b;. This is called wherever the value turns out to be needed, and it rewrites the
// pending instruction to its value-pushing form. An instruction that already yields a value stays
// pending and can still be merged.
extern "C" void
parser_push_result (parser_context_t *context_p)
{
  const uint16_t opcode = context_p->last_cbc_opcode;

  if (parser_is_compound_assignment_opcode (opcode))
  {
    // The offset within the compound group is kept: CBC_ASSIGN_ADD (214) has offset 0 and becomes
    // the first extended push-result opcode.
    context_p->last_cbc_opcode = PARSER_TO_EXT_OPCODE (opcode - CBC_ASSIGN_ADD + CBC_EXT_ASSIGN_ADD_PUSH_RESULT);
    // Flushing at once keeps the finished value from being taken for a store or a reference by
    // code that inspects the pending opcode next.
    parser_flush_cbc (context_p);
    return;
  }

  if (!parser_is_no_result_opcode (opcode))
  {
    return;
  }

  ZORVY_ASSERT (CBC_SAME_ARGS (opcode, opcode + 1));

  /* The push-result forms of the postfix updates keep one more value while they run. */
  if ((opcode == CBC_POST_INCR || opcode == CBC_POST_DECR) && context_p->stack_depth >= context_p->stack_limit)
  {
    ZORVY_ASSERT (context_p->stack_depth == context_p->stack_limit);

    // The limit needs raising just when the current depth has already reached it. With depth 4 and
    // limit 4 it becomes 5; with depth 3 and limit 4 the spare slot already exists.
    context_p->stack_limit = (uint16_t) (context_p->stack_depth + 1);

    if (context_p->stack_limit > PARSER_MAXIMUM_STACK_DEPTH)
    {
      parser_raise_error (context_p, PARSER_FAIL_STACK_TOO_DEEP);
    }
  }

  // The push-result form directly follows the no-result form and takes the same operands, so
  // changing the number is enough.
  context_p->last_cbc_opcode = (uint16_t) (opcode + 1);
  parser_flush_cbc (context_p);
}

// Turns the operand that was just parsed into the target of delete, ++ or --. The pending
// instruction decides the case: a name is stored as an operand of the opcode, a property push
// gives up its object and key, and anything else is no reference. It must run while that push is
// still pending.
extern "C" void
parser_emit_unary_lvalue_opcode (parser_context_t *context_p, uint16_t opcode)
{
  ZORVY_ASSERT (opcode == CBC_DELETE_PUSH_RESULT || opcode == CBC_PRE_INCR || opcode == CBC_PRE_DECR
                || opcode == CBC_POST_INCR || opcode == CBC_POST_DECR);

  if (parser_last_literal_is_identifier (context_p))
  {
    if (context_p->status_flags & PARSER_STRICT_MODE)
    {
      // This also runs for delete, so strict delete eval is reported as an assignment error, while
      // strict delete x reaches the delete error below.
      parser_check_assignment_target_name (context_p);

      if (opcode == CBC_DELETE_PUSH_RESULT)
      {
        parser_raise_error (context_p, PARSER_FAIL_DELETE_IDENT_IN_STRICT);
      }
    }

    // The name must not be pushed as a value. It may have been merged behind other literals, and
    // those stay in the pending push.
    const uint16_t literal_index = parser_take_last_literal (context_p);

    if (opcode == CBC_DELETE_PUSH_RESULT)
    {
      // Deleting a name is resolved by name at run time, so the function is marked as needing a
      // lexical environment.
      context_p->status_flags |= PARSER_NEEDS_LEXICAL_ENV;
      parser_emit_cbc_literal (context_p, CBC_DELETE_IDENT_PUSH_RESULT, literal_index);
      return;
    }

    parser_emit_cbc_literal (context_p, (uint16_t) (opcode + CBC_UNARY_LVALUE_WITH_IDENT), literal_index);
    return;
  }

  if (context_p->last_cbc_opcode == CBC_PUSH_PROP)
  {
    ZORVY_ASSERT (CBC_SAME_ARGS (CBC_PUSH_PROP, opcode));
    // The property is not read at all: the object and key already pushed become the operands of
    // the update or delete, as in o[k ()]++.
    context_p->last_cbc_opcode = opcode;
    return;
  }

  // Property pushes with literals built in are split so that object and key are pushed separately,
  // which is the operand layout the opcode emitted below expects.
  if (!parser_unfold_prop_push (context_p))
  {
    /* No reference: delete answers true, an update throws when it runs. */
    const uint16_t base_opcode =
      (opcode == CBC_DELETE_PUSH_RESULT) ? CBC_EXT_PUSH_UNDEFINED_BASE : CBC_EXT_THROW_REFERENCE_ERROR;

    parser_emit_cbc (context_p, PARSER_TO_EXT_OPCODE (base_opcode));
  }

  parser_emit_cbc (context_p, opcode);
}

// Compiles a nested function and pushes it as a literal. The nested compilation uses the same
// context, so the pending instruction must be empty before it starts and is checked to be empty
// when it ends.
extern "C" void
parser_parse_function_expression (parser_context_t *context_p, uint32_t status_flags)
{
  int literals = 0;
  uint16_t literal1 = 0;
  uint16_t literal2 = 0;

  /* The pending push is held here: a nested function shares the pending-instruction slot. */
  if (context_p->last_cbc_opcode == CBC_PUSH_LITERAL)
  {
    literals = 1;
    literal1 = context_p->last_cbc.literal_index;
    context_p->last_cbc_opcode = PARSER_CBC_UNAVAILABLE;
  }
  else if (context_p->last_cbc_opcode == CBC_PUSH_TWO_LITERALS)
  {
    // Two literals still leave room for a third, so they are kept aside. A push of three is full
    // and is flushed like any other instruction.
    literals = 2;
    literal1 = context_p->last_cbc.literal_index;
    literal2 = context_p->last_cbc.value;
    context_p->last_cbc_opcode = PARSER_CBC_UNAVAILABLE;
  }
  else
  {
    parser_flush_cbc (context_p);
  }

  // From here until the call returns, the context works on the nested function, so what was set
  // aside has to live in local variables.
  const uint16_t function_literal_index = lexer_construct_function_object (context_p, status_flags);

  ZORVY_ASSERT (context_p->last_cbc_opcode == PARSER_CBC_UNAVAILABLE);

  // Rebuilds the push with the function as its last literal. In f (a, function () {}) the held
  // literals are f and a, and the result is one CBC_PUSH_THREE_LITERALS.
  if (literals == 1)
  {
    context_p->last_cbc_opcode = CBC_PUSH_TWO_LITERALS;
    context_p->last_cbc.literal_index = literal1;
    context_p->last_cbc.value = function_literal_index;
  }
  else if (literals == 2)
  {
    context_p->last_cbc_opcode = CBC_PUSH_THREE_LITERALS;
    context_p->last_cbc.literal_index = literal1;
    context_p->last_cbc.value = literal2;
    context_p->last_cbc.third_literal_index = function_literal_index;
  }
  else
  {
    parser_emit_cbc_literal (context_p, CBC_PUSH_LITERAL, function_literal_index);
  }

  // Marking the literal as a function keeps the identifier and string checks from treating it as a
  // name to assign, call by reference or use as a property key.
  context_p->last_cbc.literal_type = LEXER_FUNCTION_LITERAL;
  context_p->last_cbc.literal_object_type = LEXER_LITERAL_OBJECT_ANY;
}

/* The byte below a place on the parser stack, moving the place down; records of one object
 * literal are walked this way because a literal may hold thousands of them. */
static inline uint8_t
parser_stack_byte_below (parser_mem_page_t **page_pp, uint32_t *position_p)
{
  // Position 0 means this page has been read down to its first byte, so the walk goes on at the
  // top of the page below it. There is no test for the bottom of the stack: the 0 byte under the
  // records must end the walk.
  if (*position_p == 0)
  {
    *page_pp = (*page_pp)->next_p;
    *position_p = PARSER_STACK_PAGE_SIZE;
  }

  return (*page_pp)->bytes[--*position_p];
}

// Checks a property name against those already recorded for the innermost open object literal and
// adds a record if it is new. A record takes three bytes, the name index and then the kind on top,
// so reading downwards gives the kind first. Records of an enclosing literal lie below the 0 byte
// and are not compared.
extern "C" void
parser_record_object_literal_property (parser_context_t *context_p, uint16_t literal_index, uint8_t kind)
{
  parser_mem_page_t *page_p = context_p->stack.first_p;
  uint32_t position = context_p->stack.last_position;

  while (true)
  {
    const uint8_t current_kind = parser_stack_byte_below (&page_p, &position);

    if (current_kind == 0)
    {
      break;
    }

    // The place of the kind byte is remembered because reading the index moves the walk past it,
    // and a getter and setter pair rewrites that byte.
    parser_mem_page_t *kind_page_p = page_p;
    const uint32_t kind_position = position;
    const uint8_t index_low = parser_stack_byte_below (&page_p, &position);
    const uint8_t index_high = parser_stack_byte_below (&page_p, &position); /* pushed first */

    if ((uint16_t) ((index_high << 8) | index_low) != literal_index)
    {
      continue;
    }

    // Sloppy code may repeat a data property, as in {a: 1, a: 2}. The existing record is enough,
    // so no second one is added.
    if (kind == PARSER_PROPERTY_ITEM_DATA && current_kind == PARSER_PROPERTY_ITEM_DATA
        && !(context_p->status_flags & PARSER_STRICT_MODE))
    {
      return;
    }

    if ((kind == PARSER_PROPERTY_ITEM_GETTER && current_kind == PARSER_PROPERTY_ITEM_SETTER)
        || (kind == PARSER_PROPERTY_ITEM_SETTER && current_kind == PARSER_PROPERTY_ITEM_GETTER))
    {
      // A getter and a setter for one name share a record. Once the kind is GETTER_AND_SETTER, no
      // further property of that name is accepted, since none of the tests above match it.
      kind_page_p->bytes[kind_position] = PARSER_PROPERTY_ITEM_GETTER_AND_SETTER;

      // stack_top_uint8 is a copy of the top byte. If the changed record is the top one, both must
      // change, or the next pop would work from the old kind.
      if (kind_page_p == context_p->stack.first_p && kind_position == context_p->stack.last_position - 1)
      {
        context_p->stack_top_uint8 = PARSER_PROPERTY_ITEM_GETTER_AND_SETTER; /* the cached top byte */
      }
      return;
    }

    // Reached for a data property mixed with an accessor, the same accessor given twice, and, in
    // strict code, a repeated data property.
    parser_raise_error (context_p, PARSER_FAIL_PROPERTY_CONFLICT);
  }

  parser_stack_push_uint16 (context_p, literal_index);
  parser_stack_push_uint8 (context_p, kind);
}

/* Records a property name; a name that reading it has just entered in the pool cannot have been
 * recorded before, so the walk is skipped. */
static void
parser_record_property_name (parser_context_t *context_p, uint16_t literal_count_before, uint8_t kind)
{
  const uint16_t literal_index = context_p->lit_object.index;

  // A new pool entry takes the old count as its index. If the pool held 7 literals, a new name has
  // index 7 and the count is now 8; a name known before has a lower index and needs the walk.
  if (literal_index == literal_count_before && context_p->literal_count == literal_count_before + 1)
  {
    parser_stack_push_uint16 (context_p, literal_index);
    parser_stack_push_uint8 (context_p, kind);
    return;
  }

  parser_record_object_literal_property (context_p, literal_index, kind);
}

/* ------------------------------------------------------------------ operands */

static void
parser_parse_object_literal (parser_context_t *context_p)
{
  ZORVY_ASSERT (context_p->token.type == LEXER_LEFT_BRACE);

  parser_emit_cbc (context_p, CBC_CREATE_OBJECT);
  // This 0 separates the literal's records from whatever is below, including the records of an
  // enclosing object literal whose value is being parsed.
  parser_stack_push_uint8 (context_p, 0);

  while (true)
  {
    // The count must be taken before the name is read, otherwise a new name could not be told from
    // a known one.
    uint16_t literal_count_before = context_p->literal_count;

    lexer_expect_object_literal_id (context_p, false);

    // Covers the empty literal and a trailing comma, as in {a: 1,}, because the loop returns here
    // after each comma.
    if (context_p->token.type == LEXER_RIGHT_BRACE)
    {
      break;
    }

    if (context_p->token.type == LEXER_PROPERTY_GETTER || context_p->token.type == LEXER_PROPERTY_SETTER)
    {
      const bool is_getter = (context_p->token.type == LEXER_PROPERTY_GETTER);
      const uint32_t status_flags =
        PARSER_IS_FUNCTION | PARSER_BODY_IN_BRACES | (is_getter ? PARSER_GETTER_BODY : PARSER_SETTER_BODY);

      // The accessor's real name is read by the second call, so the count is taken again just
      // before it.
      literal_count_before = context_p->literal_count;
      lexer_expect_object_literal_id (context_p, true);

      // The index is copied now because compiling the accessor body reads other literals and
      // overwrites lit_object.
      const uint16_t literal_index = context_p->lit_object.index;

      parser_record_property_name (context_p,
                                   literal_count_before,
                                   is_getter ? PARSER_PROPERTY_ITEM_GETTER : PARSER_PROPERTY_ITEM_SETTER);
      // The accessor body is compiled in the same context, so nothing may be pending when
      // lexer_construct_function_object starts.
      parser_flush_cbc (context_p);

      const uint16_t function_literal_index = lexer_construct_function_object (context_p, status_flags);

      /* Two literal operands: the name and the accessor function. */
      ZORVY_ASSERT (context_p->last_cbc_opcode == PARSER_CBC_UNAVAILABLE);
      context_p->last_cbc_opcode = PARSER_TO_EXT_OPCODE (is_getter ? CBC_EXT_SET_GETTER : CBC_EXT_SET_SETTER);
      context_p->last_cbc.literal_index = literal_index;
      context_p->last_cbc.value = function_literal_index;
      context_p->last_cbc.literal_type = LEXER_UNUSED_LITERAL;
      context_p->last_cbc.literal_object_type = LEXER_LITERAL_OBJECT_ANY;
      lexer_next_token (context_p); /* the token after the body's "}" */
    }
    else
    {
      const uint16_t literal_index = context_p->lit_object.index;

      // The record is pushed before the value is parsed. The value's own markers go above it and
      // are gone when parser_parse_expression returns, so the records are on top again for the
      // next name.
      parser_record_property_name (context_p, literal_count_before, PARSER_PROPERTY_ITEM_DATA);
      lexer_next_token (context_p);

      if (context_p->token.type != LEXER_COLON)
      {
        parser_raise_error (context_p, PARSER_FAIL_COLON_EXPECTED);
      }

      lexer_next_token (context_p);
      parser_parse_expression (context_p, PARSER_EXPR_STOP_AT_COMMA);
      // The value was just pushed above the object. literal_index is the copy made before the
      // value, since lit_object now belongs to whatever was read last.
      parser_emit_cbc_literal (context_p, CBC_SET_PROPERTY, literal_index);
    }

    if (context_p->token.type == LEXER_RIGHT_BRACE)
    {
      break;
    }

    if (context_p->token.type != LEXER_COMMA)
    {
      parser_raise_error (context_p, PARSER_FAIL_OBJECT_SEPARATOR_EXPECTED);
    }
  }

  // Between properties the top byte is either a record's kind, which is 1 to 4, or the closing 0,
  // so the loop removes whole records of three bytes and stops at the marker.
  while (context_p->stack_top_uint8 != 0)
  {
    parser_stack_pop (context_p, NULL, 3); /* kind and name index */
  }

  parser_stack_pop_uint8 (context_p);
}

// Items are left on the stack and appended in runs, which bounds the stack space a long literal
// needs. A literal of 130 items is appended as 64, 64 and 2. On return the current token is the
// closing bracket, which parser_parse_operand steps over.
static void
parser_parse_array_literal (parser_context_t *context_p)
{
  ZORVY_ASSERT (context_p->token.type == LEXER_LEFT_SQUARE);

  uint32_t pushed_items = 0;

  parser_emit_cbc (context_p, CBC_CREATE_ARRAY);
  lexer_next_token (context_p);

  while (true)
  {
    // A trailing comma adds no item: in [1,] the comma after 1 is already consumed, so the bracket
    // is met here with one item pushed. The count is 0 for an empty literal or when the last run
    // was just appended.
    if (context_p->token.type == LEXER_RIGHT_SQUARE)
    {
      if (pushed_items > 0)
      {
        parser_emit_cbc_call (context_p, CBC_ARRAY_APPEND, pushed_items);
      }
      return;
    }

    pushed_items++;

    // A comma where an item should start stands for a hole. [1,,2] pushes 1, an elision and 2, and
    // [,] pushes one elision.
    if (context_p->token.type == LEXER_COMMA)
    {
      parser_emit_cbc (context_p, CBC_PUSH_ELISION);
      lexer_next_token (context_p);
    }
    else
    {
      parser_parse_expression (context_p, PARSER_EXPR_STOP_AT_COMMA);

      if (context_p->token.type == LEXER_COMMA)
      {
        lexer_next_token (context_p);
      }
      else if (context_p->token.type != LEXER_RIGHT_SQUARE)
      {
        parser_raise_error (context_p, PARSER_FAIL_ARRAY_SEPARATOR_EXPECTED);
      }
    }

    if (pushed_items >= PARSER_ARRAY_APPEND_RUN)
    {
      parser_emit_cbc_call (context_p, CBC_ARRAY_APPEND, pushed_items);
      pushed_items = 0;
    }
  }
}

/* Adds the two values or literals on top, in their literal forms where the operands allow. */
static void
parser_emit_add (parser_context_t *context_p)
{
  // A single pending literal is the right operand, with the left one already on the stack. Two
  // pending literals are both operands. With three, the plain add is emitted after the push and
  // takes the top two values.
  if (context_p->last_cbc_opcode == CBC_PUSH_LITERAL)
  {
    context_p->last_cbc_opcode = CBC_ADD_RIGHT_LITERAL;
  }
  else if (context_p->last_cbc_opcode == CBC_PUSH_TWO_LITERALS)
  {
    context_p->last_cbc_opcode = CBC_ADD_TWO_LITERALS;
  }
  else
  {
    parser_emit_cbc (context_p, CBC_ADD);
  }
}

/* After a template part the cursor follows either the closing backtick or the "${". */
static inline bool
parser_template_part_has_substitution (parser_context_t *context_p)
{
  return context_p->source_p[-1] == LIT_CHAR_LEFT_BRACE;
}

// Turns the raw text of the current template part into a string literal and pushes it, so it can
// merge with a pending push like any other literal.
static void
parser_push_template_text (parser_context_t *context_p)
{
  lexer_construct_literal_object (context_p, &context_p->token.lit_location, LEXER_STRING_LITERAL);
  parser_emit_push_literal_from_token (context_p);
}

// Builds a template as a chain of additions. For `a${x}b` it pushes a, then x, adds, pushes b and
// adds again. The current token must be the first template part, with the source cursor right
// behind it.
static void
parser_parse_template_literal (parser_context_t *context_p)
{
  ZORVY_ASSERT (context_p->token.type == LEXER_TEMPLATE_LITERAL);

  if (!parser_template_part_has_substitution (context_p))
  {
    parser_push_template_text (context_p);
    return;
  }

  // This is stored because token.lit_location is overwritten as soon as the first substitution is
  // read.
  const bool leading_text_pushed = (context_p->token.lit_location.length > 0);
  bool is_first_substitution = true;

  if (leading_text_pushed)
  {
    parser_push_template_text (context_p);
  }

  while (true)
  {
    lexer_next_token (context_p);
    parser_parse_expression (context_p, PARSER_EXPR_NO_OPTS);

    if (context_p->token.type != LEXER_RIGHT_BRACE)
    {
      parser_raise_error (context_p, PARSER_FAIL_RIGHT_BRACE_EXPECTED);
    }

    // The first substitution has nothing to its left when there is no leading text, so no addition
    // is emitted for it here.
    if (leading_text_pushed || !is_first_substitution)
    {
      parser_emit_add (context_p);
    }

    /* The "}" just read resumes the template text. */
    context_p->source_p--;
    context_p->column--;
    // Stepping back one character, in the cursor and in the column together, makes the brace serve
    // as the opening delimiter of the next text part.
    lexer_parse_string (context_p);

    const bool has_substitution = parser_template_part_has_substitution (context_p);

    /* Without leading text the first piece is added even when empty, so the result is a string. */
    if (context_p->token.lit_location.length > 0 || (is_first_substitution && !leading_text_pushed))
    {
      // For `${x}${y}` the code is x, the empty string, add, y, add. The empty string after x
      // makes the first addition a string one; the empty part at the end is skipped, because the
      // value is a string by then.
      parser_push_template_text (context_p);
      parser_emit_add (context_p);
    }

    is_first_substitution = false;

    if (!has_substitution)
    {
      return;
    }
  }
}

/* A sign folded into a number literal would bind tighter than a member access or call that
 * follows it: -1..toString () is -(1..toString ()). */
static bool
parser_member_or_call_follows (parser_context_t *context_p)
{
  // Blanks are skipped ahead of the next token, and the flag records that, so this work is not
  // done again when the token is read.
  if (!(context_p->token.flags & LEXER_NO_SKIP_SPACES))
  {
    lexer_skip_spaces (context_p);
    context_p->token.flags |= LEXER_NO_SKIP_SPACES;
  }

  if (context_p->source_p >= context_p->source_end_p)
  {
    return false;
  }

  // The number has been read completely, so a dot found here is a member access. In 1..toString
  // the first dot belongs to the number and the second is seen here.
  const lit_utf8_octet_t c = context_p->source_p[0];

  return c == LIT_CHAR_DOT || c == LIT_CHAR_LEFT_SQUARE || c == LIT_CHAR_LEFT_PAREN;
}

// Folds signs directly before a number into the constant. If a member access or call follows, the
// signs stay on the parser stack and parser_process_unary_expression applies them afterwards.
static void
parser_parse_number_operand (parser_context_t *context_p)
{
  bool is_negative = false;

  if ((context_p->stack_top_uint8 == LEXER_PLUS || context_p->stack_top_uint8 == LEXER_NEGATE)
      && !parser_member_or_call_follows (context_p))
  {
    // Signs are popped from the innermost outwards and each minus flips the result: - -5 gives 5
    // and + -5 gives -5. Another prefix operator, as in -!5, ends the folding.
    do
    {
      if (context_p->stack_top_uint8 == LEXER_NEGATE)
      {
        is_negative = !is_negative;
      }
      parser_stack_pop_uint8 (context_p);
    }
    while (context_p->stack_top_uint8 == LEXER_PLUS || context_p->stack_top_uint8 == LEXER_NEGATE);
  }

  // A true result means that no literal record was made and lit_object.index holds the small
  // integer itself, not a pool index. Using it as a literal would refer to an unrelated pool
  // entry.
  if (lexer_construct_number_object (context_p, true, is_negative))
  {
    if (context_p->lit_object.index == 0)
    {
      parser_emit_cbc (context_p, CBC_PUSH_NUMBER_0);
    }
    else
    {
      parser_emit_cbc_push_number (context_p, is_negative);
    }
    return;
  }

  parser_emit_push_literal_from_token (context_p);
}

/* After "(" and an identifier followed by "," or ")": whether identifiers separated by ","
 * lead to ")" and "=>".  The lexer is returned to where it was. */
static bool
parser_is_arrow_parameter_list (parser_context_t *context_p)
{
  // The position and the token are the state that reading ahead changes here; no literal is
  // constructed during the scan. All four values are put back at the end, whatever the result.
  const lit_utf8_octet_t *source_p = context_p->source_p;
  const uint32_t line = context_p->line;
  const uint32_t column = context_p->column;
  const lexer_token_t token = context_p->token;
  bool is_arrow = false;

  while (true)
  {
    lexer_next_token (context_p);

    if (context_p->token.type == LEXER_RIGHT_PAREN)
    {
      // For (a, b) => a the scan ends here with true. For (a, b) without an arrow it gives false,
      // and the group is parsed as a comma expression.
      is_arrow = (lexer_check_arrow (context_p) == LEXER_ARROW);
      break;
    }

    if (context_p->token.type != LEXER_COMMA)
    {
      break;
    }

    lexer_next_token (context_p);

    if (context_p->token.type != LEXER_LITERAL || context_p->token.lit_location.type != LEXER_IDENT_LITERAL)
    {
      break;
    }
  }

  context_p->source_p = source_p;
  context_p->line = line;
  context_p->column = column;
  context_p->token = token;
  return is_arrow;
}

/* The operand of a primary expression; on return the current token follows it. */
static void
parser_parse_operand (parser_context_t *context_p, uint32_t *grouping_level_p)
{
  switch (context_p->token.type)
  {
    case LEXER_LITERAL:
    {
      const uint8_t literal_type = context_p->token.lit_location.type;

      if (literal_type == LEXER_IDENT_LITERAL)
      {
        // The arrow check comes before the identifier is pushed, because in x => x the name is a
        // parameter and not a value to load.
        const lexer_token_type_t next_type = lexer_check_arrow (context_p);

        if (next_type == LEXER_ARROW)
        {
          // Arrow functions leave through return: the token after them is already current, while
          // the cases that break still have to step over their last token.
          parser_parse_function_expression (context_p, PARSER_IS_FUNCTION | PARSER_IS_ARROW_FUNCTION);
          return;
        }

        // Once a group has had a comma, its marker is LEXER_COMMA_SEP_LIST, so the scan can start
        // just at the first operand of a group and is not repeated for each name in it.
        if ((next_type == LEXER_COMMA || next_type == LEXER_RIGHT_PAREN)
            && context_p->stack_top_uint8 == LEXER_LEFT_PAREN && parser_is_arrow_parameter_list (context_p))
        {
          parser_parse_function_expression (context_p,
                                            PARSER_IS_FUNCTION | PARSER_IS_ARROW_FUNCTION
                                              | PARSER_ARROW_PAREN_PARAMETERS);
          ZORVY_ASSERT (context_p->stack_top_uint8 == LEXER_LEFT_PAREN && *grouping_level_p > 0);
          // The opening parenthesis was counted as a grouping but turned out to start the
          // parameter list, whose closing one the function has consumed. Without undoing both
          // marker and count, the expression would wait for another closing parenthesis.
          parser_stack_pop_uint8 (context_p);
          (*grouping_level_p)--;
          return;
        }
      }

      if (literal_type == LEXER_IDENT_LITERAL || literal_type == LEXER_STRING_LITERAL)
      {
        lexer_construct_literal_object (context_p, &context_p->token.lit_location, literal_type);
        parser_emit_push_literal_from_token (context_p);
      }
      else
      {
        ZORVY_ASSERT (literal_type == LEXER_NUMBER_LITERAL);
        parser_parse_number_operand (context_p);
      }
      break;
    }
    case LEXER_TEMPLATE_LITERAL:
    {
      parser_parse_template_literal (context_p);
      break;
    }
    case LEXER_KEYW_THIS:
    {
      parser_emit_cbc (context_p, CBC_PUSH_THIS);
      break;
    }
    case LEXER_LIT_TRUE:
    {
      parser_emit_cbc (context_p, CBC_PUSH_TRUE);
      break;
    }
    case LEXER_LIT_FALSE:
    {
      parser_emit_cbc (context_p, CBC_PUSH_FALSE);
      break;
    }
    case LEXER_LIT_NULL:
    {
      parser_emit_cbc (context_p, CBC_PUSH_NULL);
      break;
    }
    case LEXER_KEYW_FUNCTION:
    {
      parser_parse_function_expression (context_p,
                                        PARSER_IS_FUNCTION | PARSER_BODY_IN_BRACES | PARSER_FUNCTION_NAME_ALLOWED);
      break; /* the current token is the body's "}" */
    }
    case LEXER_LEFT_BRACE:
    {
      parser_parse_object_literal (context_p);
      break;
    }
    case LEXER_LEFT_SQUARE:
    {
      parser_parse_array_literal (context_p);
      break;
    }
    // Where an operand is expected, a slash starts a regular expression. The /= token belongs here
    // too, because a pattern may begin with an equals sign, as in /=a/.
    case LEXER_DIVIDE:
    case LEXER_ASSIGN_DIVIDE:
    {
      lexer_construct_regexp_object (context_p, false);
      parser_emit_push_literal_from_token (context_p);
      break;
    }
    // An empty pair of parentheses is valid just as the parameter list of an arrow function, and
    // its marker and count are then removed as for a named list.
    case LEXER_RIGHT_PAREN:
    {
      if (context_p->stack_top_uint8 == LEXER_LEFT_PAREN && lexer_check_arrow (context_p) == LEXER_ARROW)
      {
        parser_parse_function_expression (context_p,
                                          PARSER_IS_FUNCTION | PARSER_IS_ARROW_FUNCTION
                                            | PARSER_ARROW_PAREN_PARAMETERS);
        ZORVY_ASSERT (*grouping_level_p > 0);
        parser_stack_pop_uint8 (context_p);
        (*grouping_level_p)--;
        return;
      }
      parser_raise_error (context_p, PARSER_FAIL_PRIMARY_EXPECTED);
    }
    default:
    {
      parser_raise_error (context_p, PARSER_FAIL_PRIMARY_EXPECTED);
    }
  }

  lexer_next_token (context_p);
}

/* Prefix operators, groupings and new keywords, then the operand. */
static void
parser_parse_unary_expression (parser_context_t *context_p, uint32_t *grouping_level_p)
{
  bool new_was_seen = false;

  while (true)
  {
    // The lexer delivers the binary tokens for both signs. They are renumbered so that they fall
    // in the prefix range tested below and fit the 2 * token + 60 opcode formula.
    if (context_p->token.type == LEXER_ADD)
    {
      context_p->token.type = LEXER_PLUS;
    }
    else if (context_p->token.type == LEXER_SUBTRACT)
    {
      context_p->token.type = LEXER_NEGATE;
    }

    const uint8_t type = context_p->token.type;

    if (type == LEXER_LEFT_PAREN)
    {
      (*grouping_level_p)++;
      // Inside the parentheses a full expression is allowed again, so the restriction set by new
      // ends here.
      new_was_seen = false;
    }
    else if (type == LEXER_KEYW_NEW)
    {
      new_was_seen = true; /* only "(" or another new until the operand */
    }
    else if (new_was_seen || type < LEXER_PLUS || type > LEXER_DECREASE)
    {
      // Operators after new are left to parser_parse_operand, which rejects them: new -x raises
      // the primary-expected error.
      break;
    }

    // Prefixes are stacked in source order, so the innermost one is on top and is applied first:
    // in -!x the negation of the truth value comes before the minus.
    parser_stack_push_uint8 (context_p, type);
    lexer_next_token (context_p);
  }

  parser_parse_operand (context_p, grouping_level_p);
}

/* ------------------------------------------------------------ postfix part */

static void
parser_parse_call (parser_context_t *context_p)
{
  uint16_t opcode = CBC_CALL;
  bool is_eval = false;

  ZORVY_ASSERT (context_p->token.type == LEXER_LEFT_PAREN);

  parser_push_result (context_p);

  // A new directly on top of the stack claims these arguments. In new new F (1) (2) the inner new
  // takes 1 and the outer one takes 2, since each call here pops one marker.
  if (context_p->stack_top_uint8 == LEXER_KEYW_NEW)
  {
    parser_stack_pop_uint8 (context_p);
    opcode = CBC_NEW;
  }
  else
  {
    const uint16_t last_opcode = context_p->last_cbc_opcode;
    const bool inside_with = (context_p->status_flags & (PARSER_INSIDE_WITH | PARSER_OUTER_WITH)) != 0;

    // A direct eval is recognised by its name still being the pending push. (eval) (s) keeps it
    // pending, but (0, eval) (s) has flushed it and becomes an ordinary call.
    if (last_opcode == CBC_PUSH_LITERAL)
    {
      if (context_p->last_cbc.literal_type == LEXER_IDENT_LITERAL)
      {
        if (context_p->last_cbc.literal_object_type == LEXER_LITERAL_OBJECT_EVAL)
        {
          // Code run by a direct eval can reach variables and arguments by name, so they must
          // exist in an environment and cannot live in registers.
          context_p->status_flags |= PARSER_NEEDS_ARGUMENTS_OBJECT | PARSER_NEEDS_LEXICAL_ENV | PARSER_NO_REGISTER_VARS;
          is_eval = true;
        }

        /* The with object may supply this. */
        if (inside_with)
        {
          ZORVY_ASSERT (CBC_SAME_ARGS (CBC_PUSH_LITERAL, CBC_PUSH_IDENT_REFERENCE));
          context_p->last_cbc_opcode = CBC_PUSH_IDENT_REFERENCE;
          opcode = CBC_CALL_PROP;
        }
      }
    }
    else if (last_opcode >= CBC_PUSH_PROP && last_opcode <= CBC_PUSH_PROP_THIS_LITERAL)
    {
      // o.f () must keep o as the this value. The reference form of the property push leaves what
      // CBC_CALL_PROP needs, and the shared distance lets one addition serve the four push
      // opcodes.
      const uint16_t reference_opcode = (uint16_t) (last_opcode + CBC_PUSH_PROP_REFERENCE - CBC_PUSH_PROP);

      ZORVY_ASSERT (CBC_SAME_ARGS (last_opcode, reference_opcode));
      context_p->last_cbc_opcode = reference_opcode;
      opcode = CBC_CALL_PROP;
    }
    else if ((last_opcode == CBC_PUSH_TWO_LITERALS || last_opcode == CBC_PUSH_THREE_LITERALS) && inside_with
             && context_p->last_cbc.literal_type == LEXER_IDENT_LITERAL)
    {
      // Here the callee was merged behind earlier literals, as f is in g (a, f ()). Inside a with
      // block it is taken out and pushed as a reference. Outside one it can stay merged, and eval
      // is not merged by the token push.
      const uint16_t literal_index = parser_take_last_literal (context_p);

      parser_emit_cbc_literal (context_p, CBC_PUSH_IDENT_REFERENCE, literal_index);
      opcode = CBC_CALL_PROP;
    }
  }

  lexer_next_token (context_p);

  size_t call_arguments = 0;

  if (context_p->token.type != LEXER_RIGHT_PAREN)
  {
    while (true)
    {
      // The count is checked before the argument is parsed, so code beyond
      // PARSER_MAXIMUM_CALL_ARGUMENTS is refused without emitting another argument.
      if (++call_arguments > PARSER_MAXIMUM_CALL_ARGUMENTS)
      {
        parser_raise_error (context_p, PARSER_FAIL_TOO_MANY_CALL_ARGUMENTS);
      }

      parser_parse_expression (context_p, PARSER_EXPR_STOP_AT_COMMA);

      if (context_p->token.type != LEXER_COMMA)
      {
        break;
      }

      lexer_next_token (context_p);
    }

    if (context_p->token.type != LEXER_RIGHT_PAREN)
    {
      parser_raise_error (context_p, PARSER_FAIL_RIGHT_PAREN_EXPECTED);
    }
  }

  lexer_next_token (context_p);

  // The eval marker is emitted after the arguments, directly before the call instruction it
  // belongs to.
  if (is_eval)
  {
    parser_emit_cbc (context_p, CBC_EVAL);
  }

  if (call_arguments == 0)
  {
    // Adding 6 turns CBC_CALL or CBC_CALL_PROP into its form without arguments. CBC_NEW lies
    // outside that spacing and needs its own opcode.
    parser_emit_cbc (context_p, (opcode == CBC_NEW) ? (uint16_t) CBC_NEW0 : (uint16_t) (opcode + CBC_CALL0 - CBC_CALL));
    return;
  }

  if (call_arguments == 1)
  {
    parser_emit_cbc (context_p, (opcode == CBC_NEW) ? (uint16_t) CBC_NEW1 : (uint16_t) (opcode + CBC_CALL1 - CBC_CALL));
    return;
  }

  if (call_arguments == 2 && opcode != CBC_NEW)
  {
    if (opcode == CBC_CALL_PROP)
    {
      /* Five values go, one more than a flag byte can express. */
      parser_flush_cbc (context_p);
      ZORVY_ASSERT (context_p->stack_depth > 0);
      // The pending push must be flushed first so that stack_depth already counts the arguments.
      // One value is then taken off by hand, and the opcode accounts for the rest.
      context_p->stack_depth--;
    }

    parser_emit_cbc (context_p, (uint16_t) (opcode + CBC_CALL2 - CBC_CALL));
    return;
  }

  parser_emit_cbc_call (context_p, opcode, call_arguments);
}

/* Member accesses, calls, construction and postfix updates, then the waiting prefix operators. */
static void
parser_process_unary_expression (parser_context_t *context_p)
{
  while (true)
  {
    if (context_p->token.type == LEXER_DOT)
    {
      parser_push_result (context_p);
      // A name after a dot is read as a string literal, so that o.x is not mistaken for a use of a
      // variable x.
      lexer_expect_identifier (context_p, LEXER_STRING_LITERAL);

      if (context_p->last_cbc_opcode == CBC_PUSH_LITERAL)
      {
        // For a.b the pending push of a already holds its index in literal_index, so the name goes
        // into value and one instruction replaces the push and the property read.
        context_p->last_cbc_opcode = CBC_PUSH_PROP_LITERAL_LITERAL;
        context_p->last_cbc.value = context_p->lit_object.index;
        context_p->last_cbc.literal_type = LEXER_STRING_LITERAL;
        context_p->last_cbc.literal_object_type = LEXER_LITERAL_OBJECT_ANY;
      }
      else if (context_p->last_cbc_opcode == CBC_PUSH_THIS)
      {
        context_p->last_cbc_opcode = CBC_PUSH_PROP_THIS_LITERAL;
        context_p->last_cbc.literal_index = context_p->lit_object.index;
        context_p->last_cbc.literal_type = LEXER_STRING_LITERAL;
        context_p->last_cbc.literal_object_type = LEXER_LITERAL_OBJECT_ANY;
      }
      else
      {
        parser_emit_cbc_literal_from_token (context_p, CBC_PUSH_PROP_LITERAL);
      }

      lexer_next_token (context_p);
      continue;
    }

    if (context_p->token.type == LEXER_LEFT_SQUARE)
    {
      parser_push_result (context_p);
      lexer_next_token (context_p);
      parser_parse_expression (context_p, PARSER_EXPR_NO_OPTS);

      if (context_p->token.type != LEXER_RIGHT_SQUARE)
      {
        parser_raise_error (context_p, PARSER_FAIL_RIGHT_SQUARE_EXPECTED);
      }

      lexer_next_token (context_p);

      // The key may have merged with the object's push, so the pending opcode shows what both
      // operands are: a[b] leaves two literals, this[b] leaves this with a literal, and f ()[b]
      // leaves the key alone. literal_type still tells a string key from a variable, which plain
      // assignment relies on.
      switch (context_p->last_cbc_opcode)
      {
        case CBC_PUSH_LITERAL:
        {
          context_p->last_cbc_opcode = CBC_PUSH_PROP_LITERAL;
          break;
        }
        case CBC_PUSH_TWO_LITERALS:
        {
          context_p->last_cbc_opcode = CBC_PUSH_PROP_LITERAL_LITERAL;
          break;
        }
        case CBC_PUSH_THIS_LITERAL:
        {
          context_p->last_cbc_opcode = CBC_PUSH_PROP_THIS_LITERAL;
          break;
        }
        default:
        {
          parser_emit_cbc (context_p, CBC_PUSH_PROP);
          break;
        }
      }
      continue;
    }

    if (context_p->token.type == LEXER_LEFT_PAREN)
    {
      parser_parse_call (context_p);
      continue;
    }

    // No argument list followed, so this is new without arguments. It is checked after member
    // accesses, so that new a.b constructs a.b and not a.
    if (context_p->stack_top_uint8 == LEXER_KEYW_NEW)
    {
      parser_push_result (context_p);
      parser_emit_cbc (context_p, CBC_NEW0);
      parser_stack_pop_uint8 (context_p);
      continue;
    }

    break;
  }

  // A line break before ++ or -- ends the operand: a, newline, ++b is an update of b and not of a.
  if (!(context_p->token.flags & LEXER_WAS_NEWLINE)
      && (context_p->token.type == LEXER_INCREASE || context_p->token.type == LEXER_DECREASE))
  {
    const uint16_t opcode = (context_p->token.type == LEXER_INCREASE) ? CBC_POST_INCR : CBC_POST_DECR;

    parser_push_result (context_p);
    parser_emit_unary_lvalue_opcode (context_p, opcode);
    lexer_next_token (context_p);
  }

  while (true)
  {
    // Prefix operators are taken off until another marker appears, such as a parenthesis, a binary
    // operator or the start of the expression. The postfix update has been emitted by now, so -a++
    // negates the old value.
    const uint8_t token = context_p->stack_top_uint8;

    if (token < LEXER_PLUS || token > LEXER_DECREASE)
    {
      return;
    }

    // The operand may be a store or an update without a value, as in !(a = b), so its value is
    // requested before the operator uses it.
    parser_push_result (context_p);
    parser_stack_pop_uint8 (context_p);

    switch (token)
    {
      case LEXER_KEYW_DELETE:
      {
        parser_emit_unary_lvalue_opcode (context_p, CBC_DELETE_PUSH_RESULT);
        break;
      }
      case LEXER_INCREASE:
      {
        parser_emit_unary_lvalue_opcode (context_p, CBC_PRE_INCR);
        break;
      }
      case LEXER_DECREASE:
      {
        parser_emit_unary_lvalue_opcode (context_p, CBC_PRE_DECR);
        break;
      }
      case LEXER_KEYW_TYPEOF:
      {
        /* typeof of an undeclared name is "undefined", not a ReferenceError. */
        if (parser_last_literal_is_identifier (context_p))
        {
          const uint16_t literal_index = parser_take_last_literal (context_p);

          parser_emit_cbc_literal (context_p, CBC_TYPEOF_IDENT, literal_index);
        }
        else
        {
          parser_emit_cbc (context_p, CBC_TYPEOF);
        }
        break;
      }
      default:
      {
        // LEXER_LOGICAL_NOT is 9, which gives opcode 78. When a single literal is pending, that
        // push is replaced by the literal form, 79.
        const uint16_t opcode = (uint16_t) (2 * token + 60);

        if (context_p->last_cbc_opcode == CBC_PUSH_LITERAL)
        {
          ZORVY_ASSERT (CBC_SAME_ARGS (CBC_PUSH_LITERAL, opcode + 1));
          context_p->last_cbc_opcode = (uint16_t) (opcode + 1);
        }
        else
        {
          parser_emit_cbc (context_p, opcode);
        }
        break;
      }
    }
  }
}

/* ------------------------------------------------------------- binary part */

/* Pushes a binary operator; an assignment first turns the pending target into its store. */
static void
parser_append_binary_token (parser_context_t *context_p)
{
  const uint8_t token = context_p->token.type;

  ZORVY_ASSERT (parser_is_binary_token (token) && token != LEXER_QUESTION_MARK);

  parser_push_result (context_p);

  // The target is taken apart before the right side is parsed, and the store is emitted after it.
  // What the store needs waits on the parser stack: the name index if there is one, then the
  // opcode, then the token on top.
  if (token == LEXER_ASSIGN)
  {
    uint8_t assign_opcode = CBC_ASSIGN;

    if (parser_last_literal_is_identifier (context_p))
    {
      parser_check_assignment_target_name (context_p);
      parser_stack_push_uint16 (context_p, parser_take_last_literal (context_p));
      assign_opcode = CBC_ASSIGN_SET_IDENT;
    }
    else
    {
      const uint16_t last_opcode = context_p->last_cbc_opcode;

      /* A name string is stored directly; any other key value is pushed. */
      if ((last_opcode == CBC_PUSH_PROP_LITERAL || last_opcode == CBC_PUSH_PROP_THIS_LITERAL)
          && context_p->last_cbc.literal_type == LEXER_STRING_LITERAL)
      {
        parser_stack_push_uint16 (context_p, context_p->last_cbc.literal_index);
        assign_opcode = (last_opcode == CBC_PUSH_PROP_LITERAL) ? CBC_ASSIGN_PROP_LITERAL : CBC_ASSIGN_PROP_THIS_LITERAL;
        // Dropping the pending instruction prevents the property from being read. For o ().x = v
        // the object is already on the stack and the name index waits on the parser stack.
        context_p->last_cbc_opcode = PARSER_CBC_UNAVAILABLE;
      }
      else if (!parser_unfold_prop_push (context_p))
      {
        /* Not a reference: the store throws when it runs. */
        parser_emit_cbc (context_p, PARSER_TO_EXT_OPCODE (CBC_EXT_THROW_REFERENCE_ERROR));
      }
    }

    parser_stack_push_uint8 (context_p, assign_opcode);
  }
  else if (parser_is_assignment_token (token))
  {
    const uint16_t last_opcode = context_p->last_cbc_opcode;

    if (last_opcode >= CBC_PUSH_PROP && last_opcode <= CBC_PUSH_PROP_THIS_LITERAL)
    {
      // A compound assignment needs the old value as well as the place to store to, so the
      // property push is changed to its reference form.
      context_p->last_cbc_opcode = (uint16_t) (last_opcode + CBC_PUSH_PROP_REFERENCE - CBC_PUSH_PROP);
    }
    else if (parser_last_literal_is_identifier (context_p))
    {
      parser_check_assignment_target_name (context_p);

      const uint16_t literal_index = parser_take_last_literal (context_p);

      parser_emit_cbc_literal (context_p, CBC_PUSH_IDENT_REFERENCE, literal_index);
    }
    else
    {
      parser_emit_cbc (context_p, PARSER_TO_EXT_OPCODE (CBC_EXT_THROW_REFERENCE_ERROR));
      parser_emit_cbc (context_p, CBC_PUSH_PROP_REFERENCE);
    }
  }
  else if (token == LEXER_LOGICAL_OR || token == LEXER_LOGICAL_AND)
  {
    parser_branch_t branch;

    // The branch lies between the two operands so that the right one can be skipped. Its target is
    // unknown until the right operand is complete, so the record waits on the stack under the
    // operator token.
    parser_emit_cbc_forward_branch (context_p,
                                    (token == LEXER_LOGICAL_OR) ? CBC_BRANCH_IF_LOGICAL_TRUE
                                                                : CBC_BRANCH_IF_LOGICAL_FALSE,
                                    &branch);
    parser_stack_push (context_p, &branch, sizeof (parser_branch_t));
  }

  parser_stack_push_uint8 (context_p, token);
}

/* Emits the waiting binary operators of at least the given precedence. */
static void
parser_process_binary_opcodes (parser_context_t *context_p, uint8_t min_prec_treshold)
{
  while (true)
  {
    // Operators are taken from the top while they bind at least as tightly as the limit. In a - b
    // - c the second minus has limit 13 and emits the first; in a + b * c the limit 14 leaves the
    // plus waiting. Any other marker ends the loop, so operators outside it are untouched.
    const uint8_t token = context_p->stack_top_uint8;

    if (!parser_is_binary_token (token)
        || parser_binary_precedence_table[token - LEXER_FIRST_BINARY_OP] < min_prec_treshold)
    {
      return;
    }

    // The right operand is completed before the operator. This also matters for || and &&, whose
    // branch target must lie after the instruction that yields the value.
    parser_push_result (context_p);
    parser_stack_pop_uint8 (context_p);

    if (token == LEXER_ASSIGN)
    {
      // The pops mirror the pushes of parser_append_binary_token: token, opcode, then the name
      // index, which CBC_ASSIGN does not have.
      const uint16_t opcode = context_p->stack_top_uint8;

      parser_stack_pop_uint8 (context_p);

      if (opcode == CBC_ASSIGN)
      {
        parser_emit_cbc (context_p, CBC_ASSIGN);
        continue;
      }

      const uint16_t literal_index = parser_stack_pop_uint16 (context_p);

      if (opcode == CBC_ASSIGN_SET_IDENT && context_p->last_cbc_opcode == CBC_PUSH_LITERAL)
      {
        /* The value literal stays first, the target comes second. */
        context_p->last_cbc_opcode = CBC_ASSIGN_LITERAL_SET_IDENT;
        context_p->last_cbc.value = literal_index;
        continue;
      }

      parser_emit_cbc_literal (context_p, opcode, literal_index);

      /* The store of this keeps one more value while it runs. */
      if (opcode == CBC_ASSIGN_PROP_THIS_LITERAL && context_p->stack_depth >= context_p->stack_limit)
      {
        context_p->stack_limit = (uint16_t) (context_p->stack_depth + 1);

        if (context_p->stack_limit > PARSER_MAXIMUM_STACK_DEPTH)
        {
          parser_raise_error (context_p, PARSER_FAIL_STACK_TOO_DEEP);
        }
      }
      continue;
    }

    if (parser_is_assignment_token (token))
    {
      // LEXER_ASSIGN_ADD is 17, which gives 214. If the right side is a pending literal, that push
      // is replaced by the form with the literal built in.
      const uint16_t opcode = (uint16_t) (2 * token + 180);

      if (context_p->last_cbc_opcode == CBC_PUSH_LITERAL)
      {
        context_p->last_cbc_opcode = (uint16_t) (opcode + CBC_BINARY_LVALUE_WITH_LITERAL);
      }
      else
      {
        parser_emit_cbc (context_p, opcode);
      }
      continue;
    }

    if (token == LEXER_LOGICAL_OR || token == LEXER_LOGICAL_AND)
    {
      parser_branch_t branch;

      parser_stack_pop (context_p, &branch, sizeof (parser_branch_t));
      // The logical operators emit no instruction of their own here: the branch did the work, and
      // a skipped right operand continues at this point.
      parser_set_branch_to_current_position (context_p, &branch);
      continue;
    }

    // LEXER_MULTIPLY is 49, which gives 140. One pending literal is the right operand; two are
    // both operands. A push of three literals is left as it is and the plain opcode follows it.
    const uint16_t opcode = (uint16_t) (3 * token - 7);

    if (context_p->last_cbc_opcode == CBC_PUSH_LITERAL)
    {
      context_p->last_cbc_opcode = (uint16_t) (opcode + CBC_BINARY_WITH_LITERAL);
    }
    else if (context_p->last_cbc_opcode == CBC_PUSH_TWO_LITERALS)
    {
      context_p->last_cbc_opcode = (uint16_t) (opcode + CBC_BINARY_WITH_TWO_LITERALS);
    }
    else
    {
      parser_emit_cbc (context_p, opcode);
    }
  }
}

static void
parser_process_ternary_expression (parser_context_t *context_p)
{
  parser_branch_t condition_branch;
  parser_branch_t jump_branch;
  uint16_t opcode = CBC_BRANCH_IF_FALSE_FORWARD;

  ZORVY_ASSERT (context_p->token.type == LEXER_QUESTION_MARK);

  parser_push_result (context_p);

  /* A negated condition swaps the branch instead. */
  if (context_p->last_cbc_opcode == CBC_LOGICAL_NOT)
  {
    // The operand of the negation is already on the stack, so dropping the instruction leaves the
    // value for the opposite branch to test.
    context_p->last_cbc_opcode = PARSER_CBC_UNAVAILABLE;
    opcode = CBC_BRANCH_IF_TRUE_FORWARD;
  }
  else if (context_p->last_cbc_opcode == CBC_LOGICAL_NOT_LITERAL)
  {
    // The literal form goes back to a plain push of the same literal, because the literal index is
    // unchanged: !a ? b : c pushes a and branches if it is true.
    context_p->last_cbc_opcode = CBC_PUSH_LITERAL;
    opcode = CBC_BRANCH_IF_TRUE_FORWARD;
  }

  parser_emit_cbc_forward_branch (context_p, opcode, &condition_branch);

  lexer_next_token (context_p);
  parser_parse_expression (context_p, PARSER_EXPR_STOP_AT_COMMA);
  parser_emit_cbc_forward_branch (context_p, CBC_JUMP_FORWARD, &jump_branch);
  // The jump over the second value must be emitted before this target is set, so that a false
  // condition lands behind the jump.
  parser_set_branch_to_current_position (context_p, &condition_branch);

  /* Only one of the two values is ever pushed. */
  ZORVY_ASSERT (context_p->stack_depth > 0);
  // The depth now includes the first value, but the second path starts without it. Leaving it
  // counted would make the depth one too high for the rest of the function.
  context_p->stack_depth--;

  if (context_p->token.type != LEXER_COLON)
  {
    parser_raise_error (context_p, PARSER_FAIL_CONDITIONAL_COLON_EXPECTED);
  }

  lexer_next_token (context_p);
  // The second value is parsed by its own call, so a ? b : c ? d : e groups to the right.
  parser_parse_expression (context_p, PARSER_EXPR_STOP_AT_COMMA);
  parser_set_branch_to_current_position (context_p, &jump_branch);
}

/* ------------------------------------------------------------------ entry */

extern "C" void
parser_parse_expression (parser_context_t *context_p, int options)
{
  uint32_t grouping_level = 0;
  bool parse_operand = true;

  // Nested arguments, brackets and conditionals call this function again, so the native stack is
  // checked at each entry, before anything is pushed.
  parser_check_native_stack (context_p);
  // The marker separates this expression from the operators of the one around it. The loops over
  // prefix and binary operators stop at it.
  parser_stack_push_uint8 (context_p, LEXER_EXPRESSION_START);

  // The caller has already read and pushed the first operand, so the first round starts with what
  // follows it. The flag below is set back for later rounds.
  if (options & PARSER_EXPR_LITERAL_PUSHED)
  {
    ZORVY_ASSERT (context_p->last_cbc_opcode == CBC_PUSH_LITERAL);
    options &= ~PARSER_EXPR_LITERAL_PUSHED;
    parse_operand = false;
  }

  while (true)
  {
    if (parse_operand)
    {
      parser_parse_unary_expression (context_p, &grouping_level);
    }

    parse_operand = true;

    while (true)
    {
      parser_process_unary_expression (context_p);

      const uint8_t type = context_p->token.type;
      // A limit of 0 is kept for tokens that are no binary operator, so a closing parenthesis, a
      // comma or the end of the expression emits all the operators waiting above the nearest
      // marker.
      uint8_t min_prec_treshold = 0;

      if (parser_is_binary_token (type))
      {
        min_prec_treshold = parser_binary_precedence_table[type - LEXER_FIRST_BINARY_OP];

        /* Right to left grouping. */
        if (parser_is_assignment_token (type) || type == LEXER_LOGICAL_OR || type == LEXER_LOGICAL_AND)
        {
          // Raising the limit by one leaves an equal operator waiting. In a = b = c the limit is 4
          // and the first assignment, at 3, stays until the second is done.
          min_prec_treshold++;
        }
      }

      parser_process_binary_opcodes (context_p, min_prec_treshold);

      if (type == LEXER_RIGHT_PAREN && grouping_level > 0)
      {
        const uint8_t top = context_p->stack_top_uint8;

        if (top != LEXER_LEFT_PAREN && top != LEXER_COMMA_SEP_LIST)
        {
          parser_raise_error (context_p, PARSER_FAIL_RIGHT_PAREN_EXPECTED);
        }

        if (top == LEXER_COMMA_SEP_LIST)
        {
          /* The group yields a plain value. */
          parser_push_result (context_p);
          // Flushing hides the origin of the value: (0, o.f) () is called without o as this,
          // whereas (o.f) () still finds the property push pending.
          parser_flush_cbc (context_p);
        }

        parser_stack_pop_uint8 (context_p);
        grouping_level--;
        lexer_next_token (context_p);
        // The closed group is an operand like any other, so member accesses, calls and the
        // prefixes before the parenthesis are handled in the next round.
        continue;
      }

      if (type == LEXER_QUESTION_MARK)
      {
        // By now operators that bind tighter have been emitted, so the whole of a || b is the
        // condition in a || b ? c : d. An assignment such as x = a ? b : c is still waiting and is
        // emitted in the next round.
        parser_process_ternary_expression (context_p);
        continue;
      }
      break;
    }

    const uint8_t type = context_p->token.type;

    if (type == LEXER_COMMA)
    {
      if ((options & PARSER_EXPR_STOP_AT_COMMA) && grouping_level == 0)
      {
        break;
      }

      // The left side of a comma is evaluated for its effects. A store without a value leaves
      // nothing behind, while any other value is popped.
      if (!parser_is_no_result_opcode (context_p->last_cbc_opcode))
      {
        parser_emit_cbc (context_p, CBC_POP);
      }

      if (context_p->stack_top_uint8 == LEXER_LEFT_PAREN)
      {
        // The new marker records that a comma was seen, so closing the group yields a plain value
        // and its later names are not scanned as arrow parameters.
        parser_stack_change_last_uint8 (context_p, LEXER_COMMA_SEP_LIST);
      }

      lexer_next_token (context_p);
      continue;
    }

    if (parser_is_binary_token (type))
    {
      parser_append_binary_token (context_p);
      lexer_next_token (context_p);
      continue;
    }
    break;
  }

  if (grouping_level != 0)
  {
    parser_raise_error (context_p, PARSER_FAIL_RIGHT_PAREN_EXPECTED);
  }

  ZORVY_ASSERT (context_p->stack_top_uint8 == LEXER_EXPRESSION_START);
  parser_stack_pop_uint8 (context_p);

  // The ending decides what becomes of the value. Discarding it leaves a pending store in its
  // no-result form, so a = b; needs no pop.
  if (options & PARSER_EXPR_DISCARD)
  {
    if (!parser_is_no_result_opcode (context_p->last_cbc_opcode))
    {
      parser_emit_cbc (context_p, CBC_POP);
    }
  }
  else if (options & PARSER_EXPR_TO_BLOCK)
  {
    const uint16_t opcode = context_p->last_cbc_opcode;

    if (parser_is_compound_assignment_opcode (opcode))
    {
      // A compound assignment changes to its extended block form by its offset in the group, just
      // as parser_push_result does for the form that pushes.
      context_p->last_cbc_opcode = PARSER_TO_EXT_OPCODE (opcode - CBC_ASSIGN_ADD + CBC_EXT_ASSIGN_ADD_BLOCK);
    }
    else if (parser_is_no_result_opcode (opcode))
    {
      ZORVY_ASSERT (CBC_SAME_ARGS (opcode, opcode + 2));
      // The no-result, push-result and block forms of an opcode have consecutive numbers, so the
      // block form is two above the first.
      context_p->last_cbc_opcode = (uint16_t) (opcode + 2);
    }
    else
    {
      parser_emit_cbc (context_p, CBC_POP_BLOCK);
    }
  }
  else
  {
    // Without either option the caller can rely on the expression leaving its value.
    parser_push_result (context_p);
  }
}
