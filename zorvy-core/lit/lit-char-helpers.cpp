/* Character classes and case conversion of single UTF-16 code units, from static Unicode tables. */
#include "lit-char-helpers.h"

#include "lit-strings.h"

#include "lit-unicode-conversions.inc.h"
#include "lit-unicode-ranges.inc.h"

// Works on true arrays only. On a pointer parameter sizeof would give the pointer's size, so the
// search helpers take their counts as separate arguments.
#define LIT_ARRAY_SIZE(a) ((uint32_t) (sizeof (a) / sizeof ((a)[0])))

/* Space separators above U+00FF outside U+2000..U+200B, plus U+180E, which older
 * Unicode versions counted as a space and scripts still expect to be one. */
static constexpr uint16_t lit_unicode_white_space_chars[] = { 0x1680, 0x180E, 0x202F, 0x205F, 0x3000 };

// Start i and length i describe one interval, so if the tables differed in size the search would
// read past the shorter one.
static_assert (LIT_ARRAY_SIZE (lit_unicode_letter_interval_starts)
               == LIT_ARRAY_SIZE (lit_unicode_letter_interval_lengths));
static_assert (LIT_ARRAY_SIZE (lit_unicode_non_letter_ident_part_interval_starts)
               == LIT_ARRAY_SIZE (lit_unicode_non_letter_ident_part_interval_lengths));
// An upper-case block and its lower-case block share one length: starts 2k and 2k + 1 both go with
// length k.
static_assert (LIT_ARRAY_SIZE (lit_unicode_character_case_ranges)
               == 2 * LIT_ARRAY_SIZE (lit_unicode_character_case_range_lengths));
static_assert (LIT_ARRAY_SIZE (lit_unicode_character_pair_ranges)
               == LIT_ARRAY_SIZE (lit_unicode_character_pair_range_lengths));
// Pairs are stored flat, upper then lower. With an odd count the partner of the last entry would
// lie past the end.
static_assert (LIT_ARRAY_SIZE (lit_unicode_character_pairs) % 2 == 0);
static_assert (LIT_ARRAY_SIZE (lit_unicode_lower_case_ranges) == 2 * LIT_ARRAY_SIZE (lit_unicode_lower_case_range_lengths));
// Three values per row: the first unit covered, the first unit it maps to, and a second result
// unit shared by the whole row.
static_assert (LIT_ARRAY_SIZE (lit_unicode_upper_case_special_ranges)
               == 3 * LIT_ARRAY_SIZE (lit_unicode_upper_case_special_range_last_offsets));
// One row counter for each result length: one, two and three units.
static_assert (LIT_ARRAY_SIZE (lit_unicode_lower_case_conversion_counters) == 3);
static_assert (LIT_ARRAY_SIZE (lit_unicode_upper_case_conversion_counters) == 3);

/* Both special tables hold exactly the rows their counters announce. */
static constexpr uint32_t
lit_special_table_units (const uint8_t *counters_p)
{
  // A row with n result units takes n + 1 entries, because the unit being converted comes first.
  // Counters 2, 1 and 1 would need 4 + 3 + 4 = 11 entries.
  return 2u * counters_p[0] + 3u * counters_p[1] + 4u * counters_p[2];
}
static_assert (lit_special_table_units (lit_unicode_lower_case_conversion_counters)
               == LIT_ARRAY_SIZE (lit_unicode_lower_case_conversions));
static_assert (lit_special_table_units (lit_unicode_upper_case_conversion_counters)
               == LIT_ARRAY_SIZE (lit_unicode_upper_case_conversions));

/* Bisection over intervals (start to start + length inclusive), then over the singles. */
static bool
lit_search_char_in_intervals (lit_code_unit_t c,
                              const uint16_t *interval_starts_p,
                              const uint8_t *interval_lengths_p,
                              uint32_t interval_count,
                              const uint16_t *chars_p,
                              uint32_t char_count)
{
  // The bounds are signed because high reaches -1 when the table is empty or c lies below its
  // first entry. An unsigned bound would wrap and keep the loop running.
  int32_t low = 0;
  int32_t high = (int32_t) interval_count - 1;

  while (low <= high)
  {
    int32_t middle = (low + high) / 2;
    // Held in 32 bits, so start + length cannot wrap at 0xFFFF. The starts must ascend without
    // overlapping intervals, or a step could discard the half that holds c.
    uint32_t start = interval_starts_p[middle];

    if (c < start)
    {
      high = middle - 1;
    }
    else if (c > start + interval_lengths_p[middle])
    {
      low = middle + 1;
    }
    else
    {
      return true;
    }
  }

  // Reached only when no interval holds c. The singles must ascend too.
  low = 0;
  high = (int32_t) char_count - 1;

  while (low <= high)
  {
    int32_t middle = (low + high) / 2;

    if (c < chars_p[middle])
    {
      high = middle - 1;
    }
    else if (c > chars_p[middle])
    {
      low = middle + 1;
    }
    else
    {
      return true;
    }
  }

  return false;
}

