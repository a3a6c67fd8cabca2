/* Engine strings: canonical forms on every path, sizes and lengths, references, concatenation, copies and comparison. */
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "ecma-helpers.h"
#include "ecma-ref-overflow.h"
#include "lit-magic-strings.h"
#include "lit-strings.h"

namespace
{
/* The engine runs; zorvy_cleanup fails the test if a string is left behind. */
class strings_test : public testing::Test
{
protected:
  // Starts a fresh engine for each test and takes the heap reading only once start-up has
  // finished, so that the engine's own objects do not look like strings the test left behind.
  void SetUp () override
  {
    zorvy_init (ZORVY_START_PLAIN);
    runtime_heap = heap_in_use (); /* the global environment and its objects */
  }

  // The heap is measured while the engine still runs, since heap_in_use reads a counter in the
  // engine's context. A heap string that a test forgot to release shows up here as a difference
  // from the starting figure.
  void TearDown () override
  {
    EXPECT_EQ (heap_in_use (), runtime_heap);
    zorvy_cleanup ();
  }

  // Bytes in use just after start-up, the figure TearDown expects to find again.
  // chars_of_number_strings_are_a_heap_copy also measures a single allocation against it.
  size_t runtime_heap = 0;

public:
  // Gives the allocated byte count after empty pools have been collected, so that two readings can
  // be compared whatever was allocated and freed between them.
  static size_t heap_in_use ()
  {
    zmem_pools_collect_empty ();
    return ZORVY_CONTEXT (zmem_heap_allocated_size);
  }
};

// The result points into the given string and is valid only while that string lives. A temporary,
// as in bytes ("ngth"), lasts until the end of the full expression, which is long enough for a
// call that takes the pointer as an argument.
const lit_utf8_octet_t *
bytes (const std::string &text)
{
  return (const lit_utf8_octet_t *) text.data ();
}

// Passes the size explicitly, so zero bytes inside the text count as characters. The caller owns
// one reference to the result. Tests leave out the release only where the text yields a direct
// string, which has no record to free.
ecma_string_t *
str (const std::string &text)
{
  return ecma_new_ecma_string_from_utf8 (bytes (text), (lit_utf8_byte_count_t) text.size ());
}

/* The CESU-8 text of any string. */
std::string
text_of (const ecma_string_t *string_p)
{
  // The buffer gets exactly the size the engine reports, and the copy must then fill it exactly.
  // Reading any text through this helper therefore also checks that the size and copy functions
  // agree.
  std::string text (ecma_string_get_size (string_p), '\0');
  lit_utf8_byte_count_t size =
    ecma_string_copy_to_cesu8_buffer (string_p, (lit_utf8_octet_t *) text.data (), (lit_utf8_byte_count_t) text.size ());
  EXPECT_EQ (size, text.size ());
  return text;
}

// How a string is stored. MAGIC and INDEX live in the pointer word itself, BOXED is a heap record
// holding a 32-bit number, and SHORT and LONG are heap records holding bytes. HOST is whatever
// form_of does not recognise as one of these.
enum form_t
{
  MAGIC,
  INDEX,
  BOXED,
  HOST,
  SHORT,
  LONG,
};

form_t
form_of (const ecma_string_t *string_p)
{
  // The direct test must come first: a direct string is a tagged word and not an address, so
  // reading its container field would dereference a meaningless pointer.
  if (ECMA_IS_DIRECT_STRING (string_p))
  {
    switch (ECMA_GET_DIRECT_STRING_TYPE (string_p))
    {
      case ECMA_DIRECT_STRING_MAGIC_STD:
        return MAGIC;
      case ECMA_DIRECT_STRING_INDEX_IMM:
        return INDEX;
      default:
        return HOST;
    }
  }
  switch (ECMA_STRING_GET_CONTAINER (string_p))
  {
    case ECMA_STRING_CONTAINER_HEAP_SHORT_UTF8_STRING:
      return SHORT;
    case ECMA_STRING_CONTAINER_HEAP_LONG_UTF8_STRING:
      return LONG;
    case ECMA_STRING_CONTAINER_BOXED_UINT32:
      return BOXED;
    default:
      return HOST;
  }
}

// The count sits above the container bits in one field, and the division drops those bits. Only
// heap strings may be passed, because the field is read through the pointer. A header that is full
// reports no more than its own share; total_refs adds the rest.
uint32_t
refs (const ecma_string_t *string_p)
{
  return (uint32_t) (string_p->refs_and_container / ECMA_STRING_REF_ONE);
}

/* All references: the header's and those parked in the overflow table. */
uint32_t
total_refs (ecma_string_t *string_p)
{
  // The overflow table is keyed by the compressed pointer of the string.
  return refs (string_p) + ecma_ref_overflow_count (zmem_compress_pointer (string_p));
}

/* A string made some other way must be exactly what creating its text gives:
 * the same word for direct strings, the same container, hash and bytes for
 * heap strings.  Releases the string. */
void
expect_canonical (ecma_string_t *string_p, const std::string &text, const std::string &what)
{
  // The yardstick is a string made directly from the text, so the checks hold whatever form that
  // text takes in the current build.
  ecma_string_t *expected_p = str (text);

  EXPECT_EQ (form_of (string_p), form_of (expected_p)) << what;
  EXPECT_TRUE (ecma_compare_ecma_strings (string_p, expected_p)) << what;
  EXPECT_EQ (ecma_string_hash (string_p), ecma_string_hash (expected_p)) << what;
  EXPECT_EQ (ecma_string_full_hash (string_p), ecma_string_full_hash (expected_p)) << what;
  EXPECT_EQ (text_of (string_p), text) << what;
  EXPECT_EQ (ecma_string_get_length (string_p), ecma_string_get_length (expected_p)) << what;

  // Equal direct strings must be the same word, because their equality is decided by the word
  // alone. Two heap strings with equal text may be separate records, so for them identity is not
  // required.
  if (ECMA_IS_DIRECT_STRING (expected_p))
  {
    EXPECT_EQ (string_p, expected_p) << what;
  }

  ecma_deref_ecma_string (expected_p);
  // The caller's reference ends here, so string_p must not be used after the call. This lets tests
  // pass a freshly made string straight in.
  ecma_deref_ecma_string (string_p);
}

/* A part of a text, its source released. */
ecma_string_t *
substr_of (const std::string &text, ecma_length_t start, ecma_length_t end)
{
  // Start and end are code unit positions with the end excluded: ("a123", 1, 4) gives "123". As
  // the source is released before the result is returned, the result has to be valid without it.
  ecma_string_t *source_p = str (text);
  ecma_string_t *result_p = ecma_string_substr (source_p, start, end);
  ecma_deref_ecma_string (source_p);
  return result_p;
}

/* string1 + string2, string2 released too. */
ecma_string_t *
concat_of (ecma_string_t *string1_p, ecma_string_t *string2_p)
{
  // The concatenation takes over the caller's reference to string1 but only borrows string2, which
  // is why just string2 is released here. Both arguments can then be temporaries, as in concat_of
  // (str ("1"), str ("2")).
  ecma_string_t *result_p = ecma_concat_ecma_strings (string1_p, string2_p);
  ecma_deref_ecma_string (string2_p);
  return result_p;
}

// Works like substr_of: the trimmed string must outlive its source, and the caller releases only
// the result.
ecma_string_t *
trim_of (const std::string &text)
{
  ecma_string_t *source_p = str (text);
  ecma_string_t *result_p = ecma_string_trim (source_p);
  ecma_deref_ecma_string (source_p);
  return result_p;
}

// The code point lies above U+FFFF, so it takes two code units: 0x1F600 - 0x10000 = 0xF600, whose
// upper ten bits 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00. CESU-8 writes each unit in
// three bytes, six in total.
const std::string smiley = "\xED\xA0\xBD\xED\xB8\x80"; /* U+1F600 in CESU-8 */
// The same character in standard UTF-8: one sequence of four bytes in place of two of three.
const std::string smiley_utf8 = "\xF0\x9F\x98\x80";
} // namespace

/* ------------------------------------------------------------ canonical forms */

TEST_F (strings_test, every_text_has_one_form)
{
  // The numbers sit on both sides of each limit: 134217727 is the last that fits the word,
  // 4294967295 the last that fits a boxed record, and 4294967296 is kept as text. Texts such as
  // "01", "+1" or "1e3" must stay text too, because the number they stand for would print
  // differently.
  struct
  {
    std::string text;
    form_t form;
  } const cases[] = {
    { "", MAGIC },
    { "length", MAGIC },
    { "E", MAGIC },
    { "function(){/* ecmascript */}", MAGIC },
    { "0", INDEX },
    { "7", INDEX },
    { "134217727", INDEX },
    { "134217728", BOXED },
    { "4294967295", BOXED },
    { "4294967296", SHORT },
    { "00", SHORT },
    { "01", SHORT },
    { "-1", SHORT },
    { "1e3", SHORT },
    { "+1", SHORT },
    { " 1", SHORT },
    { "12345678901", SHORT },
    { "abc", SHORT },
    { "lengthy", SHORT },
    { smiley, SHORT },
  };

  for (const auto &c : cases)
  {
    ecma_string_t *string_p = str (c.text);
    EXPECT_EQ (form_of (string_p), c.form) << c.text;
    EXPECT_EQ (text_of (string_p), c.text);
    ecma_deref_ecma_string (string_p);
  }

  /* The words themselves are fixed. */
  EXPECT_EQ ((uintptr_t) str (""), 13u);
  // An index word is the number times 32 plus 21, so 0 gives 21. The largest, 134217727 * 32 + 21,
  // is 0xFFFFFFF5; one more would no longer fit 32 bits.
  EXPECT_EQ ((uintptr_t) str ("0"), 21u);
  EXPECT_EQ ((uintptr_t) str ("134217727"), 0xFFFFFFF5u);
  // A magic string's word is its id times 32 plus 13, so the word depends on the position of the
  // id in the enumeration.
  EXPECT_EQ ((uintptr_t) str ("length"), 32u * LIT_MAGIC_STRING_LENGTH + 13);
#if ZORVY_NUMBER_TYPE_FLOAT64
  // 3053 is 32 * 95 + 13, which pins the id of "length" to 95 in this configuration. Adding or
  // removing an id before it changes the number.
  EXPECT_EQ ((uintptr_t) str ("length"), 3053u);
#endif
  // A value made from the text and one made from the id must be identical, so that code holding
  // magic string values can compare them as plain words.
  EXPECT_EQ (ecma_make_string_value (str ("length")), ecma_make_magic_string_value (LIT_MAGIC_STRING_LENGTH));

  ecma_string_t *boxed_p = str ("4294967295");
  // The record holds the number itself and not its ten digits.
  EXPECT_EQ (boxed_p->u.boxed_uint32, 4294967295u);
  EXPECT_EQ (boxed_p->text_hash, 0xFFFFu);
  ecma_deref_ecma_string (boxed_p);
}

