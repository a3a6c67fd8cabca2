/* Statement parser: statement lists in one pass, open statements as records on the parser stack. */
#include <string.h>

#include "js-parser-expr.h"
#include "js-parser-internal.h"

/* Record types; a record is its fields followed by its type byte, so the type is on top. */
typedef enum
{
  // These values index parser_statement_lengths, and the size check on that table expects
  // PARSER_STATEMENT_TRY to stay last. START is the bottom record of each statement list, so a
  // walk down the records stops there at the latest.
  PARSER_STATEMENT_START = 0,
  PARSER_STATEMENT_BLOCK = 1,
  PARSER_STATEMENT_LABEL = 2,
  PARSER_STATEMENT_IF = 3,
  PARSER_STATEMENT_ELSE = 4,
  PARSER_STATEMENT_SWITCH = 5,
  // A switch record gets this type once its dispatch is compiled and no default clause was found.
  // Layout and length equal those of PARSER_STATEMENT_SWITCH, so rewriting the type byte is
  // enough, and the end of the switch learns from it that default_branch is still unresolved.
  PARSER_STATEMENT_SWITCH_NO_DEFAULT = 6,
  PARSER_STATEMENT_DO_WHILE = 7,
  PARSER_STATEMENT_WHILE = 8,
  PARSER_STATEMENT_FOR = 9,
  PARSER_STATEMENT_FOR_IN = 10,
  PARSER_STATEMENT_WITH = 11,
  PARSER_STATEMENT_TRY = 12,
} parser_statement_type_t;

/* Pending break and continue jumps of a switch or loop; continues carry PARSER_BRANCH_CONTINUE_MARK. */
typedef struct
{
  // This struct lies directly below the type byte in the four loops and in switch. A jump can
  // therefore be added, or the list freed, without knowing which of these types the record has.
  parser_branch_node_t *branch_list_p;
} parser_loop_statement_t;

// Lies below the statement it names: "a: b: while (x)" leaves, from bottom to top, LABEL a, LABEL
// b, WHILE. Breaks that name the label are collected here and not in the loop record, because the
// labelled statement may be any statement, such as a block.
typedef struct
{
  lexer_lit_location_t label_ident;
  parser_branch_node_t *break_list_p;
} parser_label_statement_t;

/* If: the jump over the then-part; else: the jump over the else-part. */
typedef struct
{
  // IF and ELSE share this struct, which lets an if record become an else record in place.
  parser_branch_t branch;
} parser_if_else_statement_t;

/* Below the loop record of a switch. */
typedef struct
{
  // Jumps to the default body, or behind the switch when there is none. It stays zeroed until the
  // whole dispatch has been compiled.
  parser_branch_t default_branch;
  parser_branch_node_t *branch_list_p; /* case dispatch branches, in source order */
} parser_switch_statement_t;

// The body comes first in the bytecode, so no forward branch is needed; the offset is where the
// body starts and where the condition branches back to.
typedef struct
{
  uint32_t start_offset;
} parser_do_while_statement_t;

// In the source the condition precedes the body, in the bytecode it follows it. Its source range
// is kept here and compiled once the body is done. start_offset is the first byte of the body.
typedef struct
{
  parser_branch_t branch; /* to the condition behind the body */
  lexer_range_t condition_location;
  uint32_t start_offset;
} parser_while_statement_t;

// The bytecode order is initialiser, jump to the condition, body, update, condition, backward
// branch to the body. Both the condition and the update are therefore kept as source ranges until
// the body ends.
typedef struct
{
  parser_branch_t branch; /* to the condition behind the body and the update */
  lexer_range_t condition_location;
  lexer_range_t expression_location;
  uint32_t start_offset;
} parser_for_statement_t;

// start_offset is where the next property name is fetched and stored, just before the body, so
// that each round begins with a new name.
typedef struct
{
  parser_branch_t branch; /* of the context creation, to the end */
  uint32_t start_offset;
} parser_for_in_statement_t;

typedef struct
{
  parser_branch_t branch;
} parser_with_statement_t;

// One try record passes through these states in order; catch or finally may be left out, but not
// both.
typedef enum
{
  PARSER_TRY_BLOCK = 0,
  PARSER_CATCH_BLOCK = 1,
  PARSER_FINALLY_BLOCK = 2,
} parser_try_block_type_t;

typedef struct
{
  // Replaced each time the next block starts, so it belongs to the block named by type.
  parser_branch_t branch; /* of the try, catch or finally context opcode */
  uint8_t type; /* parser_try_block_type_t */
} parser_try_statement_t;

/* Operand-stack slots held by the open contexts. */
#define PARSER_WITH_CONTEXT_STACK_ALLOCATION 2u
// Each count is added to context_stack_depth when the context opens and taken off both depth
// counters when it ends. It has to match what the create opcode adds to stack_depth, as the
// statement loop asserts that the two counters are equal between statements.
#define PARSER_TRY_CONTEXT_STACK_ALLOCATION 2u
#define PARSER_FOR_IN_CONTEXT_STACK_ALLOCATION 4u

/* Record lengths, type byte included. */
static constexpr uint8_t parser_statement_lengths[] = {
  1, /* PARSER_STATEMENT_START */
  1, /* PARSER_STATEMENT_BLOCK */
  (uint8_t) (sizeof (parser_label_statement_t) + 1),
  (uint8_t) (sizeof (parser_if_else_statement_t) + 1),
  (uint8_t) (sizeof (parser_if_else_statement_t) + 1),
  (uint8_t) (sizeof (parser_loop_statement_t) + sizeof (parser_switch_statement_t) + 1),
  (uint8_t) (sizeof (parser_loop_statement_t) + sizeof (parser_switch_statement_t) + 1),
  (uint8_t) (sizeof (parser_loop_statement_t) + sizeof (parser_do_while_statement_t) + 1),
  (uint8_t) (sizeof (parser_loop_statement_t) + sizeof (parser_while_statement_t) + 1),
  (uint8_t) (sizeof (parser_loop_statement_t) + sizeof (parser_for_statement_t) + 1),
  (uint8_t) (sizeof (parser_loop_statement_t) + sizeof (parser_for_in_statement_t) + 1),
  (uint8_t) (sizeof (parser_with_statement_t) + 1),
  (uint8_t) (sizeof (parser_try_statement_t) + 1),
};

// A new record type without an entry in the table fails to compile here.
static_assert (sizeof (parser_statement_lengths) == PARSER_STATEMENT_TRY + 1);

/* The record layouts are fixed per pointer width; every record is shorter than a stack page. */
static constexpr bool parser_is_64_bit = (sizeof (void *) == 8);

// The lengths include struct padding. With 8-byte pointers a while record is 8 bytes of jump list,
// 16 of branch, 24 of source range, 4 of offset, 4 of padding and 1 type byte, which makes 57.
static_assert (parser_statement_lengths[PARSER_STATEMENT_LABEL] == (parser_is_64_bit ? 25 : 17));
static_assert (parser_statement_lengths[PARSER_STATEMENT_IF] == (parser_is_64_bit ? 17 : 9));
static_assert (parser_statement_lengths[PARSER_STATEMENT_SWITCH] == (parser_is_64_bit ? 33 : 17));
static_assert (parser_statement_lengths[PARSER_STATEMENT_DO_WHILE] == (parser_is_64_bit ? 13 : 9));
static_assert (parser_statement_lengths[PARSER_STATEMENT_WHILE] == (parser_is_64_bit ? 57 : 33));
static_assert (parser_statement_lengths[PARSER_STATEMENT_FOR] == (parser_is_64_bit ? 81 : 49));
static_assert (parser_statement_lengths[PARSER_STATEMENT_FOR_IN] == (parser_is_64_bit ? 33 : 17));
static_assert (parser_statement_lengths[PARSER_STATEMENT_WITH] == (parser_is_64_bit ? 17 : 9));
static_assert (parser_statement_lengths[PARSER_STATEMENT_TRY] == (parser_is_64_bit ? 25 : 13));
// The for record is the longest one, so this check covers the others too.
static_assert (parser_statement_lengths[PARSER_STATEMENT_FOR] < PARSER_STACK_PAGE_SIZE);

/* Where the lexer stands, to come back after re-reading a skipped stretch. */
typedef struct
{
  // The end is saved along with the position because parser_set_lexer_range replaces both. The
  // token is saved too, so after the return it is current again without being read a second time.
  const lit_utf8_octet_t *source_p;
  const lit_utf8_octet_t *source_end_p;
  uint32_t line;
  uint32_t column;
  lexer_token_t token;
} parser_lexer_state_t;

// Pairs with parser_restore_lexer_state around a stretch that is compiled out of source order.
static void
parser_save_lexer_state (parser_context_t *context_p, parser_lexer_state_t *state_p)
{
  state_p->source_p = context_p->source_p;
  state_p->source_end_p = context_p->source_end_p;
  state_p->line = context_p->line;
  state_p->column = context_p->column;
  state_p->token = context_p->token;
}

static void
parser_restore_lexer_state (parser_context_t *context_p, const parser_lexer_state_t *state_p)
{
  context_p->source_p = state_p->source_p;
  context_p->source_end_p = state_p->source_end_p;
  context_p->line = state_p->line;
  context_p->column = state_p->column;
  context_p->token = state_p->token;
}

/* Points the lexer at a recorded stretch; its end reads as the end of the source. */
static void
parser_set_lexer_range (parser_context_t *context_p, const lexer_range_t *range_p)
{
  context_p->source_p = range_p->source_p;
  context_p->source_end_p = range_p->source_end_p;
  context_p->line = range_p->line;
  context_p->column = range_p->column;
  // Drops the flags of a token read elsewhere, such as LEXER_WAS_NEWLINE. The first token of the
  // stretch is not read here; callers do that with lexer_next_token.
  context_p->token.flags = 0;
}

/* Compiling a pre-scanned stretch: scans inside it read its text once more. */
static inline void
parser_enter_prescanned (parser_context_t *context_p)
{
  context_p->prescan_depth++;
}

static inline void
parser_leave_prescanned (parser_context_t *context_p)
{
  // Enter and leave calls have to pair up. It is a counter because stretches nest, for example a
  // while condition inside the body of a switch.
  ZORVY_ASSERT (context_p->prescan_depth > 0);
  context_p->prescan_depth--;
}

/* ------------------------------------------------------------------ records */

extern "C" void
parser_stack_change_last_uint8 (parser_context_t *context_p, uint8_t new_value)
{
  // The top byte exists twice, in the stack page and in stack_top_uint8. Both are changed, since
  // the statement code tests the cached copy while the record walks read the page.
  parser_mem_page_t *page_p = context_p->stack.first_p;

  ZORVY_ASSERT (page_p != NULL && context_p->stack_top_uint8 == page_p->bytes[context_p->stack.last_position - 1]);

  page_p->bytes[context_p->stack.last_position - 1] = new_value;
  context_p->stack_top_uint8 = new_value;
}

// Pushes the fields first and the type byte last, so the type can be read without knowing the
// length. The depth limit is tested before this call writes anything to the stack.
static void
parser_push_statement (parser_context_t *context_p, uint8_t type, const void *data_p, uint32_t length)
{
  // A switch is exempt because its own fields are already on the stack when the loop part is
  // pushed here, so length covers just a part of the record.
  ZORVY_ASSERT (parser_statement_lengths[type] == length + 1 || type == PARSER_STATEMENT_SWITCH);

  if (context_p->statement_depth >= PARSER_MAXIMUM_STATEMENT_DEPTH)
  {
    parser_raise_error (context_p, PARSER_FAIL_STACK_TOO_DEEP);
  }

  if (length > 0)
  {
    parser_stack_push (context_p, data_p, length);
  }

  parser_stack_push_uint8 (context_p, type);
  context_p->statement_depth++;
  // last_statement now stands on the new type byte. It is refreshed on push and pop alone, so it
  // still marks a complete record while loose data lie above it, such as switch fields whose type
  // byte is yet to come.
  parser_stack_iterator_init (context_p, &context_p->last_statement);
}

