/* Date helpers and Date objects under a zone the test chooses: calendar arithmetic, local time and texts. */
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>
#include <dlfcn.h>
#include <time.h>

#include <array>
#include <string>

#include "ecma-builtin-helpers-date.h"
#include "ecma-builtins.h"
#include "ecma-gc.h"
#include "ecma-function-object.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"
#include "ecma-objects.h"
#include "zorvy.h"

#if ZORVY_NUMBER_TYPE_FLOAT64

namespace {

/* The zone the library's port sees while a test has set one. */
struct
{
  bool is_set;
  bool fails;
  int minutes_west;
  int dst_time;
} fake_zone;

} /* namespace */

/* The port reads its zone through localtime_r; this definition in the test program comes before
 * the C library's, so a test can give the port any zone, or a failure, without touching the
 * machine's settings.  The zone is minutes west of UTC and a daylight-saving indicator, as the
 * port's record keeps them (the indicator worth one hour when above 0).  Unset, it is the real
 * call. */
extern "C" struct tm *
localtime_r (const time_t *__restrict time_p, struct tm *__restrict tm_p) __THROW
{
  if (!fake_zone.is_set)
  {
    typedef struct tm *(*localtime_r_t) (const time_t *, struct tm *);
    static localtime_r_t real_localtime_r = (localtime_r_t) dlsym (RTLD_NEXT, "localtime_r");
    return real_localtime_r (time_p, tm_p);
  }

  if (fake_zone.fails)
  {
    return NULL;
  }

  const long east_minutes = (fake_zone.dst_time > 0 ? 60 : 0) - fake_zone.minutes_west;
  const time_t local_time = *time_p + (time_t) east_minutes * 60;
  gmtime_r (&local_time, tm_p);
  tm_p->tm_isdst = fake_zone.dst_time;
  tm_p->tm_gmtoff = east_minutes * 60;
  return tm_p;
}

namespace {

const ecma_number_t nan_number = (ecma_number_t) NAN;

class date_test : public testing::Test
{
protected:
  void SetUp () override
  {
    fake_zone.is_set = false;
    fake_zone.fails = false;
    zorvy_init (ZORVY_START_PLAIN);
  }

  void TearDown () override
  {
    zorvy_cleanup ();
    fake_zone.is_set = false;
  }

  static void set_zone (int minutes_west, int dst_time)
  {
    fake_zone.is_set = true;
    fake_zone.fails = false;
    fake_zone.minutes_west = minutes_west;
    fake_zone.dst_time = dst_time;
  }

  static void set_failing_zone ()
  {
    fake_zone.is_set = true;
    fake_zone.fails = true;
  }

