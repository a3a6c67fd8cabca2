/* Placeholders for the expression and statement parsers: only an empty statement list compiles yet. */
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
  if (context_p->token.type != LEXER_EOS)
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
