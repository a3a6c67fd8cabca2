/* Error.prototype: its rows and toString, which every error kind inherits. */
#include "ecma-builtins-internal.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-helpers-string.h"
#include "ecma-objects.h"

// Defines the properties of Error.prototype and builds the "name: message" text of an error. The
// routine dispatcher passes this to the toString code, which fetches both parts through one helper
// and joins them only when neither is empty. Each part is an owned string reference, so every exit
// either returns it or releases it.
typedef enum
{
  ECMA_ERROR_PROTOTYPE_ROUTINE_TO_STRING = ECMA_BUILTIN_ID__COUNT,
} ecma_error_prototype_routine_t;

// The name and message rows are what a lookup finds when an error object does not define its own.
extern "C" constexpr ecma_builtin_prop_desc_row_t ecma_builtin_error_prototype_property_descriptor_list[] = {
  ecma_builtin_row_object (LIT_MAGIC_STRING_CONSTRUCTOR,
                           ECMA_BUILTIN_ID_ERROR,
                           ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_string (LIT_MAGIC_STRING_NAME, LIT_MAGIC_STRING_ERROR_UL, ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_string (LIT_MAGIC_STRING_MESSAGE, LIT_MAGIC_STRING__EMPTY, ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_TO_STRING,
                            ECMA_ERROR_PROTOTYPE_ROUTINE_TO_STRING,
                            0,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_end (),
};
static_assert (ecma_builtin_rows_are_well_formed (ecma_builtin_error_prototype_property_descriptor_list));

/* [[Get]] of name converted to a string; undefined gives the default. */
static ecma_value_t
ecma_builtin_error_prototype_get_text (ecma_object_t *object_p,
                                       lit_magic_string_id_t name_id,
                                       lit_magic_string_id_t default_id)
{
  // The lookup may run a getter, so it can fail; the error goes back to the caller.
  const ecma_value_t value = ecma_op_object_get_by_magic_id (object_p, name_id);

  if (ecma_is_value_error_mark (value))
  {
    return value;
  }

  // Only undefined selects the default; null is converted like other values and gives "null".
  if (ecma_is_value_undefined (value))
  {
    return ecma_make_magic_string_value (default_id);
  }

  const ecma_value_t text_value = ecma_op_to_string (value);
  // The fetched value is released whether or not the conversion succeeded.
  ecma_free_value (value);
  return text_value;
}

static ecma_value_t
ecma_builtin_error_prototype_object_to_string (ecma_value_t this_arg)
{
  // Any object is accepted, not just errors; a primitive this raises a TypeError.
  if (!ecma_is_value_object (this_arg))
  {
    return ecma_raise_type_error (NULL);
  }

  ecma_object_t *object_p = ecma_get_object_from_value (this_arg);
  // The name is fetched and converted fully before message is touched, so a failing name hides any
  // effect of reading message.
  const ecma_value_t name_value =
    ecma_builtin_error_prototype_get_text (object_p, LIT_MAGIC_STRING_NAME, LIT_MAGIC_STRING_ERROR_UL);

  if (ecma_is_value_error_mark (name_value))
  {
    return name_value;
  }

  const ecma_value_t msg_value =
    ecma_builtin_error_prototype_get_text (object_p, LIT_MAGIC_STRING_MESSAGE, LIT_MAGIC_STRING__EMPTY);

  if (ecma_is_value_error_mark (msg_value))
  {
    // The name is already owned at this point and would leak without this.
    ecma_free_value (name_value);
    return msg_value;
  }

  ecma_string_t *name_string_p = ecma_get_string_from_value (name_value);
  ecma_string_t *msg_string_p = ecma_get_string_from_value (msg_value);

  // With an empty name the message is returned alone, without a separator. If both are empty, the
  // result is the empty message string.
  if (ecma_string_is_empty (name_string_p))
  {
    ecma_deref_ecma_string (name_string_p);
    return msg_value;
  }

  if (ecma_string_is_empty (msg_string_p))
  {
    ecma_deref_ecma_string (msg_string_p);
    return name_value;
  }

  const lit_utf8_byte_count_t name_size = ecma_string_get_size (name_string_p);
  const lit_utf8_byte_count_t colon_size = lit_get_magic_string_size (LIT_MAGIC_STRING_CHAR_COLON);
  const lit_utf8_byte_count_t space_size = lit_get_magic_string_size (LIT_MAGIC_STRING_CHAR_SPACE);
  const lit_utf8_byte_count_t msg_size = ecma_string_get_size (msg_string_p);
  // The exact byte count of the joined text: "TypeError" and "bad" need 9 + 1 + 1 + 3 = 14. The
  // sum is formed in size_t, and the same value is needed again to free the block.
  const size_t size = (size_t) name_size + colon_size + space_size + msg_size;

  lit_utf8_octet_t *buffer_p = (lit_utf8_octet_t *) zmem_heap_alloc_block (size);
  lit_utf8_octet_t *cursor_p = buffer_p;

  // Each copy moves the cursor by the bytes written, so the four pieces must be written in output
  // order.
  cursor_p += ecma_string_copy_to_cesu8_buffer (name_string_p, cursor_p, name_size);
  cursor_p = lit_copy_magic_string_to_buffer (LIT_MAGIC_STRING_CHAR_COLON, cursor_p, colon_size);
  cursor_p = lit_copy_magic_string_to_buffer (LIT_MAGIC_STRING_CHAR_SPACE, cursor_p, space_size);
  cursor_p += ecma_string_copy_to_cesu8_buffer (msg_string_p, cursor_p, msg_size);
  // The pieces must fill the buffer exactly, because the string is created from all size bytes.
  ZORVY_ASSERT (cursor_p == buffer_p + size);

  ecma_string_t *result_string_p = ecma_new_ecma_string_from_utf8 (buffer_p, (lit_utf8_byte_count_t) size);

  // The buffer and both parts are released only after the result string has been created.
  zmem_heap_free_block (buffer_p, size);
  ecma_deref_ecma_string (name_string_p);
  ecma_deref_ecma_string (msg_string_p);
  return ecma_make_string_value (result_string_p);
}

static ecma_value_t
ecma_builtin_error_prototype_routines (uint16_t builtin_routine_id,
                                       ecma_value_t this_arg,
                                       const ecma_value_t arguments_list_p[],
                                       uint32_t arguments_number)
{
  ZORVY_UNUSED (arguments_list_p);
  ZORVY_UNUSED (arguments_number);

  switch (builtin_routine_id)
  {
    case ECMA_ERROR_PROTOTYPE_ROUTINE_TO_STRING:
    {
      return ecma_builtin_error_prototype_object_to_string (this_arg);
    }
    default:
    {
      // Unknown ids give the empty value, with no look at this.
      return ECMA_VALUE_EMPTY;
    }
  }
}

// The template included below needs both names defined first.
#define ZORVY_BUILTIN_NAME error_prototype
#define ZORVY_BUILTIN_ROUTINES ecma_builtin_error_prototype_routines
#include "ecma-builtin-internal-routines-template.h"
