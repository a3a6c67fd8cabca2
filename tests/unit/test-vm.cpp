/* Tests of the interpreter: the decode table, value forms of the fast paths, aborts, the prologue's dropped errors and the recursion bound on small stacks. */
#include <pthread.h>

#include "byte-code.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-function-object.h"
#include "ecma-objects.h"
#include "ecma-value-fixture.h"
#include "js-parser.h"
#include "vm.h"

/* ------------------------------------------------------------ decode table */

typedef struct
{
  uint32_t index; /* opcode, or VM_OC_EXT_INDEX of an extended opcode */
  // Holds the VM_OC_ group constant just as it sits in the table word; the test ORs it in without
  // a shift.
  uint32_t group;
  // A plain VM_OC_GET_ kind, not yet in its bit position; VM_OC_GET_ARGS_CREATE_INDEX moves it
  // there before the comparison.
  uint32_t args;
  // Destination flags, ORed in unshifted. The backward branch flag goes here too, so a branch row
  // can be nonzero although it stores no result.
  uint32_t put_bits;
} vm_decode_case_t;

// Rows are samples from the opcode families, not the full opcode set. An extended opcode must be
// wrapped in VM_OC_EXT_INDEX, because a bare extended number would select a basic opcode's entry
// instead.
static const vm_decode_case_t vm_decode_cases[] = {
  { CBC_EXT_OPCODE, VM_OC_NONE, VM_OC_GET_NONE, 0 },
  { CBC_JUMP_FORWARD_3, VM_OC_JUMP, VM_OC_GET_BRANCH, 0 },
  { CBC_JUMP_BACKWARD, VM_OC_JUMP, VM_OC_GET_BRANCH, VM_OC_BACKWARD_BRANCH },
  { CBC_BRANCH_IF_FALSE_BACKWARD_2, VM_OC_BRANCH_IF_FALSE, VM_OC_GET_BRANCH, VM_OC_BACKWARD_BRANCH },
  { CBC_JUMP_FORWARD_EXIT_CONTEXT, VM_OC_JUMP_AND_EXIT_CONTEXT, VM_OC_GET_BRANCH, 0 },
  { CBC_BRANCH_IF_STRICT_EQUAL_2, VM_OC_BRANCH_IF_STRICT_EQUAL, VM_OC_GET_BRANCH, 0 },
  { CBC_POP_BLOCK, VM_OC_POP_BLOCK, VM_OC_GET_NONE, VM_OC_PUT_BLOCK },
  { CBC_THROW, VM_OC_THROW, VM_OC_GET_STACK, 0 },
  { CBC_SET_PROPERTY, VM_OC_SET_PROPERTY, VM_OC_GET_STACK_LITERAL, 0 },
  { CBC_PUSH_THREE_LITERALS, VM_OC_PUSH_THREE, VM_OC_GET_LITERAL_LITERAL, 0 },
  { CBC_PUSH_THIS_LITERAL, VM_OC_PUSH_TWO, VM_OC_GET_THIS_LITERAL, 0 },
  { CBC_PUSH_PROP, VM_OC_PROP_GET, VM_OC_GET_STACK_STACK, VM_OC_PUT_STACK },
  { CBC_PUSH_PROP_THIS_LITERAL, VM_OC_PROP_GET, VM_OC_GET_THIS_LITERAL, VM_OC_PUT_STACK },
  { CBC_PUSH_IDENT_REFERENCE, VM_OC_IDENT_REFERENCE, VM_OC_GET_NONE, 0 },
  { CBC_PUSH_PROP_REFERENCE, VM_OC_PROP_REFERENCE, VM_OC_GET_NONE, VM_OC_PUT_STACK },
  { CBC_PUSH_PROP_LITERAL_REFERENCE, VM_OC_PROP_REFERENCE, VM_OC_GET_LITERAL, VM_OC_PUT_STACK },
  { CBC_NEW1, VM_OC_NEW, VM_OC_GET_NONE, VM_OC_PUT_STACK },
  { CBC_RETURN_WITH_LITERAL, VM_OC_RET, VM_OC_GET_LITERAL, 0 },
  { CBC_NEGATE_LITERAL, VM_OC_MINUS, VM_OC_GET_LITERAL, VM_OC_PUT_STACK },
  { CBC_TYPEOF_IDENT, VM_OC_TYPEOF_IDENT, VM_OC_GET_NONE, VM_OC_PUT_STACK },
  { CBC_BIT_XOR_TWO_LITERALS, VM_OC_BIT_XOR, VM_OC_GET_LITERAL_LITERAL, VM_OC_PUT_STACK },
  { CBC_INSTANCEOF_RIGHT_LITERAL, VM_OC_INSTANCEOF, VM_OC_GET_STACK_LITERAL, VM_OC_PUT_STACK },
  { CBC_SUBTRACT, VM_OC_SUB, VM_OC_GET_STACK_STACK, VM_OC_PUT_STACK },
  { CBC_DELETE_PUSH_RESULT, VM_OC_PROP_DELETE, VM_OC_GET_STACK_STACK, VM_OC_PUT_STACK },
  { CBC_PRE_DECR_BLOCK, VM_OC_PROP_PRE_DECR, VM_OC_GET_STACK_STACK, VM_OC_PUT_REFERENCE | VM_OC_PUT_BLOCK },
  { CBC_POST_INCR_IDENT, VM_OC_POST_INCR, VM_OC_GET_LITERAL, VM_OC_PUT_IDENT },
  { CBC_POST_DECR_PUSH_RESULT, VM_OC_PROP_POST_DECR, VM_OC_GET_STACK_STACK, VM_OC_PUT_REFERENCE | VM_OC_PUT_STACK },
  { CBC_CALL_PROP_PUSH_RESULT, VM_OC_CALL, VM_OC_GET_NONE, VM_OC_PUT_STACK },
  { CBC_CALL2_BLOCK, VM_OC_CALL, VM_OC_GET_NONE, VM_OC_PUT_BLOCK },
  { CBC_ASSIGN, VM_OC_ASSIGN, VM_OC_GET_STACK, VM_OC_PUT_REFERENCE },
  { CBC_ASSIGN_SET_IDENT_PUSH_RESULT, VM_OC_ASSIGN, VM_OC_GET_STACK, VM_OC_PUT_IDENT | VM_OC_PUT_STACK },
  { CBC_ASSIGN_LITERAL_SET_IDENT_BLOCK, VM_OC_ASSIGN, VM_OC_GET_LITERAL, VM_OC_PUT_IDENT | VM_OC_PUT_BLOCK },
  { CBC_ASSIGN_PROP_THIS_LITERAL, VM_OC_ASSIGN_PROP_THIS, VM_OC_GET_LITERAL, VM_OC_PUT_REFERENCE },
  { CBC_ASSIGN_UNS_RIGHT_SHIFT, VM_OC_UNS_RIGHT_SHIFT, VM_OC_GET_STACK_STACK, VM_OC_PUT_REFERENCE },
  { CBC_ASSIGN_MULTIPLY_LITERAL, VM_OC_MUL, VM_OC_GET_STACK_LITERAL, VM_OC_PUT_REFERENCE },
  { CBC_END, VM_OC_NONE, VM_OC_GET_NONE, 0 },
  { VM_OC_EXT_INDEX (CBC_EXT_NOP), VM_OC_NONE, VM_OC_GET_NONE, 0 },
  { VM_OC_EXT_INDEX (CBC_EXT_WITH_CREATE_CONTEXT_2), VM_OC_WITH, VM_OC_GET_BRANCH, 0 },
  { VM_OC_EXT_INDEX (CBC_EXT_FOR_IN_GET_NEXT), VM_OC_FOR_IN_GET_NEXT, VM_OC_GET_NONE, VM_OC_PUT_STACK },
  { VM_OC_EXT_INDEX (CBC_EXT_BRANCH_IF_FOR_IN_HAS_NEXT), VM_OC_FOR_IN_HAS_NEXT, VM_OC_GET_BRANCH,
    VM_OC_BACKWARD_BRANCH },
  { VM_OC_EXT_INDEX (CBC_EXT_SET_SETTER), VM_OC_SET_SETTER, VM_OC_GET_LITERAL_LITERAL, 0 },
  { VM_OC_EXT_INDEX (CBC_EXT_CATCH_3), VM_OC_CATCH, VM_OC_GET_BRANCH, 0 },
  { VM_OC_EXT_INDEX (CBC_EXT_FINALLY), VM_OC_FINALLY, VM_OC_GET_BRANCH, 0 },
  { VM_OC_EXT_INDEX (CBC_EXT_PUSH_UNDEFINED_BASE), VM_OC_PUSH_UNDEFINED_BASE, VM_OC_GET_NONE, 0 },
  { VM_OC_EXT_INDEX (CBC_EXT_ASSIGN_ADD_PUSH_RESULT), VM_OC_ADD, VM_OC_GET_STACK_STACK,
    VM_OC_PUT_REFERENCE | VM_OC_PUT_STACK },
  { VM_OC_EXT_INDEX (CBC_EXT_ASSIGN_BIT_XOR_LITERAL_PUSH_RESULT), VM_OC_BIT_XOR, VM_OC_GET_STACK_LITERAL,
    VM_OC_PUT_REFERENCE | VM_OC_PUT_STACK },
  { VM_OC_EXT_INDEX (CBC_EXT_ASSIGN_LEFT_SHIFT_BLOCK), VM_OC_LEFT_SHIFT, VM_OC_GET_STACK_STACK,
    VM_OC_PUT_REFERENCE | VM_OC_PUT_BLOCK },
  { VM_OC_EXT_INDEX (CBC_EXT_END), VM_OC_NONE, VM_OC_GET_NONE, 0 },
};

