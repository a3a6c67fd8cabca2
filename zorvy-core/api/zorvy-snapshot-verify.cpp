/* Snapshot byte-code checker: one pass over a loaded block's instructions before anything of it runs. */
#include <string.h>

#include "byte-code.h"
#include "js-parser-limits.h"
#include "vm.h"
#include "zmem.h"
#include "zorvy-snapshot.h"

/* ------------------------------------------------------- byte-code checks
 *
 * The interpreter trusts its byte code: operand counts, literal classes,
 * stack shapes and the context records that try, catch, finally, with and
 * for-in keep on the operand stack.  Snapshot code is therefore checked in
 * one pass over the instruction stream, keeping an abstract operand stack:
 * the kind of every value slot above the context records, and the context
 * records themselves.  A forward branch records its state for the target,
 * where all incoming states must agree; a backward branch (a loop) must
 * leave only context records on the stack, and the same ones as at its
 * target.  This is the shape the compiler produces; anything else is
 * refused. */

/* Kinds of the value slots above the context records. */
typedef enum
{
  SNAPSHOT_SLOT_VALUE = 0,
  SNAPSHOT_SLOT_OBJECT_LITERAL = 1, /* a value: the object of an object literal being built */
  SNAPSHOT_SLOT_ARRAY_LITERAL = 2, /* a value: the array of an array literal being built */
  SNAPSHOT_SLOT_HOLE = 3, /* an elision of an array literal */
  SNAPSHOT_SLOT_REF_BASE = 4, /* base of an identifier reference: an environment or the register marker */
  SNAPSHOT_SLOT_REF_NAME = 5 /* its name, or a bare register index */
} snapshot_slot_kind_t;

typedef enum
{
  SNAPSHOT_CONTEXT_WITH,
  SNAPSHOT_CONTEXT_FOR_IN,
  SNAPSHOT_CONTEXT_TRY,
  SNAPSHOT_CONTEXT_CATCH,
  SNAPSHOT_CONTEXT_FINALLY
} snapshot_context_kind_t;

#define SNAPSHOT_MAXIMUM_SLOTS (PARSER_MAXIMUM_STACK_DEPTH + 2u)
#define SNAPSHOT_MAXIMUM_CONTEXTS (PARSER_MAXIMUM_STACK_DEPTH / 2u)
#define SNAPSHOT_BRANCH_SPECIAL_SLOTS 16u /* non-plain slots a branch state may hold */

typedef struct
{
  uint32_t end; /* byte offset where the record's statement ends */
  uint32_t serial; /* identifies this record and everything below it */
  uint8_t kind;
  uint8_t slots;
} snapshot_context_t;

/* The state a forward branch brings to its target. */
typedef struct
{
  uint32_t target;
  uint32_t context_serial;
  uint16_t depth;
  uint16_t special_count;
  uint16_t special_index[SNAPSHOT_BRANCH_SPECIAL_SLOTS];
  uint8_t special_kind[SNAPSHOT_BRANCH_SPECIAL_SLOTS];
} snapshot_branch_state_t;

/* A loop head: its offset and the context records there. */
typedef struct
{
  uint32_t target;
  uint32_t context_serial;
} snapshot_loop_head_t;

/* One decoded instruction. */
typedef struct
{
  uint32_t index; /* opcode, or VM_OC_EXT_INDEX of an extended opcode */
  uint32_t length;
  uint32_t literal_count;
  uint32_t literals[3];
  uint32_t byte_arg;
  int32_t stack_change; /* the list's stack column, less the values a counted byte argument pops */
  bool has_branch;
  bool is_backward;
  uint32_t target;
} snapshot_instruction_t;

typedef struct
{
  const ecma_compiled_code_t *bytecode_p;
  const cbc_code_ranges_t *ranges_p;
  const uint8_t *code_p;
  uint32_t code_size;
  uint32_t encoding_limit;
  uint32_t encoding_delta;
  uint32_t prologue_end;

  uint32_t depth; /* value slots above the context records */
  uint32_t context_count;
  uint32_t context_slots;
  uint32_t next_serial;
  bool is_reachable; /* the previous instruction falls through */
  uint8_t kinds[SNAPSHOT_MAXIMUM_SLOTS];
  snapshot_context_t contexts[SNAPSHOT_MAXIMUM_CONTEXTS];

  snapshot_branch_state_t *pending_p; /* a min-heap by target */
  uint32_t pending_count;
  uint32_t pending_capacity;
  snapshot_loop_head_t *loops_p; /* sorted by target */
  uint32_t loop_count;
  uint32_t next_loop;
} snapshot_verifier_t;

static bool
snapshot_read_literal_index (const snapshot_verifier_t *verifier_p, uint32_t *position_p, uint32_t *index_p)
{
  uint32_t position = *position_p;

  if (position >= verifier_p->code_size)
  {
    return false;
  }

  uint32_t index = verifier_p->code_p[position++];

  if (index >= verifier_p->encoding_limit)
  {
    if (position >= verifier_p->code_size)
    {
      return false;
    }
    index = ((index << 8) | verifier_p->code_p[position++]) - verifier_p->encoding_delta;
  }

  *position_p = position;
  *index_p = index;
  return index < verifier_p->ranges_p->literal_end;
}

