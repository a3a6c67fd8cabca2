/* Date arithmetic on time values, local time through the port and the text forms of dates. */
#include <math.h>
#include <string.h>

#include "ecma-builtin-helpers-date.h"
#include "ecma-helpers-number.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"
#include "zorvy-port.h"

#if ZORVY_NUMBER_TYPE_FLOAT64

/* Bounds of the year search; wide enough for every clipped time value moved by any local offset. */
#define ECMA_DATE_YEAR_LOWER ((ecma_number_t) -283646)
// The year search accepts a time equal to the first millisecond of this year, but anything later
// yields NaN, so this bound is a single instant and not a whole year.
#define ECMA_DATE_YEAR_UPPER ((ecma_number_t) 287586)

/* Zero-based day of a common year on which February to November end. */
static constexpr int16_t ecma_date_cumulative_days[] = { 58, 89, 119, 150, 180, 211, 242, 272, 303, 333 };
// Entry i - 1 belongs to month i for months 1 to 10. January is handled before the table is used,
// and December is what remains past the last entry.
static_assert (sizeof (ecma_date_cumulative_days) / sizeof (ecma_date_cumulative_days[0]) == 10);

// Sunday comes first to match the numbering of ecma_date_week_day. The formatter copies three
// letters of a name and the reader compares three, so the terminating zero takes no part.
static const char ecma_date_day_names[7][4] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
static const char ecma_date_month_names[12][4] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

/* x modulo y with the sign of y. */
static ecma_number_t
ecma_date_modulo (ecma_number_t x, ecma_number_t y)
{
  ecma_number_t r = fmod (x, y);

  // fmod keeps the sign of x, so a time before 1970 gives a negative remainder: -1 modulo 86400000
  // is first -1 and then becomes 86399999.
  if (r < 0)
  {
    r += y;
  }
  return r == 0 ? (ecma_number_t) 0 : r; /* fmod of a negative multiple of y is -0 */
}

/* floor (x / y) for a positive y, corrected where the rounded quotient crossed an integer. */
static ecma_number_t
ecma_date_floor_div (ecma_number_t x, ecma_number_t y)
{
  ecma_number_t q = floor (x / y);

  // From 2^53 upwards neighbouring integers are no longer all representable, so stepping q by one
  // would mean nothing. A NaN or infinite quotient also fails this test and is returned unchanged.
  if (fabs (q) < 9007199254740992.0)
  {
    if (q * y > x)
    {
      q -= 1;
    }
    else if ((q + 1) * y <= x)
    {
      q += 1;
    }
  }
  return q;
}

// Days are counted from 1 January 1970, and flooring puts earlier instants on the day they belong
// to: time -1 is day -1, not day 0.
extern "C" ecma_number_t
ecma_date_day (ecma_number_t time)
{
  ZORVY_ASSERT (!ecma_number_is_nan (time));

  return ecma_date_floor_div (time, ECMA_DATE_MS_PER_DAY);
}

extern "C" ecma_number_t
ecma_date_time_within_day (ecma_number_t time)
{
  ZORVY_ASSERT (!ecma_number_is_nan (time));

  return ecma_date_modulo (time, ECMA_DATE_MS_PER_DAY);
}

// Day number of 1 January of the year: 365 days for each year since 1970, corrected by the leap
// days passed. 1973 gives 1095 + 1 = 1096, the extra day being that of 1972. Flooring instead of
// truncating keeps the count right for years before the reference years.
static ecma_number_t
ecma_date_day_from_year (ecma_number_t year)
{
  ZORVY_ASSERT (!ecma_number_is_nan (year));

  return (365 * (year - 1970) + floor ((year - 1969) / 4) - floor ((year - 1901) / 100)
          + floor ((year - 1601) / 400));
}

static ecma_number_t
ecma_date_time_from_year (ecma_number_t year)
{
  ZORVY_ASSERT (!ecma_number_is_nan (year));

  return ECMA_DATE_MS_PER_DAY * ecma_date_day_from_year (year);
}

