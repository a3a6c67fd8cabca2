/* Snapshots at the interface: saving, running copied and in place, loading a function, merging and literal export. */
#include "c99-test.h"

/* The snapshot buffers are word arrays, so they are aligned for uint32_t, while the sizes given to
   and returned by the calls are in bytes: sizeof (first) is 2048. */
static uint32_t first[512];
static uint32_t second[512];
static uint32_t merged[1024];

static void
test_save_and_run (void)
{
  zorvy_init (ZORVY_START_PLAIN);

  const char *source_p = "var greeting = 'hello'; greeting + ' ' + 6 * 7";
  const size_t size = zorvy_parse_and_save_snapshot (C99_TEXT (source_p), strlen (source_p), true, false, first,
                                                     sizeof (first));
  CHECK (size > 24);

  /* The first round passes false and the second true for the copy argument. Both read the same
     buffer, so the first run must leave it fit for another; 6 * 7 makes the tail "42". */
  for (int copy = 0; copy < 2; copy++)
  {
    const zorvy_api_value_t result = zorvy_exec_snapshot (first, size, copy != 0);
    CHECK (C99_IS_STRING (result, "hello 42"));
    zorvy_release_value (result);
  }

  /* A buffer that is no snapshot gives a TypeError; an index past the last function a RangeError. */
  const zorvy_api_value_t refused = zorvy_exec_snapshot (first, 24, false);
  /* This is the good buffer with its size cut to 24, so the size alone causes the refusal. */
  CHECK_EQ (c99_error_kind (refused), ZORVY_ERROR_KIND_TYPE);
  zorvy_release_value (refused);

  /* The saved script is the function at index 0, which makes 1 the first index out of range. */
  const zorvy_api_value_t missing = zorvy_exec_snapshot_at (first, size, 1, false);
  CHECK_EQ (c99_error_kind (missing), ZORVY_ERROR_KIND_RANGE);
  zorvy_release_value (missing);

  zorvy_cleanup ();
}

static void
test_function_and_merge (void)
{
  zorvy_init (ZORVY_START_PLAIN);

  const size_t first_size = zorvy_parse_and_save_function_snapshot (C99_TEXT ("return a * b"), 12, C99_TEXT ("a, b"),
                                                                    4, false, first, sizeof (first));
  const size_t second_size = zorvy_parse_and_save_snapshot (C99_TEXT ("'second'"), 8, false, false, second,
                                                            sizeof (second));
  CHECK (first_size > 0 && second_size > 0);

  const uint32_t *inputs[2] = { first, second };
  size_t sizes[2] = { first_size, second_size };
  /* The pointer starts non-null so that the NULL check below proves a successful merge writes it. */
  const char *error_p = "unset";
  const size_t merged_size = zorvy_merge_snapshots (inputs, sizes, 2, merged, sizeof (merged), &error_p);
  CHECK (merged_size > 0 && error_p == NULL);

  /* One input is refused with 0 and a message. The calls below still use merged with the earlier
     merged_size, so this failure must leave the buffer alone. */
  CHECK_EQ (zorvy_merge_snapshots (inputs, sizes, 1, merged, sizeof (merged), &error_p), 0);
  CHECK (error_p != NULL && strcmp (error_p, "at least two snapshots must be passed") == 0);

  /* Functions keep the order of the inputs: index 0 is the multiply function from first, index 1
     the script from second. */
  const zorvy_api_value_t multiply = zorvy_load_function_snapshot_at (merged, merged_size, 0, false);
  CHECK (zorvy_value_is_function (multiply));
  const zorvy_api_value_t args[2] = { zorvy_create_number (6), zorvy_create_number (7) };
  const zorvy_api_value_t undefined = zorvy_create_undefined ();
  const zorvy_api_value_t product = zorvy_call_function (multiply, undefined, args, 2);
  CHECK (zorvy_get_number_value (product) == 42);
  /* The call does not take over its arguments, so the caller releases them as well as the product. */
  zorvy_release_value (product);
  zorvy_release_value (undefined);
  zorvy_release_value (args[0]);
  zorvy_release_value (args[1]);
  zorvy_release_value (multiply);

  const zorvy_api_value_t text = zorvy_exec_snapshot_at (merged, merged_size, 1, true);
  CHECK (C99_IS_STRING (text, "second"));
  zorvy_release_value (text);

  zorvy_cleanup ();
}

static void
test_literals (void)
{
  zorvy_init (ZORVY_START_PLAIN);

  const char *source_p = "var beta = 1, a; alpha (beta);";
  const size_t size = zorvy_parse_and_save_literals (C99_TEXT (source_p), strlen (source_p), false, first,
                                                     sizeof (first), false);
  /* Each line is a length, a space and the name. Shorter names come first whatever their place in
     the source, and the lines take 4 + 7 + 8 = 19 bytes. */
  CHECK (size == 19 && memcmp (first, "1 a\n4 beta\n5 alpha\n", 19) == 0);

  zorvy_cleanup ();
}

int
main (void)
{
  test_save_and_run ();
  test_function_and_merge ();
  test_literals ();
  return c99_finish ("api-snapshot");
}
