/* Default port: process end, logging, clock, time zone and character output over the C runtime. */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(_WIN32)
#include <sys/timeb.h>
#else
#include <sys/time.h>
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

#if defined(_WIN32)

extern "C" double
zorvy_port_get_current_time (void)
{
  struct _timeb tb;
  _ftime (&tb);
  return (double) tb.time * 1000.0 + (double) tb.millitm;
}

extern "C" bool
zorvy_port_get_time_zone (zorvy_port_tz_info_t *tz_p)
{
  struct _timeb tb;
  _ftime (&tb);
  tz_p->minutes_west = (int32_t) tb.timezone;
  tz_p->dst_in_effect = tb.dstflag > 0 ? 1 : 0;
  return true;
}

#else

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
  struct timeval tv;
  struct timezone tz;

  if (gettimeofday (&tv, &tz) != 0)
  {
    return false;
  }
  tz_p->minutes_west = (int32_t) tz.tz_minuteswest;
  tz_p->dst_in_effect = tz.tz_dsttime > 0 ? 1 : 0;
  return true;
}

#endif

extern "C" void
zorvyx_port_handler_print_char (char c)
{
  putchar ((unsigned char) c);
}
