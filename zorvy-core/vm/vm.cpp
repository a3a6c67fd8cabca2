/* Interpreter dispatch loop: the decode table, the operand fetch, the handler groups and the result store. */
#include "vm.h"

#include "ecma-array-object.h"
#include "ecma-comparison.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-function-object.h"
#include "ecma-gc.h"
#include "ecma-helpers-conversion.h"
#include "ecma-helpers-inline.h"
#include "ecma-helpers-number.h"
#include "ecma-helpers.h"
#include "ecma-lex-env.h"
#include "ecma-objects-general.h"
#include "ecma-objects.h"
#include "ecma-reference.h"
#include "opcodes.h"
#include "vm-internal.h"
#include "vm-stack.h"
#include "vm-whole.h"

/* ------------------------------------------------------------ decode table
 *
 * One word per row of the instruction list, made from its group, get and put
 * columns; a backward branch takes its direction from the format column. */

/* The put column's names. */
#define VM_PUT_NONE 0u
#define VM_PUT_STACK VM_OC_PUT_STACK
#define VM_PUT_BLOCK VM_OC_PUT_BLOCK
#define VM_PUT_IDENT VM_OC_PUT_IDENT
#define VM_PUT_IDENT_STACK (VM_OC_PUT_IDENT | VM_OC_PUT_STACK)
#define VM_PUT_IDENT_BLOCK (VM_OC_PUT_IDENT | VM_OC_PUT_BLOCK)
#define VM_PUT_REF VM_OC_PUT_REFERENCE
#define VM_PUT_REF_STACK (VM_OC_PUT_REFERENCE | VM_OC_PUT_STACK)
#define VM_PUT_REF_BLOCK (VM_OC_PUT_REFERENCE | VM_OC_PUT_BLOCK)