TEST_F (strings_test, every_path_gives_the_canonical_form)
{
  // The lambdas that need these values capture them by copy with [=], while the others capture
  // nothing.
  const ecma_number_t nan = (ecma_number_t) NAN;
  const ecma_number_t inf = (ecma_number_t) INFINITY;

  // Several cases step across a limit by appending: "429496729" with "0" gives 4294967290, which
  // still fits 32 bits, but with "6" it gives 4294967296 and must become text. "0" with "0" must
  // give the text "00" and not a number, and "le" with "ngth" must end up as the magic string.
  struct
  {
    // A function and not a ready string, so each string is made only when its turn comes and is
    // released before the next one is made.
    std::function<ecma_string_t *()> make;
    std::string text;
  } const cases[] = {
    /* Numbers. */
    { [] { return ecma_new_ecma_string_from_number (0); }, "0" },
    { [] { return ecma_new_ecma_string_from_number ((ecma_number_t) -0.0); }, "0" },
    { [] { return ecma_new_ecma_string_from_number (5); }, "5" },
    { [] { return ecma_new_ecma_string_from_number (134217728); }, "134217728" },
    { [] { return ecma_new_ecma_string_from_number (1.5); }, "1.5" },
    { [] { return ecma_new_ecma_string_from_number (-1); }, "-1" },
    { [=] { return ecma_new_ecma_string_from_number (nan); }, "NaN" },
    { [=] { return ecma_new_ecma_string_from_number (inf); }, "Infinity" },
    { [=] { return ecma_new_ecma_string_from_number (-inf); }, "-Infinity" },
#if ZORVY_NUMBER_TYPE_FLOAT64 /* 32-bit floats print the digits of the widened value */
    { [] { return ecma_new_ecma_string_from_number (1e21); }, "1e+21" },
    { [] { return ecma_new_ecma_string_from_number (4294967295.0); }, "4294967295" },
    { [] { return ecma_new_ecma_string_from_number (4294967296.0); }, "4294967296" },
#endif
    { [] { return ecma_new_ecma_string_from_uint32 (0); }, "0" },
    { [] { return ecma_new_ecma_string_from_uint32 (134217727); }, "134217727" },
    { [] { return ecma_new_ecma_string_from_uint32 (134217728); }, "134217728" },
    { [] { return ecma_new_ecma_string_from_uint32 (UINT32_MAX); }, "4294967295" },
    { [] { return ecma_get_ecma_string_from_uint32 (99); }, "99" },
    /* Code units. */
    { [] { return ecma_new_ecma_string_from_code_unit ('7'); }, "7" },
    { [] { return ecma_new_ecma_string_from_code_unit ('E'); }, "E" },
    { [] { return ecma_new_ecma_string_from_code_unit ('a'); }, "a" },
    { [] { return ecma_new_ecma_string_from_code_unit (0xE9); }, "\xC3\xA9" },
    { [] { return ecma_new_ecma_string_from_code_unit (0xD800); }, "\xED\xA0\x80" },
    /* UTF-8. */
    { [] { return ecma_new_ecma_string_from_utf8_converted_to_cesu8 (bytes ("length"), 6); }, "length" },
    { [] { return ecma_new_ecma_string_from_utf8_converted_to_cesu8 (bytes ("12"), 2); }, "12" },
    { [] { return ecma_new_ecma_string_from_utf8_converted_to_cesu8 (bytes (smiley_utf8), 4); }, smiley },
    /* Concatenation. */
    { [] { return ecma_append_chars_to_string (str ("le"), bytes ("ngth"), 4, 4); }, "length" },
    { [] { return ecma_append_chars_to_string (str ("12"), bytes ("5"), 1, 1); }, "125" },
    { [] { return ecma_append_chars_to_string (str ("1"), bytes ("34217728"), 8, 8); }, "134217728" },
    { [] { return ecma_append_chars_to_string (str ("429496729"), bytes ("0"), 1, 1); }, "4294967290" },
    { [] { return ecma_append_chars_to_string (str ("429496729"), bytes ("6"), 1, 1); }, "4294967296" },
    { [] { return ecma_append_chars_to_string (str ("12"), bytes ("x"), 1, 1); }, "12x" },
    { [] { return ecma_append_chars_to_string (str ("0"), bytes ("0"), 1, 1); }, "00" },
    { [] { return ecma_append_chars_to_string (str (""), bytes ("17"), 2, 2); }, "17" },
    { [] { return ecma_append_chars_to_string (str ("x"), bytes ("12"), 2, 2); }, "x12" },
    { [] { return ecma_append_chars_to_string (str ("Na"), bytes ("N"), 1, 1); }, "NaN" },
    { [] { return concat_of (str ("1"), str ("2")); }, "12" },
    { [] { return concat_of (str ("x"), ecma_new_ecma_string_from_uint32 (5)); }, "x5" },
    { [] { return concat_of (str ("abc"), str ("def")); }, "abcdef" },
    { [] { return ecma_append_magic_string_to_string (str ("le"), LIT_MAGIC_STRING_LENGTH); }, "lelength" },
    { [] { return ecma_append_magic_string_to_string (str (""), LIT_MAGIC_STRING_LENGTH); }, "length" },
    { [] { return ecma_append_magic_string_to_string (str ("3"), LIT_MAGIC_STRING__EMPTY); }, "3" },
    /* Parts of one string. */
    { [] { return substr_of ("length", 0, 6); }, "length" },
    { [] { return substr_of ("a123", 1, 4); }, "123" },
    { [] { return substr_of ("abc", 0, 2); }, "ab" },
    { [] { return substr_of ("abc", 2, 2); }, "" },
    { [] { return substr_of ("\xE2\x82\xAC" "7", 1, 2); }, "7" },
    { [] { return trim_of (" 42 "); }, "42" },
    { [] { return trim_of ("\t length \n"); }, "length" },
    { [] { return trim_of ("  x "); }, "x" },
  };

  for (size_t i = 0; i < sizeof (cases) / sizeof (cases[0]); i++)
  {
    // The index goes into the message because a lambda has nothing printable to identify a failing
    // case.
    expect_canonical (cases[i].make (), cases[i].text, "case " + std::to_string (i));
  }
}

/* The parts made by substr and trim are released with their source. */
TEST_F (strings_test, substr_and_trim_leave_their_argument)
{
  // The source has two spaces at either end, so trimming has to produce a different string and
  // cannot hand back the source itself.
  ecma_string_t *source_p = str ("  lengthy  ");
  ecma_string_t *trimmed_p = ecma_string_trim (source_p);
  // The end position is excluded, so 0 to 6 takes the first six of the seven characters.
  ecma_string_t *part_p = ecma_string_substr (trimmed_p, 0, 6);

  // The part is a direct string. It equals the magic word exactly and needs no release at the end
  // of the test.
  EXPECT_EQ (part_p, ecma_get_magic_string (LIT_MAGIC_STRING_LENGTH)); /* "length" of "lengthy" */
  EXPECT_EQ (text_of (trimmed_p), "lengthy");
  // Still only the reference from str: neither the trimmed string nor the part keeps the source
  // alive.
  EXPECT_EQ (refs (source_p), 1u);

  // White space here includes characters of two and three bytes, so trimming has to step over
  // whole characters at both ends. A text made only of white space becomes the empty magic string.
  struct
  {
    std::string text;
    std::string trimmed;
  } const trims[] = {
    { " \xC2\xA0\xE2\x80\xA8\t", "" }, /* space, U+00A0, U+2028, tab */
    { "\xEF\xBB\xBF x \n", "x" }, /* U+FEFF */
    { "", "" },
    { "a b", "a b" },
    { "\r\n" + smiley + "\v", smiley },
  };

  for (const auto &c : trims)
  {
    ecma_string_t *string_p = str (c.text);
    // expect_canonical gives back the reference to the trimmed string. The source holds its own
    // and is released separately, which also covers "a b", where there is nothing to cut off.
    expect_canonical (ecma_string_trim (string_p), c.trimmed, "trim of " + c.text);
    ecma_deref_ecma_string (string_p);
  }

  ecma_deref_ecma_string (trimmed_p);
  ecma_deref_ecma_string (source_p);
}

/* ------------------------------------------------------------ sizes and lengths */