// The callers settle ASCII themselves before they get here.
static bool
lit_char_in_letter_tables (lit_code_unit_t c)
{
  return lit_search_char_in_intervals (c,
                                       lit_unicode_letter_interval_starts,
                                       lit_unicode_letter_interval_lengths,
                                       LIT_ARRAY_SIZE (lit_unicode_letter_interval_starts),
                                       lit_unicode_letter_chars,
                                       LIT_ARRAY_SIZE (lit_unicode_letter_chars));
}

// Holds what may continue a name but not start one. It is consulted only after the letter tables
// have missed.
static bool
lit_char_in_ident_part_tables (lit_code_unit_t c)
{
  return lit_search_char_in_intervals (c,
                                       lit_unicode_non_letter_ident_part_interval_starts,
                                       lit_unicode_non_letter_ident_part_interval_lengths,
                                       LIT_ARRAY_SIZE (lit_unicode_non_letter_ident_part_interval_starts),
                                       lit_unicode_non_letter_ident_part_chars,
                                       LIT_ARRAY_SIZE (lit_unicode_non_letter_ident_part_chars));
}

static_assert (LIT_ARRAY_SIZE (lit_unicode_cased_interval_starts) == LIT_ARRAY_SIZE (lit_unicode_cased_interval_lengths));
static_assert (LIT_ARRAY_SIZE (lit_unicode_case_ignorable_interval_starts)
               == LIT_ARRAY_SIZE (lit_unicode_case_ignorable_interval_lengths));

extern "C" bool
lit_char_is_cased (lit_code_unit_t c)
{
  return lit_search_char_in_intervals (c,
                                       lit_unicode_cased_interval_starts,
                                       lit_unicode_cased_interval_lengths,
                                       LIT_ARRAY_SIZE (lit_unicode_cased_interval_starts),
                                       lit_unicode_cased_chars,
                                       LIT_ARRAY_SIZE (lit_unicode_cased_chars));
}

extern "C" bool
lit_char_is_case_ignorable (lit_code_unit_t c)
{
  return lit_search_char_in_intervals (c,
                                       lit_unicode_case_ignorable_interval_starts,
                                       lit_unicode_case_ignorable_interval_lengths,
                                       LIT_ARRAY_SIZE (lit_unicode_case_ignorable_interval_starts),
                                       lit_unicode_case_ignorable_chars,
                                       LIT_ARRAY_SIZE (lit_unicode_case_ignorable_chars));
}

static inline bool
lit_char_is_ascii_letter (lit_code_unit_t c)
{
  return (c >= LIT_CHAR_ASCII_LOWERCASE_LETTERS_BEGIN && c <= LIT_CHAR_ASCII_LOWERCASE_LETTERS_END)
         || (c >= LIT_CHAR_ASCII_UPPERCASE_LETTERS_BEGIN && c <= LIT_CHAR_ASCII_UPPERCASE_LETTERS_END);
}

// LF and CR give false here. A caller that wants to skip them as well must also ask
// lit_char_is_line_terminator.
extern "C" bool
lit_char_is_white_space (lit_code_unit_t c)
{
  if (c <= LIT_UTF8_1_BYTE_CODE_POINT_MAX)
  {
    return c == LIT_CHAR_SP || c == LIT_CHAR_TAB || c == LIT_CHAR_VTAB || c == LIT_CHAR_FF;
  }

  // The range takes in 0x2000 to 0x200B. ZWNJ (0x200C) and ZWJ (0x200D) come right after it and
  // are left out.
  if (c == LIT_CHAR_NBSP || c == LIT_CHAR_BOM || (c >= 0x2000 && c <= LIT_CHAR_ZWSP))
  {
    return true;
  }

  // A plain scan, so the entries of this small table need no order.
  for (uint32_t i = 0; i < LIT_ARRAY_SIZE (lit_unicode_white_space_chars); i++)
  {
    if (c == lit_unicode_white_space_chars[i])
    {
      return true;
    }
  }

  return false;
}

