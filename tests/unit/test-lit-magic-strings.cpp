/* Magic strings: the built-in tables of both number builds, lookups by text, and host tables. */
#include <gtest/gtest.h>

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lit-magic-strings.h"
#include "zorvy-api.h"

namespace
{
/* ---------------------------------------------------------------- fixtures */

std::string
read_fixture (const char *name)
{
  // The environment variable lets a runner point at a source tree elsewhere. Without it the
  // fixtures are looked up beside this source through `__FILE__`, so that path must still be valid
  // when the test runs.
  std::string path;
  const char *root_p = getenv ("ZORVY_TEST_SOURCE_DIR");

  if (root_p != NULL)
  {
    path = std::string (root_p) + "/tests/unit/fixtures/" + name;
  }
  else
  {
    path = __FILE__;
    path = path.substr (0, path.rfind ('/')) + "/fixtures/" + name;
  }

  std::ifstream in (path);
  // A missing fixture is recorded as a failure but does not stop the caller, which then goes on
  // with an empty string.
  EXPECT_TRUE (in.good ()) << path;
  std::stringstream text;
  text << in.rdbuf ();
  return text.str ();
}

/* The quoted texts of a phrase list, in order; two texts are named in words. */
std::vector<std::string>
quoted_texts (const std::string &list)
{
  // The scan is purely textual: whatever stands between two quotation marks is taken literally,
  // and words outside them are ignored except the two phrases matched below. Both phrases are
  // needed because neither text can be written between quotation marks and still be readable in
  // the list.
  std::vector<std::string> texts;

  for (size_t i = 0; i < list.size (); i++)
  {
    if (list[i] == '"')
    {
      size_t end = list.find ('"', i + 1);
      texts.push_back (list.substr (i + 1, end - i - 1));
      // Moving to the closing mark, which the loop increment then steps over, keeps it from being
      // taken as the opening of the next text.
      i = end;
    }
    else if (list.compare (i, 25, "the double quotation mark") == 0)
    {
      texts.push_back ("\"");
      // The phrase is 25 characters long; 24 are skipped here and the loop increment takes the
      // last one. The 14-character phrase below skips 13 in the same way.
      i += 24;
    }
    else if (list.compare (i, 14, "the empty text") == 0)
    {
      texts.push_back ("");
      i += 13;
    }
  }
  return texts;
}

// Reads the comma-separated numbers that follow the first occurrence of the marker. The list ends
// at the first separator that is not a comma, so "0, 1, 9." gives 0, 1 and 9 and any prose after
// the full stop is left alone.
std::vector<uint32_t>
numbers_after (const std::string &text, const std::string &marker)
{
  std::vector<uint32_t> numbers;
  size_t at = text.find (marker);

  EXPECT_NE (at, std::string::npos) << marker;
  std::istringstream in (text.substr (at + marker.size ()));
  uint32_t n;
  char sep;

  while (in >> n)
  {
    numbers.push_back (n);
    if (!(in >> sep) || sep != ',')
    {
      break;
    }
  }
  return numbers;
}

// What a fixture says about one build. The position of a text in the first vector is its id, so
// entries must be appended in file order and never sorted.
struct expected_table_t
{
  std::vector<std::string> texts; /* in id order */
  // Indexed by text size: entry N is the first id whose text has at least N bytes.
  std::vector<uint32_t> block_starts;
};

/* The 64-bit-number list: "- N bytes, ids A-B: texts." lines, then the block starts. */
expected_table_t
expected_table_64 (void)
{
  expected_table_t table;
  std::istringstream lines (read_fixture ("magic-strings-64.txt"));
  std::string line;

  while (std::getline (lines, line))
  {
    unsigned size, first, last;
    // `%n` stores how many characters were consumed up to and including the colon, which is where
    // the phrase list begins. It is not counted in the result of `sscanf`, nor are the suppressed
    // `%*[s]` fields.
    int used = 0;

    // `%*[s]` must match at least one "s", so the plural "bytes" and the singular "byte" need
    // separate patterns. The third pattern, further down, takes lines that name a single id
    // instead of a range.
    if (sscanf (line.c_str (), "- %u byte%*[s], id%*[s] %u-%u:%n", &size, &first, &last, &used) == 3
        || sscanf (line.c_str (), "- %u byte, ids %u-%u:%n", &size, &first, &last, &used) == 3)
    {
    }
    else if (sscanf (line.c_str (), "- %u byte%*[s], id %u:%n", &size, &first, &used) == 2)
    {
      last = first;
    }
    else
    {
      // Headings, prose and the block starts line match none of the patterns and are passed over.
      continue;
    }

    std::vector<std::string> texts = quoted_texts (line.substr ((size_t) used));
    // The first id of a line must equal the number of texts collected so far. This proves that the
    // ranges run from 0 without gaps or overlaps, which is what makes the vector index usable as
    // an id.
    EXPECT_EQ (first, table.texts.size ()) << line;
    EXPECT_EQ (texts.size (), last - first + 1) << line;
    for (const std::string &text : texts)
    {
      EXPECT_EQ (text.size (), size) << line;
      table.texts.push_back (text);
    }
  }

  // The fixture is read afresh because the line loop has used up its stream and the marker is
  // searched in the whole text.
  table.block_starts = numbers_after (read_fixture ("magic-strings-64.txt"), "block starts: ");
  return table;
}

/* The 32-bit-number list: the 64-bit one without the texts named in its fixture. */
expected_table_t
expected_table_32 (const expected_table_t &table_64)
{
  // Only the texts that the smaller build lacks are listed in this fixture, between the two
  // phrases searched for here. Rewording either phrase there breaks the extraction.
  std::string facts = read_fixture ("magic-strings-32.txt");
  size_t from = facts.find ("texts: ");
  size_t to = facts.find (". The remaining");
  std::vector<std::string> lacking = quoted_texts (facts.substr (from, to - from));
  EXPECT_EQ (lacking.size (), 46u);

  // Together with the count of 46 this shows that no text is listed twice; 241 texts less 46
  // leaves the 195 expected for 32-bit numbers.
  std::set<std::string> lacking_set (lacking.begin (), lacking.end ());
  EXPECT_EQ (lacking_set.size (), 46u);

  expected_table_t table;
  size_t dropped = 0;
  for (const std::string &text : table_64.texts)
  {
    if (lacking_set.count (text) != 0)
    {
      dropped++;
    }
    else
    {
      // The surviving texts keep their relative order, so their ids close up: each one moves down
      // by the number of dropped texts before it.
      table.texts.push_back (text);
    }
  }
  EXPECT_EQ (dropped, 46u); /* every lacking text is one of the 64-bit texts */

  table.block_starts = numbers_after (facts, "The block starts of that build are ");
  return table;
}

// Parses the fixtures once, on the first call, and hands out references that stay valid until the
// program ends. A mismatch inside a fixture is therefore reported only by whichever test calls
// this first.
const expected_table_t &
expected_table (bool float64)
{
  static const expected_table_t table_64 = expected_table_64 ();
  // Must be initialised after the 64-bit table, from which it is derived.
  static const expected_table_t table_32 = expected_table_32 (table_64);
  return float64 ? table_64 : table_32;
}

// The table for the number type this binary was built with; tests that call the engine compare
// with this one only.
const expected_table_t &
expected_this_build (void)
{
  return expected_table (ZORVY_NUMBER_TYPE_FLOAT64 != 0);
}

/* ------------------------------------------------------ the list in source */

struct list_row_t
{
  const char *name_p;
  const char *text_p;
  size_t size;
  // True for texts that exist only with 64-bit numbers.
  bool float64_only;
};

// The list is included with macros that turn the enumerator into a string. Rows for both builds
// can then be present in either binary, since no enumerator has to exist for them. `sizeof (text)
// - 1` leaves out the terminator but would count a zero byte inside the text.
#define LIT_MAGIC_STRING_DEF(id, text) { #id, text, sizeof (text) - 1, false },
#define LIT_MAGIC_STRING_FLOAT64_DEF(id, text) { #id, text, sizeof (text) - 1, true },
const list_row_t list_rows[] = {
#include "lit-magic-strings.inc.h"
};
#undef LIT_MAGIC_STRING_DEF
#undef LIT_MAGIC_STRING_FLOAT64_DEF

/* Enumerators and texts as this build sees them. */
struct build_row_t
{
  lit_magic_string_id_t id;
  const char *text_p;
};

// Here the same list is expanded with the real enumerators, so 64-bit-only rows must vanish in a
// 32-bit build. A row's position in the array is compared with its enumerator value later.
#define LIT_MAGIC_STRING_DEF(id, text) { id, text },
#if ZORVY_NUMBER_TYPE_FLOAT64
#define LIT_MAGIC_STRING_FLOAT64_DEF(id, text) { id, text },
#else
#define LIT_MAGIC_STRING_FLOAT64_DEF(id, text)
#endif
const build_row_t build_rows[] = {
#include "lit-magic-strings.inc.h"
};
#undef LIT_MAGIC_STRING_DEF
#undef LIT_MAGIC_STRING_FLOAT64_DEF

// Selects the rows that belong to one build without changing their order. The pointers refer to
// the static array and stay valid.
std::vector<const list_row_t *>
list_of_build (bool float64)
{
  std::vector<const list_row_t *> rows;
  for (const list_row_t &row : list_rows)
  {
    if (float64 || !row.float64_only)
    {
      rows.push_back (&row);
    }
  }
  return rows;
}

// The pointer belongs to the string: it is valid only while that string lives and is not modified.
// A temporary passed directly in a call lasts until the end of that full expression, which is
// enough for the lookups here.
const lit_utf8_octet_t *
bytes (const std::string &text)
{
  return (const lit_utf8_octet_t *) text.data ();
}

/* Index of the text in the expected list, or the list size. */
uint32_t
expected_id (const std::string &text)
{
  // A linear search on purpose independent of the engine's lookup. The list size serves as "not
  // found", since valid ids stop one below it.
  const std::vector<std::string> &texts = expected_this_build ().texts;
  uint32_t id = 0;

  while (id < texts.size () && texts[id] != text)
  {
    id++;
  }
  return id;
}
} // namespace

