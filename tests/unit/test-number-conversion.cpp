/* Number conversions: text to number and shortest digits against exact references, ToString, ToUint32, exact digits. */
#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <random>
#include <string>

#include "ecma-helpers-conversion.h"
#include "exact-decimal.h"

namespace
{
/* Random counts per shard; the sanitizer build runs a tenth of them. */
#if defined(__SANITIZE_ADDRESS__)
constexpr uint32_t random_divisor = 4;
#else
// With a divisor of 1 the random loops run in full: 150000 numbers per text seed, 250000 per digit
// seed and 20000 for the exact digits.
constexpr uint32_t random_divisor = 1;
#endif

#if ZORVY_NUMBER_TYPE_FLOAT64
// Must be exactly as wide as ecma_number_t, since bits_of and number_of copy sizeof of one into
// the other with memcpy.
typedef uint64_t number_bits_t;
#else
typedef uint32_t number_bits_t;
#endif

// The copy goes through memcpy because reading the number through a pointer to an integer type
// would break the aliasing rules. Comparing the result tells -0 from +0, which == on numbers
// cannot do.
number_bits_t
bits_of (ecma_number_t num)
{
  number_bits_t bits;
  memcpy (&bits, &num, sizeof (bits));
  return bits;
}

ecma_number_t
number_of (number_bits_t bits)
{
  ecma_number_t num;
  memcpy (&num, &bits, sizeof (num));
  return num;
}

// Unlike bits_of this is 64 bits wide in both builds, because the shortest-digit reference works
// on doubles even when the engine number is a float.
uint64_t
double_bits (double num)
{
  uint64_t bits;
  memcpy (&bits, &num, sizeof (bits));
  return bits;
}

/* The text in a heap block of exactly its size, so that the sanitizer build catches reads past it. */
ecma_number_t
to_number (const std::string &text)
{
  // An empty text still gets one octet, so there is a real block behind the pointer while the size
  // passed on stays 0.
  std::unique_ptr<lit_utf8_octet_t[]> copy (new lit_utf8_octet_t[text.empty () ? 1 : text.size ()]);
  memcpy (copy.get (), text.data (), text.size ());
  return ecma_utf8_string_to_number (copy.get (), (lit_utf8_byte_count_t) text.size ());
}

/* The correctly rounded conversion in the engine's width. */
ecma_number_t
reference_number (const char *text)
{
#if ZORVY_NUMBER_TYPE_FLOAT64
  // Goes straight to the target width. Rounding to double first and to float afterwards can end on
  // the wrong float, so the two widths have separate references.
  return exact_decimal::to_double (text);
#else
  return exact_decimal::to_float (text);
#endif
}

/* Same number, -0 and +0 told apart; any NaN matches any NaN. */
::testing::AssertionResult
same_number (const std::string &text, ecma_number_t actual, ecma_number_t expected)
{
  // NaN is handled apart because NaN has many bit patterns and the conversion need not produce the
  // same one as the reference. Everything else has to agree in every bit, the sign of zero
  // included.
  if ((isnan (actual) && isnan (expected)) || bits_of (actual) == bits_of (expected))
  {
    return ::testing::AssertionSuccess ();
  }
  // Long texts are cut to 120 characters to keep a failure readable; some tests pass thousands of
  // digits.
  return ::testing::AssertionFailure () << "text \"" << text.substr (0, 120) << (text.size () > 120 ? "...\"" : "\"")
                                        << " gives " << std::to_string (actual) << " (bits 0x" << std::hex
                                        << (uint64_t) bits_of (actual) << "), expected 0x"
                                        << (uint64_t) bits_of (expected);
}

// The text must be free of NUL octets, since the reference reads a C string while the engine gets
// the size. It must also be in a syntax both sides accept, so the random tests build plain decimal
// texts.
void
expect_like_reference (const std::string &text)
{
  EXPECT_TRUE (same_number (text, to_number (text), reference_number (text.c_str ())));
}

std::string
print (ecma_number_t num)
{
  lit_utf8_octet_t buffer[ECMA_MAX_CHARS_IN_STRINGIFIED_NUMBER];
  // The returned size alone marks the end of the text; the string is built from it and does not
  // rely on a terminator.
  lit_utf8_byte_count_t size = ecma_number_to_utf8_string (num, buffer, sizeof (buffer));
  return std::string ((const char *) buffer, size);
}

/* ------------------------------------------------------ reference digits */

/* value = 0.digits * 10^exponent */
struct decimal_t
{
  std::string digits;
  int32_t exponent;
};

/* printf's %.*e is correctly rounded: the nearest string of count digits. */
decimal_t
nearest_digits (double num, int count)
{
  char buffer[64];
  snprintf (buffer, sizeof (buffer), "%.*e", count - 1, num);
  decimal_t d;
  const char *c = buffer;
  for (; *c != 'e'; c++)
  {
    if (*c != '.')
    {
      d.digits += *c;
    }
  }
  // printf puts one digit before the point and decimal_t none, hence the extra 1: e+02 becomes
  // exponent 3.
  d.exponent = atoi (c + 1) + 1;
  return d;
}

// The digits identify num when the correctly rounded double of their text is num itself. This is
// the test that both searches in reference_shortest are built on.
bool
reads_back (const decimal_t &d, double num)
{
  std::string text = "0." + d.digits + "e" + std::to_string (d.exponent);
  return exact_decimal::to_double (text.c_str ()) == num;
}

// Adds one unit in the last place and keeps the number of digits. The loop turns trailing nines
// into zeros and leaves i just behind the digit to raise: 1299 becomes 1300.
decimal_t
next_up (decimal_t d)
{
  size_t i = d.digits.size ();
  while (i > 0 && d.digits[i - 1] == '9')
  {
    d.digits[--i] = '0';
  }
  // All digits were nines. 0.999e3 has turned into 000 here; a 1 goes in front, one zero is
  // dropped to keep the length, and the exponent grows, giving 0.100e4.
  if (i == 0)
  {
    d.digits.insert (d.digits.begin (), '1');
    d.digits.pop_back ();
    d.exponent++;
  }
  else
  {
    d.digits[i - 1]++;
  }
  return d;
}

/* The shortest digits that read back, the nearest where several are as short.  Where the
 * rounding interval is symmetric, the nearest string of some length lies in it as soon as any
 * string of that length does, and that holds for every longer length too: a binary search over
 * printf's lengths.  At a power of two the interval is narrower below, and the string one unit
 * above the nearest may be the only one that fits. */
decimal_t
reference_shortest (double num)
{
  const uint64_t bits = double_bits (num);
  // The mantissa field is zero and the exponent field is above 1. With field 1, the smallest
  // normal number, the subnormals below are spaced just like the numbers above, so the interval is
  // symmetric and the binary search applies. The shift yields the bare exponent field only because
  // num is positive.
  const bool power_of_two = (bits & 0xFFFFFFFFFFFFFull) == 0 && (bits >> 52) > 1;
  decimal_t result;

  if (power_of_two)
  {
    // A linear search, since here a length may be reached only by the upper neighbour and the
    // binary search would miss it. The nearest string is tried first, so it wins when both read
    // back. 17 digits identify any double, so the loop ends with a match.
    for (int count = 1; count <= 17; count++)
    {
      result = nearest_digits (num, count);
      if (reads_back (result, num))
      {
        break;
      }
      result = next_up (result);
      if (reads_back (result, num))
      {
        break;
      }
    }
  }
  else
  {
    int low = 1, high = 17;
    // Length high is known to read back, beginning with 17, and lengths below low are known to
    // fail. The two meet at the shortest length that works.
    while (low < high)
    {
      const int middle = (low + high) / 2;
      if (reads_back (nearest_digits (num, middle), num))
      {
        high = middle;
      }
      else
      {
        low = middle + 1;
      }
    }
    result = nearest_digits (num, low);
  }

  // Zeros at the end do not change 0.digits, so the exponent stays as it is. One digit is kept in
  // any case.
  while (result.digits.size () > 1 && result.digits.back () == '0')
  {
    result.digits.pop_back ();
  }
  return result;
}

::testing::AssertionResult
shortest_digits_match (double num)
{
  // num must be positive and finite, as reference_shortest requires. Both the digits and the
  // exponent have to match, so a result that reads back but is longer, or is not the nearest of
  // its length, still fails.
  lit_utf8_octet_t digits[ECMA_NUMBER_MAX_DECIMAL_DIGITS];
  int32_t exponent = 0;
  const lit_utf8_byte_count_t count = ecma_errol0_dtoa (num, digits, &exponent);
  const std::string actual ((const char *) digits, count);
  const decimal_t expected = reference_shortest (num);

  if (actual == expected.digits && exponent == expected.exponent)
  {
    return ::testing::AssertionSuccess ();
  }

  char text[32];
  snprintf (text, sizeof (text), "%.17g", num);
  return ::testing::AssertionFailure () << text << ": 0." << actual << "e" << exponent << ", expected 0."
                                        << expected.digits << "e" << expected.exponent;
}

// Draws bit patterns rather than values, so that the exponents are spread over the whole range
// instead of crowding at the large end. The generator is seeded by the caller, which makes a
// failing run repeatable.
double
random_positive_double (std::mt19937_64 &random)
{
  while (true)
  {
    // Clears the sign bit, so only zero, infinity and NaN remain to be turned away below.
    uint64_t bits = random () & 0x7FFFFFFFFFFFFFFFull;

    if (random () % 8 == 0)
    {
      bits &= 0x800FFFFFFFFFFFFFull; /* subnormals */
    }
    else if (random () % 8 == 0)
    {
      bits = (bits & 0x7FF0000000000000ull) | (random () % 4); /* near powers of two */
    }

    double num;
    memcpy (&num, &bits, sizeof (num));

    // Rejects zero, which the two masks above can produce, as well as infinity and NaN, and then
    // draws again.
    if (num > 0 && isfinite (num))
    {
      return num;
    }
  }
}

// The same scheme in 32 bits: one draw in eight loses its exponent field and becomes subnormal or
// zero, and one in eight of the others keeps its exponent with a mantissa of 0 to 3.
float
random_positive_float (std::mt19937_64 &random)
{
  while (true)
  {
    uint32_t bits = (uint32_t) random () & 0x7FFFFFFFu;

    if (random () % 8 == 0)
    {
      bits &= 0x007FFFFFu;
    }
    else if (random () % 8 == 0)
    {
      bits = (bits & 0x7F800000u) | (uint32_t) (random () % 4);
    }

    float num;
    memcpy (&num, &bits, sizeof (num));

    if (num > 0 && isfinite (num))
    {
      return num;
    }
  }
}

// Covers the range of the engine's own width, so the result is never rounded to zero or infinity
// by a narrowing cast.
ecma_number_t
random_positive_number (std::mt19937_64 &random)
{
#if ZORVY_NUMBER_TYPE_FLOAT64
  return random_positive_double (random);
#else
  return random_positive_float (random);
#endif
}

/* ------------------------------------------------------------- grammar */

struct grammar_case_t
{
  const char *text;
  const char *value; /* as the C library reads it, or "nan" */
};

TEST (number_conversion, grammar_of_text_to_number)
{
  // The expected value is given as text because it goes through reference_number, which rounds it
  // for the width in use. Texts such as 1e400x check that an exponent out of range does not end
  // the parse early: the stray x must still make the result NaN.
  static const grammar_case_t cases[] = {
    { "", "0" },
    { " \t\n\v\f\r ", "0" },
    { "  12  ", "12" },
    { "0x1F", "31" },
    { "0X1f", "31" },
    { "0x", "nan" },
    { "0X", "nan" },
    { "0x1g", "nan" },
    { "0x 1", "nan" },
    { "-0x10", "nan" },
    { "+0x10", "nan" },
    { "0x000000000000000000000000000010", "16" },
    { "+", "nan" },
    { "-", "nan" },
    { "++1", "nan" },
    { "-+1", "nan" },
    { "Infinity", "inf" },
    { "+Infinity", "inf" },
    { "-Infinity", "-inf" },
    { "  -Infinity\n", "-inf" },
    { "infinity", "nan" },
    { "Infinityx", "nan" },
    { "Infinit", "nan" },
    { "-0", "-0" },
    { "+0", "0" },
    { "-0.0e5", "-0" },
    { "00012", "12" },
    { "1e", "nan" },
    { "1e+", "nan" },
    { "1e-", "nan" },
    { "e5", "nan" },
    { ".5", "0.5" },
    { "5.", "5" },
    { "-.5", "-0.5" },
    { ".", "nan" },
    { "-.", "nan" },
    { ".e5", "nan" },
    { "1.5e", "nan" },
    { "1.5e+2", "150" },
    { "1.5E-2", "0.015" },
    { "1..2", "nan" },
    { "1.2.3", "nan" },
    { "1e5.5", "nan" },
    { "1e+-5", "nan" },
    { "1 2", "nan" },
    { "12a", "nan" },
    { "1e400", "inf" },
    { "-1e400", "-inf" },
    { "1e309", "inf" },
    { "1e-325", "0" },
    { "-1e-400", "-0" },
    { "0e400", "0" },
    { "0.000e400", "0" },
    { "-0e-99999999999999999999", "-0" },
    { "1e99999999999999999999", "inf" },
    { "1e-99999999999999999999", "0" },
    { "1e400x", "nan" },
    { "1e-400x", "nan" },
    { "0.0001", "0.0001" },
    { "123.456", "123.456" },
  };

  for (const grammar_case_t &c : cases)
  {
    // Compares bits, so -0 and -0.0e5 have to keep their sign and 0e400 must not gain one.
    EXPECT_TRUE (same_number (c.text, to_number (c.text), reference_number (c.value)));
  }
}

TEST (number_conversion, white_space_and_broken_text_at_the_ends)
{
  /* NBSP, LS, PS, BOM and the ideographic space on both sides. */
  const std::string spaces = "\xC2\xA0\xE2\x80\xA8\xE2\x80\xA9\xEF\xBB\xBF\xE3\x80\x80\t ";
  // The first argument is only a label for the failure message; the text converted is the second
  // one.
  EXPECT_TRUE (same_number ("spaces 42 spaces", to_number (spaces + "42" + spaces), 42));
  EXPECT_TRUE (same_number ("spaces only", to_number (spaces), 0));

  /* Sequences cut short by either end are not white space, so the text is no number. */
  EXPECT_TRUE (isnan (to_number ("\xC2")));
  // E2 80 begins a three-octet sequence whose last octet is absent. Reading on to complete it
  // would leave the block that to_number allocates.
  EXPECT_TRUE (isnan (to_number ("1\xE2\x80")));
  EXPECT_TRUE (isnan (to_number ("\x80 1")));
  EXPECT_TRUE (isnan (to_number ("1 \xA0")));
  // The literal is split because a hexadecimal escape takes in all hex digits that follow, so the
  // 1 would otherwise become part of the escape.
  EXPECT_TRUE (isnan (to_number ("\xE2\x80\xA8" "1\xE2\x80")));
}

TEST (number_conversion, hexadecimal_texts_round_to_nearest_even)
{
  /* 2^53 + 1 is a tie and goes to even; one more set bit far below decides upwards. */
  EXPECT_EQ (to_number ("0x20000000000001"), (ecma_number_t) 9007199254740992.0);
  // 2^53 + 3 lies halfway between 2^53 + 2 and 2^53 + 4 in a double. The latter has the even
  // mantissa, so this tie goes up where the one above goes down.
  EXPECT_EQ (to_number ("0x20000000000003"), (ecma_number_t) 9007199254740996.0);
#if ZORVY_NUMBER_TYPE_FLOAT64
  // This is (2^53 + 1) * 2^76 + 1. The last bit lies far below the rounding position, yet it
  // breaks the tie, giving (2^53 + 2) * 2^76. Dropping low digits without remembering that they
  // were nonzero would fail here.
  EXPECT_EQ (to_number ("0x200000000000010000000000000000001"), ldexp (9007199254740994.0, 76));
  EXPECT_EQ (to_number ("0x1fffffffffffff"), 9007199254740991.0);
  // 53 one bits at the top of 1024 bits, which is the largest finite double. The next text has 54
  // one bits, half a unit more, and its tie rounds up to 2^1024, beyond the range.
  EXPECT_EQ (to_number ("0xfffffffffffff800" + std::string (240, '0')), 1.7976931348623157e308);
  EXPECT_EQ (to_number ("0xfffffffffffffc" + std::string (242, '0')), INFINITY); /* the tie above the largest */
#else
  EXPECT_EQ (to_number ("0x1000001"), 16777216.0f);
  // 2^24 + 1 followed by 60 more bits of which only the last is set. It lies just above the tie,
  // so it rounds to (2^24 + 2) * 2^60.
  EXPECT_EQ (to_number ("0x1000001000000000000001"), ldexpf (16777218.0f, 60));
  EXPECT_EQ (to_number ("0xffffff" + std::string (26, '0')), 3.4028234663852886e38f);
  EXPECT_EQ (to_number ("0xffffff8" + std::string (25, '0')), INFINITY);
#endif
  EXPECT_EQ (to_number ("0x1" + std::string (300, '0')), INFINITY);
  // Leading zeros carry no weight, so the number of digits alone must not be taken for the
  // magnitude.
  EXPECT_EQ (to_number ("0x" + std::string (5000, '0') + "1"), 1);
}

/* ------------------------------------------------- correct rounding of decimals */

TEST (number_conversion, decimal_ties_subnormals_and_long_texts)
{
  const std::string zeros_400 (400, '0');

  /* Tiny numbers assembled from far below the smallest subnormal give signed zeros. */
  EXPECT_TRUE (same_number ("0.(400 zeros)1", to_number ("0." + zeros_400 + "1"), 0));
  EXPECT_TRUE (same_number ("-0.(400 zeros)1", to_number ("-0." + zeros_400 + "1"), number_of (bits_of (-0.0f))));
  // The first nonzero digit stands at 10^-401 and the exponent brings it back to 0.1. Neither the
  // zeros nor the exponent may decide alone that the result is zero or infinite.
  EXPECT_TRUE (same_number ("0.(400 zeros)1e400", to_number ("0." + zeros_400 + "1e400"), reference_number ("0.1")));

#if ZORVY_NUMBER_TYPE_FLOAT64
  // 2^53 + 1 is a tie and goes to the even 2^53. In the next text a 1 in the 31st decimal place
  // lifts it above the tie, so it rounds to 2^53 + 2.
  EXPECT_EQ (double_bits (to_number ("9007199254740993")), double_bits (9007199254740992.0));
  EXPECT_EQ (double_bits (to_number ("9007199254740993" + std::string (30, '0') + "1e-31")),
             double_bits (9007199254740994.0));
  // The largest subnormal; the next text, one unit higher in its last digit, gives the smallest
  // normal number. A wrong rounding at this border shows as a change of the exponent field.
  EXPECT_EQ (double_bits (to_number ("2.2250738585072011e-308")), 0x000FFFFFFFFFFFFFull);
  EXPECT_EQ (double_bits (to_number ("2.2250738585072012e-308")), 0x0010000000000000ull);
  EXPECT_EQ (double_bits (to_number ("12e-309")), double_bits (exact_decimal::to_double ("12e-309")));
  EXPECT_EQ (double_bits (to_number ("4.9406564584124654e-324")), 1u);
  // Half of the smallest subnormal lies between this text and the next, so one rounds up to it and
  // the other down to zero.
  EXPECT_EQ (double_bits (to_number ("2.4703282292062328e-324")), 1u);
  EXPECT_EQ (double_bits (to_number ("2.4703282292062327e-324")), 0u);
  // The limit to infinity is the halfway point above the largest double, not that double itself.
  // This text is larger than the maximum but below the limit; the next one is beyond it.
  EXPECT_EQ (to_number ("1.7976931348623158e308"), 1.7976931348623157e308);
  EXPECT_EQ (to_number ("1.7976931348623159e308"), INFINITY);
#else
  EXPECT_EQ (bits_of (to_number ("16777217")), bits_of (16777216.0f));
  // The digits after the point put the value just above the tie between 2^24 and 2^24 + 2, so it
  // goes up, unlike the text before.
  EXPECT_EQ (bits_of (to_number ("16777217.000000001")), bits_of (16777218.0f));
  /* Rounded to a double first, this text would land on a float tie and go down to 1. */
  EXPECT_EQ (bits_of (to_number ("1.000000059604644775390625000000001")), 0x3F800001u);
  EXPECT_EQ (bits_of (to_number ("1.4e-45")), 1u);
  // Half of the smallest float subnormal is about 7.006e-46. 9e-46 is above it and gives the
  // subnormal, 7e-46 is just below and gives zero.
  EXPECT_EQ (bits_of (to_number ("9e-46")), 1u);
  EXPECT_EQ (bits_of (to_number ("7e-46")), 0u);
  EXPECT_EQ (to_number ("3.4028235e38"), 3.4028234663852886e38f);
  EXPECT_EQ (to_number ("3.4028236e38"), INFINITY);
#endif

  /* The halfway point between the two smallest subnormals (and between 0 and the smallest), written
   * out in full, goes to even; any digit above it, however far down, goes up. */
  char text[1200];
#if ZORVY_NUMBER_TYPE_FLOAT64
  const double smallest = 4.9406564584124654e-324;
  const char *format = "%.800Le";
  // The division is done in long double because half of the smallest subnormal does not exist as a
  // double. This needs a long double with a wider range than double. The tie between 0 and 1 unit
  // goes to 0.
  snprintf (text, sizeof (text), format, (long double) smallest / 2);
  EXPECT_EQ (double_bits (to_number (text)), 0u);
  // One and a half units is the tie between mantissas 1 and 2, and the even one is 2.
  snprintf (text, sizeof (text), format, (long double) smallest * 1.5L);
  EXPECT_EQ (double_bits (to_number (text)), 2u);
  snprintf (text, sizeof (text), "%.760Le", (long double) smallest / 2);
  const std::string half (text);
  const size_t e = half.find ('e');
  // The 2000 zeros and the 1 go in front of the exponent part, at the end of the mantissa. The
  // digit that decides the rounding is thus more than 2700 places from the first, so a parser that
  // keeps a fixed number of digits must still take note of it.
  const std::string above = half.substr (0, e) + std::string (2000, '0') + "1" + half.substr (e);
  EXPECT_EQ (double_bits (to_number (above)), 1u);
#else
  // A double holds half and one and a half float subnormals exactly, so no long double is needed
  // in this build.
  const float smallest = 1.401298464324817e-45f;
  snprintf (text, sizeof (text), "%.200e", (double) smallest / 2);
  EXPECT_EQ (bits_of (to_number (text)), 0u);
  snprintf (text, sizeof (text), "%.200e", (double) smallest * 1.5);
  EXPECT_EQ (bits_of (to_number (text)), 2u);
  const std::string half (text);
  const size_t e = half.find ('e');
  const std::string above = half.substr (0, e) + std::string (2000, '0') + "1" + half.substr (e);
  EXPECT_EQ (bits_of (to_number (above)), 2u);
#endif

  /* The halfway point above the largest finite number overflows; just below it does not. */
#if ZORVY_NUMBER_TYPE_FLOAT64
  const long double top_half = (long double) 1.7976931348623157e308 + ldexpl (1.0L, 970);
  // 2^970 is half the gap between the largest double and 2^1024. The sum needs 54 mantissa bits,
  // so long double must be wider than double to hold it. 780 decimals are more than enough to
  // write this 309-digit integer exactly.
  snprintf (text, sizeof (text), "%.780Le", top_half);
  EXPECT_EQ (to_number (text), INFINITY);
  snprintf (text, sizeof (text), "%.780Le", nextafterl (top_half, 0));
  EXPECT_EQ (to_number (text), 1.7976931348623157e308);
#else
  // The gap above the largest float is 2^104, so adding 2^103 gives the halfway point, which a
  // double holds exactly.
  const double top_half = (double) 3.4028234663852886e38f + ldexp (1.0, 103);
  snprintf (text, sizeof (text), "%.120e", top_half);
  EXPECT_EQ (to_number (text), INFINITY);
  snprintf (text, sizeof (text), "%.120e", nextafter (top_half, 0));
  EXPECT_EQ (to_number (text), 3.4028234663852886e38f);
#endif

  /* Thousands of digits at both ends of the range and between. */
  std::mt19937_64 random (5);
  for (const char *exponent : { "e-324", "e-320", "e-308", "e-46", "e-38", "e-1", "e0", "e38", "e300", "e308" })
  {
    std::string digits = "0.";
    for (int i = 0; i < 1500; i++)
    {
      digits += (char) ('0' + random () % 10);
    }
    expect_like_reference (digits + exponent);
    // The same digits with the point moved one place to the right, which makes the number ten
    // times larger and puts a digit other than the fixed 0 in front.
    expect_like_reference (digits.substr (2, 1) + "." + digits.substr (3) + exponent);
    // An integer of 1502 digits, about 10^1501. Even e-324 leaves it near 10^1177, so it overflows
    // in each round, through its digit count and despite a negative exponent.
    expect_like_reference ("1" + std::string (1500, '0') + "1" + exponent);
  }
}

/* Text forms of one number: the usual ones, cut ones and random digits at its scale. */
void
check_text_forms (std::mt19937_64 &random, ecma_number_t num)
{
  char text[1100];
  // 17 significant digits identify a double, so this text stands for num itself. The forms below
  // have fewer or more digits and may round to a neighbour, which is why the reference is computed
  // from the text and not taken from num.
  snprintf (text, sizeof (text), "%.17g", (double) num);
  expect_like_reference (text);
  // The precision is 0 to 24, which makes 1 to 25 significant digits.
  snprintf (text, sizeof (text), "%.*e", (int) (random () % 25), (double) num);
  expect_like_reference (text);
  snprintf (text, sizeof (text), "%.*g", (int) (random () % 9 + 1), (double) num);
  expect_like_reference (text);

  std::string digits;
  const uint32_t count = (uint32_t) (random () % 40 + 1);
  for (uint32_t i = 0; i < count; i++)
  {
    digits += (char) ('0' + random () % 10);
  }
  if (random () % 2)
  {
    // The position runs from 0 to count, so texts beginning or ending with the point occur too.
    // There is at least one digit, so the point never stands alone.
    digits.insert ((size_t) (random () % (count + 1)), ".");
  }
#if ZORVY_NUMBER_TYPE_FLOAT64
  // Gives -350 to 349, and with up to 40 digits in front the texts reach past both ends of the
  // double range. The float build uses -55 to 44 for the same purpose.
  const int32_t exponent = (int32_t) (random () % 700) - 350;
#else
  const int32_t exponent = (int32_t) (random () % 100) - 55;
#endif
  expect_like_reference (digits + "e" + std::to_string (exponent));
}

/* Exact halfway points to the next number and the values just beside them. */
void
check_near_halfway (ecma_number_t num)
{
  char text[1100];
#if ZORVY_NUMBER_TYPE_FLOAT64
  // The sum of two neighbouring doubles needs one bit more than a double has, so it is formed in
  // long double. The result is the exact tie, and the steps to either side of it are far smaller
  // than the gap between doubles.
  const long double middle = ((long double) num + (long double) nextafter (num, INFINITY)) / 2;
  for (long double value : { middle, nextafterl (middle, 0), nextafterl (middle, INFINITY) })
  {
    snprintf (text, sizeof (text), "%.780Le", value);
    expect_like_reference (text);
  }
#else
  const double middle = ((double) num + (double) nextafterf (num, INFINITY)) / 2;
  for (double value : { middle, nextafter (middle, 0), nextafter (middle, INFINITY) })
  {
    snprintf (text, sizeof (text), "%.120e", value);
    expect_like_reference (text);
  }
#endif
}

void
check_random_text_to_number (uint64_t seed)
{
  // The seed fixes the whole sequence, so a shard tests the same numbers on each run. The four
  // tests below differ only in their seed and share no state, so they can run side by side or
  // alone.
  std::mt19937_64 random (seed);
  const uint32_t count = 150000 / random_divisor;

  for (uint32_t i = 0; i < count; i++)
  {
    const ecma_number_t num = random_positive_number (random);
    check_text_forms (random, num);

    // The midpoint texts run to hundreds of digits, so only every 16th number gets them. The
    // largest finite number is left out because its upper neighbour is infinite and there is no
    // midpoint to print.
    if (i % 16 == 0 && isfinite (nextafter (num, INFINITY)))
    {
      check_near_halfway (num);
    }
  }
}

TEST (number_conversion, random_text_to_number_0)
{
  check_random_text_to_number (1);
}

TEST (number_conversion, random_text_to_number_1)
{
  check_random_text_to_number (2);
}

TEST (number_conversion, random_text_to_number_2)
{
  check_random_text_to_number (3);
}

TEST (number_conversion, random_text_to_number_3)
{
  check_random_text_to_number (4);
}

/* -------------------------------------------------------- shortest digits */

TEST (number_conversion, shortest_digits_of_edge_values)
{
  /* 5e22 and 8.406e21 are where the double-double bounds alone pick longer digits. */
  static const double values[] = { 5e22,
                                   8.406e21,
                                   4.9406564584124654e-324,
                                   9.8813129168249309e-324,
                                   2.2250738585072009e-308,
                                   2.2250738585072014e-308,
                                   1.7976931348623157e308,
                                   1.7976931348623155e308,
                                   0.1,
                                   0.3,
                                   1.0 / 3,
                                   123.456,
                                   9007199254740993.0,
                                   1e21,
                                   1e23,
                                   2e-323,
                                   5e-324 * 3,
                                   3.4028234663852886e38,
                                   1.401298464324817e-45 };

  for (double num : values)
  {
    EXPECT_TRUE (shortest_digits_match (num));
  }

  for (int32_t e = -323; e <= 308; e++)
  {
    // Begins at -323 because 1e-324 is less than half of the smallest subnormal and would read as
    // 0, which reference_shortest cannot take.
    EXPECT_TRUE (shortest_digits_match (exact_decimal::to_double (("1e" + std::to_string (e)).c_str ())));
  }

  for (int32_t e = -1074; e <= 1023; e++)
  {
    // Runs through every power of two that a double can hold, subnormal ones included, as the
    // narrower interval below them is the special case of the search. The value just above each
    // has the ordinary symmetric interval, for contrast.
    EXPECT_TRUE (shortest_digits_match (ldexp (1.0, e)));
    EXPECT_TRUE (shortest_digits_match (nextafter (ldexp (1.0, e), INFINITY)));
  }

  lit_utf8_octet_t digits[ECMA_NUMBER_MAX_DECIMAL_DIGITS];
  int32_t exponent;
  // Stated without the reference: 5e22 is 0.5 * 10^23, so one digit and exponent 23.
  ASSERT_EQ (ecma_errol0_dtoa (5e22, digits, &exponent), 1u);
  EXPECT_EQ (digits[0], '5');
  EXPECT_EQ (exponent, 23);
}

void
check_random_shortest_digits (uint64_t seed)
{
  std::mt19937_64 random (seed);
  const uint32_t count = 250000 / random_divisor;

  for (uint32_t i = 0; i < count; i++)
  {
    // One in four is a float widened to double, whose low mantissa bits are zero. These are the
    // values the digit generator sees when the engine number is a float.
    const double num = (i % 4 == 3) ? (double) random_positive_float (random) : random_positive_double (random);
    EXPECT_TRUE (shortest_digits_match (num));

    /* Printed in full, the engine number reads back to itself. */
    const ecma_number_t engine_num = random_positive_number (random);
    const std::string text = print (engine_num);
    // Checks the printed text as a whole, including the place of the point and the exponent, which
    // the digit comparison above does not cover.
    EXPECT_EQ (bits_of (reference_number (text.c_str ())), bits_of (engine_num)) << text;
  }
}

TEST (number_conversion, random_shortest_digits_0)
{
  check_random_shortest_digits (11);
}

TEST (number_conversion, random_shortest_digits_1)
{
  check_random_shortest_digits (12);
}

TEST (number_conversion, random_shortest_digits_2)
{
  check_random_shortest_digits (13);
}

TEST (number_conversion, random_shortest_digits_3)
{
  check_random_shortest_digits (14);
}

/* ------------------------------------------------------------- ToString */

struct print_case_t
{
  double value;
  const char *text;
};

TEST (number_conversion, number_to_text_layout)
{
  EXPECT_EQ (print (0), "0");
  // The sign of negative zero is dropped in the text, so printing and reading back does not
  // preserve it.
  EXPECT_EQ (print (number_of (bits_of (-0.0f))), "0");
  EXPECT_EQ (print (NAN), "NaN");
  EXPECT_EQ (print (INFINITY), "Infinity");
  EXPECT_EQ (print (-INFINITY), "-Infinity");

  // The layout changes at fixed magnitudes: 1e20 is written out with 21 digits and 1e21 takes an
  // exponent, 0.000001 is written out and 1e-7 is not. In the float build the digits are those of
  // the float widened to double, so 0.1f prints as 0.10000000149011612 and not as 0.1.
  static const print_case_t cases[] = {
#if ZORVY_NUMBER_TYPE_FLOAT64
    { 1e21, "1e+21" },
    { 1e20, "100000000000000000000" },
    { 123456789012345680000.0, "123456789012345680000" },
    { 0.000001, "0.000001" },
    { 0.0000012345, "0.0000012345" },
    { 1e-7, "1e-7" },
    { 1.5e-7, "1.5e-7" },
    { 123.456, "123.456" },
    { 4294967296.0, "4294967296" },
    { 4294967295.5, "4294967295.5" },
    { 5e-324, "5e-324" },
    { 1.7976931348623157e308, "1.7976931348623157e+308" },
    { 1.5e300, "1.5e+300" },
    { -2.5e-300, "-2.5e-300" },
    { 0.1, "0.1" },
    { 1.0 / 3, "0.3333333333333333" },
    { 4294967295.0, "4294967295" },
    { -4294967295.0, "-4294967295" },
    { 5e22, "5e+22" },
    { 8.406e21, "8.406e+21" },
    { 9007199254740993.0, "9007199254740992" },
    { -1234567.125, "-1234567.125" },
#else
    { 0.1f, "0.10000000149011612" },
    { 16777216.0f, "16777216" },
    { 4294967296.0f, "4294967296" },
    { 1e21f, "1.0000000200408773e+21" },
    { 3.4028234663852886e38f, "3.4028234663852886e+38" },
    { 1.401298464324817e-45f, "1.401298464324817e-45" },
    { 0.5f, "0.5" },
    { 1e-7f, "1.0000000116860974e-7" },
#endif
    { -1.5, "-1.5" },
    { 0.5, "0.5" },
    { 0.25, "0.25" },
    { 1048576.5, "1048576.5" },
  };

  for (const print_case_t &c : cases)
  {
    EXPECT_EQ (print ((ecma_number_t) c.value), c.text);
  }
}

TEST (number_conversion, number_to_text_checks_the_buffer_before_writing)
{
  lit_utf8_octet_t buffer[4];
  // -1.5 needs four octets and is offered three. EXPECT_EXIT runs the call in a child process, so
  // the expected exit with code 120 does not end the test program, and the buffer here stays
  // untouched.
  EXPECT_EXIT (ecma_number_to_utf8_string ((ecma_number_t) -1.5, buffer, 3),
               testing::ExitedWithCode (120),
               "dst_p <= buffer_p \\+ buffer_size");
  EXPECT_EXIT (ecma_uint32_to_utf8_string (12345, buffer, 4), testing::ExitedWithCode (120), "buf_p >= out_buffer_p");

  // A buffer of exactly the text's length is enough, so no terminator is counted or required. That
  // is why the strings below are built with an explicit length.
  EXPECT_EQ (ecma_number_to_utf8_string ((ecma_number_t) -1.5, buffer, 4), 4u);
  EXPECT_EQ (std::string ((const char *) buffer, 4), "-1.5");
  EXPECT_EQ (ecma_uint32_to_utf8_string (1234, buffer, 4), 4u);
  EXPECT_EQ (std::string ((const char *) buffer, 4), "1234");
  // Zero must still give one digit; a loop that only divides until nothing is left would write
  // none.
  EXPECT_EQ (ecma_uint32_to_utf8_string (0, buffer, 1), 1u);
  EXPECT_EQ (buffer[0], '0');
}

/* -------------------------------------------------------- ToUint32, ToInt32 */

struct integer_case_t
{
  double value;
  uint32_t uint32;
};

TEST (number_conversion, to_uint32_and_to_int32)
{
  // The fraction is cut off towards zero first and the rest is taken modulo 2^32: -1.5 becomes -1
  // and then 4294967295, while -0.5 becomes 0. 2^33 + 1024 leaves 1024, and its negative leaves
  // 2^32 - 1024 = 4294966272. NaN and the infinities give 0.
  static const integer_case_t cases[] = {
    { 0, 0 },
    { -0.0, 0 },
    { NAN, 0 },
    { INFINITY, 0 },
    { -INFINITY, 0 },
    { -1, 4294967295u },
    { -0.5, 0 },
    { 0.9, 0 },
    { -1.5, 4294967295u },
    { 2147483648.0, 2147483648u },
    { 4294967296.0, 0 },
    { -4294967296.0, 0 },
    { 8589934592.0 + 1024, 1024 },
    { -(8589934592.0 + 1024), 4294966272u },
    { 1e30, (uint32_t) fmod (1e30, 4294967296.0) },
#if ZORVY_NUMBER_TYPE_FLOAT64
    { 4294967297.5, 1 },
    { -4294967297.0, 4294967295u },
    { 4294967295.0, 4294967295u },
    { 9007199254740993.0 * 1024, 0 },
    { 1e20, 1661992960u },
    { -2147483648.5, 2147483648u }, /* either side of the short path's bounds */
    { -2147483649.0, 2147483647u },
    { 4294967295.5, 4294967295u },
#endif
  };

  for (const integer_case_t &c : cases)
  {
    EXPECT_EQ (ecma_number_to_uint32 ((ecma_number_t) c.value), c.uint32) << c.value;
    // The signed result has the same 32 bits, so one table serves both functions: 4294967295 is
    // read as -1.
    EXPECT_EQ (ecma_number_to_int32 ((ecma_number_t) c.value), (int32_t) c.uint32) << c.value;
  }

  // 2^31 and -2^31 differ by 2^32, so both arrive at the same signed value.
  EXPECT_EQ (ecma_number_to_int32 (2147483648.0f), INT32_MIN);
  EXPECT_EQ (ecma_number_to_int32 (-2147483648.0f), INT32_MIN);
  EXPECT_EQ (ecma_number_to_int32 (-1), -1);
}

/* ------------------------------------------------------ exact digits for toFixed */

/* The exact expansion as printf writes it, up to its last nonzero digit and cut to 63 digits. */
std::string
reference_exact_digits (double num, int32_t *integer_digits_p)
{
  static char text[1200];
  snprintf (text, sizeof (text), "%.1100f", num);
  std::string digits (text);
  const size_t point = digits.find ('.');
  *integer_digits_p = (int32_t) point;
  // Without the point the string is integer digits followed by decimals, and the count stored
  // before says where they part. 0.5 becomes 05 with one integer digit.
  digits.erase (point, 1);
  // Stops at the integer digits, so 100 keeps its zeros and only decimals are trimmed.
  while (digits.size () > (size_t) *integer_digits_p && digits.back () == '0')
  {
    digits.pop_back ();
  }
  // Cuts the digits without rounding and leaves one octet of the engine's buffer for the
  // terminator.
  if (digits.size () > ECMA_NUMBER_EXACT_DIGITS_BUFFER_SIZE - 1)
  {
    digits.resize (ECMA_NUMBER_EXACT_DIGITS_BUFFER_SIZE - 1);
  }
  return digits;
}

::testing::AssertionResult
exact_digits_match (ecma_number_t num)
{
  lit_utf8_octet_t digits[ECMA_NUMBER_EXACT_DIGITS_BUFFER_SIZE];
  // Starts at a value no correct result can have, so a call that does not set it fails the
  // comparison.
  int32_t integer_digits = -1;
  const lit_utf8_byte_count_t count = ecma_number_to_binary_floating_point_number (num, digits, &integer_digits);
  int32_t expected_integer_digits;
  const std::string expected = reference_exact_digits ((double) num, &expected_integer_digits);

  // With more than 21 integer digits a count of 0 is expected, and the digit buffer is not looked
  // at.
  if (expected_integer_digits > 21)
  {
    if (count == 0 && integer_digits > 21)
    {
      return ::testing::AssertionSuccess ();
    }
    return ::testing::AssertionFailure () << count << " digits for a number of " << expected_integer_digits
                                          << " integer digits";
  }

  // The terminator is checked as well, because the digits are also read as a C string elsewhere in
  // these tests.
  if (std::string ((const char *) digits, count) == expected && integer_digits == expected_integer_digits
      && digits[count] == '\0')
  {
    return ::testing::AssertionSuccess ();
  }
  return ::testing::AssertionFailure () << std::string ((const char *) digits, count) << " (" << integer_digits
                                        << " integer digits), expected " << expected << " ("
                                        << expected_integer_digits << ")";
}

TEST (number_conversion, exact_digits_for_to_fixed)
{
  lit_utf8_octet_t digits[ECMA_NUMBER_EXACT_DIGITS_BUFFER_SIZE];
  int32_t integer_digits = 0;

  // The argument is a float constant so that both builds see the same value. Its expansion goes on
  // after 123456 with digits that come from the float's rounding, so only the first six are
  // compared.
  const lit_utf8_byte_count_t count = ecma_number_to_binary_floating_point_number (123.456f, digits, &integer_digits);
  EXPECT_EQ (integer_digits, 3);
  EXPECT_GT (count, 3u);
  EXPECT_EQ (std::string ((const char *) digits, 6), "123456");

  // The integer part counts as one digit even when it is 0, so 0.5 gives the two digits 05.
  EXPECT_EQ (ecma_number_to_binary_floating_point_number (0.5, digits, &integer_digits), 2u);
  EXPECT_EQ (std::string ((const char *) digits), "05");
  EXPECT_EQ (integer_digits, 1);

  EXPECT_EQ (ecma_number_to_binary_floating_point_number (7, digits, &integer_digits), 1u);
  EXPECT_EQ (std::string ((const char *) digits), "7");

  /* Too large for toFixed: nothing written. */
  EXPECT_EQ (ecma_number_to_binary_floating_point_number ((ecma_number_t) 1e21, digits, &integer_digits), 0u);
  EXPECT_GT (integer_digits, 21);
#if ZORVY_NUMBER_TYPE_FLOAT64
  EXPECT_EQ (ecma_number_to_binary_floating_point_number (1e300, digits, &integer_digits), 0u);
  EXPECT_EQ (integer_digits, 301);
  /* 0.1 and 0.3 in full, not the shortest digits. */
  EXPECT_EQ (ecma_number_to_binary_floating_point_number (0.1, digits, &integer_digits), 56u);
  EXPECT_EQ (std::string ((const char *) digits), "01000000000000000055511151231257827021181583404541015625");
  ecma_number_to_binary_floating_point_number (0.3, digits, &integer_digits);
  EXPECT_EQ (std::string ((const char *) digits, 21), "029999999999999998889");
#endif

  static const double values[] = { 123.456,         0.1,   1e20,  999999999999999868928.0, 12345678901234567890.0,
                                   9007199254740993.0, 1e-5, 5e-324, 2.5,                  4503599627370495.5,
                                   1e16 + 2,        0.999999999999999888978 };
  for (double value : values)
  {
    if ((ecma_number_t) value != 0) /* 5e-324 is 0 as a 32-bit float */
    {
      EXPECT_TRUE (exact_digits_match ((ecma_number_t) value)) << value;
    }
  }

  std::mt19937_64 random (21);
  for (uint32_t i = 0; i < 20000 / random_divisor; i++)
  {
    const ecma_number_t num = random_positive_number (random);
    // Most random magnitudes are far too large or very small, so this check mainly meets the limit
    // of 1e21 and numbers whose first digits are all zeros.
    if (num < (ecma_number_t) 1e21)
    {
      EXPECT_TRUE (exact_digits_match (num)) << num;
    }
    // Subtracting ilogb brings the number to [1, 2), and the rest chooses a new exponent from -67
    // to 60. A number near 2^100 with a draw of 0 is shifted by -40 and lands near 2^60. The
    // mantissa is kept, so these are numbers with random digits on both sides of the point.
    const int shift = -(int) (random () % 128) - ilogb ((double) num) + 60; /* to [2^-67, 2^61) */
    const ecma_number_t scaled = (ecma_number_t) ldexp ((double) num, shift);
    if (scaled > 0 && scaled < (ecma_number_t) 1e21)
    {
      EXPECT_TRUE (exact_digits_match (scaled)) << scaled;
    }
  }
}
} // namespace