// Compares whole words, so a stray bit fails as surely as a missing one. For CBC_JUMP_BACKWARD the
// word must be exactly VM_OC_JUMP, the shifted VM_OC_GET_BRANCH and VM_OC_BACKWARD_BRANCH ORed
// together.
TEST (vm_decode_test, words_of_each_family)
{
  for (const vm_decode_case_t &c : vm_decode_cases)
  {
    const uint16_t word = vm_opcode_decode_table[c.index];
    EXPECT_EQ (word, c.group | VM_OC_GET_ARGS_CREATE_INDEX (c.args) | c.put_bits) << "table index " << c.index;
  }
}

/* The operand kind follows the flag byte for every entry: branches take a
 * branch (backward ones negated), and a literal operand kind is read only
 * where the opcode has one. */
TEST (vm_decode_test, operands_agree_with_the_flag_bytes)
{
  // Walks the whole table, so an opcode that has no row in vm_decode_cases is still checked for
  // consistency with its flag byte.
  for (uint32_t index = 0; index < VM_OC_DECODE_TABLE_SIZE; index++)
  {
    // Basic opcodes fill the indexes up to and including CBC_END and extended ones follow.
    // Subtracting VM_OC_EXT_INDEX (0) turns a table index back into an extended opcode number,
    // which is what cbc_ext_flags is indexed by.
    const bool is_ext = index > CBC_END;
    const uint8_t flags = is_ext ? cbc_ext_flags[index - VM_OC_EXT_INDEX (0)] : cbc_flags[index];
    const uint16_t word = vm_opcode_decode_table[index];
    const uint32_t args = VM_OC_GET_ARGS_INDEX (word);

    EXPECT_LT (VM_OC_GROUP_GET_INDEX (word), (uint32_t) VM_OC__COUNT) << index;
    // Comparing two truth values checks both directions: a branch flag without the branch operand
    // kind fails, and so does the reverse.
    EXPECT_EQ (args == VM_OC_GET_BRANCH, (flags & CBC_HAS_BRANCH_ARG) != 0) << index;
    // The direction is taken from the flag byte only when the opcode has a branch argument; for
    // other opcodes the backward bit must be clear.
    EXPECT_EQ ((word & VM_OC_BACKWARD_BRANCH) != 0,
               (flags & CBC_HAS_BRANCH_ARG) != 0 && CBC_BRANCH_IS_BACKWARD (flags))
      << index;

    // Depends on the numeric order of the VM_OC_GET_ kinds: everything from VM_OC_GET_LITERAL
    // upwards counts as reading a literal. A new kind that reads none has to be numbered below it.
    // The check runs one way, so a literal flag without a literal kind is accepted.
    if (args >= VM_OC_GET_LITERAL)
    {
      EXPECT_TRUE (flags & (CBC_HAS_LITERAL_ARG | CBC_HAS_LITERAL_ARG2)) << index;
    }
    // The identifier to store into is itself a literal argument. CBC_ASSIGN_SET_IDENT_PUSH_RESULT
    // shows why this needs its own check: its value comes from the stack, so the operand kind
    // alone says nothing about a literal.
    if ((word & VM_OC_PUT_IDENT) != 0)
    {
      EXPECT_TRUE (flags & CBC_HAS_LITERAL_ARG) << index;
    }
    // A result may go to the stack or to the block result, not to both. Likewise identifier and
    // reference are alternative targets, but one of them may be combined with stack or block, as
    // in CBC_PRE_DECR_BLOCK.
    EXPECT_FALSE ((word & VM_OC_PUT_STACK) && (word & VM_OC_PUT_BLOCK)) << index;
    EXPECT_FALSE ((word & VM_OC_PUT_IDENT) && (word & VM_OC_PUT_REFERENCE)) << index;
  }
}

