/* Value runtime types: value words, engine numbers and the records every value component shares. */
#ifndef ECMA_GLOBALS_H
#define ECMA_GLOBALS_H

#include "zcontext.h"
#include "zmem.h"

/* ------------------------------------------------------------ engine numbers */

#if ZORVY_NUMBER_TYPE_FLOAT64
typedef double ecma_float_num_t;
typedef uint64_t ecma_number_bits_t; /* the raw IEEE bits of an engine number */
#define ECMA_NUMBER_BIASED_EXP_WIDTH 11u
#define ECMA_NUMBER_FRACTION_WIDTH 52u
#else
typedef float ecma_float_num_t;
typedef uint32_t ecma_number_bits_t;
#define ECMA_NUMBER_BIASED_EXP_WIDTH 8u
#define ECMA_NUMBER_FRACTION_WIDTH 23u
#endif
typedef ecma_float_num_t ecma_number_t;

static_assert (sizeof (ecma_float_num_t) == sizeof (ecma_number_bits_t));
static_assert (1 + ECMA_NUMBER_BIASED_EXP_WIDTH + ECMA_NUMBER_FRACTION_WIDTH == 8 * sizeof (ecma_float_num_t));

/* Lengths and positions inside the engine count UTF-16 code units. */
typedef uint32_t ecma_length_t;

/* ---------------------------------------------------------------- value words */

/* ecma_value_t (zcontext.h) is the 32-bit value word; its low 3 bits are the tag. */
typedef ecma_value_t ecma_tagged_value_t;
static_assert (sizeof (ecma_tagged_value_t) == 4);
static_assert (sizeof (ecma_tagged_value_t) == sizeof (zorvy_api_value_t));

/* ------------------------------------------------------- compiled-code blocks */

/* The 6-byte head of every compiled-code block and compiled regular expression;
 * snapshots copy blocks byte for byte, so this layout is a stored format. */
typedef struct
{
  uint16_t block_size; /* whole block in 8-byte units */
  uint16_t refs; /* reference count, 1 when built */
  uint16_t status_flags; /* CBC_CODE_FLAGS_* */
} cbc_code_header_t;
static_assert (sizeof (cbc_code_header_t) == 6);
static_assert (offsetof (cbc_code_header_t, refs) == 2);
static_assert (offsetof (cbc_code_header_t, status_flags) == 4);

typedef cbc_code_header_t ecma_compiled_code_t;

#endif /* !ECMA_GLOBALS_H */
