/* The typed-array kind constructors and their prototypes, made from one row of the kind list apiece. */
#include "ecma-builtins-internal.h"
#include "ecma-gc.h"
#include "ecma-typedarray-object.h"

/* A kind constructor only constructs; its length stands twice, lookups take
 * the first row and listings name it once. */
#define ECMA_BUILTIN_TYPEDARRAY_CONSTRUCTOR(id, stem, class_name, shift)                                               \
  ECMA_BUILTIN_DEFINE_LIST (                                                                                           \
    stem,                                                                                                              \
    ecma_builtin_row_number (LIT_MAGIC_STRING_LENGTH, 3, ECMA_BUILTIN_ATTR_NONE),                                      \
    ecma_builtin_row_number (LIT_MAGIC_STRING_BYTES_PER_ELEMENT_UL, 1u << (shift), ECMA_BUILTIN_ATTR_NONE),            \
    ecma_builtin_row_number (LIT_MAGIC_STRING_LENGTH, 3, ECMA_BUILTIN_ATTR_NONE),                                      \
    ecma_builtin_row_string (LIT_MAGIC_STRING_NAME, LIT_MAGIC_STRING_##class_name, ECMA_BUILTIN_ATTR_NONE),            \
    ecma_builtin_row_object (LIT_MAGIC_STRING_PROTOTYPE, ECMA_BUILTIN_ID_##id##_PROTOTYPE, ECMA_BUILTIN_ATTR_NONE))    \
  ECMA_BUILTIN_HANDLER (stem, call)                                                                                    \
  {                                                                                                                    \
    ZORVY_UNUSED (arguments_list_p);                                                                                   \
    ZORVY_UNUSED (arguments_number);                                                                                   \
    return ecma_raise_type_error (NULL);                                                                               \
  }                                                                                                                    \
  ECMA_BUILTIN_HANDLER (stem, construct)                                                                               \
  {                                                                                                                    \
    ecma_object_t *proto_p = ecma_builtin_get (ECMA_BUILTIN_ID_##id##_PROTOTYPE);                                      \
    const ecma_value_t result = ecma_op_create_typedarray (arguments_list_p,                                           \
                                                           arguments_number,                                           \
                                                           proto_p,                                                    \
                                                           shift,                                                      \
                                                           LIT_MAGIC_STRING_##class_name);                             \
    ecma_deref_object (proto_p);                                                                                       \
    return result;                                                                                                     \
  }                                                                                                                    \
  ECMA_BUILTIN_DEFINE_NO_ROUTINES (stem)

/* A kind prototype links back to its constructor and inherits the methods of %TypedArray%.prototype. */
#define ECMA_BUILTIN_TYPEDARRAY_PROTOTYPE(id, stem, class_name, shift)                                                 \
  ECMA_BUILTIN_DEFINE_LIST (                                                                                           \
    stem##_prototype,                                                                                                  \
    ecma_builtin_row_object (LIT_MAGIC_STRING_CONSTRUCTOR,                                                             \
                             ECMA_BUILTIN_ID_##id,                                                                     \
                             ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),                                                 \
    ecma_builtin_row_number (LIT_MAGIC_STRING_BYTES_PER_ELEMENT_UL, 1u << (shift), ECMA_BUILTIN_ATTR_NONE))            \
  ECMA_BUILTIN_DEFINE_NO_ROUTINES (stem##_prototype)

// Turns one kind row into a complete pair of built-ins: a constructor and the prototype object it
// points to. The constructor part defines the property rows and the call and construct handlers,
// and the prototype part defines only rows. Calling a constructor without new raises a TypeError.
// Constructing fetches the kind's prototype, hands it with the arguments, shift and class name to
// ecma_op_create_typedarray, and then releases the prototype reference whether or not creation
// succeeded. Both parts receive the same shift, so BYTES_PER_ELEMENT on the constructor and on the
// prototype can't drift apart from the element size used to build arrays.
#define ECMA_BUILTIN_TYPEDARRAY_KIND(id, stem, class_name, shift)  \
  ECMA_BUILTIN_TYPEDARRAY_CONSTRUCTOR (id, stem, class_name, shift) \
  ECMA_BUILTIN_TYPEDARRAY_PROTOTYPE (id, stem, class_name, shift)

// The expansion yields whole definitions, so no semicolon follows. A row supplies id, stem,
// class_name and shift in that order, and they are pasted into longer names: id into
// ECMA_BUILTIN_ID_<id> and its _PROTOTYPE twin, class_name into LIT_MAGIC_STRING_<class_name>,
// stem into the handler and list names. A new row therefore compiles only if those identifiers
// exist. The shift is the base-2 logarithm of the element size: a row with shift 2 gets
// BYTES_PER_ELEMENT 1u << 2 = 4 on both objects, and its construct handler passes 2, not 4.
ECMA_TYPEDARRAY_KIND_LIST (ECMA_BUILTIN_TYPEDARRAY_KIND)
