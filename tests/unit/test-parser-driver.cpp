/* Parser driver: entries, parameters, the error exit, thrown values, listings of small programs, failing programs. */
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "ecma-exceptions.h"
#include "ecma-objects.h"
#include "js-parser.h"
#include "compiled-code-check.h"
#include "parser-emit-fixture.h"

namespace
{
// Gives each test a freshly started engine. Blocks and values a test obtains have to be released
// before its body ends, because the engine is stopped right after it.
class ParserDriverTest : public ::testing::Test
{
protected:
  void SetUp () override
  {
    zorvy_init (ZORVY_START_PLAIN);
  }

  void TearDown () override
  {
    zorvy_cleanup (); /* checks the heap is empty after every path */
  }
};

/* One compilation through parser_parse_source; the block is released at the end of the scope. */
struct source_run_t
{
  // Filled in by the parser. An error code of 0 means success; otherwise line and column tell
  // where the source was refused.
  parser_error_location_t error;
  // Holds one reference to the block, or NULL after a failed compilation.
  ecma_compiled_code_t *compiled_code_p;

  // A NULL argument list compiles a script and an empty string compiles a function without
  // parameters. The two differ in what they allow, for example a return statement.
  source_run_t (const char *arg_list_p, const std::string &source, bool is_strict = false)
  {
    // The length is 0 for a NULL list because strlen may not be given a null pointer. The source
    // goes in with its own size, so it does not depend on a terminating zero.
    compiled_code_p = parser_parse_source ((const lit_utf8_octet_t *) arg_list_p,
                                           arg_list_p == NULL ? 0 : strlen (arg_list_p),
                                           (const lit_utf8_octet_t *) source.data (),
                                           source.size (),
                                           is_strict,
                                           &error);
  }

