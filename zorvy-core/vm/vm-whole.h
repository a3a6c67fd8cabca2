/* Interpreter loop helpers: operands read in place, the number and bitwise
 * steps, branch decoding, and the table of the instructions the loop runs
 * whole before the decode word.  Only vm.cpp includes it. */
#ifndef VM_WHOLE_H
#define VM_WHOLE_H

#include "ecma-array-object.h"
#include "ecma-comparison.h"
#include "ecma-conversion.h"
#include "ecma-helpers-inline.h"
#include "ecma-helpers-number.h"
#include "ecma-helpers.h"
#include "vm-internal.h"
#include "vm.h"

static inline ZORVY_ATTR_ALWAYS_INLINE bool
vm_is_number (ecma_value_t value)
{
  return vm_is_direct_integer (value) || vm_is_boxed_number (value);
}

static inline ZORVY_ATTR_ALWAYS_INLINE ecma_number_t
vm_number_operation (uint32_t group, ecma_number_t left_number, ecma_number_t right_number)
{
  static_assert (VM_OC_SUB == VM_OC_ADD + 1 && VM_OC_MUL == VM_OC_ADD + 2 && VM_OC_DIV == VM_OC_ADD + 3);

  switch (group)
  {
    case VM_OC_ADD: return left_number + right_number;
    case VM_OC_SUB: return left_number - right_number;
    case VM_OC_MUL: return left_number * right_number;
    default: return left_number / right_number;
  }
}

/* + - * / of two numbers.  The result goes into the box of a boxed operand
 * (the left one first), which the operand gives up; only two direct integers
 * need a new value.  False when an operand is no number. */
static inline ZORVY_ATTR_ALWAYS_INLINE bool
vm_number_arithmetic (uint32_t group,
                      ecma_value_t *left_value_p,
                      ecma_value_t *right_value_p,
                      ecma_value_t *result_p)
{
  const ecma_value_t left_value = *left_value_p;
  const ecma_value_t right_value = *right_value_p;

  if (!vm_is_number (left_value) || !vm_is_number (right_value))
  {
    return false;
  }

  const ecma_number_t number = vm_number_operation (group,
                                                    ecma_get_number_from_value_inline (left_value),
                                                    ecma_get_number_from_value_inline (right_value));

  if (vm_is_boxed_number (left_value))
  {
    *result_p = ecma_update_float_number_inline (left_value, number);
    *left_value_p = ECMA_VALUE_UNDEFINED;
  }
  else if (vm_is_boxed_number (right_value))
  {
    *result_p = ecma_update_float_number_inline (right_value, number);
    *right_value_p = ECMA_VALUE_UNDEFINED;
  }
  else
  {
    *result_p = ecma_make_number_value_inline (number);
  }
  return true;
}

/* How the running function's literal operands read: an index below
 * register_end names a register, below ident_end a name, below
 * const_literal_end a constant, and above it a function to make; the
 * encoding is the byte-code's literal index encoding. */
typedef struct
{
  vm_frame_ctx_t *frame_ctx_p;
  uint32_t register_end;
  uint32_t ident_end;
  uint32_t const_literal_end;
  uint32_t encoding_limit;
  uint32_t encoding_delta;
} vm_literals_t;

/* The literal index at *byte_code_ref_p, which moves past it. */
static inline ZORVY_ATTR_ALWAYS_INLINE uint32_t
vm_literal_index (const vm_literals_t *literals_p, const uint8_t **byte_code_ref_p)
{
  const uint32_t encoding_limit = literals_p->encoding_limit;
  const uint32_t encoding_delta = literals_p->encoding_delta;
  const uint8_t *byte_code_p = *byte_code_ref_p;
  uint32_t literal_index;

  VM_READ_LITERAL_INDEX (byte_code_p, literal_index);
  *byte_code_ref_p = byte_code_p;
  return literal_index;
}

/* A register or constant literal operand, read in place without a copy;
 * false for a name to resolve or a function to make. */
static inline ZORVY_ATTR_ALWAYS_INLINE bool
vm_peek_literal (const vm_literals_t *literals_p, uint32_t literal_index, ecma_value_t *value_p)
{
  if (literal_index < literals_p->register_end)
  {
    *value_p = literals_p->frame_ctx_p->registers_p[literal_index];
    return true;
  }

  if (literal_index >= literals_p->ident_end && literal_index < literals_p->const_literal_end)
  {
    *value_p = literals_p->frame_ctx_p->literal_start_p[literal_index];
    return true;
  }
  return false;
}

/* The same for a number operand: an arithmetic operand needs its number only,
 * not a copy of its box. */
static inline ZORVY_ATTR_ALWAYS_INLINE bool
vm_peek_number_literal (const vm_literals_t *literals_p, uint32_t literal_index, ecma_value_t *value_p)
{
  return vm_peek_literal (literals_p, literal_index, value_p) && vm_is_number (*value_p);
}

/* The register of an x = ... right after an instruction whose result would
 * only be pushed for it, with the instruction pointer moved past the
 * assignment; NULL when the next instruction is anything else. */
static inline ZORVY_ATTR_ALWAYS_INLINE ecma_value_t *
vm_assigned_register (const uint8_t **byte_code_ref_p, uint32_t opcode_data, const vm_literals_t *literals_p)
{
  const uint8_t *next_p = *byte_code_ref_p;

  if (*next_p != CBC_ASSIGN_SET_IDENT
      || (opcode_data & (VM_OC_PUT_STACK | VM_OC_PUT_IDENT | VM_OC_PUT_REFERENCE | VM_OC_PUT_BLOCK)) != VM_OC_PUT_STACK)
  {
    return NULL;
  }

  next_p++;

  uint32_t target_index;

  target_index = vm_literal_index (literals_p, &next_p);

  if (target_index >= literals_p->register_end)
  {
    return NULL;
  }

  *byte_code_ref_p = next_p;
  return literals_p->frame_ctx_p->registers_p + target_index;
}

