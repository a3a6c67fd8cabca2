/* The Boolean constructor: its rows and its call and construct handlers. */
#include "ecma-builtins-internal.h"
#include "ecma-conversion.h"

// Backs Boolean both as a function and as a constructor. Each handler takes the first argument; a
// call converts it to a primitive boolean, while construction wraps it in a new Boolean object. No
// routine macro is defined before the template, since the rows hold no routines.
extern "C" constexpr ecma_builtin_prop_desc_row_t ecma_builtin_boolean_property_descriptor_list[] = {
  ecma_builtin_row_object (LIT_MAGIC_STRING_PROTOTYPE, ECMA_BUILTIN_ID_BOOLEAN_PROTOTYPE, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_number (LIT_MAGIC_STRING_LENGTH, 1, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_end (),
};
static_assert (ecma_builtin_rows_are_well_formed (ecma_builtin_boolean_property_descriptor_list));

extern "C" ecma_value_t
ecma_builtin_boolean_dispatch_call (const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  const ecma_value_t arg = ecma_builtin_get_argument (arguments_list_p, arguments_number, 0);

  // ToBoolean cannot throw, so the result is wrapped without an error check: Boolean (0) gives
  // false.
  return ecma_make_boolean_value (ecma_op_to_boolean (arg));
}

extern "C" ecma_value_t
ecma_builtin_boolean_dispatch_construct (const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  const ecma_value_t arg = ecma_builtin_get_argument (arguments_list_p, arguments_number, 0);

  return ecma_op_create_boolean_object (arg);
}

#define ZORVY_BUILTIN_NAME boolean
#include "ecma-builtin-internal-routines-template.h"
