/* Interpreter entries: running a compiled block, its prologue of declarations, the call trampoline and code literals. */
#include "vm.h"

#include <string.h>

#include "ecma-builtins.h"
#include "ecma-exceptions.h"
#include "ecma-function-object.h"
#include "ecma-gc.h"
#include "ecma-helpers-inline.h"
#include "ecma-helpers.h"
#include "ecma-lex-env.h"
#include "ecma-objects.h"
#include "ecma-reference.h"
#include "ecma-regexp-object.h"
#include "opcodes.h"
#include "vm-internal.h"

/* ------------------------------------------------------------ code literals */

static inline const ecma_compiled_code_t *
vm_code_literal_block (const vm_frame_ctx_t *frame_ctx_p, ecma_value_t lit_value)
{
  // A literal of a static block is a byte offset from the block's own header, so 64 means the
  // block 64 bytes further on. Other blocks store a compressed heap pointer. Reading one kind as
  // the other gives a wild address.
  if (frame_ctx_p->bytecode_header_p->status_flags & CBC_CODE_FLAGS_STATIC_FUNCTION)
  {
    return (const ecma_compiled_code_t *) ((const uint8_t *) frame_ctx_p->bytecode_header_p + lit_value);
  }
  return zmem_cp_get<const ecma_compiled_code_t> (lit_value);
}

static ecma_value_t
vm_create_regexp_object (const ecma_compiled_code_t *bytecode_p)
{
  return ecma_op_create_regexp_object_from_bytecode ((const re_compiled_code_t *) bytecode_p);
}

// Makes a new object at each call, so a literal that is evaluated twice yields two distinct
// objects. The caller owns the returned reference.
extern "C" ecma_value_t
vm_instantiate_code_literal (vm_frame_ctx_t *frame_ctx_p, ecma_value_t lit_value)
{
  const ecma_compiled_code_t *bytecode_p = vm_code_literal_block (frame_ctx_p, lit_value);

  // Must be tested before the arrow flag: a block without the function flag is a compiled regexp,
  // not something to wrap in a closure.
  if (!(bytecode_p->status_flags & CBC_CODE_FLAGS_FUNCTION))
  {
    return vm_create_regexp_object (bytecode_p);
  }

  ecma_object_t *func_obj_p;

  // An arrow function gets the frame's this_binding at creation, besides the environment that both
  // kinds close over.
  if (bytecode_p->status_flags & CBC_CODE_FLAGS_ARROW)
  {
    func_obj_p =
      ecma_op_create_arrow_function_object (frame_ctx_p->lex_env_p, bytecode_p, frame_ctx_p->this_binding);
  }
  else
  {
    func_obj_p = ecma_op_create_function_object (frame_ctx_p->lex_env_p, bytecode_p);
  }

  return ecma_make_object_value_inline (func_obj_p);
}

/* ------------------------------------------------------------ prologue */

/* One initialisation of the prologue: target index, value index.  Empty, or
 * the error mark when the name cannot be declared. */
