/* Number representation helpers: engine numbers taken apart and built from their IEEE bit fields. */
#include "ecma-helpers-number.h"

#include <math.h>
#include <string.h>

#include "ecma-helpers.h"

extern "C" const int32_t ecma_number_exponent_bias = ECMA_NUMBER_EXPONENT_BIAS;

// The sign sits above both other fields: bit 63 for 64-bit floats (11 + 52), bit 31 for 32-bit
// ones (8 + 23).
#define ECMA_NUMBER_SIGN_SHIFT (ECMA_NUMBER_BIASED_EXP_WIDTH + ECMA_NUMBER_FRACTION_WIDTH)
#define ECMA_NUMBER_SIGN_BIT ((ecma_number_bits_t) 1 << ECMA_NUMBER_SIGN_SHIFT)
#define ECMA_NUMBER_FRACTION_MASK (((ecma_number_bits_t) 1 << ECMA_NUMBER_FRACTION_WIDTH) - 1)
#define ECMA_NUMBER_BIASED_EXP_MAX ((1u << ECMA_NUMBER_BIASED_EXP_WIDTH) - 1) /* infinities and NaN */

/* The implicit leading bit of a normal number's significand. */
#define ECMA_NUMBER_HIDDEN_BIT ((uint64_t) 1 << ECMA_NUMBER_FRACTION_WIDTH)

/* Lowest biased exponent of the value mantissa * 2^(exponent - 1) with a
 * normalised mantissa: 1074 for 64-bit floats, 149 for 32-bit ones. */
#define ECMA_NUMBER_MANTISSA_EXP_OFFSET (ECMA_NUMBER_EXPONENT_BIAS + (int32_t) ECMA_NUMBER_FRACTION_WIDTH - 1)

#if ZORVY_NUMBER_TYPE_FLOAT64
// All exponent bits set and a fraction of 1; with a fraction of 0 the same exponent would mean
// infinity.
#define ECMA_NUMBER_NAN_BITS 0x7FF0000000000001ull
static_assert (ECMA_NUMBER_MANTISSA_EXP_OFFSET == 1074);
#else
#define ECMA_NUMBER_NAN_BITS 0x7F800001u
static_assert (ECMA_NUMBER_MANTISSA_EXP_OFFSET == 149);
#endif

static inline ecma_number_bits_t
ecma_number_to_bits (ecma_number_t num)
{
  ecma_number_bits_t bits;
  // Copying the bytes reads the representation without breaking the aliasing rules, as a pointer
  // cast would.
  memcpy (&bits, &num, sizeof (bits));
  return bits;
}

static inline ecma_number_t
ecma_number_from_bits (ecma_number_bits_t bits)
{
  ecma_number_t num;
  memcpy (&num, &bits, sizeof (num));
  return num;
}

static inline uint32_t
ecma_number_biased_exp_field (ecma_number_bits_t bits)
{
  // The shift leaves the sign bit just above the exponent field, and the mask removes it.
  return (uint32_t) (bits >> ECMA_NUMBER_FRACTION_WIDTH) & ECMA_NUMBER_BIASED_EXP_MAX;
}

extern "C" bool
ecma_number_is_nan (ecma_number_t num)
{
  // NaN is the one value that differs from itself; the bit test below cross-checks this in the
  // assert.
  bool is_nan = (num != num);

  ecma_number_bits_t bits = ecma_number_to_bits (num);
  bool is_nan_ieee754 =
    (ecma_number_biased_exp_field (bits) == ECMA_NUMBER_BIASED_EXP_MAX && (bits & ECMA_NUMBER_FRACTION_MASK) != 0);

  ZORVY_ASSERT (is_nan == is_nan_ieee754);
  return is_nan;
}

// Tests the sign bit and not num < 0, so -0 counts as negative.
extern "C" bool
ecma_number_is_negative (ecma_number_t num)
{
  ZORVY_ASSERT (!ecma_number_is_nan (num));

  return (ecma_number_to_bits (num) & ECMA_NUMBER_SIGN_BIT) != 0;
}