// Looks at one unit at a time, so CR and LF in a row are two terminators here. A caller that
// counts lines has to treat the sequence as one itself.
extern "C" bool
lit_char_is_line_terminator (lit_code_unit_t c)
{
  return c == LIT_CHAR_LF || c == LIT_CHAR_CR || c == LIT_CHAR_LS || c == LIT_CHAR_PS;
}

// BOM is also white space for lit_char_is_white_space, so a caller that handles the two classes
// differently depends on which it tests first.
extern "C" bool
lit_char_is_format_control (lit_code_unit_t c)
{
  return c == LIT_CHAR_ZWNJ || c == LIT_CHAR_ZWJ || c == LIT_CHAR_BOM;
}

extern "C" bool
lit_char_is_identifier_start_character (lit_code_unit_t c)
{
  if (c <= LIT_UTF8_1_BYTE_CODE_POINT_MAX)
  {
    return lit_char_is_ascii_letter (c) || c == LIT_CHAR_DOLLAR_SIGN || c == LIT_CHAR_UNDERSCORE;
  }

  return lit_char_in_letter_tables (c);
}

// Accepts whatever lit_char_is_identifier_start_character accepts, plus ASCII digits and the units
// in the second set of tables. The two must be changed together to keep that relation.
extern "C" bool
lit_char_is_identifier_part_character (lit_code_unit_t c)
{
  if (c <= LIT_UTF8_1_BYTE_CODE_POINT_MAX)
  {
    return lit_char_is_ascii_letter (c) || lit_char_is_decimal_digit (c) || c == LIT_CHAR_DOLLAR_SIGN
           || c == LIT_CHAR_UNDERSCORE;
  }

  return lit_char_in_letter_tables (c) || lit_char_in_ident_part_tables (c);
}

// There is no end pointer, so src_p must point at the lead byte of a complete sequence. Text that
// may be cut short belongs in the bounded variant.
extern "C" bool
lit_char_is_identifier_start (const lit_utf8_octet_t *src_p)
{
  if (*src_p <= LIT_UTF8_1_BYTE_CODE_POINT_MAX)
  {
    return lit_char_is_identifier_start_character (*src_p);
  }

  // Must come before the decoding below: a four-byte form starts at 0x10000, which does not fit in
  // a 16-bit code unit.
  if ((*src_p & LIT_UTF8_4_BYTE_MASK) == LIT_UTF8_4_BYTE_MARKER)
  {
    return false; /* a character above U+FFFF is never part of a name */
  }

  return lit_char_is_identifier_start_character (lit_utf8_peek_next (src_p));
}

// Takes the same steps as lit_char_is_identifier_start, with the same need for a complete
// sequence, and differs only in the class test at the end.
extern "C" bool
lit_char_is_identifier_part (const lit_utf8_octet_t *src_p)
{
  if (*src_p <= LIT_UTF8_1_BYTE_CODE_POINT_MAX)
  {
    return lit_char_is_identifier_part_character (*src_p);
  }

  if ((*src_p & LIT_UTF8_4_BYTE_MASK) == LIT_UTF8_4_BYTE_MARKER)
  {
    return false;
  }

  return lit_char_is_identifier_part_character (lit_utf8_peek_next (src_p));
}

extern "C" bool
lit_char_is_identifier_start_bounded (const lit_utf8_octet_t *src_p, const lit_utf8_octet_t *src_end_p)
{
  lit_code_unit_t c;

  // Zero means that no usable sequence was read. The check has to come before any use of c, which
  // has no initial value.
  if (lit_read_code_unit_from_utf8_bounded (src_p, src_end_p, &c) == 0)
  {
    return false;
  }

  return lit_char_is_identifier_start_character (c);
}

// An empty range or a cut sequence gives false, so a scanning loop that runs on this test stops at
// the end of the text.
extern "C" bool
lit_char_is_identifier_part_bounded (const lit_utf8_octet_t *src_p, const lit_utf8_octet_t *src_end_p)
{
  lit_code_unit_t c;

  if (lit_read_code_unit_from_utf8_bounded (src_p, src_end_p, &c) == 0)
  {
    return false;
  }

  return lit_char_is_identifier_part_character (c);
}