// Returned as a number because the caller subtracts it from a day index. Reducing modulo 400 first
// makes the cast fit for large years and turns the 400-year rule into r == 0: 1900 leaves 300 and
// is common, 2000 leaves 0 and is leap.
static int32_t
ecma_date_in_leap_year (ecma_number_t year)
{
  const int32_t r = (int32_t) fmod (floor (year), 400);
  ZORVY_ASSERT (r >= -399 && r <= 399);

  return ((r % 4) == 0 && ((r % 100) != 0 || r == 0)) ? 1 : 0;
}

// Binary search over the starts of years, used in place of a direct division because years differ
// in length. Throughout the loop the wanted year lies within lower..upper; times outside the
// bounds and NaN give NaN, which callers use as their range check.
extern "C" ecma_number_t
ecma_date_year_from_time (ecma_number_t time)
{
  ecma_number_t upper = ECMA_DATE_YEAR_UPPER;
  ecma_number_t lower = ECMA_DATE_YEAR_LOWER;

  /* NaN fails both comparisons of the range test, so it is tested on its own */
  if (ecma_number_is_nan (time) || time > ecma_date_time_from_year (upper)
      || time < ecma_date_time_from_year (lower))
  {
    return ecma_number_make_nan ();
  }

  while (true)
  {
    // Testing upper first also ends the search when both bounds meet, since time is never before
    // the start of lower.
    if (time >= ecma_date_time_from_year (upper))
    {
      return upper;
    }

    const ecma_number_t mid = floor ((upper - lower) / 2 + lower);

    if (time < ecma_date_time_from_year (mid))
    {
      upper = mid - 1;
    }
    else
    {
      lower = mid;
      // The test at the top of the loop has ruled out upper itself. Without this decrement the
      // search would hang once upper is lower + 1, because mid then equals lower and neither bound
      // would move.
      upper = upper - 1;
    }
  }
}

/* Month (0-11) and date (1-31) of a time value whose year is known and valid. */
static void
ecma_date_month_and_date (ecma_number_t time, ecma_number_t year, int32_t *month_p, int32_t *date_p)
{
  const ecma_number_t day_within_year = ecma_date_day (time) - ecma_date_day_from_year (year);
  ZORVY_ASSERT (day_within_year >= 0 && day_within_year <= 365);

  const int32_t d = (int32_t) day_within_year;

  // January is settled here because the table starts with the end of February.
  if (d <= 30)
  {
    *month_p = 0;
    *date_p = d + 1;
    return;
  }

  const int32_t leap = ecma_date_in_leap_year (year);
  // Taking off the leap day maps days after 29 February onto the common-year table. On 1 March of
  // a leap year d is 60 and x is 59, which lies past 58 and within 89, so the month is 2 and the
  // date 59 - 58 = 1.
  const int32_t x = d - leap;
  ZORVY_ASSERT (x <= 364);

  // December stays selected when x is beyond the last table entry, 333.
  int32_t month = 11;

  for (int32_t i = 1; i <= 10; i++)
  {
    if (x <= ecma_date_cumulative_days[i - 1])
    {
      month = i;
      break;
    }
  }

  *month_p = month;

  // February needs the unshifted d: 29 February has d = 59 and yields 59 - 30 = 29. Past this test
  // x exceeds 58, so month is at least 2 and the index month - 2 below is valid.
  if (d <= 58 + leap)
  {
    *date_p = d - 30;
  }
  else
  {
    *date_p = x - ecma_date_cumulative_days[month - 2];
  }
}

// Unlike the clock fields below, this accepts NaN and times outside the year range and answers
// NaN; ecma_date_make_day depends on that.
extern "C" ecma_number_t
ecma_date_month_from_time (ecma_number_t time)
{
  const ecma_number_t year = ecma_date_year_from_time (time);

  if (ecma_number_is_nan (year))
  {
    return year;
  }

  int32_t month, date;
  ecma_date_month_and_date (time, year, &month, &date);
  return (ecma_number_t) month;
}

