/* Context stack: opening, popping and walking the records for a jump, a throw or a return. */
#include "vm-stack.h"

#include "ecma-conversion.h"
#include "ecma-gc.h"
#include "ecma-helpers-collection.h"
#include "ecma-helpers-inline.h"
#include "ecma-helpers.h"
#include "ecma-lex-env.h"
#include "ecma-objects.h"
#include "opcodes.h"
#include "vm-internal.h"

// Records sit on the operand stack above one another, and context_depth counts the slots they
// fill, so popping one must lower both the depth and the stack top. Opening a with or for-in
// record saves what is needed to undo it; vm_stack_context_abort undoes one record without running
// any handler. For a jump, throw or return, vm_stack_find_finally walks down from the top,
// aborting records until it enters a catch or finally block, meets the jump target or runs out of
// records. After a throw has found its handler, vm_stack_receive_exception moves the pending error
// into it.
extern "C" uint32_t
vm_decode_branch_offset (const uint8_t *branch_offset_p, uint32_t length)
{
  ZORVY_ASSERT (length >= 1 && length <= 3);

  uint32_t branch_offset = *branch_offset_p++;

  // The first byte is already taken, so a length of 1 skips the loop; a length of 0 would wrap
  // around here, hence the assertion.
  while (--length > 0)
  {
    // The high byte comes first: the bytes 0x01 0x02 give 0x0102, which is 258.
    branch_offset = (branch_offset << 8) | *branch_offset_p++;
  }
  return branch_offset;
}

/* The names of a for-in list from index on, and every chunk that holds them. */
static void
vm_stack_free_for_in_names (zmem_cpointer_t chunk_cp, uint32_t index)
{
  while (chunk_cp != ZMEM_CP_NULL)
  {
    ecma_values_chunk_t *chunk_p = zmem_cp_get<ecma_values_chunk_t> (chunk_cp);
    ecma_value_t *item_p = chunk_p->items + index;

    // The names of a chunk end at a value that links to the next chunk, so no count is needed.
    while (!ecma_is_value_collection_chunk (*item_p))
    {
      ecma_free_value (*item_p++);
    }

    // The link lies inside the chunk and must be read before the block is freed.
    chunk_cp = zmem_cp_set_or_null (ecma_get_collection_chunk_from_value (*item_p));
    zmem_heap_free_block (chunk_p, sizeof (ecma_values_chunk_t));
    // The index counts within the first chunk only; later chunks are freed from their first name.
    index = 0;
  }
}

// Pops the top record and releases what its slots own, returning the lowered stack top. The
// operand stack must be empty above the record, since the header is read at [-1].
extern "C" ecma_value_t *
vm_stack_context_abort (vm_frame_ctx_t *frame_ctx_p, ecma_value_t *vm_stack_top_p)
{
  switch (VM_GET_CONTEXT_TYPE (vm_stack_top_p[-1]))
  {
    case VM_CONTEXT_FINALLY_THROW:
    case VM_CONTEXT_FINALLY_RETURN:
    {
      ecma_free_value (vm_stack_top_p[-2]);
      break;
    }
    case VM_CONTEXT_FINALLY_JUMP:
    case VM_CONTEXT_TRY:
    {
      // A jump target is a bare offset and a try record leaves its slot unused, so there is
      // nothing to free.
      break;
    }
    case VM_CONTEXT_CATCH:
    case VM_CONTEXT_WITH_OBJECT:
    {
      // The block's own environment is dropped, and the reference saved in the record moves back
      // to the frame, so no count is raised.
      ecma_deref_object (frame_ctx_p->lex_env_p);
      frame_ctx_p->lex_env_p = ecma_get_object_from_value (vm_stack_top_p[-2]);
      break;
    }
    case VM_CONTEXT_FOR_IN:
    {
      vm_stack_free_for_in_names (vm_stack_top_p[-VM_FOR_IN_CHUNK], vm_stack_top_p[-VM_FOR_IN_INDEX]);
      ecma_free_value (vm_stack_top_p[-VM_FOR_IN_OBJECT]);

      ZORVY_ASSERT (frame_ctx_p->context_depth >= VM_FOR_IN_CONTEXT_SLOTS);
      frame_ctx_p->context_depth = (uint16_t) (frame_ctx_p->context_depth - VM_FOR_IN_CONTEXT_SLOTS);
      return vm_stack_top_p - VM_FOR_IN_CONTEXT_SLOTS;
    }
    default:
    {
      ZORVY_UNREACHABLE ();
    }
  }

  ZORVY_ASSERT (frame_ctx_p->context_depth >= VM_CONTEXT_SLOTS);
  frame_ctx_p->context_depth = (uint16_t) (frame_ctx_p->context_depth - VM_CONTEXT_SLOTS);
  return vm_stack_top_p - VM_CONTEXT_SLOTS;
}

