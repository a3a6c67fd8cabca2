/* Port layer: how the engine reaches the operating system (process end, logging, clock, output). */
#ifndef ZORVY_PORT_H
#define ZORVY_PORT_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Unrecoverable conditions; the code is also the process exit status. */
typedef enum
{
  ERR_OUT_OF_MEMORY = 10,
  ERR_REF_COUNT_LIMIT = 12,
  ERR_FAILED_INTERNAL_ASSERTION = 120
} zorvy_fatal_reason_t;

/* Log levels: a message is written when its level is at or below the current one. */
typedef uint32_t zorvy_port_log_level_t;
#define ZORVY_PORT_LOG_ERROR ((zorvy_port_log_level_t) 0)
#define ZORVY_PORT_LOG_DEBUG ((zorvy_port_log_level_t) 2)
#define ZORVY_PORT_LOG_TRACE ((zorvy_port_log_level_t) 3)

/* Local time-zone information as the platform reports it. */
typedef struct
{
  int32_t minutes_west; /* minutes west of UTC */
  int32_t dst_in_effect; /* 1 while daylight-saving time is in effect, else 0 */
} zorvy_port_tz_info_t;

#if defined(__GNUC__)
#define ZORVY_PORT_NORETURN __attribute__ ((noreturn))
#define ZORVY_PORT_PRINTF(f, a) __attribute__ ((format (printf, f, a)))
#else
#define ZORVY_PORT_NORETURN
#define ZORVY_PORT_PRINTF(f, a)
#endif

/* Ends the process: exit (code), or abort () when abort-on-fail is set and the
 * code is neither 0 nor ERR_OUT_OF_MEMORY. */
void zorvy_port_fatal (zorvy_fatal_reason_t code) ZORVY_PORT_NORETURN;

/* Writes the formatted message to standard error when level <= the current log level. */
void zorvy_port_log (zorvy_port_log_level_t level, const char *format, ...) ZORVY_PORT_PRINTF (2, 3);

void zorvy_port_default_set_log_level (zorvy_port_log_level_t level);
zorvy_port_log_level_t zorvy_port_default_get_log_level (void);
void zorvy_port_default_set_abort_on_fail (bool flag);
bool zorvy_port_default_is_abort_on_fail (void);

/* An opaque pointer kept for the host; the engine never reads it. */
void zorvy_port_default_set_instance (void *instance_p);
void *zorvy_port_get_current_instance (void);

/* Milliseconds since 1970-01-01 UTC, 0 when the clock cannot be read. */
double zorvy_port_get_current_time (void);

/* Fills the record and returns true; returns false, leaving it untouched, when unknown. */
bool zorvy_port_get_time_zone (zorvy_port_tz_info_t *tz_p);

/* Writes one byte to standard output: the output channel of the print handler. */
void zorvyx_port_handler_print_char (char c);

#ifdef __cplusplus
}
#endif
#endif /* !ZORVY_PORT_H */