/* Removes the record on top; data_p (or NULL) receives its fields. */
static void
parser_pop_statement (parser_context_t *context_p, void *data_p, uint32_t length)
{
  // Must run before the type byte is popped, because afterwards the cached top byte belongs to
  // something else.
  ZORVY_ASSERT (parser_statement_lengths[context_p->stack_top_uint8] == length + 1);

  parser_stack_pop_uint8 (context_p);

  if (length > 0)
  {
    parser_stack_pop (context_p, data_p, length);
  }

  context_p->statement_depth--;
  // Points at whatever lies below the removed record, which is the enclosing statement unless a
  // START record was popped.
  parser_stack_iterator_init (context_p, &context_p->last_statement);
}

// Reading does not move the iterator. It still stands on the type byte afterwards, so callers skip
// 1 to reach the fields or the full record length to reach the next record.
static inline uint8_t
parser_stack_iterator_read_uint8 (parser_stack_iterator_t *iterator_p)
{
  uint8_t value;

  parser_stack_iterator_read (iterator_p, &value, 1);
  return value;
}

/* An iterator just below the type byte of the record on top. */
static inline parser_stack_iterator_t
parser_top_statement_fields (parser_context_t *context_p)
{
  parser_stack_iterator_t iterator;

  parser_stack_iterator_init (context_p, &iterator);
  parser_stack_iterator_skip (&iterator, 1);
  return iterator;
}

static inline bool
parser_is_loop_statement (uint8_t type)
{
  // A switch is left out on purpose: continue passes through it to the loop around it.
  return type == PARSER_STATEMENT_DO_WHILE || type == PARSER_STATEMENT_WHILE || type == PARSER_STATEMENT_FOR
         || type == PARSER_STATEMENT_FOR_IN;
}

/* Break targets: the four loops and switch. */
static inline bool
parser_is_breakable_statement (uint8_t type)
{
  return parser_is_loop_statement (type) || type == PARSER_STATEMENT_SWITCH
         || type == PARSER_STATEMENT_SWITCH_NO_DEFAULT;
}

/* Records that wait for a single statement and cannot be closed by "}". */
static inline bool
parser_is_single_statement (uint8_t type)
{
  return type == PARSER_STATEMENT_LABEL || type == PARSER_STATEMENT_IF || type == PARSER_STATEMENT_ELSE
         || parser_is_loop_statement (type) || type == PARSER_STATEMENT_WITH;
}

// The successor is fetched before the node is freed, as next_p lies in the freed memory. An empty
// list is fine.
static void
parser_free_branch_list (parser_branch_node_t *node_p)
{
  while (node_p != NULL)
  {
    parser_branch_node_t *next_p = node_p->next_p;

    parser_free (node_p, sizeof (parser_branch_node_t));
    node_p = next_p;
  }
}

// Walks from the record at the iterator down to START and frees the jump nodes that the records
// still own, without resolving them. It relies on each record being complete and on its list
// pointer being current, which is why the list heads are written back as soon as they change.
extern "C" void
parser_free_jumps (parser_stack_iterator_t iterator)
{
  while (true)
  {
    const uint8_t type = parser_stack_iterator_read_uint8 (&iterator);

    ZORVY_ASSERT (type <= PARSER_STATEMENT_TRY);

    if (type == PARSER_STATEMENT_START)
    {
      return;
    }

    // A copy goes into the fields, while the original stays on the type byte so that the whole
    // record can be skipped from there.
    parser_stack_iterator_t fields = iterator;

    parser_stack_iterator_skip (&fields, 1);

    if (type == PARSER_STATEMENT_LABEL)
    {
      parser_label_statement_t label_statement;

      parser_stack_iterator_read (&fields, &label_statement, sizeof (parser_label_statement_t));
      parser_free_branch_list (label_statement.break_list_p);
    }
    else if (parser_is_breakable_statement (type))
    {
      parser_loop_statement_t loop;

      parser_stack_iterator_read (&fields, &loop, sizeof (parser_loop_statement_t));
      parser_free_branch_list (loop.branch_list_p);

      if (type == PARSER_STATEMENT_SWITCH || type == PARSER_STATEMENT_SWITCH_NO_DEFAULT)
      {
        parser_switch_statement_t switch_statement;

        // A switch owns a second list, the case branches whose bodies have not been reached. It
        // lies below the loop part.
        parser_stack_iterator_skip (&fields, sizeof (parser_loop_statement_t));
        parser_stack_iterator_read (&fields, &switch_statement, sizeof (parser_switch_statement_t));
        parser_free_branch_list (switch_statement.branch_list_p);
      }
    }

    parser_stack_iterator_skip (&iterator, parser_statement_lengths[type]);
  }
}

/* ------------------------------------------------------------ simple parts */

/* "(" expression ")"; the current token is the keyword before it and becomes the token after ")". */
static void
parser_parse_enclosed_expr (parser_context_t *context_p)
{
  // The expression is left on the operand stack, or pending in last_cbc_opcode, where the caller
  // may still fold it into a branch.
  lexer_next_token (context_p);

  if (context_p->token.type != LEXER_LEFT_PAREN)
  {
    parser_raise_error (context_p, PARSER_FAIL_LEFT_PAREN_EXPECTED);
  }

  lexer_next_token (context_p);
  parser_parse_expression (context_p, PARSER_EXPR_NO_OPTS);

  if (context_p->token.type != LEXER_RIGHT_PAREN)
  {
    parser_raise_error (context_p, PARSER_FAIL_RIGHT_PAREN_EXPECTED);
  }

  lexer_next_token (context_p);
}

/* The backward branch of a loop condition; a pending negation or true folds into it. */
static uint16_t
parser_loop_condition_opcode (parser_context_t *context_p)
{
  // "while (!a)" needs no negation at run time: the pending NOT is dropped and the branch is taken
  // on false instead. This works only while the opcode is still pending, so nothing may be flushed
  // between the condition and this call.
  if (context_p->last_cbc_opcode == CBC_LOGICAL_NOT)
  {
    context_p->last_cbc_opcode = PARSER_CBC_UNAVAILABLE;
    return CBC_BRANCH_IF_FALSE_BACKWARD;
  }

  // Here the negation and the push of its literal are one opcode. It turns back into a plain push,
  // which is possible because both take the same arguments.
  if (context_p->last_cbc_opcode == CBC_LOGICAL_NOT_LITERAL)
  {
    ZORVY_ASSERT (CBC_SAME_ARGS (CBC_LOGICAL_NOT_LITERAL, CBC_PUSH_LITERAL));
    context_p->last_cbc_opcode = CBC_PUSH_LITERAL;
    return CBC_BRANCH_IF_FALSE_BACKWARD;
  }

  // "while (true)" drops the push and becomes an unconditional jump.
  if (context_p->last_cbc_opcode == CBC_PUSH_TRUE)
  {
    context_p->last_cbc_opcode = PARSER_CBC_UNAVAILABLE;
    return CBC_JUMP_BACKWARD;
  }

  return CBC_BRANCH_IF_TRUE_BACKWARD;
}

/* A var of a function expression's own name is an ordinary variable of the body
 * that starts as undefined: the name no longer denotes the function there. */
static void
parser_declare_var (lexer_literal_t *literal_p)
{
  if (literal_p->status_flags & LEXER_FLAG_FUNCTION_NAME)
  {
    literal_p->status_flags &= (uint8_t) ~(LEXER_FLAG_FUNCTION_NAME | LEXER_FLAG_INITIALIZED);
  }

  literal_p->status_flags |= LEXER_FLAG_VAR;
}

// Handles "var a = 1, b" one name at a time and stops at the first token that is neither "=" nor
// ",". It does not check what that token is; the statement loop and the head of a for statement
// each test for the end they need.
extern "C" void
parser_parse_var_statement (parser_context_t *context_p)
{
  ZORVY_ASSERT (context_p->token.type == LEXER_KEYW_VAR);

  while (true)
  {
    lexer_expect_identifier (context_p, LEXER_IDENT_LITERAL);
    parser_declare_var (context_p->lit_object.literal_p);
    // The name is pushed before it is known whether an initialiser follows. It stays pending, so
    // it can serve as the left side of the assignment or be dropped.
    parser_emit_cbc_literal_from_token (context_p, CBC_PUSH_LITERAL);
    lexer_next_token (context_p);

    if (context_p->token.type == LEXER_ASSIGN)
    {
      // The current token is "=" and the left side is already pushed, so the expression parser
      // continues from there. Stopping at the comma keeps "b" in "var a = 1, b" a declaration
      // instead of an operand.
      parser_parse_expression (context_p,
                               PARSER_EXPR_DISCARD | PARSER_EXPR_STOP_AT_COMMA | PARSER_EXPR_LITERAL_PUSHED);
    }
    else
    {
      context_p->last_cbc_opcode = PARSER_CBC_UNAVAILABLE; /* a declaration alone emits nothing */
    }

    if (context_p->token.type != LEXER_COMMA)
    {
      return;
    }
  }
}

