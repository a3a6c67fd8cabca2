/* Values collections: chunk layout, iteration, ownership of the stored values and freeing. */
#include <gtest/gtest.h>

#include <vector>

#include "ecma-alloc.h"
#include "ecma-helpers-collection.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"
#include "zorvy-api.h"

namespace
{
/* The engine runs; zorvy_cleanup fails the test if any block is left behind. */
class collections_test : public testing::Test
{
protected:
  // Collections, boxes and strings live on the engine heap, so the engine must be up before a test
  // body allocates. Each test gets its own start and stop.
  void SetUp () override
  {
    zorvy_init (ZORVY_START_PLAIN);
  }

  void TearDown () override
  {
    zorvy_cleanup ();
  }
};

// Copies the words of a collection in iteration order. It takes no references, so boxed values in
// the result may be read only while their owner is still alive. An empty collection gives an empty
// vector, since the iterator starts out NULL.
std::vector<ecma_value_t>
walk (ecma_values_collection_t *collection_p)
{
  std::vector<ecma_value_t> seen;
  for (ecma_value_t *item_p = ecma_collection_iterator_init (collection_p); item_p != NULL;
       item_p = ecma_collection_iterator_next (item_p))
  {
    seen.push_back (*item_p);
  }
  return seen;
}

// Turns a compressed pointer into a chunk address. The callers use it only after an append has set
// the head or tail link.
ecma_values_chunk_t *
chunk_at (zmem_cpointer_t cp)
{
  return zmem_cp_get<ecma_values_chunk_t> (cp);
}

/* A bare object header with one reference, outside the collector's list. */
ecma_object_t *
new_counted_object (void)
{
  ecma_object_t *object_p = ecma_alloc_object ();
  // Assigning the whole field sets the count to one and clears the type and flag bits stored below
  // it.
  object_p->type_flags_refs = ECMA_OBJECT_REF_ONE;
  // With no chain link the collector does not know this object, so each test that creates one must
  // release it with ecma_dealloc_object.
  object_p->gc_chain_cp = ZMEM_CP_NULL;
  object_p->props_or_binding_cp = ZMEM_CP_NULL;
  object_p->proto_or_outer_cp = ZMEM_CP_NULL;
  return object_p;
}

// The count sits above other bits in the same field. Integer division by the value of one
// reference drops those lower bits and leaves the count.
uint32_t
object_refs (const ecma_object_t *object_p)
{
  return object_p->type_flags_refs / ECMA_OBJECT_REF_ONE;
}

// Same method as object_refs, here dropping the container bits that share the field with the
// count.
uint32_t
string_refs (const ecma_string_t *string_p)
{
  return string_p->refs_and_container / ECMA_STRING_REF_ONE;
}
} // namespace

/* Five values fill a chunk with the end word in slot 5; the sixth links a new tail chunk. */
TEST_F (collections_test, chunks_of_five_linked_through_slot_five)
{
  ecma_values_collection_t *collection_p = ecma_new_values_collection ();
  // A new collection has no chunk at all; the first append creates it.
  EXPECT_EQ (collection_p->head_chunk_cp, ZMEM_CP_NULL);
  EXPECT_EQ (collection_p->tail_chunk_cp, ZMEM_CP_NULL);
  EXPECT_EQ (collection_p->value_count, 0u);

  for (int32_t i = 0; i < 5; i++)
  {
    ecma_append_to_values_collection (collection_p, ecma_make_integer_value (i), 0);
  }

  ecma_values_chunk_t *first_p = chunk_at (collection_p->head_chunk_cp);
  // With five values, one chunk is both head and tail.
  EXPECT_EQ (collection_p->tail_chunk_cp, collection_p->head_chunk_cp);
  EXPECT_EQ (first_p->items[4], ecma_make_integer_value (4));
  EXPECT_EQ (first_p->items[5], 7u);

  ecma_append_to_values_collection (collection_p, ecma_make_integer_value (5), 0);
  // An assertion rather than an expectation, because the checks that follow need a separate second
  // chunk.
  ASSERT_NE (collection_p->tail_chunk_cp, collection_p->head_chunk_cp);
  ecma_values_chunk_t *second_p = chunk_at (collection_p->tail_chunk_cp);
  // The slot that held the end word now holds a tagged link to the first item of the new chunk, so
  // an iterator must follow it instead of returning it as a value.
  EXPECT_EQ (first_p->items[5], ecma_make_collection_chunk_value (second_p->items));
  EXPECT_EQ (second_p->items[0], ecma_make_integer_value (5));
  // The end word comes straight after the last value, not only in the final slot, which is how
  // iteration stops inside a partly filled chunk.
  EXPECT_EQ (second_p->items[1], 7u);
  EXPECT_EQ (collection_p->value_count, 6u);

  ecma_free_values_collection (collection_p, 0);
}

