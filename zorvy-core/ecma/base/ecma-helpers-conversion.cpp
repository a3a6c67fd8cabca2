/* Number and text conversions: correctly rounded text to number, shortest digits, ToString, ToUint32 and ToInt32. */
#include "ecma-helpers-conversion.h"

#include <math.h>
#include <string.h>

#include "ecma-helpers-number.h"
#include "lit-char-helpers.h"
#include "lit-magic-strings.h"
#include "lit-strings.h"

/*
 * Text to number and the check of printed digits share one core: the binary number nearest to a
 * decimal significand N * 10^E.  It tries, in order:
 *   - one exact floating-point operation (N and 10^|E| both exact in the format);
 *   - a 128-bit approximation of N * 10^E from a table of powers of ten, truncated so that it is a
 *     lower bound, with a bound on its error; when both ends of the error interval round to the same
 *     number, that is the answer;
 *   - otherwise the two candidates are told apart by comparing the decimal value with the binary
 *     midpoint between them in exact big-integer arithmetic.
 * Big integers live in fixed arrays on the stack; nothing here allocates.
 */

/* ------------------------------------------------------------- binary formats */

typedef struct
{
  uint32_t precision; /* significand bits, the hidden bit included */
  int32_t min_exponent; /* weight of the lowest significand bit of the subnormals */
  int32_t max_exponent; /* weight of the lowest significand bit in the top binade */
  int32_t max_position; /* leading decimal digit of weight 10^p: p above this always overflows */
  int32_t min_position; /* and p below this always rounds to zero */
} ecma_conv_format_t;

/* 10^309 > 2^1024 and 10^-324 < 2^-1075; 10^39 > 2^128 and 10^-46 < 2^-150 (half the smallest subnormal). */
static constexpr ecma_conv_format_t ecma_conv_binary64 = { 53, -1074, 971, 308, -324 };
static constexpr ecma_conv_format_t ecma_conv_binary32 = { 24, -149, 104, 38, -46 };

static_assert (ecma_conv_binary64.max_exponent + 52 == 1023);
static_assert (ecma_conv_binary64.min_exponent + 52 == -1022);
static_assert (ecma_conv_binary32.max_exponent + 23 == 127);
static_assert (ecma_conv_binary32.min_exponent + 23 == -126);

#if ZORVY_NUMBER_TYPE_FLOAT64
#define ECMA_CONV_ENGINE_FORMAT (&ecma_conv_binary64)
#else
#define ECMA_CONV_ENGINE_FORMAT (&ecma_conv_binary32)
#endif

static inline uint64_t
ecma_conv_hidden_bit (const ecma_conv_format_t *format_p)
{
  return (uint64_t) 1 << (format_p->precision - 1);
}

static inline uint64_t
ecma_conv_infinity_bits (const ecma_conv_format_t *format_p)
{
  return (uint64_t) (format_p->max_exponent - format_p->min_exponent + 2) << (format_p->precision - 1);
}

/* Bit pattern of mantissa * 2^unit (a normal mantissa, or a subnormal one at the lowest unit). */
static uint64_t
ecma_conv_compose (uint64_t mantissa, int32_t unit, const ecma_conv_format_t *format_p)
{
  const uint64_t hidden_bit = ecma_conv_hidden_bit (format_p);

  if (mantissa < hidden_bit)
  {
    ZORVY_ASSERT (unit == format_p->min_exponent);
    return mantissa;
  }

  ZORVY_ASSERT (mantissa < 2 * hidden_bit);
  return ((uint64_t) (unit - format_p->min_exponent + 1) << (format_p->precision - 1)) | (mantissa - hidden_bit);
}

/* The inverse of ecma_conv_compose for a finite non-negative bit pattern. */
static void
ecma_conv_decompose (uint64_t bits, const ecma_conv_format_t *format_p, uint64_t *mantissa_p, int32_t *unit_p)
{
  const uint64_t hidden_bit = ecma_conv_hidden_bit (format_p);
  const uint64_t biased_exp = bits >> (format_p->precision - 1);

  if (biased_exp == 0)
  {
    *mantissa_p = bits;
    *unit_p = format_p->min_exponent;
    return;
  }

  *mantissa_p = (bits & (hidden_bit - 1)) | hidden_bit;
  *unit_p = format_p->min_exponent + (int32_t) biased_exp - 1;
}

static inline uint64_t
ecma_conv_double_to_bits (double num)
{
  uint64_t bits;
  memcpy (&bits, &num, sizeof (bits));
  return bits;
}

static inline ecma_number_t
ecma_conv_engine_number_from_bits (uint64_t bits, bool sign)
{
#if ZORVY_NUMBER_TYPE_FLOAT64
  double num;
  memcpy (&num, &bits, sizeof (num));
#else
  const uint32_t bits32 = (uint32_t) bits;
  float num;
  memcpy (&num, &bits32, sizeof (num));
#endif
  return sign ? -num : num;
}

/* ------------------------------------------------------ 128-bit fixed point */

typedef struct
{
  uint64_t high;
  uint64_t low;
} ecma_conv_uint128_t;

/* value = mantissa * 2^exponent with the top bit of the mantissa set. */
typedef struct
{
  ecma_conv_uint128_t mantissa;
  int32_t exponent;
} ecma_conv_extended_t;

/* The exact 128-bit product; x86 has no 128-bit integer type, so 32-bit halves there. */
static inline ecma_conv_uint128_t
ecma_conv_mul_64x64 (uint64_t a, uint64_t b)
{
#ifdef __SIZEOF_INT128__
  const unsigned __int128 product = (unsigned __int128) a * b;
  ecma_conv_uint128_t wide = { (uint64_t) (product >> 64), (uint64_t) product };
  return wide;
#else
  const uint64_t a_low = (uint32_t) a;
  const uint64_t a_high = a >> 32;
  const uint64_t b_low = (uint32_t) b;
  const uint64_t b_high = b >> 32;

  const uint64_t low_low = a_low * b_low;
  const uint64_t low_high = a_low * b_high;
  const uint64_t high_low = a_high * b_low;
  const uint64_t high_high = a_high * b_high;

  const uint64_t middle = (low_low >> 32) + (uint32_t) low_high + (uint32_t) high_low;

  ecma_conv_uint128_t result = { high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32),
                                 (middle << 32) | (uint32_t) low_low };
  return result;
#endif
}

/* Product truncated to 128 bits: never above the exact product, and less than one unit of the
 * last bit below it. */
static ecma_conv_extended_t
ecma_conv_extended_mul (ecma_conv_extended_t a, ecma_conv_extended_t b)
{
  const ecma_conv_uint128_t ll = ecma_conv_mul_64x64 (a.mantissa.low, b.mantissa.low);
  const ecma_conv_uint128_t lh = ecma_conv_mul_64x64 (a.mantissa.low, b.mantissa.high);
  const ecma_conv_uint128_t hl = ecma_conv_mul_64x64 (a.mantissa.high, b.mantissa.low);
  const ecma_conv_uint128_t hh = ecma_conv_mul_64x64 (a.mantissa.high, b.mantissa.high);

  uint64_t word1 = ll.high + lh.low;
  uint64_t carry1 = word1 < lh.low;
  word1 += hl.low;
  carry1 += word1 < hl.low;

  uint64_t word2 = hh.low + lh.high;
  uint64_t carry2 = word2 < lh.high;
  word2 += hl.high;
  carry2 += word2 < hl.high;
  word2 += carry1;
  carry2 += word2 < carry1;

  uint64_t word3 = hh.high + carry2;
  int32_t exponent = a.exponent + b.exponent + 128;

  if ((word3 >> 63) == 0) /* both factors are at least 2^127, so one shift normalises */
  {
    word3 = (word3 << 1) | (word2 >> 63);
    word2 = (word2 << 1) | (word1 >> 63);
    exponent--;
  }

  ecma_conv_extended_t result = { { word3, word2 }, exponent };
  return result;
}

/* ------------------------------------------------------- powers of ten */

