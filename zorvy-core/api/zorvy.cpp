/* Embedding interface: life cycle, context data, host magic strings, features, memory answers, parsing and running. */
#include <string.h>

#include "ecma-builtins.h"
#include "ecma-eval.h"
#include "ecma-function-object.h"
#include "ecma-gc.h"
#include "ecma-jobqueue.h"
#include "ecma-lex-env.h"
#include "ecma-promise-object.h"
#include "js-parser.h"
#include "lit-magic-strings.h"
#include "vm.h"
#include "zmem.h"
#include "zorvy-api.h"

// Starts and stops the engine and carries host requests between the two. Zeroing the context,
// preparing memory and then the value runtime sets the order of start-up; shutdown undoes it
// backwards after releasing host data and queued jobs. Source text is compiled into a function
// object bound to the global environment, and running accepts just such a function. Failures of
// parsing or running come back as values with an error flag, while breaking the life cycle stops
// the process. The state lives in the single global context, so one engine exists at a time.
extern "C" void
zorvy_init (zorvy_start_flags_t flags)
{
  // Tested before the context is wiped, since the wipe would also erase the bit that shows an
  // engine is running. After zorvy_cleanup the bit is clear and a new start is accepted.
  if (ZORVY_UNLIKELY ((ZORVY_CONTEXT (ecma_status_word) & ECMA_STATUS_API_READY) != 0))
  {
    zorvy_unreachable (ZORVY_API_SOURCE_PATH, "zorvy_init", ZORVY_API_REINIT_LINE);
  }

  // Lists, counters and cached pointers all begin as zero or null. The flags and the status word
  // must be written after this, or they would be lost.
  memset (&zorvy_global_context, 0, sizeof (zorvy_global_context));

  ZORVY_CONTEXT (api_init_flags) = flags;
  ZORVY_CONTEXT (ecma_status_word) = ECMA_STATUS_API_READY;

  zmem_init ();
  ecma_init ();
}

/* Queued promise jobs own copies of values; they are released unrun before
 * the heap's final check rather than failing it. */
static void
zorvy_release_queued_jobs (void)
{
  ecma_job_node_t *node_p = ZORVY_CONTEXT (ecma_jobs_first_p);

  while (node_p != NULL)
  {
    // The link is read first because the node itself is freed at the end of this round.
    ecma_job_node_t *next_p = node_p->link_p;

    // The run function doubles as the tag that tells which record data_p points to, and so which
    // values to release and what size to free.
    if (node_p->run_fn == ecma_process_promise_reaction_job)
    {
      ecma_reaction_job_data_t *job_p = (ecma_reaction_job_data_t *) node_p->data_p;
      ecma_free_value (job_p->reaction);
      ecma_free_value (job_p->argument);
      zmem_heap_free_block (job_p, sizeof (ecma_reaction_job_data_t));
    }
    else
    {
      // A new kind of job needs its own branch in this chain; otherwise it stops the engine here.
      ZORVY_ASSERT (node_p->run_fn == ecma_run_resolve_thenable_job);

      ecma_thenable_job_data_t *job_p = (ecma_thenable_job_data_t *) node_p->data_p;
      ecma_free_value (job_p->promise);
      ecma_free_value (job_p->thenable);
      ecma_free_value (job_p->then_fn);
      zmem_heap_free_block (job_p, sizeof (ecma_thenable_job_data_t));
    }

    zmem_heap_free_block (node_p, sizeof (ecma_job_node_t));
    node_p = next_p;
  }

  // Until this call the context still refers to nodes that have just been freed.
  ecma_job_queue_init ();
}

