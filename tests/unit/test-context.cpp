/* Fatal stops, consistency-check reports and the default port. */
#include <gtest/gtest.h>
#include <signal.h>

#include "zcontext.h"
#include "zmem.h"
#include "zorvy-api.h"


/* A line number in a death test's expected output; GoogleTest on Windows has only its simple expressions. */
#if defined(_WIN32)
#define LINE_NUMBER_RE "\\d+"
#else
#define LINE_NUMBER_RE "[0-9]+"
#endif

namespace
{
#if defined(_WIN32)
/* abort there ends the process with status 3, not by a signal. */
const auto aborted = testing::ExitedWithCode (3);
#else
const auto aborted = testing::KilledBySignal (SIGABRT);
#endif

/* Each case ends the process: code, abort-on-fail flag, how it must end, what it prints. */
struct fatal_case_t
{
  // Passed to zorvy_fatal and, when the process does not abort, also the exit status expected from
  // it.
  int code;
  bool abort_on_fail;
  bool aborts;
  // Matched against the standard error output of the ended process. The ^ and $ anchors matter,
  // because an unanchored pattern would accept extra output around the message.
  const char *message_re;
};

constexpr fatal_case_t fatal_cases[] = {
  { ERR_OUT_OF_MEMORY, false, false, "^Error: ERR_OUT_OF_MEMORY\n$" },
  { ERR_OUT_OF_MEMORY, true, false, "^Error: ERR_OUT_OF_MEMORY\n$" }, /* never aborts */
  { ERR_REF_COUNT_LIMIT, false, false, "^Error: ERR_REF_COUNT_LIMIT\n$" },
  { ERR_REF_COUNT_LIMIT, true, true, "^Error: ERR_REF_COUNT_LIMIT\n$" },
  { ERR_FAILED_INTERNAL_ASSERTION, false, false, "^Error: ERR_FAILED_INTERNAL_ASSERTION\n$" },
  { ERR_FAILED_INTERNAL_ASSERTION, true, true, "^Error: ERR_FAILED_INTERNAL_ASSERTION\n$" },
  { 0, true, false, "^$" },
  { 3, false, false, "^$" }, /* other codes log nothing */
};
} // namespace

TEST (context_death, fatal_codes_messages_and_exit)
{
  for (const fatal_case_t &c : fatal_cases)
  {
    SCOPED_TRACE (c.code);
    auto run = [&] () {
      zorvy_port_default_set_abort_on_fail (c.abort_on_fail);
      zorvy_fatal ((zorvy_fatal_reason_t) c.code);
    };
    if (c.aborts)
    {
      EXPECT_EXIT (run (), aborted, c.message_re);
    }
    else
    {
      EXPECT_EXIT (run (), testing::ExitedWithCode (c.code), c.message_re);
    }
  }
}

TEST (context_death, port_fatal_ends_without_message)
{
  // Calling the port directly skips the "Error:" line that zorvy_fatal prints, so only the exit
  // status tells the reason.
  EXPECT_EXIT (zorvy_port_fatal (ERR_FAILED_INTERNAL_ASSERTION), testing::ExitedWithCode (120), "^$");
  EXPECT_EXIT (
    {
      zorvy_port_default_set_abort_on_fail (true);
      zorvy_port_fatal (ERR_OUT_OF_MEMORY);
    },
    testing::ExitedWithCode (10),
    "^$");
}

TEST (context_death, assertion_reports)
{
  // The report is followed by the fatal error line, so a failed assertion ends through the same
  // path as zorvy_fatal, with status 120.
  EXPECT_EXIT (zorvy_assert_fail ("a == b", "zorvy-core/zmem/zmem-heap", "zmem_heap_init", 42),
               testing::ExitedWithCode (120),
               "^ICE: Assertion 'a == b' failed at zorvy-core/zmem/zmem-heap\\(zmem_heap_init\\):42\\.\n"
               "Error: ERR_FAILED_INTERNAL_ASSERTION\n$");
  // The largest 32-bit line number shows that it is printed as unsigned; signed formatting would
  // give -1.
  EXPECT_EXIT (zorvy_unreachable ("zorvy-core/api/zorvy", "f", 4294967295u),
               testing::ExitedWithCode (120),
               "^ICE: Unreachable control path at zorvy-core/api/zorvy\\(f\\):4294967295 was executed\\.\n"
               "Error: ERR_FAILED_INTERNAL_ASSERTION\n$");
}