/* 10^e = 10^(16 j) * 10^i with 0 <= i < 16: the small powers are exact in 128 bits, the large ones
 * (both signs) are truncated; |e| < 352 covers text to number (-342 to 308) and printing. */
#define ECMA_CONV_POW10_STEP 16
#define ECMA_CONV_POW10_LARGE_COUNT 23
#define ECMA_CONV_POW10_LIMIT (ECMA_CONV_POW10_STEP * (ECMA_CONV_POW10_LARGE_COUNT - 1))
#define ECMA_CONV_TABLE_LIMBS 28 /* 5^352 has 818 bits */

typedef struct
{
  ecma_conv_extended_t small[ECMA_CONV_POW10_STEP]; /* 10^i */
  ecma_conv_extended_t positive[ECMA_CONV_POW10_LARGE_COUNT]; /* 10^(16 j) */
  ecma_conv_extended_t negative[ECMA_CONV_POW10_LARGE_COUNT]; /* 10^-(16 j) */
} ecma_conv_pow10_table_t;

static constexpr uint32_t
ecma_conv_table_bit (const uint32_t *limbs_p, int32_t index)
{
  return index < 0 ? 0u : (limbs_p[index / 32] >> (index % 32)) & 1u;
}

/* 10^n and 10^-n (n > 0) truncated to 128 bits, from five = 5^n of bit_length bits. */
static constexpr ecma_conv_extended_t
ecma_conv_table_power (const uint32_t *five, int32_t bit_length, uint32_t n, bool negative)
{
  ecma_conv_extended_t result = { { 0, 0 }, 0 };

  if (!negative)
  {
    /* The top 128 bits of 5^n, and 2^n on top of their own weight. */
    for (int32_t i = 0; i < 128; i++)
    {
      const uint64_t bit = ecma_conv_table_bit (five, bit_length - 1 - i);

      if (i < 64)
      {
        result.mantissa.high |= bit << (63 - i);
      }
      else
      {
        result.mantissa.low |= bit << (127 - i);
      }
    }
    result.exponent = bit_length - 128 + (int32_t) n;
    return result;
  }

  /* floor (2^(bit_length + 127) / 5^n) lies in (2^127, 2^128): bit by bit long division. */
  const int32_t limbs = bit_length / 32 + 2;
  uint32_t remainder[ECMA_CONV_TABLE_LIMBS] = {};
  remainder[0] = 1;

  for (int32_t position = bit_length + 126; position >= 0; position--)
  {
    uint32_t carry = 0;

    for (int32_t j = 0; j < limbs; j++)
    {
      const uint32_t next_carry = remainder[j] >> 31;
      remainder[j] = (remainder[j] << 1) | carry;
      carry = next_carry;
    }

    int32_t order = 0;
    for (int32_t j = limbs - 1; j >= 0 && order == 0; j--)
    {
      order = remainder[j] > five[j] ? 1 : (remainder[j] < five[j] ? -1 : 0);
    }

    if (order >= 0)
    {
      uint64_t borrow = 0;

      for (int32_t j = 0; j < limbs; j++)
      {
        const uint64_t difference = (uint64_t) remainder[j] - five[j] - borrow;
        remainder[j] = (uint32_t) difference;
        borrow = (difference >> 32) & 1;
      }

      if (position < 64)
      {
        result.mantissa.low |= (uint64_t) 1 << position;
      }
      else if (position < 128)
      {
        result.mantissa.high |= (uint64_t) 1 << (position - 64);
      }
      else
      {
        result.mantissa.high = 0; /* cannot happen: spoils the static checks below */
        return result;
      }
    }
  }

  result.exponent = -(bit_length + 127) - (int32_t) n;
  return result;
}

static constexpr ecma_conv_pow10_table_t
ecma_conv_make_pow10_table (void)
{
  ecma_conv_pow10_table_t table = {};

  for (uint32_t i = 0; i < ECMA_CONV_POW10_STEP; i++)
  {
    uint64_t power = 1;
    int32_t shift = 0;

    for (uint32_t j = 0; j < i; j++)
    {
      power *= 10;
    }
    while ((power << shift) >> 63 == 0)
    {
      shift++;
    }
    table.small[i].mantissa.high = power << shift;
    table.small[i].exponent = -shift - 64;
  }

  uint32_t five[ECMA_CONV_TABLE_LIMBS] = {};
  five[0] = 1;
  table.positive[0] = table.small[0];
  table.negative[0] = table.small[0];

  for (uint32_t j = 1; j < ECMA_CONV_POW10_LARGE_COUNT; j++)
  {
    for (uint32_t i = 0; i < ECMA_CONV_POW10_STEP; i++)
    {
      uint64_t carry = 0;

      for (uint32_t k = 0; k < ECMA_CONV_TABLE_LIMBS; k++)
      {
        const uint64_t product = (uint64_t) five[k] * 5 + carry;
        five[k] = (uint32_t) product;
        carry = product >> 32;
      }
    }

    int32_t bit_length = ECMA_CONV_TABLE_LIMBS * 32;
    while (ecma_conv_table_bit (five, bit_length - 1) == 0)
    {
      bit_length--;
    }

    table.positive[j] = ecma_conv_table_power (five, bit_length, j * ECMA_CONV_POW10_STEP, false);
    table.negative[j] = ecma_conv_table_power (five, bit_length, j * ECMA_CONV_POW10_STEP, true);
  }
  return table;
}

static constexpr ecma_conv_pow10_table_t ecma_conv_pow10_table = ecma_conv_make_pow10_table ();

static_assert (ecma_conv_pow10_table.small[1].mantissa.high == 0xA000000000000000ull);
static_assert (ecma_conv_pow10_table.small[1].exponent == -124);
static_assert (ecma_conv_pow10_table.positive[1].mantissa.high == 0x8E1BC9BF04000000ull); /* 10^16, exact */
static_assert (ecma_conv_pow10_table.positive[1].exponent + 127 == 53); /* 2^53 <= 10^16 < 2^54 */
static_assert (ecma_conv_pow10_table.negative[1].exponent + 127 == -54);
static_assert (ecma_conv_pow10_table.positive[16].exponent + 127 == 850); /* 2^850 <= 10^256 < 2^851 */
static_assert (ecma_conv_pow10_table.negative[16].exponent + 127 == -851);
static_assert (ecma_conv_pow10_table.negative[22].exponent + 127 == -1170); /* 10^-352 */
static_assert ((ecma_conv_pow10_table.negative[22].mantissa.high >> 63) == 1);
static_assert ((ecma_conv_pow10_table.positive[22].mantissa.high >> 63) == 1);

/* A lower bound of significand * 10^exp10, less than ECMA_CONV_APPROXIMATION_ERROR units of its
 * last bit below the exact value: the product with the small power is exact, the large power is
 * less than one unit low and the last product drops less than one more. */
#define ECMA_CONV_APPROXIMATION_ERROR 8u

static ecma_conv_extended_t
ecma_conv_approximate (uint64_t significand, int32_t exp10)
{
  ZORVY_ASSERT (significand != 0);
  ZORVY_ASSERT (exp10 > -ECMA_CONV_POW10_LIMIT && exp10 < ECMA_CONV_POW10_LIMIT);

  const int32_t shift = __builtin_clzll (significand);
  ecma_conv_extended_t result = { { significand << shift, 0 }, -shift - 64 };

  uint32_t large;
  uint32_t small;

  if (exp10 >= 0)
  {
    large = (uint32_t) exp10 / ECMA_CONV_POW10_STEP;
    small = (uint32_t) exp10 % ECMA_CONV_POW10_STEP;
  }
  else
  {
    large = ((uint32_t) -exp10 + ECMA_CONV_POW10_STEP - 1) / ECMA_CONV_POW10_STEP;
    small = large * ECMA_CONV_POW10_STEP - (uint32_t) -exp10;
  }

  if (small != 0)
  {
    result = ecma_conv_extended_mul (result, ecma_conv_pow10_table.small[small]);
  }

  if (large != 0)
  {
    result = ecma_conv_extended_mul (result,
                                     exp10 >= 0 ? ecma_conv_pow10_table.positive[large]
                                                : ecma_conv_pow10_table.negative[large]);
  }
  return result;
}

