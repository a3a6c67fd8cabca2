/* Checks and child-process runs for the C-interface tests, which see the engine through its public headers only. */
#ifndef C99_TEST_H
#define C99_TEST_H

#define _POSIX_C_SOURCE 200809L /* fork, pipe, dup2 */

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#if defined(_WIN32)
#include <io.h>
#include <process.h>
#else
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "zorvy-port.h"
#include "zorvy.h"

static int c99_failures;

#define CHECK(cond)                                                             \
  do                                                                            \
  {                                                                             \
    if (!(cond))                                                                \
    {                                                                           \
      fprintf (stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      c99_failures++;                                                           \
    }                                                                           \
  } while (0)

#define CHECK_EQ(actual, expected)                                                                              \
  do                                                                                                            \
  {                                                                                                             \
    const long long actual_value = (long long) (actual);                                                        \
    const long long expected_value = (long long) (expected);                                                    \
    if (actual_value != expected_value)                                                                         \
    {                                                                                                           \
      fprintf (stderr, "%s:%d: %s is %lld, not %lld\n", __FILE__, __LINE__, #actual, actual_value, expected_value); \
      c99_failures++;                                                                                           \
    }                                                                                                           \
  } while (0)

/* Text helpers: the C string of a literal as interface text. */
#define C99_TEXT(literal) ((const zorvy_char_t *) (literal))

/* A string value made from a literal. */
static inline zorvy_api_value_t
c99_string (const char *text_p)
{
  return zorvy_create_string_sz_from_utf8 ((const zorvy_char_t *) text_p, (zorvy_size_t) strlen (text_p));
}

/* True when the value is a string of exactly these UTF-8 bytes. */
static inline int
c99_is_string (zorvy_api_value_t value, const char *text_p, size_t text_size)
{
  zorvy_char_t buffer[1024];

  if (!zorvy_value_is_string (value) || text_size > sizeof (buffer))
  {
    return 0;
  }

  const zorvy_size_t size = zorvy_string_to_utf8_char_buffer (value, buffer, sizeof (buffer));
  return size == text_size && memcmp (buffer, text_p, text_size) == 0;
}

#define C99_IS_STRING(value, literal) c99_is_string ((value), (literal), sizeof (literal) - 1)

/* The standard error type an error value holds, or 0. */
static inline int
c99_error_kind (zorvy_api_value_t value)
{
  return zorvy_value_has_error_flag (value) ? (int) zorvy_get_error_type (value) : 0;
}

/* Runs the function in a child process with its standard output and error
 * going into the buffer (zero-terminated, cut at its size); returns the
 * child's exit status, or 128 + the signal that ended it.  A function that
 * returns exits with 0. */
#if !defined(_WIN32)

static inline int
c99_run_child (void (*function_p) (void), char *output_p, size_t output_size)
{
  int fds[2];

  fflush (stdout);
  fflush (stderr);

  if (pipe (fds) != 0)
  {
    return -1;
  }

  const pid_t pid = fork ();

  if (pid < 0)
  {
    return -1;
  }

  if (pid == 0)
  {
    close (fds[0]);
    dup2 (fds[1], 1);
    dup2 (fds[1], 2);
    close (fds[1]);
    function_p ();
    exit (0);
  }

  close (fds[1]);

  size_t used = 0;
  char discard[256];

  while (1)
  {
    char *target_p = (used + 1 < output_size) ? output_p + used : discard;
    const size_t room = (used + 1 < output_size) ? output_size - 1 - used : sizeof (discard);
    const ssize_t got = read (fds[0], target_p, room);

    if (got <= 0)
    {
      break;
    }
    if (target_p != discard)
    {
      used += (size_t) got;
    }
  }

  close (fds[0]);
  output_p[used] = '\0';

  int status = 0;
  waitpid (pid, &status, 0);

  if (WIFSIGNALED (status))
  {
    return 128 + WTERMSIG (status);
  }
  return WEXITSTATUS (status);
}

#else /* _WIN32 */

/* Windows has no fork: the program runs itself again with the offset of the
 * function from this one and the name of a file for its output, and the copy
 * calls the function before main (the constructor below).  The file lies in
 * the working directory, named after the parent process. */
#define C99_CHILD_OPTION "--c99-child"

static inline int
c99_run_child (void (*function_p) (void), char *output_p, size_t output_size)
{
  char offset_text[32];
  char file_name[64];

  fflush (stdout);
  fflush (stderr);
  sprintf (offset_text, "%lld", (long long) ((intptr_t) function_p - (intptr_t) c99_run_child));
  sprintf (file_name, "c99-child-%d.out", _getpid ());

  const char *const args[] = { __argv[0], C99_CHILD_OPTION, offset_text, file_name, NULL };
  const intptr_t status = _spawnv (_P_WAIT, __argv[0], args);
  size_t used = 0;
  FILE *file_p = fopen (file_name, "rb");

  if (file_p != NULL)
  {
    used = fread (output_p, 1, output_size - 1, file_p);
    fclose (file_p);
    remove (file_name);
  }
  output_p[used] = '\0';
  return (int) status;
}

__attribute__ ((constructor)) static void
c99_child_start (void)
{
  if (__argc == 4 && strcmp (__argv[1], C99_CHILD_OPTION) == 0)
  {
    void (*function_p) (void) = (void (*) (void)) ((intptr_t) c99_run_child + (intptr_t) atoll (__argv[2]));

    if (freopen (__argv[3], "wb", stdout) == NULL || _dup2 (_fileno (stdout), 2) != 0)
    {
      exit (125);
    }
    function_p ();
    exit (0);
  }
}

#endif /* _WIN32 */

/* Result line and exit status of a test program. */
static inline int
c99_finish (const char *name_p)
{
  if (c99_failures == 0)
  {
    printf ("%s: all checks passed\n", name_p);
    return 0;
  }
  printf ("%s: %d checks failed\n", name_p, c99_failures);
  return 1;
}

#endif /* !C99_TEST_H */
