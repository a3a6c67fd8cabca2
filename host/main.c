/* Command-line host: runs script files one after another in one engine, with print, assert and gc. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zorvy.h"

/* Exit statuses of the host itself; a failed script assertion ends with 120. */
#define HOST_STATUS_OK 0
#define HOST_STATUS_UNCAUGHT 1
#define HOST_STATUS_USAGE 2

typedef struct
{
  const char *path_p;
  zorvy_api_value_t code;
} host_script_t;

/* The whole file, in a block of the host's own; NULL when it cannot be read or exceeds 4 GiB.
 * A file that can tell its length is read into a block of that size and one
 * byte more (which shows whether it grew meanwhile); others into a block
 * that doubles as it fills. */
static zorvy_char_t *
host_read_file (const char *path_p, zorvy_size_t *size_p)
{
  FILE *file_p = fopen (path_p, "rb");

  if (file_p == NULL)
  {
    return NULL;
  }

  size_t capacity = 4096, size = 0;

  if (fseek (file_p, 0, SEEK_END) == 0)
  {
    const long length = ftell (file_p);

    if (length >= 0 && (unsigned long) length < UINT32_MAX)
    {
      capacity = (size_t) length + 1;
    }
    rewind (file_p);
  }
  zorvy_char_t *buffer_p = (zorvy_char_t *) malloc (capacity);

  while (buffer_p != NULL)
  {
    size += fread (buffer_p + size, 1, capacity - size, file_p);

    if (size < capacity)
    {
      break;
    }

    zorvy_char_t *grown_p = (capacity > UINT32_MAX / 2) ? NULL : (zorvy_char_t *) realloc (buffer_p, capacity * 2);

    if (grown_p == NULL)
    {
      free (buffer_p);
      buffer_p = NULL;
      break;
    }
    buffer_p = grown_p;
    capacity *= 2;
  }

  if (buffer_p != NULL && ferror (file_p))
  {
    free (buffer_p);
    buffer_p = NULL;
  }

  fclose (file_p);
  *size_p = (zorvy_size_t) size;
  return buffer_p;
}

/* Writes a string value as UTF-8. */
static void
host_write_string (FILE *out_p, zorvy_api_value_t string)
{
  const zorvy_size_t size = zorvy_get_utf8_string_size (string);

  if (size == 0)
  {
    return;
  }

  zorvy_char_t *text_p = (zorvy_char_t *) malloc (size);

  if (text_p != NULL)
  {
    fwrite (text_p, 1, zorvy_string_to_utf8_char_buffer (string, text_p, size), out_p);
    free (text_p);
  }
}

/* The named property of an object as a string, or undefined when it is
 * absent or its conversion throws; the host owns the result. */
static zorvy_api_value_t
host_get_string_property (zorvy_api_value_t object, const char *name_p)
{
  zorvy_api_value_t name = zorvy_create_string ((const zorvy_char_t *) name_p);
  zorvy_api_value_t value = zorvy_get_property (object, name);
  zorvy_api_value_t string = zorvy_create_undefined ();

  zorvy_release_value (name);

  if (!zorvy_value_has_error_flag (value) && !zorvy_value_is_undefined (value))
  {
    string = zorvy_value_to_string (value);

    if (zorvy_value_has_error_flag (string))
    {
      zorvy_release_value (string);
      string = zorvy_create_undefined ();
    }
  }

  zorvy_release_value (value);
  return string;
}

/* "Uncaught TypeError: message" for an object with a name, "Uncaught 42" or
 * "Uncaught " and its own toString text for anything else thrown, and
 * "Uncaught exception" when that text cannot be had either.  The texts are
 * all taken (getters and toString may run script, which may print) before
 * the line is written. */