/* Decodes the instruction at position as the compiler lays it out. */
static bool
snapshot_decode_instruction (const snapshot_verifier_t *verifier_p, uint32_t position, snapshot_instruction_t *instr_p)
{
  const uint8_t *code_p = verifier_p->code_p;
  uint32_t cursor = position;
  uint32_t opcode = code_p[cursor++];
  uint8_t flags;

  if (opcode == CBC_EXT_OPCODE)
  {
    if (cursor >= verifier_p->code_size)
    {
      return false;
    }
    opcode = code_p[cursor++];

    if (opcode == CBC_EXT_NOP || opcode >= CBC_EXT_END)
    {
      return false;
    }
    flags = cbc_ext_flags[opcode];
    instr_p->index = VM_OC_EXT_INDEX (opcode);
  }
  else
  {
    if (opcode >= CBC_END || opcode == CBC_SET_BYTECODE_PTR || opcode == CBC_BREAKPOINT_ENABLED
        || opcode == CBC_BREAKPOINT_DISABLED || opcode == CBC_INITIALIZE_VARS)
    {
      return false;
    }
    flags = cbc_flags[opcode];
    instr_p->index = opcode;
  }

  instr_p->literal_count = CBC_LITERAL_ARG_COUNT (flags);

  for (uint32_t i = 0; i < instr_p->literal_count; i++)
  {
    if (!snapshot_read_literal_index (verifier_p, &cursor, instr_p->literals + i))
    {
      return false;
    }
  }

  instr_p->byte_arg = 0;
  instr_p->stack_change = CBC_STACK_ADJUST_VALUE (flags);

  if (flags & CBC_HAS_BYTE_ARG)
  {
    if (cursor >= verifier_p->code_size)
    {
      return false;
    }
    instr_p->byte_arg = code_p[cursor++];

    if (flags & CBC_POP_STACK_BYTE_ARG)
    {
      instr_p->stack_change -= (int32_t) instr_p->byte_arg;
    }
  }

  instr_p->has_branch = (flags & CBC_HAS_BRANCH_ARG) != 0;

  if (instr_p->has_branch)
  {
    const uint32_t length = CBC_BRANCH_OFFSET_LENGTH (opcode);

    if (length == 0 || verifier_p->code_size - cursor < length)
    {
      return false;
    }

    uint32_t offset = 0;
    for (uint32_t i = 0; i < length; i++)
    {
      offset = (offset << 8) | code_p[cursor++];
    }

    instr_p->is_backward = CBC_BRANCH_IS_BACKWARD (flags);

    if (instr_p->is_backward)
    {
      if (offset > position || position - offset < verifier_p->prologue_end)
      {
        return false;
      }
      instr_p->target = position - offset;
    }
    else
    {
      if (offset == 0 || offset >= verifier_p->code_size - position)
      {
        return false;
      }
      instr_p->target = position + offset;
    }
  }

  instr_p->length = cursor - position;
  return true;
}

/* The zero padding after the last instruction is shorter than 8 bytes. */
static bool
snapshot_is_code_end (const snapshot_verifier_t *verifier_p, uint32_t position)
{
  if (verifier_p->code_size - position >= ZMEM_ALIGNMENT)
  {
    return false;
  }

  for (uint32_t i = position; i < verifier_p->code_size; i++)
  {
    if (verifier_p->code_p[i] != 0)
    {
      return false;
    }
  }
  return true;
}

static bool
snapshot_is_function_literal (const snapshot_verifier_t *verifier_p, uint32_t index)
{
  const cbc_code_ranges_t *ranges_p = verifier_p->ranges_p;

  if (index < ranges_p->const_literal_end || index >= ranges_p->literal_end)
  {
    return false;
  }

  /* In the buffer a code literal is the distance to its entry, which is checked already. */
  const uint8_t *block_p = (const uint8_t *) verifier_p->bytecode_p;
  const uint32_t distance = ((const ecma_value_t *) (block_p + ranges_p->header_size))[index - ranges_p->register_end];
  return (((const ecma_compiled_code_t *) (block_p + distance))->status_flags & CBC_CODE_FLAGS_FUNCTION) != 0;
}

/* The variable initialisations that open the code; the end of them, or 0. */
static uint32_t
snapshot_check_prologue (const snapshot_verifier_t *verifier_p)
{
  const cbc_code_ranges_t *ranges_p = verifier_p->ranges_p;
  uint32_t position = 0;

  while (position < verifier_p->code_size)
  {
    const uint8_t opcode = verifier_p->code_p[position];

    if (opcode != CBC_DEFINE_VARS && opcode != CBC_INITIALIZE_VAR && opcode != CBC_INITIALIZE_VARS)
    {
      return position;
    }

    uint32_t cursor = position + 1;
    uint32_t first;

    if (!snapshot_read_literal_index (verifier_p, &cursor, &first) || first >= ranges_p->ident_end)
    {
      return 0;
    }

    uint32_t last = first;

    if (opcode == CBC_INITIALIZE_VARS
        && (!snapshot_read_literal_index (verifier_p, &cursor, &last) || last >= ranges_p->ident_end))
    {
      return 0;
    }

    if (opcode != CBC_DEFINE_VARS)
    {
      for (uint32_t i = first; i <= last; i++)
      {
        uint32_t value_index;

        /* A value is a register or a function (the prologue instantiates it without a check). */
        if (!snapshot_read_literal_index (verifier_p, &cursor, &value_index)
            || (value_index >= ranges_p->register_end && !snapshot_is_function_literal (verifier_p, value_index)))
        {
          return 0;
        }
      }
    }

    position = cursor;
  }

  return 0;
}

static inline uint32_t
snapshot_context_serial (const snapshot_verifier_t *verifier_p)
{
  return verifier_p->context_count > 0 ? verifier_p->contexts[verifier_p->context_count - 1].serial : 0;
}

static inline bool
snapshot_is_value_kind (uint8_t kind)
{
  return kind <= SNAPSHOT_SLOT_ARRAY_LITERAL;
}