static ecma_value_t
vm_init_variable (vm_frame_ctx_t *frame_ctx_p,
                  ecma_object_t *callee_p,
                  uint32_t register_end,
                  uint32_t literal_index,
                  uint32_t value_index)
{
  const ecma_value_t *literal_start_p = frame_ctx_p->literal_start_p;
  ecma_value_t *registers_p = frame_ctx_p->registers_p;
  bool is_self = false;
  ecma_value_t lit_value;

  if (value_index < register_end)
  {
    // Borrowed from the register, with no reference taken. That is why the frees further down are
    // limited to value_index >= register_end.
    lit_value = registers_p[value_index];
  }
  else
  {
    const ecma_compiled_code_t *bytecode_header_p = frame_ctx_p->bytecode_header_p;
    // The entry by which a block refers to itself: offset 0 from its own header in a static block,
    // otherwise its own compressed address.
    const ecma_value_t self_entry = (bytecode_header_p->status_flags & CBC_CODE_FLAGS_STATIC_FUNCTION)
                                      ? 0
                                      : zmem_compress_pointer_inline (bytecode_header_p);

    is_self = literal_start_p[value_index] == self_entry;

    /* A named function expression's name is the function that runs. */
    if (is_self && callee_p != NULL)
    {
      // The extra reference makes lit_value owned here, just as a newly created function is, so
      // both can be released the same way at the end.
      ecma_ref_object (callee_p);
      lit_value = ecma_make_object_value_inline (callee_p);
    }
    else
    {
      lit_value = vm_instantiate_code_literal (frame_ctx_p, literal_start_p[value_index]);
      ZORVY_ASSERT (!ecma_is_value_error_mark (lit_value));
    }
  }

  if (literal_index < register_end)
  {
    ecma_free_value_inline (registers_p[literal_index]);
    // A value from a register now sits in two slots and needs a second reference. A new function
    // hands over its only one, so this path returns without freeing lit_value.
    registers_p[literal_index] = value_index < register_end ? ecma_copy_value_inline (lit_value) : lit_value;
    return ECMA_VALUE_EMPTY;
  }

  ecma_string_t *name_p = ecma_get_string_from_value (literal_start_p[literal_index]);

  if (is_self)
  {
    /* A function expression's own name sits in an environment of its own
     * between the body and the closure's scope, so that a var of the body
     * (also one that eval declares) shadows it. */
    ecma_object_t *lex_env_p = frame_ctx_p->lex_env_p;
    // The relinking below changes the outer link of lex_env_p in place, so the body needs an
    // environment of its own.
    ZORVY_ASSERT (!(frame_ctx_p->bytecode_header_p->status_flags & CBC_CODE_FLAGS_NO_LEXICAL_ENV));

    // The new environment takes the old outer link before that link is overwritten, which gives
    // the chain body, own name, closure scope. In the opposite order the closure's scope would
    // drop out of the chain.
    ecma_object_t *name_env_p = ecma_create_decl_lex_env (ecma_get_lex_env_outer_reference (lex_env_p));
    ecma_op_create_immutable_binding (name_env_p, name_p, lit_value);
    lex_env_p->proto_or_outer_cp = zmem_compress_pointer_inline (name_env_p);
    ecma_deref_object (name_env_p); /* kept by the body's environment */
  }
  else
  {
    /* a code literal is a function declaration; a register, a parameter */
    const ecma_value_t decl_completion =
      value_index >= register_end ? vm_func_decl (frame_ctx_p, name_p) : vm_var_decl (frame_ctx_p, name_p);

    if (ecma_is_value_error_mark (decl_completion))
    {
      if (value_index >= register_end)
      {
        ecma_free_value (lit_value);
      }
      return ECMA_VALUE_ERROR_MARK;
    }

    /* The value goes to the declaring environment itself, not to whatever
     * with object or catch clause of the caller of eval holds the name. */
    const bool is_strict = (frame_ctx_p->bytecode_header_p->status_flags & CBC_CODE_FLAGS_STRICT) != 0;
    const ecma_value_t put_value_result =
      ecma_op_put_value_lex_env_base (vm_get_variable_env (frame_ctx_p), name_p, is_strict, lit_value);

    // A failed store is not fatal, unlike a failed declaration above. The pending error is
    // released and reset to undefined, so that no later code finds a stale one.
    if (ecma_is_value_error_mark (put_value_result))
    {
      ecma_free_value (ZORVY_CONTEXT (ecma_pending_error_value)); /* dropped: the prologue goes on */
      ZORVY_CONTEXT (ecma_pending_error_value) = ECMA_VALUE_UNDEFINED;
    }
  }

  // The binding has been given the value by now, so the reference held here is dropped. A
  // register's value stays with its register.
  if (value_index >= register_end)
  {
    ecma_free_value (lit_value);
  }
  return ECMA_VALUE_EMPTY;
}

/* Out of line, so that its locals take no stack during the calls of the frame.
 * Empty, or the error mark when a declaration failed. */