/* Makes the record on top a finally record of the given type for the
 * CBC_EXT_FINALLY instruction at byte_code_p and enters its block. */
static void
vm_stack_enter_finally (vm_frame_ctx_t *frame_ctx_p,
                        ecma_value_t *vm_stack_top_p,
                        vm_stack_context_kind_t finally_type,
                        const uint8_t *byte_code_p)
{
  ZORVY_ASSERT (byte_code_p[1] >= CBC_EXT_FINALLY && byte_code_p[1] <= CBC_EXT_FINALLY_3);

  const uint32_t length = CBC_BRANCH_OFFSET_LENGTH (byte_code_p[1]);
  // The offset counts from the CBC_EXT_OPCODE byte, not from the end of the instruction.
  const uint32_t end_offset =
    (uint32_t) (byte_code_p - frame_ctx_p->byte_code_start_p) + vm_decode_branch_offset (byte_code_p + 2, length);

  vm_stack_top_p[-1] = VM_CREATE_CONTEXT (finally_type, end_offset);
  frame_ctx_p->byte_code_p = byte_code_p + 2 + length;
}

// Returns true when a catch or finally block was entered, with byte_code_p at its first
// instruction, and false when no block has to run first. Either way the caller's stack top is
// updated to match the records popped. search_limit is the target offset of a jump and is ignored
// for a throw or return.
extern "C" bool
vm_stack_find_finally (vm_frame_ctx_t *frame_ctx_p,
                       ecma_value_t **vm_stack_top_ref_p,
                       vm_stack_context_kind_t finally_type,
                       uint32_t search_limit)
{
  ZORVY_ASSERT (finally_type <= VM_CONTEXT_FINALLY_RETURN);

  ecma_value_t *vm_stack_top_p = *vm_stack_top_ref_p;

  if (finally_type != VM_CONTEXT_FINALLY_JUMP)
  {
    // A throw or return leaves every statement, and no end offset can reach this value because a
    // header keeps only 28 bits for it.
    search_limit = UINT32_MAX;
  }

  while (frame_ctx_p->context_depth > 0)
  {
    const vm_stack_context_kind_t context_type = VM_GET_CONTEXT_TYPE (vm_stack_top_p[-1]);
    const uint32_t context_end = VM_GET_CONTEXT_END (vm_stack_top_p[-1]);

    if (search_limit < context_end)
    {
      break; /* the target lies inside this record's statement */
    }

    // With, for-in and running finally records have no handler left to enter. This comes before
    // the equality test below, so a jump to offset 100 closes a with record that ends at 100 but
    // leaves a try record that ends there open.
    if (context_type != VM_CONTEXT_TRY && context_type != VM_CONTEXT_CATCH)
    {
      vm_stack_top_p = vm_stack_context_abort (frame_ctx_p, vm_stack_top_p);
      continue;
    }

    if (search_limit == context_end)
    {
      break;
    }

    const uint8_t *byte_code_p = frame_ctx_p->byte_code_start_p + context_end;

    if (context_type == VM_CONTEXT_CATCH)
    {
      // The catch block is being left, so its environment goes even when a finally block follows.
      ecma_deref_object (frame_ctx_p->lex_env_p);
      frame_ctx_p->lex_env_p = ecma_get_object_from_value (vm_stack_top_p[-2]);

      if (byte_code_p[0] == CBC_CONTEXT_END)
      {
        vm_stack_top_p -= VM_CONTEXT_SLOTS;
        frame_ctx_p->context_depth = (uint16_t) (frame_ctx_p->context_depth - VM_CONTEXT_SLOTS);
        continue;
      }

      ZORVY_ASSERT (byte_code_p[0] == CBC_EXT_OPCODE);
    }
    else
    {
      ZORVY_ASSERT (byte_code_p[0] == CBC_EXT_OPCODE);

      // A try block's end offset leads to its catch instruction if it has one, otherwise straight
      // to its finally instruction.
      if (byte_code_p[1] >= CBC_EXT_CATCH && byte_code_p[1] <= CBC_EXT_CATCH_3)
      {
        const uint32_t length = CBC_BRANCH_OFFSET_LENGTH (byte_code_p[1]);
        const uint32_t branch_offset = vm_decode_branch_offset (byte_code_p + 2, length);

        if (finally_type == VM_CONTEXT_FINALLY_THROW)
        {
          const uint32_t catch_end = (uint32_t) (byte_code_p - frame_ctx_p->byte_code_start_p) + branch_offset;

          // The try record is reused for the catch block. A catch instruction at offset 60 with a
          // branch offset of 40 ends at 100, so the header becomes 4 | 100 << 4 = 1604.
          vm_stack_top_p[-1] = VM_CREATE_CONTEXT (VM_CONTEXT_CATCH, catch_end);
          frame_ctx_p->byte_code_p = byte_code_p + 2 + length;
          *vm_stack_top_ref_p = vm_stack_top_p;
          return true;
        }

        // Only a throw runs the catch block; a jump or return skips to its end, where either the
        // statement closes or a finally instruction stands.
        byte_code_p += branch_offset;

        if (byte_code_p[0] == CBC_CONTEXT_END)
        {
          vm_stack_top_p -= VM_CONTEXT_SLOTS;
          frame_ctx_p->context_depth = (uint16_t) (frame_ctx_p->context_depth - VM_CONTEXT_SLOTS);
          continue;
        }

        ZORVY_ASSERT (byte_code_p[0] == CBC_EXT_OPCODE);
      }
    }

    // Only the header changes here. The lower slot still has to receive the jump target, thrown
    // value or return value, because a later abort frees it according to the new kind.
    vm_stack_enter_finally (frame_ctx_p, vm_stack_top_p, finally_type, byte_code_p);
    *vm_stack_top_ref_p = vm_stack_top_p;
    return true;
  }

  *vm_stack_top_ref_p = vm_stack_top_p;
  return false;
}