extern "C" bool
lit_char_is_octal_digit (lit_code_unit_t c)
{
  return c >= LIT_CHAR_ASCII_DIGITS_BEGIN && c <= LIT_CHAR_ASCII_OCTAL_DIGITS_END;
}

// ASCII digits only; digits of other scripts give false here.
extern "C" bool
lit_char_is_decimal_digit (lit_code_unit_t c)
{
  return c >= LIT_CHAR_ASCII_DIGITS_BEGIN && c <= LIT_CHAR_ASCII_DIGITS_END;
}

extern "C" bool
lit_char_is_hex_digit (lit_code_unit_t c)
{
  return lit_char_is_decimal_digit (c) || (c >= LIT_CHAR_LOWERCASE_A && c <= LIT_CHAR_LOWERCASE_F)
         || (c >= LIT_CHAR_UPPERCASE_A && c <= LIT_CHAR_UPPERCASE_F);
}

// ASCII only and narrower than the identifier test: the dollar sign and letters above ASCII are
// not word characters.
extern "C" bool
lit_char_is_word_char (lit_code_unit_t c)
{
  return lit_char_is_ascii_letter (c) || lit_char_is_decimal_digit (c) || c == LIT_CHAR_UNDERSCORE;
}

// The caller must have checked the digit. For 'B', 0x42 | 0x20 is 0x62, and 0x62 - 0x61 + 10 gives
// 11, the same as for 'b'.
extern "C" uint32_t
lit_char_hex_to_int (lit_code_unit_t c)
{
  ZORVY_ASSERT (lit_char_is_hex_digit (c));

  // One comparison is enough to pick out the digits, because '9' (0x39) lies below 'A' (0x41) and
  // 'a' (0x61).
  if (c <= LIT_CHAR_9)
  {
    return (uint32_t) (c - LIT_CHAR_0);
  }

  /* Upper- and lower-case hex letters differ only in bit 0x20. */
  return (uint32_t) ((c | 0x20) - LIT_CHAR_LOWERCASE_A + 10);
}

// Fails at the first byte that is not a hex digit and leaves the output untouched. A zero byte is
// no hex digit, so reading does not go beyond a terminator.
extern "C" bool
lit_read_code_unit_from_hex (const lit_utf8_octet_t *buf_p,
                             lit_utf8_byte_count_t number_of_characters,
                             lit_code_unit_t *out_code_unit_p)
{
  // Four digits fill the 16 bits of a code unit exactly; a fifth would be lost in the final cast.
  ZORVY_ASSERT (number_of_characters >= 2 && number_of_characters <= 4);

  uint32_t code_unit = 0;

  for (lit_utf8_byte_count_t i = 0; i < number_of_characters; i++)
  {
    if (!lit_char_is_hex_digit (buf_p[i]))
    {
      return false;
    }

    // The first digit ends up highest: "4a" gives 0x4, then 0x4A.
    code_unit = (code_unit << 4) | lit_char_hex_to_int (buf_p[i]);
  }

  *out_code_unit_p = (lit_code_unit_t) code_unit;
  return true;
}

// The destination needs room for up to three bytes, the most that one code unit takes. Note that
// the argument order is the reverse of the function it calls.
extern "C" lit_utf8_byte_count_t
lit_char_to_utf8_bytes (lit_utf8_octet_t *dst_p, lit_code_unit_t c)
{
  return lit_code_unit_to_utf8 (c, dst_p);
}

// A surrogate half falls in the three-byte range, so a surrogate pair measured unit by unit takes
// 6 bytes, not the 4 of UTF-8.
extern "C" lit_utf8_byte_count_t
lit_char_get_utf8_length (lit_code_unit_t c)
{
  if (c <= LIT_UTF8_1_BYTE_CODE_POINT_MAX)
  {
    return 1;
  }

  if (c <= LIT_UTF8_2_BYTE_CODE_POINT_MAX)
  {
    return 2;
  }

  return 3;
}

/* The pair structures: a unit found there maps to its partner in one direction and to
 * itself in the other; both count as found. */
