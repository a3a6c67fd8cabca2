/* Int16Array.prototype: the kind's constructor link and element size. */
#define ZORVY_TYPEDARRAY_STEM int16array
#define ZORVY_TYPEDARRAY_ID INT16ARRAY
#define ZORVY_TYPEDARRAY_CLASS LIT_MAGIC_STRING_INT16_ARRAY_UL
#define ZORVY_TYPEDARRAY_SHIFT 1
#define ZORVY_TYPEDARRAY_PROTOTYPE
#include "ecma-builtin-typedarray-kind-template.h"