/* -------------------------------------------------------------- the tables */

TEST (lit_magic_strings, source_list_matches_both_builds_text_by_text)
{
  // Both builds are checked in whichever binary runs, because the source rows and the fixtures
  // carry both variants.
  for (bool float64 : { true, false })
  {
    SCOPED_TRACE (float64 ? "64-bit numbers" : "32-bit numbers");
    const expected_table_t &expected = expected_table (float64);
    std::vector<const list_row_t *> rows = list_of_build (float64);

    ASSERT_EQ (expected.texts.size (), float64 ? 241u : 195u);
    // This has to stop the test on failure, as the loops below index both vectors with the same
    // id.
    ASSERT_EQ (rows.size (), expected.texts.size ());
    for (size_t id = 0; id < rows.size (); id++)
    {
      EXPECT_EQ (std::string (rows[id]->text_p, rows[id]->size), expected.texts[id]) << "id " << id;
      // Differs from the stored size only if a text contains a zero byte, so this keeps the texts
      // usable as zero-terminated strings.
      EXPECT_EQ (strlen (rows[id]->text_p), rows[id]->size) << "id " << id;
    }

    /* Ordered by size, then strictly by unsigned bytes. */
    for (size_t id = 1; id < rows.size (); id++)
    {
      const list_row_t *prev_p = rows[id - 1];
      // The strict comparison also rules out duplicates. `memcmp` compares unsigned bytes, so the
      // order does not depend on whether `char` is signed.
      EXPECT_TRUE (prev_p->size < rows[id]->size
                   || (prev_p->size == rows[id]->size && memcmp (prev_p->text_p, rows[id]->text_p, prev_p->size) < 0))
        << prev_p->text_p << " before " << rows[id]->text_p;
    }

    /* Block starts follow from the sizes alone. */
    std::vector<uint32_t> starts;
    // Declared outside the loop so that it only moves forward. A size without texts gets the same
    // start as the next size, which makes its block empty. The longest text has 28 bytes, so the
    // entry for 29 is the total count, 241 with 64-bit numbers, and closes the last block.
    size_t id = 0;
    for (size_t size = 0; size <= 29; size++)
    {
      while (id < rows.size () && rows[id]->size < size)
      {
        id++;
      }
      starts.push_back ((uint32_t) id);
    }
    EXPECT_EQ (starts, expected.block_starts);
  }
}

