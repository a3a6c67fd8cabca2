/* Promise objects: creation, resolving functions, settling, capabilities, then and the reaction jobs. */
#include "ecma-promise-object.h"

#include "ecma-builtins.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-function-object.h"
#include "ecma-gc.h"
#include "ecma-jobqueue.h"
#include "ecma-objects-general.h"
#include "lit-magic-strings.h"

// Keeps each promise as a class object with a state, a result and two reaction lists, and moves it
// out of the pending state once. Resolving functions come in pairs that share one boolean object,
// so the first call of either uses up both. Registering handlers builds reaction records around a
// capability, which bundles the derived promise with its own resolving pair. The records wait in
// the lists while the promise is pending; otherwise the matching one becomes a job at once. The
// job functions run the handlers and pass the outcome to the capability, which settles the derived
// promise and so continues the chain.
extern "C" bool
ecma_is_promise (ecma_object_t *obj_p)
{
  return ecma_object_class_is (obj_p, LIT_MAGIC_STRING_PROMISE_UL);
}

// Returns a copy that the caller must free. A pending promise yields the undefined stored at
// creation, so only the state tells it apart from one fulfilled with undefined.
extern "C" ecma_value_t
ecma_promise_get_result (ecma_object_t *obj_p)
{
  ZORVY_ASSERT (ecma_is_promise (obj_p));

  return ecma_copy_value (((ecma_object_ext_t *) obj_p)->u.class_prop.u.value);
}

// Stores the value as passed, without copying it, so a non-object value must come with a reference
// that the promise can keep. The slot must still hold the undefined from creation.
extern "C" void
ecma_promise_set_result (ecma_object_t *obj_p, ecma_value_t result)
{
  ZORVY_ASSERT (ecma_is_promise (obj_p));

  ecma_object_ext_t *ext_object_p = (ecma_object_ext_t *) obj_p;

  ZORVY_ASSERT (ext_object_p->u.class_prop.u.value == ECMA_VALUE_UNDEFINED);

  ext_object_p->u.class_prop.u.value = result;
}

extern "C" uint8_t
ecma_promise_get_state (ecma_object_t *obj_p)
{
  ZORVY_ASSERT (ecma_is_promise (obj_p));

  return ((ecma_promise_object_t *) obj_p)->promise_state;
}

// Changes the state field alone. Result and reaction lists have to change with it, which is why
// settling goes through ecma_promise_settle.
extern "C" void
ecma_promise_set_state (ecma_object_t *obj_p, uint8_t state)
{
  ZORVY_ASSERT (ecma_is_promise (obj_p));

  ((ecma_promise_object_t *) obj_p)->promise_state = state;
}

// Reads the flag from the internal value slot of a Boolean object. Two functions must see the same
// change, and a plain boolean would be stored in each of them separately.
extern "C" bool
ecma_get_already_resolved_bool_value (ecma_value_t already_resolved)
{
  ZORVY_ASSERT (ecma_is_value_object (already_resolved));

  ecma_object_t *flag_p = ecma_get_object_from_value (already_resolved);

  ZORVY_ASSERT (ecma_object_class_is (flag_p, LIT_MAGIC_STRING_BOOLEAN_UL));

  return ((ecma_object_ext_t *) flag_p)->u.class_prop.u.value == ECMA_VALUE_BOOLEAN_TRUE;
}

// Goes one way: nothing here sets a flag back to false. A promise that must become resolvable
// again gets a new pair with a new flag, as in ecma_run_resolve_thenable_job.
extern "C" void
ecma_set_already_resolved_value (ecma_value_t already_resolved)
{
  ZORVY_ASSERT (ecma_is_value_object (already_resolved));

  ecma_object_t *flag_p = ecma_get_object_from_value (already_resolved);

  ZORVY_ASSERT (ecma_object_class_is (flag_p, LIT_MAGIC_STRING_BOOLEAN_UL));

  ((ecma_object_ext_t *) flag_p)->u.class_prop.u.value = ECMA_VALUE_BOOLEAN_TRUE;
}

/* Stores value under a hidden name of a promise or a resolving function. */
static void
ecma_promise_put_internal (ecma_object_t *obj_p, lit_magic_string_id_t name_id, ecma_value_t value)
{
  ecma_free_value (ecma_op_object_put (obj_p, ecma_get_magic_string (name_id), value, false));
}