TEST_F (strings_test, sizes_and_lengths_in_three_units)
{
  // Length counts 16-bit code units and size counts CESU-8 bytes; the UTF-8 figures count a
  // surrogate pair as one character of four bytes. For "a", U+20AC, U+00E9 and the smiley that is
  // 1+1+1+2 = 5 units, 1+3+2+6 = 12 bytes, 4 characters and 1+3+2+4 = 10 UTF-8 bytes.
  struct
  {
    std::function<ecma_string_t *()> make;
    ecma_length_t length;
    lit_utf8_byte_count_t size;
    ecma_length_t utf8_length;
    lit_utf8_byte_count_t utf8_size;
    // Known only for numbers and standard magic strings, where it equals the size. Heap text
    // reports ECMA_STRING_ASCII_SIZE_NONE even when it is plain ASCII, as "abc" shows.
    lit_utf8_byte_count_t ascii_size;
  } const cases[] = {
    { [] { return str ("abc"); }, 3, 3, 3, 3, ECMA_STRING_ASCII_SIZE_NONE },
    { [] { return str ("\xC3\xA9"); }, 1, 2, 1, 2, ECMA_STRING_ASCII_SIZE_NONE },
    { [] { return str ("\xE2\x82\xAC"); }, 1, 3, 1, 3, ECMA_STRING_ASCII_SIZE_NONE },
    { [] { return str (smiley); }, 2, 6, 1, 4, ECMA_STRING_ASCII_SIZE_NONE },
    { [] { return str ("\xED\xA0\xBD"); }, 1, 3, 1, 3, ECMA_STRING_ASCII_SIZE_NONE }, /* lone high */
    { [] { return str ("\xED\xA0\xBD" + smiley); }, 3, 9, 2, 7, ECMA_STRING_ASCII_SIZE_NONE }, /* high, pair */
    { [] { return str (smiley + "\xED\xB8\x80"); }, 3, 9, 2, 7, ECMA_STRING_ASCII_SIZE_NONE }, /* pair, low */
    { [] { return str ("a\xE2\x82\xAC\xC3\xA9" + smiley); }, 5, 12, 4, 10, ECMA_STRING_ASCII_SIZE_NONE },
    { [] { return ecma_new_ecma_string_from_uint32 (12345); }, 5, 5, 5, 5, 5 },
    { [] { return ecma_new_ecma_string_from_uint32 (0); }, 1, 1, 1, 1, 1 },
    { [] { return ecma_new_ecma_string_from_uint32 (UINT32_MAX); }, 10, 10, 10, 10, 10 },
    { [] { return ecma_get_magic_string (LIT_MAGIC_STRING_LENGTH); }, 6, 6, 6, 6, 6 },
    { [] { return ecma_get_magic_string (LIT_MAGIC_STRING__EMPTY); }, 0, 0, 0, 0, 0 },
  };

  for (size_t i = 0; i < sizeof (cases) / sizeof (cases[0]); i++)
  {
    ecma_string_t *string_p = cases[i].make ();
    EXPECT_EQ (ecma_string_get_length (string_p), cases[i].length) << i;
    EXPECT_EQ (ecma_string_get_size (string_p), cases[i].size) << i;
    EXPECT_EQ (ecma_string_get_utf8_length (string_p), cases[i].utf8_length) << i;
    EXPECT_EQ (ecma_string_get_utf8_size (string_p), cases[i].utf8_size) << i;
    EXPECT_EQ (ecma_string_get_ascii_size (string_p), cases[i].ascii_size) << i;
    ecma_deref_ecma_string (string_p);
  }
}

TEST_F (strings_test, long_strings_start_above_65535_bytes)
{
  // Block sizes are checked as differences from this reading, so nothing else may be allocated and
  // kept between here and the checks.
  const size_t before = heap_in_use ();

  // 65535 is the largest size a 16-bit field can hold, and so the last one for the short form.
  ecma_string_t *short_p = str (std::string (65535, 'a'));
  EXPECT_EQ (form_of (short_p), SHORT);
  // A short string takes one block with an 8-byte header in front of the text, rounded up to the
  // heap's alignment.
  EXPECT_EQ (heap_in_use () - before, ZMEM_ALIGN_UP (65535 + 8));

  ecma_string_t *long_p = str (std::string (65536, 'a'));
  EXPECT_EQ (form_of (long_p), LONG);
  // Both strings are alive at this point, so the figure is the sum of the two blocks. The long
  // form's header takes 12 bytes.
  EXPECT_EQ (heap_in_use () - before, ZMEM_ALIGN_UP (65535 + 8) + ZMEM_ALIGN_UP (65536 + 12));
  EXPECT_EQ (ecma_string_get_length (long_p), 65536u);
  EXPECT_EQ (ecma_string_get_size (long_p), 65536u);

  /* One more byte on the short one crosses over, and equals the long one made at once. */
  ecma_string_t *grown_p = ecma_append_chars_to_string (short_p, bytes ("a"), 1, 1);
  // The append took over short_p, so from here on only grown_p is released.
  EXPECT_EQ (form_of (grown_p), LONG);
  EXPECT_TRUE (ecma_compare_ecma_strings (grown_p, long_p));
  EXPECT_EQ (grown_p->text_hash, long_p->text_hash);
  ecma_deref_ecma_string (grown_p);
  ecma_deref_ecma_string (long_p);

  // 30000 three-byte characters and the pair give 90006 bytes but only 30002 code units. The
  // length alone would fit the short form, so this shows that the byte size decides.
  std::string euros;
  for (int i = 0; i < 30000; i++)
  {
    euros += "\xE2\x82\xAC";
  }
  euros += smiley;

  ecma_string_t *wide_p = str (euros);
  EXPECT_EQ (form_of (wide_p), LONG);
  EXPECT_EQ (ecma_string_get_length (wide_p), 30002u);
  EXPECT_EQ (ecma_string_get_size (wide_p), 90006u);
  // The pair counts as one character here and takes four bytes instead of six: 30000 + 1
  // characters and 90000 + 4 bytes.
  EXPECT_EQ (ecma_string_get_utf8_length (wide_p), 30001u);
  EXPECT_EQ (ecma_string_get_utf8_size (wide_p), 90004u);
  // Position 30001 is the last code unit, the low half of the pair.
  EXPECT_EQ (ecma_string_get_char_at_pos (wide_p, 30001), 0xDE00u);
  EXPECT_EQ (text_of (wide_p), euros);
  ecma_deref_ecma_string (wide_p);

  EXPECT_EQ (heap_in_use (), before);
}

TEST_F (strings_test, utf8_text_is_stored_as_cesu8)
{
  ecma_string_t *string_p = ecma_new_ecma_string_from_utf8_converted_to_cesu8 (bytes (smiley_utf8), 4);
  EXPECT_EQ (form_of (string_p), SHORT);
  // The four input bytes are stored as six, and the unit count is that of the converted text: two
  // surrogates.
  EXPECT_EQ (string_p->u.utf8_string.size, 6u);
  EXPECT_EQ (string_p->u.utf8_string.unit_length, 2u);
  EXPECT_EQ (text_of (string_p), smiley);
  ecma_deref_ecma_string (string_p);

  // Two pairs with shorter characters around them make the conversion switch between copying bytes
  // and widening them: 1+4+2+4+1 = 12 bytes in, 1+6+2+6+1 = 16 bytes stored.
  const std::string mixed_utf8 = "a" + smiley_utf8 + "\xC3\xA9" + smiley_utf8 + "b";
  const std::string mixed = "a" + smiley + "\xC3\xA9" + smiley + "b";
  expect_canonical (ecma_new_ecma_string_from_utf8_converted_to_cesu8 (bytes (mixed_utf8),
                                                                       (lit_utf8_byte_count_t) mixed_utf8.size ()),
                    mixed,
                    "mixed");

  /* Long enough to be a long string once converted. */
  std::string wide_utf8, wide;
  // 20000 characters are 80000 bytes of UTF-8 and 120000 bytes of CESU-8, with two code units
  // each.
  for (int i = 0; i < 20000; i++)
  {
    wide_utf8 += smiley_utf8;
    wide += smiley;
  }
  ecma_string_t *wide_p =
    ecma_new_ecma_string_from_utf8_converted_to_cesu8 (bytes (wide_utf8), (lit_utf8_byte_count_t) wide_utf8.size ());
  EXPECT_EQ (form_of (wide_p), LONG);
  EXPECT_EQ (ecma_string_get_length (wide_p), 40000u);
  EXPECT_EQ (ecma_string_get_utf8_length (wide_p), 20000u);
  // This releases wide_p, so it has to come after the direct checks of form and length.
  expect_canonical (wide_p, wide, "wide");
}

/* ---------------------------------------------------------------- concatenation */

TEST_F (strings_test, concatenation_shares_empty_sides_and_continues_the_hash)
{
  ecma_string_t *right_p = str ("right");

  ecma_string_t *result_p = ecma_concat_ecma_strings (ecma_get_magic_string (LIT_MAGIC_STRING__EMPTY), right_p);
  // With an empty left side the right string itself is returned. It was only borrowed, so the
  // result needs a reference of its own, which makes two.
  EXPECT_EQ (result_p, right_p);
  EXPECT_EQ (refs (right_p), 2u);
  ecma_deref_ecma_string (result_p);

  ecma_string_t *left_p = str ("left");
  result_p = ecma_concat_ecma_strings (left_p, ecma_get_magic_string (LIT_MAGIC_STRING__EMPTY));
  // With an empty right side the left string comes back, and the reference that was handed in
  // becomes the result's. The count stays at one, and left_p must not be released as well as
  // result_p.
  EXPECT_EQ (result_p, left_p);
  EXPECT_EQ (refs (left_p), 1u);

  /* The consumed string1 is released; string2 is only borrowed. */
  result_p = ecma_concat_ecma_strings (result_p, right_p);
  // The one reference is the test's own; the concatenation kept none on its right side.
  EXPECT_EQ (refs (right_p), 1u);
  EXPECT_EQ (text_of (result_p), "leftright");
  // The hash after joining must equal the hash of the whole text computed in one pass (4 + 5 = 9
  // bytes). Otherwise equal texts made in different ways would carry different hashes and fail to
  // match.
  EXPECT_EQ (result_p->text_hash, lit_utf8_string_calc_hash (bytes ("leftright"), 9));
  ecma_deref_ecma_string (result_p);

  /* A number or magic string1 has no stored hash: it is computed from its text. */
  ecma_string_t *numeric_p = ecma_append_chars_to_string (ecma_new_ecma_string_from_uint32 (4000000000u), bytes ("x"), 1, 1);
  // 4000000000 is a boxed number, so the hash has to start from its ten digits before "x" is added
  // as the eleventh byte.
  EXPECT_EQ (numeric_p->text_hash, lit_utf8_string_calc_hash (bytes ("4000000000x"), 11));
  ecma_deref_ecma_string (numeric_p);

  // The last two arguments are the byte size and the code unit count of the appended text: six
  // bytes, two units. The caller supplies both, and the result's length 6 + 2 = 8 relies on the
  // second.
  ecma_string_t *magic_p = ecma_append_chars_to_string (ecma_get_magic_string (LIT_MAGIC_STRING_LENGTH), bytes (smiley), 6, 2);
  EXPECT_EQ (magic_p->text_hash, lit_utf8_string_calc_hash (bytes ("length" + smiley), 12));
  EXPECT_EQ (ecma_string_get_length (magic_p), 8u);
  ecma_deref_ecma_string (magic_p);

  /* The hash stored by a concatenation of a non-ASCII heap text and a number. */
  ecma_string_t *joined_p = concat_of (str (smiley), ecma_new_ecma_string_from_uint32 (4294967295u));
  ecma_string_t *direct_p = str (smiley + "4294967295");
  EXPECT_EQ (joined_p->text_hash, direct_p->text_hash);
  // Two surrogates and ten digits.
  EXPECT_EQ (ecma_string_get_length (joined_p), 12u);
  EXPECT_TRUE (ecma_compare_ecma_strings (joined_p, direct_p));
  ecma_deref_ecma_string (direct_p);
  ecma_deref_ecma_string (joined_p);

  ecma_deref_ecma_string (right_p);
}