  ~source_run_t ()
  {
    // A failed run has no block to give back, so tests can use the same holder for sources that
    // must fail.
    if (compiled_code_p != NULL)
    {
      ecma_bytecode_deref (compiled_code_p);
    }
  }
};

// Builds a list of distinct names: 3 gives "p0, p1, p2" and 0 gives an empty string. The tests use
// it for parameters as well as for call arguments.
std::string
parameter_list (uint32_t count)
{
  std::string text;

  for (uint32_t i = 0; i < count; i++)
  {
    text += (i == 0 ? "p" : ", p") + std::to_string (i);
  }
  return text;
}

// The smallest block there is: no literals, no stack, one return instruction, 16 bytes in total.
TEST_F (ParserDriverTest, an_empty_script_only_returns)
{
  source_run_t run (NULL, "");

  ASSERT_NE (run.compiled_code_p, nullptr);
  EXPECT_EQ (run.error.error, 0u);

  block_view_t view = block_view (run.compiled_code_p);
  EXPECT_EQ (view.status_flags, CBC_CODE_FLAGS_FUNCTION);
  EXPECT_EQ (view.literal_end, 0u);
  EXPECT_EQ (view.stack_limit, 0u);
  EXPECT_EQ (view.size, 16u);
  EXPECT_TRUE (code_is (run.compiled_code_p, { CBC_RETURN_WITH_BLOCK }));

  // The strict argument alone sets the strict flag, with no directive in the source.
  source_run_t strict_run (NULL, "", true);
  EXPECT_EQ (block_view (strict_run.compiled_code_p).status_flags, CBC_CODE_FLAGS_FUNCTION | CBC_CODE_FLAGS_STRICT);
}

TEST_F (ParserDriverTest, an_argument_list_makes_function_code)
{
  const struct
  {
    const char *arg_list_p;
    // Counts positions and not different names, so "a, a" gives 2.
    uint32_t arguments;
  } cases[] = {
    { "", 0 }, { " ", 0 }, { "a, b", 2 }, { "a,b,c", 3 }, { "/* x */ a\n,\tb", 2 }, { "a, a", 2 },
  };

  for (const auto &c : cases)
  {
    source_run_t run (c.arg_list_p, "");

    SCOPED_TRACE (c.arg_list_p);
    ASSERT_NE (run.compiled_code_p, nullptr);

    block_view_t view = block_view (run.compiled_code_p);
    // Each parameter takes one register and one literal index. The body is empty and adds nothing,
    // so the three range ends agree.
    EXPECT_EQ (view.argument_end, c.arguments);
    EXPECT_EQ (view.register_end, c.arguments);
    EXPECT_EQ (view.literal_end, c.arguments);
    // No parameter is used by a nested function or through arguments, so the names can stay in
    // registers and the call needs no environment.
    EXPECT_EQ (view.status_flags, CBC_CODE_FLAGS_FUNCTION | CBC_CODE_FLAGS_NO_LEXICAL_ENV);
  }

  // 255 is the largest accepted number; the next test shows that one more is refused. The string
  // is kept in a variable because the run is given a pointer into it.
  std::string many = parameter_list (255);
  source_run_t run (many.c_str (), "");
  ASSERT_NE (run.compiled_code_p, nullptr);
  EXPECT_EQ (block_view (run.compiled_code_p).argument_end, 255u);
}

TEST_F (ParserDriverTest, bad_parameter_lists_fail_with_their_code_and_position)
{
  // Has to outlive the table below, whose last row stores a pointer to its characters.
  std::string too_many = parameter_list (256);
  const struct
  {
    const char *arg_list_p;
    bool is_strict;
    uint32_t error;
    uint32_t line;
    uint32_t column;
  } cases[] = {
    { "a b", false, PARSER_FAIL_IDENTIFIER_EXPECTED, 1, 3 },
    { "a,", false, PARSER_FAIL_IDENTIFIER_EXPECTED, 1, 3 },
    { "a,\n,b", false, PARSER_FAIL_IDENTIFIER_EXPECTED, 2, 1 },
    { "1", false, PARSER_FAIL_IDENTIFIER_EXPECTED, 1, 1 },
    { "'a'", false, PARSER_FAIL_IDENTIFIER_EXPECTED, 1, 1 },
    { "a)", false, PARSER_FAIL_IDENTIFIER_EXPECTED, 1, 2 },
    { "(a)", false, PARSER_FAIL_IDENTIFIER_EXPECTED, 1, 1 },
    { "a, if", false, PARSER_FAIL_IDENTIFIER_EXPECTED, 1, 4 },
    { "a, @", false, PARSER_FAIL_UNEXPECTED_CHARACTER, 1, 4 },
    { "a, \"b", false, PARSER_FAIL_UNTERMINATED_STRING, 1, 4 },
    { "a /* b", false, PARSER_FAIL_UNTERMINATED_COMMENT, 1, 3 },
    { "a, let", true, PARSER_FAIL_STRICT_RESERVED, 1, 4 },
    { too_many.c_str (), false, PARSER_FAIL_TOO_MANY_ARGUMENTS, 1, (uint32_t) too_many.size () - 3 },
  };

  for (const auto &c : cases)
  {
    // The body is empty, so an error can come from the parameter list alone.
    source_run_t run (c.arg_list_p, "", c.is_strict);

    SCOPED_TRACE (c.arg_list_p);
    EXPECT_EQ (run.compiled_code_p, nullptr);
    EXPECT_EQ (run.error.error, c.error);
    EXPECT_EQ (run.error.line, c.line);
    EXPECT_EQ (run.error.column, c.column);
  }
}

/* Takes the pending error value out of the engine context. */
ecma_value_t
take_pending_error (void)
{
  // A thrown value is announced by a bit in the status word. Without it the stored value would be
  // a leftover and not an exception.
  EXPECT_NE (ZORVY_CONTEXT (ecma_status_word) & ECMA_STATUS_ERROR_IS_EXCEPTION, 0u);

  const ecma_value_t value = ZORVY_CONTEXT (ecma_pending_error_value);

  // The value is copied out before the slot is reset and the bit cleared, so the next compilation
  // starts with nothing pending. From here on the caller holds the value and frees it if it refers
  // to an object.
  ZORVY_CONTEXT (ecma_pending_error_value) = ECMA_VALUE_UNDEFINED;
  ZORVY_CONTEXT (ecma_status_word) &= ~ECMA_STATUS_ERROR_IS_EXCEPTION;
  return value;
}

TEST_F (ParserDriverTest, compile_errors_throw_a_syntax_error_without_message)
{
  // Deliberately not NULL, so the check below proves that a failed call overwrites the pointer.
  ecma_compiled_code_t *compiled_code_p = (ecma_compiled_code_t *) 1;
  const char *arg_list = "a b";

  EXPECT_EQ (parser_parse_script ((const lit_utf8_octet_t *) arg_list, 3, NULL, 0, false, &compiled_code_p),
             ECMA_VALUE_ERROR_MARK);
  EXPECT_EQ (compiled_code_p, nullptr);

  const ecma_value_t thrown = take_pending_error ();
  // Points into the object held by thrown and takes no reference, so thrown must be freed after
  // the last use of error_p.
  ecma_object_t *error_p = ecma_get_object_from_value (thrown);

  EXPECT_EQ (ecma_get_error_type (error_p), ECMA_STD_ERROR_SYNTAX);

  const ecma_value_t message = ecma_op_object_get_by_magic_id (error_p, LIT_MAGIC_STRING_MESSAGE);
  // The property can be read and yields the empty string, so the error carries its type but no
  // text.
  EXPECT_EQ (message, ecma_make_magic_string_value (LIT_MAGIC_STRING__EMPTY));
  ecma_free_value (message);
  ecma_free_value (thrown);

  // The same pointer is used again: after a failure the engine must compile the next source,
  // return true and hand over a block.
  EXPECT_EQ (parser_parse_script ((const lit_utf8_octet_t *) "a", 1, NULL, 0, false, &compiled_code_p),
             ECMA_VALUE_BOOLEAN_TRUE);
  ASSERT_NE (compiled_code_p, nullptr);
  ecma_bytecode_deref (compiled_code_p);
}

/* Takes every block the heap still has; the chain runs through the blocks themselves. */
struct heap_filler_t
{
  // Head of a list threaded through the taken blocks. The first word of a block points to the
  // block taken before it and the second holds its size, so the list needs no memory of its own.
  void *first_p = NULL;