/* Rounds value to the nearest number of the format, ties to even; sticky means that the exact
 * value lies a little above the given one (less than one unit of its last bit). */
static uint64_t
ecma_conv_round (ecma_conv_extended_t value, bool sticky, const ecma_conv_format_t *format_p)
{
  int32_t unit = value.exponent + 127 - (int32_t) (format_p->precision - 1);

  if (unit < format_p->min_exponent)
  {
    unit = format_p->min_exponent;
  }

  const int32_t shift = unit - value.exponent;
  ZORVY_ASSERT (shift > 64);

  if (shift > 128)
  {
    return 0; /* below half the smallest subnormal */
  }

  uint64_t mantissa;
  ecma_conv_uint128_t rest; /* the dropped bits, moved to the top */

  if (shift == 128)
  {
    mantissa = 0;
    rest = value.mantissa;
  }
  else
  {
    const int32_t kept = 128 - shift;
    mantissa = value.mantissa.high >> (64 - kept);
    rest.high = (value.mantissa.high << kept) | (value.mantissa.low >> (64 - kept));
    rest.low = value.mantissa.low << kept;
  }

  const uint64_t half = (uint64_t) 1 << 63;
  const bool above_half = rest.high > half || (rest.high == half && (rest.low != 0 || sticky));
  const bool at_half = rest.high == half && rest.low == 0 && !sticky;

  if (above_half || (at_half && (mantissa & 1) != 0))
  {
    mantissa++;

    if (mantissa == 2 * ecma_conv_hidden_bit (format_p))
    {
      mantissa >>= 1;
      unit++;
    }
  }

  if (unit > format_p->max_exponent)
  {
    return ecma_conv_infinity_bits (format_p);
  }
  return ecma_conv_compose (mantissa, unit, format_p);
}

/* ---------------------------------------------------------- exact integers */

/* Enough for 801 decimal digits times 5^1125, the largest comparison text to number makes. */
#define ECMA_CONV_BIGNUM_LIMBS 96

typedef struct
{
  uint32_t size; /* limbs in use; the top one is not 0 */
  uint32_t limbs[ECMA_CONV_BIGNUM_LIMBS];
} ecma_conv_bignum_t;

static void
ecma_conv_bignum_set (ecma_conv_bignum_t *num_p, uint64_t value)
{
  num_p->limbs[0] = (uint32_t) value;
  num_p->limbs[1] = (uint32_t) (value >> 32);
  num_p->size = value == 0 ? 0 : (num_p->limbs[1] != 0 ? 2 : 1);
}

/* num = num * factor + addend */
static void
ecma_conv_bignum_mul_add (ecma_conv_bignum_t *num_p, uint32_t factor, uint32_t addend)
{
  uint64_t carry = addend;

  for (uint32_t i = 0; i < num_p->size; i++)
  {
    const uint64_t product = (uint64_t) num_p->limbs[i] * factor + carry;
    num_p->limbs[i] = (uint32_t) product;
    carry = product >> 32;
  }

  if (carry != 0)
  {
    ZORVY_ASSERT (num_p->size < ECMA_CONV_BIGNUM_LIMBS);
    num_p->limbs[num_p->size++] = (uint32_t) carry;
  }
}

static void
ecma_conv_bignum_mul_pow5 (ecma_conv_bignum_t *num_p, uint32_t exponent)
{
  const uint32_t five_pow_13 = 1220703125u; /* the largest power of five in 32 bits */

  for (; exponent >= 13; exponent -= 13)
  {
    ecma_conv_bignum_mul_add (num_p, five_pow_13, 0);
  }

  uint32_t factor = 1;
  for (; exponent > 0; exponent--)
  {
    factor *= 5;
  }
  ecma_conv_bignum_mul_add (num_p, factor, 0);
}

static void
ecma_conv_bignum_shift_left (ecma_conv_bignum_t *num_p, uint32_t shift)
{
  if (num_p->size == 0)
  {
    return;
  }

  const uint32_t limb_shift = shift / 32;
  const uint32_t bit_shift = shift % 32;
  ZORVY_ASSERT (num_p->size + limb_shift < ECMA_CONV_BIGNUM_LIMBS);

  uint32_t top = 0;
  if (bit_shift != 0)
  {
    top = num_p->limbs[num_p->size - 1] >> (32 - bit_shift);
  }

  for (uint32_t i = num_p->size; i-- > 0;)
  {
    uint32_t limb = num_p->limbs[i] << bit_shift;

    if (bit_shift != 0 && i > 0)
    {
      limb |= num_p->limbs[i - 1] >> (32 - bit_shift);
    }
    num_p->limbs[i + limb_shift] = limb;
  }

  for (uint32_t i = 0; i < limb_shift; i++)
  {
    num_p->limbs[i] = 0;
  }

  num_p->size += limb_shift;

  if (top != 0)
  {
    num_p->limbs[num_p->size++] = top;
  }
}

static int
ecma_conv_bignum_compare (const ecma_conv_bignum_t *left_p, const ecma_conv_bignum_t *right_p)
{
  if (left_p->size != right_p->size)
  {
    return left_p->size > right_p->size ? 1 : -1;
  }

  for (uint32_t i = left_p->size; i-- > 0;)
  {
    if (left_p->limbs[i] != right_p->limbs[i])
    {
      return left_p->limbs[i] > right_p->limbs[i] ? 1 : -1;
    }
  }
  return 0;
}

/* sum = left + right */
static void
ecma_conv_bignum_add (const ecma_conv_bignum_t *left_p, const ecma_conv_bignum_t *right_p, ecma_conv_bignum_t *sum_p)
{
  const uint32_t size = left_p->size > right_p->size ? left_p->size : right_p->size;
  uint64_t carry = 0;

  for (uint32_t i = 0; i < size; i++)
  {
    const uint64_t left = i < left_p->size ? left_p->limbs[i] : 0;
    const uint64_t right = i < right_p->size ? right_p->limbs[i] : 0;
    const uint64_t sum = left + right + carry;
    sum_p->limbs[i] = (uint32_t) sum;
    carry = sum >> 32;
  }

  sum_p->size = size;

  if (carry != 0)
  {
    ZORVY_ASSERT (size < ECMA_CONV_BIGNUM_LIMBS);
    sum_p->limbs[sum_p->size++] = (uint32_t) carry;
  }
}

/* num = num - subtrahend, which must not exceed num. */
static void
ecma_conv_bignum_sub (ecma_conv_bignum_t *num_p, const ecma_conv_bignum_t *subtrahend_p)
{
  ZORVY_ASSERT (ecma_conv_bignum_compare (num_p, subtrahend_p) >= 0);
  uint64_t borrow = 0;

  for (uint32_t i = 0; i < num_p->size; i++)
  {
    const uint64_t subtrahend = i < subtrahend_p->size ? subtrahend_p->limbs[i] : 0;
    const uint64_t difference = (uint64_t) num_p->limbs[i] - subtrahend - borrow;
    num_p->limbs[i] = (uint32_t) difference;
    borrow = (difference >> 32) & 1;
  }

  while (num_p->size > 0 && num_p->limbs[num_p->size - 1] == 0)
  {
    num_p->size--;
  }
}

/* Sign of decimal * 10^exp10 - binary * 2^exp2. */
static int
ecma_conv_compare_decimal_with_binary (const ecma_conv_bignum_t *decimal_p,
                                       int32_t exp10,
                                       uint64_t binary,
                                       int32_t exp2)
{
  ecma_conv_bignum_t left = *decimal_p;
  ecma_conv_bignum_t right;
  ecma_conv_bignum_set (&right, binary);

  int32_t left_exp2 = 0;
  int32_t right_exp2 = exp2;

  if (exp10 >= 0)
  {
    ecma_conv_bignum_mul_pow5 (&left, (uint32_t) exp10);
    left_exp2 = exp10;
  }
  else
  {
    ecma_conv_bignum_mul_pow5 (&right, (uint32_t) -exp10);
    right_exp2 = exp2 - exp10;
  }

  if (left_exp2 > right_exp2)
  {
    ecma_conv_bignum_shift_left (&left, (uint32_t) (left_exp2 - right_exp2));
  }
  else
  {
    ecma_conv_bignum_shift_left (&right, (uint32_t) (right_exp2 - left_exp2));
  }
  return ecma_conv_bignum_compare (&left, &right);
}