// Queues one job per reaction, in list order and with the same value, then frees the list. The
// caller must replace any field that still points to reactions_p.
extern "C" void
ecma_promise_dispatch_reactions (ecma_values_collection_t *reactions_p, ecma_value_t value)
{
  for (ecma_value_t *item_p = ecma_collection_iterator_init (reactions_p); item_p != NULL;
       item_p = ecma_collection_iterator_next (item_p))
  {
    ecma_enqueue_promise_reaction_job (*item_p, value);
  }

  // Matches the option used when ecma_promise_then appended: the list took no references to the
  // reaction objects, so freeing it must not release any.
  ecma_free_values_collection (reactions_p, ECMA_COLLECTION_SKIP_OBJECT_REFS);
}

/* The reactions are held only through the promise's lists, so the lists stay
 * in place until every waiting reaction holds its own reference as a job. */
static void
ecma_promise_settle (ecma_value_t promise, ecma_value_t value, uint8_t state)
{
  ecma_object_t *obj_p = ecma_get_object_from_value (promise);
  ecma_promise_object_t *promise_p = (ecma_promise_object_t *) obj_p;

  ZORVY_ASSERT (ecma_promise_get_state (obj_p) == ECMA_PROMISE_STATE_PENDING);

  ecma_promise_set_state (obj_p, state);
  // Non-object values are copied for the promise, while an object is stored without an added
  // reference. Either way the caller keeps its own reference to value and frees it itself.
  ecma_promise_set_result (obj_p, ecma_copy_value_if_not_object (value));

  // Both replacements are allocated before the old lists are touched. Nothing then has to be
  // allocated between the freeing of the dispatched list and the overwriting of the promise field
  // that points to it.
  ecma_values_collection_t *new_fulfill_p = ecma_new_values_collection ();
  ecma_values_collection_t *new_reject_p = ecma_new_values_collection ();

  ecma_values_collection_t *dispatched_p = promise_p->fulfill_reactions_p;
  ecma_values_collection_t *dropped_p = promise_p->reject_reactions_p;

  // Each then call on a pending promise put one record in either list, so one of the two runs and
  // its twin is dropped. After two such calls, a rejection queues the two records of
  // reject_reactions_p and discards the two of fulfill_reactions_p.
  if (state == ECMA_PROMISE_STATE_FAILED)
  {
    dispatched_p = promise_p->reject_reactions_p;
    dropped_p = promise_p->fulfill_reactions_p;
  }

  ecma_promise_dispatch_reactions (dispatched_p, value);

  promise_p->fulfill_reactions_p = new_fulfill_p;
  promise_p->reject_reactions_p = new_reject_p;

  ecma_free_values_collection (dropped_p, ECMA_COLLECTION_SKIP_OBJECT_REFS);
}

// Takes value as the final result without looking for a then method; ecma_promise_resolve_handler
// has made that decision before calling. The promise must be pending.
extern "C" void
ecma_fulfill_promise (ecma_value_t promise, ecma_value_t value)
{
  ecma_promise_settle (promise, value, ECMA_PROMISE_STATE_SUCCEEDED);
}

extern "C" void
ecma_reject_promise (ecma_value_t promise, ecma_value_t reason)
{
  ecma_promise_settle (promise, reason, ECMA_PROMISE_STATE_FAILED);
}

/* The promise of a resolving function (a copy), and whether this is the
 * first call of it or of its pair; the shared flag then marks both as used. */
static bool
ecma_promise_claim_resolving_function (ecma_value_t function, ecma_value_t *promise_p)
{
  ecma_object_t *func_obj_p = ecma_get_object_from_value (function);

  *promise_p = ecma_op_object_get_by_magic_id (func_obj_p, LIT_INTERNAL_MAGIC_STRING_PROMISE_TARGET);
  const ecma_value_t flag = ecma_op_object_get_by_magic_id (func_obj_p, LIT_INTERNAL_MAGIC_STRING_SETTLED_FLAG);

  ZORVY_ASSERT (ecma_is_value_object (*promise_p) && ecma_is_promise (ecma_get_object_from_value (*promise_p)));

  const bool is_first = !ecma_get_already_resolved_bool_value (flag);

  if (is_first)
  {
    // Marked before the caller looks at the argument. Script run by the later lookup of then may
    // call either function again, and must find the pair already used.
    ecma_set_already_resolved_value (flag);
  }

  ecma_free_value (flag);
  return is_first;
}

