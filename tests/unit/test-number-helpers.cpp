/* Number representation helpers: classification, splitting, rebuilding, neighbours, trunc, remainder. */
#include <float.h>
#include <gtest/gtest.h>
#include <math.h>

#include "ecma-helpers-number.h"
#include "ecma-helpers.h"

namespace
{
/* Everything below is written once for both widths from these. */
constexpr int32_t fraction_width = (int32_t) ECMA_NUMBER_FRACTION_WIDTH;
constexpr int32_t bias = ECMA_NUMBER_EXPONENT_BIAS;
// The leading 1 that a normal number implies but does not store: 2^52 in 64-bit floats, where the
// fraction width is 52. Fractions compared below carry it explicitly, so 1.0 is hidden_bit with
// exponent 0.
constexpr uint64_t hidden_bit = (uint64_t) 1 << fraction_width;

ecma_number_t
pow2 (int exponent)
{
  // The power is computed in double and then narrowed. The narrowing is exact even for the
  // smallest 32-bit subnormal, 2^-149, because double still holds that as a normal value.
  return (ecma_number_t) ldexp (1.0, exponent);
}

const ecma_number_t inf = (ecma_number_t) INFINITY;
#if ZORVY_NUMBER_TYPE_FLOAT64
const ecma_number_t max_finite = DBL_MAX;
#else
const ecma_number_t max_finite = FLT_MAX;
#endif
const ecma_number_t min_subnormal = pow2 (1 - bias - fraction_width);
const ecma_number_t min_normal = pow2 (1 - bias);
// This depends on the two constants above, which are initialised at run time in the order written
// here, so the three must stay in this order. The subtraction is exact and gives hidden_bit - 1
// units of min_subnormal.
const ecma_number_t max_subnormal = min_normal - min_subnormal;

uint64_t
number_bits (ecma_number_t num)
{
  ecma_number_bits_t bits;
  // Copying the bytes reads the representation without breaking the aliasing rules, and it keeps
  // the sign of zero, which a comparison with == would lose.
  memcpy (&bits, &num, sizeof (bits));
  return bits;
}

/* Bit-exact comparison, so that -0 and +0 differ. */
#define EXPECT_SAME_NUMBER(actual, expected) EXPECT_EQ (number_bits (actual), number_bits (expected)) \
  << (double) (actual) << " vs " << (double) (expected)
} // namespace

TEST (number_helpers, constants_and_classification)
{
  EXPECT_EQ (ecma_number_exponent_bias, ZORVY_NUMBER_TYPE_FLOAT64 ? 1023 : 127);

  ecma_number_t nan = ecma_number_make_nan ();
  EXPECT_TRUE (ecma_number_is_nan (nan));
#if !ZORVY_CPOINTER_IS_ADDRESS /* x86 returns floats through the x87 stack, which quiets NaNs */
  // Only the lowest fraction bit is set here. Quieting a NaN sets the top fraction bit, so the
  // exact pattern can be compared only where the value comes back unchanged.
  EXPECT_EQ (number_bits (nan), ZORVY_NUMBER_TYPE_FLOAT64 ? 0x7FF0000000000001ull : 0x7F800001ull);
#endif
  EXPECT_TRUE (ecma_number_is_nan ((ecma_number_t) -NAN));
  EXPECT_SAME_NUMBER (ecma_number_make_infinity (false), inf);
  EXPECT_SAME_NUMBER (ecma_number_make_infinity (true), -inf);

  struct
  {
    ecma_number_t num;
    bool negative, zero, infinity;
  } const cases[] = {
    { 0, false, true, false },         { -0.0f, true, true, false },       { 1, false, false, false },
    { -min_subnormal, true, false, false }, { max_finite, false, false, false }, { inf, false, false, true },
    { -inf, true, false, true },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE ((double) c.num);
    EXPECT_FALSE (ecma_number_is_nan (c.num));
    EXPECT_EQ (ecma_number_is_negative (c.num), c.negative);
    EXPECT_EQ (ecma_number_is_zero (c.num), c.zero);
    EXPECT_EQ (ecma_number_is_infinity (c.num), c.infinity);
  }
}

