/* The Promise constructor: its rows, construction, and resolve, reject, race and all. */
#include "ecma-array-object.h"
#include "ecma-builtins-internal.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-function-object.h"
#include "ecma-gc.h"
#include "ecma-helpers-conversion.h"
#include "ecma-objects.h"
#include "ecma-promise-object.h"

// Implements the Promise constructor and its static functions on top of capabilities, objects that
// hold a promise with its resolve and reject functions. Resolve and reject share one body that
// settles a new capability. Race and all share another, which turns each visited array element
// into a promise and attaches handlers to it. For all, native handler objects store the results in
// a common array and lower a common counter, and whoever brings the counter to zero resolves the
// combined promise.
typedef enum
{
  ECMA_PROMISE_ROUTINE_REJECT = ECMA_BUILTIN_ID__COUNT,
  ECMA_PROMISE_ROUTINE_RESOLVE,
  ECMA_PROMISE_ROUTINE_RACE,
  ECMA_PROMISE_ROUTINE_ALL,
} ecma_promise_routine_t;

/* Property indices of an all-element handler; its capability sits at ECMA_PROMISE_REACTION_CAPABILITY. */
#define ECMA_PROMISE_ALL_CALLED 5u
// Position of the element this handler stands for, which is also where its result is stored.
#define ECMA_PROMISE_ALL_INDEX 6u
// The result array, shared by the handlers of one call to all.
#define ECMA_PROMISE_ALL_VALUES 7u
// The shared counter. It is a Number object and not a plain number, so a change made through one
// handler is seen by the others.
#define ECMA_PROMISE_ALL_REMAINING 8u

