/* Memory manager driver: start and stop, compressed pointers and the free-unused-memory callback. */
#include "zmem.h"

extern "C" void
zmem_init (void)
{
  zmem_heap_init ();
}

extern "C" void
zmem_finalize (void)
{
  // Pools go first: the heap's finalize asserts that zmem_heap_allocated_size is 0, so no block
  // may still be out by then.
  zmem_pools_finalize ();
  zmem_heap_finalize ();
}

extern "C" zmem_cpointer_t
zmem_compress_pointer (const void *pointer_p)
{
  return zmem_compress_pointer_inline (pointer_p);
}

extern "C" void *
zmem_decompress_pointer (uintptr_t compressed_pointer)
{
  return zmem_decompress_pointer_inline (compressed_pointer);
}

extern "C" void
zmem_register_free_unused_memory_callback (zmem_free_unused_memory_cb_t callback)
{
  // There is a single slot, so a second callback needs the first unregistered before it.
  ZORVY_ASSERT (ZORVY_CONTEXT (zmem_free_unused_memory_callback) == NULL);
  ZORVY_CONTEXT (zmem_free_unused_memory_callback) = callback;
}

extern "C" void
zmem_unregister_free_unused_memory_callback (zmem_free_unused_memory_cb_t callback)
{
  ZORVY_ASSERT (ZORVY_CONTEXT (zmem_free_unused_memory_callback) == callback);
  ZORVY_CONTEXT (zmem_free_unused_memory_callback) = NULL;
}

// The heap calls this before it searches or between failed attempts, so the free list may change
// here.
extern "C" void
zmem_run_free_unused_memory_callbacks (zmem_severity_t severity)
{
  if (ZORVY_CONTEXT (zmem_free_unused_memory_callback) != NULL)
  {
    ZORVY_CONTEXT (zmem_free_unused_memory_callback) (severity);
  }

  // Runs even with no callback set, and after it, so pool chunks it emptied can go too.
  zmem_pools_collect_empty ();
}
