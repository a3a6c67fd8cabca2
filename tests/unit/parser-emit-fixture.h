/* Test harness of the byte-code layer: a parser context whose instructions a test emits by hand, made a block. */
#ifndef PARSER_EMIT_FIXTURE_H
#define PARSER_EMIT_FIXTURE_H

#include <setjmp.h>
#include <string.h>

#include <vector>

#include <gtest/gtest.h>

#include "ecma-helpers.h"
#include "ecma-literal-storage.h"
#include "js-parser-internal.h"

struct emit_run_t;

/* Runs inside the trap; its frame may hold nothing with a destructor. */
typedef void (*emit_hook_t) (parser_context_t *context_p, emit_run_t *run_p);

struct emit_run_t
{
  /* What to do. */
  uint32_t status_flags = PARSER_SCRIPT_START_STATUS;
  const char *literals_p = ""; /* tokens entered into the pool first: identifiers, strings, numbers */
  emit_hook_t emit_p = NULL;
  bool dump = false;
  void *data_p = NULL;

  /* What happened. */
  uint32_t error = 0;
  ecma_compiled_code_t *compiled_code_p = NULL;
};

/* Enters every token of text into the pool, as the parsers would: literal i is token i. */
static inline void
emit_enter_literals (parser_context_t *context_p, const char *text_p)
{
  context_p->source_p = (const lit_utf8_octet_t *) text_p;
  context_p->source_end_p = context_p->source_p + strlen (text_p);

  while (true)
  {
    lexer_next_token (context_p);

    if (context_p->token.type != LEXER_LITERAL)
    {
      break;
    }

    if (context_p->token.lit_location.type == LEXER_NUMBER_LITERAL)
    {
      lexer_construct_number_object (context_p, false, false);
    }
    else
    {
      lexer_construct_literal_object (context_p, &context_p->token.lit_location, context_p->token.lit_location.type);
    }
  }
}

static ZORVY_ATTR_NOINLINE void
emit_run_body (parser_context_t *context_p, emit_run_t *run_p)
{
  parser_stack_push_uint8 (context_p, CBC_MAXIMUM_BYTE_VALUE);
  emit_enter_literals (context_p, run_p->literals_p);

  if (run_p->emit_p != NULL)
  {
    run_p->emit_p (context_p, run_p);
  }

  run_p->compiled_code_p = parser_post_processing (context_p);
  parser_list_free (&context_p->literal_pool);
  parser_list_reset (&context_p->literal_pool);
}

/* Sets a context up as the compiler's entry does and frees what the entry frees. */
static inline uint32_t
emit_run (emit_run_t *run_p)
{
  parser_context_t context;

  memset (&context, 0, sizeof (context));
  context.status_flags = run_p->status_flags;
  context.line = 1;
  context.column = 1;
  context.last_cbc_opcode = PARSER_CBC_UNAVAILABLE;
  context.dump_byte_code = run_p->dump;
  context.native_stack_base = (uintptr_t) __builtin_frame_address (0);
  parser_cbc_stream_init (&context.byte_code);
  parser_list_init (&context.literal_pool, sizeof (lexer_literal_t), PARSER_LITERAL_POOL_ITEM_COUNT);
  parser_stack_init (&context);
  run_p->compiled_code_p = NULL;

  if (setjmp (context.error_trap) == 0)
  {
    emit_run_body (&context, run_p);
  }
  else
  {
    parser_literal_pool_free (&context.literal_pool);
    parser_cbc_stream_free (&context.byte_code);
  }

  run_p->error = context.error;
  parser_stack_free (&context);
  return run_p->error;
}

/* The parts of a finished block. */
struct block_view_t
{
  uint32_t stack_limit, argument_end, register_end, ident_end, const_literal_end, literal_end;
  uint32_t head_size;
  uint16_t status_flags;
  uint32_t size;
  std::vector<uint32_t> literals; /* the table, from register_end */
  std::vector<uint8_t> code; /* the byte code and the padding after it */
};

static inline block_view_t
block_view (const ecma_compiled_code_t *compiled_code_p)
{
  block_view_t view;
  const uint8_t *block_p = (const uint8_t *) compiled_code_p;

  view.status_flags = compiled_code_p->status_flags;
  view.size = (uint32_t) compiled_code_p->block_size * ZMEM_ALIGNMENT;

  const cbc_code_ranges_t ranges = cbc_get_code_ranges (compiled_code_p);
  view.stack_limit = ranges.stack_limit;
  view.argument_end = ranges.argument_end;
  view.register_end = ranges.register_end;
  view.ident_end = ranges.ident_end;
  view.const_literal_end = ranges.const_literal_end;
  view.literal_end = ranges.literal_end;
  view.head_size = ranges.header_size;

  const uint32_t table_size = 4 * (view.literal_end - view.register_end);

  view.literals.resize (view.literal_end - view.register_end);
  if (table_size > 0)
  {
    memcpy (view.literals.data (), block_p + view.head_size, table_size);
  }

  uint32_t code_end = view.size;

  if (view.status_flags & CBC_CODE_FLAGS_MAPPED_ARGS)
  {
    code_end -= 4 * view.argument_end;
  }
  view.code.assign (block_p + view.head_size + table_size, block_p + code_end);
  return view;
}

/* The block's code is exactly these bytes, followed only by the zero padding. */
static inline ::testing::AssertionResult
code_is (const ecma_compiled_code_t *compiled_code_p, const std::vector<uint8_t> &expected)
{
  const std::vector<uint8_t> code = block_view (compiled_code_p).code;
  bool same = code.size () >= expected.size () && code.size () - expected.size () < ZMEM_ALIGNMENT
              && memcmp (code.data (), expected.data (), expected.size ()) == 0;

  for (size_t i = expected.size (); same && i < code.size (); i++)
  {
    same = code[i] == 0;
  }

  if (same)
  {
    return ::testing::AssertionSuccess ();
  }

  ::testing::AssertionResult result = ::testing::AssertionFailure ();
  result << "code:";
  for (uint8_t byte : code)
  {
    result << " " << (int) byte;
  }
  result << "\nexpected:";
  for (uint8_t byte : expected)
  {
    result << " " << (int) byte;
  }
  return result;
}

#endif /* !PARSER_EMIT_FIXTURE_H */