// Takes the engine down in the order host data, queued jobs, value runtime, heap. Host callbacks
// come first because they may still use the engine, and a job they queue is then released by the
// next step.
extern "C" void
zorvy_cleanup (void)
{
  zorvy_assert_api_available ();

  /* Newest first; the engine stays usable inside on_destroy, so each item is
   * unlinked only after its callback ran. */
  for (zorvy_context_data_header_t *item_p = ZORVY_CONTEXT (api_user_data_head), *next_p = NULL; item_p != NULL;
       item_p = next_p)
  {
    const zorvy_user_data_kind_t *kind_p = item_p->kind_p;

    if (kind_p->on_destroy != NULL)
    {
      kind_p->on_destroy ((void *) (item_p + 1));
    }

    next_p = item_p->next_p;
    // The size is worked out again from the kind, so the host must keep the kind record alive and
    // its data_size unchanged from the first request for the data until cleanup.
    zmem_heap_free_block (item_p, sizeof (zorvy_context_data_header_t) + kind_p->data_size);
  }
  ZORVY_CONTEXT (api_user_data_head) = NULL;

  zorvy_release_queued_jobs ();

  ecma_finalize ();
  zmem_finalize ();

  // Cleared last, after which zorvy_init is allowed again and zorvy_get_context_data answers null.
  // The other fields keep their old contents until the next start wipes them.
  ZORVY_CONTEXT (ecma_status_word) &= ~ECMA_STATUS_API_READY;
}

// Finds the host's block for this kind, or makes it on the first request. Later requests return
// the same address until cleanup.
extern "C" void *
zorvy_get_context_data (const zorvy_user_data_kind_t *kind_p)
{
  /* Without a running engine there is no heap to take the block from. */
  if ((ZORVY_CONTEXT (ecma_status_word) & ECMA_STATUS_API_READY) == 0 || kind_p == NULL)
  {
    return NULL;
  }

  for (zorvy_context_data_header_t *item_p = ZORVY_CONTEXT (api_user_data_head); item_p != NULL;
       item_p = item_p->next_p)
  {
    // Kinds are compared by address, so two records with equal contents get separate blocks.
    if (item_p->kind_p == kind_p)
    {
      return (void *) (item_p + 1);
    }
  }

  // A size beyond the whole heap can never be met, so it ends the process before the header size
  // is added to it.
  if (kind_p->data_size > ZMEM_HEAP_TOTAL_SIZE)
  {
    zorvy_fatal (ERR_OUT_OF_MEMORY);
  }

  zorvy_context_data_header_t *item_p = (zorvy_context_data_header_t *) zmem_heap_alloc_block (
    sizeof (zorvy_context_data_header_t) + kind_p->data_size);
  item_p->kind_p = kind_p;
  item_p->next_p = ZORVY_CONTEXT (api_user_data_head);
  // Linked before on_create runs, so a callback that asks for its own kind gets this block instead
  // of creating another one without end.
  ZORVY_CONTEXT (api_user_data_head) = item_p;

  void *data_p = (void *) (item_p + 1);
  // A kind without on_create therefore starts from zero bytes.
  memset (data_p, 0, kind_p->data_size);

  if (kind_p->on_create != NULL)
  {
    kind_p->on_create (data_p);
  }
  return data_p;
}

/* A table that breaks the registry's rules, or a second table, is refused
 * whole and silently: nothing of it is kept. */
extern "C" void
zorvy_register_magic_strings (const zorvy_char_ptr_t *ex_str_items_p,
                              uint32_t count,
                              const zorvy_length_t *str_lengths_p)
{
  zorvy_assert_api_available ();

  lit_magic_strings_ex_set (ex_str_items_p, count, str_lengths_p);
}

extern "C" void
zorvy_gc (void)
{
  zorvy_assert_api_available ();

  // Goes straight to the collector, past the threshold in ecma_free_unused_memory, so a host
  // request collects even when few objects are new. Normal severity leaves the property maps in
  // place.
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
}

extern "C" void
zorvy_get_memory_limits (size_t *out_data_bss_brk_limit_p, size_t *out_stack_limit_p)
{
  *out_data_bss_brk_limit_p = 0x4000400u; /* the heap plus 1 KiB of other static data */
  *out_stack_limit_p = 0x200000u;
}

// The answer is always false and the record is left unwritten, so a caller must test the result
// before reading it.
extern "C" bool
zorvy_get_memory_stats (zorvy_heap_usage_t *out_stats_p)
{
  ZORVY_UNUSED (out_stats_p);
  return false;
}