/* Where a branch instruction with an offset of length bytes leads. */
static inline ZORVY_ATTR_ALWAYS_INLINE const uint8_t *
vm_branch_destination (const uint8_t *branch_p, uint32_t length, bool is_backward)
{
  uint32_t offset = branch_p[1];

  for (uint32_t i = 2; i <= length; i++)
  {
    offset = (offset << 8) | branch_p[i];
  }
  return is_backward ? branch_p - offset : branch_p + offset;
}

/* A comparison whose boolean only feeds the conditional branch right after
 * it: the branch is taken here and the boolean never reaches the stack.
 * Returns where execution goes on, or NULL when the next instruction is no
 * conditional branch. */
static inline ZORVY_ATTR_ALWAYS_INLINE const uint8_t *
vm_branch_on (const uint8_t *branch_p, bool condition)
{
  /* The four conditional families are 4 apart, their members 1 to 3 (the
   * offset length) above a multiple of 4: true forward, true backward,
   * false forward, false backward. */
  static_assert (CBC_BRANCH_IF_TRUE_BACKWARD == CBC_BRANCH_IF_TRUE_FORWARD + 4
                 && CBC_BRANCH_IF_FALSE_FORWARD == CBC_BRANCH_IF_TRUE_FORWARD + 8
                 && CBC_BRANCH_IF_FALSE_BACKWARD == CBC_BRANCH_IF_TRUE_FORWARD + 12
                 && CBC_BRANCH_IF_FALSE_BACKWARD_3 == CBC_BRANCH_IF_FALSE_BACKWARD + 2
                 && CBC_BRANCH_OFFSET_LENGTH (CBC_BRANCH_IF_TRUE_FORWARD) == 1);

  const uint32_t opcode = *branch_p;

  if (opcode < CBC_BRANCH_IF_TRUE_FORWARD || opcode > CBC_BRANCH_IF_FALSE_BACKWARD_3
      || CBC_BRANCH_OFFSET_LENGTH (opcode) == 0)
  {
    return NULL;
  }

  const uint32_t family = (opcode - CBC_BRANCH_IF_TRUE_FORWARD) >> 2;
  const uint32_t length = CBC_BRANCH_OFFSET_LENGTH (opcode);

  if (condition != (family < 2))
  {
    return branch_p + 1 + length;
  }

  return vm_branch_destination (branch_p, length, (family & 1) != 0);
}

/* The operands of a binary instruction read in place, in its form: 0 both
 * on the stack, 1 the right one a literal, 2 both literals.  False when a
 * literal operand is a name to resolve or a function to make. */
static inline ZORVY_ATTR_ALWAYS_INLINE bool
vm_peek_binary_operands (uint32_t form,
                         const vm_literals_t *literals_p,
                         const uint8_t **next_ref_p,
                         const ecma_value_t *stack_top_p,
                         ecma_value_t *left_value_p,
                         ecma_value_t *right_value_p)
{
  const uint8_t *next_p = *next_ref_p;
  uint32_t literal_index;

  if (form == CBC_BINARY_WITH_TWO_LITERALS)
  {
    literal_index = vm_literal_index (literals_p, &next_p);

    if (!vm_peek_literal (literals_p, literal_index, left_value_p))
    {
      return false;
    }
  }
  else
  {
    *left_value_p = stack_top_p[form == 0 ? -2 : -1];
  }

  if (form == 0)
  {
    *right_value_p = stack_top_p[-1];
  }
  else
  {
    literal_index = vm_literal_index (literals_p, &next_p);

    if (!vm_peek_literal (literals_p, literal_index, right_value_p))
    {
      return false;
    }
  }

  *next_ref_p = next_p;
  return true;
}

/* A comparison's boolean: the conditional branch right after it takes it at
 * once, else it is pushed.  Returns where execution goes on. */
static inline ZORVY_ATTR_ALWAYS_INLINE const uint8_t *
vm_branch_or_push_boolean (const uint8_t *next_p, ecma_value_t **stack_top_ref_p, bool is_true)
{
  const uint8_t *branch_p = vm_branch_on (next_p, is_true);

  if (branch_p != NULL)
  {
    return branch_p;
  }

  *(*stack_top_ref_p)++ = ecma_make_boolean_value (is_true);
  return next_p;
}

/* The int32 bits of a number, as the bitwise operators take them. */
static inline ZORVY_ATTR_ALWAYS_INLINE uint32_t
vm_number_bits (ecma_value_t value)
{
  if (vm_is_direct_integer (value))
  {
    return (uint32_t) vm_integer_of (value);
  }
  return ecma_number_to_uint32 (ecma_get_number_from_value_inline (value));
}

/* | ^ & << >> >>> on the int32 bits of two numbers. */
static inline ZORVY_ATTR_ALWAYS_INLINE ecma_value_t
vm_bitwise_operation (uint32_t group, uint32_t left_bits, uint32_t right_bits)
{
  const uint32_t shift = right_bits & 0x1fu;

  switch (group)
  {
    case VM_OC_BIT_OR: return vm_make_int32 ((int32_t) (left_bits | right_bits));
    case VM_OC_BIT_XOR: return vm_make_int32 ((int32_t) (left_bits ^ right_bits));
    case VM_OC_BIT_AND: return vm_make_int32 ((int32_t) (left_bits & right_bits));
    case VM_OC_LEFT_SHIFT: return vm_make_int32 ((int32_t) (left_bits << shift));
    case VM_OC_RIGHT_SHIFT: return vm_make_int32 ((int32_t) left_bits >> shift);
    default: return ecma_make_uint32_value (left_bits >> shift);
  }
}