/* Every count walks exactly its values in order; blocks are one header plus one chunk per five. */
TEST_F (collections_test, iterate_and_free_every_count)
{
  // Counts 0 to 16 cover the empty case, the full chunks at 5, 10 and 15, and the first value
  // after each of them.
  for (uint32_t count = 0; count <= 16; count++)
  {
    SCOPED_TRACE (count);
    const size_t heap_before = ZORVY_CONTEXT (zmem_heap_allocated_size);

    ecma_values_collection_t *collection_p = ecma_new_values_collection ();
    std::vector<ecma_value_t> expected;
    for (uint32_t i = 0; i < count; i++)
    {
      // Below i = 7 the unsigned subtraction wraps before the cast to the integer type; from i = 7
      // the values run upwards from 1 in steps of 3.
      ecma_value_t value = ecma_make_integer_value ((ecma_integer_value_t) (i * 3 - 20));
      ecma_append_to_values_collection (collection_p, value, 0);
      expected.push_back (value);
    }

    EXPECT_EQ (collection_p->value_count, count);
    EXPECT_EQ (walk (collection_p), expected);

    // Rounds up to whole chunks: 0 values need 0, 5 need 1, 6 need 2 and 16 need 4.
    const uint32_t chunks = (count + ECMA_COLLECTION_CHUNK_ITEMS - 1) / ECMA_COLLECTION_CHUNK_ITEMS;
    // The 16 bytes are the allowance for the collection header. Integer values must fit in their
    // words, since the bound leaves no room for boxes.
    EXPECT_LE (ZORVY_CONTEXT (zmem_heap_allocated_size), heap_before + 16 + chunks * sizeof (ecma_values_chunk_t));
    EXPECT_GE (ZORVY_CONTEXT (zmem_heap_allocated_size), heap_before + chunks * sizeof (ecma_values_chunk_t));

    ecma_free_values_collection (collection_p, 0);
    // A chunk or header missed by the free would leave the heap above its starting size.
    EXPECT_LE (ZORVY_CONTEXT (zmem_heap_allocated_size), heap_before);
  }
}

TEST_F (collections_test, iterator_of_null_or_empty_is_null)
{
  EXPECT_EQ (ecma_collection_iterator_init (NULL), nullptr);

  ecma_values_collection_t *collection_p = ecma_new_values_collection ();
  EXPECT_EQ (ecma_collection_iterator_init (collection_p), nullptr);
  ecma_free_values_collection (collection_p, 0);
}

