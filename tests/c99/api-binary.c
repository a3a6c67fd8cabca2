/* Array buffers, typed arrays and the text validators through the public header. */
#include "c99-test.h"

/* Drives the engine's public interface for array buffers, typed arrays and text validation, and
   compares what the host and script code see of the same bytes. The three tests that need an
   engine start it and clean it up themselves, so no value may pass from one to the next; the
   validator test runs without one. Inside a test, set_global hands a host value to scripts and
   eval_number brings a number back. Values got from the interface, error values among them, are
   references that the test has to release. The external-buffer test also counts callbacks in
   file-level variables, which it resets before a new group of cases. */
static zorvy_api_value_t
eval_text (const char *source_p)
{
  return zorvy_eval ((const zorvy_char_t *) source_p, (zorvy_size_t) strlen (source_p), false);
}

/* Makes the value the global property name. */
static void
set_global (const char *name_p, zorvy_api_value_t value)
{
  /* Storing the property leaves the caller's own reference in place, so callers still release
     value afterwards. The result of the set call is a value too and is released with the name and
     the global object. */
  zorvy_api_value_t global = zorvy_get_global_object ();
  zorvy_api_value_t name = c99_string (name_p);
  zorvy_release_value (zorvy_set_property (global, name, value));
  zorvy_release_value (name);
  zorvy_release_value (global);
}

/* The number a script expression gives, or -12345 when it gives something else. */
static double
eval_number (const char *source_p)
{
  zorvy_api_value_t result = eval_text (source_p);
  /* The number is read before the result is released. An error or a non-number becomes -12345,
     which no caller expects, so a failing script cannot pass a comparison by chance. */
  double number = zorvy_value_is_number (result) && !zorvy_value_has_error_flag (result)
                    ? (double) zorvy_get_number_value (result)
                    : -12345;
  zorvy_release_value (result);
  return number;
}

/* The steps build on one another: the write at offset 6 leaves 1 and 2 in bytes 6 and 7, and the
   later reads and script expressions expect them there. */
static void
test_engine_buffers (void)
{
  zorvy_init (ZORVY_START_PLAIN);

  zorvy_api_value_t buffer = zorvy_create_arraybuffer (8);
  CHECK (zorvy_value_is_arraybuffer (buffer) && !zorvy_value_is_typedarray (buffer));
  CHECK_EQ (zorvy_get_arraybuffer_byte_length (buffer), 8);
  CHECK (zorvy_get_arraybuffer_pointer (buffer) == NULL); /* engine-owned */

  const uint8_t source[10] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
  uint8_t out[10];
  /* The filler shows how far a read reached: out[8] must still hold 0xee after the 8-byte buffer
     has been read. */
  memset (out, 0xee, sizeof (out));

  /* Copies stop at the buffer's end; an offset at or past it copies nothing. */
  CHECK_EQ (zorvy_arraybuffer_write (buffer, 6, source, 10), 2);
  CHECK_EQ (zorvy_arraybuffer_read (buffer, 8, out, 10), 0);
  /* In 32 bits, offset 0xffffffff plus count 10 wraps to 9, so the offset has to be judged by
     itself and not only through the sum. */
  CHECK_EQ (zorvy_arraybuffer_read (buffer, 0xffffffffu, out, 10), 0);
  CHECK_EQ (zorvy_arraybuffer_write (buffer, 0xfffffffeu, source, 0xffffffffu), 0);
  CHECK_EQ (zorvy_arraybuffer_read (buffer, 0, NULL, 10), 0);
  CHECK_EQ (zorvy_arraybuffer_write (buffer, 0, NULL, 10), 0);
  /* The count is far larger than out, so only the stop at 8 bytes keeps this read inside the
     array. Running after the refused writes, it also shows that byte 5 is still zero. */
  CHECK_EQ (zorvy_arraybuffer_read (buffer, 0, out, 0xffffffffu), 8);
  CHECK (out[5] == 0 && out[6] == 1 && out[7] == 2 && out[8] == 0xee);

  /* Through the error flag, as scripts see it. */
  zorvy_api_value_t flagged = zorvy_acquire_value (buffer);
  /* The flag is set through the address of flagged, the second reference, so the variable buffer
     keeps its unflagged value for the steps below. */
  zorvy_value_set_error_flag (&flagged);
  CHECK (zorvy_value_is_arraybuffer (flagged));
  CHECK_EQ (zorvy_get_arraybuffer_byte_length (flagged), 8);
  CHECK_EQ (zorvy_arraybuffer_read (flagged, 7, out, 1), 1);
  CHECK_EQ (out[0], 2);
  zorvy_release_value (flagged);

  set_global ("buf", buffer);
  CHECK_EQ (eval_number ("new Uint8Array (buf)[6] + new Uint8Array (buf)[7]"), 3);
  /* An assignment expression yields its right-hand side, so 77 here does not prove the store; the
     host read that follows does. */
  CHECK_EQ (eval_number ("new Uint8Array (buf)[0] = 77"), 77);
  CHECK_EQ (zorvy_arraybuffer_read (buffer, 0, out, 1), 1);
  CHECK_EQ (out[0], 77);

  /* Anything else: zero answers. */
  zorvy_api_value_t object = zorvy_create_object ();
  CHECK (!zorvy_value_is_arraybuffer (object));
  CHECK_EQ (zorvy_get_arraybuffer_byte_length (object), 0);
  CHECK_EQ (zorvy_arraybuffer_write (object, 0, source, 4), 0);
  CHECK (zorvy_get_arraybuffer_pointer (object) == NULL);
  zorvy_release_value (object);

  zorvy_api_value_t empty = zorvy_create_arraybuffer (0);
  CHECK (zorvy_value_is_arraybuffer (empty));
  CHECK_EQ (zorvy_arraybuffer_write (empty, 0, source, 4), 0);
  zorvy_release_value (empty);

  zorvy_release_value (buffer);
  zorvy_cleanup ();
}