// Chooses by the argument: the promise itself rejects with a TypeError, a non-object fulfils, an
// object with a callable then is adopted by a later job, and another object fulfils. A repeated
// call changes nothing. A failing lookup turns into a rejection, so the function returns undefined
// on each path.
extern "C" ecma_value_t
ecma_promise_resolve_handler (const ecma_value_t function,
                              const ecma_value_t this_arg,
                              const ecma_value_t argv[],
                              const ecma_length_t argc)
{
  ZORVY_UNUSED (this_arg);

  ecma_value_t promise;

  if (ecma_promise_claim_resolving_function (function, &promise))
  {

    const ecma_value_t resolution = argc > 0 ? argv[0] : ECMA_VALUE_UNDEFINED;

    // A promise that waited for itself could never settle. Comparing the two values is enough,
    // since both refer to the same object in that case.
    if (resolution == promise)
    {
      ecma_object_t *error_p = ecma_new_standard_error (ECMA_STD_ERROR_TYPE);
      ecma_reject_promise (promise, ecma_make_object_value (error_p));
      ecma_deref_object (error_p);
    }
    else if (!ecma_is_value_object (resolution))
    {
      ecma_fulfill_promise (promise, resolution);
    }
    else
    {
      // Read once and handed on to the job, because then may be a getter: a second read could run
      // script again or give a different function.
      const ecma_value_t then =
        ecma_op_object_get_by_magic_id (ecma_get_object_from_value (resolution), LIT_MAGIC_STRING_THEN);

      if (ecma_is_value_error_mark (then))
      {
        const ecma_value_t thrown = ecma_promise_take_thrown_value ();
        ecma_reject_promise (promise, thrown);
        ecma_free_value (thrown);
      }
      else
      {
        if (ecma_op_is_callable (then))
        {
          // The promise stays pending although its pair is now used up. It can settle only after
          // the job has called then with a new pair.
          ecma_enqueue_promise_resolve_thenable_job (promise, resolution, then);
        }
        else
        {
          // An object such as { then: 5 } is an ordinary value and becomes the result itself.
          ecma_fulfill_promise (promise, resolution);
        }
        ecma_free_value (then);
      }
    }
  }

  // The claim hands out a reference to the promise even when the call comes too late, so it is
  // released on both paths.
  ecma_free_value (promise);
  return ECMA_VALUE_UNDEFINED;
}

// Uses the first argument as the reason, or undefined without arguments. Unlike the resolve
// handler it does not inspect the reason, so a promise or thenable passed here becomes the reason
// itself.
extern "C" ecma_value_t
ecma_promise_reject_handler (const ecma_value_t function,
                             const ecma_value_t this_arg,
                             const ecma_value_t argv[],
                             const ecma_length_t argc)
{
  ZORVY_UNUSED (this_arg);

  ecma_value_t promise;

  if (ecma_promise_claim_resolving_function (function, &promise))
  {
    ecma_reject_promise (promise, argc > 0 ? argv[0] : ECMA_VALUE_UNDEFINED);
  }

  ecma_free_value (promise);
  return ECMA_VALUE_UNDEFINED;
}

/* A resolving function over the promise and the flag. */
static ecma_value_t
ecma_promise_create_resolving_function (ecma_object_t *obj_p, ecma_value_t flag, zorvy_host_handler_t handler)
{
  ecma_object_t *func_obj_p = ecma_op_create_external_function_object (handler);

  // The native handler is given only its function object, so the promise and the flag travel as
  // properties, which ecma_promise_claim_resolving_function reads back.
  ecma_promise_put_internal (func_obj_p, LIT_INTERNAL_MAGIC_STRING_PROMISE_TARGET, ecma_make_object_value (obj_p));
  ecma_promise_put_internal (func_obj_p, LIT_INTERNAL_MAGIC_STRING_SETTLED_FLAG, flag);

  return ecma_make_object_value (func_obj_p);
}

