/* Embedding interface: promises made and settled by the host. */
#include "ecma-function-object.h"
#include "ecma-objects.h"
#include "ecma-promise-object.h"
#include "zorvy-api.h"

// Hands over the empty-executor marker, so no script function runs while the promise is made; the
// host settles it later with zorvy_resolve_or_reject_promise.
extern "C" zorvy_api_value_t
zorvy_create_promise (void)
{
  zorvy_assert_api_available ();

  return ecma_op_create_promise_object (ECMA_VALUE_EMPTY, ECMA_PROMISE_EXECUTOR_EMPTY);
}

extern "C" zorvy_api_value_t
zorvy_resolve_or_reject_promise (const zorvy_api_value_t promise, const zorvy_api_value_t argument, bool resolve)
{
  zorvy_assert_api_available ();

  // The object test has to come first, since only an object value can be turned into the pointer
  // that ecma_is_promise takes.
  if (!ecma_is_value_object (promise) || !ecma_is_promise (ecma_get_object_from_value (promise))
      || ecma_is_value_error_reference (argument))
  {
    return zorvy_api_type_error ();
  }

  const lit_magic_string_id_t name_id =
    resolve ? LIT_INTERNAL_MAGIC_STRING_ON_RESOLVE : LIT_INTERNAL_MAGIC_STRING_ON_REJECT;
  // The settling functions are kept as properties of the promise under internal names. The value
  // read is released after the call.
  const ecma_value_t function = ecma_op_object_get_by_magic_id (ecma_get_object_from_value (promise), name_id);

  ZORVY_ASSERT (ecma_op_is_callable (function));

  const ecma_value_t ret_value =
    ecma_op_function_call (ecma_get_object_from_value (function), ECMA_VALUE_UNDEFINED, &argument, 1);

  ecma_free_value (function);
  return zorvy_api_result (ret_value);
}
