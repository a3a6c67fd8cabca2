/* Literal storage: shared literal strings and numbers, the chunk chains, snapshot literal tables. */
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "byte-code.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"
#include "ecma-literal-storage.h"
#include "zorvy-api.h"

namespace
{
/* The engine runs; zorvy_cleanup frees the storage and fails the test if any block is left behind. */
class literal_storage_test : public testing::Test
{
protected:
  void SetUp () override
  {
    zorvy_init (ZORVY_START_PLAIN);
  }

  void TearDown () override
  {
    zorvy_cleanup ();
  }
};

ecma_value_t
lit (const std::string &text)
{
  return ecma_find_or_create_literal_string ((const lit_utf8_octet_t *) text.data (),
                                             (lit_utf8_byte_count_t) text.size ());
}

std::vector<ecma_lit_storage_chunk_t *>
chain (ecma_lit_storage_chunk_t *chunk_p)
{
  std::vector<ecma_lit_storage_chunk_t *> chunks;
  for (; chunk_p != NULL; chunk_p = zmem_cp_get_or_null<ecma_lit_storage_chunk_t> (chunk_p->link_cp))
  {
    chunks.push_back (chunk_p);
  }
  return chunks;
}

uint32_t
entry_count (ecma_lit_storage_chunk_t *chunk_p)
{
  uint32_t count = 0;
  for (ecma_lit_storage_chunk_t *c : chain (chunk_p))
  {
    for (zmem_cpointer_t cp : c->string_cps)
    {
      count += (cp != ZMEM_CP_NULL);
    }
  }
  return count;
}

uint32_t
string_entries (void)
{
  return entry_count (ZORVY_CONTEXT (ecma_string_literals_head));
}

uint32_t
number_entries (void)
{
  return entry_count (ZORVY_CONTEXT (ecma_number_literals_head));
}

zmem_cpointer_t
value_cp (ecma_value_t value)
{
  return zmem_compress_pointer (ecma_get_string_from_value (value));
}

std::vector<ecma_value_t>
list_values (ecma_values_collection_t *list_p)
{
  std::vector<ecma_value_t> values;
  for (ecma_value_t *item_p = ecma_collection_iterator_init (list_p); item_p != NULL;
       item_p = ecma_collection_iterator_next (item_p))
  {
    values.push_back (*item_p);
  }
  return values;
}
} // namespace

/* Equal texts share one heap string that only the storage references; direct strings are not stored. */
TEST_F (literal_storage_test, strings_are_shared_and_direct_ones_not_stored)
{
  ecma_value_t x = lit ("x");
  EXPECT_EQ (lit ("x"), x);
  EXPECT_EQ (x & ECMA_VALUE_TYPE_MASK, (ecma_value_t) ECMA_TYPE_HEAP_STRING);
  EXPECT_TRUE (ECMA_STRING_IS_REF_EQUALS_TO_ONE (ecma_get_string_from_value (x)));
  EXPECT_EQ (string_entries (), 1u);

  const char *const direct_texts[] = { "length", "5", "", "134217727" };
  for (const char *text : direct_texts)
  {
    SCOPED_TRACE (text);
    ecma_value_t value = lit (text);
    EXPECT_TRUE (ecma_is_value_direct_string (value));
    EXPECT_EQ (value, ecma_make_string_value (ecma_new_ecma_string_from_utf8 ((const lit_utf8_octet_t *) text,
                                                                              (lit_utf8_byte_count_t) strlen (text))));
  }
  EXPECT_EQ (string_entries (), 1u);

  /* Heap number strings and long texts are stored like any other heap string. */
  std::string long_text (70000, 'q');
  const std::string heap_texts[] = { "4294967295", "134217728", long_text, "01" };
  for (const std::string &text : heap_texts)
  {
    ecma_value_t value = lit (text);
    EXPECT_FALSE (ecma_is_value_direct_string (value));
    EXPECT_EQ (lit (text), value);
  }
  EXPECT_EQ (string_entries (), 5u);
}

