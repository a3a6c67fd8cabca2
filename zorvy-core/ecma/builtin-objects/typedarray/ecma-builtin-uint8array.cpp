/* The Uint8Array constructor: its rows and its call and construct handlers. */
#define ZORVY_TYPEDARRAY_STEM uint8array
#define ZORVY_TYPEDARRAY_ID UINT8ARRAY
#define ZORVY_TYPEDARRAY_CLASS LIT_MAGIC_STRING_UINT8_ARRAY_UL
#define ZORVY_TYPEDARRAY_SHIFT 0
#include "ecma-builtin-typedarray-kind-template.h"
