/* Number.prototype: a Number object holding +0, with valueOf and the number formatting routines. */
#include <math.h>

#include "ecma-builtins-internal.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-helpers-conversion.h"
#include "ecma-helpers-number.h"
#include "ecma-helpers-string.h"
#include "ecma-objects.h"
#include "lit-char-helpers.h"
#include "zmem.h"
#include "zorvy-port-math.h"

typedef enum
{
  ECMA_NUMBER_PROTOTYPE_ROUTINE_TO_STRING = ECMA_BUILTIN_ID__COUNT,
  ECMA_NUMBER_PROTOTYPE_ROUTINE_VALUE_OF,
  ECMA_NUMBER_PROTOTYPE_ROUTINE_TO_LOCALE_STRING,
  ECMA_NUMBER_PROTOTYPE_ROUTINE_TO_FIXED,
  ECMA_NUMBER_PROTOTYPE_ROUTINE_TO_EXPONENTIAL,
  ECMA_NUMBER_PROTOTYPE_ROUTINE_TO_PRECISION,
} ecma_number_prototype_routine_t;

#define ECMA_NUMBER_PROTOTYPE_ROUTINE_ROW(name, routine, length)                                                       \
  ecma_builtin_row_routine (LIT_MAGIC_STRING_##name, routine, length, ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE)

extern "C" constexpr ecma_builtin_prop_desc_row_t ecma_builtin_number_prototype_property_descriptor_list[] = {
  ecma_builtin_row_object (LIT_MAGIC_STRING_CONSTRUCTOR,
                           ECMA_BUILTIN_ID_NUMBER,
                           ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ECMA_NUMBER_PROTOTYPE_ROUTINE_ROW (TO_STRING, ECMA_NUMBER_PROTOTYPE_ROUTINE_TO_STRING, 1),
  ECMA_NUMBER_PROTOTYPE_ROUTINE_ROW (VALUE_OF, ECMA_NUMBER_PROTOTYPE_ROUTINE_VALUE_OF, 0),
  ECMA_NUMBER_PROTOTYPE_ROUTINE_ROW (TO_LOCALE_STRING, ECMA_NUMBER_PROTOTYPE_ROUTINE_TO_LOCALE_STRING, 0),
  ECMA_NUMBER_PROTOTYPE_ROUTINE_ROW (TO_FIXED, ECMA_NUMBER_PROTOTYPE_ROUTINE_TO_FIXED, 1),
  ECMA_NUMBER_PROTOTYPE_ROUTINE_ROW (TO_EXPONENTIAL, ECMA_NUMBER_PROTOTYPE_ROUTINE_TO_EXPONENTIAL, 1),
  ECMA_NUMBER_PROTOTYPE_ROUTINE_ROW (TO_PRECISION, ECMA_NUMBER_PROTOTYPE_ROUTINE_TO_PRECISION, 1),
  ecma_builtin_row_end (),
};
static_assert (ecma_builtin_rows_are_well_formed (ecma_builtin_number_prototype_property_descriptor_list));

#undef ECMA_NUMBER_PROTOTYPE_ROUTINE_ROW

/* Significant bits of the engine number: digits worth computing after the radix point. */
#if ZORVY_NUMBER_TYPE_FLOAT64
#define ECMA_NUMBER_PROTOTYPE_SIGNIFICANT_BITS 53
#else /* !ZORVY_NUMBER_TYPE_FLOAT64 */
#define ECMA_NUMBER_PROTOTYPE_SIGNIFICANT_BITS 24
#endif /* ZORVY_NUMBER_TYPE_FLOAT64 */

/* Digits of toExponential and toPrecision: at most 21, and one more to round on. */
#define ECMA_NUMBER_PROTOTYPE_PRECISION_DIGITS_SIZE 22u

/* Digit buffer of the exact expansion, with room for a carry out of the first digit. */
#define ECMA_NUMBER_PROTOTYPE_EXACT_DIGITS_SIZE (ECMA_NUMBER_EXACT_DIGITS_BUFFER_SIZE + 2)

static const char ecma_number_prototype_digit_chars[] = "0123456789abcdefghijklmnopqrstuvwxyz";
static_assert (sizeof (ecma_number_prototype_digit_chars) == 37);

/* A number, or the number a Number object holds (copied). */
static ecma_value_t
ecma_builtin_number_prototype_object_value_of (ecma_value_t this_arg)
{
  if (ecma_is_value_number (this_arg))
  {
    return ecma_copy_value (this_arg);
  }

  if (ecma_is_value_object (this_arg))
  {
    ecma_object_t *object_p = ecma_get_object_from_value (this_arg);

    if (ecma_object_class_is (object_p, LIT_MAGIC_STRING_NUMBER_UL))
    {
      const ecma_value_t value = ((ecma_object_ext_t *) object_p)->u.class_prop.u.value;

      ZORVY_ASSERT (ecma_is_value_number (value));
      return ecma_copy_value (value);
    }
  }

  return ecma_raise_type_error (NULL);
}

/* Text of a new string made from ASCII bytes. */
static ecma_value_t
ecma_builtin_number_prototype_make_string (const lit_utf8_octet_t *text_p, size_t size)
{
  return ecma_make_string_value (ecma_new_ecma_string_from_utf8 (text_p, (lit_utf8_byte_count_t) size));
}

/* Writes required_digits digits in all of the digits read as 0.d1d2... * 10^point, without exponent;
 * returns the count of characters written. */
static lit_utf8_byte_count_t
ecma_builtin_number_prototype_helper_to_string (const lit_utf8_octet_t *digits_p,
                                                uint32_t num_digits,
                                                int32_t point,
                                                lit_utf8_octet_t *out_p,
                                                uint32_t required_digits)
{
  lit_utf8_octet_t *p = out_p;
  uint32_t written = 0;
  uint32_t index = 0;

  if (point > 0)
  {
    while (index < num_digits && written < required_digits && written < (uint32_t) point)
    {
      *p++ = digits_p[index++];
      written++;
    }

    while (written < (uint32_t) point && written < required_digits)
    {
      *p++ = LIT_CHAR_0;
      written++;
    }

    if (written < required_digits)
    {
      *p++ = LIT_CHAR_DOT;

      while (written < required_digits)
      {
        *p++ = index < num_digits ? digits_p[index++] : (lit_utf8_octet_t) LIT_CHAR_0;
        written++;
      }
    }
  }
  else
  {
    *p++ = LIT_CHAR_0;
    written = 1;

    if (required_digits > 1)
    {
      *p++ = LIT_CHAR_DOT;

      for (int32_t i = 0; i < -point && written < required_digits; i++)
      {
        *p++ = LIT_CHAR_0;
        written++;
      }

      while (written < required_digits)
      {
        *p++ = index < num_digits ? digits_p[index++] : (lit_utf8_octet_t) LIT_CHAR_0;
        written++;
      }
    }
  }

  return (lit_utf8_byte_count_t) (p - out_p);
}

/* Rounds ASCII digits half up at position pos, keeping pos digits; true when the carry left the
 * first digit, which then reads "1" followed by zeros. */
static bool
ecma_builtin_number_prototype_round_digits (lit_utf8_octet_t *digits_p, uint32_t pos)
{
  if (digits_p[pos] < LIT_CHAR_5)
  {
    return false;
  }

  uint32_t i = pos;

  while (i > 0)
  {
    i--;

    if (digits_p[i] != LIT_CHAR_9)
    {
      digits_p[i]++;
      return false;
    }

    digits_p[i] = LIT_CHAR_0;
  }

  if (pos > 0)
  {
    digits_p[0] = LIT_CHAR_1;
  }
  return true;
}

/* "e", then the sign and the decimal digits of k - 1. */
static lit_utf8_byte_count_t
ecma_builtin_number_prototype_write_exponent (lit_utf8_octet_t *out_p, int32_t k)
{
  lit_utf8_octet_t *p = out_p;
  const int32_t exponent = k - 1;

  *p++ = LIT_CHAR_LOWERCASE_E;
  *p++ = exponent >= 0 ? LIT_CHAR_PLUS : LIT_CHAR_MINUS;
  p += ecma_uint32_to_utf8_string ((uint32_t) (exponent >= 0 ? exponent : -exponent),
                                   p,
                                   ECMA_MAX_CHARS_IN_STRINGIFIED_UINT32);
  return (lit_utf8_byte_count_t) (p - out_p);
}

/* NaN and the infinities as their fixed texts; false for a finite number. */
static bool
ecma_builtin_number_prototype_special_text (ecma_number_t num, ecma_value_t *ret_value_p)
{
  if (ecma_number_is_nan (num))
  {
    *ret_value_p = ecma_make_magic_string_value (LIT_MAGIC_STRING_NAN_UL);
    return true;
  }

  if (ecma_number_is_infinity (num))
  {
    *ret_value_p = ecma_make_magic_string_value (ecma_number_is_negative (num) ? LIT_MAGIC_STRING_MINUS_INFINITY
                                                                                : LIT_MAGIC_STRING_INFINITY_UL);
    return true;
  }

  return false;
}

static ecma_value_t
ecma_builtin_number_prototype_to_plain_string (ecma_number_t num)
{
  return ecma_make_string_value (ecma_new_ecma_string_from_number (num));
}

static ecma_value_t
ecma_builtin_number_prototype_object_to_string (ecma_number_t this_num,
                                                const ecma_value_t arguments_list_p[],
                                                uint32_t arguments_number)
{
  if (arguments_number == 0 || ecma_is_value_undefined (arguments_list_p[0]))
  {
    return ecma_builtin_number_prototype_to_plain_string (this_num);
  }

  /* The radix is read and checked whatever the number is. */
  ecma_number_t radix_num;
  const ecma_value_t conversion = ecma_get_number (arguments_list_p[0], &radix_num);

  if (ecma_is_value_error_mark (conversion))
  {
    return conversion;
  }

  const uint32_t radix = ecma_number_to_uint32 (radix_num);

  if (radix < 2 || radix > 36)
  {
    return ecma_raise_range_error (NULL);
  }

  if (radix == 10 || ecma_number_is_nan (this_num) || ecma_number_is_infinity (this_num)
      || ecma_number_is_zero (this_num))
  {
    return ecma_builtin_number_prototype_to_plain_string (this_num);
  }

  const bool is_negative = this_num < 0;
  ecma_number_t x = is_negative ? -this_num : this_num;
  const ecma_number_t r = (ecma_number_t) radix;

  lit_utf8_octet_t decimal_digits[ECMA_NUMBER_MAX_DECIMAL_DIGITS];
  int32_t k;
  const int32_t n = (int32_t) ecma_number_to_decimal (x, decimal_digits, &k);
  const int32_t d = k - n;

  const bool is_integer = d >= 0;
  int32_t c = 0;
  int32_t t = 0;
  uint32_t wanted;

  if (is_integer)
  {
    for (ecma_number_t q = x; q >= r; q /= r)
    {
      c++;
    }

    wanted = (uint32_t) c + 1;

    /* Below 2^64 the integer's digits come exactly from its 64-bit value;
     * dividing it down first would cost its last digits. */
    if (d > 0 && x >= (ecma_number_t) 18446744073709551616.0)
    {
      for (int32_t i = 0; i < c; i++)
      {
        x /= r;
      }
    }
  }
  else
  {
    t = (int32_t) floor (2.302585092994046 / ZORVY_PORT_MATH (log) ((double) radix) * (double) -d);

    for (int32_t i = 0; i < t; i++)
    {
      x *= r;
    }

    wanted = (uint32_t) t + ECMA_NUMBER_PROTOTYPE_SIGNIFICANT_BITS;
  }

  const ecma_number_t integer_part = (ecma_number_t) floor ((double) x);
  uint64_t i_value = (uint64_t) integer_part;
  ecma_number_t fraction = x - integer_part;
  bool is_rounding = false;

  if (is_integer && fraction > 0)
  {
    wanted++;
    is_rounding = true;
  }

  /* Room for every wanted digit, the digits of the integer part, leading zeros and a carry. */
  const size_t digits_size = (size_t) wanted + 72;
  lit_utf8_octet_t *digits_p = (lit_utf8_octet_t *) zmem_heap_alloc_block (digits_size);
  uint32_t count = 0;

  /* Leading zeros go in front later; keep the first slots free for them and for a carry. */
  const uint32_t front = (uint32_t) 2;
  lit_utf8_octet_t *work_p = digits_p + front;

  while (i_value > 0)
  {
    work_p[count++] = (lit_utf8_octet_t) (i_value % radix);
    i_value /= radix;
  }

  for (uint32_t lo = 0, hi = count; hi > lo + 1; lo++, hi--)
  {
    const lit_utf8_octet_t tmp = work_p[lo];
    work_p[lo] = work_p[hi - 1];
    work_p[hi - 1] = tmp;
  }

  int32_t point = is_integer ? c + 1 : (int32_t) count - t;

  if (point < 0)
  {
    const uint32_t reduce = (uint32_t) -point;
    wanted = wanted > reduce ? wanted - reduce : 0;
  }

  while (count < wanted)
  {
    fraction *= r;
    const ecma_number_t digit = (ecma_number_t) floor ((double) fraction);
    work_p[count++] = (lit_utf8_octet_t) digit;
    fraction -= digit;
  }

  if (is_rounding && count > 0)
  {
    const lit_utf8_octet_t last = work_p[--count];

    if (last > radix / 2)
    {
      uint32_t i = count;
      bool carry = true;

      while (carry && i > 0)
      {
        i--;
        work_p[i]++;
        carry = work_p[i] >= radix;

        if (carry)
        {
          work_p[i] = (lit_utf8_octet_t) (work_p[i] - radix);
        }
      }

      if (carry)
      {
        work_p--;
        work_p[0] = 1;
        count++;
        point++;
      }
    }
  }

  while (count > 1 && (int32_t) count - point > 1 && work_p[count - 1] == 0)
  {
    count--;
  }

  /* The leading zeros go into a second block with the text itself. */
  uint32_t leading_zeros = 0;

  if (point <= 0)
  {
    leading_zeros = (uint32_t) (1 - point);
    point = 1;
  }

  const size_t buffer_size = (size_t) count + leading_zeros + 3;
  lit_utf8_octet_t *buffer_p = (lit_utf8_octet_t *) zmem_heap_alloc_block (buffer_size);
  lit_utf8_octet_t *p = buffer_p;

  if (is_negative)
  {
    *p++ = LIT_CHAR_MINUS;
  }

  const uint32_t total = count + leading_zeros;

  for (uint32_t i = 0; i < total; i++)
  {
    if (i == (uint32_t) point)
    {
      *p++ = LIT_CHAR_DOT;
    }

    const uint32_t digit = i < leading_zeros ? 0 : work_p[i - leading_zeros];
    *p++ = (lit_utf8_octet_t) ecma_number_prototype_digit_chars[digit];
  }

  ZORVY_ASSERT (p - buffer_p <= (ptrdiff_t) buffer_size);

  const ecma_value_t ret_value = ecma_builtin_number_prototype_make_string (buffer_p, (size_t) (p - buffer_p));

  zmem_heap_free_block (buffer_p, buffer_size);
  zmem_heap_free_block (digits_p, digits_size);
  return ret_value;
}

/* The start of toFixed and toExponential: the fraction digits read (anything
 * at or beyond -1 and 21 is refused) and the texts of NaN and the infinities.
 * toFixed refuses a bad count first, toExponential gives the text of a NaN or
 * an infinity whatever the count.  False when *ret_value_p holds the result
 * or the error. */
static bool
ecma_builtin_number_prototype_start_fraction (ecma_number_t this_num,
                                              ecma_value_t arg,
                                              bool is_value_first,
                                              ecma_number_t *fraction_digits_p,
                                              ecma_value_t *ret_value_p)
{
  const ecma_value_t conversion = ecma_get_number (arg, fraction_digits_p);

  if (ecma_is_value_error_mark (conversion))
  {
    *ret_value_p = conversion;
    return false;
  }

  if (is_value_first && ecma_builtin_number_prototype_special_text (this_num, ret_value_p))
  {
    return false;
  }

  if (*fraction_digits_p <= -1 || *fraction_digits_p >= 21)
  {
    *ret_value_p = ecma_raise_range_error (NULL);
    return false;
  }

  return is_value_first || !ecma_builtin_number_prototype_special_text (this_num, ret_value_p);
}

/* The string of a text written from buffer_p up to end_p; the block of buffer_size bytes goes. */
static ecma_value_t
ecma_builtin_number_prototype_finish_text (lit_utf8_octet_t *buffer_p,
                                           const lit_utf8_octet_t *end_p,
                                           size_t buffer_size)
{
  ZORVY_ASSERT (end_p - buffer_p < (ptrdiff_t) buffer_size);

  const ecma_value_t ret_value = ecma_builtin_number_prototype_make_string (buffer_p, (size_t) (end_p - buffer_p));
  zmem_heap_free_block (buffer_p, buffer_size);
  return ret_value;
}

static ecma_value_t
ecma_builtin_number_prototype_object_to_fixed (ecma_number_t this_num, ecma_value_t fraction_digits)
{
  ecma_number_t fd;
  ecma_value_t ret_value;

  if (!ecma_builtin_number_prototype_start_fraction (this_num, fraction_digits, false, &fd, &ret_value))
  {
    return ret_value;
  }

  const bool is_negative = this_num < 0;
  const ecma_number_t x = is_negative ? -this_num : this_num;
  const uint32_t f = (uint32_t) ecma_number_to_int32 (fd);

  lit_utf8_octet_t digits[ECMA_NUMBER_PROTOTYPE_EXACT_DIGITS_SIZE];
  lit_utf8_octet_t *digits_p = digits + 1; /* one slot in front for a carry */
  uint32_t num_digits;
  int32_t integer_digits;

  if (ecma_number_is_zero (x))
  {
    digits_p[0] = LIT_CHAR_0;
    num_digits = 1;
    integer_digits = 1;
  }
  else
  {
    num_digits = ecma_number_to_binary_floating_point_number (x, digits_p, &integer_digits);

    if (num_digits == 0)
    {
      return ecma_builtin_number_prototype_to_plain_string (this_num);
    }

    const uint32_t q = (uint32_t) integer_digits + f;

    if (q < num_digits && digits_p[q] >= LIT_CHAR_5)
    {
      if (ecma_builtin_number_prototype_round_digits (digits_p, q))
      {
        /* All digits before q were nines: now "1" and zeros, one integer digit more. */
        digits_p--;
        digits_p[0] = LIT_CHAR_1;
        digits_p[1] = LIT_CHAR_0;
        integer_digits++;
        num_digits = q + 1;
      }
    }
  }

  const size_t buffer_size = (size_t) f + (size_t) integer_digits + 3;
  lit_utf8_octet_t *buffer_p = (lit_utf8_octet_t *) zmem_heap_alloc_block (buffer_size);
  lit_utf8_octet_t *p = buffer_p;

  if (is_negative)
  {
    *p++ = LIT_CHAR_MINUS;
  }

  for (int32_t i = 0; i < integer_digits; i++)
  {
    *p++ = (uint32_t) i < num_digits ? digits_p[i] : (lit_utf8_octet_t) LIT_CHAR_0;
  }

  if (f > 0)
  {
    *p++ = LIT_CHAR_DOT;

    for (uint32_t i = 0; i < f; i++)
    {
      const uint32_t index = (uint32_t) integer_digits + i;
      *p++ = index < num_digits ? digits_p[index] : (lit_utf8_octet_t) LIT_CHAR_0;
    }
  }

  return ecma_builtin_number_prototype_finish_text (buffer_p, p, buffer_size);
}

/* Digits of a positive finite number, or "0" with k 1 for a zero: with a count,
 * that many digits of the exact value, rounded half up (so a tie goes to the
 * larger); without one (count 0), the shortest digits that read back. */
static uint32_t
ecma_builtin_number_prototype_digits (ecma_number_t x, uint32_t count, lit_utf8_octet_t *digits_p, int32_t *k_p)
{
  if (ecma_number_is_zero (x))
  {
    digits_p[0] = LIT_CHAR_0;
    *k_p = 1;
    return 1;
  }

  if (count == 0)
  {
    return ecma_number_to_decimal (x, digits_p, k_p);
  }

  /* one digit more to round on */
  *k_p = ecma_number_to_exact_digits (x, digits_p, count + 1);

  if (ecma_builtin_number_prototype_round_digits (digits_p, count))
  {
    (*k_p)++;
  }
  return count;
}

static ecma_value_t
ecma_builtin_number_prototype_object_to_exponential (ecma_number_t this_num, ecma_value_t fraction_digits)
{
  ecma_number_t fd;
  ecma_value_t ret_value;

  if (!ecma_builtin_number_prototype_start_fraction (this_num, fraction_digits, true, &fd, &ret_value))
  {
    return ret_value;
  }

  const bool is_negative = this_num < 0;
  const ecma_number_t x = is_negative ? -this_num : this_num;
  const bool is_shortest = ecma_is_value_undefined (fraction_digits);

  lit_utf8_octet_t digits[ECMA_NUMBER_PROTOTYPE_PRECISION_DIGITS_SIZE];
  int32_t k;
  const uint32_t count = is_shortest ? 0 : (uint32_t) ecma_number_to_int32 (fd) + 1;
  const uint32_t num_digits = ecma_builtin_number_prototype_digits (x, count, digits, &k);
  const uint32_t f = is_shortest ? num_digits - 1 : count - 1;

  const size_t buffer_size = (size_t) f + 9;
  lit_utf8_octet_t *buffer_p = (lit_utf8_octet_t *) zmem_heap_alloc_block (buffer_size);
  lit_utf8_octet_t *p = buffer_p;

  if (is_negative)
  {
    *p++ = LIT_CHAR_MINUS;
  }

  p += ecma_builtin_number_prototype_helper_to_string (digits, num_digits, 1, p, f + 1);
  p += ecma_builtin_number_prototype_write_exponent (p, k);

  return ecma_builtin_number_prototype_finish_text (buffer_p, p, buffer_size);
}

static ecma_value_t
ecma_builtin_number_prototype_object_to_precision (ecma_number_t this_num, ecma_value_t precision)
{
  if (ecma_is_value_undefined (precision))
  {
    return ecma_builtin_number_prototype_to_plain_string (this_num);
  }

  ecma_number_t pr;
  const ecma_value_t conversion = ecma_get_number (precision, &pr);

  if (ecma_is_value_error_mark (conversion))
  {
    return conversion;
  }

  ecma_value_t ret_value;

  if (ecma_builtin_number_prototype_special_text (this_num, &ret_value))
  {
    return ret_value;
  }

  /* NaN counts as 0, which is out of range. */
  if (!(pr >= 1 && pr < 22))
  {
    return ecma_raise_range_error (NULL);
  }

  const bool is_negative = this_num < 0;
  const ecma_number_t x = is_negative ? -this_num : this_num;
  const uint32_t precision_digits = (uint32_t) ecma_number_to_int32 (pr);

  lit_utf8_octet_t digits[ECMA_NUMBER_PROTOTYPE_PRECISION_DIGITS_SIZE];
  int32_t k;
  const uint32_t num_digits = ecma_builtin_number_prototype_digits (x, precision_digits, digits, &k);

  const bool is_exponential = k < -5 || k > (int32_t) precision_digits;
  size_t buffer_size;

  if (is_exponential)
  {
    buffer_size = (size_t) precision_digits + 8;
  }
  else if (k > 0)
  {
    buffer_size = (size_t) precision_digits + 3;
  }
  else
  {
    buffer_size = (size_t) precision_digits - (size_t) k + 4;
  }

  lit_utf8_octet_t *buffer_p = (lit_utf8_octet_t *) zmem_heap_alloc_block (buffer_size);
  lit_utf8_octet_t *p = buffer_p;

  if (is_negative)
  {
    *p++ = LIT_CHAR_MINUS;
  }

  if (is_exponential)
  {
    p += ecma_builtin_number_prototype_helper_to_string (digits, num_digits, 1, p, precision_digits);
    p += ecma_builtin_number_prototype_write_exponent (p, k);
  }
  else
  {
    const uint32_t required = k > 0 ? precision_digits : (uint32_t) ((int32_t) precision_digits - k + 1);
    p += ecma_builtin_number_prototype_helper_to_string (digits, num_digits, k, p, required);
  }

  return ecma_builtin_number_prototype_finish_text (buffer_p, p, buffer_size);
}

static ecma_value_t
ecma_builtin_number_prototype_routines (uint16_t builtin_routine_id,
                                        ecma_value_t this_arg,
                                        const ecma_value_t arguments_list_p[],
                                        uint32_t arguments_number)
{
  if (builtin_routine_id < ECMA_NUMBER_PROTOTYPE_ROUTINE_TO_STRING
      || builtin_routine_id > ECMA_NUMBER_PROTOTYPE_ROUTINE_TO_PRECISION)
  {
    return ECMA_VALUE_EMPTY;
  }

  const ecma_value_t this_value = ecma_builtin_number_prototype_object_value_of (this_arg);

  if (ecma_is_value_error_mark (this_value))
  {
    return this_value;
  }

  if (builtin_routine_id == ECMA_NUMBER_PROTOTYPE_ROUTINE_VALUE_OF)
  {
    return this_value;
  }

  const ecma_number_t this_num = ecma_get_number_from_value (this_value);
  const ecma_value_t arg = ecma_builtin_get_argument (arguments_list_p, arguments_number, 0);
  ecma_free_value (this_value);

  switch (builtin_routine_id)
  {
    case ECMA_NUMBER_PROTOTYPE_ROUTINE_TO_STRING:
    {
      return ecma_builtin_number_prototype_object_to_string (this_num, arguments_list_p, arguments_number);
    }
    case ECMA_NUMBER_PROTOTYPE_ROUTINE_TO_LOCALE_STRING:
    {
      return ecma_builtin_number_prototype_to_plain_string (this_num);
    }
    case ECMA_NUMBER_PROTOTYPE_ROUTINE_TO_FIXED:
    {
      return ecma_builtin_number_prototype_object_to_fixed (this_num, arg);
    }
    case ECMA_NUMBER_PROTOTYPE_ROUTINE_TO_EXPONENTIAL:
    {
      return ecma_builtin_number_prototype_object_to_exponential (this_num, arg);
    }
    default:
    {
      ZORVY_ASSERT (builtin_routine_id == ECMA_NUMBER_PROTOTYPE_ROUTINE_TO_PRECISION);
      return ecma_builtin_number_prototype_object_to_precision (this_num, arg);
    }
  }
}

#define ZORVY_BUILTIN_NAME number_prototype
#define ZORVY_BUILTIN_ROUTINES ecma_builtin_number_prototype_routines
#include "ecma-builtin-internal-routines-template.h"