/* New literals fill the head chunk; the fourth opens a second chunk, which becomes the head. */
TEST_F (literal_storage_test, fourth_string_opens_a_new_head_chunk)
{
  ecma_value_t a = lit ("a"), b = lit ("b"), c = lit ("c");
  std::vector<ecma_lit_storage_chunk_t *> chunks = chain (ZORVY_CONTEXT (ecma_string_literals_head));
  ASSERT_EQ (chunks.size (), 1u);
  EXPECT_EQ (chunks[0]->string_cps[0], value_cp (a));
  EXPECT_EQ (chunks[0]->string_cps[1], value_cp (b));
  EXPECT_EQ (chunks[0]->string_cps[2], value_cp (c));

  ecma_value_t d = lit ("d");
  chunks = chain (ZORVY_CONTEXT (ecma_string_literals_head));
  ASSERT_EQ (chunks.size (), 2u);
  EXPECT_EQ (chunks[0]->string_cps[0], value_cp (d));
  EXPECT_EQ (chunks[0]->string_cps[1], ZMEM_CP_NULL);
  EXPECT_EQ (chunks[0]->string_cps[2], ZMEM_CP_NULL);
  EXPECT_EQ (chunks[1]->string_cps[0], value_cp (a));

  EXPECT_EQ (lit ("a"), a);
  ecma_value_t e = lit ("e");
  EXPECT_EQ (chunks[0]->string_cps[1], value_cp (e));
}

/* Direct integers are returned as they are; every boxed number is stored once, NaN once per literal. */
TEST_F (literal_storage_test, numbers_shared_by_numeric_equality)
{
  EXPECT_EQ (ecma_find_or_create_literal_number (42), ecma_make_integer_value (42));
  EXPECT_EQ (ecma_find_or_create_literal_number (0), ecma_make_integer_value (0));
  EXPECT_EQ (number_entries (), 0u);

  const ecma_number_t boxed[] = { (ecma_number_t) 1.5, (ecma_number_t) -0.0, (ecma_number_t) INFINITY,
                                  (ecma_number_t) -INFINITY, (ecma_number_t) 134217728.0, (ecma_number_t) -1e30 };
  std::vector<ecma_value_t> words;
  for (ecma_number_t num : boxed)
  {
    words.push_back (ecma_find_or_create_literal_number (num));
    EXPECT_TRUE (ecma_is_value_float_number (words.back ()));
  }
  for (size_t i = 0; i < words.size (); i++)
  {
    EXPECT_EQ (ecma_find_or_create_literal_number (boxed[i]), words[i]);
  }
  EXPECT_EQ (number_entries (), 6u);

  /* -0 is its own literal, not +0. */
  ecma_number_t negative_zero = ecma_get_float_from_value (words[1]);
  EXPECT_TRUE (negative_zero == 0 && signbit (negative_zero));

  ecma_value_t nan1 = ecma_find_or_create_literal_number ((ecma_number_t) NAN);
  ecma_value_t nan2 = ecma_find_or_create_literal_number ((ecma_number_t) NAN);
  EXPECT_NE (nan1, nan2);
  EXPECT_TRUE (isnan (ecma_get_float_from_value (nan1)));
  EXPECT_EQ (number_entries (), 8u);
}

/* Thousands of literals: each is stored once and found again as the same word, in both chains. */
TEST_F (literal_storage_test, many_distinct_literals_found_again)
{
  const uint32_t count = 5000;
  std::vector<ecma_value_t> strings, numbers, nans;

  /* Every heap container: short texts, number strings above the direct range, long texts. */
  auto text = [] (uint32_t i) {
    if (i % 10 == 0)
    {
      return std::to_string (200000000u + i);
    }
    if (i % 1000 == 1)
    {
      return std::string (65536 + i, 'L');
    }
    return "name_" + std::to_string (i);
  };

  for (uint32_t i = 0; i < count; i++)
  {
    strings.push_back (lit (text (i)));
    numbers.push_back (ecma_find_or_create_literal_number ((ecma_number_t) i + (ecma_number_t) 0.5));
    if (i % 500 == 0)
    {
      nans.push_back (ecma_find_or_create_literal_number ((ecma_number_t) NAN));
    }
  }
  ecma_value_t negative_zero = ecma_find_or_create_literal_number ((ecma_number_t) -0.0);

  for (uint32_t i = count; i-- > 0;)
  {
    ASSERT_EQ (lit (text (i)), strings[i]);
    ASSERT_EQ (ecma_find_or_create_literal_number ((ecma_number_t) i + (ecma_number_t) 0.5), numbers[i]);
  }
  EXPECT_EQ (ecma_find_or_create_literal_number ((ecma_number_t) -0.0), negative_zero);
  EXPECT_NE (ecma_find_or_create_literal_number ((ecma_number_t) NAN), nans[0]);

  EXPECT_EQ (string_entries (), count);
  EXPECT_EQ (number_entries (), count + (uint32_t) nans.size () + 2);
  for (ecma_value_t s : strings)
  {
    ASSERT_TRUE (ECMA_STRING_IS_REF_EQUALS_TO_ONE (ecma_get_string_from_value (s)));
  }
}

