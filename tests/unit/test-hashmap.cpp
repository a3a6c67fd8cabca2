/* Property hash map: when it is built, how it follows insertions and deletions, probing, and when it goes away. */
#include <gtest/gtest.h>

#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "ecma-gc.h"
#include "ecma-helpers.h"
#include "ecma-property-hashmap.h"
#include "lit-magic-strings.h"
#include "lit-strings.h"
#include "zmem.h"

namespace
{
class hashmap : public ::testing::Test
{
protected:
  void SetUp () override
  {
    zorvy_init (ZORVY_START_PLAIN);
    object_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
  }

  void TearDown () override
  {
    for (ecma_string_t *name_p : names)
    {
      ecma_deref_ecma_string (name_p);
    }
    ecma_deref_object (object_p);
    zorvy_cleanup ();
  }

  ecma_string_t *heap_name (const std::string &text)
  {
    ecma_string_t *name_p =
      ecma_new_ecma_string_from_utf8 ((const lit_utf8_octet_t *) text.data (), (lit_utf8_byte_count_t) text.size ());
    names.push_back (name_p);
    return name_p;
  }

  /* Runs a step without letting its own lookups build a map where there is
   * none (creation and deletion look the name up first); an existing map is
   * kept up as usual. */
  template <typename F> void quietly (F step)
  {
    if (map () == NULL)
    {
      ZORVY_CONTEXT (ecma_hashmap_alloc_level) = 1;
    }
    step ();
    ZORVY_CONTEXT (ecma_hashmap_alloc_level) = 0;
  }

  /* Adds properties "p<first>" .. "p<first + count - 1>", each valued by its number. */
  void add (int first, int count)
  {
    for (int i = first; i < first + count; i++)
    {
      quietly ([&] {
        ecma_create_named_data_property (object_p, name (i), ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE, NULL)
          ->value = ecma_make_integer_value (i);
      });
    }
  }

  ecma_string_t *name (int i)
  {
    auto found = by_number.find (i);
    if (found != by_number.end ())
    {
      return found->second;
    }
    return by_number[i] = heap_name ("p" + std::to_string (i));
  }

  void remove (int i)
  {
    quietly ([&] {
      ecma_property_t *property_p = ecma_find_named_property (object_p, name (i));
      ASSERT_NE (property_p, nullptr) << i;
      ecma_delete_property (object_p, ECMA_PROPERTY_VALUE_PTR (property_p));
    });
  }

  /* A lookup that walks every pair. */
  void miss (void)
  {
    EXPECT_EQ (ecma_find_named_property (object_p, heap_name ("absent")), nullptr);
  }

  ecma_property_hashmap_block_t *map (void)
  {
    ecma_property_list_header_t *first_p =
      zmem_cp_get_or_null<ecma_property_list_header_t> (object_p->props_or_binding_cp);
    return (first_p != NULL && first_p->types[0] == ECMA_PROPERTY_TYPE_HASHMAP)
      ? (ecma_property_hashmap_block_t *) first_p
      : NULL;
  }

  uint32_t pair_count (void)
  {
    uint32_t count = 0;
    ecma_property_list_header_t *iter_p =
      zmem_cp_get_or_null<ecma_property_list_header_t> (object_p->props_or_binding_cp);

    for (; iter_p != NULL; iter_p = zmem_cp_get_or_null<ecma_property_list_header_t> (iter_p->next_item_cp))
    {
      count += ECMA_PROPERTY_IS_PROPERTY_PAIR (iter_p) ? 1 : 0;
    }
    return count;
  }

  /* Every listed property is found with its own value, by a second string
   * record of the same text too (a heap name compares by content). */
  void expect_all_found (const std::vector<int> &numbers)
  {
    for (int i : numbers)
    {
      ecma_property_t *property_p = ecma_find_named_property (object_p, name (i));
      ASSERT_NE (property_p, nullptr) << i;
      EXPECT_EQ (ECMA_PROPERTY_VALUE_PTR (property_p)->value, ecma_make_integer_value (i)) << i;
      EXPECT_EQ (ecma_find_named_property (object_p, heap_name ("p" + std::to_string (i))), property_p) << i;
    }
  }

