/* libFuzzer harness of the lexer and the literal pool: any bytes end in a token stream or a syntax error, never a leak. */
#include <stdio.h>
#include <stdlib.h>

#include "lexer-test-driver.h"

/* The first byte picks the mode, the rest is the source text. */
extern "C" int
LLVMFuzzerTestOneInput (const uint8_t *data_p, size_t size)
{
  if (size == 0)
  {
    return 0;
  }

  lexer_test_run_t run = {};
  run.status_flags = (data_p[0] & 0x1) ? PARSER_STRICT_MODE : 0;
  run.construct_literals = (data_p[0] & 0x2) == 0;
  run.push_numbers = (data_p[0] & 0x4) != 0;
  run.regexps = true;
  run.regexp_parse_only = (data_p[0] & 0x8) == 0;

  zorvy_init (ZORVY_START_PLAIN);

  const uint32_t error = lexer_test_run (&run, data_p + 1, size - 1);

  if (error == PARSER_FAIL_OUT_OF_MEMORY || error == 18 || error > PARSER_FAIL_NON_STRICT_PARAMETERS)
  {
    fprintf (stderr, "unexpected compile error %u\n", error);
    abort ();
  }

  zorvy_cleanup (); /* stops the process when anything is left on the heap */
  return 0;
}
