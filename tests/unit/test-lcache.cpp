/* Property lookup cache: rows, replacement, exactness under deletion, collection and array shrinking. */
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "ecma-gc.h"
#include "ecma-helpers.h"
#include "ecma-lcache.h"
#include "ecma-objects.h"

namespace
{
// Each test runs on a freshly started engine and then compares two ways into the lookup cache:
// ecma_find_named_property, which fills the cache when it finds a property, and
// ecma_lcache_lookup, which only reads it. The helpers look straight into zorvy_global_hash_table,
// the table all objects share, so placement and removal of entries can be checked and not just
// lookup results.
class lcache_test : public testing::Test
{
protected:
  void SetUp () override
  {
    zorvy_init (ZORVY_START_PLAIN);
  }

  void TearDown () override
  {
    // Checked twice, because dropping the names and running the collector free memory that entries
    // may refer to. The first check covers what the test itself did, the second what the
    // collection did.
    check_invariant ();
    for (ecma_string_t *name_p : names)
    {
      ecma_deref_ecma_string (name_p);
    }
    ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
    check_invariant ();
    zorvy_cleanup ();
  }

  // The fixture owns the reference of each string made here and drops it in TearDown, so tests
  // must not release these names themselves. Calling it twice with one text gives two separate
  // records.
  ecma_string_t *heap_name (const std::string &text)
  {
    ecma_string_t *name_p = ecma_new_ecma_string_from_utf8 ((const lit_utf8_octet_t *) text.data (),
                                                            (lit_utf8_byte_count_t) text.size ());
    names.push_back (name_p);
    return name_p;
  }

  // Has to mirror the cache's own row choice: compressed object pointer XOR name hash, cut to the
  // row count by a mask. For one object, two names share a row exactly when the low bits of their
  // hashes agree.
  static ecma_lcache_slot_t *row_of (ecma_object_t *object_p, ecma_string_t *name_p)
  {
    return zorvy_global_hash_table.rows[(zmem_compress_pointer (object_p) ^ ecma_string_hash (name_p))
                                        & (ECMA_LCACHE_ROWS - 1)];
  }

  // Scans the whole table instead of one row, so an entry left in an unexpected row is counted
  // too.
  static size_t live_entries (ecma_object_t *object_p)
  {
    const zmem_cpointer_t object_cp = zmem_compress_pointer (object_p);
    size_t count = 0;
    for (auto &row : zorvy_global_hash_table.rows)
    {
      for (auto &entry : row)
      {
        count += entry.object_cp == object_cp;
      }
    }
    return count;
  }

  /* Every live entry points at a byte that carries the flag. */
  static void check_invariant ()
  {
    for (auto &row : zorvy_global_hash_table.rows)
    {
      for (auto &entry : row)
      {
        // A null object_cp alone marks an entry as free, so prop_p is looked at only for entries
        // in use.
        if (entry.object_cp != ZMEM_CP_NULL)
        {
          ASSERT_NE (entry.prop_p, nullptr);
          ASSERT_TRUE (*entry.prop_p & ECMA_PROPERTY_FLAG_IN_LCACHE);
        }
      }
    }
  }

  std::vector<ecma_string_t *> names;
};
} // namespace

// Uses no fixture, since the table has to be filled with junk before zorvy_init runs.
TEST (lcache_start, start_up_frees_every_entry)
{
  // The non-zero pattern makes sure that a pass comes from start-up resetting the entries, not
  // from a table that happened to be zeroed already.
  memset (&zorvy_global_hash_table, 0x5a, sizeof (zorvy_global_hash_table));
  zorvy_init (ZORVY_START_PLAIN);

  for (auto &row : zorvy_global_hash_table.rows)
  {
    for (auto &entry : row)
    {
      EXPECT_EQ (entry.object_cp, ZMEM_CP_NULL);
    }
  }
  zorvy_cleanup ();
}