/* ----------------------------------------------------------- script runs */

class vm_test : public ecma_value_test
{
protected:
  /* Runs source as global code; the result or the error mark. */
  static ecma_value_t run (const char *source_p)
  {
    ecma_compiled_code_t *bytecode_p = NULL;
    const ecma_value_t parsed =
      parser_parse_script (NULL, 0, (const lit_utf8_octet_t *) source_p, strlen (source_p), false, &bytecode_p);

    // This expectation does not stop the function, so the branch below still has to deal with a
    // source that failed to parse.
    EXPECT_EQ (parsed, ECMA_VALUE_BOOLEAN_TRUE) << source_p;

    if (parsed != ECMA_VALUE_BOOLEAN_TRUE)
    {
      // A failed parse leaves its error in the context. It is freed and the slot reset so that a
      // later run in the same test does not meet it, and undefined is returned because no error is
      // pending any more for take_thrown to collect.
      ecma_free_value (ZORVY_CONTEXT (ecma_pending_error_value));
      ZORVY_CONTEXT (ecma_pending_error_value) = ECMA_VALUE_UNDEFINED;
      return ECMA_VALUE_UNDEFINED;
    }

    const ecma_value_t result = vm_run_global (bytecode_p);
    // Drops the reference obtained from the parser; vm_run_global leaves it with the caller,
    // unlike vm_run_eval. The result is a value of its own, which the caller of run must free.
    ecma_bytecode_deref (bytecode_p);
    return result;
  }

