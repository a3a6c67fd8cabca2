/* Type conversions: ToPrimitive, ToBoolean, ToNumber, ToString, ToObject and the property-descriptor forms. */
#include "ecma-conversion.h"

#include "ecma-builtins.h"
#include "ecma-exceptions.h"
#include "ecma-function-object.h"
#include "ecma-gc.h"
#include "ecma-helpers-inline.h"
#include "ecma-helpers-number.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"
#include "ecma-objects-general.h"
#include "ecma-objects.h"
#include "ecma-string-object.h"

// Converts script values between the language's types and translates property descriptors to and
// from plain objects. An object is first reduced by ecma_op_to_primitive, which can fail, and the
// number and string conversions then call themselves on the primitive. Failures travel as the
// error mark, so a caller tests the result before using it, while ECMA_VALUE_EMPTY reports success
// where there is no value to hand back. The wrapper-object functions serve ecma_op_to_object, and
// the two descriptor functions mirror each other: one writes the fields that the other reads.
extern "C" ecma_value_t
ecma_op_check_object_coercible (ecma_value_t value)
{
  ecma_check_value_type_is_spec_defined (value);

  if (ecma_is_value_undefined (value) || ecma_is_value_null (value))
  {
    return ecma_raise_type_error (NULL);
  }
  return ECMA_VALUE_EMPTY;
}

// Equality without conversion: numbers by value, strings by content, the rest by word. It differs
// from the C comparison of numbers in two cases: NaN equals NaN, and 0 does not equal -0.
extern "C" bool
ecma_op_same_value (ecma_value_t x, ecma_value_t y)
{
  const bool is_x_number = ecma_is_value_number (x);
  const bool is_y_number = ecma_is_value_number (y);

  if (is_x_number || is_y_number)
  {
    // A number against another type is unequal at once; the string "1" and the number 1 give false
    // here.
    if (!(is_x_number && is_y_number))
    {
      return false;
    }

    const ecma_number_t x_num = ecma_get_number_from_value (x);
    const ecma_number_t y_num = ecma_get_number_from_value (y);
    const bool is_x_nan = ecma_number_is_nan (x_num);
    const bool is_y_nan = ecma_number_is_nan (y_num);

    // NaN has to be settled before the final ==, which is false for two NaNs.
    if (is_x_nan || is_y_nan)
    {
      return is_x_nan && is_y_nan;
    }

    // == takes 0 and -0 as equal, so for two zeros the signs decide: 0 against -0 gives false, -0
    // against -0 gives true.
    if (ecma_number_is_zero (x_num) && ecma_number_is_zero (y_num))
    {
      return ecma_number_is_negative (x_num) == ecma_number_is_negative (y_num);
    }
    return x_num == y_num;
  }

  const bool is_x_string = ecma_is_value_string (x);
  const bool is_y_string = ecma_is_value_string (y);

  if (is_x_string || is_y_string)
  {
    // Two string values can differ as words and still hold the same text, so the contents are
    // compared. A string against a non-string gives false.
    return (is_x_string && is_y_string
            && ecma_compare_ecma_strings (ecma_get_string_from_value (x), ecma_get_string_from_value (y)));
  }

  /* undefined, null, the booleans and objects are equal exactly when their words are */
  return x == y;
}

extern "C" ecma_value_t
ecma_op_to_primitive (ecma_value_t value, ecma_preferred_type_hint_t preferred_type)
{
  ecma_check_value_type_is_spec_defined (value);

  if (ecma_is_value_object (value))
  {
    // Finding an object's default value can fail, so the result may be the error mark.
    return ecma_op_object_default_value (ecma_get_object_from_value (value), preferred_type);
  }
  // A primitive is copied so that the caller frees the result in the same way whichever branch
  // made it.
  return ecma_copy_value (value);
}

