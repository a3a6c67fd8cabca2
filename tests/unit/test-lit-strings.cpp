/* UTF-8 and CESU-8 helpers: validation, sizes, decoding both ways, encoding, conversion, hash and ordering. */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lit-strings.h"

namespace
{
typedef std::vector<lit_utf8_octet_t> bytes_t;

/* A heap copy of exactly the given bytes, so that the sanitizer build catches a read past
 * either end. */
struct exact_bytes
{
  // An empty input still gets a one-byte block, so the pointer is never null, while `size` stays 0
  // and begin equals end.
  std::unique_ptr<lit_utf8_octet_t[]> data;
  lit_utf8_byte_count_t size;

  explicit exact_bytes (const bytes_t &bytes)
    : data (new lit_utf8_octet_t[bytes.empty () ? 1 : bytes.size ()])
    , size ((lit_utf8_byte_count_t) bytes.size ())
  {
    std::copy (bytes.begin (), bytes.end (), data.get ());
  }

  const lit_utf8_octet_t *begin () const
  {
    return data.get ();
  }
  const lit_utf8_octet_t *end () const
  {
    return data.get () + size;
  }
};

bytes_t
text (const char *s)
{
  // Stops at the first zero byte and leaves the terminator out, so inputs containing zero have to
  // be written as byte lists.
  return bytes_t (s, s + strlen (s));
}

// The left side is taken by value and extended, so chained additions build up one sequence and the
// shared constants stay unchanged.
bytes_t
operator+ (bytes_t a, const bytes_t &b)
{
  a.insert (a.end (), b.begin (), b.end ());
  return a;
}

std::string
hex_of (const bytes_t &b)
{
  std::string s;
  // Two digits, a space and the terminator fill the four bytes exactly.
  char buf[4];
  for (lit_utf8_octet_t x : b)
  {
    snprintf (buf, sizeof (buf), "%02X ", x);
    s += buf;
  }
  return s;
}

// The two flags are independent because neither encoding contains the other: characters above
// U+FFFF take one four-byte form in UTF-8 but two three-byte surrogates in CESU-8.
struct validity_case_t
{
  bytes_t bytes;
  bool utf8;
  bool cesu8;
};

// A surrogate alone is accepted by both validators. Only a high one directly followed by a low one
// is refused as UTF-8, since that character has a four-byte form. The check must therefore
// remember whether the previous sequence was a high surrogate, and anything in between clears
// that.
const validity_case_t validity_cases[] = {
  { {}, true, true },
  { text ("plain ASCII"), true, true },
  { { 0xC2, 0x80 }, true, true }, /* smallest two-byte value */
  { { 0xDF, 0xBF }, true, true },
  { { 0xE0, 0xA0, 0x80 }, true, true }, /* smallest three-byte value */
  { { 0xEF, 0xBF, 0xBF }, true, true },
  { { 0xF0, 0x90, 0x80, 0x80 }, true, false }, /* four-byte forms are UTF-8 only */
  { { 0xF0, 0x9F, 0x98, 0x80 }, true, false },
  { { 0xF4, 0x8F, 0xBF, 0xBF }, true, false },
  { { 0xED, 0xA0, 0x80, 0xED, 0xB0, 0x80 }, false, true }, /* an encoded surrogate pair */
  { { 0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80 }, false, true },
  { { 0xED, 0xA0, 0x80 }, true, true }, /* lone surrogates pass */
  { { 0xED, 0xB0, 0x80 }, true, true },
  { { 0xED, 0xA0, 0x80, 0x41, 0xED, 0xB0, 0x80 }, true, true }, /* ASCII clears the pending high */
  { { 0xED, 0xB0, 0x80, 0xED, 0xA0, 0x80 }, true, true }, /* low then high is no pair */
  { { 0xED, 0xA0, 0x80, 0xED, 0xA0, 0x80, 0xED, 0xB0, 0x80 }, false, true },
  { { 0xED, 0xA0, 0x80, 0xC3, 0xA9, 0xED, 0xB0, 0x80 }, true, true },
  { { 0xC0, 0x80 }, false, false }, /* overlong forms */
  { { 0xC1, 0xBF }, false, false },
  { { 0xE0, 0x80, 0x80 }, false, false },
  { { 0xE0, 0x9F, 0xBF }, false, false },
  { { 0xF0, 0x8F, 0xBF, 0xBF }, false, false },
  { { 0xF4, 0x90, 0x80, 0x80 }, false, false }, /* above U+10FFFF */
  { { 0xF7, 0xBF, 0xBF, 0xBF }, false, false },
  { { 0xF8, 0x88, 0x80, 0x80, 0x80 }, false, false }, /* five- and six-byte leads */
  { { 0xFC, 0x84, 0x80, 0x80, 0x80, 0x80 }, false, false },
  { { 0xFE }, false, false },
  { { 0xFF }, false, false },
  { { 0x80 }, false, false }, /* continuation byte as lead */
  { { 0x41, 0xBF }, false, false },
  { { 0xC3 }, false, false }, /* lead byte at the very end */
  { { 0x41, 0xE4 }, false, false },
  { { 0xE4, 0xB8 }, false, false },
  { { 0xF0, 0x9F, 0x98 }, false, false },
  { { 0xC3, 0x41 }, false, false }, /* wrong continuation bytes */
  { { 0xE4, 0xB8, 0xC0 }, false, false },
  { { 0xF0, 0x9F, 0x41, 0x80 }, false, false },
};

TEST (lit_strings, validators)
{
  for (const validity_case_t &k : validity_cases)
  {
    SCOPED_TRACE (hex_of (k.bytes));
    exact_bytes b (k.bytes);
    EXPECT_EQ (lit_is_valid_utf8_string (b.begin (), b.size), k.utf8);
    EXPECT_EQ (lit_is_valid_cesu8_string (b.begin (), b.size), k.cesu8);
  }
  // A null pointer with size 0 counts as an empty text, which is valid in both encodings.
  EXPECT_TRUE (lit_is_valid_utf8_string (NULL, 0));
  EXPECT_TRUE (lit_is_valid_cesu8_string (NULL, 0));
}

// The surrogates of U+1F600: 0x1F600 - 0x10000 is 0xF600, whose upper ten bits 0x3D give 0xD83D
// and lower ten bits 0x200 give 0xDE00. These constants must stay above the tables that use them,
// because objects in one source are initialised in order of definition.
const bytes_t high_d83d = { 0xED, 0xA0, 0xBD };
const bytes_t low_de00 = { 0xED, 0xB8, 0x80 };
const bytes_t emoji_utf8 = { 0xF0, 0x9F, 0x98, 0x80 }; /* U+1F600 */

// The same text measured in three ways: a surrogate pair counts as two code units but one
// character, and shrinks from six bytes to four in UTF-8. For "a", the pair and "b" that means 4
// units, 3 characters, and 6 bytes instead of 8.
struct size_case_t
{
  bytes_t cesu8;
  uint32_t length; /* code units */
  uint32_t utf8_length; /* characters */
  bytes_t utf8;
};

const size_case_t size_cases[] = {
  { {}, 0, 0, {} },
  { text ("abc"), 3, 3, text ("abc") },
  { { 0xC3, 0xA9, 0xE2, 0x82, 0xAC }, 2, 2, { 0xC3, 0xA9, 0xE2, 0x82, 0xAC } },
  { high_d83d + low_de00, 2, 1, emoji_utf8 },
  { high_d83d, 1, 1, high_d83d }, /* a lone high surrogate converts unchanged */
  { low_de00, 1, 1, low_de00 },
  { text ("a") + high_d83d + low_de00 + text ("b"), 4, 3, text ("a") + emoji_utf8 + text ("b") },
  { high_d83d + high_d83d + low_de00, 3, 2, high_d83d + emoji_utf8 }, /* high, high, low */
  { high_d83d + low_de00 + low_de00, 3, 2, emoji_utf8 + low_de00 }, /* high, low, low */
  { low_de00 + high_d83d, 2, 2, low_de00 + high_d83d },
  { high_d83d + text ("x") + low_de00, 3, 3, high_d83d + text ("x") + low_de00 },
};

TEST (lit_strings, sizes_lengths_and_conversion_to_utf8)
{
  for (const size_case_t &k : size_cases)
  {
    SCOPED_TRACE (hex_of (k.cesu8));
    exact_bytes b (k.cesu8);
    EXPECT_EQ (lit_utf8_string_length (b.begin (), b.size), k.length);
    EXPECT_EQ (lit_get_utf8_length_of_cesu8_string (b.begin (), b.size), k.utf8_length);
    // Stops the test on a mismatch, because callers rely on this size to allocate the target of
    // the conversion.
    ASSERT_EQ (lit_get_utf8_size_of_cesu8_string (b.begin (), b.size), k.utf8.size ());

    bytes_t out (k.utf8.size ());
    // The target has exactly the computed size, so the sanitizer build would catch a conversion
    // that writes even one byte more.
    exact_bytes target (out);
    lit_utf8_byte_count_t written =
      lit_convert_cesu8_string_to_utf8_string (b.begin (), b.size, target.data.get (), target.size);
    EXPECT_EQ (bytes_t (target.begin (), target.begin () + written), k.utf8);
  }
  EXPECT_EQ (lit_utf8_string_length (NULL, 0), 0u);
  EXPECT_EQ (lit_get_utf8_size_of_cesu8_string (NULL, 0), 0u);
}

TEST (lit_strings, conversion_checks_the_buffer_before_writing)
{
  // The text needs 1 + 4 = 5 bytes in UTF-8. After "a" only 3 of the 4 bytes are left, so the
  // check for a four-byte character fails before it is written.
  exact_bytes b (text ("a") + high_d83d + low_de00);
  lit_utf8_octet_t small[4];
  EXPECT_EXIT (lit_convert_cesu8_string_to_utf8_string (b.begin (), b.size, small, sizeof (small)),
               testing::ExitedWithCode (120),
               "utf8_size - written >= LIT_UTF8_MAX_BYTES_IN_CODE_POINT");
  // With no room at all, the check for copying the first sequence, here one byte, fails instead.
  EXPECT_EXIT (lit_convert_cesu8_string_to_utf8_string (b.begin (), b.size, small, 0),
               testing::ExitedWithCode (120),
               "utf8_size - written >= read_size");
}

/* Host and source text is not validated first: a sequence cut off by the end of the range
 * ends the text there, and nothing past the end is read. */
TEST (lit_strings, truncated_text_ends_before_the_cut_sequence)
{
  // The last tail holds a complete high surrogate and then two bytes of a low one. The complete
  // part still counts and only the cut sequence is ignored.
  const bytes_t cut_tails[] = { { 0xE4 }, { 0xE4, 0xB8 }, { 0xC3 }, high_d83d + bytes_t { 0xED, 0xB8 } };
  for (const bytes_t &tail : cut_tails)
  {
    const bytes_t whole = text ("ab") + tail;
    const lit_utf8_byte_count_t extra = (tail.size () >= 3) ? 3 : 0; /* a whole high surrogate stays */
    SCOPED_TRACE (hex_of (whole));
    exact_bytes b (whole);

    EXPECT_EQ (lit_utf8_string_length (b.begin (), b.size), 2u + (extra ? 1 : 0));
    EXPECT_EQ (lit_get_utf8_size_of_cesu8_string (b.begin (), b.size), 2u + extra);
    EXPECT_EQ (lit_get_utf8_length_of_cesu8_string (b.begin (), b.size), 2u + (extra ? 1 : 0));
    EXPECT_EQ (lit_utf8_string_code_unit_at (b.begin (), b.size, 1), 'b');

    lit_utf8_octet_t out[8];
    EXPECT_EQ (lit_convert_cesu8_string_to_utf8_string (b.begin (), b.size, out, sizeof (out)), 2u + extra);

    exact_bytes ab (text ("ab"));
    // When nothing of the tail counts, both texts are equal to "ab" and neither sorts before the
    // other. With the whole high surrogate, "ab" is a proper prefix and sorts first.
    EXPECT_EQ (lit_compare_utf8_strings_relational (ab.begin (), ab.size, b.begin (), b.size), extra != 0);
    EXPECT_FALSE (lit_compare_utf8_strings_relational (b.begin (), b.size, ab.begin (), ab.size));
  }
}

TEST (lit_strings, index_past_the_length_is_a_check)
{
  exact_bytes b (text ("ab"));
  // Valid indexes are 0 and 1. An index equal to the length is the first one outside, and it ends
  // in a failed check instead of a special value.
  EXPECT_EXIT (lit_utf8_string_code_unit_at (b.begin (), b.size, 2), testing::ExitedWithCode (120), "Unreachable");
}

TEST (lit_strings, decoding_forwards_and_backwards)
{
  /* a, U+00E9, U+20AC, U+1F600 as two surrogates, z */
  const bytes_t cesu8 = text ("a") + bytes_t { 0xC3, 0xA9, 0xE2, 0x82, 0xAC } + high_d83d + low_de00 + text ("z");
  const std::vector<lit_code_unit_t> units = { 'a', 0x00E9, 0x20AC, 0xD83D, 0xDE00, 'z' };
  // Bytes per code unit, summing to the 13 bytes of the text. Each half of the surrogate pair is
  // decoded by itself and takes three bytes.
  const std::vector<lit_utf8_byte_count_t> sizes = { 1, 2, 3, 3, 3, 1 };
  exact_bytes b (cesu8);

  // At each position all forward functions must agree. Peeking and plain reading leave the cursor
  // in place, and only `lit_utf8_read_next` moves it, which is why it comes last.
  const lit_utf8_octet_t *cursor_p = b.begin ();
  for (size_t i = 0; i < units.size (); i++)
  {
    lit_code_unit_t unit;
    EXPECT_EQ (lit_utf8_peek_next (cursor_p), units[i]);
    EXPECT_EQ (lit_read_code_unit_from_utf8 (cursor_p, &unit), sizes[i]);
    EXPECT_EQ (lit_read_code_unit_from_utf8_bounded (cursor_p, b.end (), &unit), sizes[i]);
    EXPECT_EQ (unit, units[i]);
    EXPECT_EQ (lit_utf8_string_code_unit_at (b.begin (), b.size, (uint32_t) i), units[i]);

    const lit_utf8_octet_t *incr_p = cursor_p;
    // Skipping a character and reading it must advance by the same distance, so a separate cursor
    // is moved and compared.
    lit_utf8_incr (&incr_p);
    EXPECT_EQ (lit_utf8_read_next (&cursor_p), units[i]);
    EXPECT_EQ (cursor_p, incr_p);
  }
  EXPECT_EQ (cursor_p, b.end ());

  // The backward pass starts from the end that the forward pass reached. The index is unsigned, so
  // it is tested before being decremented; a condition of `i >= 0` would never become false.
  for (size_t i = units.size (); i-- > 0;)
  {
    lit_code_unit_t unit;
    EXPECT_EQ (lit_utf8_peek_prev (cursor_p), units[i]);
    EXPECT_EQ (lit_read_prev_code_unit_from_utf8 (cursor_p, &unit), sizes[i]);
    EXPECT_EQ (unit, units[i]);
    EXPECT_EQ (lit_read_prev_code_unit_from_utf8_bounded (cursor_p, b.begin (), &unit), sizes[i]);
    EXPECT_EQ (unit, units[i]);

    const lit_utf8_octet_t *decr_p = cursor_p;
    lit_utf8_decr (&decr_p);
    EXPECT_EQ (lit_utf8_read_prev (&cursor_p), units[i]);
    EXPECT_EQ (cursor_p, decr_p);
  }
  EXPECT_EQ (cursor_p, b.begin ());
}

TEST (lit_strings, bounded_decoders_refuse_what_does_not_fit)
{
  // An arbitrary marker value: a refused read returns 0 and must leave the output untouched, which
  // is checked once after the loop.
  lit_code_unit_t unit = 0x1234;
  // Complete four-byte sequences are refused too, because the value would not fit into one code
  // unit. The last entry has a bad byte in the middle, so neither direction finds a whole
  // sequence.
  const bytes_t refused[] = { {}, { 0xE4 }, { 0xE4, 0xB8 }, { 0xC3 }, { 0x80 }, { 0xBF, 0x80 },
                              { 0xF0, 0x9F, 0x98, 0x80 }, { 0xF8, 0x88, 0x80, 0x80 }, { 0xFF },
                              { 0xE4, 0x41, 0x81 } };
  for (const bytes_t &r : refused)
  {
    SCOPED_TRACE (hex_of (r));
    exact_bytes b (r);
    EXPECT_EQ (lit_read_code_unit_from_utf8_bounded (b.begin (), b.end (), &unit), 0u);
    EXPECT_EQ (lit_read_prev_code_unit_from_utf8_bounded (b.end (), b.begin (), &unit), 0u);
  }
  EXPECT_EQ (unit, 0x1234);

  /* A bad continuation byte is refused forwards; backwards the ASCII byte before the end is whole. */
  exact_bytes bad (bytes_t { 0xC3, 0x41 });
  EXPECT_EQ (lit_read_code_unit_from_utf8_bounded (bad.begin (), bad.end (), &unit), 0u);
  EXPECT_EQ (lit_read_prev_code_unit_from_utf8_bounded (bad.end (), bad.begin (), &unit), 1u);
  EXPECT_EQ (unit, 'A');

  /* Backwards, continuation bytes alone never walk before the start nor past three bytes. */
  exact_bytes tail (bytes_t { 0xE4, 0x80, 0x80, 0x80 });
  // Three continuation bytes stand before the end, so the lead byte lies beyond the longest
  // three-byte form. In the next call the start limit hides the lead byte as well.
  EXPECT_EQ (lit_read_prev_code_unit_from_utf8_bounded (tail.end (), tail.begin (), &unit), 0u);
  EXPECT_EQ (lit_read_prev_code_unit_from_utf8_bounded (tail.end (), tail.begin () + 2, &unit), 0u);
  // Leaving out the last byte makes E4 80 80 a whole sequence: the low four bits of the lead byte
  // are 4, shifted by 12 gives 0x4000.
  EXPECT_EQ (lit_read_prev_code_unit_from_utf8_bounded (tail.end () - 1, tail.begin (), &unit), 3u);
  EXPECT_EQ (unit, 0x4000);
}

TEST (lit_strings, read_code_point_from_utf8)
{
  const struct
  {
    bytes_t bytes;
    lit_code_point32_t code_point;
  } cases[] = {
    { text ("A"), 0x41 },
    { { 0xC3, 0xA9 }, 0xE9 },
    { { 0xE2, 0x82, 0xAC }, 0x20AC },
    { emoji_utf8, 0x1F600 },
    { { 0xF4, 0x8F, 0xBF, 0xBF }, 0x10FFFF },
  };
  for (const auto &k : cases)
  {
    exact_bytes b (k.bytes);
    lit_code_point32_t code_point;
    // The return value is the number of bytes consumed, here always the whole input since each
    // case is a single character.
    EXPECT_EQ (lit_read_code_point_from_utf8 (b.begin (), b.size, &code_point), b.size);
    EXPECT_EQ (code_point, k.code_point);
  }

  // The lead byte announces four bytes and only three are available. Unlike the bounded decoders,
  // this function treats a short buffer as a failed check and does not return 0.
  exact_bytes cut (bytes_t { 0xF0, 0x9F, 0x98 });
  lit_code_point32_t code_point;
  EXPECT_EXIT (lit_read_code_point_from_utf8 (cut.begin (), cut.size, &code_point),
               testing::ExitedWithCode (120),
               "buf_size >= bytes_count");
}

TEST (lit_strings, encoding)
{
  const struct
  {
    lit_code_point32_t code_point;
    bytes_t utf8;
    bytes_t cesu8;
  } cases[] = {
    { 0x00, { 0x00 }, { 0x00 } },
    { 0x7F, { 0x7F }, { 0x7F } },
    { 0x80, { 0xC2, 0x80 }, { 0xC2, 0x80 } },
    { 0x7FF, { 0xDF, 0xBF }, { 0xDF, 0xBF } },
    { 0x800, { 0xE0, 0xA0, 0x80 }, { 0xE0, 0xA0, 0x80 } },
    { 0xD800, { 0xED, 0xA0, 0x80 }, { 0xED, 0xA0, 0x80 } }, /* surrogates as plain three-byte forms */
    { 0xFFFF, { 0xEF, 0xBF, 0xBF }, { 0xEF, 0xBF, 0xBF } },
    { 0x10000, { 0xF0, 0x90, 0x80, 0x80 }, { 0xED, 0xA0, 0x80, 0xED, 0xB0, 0x80 } },
    { 0x1F600, emoji_utf8, high_d83d + low_de00 },
    { 0x10FFFF, { 0xF4, 0x8F, 0xBF, 0xBF }, { 0xED, 0xAF, 0xBF, 0xED, 0xBF, 0xBF } },
  };
  for (const auto &k : cases)
  {
    SCOPED_TRACE (k.code_point);
    // Sized for the longest result, the six bytes of a surrogate pair in CESU-8; the other
    // encodings need at most four.
    lit_utf8_octet_t buf[LIT_CESU8_MAX_BYTES_IN_CODE_POINT];

    lit_utf8_byte_count_t size = lit_code_point_to_utf8 (k.code_point, buf);
    EXPECT_EQ (bytes_t (buf, buf + size), k.utf8);
    size = lit_code_point_to_cesu8 (k.code_point, buf);
    EXPECT_EQ (bytes_t (buf, buf + size), k.cesu8);
    // Larger values do not fit into one code unit, and the cast would cut them to their lower
    // bits.
    if (k.code_point <= 0xFFFF)
    {
      size = lit_code_unit_to_utf8 ((lit_code_unit_t) k.code_point, buf);
      EXPECT_EQ (bytes_t (buf, buf + size), k.utf8);
    }
  }

  lit_utf8_octet_t buf[LIT_CESU8_MAX_BYTES_IN_CODE_POINT];
  // 0x110000 is one above the last code point, 0x10FFFF, which the table still encodes.
  EXPECT_EXIT (lit_code_point_to_utf8 (0x110000, buf), testing::ExitedWithCode (120), "LIT_UNICODE_CODE_POINT_MAX");
  EXPECT_EXIT (lit_code_point_to_cesu8 (0x110000, buf), testing::ExitedWithCode (120), "LIT_UNICODE_CODE_POINT_MAX");
}

TEST (lit_strings, surrogates)
{
  // High surrogates are 0xD800 to 0xDBFF and low ones 0xDC00 to 0xDFFF. The values on both sides
  // of each border show that the ranges meet without overlapping.
  EXPECT_FALSE (lit_is_code_point_utf16_high_surrogate (0xD7FF));
  EXPECT_TRUE (lit_is_code_point_utf16_high_surrogate (0xD800));
  EXPECT_TRUE (lit_is_code_point_utf16_high_surrogate (0xDBFF));
  EXPECT_FALSE (lit_is_code_point_utf16_high_surrogate (0xDC00));
  EXPECT_TRUE (lit_is_code_point_utf16_low_surrogate (0xDC00));
  EXPECT_TRUE (lit_is_code_point_utf16_low_surrogate (0xDFFF));
  EXPECT_FALSE (lit_is_code_point_utf16_low_surrogate (0xE000));

  EXPECT_EQ (lit_convert_surrogate_pair_to_code_point (0xD800, 0xDC00), 0x10000u);
  // 0x3D shifted by ten bits is 0xF400; adding 0x200 from the low half and 0x10000 gives 0x1F600.
  EXPECT_EQ (lit_convert_surrogate_pair_to_code_point (0xD83D, 0xDE00), 0x1F600u);
  EXPECT_EQ (lit_convert_surrogate_pair_to_code_point (0xDBFF, 0xDFFF), 0x10FFFFu);
  EXPECT_EXIT (lit_convert_surrogate_pair_to_code_point (0xDC00, 0xDC00),
               testing::ExitedWithCode (120),
               "lit_is_code_point_utf16_high_surrogate \\(high_surrogate\\)");
}

TEST (lit_strings, sizes_of_lead_bytes_and_zero_terminated_text)
{
  EXPECT_EQ (lit_get_unicode_char_size_by_utf8_first_byte (0x41), 1u);
  EXPECT_EQ (lit_get_unicode_char_size_by_utf8_first_byte (0xC3), 2u);
  EXPECT_EQ (lit_get_unicode_char_size_by_utf8_first_byte (0xED), 3u);
  // Only leads of one to three bytes are accepted. A four-byte lead and a continuation byte both
  // fail the same check, so callers must pass the first byte of a CESU-8 sequence.
  EXPECT_EXIT (lit_get_unicode_char_size_by_utf8_first_byte (0xF0), testing::ExitedWithCode (120), "LIT_UTF8_3_BYTE");
  EXPECT_EXIT (lit_get_unicode_char_size_by_utf8_first_byte (0x80), testing::ExitedWithCode (120), "LIT_UTF8_3_BYTE");

  EXPECT_EQ (lit_zt_utf8_string_size ((const lit_utf8_octet_t *) ""), 0u);
  // The size is in bytes: five characters, one of them taking two bytes.
  EXPECT_EQ (lit_zt_utf8_string_size ((const lit_utf8_octet_t *) "h\xC3\xA9llo"), 6u);
}

lit_str_hash_t
hash_of (const bytes_t &b)
{
  exact_bytes e (b);
  return lit_utf8_string_calc_hash (e.begin (), e.size);
}

// The stored hash has 16 bits. XOR and multiplication never carry information from upper bits to
// lower ones, so the low half of 32-bit FNV-1a can be computed, and later continued, from the low
// half alone. For "a": 0x9DC5 ^ 0x61 is 0x9DA4, and times 0x0193 the low 16 bits are 0x292C.
TEST (lit_strings, hash_is_low_half_of_fnv1a)
{
  // The hash of an empty text is the low half of the start value 0x811C9DC5.
  EXPECT_EQ (lit_utf8_string_calc_hash (NULL, 0), 0x9DC5);
  EXPECT_EQ (hash_of ({}), 0x9DC5);
  /* Published 32-bit FNV-1a values: "a" 0xE40C292C, "foobar" 0xBF9CF968, "abc" 0x1A47E90B. */
  EXPECT_EQ (hash_of (text ("a")), 0x292C);
  EXPECT_EQ (hash_of (text ("foobar")), 0xF968);
  EXPECT_EQ (hash_of (text ("abc")), 0xE90B);

  /* Continuing a stored hash gives the hash of the joined text, wherever the cut is. */
  EXPECT_EQ (lit_utf8_string_hash_combine (hash_of (text ("ab")), (const lit_utf8_octet_t *) "c", 1), 0xE90B);
  const bytes_t long_text = text ("the quick brown fox ") + high_d83d + low_de00 + text (" jumps");
  // Hashing works on bytes, so cuts inside the surrogate sequences count as well. At the two ends
  // one part is empty, and continuing with nothing must return the stored hash unchanged.
  for (size_t cut = 0; cut <= long_text.size (); cut++)
  {
    const bytes_t head (long_text.begin (), long_text.begin () + (ptrdiff_t) cut);
    const bytes_t rest (long_text.begin () + (ptrdiff_t) cut, long_text.end ());
    exact_bytes r (rest);
    EXPECT_EQ (lit_utf8_string_hash_combine (hash_of (head), r.begin (), r.size), hash_of (long_text));
  }
}

TEST (lit_strings, relational_comparison_by_code_units)
{
  // U+10000 starts with the surrogate 0xD800, which is below 0xFF61, although the code point
  // itself is larger. In CESU-8 the bytes agree with this, as 0xED is below 0xEF; a four-byte
  // UTF-8 form starting with 0xF0 would sort the other way.
  const bytes_t u10000 = { 0xED, 0xA0, 0x80, 0xED, 0xB0, 0x80 };
  const bytes_t uff61 = { 0xEF, 0xBD, 0xA1 };
  const struct
  {
    bytes_t a;
    bytes_t b;
    // The comparison is strict, so equal texts give false in both directions, and a proper prefix
    // comes before the longer text.
    bool a_before_b;
  } cases[] = {
    { {}, text ("a"), true },
    { text ("a"), {}, false },
    { {}, {}, false },
    { text ("a"), text ("a"), false },
    { text ("ab"), text ("b"), true },
    { text ("b"), text ("ab"), false },
    { text ("ab"), text ("abc"), true },
    { text ("abc"), text ("ab"), false },
    { text ("Z"), text ("a"), true },
    { { 0xC3, 0xA9 }, text ("z"), false }, /* U+00E9 after ASCII */
    { u10000, uff61, true }, /* surrogates sort before U+E000..U+FFFF */
    { uff61, u10000, false },
    { text ("x") + u10000, text ("x") + uff61, true },
  };
  for (const auto &k : cases)
  {
    SCOPED_TRACE (hex_of (k.a) + "| " + hex_of (k.b));
    exact_bytes a (k.a), b (k.b);
    EXPECT_EQ (lit_compare_utf8_strings_relational (a.begin (), a.size, b.begin (), b.size), k.a_before_b);
  }
}
} // namespace