// Compiles a function declaration so that the function literal directly follows the name literal
// in the pool. A later declaration of the same name depends on that order: it finds the old
// function at the name's index plus 1.
static void
parser_parse_function_statement (parser_context_t *context_p)
{
  ZORVY_ASSERT (context_p->token.type == LEXER_KEYW_FUNCTION);

  lexer_expect_identifier (context_p, LEXER_IDENT_LITERAL);

  lexer_literal_t *name_p = context_p->lit_object.literal_p;
  uint32_t status_flags = PARSER_IS_FUNCTION | PARSER_BODY_IN_BRACES;

  // A declared function named arguments takes that name, so the implicit arguments object is
  // switched off for the enclosing function.
  if (context_p->lit_object.type == LEXER_LITERAL_OBJECT_ARGUMENTS)
  {
    context_p->status_flags |= PARSER_NO_ARGUMENTS_OBJECT;
  }

  // Names with a special literal type, such as arguments, are not allowed for strict functions.
  // Whether the body is strict is known only after its directives, so the flag defers the error:
  // "function arguments() { "use strict"; }" is rejected in parser_parse_statements.
  if (context_p->lit_object.type != LEXER_LITERAL_OBJECT_ANY)
  {
    status_flags |= PARSER_LEGACY_PARAMETERS;
  }

  if (name_p->status_flags & LEXER_FLAG_INITIALIZED)
  {
    if (!(name_p->status_flags & (LEXER_FLAG_FUNCTION_NAME | LEXER_FLAG_FUNCTION_ARGUMENT)))
    {
      /* An earlier declaration of the name: the last one wins, in the same literal. */
      lexer_literal_t *literal_p = parser_get_literal (context_p, (uint16_t) (context_p->lit_object.index + 1));

      ZORVY_ASSERT (literal_p->type == LEXER_FUNCTION_LITERAL);

      /* lexer_construct_function_object is bypassed here, so the with flag is passed on by hand. */
      if (context_p->status_flags & (PARSER_INSIDE_WITH | PARSER_OUTER_WITH))
      {
        status_flags |= PARSER_OUTER_WITH;
      }

      // The old function is freed after the new one has compiled. If compiling raises an error,
      // the pool still holds a valid function in this literal.
      ecma_compiled_code_t *compiled_code_p = parser_parse_function (context_p, status_flags);

      util_free_literal (literal_p);
      literal_p->u.bytecode_p = compiled_code_p;
      lexer_next_token (context_p);
      return;
    }
  }
  else if (context_p->lit_object.index + 1 == context_p->literal_count)
  {
    /* The usual case: the name is the newest literal, so the function literal follows it. */
    name_p->status_flags |= LEXER_FLAG_VAR | LEXER_FLAG_INITIALIZED;
    // The function literal is appended right behind the name, which gives the pair the adjacent
    // order described above.
    lexer_construct_function_object (context_p, status_flags);
    lexer_next_token (context_p);
    return;
  }

  /* The name is moved to a copy at the end of the pool, which the function literal follows. */
  if (context_p->literal_count >= PARSER_MAXIMUM_NUMBER_OF_LITERALS)
  {
    parser_raise_error (context_p, PARSER_FAIL_TOO_MANY_LITERALS);
  }

  // Example: with the two literals f (0) and g (1), a declaration of f finds index + 1 = 1 but
  // literal_count = 2. The name is copied to index 2, slot 0 refers to it, and the function
  // becomes literal 3. The same path serves a name that is a parameter or the function's own name.
  lexer_literal_t *literal_p = (lexer_literal_t *) parser_list_append (context_p, &context_p->literal_pool);

  *literal_p = *name_p;
  // The copy keeps the marks about register use and text storage but loses the argument and
  // function name marks, as it is now an ordinary variable.
  literal_p->status_flags &= LEXER_FLAG_NO_REG_STORE | LEXER_FLAG_SOURCE_PTR;
  literal_p->status_flags |= LEXER_FLAG_VAR | LEXER_FLAG_INITIALIZED;

  /* References to the old record are redirected to the copy, which owns the text now. */
  name_p->type = LEXER_UNUSED_LITERAL;
  // The argument mark stays, since the old slot still stands for the parameter.
  name_p->status_flags &= LEXER_FLAG_FUNCTION_ARGUMENT | LEXER_FLAG_SOURCE_PTR;
  // Must be read before literal_count grows, as it is the index of the copy just appended.
  name_p->prop.index = context_p->literal_count;

  context_p->literal_count++;

  lexer_construct_function_object (context_p, status_flags);
  lexer_next_token (context_p);
}

// Emits the jump over the then-part, whose target is unknown until that part has been parsed.
static void
parser_parse_if_statement_start (parser_context_t *context_p)
{
  parser_if_else_statement_t if_statement;

  parser_parse_enclosed_expr (context_p);
  parser_emit_cbc_forward_branch (context_p, CBC_BRANCH_IF_FALSE_FORWARD, &if_statement.branch);
  parser_push_statement (context_p, PARSER_STATEMENT_IF, &if_statement, sizeof (parser_if_else_statement_t));
}

/* Returns true when an else part starts, which then is the statement to parse. */
static bool
parser_parse_if_statement_end (parser_context_t *context_p)
{
  parser_if_else_statement_t if_statement;
  parser_if_else_statement_t else_statement;
  parser_stack_iterator_t fields = parser_top_statement_fields (context_p);

  ZORVY_ASSERT (context_p->stack_top_uint8 == PARSER_STATEMENT_IF);

  if (context_p->token.type != LEXER_KEYW_ELSE)
  {
    // Without an else the false branch lands right here, and the token stays current for the
    // statements further out.
    parser_pop_statement (context_p, &if_statement, sizeof (parser_if_else_statement_t));
    parser_set_branch_to_current_position (context_p, &if_statement.branch);
    return false;
  }

  // The record is read but not popped, because it is reused for the else part.
  parser_stack_iterator_read (&fields, &if_statement, sizeof (parser_if_else_statement_t));
  // This jump must be emitted before the if branch is resolved. The false condition then lands
  // behind it, at the start of the else part, while the then-part runs into the jump and skips
  // that part.
  parser_emit_cbc_forward_branch (context_p, CBC_JUMP_FORWARD, &else_statement.branch);
  parser_set_branch_to_current_position (context_p, &if_statement.branch);
  // Overwrites the resolved if branch with the open else branch. The record keeps its place and
  // length, so statement_depth and last_statement remain valid.
  parser_stack_iterator_write (&fields, &else_statement, sizeof (parser_if_else_statement_t));
  parser_stack_change_last_uint8 (context_p, PARSER_STATEMENT_ELSE);

  lexer_next_token (context_p);
  return true;
}

// Compiles the object, then opens the context that encloses the body. Only non-strict code gets
// past the first check.
static void
parser_parse_with_statement_start (parser_context_t *context_p)
{
  parser_with_statement_t with_statement;

  if (context_p->status_flags & PARSER_STRICT_MODE)
  {
    parser_raise_error (context_p, PARSER_FAIL_WITH_IN_STRICT);
  }

  parser_parse_enclosed_expr (context_p);

  context_p->context_stack_depth = (uint16_t) (context_p->context_stack_depth + PARSER_WITH_CONTEXT_STACK_ALLOCATION);
  // Inside a with body a name may denote a property of the object. Functions compiled there see
  // the flag as well.
  context_p->status_flags |= PARSER_INSIDE_WITH | PARSER_NEEDS_LEXICAL_ENV;
  parser_emit_cbc_forward_branch (context_p, PARSER_TO_EXT_OPCODE (CBC_EXT_WITH_CREATE_CONTEXT), &with_statement.branch);
  parser_push_statement (context_p, PARSER_STATEMENT_WITH, &with_statement, sizeof (parser_with_statement_t));
}

// Closes the context, then finds out whether the code that follows is still inside another with
// body of the same function.
static void
parser_parse_with_statement_end (parser_context_t *context_p)
{
  parser_with_statement_t with_statement;

  parser_pop_statement (context_p, &with_statement, sizeof (parser_with_statement_t));

  // Pending code of the body is written out before the depth counters change, so it is emitted
  // with the context slots still counted.
  parser_flush_cbc (context_p);
  context_p->stack_depth = (uint16_t) (context_p->stack_depth - PARSER_WITH_CONTEXT_STACK_ALLOCATION);
  context_p->context_stack_depth = (uint16_t) (context_p->context_stack_depth - PARSER_WITH_CONTEXT_STACK_ALLOCATION);
  parser_emit_cbc (context_p, CBC_CONTEXT_END);
  parser_set_branch_to_current_position (context_p, &with_statement.branch);

  // The finished record has been popped, so a WITH met now is an enclosing one and the flag must
  // stay. When the walk reaches START there is none left and the flag is cleared. For "with (a) {
  // with (b) c; d; }" it is still set while d is compiled.
  parser_stack_iterator_t iterator;

  parser_stack_iterator_init (context_p, &iterator);

  while (true)
  {
    const uint8_t type = parser_stack_iterator_read_uint8 (&iterator);

    if (type == PARSER_STATEMENT_WITH)
    {
      return;
    }

    if (type == PARSER_STATEMENT_START)
    {
      context_p->status_flags &= ~PARSER_INSIDE_WITH;
      return;
    }

    parser_stack_iterator_skip (&iterator, parser_statement_lengths[type]);
  }
}

// Called when the body is complete, with the token after it current. The record is read in place
// and not popped yet: if the condition raises an error, the pending jumps are still reachable
// through it.
static void
parser_parse_do_while_statement_end (parser_context_t *context_p)
{
  parser_loop_statement_t loop;
  parser_do_while_statement_t do_while_statement;

  ZORVY_ASSERT (context_p->stack_top_uint8 == PARSER_STATEMENT_DO_WHILE);

  if (context_p->token.type != LEXER_KEYW_WHILE)
  {
    parser_raise_error (context_p, PARSER_FAIL_WHILE_EXPECTED);
  }

  parser_stack_iterator_t fields = parser_top_statement_fields (context_p);

  parser_stack_iterator_read (&fields, &loop, sizeof (parser_loop_statement_t));
  parser_stack_iterator_skip (&fields, sizeof (parser_loop_statement_t));
  parser_stack_iterator_read (&fields, &do_while_statement, sizeof (parser_do_while_statement_t));

  // A continue in a do-while goes to the condition, so its jumps are resolved before the condition
  // is compiled.
  parser_set_continues_to_current_position (context_p, loop.branch_list_p);
  parser_parse_enclosed_expr (context_p);

  // "do ... while (false)" runs once, so the condition and the backward branch both disappear.
  if (context_p->last_cbc_opcode == CBC_PUSH_FALSE)
  {
    context_p->last_cbc_opcode = PARSER_CBC_UNAVAILABLE;
  }
  else
  {
    const uint16_t opcode = parser_loop_condition_opcode (context_p);

    parser_emit_cbc_backward_branch (context_p, opcode, do_while_statement.start_offset);
  }

  /* The jump lists are freed while the record holds them, and the record goes at once. */
  parser_set_breaks_to_current_position (context_p, loop.branch_list_p);
  parser_pop_statement (context_p, NULL, sizeof (parser_loop_statement_t) + sizeof (parser_do_while_statement_t));

  // The semicolon is optional even when the next statement is on the same line, which is why this
  // is handled here and not by the separator check of the statement loop.
  if (context_p->token.type == LEXER_SEMICOLON)
  {
    lexer_next_token (context_p);
  }
}

// Emits the jump to the condition, records the source range of the condition and goes on with the
// body. No code is produced for the condition yet.
static void
parser_parse_while_statement_start (parser_context_t *context_p)
{
  parser_loop_statement_t loop;
  parser_while_statement_t while_statement;

  lexer_next_token (context_p);

  if (context_p->token.type != LEXER_LEFT_PAREN)
  {
    parser_raise_error (context_p, PARSER_FAIL_LEFT_PAREN_EXPECTED);
  }

  // start_offset is read after this jump has been written, so the backward branch goes to the body
  // and not to the jump.
  parser_emit_cbc_forward_branch (context_p, CBC_JUMP_FORWARD, &while_statement.branch);
  while_statement.start_offset = context_p->byte_code_size;

  // Ends at the ")" of the condition; the next token is the first one of the body.
  parser_scan_until (context_p, &while_statement.condition_location, LEXER_RIGHT_PAREN);
  lexer_next_token (context_p);

  uint8_t record[sizeof (parser_loop_statement_t) + sizeof (parser_while_statement_t)];

  // The loop part is copied last, so it ends up on top, directly below the type byte, where the
  // break and continue code expects it.
  loop.branch_list_p = NULL;
  memcpy (record, &while_statement, sizeof (parser_while_statement_t));
  memcpy (record + sizeof (parser_while_statement_t), &loop, sizeof (parser_loop_statement_t));
  parser_push_statement (context_p, PARSER_STATEMENT_WHILE, record, sizeof (record));
}

