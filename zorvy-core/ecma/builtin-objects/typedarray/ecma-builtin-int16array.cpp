/* The Int16Array constructor: its rows and its call and construct handlers. */
#define ZORVY_TYPEDARRAY_STEM int16array
#define ZORVY_TYPEDARRAY_ID INT16ARRAY
#define ZORVY_TYPEDARRAY_CLASS LIT_MAGIC_STRING_INT16_ARRAY_UL
#define ZORVY_TYPEDARRAY_SHIFT 1
#include "ecma-builtin-typedarray-kind-template.h"
