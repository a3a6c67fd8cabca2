/* Number representation helpers: classification, splitting and rebuilding, neighbours, trunc and remainder. */
#ifndef ECMA_HELPERS_NUMBER_H
#define ECMA_HELPERS_NUMBER_H

#include "ecma-globals.h"

extern "C" {
/* The exponent bias of the engine number format: 1023, or 127 for 32-bit floats. */
extern const int32_t ecma_number_exponent_bias;

bool ecma_number_is_nan (ecma_number_t num);
/* True for -0 too. This and the zero and infinity tests must not be given NaN. */
bool ecma_number_is_negative (ecma_number_t num);
bool ecma_number_is_zero (ecma_number_t num);
bool ecma_number_is_infinity (ecma_number_t num);
ecma_number_t ecma_number_make_nan (void);
ecma_number_t ecma_number_make_infinity (bool sign);

/* The fraction excludes the hidden bit. */
ecma_number_t ecma_number_pack (bool sign, uint32_t biased_exp, uint64_t fraction);
uint32_t ecma_number_get_fraction_and_exponent (ecma_number_t num, uint64_t *out_fraction_p, int32_t *out_exponent_p);
/* Asserts that the result is a normal number, while the next function accepts any mantissa and
   exponent, rounds, and falls back to infinity, subnormals or zero. */
ecma_number_t ecma_number_make_normal_positive_from_fraction_and_exponent (uint64_t fraction, int32_t exponent);
ecma_number_t ecma_number_make_from_sign_mantissa_and_exponent (bool sign, uint64_t mantissa, int32_t exponent);

ecma_number_t ecma_number_get_next (ecma_number_t num);
/* Must not be given zero. */
ecma_number_t ecma_number_get_prev (ecma_number_t num);

/* Rounds toward zero; results of zero are +0. */
ecma_number_t ecma_number_trunc (ecma_number_t num);
/* Both operands must be finite and non-zero, so callers settle the special cases first. */
ecma_number_t ecma_number_calc_remainder (ecma_number_t left_num, ecma_number_t right_num);
ecma_value_t ecma_integer_multiply (ecma_integer_value_t left_integer, ecma_integer_value_t right_integer);
}

#endif /* !ECMA_HELPERS_NUMBER_H */