// Compiles the recorded condition behind the body. The result for "while (a) b;" is a jump to the
// condition, b, then a with a branch back to b, which takes one branch per round.
extern "C" void
parser_parse_while_statement_end (parser_context_t *context_p)
{
  parser_loop_statement_t loop;
  parser_while_statement_t while_statement;
  parser_lexer_state_t lexer_state;

  ZORVY_ASSERT (context_p->stack_top_uint8 == PARSER_STATEMENT_WHILE);

  // Read without popping, as the condition may raise an error while the jump list must still be
  // reachable.
  parser_stack_iterator_t fields = parser_top_statement_fields (context_p);

  parser_stack_iterator_read (&fields, &loop, sizeof (parser_loop_statement_t));
  parser_stack_iterator_skip (&fields, sizeof (parser_loop_statement_t));
  parser_stack_iterator_read (&fields, &while_statement, sizeof (parser_while_statement_t));

  // The lexer already stands on the token after the body, which may be an else that belongs to an
  // outer if. It is put back unchanged at the end.
  parser_save_lexer_state (context_p, &lexer_state);

  // The entry jump and the continues share one target, the start of the condition.
  parser_set_branch_to_current_position (context_p, &while_statement.branch);
  parser_set_continues_to_current_position (context_p, loop.branch_list_p);

  parser_set_lexer_range (context_p, &while_statement.condition_location);
  parser_enter_prescanned (context_p);
  lexer_next_token (context_p);
  parser_parse_expression (context_p, PARSER_EXPR_NO_OPTS);

  // The expression has to use up the whole range. In "while (a b)" the parser stops at b, which is
  // not the end of the range, and the error is raised.
  if (context_p->token.type != LEXER_EOS)
  {
    parser_raise_error (context_p, PARSER_FAIL_INVALID_EXPRESSION);
  }

  parser_leave_prescanned (context_p);

  const uint16_t opcode = parser_loop_condition_opcode (context_p);

  parser_emit_cbc_backward_branch (context_p, opcode, while_statement.start_offset);
  // Breaks are resolved after the backward branch, so they land on the first instruction behind
  // the loop. The same list was passed for the continues; the mark in the offset tells the two
  // apart.
  parser_set_breaks_to_current_position (context_p, loop.branch_list_p);
  parser_pop_statement (context_p, NULL, sizeof (parser_loop_statement_t) + sizeof (parser_while_statement_t));

  parser_restore_lexer_state (context_p, &lexer_state);
}

/* Compiles the left side of a for-in, which receives the next property name. */
static void
parser_parse_for_in_target (parser_context_t *context_p)
{
  // The result is an assignment whose value is the fetched name. It is left pending in
  // last_cbc_opcode for the caller to flush.
  if (context_p->token.type == LEXER_KEYW_VAR)
  {
    lexer_expect_identifier (context_p, LEXER_IDENT_LITERAL);
    parser_declare_var (context_p->lit_object.literal_p);

    // Kept aside because an initialiser would overwrite lit_object.
    const uint16_t literal_index = context_p->lit_object.index;

    lexer_next_token (context_p);

    if (context_p->token.type == LEXER_ASSIGN)
    {
      /* The initialiser is compiled but jumped over: it never runs. */
      parser_branch_t branch;

      lexer_next_token (context_p);
      parser_emit_cbc_forward_branch (context_p, CBC_JUMP_FORWARD, &branch);
      parser_parse_expression (context_p, PARSER_EXPR_DISCARD | PARSER_EXPR_STOP_AT_COMMA);
      parser_set_branch_to_current_position (context_p, &branch);
    }

    parser_emit_cbc (context_p, PARSER_TO_EXT_OPCODE (CBC_EXT_FOR_IN_GET_NEXT));
    parser_emit_cbc_literal (context_p, CBC_ASSIGN_SET_IDENT, literal_index);
    return;
  }

  // The expression is parsed as a value, so its last step is a read. The cases below take that
  // read back and turn it into the matching store.
  parser_parse_expression (context_p, PARSER_EXPR_NO_OPTS);

  uint16_t target_opcode = CBC_ASSIGN;
  uint16_t target_index = 0;

  // "for (x in o)": the pending push of x is removed and its index becomes the operand of the
  // store.
  if (parser_last_literal_is_identifier (context_p))
  {
    target_opcode = CBC_ASSIGN_SET_IDENT;
    target_index = parser_take_last_literal (context_p);
  }
  else if (context_p->last_cbc_opcode == CBC_PUSH_PROP_LITERAL
           && context_p->last_cbc.literal_type == LEXER_STRING_LITERAL)
  {
    /* As in an assignment: a name string is stored directly, other keys are pushed. */
    target_opcode = CBC_ASSIGN_PROP_LITERAL;
    target_index = context_p->last_cbc.literal_index;
    context_p->last_cbc_opcode = PARSER_CBC_UNAVAILABLE;
  }
  else if (!parser_unfold_prop_push (context_p))
  {
    parser_emit_cbc (context_p, PARSER_TO_EXT_OPCODE (CBC_EXT_THROW_REFERENCE_ERROR));
  }

  // The name is fetched after object and key have been pushed, so it is on top when the store
  // runs.
  parser_emit_cbc (context_p, PARSER_TO_EXT_OPCODE (CBC_EXT_FOR_IN_GET_NEXT));
  parser_flush_cbc (context_p);

  // The store is set as the pending opcode by hand, with literal_index as its operand. CBC_ASSIGN
  // takes object, key and value from the stack and leaves the index at 0. The flush above is
  // needed first, or the fetch would be lost.
  context_p->last_cbc_opcode = target_opcode;
  context_p->last_cbc.literal_index = target_index;
  context_p->last_cbc.literal_type = LEXER_UNUSED_LITERAL;
  context_p->last_cbc.literal_object_type = LEXER_LITERAL_OBJECT_ANY;
}

// Looks ahead past the first part of the head to decide between the two forms, since "for (var a"
// fits both. The scan stops at "in" or at ";", and the part before it is then compiled from the
// recorded range.
static void
parser_parse_for_statement_start (parser_context_t *context_p)
{
  lexer_range_t start_range;
  parser_lexer_state_t lexer_state;
  parser_loop_statement_t loop;

  lexer_next_token (context_p);

  if (context_p->token.type != LEXER_LEFT_PAREN)
  {
    parser_raise_error (context_p, PARSER_FAIL_LEFT_PAREN_EXPECTED);
  }

  parser_scan_until (context_p, &start_range, LEXER_KEYW_IN);
  loop.branch_list_p = NULL;

  if (context_p->token.type == LEXER_KEYW_IN)
  {
    parser_for_in_statement_t for_in_statement;

    // For a for-in the right side is compiled before the left one: the object is evaluated once,
    // while the target is evaluated in each round.
    lexer_next_token (context_p);
    parser_parse_expression (context_p, PARSER_EXPR_NO_OPTS);

    if (context_p->token.type != LEXER_RIGHT_PAREN)
    {
      parser_raise_error (context_p, PARSER_FAIL_RIGHT_PAREN_EXPECTED);
    }

    context_p->context_stack_depth =
      (uint16_t) (context_p->context_stack_depth + PARSER_FOR_IN_CONTEXT_STACK_ALLOCATION);
    parser_emit_cbc_forward_branch (context_p,
                                    PARSER_TO_EXT_OPCODE (CBC_EXT_FOR_IN_CREATE_CONTEXT),
                                    &for_in_statement.branch);

    ZORVY_ASSERT (context_p->last_cbc_opcode == PARSER_CBC_UNAVAILABLE);
    // The backward branch returns to this point. No opcode may be pending here, because
    // byte_code_size would not include it.
    for_in_statement.start_offset = context_p->byte_code_size;

    // The current token is the ")" of the head. The lexer goes back for the target and returns
    // here afterwards.
    parser_save_lexer_state (context_p, &lexer_state);
    parser_set_lexer_range (context_p, &start_range);
    parser_enter_prescanned (context_p);
    lexer_next_token (context_p);
    parser_parse_for_in_target (context_p);

    if (context_p->token.type != LEXER_EOS)
    {
      parser_raise_error (context_p, PARSER_FAIL_IN_EXPECTED);
    }

    parser_leave_prescanned (context_p);
    // Writes out the pending store left by parser_parse_for_in_target, so that it precedes the
    // body.
    parser_flush_cbc (context_p);
    parser_restore_lexer_state (context_p, &lexer_state);
    // Steps over the ")" to the first token of the body.
    lexer_next_token (context_p);

    uint8_t record[sizeof (parser_loop_statement_t) + sizeof (parser_for_in_statement_t)];

    memcpy (record, &for_in_statement, sizeof (parser_for_in_statement_t));
    memcpy (record + sizeof (parser_for_in_statement_t), &loop, sizeof (parser_loop_statement_t));
    parser_push_statement (context_p, PARSER_STATEMENT_FOR_IN, record, sizeof (record));
    return;
  }

  ZORVY_ASSERT (context_p->token.type == LEXER_SEMICOLON);

  // The initialiser runs once, before the loop, so it is compiled now. The saved state stands on
  // the first ";".
  parser_save_lexer_state (context_p, &lexer_state);
  parser_set_lexer_range (context_p, &start_range);
  parser_enter_prescanned (context_p);
  lexer_next_token (context_p);

  // An empty range, as in "for (;;)", produces no code.
  if (context_p->token.type != LEXER_EOS)
  {
    if (context_p->token.type == LEXER_KEYW_VAR)
    {
      parser_parse_var_statement (context_p);
    }
    else
    {
      parser_parse_expression (context_p, PARSER_EXPR_DISCARD);
    }

    if (context_p->token.type != LEXER_EOS)
    {
      parser_raise_error (context_p, PARSER_FAIL_SEMICOLON_EXPECTED);
    }
  }

  parser_leave_prescanned (context_p);
  parser_restore_lexer_state (context_p, &lexer_state);

  parser_for_statement_t for_statement;

  // The first round must test the condition before the body, so control enters the loop through
  // this jump.
  parser_emit_cbc_forward_branch (context_p, CBC_JUMP_FORWARD, &for_statement.branch);
  for_statement.start_offset = context_p->byte_code_size;

  // Both parts are skipped now and compiled in reverse order at the end of the loop. Empty parts
  // give empty ranges, which the end recognises by an immediate LEXER_EOS.
  parser_scan_until (context_p, &for_statement.condition_location, LEXER_SEMICOLON);
  parser_scan_until (context_p, &for_statement.expression_location, LEXER_RIGHT_PAREN);
  lexer_next_token (context_p);

  uint8_t record[sizeof (parser_loop_statement_t) + sizeof (parser_for_statement_t)];

  memcpy (record, &for_statement, sizeof (parser_for_statement_t));
  memcpy (record + sizeof (parser_for_statement_t), &loop, sizeof (parser_loop_statement_t));
  parser_push_statement (context_p, PARSER_STATEMENT_FOR, record, sizeof (record));
}

