/* Comparisons of values: abstract and strict equality and the abstract relational comparison. */
#include "ecma-comparison.h"

#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-helpers-number.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"

// Implements the comparisons behind the ECMAScript operators ==, === and <. Abstract equality
// loops, swapping or converting x and y until it can decide the pair, and calls itself only where
// a converted value must be freed afterwards. Strict equality converts nothing and cannot fail.
// Abstract equality with an object operand and the relational comparison run ecma_op_to_primitive,
// so their result may be the error mark and must be checked before it is read as a boolean.
extern "C" ecma_value_t
ecma_op_abstract_equality_compare (ecma_value_t x, ecma_value_t y)
{
  while (true)
  {
    if (x == y)
    {
      return ECMA_VALUE_BOOLEAN_TRUE; /* callers pass distinct boxes, so two NaN words never meet here */
    }

    if (ecma_are_values_integer_numbers (x, y))
    {
      return ECMA_VALUE_BOOLEAN_FALSE;
    }

    if (ecma_is_value_number (x))
    {
      if (ecma_is_value_number (y))
      {
        /* NaN is unequal to everything, +0 equals -0 */
        return ecma_make_boolean_value (ecma_get_number_from_value (x) == ecma_get_number_from_value (y));
      }

      // Moves the number into y, so the branches below need only one order. x is now a non-number,
      // so this branch cannot undo the swap on the next pass.
      const ecma_value_t tmp = x;
      x = y;
      y = tmp;
      continue;
    }

    if (ecma_is_value_string (x))
    {
      if (ecma_is_value_string (y))
      {
        return ecma_make_boolean_value (
          ecma_compare_ecma_strings (ecma_get_string_from_value (x), ecma_get_string_from_value (y)));
      }

      if (ecma_is_value_number (y))
      {
        const ecma_value_t x_num_value = ecma_op_to_number (x);
        const ecma_value_t ret_value = ecma_op_abstract_equality_compare (x_num_value, y);

        ecma_free_value (x_num_value);
        return ret_value;
      }

      const ecma_value_t tmp = x;
      x = y;
      y = tmp;
      continue;
    }

    if (ecma_is_value_boolean (y))
    {
      if (ecma_is_value_boolean (x))
      {
        return ECMA_VALUE_BOOLEAN_FALSE; /* the identical case was handled first */
      }

      y = ecma_make_integer_value (ecma_is_value_true (y) ? 1 : 0);
      continue;
    }

    if (ecma_is_value_object (x))
    {
      if (ecma_is_value_string (y) || ecma_is_value_number (y))
      {
        const ecma_value_t x_prim_value = ecma_op_to_primitive (x, ECMA_PREFERRED_TYPE_NO);

        if (ecma_is_value_error_mark (x_prim_value))
        {
          return x_prim_value;
        }

        const ecma_value_t ret_value = ecma_op_abstract_equality_compare (x_prim_value, y);

        ecma_free_value (x_prim_value);
        return ret_value;
      }

      return ECMA_VALUE_BOOLEAN_FALSE;
    }

    if (ecma_is_value_boolean (x))
    {
      // For true == "1", x becomes 1, the next pass swaps to "1" against 1, the string converts to
      // 1 and the result is true.
      x = ecma_make_integer_value (ecma_is_value_true (x) ? 1 : 0);
      continue;
    }

    ZORVY_ASSERT (ecma_is_value_undefined (x) || ecma_is_value_null (x));
    return ecma_make_boolean_value (ecma_is_value_undefined (y) || ecma_is_value_null (y));
  }
}

extern "C" bool
ecma_op_strict_equality_compare (ecma_value_t x, ecma_value_t y)
{
  if (x == y)
  {
    return true;
  }

  /* A box never holds what a direct integer could, except -0. */
  const ecma_value_t zero = ecma_make_integer_value (0);
  const bool is_x_float = ecma_is_value_float_number (x);
  const bool is_y_float = ecma_is_value_float_number (y);

  // +0 is a direct integer and -0 a box, so their words differ although the numbers are equal. 1.5
  // against 2 skips this test and ends as false.
  if ((is_x_float && is_y_float) || (is_x_float && y == zero) || (is_y_float && x == zero))
  {
    return ecma_get_number_from_value (x) == ecma_get_number_from_value (y);
  }

  if (ecma_is_value_string (x) && ecma_is_value_string (y))
  {
    return ecma_compare_ecma_strings (ecma_get_string_from_value (x), ecma_get_string_from_value (y));
  }

  return false;
}

// x is converted before y in both modes, which keeps side effects in order; left_first only
// selects x < y or y < x. For 5 > 3 passed as (5, 3, false), a is 3 and b is 5, so 3 < 5 gives
// true.
extern "C" ecma_value_t
ecma_op_abstract_relational_compare (ecma_value_t x, ecma_value_t y, bool left_first)
{
  const ecma_value_t px = ecma_op_to_primitive (x, ECMA_PREFERRED_TYPE_NUMBER);

  if (ecma_is_value_error_mark (px))
  {
    return px;
  }

  const ecma_value_t py = ecma_op_to_primitive (y, ECMA_PREFERRED_TYPE_NUMBER);

  if (ecma_is_value_error_mark (py))
  {
    ecma_free_value (px);
    return py;
  }

  const ecma_value_t a = left_first ? px : py;
  const ecma_value_t b = left_first ? py : px;
  ecma_value_t ret_value;

  // Text order applies only when both are strings; "10" against 9 is compared as 10 < 9, which is
  // false.
  if (ecma_is_value_string (a) && ecma_is_value_string (b))
  {
    ret_value = ecma_make_boolean_value (
      ecma_compare_ecma_strings_relational (ecma_get_string_from_value (a), ecma_get_string_from_value (b)));
  }
  else
  {
    ecma_number_t a_num, b_num;

    /* primitives convert without failing */
    const ecma_value_t a_completion = ecma_get_number (a, &a_num);
    const ecma_value_t b_completion = ecma_get_number (b, &b_num);
    ZORVY_ASSERT (ecma_is_value_empty (a_completion) && ecma_is_value_empty (b_completion));

    if (ecma_number_is_nan (a_num) || ecma_number_is_nan (b_num))
    {
      // Distinct from false, so a caller that negates the result, as for >=, can still answer
      // false for NaN.
      ret_value = ECMA_VALUE_UNDEFINED;
    }
    else
    {
      ret_value = ecma_make_boolean_value (a_num < b_num);
    }
  }

  ecma_free_value (px);
  ecma_free_value (py);
  return ret_value;
}