extern "C" ecma_number_t
ecma_date_date_from_time (ecma_number_t time)
{
  const ecma_number_t year = ecma_date_year_from_time (time);

  if (ecma_number_is_nan (year))
  {
    return year;
  }

  int32_t month, date;
  ecma_date_month_and_date (time, year, &month, &date);
  return (ecma_number_t) date;
}

extern "C" ecma_number_t
ecma_date_week_day (ecma_number_t time)
{
  ZORVY_ASSERT (!ecma_number_is_nan (time));

  // Day 0 was a Thursday, which has index 4 when Sunday is 0. Day -1 gives 3, a Wednesday.
  return ecma_date_modulo (ecma_date_day (time) + 4, 7);
}

extern "C" ecma_number_t
ecma_date_hour_from_time (ecma_number_t time)
{
  ZORVY_ASSERT (!ecma_number_is_nan (time));

  // Counts whole hours since 1970 and then wraps them, both rounding downwards, so time -1 is hour
  // -1 and becomes 23. Minutes and seconds are found the same way.
  return ecma_date_modulo (ecma_date_floor_div (time, ECMA_DATE_MS_PER_HOUR), 24);
}

extern "C" ecma_number_t
ecma_date_min_from_time (ecma_number_t time)
{
  ZORVY_ASSERT (!ecma_number_is_nan (time));

  return ecma_date_modulo (ecma_date_floor_div (time, ECMA_DATE_MS_PER_MINUTE), 60);
}

extern "C" ecma_number_t
ecma_date_sec_from_time (ecma_number_t time)
{
  ZORVY_ASSERT (!ecma_number_is_nan (time));

  return ecma_date_modulo (ecma_date_floor_div (time, ECMA_DATE_MS_PER_SECOND), 60);
}

extern "C" ecma_number_t
ecma_date_ms_from_time (ecma_number_t time)
{
  ZORVY_ASSERT (!ecma_number_is_nan (time));

  return ecma_date_modulo (time, ECMA_DATE_MS_PER_SECOND);
}

/* The daylight-saving part of the port's answer. */
static ecma_number_t
ecma_date_daylight_saving_ta (const zorvy_port_tz_info_t *tz_p)
{
  // A dst_in_effect of 1 adds one hour and 0 adds nothing.
  return (ecma_number_t) tz_p->dst_in_effect * ECMA_DATE_MS_PER_HOUR;
}

/* Local time minus UTC in milliseconds, or NaN when the port cannot tell.  Computed
 * in doubles: minutes_west comes from the platform and may be anything. */
static ecma_number_t
ecma_date_local_offset (void)
{
  zorvy_port_tz_info_t tz;

  if (!zorvy_port_get_time_zone (&tz))
  {
    return ecma_number_make_nan ();
  }
  // minutes_west grows towards the west while the offset grows towards the east, hence the negated
  // factor: 300 minutes west without daylight saving is -18000000.
  return (ecma_number_t) tz.minutes_west * -ECMA_DATE_MS_PER_MINUTE + ecma_date_daylight_saving_ta (&tz);
}

// The argument serves only to pass NaN through. The port is asked for the zone without being given
// a time, so the offset does not depend on the date.
extern "C" ecma_number_t
ecma_date_local_time_zone (ecma_number_t time)
{
  if (ecma_number_is_nan (time))
  {
    return time;
  }
  return ecma_date_local_offset ();
}

extern "C" ecma_number_t
ecma_date_utc (ecma_number_t time)
{
  if (ecma_number_is_nan (time))
  {
    return time;
  }
  // When the port has no answer the offset is NaN and the difference becomes NaN as well.
  return time - ecma_date_local_offset ();
}

// The sign is the reverse of the local offset: a zone five hours behind UTC has an offset of
// -18000000 and gives 300 minutes here.
extern "C" ecma_number_t
ecma_date_timezone_offset (ecma_number_t time)
{
  ZORVY_ASSERT (!ecma_number_is_nan (time));

  /* adding +0 turns the -0 of a zero offset into +0 */
  return ecma_date_local_offset () / -ECMA_DATE_MS_PER_MINUTE + 0;
}