/* Appends to a string nothing else holds grow it in its block, with room to
 * spare once it is long enough; a shared string is copied and stays as it was. */
TEST_F (strings_test, appends_to_an_unshared_string_grow_it)
{
  const size_t before = heap_in_use ();
  const std::string euro = "\xE2\x82\xAC";
  std::string expected;

  /* Across the spare-room threshold and from short to long, ASCII and not. */
  ecma_string_t *grown_p = str ("x");
  expected = "x";
  // Kept only to notice when the address changes. After a move it refers to a block that has been
  // given back, so it is compared and not dereferenced.
  ecma_string_t *moved_from_p = grown_p;
  int moves = 0;

  // Every third piece is the three-byte character and the others are "ab". That adds 10000 * 3 +
  // 20000 * 2 bytes to the first one, 70001 in all, which takes the string past the 65535-byte
  // limit of the short form.
  for (int i = 0; i < 30000; i++)
  {
    // The conditional produces a temporary string, which the const reference keeps alive until the
    // end of the iteration, so the pointer from bytes (piece) stays valid during the append.
    const std::string &piece = (i % 3 == 0) ? euro : std::string ("ab");
    grown_p = ecma_append_chars_to_string (grown_p, bytes (piece), (lit_utf8_byte_count_t) piece.size (),
                                           (i % 3 == 0) ? 1 : 2);
    expected += piece;
    moves += grown_p != moved_from_p;
    moved_from_p = grown_p;

    if (i == 40)
    {
      /* A position read now stays right after the text grows and moves. */
      EXPECT_EQ (ecma_string_get_char_at_pos (grown_p, 1), 0x20ACu);
    }
  }

  EXPECT_EQ (form_of (grown_p), LONG);
  EXPECT_LT (moves, 100); /* moves are rare: blocks grow by half */
  EXPECT_EQ (text_of (grown_p), expected);
  // The first "x", one unit for each of 10000 euro signs and two for each of 20000 "ab" pieces.
  EXPECT_EQ (ecma_string_get_length (grown_p), 1u + 10000u + 40000u);
  EXPECT_EQ (ecma_string_get_char_at_pos (grown_p, 1), 0x20ACu);
  // The last round has i = 29999, which leaves 2 when divided by 3, so the text ends in "ab".
  EXPECT_EQ (ecma_string_get_char_at_pos (grown_p, ecma_string_get_length (grown_p) - 1), (lit_code_unit_t) 'b');

  ecma_string_t *fresh_p = str (expected);
  // A hash carried on through 30000 appends must come out the same as one computed over the
  // finished text.
  EXPECT_EQ (grown_p->text_hash, fresh_p->text_hash);
  EXPECT_TRUE (ecma_compare_ecma_strings (grown_p, fresh_p));
  ecma_deref_ecma_string (fresh_p);

  /* Shared: the result is a new string and the other holder's text stays. */
  ecma_ref_ecma_string (grown_p);
  ecma_string_t *copy_p = ecma_append_chars_to_string (grown_p, bytes ("!"), 1, 1);
  // With two references held, the text may not be changed in place. The append uses up one of them
  // and returns a new record, which leaves grown_p with the single reference checked below.
  EXPECT_NE (copy_p, grown_p);
  EXPECT_EQ (text_of (grown_p), expected);
  EXPECT_EQ (text_of (copy_p), expected + "!");
  EXPECT_EQ (refs (grown_p), 1u);

  /* Its own text appended to itself. */
  ecma_string_t *doubled_p = ecma_concat_ecma_strings (copy_p, copy_p);
  // copy_p is both the consumed left side and the borrowed right side, so growing its block could
  // move the very bytes being appended. Its only reference is used up by the call, so just
  // doubled_p is released.
  EXPECT_EQ (text_of (doubled_p), expected + "!" + expected + "!");
  ecma_deref_ecma_string (doubled_p);

  ecma_deref_ecma_string (grown_p);
  EXPECT_EQ (heap_in_use (), before); /* spare room and its record go back */

  /* Many grown strings alive at once, freed in another order. */
  std::vector<ecma_string_t *> many;
  // Each string gets a different number of appends and so a different size: string k ends with one
  // "y" and 200 + k times "z".
  for (int k = 0; k < 40; k++)
  {
    ecma_string_t *string_p = str ("y");
    for (int i = 0; i < 200 + k; i++)
    {
      string_p = ecma_append_chars_to_string (string_p, bytes ("z"), 1, 1);
    }
    many.push_back (string_p);
  }
  // The even strings go first in ascending order and the odd ones then in descending order. The
  // odd texts are read only after their neighbours were freed, so damage caused by those releases
  // would show.
  for (int k = 0; k < 40; k += 2)
  {
    EXPECT_EQ (ecma_string_get_size (many[k]), 201u + (lit_utf8_byte_count_t) k);
    ecma_deref_ecma_string (many[k]);
  }
  for (int k = 39; k > 0; k -= 2)
  {
    EXPECT_EQ (text_of (many[k]), "y" + std::string (200 + k, 'z'));
    ecma_deref_ecma_string (many[k]);
  }
  EXPECT_EQ (heap_in_use (), before);
}

/* A size beyond 32 bits, or a block the heap cannot give, stops with the out-of-memory code. */
TEST (strings_death, oversized_concatenation_runs_out_of_memory)
{
  // Just one byte exists, although the calls below claim gigabytes. The tests therefore depend on
  // the append stopping before it reads the appended text.
  static const lit_utf8_octet_t tail[1] = { 'x' };

  // 2 + 4294967294 is exactly 2^32, which would wrap to 0 in 32 bits. EXPECT_EXIT runs the
  // statement in a child process, so the engine is started inside it and the parent has nothing to
  // clean up.
  EXPECT_EXIT (
    {
      zorvy_init (ZORVY_START_PLAIN);
      ecma_append_chars_to_string (str ("ab"), tail, UINT32_MAX - 1, 1);
    },
    testing::ExitedWithCode (10),
    "");
  // 1 + 4294967294 = 4294967295 still fits 32 bits as a text size, but adding the record's header
  // to it does not.
  EXPECT_EXIT (
    {
      zorvy_init (ZORVY_START_PLAIN);
      ecma_append_chars_to_string (str ("a"), tail, UINT32_MAX - 1, 1);
    },
    testing::ExitedWithCode (10),
    "");
  // 2147483649 bytes and a header do fit 32 bits, so here the request has to fail in the heap
  // itself.
  EXPECT_EXIT (
    {
      zorvy_init (ZORVY_START_PLAIN);
      ecma_append_chars_to_string (str ("a"), tail, 0x80000000u, 1);
    },
    testing::ExitedWithCode (10),
    "");
}

/* --------------------------------------------------------------------- equality */

TEST_F (strings_test, equality_is_by_word_or_heap_contents)
{
  ecma_string_t *a_p = str ("hello");
  ecma_string_t *b_p = str ("hello");
  ecma_string_t *c_p = str ("hellp");
  // One boxed number comes from its text and one from the number, so their comparison below also
  // covers the two ways of making it.
  ecma_string_t *boxed1_p = str ("3000000000");
  ecma_string_t *boxed2_p = ecma_new_ecma_string_from_uint32 (3000000000u);
  ecma_string_t *boxed3_p = ecma_new_ecma_string_from_uint32 (3000000001u);

  // Heap strings with equal text are separate records, so comparing pointers alone is not enough
  // for them.
  EXPECT_NE (a_p, b_p);
  EXPECT_TRUE (ecma_compare_ecma_strings (a_p, b_p));
  // This function is given heap strings only, here and elsewhere in the tests;
  // ecma_compare_ecma_strings is the one that also gets direct words.
  EXPECT_TRUE (ecma_compare_ecma_non_direct_strings (a_p, b_p));
  EXPECT_TRUE (ecma_compare_ecma_strings_longpath (a_p, b_p));
  EXPECT_FALSE (ecma_compare_ecma_strings (a_p, c_p));
  EXPECT_FALSE (ecma_compare_ecma_strings_longpath (a_p, c_p));
  EXPECT_TRUE (ecma_compare_ecma_strings (boxed1_p, boxed2_p));
  EXPECT_FALSE (ecma_compare_ecma_strings (boxed2_p, boxed3_p));
  EXPECT_FALSE (ecma_compare_ecma_strings (a_p, ecma_get_magic_string (LIT_MAGIC_STRING_LENGTH)));
  EXPECT_FALSE (ecma_compare_ecma_strings (ecma_get_magic_string (LIT_MAGIC_STRING_LENGTH), a_p));
  // Both words carry the value 3 and differ only in their type bits: 3 * 32 + 21 = 117 for the
  // number and 3 * 32 + 13 = 109 for the magic id.
  EXPECT_FALSE (ecma_compare_ecma_strings (ecma_new_ecma_string_from_uint32 (3), ecma_get_magic_string ((lit_magic_string_id_t) 3)));
  EXPECT_TRUE (ecma_compare_ecma_strings (ecma_new_ecma_string_from_uint32 (3), str ("3")));

  EXPECT_TRUE (ecma_string_is_empty (str ("")));
  EXPECT_FALSE (ecma_string_is_empty (a_p));
  EXPECT_TRUE (ecma_string_is_length (str ("length")));
  EXPECT_FALSE (ecma_string_is_length (str ("0")));
  EXPECT_TRUE (ecma_compare_ecma_string_to_magic_id (str ("prototype"), LIT_MAGIC_STRING_PROTOTYPE));
  EXPECT_EQ (ecma_get_string_magic (str ("prototype")), LIT_MAGIC_STRING_PROTOTYPE);
  // LIT_MAGIC_STRING__COUNT is the answer for a string that is not magic, whether it is heap text
  // or a number.
  EXPECT_EQ (ecma_get_string_magic (a_p), LIT_MAGIC_STRING__COUNT);
  EXPECT_EQ (ecma_get_string_magic (str ("5")), LIT_MAGIC_STRING__COUNT);
  EXPECT_EQ (ecma_get_magic_string (LIT_INTERNAL_MAGIC_STRING_NATIVE_POINTER),
             ECMA_CREATE_DIRECT_STRING (ECMA_DIRECT_STRING_MAGIC_STD, LIT_INTERNAL_MAGIC_STRING_NATIVE_POINTER));

  // Only the heap strings need releasing. The other strings in this test are direct.
  for (ecma_string_t *string_p : { a_p, b_p, c_p, boxed1_p, boxed2_p, boxed3_p })
  {
    ecma_deref_ecma_string (string_p);
  }
}