TEST (lit_magic_strings, names_spell_their_texts)
{
  // Texts whose name cannot be derived from their letters, because they are empty, consist of
  // punctuation or contain some. They are matched by text and skip the spelling rule below.
  const struct
  {
    const char *text_p;
    const char *name_p;
  } non_words[] = {
    { "", "LIT_MAGIC_STRING__EMPTY" },
    { " ", "LIT_MAGIC_STRING_CHAR_SPACE" },
    { "\"", "LIT_MAGIC_STRING_CHAR_QUOTE" },
    { ",", "LIT_MAGIC_STRING_CHAR_COMMA" },
    { "/", "LIT_MAGIC_STRING_CHAR_SLASH" },
    { ":", "LIT_MAGIC_STRING_CHAR_COLON" },
    { "[", "LIT_MAGIC_STRING_CHAR_OPEN_BRACKET" },
    { "]", "LIT_MAGIC_STRING_CHAR_CLOSE_BRACKET" },
    { "(?:)", "LIT_MAGIC_STRING_EMPTY_PATTERN_TEXT" },
    { "-Infinity", "LIT_MAGIC_STRING_MINUS_INFINITY" },
    { "function(){/* ecmascript */}", "LIT_MAGIC_STRING__FUNCTION_SOURCE_STUB" },
  };

  std::set<std::string> names;
  for (const list_row_t &row : list_rows)
  {
    std::string text = row.text_p, name = row.name_p;
    // `insert` reports false for a name already present, so two rows cannot share an enumerator.
    EXPECT_TRUE (names.insert (name).second) << name;

    bool special = false;
    for (const auto &non_word : non_words)
    {
      if (text == non_word.text_p)
      {
        EXPECT_EQ (name, non_word.name_p);
        special = true;
      }
    }
    if (special)
    {
      continue;
    }

    /* Upper case with underscores between words, _UL when the text starts upper case. */
    ASSERT_EQ (name.compare (0, 17, "LIT_MAGIC_STRING_"), 0) << name;
    // 17 is the length of the common prefix. For example `LIT_MAGIC_STRING_ARRAY_BUFFER_UL` leaves
    // "ARRAY_BUFFER_UL", the suffix is cut off, and without underscores "ARRAYBUFFER" equals the
    // upper-cased "ArrayBuffer".
    std::string word = name.substr (17);
    bool upper_start = text[0] >= 'A' && text[0] <= 'Z';
    bool has_ul = word.size () > 3 && word.compare (word.size () - 3, 3, "_UL") == 0;
    // Checked in both directions: a text with a capital first letter needs the suffix, and any
    // other text must not have it. This keeps names apart for texts that differ only in that
    // letter.
    EXPECT_EQ (has_ul, upper_start) << name;
    if (has_ul)
    {
      word.resize (word.size () - 3);
    }

    std::string letters_of_name, letters_of_text;
    for (char c : word)
    {
      if (c != '_')
      {
        letters_of_name += c;
      }
    }
    for (char c : text)
    {
      // Underscores and spaces in the text are dropped as well, because in the name both can only
      // appear as underscores.
      if (c != '_' && c != ' ')
      {
        // The cast is needed because `toupper` is undefined for negative values other than `EOF`.
        letters_of_text += (char) toupper ((unsigned char) c);
      }
    }
    EXPECT_EQ (letters_of_name, letters_of_text) << name;
  }
}

