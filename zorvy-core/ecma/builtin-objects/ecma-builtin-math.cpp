/* The Math object: its constants and functions. */
#include <math.h>
#include <stdlib.h>

#include "ecma-builtins-internal.h"
#include "ecma-conversion.h"
#include "ecma-helpers-number.h"
#include "zorvy-port-math.h"

// Builds the property table of the Math object and runs its functions. Each function row in the
// table carries an id from this enum; ecma_builtin_math_routines takes such an id with the
// argument values, converts the arguments to numbers, picks the calculation and wraps the result
// as an engine value. The dispatcher separates the groups by comparing ids, so their order is part
// of the logic: one argument first, two arguments from ATAN2 on, and from MAX on the routines that
// convert their own arguments or take none. An error raised by a conversion is returned in place
// of a result.
typedef enum
{
  ECMA_MATH_OBJECT_ABS = ECMA_BUILTIN_ID__COUNT, /* routines of one argument first */
  ECMA_MATH_OBJECT_ACOS,
  ECMA_MATH_OBJECT_ASIN,
  ECMA_MATH_OBJECT_ATAN,
  ECMA_MATH_OBJECT_CEIL,
  ECMA_MATH_OBJECT_COS,
  ECMA_MATH_OBJECT_EXP,
  ECMA_MATH_OBJECT_FLOOR,
  ECMA_MATH_OBJECT_LOG,
  ECMA_MATH_OBJECT_ROUND,
  ECMA_MATH_OBJECT_SIN,
  ECMA_MATH_OBJECT_SQRT,
  ECMA_MATH_OBJECT_TAN,
  ECMA_MATH_OBJECT_ATAN2, /* two arguments */
  ECMA_MATH_OBJECT_POW,
  ECMA_MATH_OBJECT_MAX, /* any number of arguments */
  ECMA_MATH_OBJECT_MIN,
  ECMA_MATH_OBJECT_RANDOM, /* none */
} ecma_math_object_routine_t;

// Stops the build when an id is added or removed without this number being changed: 18 routines
// have the offsets 0 to 17. Swapping two ids ahead of RANDOM still passes, so the grouping has to
// be kept by hand.
static_assert (ECMA_MATH_OBJECT_RANDOM == ECMA_BUILTIN_ID__COUNT + 17);