/* ------------------------------------------------- decimal to binary, the core */

/* Significant digits kept exactly; a halfway point between two doubles has at most 767. */
#define ECMA_CONV_EXACT_DIGITS 800u

#define ECMA_CONV_SIGNIFICAND_DIGITS 19u /* what a 64-bit significand always holds */

static constexpr uint32_t ecma_conv_pow10_u32[] = { 1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000,
                                                    1000000000 };

static uint32_t
ecma_conv_decimal_digit_count (uint64_t value)
{
  uint32_t count = 1;

  while (value >= 10)
  {
    value /= 10;
    count++;
  }
  return count;
}

/* The significant digits of the text (a point skipped) as an integer, at most ECMA_CONV_EXACT_DIGITS
 * of them and, when nonzero digits are cut off, one more digit 1 in their place: no halfway point
 * lies between that and the text.  Returns the decimal exponent of the last digit kept. */
static int32_t
ecma_conv_bignum_from_text (ecma_conv_bignum_t *num_p,
                            const lit_utf8_octet_t *digits_p,
                            const lit_utf8_octet_t *digits_end_p,
                            int32_t position)
{
  ecma_conv_bignum_set (num_p, 0);

  uint32_t count = 0;
  uint32_t chunk = 0;
  uint32_t chunk_digits = 0;
  bool cut = false;

  for (; digits_p < digits_end_p; digits_p++)
  {
    const lit_utf8_octet_t c = *digits_p;

    if (c == LIT_CHAR_DOT || (count == 0 && c == LIT_CHAR_0))
    {
      continue;
    }

    if (count == ECMA_CONV_EXACT_DIGITS)
    {
      if (c != LIT_CHAR_0)
      {
        cut = true;
        break;
      }
      continue;
    }

    chunk = chunk * 10 + (uint32_t) (c - LIT_CHAR_0);
    count++;

    if (++chunk_digits == 9)
    {
      ecma_conv_bignum_mul_add (num_p, ecma_conv_pow10_u32[9], chunk);
      chunk = 0;
      chunk_digits = 0;
    }
  }

  ecma_conv_bignum_mul_add (num_p, ecma_conv_pow10_u32[chunk_digits], chunk);

  if (cut)
  {
    ecma_conv_bignum_mul_add (num_p, 10, 1);
    count++;
  }

  return position - (int32_t) count + 1;
}

/* The bits of the number of the format nearest to significand * 10^exp10 (significand not 0).
 * With truncated set, nonzero digits follow the significand's: the text [digits_p, digits_end_p)
 * holds all of them (and maybe a point), significand being its first significant digits. */
static uint64_t
ecma_conv_decimal_to_bits (uint64_t significand,
                           int32_t exp10,
                           bool truncated,
                           const lit_utf8_octet_t *digits_p,
                           const lit_utf8_octet_t *digits_end_p,
                           const ecma_conv_format_t *format_p)
{
  ZORVY_ASSERT (significand != 0);

  const int32_t position = exp10 + (int32_t) ecma_conv_decimal_digit_count (significand) - 1;

  if (position > format_p->max_position)
  {
    return ecma_conv_infinity_bits (format_p);
  }

  if (position < format_p->min_position)
  {
    return 0;
  }

  if (!truncated)
  {
    /* One correctly rounded operation on exact operands. */
    if (format_p == &ecma_conv_binary64 && significand <= ((uint64_t) 1 << 53) && exp10 >= -22 && exp10 <= 22)
    {
      static constexpr double powers[] = { 1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };
      const double value = (double) significand;
      return ecma_conv_double_to_bits (exp10 < 0 ? value / powers[-exp10] : value * powers[exp10]);
    }

    if (format_p == &ecma_conv_binary32 && significand <= ((uint64_t) 1 << 24) && exp10 >= -10 && exp10 <= 10)
    {
      static constexpr float powers[] = { 1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f };
      const float value = (float) significand;
      const float result = exp10 < 0 ? value / powers[-exp10] : value * powers[exp10];
      uint32_t bits;
      memcpy (&bits, &result, sizeof (bits));
      return bits;
    }
  }

  /* Both ends of an interval that holds the exact value. */
  const ecma_conv_extended_t low = ecma_conv_approximate (significand, exp10);
  ecma_conv_extended_t high = truncated ? ecma_conv_approximate (significand + 1, exp10) : low;

  high.mantissa.low += ECMA_CONV_APPROXIMATION_ERROR;
  if (high.mantissa.low < ECMA_CONV_APPROXIMATION_ERROR && ++high.mantissa.high == 0)
  {
    high.mantissa.high = (uint64_t) 1 << 63; /* 2^128: a little higher still, which is fine */
    high.exponent++;
  }

  const uint64_t low_bits = ecma_conv_round (low, false, format_p);
  const uint64_t high_bits = ecma_conv_round (high, false, format_p);

  if (low_bits == high_bits)
  {
    return low_bits;
  }

  ecma_conv_bignum_t digits;
  int32_t digits_exp10 = exp10;

  if (truncated)
  {
    digits_exp10 = ecma_conv_bignum_from_text (&digits, digits_p, digits_end_p, position);
  }
  else
  {
    ecma_conv_bignum_set (&digits, significand);
  }

  /* Step up while the value lies above the midpoint to the next number (ties to the even one). */
  uint64_t bits = low_bits;

  while (bits < high_bits)
  {
    uint64_t mantissa;
    int32_t unit;
    ecma_conv_decompose (bits, format_p, &mantissa, &unit);

    const int order = ecma_conv_compare_decimal_with_binary (&digits, digits_exp10, 2 * mantissa + 1, unit - 1);

    if (order < 0 || (order == 0 && (mantissa & 1) == 0))
    {
      break;
    }
    bits++;
  }
  return bits;
}

/* ------------------------------------------------------------ text to number */

static bool
ecma_conv_is_space (lit_code_unit_t code_unit)
{
  return lit_char_is_white_space (code_unit) || lit_char_is_line_terminator (code_unit);
}

/* Exponent digits beyond this cannot change the result and must not overflow. */
#define ECMA_CONV_EXPONENT_LIMIT 100000000

static ecma_number_t
ecma_conv_hex_to_number (const lit_utf8_octet_t *str_p, const lit_utf8_octet_t *end_p)
{
  uint64_t value = 0;
  uint32_t digits = 0; /* significant ones in value */
  uint32_t extra_digits = 0;
  bool sticky = false;

  for (; str_p < end_p; str_p++)
  {
    const lit_code_unit_t c = *str_p;

    if (!lit_char_is_hex_digit (c))
    {
      return ecma_number_make_nan ();
    }

    const uint32_t digit = lit_char_hex_to_int (c);

    if (digits < 16)
    {
      value = value * 16 + digit;
      digits += value != 0;
    }
    else
    {
      sticky |= digit != 0;
      extra_digits += extra_digits < ECMA_CONV_EXPONENT_LIMIT;
    }
  }

  if (value == 0)
  {
    return 0;
  }

  if (extra_digits > 256) /* 16^256 = 2^1024 */
  {
    return ecma_number_make_infinity (false);
  }

  const int32_t shift = __builtin_clzll (value);
  ecma_conv_extended_t extended = { { value << shift, 0 }, (int32_t) (4 * extra_digits) - shift - 64 };
  return ecma_conv_engine_number_from_bits (ecma_conv_round (extended, sticky, ECMA_CONV_ENGINE_FORMAT), false);
}