  void fill ()
  {
    // Starts at 1 MiB and halves down to two pointers, the least that can hold the link and the
    // size. Large blocks go first and the smaller sizes then use up the gaps between them.
    for (size_t size = (size_t) 1 << 20; size >= 2 * sizeof (void *); size >>= 1)
    {
      void *block_p;

      // Repeats one size until the heap refuses it. The allocator that returns NULL is needed
      // here, since refusal is the expected end of each round.
      while ((block_p = zmem_heap_alloc_block_null_on_error (size)) != NULL)
      {
        ((void **) block_p)[0] = first_p;
        ((size_t *) block_p)[1] = size;
        first_p = block_p;
      }
    }
  }

  void release ()
  {
    while (first_p != NULL)
    {
      // The link and the size live inside the block, so both are read before the block is freed.
      void *next_p = ((void **) first_p)[0];
      size_t size = ((size_t *) first_p)[1];

      zmem_heap_free_block (first_p, size);
      first_p = next_p;
    }
  }
};

TEST_F (ParserDriverTest, running_out_of_memory_throws_null)
{
  heap_filler_t filler;
  ecma_compiled_code_t *compiled_code_p = NULL;

  // Nothing may be allocated from the heap between this call and the release, apart from the
  // compilations that are meant to fail.
  filler.fill ();
  // Even an empty script needs memory for its block, so it is enough to provoke the failure.
  EXPECT_EQ (parser_parse_script (NULL, 0, (const lit_utf8_octet_t *) "", 0, false, &compiled_code_p),
             ECMA_VALUE_ERROR_MARK);
  EXPECT_EQ (compiled_code_p, nullptr);
  // Null is a plain value that needs no object, so it can be thrown when there is no memory left
  // to build an error.
  EXPECT_EQ (take_pending_error (), ECMA_VALUE_JS_NULL);

  parser_error_location_t error;
  // The lower function throws nothing and reports the shortage through the error record.
  EXPECT_EQ (parser_parse_source ((const lit_utf8_octet_t *) "a, b", 4, NULL, 0, false, &error), nullptr);
  EXPECT_EQ (error.error, PARSER_FAIL_OUT_OF_MEMORY);
  // The blocks must go back before the next compilation and before teardown, which expects an
  // empty heap.
  filler.release ();

  // Shows that the failed attempts left the engine usable once memory is available again.
  source_run_t run (NULL, "");
  EXPECT_NE (run.compiled_code_p, nullptr);
}

TEST_F (ParserDriverTest, the_listing_frames_each_compilation)
{
  // The log level belongs to the port and outlives a restart of the engine, so it is saved here
  // and restored by hand.
  const zorvy_port_log_level_t level = zorvy_port_default_get_log_level ();

  // The dump is chosen by a start flag, so the engine that SetUp started is stopped and another
  // one started. TearDown stops the new one, which keeps starts and stops in pairs.
  zorvy_cleanup ();
  zorvy_init (ZORVY_START_DUMP_BYTE_CODE);
  zorvy_port_default_set_log_level (ZORVY_PORT_LOG_DEBUG);

  ::testing::internal::CaptureStderr ();
  {
    // Both runs end inside the captured block, so everything they print, up to their release, is
    // part of the listing.
    source_run_t run ("a, a", "");
    // A refused parameter list still prints the start and end lines, with no dump and no success
    // line between them.
    source_run_t failed ("a b", "");
  }
  std::string listing = ::testing::internal::GetCapturedStderr ();

  zorvy_port_default_set_log_level (level);

  // The two parameters take one register each, which accounts for the stack depth of 2 although
  // the body pushes nothing. The code is a single return, hence 1 byte.
  EXPECT_EQ (listing,
             "\n--- Function parsing start ---\n\n"
             "\nFinal byte code dump:\n\n"
             "  Maximum stack depth: 2\n"
             "  Flags: [small_lit_enc,no_lexical_env]\n"
             "  Argument range end: 2\n"
             "  Register range end: 2\n"
             "  Identifier range end: 2\n"
             "  Const literal range end: 2\n"
             "  Literal range end: 2\n\n"
             "   0 : CBC_RETURN_WITH_BLOCK\n"
             "\nByte code size: 1 bytes\n"
             "\nFunction parsing successfully completed. Total byte code size: 1 bytes\n"
             "\n--- Function parsing end ---\n\n"
             "\n--- Function parsing start ---\n\n"
             "\n--- Function parsing end ---\n\n");
}

/* ------------------------------------------------------- programs end to end */

/* Compiles with the listing on and returns what it printed. */
std::string
listing_of (const char *arg_list_p, const char *source_p)
{
  // The steps are those of the framing test: save the level, restart with the dump flag, capture,
  // restore. A fixture must be active, since the function stops a running engine and leaves one
  // running for TearDown to stop.
  const zorvy_port_log_level_t level = zorvy_port_default_get_log_level ();

  zorvy_cleanup ();
  zorvy_init (ZORVY_START_DUMP_BYTE_CODE);
  zorvy_port_default_set_log_level (ZORVY_PORT_LOG_DEBUG);
  ::testing::internal::CaptureStderr ();
  {
    source_run_t run (arg_list_p, source_p);
    EXPECT_NE (run.compiled_code_p, nullptr) << source_p;
  }
  std::string listing = ::testing::internal::GetCapturedStderr ();
  zorvy_port_default_set_log_level (level);
  return listing;
}

TEST_F (ParserDriverTest, listing_of_a_script_with_a_declared_variable)
{
  // The first part shows instructions as they are emitted, with the stack depth after each in
  // brackets. The final dump shows byte offsets and adds CBC_DEFINE_VARS at the front, which is
  // why the push moves to offset 2. The last instruction is one byte at offset 10, so the size is
  // 11.
  EXPECT_EQ (listing_of (NULL, "var a = 1; a + b;"),
             "\n--- Script parsing start ---\n\n"
             "  [  1] CBC_PUSH_NUMBER_POS_BYTE number:1\n"
             "  [  0] CBC_ASSIGN_SET_IDENT idx:0->var_ident(a)\n"
             "  [  1] CBC_ADD_TWO_LITERALS idx:0->var_ident(a) idx:1->ident(b)\n"
             "  [  0] CBC_POP_BLOCK\n"
             "\nFinal byte code dump:\n\n"
             "  Maximum stack depth: 1\n"
             "  Flags: [small_lit_enc]\n"
             "  Argument range end: 0\n"
             "  Register range end: 0\n"
             "  Identifier range end: 2\n"
             "  Const literal range end: 2\n"
             "  Literal range end: 2\n\n"
             "   0 : CBC_DEFINE_VARS from: 0 to: 0\n"
             "         idx:0(ident)->var_ident(a)\n"
             "   2 : CBC_PUSH_NUMBER_POS_BYTE number:1\n"
             "   4 : CBC_ASSIGN_SET_IDENT idx:0(ident)->var_ident(a)\n"
             "   6 : CBC_ADD_TWO_LITERALS idx:0(ident)->var_ident(a) idx:1(ident)->ident(b)\n"
             "   9 : CBC_POP_BLOCK\n"
             "  10 : CBC_RETURN_WITH_BLOCK\n"
             "\nByte code size: 11 bytes\n"
             "\nScript parsing successfully completed. Total byte code size: 11 bytes\n"
             "\n--- Script parsing end ---\n\n");
}

TEST_F (ParserDriverTest, listing_of_a_function_body_with_parameters)
{
  // Both names are parameters and are read from registers, marked (arg) in the dump. The depth of
  // 3 is two registers plus one pushed result, and the size is 3 bytes for the addition plus 1 for
  // the return.
  EXPECT_EQ (listing_of ("a, b", "return a + b"),
             "\n--- Function parsing start ---\n\n"
             "  [  1] CBC_ADD_TWO_LITERALS idx:0->var_ident(a) idx:1->var_ident(b)\n"
             "  [  0] CBC_RETURN\n"
             "\nFinal byte code dump:\n\n"
             "  Maximum stack depth: 3\n"
             "  Flags: [small_lit_enc,no_lexical_env]\n"
             "  Argument range end: 2\n"
             "  Register range end: 2\n"
             "  Identifier range end: 2\n"
             "  Const literal range end: 2\n"
             "  Literal range end: 2\n\n"
             "   0 : CBC_ADD_TWO_LITERALS idx:0(arg)->var_ident(a) idx:1(arg)->var_ident(b)\n"
             "   3 : CBC_RETURN\n"
             "\nByte code size: 4 bytes\n"
             "\nFunction parsing successfully completed. Total byte code size: 4 bytes\n"
             "\n--- Function parsing end ---\n\n");
}

TEST_F (ParserDriverTest, listing_of_an_arrow_function)
{
  // The arrow function is compiled in the middle of the script, so its whole frame appears before
  // the first instruction of the script. The total counts both blocks: 2 bytes for the arrow and 4
  // for the script.
  EXPECT_EQ (listing_of (NULL, "x => x"),
             "\n--- Script parsing start ---\n\n"
             "\n--- Arrow function parsing start ---\n\n"
             "  [  0] CBC_RETURN_WITH_LITERAL idx:0->var_ident(x)\n"
             "\nFinal byte code dump:\n\n"
             "  Maximum stack depth: 1\n"
             "  Flags: [small_lit_enc,no_lexical_env,arrow]\n"
             "  Argument range end: 1\n"
             "  Register range end: 1\n"
             "  Identifier range end: 1\n"
             "  Const literal range end: 1\n"
             "  Literal range end: 1\n\n"
             "   0 : CBC_RETURN_WITH_LITERAL idx:0(arg)->var_ident(x)\n"
             "\nByte code size: 2 bytes\n"
             "\n--- Arrow function parsing end ---\n\n"
             "  [  1] CBC_PUSH_LITERAL idx:0->function\n"
             "  [  0] CBC_POP_BLOCK\n"
             "\nFinal byte code dump:\n\n"
             "  Maximum stack depth: 1\n"
             "  Flags: [small_lit_enc]\n"
             "  Argument range end: 0\n"
             "  Register range end: 0\n"
             "  Identifier range end: 0\n"
             "  Const literal range end: 0\n"
             "  Literal range end: 1\n\n"
             "   0 : CBC_PUSH_LITERAL idx:0(lit)->function\n"
             "   2 : CBC_POP_BLOCK\n"
             "   3 : CBC_RETURN_WITH_BLOCK\n"
             "\nByte code size: 4 bytes\n"
             "\nScript parsing successfully completed. Total byte code size: 6 bytes\n"
             "\n--- Script parsing end ---\n\n");
}

// Checks the exact bytes of each program and then the consistency of the whole block.
TEST_F (ParserDriverTest, small_programs_compile_to_their_code)
{
  const struct
  {
    const char *arg_list_p;
    std::string source_p;
    // A branch operand is the distance from the branch's own opcode. In "if (a) return;" the
    // branch is at offset 2 with operand 3 and lands on the final return at 5. The endless loop
    // jumps back by 0, to itself. In "a = b = c" the literals are numbered 0, 1 and 2 in order of
    // appearance.
    std::vector<uint8_t> code;
  } cases[] = {
    { "", "return", { CBC_RETURN_WITH_BLOCK } },
    { "", "return;", { CBC_RETURN_WITH_BLOCK } },
    { "a", "return a", { CBC_RETURN_WITH_LITERAL, 0 } },
    { "a", "if (a) return;", { CBC_PUSH_LITERAL, 0, CBC_BRANCH_IF_FALSE_FORWARD, 3, CBC_RETURN_WITH_BLOCK,
                               CBC_RETURN_WITH_BLOCK } },
    { NULL, "if (a) {} else {}", { CBC_PUSH_LITERAL, 0, CBC_BRANCH_IF_FALSE_FORWARD, 2, CBC_RETURN_WITH_BLOCK } },
    { NULL, "while (true) ;", { CBC_JUMP_BACKWARD, 0, CBC_RETURN_WITH_BLOCK } },
    { NULL, "do { } while (false)", { CBC_RETURN_WITH_BLOCK } },
    { NULL, "a = b = c", { CBC_ASSIGN_LITERAL_SET_IDENT_PUSH_RESULT, 2, 1, CBC_ASSIGN_SET_IDENT_BLOCK, 0,
                           CBC_RETURN_WITH_BLOCK } },
    { NULL, std::string (100000, '(') + "a" + std::string (100000, ')'), { CBC_PUSH_LITERAL, 0, CBC_POP_BLOCK,
                                                                          CBC_RETURN_WITH_BLOCK } },
  };

  for (const auto &c : cases)
  {
    source_run_t run (c.arg_list_p, c.source_p);

    // One source is 200001 characters long, so the label is cut to its first 40.
    SCOPED_TRACE (c.source_p.substr (0, 40));
    ASSERT_NE (run.compiled_code_p, nullptr) << run.error.error;
    EXPECT_TRUE (code_is (run.compiled_code_p, c.code));
    // An empty string means that the checker found nothing wrong.
    EXPECT_EQ (compiled_code_problem (run.compiled_code_p), "");
  }
}

TEST_F (ParserDriverTest, programs_that_must_fail_leave_the_heap_empty)
{
  // One argument more than a call may have. The call with 255 is expected to compile, so the pair
  // marks the exact limit.
  std::string call_256 = "f(" + parameter_list (256) + ")";
  std::string call_255 = "f(" + parameter_list (255) + ")";
  // Closed correctly, so the depth of nesting is the sole reason for the refusal.
  std::string array_1025 = std::string (1025, '[') + std::string (1025, ']');
  std::string conditionals;

  // Nests each conditional in the middle operand of the one before. The second loop supplies the
  // matching colons, which makes the text a complete expression that fails by its depth alone.
  for (int i = 0; i < 100000; i++)
  {
    conditionals += "a ? ";
  }
  conditionals += "b";
  for (int i = 0; i < 100000; i++)
  {
    conditionals += " : c";
  }
  const struct
  {
    // NULL makes the source a script, where "return;" is an error. The row with an empty list
    // compiles the same statement as function code and succeeds.
    const char *arg_list_p;
    std::string source;
    bool is_strict;
    // PARSER_FAIL_NONE marks the rows that must compile; they stand next to refused ones to show
    // where the limit lies.
    uint32_t error;
  } cases[] = {
    { NULL, "L: L: x;", false, PARSER_FAIL_DUPLICATED_LABEL },
    { NULL, "break L;", false, PARSER_FAIL_BREAK_LABEL_NOT_FOUND },
    { NULL, "L: { continue L; }", false, PARSER_FAIL_CONTINUE_LABEL_NOT_FOUND },
    { NULL, "break;", false, PARSER_FAIL_BREAK_OUTSIDE_LOOP },
    { NULL, "continue;", false, PARSER_FAIL_CONTINUE_OUTSIDE_LOOP },
    { NULL, "return;", false, PARSER_FAIL_RETURN_OUTSIDE_FUNCTION },
    { NULL, "}", false, PARSER_FAIL_UNMATCHED_RIGHT_BRACE },
    { NULL, "{", false, PARSER_FAIL_PRIMARY_EXPECTED },
    { NULL, "try {}", false, PARSER_FAIL_CATCH_OR_FINALLY_EXPECTED },
    { NULL, "try {} catch (e) x", false, PARSER_FAIL_LEFT_BRACE_EXPECTED },
    { NULL, "with (a) {}", true, PARSER_FAIL_WITH_IN_STRICT },
    { NULL, "switch (a) { x }", false, PARSER_FAIL_CASE_OR_DEFAULT_EXPECTED },
    { NULL, "switch (a) { default: default: }", false, PARSER_FAIL_MULTIPLE_DEFAULTS },
    { NULL, "default:", false, PARSER_FAIL_DEFAULT_OUTSIDE_SWITCH },
    { NULL, "case 1:", false, PARSER_FAIL_CASE_OUTSIDE_SWITCH },
    { NULL, "a ? b", false, PARSER_FAIL_CONDITIONAL_COLON_EXPECTED },
    { NULL, "a +", false, PARSER_FAIL_PRIMARY_EXPECTED },
    { NULL, "a b", false, PARSER_FAIL_SEMICOLON_EXPECTED },
    { NULL, "throw\nx", false, PARSER_FAIL_EXPRESSION_EXPECTED },
    { NULL, "({a: 1, a: 2})", true, PARSER_FAIL_PROPERTY_CONFLICT },
    { NULL, "({get a() {}, a: 1})", false, PARSER_FAIL_PROPERTY_CONFLICT },
    { NULL, "({get a(x) {}})", false, PARSER_FAIL_GETTER_HAS_ARGUMENTS },
    { NULL, "({set a() {}})", false, PARSER_FAIL_SETTER_NOT_ONE_ARGUMENT },
    { NULL, "({set a(x, y) {}})", false, PARSER_FAIL_SETTER_NOT_ONE_ARGUMENT },
    { NULL, "function f(a, a) { 'use strict'; }", false, PARSER_FAIL_NON_STRICT_PARAMETERS },
    { NULL, "(function a(a) { 'use strict'; })", false, PARSER_FAIL_NON_STRICT_PARAMETERS },
    { "a, a", "'use strict'", false, PARSER_FAIL_NON_STRICT_PARAMETERS },
    { NULL, "function f(a,) {}", false, PARSER_FAIL_IDENTIFIER_EXPECTED },
    { NULL, "function (a) {}", false, PARSER_FAIL_IDENTIFIER_EXPECTED },
    { NULL, "(function 'f'() {})", false, PARSER_FAIL_PARAMETER_LIST_EXPECTED },
    { NULL, "(function f {})", false, PARSER_FAIL_PARAMETER_LIST_EXPECTED },
    { NULL, "(function f() x)", false, PARSER_FAIL_LEFT_BRACE_EXPECTED },
    { NULL, "delete x", true, PARSER_FAIL_DELETE_IDENT_IN_STRICT },
    { NULL, "eval = 1", true, PARSER_FAIL_EVAL_ASSIGNMENT_IN_STRICT },
    { NULL, "arguments++", true, PARSER_FAIL_ARGUMENTS_ASSIGNMENT_IN_STRICT },
    { NULL, "var 1", false, PARSER_FAIL_IDENTIFIER_EXPECTED },
    { NULL, "(a, b) => { return a; } +", false, PARSER_FAIL_PRIMARY_EXPECTED },
    { NULL, call_256, false, PARSER_FAIL_TOO_MANY_CALL_ARGUMENTS },
    { NULL, array_1025, false, PARSER_FAIL_STACK_TOO_DEEP },
    { NULL, conditionals, false, PARSER_FAIL_STACK_TOO_DEEP },
    { "", "return\n", false, PARSER_FAIL_NONE },
    { NULL, call_255, false, PARSER_FAIL_NONE },
  };

  for (const auto &c : cases)
  {
    source_run_t run (c.arg_list_p, c.source, c.is_strict);

    SCOPED_TRACE (c.source.substr (0, 40));
    EXPECT_EQ (run.error.error, c.error);
    // A block is returned exactly when no error is reported. Whatever a failing parse had
    // allocated by then must be gone at teardown, where the heap is checked.
    EXPECT_EQ (run.compiled_code_p == nullptr, c.error != PARSER_FAIL_NONE);
  }
}

/* The block of the function literal at index of a block's table. */
const ecma_compiled_code_t *
nested_block (const ecma_compiled_code_t *compiled_code_p, uint32_t index)
{
  block_view_t view = block_view (compiled_code_p);

  // Register indexes have no entry in the literal table, so the index is lowered by the number of
  // registers. With 2 registers, index 3 is entry 1. The result is borrowed from the outer block
  // and is valid while that block is held.
  return zmem_cp_get<ecma_compiled_code_t> (view.literals[index - view.register_end]);
}

// Each scope compiles one script. A variable stays in a register when its own function is its sole
// user and moves to the environment when a nested function needs it.
TEST_F (ParserDriverTest, names_go_to_registers_or_the_environment_as_their_use_requires)
{
  {
    source_run_t run (NULL, "function g() { var a; return a; }");
    // Literal 0 of the script is the name g and literal 1 is the function itself.
    const ecma_compiled_code_t *g_p = nested_block (run.compiled_code_p, 1);

    EXPECT_EQ (block_view (g_p).register_end, 1u);
    EXPECT_EQ (block_view (g_p).status_flags, CBC_CODE_FLAGS_FUNCTION | CBC_CODE_FLAGS_NO_LEXICAL_ENV);
    // The variable sits in register 0, so the return names that register and no instruction
    // defines anything.
    EXPECT_TRUE (code_is (g_p, { CBC_RETURN_WITH_LITERAL, 0 }));
  }
  {
    /* A nested function reads a: it must be bound in the environment. */
    source_run_t run (NULL, "function f() { var a; return function () { return a; }; }");
    const ecma_compiled_code_t *f_p = nested_block (run.compiled_code_p, 1);

    EXPECT_EQ (block_view (f_p).register_end, 0u);
    EXPECT_EQ (block_view (f_p).status_flags, CBC_CODE_FLAGS_FUNCTION);
    // The variable is literal 0 and has to be defined before the body runs. Literal 1 is the inner
    // function, which is returned directly.
    EXPECT_TRUE (code_is (f_p, { CBC_DEFINE_VARS, 0, CBC_RETURN_WITH_LITERAL, 1 }));
  }
  {
    source_run_t run (NULL, "function f() {} function g() {}");
    // The names are literals 0 and 1 and the functions 2 and 3, so each instruction pairs a name
    // with its function.
    EXPECT_TRUE (code_is (run.compiled_code_p,
                          { CBC_INITIALIZE_VAR, 0, 2, CBC_INITIALIZE_VAR, 1, 3, CBC_RETURN_WITH_BLOCK }));
  }
  {
    source_run_t run (NULL, "function f() {} function g() {} function h() {}");
    // Three declarations share one instruction: 0 and 2 are the first and last name, followed by
    // the function literals 3, 4 and 5.
    EXPECT_TRUE (code_is (run.compiled_code_p, { CBC_INITIALIZE_VARS, 0, 2, 3, 4, 5, CBC_RETURN_WITH_BLOCK }));
  }
}

// When arguments is used in non-strict code, the block records which name belongs to each
// parameter position. The test checks both the instructions that bind the names and that record.
TEST_F (ParserDriverTest, mapped_arguments_name_each_parameter_position)
{
  const struct
  {
    const char *source_p;
    // In the first row registers 0 and 1 hold the passed values, and names 2 and 3 are bound to
    // them. With "a, a" only register 1 is bound, because the later parameter wins. In the last
    // row the name is bound to function literal 3 and not to the register.
    std::vector<uint8_t> code;
    std::vector<const char *> names; /* NULL: the position binds nothing */
  } cases[] = {
    { "function f(a, b) { return arguments; }", { CBC_INITIALIZE_VAR, 2, 0, CBC_INITIALIZE_VAR, 3, 1,
                                                   CBC_RETURN_WITH_LITERAL, 4 }, { "a", "b" } },
    { "function f(a, a) { return arguments; }", { CBC_INITIALIZE_VAR, 2, 1, CBC_RETURN_WITH_LITERAL, 3 },
      { NULL, "a" } },
    /* The declaration takes the parameter's name and its place in the environment. */
    { "function f(a) { function a() {} return arguments; }", { CBC_INITIALIZE_VAR, 1, 3, CBC_RETURN_WITH_LITERAL, 2 },
      { "a" } },
  };

  for (const auto &c : cases)
  {
    source_run_t run (NULL, c.source_p);

    SCOPED_TRACE (c.source_p);
    ASSERT_NE (run.compiled_code_p, nullptr) << run.error.error;

    const ecma_compiled_code_t *f_p = nested_block (run.compiled_code_p, 1);
    block_view_t view = block_view (f_p);

    EXPECT_EQ (view.status_flags,
               CBC_CODE_FLAGS_FUNCTION | CBC_CODE_FLAGS_ARGUMENTS_NEEDED | CBC_CODE_FLAGS_MAPPED_ARGS);
    EXPECT_TRUE (code_is (f_p, c.code));
    // Must hold before the copy below, which takes the number of names from the expected list.
    ASSERT_EQ (view.argument_end, c.names.size ());

    std::vector<ecma_value_t> names (c.names.size ());
    // The names are the last values of the block, four bytes for each parameter. Two parameters
    // occupy the final 8 bytes, so the copy starts at size - 8.
    memcpy (names.data (), (const uint8_t *) f_p + view.size - 4 * names.size (), 4 * names.size ());

    for (size_t i = 0; i < names.size (); i++)
    {
      // Looking up the same characters again gives the value already stored for that literal, so
      // the names can be compared as plain values.
      const ecma_value_t expected =
        c.names[i] == NULL ? ECMA_VALUE_EMPTY
                           : ecma_find_or_create_literal_string ((const lit_utf8_octet_t *) c.names[i], 1);
      EXPECT_EQ (names[i], expected) << i;
    }
    EXPECT_EQ (compiled_code_problem (run.compiled_code_p), "");
  }
}

} // namespace
