/* The Number constructor: its rows, the number constants and its call and construct handlers. */
#include "ecma-builtins-internal.h"
#include "ecma-conversion.h"

// Defines the property table of the Number constructor and what happens when it is called or used
// with new. A call converts its first argument to a number, while new wraps it in a Number object.
// Both take 0 for an empty argument list and ignore arguments after the first.
extern "C" constexpr ecma_builtin_prop_desc_row_t ecma_builtin_number_property_descriptor_list[] = {
  ecma_builtin_row_number (LIT_MAGIC_STRING_LENGTH, 1, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_number (LIT_MAGIC_STRING_NAN_UL, ECMA_BUILTIN_NUMBER_NAN, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_number (LIT_MAGIC_STRING_MAX_VALUE_UL, ECMA_BUILTIN_NUMBER_MAX, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_number (LIT_MAGIC_STRING_MIN_VALUE_UL, ECMA_BUILTIN_NUMBER_MIN, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_number (LIT_MAGIC_STRING_POSITIVE_INFINITY_UL,
                           ECMA_BUILTIN_NUMBER_POSITIVE_INFINITY,
                           ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_number (LIT_MAGIC_STRING_NEGATIVE_INFINITY_UL,
                           ECMA_BUILTIN_NUMBER_NEGATIVE_INFINITY,
                           ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_object (LIT_MAGIC_STRING_PROTOTYPE, ECMA_BUILTIN_ID_NUMBER_PROTOTYPE, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_end (),
};
static_assert (ecma_builtin_rows_are_well_formed (ecma_builtin_number_property_descriptor_list));

extern "C" ecma_value_t
ecma_builtin_number_dispatch_call (const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  // The count must be tested, because Number() is 0 while Number(undefined) is NaN.
  if (arguments_number == 0)
  {
    return ecma_make_integer_value (0);
  }

  // A conversion error goes back to the caller as the result.
  return ecma_op_to_number (arguments_list_p[0]);
}

extern "C" ecma_value_t
ecma_builtin_number_dispatch_construct (const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  if (arguments_number == 0)
  {
    return ecma_op_create_number_object (ecma_make_integer_value (0));
  }

  // Unlike in the call handler, the argument is passed on unconverted.
  return ecma_op_create_number_object (arguments_list_p[0]);
}

// No routines macro is defined here, as the table has no routine rows.
#define ZORVY_BUILTIN_NAME number
#include "ecma-builtin-internal-routines-template.h"