/* ------------------------------------------------------------- property names */

TEST_F (strings_test, property_names_round_trip_with_their_hash)
{
  // Magic strings and small numbers fit into the name slot by value, while the rest are stored by
  // reference as heap names. 4294967294 is the greatest array index; 4294967295 has the same value
  // as ECMA_STRING_NOT_ARRAY_INDEX and so counts as an ordinary name.
  struct
  {
    std::function<ecma_string_t *()> make;
    uint32_t kind;
    uint32_t index;
  } const cases[] = {
    { [] { return str ("length"); }, ECMA_DIRECT_STRING_MAGIC_STD, ECMA_STRING_NOT_ARRAY_INDEX },
    { [] { return ecma_get_magic_string (LIT_INTERNAL_MAGIC_STRING_PROMISE_TARGET); }, ECMA_DIRECT_STRING_MAGIC_STD,
      ECMA_STRING_NOT_ARRAY_INDEX },
    { [] { return str ("77"); }, ECMA_DIRECT_STRING_INDEX_IMM, 77 },
    { [] { return str ("134217727"); }, ECMA_DIRECT_STRING_INDEX_IMM, 134217727 },
    { [] { return str ("134217728"); }, ECMA_DIRECT_STRING_HEAP_NAME, 134217728 },
    { [] { return str ("4294967294"); }, ECMA_DIRECT_STRING_HEAP_NAME, 4294967294u },
    { [] { return str ("4294967295"); }, ECMA_DIRECT_STRING_HEAP_NAME, ECMA_STRING_NOT_ARRAY_INDEX },
    { [] { return str ("name"); }, ECMA_DIRECT_STRING_MAGIC_STD, ECMA_STRING_NOT_ARRAY_INDEX },
    { [] { return str ("not-a-magic"); }, ECMA_DIRECT_STRING_HEAP_NAME, ECMA_STRING_NOT_ARRAY_INDEX },
    { [] { return str (smiley); }, ECMA_DIRECT_STRING_HEAP_NAME, ECMA_STRING_NOT_ARRAY_INDEX },
  };

  for (size_t i = 0; i < sizeof (cases) / sizeof (cases[0]); i++)
  {
    ecma_string_t *string_p = cases[i].make ();
    // Starts as a value that none of the cases expects, so a call that failed to set it would be
    // caught below.
    ecma_property_t name_type = 0xff;
    const zmem_cpointer_t name_cp = ecma_string_to_property_name (string_p, &name_type);
    // A property byte holds the property type and the name kind together. The functions below get
    // the combined byte and must pick the kind out of it.
    const ecma_property_t property = (ecma_property_t) (ECMA_PROPERTY_TYPE_NAMEDDATA | name_type);

    EXPECT_EQ (name_type, cases[i].kind << ECMA_PROPERTY_NAME_KIND_SHIFT) << i;
    // A lookup hashes the string while a table holds only the stored name, so both ways of hashing
    // must agree or existing properties would not be found.
    EXPECT_EQ (ecma_string_get_property_name_hash (property, name_cp), ecma_string_hash (string_p)) << i;
    EXPECT_EQ (ecma_string_get_property_name_full_hash (property, name_cp), ecma_string_full_hash (string_p)) << i;
    EXPECT_EQ (ecma_string_get_property_index (property, name_cp), cases[i].index) << i;
    EXPECT_EQ (ecma_string_get_array_index (string_p), cases[i].index) << i;
    EXPECT_TRUE (ecma_string_compare_to_property_name (property, name_cp, string_p)) << i;

    // A differing heap string and a differing magic string are both tried, so a stored name of
    // either kind meets a string of its own form and of another.
    ecma_string_t *other_p = str ("other");
    EXPECT_FALSE (ecma_string_compare_to_property_name (property, name_cp, other_p)) << i;
    EXPECT_FALSE (ecma_string_compare_to_property_name (property, name_cp, ecma_get_magic_string (LIT_MAGIC_STRING_PROTOTYPE)))
      << i;
    ecma_deref_ecma_string (other_p);

    ecma_string_t *back_p = ecma_string_from_property_name (property, name_cp);
    EXPECT_TRUE (ecma_compare_ecma_strings (back_p, string_p)) << i;

    if (cases[i].kind == ECMA_DIRECT_STRING_HEAP_NAME)
    {
      EXPECT_EQ (back_p, string_p);
      EXPECT_EQ (name_cp, zmem_compress_pointer (string_p));
      // make () gave the first reference, ecma_string_to_property_name took one for the stored
      // name and ecma_string_from_property_name one for the rebuilt string. Two are released in
      // this branch and the last one after it.
      EXPECT_EQ (refs (string_p), 3u) << i; /* the caller's, the stored name's, the rebuilt one's */

      /* A separate record of the same text matches the stored name. */
      ecma_string_t *copy_p = str (text_of (string_p));
      EXPECT_NE (copy_p, string_p);
      EXPECT_TRUE (ecma_string_compare_to_property_name (property, name_cp, copy_p));
      ecma_deref_ecma_string (copy_p);

      ecma_deref_ecma_string (string_p);
      ecma_deref_ecma_string (string_p);
    }
    else
    {
      // For a direct string the slot holds the value bits of the word, so the same word can be
      // rebuilt without a heap record or a reference.
      EXPECT_EQ (name_cp, ECMA_GET_DIRECT_STRING_VALUE (string_p));
      EXPECT_EQ (back_p, string_p);
    }
    ecma_deref_ecma_string (string_p);
  }
}

/* ------------------------------------------------------------------- references */

/* A script may hold one string in any number of places: the count beyond the
 * header goes to the overflow table and comes back exactly. */
/* Large tables key on the full hash: a byte it skipped (in the eight-byte
 * words or the tail after them) would make every name differing there share
 * one probe path. */
TEST_F (strings_test, full_hash_sees_every_byte)
{
  // Sizes 1 to 20 cover a tail alone, exactly one and two words of eight bytes, and words followed
  // by a tail, such as 20 = 2 * 8 + 4.
  for (size_t size = 1; size <= 20; size++)
  {
    const std::string base (size, 'q');
    ecma_string_t *base_p = str (base);
    const uint32_t base_hash = ecma_string_full_hash (base_p);

    for (size_t at = 0; at < size; at++)
    {
      std::string text = base;
      // Exactly one byte differs from the base, so an equal hash would mean that the byte at this
      // position had no effect.
      text[at] = 'r';
      ecma_string_t *string_p = str (text);
      EXPECT_NE (ecma_string_full_hash (string_p), base_hash) << size << " at " << at;
      ecma_deref_ecma_string (string_p);
    }
    // The added character is a zero byte, which str keeps because it passes the size. It might add
    // nothing to a sum of the bytes, so the length must have an effect too.
    ecma_string_t *longer_p = str (base + '\0');
    EXPECT_NE (ecma_string_full_hash (longer_p), base_hash) << size << " and a zero byte";
    ecma_deref_ecma_string (longer_p);
    ecma_deref_ecma_string (base_p);
  }
}

