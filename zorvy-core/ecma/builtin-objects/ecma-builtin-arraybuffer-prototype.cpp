/* ArrayBuffer.prototype: the byteLength getter and slice. */
#include <string.h>

#include "ecma-arraybuffer-object.h"
#include "ecma-builtin-helpers.h"
#include "ecma-builtins-internal.h"
#include "ecma-conversion.h"
#include "ecma-gc.h"

// Serves the byteLength getter and slice of ArrayBuffer objects. The property table pairs a name
// with a routine id, and the routines function at the end switches on that id. Both routines check
// this before reading it as a buffer, since a script can call them on other values. slice turns
// its arguments into offsets within the source, start before end, then makes a fresh buffer and
// copies the bytes into it, so source and result share no storage. A failed conversion ends the
// call before a buffer is made.
typedef enum
{
  ECMA_ARRAYBUFFER_PROTOTYPE_ROUTINE_BYTE_LENGTH_GETTER = ECMA_BUILTIN_ID__COUNT,
  ECMA_ARRAYBUFFER_PROTOTYPE_ROUTINE_SLICE,
} ecma_arraybuffer_prototype_routine_t;

// The extern "C" gives the table external linkage, which a constexpr array at file scope would not
// otherwise have.
extern "C" constexpr ecma_builtin_prop_desc_row_t ecma_builtin_arraybuffer_prototype_property_descriptor_list[] = {
  ecma_builtin_row_object (LIT_MAGIC_STRING_CONSTRUCTOR,
                           ECMA_BUILTIN_ID_ARRAYBUFFER,
                           ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_getter (LIT_MAGIC_STRING_BYTE_LENGTH,
                           ECMA_ARRAYBUFFER_PROTOTYPE_ROUTINE_BYTE_LENGTH_GETTER,
                           ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_SLICE,
                            ECMA_ARRAYBUFFER_PROTOTYPE_ROUTINE_SLICE,
                            2,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_end (),
};
static_assert (ecma_builtin_rows_are_well_formed (ecma_builtin_arraybuffer_prototype_property_descriptor_list));

/* A relative index of a converted argument; the error mark when the conversion failed. */
static ecma_value_t
ecma_builtin_arraybuffer_prototype_relative_index (ecma_value_t arg, uint32_t length, uint32_t *out_index_p)
{
  ecma_number_t number;
  const ecma_value_t completion = ecma_get_number (arg, &number);

  // On failure out_index_p is left as it was, and the error goes back through slice unchanged.
  if (ecma_is_value_error_mark (completion))
  {
    return completion;
  }

  *out_index_p = ecma_builtin_helper_array_index_normalize (length, number);
  return ECMA_VALUE_EMPTY;
}

static ecma_value_t
ecma_builtin_arraybuffer_prototype_object_slice (ecma_value_t this_arg, ecma_value_t start, ecma_value_t end)
{
  if (!ecma_is_arraybuffer (this_arg))
  {
    return ecma_raise_type_error (NULL);
  }

  ecma_object_t *object_p = ecma_get_object_from_value (this_arg);
  const uint32_t length = ecma_arraybuffer_get_length (object_p);
  uint32_t first = 0;
  uint32_t final = length;

  ecma_value_t completion = ecma_builtin_arraybuffer_prototype_relative_index (start, length, &first);

  if (ecma_is_value_error_mark (completion))
  {
    return completion;
  }

  // An undefined end keeps final at the full length. Converted to a number it would be NaN, which
  // names no end.
  if (!ecma_is_value_undefined (end))
  {
    completion = ecma_builtin_arraybuffer_prototype_relative_index (end, length, &final);

    if (ecma_is_value_error_mark (completion))
    {
      return completion;
    }
  }

  // An end before the start gives an empty buffer. With first 6 and final 2 the unsigned
  // subtraction would wrap to a huge length, so it is made only when final is larger.
  const uint32_t new_length = final > first ? final - first : 0;
  ecma_object_t *new_buffer_p = ecma_arraybuffer_new_object (new_length);

  // No buffer came back, so there is nothing to release before raising.
  if (new_buffer_p == NULL)
  {
    return ecma_raise_range_error (NULL);
  }

  /* valueOf of an argument cannot change this buffer's length, so first + new_length stays inside it. */
  memcpy (ecma_arraybuffer_get_buffer (new_buffer_p), ecma_arraybuffer_get_buffer (object_p) + first, new_length);
  return ecma_make_object_value (new_buffer_p);
}

static ecma_value_t
ecma_builtin_arraybuffer_prototype_routines (uint16_t builtin_routine_id,
                                             ecma_value_t this_arg,
                                             const ecma_value_t arguments_list_p[],
                                             uint32_t arguments_number)
{
  switch (builtin_routine_id)
  {
    case ECMA_ARRAYBUFFER_PROTOTYPE_ROUTINE_BYTE_LENGTH_GETTER:
    {
      if (!ecma_is_arraybuffer (this_arg))
      {
        return ecma_raise_type_error (NULL);
      }
      return ecma_make_uint32_value (ecma_arraybuffer_get_length (ecma_get_object_from_value (this_arg)));
    }
    case ECMA_ARRAYBUFFER_PROTOTYPE_ROUTINE_SLICE:
    {
      return ecma_builtin_arraybuffer_prototype_object_slice (
        this_arg,
        ecma_builtin_get_argument (arguments_list_p, arguments_number, 0),
        ecma_builtin_get_argument (arguments_list_p, arguments_number, 1));
    }
    // An id outside the enum yields the empty value, which is not an error mark.
    default:
    {
      return ECMA_VALUE_EMPTY;
    }
  }
}

#define ZORVY_BUILTIN_NAME arraybuffer_prototype
#define ZORVY_BUILTIN_ROUTINES ecma_builtin_arraybuffer_prototype_routines
#include "ecma-builtin-internal-routines-template.h"
