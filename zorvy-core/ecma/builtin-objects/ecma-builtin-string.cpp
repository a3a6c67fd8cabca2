/* The String constructor: its rows, its call and construct handlers and fromCharCode. */
#include "ecma-builtins-internal.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-helpers-conversion.h"
#include "ecma-helpers-string.h"
#include "ecma-string-object.h"
#include "lit-strings.h"
#include "zmem.h"

// Implements the String function object: a plain call converts the first argument to a string, a
// construct call passes the arguments on to create a string object, and fromCharCode builds a
// string from numbers. The row list names the properties that the registry creates on demand. A
// fromCharCode call arrives as a routine id, which ecma_builtin_string_routines maps to its worker
// function. Routine ids start at ECMA_BUILTIN_ID__COUNT, so they cannot be mistaken for built-in
// ids, which share the same field in a function object.
typedef enum
{
  ECMA_STRING_ROUTINE_FROM_CHAR_CODE = ECMA_BUILTIN_ID__COUNT,
} ecma_string_routine_t;

// Constants at namespace scope have internal linkage by default; extern "C" gives the list the
// external linkage that the registry needs to refer to it.
extern "C" constexpr ecma_builtin_prop_desc_row_t ecma_builtin_string_property_descriptor_list[] = {
  ecma_builtin_row_number (LIT_MAGIC_STRING_LENGTH, 1, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_object (LIT_MAGIC_STRING_PROTOTYPE, ECMA_BUILTIN_ID_STRING_PROTOTYPE, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_FROM_CHAR_CODE,
                            ECMA_STRING_ROUTINE_FROM_CHAR_CODE,
                            1,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_end (),
};
static_assert (ecma_builtin_rows_are_well_formed (ecma_builtin_string_property_descriptor_list));

static ecma_value_t
ecma_builtin_string_object_from_char_code (const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  if (arguments_number == 0)
  {
    return ecma_make_magic_string_value (LIT_MAGIC_STRING__EMPTY);
  }

  // Room for the longest encoding of each unit is taken up front, so the loop needs no bounds test
  // or regrowth.
  const size_t buffer_size = (size_t) arguments_number * LIT_UTF8_MAX_BYTES_IN_CODE_UNIT;
  lit_utf8_octet_t *buffer_p = (lit_utf8_octet_t *) zmem_heap_alloc_block (buffer_size);
  lit_utf8_byte_count_t size = 0;

  for (uint32_t i = 0; i < arguments_number; i++)
  {
    ecma_number_t number;
    const ecma_value_t conversion = ecma_get_number (arguments_list_p[i], &number);

    // Converting an object can run script code that throws. The buffer is released before the
    // error goes to the caller, and later arguments are left unconverted.
    if (ecma_is_value_error_mark (conversion))
    {
      zmem_heap_free_block (buffer_p, buffer_size);
      return conversion;
    }

    // The cast keeps just the low bits that fit a code unit: with 16-bit units 65601 becomes 65,
    // the letter A.
    const lit_code_unit_t code_unit = (lit_code_unit_t) ecma_number_to_uint32 (number);
    size += lit_code_unit_to_utf8 (code_unit, buffer_p + size);
  }

  ZORVY_ASSERT (size <= buffer_size);

  ecma_string_t *ret_string_p = ecma_new_ecma_string_from_utf8 (buffer_p, size);
  zmem_heap_free_block (buffer_p, buffer_size);
  return ecma_make_string_value (ret_string_p);
}

extern "C" ecma_value_t
ecma_builtin_string_dispatch_call (const ecma_value_t arguments_list_p[], uint32_t arguments_list_len)
{
  ZORVY_ASSERT (arguments_list_len == 0 || arguments_list_p != NULL);

  // The count is tested, not the value: String () gives the empty string, while String (undefined)
  // goes on to the conversion.
  if (arguments_list_len == 0)
  {
    return ecma_make_magic_string_value (LIT_MAGIC_STRING__EMPTY);
  }

  return ecma_op_to_string (arguments_list_p[0]);
}

extern "C" ecma_value_t
ecma_builtin_string_dispatch_construct (const ecma_value_t arguments_list_p[], uint32_t arguments_list_len)
{
  ZORVY_ASSERT (arguments_list_len == 0 || arguments_list_p != NULL);

  return ecma_op_create_string_object (arguments_list_p, arguments_list_len);
}

static ecma_value_t
ecma_builtin_string_routines (uint16_t builtin_routine_id,
                              ecma_value_t this_arg,
                              const ecma_value_t arguments_list_p[],
                              uint32_t arguments_number)
{
  ZORVY_UNUSED (this_arg);

  switch (builtin_routine_id)
  {
    case ECMA_STRING_ROUTINE_FROM_CHAR_CODE:
    {
      return ecma_builtin_string_object_from_char_code (arguments_list_p, arguments_number);
    }
    default:
    {
      // An empty value is no legal result, and ecma_builtin_dispatch_call asserts against it.
      return ECMA_VALUE_EMPTY;
    }
  }
}

#define ZORVY_BUILTIN_ROUTINES ecma_builtin_string_routines
#define ZORVY_BUILTIN_NAME string
#include "ecma-builtin-internal-routines-template.h"
