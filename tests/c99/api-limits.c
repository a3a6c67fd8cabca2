/* Arguments a host or script chose badly: sizes the heap cannot hold give a
 * RangeError and integers outside an enumeration are refused, never the end
 * of the process. */
#include "c99-test.h"

static zorvy_api_value_t
eval_text (const char *source_p)
{
  return zorvy_eval ((const zorvy_char_t *) source_p, (zorvy_size_t) strlen (source_p), false);
}

/* The standard error type a script throws, 0 when it throws nothing. */
static int
eval_error_kind (const char *source_p)
{
  zorvy_api_value_t result = eval_text (source_p);
  const int kind = c99_error_kind (result);
  zorvy_release_value (result);
  return kind;
}

static void
test_sizes_the_heap_cannot_hold (void)
{
  zorvy_init (ZORVY_START_PLAIN);

  static const char *const too_large[] = {
    "new ArrayBuffer (512 * 1024 * 1024)",
    "new ArrayBuffer (4294967040)", /* a length 32-bit floats hold too */
    "new Uint8Array (100 * 1024 * 1024)",
    "new Float32Array (1e8)",
    "new Int16Array (1e8)",
    /* a buffer that nearly fills the heap, then a copy of it */
    "var big = new ArrayBuffer (40 * 1024 * 1024); big.slice (0)",
    /* the joined text fits the heap once, not next to its pieces and its copy */
    "var t = 'abcdefgh'; for (var i = 0; i < 20; i++) t += t; [t, t, t, t, t, t].join ('')",
    "'x'.concat (t, t, t, t, t, t)",
    /* doubling a text: by the last step at the latest it is larger than the heap */
    "var u = 'abcdefgh'; for (var i = 0; i < 23; i++) u += u; u",
    "var v = 'abcdefgh'; for (var i = 0; i < 23; i++) v = v + v; v",
    "(function () { var w = 'abcdefgh'; for (var i = 0; i < 23; i++) w += w; return w; }) ()",
  };
  for (size_t i = 0; i < sizeof (too_large) / sizeof (too_large[0]); i++)
  {
    if (eval_error_kind (too_large[i]) != ZORVY_ERROR_KIND_RANGE)
    {
      fprintf (stderr, "no RangeError for: %s\n", too_large[i]);
      c99_failures++;
    }
  }
  zorvy_release_value (eval_text ("big = t = u = v = undefined"));

  zorvy_api_value_t huge = zorvy_create_arraybuffer (0xffffffffu);
  CHECK_EQ (c99_error_kind (huge), ZORVY_ERROR_KIND_RANGE);
  zorvy_release_value (huge);
  huge = zorvy_create_arraybuffer (65 * 1024 * 1024);
  CHECK_EQ (c99_error_kind (huge), ZORVY_ERROR_KIND_RANGE);
  zorvy_release_value (huge);
  huge = zorvy_create_typedarray (ZORVY_TA_UINT32, 0x10000000u);
  CHECK_EQ (c99_error_kind (huge), ZORVY_ERROR_KIND_RANGE);
  zorvy_release_value (huge);

  /* What the failed attempts left is collected: a buffer of most of the heap still comes. */
  zorvy_api_value_t large = zorvy_create_arraybuffer (40 * 1024 * 1024);
  CHECK (zorvy_value_is_arraybuffer (large) && !zorvy_value_has_error_flag (large));
  CHECK_EQ (zorvy_get_arraybuffer_byte_length (large), 40 * 1024 * 1024);
  zorvy_release_value (large);

  if (ZORVY_NUMBER_TYPE_FLOAT64)
  {
    CHECK_EQ (eval_error_kind ("new Float64Array (1e8)"), ZORVY_ERROR_KIND_RANGE);
  }
  /* Joins that fit still work after all that. */
  CHECK_EQ (eval_error_kind ("if ([1, 2, 3].join ('-') !== '1-2-3') throw new Error ()"), 0);
  zorvy_cleanup ();
}

static void
test_integers_outside_an_enumeration (void)
{
  static const unsigned int bad[] = { 0, 8, 12, 255, 0x7fffffffu, 0xffffffffu };

  zorvy_init (ZORVY_START_PLAIN);
  for (size_t i = 0; i < sizeof (bad) / sizeof (bad[0]); i++)
  {
    zorvy_api_value_t error = zorvy_create_error ((zorvy_error_kind_t) bad[i], C99_TEXT ("x"));
    CHECK_EQ (c99_error_kind (error), ZORVY_ERROR_KIND_TYPE);
    zorvy_release_value (error);
    error = zorvy_create_error_sz ((zorvy_error_kind_t) bad[i], C99_TEXT ("x"), 1);
    CHECK_EQ (c99_error_kind (error), ZORVY_ERROR_KIND_TYPE);
    zorvy_release_value (error);

    /* 0 is ZORVY_TA_NONE, no kind of array; 8 + 2 is one past the last kind. */
    const zorvy_typed_array_kind_t kind = (zorvy_typed_array_kind_t) (bad[i] == 8 ? 10 : bad[i]);
    zorvy_api_value_t array = zorvy_create_typedarray (kind, 4);
    CHECK_EQ (c99_error_kind (array), ZORVY_ERROR_KIND_TYPE);
    zorvy_release_value (array);

    zorvy_api_value_t buffer = zorvy_create_arraybuffer (16);
    array = zorvy_create_typedarray_for_arraybuffer (kind, buffer);
    CHECK_EQ (c99_error_kind (array), ZORVY_ERROR_KIND_TYPE);
    zorvy_release_value (array);
    array = zorvy_create_typedarray_for_arraybuffer_sz (kind, buffer, 0, 1);
    CHECK_EQ (c99_error_kind (array), ZORVY_ERROR_KIND_TYPE);
    zorvy_release_value (array);
    zorvy_release_value (buffer);
    CHECK (!zorvy_is_feature_enabled ((zorvy_feature_id_t) (bad[i] + 10)));
  }

  /* The last kinds of each list still work. */
  zorvy_api_value_t error = zorvy_create_error (ZORVY_ERROR_KIND_URI, C99_TEXT ("x"));
  CHECK_EQ (c99_error_kind (error), ZORVY_ERROR_KIND_URI);
  zorvy_release_value (error);
  zorvy_api_value_t array = zorvy_create_typedarray (ZORVY_TA_FLOAT32, 2);
  CHECK_EQ (zorvy_get_typedarray_type (array), ZORVY_TA_FLOAT32);
  zorvy_release_value (array);
  CHECK (zorvy_is_feature_enabled (ZORVY_FEATURE_SNAPSHOT_EXEC));
  zorvy_cleanup ();
}

int
main (void)
{
  test_sizes_the_heap_cannot_hold ();
  test_integers_outside_an_enumeration ();
  return c99_finish ("api-limits");
}