TEST_F (lcache_test, a_row_keeps_the_two_newest_properties)
{
  ecma_object_t *object_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);

  /* Index names 3, 131 and 259 hash to the same row of one object. */
  ecma_string_t *p_name_p = ecma_new_ecma_string_from_uint32 (3);
  ecma_string_t *q_name_p = ecma_new_ecma_string_from_uint32 (3 + ECMA_LCACHE_ROWS);
  ecma_string_t *r_name_p = ecma_new_ecma_string_from_uint32 (3 + 2 * ECMA_LCACHE_ROWS);
  ecma_property_t *p_p, *q_p, *r_p;
  ecma_create_named_data_property (object_p, p_name_p, 0x1c, &p_p);
  ecma_create_named_data_property (object_p, q_name_p, 0x1c, &q_p);
  ecma_create_named_data_property (object_p, r_name_p, 0x1c, &r_p);

  ecma_lcache_slot_t *row_p = row_of (object_p, p_name_p);
  // The eviction steps below mean nothing unless all three names compete for the same two slots,
  // so a mismatch ends the test here.
  ASSERT_EQ (row_p, row_of (object_p, q_name_p));
  ASSERT_EQ (row_p, row_of (object_p, r_name_p));
  EXPECT_EQ (live_entries (object_p), 0u); /* creation caches nothing */

  EXPECT_EQ (ecma_find_named_property (object_p, p_name_p), p_p);
  EXPECT_TRUE (ecma_is_property_lcached (p_p));
  EXPECT_EQ (row_p[0].prop_p, p_p);
  EXPECT_EQ (row_p[0].object_cp, zmem_compress_pointer (object_p));
  // For an index name the key is the number itself.
  EXPECT_EQ (row_p[0].name_key, 3u);

  // New entries go in at slot 0 and push the older one along: P, then Q P, then R Q. P drops out,
  // and its flag has to be cleared with it.
  EXPECT_EQ (ecma_find_named_property (object_p, q_name_p), q_p);
  EXPECT_EQ (ecma_find_named_property (object_p, r_name_p), r_p);

  EXPECT_EQ (row_p[0].prop_p, r_p);
  EXPECT_EQ (row_p[1].prop_p, q_p);
  EXPECT_FALSE (ecma_is_property_lcached (p_p));
  EXPECT_TRUE (ecma_is_property_lcached (q_p));
  EXPECT_TRUE (ecma_is_property_lcached (r_p));

  /* Hits come from the cache and change nothing. */
  EXPECT_EQ (ecma_lcache_lookup (object_p, q_name_p), q_p);
  EXPECT_EQ (ecma_lcache_lookup (object_p, p_name_p), nullptr);
  // A hit does not reorder the row, which stays R Q. Age counts from insertion, not from last use,
  // so Q is the next to go although it was just read.
  EXPECT_EQ (ecma_find_named_property (object_p, q_name_p), q_p);
  EXPECT_EQ (row_p[0].prop_p, r_p);

  /* A miss that finds P brings it back and pushes out the oldest, Q. */
  EXPECT_EQ (ecma_find_named_property (object_p, p_name_p), p_p);
  EXPECT_EQ (row_p[0].prop_p, p_p);
  EXPECT_EQ (row_p[1].prop_p, r_p);
  EXPECT_FALSE (ecma_is_property_lcached (q_p));

  ecma_deref_object (object_p);
}

