/* Interpreter: run entries, the decode table and the questions built-ins ask about the running frame. */
#ifndef VM_H
#define VM_H

#include "byte-code.h"
#include "ecma-globals.h"
#include "vm-defines.h"

/*
 * A decode word (one per opcode, then one per extended opcode):
 *
 *   bit 14      13      12      11       10       9-7       6-0
 *   backward  block   stack  reference  ident  operands  handler group
 *   branch    <------- where the result goes ------->
 */
#define VM_OC_GROUP_MASK 0x7fu
#define VM_OC_GET_ARGS_SHIFT 7u
#define VM_OC_GET_ARGS_MASK 0x7u
/* The four result destinations each have a bit of their own, so a word can name several at once,
   unlike the operand kind, which is a small number and must be masked and compared as a whole. */
#define VM_OC_PUT_IDENT 0x400u
#define VM_OC_PUT_REFERENCE 0x800u
#define VM_OC_PUT_STACK 0x1000u
#define VM_OC_PUT_BLOCK 0x2000u
#define VM_OC_BACKWARD_BRANCH 0x4000u
/* 0x3c00 covers bits 10-13 only. A word whose sole flag is the backward branch bit, 0x4000, yields
   false, because that bit is not a destination. */
#define VM_OC_HAS_PUT_RESULT(word) (((word) & 0x3c00u) != 0)

#define VM_OC_GROUP_GET_INDEX(word) ((word) & VM_OC_GROUP_MASK)
/* The shift leaves the destination bits above the kind, so the mask is needed. For 0x11b9 (group
   57, kind 3, stack result) the shift gives 0x23 and the mask leaves 3. */
#define VM_OC_GET_ARGS_INDEX(word) (((word) >> VM_OC_GET_ARGS_SHIFT) & VM_OC_GET_ARGS_MASK)
/* Builds the bits to OR into a word: kind 3 becomes 0x180. There is no masking here, so a kind
   above 7 would spill into the destination bits. */
#define VM_OC_GET_ARGS_CREATE_INDEX(kind) ((uint32_t) (kind) << VM_OC_GET_ARGS_SHIFT)

/* Operand kinds (bits 7-9). */
typedef enum
{
  VM_OC_GET_NONE = 0,
  VM_OC_GET_BRANCH = 1, /* a branch offset */
  VM_OC_GET_STACK = 2, /* left = popped */
  /* The right operand comes off first because the left one was pushed before it; swapping the pops
     would reverse subtraction, division and comparisons. */
  VM_OC_GET_STACK_STACK = 3, /* right = popped, then left = popped */
  VM_OC_GET_LITERAL = 4, /* left = literal operand */
  VM_OC_GET_LITERAL_LITERAL = 5, /* left, then right, from two literal operands */
  VM_OC_GET_STACK_LITERAL = 6, /* right = literal operand, left = popped */
  /* 7 is the last value three bits can hold. Another kind would need a wider mask and every flag
     above it moved. */
  VM_OC_GET_THIS_LITERAL = 7 /* left = this, right = literal operand */
} vm_oc_get_args_t;

