/* Default port: process end, logging, clock, time zone and character output over the C runtime
 * (and, on Windows, the time-zone query of KERNEL32). */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/time.h>
#include <time.h>
#endif

#include "zorvy-port.h"

/* The port's own state lives outside the engine context: it outlasts engine restarts. */
static void *zorvy_port_instance_p = NULL;
static bool zorvy_port_abort_on_fail = false;
static zorvy_port_log_level_t zorvy_port_log_level = ZORVY_PORT_LOG_ERROR;

extern "C" void
zorvy_port_default_set_abort_on_fail (bool flag)
{
  zorvy_port_abort_on_fail = flag;
}

extern "C" bool
zorvy_port_default_is_abort_on_fail (void)
{
  return zorvy_port_abort_on_fail;
}

extern "C" void
zorvy_port_fatal (zorvy_fatal_reason_t code)
{
  /* A host may pass any int: read it as one, not as the enumeration. */
  static_assert (sizeof (code) == sizeof (int));
  int status;
  memcpy (&status, &code, sizeof (status));

  /* Running out of memory is an ordinary end, never a crash dump. */
  if (status != 0 && status != (int) ERR_OUT_OF_MEMORY && zorvy_port_default_is_abort_on_fail ())
  {
    abort ();
  }
  exit (status);
}

extern "C" void
zorvy_port_default_set_log_level (zorvy_port_log_level_t level)
{
  zorvy_port_log_level = level;
}

extern "C" zorvy_port_log_level_t
zorvy_port_default_get_log_level (void)
{
  return zorvy_port_log_level;
}

extern "C" void
zorvy_port_log (zorvy_port_log_level_t level, const char *format, ...)
{
  if (level <= zorvy_port_default_get_log_level ())
  {
    va_list args;
    va_start (args, format);
    vfprintf (stderr, format, args);
    va_end (args);
  }
}

extern "C" void
zorvy_port_default_set_instance (void *instance_p)
{
  zorvy_port_instance_p = instance_p;
}

extern "C" void *
zorvy_port_get_current_instance (void)
{
  return zorvy_port_instance_p;
}

/* The record keeps minutes west of UTC and a daylight-saving flag worth one hour; the minutes
 * are set so that the two together give the zone's real offset east of UTC, whatever its
 * daylight saving amounts to. */
static void
zorvy_port_set_time_zone (zorvy_port_tz_info_t *tz_p, int32_t minutes_east, bool is_daylight)
{
  tz_p->dst_in_effect = is_daylight ? 1 : 0;
  tz_p->minutes_west = tz_p->dst_in_effect * 60 - minutes_east;
}

#if defined(_WIN32)

typedef VOID (WINAPI *zorvy_port_file_time_reader_t) (LPFILETIME);

/* The finest system clock there is: GetSystemTimePreciseAsFileTime (Windows 8
 * on, 100 ns), looked up once so that the DLL still loads where it is missing
 * and the coarse GetSystemTimeAsFileTime is used instead. */
static zorvy_port_file_time_reader_t
zorvy_port_file_time_reader (void)
{
  static zorvy_port_file_time_reader_t reader_p = NULL;

  if (reader_p == NULL)
  {
    HMODULE kernel32 = GetModuleHandleW (L"kernel32.dll");
    FARPROC precise_p = kernel32 != NULL ? GetProcAddress (kernel32, "GetSystemTimePreciseAsFileTime") : NULL;

    reader_p = (precise_p != NULL) ? (zorvy_port_file_time_reader_t) (void (*) (void)) precise_p
                                   : GetSystemTimeAsFileTime;
  }
  return reader_p;
}

extern "C" double
zorvy_port_get_current_time (void)
{
  /* A file time counts 100 ns steps from 1601-01-01 UTC. */
  const uint64_t ticks_per_second = 10000000;
  const uint64_t ticks_to_1970 = UINT64_C (116444736000000000);
  FILETIME ft;

  zorvy_port_file_time_reader () (&ft);

  const uint64_t ticks = ((uint64_t) ft.dwHighDateTime << 32) | ft.dwLowDateTime;

  if (ticks < ticks_to_1970)
  {
    return 0.0;
  }
  /* Seconds and the rest convert separately, as on the other platforms, so fractions of a millisecond stay. */
  const uint64_t since_1970 = ticks - ticks_to_1970;
  return (double) (since_1970 / ticks_per_second) * 1000.0 + (double) (since_1970 % ticks_per_second) / 10000.0;
}

extern "C" bool
zorvy_port_get_time_zone (zorvy_port_tz_info_t *tz_p)
{
  TIME_ZONE_INFORMATION info;
  const DWORD zone_id = GetTimeZoneInformation (&info);

  if (zone_id == TIME_ZONE_ID_INVALID)
  {
    return false;
  }

  /* The bias is minutes west of UTC; the one of the season in effect is added to it. */
  const bool is_daylight = (zone_id == TIME_ZONE_ID_DAYLIGHT);
  LONG bias = info.Bias;

  if (is_daylight)
  {
    bias += info.DaylightBias;
  }
  else if (zone_id == TIME_ZONE_ID_STANDARD)
  {
    bias += info.StandardBias;
  }

  zorvy_port_set_time_zone (tz_p, (int32_t) -bias, is_daylight);
  return true;
}

#else

/* The second at which the zone settings were last read. */
static time_t zorvy_port_zone_read_at = (time_t) -1;

extern "C" double
zorvy_port_get_current_time (void)
{
  struct timeval tv;

  if (gettimeofday (&tv, NULL) != 0)
  {
    return 0.0;
  }
  /* Seconds and microseconds convert separately, so fractions of a millisecond stay. */
  return (double) tv.tv_sec * 1000.0 + (double) tv.tv_usec / 1000.0;
}

extern "C" bool
zorvy_port_get_time_zone (zorvy_port_tz_info_t *tz_p)
{
  const time_t now = time (NULL);
  struct tm local;

  if (now == (time_t) -1)
  {
    return false;
  }

  /* localtime_r need not look at the zone settings again, and looking costs a file-system
   * call when TZ is unset: once a second is enough for a changed zone to show. */
  if (now != zorvy_port_zone_read_at)
  {
    tzset ();
    zorvy_port_zone_read_at = now;
  }

  if (localtime_r (&now, &local) == NULL)
  {
    return false;
  }

  zorvy_port_set_time_zone (tz_p, (int32_t) (local.tm_gmtoff / 60), local.tm_isdst > 0);
  return true;
}

#endif

extern "C" void
zorvyx_port_handler_print_char (char c)
{
  putchar ((unsigned char) c);
}
