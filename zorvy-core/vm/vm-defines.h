/* Interpreter frame record: one per running compiled-code block, on the native stack. */
#ifndef VM_DEFINES_H
#define VM_DEFINES_H

#include "byte-code.h"
#include "ecma-globals.h"

/* Request from the dispatch loop to the trampoline (call_operation). */
typedef enum
{
  VM_EXEC_NONE = 0, /* the frame finished */
  VM_EXEC_INVOKE = 1, /* perform the call at byte_code_p */
  VM_EXEC_CONSTRUCT = 2 /* perform the construction at byte_code_p */
} vm_call_operation_t;

/*
 * registers_p:
 *
 *   | registers 0 .. register_end - 1 | context records | operand stack ... |
 *                                     ^                                     ^
 *                  registers_p + register_end          stack_top_p (grows up)
 *
 * register_end + stack_limit slots in all; the records take context_depth slots.
 */
struct vm_frame_ctx_t
{
  const ecma_compiled_code_t *bytecode_header_p;
  const uint8_t *byte_code_p; /* next instruction while a call is pending or a handler is entered */
  const uint8_t *byte_code_start_p; /* offsets in context records count from here */
  ecma_value_t *registers_p;
  ecma_value_t *stack_top_p;
  const ecma_value_t *literal_start_p; /* entry i is literal index i, for i >= register_end */
  ecma_object_t *lex_env_p;
  vm_frame_ctx_t *prev_context_p;
  ecma_value_t this_binding;
  ecma_value_t block_result; /* kept here while a call is pending */
  uint16_t context_depth;
  uint8_t is_eval_code;
  uint8_t call_operation; /* vm_call_operation_t */
};
typedef vm_frame_ctx_t vm_frame_record_t;

static_assert (offsetof (vm_frame_ctx_t, byte_code_p) == sizeof (void *));
static_assert (offsetof (vm_frame_ctx_t, this_binding) == 8 * sizeof (void *));
static_assert (offsetof (vm_frame_ctx_t, context_depth) == 8 * sizeof (void *) + 8);
static_assert (offsetof (vm_frame_ctx_t, call_operation) == offsetof (vm_frame_ctx_t, context_depth) + 3);

#endif /* !VM_DEFINES_H */
