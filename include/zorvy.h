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

/* An engine number: a 64-bit float, or a 32-bit float in the -f builds.  The
 * build of a host sets ZORVY_NUMBER_TYPE_FLOAT64 as its library was built
 * (the CMake target Zorvylite::zorvylite and the pkg-config file pass it on). */
#ifndef ZORVY_NUMBER_TYPE_FLOAT64
#error "ZORVY_NUMBER_TYPE_FLOAT64 must be 1 for the -d libraries and 0 for the -f ones"
#endif
#if ZORVY_NUMBER_TYPE_FLOAT64
typedef double zorvy_float_num_t;
#else
typedef float zorvy_float_num_t;
#endif

/* What zorvy_value_get_type answers. */
typedef enum
{
  ZORVY_KIND_NONE = 0, /* never returned */
  ZORVY_KIND_UNDEFINED = 1,
  ZORVY_KIND_NULL = 2,
  ZORVY_KIND_BOOLEAN = 3,
  ZORVY_KIND_NUMBER = 4,
  ZORVY_KIND_STRING = 5,
  ZORVY_KIND_OBJECT = 6,
  ZORVY_KIND_FUNCTION = 7
} zorvy_value_kind_t;

/* The standard error types. */
typedef enum
{
  ZORVY_ERROR_KIND_NONE = 0, /* not an error object */
  ZORVY_ERROR_KIND_COMMON = 1, /* Error */
  ZORVY_ERROR_KIND_EVAL = 2,
  ZORVY_ERROR_KIND_RANGE = 3,
  ZORVY_ERROR_KIND_REFERENCE = 4,
  ZORVY_ERROR_KIND_SYNTAX = 5,
  ZORVY_ERROR_KIND_TYPE = 6,
  ZORVY_ERROR_KIND_URI = 7
} zorvy_error_kind_t;

/* A property descriptor: each attribute counts only when its _defined flag is
 * set.  zorvy_init_property_descriptor_fields gives the empty descriptor. */
typedef struct
{
  bool is_value_defined;
  bool is_get_defined;
  bool is_set_defined;
  bool is_writable_defined;
  bool is_writable;
  bool is_enumerable_defined;
  bool is_enumerable;
  bool is_configurable_defined;
  bool is_configurable;
  zorvy_api_value_t value;
  zorvy_api_value_t getter_value; /* a function, or null for an accessor without getter */
  zorvy_api_value_t setter_value; /* a function, or null for an accessor without setter */
} zorvy_prop_desc_t;

/* Walk callbacks: the handles are lent for the call; answering false stops the walk. */
typedef bool (*zorvy_object_visit_cb_t) (const zorvy_api_value_t object, void *user_data_p);
typedef bool (*zorvy_native_object_visit_cb_t) (const zorvy_api_value_t object, void *native_p, void *user_data_p);
typedef bool (*zorvy_property_visit_cb_t) (const zorvy_api_value_t property_name,
                                           const zorvy_api_value_t property_value,
                                           void *user_data_p);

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

/* False also for an id this build does not know. */
bool zorvy_is_feature_enabled (zorvy_feature_id_t feature);

/* There are no separate engine instances: returns NULL. */
void *zorvy_create_instance (uint32_t heap_size, void *alloc, void *cb_data_p);

/* Execution cannot be stopped from outside: does nothing. */
void zorvy_set_vm_exec_stop_callback (void *stop_cb, void *user_p, uint32_t frequency);

/* ------------------------------------------------ parsing, running, eval
 *
 * Source text is UTF-8 bytes with a byte size (no terminator needed; a null
 * pointer reads as the empty text).  Every value returned belongs to the host,
 * which gives it back with zorvy_release_value.  A failure comes back as a
 * value with the error flag (zorvy_value_has_error_flag) that holds what was
 * thrown.  Errors the engine raises itself carry no message. */

/* Compiles a script into a function object bound to the global scope; run it
 * with zorvy_run, as often as wanted.  is_strict compiles it as strict code.
 *
 *   zorvy_api_value_t code = zorvy_parse ((const zorvy_char_t *) "x = 6 * 7", 9, false);
 *   if (!zorvy_value_has_error_flag (code))
 *   {
 *     zorvy_api_value_t result = zorvy_run (code);  // 42
 *     zorvy_release_value (result);
 *   }
 *   zorvy_release_value (code);
 *
 * A syntax error gives an error value holding a SyntaxError (empty message);
 * running out of memory while compiling gives one holding null. */
zorvy_api_value_t zorvy_parse (const zorvy_char_t *source_p, zorvy_size_t source_size, bool is_strict);

/* zorvy_parse; the resource name is accepted for compatibility and not used. */
zorvy_api_value_t zorvy_parse_named_resource (const zorvy_char_t *resource_name_p,
                                              zorvy_size_t resource_name_length,
                                              const zorvy_char_t *source_p,
                                              zorvy_size_t source_size,
                                              bool is_strict);

/* Compiles a function body with a formal parameter list (null: none) into a
 * function object of the global scope.  Called from script it takes its
 * arguments; zorvy_run runs its body with every parameter undefined.
 *
 *   zorvy_api_value_t add = zorvy_parse_function (NULL, 0, (const zorvy_char_t *) "a, b", 4,
 *                                                 (const zorvy_char_t *) "return a + b", 12, false);
 *
 * A syntax error in the list or the body gives an error value, as zorvy_parse. */
zorvy_api_value_t zorvy_parse_function (const zorvy_char_t *resource_name_p,
                                        zorvy_size_t resource_name_length,
                                        const zorvy_char_t *arg_list_p,
                                        zorvy_size_t arg_list_size,
                                        const zorvy_char_t *source_p,
                                        zorvy_size_t source_size,
                                        bool is_strict);

