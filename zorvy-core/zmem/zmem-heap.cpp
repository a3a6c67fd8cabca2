/* Heap allocator: first-fit blocks from an address-ordered free list in the static heap. */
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

static inline zmem_heap_region_t *
zmem_heap_list_head (void)
{
  return &ZORVY_HEAP_CONTEXT (free_list_head);
}

extern "C" bool
zmem_is_heap_pointer (const void *pointer)
{
  uintptr_t address = (uintptr_t) pointer;
  return address >= (uintptr_t) ZORVY_HEAP_CONTEXT (area)
         && address <= (uintptr_t) &zorvy_global_heap + ZMEM_HEAP_TOTAL_SIZE;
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

  if (ZORVY_CONTEXT (zmem_heap_allocated_size) + size >= ZORVY_CONTEXT (zmem_heap_limit))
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