extern "C" ecma_number_t
ecma_utf8_string_to_number (const lit_utf8_octet_t *str_p, lit_utf8_byte_count_t str_size)
{
  if (str_size == 0)
  {
    return 0;
  }

  const lit_utf8_octet_t *end_p = str_p + str_size;
  lit_code_unit_t code_unit;
  lit_utf8_byte_count_t read_size;

  while ((read_size = lit_read_code_unit_from_utf8_bounded (str_p, end_p, &code_unit)) != 0
         && ecma_conv_is_space (code_unit))
  {
    str_p += read_size;
  }

  while ((read_size = lit_read_prev_code_unit_from_utf8_bounded (end_p, str_p, &code_unit)) != 0
         && ecma_conv_is_space (code_unit))
  {
    end_p -= read_size;
  }

  if (str_p == end_p)
  {
    return 0;
  }

  if (end_p - str_p >= 3 && str_p[0] == LIT_CHAR_0
      && (str_p[1] == LIT_CHAR_LOWERCASE_X || str_p[1] == LIT_CHAR_UPPERCASE_X))
  {
    return ecma_conv_hex_to_number (str_p + 2, end_p);
  }

  bool sign = false;

  if (*str_p == LIT_CHAR_PLUS || *str_p == LIT_CHAR_MINUS)
  {
    sign = *str_p == LIT_CHAR_MINUS;

    if (++str_p == end_p)
    {
      return ecma_number_make_nan ();
    }
  }

  const lit_utf8_byte_count_t infinity_size = lit_get_magic_string_size (LIT_MAGIC_STRING_INFINITY_UL);

  if ((lit_utf8_byte_count_t) (end_p - str_p) == infinity_size
      && memcmp (str_p, lit_get_magic_string_utf8 (LIT_MAGIC_STRING_INFINITY_UL), infinity_size) == 0)
  {
    return ecma_number_make_infinity (sign);
  }

  /* Significand: the first 19 significant digits in an integer, the others only counted. */
  const lit_utf8_octet_t *digits_p = str_p;
  uint64_t significand = 0;
  uint32_t significand_digits = 0;
  int64_t exp10 = 0;
  bool truncated = false;
  bool has_digit = false;
  bool has_point = false;

  for (; str_p < end_p; str_p++)
  {
    const lit_utf8_octet_t c = *str_p;

    if (lit_char_is_decimal_digit (c))
    {
      has_digit = true;
      const uint32_t digit = (uint32_t) (c - LIT_CHAR_0);

      if (significand_digits == 0 && digit == 0)
      {
        exp10 -= has_point;
      }
      else if (significand_digits < ECMA_CONV_SIGNIFICAND_DIGITS)
      {
        significand = significand * 10 + digit;
        significand_digits++;
        exp10 -= has_point;
      }
      else
      {
        exp10 += !has_point;
        truncated |= digit != 0;
      }
    }
    else if (c == LIT_CHAR_DOT && !has_point)
    {
      has_point = true;
    }
    else
    {
      break;
    }
  }

  if (!has_digit)
  {
    return ecma_number_make_nan ();
  }

  const lit_utf8_octet_t *digits_end_p = str_p;
  int64_t exponent = 0;

  if (str_p < end_p)
  {
    if (*str_p != LIT_CHAR_LOWERCASE_E && *str_p != LIT_CHAR_UPPERCASE_E)
    {
      return ecma_number_make_nan ();
    }

    bool exponent_sign = false;

    if (++str_p < end_p && (*str_p == LIT_CHAR_PLUS || *str_p == LIT_CHAR_MINUS))
    {
      exponent_sign = *str_p == LIT_CHAR_MINUS;
      str_p++;
    }

    if (str_p == end_p)
    {
      return ecma_number_make_nan ();
    }

    for (; str_p < end_p; str_p++)
    {
      if (!lit_char_is_decimal_digit (*str_p))
      {
        return ecma_number_make_nan ();
      }

      if (exponent < ECMA_CONV_EXPONENT_LIMIT)
      {
        exponent = exponent * 10 + (*str_p - LIT_CHAR_0);
      }
    }

    if (exponent_sign)
    {
      exponent = -exponent;
    }
  }

  if (significand == 0)
  {
    return sign ? -0.0f : 0.0f;
  }

  const int64_t position = exponent + exp10 + significand_digits - 1;

  if (position > ECMA_CONV_ENGINE_FORMAT->max_position)
  {
    return ecma_number_make_infinity (sign);
  }

  if (position < ECMA_CONV_ENGINE_FORMAT->min_position)
  {
    return sign ? -0.0f : 0.0f;
  }

  const uint64_t bits = ecma_conv_decimal_to_bits (significand,
                                                   (int32_t) (exponent + exp10),
                                                   truncated,
                                                   digits_p,
                                                   digits_end_p,
                                                   ECMA_CONV_ENGINE_FORMAT);
  return ecma_conv_engine_number_from_bits (bits, sign);
}

/* ------------------------------------------------------ ToUint32 and ToInt32 */

extern "C" uint32_t
ecma_number_to_uint32 (ecma_number_t num)
{
  /* Inside (-2^31 - 1, 2^32) truncation alone gives the integer, and its
   * low 32 bits are the result; NaN fails the test. */
  if ((double) num > -2147483649.0 && (double) num < 4294967296.0)
  {
    return (uint32_t) (int64_t) num;
  }

  if (ecma_number_is_nan (num) || ecma_number_is_zero (num) || ecma_number_is_infinity (num))
  {
    return 0;
  }

  const bool sign = ecma_number_is_negative (num);
  const ecma_number_t magnitude = sign ? -num : num;
  const ecma_number_t two_pow_32 = (ecma_number_t) 4294967296.0;

  const ecma_number_t modulo = magnitude >= two_pow_32 ? ecma_number_calc_remainder (magnitude, two_pow_32) : magnitude;
  const uint32_t value = (uint32_t) modulo; /* truncates */

  return sign ? 0u - value : value;
}

extern "C" int32_t
ecma_number_to_int32 (ecma_number_t num)
{
  return (int32_t) ecma_number_to_uint32 (num);
}

extern "C" lit_utf8_byte_count_t
ecma_uint32_to_utf8_string (uint32_t value, lit_utf8_octet_t *out_buffer_p, lit_utf8_byte_count_t buffer_size)
{
  lit_utf8_octet_t digits[ECMA_MAX_CHARS_IN_STRINGIFIED_UINT32];
  lit_utf8_octet_t *digits_p = digits + sizeof (digits);

  do
  {
    *--digits_p = (lit_utf8_octet_t) (LIT_CHAR_0 + value % 10);
    value /= 10;
  } while (value != 0);

  const lit_utf8_byte_count_t size = (lit_utf8_byte_count_t) (digits + sizeof (digits) - digits_p);
  const lit_utf8_octet_t *buf_p = out_buffer_p + buffer_size - size; /* where the digits would start if right-aligned */

  ZORVY_ASSERT (buf_p >= out_buffer_p);

  memcpy (out_buffer_p, digits_p, size);
  return size;
}

/* -------------------------------------------------------- shortest digits */

/* The significand bits of a positive double: num = *fraction_p * 2^*exponent_p. */
static void
ecma_conv_split_double (double num, uint64_t *fraction_p, int32_t *exponent_p)
{
  ecma_conv_decompose (ecma_conv_double_to_bits (num), &ecma_conv_binary64, fraction_p, exponent_p);
}

/* An estimate of the decimal exponent k of fraction * 2^exponent = 0.d1d2... * 10^k that is never
 * too high and at most one too low. */
static int32_t
ecma_conv_estimate_exp10 (uint64_t fraction, int32_t exponent)
{
  const int32_t bit_length = 64 - __builtin_clzll (fraction);
  return (int32_t) ceil ((double) (exponent + bit_length - 1) * 0.30102999566398114 - 1e-10);
}

/* num = num * 10^exponent */
static void
ecma_conv_bignum_mul_pow10 (ecma_conv_bignum_t *num_p, uint32_t exponent)
{
  ecma_conv_bignum_mul_pow5 (num_p, exponent);
  ecma_conv_bignum_shift_left (num_p, exponent);
}

/* Exact shortest digits by big-integer arithmetic: the generator of Steele and White and of Burger
 * and Dybvig, which finds the digits that the rounding interval of num admits, choosing the nearer
 * (the even one on a tie) for the last of them. */
