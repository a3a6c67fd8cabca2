/* The ReferenceError constructor: its rows and its call and construct handlers. */
#include "ecma-builtin-helpers-error.h"
#include "ecma-builtins-internal.h"

// Creates ReferenceError objects and describes the constructor's own properties. A plain call and
// a construct call take the same route: both handlers pass their arguments unchanged to the shared
// error helper, and the error kind is the one thing they add.
extern "C" constexpr ecma_builtin_prop_desc_row_t ecma_builtin_reference_error_property_descriptor_list[] = {
  ecma_builtin_row_number (LIT_MAGIC_STRING_LENGTH, 1, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_object (LIT_MAGIC_STRING_PROTOTYPE,
                           ECMA_BUILTIN_ID_REFERENCE_ERROR_PROTOTYPE,
                           ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_end (),
};
static_assert (ecma_builtin_rows_are_well_formed (ecma_builtin_reference_error_property_descriptor_list));

extern "C" ecma_value_t
ecma_builtin_reference_error_dispatch_call (const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  return ecma_builtin_helper_error_dispatch_call (ECMA_STD_ERROR_REFERENCE, arguments_list_p, arguments_number);
}

// Mirrors the plain call, because ReferenceError (message) and new ReferenceError (message) must
// give equivalent objects. A change to one handler belongs in the other too.
extern "C" ecma_value_t
ecma_builtin_reference_error_dispatch_construct (const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  return ecma_builtin_helper_error_dispatch_call (ECMA_STD_ERROR_REFERENCE, arguments_list_p, arguments_number);
}

#define ZORVY_BUILTIN_NAME reference_error
#include "ecma-builtin-internal-routines-template.h"
