/* Date arithmetic on time values, local time through the port and the text forms of dates. */
#ifndef ECMA_BUILTIN_HELPERS_DATE_H
#define ECMA_BUILTIN_HELPERS_DATE_H

#include "ecma-globals.h"
#include "lit-globals.h"

#if ZORVY_NUMBER_TYPE_FLOAT64

#define ECMA_DATE_MS_PER_DAY ((ecma_number_t) 86400000)
#define ECMA_DATE_MS_PER_HOUR ((ecma_number_t) 3600000)
#define ECMA_DATE_MS_PER_MINUTE ((ecma_number_t) 60000)
#define ECMA_DATE_MS_PER_SECOND ((ecma_number_t) 1000)

/* Largest magnitude of a clipped time value. */
#define ECMA_DATE_MAX_VALUE ((ecma_number_t) 8.64e15)

/* Every function takes and returns time values in milliseconds since 1970-01-01T00:00:00Z;
 * NaN is an invalid date.  The field functions marked "t valid" must not see NaN. */
extern "C" {
ecma_number_t ecma_date_day (ecma_number_t time); /* t valid */
ecma_number_t ecma_date_time_within_day (ecma_number_t time); /* t valid */
ecma_number_t ecma_date_year_from_time (ecma_number_t time);
ecma_number_t ecma_date_month_from_time (ecma_number_t time);
ecma_number_t ecma_date_date_from_time (ecma_number_t time);
ecma_number_t ecma_date_week_day (ecma_number_t time); /* t valid */
ecma_number_t ecma_date_hour_from_time (ecma_number_t time); /* t valid */
ecma_number_t ecma_date_min_from_time (ecma_number_t time); /* t valid */
ecma_number_t ecma_date_sec_from_time (ecma_number_t time); /* t valid */
ecma_number_t ecma_date_ms_from_time (ecma_number_t time); /* t valid */

/* Local time: the port's current offset applies to every date; NaN when the port cannot tell. */
ecma_number_t ecma_date_local_time_zone (ecma_number_t time);
ecma_number_t ecma_date_utc (ecma_number_t time);
ecma_number_t ecma_date_timezone_offset (ecma_number_t time); /* t valid; minutes, UTC minus local */

ecma_number_t ecma_date_make_time (ecma_number_t hour, ecma_number_t min, ecma_number_t sec, ecma_number_t ms);
ecma_number_t ecma_date_make_day (ecma_number_t year, ecma_number_t month, ecma_number_t date);
ecma_number_t ecma_date_make_date (ecma_number_t day, ecma_number_t time);
ecma_number_t ecma_date_time_clip (ecma_number_t time);

/* Text forms of a valid time value: new string values. */
ecma_value_t ecma_date_value_to_string (ecma_number_t time);
ecma_value_t ecma_date_value_to_utc_string (ecma_number_t time);
ecma_value_t ecma_date_value_to_iso_string (ecma_number_t time);
ecma_value_t ecma_date_value_to_date_string (ecma_number_t time);
ecma_value_t ecma_date_value_to_time_string (ecma_number_t time);

/* The clipped time value of a text in the local or the UTC form above (exactly as they are
 * written, the offset of the local form included), or NaN for any other text. */
ecma_number_t ecma_date_parse_written_text (const lit_utf8_octet_t *text_p, const lit_utf8_octet_t *end_p);
}

#endif /* ZORVY_NUMBER_TYPE_FLOAT64 */

#endif /* !ECMA_BUILTIN_HELPERS_DATE_H */