static lit_utf8_byte_count_t
ecma_conv_exact_shortest (double num, lit_utf8_octet_t *out_digits_p, int32_t *out_decimal_exp_p)
{
  uint64_t fraction;
  int32_t exponent;
  ecma_conv_split_double (num, &fraction, &exponent);

  const bool is_even = (fraction & 1) == 0; /* the interval ends read back to num too */
  const uint32_t lower_closer = (fraction == ecma_conv_hidden_bit (&ecma_conv_binary64)
                                 && exponent > ecma_conv_binary64.min_exponent);

  /* value = r / s, upper and lower half-gaps m_plus / s and m_minus / s. */
  ecma_conv_bignum_t r, s, m_plus, m_minus, sum;
  ecma_conv_bignum_set (&r, fraction);
  ecma_conv_bignum_set (&s, 1);
  ecma_conv_bignum_set (&m_plus, 1);
  ecma_conv_bignum_set (&m_minus, 1);

  if (exponent >= 0)
  {
    ecma_conv_bignum_shift_left (&r, (uint32_t) exponent + 1 + lower_closer);
    ecma_conv_bignum_shift_left (&s, 1 + lower_closer);
    ecma_conv_bignum_shift_left (&m_plus, (uint32_t) exponent + lower_closer);
    ecma_conv_bignum_shift_left (&m_minus, (uint32_t) exponent);
  }
  else
  {
    ecma_conv_bignum_shift_left (&r, 1 + lower_closer);
    ecma_conv_bignum_shift_left (&s, (uint32_t) (1 - exponent) + lower_closer);
    ecma_conv_bignum_shift_left (&m_plus, lower_closer);
  }

  /* Corrected upwards below. */
  int32_t k = ecma_conv_estimate_exp10 (fraction, exponent);

  if (k >= 0)
  {
    ecma_conv_bignum_mul_pow10 (&s, (uint32_t) k);
  }
  else
  {
    const uint32_t scale = (uint32_t) -k;
    ecma_conv_bignum_mul_pow10 (&r, scale);
    ecma_conv_bignum_mul_pow10 (&m_plus, scale);
    ecma_conv_bignum_mul_pow10 (&m_minus, scale);
  }

  while (true)
  {
    ecma_conv_bignum_add (&r, &m_plus, &sum);
    const int order = ecma_conv_bignum_compare (&sum, &s);

    if (order < 0 || (order == 0 && !is_even))
    {
      break;
    }
    ecma_conv_bignum_mul_add (&s, 10, 0);
    k++;
  }

  lit_utf8_byte_count_t count = 0;

  while (true)
  {
    ecma_conv_bignum_mul_add (&r, 10, 0);
    ecma_conv_bignum_mul_add (&m_plus, 10, 0);
    ecma_conv_bignum_mul_add (&m_minus, 10, 0);

    uint32_t digit = 0;
    while (ecma_conv_bignum_compare (&r, &s) >= 0)
    {
      ecma_conv_bignum_sub (&r, &s);
      digit++;
    }

    const int low_order = ecma_conv_bignum_compare (&r, &m_minus);
    const bool low = low_order < 0 || (low_order == 0 && is_even);

    ecma_conv_bignum_add (&r, &m_plus, &sum);
    const int high_order = ecma_conv_bignum_compare (&sum, &s);
    const bool high = high_order > 0 || (high_order == 0 && is_even);

    ZORVY_ASSERT (count < ECMA_NUMBER_MAX_DECIMAL_DIGITS);

    if (!low && !high)
    {
      ZORVY_ASSERT (digit <= 9);
      out_digits_p[count++] = (lit_utf8_octet_t) (LIT_CHAR_0 + digit);
      continue;
    }

    if (low && high)
    {
      ecma_conv_bignum_add (&r, &r, &sum);
      const int half_order = ecma_conv_bignum_compare (&sum, &s);
      digit += half_order > 0 || (half_order == 0 && (digit & 1) != 0);
    }
    else if (high)
    {
      digit++;
    }

    ZORVY_ASSERT (digit <= 9);
    out_digits_p[count++] = (lit_utf8_octet_t) (LIT_CHAR_0 + digit);
    break;
  }

  *out_decimal_exp_p = k;
  return count;
}

/* A double-double number: high + low, with |low| at most half a unit of high's last bit. */
typedef struct
{
  double high;
  double low;
} ecma_errol0_hp_t;

static inline void
ecma_errol0_hp_normalize (ecma_errol0_hp_t *hp_p)
{
  const double high = hp_p->high;
  hp_p->high += hp_p->low;
  hp_p->low += high - hp_p->high;
}

static inline void
ecma_errol0_hp_div10 (ecma_errol0_hp_t *hp_p)
{
  double remainder = hp_p->high;
  hp_p->high /= 10.0;
  hp_p->low /= 10.0;
  remainder -= hp_p->high * 8.0;
  remainder -= hp_p->high * 2.0;
  hp_p->low += remainder / 10.0;
  ecma_errol0_hp_normalize (hp_p);
}

static inline void
ecma_errol0_hp_mul10 (ecma_errol0_hp_t *hp_p)
{
  const double high = hp_p->high;
  hp_p->high *= 10.0;
  hp_p->low *= 10.0;
  double error = hp_p->high;
  error -= high * 8.0;
  error -= high * 2.0;
  hp_p->low -= error;
  ecma_errol0_hp_normalize (hp_p);
}

/* The digit of a bound: its integer part, one less when the bound lies just below that integer. */
static inline int32_t
ecma_errol0_digit (const ecma_errol0_hp_t *hp_p)
{
  if (!(hp_p->high >= 0.0 && hp_p->high < 10.0))
  {
    return -1;
  }

  int32_t digit = (int32_t) hp_p->high;

  if (hp_p->high == (double) digit && hp_p->low < 0.0)
  {
    digit--;
  }
  return digit;
}

/* Errol0: digits from double-double bounds of the rounding interval.  Fast, but its bounds are
 * narrowed by a guess and its last digit is not always the nearest, so every answer is checked.
 * Returns 0 when it runs out of digits or range. */