static ZORVY_ATTR_NOINLINE ecma_value_t
vm_init_loop (vm_frame_ctx_t *frame_ctx_p, ecma_object_t *callee_p)
{
  const ecma_compiled_code_t *bytecode_header_p = frame_ctx_p->bytecode_header_p;
  const cbc_code_ranges_t ranges = cbc_get_code_ranges (bytecode_header_p);
  const bool full_encoding = (bytecode_header_p->status_flags & CBC_CODE_FLAGS_FULL_LIT_ENC) != 0;
  // VM_READ_LITERAL_INDEX uses these two locals by name. A first byte b below the limit is the
  // index itself; otherwise a second byte c follows and the index is ((b << 8) | c) -
  // encoding_delta.
  const uint32_t encoding_limit = full_encoding ? CBC_FULL_LITERAL_ENCODING_LIMIT : CBC_SMALL_LITERAL_ENCODING_LIMIT;
  const uint32_t encoding_delta = full_encoding ? CBC_FULL_LITERAL_ENCODING_DELTA : CBC_SMALL_LITERAL_ENCODING_DELTA;
  const uint8_t *byte_code_p = frame_ctx_p->byte_code_p;

  // Runs declaration instructions until it meets any other opcode, then stores that position in
  // the frame, so that vm_loop starts at the first ordinary instruction.
  while (true)
  {
    switch (*byte_code_p)
    {
      case CBC_DEFINE_VARS:
      {
        uint32_t literal_index_end;

        byte_code_p++;
        VM_READ_LITERAL_INDEX (byte_code_p, literal_index_end);

        // The end index is inclusive. Counting starts at register_end because lower indexes are
        // registers, which have no literal entry to take a name from.
        for (uint32_t literal_index = ranges.register_end; literal_index <= literal_index_end; literal_index++)
        {
          ecma_string_t *name_p = ecma_get_string_from_value (frame_ctx_p->literal_start_p[literal_index]);

          if (ecma_is_value_error_mark (vm_var_decl (frame_ctx_p, name_p)))
          {
            return ECMA_VALUE_ERROR_MARK;
          }
        }
        break;
      }
      case CBC_INITIALIZE_VAR:
      case CBC_INITIALIZE_VARS:
      {
        const uint8_t type = *byte_code_p++;
        uint32_t literal_index;
        uint32_t literal_index_end;

        VM_READ_LITERAL_INDEX (byte_code_p, literal_index);
        // The single form is a range of one: with equal start and end the loop below runs once.
        literal_index_end = literal_index;

        if (type == CBC_INITIALIZE_VARS)
        {
          VM_READ_LITERAL_INDEX (byte_code_p, literal_index_end);
        }

        for (; literal_index <= literal_index_end; literal_index++)
        {
          uint32_t value_index;

          // One value index follows for each target, in order. After CBC_INITIALIZE_VARS, the
          // indexes 3, 5, 10, 11, 12 initialise 3 from 10, 4 from 11 and 5 from 12.
          VM_READ_LITERAL_INDEX (byte_code_p, value_index);

          if (ecma_is_value_error_mark (
                vm_init_variable (frame_ctx_p, callee_p, ranges.register_end, literal_index, value_index)))
          {
            return ECMA_VALUE_ERROR_MARK;
          }
        }
        break;
      }
      case CBC_SET_BYTECODE_PTR:
      {
        // Execution goes on at the address held in the operand. The start pointer has to move
        // along, since context records store offsets from it; the literals are still those of the
        // header's block.
        memcpy (&byte_code_p, byte_code_p + 1, sizeof (const uint8_t *)); /* unaligned, native order */
        frame_ctx_p->byte_code_start_p = byte_code_p;
        break;
      }
      default:
      {
        frame_ctx_p->byte_code_p = byte_code_p;
        return ECMA_VALUE_EMPTY;
      }
    }
  }
}

/* ------------------------------------------------------------ trampoline */

/* The call forms come in threes (drop, push or keep the result as the block
 * value), a plain and a _PROP three per argument count: CALL with a count
 * byte, then CALL0, CALL1 and CALL2.  Per form: the argument count, or
 * VM_CALL_COUNT_BYTE, and whether it is a method call. */
#define VM_CALL_COUNT_BYTE 0x7fu
// A bit outside the count mask, so one byte holds both facts: 0xff is a method call whose count is
// in the next byte, 0x82 a method call with two arguments.
#define VM_CALL_IS_PROP 0x80u

typedef struct
{
  uint8_t forms[CBC_CALL2_PROP_BLOCK - CBC_CALL + 1];
} vm_call_form_table_t;