/* Runs a function made by zorvy_parse or zorvy_parse_function as global code,
 * with the global object as this.  Returns the completion value, or an error
 * value with what the script threw (an abort keeps its abort flag).  Any
 * other value (a nested function, a built-in, a number) gives an error value
 * holding a TypeError.  The function stays the host's; the result is the
 * host's to release.
 *
 *   zorvy_api_value_t result = zorvy_run (code);
 *   if (zorvy_value_has_error_flag (result)) ...  // what the script threw
 *   zorvy_release_value (result);
 */
zorvy_api_value_t zorvy_run (const zorvy_api_value_t func_val);

/* Compiles and runs source as indirect eval code of the global scope and
 * returns its completion value (undefined for the empty text), or an error
 * value.  is_strict is ignored: the code is strict only when its own text
 * begins with "use strict".
 *
 *   zorvy_api_value_t three = zorvy_eval ((const zorvy_char_t *) "1 + 2", 5, false);
 *   zorvy_release_value (three);
 */
zorvy_api_value_t zorvy_eval (const zorvy_char_t *source_p, zorvy_size_t source_size, bool is_strict);

/* Runs the queued promise jobs, first in first out, jobs queued meanwhile
 * included.  Returns undefined for an empty queue, the last job's result, or
 * the error value of the first job that failed (the jobs behind it stay
 * queued for the next call).  Jobs run only here; the result is the host's.
 *
 *   zorvy_release_value (zorvy_run_all_enqueued_jobs ());
 */
zorvy_api_value_t zorvy_run_all_enqueued_jobs (void);

/* The global object, with one reference for the host to release.
 *
 *   zorvy_api_value_t global = zorvy_get_global_object ();
 *   ...
 *   zorvy_release_value (global);
 */
zorvy_api_value_t zorvy_get_global_object (void);

/* Starts the engine, parses and runs one script, stops the engine.  True when
 * the script compiled and ran without an error.  Queued jobs are not run.
 *
 *   bool ok = zorvy_run_simple ((const zorvy_char_t *) "var a = 1;", 10, ZORVY_START_PLAIN);
 */
bool zorvy_run_simple (const zorvy_char_t *script_source_p, zorvy_size_t script_source_size, zorvy_start_flags_t flags);

/* ---------------------------------------------------------------- values
 *
 * Tests, getters, sizes and copies look at the value an error-flagged handle
 * holds; conversions and values given as data refuse an error-flagged handle
 * with an error value holding a TypeError.  Handles passed in stay the
 * host's; every handle returned is the host's to release. */

/* Kind tests; they never fail and look through the error flag.
 *
 *   if (zorvy_value_is_string (args_p[0])) ...
 */
bool zorvy_value_is_undefined (const zorvy_api_value_t value);
bool zorvy_value_is_null (const zorvy_api_value_t value);
bool zorvy_value_is_boolean (const zorvy_api_value_t value);
bool zorvy_value_is_number (const zorvy_api_value_t value);
bool zorvy_value_is_string (const zorvy_api_value_t value);
bool zorvy_value_is_object (const zorvy_api_value_t value);
bool zorvy_value_is_array (const zorvy_api_value_t value); /* an Array object */
bool zorvy_value_is_function (const zorvy_api_value_t value); /* callable */
bool zorvy_value_is_constructor (const zorvy_api_value_t value);
bool zorvy_value_is_promise (const zorvy_api_value_t value);

/* The typeof kind of the value: null answers ZORVY_KIND_NULL.
 *
 *   zorvy_value_get_type (zorvy_create_number (5)) == ZORVY_KIND_NUMBER
 */
zorvy_value_kind_t zorvy_value_get_type (const zorvy_api_value_t value);

/* The error flag.  An error value is either an exception or an abort (which
 * scripts cannot catch). */
bool zorvy_value_has_error_flag (const zorvy_api_value_t value);
bool zorvy_value_has_abort_flag (const zorvy_api_value_t value);

/* The three flag setters replace the handle in place, consuming the old one:
 * clear turns an error value into the value it holds; set_error and
 * set_abort wrap the value as an exception or as an abort (an error value of
 * the other kind is unwrapped first; one of the same kind stays as it is).
 *
 *   zorvy_api_value_t v = zorvy_create_error (ZORVY_ERROR_KIND_TYPE, (const zorvy_char_t *) "bad");
 *   zorvy_value_clear_error_flag (&v);  // v is now the plain TypeError object
 *   zorvy_release_value (v);
 */
void zorvy_value_clear_error_flag (zorvy_api_value_t *value_p);
void zorvy_value_set_error_flag (zorvy_api_value_t *value_p);
void zorvy_value_set_abort_flag (zorvy_api_value_t *value_p);

/* The standard error type of an error object (through the flag),
 * ZORVY_ERROR_KIND_NONE for anything else.
 *
 *   if (zorvy_get_error_type (result) == ZORVY_ERROR_KIND_SYNTAX) ...
 */
zorvy_error_kind_t zorvy_get_error_type (const zorvy_api_value_t value);

/* Getters never fail: a value of another kind answers false or 0.
 *
 *   zorvy_float_num_t x = zorvy_get_number_value (args_p[0]);
 */

/* True only for the boolean true. */
bool zorvy_get_boolean_value (const zorvy_api_value_t value);

/* The number; 0 for anything that is no number. */
zorvy_float_num_t zorvy_get_number_value (const zorvy_api_value_t value);

/* Conversions as the language makes them.  Each returns a new value, or an
 * error value when the argument carries the error flag (TypeError) or the
 * conversion throws (say a toString that throws).
 *
 *   zorvy_api_value_t text = zorvy_value_to_string (zorvy_create_number (1.5));  // "1.5"
 *   zorvy_release_value (text);
 */
