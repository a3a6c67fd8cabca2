/* Extension handlers: print's output, assert's two outcomes, gc, and installation as globals. */
#include "c99-test.h"

/* Calls a handler the way a script calls the global function, through the global object. */
static zorvy_api_value_t
call_global (const char *name_p, const zorvy_api_value_t *args_p, zorvy_size_t count)
{
  const zorvy_api_value_t global = zorvy_get_global_object ();
  const zorvy_api_value_t name = c99_string (name_p);
  /* Looking the handler up by name on each call means the registration is exercised along with the
     handler. */
  const zorvy_api_value_t function = zorvy_get_property (global, name);
  /* The result, error or not, belongs to the caller; the arguments stay the caller's to release as
     well. */
  const zorvy_api_value_t result = zorvy_call_function (function, zorvy_create_undefined (), args_p, count);

  zorvy_release_value (function);
  zorvy_release_value (name);
  zorvy_release_value (global);
  return result;
}

/* Starts an engine and installs the three handlers. The shut-down is left to the caller, since a
   failing assert ends the process before one could run. */
static void
start_with_handlers (void)
{
  zorvy_init (ZORVY_START_PLAIN);

  const zorvy_api_value_t results[] = {
    zorvyx_handler_register_global (C99_TEXT ("print"), zorvyx_handler_print),
    zorvyx_handler_register_global (C99_TEXT ("assert"), zorvyx_handler_assert),
    zorvyx_handler_register_global (C99_TEXT ("gc"), zorvyx_handler_gc),
  };
  for (size_t i = 0; i < 3; i++)
  {
    CHECK (zorvy_value_is_boolean (results[i]) && zorvy_get_boolean_value (results[i]));
    zorvy_release_value (results[i]);
  }
}

/* Returning an error value is how a native function throws, so converting an object with this
   toString to text fails with a TypeError. */
static zorvy_api_value_t
throwing_to_string (const zorvy_api_value_t function_obj,
                    const zorvy_api_value_t this_val,
                    const zorvy_api_value_t args_p[],
                    const zorvy_length_t args_count)
{
  (void) function_obj;
  (void) this_val;
  (void) args_p;
  (void) args_count;

  return zorvy_create_error (ZORVY_ERROR_KIND_TYPE, C99_TEXT ("no text"));
}

/* The printing runs in a child; the engine must end empty there too. */
static void
print_cases (void)
{
  start_with_handlers ();

  CHECK_EQ (c99_error_kind (call_global ("print", NULL, 0)), 0);

  const zorvy_api_value_t mixed[3] = { zorvy_create_number (1), c99_string ("a"), zorvy_create_boolean (true) };
  zorvy_release_value (call_global ("print", mixed, 3));

  /* 300 ASCII characters, then 300 characters of three bytes each: both cross the 256-byte pieces. */
  char long_text[3 * 300 + 1];
  memset (long_text, 'x', 300);
  /* The last character differs from the rest, so text lost or repeated at the end shows in the
     comparison. */
  long_text[299] = 'y';
  long_text[300] = '\0';
  const zorvy_api_value_t ascii = c99_string (long_text);
  for (int i = 0; i < 300; i++)
  {
    /* Three-byte characters do not divide 256 evenly: 85 of them fill 255 bytes, so a piece of
       exactly 256 would split the next one. */
    memcpy (long_text + 3 * i, i == 299 ? "\xe2\x82\xac" : "\xe2\x80\xa2", 3);
  }
  long_text[900] = '\0';
  const zorvy_api_value_t wide = c99_string (long_text);
  const zorvy_api_value_t long_args[2] = { ascii, wide };
  zorvy_release_value (call_global ("print", long_args, 2));

  /* A zero character and a character above U+FFFF (printed as its CESU-8 surrogates). */
  const zorvy_api_value_t zero = zorvy_create_string_sz (C99_TEXT ("a\0b"), 3);
  const zorvy_api_value_t astral = c99_string ("\xf0\x9f\x98\x80");
  const zorvy_api_value_t special[2] = { zero, astral };
  zorvy_release_value (call_global ("print", special, 2));

  /* An argument whose toString throws: earlier ones stay printed, the newline follows, the error comes back. */
  const zorvy_api_value_t object = zorvy_create_object ();
  const zorvy_api_value_t to_string = c99_string ("toString");
  const zorvy_api_value_t thrower = zorvy_create_external_function (throwing_to_string);
  zorvy_release_value (zorvy_set_property (object, to_string, thrower));
  const zorvy_api_value_t failing[3] = { c99_string ("before"), object, c99_string ("after") };
  const zorvy_api_value_t error = call_global ("print", failing, 3);
  CHECK_EQ (c99_error_kind (error), ZORVY_ERROR_KIND_TYPE);

  const zorvy_api_value_t released[] = { mixed[1], ascii, wide, zero, astral, object, to_string, thrower, failing[0],
                                         failing[2], error };
  for (size_t i = 0; i < sizeof (released) / sizeof (released[0]); i++)
  {
    zorvy_release_value (released[i]);
  }

  zorvy_cleanup ();
  /* Failed checks are counted in the child's own memory. The exit status is what carries them to
     test_print, which expects 0. */
  if (c99_failures > 0)
  {
    exit (1);
  }
}

