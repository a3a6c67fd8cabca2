/* Pools: constant-time 8-byte and 16-byte chunks kept on last-in, first-out lists. */
#include "zmem.h"

// Serves sizes up to 16 from two free lists, one of 8-byte and one of 16-byte chunks, and turns to
// the heap when a list is empty. Freed chunks stay on their list until a collection returns them
// to the heap, which the reclaim path and shutdown both trigger. Size 0 gets an 8-byte chunk.
extern "C" void *
zmem_pools_alloc (size_t size)
{
  ZORVY_ASSERT (size <= 16);

  zmem_pools_chunk_t **list_p;
  size_t chunk_size;

  if (size <= 8)
  {
    list_p = &ZORVY_CONTEXT (zmem_free_8_byte_chunk_p);
    chunk_size = 8;
  }
  else
  {
    list_p = &ZORVY_CONTEXT (zmem_free_16_byte_chunk_p);
    chunk_size = 16;
  }

  zmem_pools_chunk_t *chunk_p = *list_p;
  if (chunk_p != NULL)
  {
#if ZORVY_HEAP_CHECK
    zmem_heap_check_pool_take (chunk_p);
#endif
    *list_p = chunk_p->next_p;
    return chunk_p;
  }
  return zmem_heap_alloc_block (chunk_size);
}

extern "C" void
zmem_pools_free (void *chunk_p, size_t size)
{
  ZORVY_ASSERT (chunk_p != NULL);
  ZORVY_ASSERT (size <= 16);

  zmem_pools_chunk_t *const free_chunk_p = (zmem_pools_chunk_t *) chunk_p;
  // The size must fall in the same class as at allocation: 5 and 8 share a list, 9 does not.
  zmem_pools_chunk_t **list_p =
    (size <= 8) ? &ZORVY_CONTEXT (zmem_free_8_byte_chunk_p) : &ZORVY_CONTEXT (zmem_free_16_byte_chunk_p);

#if ZORVY_HEAP_CHECK
  zmem_heap_check_pool_put (chunk_p, (size <= 8) ? 8 : 16);
#endif

  // The link overwrites the chunk's first bytes, so its old content is lost.
  free_chunk_p->next_p = *list_p;
  *list_p = free_chunk_p;
}

/* Pooled chunks count as allocated until they go back to the heap here. */
extern "C" void
zmem_pools_collect_empty (void)
{
  zmem_pools_chunk_t *chunk_p = ZORVY_CONTEXT (zmem_free_8_byte_chunk_p);
  ZORVY_CONTEXT (zmem_free_8_byte_chunk_p) = NULL;

  while (chunk_p != NULL)
  {
    zmem_pools_chunk_t *next_p = chunk_p->next_p; /* read before the chunk is freed */
#if ZORVY_HEAP_CHECK
    zmem_heap_check_pool_take (chunk_p);
#endif
    zmem_heap_free_block (chunk_p, 8);
    chunk_p = next_p;
  }

  chunk_p = ZORVY_CONTEXT (zmem_free_16_byte_chunk_p);
  ZORVY_CONTEXT (zmem_free_16_byte_chunk_p) = NULL;

  while (chunk_p != NULL)
  {
    zmem_pools_chunk_t *next_p = chunk_p->next_p;
#if ZORVY_HEAP_CHECK
    zmem_heap_check_pool_take (chunk_p);
#endif
    zmem_heap_free_block (chunk_p, 16);
    chunk_p = next_p;
  }

#if ZORVY_DEEP_CHECKS
  zmem_heap_verify ();
#endif
}

extern "C" void
zmem_pools_finalize (void)
{
  zmem_pools_collect_empty ();

  ZORVY_ASSERT (ZORVY_CONTEXT (zmem_free_8_byte_chunk_p) == NULL);
  ZORVY_ASSERT (ZORVY_CONTEXT (zmem_free_16_byte_chunk_p) == NULL);
}
