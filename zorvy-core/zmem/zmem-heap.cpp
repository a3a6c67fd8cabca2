/* Heap allocator: first-fit blocks from an address-ordered free list in the static heap. */
#include <string.h>

#include "zmem.h"

extern "C" {
alignas (ZMEM_ALIGNMENT) zorvy_global_heap_t zorvy_global_heap;
}

static_assert (alignof (zorvy_global_heap_t) <= ZMEM_ALIGNMENT);

/* On x86-64 a region link is an offset into the area, on x86 the address itself. */
#if ZORVY_CPOINTER_IS_ADDRESS
#define ZMEM_HEAP_GET_OFFSET_FROM_ADDR(p) ((uint32_t) (uintptr_t) (p))
#define ZMEM_HEAP_GET_ADDR_FROM_OFFSET(u) ((zmem_heap_region_t *) (uintptr_t) (u))
#else
#define ZMEM_HEAP_GET_OFFSET_FROM_ADDR(p) \
  ((uint32_t) ((uintptr_t) (p) - (uintptr_t) ZORVY_HEAP_CONTEXT (area)))
#define ZMEM_HEAP_GET_ADDR_FROM_OFFSET(u) \
  ((zmem_heap_region_t *) ((uintptr_t) ZORVY_HEAP_CONTEXT (area) + (uintptr_t) (u)))
#endif

#if ZORVY_HEAP_CHECK
/* One bit per 8-byte unit of the area in each map.  A block is exactly its
 * run of used units from a start bit up to the next start bit or unused unit. */
#define ZMEM_HEAP_CHECK_UNITS (ZMEM_HEAP_AREA_BYTES / ZMEM_ALIGNMENT)
#define ZMEM_HEAP_CHECK_MAP_BYTES ((ZMEM_HEAP_CHECK_UNITS + 7) / 8)

static uint8_t zmem_heap_check_used[ZMEM_HEAP_CHECK_MAP_BYTES];
static uint8_t zmem_heap_check_start[ZMEM_HEAP_CHECK_MAP_BYTES];
static uint8_t zmem_heap_check_pooled[ZMEM_HEAP_CHECK_MAP_BYTES];

static inline bool
zmem_heap_check_get (const uint8_t *map_p, size_t unit)
{
  return (map_p[unit >> 3] >> (unit & 7)) & 1;
}

static inline void
zmem_heap_check_put (uint8_t *map_p, size_t unit, bool value)
{
  if (value)
  {
    map_p[unit >> 3] = (uint8_t) (map_p[unit >> 3] | (1u << (unit & 7)));
  }
  else
  {
    map_p[unit >> 3] = (uint8_t) (map_p[unit >> 3] & ~(1u << (unit & 7)));
  }
}

static inline size_t
zmem_heap_check_unit (const void *block_p)
{
  return (size_t) ((const uint8_t *) block_p - ZORVY_HEAP_CONTEXT (area)) / ZMEM_ALIGNMENT;
}

extern "C" bool
zmem_heap_check_is_block (const void *block_p, size_t size)
{
  const uint8_t *address_p = (const uint8_t *) block_p;

  if (address_p < ZORVY_HEAP_CONTEXT (area) || address_p >= ZORVY_HEAP_CONTEXT (area) + ZMEM_HEAP_AREA_BYTES
      || ((uintptr_t) address_p & (ZMEM_ALIGNMENT - 1)) != 0 || size == 0)
  {
    return false;
  }

  const size_t first = zmem_heap_check_unit (block_p);
  const size_t end = first + ZMEM_ALIGN_UP (size) / ZMEM_ALIGNMENT;

  if (end > ZMEM_HEAP_CHECK_UNITS || !zmem_heap_check_get (zmem_heap_check_start, first))
  {
    return false;
  }

  for (size_t unit = first; unit < end; unit++)
  {
    if (!zmem_heap_check_get (zmem_heap_check_used, unit)
        || (unit != first && zmem_heap_check_get (zmem_heap_check_start, unit)))
    {
      return false;
    }
  }

  /* The block must not go on beyond the given size. */
  return (end == ZMEM_HEAP_CHECK_UNITS || !zmem_heap_check_get (zmem_heap_check_used, end)
          || zmem_heap_check_get (zmem_heap_check_start, end));
}