/* One string "abc" and one number: 6 + 8 bytes at offset words 7 and 111, read back as the same words. */
TEST_F (literal_storage_test, snapshot_table_written_and_read_back)
{
  ecma_value_t abc = lit ("abc");
  ecma_value_t num = ecma_find_or_create_literal_number ((ecma_number_t) 2.5);

  ecma_values_collection_t *list_p = ecma_new_values_collection ();
  ecma_save_literals_append_value (abc, list_p);
  ecma_save_literals_append_value (num, list_p);
  ecma_save_literals_append_value (abc, list_p); /* already there */
  ecma_save_literals_append_value (ecma_make_integer_value (3), list_p);
  ecma_save_literals_append_value (ECMA_VALUE_EMPTY, list_p);
  ecma_save_literals_append_value (ECMA_VALUE_UNDEFINED, list_p);
  EXPECT_EQ (list_values (list_p), (std::vector<ecma_value_t>{ abc, num }));

  uint32_t buffer[16];
  memset (buffer, 0xAA, sizeof (buffer));
  size_t offset = 24;
  ecma_lit_offset_map_entry_t *map_p = NULL;
  uint32_t map_count = 0;

  ASSERT_TRUE (ecma_save_literals_for_snapshot (list_p, buffer, sizeof (buffer), &offset, &map_p, &map_count));
  const size_t number_size = sizeof (ecma_number_t);
  EXPECT_EQ (offset, 24 + 6 + number_size);
  ASSERT_EQ (map_count, 2u);
  EXPECT_EQ (map_p[0].literal_value, abc);
  EXPECT_EQ (map_p[0].literal_offset, 7u);
  EXPECT_EQ (map_p[1].literal_value, num);
  EXPECT_EQ (map_p[1].literal_offset, (6u << 4) | 15u);
  EXPECT_EQ (map_p[1].literal_offset, 111u);

  const uint8_t *table_p = (const uint8_t *) buffer + 24;
  EXPECT_EQ (table_p[0] | (table_p[1] << 8), 3);
  EXPECT_EQ (memcmp (table_p + 2, "abc", 3), 0);
  ecma_number_t stored;
  memcpy (&stored, table_p + 6, sizeof (stored));
  EXPECT_EQ (stored, (ecma_number_t) 2.5);
  EXPECT_EQ (table_p[6 + number_size], 0xAA); /* nothing beyond the table */

  const size_t table_size = 6 + number_size;
  EXPECT_EQ (ecma_snapshot_get_literal (table_p, table_size, map_p[0].literal_offset), abc);
  EXPECT_EQ (ecma_snapshot_get_literal (table_p, table_size, map_p[1].literal_offset), num);
  EXPECT_EQ (string_entries (), 1u);
  EXPECT_EQ (number_entries (), 1u);

  zmem_heap_free_block (map_p, map_count * sizeof (ecma_lit_offset_map_entry_t));
}