TEST (lit_magic_strings, engine_table_matches_this_build)
{
  const expected_table_t &expected = expected_this_build ();

  // Both counts must hold before the loop, which uses one id to index the expected texts, the
  // build rows and the engine's table.
  ASSERT_EQ ((size_t) LIT_NON_INTERNAL_MAGIC_STRING__COUNT, expected.texts.size ());
  ASSERT_EQ (sizeof (build_rows) / sizeof (build_rows[0]), expected.texts.size ());

  for (uint32_t id = 0; id < LIT_NON_INTERNAL_MAGIC_STRING__COUNT; id++)
  {
    lit_magic_string_id_t magic_id = (lit_magic_string_id_t) id;
    const std::string &text = expected.texts[id];
    const lit_utf8_octet_t *text_p = lit_get_magic_string_utf8 (magic_id);

    // Ties the enumerator values to list order: the row at position N must carry the value N.
    EXPECT_EQ (build_rows[id].id, magic_id);
    EXPECT_STREQ (build_rows[id].text_p, text.c_str ());
    ASSERT_EQ (lit_get_magic_string_size (magic_id), text.size ()) << "id " << id;
    EXPECT_EQ (std::string ((const char *) text_p, text.size ()), text) << "id " << id;
    // The engine's texts are followed by a zero byte that is not part of the reported size.
    EXPECT_EQ (text_p[text.size ()], 0) << "id " << id;
  }

  // 29 is the largest accepted argument, one above the longest text, so that the end of the last
  // block can be asked for too. The misuse test below shows that 30 is refused.
  for (uint32_t size = 0; size <= 29; size++)
  {
    EXPECT_EQ ((uint32_t) lit_get_magic_string_size_block_start (size), expected.block_starts[size]) << size;
  }
}

TEST (lit_magic_strings, named_ids)
{
  // Ids differ between the builds by the number of 64-bit-only texts sorted earlier. "NaN" is 12
  // in both because none precedes it, "length" moves from 92 to 95 because three do, and the last
  // text moves by all 46.
  const bool f64 = ZORVY_NUMBER_TYPE_FLOAT64 != 0;
  const struct
  {
    lit_magic_string_id_t id;
    uint32_t value;
    const char *text_p;
  } cases[] = {
    { LIT_MAGIC_STRING__EMPTY, 0, "" },
    { LIT_MAGIC_STRING_CHAR_SPACE, 1, " " },
    { LIT_MAGIC_STRING_CHAR_QUOTE, 2, "\"" },
    { LIT_MAGIC_STRING_CHAR_CLOSE_BRACKET, 8, "]" },
    { LIT_MAGIC_STRING_NAN_UL, 12, "NaN" },
    { LIT_MAGIC_STRING_LENGTH, f64 ? 95u : 92u, "length" },
    { LIT_MAGIC_STRING_INFINITY_UL, f64 ? 129u : 120u, "Infinity" },
    { LIT_MAGIC_STRING_STRING_UL, f64 ? 82u : 80u, "String" },
    { LIT_MAGIC_STRING_NUMBER_UL, f64 ? 79u : 77u, "Number" },
    { LIT_MAGIC_STRING_REGEXP_UL, f64 ? 81u : 79u, "RegExp" },
    { LIT_MAGIC_STRING_BOOLEAN_UL, f64 ? 107u : 104u, "Boolean" },
    { LIT_MAGIC_STRING_ARRAY_BUFFER_UL, f64 ? 178u : 158u, "ArrayBuffer" },
    { LIT_MAGIC_STRING_EMPTY_PATTERN_TEXT, f64 ? 29u : 27u, "(?:)" },
    { LIT_MAGIC_STRING_MINUS_INFINITY, f64 ? 143u : 130u, "-Infinity" },
    { LIT_MAGIC_STRING__FUNCTION_SOURCE_STUB, f64 ? 240u : 194u, "function(){/* ecmascript */}" },
  };

  for (const auto &c : cases)
  {
    EXPECT_EQ ((uint32_t) c.id, c.value) << c.text_p;
    EXPECT_STREQ ((const char *) lit_get_magic_string_utf8 (c.id), c.text_p);
  }

  // Internal ids continue directly after the last text. They have values but no entry in the text
  // table, so inserting a new text shifts every one of them.
  const uint32_t internal = f64 ? 241u : 195u;
  EXPECT_EQ ((uint32_t) LIT_NON_INTERNAL_MAGIC_STRING__COUNT, internal);
  EXPECT_EQ ((uint32_t) LIT_INTERNAL_MAGIC_STRING_PROMISE_TARGET, internal);
  EXPECT_EQ ((uint32_t) LIT_INTERNAL_MAGIC_STRING_SETTLED_FLAG, internal + 1);
  EXPECT_EQ ((uint32_t) LIT_INTERNAL_MAGIC_STRING_ON_RESOLVE, internal + 2);
  EXPECT_EQ ((uint32_t) LIT_INTERNAL_MAGIC_STRING_ON_REJECT, internal + 3);
  EXPECT_EQ ((uint32_t) LIT_INTERNAL_MAGIC_STRING_NATIVE_HANDLE, internal + 4);
  EXPECT_EQ ((uint32_t) LIT_INTERNAL_MAGIC_STRING_NATIVE_POINTER, internal + 5);
  // Six internal ids follow the texts, giving 247 or 201. The lookups return this value for "not
  // magic", so it must differ from every real id.
  EXPECT_EQ ((uint32_t) LIT_MAGIC_STRING__COUNT, internal + 6);
  EXPECT_EQ (sizeof (lit_magic_string_id_t), 4u);
  EXPECT_EQ (LIT_MAGIC_STRING_LENGTH_LIMIT, 32u);
}