static void
zmem_heap_check_allocated (const void *block_p, size_t size)
{
  const size_t first = zmem_heap_check_unit (block_p);
  const size_t end = first + ZMEM_ALIGN_UP (size) / ZMEM_ALIGNMENT;

  for (size_t unit = first; unit < end; unit++)
  {
    ZORVY_ASSERT (!zmem_heap_check_get (zmem_heap_check_used, unit));
    zmem_heap_check_put (zmem_heap_check_used, unit, true);
  }
  zmem_heap_check_put (zmem_heap_check_start, first, true);
}

static void
zmem_heap_check_freed (const void *block_p, size_t size)
{
  ZORVY_ASSERT (zmem_heap_check_is_block (block_p, size));

  const size_t first = zmem_heap_check_unit (block_p);
  const size_t end = first + ZMEM_ALIGN_UP (size) / ZMEM_ALIGNMENT;

  ZORVY_ASSERT (!zmem_heap_check_get (zmem_heap_check_pooled, first));

  for (size_t unit = first; unit < end; unit++)
  {
    zmem_heap_check_put (zmem_heap_check_used, unit, false);
  }
  zmem_heap_check_put (zmem_heap_check_start, first, false);
}

extern "C" void
zmem_heap_check_pool_put (const void *chunk_p, size_t chunk_size)
{
  ZORVY_ASSERT (zmem_heap_check_is_block (chunk_p, chunk_size));
  ZORVY_ASSERT (!zmem_heap_check_get (zmem_heap_check_pooled, zmem_heap_check_unit (chunk_p)));
  zmem_heap_check_put (zmem_heap_check_pooled, zmem_heap_check_unit (chunk_p), true);
}

extern "C" void
zmem_heap_check_pool_take (const void *chunk_p)
{
  ZORVY_ASSERT (zmem_heap_check_get (zmem_heap_check_pooled, zmem_heap_check_unit (chunk_p)));
  zmem_heap_check_put (zmem_heap_check_pooled, zmem_heap_check_unit (chunk_p), false);
}
#endif /* ZORVY_HEAP_CHECK */

static inline zmem_heap_region_t *
zmem_heap_list_head (void)
{
  return &ZORVY_HEAP_CONTEXT (free_list_head);
}

extern "C" bool
zmem_is_heap_pointer (const void *pointer)
{
  return zmem_is_heap_pointer_inline (pointer);
}

extern "C" void
zmem_heap_init (void)
{
  ZORVY_ASSERT (((uintptr_t) ZORVY_HEAP_CONTEXT (area) & (ZMEM_ALIGNMENT - 1)) == 0);

  zmem_heap_region_t *region_p = (zmem_heap_region_t *) ZORVY_HEAP_CONTEXT (area);
  region_p->next_offset = ZMEM_HEAP_END_OF_LIST;
  region_p->size = (uint32_t) ZMEM_HEAP_AREA_BYTES;

  zmem_heap_list_head ()->next_offset = ZMEM_HEAP_GET_OFFSET_FROM_ADDR (region_p);
  zmem_heap_list_head ()->size = 0;

  ZORVY_CONTEXT (zmem_heap_limit) = ZMEM_GC_LIMIT_STEP;
  ZORVY_CONTEXT (zmem_heap_search_start_p) = zmem_heap_list_head ();

#if ZORVY_HEAP_CHECK
  memset (zmem_heap_check_used, 0, sizeof (zmem_heap_check_used));
  memset (zmem_heap_check_start, 0, sizeof (zmem_heap_check_start));
  memset (zmem_heap_check_pooled, 0, sizeof (zmem_heap_check_pooled));
#endif
}

extern "C" void
zmem_heap_finalize (void)
{
  ZORVY_ASSERT (ZORVY_CONTEXT (zmem_heap_allocated_size) == 0);
}

