/* Placeholders for the function and statement parsers: no nested code can be compiled yet. */
#include "js-parser-internal.h"

/* Nothing calls these while there is no expression or statement parser. */
extern "C" ecma_compiled_code_t *
parser_parse_function (parser_context_t *context_p, uint32_t status_flags)
{
  ZORVY_UNUSED (context_p);
  ZORVY_UNUSED (status_flags);
  ZORVY_UNREACHABLE ();
}

extern "C" ecma_compiled_code_t *
parser_parse_arrow_function (parser_context_t *context_p, uint32_t status_flags)
{
  ZORVY_UNUSED (context_p);
  ZORVY_UNUSED (status_flags);
  ZORVY_UNREACHABLE ();
}

extern "C" void
parser_free_jumps (parser_stack_iterator_t iterator)
{
  ZORVY_UNUSED (iterator);
  ZORVY_UNREACHABLE ();
}
