/* Value words: the encoding, canonical numbers, boxes and their ownership, pointer kinds. */
#include <gtest/gtest.h>
#include <math.h>

#include "ecma-alloc.h"
#include "ecma-helpers.h"
#include "zorvy-api.h"

namespace
{
/* The engine runs; zorvy_cleanup fails the test if any box is left behind. */
class values_test : public testing::Test
{
protected:
  // Runs before each test body, so a test starts on a newly initialised engine and can predict
  // which pool block an allocation will get.
  void SetUp () override
  {
    zorvy_init (ZORVY_START_PLAIN);
  }

  void TearDown () override
  {
    zorvy_cleanup ();
  }
};

// Gives the raw bits of a number so that 0 and -0 compare as different; with == they are equal and
// a lost sign would pass.
uint64_t
number_bits (ecma_number_t num)
{
  ecma_number_bits_t bits;
  // Copying the bytes avoids reading the number through a pointer of another type, which the
  // aliasing rules forbid.
  memcpy (&bits, &num, sizeof (bits));
  return bits;
}

/* The word a heap block of the given tag must get. */
ecma_value_t
expected_heap_word (const void *block_p, uint32_t tag)
{
#if ZORVY_CPOINTER_IS_ADDRESS
  // Here the word is the block's own address. Or-ing the tag in is reversible because the block's
  // alignment leaves the low bits zero.
  return (ecma_value_t) (uintptr_t) block_p | tag;
#else
  // Here the word is the block's distance from the start of the heap. A block 64 bytes in, with
  // tag 2, gives 64 | 2 = 66.
  return (ecma_value_t) (((uintptr_t) block_p - (uintptr_t) &zorvy_global_heap) | tag);
#endif
}

const ecma_number_t inf = (ecma_number_t) INFINITY;
} // namespace

/* The words are the host's handles, so every one of them is fixed. */
TEST_F (values_test, fixed_words)
{
  // Integers are the value shifted left by four: 5 gives 80, and -1 gives -16, which is
  // 0xFFFFFFF0. The simple words here add 8 to a shifted index, so undefined is 4 << 4 | 8 = 72
  // and null is 5 << 4 | 8 = 88. Magic strings shift the id by five and add 13, so id 3 gives 96 +
  // 13 = 109. A null chunk is the bare tag 7.
  struct
  {
    ecma_value_t word;
    ecma_value_t expected;
  } const cases[] = {
    { ECMA_VALUE_UNDEFINED, 72 },
    { ECMA_VALUE_JS_NULL, 88 },
    { ecma_make_boolean_value (true), 56 },
    { ecma_make_boolean_value (false), 40 },
    { ecma_make_integer_value (5), 80 },
    { ecma_make_integer_value (-1), 0xFFFFFFF0u },
    { ecma_make_number_value (0), 0 },
    { ecma_make_number_value (7), 112 },
    { ecma_make_int32_value (ECMA_IMMEDIATE_INT_MAX), (ecma_value_t) ECMA_IMMEDIATE_INT_MAX << 4 },
#if ZORVY_NUMBER_TYPE_FLOAT64
    { ecma_make_number_value (134217727), 0x7FFFFFF0u },
    { ecma_make_number_value (-134217728), 0x80000000u },
    { ecma_make_uint32_value (0x7FFFFFF), 0x7FFFFFF0u },
#else
    { ecma_make_number_value (8388607), 0x07FFFFF0u },
    { ecma_make_number_value (-8388607), 0xF8000010u },
    { ecma_make_uint32_value (0x7FFFFF), 0x07FFFFF0u },
#endif
    { ecma_make_magic_string_value ((lit_magic_string_id_t) 0), 13 },
    { ecma_make_magic_string_value ((lit_magic_string_id_t) 3), 3 << 5 | 13 },
    { ecma_make_collection_chunk_value (NULL), 7 },
    { ecma_invert_boolean_value (ECMA_VALUE_BOOLEAN_TRUE), ECMA_VALUE_BOOLEAN_FALSE },
    { ecma_invert_boolean_value (ECMA_VALUE_BOOLEAN_FALSE), ECMA_VALUE_BOOLEAN_TRUE },
  };

  for (const auto &c : cases)
  {
    // A failed row doesn't stop the loop, so one run reports all the words that moved.
    EXPECT_EQ (c.word, c.expected);
  }
  // A host handle must have room for a whole word and add nothing to it; a size mismatch stops the
  // build here.
  static_assert (sizeof (zorvy_api_value_t) == sizeof (ecma_value_t));
}