/* ------------------------------------------------------------ opening records */

ZORVY_ATTR_NOINLINE bool
vm_stack_open_with (vm_frame_ctx_t *frame_ctx_p, ecma_value_t *context_top_p, ecma_value_t value, uint32_t end_offset)
{
  // The operand is released on both paths, so the caller must not free it again.
  const ecma_value_t object = ecma_op_to_object (value);
  ecma_free_value (value);

  if (ecma_is_value_error_mark (object))
  {
    return false;
  }

  ecma_object_t *object_p = ecma_get_object_from_value_inline (object);
  ecma_object_t *with_env_p = ecma_create_object_lex_env (frame_ctx_p->lex_env_p, object_p, true);
  ecma_deref_object (object_p);

  // The frame's reference to the outer environment moves into the record, to be handed back when
  // the record is closed.
  context_top_p[0] = ecma_make_object_value_inline (frame_ctx_p->lex_env_p);
  context_top_p[1] = VM_CREATE_CONTEXT (VM_CONTEXT_WITH_OBJECT, end_offset);
  frame_ctx_p->context_depth = (uint16_t) (frame_ctx_p->context_depth + VM_CONTEXT_SLOTS);
  frame_ctx_p->lex_env_p = with_env_p;
  return true;
}

ZORVY_ATTR_NOINLINE bool
vm_stack_open_for_in (vm_frame_ctx_t *frame_ctx_p, ecma_value_t *context_top_p, ecma_value_t value, uint32_t end_offset)
{
  ecma_value_t object = ECMA_VALUE_UNDEFINED;
  ecma_values_chunk_t *chunk_p = opfunc_for_in (value, &object);
  ecma_free_value (value);

  if (chunk_p == NULL)
  {
    return false;
  }

  // The slot offsets count down from the top the stack will have: object, index, chunk and header
  // land in context_top_p[0] to [3].
  ecma_value_t *const record_top_p = context_top_p + VM_FOR_IN_CONTEXT_SLOTS;

  record_top_p[-VM_FOR_IN_OBJECT] = object;
  record_top_p[-VM_FOR_IN_INDEX] = 0;
  record_top_p[-VM_FOR_IN_CHUNK] = zmem_compress_pointer_inline (chunk_p);
  record_top_p[-1] = VM_CREATE_CONTEXT (VM_CONTEXT_FOR_IN, end_offset);
  frame_ctx_p->context_depth = (uint16_t) (frame_ctx_p->context_depth + VM_FOR_IN_CONTEXT_SLOTS);
  return true;
}

