/* Parser driver: the one error exit of a compilation and the release of literal pools. */
#include "js-parser-internal.h"

extern "C" void
parser_literal_pool_free (parser_list_t *literal_pool_p)
{
  parser_list_iterator_t literal_iterator;
  lexer_literal_t *literal_p;

  parser_list_iterator_init (literal_pool_p, &literal_iterator);

  while ((literal_p = (lexer_literal_t *) parser_list_iterator_next (&literal_iterator)) != NULL)
  {
    util_free_literal (literal_p);
  }

  parser_list_free (literal_pool_p);
}

/* Frees what the enclosing functions of the one being compiled hold, then unwinds to the
 * trap; the innermost stream and the outermost pool are left for the trap's owner. */
extern "C" void
parser_raise_error (parser_context_t *context_p, parser_fail_code_t error)
{
  parser_saved_context_t *saved_context_p = context_p->saved_context_p;

  while (saved_context_p != NULL)
  {
    parser_cbc_stream_free (&saved_context_p->byte_code);

    parser_literal_pool_free (&context_p->literal_pool);
    context_p->literal_pool = saved_context_p->literal_pool;

    if (saved_context_p->last_statement.current_p != NULL)
    {
      parser_free_jumps (saved_context_p->last_statement);
    }

    saved_context_p = saved_context_p->prev_context_p;
  }

  context_p->error = error;
  longjmp (context_p->error_trap, 1);
}