extern "C" bool
ecma_number_is_zero (ecma_number_t num)
{
  ZORVY_ASSERT (!ecma_number_is_nan (num));

  bool is_zero = (num == 0);
  bool is_zero_ieee754 = (ecma_number_to_bits (num) & ~ECMA_NUMBER_SIGN_BIT) == 0;

  ZORVY_ASSERT (is_zero == is_zero_ieee754);
  return is_zero;
}

extern "C" bool
ecma_number_is_infinity (ecma_number_t num)
{
  ZORVY_ASSERT (!ecma_number_is_nan (num));

  ecma_number_bits_t bits = ecma_number_to_bits (num);
  return ecma_number_biased_exp_field (bits) == ECMA_NUMBER_BIASED_EXP_MAX && (bits & ECMA_NUMBER_FRACTION_MASK) == 0;
}

extern "C" ecma_number_t
ecma_number_make_nan (void)
{
  return ecma_number_from_bits ((ecma_number_bits_t) ECMA_NUMBER_NAN_BITS);
}

extern "C" ecma_number_t
ecma_number_make_infinity (bool sign)
{
  return ecma_number_pack (sign, ECMA_NUMBER_BIASED_EXP_MAX, 0);
}

// Takes the raw fields: the exponent with its bias already added and the fraction without the
// hidden bit. With 64-bit floats, pack (false, 1023, 0) is 1.0 and pack (false, 0, 1) is the
// smallest subnormal.
extern "C" ecma_number_t
ecma_number_pack (bool sign, uint32_t biased_exp, uint64_t fraction)
{
  ZORVY_ASSERT (biased_exp <= ECMA_NUMBER_BIASED_EXP_MAX);
  ZORVY_ASSERT (fraction <= ECMA_NUMBER_FRACTION_MASK);

  // Each field is widened before its shift, since shifting a bool or a 32-bit value this far would
  // be undefined.
  ecma_number_bits_t bits = ((ecma_number_bits_t) sign << ECMA_NUMBER_SIGN_SHIFT)
                            | ((ecma_number_bits_t) biased_exp << ECMA_NUMBER_FRACTION_WIDTH)
                            | (ecma_number_bits_t) fraction;
  return ecma_number_from_bits (bits);
}

/* Non-zero cases satisfy |num| = fraction * 2^(exponent - fraction width). */
extern "C" uint32_t
ecma_number_get_fraction_and_exponent (ecma_number_t num, uint64_t *out_fraction_p, int32_t *out_exponent_p)
{
  ZORVY_ASSERT (!ecma_number_is_nan (num));

  ecma_number_bits_t bits = ecma_number_to_bits (num);
  uint32_t biased_exp = ecma_number_biased_exp_field (bits);
  uint64_t fraction = (uint64_t) (bits & ECMA_NUMBER_FRACTION_MASK);
  int32_t exponent;

  if (biased_exp != 0)
  {
    // A normal number gets its implicit bit back. For the 64-bit 6.0 = 1.5 * 2^2, the field 1025
    // gives exponent 2 and the fraction becomes 0x18000000000000.
    fraction |= ECMA_NUMBER_HIDDEN_BIT;
    exponent = (int32_t) biased_exp - ECMA_NUMBER_EXPONENT_BIAS;
  }
  else if (fraction == 0)
  {
    exponent = -ECMA_NUMBER_EXPONENT_BIAS;
  }
  else
  {
    // Subnormals share the exponent of the smallest normal numbers but lack the hidden bit, so
    // they are shifted up until it is set. The fraction is non-zero here, so the loop ends; the
    // smallest 64-bit subnormal takes 52 steps and ends at exponent -1074.
    exponent = 1 - ECMA_NUMBER_EXPONENT_BIAS;
    while ((fraction & ECMA_NUMBER_HIDDEN_BIT) == 0)
    {
      fraction <<= 1;
      exponent--;
    }
  }

  *out_fraction_p = fraction;
  *out_exponent_p = exponent;
  return ECMA_NUMBER_FRACTION_WIDTH;
}

