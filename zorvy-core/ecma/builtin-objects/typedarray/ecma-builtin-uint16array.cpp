/* The Uint16Array constructor: its rows and its call and construct handlers. */
#define ZORVY_TYPEDARRAY_STEM uint16array
#define ZORVY_TYPEDARRAY_ID UINT16ARRAY
#define ZORVY_TYPEDARRAY_CLASS LIT_MAGIC_STRING_UINT16_ARRAY_UL
#define ZORVY_TYPEDARRAY_SHIFT 1
#include "ecma-builtin-typedarray-kind-template.h"