TEST (context_death, engine_checks_name_their_source_without_extension)
{
  /* A real check inside the library: freeing a null block. */
  EXPECT_EXIT (
    {
      zorvy_init (ZORVY_START_PLAIN);
      zmem_heap_free_block (NULL, 8);
    },
    testing::ExitedWithCode (120),
    "^ICE: Assertion 'zmem_is_heap_pointer \\(ptr\\)' failed at zorvy-core/zmem/zmem-heap\\(zmem_heap_free_block\\):" LINE_NUMBER_RE "\\.\n"
    "Error: ERR_FAILED_INTERNAL_ASSERTION\n$");
}

// API calls outside the span between zorvy_init and zorvy_cleanup must stop the process: before
// any start, after a cleanup, and for a second start without a cleanup.
TEST (context_death, interface_guard)
{
  // Contains the exact line of the guard, 106, so moving zorvy_assert_api_available within its
  // source means updating this pattern. The 184 expected for zorvy_init below is tied in the same
  // way.
  const char *guard_re = "^ICE: Unreachable control path at zorvy-core/api/zorvy\\(zorvy_assert_api_available\\):106 "
                         "was executed\\.\nError: ERR_FAILED_INTERNAL_ASSERTION\n$";
  EXPECT_EXIT (zorvy_cleanup (), testing::ExitedWithCode (120), guard_re);
  EXPECT_EXIT (zorvy_gc (), testing::ExitedWithCode (120), guard_re);
  EXPECT_EXIT (
    {
      zorvy_init (ZORVY_START_PLAIN);
      zorvy_cleanup ();
      zorvy_gc ();
    },
    testing::ExitedWithCode (120),
    guard_re);
  EXPECT_EXIT (
    {
      zorvy_init (ZORVY_START_PLAIN);
      zorvy_init (ZORVY_START_PLAIN);
    },
    testing::ExitedWithCode (120),
    "^ICE: Unreachable control path at zorvy-core/api/zorvy\\(zorvy_init\\):184 was executed\\.\n"
    "Error: ERR_FAILED_INTERNAL_ASSERTION\n$");
}

// At the initial error level only "error 1|" is printed. After raising the level to debug,
// "debug|" passes and "trace|" is still dropped. The exit status reports whether the level
// outlived the init and cleanup pair.
TEST (context_death, log_levels)
{
  /* Messages above the current level are dropped; the level survives engine restarts. */
  EXPECT_EXIT (
    {
      zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "debug\n");
      zorvy_port_log (ZORVY_PORT_LOG_TRACE, "trace\n");
      zorvy_port_log (ZORVY_PORT_LOG_ERROR, "error %d|", 1);
      zorvy_port_default_set_log_level (ZORVY_PORT_LOG_DEBUG);
      zorvy_init (ZORVY_START_PLAIN);
      zorvy_cleanup ();
      zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "debug|");
      zorvy_port_log (ZORVY_PORT_LOG_TRACE, "trace|");
      exit (zorvy_port_default_get_log_level () == ZORVY_PORT_LOG_DEBUG ? 0 : 1);
    },
    testing::ExitedWithCode (0),
    "^error 1\\|debug\\|$");
}

TEST (context, port_state_and_clock)
{
  // These defaults hold here because the death tests change the port state only in their child
  // processes.
  EXPECT_FALSE (zorvy_port_default_is_abort_on_fail ());
  EXPECT_EQ (zorvy_port_default_get_log_level (), ZORVY_PORT_LOG_ERROR);
  EXPECT_EQ (zorvy_port_get_current_instance (), nullptr);

  // Only its address is compared and its value is never read, so it needs no initial value.
  int instance;
  zorvy_port_default_set_instance (&instance);
  EXPECT_EQ (zorvy_port_get_current_instance (), &instance);

  /* Some time after 2020 and with a fraction of a millisecond possible. */
  double now = zorvy_port_get_current_time ();
  // The bound also checks the unit: a clock returning seconds would be a thousand times too small
  // and fail.
  EXPECT_GT (now, 1.5e12);

  // Both starting values lie outside the ranges accepted below (12345 is above 1440, and 7 is
  // neither 0 nor 1), so a call that reports success without filling the structure is caught.
  zorvy_port_tz_info_t tz = { 12345, 7 };
  ASSERT_TRUE (zorvy_port_get_time_zone (&tz));
  EXPECT_TRUE (tz.dst_in_effect == 0 || tz.dst_in_effect == 1);
  EXPECT_GE (tz.minutes_west, -24 * 60);
  EXPECT_LE (tz.minutes_west, 24 * 60);
}