// Lays out the update and the condition behind the body. For "for (i = 0; i < 3; i++) f();" the
// code is i = 0, jump to the test, f(), i++, then i < 3 with a branch back to f().
extern "C" void
parser_parse_for_statement_end (parser_context_t *context_p)
{
  parser_loop_statement_t loop;
  parser_for_statement_t for_statement;
  parser_lexer_state_t lexer_state;

  ZORVY_ASSERT (context_p->stack_top_uint8 == PARSER_STATEMENT_FOR);

  parser_stack_iterator_t fields = parser_top_statement_fields (context_p);

  parser_stack_iterator_read (&fields, &loop, sizeof (parser_loop_statement_t));
  parser_stack_iterator_skip (&fields, sizeof (parser_loop_statement_t));
  parser_stack_iterator_read (&fields, &for_statement, sizeof (parser_for_statement_t));

  parser_save_lexer_state (context_p, &lexer_state);
  // A continue still has to run the update, so its jumps land before it.
  parser_set_continues_to_current_position (context_p, loop.branch_list_p);

  parser_set_lexer_range (context_p, &for_statement.expression_location);
  parser_enter_prescanned (context_p);
  lexer_next_token (context_p);

  if (context_p->token.type != LEXER_EOS)
  {
    parser_parse_expression (context_p, PARSER_EXPR_DISCARD);

    if (context_p->token.type != LEXER_EOS)
    {
      parser_raise_error (context_p, PARSER_FAIL_INVALID_EXPRESSION);
    }
  }

  // The entry jump lands behind the update, so the first test happens without it.
  parser_set_branch_to_current_position (context_p, &for_statement.branch);

  parser_set_lexer_range (context_p, &for_statement.condition_location);
  lexer_next_token (context_p);

  // Without a condition the loop repeats unconditionally, and no value is pushed.
  uint16_t opcode = CBC_JUMP_BACKWARD;

  if (context_p->token.type != LEXER_EOS)
  {
    parser_parse_expression (context_p, PARSER_EXPR_NO_OPTS);

    if (context_p->token.type != LEXER_EOS)
    {
      parser_raise_error (context_p, PARSER_FAIL_INVALID_EXPRESSION);
    }

    opcode = parser_loop_condition_opcode (context_p);
  }

  parser_leave_prescanned (context_p);
  parser_emit_cbc_backward_branch (context_p, opcode, for_statement.start_offset);
  parser_set_breaks_to_current_position (context_p, loop.branch_list_p);
  parser_pop_statement (context_p, NULL, sizeof (parser_loop_statement_t) + sizeof (parser_for_statement_t));

  parser_restore_lexer_state (context_p, &lexer_state);
}

// Ends a round with the opcode that branches back as long as the object has further names. No
// source has to be read again, so the lexer state is left alone.
static void
parser_parse_for_in_statement_end (parser_context_t *context_p)
{
  parser_loop_statement_t loop;
  parser_for_in_statement_t for_in_statement;

  ZORVY_ASSERT (context_p->stack_top_uint8 == PARSER_STATEMENT_FOR_IN);

  parser_stack_iterator_t fields = parser_top_statement_fields (context_p);

  parser_stack_iterator_read (&fields, &loop, sizeof (parser_loop_statement_t));
  parser_stack_iterator_skip (&fields, sizeof (parser_loop_statement_t));
  parser_stack_iterator_read (&fields, &for_in_statement, sizeof (parser_for_in_statement_t));

  parser_set_continues_to_current_position (context_p, loop.branch_list_p);
  // The code of the body is written while the four context slots still count; only then are they
  // taken off for the code behind the loop.
  parser_flush_cbc (context_p);

  context_p->stack_depth = (uint16_t) (context_p->stack_depth - PARSER_FOR_IN_CONTEXT_STACK_ALLOCATION);
  context_p->context_stack_depth =
    (uint16_t) (context_p->context_stack_depth - PARSER_FOR_IN_CONTEXT_STACK_ALLOCATION);

  parser_emit_cbc_backward_branch (context_p,
                                   PARSER_TO_EXT_OPCODE (CBC_EXT_BRANCH_IF_FOR_IN_HAS_NEXT),
                                   for_in_statement.start_offset);
  // Breaks and the exit taken by the context creation itself both end up behind the backward
  // branch, where the context is no longer open.
  parser_set_breaks_to_current_position (context_p, loop.branch_list_p);
  parser_pop_statement (context_p, NULL, sizeof (parser_loop_statement_t) + sizeof (parser_for_in_statement_t));
  parser_set_branch_to_current_position (context_p, &for_in_statement.branch);
}

/* ------------------------------------------------------------------ switch */

/* Reads or writes the switch fields of the switch record on top. */
static parser_stack_iterator_t
parser_switch_fields (parser_context_t *context_p)
{
  // The loop part lies between the type byte and the switch fields, so it is skipped. The returned
  // iterator serves for reads as well as writes.
  parser_stack_iterator_t fields = parser_top_statement_fields (context_p);

  ZORVY_ASSERT (context_p->stack_top_uint8 == PARSER_STATEMENT_SWITCH
                || context_p->stack_top_uint8 == PARSER_STATEMENT_SWITCH_NO_DEFAULT);

  parser_stack_iterator_skip (&fields, sizeof (parser_loop_statement_t));
  return fields;
}

// Compiles a switch in two passes over its body. The first picks out the case expressions and
// emits the comparisons with their branches; the second, run by the normal statement loop,
// compiles the bodies and resolves the branches one by one.
extern "C" void
parser_parse_switch_statement_start (parser_context_t *context_p)
{
  parser_parse_enclosed_expr (context_p);

  if (context_p->token.type != LEXER_LEFT_BRACE)
  {
    parser_raise_error (context_p, PARSER_FAIL_LEFT_BRACE_EXPECTED);
  }

  parser_lexer_state_t body_start;

  // Saved on the "{", so that after the first pass the next token read is the first one of the
  // body again.
  parser_save_lexer_state (context_p, &body_start);
  lexer_next_token (context_p);

  if (context_p->token.type == LEXER_RIGHT_BRACE)
  {
    // An empty switch still evaluates its expression, whose value is dropped. A plain block record
    // is enough: the current "}" closes it, and since prescan_depth was not raised, nothing has to
    // lower it.
    parser_emit_cbc (context_p, CBC_POP);
    parser_flush_cbc (context_p);
    parser_push_statement (context_p, PARSER_STATEMENT_BLOCK, NULL, 0);
    return;
  }

  if (context_p->token.type != LEXER_KEYW_CASE && context_p->token.type != LEXER_KEYW_DEFAULT)
  {
    parser_raise_error (context_p, PARSER_FAIL_CASE_OR_DEFAULT_EXPECTED);
  }

  parser_switch_statement_t switch_statement;
  parser_loop_statement_t loop;

  // The case list must start out as NULL, because a case expression may raise an error before the
  // first branch is stored.
  memset (&switch_statement, 0, sizeof (parser_switch_statement_t));
  loop.branch_list_p = NULL;
  // The switch fields go below the loop part. They are pushed on their own, and
  // parser_push_statement then completes the record.
  parser_stack_push (context_p, &switch_statement, sizeof (parser_switch_statement_t));
  parser_push_statement (context_p, PARSER_STATEMENT_SWITCH, &loop, sizeof (parser_loop_statement_t));

  /* The dispatch comes first: each case expression, then a branch to its body. */
  parser_branch_node_t *last_case_p = NULL;
  // case_waiting says that a case value is compiled but its comparison is not. Which opcode it
  // needs depends on whether another case follows.
  bool default_found = false;
  bool case_waiting = false;

  while (true)
  {
    lexer_range_t unused_range;

    // Skips the statements of the clause and stops at the next case or default of this switch or
    // at its "}".
    parser_scan_until (context_p, &unused_range, LEXER_KEYW_CASE);

    if (context_p->token.type == LEXER_KEYW_DEFAULT)
    {
      if (default_found)
      {
        parser_raise_error (context_p, PARSER_FAIL_MULTIPLE_DEFAULTS);
      }

      default_found = true;
      lexer_next_token (context_p);

      if (context_p->token.type != LEXER_COLON)
      {
        parser_raise_error (context_p, PARSER_FAIL_COLON_EXPECTED);
      }

      lexer_next_token (context_p);
      // A default leaves case_waiting as it is. In "case 1: default: case 2:" the comparison with
      // 1 is emitted when case 2 is reached, and the one with 2 at the "}".
      continue;
    }

    ZORVY_ASSERT (context_p->token.type == LEXER_KEYW_CASE || context_p->token.type == LEXER_RIGHT_BRACE);

    if (case_waiting)
    {
      parser_branch_node_t *case_node_p;

      if (context_p->token.type == LEXER_KEYW_CASE)
      {
        // On a mismatch the switch value has to stay on the stack for the next comparison.
        case_node_p = parser_emit_cbc_forward_branch_item (context_p, CBC_BRANCH_IF_STRICT_EQUAL, NULL);
      }
      else
      {
        /* The last comparison consumes the switch value on both ways. */
        parser_emit_cbc (context_p, CBC_STRICT_EQUAL);
        case_node_p = parser_emit_cbc_forward_branch_item (context_p, CBC_BRANCH_IF_TRUE_FORWARD, NULL);
      }

      if (last_case_p == NULL)
      {
        parser_stack_iterator_t fields = parser_switch_fields (context_p);

        // The first node is put into the record at once. Later nodes hang off it, so from here on
        // the whole list can be found from the record if an error is raised.
        switch_statement.branch_list_p = case_node_p;
        parser_stack_iterator_write (&fields, &switch_statement, sizeof (parser_switch_statement_t));
      }
      else
      {
        // Appending at the tail keeps source order, which the second pass relies on when it takes
        // nodes from the head.
        last_case_p->next_p = case_node_p;
      }

      last_case_p = case_node_p;
    }

    if (context_p->token.type == LEXER_RIGHT_BRACE)
    {
      break;
    }

    lexer_next_token (context_p);
    parser_parse_expression (context_p, PARSER_EXPR_NO_OPTS);

    if (context_p->token.type != LEXER_COLON)
    {
      parser_raise_error (context_p, PARSER_FAIL_COLON_EXPECTED);
    }

    case_waiting = true;
    lexer_next_token (context_p);
  }

  if (!case_waiting)
  {
    // There was no comparison that could consume the switch value, so it is removed here.
    parser_emit_cbc (context_p, CBC_POP); /* only a default clause */
  }

  // Reached when no case matched. The jump is emitted with or without a default clause; only its
  // target differs.
  parser_emit_cbc_forward_branch (context_p, CBC_JUMP_FORWARD, &switch_statement.default_branch);

  parser_stack_iterator_t fields = parser_switch_fields (context_p);

  parser_stack_iterator_write (&fields, &switch_statement, sizeof (parser_switch_statement_t));

  if (!default_found)
  {
    // Tells parser_parse_switch_statement_end to resolve the jump just emitted, as no default
    // clause will do it.
    parser_stack_change_last_uint8 (context_p, PARSER_STATEMENT_SWITCH_NO_DEFAULT);
  }

  // Starts the second pass. The bodies are read for the second time, so prescan_depth stays raised
  // until parser_parse_switch_statement_end lowers it.
  parser_restore_lexer_state (context_p, &body_start);
  parser_enter_prescanned (context_p); /* until the switch ends */
  lexer_next_token (context_p);
}

// Second pass over a case: no code is emitted, and the branch prepared for it is pointed here. The
// top record must be the switch itself, so a case inside a nested block is an error.
static void
parser_parse_case_statement (parser_context_t *context_p)
{
  if (context_p->stack_top_uint8 != PARSER_STATEMENT_SWITCH
      && context_p->stack_top_uint8 != PARSER_STATEMENT_SWITCH_NO_DEFAULT)
  {
    parser_raise_error (context_p, PARSER_FAIL_CASE_OUTSIDE_SWITCH);
  }

  /* The case expression was compiled with the dispatch. */
  lexer_range_t unused_range;

  parser_scan_until (context_p, &unused_range, LEXER_COLON);
  lexer_next_token (context_p);
  // Code of the preceding clause is written out first. It falls through into this body, and the
  // branch must land behind it.
  parser_flush_cbc (context_p);

  parser_switch_statement_t switch_statement;
  parser_stack_iterator_t fields = parser_switch_fields (context_p);

  parser_stack_iterator_read (&fields, &switch_statement, sizeof (parser_switch_statement_t));

  parser_branch_node_t *case_node_p = switch_statement.branch_list_p;

  ZORVY_ASSERT (case_node_p != NULL);

  // The nodes are in source order, so the head belongs to this case. It is unlinked in the record
  // before it is freed, which keeps parser_free_jumps from meeting a freed node.
  switch_statement.branch_list_p = case_node_p->next_p;
  parser_stack_iterator_write (&fields, &switch_statement, sizeof (parser_switch_statement_t));

  parser_set_branch_to_current_position (context_p, &case_node_p->branch);
  parser_free (case_node_p, sizeof (parser_branch_node_t));
}