/* One attempt: null when no free region is large enough, and then nothing changes. */
static void *
zmem_heap_alloc_block_internal (size_t size)
{
  const size_t required_size = ZMEM_ALIGN_UP (size);
  zmem_heap_region_t *const head_p = zmem_heap_list_head ();
  zmem_heap_region_t *data_space_p = NULL;

  if (required_size == ZMEM_ALIGNMENT && ZORVY_LIKELY (head_p->next_offset != ZMEM_HEAP_END_OF_LIST))
  {
    /* The lowest region serves single units without a walk. */
    data_space_p = ZMEM_HEAP_GET_ADDR_FROM_OFFSET (head_p->next_offset);
    ZORVY_ASSERT (zmem_is_heap_pointer (data_space_p));

    ZORVY_CONTEXT (zmem_heap_allocated_size) += ZMEM_ALIGNMENT;

    if (data_space_p->size == ZMEM_ALIGNMENT)
    {
      head_p->next_offset = data_space_p->next_offset;
    }
    else
    {
      ZORVY_ASSERT (data_space_p->size > ZMEM_ALIGNMENT);
      zmem_heap_region_t *remaining_p = data_space_p + 1;
      remaining_p->next_offset = data_space_p->next_offset;
      remaining_p->size = data_space_p->size - ZMEM_ALIGNMENT;
      head_p->next_offset = ZMEM_HEAP_GET_OFFSET_FROM_ADDR (remaining_p);
    }

    if (ZORVY_CONTEXT (zmem_heap_search_start_p) == data_space_p)
    {
      /* An emptied list leaves the start above the heap: the next free walks from the head. */
      ZORVY_CONTEXT (zmem_heap_search_start_p) = ZMEM_HEAP_GET_ADDR_FROM_OFFSET (head_p->next_offset);
    }
  }
  else
  {
    zmem_heap_region_t *prev_p = head_p;
    uint32_t current_offset = head_p->next_offset;

    while (current_offset != ZMEM_HEAP_END_OF_LIST)
    {
      zmem_heap_region_t *current_p = ZMEM_HEAP_GET_ADDR_FROM_OFFSET (current_offset);
      ZORVY_ASSERT (zmem_is_heap_pointer (current_p));

      const uint32_t next_offset = current_p->next_offset;
      ZORVY_ASSERT (next_offset == ZMEM_HEAP_END_OF_LIST
                    || zmem_is_heap_pointer (ZMEM_HEAP_GET_ADDR_FROM_OFFSET (next_offset)));

      if (current_p->size >= required_size)
      {
        data_space_p = current_p;
        ZORVY_CONTEXT (zmem_heap_allocated_size) += required_size;

        if (current_p->size > required_size)
        {
          zmem_heap_region_t *remaining_p = (zmem_heap_region_t *) ((uint8_t *) current_p + required_size);
          remaining_p->next_offset = next_offset;
          remaining_p->size = current_p->size - (uint32_t) required_size;
          prev_p->next_offset = ZMEM_HEAP_GET_OFFSET_FROM_ADDR (remaining_p);
        }
        else
        {
          prev_p->next_offset = next_offset;
        }

        ZORVY_CONTEXT (zmem_heap_search_start_p) = prev_p;
        break;
      }

      prev_p = current_p;
      current_offset = next_offset;
    }
  }

  while (ZORVY_CONTEXT (zmem_heap_allocated_size) >= ZORVY_CONTEXT (zmem_heap_limit))
  {
    ZORVY_CONTEXT (zmem_heap_limit) += ZMEM_GC_LIMIT_STEP;
  }

  ZORVY_ASSERT (((uintptr_t) data_space_p & (ZMEM_ALIGNMENT - 1)) == 0);
#if ZORVY_HEAP_CHECK
  if (data_space_p != NULL)
  {
    zmem_heap_check_allocated (data_space_p, required_size);
  }
#endif
  return data_space_p;
}

/* Asks the runtime to free memory before giving up: once when the limit is
 * crossed, then at normal and at high severity after failed attempts. */