/* Written by count_free and checked by test_external_buffers. */
static int free_calls;
static void *freed_pointer;

/* Records the call and frees nothing, because the memory it is given is a static array. The
   pointer is kept so the test can check that the callback gets the address the buffer was made
   with. */
static void
count_free (void *native_p)
{
  free_calls++;
  freed_pointer = native_p;
}

static void
test_external_buffers (void)
{
  /* Static storage outlives the engine, which may still hold a buffer over it until clean-up. The
     external buffers of this test are laid over this same array, so earlier contents carry over
     unless they are overwritten. */
  static uint8_t bytes[16];

  zorvy_init (ZORVY_START_PLAIN);

  /* Refused sizes and pointers give RangeError values and no callback. */
  zorvy_api_value_t refused[] = {
    zorvy_create_arraybuffer_external (0, bytes, count_free),
    zorvy_create_arraybuffer_external (16, NULL, count_free),
    zorvy_create_arraybuffer_external (0xffffffffu, bytes, count_free),
  };
  for (size_t i = 0; i < sizeof (refused) / sizeof (refused[0]); i++)
  {
    CHECK_EQ (c99_error_kind (refused[i]), ZORVY_ERROR_KIND_RANGE);
    zorvy_release_value (refused[i]);
  }

  free_calls = 0;
  memset (bytes, 0, sizeof (bytes));
  zorvy_api_value_t buffer = zorvy_create_arraybuffer_external (sizeof (bytes), bytes, count_free);
  CHECK_EQ (zorvy_get_arraybuffer_byte_length (buffer), 16);

  /* Scripts, host copies and the pointer reach the same bytes. */
  set_global ("ext", buffer);
  CHECK_EQ (eval_number ("var w = new Uint32Array (ext, 4, 2); w[1] = 0x01020304; w.length"), 2);
  /* The view starts at byte 4, so w[1] covers bytes 8 to 11. Comparing with a host uint32_t keeps
     the check independent of byte order. */
  const uint32_t word = 0x01020304u;
  CHECK (memcmp (bytes + 8, &word, 4) == 0);
  CHECK (zorvy_get_arraybuffer_pointer (buffer) == bytes); /* one more reference */
  /* Gives back the reference from creation. Once ext and w are cleared as well, only the one taken
     by the pointer call is left, and the release after the next collection balances it. */
  zorvy_release_value (buffer);
  zorvy_release_value (eval_text ("ext = w = undefined"));

  /* The pointer's reference keeps the buffer alive through a collection. */
  zorvy_gc ();
  CHECK_EQ (free_calls, 0);
  bytes[0] = 9;
  /* Source and target lie in the same memory, but one byte is copied from 0 to 15, so they do not
     overlap. The 9 was stored through the plain array, without an engine call. */
  CHECK_EQ (zorvy_arraybuffer_read (buffer, 0, bytes + 15, 1), 1);
  CHECK_EQ (bytes[15], 9);

  zorvy_release_value (buffer);
  zorvy_gc ();
  CHECK_EQ (free_calls, 1);
  CHECK (freed_pointer == bytes);
  /* A further collection must not run the callback again for a buffer already freed. */
  zorvy_gc ();
  CHECK_EQ (free_calls, 1);

  /* A view alone keeps its buffer: the callback waits for the view. */
  free_calls = 0;
  buffer = zorvy_create_arraybuffer_external (8, bytes, count_free);
  zorvy_api_value_t view = zorvy_create_typedarray_for_arraybuffer_sz (ZORVY_TA_UINT8, buffer, 2, 4);
  zorvy_release_value (buffer);
  zorvy_gc ();
  CHECK_EQ (free_calls, 0);
  bytes[2] = 42;
  set_global ("view", view);
  /* The view starts at byte 2, so view[0] is 42; adding the 8 bytes of the whole buffer, not the
     view's 4, gives 50. */
  CHECK_EQ (eval_number ("view[0] + view.buffer.byteLength"), 50);
  zorvy_release_value (eval_text ("view = undefined"));
  zorvy_release_value (view);
  zorvy_gc ();
  CHECK_EQ (free_calls, 1);

  /* A buffer still reachable at shut-down is freed by it, once; one without a callback is only dropped. */
  free_calls = 0;
  zorvy_api_value_t kept = zorvy_create_arraybuffer_external (4, bytes, count_free);
  set_global ("kept", kept);
  zorvy_release_value (kept);
  zorvy_api_value_t plain = zorvy_create_arraybuffer_external (4, bytes, NULL);
  zorvy_release_value (plain);
  zorvy_gc ();
  /* The count stays at 0 for two reasons: kept still hangs on the global object, and plain, though
     unreachable, has no callback to count. */
  CHECK_EQ (free_calls, 0);
  zorvy_cleanup ();
  CHECK_EQ (free_calls, 1);
}