static void
parser_parse_default_statement (parser_context_t *context_p)
{
  if (context_p->stack_top_uint8 != PARSER_STATEMENT_SWITCH
      && context_p->stack_top_uint8 != PARSER_STATEMENT_SWITCH_NO_DEFAULT)
  {
    parser_raise_error (context_p, PARSER_FAIL_DEFAULT_OUTSIDE_SWITCH);
  }

  // The first pass changes the type when it finds no default. Coming here with an unchanged record
  // therefore means that one was found, and just one, as a second raises an error there.
  ZORVY_ASSERT (context_p->stack_top_uint8 == PARSER_STATEMENT_SWITCH);

  lexer_next_token (context_p);
  ZORVY_ASSERT (context_p->token.type == LEXER_COLON); /* checked with the dispatch */
  lexer_next_token (context_p);

  parser_switch_statement_t switch_statement;
  parser_stack_iterator_t fields = parser_switch_fields (context_p);

  parser_stack_iterator_read (&fields, &switch_statement, sizeof (parser_switch_statement_t));
  // The branch stays in the record although it is resolved. With type SWITCH the end of the switch
  // does not touch it again.
  parser_set_branch_to_current_position (context_p, &switch_statement.default_branch);
}

static void
parser_parse_switch_statement_end (parser_context_t *context_p)
{
  parser_loop_statement_t loop;
  parser_switch_statement_t switch_statement;
  const uint8_t type = context_p->stack_top_uint8;
  parser_stack_iterator_t fields = parser_top_statement_fields (context_p);

  parser_stack_iterator_read (&fields, &loop, sizeof (parser_loop_statement_t));
  parser_stack_iterator_skip (&fields, sizeof (parser_loop_statement_t));
  parser_stack_iterator_read (&fields, &switch_statement, sizeof (parser_switch_statement_t));

  // Both passes must have seen the same cases; a node left over would be a branch without a
  // target.
  ZORVY_ASSERT (switch_statement.branch_list_p == NULL);

  if (type == PARSER_STATEMENT_SWITCH_NO_DEFAULT)
  {
    // Without a default clause an unmatched value goes straight behind the last body, where the
    // breaks land too.
    parser_set_branch_to_current_position (context_p, &switch_statement.default_branch);
  }

  parser_set_breaks_to_current_position (context_p, loop.branch_list_p);
  // The record comes off in the same pieces in which it was pushed.
  parser_stack_pop_uint8 (context_p);
  parser_stack_pop (context_p, NULL, sizeof (parser_loop_statement_t));
  parser_stack_pop (context_p, NULL, sizeof (parser_switch_statement_t));
  context_p->statement_depth--;
  parser_stack_iterator_init (context_p, &context_p->last_statement);
  // Lowered before the token after the "}" is read, because that token is outside the stretch read
  // twice.
  parser_leave_prescanned (context_p);

  lexer_next_token (context_p);
}

/* ---------------------------------------------------------------------- try */

static void
parser_parse_try_statement_start (parser_context_t *context_p)
{
  parser_try_statement_t try_statement;

  lexer_next_token (context_p);

  if (context_p->token.type != LEXER_LEFT_BRACE)
  {
    parser_raise_error (context_p, PARSER_FAIL_LEFT_BRACE_EXPECTED);
  }

  // Clears the padding behind the one-byte type as well, since the whole struct is copied to the
  // stack.
  memset (&try_statement, 0, sizeof (parser_try_statement_t));
  context_p->context_stack_depth = (uint16_t) (context_p->context_stack_depth + PARSER_TRY_CONTEXT_STACK_ALLOCATION);
  try_statement.type = PARSER_TRY_BLOCK;
  parser_emit_cbc_forward_branch (context_p, PARSER_TO_EXT_OPCODE (CBC_EXT_TRY_CREATE_CONTEXT), &try_statement.branch);
  parser_push_statement (context_p, PARSER_STATEMENT_TRY, &try_statement, sizeof (parser_try_statement_t));
  lexer_next_token (context_p);
}

// Shared by the two ways a try statement can finish, after a finally block or after a catch
// without one. Pending code is written out while the context slots still count.
static void
parser_end_try_context (parser_context_t *context_p)
{
  parser_flush_cbc (context_p);
  context_p->stack_depth = (uint16_t) (context_p->stack_depth - PARSER_TRY_CONTEXT_STACK_ALLOCATION);
  context_p->context_stack_depth = (uint16_t) (context_p->context_stack_depth - PARSER_TRY_CONTEXT_STACK_ALLOCATION);
  parser_emit_cbc (context_p, CBC_CONTEXT_END);
}

/* At the "}" of a try, catch or finally block. */
static void
parser_parse_try_statement_end (parser_context_t *context_p)
{
  parser_try_statement_t try_statement;
  parser_stack_iterator_t fields = parser_top_statement_fields (context_p);

  ZORVY_ASSERT (context_p->stack_top_uint8 == PARSER_STATEMENT_TRY);

  parser_stack_iterator_read (&fields, &try_statement, sizeof (parser_try_statement_t));
  // The token after the "}" decides whether the statement goes on with catch or finally.
  lexer_next_token (context_p);

  if (try_statement.type == PARSER_FINALLY_BLOCK)
  {
    // Nothing can follow a finally block. Its branch is resolved after CBC_CONTEXT_END has been
    // emitted, unlike that of a catch block, which is resolved before it.
    parser_pop_statement (context_p, NULL, sizeof (parser_try_statement_t));
    parser_end_try_context (context_p);
    parser_set_branch_to_current_position (context_p, &try_statement.branch);
    return;
  }

  // The branch of the try or catch block leads to whatever comes next: the catch opcode, the
  // finally opcode or the end of the context.
  parser_set_branch_to_current_position (context_p, &try_statement.branch);

  if (try_statement.type == PARSER_CATCH_BLOCK)
  {
    if (context_p->token.type != LEXER_KEYW_FINALLY)
    {
      // A second catch is not accepted here: after a catch block anything but finally ends the
      // statement, and the token stays current for the next one.
      parser_pop_statement (context_p, NULL, sizeof (parser_try_statement_t));
      parser_end_try_context (context_p);
      parser_flush_cbc (context_p);
      return;
    }
  }
  else if (context_p->token.type != LEXER_KEYW_CATCH && context_p->token.type != LEXER_KEYW_FINALLY)
  {
    // A try block alone is an error.
    parser_raise_error (context_p, PARSER_FAIL_CATCH_OR_FINALLY_EXPECTED);
  }

  if (context_p->token.type == LEXER_KEYW_CATCH)
  {
    lexer_next_token (context_p);

    if (context_p->token.type != LEXER_LEFT_PAREN)
    {
      parser_raise_error (context_p, PARSER_FAIL_LEFT_PAREN_EXPECTED);
    }

    lexer_expect_identifier (context_p, LEXER_IDENT_LITERAL);

    /* The catch binding lives in an environment of its own. */
    context_p->lit_object.literal_p->status_flags |= LEXER_FLAG_NO_REG_STORE;
    context_p->status_flags |= PARSER_NEEDS_LEXICAL_ENV;

    // Read now, because later tokens may replace lit_object.
    const uint16_t literal_index = context_p->lit_object.index;

    lexer_next_token (context_p);

    if (context_p->token.type != LEXER_RIGHT_PAREN)
    {
      parser_raise_error (context_p, PARSER_FAIL_RIGHT_PAREN_EXPECTED);
    }

    lexer_next_token (context_p);

    if (context_p->token.type != LEXER_LEFT_BRACE)
    {
      parser_raise_error (context_p, PARSER_FAIL_LEFT_BRACE_EXPECTED);
    }

    try_statement.type = PARSER_CATCH_BLOCK;
    parser_emit_cbc_forward_branch (context_p, PARSER_TO_EXT_OPCODE (CBC_EXT_CATCH), &try_statement.branch);
    // First instruction of the catch block: it stores the thrown value in the binding.
    parser_emit_cbc_literal (context_p, CBC_ASSIGN_SET_IDENT, literal_index);
    parser_flush_cbc (context_p);
  }
  else
  {
    ZORVY_ASSERT (context_p->token.type == LEXER_KEYW_FINALLY);

    lexer_next_token (context_p);

    if (context_p->token.type != LEXER_LEFT_BRACE)
    {
      parser_raise_error (context_p, PARSER_FAIL_LEFT_BRACE_EXPECTED);
    }

    try_statement.type = PARSER_FINALLY_BLOCK;
    parser_emit_cbc_forward_branch (context_p, PARSER_TO_EXT_OPCODE (CBC_EXT_FINALLY), &try_statement.branch);
  }

  fields = parser_top_statement_fields (context_p);
  // The record is updated in place with the new block type and its branch, so the same context and
  // depth serve all blocks of the statement.
  parser_stack_iterator_write (&fields, &try_statement, sizeof (parser_try_statement_t));
  lexer_next_token (context_p);
}

/* ------------------------------------------------ labels, break and continue */

static inline bool
parser_token_is_label_name (parser_context_t *context_p)
{
  // A label must stand on the same line. In "break", newline, "a", the statement ends at the
  // newline and a starts the next one.
  return !(context_p->token.flags & LEXER_WAS_NEWLINE) && context_p->token.type == LEXER_LITERAL
         && context_p->token.lit_location.type == LEXER_IDENT_LITERAL;
}

/* Reads the label record at an iterator standing on its type byte. */
static parser_label_statement_t
parser_read_label (parser_stack_iterator_t iterator)
{
  parser_label_statement_t label_statement;

  // The iterator is passed by value, so the caller's copy still stands on the type byte.
  parser_stack_iterator_skip (&iterator, 1);
  parser_stack_iterator_read (&iterator, &label_statement, sizeof (parser_label_statement_t));
  return label_statement;
}

// Checks the name against the labels that are open around it and then pushes its own record. A
// label can be used again once its statement has ended: "a: x; a: y;" is accepted, while "a: { a:
// y; }" is not.
static void
parser_parse_label (parser_context_t *context_p)
{
  parser_stack_iterator_t iterator;

  parser_stack_iterator_init (context_p, &iterator);

  while (true)
  {
    const uint8_t type = parser_stack_iterator_read_uint8 (&iterator);

    if (type == PARSER_STATEMENT_START)
    {
      break;
    }

    if (type == PARSER_STATEMENT_LABEL)
    {
      const parser_label_statement_t label_statement = parser_read_label (iterator);

      if (lexer_compare_identifier_to_current (context_p, &label_statement.label_ident))
      {
        parser_raise_error (context_p, PARSER_FAIL_DUPLICATED_LABEL);
      }
    }

    parser_stack_iterator_skip (&iterator, parser_statement_lengths[type]);
  }

  parser_label_statement_t label_statement;

  // The record is copied to the stack as a whole, so the padding is cleared too.
  memset (&label_statement, 0, sizeof (parser_label_statement_t));
  label_statement.label_ident = context_p->token.lit_location;
  label_statement.break_list_p = NULL;
  parser_push_statement (context_p, PARSER_STATEMENT_LABEL, &label_statement, sizeof (parser_label_statement_t));

  lexer_next_token (context_p);
  // The caller has already looked ahead for the colon.
  ZORVY_ASSERT (context_p->token.type == LEXER_COLON);
  lexer_next_token (context_p);
}