// Each call makes an independent pair with its own unset flag, so a new pair works even when an
// earlier one for the same promise is used up. The caller releases the block with
// ecma_promise_free_resolving_functions.
extern "C" ecma_promise_resolving_functions_t *
ecma_promise_create_resolving_functions (ecma_object_t *obj_p)
{
  const ecma_value_t flag = ecma_op_create_boolean_object (ECMA_VALUE_BOOLEAN_FALSE);

  ecma_promise_resolving_functions_t *funcs_p =
    (ecma_promise_resolving_functions_t *) zmem_heap_alloc_block (sizeof (ecma_promise_resolving_functions_t));

  funcs_p->resolve = ecma_promise_create_resolving_function (obj_p, flag, ecma_promise_resolve_handler);
  funcs_p->reject = ecma_promise_create_resolving_function (obj_p, flag, ecma_promise_reject_handler);

  ecma_free_value (flag); /* the two functions keep it */
  return funcs_p;
}

// Gives up the block and its two references only. A function that script has stored elsewhere, for
// instance in an executor, goes on working.
extern "C" void
ecma_promise_free_resolving_functions (ecma_promise_resolving_functions_t *funcs_p)
{
  ecma_free_value (funcs_p->resolve);
  ecma_free_value (funcs_p->reject);
  zmem_heap_free_block (funcs_p, sizeof (ecma_promise_resolving_functions_t));
}

/* The pair becomes the promise's own, replacing an earlier one. */
static void
ecma_promise_store_resolving_functions (ecma_object_t *obj_p, const ecma_promise_resolving_functions_t *funcs_p)
{
  ecma_promise_put_internal (obj_p, LIT_INTERNAL_MAGIC_STRING_ON_RESOLVE, funcs_p->resolve);
  ecma_promise_put_internal (obj_p, LIT_INTERNAL_MAGIC_STRING_ON_REJECT, funcs_p->reject);
}

/* Hands the capability record of the executor object the pair, when its
 * functions are still unset. */
static ecma_value_t
ecma_promise_fill_capability (ecma_value_t executor, const ecma_promise_resolving_functions_t *funcs_p)
{
  ZORVY_ASSERT (ecma_is_value_object (executor));

  // For this kind of promise the executor is a plain record, not a function. It holds the
  // capability under the same index as a reaction record does.
  const ecma_value_t capability =
    ecma_promise_index_get (ecma_get_object_from_value (executor), ECMA_PROMISE_REACTION_CAPABILITY);

  ZORVY_ASSERT (ecma_is_value_object (capability));

  ecma_object_t *capability_p = ecma_get_object_from_value (capability);
  const ecma_value_t resolve = ecma_promise_index_get (capability_p, ECMA_PROMISE_CAPABILITY_RESOLVE);
  const ecma_value_t reject = ecma_promise_index_get (capability_p, ECMA_PROMISE_CAPABILITY_REJECT);
  ecma_value_t ret_value = ECMA_VALUE_UNDEFINED;

  // If either slot is already set, neither is overwritten. The TypeError returned instead makes
  // ecma_op_create_promise_object reject the new promise.
  if (ecma_is_value_undefined (resolve) && ecma_is_value_undefined (reject))
  {
    ecma_promise_index_put (capability_p, ECMA_PROMISE_CAPABILITY_RESOLVE, funcs_p->resolve);
    ecma_promise_index_put (capability_p, ECMA_PROMISE_CAPABILITY_REJECT, funcs_p->reject);
  }
  else
  {
    ret_value = ecma_raise_type_error (NULL);
  }

  ecma_free_value (reject);
  ecma_free_value (resolve);
  ecma_free_value (capability);
  return ret_value;
}

