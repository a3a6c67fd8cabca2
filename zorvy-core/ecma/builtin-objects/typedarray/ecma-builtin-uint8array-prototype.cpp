/* Uint8Array.prototype: the kind's constructor link and element size. */
#define ZORVY_TYPEDARRAY_STEM uint8array
#define ZORVY_TYPEDARRAY_ID UINT8ARRAY
#define ZORVY_TYPEDARRAY_CLASS LIT_MAGIC_STRING_UINT8_ARRAY_UL
#define ZORVY_TYPEDARRAY_SHIFT 0
#define ZORVY_TYPEDARRAY_PROTOTYPE
#include "ecma-builtin-typedarray-kind-template.h"