static constexpr vm_call_form_table_t
vm_make_call_form_table ()
{
  vm_call_form_table_t table = {};

  for (uint32_t i = 0; i <= CBC_CALL2_PROP_BLOCK - CBC_CALL; i++)
  {
    // For i = 10 the group is 1, so the count is 0, and 10 % 6 = 4 marks a method call: the entry
    // is 0x80. For i = 23 the group is 3 and the entry is 0x82.
    const uint32_t count_group = i / 6; /* CALL, CALL0, CALL1, CALL2 */

    table.forms[i] = (uint8_t) ((count_group == 0 ? VM_CALL_COUNT_BYTE : count_group - 1)
                                | ((i % 6) >= 3 ? VM_CALL_IS_PROP : 0u));
  }
  return table;
}

static constexpr vm_call_form_table_t vm_call_forms = vm_make_call_form_table ();

// The table is computed from opcode distances alone, so reordering the call opcodes has to stop
// the build here.
static_assert (CBC_CALL0 == CBC_CALL + 6 && CBC_CALL0_PROP == CBC_CALL + 9 && CBC_CALL2_PROP_BLOCK == CBC_CALL + 23);

/* Performs the call at byte_code_p and leaves its result where the function was. */
static void
vm_perform_call (vm_frame_ctx_t *frame_ctx_p)
{
  const uint8_t opcode = frame_ctx_p->byte_code_p[0];

  ZORVY_ASSERT (opcode >= CBC_CALL && opcode <= CBC_CALL2_PROP_BLOCK);

  const uint32_t form = vm_call_forms.forms[opcode - CBC_CALL];
  const uint32_t count = form & VM_CALL_COUNT_BYTE;
  const uint32_t arguments_list_len = count == VM_CALL_COUNT_BYTE ? frame_ctx_p->byte_code_p[1] : count;
  const bool is_call_prop = (form & VM_CALL_IS_PROP) != 0;

  // Points at the first argument. With two arguments and the top at slot 8 this is slot 6: the
  // function is in slot 5 and, for a method call, the property in slot 4 and the base in slot 3.
  // The result ends up in slot 3 and the new top is 4.
  ecma_value_t *stack_top_p = frame_ctx_p->stack_top_p - arguments_list_len;
  const ecma_value_t func_value = stack_top_p[-1];
  ecma_value_t this_value = ECMA_VALUE_UNDEFINED;

  if (is_call_prop)
  {
    this_value = stack_top_p[-3];

    if (this_value == ECMA_VALUE_REGISTER_REF)
    {
      // The index is not a value word, yet the cleanup below frees this slot like any other, so it
      // is replaced first.
      stack_top_p[-2] = ECMA_VALUE_UNDEFINED; /* the bare register index */
      this_value = ECMA_VALUE_UNDEFINED;
    }
    else if (ecma_is_value_object (this_value) && ecma_is_lexical_environment (ecma_get_object_from_value_inline (this_value)))
    {
      ecma_object_t *lex_env_p = ecma_get_object_from_value_inline (this_value);

      // The function was found through a scope, so the environment supplies the this value. Its
      // reference is released here and the slot takes over this_value, which keeps the cleanup
      // below balanced.
      this_value = ecma_op_implicit_this_value (lex_env_p);
      ecma_deref_object (lex_env_p);
      stack_top_p[-3] = this_value;
    }
  }

  ecma_value_t completion;

  if (ecma_op_is_callable_inline (func_value))
  {
    completion =
      ecma_op_function_call (ecma_get_object_from_value_inline (func_value), this_value, stack_top_p, arguments_list_len);
  }
  else
  {
    // The error mark takes the same way as a normal result: the operands are still freed and the
    // mark lands in the result slot.
    completion = ecma_raise_type_error (NULL);
  }

  // vm_execute clears the flag when a block starts. This covers calls that start none, such as
  // native functions or a value that is not callable.
  ZORVY_CONTEXT (ecma_status_word) &= ~ECMA_STATUS_DIRECT_EVAL_CALL;

  // The arguments are freed only after the call, because the callee reads them straight from this
  // stack.
  for (uint32_t i = 0; i < arguments_list_len; i++)
  {
    ecma_free_value_inline (stack_top_p[i]);
  }

  ecma_free_value_inline (*--stack_top_p);

  if (is_call_prop)
  {
    stack_top_p -= 2;
    ecma_free_value_inline (stack_top_p[0]);
    ecma_free_value_inline (stack_top_p[1]);
  }

  *stack_top_p++ = completion;
  // Only the stack changes. byte_code_p still points at the call instruction, and dropping or
  // keeping the result is not done here.
  frame_ctx_p->stack_top_p = stack_top_p;
}

