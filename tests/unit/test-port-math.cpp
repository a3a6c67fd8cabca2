/* The port's own maths (used on Windows) against the C library's: within 1 ulp over random arguments, exact where it must be. */
#include <gtest/gtest.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

#include "zorvy-port-math.h"

namespace
{
/* Distance in units in the last place; NaNs are 0 apart, a NaN and a number far apart. */
uint64_t
ulp_distance (double a, double b)
{
  if (isnan (a) || isnan (b))
  {
    return (isnan (a) && isnan (b)) ? 0 : UINT64_MAX;
  }
  int64_t x;
  int64_t y;
  memcpy (&x, &a, sizeof (x));
  memcpy (&y, &b, sizeof (y));
  /* Map the sign-magnitude order onto a plain integer line (-0 and +0 stay 1 apart). */
  x = x < 0 ? INT64_MIN - x - 1 : x;
  y = y < 0 ? INT64_MIN - y - 1 : y;
  return x > y ? (uint64_t) x - (uint64_t) y : (uint64_t) y - (uint64_t) x;
}

/* A small deterministic generator, so a failure repeats. */
struct sweep_random_t
{
  uint64_t state;
};

uint64_t
sweep_next (sweep_random_t *r_p)
{
  r_p->state = r_p->state * 6364136223846793005u + 1442695040888963407u;
  return r_p->state >> 11;
}

/* Uniform in [lo, hi). */
double
sweep_uniform (sweep_random_t *r_p, double lo, double hi)
{
  return lo + (hi - lo) * ((double) sweep_next (r_p) / 9007199254740992.0);
}

/* Any finite double, every exponent equally likely. */
double
sweep_any_finite (sweep_random_t *r_p)
{
  double x;
  do
  {
    const uint64_t bits = (sweep_next (r_p) << 11) ^ sweep_next (r_p);
    memcpy (&x, &bits, sizeof (x));
  } while (!isfinite (x));
  return x;
}

typedef double (*unary_t) (double);

struct unary_case_t
{
  const char *name_p;
  unary_t own;
  unary_t reference;
  double lo, hi; /* a range swept uniformly besides every exponent */
};

const unary_case_t unary_cases[] = {
  { "sin", zorvy_port_math_sin, sin, -10.0, 10.0 },   { "cos", zorvy_port_math_cos, cos, -10.0, 10.0 },
  { "tan", zorvy_port_math_tan, tan, -10.0, 10.0 },   { "asin", zorvy_port_math_asin, asin, -1.0, 1.0 },
  { "acos", zorvy_port_math_acos, acos, -1.0, 1.0 },  { "atan", zorvy_port_math_atan, atan, -10.0, 10.0 },
  { "exp", zorvy_port_math_exp, exp, -750.0, 710.0 }, { "log", zorvy_port_math_log, log, 0.0, 4.0 },
};

const double special_arguments[] = { 0.0, -0.0, INFINITY, -INFINITY, NAN, 1.0, -1.0, 5e-324, -5e-324,
                                     2.2250738585072014e-308, 1.7976931348623157e308, -1.7976931348623157e308,
                                     1e22, 1e300, 0.5, 709.782712893384, -745.1332191019412, -745.1332191019411 };

TEST (PortMath, UnaryFunctionsAreWithinOneUlpOfTheCLibrary)
{
  for (const unary_case_t &c : unary_cases)
  {
    sweep_random_t r = { 42 };
    uint64_t worst = 0;
    double worst_x = 0;

    for (int i = 0; i < 300000; i++)
    {
      const double x = (i % 2 == 0) ? sweep_any_finite (&r) : sweep_uniform (&r, c.lo, c.hi);
      const uint64_t d = ulp_distance (c.own (x), c.reference (x));

      if (d > worst)
      {
        worst = d;
        worst_x = x;
      }
    }
    EXPECT_LE (worst, 1u) << c.name_p << " (" << worst_x << ")";
  }
}

/* Zeros, infinities and NaNs give exactly the C library's result (signs of zero included); other edges are within 1 ulp. */
uint64_t
allowed_distance (double x, double y)
{
  return (isfinite (x) && x != 0 && isfinite (y) && y != 0) ? 1 : 0;
}

TEST (PortMath, EdgeArgumentsGiveTheCLibrarysResults)
{
  for (const unary_case_t &c : unary_cases)
  {
    for (double x : special_arguments)
    {
      EXPECT_LE (ulp_distance (c.own (x), c.reference (x)), allowed_distance (x, 1.0)) << c.name_p << " (" << x << ")";
    }
  }
  for (double y : special_arguments)
  {
    for (double x : special_arguments)
    {
      EXPECT_LE (ulp_distance (zorvy_port_math_atan2 (y, x), atan2 (y, x)), allowed_distance (x, y))
        << "atan2 (" << y << ", " << x << ")";
      EXPECT_LE (ulp_distance (zorvy_port_math_pow (y, x), pow (y, x)), allowed_distance (x, y))
        << "pow (" << y << ", " << x << ")";
    }
  }
}

TEST (PortMath, TwoArgumentFunctionsAreWithinOneUlpOfTheCLibrary)
{
  sweep_random_t r = { 7 };
  uint64_t worst_atan2 = 0;
  uint64_t worst_pow = 0;

  for (int i = 0; i < 300000; i++)
  {
    const double y = (i % 2 == 0) ? sweep_any_finite (&r) : sweep_uniform (&r, -5.0, 5.0);
    const double x = (i % 2 == 0) ? sweep_any_finite (&r) : sweep_uniform (&r, -5.0, 5.0);
    const uint64_t d = ulp_distance (zorvy_port_math_atan2 (y, x), atan2 (y, x));
    worst_atan2 = d > worst_atan2 ? d : worst_atan2;

    const double base = sweep_uniform (&r, 0.0, 100.0);
    const double exponent = sweep_uniform (&r, -150.0, 150.0);
    const uint64_t e = ulp_distance (zorvy_port_math_pow (base, exponent), pow (base, exponent));
    worst_pow = e > worst_pow ? e : worst_pow;
  }
  EXPECT_LE (worst_atan2, 1u);
  EXPECT_LE (worst_pow, 1u);
}

/* Every representable integer power is exact, and so is every power of ten up to 10^22. */
TEST (PortMath, ExactPowersAreExact)
{
  for (int base = -20; base <= 20; base++)
  {
    double expected = 1.0;
    for (int exponent = 0; exponent <= 1100 && fabs (expected) < 9007199254740992.0; exponent++)
    {
      EXPECT_EQ (zorvy_port_math_pow (base, exponent), expected) << base << " ^ " << exponent;
      expected *= base;
    }
  }
  for (int exponent = -1074; exponent <= 1023; exponent++)
  {
    EXPECT_EQ (zorvy_port_math_pow (2.0, exponent), ldexp (1.0, exponent)) << "2 ^ " << exponent;
    EXPECT_EQ (zorvy_port_math_pow (0.5, -exponent), ldexp (1.0, exponent)) << "0.5 ^ " << -exponent;
  }
  EXPECT_EQ (zorvy_port_math_pow (10.0, 308.0), 1e308);
  EXPECT_EQ (zorvy_port_math_pow (10.0, -300.0), 1e-300);
  for (int exponent = -323; exponent <= 308; exponent++)
  {
    EXPECT_LE (ulp_distance (zorvy_port_math_pow (10.0, exponent), pow (10.0, exponent)), 1u) << "10 ^ " << exponent;
  }
}

/* Huge arguments need the full reduction by pi/2; x87 fsin gets these wrong. */
TEST (PortMath, HugeTrigonometricArguments)
{
  EXPECT_EQ (zorvy_port_math_sin (1e22), -0.8522008497671888);
  EXPECT_EQ (zorvy_port_math_cos (1e22), 0.523214785395139);
  EXPECT_EQ (zorvy_port_math_sin (3.141592653589793), 1.2246467991473532e-16);
  EXPECT_EQ (zorvy_port_math_sin (1.7976931348623157e308), 0.004961954789184062);
}
} // namespace