  /* The script's result as text ("error" for a thrown value). */
  static std::string eval (const char *source_p)
  {
    zorvy_api_value_t result = zorvy_eval ((const zorvy_char_t *) source_p, strlen (source_p), false);

    if (zorvy_value_has_error_flag (result))
    {
      zorvy_release_value (result);
      return "error";
    }

    zorvy_api_value_t text = zorvy_value_to_string (result);
    zorvy_release_value (result);

    std::string out (zorvy_get_string_size (text), '\0');
    zorvy_string_to_char_buffer (text, (zorvy_char_t *) out.data (), (zorvy_size_t) out.size ());
    zorvy_release_value (text);
    return out;
  }
};

/* -------------------------------------------------------- calendar arithmetic */

TEST_F (date_test, fields_of_time_values)
{
  struct
  {
    ecma_number_t time;
    ecma_number_t year, month, date, week_day, hour, min, sec, ms, time_within_day;
  } cases[] = {
    { 0, 1970, 0, 1, 4, 0, 0, 0, 0, 0 },
    { -1, 1969, 11, 31, 3, 23, 59, 59, 999, 86399999 },
    { -86400000, 1969, 11, 31, 3, 0, 0, 0, 0, 0 },
    { 951782400000, 2000, 1, 29, 2, 0, 0, 0, 0, 0 },
    { 951868800000, 2000, 2, 1, 3, 0, 0, 0, 0, 0 },
    { 8.64e15, 275760, 8, 13, 6, 0, 0, 0, 0, 0 },
    { -8.64e15, -271821, 3, 20, 2, 0, 0, 0, 0, 0 },
    /* the last millisecond of a day near the range end: a rounded quotient would give the next day */
    { 8.64e15 - 1, 275760, 8, 12, 5, 23, 59, 59, 999, 86399999 },
    { -8.64e15 + 86400000 - 1, -271821, 3, 20, 2, 23, 59, 59, 999, 86399999 },
  };

  for (const auto &c : cases)
  {
    SCOPED_TRACE (c.time);
    EXPECT_EQ (ecma_date_year_from_time (c.time), c.year);
    EXPECT_EQ (ecma_date_month_from_time (c.time), c.month);
    EXPECT_EQ (ecma_date_date_from_time (c.time), c.date);
    EXPECT_EQ (ecma_date_week_day (c.time), c.week_day);
    EXPECT_EQ (ecma_date_hour_from_time (c.time), c.hour);
    EXPECT_EQ (ecma_date_min_from_time (c.time), c.min);
    EXPECT_EQ (ecma_date_sec_from_time (c.time), c.sec);
    EXPECT_EQ (ecma_date_ms_from_time (c.time), c.ms);
    EXPECT_EQ (ecma_date_time_within_day (c.time), c.time_within_day);
  }

  EXPECT_EQ (ecma_date_day (8.64e15 - 1), 99999999);
  EXPECT_EQ (ecma_date_day (-1), -1);

  /* outside the year search range the year, month and date are NaN */
  for (const ecma_number_t time : { nan_number, (ecma_number_t) 1e20, (ecma_number_t) -1e20,
                                    (ecma_number_t) INFINITY })
  {
    EXPECT_TRUE (isnan (ecma_date_year_from_time (time)));
    EXPECT_TRUE (isnan (ecma_date_month_from_time (time)));
    EXPECT_TRUE (isnan (ecma_date_date_from_time (time)));
  }
}

TEST_F (date_test, make_day_time_date_and_clip)
{
  EXPECT_EQ (ecma_date_make_day (2000, 13, 1), ecma_date_make_day (2001, 1, 1));
  EXPECT_EQ (ecma_date_make_day (2000, -1, 1), ecma_date_make_day (1999, 11, 1));
  EXPECT_EQ (ecma_date_make_day (2000, 0, 0), ecma_date_make_day (1999, 11, 31));
  EXPECT_EQ (ecma_date_make_day (1970, 0, 1), 0);
  EXPECT_EQ (ecma_date_make_day (2000, 1, 29) + 1, ecma_date_make_day (2000, 2, 1));
  EXPECT_EQ (ecma_date_make_day (1900, 1, 29), ecma_date_make_day (1900, 2, 1));
  EXPECT_EQ (ecma_date_make_day (2000.9, 0.9, 1.9), ecma_date_make_day (2000, 0, 1));

  const ecma_number_t huge = 1.7976931348623157e308;

  for (const auto &args : { std::array<ecma_number_t, 3>{ 300000, 0, 1 },
                            std::array<ecma_number_t, 3>{ -300000, 0, 1 },
                            std::array<ecma_number_t, 3>{ huge, 0, 1 },
                            std::array<ecma_number_t, 3>{ huge, huge, 1 },
                            std::array<ecma_number_t, 3>{ -huge, -huge, 1 },
                            std::array<ecma_number_t, 3>{ 2000, huge, 1 },
                            std::array<ecma_number_t, 3>{ (ecma_number_t) INFINITY, 0, 1 },
                            std::array<ecma_number_t, 3>{ 2000, nan_number, 1 },
                            std::array<ecma_number_t, 3>{ 2000, 0, (ecma_number_t) -INFINITY } })
  {
    EXPECT_TRUE (isnan (ecma_date_make_day (args[0], args[1], args[2]))) << args[0] << " " << args[1];
  }

  EXPECT_EQ (ecma_date_make_time (1.9, 0, 0, 0), 3600000);
  EXPECT_EQ (ecma_date_make_time (-1.9, -1, -1, -1.5), -3600000 - 60000 - 1000 - 1);
  EXPECT_TRUE (isnan (ecma_date_make_time ((ecma_number_t) INFINITY, 0, 0, 0)));
  EXPECT_TRUE (isnan (ecma_date_make_time (0, 0, 0, nan_number)));

  EXPECT_EQ (ecma_date_make_date (1, 5), 86400005);
  EXPECT_TRUE (isnan (ecma_date_make_date (nan_number, 0)));
  EXPECT_TRUE (isnan (ecma_date_make_date (0, nan_number)));
  EXPECT_TRUE (isnan (ecma_date_make_date (huge, 0)));

  EXPECT_EQ (ecma_date_time_clip (8.64e15), 8.64e15);
  EXPECT_EQ (ecma_date_time_clip (-8.64e15), -8.64e15);
  EXPECT_TRUE (isnan (ecma_date_time_clip (8.64e15 + 1)));
  EXPECT_TRUE (isnan (ecma_date_time_clip ((ecma_number_t) -INFINITY)));
  EXPECT_TRUE (isnan (ecma_date_time_clip (nan_number)));
  EXPECT_EQ (ecma_date_time_clip (-1.5), -1);
  EXPECT_EQ (ecma_date_time_clip (1.5), 1);
}

/* Host text with broken sequences reaches Date.parse repaired; whatever the repair makes of a
 * broken separator, the text reads as the time or as NaN, and broken digits always give NaN. */
TEST_F (date_test, parse_of_broken_host_text)
{
  ecma_object_t *date_p = ecma_builtin_get (ECMA_BUILTIN_ID_DATE);
  const ecma_value_t parse_value = ecma_op_object_get_by_magic_id (date_p, LIT_MAGIC_STRING_PARSE);
  ecma_deref_object (date_p);
  ASSERT_TRUE (ecma_op_is_callable (parse_value));

  enum
  {
    READ,
    NOT_READ,
    EITHER
  };

  /* sizes from the literal, so an embedded byte of any value counts */
#define DATE_TEXT(text) text, sizeof (text) - 1
  struct
  {
    const char *bytes_p;
    size_t size;
    int outcome;
  } cases[] = {
    { DATE_TEXT ("2000-01-01T00:00+05\xc3\xa9" "30"), READ }, /* a two-byte separator */
    { DATE_TEXT ("2000-01-01T00:00+05\xe2\x82\xac" "30"), READ }, /* a three-byte separator */
    { DATE_TEXT ("2000-01-01T00:00+05\xe2\x82" "30"), EITHER }, /* a separator cut short */
    { DATE_TEXT ("2000-01-01T00:00+05\x80" "30"), EITHER }, /* a stray continuation byte */
    { DATE_TEXT ("2000-01-01T00:00+05\xff" "30"), EITHER },
    { DATE_TEXT ("2000\xe2"), NOT_READ },
    { DATE_TEXT ("2000-01-01T00:00+05:3\xe2"), NOT_READ },
    { DATE_TEXT ("2000-01-01T\xe2\x82"), NOT_READ },
    { DATE_TEXT ("2000-01-01T00:00+05:30\xe2"), NOT_READ },
    { DATE_TEXT ("20\xc0" "00"), NOT_READ },
  };
#undef DATE_TEXT

  const ecma_number_t expected = 946684800000.0 - 19800000.0;

  for (const auto &c : cases)
  {
    SCOPED_TRACE (c.size);
    ecma_value_t arg = zorvy_create_string_sz ((const zorvy_char_t *) c.bytes_p, (zorvy_size_t) c.size);
    const ecma_value_t result =
      ecma_op_function_call (ecma_get_object_from_value (parse_value), ECMA_VALUE_UNDEFINED, &arg, 1);

    ASSERT_TRUE (ecma_is_value_number (result));
    const ecma_number_t time = ecma_get_number_from_value (result);

    switch (c.outcome)
    {
      case READ:
      {
        EXPECT_EQ (time, expected);
        break;
      }
      case NOT_READ:
      {
        EXPECT_TRUE (isnan (time));
        break;
      }
      default:
      {
        EXPECT_TRUE (isnan (time) || time == expected);
        break;
      }
    }
    ecma_free_value (result);
    ecma_free_value (arg);
  }
  ecma_free_value (parse_value);
}

/* ------------------------------------------------------------ zones */

TEST_F (date_test, local_texts_follow_the_zone)
{
  struct
  {
    int minutes_west;
    int dst_time;
    const char *text;
    const char *offset;
  } cases[] = {
    { -330, 0, "Thu Jan 01 1970 05:30:00 GMT+05:30", "-330" },
    { 60, 0, "Wed Dec 31 1969 23:00:00 GMT-01:00", "60" },
    { 0, 1, "Thu Jan 01 1970 01:00:00 GMT+01:00", "-60" },
    { 300, 1, "Wed Dec 31 1969 20:00:00 GMT-04:00", "240" },
    { -840, 0, "Thu Jan 01 1970 14:00:00 GMT+14:00", "-840" },
    { 0, 0, "Thu Jan 01 1970 00:00:00 GMT+00:00", "0" },
  };

  for (const auto &c : cases)
  {
    SCOPED_TRACE (c.text);
    set_zone (c.minutes_west, c.dst_time);
    EXPECT_EQ (eval ("new Date (0).toString ()"), c.text);
    EXPECT_EQ (eval ("new Date (0).toLocaleString ()"), c.text);
    EXPECT_EQ (eval ("new Date (0).getTimezoneOffset ()"), c.offset);
    /* the UTC forms do not move */
    EXPECT_EQ (eval ("new Date (0).toUTCString ()"), "Thu, 01 Jan 1970 00:00:00 GMT");
    EXPECT_EQ (eval ("new Date (0).toISOString ()"), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ (eval ("new Date (0).toDateString ()"), "1970-01-01");
    /* the parsed forms are UTC */
    EXPECT_EQ (eval ("Date.parse ('2000-01-01T00:00')"), "946684800000");
  }

  /* a platform answer far outside any real zone still writes two-digit fields */
  set_zone (-6000, 0);
  EXPECT_EQ (eval ("new Date (0).toString ()"), "Mon Jan 05 1970 04:00:00 GMT+00:00");
}

TEST_F (date_test, local_fields_and_setters_in_a_zone)
{
  set_zone (-330, 0); /* UTC+05:30 */

  EXPECT_EQ (eval ("var d = new Date (0); [d.getFullYear (), d.getMonth (), d.getDate (), d.getDay (), d.getHours (),"
                   " d.getMinutes (), d.getUTCHours ()].join ()"),
             "1970,0,1,4,5,30,0");
  EXPECT_EQ (eval ("new Date (1970, 0, 1, 5, 30).getTime ()"), "0");
  EXPECT_EQ (eval ("new Date (2000, 0).getTime () === Date.UTC (2000, 0) - 330 * 60000"), "true");
  EXPECT_EQ (eval ("Date.UTC (2000, 0)"), "946684800000");

  /* local setters work on local fields and store UTC */
  EXPECT_EQ (eval ("var d = new Date (0); d.setHours (23); [d.getHours (), d.getMinutes (), d.getTime ()].join ()"),
             "23,30,64800000");
  EXPECT_EQ (eval ("var d = new Date (0); d.setMinutes (0); d.getTime ()"), "-1800000");
  EXPECT_EQ (eval ("var d = new Date (0); d.setDate (2); d.getTime ()"), "86400000");
  EXPECT_EQ (eval ("var d = new Date (-19800000); d.setMonth (1); [d.getMonth (), d.getDate (), d.getHours ()].join ()"),
             "1,1,0");
  EXPECT_EQ (eval ("var d = new Date (0); d.setFullYear (2000); d.getTime ()"), "946684800000");
  EXPECT_EQ (eval ("var d = new Date (NaN); d.setFullYear (2000); d.getTime ()"), "946665000000");
  /* the UTC setters ignore the zone */
  EXPECT_EQ (eval ("var d = new Date (0); d.setUTCHours (1); d.getTime ()"), "3600000");

  /* setYear keeps the local time of day, like every other local setter */
  EXPECT_EQ (eval ("var d = new Date (0); d.setYear (2000); [d.getFullYear (), d.getMonth (), d.getDate (),"
                   " d.getHours (), d.getMinutes (), d.getTime ()].join ()"),
             "2000,0,1,5,30,946684800000");
  EXPECT_EQ (eval ("var d = new Date (NaN); d.setYear (99); d.getTime () === new Date (1999, 0).getTime ()"), "true");

  /* the local day of a time near midnight UTC is the next one here */
  EXPECT_EQ (eval ("var d = new Date (Date.UTC (2000, 1, 28, 20)); [d.getMonth (), d.getDate (), d.getUTCDate ()].join ()"),
             "1,29,28");
}

TEST_F (date_test, a_zone_the_port_cannot_tell)
{
  set_failing_zone ();

  EXPECT_EQ (eval ("new Date (0).getHours ()"), "NaN");
  EXPECT_EQ (eval ("new Date (0).getFullYear ()"), "NaN");
  EXPECT_EQ (eval ("new Date (0).getTimezoneOffset ()"), "NaN");
  EXPECT_EQ (eval ("new Date (0).getUTCHours ()"), "0");
  EXPECT_EQ (eval ("new Date (0).toISOString ()"), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ (eval ("new Date (0).toUTCString ()"), "Thu, 01 Jan 1970 00:00:00 GMT");
  EXPECT_EQ (eval ("new Date (0).toString ()"), "Invalid Date");
  EXPECT_EQ (eval ("Date ()"), "Invalid Date");
  EXPECT_EQ (eval ("new Date (2000, 0).getTime ()"), "NaN");
  EXPECT_EQ (eval ("Date.UTC (2000, 0)"), "946684800000");
  EXPECT_EQ (eval ("new Date ('2000-01-01').getTime ()"), "946684800000");
  /* a local time setter stores nothing; a local year setter stores NaN */
  EXPECT_EQ (eval ("var d = new Date (0); [d.setHours (1), d.getTime ()].join ()"), "NaN,0");
  EXPECT_EQ (eval ("var d = new Date (0); [d.setFullYear (2000), d.getTime ()].join ()"), "NaN,NaN");
  EXPECT_EQ (eval ("var d = new Date (0); [d.setUTCHours (1), d.getTime ()].join ()"), "3600000,3600000");

  /* the helpers say NaN too */
  EXPECT_TRUE (isnan (ecma_date_local_time_zone (0)));
  EXPECT_TRUE (isnan (ecma_date_utc (0)));
  EXPECT_TRUE (isnan (ecma_date_timezone_offset (0)));
}

TEST_F (date_test, to_gmt_string_is_the_function_of_to_utc_string)
{
  /* whichever name is read first, both hold the one function, and a deleted name stays deleted */
  EXPECT_EQ (eval ("var u = Date.prototype.toUTCString; delete Date.prototype.toUTCString;"
                   " [Date.prototype.toGMTString === u, 'toUTCString' in Date.prototype].join ()"),
             "true,false");
  EXPECT_EQ (eval ("var g = Date.prototype.toGMTString; delete Date.prototype.toGMTString;"
                   " [Date.prototype.toUTCString === u, g === u, 'toGMTString' in Date.prototype].join ()"),
             "false,true,false");
}

TEST_F (date_test, to_gmt_string_listed_before_it_is_read)
{
  EXPECT_EQ (eval ("Object.getOwnPropertyNames (Date.prototype).filter (function (n) {"
                   " return n === 'toGMTString' || n === 'toUTCString'; }).length"),
             "2");
  EXPECT_EQ (eval ("delete Date.prototype.toGMTString; Date.prototype.toUTCString.call (new Date (0))"),
             "Thu, 01 Jan 1970 00:00:00 GMT");
}

TEST_F (date_test, the_real_zone_is_used_when_none_is_set)
{
  /* the time zone that the machine reports now and the engine's offset agree */
  const time_t now = time (NULL);
  struct tm local;
  ASSERT_NE (localtime_r (&now, &local), nullptr);

  EXPECT_EQ (ecma_date_timezone_offset (0), (ecma_number_t) (-local.tm_gmtoff / 60));
  EXPECT_EQ (ecma_date_utc (ecma_date_local_time_zone (0)), 0);
  EXPECT_EQ (eval ("var d = new Date (); var n = Date.now (); d.getTime () <= n && n - d.getTime () < 60000"), "true");
}

} /* namespace */

#endif /* ZORVY_NUMBER_TYPE_FLOAT64 */
