/* The Date constructor: construction, Date.parse, Date.UTC and Date.now. */
#include "ecma-alloc.h"
#include "ecma-builtin-helpers-date.h"
#include "ecma-builtins-internal.h"
#include "ecma-conversion.h"
#include "ecma-gc.h"
#include "ecma-helpers-number.h"
#include "ecma-helpers-string.h"
#include "ecma-objects.h"
#include "lit-char-helpers.h"
#include "lit-strings.h"
#include "zorvy-port.h"

#if ZORVY_NUMBER_TYPE_FLOAT64

// Turns arguments into a time value, a number of milliseconds in UTC, and wraps it in a Date
// object when called with new. Three sources feed it: the port's clock, a parsed text, and a list
// of fields starting with year and month. Date.UTC and the constructor share the field helper, but
// the constructor reads the fields as local time and converts them afterwards. Values pass between
// these steps as engine values, where an error mark is handed up at once and an invalid date is an
// ordinary NaN.
typedef enum
{
  ECMA_DATE_ROUTINE_PARSE = ECMA_BUILTIN_ID__COUNT,
  ECMA_DATE_ROUTINE_UTC,
  ECMA_DATE_ROUTINE_NOW,
} ecma_date_routine_t;

extern "C" constexpr ecma_builtin_prop_desc_row_t ecma_builtin_date_property_descriptor_list[] = {
  ecma_builtin_row_object (LIT_MAGIC_STRING_PROTOTYPE, ECMA_BUILTIN_ID_DATE_PROTOTYPE, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_number (LIT_MAGIC_STRING_LENGTH, 7, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_PARSE, ECMA_DATE_ROUTINE_PARSE, 1, ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_UTC_UL, ECMA_DATE_ROUTINE_UTC, 7, ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_NOW, ECMA_DATE_ROUTINE_NOW, 0, ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_end (),
};
static_assert (ecma_builtin_rows_are_well_formed (ecma_builtin_date_property_descriptor_list));

/* The port's clock as a time value: whole milliseconds, NaN for a clock outside the range. */
static ecma_number_t
ecma_date_current_time (void)
{
  return ecma_date_time_clip (zorvy_port_get_current_time ());
}

/* ------------------------------------------------------------- parsing */

/* Exactly count decimal digits at the cursor, or NaN. */
static ecma_number_t
ecma_date_read_fixed_digits (const lit_utf8_octet_t **str_p, const lit_utf8_octet_t *end_p, uint32_t count)
{
  // Works on a copy of the cursor, so a failure leaves the caller's position where it was.
  const lit_utf8_octet_t *cursor_p = *str_p;
  ecma_number_t value = 0;

  for (uint32_t i = 0; i < count; i++)
  {
    // The bound is tested before the byte is read, so a text that ends early is a failure like a
    // wrong character.
    if (cursor_p >= end_p || !lit_char_is_decimal_digit (*cursor_p))
    {
      return ecma_number_make_nan ();
    }
    value = value * 10 + (ecma_number_t) (*cursor_p - '0');
    cursor_p++;
  }

  *str_p = cursor_p;
  return value;
}

/* Code units from the cursor to the end: every byte that is not a continuation byte starts one. */
static uint32_t
ecma_date_units_left (const lit_utf8_octet_t *cursor_p, const lit_utf8_octet_t *end_p)
{
  uint32_t count = 0;

  for (; cursor_p < end_p; cursor_p++)
  {
    // The two bytes c3 a9 of an accented e count as one, since a9 has the top bits 10.
    if ((*cursor_p & 0xc0u) != 0x80u)
    {
      count++;
    }
  }
  return count;
}

/* The next byte is c (every character of the format is ASCII); it is consumed. */
static bool
ecma_date_skip_char (const lit_utf8_octet_t **str_p, const lit_utf8_octet_t *end_p, char c)
{
  // The cursor stays put when the character differs, which lets callers use this to test for an
  // optional part.
  if (*str_p < end_p && **str_p == (lit_utf8_octet_t) c)
  {
    (*str_p)++;
    return true;
  }
  return false;
}

/* A two-digit field within min..max, or NaN. */
static ecma_number_t
ecma_date_read_field (const lit_utf8_octet_t **str_p, const lit_utf8_octet_t *end_p, int32_t min, int32_t max)
{
  const ecma_number_t value = ecma_date_read_fixed_digits (str_p, end_p, 2);

  // Written as a negated range so that NaN, for which both comparisons are false, fails too. After
  // a value out of range the cursor is already past the digits, so a caller cannot try another
  // reading.
  if (!(value >= min && value <= max))
  {
    return ecma_number_make_nan ();
  }
  return value;
}

/* The time value of the whole text, or NaN when any of it does not fit the format. */
static ecma_number_t
ecma_date_parse_text (const lit_utf8_octet_t *cursor_p, const lit_utf8_octet_t *end_p)
{
  const ecma_number_t nan = ecma_number_make_nan ();
  // The year takes exactly four digits and is the one part that must be present.
  const ecma_number_t year = ecma_date_read_fixed_digits (&cursor_p, end_p, 4);

  if (ecma_number_is_nan (year))
  {
    return nan;
  }

  // Parts left out mean the first, so 2020 alone is the first of January 2020.
  ecma_number_t month = 1;
  ecma_number_t day = 1;

  if (ecma_date_skip_char (&cursor_p, end_p, '-'))
  {
    month = ecma_date_read_field (&cursor_p, end_p, 1, 12);

    if (ecma_number_is_nan (month))
    {
      return nan;
    }

    // Nested in the month's branch, because a day can follow only a month.
    if (ecma_date_skip_char (&cursor_p, end_p, '-'))
    {
      /* no check against the month's length: the 30th of February is in March */
      day = ecma_date_read_field (&cursor_p, end_p, 1, 31);

      if (ecma_number_is_nan (day))
      {
        return nan;
      }
    }
  }

  ecma_number_t time = 0;

  if (ecma_date_skip_char (&cursor_p, end_p, 'T'))
  {
    // Five units are the length of hh:mm, so a text such as T12Z fails here.
    if (ecma_date_units_left (cursor_p, end_p) < 5)
    {
      return nan;
    }

    ecma_number_t hours = ecma_date_read_field (&cursor_p, end_p, 0, 24);
    ecma_number_t minutes = 0;
    ecma_number_t seconds = 0;
    ecma_number_t ms = 0;

    if (hours == 24)
    {
      hours = 0; /* the start of the same day */
    }

    // Goes one level deeper while the part before was valid and its separator is present. A NaN
    // stops the descent and is caught after the parts are joined.
    if (!ecma_number_is_nan (hours) && ecma_date_skip_char (&cursor_p, end_p, ':'))
    {
      minutes = ecma_date_read_field (&cursor_p, end_p, 0, 59);

      if (!ecma_number_is_nan (minutes) && ecma_date_skip_char (&cursor_p, end_p, ':'))
      {
        seconds = ecma_date_read_field (&cursor_p, end_p, 0, 59);

        if (!ecma_number_is_nan (seconds) && ecma_date_skip_char (&cursor_p, end_p, '.'))
        {
          // Takes exactly three digits, so .5 is not accepted as half a second.
          ms = ecma_date_read_fixed_digits (&cursor_p, end_p, 3);
        }
      }
    }

    // A NaN in one of the four parts makes the result NaN, so a single test covers the failures
    // above.
    time = ecma_date_make_time (hours, minutes, seconds, ms);

    if (ecma_number_is_nan (time))
    {
      return nan;
    }

    // An offset has exactly six units, as in +02:00. With another length the sign is not consumed,
    // and the test for leftover text rejects it.
    if (cursor_p < end_p && (*cursor_p == '+' || *cursor_p == '-') && ecma_date_units_left (cursor_p, end_p) == 6)
    {
      const bool is_negative = (*cursor_p == '-');
      cursor_p++;

      ecma_number_t offset_hours = ecma_date_read_field (&cursor_p, end_p, 0, 24);

      // Treated as the hour field above treats it.
      if (offset_hours == 24)
      {
        offset_hours = 0;
      }

      /* the separator is not checked, but it must be a whole code unit */
      lit_code_unit_t separator;
      const lit_utf8_byte_count_t separator_size =
        lit_read_code_unit_from_utf8_bounded (cursor_p, end_p, &separator);

      // Both failures are caught before the cursor moves by the separator's size.
      if (ecma_number_is_nan (offset_hours) || separator_size == 0)
      {
        return nan;
      }
      cursor_p += separator_size;

      const ecma_number_t offset_minutes = ecma_date_read_field (&cursor_p, end_p, 0, 59);
      // Carries a NaN from the minutes into the test below.
      const ecma_number_t offset = ecma_date_make_time (offset_hours, offset_minutes, 0, 0);

      if (ecma_number_is_nan (offset))
      {
        return nan;
      }
      // The offset is how far local time is ahead of UTC, so it is taken away. 12:00+02:00 is
      // 43200000 - 7200000 = 36000000, which is 10:00 UTC. A result below zero falls on the day
      // before.
      time = is_negative ? time + offset : time - offset;
    }
    else
    {
      // The Z is optional and the result is ignored, since a time without an offset is read as UTC
      // as well.
      ecma_date_skip_char (&cursor_p, end_p, 'Z');
    }
  }

  // Leftover text makes the whole date invalid, however good the part before it was.
  if (cursor_p != end_p)
  {
    return nan;
  }

  // The text counts months from 1, the day calculation from 0.
  return ecma_date_make_date (ecma_date_make_day (year, month - 1, day), time);
}

/* Date.parse of a value: its string's time value (UTC when an ISO text has no offset; the ISO
 * forms unclipped), or NaN. */
static ecma_value_t
ecma_builtin_date_parse (ecma_value_t arg)
{
  const ecma_value_t string_value = ecma_op_to_string (arg);

  // A failed string conversion is returned as an error, unlike a text that does not parse, which
  // gives NaN.
  if (ecma_is_value_error_mark (string_value))
  {
    return string_value;
  }

  ecma_string_t *string_p = ecma_get_string_from_value (string_value);
  ecma_string_chars_flags_t flags = 0;
  lit_utf8_byte_count_t size;
  const lit_utf8_octet_t *chars_p = ecma_string_get_chars (string_p, &size, &flags);

  /* the ISO forms start with their year, the engine's own text forms with a weekday name */
  const bool is_iso = size == 0 || lit_char_is_decimal_digit (chars_p[0]);
  // An empty text takes the first branch without its first byte being read, and fails there for
  // want of a year.
  const ecma_number_t time = is_iso ? ecma_date_parse_text (chars_p, chars_p + size)
                                    : ecma_date_parse_written_text (chars_p, chars_p + size);

  // Parsing is done, so the characters are no longer needed. They are freed here only if they were
  // copied to the heap for this call, and the string is released after that.
  if (flags & ECMA_STRING_CHARS_HEAP_COPY)
  {
    zmem_heap_free_block ((void *) chars_p, size);
  }
  ecma_deref_ecma_string (string_p);

  return ecma_make_number_value (time);
}

/* ------------------------------------------------------- construction */

/* The time value of year, month[, date[, hours[, minutes[, seconds[, ms]]]]], before
 * any UTC conversion or clipping; the first conversion that fails is returned. */
static ecma_value_t
ecma_date_construct_helper (const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  // Both callers see to this: the constructor handles none and one itself, and Date.UTC returns
  // NaN for fewer than two.
  ZORVY_ASSERT (arguments_number >= 2);

  // The third field is the day of the month, which counts from 1, so it is the one default that is
  // not 0.
  ecma_number_t fields[7] = { 0, 0, 1, 0, 0, 0, 0 };
  const uint32_t count = arguments_number < 7 ? arguments_number : 7;

  // Conversion runs from left to right, and arguments after the seventh are not converted.
  for (uint32_t i = 0; i < count; i++)
  {
    const ecma_value_t completion = ecma_get_number (arguments_list_p[i], fields + i);

    if (ecma_is_value_error_mark (completion))
    {
      return completion;
    }
  }

  ecma_number_t year = fields[0];

  if (!ecma_number_is_nan (year))
  {
    const ecma_number_t year_int = ecma_number_trunc (year);

    // 70 becomes 1970 and 99.9 becomes 1999, while 100 is kept. NaN skips this and makes the final
    // time NaN.
    if (year_int >= 0 && year_int <= 99)
    {
      year = 1900 + year_int;
    }
  }

  // Fields out of range carry over, so year 2020 with month 12 is January 2021.
  const ecma_number_t day = ecma_date_make_day (year, fields[1], fields[2]);
  const ecma_number_t time = ecma_date_make_time (fields[3], fields[4], fields[5], fields[6]);
  return ecma_make_number_value (ecma_date_make_date (day, time));
}

/* The time value of the constructor's arguments; an error is returned as it is. */
static ecma_value_t
ecma_builtin_date_construct_value (const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  if (arguments_number == 0)
  {
    return ecma_make_number_value (ecma_date_current_time ());
  }

  if (arguments_number == 1)
  {
    // Asking for a number lets a Date argument give its time value through valueOf, which keeps
    // the milliseconds, where a round trip through toString would lose them.
    const ecma_value_t prim_value = ecma_op_to_primitive (arguments_list_p[0], ECMA_PREFERRED_TYPE_NUMBER);

    if (ecma_is_value_error_mark (prim_value))
    {
      return prim_value;
    }

    ecma_value_t ret_value;

    // The test is on the primitive, so an object that converts to a string is parsed as well.
    if (ecma_is_value_string (prim_value))
    {
      ret_value = ecma_builtin_date_parse (prim_value);
    }
    else
    {
      ecma_number_t time;
      ret_value = ecma_get_number (prim_value, &time);

      if (!ecma_is_value_error_mark (ret_value))
      {
        ret_value = ecma_make_number_value (ecma_date_time_clip (time));
      }
    }

    // Reached on the error path too, so the primitive is released whether or not its conversion
    // worked.
    ecma_free_value (prim_value);
    return ret_value;
  }

  const ecma_value_t time_value = ecma_date_construct_helper (arguments_list_p, arguments_number);

  if (ecma_is_value_error_mark (time_value))
  {
    return time_value;
  }

  const ecma_number_t time = ecma_get_number_from_value (time_value);
  ecma_free_value (time_value);
  // The fields are local time here. Clipping comes last because the conversion to UTC can move a
  // time across the limit of the range.
  return ecma_make_number_value (ecma_date_time_clip (ecma_date_utc (time)));
}

// Returns a text and not an object, and ignores its arguments, so Date(0) is the current time and
// not 1970.
extern "C" ecma_value_t
ecma_builtin_date_dispatch_call (const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  ZORVY_UNUSED (arguments_list_p);
  ZORVY_UNUSED (arguments_number);

  const ecma_number_t time = ecma_date_current_time ();

  if (ecma_number_is_nan (time))
  {
    return ecma_make_magic_string_value (LIT_MAGIC_STRING_INVALID_DATE_UL);
  }
  return ecma_date_value_to_string (time);
}

// Makes the object first, then works out its time, and attaches the time block at the end. Working
// out the time can run script code and fail, and until the last step the object is not yet
// recognised as a Date.
extern "C" ecma_value_t
ecma_builtin_date_dispatch_construct (const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  ecma_object_t *prototype_obj_p = ecma_builtin_get (ECMA_BUILTIN_ID_DATE_PROTOTYPE);
  ecma_object_t *obj_p = ecma_create_object (prototype_obj_p, ECMA_OBJECT_CLASS_SIZE, ECMA_OBJECT_TYPE_CLASS);
  ecma_deref_object (prototype_obj_p);

  /* no time-value block yet: an error below frees an object that owns nothing */
  ecma_object_ext_t *ext_obj_p = (ecma_object_ext_t *) obj_p;
  ext_obj_p->u.class_prop.class_id = LIT_MAGIC_STRING_UNDEFINED;
  ext_obj_p->u.class_prop.u.value = 0;

  const ecma_value_t time_value = ecma_builtin_date_construct_value (arguments_list_p, arguments_number);

  if (ecma_is_value_error_mark (time_value))
  {
    ecma_deref_object (obj_p);
    return time_value;
  }

  ecma_number_t time = ecma_get_number_from_value (time_value);
  ecma_free_value (time_value);

  // Most paths have clipped the time already, but a parsed text arrives without it. An infinity is
  // turned into NaN so that the stored value is finite or NaN.
  if (!ecma_number_is_nan (time) && ecma_number_is_infinity (time))
  {
    time = ecma_number_make_nan ();
  }

  ecma_number_t *time_p = ecma_alloc_number ();
  *time_p = time;
  // The block now belongs to the object. It is attached before the class id is set, so an object
  // that carries the Date id has a block to read.
  ext_obj_p->u.class_prop.u.value = zmem_compress_pointer_inline (time_p);
  ext_obj_p->u.class_prop.class_id = LIT_MAGIC_STRING_DATE_UL;

  return ecma_make_object_value (obj_p);
}

/* ------------------------------------------------------------ routines */

static ecma_value_t
ecma_builtin_date_routines (uint16_t builtin_routine_id,
                            ecma_value_t this_arg,
                            const ecma_value_t arguments_list_p[],
                            uint32_t arguments_number)
{
  ZORVY_UNUSED (this_arg);

  switch (builtin_routine_id)
  {
    case ECMA_DATE_ROUTINE_PARSE:
    {
      return ecma_builtin_date_parse (ecma_builtin_get_argument (arguments_list_p, arguments_number, 0));
    }
    case ECMA_DATE_ROUTINE_UTC:
    {
      // With fewer than two arguments the answer is NaN, and a single argument is not even
      // converted.
      if (arguments_number < 2)
      {
        return ecma_make_nan_value ();
      }

      const ecma_value_t time_value = ecma_date_construct_helper (arguments_list_p, arguments_number);

      if (ecma_is_value_error_mark (time_value))
      {
        return time_value;
      }

      const ecma_number_t time = ecma_get_number_from_value (time_value);
      ecma_free_value (time_value);
      // Differs from the constructor in leaving out the UTC conversion, because the fields are
      // already UTC.
      return ecma_make_number_value (ecma_date_time_clip (time));
    }
    case ECMA_DATE_ROUTINE_NOW:
    {
      return ecma_make_number_value (ecma_date_current_time ());
    }
    default:
    {
      return ECMA_VALUE_EMPTY;
    }
  }
}

// The names are set before the include below, which uses them to tie this object to its routines.
#define ZORVY_BUILTIN_NAME date
#define ZORVY_BUILTIN_ROUTINES ecma_builtin_date_routines
#include "ecma-builtin-internal-routines-template.h"

#endif /* ZORVY_NUMBER_TYPE_FLOAT64 */