TEST_F (strings_test, any_number_of_references_is_counted_exactly)
{
  // 8191 is the most the header can count. The list has the full header, the first count beyond it
  // and two that lie well beyond.
  for (uint32_t count : { 8191u, 8192u, 9000u, 100000u })
  {
    ecma_string_t *string_p = concat_of (str ("abc"), str ("def"));
    // The value takes over the reference from concat_of and adds none. That is why the loop below
    // starts at 1, and why freeing the value at the end releases the string.
    const ecma_value_t value = ecma_make_string_value (string_p);
    std::vector<ecma_value_t> slots;

    for (uint32_t i = 1; i < count; i++)
    {
      slots.push_back (ecma_copy_value (value));
    }
    EXPECT_EQ (total_refs (string_p), count);
    EXPECT_LE (refs (string_p), 8191u);
    // The table exists only while some string needs it, so at exactly 8191 references there must
    // be none.
    EXPECT_EQ (ZORVY_CONTEXT (ecma_ref_overflow_p) != NULL, count > 8191u);

    /* Copies compare like the original and release in any order. */
    EXPECT_TRUE (ecma_compare_ecma_strings (ecma_get_string_from_value (slots.back ()), string_p));

    // Frees the even slots before the odd ones, so references are not given back in the order they
    // were taken.
    for (size_t i = 0; i < slots.size (); i += 2)
    {
      ecma_free_value (slots[i]);
    }
    for (size_t i = 1; i < slots.size (); i += 2)
    {
      ecma_free_value (slots[i]);
    }
    // Only the reference held by value is left. The table must be gone by now, since the header
    // can hold that count alone.
    EXPECT_EQ (total_refs (string_p), 1u);
    EXPECT_EQ (ZORVY_CONTEXT (ecma_ref_overflow_p), nullptr);

    ecma_free_value (value);
  }

  /* Counts that swing around the full mark stay exact. */
  ecma_string_t *string_p = str ("swing");
  // 8190 references on top of the first one fill the header exactly, so the next one has to go to
  // the overflow table.
  for (uint32_t i = 1; i < 8191; i++)
  {
    ecma_ref_ecma_string (string_p);
  }
  // Each round takes two references and drops one, a net gain of one: 20000 rounds end at 8191 +
  // 20000 = 28191. Taking and dropping alternate, so a count lost or doubled while moving between
  // header and table would add up.
  for (int round = 0; round < 20000; round++)
  {
    ecma_ref_ecma_string (string_p);
    ecma_ref_ecma_string (string_p);
    ecma_deref_ecma_string (string_p);
  }
  EXPECT_EQ (total_refs (string_p), 8191u + 20000u);
  for (uint32_t i = 1; i < 8191u + 20000u; i++)
  {
    ecma_deref_ecma_string (string_p);
  }
  EXPECT_EQ (total_refs (string_p), 1u);
  ecma_deref_ecma_string (string_p);

  /* Many full strings at once: the table grows and shrinks away with its last entry. */
  std::vector<ecma_string_t *> many;
  for (int i = 0; i < 20; i++)
  {
    many.push_back (str ("many" + std::to_string (i)));
    // 8999 more references and the one from str make 9000, so each of the twenty strings needs its
    // own entry in the table at the same time.
    for (uint32_t r = 1; r < 9000; r++)
    {
      ecma_ref_ecma_string (many.back ());
    }
  }
  for (ecma_string_t *string_p : many)
  {
    EXPECT_EQ (total_refs (string_p), 9000u);
    // This loop starts at 0 and so drops the creating reference too, which frees the string. Its
    // entry must go with it for the table to be gone after the last one.
    for (uint32_t r = 0; r < 9000; r++)
    {
      ecma_deref_ecma_string (string_p);
    }
  }
  EXPECT_EQ (ZORVY_CONTEXT (ecma_ref_overflow_p), nullptr);

  /* Direct strings are not counted. */
  ecma_ref_ecma_string (ecma_get_magic_string (LIT_MAGIC_STRING_LENGTH));
  ecma_deref_ecma_string (ecma_get_magic_string (LIT_MAGIC_STRING_LENGTH));
}

TEST (strings_death, a_released_string_is_refused)
{
  // Overwriting the field with the bare container type leaves a reference count of zero, as if the
  // last reference had been dropped. The expected message is a regular expression, hence the
  // escaped parentheses.
  EXPECT_EXIT (
    {
      zorvy_init (ZORVY_START_PLAIN);
      ecma_string_t *string_p = ecma_new_ecma_string_from_uint32 (4000000000u);
      string_p->refs_and_container = ECMA_STRING_CONTAINER_BOXED_UINT32;
      ecma_deref_ecma_string (string_p);
    },
    testing::ExitedWithCode (120),
    "ICE: Assertion 'string_p->refs_and_container >= ECMA_STRING_REF_ONE' failed at "
    "zorvy-core/ecma/base/ecma-helpers-string\\(ecma_deref_ecma_string\\)");
}

/* ----------------------------------------------------------------------- access */

TEST_F (strings_test, chars_of_number_strings_are_a_heap_copy)
{
  lit_utf8_byte_count_t size;
  // The flags go in and come out: ASCII_ONLY is set before the call and is cleared if the text has
  // other characters, and HEAP_COPY is added when the bytes had to be allocated.
  ecma_string_chars_flags_t flags = ECMA_STRING_CHARS_ASCII_ONLY;

  const lit_utf8_octet_t *chars_p = ecma_string_get_chars (ecma_new_ecma_string_from_uint32 (123), &size, &flags);
  EXPECT_EQ (std::string ((const char *) chars_p, size), "123");
  EXPECT_EQ (flags, ECMA_STRING_CHARS_ASCII_ONLY | ECMA_STRING_CHARS_HEAP_COPY);
  EXPECT_TRUE (zmem_is_heap_pointer (chars_p));
  // The number 123 is a direct string without a record, so the only new allocation is the block
  // for its three digits.
  EXPECT_EQ (heap_in_use (), runtime_heap + ZMEM_ALIGN_UP (3));
  // HEAP_COPY makes the caller the owner of the bytes, which go back with the size the call
  // reported.
  zmem_heap_free_block ((void *) chars_p, size);

  ecma_string_t *boxed_p = ecma_new_ecma_string_from_uint32 (4294967295u);
  // Without ASCII_ONLY on entry the result does not have it either, although the digits are ASCII.
  // A caller has to set the flag beforehand to learn anything from it.
  flags = 0;
  chars_p = ecma_string_get_chars (boxed_p, &size, &flags);
  EXPECT_EQ (std::string ((const char *) chars_p, size), "4294967295");
  EXPECT_EQ (flags, ECMA_STRING_CHARS_HEAP_COPY);
  zmem_heap_free_block ((void *) chars_p, size);
  ecma_deref_ecma_string (boxed_p);

  // These strings have stored bytes, so the pointer leads to them directly. HEAP_COPY stays unset
  // and there is nothing to free.
  struct
  {
    std::string text;
    ecma_string_chars_flags_t flags;
  } const cases[] = {
    { "length", ECMA_STRING_CHARS_ASCII_ONLY },
    { "plain", ECMA_STRING_CHARS_ASCII_ONLY },
    { "\xC3\xA9t\xC3\xA9", 0 },
    { smiley, 0 },
    { "", ECMA_STRING_CHARS_ASCII_ONLY },
  };

  for (const auto &c : cases)
  {
    ecma_string_t *string_p = str (c.text);
    // Has to be set again in each round, because the previous call may have cleared it.
    flags = ECMA_STRING_CHARS_ASCII_ONLY;
    chars_p = ecma_string_get_chars (string_p, &size, &flags);
    EXPECT_EQ (std::string ((const char *) chars_p, size), c.text);
    EXPECT_EQ (flags, c.flags) << c.text;

    // This variant returns no flags and so could not tell a caller to free a copy. It is used here
    // only with strings whose bytes are already stored.
    chars_p = ecma_string_get_chars_fast (string_p, &size);
    EXPECT_EQ (std::string ((const char *) chars_p, size), c.text);
    ecma_deref_ecma_string (string_p);
  }
}

TEST_F (strings_test, code_units_by_position)
{
  // The code units start at bytes 0, 1, 3, 6 and 9, so a position cannot serve as a byte offset.
  // The pair takes positions 2 and 3, and each half is returned on its own.
  ecma_string_t *string_p = str ("a\xC3\xA9" + smiley + "\xE2\x82\xAC");
  const lit_code_unit_t expected[] = { 'a', 0xE9, 0xD83D, 0xDE00, 0x20AC };

  // An assertion that ends the test, because the loop below must not ask for positions beyond the
  // end.
  ASSERT_EQ (ecma_string_get_length (string_p), 5u);
  for (ecma_length_t i = 0; i < 5; i++)
  {
    EXPECT_EQ (ecma_string_get_char_at_pos (string_p, i), expected[i]) << i;
  }
  ecma_deref_ecma_string (string_p);

  // A fresh string is asked for the second half of a pair first, so no earlier read has already
  // walked over the text.
  ecma_string_t *smiley_p = str (smiley);
  EXPECT_EQ (ecma_string_get_char_at_pos (smiley_p, 1), 0xDE00u);
  ecma_deref_ecma_string (smiley_p);

  EXPECT_EQ (ecma_string_get_char_at_pos (ecma_new_ecma_string_from_uint32 (908), 1), '0');
  EXPECT_EQ (ecma_string_get_char_at_pos (ecma_get_magic_string (LIT_MAGIC_STRING_LENGTH), 5), 'h');

  ecma_string_t *boxed_p = ecma_new_ecma_string_from_uint32 (4294967295u);
  EXPECT_EQ (ecma_string_get_char_at_pos (boxed_p, 9), '5');
  ecma_deref_ecma_string (boxed_p);
}

TEST_F (strings_test, numbers_and_array_indices_of_strings)
{
  const ecma_number_t zero = ecma_string_to_number (str (""));
  EXPECT_EQ (zero, 0);
  // Negative zero also compares equal to 0, so the sign needs a check of its own.
  EXPECT_FALSE (signbit (zero));
  EXPECT_EQ (ecma_string_to_number (ecma_new_ecma_string_from_uint32 (42)), 42);
  EXPECT_EQ (ecma_string_to_number (str ("Infinity")), (ecma_number_t) INFINITY);

  // The white space around a number includes U+2028 and U+00A0, which take several bytes. The
  // fractions 12.5 and -0.25 are exact in binary, so plain equality works for either number type.
  struct
  {
    std::string text;
    ecma_number_t number;
  } const numbers[] = {
    { " 12.5 ", 12.5 }, { "-0.25", -0.25 }, { "0x1F", 31 }, { "\xE2\x80\xA8 7\xC2\xA0", 7 },
  };

  for (const auto &c : numbers)
  {
    ecma_string_t *string_p = str (c.text);
    EXPECT_EQ (ecma_string_to_number (string_p), c.number) << c.text;
    ecma_deref_ecma_string (string_p);
  }

  ecma_string_t *nan_p = str ("12x");
  // NaN is not equal to itself, so EXPECT_EQ could not be used.
  EXPECT_TRUE (isnan (ecma_string_to_number (nan_p)));
  ecma_deref_ecma_string (nan_p);

  ecma_string_t *boxed_p = ecma_new_ecma_string_from_uint32 (3000000000u);
  EXPECT_EQ (ecma_string_to_number (boxed_p), (ecma_number_t) 3000000000.0);
  ecma_deref_ecma_string (boxed_p);

  // "4294967295" is the last text accepted. "4294967296" goes over by its last digit only,
  // "4294967300" already by its first nine, and eleven digits are too many in any case. Leading
  // zeros are refused unless the text is "0" itself.
  struct
  {
    std::string text;
    bool is_index;
    uint32_t index;
  } const indices[] = {
    { "0", true, 0 },
    { "7", true, 7 },
    { "01", false, 0 },
    { "00", false, 0 },
    { "0x", false, 0 },
    { "10", true, 10 },
    { "429496729", true, 429496729 },
    { "4294967290", true, 4294967290u },
    { "4294967295", true, 4294967295u }, /* accepted as text; its number is ECMA_STRING_NOT_ARRAY_INDEX */
    { "4294967296", false, 0 },
    { "4294967300", false, 0 },
    { "9999999999", false, 0 },
    { "12345678901", false, 0 },
    { "12a", false, 0 },
    { "1 ", false, 0 },
    { "1.0", false, 0 },
  };

  for (const auto &c : indices)
  {
    uint32_t index = 12345;
    EXPECT_EQ (ecma_string_to_array_index (bytes (c.text), (lit_utf8_byte_count_t) c.text.size (), &index), c.is_index)
      << c.text;
    // For refused texts nothing is checked about the output variable, so callers should use it
    // only after a true result.
    if (c.is_index)
    {
      EXPECT_EQ (index, c.index) << c.text;
    }
  }

  ecma_string_t *max_p = str ("4294967295");
  EXPECT_EQ (ecma_string_get_array_index (max_p), ECMA_STRING_NOT_ARRAY_INDEX);
  ecma_deref_ecma_string (max_p);
  EXPECT_EQ (ecma_string_get_array_index (str ("0")), 0u);
  EXPECT_EQ (ecma_string_get_array_index (str ("length")), ECMA_STRING_NOT_ARRAY_INDEX);
}