/* Lets go of a number operand: only a box holds memory. */
static inline ZORVY_ATTR_ALWAYS_INLINE void
vm_free_number (ecma_value_t value)
{
  if (vm_is_boxed_number (value))
  {
    ecma_dealloc_number_inline ((ecma_number_t *) ecma_value_to_pointer (value));
  }
}

/* Lets go of the number operands a binary form took from the stack: the
 * left one when it took one or two, the right one when it took two. */
static inline ZORVY_ATTR_ALWAYS_INLINE void
vm_free_number_operands (uint32_t owned, ecma_value_t left_value, ecma_value_t right_value)
{
  if (owned >= 1)
  {
    vm_free_number (left_value);
  }

  if (owned == 2)
  {
    vm_free_number (right_value);
  }
}

/* A result for the register an x = ... stores into (slot_p), whatever the
 * register held, or for the stack when there is none. */
static inline ZORVY_ATTR_ALWAYS_INLINE void
vm_store_or_push (ecma_value_t *slot_p, ecma_value_t result, ecma_value_t **stack_top_ref_p)
{
  if (slot_p != NULL)
  {
    ecma_free_value_inline (*slot_p);
    *slot_p = result;
  }
  else
  {
    *(*stack_top_ref_p)++ = result;
  }
}

/* + - * / < > <= >= of two numbers, run whole without copying an operand:
 * literal operands are read in place; the result takes the box of a boxed
 * stack operand or of the register an x = ... right after stores into; a
 * comparison feeding a conditional branch takes the branch at once.  form is
 * the distance from the stack form: 0 both operands on the stack, 1 the right
 * one a literal, 2 both literals.  False, with nothing changed, when an
 * operand is no number or a literal is a name to resolve. */
static inline ZORVY_ATTR_ALWAYS_INLINE bool
vm_number_binary_whole (bool is_relation,
                        uint32_t group,
                        uint32_t form,
                        const vm_literals_t *literals_p,
                        const uint8_t **byte_code_ref_p,
                        ecma_value_t **stack_top_ref_p)
{
  const uint8_t *next_p = *byte_code_ref_p;
  ecma_value_t *stack_top_p = *stack_top_ref_p;
  const uint32_t owned = 2 - form; /* operands on the stack, popped here */
  ecma_value_t left_value;
  ecma_value_t right_value;

  if (!vm_peek_binary_operands (form, literals_p, &next_p, stack_top_p, &left_value, &right_value)
      || !vm_is_number (left_value) || !vm_is_number (right_value))
  {
    return false;
  }

  stack_top_p -= owned;

  if (is_relation)
  {
    bool is_true;

    if (vm_are_direct_integers (left_value, right_value))
    {
      /* Shifted words order as their integers. */
      const ecma_integer_value_t left_word = (ecma_integer_value_t) left_value;
      const ecma_integer_value_t right_word = (ecma_integer_value_t) right_value;

      is_true = group == VM_OC_LESS      ? left_word < right_word
                : group == VM_OC_GREATER ? left_word > right_word
                : group == VM_OC_LESS_EQUAL ? left_word <= right_word
                                            : left_word >= right_word;
    }
    else
    {
      const ecma_number_t left_number = ecma_get_number_from_value_inline (left_value);
      const ecma_number_t right_number = ecma_get_number_from_value_inline (right_value);

      is_true = group == VM_OC_LESS      ? left_number < right_number
                : group == VM_OC_GREATER ? left_number > right_number
                : group == VM_OC_LESS_EQUAL ? left_number <= right_number
                                            : left_number >= right_number;

      vm_free_number_operands (owned, left_value, right_value);
    }

    next_p = vm_branch_or_push_boolean (next_p, &stack_top_p, is_true);
  }
  else
  {
    static_assert (VM_OC_SUB == VM_OC_ADD + 1 && VM_OC_MUL == VM_OC_ADD + 2 && VM_OC_DIV == VM_OC_ADD + 3);

    ecma_value_t *const slot_p = vm_assigned_register (&next_p, VM_OC_PUT_STACK, literals_p);
    ecma_value_t result;

    if (group <= VM_OC_SUB && vm_are_direct_integers (left_value, right_value))
    {
      const ecma_integer_value_t left_integer = vm_integer_of (left_value);
      const ecma_integer_value_t right_integer = vm_integer_of (right_value);

      result = vm_make_int32 (group == VM_OC_ADD ? left_integer + right_integer : left_integer - right_integer);
    }
    else
    {
      const ecma_number_t number = vm_number_operation (group,
                                                        ecma_get_number_from_value_inline (left_value),
                                                        ecma_get_number_from_value_inline (right_value));

      if (owned >= 1 && vm_is_boxed_number (left_value))
      {
        result = ecma_update_float_number_inline (left_value, number);
        left_value = ECMA_VALUE_UNDEFINED;
      }
      else if (owned == 2 && vm_is_boxed_number (right_value))
      {
        result = ecma_update_float_number_inline (right_value, number);
        right_value = ECMA_VALUE_UNDEFINED;
      }
      else if (slot_p != NULL && vm_is_boxed_number (*slot_p))
      {
        result = ecma_update_float_number_inline (*slot_p, number); /* the register's own box */
        *slot_p = ECMA_VALUE_UNDEFINED;
      }
      else
      {
        result = ecma_make_number_value_inline (number);
      }

      vm_free_number_operands (owned, left_value, right_value);
    }

    vm_store_or_push (slot_p, result, &stack_top_p);
  }

  *byte_code_ref_p = next_p;
  *stack_top_ref_p = stack_top_p;
  return true;
}