/* Pops one slot that holds a value. */
static inline bool
snapshot_pop_value (snapshot_verifier_t *verifier_p)
{
  if (verifier_p->depth == 0 || !snapshot_is_value_kind (verifier_p->kinds[verifier_p->depth - 1]))
  {
    return false;
  }
  verifier_p->depth--;
  return true;
}

static inline bool
snapshot_pop_values (snapshot_verifier_t *verifier_p, uint32_t count)
{
  for (uint32_t i = 0; i < count; i++)
  {
    if (!snapshot_pop_value (verifier_p))
    {
      return false;
    }
  }
  return true;
}

/* Pops the base and name of a reference: an identifier reference or two values. */
static bool
snapshot_pop_reference (snapshot_verifier_t *verifier_p)
{
  if (verifier_p->depth < 2)
  {
    return false;
  }

  const uint8_t base = verifier_p->kinds[verifier_p->depth - 2];
  const uint8_t name = verifier_p->kinds[verifier_p->depth - 1];

  if (!(base == SNAPSHOT_SLOT_REF_BASE && name == SNAPSHOT_SLOT_REF_NAME)
      && !(snapshot_is_value_kind (base) && snapshot_is_value_kind (name)))
  {
    return false;
  }
  verifier_p->depth -= 2;
  return true;
}

static inline bool
snapshot_push (snapshot_verifier_t *verifier_p, uint8_t kind)
{
  if (verifier_p->context_slots + verifier_p->depth >= SNAPSHOT_MAXIMUM_SLOTS)
  {
    return false;
  }
  verifier_p->kinds[verifier_p->depth++] = kind;
  return true;
}

static inline bool
snapshot_top_is (const snapshot_verifier_t *verifier_p, uint8_t kind)
{
  return verifier_p->depth > 0 && verifier_p->kinds[verifier_p->depth - 1] == kind;
}

static bool
snapshot_push_context (snapshot_verifier_t *verifier_p, uint8_t kind, uint32_t end, uint8_t slots)
{
  if (verifier_p->context_count >= SNAPSHOT_MAXIMUM_CONTEXTS
      || (verifier_p->context_count > 0 && end > verifier_p->contexts[verifier_p->context_count - 1].end))
  {
    return false;
  }

  snapshot_context_t *context_p = verifier_p->contexts + verifier_p->context_count++;
  context_p->end = end;
  context_p->serial = ++verifier_p->next_serial;
  context_p->kind = kind;
  context_p->slots = slots;
  verifier_p->context_slots += slots;
  return true;
}

static void
snapshot_pop_context (snapshot_verifier_t *verifier_p)
{
  verifier_p->context_slots -= verifier_p->contexts[--verifier_p->context_count].slots;
}

static inline bool
snapshot_pending_before (const snapshot_branch_state_t *a_p, const snapshot_branch_state_t *b_p)
{
  return a_p->target < b_p->target;
}

/* Records the current state (with the given depth and context) for a forward branch. */
static bool
snapshot_add_branch (snapshot_verifier_t *verifier_p, uint32_t target, uint32_t depth, uint32_t context_serial)
{
  if (verifier_p->pending_count == verifier_p->pending_capacity)
  {
    const uint32_t capacity = verifier_p->pending_capacity == 0 ? 16 : verifier_p->pending_capacity * 2;
    snapshot_branch_state_t *pending_p = (snapshot_branch_state_t *) zmem_heap_alloc_block_null_on_error (
      capacity * sizeof (snapshot_branch_state_t));

    if (pending_p == NULL)
    {
      return false;
    }

    if (verifier_p->pending_p != NULL)
    {
      memcpy (pending_p, verifier_p->pending_p, verifier_p->pending_count * sizeof (snapshot_branch_state_t));
      zmem_heap_free_block (verifier_p->pending_p, verifier_p->pending_capacity * sizeof (snapshot_branch_state_t));
    }

    verifier_p->pending_p = pending_p;
    verifier_p->pending_capacity = capacity;
  }

  snapshot_branch_state_t state;
  state.target = target;
  state.context_serial = context_serial;
  state.depth = (uint16_t) depth;
  state.special_count = 0;

  for (uint32_t i = 0; i < depth; i++)
  {
    if (verifier_p->kinds[i] != SNAPSHOT_SLOT_VALUE)
    {
      if (state.special_count == SNAPSHOT_BRANCH_SPECIAL_SLOTS)
      {
        return false;
      }
      state.special_index[state.special_count] = (uint16_t) i;
      state.special_kind[state.special_count++] = verifier_p->kinds[i];
    }
  }

  /* Sift up. */
  snapshot_branch_state_t *heap_p = verifier_p->pending_p;
  uint32_t index = verifier_p->pending_count++;

  while (index > 0 && snapshot_pending_before (&state, heap_p + (index - 1) / 2))
  {
    heap_p[index] = heap_p[(index - 1) / 2];
    index = (index - 1) / 2;
  }
  heap_p[index] = state;
  return true;
}

static void
snapshot_take_branch (snapshot_verifier_t *verifier_p, snapshot_branch_state_t *state_p)
{
  snapshot_branch_state_t *heap_p = verifier_p->pending_p;
  *state_p = heap_p[0];

  const snapshot_branch_state_t last = heap_p[--verifier_p->pending_count];
  const uint32_t count = verifier_p->pending_count;
  uint32_t index = 0;

  while (true)
  {
    uint32_t child = 2 * index + 1;

    if (child >= count)
    {
      break;
    }
    if (child + 1 < count && snapshot_pending_before (heap_p + child + 1, heap_p + child))
    {
      child++;
    }
    if (!snapshot_pending_before (heap_p + child, &last))
    {
      break;
    }
    heap_p[index] = heap_p[child];
    index = child;
  }

  if (count > 0)
  {
    heap_p[index] = last;
  }
}

