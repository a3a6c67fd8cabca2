/* Parsing, running and evaluating at the interface: results, refusals, thrown values, aborts and the one-call run. */
#include "c99-test.h"

/* The length comes from strlen, so the source ends at its first zero byte and the terminator is
   not handed to the engine. The caller owns the result and must release it, also when it is an
   error. */
static zorvy_api_value_t
eval_text (const char *source_p)
{
  return zorvy_eval ((const zorvy_char_t *) source_p, (zorvy_size_t) strlen (source_p), false);
}

/* Compiles the text without running it. The value returned is a function for zorvy_run, or an
   error value when the syntax is bad; the caller releases it in both cases. */
static zorvy_api_value_t
parse_text (const char *source_p)
{
  return zorvy_parse ((const zorvy_char_t *) source_p, (zorvy_size_t) strlen (source_p), false);
}

/* Evaluates the text and checks the number it gives; releases the result. */
static int
eval_gives_number (const char *source_p, double expected)
{
  const zorvy_api_value_t result = eval_text (source_p);
  /* The error flag is tested first, so that a thrown number does not pass as a result. The cast
     brings the expected number to the engine's own width: in a build with 32-bit numbers, a
     fraction such as 0.1 would otherwise differ from the double. */
  const int is_ok = !zorvy_value_has_error_flag (result) && zorvy_value_is_number (result)
                    && zorvy_get_number_value (result) == (zorvy_float_num_t) expected;

  zorvy_release_value (result);
  return is_ok;
}

static void
test_parse_and_run (void)
{
  zorvy_init (ZORVY_START_PLAIN);

  /* A parsed script runs as often as wanted, each time anew in the same global scope. */
  const zorvy_api_value_t counter = parse_text ("var runs = (typeof runs === 'number') ? runs + 1 : 1; runs * 10");
  CHECK (zorvy_value_is_function (counter) && !zorvy_value_has_error_flag (counter));

  for (int i = 1; i <= 3; i++)
  {
    /* The var statement does not reset a global that already exists, so runs goes 1, 2, 3 and the
       results are 10, 20 and 30. A fresh scope for each run would give 10 every time. */
    const zorvy_api_value_t result = zorvy_run (counter);
    CHECK (zorvy_get_number_value (result) == 10 * i);
    zorvy_release_value (result);
  }

  /* Source that stops in the middle of an expression. */
  const zorvy_api_value_t broken = parse_text ("var x = 1 +");
  CHECK_EQ (c99_error_kind (broken), ZORVY_ERROR_KIND_SYNTAX);
  CHECK (!zorvy_value_has_abort_flag (broken));

  /* Strict parsing: what is only an error in strict code. */
  const zorvy_api_value_t strict = zorvy_parse (C99_TEXT ("var eval = 1;"), 13, true);
  /* The same 13 bytes are parsed twice and only the last argument differs, so the refusal here can
     come from nothing but strict mode. */
  CHECK_EQ (c99_error_kind (strict), ZORVY_ERROR_KIND_SYNTAX);
  const zorvy_api_value_t sloppy = zorvy_parse (C99_TEXT ("var eval = 1;"), 13, false);
  CHECK (!zorvy_value_has_error_flag (sloppy));

  /* The resource name is not used; a null text is the empty script. */
  const zorvy_api_value_t named = zorvy_parse_named_resource (C99_TEXT ("name.js"), 7, C99_TEXT ("6 * 7"), 5, false);
  const zorvy_api_value_t named_result = zorvy_run (named);
  CHECK (zorvy_get_number_value (named_result) == 42);
  /* The length of 100 stands beside a null pointer on purpose: it must not be used to read any
     bytes. */
  const zorvy_api_value_t empty = zorvy_parse (NULL, 100, false);
  const zorvy_api_value_t empty_result = zorvy_run (empty);
  CHECK (zorvy_value_is_undefined (empty_result));

  /* A script that throws: the thrown value comes back behind the flag. */
  const zorvy_api_value_t thrower = parse_text ("throw new RangeError ('out')");
  const zorvy_api_value_t thrown = zorvy_run (thrower);
  CHECK_EQ (c99_error_kind (thrown), ZORVY_ERROR_KIND_RANGE);
  const zorvy_api_value_t message_name = c99_string ("message");
  /* The property is read through the value that still carries the error flag, and the check below
     expects the message itself, not a second error. */
  const zorvy_api_value_t message = zorvy_get_property (thrown, message_name);
  CHECK (C99_IS_STRING (message, "out"));

  /* Handles that are needed up to the end are gathered here and released once each, before the
     engine stops. The results of the loop above are missing because the loop releases them itself;
     a new handle in this test belongs in this list. */
  const zorvy_api_value_t released[] = { counter, broken, strict, sloppy, named, named_result, empty, empty_result,
                                         thrower, thrown, message_name, message };
  for (size_t i = 0; i < sizeof (released) / sizeof (released[0]); i++)
  {
    zorvy_release_value (released[i]);
  }
  zorvy_cleanup ();
}

