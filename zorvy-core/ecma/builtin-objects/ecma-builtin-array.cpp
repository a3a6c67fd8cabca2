/* The Array constructor: its rows, isArray, and its call and construct handlers. */
#include "ecma-array-object.h"
#include "ecma-builtins-internal.h"
#include "ecma-objects.h"

// Gives the Array constructor its property rows, call and construct handlers and its one static
// routine. Calling and constructing pass the same list, length and flag to the same creation
// function, so Array (3) and new Array (3) take the same path. isArray travels separately: its row
// carries a routine id, and the routine function compares that id before it looks at the argument.
// The two macros at the end name the built-in and its routine function for the included template.
typedef enum
{
  ECMA_ARRAY_ROUTINE_IS_ARRAY = ECMA_BUILTIN_ID__COUNT,
} ecma_array_routine_t;

extern "C" constexpr ecma_builtin_prop_desc_row_t ecma_builtin_array_property_descriptor_list[] = {
  ecma_builtin_row_object (LIT_MAGIC_STRING_PROTOTYPE, ECMA_BUILTIN_ID_ARRAY_PROTOTYPE, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_number (LIT_MAGIC_STRING_LENGTH, 1, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_IS_ARRAY,
                            ECMA_ARRAY_ROUTINE_IS_ARRAY,
                            1,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_end (),
};
static_assert (ecma_builtin_rows_are_well_formed (ecma_builtin_array_property_descriptor_list));

extern "C" ecma_value_t
ecma_builtin_array_dispatch_call (const ecma_value_t arguments_list_p[], uint32_t arguments_list_len)
{
  // A null list is accepted as long as the length is zero.
  ZORVY_ASSERT (arguments_list_len == 0 || arguments_list_p != NULL);

  return ecma_op_create_array_object (arguments_list_p, arguments_list_len, true);
}

extern "C" ecma_value_t
ecma_builtin_array_dispatch_construct (const ecma_value_t arguments_list_p[], uint32_t arguments_list_len)
{
  ZORVY_ASSERT (arguments_list_len == 0 || arguments_list_p != NULL);

  return ecma_op_create_array_object (arguments_list_p, arguments_list_len, true);
}

static ecma_value_t
ecma_builtin_array_routines (uint16_t builtin_routine_id,
                             ecma_value_t this_arg,
                             const ecma_value_t arguments_list_p[],
                             uint32_t arguments_number)
{
  ZORVY_UNUSED (this_arg);

  if (builtin_routine_id != ECMA_ARRAY_ROUTINE_IS_ARRAY)
  {
    // An id that is not known here gives the empty value and raises nothing.
    return ECMA_VALUE_EMPTY;
  }

  const ecma_value_t arg = ecma_builtin_get_argument (arguments_list_p, arguments_number, 0);

  // The object test has to come first, because the class name can be read from an object alone;
  // isArray (5) stops there and gives false.
  return ecma_make_boolean_value (ecma_is_value_object (arg)
                                  && ecma_object_get_class_name (ecma_get_object_from_value (arg))
                                       == LIT_MAGIC_STRING_ARRAY_UL);
}

#define ZORVY_BUILTIN_NAME array
#define ZORVY_BUILTIN_ROUTINES ecma_builtin_array_routines
#include "ecma-builtin-internal-routines-template.h"