static bool
ecma_date_is_finite (ecma_number_t num)
{
  return !ecma_number_is_nan (num) && !ecma_number_is_infinity (num);
}

// Fields are truncated towards zero but not held to clock ranges, so hour 25 with minute -1 gives
// 90000000 - 60000 = 89940000. Huge finite fields can still overflow; ecma_date_make_date turns
// such a result into NaN.
extern "C" ecma_number_t
ecma_date_make_time (ecma_number_t hour, ecma_number_t min, ecma_number_t sec, ecma_number_t ms)
{
  if (!ecma_date_is_finite (hour) || !ecma_date_is_finite (min) || !ecma_date_is_finite (sec)
      || !ecma_date_is_finite (ms))
  {
    return ecma_number_make_nan ();
  }

  const ecma_number_t h = ecma_number_trunc (hour);
  const ecma_number_t m = ecma_number_trunc (min);
  const ecma_number_t s = ecma_number_trunc (sec);
  const ecma_number_t milli = ecma_number_trunc (ms);

  return milli + (h * ECMA_DATE_MS_PER_HOUR + m * ECMA_DATE_MS_PER_MINUTE + s * ECMA_DATE_MS_PER_SECOND);
}

// Finds the first day of the month by stepping into it and back, then adds the date. Months
// outside 0..11 carry into the year, and dates outside the month carry into neighbouring months.
extern "C" ecma_number_t
ecma_date_make_day (ecma_number_t year, ecma_number_t month, ecma_number_t date)
{
  if (!ecma_date_is_finite (year) || !ecma_date_is_finite (month) || !ecma_date_is_finite (date))
  {
    return ecma_number_make_nan ();
  }

  const ecma_number_t y = ecma_number_trunc (year);
  const ecma_number_t m = ecma_number_trunc (month);
  const ecma_number_t dt = ecma_number_trunc (date);
  // Flooring carries negative months backwards: month -1 of 2021 gives year 2020, and the
  // remainder -1 is raised to 11 below. Month 14 of 2020 gives year 2021 and month 2.
  const ecma_number_t ym = y + floor (m / 12);
  ecma_number_t mn = fmod (m, 12);

  if (mn < 0)
  {
    mn += 12;
  }

  /* a year far outside the search range may overflow to infinity */
  if (!ecma_date_is_finite (ym))
  {
    return ecma_number_make_nan ();
  }

  ecma_number_t time = ecma_date_time_from_year (ym);

  // Mapping the start of the year back to a year rejects years outside the search range, since the
  // NaN returned for them differs from ym, and years too large to be represented exactly.
  if (ecma_number_is_nan (time) || ecma_date_year_from_time (time) != ym)
  {
    return ecma_number_make_nan ();
  }

  /* a day inside month mn, then back to its first day */
  time += mn * 31 * ECMA_DATE_MS_PER_DAY;

  // The months before mn have at most 31 days each and fall short of mn * 31 by at most seven days
  // in total, so time now lies in the first eight days of month mn. March of a common year lands
  // on the 4th and is moved back three days.
  const ecma_number_t first_date = ecma_date_date_from_time (time);

  if (ecma_number_is_nan (first_date))
  {
    return first_date;
  }

  time += ECMA_DATE_MS_PER_DAY * (1 - first_date);

  if (ecma_date_month_from_time (time) != mn || ecma_date_date_from_time (time) != 1)
  {
    return ecma_number_make_nan ();
  }

  // The date counts from 1, hence the - 1. It is not limited to the month: date 0 of March is the
  // last day of February.
  return ecma_date_day (time) + dt - 1;
}

extern "C" ecma_number_t
ecma_date_make_date (ecma_number_t day, ecma_number_t time)
{
  if (ecma_number_is_nan (day) || ecma_number_is_nan (time))
  {
    return ecma_number_make_nan ();
  }

  const ecma_number_t result = day * ECMA_DATE_MS_PER_DAY + time;

  // Covers infinite arguments and overflow of the product, which the NaN test above lets through.
  return ecma_date_is_finite (result) ? result : ecma_number_make_nan ();
}