extern "C" bool
zorvy_is_feature_enabled (zorvy_feature_id_t feature)
{
  constexpr bool answers[ZORVY_FEATURE__COUNT] = { true, false, true, false, true, true, true, true, false, false };
  const uint32_t id = zorvy_api_enum_bits (feature);

  return id < (uint32_t) ZORVY_FEATURE__COUNT && answers[id]; /* an id this build does not know: not there */
}

extern "C" void *
zorvy_create_instance (uint32_t heap_size, void *alloc, void *cb_data_p)
{
  ZORVY_UNUSED (heap_size);
  ZORVY_UNUSED (alloc);
  ZORVY_UNUSED (cb_data_p);
  return NULL;
}

extern "C" void
zorvy_set_vm_exec_stop_callback (void *stop_cb, void *user_p, uint32_t frequency)
{
  ZORVY_UNUSED (stop_cb);
  ZORVY_UNUSED (user_p);
  ZORVY_UNUSED (frequency);
}

/* ------------------------------------------------ parsing, running, eval */

/* Global code of a script function, run with the global object as this. */
static ecma_value_t
zorvy_run_global_code (const ecma_compiled_code_t *bytecode_p)
{
  return vm_run_global (bytecode_p);
}

/* A null text is taken as the empty one, whatever size comes with it. */
static const lit_utf8_octet_t zorvy_empty_text[1] = { 0 };

// The size is corrected through the pointer, so a caller has to read its size variable after this
// call. With a null text and a size of 10, the caller goes on with size 0.
static inline const lit_utf8_octet_t *
zorvy_source_or_empty (const zorvy_char_t *source_p, zorvy_size_t *source_size_p)
{
  if (source_p == NULL)
  {
    *source_size_p = 0;
    return zorvy_empty_text;
  }
  return (const lit_utf8_octet_t *) source_p;
}

/* Compiles script code (arg_list_p NULL) or function code into a function of the global scope. */
static ecma_value_t
zorvy_parse_into_function (const lit_utf8_octet_t *arg_list_p,
                           zorvy_size_t arg_list_size,
                           const zorvy_char_t *source_p,
                           zorvy_size_t source_size,
                           bool is_strict)
{
  const lit_utf8_octet_t *text_p = zorvy_source_or_empty (source_p, &source_size);
  ecma_compiled_code_t *bytecode_p = NULL;

  const ecma_value_t status =
    parser_parse_script (arg_list_p, arg_list_size, text_p, source_size, is_strict, &bytecode_p);

  if (ecma_is_value_error_mark (status))
  {
    return ecma_create_error_reference_from_context ();
  }

  ecma_free_value (status);

  bytecode_p->status_flags = (uint16_t) (bytecode_p->status_flags | CBC_CODE_FLAGS_HOST_ENTRY);
  ecma_object_t *func_p = ecma_op_create_function_object (ecma_get_global_environment (), bytecode_p);
  ecma_bytecode_deref (bytecode_p); /* the function holds its own reference */

  return ecma_make_object_value (func_p);
}

extern "C" zorvy_api_value_t
zorvy_parse (const zorvy_char_t *source_p, zorvy_size_t source_size, bool is_strict)
{
  zorvy_assert_api_available ();

  return zorvy_parse_into_function (NULL, 0, source_p, source_size, is_strict);
}

extern "C" zorvy_api_value_t
zorvy_parse_named_resource (const zorvy_char_t *resource_name_p,
                            zorvy_size_t resource_name_length,
                            const zorvy_char_t *source_p,
                            zorvy_size_t source_size,
                            bool is_strict)
{
  ZORVY_UNUSED (resource_name_p);
  ZORVY_UNUSED (resource_name_length);

  return zorvy_parse (source_p, source_size, is_strict);
}