/* Direct strings are written as their text and come back in their canonical form. */
TEST_F (literal_storage_test, snapshot_table_holds_direct_strings_as_text)
{
  ecma_value_t length = lit ("length");
  ecma_value_t five = lit ("5");
  ecma_value_t empty = lit ("");

  ecma_values_collection_t *list_p = ecma_new_values_collection ();
  for (ecma_value_t value : { length, five, empty })
  {
    ecma_save_literals_append_value (value, list_p);
  }

  uint8_t buffer[64];
  size_t offset = 0;
  ecma_lit_offset_map_entry_t *map_p;
  uint32_t map_count;
  ASSERT_TRUE (
    ecma_save_literals_for_snapshot (list_p, (uint32_t *) buffer, sizeof (buffer), &offset, &map_p, &map_count));

  /* 2 + 6, 2 + 1 + pad, 2 + 0 */
  EXPECT_EQ (offset, 8u + 4u + 2u);
  EXPECT_EQ (map_p[1].literal_offset, (8u << 4) | 7u);
  EXPECT_EQ (map_p[2].literal_offset, (12u << 4) | 7u);
  EXPECT_EQ (memcmp (buffer + 2, "length", 6), 0);
  EXPECT_EQ (buffer[10], '5');

  const ecma_value_t expected[] = { length, five, empty };
  for (uint32_t i = 0; i < map_count; i++)
  {
    EXPECT_EQ (ecma_snapshot_get_literal (buffer, offset, map_p[i].literal_offset), expected[i]);
  }
  EXPECT_EQ (string_entries (), 0u);

  zmem_heap_free_block (map_p, map_count * sizeof (ecma_lit_offset_map_entry_t));
}

/* A table that does not fit leaves the buffer and the write offset as they were. */
TEST_F (literal_storage_test, snapshot_table_that_does_not_fit)
{
  ecma_value_t abc = lit ("abc");
  ecma_value_t num = ecma_find_or_create_literal_number ((ecma_number_t) 2.5);
  const size_t table_size = 6 + sizeof (ecma_number_t);

  struct
  {
    size_t buffer_size;
    size_t offset;
    bool fits;
  } const cases[] = {
    { 24 + table_size, 24, true },
    { 24 + table_size - 1, 24, false },
    { 16, 24, false }, /* write offset already past the end */
    { 64, 64, false },
  };

  for (const auto &c : cases)
  {
    SCOPED_TRACE (c.buffer_size);
    ecma_values_collection_t *list_p = ecma_new_values_collection ();
    ecma_save_literals_append_value (abc, list_p);
    ecma_save_literals_append_value (num, list_p);

    uint32_t buffer[32];
    memset (buffer, 0xAA, sizeof (buffer));
    size_t offset = c.offset;
    ecma_lit_offset_map_entry_t *map_p = (ecma_lit_offset_map_entry_t *) 1;
    uint32_t map_count = 99;

    bool fits = ecma_save_literals_for_snapshot (list_p, buffer, c.buffer_size, &offset, &map_p, &map_count);
    EXPECT_EQ (fits, c.fits);
    if (fits)
    {
      EXPECT_EQ (offset, c.offset + table_size);
      zmem_heap_free_block (map_p, map_count * sizeof (ecma_lit_offset_map_entry_t));
      continue;
    }
    EXPECT_EQ (offset, c.offset);
    for (uint32_t word : buffer)
    {
      ASSERT_EQ (word, 0xAAAAAAAAu);
    }
  }

  /* A string longer than the 16-bit size field can never be written. */
  ecma_values_collection_t *list_p = ecma_new_values_collection ();
  ecma_save_literals_append_value (lit (std::string (65536, 'z')), list_p);
  static uint32_t big_buffer[70000 / 4];
  size_t offset = 0;
  ecma_lit_offset_map_entry_t *map_p;
  uint32_t map_count;
  EXPECT_FALSE (ecma_save_literals_for_snapshot (list_p, big_buffer, sizeof (big_buffer), &offset, &map_p, &map_count));
  EXPECT_EQ (offset, 0u);

  /* An empty list writes nothing and gives no map. */
  list_p = ecma_new_values_collection ();
  offset = 24;
  EXPECT_TRUE (ecma_save_literals_for_snapshot (list_p, big_buffer, 0, &offset, &map_p, &map_count));
  EXPECT_EQ (offset, 24u);
  EXPECT_EQ (map_p, nullptr);
  EXPECT_EQ (map_count, 0u);
}