// The limit itself is still valid on both sides of zero. Fractions are dropped after the range
// test, so a value just beyond the limit is not truncated back into range.
extern "C" ecma_number_t
ecma_date_time_clip (ecma_number_t time)
{
  if (!ecma_date_is_finite (time) || fabs (time) > ECMA_DATE_MAX_VALUE)
  {
    return ecma_number_make_nan ();
  }
  return ecma_number_trunc (time);
}

/* ------------------------------------------------------------------ text */

static const char ecma_date_local_template[] = "$W $M $D $Y $h:$m:$s GMT$z:$Z";
// A $ and the letter after it name a field; other characters stand for themselves. The local and
// UTC templates are also the patterns for reading, so changing one changes which texts
// ecma_date_parse_written_text accepts.
static const char ecma_date_utc_template[] = "$W, $D $M $Y $h:$m:$s GMT";
// The formatter recognises the ISO form by the address of this array, so a copy of the text would
// get the other year format. The reader has no case for $O or $i and cannot take this template or
// the two below.
static const char ecma_date_iso_template[] = "$Y-$O-$DT$h:$m:$s.$iZ";
static const char ecma_date_date_template[] = "$Y-$O-$D";
static const char ecma_date_time_template[] = "$h:$m:$s.$i";

/* The local form with a four-digit year is 34 bytes; years of up to six digits and a sign
 * (the whole range of clipped values moved by any offset) need three more. */
#define ECMA_DATE_BUFFER_SIZE 40u
static_assert (34 + 3 <= ECMA_DATE_BUFFER_SIZE);

/* value written as exactly width decimal digits, from the right. */
static lit_utf8_octet_t *
ecma_date_write_digits (lit_utf8_octet_t *dest_p, int32_t value, uint32_t width)
{
  // A negative value would give negative remainders and characters below '0'. Digits that do not
  // fit the width are lost from the left: 7 in width 2 is "07", 123 is "23".
  ZORVY_ASSERT (value >= 0);

  for (uint32_t i = width; i > 0; i--)
  {
    dest_p[i - 1] = (lit_utf8_octet_t) ('0' + (value % 10));
    value /= 10;
  }
  return dest_p + width;
}

/* The year: four digits within 0..9999; otherwise a sign and six digits in the ISO form,
 * and a minus sign before as many digits as it takes (at least four) in the others. */
static lit_utf8_octet_t *
ecma_date_write_year (lit_utf8_octet_t *dest_p, int32_t year, bool is_iso)
{
  if (year >= 0 && year <= 9999)
  {
    return ecma_date_write_digits (dest_p, year, 4);
  }

  const int32_t magnitude = year < 0 ? -year : year;

  // Year -5 becomes "-000005" here and "-0005" in the other forms; year 12345 becomes "+012345"
  // here and "12345" there.
  if (is_iso)
  {
    *dest_p++ = (lit_utf8_octet_t) (year < 0 ? '-' : '+');
    return ecma_date_write_digits (dest_p, magnitude, 6);
  }

  if (year < 0)
  {
    *dest_p++ = '-';
  }

  uint32_t width = 4;

  // Adds one digit for each power of ten reached, up to the six the buffer size allows for: 12345
  // reaches 10000 but not 100000, so the width is 5.
  for (int32_t limit = 10000; magnitude >= limit && width < 6; limit *= 10)
  {
    width++;
  }
  return ecma_date_write_digits (dest_p, magnitude, width);
}