// Looks for the next name that the object still has, skipping those deleted during the loop. On
// true the name stays in the list and the index does not move, so asking again tests the same
// name.
ZORVY_ATTR_NOINLINE bool
vm_stack_for_in_has_next (vm_frame_ctx_t *frame_ctx_p, ecma_value_t *context_top_p)
{
  ZORVY_ASSERT (VM_GET_CONTEXT_TYPE (context_top_p[-1]) == VM_CONTEXT_FOR_IN);

  ecma_object_t *object_p = ecma_get_object_from_value_inline (context_top_p[-VM_FOR_IN_OBJECT]);

  while (context_top_p[-VM_FOR_IN_CHUNK] != ZMEM_CP_NULL)
  {
    ecma_values_chunk_t *chunk_p = zmem_cp_get<ecma_values_chunk_t> (context_top_p[-VM_FOR_IN_CHUNK]);
    const uint32_t index = context_top_p[-VM_FOR_IN_INDEX];
    const ecma_value_t name = chunk_p->items[index];

    if (ecma_op_object_has_property (object_p, ecma_get_string_from_value (name)))
    {
      return true;
    }

    ecma_free_value (name); /* deleted since the list was made */
    // Stepping past the freed name keeps a later abort from freeing it twice; after the last name
    // it sets the chunk to null, which ends the loop.
    vm_for_in_step (context_top_p, chunk_p, index);
  }

  // The steps have already freed the chunks, so the object is all the record still owns.
  ecma_deref_object (object_p);
  frame_ctx_p->context_depth = (uint16_t) (frame_ctx_p->context_depth - VM_FOR_IN_CONTEXT_SLOTS);
  return false;
}

/* ------------------------------------------------------------ entering a handler */

ZORVY_ATTR_NOINLINE ecma_value_t *
vm_stack_receive_exception (vm_frame_ctx_t *frame_ctx_p, ecma_value_t *stack_top_p)
{
  const ecma_value_t exception = ZORVY_CONTEXT (ecma_pending_error_value);
  // Ownership of the error moves to this function, so the pending slot must not keep it.
  ZORVY_CONTEXT (ecma_pending_error_value) = ECMA_VALUE_UNDEFINED;

  if (VM_GET_CONTEXT_TYPE (stack_top_p[-1]) != VM_CONTEXT_CATCH)
  {
    ZORVY_ASSERT (VM_GET_CONTEXT_TYPE (stack_top_p[-1]) == VM_CONTEXT_FINALLY_THROW);
    stack_top_p[-2] = exception;
    return stack_top_p;
  }

  /* The catch block opens with the store of the exception into its parameter. */
  const ecma_compiled_code_t *bytecode_header_p = frame_ctx_p->bytecode_header_p;
  const bool full_encoding = (bytecode_header_p->status_flags & CBC_CODE_FLAGS_FULL_LIT_ENC) != 0;
  const uint32_t encoding_limit = full_encoding ? CBC_FULL_LITERAL_ENCODING_LIMIT : CBC_SMALL_LITERAL_ENCODING_LIMIT;
  const uint32_t encoding_delta = full_encoding ? CBC_FULL_LITERAL_ENCODING_DELTA : CBC_SMALL_LITERAL_ENCODING_DELTA;
  // The index is read through a separate pointer; byte_code_p stays on the store, which still has
  // to run and take the exception from the stack.
  const uint8_t *literal_p = frame_ctx_p->byte_code_p + 1;
  uint32_t literal_index;

  ZORVY_ASSERT (frame_ctx_p->byte_code_p[0] == CBC_ASSIGN_SET_IDENT);
  VM_READ_LITERAL_INDEX (literal_p, literal_index);

  *stack_top_p++ = exception;

  ecma_object_t *catch_env_p = ecma_create_decl_lex_env (frame_ctx_p->lex_env_p);
  catch_env_p->type_flags_refs = (uint16_t) (catch_env_p->type_flags_refs | ECMA_LEX_ENV_FLAG_CATCH);

  // A parameter kept in a register needs no binding; only a named one must exist before the store
  // runs.
  if (literal_index >= cbc_get_code_ranges (bytecode_header_p).register_end)
  {
    ecma_op_create_mutable_binding (catch_env_p,
                                    ecma_get_string_from_value (frame_ctx_p->literal_start_p[literal_index]),
                                    false);
  }

  // The push raised the top by one, so the record's lower slot, [-2] on entry, is now [-3]. It
  // takes over the frame's reference to the outer environment.
  stack_top_p[-3] = ecma_make_object_value_inline (frame_ctx_p->lex_env_p);
  frame_ctx_p->lex_env_p = catch_env_p;
  return stack_top_p;
}
