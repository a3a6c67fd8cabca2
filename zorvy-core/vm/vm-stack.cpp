/* Context stack: popping records and walking them for a jump, a throw or a return. */
#include "vm-stack.h"

#include "ecma-gc.h"
#include "ecma-helpers-collection.h"
#include "ecma-helpers.h"

// Unwinds the context records that try, catch, finally, with and for-in keep above a frame's
// registers. A record ends with a slot holding its type and end offset, and the slots beneath hold
// what must be restored or freed. vm_stack_find_finally walks from the top record outward, popping
// records until a handler must run or the walk is over. Popping changes context_depth and the
// stack top together, so callers must carry on with the updated top.
extern "C" uint32_t
vm_decode_branch_offset (const uint8_t *branch_offset_p, uint32_t length)
{
  ZORVY_ASSERT (length >= 1 && length <= 3);

  uint32_t branch_offset = *branch_offset_p++;

  while (--length > 0)
  {
    // The most significant byte comes first: bytes 1 and 2 give 1 * 256 + 2 = 258.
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

    // A chunk's names end at a value that links to the next chunk, so no count is needed.
    while (!ecma_is_value_collection_chunk (*item_p))
    {
      ecma_free_value (*item_p++);
    }

    // The link lives inside the chunk, so it has to be read before the block is freed.
    chunk_cp = zmem_cp_set_or_null (ecma_get_collection_chunk_from_value (*item_p));
    zmem_heap_free_block (chunk_p, sizeof (ecma_values_chunk_t));
    // Only the first chunk is partly consumed; later ones are released from their first name.
    index = 0;
  }
}

// Pops the top record, whatever its type, and returns the new stack top. It releases what the
// record owns but runs no script code and does not move byte_code_p.
extern "C" ecma_value_t *
vm_stack_context_abort (vm_frame_ctx_t *frame_ctx_p, ecma_value_t *vm_stack_top_p)
{
  switch (VM_GET_CONTEXT_TYPE (vm_stack_top_p[-1]))
  {
    case VM_CONTEXT_FINALLY_THROW:
    case VM_CONTEXT_FINALLY_RETURN:
    {
      // A throw or return waiting for its finally block to end is dropped along with its value.
      ecma_free_value (vm_stack_top_p[-2]);
      break;
    }
    case VM_CONTEXT_FINALLY_JUMP:
    case VM_CONTEXT_TRY:
    {
      break;
    }
    case VM_CONTEXT_CATCH:
    case VM_CONTEXT_WITH_OBJECT:
    {
      // Leaves the scope the statement added: the current environment is released and the saved
      // one returns to the frame, taking over the record's reference.
      ecma_deref_object (frame_ctx_p->lex_env_p);
      frame_ctx_p->lex_env_p = ecma_get_object_from_value (vm_stack_top_p[-2]);
      break;
    }
    case VM_CONTEXT_FOR_IN:
    {
      // Starts at the current index, so names before it are not freed again.
      vm_stack_free_for_in_names (vm_stack_top_p[-VM_FOR_IN_CHUNK], vm_stack_top_p[-VM_FOR_IN_INDEX]);
      ecma_free_value (vm_stack_top_p[-VM_FOR_IN_OBJECT]);

      ZORVY_ASSERT (frame_ctx_p->context_depth >= VM_FOR_IN_CONTEXT_SLOTS);
      frame_ctx_p->context_depth = (uint16_t) (frame_ctx_p->context_depth - VM_FOR_IN_CONTEXT_SLOTS);
      // A for-in record has its own slot count, so it returns here rather than reaching the common
      // pop below.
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

  // The instruction is a prefix byte, an opcode and 1 to 3 offset bytes, with the offset counted
  // from the prefix. At offset 40 with a one-byte offset of 25, the record ends at 65 and
  // execution resumes at 43.
  const uint32_t length = CBC_BRANCH_OFFSET_LENGTH (byte_code_p[1]);
  const uint32_t end_offset =
    (uint32_t) (byte_code_p - frame_ctx_p->byte_code_start_p) + vm_decode_branch_offset (byte_code_p + 2, length);

  // Only the descriptor slot is written. For a throw or return the caller must store the pending
  // value in the slot below, which vm_stack_context_abort later frees.
  vm_stack_top_p[-1] = VM_CREATE_CONTEXT (finally_type, end_offset);
  frame_ctx_p->byte_code_p = byte_code_p + 2 + length;
}

// Returns true when a catch or finally block was entered, with byte_code_p at its first
// instruction. False means a jump may go ahead to its target, or that a throw or return found no
// handler in this frame. The caller's stack top is updated either way.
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
    // A throw or return has no target within the frame, so the limit is set beyond any record's
    // end and the walk can reach the outermost one.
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

    if (context_type != VM_CONTEXT_TRY && context_type != VM_CONTEXT_CATCH)
    {
      // Also covers finally records: a new throw or return inside a finally block replaces the one
      // that was pending.
      vm_stack_top_p = vm_stack_context_abort (frame_ctx_p, vm_stack_top_p);
      continue;
    }

    // The jump lands on the instruction that closes this part of the try statement, so the record
    // is left in place for it.
    if (search_limit == context_end)
    {
      break;
    }

    const uint8_t *byte_code_p = frame_ctx_p->byte_code_start_p + context_end;

    if (context_type == VM_CONTEXT_CATCH)
    {
      // The catch scope ends before any finally block runs. Since the environment is restored
      // here, the pop below adjusts the stack directly; vm_stack_context_abort would restore it a
      // second time.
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

      if (byte_code_p[1] >= CBC_EXT_CATCH && byte_code_p[1] <= CBC_EXT_CATCH_3)
      {
        const uint32_t length = CBC_BRANCH_OFFSET_LENGTH (byte_code_p[1]);
        const uint32_t branch_offset = vm_decode_branch_offset (byte_code_p + 2, length);

        // Only a throw enters the catch block. The try record is reused as a catch record whose
        // end is the end of that block.
        if (finally_type == VM_CONTEXT_FINALLY_THROW)
        {
          const uint32_t catch_end = (uint32_t) (byte_code_p - frame_ctx_p->byte_code_start_p) + branch_offset;

          vm_stack_top_p[-1] = VM_CREATE_CONTEXT (VM_CONTEXT_CATCH, catch_end);
          frame_ctx_p->byte_code_p = byte_code_p + 2 + length;
          *vm_stack_top_ref_p = vm_stack_top_p;
          return true;
        }

        // Jumps and returns step over the catch block to what follows it: either the end of the
        // statement, where the record is popped, or a finally instruction.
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

    // Reached from a try or a catch record alike, with byte_code_p at the finally instruction.
    vm_stack_enter_finally (frame_ctx_p, vm_stack_top_p, finally_type, byte_code_p);
    *vm_stack_top_ref_p = vm_stack_top_p;
    return true;
  }

  *vm_stack_top_ref_p = vm_stack_top_p;
  return false;
}