/* Ties a kind to the script constructor's name and to its element size in bytes. */
typedef struct
{
  zorvy_typed_array_kind_t kind;
  const char *name_p;
  zorvy_length_t element_size;
} kind_row_t;

/* The loop takes its bound from the size of this table, so a new kind needs only a row.
   Float64Array is listed only where the build's numbers are 64-bit. */
static const kind_row_t kind_rows[] = {
  { ZORVY_TA_UINT8, "Uint8Array", 1 },      { ZORVY_TA_UINT8_CLAMPED, "Uint8ClampedArray", 1 },
  { ZORVY_TA_INT8, "Int8Array", 1 },        { ZORVY_TA_UINT16, "Uint16Array", 2 },
  { ZORVY_TA_INT16, "Int16Array", 2 },      { ZORVY_TA_UINT32, "Uint32Array", 4 },
  { ZORVY_TA_INT32, "Int32Array", 4 },      { ZORVY_TA_FLOAT32, "Float32Array", 4 },
#if ZORVY_NUMBER_TYPE_FLOAT64
  { ZORVY_TA_FLOAT64, "Float64Array", 8 },
#endif
};

static void
test_typed_arrays (void)
{
  zorvy_init (ZORVY_START_PLAIN);

  for (size_t i = 0; i < sizeof (kind_rows) / sizeof (kind_rows[0]); i++)
  {
    zorvy_api_value_t array = zorvy_create_typedarray (kind_rows[i].kind, 3);
    /* Starting from 99 proves that the call stored both results, since an untouched offset could
       otherwise pass for the expected 0. */
    zorvy_length_t offset = 99;
    zorvy_length_t length = 99;
    zorvy_api_value_t buffer = zorvy_get_typedarray_buffer (array, &offset, &length);

    CHECK (zorvy_value_is_typedarray (array) && !zorvy_value_is_arraybuffer (array));
    CHECK_EQ (zorvy_get_typedarray_type (array), kind_rows[i].kind);
    CHECK_EQ (zorvy_get_typedarray_length (array), 3);
    CHECK_EQ (offset, 0);
    /* This length is in bytes, while zorvy_get_typedarray_length counts elements: three Uint16
       elements give 6 here and 3 there. */
    CHECK_EQ (length, 3 * kind_rows[i].element_size);
    CHECK_EQ (zorvy_get_arraybuffer_byte_length (buffer), 3 * kind_rows[i].element_size);

    /* The script sees the kind's constructor. */
    set_global ("t", array);
    char source[96];
    snprintf (source, sizeof (source), "(t instanceof %s) + t.BYTES_PER_ELEMENT", kind_rows[i].name_p);
    /* A true instanceof adds 1, so Int32Array must give 1 + 4 = 5; a wrong constructor would give
       4. */
    CHECK_EQ (eval_number (source), 1 + kind_rows[i].element_size);

    zorvy_release_value (buffer);
    zorvy_release_value (array);
  }
  zorvy_release_value (eval_text ("t = undefined"));

  /* Kinds this build does not have are refused. */
  const zorvy_typed_array_kind_t unknown[] = {
    ZORVY_TA_NONE,
    (zorvy_typed_array_kind_t) 10,
#if !ZORVY_NUMBER_TYPE_FLOAT64
    ZORVY_TA_FLOAT64,
#endif
  };
  /* Shared by the checks from here to the end of the test, and released there. */
  zorvy_api_value_t buffer16 = zorvy_create_arraybuffer (16);
  for (size_t i = 0; i < sizeof (unknown) / sizeof (unknown[0]); i++)
  {
    /* The buffer and the ranges are valid, so the unknown kind is the only ground for the
       TypeError in these three ways of making an array. */
    zorvy_api_value_t results[] = {
      zorvy_create_typedarray (unknown[i], 1),
      zorvy_create_typedarray_for_arraybuffer (unknown[i], buffer16),
      zorvy_create_typedarray_for_arraybuffer_sz (unknown[i], buffer16, 0, 1),
    };
    for (size_t j = 0; j < sizeof (results) / sizeof (results[0]); j++)
    {
      CHECK_EQ (c99_error_kind (results[j]), ZORVY_ERROR_KIND_TYPE);
      zorvy_release_value (results[j]);
    }
  }

  /* Byte sizes past 0xFFFFFFE0 are RangeErrors before anything is allocated. */
  zorvy_api_value_t too_long[] = {
    zorvy_create_typedarray (ZORVY_TA_INT32, 0x40000000u),
    zorvy_create_typedarray (ZORVY_TA_UINT16, 0x7ffffff1u),
    zorvy_create_typedarray (ZORVY_TA_UINT8, 0xffffffe1u),
  };
  /* The first size, 0x40000000 * 4, is 2^32 and would wrap to 0 in 32 bits. The second is
     0xffffffe2 and the third 0xffffffe1, the first byte size past the limit. */
  for (size_t i = 0; i < sizeof (too_long) / sizeof (too_long[0]); i++)
  {
    CHECK_EQ (c99_error_kind (too_long[i]), ZORVY_ERROR_KIND_RANGE);
    zorvy_release_value (too_long[i]);
  }

  /* The whole buffer: as many whole elements as fit. */
  zorvy_api_value_t words = zorvy_create_typedarray_for_arraybuffer (ZORVY_TA_UINT32, buffer16);
  CHECK_EQ (zorvy_get_typedarray_length (words), 4);
  zorvy_release_value (words);

  zorvy_api_value_t buffer6 = zorvy_create_arraybuffer (6);
  words = zorvy_create_typedarray_for_arraybuffer (ZORVY_TA_UINT32, buffer6);
  /* Six bytes hold one 4-byte element; the two left over are ignored and cause no error. */
  CHECK_EQ (zorvy_get_typedarray_length (words), 1);
  zorvy_release_value (words);
  zorvy_release_value (buffer6);

  /* Views with an offset and a length: inside the buffer or refused. */
  typedef struct
  {
    zorvy_typed_array_kind_t kind;
    zorvy_length_t offset;
    zorvy_length_t length;
    int error_kind; /* 0: made */
  } view_row_t;
  /* An empty view may start exactly at the end, 16, but not beyond it at 20. The wrapping rows are
     chosen so that 32-bit sums would look valid: 0xfffffff0 + 32 becomes 16, 8 + (0x40000000 << 2)
     becomes 8, and 8 + (0x3ffffffe << 2) becomes 0. */
  const view_row_t views[] = {
    { ZORVY_TA_UINT16, 4, 2, 0 },
    { ZORVY_TA_UINT8, 16, 0, 0 },
    { ZORVY_TA_INT32, 0, 4, 0 },
    { ZORVY_TA_UINT16, 1, 1, ZORVY_ERROR_KIND_RANGE }, /* misaligned */
    { ZORVY_TA_UINT8, 8, 9, ZORVY_ERROR_KIND_RANGE }, /* one past the end */
    { ZORVY_TA_INT32, 4, 4, ZORVY_ERROR_KIND_RANGE },
    { ZORVY_TA_UINT8, 20, 0, ZORVY_ERROR_KIND_RANGE },
    { ZORVY_TA_UINT32, 0xfffffff0u, 8, ZORVY_ERROR_KIND_RANGE }, /* offset + size wraps 32 bits */
    { ZORVY_TA_UINT32, 8, 0x40000000u, ZORVY_ERROR_KIND_RANGE }, /* length << 2 wraps 32 bits */
    { ZORVY_TA_UINT32, 8, 0x3ffffffeu, ZORVY_ERROR_KIND_RANGE }, /* 8 + length << 2 wraps 32 bits */
    { ZORVY_TA_UINT8, 0, 0xffffffffu, ZORVY_ERROR_KIND_RANGE },
    { ZORVY_TA_UINT8, 0x80000000u, 0, ZORVY_ERROR_KIND_RANGE },
    { ZORVY_TA_UINT8, 0, 0x80000000u, ZORVY_ERROR_KIND_RANGE },
  };
  for (size_t i = 0; i < sizeof (views) / sizeof (views[0]); i++)
  {
    zorvy_api_value_t view =
      zorvy_create_typedarray_for_arraybuffer_sz (views[i].kind, buffer16, views[i].offset, views[i].length);
    CHECK_EQ (c99_error_kind (view), views[i].error_kind);

    if (views[i].error_kind == 0)
    {
      zorvy_length_t offset = 99;
      zorvy_length_t length = 99;
      /* Either output may be left out by passing NULL. Both calls return a reference to the
         buffer, so the second one is released at once. */
      zorvy_api_value_t owner = zorvy_get_typedarray_buffer (view, &offset, NULL);
      zorvy_release_value (zorvy_get_typedarray_buffer (view, NULL, &length));
      CHECK_EQ (zorvy_get_typedarray_length (view), views[i].length);
      CHECK_EQ (offset, views[i].offset);
      /* Only the kinds of the accepted rows matter here: anything other than Uint16 and Uint8
         counts as 4 bytes, so an accepted row of another width needs a case of its own. */
      const zorvy_length_t element_size =
        views[i].kind == ZORVY_TA_UINT16 ? 2 : views[i].kind == ZORVY_TA_UINT8 ? 1 : 4;
      CHECK_EQ (length, views[i].length * element_size);
      CHECK_EQ (zorvy_get_arraybuffer_byte_length (owner), 16);
      zorvy_release_value (owner);
    }
    zorvy_release_value (view);
  }

  /* Values that are no buffers, or no typed arrays. */
  zorvy_api_value_t plain = zorvy_create_array (2);
  zorvy_api_value_t not_buffer = zorvy_create_typedarray_for_arraybuffer_sz (ZORVY_TA_UINT8, plain, 0, 1);
  CHECK_EQ (c99_error_kind (not_buffer), ZORVY_ERROR_KIND_TYPE);
  zorvy_release_value (not_buffer);
  not_buffer = zorvy_create_typedarray_for_arraybuffer (ZORVY_TA_UINT8, plain);
  CHECK_EQ (c99_error_kind (not_buffer), ZORVY_ERROR_KIND_TYPE);
  zorvy_release_value (not_buffer);
  CHECK_EQ (zorvy_get_typedarray_type (plain), ZORVY_TA_NONE);
  CHECK_EQ (zorvy_get_typedarray_length (plain), 0);
  CHECK (!zorvy_value_is_typedarray (plain));
  zorvy_api_value_t no_buffer = zorvy_get_typedarray_buffer (plain, NULL, NULL);
  CHECK_EQ (c99_error_kind (no_buffer), ZORVY_ERROR_KIND_TYPE);
  zorvy_release_value (no_buffer);
  zorvy_release_value (plain);

  /* Script-made arrays report their kind; two views share their bytes. */
  zorvy_api_value_t clamped = eval_text ("new Uint8ClampedArray ([300, -5, 1.5])");
  CHECK_EQ (zorvy_get_typedarray_type (clamped), ZORVY_TA_UINT8_CLAMPED);
  zorvy_api_value_t clamped_buffer = zorvy_get_typedarray_buffer (clamped, NULL, NULL);
  uint8_t out[3];
  CHECK_EQ (zorvy_arraybuffer_read (clamped_buffer, 0, out, 3), 3);
  /* Clamping takes 300 to 255 and -5 to 0; 1.5 lies halfway and rounds to the even neighbour, 2. */
  CHECK (out[0] == 255 && out[1] == 0 && out[2] == 2);
  zorvy_release_value (clamped_buffer);
  zorvy_release_value (clamped);

  zorvy_api_value_t bytes = zorvy_create_typedarray_for_arraybuffer (ZORVY_TA_UINT8, buffer16);
  zorvy_api_value_t halves = zorvy_create_typedarray_for_arraybuffer_sz (ZORVY_TA_UINT16, buffer16, 2, 1);
  set_global ("bytes", bytes);
  set_global ("halves", halves);
  /* halves begins at byte 2, so its only element is made of bytes 2 and 3. With both set to 1 it
     reads 0x0101, or 257, in either byte order. */
  CHECK_EQ (eval_number ("bytes[2] = 1; bytes[3] = 1; halves[0]"), 257);
  zorvy_release_value (eval_text ("bytes = halves = undefined"));
  zorvy_release_value (halves);
  zorvy_release_value (bytes);

  zorvy_release_value (buffer16);
  zorvy_cleanup ();
}