// Cannot fail and runs no script: an object is true without being converted, which is why callers
// use the result unchecked.
extern "C" bool
ecma_op_to_boolean (ecma_value_t value)
{
  ecma_check_value_type_is_spec_defined (value);

  if (ecma_is_value_simple (value))
  {
    // Of the simple values just true converts to true; undefined, null and false give false.
    return ecma_is_value_true (value);
  }

  if (ecma_is_value_integer_number (value))
  {
    // An integer is held in the value word itself, so comparing it with the word for 0 is enough.
    return value != ecma_make_integer_value (0);
  }

  if (ecma_is_value_float_number (value))
  {
    const ecma_number_t num = ecma_get_float_from_value (value);

    // NaN and both zeros are false, other floats are true.
    return !ecma_number_is_nan (num) && !ecma_number_is_zero (num);
  }

  if (ecma_is_value_string (value))
  {
    // Only the length counts, not what the text says: "" is false, while "0" and "false" are true.
    return !ecma_string_is_empty (ecma_get_string_from_value (value));
  }

  // Objects are what is left. Even a Boolean object that wraps false is true.
  ZORVY_ASSERT (ecma_is_value_object (value));
  return true;
}

// The result is a number value that the caller frees, or the error mark when an object could not
// be converted.
extern "C" ecma_value_t
ecma_op_to_number (ecma_value_t value)
{
  ecma_check_value_type_is_spec_defined (value);

  if (ecma_is_value_integer_number (value))
  {
    return value;
  }

  if (ecma_is_value_float_number (value))
  {
    // A float gets a copy of its own, because the argument stays the caller's and the result is
    // freed separately.
    return ecma_copy_value (value);
  }

  if (ecma_is_value_string (value))
  {
    return ecma_make_number_value (ecma_string_to_number (ecma_get_string_from_value (value)));
  }

  if (ecma_is_value_object (value))
  {
    const ecma_value_t primitive_value = ecma_op_to_primitive (value, ECMA_PREFERRED_TYPE_NUMBER);

    // The error mark goes straight up; the thrown value is already waiting in the context.
    if (ecma_is_value_error_mark (primitive_value))
    {
      return primitive_value;
    }

    // The value is now a primitive, so this inner call takes one of the other branches. The
    // primitive is released after it, since the result does not depend on it.
    const ecma_value_t ret_value = ecma_op_to_number (primitive_value);
    ecma_fast_free_value (primitive_value);
    return ret_value;
  }

  if (ecma_is_value_undefined (value))
  {
    // undefined becomes NaN but null becomes 0, so the two need separate tests.
    return ecma_make_nan_value ();
  }

  if (ecma_is_value_null (value))
  {
    return ecma_make_integer_value (0);
  }

  ZORVY_ASSERT (ecma_is_value_boolean (value));
  return ecma_make_integer_value (ecma_is_value_true (value) ? 1 : 0);
}

// The same conversion as ecma_op_to_number, but the plain number goes to *number_p, so no number
// value has to be made or freed. Returns ECMA_VALUE_EMPTY on success; on the error mark *number_p
// has not been written and must not be read.
extern "C" ecma_value_t
ecma_get_number (ecma_value_t value, ecma_number_t *number_p)
{
  if (ecma_is_value_number (value)) /* the arithmetic operators' common case, ahead of the check */
  {
    *number_p = ecma_get_number_from_value_inline (value);
    return ECMA_VALUE_EMPTY;
  }

  ecma_check_value_type_is_spec_defined (value);

  if (ecma_is_value_string (value))
  {
    *number_p = ecma_string_to_number (ecma_get_string_from_value (value));
    return ECMA_VALUE_EMPTY;
  }

  if (ecma_is_value_object (value))
  {
    const ecma_value_t primitive_value = ecma_op_to_primitive (value, ECMA_PREFERRED_TYPE_NUMBER);

    if (ecma_is_value_error_mark (primitive_value))
    {
      return primitive_value;
    }

    // The inner call stores a plain number that does not refer to the primitive, so the primitive
    // can be freed right after.
    const ecma_value_t ret_value = ecma_get_number (primitive_value, number_p);
    ecma_fast_free_value (primitive_value);
    return ret_value;
  }

  if (ecma_is_value_undefined (value))
  {
    *number_p = ecma_number_make_nan ();
    return ECMA_VALUE_EMPTY;
  }

  if (ecma_is_value_null (value))
  {
    *number_p = 0;
    return ECMA_VALUE_EMPTY;
  }

  ZORVY_ASSERT (ecma_is_value_boolean (value));
  *number_p = ecma_is_value_true (value) ? 1 : 0;
  return ECMA_VALUE_EMPTY;
}