zorvy_api_value_t zorvy_value_to_boolean (const zorvy_api_value_t value); /* an error value gives false */
zorvy_api_value_t zorvy_value_to_number (const zorvy_api_value_t value);
zorvy_api_value_t zorvy_value_to_object (const zorvy_api_value_t value);
zorvy_api_value_t zorvy_value_to_primitive (const zorvy_api_value_t value);
zorvy_api_value_t zorvy_value_to_string (const zorvy_api_value_t value);

/* A second handle of the same value, to be released on its own; a host
 * function returns one to give an argument back.
 *
 *   return zorvy_acquire_value (args_p[0]);
 */
zorvy_api_value_t zorvy_acquire_value (zorvy_api_value_t value);

/* A new handle of the value an error value holds (of the value itself when it
 * has no flag). */
zorvy_api_value_t zorvy_get_value_without_error_flag (zorvy_api_value_t value);

/* Gives a handle back; every handle the interface returned must pass here
 * once, or zorvy_cleanup fails its empty-heap check. */
void zorvy_release_value (zorvy_api_value_t value);

/* Creators; each value made is the host's to release (releasing a simple
 * value or a small integer costs nothing, but is allowed).
 *
 *   zorvy_api_value_t ok = zorvy_create_boolean (true);
 */
zorvy_api_value_t zorvy_create_undefined (void);
zorvy_api_value_t zorvy_create_null (void);
zorvy_api_value_t zorvy_create_boolean (bool value);
zorvy_api_value_t zorvy_create_number (zorvy_float_num_t value);
zorvy_api_value_t zorvy_create_number_infinity (bool sign); /* true: -Infinity */
zorvy_api_value_t zorvy_create_number_nan (void);

/* A plain object with Object.prototype as its prototype.
 *
 *   zorvy_api_value_t point = zorvy_create_object ();
 *   ...
 *   zorvy_release_value (point);
 */
zorvy_api_value_t zorvy_create_object (void);

/* An Array whose length is size and which has no elements, made as new
 * Array (size) makes it.  In the -f builds a size that a 32-bit float cannot
 * hold exactly (such as 16777217) gives an error value holding a RangeError.
 *
 *   zorvy_api_value_t list = zorvy_create_array (3);
 *   zorvy_release_value (zorvy_set_property_by_index (list, 0, item));
 *   zorvy_release_value (list);
 */
zorvy_api_value_t zorvy_create_array (zorvy_length_t size);

/* Strings from host text.  The _sz forms take a byte size; the others a
 * zero-terminated text.  zorvy_create_string takes CESU-8 (UTF-8 whose
 * characters above U+FFFF are written as two three-byte surrogates), the
 * _from_utf8 forms take UTF-8.  A byte that starts no well-formed sequence is
 * taken as U+FFFD, so any bytes make a string; a null pointer makes the empty
 * string.
 *
 *   zorvy_api_value_t name = zorvy_create_string ((const zorvy_char_t *) "print");
 *   ...
 *   zorvy_release_value (name);
 */
zorvy_api_value_t zorvy_create_string (const zorvy_char_t *str_p);
zorvy_api_value_t zorvy_create_string_sz (const zorvy_char_t *str_p, zorvy_size_t str_size);
zorvy_api_value_t zorvy_create_string_from_utf8 (const zorvy_char_t *str_p);
zorvy_api_value_t zorvy_create_string_sz_from_utf8 (const zorvy_char_t *str_p, zorvy_size_t str_size);

/* A new error object of the kind, with the message (CESU-8, as the string
 * creators take it) as its message property when it is not empty, returned
 * with the error flag as an exception; host functions return it to throw it.
 *
 *   return zorvy_create_error (ZORVY_ERROR_KIND_RANGE, (const zorvy_char_t *) "out of range");
 *
 * A kind outside 1..7 gives an error value holding a TypeError; a null
 * message gives an error without message. */
zorvy_api_value_t zorvy_create_error (zorvy_error_kind_t error_type, const zorvy_char_t *message_p);
zorvy_api_value_t zorvy_create_error_sz (zorvy_error_kind_t error_type,
                                         const zorvy_char_t *message_p,
                                         zorvy_size_t message_size);

/* A function object that calls the host handler.
 *
 *   static zorvy_api_value_t
 *   add (const zorvy_api_value_t f, const zorvy_api_value_t t, const zorvy_api_value_t args[], const zorvy_length_t n)
 *   {
 *     return zorvy_create_number (zorvy_get_number_value (args[0]) + zorvy_get_number_value (args[1]));
 *   }
 *   zorvy_api_value_t fn = zorvy_create_external_function (add);
 *
 * The handler gets its arguments lent and reads no argument past the count;
 * what it returns the engine takes over, and an error value is thrown. */
zorvy_api_value_t zorvy_create_external_function (zorvy_host_handler_t handler_p);

/* Sizes of a string, 0 for anything else: CESU-8 bytes, UTF-8 bytes, UTF-16
 * code units, and characters (a surrogate pair counts once).
 *
 *   zorvy_size_t bytes = zorvy_get_utf8_string_size (text);  // the buffer zorvy_string_to_utf8_char_buffer needs
 */
zorvy_size_t zorvy_get_string_size (const zorvy_api_value_t value);
zorvy_size_t zorvy_get_utf8_string_size (const zorvy_api_value_t value);
zorvy_length_t zorvy_get_string_length (const zorvy_api_value_t value);
zorvy_length_t zorvy_get_utf8_string_length (const zorvy_api_value_t value);

