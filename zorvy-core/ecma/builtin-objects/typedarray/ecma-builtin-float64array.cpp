/* The Float64Array constructor: its rows and its call and construct handlers. */
#include "zorvy-config.h"

#if ZORVY_NUMBER_TYPE_FLOAT64
#define ZORVY_TYPEDARRAY_STEM float64array
#define ZORVY_TYPEDARRAY_ID FLOAT64ARRAY
#define ZORVY_TYPEDARRAY_CLASS LIT_MAGIC_STRING_FLOAT64_ARRAY_UL
#define ZORVY_TYPEDARRAY_SHIFT 3
#include "ecma-builtin-typedarray-kind-template.h"
#endif /* ZORVY_NUMBER_TYPE_FLOAT64 */
