/* The Int32Array constructor: its rows and its call and construct handlers. */
#define ZORVY_TYPEDARRAY_STEM int32array
#define ZORVY_TYPEDARRAY_ID INT32ARRAY
#define ZORVY_TYPEDARRAY_CLASS LIT_MAGIC_STRING_INT32_ARRAY_UL
#define ZORVY_TYPEDARRAY_SHIFT 2
#include "ecma-builtin-typedarray-kind-template.h"