/* | ^ & << >> >>> of two numbers, run whole as the arithmetic above: the
 * result goes into the register an x = ... right after stores into, or onto
 * the stack.  False, with nothing changed, when an operand is no number or a
 * literal is a name to resolve. */
static inline ZORVY_ATTR_ALWAYS_INLINE bool
vm_bitwise_whole (uint32_t group,
                  uint32_t form,
                  const vm_literals_t *literals_p,
                  const uint8_t **byte_code_ref_p,
                  ecma_value_t **stack_top_ref_p)
{
  const uint8_t *next_p = *byte_code_ref_p;
  ecma_value_t *stack_top_p = *stack_top_ref_p;
  const uint32_t owned = 2 - form;
  ecma_value_t left_value;
  ecma_value_t right_value;

  if (!vm_peek_binary_operands (form, literals_p, &next_p, stack_top_p, &left_value, &right_value)
      || !vm_is_number (left_value) || !vm_is_number (right_value))
  {
    return false;
  }

  const ecma_value_t result = vm_bitwise_operation (group, vm_number_bits (left_value), vm_number_bits (right_value));

  stack_top_p -= owned;

  vm_free_number_operands (owned, left_value, right_value);

  ecma_value_t *const slot_p = vm_assigned_register (&next_p, VM_OC_PUT_STACK, literals_p);

  vm_store_or_push (slot_p, result, &stack_top_p);

  *byte_code_ref_p = next_p;
  *stack_top_ref_p = stack_top_p;
  return true;
}

/* === and !== of any two values, and == and != where the value words decide:
 * one word, or two integers.  False, with nothing changed, otherwise. */
static inline ZORVY_ATTR_ALWAYS_INLINE bool
vm_equality_whole (uint32_t group,
                   uint32_t form,
                   const vm_literals_t *literals_p,
                   const uint8_t **byte_code_ref_p,
                   ecma_value_t **stack_top_ref_p)
{
  const uint8_t *next_p = *byte_code_ref_p;
  ecma_value_t *stack_top_p = *stack_top_ref_p;
  const uint32_t owned = 2 - form;
  ecma_value_t left_value;
  ecma_value_t right_value;

  if (!vm_peek_binary_operands (form, literals_p, &next_p, stack_top_p, &left_value, &right_value))
  {
    return false;
  }

  const bool is_strict = group == VM_OC_STRICT_EQUAL || group == VM_OC_STRICT_NOT_EQUAL;
  bool is_equal;

  if (left_value == right_value)
  {
    /* One word: the same value, but for NaN, which two reads of one box give. */
    is_equal = !vm_is_boxed_number (left_value)
               || ecma_get_number_from_value_inline (left_value) == ecma_get_number_from_value_inline (right_value);
  }
  else if (vm_are_direct_integers (left_value, right_value))
  {
    is_equal = false;
  }
  else if (!is_strict)
  {
    return false; /* conversions: the general path */
  }
  else
  {
    is_equal = ecma_op_strict_equality_compare (left_value, right_value); /* no side effects */
  }

  const bool is_true = is_equal == (group == VM_OC_EQUAL || group == VM_OC_STRICT_EQUAL);

  stack_top_p -= owned;

  if (owned >= 1)
  {
    ecma_free_value_inline (left_value);
  }

  if (owned == 2)
  {
    ecma_free_value_inline (right_value);
  }

  *byte_code_ref_p = vm_branch_or_push_boolean (next_p, &stack_top_p, is_true);
  *stack_top_ref_p = stack_top_p;
  return true;
}

/* Pushes count register or constant operands, copied; false, with nothing
 * changed, when one is a name to resolve or a function to make. */
static inline ZORVY_ATTR_ALWAYS_INLINE bool
vm_push_literals_whole (uint32_t count,
                        const vm_literals_t *literals_p,
                        const uint8_t **byte_code_ref_p,
                        ecma_value_t **stack_top_ref_p)
{
  const uint8_t *next_p = *byte_code_ref_p;
  ecma_value_t values[3];

  for (uint32_t i = 0; i < count; i++)
  {
    uint32_t literal_index;

    literal_index = vm_literal_index (literals_p, &next_p);

    if (!vm_peek_literal (literals_p, literal_index, values + i))
    {
      return false;
    }
  }

  ecma_value_t *stack_top_p = *stack_top_ref_p;

  for (uint32_t i = 0; i < count; i++)
  {
    *stack_top_p++ = ecma_copy_value_inline (values[i]);
  }

  *stack_top_ref_p = stack_top_p;
  *byte_code_ref_p = next_p;
  return true;
}

/* Stores value into an array's element at index as [[Put]] would, an
 * immediate over an immediate in a writable own element at once; false
 * where the full store must run. */
static inline ZORVY_ATTR_ALWAYS_INLINE bool
vm_put_array_element (ecma_object_t *array_p, uint32_t index, ecma_value_t value)
{
  ecma_property_t *element_p = ecma_find_element_property_inline (array_p, index);

  if (element_p != NULL
      && (*element_p & (ECMA_PROPERTY_TYPE_MASK | ECMA_PROPERTY_ATTR_WRITABLE))
           == (ECMA_PROPERTY_TYPE_NAMEDDATA | ECMA_PROPERTY_ATTR_WRITABLE)
      && ((ECMA_PROPERTY_VALUE_PTR (element_p)->value | value) & ECMA_VALUE_TYPE_MASK) == ECMA_TYPE_IMMEDIATE)
  {
    ECMA_PROPERTY_VALUE_PTR (element_p)->value = value; /* integers and simple values own nothing */
    return true;
  }

  return ecma_op_array_object_put_found_index (array_p, index, element_p, value);
}