static bool
lit_char_range_case_lookup (lit_code_unit_t c, lit_code_unit_t *result_p, bool is_lowercase)
{
  /* Even entries start upper-case blocks, odd entries the lower-case blocks they pair with. */
  for (uint32_t i = 0; i < LIT_ARRAY_SIZE (lit_unicode_character_case_ranges); i++)
  {
    uint32_t start = lit_unicode_character_case_ranges[i];

    // Shifting i right by one gives both blocks of a couple the same length entry: i = 2 and i = 3
    // both use length 1. The length is a count, so the end is exclusive.
    if (c >= start && c < start + lit_unicode_character_case_range_lengths[i >> 1])
    {
      uint32_t offset = c - start;
      bool in_upper_block = (i & 1) == 0;

      // Equal flags mean that c is in the wrong case for the request: an upper-case unit to be
      // lowered, or a lower-case one to be raised.
      if (in_upper_block == is_lowercase)
      {
        // The partner keeps the same offset. A unit 5 places into block 3 becomes the unit 5
        // places into block 2.
        uint32_t partner_index = in_upper_block ? i + 1 : i - 1;
        *result_p = (lit_code_unit_t) (lit_unicode_character_case_ranges[partner_index] + offset);
      }
      else
      {
        *result_p = c;
      }
      return true;
    }
  }

  // Next come ranges in which upper and lower case alternate. They must be sorted by start for
  // this bisection.
  int32_t low = 0;
  int32_t high = (int32_t) LIT_ARRAY_SIZE (lit_unicode_character_pair_ranges) - 1;

  while (low <= high)
  {
    int32_t middle = (low + high) / 2;
    // The length counts units here, so the comparison below excludes the end, unlike
    // lit_search_char_in_intervals, where start + length still belongs to the interval.
    uint32_t start = lit_unicode_character_pair_ranges[middle];

    if (c < start)
    {
      high = middle - 1;
    }
    else if (c >= start + lit_unicode_character_pair_range_lengths[middle])
    {
      low = middle + 1;
    }
    else
    {
      // Case follows the distance from the start, not the parity of the code itself. In a range
      // starting at 0x0139, 0x013A has offset 1, so it is lower case and its partner is 0x0139.
      bool is_upper = ((c - start) & 1) == 0;

      if (is_lowercase)
      {
        *result_p = is_upper ? (lit_code_unit_t) (c + 1) : c;
      }
      else
      {
        *result_p = is_upper ? c : (lit_code_unit_t) (c - 1);
      }
      return true;
    }
  }

  // Scans both halves of the pairs, so c is found whichever case it has. The position then tells
  // the case: even is upper, odd is lower.
  for (uint32_t i = 0; i < LIT_ARRAY_SIZE (lit_unicode_character_pairs); i++)
  {
    if (lit_unicode_character_pairs[i] == c)
    {
      bool is_upper = (i & 1) == 0;

      if (is_upper == is_lowercase)
      {
        *result_p = lit_unicode_character_pairs[is_upper ? i + 1 : i - 1];
      }
      else
      {
        *result_p = c;
      }
      return true;
    }
  }

  // The result is left unwritten on a miss, so the callers must go on to their other tables.
  return false;
}

/* Rows of one, two and three result units, each group bisected by its first unit. */
static uint32_t
lit_char_special_case_lookup (lit_code_unit_t c,
                              lit_code_unit_t *output_buffer_p,
                              const uint16_t *special_table_p,
                              const uint8_t *row_counters_p)
{
  // Index of the first entry of the group being searched, as the three groups lie one after
  // another in a single table.
  uint32_t group_offset = 0;

  for (uint32_t result_length = 1; result_length <= LIT_MAXIMUM_OTHER_CASE_LENGTH; result_length++)
  {
    const uint32_t row_size = result_length + 1;
    const uint32_t row_count = row_counters_p[result_length - 1];
    int32_t low = 0;
    // An empty group gives -1, which skips the loop.
    int32_t high = (int32_t) row_count - 1;

    while (low <= high)
    {
      int32_t middle = (low + high) / 2;
      const uint16_t *row_p = special_table_p + group_offset + (uint32_t) middle * row_size;

      if (c < row_p[0])
      {
        high = middle - 1;
      }
      else if (c > row_p[0])
      {
        low = middle + 1;
      }
      else
      {
        // Copies the units after the key, up to three, without a bounds check. The callers assert
        // the room.
        for (uint32_t i = 0; i < result_length; i++)
        {
          output_buffer_p[i] = row_p[i + 1];
        }
        return result_length;
      }
    }

    // Steps over the whole group after a miss. With counters 2, 1 and 1 the groups start at 0, 4
    // and 7.
    group_offset += row_count * row_size;
  }

  // No row has a length of zero, so zero can stand for not found.
  return 0;
}

