/* Memory manager: the static heap, the small-chunk pools and compressed pointers. */
#ifndef ZMEM_H
#define ZMEM_H

#include "zcontext.h"

#define ZMEM_ALIGNMENT 8u
#define ZMEM_ALIGNMENT_LOG 3u
#define ZMEM_HEAP_TOTAL_SIZE 0x4000000u /* 64 MiB */
#define ZMEM_GC_LIMIT_STEP 8192u
#define ZMEM_HEAP_END_OF_LIST 0xFFFFFFFFu
#define ZMEM_CP_NULL 0u

/* Rounds a size up to a whole number of allocation units. */
#define ZMEM_ALIGN_UP(size) (((size) + ZMEM_ALIGNMENT - 1) & ~(size_t) (ZMEM_ALIGNMENT - 1))

typedef uint32_t zmem_cpointer_t;

/* Header of a free region, in its first 8 bytes. */
struct zmem_heap_region_t
{
  uint32_t next_offset; /* x86-64: offset of the next region in the area; x86: its address */
  uint32_t size; /* bytes of this region */
};
static_assert (sizeof (zmem_heap_region_t) == 8);

#define ZMEM_HEAP_AREA_BYTES (ZMEM_HEAP_TOTAL_SIZE - sizeof (zmem_heap_region_t))
static_assert (ZMEM_HEAP_AREA_BYTES == 0x3FFFFF8u);

typedef struct
{
  zmem_heap_region_t free_list_head; /* size stays 0; next_offset names the lowest free region */
  uint8_t area[ZMEM_HEAP_AREA_BYTES];
} zorvy_global_heap_t;
static_assert (sizeof (zorvy_global_heap_t) == ZMEM_HEAP_TOTAL_SIZE);
static_assert (offsetof (zorvy_global_heap_t, area) == 8);

/* A free pool chunk links to the next one through its first word. */
struct zmem_pools_chunk_t
{
  zmem_pools_chunk_t *next_p;
};

extern "C" {
extern zorvy_global_heap_t zorvy_global_heap;
}

#define ZORVY_HEAP_CONTEXT(field) (zorvy_global_heap.field)

extern "C" {
void zmem_init (void);
void zmem_finalize (void);

void zmem_heap_init (void);
void zmem_heap_finalize (void);
void *zmem_heap_alloc_block (size_t size);
void *zmem_heap_alloc_block_null_on_error (size_t size);
void zmem_heap_free_block (void *ptr, size_t size);
/* A block's size changed where it lies: growing takes the free region that
 * begins at its end (false, and nothing changes, when that is too small);
 * shrinking gives its tail back.  Text that grows or whose final size is
 * known late keeps its place and its bytes instead of moving to a new block. */
bool zmem_heap_grow_block (void *ptr, size_t old_size, size_t new_size);
void zmem_heap_shrink_block (void *ptr, size_t old_size, size_t new_size);
bool zmem_is_heap_pointer (const void *pointer);
/* Checks the whole free list against its index; its cost grows with the heap,
 * so the engine itself calls it only in builds with the deep checks on. */
void zmem_heap_verify (void);

void *zmem_pools_alloc (size_t size);
void zmem_pools_free (void *chunk_p, size_t size);
void zmem_pools_collect_empty (void);
void zmem_pools_finalize (void);

zmem_cpointer_t zmem_compress_pointer (const void *pointer_p);
void *zmem_decompress_pointer (uintptr_t compressed_pointer);

#if ZORVY_HEAP_CHECK
/* Shadow map of the heap: which 8-byte units are allocated, where blocks
 * start, and which pool chunks wait on a free list. */
bool zmem_heap_check_is_block (const void *block_p, size_t size);
void zmem_heap_check_pool_put (const void *chunk_p, size_t chunk_size);
void zmem_heap_check_pool_take (const void *chunk_p);
#endif

void zmem_register_free_unused_memory_callback (zmem_free_unused_memory_cb_t callback);
void zmem_unregister_free_unused_memory_callback (zmem_free_unused_memory_cb_t callback);
void zmem_run_free_unused_memory_callbacks (zmem_severity_t severity);
}

/* The bodies of the three pointer helpers.  Every object, property and string
 * access goes through them, so the engine's own code uses these inline forms:
 * the interpreter's loop is too large for the compiler to inline calls into it,
 * and a call per link would cost more than the link itself.  The exported
 * functions are the same bodies for hosts and tests. */
static inline ZORVY_ATTR_ALWAYS_INLINE bool
zmem_is_heap_pointer_inline (const void *pointer)
{
  uintptr_t address = (uintptr_t) pointer;
  return address >= (uintptr_t) ZORVY_HEAP_CONTEXT (area)
         && address <= (uintptr_t) &zorvy_global_heap + ZMEM_HEAP_TOTAL_SIZE;
}

/* Compressed pointers of blocks: 1 to this bound (x86-64), so one unsigned
 * comparison of cp - 1 stands for the null and the range checks together. */
#define ZMEM_CP_LIMIT ((uintptr_t) ZMEM_HEAP_TOTAL_SIZE >> ZMEM_ALIGNMENT_LOG)

/* Reached only with a broken pointer: the separate checks, in order, name
 * the one that fails. */
