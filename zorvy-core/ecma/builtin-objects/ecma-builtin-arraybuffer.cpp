/* The ArrayBuffer constructor: its rows, isView and its call and construct handlers. */
#include "ecma-arraybuffer-object.h"
#include "ecma-builtins-internal.h"
#include "ecma-typedarray-object.h"

// Makes ArrayBuffer objects for new, raises a TypeError when ArrayBuffer is called as a plain
// function, and answers isView. Call and construct have their own entry points, while isView is
// reached through its row in the property table and the routine id given there. Construction is
// passed on whole to ecma_op_create_arraybuffer_object.
typedef enum
{
  ECMA_ARRAYBUFFER_ROUTINE_IS_VIEW = ECMA_BUILTIN_ID__COUNT,
} ecma_arraybuffer_routine_t;

extern "C" constexpr ecma_builtin_prop_desc_row_t ecma_builtin_arraybuffer_property_descriptor_list[] = {
  ecma_builtin_row_number (LIT_MAGIC_STRING_LENGTH, 1, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_object (LIT_MAGIC_STRING_PROTOTYPE, ECMA_BUILTIN_ID_ARRAYBUFFER_PROTOTYPE, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_IS_VIEW,
                            ECMA_ARRAYBUFFER_ROUTINE_IS_VIEW,
                            1,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_end (),
};
static_assert (ecma_builtin_rows_are_well_formed (ecma_builtin_arraybuffer_property_descriptor_list));

extern "C" ecma_value_t
ecma_builtin_arraybuffer_dispatch_call (const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  // The arguments are not looked at, so no script code of theirs, such as a valueOf, runs before
  // the error.
  ZORVY_UNUSED (arguments_list_p);
  ZORVY_UNUSED (arguments_number);
  return ecma_raise_type_error (NULL);
}

extern "C" ecma_value_t
ecma_builtin_arraybuffer_dispatch_construct (const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  return ecma_op_create_arraybuffer_object (arguments_list_p, arguments_number);
}

static ecma_value_t
ecma_builtin_arraybuffer_routines (uint16_t builtin_routine_id,
                                   ecma_value_t this_arg,
                                   const ecma_value_t arguments_list_p[],
                                   uint32_t arguments_number)
{
  // isView depends on its argument alone, so it also works when detached from the constructor.
  ZORVY_UNUSED (this_arg);

  if (builtin_routine_id == ECMA_ARRAYBUFFER_ROUTINE_IS_VIEW)
  {
    /* typed arrays are the only views */
    return ecma_make_boolean_value (
      ecma_is_typedarray (ecma_builtin_get_argument (arguments_list_p, arguments_number, 0)));
  }
  // Any other id gives the empty value.
  return ECMA_VALUE_EMPTY;
}

// Both names must be defined before the include below, which uses them.
#define ZORVY_BUILTIN_NAME arraybuffer
#define ZORVY_BUILTIN_ROUTINES ecma_builtin_arraybuffer_routines
#include "ecma-builtin-internal-routines-template.h"