  static std::vector<int> range (int first, int count)
  {
    std::vector<int> numbers;
    for (int i = first; i < first + count; i++)
    {
      numbers.push_back (i);
    }
    return numbers;
  }

  ecma_object_t *object_p;
  std::vector<ecma_string_t *> names;
  std::map<int, ecma_string_t *> by_number;
};
} // namespace

TEST_F (hashmap, built_by_a_lookup_past_fifteen_pairs_with_sized_capacity)
{
  /* created, deleted (one per pair, from the oldest), capacity or 0 for no map */
  const struct
  {
    int created;
    int deleted;
    uint32_t capacity;
  } cases[] = {
    { 30, 0, 0 }, /* 15 pairs walked: not more than 15 */
    { 31, 0, 64 }, /* 16 pairs; 31 + 15 > 32 */
    { 32, 16, 32 }, /* 16 named in 16 pairs */
    { 32, 10, 64 }, /* 22 + 11 = 33 > 32 */
    { 32, 11, 32 }, /* 21 + 10 = 31 */
    { 200, 0, 512 }, /* 200 + 100 > 256 */
  };

  for (const auto &c : cases)
  {
    SCOPED_TRACE (testing::Message () << c.created << " created, " << c.deleted << " deleted");
    TearDown ();
    names.clear ();
    by_number.clear ();
    SetUp ();

    add (0, c.created);
    for (int i = 0; i < c.deleted; i++)
    {
      remove (2 * i); /* p0 and p1 share the oldest pair */
    }

    ASSERT_EQ (pair_count (), (uint32_t) (c.created + 1) / 2);
    miss ();

    const uint32_t named = (uint32_t) (c.created - c.deleted);
    if (c.capacity == 0)
    {
      EXPECT_EQ (map (), nullptr);
      continue;
    }

    ASSERT_NE (map (), nullptr);
    EXPECT_EQ (map ()->header.types[1], 0u); /* no shift below 65536 entries */
    EXPECT_EQ (map ()->slot_capacity, c.capacity);
    EXPECT_EQ (map ()->null_count, map ()->slot_capacity - named);
    EXPECT_EQ (map ()->unused_count, map ()->slot_capacity - named);

    std::vector<int> live;
    for (int i = 0; i < c.created; i++)
    {
      if (i % 2 == 1 || i / 2 >= c.deleted)
      {
        live.push_back (i);
      }
    }
    expect_all_found (live);
  }
}

TEST_F (hashmap, a_found_property_builds_the_map_only_past_fifteen_pairs)
{
  add (0, 34); /* 17 pairs; p0 and p1 in the oldest */

  /* p2 sits in the 16th pair: 15 pairs are stepped over before it. */
  EXPECT_NE (ecma_find_named_property (object_p, name (2)), nullptr);
  EXPECT_EQ (map (), nullptr);

  EXPECT_NE (ecma_find_named_property (object_p, name (0)), nullptr);
  ASSERT_NE (map (), nullptr);
  EXPECT_EQ (map ()->slot_capacity, 64u);
}

TEST_F (hashmap, no_map_while_the_level_is_up_or_for_fifteen_properties)
{
  add (0, 40);
  ZORVY_CONTEXT (ecma_hashmap_alloc_level) = 1;
  miss ();
  EXPECT_EQ (map (), nullptr);
  ZORVY_CONTEXT (ecma_hashmap_alloc_level) = 0;

  TearDown ();
  names.clear ();
  by_number.clear ();
  SetUp ();
  add (0, 15);
  ecma_property_hashmap_create (object_p);
  EXPECT_EQ (map (), nullptr);
  add (15, 1);
  ecma_property_hashmap_create (object_p);
  ASSERT_NE (map (), nullptr);
  EXPECT_EQ (map ()->slot_capacity, 32u);
  expect_all_found (range (0, 16));
}