/* --------------------------------------------------------------------- copies */

TEST_F (strings_test, whole_copies_in_cesu8_and_utf8)
{
  struct
  {
    std::function<ecma_string_t *()> make;
    std::string cesu8;
    std::string utf8;
  } const cases[] = {
    { [] { return str (smiley); }, smiley, smiley_utf8 },
    { [] { return str ("x" + smiley + "\xED\xA0\xBD"); }, "x" + smiley + "\xED\xA0\xBD", "x" + smiley_utf8 + "\xED\xA0\xBD" },
    { [] { return str ("plain"); }, "plain", "plain" },
    { [] { return ecma_new_ecma_string_from_uint32 (4294967295u); }, "4294967295", "4294967295" },
    { [] { return ecma_new_ecma_string_from_uint32 (8); }, "8", "8" },
    { [] { return ecma_get_magic_string (LIT_MAGIC_STRING_LENGTH); }, "length", "length" },
    { [] { return ecma_get_magic_string (LIT_MAGIC_STRING__EMPTY); }, "", "" },
  };

  for (size_t i = 0; i < sizeof (cases) / sizeof (cases[0]); i++)
  {
    ecma_string_t *string_p = cases[i].make ();
    // Larger than the longest text, which takes ten bytes, so a byte after the copied text is
    // always there to be checked.
    lit_utf8_octet_t buffer[32];

    // The filler shows where writing stopped: the byte right after the text must still be '#',
    // which also rules out an added terminating zero.
    memset (buffer, '#', sizeof (buffer));
    lit_utf8_byte_count_t size = ecma_string_copy_to_cesu8_buffer (string_p, buffer, sizeof (buffer));
    EXPECT_EQ (std::string ((const char *) buffer, size), cases[i].cesu8) << i;
    EXPECT_EQ (buffer[size], '#');

    size = ecma_string_to_utf8_bytes (string_p, buffer, ecma_string_get_size (string_p));
    EXPECT_EQ (std::string ((const char *) buffer, size), cases[i].cesu8) << i; /* CESU-8 despite the name */

    memset (buffer, '#', sizeof (buffer));
    // The buffer size given is the exact UTF-8 size, four for the smiley although six bytes are
    // stored. The function must measure the space by what it writes and not by what it reads.
    size = ecma_string_copy_to_utf8_buffer (string_p, buffer, ecma_string_get_utf8_size (string_p));
    EXPECT_EQ (std::string ((const char *) buffer, size), cases[i].utf8) << i;
    EXPECT_EQ (buffer[size], '#');
    ecma_deref_ecma_string (string_p);
  }

  /* An empty string copies into no buffer at all. */
  EXPECT_EQ (ecma_string_copy_to_cesu8_buffer (str (""), NULL, 0), 0u);
  EXPECT_EQ (ecma_string_copy_to_utf8_buffer (str (""), NULL, 0), 0u);
}

TEST_F (strings_test, substring_copies_in_cesu8)
{
  // Positions count code units. An end past the text is cut back, a start at or past the end gives
  // nothing, and output stops before the first unit that does not fit whole. Literals such as
  // "\xC3\xA9" "b" are split because b is a hex digit and would otherwise join the escape.
  struct
  {
    std::string text;
    ecma_length_t start, end;
    lit_utf8_byte_count_t buffer_size;
    std::string expected;
  } const cases[] = {
    { "abc", 1, 10, 8, "bc" },
    { "abc", 3, 10, 8, "" },
    { "abc", 7, 10, 8, "" },
    { "abc", 2, 2, 8, "" },
    { "abc", 2, 1, 8, "" },
    { "abc", 1, 10, 1, "b" },
    { "abc", 0, 3, 0, "" },
    { smiley, 0, 2, 4, "\xED\xA0\xBD" }, /* the cut splits the pair */
    { smiley, 0, 2, 6, smiley },
    { smiley, 0, 2, 5, "\xED\xA0\xBD" },
    { smiley, 1, 2, 8, "\xED\xB8\x80" },
    { smiley, 2, 3, 8, "" },
    { "a\xC3\xA9" "b", 1, 3, 8, "\xC3\xA9" "b" },
    { "a\xC3\xA9" "b", 1, 3, 1, "" }, /* a two-byte unit does not fit one byte */
    { "a\xC3\xA9" "b", 1, 3, 3, "\xC3\xA9" "b" },
    { "a\xE2\x82\xAC" "b", 0, 2, 3, "a" },
    { "a\xE2\x82\xAC" "b", 0, UINT32_MAX, 100, "a\xE2\x82\xAC" "b" },
    { "length", 1, 6, 100, "ength" },
  };

  for (const auto &c : cases)
  {
    ecma_string_t *string_p = str (c.text);
    // Larger than the greatest buffer_size in the table, 100, so the byte just past the permitted
    // area exists and can be checked.
    lit_utf8_octet_t buffer[128];

    memset (buffer, '#', sizeof (buffer));
    lit_utf8_byte_count_t size = ecma_substring_copy_to_cesu8_buffer (string_p, c.start, c.end, buffer, c.buffer_size);
    EXPECT_EQ (std::string ((const char *) buffer, size), c.expected) << c.text << " " << c.start << " " << c.end;
    EXPECT_LE (size, c.buffer_size);
    // The filler at the limit must survive whatever the text length, so a write past the given
    // size is noticed even when the returned size looks right.
    EXPECT_EQ (buffer[c.buffer_size], '#');
    ecma_deref_ecma_string (string_p);
  }

  /* Number strings print onto the stack: the heap is left as it was. */
  ecma_string_t *boxed_p = ecma_new_ecma_string_from_uint32 (4000000000u);
  // Read after the boxed record exists, so only what the copying itself allocates could change it.
  const size_t heap = heap_in_use ();
  lit_utf8_octet_t buffer[16];
  EXPECT_EQ (ecma_substring_copy_to_cesu8_buffer (boxed_p, 1, 4, buffer, sizeof (buffer)), 3u);
  EXPECT_EQ (std::string ((const char *) buffer, 3), "000");
  EXPECT_EQ (heap_in_use (), heap);
  ecma_deref_ecma_string (boxed_p);

  ecma_string_t *abc_p = str ("abc");
  // The string is not empty here, but a buffer size of 0 means nothing is written, so NULL is
  // accepted.
  EXPECT_EQ (ecma_substring_copy_to_cesu8_buffer (abc_p, 0, 3, NULL, 0), 0u);
  EXPECT_EQ (ecma_substring_copy_to_utf8_buffer (abc_p, 0, 3, NULL, 0), 0u);
  ecma_deref_ecma_string (abc_p);
}

TEST_F (strings_test, substring_copies_in_utf8)
{
  const std::string mixed = "a" + smiley + "b"; /* characters: a, U+1F600, b */

  // Positions here count characters and not code units, so a pair takes up one position. Output
  // stops at the first character that does not fit: with four bytes for "a", the smiley and "b"
  // only "a" is copied, as the smiley would need 1 + 4, and "b" is not pulled forward to fill the
  // gap.
  struct
  {
    std::string text;
    ecma_length_t start, end;
    lit_utf8_byte_count_t buffer_size;
    std::string expected;
  } const cases[] = {
    { mixed, 1, 2, 3, "" }, /* the four-byte character does not fit */
    { mixed, 1, 2, 4, smiley_utf8 },
    { mixed, 2, 3, 4, "b" },
    { mixed, 0, 3, 100, "a" + smiley_utf8 + "b" },
    { mixed, 0, 3, 4, "a" },
    { mixed, 0, 3, 5, "a" + smiley_utf8 },
    { mixed, 3, 9, 100, "" }, /* the UTF-8 length is 3 */
    { mixed, 1, 1, 100, "" },
    { mixed, 1, UINT32_MAX, 100, smiley_utf8 + "b" },
    /* Lone surrogates stay three bytes each and count as one character. */
    { "\xED\xA0\xBD" "x", 0, 2, 100, "\xED\xA0\xBD" "x" },
    { "\xED\xA0\xBD" "x", 1, 2, 100, "x" },
    { "\xED\xA0\xBD" "x", 0, 1, 2, "" },
    { "\xED\xB8\x80" + smiley, 1, 2, 100, smiley_utf8 },
    { "\xED\xA0\xBD" + smiley, 0, 2, 6, "\xED\xA0\xBD" }, /* high, then a pair that needs 4 more */
    { "\xED\xA0\xBD" + smiley, 0, 2, 7, "\xED\xA0\xBD" + smiley_utf8 },
    { "\xC3\xA9\xE2\x82\xAC", 1, 2, 100, "\xE2\x82\xAC" },
    { "\xC3\xA9\xE2\x82\xAC", 0, 2, 4, "\xC3\xA9" },
    { "length", 1, 100, 100, "ength" },
    { "length", 1, 100, 2, "en" },
  };

  for (const auto &c : cases)
  {
    ecma_string_t *string_p = str (c.text);
    lit_utf8_octet_t buffer[128];

    memset (buffer, '#', sizeof (buffer));
    lit_utf8_byte_count_t size = ecma_substring_copy_to_utf8_buffer (string_p, c.start, c.end, buffer, c.buffer_size);
    EXPECT_EQ (std::string ((const char *) buffer, size), c.expected) << c.start << " " << c.end << " " << c.buffer_size;
    EXPECT_EQ (buffer[c.buffer_size], '#');
    ecma_deref_ecma_string (string_p);
  }

  // 12345 is a direct string, so the reading needs no allowance for a record, and printing its
  // digits must not leave anything on the heap.
  const size_t heap = heap_in_use ();
  lit_utf8_octet_t buffer[16];
  EXPECT_EQ (ecma_substring_copy_to_utf8_buffer (ecma_new_ecma_string_from_uint32 (12345), 2, 5, buffer, sizeof (buffer)),
             3u);
  EXPECT_EQ (std::string ((const char *) buffer, 3), "345");
  EXPECT_EQ (heap_in_use (), heap);
}