/* num = fraction * 2^(exponent - fraction width) in every non-zero case. */
TEST (number_helpers, fraction_and_exponent)
{
  struct
  {
    // Subnormals are expected in normalised form: min_subnormal is shifted up to hidden_bit and
    // its exponent drops by the fraction width to compensate. max_subnormal needs a shift of just
    // one, hence the exponent -bias. Infinity reads like the next power of two after the finite
    // range.
    ecma_number_t num;
    uint64_t fraction;
    int32_t exponent;
  } const cases[] = {
    { 1, hidden_bit, 0 },
    { -1, hidden_bit, 0 },
    { 3, hidden_bit | (hidden_bit >> 1), 1 },
    { 0, 0, -bias },
    { -0.0f, 0, -bias },
    { inf, hidden_bit, bias + 1 },
    { min_normal, hidden_bit, 1 - bias },
    { min_subnormal, hidden_bit, 1 - bias - fraction_width },
    { max_subnormal, (hidden_bit - 1) << 1, -bias },
    { max_finite, (hidden_bit << 1) - 1, bias },
  };

  for (const auto &c : cases)
  {
    SCOPED_TRACE ((double) c.num);
    // Both outputs start at 1 while the zero rows expect 0 and -bias, so a call that left either
    // one unwritten would fail there.
    uint64_t fraction = 1;
    int32_t exponent = 1;
    EXPECT_EQ (ecma_number_get_fraction_and_exponent (c.num, &fraction, &exponent), (uint32_t) fraction_width);
    EXPECT_EQ (fraction, c.fraction);
    EXPECT_EQ (exponent, c.exponent);

    // The inverse function accepts only positive normal numbers, so zeros, negatives, subnormals
    // and infinity are kept out of the round trip. The death test at the end covers what it does
    // with a bad fraction or exponent.
    if (c.num > 0 && c.num < inf && c.num >= min_normal)
    {
      EXPECT_SAME_NUMBER (ecma_number_make_normal_positive_from_fraction_and_exponent (fraction, exponent), c.num);
    }
  }

  // The exponent passed to pack is biased and the fraction excludes the hidden bit: bias means 2^0
  // and fraction 1 is the lowest bit, which gives -(1 + 2^-52) in 64-bit floats.
  EXPECT_SAME_NUMBER (ecma_number_pack (true, (uint32_t) bias, 1), -(1 + pow2 (-fraction_width)));
}

/* mantissa * 2^(exponent - 1), rounded half up; overflow is infinite, underflow a signed zero. */
TEST (number_helpers, make_from_sign_mantissa_and_exponent)
{
  // At this exponent one unit of mantissa is worth exactly min_subnormal, so the rows near it can
  // be read as counts of that unit. One step lower a mantissa of 1 is half a unit and rounds up;
  // two steps lower it is a quarter and becomes zero.
  const int32_t min_normal_exp = 2 - bias - fraction_width; /* -1073: hidden_bit gives min_normal */
  struct
  {
    bool sign;
    // The row (hidden_bit << 1) + 1 tells half up from half to even: in 64-bit floats 2^53 + 1
    // lies midway between 2^53 and 2^53 + 2, and ties to even would choose 2^53.
    uint64_t mantissa;
    // INT32_MIN and INT32_MAX are included because the exponent arithmetic must not wrap: exponent
    // - 1 does not even fit in int32_t for INT32_MIN. Shifts of 64 or more need care too, since C
    // leaves them undefined for a 64-bit operand.
    int32_t exponent;
    ecma_number_t expected;
  } const cases[] = {
    { false, hidden_bit, 1, pow2 (fraction_width) },
    { false, hidden_bit, min_normal_exp, min_normal },
    { true, 1, 1, -1 },
    { false, 3, 0, (ecma_number_t) 1.5 },
    { false, (hidden_bit << 1) + 1, 1, pow2 (fraction_width + 1) + 2 }, /* half rounds up */
    { false, (hidden_bit << 2) + 1, 1, pow2 (fraction_width + 2) }, /* a bit below the rounding bit is dropped */
    { false, UINT64_MAX, 1, pow2 (64) }, /* rounding carries into the exponent */
    { false, 1, min_normal_exp, min_subnormal },
    { true, 1, min_normal_exp, -min_subnormal },
    { false, 1, min_normal_exp - 1, min_subnormal }, /* half of it rounds up */
    { false, 1, min_normal_exp - 2, 0 },
    { false, 3, min_normal_exp, 3 * min_subnormal },
    { false, (hidden_bit << 1) - 1, min_normal_exp - 1, min_normal }, /* rounds up out of the subnormals */
    { false, hidden_bit, min_normal_exp - 1 - fraction_width, min_subnormal }, /* half of it rounds up */
    { false, hidden_bit, min_normal_exp - 2 - fraction_width, 0 },
    { false, hidden_bit, min_normal_exp - 1 - 63, 0 },
    { true, hidden_bit, min_normal_exp - 1 - 64, -0.0f }, /* a shift of 64 */
    { true, hidden_bit, min_normal_exp - 1 - 65, -0.0f },
    { false, UINT64_MAX, INT32_MIN, 0 },
    { true, 1, INT32_MIN, -0.0f },
    { false, 1, INT32_MAX, inf },
    { true, UINT64_MAX, INT32_MAX, -inf },
    { false, (hidden_bit << 1) - 1, bias + 1 - fraction_width, max_finite },
    { false, hidden_bit, bias + 2, inf },
    { true, 0, 5, -0.0f }, /* no caller passes 0; it still gives the exact result */
  };

  for (const auto &c : cases)
  {
    SCOPED_TRACE (testing::Message () << c.sign << " " << c.mantissa << " " << c.exponent);
    EXPECT_SAME_NUMBER (ecma_number_make_from_sign_mantissa_and_exponent (c.sign, c.mantissa, c.exponent), c.expected);
  }
}