/* Offsets and sizes read from a snapshot are checked against the table before use. */
TEST_F (literal_storage_test, snapshot_literal_outside_the_table_is_refused)
{
  /* "ab" at 0, a number at 4, a size field that runs past the end at 4 + n. */
  const size_t n = sizeof (ecma_number_t);
  uint8_t table[4 + sizeof (ecma_number_t) + 4] = { 2, 0, 'a', 'b' };
  const ecma_number_t num = (ecma_number_t) 0.75;
  memcpy (table + 4, &num, n);
  table[4 + n] = 200;
  table[4 + n + 1] = 0;
  const size_t size = sizeof (table);

  uint8_t bad_text[] = { 2, 0, 0xC0, 0x80 }; /* overlong zero: not CESU-8 */

  struct
  {
    const uint8_t *table_p;
    size_t size;
    ecma_value_t word;
    bool valid;
  } const cases[] = {
    { table, size, 7, true },
    { table, size, (4u << 4) | 15u, true },
    { table, 3, 7, false }, /* text runs past the end */
    { table, 1, 7, false }, /* size field runs past the end */
    { table, 4 + n - 1, (4u << 4) | 15u, false }, /* number runs past the end */
    { table, size, (uint32_t) ((4 + n) << 4) | 7u, false },
    { table, size, (uint32_t) (size << 4) | 7u, false }, /* at the end */
    { table, size, (uint32_t) ((size + 1) << 4) | 15u, false },
    { table, size, 0xFFFFFFF7u, false },
    { table, size, 0xFFFFFFFFu, false },
    { bad_text, sizeof (bad_text), 7, false },
  };

  for (const auto &c : cases)
  {
    SCOPED_TRACE (c.word);
    ecma_value_t value = ecma_snapshot_get_literal (c.table_p, c.size, c.word);
    EXPECT_EQ (value != ECMA_VALUE_EMPTY, c.valid);
  }
  EXPECT_EQ (ecma_snapshot_get_literal (table, size, 7), lit ("ab"));
  EXPECT_EQ (ecma_get_float_from_value (ecma_snapshot_get_literal (table, size, (4u << 4) | 15u)), num);
}

/* A hand-built block tree: constants first, then nested function blocks depth first, then parameter names. */
TEST_F (literal_storage_test, literals_of_compiled_code_in_order)
{
  ecma_value_t name_f = lit ("f"), name_a = lit ("alpha"), name_b = lit ("beta");
  ecma_value_t num = ecma_find_or_create_literal_number ((ecma_number_t) 0.5);
  ecma_value_t text = lit ("some text");

  /* Inner function with mapped arguments: one identifier, parameters (alpha, beta, empty). */
  const size_t inner_size = 40;
  uint8_t *inner_p = (uint8_t *) zmem_heap_alloc_block (inner_size);
  memset (inner_p, 0, inner_size);
  cbc_header_u8_form_t *inner_head_p = (cbc_header_u8_form_t *) inner_p;
  inner_head_p->header.block_size = inner_size / 8;
  inner_head_p->header.refs = 1;
  inner_head_p->header.status_flags =
    CBC_CODE_FLAGS_FUNCTION | CBC_CODE_FLAGS_ARGUMENTS_NEEDED | CBC_CODE_FLAGS_MAPPED_ARGS;
  inner_head_p->argument_end = 3;
  inner_head_p->register_end = 3;
  inner_head_p->ident_end = 4;
  inner_head_p->const_literal_range_end = 4;
  inner_head_p->literal_range_end = 4;
  ecma_value_t *inner_lits_p = (ecma_value_t *) (inner_head_p + 1);
  inner_lits_p[0] = text;
  ecma_value_t *names_p = (ecma_value_t *) (inner_p + inner_size) - 3;
  names_p[0] = name_a;
  names_p[1] = name_b;
  names_p[2] = ECMA_VALUE_EMPTY;

  /* A compiled regular expression: status bit 0 clear, never entered. */
  cbc_code_header_t *regexp_p = (cbc_code_header_t *) zmem_heap_alloc_block (8);
  regexp_p->block_size = 1;
  regexp_p->refs = 1;
  regexp_p->status_flags = 0x2;

  /* Outer block, 16-bit head: identifiers f and alpha, constants 0.5, 7 and "some text";
   * code literals: itself, the regexp, the inner function. */
  const size_t outer_size = 56; /* 20-byte head, 8 entries */
  uint8_t *outer_p = (uint8_t *) zmem_heap_alloc_block (outer_size);
  memset (outer_p, 0, outer_size);
  cbc_header_u16_form_t *outer_head_p = (cbc_header_u16_form_t *) outer_p;
  outer_head_p->header.block_size = outer_size / 8;
  outer_head_p->header.refs = 1;
  outer_head_p->header.status_flags = CBC_CODE_FLAGS_FUNCTION | CBC_CODE_FLAGS_UINT16_ARGS;
  outer_head_p->register_end = 1;
  outer_head_p->ident_end = 3;
  outer_head_p->const_literal_range_end = 6;
  outer_head_p->literal_range_end = 9;
  ecma_value_t *outer_lits_p = (ecma_value_t *) (outer_head_p + 1);
  const ecma_value_t outer_lits[] = { name_f,
                                      name_a,
                                      num,
                                      ecma_make_integer_value (7),
                                      text,
                                      zmem_compress_pointer (outer_p),
                                      zmem_compress_pointer (regexp_p),
                                      zmem_compress_pointer (inner_p) };
  memcpy (outer_lits_p, outer_lits, sizeof (outer_lits));

  ecma_values_collection_t *list_p = ecma_new_values_collection ();
  ecma_save_literals_add_compiled_code ((ecma_compiled_code_t *) outer_p, list_p);
  EXPECT_EQ (list_values (list_p), (std::vector<ecma_value_t>{ name_f, name_a, num, text, name_b }));

  /* Values already in the list are not added again. */
  ecma_save_literals_add_compiled_code ((ecma_compiled_code_t *) inner_p, list_p);
  ecma_save_literals_add_compiled_code ((ecma_compiled_code_t *) outer_p, list_p);
  EXPECT_EQ (list_p->value_count, 5u);

  ecma_free_values_collection (list_p, ECMA_COLLECTION_NO_VALUE_COPY);
  zmem_heap_free_block (outer_p, outer_size);
  zmem_heap_free_block (regexp_p, 8);
  zmem_heap_free_block (inner_p, inner_size);
}

