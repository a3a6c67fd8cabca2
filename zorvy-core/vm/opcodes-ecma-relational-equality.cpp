/* Equality, relational, instanceof and in operators. */
#include "ecma-comparison.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-helpers.h"
#include "ecma-objects.h"
#include "opcodes.h"

// Evaluates loose equality, the ordering operators, instanceof and in, leaving the comparison or
// lookup itself to the object and comparison helpers. Each function returns a boolean value or
// passes on the error mark, because converting an operand can run script code that throws. The
// last two demand an object on the right and raise a TypeError before doing anything else.
extern "C" ecma_value_t
opfunc_equality (ecma_value_t left_value, ecma_value_t right_value)
{
  ZORVY_ASSERT (!ECMA_IS_VALUE_ERROR (left_value) && !ECMA_IS_VALUE_ERROR (right_value));

  const ecma_value_t compare_result = ecma_op_abstract_equality_compare (left_value, right_value);

  ZORVY_ASSERT (ecma_is_value_boolean (compare_result) || ecma_is_value_error_mark (compare_result));
  return compare_result;
}

// One comparison serves all four ordering operators, through operand order and inversion. For
// example, 3 >= 2 is the inverse of 3 < 2: false becomes true.
extern "C" ecma_value_t
opfunc_relation (ecma_value_t left_value, ecma_value_t right_value, bool left_first, bool is_invert)
{
  ZORVY_ASSERT (!ECMA_IS_VALUE_ERROR (left_value) && !ECMA_IS_VALUE_ERROR (right_value));

  ecma_value_t ret_value = ecma_op_abstract_relational_compare (left_value, right_value, left_first);

  if (ecma_is_value_error_mark (ret_value))
  {
    return ret_value;
  }

  // Must come before the inversion, which would otherwise have to turn "not comparable" into a
  // boolean and could make NaN >= 1 true.
  if (ecma_is_value_undefined (ret_value))
  {
    return ECMA_VALUE_BOOLEAN_FALSE; /* a NaN was compared: false whichever way round */
  }

  ZORVY_ASSERT (ecma_is_value_boolean (ret_value));
  return is_invert ? ecma_invert_boolean_value (ret_value) : ret_value;
}

extern "C" ecma_value_t
opfunc_instanceof (ecma_value_t left_value, ecma_value_t right_value)
{
  if (!ecma_is_value_object (right_value))
  {
    return ecma_raise_type_error (NULL);
  }

  return ecma_op_object_has_instance (ecma_get_object_from_value (right_value), left_value);
}

extern "C" ecma_value_t
opfunc_in (ecma_value_t left_value, ecma_value_t right_value)
{
  if (!ecma_is_value_object (right_value))
  {
    return ecma_raise_type_error (NULL);
  }

  // The property name is the string form of the left operand, so 1 in obj looks up "1". An object
  // operand may throw here.
  const ecma_value_t name_value = ecma_op_to_string (left_value);

  if (ecma_is_value_error_mark (name_value))
  {
    return name_value;
  }

  ecma_string_t *name_p = ecma_get_string_from_value (name_value);
  const bool is_found = ecma_op_object_has_property (ecma_get_object_from_value (right_value), name_p);
  // The name is needed only for the lookup, and its reference is dropped once the answer is held
  // in a plain bool.
  ecma_deref_ecma_string (name_p);

  return ecma_make_boolean_value (is_found);
}