// Expands a template for a time that is already in the zone to be shown; no offset is added to the
// fields. A year outside the search range gives the invalid-date text instead of an error.
static ecma_value_t
ecma_date_to_string_format (const char *template_p, ecma_number_t time)
{
  ZORVY_ASSERT (!ecma_number_is_nan (time));

  const ecma_number_t year_num = ecma_date_year_from_time (time);

  if (ecma_number_is_nan (year_num))
  {
    return ecma_make_magic_string_value (LIT_MAGIC_STRING_INVALID_DATE_UL);
  }

  const int32_t year = (int32_t) year_num;
  int32_t month, date;
  ecma_date_month_and_date (time, year_num, &month, &date);

  const uint32_t date_buffer_length = ECMA_DATE_BUFFER_SIZE;
  lit_utf8_octet_t date_buffer[ECMA_DATE_BUFFER_SIZE];
  lit_utf8_octet_t *dest_p = date_buffer;
  // Set by $z and then read by $Z, so a template must have $z before $Z.
  ecma_number_t offset = 0;
  const bool is_iso = (template_p == ecma_date_iso_template);

  for (const char *src_p = template_p; *src_p != '\0'; src_p++)
  {
    if (*src_p != '$')
    {
      *dest_p++ = (lit_utf8_octet_t) *src_p;
      continue;
    }

    src_p++;

    switch (*src_p)
    {
      case 'W':
      {
        const int32_t day = (int32_t) ecma_date_week_day (time);
        ZORVY_ASSERT (day >= 0 && day <= 6);
        memcpy (dest_p, ecma_date_day_names[day], 3);
        dest_p += 3;
        break;
      }
      case 'M':
      {
        ZORVY_ASSERT (month >= 0 && month <= 11);
        memcpy (dest_p, ecma_date_month_names[month], 3);
        dest_p += 3;
        break;
      }
      case 'D':
      {
        dest_p = ecma_date_write_digits (dest_p, date, 2);
        break;
      }
      case 'O':
      {
        dest_p = ecma_date_write_digits (dest_p, month + 1, 2);
        break;
      }
      case 'Y':
      {
        dest_p = ecma_date_write_year (dest_p, year, is_iso);
        break;
      }
      case 'h':
      {
        dest_p = ecma_date_write_digits (dest_p, (int32_t) ecma_date_hour_from_time (time), 2);
        break;
      }
      case 'm':
      {
        dest_p = ecma_date_write_digits (dest_p, (int32_t) ecma_date_min_from_time (time), 2);
        break;
      }
      case 's':
      {
        dest_p = ecma_date_write_digits (dest_p, (int32_t) ecma_date_sec_from_time (time), 2);
        break;
      }
      case 'i':
      {
        dest_p = ecma_date_write_digits (dest_p, (int32_t) ecma_date_ms_from_time (time), 3);
        break;
      }
      case 'z':
      {
        offset = ecma_date_local_offset ();

        // Without a zone the offset is written as +00:00.
        if (ecma_number_is_nan (offset))
        {
          offset = 0;
        }

        *dest_p++ = (lit_utf8_octet_t) (offset < 0 ? '-' : '+');
        // The sign is already written, so hours and minutes both come from the magnitude. For
        // 19800000 this field writes 05, and $Z takes the remaining 1800000 as 30 minutes.
        offset = fabs (offset);
        /* hours beyond two digits are dropped like any other field's */
        dest_p = ecma_date_write_digits (dest_p, (int32_t) fmod (floor (offset / ECMA_DATE_MS_PER_HOUR), 100), 2);
        break;
      }
      case 'Z':
      {
        const ecma_number_t minutes = floor (fmod (offset, ECMA_DATE_MS_PER_HOUR) / ECMA_DATE_MS_PER_MINUTE);
        dest_p = ecma_date_write_digits (dest_p, (int32_t) minutes, 2);
        break;
      }
      default:
      {
        ZORVY_UNREACHABLE ();
      }
    }
  }

  ZORVY_ASSERT (dest_p <= date_buffer + date_buffer_length);

  // The buffer has no terminating zero; the length comes from how far dest_p has moved.
  ecma_string_t *string_p = ecma_new_ecma_string_from_utf8 (date_buffer, (lit_utf8_byte_count_t) (dest_p - date_buffer));
  return ecma_make_string_value (string_p);
}

/* ------------------------------------------------------ reading the text */

