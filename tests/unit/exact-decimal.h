/* A slow but exact decimal-text-to-binary conversion, the reference of the number conversion tests on any C runtime. */
#ifndef EXACT_DECIMAL_H
#define EXACT_DECIMAL_H

#include <math.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

/* Not every C runtime's strtod rounds correctly (mingw-w64's does not), so the
 * tests decide with integers: the text's value M * 10^E lies between the
 * midpoints around the right binary number, and each comparison with a
 * midpoint (2m + 1) * 2^(e - 1) is one of two whole numbers. */
namespace exact_decimal
{
/* An unsigned whole number in 32-bit limbs, lowest first. */
struct big_t
{
  std::vector<uint32_t> limbs;
};

inline void
big_multiply_add (big_t &b, uint32_t factor, uint32_t addend)
{
  uint64_t carry = addend;
  for (uint32_t &limb : b.limbs)
  {
    const uint64_t v = (uint64_t) limb * factor + carry;
    limb = (uint32_t) v;
    carry = v >> 32;
  }
  if (carry != 0)
  {
    b.limbs.push_back ((uint32_t) carry);
  }
}

inline void
big_multiply_power_of_ten (big_t &b, int32_t exponent)
{
  for (; exponent >= 9; exponent -= 9)
  {
    big_multiply_add (b, 1000000000u, 0);
  }
  for (; exponent > 0; exponent--)
  {
    big_multiply_add (b, 10, 0);
  }
}

inline void
big_shift_left (big_t &b, int32_t bits)
{
  b.limbs.insert (b.limbs.begin (), (size_t) (bits / 32), 0u);
  const int32_t rest = bits % 32;
  if (rest != 0)
  {
    uint32_t carry = 0;
    for (uint32_t &limb : b.limbs)
    {
      const uint32_t next = limb >> (32 - rest);
      limb = (limb << rest) | carry;
      carry = next;
    }
    if (carry != 0)
    {
      b.limbs.push_back (carry);
    }
  }
}

inline int
big_compare (big_t a, big_t b)
{
  while (!a.limbs.empty () && a.limbs.back () == 0)
  {
    a.limbs.pop_back ();
  }
  while (!b.limbs.empty () && b.limbs.back () == 0)
  {
    b.limbs.pop_back ();
  }
  if (a.limbs.size () != b.limbs.size ())
  {
    return a.limbs.size () < b.limbs.size () ? -1 : 1;
  }
  for (size_t i = a.limbs.size (); i-- > 0;)
  {
    if (a.limbs[i] != b.limbs[i])
    {
      return a.limbs[i] < b.limbs[i] ? -1 : 1;
    }
  }
  return 0;
}

/* A decimal text as digits M (no leading zeros) and exponent E. */
struct decimal_t
{
  bool negative;
  big_t digits;
  bool is_zero;
  int32_t exponent;
};

/* Compares M * 10^E with odd * 2^two_exponent. */
inline int
compare_with (const decimal_t &d, uint64_t odd, int32_t two_exponent)
{
  big_t left = d.digits;
  big_t right;
  right.limbs = { (uint32_t) odd, (uint32_t) (odd >> 32) };
  if (d.exponent >= 0)
  {
    big_multiply_power_of_ten (left, d.exponent);
  }
  else
  {
    big_multiply_power_of_ten (right, -d.exponent);
  }
  if (two_exponent >= 0)
  {
    big_shift_left (right, two_exponent);
  }
  else
  {
    big_shift_left (left, -two_exponent);
  }
  return big_compare (left, right);
}

/* The correctly rounded binary number (mantissa_bits with the hidden bit, smallest exponent of a step min_step_exponent). */
template<typename T>
T
round_decimal (const decimal_t &d, T estimate, int mantissa_bits, int min_step_exponent)
{
  const T largest = nextafter ((T) INFINITY, (T) 0);
  T x = isinf (estimate) ? largest : (isnan (estimate) ? (T) 0 : fabs (estimate));

  for (;;)
  {
    int binary_exponent;
    frexp (x, &binary_exponent);
    int step_exponent = binary_exponent - mantissa_bits;
    if (x == 0 || step_exponent < min_step_exponent)
    {
      step_exponent = min_step_exponent;
    }
    const uint64_t m = (uint64_t) ldexp (x, -step_exponent);
    const bool odd = (m & 1) != 0;

    /* Above the midpoint to the next number (or on it with an odd m): go up. */
    const int above = compare_with (d, 2 * m + 1, step_exponent - 1);
    if (above > 0 || (above == 0 && odd))
    {
      if (x == largest)
      {
        return (T) INFINITY;
      }
      x = nextafter (x, (T) INFINITY);
      continue;
    }
    if (x == 0)
    {
      return x;
    }
    /* Below the midpoint to the previous number: go down.  At the bottom of a binade the step below is half as long. */
    const bool binade_bottom = m == ((uint64_t) 1 << (mantissa_bits - 1)) && step_exponent > min_step_exponent;
    const int below = binade_bottom ? compare_with (d, 4 * m - 1, step_exponent - 2)
                                    : compare_with (d, 2 * m - 1, step_exponent - 1);
    if (below < 0 || (below == 0 && odd))
    {
      x = nextafter (x, (T) 0);
      continue;
    }
    return x;
  }
}

/* A start within a few steps of the answer, from the leading 19 digits in extended precision (not the C
 * runtime's strtod, which can be far off). */
template<typename T>
T
estimate (const decimal_t &d)
{
  /* The top two limbs hold the leading digits to well beyond double precision. */
  long double lead = 0;
  for (size_t i = d.digits.limbs.size (); i-- > 0;)
  {
    lead = lead * 4294967296.0L + (long double) d.digits.limbs[i];
    if (lead > 1e30L)
    {
      lead = ldexpl (lead, (int) (32 * i)); /* the lower limbs' weight, without their digits */
      break;
    }
  }
  const int32_t e = d.exponent;
  if (e > 5000)
  {
    return (T) INFINITY;
  }
  if (e < -6000)
  {
    return (T) 0;
  }
  long double scale = 1.0L;
  long double ten = e < 0 ? 0.1L : 10.0L;
  for (int32_t k = e < 0 ? -e : e; k > 0; k >>= 1, ten *= ten)
  {
    if (k & 1)
    {
      scale *= ten;
    }
  }
  return (T) (lead * scale);
}

/* Reads [sign] digits [. digits] [e [sign] digits], the form every test text has; false for anything else. */
inline bool
parse (const char *text_p, decimal_t *d_p)
{
  d_p->negative = false;
  d_p->digits.limbs.clear ();
  d_p->is_zero = true;
  d_p->exponent = 0;

  if (*text_p == '-' || *text_p == '+')
  {
    d_p->negative = *text_p++ == '-';
  }
  bool any_digit = false;
  bool seen_point = false;
  for (;; text_p++)
  {
    if (*text_p == '.' && !seen_point)
    {
      seen_point = true;
      continue;
    }
    if (*text_p < '0' || *text_p > '9')
    {
      break;
    }
    any_digit = true;
    if (*text_p != '0' || !d_p->is_zero)
    {
      big_multiply_add (d_p->digits, 10, (uint32_t) (*text_p - '0'));
      d_p->is_zero = false;
      d_p->exponent -= seen_point ? 1 : 0;
    }
    else if (seen_point)
    {
      d_p->exponent--;
    }
  }
  if (!any_digit)
  {
    return false;
  }
  if (*text_p == 'e' || *text_p == 'E')
  {
    text_p++;
    bool negative_exponent = false;
    if (*text_p == '-' || *text_p == '+')
    {
      negative_exponent = *text_p++ == '-';
    }
    if (*text_p < '0' || *text_p > '9')
    {
      return false;
    }
    int64_t e = 0;
    for (; *text_p >= '0' && *text_p <= '9'; text_p++)
    {
      e = e < 100000000 ? e * 10 + (*text_p - '0') : e; /* far past any finite result */
    }
    d_p->exponent += (int32_t) (negative_exponent ? -e : e);
  }
  return *text_p == '\0';
}

/* The text's value rounded to T; NaN where the text is none of the test forms; "inf" and "nan" as strtod reads them. */
template<typename T>
T
to_binary (const char *text_p, int mantissa_bits, int min_step_exponent)
{
  const bool negative = *text_p == '-';
  const char *body_p = (*text_p == '-' || *text_p == '+') ? text_p + 1 : text_p;
  if (strcmp (body_p, "inf") == 0)
  {
    return negative ? (T) -INFINITY : (T) INFINITY;
  }

  decimal_t d;
  if (!parse (text_p, &d))
  {
    return (T) NAN;
  }
  if (d.is_zero || d.exponent < -100000)
  {
    return d.negative ? (T) -0.0 : (T) 0.0;
  }
  if (d.exponent > 100000)
  {
    return d.negative ? (T) -INFINITY : (T) INFINITY;
  }
  const T x = round_decimal<T> (d, estimate<T> (d), mantissa_bits, min_step_exponent);
  return d.negative ? -x : x;
}

inline double
to_double (const char *text_p)
{
  return to_binary<double> (text_p, 53, -1074);
}

inline float
to_float (const char *text_p)
{
  return to_binary<float> (text_p, 24, -149);
}
} // namespace exact_decimal

#endif /* !EXACT_DECIMAL_H */
