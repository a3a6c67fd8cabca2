/* Context stack: the records that try, catch, finally, with and for-in keep on the operand stack. */
#ifndef VM_STACK_H
#define VM_STACK_H

#include "vm-defines.h"

/*
 * A record ends with its header slot, kind | end offset << 4, the end offset
 * being a byte distance from byte_code_start_p:
 *
 *   finally jump / throw / return, try, catch, with:  [ lower slot | header ]
 *   for-in:                     [ object | index | chunk cp | header ]
 */
typedef enum
{
  VM_CONTEXT_FINALLY_JUMP = 0, /* lower slot: jump target (a bare offset) */
  VM_CONTEXT_FINALLY_THROW = 1, /* lower slot: the thrown value */
  VM_CONTEXT_FINALLY_RETURN = 2, /* lower slot: the return value */
  VM_CONTEXT_TRY = 3, /* lower slot unused */
  VM_CONTEXT_CATCH = 4, /* lower slot: the environment before the catch block */
  VM_CONTEXT_WITH_OBJECT = 5, /* lower slot: the environment before the with block */
  VM_CONTEXT_FOR_IN = 6
} vm_stack_context_kind_t;

#define VM_CONTEXT_TYPE_SHIFT 4u
#define VM_CONTEXT_TYPE_MASK 0xfu

#define VM_CREATE_CONTEXT(type, end_offset) ((ecma_value_t) ((type) | ((end_offset) << VM_CONTEXT_TYPE_SHIFT)))
#define VM_GET_CONTEXT_TYPE(value) ((vm_stack_context_kind_t) ((value) & VM_CONTEXT_TYPE_MASK))
#define VM_GET_CONTEXT_END(value) ((value) >> VM_CONTEXT_TYPE_SHIFT)

/* Slots of the records. */
#define VM_CONTEXT_SLOTS 2u
#define VM_FOR_IN_CONTEXT_SLOTS 4u

/* Offsets within a record fit beside the kind: blocks are at most 524280 bytes. */
static_assert ((uint64_t) PARSER_MAXIMUM_CODE_SIZE << VM_CONTEXT_TYPE_SHIFT <= UINT32_MAX);

/* Slots of a for-in record below its header. */
#define VM_FOR_IN_OBJECT 4
#define VM_FOR_IN_INDEX 3
#define VM_FOR_IN_CHUNK 2

extern "C" {
uint32_t vm_decode_branch_offset (const uint8_t *branch_offset_p, uint32_t length);
ecma_value_t *vm_stack_context_abort (vm_frame_ctx_t *frame_ctx_p, ecma_value_t *vm_stack_top_p);
bool vm_stack_find_finally (vm_frame_ctx_t *frame_ctx_p,
                            ecma_value_t **vm_stack_top_ref_p,
                            vm_stack_context_kind_t finally_type,
                            uint32_t search_limit);
}

#endif /* !VM_STACK_H */