static void
test_parse_function (void)
{
  zorvy_init (ZORVY_START_PLAIN);

  /* Name, parameter list and body are three separate texts, each followed by its length in bytes:
     3, 4 and 13. Change a literal and its number together. */
  const zorvy_api_value_t add = zorvy_parse_function (C99_TEXT ("add"), 3, C99_TEXT ("a, b"), 4,
                                                      C99_TEXT ("return a + b;"), 13, false);
  CHECK (zorvy_value_is_function (add));

  const zorvy_api_value_t args[2] = { zorvy_create_number (2), zorvy_create_number (3) };
  const zorvy_api_value_t sum = zorvy_call_function (add, zorvy_create_undefined (), args, 2);
  CHECK (zorvy_get_number_value (sum) == 5);

  /* Run as global code: every parameter is undefined. */
  const zorvy_api_value_t run_sum = zorvy_run (add);
  const zorvy_float_num_t nan = zorvy_get_number_value (run_sum);
  /* With both parameters undefined, a + b is NaN, the one number that is not equal to itself. That
     is why nan != nan is the test, with the type check beside it to show that the result is a
     number at all. */
  CHECK (zorvy_value_is_number (run_sum) && nan != nan);

  /* No list is the empty one; a broken list is a syntax error. */
  const zorvy_api_value_t no_args = zorvy_parse_function (NULL, 0, NULL, 0, C99_TEXT ("return arguments.length;"),
                                                          24, false);
  /* The function declares no parameters but is called with two arguments; arguments.length counts
     what was passed, so it gives 2. */
  const zorvy_api_value_t count = zorvy_call_function (no_args, zorvy_create_undefined (), args, 2);
  CHECK (zorvy_get_number_value (count) == 2);

  /* The gap between the two commas is the only error: the body is empty and has length 0, so the
     syntax error must come from the list. */
  const zorvy_api_value_t bad_list = zorvy_parse_function (NULL, 0, C99_TEXT ("a,,b"), 4, C99_TEXT (""), 0, false);
  CHECK_EQ (c99_error_kind (bad_list), ZORVY_ERROR_KIND_SYNTAX);

  const zorvy_api_value_t released[] = { add, sum, run_sum, no_args, count, bad_list };
  for (size_t i = 0; i < sizeof (released) / sizeof (released[0]); i++)
  {
    zorvy_release_value (released[i]);
  }
  zorvy_cleanup ();
}

/* Hands back its first argument. The result needs a reference of its own because the arguments
   stay with the caller, and the count is tested first so that an empty list is not read. Here it
   only serves as a host function for zorvy_run to refuse. */
static zorvy_api_value_t
host_identity (const zorvy_api_value_t function_obj,
               const zorvy_api_value_t this_val,
               const zorvy_api_value_t args_p[],
               const zorvy_length_t args_count)
{
  (void) function_obj;
  (void) this_val;

  return args_count > 0 ? zorvy_acquire_value (args_p[0]) : zorvy_create_undefined ();
}

/* Being callable is not enough for zorvy_run. Functions that a running script created, built-in
   functions, host functions, a number, a plain object and a flagged value must each give a
   TypeError, while a parsed script still runs. */
