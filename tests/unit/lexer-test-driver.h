/* Test driver for the lexer and the literal pool: runs a source through one parser context inside its error trap. */
#ifndef LEXER_TEST_DRIVER_H
#define LEXER_TEST_DRIVER_H

#include <setjmp.h>
#include <string.h>

#include "js-parser-internal.h"

#define LEXER_TEST_MAX_TOKENS 64u

/* Stands in a recorded token for a regexp the driver read in parse-only mode. */
#define LEXER_TEST_REGEXP 0xFFu

typedef struct
{
  uint8_t type; /* lexer_token_type_t, or LEXER_TEST_REGEXP */
  uint8_t lit_type;
  uint8_t has_escape;
  uint8_t flags;
  uint8_t number_kind;
  uint8_t strict_reserved;
  uint32_t length;
  uint32_t line;
  uint32_t column;
  uint16_t lit_index;
  const lit_utf8_octet_t *char_p;
} lexer_test_token_t;

struct lexer_test_run_t;

/* Hooks run inside the trap; they may raise, so their frames hold nothing with a destructor. */
typedef void (*lexer_test_hook_t) (parser_context_t *context_p, lexer_test_run_t *run_p);

struct lexer_test_run_t
{
  /* What to do. */
  uint32_t status_flags;
  bool construct_literals; /* enter literal tokens in the pool, as the parsers do */
  bool push_numbers; /* small integers make no number record */
  bool regexps; /* a "/" where an operand is expected starts a regexp */
  bool regexp_parse_only;
  bool option; /* for bodies that call one lexer function with a flag */
  lexer_test_hook_t prepare_p; /* after the bottom mark, before the first token */
  lexer_test_hook_t body_p; /* replaces the token loop */
  lexer_test_hook_t inspect_p; /* after a run without error, before the clean-up */
  void *data_p;

  /* What happened. */
  uint32_t error;
  uint32_t error_line;
  uint32_t error_column;
  uint32_t token_count;
  uint16_t literal_count;
  uint32_t status_after;
  uint32_t answer; /* what a body's look-ahead call returned */
  lexer_test_token_t tokens[LEXER_TEST_MAX_TOKENS];
};

/* Tokens after which a "/" is a division. */
static inline bool
lexer_test_ends_operand (uint8_t type)
{
  return type == LEXER_LITERAL || type == LEXER_TEST_REGEXP || type == LEXER_KEYW_THIS || type == LEXER_LIT_TRUE
         || type == LEXER_LIT_FALSE || type == LEXER_LIT_NULL || type == LEXER_RIGHT_PAREN
         || type == LEXER_RIGHT_SQUARE || type == LEXER_INCREASE || type == LEXER_DECREASE;
}

static inline void
lexer_test_record (parser_context_t *context_p, lexer_test_run_t *run_p, uint8_t type)
{
  if (run_p->token_count < LEXER_TEST_MAX_TOKENS)
  {
    lexer_test_token_t *token_p = run_p->tokens + run_p->token_count;

    token_p->type = type;
    token_p->lit_type = context_p->token.lit_location.type;
    token_p->has_escape = context_p->token.lit_location.has_escape;
    token_p->flags = context_p->token.flags;
    token_p->number_kind = context_p->token.number_kind;
    token_p->strict_reserved = context_p->token.strict_reserved;
    token_p->length = context_p->token.lit_location.length;
    token_p->line = context_p->token.line;
    token_p->column = context_p->token.column;
    token_p->lit_index = context_p->lit_object.index;
    token_p->char_p = context_p->token.lit_location.char_p;
  }
  run_p->token_count++;
}

/* Enters the current literal token as the parsers would. */
static inline void
lexer_test_construct (parser_context_t *context_p, lexer_test_run_t *run_p)
{
  if (context_p->token.type == LEXER_TEMPLATE_LITERAL
      || (context_p->token.type == LEXER_LITERAL && context_p->token.lit_location.type == LEXER_STRING_LITERAL))
  {
    lexer_construct_literal_object (context_p, &context_p->token.lit_location, LEXER_STRING_LITERAL);
  }
  else if (context_p->token.type == LEXER_LITERAL && context_p->token.lit_location.type == LEXER_IDENT_LITERAL)
  {
    lexer_construct_literal_object (context_p, &context_p->token.lit_location, LEXER_IDENT_LITERAL);
  }
  else if (context_p->token.type == LEXER_LITERAL && context_p->token.lit_location.type == LEXER_NUMBER_LITERAL)
  {
    lexer_construct_number_object (context_p, run_p->push_numbers, false);
  }
}

/* The default body: every token up to the end. */
static inline void
lexer_test_token_loop (parser_context_t *context_p, lexer_test_run_t *run_p)
{
  uint8_t previous = LEXER_EOS;

  while (true)
  {
    lexer_next_token (context_p);

    uint8_t type = context_p->token.type;

    if (type == LEXER_EOS)
    {
      break;
    }

    if (run_p->regexps && (type == LEXER_DIVIDE || type == LEXER_ASSIGN_DIVIDE) && !lexer_test_ends_operand (previous))
    {
      lexer_construct_regexp_object (context_p, run_p->regexp_parse_only);
      type = LEXER_TEST_REGEXP;
    }
    else if (run_p->construct_literals)
    {
      lexer_test_construct (context_p, run_p);
    }

    lexer_test_record (context_p, run_p, type);
    previous = type;
  }
}

/* Sets a context up as the compiler's entry does, runs the body, and frees everything that
 * the entry frees on either path.  Returns the error code (0 when none). */
static inline uint32_t
lexer_test_run (lexer_test_run_t *run_p, const void *source_p, size_t source_size)
{
  parser_context_t context;

  memset (&context, 0, sizeof (context));
  context.status_flags = run_p->status_flags;
  context.source_p = (const lit_utf8_octet_t *) source_p;
  context.source_end_p = context.source_p + source_size;
  context.line = 1;
  context.column = 1;
  context.last_cbc_opcode = PARSER_CBC_UNAVAILABLE;
  parser_cbc_stream_init (&context.byte_code);
  parser_list_init (&context.literal_pool, sizeof (lexer_literal_t), PARSER_LITERAL_POOL_ITEM_COUNT);
  parser_stack_init (&context);
  run_p->token_count = 0;

  if (setjmp (context.error_trap) == 0)
  {
    parser_stack_push_uint8 (&context, CBC_MAXIMUM_BYTE_VALUE);

    if (run_p->prepare_p != NULL)
    {
      run_p->prepare_p (&context, run_p);
    }

    if (run_p->body_p != NULL)
    {
      run_p->body_p (&context, run_p);
    }
    else
    {
      lexer_test_token_loop (&context, run_p);
    }

    if (run_p->inspect_p != NULL)
    {
      run_p->inspect_p (&context, run_p);
    }
  }

  run_p->error = context.error;
  run_p->error_line = context.token.line;
  run_p->error_column = context.token.column;
  run_p->literal_count = context.literal_count;
  run_p->status_after = context.status_flags;

  if (context.allocated_buffer_p != NULL)
  {
    parser_free_local (context.allocated_buffer_p, context.allocated_buffer_size);
  }
  parser_literal_pool_free (&context.literal_pool);
  parser_cbc_stream_free (&context.byte_code);
  parser_stack_free (&context);
  return run_p->error;
}

/* The literal records of a run, for inspect hooks. */
static inline lexer_literal_t *
lexer_test_literal (parser_context_t *context_p, uint16_t index)
{
  return (lexer_literal_t *) parser_list_get (&context_p->literal_pool, index);
}

#endif /* !LEXER_TEST_DRIVER_H */