static void
vm_perform_construct (vm_frame_ctx_t *frame_ctx_p)
{
  const uint8_t opcode = frame_ctx_p->byte_code_p[0];
  uint32_t arguments_list_len = frame_ctx_p->byte_code_p[1];

  // Only CBC_NEW carries a count byte. For the short forms the byte read above is not a count, so
  // it is replaced by 1 or 0.
  if (opcode != CBC_NEW)
  {
    arguments_list_len = opcode == CBC_NEW1 ? 1 : 0;
  }

  ecma_value_t *stack_top_p = frame_ctx_p->stack_top_p - arguments_list_len;
  const ecma_value_t constructor_value = stack_top_p[-1];
  ecma_value_t completion;

  if (ecma_is_constructor (constructor_value))
  {
    completion =
      ecma_op_function_construct (ecma_get_object_from_value_inline (constructor_value), stack_top_p, arguments_list_len);
  }
  else
  {
    completion = ecma_raise_type_error (NULL);
  }

  for (uint32_t i = 0; i < arguments_list_len; i++)
  {
    ecma_free_value_inline (stack_top_p[i]);
  }

  ecma_free_value_inline (stack_top_p[-1]);
  // The result replaces the constructor. For CBC_NEW1 with the top at slot 5, the argument is in
  // slot 4, the constructor in slot 3, and the new top is 4.
  stack_top_p[-1] = completion;
  frame_ctx_p->stack_top_p = stack_top_p;
}

/* ------------------------------------------------------------ frames and entries */

static ecma_value_t
vm_execute (vm_frame_ctx_t *frame_ctx_p,
            ecma_object_t *callee_p,
            uint32_t argument_end,
            uint32_t register_end,
            const ecma_value_t *arg_p,
            ecma_length_t arg_list_len)
{
  ecma_value_t *registers_p = frame_ctx_p->registers_p;
  // With argument_end 3, five arguments fill registers 0 to 2 and the last two are ignored; a
  // single argument fills register 0 and the rest start as undefined.
  const uint32_t copied = arg_list_len < argument_end ? arg_list_len : argument_end;

  for (uint32_t i = 0; i < copied; i++)
  {
    registers_p[i] = ecma_copy_value_inline (arg_p[i]);
  }

  // Every register needs a valid value before the prologue runs: vm_init_variable frees the old
  // value when it overwrites one, and both exits below free them all.
  for (uint32_t i = copied; i < register_end; i++)
  {
    registers_p[i] = ECMA_VALUE_UNDEFINED;
  }

  ZORVY_CONTEXT (ecma_status_word) &= ~ECMA_STATUS_DIRECT_EVAL_CALL;
  // Set before the prologue, so that whatever asks for the running frame, such as
  // vm_is_strict_mode, already finds this one.
  ZORVY_CONTEXT (vm_top_context_p) = frame_ctx_p;

  // A failed prologue must undo the same things as a normal finish: the register references and
  // the top frame pointer.
  if (ZORVY_UNLIKELY (ecma_is_value_error_mark (vm_init_loop (frame_ctx_p, callee_p))))
  {
    for (uint32_t i = 0; i < register_end; i++)
    {
      ecma_free_value_inline (registers_p[i]);
    }

    ZORVY_CONTEXT (vm_top_context_p) = frame_ctx_p->prev_context_p;
    return ECMA_VALUE_ERROR_MARK;
  }

  while (true)
  {
    // The loop returns to request a call as well as to finish, and completion counts only in the
    // second case. As the call is made from here, the loop's own native frame is gone while the
    // callee runs.
    const ecma_value_t completion = vm_loop (frame_ctx_p);

    switch (frame_ctx_p->call_operation)
    {
      case VM_EXEC_NONE:
      {
        // Only registers are released here, so the operand stack must hold no references once the
        // loop reports VM_EXEC_NONE.
        for (uint32_t i = 0; i < register_end; i++)
        {
          ecma_free_value_inline (registers_p[i]);
        }

        ZORVY_CONTEXT (vm_top_context_p) = frame_ctx_p->prev_context_p;
        return completion;
      }
      case VM_EXEC_INVOKE:
      {
        vm_perform_call (frame_ctx_p);
        break;
      }
      case VM_EXEC_CONSTRUCT:
      {
        vm_perform_construct (frame_ctx_p);
        break;
      }
      default:
      {
        ZORVY_UNREACHABLE ();
      }
    }
  }
}