/* With the heap too full for the index to grow, it is kept while it has room, then dropped;
 * the chains keep answering, and the index comes back once memory is free again. */
TEST_F (literal_storage_test, index_gives_way_under_memory_pressure)
{
  std::vector<ecma_value_t> strings;
  auto name = [] (uint32_t i) { return "n" + std::to_string (i); };
  for (uint32_t i = 0; i < 1000; i++)
  {
    strings.push_back (lit (name (i)));
  }
  ASSERT_NE (ZORVY_CONTEXT (ecma_lit_storage_index_p), nullptr);

  /* Fill the heap, then open 16 KB holes that are never next to each other:
   * room for entries, none for a doubled index. */
  const size_t hole = 16 * 1024;
  std::vector<std::pair<void *, size_t>> fill;
  for (size_t size = hole; size >= 8; size /= 2)
  {
    while (void *block_p = zmem_heap_alloc_block_null_on_error (size))
    {
      fill.emplace_back (block_p, size);
    }
  }
  for (uint32_t i = 0; i < 24; i++)
  {
    zmem_heap_free_block (fill[2 * i].first, fill[2 * i].second);
    fill[2 * i].second = 0;
  }

  for (uint32_t i = 1000; i < 4200; i++)
  {
    strings.push_back (lit (name (i)));
  }
  EXPECT_EQ (ZORVY_CONTEXT (ecma_lit_storage_index_p), nullptr);
  for (uint32_t i = 0; i < strings.size (); i++)
  {
    ASSERT_EQ (lit (name (i)), strings[i]);
  }

  for (const auto &block : fill)
  {
    if (block.second != 0)
    {
      zmem_heap_free_block (block.first, block.second);
    }
  }

  for (uint32_t i = 4200; i < 8200; i++)
  {
    strings.push_back (lit (name (i)));
  }
  EXPECT_NE (ZORVY_CONTEXT (ecma_lit_storage_index_p), nullptr);
  for (uint32_t i = 0; i < strings.size (); i++)
  {
    ASSERT_EQ (lit (name (i)), strings[i]);
  }
  EXPECT_EQ (string_entries (), 8200u);
}