/* Builds the expected text step by step in the order of the calls in print_cases, so a change
   there needs the same change here. */
static void
test_print (void)
{
  static char output[4096];
  char expected[4096];
  char *end_p = expected;

  /* The first newline is the whole output of the call without arguments; the next line shows
     single spaces between values. */
  end_p += sprintf (end_p, "\n1 a true\n");
  memset (end_p, 'x', 299);
  end_p += 299;
  *end_p++ = 'y';
  *end_p++ = ' ';
  for (int i = 0; i < 299; i++)
  {
    memcpy (end_p, "\xe2\x80\xa2", 3);
    end_p += 3;
  }
  end_p += sprintf (end_p, "\xe2\x82\xac\n");
  /* The zero character is expected as the six visible characters of its escape, not as a zero
     byte, which would end strcmp early. The last six bytes are the surrogates D83D and DE00, the
     CESU-8 form of U+1F600. */
  end_p += sprintf (end_p, "a\\u0000b \xed\xa0\xbd\xed\xb8\x80\n");
  /* No space follows the word: the argument that fails leaves no separator behind, and the one
     after it is not printed. */
  end_p += sprintf (end_p, "before\n");

  CHECK_EQ (c99_run_child (print_cases, output, sizeof (output)), 0);
  if (strcmp (output, expected) != 0)
  {
    fprintf (stderr, "print wrote:\n%s\ninstead of:\n%s\n", output, expected);
    c99_failures++;
  }
}

static void
test_assert_and_gc (void)
{
  start_with_handlers ();

  const zorvy_api_value_t yes = zorvy_create_boolean (true);
  const zorvy_api_value_t result = call_global ("assert", &yes, 1);
  CHECK (zorvy_value_is_boolean (result) && zorvy_get_boolean_value (result));

  /* gc keeps what is reachable and frees what is not. */
  const zorvy_api_value_t global = zorvy_get_global_object ();
  const zorvy_api_value_t name = c99_string ("kept");
  const zorvy_api_value_t kept = zorvy_create_object ();
  zorvy_release_value (zorvy_set_property (global, name, kept));
  /* From here on the global object alone holds the object, so finding it again after gc shows that
     reachability kept it. */
  zorvy_release_value (kept);

  const zorvy_api_value_t gc_result = call_global ("gc", NULL, 0);
  CHECK (zorvy_value_is_undefined (gc_result));

  const zorvy_api_value_t again = zorvy_get_property (global, name);
  CHECK (zorvy_value_is_object (again) && !zorvy_value_has_error_flag (again));

  /* Registered handlers are ordinary writable global functions. */
  const zorvy_api_value_t print_name = c99_string ("print");
  const zorvy_api_value_t print = zorvy_get_property (global, print_name);
  CHECK_EQ (zorvy_value_get_type (print), ZORVY_KIND_FUNCTION);

  const zorvy_api_value_t released[] = { result, global, name, again, print_name, print };
  for (size_t i = 0; i < sizeof (released) / sizeof (released[0]); i++)
  {
    zorvy_release_value (released[i]);
  }
  zorvy_cleanup ();
}

/* The failing calls: no argument, false, the number 1, and two arguments. */
static int assert_case;

static void
failing_assert (void)
{
  start_with_handlers ();

  /* Case 2 shows that a truthy value is not enough. Case 3 passes true twice, so its failure comes
     from the argument count and not from the value. */
  const zorvy_api_value_t args[2] = {
    assert_case == 2 ? zorvy_create_number (1) : zorvy_create_boolean (assert_case == 3),
    zorvy_create_boolean (true),
  };
  const zorvy_size_t counts[4] = { 0, 1, 1, 2 };

  zorvy_release_value (call_global ("assert", args, counts[assert_case]));
  /* Should assert return, status 0 would differ from the 120 the parent expects and be reported
     there. */
  exit (0); /* not reached */
}

static void
test_assert_failures (void)
{
  char output[512];

  /* The static is itself the loop counter, since the child's function takes no arguments and reads
     its case from there. */
  for (assert_case = 0; assert_case < 4; assert_case++)
  {
    CHECK_EQ (c99_run_child (failing_assert, output, sizeof (output)), 120);
    CHECK (strcmp (output, "Script Error: assertion failed\n") == 0);
  }
}

int
main (void)
{
  test_print ();
  test_assert_and_gc ();
  test_assert_failures ();
  return c99_finish ("api-handlers");
}
