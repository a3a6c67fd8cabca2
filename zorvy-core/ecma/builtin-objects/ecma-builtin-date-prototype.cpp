/* Date.prototype: the getters, setters and text forms of Date objects. */
#include "ecma-builtin-helpers-date.h"
#include "ecma-builtins-internal.h"
#include "ecma-conversion.h"
#include "ecma-function-object.h"
#include "ecma-gc.h"
#include "ecma-helpers-number.h"
#include "ecma-objects.h"

#if ZORVY_NUMBER_TYPE_FLOAT64

/* Routines 0 to 35 work in local time when even and in UTC when odd. */
typedef enum
{
  // The order here is part of the logic. Parity picks the time base, and the dispatchers compare
  // ids with <= and >= to tell getters, setters and date or time fields apart. Adding a single
  // entry in the middle would swap local and UTC for those after it, so add entries in pairs and
  // update the asserts below.
  ECMA_DATE_PROTOTYPE_GET_FULL_YEAR = ECMA_BUILTIN_ID__COUNT,
  ECMA_DATE_PROTOTYPE_GET_UTC_FULL_YEAR,
  ECMA_DATE_PROTOTYPE_GET_YEAR,
  // getYear has no UTC twin, so this filler keeps the next local getter on an even number.
  ECMA_DATE_PROTOTYPE_UNUSED_3,
  ECMA_DATE_PROTOTYPE_GET_MONTH,
  ECMA_DATE_PROTOTYPE_GET_UTC_MONTH,
  ECMA_DATE_PROTOTYPE_GET_DATE,
  ECMA_DATE_PROTOTYPE_GET_UTC_DATE,
  ECMA_DATE_PROTOTYPE_GET_DAY,
  ECMA_DATE_PROTOTYPE_GET_UTC_DAY,
  ECMA_DATE_PROTOTYPE_GET_HOURS,
  ECMA_DATE_PROTOTYPE_GET_UTC_HOURS,
  ECMA_DATE_PROTOTYPE_GET_MINUTES,
  ECMA_DATE_PROTOTYPE_GET_UTC_MINUTES,
  ECMA_DATE_PROTOTYPE_GET_SECONDS,
  ECMA_DATE_PROTOTYPE_GET_UTC_SECONDS,
  ECMA_DATE_PROTOTYPE_GET_MILLISECONDS,
  ECMA_DATE_PROTOTYPE_GET_UTC_MILLISECONDS,
  // Pushes the timezone offset getter to number 19. Being odd, it receives the stored UTC time
  // without the local shift.
  ECMA_DATE_PROTOTYPE_UNUSED_18,
  ECMA_DATE_PROTOTYPE_GET_TIMEZONE_OFFSET,
  ECMA_DATE_PROTOTYPE_SET_FULL_YEAR,
  ECMA_DATE_PROTOTYPE_SET_UTC_FULL_YEAR,
  ECMA_DATE_PROTOTYPE_SET_YEAR,
  // setYear has no UTC twin either; the filler keeps setMonth on the even number 24.
  ECMA_DATE_PROTOTYPE_UNUSED_23,
  ECMA_DATE_PROTOTYPE_SET_MONTH,
  ECMA_DATE_PROTOTYPE_SET_UTC_MONTH,
  ECMA_DATE_PROTOTYPE_SET_DATE,
  ECMA_DATE_PROTOTYPE_SET_UTC_DATE,
  ECMA_DATE_PROTOTYPE_SET_HOURS,
  ECMA_DATE_PROTOTYPE_SET_UTC_HOURS,
  ECMA_DATE_PROTOTYPE_SET_MINUTES,
  ECMA_DATE_PROTOTYPE_SET_UTC_MINUTES,
  ECMA_DATE_PROTOTYPE_SET_SECONDS,
  ECMA_DATE_PROTOTYPE_SET_UTC_SECONDS,
  ECMA_DATE_PROTOTYPE_SET_MILLISECONDS,
  ECMA_DATE_PROTOTYPE_SET_UTC_MILLISECONDS,
  // From number 36 on parity has no meaning, and these routines are told apart by id.
  ECMA_DATE_PROTOTYPE_TO_STRING,
  ECMA_DATE_PROTOTYPE_TO_DATE_STRING,
  ECMA_DATE_PROTOTYPE_TO_TIME_STRING,
  ECMA_DATE_PROTOTYPE_TO_UTC_STRING,
  ECMA_DATE_PROTOTYPE_TO_ISO_STRING,
  ECMA_DATE_PROTOTYPE_GET_TIME,
  ECMA_DATE_PROTOTYPE_SET_TIME,
  // Has to stay last, because the routines function uses it as the upper bound of valid ids.
  ECMA_DATE_PROTOTYPE_TO_JSON,
} ecma_date_prototype_routine_t;

