/* The Int8Array constructor: its rows and its call and construct handlers. */
#define ZORVY_TYPEDARRAY_STEM int8array
#define ZORVY_TYPEDARRAY_ID INT8ARRAY
#define ZORVY_TYPEDARRAY_CLASS LIT_MAGIC_STRING_INT8_ARRAY_UL
#define ZORVY_TYPEDARRAY_SHIFT 0
#include "ecma-builtin-typedarray-kind-template.h"