/* Adds a jump to the jump list of the loop or switch record at the iterator. */
static void
parser_add_loop_jump (parser_context_t *context_p, parser_stack_iterator_t iterator, uint16_t opcode, bool is_continue)
{
  parser_loop_statement_t loop;

  // The iterator is a copy standing on the type byte. The loop part follows directly in every
  // record that may be passed here, so the exact type does not matter.
  parser_stack_iterator_skip (&iterator, 1);
  parser_stack_iterator_read (&iterator, &loop, sizeof (parser_loop_statement_t));

  // The new node becomes the head of the list; order is of no importance for these jumps.
  loop.branch_list_p = parser_emit_cbc_forward_branch_item (context_p, opcode, loop.branch_list_p);

  if (is_continue)
  {
    // Breaks and continues share the list, and this mark in the still unused offset tells them
    // apart until the loop ends.
    loop.branch_list_p->branch.offset |= PARSER_BRANCH_CONTINUE_MARK;
  }

  parser_stack_iterator_write (&iterator, &loop, sizeof (parser_loop_statement_t));
}

// Walks outward to the target and adds the jump to the list kept there. On the way it notes
// whether a context has to be closed, which needs a different jump opcode.
static void
parser_parse_break_statement (parser_context_t *context_p)
{
  parser_stack_iterator_t iterator;
  uint16_t opcode = CBC_JUMP_FORWARD;

  lexer_next_token (context_p);
  parser_stack_iterator_init (context_p, &iterator);

  if (parser_token_is_label_name (context_p))
  {
    while (true)
    {
      const uint8_t type = parser_stack_iterator_read_uint8 (&iterator);

      if (type == PARSER_STATEMENT_START)
      {
        parser_raise_error (context_p, PARSER_FAIL_BREAK_LABEL_NOT_FOUND);
      }

      // In "a: { try { break a; } finally { } }" the walk passes the try record before it reaches
      // the label, so the jump has to leave the try context on its way.
      if (type == PARSER_STATEMENT_FOR_IN || type == PARSER_STATEMENT_WITH || type == PARSER_STATEMENT_TRY)
      {
        opcode = CBC_JUMP_FORWARD_EXIT_CONTEXT;
      }

      if (type == PARSER_STATEMENT_LABEL)
      {
        parser_label_statement_t label_statement = parser_read_label (iterator);

        if (lexer_compare_identifier_to_current (context_p, &label_statement.label_ident))
        {
          parser_stack_iterator_t fields = iterator;

          // The list head changes with the new node, so the whole label record is written back.
          label_statement.break_list_p =
            parser_emit_cbc_forward_branch_item (context_p, opcode, label_statement.break_list_p);
          parser_stack_iterator_skip (&fields, 1);
          parser_stack_iterator_write (&fields, &label_statement, sizeof (parser_label_statement_t));
          lexer_next_token (context_p);
          return;
        }
      }

      parser_stack_iterator_skip (&iterator, parser_statement_lengths[type]);
    }
  }

  // Without a label the nearest loop or switch is the target. Labels, ifs and blocks in between
  // are simply passed.
  while (true)
  {
    const uint8_t type = parser_stack_iterator_read_uint8 (&iterator);

    if (type == PARSER_STATEMENT_START)
    {
      parser_raise_error (context_p, PARSER_FAIL_BREAK_OUTSIDE_LOOP);
    }

    /* A for-in is left through its context even when it is the target. */
    if (type == PARSER_STATEMENT_FOR_IN || type == PARSER_STATEMENT_WITH || type == PARSER_STATEMENT_TRY)
    {
      opcode = CBC_JUMP_FORWARD_EXIT_CONTEXT;
    }

    if (parser_is_breakable_statement (type))
    {
      parser_add_loop_jump (context_p, iterator, opcode, false);
      return;
    }

    parser_stack_iterator_skip (&iterator, parser_statement_lengths[type]);
  }
}

// Like break, but a for-in that is itself the target keeps its context, because the loop goes on.
// With a label, the record right above the label decides which loop is meant.
static void
parser_parse_continue_statement (parser_context_t *context_p)
{
  parser_stack_iterator_t iterator;
  uint16_t opcode = CBC_JUMP_FORWARD;

  lexer_next_token (context_p);
  parser_stack_iterator_init (context_p, &iterator);

  if (parser_token_is_label_name (context_p))
  {
    parser_stack_iterator_t loop_iterator;
    bool for_in_was_seen = false;

    // current_p == NULL means that the record last passed was not a loop.
    loop_iterator.current_p = NULL;
    loop_iterator.current_position = 0;

    while (true)
    {
      const uint8_t type = parser_stack_iterator_read_uint8 (&iterator);

      if (type == PARSER_STATEMENT_START)
      {
        parser_raise_error (context_p, PARSER_FAIL_CONTINUE_LABEL_NOT_FOUND);
      }

      if (type == PARSER_STATEMENT_LABEL)
      {
        const parser_label_statement_t label_statement = parser_read_label (iterator);

        if (lexer_compare_identifier_to_current (context_p, &label_statement.label_ident))
        {
          /* Only a label of the loop right above it names a continue target. */
          if (loop_iterator.current_p == NULL)
          {
            // Covers a label on a block or another statement that does not repeat: "a: { continue
            // a; }" is an error.
            parser_raise_error (context_p, PARSER_FAIL_CONTINUE_LABEL_NOT_FOUND);
          }

          parser_add_loop_jump (context_p, loop_iterator, opcode, true);
          lexer_next_token (context_p);
          return;
        }

        /* Further labels of the same loop keep it. */
        parser_stack_iterator_skip (&iterator, parser_statement_lengths[type]);
        continue;
      }

      if (type == PARSER_STATEMENT_WITH || type == PARSER_STATEMENT_TRY || for_in_was_seen)
      {
        // for_in_was_seen is set after this test, so a for-in affects the records outside it but
        // not itself. For "a: for (;;) for (x in o) continue a;" the inner loop sets the flag and
        // the outer one selects the exit opcode. For "a: for (x in o) continue a;" the label comes
        // next and the plain jump is kept.
        opcode = CBC_JUMP_FORWARD_EXIT_CONTEXT;
      }

      if (parser_is_loop_statement (type))
      {
        loop_iterator = iterator;
      }
      else
      {
        // In "a: { while (x) continue a; }" the block clears the loop remembered before it, so the
        // label is not taken for a label of the while.
        loop_iterator.current_p = NULL;
      }

      if (type == PARSER_STATEMENT_FOR_IN)
      {
        for_in_was_seen = true;
      }

      parser_stack_iterator_skip (&iterator, parser_statement_lengths[type]);
    }
  }

  while (true)
  {
    const uint8_t type = parser_stack_iterator_read_uint8 (&iterator);

    if (type == PARSER_STATEMENT_START)
    {
      parser_raise_error (context_p, PARSER_FAIL_CONTINUE_OUTSIDE_LOOP);
    }

    if (type == PARSER_STATEMENT_WITH || type == PARSER_STATEMENT_TRY)
    {
      // FOR_IN is missing from this test because the nearest loop is the target: a for-in met here
      // is continued and not left.
      opcode = CBC_JUMP_FORWARD_EXIT_CONTEXT;
    }

    if (parser_is_loop_statement (type))
    {
      parser_add_loop_jump (context_p, iterator, opcode, true);
      return;
    }

    parser_stack_iterator_skip (&iterator, parser_statement_lengths[type]);
  }
}

/* ---------------------------------------------------------- directive prologue */

static inline bool
parser_is_use_strict (const lexer_lit_location_t *location_p)
{
  // The length excludes the quotes, and the string must be written without escapes:
  // "use\x20strict" has the same value but is no directive.
  return !location_p->has_escape && location_p->length == 10 && memcmp (location_p->char_p, "use strict", 10) == 0;
}

/* Strings at the start of a statement list; returns the token type that a string which turns
 * out to start an expression statement hid behind LEXER_EXPRESSION_START (LEXER_EOS when none). */
static uint8_t
parser_parse_directive_prologue (parser_context_t *context_p)
{
  while (context_p->token.type == LEXER_LITERAL && context_p->token.lit_location.type == LEXER_STRING_LITERAL)
  {
    // Copied because the token is overwritten by the look-ahead below.
    const lexer_lit_location_t string_location = context_p->token.lit_location;
    const uint32_t status_flags = context_p->status_flags;
    const bool is_use_strict = parser_is_use_strict (&string_location);

    if (is_use_strict)
    {
      // Set before the next token is read, so that this token is already read by strict rules. It
      // is taken back if the string turns out to be part of an expression.
      context_p->status_flags |= PARSER_STRICT_MODE;
    }

    lexer_next_token (context_p);

    const uint8_t type = context_p->token.type;

    /* A "," continues the string even on the next line: it is no statement start. */
    if (type != LEXER_SEMICOLON && type != LEXER_RIGHT_BRACE && type != LEXER_EOS
        && (!(context_p->token.flags & LEXER_WAS_NEWLINE) || parser_is_binary_token (type)
            || type == LEXER_LEFT_PAREN || type == LEXER_LEFT_SQUARE || type == LEXER_DOT || type == LEXER_COMMA))
    {
      // Restores the earlier flags instead of clearing strict mode: after one real directive, a
      // second "use strict" that starts an expression must not switch it off.
      context_p->status_flags = status_flags;
      lexer_construct_literal_object (context_p, &string_location, LEXER_STRING_LITERAL);
      parser_emit_cbc_literal (context_p, CBC_PUSH_LITERAL, context_p->lit_object.index);
      context_p->last_cbc.literal_type = LEXER_STRING_LITERAL;
      // The string has been read already, so the statement loop gets this marker and continues
      // behind it. For "a".length the hidden type is LEXER_DOT and the string is the pending push.
      context_p->token.type = LEXER_EXPRESSION_START;
      return type;
    }

    if (is_use_strict && context_p->dump_byte_code)
    {
      zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "  Note: switch to strict mode\n\n");
    }

    if (context_p->token.type == LEXER_SEMICOLON)
    {
      lexer_next_token (context_p);
    }

    /* The last directive is the completion value of script and eval code. */
    if (!(context_p->status_flags & PARSER_IS_FUNCTION)
        && !(context_p->token.type == LEXER_LITERAL && context_p->token.lit_location.type == LEXER_STRING_LITERAL))
    {
      // Only the last string of the prologue is stored: in "a"; "b"; the code for "b" is emitted,
      // as no other string follows it.
      lexer_construct_literal_object (context_p, &string_location, LEXER_STRING_LITERAL);
      parser_emit_cbc_literal (context_p, CBC_PUSH_LITERAL, context_p->lit_object.index);
      parser_emit_cbc (context_p, CBC_POP_BLOCK);
      parser_flush_cbc (context_p);
    }
  }

  return LEXER_EOS;
}

/* ---------------------------------------------------------- statement list */

static void
parser_parse_return_statement (parser_context_t *context_p)
{
  if (!(context_p->status_flags & PARSER_IS_FUNCTION))
  {
    parser_raise_error (context_p, PARSER_FAIL_RETURN_OUTSIDE_FUNCTION);
  }

  lexer_next_token (context_p);

  /* A body may end right after return, as the text of a Function constructor does. */
  if ((context_p->token.flags & LEXER_WAS_NEWLINE) || context_p->token.type == LEXER_SEMICOLON
      || context_p->token.type == LEXER_RIGHT_BRACE || context_p->token.type == LEXER_EOS)
  {
    parser_emit_cbc (context_p, CBC_RETURN_WITH_BLOCK);
    return;
  }

  parser_parse_expression (context_p, PARSER_EXPR_NO_OPTS);

  // A single literal is still pending here, so push and return become one opcode.
  if (context_p->last_cbc_opcode == CBC_PUSH_LITERAL)
  {
    ZORVY_ASSERT (CBC_SAME_ARGS (CBC_PUSH_LITERAL, CBC_RETURN_WITH_LITERAL));
    context_p->last_cbc_opcode = CBC_RETURN_WITH_LITERAL;
  }
  else
  {
    parser_emit_cbc (context_p, CBC_RETURN);
  }
}