#define VM_DECODE_ENTRY(name, format, stack, group, get, put)                                     \
  (uint16_t) (VM_OC_##group | VM_OC_GET_ARGS_CREATE_INDEX (VM_OC_GET_##get) | VM_PUT_##put         \
              | (CBC_FORMAT_##format == CBC_FORMAT_BACKWARD ? VM_OC_BACKWARD_BRANCH : 0u)),

extern "C" constexpr uint16_t vm_opcode_decode_table[VM_OC_DECODE_TABLE_SIZE] = {
  CBC_OPCODE_LIST (VM_DECODE_ENTRY) CBC_EXT_OPCODE_LIST (VM_DECODE_ENTRY)
};

#undef VM_DECODE_ENTRY

/* The fetch reads only what the format provides: a branch offset as a branch, literal
 * operands and the put target's index where the row has literal operands. */
#define VM_FETCH_AGREES(name, format, stack, group, get, put)                                               \
  static_assert (((CBC_FORMAT_##format & CBC_HAS_BRANCH_ARG) != 0) == (VM_OC_GET_##get == VM_OC_GET_BRANCH), \
                 #name);                                                                                     \
  static_assert (VM_OC_GET_##get < VM_OC_GET_LITERAL                                                         \
                   || CBC_LITERAL_ARG_COUNT (CBC_FORMAT_##format)                                            \
                        >= (VM_OC_GET_##get == VM_OC_GET_LITERAL_LITERAL ? 2u : 1u),                         \
                 #name);                                                                                     \
  static_assert (!(VM_PUT_##put & VM_OC_PUT_IDENT) || CBC_LITERAL_ARG_COUNT (CBC_FORMAT_##format) >= 1u, #name);
CBC_OPCODE_LIST (VM_FETCH_AGREES)
CBC_EXT_OPCODE_LIST (VM_FETCH_AGREES)
#undef VM_FETCH_AGREES

/* The call handler counts arguments by the distance between the call forms. */
static_assert (CBC_CALL0 == CBC_CALL + 6 && CBC_CALL2_PROP_BLOCK == CBC_CALL + 23);

/* A jump that leaves context records: the next finally block on the way takes
 * the target, else the jump lands.  Returns where execution goes on. */
static const uint8_t *
vm_jump_through_finally (vm_frame_ctx_t *frame_ctx_p, ecma_value_t **stack_top_ref_p, uint32_t jump_target)
{
  if (vm_stack_find_finally (frame_ctx_p, stack_top_ref_p, VM_CONTEXT_FINALLY_JUMP, jump_target))
  {
    ecma_value_t *stack_top_p = *stack_top_ref_p;

    ZORVY_ASSERT (VM_GET_CONTEXT_TYPE (stack_top_p[-1]) == VM_CONTEXT_FINALLY_JUMP);
    stack_top_p[-2] = jump_target;
    return frame_ctx_p->byte_code_p;
  }

  return frame_ctx_p->byte_code_start_p + jump_target;
}


/* ------------------------------------------------------------ dispatch loop */

/* A whole handler's outcome: done goes on with the next instruction, general
 * falls through to the general fetch, a throw unwinds with the completion. */
#define VM_WHOLE_OUTCOME(call, completion)     \
  {                                            \
    const vm_whole_outcome_t outcome = (call); \
    if (outcome == VM_WHOLE_DONE)              \
    {                                          \
      continue;                                \
    }                                          \
    if (outcome == VM_WHOLE_THROW)             \
    {                                          \
      left_value = ECMA_VALUE_UNDEFINED;       \
      right_value = ECMA_VALUE_UNDEFINED;      \
      result = (completion);                   \
      goto error;                              \
    }                                          \
    break;                                     \
  }

/* A branch target as a byte distance from the first instruction. */
#define VM_BRANCH_TARGET_OFFSET() ((uint32_t) (instr_start_p - byte_code_start_p) + (uint32_t) branch_offset)

/* Stack-top invariant checked by every operation on context records. */
#define VM_ASSERT_CONTEXT_TOP()                                                                                \
  ZORVY_ASSERT (frame_ctx_p->registers_p + register_end + frame_ctx_p->context_depth == stack_top_p)

/* The value of a literal operand: a register copy, a resolved identifier, a
 * constant copy or a new object for a code literal (may be the error mark). */
static inline ZORVY_ATTR_ALWAYS_INLINE ecma_value_t
vm_read_literal (vm_frame_ctx_t *frame_ctx_p,
                 uint32_t literal_index,
                 uint32_t register_end,
                 uint32_t ident_end,
                 uint32_t const_literal_end)
{
  if (literal_index < register_end)
  {
    return ecma_copy_value_inline (frame_ctx_p->registers_p[literal_index]);
  }

  if (literal_index < ident_end)
  {
    ecma_string_t *name_p = ecma_get_string_from_value (frame_ctx_p->literal_start_p[literal_index]);
    return ecma_op_resolve_reference_value (frame_ctx_p->lex_env_p, name_p);
  }

  if (literal_index < const_literal_end)
  {
    return ecma_copy_value_inline (frame_ctx_p->literal_start_p[literal_index]);
  }

  return vm_instantiate_code_literal (frame_ctx_p, frame_ctx_p->literal_start_p[literal_index]);
}

/* Reads the next literal operand of the instruction into an operand slot; a
 * failed read (an unresolvable name) leaves the slot harmless and unwinds. */
#define VM_GET_LITERAL_OPERAND(target)                                                         \
  do                                                                                           \
  {                                                                                            \
    VM_READ_LITERAL_INDEX (byte_code_p, literal_index);                                        \
    (target) = vm_read_literal (frame_ctx_p, literal_index, register_end, ident_end, const_literal_end); \
    if (ECMA_IS_VALUE_ERROR (target))                                                          \
    {                                                                                          \
      (target) = ECMA_VALUE_UNDEFINED;                                                         \
      result = ECMA_VALUE_ERROR_MARK;                                                          \
      goto error;                                                                              \
    }                                                                                          \
  } while (0)

/* Kept out of line: the loop returns before every call it asks for, so its
 * frame is not on the native stack while the callee runs. */
ZORVY_ATTR_NOINLINE ecma_value_t
vm_loop (vm_frame_ctx_t *frame_ctx_p)
{
  const ecma_compiled_code_t *bytecode_header_p = frame_ctx_p->bytecode_header_p;
  const uint8_t *byte_code_start_p = frame_ctx_p->byte_code_start_p;
  const uint8_t *byte_code_p = frame_ctx_p->byte_code_p;
  ecma_value_t *const registers_p = frame_ctx_p->registers_p;
  const ecma_value_t *const literal_start_p = frame_ctx_p->literal_start_p;
  ecma_value_t *stack_top_p = frame_ctx_p->stack_top_p;
  const cbc_code_ranges_t ranges = cbc_get_code_ranges (bytecode_header_p);
  const uint32_t register_end = ranges.register_end;
  const uint32_t ident_end = ranges.ident_end;
  const uint32_t const_literal_end = ranges.const_literal_end;
  const bool is_strict = (bytecode_header_p->status_flags & CBC_CODE_FLAGS_STRICT) != 0;
  const bool full_encoding = (bytecode_header_p->status_flags & CBC_CODE_FLAGS_FULL_LIT_ENC) != 0;
  const uint32_t encoding_limit = full_encoding ? CBC_FULL_LITERAL_ENCODING_LIMIT : CBC_SMALL_LITERAL_ENCODING_LIMIT;
  const uint32_t encoding_delta = full_encoding ? CBC_FULL_LITERAL_ENCODING_DELTA : CBC_SMALL_LITERAL_ENCODING_DELTA;
  const vm_literals_t literals = { frame_ctx_p, register_end, ident_end, const_literal_end, encoding_limit, encoding_delta };
  ecma_value_t block_result = ECMA_VALUE_UNDEFINED;
  ecma_value_t left_value = ECMA_VALUE_UNDEFINED;
  ecma_value_t right_value = ECMA_VALUE_UNDEFINED;
  ecma_value_t result = ECMA_VALUE_EMPTY;

  /* Second visit of a call or construct opcode: take the result the trampoline left. */
  if (frame_ctx_p->call_operation != VM_EXEC_NONE)
  {
    frame_ctx_p->call_operation = VM_EXEC_NONE;
    block_result = frame_ctx_p->block_result;

    const uint8_t opcode = *byte_code_p;
    const uint16_t opcode_data = vm_opcode_decode_table[opcode];

    byte_code_p += (cbc_flags[opcode] & CBC_HAS_BYTE_ARG) ? 2 : 1;
    result = *--stack_top_p;

    if (ECMA_IS_VALUE_ERROR (result))
    {
      goto error;
    }

    if (opcode_data & VM_OC_PUT_STACK)
    {
      stack_top_p++;
    }
    else if (opcode_data & VM_OC_PUT_BLOCK)
    {
      ecma_free_value_inline (block_result);
      block_result = result;
    }
    else
    {
      ecma_free_value_inline (result);
    }
  }

  while (true)
  {
    {
      const uint8_t *const instr_start_p = byte_code_p;
      uint32_t opcode = *byte_code_p++;

      /* The commonest instructions on their commonest operands run whole
       * here, without the decode word: registers and constants, numbers,
       * array elements and booleans.  Anything else breaks out to the
       * general fetch below with byte_code_p just past the opcode. */
      switch (opcode)
      {
        /* One case per opcode, each a jump to its kind's handler: a dense
         * switch is a single indirect jump. */
#define VM_WHOLE_GOTO_KIND(name, kind, label)                 \
  if constexpr (vm_whole_table.kinds[name] == VM_WHOLE_##kind) \
  {                                                            \
    goto vm_whole_##label;                                     \
  }
#define VM_WHOLE_CASE(name, format, stack, group, get, put) \
  case name:                                                \
  {                                                         \
    VM_WHOLE_KIND_LIST (VM_WHOLE_GOTO_KIND, name)           \
  }
        CBC_OPCODE_LIST (VM_WHOLE_CASE)
#undef VM_WHOLE_CASE
#undef VM_WHOLE_GOTO_KIND
        default: /* no instruction */
        {
          break;
        }
#define VM_WHOLE_BINARY_CASES(is_relation, form)                                                                \
  {                                                                                                             \
    if (vm_number_binary_whole (is_relation, VM_OC_GROUP_GET_INDEX (vm_opcode_decode_table[opcode]), form,      \
                                &literals, &byte_code_p, &stack_top_p))                                         \
    {                                                                                                           \
      continue;                                                                                                 \
    }                                                                                                           \
    break;                                                                                                      \
  }
        vm_whole_arithmetic:
          VM_WHOLE_BINARY_CASES (false, 0)
        vm_whole_arithmetic_right_literal:
          VM_WHOLE_BINARY_CASES (false, CBC_BINARY_WITH_LITERAL)
        vm_whole_arithmetic_two_literals:
          VM_WHOLE_BINARY_CASES (false, CBC_BINARY_WITH_TWO_LITERALS)
        vm_whole_relation:
          VM_WHOLE_BINARY_CASES (true, 0)
        vm_whole_relation_right_literal:
          VM_WHOLE_BINARY_CASES (true, CBC_BINARY_WITH_LITERAL)
        vm_whole_relation_two_literals:
          VM_WHOLE_BINARY_CASES (true, CBC_BINARY_WITH_TWO_LITERALS)
#undef VM_WHOLE_BINARY_CASES
        vm_whole_bitwise:
        vm_whole_bitwise_right_literal:
        vm_whole_bitwise_two_literals:
        {
          if (vm_bitwise_whole (VM_OC_GROUP_GET_INDEX (vm_opcode_decode_table[opcode]),
                                vm_whole_table.kinds[opcode] - VM_WHOLE_BITWISE,
                                &literals, &byte_code_p, &stack_top_p))
          {
            continue;
          }
          break;
        }
        vm_whole_push_literal:
        {
          if (vm_push_literals_whole (1, &literals, &byte_code_p, &stack_top_p))
          {
            continue;
          }
          break;
        }
        vm_whole_push_two_literals:
        {
          if (vm_push_literals_whole (2, &literals, &byte_code_p, &stack_top_p))
          {
            continue;
          }
          break;
        }
        vm_whole_push_three_literals:
        {
          if (vm_push_literals_whole (3, &literals, &byte_code_p, &stack_top_p))
          {
            continue;
          }
          break;
        }
        vm_whole_push_number_0:
        {
          *stack_top_p++ = vm_make_integer (0);
          continue;
        }
        vm_whole_push_number_pos_byte:
        {
          *stack_top_p++ = vm_make_integer ((ecma_integer_value_t) *byte_code_p++ + 1);
          continue;
        }
        vm_whole_push_simple:
        {
          static_assert (CBC_PUSH_TRUE == CBC_PUSH_UNDEFINED + 1 && CBC_PUSH_FALSE == CBC_PUSH_UNDEFINED + 2
                         && CBC_PUSH_NULL == CBC_PUSH_UNDEFINED + 3);

          constexpr ecma_value_t simple_values[] = {
            ECMA_VALUE_UNDEFINED, ECMA_VALUE_BOOLEAN_TRUE, ECMA_VALUE_BOOLEAN_FALSE, ECMA_VALUE_JS_NULL
          };

          *stack_top_p++ = simple_values[opcode - CBC_PUSH_UNDEFINED];
          continue;
        }
        vm_whole_equality:
        vm_whole_equality_right_literal:
        vm_whole_equality_two_literals:
        {
          if (vm_equality_whole (VM_OC_GROUP_GET_INDEX (vm_opcode_decode_table[opcode]),
                                      vm_whole_table.kinds[opcode] - VM_WHOLE_EQUALITY,
                                      &literals, &byte_code_p, &stack_top_p))
          {
            continue;
          }
          break;
        }
        vm_whole_branch_logical:
        {
          /* a && b, a || b: the left value stays as the result where it decides. */
          const bool on_true = opcode <= CBC_BRANCH_IF_LOGICAL_TRUE_3;

          static_assert (CBC_BRANCH_IF_LOGICAL_TRUE_3 < CBC_BRANCH_IF_LOGICAL_FALSE);

          if (ecma_op_to_boolean (stack_top_p[-1]) == on_true)
          {
            byte_code_p = vm_branch_destination (instr_start_p, CBC_BRANCH_OFFSET_LENGTH (opcode), false);
          }
          else
          {
            ecma_free_value_inline (*--stack_top_p);
            byte_code_p = instr_start_p + 1 + CBC_BRANCH_OFFSET_LENGTH (opcode);
          }
          continue;
        }
        vm_whole_set_register:
        {
          const uint8_t *next_p = byte_code_p;
          uint32_t literal_index;

          VM_READ_LITERAL_INDEX (next_p, literal_index);

          if (literal_index >= register_end)
          {
            break;
          }

          ecma_free_value_inline (registers_p[literal_index]);
          registers_p[literal_index] =
            opcode == CBC_ASSIGN_SET_IDENT ? *--stack_top_p : ecma_copy_value_inline (stack_top_p[-1]);
          byte_code_p = next_p;
          continue;
        }
        vm_whole_set_register_from_literal:
        {
          const uint8_t *next_p = byte_code_p;
          uint32_t literal_index;
          ecma_value_t value;

          VM_READ_LITERAL_INDEX (next_p, literal_index);

          if (!vm_peek_literal (&literals, literal_index, &value))
          {
            break;
          }

          VM_READ_LITERAL_INDEX (next_p, literal_index);

          if (literal_index >= register_end)
          {
            break;
          }

          value = ecma_copy_value_inline (value); /* before the old value goes: it may be the same register */
          ecma_free_value_inline (registers_p[literal_index]);
          registers_p[literal_index] = value;
          byte_code_p = next_p;
          continue;
        }
        vm_whole_step_register:
        {
          /* i++ and the like on a register holding an integer, the result unused. */
          const uint8_t *next_p = byte_code_p;
          uint32_t literal_index;

          VM_READ_LITERAL_INDEX (next_p, literal_index);

          if (literal_index >= register_end)
          {
            break;
          }

          const bool is_decrement = opcode == CBC_PRE_DECR_IDENT || opcode == CBC_POST_DECR_IDENT;
          const ecma_value_t value = registers_p[literal_index];

          if (!vm_is_direct_integer (value)
              || value == (is_decrement ? vm_make_integer (ECMA_IMMEDIATE_INT_MIN)
                                        : vm_make_integer (ECMA_IMMEDIATE_INT_MAX)))
          {
            break;
          }

          const ecma_value_t step = 1u << ECMA_IMMEDIATE_SHIFT;

          registers_p[literal_index] = is_decrement ? value - step : value + step;
          byte_code_p = next_p;
          continue;
        }
        vm_whole_step_register_by:
        {
          const uint8_t *next_p = byte_code_p;
          uint32_t literal_index;

          VM_READ_LITERAL_INDEX (next_p, literal_index);

          if (literal_index >= register_end)
          {
            break;
          }

          /* x += y, -=, *= or /= with x a register, y a register or a
           * constant, both numbers, and the result not used: x takes the
           * result in place, into its own box when it has one, and the
           * reference never reaches the stack. */
          static_assert (CBC_ASSIGN_SUBTRACT_LITERAL == CBC_ASSIGN_ADD_LITERAL + 2
                         && CBC_ASSIGN_MULTIPLY_LITERAL == CBC_ASSIGN_ADD_LITERAL + 4
                         && CBC_ASSIGN_DIVIDE_LITERAL == CBC_ASSIGN_ADD_LITERAL + 6);

          const uint32_t compound = (uint32_t) *next_p - CBC_ASSIGN_ADD_LITERAL;
          const ecma_value_t target_value = registers_p[literal_index];

          if (compound <= CBC_ASSIGN_DIVIDE_LITERAL - CBC_ASSIGN_ADD_LITERAL && (compound & 1) == 0
              && vm_is_number (target_value))
          {
            const uint8_t *operand_p = next_p + 1;
            uint32_t operand_index;
            ecma_value_t operand_value;

            VM_READ_LITERAL_INDEX (operand_p, operand_index);

            if (vm_peek_number_literal (&literals, operand_index, &operand_value))
            {
              const uint32_t group = VM_OC_ADD + (compound >> 1);

              if (vm_are_direct_integers (target_value, operand_value) && group <= VM_OC_SUB)
              {
                const ecma_integer_value_t target_integer = vm_integer_of (target_value);
                const ecma_integer_value_t operand_integer = vm_integer_of (operand_value);

                registers_p[literal_index] = vm_make_int32 (group == VM_OC_ADD ? target_integer + operand_integer
                                                                                : target_integer - operand_integer);
              }
              else
              {
                const ecma_number_t number = vm_number_operation (group,
                                                                  ecma_get_number_from_value_inline (target_value),
                                                                  ecma_get_number_from_value_inline (operand_value));

                registers_p[literal_index] = vm_is_boxed_number (target_value)
                                               ? ecma_update_float_number_inline (target_value, number)
                                               : ecma_make_number_value_inline (number);
              }

              byte_code_p = operand_p;
              continue;
            }
          }
          break;
        }
        vm_whole_jump_forward:
        {
          byte_code_p = vm_branch_destination (instr_start_p, CBC_BRANCH_OFFSET_LENGTH (opcode), false);
          continue;
        }
        vm_whole_jump_backward:
        {
          byte_code_p = vm_branch_destination (instr_start_p, CBC_BRANCH_OFFSET_LENGTH (opcode), true);
          continue;
        }
        vm_whole_branch_on_boolean:
        {
          const ecma_value_t value = *--stack_top_p;
          bool condition = value == ECMA_VALUE_BOOLEAN_TRUE;

          if (!condition && value != ECMA_VALUE_BOOLEAN_FALSE)
          {
            condition = ecma_op_to_boolean (value);
            ecma_free_value_inline (value);
          }

          byte_code_p = vm_branch_on (instr_start_p, condition);
          continue;
        }
        vm_whole_prop_get:
        {
          ecma_value_t completion;

          VM_WHOLE_OUTCOME (vm_prop_get_whole (opcode, &literals, &byte_code_p, &stack_top_p, &completion),
                            completion);
        }
        vm_whole_element_store:
        {
          ecma_value_t completion;

          VM_WHOLE_OUTCOME (vm_element_store_whole (&stack_top_p, is_strict, &completion), completion);
        }
        vm_whole_prop_store:
        {
          ecma_value_t completion;

          VM_WHOLE_OUTCOME (vm_prop_store_whole (opcode, &literals, &byte_code_p, &stack_top_p, is_strict, &completion),
                            completion);
        }
        vm_whole_push_prop_reference:
        {
          ecma_value_t completion;

          VM_WHOLE_OUTCOME (vm_push_prop_reference_whole (opcode, &literals, &byte_code_p, &stack_top_p,
                                                          &completion),
                            completion);
        }
        vm_whole_call:
        {
          /* The loop returns for every call, so that its frame is off the native stack while the callee runs. */
          static_assert (CBC_NEW0 == CBC_NEW + 1 && CBC_NEW1 == CBC_NEW + 2);

          frame_ctx_p->call_operation = opcode >= CBC_NEW && opcode <= CBC_NEW1 ? VM_EXEC_CONSTRUCT : VM_EXEC_INVOKE;
          frame_ctx_p->byte_code_p = instr_start_p;
          frame_ctx_p->stack_top_p = stack_top_p;
          frame_ctx_p->block_result = block_result;
          return ECMA_VALUE_UNDEFINED;
        }
        vm_whole_return:
        {
          if (opcode == CBC_RETURN)
          {
            result = *--stack_top_p;
          }
          else if (opcode == CBC_RETURN_WITH_BLOCK)
          {
            result = block_result;
            block_result = ECMA_VALUE_UNDEFINED;
          }
          else
          {
            uint32_t literal_index;
            ecma_value_t value;

            VM_READ_LITERAL_INDEX (byte_code_p, literal_index);

            if (!vm_peek_literal (&literals, literal_index, &value))
            {
              byte_code_p = instr_start_p + 1;
              break;
            }

            result = ecma_copy_value_inline (value);
          }

          left_value = ECMA_VALUE_UNDEFINED; /* the way out lets go of both */
          right_value = ECMA_VALUE_UNDEFINED;
          goto return_value;
        }
        vm_whole_logical_not:
        {
          ecma_value_t value;

          if (opcode == CBC_LOGICAL_NOT)
          {
            value = *--stack_top_p;
          }
          else
          {
            uint32_t literal_index;

            VM_READ_LITERAL_INDEX (byte_code_p, literal_index);

            if (!vm_peek_literal (&literals, literal_index, &value))
            {
              byte_code_p = instr_start_p + 1;
              break;
            }

            value = ecma_copy_value_inline (value);
          }

          *stack_top_p++ = ecma_make_boolean_value (!ecma_op_to_boolean (value));
          ecma_free_value_inline (value);
          continue;
        }
        vm_whole_push_this:
        {
          *stack_top_p++ = ecma_copy_value_inline (frame_ctx_p->this_binding);
          continue;
        }
        vm_whole_push_object:
        {
          *stack_top_p++ = ecma_make_object_value_inline (ecma_op_create_object_object_noarg ());
          continue;
        }
        vm_whole_set_property:
        {
          /* name: value in an object literal under construction: the object
           * below the value, the name a literal. */
          const uint8_t *next_p = byte_code_p;
          uint32_t literal_index;
          ecma_value_t name_value;

          VM_READ_LITERAL_INDEX (next_p, literal_index);

          if (!vm_peek_literal (&literals, literal_index, &name_value))
          {
            break;
          }

          byte_code_p = next_p;

          const ecma_value_t completion = vm_define_literal_property (stack_top_p[-2], name_value, stack_top_p[-1]);

          if (ECMA_IS_VALUE_ERROR (completion))
          {
            left_value = ECMA_VALUE_UNDEFINED;
            right_value = ECMA_VALUE_UNDEFINED;
            result = completion;
            goto error;
          }

          ecma_free_value_inline (*--stack_top_p);
          continue;
        }
        vm_whole_none:
        {
          break;
        }
      }

      if (opcode == CBC_EXT_OPCODE)
      {
        opcode = VM_OC_EXT_INDEX (*byte_code_p++);
      }

      uint32_t opcode_data = vm_opcode_decode_table[opcode];
      int32_t branch_offset = 0;

      left_value = ECMA_VALUE_UNDEFINED;
      right_value = ECMA_VALUE_UNDEFINED;
      result = ECMA_VALUE_EMPTY;

      switch (VM_OC_GET_ARGS_INDEX (opcode_data))
      {
        case VM_OC_GET_NONE:
        {
          break;
        }
        case VM_OC_GET_BRANCH:
        {
          const uint32_t length = CBC_BRANCH_OFFSET_LENGTH (byte_code_p[-1]);
          uint32_t offset = *byte_code_p++;

          if (length > 1)
          {
            offset = (offset << 8) | *byte_code_p++;

            if (length > 2)
            {
              offset = (offset << 8) | *byte_code_p++;
            }
          }

          branch_offset = (opcode_data & VM_OC_BACKWARD_BRANCH) ? -(int32_t) offset : (int32_t) offset;
          break;
        }
        case VM_OC_GET_STACK:
        {
          left_value = *--stack_top_p;
          break;
        }
        case VM_OC_GET_STACK_STACK:
        {
          right_value = *--stack_top_p;
          left_value = *--stack_top_p;
          break;
        }
        case VM_OC_GET_LITERAL:
        {
          uint32_t literal_index;

          VM_GET_LITERAL_OPERAND (left_value);
          break;
        }
        case VM_OC_GET_LITERAL_LITERAL:
        {
          uint32_t literal_index;

          VM_GET_LITERAL_OPERAND (left_value);
          VM_GET_LITERAL_OPERAND (right_value);
          break;
        }
        case VM_OC_GET_STACK_LITERAL:
        {
          uint32_t literal_index;

          left_value = *--stack_top_p;
          VM_GET_LITERAL_OPERAND (right_value);
          break;
        }
        case VM_OC_GET_THIS_LITERAL:
        {
          uint32_t literal_index;

          VM_GET_LITERAL_OPERAND (right_value);

          left_value = ecma_copy_value (frame_ctx_p->this_binding);
          break;
        }
        default:
        {
          ZORVY_UNREACHABLE ();
        }
      }

      switch (VM_OC_GROUP_GET_INDEX (opcode_data))
      {
        case VM_OC_NONE:
        {
          ZORVY_ASSERT (opcode == VM_OC_EXT_INDEX (CBC_EXT_DEBUGGER));
          continue;
        }
        case VM_OC_POP:
        {
          ecma_free_value_inline (*--stack_top_p);
          continue;
        }
        case VM_OC_POP_BLOCK:
        {
          ecma_free_value_inline (block_result);
          block_result = *--stack_top_p;
          continue;
        }
        case VM_OC_PUSH:
        {
          *stack_top_p++ = left_value;
          continue;
        }
        case VM_OC_PUSH_TWO:
        {
          *stack_top_p++ = left_value;
          *stack_top_p++ = right_value;
          continue;
        }
        case VM_OC_PUSH_THREE:
        {
          uint32_t literal_index;

          *stack_top_p++ = left_value;
          *stack_top_p++ = right_value;
          left_value = ECMA_VALUE_UNDEFINED;
          right_value = ECMA_VALUE_UNDEFINED;

          VM_READ_LITERAL_INDEX (byte_code_p, literal_index);
          result = vm_read_literal (frame_ctx_p, literal_index, register_end, ident_end, const_literal_end);

          if (ECMA_IS_VALUE_ERROR (result))
          {
            goto error;
          }

          *stack_top_p++ = result;
          continue;
        }
        case VM_OC_PUSH_NUMBER_NEG_BYTE:
        {
          *stack_top_p++ = vm_make_integer (-((ecma_integer_value_t) *byte_code_p++ + 1));
          continue;
        }
        case VM_OC_PUSH_ARRAY:
        {
          *stack_top_p++ = ecma_op_create_array_object (NULL, 0, false);
          continue;
        }
        case VM_OC_PUSH_ELISION:
        {
          *stack_top_p++ = ECMA_VALUE_ELISION_HOLE;
          continue;
        }
        case VM_OC_SET_PROPERTY:
        {
          result = vm_define_literal_property (stack_top_p[-1], right_value, left_value);

          if (ECMA_IS_VALUE_ERROR (result))
          {
            goto error;
          }
          goto free_both_values;
        }
        case VM_OC_SET_GETTER:
        case VM_OC_SET_SETTER:
        {
          opfunc_set_accessor (VM_OC_GROUP_GET_INDEX (opcode_data) == VM_OC_SET_GETTER,
                               stack_top_p[-1],
                               left_value,
                               right_value);
          goto free_both_values;
        }
        case VM_OC_PUSH_UNDEFINED_BASE:
        {
          stack_top_p[0] = stack_top_p[-1];
          stack_top_p[-1] = ECMA_VALUE_UNDEFINED;
          stack_top_p++;
          continue;
        }
        case VM_OC_APPEND_ARRAY:
        {
          const uint32_t values_length = *byte_code_p++;

          stack_top_p -= values_length;
          vm_append_array_values (ecma_get_object_from_value_inline (stack_top_p[-1]), stack_top_p, values_length);
          continue;
        }
        case VM_OC_IDENT_REFERENCE:
        {
          uint32_t literal_index;

          VM_READ_LITERAL_INDEX (byte_code_p, literal_index);
          ZORVY_ASSERT (literal_index < ident_end);

          if (literal_index < register_end)
          {
            const ecma_value_t target_value = registers_p[literal_index];

            *stack_top_p++ = ECMA_VALUE_REGISTER_REF;
            *stack_top_p++ = literal_index;
            *stack_top_p++ = ecma_copy_value_inline (target_value);
            continue;
          }

          ecma_string_t *name_p = ecma_get_string_from_value (literal_start_p[literal_index]);
          ecma_object_t *ref_base_lex_env_p = ecma_op_resolve_reference_base (frame_ctx_p->lex_env_p, name_p);

          result = ecma_op_get_value_lex_env_base (ref_base_lex_env_p, name_p, is_strict);

          if (ECMA_IS_VALUE_ERROR (result))
          {
            goto error;
          }

          ecma_ref_object (ref_base_lex_env_p);
          ecma_ref_ecma_string (name_p);
          *stack_top_p++ = ecma_make_object_value_inline (ref_base_lex_env_p);
          *stack_top_p++ = ecma_make_string_value (name_p);
          *stack_top_p++ = result;
          continue;
        }
        case VM_OC_PROP_REFERENCE:
        {
          /* The literal forms complete base and name on the stack, which owns them from here. */
          if (opcode == CBC_PUSH_PROP_LITERAL_REFERENCE)
          {
            *stack_top_p++ = left_value;
          }
          else if (opcode != CBC_PUSH_PROP_REFERENCE)
          {
            *stack_top_p++ = left_value;
            *stack_top_p++ = right_value;
          }

          left_value = ECMA_VALUE_UNDEFINED;
          right_value = ECMA_VALUE_UNDEFINED;

          result = vm_op_get_value (stack_top_p[-2], stack_top_p[-1]);

          if (ECMA_IS_VALUE_ERROR (result))
          {
            goto error;
          }
          break;
        }
        case VM_OC_PROP_GET:
        {
          /* An array's own data element is read here without the call; a
           * hole, an accessor or any other base takes the full read. */
          const ecma_value_t *element_p = vm_array_data_element (left_value, right_value);

          if (element_p != NULL)
          {
            result = ecma_copy_value_inline (*element_p);
            break;
          }

          result = vm_op_get_value (left_value, right_value);

          if (ECMA_IS_VALUE_ERROR (result))
          {
            goto error;
          }
          break;
        }
        case VM_OC_PROP_PRE_INCR:
        case VM_OC_PROP_PRE_DECR:
        case VM_OC_PROP_POST_INCR:
        case VM_OC_PROP_POST_DECR:
        {
          result = vm_op_get_value (left_value, right_value);

          if (ECMA_IS_VALUE_ERROR (result))
          {
            goto error;
          }

          *stack_top_p++ = left_value; /* base and name again, for the store */
          *stack_top_p++ = right_value;
          left_value = result;
          right_value = ECMA_VALUE_UNDEFINED;
          result = ECMA_VALUE_EMPTY;
          [[fallthrough]];
        }
        case VM_OC_PRE_INCR:
        case VM_OC_PRE_DECR:
        case VM_OC_POST_INCR:
        case VM_OC_POST_DECR:
        {
          const uint32_t group = VM_OC_GROUP_GET_INDEX (opcode_data);
          const bool is_decrement = (group & 1) == 0;
          const bool is_postfix = ((group - VM_OC_PROP_PRE_INCR) & 2) != 0;
          ecma_value_t old_value;

          if (group >= VM_OC_PRE_INCR)
          {
            byte_code_p = instr_start_p + 1; /* the store names the same literal */
          }

          if (vm_is_direct_integer (left_value)
              && left_value != (is_decrement ? vm_make_integer (ECMA_IMMEDIATE_INT_MIN)
                                             : vm_make_integer (ECMA_IMMEDIATE_INT_MAX)))
          {
            old_value = left_value;
            const ecma_value_t step = 1u << ECMA_IMMEDIATE_SHIFT;
            result = is_decrement ? left_value - step : left_value + step;
            left_value = ECMA_VALUE_UNDEFINED;
          }
          else
          {
            if (vm_is_boxed_number (left_value))
            {
              old_value = left_value;
              left_value = ECMA_VALUE_UNDEFINED;
            }
            else
            {
              old_value = ecma_op_to_number (left_value);

              if (ECMA_IS_VALUE_ERROR (old_value))
              {
                result = old_value;
                goto error;
              }
            }

            const ecma_number_t old_number = ecma_get_number_from_value_inline (old_value);
            const ecma_number_t new_number = is_decrement ? old_number - 1 : old_number + 1;

            if (is_postfix && (opcode_data & (VM_OC_PUT_STACK | VM_OC_PUT_BLOCK)))
            {
              result = ecma_make_number_value (new_number);
            }
            else if (vm_is_boxed_number (old_value))
            {
              result = ecma_update_float_number_inline (old_value, new_number);
              old_value = ECMA_VALUE_UNDEFINED;
            }
            else
            {
              result = ecma_make_number_value (new_number);
            }
          }

          if (is_postfix)
          {
            if (opcode_data & VM_OC_PUT_STACK)
            {
              if (group >= VM_OC_PRE_INCR)
              {
                *stack_top_p++ = old_value;
              }
              else
              {
                stack_top_p[0] = stack_top_p[-1]; /* below the base and name of the store */
                stack_top_p[-1] = stack_top_p[-2];
                stack_top_p[-2] = old_value;
                stack_top_p++;
              }
              opcode_data &= ~VM_OC_PUT_STACK;
            }
            else if (opcode_data & VM_OC_PUT_BLOCK)
            {
              ecma_free_value_inline (block_result);
              block_result = old_value;
              opcode_data &= ~VM_OC_PUT_BLOCK;
            }
            else
            {
              ecma_free_value_inline (old_value);
            }
          }
          else
          {
            ecma_free_value_inline (old_value);
          }
          break;
        }
        case VM_OC_PROP_DELETE:
        {
          result = vm_op_delete_prop (left_value, right_value, is_strict);

          if (ECMA_IS_VALUE_ERROR (result))
          {
            goto error;
          }

          *stack_top_p++ = result;
          goto free_both_values;
        }
        case VM_OC_DELETE:
        {
          uint32_t literal_index;

          VM_READ_LITERAL_INDEX (byte_code_p, literal_index);

          if (literal_index < register_end)
          {
            *stack_top_p++ = ECMA_VALUE_BOOLEAN_FALSE;
            continue;
          }

          result = vm_op_delete_var (literal_start_p[literal_index], frame_ctx_p->lex_env_p);

          if (ECMA_IS_VALUE_ERROR (result))
          {
            goto error;
          }

          *stack_top_p++ = result;
          continue;
        }
        case VM_OC_ASSIGN:
        {
          result = left_value;
          left_value = ECMA_VALUE_UNDEFINED;
          break;
        }
        case VM_OC_ASSIGN_PROP:
        {
          result = stack_top_p[-1];
          stack_top_p[-1] = left_value;
          left_value = ECMA_VALUE_UNDEFINED;
          break;
        }
        case VM_OC_ASSIGN_PROP_THIS:
        {
          result = stack_top_p[-1];
          stack_top_p[-1] = ecma_copy_value (frame_ctx_p->this_binding);
          *stack_top_p++ = left_value;
          left_value = ECMA_VALUE_UNDEFINED;
          break;
        }
        case VM_OC_RET:
        {
          ZORVY_ASSERT (opcode == CBC_RETURN_WITH_LITERAL); /* of a name: the others return whole */
          result = left_value;
          left_value = ECMA_VALUE_UNDEFINED;
          goto return_value;
        }
        case VM_OC_THROW:
        {
          ZORVY_CONTEXT (ecma_pending_error_value) = left_value;
          ZORVY_CONTEXT (ecma_status_word) |= ECMA_STATUS_ERROR_IS_EXCEPTION;
          left_value = ECMA_VALUE_UNDEFINED;
          result = ECMA_VALUE_ERROR_MARK;
          goto error;
        }
        case VM_OC_THROW_REFERENCE_ERROR:
        {
          result = ecma_raise_reference_error (NULL);
          goto error;
        }
        case VM_OC_EVAL:
        {
          ZORVY_ASSERT (*byte_code_p >= CBC_CALL && *byte_code_p <= CBC_CALL2_PROP_BLOCK);
          ZORVY_CONTEXT (ecma_status_word) |= ECMA_STATUS_DIRECT_EVAL_CALL;
          continue;
        }
        case VM_OC_BRANCH_IF_STRICT_EQUAL:
        {
          const ecma_value_t value = *--stack_top_p;

          if (ecma_op_strict_equality_compare (value, stack_top_p[-1]))
          {
            byte_code_p = instr_start_p + branch_offset;
            ecma_free_value (*--stack_top_p);
          }

          ecma_free_value (value);
          continue;
        }
        case VM_OC_PLUS:
        case VM_OC_MINUS:
        {
          const bool is_plus = VM_OC_GROUP_GET_INDEX (opcode_data) == VM_OC_PLUS;

          if (vm_is_direct_integer (left_value))
          {
            const ecma_integer_value_t number = vm_integer_of (left_value);

            if (is_plus)
            {
              *stack_top_p++ = left_value;
              continue;
            }

            if (number != 0 && number != ECMA_IMMEDIATE_INT_MIN)
            {
              *stack_top_p++ = vm_make_integer (-number);
              continue;
            }
          }
          else if (vm_is_boxed_number (left_value))
          {
            const ecma_number_t number = ecma_get_number_from_value_inline (left_value);

            *stack_top_p++ = ecma_update_float_number_inline (left_value, is_plus ? number : -number); /* takes the box */
            continue;
          }

          result = opfunc_unary_operation (left_value, is_plus);

          if (ECMA_IS_VALUE_ERROR (result))
          {
            goto error;
          }

          *stack_top_p++ = result;
          goto free_left_value;
        }
        case VM_OC_NOT:
        {
          *stack_top_p++ = opfunc_logical_not (left_value);
          goto free_left_value;
        }
        case VM_OC_BIT_NOT:
        {
          if (vm_is_direct_integer (left_value))
          {
            *stack_top_p++ = vm_make_int32 (~vm_integer_of (left_value));
            continue;
          }

          result = do_number_bitwise_logic (VM_BITWISE_OP_NOT, left_value, left_value);

          if (ECMA_IS_VALUE_ERROR (result))
          {
            goto error;
          }

          *stack_top_p++ = result;
          goto free_left_value;
        }
        case VM_OC_VOID:
        {
          *stack_top_p++ = ECMA_VALUE_UNDEFINED;
          goto free_left_value;
        }
        case VM_OC_TYPEOF_IDENT:
        {
          uint32_t literal_index;

          VM_READ_LITERAL_INDEX (byte_code_p, literal_index);
          ZORVY_ASSERT (literal_index < ident_end);

          if (literal_index < register_end)
          {
            left_value = ecma_copy_value (registers_p[literal_index]);
          }
          else
          {
            ecma_string_t *name_p = ecma_get_string_from_value (literal_start_p[literal_index]);
            ecma_object_t *ref_base_lex_env_p = ecma_op_resolve_reference_base (frame_ctx_p->lex_env_p, name_p);

            if (ref_base_lex_env_p != NULL)
            {
              result = ecma_op_get_value_lex_env_base (ref_base_lex_env_p, name_p, is_strict);

              if (ECMA_IS_VALUE_ERROR (result))
              {
                goto error;
              }

              left_value = result;
            }
          }
          [[fallthrough]];
        }
        case VM_OC_TYPEOF:
        {
          *stack_top_p++ = opfunc_typeof (left_value);
          goto free_left_value;
        }
        case VM_OC_ADD:
        {
          if (vm_are_direct_integers (left_value, right_value))
          {
            result = vm_make_int32 (vm_integer_of (left_value) + vm_integer_of (right_value));
            break;
          }

          if (vm_number_arithmetic (VM_OC_ADD, &left_value, &right_value, &result))
          {
            goto number_result;
          }

          if (ecma_is_value_string (left_value) && !ecma_is_value_object (right_value)
              && (opcode_data & VM_OC_PUT_REFERENCE))
          {
            /* s += primitive: the left string's reference passes to the concatenation. */
            const vm_append_place_t place =
              vm_release_append_target (registers_p, stack_top_p[-2], stack_top_p[-1], left_value);

            result = vm_append_to_released (&place,
                                            &block_result,
                                            (opcode_data & VM_OC_PUT_BLOCK) != 0,
                                            left_value,
                                            right_value);
            left_value = ECMA_VALUE_UNDEFINED;

            if (ECMA_IS_VALUE_ERROR (result))
            {
              goto error;
            }
            break;
          }

          if (ecma_is_value_string (left_value) && !ecma_is_value_object (right_value)
              && byte_code_p[0] >= CBC_ASSIGN_SET_IDENT && byte_code_p[0] <= CBC_ASSIGN_SET_IDENT_BLOCK)
          {
            /* s = s + primitive: the next instruction stores the sum in s at
             * once, so s may let go of the left string first, as for +=. */
            const uint8_t *next_p = byte_code_p + 1;
            uint32_t target_index;

            VM_READ_LITERAL_INDEX (next_p, target_index);

            const vm_append_place_t place = vm_release_assign_target (frame_ctx_p, register_end, target_index, left_value);

            result = vm_append_to_released (&place,
                                            &block_result,
                                            byte_code_p[0] == CBC_ASSIGN_SET_IDENT_BLOCK,
                                            left_value,
                                            right_value);
            left_value = ECMA_VALUE_UNDEFINED;

            if (ECMA_IS_VALUE_ERROR (result))
            {
              goto error;
            }
            break;
          }

          result = opfunc_addition (left_value, right_value);

          if (ECMA_IS_VALUE_ERROR (result))
          {
            goto error;
          }
          break;
        }
        case VM_OC_SUB:
        {
          if (vm_are_direct_integers (left_value, right_value))
          {
            result = vm_make_int32 (vm_integer_of (left_value) - vm_integer_of (right_value));
            break;
          }

          if (vm_number_arithmetic (VM_OC_SUB, &left_value, &right_value, &result))
          {
            goto number_result;
          }

          result = do_number_arithmetic (VM_NUMBER_OP_SUB, left_value, right_value);

          if (ECMA_IS_VALUE_ERROR (result))
          {
            goto error;
          }
          break;
        }
        case VM_OC_MUL:
        {
          if (vm_are_direct_integers (left_value, right_value))
          {
            const ecma_integer_value_t left_integer = vm_integer_of (left_value);
            const ecma_integer_value_t right_integer = vm_integer_of (right_value);
            const int64_t product = (int64_t) left_integer * right_integer;

            /* A zero product of a negative factor is -0, which only a number holds. */
            if (product != 0 && ECMA_IS_INTEGER_NUMBER (product))
            {
              result = vm_make_integer ((ecma_integer_value_t) product);
            }
            else
            {
              result = ecma_make_number_value ((ecma_number_t) left_integer * (ecma_number_t) right_integer);
            }
            break;
          }

          if (vm_number_arithmetic (VM_OC_MUL, &left_value, &right_value, &result))
          {
            goto number_result;
          }

          result = do_number_arithmetic (VM_NUMBER_OP_MUL, left_value, right_value);

          if (ECMA_IS_VALUE_ERROR (result))
          {
            goto error;
          }
          break;
        }
        case VM_OC_DIV:
        {
          if (vm_number_arithmetic (VM_OC_DIV, &left_value, &right_value, &result))
          {
          number_result:
            /* x = a op b with x a register: the result goes there at once. */
            ecma_value_t *const slot_p =
              vm_assigned_register (&byte_code_p, opcode_data, &literals);

            if (slot_p != NULL)
            {
              ecma_free_value_inline (*slot_p);
              *slot_p = result;
              goto free_both_values;
            }
            break;
          }

          result = do_number_arithmetic (VM_NUMBER_OP_DIV, left_value, right_value);

          if (ECMA_IS_VALUE_ERROR (result))
          {
            goto error;
          }
          break;
        }
        case VM_OC_MOD:
        {
          if (vm_are_direct_integers (left_value, right_value))
          {
            const ecma_integer_value_t left_integer = vm_integer_of (left_value);
            const ecma_integer_value_t right_integer = vm_integer_of (right_value);

            if (right_integer != 0)
            {
              const ecma_integer_value_t mod_result = left_integer % right_integer;

              if (mod_result != 0 || left_integer >= 0) /* a zero from a negative dividend is -0 */
              {
                result = vm_make_integer (mod_result);
                break;
              }
            }
          }

          result = do_number_arithmetic (VM_NUMBER_OP_REM, left_value, right_value);

          if (ECMA_IS_VALUE_ERROR (result))
          {
            goto error;
          }
          break;
        }
        case VM_OC_EQUAL:
        case VM_OC_NOT_EQUAL:
        {
          if (vm_are_direct_integers (left_value, right_value))
          {
            result = ecma_make_boolean_value (left_value == right_value);
          }
          else
          {
            result = opfunc_equality (left_value, right_value);

            if (ECMA_IS_VALUE_ERROR (result))
            {
              goto error;
            }
          }

          if (VM_OC_GROUP_GET_INDEX (opcode_data) == VM_OC_NOT_EQUAL)
          {
            result = ecma_invert_boolean_value (result);
          }

          const uint8_t *next_p = vm_branch_on (byte_code_p, result == ECMA_VALUE_BOOLEAN_TRUE);

          if (next_p != NULL)
          {
            byte_code_p = next_p;
            goto free_both_values;
          }

          *stack_top_p++ = result;
          goto free_both_values;
        }
        case VM_OC_STRICT_EQUAL:
        case VM_OC_STRICT_NOT_EQUAL:
        {
          const bool is_equal = left_value == right_value || ecma_op_strict_equality_compare (left_value, right_value);
          const bool is_true = is_equal == (VM_OC_GROUP_GET_INDEX (opcode_data) == VM_OC_STRICT_EQUAL);
          const uint8_t *next_p = vm_branch_on (byte_code_p, is_true);

          if (next_p != NULL)
          {
            byte_code_p = next_p;
            goto free_both_values;
          }

          *stack_top_p++ = ecma_make_boolean_value (is_true);
          goto free_both_values;
        }
        case VM_OC_LESS:
        {
          if (vm_are_direct_integers (left_value, right_value))
          {
            const bool is_less = (ecma_integer_value_t) left_value < (ecma_integer_value_t) right_value;
            const uint8_t *next_p = vm_branch_on (byte_code_p, is_less);

            if (next_p != NULL)
            {
              byte_code_p = next_p;
              continue;
            }

            *stack_top_p++ = ecma_make_boolean_value (is_less);
            continue;
          }
          [[fallthrough]];
        }
        case VM_OC_GREATER:
        case VM_OC_LESS_EQUAL:
        case VM_OC_GREATER_EQUAL:
        {
          const uint32_t group = VM_OC_GROUP_GET_INDEX (opcode_data);

          if (ecma_is_value_number (left_value) && ecma_is_value_number (right_value))
          {
            const ecma_number_t left_number = ecma_get_number_from_value_inline (left_value);
            const ecma_number_t right_number = ecma_get_number_from_value_inline (right_value);
            bool is_true;

            switch (group)
            {
              case VM_OC_LESS: is_true = left_number < right_number; break;
              case VM_OC_GREATER: is_true = left_number > right_number; break;
              case VM_OC_LESS_EQUAL: is_true = left_number <= right_number; break;
              default: is_true = left_number >= right_number; break;
            }

            const uint8_t *next_p = vm_branch_on (byte_code_p, is_true);

            if (next_p != NULL)
            {
              byte_code_p = next_p;
              goto free_both_values;
            }

            *stack_top_p++ = ecma_make_boolean_value (is_true);
            goto free_both_values;
          }

          const bool left_first = group == VM_OC_LESS || group == VM_OC_GREATER_EQUAL;
          const bool is_invert = group == VM_OC_LESS_EQUAL || group == VM_OC_GREATER_EQUAL;

          result = opfunc_relation (left_value, right_value, left_first, is_invert);

          if (ECMA_IS_VALUE_ERROR (result))
          {
            goto error;
          }

          *stack_top_p++ = result;
          goto free_both_values;
        }
        case VM_OC_IN:
        case VM_OC_INSTANCEOF:
        {
          result = VM_OC_GROUP_GET_INDEX (opcode_data) == VM_OC_IN ? opfunc_in (left_value, right_value)
                                                                   : opfunc_instanceof (left_value, right_value);

          if (ECMA_IS_VALUE_ERROR (result))
          {
            goto error;
          }

          *stack_top_p++ = result;
          goto free_both_values;
        }
        case VM_OC_BIT_OR:
        case VM_OC_BIT_XOR:
        case VM_OC_BIT_AND:
        {
          const uint32_t group = VM_OC_GROUP_GET_INDEX (opcode_data);

          if (vm_is_number (left_value) && vm_is_number (right_value))
          {
            result = vm_bitwise_operation (group, vm_number_bits (left_value), vm_number_bits (right_value));
            break;
          }

          const vm_bitwise_op_t op =
            group == VM_OC_BIT_OR ? VM_BITWISE_OP_OR : (group == VM_OC_BIT_XOR ? VM_BITWISE_OP_XOR : VM_BITWISE_OP_AND);
          result = do_number_bitwise_logic (op, left_value, right_value);

          if (ECMA_IS_VALUE_ERROR (result))
          {
            goto error;
          }
          break;
        }
        case VM_OC_LEFT_SHIFT:
        case VM_OC_RIGHT_SHIFT:
        case VM_OC_UNS_RIGHT_SHIFT:
        {
          const uint32_t group = VM_OC_GROUP_GET_INDEX (opcode_data);

          if (vm_is_number (left_value) && vm_is_number (right_value))
          {
            result = vm_bitwise_operation (group, vm_number_bits (left_value), vm_number_bits (right_value));
            break;
          }

          const vm_bitwise_op_t op = group == VM_OC_LEFT_SHIFT
                                       ? VM_BITWISE_OP_SHL
                                       : (group == VM_OC_RIGHT_SHIFT ? VM_BITWISE_OP_SHR : VM_BITWISE_OP_USHR);
          result = do_number_bitwise_logic (op, left_value, right_value);

          if (ECMA_IS_VALUE_ERROR (result))
          {
            goto error;
          }
          break;
        }
        case VM_OC_WITH:
        {
          const ecma_value_t object = *--stack_top_p;

          VM_ASSERT_CONTEXT_TOP ();

          if (!vm_stack_open_with (frame_ctx_p, stack_top_p, object, VM_BRANCH_TARGET_OFFSET ()))
          {
            result = ECMA_VALUE_ERROR_MARK;
            goto error;
          }

          stack_top_p += VM_CONTEXT_SLOTS;
          continue;
        }
        case VM_OC_FOR_IN_CREATE_CONTEXT:
        {
          const ecma_value_t value = *--stack_top_p;

          VM_ASSERT_CONTEXT_TOP ();

          if (vm_stack_open_for_in (frame_ctx_p, stack_top_p, value, VM_BRANCH_TARGET_OFFSET ()))
          {
            stack_top_p += VM_FOR_IN_CONTEXT_SLOTS;
          }
          else
          {
            byte_code_p = instr_start_p + branch_offset;
          }
          continue;
        }
        case VM_OC_FOR_IN_GET_NEXT:
        {
          ecma_value_t *context_top_p = registers_p + register_end + frame_ctx_p->context_depth;

          ZORVY_ASSERT (VM_GET_CONTEXT_TYPE (context_top_p[-1]) == VM_CONTEXT_FOR_IN);

          ecma_values_chunk_t *chunk_p = zmem_cp_get<ecma_values_chunk_t> (context_top_p[-VM_FOR_IN_CHUNK]);
          const uint32_t index = context_top_p[-VM_FOR_IN_INDEX];

          *stack_top_p++ = chunk_p->items[index];
          vm_for_in_step (context_top_p, chunk_p, index);
          continue;
        }
        case VM_OC_FOR_IN_HAS_NEXT:
        {
          VM_ASSERT_CONTEXT_TOP ();

          if (vm_stack_for_in_has_next (frame_ctx_p, stack_top_p))
          {
            byte_code_p = instr_start_p + branch_offset;
          }
          else
          {
            stack_top_p -= VM_FOR_IN_CONTEXT_SLOTS;
          }
          continue;
        }
        case VM_OC_TRY:
        {
          VM_ASSERT_CONTEXT_TOP ();

          stack_top_p += VM_CONTEXT_SLOTS;
          stack_top_p[-1] = VM_CREATE_CONTEXT (VM_CONTEXT_TRY,
                                               VM_BRANCH_TARGET_OFFSET ());
          frame_ctx_p->context_depth = (uint16_t) (frame_ctx_p->context_depth + VM_CONTEXT_SLOTS);
          continue;
        }
        case VM_OC_CATCH:
        {
          VM_ASSERT_CONTEXT_TOP ();
          ZORVY_ASSERT (VM_GET_CONTEXT_TYPE (stack_top_p[-1]) == VM_CONTEXT_TRY);

          byte_code_p = instr_start_p + branch_offset;
          continue;
        }
        case VM_OC_FINALLY:
        {
          VM_ASSERT_CONTEXT_TOP ();

          const vm_stack_context_kind_t context_type = VM_GET_CONTEXT_TYPE (stack_top_p[-1]);
          ZORVY_ASSERT (context_type == VM_CONTEXT_TRY || context_type == VM_CONTEXT_CATCH);

          if (context_type == VM_CONTEXT_CATCH)
          {
            ecma_deref_object (frame_ctx_p->lex_env_p);
            frame_ctx_p->lex_env_p = ecma_get_object_from_value_inline (stack_top_p[-2]);
          }

          const uint32_t finally_end = VM_BRANCH_TARGET_OFFSET ();

          stack_top_p[-1] = VM_CREATE_CONTEXT (VM_CONTEXT_FINALLY_JUMP, finally_end);
          stack_top_p[-2] = finally_end;
          continue;
        }
        case VM_OC_CONTEXT_END:
        {
          VM_ASSERT_CONTEXT_TOP ();

          switch (VM_GET_CONTEXT_TYPE (stack_top_p[-1]))
          {
            case VM_CONTEXT_FINALLY_THROW:
            {
              ZORVY_CONTEXT (ecma_pending_error_value) = stack_top_p[-2];
              ZORVY_CONTEXT (ecma_status_word) |= ECMA_STATUS_ERROR_IS_EXCEPTION;
              stack_top_p -= VM_CONTEXT_SLOTS;
              frame_ctx_p->context_depth = (uint16_t) (frame_ctx_p->context_depth - VM_CONTEXT_SLOTS);
              result = ECMA_VALUE_ERROR_MARK;
              goto error;
            }
            case VM_CONTEXT_FINALLY_RETURN:
            {
              result = stack_top_p[-2];
              stack_top_p -= VM_CONTEXT_SLOTS;
              frame_ctx_p->context_depth = (uint16_t) (frame_ctx_p->context_depth - VM_CONTEXT_SLOTS);
              goto return_value;
            }
            case VM_CONTEXT_FINALLY_JUMP:
            {
              const uint32_t jump_target = stack_top_p[-2];

              stack_top_p -= VM_CONTEXT_SLOTS;
              frame_ctx_p->context_depth = (uint16_t) (frame_ctx_p->context_depth - VM_CONTEXT_SLOTS);
              byte_code_p = vm_jump_through_finally (frame_ctx_p, &stack_top_p, jump_target);
              continue;
            }
            default:
            {
              stack_top_p = vm_stack_context_abort (frame_ctx_p, stack_top_p);
              continue;
            }
          }
        }
        case VM_OC_JUMP_AND_EXIT_CONTEXT:
        {
          VM_ASSERT_CONTEXT_TOP ();

          const uint32_t jump_target = VM_BRANCH_TARGET_OFFSET ();
          byte_code_p = vm_jump_through_finally (frame_ctx_p, &stack_top_p, jump_target);
          continue;
        }
        case VM_OC_BREAKPOINT_ENABLED:
        case VM_OC_BREAKPOINT_DISABLED:
        {
          continue;
        }
        default:
        {
          ZORVY_UNREACHABLE ();
        }
      }

      /* Common result store. */
      if (opcode_data & (VM_OC_PUT_IDENT | VM_OC_PUT_REFERENCE))
      {
        const bool is_kept = (opcode_data & (VM_OC_PUT_STACK | VM_OC_PUT_BLOCK)) != 0;

        if (opcode_data & VM_OC_PUT_IDENT)
        {
          uint32_t literal_index;

          VM_READ_LITERAL_INDEX (byte_code_p, literal_index);

          if (literal_index < register_end)
          {
            ecma_free_value_inline (registers_p[literal_index]);
            registers_p[literal_index] = is_kept ? ecma_copy_value_inline (result) : result;

            if (!is_kept)
            {
              goto free_both_values;
            }
          }
          else
          {
            ecma_string_t *name_p = ecma_get_string_from_value (literal_start_p[literal_index]);
            ecma_object_t *ref_base_lex_env_p = ecma_op_resolve_reference_base (frame_ctx_p->lex_env_p, name_p);
            const ecma_value_t put_value_result =
              ecma_op_put_value_lex_env_base (ref_base_lex_env_p, name_p, is_strict, result);

            if (ECMA_IS_VALUE_ERROR (put_value_result))
            {
              ecma_free_value (result);
              result = put_value_result;
              goto error;
            }
          }
        }
        else
        {
          const ecma_value_t property = *--stack_top_p;
          const ecma_value_t object = *--stack_top_p;

          if (object == ECMA_VALUE_REGISTER_REF)
          {
            ecma_free_value_inline (registers_p[property]);
            registers_p[property] = is_kept ? ecma_copy_value_inline (result) : result;

            if (!is_kept)
            {
              goto free_both_values;
            }
          }
          else
          {
            ecma_value_t set_value_result = ECMA_VALUE_EMPTY;

            /* An array element by index: the array's own store, and only what
             * it leaves takes the full path. */
            if (vm_is_direct_integer (property) && vm_integer_of (property) >= 0 && ecma_is_value_object (object)
                && ecma_object_is_array (ecma_get_object_from_value_inline (object)))
            {
              if (!vm_put_array_element (ecma_get_object_from_value_inline (object),
                                         (uint32_t) vm_integer_of (property),
                                         result))
              {
                set_value_result = vm_op_set_value (object, property, result, is_strict);
              }
            }
            else if (is_kept)
            {
              set_value_result = vm_op_set_value (object, property, result, is_strict);
            }
            else
            {
              ecma_value_t stored_value = result; /* a box a new property keeps is not freed below */
              set_value_result = vm_op_set_value_moving (object, property, &stored_value, is_strict);
              result = stored_value;
            }

            ecma_free_value_inline (property);
            ecma_free_value_inline (object);

            if (ECMA_IS_VALUE_ERROR (set_value_result))
            {
              ecma_free_value (result);
              result = set_value_result;
              goto error;
            }
          }
        }
      }

      if (opcode_data & VM_OC_PUT_STACK)
      {
        *stack_top_p++ = result;
      }
      else if (opcode_data & VM_OC_PUT_BLOCK)
      {
        ecma_free_value_inline (block_result);
        block_result = result;
      }
      else
      {
        ecma_free_value_inline (result);
      }

    free_both_values:
      ecma_free_value_inline (right_value);
    free_left_value:
      ecma_free_value_inline (left_value);
      continue;
    }

  return_value:
    /* result is the value returned; it runs through the finally blocks on the way. */
    ecma_free_value_inline (left_value);
    ecma_free_value_inline (right_value);
    left_value = ECMA_VALUE_UNDEFINED;
    right_value = ECMA_VALUE_UNDEFINED;

    if (frame_ctx_p->context_depth != 0)
    {
      VM_ASSERT_CONTEXT_TOP ();

      if (vm_stack_find_finally (frame_ctx_p, &stack_top_p, VM_CONTEXT_FINALLY_RETURN, 0))
      {
        ZORVY_ASSERT (VM_GET_CONTEXT_TYPE (stack_top_p[-1]) == VM_CONTEXT_FINALLY_RETURN);
        stack_top_p[-2] = result;
        byte_code_p = frame_ctx_p->byte_code_p;
        continue;
      }
    }

    ecma_free_value_inline (block_result);
    frame_ctx_p->stack_top_p = stack_top_p;
    return result;

  error:
    ecma_free_value_inline (left_value);
    ecma_free_value_inline (right_value);
    left_value = ECMA_VALUE_UNDEFINED;
    right_value = ECMA_VALUE_UNDEFINED;

    ZORVY_ASSERT (ECMA_IS_VALUE_ERROR (result));

    {
      ecma_value_t *vm_stack_p = registers_p + register_end + frame_ctx_p->context_depth;

      while (vm_stack_p < stack_top_p)
      {
        if (*vm_stack_p == ECMA_VALUE_REGISTER_REF)
        {
          vm_stack_p += 2; /* the marker and the bare register index */
          continue;
        }
        ecma_free_value_inline (*vm_stack_p++);
      }

      stack_top_p = registers_p + register_end + frame_ctx_p->context_depth;
    }

    if (frame_ctx_p->context_depth != 0)
    {
      if (!(ZORVY_CONTEXT (ecma_status_word) & ECMA_STATUS_ERROR_IS_EXCEPTION))
      {
        while (frame_ctx_p->context_depth > 0) /* an abort runs no catch or finally block */
        {
          stack_top_p = vm_stack_context_abort (frame_ctx_p, stack_top_p);
        }
      }
      else if (vm_stack_find_finally (frame_ctx_p, &stack_top_p, VM_CONTEXT_FINALLY_THROW, 0))
      {
        byte_code_p = frame_ctx_p->byte_code_p;
        stack_top_p = vm_stack_receive_exception (frame_ctx_p, stack_top_p);
        continue;
      }
    }

    ecma_free_value_inline (block_result);
    frame_ctx_p->stack_top_p = stack_top_p;
    return ECMA_VALUE_ERROR_MARK;
  }
}