TEST_F (lcache_test, same_immediate_of_two_name_kinds_is_told_apart)
{
  ecma_object_t *object_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
  ecma_string_t *index_p = ecma_new_ecma_string_from_uint32 (7);
  ecma_string_t *magic_p = ecma_get_magic_string ((lit_magic_string_id_t) 7);
  ecma_property_t *index_prop_p, *magic_prop_p;

  // Both properties sit on one object, so object_cp cannot separate their entries; only the name
  // key can.
  ecma_create_named_data_property (object_p, index_p, 0, &index_prop_p);
  ecma_create_named_data_property (object_p, magic_p, 0, &magic_prop_p);

  EXPECT_EQ (ecma_find_named_property (object_p, index_p), index_prop_p);
  EXPECT_EQ (ecma_find_named_property (object_p, magic_p), magic_prop_p);
  // Both names are cached before either is checked. If their keys were equal, one of these lookups
  // would return the other's property.
  EXPECT_EQ (ecma_lcache_lookup (object_p, index_p), index_prop_p);
  EXPECT_EQ (ecma_lcache_lookup (object_p, magic_p), magic_prop_p);

  ecma_deref_object (object_p);
}

TEST_F (lcache_test, deleting_a_cached_property_frees_its_entry)
{
  ecma_object_t *object_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
  ecma_string_t *name_p = heap_name ("deleted soon");
  ecma_create_named_accessor_property (object_p, name_p, NULL, NULL, ECMA_PROPERTY_ATTR_CONFIGURABLE, NULL);

  ecma_property_t *prop_p = ecma_find_named_property (object_p, name_p);
  ASSERT_NE (prop_p, nullptr);
  EXPECT_EQ (ecma_lcache_lookup (object_p, name_p), prop_p);
  EXPECT_EQ (live_entries (object_p), 1u);

  ecma_delete_property (object_p, ECMA_PROPERTY_VALUE_PTR (prop_p));
  // The entry must go together with the property, since it holds a raw pointer into the property's
  // storage.
  EXPECT_EQ (live_entries (object_p), 0u);
  EXPECT_EQ (ecma_lcache_lookup (object_p, name_p), nullptr);
  EXPECT_EQ (ecma_find_named_property (object_p, name_p), nullptr);

  /* Re-created, it is cached again on the next lookup. */
  ecma_property_t *again_p;
  // The name record is still valid after the deletion because the fixture holds its own reference
  // to it.
  ecma_create_named_data_property (object_p, name_p, 0, &again_p);
  EXPECT_EQ (ecma_find_named_property (object_p, name_p), again_p);
  EXPECT_EQ (ecma_lcache_lookup (object_p, name_p), again_p);

  ecma_deref_object (object_p);
}

TEST_F (lcache_test, another_record_of_the_same_text_misses_but_adds_nothing)
{
  ecma_object_t *object_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
  ecma_string_t *first_p = heap_name ("shared text");
  ecma_string_t *second_p = heap_name ("shared text");
  ASSERT_NE (first_p, second_p);

  ecma_property_t *prop_p;
  ecma_create_named_data_property (object_p, first_p, 0, &prop_p);
  EXPECT_EQ (ecma_find_named_property (object_p, first_p), prop_p);

  zorvy_global_hash_table_t before;
  // A byte copy, padding included, so that the memcmp below compares like with like.
  memcpy (&before, &zorvy_global_hash_table, sizeof (before));

  // The cache compares name records by identity and misses, while the full search compares text
  // and finds the property. That property already carries the flag, so it is not inserted a second
  // time.
  EXPECT_EQ (ecma_lcache_lookup (object_p, second_p), nullptr);
  EXPECT_EQ (ecma_find_named_property (object_p, second_p), prop_p);
  // Stricter than counting entries: it would also notice two slots that had changed places.
  EXPECT_EQ (memcmp (&before, &zorvy_global_hash_table, sizeof (before)), 0);
  EXPECT_EQ (live_entries (object_p), 1u);

  ecma_deref_object (object_p);
}

