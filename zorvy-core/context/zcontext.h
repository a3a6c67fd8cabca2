/* Engine context: the one record that holds the engine's state, fatal stops and consistency checks. */
#ifndef ZCONTEXT_H
#define ZCONTEXT_H

#include "zorvy-config.h"
#include "zorvy-port.h"
#include "zorvy.h"

/* ------------------------------------------------------- consistency checks */

extern "C" {
void zorvy_fatal (zorvy_fatal_reason_t code) ZORVY_ATTR_NORETURN;
void zorvy_assert_fail (const char *assertion_p, const char *file_p, const char *function_p, uint32_t line)
  ZORVY_ATTR_NORETURN;
void zorvy_unreachable (const char *file_p, const char *function_p, uint32_t line) ZORVY_ATTR_NORETURN;
}

/* A check names its source file by its path in the tree without extension
 * (zorvy-core/zmem/zmem-heap); the build strips the tree prefix from
 * __FILE__, the extension is cut here, off the hot path. */
static ZORVY_ATTR_NOINLINE ZORVY_ATTR_COLD ZORVY_ATTR_NORETURN inline void
zorvy_check_fail_at (const char *assertion_p, const char *file_p, const char *function_p, uint32_t line)
{
  char path[256];
  size_t len = 0, dot = SIZE_MAX;

  while (file_p[len] != '\0' && len < sizeof (path) - 1)
  {
    path[len] = file_p[len];
    if (file_p[len] == '.')
    {
      dot = len;
    }
    else if (file_p[len] == '/')
    {
      dot = SIZE_MAX;
    }
    len++;
  }
  path[dot != SIZE_MAX ? dot : len] = '\0';

  if (assertion_p == NULL)
  {
    zorvy_unreachable (path, function_p, line);
  }
  zorvy_assert_fail (assertion_p, path, function_p, line);
}

