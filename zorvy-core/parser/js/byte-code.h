/* Instruction set and compiled-code block layout: the one list every opcode table comes from. */
#ifndef BYTE_CODE_H
#define BYTE_CODE_H

#include "ecma-globals.h"

/* Flag byte of an opcode: its operand format in the low five bits, its stack change above. */
#define CBC_HAS_LITERAL_ARG 0x01u
#define CBC_HAS_LITERAL_ARG2 0x02u /* alone: three literals (only CBC_PUSH_THREE_LITERALS) */
#define CBC_HAS_BYTE_ARG 0x04u
#define CBC_HAS_BRANCH_ARG 0x08u
#define CBC_FORWARD_BRANCH_ARG 0x10u /* with CBC_HAS_BRANCH_ARG */
#define CBC_POP_STACK_BYTE_ARG 0x10u /* with CBC_HAS_BYTE_ARG: also pops the byte argument's count */
#define CBC_STACK_ADJUST_SHIFT 5u
#define CBC_STACK_ADJUST_BASE 4
#define CBC_STACK_ADJUST_VALUE(flags) ((int) ((flags) >> CBC_STACK_ADJUST_SHIFT) - CBC_STACK_ADJUST_BASE)

#define CBC_BRANCH_IS_BACKWARD(flags) (!((flags) & CBC_FORWARD_BRANCH_ARG))
#define CBC_BRANCH_IS_FORWARD(flags) ((flags) & CBC_FORWARD_BRANCH_ARG)
#define CBC_BRANCH_OFFSET_LENGTH(opcode) ((opcode) & 0x3)

/* Operand formats, the second column of the list: what follows the opcode. */
#define CBC_FORMAT_NONE 0u
#define CBC_FORMAT_LIT CBC_HAS_LITERAL_ARG
#define CBC_FORMAT_LIT2 (CBC_HAS_LITERAL_ARG | CBC_HAS_LITERAL_ARG2)
#define CBC_FORMAT_LIT3 CBC_HAS_LITERAL_ARG2
#define CBC_FORMAT_BYTE CBC_HAS_BYTE_ARG
#define CBC_FORMAT_BYTE_POPS (CBC_HAS_BYTE_ARG | CBC_POP_STACK_BYTE_ARG) /* pops as many values as the byte says */
#define CBC_FORMAT_FORWARD (CBC_HAS_BRANCH_ARG | CBC_FORWARD_BRANCH_ARG)
#define CBC_FORMAT_BACKWARD CBC_HAS_BRANCH_ARG

/* The flag byte of one row.  The stack change is what the flag byte holds, -4 to +3;
 * CBC_CALL2_PROP takes five values, and the compiler counts the fifth itself. */
