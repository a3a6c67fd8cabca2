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
} vm_code_ranges_t;

static inline vm_code_ranges_t
vm_get_code_ranges (const ecma_compiled_code_t *bytecode_header_p)
{
  vm_code_ranges_t ranges;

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

#endif /* !VM_DEFINES_H */
