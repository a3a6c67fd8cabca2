/* Declarations of later scripts against a global object that takes no new properties. */
#include <gtest/gtest.h>

#include <string.h>

#include "zcontext.h"
#include "zorvy-api.h"

namespace
{
zorvy_api_value_t
parse_text (const char *source_p)
{
  return zorvy_parse ((const zorvy_char_t *) source_p, (zorvy_size_t) strlen (source_p), false);
}

/* Parses and runs the text; the run's result, which the caller releases. */
zorvy_api_value_t
run_text (const char *source_p)
{
  const zorvy_api_value_t code = parse_text (source_p);
  EXPECT_FALSE (zorvy_value_has_error_flag (code)) << source_p;

  const zorvy_api_value_t result = zorvy_run (code);
  zorvy_release_value (code);
  return result;
}

bool
runs_to_true (const char *source_p)
{
  const zorvy_api_value_t result = run_text (source_p);
  const bool is_true = !zorvy_value_has_error_flag (result) && zorvy_value_is_boolean (result)
                       && zorvy_get_boolean_value (result);
  zorvy_release_value (result);
  return is_true;
}
} // namespace

TEST (global_declarations, later_scripts_fail_with_a_catchable_type_error)
{
  zorvy_init (ZORVY_START_PLAIN);

  zorvy_release_value (run_text ("var before = 1; function before_f () { return 2; } Object.preventExtensions (this)"));

  const char *refused[] = {
    "'use strict'; var x; x = 1",
    "var y = 1",
    "function g () {}",
    "'use strict'; var before, z",
  };

  for (const char *source_p : refused)
  {
    const zorvy_api_value_t result = run_text (source_p);
    EXPECT_EQ (zorvy_get_error_type (result), ZORVY_ERROR_KIND_TYPE) << source_p;
    zorvy_release_value (result);
  }

  /* Nothing of the failed scripts ran or stayed; names already present are declared again. */
  EXPECT_TRUE (runs_to_true ("typeof x === 'undefined' && typeof y === 'undefined' && typeof g === 'undefined'"));
  EXPECT_TRUE (runs_to_true ("'use strict'; var before; function before_f () { return 3; } before_f () === 3"));

  /* The same declaration through eval is an error that script code can catch. */
  EXPECT_TRUE (runs_to_true ("try { eval ('var w = 1'); false } catch (e) { e instanceof TypeError }"));
  EXPECT_TRUE (runs_to_true ("try { (0, eval) ('\"use strict\"; var w'); true } catch (e) { false }"));

  zorvy_cleanup ();
  EXPECT_EQ (ZORVY_CONTEXT (zmem_heap_allocated_size), 0u);
}