static void
test_run_refusals (void)
{
  zorvy_init (ZORVY_START_PLAIN);

  /* The inner function uses x, so unlike the later nested case it depends on the scope of the
     outer call. */
  const zorvy_api_value_t nested = eval_text ("(function () { var x = 1; return function () { return x; }; }) ()");
  const zorvy_api_value_t top_level = eval_text ("(function () { return 2; })");
  const zorvy_api_value_t global = zorvy_get_global_object ();
  const zorvy_api_value_t parse_int_name = c99_string ("parseInt");
  const zorvy_api_value_t built_in = zorvy_get_property (global, parse_int_name);
  const zorvy_api_value_t host_fn = zorvy_create_external_function (host_identity);
  const zorvy_api_value_t plain = parse_text ("3");
  /* This is a second reference to the same script, and only this handle gets the flag. It must be
     refused while plain, left unflagged, still runs and gives 3 below, so both handles need their
     own release. */
  zorvy_api_value_t flagged = zorvy_acquire_value (plain);
  zorvy_value_set_error_flag (&flagged);

  /* The inner function needs no environment of the outer one, so its scope is the global one too. */
  const zorvy_api_value_t nested_without_scope = eval_text ("(function () { return function () { return 1; }; }) ()");
  const zorvy_api_value_t refused[] = {
    nested, nested_without_scope, top_level, built_in, host_fn, zorvy_create_number (1), global, flagged,
  };
  for (size_t i = 0; i < sizeof (refused) / sizeof (refused[0]); i++)
  {
    const zorvy_api_value_t result = zorvy_run (refused[i]);
    CHECK_EQ (c99_error_kind (result), ZORVY_ERROR_KIND_TYPE);
    zorvy_release_value (result);
  }

  /* What zorvy_parse made runs, however often. */
  for (int i = 0; i < 2; i++)
  {
    const zorvy_api_value_t three = zorvy_run (plain);
    CHECK (zorvy_get_number_value (three) == 3);
    zorvy_release_value (three);
  }

  const zorvy_api_value_t released[] = { nested, nested_without_scope, top_level, global, parse_int_name, built_in,
                                         host_fn, plain, flagged };
  for (size_t i = 0; i < sizeof (released) / sizeof (released[0]); i++)
  {
    zorvy_release_value (released[i]);
  }
  zorvy_cleanup ();
}

/* Throws its first argument as an abort. */
static zorvy_api_value_t
host_abort (const zorvy_api_value_t function_obj,
            const zorvy_api_value_t this_val,
            const zorvy_api_value_t args_p[],
            const zorvy_length_t args_count)
{
  (void) function_obj;
  (void) this_val;

  /* The reference is taken before the flag is set, so the abort value returned to the engine is
     its own and not the caller's argument. */
  zorvy_api_value_t value = args_count > 0 ? zorvy_acquire_value (args_p[0]) : zorvy_create_undefined ();
  zorvy_value_set_abort_flag (&value);
  return value;
}

static zorvy_api_value_t
host_throw (const zorvy_api_value_t function_obj,
            const zorvy_api_value_t this_val,
            const zorvy_api_value_t args_p[],
            const zorvy_length_t args_count)
{
  (void) function_obj;
  (void) this_val;
  (void) args_p;
  (void) args_count;

  /* A handler throws by returning an error value; script code then sees it as an ordinary
     exception of type EvalError. */
  return zorvy_create_error (ZORVY_ERROR_KIND_EVAL, C99_TEXT ("from the host"));
}

static void
register_function (const char *name_p, zorvy_host_handler_t handler_p)
{
  /* The registration result is released unread. If registering failed, the scripts that call the
     name would show it. */
  zorvy_release_value (zorvyx_handler_register_global ((const zorvy_char_t *) name_p, handler_p));
}

