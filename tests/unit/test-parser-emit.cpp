/* Byte-code emission and post-processing: pending instructions, branches across pages, limits, literal classes. */
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "parser-emit-fixture.h"

namespace
{
// Drives the byte-code emitter through small hooks and compares the finished block with expected
// bytes and header values. A test passes a hook, literal names, status flags and optional data to
// compiled_t, whose constructor calls emit_run at once; the hook emits into the parser context,
// and the resulting block or error is then read from the object. Hooks and tests share state
// through data_p, in both directions. Blocks must be released before TearDown cleans up the
// engine, which holds because a compiled_t goes out of scope at the end of the test body.
class ParserEmitTest : public ::testing::Test
{
protected:
  void SetUp () override
  {
    zorvy_init (ZORVY_START_PLAIN);
  }

  void TearDown () override
  {
    zorvy_cleanup (); /* checks the heap is empty */
  }
};

/* Runs a hook and keeps the block for the test; released at the end of the scope. */
struct compiled_t
{
  emit_run_t run;

  // Compilation happens inside the constructor, so data_p must already point to filled-in input,
  // and whatever the hook writes through it can be read as soon as the object is declared.
  compiled_t (emit_hook_t hook_p,
              const char *literals_p = "",
              uint32_t status_flags = PARSER_SCRIPT_START_STATUS,
              void *data_p = NULL)
  {
    run.emit_p = hook_p;
    run.literals_p = literals_p;
    run.status_flags = status_flags;
    run.data_p = data_p;
    emit_run (&run);
  }

  ~compiled_t ()
  {
    // A refused compilation leaves no block, so tests that expect an error reach this point with
    // NULL and have nothing to release.
    if (run.compiled_code_p != NULL)
    {
      ecma_bytecode_deref (run.compiled_code_p);
    }
  }