/* ------------------------------------------------------- lookups by text */

TEST (lit_magic_strings, every_text_and_every_split_finds_its_id)
{
  const std::vector<std::string> &texts = expected_this_build ().texts;

  for (uint32_t id = 0; id < texts.size (); id++)
  {
    const std::string &text = texts[id];
    EXPECT_EQ ((uint32_t) lit_is_utf8_string_magic (bytes (text), (lit_utf8_byte_count_t) text.size ()), id);

    // Both ends are included, so each part is empty once; "length" is tried with seven splits. The
    // pair lookup has to give the same id wherever the text is divided.
    for (size_t split = 0; split <= text.size (); split++)
    {
      EXPECT_EQ ((uint32_t) lit_is_utf8_string_pair_magic (bytes (text),
                                                           (lit_utf8_byte_count_t) split,
                                                           bytes (text) + split,
                                                           (lit_utf8_byte_count_t) (text.size () - split)),
                 id)
        << text << " split at " << split;
    }
  }

  // A null pointer is accepted as long as its size is 0, and the result is the empty text rather
  // than "not magic".
  EXPECT_EQ (lit_is_utf8_string_magic (NULL, 0), LIT_MAGIC_STRING__EMPTY);
  EXPECT_EQ (lit_is_utf8_string_pair_magic (NULL, 0, NULL, 0), LIT_MAGIC_STRING__EMPTY);
  EXPECT_EQ (lit_is_utf8_string_pair_magic ((const lit_utf8_octet_t *) "len", 3, (const lit_utf8_octet_t *) "gth", 3),
             LIT_MAGIC_STRING_LENGTH);
  EXPECT_EQ (lit_is_utf8_string_pair_magic (NULL, 0, (const lit_utf8_octet_t *) "NaN", 3), LIT_MAGIC_STRING_NAN_UL);
}

TEST (lit_magic_strings, near_misses_are_not_magic)
{
  const std::vector<std::string> &texts = expected_this_build ().texts;
  size_t checked = 0;

  for (const std::string &text : texts)
  {
    std::vector<std::string> variants;
    // The appended zero byte checks that the given size decides and not a terminator; the values
    // at 0x7f and 0xff probe the limits of signed and unsigned bytes.
    for (char extra : { 'x', 'a', '\0', '\x7f', '\xff', ' ' })
    {
      variants.push_back (text + extra);
      variants.push_back (std::string (1, extra) + text);
    }
    if (!text.empty ())
    {
      variants.push_back (text.substr (1));
      variants.push_back (text.substr (0, text.size () - 1));
    }
    for (size_t i = 0; i < text.size (); i++)
    {
      // Adding 0x80 flips the top bit of the byte, while -1 and 1 give the neighbouring values.
      // With the additions and the cuts, a text of six bytes yields 12 + 2 + 18 = 32 variants.
      for (int delta : { -1, 1, 0x80 })
      {
        std::string changed = text;
        changed[i] = (char) (changed[i] + delta);
        variants.push_back (changed);
      }
    }

    for (const std::string &variant : variants)
    {
      // Some variants are real texts: appending a space to the empty text gives " ", which has its
      // own id.
      if (expected_id (variant) != texts.size ())
      {
        continue; /* the variant is itself another magic text, found above */
      }

      lit_utf8_byte_count_t size = (lit_utf8_byte_count_t) variant.size ();
      EXPECT_EQ (lit_is_utf8_string_magic (bytes (variant), size), LIT_MAGIC_STRING__COUNT) << variant;
      // Halving rounds down, so a variant of 7 bytes is passed as 3 and 4.
      EXPECT_EQ (lit_is_utf8_string_pair_magic (bytes (variant), size / 2, bytes (variant) + size / 2, size - size / 2),
                 LIT_MAGIC_STRING__COUNT)
        << variant;
      checked++;
    }
  }
  // Guards against the loop passing without checking anything, for example if nearly all variants
  // were skipped.
  EXPECT_GT (checked, 5000u);
}

