/* Snapshots from outside: every damaged byte and every cut of a valid snapshot is refused or runs, never worse. */
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "zorvy.h"

namespace
{

/* Code that reaches most of what a block can hold: nested functions and
 * closures, mapped arguments, every context record, literals of every kind,
 * references of both forms and a regular expression. */
const char program[] =
  "var total = 0, text = 'start', o = { a: 1.5, get g () { return 2; }, s: [1, , 'x'] };\n"
  "function add (a, b) { arguments[0] = 3; return a + b; }\n"
  "var fact = function f (n) { return n <= 1 ? 1 : n * f (n - 1); };\n"
  "function counter () { var c = 0; return function () { return ++c; }; }\n"
  "var next = counter (); next (); total += next ();\n"
  "for (var k in o) { if (k === 's') continue; text += k; }\n"
  "try { with (o) { total += a; } throw new Error ('e'); } catch (e) { total += e.message.length; }\n"
  "finally { total += 0.25; }\n"
  "switch (total) { case 1: text += '1'; break; default: text += 'd'; }\n"
  "for (var i = 0; i < 3; i++) { total += fact (i) + add (i, 1); }\n"
  "delete o.a; typeof missing; total -= (total > 3 ? 1 : 2);\n"
  "text += /b+/g.exec ('abbc')[0] + o.g + o.s.length + -0 + 1e10;\n"
  "text + total;";

/* Child exit codes: 0 ran or was refused, 3 ran into the time limit. */
#define CHILD_TIME_LIMIT 3

// Leaves through _exit, which may be called from a signal handler and runs none of the exit
// handlers the child inherited from the test runner. The code tells the parent that the child was
// still looping, not that it crashed.
void
on_alarm (int)
{
  _exit (CHILD_TIME_LIMIT);
}

/* Runs the buffer as a snapshot in a child process, both ways and as a function. */
void
expect_survives (const std::vector<uint8_t> &bytes, const std::string &what)
{
  // The child takes the crash or abort, so the parent can read the outcome from the wait status
  // and go on to the next input.
  const pid_t pid = fork ();
  ASSERT_GE (pid, 0);

  if (pid == 0)
  {
    // The handler must be in place before the alarm is set: unhandled, SIGALRM kills the process,
    // and the parent would count that as a crash.
    signal (SIGALRM, on_alarm);
    alarm (2); /* a damaged branch may loop, as a script may */

    // Word storage gives the alignment a snapshot needs. The count is rounded up and one zero word
    // is added: 5 bytes take 3 words, and 0 bytes still take 1, so there is a real pointer to
    // pass. The exact byte size goes to the calls separately.
    std::vector<uint32_t> words ((bytes.size () + 3) / 4 + 1);
    if (!bytes.empty ())
    {
      memcpy (words.data (), bytes.data (), bytes.size ());
    }

    zorvy_init (ZORVY_START_PLAIN);
    for (const bool copy : { false, true })
    {
      zorvy_release_value (zorvy_exec_snapshot (words.data (), bytes.size (), copy));
    }
    // Reads the same words again after both runs. A refused load gives an error value, which is
    // not a function, so it skips the call and is just released.
    const zorvy_api_value_t func = zorvy_load_function_snapshot_at (words.data (), bytes.size (), 0, false);
    if (zorvy_value_is_function (func))
    {
      const zorvy_api_value_t undefined = zorvy_create_undefined ();
      zorvy_release_value (zorvy_call_function (func, undefined, NULL, 0));
      zorvy_release_value (undefined);
    }
    zorvy_release_value (func);
    zorvy_cleanup (); /* fails if a refused load left a block behind */
    // The child must end here. If it returned, it would carry on with the parent's loop and fork
    // children of its own.
    _exit (0);
  }

  int status = 0;
  ASSERT_EQ (waitpid (pid, &status, 0), pid);
  // The exit code means something only after a normal exit, so WIFEXITED is tested first. Death by
  // a signal fails, as does an exit code other than 0 or 3.
  EXPECT_TRUE (WIFEXITED (status) && (WEXITSTATUS (status) == 0 || WEXITSTATUS (status) == CHILD_TIME_LIMIT))
    << what << (WIFSIGNALED (status) ? " signal " : " exit ")
    << (WIFSIGNALED (status) ? WTERMSIG (status) : WEXITSTATUS (status));
}

/* Merges a damaged input with a good one in a child process and runs every merged function. */
void
expect_merge_survives (const std::vector<uint8_t> &damaged, const std::vector<uint8_t> &good, const std::string &what)
{
  const pid_t pid = fork ();
  ASSERT_GE (pid, 0);

  if (pid == 0)
  {
    signal (SIGALRM, on_alarm);
    alarm (2);

    std::vector<uint32_t> first ((damaged.size () + 3) / 4 + 1);
    std::vector<uint32_t> second ((good.size () + 3) / 4 + 1);
    // Copies without a check for empty input, because the caller asserts that both snapshots hold
    // bytes and damage does not change the length.
    memcpy (first.data (), damaged.data (), damaged.size ());
    memcpy (second.data (), good.data (), good.size ());
    const uint32_t *inputs[2] = { first.data (), second.data () };
    size_t sizes[2] = { damaged.size (), good.size () };
    static uint32_t out[1 << 14];
    const char *error_p = NULL;

    zorvy_init (ZORVY_START_PLAIN);
    const size_t size = zorvy_merge_snapshots (inputs, sizes, 2, out, sizeof (out), &error_p);
    // Success must come with no message and failure with one. Size 0 with a NULL message makes
    // both sides true and exits with 4, which the parent does not accept.
    if ((size == 0) == (error_p == NULL))
    {
      _exit (4);
    }
    // Word 4 of the header is the number of functions. Even indexes run in place and odd ones
    // copied. After a failed merge the size test keeps the loop from reading the output at all.
    for (size_t i = 0; size > 0 && i < out[4]; i++)
    {
      zorvy_release_value (zorvy_exec_snapshot_at (out, size, i, i % 2 != 0));
    }
    zorvy_cleanup ();
    _exit (0);
  }

  int status = 0;
  ASSERT_EQ (waitpid (pid, &status, 0), pid);
  EXPECT_TRUE (WIFEXITED (status) && (WEXITSTATUS (status) == 0 || WEXITSTATUS (status) == CHILD_TIME_LIMIT))
    << what << (WIFSIGNALED (status) ? " signal " : " exit ")
    << (WIFSIGNALED (status) ? WTERMSIG (status) : WEXITSTATUS (status));
}

// Starts and stops the engine itself, so it must not be called while one is running. It also means
// the parent has no live engine when the tests fork. The result is empty when saving failed.
std::vector<uint8_t>
save (const char *source_p, uint32_t flags)
{
  static uint32_t buffer[1 << 14];
  zorvy_init (ZORVY_START_PLAIN);
  const size_t size = zorvy_parse_and_save_snapshot_with_args ((const zorvy_char_t *) source_p, strlen (source_p), NULL,
                                                               0, flags, buffer, sizeof (buffer));
  zorvy_cleanup ();
  return std::vector<uint8_t> ((const uint8_t *) buffer, (const uint8_t *) buffer + size);
}

void
damage_every_byte (const std::vector<uint8_t> &snapshot)
{
  // With no bytes the loop would do nothing and the test would pass without trying anything.
  ASSERT_FALSE (snapshot.empty ());

  for (size_t position = 0; position < snapshot.size (); position++)
  {
    // The masks flip a low, a middle and the top bit, then all bits: 0x18 becomes 0x19, 0x08, 0x98
    // and 0xE7. No mask is zero, so the byte does change every time.
    for (const uint8_t mask : { 0x01, 0x10, 0x80, 0xFF })
    {
      std::vector<uint8_t> bad = snapshot;
      bad[position] ^= mask;
      expect_survives (bad, "byte " + std::to_string (position) + " ^ " + std::to_string (mask));
    }
  }
}

// The other tests accept a refusal, so they would also pass if this program never loaded. This one
// shows that the starting point does run and ends in a string.
TEST (snapshot_fuzz, the_undamaged_program_runs)
{
  const std::vector<uint8_t> snapshot = save (program, 0);
  ASSERT_FALSE (snapshot.empty ());

  std::vector<uint32_t> words ((snapshot.size () + 3) / 4);
  memcpy (words.data (), snapshot.data (), snapshot.size ());

  zorvy_init (ZORVY_START_PLAIN);
  const zorvy_api_value_t result = zorvy_exec_snapshot (words.data (), snapshot.size (), false);
  EXPECT_FALSE (zorvy_value_has_error_flag (result));
  EXPECT_TRUE (zorvy_value_is_string (result));
  zorvy_release_value (result);
  zorvy_cleanup ();
}

TEST (snapshot_fuzz, every_damaged_byte_is_refused_or_runs)
{
  damage_every_byte (save (program, 0));
}

TEST (snapshot_fuzz, every_damaged_byte_of_strict_eval_code_is_refused_or_runs)
{
  damage_every_byte (save ("'use strict'; var f = function (a, b) { return [a, b, this]; }; f (1, 2).length",
                           ZORVY_SNAPSHOT_WRITE_AS_EVAL | ZORVY_SNAPSHOT_WRITE_STRICT));
}

TEST (snapshot_fuzz, every_damaged_byte_of_static_code_is_refused_or_runs)
{
  // Static code cannot hold ordinary names such as x, so the source keeps to length and name. Any
  // other choice could make the save come back empty.
  damage_every_byte (save ("length = 5; for (name in { length: 1 }) { length += 2; } (function () { return length; }) ()",
                           ZORVY_SNAPSHOT_WRITE_STATIC));
}

TEST (snapshot_fuzz, merging_a_damaged_input_fails_or_gives_a_snapshot_that_is_refused_or_runs)
{
  const std::vector<uint8_t> damaged = save (program, 0);
  // Saved as eval code while the damaged input is a global script, so the merge has to carry both
  // kinds of function offset.
  const std::vector<uint8_t> good = save ("var t = 'other'; t + 2.5", ZORVY_SNAPSHOT_WRITE_AS_EVAL);
  ASSERT_FALSE (damaged.empty ());
  ASSERT_FALSE (good.empty ());

  for (size_t position = 0; position < damaged.size (); position++)
  {
    for (const uint8_t mask : { 0x01, 0xFF })
    {
      std::vector<uint8_t> bad = damaged;
      bad[position] ^= mask;
      expect_merge_survives (bad, good, "byte " + std::to_string (position) + " ^ " + std::to_string (mask));
    }
  }
}

TEST (snapshot_fuzz, every_cut_is_refused_or_runs)
{
  const std::vector<uint8_t> snapshot = save (program, 0);
  ASSERT_FALSE (snapshot.empty ());

  // Starts at the empty buffer and stops one byte short, since the full length is the undamaged
  // snapshot.
  for (size_t size = 0; size < snapshot.size (); size++)
  {
    expect_survives (std::vector<uint8_t> (snapshot.begin (), snapshot.begin () + size), "cut " + std::to_string (size));
  }
}

} // namespace