TEST_F (hashmap, lookups_of_every_name_kind_go_through_the_map)
{
  add (0, 40);

  /* Direct names: magic strings and array indices, next to the heap names. */
  const lit_magic_string_id_t magic_ids[] = { LIT_MAGIC_STRING_LENGTH,
                                              LIT_MAGIC_STRING_PROTOTYPE,
                                              LIT_INTERNAL_MAGIC_STRING_SETTLED_FLAG };
  for (lit_magic_string_id_t id : magic_ids)
  {
    ecma_create_named_data_property (object_p, ecma_get_magic_string (id), ECMA_PROPERTY_ATTR_WRITABLE, NULL)->value =
      ecma_make_integer_value ((ecma_integer_value_t) id);
  }
  for (uint32_t index = 0; index < 20; index++)
  {
    ecma_create_named_data_property (
      object_p, ecma_new_ecma_string_from_uint32 (index * 1000), ECMA_PROPERTY_ATTR_WRITABLE, NULL)
      ->value = ecma_make_integer_value ((ecma_integer_value_t) index);
  }

  miss ();
  ecma_property_hashmap_block_t *map_p = map ();
  ASSERT_NE (map_p, nullptr);

  for (lit_magic_string_id_t id : magic_ids)
  {
    zmem_cpointer_t name_cp = 0;
    ecma_property_t *property_p = ecma_property_hashmap_find (map_p, ecma_get_magic_string (id), &name_cp);
    ASSERT_NE (property_p, nullptr);
    EXPECT_EQ (ECMA_PROPERTY_VALUE_PTR (property_p)->value, ecma_make_integer_value ((ecma_integer_value_t) id));
    EXPECT_EQ (name_cp, (zmem_cpointer_t) id);
    EXPECT_EQ (ecma_find_named_property (object_p, ecma_get_magic_string (id)), property_p);
  }
  for (uint32_t index = 0; index < 20; index++)
  {
    zmem_cpointer_t name_cp = 0;
    ecma_property_t *property_p =
      ecma_property_hashmap_find (map_p, ecma_new_ecma_string_from_uint32 (index * 1000), &name_cp);
    ASSERT_NE (property_p, nullptr);
    EXPECT_EQ (ECMA_PROPERTY_VALUE_PTR (property_p)->value, ecma_make_integer_value ((ecma_integer_value_t) index));
    EXPECT_EQ (name_cp, index * 1000);
  }

  /* A heap name is found by content and reports the stored record. */
  zmem_cpointer_t name_cp = 0;
  ecma_property_t *property_p = ecma_property_hashmap_find (map_p, heap_name ("p7"), &name_cp);
  ASSERT_NE (property_p, nullptr);
  EXPECT_EQ (name_cp, zmem_compress_pointer (name (7)));

  /* Names that are near misses of stored ones. */
  EXPECT_EQ (ecma_property_hashmap_find (map_p, heap_name ("p40"), &name_cp), nullptr);
  EXPECT_EQ (ecma_property_hashmap_find (map_p, ecma_new_ecma_string_from_uint32 (1), &name_cp), nullptr);
  EXPECT_EQ (ecma_property_hashmap_find (map_p, ecma_get_magic_string (LIT_INTERNAL_MAGIC_STRING_ON_RESOLVE), &name_cp),
             nullptr);
  expect_all_found (range (0, 40));
}