/* Index of the three-letter name at the cursor in a name table, or -1. */
static int32_t
ecma_date_read_name (const lit_utf8_octet_t **cursor_p,
                     const lit_utf8_octet_t *end_p,
                     const char (*names_p)[4],
                     int32_t count)
{
  // Keeps memcmp from reading past the end of the text. The comparison is case-sensitive, and the
  // cursor moves only on a match.
  if (end_p - *cursor_p < 3)
  {
    return -1;
  }

  for (int32_t i = 0; i < count; i++)
  {
    if (memcmp (*cursor_p, names_p[i], 3) == 0)
    {
      *cursor_p += 3;
      return i;
    }
  }
  return -1;
}

/* Exactly count decimal digits within min..max at the cursor, or -1. */
static int32_t
ecma_date_read_digits (const lit_utf8_octet_t **cursor_p,
                       const lit_utf8_octet_t *end_p,
                       uint32_t count,
                       int32_t min,
                       int32_t max)
{
  int32_t value = 0;

  for (uint32_t i = 0; i < count; i++)
  {
    // A failure may leave the cursor after some of the digits. That does no harm because the
    // template reader gives up on the whole text at the first -1.
    if (*cursor_p >= end_p || **cursor_p < '0' || **cursor_p > '9')
    {
      return -1;
    }
    value = value * 10 + (**cursor_p - '0');
    (*cursor_p)++;
  }
  return (value >= min && value <= max) ? value : -1;
}

/* The year as the formatter writes it outside the ISO form: a minus sign for a negative
 * year, then four to six digits. */
static bool
ecma_date_read_year (const lit_utf8_octet_t **cursor_p, const lit_utf8_octet_t *end_p, int32_t *year_p)
{
  // Success is reported apart from the year, because a negative year is a valid result and cannot
  // double as an error mark.
  const bool is_negative = *cursor_p < end_p && **cursor_p == '-';

  if (is_negative)
  {
    (*cursor_p)++;
  }

  int32_t value = 0;
  uint32_t digits = 0;

  // Stopping at six digits bounds the value. A seventh digit stays at the cursor, where it fails
  // to match the space that follows the year in both templates.
  while (digits < 6 && *cursor_p < end_p && **cursor_p >= '0' && **cursor_p <= '9')
  {
    value = value * 10 + (**cursor_p - '0');
    (*cursor_p)++;
    digits++;
  }

  *year_p = is_negative ? -value : value;
  return digits >= 4;
}

/* The time value of a text written by the formatter from a template (the local and the UTC
 * form), or NaN when the text does not follow it to the end. */