// Reverses ecma_number_get_fraction_and_exponent for positive normal numbers. Zero and subnormals
// are ruled out by the asserts, because their biased exponent would be 0 or less.
extern "C" ecma_number_t
ecma_number_make_normal_positive_from_fraction_and_exponent (uint64_t fraction, int32_t exponent)
{
  int64_t biased_exp = (int64_t) exponent + ECMA_NUMBER_EXPONENT_BIAS;

  ZORVY_ASSERT (biased_exp > 0 && biased_exp < (int64_t) ECMA_NUMBER_BIASED_EXP_MAX);
  ZORVY_ASSERT (fraction < (ECMA_NUMBER_HIDDEN_BIT << 1));
  ZORVY_ASSERT ((fraction & ECMA_NUMBER_HIDDEN_BIT) != 0);

  return ecma_number_pack (false, (uint32_t) biased_exp, fraction & ~ECMA_NUMBER_HIDDEN_BIT);
}

/* The magnitude is mantissa * 2^(exponent - 1).  Bits beyond the significand
 * are dropped except the highest, which rounds half up. */
extern "C" ecma_number_t
ecma_number_make_from_sign_mantissa_and_exponent (bool sign, uint64_t mantissa, int32_t exponent)
{
  if (ZORVY_UNLIKELY (mantissa == 0)) /* normalising would never end */
  {
    return ecma_number_pack (sign, 0, 0);
  }

  int64_t exp = exponent; /* wide enough that no step below can overflow */

  // Reduces the mantissa to the significand and one extra bit, which decides the rounding below.
  while (mantissa >= (ECMA_NUMBER_HIDDEN_BIT << 2))
  {
    mantissa >>= 1;
    exp++;
  }

  if (mantissa >= (ECMA_NUMBER_HIDDEN_BIT << 1))
  {
    // Adding the dropped bit rounds half up. A mantissa of all ones then carries into the next
    // power of two, which the following test brings back to the hidden bit with the exponent
    // raised by one.
    mantissa = (mantissa >> 1) + (mantissa & 1);
    exp++;

    if (mantissa == (ECMA_NUMBER_HIDDEN_BIT << 1))
    {
      mantissa = ECMA_NUMBER_HIDDEN_BIT;
      exp++;
    }
  }

  // Short mantissas are scaled up without loss. In 64-bit floats, mantissa 3 with exponent 1 moves
  // up 51 places, leaving exp at -50 and a biased exponent of 1024, which is 1.5 * 2^1 = 3.
  while (mantissa < ECMA_NUMBER_HIDDEN_BIT)
  {
    mantissa <<= 1;
    exp--;
  }

  int64_t biased_exp = exp + ECMA_NUMBER_MANTISSA_EXP_OFFSET;

  if (biased_exp >= (int64_t) ECMA_NUMBER_BIASED_EXP_MAX)
  {
    return ecma_number_make_infinity (sign);
  }

  if (biased_exp <= 0)
  {
    int64_t shift = -biased_exp;
    // Subnormals lose 1 - biased_exp bits: all but one go here and the last is rounded half up on
    // the next line. The test keeps the shift count below 64, beyond which it would be undefined;
    // such tiny values become a signed zero.
    mantissa = (shift < 64) ? (mantissa >> shift) : 0;
    mantissa = (mantissa + 1) >> 1;

    if (mantissa == ECMA_NUMBER_HIDDEN_BIT) /* rounded up out of the subnormals */
    {
      return ecma_number_pack (sign, 1, 0);
    }
    biased_exp = 0;
  }
  else
  {
    mantissa &= ~ECMA_NUMBER_HIDDEN_BIT;
  }

  ZORVY_ASSERT (mantissa < ECMA_NUMBER_HIDDEN_BIT);
  return ecma_number_pack (sign, (uint32_t) biased_exp, mantissa);
}

/* Non-negative finite numbers are ordered like their bit patterns, so the
 * neighbours of one are a step of 1 in its bits. */
