/* Shared body of the error constructors: calling and constructing an error kind behave alike. */
#include "ecma-builtin-helpers-error.h"

#include "ecma-conversion.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"

// Builds a new error object of the given kind, taking its message from the first argument. A
// missing or undefined argument gives an error without a message, while null is converted like any
// other value. If the conversion fails, its error mark is returned and no object is created.
extern "C" ecma_value_t
ecma_builtin_helper_error_dispatch_call (ecma_std_error_kind_t error_type,
                                         const ecma_value_t arguments_list_p[],
                                         uint32_t arguments_list_len)
{
  ZORVY_ASSERT (arguments_list_len == 0 || arguments_list_p != NULL);

  if (arguments_list_len > 0 && !ecma_is_value_undefined (arguments_list_p[0]))
  {
    const ecma_value_t message_value = ecma_op_to_string (arguments_list_p[0]);

    if (ecma_is_value_error_mark (message_value))
    {
      return message_value;
    }

    ecma_string_t *message_string_p = ecma_get_string_from_value (message_value);
    ecma_object_t *new_error_object_p = ecma_new_standard_error_with_message (error_type, message_string_p);

    // The converted string is released here, once the object has been built from it.
    ecma_deref_ecma_string (message_string_p);
    return ecma_make_object_value (new_error_object_p);
  }

  return ecma_make_object_value (ecma_new_standard_error (error_type));
}