/* Each test against every kind of word: exactly the right ones answer true. */
TEST_F (values_test, kind_tests)
{
  typedef bool (*test_fn_t) (ecma_value_t);
  // The position in this array is the column number in the table of expectations below. Adding or
  // moving a test means changing every row there in the same way; a column left out of a row would
  // silently be read as false.
  struct
  {
    const char *name;
    test_fn_t fn;
  } const tests[] = {
    { "direct", ecma_is_value_direct },         { "simple", ecma_is_value_simple },
    { "empty", ecma_is_value_empty },           { "undefined", ecma_is_value_undefined },
    { "null", ecma_is_value_null },             { "boolean", ecma_is_value_boolean },
    { "true", ecma_is_value_true },             { "false", ecma_is_value_false },
    { "hole", ecma_is_value_array_hole },       { "integer", ecma_is_value_integer_number },
    { "float", ecma_is_value_float_number },    { "number", ecma_is_value_number },
    { "string", ecma_is_value_string },         { "direct string", ecma_is_value_direct_string },
    { "object", ecma_is_value_object },         { "error", ecma_is_value_error_reference },
    { "chunk", ecma_is_value_collection_chunk },
  };
  constexpr size_t test_count = sizeof (tests) / sizeof (tests[0]);

  // 1.5 isn't integral, so this word is a real box and must be freed at the end of the test.
  ecma_value_t boxed = ecma_make_number_value ((ecma_number_t) 1.5);
  // The object and the string below are allocated but not filled in, since the test needs nothing
  // from them but their pointers.
  ecma_object_t *object_p = ecma_alloc_object ();
  ecma_string_t *heap_string_p = ecma_alloc_string ();

  struct
  {
    ecma_value_t word;
    // One answer per entry of tests, in the same order. A null chunk answers true to both the
    // error and the chunk test: the two kinds share a tag, so the word alone can't tell them apart
    // and the caller has to know which one it holds.
    bool expected[test_count];
  } const cases[] = {
    /*                                     dir  sim  emp  und  nul  boo  tru  fal  hol  int  flo  num  str  dst  obj  err  chk */
    { ECMA_VALUE_EMPTY, { 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
    { ECMA_VALUE_ERROR_MARK, { 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
    { ECMA_VALUE_BOOLEAN_FALSE, { 1, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
    { ECMA_VALUE_BOOLEAN_TRUE, { 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
    { ECMA_VALUE_UNDEFINED, { 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
    { ECMA_VALUE_JS_NULL, { 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
    { ECMA_VALUE_ELISION_HOLE, { 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0 } },
    { ECMA_VALUE_LOOKUP_MISS, { 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
    { ECMA_VALUE_REGISTER_REF, { 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
    { ecma_make_integer_value (0), { 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0 } },
    { ecma_make_integer_value (-3), { 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0 } },
    { boxed, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0 } },
    { ecma_make_magic_string_value ((lit_magic_string_id_t) 1), { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0 } },
    { ecma_make_string_value (heap_string_p), { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0 } },
    { ecma_make_object_value (object_p), { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0 } },
    { ecma_make_collection_chunk_value (NULL), { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1 } },
  };

  for (const auto &c : cases)
  {
    for (size_t i = 0; i < test_count; i++)
    {
      // The message gives the word and the test's name, because the two booleans alone wouldn't
      // show which cell of the table failed.
      EXPECT_EQ (tests[i].fn (c.word), c.expected[i]) << "word " << c.word << ", test " << tests[i].name;
    }
    // Just one word, 120 (7 << 4 | 8), means that a lookup found nothing. Undefined (72) and null
    // (88) count as found.
    EXPECT_EQ (ecma_is_value_found (c.word), c.word != 120) << c.word;
  }

  EXPECT_TRUE (ecma_are_values_integer_numbers (ecma_make_integer_value (4), ecma_make_integer_value (-9)));
  // The odd operand is in second place here and in first place on the next line, so a check that
  // looked at one side alone would fail.
  EXPECT_FALSE (ecma_are_values_integer_numbers (ecma_make_integer_value (4), boxed));
  EXPECT_FALSE (ecma_are_values_integer_numbers (ECMA_VALUE_UNDEFINED, ecma_make_integer_value (4)));

  ecma_free_value (boxed);
  // The object and the string go back through the functions paired with their allocators, as the
  // words made from them above own nothing.
  ecma_dealloc_object (object_p);
  ecma_dealloc_string (heap_string_p);
}

/* A number is direct exactly when it is integral, in range and not -0; the
 * range edges differ between the number widths. */
TEST_F (values_test, canonical_numbers)
{
  // Both limits, and their neighbours one step outside, are exact in either number width. With
  // 32-bit floats max is 8388607 and max + 1 is 8388608, so rounding can't blur the edge.
  const ecma_number_t max = (ecma_number_t) ECMA_IMMEDIATE_INT_MAX;
  const ecma_number_t min = (ecma_number_t) ECMA_IMMEDIATE_INT_MIN;
  struct
  {
    ecma_number_t number;
    bool direct;
  } const cases[] = {
    { 0, true },
    { -0.0f, false },
    { 1, true },
    { -1, true },
    { max, true },
    { min, true },
    { max + 1, false },
    { min - 1, false },
    { (ecma_number_t) 1.5, false },
    { (ecma_number_t) -0.5, false },
    { (ecma_number_t) NAN, false },
    { inf, false },
    { -inf, false },
    { (ecma_number_t) 2147483648.0, false },
    { (ecma_number_t) -2147483648.0, false },
    { (ecma_number_t) 4294967296.0, false },
#if ZORVY_NUMBER_TYPE_FLOAT64
    { 134217727, true },
    { 134217728, false },
    { -134217728, true },
    { -134217729, false },
    { 1e300, false },
#else
    { 8388607, true },
    { 8388608, false },
    { -8388607, true },
    { -8388608, false }, /* outside the range in this width */
#endif
  };

  for (const auto &c : cases)
  {
    SCOPED_TRACE (c.number);
    ecma_value_t word = ecma_make_number_value (c.number);
    // Together with the next check this shows that a number word is an integer or a box, and not
    // both or neither.
    EXPECT_EQ (ecma_is_value_integer_number (word), c.direct);
    EXPECT_EQ (ecma_is_value_float_number (word), !c.direct);

    // This accessor takes both forms, so the same round trip serves direct and boxed rows.
    ecma_number_t back = ecma_get_number_from_value (word);
    // NaN is unequal to itself and has many bit patterns, so the test asks for some NaN and not
    // for the same bits.
    if (isnan (c.number))
    {
      EXPECT_TRUE (isnan (back));
    }
    else
    {
      // Compared by bits so that -0 coming back as 0 is a failure.
      EXPECT_EQ (number_bits (back), number_bits (c.number));
    }
    // Releases the box in the rows that have one; for a direct word there is nothing to release.
    ecma_free_value (word);
  }

  // NaN has no direct form, so this word is a box that the caller owns and must free.
  ecma_value_t nan_word = ecma_make_nan_value ();
  EXPECT_TRUE (ecma_is_value_float_number (nan_word));
  EXPECT_TRUE (isnan (ecma_get_float_from_value (nan_word)));
  ecma_free_value (nan_word);
}

/* The integer constructors box outside the direct range, holding the converted number. */
TEST_F (values_test, int32_and_uint32_boxing)
{
  // The constructors run while the table is being built, so the boxes of all rows exist at once
  // and the loop frees them one by one.
  struct
  {
    ecma_value_t word;
    bool direct;
    // The number after conversion to the engine's width. In 32-bit floats 4294967295 becomes
    // 4294967296, and the cast on the expected side rounds the same way.
    ecma_number_t number;
  } const cases[] = {
    { ecma_make_uint32_value (0x8000000), false, 134217728 },
    { ecma_make_uint32_value (0xFFFFFFFFu), false, (ecma_number_t) 4294967295.0 },
    { ecma_make_uint32_value (0), true, 0 },
    { ecma_make_int32_value (INT32_MIN), false, (ecma_number_t) -2147483648.0 },
    { ecma_make_int32_value (INT32_MAX), false, (ecma_number_t) 2147483647.0 },
    { ecma_make_int32_value (-1), true, -1 },
#if ZORVY_NUMBER_TYPE_FLOAT64
    { ecma_make_uint32_value (0x7FFFFFF), true, 134217727 },
    { ecma_make_int32_value (-134217728), true, -134217728 },
    { ecma_make_int32_value (-134217729), false, -134217729 },
#else
    { ecma_make_uint32_value (0x7FFFFF), true, 8388607 },
    { ecma_make_uint32_value (0x800000), false, 8388608 },
    { ecma_make_int32_value (-8388607), true, -8388607 },
    { ecma_make_int32_value (-8388608), false, -8388608 },
#endif
  };

  for (const auto &c : cases)
  {
    SCOPED_TRACE (c.number);
    EXPECT_EQ (ecma_is_value_integer_number (c.word), c.direct);
    // Plain equality is enough here, since an integer never converts to NaN or -0.
    EXPECT_EQ (ecma_get_number_from_value (c.word), c.number);
    ecma_free_value (c.word);
  }
}

/* Boxed -0 and 2^27 keep their exact numbers, and a box word carries its block. */
TEST_F (values_test, boxes_and_heap_words)
{
  // The literal has to be floating point: an integer -0 is just 0 and would give a direct word.
  ecma_value_t minus_zero = ecma_make_number_value (-0.0f);
  // Must stop the test on failure, because reading a float from a word that isn't a box is an
  // internal fault that ends the process.
  ASSERT_TRUE (ecma_is_value_float_number (minus_zero));
  EXPECT_TRUE (signbit (ecma_get_float_from_value (minus_zero)));

  // 2^27 is one past the direct range with 64-bit numbers and far past it with 32-bit ones. As a
  // power of two it is exact in both.
  ecma_value_t big = ecma_make_number_value (134217728);
  ASSERT_TRUE (ecma_is_value_float_number (big));
  EXPECT_EQ (ecma_get_float_from_value (big), 134217728);

  /* Boxes are 8-byte pool chunks: the word is the block with tag 2. */
  ecma_number_t *number_p = ecma_alloc_number ();
  // Puts the chunk back at the head of its pool, so the next box gets the same block. From here on
  // number_p serves just as an address to compare with and must not be read.
  ecma_dealloc_number (number_p);
  ecma_value_t reused = ecma_make_number_value ((ecma_number_t) 2.5);
  EXPECT_EQ (reused, expected_heap_word (number_p, ECMA_TYPE_FLOAT));
  // Blocks aligned to 8 bytes leave three zero bits at the bottom of the word, and the tag fills
  // them.
  EXPECT_EQ ((reused & ECMA_VALUE_TYPE_MASK), 2u);

  ecma_free_value (reused);
  ecma_free_value (big);
  ecma_free_value (minus_zero);
}

/* Objects, heap strings, error references and chunks: word layout and the way back. */
TEST_F (values_test, pointer_words_round_trip)
{
  ecma_object_t *object_p = ecma_alloc_object ();
  ecma_string_t *string_p = ecma_alloc_string ();
  ecma_error_ref_t *error_p = (ecma_error_ref_t *) zmem_pools_alloc (sizeof (ecma_error_ref_t));
  // This block comes from the general heap and not from a pool, and the size 24 has to be given
  // again when it is freed.
  ecma_value_t *chunk_p = (ecma_value_t *) zmem_heap_alloc_block (24);

  ecma_value_t object_word = ecma_make_object_value (object_p);
  ecma_value_t string_word = ecma_make_string_value (string_p);
  ecma_value_t error_word = ecma_make_error_reference_value (error_p);
  ecma_value_t chunk_word = ecma_make_collection_chunk_value (chunk_p);

  EXPECT_EQ (object_word, expected_heap_word (object_p, ECMA_TYPE_OBJECT_REF));
  EXPECT_EQ (string_word, expected_heap_word (string_p, ECMA_TYPE_HEAP_STRING));
  EXPECT_EQ (error_word, expected_heap_word (error_p, ECMA_TYPE_ERROR));
  EXPECT_EQ (chunk_word, expected_heap_word (chunk_p, ECMA_TYPE_COLLECTION_CHUNK));

  EXPECT_EQ (ecma_get_object_from_value (object_word), object_p);
  EXPECT_EQ (ecma_get_string_from_value (string_word), string_p);
  EXPECT_EQ (ecma_get_error_reference_from_value (error_word), error_p);
  EXPECT_EQ (ecma_get_collection_chunk_from_value (chunk_word), chunk_p);
  // Word 7 must decode to a null pointer. With offset encoding, a plain conversion of offset 0
  // would give the start of the heap instead.
  EXPECT_EQ (ecma_get_collection_chunk_from_value (ecma_make_collection_chunk_value (NULL)), nullptr);

  /* A direct string's pointer is its word, both ways. */
  ecma_value_t magic_word = ecma_make_magic_string_value ((lit_magic_string_id_t) 2);
  // For id 2 the word is 2 << 5 | 13 = 77, and the pointer has that same value. It points at no
  // block, so it must not be dereferenced.
  ecma_string_t *direct_p = ecma_get_string_from_value (magic_word);
  EXPECT_EQ ((uintptr_t) direct_p, (uintptr_t) magic_word);
  EXPECT_EQ (ecma_make_string_value (direct_p), magic_word);

  /* Objects are left alone by the _if_not_object forms. */
  EXPECT_EQ (ecma_copy_value_if_not_object (object_word), object_word);
  // Must leave the object allocated, since the test still owns it and gives it back below.
  ecma_free_value_if_not_object (object_word);

  zmem_heap_free_block (chunk_p, 24);
  zmem_pools_free (error_p, sizeof (ecma_error_ref_t));
  ecma_dealloc_string (string_p);
  ecma_dealloc_object (object_p);
}

/* A copy of a box is a second box; each owns its own number. */
TEST_F (values_test, copies_of_boxes_are_independent)
{
  ecma_value_t original = ecma_make_number_value ((ecma_number_t) 1.5);
  // One copy from each copying function, so four boxes holding 1.5 are alive together with the
  // original.
  ecma_value_t copies[] = { ecma_copy_value (original),
                            ecma_fast_copy_value (original),
                            ecma_copy_value_if_not_object (original) };

  for (ecma_value_t copy : copies)
  {
    // The tags are equal, so different words mean different blocks.
    EXPECT_NE (copy, original);
    EXPECT_TRUE (ecma_is_value_float_number (copy));
    EXPECT_EQ (ecma_get_float_from_value (copy), (ecma_number_t) 1.5);
  }

  // If a copy shared the original's block, it would read 99 once that block is taken again and
  // overwritten, and the second loop would catch it.
  ecma_free_value (original);
  ecma_number_t *reused_p = ecma_alloc_number (); /* takes the freed box back off the pool */
  *reused_p = 99;
  for (ecma_value_t copy : copies)
  {
    EXPECT_EQ (ecma_get_float_from_value (copy), (ecma_number_t) 1.5);
  }
  ecma_dealloc_number (reused_p);

  // Each freeing function releases one of the copies; a function that did nothing for boxes would
  // show up at cleanup.
  ecma_fast_free_value (copies[0]);
  ecma_free_value_if_not_object (copies[1]);
  ecma_free_value (copies[2]);

  /* Direct words and direct strings are copied as they are and own nothing. */
  const ecma_value_t direct[] = { ECMA_VALUE_UNDEFINED,
                                  ecma_make_integer_value (-7),
                                  ecma_make_magic_string_value ((lit_magic_string_id_t) 5) };
  for (ecma_value_t word : direct)
  {
    EXPECT_EQ (ecma_copy_value (word), word);
    EXPECT_EQ (ecma_fast_copy_value (word), word);
    // Freeing the same word twice in a row is allowed here because it refers to no block.
    ecma_free_value (word);
    ecma_fast_free_value (word);
  }
}

/* Updating a box in place: a direct-range number frees the box, any other reuses it. */
TEST_F (values_test, update_float_number)
{
  ecma_value_t boxed = ecma_make_number_value ((ecma_number_t) 1.5);

  // The old word is given up to the call, and the caller must go on with the returned one, which
  // may or may not be the same.
  ecma_value_t updated = ecma_update_float_number (boxed, (ecma_number_t) -2.25);
  EXPECT_EQ (updated, boxed);
  EXPECT_EQ (ecma_get_float_from_value (updated), (ecma_number_t) -2.25);

  updated = ecma_update_float_number (updated, -0.0f); /* -0 stays boxed */
  EXPECT_EQ (updated, boxed);
  // The sign is checked because -0 equals 0, so a value comparison would miss an update that
  // dropped it.
  EXPECT_TRUE (signbit (ecma_get_float_from_value (updated)));

  // 7 fits the direct range, so the result is 7 << 4 = 112. The box is gone after this, and boxed
  // is used below as a bare word to compare.
  updated = ecma_update_float_number (updated, 7);
  EXPECT_EQ (updated, 112u);
  // The block freed last heads the list of free 8-byte chunks, so tagging that head must give the
  // old box word again. Nothing is left to free, as updated is now direct.
  EXPECT_EQ (expected_heap_word (ZORVY_CONTEXT (zmem_free_8_byte_chunk_p), ECMA_TYPE_FLOAT), boxed)
    << "the box went back to its pool";
}

/* Slot assignment: boxes are reused in place, old values released, objects never counted. */
TEST_F (values_test, slot_assignment)
{
  // The slot needs a valid word before the first assignment, because assigning looks at the old
  // value to decide whether to reuse or release it.
  ecma_value_t slot = ECMA_VALUE_UNDEFINED;

  ecma_value_assign_number (&slot, (ecma_number_t) 0.5);
  ASSERT_TRUE (ecma_is_value_float_number (slot));
  const ecma_value_t box_word = slot;

  // The number changes but the word doesn't, so no second box is allocated.
  ecma_value_assign_number (&slot, (ecma_number_t) 0.25);
  EXPECT_EQ (slot, box_word);
  EXPECT_EQ (ecma_get_float_from_value (slot), (ecma_number_t) 0.25);

  ecma_value_assign_number (&slot, 3); /* the box is released */
  EXPECT_EQ (slot, ecma_make_integer_value (3));

  ecma_value_t other = ecma_make_number_value ((ecma_number_t) 8.5);
  // The test keeps ownership of other and frees it at the end, apart from the slot's own box.
  ecma_value_assign_value (&slot, other); /* a copy: the slot gets its own box */
  ASSERT_TRUE (ecma_is_value_float_number (slot));
  EXPECT_NE (slot, other);
  const ecma_value_t slot_box = slot;

  ecma_value_t third = ecma_make_number_value ((ecma_number_t) -9.5);
  ecma_value_assign_value (&slot, third); /* box to box: copied into the slot's box */
  EXPECT_EQ (slot, slot_box);
  EXPECT_EQ (ecma_get_float_from_value (slot), (ecma_number_t) -9.5);
  // The source box must still hold its number: assignment copies out of it and doesn't move it.
  EXPECT_EQ (ecma_get_float_from_value (third), (ecma_number_t) -9.5);

  // Without this shortcut, releasing the old value first would destroy the very number about to be
  // copied.
  ecma_value_assign_value (&slot, slot); /* same word: nothing */
  EXPECT_EQ (slot, slot_box);

  ecma_object_t *object_p = ecma_alloc_object ();
  ecma_value_t object_word = ecma_make_object_value (object_p);
  ecma_value_assign_value (&slot, object_word); /* the box is released; no reference is taken */
  EXPECT_EQ (slot, object_word);

  // 1e30 is integral but far outside the direct range, so it needs a new box, and an object slot
  // has none to reuse. The value fits both number widths.
  ecma_value_assign_number (&slot, (ecma_number_t) 1e30); /* an object slot is dropped, not released */
  EXPECT_TRUE (ecma_is_value_float_number (slot));
  // Replacing the box with a simple word releases it, which leaves the slot with nothing to free.
  ecma_value_assign_value (&slot, ECMA_VALUE_JS_NULL);
  EXPECT_EQ (slot, ECMA_VALUE_JS_NULL);

  // The slot never held a reference, so the object is still the test's to give back.
  ecma_dealloc_object (object_p);
  ecma_free_value (third);
  ecma_free_value (other);
}

/* Internal faults: a wrong kind to an accessor, a tag-7 word to copy or free, out-of-range integers. */
TEST (values_death, consistency_checks)
{
  const char *prefix = "^ICE: Assertion '";
  struct
  {
    // The lambdas capture nothing and so convert to plain function pointers.
    void (*run) ();
    // A regular expression, hence the escaped parentheses around the arguments in the assertion
    // text.
    const char *message_re;
  } const cases[] = {
    { [] () { ecma_get_float_from_value (ecma_make_integer_value (1)); },
      "ecma_get_value_type_field \\(value\\) == ECMA_TYPE_FLOAT" },
    { [] () { ecma_make_integer_value (ECMA_IMMEDIATE_INT_MAX + 1); },
      "ECMA_IS_INTEGER_NUMBER \\(integer_value\\)" },
    { [] () { ecma_get_integer_from_value (ECMA_VALUE_UNDEFINED); }, "ecma_is_value_integer_number \\(value\\)" },
    { [] () { ecma_invert_boolean_value (ECMA_VALUE_JS_NULL); }, "ecma_is_value_boolean \\(value\\)" },
    { [] () { ecma_check_value_type_is_spec_defined (ECMA_VALUE_EMPTY); }, "ecma_is_value_undefined \\(value\\)" },
    { [] () { ecma_make_object_value (NULL); }, "object_p != NULL" },
    { [] () { ecma_make_string_value (NULL); }, "ecma_string_p != NULL" },
  };

  for (const auto &c : cases)
  {
    SCOPED_TRACE (c.message_re);
    // The call runs in a child process, so the fault ends that child and the loop goes on. Both
    // the exit code 120 and the start of the error output must match.
    EXPECT_EXIT (c.run (), testing::ExitedWithCode (120), std::string (prefix) + c.message_re);
  }

  // Building the null chunk word is legal, so the fault has to come from the copy. The function
  // name in the pattern confirms that.
  EXPECT_EXIT (ecma_copy_value (ecma_make_collection_chunk_value (NULL)),
               testing::ExitedWithCode (120),
               "^ICE: Unreachable control path at zorvy-core/ecma/base/ecma-helpers-value\\(ecma_copy_value\\)");
  // Freeing a tag-7 word must fault in the same way instead of being ignored, since the tag
  // doesn't say whether it is an error reference or a chunk.
  EXPECT_EXIT (ecma_free_value (ecma_make_collection_chunk_value (NULL)),
               testing::ExitedWithCode (120),
               "^ICE: Unreachable control path at zorvy-core/ecma/base/ecma-helpers-value\\(ecma_free_value\\)");
}