  /* The thrown value, taken over from the context. */
  static ecma_value_t take_thrown (ecma_value_t result)
  {
    // Must be called while the error is still pending, before another run. Ownership moves to the
    // caller, and resetting the slot keeps the context from holding a value that the caller will
    // free.
    EXPECT_EQ (result, ECMA_VALUE_ERROR_MARK);
    const ecma_value_t thrown = ZORVY_CONTEXT (ecma_pending_error_value);
    ZORVY_CONTEXT (ecma_pending_error_value) = ECMA_VALUE_UNDEFINED;
    return thrown;
  }

  // Reduces a run to text for comparison. Anything thrown becomes "<error>" whatever its value,
  // and a source that does not parse yields "undefined" next to the failed expectation in run.
  static std::string run_text (const char *source_p)
  {
    const ecma_value_t result = run (source_p);

    if (result == ECMA_VALUE_ERROR_MARK)
    {
      ecma_free_value (take_thrown (result));
      return "<error>";
    }

    const ecma_value_t string = ecma_op_to_string (result);
    ecma_free_value (result);
    return take_text (string);
  }

  // The caller keeps its own reference to value: set_global_function releases the function right
  // after this call, and from then on the global property keeps it alive.
  static void set_global (const char *name_p, ecma_value_t value)
  {
    ecma_object_t *global_p = ecma_builtin_get (ECMA_BUILTIN_ID_GLOBAL);
    ecma_string_t *name_str_p =
      ecma_new_ecma_string_from_utf8 ((const lit_utf8_octet_t *) name_p, (lit_utf8_byte_count_t) strlen (name_p));
    ecma_free_value (ecma_op_object_put (global_p, name_str_p, value, true));
    ecma_deref_ecma_string (name_str_p);
    ecma_deref_object (global_p);
  }

  static void set_global_function (const char *name_p, zorvy_host_handler_t handler_p)
  {
    ecma_object_t *func_p = ecma_op_create_external_function_object (handler_p);
    set_global (name_p, ecma_make_object_value (func_p));
    ecma_deref_object (func_p);
  }
};

/* Value forms at the edges of the fast paths: a result that fits is a
 * direct integer, one that does not is boxed. */