TEST_F (lcache_test, properties_found_through_the_hash_map_are_cached)
{
  ecma_object_t *object_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);

  // 64 properties fill 32 pairs, well past the fifteen a lookup may walk before it builds a hash
  // map.
  for (uint32_t i = 0; i < 64; i++)
  {
    ecma_create_named_data_property (object_p, heap_name ("m" + std::to_string (i)), 0x1c, NULL);
  }
  EXPECT_EQ (ecma_find_named_property (object_p, heap_name ("none")), nullptr); /* builds the map */
  ASSERT_EQ (ecma_get_property_list (object_p)->types[0], ECMA_PROPERTY_TYPE_HASHMAP);

  /* The entry is keyed by the stored name record: a lookup with that record hits. */
  ecma_string_t *name_p = names[0];
  // Searches with a second record of "m0", so the hit below on names[0] shows that the key came
  // from the property and not from the string passed in.
  ecma_property_t *prop_p = ecma_find_named_property (object_p, heap_name ("m0"));
  ASSERT_NE (prop_p, nullptr);
  EXPECT_TRUE (ecma_is_property_lcached (prop_p));
  EXPECT_EQ (ecma_lcache_lookup (object_p, name_p), prop_p);

  ecma_deref_object (object_p);
}

TEST_F (lcache_test, collection_and_array_shrinking_leave_no_stale_entry)
{
  ecma_object_t *kept_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
  ecma_object_t *garbage_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
  ecma_object_t *array_p = ecma_create_object (NULL, ECMA_OBJECT_ARRAY_SIZE, ECMA_OBJECT_TYPE_ARRAY);

  for (uint32_t i = 0; i < 40; i++)
  {
    ecma_string_t *name_p = ecma_new_ecma_string_from_uint32 (i);
    ecma_create_named_data_property (kept_p, name_p, 0x1c, NULL);
    ecma_create_named_data_property (garbage_p, name_p, 0x1c, NULL);
    ecma_create_named_data_property (array_p, name_p, 0x1c, NULL);
  }

  for (uint32_t i = 0; i < 40; i++)
  {
    ecma_string_t *name_p = ecma_new_ecma_string_from_uint32 (i);
    ecma_find_named_property (kept_p, name_p);
    ecma_find_named_property (garbage_p, name_p);
    ecma_find_named_property (array_p, name_p);
  }
  // Only "more than zero" is certain, as the three objects share the rows and can push out each
  // other's entries.
  EXPECT_GT (live_entries (garbage_p), 0u);
  EXPECT_GT (live_entries (array_p), 0u);

  /* Shrinking to 10 removes the entries of the deleted elements only. */
  EXPECT_EQ (ecma_delete_array_properties (array_p, 10, 40), 10u);
  check_invariant ();
  for (uint32_t i = 0; i < 40; i++)
  {
    // Uses the cache-only lookup, because a full search would insert entries while they are being
    // checked. Indices below 10 are not asserted, since their entries may have been evicted
    // earlier.
    ecma_property_t *prop_p = ecma_lcache_lookup (array_p, ecma_new_ecma_string_from_uint32 (i));
    if (i >= 10)
    {
      EXPECT_EQ (prop_p, nullptr) << i;
    }
  }

  /* The collector frees the unreferenced object with its entries. */
  const zmem_cpointer_t garbage_cp = zmem_compress_pointer (garbage_p);
  // The compressed pointer was saved first, as garbage_p must not be used once the collector has
  // freed the object.
  ecma_deref_object (garbage_p);
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  check_invariant ();

  size_t stale = 0;
  for (auto &row : zorvy_global_hash_table.rows)
  {
    for (auto &entry : row)
    {
      stale += entry.object_cp == garbage_cp;
    }
  }
  EXPECT_EQ (stale, 0u);
  // Shows that the collection removed entries selectively and did not just empty the table.
  EXPECT_GT (live_entries (kept_p), 0u);

  ecma_deref_object (kept_p);
  ecma_deref_object (array_p);
}

/* A prototype's miss is remembered with its name held, so that the record can
 * neither be freed and reused nor grow into another text while it is a key;
 * the receiver's own miss is not kept.  Creating the name, or a collection,
 * lets the name go. */