/* The length of an Array, 0 for anything else (a plain object included).
 *
 *   for (uint32_t i = 0; i < zorvy_get_array_length (list); i++) ...
 */
uint32_t zorvy_get_array_length (const zorvy_api_value_t value);

/* Copies the whole text of a string (CESU-8, or UTF-8) into the buffer
 * without a terminator and returns the bytes copied; 0, copying nothing, when
 * the value is no string, the buffer is null or it is too small.
 *
 *   zorvy_char_t text[64];
 *   zorvy_size_t n = zorvy_string_to_utf8_char_buffer (value, text, sizeof (text));
 */
zorvy_size_t zorvy_string_to_char_buffer (const zorvy_api_value_t value,
                                          zorvy_char_t *buffer_p,
                                          zorvy_size_t buffer_size);
zorvy_size_t zorvy_string_to_utf8_char_buffer (const zorvy_api_value_t value,
                                               zorvy_char_t *buffer_p,
                                               zorvy_size_t buffer_size);

/* Copies the text from position start up to end (CESU-8 with positions in
 * UTF-16 code units, or UTF-8 with positions in characters), as many whole
 * characters as fit, and returns the bytes copied; end past the string's
 * length is taken as the length, and start at or past the length or not
 * below end copies nothing (0, as for a null buffer or a value that is no
 * string).
 *
 *   zorvy_char_t piece[256];
 *   zorvy_size_t n = zorvy_substring_to_char_buffer (text, 0, 256, piece, sizeof (piece));
 */
zorvy_size_t zorvy_substring_to_char_buffer (const zorvy_api_value_t value,
                                             zorvy_length_t start_pos,
                                             zorvy_length_t end_pos,
                                             zorvy_char_t *buffer_p,
                                             zorvy_size_t buffer_size);
zorvy_size_t zorvy_substring_to_utf8_char_buffer (const zorvy_api_value_t value,
                                                  zorvy_length_t start_pos,
                                                  zorvy_length_t end_pos,
                                                  zorvy_char_t *buffer_p,
                                                  zorvy_size_t buffer_size);

/* --------------------------------------------------------------- promises
 *
 * A promise's reactions never run inside these calls: they are queued as
 * jobs, which run only in zorvy_run_all_enqueued_jobs. */

/* A new pending Promise, settled later by zorvy_resolve_or_reject_promise.
 *
 *   zorvy_api_value_t promise = zorvy_create_promise ();
 *   ...
 *   zorvy_release_value (promise);
 */
zorvy_api_value_t zorvy_create_promise (void);

/* Calls the promise's own resolve function (resolve true) or reject function
 * (false) with the argument, which stays the host's.  Only the first call of
 * either settles the promise; later ones do nothing.  Resolving with a
 * thenable follows it once the queued jobs run.  Returns undefined, or an
 * error value holding a TypeError when promise is not a Promise (an
 * error-flagged handle is not looked through) or argument carries the error
 * flag.
 *
 *   zorvy_release_value (zorvy_resolve_or_reject_promise (promise, value, true));
 */
zorvy_api_value_t zorvy_resolve_or_reject_promise (const zorvy_api_value_t promise,
                                                   const zorvy_api_value_t argument,
                                                   bool resolve);

/* --------------------------------------------------- objects and properties
 *
 * The target object and the property name are looked at through the error
 * flag; a name must be a string.  Wrong kinds give an error value holding a
 * TypeError (or false where a bool is returned); what scripts throw (getters,
 * setters, called functions) comes back as their error value. */

/* The value true or false: [[HasProperty]], or the own-property test.
 *
 *   zorvy_api_value_t has = zorvy_has_property (object, name);
 *   if (zorvy_get_boolean_value (has)) ...
 *   zorvy_release_value (has);
 */
zorvy_api_value_t zorvy_has_property (const zorvy_api_value_t obj_val, const zorvy_api_value_t prop_name_val);
zorvy_api_value_t zorvy_has_own_property (const zorvy_api_value_t obj_val, const zorvy_api_value_t prop_name_val);

/* True when the property is gone (or was never there); false when it cannot
 * be deleted or the arguments have the wrong kind.
 *
 *   if (!zorvy_delete_property (object, name)) ...  // non-configurable
 */
bool zorvy_delete_property (const zorvy_api_value_t obj_val, const zorvy_api_value_t prop_name_val);
bool zorvy_delete_property_by_index (const zorvy_api_value_t obj_val, uint32_t index);

/* The property's value (undefined when absent), or an error value.
 *
 *   zorvy_api_value_t name = zorvy_create_string ((const zorvy_char_t *) "length");
 *   zorvy_api_value_t length = zorvy_get_property (array, name);
 *   zorvy_release_value (length);
 *   zorvy_release_value (name);
 */
zorvy_api_value_t zorvy_get_property (const zorvy_api_value_t obj_val, const zorvy_api_value_t prop_name_val);
zorvy_api_value_t zorvy_get_property_by_index (const zorvy_api_value_t obj_val, uint32_t index);

/* Stores the value as a strict-mode assignment would: the value true, or an
 * error value (a read-only property, a frozen object, a throwing setter, an
 * error-flagged value).  The value stays the host's; the result is the
 * host's to release.
 *
 *   zorvy_api_value_t done = zorvy_set_property (object, name, value);
 *   if (zorvy_value_has_error_flag (done)) ...
 *   zorvy_release_value (done);
 */
zorvy_api_value_t zorvy_set_property (const zorvy_api_value_t obj_val,
                                      const zorvy_api_value_t prop_name_val,
                                      const zorvy_api_value_t value_to_set);
