/* A small host: scripts get one native function, and an uncaught error is reported. */
#include <stdio.h>
#include <string.h>

#include "zorvy.h"

/* add (a, b): the sum of two numbers, or a TypeError thrown into the script. */
static zorvy_api_value_t
add (const zorvy_api_value_t function, const zorvy_api_value_t this_value,
     const zorvy_api_value_t args[], const zorvy_length_t count)
{
  (void) function;
  (void) this_value;
  if (count != 2 || !zorvy_value_is_number (args[0]) || !zorvy_value_is_number (args[1]))
  {
    return zorvy_create_error (ZORVY_ERROR_KIND_TYPE, (const zorvy_char_t *) "add takes two numbers");
  }
  return zorvy_create_number (zorvy_get_number_value (args[0]) + zorvy_get_number_value (args[1]));
}

int
main (void)
{
  const char *source = "print ('2 + 3 =', add (2, 3));\nadd ('two', 3);\n";
  int status = 0;

  zorvy_init (ZORVY_START_PLAIN);
  zorvy_release_value (zorvyx_handler_register_global ((const zorvy_char_t *) "print", zorvyx_handler_print));
  zorvy_release_value (zorvyx_handler_register_global ((const zorvy_char_t *) "add", add));

  zorvy_api_value_t result = zorvy_eval ((const zorvy_char_t *) source, (zorvy_size_t) strlen (source), false);
  if (zorvy_value_has_error_flag (result))
  {
    /* What was thrown, as text: "TypeError: add takes two numbers". */
    zorvy_api_value_t thrown = zorvy_get_value_without_error_flag (result);
    zorvy_api_value_t text = zorvy_value_to_string (thrown);
    zorvy_char_t buffer[256];
    zorvy_size_t size = zorvy_string_to_utf8_char_buffer (text, buffer, sizeof (buffer));
    fprintf (stderr, "Uncaught %.*s\n", (int) size, (const char *) buffer);
    zorvy_release_value (text);
    zorvy_release_value (thrown);
    status = 1;
  }
  zorvy_release_value (result);
  zorvy_cleanup ();
  return status;
}