/* Finishes the records that the statement just parsed completes, up to an else part, which is
 * then the next statement. */
static void
parser_finish_statements (parser_context_t *context_p)
{
  while (true)
  {
    switch (context_p->stack_top_uint8)
    {
      case PARSER_STATEMENT_LABEL:
      {
        parser_label_statement_t label_statement;
        parser_stack_iterator_t fields = parser_top_statement_fields (context_p);

        parser_stack_iterator_read (&fields, &label_statement, sizeof (parser_label_statement_t));
        // Breaks that name the label land behind the labelled statement, whatever kind it was.
        parser_set_breaks_to_current_position (context_p, label_statement.break_list_p);
        parser_pop_statement (context_p, NULL, sizeof (parser_label_statement_t));
        continue;
      }
      case PARSER_STATEMENT_IF:
      {
        // Returning leaves the first token of the else part current. Its record stays on the stack
        // and is finished by the next call.
        if (parser_parse_if_statement_end (context_p))
        {
          return;
        }
        continue;
      }
      case PARSER_STATEMENT_ELSE:
      {
        parser_if_else_statement_t else_statement;

        parser_pop_statement (context_p, &else_statement, sizeof (parser_if_else_statement_t));
        // Reached when the else part is complete; the jump that ended the then-part lands behind
        // it.
        parser_set_branch_to_current_position (context_p, &else_statement.branch);
        continue;
      }
      case PARSER_STATEMENT_DO_WHILE:
      {
        parser_parse_do_while_statement_end (context_p);
        continue;
      }
      case PARSER_STATEMENT_WHILE:
      {
        // One statement may complete several records: in "if (a) while (b) c;" the end of c
        // finishes the while, and that in turn finishes the if.
        parser_parse_while_statement_end (context_p);
        continue;
      }
      case PARSER_STATEMENT_FOR:
      {
        parser_parse_for_statement_end (context_p);
        continue;
      }
      case PARSER_STATEMENT_FOR_IN:
      {
        parser_parse_for_in_statement_end (context_p);
        continue;
      }
      case PARSER_STATEMENT_WITH:
      {
        parser_parse_with_statement_end (context_p);
        continue;
      }
      default:
      {
        return; /* blocks, switch, try and the start mark end only at "}" */
      }
    }
  }
}

// Compiles a script or a function body. Nested statements do not recurse here: a keyword pushes a
// record and the loop goes on with the inner statement, after which parser_finish_statements
// completes what waited for it. In the switch below, break means that a separator must follow, and
// continue that the next token starts a statement.
extern "C" void
parser_parse_statements (parser_context_t *context_p)
{
  parser_check_native_stack (context_p);
  parser_push_statement (context_p, PARSER_STATEMENT_START, NULL, 0);

  uint8_t hidden_token_type = parser_parse_directive_prologue (context_p);

  // Tested after the prologue, because a directive in the body can make the function strict when
  // its name and parameters have already been read.
  if ((context_p->status_flags & PARSER_STRICT_MODE) && (context_p->status_flags & PARSER_LEGACY_PARAMETERS))
  {
    parser_raise_error (context_p, PARSER_FAIL_NON_STRICT_PARAMETERS);
  }

  // The end of the source ends the list only when no record is open above START.
  while (context_p->token.type != LEXER_EOS || context_p->stack_top_uint8 != PARSER_STATEMENT_START)
  {
    // Between statements the operand stack holds nothing but the slots of open contexts.
    // Statements that leave a value behind are caught here.
    ZORVY_ASSERT (context_p->stack_depth == context_p->context_stack_depth);

    switch (context_p->token.type)
    {
      case LEXER_SEMICOLON:
      {
        break;
      }
      case LEXER_RIGHT_BRACE:
      {
        // "if (a) }" has no statement for the if.
        if (parser_is_single_statement (context_p->stack_top_uint8))
        {
          parser_raise_error (context_p, PARSER_FAIL_STATEMENT_EXPECTED);
        }
        // The brace itself is handled behind the switch, together with one that ends an
        // unterminated statement.
        break;
      }
      case LEXER_LEFT_BRACE:
      {
        parser_push_statement (context_p, PARSER_STATEMENT_BLOCK, NULL, 0);
        lexer_next_token (context_p);
        continue;
      }
      case LEXER_KEYW_VAR:
      {
        parser_parse_var_statement (context_p);
        break;
      }
      case LEXER_KEYW_FUNCTION:
      {
        /* No separator follows a declaration, but it completes the statements waiting for it. */
        parser_parse_function_statement (context_p);
        parser_flush_cbc (context_p);
        parser_finish_statements (context_p);
        continue;
      }
      case LEXER_KEYW_IF:
      {
        parser_parse_if_statement_start (context_p);
        continue;
      }
      case LEXER_KEYW_SWITCH:
      {
        parser_parse_switch_statement_start (context_p);
        continue;
      }
      case LEXER_KEYW_DO:
      {
        parser_loop_statement_t loop;
        parser_do_while_statement_t do_while_statement;
        uint8_t record[sizeof (parser_loop_statement_t) + sizeof (parser_do_while_statement_t)];

        // Pending code must be written first, or start_offset would point before it.
        parser_flush_cbc (context_p);
        loop.branch_list_p = NULL;
        do_while_statement.start_offset = context_p->byte_code_size;
        memcpy (record, &do_while_statement, sizeof (parser_do_while_statement_t));
        memcpy (record + sizeof (parser_do_while_statement_t), &loop, sizeof (parser_loop_statement_t));
        parser_push_statement (context_p, PARSER_STATEMENT_DO_WHILE, record, sizeof (record));
        lexer_next_token (context_p);
        continue;
      }
      case LEXER_KEYW_WHILE:
      {
        parser_parse_while_statement_start (context_p);
        continue;
      }
      case LEXER_KEYW_FOR:
      {
        parser_parse_for_statement_start (context_p);
        continue;
      }
      case LEXER_KEYW_WITH:
      {
        parser_parse_with_statement_start (context_p);
        continue;
      }
      case LEXER_KEYW_TRY:
      {
        parser_parse_try_statement_start (context_p);
        continue;
      }
      case LEXER_KEYW_CASE:
      {
        parser_parse_case_statement (context_p);
        continue;
      }
      case LEXER_KEYW_DEFAULT:
      {
        parser_parse_default_statement (context_p);
        continue;
      }
      case LEXER_KEYW_BREAK:
      {
        parser_parse_break_statement (context_p);
        break;
      }
      case LEXER_KEYW_CONTINUE:
      {
        parser_parse_continue_statement (context_p);
        break;
      }
      case LEXER_KEYW_THROW:
      {
        lexer_next_token (context_p);

        if (context_p->token.flags & LEXER_WAS_NEWLINE)
        {
          // Unlike return, throw has no form without a value, so a newline here is an error.
          parser_raise_error (context_p, PARSER_FAIL_EXPRESSION_EXPECTED);
        }

        parser_parse_expression (context_p, PARSER_EXPR_NO_OPTS);
        parser_emit_cbc (context_p, CBC_THROW);
        break;
      }
      case LEXER_KEYW_RETURN:
      {
        parser_parse_return_statement (context_p);
        break;
      }
      case LEXER_KEYW_DEBUGGER:
      {
        parser_emit_cbc (context_p, PARSER_TO_EXT_OPCODE (CBC_EXT_DEBUGGER));
        lexer_next_token (context_p);
        break;
      }
      case LEXER_LITERAL:
      {
        // An identifier is a label only if a colon follows; otherwise it starts an expression.
        if (context_p->token.lit_location.type == LEXER_IDENT_LITERAL && lexer_check_colon (context_p))
        {
          parser_parse_label (context_p);
          continue;
        }
        [[fallthrough]];
      }
      default:
      {
        // The value of an expression statement is dropped in functions and kept as the completion
        // value in script and eval code.
        int options = (context_p->status_flags & PARSER_IS_FUNCTION) ? PARSER_EXPR_DISCARD : PARSER_EXPR_TO_BLOCK;

        if (context_p->token.type == LEXER_EXPRESSION_START)
        {
          // Gives the expression parser the operator or bracket that followed the string; the
          // string itself is already pushed.
          context_p->token.type = hidden_token_type;
          options |= PARSER_EXPR_LITERAL_PUSHED;
        }

        parser_parse_expression (context_p, options);
        break;
      }
    }

    // From here on branches are resolved to the current position, so nothing may remain pending.
    parser_flush_cbc (context_p);

    if (context_p->token.type == LEXER_RIGHT_BRACE)
    {
      switch (context_p->stack_top_uint8)
      {
        case PARSER_STATEMENT_BLOCK:
        {
          // Only the record goes; a block needs no code of its own.
          parser_pop_statement (context_p, NULL, 0);
          lexer_next_token (context_p);
          break;
        }
        case PARSER_STATEMENT_SWITCH:
        case PARSER_STATEMENT_SWITCH_NO_DEFAULT:
        {
          parser_parse_switch_statement_end (context_p);
          break;
        }
        case PARSER_STATEMENT_TRY:
        {
          parser_parse_try_statement_end (context_p);
          break;
        }
        case PARSER_STATEMENT_START:
        {
          // In a braced function body this "}" ends the body. It stays the current token, and the
          // caller reads on from it. In a script there is nothing it could close.
          if (!(context_p->status_flags & PARSER_BODY_IN_BRACES))
          {
            parser_raise_error (context_p, PARSER_FAIL_UNMATCHED_RIGHT_BRACE);
          }

          ZORVY_ASSERT (context_p->stack_depth == 0 && context_p->context_stack_depth == 0);
          parser_pop_statement (context_p, NULL, 0);
          // The pop has pointed last_statement at whatever lies below the list; NULL marks that
          // this list has no records any more.
          context_p->last_statement.current_p = NULL;
          return;
        }
        default:
        {
          break; /* the statement a record waits for ends here; the record finishes below */
        }
      }
    }
    else if (context_p->token.type == LEXER_SEMICOLON)
    {
      lexer_next_token (context_p);
    }
    else if (context_p->token.type != LEXER_EOS && !(context_p->token.flags & LEXER_WAS_NEWLINE))
    {
      // A statement may end without ";" before "}", at the end of the source or at a newline.
      // Anything else, as in "a b", is an error.
      parser_raise_error (context_p, PARSER_FAIL_SEMICOLON_EXPECTED);
    }

    // For "{ if (a) b }" the "}" meets the if record first and is left current. The if is finished
    // here, and in the next round the same "}" closes the block.
    parser_finish_statements (context_p);
  }

  ZORVY_ASSERT (context_p->stack_depth == 0 && context_p->context_stack_depth == 0);

  parser_pop_statement (context_p, NULL, 0);
  context_p->last_statement.current_p = NULL;

  if (context_p->status_flags & PARSER_BODY_IN_BRACES)
  {
    // A braced body leaves through the "}" case above, so getting here means that the source ended
    // without it.
    parser_raise_error (context_p, PARSER_FAIL_STATEMENT_EXPECTED);
  }
}
