/* Float64Array.prototype: the kind's constructor link and element size. */
#include "zorvy-config.h"

#if ZORVY_NUMBER_TYPE_FLOAT64
#define ZORVY_TYPEDARRAY_STEM float64array
#define ZORVY_TYPEDARRAY_ID FLOAT64ARRAY
#define ZORVY_TYPEDARRAY_CLASS LIT_MAGIC_STRING_FLOAT64_ARRAY_UL
#define ZORVY_TYPEDARRAY_SHIFT 3
#define ZORVY_TYPEDARRAY_PROTOTYPE
#include "ecma-builtin-typedarray-kind-template.h"
#endif /* ZORVY_NUMBER_TYPE_FLOAT64 */