/* Native stack a frame takes besides its value slots: the record and the
 * locals of the run, the trampoline and the loop. */
#define VM_FRAME_NATIVE_OVERHEAD 1024u

// Builds the frame on the native stack and runs the block to its end. this_binding_value and
// lex_env_p are borrowed: the caller keeps them alive during the run and releases them afterwards.
extern "C" ecma_value_t
vm_run (const ecma_compiled_code_t *bytecode_header_p,
        ecma_value_t this_binding_value,
        ecma_object_t *lex_env_p,
        bool is_eval_code,
        const ecma_value_t *arg_list_p,
        ecma_length_t arg_list_len)
{
  // The callee is handed over once, through the context. It is cleared at once, so that a nested
  // run cannot take it for its own.
  ecma_object_t *callee_p = ZORVY_CONTEXT (vm_callee_p);
  ZORVY_CONTEXT (vm_callee_p) = NULL;

  const cbc_code_ranges_t ranges = cbc_get_code_ranges (bytecode_header_p);
  const size_t slot_count = (size_t) ranges.register_end + ranges.stack_limit;
  const size_t frame_size = slot_count * sizeof (ecma_value_t) + VM_FRAME_NATIVE_OVERHEAD;

  /* Every run is measured against the outermost entry into the engine, so a
   * chain of runs (calls, getters, eval) ends in a RangeError before the
   * native stack does, frames of every size counted. */
  const uintptr_t frame_address = (uintptr_t) __builtin_frame_address (0);
  const uintptr_t stack_base = ZORVY_CONTEXT (ecma_call_stack_base);

  if (stack_base == 0)
  {
    ZORVY_CONTEXT (ecma_call_stack_base) = frame_address;
  }
  else if (frame_address < stack_base && stack_base - frame_address + frame_size > ECMA_CALL_STACK_LIMIT)
  {
    // Nothing has been linked or allocated yet, so there is nothing to undo.
    return ecma_raise_range_error (NULL);
  }

  // One slot above the count keeps the size nonzero even for a block with no registers and no
  // stack.
  ecma_value_t *registers_p = (ecma_value_t *) __builtin_alloca ((slot_count + 1) * sizeof (ecma_value_t));
  vm_frame_ctx_t frame_ctx;
  // The instructions follow the literal table. With register_end 4 and literal_end 10 the table
  // has six entries, since registers take up the first four indexes but no space in the block.
  const uint8_t *byte_code_p = (const uint8_t *) bytecode_header_p + ranges.header_size
                               + (ranges.literal_end - ranges.register_end) * sizeof (ecma_value_t);

  frame_ctx.bytecode_header_p = bytecode_header_p;
  frame_ctx.byte_code_p = byte_code_p;
  frame_ctx.byte_code_start_p = byte_code_p;
  frame_ctx.registers_p = registers_p;
  frame_ctx.stack_top_p = registers_p + ranges.register_end;
  // Moved back by register_end so that a literal index needs no adjustment: with register_end 4,
  // index 4 reads the first entry. Lower indexes must not be read through this pointer.
  frame_ctx.literal_start_p =
    (const ecma_value_t *) ((const uint8_t *) bytecode_header_p + ranges.header_size) - ranges.register_end;
  frame_ctx.lex_env_p = lex_env_p;
  frame_ctx.prev_context_p = ZORVY_CONTEXT (vm_top_context_p);
  frame_ctx.this_binding = this_binding_value;
  frame_ctx.block_result = ECMA_VALUE_UNDEFINED;
  frame_ctx.context_depth = 0;
  frame_ctx.is_eval_code = is_eval_code ? 1 : 0;
  frame_ctx.call_operation = VM_EXEC_NONE;

  const ecma_value_t completion =
    vm_execute (&frame_ctx, callee_p, ranges.argument_end, ranges.register_end, arg_list_p, arg_list_len);

  // Only the outermost run, which found no base, clears it again. The next entry may come from
  // another stack depth and has to set its own.
  if (stack_base == 0)
  {
    ZORVY_CONTEXT (ecma_call_stack_base) = 0;
  }
  return completion;
}

