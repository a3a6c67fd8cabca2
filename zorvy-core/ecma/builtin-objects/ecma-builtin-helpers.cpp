/* Helpers that several built-ins share: the class text of Object.prototype.toString. */
#include "ecma-builtin-helpers.h"

#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-gc.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"
#include "ecma-objects.h"

/* "[object " + class name + "]"; the longest class name, "Uint8ClampedArray", needs 26 bytes. */
#define ECMA_BUILTIN_HELPER_CLASS_TEXT_SIZE 27u

extern "C" ecma_value_t
ecma_builtin_helper_object_to_string (ecma_value_t this_arg)
{
  lit_magic_string_id_t type_string;

  if (ecma_is_value_undefined (this_arg))
  {
    type_string = LIT_MAGIC_STRING_UNDEFINED_UL;
  }
  else if (ecma_is_value_null (this_arg))
  {
    type_string = LIT_MAGIC_STRING_NULL_UL;
  }
  else
  {
    const ecma_value_t obj_this = ecma_op_to_object (this_arg);

    if (ecma_is_value_error_mark (obj_this))
    {
      return obj_this;
    }

    ecma_object_t *obj_p = ecma_get_object_from_value (obj_this);
    type_string = ecma_object_get_class_name (obj_p);
    ecma_deref_object (obj_p);
  }

  const lit_utf8_byte_count_t buffer_size = ECMA_BUILTIN_HELPER_CLASS_TEXT_SIZE;
  lit_utf8_octet_t str_buffer[ECMA_BUILTIN_HELPER_CLASS_TEXT_SIZE];
  lit_utf8_octet_t *buffer_ptr = str_buffer;

  const lit_magic_string_id_t parts[] = {
    LIT_MAGIC_STRING_CHAR_OPEN_BRACKET,  LIT_MAGIC_STRING_OBJECT, LIT_MAGIC_STRING_CHAR_SPACE, type_string,
    LIT_MAGIC_STRING_CHAR_CLOSE_BRACKET,
  };

  for (const lit_magic_string_id_t part : parts)
  {
    buffer_ptr = lit_copy_magic_string_to_buffer (part,
                                                  buffer_ptr,
                                                  (lit_utf8_byte_count_t) (buffer_size - (buffer_ptr - str_buffer)));
    ZORVY_ASSERT (buffer_ptr <= str_buffer + buffer_size);
  }

  ecma_string_t *ret_string_p =
    ecma_new_ecma_string_from_utf8 (str_buffer, (lit_utf8_byte_count_t) (buffer_ptr - str_buffer));
  return ecma_make_string_value (ret_string_p);
}