/* Joins the states of the branches that end at position with the state that falls through. */
static bool
snapshot_merge_branches (snapshot_verifier_t *verifier_p, uint32_t position)
{
  while (verifier_p->pending_count > 0 && verifier_p->pending_p[0].target <= position)
  {
    snapshot_branch_state_t state;
    snapshot_take_branch (verifier_p, &state);

    if (state.target != position || state.context_serial != snapshot_context_serial (verifier_p))
    {
      return false; /* a target inside an instruction, or other context records */
    }

    uint8_t kinds[SNAPSHOT_MAXIMUM_SLOTS];
    memset (kinds, SNAPSHOT_SLOT_VALUE, state.depth);
    for (uint32_t i = 0; i < state.special_count; i++)
    {
      kinds[state.special_index[i]] = state.special_kind[i];
    }

    if (!verifier_p->is_reachable)
    {
      verifier_p->depth = state.depth;
      memcpy (verifier_p->kinds, kinds, state.depth);
      verifier_p->is_reachable = true;
      continue;
    }

    if (state.depth != verifier_p->depth)
    {
      return false;
    }

    for (uint32_t i = 0; i < state.depth; i++)
    {
      const uint8_t kind = verifier_p->kinds[i];

      if (kind != kinds[i])
      {
        if (!snapshot_is_value_kind (kind) || !snapshot_is_value_kind (kinds[i]))
        {
          return false;
        }
        verifier_p->kinds[i] = SNAPSHOT_SLOT_VALUE; /* either literal object is a plain value here */
      }
    }
  }

  return true;
}

/* A backward branch from the current state, after its own pops. */
static bool
snapshot_check_loop_branch (const snapshot_verifier_t *verifier_p, uint32_t target)
{
  uint32_t low = 0;
  uint32_t high = verifier_p->loop_count;

  while (low < high)
  {
    const uint32_t middle = (low + high) / 2;

    if (verifier_p->loops_p[middle].target < target)
    {
      low = middle + 1;
    }
    else
    {
      high = middle;
    }
  }

  return (verifier_p->depth == 0 && low < verifier_p->next_loop && verifier_p->loops_p[low].target == target
          && verifier_p->loops_p[low].context_serial == snapshot_context_serial (verifier_p));
}

/* Where the innermost context record's statement ends, the code must be able to leave it. */
static bool
snapshot_check_context_end (const snapshot_verifier_t *verifier_p, uint32_t position)
{
  if (verifier_p->context_count == 0)
  {
    return true;
  }

  const snapshot_context_t *context_p = verifier_p->contexts + verifier_p->context_count - 1;
  const bool is_try = context_p->kind == SNAPSHOT_CONTEXT_TRY;

  if (!is_try && context_p->kind != SNAPSHOT_CONTEXT_CATCH)
  {
    return position < context_p->end;
  }

  if (position < context_p->end)
  {
    return true;
  }

  if (position > context_p->end || verifier_p->code_size - position < 2)
  {
    return false;
  }

  /* Throws and jumps read what stands there: a try block ends in its catch or
   * finally, a catch block in its finally or the close of the statement. */
  const uint8_t *code_p = verifier_p->code_p + position;

  if (code_p[0] == CBC_CONTEXT_END)
  {
    return !is_try;
  }
  return (code_p[0] == CBC_EXT_OPCODE
          && ((is_try && code_p[1] >= CBC_EXT_CATCH && code_p[1] <= CBC_EXT_CATCH_3)
              || (code_p[1] >= CBC_EXT_FINALLY && code_p[1] <= CBC_EXT_FINALLY_3)));
}

/* The context records a jump that leaves contexts keeps: those whose statement holds the target. */
static uint32_t
snapshot_exit_context_serial (const snapshot_verifier_t *verifier_p, uint32_t target)
{
  uint32_t count = verifier_p->context_count;

  while (count > 0)
  {
    const snapshot_context_t *context_p = verifier_p->contexts + count - 1;

    if (target < context_p->end
        || (target == context_p->end
            && (context_p->kind == SNAPSHOT_CONTEXT_TRY || context_p->kind == SNAPSHOT_CONTEXT_CATCH)))
    {
      break;
    }
    count--;
  }

  return count > 0 ? verifier_p->contexts[count - 1].serial : 0;
}

/* The literal operands of an instruction against the classes its operation reads. */
static bool
snapshot_check_operands (const snapshot_verifier_t *verifier_p, const snapshot_instruction_t *instr_p, uint16_t word)
{
  const cbc_code_ranges_t *ranges_p = verifier_p->ranges_p;
  const uint32_t group = VM_OC_GROUP_GET_INDEX (word);

  /* Operands that name an identifier (a register or a name): the put target and the identifier forms. */
  if ((word & VM_OC_PUT_IDENT) || group == VM_OC_IDENT_REFERENCE || group == VM_OC_TYPEOF_IDENT
      || group == VM_OC_DELETE)
  {
    if (instr_p->literals[instr_p->literal_count - 1] >= ranges_p->ident_end)
    {
      return false;
    }
  }

  if (group == VM_OC_SET_GETTER || group == VM_OC_SET_SETTER)
  {
    /* A constant name and a function. */
    return (instr_p->literals[0] >= ranges_p->ident_end && instr_p->literals[0] < ranges_p->const_literal_end
            && snapshot_is_function_literal (verifier_p, instr_p->literals[1]));
  }

  return true;
}