extern "C" ecma_value_t
vm_run_global (const ecma_compiled_code_t *bytecode_p)
{
  ecma_object_t *glob_obj_p = ecma_builtin_get (ECMA_BUILTIN_ID_GLOBAL);

  // Global code has no function object; a leftover callee would otherwise be picked up by vm_run.
  ZORVY_CONTEXT (vm_callee_p) = NULL;

  const ecma_value_t completion =
    vm_run (bytecode_p, ecma_make_object_value_inline (glob_obj_p), ecma_get_global_environment (), false, NULL, 0);

  ecma_deref_object (glob_obj_p);
  return completion;
}

// Takes over the caller's reference to a block that is not static, so the caller must not use the
// block afterwards.
extern "C" ecma_value_t
vm_run_eval (ecma_compiled_code_t *bytecode_data_p, bool is_direct)
{
  ecma_value_t this_binding;
  ecma_object_t *lex_env_p;

  if (is_direct)
  {
    // eval itself has no interpreter frame, so the top one belongs to the code that called it,
    // whose this value and scope a direct eval shares.
    vm_frame_ctx_t *caller_frame_p = ZORVY_CONTEXT (vm_top_context_p);
    ZORVY_ASSERT (caller_frame_p != NULL);

    this_binding = ecma_copy_value (caller_frame_p->this_binding);
    lex_env_p = caller_frame_p->lex_env_p;
  }
  else
  {
    this_binding = ecma_make_object_value_inline (ecma_builtin_get (ECMA_BUILTIN_ID_GLOBAL));
    lex_env_p = ecma_get_global_environment ();
  }

  // An own reference in both cases, so that the release after the run is the same for direct and
  // indirect eval.
  ecma_ref_object (lex_env_p);

  if (bytecode_data_p->status_flags & CBC_CODE_FLAGS_STRICT)
  {
    // Strict eval code declares its variables in a new environment, so they do not appear in the
    // surrounding scope. The new one links to the old, whose separate reference can then go.
    ecma_object_t *strict_lex_env_p = ecma_create_decl_lex_env (lex_env_p);

    ecma_deref_object (lex_env_p);
    lex_env_p = strict_lex_env_p;
  }

  ZORVY_CONTEXT (vm_callee_p) = NULL;

  const ecma_value_t completion = vm_run (bytecode_data_p, this_binding, lex_env_p, true, NULL, 0);

  ecma_deref_object (lex_env_p);
  ecma_free_value (this_binding);

  if (!(bytecode_data_p->status_flags & CBC_CODE_FLAGS_STATIC_FUNCTION))
  {
    // Dropped only after the run, which reads instructions and literals from the block. Static
    // blocks are not reference counted.
    ecma_bytecode_deref (bytecode_data_p);
  }

  return completion;
}

// Reports on the innermost running block. Inside a native function that is the script code that
// called it, as native calls push no frame; at least one block must be running.
extern "C" bool
vm_is_strict_mode (void)
{
  ZORVY_ASSERT (ZORVY_CONTEXT (vm_top_context_p) != NULL);

  return (ZORVY_CONTEXT (vm_top_context_p)->bytecode_header_p->status_flags & CBC_CODE_FLAGS_STRICT) != 0;
}

// Has to be asked before any other block runs: vm_execute clears the flag on entry and
// vm_perform_call after each call.
extern "C" bool
vm_is_direct_eval_form_call (void)
{
  return (ZORVY_CONTEXT (ecma_status_word) & ECMA_STATUS_DIRECT_EVAL_CALL) != 0;
}
