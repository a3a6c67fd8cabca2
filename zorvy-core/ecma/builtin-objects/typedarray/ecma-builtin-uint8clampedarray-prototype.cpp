/* Uint8ClampedArray.prototype: the kind's constructor link and element size. */
#define ZORVY_TYPEDARRAY_STEM uint8clampedarray
#define ZORVY_TYPEDARRAY_ID UINT8CLAMPEDARRAY
#define ZORVY_TYPEDARRAY_CLASS LIT_MAGIC_STRING_UINT8_CLAMPED_ARRAY_UL
#define ZORVY_TYPEDARRAY_SHIFT 0
#define ZORVY_TYPEDARRAY_PROTOTYPE
#include "ecma-builtin-typedarray-kind-template.h"