/* An array's own data element at a non-negative direct integer index, read in
 * place; NULL for any other base or index, a hole or an accessor. */
static inline ZORVY_ATTR_ALWAYS_INLINE const ecma_value_t *
vm_array_data_element (ecma_value_t base_value, ecma_value_t index_value)
{
  if (!vm_is_direct_integer (index_value) || vm_integer_of (index_value) < 0 || !ecma_is_value_object (base_value)
      || !ecma_object_is_array (ecma_get_object_from_value_inline (base_value)))
  {
    return NULL;
  }

  ecma_property_t *property_p = ecma_find_element_property_inline (ecma_get_object_from_value_inline (base_value),
                                                                   (uint32_t) vm_integer_of (index_value));

  if (property_p == NULL || ECMA_PROPERTY_GET_TYPE (*property_p) != ECMA_PROPERTY_TYPE_NAMEDDATA)
  {
    return NULL;
  }
  return &ECMA_PROPERTY_VALUE_PTR (property_p)->value;
}

/* The instructions the loop runs whole before the decode word, by kind.
 * Each kind's handler is the label vm_whole_<kind> in the loop, which every
 * opcode of the kind reaches from its case of the dispatch switch.  The
 * pushes of fixed values, this and new objects, the jumps and conditional
 * branches, calls, and returns other than of a name never give way, so the
 * general switch has no case for their groups. */
#define VM_WHOLE_KIND_LIST(K, arg) \
  K (arg, NONE, none) \
  K (arg, ARITHMETIC, arithmetic) \
  K (arg, ARITHMETIC_RIGHT_LITERAL, arithmetic_right_literal) \
  K (arg, ARITHMETIC_TWO_LITERALS, arithmetic_two_literals) \
  K (arg, BITWISE, bitwise) \
  K (arg, BITWISE_RIGHT_LITERAL, bitwise_right_literal) \
  K (arg, BITWISE_TWO_LITERALS, bitwise_two_literals) \
  K (arg, RELATION, relation) \
  K (arg, RELATION_RIGHT_LITERAL, relation_right_literal) \
  K (arg, RELATION_TWO_LITERALS, relation_two_literals) \
  K (arg, EQUALITY, equality) \
  K (arg, EQUALITY_RIGHT_LITERAL, equality_right_literal) \
  K (arg, EQUALITY_TWO_LITERALS, equality_two_literals) \
  K (arg, PUSH_LITERAL, push_literal) \
  K (arg, PUSH_TWO_LITERALS, push_two_literals) \
  K (arg, PUSH_THREE_LITERALS, push_three_literals) \
  K (arg, PUSH_SIMPLE, push_simple) \
  K (arg, PUSH_PROP_REFERENCE, push_prop_reference) \
  K (arg, BRANCH_LOGICAL, branch_logical) \
  K (arg, PUSH_NUMBER_0, push_number_0) \
  K (arg, PUSH_NUMBER_POS_BYTE, push_number_pos_byte) \
  K (arg, SET_REGISTER, set_register) \
  K (arg, SET_REGISTER_FROM_LITERAL, set_register_from_literal) \
  K (arg, STEP_REGISTER, step_register) \
  K (arg, STEP_REGISTER_BY, step_register_by) \
  K (arg, JUMP_FORWARD, jump_forward) \
  K (arg, JUMP_BACKWARD, jump_backward) \
  K (arg, BRANCH_ON_BOOLEAN, branch_on_boolean) \
  K (arg, PROP_GET, prop_get) \
  K (arg, ELEMENT_STORE, element_store) \
  K (arg, PROP_STORE, prop_store) \
  K (arg, CALL, call) \
  K (arg, RETURN, return) \
  K (arg, LOGICAL_NOT, logical_not) \
  K (arg, PUSH_THIS, push_this) \
  K (arg, PUSH_OBJECT, push_object) \
  K (arg, SET_PROPERTY, set_property)

#define VM_WHOLE_KIND_ENUM(arg, kind, label) VM_WHOLE_##kind,

typedef enum : uint8_t
{
  VM_WHOLE_KIND_LIST (VM_WHOLE_KIND_ENUM, ~) /* VM_WHOLE_NONE: the general fetch */
} vm_whole_kind_t;

#undef VM_WHOLE_KIND_ENUM

typedef struct
{
  uint8_t kinds[256]; /* by opcode byte */
} vm_whole_table_t;