/* ------------------------------------------------------------------ ordering */

TEST_F (strings_test, relational_order_is_by_code_units)
{
  // Numbers are compared as text, so "10" comes before "9" and "4294967295" before "500000000".
  // The smiley starts with unit 0xD83D and so sorts before U+FF61 although its code point is
  // higher; CESU-8 bytes give the same order (ED before EF), while UTF-8 bytes would not (F0 after
  // EF).
  struct
  {
    std::function<ecma_string_t *()> left, right;
    bool less;
  } const cases[] = {
    { [] { return str ("10"); }, [] { return str ("9"); }, true },
    { [] { return str ("9"); }, [] { return str ("10"); }, false },
    { [] { return str ("a"); }, [] { return str ("a"); }, false },
    { [] { return str ("abc"); }, [] { return str ("abc"); }, false }, /* two equal heap records */
    { [] { return ecma_new_ecma_string_from_uint32 (5); }, [] { return str ("a"); }, true },
    { [] { return str (""); }, [] { return str ("a"); }, true },
    { [] { return str ("a"); }, [] { return str (""); }, false },
    { [] { return str ("ab"); }, [] { return str ("b"); }, true },
    { [] { return str ("ab"); }, [] { return str ("abc"); }, true },
    { [] { return str (smiley); }, [] { return str ("\xEF\xBD\xA1"); }, true }, /* U+1F600 before U+FF61 */
    { [] { return str ("\xEF\xBD\xA1"); }, [] { return str (smiley); }, false },
    { [] { return str ("\xED\xA0\x80\xED\xB0\x80"); }, [] { return str ("\xEF\xBD\xA1"); }, true },
    { [] { return ecma_new_ecma_string_from_uint32 (4294967295u); }, [] { return ecma_new_ecma_string_from_uint32 (500000000); },
      true },
    { [] { return ecma_new_ecma_string_from_uint32 (4294967295u); }, [] { return str ("length"); }, true },
    { [] { return str ("length"); }, [] { return str ("lengths"); }, true },
  };

  for (size_t i = 0; i < sizeof (cases) / sizeof (cases[0]); i++)
  {
    ecma_string_t *left_p = cases[i].left ();
    ecma_string_t *right_p = cases[i].right ();
    // Asks only whether left is less, so equal texts must give false, just as a greater left side
    // does.
    EXPECT_EQ (ecma_compare_ecma_strings_relational (left_p, right_p), cases[i].less) << i;
    ecma_deref_ecma_string (left_p);
    ecma_deref_ecma_string (right_p);
  }

  ecma_string_t *same_p = str ("same");
  // One record on both sides, in contrast to the table's case of two records with equal text.
  EXPECT_FALSE (ecma_compare_ecma_strings_relational (same_p, same_p));
  ecma_deref_ecma_string (same_p);
}

/* -------------------------------------------------------------- host magic strings */

TEST_F (strings_test, host_magic_strings_are_canonical_on_every_path)
{
  /* In the host's order: by size, then bytes. */
  static const std::string host_texts[] = { "ab", "1.5", "xyz", smiley };
  // Static like the texts they point to, because the engine goes on using these bytes after
  // registration, as the pointer comparison with items[3] below shows. They must still be there
  // when TearDown runs after the test body has returned.
  static const lit_utf8_octet_t *items[4];
  static lit_utf8_byte_count_t sizes[4];

  for (int i = 0; i < 4; i++)
  {
    items[i] = bytes (host_texts[i]);
    sizes[i] = (lit_utf8_byte_count_t) host_texts[i].size ();
  }

  /* Made before the table exists: keeps its heap form. */
  ecma_string_t *early_p = str ("ab");
  EXPECT_EQ (form_of (early_p), SHORT);

  // From this call on, new strings with one of these texts become direct host strings, so whatever
  // should have the old form must be made earlier.
  lit_magic_strings_ex_set (items, 4, sizes);

  // The index is the position in the host's table. Making the text whole, joining it, cutting it
  // out, trimming it, converting it and printing a number must all lead to that same entry.
  struct
  {
    std::function<ecma_string_t *()> make;
    uint32_t index;
  } const cases[] = {
    { [] { return str ("ab"); }, 0 },
    { [] { return ecma_append_chars_to_string (str ("a"), bytes ("b"), 1, 1); }, 0 },
    { [] { return concat_of (str ("x"), str ("yz")); }, 2 },
    { [] { return ecma_new_ecma_string_from_number (1.5); }, 1 },
    { [] { return ecma_append_chars_to_string (ecma_new_ecma_string_from_uint32 (1), bytes (".5"), 2, 2); }, 1 },
    { [] { return substr_of ("-xyz-", 1, 4); }, 2 },
    { [] { return trim_of (" ab\n"); }, 0 },
    { [] { return str (smiley); }, 3 },
    { [] { return ecma_new_ecma_string_from_utf8_converted_to_cesu8 (bytes (smiley_utf8), 4); }, 3 },
    { [] { return ecma_new_ecma_string_from_magic_string_ex_id (2); }, 2 },
  };

  for (size_t i = 0; i < sizeof (cases) / sizeof (cases[0]); i++)
  {
    ecma_string_t *string_p = cases[i].make ();
    // Comparing the words is enough, and nothing has to be released, since each result is expected
    // to be a direct string.
    EXPECT_EQ (string_p, ECMA_CREATE_DIRECT_STRING (ECMA_DIRECT_STRING_MAGIC_EX, cases[i].index)) << i;
  }

  ecma_string_t *host_p = ecma_new_ecma_string_from_magic_string_ex_id (3);
  // Entry 3 is the smiley, so its sizes are worked out from its text as for a heap string: two
  // units, six bytes, one character and four UTF-8 bytes.
  EXPECT_EQ (ecma_string_get_length (host_p), 2u);
  EXPECT_EQ (ecma_string_get_size (host_p), 6u);
  EXPECT_EQ (ecma_string_get_utf8_length (host_p), 1u);
  EXPECT_EQ (ecma_string_get_utf8_size (host_p), 4u);
  EXPECT_EQ (ecma_string_get_ascii_size (host_p), ECMA_STRING_ASCII_SIZE_NONE);
  EXPECT_EQ (ecma_string_get_char_at_pos (host_p, 0), 0xD83Du);
  // Host indices are hashed after the standard ids, so entry 3 does not share its hash with the
  // standard magic string that has id 3.
  EXPECT_EQ (ecma_string_hash (host_p), (lit_str_hash_t) (3 + LIT_MAGIC_STRING__COUNT));
  EXPECT_EQ (text_of (host_p), smiley);

  lit_utf8_byte_count_t size;
  ecma_string_chars_flags_t flags = ECMA_STRING_CHARS_ASCII_ONLY;
  // The very pointer the host registered comes back: no copy was made and there is nothing to
  // free.
  EXPECT_EQ (ecma_string_get_chars (host_p, &size, &flags), items[3]);
  EXPECT_EQ (flags, 0);

  ecma_property_t name_type;
  const zmem_cpointer_t name_cp = ecma_string_to_property_name (host_p, &name_type);
  EXPECT_EQ (name_type, ECMA_DIRECT_STRING_MAGIC_EX << ECMA_PROPERTY_NAME_KIND_SHIFT);
  EXPECT_EQ (name_cp, 3u);
  // The name type is passed without any property type bits, so these functions must get by with
  // the name kind alone.
  EXPECT_EQ (ecma_string_get_property_name_hash (name_type, name_cp), ecma_string_hash (host_p));
  EXPECT_EQ (ecma_string_get_property_index (name_type, name_cp), ECMA_STRING_NOT_ARRAY_INDEX);
  EXPECT_TRUE (ecma_string_compare_to_property_name (name_type, name_cp, host_p));

  /* The early heap record keeps its form and so equals no host string. */
  ecma_string_t *late_p = str ("ab");
  // One is a heap record and the other a direct word, and such a pair is unequal without a look at
  // the text. Strings that should match host strings must therefore be made after registration.
  EXPECT_FALSE (ecma_compare_ecma_strings (early_p, late_p));
  // Uses up early_p, which is why it is not released separately. Its old heap form still works as
  // the left side of a concatenation.
  ecma_string_t *longer_p = concat_of (early_p, str ("c"));
  EXPECT_EQ (form_of (longer_p), SHORT);
  EXPECT_EQ (text_of (longer_p), "abc");
  // Ordering reads the characters, so unlike equality it works across the two forms: "ab" is a
  // prefix of "abc" and comes first.
  EXPECT_TRUE (ecma_compare_ecma_strings_relational (late_p, longer_p));
  ecma_deref_ecma_string (longer_p);
}
