/* Arithmetic operators: subtraction, multiplication, division, remainder, addition and unary plus and minus. */
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-helpers-number.h"
#include "ecma-helpers.h"
#include "ecma-objects.h"
#include "opcodes.h"

// Evaluates the arithmetic operators on script values. Operands become plain numbers first,
// objects through conversions that may run script code and fail, and the computed number is then
// wrapped as a new value. A failed conversion is handed back at once as the error mark, before any
// arithmetic. Addition stands apart because it must reduce objects to primitives before it can
// choose between joining text and summing; remainder settles its special cases here before calling
// the general calculation.
extern "C" ecma_number_t
ecma_op_number_remainder (ecma_number_t left_num, ecma_number_t right_num)
{
  if (ecma_number_is_nan (left_num) || ecma_number_is_nan (right_num) || ecma_number_is_infinity (left_num)
      || ecma_number_is_zero (right_num))
  {
    return ecma_number_make_nan ();
  }

  // With these cases gone the calculation gets a finite, nonzero pair. Returning the left operand
  // itself keeps its sign: 5 % Infinity is 5 and -0 % 3 is -0.
  if (ecma_number_is_infinity (right_num) || ecma_number_is_zero (left_num))
  {
    return left_num;
  }

  return ecma_number_calc_remainder (left_num, right_num);
}

extern "C" ecma_value_t
do_number_arithmetic (vm_number_arithmetic_op_t op, ecma_value_t left_value, ecma_value_t right_value)
{
  ecma_number_t left_number;
  ecma_number_t right_number;

  // Left converts before right, and a failure on the left skips the right conversion, so script
  // code run by the operands is seen in source order.
  if (ecma_is_value_error_mark (ecma_get_number (left_value, &left_number))
      || ecma_is_value_error_mark (ecma_get_number (right_value, &right_number)))
  {
    return ECMA_VALUE_ERROR_MARK;
  }

  ecma_number_t result;

  switch (op)
  {
    case VM_NUMBER_OP_SUB:
    {
      result = left_number - right_number;
      break;
    }
    case VM_NUMBER_OP_MUL:
    {
      result = left_number * right_number;
      break;
    }
    case VM_NUMBER_OP_DIV:
    {
      result = left_number / right_number;
      break;
    }
    case VM_NUMBER_OP_REM:
    {
      result = ecma_op_number_remainder (left_number, right_number);
      break;
    }
    default:
    {
      ZORVY_UNREACHABLE ();
    }
  }

  return ecma_make_number_value (result);
}

extern "C" ecma_value_t
opfunc_addition (ecma_value_t left_value, ecma_value_t right_value)
{
  // These record which operands were replaced by primitives made here. Only those are freed at the
  // end; the caller's own values are left alone.
  bool free_left_value = false;
  bool free_right_value = false;

  if (ecma_is_value_object (left_value))
  {
    left_value = ecma_op_object_default_value (ecma_get_object_from_value (left_value), ECMA_PREFERRED_TYPE_NO);

    if (ecma_is_value_error_mark (left_value))
    {
      return left_value;
    }
    free_left_value = true;
  }

  if (ecma_is_value_object (right_value))
  {
    right_value = ecma_op_object_default_value (ecma_get_object_from_value (right_value), ECMA_PREFERRED_TYPE_NO);

    if (ecma_is_value_error_mark (right_value))
    {
      if (free_left_value)
      {
        ecma_free_value (left_value);
      }
      return right_value;
    }
    free_right_value = true;
  }

  ecma_value_t ret_value;

  // The choice is made on the primitives, not the original operands: "1" + 2 joins to "12", while
  // true + 2 sums to 3.
  if (ecma_is_value_string (left_value) || ecma_is_value_string (right_value))
  {
    /* Both are primitives now: their ToString cannot throw. */
    const ecma_value_t left_string = ecma_op_to_string (left_value);
    const ecma_value_t right_string = ecma_op_to_string (right_value);
    ZORVY_ASSERT (!ecma_is_value_error_mark (left_string) && !ecma_is_value_error_mark (right_string));

    ecma_string_t *right_string_p = ecma_get_string_from_value (right_string);
    ecma_string_t *joined_p =
      ecma_concat_ecma_strings_null_on_error (ecma_get_string_from_value (left_string), right_string_p);
    ecma_deref_ecma_string (right_string_p);

    if (joined_p == NULL)
    {
      ecma_free_value (left_string); /* not taken over when the result does not fit */
    }
    ret_value = (joined_p != NULL) ? ecma_make_string_value (joined_p) : ecma_raise_range_error (NULL);
  }
  else
  {
    ecma_number_t left_number;
    ecma_number_t right_number;

    // Neither operand is an object any more, so the conversions cannot fail and their results go
    // unchecked.
    ecma_get_number (left_value, &left_number);
    ecma_get_number (right_value, &right_number);
    ret_value = ecma_make_number_value (left_number + right_number);
  }

  if (free_left_value)
  {
    ecma_free_value (left_value);
  }
  if (free_right_value)
  {
    ecma_free_value (right_value);
  }
  return ret_value;
}

// Negates the number rather than subtracting it from zero, as -x for 0 must give -0 while 0 - 0
// gives +0.
extern "C" ecma_value_t
opfunc_unary_operation (ecma_value_t left_value, bool is_plus)
{
  ecma_number_t number;

  if (ecma_is_value_error_mark (ecma_get_number (left_value, &number)))
  {
    return ECMA_VALUE_ERROR_MARK;
  }

  return ecma_make_number_value (is_plus ? number : -number);
}
