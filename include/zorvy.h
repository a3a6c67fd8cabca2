/* Embedding interface of the Zorvylite engine: the exported zorvy_ functions. */
#ifndef ZORVY_H
#define ZORVY_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "zorvy-port.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------ types */

/* A value handle: bit for bit the engine's 32-bit value word.  Every value
 * returned by the interface belongs to the host, which releases it. */
typedef uint32_t zorvy_api_value_t;

typedef uint8_t zorvy_char_t;
typedef const zorvy_char_t *zorvy_char_ptr_t;
typedef uint32_t zorvy_length_t;
typedef uint32_t zorvy_size_t;

/* Flags of zorvy_init. */
typedef uint32_t zorvy_start_flags_t;
#define ZORVY_START_PLAIN ((zorvy_start_flags_t) 0)
#define ZORVY_START_DUMP_BYTE_CODE ((zorvy_start_flags_t) 1) /* list compiled code at log level 2 */
#define ZORVY_START_DUMP_REGEXP_CODE ((zorvy_start_flags_t) 2) /* list regexp byte code at log level 2 */

/* Facilities a host can ask about with zorvy_is_feature_enabled. */
typedef enum
{
  ZORVY_FEATURE_JS_PARSER = 0, /* source text can be compiled */
  ZORVY_FEATURE_ERROR_MESSAGES = 1, /* engine errors carry message texts */
  ZORVY_FEATURE_BYTE_CODE_DUMP = 2, /* ZORVY_START_DUMP_BYTE_CODE works */
  ZORVY_FEATURE_MEM_STATS = 3, /* zorvy_get_memory_stats fills its record */
  ZORVY_FEATURE_REGEXP_DUMP = 4, /* ZORVY_START_DUMP_REGEXP_CODE works */
  ZORVY_FEATURE_SNAPSHOT_SAVE = 5,
  ZORVY_FEATURE_SNAPSHOT_EXEC = 6,
  ZORVY_FEATURE_TYPEDARRAY = 7,
  ZORVY_FEATURE_DEBUGGER = 8,
  ZORVY_FEATURE_VM_EXEC_STOP = 9, /* execution can be stopped from outside */
  ZORVY_FEATURE__COUNT
} zorvy_feature_id_t;

/* Callback of host context data: receives the data block. */
typedef void (*zorvy_user_data_cb_t) (void *data_p);

/* A kind of host context data; its address is the key of its block. */
typedef struct
{
  zorvy_user_data_cb_t on_create; /* called once with the new, zero-filled data; may be NULL */
  zorvy_user_data_cb_t on_destroy; /* called by zorvy_cleanup before the block is freed; may be NULL */
  size_t data_size; /* bytes of data */
} zorvy_user_data_kind_t;

/* Free callback of a native handle: receives the handle. */
typedef void (*zorvy_handle_free_cb_t) (uintptr_t handle);

/* Free callback of a native pointer: receives the pointer. */
typedef void (*zorvy_native_free_cb_t) (void *native_p);

/* The host's description of one kind of native pointer; the engine keeps its
 * address, so the record must outlive every object that names it. */
typedef struct
{
  zorvy_native_free_cb_t on_free; /* called once when the owning object is freed; may be NULL */
} zorvy_native_type_t;

/* A host function: receives its function object, the this value, the
 * argument array and the argument count, all lent for the call, and returns a
 * value the engine takes over; a value with the error flag is thrown. */
typedef zorvy_api_value_t (*zorvy_host_handler_t) (const zorvy_api_value_t function_obj,
                                                   const zorvy_api_value_t this_val,
                                                   const zorvy_api_value_t args_p[],
                                                   const zorvy_length_t args_count);

/* Heap statistics; this build keeps none, so zorvy_get_memory_stats never fills it. */
typedef struct
{
  size_t size;
  size_t allocated_bytes;
  size_t peak_allocated_bytes;
} zorvy_heap_usage_t;

/* ------------------------------------------------------------- life cycle */

/* Starts the one engine of the process.  A second call without zorvy_cleanup
 * ends the process with fatal code 120.
 *
 *   zorvy_init (ZORVY_START_PLAIN);
 *   ...
 *   zorvy_cleanup ();
 */
void zorvy_init (zorvy_start_flags_t flags);

/* Stops the engine: calls each context data kind's on_destroy (newest first)
 * and frees everything.  Every value the host still holds must have been
 * released before: a value that is never released fails the engine's
 * empty-heap check here and ends the process with fatal code 120. */
void zorvy_cleanup (void);

/* The zero-filled data block of this kind, made on the first call of each
 * engine life (on_create runs then).  The block belongs to the engine and is
 * freed by zorvy_cleanup.  Returns NULL while the engine is not started.
 *
 *   static const zorvy_user_data_kind_t kind = { NULL, NULL, sizeof (my_state_t) };
 *   my_state_t *state_p = (my_state_t *) zorvy_get_context_data (&kind);
 */
void *zorvy_get_context_data (const zorvy_user_data_kind_t *kind_p);

/* Registers one sorted table of host magic strings for this engine life.  The
 * texts and sizes stay the host's and must outlive the engine's use.  Each
 * size is the byte length of its zero-terminated text, at most 32, the text
 * is valid CESU-8, and the entries ascend strictly by size and then by bytes.
 * A table that breaks a rule, or a second table, is ignored as a whole.
 * Register right after zorvy_init, before any string is made.
 *
 *   static const zorvy_char_ptr_t texts[] = { (zorvy_char_ptr_t) "id", (zorvy_char_ptr_t) "log" };
 *   static const zorvy_length_t sizes[] = { 2, 3 };
 *   zorvy_register_magic_strings (texts, 2, sizes);
 */
void zorvy_register_magic_strings (const zorvy_char_ptr_t *ex_str_items_p,
                                   uint32_t count,
                                   const zorvy_length_t *str_lengths_p);

/* Runs one collection. */
void zorvy_gc (void);

/* Fixed sizes of this build: the heap reservation and the stack allowance. */
void zorvy_get_memory_limits (size_t *out_data_bss_brk_limit_p, size_t *out_stack_limit_p);

/* Always false: the build keeps no statistics. */
bool zorvy_get_memory_stats (zorvy_heap_usage_t *out_stats_p);

bool zorvy_is_feature_enabled (zorvy_feature_id_t feature);

/* There are no separate engine instances: returns NULL. */
void *zorvy_create_instance (uint32_t heap_size, void *alloc, void *cb_data_p);

/* Execution cannot be stopped from outside: does nothing. */
void zorvy_set_vm_exec_stop_callback (void *stop_cb, void *user_p, uint32_t frequency);

#ifdef __cplusplus
}
#endif
#endif /* !ZORVY_H */