static void
host_report_uncaught (zorvy_api_value_t error)
{
  zorvy_api_value_t thrown = zorvy_get_value_without_error_flag (error);
  zorvy_api_value_t name = zorvy_create_undefined ();
  zorvy_api_value_t message = zorvy_create_undefined ();
  zorvy_api_value_t string = zorvy_create_undefined ();

  if (zorvy_value_is_object (thrown))
  {
    name = host_get_string_property (thrown, "name");
  }

  if (zorvy_value_is_string (name))
  {
    message = host_get_string_property (thrown, "message");
  }
  else
  {
    string = zorvy_value_to_string (thrown);
  }

  fflush (stdout);
  fputs ("Uncaught ", stderr);

  if (zorvy_value_is_string (name))
  {
    host_write_string (stderr, name);

    if (zorvy_get_string_size (message) > 0)
    {
      fputs (": ", stderr);
      host_write_string (stderr, message);
    }
  }
  else if (zorvy_value_has_error_flag (string))
  {
    fputs ("exception", stderr);
  }
  else
  {
    host_write_string (stderr, string);
  }

  fputc ('\n', stderr);
  zorvy_release_value (string);
  zorvy_release_value (message);
  zorvy_release_value (name);
  zorvy_release_value (thrown);
}

static void
host_register (const char *name_p, zorvy_host_handler_t handler_p)
{
  zorvy_release_value (zorvyx_handler_register_global ((const zorvy_char_t *) name_p, handler_p));
}

/* Every file is read and compiled before any runs, so a syntax error anywhere
 * runs nothing.  A text is not needed once compiled, so it goes at once. */
static int
host_run_scripts (host_script_t *scripts_p, int count)
{
  for (int i = 0; i < count; i++)
  {
    zorvy_size_t source_size;
    zorvy_char_t *source_p = host_read_file (scripts_p[i].path_p, &source_size);

    if (source_p == NULL)
    {
      fprintf (stderr, "zorvy-host: cannot read %s\n", scripts_p[i].path_p);
      return HOST_STATUS_UNCAUGHT;
    }

    scripts_p[i].code = zorvy_parse (source_p, source_size, false);
    free (source_p);

    if (zorvy_value_has_error_flag (scripts_p[i].code))
    {
      host_report_uncaught (scripts_p[i].code);
      return HOST_STATUS_UNCAUGHT;
    }
  }

  for (int i = 0; i < count; i++)
  {
    zorvy_api_value_t result = zorvy_run (scripts_p[i].code);

    if (!zorvy_value_has_error_flag (result))
    {
      zorvy_release_value (result);
      result = zorvy_run_all_enqueued_jobs ();
    }

    const int is_error = zorvy_value_has_error_flag (result);

    if (is_error)
    {
      host_report_uncaught (result);
    }

    zorvy_release_value (result);

    if (is_error)
    {
      return HOST_STATUS_UNCAUGHT;
    }
  }

  return HOST_STATUS_OK;
}

int
main (int argc, char **argv)
{
  if (argc > 1 && strcmp (argv[1], "--version") == 0)
  {
    zorvy_init (ZORVY_START_PLAIN);
    zorvy_cleanup ();
    printf ("zorvy-host (Zorvylite engine)\n");
    return HOST_STATUS_OK;
  }

  if (argc < 2)
  {
    fprintf (stderr, "usage: %s FILE.js... | --version\n", argv[0]);
    return HOST_STATUS_USAGE;
  }

  const int count = argc - 1;
  host_script_t *scripts_p = (host_script_t *) calloc ((size_t) count, sizeof (host_script_t));

  if (scripts_p == NULL)
  {
    fputs ("zorvy-host: out of memory\n", stderr);
    return HOST_STATUS_UNCAUGHT;
  }

  zorvy_init (ZORVY_START_PLAIN);

  host_register ("print", zorvyx_handler_print);
  host_register ("assert", zorvyx_handler_assert);
  host_register ("gc", zorvyx_handler_gc);

  for (int i = 0; i < count; i++)
  {
    scripts_p[i].path_p = argv[i + 1];
    scripts_p[i].code = zorvy_create_undefined ();
  }

  const int status = host_run_scripts (scripts_p, count);

  for (int i = 0; i < count; i++)
  {
    zorvy_release_value (scripts_p[i].code);
  }
  free (scripts_p);

  fflush (stdout);
  zorvy_cleanup ();
  return status;
}