TEST_F (hashmap, insertions_fill_never_used_entries_until_a_rebuild)
{
  add (0, 16);
  add (16, 16); /* 16 pairs */
  for (int i = 0; i < 16; i++)
  {
    remove (2 * i);
  }
  miss ();
  ASSERT_NE (map (), nullptr);
  ASSERT_EQ (map ()->slot_capacity, 32u);
  ASSERT_EQ (map ()->null_count, 16u);

  /* Each insertion into a never-used entry lowers both counts. */
  std::vector<int> live;
  for (int i = 0; i < 16; i++)
  {
    live.push_back (2 * i + 1);
  }
  int next = 100;
  while (map ()->null_count >= 32u / 8)
  {
    const uint32_t null_before = map ()->null_count;
    const uint32_t unused_before = map ()->unused_count;
    add (next, 1);
    live.push_back (next++);
    ASSERT_NE (map (), nullptr);
    EXPECT_EQ (map ()->unused_count, unused_before - 1);
    EXPECT_LE (map ()->null_count, null_before);
  }
  EXPECT_EQ (map ()->slot_capacity, 32u);
  expect_all_found (live);

  /* Below an eighth never used: the next insertion rebuilds, new property included. */
  add (next, 1);
  live.push_back (next);
  ASSERT_NE (map (), nullptr);
  EXPECT_EQ (map ()->slot_capacity, 64u);
  EXPECT_EQ (map ()->unused_count, 64u - (uint32_t) live.size ());
  EXPECT_EQ (map ()->null_count, map ()->unused_count);
  expect_all_found (live);
}

TEST_F (hashmap, deletions_rebuild_a_mostly_empty_map_or_drop_it)
{
  add (0, 60); /* capacity 128 */
  miss ();
  ASSERT_NE (map (), nullptr);
  ASSERT_EQ (map ()->slot_capacity, 128u);

  /* Unused 68 now; above 96 asks for a rebuild: the 29th deletion. */
  for (int i = 0; i < 28; i++)
  {
    remove (i);
    ASSERT_EQ (map ()->unused_count, 68u + (uint32_t) i + 1);
    ASSERT_EQ (map ()->slot_capacity, 128u);
  }
  remove (28);
  ASSERT_NE (map (), nullptr);
  EXPECT_EQ (map ()->slot_capacity, 64u); /* 31 + 15 > 32 */
  EXPECT_EQ (map ()->null_count, 64u - 31u);
  EXPECT_EQ (map ()->unused_count, 64u - 31u);
  expect_all_found (range (29, 31));

  /* From 31 in 64 the 16th deletion (unused 49 > 48) leaves 15: no map at all. */
  for (int i = 29; i < 44; i++)
  {
    remove (i);
    ASSERT_NE (map (), nullptr);
  }
  remove (44);
  EXPECT_EQ (map (), nullptr);
  expect_all_found (range (45, 15));
}

TEST_F (hashmap, probes_pass_deleted_entries_and_stop_at_never_used_ones)
{
  add (0, 32);
  for (int i = 0; i < 16; i++)
  {
    remove (2 * i);
  }
  miss ();
  ASSERT_NE (map (), nullptr);
  ASSERT_EQ (map ()->slot_capacity, 32u);

  ecma_property_hashmap_block_t *map_p = map ();
  zmem_cpointer_t *entries_p = (zmem_cpointer_t *) (map_p + 1);
  uint8_t *bits_p = (uint8_t *) (entries_p + 32);

  /* Three names that start at the same never-used entry: a takes it, b's
   * probe passes it, and c's does after a is gone. */
  std::map<uint32_t, std::vector<int>> by_start;
  int a = -1, b = -1, c = -1;
  for (int i = 1000; a < 0; i++)
  {
    const uint32_t start = ecma_property_hashmap_start_entry (32, ecma_string_full_hash (name (i)));
    if (entries_p[start] != 0)
    {
      continue;
    }
    std::vector<int> &group = by_start[start];
    group.push_back (i);
    if (group.size () == 3)
    {
      a = group[0];
      b = group[1];
      c = group[2];
    }
  }

  add (a, 1);
  add (b, 1);
  ASSERT_EQ (map (), map_p);

  const ecma_property_t *a_byte_p = ecma_find_named_property (object_p, name (a));
  const uint32_t a_entry = ecma_property_hashmap_start_entry (32, ecma_string_full_hash (name (a)));
  ASSERT_NE (entries_p[a_entry], 0u);
  ASSERT_EQ (zmem_cp_get<ecma_property_pair_block_t> (ECMA_PROPERTY_HASHMAP_ENTRY_CP (entries_p[a_entry]))->header.types
               + ECMA_PROPERTY_HASHMAP_GET_BIT (bits_p, a_entry),
             a_byte_p);

  remove (a);
  ASSERT_EQ (map (), map_p);
  EXPECT_EQ (entries_p[a_entry], 0u);
  EXPECT_EQ (ECMA_PROPERTY_HASHMAP_GET_BIT (bits_p, a_entry), 1u) << "a deleted entry, not a never-used one";

  /* b lies beyond the deleted entry on its probe path; c is absent. */
  zmem_cpointer_t name_cp;
  ecma_property_t *b_p = ecma_property_hashmap_find (map_p, name (b), &name_cp);
  ASSERT_NE (b_p, nullptr);
  EXPECT_EQ (ECMA_PROPERTY_VALUE_PTR (b_p)->value, ecma_make_integer_value (b));
  EXPECT_EQ (ecma_property_hashmap_find (map_p, name (c), &name_cp), nullptr);
  EXPECT_EQ (ecma_property_hashmap_find (map_p, name (a), &name_cp), nullptr);

  /* A new property may reuse the deleted entry. */
  add (c, 1);
  EXPECT_NE (ecma_property_hashmap_find (map_p, name (c), &name_cp), nullptr);
}

