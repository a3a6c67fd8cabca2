/* Character classes, identifier tests on CESU-8 cursors, hex digits and case conversion. */
#include <gtest/gtest.h>

#include <memory>
#include <string.h>
#include <vector>

#include "lit-char-helpers.h"
#include "lit-strings.h"

namespace
{
/* A heap copy of exactly the given bytes, so that the sanitizer build catches a read past the end. */
struct exact_bytes
{
  std::unique_ptr<lit_utf8_octet_t[]> data;
  size_t size;

  // An empty list still allocates one byte, but size stays 0, so begin () equals end () and
  // neither is null.
  exact_bytes (std::initializer_list<int> bytes)
    : data (new lit_utf8_octet_t[bytes.size () ? bytes.size () : 1])
    , size (bytes.size ())
  {
    size_t i = 0;
    for (int b : bytes)
    {
      // Values arrive as int and are cut to one octet here, so each should lie between 0 and 0xFF.
      data[i++] = (lit_utf8_octet_t) b;
    }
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

// One bit for each class, because a code unit can belong to several: U+FEFF is WS | FC, which is 1
// + 4 = 5. In the table below IS always comes together with IP, while IP may stand alone, as for
// digits and combining marks.
enum : unsigned
{
  WS = 1u << 0, /* white space */
  LT = 1u << 1, /* line terminator */
  FC = 1u << 2, /* format control */
  IS = 1u << 3, /* identifier start */
  IP = 1u << 4, /* identifier part */
};

struct class_case_t
{
  uint16_t c;
  // A bit that is not set is tested too: its predicate must answer false. A value of 0 therefore
  // demands five negative answers.
  unsigned classes;
};

// Many entries are neighbours on the two sides of an interval edge, such as U+9FD5 (a letter) and
// U+9FD6 (in no class). Keep such pairs together when editing, since one half alone would not
// notice an interval that is one unit too long or too short.
const class_case_t class_cases[] = {
  { 0x0009, WS },
  { 0x000A, LT },
  { 0x000B, WS },
  { 0x000C, WS },
  { 0x000D, LT },
  { 0x0020, WS },
  { 0x00A0, WS },
  { 0x1680, WS },
  { 0x180E, WS }, /* kept as white space although Unicode 6.3 moved it to Cf */
  { 0x2000, WS },
  { 0x200A, WS },
  { 0x200B, WS },
  { 0x200C, FC }, /* neither starts nor continues a name */
  { 0x200D, FC },
  { 0x2028, LT },
  { 0x2029, LT },
  { 0x202F, WS },
  { 0x205F, WS },
  { 0x3000, WS },
  { 0xFEFF, WS | FC },
  { 0x0085, 0 }, /* NEL is neither */
  { 0x2060, 0 },
  { '$', IS | IP },
  { '_', IS | IP },
  { 'a', IS | IP },
  { 'Z', IS | IP },
  { '0', IP },
  { '9', IP },
  { '-', 0 },
  { '\\', 0 },
  { 0x007F, 0 },
  { 0x00AA, IS | IP }, /* the first letter single */
  { 0x00B5, IS | IP },
  { 0x00C0, IS | IP },
  { 0x00D6, IS | IP },
  { 0x00D7, 0 }, /* multiplication sign, between two letter intervals */
  { 0x00F8, IS | IP },
  { 0x01F7, IS | IP }, /* the end of an interval split at 256 units ... */
  { 0x01F8, IS | IP }, /* ... and the start of the next */
  { 0x02C1, IS | IP },
  { 0x02C2, 0 },
  { 0x0300, IP }, /* combining grave accent: Mn */
  { 0x036F, IP },
  { 0x0660, IP }, /* Arabic-Indic digit zero: Nd */
  { 0x05BF, IP },
  { 0x203F, IP }, /* undertie: Pc */
  { 0xFF10, IP },
  { 0x2160, IS | IP }, /* Roman numeral one: Nl */
  { 0x3400, IS | IP },
  { 0x4DB5, IS | IP },
  { 0x4DB6, 0 }, /* assigned only after Unicode 9.0 */
  { 0x4E00, IS | IP },
  { 0x4E01, IS | IP },
  { 0x9FD5, IS | IP },
  { 0x9FD6, 0 }, /* assigned only after Unicode 9.0 */
  { 0xAC00, IS | IP },
  { 0xD7A3, IS | IP },
  { 0xD7A4, 0 },
  { 0xD800, 0 },
  { 0xDFFF, 0 },
  { 0xFFDA, IS | IP },
  { 0xFFDC, IS | IP },
  { 0xFFDD, 0 },
  { 0xFFFF, 0 },
};

TEST (lit_char, classes_of_single_code_units)
{
  for (const class_case_t &k : class_cases)
  {
    // Puts the code unit in hex into each failure message, as all entries share the same
    // assertions.
    SCOPED_TRACE (testing::Message () << "U+" << std::hex << k.c);
    EXPECT_EQ (lit_char_is_white_space (k.c), (k.classes & WS) != 0);
    EXPECT_EQ (lit_char_is_line_terminator (k.c), (k.classes & LT) != 0);
    EXPECT_EQ (lit_char_is_format_control (k.c), (k.classes & FC) != 0);
    EXPECT_EQ (lit_char_is_identifier_start_character (k.c), (k.classes & IS) != 0);
    EXPECT_EQ (lit_char_is_identifier_part_character (k.c), (k.classes & IP) != 0);

    /* The cursor forms see the same classes through the code unit's CESU-8 bytes. */
    lit_utf8_octet_t bytes[LIT_UTF8_MAX_BYTES_IN_CODE_UNIT];
    // Surrogates go through this as well, since CESU-8 encodes each code unit by itself: U+D800
    // becomes the three bytes ED A0 80. A unit such as 'a' takes one byte and U+00C0 takes two.
    lit_utf8_byte_count_t size = lit_char_to_utf8_bytes (bytes, k.c);
    EXPECT_EQ (size, lit_char_get_utf8_length (k.c));
    // This form gets no end pointer, so the length must come from the lead byte, and the caller
    // must guarantee that the whole character is present.
    EXPECT_EQ (lit_char_is_identifier_start (bytes), (k.classes & IS) != 0);
    EXPECT_EQ (lit_char_is_identifier_part (bytes), (k.classes & IP) != 0);
    // The end lies directly behind the last byte, so a character that finishes flush with the text
    // must still be accepted.
    EXPECT_EQ (lit_char_is_identifier_start_bounded (bytes, bytes + size), (k.classes & IS) != 0);
    EXPECT_EQ (lit_char_is_identifier_part_bounded (bytes, bytes + size), (k.classes & IP) != 0);
  }
}

TEST (lit_char, digit_and_word_classes)
{
  for (unsigned c = 0; c < 0x80; c++)
  {
    // The expected answers are computed from plain ranges, which lets the loop cover all 128 ASCII
    // units instead of samples. For 'g', for example, the word test must say yes and the hex test
    // no.
    const bool is_digit = c >= '0' && c <= '9';
    const bool is_letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    SCOPED_TRACE (c);
    EXPECT_EQ (lit_char_is_decimal_digit ((lit_code_unit_t) c), is_digit);
    EXPECT_EQ (lit_char_is_octal_digit ((lit_code_unit_t) c), c >= '0' && c <= '7');
    EXPECT_EQ (lit_char_is_hex_digit ((lit_code_unit_t) c),
               is_digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
    EXPECT_EQ (lit_char_is_word_char ((lit_code_unit_t) c), is_digit || is_letter || c == '_');
  }
  /* Non-ASCII digits and letters are not regexp word characters nor number digits. */
  EXPECT_FALSE (lit_char_is_word_char (0x00E9));
  // U+0660 is an identifier part in class_cases, yet it must not count as a decimal digit. The
  // identifier and number classes have to stay separate.
  EXPECT_FALSE (lit_char_is_decimal_digit (0x0660));
  EXPECT_FALSE (lit_char_is_hex_digit (0xFF21));
}

TEST (lit_char, four_byte_leads_are_never_identifier_characters)
{
  // These bytes are U+1F600 in standard UTF-8. CESU-8 would write it as a surrogate pair of two
  // three-byte sequences, so a lead byte of F0 never stands for a single code unit.
  const lit_utf8_octet_t emoji[] = { 0xF0, 0x9F, 0x98, 0x80 };
  EXPECT_FALSE (lit_char_is_identifier_start (emoji));
  EXPECT_FALSE (lit_char_is_identifier_part (emoji));
  EXPECT_FALSE (lit_char_is_identifier_start_bounded (emoji, emoji + 4));
  EXPECT_FALSE (lit_char_is_identifier_part_bounded (emoji, emoji + 4));
}

TEST (lit_char, bounded_identifier_tests_stop_at_the_end)
{
  /* U+4E01 is a letter, but cut short by the end of the text it is not read at all. */
  const exact_bytes cut[] = { { 0xE4, 0xB8 }, { 0xE4 }, { 0xC3 }, { 0x80 }, { 0xF8, 0x88 }, {} };
  // The cases are a three-byte lead missing one byte or two, a two-byte lead missing one, a lone
  // continuation byte, F8, which is no valid lead, and empty text. Both tests must answer false
  // for each without reading at or past the end.
  for (const exact_bytes &b : cut)
  {
    EXPECT_FALSE (lit_char_is_identifier_start_bounded (b.begin (), b.end ()));
    EXPECT_FALSE (lit_char_is_identifier_part_bounded (b.begin (), b.end ()));
  }

  // The complete form of the first cut case: E4 B8 81 gives 0x4000 + 0xE00 + 1 = U+4E01.
  const exact_bytes whole = { 0xE4, 0xB8, 0x81 };
  EXPECT_TRUE (lit_char_is_identifier_start_bounded (whole.begin (), whole.end ()));
  // CC 80 decodes to U+0300, a combining mark. It may continue a name but not start one, so the
  // two bounded tests must differ here.
  const exact_bytes grave = { 0xCC, 0x80 };
  EXPECT_FALSE (lit_char_is_identifier_start_bounded (grave.begin (), grave.end ()));
  EXPECT_TRUE (lit_char_is_identifier_part_bounded (grave.begin (), grave.end ()));
}

TEST (lit_char, hex_digits)
{
  EXPECT_EQ (lit_char_hex_to_int ('0'), 0u);
  EXPECT_EQ (lit_char_hex_to_int ('9'), 9u);
  EXPECT_EQ (lit_char_hex_to_int ('a'), 10u);
  EXPECT_EQ (lit_char_hex_to_int ('F'), 15u);

  lit_code_unit_t unit = 0x1234;
  // The first digit is valid and the second is not. The result may be stored only after all digits
  // have passed, otherwise unit would change here.
  EXPECT_FALSE (lit_read_code_unit_from_hex ((const lit_utf8_octet_t *) "0g", 2, &unit));
  EXPECT_EQ (unit, 0x1234); /* untouched */
  // The bad character comes third, after two good digits, so a partial value such as 0x12 must not
  // leak out either.
  EXPECT_FALSE (lit_read_code_unit_from_hex ((const lit_utf8_octet_t *) "12x4", 4, &unit));
  EXPECT_EQ (unit, 0x1234);

  EXPECT_TRUE (lit_read_code_unit_from_hex ((const lit_utf8_octet_t *) "00Ff", 4, &unit));
  EXPECT_EQ (unit, 0x00FF);
  // An odd number of digits works as well: ((0xA * 16) + 0xB) * 16 + 0xC = 0xABC.
  EXPECT_TRUE (lit_read_code_unit_from_hex ((const lit_utf8_octet_t *) "aBc", 3, &unit));
  EXPECT_EQ (unit, 0x0ABC);
  EXPECT_TRUE (lit_read_code_unit_from_hex ((const lit_utf8_octet_t *) "7fzz", 2, &unit)); /* reads two only */
  EXPECT_EQ (unit, 0x007F);
  // Four digits reach the largest value that a 16-bit code unit can hold, so a fifth could not
  // fit.
  EXPECT_TRUE (lit_read_code_unit_from_hex ((const lit_utf8_octet_t *) "FFFF", 4, &unit));
  EXPECT_EQ (unit, 0xFFFF);
}

TEST (lit_char, checks_on_arguments)
{
  lit_code_unit_t unit;
  lit_code_unit_t out[LIT_MAXIMUM_OTHER_CASE_LENGTH];
  // The last argument is a regular expression matched against the error output, hence the escaped
  // parentheses.
  EXPECT_EXIT (lit_char_hex_to_int ('g'), testing::ExitedWithCode (120), "lit_char_is_hex_digit \\(c\\)");
  EXPECT_EXIT (lit_read_code_unit_from_hex ((const lit_utf8_octet_t *) "12345", 5, &unit),
               testing::ExitedWithCode (120),
               "number_of_characters >= 2 && number_of_characters <= 4");
  // The lower case of U+0130 has two units and would fit, yet the call must still stop. The size
  // check compares with the fixed maximum and not with the length of the actual result.
  EXPECT_EXIT (lit_char_to_lower_case (0x0130, out, 2),
               testing::ExitedWithCode (120),
               "buffer_size >= LIT_MAXIMUM_OTHER_CASE_LENGTH");
}

// Both results are lists because one unit can turn into several. A unit with no counterpart lists
// itself, never an empty list, so '1' has { '1' } twice.
struct case_case_t
{
  uint16_t c;
  std::vector<uint16_t> lower;
  std::vector<uint16_t> upper;
};

// The mappings are not inverse to each other, so both columns are needed. U+1E9E lowers to U+00DF,
// but U+00DF uppers to "SS". U+1F88 lowers to the single unit U+1F80 and uppers to the two units
// U+1F08 U+0399.
const case_case_t case_cases[] = {
  { 'A', { 'a' }, { 'A' } },
  { 'z', { 'z' }, { 'Z' } },
  { '1', { '1' }, { '1' } },
  { 0x00C0, { 0x00E0 }, { 0x00C0 } }, /* range pairs */
  { 0x00E0, { 0x00E0 }, { 0x00C0 } },
  { 0x0410, { 0x0430 }, { 0x0410 } },
  { 0x13A0, { 0xAB70 }, { 0x13A0 } },
  { 0xAB70, { 0xAB70 }, { 0x13A0 } },
  { 0xFF21, { 0xFF41 }, { 0xFF21 } },
  { 0xFF5A, { 0xFF5A }, { 0xFF3A } },
  { 0x0100, { 0x0101 }, { 0x0100 } }, /* alternating intervals */
  { 0x0101, { 0x0101 }, { 0x0100 } },
  { 0x012E, { 0x012F }, { 0x012E } },
  { 0xA7B6, { 0xA7B7 }, { 0xA7B6 } },
  { 0x00FF, { 0x00FF }, { 0x0178 } }, /* pair list */
  { 0x0178, { 0x00FF }, { 0x0178 } },
  { 0xAB53, { 0xAB53 }, { 0xA7B3 } },
  { 0x03A3, { 0x03C3 }, { 0x03A3 } }, /* sigma: both small forms upper-case to one capital */
  { 0x03C3, { 0x03C3 }, { 0x03A3 } },
  { 0x03C2, { 0x03C2 }, { 0x03A3 } },
  { 0x212A, { 'k' }, { 0x212A } }, /* Kelvin sign */
  { 0x0131, { 0x0131 }, { 'I' } }, /* dotless i */
  { 0x017F, { 0x017F }, { 'S' } }, /* long s */
  { 0x00B5, { 0x00B5 }, { 0x039C } }, /* micro sign */
  { 0x01C5, { 0x01C6 }, { 0x01C4 } }, /* title case */
  { 0x0130, { 0x0069, 0x0307 }, { 0x0130 } },
  { 0x00DF, { 0x00DF }, { 'S', 'S' } },
  { 0x1E9E, { 0x00DF }, { 0x1E9E } },
  { 0x0149, { 0x0149 }, { 0x02BC, 'N' } },
  { 0x0390, { 0x0390 }, { 0x0399, 0x0308, 0x0301 } },
  { 0xFB03, { 0xFB03 }, { 'F', 'F', 'I' } },
  { 0xFB00, { 0xFB00 }, { 'F', 'F' } },
  { 0x1F80, { 0x1F80 }, { 0x1F08, 0x0399 } },
  { 0x1F88, { 0x1F80 }, { 0x1F08, 0x0399 } },
  { 0x1F8F, { 0x1F87 }, { 0x1F0F, 0x0399 } },
  { 0x1FAF, { 0x1FA7 }, { 0x1F6F, 0x0399 } },
  { 0x1FB3, { 0x1FB3 }, { 0x0391, 0x0399 } },
  { 0x1FBC, { 0x1FB3 }, { 0x0391, 0x0399 } },
  { 0x1E96, { 0x1E96 }, { 'H', 0x0331 } },
  { 0xD800, { 0xD800 }, { 0xD800 } }, /* surrogates stay themselves */
  { 0xDBFF, { 0xDBFF }, { 0xDBFF } },
  { 0xDC00, { 0xDC00 }, { 0xDC00 } },
  { 0xDFFF, { 0xDFFF }, { 0xDFFF } },
  { 0x4E00, { 0x4E00 }, { 0x4E00 } },
  { 0x10D0, { 0x10D0 }, { 0x10D0 } }, /* Georgian capitals came after Unicode 9.0 */
  { 0x1C90, { 0x1C90 }, { 0x1C90 } },
  { 0x2C2F, { 0x2C2F }, { 0x2C2F } },
  { 0xFFFF, { 0xFFFF }, { 0xFFFF } },
};

TEST (lit_char, case_conversion)
{
  for (const case_case_t &k : case_cases)
  {
    SCOPED_TRACE (testing::Message () << "U+" << std::hex << k.c);
    // Exactly the smallest size that the conversion functions accept, as checks_on_arguments
    // shows.
    lit_code_unit_t out[LIT_MAXIMUM_OTHER_CASE_LENGTH];

    uint32_t count = lit_char_to_lower_case (k.c, out, LIT_MAXIMUM_OTHER_CASE_LENGTH);
    // Building the vector from count units compares length and content at once. Slots behind count
    // are not set by the test and must not be read.
    EXPECT_EQ (std::vector<uint16_t> (out, out + count), k.lower);

    // The buffer is used again, so units from the lower-case call may remain behind the new count.
    count = lit_char_to_upper_case (k.c, out, LIT_MAXIMUM_OTHER_CASE_LENGTH);
    EXPECT_EQ (std::vector<uint16_t> (out, out + count), k.upper);
  }
}

TEST (lit_char, every_code_unit_converts_within_the_maximum)
{
  // The counter must be wider than 16 bits: a uint16_t would wrap from 0xFFFF to 0 and the loop
  // would never end.
  for (uint32_t c = 0; c <= 0xFFFF; c++)
  {
    lit_code_unit_t out[LIT_MAXIMUM_OTHER_CASE_LENGTH + 1];
    // The extra last slot is a guard. The size passed below leaves it out, so a conversion that
    // writes one unit too many changes 0xABCD and is noticed after both calls.
    out[LIT_MAXIMUM_OTHER_CASE_LENGTH] = 0xABCD;

    uint32_t lower = lit_char_to_lower_case ((lit_code_unit_t) c, out, LIT_MAXIMUM_OTHER_CASE_LENGTH);
    // A count of 0 would mean that the unit vanished; one without a case mapping must come back as
    // itself. ASSERT ends the test at the first failure, where EXPECT could report up to 65536 of
    // them.
    ASSERT_GE (lower, 1u);
    ASSERT_LE (lower, LIT_MAXIMUM_OTHER_CASE_LENGTH);
    uint32_t upper = lit_char_to_upper_case ((lit_code_unit_t) c, out, LIT_MAXIMUM_OTHER_CASE_LENGTH);
    ASSERT_GE (upper, 1u);
    ASSERT_LE (upper, LIT_MAXIMUM_OTHER_CASE_LENGTH);
    ASSERT_EQ (out[LIT_MAXIMUM_OTHER_CASE_LENGTH], 0xABCD);
  }
}
} // namespace