TEST_F (vm_test, fast_path_results_keep_the_canonical_form)
{
  typedef struct
  {
    const char *source_p;
    // True expects a direct integer, false a boxed number; the numeric value itself is not
    // compared in the loop.
    bool is_direct;
  } form_case_t;

  // With 64-bit floats the largest direct integer is 134217727: 11585 squared is 134212225 and
  // fits, 11586 squared is 134235396 and does not. With 32-bit floats it is 8388607: 2896 squared
  // is 8386816, 2897 squared is 8392609. The three bitwise rows with a conditional flag all give
  // -8388608, direct only in the 64-bit build. -1 >>> 28 is 15 and 0.5 + 0.5 is 1, so both become
  // direct, while -4 % 2 and 0 * -5 give negative zero, whose sign an integer cannot carry.
  static const form_case_t cases[] = {
#if ZORVY_NUMBER_TYPE_FLOAT64
    { "11585 * 11585", true },
    { "var a = 11586; a * a", false },
    { "var m = 134217727; m++; m", false },
    { "var m = -134217728; --m", false },
    { "var m = 134217726; ++m", true },
    { "134217727 + 1", false },
    { "-134217728 - 1", false },
#else
    { "2896 * 2896", true },
    { "var a = 2897; a * a", false },
    { "var m = 8388607; m++; m", false },
    { "var m = -8388607; --m", false },
    { "8388607 + 1", false },
#endif
    { "-8388607 & -2", ZORVY_NUMBER_TYPE_FLOAT64 != 0 },
    { "8388607 ^ -1", ZORVY_NUMBER_TYPE_FLOAT64 != 0 },
    { "~8388607", ZORVY_NUMBER_TYPE_FLOAT64 != 0 },
    { "-1 >>> 0", false },
    { "1 << 31", false },
    { "-1 >>> 28", true },
    { "0.5 + 0.5", true },
    { "0.5 + 1", false },
    { "-4 % 2", false },
    { "0 * -5", false },
    { "6 % 4", true },
    { "function f (o) { return o.p++; } f ({ p: 5 })", true }, /* keeps one more slot than its stack depth */
  };

  for (const form_case_t &c : cases)
  {
    const ecma_value_t result = run (c.source_p);

    // Accepts both number forms. The test stops here for anything else, since asking whether a
    // value is direct or boxed has no meaning for a non-number.
    ASSERT_TRUE (ecma_is_value_number (result)) << c.source_p;
    EXPECT_EQ (ecma_is_value_integer_number (result), c.is_direct) << c.source_p;
    ecma_free_value (result);
  }

  // The loop checks form alone, so two values are checked here as well. Clearing the lowest bit of
  // -8388607 gives -8388608.
  EXPECT_EQ (run_text ("-8388607 & -2"), "-8388608");
  // Dividing 1 by the remainder tells the zeros apart: a boxed positive zero would pass the form
  // check but give Infinity.
  EXPECT_EQ (run_text ("1 / (-4 % 2)"), "-Infinity");
}

/* An abort passes every catch and finally block and keeps its abort status. */
static zorvy_api_value_t
vm_test_abort_handler (const zorvy_api_value_t function_obj,
                       const zorvy_api_value_t this_val,
                       const zorvy_api_value_t args_p[],
                       const zorvy_length_t args_count)
{
  ZORVY_UNUSED (function_obj);
  ZORVY_UNUSED (this_val);
  ZORVY_UNUSED (args_p);
  ZORVY_UNUSED (args_count);
  // The false argument makes this an abort instead of an exception. The 7 is the value the test
  // later expects to find pending.
  return ecma_create_error_reference (ecma_make_integer_value (7), false);
}

// Counterpart of the abort handler that differs in the exception flag and the value, so the two
// runs of the test compare one property.
static zorvy_api_value_t
vm_test_throw_handler (const zorvy_api_value_t function_obj,
                       const zorvy_api_value_t this_val,
                       const zorvy_api_value_t args_p[],
                       const zorvy_length_t args_count)
{
  ZORVY_UNUSED (function_obj);
  ZORVY_UNUSED (this_val);
  ZORVY_UNUSED (args_p);
  ZORVY_UNUSED (args_count);
  // With true the script can catch it. In the second script the inner catch appends 'c' and 8, the
  // inner finally 'f' and the outer finally 'F', which gives "c8fF".
  return ecma_create_error_reference (ecma_make_integer_value (8), true);
}

TEST_F (vm_test, abort_runs_no_catch_or_finally)
{
  set_global_function ("abort_now", vm_test_abort_handler);
  set_global_function ("throw_now", vm_test_throw_handler);

  // The abort starts inside a try within a with within a for-in, and a further try surrounds the
  // call at global level. It therefore has to unwind several kinds of block context and cross a
  // function frame, and any handler that ran would leave a letter in trace.
  const ecma_value_t result = run ("var trace = '';"
                                   "function f () {"
                                   "  for (var k in { a: 1 }) {"
                                   "    with ({}) {"
                                   "      try { abort_now (); } catch (e) { trace += 'c'; } finally { trace += 'f'; }"
                                   "    }"
                                   "  }"
                                   "}"
                                   "try { f (); } catch (e) { trace += 'outer'; } finally { trace += 'F'; }");

  // Read before anything else runs, because the status word belongs to the error still pending. A
  // clear exception bit marks it as an abort.
  EXPECT_EQ ((ZORVY_CONTEXT (ecma_status_word) & ECMA_STATUS_ERROR_IS_EXCEPTION), 0u);
  EXPECT_EQ (take_thrown (result), ecma_make_integer_value (7));
  // A global var outlives its run, so a second script can read what the first one left. It also
  // shows that scripts still run after an abort.
  EXPECT_EQ (run_text ("trace"), "");

  /* The same shape with an exception runs every handler. */
  EXPECT_EQ (run_text ("trace = '';"
                       "try { try { throw_now (); } catch (e) { trace += 'c' + e; } finally { trace += 'f'; } }"
                       "finally { trace += 'F'; }"
                       "trace"),
             "c8fF");
}