static void *
zmem_heap_alloc_with_reclaim (size_t size)
{
  if (size == 0)
  {
    return NULL;
  }

  if (ZORVY_CONTEXT (zmem_heap_allocated_size) >= ZORVY_CONTEXT (zmem_heap_limit)
      || size >= ZORVY_CONTEXT (zmem_heap_limit) - ZORVY_CONTEXT (zmem_heap_allocated_size)) /* huge sizes do not wrap */
  {
    zmem_run_free_unused_memory_callbacks (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  }

  /* A request beyond the area can never be met; the size field is 32 bits. */
  if (size > ZMEM_HEAP_AREA_BYTES)
  {
    zmem_run_free_unused_memory_callbacks (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
    zmem_run_free_unused_memory_callbacks (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_HIGH);
    return NULL;
  }

  void *data_space_p = zmem_heap_alloc_block_internal (size);
  if (ZORVY_LIKELY (data_space_p != NULL))
  {
    return data_space_p;
  }

  zmem_run_free_unused_memory_callbacks (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  data_space_p = zmem_heap_alloc_block_internal (size);
  if (data_space_p != NULL)
  {
    return data_space_p;
  }

  zmem_run_free_unused_memory_callbacks (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_HIGH);
  return zmem_heap_alloc_block_internal (size);
}

extern "C" void *
zmem_heap_alloc_block (size_t size)
{
  void *block_p = zmem_heap_alloc_with_reclaim (size);

  if (ZORVY_UNLIKELY (block_p == NULL && size != 0))
  {
    zorvy_fatal (ERR_OUT_OF_MEMORY);
  }
  return block_p;
}

extern "C" void *
zmem_heap_alloc_block_null_on_error (size_t size)
{
  return zmem_heap_alloc_with_reclaim (size);
}

extern "C" void
zmem_heap_free_block (void *ptr, size_t size)
{
  ZORVY_ASSERT (zmem_is_heap_pointer (ptr));
  ZORVY_ASSERT (size > 0);
  ZORVY_ASSERT (ZORVY_CONTEXT (zmem_heap_limit) >= ZORVY_CONTEXT (zmem_heap_allocated_size));
  ZORVY_ASSERT (ZORVY_CONTEXT (zmem_heap_allocated_size) > 0);
#if ZORVY_HEAP_CHECK
  zmem_heap_check_freed (ptr, size);
#endif

  zmem_heap_region_t *const head_p = zmem_heap_list_head ();
  zmem_heap_region_t *const block_p = (zmem_heap_region_t *) ptr;
  zmem_heap_region_t *prev_p;

  if ((uintptr_t) ZORVY_CONTEXT (zmem_heap_search_start_p) < (uintptr_t) block_p)
  {
    prev_p = ZORVY_CONTEXT (zmem_heap_search_start_p);
  }
  else
  {
    prev_p = head_p;
  }

  ZORVY_ASSERT (prev_p == head_p || zmem_is_heap_pointer (prev_p));

  /* The end mark counts as above everything. */
  while (prev_p->next_offset != ZMEM_HEAP_END_OF_LIST
         && (uintptr_t) ZMEM_HEAP_GET_ADDR_FROM_OFFSET (prev_p->next_offset) < (uintptr_t) block_p)
  {
    zmem_heap_region_t *next_p = ZMEM_HEAP_GET_ADDR_FROM_OFFSET (prev_p->next_offset);
    ZORVY_ASSERT (zmem_is_heap_pointer (next_p));
    prev_p = next_p;
  }

  const uint32_t next_offset = prev_p->next_offset;
  const uint32_t aligned_size = (uint32_t) ZMEM_ALIGN_UP (size);
  zmem_heap_region_t *region_p;

  if (prev_p != head_p && (uint8_t *) prev_p + prev_p->size == (uint8_t *) block_p)
  {
    prev_p->size += aligned_size;
    region_p = prev_p;
  }
  else
  {
    block_p->size = aligned_size;
    prev_p->next_offset = ZMEM_HEAP_GET_OFFSET_FROM_ADDR (block_p);
    region_p = block_p;
  }

  if (next_offset != ZMEM_HEAP_END_OF_LIST
      && (uint8_t *) region_p + region_p->size == (uint8_t *) ZMEM_HEAP_GET_ADDR_FROM_OFFSET (next_offset))
  {
    zmem_heap_region_t *next_p = ZMEM_HEAP_GET_ADDR_FROM_OFFSET (next_offset);
    ZORVY_ASSERT (zmem_is_heap_pointer (next_p));
    region_p->size += next_p->size;
    region_p->next_offset = next_p->next_offset;
  }
  else
  {
    region_p->next_offset = next_offset;
  }

  ZORVY_CONTEXT (zmem_heap_search_start_p) = prev_p;

  ZORVY_CONTEXT (zmem_heap_allocated_size) -= aligned_size;

  while (ZORVY_CONTEXT (zmem_heap_limit) >= ZORVY_CONTEXT (zmem_heap_allocated_size) + ZMEM_GC_LIMIT_STEP)
  {
    ZORVY_CONTEXT (zmem_heap_limit) -= ZMEM_GC_LIMIT_STEP;
  }

  ZORVY_ASSERT (ZORVY_CONTEXT (zmem_heap_limit) >= ZORVY_CONTEXT (zmem_heap_allocated_size));
}