static void
test_eval (void)
{
  zorvy_init (ZORVY_START_PLAIN);

  CHECK (eval_gives_number ("1 + 2", 3));

  const zorvy_api_value_t nothing = zorvy_eval (C99_TEXT (""), 0, false);
  CHECK (zorvy_value_is_undefined (nothing) && !zorvy_value_has_error_flag (nothing));

  /* is_strict is ignored: an undeclared name still becomes a global property. */
  const zorvy_api_value_t assigned = zorvy_eval (C99_TEXT ("undeclared_name = 5"), 19, true);
  CHECK (zorvy_get_number_value (assigned) == 5);
  const zorvy_api_value_t global = zorvy_get_global_object ();
  const zorvy_api_value_t name = c99_string ("undeclared_name");
  /* The name is looked up on the global object from the host side, which shows that the assignment
     made a real property there and did not merely return 5. */
  const zorvy_api_value_t stored = zorvy_get_property (global, name);
  CHECK (zorvy_get_number_value (stored) == 5);

  /* Its own directive does make it strict. */
  const zorvy_api_value_t strict = eval_text ("'use strict'; another_undeclared = 1");
  CHECK_EQ (c99_error_kind (strict), ZORVY_ERROR_KIND_REFERENCE);

  /* The global object is this, and a syntax error is thrown. */
  const zorvy_api_value_t this_value = eval_text ("this");
  /* Two handles to one object compare equal as plain values, yet each is a reference of its own,
     so this_value and global are both released at the end. */
  CHECK (this_value == global);
  const zorvy_api_value_t syntax = eval_text ("(");
  CHECK_EQ (c99_error_kind (syntax), ZORVY_ERROR_KIND_SYNTAX);
  const zorvy_api_value_t thrown = eval_text ("throw 7");
  /* A script may throw something that is not an Error object, so the flag and the number are
     checked directly instead of an error type. */
  CHECK (zorvy_value_has_error_flag (thrown) && zorvy_get_number_value (thrown) == 7);

  /* A host exception is caught by script; a host abort is not. */
  register_function ("hostThrow", host_throw);
  register_function ("hostAbort", host_abort);
  const zorvy_api_value_t caught = eval_text ("try { hostThrow (); } catch (e) { e.message + ' caught' }");
  CHECK (C99_IS_STRING (caught, "from the host caught"));
  /* The digit tells the cases apart: 1 means nothing was thrown, 3 that the wrong type was caught,
     and 2 that script sees a genuine EvalError. */
  CHECK (eval_gives_number ("try { hostThrow (); 1 } catch (e) { e instanceof EvalError ? 2 : 3 }", 2));

  const zorvy_api_value_t aborted =
    eval_text ("var finallyRan = false; try { hostAbort (9); } catch (e) { 'caught' } finally { finallyRan = true; }");
  /* If the catch block had taken the abort, the result would be the string 'caught' without a
     flag. Instead the 9 comes out with the abort flag still on it. */
  CHECK (zorvy_value_has_abort_flag (aborted) && zorvy_get_number_value (aborted) == 9);

  /* A host exception that reaches the top stays an exception. */
  const zorvy_api_value_t uncaught = eval_text ("hostThrow ()");
  CHECK (zorvy_value_has_error_flag (uncaught) && !zorvy_value_has_abort_flag (uncaught));
  CHECK_EQ (zorvy_get_error_type (uncaught), ZORVY_ERROR_KIND_EVAL);

  /* Engine errors carry no message. */
  const zorvy_api_value_t engine_error = eval_text ("null.x");
  CHECK_EQ (c99_error_kind (engine_error), ZORVY_ERROR_KIND_TYPE);
  const zorvy_api_value_t message_name = c99_string ("message");
  /* The test asks for an own property because Error.prototype has a message too, an empty string,
     which a normal read would find. */
  const zorvy_api_value_t own_message = zorvy_has_own_property (engine_error, message_name);
  CHECK (!zorvy_get_boolean_value (own_message));

  const zorvy_api_value_t jobs = zorvy_run_all_enqueued_jobs ();
  CHECK (zorvy_value_is_undefined (jobs) && !zorvy_value_has_error_flag (jobs));

  const zorvy_api_value_t released[] = { nothing, assigned, global, name, stored, strict, this_value, syntax, thrown,
                                         caught, aborted, uncaught, engine_error, message_name };
  for (size_t i = 0; i < sizeof (released) / sizeof (released[0]); i++)
  {
    zorvy_release_value (released[i]);
  }
  zorvy_cleanup ();
}

static void
test_run_simple (void)
{
  typedef struct
  {
    const char *source_p;
    bool expected;
  } simple_case_t;
  /* Only a script that runs to its end counts as success, the empty one included. A syntax error,
     a thrown error and a call of an unknown name all give false. */
  static const simple_case_t cases[] = {
    { "var a = 1; a + 1;", true },
    { "", true },
    { "var a = ;", false },
    { "throw new Error ('x')", false },
    { "undefinedFunction ()", false },
  };

  for (size_t i = 0; i < sizeof (cases) / sizeof (cases[0]); i++)
  {
    /* No zorvy_init stands before this loop, since each call starts and stops the engine by itself
       and takes the start flags as its last argument. */
    const bool ok = zorvy_run_simple ((const zorvy_char_t *) cases[i].source_p,
                                      (zorvy_size_t) strlen (cases[i].source_p),
                                      ZORVY_START_PLAIN);
    CHECK_EQ (ok, cases[i].expected);
  }

  /* The engine is stopped again afterwards: it starts anew. */
  zorvy_init (ZORVY_START_PLAIN);
  /* The first case above set a to 1. Finding it undefined here shows that no globals outlive the
     run. */
  CHECK (eval_gives_number ("typeof a === 'undefined' ? 1 : 2", 1));
  zorvy_cleanup ();
}

int
main (void)
{
  /* Each test starts and stops the engine itself, so none relies on another. A failed check only
     raises the shared counter and the rest still run; c99_finish turns the count into the exit
     status. */
  test_parse_and_run ();
  test_parse_function ();
  test_run_refusals ();
  test_eval ();
  test_run_simple ();
  return c99_finish ("api-run");
}