TEST (lit_magic_strings, long_and_unlisted_sizes_are_not_magic)
{
  /* Sizes with no texts. */
  for (lit_utf8_byte_count_t size : { 21u, 22u, 23u, 25u, 26u, 27u })
  {
    std::string text (size, 'a');
    // Equal starts for a size and the next one mean that the block for this size is empty.
    EXPECT_EQ (lit_get_magic_string_size_block_start (size), lit_get_magic_string_size_block_start (size + 1));
    EXPECT_EQ (lit_is_utf8_string_magic (bytes (text), size), LIT_MAGIC_STRING__COUNT);
  }

  std::string stub = "function(){/* ecmascript */}";
  // 29 bytes is one more than the longest text but still a valid argument for the block start, so
  // this is the nearest size that must be refused.
  EXPECT_EQ (lit_is_utf8_string_magic (bytes (stub + "x"), 29), LIT_MAGIC_STRING__COUNT);
  EXPECT_EQ (lit_is_utf8_string_pair_magic (bytes (stub), 28, bytes (stub), 1), LIT_MAGIC_STRING__COUNT);

  /* Longer than any text: answered without reading the bytes (ASan would see
   * a read past the one-byte buffer), also when the two sizes wrap around. */
  lit_utf8_octet_t one = 'a';
  EXPECT_EQ (lit_is_utf8_string_magic (&one, 29), LIT_MAGIC_STRING__COUNT);
  EXPECT_EQ (lit_is_utf8_string_magic (&one, UINT32_MAX), LIT_MAGIC_STRING__COUNT);
  // The sum is 4294967297, which wraps to 1 in 32 bits. Added without care, the two sizes would
  // look like an ordinary one-byte text.
  EXPECT_EQ (lit_is_utf8_string_pair_magic (&one, UINT32_MAX - 2, &one, 4), LIT_MAGIC_STRING__COUNT);
  EXPECT_EQ (lit_is_utf8_string_pair_magic (&one, 4, &one, UINT32_MAX - 2), LIT_MAGIC_STRING__COUNT);
  EXPECT_EQ (lit_is_utf8_string_pair_magic (&one, 1, &one, 28), LIT_MAGIC_STRING__COUNT);
}

TEST (lit_magic_strings, copy_to_buffer)
{
  const std::vector<std::string> &texts = expected_this_build ().texts;

  for (uint32_t id = 0; id < texts.size (); id++)
  {
    lit_utf8_octet_t buffer[40];
    // The fill pattern makes a stray write visible. The copy starts at the second byte so that
    // there is a guard byte on both sides, and 40 bytes leave room for the longest text plus both
    // guards.
    memset (buffer, 0xAA, sizeof (buffer));
    lit_utf8_byte_count_t size = (lit_utf8_byte_count_t) texts[id].size ();

    // The capacity passed is exactly the text size, which must be enough since no terminator is
    // written. The returned pointer is one past the last copied byte; for the empty text it equals
    // the start.
    lit_utf8_octet_t *end_p = lit_copy_magic_string_to_buffer ((lit_magic_string_id_t) id, buffer + 1, size);
    EXPECT_EQ (end_p, buffer + 1 + size);
    EXPECT_EQ (std::string ((const char *) buffer + 1, size), texts[id]);
    EXPECT_EQ (buffer[0], 0xAA);
    EXPECT_EQ (buffer[1 + size], 0xAA); /* no zero byte copied */
  }
}

TEST (lit_magic_strings, misuse_is_an_internal_fault)
{
  // The expected messages are regular expressions, so the parentheses have to be escaped.
  // `EXPECT_EXIT` runs its statement in a child process, so the exit and any engine started there
  // leave this test process untouched.
  const char *where = "failed at zorvy-core/lit/lit-magic-strings\\(";
  lit_utf8_octet_t buffer[8];

  // "length" needs 6 bytes and only 5 are offered.
  EXPECT_EXIT (lit_copy_magic_string_to_buffer (LIT_MAGIC_STRING_LENGTH, buffer, 5),
               testing::ExitedWithCode (120),
               std::string ("ICE: Assertion 'size <= buffer_size' ") + where + "lit_copy_magic_string_to_buffer\\)");
  // The first id past the texts is also the first internal id, so the checks here cover both ends
  // of the internal range.
  EXPECT_EXIT (lit_get_magic_string_utf8 (LIT_NON_INTERNAL_MAGIC_STRING__COUNT),
               testing::ExitedWithCode (120),
               std::string ("ICE: Assertion 'id < LIT_NON_INTERNAL_MAGIC_STRING__COUNT' ") + where
                 + "lit_get_magic_string_utf8\\)");
  EXPECT_EXIT (lit_get_magic_string_size (LIT_INTERNAL_MAGIC_STRING_NATIVE_POINTER),
               testing::ExitedWithCode (120),
               "ICE: Assertion 'id < LIT_NON_INTERNAL_MAGIC_STRING__COUNT'");
  EXPECT_EXIT (lit_get_magic_string_size_block_start (30), testing::ExitedWithCode (120), "ICE: Assertion");

  /* Host strings by index: none registered, or past the count. */
  EXPECT_EXIT (
    {
      zorvy_init (ZORVY_START_PLAIN);
      lit_get_magic_string_ex_utf8 (0);
    },
    testing::ExitedWithCode (120),
    "ICE: Unreachable control path at zorvy-core/lit/lit-magic-strings\\(lit_get_magic_string_ex_utf8\\)");
  // One text is registered, so index 1 equals the count and is the first invalid one.
  EXPECT_EXIT (
    {
      static const lit_utf8_octet_t *const items[] = { (const lit_utf8_octet_t *) "a" };
      static const lit_utf8_byte_count_t sizes[] = { 1 };
      zorvy_init (ZORVY_START_PLAIN);
      lit_magic_strings_ex_set (items, 1, sizes);
      lit_get_magic_string_ex_size (1);
    },
    testing::ExitedWithCode (120),
    "ICE: Unreachable control path at zorvy-core/lit/lit-magic-strings\\(lit_get_magic_string_ex_size\\)");

  // No engine is started before this call, so the API check stops it before the arguments matter.
  // The pattern includes a source position, so moving that check within its file means updating
  // this text.
  EXPECT_EXIT (zorvy_register_magic_strings (NULL, 0, NULL),
               testing::ExitedWithCode (120),
               "^ICE: Unreachable control path at zorvy-core/api/zorvy\\(zorvy_assert_api_available\\):106 was "
               "executed\\.\n");
}

