/* Object.prototype: the root of every prototype chain, its rows and routines. */
#include "ecma-builtin-helpers.h"
#include "ecma-builtins-internal.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-function-object.h"
#include "ecma-gc.h"
#include "ecma-helpers-string.h"
#include "ecma-objects.h"

// Implements the property table and routines of Object.prototype. The dispatcher picks a handler
// by id, and each handler turns this into an object itself, at the point where its order of checks
// requires it. The handlers own the references they get from conversions and lookups and release
// them on every path, while this_arg and the arguments stay with the caller. Errors travel as
// return values, so each fallible step is tested before its result is used.
typedef enum
{
  // Starts at ECMA_BUILTIN_ID__COUNT to keep routine ids apart from the object ids below it.
  ECMA_OBJECT_PROTOTYPE_ROUTINE_TO_STRING = ECMA_BUILTIN_ID__COUNT,
  ECMA_OBJECT_PROTOTYPE_ROUTINE_VALUE_OF,
  ECMA_OBJECT_PROTOTYPE_ROUTINE_TO_LOCALE_STRING,
  ECMA_OBJECT_PROTOTYPE_ROUTINE_HAS_OWN_PROPERTY,
  ECMA_OBJECT_PROTOTYPE_ROUTINE_IS_PROTOTYPE_OF,
  ECMA_OBJECT_PROTOTYPE_ROUTINE_PROPERTY_IS_ENUMERABLE,
} ecma_object_prototype_routine_t;