static constexpr vm_whole_table_t
vm_make_whole_table ()
{
  vm_whole_table_t table = {};

  const uint8_t arithmetic[] = { CBC_ADD, CBC_SUBTRACT, CBC_MULTIPLY, CBC_DIVIDE };

  for (const uint32_t opcode : arithmetic)
  {
    table.kinds[opcode] = VM_WHOLE_ARITHMETIC;
    table.kinds[opcode + CBC_BINARY_WITH_LITERAL] = VM_WHOLE_ARITHMETIC_RIGHT_LITERAL;
    table.kinds[opcode + CBC_BINARY_WITH_TWO_LITERALS] = VM_WHOLE_ARITHMETIC_TWO_LITERALS;
  }

  const uint8_t bitwise[] = {
    CBC_BIT_OR, CBC_BIT_XOR, CBC_BIT_AND, CBC_LEFT_SHIFT, CBC_RIGHT_SHIFT, CBC_UNS_RIGHT_SHIFT
  };

  for (const uint32_t opcode : bitwise)
  {
    table.kinds[opcode] = VM_WHOLE_BITWISE;
    table.kinds[opcode + CBC_BINARY_WITH_LITERAL] = VM_WHOLE_BITWISE_RIGHT_LITERAL;
    table.kinds[opcode + CBC_BINARY_WITH_TWO_LITERALS] = VM_WHOLE_BITWISE_TWO_LITERALS;
  }

  const uint8_t relations[] = { CBC_LESS, CBC_GREATER, CBC_LESS_EQUAL, CBC_GREATER_EQUAL };

  for (const uint32_t opcode : relations)
  {
    table.kinds[opcode] = VM_WHOLE_RELATION;
    table.kinds[opcode + CBC_BINARY_WITH_LITERAL] = VM_WHOLE_RELATION_RIGHT_LITERAL;
    table.kinds[opcode + CBC_BINARY_WITH_TWO_LITERALS] = VM_WHOLE_RELATION_TWO_LITERALS;
  }

  const uint8_t equalities[] = { CBC_EQUAL, CBC_NOT_EQUAL, CBC_STRICT_EQUAL, CBC_STRICT_NOT_EQUAL };

  for (const uint32_t opcode : equalities)
  {
    table.kinds[opcode] = VM_WHOLE_EQUALITY;
    table.kinds[opcode + CBC_BINARY_WITH_LITERAL] = VM_WHOLE_EQUALITY_RIGHT_LITERAL;
    table.kinds[opcode + CBC_BINARY_WITH_TWO_LITERALS] = VM_WHOLE_EQUALITY_TWO_LITERALS;
  }

  for (uint32_t length = 0; length < 3; length++) /* the offset-length members of a branch family */
  {
    table.kinds[CBC_BRANCH_IF_LOGICAL_TRUE + length] = VM_WHOLE_BRANCH_LOGICAL;
    table.kinds[CBC_BRANCH_IF_LOGICAL_FALSE + length] = VM_WHOLE_BRANCH_LOGICAL;
    table.kinds[CBC_JUMP_FORWARD + length] = VM_WHOLE_JUMP_FORWARD;
    table.kinds[CBC_JUMP_BACKWARD + length] = VM_WHOLE_JUMP_BACKWARD;

    const uint8_t conditional[] = {
      CBC_BRANCH_IF_TRUE_FORWARD, CBC_BRANCH_IF_TRUE_BACKWARD, CBC_BRANCH_IF_FALSE_FORWARD, CBC_BRANCH_IF_FALSE_BACKWARD
    };

    for (const uint32_t opcode : conditional)
    {
      table.kinds[opcode + length] = VM_WHOLE_BRANCH_ON_BOOLEAN;
    }
  }

  table.kinds[CBC_PUSH_LITERAL] = VM_WHOLE_PUSH_LITERAL;
  table.kinds[CBC_PUSH_TWO_LITERALS] = VM_WHOLE_PUSH_TWO_LITERALS;
  table.kinds[CBC_PUSH_THREE_LITERALS] = VM_WHOLE_PUSH_THREE_LITERALS;

  const uint8_t steps[] = { CBC_PRE_INCR_IDENT, CBC_POST_INCR_IDENT, CBC_PRE_DECR_IDENT, CBC_POST_DECR_IDENT };

  for (const uint32_t opcode : steps)
  {
    table.kinds[opcode] = VM_WHOLE_STEP_REGISTER;
  }

  const uint8_t reads[] = {
    CBC_PUSH_PROP, CBC_PUSH_PROP_LITERAL, CBC_PUSH_PROP_LITERAL_LITERAL, CBC_PUSH_PROP_THIS_LITERAL
  };

  for (const uint32_t opcode : reads)
  {
    table.kinds[opcode] = VM_WHOLE_PROP_GET;
  }

  table.kinds[CBC_PUSH_NUMBER_0] = VM_WHOLE_PUSH_NUMBER_0;
  table.kinds[CBC_PUSH_NUMBER_POS_BYTE] = VM_WHOLE_PUSH_NUMBER_POS_BYTE;
  const uint8_t references[] = { CBC_PUSH_PROP_REFERENCE,
                                 CBC_PUSH_PROP_LITERAL_REFERENCE,
                                 CBC_PUSH_PROP_LITERAL_LITERAL_REFERENCE,
                                 CBC_PUSH_PROP_THIS_LITERAL_REFERENCE };

  for (const uint32_t opcode : references)
  {
    table.kinds[opcode] = VM_WHOLE_PUSH_PROP_REFERENCE;
  }

  for (uint32_t opcode = CBC_PUSH_UNDEFINED; opcode <= CBC_PUSH_NULL; opcode++)
  {
    table.kinds[opcode] = VM_WHOLE_PUSH_SIMPLE;
  }

  table.kinds[CBC_PUSH_IDENT_REFERENCE] = VM_WHOLE_STEP_REGISTER_BY;
  table.kinds[CBC_ASSIGN_SET_IDENT] = VM_WHOLE_SET_REGISTER;
  table.kinds[CBC_ASSIGN_SET_IDENT_PUSH_RESULT] = VM_WHOLE_SET_REGISTER;
  table.kinds[CBC_ASSIGN_LITERAL_SET_IDENT] = VM_WHOLE_SET_REGISTER_FROM_LITERAL;
  table.kinds[CBC_ASSIGN] = VM_WHOLE_ELEMENT_STORE;

  for (uint32_t opcode = CBC_CALL; opcode <= CBC_CALL2_PROP_BLOCK; opcode++)
  {
    table.kinds[opcode] = VM_WHOLE_CALL;
  }

  const uint8_t calls[] = { CBC_NEW, CBC_NEW0, CBC_NEW1 };

  for (const uint32_t opcode : calls)
  {
    table.kinds[opcode] = VM_WHOLE_CALL;
  }

  table.kinds[CBC_LOGICAL_NOT] = VM_WHOLE_LOGICAL_NOT;
  table.kinds[CBC_LOGICAL_NOT_LITERAL] = VM_WHOLE_LOGICAL_NOT;
  table.kinds[CBC_PUSH_THIS] = VM_WHOLE_PUSH_THIS;
  table.kinds[CBC_CREATE_OBJECT] = VM_WHOLE_PUSH_OBJECT;
  table.kinds[CBC_SET_PROPERTY] = VM_WHOLE_SET_PROPERTY;

  const uint8_t returns[] = { CBC_RETURN, CBC_RETURN_WITH_BLOCK, CBC_RETURN_WITH_LITERAL };

  for (const uint32_t opcode : returns)
  {
    table.kinds[opcode] = VM_WHOLE_RETURN;
  }
  table.kinds[CBC_ASSIGN_PROP_LITERAL] = VM_WHOLE_PROP_STORE;
  table.kinds[CBC_ASSIGN_PROP_THIS_LITERAL] = VM_WHOLE_PROP_STORE;
  return table;
}