/* ------------------------------------------------------- host magic strings */

namespace
{
/* A host table kept alive for the engine, built from texts that may hold any byte. */
struct host_table_t
{
  // `items` points into these strings. Changing them after construction, or copying the struct and
  // destroying the source, would leave those pointers dangling.
  std::vector<std::string> texts;
  std::vector<const lit_utf8_octet_t *> items;
  std::vector<lit_utf8_byte_count_t> sizes;

  explicit host_table_t (std::vector<std::string> texts_in) : texts (std::move (texts_in))
  {
    // Iterates over the member and not the parameter, whose contents have already been moved away.
    for (const std::string &text : texts)
    {
      items.push_back (bytes (text)); /* std::string keeps a zero byte after the text */
      sizes.push_back ((lit_utf8_byte_count_t) text.size ());
    }
  }

  void
  register_it (void) const
  {
    // The engine stores the array addresses themselves, so the table must outlive the engine:
    // create it before registering and let it go only after `zorvy_cleanup`.
    zorvy_register_magic_strings (items.data (), (uint32_t) items.size (), sizes.data ());
  }
};

// Describes the state after a start or a refused registration. A failed host lookup returns the
// count, so without a table every lookup gives 0.
void
expect_no_host_table (void)
{
  EXPECT_EQ (lit_get_magic_string_ex_count (), 0u);
  EXPECT_EQ (ZORVY_CONTEXT (lit_magic_string_ex_array), nullptr);
  EXPECT_EQ (ZORVY_CONTEXT (lit_magic_string_ex_sizes), nullptr);
  EXPECT_EQ (lit_is_ex_utf8_string_magic ((const lit_utf8_octet_t *) "a", 1), 0u);
}

void
expect_host_lookups (const host_table_t &table)
{
  // The count is also the result for a text that is not found, one past the last valid index.
  const uint32_t count = (uint32_t) table.texts.size ();
  ASSERT_EQ (lit_get_magic_string_ex_count (), count);

  for (uint32_t index = 0; index < count; index++)
  {
    const std::string &text = table.texts[index];
    lit_utf8_byte_count_t size = (lit_utf8_byte_count_t) text.size ();

    // The very pointer the host supplied is returned, not a copy of the text.
    EXPECT_EQ (lit_get_magic_string_ex_utf8 (index), table.items[index]);
    EXPECT_EQ (lit_get_magic_string_ex_size (index), size);
    EXPECT_EQ (lit_is_ex_utf8_string_magic (bytes (text), size), index) << text;
    for (lit_utf8_byte_count_t split = 0; split <= size; split++)
    {
      EXPECT_EQ (lit_is_ex_utf8_string_pair_magic (bytes (text), split, bytes (text) + split, size - split), index)
        << text << " split at " << split;
    }

    // For "ab" these are "abz", "ab" with a zero byte, "zab" and "a~". A candidate may happen to
    // be registered itself, as "az" is in the grid table, so it is compared with the list first.
    for (const std::string &miss : { text + "z", text + '\0', "z" + text, text.substr (0, size / 2) + "~" })
    {
      bool listed = false;
      for (const std::string &other : table.texts)
      {
        listed = listed || other == miss;
      }
      if (!listed)
      {
        EXPECT_EQ (lit_is_ex_utf8_string_magic (bytes (miss), (lit_utf8_byte_count_t) miss.size ()), count) << miss;
      }
    }
  }

  /* Above the last size: answered at once, without reading. */
  lit_utf8_octet_t one = 'a';
  EXPECT_EQ (lit_is_ex_utf8_string_magic (&one, UINT32_MAX), count);
  // The two sizes wrap to 1, and "a" is a registered text in several of the tables, so the sum
  // must not be formed in 32 bits unchecked.
  EXPECT_EQ (lit_is_ex_utf8_string_pair_magic (&one, UINT32_MAX, &one, 2), count);
}
} // namespace

TEST (lit_magic_strings, host_lookups_without_a_table_give_zero)
{
  zorvy_init (ZORVY_START_PLAIN);
  expect_no_host_table ();
  EXPECT_EQ (lit_is_ex_utf8_string_magic (NULL, 0), 0u);
  EXPECT_EQ (lit_is_ex_utf8_string_pair_magic ((const lit_utf8_octet_t *) "a", 1, (const lit_utf8_octet_t *) "b", 1), 0u);
  zorvy_cleanup ();
}