// The result holds a reference of its own that the caller releases, or is the error mark when an
// object could not be converted.
extern "C" ecma_value_t
ecma_op_to_string (ecma_value_t value)
{
  ecma_check_value_type_is_spec_defined (value);

  if (ecma_is_value_object (value))
  {
    // The string hint matters: the same object may yield a different primitive here than under the
    // number hint of ecma_op_to_number.
    const ecma_value_t primitive_value = ecma_op_to_primitive (value, ECMA_PREFERRED_TYPE_STRING);

    if (ecma_is_value_error_mark (primitive_value))
    {
      return primitive_value;
    }

    const ecma_value_t ret_value = ecma_op_to_string (primitive_value);
    ecma_fast_free_value (primitive_value);
    return ret_value;
  }

  if (ecma_is_value_string (value))
  {
    // A string is its own result. The added reference lets the caller free the result while the
    // argument stays valid.
    ecma_ref_ecma_string (ecma_get_string_from_value (value));
    return value;
  }

  ecma_string_t *string_p;

  if (ecma_is_value_integer_number (value))
  {
    const ecma_integer_value_t num = ecma_get_integer_from_value (value);

    // Non-negative integers fit uint32_t and take the direct constructor. A negative one would
    // turn into a large positive number in that cast, so -5 goes through the general number form.
    if (num >= 0)
    {
      string_p = ecma_new_ecma_string_from_uint32 ((uint32_t) num);
    }
    else
    {
      string_p = ecma_new_ecma_string_from_number ((ecma_number_t) num);
    }
  }
  else if (ecma_is_value_float_number (value))
  {
    string_p = ecma_new_ecma_string_from_number (ecma_get_float_from_value (value));
  }
  else if (ecma_is_value_undefined (value))
  {
    string_p = ecma_get_magic_string (LIT_MAGIC_STRING_UNDEFINED);
  }
  else if (ecma_is_value_null (value))
  {
    string_p = ecma_get_magic_string (LIT_MAGIC_STRING_NULL);
  }
  else
  {
    // The earlier tests leave just the booleans.
    ZORVY_ASSERT (ecma_is_value_boolean (value));
    string_p = ecma_get_magic_string (ecma_is_value_true (value) ? LIT_MAGIC_STRING_TRUE : LIT_MAGIC_STRING_FALSE);
  }

  return ecma_make_string_value (string_p);
}

// Returns a new wrapper for a number, string or boolean and the object itself for an object.
// undefined and null have no object form and raise a TypeError, so a caller that excludes both, as
// ecma_op_function_call_script does, can count on an object.
extern "C" ecma_value_t
ecma_op_to_object (ecma_value_t value)
{
  ecma_check_value_type_is_spec_defined (value);

  if (ecma_is_value_number (value))
  {
    return ecma_op_create_number_object (value);
  }

  if (ecma_is_value_string (value))
  {
    // The string constructor takes an argument list, so the address of the value with length 1
    // serves as a list of one.
    return ecma_op_create_string_object (&value, 1);
  }

  if (ecma_is_value_object (value))
  {
    return ecma_copy_value (value);
  }

  if (ecma_is_value_undefined (value) || ecma_is_value_null (value))
  {
    return ecma_raise_type_error (NULL);
  }

  ZORVY_ASSERT (ecma_is_value_boolean (value));
  return ecma_op_create_boolean_object (value);
}