// With no attributes set, a script can neither overwrite, enumerate nor delete a constant.
#define ECMA_MATH_CONSTANT_ROW(name, code) ecma_builtin_row_number (LIT_MAGIC_STRING_##name, code, ECMA_BUILTIN_ATTR_NONE)
// Scripts may replace or delete a function, but it stays out of enumeration. The length is what
// the function reports as its length property, not a limit: max says 2 and takes any number of
// arguments.
#define ECMA_MATH_ROUTINE_ROW(name, routine, length)                                                                   \
  ecma_builtin_row_routine (LIT_MAGIC_STRING_##name, routine, length, ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE)

// A constexpr array at namespace scope would have internal linkage; extern "C" makes it visible to
// other translation units under an unmangled name. It has to stay constexpr for the compile-time
// check that follows it.
extern "C" constexpr ecma_builtin_prop_desc_row_t ecma_builtin_math_property_descriptor_list[] = {
  ECMA_MATH_CONSTANT_ROW (E_UL, ECMA_BUILTIN_NUMBER_E),
  ECMA_MATH_CONSTANT_ROW (LN10_UL, ECMA_BUILTIN_NUMBER_LN10),
  ECMA_MATH_CONSTANT_ROW (LN2_UL, ECMA_BUILTIN_NUMBER_LN2),
  ECMA_MATH_CONSTANT_ROW (LOG2E_UL, ECMA_BUILTIN_NUMBER_LOG2E),
  ECMA_MATH_CONSTANT_ROW (LOG10E_UL, ECMA_BUILTIN_NUMBER_LOG10E),
  ECMA_MATH_CONSTANT_ROW (PI_UL, ECMA_BUILTIN_NUMBER_PI),
  ECMA_MATH_CONSTANT_ROW (SQRT1_2_UL, ECMA_BUILTIN_NUMBER_SQRT1_2),
  ECMA_MATH_CONSTANT_ROW (SQRT2_UL, ECMA_BUILTIN_NUMBER_SQRT2),
  ECMA_MATH_ROUTINE_ROW (ABS, ECMA_MATH_OBJECT_ABS, 1),
  ECMA_MATH_ROUTINE_ROW (ACOS, ECMA_MATH_OBJECT_ACOS, 1),
  ECMA_MATH_ROUTINE_ROW (ASIN, ECMA_MATH_OBJECT_ASIN, 1),
  ECMA_MATH_ROUTINE_ROW (ATAN, ECMA_MATH_OBJECT_ATAN, 1),
  ECMA_MATH_ROUTINE_ROW (ATAN2, ECMA_MATH_OBJECT_ATAN2, 2),
  ECMA_MATH_ROUTINE_ROW (CEIL, ECMA_MATH_OBJECT_CEIL, 1),
  ECMA_MATH_ROUTINE_ROW (COS, ECMA_MATH_OBJECT_COS, 1),
  ECMA_MATH_ROUTINE_ROW (EXP, ECMA_MATH_OBJECT_EXP, 1),
  ECMA_MATH_ROUTINE_ROW (FLOOR, ECMA_MATH_OBJECT_FLOOR, 1),
  ECMA_MATH_ROUTINE_ROW (LOG, ECMA_MATH_OBJECT_LOG, 1),
  ECMA_MATH_ROUTINE_ROW (MAX, ECMA_MATH_OBJECT_MAX, 2),
  ECMA_MATH_ROUTINE_ROW (MIN, ECMA_MATH_OBJECT_MIN, 2),
  ECMA_MATH_ROUTINE_ROW (POW, ECMA_MATH_OBJECT_POW, 2),
  ECMA_MATH_ROUTINE_ROW (RANDOM, ECMA_MATH_OBJECT_RANDOM, 0),
  ECMA_MATH_ROUTINE_ROW (ROUND, ECMA_MATH_OBJECT_ROUND, 1),
  ECMA_MATH_ROUTINE_ROW (SIN, ECMA_MATH_OBJECT_SIN, 1),
  ECMA_MATH_ROUTINE_ROW (SQRT, ECMA_MATH_OBJECT_SQRT, 1),
  ECMA_MATH_ROUTINE_ROW (TAN, ECMA_MATH_OBJECT_TAN, 1),
  ecma_builtin_row_end (),
};
static_assert (ecma_builtin_rows_are_well_formed (ecma_builtin_math_property_descriptor_list));

#undef ECMA_MATH_CONSTANT_ROW
#undef ECMA_MATH_ROUTINE_ROW

/* The transcendental functions in the engine's own width.  Where the port
 * brings its own (double precision), the 32-bit build rounds their results. */
#if ZORVY_PORT_OWN_MATH
#define ECMA_MATH_LIB(name, x) ((ecma_number_t) zorvy_port_math_##name ((double) (x)))
#define ECMA_MATH_LIB2(name, x, y) ((ecma_number_t) zorvy_port_math_##name ((double) (x), (double) (y)))
#elif ZORVY_NUMBER_TYPE_FLOAT64
#define ECMA_MATH_LIB(name, x) ((ecma_number_t) name (x))
#define ECMA_MATH_LIB2(name, x, y) ((ecma_number_t) name (x, y))
#else /* !ZORVY_NUMBER_TYPE_FLOAT64 */
// The pasted f selects the float function of the C library, so ECMA_MATH_LIB (sin, x) becomes sinf
// (x). A name passed here needs such a float twin.
#define ECMA_MATH_LIB(name, x) ((ecma_number_t) name##f (x))
#define ECMA_MATH_LIB2(name, x, y) ((ecma_number_t) name##f (x, y))
#endif /* ZORVY_NUMBER_TYPE_FLOAT64 */

/* The square root is exact everywhere (one SSE2 instruction). */
#if ZORVY_NUMBER_TYPE_FLOAT64
#define ECMA_MATH_SQRT(x) ((ecma_number_t) sqrt (x))
#else /* !ZORVY_NUMBER_TYPE_FLOAT64 */
#define ECMA_MATH_SQRT(x) ((ecma_number_t) sqrtf (x))
#endif /* ZORVY_NUMBER_TYPE_FLOAT64 */

/* Magnitude from which every engine number is an integer. */
#define ECMA_MATH_INTEGRAL_LIMIT ((ecma_number_t) 4503599627370496.0) /* 2^52 */

static ecma_number_t
ecma_builtin_math_object_round (ecma_number_t x)
{
  // A negative zero has to leave here to keep its sign, because the sums below would make it +0.
  if (ecma_number_is_nan (x) || ecma_number_is_zero (x) || ecma_number_is_infinity (x))
  {
    return x;
  }

  // Script code can tell -0 from +0, and this range must give -0. Without the branch, -0.5 would
  // get the candidates 0 and -1, tie, and return +0.
  if (x < 0 && x >= (ecma_number_t) -0.5)
  {
    return (ecma_number_t) -0.0;
  }

  /* x + 0.5 and x - 0.5 truncated toward zero; either may be a zero, which truncates to +0. */
  const ecma_number_t g = ecma_number_trunc (x + (ecma_number_t) 0.5);
  // This second candidate matters just below a half. In double precision 0.49999999999999994 + 0.5
  // rounds up to 1, so g is 1, while h is 0 and lies nearer.
  const ecma_number_t h = ecma_number_trunc (x - (ecma_number_t) 0.5);

  // The <= gives ties to g, the upper candidate: 2.5 has 3 and 2, both 0.5 away, and yields 3;
  // -2.5 has -2 and -3 and yields -2. For -2.7 the candidates are also -2 and -3, but h is only
  // 0.3 away and wins.
  return (g - x <= x - h) ? g : h;
}

/* ceil (is_ceil set) or floor, keeping the sign of x. */
static ecma_number_t
ecma_builtin_math_object_ceil_or_floor (ecma_number_t x, bool is_ceil)
{
  // Numbers this large have no fraction, so they are their own ceiling and floor.
  if (ecma_number_is_nan (x) || ecma_number_is_infinity (x) || x >= ECMA_MATH_INTEGRAL_LIMIT
      || x <= -ECMA_MATH_INTEGRAL_LIMIT)
  {
    return x;
  }

  // Going through double loses nothing in the 32-bit build, since the whole result fits the type x
  // came from. The ceiling of -0.5 is -0.
  return (ecma_number_t) (is_ceil ? ceil ((double) x) : floor ((double) x));
}

static ecma_number_t
ecma_builtin_math_object_pow (ecma_number_t x, ecma_number_t y)
{
  // C's pow returns 1 for a base of 1 with any exponent, even NaN, and for a base of -1 with an
  // infinite exponent. The language wants NaN in these cases, so they are settled before the
  // library call.
  if (ecma_number_is_nan (y) || (ecma_number_is_infinity (y) && (x == 1 || x == -1)))
  {
    return ecma_number_make_nan ();
  }

  /* The engine's own NaN is a signalling one, for which the library gives NaN even at y = 0. */
  if (ecma_number_is_zero (y))
  {
    return 1;
  }

  return (ecma_number_t) ZORVY_PORT_MATH (pow) ((double) x, (double) y);
}

// Scales a draw from rand () down by (max - 1) / max, so that the largest draw doesn't come out as
// r / max = 1. With a RAND_MAX of 32767, a draw of 32767 gives 32766 / 32767 and a draw of 0 gives
// 0.
static ecma_number_t
ecma_builtin_math_object_random (void)
{
  const double max = (double) RAND_MAX;
  const double r = (double) rand ();

  return (ecma_number_t) (r / max * (max - 1.0) / max);
}

/* max (is_max set) or min of the arguments.  Every argument is converted, in
 * order, also after a NaN has fixed the result: a later valueOf still runs
 * and its error is still thrown. */
static ecma_value_t
ecma_builtin_math_object_max_min (bool is_max, const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  // Starts from the infinity that other numbers beat, negative for max and positive for min. It is
  // also the answer when there are no arguments.
  ecma_number_t result = ecma_number_make_infinity (is_max);

  for (uint32_t i = 0; i < arguments_number; i++)
  {
    ecma_number_t arg_num;
    const ecma_value_t conversion = ecma_get_number (arguments_list_p[i], &arg_num);

    // Unlike a NaN, an error ends the loop at once, and later arguments are not converted.
    if (ecma_is_value_error_mark (conversion))
    {
      return conversion;
    }

    // Comparisons with NaN are false, so without this branch a NaN argument would be skipped and a
    // NaN result could not be told apart. Once set, NaN stays: max (3, NaN, 5) is NaN.
    if (ecma_number_is_nan (result) || ecma_number_is_nan (arg_num))
    {
      result = ecma_number_make_nan ();
    }
    else if (ecma_number_is_zero (arg_num) && ecma_number_is_zero (result))
    {
      // The two zeros compare equal, so the sign decides: max (-0, +0) is +0 and min (+0, -0) is
      // -0.
      if (is_max ? !ecma_number_is_negative (arg_num) : ecma_number_is_negative (arg_num))
      {
        result = arg_num;
      }
    }
    else if (is_max ? arg_num > result : arg_num < result)
    {
      result = arg_num;
    }
  }

  return ecma_make_number_value (result);
}

// Runs the routine with the given id. Ids outside the enum give the empty value.
static ecma_value_t
ecma_builtin_math_routines (uint16_t builtin_routine_id,
                            ecma_value_t this_arg,
                            const ecma_value_t arguments_list_p[],
                            uint32_t arguments_number)
{
  ZORVY_UNUSED (this_arg);

  if (builtin_routine_id < ECMA_MATH_OBJECT_ABS || builtin_routine_id > ECMA_MATH_OBJECT_RANDOM)
  {
    return ECMA_VALUE_EMPTY;
  }

  // These ids must branch off before the conversions below, or max and min would convert their
  // first argument twice and random would convert one it doesn't use.
  if (builtin_routine_id >= ECMA_MATH_OBJECT_MAX)
  {
    if (builtin_routine_id == ECMA_MATH_OBJECT_MAX || builtin_routine_id == ECMA_MATH_OBJECT_MIN)
    {
      return ecma_builtin_math_object_max_min (builtin_routine_id == ECMA_MATH_OBJECT_MAX,
                                               arguments_list_p,
                                               arguments_number);
    }

    ZORVY_ASSERT (builtin_routine_id == ECMA_MATH_OBJECT_RANDOM);
    return ecma_make_number_value (ecma_builtin_math_object_random ());
  }

  // A missing argument counts as NaN, so abs () and pow (2) both give NaN.
  ecma_number_t x = ecma_number_make_nan ();
  ecma_number_t y = ecma_number_make_nan ();

  if (arguments_number > 0)
  {
    const ecma_value_t conversion = ecma_get_number (arguments_list_p[0], &x);

    if (ecma_is_value_error_mark (conversion))
    {
      return conversion;
    }
  }

  // One-argument routines leave a second argument alone, so its valueOf does not run. For the
  // others the first argument is converted before the second, an order that scripts can observe.
  if (builtin_routine_id >= ECMA_MATH_OBJECT_ATAN2 && arguments_number > 1)
  {
    const ecma_value_t conversion = ecma_get_number (arguments_list_p[1], &y);

    if (ecma_is_value_error_mark (conversion))
    {
      return conversion;
    }
  }

  ecma_number_t result;

  switch (builtin_routine_id)
  {
    case ECMA_MATH_OBJECT_ABS:
    {
      result = (ecma_number_t) fabs ((double) x);
      break;
    }
    case ECMA_MATH_OBJECT_ACOS:
    {
      result = ECMA_MATH_LIB (acos, x);
      break;
    }
    case ECMA_MATH_OBJECT_ASIN:
    {
      result = ECMA_MATH_LIB (asin, x);
      break;
    }
    case ECMA_MATH_OBJECT_ATAN:
    {
      result = ECMA_MATH_LIB (atan, x);
      break;
    }
    case ECMA_MATH_OBJECT_CEIL:
    {
      result = ecma_builtin_math_object_ceil_or_floor (x, true);
      break;
    }
    case ECMA_MATH_OBJECT_COS:
    {
      result = ECMA_MATH_LIB (cos, x);
      break;
    }
    case ECMA_MATH_OBJECT_EXP:
    {
      result = ECMA_MATH_LIB (exp, x);
      break;
    }
    case ECMA_MATH_OBJECT_FLOOR:
    {
      result = ecma_builtin_math_object_ceil_or_floor (x, false);
      break;
    }
    case ECMA_MATH_OBJECT_LOG:
    {
      result = ECMA_MATH_LIB (log, x);
      break;
    }
    case ECMA_MATH_OBJECT_ROUND:
    {
      result = ecma_builtin_math_object_round (x);
      break;
    }
    case ECMA_MATH_OBJECT_SIN:
    {
      result = ECMA_MATH_LIB (sin, x);
      break;
    }
    case ECMA_MATH_OBJECT_SQRT:
    {
      result = ECMA_MATH_SQRT (x);
      break;
    }
    case ECMA_MATH_OBJECT_TAN:
    {
      result = ECMA_MATH_LIB (tan, x);
      break;
    }
    case ECMA_MATH_OBJECT_ATAN2:
    {
      // x and y mean first and second argument here. The first argument of atan2 is the ordinate
      // in both the language and C, so they are passed on unswapped.
      result = ECMA_MATH_LIB2 (atan2, x, y);
      break;
    }
    default:
    {
      // The range check and the branch for MAX and above leave POW as the one id without a case of
      // its own.
      ZORVY_ASSERT (builtin_routine_id == ECMA_MATH_OBJECT_POW);
      result = ecma_builtin_math_object_pow (x, y);
      break;
    }
  }

  return ecma_make_number_value (result);
}

// Set ahead of the include so that the template can use them; the static dispatcher is mentioned
// nowhere else in this file.
#define ZORVY_BUILTIN_NAME math
#define ZORVY_BUILTIN_ROUTINES ecma_builtin_math_routines
#include "ecma-builtin-internal-routines-template.h"