// What executor must be depends on type: it is ignored for the empty kind, a record for the
// capability kind, and a function for the callable kind. The caller owns the returned promise. A
// throwing executor still gives a promise; an error comes back only when the call of the reject
// function fails.
extern "C" ecma_value_t
ecma_op_create_promise_object (ecma_value_t executor, ecma_promise_executor_kind_t type)
{
  ecma_object_t *prototype_obj_p = ecma_builtin_get (ECMA_BUILTIN_ID_PROMISE_PROTOTYPE);
  ecma_object_t *obj_p = ecma_create_object (prototype_obj_p, sizeof (ecma_promise_object_t), ECMA_OBJECT_TYPE_CLASS);
  ecma_deref_object (prototype_obj_p);

  /* The class is set before anything else is allocated; the collector
   * copes with the lists not yet made. */
  ecma_promise_object_t *promise_p = (ecma_promise_object_t *) obj_p;
  promise_p->header.u.class_prop.class_id = LIT_MAGIC_STRING_PROMISE_UL;
  promise_p->header.u.class_prop.u.value = ECMA_VALUE_UNDEFINED;
  promise_p->promise_state = ECMA_PROMISE_STATE_PENDING;
  promise_p->fulfill_reactions_p = ecma_new_values_collection ();
  promise_p->reject_reactions_p = ecma_new_values_collection ();

  ecma_promise_resolving_functions_t *funcs_p = ecma_promise_create_resolving_functions (obj_p);
  ecma_promise_store_resolving_functions (obj_p, funcs_p);

  ecma_value_t completion = ECMA_VALUE_UNDEFINED;

  switch (type)
  {
    case ECMA_PROMISE_EXECUTOR_EMPTY:
    {
      break;
    }
    case ECMA_PROMISE_EXECUTOR_CAPABILITY:
    {
      completion = ecma_promise_fill_capability (executor, funcs_p);
      break;
    }
    default:
    {
      ZORVY_ASSERT (type == ECMA_PROMISE_EXECUTOR_CALLABLE);
      ZORVY_ASSERT (ecma_op_is_callable (executor));

      const ecma_value_t argv[] = { funcs_p->resolve, funcs_p->reject };
      // Runs synchronously, so an executor may settle the promise before it is even returned. A
      // normal return value is discarded.
      completion = ecma_op_function_call (ecma_get_object_from_value (executor), ECMA_VALUE_UNDEFINED, argv, 2);
      break;
    }
  }

  if (ecma_is_value_error_mark (completion))
  {
    /* An executor that throws rejects its promise. */
    const ecma_value_t thrown = ecma_promise_take_thrown_value ();
    // Calling the reject function instead of ecma_reject_promise respects the shared flag. If the
    // executor called resolve(1) and then threw, the promise stays fulfilled with 1 and the thrown
    // value is dropped.
    const ecma_value_t status = ecma_op_function_call (ecma_get_object_from_value (funcs_p->reject),
                                                       ECMA_VALUE_UNDEFINED,
                                                       &thrown,
                                                       1);
    ecma_promise_free_resolving_functions (funcs_p);
    ecma_free_value (thrown);

    if (ecma_is_value_error_mark (status))
    {
      ecma_deref_object (obj_p);
      return status;
    }
    ecma_free_value (status);
  }
  else
  {
    ecma_promise_free_resolving_functions (funcs_p);
    ecma_free_value (completion);
  }

  return ecma_make_object_value (obj_p);
}

/* A capability, executor or reaction record.  No prototype: the records are
 * read with [[Get]], and a property that script puts on Object.prototype must
 * not stand in for one that is not set yet. */
static ecma_object_t *
ecma_promise_create_record (void)
{
  return ecma_op_create_object_object_noarg_and_set_prototype (NULL);
}

extern "C" ecma_value_t
ecma_promise_new_capability (void)
{
  ecma_object_t *capability_p = ecma_promise_create_record ();
  ecma_object_t *executor_p = ecma_promise_create_record ();

  ecma_promise_index_put (executor_p, ECMA_PROMISE_REACTION_CAPABILITY, ecma_make_object_value (capability_p));

  const ecma_value_t promise =
    ecma_op_create_promise_object (ecma_make_object_value (executor_p), ECMA_PROMISE_EXECUTOR_CAPABILITY);

  ecma_deref_object (executor_p);

  if (ecma_is_value_error_mark (promise))
  {
    ecma_deref_object (capability_p);
    return promise;
  }

  ecma_promise_index_put (capability_p, ECMA_PROMISE_CAPABILITY_PROMISE, promise);
  ecma_free_value (promise);

  const ecma_value_t resolve = ecma_promise_index_get (capability_p, ECMA_PROMISE_CAPABILITY_RESOLVE);
  const ecma_value_t reject = ecma_promise_index_get (capability_p, ECMA_PROMISE_CAPABILITY_REJECT);
  const bool is_callable = ecma_op_is_callable (resolve) && ecma_op_is_callable (reject);

  ecma_free_value (reject);
  ecma_free_value (resolve);

  if (!is_callable)
  {
    ecma_deref_object (capability_p);
    return ecma_raise_type_error (NULL);
  }

  return ecma_make_object_value (capability_p);
}