static lit_utf8_byte_count_t
ecma_errol0_generate (double num, lit_utf8_octet_t *out_digits_p, int32_t *out_decimal_exp_p)
{
  /* mid = num / 10^(exp10 - 1) in [1, 10) with exp10 kept within [-307, 308], and ten = 10^(1 - exp10).
   * Dividing by ten one step at a time costs hundreds of steps for large exponents; the 128-bit
   * power table gives the same double-double to more bits in a few products. */
  uint64_t fraction;
  int32_t exponent;
  ecma_conv_split_double (num, &fraction, &exponent);

  /* The estimate is exact or one too low; the scaled value is truncated, so a power of ten may
   * come out just below 10 or 1, which the bound loops below put right. */
  int32_t exp10 = (int32_t) floor ((double) (exponent + 63 - __builtin_clzll (fraction)) * 0.30102999566398114) + 1;
  exp10 = exp10 < -307 ? -307 : (exp10 > 308 ? 308 : exp10);

  ecma_conv_extended_t scaled = ecma_conv_approximate (fraction, 1 - exp10);
  scaled.exponent += exponent;

  const int32_t top = scaled.exponent + 127; /* 2^top <= scaled < 2^(top + 1) */

  if ((top >= 4 || (top == 3 && scaled.mantissa.high >= 0xA000000000000000ull)) && exp10 < 308)
  {
    exp10++;
    scaled = ecma_conv_approximate (fraction, 1 - exp10);
    scaled.exponent += exponent;
  }

  /* The top 106 bits as a double-double; the rest is far below what the digits need. */
  ecma_errol0_hp_t mid = {
    ldexp ((double) (scaled.mantissa.high >> 11), scaled.exponent + 75),
    ldexp ((double) (((scaled.mantissa.high << 53) | (scaled.mantissa.low >> 11)) >> 11), scaled.exponent + 22),
  };
  ecma_errol0_hp_normalize (&mid);

  const ecma_conv_extended_t scale = ecma_conv_approximate (1, 1 - exp10);
  const double ten = ldexp ((double) (scale.mantissa.high >> 11), scale.exponent + 75);

  ecma_errol0_hp_t high = mid;
  const double next = nextafter (num, INFINITY);

  if (isfinite (next))
  {
    high.low += (next - num) * ten / 2.0000001;
  }

  ecma_errol0_hp_t low = { mid.high, mid.low + ten * (nextafter (num, 0.0) - num) / 2.0000001 };

  ecma_errol0_hp_normalize (&high);
  ecma_errol0_hp_normalize (&low);

  while (high.high > 10.0 || (high.high == 10.0 && high.low >= 0.0))
  {
    exp10++;
    ecma_errol0_hp_div10 (&high);
    ecma_errol0_hp_div10 (&low);
  }

  for (uint32_t steps = 0; high.high < 1.0 || (high.high == 1.0 && high.low < 0.0); steps++)
  {
    if (steps == 64)
    {
      return 0;
    }

    exp10--;
    ecma_errol0_hp_mul10 (&high);
    ecma_errol0_hp_mul10 (&low);
  }

  lit_utf8_byte_count_t count = 0;

  while (high.high != 0.0 || high.low != 0.0)
  {
    const int32_t high_digit = ecma_errol0_digit (&high);
    const int32_t low_digit = ecma_errol0_digit (&low);

    if (high_digit != low_digit)
    {
      break;
    }

    if (high_digit < 0 || count == ECMA_NUMBER_MAX_DECIMAL_DIGITS)
    {
      return 0;
    }

    out_digits_p[count++] = (lit_utf8_octet_t) (LIT_CHAR_0 + high_digit);
    high.high -= high_digit;
    low.high -= low_digit;
    ecma_errol0_hp_mul10 (&high);
    ecma_errol0_hp_mul10 (&low);
  }

  const double last_digit = (high.high + low.high) * 0.5 + 0.5;

  if (!(last_digit >= 0.0 && last_digit < 10.0) || count == ECMA_NUMBER_MAX_DECIMAL_DIGITS)
  {
    return 0;
  }

  out_digits_p[count++] = (lit_utf8_octet_t) (LIT_CHAR_0 + (int32_t) last_digit);
  *out_decimal_exp_p = exp10;
  return count;
}

static inline uint64_t
ecma_conv_read_back (uint64_t significand, int32_t exp10)
{
  return ecma_conv_decimal_to_bits (significand, exp10, false, NULL, NULL, &ecma_conv_binary64);
}

/* True when digits * 10^(exp10 - count) reads back to num, no shorter digit string does, and no
 * other string of the same length that reads back is as near to num. */
static bool
ecma_errol0_digits_are_best (double num, const lit_utf8_octet_t *digits_p, lit_utf8_byte_count_t count, int32_t exp10)
{
  const uint64_t num_bits = ecma_conv_double_to_bits (num);
  const int32_t scale = exp10 - (int32_t) count;
  uint64_t value = 0;

  for (lit_utf8_byte_count_t i = 0; i < count; i++)
  {
    value = value * 10 + (uint64_t) (digits_p[i] - LIT_CHAR_0);
  }

  if (value == 0 || ecma_conv_read_back (value, scale) != num_bits)
  {
    return false;
  }

  /* The two multiples of 10^(scale + 1) around the value are the only shorter candidates that
   * can lie in the rounding interval. */
  if (count > 1
      && (ecma_conv_read_back (value / 10, scale + 1) == num_bits
          || ecma_conv_read_back (value / 10 + 1, scale + 1) == num_bits))
  {
    return false;
  }

  uint64_t fraction;
  int32_t exponent;
  ecma_conv_split_double (num, &fraction, &exponent);
  ecma_conv_bignum_t midpoint;

  /* The neighbour above must be farther: num below (value + 1/2) * 10^scale. */
  if (ecma_conv_read_back (value + 1, scale) == num_bits)
  {
    ecma_conv_bignum_set (&midpoint, 10 * value + 5);

    if (ecma_conv_compare_decimal_with_binary (&midpoint, scale - 1, fraction, exponent) <= 0)
    {
      return false;
    }
  }

  /* The neighbour below, which has one more digit when the value is a power of ten. */
  uint64_t leading_power = 1;
  for (lit_utf8_byte_count_t i = 1; i < count; i++)
  {
    leading_power *= 10;
  }

  if (value == leading_power)
  {
    if (ecma_conv_read_back (10 * leading_power - 1, scale - 1) == num_bits)
    {
      /* 2 * num above (2 * 10^count - 1) * 10^(scale - 1) */
      ecma_conv_bignum_set (&midpoint, 20 * leading_power - 1);

      if (ecma_conv_compare_decimal_with_binary (&midpoint, scale - 1, fraction, exponent + 1) >= 0)
      {
        return false;
      }
    }
  }
  else if (ecma_conv_read_back (value - 1, scale) == num_bits)
  {
    ecma_conv_bignum_set (&midpoint, 10 * value - 5);

    if (ecma_conv_compare_decimal_with_binary (&midpoint, scale - 1, fraction, exponent) >= 0)
    {
      return false;
    }
  }

  return true;
}

extern "C" lit_utf8_byte_count_t
ecma_errol0_dtoa (double num, lit_utf8_octet_t *out_digits_p, int32_t *out_decimal_exp_p)
{
  ZORVY_ASSERT (num > 0.0 && isfinite (num));

  lit_utf8_octet_t digits[ECMA_NUMBER_MAX_DECIMAL_DIGITS];
  int32_t exp10 = 0;
  const lit_utf8_byte_count_t count = ecma_errol0_generate (num, digits, &exp10);

  if (count != 0 && ecma_errol0_digits_are_best (num, digits, count, exp10))
  {
    memcpy (out_digits_p, digits, count);
    *out_decimal_exp_p = exp10;
    return count;
  }

  return ecma_conv_exact_shortest (num, out_digits_p, out_decimal_exp_p);
}

extern "C" lit_utf8_byte_count_t
ecma_number_to_decimal (ecma_number_t num, lit_utf8_octet_t *out_digits_p, int32_t *out_decimal_exp_p)
{
  ZORVY_ASSERT (!ecma_number_is_nan (num));
  ZORVY_ASSERT (!ecma_number_is_zero (num));
  ZORVY_ASSERT (!ecma_number_is_infinity (num));
  ZORVY_ASSERT (!ecma_number_is_negative (num));

  return ecma_errol0_dtoa ((double) num, out_digits_p, out_decimal_exp_p);
}

/* --------------------------------------------- exact digits for a precision */

extern "C" int32_t
ecma_number_to_exact_digits (ecma_number_t num, lit_utf8_octet_t *out_digits_p, uint32_t count)
{
  ZORVY_ASSERT (!ecma_number_is_nan (num));
  ZORVY_ASSERT (!ecma_number_is_zero (num));
  ZORVY_ASSERT (!ecma_number_is_infinity (num));
  ZORVY_ASSERT (!ecma_number_is_negative (num));
  ZORVY_ASSERT (count >= 1 && count <= ECMA_NUMBER_EXACT_DIGITS_BUFFER_SIZE);

  /* A 32-bit number widens exactly, so these are the digits of its own value. */
  uint64_t fraction;
  int32_t exponent;
  ecma_conv_split_double ((double) num, &fraction, &exponent);

  /* value = r / s * 10^k, then corrected until r / s is below 1 */
  ecma_conv_bignum_t r, s;
  ecma_conv_bignum_set (&r, fraction);
  ecma_conv_bignum_set (&s, 1);

  if (exponent >= 0)
  {
    ecma_conv_bignum_shift_left (&r, (uint32_t) exponent);
  }
  else
  {
    ecma_conv_bignum_shift_left (&s, (uint32_t) -exponent);
  }

  int32_t k = ecma_conv_estimate_exp10 (fraction, exponent);

  if (k >= 0)
  {
    ecma_conv_bignum_mul_pow10 (&s, (uint32_t) k);
  }
  else
  {
    ecma_conv_bignum_mul_pow10 (&r, (uint32_t) -k);
  }

  while (ecma_conv_bignum_compare (&r, &s) >= 0)
  {
    ecma_conv_bignum_mul_add (&s, 10, 0);
    k++;
  }

  for (uint32_t i = 0; i < count; i++)
  {
    ecma_conv_bignum_mul_add (&r, 10, 0);

    uint32_t digit = 0;
    while (ecma_conv_bignum_compare (&r, &s) >= 0)
    {
      ecma_conv_bignum_sub (&r, &s);
      digit++;
    }

    ZORVY_ASSERT (digit <= 9);
    out_digits_p[i] = (lit_utf8_octet_t) (LIT_CHAR_0 + digit);
  }

  return k;
}