/* The effect of one instruction on the abstract state. */
static bool
snapshot_check_instruction (snapshot_verifier_t *verifier_p, uint32_t position, const snapshot_instruction_t *instr_p)
{
  const uint16_t word = vm_opcode_decode_table[instr_p->index];
  const uint32_t group = VM_OC_GROUP_GET_INDEX (word);
  const uint32_t opcode = instr_p->index;
  const uint32_t next = position + instr_p->length;
  bool has_put = false;
  int32_t popped = 0; /* values the operand fetch took */

  if (!snapshot_check_operands (verifier_p, instr_p, word))
  {
    return false;
  }

  switch (VM_OC_GET_ARGS_INDEX (word))
  {
    case VM_OC_GET_STACK:
    case VM_OC_GET_STACK_LITERAL:
    {
      popped = 1;
      break;
    }
    case VM_OC_GET_STACK_STACK:
    {
      popped = 2;
      break;
    }
    default:
    {
      break;
    }
  }

  if (!snapshot_pop_values (verifier_p, (uint32_t) popped))
  {
    return false;
  }

  switch (group)
  {
    case VM_OC_NONE:
    {
      return opcode == VM_OC_EXT_INDEX (CBC_EXT_DEBUGGER);
    }
    case VM_OC_POP:
    case VM_OC_POP_BLOCK:
    {
      return snapshot_pop_value (verifier_p);
    }
    case VM_OC_PUSH_THREE:
    case VM_OC_PUSH_TWO:
    case VM_OC_PUSH:
    case VM_OC_PUSH_UNDEFINED:
    case VM_OC_PUSH_TRUE:
    case VM_OC_PUSH_FALSE:
    case VM_OC_PUSH_NULL:
    case VM_OC_PUSH_THIS:
    case VM_OC_PUSH_NUMBER_0:
    case VM_OC_PUSH_NUMBER_POS_BYTE:
    case VM_OC_PUSH_NUMBER_NEG_BYTE:
    case VM_OC_PLUS:
    case VM_OC_MINUS:
    case VM_OC_NOT:
    case VM_OC_BIT_NOT:
    case VM_OC_VOID:
    case VM_OC_TYPEOF_IDENT:
    case VM_OC_TYPEOF:
    case VM_OC_PROP_DELETE:
    case VM_OC_DELETE:
    case VM_OC_EQUAL:
    case VM_OC_NOT_EQUAL:
    case VM_OC_STRICT_EQUAL:
    case VM_OC_STRICT_NOT_EQUAL:
    case VM_OC_LESS:
    case VM_OC_GREATER:
    case VM_OC_LESS_EQUAL:
    case VM_OC_GREATER_EQUAL:
    case VM_OC_IN:
    case VM_OC_INSTANCEOF:
    {
      /* Plain values only: what the instruction leaves is its stack change over what it fetched. */
      const int32_t pushed = instr_p->stack_change + popped;

      ZORVY_ASSERT (pushed >= 1 && pushed <= 3);
      for (int32_t i = 0; i < pushed; i++)
      {
        if (!snapshot_push (verifier_p, SNAPSHOT_SLOT_VALUE))
        {
          return false;
        }
      }
      return true;
    }
    case VM_OC_PUSH_OBJECT:
    {
      return snapshot_push (verifier_p, SNAPSHOT_SLOT_OBJECT_LITERAL);
    }
    case VM_OC_PUSH_ARRAY:
    {
      return snapshot_push (verifier_p, SNAPSHOT_SLOT_ARRAY_LITERAL);
    }
    case VM_OC_PUSH_ELISION:
    {
      return snapshot_push (verifier_p, SNAPSHOT_SLOT_HOLE);
    }
    case VM_OC_SET_PROPERTY:
    case VM_OC_SET_GETTER:
    case VM_OC_SET_SETTER:
    {
      return snapshot_top_is (verifier_p, SNAPSHOT_SLOT_OBJECT_LITERAL);
    }
    case VM_OC_PUSH_UNDEFINED_BASE:
    {
      if (verifier_p->depth == 0 || !snapshot_is_value_kind (verifier_p->kinds[verifier_p->depth - 1])
          || !snapshot_push (verifier_p, verifier_p->kinds[verifier_p->depth - 1]))
      {
        return false;
      }
      verifier_p->kinds[verifier_p->depth - 2] = SNAPSHOT_SLOT_VALUE;
      return true;
    }
    case VM_OC_APPEND_ARRAY:
    {
      if (verifier_p->depth <= instr_p->byte_arg)
      {
        return false;
      }
      for (uint32_t i = 0; i < instr_p->byte_arg; i++)
      {
        const uint8_t kind = verifier_p->kinds[--verifier_p->depth];

        if (!snapshot_is_value_kind (kind) && kind != SNAPSHOT_SLOT_HOLE)
        {
          return false;
        }
      }
      return snapshot_top_is (verifier_p, SNAPSHOT_SLOT_ARRAY_LITERAL);
    }
    case VM_OC_IDENT_REFERENCE:
    {
      return (snapshot_push (verifier_p, SNAPSHOT_SLOT_REF_BASE) && snapshot_push (verifier_p, SNAPSHOT_SLOT_REF_NAME)
              && snapshot_push (verifier_p, SNAPSHOT_SLOT_VALUE));
    }
    case VM_OC_PROP_REFERENCE:
    {
      /* Base and name end up on the stack as values, below the value read. */
      const uint32_t on_stack = opcode == CBC_PUSH_PROP_REFERENCE ? 2 : (opcode == CBC_PUSH_PROP_LITERAL_REFERENCE ? 1 : 0);

      if (verifier_p->depth < on_stack)
      {
        return false;
      }
      for (uint32_t i = 0; i < on_stack; i++)
      {
        if (!snapshot_is_value_kind (verifier_p->kinds[verifier_p->depth - 1 - i]))
        {
          return false;
        }
      }
      for (uint32_t i = on_stack; i < 2; i++)
      {
        if (!snapshot_push (verifier_p, SNAPSHOT_SLOT_VALUE))
        {
          return false;
        }
      }
      has_put = true;
      break;
    }
    case VM_OC_PROP_PRE_INCR:
    case VM_OC_PROP_PRE_DECR:
    case VM_OC_PROP_POST_INCR:
    case VM_OC_PROP_POST_DECR:
    {
      /* Base and name go back for the store. */
      if (!snapshot_push (verifier_p, SNAPSHOT_SLOT_VALUE) || !snapshot_push (verifier_p, SNAPSHOT_SLOT_VALUE))
      {
        return false;
      }
      has_put = true;
      break;
    }
    case VM_OC_ASSIGN_PROP:
    {
      if (verifier_p->depth < 2 || !snapshot_is_value_kind (verifier_p->kinds[verifier_p->depth - 1])
          || !snapshot_is_value_kind (verifier_p->kinds[verifier_p->depth - 2]))
      {
        return false;
      }
      verifier_p->kinds[verifier_p->depth - 1] = SNAPSHOT_SLOT_VALUE;
      has_put = true;
      break;
    }
    case VM_OC_ASSIGN_PROP_THIS:
    {
      if (verifier_p->depth == 0 || !snapshot_is_value_kind (verifier_p->kinds[verifier_p->depth - 1]))
      {
        return false;
      }
      verifier_p->kinds[verifier_p->depth - 1] = SNAPSHOT_SLOT_VALUE;
      if (!snapshot_push (verifier_p, SNAPSHOT_SLOT_VALUE))
      {
        return false;
      }
      has_put = true;
      break;
    }
    case VM_OC_PROP_GET:
    case VM_OC_PRE_INCR:
    case VM_OC_PRE_DECR:
    case VM_OC_POST_INCR:
    case VM_OC_POST_DECR:
    case VM_OC_ASSIGN:
    case VM_OC_ADD:
    case VM_OC_SUB:
    case VM_OC_MUL:
    case VM_OC_DIV:
    case VM_OC_MOD:
    case VM_OC_BIT_OR:
    case VM_OC_BIT_XOR:
    case VM_OC_BIT_AND:
    case VM_OC_LEFT_SHIFT:
    case VM_OC_RIGHT_SHIFT:
    case VM_OC_UNS_RIGHT_SHIFT:
    {
      has_put = true;
      break;
    }
    case VM_OC_RET:
    {
      verifier_p->is_reachable = false;
      return verifier_p->depth == 0; /* a return leaves nothing but the context records */
    }
    case VM_OC_THROW:
    case VM_OC_THROW_REFERENCE_ERROR:
    {
      verifier_p->is_reachable = false; /* the error path frees whatever the stack holds */
      return true;
    }
    case VM_OC_EVAL:
    {
      return next < verifier_p->code_size && verifier_p->code_p[next] >= CBC_CALL
             && verifier_p->code_p[next] <= CBC_CALL2_PROP_BLOCK;
    }
    case VM_OC_CALL:
    {
      const uint32_t argument_count = opcode >= CBC_CALL0 ? (opcode - CBC_CALL0) / 6 : instr_p->byte_arg;
      const bool is_call_prop = ((opcode - CBC_CALL) % 6) >= 3;

      if (!snapshot_pop_values (verifier_p, argument_count + 1) || (is_call_prop && !snapshot_pop_reference (verifier_p)))
      {
        return false;
      }
      return !(word & VM_OC_PUT_STACK) || snapshot_push (verifier_p, SNAPSHOT_SLOT_VALUE);
    }
    case VM_OC_NEW:
    {
      /* The constructor and its arguments go, the new object comes. */
      return (snapshot_pop_values (verifier_p, (uint32_t) (1 - instr_p->stack_change))
              && snapshot_push (verifier_p, SNAPSHOT_SLOT_VALUE));
    }
    case VM_OC_JUMP:
    {
      verifier_p->is_reachable = false;

      if (instr_p->is_backward)
      {
        return snapshot_check_loop_branch (verifier_p, instr_p->target);
      }
      return snapshot_add_branch (verifier_p, instr_p->target, verifier_p->depth, snapshot_context_serial (verifier_p));
    }
    case VM_OC_BRANCH_IF_TRUE:
    case VM_OC_BRANCH_IF_FALSE:
    {
      if (!snapshot_pop_value (verifier_p))
      {
        return false;
      }
      if (instr_p->is_backward)
      {
        return snapshot_check_loop_branch (verifier_p, instr_p->target);
      }
      return snapshot_add_branch (verifier_p, instr_p->target, verifier_p->depth, snapshot_context_serial (verifier_p));
    }
    case VM_OC_BRANCH_IF_STRICT_EQUAL:
    case VM_OC_BRANCH_IF_LOGICAL_TRUE:
    case VM_OC_BRANCH_IF_LOGICAL_FALSE:
    {
      /* Taken: the strict-equal form pops two values, the logical forms none; else one. */
      const bool is_strict_equal = group == VM_OC_BRANCH_IF_STRICT_EQUAL;

      if (instr_p->is_backward || verifier_p->depth < (is_strict_equal ? 2u : 1u)
          || !snapshot_is_value_kind (verifier_p->kinds[verifier_p->depth - 1])
          || (is_strict_equal && !snapshot_is_value_kind (verifier_p->kinds[verifier_p->depth - 2])))
      {
        return false;
      }
      const uint32_t taken_depth = is_strict_equal ? verifier_p->depth - 2 : verifier_p->depth;
      verifier_p->depth--;
      return snapshot_add_branch (verifier_p, instr_p->target, taken_depth, snapshot_context_serial (verifier_p));
    }
    case VM_OC_WITH:
    {
      return (!instr_p->is_backward && snapshot_pop_value (verifier_p) && verifier_p->depth == 0
              && snapshot_push_context (verifier_p, SNAPSHOT_CONTEXT_WITH, instr_p->target, 2));
    }
    case VM_OC_FOR_IN_CREATE_CONTEXT:
    {
      /* Nothing to enumerate jumps past the loop without a record. */
      return (!instr_p->is_backward && snapshot_pop_value (verifier_p) && verifier_p->depth == 0
              && snapshot_add_branch (verifier_p, instr_p->target, 0, snapshot_context_serial (verifier_p))
              && snapshot_push_context (verifier_p, SNAPSHOT_CONTEXT_FOR_IN, instr_p->target, 4));
    }
    case VM_OC_FOR_IN_GET_NEXT:
    {
      return (verifier_p->context_count > 0
              && verifier_p->contexts[verifier_p->context_count - 1].kind == SNAPSHOT_CONTEXT_FOR_IN
              && snapshot_push (verifier_p, SNAPSHOT_SLOT_VALUE));
    }
    case VM_OC_FOR_IN_HAS_NEXT:
    {
      if (!instr_p->is_backward || verifier_p->context_count == 0
          || verifier_p->contexts[verifier_p->context_count - 1].kind != SNAPSHOT_CONTEXT_FOR_IN
          || !snapshot_check_loop_branch (verifier_p, instr_p->target))
      {
        return false;
      }
      snapshot_pop_context (verifier_p);
      return true;
    }
    case VM_OC_TRY:
    {
      return (!instr_p->is_backward && verifier_p->depth == 0
              && snapshot_push_context (verifier_p, SNAPSHOT_CONTEXT_TRY, instr_p->target, 2));
    }
    case VM_OC_CATCH:
    case VM_OC_FINALLY:
    {
      if (instr_p->is_backward || verifier_p->depth != 0 || verifier_p->context_count == 0)
      {
        return false;
      }

      snapshot_context_t *context_p = verifier_p->contexts + verifier_p->context_count - 1;
      const bool is_catch = group == VM_OC_CATCH;

      /* Both stand where the record's statement ends: a catch only after a try block. */
      if (context_p->end != position
          || (is_catch ? context_p->kind != SNAPSHOT_CONTEXT_TRY
                       : (context_p->kind != SNAPSHOT_CONTEXT_TRY && context_p->kind != SNAPSHOT_CONTEXT_CATCH))
          || (verifier_p->context_count > 1 && instr_p->target > context_p[-1].end))
      {
        return false;
      }

      /* A new record from here on: no branch may carry the try block's record into the
       * catch or finally block or back. */
      context_p->end = instr_p->target;
      context_p->serial = ++verifier_p->next_serial;

      if (!is_catch)
      {
        context_p->kind = SNAPSHOT_CONTEXT_FINALLY;
        return true;
      }

      /* Without a throw the catch block is jumped over; a throw enters it with the
       * thrown value, which the next instruction binds to the catch name. */
      context_p->kind = SNAPSHOT_CONTEXT_CATCH;
      return (next < verifier_p->code_size && verifier_p->code_p[next] == CBC_ASSIGN_SET_IDENT
              && snapshot_add_branch (verifier_p, instr_p->target, 0, context_p->serial)
              && snapshot_push (verifier_p, SNAPSHOT_SLOT_VALUE));
    }
    case VM_OC_CONTEXT_END:
    {
      if (verifier_p->depth != 0 || verifier_p->context_count == 0)
      {
        return false;
      }

      const uint8_t kind = verifier_p->contexts[verifier_p->context_count - 1].kind;
      const uint32_t end = verifier_p->contexts[verifier_p->context_count - 1].end;

      /* A with or finally block closes with its last instruction, a catch block at its end. */
      if (kind == SNAPSHOT_CONTEXT_CATCH ? end != position
                                         : ((kind != SNAPSHOT_CONTEXT_WITH && kind != SNAPSHOT_CONTEXT_FINALLY)
                                            || end != next))
      {
        return false;
      }
      snapshot_pop_context (verifier_p);
      return true;
    }
    case VM_OC_JUMP_AND_EXIT_CONTEXT:
    {
      verifier_p->is_reachable = false;
      return (!instr_p->is_backward && verifier_p->depth == 0
              && snapshot_add_branch (verifier_p,
                                      instr_p->target,
                                      0,
                                      snapshot_exit_context_serial (verifier_p, instr_p->target)));
    }
    default:
    {
      return false;
    }
  }

  ZORVY_ASSERT (has_put);
  ZORVY_UNUSED (has_put);

  if ((word & VM_OC_PUT_REFERENCE) && !snapshot_pop_reference (verifier_p))
  {
    return false;
  }

  return !(word & VM_OC_PUT_STACK) || snapshot_push (verifier_p, SNAPSHOT_SLOT_VALUE);
}