TEST_F (hashmap, names_sharing_a_text_hash_start_apart)
{
  /* 48 names "p<i>" with one 16-bit text hash: a million names share each
   * of its values about fifteen times over. */
  std::map<uint32_t, std::vector<int>> by_hash;
  std::vector<int> *group_p = NULL;
  for (int i = 0; group_p == NULL; i++)
  {
    const std::string text = "p" + std::to_string (i);
    std::vector<int> &group =
      by_hash[lit_utf8_string_calc_hash ((const lit_utf8_octet_t *) text.data (), (lit_utf8_byte_count_t) text.size ())];
    group.push_back (i);
    group_p = group.size () == 48 ? &group : NULL;
  }

  for (int i : *group_p)
  {
    add (i, 1);
  }
  miss ();
  ASSERT_NE (map (), nullptr);
  ASSERT_EQ (map ()->slot_capacity, 128u);

  /* Most of them must sit at the entry their probe starts at. */
  ecma_property_hashmap_block_t *map_p = map ();
  zmem_cpointer_t *entries_p = (zmem_cpointer_t *) (map_p + 1);
  uint8_t *bits_p = (uint8_t *) (entries_p + 128);
  uint32_t first_probe_hits = 0;
  for (int i : *group_p)
  {
    const uint32_t start = ecma_property_hashmap_start_entry (128, ecma_string_full_hash (name (i)));
    first_probe_hits += (entries_p[start] != 0
                         && zmem_cp_get<ecma_property_pair_block_t> (ECMA_PROPERTY_HASHMAP_ENTRY_CP (entries_p[start]))->header.types
                                + ECMA_PROPERTY_HASHMAP_GET_BIT (bits_p, start)
                              == ecma_find_named_property (object_p, name (i)))
                          ? 1
                          : 0;
  }
  EXPECT_GE (first_probe_hits, 24u) << "names with one text hash must not share one probe path";
  expect_all_found (*group_p);
}