/* Handler groups (bits 0-6). */
typedef enum
{
  VM_OC_NONE = 0,
  VM_OC_POP,
  VM_OC_POP_BLOCK,
  VM_OC_PUSH,
  VM_OC_PUSH_TWO,
  VM_OC_PUSH_THREE,
  VM_OC_PUSH_UNDEFINED,
  VM_OC_PUSH_TRUE,
  VM_OC_PUSH_FALSE,
  VM_OC_PUSH_NULL,
  VM_OC_PUSH_THIS,
  VM_OC_PUSH_NUMBER_0,
  VM_OC_PUSH_NUMBER_POS_BYTE,
  VM_OC_PUSH_NUMBER_NEG_BYTE,
  VM_OC_PUSH_OBJECT,
  VM_OC_SET_PROPERTY,
  VM_OC_SET_GETTER,
  VM_OC_SET_SETTER,
  VM_OC_PUSH_UNDEFINED_BASE,
  VM_OC_PUSH_ARRAY,
  VM_OC_PUSH_ELISION,
  VM_OC_APPEND_ARRAY,
  VM_OC_IDENT_REFERENCE,
  VM_OC_PROP_REFERENCE,
  VM_OC_PROP_GET,
  VM_OC_PROP_PRE_INCR,
  VM_OC_PROP_PRE_DECR,
  VM_OC_PROP_POST_INCR,
  VM_OC_PROP_POST_DECR,
  VM_OC_PRE_INCR,
  VM_OC_PRE_DECR,
  VM_OC_POST_INCR,
  VM_OC_POST_DECR,
  VM_OC_PROP_DELETE,
  VM_OC_DELETE,
  VM_OC_ASSIGN,
  VM_OC_ASSIGN_PROP,
  VM_OC_ASSIGN_PROP_THIS,
  VM_OC_RET,
  VM_OC_THROW,
  VM_OC_THROW_REFERENCE_ERROR,
  VM_OC_EVAL,
  VM_OC_CALL,
  VM_OC_NEW,
  VM_OC_JUMP,
  VM_OC_BRANCH_IF_STRICT_EQUAL,
  VM_OC_BRANCH_IF_TRUE,
  VM_OC_BRANCH_IF_FALSE,
  VM_OC_BRANCH_IF_LOGICAL_TRUE,
  VM_OC_BRANCH_IF_LOGICAL_FALSE,
  VM_OC_PLUS,
  VM_OC_MINUS,
  VM_OC_NOT,
  VM_OC_BIT_NOT,
  VM_OC_VOID,
  VM_OC_TYPEOF_IDENT,
  VM_OC_TYPEOF,
  VM_OC_ADD,
  VM_OC_SUB,
  VM_OC_MUL,
  VM_OC_DIV,
  VM_OC_MOD,
  VM_OC_EQUAL,
  VM_OC_NOT_EQUAL,
  VM_OC_STRICT_EQUAL,
  VM_OC_STRICT_NOT_EQUAL,
  VM_OC_LESS,
  VM_OC_GREATER,
  VM_OC_LESS_EQUAL,
  VM_OC_GREATER_EQUAL,
  VM_OC_IN,
  VM_OC_INSTANCEOF,
  VM_OC_BIT_OR,
  VM_OC_BIT_XOR,
  VM_OC_BIT_AND,
  VM_OC_LEFT_SHIFT,
  VM_OC_RIGHT_SHIFT,
  VM_OC_UNS_RIGHT_SHIFT,
  VM_OC_WITH,
  VM_OC_FOR_IN_CREATE_CONTEXT,
  VM_OC_FOR_IN_GET_NEXT,
  VM_OC_FOR_IN_HAS_NEXT,
  VM_OC_TRY,
  VM_OC_CATCH,
  VM_OC_FINALLY,
  VM_OC_CONTEXT_END,
  VM_OC_JUMP_AND_EXIT_CONTEXT,
  VM_OC_BREAKPOINT_ENABLED,
  VM_OC_BREAKPOINT_DISABLED,
  /* Must stay last: it gets its value from the entries before it. */
  VM_OC__COUNT
} vm_oc_types_t;

/* These checks pin group numbers at several points, so an entry inserted earlier stops the build.
   One added after VM_OC_POP, for instance, would turn VM_OC_SET_PROPERTY into 16. */
static_assert (VM_OC_SET_PROPERTY == 15 && VM_OC_PUSH_ARRAY == 19 && VM_OC_IDENT_REFERENCE == 22);
static_assert (VM_OC_PROP_PRE_INCR == 25 && VM_OC_POST_DECR == 32 && VM_OC_RET == 38 && VM_OC_JUMP == 44);
static_assert (VM_OC_PLUS == 50 && VM_OC_ADD == 57 && VM_OC_EQUAL == 62 && VM_OC_BIT_OR == 72);
static_assert (VM_OC_WITH == 78 && VM_OC_TRY == 82 && VM_OC_BREAKPOINT_DISABLED == 88 && VM_OC__COUNT == 89);
/* Groups must fit bits 0-6. The count may reach 128, since the highest group is then 127. */
static_assert (VM_OC__COUNT <= VM_OC_GROUP_MASK + 1);

/* Index of an extended opcode in the decode table. */
#define VM_OC_EXT_INDEX(ext_opcode) ((uint32_t) CBC_END + 1u + (uint32_t) (ext_opcode))
/* Extended entries start right after the slot for CBC_END; the final 1 turns the last index into a
   size. */
#define VM_OC_DECODE_TABLE_SIZE (VM_OC_EXT_INDEX (CBC_EXT_END) + 1u)
static_assert (VM_OC_DECODE_TABLE_SIZE == 307);

extern "C" {
/* Sixteen bits per entry are enough, as the highest flag is bit 14. */
extern const uint16_t vm_opcode_decode_table[VM_OC_DECODE_TABLE_SIZE];

ecma_value_t vm_run_global (const ecma_compiled_code_t *bytecode_p);
ecma_value_t vm_run_eval (ecma_compiled_code_t *bytecode_data_p, bool is_direct);
ecma_value_t vm_run (const ecma_compiled_code_t *bytecode_header_p,
                     ecma_value_t this_binding_value,
                     ecma_object_t *lex_env_p,
                     bool is_eval_code,
                     const ecma_value_t *arg_list_p,
                     ecma_length_t arg_list_len);

/* Neither query takes a frame, so the answer depends on what is running at the time of the call. */
bool vm_is_strict_mode (void);
bool vm_is_direct_eval_form_call (void);

ecma_value_t vm_instantiate_code_literal (vm_frame_ctx_t *frame_ctx_p, ecma_value_t lit_value);
}

#endif /* !VM_H */
