/* The RegExp constructor: its rows and its call and construct handlers. */
#include "ecma-builtins-internal.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-gc.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"
#include "ecma-objects.h"
#include "ecma-regexp-object.h"

// Turns a pattern and optional flags into a RegExp object. The call handler forwards to the
// construct handler, which normalises the two arguments to strings, passes them to the object
// creator and then drops its own references.
extern "C" constexpr ecma_builtin_prop_desc_row_t ecma_builtin_regexp_property_descriptor_list[] = {
  ecma_builtin_row_number (LIT_MAGIC_STRING_LENGTH, 2, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_object (LIT_MAGIC_STRING_PROTOTYPE, ECMA_BUILTIN_ID_REGEXP_PROTOTYPE, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_end (),
};
static_assert (ecma_builtin_rows_are_well_formed (ecma_builtin_regexp_property_descriptor_list));

extern "C" ecma_value_t
ecma_builtin_regexp_dispatch_construct (const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  const ecma_value_t pattern_value = ecma_builtin_get_argument (arguments_list_p, arguments_number, 0);
  const ecma_value_t flags_value = ecma_builtin_get_argument (arguments_list_p, arguments_number, 1);

  if (ecma_is_value_object (pattern_value)
      && ecma_object_class_is (ecma_get_object_from_value (pattern_value), LIT_MAGIC_STRING_REGEXP_UL))
  {
    // A RegExp pattern already has flags, so giving more is a TypeError, the same rule that
    // compile follows.
    if (!ecma_is_value_undefined (flags_value))
    {
      return ecma_raise_type_error (NULL);
    }

    ecma_ref_object (ecma_get_object_from_value (pattern_value));
    return pattern_value;
  }

  // Default for an undefined pattern. The source must not be empty, because a literal printed as
  // two bare slashes would read as a comment.
  ecma_string_t *pattern_str_p = ecma_get_magic_string (LIT_MAGIC_STRING_EMPTY_PATTERN_TEXT);

  if (!ecma_is_value_undefined (pattern_value))
  {
    const ecma_value_t str_value = ecma_op_to_string (pattern_value);

    if (ecma_is_value_error_mark (str_value))
    {
      return str_value;
    }

    pattern_str_p = ecma_get_string_from_value (str_value);

    if (ecma_string_is_empty (pattern_str_p))
    {
      ecma_deref_ecma_string (pattern_str_p);
      pattern_str_p = ecma_get_magic_string (LIT_MAGIC_STRING_EMPTY_PATTERN_TEXT);
    }
  }

  // NULL tells the creator that no flags were given, and tells the cleanup below that there is
  // nothing to drop.
  ecma_string_t *flags_str_p = NULL;

  if (!ecma_is_value_undefined (flags_value))
  {
    const ecma_value_t str_value = ecma_op_to_string (flags_value);

    if (ecma_is_value_error_mark (str_value))
    {
      // The pattern string is already held when the flags conversion fails, so it must be dropped
      // first.
      ecma_deref_ecma_string (pattern_str_p);
      return str_value;
    }

    flags_str_p = ecma_get_string_from_value (str_value);
  }

  const ecma_value_t ret_value = ecma_op_create_regexp_object (pattern_str_p, flags_str_p);

  // Both strings are released whether creation worked or not; ret_value may be the error mark and
  // is passed on as it is.
  ecma_deref_ecma_string (pattern_str_p);

  if (flags_str_p != NULL)
  {
    ecma_deref_ecma_string (flags_str_p);
  }

  return ret_value;
}

extern "C" ecma_value_t
ecma_builtin_regexp_dispatch_call (const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  return ecma_builtin_regexp_dispatch_construct (arguments_list_p, arguments_number);
}

#define ZORVY_BUILTIN_NAME regexp
#include "ecma-builtin-internal-routines-template.h"
