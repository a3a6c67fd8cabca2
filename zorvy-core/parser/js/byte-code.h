/* Instruction set and compiled-code block layout: the one list every opcode table comes from. */
#ifndef BYTE_CODE_H
#define BYTE_CODE_H

#include "ecma-globals.h"

/* Flag byte of an opcode. */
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

/* The opcode list.  OP (name, flag byte); families expand to their members. */
#define CBC_BRANCH_FAMILY(OP, name, flags) OP (name, flags) OP (name##_2, flags) OP (name##_3, flags)
#define CBC_UNARY_PAIR(OP, name) OP (name, 0x80) OP (name##_LITERAL, 0xa1)
#define CBC_BINARY_TRIPLE(OP, op) OP (CBC_##op, 0x60) OP (CBC_##op##_RIGHT_LITERAL, 0x81) OP (CBC_##op##_TWO_LITERALS, 0xa3)
#define CBC_INCR_DECR_SIX(OP, name)                                                                     \
  OP (name, 0x40) OP (name##_PUSH_RESULT, 0x60) OP (name##_BLOCK, 0x40) OP (name##_IDENT, 0x81)        \
    OP (name##_IDENT_PUSH_RESULT, 0xa1) OP (name##_IDENT_BLOCK, 0x81)
#define CBC_THREE_RESULTS(OP, name, f1, f2, f3) OP (name, f1) OP (name##_PUSH_RESULT, f2) OP (name##_BLOCK, f3)
#define CBC_COMPOUND_PAIR(OP, op) OP (CBC_ASSIGN_##op, 0x00) OP (CBC_ASSIGN_##op##_LITERAL, 0x21)
#define CBC_EXT_COMPOUND_PUSH_PAIR(OP, op) \
  OP (CBC_EXT_ASSIGN_##op##_PUSH_RESULT, 0x20) OP (CBC_EXT_ASSIGN_##op##_LITERAL_PUSH_RESULT, 0x41)
#define CBC_EXT_COMPOUND_BLOCK_PAIR(OP, op) \
  OP (CBC_EXT_ASSIGN_##op##_BLOCK, 0x00) OP (CBC_EXT_ASSIGN_##op##_LITERAL_BLOCK, 0x21)

/* Operator orders of the binary and compound-assignment groups. */
#define CBC_BINARY_OPERATORS(M, OP)                                                                       \
  M (OP, BIT_OR) M (OP, BIT_XOR) M (OP, BIT_AND) M (OP, EQUAL) M (OP, NOT_EQUAL) M (OP, STRICT_EQUAL)    \
  M (OP, STRICT_NOT_EQUAL) M (OP, LESS) M (OP, GREATER) M (OP, LESS_EQUAL) M (OP, GREATER_EQUAL)         \
  M (OP, IN) M (OP, INSTANCEOF) M (OP, LEFT_SHIFT) M (OP, RIGHT_SHIFT) M (OP, UNS_RIGHT_SHIFT)            \
  M (OP, ADD) M (OP, SUBTRACT) M (OP, MULTIPLY) M (OP, DIVIDE) M (OP, MODULO)
#define CBC_COMPOUND_OPERATORS(M, OP)                                                                    \
  M (OP, ADD) M (OP, SUBTRACT) M (OP, MULTIPLY) M (OP, DIVIDE) M (OP, MODULO) M (OP, LEFT_SHIFT)         \
  M (OP, RIGHT_SHIFT) M (OP, UNS_RIGHT_SHIFT) M (OP, BIT_AND) M (OP, BIT_OR) M (OP, BIT_XOR)

#define CBC_OPCODE_LIST(OP)                                                     \
  OP (CBC_EXT_OPCODE, 0x80)                                                     \
  CBC_BRANCH_FAMILY (OP, CBC_JUMP_FORWARD, 0x98)                                \
  OP (CBC_POP, 0x60)                                                            \
  CBC_BRANCH_FAMILY (OP, CBC_JUMP_BACKWARD, 0x88)                               \
  OP (CBC_POP_BLOCK, 0x60)                                                      \
  CBC_BRANCH_FAMILY (OP, CBC_BRANCH_IF_TRUE_FORWARD, 0x78)                      \
  OP (CBC_THROW, 0x60)                                                          \
  CBC_BRANCH_FAMILY (OP, CBC_BRANCH_IF_TRUE_BACKWARD, 0x68)                     \
  OP (CBC_CONTEXT_END, 0x80)                                                    \
  CBC_BRANCH_FAMILY (OP, CBC_BRANCH_IF_FALSE_FORWARD, 0x78)                     \
  OP (CBC_CREATE_OBJECT, 0xa0)                                                  \
  CBC_BRANCH_FAMILY (OP, CBC_BRANCH_IF_FALSE_BACKWARD, 0x68)                    \
  OP (CBC_SET_PROPERTY, 0x61)                                                   \
  CBC_BRANCH_FAMILY (OP, CBC_JUMP_FORWARD_EXIT_CONTEXT, 0x98)                   \
  OP (CBC_CREATE_ARRAY, 0xa0)                                                   \
  CBC_BRANCH_FAMILY (OP, CBC_BRANCH_IF_LOGICAL_TRUE, 0x78)                      \
  OP (CBC_ARRAY_APPEND, 0x94)                                                   \
  CBC_BRANCH_FAMILY (OP, CBC_BRANCH_IF_LOGICAL_FALSE, 0x78)                     \
  OP (CBC_PUSH_ELISION, 0xa0)                                                   \
  CBC_BRANCH_FAMILY (OP, CBC_BRANCH_IF_STRICT_EQUAL, 0x78)                      \
  OP (CBC_PUSH_LITERAL, 0xa1)                                                   \
  OP (CBC_PUSH_TWO_LITERALS, 0xc3)                                              \
  OP (CBC_PUSH_THREE_LITERALS, 0xe2)                                            \
  OP (CBC_PUSH_UNDEFINED, 0xa0)                                                 \
  OP (CBC_PUSH_TRUE, 0xa0)                                                      \
  OP (CBC_PUSH_FALSE, 0xa0)                                                     \
  OP (CBC_PUSH_NULL, 0xa0)                                                      \
  OP (CBC_PUSH_THIS, 0xa0)                                                      \
  OP (CBC_PUSH_THIS_LITERAL, 0xc1)                                              \
  OP (CBC_PUSH_NUMBER_0, 0xa0)                                                  \
  OP (CBC_PUSH_NUMBER_POS_BYTE, 0xa4)                                           \
  OP (CBC_PUSH_NUMBER_NEG_BYTE, 0xa4)                                           \
  OP (CBC_PUSH_PROP, 0x60)                                                      \
  OP (CBC_PUSH_PROP_LITERAL, 0x81)                                              \
  OP (CBC_PUSH_PROP_LITERAL_LITERAL, 0xa3)                                      \
  OP (CBC_PUSH_PROP_THIS_LITERAL, 0xa1)                                         \
  OP (CBC_PUSH_IDENT_REFERENCE, 0xe1)                                           \
  OP (CBC_PUSH_PROP_REFERENCE, 0xa0)                                            \
  OP (CBC_PUSH_PROP_LITERAL_REFERENCE, 0xc1)                                    \
  OP (CBC_PUSH_PROP_LITERAL_LITERAL_REFERENCE, 0xe3)                            \
  OP (CBC_PUSH_PROP_THIS_LITERAL_REFERENCE, 0xe1)                               \
  OP (CBC_NEW, 0x94)                                                            \
  OP (CBC_NEW0, 0x80)                                                           \
  OP (CBC_NEW1, 0x60)                                                           \
  OP (CBC_EVAL, 0x80)                                                           \
  OP (CBC_DEFINE_VARS, 0x81)                                                    \
  OP (CBC_INITIALIZE_VAR, 0x83)                                                 \
  OP (CBC_INITIALIZE_VARS, 0x83)                                                \
  OP (CBC_SET_BYTECODE_PTR, 0x80)                                               \
  OP (CBC_RETURN, 0x60)                                                         \
  OP (CBC_RETURN_WITH_BLOCK, 0x80)                                              \
  OP (CBC_RETURN_WITH_LITERAL, 0x81)                                            \
  OP (CBC_BREAKPOINT_ENABLED, 0x80)                                             \
  OP (CBC_BREAKPOINT_DISABLED, 0x80)                                            \
  CBC_UNARY_PAIR (OP, CBC_PLUS)                                                 \
  CBC_UNARY_PAIR (OP, CBC_NEGATE)                                               \
  CBC_UNARY_PAIR (OP, CBC_LOGICAL_NOT)                                          \
  CBC_UNARY_PAIR (OP, CBC_BIT_NOT)                                              \
  CBC_UNARY_PAIR (OP, CBC_VOID)                                                 \
  OP (CBC_TYPEOF, 0x80)                                                         \
  OP (CBC_TYPEOF_IDENT, 0xa1)                                                   \
  CBC_BINARY_OPERATORS (CBC_BINARY_TRIPLE, OP)                                  \
  OP (CBC_DELETE_PUSH_RESULT, 0x60)                                             \
  OP (CBC_DELETE_IDENT_PUSH_RESULT, 0xa1)                                       \
  CBC_INCR_DECR_SIX (OP, CBC_PRE_INCR)                                          \
  CBC_INCR_DECR_SIX (OP, CBC_PRE_DECR)                                          \
  CBC_INCR_DECR_SIX (OP, CBC_POST_INCR)                                         \
  CBC_INCR_DECR_SIX (OP, CBC_POST_DECR)                                         \
  CBC_THREE_RESULTS (OP, CBC_CALL, 0x74, 0x94, 0x74)                            \
  CBC_THREE_RESULTS (OP, CBC_CALL_PROP, 0x34, 0x54, 0x34)                       \
  CBC_THREE_RESULTS (OP, CBC_CALL0, 0x60, 0x80, 0x60)                           \
  CBC_THREE_RESULTS (OP, CBC_CALL0_PROP, 0x20, 0x40, 0x20)                      \
  CBC_THREE_RESULTS (OP, CBC_CALL1, 0x40, 0x60, 0x40)                           \
  CBC_THREE_RESULTS (OP, CBC_CALL1_PROP, 0x00, 0x20, 0x00)                      \
  CBC_THREE_RESULTS (OP, CBC_CALL2, 0x20, 0x40, 0x20)                           \
  CBC_THREE_RESULTS (OP, CBC_CALL2_PROP, 0x00, 0x20, 0x00)                      \
  CBC_THREE_RESULTS (OP, CBC_ASSIGN, 0x20, 0x40, 0x20)                          \
  CBC_THREE_RESULTS (OP, CBC_ASSIGN_SET_IDENT, 0x61, 0x81, 0x61)                \
  CBC_THREE_RESULTS (OP, CBC_ASSIGN_LITERAL_SET_IDENT, 0x83, 0xa3, 0x83)        \
  CBC_THREE_RESULTS (OP, CBC_ASSIGN_PROP_LITERAL, 0x41, 0x61, 0x41)             \
  CBC_THREE_RESULTS (OP, CBC_ASSIGN_PROP_THIS_LITERAL, 0x61, 0x81, 0x61)        \
  CBC_COMPOUND_OPERATORS (CBC_COMPOUND_PAIR, OP)                                \
  OP (CBC_END, 0x80)

#define CBC_EXT_OPCODE_LIST(OP)                                                 \
  OP (CBC_EXT_NOP, 0x80)                                                        \
  CBC_BRANCH_FAMILY (OP, CBC_EXT_WITH_CREATE_CONTEXT, 0xb8)                     \
  OP (CBC_EXT_FOR_IN_GET_NEXT, 0xa0)                                            \
  CBC_BRANCH_FAMILY (OP, CBC_EXT_FOR_IN_CREATE_CONTEXT, 0xf8)                   \
  OP (CBC_EXT_SET_GETTER, 0x83)                                                 \
  CBC_BRANCH_FAMILY (OP, CBC_EXT_BRANCH_IF_FOR_IN_HAS_NEXT, 0x88)               \
  OP (CBC_EXT_SET_SETTER, 0x83)                                                 \
  CBC_BRANCH_FAMILY (OP, CBC_EXT_TRY_CREATE_CONTEXT, 0xd8)                      \
  OP (CBC_EXT_THROW_REFERENCE_ERROR, 0xa0)                                      \
  CBC_BRANCH_FAMILY (OP, CBC_EXT_CATCH, 0xb8)                                   \
  OP (CBC_EXT_PUSH_UNDEFINED_BASE, 0xa0)                                        \
  CBC_BRANCH_FAMILY (OP, CBC_EXT_FINALLY, 0x98)                                 \
  OP (CBC_EXT_DEBUGGER, 0x80)                                                   \
  CBC_COMPOUND_OPERATORS (CBC_EXT_COMPOUND_PUSH_PAIR, OP)                       \
  CBC_COMPOUND_OPERATORS (CBC_EXT_COMPOUND_BLOCK_PAIR, OP)                      \
  OP (CBC_EXT_END, 0x80)

#define CBC_ENUM_ENTRY(name, flags) name,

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
