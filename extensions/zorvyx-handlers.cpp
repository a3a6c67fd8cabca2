/* Extension handlers: the assert, gc and print host functions and their installation, on the public interface only. */
#include "zorvy-port.h"
#include "zorvy.h"

// Host functions that scripts call, plus the helper that binds such a handler to a name on the
// global object. Arguments are only lent to a handler, while the value it returns passes to the
// engine, which throws it if it carries the error flag. Printing converts one argument at a time,
// copies its text in pieces through a stack buffer and sends each byte to the port's output
// channel.
extern "C" zorvy_api_value_t
zorvyx_handler_assert (const zorvy_api_value_t func_obj_val,
                       const zorvy_api_value_t this_p,
                       const zorvy_api_value_t args_p[],
                       const zorvy_length_t args_cnt)
{
  (void) func_obj_val;
  (void) this_p;

  // The count is tested first, so args_p[0] is not read when there are no arguments. Truthiness is
  // not enough: assert (1) and assert (true, 'x') both fail.
  if (args_cnt == 1 && zorvy_value_is_boolean (args_p[0]) && zorvy_get_boolean_value (args_p[0]))
  {
    return zorvy_create_boolean (true);
  }

  /* No way back into the script: the port ends the process itself. */
  zorvy_port_log (ZORVY_PORT_LOG_ERROR, "Script Error: assertion failed\n");
  zorvy_port_fatal (ERR_FAILED_INTERNAL_ASSERTION);
}

extern "C" zorvy_api_value_t
zorvyx_handler_gc (const zorvy_api_value_t func_obj_val,
                   const zorvy_api_value_t this_p,
                   const zorvy_api_value_t args_p[],
                   const zorvy_length_t args_cnt)
{
  (void) func_obj_val;
  (void) this_p;
  (void) args_p;
  (void) args_cnt;

  zorvy_gc ();
  return zorvy_create_undefined ();
}

/* Bytes of one piece of a printed string. */
#define ZORVYX_PRINT_BUFFER_SIZE 256u

/* The code units that a piece of CESU-8 encodes: one per byte that is no continuation byte. */
static zorvy_length_t
zorvyx_code_units_in (const zorvy_char_t *buffer_p, zorvy_size_t size)
{
  zorvy_length_t units = 0;

  for (zorvy_size_t i = 0; i < size; i++)
  {
    // Bytes C3 A9 (one character) count 1, as A9 is a continuation byte; a surrogate pair, two
    // three-byte sequences, counts 2, as in UTF-16.
    if ((buffer_p[i] & 0xc0u) != 0x80u)
    {
      units++;
    }
  }
  return units;
}

static void
zorvyx_print_string (const zorvy_api_value_t string)
{
  static const char zero_char_text[] = "\\u0000";
  zorvy_char_t buffer[ZORVYX_PRINT_BUFFER_SIZE];
  zorvy_length_t position = 0;

  while (true)
  {
    // A code unit takes at least one byte, so 256 units are enough to fill the buffer.
    const zorvy_size_t size =
      zorvy_substring_to_char_buffer (string, position, position + ZORVYX_PRINT_BUFFER_SIZE, buffer, sizeof (buffer));

    if (size == 0)
    {
      return;
    }

    for (zorvy_size_t i = 0; i < size; i++)
    {
      if (buffer[i] == 0)
      {
        for (const char *text_p = zero_char_text; *text_p != '\0'; text_p++)
        {
          zorvyx_port_handler_print_char (*text_p);
        }
      }
      else
      {
        zorvyx_port_handler_print_char ((char) buffer[i]);
      }
    }

    // Positions are in code units, not bytes: 85 three-byte characters fill 255 bytes but advance
    // by 85.
    position += zorvyx_code_units_in (buffer, size);
  }
}

extern "C" zorvy_api_value_t
zorvyx_handler_print (const zorvy_api_value_t func_obj_val,
                      const zorvy_api_value_t this_p,
                      const zorvy_api_value_t args_p[],
                      const zorvy_length_t args_cnt)
{
  (void) func_obj_val;
  (void) this_p;

  zorvy_api_value_t result = zorvy_create_undefined ();

  for (zorvy_length_t i = 0; i < args_cnt; i++)
  {
    const zorvy_api_value_t string = zorvy_value_to_string (args_p[i]);

    if (zorvy_value_has_error_flag (string))
    {
      result = string; /* thrown on into the script; nothing after it is printed */
      break;
    }

    // Placed after the conversion, so an argument that throws leaves no trailing space.
    if (i > 0)
    {
      zorvyx_port_handler_print_char (' ');
    }

    zorvyx_print_string (string);
    zorvy_release_value (string);
  }

  // Reached after a failed conversion too, so a partly printed line is still ended.
  zorvyx_port_handler_print_char ('\n');
  return result;
}

extern "C" zorvy_api_value_t
zorvyx_handler_register_global (const zorvy_char_t *name_p, zorvy_host_handler_t handler_p)
{
  const zorvy_api_value_t global_object = zorvy_get_global_object ();
  const zorvy_api_value_t name = zorvy_create_string (name_p);
  const zorvy_api_value_t function = zorvy_create_external_function (handler_p);

  const zorvy_api_value_t result = zorvy_set_property (global_object, name, function);

  // Only the local handles go; a stored property keeps the function alive.
  zorvy_release_value (function);
  zorvy_release_value (name);
  zorvy_release_value (global_object);
  return result;
}