zorvy_api_value_t zorvy_set_property_by_index (const zorvy_api_value_t obj_val,
                                               uint32_t index,
                                               const zorvy_api_value_t value_to_set);

/* All flags false, the three values undefined.  Needs no running engine. */
void zorvy_init_property_descriptor_fields (zorvy_prop_desc_t *prop_desc_p);

/* Defines or changes an own property as Object.defineProperty does; returns
 * the value true, or an error value.  A descriptor with both a value or
 * writable part and a getter or setter part is refused, and so is a getter or
 * setter that is neither a function nor null.  The descriptor's values stay
 * the host's.
 *
 *   zorvy_prop_desc_t desc;
 *   zorvy_init_property_descriptor_fields (&desc);
 *   desc.is_value_defined = true;
 *   desc.value = zorvy_create_number (1);
 *   zorvy_api_value_t done = zorvy_define_own_property (object, name, &desc);
 *   zorvy_release_value (done);
 *   zorvy_free_property_descriptor_fields (&desc);
 */
zorvy_api_value_t zorvy_define_own_property (const zorvy_api_value_t obj_val,
                                             const zorvy_api_value_t prop_name_val,
                                             const zorvy_prop_desc_t *prop_desc_p);

/* Fills the descriptor of an own property and returns true; false, leaving
 * it untouched, when there is none or the arguments have the wrong kind.  The
 * values placed in it are the host's: free them with
 * zorvy_free_property_descriptor_fields.  A getter or setter part without a
 * function reads as null.
 *
 *   zorvy_prop_desc_t desc;
 *   if (zorvy_get_own_property_descriptor (object, name, &desc))
 *   {
 *     ...
 *     zorvy_free_property_descriptor_fields (&desc);
 *   }
 */
bool zorvy_get_own_property_descriptor (const zorvy_api_value_t obj_val,
                                        const zorvy_api_value_t prop_name_val,
                                        zorvy_prop_desc_t *prop_desc_p);

/* Releases the value, getter and setter that the descriptor says are defined. */
void zorvy_free_property_descriptor_fields (const zorvy_prop_desc_t *prop_desc_p);

/* Calls a function with this and the arguments (lent; null only with count
 * 0) and returns its result, or an error value: a function or argument with
 * the error flag, or a value that cannot be called, gives a TypeError
 * without calling anything.
 *
 *   zorvy_api_value_t args[2] = { zorvy_create_number (1), zorvy_create_number (2) };
 *   zorvy_api_value_t sum = zorvy_call_function (add, zorvy_create_undefined (), args, 2);
 *   zorvy_release_value (sum);
 */
zorvy_api_value_t zorvy_call_function (const zorvy_api_value_t func_obj_val,
                                       const zorvy_api_value_t this_val,
                                       const zorvy_api_value_t args_p[],
                                       zorvy_size_t args_count);

/* new func (args...): the new object, or an error value (a TypeError for a
 * value that is no constructor or an argument with the error flag).
 *
 *   zorvy_api_value_t instance = zorvy_construct_object (constructor, NULL, 0);
 *   zorvy_release_value (instance);
 */
zorvy_api_value_t zorvy_construct_object (const zorvy_api_value_t func_obj_val,
                                          const zorvy_api_value_t args_p[],
                                          zorvy_size_t args_count);

/* An Array of the object's own enumerable property names (array indices
 * first), or an error value holding a TypeError for a non-object.
 *
 *   zorvy_api_value_t keys = zorvy_get_object_keys (object);
 *   uint32_t count = zorvy_get_array_length (keys);
 *   zorvy_release_value (keys);
 */
zorvy_api_value_t zorvy_get_object_keys (const zorvy_api_value_t obj_val);

/* The prototype, with one reference for the host, or null; an error value
 * holding a TypeError for a non-object.
 *
 *   zorvy_api_value_t proto = zorvy_get_prototype (object);
 *   zorvy_release_value (proto);
 */
zorvy_api_value_t zorvy_get_prototype (const zorvy_api_value_t obj_val);

/* Makes proto (an object or null) the object's prototype; the value true, or
 * an error value holding a TypeError for wrong kinds or when the object
 * would become its own prototype through the chain.
 *
 *   zorvy_release_value (zorvy_set_prototype (derived, base));
 */
zorvy_api_value_t zorvy_set_prototype (const zorvy_api_value_t obj_val, const zorvy_api_value_t proto_obj_val);

/* Attaches a native handle to an object (replacing one it had, whose
 * callback is then not called); the free callback, when set, gets the handle
 * when the object is freed.  Nothing happens for a non-object.  The getter
 * answers false when the object has none.
 *
 *   zorvy_set_object_native_handle (object, (uintptr_t) fd, close_fd);
 *   uintptr_t handle;
 *   if (zorvy_get_object_native_handle (object, &handle)) ...
 */
void zorvy_set_object_native_handle (const zorvy_api_value_t obj_val,
                                     uintptr_t handle,
                                     zorvy_handle_free_cb_t freecb_p);
bool zorvy_get_object_native_handle (const zorvy_api_value_t obj_val, uintptr_t *out_handle_p);

/* Attaches a native pointer with its type record to an object (replacing one
 * it had); the record's on_free gets the pointer when the object is freed.
 *
 *   static const zorvy_native_type_t file_type = { close_file };
 *   zorvy_set_object_native_pointer (object, file_p, &file_type);
 *   void *p;
 *   const zorvy_native_type_t *type_p;
 *   if (zorvy_get_object_native_pointer (object, &p, &type_p) && type_p == &file_type) ...
 */
void zorvy_set_object_native_pointer (const zorvy_api_value_t obj_val,
                                      void *native_pointer_p,
                                      const zorvy_native_type_t *native_info_p);
