/* One typed-array kind's constructor or prototype, included by each kind's two sources. */

/* The source sets ZORVY_TYPEDARRAY_STEM (the lower-case stem, int8array),
 * ZORVY_TYPEDARRAY_ID (the constructor's id suffix, INT8ARRAY),
 * ZORVY_TYPEDARRAY_CLASS (the name's magic id) and ZORVY_TYPEDARRAY_SHIFT,
 * and defines ZORVY_TYPEDARRAY_PROTOTYPE for the prototype's source. */

#include "ecma-builtins-internal.h"
#include "ecma-gc.h"
#include "ecma-typedarray-object.h"

#if !defined (ZORVY_TYPEDARRAY_STEM) || !defined (ZORVY_TYPEDARRAY_ID) || !defined (ZORVY_TYPEDARRAY_CLASS) \
  || !defined (ZORVY_TYPEDARRAY_SHIFT)
#error "the kind's stem, id, class and shift must be set"
#endif

/* Generates the descriptor rows of one typed-array constructor or prototype, and for a constructor
   also its call and construct handlers, from the four macros the source sets. Token pasting forms
   each name and id from the stem and id suffix, and static asserts compare the settings with the
   shared kinds table. Construction fetches the kind's prototype and passes it with the shift and
   class id to the common creation routine. Each branch ends by naming the built-in for the
   internal-routines template, and the helper macros are undefined only after that. */
#define ZORVY_TYPEDARRAY_PASTE_(prefix, name, suffix) prefix##name##suffix
/* The extra level makes the arguments expand before they are joined. With the stem int8array, the
   handler becomes ecma_builtin_int8array_dispatch_call; a direct paste would join the macro's own
   name instead. */
#define ZORVY_TYPEDARRAY_PASTE(prefix, name, suffix) ZORVY_TYPEDARRAY_PASTE_ (prefix, name, suffix)

#define ZORVY_TYPEDARRAY_CONSTRUCTOR_ID ZORVY_TYPEDARRAY_PASTE (ECMA_BUILTIN_ID_, ZORVY_TYPEDARRAY_ID, )
#define ZORVY_TYPEDARRAY_PROTOTYPE_ID ZORVY_TYPEDARRAY_PASTE (ECMA_BUILTIN_ID_, ZORVY_TYPEDARRAY_ID, _PROTOTYPE)

/* The kinds table is indexed by the distance from the Int8Array id, so Int16Array, two ids later,
   uses entry 2. A class, shift or prototype id that differs from its entry stops the build. */
static_assert (ecma_typedarray_kinds[ZORVY_TYPEDARRAY_CONSTRUCTOR_ID - ECMA_BUILTIN_ID_INT8ARRAY].class_id
                 == ZORVY_TYPEDARRAY_CLASS
               && ecma_typedarray_kinds[ZORVY_TYPEDARRAY_CONSTRUCTOR_ID - ECMA_BUILTIN_ID_INT8ARRAY].element_size_shift
                    == ZORVY_TYPEDARRAY_SHIFT
               && ecma_typedarray_kinds[ZORVY_TYPEDARRAY_CONSTRUCTOR_ID - ECMA_BUILTIN_ID_INT8ARRAY].prototype_id
                    == ZORVY_TYPEDARRAY_PROTOTYPE_ID);

#ifdef ZORVY_TYPEDARRAY_PROTOTYPE

/* The element size is derived from the shift: 3 gives 1 << 3 = 8 bytes. That row has no attribute
   bits, while the constructor link stays writable and configurable. */
