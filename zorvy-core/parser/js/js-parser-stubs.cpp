/* Placeholders for the expression and statement parsers: only empty statement lists compile yet. */
#include "js-parser-internal.h"

extern "C" void
parser_parse_expression (parser_context_t *context_p, int options)
{
  ZORVY_UNUSED (context_p);
  ZORVY_UNUSED (options);
  ZORVY_UNREACHABLE ();
}

extern "C" void
parser_parse_statements (parser_context_t *context_p)
{
  const uint8_t end_type = (context_p->status_flags & PARSER_BODY_IN_BRACES) ? LEXER_RIGHT_BRACE : LEXER_EOS;

  if (context_p->token.type != end_type)
  {
    parser_raise_error (context_p, PARSER_FAIL_STATEMENT_EXPECTED);
  }
}

extern "C" void
parser_free_jumps (parser_stack_iterator_t iterator)
{
  ZORVY_UNUSED (iterator);
  ZORVY_UNREACHABLE ();
}