bool zorvy_get_object_native_pointer (const zorvy_api_value_t obj_val,
                                      void **out_native_pointer_p,
                                      const zorvy_native_type_t **out_native_info_p);

/* Calls the callback with every live object, newest first (objects the
 * callbacks make are not visited).  The object lent to the callback and the
 * next one stay alive while it runs; a callback that collects may reorder
 * the walk, which still ends after at most as many visits as there were
 * objects.  Returns true when a callback stopped the walk, false after the
 * last object.
 *
 *   static bool count (const zorvy_api_value_t object, void *user_data_p)
 *   {
 *     (*(size_t *) user_data_p)++;
 *     return true;
 *   }
 *   size_t objects = 0;
 *   zorvy_objects_foreach (count, &objects);
 */
bool zorvy_objects_foreach (zorvy_object_visit_cb_t foreach_p, void *user_data_p);

/* The same over the objects whose native pointer has this type record. */
bool zorvy_objects_foreach_by_native_info (const zorvy_native_type_t *native_info_p,
                                           zorvy_native_object_visit_cb_t foreach_p,
                                           void *user_data_p);

/* Calls the callback with each name a for-in over the object sees and its
 * value (both lent for the call).  False for a non-object and when a getter
 * threw (the error is dropped); true otherwise, also when the callback
 * stopped the walk.
 *
 *   zorvy_foreach_object_property (object, print_pair, NULL);
 */
bool zorvy_foreach_object_property (const zorvy_api_value_t obj_val,
                                    zorvy_property_visit_cb_t foreach_p,
                                    void *user_data_p);

/* ------------------------------------------ array buffers and typed arrays
 *
 * Buffers and typed arrays passed in are looked at through the error flag.
 * Byte offsets and lengths are checked against the buffer: nothing is read
 * or written outside it. */

/* Element kinds of typed arrays.  The -f builds have no Float64Array: there
 * ZORVY_TA_FLOAT64 is refused like a kind that does not exist. */
typedef enum
{
  ZORVY_TA_NONE = 0, /* not a typed array */
  ZORVY_TA_UINT8 = 1,
  ZORVY_TA_UINT8_CLAMPED = 2,
  ZORVY_TA_INT8 = 3,
  ZORVY_TA_UINT16 = 4,
  ZORVY_TA_INT16 = 5,
  ZORVY_TA_UINT32 = 6,
  ZORVY_TA_INT32 = 7,
  ZORVY_TA_FLOAT32 = 8,
  ZORVY_TA_FLOAT64 = 9
} zorvy_typed_array_kind_t;

bool zorvy_value_is_arraybuffer (const zorvy_api_value_t value);
bool zorvy_value_is_typedarray (const zorvy_api_value_t value);

/* A new ArrayBuffer of zeroed bytes that the engine owns.  A length the heap
 * cannot hold, even after a collection, gives an error value holding a
 * RangeError.
 *
 *   zorvy_api_value_t buffer = zorvy_create_arraybuffer (16);
 *   zorvy_release_value (buffer);
 */
zorvy_api_value_t zorvy_create_arraybuffer (const zorvy_length_t size);

/* An ArrayBuffer over the host's bytes, which the host keeps valid until
 * free_cb (may be NULL) is called with buffer_p; the collector calls it once,
 * when the buffer object is freed (at the latest in zorvy_cleanup).  A size
 * of 0, a size above 0xFFFFFFE0 or a null pointer gives an error value
 * holding a RangeError, and free_cb is not called.
 *
 *   static uint8_t bytes[64];
 *   zorvy_api_value_t buffer = zorvy_create_arraybuffer_external (sizeof (bytes), bytes, NULL);
 *   zorvy_release_value (buffer);
 */
zorvy_api_value_t zorvy_create_arraybuffer_external (const zorvy_length_t size,
                                                     uint8_t *buffer_p,
                                                     zorvy_native_free_cb_t free_cb);

/* Copy bytes into or out of the buffer from byte offset on, at most up to its
 * end, and return the count copied: 0 for a value that is no ArrayBuffer, an
 * offset at or past its end or a null pointer.
 *
 *   uint8_t out[8];
 *   zorvy_length_t n = zorvy_arraybuffer_read (buffer, 0, out, sizeof (out));
 */
zorvy_length_t zorvy_arraybuffer_write (const zorvy_api_value_t value,
                                        zorvy_length_t offset,
                                        const uint8_t *buf_p,
                                        zorvy_length_t buf_size);
zorvy_length_t zorvy_arraybuffer_read (const zorvy_api_value_t value,
                                       zorvy_length_t offset,
                                       uint8_t *buf_p,
                                       zorvy_length_t buf_size);

/* The byte length of an ArrayBuffer, 0 for anything else. */
zorvy_length_t zorvy_get_arraybuffer_byte_length (const zorvy_api_value_t value);

/* The host's bytes of a buffer made by zorvy_create_arraybuffer_external,
 * with one more reference of the handle taken: release the handle once more
 * when done with the pointer.  NULL, taking nothing, for an engine-owned
 * buffer and any other value.
 *
 *   uint8_t *bytes = zorvy_get_arraybuffer_pointer (buffer);
 *   if (bytes != NULL)
 *   {
 *     ...
 *     zorvy_release_value (buffer);
 *   }
 */
uint8_t *zorvy_get_arraybuffer_pointer (const zorvy_api_value_t value);

/* A new typed array of length elements over a new zeroed buffer, or an error
 * value: a TypeError for an unknown kind, a RangeError when the byte size
 * exceeds 0xFFFFFFE0 or the heap cannot hold the buffer.
 *
 *   zorvy_api_value_t words = zorvy_create_typedarray (ZORVY_TA_INT32, 4);  // 16 bytes
 *   zorvy_release_value (words);
 */