extern "C" constexpr ecma_builtin_prop_desc_row_t ZORVY_TYPEDARRAY_PASTE (ecma_builtin_,
                                                                         ZORVY_TYPEDARRAY_STEM,
                                                                         _prototype_property_descriptor_list)[] = {
  ecma_builtin_row_object (LIT_MAGIC_STRING_CONSTRUCTOR,
                           ZORVY_TYPEDARRAY_CONSTRUCTOR_ID,
                           ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_number (LIT_MAGIC_STRING_BYTES_PER_ELEMENT_UL, 1u << ZORVY_TYPEDARRAY_SHIFT, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_end (),
};
static_assert (ecma_builtin_rows_are_well_formed (
  ZORVY_TYPEDARRAY_PASTE (ecma_builtin_, ZORVY_TYPEDARRAY_STEM, _prototype_property_descriptor_list)));

#define ZORVY_BUILTIN_NAME ZORVY_TYPEDARRAY_PASTE (, ZORVY_TYPEDARRAY_STEM, _prototype)
#include "ecma-builtin-internal-routines-template.h"

#else /* !ZORVY_TYPEDARRAY_PROTOTYPE */

/* length stands twice: lookups take the first row, listings name it once. */
extern "C" constexpr ecma_builtin_prop_desc_row_t ZORVY_TYPEDARRAY_PASTE (ecma_builtin_,
                                                                         ZORVY_TYPEDARRAY_STEM,
                                                                         _property_descriptor_list)[] = {
  ecma_builtin_row_number (LIT_MAGIC_STRING_LENGTH, 3, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_number (LIT_MAGIC_STRING_BYTES_PER_ELEMENT_UL, 1u << ZORVY_TYPEDARRAY_SHIFT, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_number (LIT_MAGIC_STRING_LENGTH, 3, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_string (LIT_MAGIC_STRING_NAME, ZORVY_TYPEDARRAY_CLASS, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_object (LIT_MAGIC_STRING_PROTOTYPE, ZORVY_TYPEDARRAY_PROTOTYPE_ID, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_end (),
};
static_assert (ecma_builtin_rows_are_well_formed (
  ZORVY_TYPEDARRAY_PASTE (ecma_builtin_, ZORVY_TYPEDARRAY_STEM, _property_descriptor_list)));

/* Fails with a TypeError whatever the arguments are; instances come only from the construct
   handler below. */
extern "C" ecma_value_t
ZORVY_TYPEDARRAY_PASTE (ecma_builtin_, ZORVY_TYPEDARRAY_STEM, _dispatch_call) (const ecma_value_t arguments_list_p[],
                                                                              uint32_t arguments_number)
{
  ZORVY_UNUSED (arguments_list_p);
  ZORVY_UNUSED (arguments_number);
  return ecma_raise_type_error (NULL);
}

extern "C" ecma_value_t
ZORVY_TYPEDARRAY_PASTE (ecma_builtin_, ZORVY_TYPEDARRAY_STEM, _dispatch_construct) (
  const ecma_value_t arguments_list_p[],
  uint32_t arguments_number)
{
  /* This reference is held until creation has finished and is released on success and failure
     alike, which is why the result is stored before returning. */
  ecma_object_t *proto_p = ecma_builtin_get (ZORVY_TYPEDARRAY_PROTOTYPE_ID);
  const ecma_value_t result = ecma_op_create_typedarray (arguments_list_p,
                                                         arguments_number,
                                                         proto_p,
                                                         ZORVY_TYPEDARRAY_SHIFT,
                                                         ZORVY_TYPEDARRAY_CLASS);
  ecma_deref_object (proto_p);
  return result;
}

/* The stem alone names the constructor. It expands where the template uses it, so the helper
   macros must stay defined until after the include. */
#define ZORVY_BUILTIN_NAME ZORVY_TYPEDARRAY_STEM
#include "ecma-builtin-internal-routines-template.h"

#endif /* ZORVY_TYPEDARRAY_PROTOTYPE */

#undef ZORVY_TYPEDARRAY_PROTOTYPE_ID
#undef ZORVY_TYPEDARRAY_CONSTRUCTOR_ID
#undef ZORVY_TYPEDARRAY_PASTE
#undef ZORVY_TYPEDARRAY_PASTE_