/* A declaration over a global accessor: a configurable one gives way to a
 * data property without its setter running, a fixed one refuses the run. */
static zorvy_api_value_t
vm_test_throwing_setter (const zorvy_api_value_t function_obj,
                         const zorvy_api_value_t this_val,
                         const zorvy_api_value_t args_p[],
                         const zorvy_length_t args_count)
{
  ZORVY_UNUSED (function_obj);
  ZORVY_UNUSED (this_val);
  ZORVY_UNUSED (args_p);
  ZORVY_UNUSED (args_count);
  // Throws a TypeError whenever it is called, so a declaration that went through the setter would
  // not pass as a plain store.
  return ecma_create_error_reference (ecma_make_object_value (ecma_new_standard_error (ECMA_STD_ERROR_TYPE)), true);
}

TEST_F (vm_test, prologue_declarations_over_global_properties)
{
  ecma_object_t *global_p = ecma_builtin_get (ECMA_BUILTIN_ID_GLOBAL);
  ecma_object_t *setter_p = ecma_op_create_external_function_object (vm_test_throwing_setter);
  ecma_string_t *name_p = ecma_new_ecma_string_from_utf8 ((const lit_utf8_octet_t *) "guarded", 7);

  ecma_string_t *fixed_name_p = ecma_new_ecma_string_from_utf8 ((const lit_utf8_octet_t *) "fixed", 5);

  // Both accessors share one setter and have no getter. They differ in being configurable:
  // "guarded" may be redefined as a data property, "fixed" may not.
  ecma_create_named_accessor_property (global_p, name_p, NULL, setter_p, ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE, NULL);
  ecma_create_named_accessor_property (global_p, fixed_name_p, NULL, setter_p, ECMA_PROPERTY_ATTR_ENUMERABLE, NULL);
  // The properties now hold what they need, so the local references can go. global_p is kept, as
  // its extensible flag is changed further down.
  ecma_deref_ecma_string (fixed_name_p);
  ecma_deref_ecma_string (name_p);
  ecma_deref_object (setter_p);

  // The suffix proves that the statement after the declaration ran, and "function" that the
  // accessor was replaced.
  EXPECT_EQ (run_text ("function guarded () {} typeof guarded + ' ran'"), "function ran");
  // The script would end in 1 if it were allowed to start, so the error text shows that the
  // declaration stopped it.
  EXPECT_EQ (run_text ("function fixed () {} 1"), "<error>");
  // A run refused in its prologue must still take its frame off the context chain; a leftover
  // pointer would make later code believe that a script is active.
  EXPECT_EQ (ZORVY_CONTEXT (vm_top_context_p), nullptr);

  /* A global object that takes no new properties fails the run before its
   * first statement, in strict and in sloppy code; names already there are
   * declared again without harm. */
  ecma_set_object_extensible (global_p, false);
  EXPECT_EQ (run_text ("'use strict'; var refused; 1"), "<error>");
  EXPECT_EQ (run_text ("function refused_f () {} 1"), "<error>");
  // Sloppy code ignores an assignment that cannot create a property, so a run that got past its
  // declarations would answer "undefined" here instead of failing.
  EXPECT_EQ (run_text ("guarded = 2; var refused2 = 1; typeof refused2"), "<error>");
  EXPECT_EQ (ZORVY_CONTEXT (vm_top_context_p), nullptr);
  // Works on the locked global object because "guarded" became a data property in the first run
  // above. The typeof shows that the refused function left no binding behind.
  EXPECT_EQ (run_text ("var guarded; typeof refused_f"), "undefined");
  ecma_set_object_extensible (global_p, true);
  ecma_deref_object (global_p);
}