  const ecma_compiled_code_t *block () const
  {
    return run.compiled_code_p;
  }
};

/* Stack-neutral filler of exactly that many stream bytes (never 1); each byte stays one final byte. */
void
emit_filler (parser_context_t *context_p, uint32_t bytes)
{
  // The shortest neutral sequence is a push and a pop, two bytes. With 1, the subtraction below
  // would wrap around to a huge count and the loop would keep emitting.
  ZORVY_ASSERT (bytes != 1);

  // An odd count is made even by one three-byte group: a number push of opcode and value byte,
  // then a pop. For 5 bytes this emits 3 and leaves 2 for one round of the loop.
  if (bytes & 1)
  {
    context_p->lit_object.index = 7;
    parser_emit_cbc_push_number (context_p, false);
    parser_emit_cbc (context_p, CBC_POP);
    bytes -= 3;
  }

  for (; bytes > 0; bytes -= 2)
  {
    parser_emit_cbc (context_p, CBC_PUSH_TRUE);
    parser_emit_cbc (context_p, CBC_POP);
  }
  // The last pop is still pending and not yet part of byte_code_size. Callers read that size right
  // after this function as a branch position, so it has to be written out now.
  parser_flush_cbc (context_p);
}

/* Pairs of a literal push and a pop: 4 stream bytes, 3 final bytes each. */
void
emit_literal_pairs (parser_context_t *context_p, uint32_t count)
{
  for (uint32_t i = 0; i < count; i++)
  {
    // Uses literal 0, so the run needs at least one literal. The stream stores the index in two
    // bytes and the final code in one, which makes stream distances and final distances differ: 10
    // pairs are 40 bytes before post-processing and 30 after.
    parser_emit_cbc_literal (context_p, CBC_PUSH_LITERAL, 0);
    parser_emit_cbc (context_p, CBC_POP);
  }
  parser_flush_cbc (context_p);
}

// Copies what has been written so far; a pending instruction is not included unless the caller
// flushes first. An empty stream has no first page and gives an empty vector.
std::vector<uint8_t>
stream_bytes (parser_context_t *context_p)
{
  std::vector<uint8_t> bytes;

  for (parser_mem_page_t *page_p = context_p->byte_code.first_p; page_p != NULL; page_p = page_p->next_p)
  {
    // Pages before the last are full; only the last one is filled up to last_position.
    uint32_t used = page_p == context_p->byte_code.last_p ? context_p->byte_code.last_position
                                                            : PARSER_CBC_STREAM_PAGE_SIZE;
    bytes.insert (bytes.end (), page_p->bytes, page_p->bytes + used);
  }
  return bytes;
}

// Carries the raw stream from emit_literal_merges to its test, which compares it with the final
// code of the same run.
std::vector<uint8_t> recorded_stream;

void
emit_literal_merges (parser_context_t *context_p, emit_run_t *)
{
  parser_emit_cbc_literal (context_p, CBC_PUSH_LITERAL, 0);
  EXPECT_EQ (context_p->byte_code_size, 0u); /* still pending: the parsers may rewrite it */

  // Only the pending instruction is changed, so nothing already written has to be patched. The
  // push of literal 0 grows first to two literals, with index 1 in value, then to three, with
  // index 2 in third_literal_index.
  context_p->last_cbc_opcode = CBC_PUSH_TWO_LITERALS;
  context_p->last_cbc.value = 1;
  context_p->last_cbc_opcode = CBC_PUSH_THREE_LITERALS;
  context_p->last_cbc.third_literal_index = 2;

  parser_emit_cbc (context_p, CBC_ADD);
  // Emitting the add writes out the waiting push: one opcode byte and three two-byte indexes make
  // 7. The depth is 3 because the add itself is now pending and has not been counted.
  EXPECT_EQ (context_p->byte_code_size, 7u);
  EXPECT_EQ (context_p->stack_depth, 3u);

  parser_emit_cbc (context_p, CBC_ADD);
  parser_emit_cbc (context_p, CBC_POP_BLOCK);
  parser_flush_cbc (context_p);
  // Two adds and the final pop take the depth from 3 to 0, while stack_limit keeps the peak.
  EXPECT_EQ (context_p->stack_depth, 0u);
  EXPECT_EQ (context_p->stack_limit, 3u);
  recorded_stream = stream_bytes (context_p);
}

TEST_F (ParserEmitTest, pending_literal_pushes_are_written_as_rewritten)
{
  compiled_t compiled (emit_literal_merges, "a b c");

  ASSERT_EQ (compiled.run.error, 0u);
  // Stream indexes are two bytes, low byte first. With only three literals the final code needs
  // one byte for each, and post-processing appends the closing return.
  EXPECT_EQ (recorded_stream,
             (std::vector<uint8_t>{ CBC_PUSH_THREE_LITERALS, 0, 0, 1, 0, 2, 0, CBC_ADD, CBC_ADD, CBC_POP_BLOCK }));
  EXPECT_TRUE (code_is (compiled.block (),
                        { CBC_PUSH_THREE_LITERALS, 0, 1, 2, CBC_ADD, CBC_ADD, CBC_POP_BLOCK, CBC_RETURN_WITH_BLOCK }));

  block_view_t view = block_view (compiled.block ());
  EXPECT_EQ (view.stack_limit, 3u);
  EXPECT_EQ (view.register_end, 0u);
  // All three literals are names, so the identifier range and the whole table end at the same
  // index.
  EXPECT_EQ (view.ident_end, 3u);
  EXPECT_EQ (view.literal_end, 3u);
  EXPECT_EQ (view.head_size, 12u);
  EXPECT_EQ (view.status_flags, CBC_CODE_FLAGS_FUNCTION); /* script code needs its environment */
  EXPECT_EQ (view.literals[0], ecma_find_or_create_literal_string ((const lit_utf8_octet_t *) "a", 1));
  EXPECT_EQ (view.size % 8, 0u);
  // The single reference belongs to the compiled_t object, whose destructor drops it.
  EXPECT_EQ (compiled.block ()->refs, 1u);
}

void
emit_numbers (parser_context_t *context_p, emit_run_t *)
{
  // The values sit at both ends of what a byte holds when stored less one: 1 becomes 0 and 256
  // becomes 255. The sign is carried by the opcode, so -1 also stores 0.
  const uint16_t values[] = { 1, 256, 1 };
  const bool negate[] = { false, false, true };

  for (int i = 0; i < 3; i++)
  {
    context_p->lit_object.index = values[i];
    parser_emit_cbc_push_number (context_p, negate[i]);
  }
  parser_emit_cbc (context_p, CBC_POP);
  parser_emit_cbc (context_p, CBC_POP);
  parser_emit_cbc (context_p, CBC_POP_BLOCK);
}

TEST_F (ParserEmitTest, small_numbers_store_the_value_less_one)
{
  compiled_t compiled (emit_numbers);

  ASSERT_EQ (compiled.run.error, 0u);
  EXPECT_TRUE (code_is (compiled.block (),
                        { CBC_PUSH_NUMBER_POS_BYTE, 0, CBC_PUSH_NUMBER_POS_BYTE, 255, CBC_PUSH_NUMBER_NEG_BYTE, 0,
                          CBC_POP, CBC_POP, CBC_POP_BLOCK, CBC_RETURN_WITH_BLOCK }));
  EXPECT_EQ (block_view (compiled.block ()).stack_limit, 3u);
}

/* A forward branch after prefix bytes, over a body of literal pairs. */
struct forward_case_t
{
  uint32_t prefix;
  uint16_t opcode;
  uint32_t pairs;
};

void
emit_forward_over_pairs (parser_context_t *context_p, emit_run_t *run_p)
{
  const forward_case_t *case_p = (const forward_case_t *) run_p->data_p;
  parser_branch_t branch;

  // The prefix moves the branch along the stream pages. Its target is unknown when it is emitted,
  // so parser_set_branch_to_current_position fills it in once the body has been written.
  emit_filler (context_p, case_p->prefix);
  parser_emit_cbc_forward_branch (context_p, case_p->opcode, &branch);
  emit_literal_pairs (context_p, case_p->pairs);
  parser_set_branch_to_current_position (context_p, &branch);

  if (!PARSER_IS_BASIC_OPCODE (case_p->opcode))
  {
    context_p->stack_depth--; /* the context slot the with statement leaves */
  }
  // The end of the code is now a branch target, so the flag that says no branch waits for this
  // position must be clear.
  EXPECT_EQ (context_p->status_flags & PARSER_NO_PENDING_TARGET, 0u);
}

TEST_F (ParserEmitTest, forward_branches_are_patched_at_every_page_position)
{
  for (uint16_t opcode : { (uint16_t) CBC_JUMP_FORWARD, PARSER_TO_EXT_OPCODE (CBC_EXT_WITH_CREATE_CONTEXT) })
  {
    // Each step shifts the opcode and offset bytes of the branch by one, which brings them to
    // different places within the stream pages.
    for (uint32_t prefix = 0; prefix <= 130; prefix++)
    {
      // emit_filler cannot produce a single byte.
      if (prefix == 1)
      {
        continue;
      }

      forward_case_t test_case = { prefix, opcode, 3 };
      compiled_t compiled (emit_forward_over_pairs, "a", PARSER_SCRIPT_START_STATUS, &test_case);

      SCOPED_TRACE (prefix);
      ASSERT_EQ (compiled.run.error, 0u);

      std::vector<uint8_t> code = block_view (compiled.block ()).code;
      // Filler bytes keep their number in the final code, so the branch starts at the prefix
      // length. With prefix 5 the jump is at 5, its body at 7 and the return at 16, which is 5
      // plus the offset 11; the extended form has one more byte and an offset of 12.
      size_t at = prefix;

      if (PARSER_IS_BASIC_OPCODE (opcode))
      {
        EXPECT_EQ (code[at], CBC_JUMP_FORWARD);
        EXPECT_EQ (code[at + 1], 2 + 3 * 3); /* the jump and three final pairs */
        at += 2;
      }
      else
      {
        EXPECT_EQ (code[at], CBC_EXT_OPCODE);
        EXPECT_EQ (code[at + 1], CBC_EXT_WITH_CREATE_CONTEXT);
        EXPECT_EQ (code[at + 2], 3 + 3 * 3); /* measured from the prefix byte */
        at += 3;
      }

      EXPECT_EQ (code[at], CBC_PUSH_LITERAL);
      EXPECT_EQ (code[at + 1], 0);
      // Three final pairs fill 9 bytes, so the instruction after them is the branch target.
      EXPECT_EQ (code[at + 9], CBC_RETURN_WITH_BLOCK);
    }
  }
}

TEST_F (ParserEmitTest, forward_offsets_shrink_to_the_distance)
{
  // Distances count the branch itself and 3 final bytes a pair: 60 pairs give 180, plus an opcode
  // and one offset byte, 182. The last case passes 65535 even after shrinking, so it needs three
  // offset bytes.
  const struct
  {
    uint32_t pairs;
    uint8_t opcode;
    uint32_t distance;
  } cases[] = {
    { 60, CBC_JUMP_FORWARD, 2 + 180 },
    { 100, CBC_JUMP_FORWARD_2, 3 + 300 }, /* the width follows the stream's 404 bytes */
    { 22000, CBC_JUMP_FORWARD_3, 4 + 66000 },
  };

  for (const auto &c : cases)
  {
    forward_case_t test_case = { 0, CBC_JUMP_FORWARD, c.pairs };
    compiled_t compiled (emit_forward_over_pairs, "a", PARSER_SCRIPT_START_STATUS, &test_case);

    SCOPED_TRACE (c.pairs);
    ASSERT_EQ (compiled.run.error, 0u);

    std::vector<uint8_t> code = block_view (compiled.block ()).code;
    // The low two bits of these branch opcodes give the number of offset bytes.
    uint32_t length = c.opcode & 3;
    uint32_t distance = 0;

    for (uint32_t i = 0; i < length; i++)
    {
      // Offsets are stored high byte first: 66004 is read from the bytes 1, 0x01 and 0xd4.
      distance = (distance << 8) | code[1 + i];
    }

    EXPECT_EQ (code[0], c.opcode);
    EXPECT_EQ (distance, c.distance);
    // The branch sits at index 0, so its distance is also the index of its target.
    EXPECT_EQ (code[distance], CBC_RETURN_WITH_BLOCK);
  }
}

/* A loop: prefix, body of literal pairs, a backward branch to the body's start. */
struct backward_case_t
{
  uint32_t prefix;
  uint16_t opcode;
  uint32_t pairs;
  // Filled in by the hook, which is why the hook casts data_p to a pointer it can write through.
  uint8_t stream_opcode; /* the form the stream holds */
};

void
emit_backward_over_pairs (parser_context_t *context_p, emit_run_t *run_p)
{
  backward_case_t *case_p = (backward_case_t *) run_p->data_p;

  emit_filler (context_p, case_p->prefix);

  // This is the true position only because emit_filler has flushed; the same holds for branch_at
  // after the literal pairs.
  const uint32_t start = context_p->byte_code_size;

  emit_literal_pairs (context_p, case_p->pairs);

  const uint32_t branch_at = context_p->byte_code_size;

  // A backward target is known at once, so the offset width is chosen here from the distance in
  // the stream, before literal indexes shrink.
  parser_emit_cbc_backward_branch (context_p, case_p->opcode, start);

  std::vector<uint8_t> stream = stream_bytes (context_p);
  // An extended instruction starts with a prefix byte, so its own opcode is one byte further on.
  case_p->stream_opcode = stream[branch_at + (PARSER_IS_BASIC_OPCODE (case_p->opcode) ? 0 : 1)];
}

TEST_F (ParserEmitTest, backward_branches_take_the_offset_width_they_need)
{
  // The stream length of the body picks the form: 40 bytes for 10 pairs fit one offset byte, 280
  // for 70 pairs need two. Post-processing shortens the distance but keeps the width, so the final
  // 210 is stored as 0x00 0xd2 although one byte could hold it.
  const struct
  {
    uint32_t pairs;
    uint16_t opcode;
    uint8_t stream_form;
    uint8_t final_form;
  } cases[] = {
    { 10, CBC_JUMP_BACKWARD, CBC_JUMP_BACKWARD, CBC_JUMP_BACKWARD },
    { 70, CBC_JUMP_BACKWARD, CBC_JUMP_BACKWARD_2, CBC_JUMP_BACKWARD_2 }, /* 280 stream bytes, 210 final */
    { 17000, CBC_JUMP_BACKWARD, CBC_JUMP_BACKWARD_3, CBC_JUMP_BACKWARD_3 }, /* 68000, 51000 */
    { 70, PARSER_TO_EXT_OPCODE (CBC_EXT_BRANCH_IF_FOR_IN_HAS_NEXT), CBC_EXT_BRANCH_IF_FOR_IN_HAS_NEXT_2,
      CBC_EXT_BRANCH_IF_FOR_IN_HAS_NEXT_2 },
  };

  for (const auto &c : cases)
  {
    for (uint32_t prefix : { 0u, 2u, 53u, 57u })
    {
      backward_case_t test_case = { prefix, c.opcode, c.pairs, 0 };
      compiled_t compiled (emit_backward_over_pairs, "a", PARSER_SCRIPT_START_STATUS, &test_case);

      SCOPED_TRACE (::testing::Message () << c.pairs << " " << prefix);
      ASSERT_EQ (compiled.run.error, 0u);
      EXPECT_EQ (test_case.stream_opcode, c.stream_form);

      std::vector<uint8_t> code = block_view (compiled.block ()).code;
      const bool is_ext = !PARSER_IS_BASIC_OPCODE (c.opcode);
      const size_t at = prefix + 3 * c.pairs;
      const size_t opcode_at = at + (is_ext ? 1 : 0);
      uint32_t distance = 0;

      if (is_ext)
      {
        EXPECT_EQ (code[at], CBC_EXT_OPCODE);
      }
      EXPECT_EQ (code[opcode_at], c.final_form);

      for (uint32_t i = 0; i < (uint32_t) (c.final_form & 3); i++)
      {
        distance = (distance << 8) | code[opcode_at + 1 + i];
      }
      // The distance is counted back from the first byte of the branch, the prefix byte for an
      // extended one. Taking it from prefix + 3 * pairs lands on the first push of the body.
      EXPECT_EQ (distance, 3 * c.pairs);
      EXPECT_EQ (code[prefix], CBC_PUSH_LITERAL);
    }
  }
}

void
emit_removed_jumps (parser_context_t *context_p, emit_run_t *)
{
  parser_branch_t outer;
  parser_branch_t inner;

  parser_emit_cbc (context_p, CBC_PUSH_TRUE);
  parser_emit_cbc_forward_branch (context_p, CBC_BRANCH_IF_FALSE_FORWARD, &outer);
  parser_emit_cbc_forward_branch (context_p, CBC_JUMP_FORWARD, &inner); /* as after an empty then-part */
  parser_set_branch_to_current_position (context_p, &inner);
  // Both branches end here. Nothing lies between the inner jump and its target, so that jump has
  // no effect, while the outer one still has to skip it.
  parser_set_branch_to_current_position (context_p, &outer);
  parser_emit_cbc (context_p, CBC_PUSH_FALSE);
  parser_emit_cbc (context_p, CBC_RETURN);
}

TEST_F (ParserEmitTest, jumps_to_the_next_instruction_disappear)
{
  compiled_t compiled (emit_removed_jumps);

  ASSERT_EQ (compiled.run.error, 0u);
  // With the jump gone, the outer offset shrinks too: the branch at 1 plus 2 reaches the push at
  // 3.
  EXPECT_TRUE (code_is (compiled.block (),
                        { CBC_PUSH_TRUE, CBC_BRANCH_IF_FALSE_FORWARD, 2, CBC_PUSH_FALSE, CBC_RETURN }));
}

void
emit_return_then_target (parser_context_t *context_p, emit_run_t *run_p)
{
  parser_branch_t branch;

  // Only whether data_p is set matters, not what it points to. It adds a conditional branch around
  // the return.
  if (run_p->data_p != NULL)
  {
    parser_emit_cbc (context_p, CBC_PUSH_TRUE);
    parser_emit_cbc_forward_branch (context_p, CBC_BRANCH_IF_FALSE_FORWARD, &branch);
  }
  parser_emit_cbc (context_p, CBC_PUSH_TRUE);
  parser_emit_cbc (context_p, CBC_RETURN);

  if (run_p->data_p != NULL)
  {
    // The target lies behind the last return, so an instruction must exist there even though the
    // code already ends in one.
    parser_set_branch_to_current_position (context_p, &branch);
  }
}

TEST_F (ParserEmitTest, a_closing_return_is_added_unless_the_code_ends_in_one)
{
  {
    // Without a hook the body is empty and only the closing return remains.
    compiled_t compiled (NULL);
    EXPECT_TRUE (code_is (compiled.block (), { CBC_RETURN_WITH_BLOCK }));
  }
  {
    compiled_t compiled (emit_return_then_target);
    EXPECT_TRUE (code_is (compiled.block (), { CBC_PUSH_TRUE, CBC_RETURN }));
  }
  {
    int target = 1;
    compiled_t compiled (emit_return_then_target, "", PARSER_SCRIPT_START_STATUS, &target);
    // The branch at 1 with offset 4 leads to 5, the added return. Dropping that return would send
    // the branch past the end of the code.
    EXPECT_TRUE (code_is (compiled.block (),
                          { CBC_PUSH_TRUE, CBC_BRANCH_IF_FALSE_FORWARD, 4, CBC_PUSH_TRUE, CBC_RETURN,
                            CBC_RETURN_WITH_BLOCK }));
  }
}

void
emit_deep_stack (parser_context_t *context_p, emit_run_t *run_p)
{
  const uint32_t depth = *(const uint32_t *) run_p->data_p;

  for (uint32_t i = 0; i < depth; i++)
  {
    parser_emit_cbc (context_p, CBC_PUSH_TRUE);
  }
  for (uint32_t i = 0; i < depth; i++)
  {
    parser_emit_cbc (context_p, CBC_POP);
  }
}

void
emit_deep_stack_with_argument (parser_context_t *context_p, emit_run_t *run_p)
{
  // Sets up one parameter by hand: the literal must exist before it is marked, and the argument
  // and register counts must agree with it. Its register takes one of the 1024 slots, so 1023
  // pushes still fit and 1024 do not.
  emit_enter_literals (context_p, "p");
  parser_get_literal (context_p, 0)->status_flags |=
    LEXER_FLAG_VAR | LEXER_FLAG_INITIALIZED | LEXER_FLAG_FUNCTION_ARGUMENT;
  context_p->argument_count = 1;
  context_p->register_count = 1;
  emit_deep_stack (context_p, run_p);
}

TEST_F (ParserEmitTest, the_operand_stack_is_bounded)
{
  const struct
  {
    uint32_t depth;
    emit_hook_t hook_p;
    uint32_t error;
  } cases[] = {
    { 1024, emit_deep_stack, 0 },
    { 1025, emit_deep_stack, PARSER_FAIL_STACK_TOO_DEEP },
    { 1023, emit_deep_stack_with_argument, 0 },
    { 1024, emit_deep_stack_with_argument, PARSER_FAIL_STACK_TOO_DEEP }, /* registers count as well */
  };

  for (const auto &c : cases)
  {
    uint32_t depth = c.depth;
    compiled_t compiled (c.hook_p, "", PARSER_IS_FUNCTION, &depth);

    SCOPED_TRACE (c.depth);
    EXPECT_EQ (compiled.run.error, c.error);

    if (c.error == 0)
    {
      block_view_t view = block_view (compiled.block ());
      // The stored limit covers operands alone: with one register and 1023 pushes it is 1023,
      // although the bound is checked against the sum.
      EXPECT_EQ (view.stack_limit, c.depth);
      EXPECT_EQ (view.head_size, 20u); /* a limit above 255 needs the 16-bit head */
    }
  }
}

void
emit_endless_code (parser_context_t *context_p, emit_run_t *run_p)
{
  // The counter lives in the test, so it keeps its value when the emitter gives up in the middle
  // of the loop. The upper bound only keeps the loop finite if no error comes.
  for (uint32_t *count_p = (uint32_t *) run_p->data_p; *count_p < 1000000; (*count_p)++)
  {
    parser_emit_cbc (context_p, CBC_PUSH_TRUE);
    parser_emit_cbc (context_p, CBC_POP);
  }
}

TEST_F (ParserEmitTest, code_past_the_block_format_is_refused)
{
  uint32_t count = 0;
  compiled_t compiled (emit_endless_code, "", PARSER_SCRIPT_START_STATUS, &count);

  EXPECT_EQ (compiled.run.error, PARSER_FAIL_BYTE_CODE_TOO_LARGE);
  // Each counted pair is two stream bytes. The error has to come close to the limit, at most 16
  // bytes early, and not after it.
  EXPECT_GE (2 * count, PARSER_MAXIMUM_CODE_SIZE - 16);
  EXPECT_LE (2 * count, PARSER_MAXIMUM_CODE_SIZE);
}

void
emit_just_below_the_limit (parser_context_t *context_p, emit_run_t *)
{
  parser_branch_t branch;

  parser_emit_cbc_forward_branch (context_p, CBC_JUMP_FORWARD, &branch);
  // The 64 bytes held back leave room for the jump and the closing return.
  emit_filler (context_p, PARSER_MAXIMUM_CODE_SIZE - 64);
  parser_set_branch_to_current_position (context_p, &branch);
}

TEST_F (ParserEmitTest, the_longest_forward_branch_is_encoded)
{
  compiled_t compiled (emit_just_below_the_limit);

  ASSERT_EQ (compiled.run.error, 0u);

  std::vector<uint8_t> code = block_view (compiled.block ()).code;
  EXPECT_EQ (code[0], CBC_JUMP_FORWARD_3);
  // The filler is the same length in the final code; the 4 added bytes are the opcode and its
  // three offset bytes.
  EXPECT_EQ ((uint32_t) (code[1] << 16 | code[2] << 8 | code[3]), PARSER_MAXIMUM_CODE_SIZE - 64 + 4);
}

std::string
numbered_identifiers (uint32_t count)
{
  std::string text;

  for (uint32_t i = 0; i < count; i++)
  {
    // Names are distinct, so the name with number n becomes literal n and the table has exactly
    // count entries.
    text += "i" + std::to_string (i) + " ";
  }
  return text;
}

void
emit_push_literal (parser_context_t *context_p, emit_run_t *run_p)
{
  parser_emit_cbc_literal (context_p, CBC_PUSH_LITERAL, *(const uint16_t *) run_p->data_p);
  parser_emit_cbc (context_p, CBC_POP_BLOCK);
}

TEST_F (ParserEmitTest, literal_counts_choose_head_form_and_encoding)
{
  // Up to 510 literals, an index below 255 takes one byte and a larger one is 255 followed by the
  // rest: 509 is 255 and 254. From 511 literals on, indexes below 128 take one byte and others
  // two, with the top bit set in the high byte: 510 is 0x1fe, stored as 0x81 0xfe. The larger head
  // starts earlier, at 256 literals.
  const struct
  {
    uint32_t literals;
    uint16_t pushed;
    uint32_t head_size;
    bool full;
    std::vector<uint8_t> operand;
  } cases[] = {
    { 255, 254, 12, false, { 254 } },
    { 256, 255, 20, false, { 255, 0 } },
    { 510, 509, 20, false, { 255, 254 } },
    { 511, 127, 20, true, { 127 } },
    { 511, 128, 20, true, { 0x80, 0x80 } },
    { 511, 510, 20, true, { 0x81, 0xfe } },
  };

  for (const auto &c : cases)
  {
    std::string literals = numbered_identifiers (c.literals);
    uint16_t pushed = c.pushed;
    compiled_t compiled (emit_push_literal, literals.c_str (), PARSER_SCRIPT_START_STATUS, &pushed);

    SCOPED_TRACE (::testing::Message () << c.literals << " " << c.pushed);
    ASSERT_EQ (compiled.run.error, 0u);

    block_view_t view = block_view (compiled.block ());
    std::vector<uint8_t> expected = { CBC_PUSH_LITERAL };

    expected.insert (expected.end (), c.operand.begin (), c.operand.end ());
    expected.push_back (CBC_POP_BLOCK);
    expected.push_back (CBC_RETURN_WITH_BLOCK);

    EXPECT_EQ (view.head_size, c.head_size);
    EXPECT_EQ ((view.status_flags & CBC_CODE_FLAGS_FULL_LIT_ENC) != 0, c.full);
    EXPECT_EQ (view.literal_end, c.literals);
    EXPECT_TRUE (code_is (compiled.block (), expected));
  }
}

/* ------------------------------------------------------------ literal classes */

void
mark_literal (parser_context_t *context_p, uint16_t index, uint8_t flags)
{
  // Adds to the flags already there, so several marks on one literal combine. The literal must
  // have been entered before.
  parser_get_literal (context_p, index)->status_flags |= flags;
}

// Parameters count as declared and already initialised, so no declaration instruction is written
// for them.
#define PARAMETER_FLAGS (LEXER_FLAG_VAR | LEXER_FLAG_INITIALIZED | LEXER_FLAG_FUNCTION_ARGUMENT)

/* function (a, b) { var x; x; y; } */
void
emit_registers (parser_context_t *context_p, emit_run_t *)
{
  mark_literal (context_p, 0, PARAMETER_FLAGS);
  mark_literal (context_p, 1, PARAMETER_FLAGS);
  mark_literal (context_p, 2, LEXER_FLAG_VAR);
  context_p->argument_count = 2;
  // Only the arguments are counted here. The variable x receives its register in post-processing,
  // which is why the test finds register_end at 3.
  context_p->register_count = 2;

  parser_emit_cbc_literal (context_p, CBC_PUSH_LITERAL, 2);
  parser_emit_cbc (context_p, CBC_POP);
  parser_emit_cbc_literal (context_p, CBC_PUSH_LITERAL, 3);
  parser_emit_cbc (context_p, CBC_POP);
  parser_emit_cbc_literal (context_p, CBC_PUSH_LITERAL, 1);
  parser_emit_cbc (context_p, CBC_RETURN);
}

TEST_F (ParserEmitTest, locals_of_a_plain_function_live_in_registers)
{
  compiled_t compiled (emit_registers, "a b x y", PARSER_IS_FUNCTION);

  ASSERT_EQ (compiled.run.error, 0u);

  block_view_t view = block_view (compiled.block ());
  EXPECT_EQ (view.argument_end, 2u);
  EXPECT_EQ (view.register_end, 3u);
  // The undeclared y gets no register; it stays an identifier to be looked up at run time, at
  // index 3 behind the registers.
  EXPECT_EQ (view.ident_end, 4u);
  EXPECT_EQ (view.literal_end, 4u);
  EXPECT_EQ (view.status_flags, CBC_CODE_FLAGS_FUNCTION | CBC_CODE_FLAGS_NO_LEXICAL_ENV);
  EXPECT_TRUE (code_is (compiled.block (),
                        { CBC_PUSH_LITERAL, 2, CBC_POP, CBC_PUSH_LITERAL, 3, CBC_POP, CBC_PUSH_LITERAL, 1,
                          CBC_RETURN }));
}

/* The same names with x kept out of registers, as inside with or seen by a nested function. */
void
emit_environment_var (parser_context_t *context_p, emit_run_t *run_p)
{
  // The mark only has to be set before post-processing, which assigns the indexes; emit_registers
  // adds its own flags to it.
  mark_literal (context_p, 2, LEXER_FLAG_NO_REG_STORE);
  emit_registers (context_p, run_p);
}

TEST_F (ParserEmitTest, names_that_must_be_bound_are_declared_first)
{
  compiled_t compiled (emit_environment_var, "a b x y", PARSER_IS_FUNCTION);

  ASSERT_EQ (compiled.run.error, 0u);

  block_view_t view = block_view (compiled.block ());
  // Now x is the first identifier after the two argument registers. It keeps index 2, but has to
  // be declared in an environment, so the function can no longer do without one.
  EXPECT_EQ (view.register_end, 2u);
  EXPECT_EQ (view.ident_end, 4u);
  EXPECT_EQ (view.status_flags, CBC_CODE_FLAGS_FUNCTION);
  EXPECT_TRUE (code_is (compiled.block (),
                        { CBC_DEFINE_VARS, 2, CBC_PUSH_LITERAL, 2, CBC_POP, CBC_PUSH_LITERAL, 3, CBC_POP,
                          CBC_PUSH_LITERAL, 1, CBC_RETURN }));
}

/* function (a, b, a) { arguments; } */
void
emit_mapped_arguments (parser_context_t *context_p, emit_run_t *)
{
  context_p->source_p = (const lit_utf8_octet_t *) "a, b, a";
  context_p->source_end_p = context_p->source_p + 7;
  // The parameter parser starts from a token already read. No parenthesis surrounds the text, so
  // the list ends at LEXER_EOS.
  lexer_next_token (context_p);
  parser_parse_formal_parameters (context_p, LEXER_EOS);
  emit_enter_literals (context_p, "arguments");
  // The repeated name makes the list a legacy one, and entering the name arguments requests the
  // object; the test expects both to lead to mapped arguments.
  EXPECT_NE (context_p->status_flags & PARSER_LEGACY_PARAMETERS, 0u);
  EXPECT_NE (context_p->status_flags & PARSER_NEEDS_ARGUMENTS_OBJECT, 0u);
}

TEST_F (ParserEmitTest, mapped_arguments_move_parameters_into_the_environment)
{
  compiled_t compiled (emit_mapped_arguments, "", PARSER_IS_FUNCTION);

  ASSERT_EQ (compiled.run.error, 0u);

  block_view_t view = block_view (compiled.block ());
  EXPECT_EQ (view.argument_end, 3u);
  EXPECT_EQ (view.register_end, 3u);
  // Registers 0 to 2 hold the passed values. The bound names follow, b at 3 and a at 4, and
  // arguments brings the end to 6. The later a wins, so it is initialised from register 2.
  EXPECT_EQ (view.ident_end, 6u);
  EXPECT_EQ (view.status_flags,
             CBC_CODE_FLAGS_FUNCTION | CBC_CODE_FLAGS_ARGUMENTS_NEEDED | CBC_CODE_FLAGS_MAPPED_ARGS);
  EXPECT_TRUE (code_is (compiled.block (),
                        { CBC_INITIALIZE_VAR, 3, 1, CBC_INITIALIZE_VAR, 4, 2, CBC_RETURN_WITH_BLOCK }));

  /* The names close the block; the first a binds nothing of its own. */
  ecma_value_t names[3];
  // Three names, one for each argument, are the last bytes of the block, so their place is found
  // from its size.
  memcpy (names, (const uint8_t *) compiled.block () + view.size - sizeof (names), sizeof (names));
  EXPECT_EQ (names[0], ECMA_VALUE_EMPTY);
  EXPECT_EQ (names[1], ecma_find_or_create_literal_string ((const lit_utf8_octet_t *) "b", 1));
  EXPECT_EQ (names[2], ecma_find_or_create_literal_string ((const lit_utf8_octet_t *) "a", 1));
  // The literal table leaves out registers: entry 0 is index 3, the first one after register_end.
  EXPECT_EQ (view.literals[0], names[1]);
  EXPECT_EQ (view.literals[1], names[2]);
}

/* Function declarations of an empty body, as the statement parser enters them. */
void
declare_function (parser_context_t *context_p, const char *name_p)
{
  emit_enter_literals (context_p, name_p);
  // The name is expected to be new and so the last literal. In the pool its function follows it
  // directly; in the final numbering all identifiers come before the functions.
  mark_literal (context_p, (uint16_t) (context_p->literal_count - 1), LEXER_FLAG_VAR | LEXER_FLAG_INITIALIZED);
  context_p->source_p = (const lit_utf8_octet_t *) "(){}";
  context_p->source_end_p = context_p->source_p + 4;
  lexer_construct_function_object (context_p, PARSER_IS_FUNCTION | PARSER_BODY_IN_BRACES);
  EXPECT_EQ (context_p->token.type, LEXER_RIGHT_BRACE);
}

void
emit_declarations (parser_context_t *context_p, emit_run_t *run_p)
{
  const uint32_t count = *(const uint32_t *) run_p->data_p;
  const char *names[] = { "f", "g", "h" };

  emit_enter_literals (context_p, "v");
  mark_literal (context_p, 0, LEXER_FLAG_VAR);

  for (uint32_t i = 0; i < count; i++)
  {
    declare_function (context_p, names[i]);
  }
}

TEST_F (ParserEmitTest, three_declarations_are_initialised_in_bulk)
{
  uint32_t count = 3;
  compiled_t bulk (emit_declarations, "", PARSER_SCRIPT_START_STATUS, &count);
  // The bulk form holds the first and last name index and then one function index for each name,
  // here 1 to 3 and 4 to 6.
  ASSERT_EQ (bulk.run.error, 0u);

  /* v is 0; f, g, h are 1 to 3; their functions 4 to 6. */
  EXPECT_TRUE (code_is (bulk.block (),
                        { CBC_DEFINE_VARS, 0, CBC_INITIALIZE_VARS, 1, 3, 4, 5, 6, CBC_RETURN_WITH_BLOCK }));
  // The constant range ends with the identifiers, since the functions are numbered after the
  // constants.
  EXPECT_EQ (block_view (bulk.block ()).const_literal_end, 4u);

  // The first block is already finished, so the shared counter can be changed for the second run.
  count = 2;
  compiled_t single (emit_declarations, "", PARSER_SCRIPT_START_STATUS, &count);
  ASSERT_EQ (single.run.error, 0u);
  EXPECT_TRUE (code_is (single.block (),
                        { CBC_DEFINE_VARS, 0, CBC_INITIALIZE_VAR, 1, 3, CBC_INITIALIZE_VAR, 2, 4,
                          CBC_RETURN_WITH_BLOCK }));

  /* The nested blocks are owned by the table. */
  block_view_t view = block_view (single.block ());
  const ecma_compiled_code_t *nested_p = zmem_cp_get<ecma_compiled_code_t> (view.literals[3]);
  // The entry in the outer table is the only reference, so releasing the outer block must release
  // the nested one as well.
  EXPECT_EQ (nested_p->refs, 1u);
  EXPECT_NE (nested_p->status_flags & CBC_CODE_FLAGS_NO_LEXICAL_ENV, 0u);
}

/* A named function expression: its name is bound to the block itself. */
void
emit_own_name (parser_context_t *context_p, emit_run_t *)
{
  mark_literal (context_p, 0, LEXER_FLAG_VAR | LEXER_FLAG_INITIALIZED | LEXER_FLAG_FUNCTION_NAME);
}

TEST_F (ParserEmitTest, the_own_name_refers_to_the_block)
{
  compiled_t compiled (emit_own_name, "f", PARSER_IS_FUNCTION | PARSER_FUNCTION_NAME_ALLOWED);

  ASSERT_EQ (compiled.run.error, 0u);

  block_view_t view = block_view (compiled.block ());
  EXPECT_EQ (view.const_literal_end, 1u);
  // Only one literal was entered; post-processing adds a second slot, behind the constants, for
  // the block itself.
  EXPECT_EQ (view.literal_end, 2u);
  EXPECT_TRUE (code_is (compiled.block (), { CBC_INITIALIZE_VAR, 0, 1, CBC_RETURN_WITH_BLOCK }));
  EXPECT_EQ (view.literals[1], zmem_compress_pointer (compiled.block ())); /* no reference is counted */
  // If the slot were counted, the block would keep itself alive: the destructor's single release
  // would not free it and the heap check in TearDown would fail.
  EXPECT_EQ (compiled.block ()->refs, 1u);
}

/* A nested function that names z: the enclosing function must keep z out of registers. */
void
emit_nested_user_of (parser_context_t *context_p, emit_run_t *run_p)
{
  const bool declared = run_p->data_p != NULL;

  if (declared)
  {
    emit_enter_literals (context_p, "z");
    mark_literal (context_p, 0, LEXER_FLAG_VAR);
  }

  // The function's entry has to join the outer pool before the context is saved, and literal_count
  // has to grow with it. It stays an unused literal until its block exists.
  lexer_literal_t *function_p = (lexer_literal_t *) parser_list_append (context_p, &context_p->literal_pool);
  function_p->u.bytecode_p = NULL;
  function_p->type = LEXER_UNUSED_LITERAL;
  function_p->status_flags = 0;
  context_p->literal_count++;

  parser_saved_context_t saved_context;
  // From here until the context is restored, the pool and the emitter belong to the nested
  // function, so its z is literal 0 of its own pool.
  parser_save_context (context_p, &saved_context);
  context_p->status_flags |= PARSER_IS_FUNCTION;
  emit_enter_literals (context_p, "z");
  parser_emit_cbc_literal (context_p, CBC_PUSH_LITERAL, 0);
  parser_emit_cbc (context_p, CBC_RETURN);
  function_p->u.bytecode_p = parser_post_processing (context_p);
  function_p->type = LEXER_FUNCTION_LITERAL;
  // Frees the nested pool while the context still points to it; after the restore the same field
  // is the outer pool.
  parser_list_free (&context_p->literal_pool);
  parser_restore_context (context_p, &saved_context);

  lexer_literal_t *copy_p = parser_get_literal (context_p, (uint16_t) (context_p->literal_count - 1));
  if (declared)
  {
    // A declared z is found again in the outer pool and only marked, so the count remains at z and
    // the function.
    EXPECT_EQ (context_p->literal_count, 2u);
    EXPECT_NE (parser_get_literal (context_p, 0)->status_flags & LEXER_FLAG_NO_REG_STORE, 0);
  }
  else
  {
    EXPECT_EQ (context_p->literal_count, 2u);
    // Without a declaration, a copy of z is appended behind the function literal. It records that
    // a nested function needs the name, without counting as a use by the outer function.
    EXPECT_EQ (copy_p->status_flags & (LEXER_FLAG_UNUSED_IDENT | LEXER_FLAG_NO_REG_STORE),
               LEXER_FLAG_UNUSED_IDENT | LEXER_FLAG_NO_REG_STORE);
  }
}

TEST_F (ParserEmitTest, free_names_of_nested_functions_pass_outward)
{
  {
    int declared = 1;
    compiled_t compiled (emit_nested_user_of, "", PARSER_IS_FUNCTION, &declared);
    ASSERT_EQ (compiled.run.error, 0u);

    block_view_t view = block_view (compiled.block ());
    EXPECT_EQ (view.register_end, 0u); /* z went to the environment */
    EXPECT_TRUE (code_is (compiled.block (), { CBC_DEFINE_VARS, 0, CBC_RETURN_WITH_BLOCK }));
  }
  {
    compiled_t compiled (emit_nested_user_of, "", PARSER_IS_FUNCTION);
    ASSERT_EQ (compiled.run.error, 0u);

    block_view_t view = block_view (compiled.block ());
    EXPECT_EQ (view.literal_end, 1u); /* the unused copy takes no index */
    EXPECT_EQ (view.status_flags, CBC_CODE_FLAGS_FUNCTION | CBC_CODE_FLAGS_NO_LEXICAL_ENV);
  }
}

/* ------------------------------------------------------------------ listing */

void
emit_listing_program (parser_context_t *context_p, emit_run_t *)
{
  parser_branch_t branch;

  parser_emit_cbc_literal (context_p, CBC_PUSH_LITERAL, 0);
  parser_emit_cbc_forward_branch (context_p, CBC_BRANCH_IF_FALSE_FORWARD, &branch);
  parser_emit_cbc_literal (context_p, CBC_PUSH_LITERAL, 1);
  context_p->lit_object.index = 5;
  parser_emit_cbc_push_number (context_p, true);
  parser_emit_cbc (context_p, CBC_ADD);
  parser_emit_cbc (context_p, CBC_POP_BLOCK);
  parser_set_branch_to_current_position (context_p, &branch);
}

TEST_F (ParserEmitTest, the_listing_shows_emission_and_the_final_code)
{
  const zorvy_port_log_level_t level = zorvy_port_default_get_log_level ();
  // A plain emit_run_t is used because compiled_t would run before dump could be set. The block is
  // therefore released by hand below.
  emit_run_t run;

  run.emit_p = emit_listing_program;
  run.literals_p = "a 'text'";
  run.dump = true;

  // The log level is global, so it is raised only around this run and then put back for later
  // tests.
  zorvy_port_default_set_log_level (ZORVY_PORT_LOG_DEBUG);
  ::testing::internal::CaptureStderr ();
  emit_run (&run);
  std::string listing = ::testing::internal::GetCapturedStderr ();
  zorvy_port_default_set_log_level (level);

  ASSERT_EQ (run.error, 0u);
  ecma_bytecode_deref (run.compiled_code_p);

  // The bracketed number is the stack depth after the instruction. The first part shows emission,
  // so the closing return added by post-processing appears only in the final code, where the
  // branch at 2 with offset 8 reaches it at 10.
  EXPECT_EQ (listing,
             "  [  1] CBC_PUSH_LITERAL idx:0->ident(a)\n"
             "  [  0] CBC_BRANCH_IF_FALSE_FORWARD\n"
             "  [  1] CBC_PUSH_LITERAL idx:1->string(text)\n"
             "  [  2] CBC_PUSH_NUMBER_NEG_BYTE number:-5\n"
             "  [  1] CBC_ADD\n"
             "  [  0] CBC_POP_BLOCK\n"
             "\n"
             "Final byte code dump:\n"
             "\n"
             "  Maximum stack depth: 2\n"
             "  Flags: [small_lit_enc]\n"
             "  Argument range end: 0\n"
             "  Register range end: 0\n"
             "  Identifier range end: 1\n"
             "  Const literal range end: 2\n"
             "  Literal range end: 2\n"
             "\n"
             "   0 : CBC_PUSH_LITERAL idx:0(ident)->ident(a)\n"
             "   2 : CBC_BRANCH_IF_FALSE_FORWARD offset:8(->10)\n"
             "   4 : CBC_PUSH_LITERAL idx:1(lit)->string(text)\n"
             "   6 : CBC_PUSH_NUMBER_NEG_BYTE number:-5\n"
             "   8 : CBC_ADD\n"
             "   9 : CBC_POP_BLOCK\n"
             "  10 : CBC_RETURN_WITH_BLOCK\n"
             "\n"
             "Byte code size: 11 bytes\n");
}

} // namespace