// These three pin the ends of the getter range, the setter range and the whole enum, so a
// misplaced entry stops the build instead of changing the time base of a routine.
static_assert (ECMA_DATE_PROTOTYPE_GET_TIMEZONE_OFFSET == ECMA_BUILTIN_ID__COUNT + 19);
static_assert (ECMA_DATE_PROTOTYPE_SET_UTC_MILLISECONDS == ECMA_BUILTIN_ID__COUNT + 35);
static_assert (ECMA_DATE_PROTOTYPE_TO_JSON == ECMA_BUILTIN_ID__COUNT + 43);

// The first argument names the property and the second the routine. They differ where one routine
// serves two properties, as with valueOf, which runs GET_TIME, and toLocaleString, which runs
// TO_STRING.
#define ECMA_DATE_ROW(name, routine, length)                                                                           \
  ecma_builtin_row_routine (LIT_MAGIC_STRING_##name, ECMA_DATE_PROTOTYPE_##routine, length,                           \
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE)

extern "C" constexpr ecma_builtin_prop_desc_row_t ecma_builtin_date_prototype_property_descriptor_list[] = {
  ecma_builtin_row_object (LIT_MAGIC_STRING_CONSTRUCTOR, ECMA_BUILTIN_ID_DATE, ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ECMA_DATE_ROW (TO_STRING, TO_STRING, 0),
  ECMA_DATE_ROW (TO_DATE_STRING, TO_DATE_STRING, 0),
  ECMA_DATE_ROW (TO_TIME_STRING, TO_TIME_STRING, 0),
  ECMA_DATE_ROW (TO_LOCALE_STRING, TO_STRING, 0),
  ECMA_DATE_ROW (TO_LOCALE_DATE_STRING, TO_DATE_STRING, 0),
  ECMA_DATE_ROW (TO_LOCALE_TIME_STRING, TO_TIME_STRING, 0),
  ECMA_DATE_ROW (VALUE_OF, GET_TIME, 0),
  ECMA_DATE_ROW (GET_TIME, GET_TIME, 0),
  ECMA_DATE_ROW (GET_FULL_YEAR, GET_FULL_YEAR, 0),
  ECMA_DATE_ROW (GET_UTC_FULL_YEAR, GET_UTC_FULL_YEAR, 0),
  ECMA_DATE_ROW (GET_MONTH, GET_MONTH, 0),
  ECMA_DATE_ROW (GET_UTC_MONTH, GET_UTC_MONTH, 0),
  ECMA_DATE_ROW (GET_DATE, GET_DATE, 0),
  ECMA_DATE_ROW (GET_UTC_DATE, GET_UTC_DATE, 0),
  ECMA_DATE_ROW (GET_DAY, GET_DAY, 0),
  ECMA_DATE_ROW (GET_UTC_DAY, GET_UTC_DAY, 0),
  ECMA_DATE_ROW (GET_HOURS, GET_HOURS, 0),
  ECMA_DATE_ROW (GET_UTC_HOURS, GET_UTC_HOURS, 0),
  ECMA_DATE_ROW (GET_MINUTES, GET_MINUTES, 0),
  ECMA_DATE_ROW (GET_UTC_MINUTES, GET_UTC_MINUTES, 0),
  ECMA_DATE_ROW (GET_SECONDS, GET_SECONDS, 0),
  ECMA_DATE_ROW (GET_UTC_SECONDS, GET_UTC_SECONDS, 0),
  ECMA_DATE_ROW (GET_MILLISECONDS, GET_MILLISECONDS, 0),
  ECMA_DATE_ROW (GET_UTC_MILLISECONDS, GET_UTC_MILLISECONDS, 0),
  ECMA_DATE_ROW (GET_TIMEZONE_OFFSET, GET_TIMEZONE_OFFSET, 0),
  ECMA_DATE_ROW (SET_TIME, SET_TIME, 1),
  ECMA_DATE_ROW (SET_MILLISECONDS, SET_MILLISECONDS, 1),
  ECMA_DATE_ROW (SET_UTC_MILLISECONDS, SET_UTC_MILLISECONDS, 1),
  ECMA_DATE_ROW (SET_SECONDS, SET_SECONDS, 2),
  ECMA_DATE_ROW (SET_UTC_SECONDS, SET_UTC_SECONDS, 2),
  ECMA_DATE_ROW (SET_MINUTES, SET_MINUTES, 3),
  ECMA_DATE_ROW (SET_UTC_MINUTES, SET_UTC_MINUTES, 3),
  ECMA_DATE_ROW (SET_HOURS, SET_HOURS, 4),
  ECMA_DATE_ROW (SET_UTC_HOURS, SET_UTC_HOURS, 4),
  ECMA_DATE_ROW (SET_DATE, SET_DATE, 1),
  ECMA_DATE_ROW (SET_UTC_DATE, SET_UTC_DATE, 1),
  ECMA_DATE_ROW (SET_MONTH, SET_MONTH, 2),
  ECMA_DATE_ROW (SET_UTC_MONTH, SET_UTC_MONTH, 2),
  ECMA_DATE_ROW (SET_FULL_YEAR, SET_FULL_YEAR, 3),
  ECMA_DATE_ROW (SET_UTC_FULL_YEAR, SET_UTC_FULL_YEAR, 3),
  ECMA_DATE_ROW (TO_UTC_STRING, TO_UTC_STRING, 0),
  ECMA_DATE_ROW (TO_ISO_STRING, TO_ISO_STRING, 0),
  ECMA_DATE_ROW (TO_JSON, TO_JSON, 1),
  ECMA_DATE_ROW (GET_YEAR, GET_YEAR, 0),
  ECMA_DATE_ROW (SET_YEAR, SET_YEAR, 1),
  /* the same function object as toUTCString */
  ecma_builtin_row_same_function (LIT_MAGIC_STRING_TO_GMT_STRING, 41, ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_end (),
};
static_assert (ecma_builtin_rows_are_well_formed (ecma_builtin_date_prototype_property_descriptor_list));
// The toGMTString row refers to its twin by position. Adding or removing a row above toUTCString
// moves it away from index 41 and fails here, and the number in that row must then change too.
static_assert (ecma_builtin_date_prototype_property_descriptor_list[41].name_id == LIT_MAGIC_STRING_TO_UTC_STRING);
// 47 properties and the end row.
static_assert (sizeof (ecma_builtin_date_prototype_property_descriptor_list)
                 / sizeof (ecma_builtin_date_prototype_property_descriptor_list[0])
               == 47 + 1);

#undef ECMA_DATE_ROW

/* The routine's number within the built-in: its parity picks the time base. */
static inline uint32_t
ecma_date_routine_number (uint16_t builtin_routine_id)
{
  return (uint32_t) builtin_routine_id - ECMA_BUILTIN_ID__COUNT;
}

static inline bool
ecma_date_routine_is_local (uint16_t builtin_routine_id)
{
  // SET_MONTH is number 24, so it is local; SET_UTC_MONTH is 25, so it is not. The answer has
  // meaning for numbers 0 to 35 alone.
  return (ecma_date_routine_number (builtin_routine_id) & 1u) == 0;
}

/* The time-value block of a Date object, or null for anything else. */
static ecma_number_t *
ecma_date_get_time_value_p (ecma_value_t this_arg)
{
  // The three tests build on each other. A value must be an object before it is unpacked, and the
  // object must be of the class type before its class fields are read.
  if (!ecma_is_value_object (this_arg))
  {
    return NULL;
  }

  ecma_object_t *obj_p = ecma_get_object_from_value (this_arg);

  if (ecma_get_object_type (obj_p) != ECMA_OBJECT_TYPE_CLASS)
  {
    return NULL;
  }

  ecma_object_ext_t *ext_obj_p = (ecma_object_ext_t *) obj_p;

  // Other built-ins also use the class type, so the class id decides. The Date constructor sets
  // this id last, after the time block is in place.
  if (ext_obj_p->u.class_prop.class_id != LIT_MAGIC_STRING_DATE_UL)
  {
    return NULL;
  }
  // The field holds a compressed pointer. The result points at the object's own block, so a setter
  // that writes through it changes the Date itself.
  return zmem_cp_get<ecma_number_t> (ext_obj_p->u.class_prop.u.value);
}

// Shifts the time to local when the routine's number is even, then takes one field from it. Local
// and UTC getters can share a case because the shift is already done.
static ecma_value_t
ecma_builtin_date_prototype_dispatch_get (uint16_t builtin_routine_id, ecma_number_t time)
{
  if (ecma_date_routine_is_local (builtin_routine_id))
  {
    time += ecma_date_local_time_zone (time);
  }

  // One test after the shift is enough, since NaN plus an offset is still NaN.
  if (ecma_number_is_nan (time))
  {
    return ecma_make_nan_value ();
  }

  ecma_number_t result;

  switch (builtin_routine_id)
  {
    case ECMA_DATE_PROTOTYPE_GET_FULL_YEAR:
    case ECMA_DATE_PROTOTYPE_GET_UTC_FULL_YEAR:
    {
      result = ecma_date_year_from_time (time);
      break;
    }
    case ECMA_DATE_PROTOTYPE_GET_YEAR:
    {
      // 2024 gives 124 and 1899 gives -1.
      result = ecma_date_year_from_time (time) - 1900;
      break;
    }
    case ECMA_DATE_PROTOTYPE_GET_MONTH:
    case ECMA_DATE_PROTOTYPE_GET_UTC_MONTH:
    {
      // Months count from 0, so January is 0.
      result = ecma_date_month_from_time (time);
      break;
    }
    case ECMA_DATE_PROTOTYPE_GET_DATE:
    case ECMA_DATE_PROTOTYPE_GET_UTC_DATE:
    {
      result = ecma_date_date_from_time (time);
      break;
    }
    case ECMA_DATE_PROTOTYPE_GET_DAY:
    case ECMA_DATE_PROTOTYPE_GET_UTC_DAY:
    {
      result = ecma_date_week_day (time);
      break;
    }
    case ECMA_DATE_PROTOTYPE_GET_HOURS:
    case ECMA_DATE_PROTOTYPE_GET_UTC_HOURS:
    {
      result = ecma_date_hour_from_time (time);
      break;
    }
    case ECMA_DATE_PROTOTYPE_GET_MINUTES:
    case ECMA_DATE_PROTOTYPE_GET_UTC_MINUTES:
    {
      result = ecma_date_min_from_time (time);
      break;
    }
    case ECMA_DATE_PROTOTYPE_GET_SECONDS:
    case ECMA_DATE_PROTOTYPE_GET_UTC_SECONDS:
    {
      result = ecma_date_sec_from_time (time);
      break;
    }
    case ECMA_DATE_PROTOTYPE_GET_MILLISECONDS:
    case ECMA_DATE_PROTOTYPE_GET_UTC_MILLISECONDS:
    {
      result = ecma_date_ms_from_time (time);
      break;
    }
    default:
    {
      // The filler ids 3 and 18 have no row in the table, which leaves the timezone offset for
      // this branch.
      ZORVY_ASSERT (builtin_routine_id == ECMA_DATE_PROTOTYPE_GET_TIMEZONE_OFFSET);
      result = ecma_date_timezone_offset (time);
      break;
    }
  }

  return ecma_make_number_value (result);
}

/* Arguments each setter takes. */
static uint32_t
ecma_date_setter_argument_count (uint16_t builtin_routine_id)
{
  // The counts agree with the length column of the property table. Added to the routine's first
  // field they must not pass the end of the field array, which the asserts in the setter check.
  switch (builtin_routine_id)
  {
    case ECMA_DATE_PROTOTYPE_SET_HOURS:
    case ECMA_DATE_PROTOTYPE_SET_UTC_HOURS:
    {
      return 4;
    }
    case ECMA_DATE_PROTOTYPE_SET_FULL_YEAR:
    case ECMA_DATE_PROTOTYPE_SET_UTC_FULL_YEAR:
    case ECMA_DATE_PROTOTYPE_SET_MINUTES:
    case ECMA_DATE_PROTOTYPE_SET_UTC_MINUTES:
    {
      return 3;
    }
    case ECMA_DATE_PROTOTYPE_SET_MONTH:
    case ECMA_DATE_PROTOTYPE_SET_UTC_MONTH:
    case ECMA_DATE_PROTOTYPE_SET_SECONDS:
    case ECMA_DATE_PROTOTYPE_SET_UTC_SECONDS:
    {
      return 2;
    }
    default:
    {
      return 1;
    }
  }
}

// Splits the time into fields, replaces a run of them with the arguments, joins them again, and
// stores the result through time_p in UTC. The time passed in was read before the arguments are
// converted, so if a valueOf changes this same Date, the result is still built from the earlier
// time.
static ecma_value_t
ecma_builtin_date_prototype_dispatch_set (uint16_t builtin_routine_id,
                                          ecma_number_t time,
                                          ecma_number_t *time_p,
                                          const ecma_value_t arguments_list_p[],
                                          uint32_t arguments_number)
{
  const uint32_t max_count = ecma_date_setter_argument_count (builtin_routine_id);
  const uint32_t converted_count = arguments_number < max_count ? arguments_number : max_count;
  // The NaN in front stands in for a missing first argument, so a setter called with none makes
  // the date invalid. The zeros are never read as fields.
  ecma_number_t args[4] = { ecma_number_make_nan (), 0, 0, 0 };

  // The conversions come before the first write, so an error leaves the Date as the conversions
  // left it. Arguments beyond max_count are not converted.
  for (uint32_t i = 0; i < converted_count; i++)
  {
    const ecma_value_t completion = ecma_get_number (arguments_list_p[i], args + i);

    if (ecma_is_value_error_mark (completion))
    {
      return completion;
    }
  }

  /* the first field is always replaced, by NaN when no argument came */
  const uint32_t field_count = converted_count > 0 ? converted_count : 1;
  const bool is_local = ecma_date_routine_is_local (builtin_routine_id);

  if (is_local)
  {
    time += ecma_date_local_time_zone (time);
  }

  ecma_number_t date;

  // Splits setters by their place in the enum. Numbers 28 to 35 change the time within the day,
  // and 20 to 27 change the day.
  if (builtin_routine_id >= ECMA_DATE_PROTOTYPE_SET_HOURS)
  {
    // An invalid date has no day to put the new time in. The arguments have been converted by now,
    // so their side effects have happened, but nothing is stored.
    if (ecma_number_is_nan (time))
    {
      return ecma_make_nan_value ();
    }

    /* h, m, s, ms; the routine's first field and those after it are replaced */
    ecma_number_t fields[4] = { ecma_date_hour_from_time (time),
                                ecma_date_min_from_time (time),
                                ecma_date_sec_from_time (time),
                                ecma_date_ms_from_time (time) };
    // Two ids, local and UTC, share a field. SET_HOURS is 28 and gives 0, SET_UTC_MINUTES is 31
    // and gives 3 / 2 = 1, and SET_UTC_MILLISECONDS is 35 and gives 3.
    const uint32_t first_field = (ecma_date_routine_number (builtin_routine_id) - 28) / 2;
    // The longest run of each setter ends at index 3, as with setMinutes, which starts at 1 and
    // takes up to 3 values.
    ZORVY_ASSERT (first_field + field_count <= 4);

    for (uint32_t i = 0; i < field_count; i++)
    {
      fields[first_field + i] = args[i];
    }

    // The fields may be out of range. setHours(25) makes a time longer than a day, which carries
    // over to 01:00 of the next day.
    date = ecma_date_make_date (ecma_date_day (time), ecma_date_make_time (fields[0], fields[1], fields[2], fields[3]));
  }
  else
  {
    // Holds for both setFullYear forms and setYear, the ids before setMonth.
    const bool is_year_setter = builtin_routine_id <= ECMA_DATE_PROTOTYPE_SET_YEAR;

    if (ecma_number_is_nan (time))
    {
      if (!is_year_setter)
      {
        return ecma_make_nan_value ();
      }
      // A year setter can revive an invalid date. It starts from 0, the first of January 1970 at
      // midnight, and since the local shift is already past, setFullYear(2020) gives local
      // midnight on the first of January 2020.
      time = 0;
    }

    /* year, month, date */
    ecma_number_t fields[3] = { ecma_date_year_from_time (time),
                                ecma_date_month_from_time (time),
                                ecma_date_date_from_time (time) };
    uint32_t first_field;

    switch (builtin_routine_id)
    {
      case ECMA_DATE_PROTOTYPE_SET_MONTH:
      case ECMA_DATE_PROTOTYPE_SET_UTC_MONTH:
      {
        first_field = 1;
        break;
      }
      case ECMA_DATE_PROTOTYPE_SET_DATE:
      case ECMA_DATE_PROTOTYPE_SET_UTC_DATE:
      {
        first_field = 2;
        break;
      }
      default:
      {
        // The year setters start at the year itself.
        first_field = 0;
        break;
      }
    }
    // Here too the longest runs end at the last field: 0 + 3 for setFullYear, 1 + 2 for setMonth,
    // 2 + 1 for setDate.
    ZORVY_ASSERT (first_field + field_count <= 3);

    for (uint32_t i = 0; i < field_count; i++)
    {
      fields[first_field + i] = args[i];
    }

    /* the two-digit test is on the integer part: -0.5 is the year 1900 */
    if (builtin_routine_id == ECMA_DATE_PROTOTYPE_SET_YEAR && !ecma_number_is_nan (fields[0]))
    {
      const ecma_number_t year_int = ecma_number_trunc (fields[0]);

      // setYear(99.9) becomes 1999, while setYear(100) stays the year 100. setFullYear does no
      // such mapping, so setFullYear(99) is the year 99.
      if (year_int >= 0 && year_int <= 99)
      {
        fields[0] = 1900 + year_int;
      }
    }

    // A month or date past its range carries over, so month 12 is January of the next year. The
    // time of day is kept, and a NaN field makes the whole date NaN.
    date = ecma_date_make_date (ecma_date_make_day (fields[0], fields[1], fields[2]), ecma_date_time_within_day (time));
  }

  // Undoes the shift made at the top, so the block keeps holding UTC. Both shifts depend on the
  // same flag and must stay paired.
  if (is_local)
  {
    date = ecma_date_utc (date);
  }

  *time_p = ecma_date_time_clip (date);
  // Returns the clipped value that was stored, which is NaN when the date is out of range.
  return ecma_make_number_value (*time_p);
}

// Works on objects that are not Dates, since it goes through the object's own conversion and its
// toISOString property and does not read a time block. The object reference from the first step
// has to be dropped on each way out.
static ecma_value_t
ecma_builtin_date_prototype_to_json (ecma_value_t this_arg)
{
  const ecma_value_t obj_value = ecma_op_to_object (this_arg);

  if (ecma_is_value_error_mark (obj_value))
  {
    return obj_value;
  }

  ecma_object_t *obj_p = ecma_get_object_from_value (obj_value);
  const ecma_value_t time_value = ecma_op_to_primitive (obj_value, ECMA_PREFERRED_TYPE_NUMBER);

  if (ecma_is_value_error_mark (time_value))
  {
    ecma_deref_object (obj_p);
    return time_value;
  }

  // A primitive that is not a number, such as a string, is not tested and goes on to toISOString.
  // NaN and the infinities give null, so toISOString is not called and cannot throw its RangeError
  // for them.
  if (ecma_is_value_number (time_value))
  {
    const ecma_number_t time = ecma_get_number_from_value (time_value);

    if (ecma_number_is_nan (time) || ecma_number_is_infinity (time))
    {
      ecma_free_value (time_value);
      ecma_deref_object (obj_p);
      return ECMA_VALUE_JS_NULL;
    }
  }
  ecma_free_value (time_value);

  const ecma_value_t to_iso_value = ecma_op_object_get_by_magic_id (obj_p, LIT_MAGIC_STRING_TO_ISO_STRING);
  // The method is already fetched with a reference of its own, so the object can go before the
  // result is tested, which covers the error path too.
  ecma_deref_object (obj_p);

  if (ecma_is_value_error_mark (to_iso_value))
  {
    return to_iso_value;
  }

  if (!ecma_op_is_callable (to_iso_value))
  {
    ecma_free_value (to_iso_value);
    return ecma_raise_type_error (NULL);
  }

  ecma_object_t *to_iso_func_p = ecma_get_object_from_value (to_iso_value);
  const ecma_value_t ret_value = ecma_op_function_call (to_iso_func_p, this_arg, NULL, 0);

  // The function is held until the call returns, because the script may remove or replace the
  // property while it runs.
  ecma_deref_object (to_iso_func_p);
  return ret_value;
}

static ecma_value_t
ecma_builtin_date_prototype_routines (uint16_t builtin_routine_id,
                                      ecma_value_t this_arg,
                                      const ecma_value_t arguments_list_p[],
                                      uint32_t arguments_number)
{
  // Has to come before the time block is looked up, or toJSON on an object that is not a Date
  // would raise a TypeError.
  if (builtin_routine_id == ECMA_DATE_PROTOTYPE_TO_JSON)
  {
    return ecma_builtin_date_prototype_to_json (this_arg);
  }

  // Guards the range comparisons below, which assume an id from the enum.
  if (builtin_routine_id < ECMA_BUILTIN_ID__COUNT || builtin_routine_id > ECMA_DATE_PROTOTYPE_TO_JSON)
  {
    return ECMA_VALUE_EMPTY;
  }

  // From here on this must be a Date; the getters, setters and text forms share the one check.
  ecma_number_t *time_p = ecma_date_get_time_value_p (this_arg);

  if (time_p == NULL)
  {
    return ecma_raise_type_error (NULL);
  }

  const ecma_number_t time = *time_p;

  // Numbers 0 to 19 are getters. This test and the next one must stay in this order, as the
  // setters are what is left up to 35.
  if (builtin_routine_id <= ECMA_DATE_PROTOTYPE_GET_TIMEZONE_OFFSET)
  {
    return ecma_builtin_date_prototype_dispatch_get (builtin_routine_id, time);
  }

  if (builtin_routine_id <= ECMA_DATE_PROTOTYPE_SET_UTC_MILLISECONDS)
  {
    return ecma_builtin_date_prototype_dispatch_set (builtin_routine_id,
                                                     time,
                                                     time_p,
                                                     arguments_list_p,
                                                     arguments_number);
  }

  switch (builtin_routine_id)
  {
    case ECMA_DATE_PROTOTYPE_GET_TIME:
    {
      return ecma_make_number_value (time);
    }
    case ECMA_DATE_PROTOTYPE_SET_TIME:
    {
      ecma_number_t new_time;
      // A failed conversion returns before the write, so the stored time is not replaced.
      const ecma_value_t completion =
        ecma_get_number (ecma_builtin_get_argument (arguments_list_p, arguments_number, 0), &new_time);

      if (ecma_is_value_error_mark (completion))
      {
        return completion;
      }

      *time_p = ecma_date_time_clip (new_time);
      return ecma_make_number_value (*time_p);
    }
    case ECMA_DATE_PROTOTYPE_TO_ISO_STRING:
    {
      // toISOString throws on an invalid date, whereas the other text forms return a fixed text.
      // That is why it is handled before the NaN test below.
      if (ecma_number_is_nan (time) || ecma_number_is_infinity (time))
      {
        return ecma_raise_range_error (NULL);
      }
      return ecma_date_value_to_iso_string (time);
    }
    default:
    {
      break;
    }
  }

  // Numbers 36 to 39, the four text forms, are what reaches this point.
  if (ecma_number_is_nan (time))
  {
    return ecma_make_magic_string_value (LIT_MAGIC_STRING_INVALID_DATE_UL);
  }

  // The stored time is handed over without a local shift, so the helpers receive UTC.
  switch (builtin_routine_id)
  {
    case ECMA_DATE_PROTOTYPE_TO_STRING:
    {
      return ecma_date_value_to_string (time);
    }
    case ECMA_DATE_PROTOTYPE_TO_DATE_STRING:
    {
      return ecma_date_value_to_date_string (time);
    }
    case ECMA_DATE_PROTOTYPE_TO_TIME_STRING:
    {
      return ecma_date_value_to_time_string (time);
    }
    default:
    {
      ZORVY_ASSERT (builtin_routine_id == ECMA_DATE_PROTOTYPE_TO_UTC_STRING);
      return ecma_date_value_to_utc_string (time);
    }
  }
}

#define ZORVY_BUILTIN_NAME date_prototype
#define ZORVY_BUILTIN_ROUTINES ecma_builtin_date_prototype_routines
#include "ecma-builtin-internal-routines-template.h"

#endif /* ZORVY_NUMBER_TYPE_FLOAT64 */
