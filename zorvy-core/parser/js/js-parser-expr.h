/* Pending-instruction tests and rewrites shared by the expression and statement parsers. */
#ifndef JS_PARSER_EXPR_H
#define JS_PARSER_EXPR_H

#include "js-parser-internal.h"

static inline bool
parser_is_push_literal (uint16_t opcode)
{
  return opcode == CBC_PUSH_LITERAL || opcode == CBC_PUSH_TWO_LITERALS || opcode == CBC_PUSH_THREE_LITERALS;
}

/* Increments, decrements, calls and assignments: the forms that leave no value behind. */
static inline bool
parser_is_no_result_opcode (uint16_t opcode)
{
  return opcode >= CBC_PRE_INCR && opcode <= CBC_ASSIGN_BIT_XOR_LITERAL;
}

static inline bool
parser_is_binary_token (uint8_t type)
{
  return type >= LEXER_FIRST_BINARY_OP && type <= LEXER_LAST_BINARY_OP;
}

/* The last literal of a pending one-, two- or three-literal push is an identifier. */
static inline bool
parser_last_literal_is_identifier (parser_context_t *context_p)
{
  return parser_is_push_literal (context_p->last_cbc_opcode) && context_p->last_cbc.literal_type == LEXER_IDENT_LITERAL;
}

/* Takes the last literal out of the pending push and returns it; a shorter push stays pending. */
static inline uint16_t
parser_take_last_literal (parser_context_t *context_p)
{
  uint16_t literal_index;

  switch (context_p->last_cbc_opcode)
  {
    case CBC_PUSH_LITERAL:
    {
      literal_index = context_p->last_cbc.literal_index;
      context_p->last_cbc_opcode = PARSER_CBC_UNAVAILABLE;
      break;
    }
    case CBC_PUSH_TWO_LITERALS:
    {
      literal_index = context_p->last_cbc.value;
      context_p->last_cbc_opcode = CBC_PUSH_LITERAL;
      break;
    }
    default:
    {
      ZORVY_ASSERT (context_p->last_cbc_opcode == CBC_PUSH_THREE_LITERALS);
      literal_index = context_p->last_cbc.third_literal_index;
      context_p->last_cbc_opcode = CBC_PUSH_TWO_LITERALS;
      break;
    }
  }

  /* Only the last literal's kind is recorded, so the remaining ones are of no known kind. */
  context_p->last_cbc.literal_type = LEXER_UNUSED_LITERAL;
  context_p->last_cbc.literal_object_type = LEXER_LITERAL_OBJECT_ANY;
  return literal_index;
}

/* A pending property read becomes the push of its object and key, so that a
 * store or an update can follow it: the read itself is dropped.  Returns false
 * when the pending instruction reads no property (the target is no reference). */
static inline bool
parser_unfold_prop_push (parser_context_t *context_p)
{
  switch (context_p->last_cbc_opcode)
  {
    case CBC_PUSH_PROP:
    {
      context_p->last_cbc_opcode = PARSER_CBC_UNAVAILABLE; /* object and key are on the stack already */
      return true;
    }
    case CBC_PUSH_PROP_LITERAL:
    {
      context_p->last_cbc_opcode = CBC_PUSH_LITERAL;
      return true;
    }
    case CBC_PUSH_PROP_LITERAL_LITERAL:
    {
      context_p->last_cbc_opcode = CBC_PUSH_TWO_LITERALS;
      return true;
    }
    case CBC_PUSH_PROP_THIS_LITERAL:
    {
      context_p->last_cbc_opcode = CBC_PUSH_THIS_LITERAL;
      return true;
    }
    default:
    {
      return false;
    }
  }
}

#endif /* !JS_PARSER_EXPR_H */