namespace
{
/* ------------------------------------------------------- native stack and heap */

uint32_t
descend (parser_context_t *context_p, uint32_t depth)
{
  volatile uint8_t frame[1024]; /* stands in for a parser's frames */

  frame[0] = (uint8_t) depth;
  parser_check_native_stack (context_p);

  if (depth > 100000)
  {
    return 1; /* not reached: the budget ends the descent long before */
  }
  // Reading the frame after the call keeps each level's kilobyte in use, so the recursion cannot
  // be turned into a loop that needs no stack.
  return descend (context_p, depth + 1) + frame[0];
}

void
emit_descent (parser_context_t *context_p, emit_run_t *run_p)
{
  *(uint32_t *) run_p->data_p = descend (context_p, 0);
}

TEST_F (ParserEmitTest, nesting_stops_at_the_native_stack_budget)
{
  uint32_t result = 0;
  compiled_t compiled (emit_descent, "", PARSER_SCRIPT_START_STATUS, &result);

  EXPECT_EQ (compiled.run.error, PARSER_FAIL_STACK_TOO_DEEP);
  // The error leaves the whole descent at once, so the hook's assignment is never carried out and
  // the initial 0 remains.
  EXPECT_EQ (result, 0u);
}

/* Everything but what a nested function needs is taken while two finished ones wait in the pool. */
void
emit_declarations_until_the_heap_ends (parser_context_t *context_p, emit_run_t *run_p)
{
  declare_function (context_p, "f");
  declare_function (context_p, "g");

  // The list head lives in the test, so the blocks can still be found after the emission has been
  // broken off.
  void **first_p = (void **) run_p->data_p;

  // Large blocks are taken first and the gaps then filled with ever smaller ones. The smallest
  // size still has room for the two fields stored in each block, the link and the size.
  for (size_t size = (size_t) 1 << 20; size >= 2 * sizeof (void *); size >>= 1)
  {
    void *block_p;

    // This allocator call reports a full heap with NULL instead of ending the emission, so the
    // loop can move on to the next size.
    while ((block_p = zmem_heap_alloc_block_null_on_error (size)) != NULL)
    {
      ((void **) block_p)[0] = *first_p;
      ((size_t *) block_p)[1] = size;
      *first_p = block_p;
    }
  }

  declare_function (context_p, "h");
}

TEST_F (ParserEmitTest, running_out_of_memory_in_a_nested_function_frees_every_level)
{
  void *filler_p = NULL;
  compiled_t compiled (emit_declarations_until_the_heap_ends, "", PARSER_IS_FUNCTION, &filler_p);

  EXPECT_EQ (compiled.run.error, PARSER_FAIL_OUT_OF_MEMORY);
  // No block comes back, so the destructor has nothing to release. The functions already built for
  // f and g must have been freed on the way out, which the heap check in TearDown confirms.
  EXPECT_EQ (compiled.block (), nullptr);

  while (filler_p != NULL)
  {
    // The link is read before the block is freed, as its contents may not be used afterwards. The
    // whole list has to go before TearDown checks the heap.
    void *next_p = ((void **) filler_p)[0];
    zmem_heap_free_block (filler_p, ((size_t *) filler_p)[1]);
    filler_p = next_p;
  }
}

} // namespace
