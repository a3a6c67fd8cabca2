/* The Uint8ClampedArray constructor: its rows and its call and construct handlers. */
#define ZORVY_TYPEDARRAY_STEM uint8clampedarray
#define ZORVY_TYPEDARRAY_ID UINT8CLAMPEDARRAY
#define ZORVY_TYPEDARRAY_CLASS LIT_MAGIC_STRING_UINT8_CLAMPED_ARRAY_UL
#define ZORVY_TYPEDARRAY_SHIFT 0
#include "ecma-builtin-typedarray-kind-template.h"