/* Eval consumes the block it is given; direct eval sees the caller's scope. */
TEST_F (vm_test, eval_entries)
{
  // Also creates the global x that the next line reads, so these two runs must stay in this order.
  EXPECT_EQ (run_text ("var x = 'global'; function f () { var x = 'local'; return eval ('x'); } f ()"), "local");
  // The comma expression calls eval as a plain value, which makes the call indirect: the code runs
  // in global scope and misses the local x.
  EXPECT_EQ (run_text ("function g () { var x = 'local'; return (0, eval) ('x'); } g ()"), "global");
  // In a strict caller the variables of the evaluated code stay in a scope of their own, so y does
  // not reach h.
  EXPECT_EQ (run_text ("function h () { 'use strict'; eval ('var y = 1'); return typeof y; } h ()"), "undefined");
  // A binding declared by eval code can be deleted, unlike one from an ordinary global var, for
  // which delete gives false.
  EXPECT_EQ (run_text ("eval ('var z = 2'); delete z"), "true");

  const char *source_p = "40 + 2";
  ecma_compiled_code_t *bytecode_p = NULL;
  ASSERT_EQ (parser_parse_script (NULL, 0, (const lit_utf8_octet_t *) source_p, strlen (source_p), false, &bytecode_p),
             ECMA_VALUE_BOOLEAN_TRUE);
  // The count goes from 1 to 2 here and back to 1 when vm_run_eval consumes its reference. Without
  // the extra one the block could not be read afterwards to check refs.
  ecma_bytecode_ref (bytecode_p);
  const ecma_value_t result = vm_run_eval (bytecode_p, false);
  EXPECT_EQ (result, ecma_make_integer_value (42));
  EXPECT_EQ (bytecode_p->refs, 1u);
  ecma_bytecode_deref (bytecode_p);
}

/* Code run in place: the prologue follows the pointer to the real first instruction. */
TEST_F (vm_test, byte_code_pointer_moves_the_code_start)
{
  const char *source_p = "var a = 40; a + 2";
  ecma_compiled_code_t *original_p = NULL;
  ASSERT_EQ (parser_parse_script (NULL, 0, (const lit_utf8_octet_t *) source_p, strlen (source_p), false, &original_p),
             ECMA_VALUE_BOOLEAN_TRUE);

  const cbc_code_ranges_t ranges = cbc_get_code_ranges (original_p);
  ASSERT_EQ (ranges.const_literal_end, ranges.literal_end); /* no code literals to carry over */

  // Registers have no stored value, so the literal values begin at register_end. With register_end
  // 2 and literal_end 5, for example, three values would follow the header.
  const size_t head_size = ranges.header_size + (ranges.literal_end - ranges.register_end) * sizeof (ecma_value_t);
  // Points into the original block, which therefore has to outlive the run; that is why original_p
  // is released last.
  const uint8_t *code_p = (const uint8_t *) original_p + head_size;
  // Room for the head, a one-byte opcode and a pointer. It is rounded up because the block_size
  // field counts units of ZMEM_ALIGNMENT, and a remainder would be lost in the division.
  const size_t block_size = ZMEM_ALIGN_UP (head_size + 1 + sizeof (const uint8_t *));
  uint8_t *block_p = (uint8_t *) zmem_heap_alloc_block (block_size);

  memset (block_p, 0, block_size);
  // A plain byte copy: the literal values gain no references. The copy is thus freed as raw memory
  // below, while original_p stays their owner.
  memcpy (block_p, original_p, head_size);
  block_p[head_size] = CBC_SET_BYTECODE_PTR;
  // The pointer starts one byte after the opcode and may be unaligned, so it is copied bytewise
  // instead of stored through a pointer type. The size field copied from the original is then
  // replaced, as this block has its own length.
  memcpy (block_p + head_size + 1, &code_p, sizeof (code_p));
  ((ecma_compiled_code_t *) block_p)->block_size = (uint16_t) (block_size / ZMEM_ALIGNMENT);

  EXPECT_EQ (vm_run_global ((const ecma_compiled_code_t *) block_p), ecma_make_integer_value (42));

  zmem_heap_free_block (block_p, block_size);
  ecma_bytecode_deref (original_p);
}

TEST_F (vm_test, strict_mode_question_needs_a_frame)
{
  // EXPECT_EXIT runs the call in a child process, so the failed internal assertion ends that
  // process and not the test program. No script is running at this point, hence there is no frame
  // to ask.
  EXPECT_EXIT (vm_is_strict_mode (), testing::ExitedWithCode (ERR_FAILED_INTERNAL_ASSERTION), "");
  // In contrast to the strict mode question, this one has an answer without a frame.
  EXPECT_FALSE (vm_is_direct_eval_form_call ());
}

/* ------------------------------------------------ recursion on small stacks */

typedef struct
{
  const char *source_p;
  // The script's result as text, or "parse error" or "uncaught". The thread writes it and the test
  // reads it after the join, so no lock is needed.
  std::string outcome;
} vm_thread_run_t;

