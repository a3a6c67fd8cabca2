/* Boolean.prototype: a Boolean object holding false, with toString and valueOf. */
#include "ecma-builtins-internal.h"
#include "ecma-exceptions.h"
#include "ecma-objects.h"

// Implements toString and valueOf for boolean primitives and Boolean objects. Both routines get
// their value from the same helper, which unwraps an object or raises a TypeError when the this
// value is neither kind. valueOf returns the helper's result as it is, while toString first checks
// it for an error and then picks one of two magic strings.
typedef enum
{
  ECMA_BOOLEAN_PROTOTYPE_ROUTINE_TO_STRING = ECMA_BUILTIN_ID__COUNT,
  ECMA_BOOLEAN_PROTOTYPE_ROUTINE_VALUE_OF,
} ecma_boolean_prototype_routine_t;

extern "C" constexpr ecma_builtin_prop_desc_row_t ecma_builtin_boolean_prototype_property_descriptor_list[] = {
  ecma_builtin_row_object (LIT_MAGIC_STRING_CONSTRUCTOR,
                           ECMA_BUILTIN_ID_BOOLEAN,
                           ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_TO_STRING,
                            ECMA_BOOLEAN_PROTOTYPE_ROUTINE_TO_STRING,
                            0,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_VALUE_OF,
                            ECMA_BOOLEAN_PROTOTYPE_ROUTINE_VALUE_OF,
                            0,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_end (),
};
static_assert (ecma_builtin_rows_are_well_formed (ecma_builtin_boolean_prototype_property_descriptor_list));

/* A boolean, or the boolean a Boolean object holds. */
static ecma_value_t
ecma_builtin_boolean_prototype_object_value_of (ecma_value_t this_arg)
{
  // A primitive needs no unwrapping, so true.valueOf () returns here.
  if (ecma_is_value_boolean (this_arg))
  {
    return this_arg;
  }

  if (ecma_is_value_object (this_arg))
  {
    ecma_object_t *object_p = ecma_get_object_from_value (this_arg);

    if (ecma_object_class_is (object_p, LIT_MAGIC_STRING_BOOLEAN_UL))
    {
      // The cast depends on the class test above: for other objects this field need not hold a
      // boolean.
      const ecma_value_t value = ((ecma_object_ext_t *) object_p)->u.class_prop.u.value;

      ZORVY_ASSERT (ecma_is_value_boolean (value));
      return value;
    }
  }

  // Both non-objects such as 1 and objects of another class fall through to this error.
  return ecma_raise_type_error (NULL);
}

static ecma_value_t
ecma_builtin_boolean_prototype_routines (uint16_t builtin_routine_id,
                                         ecma_value_t this_arg,
                                         const ecma_value_t arguments_list_p[],
                                         uint32_t arguments_number)
{
  ZORVY_UNUSED (arguments_list_p);
  ZORVY_UNUSED (arguments_number);

  switch (builtin_routine_id)
  {
    case ECMA_BOOLEAN_PROTOTYPE_ROUTINE_TO_STRING:
    {
      const ecma_value_t value = ecma_builtin_boolean_prototype_object_value_of (this_arg);

      // This check must precede the truth test below, which would otherwise take the error mark
      // for a value that is not true and answer with the text for false.
      if (ecma_is_value_error_mark (value))
      {
        return value;
      }

      // A Boolean object holding true gives the text "true"; the words are magic strings, so no
      // text is built here.
      return ecma_make_magic_string_value (ecma_is_value_true (value) ? LIT_MAGIC_STRING_TRUE
                                                                       : LIT_MAGIC_STRING_FALSE);
    }
    case ECMA_BOOLEAN_PROTOTYPE_ROUTINE_VALUE_OF:
    {
      // An error mark from the helper passes straight to the caller, so no check is needed here.
      return ecma_builtin_boolean_prototype_object_value_of (this_arg);
    }
    default:
    {
      return ECMA_VALUE_EMPTY;
    }
  }
}

#define ZORVY_BUILTIN_NAME boolean_prototype
#define ZORVY_BUILTIN_ROUTINES ecma_builtin_boolean_prototype_routines
#include "ecma-builtin-internal-routines-template.h"