extern "C" zorvy_api_value_t
zorvy_parse_function (const zorvy_char_t *resource_name_p,
                      zorvy_size_t resource_name_length,
                      const zorvy_char_t *arg_list_p,
                      zorvy_size_t arg_list_size,
                      const zorvy_char_t *source_p,
                      zorvy_size_t source_size,
                      bool is_strict)
{
  zorvy_assert_api_available ();

  ZORVY_UNUSED (resource_name_p);
  ZORVY_UNUSED (resource_name_length);

  /* A non-null list, empty when absent, is what makes the compiler produce function code. */
  const lit_utf8_octet_t *list_p = zorvy_source_or_empty (arg_list_p, &arg_list_size);

  return zorvy_parse_into_function (list_p, arg_list_size, source_p, source_size, is_strict);
}

/* Only what zorvy_parse, zorvy_parse_function or a snapshot load made: a
 * script function whose scope is the global environment itself, over the top
 * block of the code.  A function made inside a function that needs no
 * environment of its own has the global scope too, so the scope alone does
 * not tell; a static block cannot be marked and passes on its scope. */
static bool
zorvy_is_global_script_function (ecma_value_t value)
{
  if (!ecma_is_value_object (value))
  {
    return false;
  }

  ecma_object_t *func_p = ecma_get_object_from_value (value);

  if (ecma_get_object_type (func_p) != ECMA_OBJECT_TYPE_FUNCTION || ecma_get_object_is_builtin (func_p))
  {
    return false;
  }

  const zmem_cpointer_t scope_cp = ((ecma_object_ext_t *) func_p)->u.script_func.env_cp;
  const uint16_t code_flags = ecma_op_function_get_compiled_code (func_p)->status_flags;

  return (zmem_cp_get<ecma_object_t> (scope_cp) == ecma_get_global_environment ()
          && (code_flags & (CBC_CODE_FLAGS_HOST_ENTRY | CBC_CODE_FLAGS_STATIC_FUNCTION)) != 0);
}

extern "C" zorvy_api_value_t
zorvy_run (const zorvy_api_value_t func_val)
{
  zorvy_assert_api_available ();

  if (!zorvy_is_global_script_function (func_val))
  {
    // A wrong argument gives an error value and runs nothing.
    return zorvy_api_type_error ();
  }

  const ecma_compiled_code_t *bytecode_p = ecma_op_function_get_compiled_code (ecma_get_object_from_value (func_val));

  return zorvy_api_result (zorvy_run_global_code (bytecode_p));
}

extern "C" zorvy_api_value_t
zorvy_eval (const zorvy_char_t *source_p, zorvy_size_t source_size, bool is_strict)
{
  zorvy_assert_api_available ();

  ZORVY_UNUSED (is_strict); /* an indirect eval is strict only by its own directive */

  const lit_utf8_octet_t *text_p = zorvy_source_or_empty (source_p, &source_size);

  return zorvy_api_result (ecma_op_eval_chars_buffer (text_p, source_size, false, false));
}

extern "C" zorvy_api_value_t
zorvy_run_all_enqueued_jobs (void)
{
  zorvy_assert_api_available ();

  return zorvy_api_result (ecma_process_all_enqueued_jobs ());
}

extern "C" zorvy_api_value_t
zorvy_get_global_object (void)
{
  zorvy_assert_api_available ();

  return ecma_make_object_value (ecma_builtin_get (ECMA_BUILTIN_ID_GLOBAL));
}

// Owns a complete engine life cycle, so it must not be called while an engine is running. A parse
// error and a run error both give false. It does not call zorvy_run_all_enqueued_jobs, so jobs
// still queued after the script are released unrun by the cleanup.
extern "C" bool
zorvy_run_simple (const zorvy_char_t *script_source_p, zorvy_size_t script_source_size, zorvy_start_flags_t flags)
{
  zorvy_init (flags);

  bool is_ok = false;
  const zorvy_api_value_t code = zorvy_parse (script_source_p, script_source_size, false);

  if (!zorvy_value_has_error_flag (code))
  {
    const zorvy_api_value_t result = zorvy_run (code);

    is_ok = !zorvy_value_has_error_flag (result);
    zorvy_release_value (result);
  }

  // Reached on both paths, because an error value needs releasing just as a function does, and
  // that must happen before the heap goes away.
  zorvy_release_value (code);
  zorvy_cleanup ();
  return is_ok;
}