/* First walk: the instruction boundaries decode, and the loop heads are collected (counted when loops_p is NULL). */
static bool
snapshot_collect_loops (snapshot_verifier_t *verifier_p, snapshot_loop_head_t *loops_p, uint32_t *count_p)
{
  uint32_t position = verifier_p->prologue_end;
  uint32_t count = 0;

  while (!snapshot_is_code_end (verifier_p, position))
  {
    snapshot_instruction_t instr;

    if (!snapshot_decode_instruction (verifier_p, position, &instr))
    {
      return false;
    }

    if (instr.has_branch && instr.is_backward)
    {
      if (loops_p != NULL)
      {
        loops_p[count].target = instr.target;
        loops_p[count].context_serial = UINT32_MAX;
      }
      count++;
    }
    position += instr.length;
  }

  *count_p = count;
  return true;
}

static void
snapshot_sort_loops (snapshot_loop_head_t *loops_p, uint32_t count)
{
  /* Shell sort: the list is short and this keeps no extra memory. */
  for (uint32_t gap = count / 2; gap > 0; gap /= 2)
  {
    for (uint32_t i = gap; i < count; i++)
    {
      const snapshot_loop_head_t item = loops_p[i];
      uint32_t j = i;

      while (j >= gap && loops_p[j - gap].target > item.target)
      {
        loops_p[j] = loops_p[j - gap];
        j -= gap;
      }
      loops_p[j] = item;
    }
  }
}