/* A reaction record: {"3": capability, "4": handler}. */
static ecma_object_t *
ecma_promise_create_reaction (ecma_value_t capability, ecma_value_t handler)
{
  ecma_object_t *reaction_p = ecma_promise_create_record ();

  ecma_promise_index_put (reaction_p, ECMA_PROMISE_REACTION_CAPABILITY, capability);
  ecma_promise_index_put (reaction_p, ECMA_PROMISE_REACTION_HANDLER, handler);
  return reaction_p;
}

// Returns a new derived promise, not the one passed in. No handler runs here: even when the
// promise is already settled, the reaction goes through the job queue.
extern "C" ecma_value_t
ecma_promise_then (ecma_value_t promise, ecma_value_t on_fulfilled, ecma_value_t on_rejected)
{
  if (!ecma_is_value_object (promise) || !ecma_is_promise (ecma_get_object_from_value (promise)))
  {
    return ecma_raise_type_error (NULL);
  }

  ecma_object_t *obj_p = ecma_get_object_from_value (promise);
  const ecma_value_t capability = ecma_promise_new_capability ();

  if (ecma_is_value_error_mark (capability))
  {
    return capability;
  }

  /* true stands for the identity handler, false for the thrower. */
  if (!ecma_op_is_callable (on_fulfilled))
  {
    on_fulfilled = ECMA_VALUE_BOOLEAN_TRUE;
  }

  if (!ecma_op_is_callable (on_rejected))
  {
    on_rejected = ECMA_VALUE_BOOLEAN_FALSE;
  }

  // Both records share one capability, so whichever runs settles the same derived promise.
  ecma_object_t *fulfill_reaction_p = ecma_promise_create_reaction (capability, on_fulfilled);
  ecma_object_t *reject_reaction_p = ecma_promise_create_reaction (capability, on_rejected);

  const uint8_t state = ecma_promise_get_state (obj_p);

  if (state == ECMA_PROMISE_STATE_PENDING)
  {
    ecma_promise_object_t *promise_p = (ecma_promise_object_t *) obj_p;

    // The outcome is still unknown, so each list gets its record. No references are taken, and
    // once the ones held here are released below, the records depend on the lists.
    ecma_append_to_values_collection (promise_p->fulfill_reactions_p,
                                      ecma_make_object_value (fulfill_reaction_p),
                                      ECMA_COLLECTION_SKIP_OBJECT_REFS);
    ecma_append_to_values_collection (promise_p->reject_reactions_p,
                                      ecma_make_object_value (reject_reaction_p),
                                      ECMA_COLLECTION_SKIP_OBJECT_REFS);
  }
  else
  {
    ecma_object_t *reaction_p = (state == ECMA_PROMISE_STATE_SUCCEEDED) ? fulfill_reaction_p : reject_reaction_p;
    const ecma_value_t result = ecma_promise_get_result (obj_p);

    ecma_enqueue_promise_reaction_job (ecma_make_object_value (reaction_p), result);
    ecma_free_value (result);
  }

  ecma_object_t *capability_p = ecma_get_object_from_value (capability);
  // Fetched with its own reference while the capability is still held, so the derived promise can
  // be returned after the record is released.
  const ecma_value_t derived = ecma_promise_index_get (capability_p, ECMA_PROMISE_CAPABILITY_PROMISE);

  ecma_deref_object (reject_reaction_p);
  ecma_deref_object (fulfill_reaction_p);
  ecma_deref_object (capability_p);
  return derived;
}

/* Calls function index of the capability with the one argument. */
static ecma_value_t
ecma_promise_call_capability (ecma_value_t capability, uint32_t index, ecma_value_t argument)
{
  const ecma_value_t function = ecma_promise_index_get (ecma_get_object_from_value (capability), index);

  ZORVY_ASSERT (ecma_op_is_callable (function));

  const ecma_value_t ret_value =
    ecma_op_function_call (ecma_get_object_from_value (function), ECMA_VALUE_UNDEFINED, &argument, 1);

  ecma_free_value (function);
  return ret_value;
}