TEST (lit_magic_strings, host_tables_accepted)
{
  /* All texts of one and two letters of a small alphabet, in order. */
  std::vector<std::string> grid;
  // The alphabet is in byte order, capital first because 0x41 is below 0x61. One-letter texts go
  // in before two-letter ones, which gives the required order by size and then bytes: 5 + 25 = 30
  // texts.
  for (char a : { 'A', 'a', 'b', 'c', 'z' })
  {
    grid.push_back (std::string (1, a));
  }
  for (char a : { 'A', 'a', 'b', 'c', 'z' })
  {
    for (char b : { 'A', 'a', 'b', 'c', 'z' })
    {
      grid.push_back (std::string (1, a) + b);
    }
  }

  const std::vector<std::vector<std::string>> tables = {
    { "a", "b", "ab" },
    { "only" },
    { "", "a" },
    { "length", "console", "Zorvylite" }, /* a built-in text may be registered as well */
    { std::string (32, 'x') }, /* exactly the limit */
    { "\xC3\xA9", "\xED\xA0\xBD\xED\xB8\x80" }, /* two-byte form, and a surrogate pair as CESU-8 */
    grid,
  };

  for (const std::vector<std::string> &texts : tables)
  {
    SCOPED_TRACE (texts[0]);
    host_table_t table (texts);

    zorvy_init (ZORVY_START_PLAIN);
    table.register_it ();
    // Registration keeps the host's own arrays instead of copying them.
    EXPECT_EQ (ZORVY_CONTEXT (lit_magic_string_ex_array), table.items.data ());
    EXPECT_EQ (ZORVY_CONTEXT (lit_magic_string_ex_sizes), table.sizes.data ());
    expect_host_lookups (table);
    zorvy_cleanup ();
  }
}

TEST (lit_magic_strings, host_tables_refused_whole)
{
  // The final zero ends the array when it is turned into a `std::string` through a `char` pointer
  // below.
  const lit_utf8_octet_t bad_utf8[] = { 0xF0, 0x9F, 0x98, 0x80, 0x00 };
  const struct
  {
    const char *why_p;
    std::vector<std::string> texts;
    std::vector<lit_utf8_byte_count_t> sizes; /* empty: the texts' own sizes */
  } cases[] = {
    { "size below the text", { "a", "abc" }, { 1, 2 } },
    { "size above the text", { "a", "ab" }, { 1, 3 } },
    { "zero byte inside the sized text", { std::string ("a\0b", 3) }, {} },
    { "above the limit", { "a", std::string (33, 'x') }, {} },
    { "four-byte form is not CESU-8", { "a", std::string ((const char *) bad_utf8) }, {} },
    { "continuation byte as lead", { "\x80" }, {} },
    { "truncated sequence", { "\xE2\x82" }, {} },
    { "overlong form", { "\xC0\x80" }, {} },
    { "larger size first", { "ab", "b", "ba" }, {} },
    { "bytes out of order", { "a", "c", "b" }, {} },
    { "duplicate", { "aa", "aa" }, {} },
    { "duplicate empty text", { "", "" }, {} },
  };

  const host_table_t good ({ "a", "b", "ab" });

  for (const auto &c : cases)
  {
    SCOPED_TRACE (c.why_p);
    host_table_t table (c.texts);
    if (!c.sizes.empty ())
    {
      // Only the sizes are replaced; the pointers still refer to the full texts.
      table.sizes = c.sizes;
    }

    zorvy_init (ZORVY_START_PLAIN);
    table.register_it ();
    expect_no_host_table ();
    // One bad entry rejects the whole table, so even a valid "a" before it must not be found.
    for (const std::string &text : c.texts)
    {
      EXPECT_EQ (lit_is_ex_utf8_string_magic (bytes (text), (lit_utf8_byte_count_t) text.size ()), 0u);
    }

    // A refused table does not use up the one registration an engine life allows.
    good.register_it ();
    expect_host_lookups (good);
    zorvy_cleanup ();
  }

  /* Missing arrays, a count of 0, a missing text. */
  zorvy_init (ZORVY_START_PLAIN);
  // These calls share one engine life; each has to leave it without a table, or the next call
  // would be refused for a different reason.
  zorvy_register_magic_strings (NULL, 3, good.sizes.data ());
  expect_no_host_table ();
  zorvy_register_magic_strings (good.items.data (), 3, NULL);
  expect_no_host_table ();
  zorvy_register_magic_strings (good.items.data (), 0, good.sizes.data ());
  expect_no_host_table ();
  const lit_utf8_octet_t *with_null[] = { good.items[0], NULL, good.items[2] };
  zorvy_register_magic_strings (with_null, 3, good.sizes.data ());
  expect_no_host_table ();

  good.register_it ();
  expect_host_lookups (good);
  zorvy_cleanup ();
}

TEST (lit_magic_strings, one_host_table_per_engine_life)
{
  const host_table_t first ({ "a", "b", "ab" });
  const host_table_t second ({ "c", "d" });

  zorvy_init (ZORVY_START_PLAIN);
  first.register_it ();
  second.register_it (); /* refused: the first stays */
  first.register_it (); /* the same table again is a second registration too */
  EXPECT_EQ (ZORVY_CONTEXT (lit_magic_string_ex_array), first.items.data ());
  expect_host_lookups (first);
  // 3 is the count of the first table and so means "not found". Had the second table replaced it,
  // "c" would be at index 0.
  EXPECT_EQ (lit_is_ex_utf8_string_magic ((const lit_utf8_octet_t *) "c", 1), 3u);
  zorvy_cleanup ();

  /* A new engine life starts without host magic strings and takes a table again. */
  zorvy_init (ZORVY_START_PLAIN);
  expect_no_host_table ();
  second.register_it ();
  expect_host_lookups (second);
  zorvy_cleanup ();
}