static bool
snapshot_verify (snapshot_verifier_t *verifier_p)
{
  uint32_t position = verifier_p->prologue_end;

  while (!snapshot_is_code_end (verifier_p, position))
  {
    if (!snapshot_merge_branches (verifier_p, position))
    {
      return false;
    }

    if (!verifier_p->is_reachable)
    {
      /* Code only a loop reaches starts at statement level. */
      verifier_p->depth = 0;
      verifier_p->is_reachable = true;
    }

    while (verifier_p->next_loop < verifier_p->loop_count
           && verifier_p->loops_p[verifier_p->next_loop].target <= position)
    {
      snapshot_loop_head_t *loop_p = verifier_p->loops_p + verifier_p->next_loop++;

      if (loop_p->target != position || verifier_p->depth != 0)
      {
        return false;
      }
      loop_p->context_serial = snapshot_context_serial (verifier_p);
    }

    snapshot_instruction_t instr;

    if (!snapshot_check_context_end (verifier_p, position) || !snapshot_decode_instruction (verifier_p, position, &instr)
        || !snapshot_check_instruction (verifier_p, position, &instr)
        || verifier_p->context_slots + verifier_p->depth > verifier_p->ranges_p->stack_limit)
    {
      return false;
    }

    position += instr.length;
  }

  /* Nothing may run into the padding, every branch must have met its target, and every
   * statement with a context record must have closed, since throws read the code at its end. */
  return !verifier_p->is_reachable && verifier_p->pending_count == 0 && verifier_p->context_count == 0;
}