#define CBC_MAKE_FLAGS(format, stack) \
  ((uint8_t) (CBC_FORMAT_##format | (uint32_t) ((stack) + CBC_STACK_ADJUST_BASE) << CBC_STACK_ADJUST_SHIFT))

/* Literal operands of a flag byte: 0 to 3. */
#define CBC_LITERAL_ARG_COUNT(flags)                                                            \
  (((flags) & CBC_HAS_LITERAL_ARG) ? (((flags) & CBC_HAS_LITERAL_ARG2) ? 2u : 1u)                 \
                                   : (((flags) & CBC_HAS_LITERAL_ARG2) ? 3u : 0u))

#define CBC_MAXIMUM_BYTE_VALUE 255u
#define CBC_MAXIMUM_SMALL_VALUE 510u
#define CBC_MAXIMUM_FULL_VALUE 32767u
#define CBC_PUSH_NUMBER_BYTE_RANGE_END 256u
#define CBC_SMALL_LITERAL_ENCODING_LIMIT 255u
#define CBC_SMALL_LITERAL_ENCODING_DELTA 0xFE01u
#define CBC_FULL_LITERAL_ENCODING_LIMIT 128u
#define CBC_FULL_LITERAL_ENCODING_DELTA 0x8000u

/* Distances between the members of an opcode group. */
#define CBC_BINARY_WITH_LITERAL 1
#define CBC_BINARY_WITH_TWO_LITERALS 2
#define CBC_UNARY_LVALUE_WITH_IDENT 3
#define CBC_BINARY_LVALUE_WITH_LITERAL 1

/* The opcode list, one row per instruction:
 *
 *   OP (name, format, stack, group, get, put)
 *
 * format  CBC_FORMAT_*: the operands after the opcode (literal indices, a byte, a branch offset)
 * stack   the change of the operand-stack depth, not counting a BYTE_POPS byte
 * group   VM_OC_*: the interpreter's handler group
 * get     VM_OC_GET_*: the operands the interpreter fetches before the handler runs
 * put     where the common result store puts the result: NONE, STACK, BLOCK, IDENT, REF,
 *         and IDENT or REF with _STACK or _BLOCK
 *
 * The format and stack columns make the flag bytes, the last three the interpreter's
 * decode words; families expand to their members. */
#define CBC_BRANCH_FAMILY(OP, name, format, stack, group)                                         \
  OP (name, format, stack, group, BRANCH, NONE)                                                   \
  OP (name##_2, format, stack, group, BRANCH, NONE)                                               \
  OP (name##_3, format, stack, group, BRANCH, NONE)
#define CBC_UNARY_PAIR(OP, name, group)                                                           \
  OP (name, NONE, 0, group, STACK, STACK)                                                         \
  OP (name##_LITERAL, LIT, +1, group, LITERAL, STACK)
#define CBC_BINARY_TRIPLE(OP, op, group)                                                          \
  OP (CBC_##op, NONE, -1, group, STACK_STACK, STACK)                                              \
  OP (CBC_##op##_RIGHT_LITERAL, LIT, 0, group, STACK_LITERAL, STACK)                              \
  OP (CBC_##op##_TWO_LITERALS, LIT2, +1, group, LITERAL_LITERAL, STACK)
#define CBC_INCR_DECR_SIX(OP, name, prop_group, ident_group)                                      \
  OP (name, NONE, -2, prop_group, STACK_STACK, REF)                                               \
  OP (name##_PUSH_RESULT, NONE, -1, prop_group, STACK_STACK, REF_STACK)                           \
  OP (name##_BLOCK, NONE, -2, prop_group, STACK_STACK, REF_BLOCK)                                 \
  OP (name##_IDENT, LIT, 0, ident_group, LITERAL, IDENT)                                          \
  OP (name##_IDENT_PUSH_RESULT, LIT, +1, ident_group, LITERAL, IDENT_STACK)                       \
  OP (name##_IDENT_BLOCK, LIT, 0, ident_group, LITERAL, IDENT_BLOCK)
/* The plain form drops the result, _PUSH_RESULT pushes it, _BLOCK makes it the block value. */
#define CBC_CALL_FORMS(OP, name, format, stack)                                                   \
  OP (name, format, stack, CALL, NONE, NONE)                                                      \
  OP (name##_PUSH_RESULT, format, (stack) + 1, CALL, NONE, STACK)                                 \
  OP (name##_BLOCK, format, stack, CALL, NONE, BLOCK)
#define CBC_ASSIGN_FORMS(OP, name, format, stack, group, get, put)                                \
  OP (name, format, stack, group, get, put)                                                       \
  OP (name##_PUSH_RESULT, format, (stack) + 1, group, get, put##_STACK)                           \
  OP (name##_BLOCK, format, stack, group, get, put##_BLOCK)
#define CBC_COMPOUND_PAIR(OP, op, group)                                                          \
  OP (CBC_ASSIGN_##op, NONE, -4, group, STACK_STACK, REF)                                         \
  OP (CBC_ASSIGN_##op##_LITERAL, LIT, -3, group, STACK_LITERAL, REF)
#define CBC_EXT_COMPOUND_PUSH_PAIR(OP, op, group)                                                 \
  OP (CBC_EXT_ASSIGN_##op##_PUSH_RESULT, NONE, -3, group, STACK_STACK, REF_STACK)                 \
  OP (CBC_EXT_ASSIGN_##op##_LITERAL_PUSH_RESULT, LIT, -2, group, STACK_LITERAL, REF_STACK)
#define CBC_EXT_COMPOUND_BLOCK_PAIR(OP, op, group)                                                \
  OP (CBC_EXT_ASSIGN_##op##_BLOCK, NONE, -4, group, STACK_STACK, REF_BLOCK)                       \
  OP (CBC_EXT_ASSIGN_##op##_LITERAL_BLOCK, LIT, -3, group, STACK_LITERAL, REF_BLOCK)

/* Operator orders of the binary and compound-assignment groups, with each operator's handler group. */
#define CBC_BINARY_OPERATORS(M, OP)                                                                       \
  M (OP, BIT_OR, BIT_OR) M (OP, BIT_XOR, BIT_XOR) M (OP, BIT_AND, BIT_AND) M (OP, EQUAL, EQUAL)           \
  M (OP, NOT_EQUAL, NOT_EQUAL) M (OP, STRICT_EQUAL, STRICT_EQUAL) M (OP, STRICT_NOT_EQUAL, STRICT_NOT_EQUAL) \
  M (OP, LESS, LESS) M (OP, GREATER, GREATER) M (OP, LESS_EQUAL, LESS_EQUAL)                              \
  M (OP, GREATER_EQUAL, GREATER_EQUAL) M (OP, IN, IN) M (OP, INSTANCEOF, INSTANCEOF)                      \
  M (OP, LEFT_SHIFT, LEFT_SHIFT) M (OP, RIGHT_SHIFT, RIGHT_SHIFT) M (OP, UNS_RIGHT_SHIFT, UNS_RIGHT_SHIFT) \
  M (OP, ADD, ADD) M (OP, SUBTRACT, SUB) M (OP, MULTIPLY, MUL) M (OP, DIVIDE, DIV) M (OP, MODULO, MOD)
#define CBC_COMPOUND_OPERATORS(M, OP)                                                                    \
  M (OP, ADD, ADD) M (OP, SUBTRACT, SUB) M (OP, MULTIPLY, MUL) M (OP, DIVIDE, DIV) M (OP, MODULO, MOD)    \
  M (OP, LEFT_SHIFT, LEFT_SHIFT) M (OP, RIGHT_SHIFT, RIGHT_SHIFT) M (OP, UNS_RIGHT_SHIFT, UNS_RIGHT_SHIFT) \
  M (OP, BIT_AND, BIT_AND) M (OP, BIT_OR, BIT_OR) M (OP, BIT_XOR, BIT_XOR)

#define CBC_OPCODE_LIST(OP)                                                                       \
  OP (CBC_EXT_OPCODE, NONE, 0, NONE, NONE, NONE)                                                  \
  CBC_BRANCH_FAMILY (OP, CBC_JUMP_FORWARD, FORWARD, 0, JUMP)                                      \
  OP (CBC_POP, NONE, -1, POP, NONE, NONE)                                                         \
  CBC_BRANCH_FAMILY (OP, CBC_JUMP_BACKWARD, BACKWARD, 0, JUMP)                                    \
  OP (CBC_POP_BLOCK, NONE, -1, POP_BLOCK, NONE, BLOCK)                                            \
  CBC_BRANCH_FAMILY (OP, CBC_BRANCH_IF_TRUE_FORWARD, FORWARD, -1, BRANCH_IF_TRUE)                 \
  OP (CBC_THROW, NONE, -1, THROW, STACK, NONE)                                                    \
  CBC_BRANCH_FAMILY (OP, CBC_BRANCH_IF_TRUE_BACKWARD, BACKWARD, -1, BRANCH_IF_TRUE)               \
  OP (CBC_CONTEXT_END, NONE, 0, CONTEXT_END, NONE, NONE)                                          \
  CBC_BRANCH_FAMILY (OP, CBC_BRANCH_IF_FALSE_FORWARD, FORWARD, -1, BRANCH_IF_FALSE)               \
  OP (CBC_CREATE_OBJECT, NONE, +1, PUSH_OBJECT, NONE, STACK)                                      \
  CBC_BRANCH_FAMILY (OP, CBC_BRANCH_IF_FALSE_BACKWARD, BACKWARD, -1, BRANCH_IF_FALSE)             \
  OP (CBC_SET_PROPERTY, LIT, -1, SET_PROPERTY, STACK_LITERAL, NONE)                               \
  CBC_BRANCH_FAMILY (OP, CBC_JUMP_FORWARD_EXIT_CONTEXT, FORWARD, 0, JUMP_AND_EXIT_CONTEXT)        \
  OP (CBC_CREATE_ARRAY, NONE, +1, PUSH_ARRAY, NONE, STACK)                                        \
  CBC_BRANCH_FAMILY (OP, CBC_BRANCH_IF_LOGICAL_TRUE, FORWARD, -1, BRANCH_IF_LOGICAL_TRUE)         \
  OP (CBC_ARRAY_APPEND, BYTE_POPS, 0, APPEND_ARRAY, NONE, NONE)                                   \
  CBC_BRANCH_FAMILY (OP, CBC_BRANCH_IF_LOGICAL_FALSE, FORWARD, -1, BRANCH_IF_LOGICAL_FALSE)       \
  OP (CBC_PUSH_ELISION, NONE, +1, PUSH_ELISION, NONE, STACK)                                      \
  CBC_BRANCH_FAMILY (OP, CBC_BRANCH_IF_STRICT_EQUAL, FORWARD, -1, BRANCH_IF_STRICT_EQUAL)         \
  OP (CBC_PUSH_LITERAL, LIT, +1, PUSH, LITERAL, NONE)                                             \
  OP (CBC_PUSH_TWO_LITERALS, LIT2, +2, PUSH_TWO, LITERAL_LITERAL, NONE)                           \
  OP (CBC_PUSH_THREE_LITERALS, LIT3, +3, PUSH_THREE, LITERAL_LITERAL, NONE)                       \
  OP (CBC_PUSH_UNDEFINED, NONE, +1, PUSH_UNDEFINED, NONE, STACK)                                  \
  OP (CBC_PUSH_TRUE, NONE, +1, PUSH_TRUE, NONE, STACK)                                            \
  OP (CBC_PUSH_FALSE, NONE, +1, PUSH_FALSE, NONE, STACK)                                          \
  OP (CBC_PUSH_NULL, NONE, +1, PUSH_NULL, NONE, STACK)                                            \
  OP (CBC_PUSH_THIS, NONE, +1, PUSH_THIS, NONE, STACK)                                            \
  OP (CBC_PUSH_THIS_LITERAL, LIT, +2, PUSH_TWO, THIS_LITERAL, NONE)                               \
  OP (CBC_PUSH_NUMBER_0, NONE, +1, PUSH_NUMBER_0, NONE, STACK)                                    \
  OP (CBC_PUSH_NUMBER_POS_BYTE, BYTE, +1, PUSH_NUMBER_POS_BYTE, NONE, STACK)                      \
  OP (CBC_PUSH_NUMBER_NEG_BYTE, BYTE, +1, PUSH_NUMBER_NEG_BYTE, NONE, STACK)                      \
  OP (CBC_PUSH_PROP, NONE, -1, PROP_GET, STACK_STACK, STACK)                                      \
  OP (CBC_PUSH_PROP_LITERAL, LIT, 0, PROP_GET, STACK_LITERAL, STACK)                              \
  OP (CBC_PUSH_PROP_LITERAL_LITERAL, LIT2, +1, PROP_GET, LITERAL_LITERAL, STACK)                  \
  OP (CBC_PUSH_PROP_THIS_LITERAL, LIT, +1, PROP_GET, THIS_LITERAL, STACK)                         \
  OP (CBC_PUSH_IDENT_REFERENCE, LIT, +3, IDENT_REFERENCE, NONE, NONE)                             \
  OP (CBC_PUSH_PROP_REFERENCE, NONE, +1, PROP_REFERENCE, NONE, STACK)                             \
  OP (CBC_PUSH_PROP_LITERAL_REFERENCE, LIT, +2, PROP_REFERENCE, LITERAL, STACK)                   \
  OP (CBC_PUSH_PROP_LITERAL_LITERAL_REFERENCE, LIT2, +3, PROP_REFERENCE, LITERAL_LITERAL, STACK)  \
  OP (CBC_PUSH_PROP_THIS_LITERAL_REFERENCE, LIT, +3, PROP_REFERENCE, THIS_LITERAL, STACK)         \
  OP (CBC_NEW, BYTE_POPS, 0, NEW, NONE, STACK)                                                    \
  OP (CBC_NEW0, NONE, 0, NEW, NONE, STACK)                                                        \
  OP (CBC_NEW1, NONE, -1, NEW, NONE, STACK)                                                       \
  OP (CBC_EVAL, NONE, 0, EVAL, NONE, NONE)                                                        \
  OP (CBC_DEFINE_VARS, LIT, 0, NONE, NONE, NONE)                                                  \
  OP (CBC_INITIALIZE_VAR, LIT2, 0, NONE, NONE, NONE)                                              \
  OP (CBC_INITIALIZE_VARS, LIT2, 0, NONE, NONE, NONE) /* and one value per variable */            \
  OP (CBC_SET_BYTECODE_PTR, NONE, 0, NONE, NONE, NONE)                                            \
  OP (CBC_RETURN, NONE, -1, RET, STACK, NONE)                                                     \
  OP (CBC_RETURN_WITH_BLOCK, NONE, 0, RET, NONE, NONE)                                            \
  OP (CBC_RETURN_WITH_LITERAL, LIT, 0, RET, LITERAL, NONE)                                        \
  OP (CBC_BREAKPOINT_ENABLED, NONE, 0, BREAKPOINT_ENABLED, NONE, NONE)                            \
  OP (CBC_BREAKPOINT_DISABLED, NONE, 0, BREAKPOINT_DISABLED, NONE, NONE)                          \
  CBC_UNARY_PAIR (OP, CBC_PLUS, PLUS)                                                             \
  CBC_UNARY_PAIR (OP, CBC_NEGATE, MINUS)                                                          \
  CBC_UNARY_PAIR (OP, CBC_LOGICAL_NOT, NOT)                                                       \
  CBC_UNARY_PAIR (OP, CBC_BIT_NOT, BIT_NOT)                                                       \
  CBC_UNARY_PAIR (OP, CBC_VOID, VOID)                                                             \
  OP (CBC_TYPEOF, NONE, 0, TYPEOF, STACK, STACK)                                                  \
  OP (CBC_TYPEOF_IDENT, LIT, +1, TYPEOF_IDENT, NONE, STACK)                                       \
  CBC_BINARY_OPERATORS (CBC_BINARY_TRIPLE, OP)                                                    \
  OP (CBC_DELETE_PUSH_RESULT, NONE, -1, PROP_DELETE, STACK_STACK, STACK)                          \
  OP (CBC_DELETE_IDENT_PUSH_RESULT, LIT, +1, DELETE, NONE, STACK)                                 \
  CBC_INCR_DECR_SIX (OP, CBC_PRE_INCR, PROP_PRE_INCR, PRE_INCR)                                   \
  CBC_INCR_DECR_SIX (OP, CBC_PRE_DECR, PROP_PRE_DECR, PRE_DECR)                                   \
  CBC_INCR_DECR_SIX (OP, CBC_POST_INCR, PROP_POST_INCR, POST_INCR)                                \
  CBC_INCR_DECR_SIX (OP, CBC_POST_DECR, PROP_POST_DECR, POST_DECR)                                \
  CBC_CALL_FORMS (OP, CBC_CALL, BYTE_POPS, -1)                                                    \
  CBC_CALL_FORMS (OP, CBC_CALL_PROP, BYTE_POPS, -3)                                               \
  CBC_CALL_FORMS (OP, CBC_CALL0, NONE, -1)                                                        \
  CBC_CALL_FORMS (OP, CBC_CALL0_PROP, NONE, -3)                                                   \
  CBC_CALL_FORMS (OP, CBC_CALL1, NONE, -2)                                                        \
  CBC_CALL_FORMS (OP, CBC_CALL1_PROP, NONE, -4)                                                   \
  CBC_CALL_FORMS (OP, CBC_CALL2, NONE, -3)                                                        \
  CBC_CALL_FORMS (OP, CBC_CALL2_PROP, NONE, -4)                                                   \
  CBC_ASSIGN_FORMS (OP, CBC_ASSIGN, NONE, -3, ASSIGN, STACK, REF)                                 \
  CBC_ASSIGN_FORMS (OP, CBC_ASSIGN_SET_IDENT, LIT, -1, ASSIGN, STACK, IDENT)                      \
  CBC_ASSIGN_FORMS (OP, CBC_ASSIGN_LITERAL_SET_IDENT, LIT2, 0, ASSIGN, LITERAL, IDENT)            \
  CBC_ASSIGN_FORMS (OP, CBC_ASSIGN_PROP_LITERAL, LIT, -2, ASSIGN_PROP, LITERAL, REF)              \
  CBC_ASSIGN_FORMS (OP, CBC_ASSIGN_PROP_THIS_LITERAL, LIT, -1, ASSIGN_PROP_THIS, LITERAL, REF)    \
  CBC_COMPOUND_OPERATORS (CBC_COMPOUND_PAIR, OP)                                                  \
  OP (CBC_END, NONE, 0, NONE, NONE, NONE)

#define CBC_EXT_OPCODE_LIST(OP)                                                                   \
  OP (CBC_EXT_NOP, NONE, 0, NONE, NONE, NONE)                                                     \
  CBC_BRANCH_FAMILY (OP, CBC_EXT_WITH_CREATE_CONTEXT, FORWARD, +1, WITH)                          \
  OP (CBC_EXT_FOR_IN_GET_NEXT, NONE, +1, FOR_IN_GET_NEXT, NONE, STACK)                            \
  CBC_BRANCH_FAMILY (OP, CBC_EXT_FOR_IN_CREATE_CONTEXT, FORWARD, +3, FOR_IN_CREATE_CONTEXT)       \
  OP (CBC_EXT_SET_GETTER, LIT2, 0, SET_GETTER, LITERAL_LITERAL, NONE)                             \
  CBC_BRANCH_FAMILY (OP, CBC_EXT_BRANCH_IF_FOR_IN_HAS_NEXT, BACKWARD, 0, FOR_IN_HAS_NEXT)         \
  OP (CBC_EXT_SET_SETTER, LIT2, 0, SET_SETTER, LITERAL_LITERAL, NONE)                             \
  CBC_BRANCH_FAMILY (OP, CBC_EXT_TRY_CREATE_CONTEXT, FORWARD, +2, TRY)                            \
  OP (CBC_EXT_THROW_REFERENCE_ERROR, NONE, +1, THROW_REFERENCE_ERROR, NONE, NONE)                 \
  CBC_BRANCH_FAMILY (OP, CBC_EXT_CATCH, FORWARD, +1, CATCH)                                       \
  OP (CBC_EXT_PUSH_UNDEFINED_BASE, NONE, +1, PUSH_UNDEFINED_BASE, NONE, NONE)                     \
  CBC_BRANCH_FAMILY (OP, CBC_EXT_FINALLY, FORWARD, 0, FINALLY)                                    \
  OP (CBC_EXT_DEBUGGER, NONE, 0, NONE, NONE, NONE)                                                \
  CBC_COMPOUND_OPERATORS (CBC_EXT_COMPOUND_PUSH_PAIR, OP)                                         \
  CBC_COMPOUND_OPERATORS (CBC_EXT_COMPOUND_BLOCK_PAIR, OP)                                        \
  OP (CBC_EXT_END, NONE, 0, NONE, NONE, NONE)

#define CBC_ENUM_ENTRY(name, format, stack, group, get, put) name,

typedef enum
{
  CBC_OPCODE_LIST (CBC_ENUM_ENTRY)
} cbc_op_t;

typedef enum
{
  CBC_EXT_OPCODE_LIST (CBC_ENUM_ENTRY)
} cbc_ext_op_t;

#undef CBC_ENUM_ENTRY

/* The numbers are a stored format: blocks in snapshots use them. */
static_assert (CBC_END == 236);
static_assert (CBC_EXT_END == 69);
/* These checks pin the first and last members of the groups. An insertion or a swap of groups then
   fails the build, where otherwise it would silently change the meaning of stored code. */
static_assert (CBC_JUMP_FORWARD == 1 && CBC_BRANCH_IF_STRICT_EQUAL == 37 && CBC_PUSH_ELISION == 36);
static_assert (CBC_PUSH_LITERAL == 40 && CBC_PUSH_PROP_THIS_LITERAL_REFERENCE == 60);
static_assert (CBC_NEW == 61 && CBC_BREAKPOINT_DISABLED == 73 && CBC_PLUS == 74 && CBC_TYPEOF_IDENT == 85);
static_assert (CBC_BIT_OR == 86 && CBC_MODULO_TWO_LITERALS == 148 && CBC_DELETE_PUSH_RESULT == 149);
static_assert (CBC_PRE_INCR == 151 && CBC_POST_DECR_IDENT_BLOCK == 174 && CBC_CALL == 175);
static_assert (CBC_CALL2_PROP_BLOCK == 198 && CBC_ASSIGN == 199 && CBC_ASSIGN_PROP_THIS_LITERAL_BLOCK == 213);
static_assert (CBC_ASSIGN_ADD == 214 && CBC_ASSIGN_BIT_XOR_LITERAL == 235);
static_assert (CBC_EXT_WITH_CREATE_CONTEXT == 1 && CBC_EXT_FINALLY == 21 && CBC_EXT_DEBUGGER == 24);
static_assert (CBC_EXT_ASSIGN_ADD_PUSH_RESULT == 25 && CBC_EXT_ASSIGN_BIT_XOR_LITERAL_PUSH_RESULT == 46);
static_assert (CBC_EXT_ASSIGN_ADD_BLOCK == 47 && CBC_EXT_ASSIGN_BIT_XOR_LITERAL_BLOCK == 68);
/* One family from each list is checked for the 1 modulo 4 start; the exact numbers checked above
   place other families too, such as 37 = 4 * 9 + 1. */
static_assert ((CBC_JUMP_FORWARD & 3) == 1 && (CBC_EXT_TRY_CREATE_CONTEXT & 3) == 1);

/* Group relations the compiler relies on. */
static_assert (CBC_PRE_INCR + CBC_UNARY_LVALUE_WITH_IDENT == CBC_PRE_INCR_IDENT);
static_assert (CBC_ADD + CBC_BINARY_WITH_LITERAL == CBC_ADD_RIGHT_LITERAL);
static_assert (CBC_ADD + CBC_BINARY_WITH_TWO_LITERALS == CBC_ADD_TWO_LITERALS);
static_assert (CBC_ASSIGN_ADD + CBC_BINARY_LVALUE_WITH_LITERAL == CBC_ASSIGN_ADD_LITERAL);

extern "C" {
extern const uint8_t cbc_flags[];
extern const char *const cbc_names[];
extern const uint8_t cbc_ext_flags[];
extern const char *const cbc_ext_names[];
}

/* Compare operand layouts of two opcodes (stack change excluded). */
#define CBC_ARG_TYPES_MASK (CBC_HAS_LITERAL_ARG | CBC_HAS_LITERAL_ARG2 | CBC_HAS_BYTE_ARG | CBC_HAS_BRANCH_ARG)
#define CBC_SAME_ARGS(op1, op2) ((cbc_flags[op1] & CBC_ARG_TYPES_MASK) == (cbc_flags[op2] & CBC_ARG_TYPES_MASK))
#define CBC_ARGS_EQ(op, types) ((cbc_flags[op] & CBC_ARG_TYPES_MASK) == (types))

/* ------------------------------------------------------------ block layout */

#define CBC_CODE_FLAGS_FUNCTION 0x1u
#define CBC_CODE_FLAGS_FULL_LIT_ENC 0x2u
#define CBC_CODE_FLAGS_UINT16_ARGS 0x4u
#define CBC_CODE_FLAGS_STRICT 0x8u
#define CBC_CODE_FLAGS_ARGUMENTS_NEEDED 0x10u
#define CBC_CODE_FLAGS_MAPPED_ARGS 0x20u
#define CBC_CODE_FLAGS_NO_LEXICAL_ENV 0x40u
#define CBC_CODE_FLAGS_ARROW 0x80u
#define CBC_CODE_FLAGS_STATIC_FUNCTION 0x100u
/* The top block of code the host compiled or loaded, which zorvy_run may run
 * as global code; set on the heap block only, never saved in a snapshot. */
#define CBC_CODE_FLAGS_HOST_ENTRY 0x200u

/* Compact form of the block header: one byte for each limit, so none of them can exceed 255. The
   fields have the same names and order as in the 16-bit form, and the same common header comes
   first in both. */
typedef struct
{
  cbc_code_header_t header;
  uint8_t stack_limit;
  uint8_t argument_end;
  uint8_t register_end;
  uint8_t ident_end;
  uint8_t const_literal_range_end;
  uint8_t literal_range_end;
} cbc_header_u8_form_t;

typedef struct
{
  cbc_code_header_t header;
  uint16_t stack_limit;
  uint16_t argument_end;
  uint16_t register_end;
  uint16_t ident_end;
  uint16_t const_literal_range_end;
  uint16_t literal_range_end;
  /* Brings the size to 20 bytes: the common header takes 6 and the seven 16-bit fields take 14.
     Without it the size would be 18, which is no multiple of 4. */
  uint16_t padding; /* always 0 */
} cbc_header_u16_form_t;

static_assert (sizeof (cbc_header_u8_form_t) == 12);
static_assert (sizeof (cbc_header_u16_form_t) == 20);
static_assert (offsetof (cbc_header_u16_form_t, stack_limit) == 6);

/* The range fields of a block, read from either head form. */
typedef struct
{
  uint32_t stack_limit;
  uint32_t argument_end;
  uint32_t register_end;
  uint32_t ident_end;
  uint32_t const_literal_end;
  uint32_t literal_end;
  uint32_t header_size; /* 12 or 20 bytes: where the literal table starts */
} cbc_code_ranges_t;

static inline cbc_code_ranges_t
cbc_get_code_ranges (const ecma_compiled_code_t *bytecode_header_p)
{
  cbc_code_ranges_t ranges;

  if (bytecode_header_p->status_flags & CBC_CODE_FLAGS_UINT16_ARGS)
  {
    const cbc_header_u16_form_t *args_p = (const cbc_header_u16_form_t *) bytecode_header_p;
    ranges.stack_limit = args_p->stack_limit;
    ranges.argument_end = args_p->argument_end;
    ranges.register_end = args_p->register_end;
    ranges.ident_end = args_p->ident_end;
    ranges.const_literal_end = args_p->const_literal_range_end;
    ranges.literal_end = args_p->literal_range_end;
    ranges.header_size = sizeof (cbc_header_u16_form_t);
  }
  else
  {
    const cbc_header_u8_form_t *args_p = (const cbc_header_u8_form_t *) bytecode_header_p;
    ranges.stack_limit = args_p->stack_limit;
    ranges.argument_end = args_p->argument_end;
    ranges.register_end = args_p->register_end;
    ranges.ident_end = args_p->ident_end;
    ranges.const_literal_end = args_p->const_literal_range_end;
    ranges.literal_end = args_p->literal_range_end;
    ranges.header_size = sizeof (cbc_header_u8_form_t);
  }
  return ranges;
}

#define PARSER_MAXIMUM_CODE_SIZE (65535u * ZMEM_ALIGNMENT)
#define PARSER_MAXIMUM_NUMBER_OF_REGISTERS 256u
#define PARSER_MAXIMUM_NUMBER_OF_LITERALS 32767u

#endif /* !BYTE_CODE_H */