static constexpr vm_whole_table_t vm_whole_table = vm_make_whole_table ();

/* How a whole handler left the instruction. */
typedef enum
{
  VM_WHOLE_DONE, /* run whole: on to the next instruction */
  VM_WHOLE_GENERAL, /* nothing changed: the general fetch runs it */
  VM_WHOLE_THROW, /* the completion is the error mark */
} vm_whole_outcome_t;

/* base[name] pushed, from the operands of the four read forms. */
static inline ZORVY_ATTR_ALWAYS_INLINE vm_whole_outcome_t
vm_prop_get_whole (uint32_t opcode,
                   const vm_literals_t *literals_p,
                   const uint8_t **byte_code_ref_p,
                   ecma_value_t **stack_top_ref_p,
                   ecma_value_t *completion_p)
{
  const uint8_t *byte_code_p = *byte_code_ref_p;
  ecma_value_t *stack_top_p = *stack_top_ref_p;

  /* base[name] with the base and name read in place: only operands
   * popped from the stack are let go afterwards. */
  static_assert (CBC_PUSH_PROP_LITERAL == CBC_PUSH_PROP + 1 && CBC_PUSH_PROP_THIS_LITERAL == CBC_PUSH_PROP + 3);

  const uint8_t *next_p = byte_code_p;
  ecma_value_t base_value;
  ecma_value_t name_value;
  uint32_t literal_index;

  if (opcode == CBC_PUSH_PROP_LITERAL_LITERAL)
  {
    literal_index = vm_literal_index (literals_p, &next_p);

    if (!vm_peek_literal (literals_p, literal_index, &base_value))
    {
      return VM_WHOLE_GENERAL;
    }
  }
  else if (opcode == CBC_PUSH_PROP_THIS_LITERAL)
  {
    base_value = literals_p->frame_ctx_p->this_binding;
  }
  else
  {
    base_value = stack_top_p[opcode == CBC_PUSH_PROP ? -2 : -1];
  }

  if (opcode == CBC_PUSH_PROP)
  {
    name_value = stack_top_p[-1];
  }
  else
  {
    literal_index = vm_literal_index (literals_p, &next_p);

    if (!vm_peek_literal (literals_p, literal_index, &name_value))
    {
      return VM_WHOLE_GENERAL;
    }
  }

  const ecma_value_t *element_p = vm_array_data_element (base_value, name_value);
  ecma_value_t value;

  byte_code_p = next_p;

  if (element_p != NULL)
  {
    value = ecma_copy_value_inline (*element_p);
  }
  else
  {
    value = vm_op_get_value (base_value, name_value);

    if (ECMA_IS_VALUE_ERROR (value))
    {
      *completion_p = value;
      *byte_code_ref_p = byte_code_p;
      *stack_top_ref_p = stack_top_p;
      return VM_WHOLE_THROW;
    }
  }

  if (opcode == CBC_PUSH_PROP)
  {
    ecma_free_value_inline (*--stack_top_p);
  }

  if (opcode <= CBC_PUSH_PROP_LITERAL)
  {
    ecma_free_value_inline (*--stack_top_p);
  }

  *stack_top_p++ = value;
  *byte_code_ref_p = byte_code_p;
  *stack_top_ref_p = stack_top_p;
  return VM_WHOLE_DONE;
}