extern "C" constexpr ecma_builtin_prop_desc_row_t ecma_builtin_object_prototype_property_descriptor_list[] = {
  ecma_builtin_row_object (LIT_MAGIC_STRING_CONSTRUCTOR,
                           ECMA_BUILTIN_ID_OBJECT,
                           ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_TO_STRING,
                            ECMA_OBJECT_PROTOTYPE_ROUTINE_TO_STRING,
                            0,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_VALUE_OF,
                            ECMA_OBJECT_PROTOTYPE_ROUTINE_VALUE_OF,
                            0,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_TO_LOCALE_STRING,
                            ECMA_OBJECT_PROTOTYPE_ROUTINE_TO_LOCALE_STRING,
                            0,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_HAS_OWN_PROPERTY,
                            ECMA_OBJECT_PROTOTYPE_ROUTINE_HAS_OWN_PROPERTY,
                            1,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_IS_PROTOTYPE_OF,
                            ECMA_OBJECT_PROTOTYPE_ROUTINE_IS_PROTOTYPE_OF,
                            1,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_PROPERTY_IS_ENUMERABLE,
                            ECMA_OBJECT_PROTOTYPE_ROUTINE_PROPERTY_IS_ENUMERABLE,
                            1,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_end (),
};
// Checks the rows while compiling, so a malformed table does not build.
static_assert (ecma_builtin_rows_are_well_formed (ecma_builtin_object_prototype_property_descriptor_list));

// Looks up toString on the object of this and calls whatever it finds, so an overriding toString
// decides the text.
static ecma_value_t
ecma_builtin_object_prototype_object_to_locale_string (ecma_value_t this_arg)
{
  const ecma_value_t obj_value = ecma_op_to_object (this_arg);

  if (ecma_is_value_error_mark (obj_value))
  {
    return obj_value;
  }

  ecma_object_t *obj_p = ecma_get_object_from_value (obj_value);
  const ecma_value_t to_string_value = ecma_op_object_get_by_magic_id (obj_p, LIT_MAGIC_STRING_TO_STRING);
  // The object was needed only for the lookup. Releasing it here spares the paths below from doing
  // so; the function found is held by its own reference.
  ecma_deref_object (obj_p);

  if (ecma_is_value_error_mark (to_string_value))
  {
    return to_string_value;
  }

  // The property may hold a value of any type, so it is freed as a value before the error is
  // raised. The object cast below depends on this test.
  if (!ecma_op_is_callable (to_string_value))
  {
    ecma_free_value (to_string_value);
    return ecma_raise_type_error (NULL);
  }

  /* toString sees the this value as it was passed, not its object */
  ecma_object_t *to_string_func_p = ecma_get_object_from_value (to_string_value);
  const ecma_value_t ret_value = ecma_op_function_call (to_string_func_p, this_arg, NULL, 0);

  // This releases the reference held by to_string_value, so that value must not be freed again. It
  // comes after the call so that the function stays alive while it runs.
  ecma_deref_object (to_string_func_p);
  return ret_value;
}

/* The string of the argument first, then the object of this: the argument's error wins. */
static ecma_value_t
ecma_builtin_object_prototype_own_property_query (ecma_value_t this_arg, ecma_value_t arg, bool want_enumerable)
{
  const ecma_value_t name_value = ecma_op_to_string (arg);

  if (ecma_is_value_error_mark (name_value))
  {
    return name_value;
  }

  const ecma_value_t obj_value = ecma_op_to_object (this_arg);

  if (ecma_is_value_error_mark (obj_value))
  {
    // The name is already owned at this point and would leak if only the error were returned.
    ecma_free_value (name_value);
    return obj_value;
  }

  // These pointers share the references of name_value and obj_value, so releasing them at the end
  // is the only release needed.
  ecma_string_t *name_p = ecma_get_string_from_value (name_value);
  ecma_object_t *obj_p = ecma_get_object_from_value (obj_value);
  bool result;

  if (want_enumerable)
  {
    // Only the property's own flags matter here, so no place for its value is passed.
    const ecma_property_t property =
      ecma_op_object_get_own_property (obj_p, name_p, NULL, ECMA_PROPERTY_GET_NO_OPTIONS);

    // The found test must come first, since only an existing property has an enumerable flag to
    // read. A missing property gives false.
    result = ECMA_PROPERTY_IS_FOUND (property) && ecma_is_property_enumerable (property);
  }
  else
  {
    result = ecma_op_object_has_own_property (obj_p, name_p);
  }

  ecma_deref_ecma_string (name_p);
  ecma_deref_object (obj_p);
  return ecma_make_boolean_value (result);
}

static ecma_value_t
ecma_builtin_object_prototype_object_is_prototype_of (ecma_value_t this_arg, ecma_value_t arg)
{
  // The argument is checked before this is converted, so a primitive argument gives false even
  // when this is undefined, with no type error.
  if (!ecma_is_value_object (arg))
  {
    return ECMA_VALUE_BOOLEAN_FALSE;
  }

  const ecma_value_t obj_value = ecma_op_to_object (this_arg);

  if (ecma_is_value_error_mark (obj_value))
  {
    return obj_value;
  }

  ecma_object_t *obj_p = ecma_get_object_from_value (obj_value);
  const bool result = ecma_op_object_is_prototype_of (obj_p, ecma_get_object_from_value (arg));

  // Only the converted this is released; arg is borrowed from the caller.
  ecma_deref_object (obj_p);
  return ecma_make_boolean_value (result);
}

// this is passed on unconverted, because hasOwnProperty and propertyIsEnumerable must convert
// their argument first and isPrototypeOf must test its argument first.
static ecma_value_t
ecma_builtin_object_prototype_routines (uint16_t builtin_routine_id,
                                        ecma_value_t this_arg,
                                        const ecma_value_t arguments_list_p[],
                                        uint32_t arguments_number)
{
  const ecma_value_t arg = ecma_builtin_get_argument (arguments_list_p, arguments_number, 0);

  switch (builtin_routine_id)
  {
    case ECMA_OBJECT_PROTOTYPE_ROUTINE_TO_STRING:
    {
      return ecma_builtin_helper_object_to_string (this_arg);
    }
    case ECMA_OBJECT_PROTOTYPE_ROUTINE_VALUE_OF:
    {
      // The conversion result is returned as it is, so the caller receives either the object
      // reference or the error.
      return ecma_op_to_object (this_arg);
    }
    case ECMA_OBJECT_PROTOTYPE_ROUTINE_TO_LOCALE_STRING:
    {
      return ecma_builtin_object_prototype_object_to_locale_string (this_arg);
    }
    case ECMA_OBJECT_PROTOTYPE_ROUTINE_HAS_OWN_PROPERTY:
    {
      // The flag is the only difference between this query and propertyIsEnumerable: false asks
      // whether the property exists, true also asks whether it is enumerable.
      return ecma_builtin_object_prototype_own_property_query (this_arg, arg, false);
    }
    case ECMA_OBJECT_PROTOTYPE_ROUTINE_IS_PROTOTYPE_OF:
    {
      return ecma_builtin_object_prototype_object_is_prototype_of (this_arg, arg);
    }
    case ECMA_OBJECT_PROTOTYPE_ROUTINE_PROPERTY_IS_ENUMERABLE:
    {
      return ecma_builtin_object_prototype_own_property_query (this_arg, arg, true);
    }
    default:
    {
      // An id that matches no routine yields the empty value, and neither this nor the arguments
      // are converted.
      return ECMA_VALUE_EMPTY;
    }
  }
}

// Both macros configure the template included below and must be defined before it.
#define ZORVY_BUILTIN_NAME object_prototype
#define ZORVY_BUILTIN_ROUTINES ecma_builtin_object_prototype_routines
#include "ecma-builtin-internal-routines-template.h"