static ecma_number_t
ecma_date_read_template (const char *template_p, const lit_utf8_octet_t *cursor_p, const lit_utf8_octet_t *end_p)
{
  const ecma_number_t nan = ecma_number_make_nan ();
  int32_t year = 0, month = 0, date = 0, hours = 0, minutes = 0, seconds = 0;
  // The UTC template has no offset fields, so the sign stays 0 and the offset computed at the end
  // is zero.
  int32_t offset_sign = 0, offset_hours = 0, offset_minutes = 0;

  for (const char *src_p = template_p; *src_p != '\0'; src_p++)
  {
    if (*src_p != '$')
    {
      if (cursor_p >= end_p || *cursor_p != (lit_utf8_octet_t) *src_p)
      {
        return nan;
      }
      cursor_p++;
      continue;
    }

    src_p++;
    // Each field puts its result here, and the test after the switch treats a negative one as a
    // mismatch.
    int32_t value = 0;

    switch (*src_p)
    {
      case 'W':
      {
        value = ecma_date_read_name (&cursor_p, end_p, ecma_date_day_names, 7); /* not checked against the date */
        break;
      }
      case 'M':
      {
        value = month = ecma_date_read_name (&cursor_p, end_p, ecma_date_month_names, 12);
        break;
      }
      case 'D':
      {
        value = date = ecma_date_read_digits (&cursor_p, end_p, 2, 1, 31);
        break;
      }
      case 'Y':
      {
        value = ecma_date_read_year (&cursor_p, end_p, &year) ? 0 : -1;
        break;
      }
      case 'h':
      {
        value = hours = ecma_date_read_digits (&cursor_p, end_p, 2, 0, 23);
        break;
      }
      case 'm':
      {
        value = minutes = ecma_date_read_digits (&cursor_p, end_p, 2, 0, 59);
        break;
      }
      case 's':
      {
        value = seconds = ecma_date_read_digits (&cursor_p, end_p, 2, 0, 59);
        break;
      }
      case 'z':
      {
        if (cursor_p >= end_p || (*cursor_p != '+' && *cursor_p != '-'))
        {
          return nan;
        }
        offset_sign = *cursor_p++ == '-' ? -1 : 1;
        // Up to 99 because the formatter writes the offset hours modulo 100, not as an hour of the
        // day.
        value = offset_hours = ecma_date_read_digits (&cursor_p, end_p, 2, 0, 99);
        break;
      }
      case 'Z':
      {
        value = offset_minutes = ecma_date_read_digits (&cursor_p, end_p, 2, 0, 59);
        break;
      }
      default:
      {
        ZORVY_UNREACHABLE ();
      }
    }

    if (value < 0)
    {
      return nan;
    }
  }

  // Text left over after the last field makes the whole text invalid.
  if (cursor_p != end_p)
  {
    return nan;
  }

  // The sign applies to hours and minutes together: "-05:30" is -19800000.
  const ecma_number_t offset = offset_sign * ecma_date_make_time (offset_hours, offset_minutes, 0, 0);
  // A day up to 31 is accepted for any month, and ecma_date_make_day carries the excess forward:
  // 31 February 2021 becomes 3 March.
  const ecma_number_t time = ecma_date_make_date (ecma_date_make_day (year, month, date),
                                                  ecma_date_make_time (hours, minutes, seconds, 0));
  // The fields are in the zone of the text, so subtracting its offset gives UTC: midnight on 1
  // January 1970 at GMT+01:00 is -3600000. Neither template holds milliseconds, so a value written
  // and read back loses them.
  return ecma_date_time_clip (time - offset);
}

// At most one form can match, as the local one has a space after the day name and the UTC one a
// comma. The cursor is passed by value, so the second attempt starts again from the beginning of
// the text.
extern "C" ecma_number_t
ecma_date_parse_written_text (const lit_utf8_octet_t *text_p, const lit_utf8_octet_t *end_p)
{
  const ecma_number_t time = ecma_date_read_template (ecma_date_local_template, text_p, end_p);

  if (!ecma_number_is_nan (time))
  {
    return time;
  }
  return ecma_date_read_template (ecma_date_utc_template, text_p, end_p);
}

extern "C" ecma_value_t
ecma_date_value_to_string (ecma_number_t time)
{
  // A NaN time makes the sum NaN too and ends in the invalid-date text, whereas the functions
  // below pass time straight to the formatter, which requires that it is not NaN.
  const ecma_number_t local_time = time + ecma_date_local_offset ();

  /* without a zone there is no local time to show */
  if (ecma_number_is_nan (local_time))
  {
    return ecma_make_magic_string_value (LIT_MAGIC_STRING_INVALID_DATE_UL);
  }
  return ecma_date_to_string_format (ecma_date_local_template, local_time);
}

extern "C" ecma_value_t
ecma_date_value_to_utc_string (ecma_number_t time)
{
  return ecma_date_to_string_format (ecma_date_utc_template, time);
}

extern "C" ecma_value_t
ecma_date_value_to_iso_string (ecma_number_t time)
{
  return ecma_date_to_string_format (ecma_date_iso_template, time);
}

// Writes the date fields of time as given; for a local date the offset must already be included.
// The same holds for the time text below.
extern "C" ecma_value_t
ecma_date_value_to_date_string (ecma_number_t time)
{
  return ecma_date_to_string_format (ecma_date_date_template, time);
}

extern "C" ecma_value_t
ecma_date_value_to_time_string (ecma_number_t time)
{
  return ecma_date_to_string_format (ecma_date_time_template, time);
}

#endif /* ZORVY_NUMBER_TYPE_FLOAT64 */