/* Without flags the collection owns copies: new boxes, one more string or object reference each. */
TEST_F (collections_test, owned_copies_released_on_free)
{
  ecma_object_t *object_p = new_counted_object ();
  ecma_value_t object_word = ecma_make_object_value (object_p);
  ecma_value_t box = ecma_make_number_value ((ecma_number_t) 1.5);
  static const lit_utf8_octet_t text[] = "not a magic text";
  // The length leaves out the terminating zero of the array.
  ecma_string_t *string_p = ecma_new_ecma_string_from_utf8 (text, sizeof (text) - 1);
  ecma_value_t string_word = ecma_make_string_value (string_p);

  ecma_values_collection_t *collection_p = ecma_new_values_collection ();
  for (int round = 0; round < 3; round++)
  {
    ecma_append_to_values_collection (collection_p, box, 0);
    ecma_append_to_values_collection (collection_p, object_word, 0);
    ecma_append_to_values_collection (collection_p, string_word, 0);
  }

  // One reference held by the test plus one for each of the three rounds.
  EXPECT_EQ (object_refs (object_p), 4u);
  EXPECT_EQ (string_refs (string_p), 4u);

  std::vector<ecma_value_t> seen = walk (collection_p);
  ASSERT_EQ (seen.size (), 9u);
  // Each round appended box, object and string in that order, so a step of three lands on a box
  // every time.
  for (size_t i = 0; i < seen.size (); i += 3)
  {
    EXPECT_NE (seen[i], box); /* a box belongs to exactly one word */
    EXPECT_EQ (ecma_get_float_from_value (seen[i]), (ecma_number_t) 1.5);
    EXPECT_EQ (seen[i + 1], object_word);
    EXPECT_EQ (seen[i + 2], string_word);
  }

  ecma_free_values_collection (collection_p, 0);
  EXPECT_EQ (object_refs (object_p), 1u);
  EXPECT_EQ (string_refs (string_p), 1u);
  // The collection freed only its own boxes, so the original is still readable.
  EXPECT_EQ (ecma_get_float_from_value (box), (ecma_number_t) 1.5);

  // The test still owns the original box, one string reference and the bare object. All three must
  // go before TearDown stops the engine.
  ecma_free_value (box);
  ecma_deref_ecma_string (string_p);
  ecma_dealloc_object (object_p);
}

/* SKIP_OBJECT_REFS leaves object counts alone but still owns the other values; NO_VALUE_COPY owns nothing. */
TEST_F (collections_test, flags_skip_objects_or_copy_nothing)
{
  ecma_object_t *object_p = new_counted_object ();
  ecma_value_t object_word = ecma_make_object_value (object_p);
  // Negative zero cannot be held as an integer without losing its sign, so it needs a box and
  // makes copying visible.
  ecma_value_t box = ecma_make_number_value ((ecma_number_t) -0.0);

  ecma_values_collection_t *skip_p = ecma_new_values_collection ();
  ecma_values_collection_t *plain_p = ecma_new_values_collection ();
  // Seven appends pass the five-value limit, so both flags are exercised across a chunk boundary.
  for (int i = 0; i < 7; i++)
  {
    ecma_append_to_values_collection (skip_p, object_word, ECMA_COLLECTION_SKIP_OBJECT_REFS);
    ecma_append_to_values_collection (plain_p, box, ECMA_COLLECTION_NO_VALUE_COPY);
  }
  // Lands at index 7, after the seven object words, and must be copied although the flag is set.
  ecma_append_to_values_collection (skip_p, box, ECMA_COLLECTION_SKIP_OBJECT_REFS);

  EXPECT_EQ (object_refs (object_p), 1u);
  std::vector<ecma_value_t> skipped = walk (skip_p);
  ASSERT_EQ (skipped.size (), 8u);
  EXPECT_NE (skipped[7], box);
  // The same word comes back from every slot, so seven entries share one box that the collection
  // does not own.
  for (ecma_value_t value : walk (plain_p))
  {
    EXPECT_EQ (value, box);
  }

  ecma_free_values_collection (skip_p, ECMA_COLLECTION_SKIP_OBJECT_REFS); /* frees the copied box */
  // The flag must match the one used for appending. Without it, the free would release the single
  // shared box seven times.
  ecma_free_values_collection (plain_p, ECMA_COLLECTION_NO_VALUE_COPY);
  EXPECT_EQ (object_refs (object_p), 1u);

  ecma_free_value (box);
  ecma_dealloc_object (object_p);
}