TEST (number_helpers, neighbours)
{
  // Next means towards positive infinity, so a negative number shrinks in magnitude. The gap
  // halves below a power of two: above 1 it is 2^-fraction_width, below 1 it is half that.
  struct
  {
    ecma_number_t num;
    ecma_number_t next;
  } const steps[] = {
    { 0, min_subnormal },
    { min_subnormal, 2 * min_subnormal },
    { max_subnormal, min_normal },
    { 1, 1 + pow2 (-fraction_width) },
    { 1 - pow2 (-fraction_width - 1), 1 },
    { max_finite, inf },
    { -1, -(1 - pow2 (-fraction_width - 1)) },
    { -min_subnormal, -0.0f },
    { -min_normal, -max_subnormal },
  };

  for (const auto &s : steps)
  {
    SCOPED_TRACE ((double) s.num);
    EXPECT_SAME_NUMBER (ecma_number_get_next (s.num), s.next);
    // A zero has no previous number here, as get_prev asserts on it, and the comparison with 0
    // also filters out -0. The step back from infinity is checked separately below.
    if (s.next != inf && s.next != 0)
    {
      EXPECT_SAME_NUMBER (ecma_number_get_prev (s.next), s.num);
    }
  }

  // Both zeros step to min_subnormal; +0 is not treated as the successor of -0.
  EXPECT_SAME_NUMBER (ecma_number_get_next (-0.0f), min_subnormal);
  EXPECT_SAME_NUMBER (ecma_number_get_prev (inf), max_finite);
  EXPECT_SAME_NUMBER (ecma_number_get_prev (-1), -(1 + pow2 (-fraction_width)));
  EXPECT_SAME_NUMBER (ecma_number_get_prev (min_subnormal), (ecma_number_t) 0);
  EXPECT_SAME_NUMBER (ecma_number_get_prev (-max_finite), -inf);
#if ZORVY_NUMBER_TYPE_FLOAT64
  // Decimal literals pin the results without relying on the constants built at the top.
  EXPECT_EQ (ecma_number_get_next (0), 4.9406564584124654e-324);
  EXPECT_EQ (ecma_number_get_prev (inf), 1.7976931348623157e308);
#endif
}

TEST (number_helpers, trunc)
{
  // Rounding goes towards zero, so -2.7 gives -2 and not -3. The row just under 2^fraction_width
  // has its half in the lowest fraction bit, and from 2^fraction_width upwards there are no
  // fractional bits left to clear.
  struct
  {
    ecma_number_t num;
    ecma_number_t expected;
  } const cases[] = {
    { (ecma_number_t) -2.7, -2 },
    { (ecma_number_t) 2.7, 2 },
    { (ecma_number_t) -0.3, 0 }, /* +0, not -0 */
    { -0.0f, 0 },
    { min_subnormal, 0 },
    { (ecma_number_t) 0.9999, 0 },
    { 1, 1 },
    { pow2 (60), pow2 (60) },
    { -pow2 (fraction_width), -pow2 (fraction_width) },
    { pow2 (fraction_width) - (ecma_number_t) 0.5, pow2 (fraction_width) - 1 },
    { inf, inf },
    { -inf, -inf },
  };

  for (const auto &c : cases)
  {
    SCOPED_TRACE ((double) c.num);
    EXPECT_SAME_NUMBER (ecma_number_trunc (c.num), c.expected);
  }
}

