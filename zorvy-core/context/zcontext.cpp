/* Engine context storage, fatal stops and the reports of failed consistency checks. */
#include "zcontext.h"

extern "C" {
// Holds the engine's single state record and the last steps before the process stops. A failed
// check first logs where it happened and then goes through the common fatal exit, which logs the
// reason where it has a text and hands the code to the port layer. None of these functions returns
// to its caller.
zorvy_global_context_t zorvy_global_context;
}

extern "C" void
zorvy_fatal (zorvy_fatal_reason_t code)
{
  switch (code)
  {
    case ERR_OUT_OF_MEMORY:
    {
      zorvy_port_log (ZORVY_PORT_LOG_ERROR, "Error: ERR_OUT_OF_MEMORY\n");
      break;
    }
    case ERR_REF_COUNT_LIMIT:
    {
      zorvy_port_log (ZORVY_PORT_LOG_ERROR, "Error: ERR_REF_COUNT_LIMIT\n");
      break;
    }
    case ERR_FAILED_INTERNAL_ASSERTION:
    {
      zorvy_port_log (ZORVY_PORT_LOG_ERROR, "Error: ERR_FAILED_INTERNAL_ASSERTION\n");
      break;
    }
    default:
    {
      break; /* other codes end the process silently */
    }
  }

  zorvy_port_fatal (code);
}

extern "C" void
zorvy_assert_fail (const char *assertion_p, const char *file_p, const char *function_p, uint32_t line)
{
  zorvy_port_log (ZORVY_PORT_LOG_ERROR,
                  "ICE: Assertion '%s' failed at %s(%s):%lu.\n",
                  assertion_p,
                  file_p,
                  function_p,
                  (unsigned long) line);
  // One failed check thus leaves two log entries, first the place and then the reason
  // ERR_FAILED_INTERNAL_ASSERTION.
  zorvy_fatal (ERR_FAILED_INTERNAL_ASSERTION);
}

extern "C" void
zorvy_unreachable (const char *file_p, const char *function_p, uint32_t line)
{
  zorvy_port_log (ZORVY_PORT_LOG_ERROR,
                  "ICE: Unreachable control path at %s(%s):%lu was executed.\n",
                  file_p,
                  function_p,
                  (unsigned long) line);
  zorvy_fatal (ERR_FAILED_INTERNAL_ASSERTION);
}
