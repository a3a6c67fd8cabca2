/* ReferenceError.prototype: its rows; it inherits toString from Error.prototype. */
#include "ecma-builtins-internal.h"

// Supplies the constant property table of the object that ReferenceError instances inherit from: a
// link back to the constructor, the error's name and a default message. The name macro defined
// after it must be set before the routines template is included.
extern "C" constexpr ecma_builtin_prop_desc_row_t ecma_builtin_reference_error_prototype_property_descriptor_list[] = {
  ecma_builtin_row_object (LIT_MAGIC_STRING_CONSTRUCTOR,
                           ECMA_BUILTIN_ID_REFERENCE_ERROR,
                           ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_string (LIT_MAGIC_STRING_NAME,
                           LIT_MAGIC_STRING_REFERENCE_ERROR_UL,
                           ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_string (LIT_MAGIC_STRING_MESSAGE, LIT_MAGIC_STRING__EMPTY, ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_end (),
};
// A malformed table stops the build here instead of failing at run time.
static_assert (ecma_builtin_rows_are_well_formed (ecma_builtin_reference_error_prototype_property_descriptor_list));

#define ZORVY_BUILTIN_NAME reference_error_prototype
#include "ecma-builtin-internal-routines-template.h"