/* A class object of the given class over the prototype of that id, holding value (taken over). */
static ecma_value_t
ecma_op_create_wrapper_object (ecma_builtin_ident_t prototype_id, lit_magic_string_id_t class_id, ecma_value_t value)
{
  ecma_object_t *prototype_obj_p = ecma_builtin_get (prototype_id);
  ecma_object_t *object_p = ecma_create_object (prototype_obj_p, ECMA_OBJECT_CLASS_SIZE, ECMA_OBJECT_TYPE_CLASS);
  // Gives back the reference that ecma_builtin_get returned; it is needed until the new object has
  // been created with this prototype.
  ecma_deref_object (prototype_obj_p);

  ecma_object_ext_t *ext_object_p = (ecma_object_ext_t *) object_p;
  ext_object_p->u.class_prop.class_id = (uint16_t) class_id;
  // Stored without a copy: the wrapper now owns the value, and the caller must not free it.
  ext_object_p->u.class_prop.u.value = value;

  return ecma_make_object_value (object_p);
}

extern "C" ecma_value_t
ecma_op_create_boolean_object (ecma_value_t arg)
{
  // No error check is needed, because ecma_op_to_boolean cannot fail.
  const bool boolean_value = ecma_op_to_boolean (arg);

  return ecma_op_create_wrapper_object (ECMA_BUILTIN_ID_BOOLEAN_PROTOTYPE,
                                        LIT_MAGIC_STRING_BOOLEAN_UL,
                                        ecma_make_boolean_value (boolean_value));
}

// The argument is converted before the wrapper is made, so a failing conversion leaves no
// half-built object behind. On success the converted number passes to the wrapper and is not freed
// here.
extern "C" ecma_value_t
ecma_op_create_number_object (ecma_value_t arg)
{
  const ecma_value_t conv_to_num_completion = ecma_op_to_number (arg);

  if (ecma_is_value_error_mark (conv_to_num_completion))
  {
    return conv_to_num_completion;
  }

  return ecma_op_create_wrapper_object (ECMA_BUILTIN_ID_NUMBER_PROTOTYPE,
                                        LIT_MAGIC_STRING_NUMBER_UL,
                                        conv_to_num_completion);
}

/* Defines name on a fresh plain object as a writable, enumerable, configurable data property. */
static void
ecma_op_from_property_descriptor_define (ecma_object_t *object_p, lit_magic_string_id_t name_id, ecma_value_t value)
{
  ecma_prop_descriptor_t prop_desc = ecma_make_empty_property_descriptor ();

  prop_desc.flags = (ECMA_PROP_IS_VALUE_DEFINED | ECMA_PROP_IS_WRITABLE_DEFINED | ECMA_PROP_IS_WRITABLE
                     | ECMA_PROP_IS_ENUMERABLE_DEFINED | ECMA_PROP_IS_ENUMERABLE | ECMA_PROP_IS_CONFIGURABLE_DEFINED
                     | ECMA_PROP_IS_CONFIGURABLE);
  prop_desc.value = value;

  const ecma_value_t completion =
    ecma_op_object_define_own_property (object_p, ecma_get_magic_string (name_id), &prop_desc, false);

  // Defining one of these names on an object that was just created is expected to succeed, so the
  // result is asserted and not handed on.
  ZORVY_ASSERT (ecma_is_value_true (completion));
}

// The script form of an accessor pointer: NULL, a missing getter or setter, reads as undefined. No
// reference is taken.
static inline ecma_value_t
ecma_op_accessor_function_value (const ecma_object_t *function_p)
{
  return function_p == NULL ? ECMA_VALUE_UNDEFINED : ecma_make_object_value (function_p);
}

