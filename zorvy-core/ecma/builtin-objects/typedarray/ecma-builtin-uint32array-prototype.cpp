/* Uint32Array.prototype: the kind's constructor link and element size. */
#define ZORVY_TYPEDARRAY_STEM uint32array
#define ZORVY_TYPEDARRAY_ID UINT32ARRAY
#define ZORVY_TYPEDARRAY_CLASS LIT_MAGIC_STRING_UINT32_ARRAY_UL
#define ZORVY_TYPEDARRAY_SHIFT 2
#define ZORVY_TYPEDARRAY_PROTOTYPE
#include "ecma-builtin-typedarray-kind-template.h"