/* base[name] = value of the plain store form. */
static inline ZORVY_ATTR_ALWAYS_INLINE vm_whole_outcome_t
vm_element_store_whole (ecma_value_t **stack_top_ref_p, bool is_strict, ecma_value_t *completion_p)
{
  ecma_value_t *stack_top_p = *stack_top_ref_p;

  /* base[name] = value with the result unused, an array element by index at once. */
  const ecma_value_t base_value = stack_top_p[-3];
  const ecma_value_t index_value = stack_top_p[-2];

  if (vm_is_direct_integer (index_value) && vm_integer_of (index_value) >= 0 && ecma_is_value_object (base_value)
      && ecma_object_is_array (ecma_get_object_from_value_inline (base_value)))
  {
    ecma_object_t *array_p = ecma_get_object_from_value_inline (base_value);

    if (vm_put_array_element (array_p, (uint32_t) vm_integer_of (index_value), stack_top_p[-1]))
    {
      ecma_free_value_inline (stack_top_p[-1]);
      ecma_deref_object_inline (array_p);
      stack_top_p -= 3;
      *stack_top_ref_p = stack_top_p;
      return VM_WHOLE_DONE;
    }
  }
  else if (base_value == ECMA_VALUE_REGISTER_REF)
  {
    return VM_WHOLE_GENERAL; /* a register's reference: the general store */
  }

  /* The value is let go of below: a box that becomes a new property moves there. */
  const ecma_value_t completion = vm_op_set_value_moving (base_value, index_value, stack_top_p - 1, is_strict);

  if (ECMA_IS_VALUE_ERROR (completion))
  {
    *completion_p = completion;
    *stack_top_ref_p = stack_top_p;
    return VM_WHOLE_THROW;
  }

  ecma_free_value_inline (*--stack_top_p);
  ecma_free_value_inline (*--stack_top_p);
  ecma_free_value_inline (*--stack_top_p);
  *stack_top_ref_p = stack_top_p;
  return VM_WHOLE_DONE;
}

/* base.name = value of the literal-name store forms. */
static inline ZORVY_ATTR_ALWAYS_INLINE vm_whole_outcome_t
vm_prop_store_whole (uint32_t opcode,
                     const vm_literals_t *literals_p,
                     const uint8_t **byte_code_ref_p,
                     ecma_value_t **stack_top_ref_p,
                     bool is_strict,
                     ecma_value_t *completion_p)
{
  const uint8_t *byte_code_p = *byte_code_ref_p;
  ecma_value_t *stack_top_p = *stack_top_ref_p;

  /* base.name = value with the result unused: the name a literal, the
   * base on the stack or this, the value on the stack. */
  const uint8_t *next_p = byte_code_p;
  uint32_t literal_index;
  ecma_value_t name_value;

  literal_index = vm_literal_index (literals_p, &next_p);

  if (!vm_peek_literal (literals_p, literal_index, &name_value))
  {
    return VM_WHOLE_GENERAL;
  }

  const bool is_this = opcode == CBC_ASSIGN_PROP_THIS_LITERAL;
  const ecma_value_t base_value = is_this ? literals_p->frame_ctx_p->this_binding : stack_top_p[-2];

  byte_code_p = next_p;

  const ecma_value_t completion = vm_op_set_value_moving (base_value, name_value, stack_top_p - 1, is_strict);

  if (ECMA_IS_VALUE_ERROR (completion))
  {
    *completion_p = completion;
    *byte_code_ref_p = byte_code_p;
    *stack_top_ref_p = stack_top_p;
    return VM_WHOLE_THROW;
  }

  ecma_free_value_inline (*--stack_top_p);

  if (!is_this)
  {
    ecma_free_value_inline (*--stack_top_p);
  }
  *byte_code_ref_p = byte_code_p;
  *stack_top_ref_p = stack_top_p;
  return VM_WHOLE_DONE;
}

/* base and name kept on the stack for the call or store after, and base[name] pushed. */
static inline ZORVY_ATTR_ALWAYS_INLINE vm_whole_outcome_t
vm_push_prop_reference_whole (uint32_t opcode,
                              const vm_literals_t *literals_p,
                              const uint8_t **byte_code_ref_p,
                              ecma_value_t **stack_top_ref_p,
                              ecma_value_t *completion_p)
{
  const uint8_t *byte_code_p = *byte_code_ref_p;
  ecma_value_t *stack_top_p = *stack_top_ref_p;

  /* base and name stay on the stack for the call or store that follows. */
  const uint8_t *next_p = byte_code_p;
  uint32_t literal_index;
  ecma_value_t base_value;
  ecma_value_t name_value;

  if (opcode == CBC_PUSH_PROP_LITERAL_LITERAL_REFERENCE)
  {
    literal_index = vm_literal_index (literals_p, &next_p);

    if (!vm_peek_literal (literals_p, literal_index, &base_value))
    {
      return VM_WHOLE_GENERAL;
    }
  }

  if (opcode != CBC_PUSH_PROP_REFERENCE)
  {
    literal_index = vm_literal_index (literals_p, &next_p);

    if (!vm_peek_literal (literals_p, literal_index, &name_value))
    {
      return VM_WHOLE_GENERAL;
    }

    if (opcode == CBC_PUSH_PROP_LITERAL_LITERAL_REFERENCE)
    {
      *stack_top_p++ = ecma_copy_value_inline (base_value);
    }
    else if (opcode == CBC_PUSH_PROP_THIS_LITERAL_REFERENCE)
    {
      *stack_top_p++ = ecma_copy_value_inline (literals_p->frame_ctx_p->this_binding);
    }

    *stack_top_p++ = ecma_copy_value_inline (name_value);
  }

  byte_code_p = next_p;

  const ecma_value_t value = vm_op_get_value (stack_top_p[-2], stack_top_p[-1]);

  if (ECMA_IS_VALUE_ERROR (value))
  {
    *completion_p = value;
    *byte_code_ref_p = byte_code_p;
    *stack_top_ref_p = stack_top_p;
    return VM_WHOLE_THROW;
  }

  *stack_top_p++ = value;
  *byte_code_ref_p = byte_code_p;
  *stack_top_ref_p = stack_top_p;
  return VM_WHOLE_DONE;
}

#endif /* !VM_WHOLE_H */