TEST_F (hashmap, dropped_at_high_severity_and_built_again_afterwards)
{
  add (0, 40);
  miss ();
  ASSERT_NE (map (), nullptr);

  ecma_free_unused_memory (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_HIGH);
  EXPECT_EQ (map (), nullptr);
  EXPECT_EQ (ZORVY_CONTEXT (ecma_hashmap_alloc_level), 1u);

  miss ();
  EXPECT_EQ (map (), nullptr) << "not while the level is up";
  expect_all_found (range (0, 40));

  ecma_free_unused_memory (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  EXPECT_EQ (ZORVY_CONTEXT (ecma_hashmap_alloc_level), 0u);
  miss ();
  ASSERT_NE (map (), nullptr);
  EXPECT_EQ (map ()->slot_capacity, 64u);
  expect_all_found (range (0, 40));

  /* A normal collection keeps the map. */
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  EXPECT_NE (map (), nullptr);
}

TEST_F (hashmap, object_goes_without_a_map_when_the_heap_is_full)
{
  add (0, 40);
  ecma_string_t *absent_p = heap_name ("absent"); /* nothing may allocate once the heap is full */

  /* Fill the heap with blocks of falling sizes until not even 8 bytes are left. */
  zmem_pools_collect_empty ();
  std::vector<std::pair<void *, size_t>> blocks;
  for (size_t size = 1u << 20; size >= 8; size /= 2)
  {
    while (void *block_p = zmem_heap_alloc_block_null_on_error (size))
    {
      blocks.emplace_back (block_p, size);
    }
  }
  ZORVY_CONTEXT (ecma_hashmap_alloc_level) = 0; /* the failed attempts escalated */
  ZORVY_CONTEXT (ecma_status_word) &= ~ECMA_STATUS_GC_ESCALATED;

  EXPECT_EQ (ecma_find_named_property (object_p, absent_p), nullptr);
  EXPECT_EQ (map (), nullptr);
  for (int i = 0; i < 40; i++)
  {
    ecma_property_t *property_p = ecma_find_named_property (object_p, name (i));
    ASSERT_NE (property_p, nullptr);
    EXPECT_EQ (ECMA_PROPERTY_VALUE_PTR (property_p)->value, ecma_make_integer_value (i));
  }

  for (auto &block : blocks)
  {
    zmem_heap_free_block (block.first, block.second);
  }
  ZORVY_CONTEXT (ecma_hashmap_alloc_level) = 0;

  miss ();
  EXPECT_NE (map (), nullptr);
}

namespace
{
/* Pairs of the list with both slots free. */
uint32_t
empty_pairs (ecma_object_t *object_p)
{
  uint32_t count = 0;
  for (ecma_property_list_header_t *iter_p =
         zmem_cp_get_or_null<ecma_property_list_header_t> (object_p->props_or_binding_cp);
       iter_p != NULL;
       iter_p = zmem_cp_get_or_null<ecma_property_list_header_t> (iter_p->next_item_cp))
  {
    if (ECMA_PROPERTY_IS_PROPERTY_PAIR (iter_p) && iter_p->types[0] == ECMA_PROPERTY_TYPE_DELETED
        && iter_p->types[1] == ECMA_PROPERTY_TYPE_DELETED)
    {
      count++;
    }
  }
  return count;
}
} // namespace

TEST_F (hashmap, the_table_alone_follows_a_long_mix_of_changes)
{
  /* Names come and go in a scrambled order; after every few steps each name
   * is looked up in the table itself and must agree with the model.  The
   * run passes rebuilds on insertion and on deletion, and drops of the map. */
  const int names_count = 600;
  std::map<int, bool> present;
  uint32_t seed = 12345;
  uint32_t capacity_changes = 0, drops = 0;
  uint32_t last_capacity = 0;

  add (0, 40);
  for (int i = 0; i < 40; i++)
  {
    present[i] = true;
  }
  miss ();
  ASSERT_NE (map (), nullptr);

  for (int step = 0; step < 12000; step++)
  {
    seed = seed * 1103515245u + 12345u;
    /* Phases that mostly grow and mostly shrink, so the count swings widely. */
    const bool grow = ((step / 1500) % 2) == 0;
    const int i = (int) ((seed >> 8) % (uint32_t) names_count);
    const bool want = ((seed >> 4) % 4) != 0 ? grow : !grow;

    if (want && !present[i])
    {
      add (i, 1);
      present[i] = true;
    }
    else if (!want && present[i])
    {
      remove (i);
      present[i] = false;
    }

    if (map () == NULL)
    {
      ASSERT_EQ (empty_pairs (object_p), 0u) << "a list without a map keeps no empty pair";
      if (last_capacity != 0)
      {
        drops++;
      }
      last_capacity = 0;
      miss (); /* builds the map again when there are enough names */
      continue;
    }

    if (map ()->slot_capacity != last_capacity)
    {
      capacity_changes++;
      last_capacity = map ()->slot_capacity;
    }

    if (step % 97 == 0)
    {
      for (int j = 0; j < names_count; j++)
      {
        zmem_cpointer_t name_cp = 0;
        ecma_property_t *property_p = ecma_property_hashmap_find (map (), name (j), &name_cp);
        ASSERT_EQ (property_p != NULL, present[j]) << "step " << step << ", p" << j;
        if (property_p != NULL)
        {
          EXPECT_EQ (ECMA_PROPERTY_VALUE_PTR (property_p)->value, ecma_make_integer_value (j));
          EXPECT_EQ (name_cp, zmem_compress_pointer (name (j)));
        }
      }
    }

    if (step % 1000 == 999)
    {
      ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
      EXPECT_EQ (empty_pairs (object_p), 0u) << "marking unlinks emptied pairs";
    }
  }

  EXPECT_GT (capacity_changes, 4u);
  EXPECT_GT (drops + capacity_changes, 6u);

  std::vector<int> live;
  for (auto &entry : present)
  {
    if (entry.second)
    {
      live.push_back (entry.first);
    }
  }
  expect_all_found (live);
}

TEST_F (hashmap, pairs_emptied_through_the_map_stay_until_a_collection_or_a_drop)
{
  add (0, 80); /* 40 pairs, p0 and p1 in the oldest */
  miss ();
  ASSERT_NE (map (), nullptr);
  const ecma_property_hashmap_block_t *map_p = map ();

  /* Both slots of the ten oldest pairs: the pairs stay, the map the same. */
  for (int i = 0; i < 20; i++)
  {
    remove (i);
  }
  ASSERT_EQ (map (), map_p);
  EXPECT_EQ (pair_count (), 40u);
  EXPECT_EQ (empty_pairs (object_p), 10u);
  expect_all_found (range (20, 60));

  /* Emptying the newest pair unlinks it, and an emptied pair behind it with it. */
  remove (76);
  remove (77); /* the second pair */
  EXPECT_EQ (pair_count (), 40u);
  EXPECT_EQ (empty_pairs (object_p), 11u);
  remove (79);
  remove (78); /* the first pair */
  EXPECT_EQ (pair_count (), 38u) << "the first pair and the emptied one behind it";
  EXPECT_EQ (empty_pairs (object_p), 10u);

  /* A collection that marks the object unlinks the rest. */
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  EXPECT_EQ (empty_pairs (object_p), 0u);
  EXPECT_EQ (pair_count (), 28u);
  expect_all_found (range (20, 56));

  /* Dropping the map takes them away too. */
  for (int i = 20; i < 30; i++)
  {
    remove (i);
  }
  EXPECT_EQ (empty_pairs (object_p), 5u);
  ecma_free_unused_memory (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_HIGH);
  EXPECT_EQ (map (), nullptr);
  EXPECT_EQ (empty_pairs (object_p), 0u);
  EXPECT_EQ (pair_count (), 23u);
  ecma_free_unused_memory (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  expect_all_found (range (30, 26));
}

using hashmap_death = hashmap;

TEST_F (hashmap_death, deleting_a_slot_of_another_object_through_the_map_is_refused)
{
  EXPECT_EXIT (
    {
      add (0, 40);
      miss ();
      ecma_object_t *other_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
      ecma_delete_property (object_p,
                            ecma_create_named_data_property (other_p, heap_name ("p3"), 0x1c, NULL));
    },
    testing::ExitedWithCode (120),
    "ICE: Assertion");
}