TEST_F (lcache_test, a_prototype_miss_holds_its_heap_name_until_it_is_made_or_collected)
{
  ecma_object_t *proto_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
  ecma_object_t *object_p = ecma_create_object (proto_p, 0, ECMA_OBJECT_TYPE_GENERAL);
  ecma_create_named_data_property (proto_p, heap_name ("present"), 0x1c, NULL);
  ecma_create_named_data_property (object_p, heap_name ("own"), 0x1c, NULL);

  auto refs = [] (ecma_string_t *name_p) { return name_p->refs_and_container / ECMA_STRING_REF_ONE; };
  ecma_string_t *absent_p = heap_name ("absent");
  ecma_string_t *other_p = heap_name ("other absent");

  EXPECT_EQ (ecma_op_object_find (object_p, absent_p), ECMA_VALUE_LOOKUP_MISS);
  EXPECT_EQ (refs (absent_p), 2u); /* one entry: the prototype's */
  EXPECT_EQ (ecma_op_object_find (object_p, absent_p), ECMA_VALUE_LOOKUP_MISS);
  EXPECT_EQ (refs (absent_p), 2u);

  /* Made on the prototype under another record of the same text: the miss goes. */
  ecma_property_slot_t *slot_p = ecma_create_named_data_property (proto_p, heap_name ("absent"), 0x1c, NULL);
  slot_p->value = ecma_make_integer_value (7);
  EXPECT_EQ (refs (absent_p), 1u);
  EXPECT_EQ (ecma_op_object_get (object_p, absent_p), ecma_make_integer_value (7));

  EXPECT_EQ (ecma_op_object_get (object_p, other_p), ECMA_VALUE_UNDEFINED);
  EXPECT_EQ (refs (other_p), 2u);
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  EXPECT_EQ (refs (other_p), 1u);

  ecma_deref_object (object_p);
  ecma_deref_object (proto_p);
}

using lcache_death = lcache_test;

TEST_F (lcache_death, inconsistent_use_is_refused)
{
  // EXPECT_EXIT runs its block in a child process, so the objects made there need no release. Here
  // the search has already cached the property, and inserting it again trips the check for an
  // unset flag.
  EXPECT_EXIT (
    {
      ecma_object_t *object_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
      ecma_string_t *name_p = ecma_new_ecma_string_from_uint32 (1);
      ecma_property_t *prop_p;
      ecma_create_named_data_property (object_p, name_p, 0, &prop_p);
      ecma_find_named_property (object_p, name_p);
      ecma_lcache_insert (object_p, 1, prop_p);
    },
    testing::ExitedWithCode (120),
    "prop_p != NULL && !ecma_is_property_lcached \\(prop_p\\)");

  // Creation caches nothing, so the property has no flag and invalidating it is refused at once.
  EXPECT_EXIT (
    {
      ecma_object_t *object_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
      ecma_property_t *prop_p;
      ecma_create_named_data_property (object_p, ecma_new_ecma_string_from_uint32 (1), 0, &prop_p);
      ecma_lcache_invalidate (object_p, 1, prop_p);
    },
    testing::ExitedWithCode (120),
    "prop_p != NULL && ecma_is_property_lcached \\(prop_p\\)");

  // The flag set by hand passes the first check, but the row holds no matching entry, so the
  // search runs into the unreachable path. The exit code is 120 in all three cases; only the
  // message tells them apart.
  EXPECT_EXIT (
    {
      ecma_object_t *object_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
      ecma_property_t *prop_p;
      ecma_create_named_data_property (object_p, ecma_new_ecma_string_from_uint32 (1), 0, &prop_p);
      ecma_set_property_lcached (prop_p, true); /* flag without an entry */
      ecma_lcache_invalidate (object_p, 1, prop_p);
    },
    testing::ExitedWithCode (120),
    "ICE: Unreachable control path at zorvy-core/ecma/base/ecma-lcache");
}
