/* Context stack: the records that try, catch, finally, with and for-in keep on the operand stack. */
#ifndef VM_STACK_H
#define VM_STACK_H

#include "ecma-helpers-collection.h"
#include "ecma-helpers.h"
#include "vm-defines.h"
#include "zmem.h"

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

/* Moves a for-in record past the name at index; a chunk is freed once passed. */
static inline void
vm_for_in_step (ecma_value_t *context_top_p, ecma_values_chunk_t *chunk_p, uint32_t index)
{
  const ecma_value_t next_value = chunk_p->items[index + 1];

  if (ecma_is_value_collection_chunk (next_value))
  {
    context_top_p[-VM_FOR_IN_CHUNK] = zmem_cp_set_or_null (ecma_get_collection_chunk_from_value (next_value));
    context_top_p[-VM_FOR_IN_INDEX] = 0;
    zmem_heap_free_block (chunk_p, sizeof (ecma_values_chunk_t));
    return;
  }

  context_top_p[-VM_FOR_IN_INDEX] = index + 1;
}

/* The instructions that open a with or for-in record, test a for-in record
 * and hand an exception to its catch or finally block run once per
 * statement, not per operation, so they live out of the dispatch loop.  The
 * operand stack is empty above the records there; the opening handlers write
 * the new record at that context top.  C++ linkage keeps them out of the
 * export list. */

/* False when the value has no object form: the error is pending. */
bool vm_stack_open_with (vm_frame_ctx_t *frame_ctx_p, ecma_value_t *context_top_p, ecma_value_t value, uint32_t end_offset);
/* False when there is no name to enumerate: no record is opened. */
bool vm_stack_open_for_in (vm_frame_ctx_t *frame_ctx_p, ecma_value_t *context_top_p, ecma_value_t value, uint32_t end_offset);
/* Whether the for-in record on top has a name left; when not, the record is closed. */
bool vm_stack_for_in_has_next (vm_frame_ctx_t *frame_ctx_p, ecma_value_t *context_top_p);
/* After vm_stack_find_finally found a catch or finally record for a throw; the new stack top. */
ecma_value_t *vm_stack_receive_exception (vm_frame_ctx_t *frame_ctx_p, ecma_value_t *stack_top_p);

#endif /* !VM_STACK_H */