extern "C" constexpr ecma_builtin_prop_desc_row_t ecma_builtin_promise_property_descriptor_list[] = {
  ecma_builtin_row_number (LIT_MAGIC_STRING_LENGTH, 1, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_object (LIT_MAGIC_STRING_PROTOTYPE, ECMA_BUILTIN_ID_PROMISE_PROTOTYPE, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_REJECT,
                            ECMA_PROMISE_ROUTINE_REJECT,
                            1,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_RESOLVE,
                            ECMA_PROMISE_ROUTINE_RESOLVE,
                            1,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_RACE,
                            ECMA_PROMISE_ROUTINE_RACE,
                            1,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_ALL,
                            ECMA_PROMISE_ROUTINE_ALL,
                            1,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_end (),
};
static_assert (ecma_builtin_rows_are_well_formed (ecma_builtin_promise_property_descriptor_list));
// The first routine id equals the number of built-in ids, which differs with the number type. A
// change in that number stops the build here.
static_assert (ECMA_PROMISE_ROUTINE_REJECT == (ZORVY_NUMBER_TYPE_FLOAT64 ? 58 : 54));

// Promise can't be called without new, so the arguments are ignored and a TypeError is raised.
extern "C" ecma_value_t
ecma_builtin_promise_dispatch_call (const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  ZORVY_UNUSED (arguments_list_p);
  ZORVY_UNUSED (arguments_number);
  return ecma_raise_type_error (NULL);
}

extern "C" ecma_value_t
ecma_builtin_promise_dispatch_construct (const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  const ecma_value_t executor = ecma_builtin_get_argument (arguments_list_p, arguments_number, 0);

  // Checked before any promise exists, so a bad executor throws to the caller and doesn't produce
  // a rejected promise.
  if (!ecma_op_is_callable (executor))
  {
    return ecma_raise_type_error (NULL);
  }

  return ecma_op_create_promise_object (executor, ECMA_PROMISE_EXECUTOR_CALLABLE);
}

/* Only the Promise constructor itself passes, not its routines. */
static bool
ecma_builtin_promise_is_constructor (ecma_value_t this_arg)
{
  return (ecma_is_value_object (this_arg)
          && ecma_builtin_is (ecma_get_object_from_value (this_arg), ECMA_BUILTIN_ID_PROMISE));
}

/* Calls function index of the capability with the one argument. */
static ecma_value_t
ecma_builtin_promise_call_capability (ecma_object_t *capability_p, uint32_t index, ecma_value_t argument)
{
  // Reading the property yields an owned reference, which keeps the function alive during the call
  // and is released after it.
  const ecma_value_t function = ecma_promise_index_get (capability_p, index);

  ZORVY_ASSERT (ecma_op_is_callable (function));

  const ecma_value_t ret_value =
    ecma_op_function_call (ecma_get_object_from_value (function), ECMA_VALUE_UNDEFINED, &argument, 1);

  ecma_free_value (function);
  return ret_value;
}

/* The body of resolve and reject. */
static ecma_value_t
ecma_builtin_promise_make_settled (ecma_value_t this_arg, ecma_value_t value, bool is_resolve)
{
  if (!ecma_builtin_promise_is_constructor (this_arg))
  {
    return ecma_raise_type_error (NULL);
  }

  // Resolving with a promise returns that same promise with a new reference. Reject has no such
  // shortcut: a promise given to it becomes the reason of a new rejected promise.
  if (is_resolve && ecma_is_value_object (value) && ecma_is_promise (ecma_get_object_from_value (value)))
  {
    return ecma_copy_value (value);
  }

  const ecma_value_t capability = ecma_promise_new_capability ();

  if (ecma_is_value_error_mark (capability))
  {
    return capability;
  }

  ecma_object_t *capability_p = ecma_get_object_from_value (capability);
  const ecma_value_t call_result = ecma_builtin_promise_call_capability (
    capability_p, is_resolve ? ECMA_PROMISE_CAPABILITY_RESOLVE : ECMA_PROMISE_CAPABILITY_REJECT, value);

  if (ecma_is_value_error_mark (call_result))
  {
    ecma_deref_object (capability_p);
    return call_result;
  }

  ecma_free_value (call_result);

  // The promise is fetched before the capability is released, since the capability may hold the
  // last reference to it.
  const ecma_value_t promise = ecma_promise_index_get (capability_p, ECMA_PROMISE_CAPABILITY_PROMISE);
  ecma_deref_object (capability_p);
  return promise;
}

/* Changes the count of a counter object in place and answers the new count. */
static ecma_integer_value_t
ecma_builtin_promise_remaining_inc_or_dec (ecma_value_t remaining, bool is_inc)
{
  ZORVY_ASSERT (ecma_is_value_object (remaining));

  ecma_object_t *counter_p = ecma_get_object_from_value (remaining);

  ZORVY_ASSERT (ecma_object_class_is (counter_p, LIT_MAGIC_STRING_NUMBER_UL));

  // The count sits in the class value of the Number object and is overwritten there, without
  // allocating a new object.
  ecma_object_ext_t *ext_object_p = (ecma_object_ext_t *) counter_p;

  ZORVY_ASSERT (ecma_is_value_integer_number (ext_object_p->u.class_prop.u.value));

  ecma_integer_value_t count = ecma_get_integer_from_value (ext_object_p->u.class_prop.u.value);
  count = is_inc ? count + 1 : count - 1;

  ext_object_p->u.class_prop.u.value = ecma_make_integer_value (count);
  return count;
}

// Runs when one element of all is fulfilled. It finds its state in the properties of its own
// function object, stores the value and resolves the combined promise if it was the last one
// outstanding.
static ecma_value_t
ecma_builtin_promise_all_handler (const ecma_value_t function,
                                  const ecma_value_t this_arg,
                                  const ecma_value_t argv[],
                                  const ecma_length_t argc)
{
  ZORVY_UNUSED (this_arg);

  ecma_object_t *handler_p = ecma_get_object_from_value (function);
  const ecma_value_t called = ecma_promise_index_get (handler_p, ECMA_PROMISE_ALL_CALLED);

  // A handler counts once. A second call would lower the counter again and could resolve the
  // combined promise while other elements are still pending.
  if (ecma_is_value_true (called))
  {
    return ECMA_VALUE_UNDEFINED;
  }

  ecma_promise_index_put (handler_p, ECMA_PROMISE_ALL_CALLED, ECMA_VALUE_BOOLEAN_TRUE);

  const ecma_value_t index = ecma_promise_index_get (handler_p, ECMA_PROMISE_ALL_INDEX);
  const ecma_value_t values = ecma_promise_index_get (handler_p, ECMA_PROMISE_ALL_VALUES);
  const ecma_value_t capability = ecma_promise_index_get (handler_p, ECMA_PROMISE_REACTION_CAPABILITY);
  const ecma_value_t remaining = ecma_promise_index_get (handler_p, ECMA_PROMISE_ALL_REMAINING);

  ZORVY_ASSERT (ecma_is_value_number (index) && ecma_is_value_object (values) && ecma_is_value_object (capability));

  // Results are stored by element position and not by order of arrival, so the array matches the
  // input order.
  ecma_promise_index_put (ecma_get_object_from_value (values),
                          ecma_number_to_uint32 (ecma_get_number_from_value (index)),
                          argc > 0 ? argv[0] : ECMA_VALUE_UNDEFINED);

  ecma_value_t ret_value = ECMA_VALUE_UNDEFINED;

  // Zero means that the loop in combine has finished and the other handlers have already reported.
  if (ecma_builtin_promise_remaining_inc_or_dec (remaining, false) == 0)
  {
    ret_value = ecma_builtin_promise_call_capability (ecma_get_object_from_value (capability),
                                                      ECMA_PROMISE_CAPABILITY_RESOLVE,
                                                      values);

    if (ecma_is_value_error_mark (ret_value))
    {
      ret_value = ecma_create_error_reference_from_context (); /* a host handler throws through the flag */
    }
  }

  ecma_free_value (remaining);
  ecma_free_value (capability);
  ecma_free_value (values);
  ecma_free_value (index);
  return ret_value;
}

/* One element of race or all: the element, made a promise, and then'd. */
static ecma_value_t
ecma_builtin_promise_attach (ecma_value_t this_arg,
                             ecma_object_t *array_p,
                             uint32_t index,
                             ecma_value_t on_fulfilled,
                             ecma_value_t on_rejected)
{
  // Reading the element can run a getter; a thrown error is returned to the loop, which then
  // stops.
  const ecma_value_t element = ecma_promise_index_get (array_p, index);

  if (ecma_is_value_error_mark (element))
  {
    return element;
  }

  const ecma_value_t promise = ecma_builtin_promise_make_settled (this_arg, element, true);
  ecma_free_value (element);

  if (ecma_is_value_error_mark (promise))
  {
    return promise;
  }

  // The derived promise is returned so that errors show; the loop in combine has no other use for
  // it and drops it.
  const ecma_value_t derived = ecma_promise_then (promise, on_fulfilled, on_rejected);
  ecma_free_value (promise);
  return derived;
}

/* The error mark stays; any other result is released for undefined. */
static ecma_value_t
ecma_builtin_promise_drop_result (ecma_value_t value)
{
  if (ecma_is_value_error_mark (value))
  {
    return value;
  }

  ecma_free_value (value);
  return ECMA_VALUE_UNDEFINED;
}

/* The body of race and all. */
static ecma_value_t
ecma_builtin_promise_combine (ecma_value_t this_arg, ecma_value_t array, bool is_race)
{
  // A wrong this value throws at once, because there is no capability yet that could be rejected.
  if (!ecma_builtin_promise_is_constructor (this_arg))
  {
    return ecma_raise_type_error (NULL);
  }

  const ecma_value_t capability = ecma_promise_new_capability ();

  if (ecma_is_value_error_mark (capability))
  {
    return capability;
  }

  ecma_object_t *capability_p = ecma_get_object_from_value (capability);
  ecma_value_t status = ECMA_VALUE_UNDEFINED;

  if (!ecma_is_value_object (array)
      || ecma_get_object_type (ecma_get_object_from_value (array)) != ECMA_OBJECT_TYPE_ARRAY)
  {
    // A wrong argument is reported through the returned promise, which is rejected with a
    // TypeError, and not by throwing.
    ecma_object_t *error_p = ecma_new_standard_error (ECMA_STD_ERROR_TYPE);
    status = ecma_builtin_promise_call_capability (capability_p,
                                                   ECMA_PROMISE_CAPABILITY_REJECT,
                                                   ecma_make_object_value (error_p));
    ecma_deref_object (error_p);
  }
  else
  {
    ecma_object_t *array_p = ecma_get_object_from_value (array);
    const ecma_value_t resolve = ecma_promise_index_get (capability_p, ECMA_PROMISE_CAPABILITY_RESOLVE);
    const ecma_value_t reject = ecma_promise_index_get (capability_p, ECMA_PROMISE_CAPABILITY_REJECT);
    const ecma_value_t length_value = ecma_op_object_get_by_magic_id (array_p, LIT_MAGIC_STRING_LENGTH);

    ZORVY_ASSERT (ecma_is_value_number (length_value));

    // The length is read once, so elements appended while the loop runs are not visited.
    const uint32_t length = ecma_number_to_uint32 (ecma_get_number_from_value (length_value));
    ecma_free_value (length_value);

    ecma_value_t values = ECMA_VALUE_UNDEFINED;
    ecma_value_t remaining = ECMA_VALUE_UNDEFINED;

    if (!is_race)
    {
      values = ecma_op_create_array_object (NULL, 0, false);
      // Starts at 1 to stand for the loop itself, so the count can't reach zero before all
      // elements are attached. With two elements it goes 1, 2, 3, then 2 after the loop, and the
      // two handlers take it to 1 and 0.
      remaining = ecma_op_create_number_object (ecma_make_integer_value (1));
    }

    for (uint32_t i = 0; i < length && !ecma_is_value_error_mark (status); i++)
    {
      if (is_race)
      {
        // The capability's own functions serve as handlers. The first element to settle decides
        // the outcome, and later calls have no effect on a settled promise.
        status = ecma_builtin_promise_drop_result (ecma_builtin_promise_attach (this_arg, array_p, i, resolve, reject));
        continue;
      }

      // Reserves the slot, so the array has its full length and order even if a later element is
      // fulfilled first.
      ecma_promise_index_put (ecma_get_object_from_value (values), i, ECMA_VALUE_UNDEFINED);

      ecma_object_t *handler_p = ecma_op_create_external_function_object (ecma_builtin_promise_all_handler);
      ecma_promise_index_put (handler_p, ECMA_PROMISE_ALL_CALLED, ECMA_VALUE_BOOLEAN_FALSE);
      ecma_promise_index_put (handler_p, ECMA_PROMISE_ALL_INDEX, ecma_make_uint32_value (i));
      ecma_promise_index_put (handler_p, ECMA_PROMISE_ALL_VALUES, values);
      ecma_promise_index_put (handler_p, ECMA_PROMISE_REACTION_CAPABILITY, capability);
      ecma_promise_index_put (handler_p, ECMA_PROMISE_ALL_REMAINING, remaining);

      // Rejection goes directly to the capability, so a single rejected element rejects the whole
      // without touching the counter.
      status = ecma_builtin_promise_drop_result (
        ecma_builtin_promise_attach (this_arg, array_p, i, ecma_make_object_value (handler_p), reject));

      if (!ecma_is_value_error_mark (status))
      {
        // Counted only once the element is attached. This is in time because promise reactions run
        // later as jobs, not inside the call to then.
        ecma_builtin_promise_remaining_inc_or_dec (remaining, true);
      }

      // Gives up the loop's own reference, after success and failure alike.
      ecma_deref_object (handler_p);
    }

    // Takes away the loop's share of the count. For an empty array this goes from 1 to 0, and the
    // combined promise is resolved here with an empty array.
    if (!is_race && !ecma_is_value_error_mark (status)
        && ecma_builtin_promise_remaining_inc_or_dec (remaining, false) == 0)
    {
      status = ecma_builtin_promise_drop_result (
        ecma_builtin_promise_call_capability (capability_p, ECMA_PROMISE_CAPABILITY_RESOLVE, values));
    }

    // For race these two are still undefined, so the cleanup can be the same for both functions.
    ecma_free_value (remaining);
    ecma_free_value (values);
    ecma_free_value (reject);
    ecma_free_value (resolve);

    if (ecma_is_value_error_mark (status))
    {
      /* A failure part way rejects the combined promise; the rest is not visited. */
      const ecma_value_t thrown = ecma_promise_take_thrown_value ();
      // The thrown value becomes the rejection reason. The status is replaced by the result of
      // this call, so the caller gets a rejected promise and no exception unless the rejecting
      // call itself fails.
      status = ecma_builtin_promise_call_capability (capability_p, ECMA_PROMISE_CAPABILITY_REJECT, thrown);
      ecma_free_value (thrown);
    }
  }

  if (ecma_is_value_error_mark (status))
  {
    ecma_deref_object (capability_p);
    return status;
  }

  ecma_free_value (status);

  // Takes a reference to the promise before the capability that holds it is let go.
  const ecma_value_t promise = ecma_promise_index_get (capability_p, ECMA_PROMISE_CAPABILITY_PROMISE);
  ecma_deref_object (capability_p);
  return promise;
}

// Hands this_arg to the shared bodies, which check it; the boolean selects the variant of each
// body.
static ecma_value_t
ecma_builtin_promise_routines (uint16_t builtin_routine_id,
                               ecma_value_t this_arg,
                               const ecma_value_t arguments_list_p[],
                               uint32_t arguments_number)
{
  const ecma_value_t argument = ecma_builtin_get_argument (arguments_list_p, arguments_number, 0);

  switch (builtin_routine_id)
  {
    case ECMA_PROMISE_ROUTINE_REJECT:
    {
      return ecma_builtin_promise_make_settled (this_arg, argument, false);
    }
    case ECMA_PROMISE_ROUTINE_RESOLVE:
    {
      return ecma_builtin_promise_make_settled (this_arg, argument, true);
    }
    case ECMA_PROMISE_ROUTINE_RACE:
    {
      return ecma_builtin_promise_combine (this_arg, argument, true);
    }
    case ECMA_PROMISE_ROUTINE_ALL:
    {
      return ecma_builtin_promise_combine (this_arg, argument, false);
    }
    default:
    {
      return ECMA_VALUE_EMPTY;
    }
  }
}

// The template included next reads these two names, so they have to come before it.
#define ZORVY_BUILTIN_NAME promise
#define ZORVY_BUILTIN_ROUTINES ecma_builtin_promise_routines
#include "ecma-builtin-internal-routines-template.h"