// Builds the object form of a descriptor, with four properties in either case. The caller owns the
// returned object; the descriptor is read and stays the caller's.
extern "C" ecma_object_t *
ecma_op_from_property_descriptor (const ecma_prop_descriptor_t *src_prop_desc_p)
{
  ecma_object_t *object_p = ecma_op_create_object_object_noarg ();
  const uint16_t flags = src_prop_desc_p->flags;

  // One of the two flags is enough to make it a data descriptor, and both fields are then written.
  // A writable flag that is not set appears as false.
  if (flags & (ECMA_PROP_IS_VALUE_DEFINED | ECMA_PROP_IS_WRITABLE_DEFINED))
  {
    ecma_op_from_property_descriptor_define (object_p, LIT_MAGIC_STRING_VALUE, src_prop_desc_p->value);
    ecma_op_from_property_descriptor_define (object_p,
                                             LIT_MAGIC_STRING_WRITABLE,
                                             ecma_make_boolean_value ((flags & ECMA_PROP_IS_WRITABLE) != 0));
  }
  else
  {
    // A descriptor with neither data nor accessor fields is not accepted here.
    ZORVY_ASSERT (flags & (ECMA_PROP_IS_GET_DEFINED | ECMA_PROP_IS_SET_DEFINED));

    ecma_op_from_property_descriptor_define (object_p,
                                             LIT_MAGIC_STRING_GET,
                                             ecma_op_accessor_function_value (src_prop_desc_p->get_fn_p));
    ecma_op_from_property_descriptor_define (object_p,
                                             LIT_MAGIC_STRING_SET,
                                             ecma_op_accessor_function_value (src_prop_desc_p->set_fn_p));
  }

  // Both forms end with these two fields; a flag that is not set appears as false.
  ecma_op_from_property_descriptor_define (object_p,
                                           LIT_MAGIC_STRING_ENUMERABLE,
                                           ecma_make_boolean_value ((flags & ECMA_PROP_IS_ENUMERABLE) != 0));
  ecma_op_from_property_descriptor_define (object_p,
                                           LIT_MAGIC_STRING_CONFIGURABLE,
                                           ecma_make_boolean_value ((flags & ECMA_PROP_IS_CONFIGURABLE) != 0));
  return object_p;
}

/* Reads one boolean field of a descriptor object into the defined and value flags. */
static ecma_value_t
ecma_op_to_property_descriptor_flag (ecma_object_t *object_p,
                                     lit_magic_string_id_t name_id,
                                     uint16_t defined_flag,
                                     uint16_t value_flag,
                                     ecma_prop_descriptor_t *prop_desc_p)
{
  const ecma_value_t value = ecma_op_object_find (object_p, ecma_get_magic_string (name_id));

  // A missing field leaves both flags clear and is no error. The caller tests the returned word
  // just for the error mark, so the not-found value passes as success.
  if (ecma_is_value_error_mark (value) || !ecma_is_value_found (value))
  {
    return value;
  }

  // Absent and false are kept apart: {enumerable: false} sets the defined flag alone, while {}
  // sets neither flag.
  prop_desc_p->flags = (uint16_t) (prop_desc_p->flags | defined_flag);

  if (ecma_op_to_boolean (value))
  {
    prop_desc_p->flags = (uint16_t) (prop_desc_p->flags | value_flag);
  }

  ecma_free_value (value);
  return ECMA_VALUE_EMPTY;
}

/* Reads "get" or "set": a function or undefined. */
static ecma_value_t
ecma_op_to_property_descriptor_accessor (ecma_object_t *object_p,
                                         lit_magic_string_id_t name_id,
                                         uint16_t defined_flag,
                                         ecma_object_t **function_pp,
                                         ecma_prop_descriptor_t *prop_desc_p)
{
  const ecma_value_t value = ecma_op_object_find (object_p, ecma_get_magic_string (name_id));

  if (ecma_is_value_error_mark (value) || !ecma_is_value_found (value))
  {
    return value;
  }

  // undefined is allowed and means no function. Other values that cannot be called are released,
  // since they are not stored, and raise a TypeError.
  if (!ecma_op_is_callable (value) && !ecma_is_value_undefined (value))
  {
    ecma_free_value (value);
    return ecma_raise_type_error (NULL);
  }

  // Set for undefined too: {get: undefined} stores NULL but still counts as an accessor field when
  // the mix of fields is checked.
  prop_desc_p->flags = (uint16_t) (prop_desc_p->flags | defined_flag);

  /* The descriptor keeps the reference that the lookup returned. */
  *function_pp = ecma_is_value_undefined (value) ? NULL : ecma_get_object_from_value (value);
  return ECMA_VALUE_EMPTY;
}