/* Exact remainders with the sign of the dividend, also where the quotient is far beyond 2^53. */
TEST (number_helpers, remainder)
{
  // A zero result also takes the sign of the dividend, so -4 % 2 is -0 and 4 % -2 is +0. For 2^60
  // % 0.75, count in quarters: 2^62 mod 3 is 1, which leaves 0.25.
  struct
  {
    ecma_number_t left, right, expected;
  } const cases[] = {
    { -4, 2, -0.0f },
    { 4, -2, 0 },
    { (ecma_number_t) 5.5, 2, (ecma_number_t) 1.5 },
    { (ecma_number_t) -5.5, 2, (ecma_number_t) -1.5 },
    { 5, -3, 2 },
    { 1, max_finite, 1 },
    { (ecma_number_t) 1e17, 3, 1 }, /* also in 32-bit floats: 1e17 is 99999998430674944 there */
    { max_finite, 3, ZORVY_NUMBER_TYPE_FLOAT64 ? 2 : 0 },
    { 3 * min_subnormal, 2 * min_subnormal, min_subnormal },
    { pow2 (60), (ecma_number_t) 0.75, (ecma_number_t) 0.25 },
  };

  for (const auto &c : cases)
  {
    SCOPED_TRACE (testing::Message () << (double) c.left << " % " << (double) c.right);
    EXPECT_SAME_NUMBER (ecma_number_calc_remainder (c.left, c.right), c.expected);
  }
}

TEST (number_helpers, integer_multiply)
{
  // The products stay small enough to be encoded as integer values; the 64-bit rows reach just
  // below 2^27 in magnitude, for example 8192 * 16383 = 134209536.
  struct
  {
    ecma_integer_value_t left, right;
  } const cases[] = {
    { 4, 3 }, { 3, 5 }, { 3, 4 }, { -3, 8 }, { 8, -3 }, { -4, -4 }, { 1, -7 }, { -1, 1 }, { 2896, -2896 },
#if ZORVY_NUMBER_TYPE_FLOAT64
    { -11585, 11585 }, { 8192, 16383 },
#endif
  };

  for (const auto &c : cases)
  {
    SCOPED_TRACE (testing::Message () << c.left << " * " << c.right);
    EXPECT_EQ (ecma_integer_multiply (c.left, c.right), ecma_make_integer_value (c.left * c.right));
  }
  // A literal fixes the encoding itself, which the loop cannot do because it builds its
  // expectation with ecma_make_integer_value: 12 shifted left by 4 bits is 192.
  EXPECT_EQ (ecma_integer_multiply (4, 3), 192u);
}

/* Misuse is an engine fault. */
TEST (number_helpers_death, consistency_checks)
{
  struct
  {
    // A plain function pointer is enough because the lambdas capture nothing; hidden_bit and bias
    // are namespace constants.
    void (*run) ();
    // This is a regular expression, so the parentheses of the asserted condition are escaped.
    const char *message_re;
  } const cases[] = {
    { [] () { ecma_number_is_negative (ecma_number_make_nan ()); }, "!ecma_number_is_nan \\(num\\)" },
    { [] () { ecma_number_get_prev (0); }, "!ecma_number_is_zero \\(num\\)" },
    { [] () { ecma_number_get_next ((ecma_number_t) INFINITY); }, "!ecma_number_is_infinity \\(num\\)" },
    { [] () { ecma_number_calc_remainder (1, 0); }, "!ecma_number_is_zero \\(right_num\\)" },
    { [] () { ecma_number_calc_remainder ((ecma_number_t) INFINITY, 1); }, "!ecma_number_is_infinity \\(left_num\\)" },
    { [] () { ecma_number_pack (false, 1u << ECMA_NUMBER_BIASED_EXP_WIDTH, 0); }, "biased_exp <=" },
    { [] () { ecma_number_make_normal_positive_from_fraction_and_exponent (hidden_bit - 1, 0); },
      "\\(fraction & ECMA_NUMBER_HIDDEN_BIT\\) != 0" },
    { [] () { ecma_number_make_normal_positive_from_fraction_and_exponent (hidden_bit, bias + 1); },
      "biased_exp > 0" },
  };

  for (const auto &c : cases)
  {
    SCOPED_TRACE (c.message_re);
    // Each call runs in a child process, so the failed assertion ends only that process. The check
    // needs exit code 120 and a matching message on stderr; the .* lets the expected text sit
    // anywhere inside a longer condition.
    EXPECT_EXIT (c.run (), testing::ExitedWithCode (120), std::string ("^ICE: Assertion '.*") + c.message_re);
  }
}
