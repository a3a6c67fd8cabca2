/* Values collections: appending, walking and freeing chained chunks of value words. */
#include "ecma-helpers-collection.h"

#include "ecma-helpers.h"

// Builds and walks a list of value words whose chunks are chained through tagged words stored in
// the same arrays as the values. Appending keeps a tag-7 word directly after the last value, and
// both the iterator and the freeing loop rely on it to find the end of a chunk or of the list. The
// header's count is used only to pick the append slot; walking never reads it.
#define ECMA_COLLECTION_END_WORD ((ecma_value_t) ECMA_TYPE_COLLECTION_CHUNK)

static_assert (ECMA_COLLECTION_END_WORD == 7);

extern "C" ecma_values_collection_t *
ecma_new_values_collection (void)
{
  ecma_values_collection_t *collection_p =
    (ecma_values_collection_t *) zmem_pools_alloc (sizeof (ecma_values_collection_t));

  collection_p->head_chunk_cp = ZMEM_CP_NULL;
  collection_p->tail_chunk_cp = ZMEM_CP_NULL;
  collection_p->value_count = 0;
  return collection_p;
}

static ecma_values_chunk_t *
ecma_new_values_chunk (void)
{
  return (ecma_values_chunk_t *) zmem_heap_alloc_block (sizeof (ecma_values_chunk_t));
}

extern "C" void
ecma_append_to_values_collection (ecma_values_collection_t *collection_p, ecma_value_t value, uint32_t flags)
{
  ZORVY_ASSERT (collection_p != NULL);

  ecma_values_chunk_t *chunk_p;
  uint32_t slot;

  // No chunk exists until the first append, so an empty collection is just its header.
  if (collection_p->head_chunk_cp == ZMEM_CP_NULL)
  {
    chunk_p = ecma_new_values_chunk ();
    collection_p->head_chunk_cp = zmem_compress_pointer_inline (chunk_p);
    collection_p->tail_chunk_cp = collection_p->head_chunk_cp;
    slot = 0;
  }
  else
  {
    chunk_p = zmem_cp_get<ecma_values_chunk_t> (collection_p->tail_chunk_cp);
    // With 7 values stored the slot is 2 in the tail chunk. With 5 or 10 it is 0, which means the
    // tail is full, because the empty case was handled above.
    slot = collection_p->value_count % ECMA_COLLECTION_CHUNK_ITEMS;

    if (slot == 0)
    {
      ZORVY_ASSERT (chunk_p->items[ECMA_COLLECTION_CHUNK_ITEMS] == ECMA_COLLECTION_END_WORD);

      ecma_values_chunk_t *next_chunk_p = ecma_new_values_chunk ();
      // Overwrites the end word with the link. It holds the address of items, the first member, so
      // freeing can cast it back to the chunk.
      chunk_p->items[ECMA_COLLECTION_CHUNK_ITEMS] = ecma_make_collection_chunk_value (next_chunk_p->items);
      collection_p->tail_chunk_cp = zmem_compress_pointer_inline (next_chunk_p);
      chunk_p = next_chunk_p;
    }
    else
    {
      ZORVY_ASSERT (chunk_p->items[slot] == ECMA_COLLECTION_END_WORD);
    }
  }

  /* A stored tag-7 word would read as a link. */
  ZORVY_ASSERT (!ecma_is_value_collection_chunk (value));

  if ((flags & ECMA_COLLECTION_NO_VALUE_COPY) == 0)
  {
    if ((flags & ECMA_COLLECTION_SKIP_OBJECT_REFS) != 0)
    {
      value = ecma_copy_value_if_not_object (value);
    }
    else
    {
      value = ecma_copy_value (value);
    }
  }

  chunk_p->items[slot] = value;
  // At slot 4 this fills the sixth word, which the next append turns into a link. New chunks are
  // not cleared, so without this write a walk would run into uninitialised words.
  chunk_p->items[slot + 1] = ECMA_COLLECTION_END_WORD;
  collection_p->value_count++;
}

extern "C" void
ecma_free_values_collection (ecma_values_collection_t *collection_p, uint32_t flags)
{
  ZORVY_ASSERT (collection_p != NULL);

  ecma_values_chunk_t *chunk_p = zmem_cp_get_or_null<ecma_values_chunk_t> (collection_p->head_chunk_cp);
  zmem_heap_free_block (collection_p, sizeof (ecma_values_collection_t));

  while (chunk_p != NULL)
  {
    ecma_value_t *item_p = chunk_p->items;

    ZORVY_ASSERT (!ecma_is_value_collection_chunk (*item_p));

    // Testing after the first item is enough, since a chunk is created only when a value is about
    // to go into it.
    do
    {
      if ((flags & ECMA_COLLECTION_NO_VALUE_COPY) == 0)
      {
        if ((flags & ECMA_COLLECTION_SKIP_OBJECT_REFS) != 0)
        {
          ecma_free_value_if_not_object (*item_p);
        }
        else
        {
          ecma_free_value (*item_p);
        }
      }
      item_p++;
    } while (!ecma_is_value_collection_chunk (*item_p));

    // The link lies inside the chunk, so it must be read before the chunk is freed.
    ecma_values_chunk_t *next_chunk_p = (ecma_values_chunk_t *) ecma_get_collection_chunk_from_value (*item_p);
    zmem_heap_free_block (chunk_p, sizeof (ecma_values_chunk_t));
    chunk_p = next_chunk_p;
  }
}

extern "C" ecma_value_t *
ecma_collection_iterator_init (ecma_values_collection_t *collection_p)
{
  if (collection_p == NULL || collection_p->head_chunk_cp == ZMEM_CP_NULL)
  {
    return NULL;
  }

  ecma_value_t *item_p = zmem_cp_get<ecma_values_chunk_t> (collection_p->head_chunk_cp)->items;
  ZORVY_ASSERT (!ecma_is_value_collection_chunk (*item_p));
  return item_p;
}

// Steps one word on and follows a link if it lands on one; the end word gives NULL, which must not
// be passed back in. Chunks never move, so appending leaves item pointers valid.
extern "C" ecma_value_t *
ecma_collection_iterator_next (ecma_value_t *ecma_value_p)
{
  ZORVY_ASSERT (ecma_value_p != NULL);

  ecma_value_p++;

  if (ecma_is_value_collection_chunk (*ecma_value_p))
  {
    ecma_value_p = ecma_get_collection_chunk_from_value (*ecma_value_p);

    if (ecma_value_p != NULL)
    {
      ZORVY_ASSERT (!ecma_is_value_collection_chunk (*ecma_value_p));
    }
  }
  return ecma_value_p;
}