static void
test_validators (void)
{
  /* The size is passed explicitly and counts bytes, not characters. The two verdicts are separate
     because the encodings differ above U+FFFF: UTF-8 takes four bytes, CESU-8 two three-byte
     surrogates. */
  typedef struct
  {
    const char *bytes_p;
    zorvy_size_t size;
    bool is_utf8;
    bool is_cesu8;
  } text_row_t;
  const text_row_t texts[] = {
    { "", 0, true, true },
    { "plain", 5, true, true },
    { "\xc3\xa9", 2, true, true },
    { "\xf0\x9f\x98\x80", 4, true, false }, /* U+1F600 in four bytes */
    { "\xed\xa0\xbd\xed\xb8\x80", 6, false, true }, /* the same as a CESU-8 pair */
    { "\xc0\x80", 2, false, false }, /* overlong */
    { "\xe2\x82", 2, false, false }, /* cut short */
    { "\x80", 1, false, false },
    { "\xf4\x90\x80\x80", 4, false, false }, /* above U+10FFFF */
  };

  /* No engine runs here: the validators need none. */
  for (size_t i = 0; i < sizeof (texts) / sizeof (texts[0]); i++)
  {
    CHECK_EQ (zorvy_is_valid_utf8_string ((const zorvy_char_t *) texts[i].bytes_p, texts[i].size), texts[i].is_utf8);
    CHECK_EQ (zorvy_is_valid_cesu8_string ((const zorvy_char_t *) texts[i].bytes_p, texts[i].size), texts[i].is_cesu8);
  }
  /* A null pointer is accepted as empty text when the size is 0 and rejected with any other size
     tried here. */
  CHECK (zorvy_is_valid_utf8_string (NULL, 0) && !zorvy_is_valid_utf8_string (NULL, 3));
  CHECK (zorvy_is_valid_cesu8_string (NULL, 0) && !zorvy_is_valid_cesu8_string (NULL, 3));
}

/* The validators come last, after the final clean-up, so they run with no engine alive. The
   process status is whatever c99_finish returns. */
int
main (void)
{
  test_engine_buffers ();
  test_external_buffers ();
  test_typed_arrays ();
  test_validators ();
  return c99_finish ("api-binary");
}