// Returns how many units were written, one to three. Each unit is converted by itself, so neither
// its neighbours nor the other half of a surrogate pair can affect the result.
extern "C" uint32_t
lit_char_to_lower_case (lit_code_unit_t c, lit_code_unit_t *output_buffer_p, uint32_t buffer_size)
{
  // The full room is demanded even when a single unit is written, since the length is not known
  // beforehand.
  ZORVY_ASSERT (buffer_size >= LIT_MAXIMUM_OTHER_CASE_LENGTH);

  if (c >= LIT_CHAR_UPPERCASE_A && c <= LIT_CHAR_UPPERCASE_Z)
  {
    output_buffer_p[0] = (lit_code_unit_t) (c + (LIT_CHAR_LOWERCASE_A - LIT_CHAR_UPPERCASE_A));
    return 1;
  }

  if (c <= LIT_UTF8_1_BYTE_CODE_POINT_MAX) /* the tables start above ASCII */
  {
    output_buffer_p[0] = c;
    return 1;
  }

  // Also true for a unit that is already lower case, which is then returned unchanged and ends the
  // search.
  if (lit_char_range_case_lookup (c, output_buffer_p, true))
  {
    return 1;
  }

  // Each range row holds a source start and a target start, and the distance from the start
  // carries over. The length is exclusive.
  for (uint32_t i = 0; i < LIT_ARRAY_SIZE (lit_unicode_lower_case_range_lengths); i++)
  {
    uint32_t start = lit_unicode_lower_case_ranges[2 * i];

    if (c >= start && c < start + lit_unicode_lower_case_range_lengths[i])
    {
      output_buffer_p[0] = (lit_code_unit_t) (lit_unicode_lower_case_ranges[2 * i + 1] + (c - start));
      return 1;
    }
  }

  uint32_t count = lit_char_special_case_lookup (c,
                                                 output_buffer_p,
                                                 lit_unicode_lower_case_conversions,
                                                 lit_unicode_lower_case_conversion_counters);
  if (count != 0)
  {
    return count;
  }

  // A unit without a mapping is its own result, so a caller can copy the returned count without a
  // special case.
  output_buffer_p[0] = c;
  return 1;
}

// Mirrors lit_char_to_lower_case, except that the ranges in the middle step give two units instead
// of one.
extern "C" uint32_t
lit_char_to_upper_case (lit_code_unit_t c, lit_code_unit_t *output_buffer_p, uint32_t buffer_size)
{
  ZORVY_ASSERT (buffer_size >= LIT_MAXIMUM_OTHER_CASE_LENGTH);

  if (c >= LIT_CHAR_LOWERCASE_A && c <= LIT_CHAR_LOWERCASE_Z)
  {
    output_buffer_p[0] = (lit_code_unit_t) (c - (LIT_CHAR_LOWERCASE_A - LIT_CHAR_UPPERCASE_A));
    return 1;
  }

  if (c <= LIT_UTF8_1_BYTE_CODE_POINT_MAX)
  {
    output_buffer_p[0] = c;
    return 1;
  }

  if (lit_char_range_case_lookup (c, output_buffer_p, false))
  {
    return 1;
  }

  for (uint32_t i = 0; i < LIT_ARRAY_SIZE (lit_unicode_upper_case_special_range_last_offsets); i++)
  {
    uint32_t start = lit_unicode_upper_case_special_ranges[3 * i];

    // The table stores the last offset, not a count, so the end is inclusive here. A row of
    // 0x1F80, 0x1F08, 0x0399 would turn 0x1F83 into 0x1F0B followed by 0x0399.
    if (c >= start && c <= start + lit_unicode_upper_case_special_range_last_offsets[i])
    {
      output_buffer_p[0] = (lit_code_unit_t) (lit_unicode_upper_case_special_ranges[3 * i + 1] + (c - start));
      output_buffer_p[1] = lit_unicode_upper_case_special_ranges[3 * i + 2];
      return 2;
    }
  }

  uint32_t count = lit_char_special_case_lookup (c,
                                                 output_buffer_p,
                                                 lit_unicode_upper_case_conversions,
                                                 lit_unicode_upper_case_conversion_counters);
  if (count != 0)
  {
    return count;
  }

  // Writing only now is enough, because the lookups above leave the buffer alone when they miss.
  output_buffer_p[0] = c;
  return 1;
}