zorvy_api_value_t zorvy_create_typedarray (zorvy_typed_array_kind_t kind, zorvy_length_t length);

/* A typed array over length elements of the buffer from byte_offset on, as
 * new Kind (buffer, byte_offset, length) makes it, or an error value: a
 * TypeError for an unknown kind or a value that is no ArrayBuffer, a
 * RangeError for a misaligned offset, a view past the buffer's end, or an
 * offset or length above 2^31 - 1 or (in the -f builds) above what a 32-bit
 * float holds exactly.
 *
 *   zorvy_api_value_t tail = zorvy_create_typedarray_for_arraybuffer_sz (ZORVY_TA_UINT16, buffer, 4, 2);
 *   zorvy_release_value (tail);
 */
zorvy_api_value_t zorvy_create_typedarray_for_arraybuffer_sz (zorvy_typed_array_kind_t kind,
                                                              const zorvy_api_value_t arraybuffer,
                                                              zorvy_length_t byte_offset,
                                                              zorvy_length_t length);

/* The same over as many whole elements as the buffer holds. */
zorvy_api_value_t zorvy_create_typedarray_for_arraybuffer (zorvy_typed_array_kind_t kind,
                                                           const zorvy_api_value_t arraybuffer);

/* The kind of a typed array, ZORVY_TA_NONE for anything else. */
zorvy_typed_array_kind_t zorvy_get_typedarray_type (zorvy_api_value_t value);

/* The element count of a typed array, 0 for anything else. */
zorvy_length_t zorvy_get_typedarray_length (zorvy_api_value_t value);

/* The typed array's ArrayBuffer, with one reference for the host; its byte
 * offset and byte length go to the outputs that are not null.  An error
 * value holding a TypeError for anything else.
 *
 *   zorvy_length_t offset, length;
 *   zorvy_api_value_t buffer = zorvy_get_typedarray_buffer (words, &offset, &length);
 *   zorvy_release_value (buffer);
 */
zorvy_api_value_t zorvy_get_typedarray_buffer (zorvy_api_value_t value,
                                               zorvy_length_t *byte_offset,
                                               zorvy_length_t *byte_length);

/* Whether the bytes are well-formed UTF-8 (no overlong forms, nothing above
 * U+10FFFF, no pair of surrogates where one four-byte form belongs) or
 * CESU-8; false for a null pointer with a non-zero size.  Need no running
 * engine.
 *
 *   if (!zorvy_is_valid_utf8_string (text, size)) ...  // refuse the text
 */
bool zorvy_is_valid_utf8_string (const zorvy_char_t *utf8_buf_p, zorvy_size_t buf_size);
bool zorvy_is_valid_cesu8_string (const zorvy_char_t *cesu8_buf_p, zorvy_size_t buf_size);

/* -------------------------------------------------------------- snapshots
 *
 * A snapshot is compiled code saved into a buffer of 32-bit words that the
 * host owns, to be run later without compiling the source again.  It is good
 * only for the number width that wrote it: the header records it, and a
 * buffer of the other width is refused like one of another version.  The
 * buffer must be 4-byte aligned (as a uint32_t array is); one at another
 * address is refused without being read: the save functions return 0, the
 * run and load functions give a TypeError "Invalid snapshot format", and
 * zorvy_merge_snapshots fails as for an invalid input, or an output buffer
 * too small.  Sizes are in bytes.  A static snapshot holds only code whose names and constants need no
 * literal table (built-in names, small integers) and runs from the host's
 * buffer without any copy. */

/* Flags of zorvy_parse_and_save_snapshot_with_args. */
typedef enum
{
  ZORVY_SNAPSHOT_WRITE_STATIC = 0x1, /* a static snapshot */
  ZORVY_SNAPSHOT_WRITE_STRICT = 0x2, /* compile as strict code */
  ZORVY_SNAPSHOT_WRITE_AS_EVAL = 0x4 /* the code runs as eval code */
} zorvy_snapshot_write_flags_t;

/* Compiles a script and saves it into the buffer.  Returns the bytes written,
 * or 0 when the source does not compile or the snapshot does not fit (the
 * buffer's content is then undefined).  With is_for_global false the code
 * later runs as indirect eval code, whose completion value is returned.
 *
 *   static uint32_t buffer[1024];
 *   size_t size = zorvy_parse_and_save_snapshot ((const zorvy_char_t *) "6 * 7", 5, true, false,
 *                                                buffer, sizeof (buffer));
 */
size_t zorvy_parse_and_save_snapshot (const zorvy_char_t *source_p,
                                      size_t source_size,
                                      bool is_for_global,
                                      bool is_strict,
                                      uint32_t *buffer_p,
                                      size_t buffer_size);

/* As zorvy_parse_and_save_snapshot, as a static snapshot: 0 also when the
 * code names anything but built-in names or holds any other constant than a
 * small integer (a regular expression included). */
size_t zorvy_parse_and_save_static_snapshot (const zorvy_char_t *source_p,
                                             size_t source_size,
                                             bool is_for_global,
                                             bool is_strict,
                                             uint32_t *buffer_p,
                                             size_t buffer_size);

/* Compiles a function body with a formal parameter list and saves it; load
 * it with zorvy_load_function_snapshot_at.
 *
 *   size_t size = zorvy_parse_and_save_function_snapshot ((const zorvy_char_t *) "return a + b", 12,
 *                                                         (const zorvy_char_t *) "a, b", 4, false,
 *                                                         buffer, sizeof (buffer));
 */