// Reads the fields in a fixed order: enumerable, configurable, value, writable, get, set. Script
// getters can run on these reads, so the order is visible to scripts. The first error skips the
// remaining reads. On success the caller owns the references in *out_prop_desc_p; on failure it
// receives an empty descriptor.
extern "C" ecma_value_t
ecma_op_to_property_descriptor (ecma_value_t obj_value, ecma_prop_descriptor_t *out_prop_desc_p)
{
  if (!ecma_is_value_object (obj_value))
  {
    return ecma_raise_type_error (NULL);
  }

  ecma_object_t *object_p = ecma_get_object_from_value (obj_value);
  ecma_prop_descriptor_t prop_desc = ecma_make_empty_property_descriptor ();
  ecma_value_t completion = ecma_op_to_property_descriptor_flag (object_p,
                                                                 LIT_MAGIC_STRING_ENUMERABLE,
                                                                 ECMA_PROP_IS_ENUMERABLE_DEFINED,
                                                                 ECMA_PROP_IS_ENUMERABLE,
                                                                 &prop_desc);

  if (!ecma_is_value_error_mark (completion))
  {
    completion = ecma_op_to_property_descriptor_flag (object_p,
                                                      LIT_MAGIC_STRING_CONFIGURABLE,
                                                      ECMA_PROP_IS_CONFIGURABLE_DEFINED,
                                                      ECMA_PROP_IS_CONFIGURABLE,
                                                      &prop_desc);
  }

  if (!ecma_is_value_error_mark (completion))
  {
    // Read directly and not through the flag helper, because the value itself is kept instead of
    // being reduced to a boolean.
    completion = ecma_op_object_find (object_p, ecma_get_magic_string (LIT_MAGIC_STRING_VALUE));

    if (ecma_is_value_found (completion) && !ecma_is_value_error_mark (completion))
    {
      prop_desc.flags |= ECMA_PROP_IS_VALUE_DEFINED;
      prop_desc.value = completion; /* taken over */
      completion = ECMA_VALUE_EMPTY;
    }
  }

  if (!ecma_is_value_error_mark (completion))
  {
    completion = ecma_op_to_property_descriptor_flag (object_p,
                                                      LIT_MAGIC_STRING_WRITABLE,
                                                      ECMA_PROP_IS_WRITABLE_DEFINED,
                                                      ECMA_PROP_IS_WRITABLE,
                                                      &prop_desc);
  }

  if (!ecma_is_value_error_mark (completion))
  {
    completion = ecma_op_to_property_descriptor_accessor (object_p,
                                                          LIT_MAGIC_STRING_GET,
                                                          ECMA_PROP_IS_GET_DEFINED,
                                                          &prop_desc.get_fn_p,
                                                          &prop_desc);
  }

  if (!ecma_is_value_error_mark (completion))
  {
    completion = ecma_op_to_property_descriptor_accessor (object_p,
                                                          LIT_MAGIC_STRING_SET,
                                                          ECMA_PROP_IS_SET_DEFINED,
                                                          &prop_desc.set_fn_p,
                                                          &prop_desc);
  }

  // A descriptor is either data or accessor. {get: f, writable: false} sets a get flag and a
  // writable flag and so raises a TypeError, although writable is false.
  if (!ecma_is_value_error_mark (completion)
      && (prop_desc.flags & (ECMA_PROP_IS_GET_DEFINED | ECMA_PROP_IS_SET_DEFINED))
      && (prop_desc.flags & (ECMA_PROP_IS_VALUE_DEFINED | ECMA_PROP_IS_WRITABLE_DEFINED)))
  {
    completion = ecma_raise_type_error (NULL);
  }

  if (ecma_is_value_error_mark (completion))
  {
    // A later field can fail after value or get was stored, so what was collected so far is
    // released here.
    ecma_free_property_descriptor (&prop_desc);
    *out_prop_desc_p = ecma_make_empty_property_descriptor ();
    return completion;
  }

  *out_prop_desc_p = prop_desc;
  return ECMA_VALUE_EMPTY;
}