extern "C" ecma_number_t
ecma_number_get_next (ecma_number_t num)
{
  ZORVY_ASSERT (!ecma_number_is_nan (num));
  ZORVY_ASSERT (!ecma_number_is_infinity (num));

  if (ecma_number_is_negative (num) && !ecma_number_is_zero (num)) /* -0 steps like +0 */
  {
    return -ecma_number_get_prev (-num);
  }

  // Clearing the sign makes -0 step to the smallest positive subnormal, and the largest finite
  // number steps to infinity.
  return ecma_number_from_bits ((ecma_number_to_bits (num) & ~ECMA_NUMBER_SIGN_BIT) + 1);
}

// The next lower number. Zero is excluded because subtracting 1 from its bits would wrap;
// +infinity is accepted and gives the largest finite number.
extern "C" ecma_number_t
ecma_number_get_prev (ecma_number_t num)
{
  ZORVY_ASSERT (!ecma_number_is_nan (num));
  ZORVY_ASSERT (!ecma_number_is_zero (num));

  if (ecma_number_is_negative (num))
  {
    return -ecma_number_get_next (-num);
  }

  return ecma_number_from_bits (ecma_number_to_bits (num) - 1);
}

extern "C" ecma_number_t
ecma_number_trunc (ecma_number_t num)
{
  ZORVY_ASSERT (!ecma_number_is_nan (num));

  ecma_number_bits_t bits = ecma_number_to_bits (num);
  int32_t exponent = (int32_t) ecma_number_biased_exp_field (bits) - ECMA_NUMBER_EXPONENT_BIAS;

  if (exponent < 0)
  {
    // Magnitudes below 1 give +0, so -0.5 and -0 lose their sign.
    return 0;
  }

  // From this exponent on there are no bits below the point; infinities also leave here unchanged.
  if (exponent >= (int32_t) ECMA_NUMBER_FRACTION_WIDTH)
  {
    return num;
  }

  // For 5.75 the exponent is 2, so the two top fraction bits belong to the integer part and the
  // rest are cleared, leaving 5.
  ecma_number_bits_t fraction_bits_below_point = ECMA_NUMBER_FRACTION_MASK >> exponent;
  return ecma_number_from_bits (bits & ~fraction_bits_below_point);
}

/* fmod is exact; the quotient-and-subtract form loses every digit once left / right passes 2^53. */
extern "C" ecma_number_t
ecma_number_calc_remainder (ecma_number_t left_num, ecma_number_t right_num)
{
  ZORVY_ASSERT (!ecma_number_is_nan (left_num) && !ecma_number_is_zero (left_num)
                && !ecma_number_is_infinity (left_num));
  ZORVY_ASSERT (!ecma_number_is_nan (right_num) && !ecma_number_is_zero (right_num)
                && !ecma_number_is_infinity (right_num));

#if ZORVY_NUMBER_TYPE_FLOAT64
  return fmod (left_num, right_num); /* a zero result keeps the sign of left_num */
#else
  return fmodf (left_num, right_num);
#endif
}

/* Callers keep both factors non-zero and the product in the direct range. */
extern "C" ecma_value_t
ecma_integer_multiply (ecma_integer_value_t left_integer, ecma_integer_value_t right_integer)
{
  int64_t product;

  // A positive number with a single bit set is a power of two, so 8 * 5 becomes 5 << 3 = 40.
  if (left_integer > 0 && (left_integer & (left_integer - 1)) == 0)
  {
    product = (int64_t) right_integer << __builtin_ctz ((uint32_t) left_integer);
  }
  else if (right_integer > 0 && (right_integer & (right_integer - 1)) == 0)
  {
    product = (int64_t) left_integer << __builtin_ctz ((uint32_t) right_integer);
  }
  else
  {
    product = (int64_t) left_integer * right_integer;
  }

  ZORVY_ASSERT (ECMA_IS_INTEGER_NUMBER (product));
  return ecma_make_integer_value ((ecma_integer_value_t) product);
}