size_t zorvy_parse_and_save_function_snapshot (const zorvy_char_t *source_p,
                                               size_t source_size,
                                               const zorvy_char_t *args_p,
                                               size_t args_size,
                                               bool is_strict,
                                               uint32_t *buffer_p,
                                               size_t buffer_size);

/* As zorvy_parse_and_save_function_snapshot, as a static snapshot. */
size_t zorvy_parse_and_save_static_function_snapshot (const zorvy_char_t *source_p,
                                                      size_t source_size,
                                                      const zorvy_char_t *args_p,
                                                      size_t args_size,
                                                      bool is_strict,
                                                      uint32_t *buffer_p,
                                                      size_t buffer_size);

/* The common writer: args_p null compiles script code, otherwise function
 * code with that parameter list; flags are zorvy_snapshot_write_flags_t. */
size_t zorvy_parse_and_save_snapshot_with_args (const zorvy_char_t *source_p,
                                                size_t source_size,
                                                const zorvy_char_t *args_p,
                                                size_t args_size,
                                                uint32_t flags,
                                                uint32_t *buffer_p,
                                                size_t buffer_size);

/* Runs function 0 of a snapshot as global code (or as indirect eval code when
 * it was saved so) and returns its completion value, or an error value: a
 * TypeError for a buffer that is not a valid snapshot of this configuration
 * ("Invalid snapshot version or unsupported features present" for one of
 * another version or number width), or what the code threw.  Without
 * copy_bytecode the byte code stays in the host's buffer, which must then
 * stay unchanged and allocated until zorvy_cleanup; a static snapshot always
 * runs so, and with copy_bytecode set it gives an Error.
 *
 *   zorvy_api_value_t result = zorvy_exec_snapshot (buffer, size, true);  // 42
 *   zorvy_release_value (result);
 */
zorvy_api_value_t zorvy_exec_snapshot (const uint32_t *snapshot_p, size_t snapshot_size, bool copy_bytecode);

/* zorvy_exec_snapshot of function func_index of a merged snapshot; an index
 * past the last function gives an error value holding a RangeError. */
zorvy_api_value_t zorvy_exec_snapshot_at (const uint32_t *snapshot_p,
                                          size_t snapshot_size,
                                          size_t func_index,
                                          bool copy_bytecode);

/* A new function object of the global scope over function func_index of the
 * snapshot, or an error value as zorvy_exec_snapshot_at.  The host releases it.
 *
 *   zorvy_api_value_t add = zorvy_load_function_snapshot_at (buffer, size, 0, false);
 */
zorvy_api_value_t zorvy_load_function_snapshot_at (const uint32_t *snapshot_p,
                                                   size_t snapshot_size,
                                                   size_t func_index,
                                                   bool copy_bytecode);

/* Joins two or more snapshots into one whose functions keep the inputs' order
 * (function i of the result is reached with zorvy_exec_snapshot_at).  Returns
 * the bytes written, or 0 with *error_p set to a constant text naming the
 * failure; *error_p is null after a success.  The inputs are not changed.
 *
 *   const uint32_t *inputs[2] = { first, second };
 *   size_t sizes[2] = { first_size, second_size };
 *   const char *error_p;
 *   size_t size = zorvy_merge_snapshots (inputs, sizes, 2, out, sizeof (out), &error_p);
 */
size_t zorvy_merge_snapshots (const uint32_t **inp_buffers_p,
                              size_t *inp_buffer_sizes_p,
                              size_t number_of_snapshots,
                              uint32_t *out_buffer_p,
                              size_t out_buffer_size,
                              const char **error_p);

/* Compiles a script and writes the identifier-like names it uses, shortest
 * first, as declarations for zorvy_register_magic_strings (is_c_format) or as
 * lines "size name".  Returns the bytes written (no terminating zero), or 0
 * when the source does not compile, no name qualifies or the text does not fit. */
size_t zorvy_parse_and_save_literals (const zorvy_char_t *source_p,
                                      size_t source_size,
                                      bool is_strict,
                                      uint32_t *buffer_p,
                                      size_t buffer_size,
                                      bool is_c_format);

/* ---------------------------------------------------- extension handlers
 *
 * Ready-made host functions; install them with zorvyx_handler_register_global. */

/* assert (true) returns true; any other call ends the process with status 120. */
zorvy_api_value_t zorvyx_handler_assert (const zorvy_api_value_t func_obj_val,
                                         const zorvy_api_value_t this_p,
                                         const zorvy_api_value_t args_p[],
                                         const zorvy_length_t args_cnt);

/* gc () runs a collection and returns undefined. */
zorvy_api_value_t zorvyx_handler_gc (const zorvy_api_value_t func_obj_val,
                                     const zorvy_api_value_t this_p,
                                     const zorvy_api_value_t args_p[],
                                     const zorvy_length_t args_cnt);

/* print (...) writes its arguments as strings, separated by spaces and ended
 * by a newline, through zorvyx_port_handler_print_char (a zero character as
 * \u0000); returns undefined, or the error of an argument whose toString threw. */
zorvy_api_value_t zorvyx_handler_print (const zorvy_api_value_t func_obj_val,
                                        const zorvy_api_value_t this_p,
                                        const zorvy_api_value_t args_p[],
                                        const zorvy_length_t args_cnt);

/* Makes the handler a function property of the global object under the
 * zero-terminated name; returns the value true or an error value, which the
 * caller releases.
 *
 *   zorvy_release_value (zorvyx_handler_register_global ((const zorvy_char_t *) "print", zorvyx_handler_print));
 */
zorvy_api_value_t zorvyx_handler_register_global (const zorvy_char_t *name_p, zorvy_host_handler_t handler_p);

#ifdef __cplusplus
}
#endif
#endif /* !ZORVY_H */