extern "C" bool
snapshot_check_byte_code (const ecma_compiled_code_t *bytecode_p,
                          const cbc_code_ranges_t *ranges_p,
                          const uint8_t *byte_code_p,
                          size_t byte_code_size)
{
  /* The verifier's record is large; it lives on the heap, not on the native stack. */
  snapshot_verifier_t *verifier_p =
    (snapshot_verifier_t *) zmem_heap_alloc_block_null_on_error (sizeof (snapshot_verifier_t));

  if (verifier_p == NULL)
  {
    return false;
  }

  const bool full_encoding = (bytecode_p->status_flags & CBC_CODE_FLAGS_FULL_LIT_ENC) != 0;
  verifier_p->bytecode_p = bytecode_p;
  verifier_p->ranges_p = ranges_p;
  verifier_p->code_p = byte_code_p;
  verifier_p->code_size = (uint32_t) byte_code_size;
  verifier_p->encoding_limit = full_encoding ? CBC_FULL_LITERAL_ENCODING_LIMIT : CBC_SMALL_LITERAL_ENCODING_LIMIT;
  verifier_p->encoding_delta = full_encoding ? CBC_FULL_LITERAL_ENCODING_DELTA : CBC_SMALL_LITERAL_ENCODING_DELTA;
  verifier_p->depth = 0;
  verifier_p->context_count = 0;
  verifier_p->context_slots = 0;
  verifier_p->next_serial = 0;
  verifier_p->is_reachable = true;
  verifier_p->pending_p = NULL;
  verifier_p->pending_count = 0;
  verifier_p->pending_capacity = 0;
  verifier_p->loops_p = NULL;
  verifier_p->loop_count = 0;
  verifier_p->next_loop = 0;

  verifier_p->prologue_end = snapshot_check_prologue (verifier_p);
  bool is_valid = verifier_p->prologue_end > 0 || (byte_code_size > 0 && !snapshot_is_code_end (verifier_p, 0)
                                                   && byte_code_p[0] != CBC_DEFINE_VARS
                                                   && byte_code_p[0] != CBC_INITIALIZE_VAR
                                                   && byte_code_p[0] != CBC_INITIALIZE_VARS);
  uint32_t loop_count = 0;

  is_valid = is_valid && snapshot_collect_loops (verifier_p, NULL, &loop_count);

  if (is_valid && loop_count > 0)
  {
    verifier_p->loops_p =
      (snapshot_loop_head_t *) zmem_heap_alloc_block_null_on_error (loop_count * sizeof (snapshot_loop_head_t));
    is_valid = verifier_p->loops_p != NULL && snapshot_collect_loops (verifier_p, verifier_p->loops_p, &loop_count);

    if (is_valid)
    {
      snapshot_sort_loops (verifier_p->loops_p, loop_count);
      verifier_p->loop_count = loop_count;
    }
  }

  is_valid = is_valid && snapshot_verify (verifier_p);

  if (verifier_p->loops_p != NULL)
  {
    zmem_heap_free_block (verifier_p->loops_p, loop_count * sizeof (snapshot_loop_head_t));
  }
  if (verifier_p->pending_p != NULL)
  {
    zmem_heap_free_block (verifier_p->pending_p, verifier_p->pending_capacity * sizeof (snapshot_branch_state_t));
  }
  zmem_heap_free_block (verifier_p, sizeof (snapshot_verifier_t));
  return is_valid;
}