// Runs one reaction: the handler, or the boolean in its place, gives an outcome that goes to the
// capability. The job block and both its values are freed, so the pointer is dead on return. The
// caller receives the result of the resolve or reject call, errors included.
extern "C" ecma_value_t
ecma_process_promise_reaction_job (void *obj_p)
{
  ecma_reaction_job_data_t *job_p = (ecma_reaction_job_data_t *) obj_p;
  ecma_object_t *reaction_p = ecma_get_object_from_value (job_p->reaction);

  const ecma_value_t capability = ecma_promise_index_get (reaction_p, ECMA_PROMISE_REACTION_CAPABILITY);
  const ecma_value_t handler = ecma_promise_index_get (reaction_p, ECMA_PROMISE_REACTION_HANDLER);

  ZORVY_ASSERT (ecma_is_value_object (capability));

  ecma_value_t handler_result;

  // With no callable handler the argument passes through unchanged. If a promise rejected with 7
  // has no rejection handler, handler is false, so 7 goes to reject below and the derived promise
  // is rejected with 7 as well.
  if (ecma_is_value_boolean (handler))
  {
    handler_result = ecma_copy_value (job_p->argument);
  }
  else
  {
    ZORVY_ASSERT (ecma_op_is_callable (handler));

    handler_result =
      ecma_op_function_call (ecma_get_object_from_value (handler), ECMA_VALUE_UNDEFINED, &job_p->argument, 1);
  }

  ecma_value_t ret_value;

  if (ecma_is_value_error_mark (handler_result))
  {
    const ecma_value_t thrown = ecma_promise_take_thrown_value ();
    ret_value = ecma_promise_call_capability (capability, ECMA_PROMISE_CAPABILITY_REJECT, thrown);
    ecma_free_value (thrown);
  }
  else
  {
    // Only the false marker leads to reject here. A rejection handler that returns normally
    // resolves the derived promise: reason 7 with a handler returning 8 gives a promise fulfilled
    // with 8.
    const uint32_t index =
      ecma_is_value_false (handler) ? ECMA_PROMISE_CAPABILITY_REJECT : ECMA_PROMISE_CAPABILITY_RESOLVE;
    ret_value = ecma_promise_call_capability (capability, index, handler_result);
    ecma_free_value (handler_result);
  }

  ecma_free_value (handler);
  ecma_free_value (capability);

  ecma_free_value (job_p->reaction);
  ecma_free_value (job_p->argument);
  zmem_heap_free_block (job_p, sizeof (ecma_reaction_job_data_t));
  return ret_value;
}

// Completes the adoption begun in ecma_promise_resolve_handler by calling then with the thenable
// as this. It consumes the job and returns what then returned or, if then threw, the result of the
// reject call.
extern "C" ecma_value_t
ecma_run_resolve_thenable_job (void *obj_p)
{
  ecma_thenable_job_data_t *job_p = (ecma_thenable_job_data_t *) obj_p;
  ecma_object_t *promise_obj_p = ecma_get_object_from_value (job_p->promise);

  // The pair that accepted the thenable is used up, and calls to it are ignored. Only a pair with
  // a new flag can still settle this promise.
  ecma_promise_resolving_functions_t *funcs_p = ecma_promise_create_resolving_functions (promise_obj_p);
  ecma_promise_store_resolving_functions (promise_obj_p, funcs_p);

  const ecma_value_t argv[] = { funcs_p->resolve, funcs_p->reject };
  ecma_value_t ret_value =
    ecma_op_function_call (ecma_get_object_from_value (job_p->then_fn), job_p->thenable, argv, 2);

  if (ecma_is_value_error_mark (ret_value))
  {
    const ecma_value_t thrown = ecma_promise_take_thrown_value ();
    // If then had already called one of the two functions before throwing, the flag is set and
    // this call has no effect on the promise.
    ret_value = ecma_op_function_call (ecma_get_object_from_value (funcs_p->reject), ECMA_VALUE_UNDEFINED, &thrown, 1);
    ecma_free_value (thrown);
  }

  ecma_promise_free_resolving_functions (funcs_p);

  ecma_free_value (job_p->promise);
  ecma_free_value (job_p->thenable);
  ecma_free_value (job_p->then_fn);
  zmem_heap_free_block (job_p, sizeof (ecma_thenable_job_data_t));
  return ret_value;
}