// The engine is started, used and shut down inside this function, so parsing and running both take
// place on the small stack. Failures are reported through outcome, which the test compares.
static void *
vm_test_run_on_thread (void *arg_p)
{
  vm_thread_run_t *run_p = (vm_thread_run_t *) arg_p;
  zorvy_init (ZORVY_START_PLAIN);

  ecma_compiled_code_t *bytecode_p = NULL;
  const ecma_value_t parsed = parser_parse_script (NULL,
                                                   0,
                                                   (const lit_utf8_octet_t *) run_p->source_p,
                                                   strlen (run_p->source_p),
                                                   false,
                                                   &bytecode_p);

  if (parsed != ECMA_VALUE_BOOLEAN_TRUE)
  {
    run_p->outcome = "parse error";
    ecma_free_value (ZORVY_CONTEXT (ecma_pending_error_value));
  }
  else
  {
    const ecma_value_t result = vm_run_global (bytecode_p);
    ecma_bytecode_deref (bytecode_p);

    if (result == ECMA_VALUE_ERROR_MARK)
    {
      run_p->outcome = "uncaught";
      ecma_free_value (ZORVY_CONTEXT (ecma_pending_error_value));
    }
    else
    {
      const ecma_value_t string = ecma_op_to_string (result);
      ecma_string_t *string_p = ecma_get_string_from_value (string);
      // The text is copied out of the engine, as the engine string is released here and outcome is
      // read after zorvy_cleanup.
      std::string text (ecma_string_get_size (string_p), '\0');
      ecma_string_copy_to_cesu8_buffer (string_p, (lit_utf8_octet_t *) text.data (), (lit_utf8_byte_count_t) text.size ());
      run_p->outcome = text;
      ecma_free_value (string);
      ecma_free_value (result);
    }
  }

  // Comes after both branches have released their values, since these belong to the engine being
  // shut down.
  zorvy_cleanup ();
  return NULL;
}

/* Each chain of script calls ends in a RangeError that the script catches,
 * on a stack as small as the Windows default. */
TEST (vm_recursion_test, chains_end_in_range_error_on_a_1_mib_stack)
{
  static const char *const sources[] = {
    "function f (n) { return f (n + 1) + 1; }"
    "try { f (0); 'no error' } catch (e) { e instanceof RangeError }",

    /* Wide frames: many registers and a deep operand stack per call. */
    "function w (n) {"
    "  var a = n, b = n, c = n, d = n, e = n, g = n, h = n, i = n, j = n, k = n;"
    "  return w (n + 1) + [a, b, c, d, e, g, h, i, j, k, a, b, c, d, e, g, h, i, j, k,"
    "                      a, b, c, d, e, g, h, i, j, k, a, b, c, d, e, g, h, i, j, k].length;"
    "}"
    "try { w (0); 'no error' } catch (e) { e instanceof RangeError }",

    /* Getters, constructors and eval re-enter the interpreter without a call opcode. */
    "var o = { get p () { return this.p; } };"
    "try { o.p; 'no error' } catch (e) { e instanceof RangeError }",

    "function C () { new C (); }"
    "try { new C (); 'no error' } catch (e) { e instanceof RangeError }",

    "function ev () { eval ('ev ()'); }"
    "try { ev (); 'no error' } catch (e) { e instanceof RangeError }",

    /* After the error the same chain can run again. */
    "function r (n) { return n == 0 ? 0 : 1 + r (n - 1); }"
    "function inf () { inf (); }"
    "try { inf (); } catch (e) {}"
    "r (100)",
  };
  // Paired with sources by position, and the loop counts sources alone, so a new script needs its
  // entry here at the same place. The last one adds 1 a hundred times to r (0), giving 100, after
  // the error from inf was caught.
  static const char *const expected[] = { "true", "true", "true", "true", "true", "100" };

  for (size_t i = 0; i < sizeof (sources) / sizeof (sources[0]); i++)
  {
    // Each script gets its own thread and engine start, so no globals carry over. The struct lives
    // in this loop iteration, which is why the join must come before its end.
    vm_thread_run_t run = { sources[i], "" };
    pthread_attr_t attr;
    ASSERT_EQ (pthread_attr_init (&attr), 0);
    // Must be set before pthread_create, which reads the attributes; 1024 * 1024 is 1048576 bytes.
    // On a larger default stack the test would no longer show that the recursion bound acts early
    // enough.
    ASSERT_EQ (pthread_attr_setstacksize (&attr, 1024 * 1024), 0);
    pthread_t thread;
    ASSERT_EQ (pthread_create (&thread, &attr, vm_test_run_on_thread, &run), 0);
    ASSERT_EQ (pthread_join (thread, NULL), 0);
    pthread_attr_destroy (&attr);

    EXPECT_EQ (run.outcome, expected[i]) << sources[i];
  }
}