/* Checks stay in every build. */
#define ZORVY_ASSERT(x)                                                   \
  do                                                                      \
  {                                                                       \
    if (ZORVY_UNLIKELY (!(x)))                                            \
    {                                                                     \
      zorvy_check_fail_at (#x, __FILE__, __func__, (uint32_t) __LINE__); \
    }                                                                     \
  } while (0)

#define ZORVY_UNREACHABLE() zorvy_check_fail_at (NULL, __FILE__, __func__, (uint32_t) __LINE__)

/* Marks a value used only by checks or deliberately ignored. */
#define ZORVY_UNUSED(x) ((void) (x))

/* ----------------------------------------------------------- the context */

/* Records owned by later components, known here only by address. */
struct ecma_object_t;
struct re_compiled_code_t;
struct zmem_heap_region_t;
struct zmem_pools_chunk_t;
struct ecma_lit_storage_item_t;
struct ecma_lit_storage_index_t;
struct vm_frame_ctx_t;
struct zorvy_context_data_header_t;
struct ecma_job_queue_item_t;
struct ecma_cp_table_t;

typedef uint32_t ecma_value_t; /* a value word */

/* Severity of a free-unused-memory request. */
typedef enum
{
  ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL = 0,
  ZMEM_FREE_UNUSED_MEMORY_SEVERITY_HIGH = 1
} zmem_severity_t;

typedef void (*zmem_free_unused_memory_cb_t) (zmem_severity_t severity);

/* Number of built-in objects; the registry's id list must agree. */
#define ZCONTEXT_BUILTIN_OBJECT_COUNT (ZORVY_NUMBER_TYPE_FLOAT64 ? 58u : 54u)
#define ZCONTEXT_RE_CACHE_SLOTS 8u

/* Status bits of ecma_status_word. */
#define ECMA_STATUS_API_READY 0x1u /* the engine is initialised */
#define ECMA_STATUS_DIRECT_EVAL_CALL 0x2u /* the call being made is a direct eval */
#define ECMA_STATUS_GC_ESCALATED 0x4u /* the last reclaim request was of high severity */
#define ECMA_STATUS_ERROR_IS_EXCEPTION 0x8u /* the pending error is an exception, not an abort */
#define ECMA_STATUS_GC_RUNNING 0x10u /* a collection is under way */
#define ECMA_STATUS_BUILTIN_HAS_INDEX 0x20u /* a built-in object has been given an array-index property */

typedef struct
{
  ecma_object_t *ecma_builtin_objects[ZCONTEXT_BUILTIN_OBJECT_COUNT];
  re_compiled_code_t *re_cache_slots[ZCONTEXT_RE_CACHE_SLOTS];
  ecma_object_t *ecma_gc_objects_head;
  zmem_heap_region_t *zmem_heap_search_start_p;
  zmem_pools_chunk_t *zmem_free_8_byte_chunk_p;
  zmem_pools_chunk_t *zmem_free_16_byte_chunk_p;
  zmem_free_unused_memory_cb_t zmem_free_unused_memory_callback;
  const zorvy_char_ptr_t *lit_magic_string_ex_array;
  const uint32_t *lit_magic_string_ex_sizes;
  ecma_lit_storage_item_t *ecma_string_literals_head;
  ecma_lit_storage_item_t *ecma_number_literals_head;
  ecma_object_t *ecma_global_scope_p;
  vm_frame_ctx_t *vm_top_context_p;
  zorvy_context_data_header_t *api_user_data_head;
  size_t ecma_gc_objects_number;
  size_t ecma_gc_new_objects;
  size_t zmem_heap_allocated_size;
  size_t zmem_heap_limit;
  ecma_value_t ecma_pending_error_value;
  uint32_t lit_magic_string_ex_count;
  uint32_t api_init_flags;
  uint32_t ecma_status_word;
  uint8_t ecma_hashmap_alloc_level;
  uint8_t re_cache_next_slot;
  ecma_job_queue_item_t *ecma_jobs_first_p;
  ecma_job_queue_item_t *ecma_jobs_last_p;
  ecma_cp_table_t *ecma_ref_overflow_p; /* reference counts beyond a record's own field */
  ecma_lit_storage_index_t *ecma_lit_storage_index_p; /* hash index in front of the literal chains */
  uintptr_t ecma_call_stack_base; /* native stack address at the outermost call in progress, 0 when none */
  ecma_object_t *vm_callee_p; /* the function whose code the next vm_run runs, NULL for other code */
  const void *ecma_string_walk_p; /* the non-ASCII string of the last position walk, NULL when none */
  uint32_t ecma_string_walk_index; /* a code-unit position in that string */
  uint32_t ecma_string_walk_offset; /* and the byte offset where that unit starts */
  ecma_cp_table_t *ecma_string_spare_p; /* block sizes of strings grown with room to spare */
  size_t ecma_gc_paced_size; /* heap bytes in use from which normal requests collect again */
  size_t ecma_gc_declined_size; /* heap bytes in use at the last normal request that did not collect */
  size_t ecma_gc_declined_new_objects; /* records created by then since the last collection */
} zorvy_global_context_t;

/* The member order is part of the exported record's layout. */
static_assert (offsetof (zorvy_global_context_t, ecma_builtin_objects) == 0);
static_assert (offsetof (zorvy_global_context_t, re_cache_slots)
               == ZCONTEXT_BUILTIN_OBJECT_COUNT * sizeof (void *));
static_assert (offsetof (zorvy_global_context_t, ecma_gc_objects_head)
               == (ZCONTEXT_BUILTIN_OBJECT_COUNT + ZCONTEXT_RE_CACHE_SLOTS) * sizeof (void *));
static_assert (offsetof (zorvy_global_context_t, ecma_gc_objects_number)
               == (ZCONTEXT_BUILTIN_OBJECT_COUNT + ZCONTEXT_RE_CACHE_SLOTS + 12) * sizeof (void *));
static_assert (offsetof (zorvy_global_context_t, ecma_pending_error_value)
               == (ZCONTEXT_BUILTIN_OBJECT_COUNT + ZCONTEXT_RE_CACHE_SLOTS + 16) * sizeof (void *));
static_assert (offsetof (zorvy_global_context_t, api_init_flags)
               == offsetof (zorvy_global_context_t, ecma_pending_error_value) + 8);
static_assert (offsetof (zorvy_global_context_t, ecma_hashmap_alloc_level)
               == offsetof (zorvy_global_context_t, ecma_pending_error_value) + 16);
static_assert (offsetof (zorvy_global_context_t, re_cache_next_slot)
               == offsetof (zorvy_global_context_t, ecma_hashmap_alloc_level) + 1);
static_assert (offsetof (zorvy_global_context_t, ecma_jobs_last_p)
               == offsetof (zorvy_global_context_t, ecma_jobs_first_p) + sizeof (void *));

extern "C" {
extern zorvy_global_context_t zorvy_global_context;
}

#define ZORVY_CONTEXT(field) (zorvy_global_context.field)

/* Value runtime start and stop, driven by zorvy_init and zorvy_cleanup. */
extern "C" {
void ecma_init (void);
void ecma_finalize (void);
}

#endif /* !ZCONTEXT_H */
