/* Memory manager driver: start and stop, compressed pointers and the free-unused-memory callback. */
#include "zmem.h"

// Starts and stops the memory manager, turns heap addresses into 32-bit links and back, and asks
// for unused memory to be freed. Register, unregister and run share one callback slot in the
// context. The heap allocator calls the run step when memory is short, which ends by emptying the
// pools into the heap.
extern "C" void
zmem_init (void)
{
  zmem_heap_init ();
}

// Pooled chunks still count as allocated, so the pools must empty before the heap asserts that
// nothing is left.
extern "C" void
zmem_finalize (void)
{
  zmem_pools_finalize ();
  zmem_heap_finalize ();
}

extern "C" zmem_cpointer_t
zmem_compress_pointer (const void *pointer_p)
{
  ZORVY_ASSERT (pointer_p != NULL);
  ZORVY_ASSERT (zmem_is_heap_pointer (pointer_p));

  uintptr_t uint_ptr = (uintptr_t) pointer_p;
  ZORVY_ASSERT (uint_ptr % ZMEM_ALIGNMENT == 0);

#if ZORVY_CPOINTER_IS_ADDRESS
  return (zmem_cpointer_t) uint_ptr;
#else
  // The first block lies 8 bytes past the heap start and becomes 8 >> 3 = 1, which leaves 0 free
  // for null.
  uint_ptr -= (uintptr_t) &zorvy_global_heap;
  uint_ptr >>= ZMEM_ALIGNMENT_LOG;

  ZORVY_ASSERT (uint_ptr <= UINT32_MAX);
  ZORVY_ASSERT (uint_ptr != ZMEM_CP_NULL);
  return (zmem_cpointer_t) uint_ptr;
#endif
}

extern "C" void *
zmem_decompress_pointer (uintptr_t compressed_pointer)
{
  ZORVY_ASSERT (compressed_pointer != ZMEM_CP_NULL);

  uintptr_t uint_ptr = compressed_pointer;

#if ZORVY_CPOINTER_IS_ADDRESS
  ZORVY_ASSERT (uint_ptr % ZMEM_ALIGNMENT == 0);
#else
  ZORVY_ASSERT (uint_ptr <= UINT32_MAX);
  uint_ptr <<= ZMEM_ALIGNMENT_LOG;
  uint_ptr += (uintptr_t) &zorvy_global_heap;
  ZORVY_ASSERT (zmem_is_heap_pointer ((void *) uint_ptr));
#endif

  return (void *) uint_ptr;
}

extern "C" void
zmem_register_free_unused_memory_callback (zmem_free_unused_memory_cb_t callback)
{
  // A second callback would replace the first, so the slot must be empty here.
  ZORVY_ASSERT (ZORVY_CONTEXT (zmem_free_unused_memory_callback) == NULL);
  ZORVY_CONTEXT (zmem_free_unused_memory_callback) = callback;
}

extern "C" void
zmem_unregister_free_unused_memory_callback (zmem_free_unused_memory_cb_t callback)
{
  ZORVY_ASSERT (ZORVY_CONTEXT (zmem_free_unused_memory_callback) == callback);
  ZORVY_CONTEXT (zmem_free_unused_memory_callback) = NULL;
}

extern "C" void
zmem_run_free_unused_memory_callbacks (zmem_severity_t severity)
{
  if (ZORVY_CONTEXT (zmem_free_unused_memory_callback) != NULL)
  {
    ZORVY_CONTEXT (zmem_free_unused_memory_callback) (severity);
  }

  // Runs after the callback, so chunks it gave to the pools reach the heap too.
  zmem_pools_collect_empty ();
}