/* ---------------------------------------------------- exact digits for toFixed */

#define ECMA_CONV_EXACT_DIGITS_MAX (ECMA_NUMBER_EXACT_DIGITS_BUFFER_SIZE - 1)

extern "C" lit_utf8_byte_count_t
ecma_number_to_binary_floating_point_number (ecma_number_t num,
                                             lit_utf8_octet_t *out_digits_p,
                                             int32_t *out_integer_digits_p)
{
  ZORVY_ASSERT (!ecma_number_is_nan (num));
  ZORVY_ASSERT (!ecma_number_is_zero (num));
  ZORVY_ASSERT (!ecma_number_is_infinity (num));
  ZORVY_ASSERT (!ecma_number_is_negative (num));

  const double value = (double) num;
  const double integer_part = floor (value);
  const double fraction_part = value - integer_part; /* exact */

  lit_utf8_byte_count_t count = 0;

  if (integer_part == 0.0)
  {
    out_digits_p[count++] = LIT_CHAR_0;
    *out_integer_digits_p = 1;
  }
  else
  {
    if (integer_part >= 1e21)
    {
      int32_t integer_digits = 22;

      for (double rest = integer_part / 1e22; rest >= 1.0; rest /= 10.0)
      {
        integer_digits++;
      }

      *out_integer_digits_p = integer_digits;
      return 0;
    }

    /* 10^21 and every power of ten below it are exact, so this count is exact. */
    double power = 1.0;
    int32_t integer_digits = 0;
    while (power <= integer_part)
    {
      power *= 10.0;
      integer_digits++;
    }

    /* The remainders by powers of ten up to 10^21 are exact, and so are their differences. */
    double lower_power = 1.0;

    for (int32_t i = integer_digits - 1; i >= 0; i--)
    {
      const double upper_power = lower_power * 10.0;
      const double digit = (fmod (integer_part, upper_power) - fmod (integer_part, lower_power)) / lower_power;
      out_digits_p[i] = (lit_utf8_octet_t) (LIT_CHAR_0 + (int32_t) digit);
      lower_power = upper_power;
    }

    count = (lit_utf8_byte_count_t) integer_digits;
    *out_integer_digits_p = integer_digits;
  }

  if (fraction_part > 0.0)
  {
    /* fraction = numerator / 2^bits exactly; each digit is the part of numerator * 10 above the
     * binary point. */
    uint64_t fraction;
    int32_t exponent;
    ecma_conv_split_double (fraction_part, &fraction, &exponent);

    const uint32_t point = (uint32_t) -exponent;
    const uint32_t point_limb = point / 32;
    const uint32_t point_bit = point % 32;

    ecma_conv_bignum_t numerator;
    ecma_conv_bignum_set (&numerator, fraction);

    while (numerator.size != 0 && count < ECMA_CONV_EXACT_DIGITS_MAX)
    {
      ecma_conv_bignum_mul_add (&numerator, 10, 0);

      uint32_t digit = 0;

      if (numerator.size > point_limb)
      {
        uint64_t top = numerator.limbs[point_limb];

        if (numerator.size > point_limb + 1)
        {
          top |= (uint64_t) numerator.limbs[point_limb + 1] << 32;
        }

        digit = (uint32_t) (top >> point_bit);
        numerator.limbs[point_limb] &= (uint32_t) (((uint64_t) 1 << point_bit) - 1);
        numerator.size = point_limb + 1;

        while (numerator.size > 0 && numerator.limbs[numerator.size - 1] == 0)
        {
          numerator.size--;
        }
      }

      ZORVY_ASSERT (digit <= 9);
      out_digits_p[count++] = (lit_utf8_octet_t) (LIT_CHAR_0 + digit);
    }
  }

  out_digits_p[count] = LIT_CHAR_NULL;
  return count;
}

/* ------------------------------------------------------------ number to text */

extern "C" lit_utf8_byte_count_t
ecma_number_to_utf8_string (ecma_number_t num, lit_utf8_octet_t *buffer_p, lit_utf8_byte_count_t buffer_size)
{
  lit_utf8_octet_t text[ECMA_MAX_CHARS_IN_STRINGIFIED_NUMBER];
  lit_utf8_octet_t *text_p = text;

  if (ecma_number_is_nan (num))
  {
    const lit_utf8_byte_count_t size = lit_get_magic_string_size (LIT_MAGIC_STRING_NAN_UL);
    memcpy (text_p, lit_get_magic_string_utf8 (LIT_MAGIC_STRING_NAN_UL), size);
    text_p += size;
  }
  else if (ecma_number_is_zero (num))
  {
    *text_p++ = LIT_CHAR_0;
  }
  else
  {
    if (ecma_number_is_negative (num))
    {
      *text_p++ = LIT_CHAR_MINUS;
      num = -num;
    }

    if (ecma_number_is_infinity (num))
    {
      const lit_utf8_byte_count_t size = lit_get_magic_string_size (LIT_MAGIC_STRING_INFINITY_UL);
      memcpy (text_p, lit_get_magic_string_utf8 (LIT_MAGIC_STRING_INFINITY_UL), size);
      text_p += size;
    }
    else
    {
      ZORVY_ASSERT (ecma_number_get_next (ecma_number_get_prev (num)) == num);

      const uint32_t integer = ecma_number_to_uint32 (num);

      if ((ecma_number_t) integer == num)
      {
        text_p += ecma_uint32_to_utf8_string (integer, text_p, ECMA_MAX_CHARS_IN_STRINGIFIED_UINT32);
      }
      else
      {
        lit_utf8_octet_t digits[ECMA_NUMBER_MAX_DECIMAL_DIGITS];
        int32_t k;
        const int32_t n = (int32_t) ecma_number_to_decimal (num, digits, &k);

        if (n <= k && k <= 21)
        {
          memcpy (text_p, digits, (size_t) n);
          text_p += n;
          memset (text_p, LIT_CHAR_0, (size_t) (k - n));
          text_p += k - n;
        }
        else if (0 < k && k <= 21)
        {
          memcpy (text_p, digits, (size_t) k);
          text_p += k;
          *text_p++ = LIT_CHAR_DOT;
          memcpy (text_p, digits + k, (size_t) (n - k));
          text_p += n - k;
        }
        else if (-6 < k && k <= 0)
        {
          *text_p++ = LIT_CHAR_0;
          *text_p++ = LIT_CHAR_DOT;
          memset (text_p, LIT_CHAR_0, (size_t) -k);
          text_p += -k;
          memcpy (text_p, digits, (size_t) n);
          text_p += n;
        }
        else
        {
          *text_p++ = digits[0];

          if (n > 1)
          {
            *text_p++ = LIT_CHAR_DOT;
            memcpy (text_p, digits + 1, (size_t) (n - 1));
            text_p += n - 1;
          }

          *text_p++ = LIT_CHAR_LOWERCASE_E;
          *text_p++ = k > 0 ? LIT_CHAR_PLUS : LIT_CHAR_MINUS;
          text_p += ecma_uint32_to_utf8_string ((uint32_t) (k > 0 ? k - 1 : 1 - k),
                                                text_p,
                                                ECMA_MAX_CHARS_IN_STRINGIFIED_UINT32);
        }
      }
    }
  }

  const lit_utf8_byte_count_t size = (lit_utf8_byte_count_t) (text_p - text);
  const lit_utf8_octet_t *dst_p = buffer_p + size;

  ZORVY_ASSERT (dst_p <= buffer_p + buffer_size);

  memcpy (buffer_p, text, size);
  return size;
}
