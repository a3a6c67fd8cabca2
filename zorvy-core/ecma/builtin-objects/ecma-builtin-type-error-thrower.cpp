/* The type-error thrower: a function that raises a TypeError however it is used. */
#include "ecma-builtins-internal.h"
#include "ecma-exceptions.h"

// Provides a function object whose call and construct handlers both return a raised TypeError,
// whatever the arguments. Its only row is a length of 0 that is neither writable nor configurable.
// The construct handler forwards to the call handler, so both behave alike, and
// ecma_instantiate_builtin makes the object non-extensible.
extern "C" constexpr ecma_builtin_prop_desc_row_t ecma_builtin_type_error_thrower_property_descriptor_list[] = {
  ecma_builtin_row_number (LIT_MAGIC_STRING_LENGTH, 0, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_end (),
};
static_assert (ecma_builtin_rows_are_well_formed (ecma_builtin_type_error_thrower_property_descriptor_list));

extern "C" ecma_value_t
ecma_builtin_type_error_thrower_dispatch_call (const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  ZORVY_UNUSED (arguments_list_p);
  ZORVY_UNUSED (arguments_number);
  return ecma_raise_type_error (NULL);
}

extern "C" ecma_value_t
ecma_builtin_type_error_thrower_dispatch_construct (const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  return ecma_builtin_type_error_thrower_dispatch_call (arguments_list_p, arguments_number);
}

#define ZORVY_BUILTIN_NAME type_error_thrower
#include "ecma-builtin-internal-routines-template.h"
