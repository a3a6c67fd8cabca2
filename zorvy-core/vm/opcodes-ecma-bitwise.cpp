/* Bitwise operators: and, or, xor, the three shifts and not, through ToInt32 and ToUint32. */
#include "ecma-conversion.h"
#include "ecma-helpers-conversion.h"
#include "ecma-helpers.h"
#include "opcodes.h"

// Converts the operands to numbers, reduces them to 32 bits and applies one bitwise operator. Left
// is converted before right, and an error from either ends the call before any bits are combined.
// The right operand also supplies the shift count, so it is reduced once ahead of the switch. Each
// result is signed except that of the unsigned right shift.
extern "C" ecma_value_t
do_number_bitwise_logic (vm_bitwise_op_t op, ecma_value_t left_value, ecma_value_t right_value)
{
  ZORVY_ASSERT (!ECMA_IS_VALUE_ERROR (left_value) && !ECMA_IS_VALUE_ERROR (right_value));

  ecma_number_t left_number;
  // Stays 0 for NOT, which skips the conversion below, so the shared reduction still reads a set
  // value.
  ecma_number_t right_number = 0;

  if (ecma_is_value_error_mark (ecma_get_number (left_value, &left_number)))
  {
    return ECMA_VALUE_ERROR_MARK;
  }

  /* NOT has one operand, converted once. */
  if (op != VM_BITWISE_OP_NOT && ecma_is_value_error_mark (ecma_get_number (right_value, &right_number)))
  {
    return ECMA_VALUE_ERROR_MARK;
  }

  const uint32_t right_uint32 = ecma_number_to_uint32 (right_number);
  // Only the low five bits count, as ECMAScript requires: a shift by 33 acts as a shift by 1. This
  // also keeps the C++ shifts below the operand width.
  const uint32_t shift = right_uint32 & 0x1fu;

  switch (op)
  {
    case VM_BITWISE_OP_AND:
    {
      return ecma_make_int32_value ((int32_t) (ecma_number_to_uint32 (left_number) & right_uint32));
    }
    case VM_BITWISE_OP_OR:
    {
      return ecma_make_int32_value ((int32_t) (ecma_number_to_uint32 (left_number) | right_uint32));
    }
    case VM_BITWISE_OP_XOR:
    {
      return ecma_make_int32_value ((int32_t) (ecma_number_to_uint32 (left_number) ^ right_uint32));
    }
    case VM_BITWISE_OP_SHL:
    {
      // Shifted as unsigned so that bits may move into the sign position: 1 << 31 gives
      // -2147483648.
      return ecma_make_int32_value ((int32_t) ((uint32_t) ecma_number_to_int32 (left_number) << shift));
    }
    case VM_BITWISE_OP_SHR:
    {
      // The signed operand keeps its sign: -8 >> 1 is -4.
      return ecma_make_int32_value (ecma_number_to_int32 (left_number) >> shift);
    }
    case VM_BITWISE_OP_USHR:
    {
      // Made as an unsigned value because the result can exceed the int32 range: -1 >>> 0 is
      // 4294967295.
      return ecma_make_uint32_value (ecma_number_to_uint32 (left_number) >> shift);
    }
    case VM_BITWISE_OP_NOT:
    {
      return ecma_make_int32_value ((int32_t) ~ecma_number_to_uint32 (left_number));
    }
    default:
    {
      ZORVY_UNREACHABLE ();
    }
  }
}