static ZORVY_ATTR_NOINLINE ZORVY_ATTR_COLD ZORVY_ATTR_NORETURN inline void
zmem_check_pointer (const void *pointer_p)
{
  ZORVY_ASSERT (pointer_p != NULL);
  ZORVY_ASSERT (zmem_is_heap_pointer_inline (pointer_p));
  ZORVY_ASSERT ((uintptr_t) pointer_p % ZMEM_ALIGNMENT == 0);
  ZORVY_UNREACHABLE ();
}

static ZORVY_ATTR_NOINLINE ZORVY_ATTR_COLD ZORVY_ATTR_NORETURN inline void
zmem_check_compressed_pointer (uintptr_t compressed_pointer)
{
  ZORVY_ASSERT (compressed_pointer != ZMEM_CP_NULL);
  ZORVY_ASSERT (compressed_pointer <= UINT32_MAX);
  ZORVY_ASSERT (zmem_is_heap_pointer_inline ((void *) ((compressed_pointer << ZMEM_ALIGNMENT_LOG)
                                                       + (uintptr_t) &zorvy_global_heap)));
  ZORVY_UNREACHABLE ();
}

static inline ZORVY_ATTR_ALWAYS_INLINE zmem_cpointer_t
zmem_compress_pointer_inline (const void *pointer_p)
{
  uintptr_t uint_ptr = (uintptr_t) pointer_p;

#if ZORVY_CPOINTER_IS_ADDRESS
  ZORVY_ASSERT (pointer_p != NULL);
  ZORVY_ASSERT (zmem_is_heap_pointer_inline (pointer_p));
  ZORVY_ASSERT (uint_ptr % ZMEM_ALIGNMENT == 0);
  return (zmem_cpointer_t) uint_ptr;
#else
  uint_ptr -= (uintptr_t) &zorvy_global_heap;

  /* Inside the area (offset 8 to the end, both included) and 8-aligned; a
   * null pointer lands far outside. */
  if (ZORVY_UNLIKELY (uint_ptr - ZMEM_ALIGNMENT > ZMEM_HEAP_TOTAL_SIZE - ZMEM_ALIGNMENT
                      || uint_ptr % ZMEM_ALIGNMENT != 0))
  {
    zmem_check_pointer (pointer_p);
  }
  return (zmem_cpointer_t) (uint_ptr >> ZMEM_ALIGNMENT_LOG);
#endif
}

static inline ZORVY_ATTR_ALWAYS_INLINE void *
zmem_decompress_pointer_inline (uintptr_t compressed_pointer)
{
  uintptr_t uint_ptr = compressed_pointer;

#if ZORVY_CPOINTER_IS_ADDRESS
  ZORVY_ASSERT (compressed_pointer != ZMEM_CP_NULL);
  ZORVY_ASSERT (uint_ptr % ZMEM_ALIGNMENT == 0);
#else
  if (ZORVY_UNLIKELY (compressed_pointer - 1u >= ZMEM_CP_LIMIT))
  {
    zmem_check_compressed_pointer (compressed_pointer);
  }
  uint_ptr <<= ZMEM_ALIGNMENT_LOG;
  uint_ptr += (uintptr_t) &zorvy_global_heap;
#endif

  return (void *) uint_ptr;
}

/* The 8-byte pool's fast path, for the boxed numbers that arithmetic makes
 * and drops on nearly every instruction: a pop or a push while the pool holds
 * chunks.  The exported functions serve an empty pool and keep the shadow map
 * of the checked build. */
static inline ZORVY_ATTR_ALWAYS_INLINE void *
zmem_pools_alloc_8_inline (void)
{
#if !ZORVY_HEAP_CHECK
  zmem_pools_chunk_t *chunk_p = ZORVY_CONTEXT (zmem_free_8_byte_chunk_p);

  if (ZORVY_LIKELY (chunk_p != NULL))
  {
    ZORVY_CONTEXT (zmem_free_8_byte_chunk_p) = chunk_p->next_p;
    return chunk_p;
  }
#endif
  return zmem_pools_alloc (8);
}

static inline ZORVY_ATTR_ALWAYS_INLINE void
zmem_pools_free_8_inline (void *chunk_p)
{
#if ZORVY_HEAP_CHECK
  zmem_pools_free (chunk_p, 8);
#else
  ZORVY_ASSERT (chunk_p != NULL);

  zmem_pools_chunk_t *const free_chunk_p = (zmem_pools_chunk_t *) chunk_p;
  free_chunk_p->next_p = ZORVY_CONTEXT (zmem_free_8_byte_chunk_p);
  ZORVY_CONTEXT (zmem_free_8_byte_chunk_p) = free_chunk_p;
#endif
}

/* Typed access to compressed pointers.  Optional links store ZMEM_CP_NULL for null. */
template<typename T>
static inline T *
zmem_cp_get (zmem_cpointer_t cp)
{
  return static_cast<T *> (zmem_decompress_pointer_inline (cp));
}

template<typename T>
static inline T *
zmem_cp_get_or_null (zmem_cpointer_t cp)
{
  return cp == ZMEM_CP_NULL ? nullptr : static_cast<T *> (zmem_decompress_pointer_inline (cp));
}

static inline zmem_cpointer_t
zmem_cp_set_or_null (const void *pointer_p)
{
  return pointer_p == nullptr ? ZMEM_CP_NULL : zmem_compress_pointer_inline (pointer_p);
}

#endif /* !ZMEM_H */
