/* Parser driver: entries, nested functions, parameters and the error exit. */
#include <string.h>

#include "ecma-exceptions.h"
#include "ecma-helpers.h"
#include "ecma-literal-storage.h"
#include "js-parser-internal.h"
#include "js-parser.h"

// Releases what each literal holds and then the list. The successful paths call parser_list_free
// alone, which does not go through the literals.
extern "C" void
parser_literal_pool_free (parser_list_t *literal_pool_p)
{
  parser_list_iterator_t literal_iterator;
  lexer_literal_t *literal_p;

  parser_list_iterator_init (literal_pool_p, &literal_iterator);

  while ((literal_p = (lexer_literal_t *) parser_list_iterator_next (&literal_iterator)) != NULL)
  {
    util_free_literal (literal_p);
  }

  parser_list_free (literal_pool_p);
}

/* Frees what the enclosing functions of the one being compiled hold, then unwinds to the
 * trap; the innermost stream and the outermost pool are left for the trap's owner. */
extern "C" void
parser_raise_error (parser_context_t *context_p, parser_fail_code_t error)
{
  parser_saved_context_t *saved_context_p = context_p->saved_context_p;

  // The saved contexts are locals of the parse functions still on the native stack, so the chain
  // has to be walked before longjmp discards those frames.
  while (saved_context_p != NULL)
  {
    parser_cbc_stream_free (&saved_context_p->byte_code);

    // The current pool is freed before the saved one takes its place. For a function inside a
    // function in a script, the first round frees the inner pool and the outer function's stream,
    // the second frees the outer pool and the script's stream. The script's pool and the innermost
    // stream remain for parser_parse_source.
    parser_literal_pool_free (&context_p->literal_pool);
    context_p->literal_pool = saved_context_p->literal_pool;

    if (saved_context_p->last_statement.current_p != NULL)
    {
      parser_free_jumps (saved_context_p->last_statement);
    }

    saved_context_p = saved_context_p->prev_context_p;
  }

  context_p->error = error;
  longjmp (context_p->error_trap, 1);
}

/* ------------------------------------------------------------------------ */
/* Nested functions and formal parameters. */

extern "C" void
parser_save_context (parser_context_t *context_p, parser_saved_context_t *saved_context_p)
{
  // The pending instruction is not part of the saved state, so the enclosing function must be
  // flushed before a nested one starts.
  ZORVY_ASSERT (context_p->last_cbc_opcode == PARSER_CBC_UNAVAILABLE);

  // Saved contexts form a chain from the innermost level outwards, which parser_raise_error
  // follows.
  saved_context_p->prev_context_p = context_p->saved_context_p;
  saved_context_p->status_flags = context_p->status_flags;
  saved_context_p->stack_depth = context_p->stack_depth;
  saved_context_p->stack_limit = context_p->stack_limit;
  saved_context_p->last_statement = context_p->last_statement;
  saved_context_p->argument_count = context_p->argument_count;
  saved_context_p->register_count = context_p->register_count;
  saved_context_p->literal_count = context_p->literal_count;
  saved_context_p->byte_code = context_p->byte_code;
  saved_context_p->byte_code_size = context_p->byte_code_size;
  saved_context_p->literal_pool = context_p->literal_pool;
  saved_context_p->context_stack_depth = context_p->context_stack_depth;

  context_p->saved_context_p = saved_context_p;

  // Strictness is the one flag a nested function inherits; the others describe the enclosing
  // function alone.
  context_p->status_flags &= PARSER_STRICT_MODE;
  context_p->stack_depth = 0;
  context_p->stack_limit = 0;
  // The enclosing function's statements are now reachable only through the saved copy, so the
  // error path releases their jumps once.
  context_p->last_statement.current_p = NULL;
  context_p->argument_count = 0;
  context_p->register_count = 0;
  context_p->literal_count = 0;
  // The pages written so far belong to the saved copy. Without a fresh stream, the nested
  // function's bytes would be appended to the enclosing function's code.
  parser_cbc_stream_init (&context_p->byte_code);
  context_p->byte_code_size = 0;
  // Reset and not freed, because the saved copy now owns the enclosing function's literals.
  parser_list_reset (&context_p->literal_pool);
  context_p->context_stack_depth = 0;
}

// Overwrites the nested function's state without freeing it, so the callers release the nested
// literal pool first.
extern "C" void
parser_restore_context (parser_context_t *context_p, parser_saved_context_t *saved_context_p)
{
  ZORVY_ASSERT (context_p->last_cbc_opcode == PARSER_CBC_UNAVAILABLE);

  // All flags are replaced, so strictness or argument settings acquired inside the nested function
  // do not leak into the enclosing one.
  context_p->status_flags = saved_context_p->status_flags;
  context_p->stack_depth = saved_context_p->stack_depth;
  context_p->stack_limit = saved_context_p->stack_limit;
  context_p->last_statement = saved_context_p->last_statement;
  context_p->argument_count = saved_context_p->argument_count;
  context_p->register_count = saved_context_p->register_count;
  context_p->literal_count = saved_context_p->literal_count;
  context_p->byte_code = saved_context_p->byte_code;
  context_p->byte_code_size = saved_context_p->byte_code_size;
  context_p->literal_pool = saved_context_p->literal_pool;
  context_p->context_stack_depth = saved_context_p->context_stack_depth;

  context_p->saved_context_p = saved_context_p->prev_context_p;
}

/* A binding named arguments replaces the arguments object, and may live in a register. */
static void
parser_parameter_is_arguments (parser_context_t *context_p, lexer_literal_t *literal_p)
{
  context_p->status_flags |= PARSER_NO_ARGUMENTS_OBJECT;
  context_p->status_flags &= ~(PARSER_NEEDS_ARGUMENTS_OBJECT | PARSER_NEEDS_LEXICAL_ENV);
  literal_p->status_flags &= (uint8_t) ~LEXER_FLAG_NO_REG_STORE;
}

// The current token must be the first parameter; callers deal with an empty list themselves. On
// return the token is end_type, not yet consumed.
extern "C" void
parser_parse_formal_parameters (parser_context_t *context_p, lexer_token_type_t end_type)
{
  while (true)
  {
    if (context_p->token.type != LEXER_LITERAL || context_p->token.lit_location.type != LEXER_IDENT_LITERAL)
    {
      parser_raise_error (context_p, PARSER_FAIL_IDENTIFIER_EXPECTED);
    }

    // Kept for comparison after the lookup: if the count has not grown, the name was already in
    // the pool.
    const uint16_t literal_count = context_p->literal_count;

    lexer_construct_literal_object (context_p, &context_p->token.lit_location, LEXER_IDENT_LITERAL);

    lexer_literal_t *literal_p = context_p->lit_object.literal_p;
    const bool is_arguments = context_p->lit_object.type == LEXER_LITERAL_OBJECT_ARGUMENTS;

    if (context_p->literal_count == literal_count)
    {
      /* A repeated name: only the last parameter of that name is bound; the earlier position
       * keeps its place in the order and binds nothing. */
      context_p->status_flags |= PARSER_LEGACY_PARAMETERS;

      if (is_arguments)
      {
        parser_parameter_is_arguments (context_p, literal_p);
      }

      // This path appends an entry on its own, so it checks the limit on its own.
      if (context_p->literal_count >= PARSER_MAXIMUM_NUMBER_OF_LITERALS)
      {
        parser_raise_error (context_p, PARSER_FAIL_TOO_MANY_LITERALS);
      }

      lexer_literal_t *new_literal_p = (lexer_literal_t *) parser_list_append (context_p, &context_p->literal_pool);

      *new_literal_p = *literal_p;
      // Only the source pointer flag is carried over, as it describes where the copied characters
      // live. The rest starts afresh for the new binding.
      new_literal_p->status_flags = (uint8_t) (LEXER_FLAG_VAR | LEXER_FLAG_INITIALIZED | LEXER_FLAG_FUNCTION_ARGUMENT
                                               | (literal_p->status_flags & LEXER_FLAG_SOURCE_PTR));
      context_p->literal_count++;

      // The characters now belong to the new entry, so the old one gives up its pointer and two
      // entries never share it. For the parameters a, b, a the pool holds an unused argument, b
      // and the new a, and argument_count is 3.
      literal_p->type = LEXER_UNUSED_LITERAL;
      literal_p->u.char_p = NULL;
      literal_p->status_flags &= LEXER_FLAG_FUNCTION_ARGUMENT;
    }
    else
    {
      // The name is only noted, not refused, because the parameters are read before the body, and
      // a directive there can still make the function strict.
      if (context_p->lit_object.type != LEXER_LITERAL_OBJECT_ANY || context_p->token.strict_reserved)
      {
        context_p->status_flags |= PARSER_LEGACY_PARAMETERS;
      }

      if (is_arguments)
      {
        parser_parameter_is_arguments (context_p, literal_p);
      }

      literal_p->status_flags |= LEXER_FLAG_VAR | LEXER_FLAG_INITIALIZED | LEXER_FLAG_FUNCTION_ARGUMENT;
    }

    context_p->argument_count++;

    if (context_p->argument_count > PARSER_MAXIMUM_NUMBER_OF_ARGUMENTS)
    {
      parser_raise_error (context_p, PARSER_FAIL_TOO_MANY_ARGUMENTS);
    }

    lexer_next_token (context_p);

    if (context_p->token.type != LEXER_COMMA)
    {
      break;
    }

    // The loop starts again with its identifier test, so a comma right before the end of the list
    // is an error.
    lexer_next_token (context_p);
  }

  if (context_p->token.type != end_type)
  {
    parser_raise_error (context_p,
                        end_type == LEXER_RIGHT_PAREN ? PARSER_FAIL_RIGHT_PAREN_EXPECTED
                                                      : PARSER_FAIL_IDENTIFIER_EXPECTED);
  }

  // Each parameter position gets a register, including those that a repeated name left unbound.
  context_p->register_count = context_p->argument_count;
}

// Compiles one nested function with the shared context: the enclosing state is parked in a local,
// the function is parsed and post-processed, then the state is put back. The current token on
// entry is the one before the name or parameter list, and the closing brace is not consumed here.
extern "C" ecma_compiled_code_t *
parser_parse_function (parser_context_t *context_p, uint32_t status_flags)
{
  parser_saved_context_t saved_context;

  ZORVY_ASSERT (status_flags & PARSER_IS_FUNCTION);

  // Nested functions recurse through this method and each level keeps a saved context on the
  // native stack, so the remaining room is checked before going deeper.
  parser_check_native_stack (context_p);
  parser_save_context (context_p, &saved_context);
  context_p->status_flags |= status_flags;

  if (context_p->dump_byte_code)
  {
    zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "\n--- Function parsing start ---\n\n");
  }

  lexer_next_token (context_p);

  if ((context_p->status_flags & PARSER_FUNCTION_NAME_ALLOWED) && context_p->token.type == LEXER_LITERAL)
  {
    if (context_p->token.lit_location.type != LEXER_IDENT_LITERAL)
    {
      parser_raise_error (context_p, PARSER_FAIL_PARAMETER_LIST_EXPECTED);
    }

    lexer_construct_literal_object (context_p, &context_p->token.lit_location, LEXER_IDENT_LITERAL);
    // The pool was emptied by parser_save_context, so the name is its first literal.
    ZORVY_ASSERT (context_p->lit_object.index == 0);

    // A function named arguments does not get the function name binding, so the name is not marked
    // as an initialized variable here.
    if (context_p->lit_object.type == LEXER_LITERAL_OBJECT_ARGUMENTS)
    {
      context_p->status_flags |= PARSER_LEGACY_PARAMETERS;
    }
    else
    {
      context_p->lit_object.literal_p->status_flags |=
        LEXER_FLAG_VAR | LEXER_FLAG_INITIALIZED | LEXER_FLAG_FUNCTION_NAME;

      if (context_p->lit_object.type == LEXER_LITERAL_OBJECT_EVAL || context_p->token.strict_reserved)
      {
        context_p->status_flags |= PARSER_LEGACY_PARAMETERS;
      }
    }

    lexer_next_token (context_p);
  }

  if (context_p->token.type != LEXER_LEFT_PAREN)
  {
    parser_raise_error (context_p, PARSER_FAIL_PARAMETER_LIST_EXPECTED);
  }

  lexer_next_token (context_p);

  if (context_p->token.type != LEXER_RIGHT_PAREN)
  {
    parser_parse_formal_parameters (context_p, LEXER_RIGHT_PAREN);
  }

  lexer_next_token (context_p);

  // These checks need the final count, so they follow the whole list. A setter fails with no
  // parameter as well as with two.
  if ((context_p->status_flags & PARSER_GETTER_BODY) && context_p->argument_count != 0)
  {
    parser_raise_error (context_p, PARSER_FAIL_GETTER_HAS_ARGUMENTS);
  }

  if ((context_p->status_flags & PARSER_SETTER_BODY) && context_p->argument_count != 1)
  {
    parser_raise_error (context_p, PARSER_FAIL_SETTER_NOT_ONE_ARGUMENT);
  }

  if (context_p->dump_byte_code && (context_p->status_flags & PARSER_LEGACY_PARAMETERS))
  {
    zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "  Note: legacy (non-strict) argument definition\n\n");
  }

  if (context_p->token.type != LEXER_LEFT_BRACE)
  {
    parser_raise_error (context_p, PARSER_FAIL_LEFT_BRACE_EXPECTED);
  }

  lexer_next_token (context_p);
  // parser_parse_statements looks for a right brace only if PARSER_BODY_IN_BRACES is set. This
  // method does not set it, so it has to arrive in status_flags.
  parser_parse_statements (context_p);

  ecma_compiled_code_t *compiled_code_p = parser_post_processing (context_p);

  if (context_p->dump_byte_code)
  {
    zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "\n--- Function parsing end ---\n\n");
  }

  // The nested pool must go before the restore, which overwrites the list that refers to it.
  parser_list_free (&context_p->literal_pool);
  parser_restore_context (context_p, &saved_context);
  return compiled_code_p;
}

// Works like parser_parse_function but starts with the first parameter, or the right parenthesis
// of an empty list, as the current token. It returns with the token after the body for both body
// forms.
extern "C" ecma_compiled_code_t *
parser_parse_arrow_function (parser_context_t *context_p, uint32_t status_flags)
{
  parser_saved_context_t saved_context;

  ZORVY_ASSERT ((status_flags & PARSER_IS_FUNCTION) && (status_flags & PARSER_IS_ARROW_FUNCTION));

  parser_check_native_stack (context_p);
  parser_save_context (context_p, &saved_context);
  // An arrow function has no arguments object of its own, so none may be created for it.
  context_p->status_flags |= status_flags | PARSER_NO_ARGUMENTS_OBJECT;

  if (context_p->dump_byte_code)
  {
    zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "\n--- Arrow function parsing start ---\n\n");
  }

  if (!(context_p->status_flags & PARSER_ARROW_PAREN_PARAMETERS))
  {
    ZORVY_ASSERT (context_p->token.type == LEXER_LITERAL
                  && context_p->token.lit_location.type == LEXER_IDENT_LITERAL);

    lexer_construct_literal_object (context_p, &context_p->token.lit_location, LEXER_IDENT_LITERAL);
    ZORVY_ASSERT (context_p->lit_object.index == 0);

    if (context_p->lit_object.type != LEXER_LITERAL_OBJECT_ANY || context_p->token.strict_reserved)
    {
      context_p->status_flags |= PARSER_LEGACY_PARAMETERS;
    }

    context_p->lit_object.literal_p->status_flags |=
      LEXER_FLAG_VAR | LEXER_FLAG_INITIALIZED | LEXER_FLAG_FUNCTION_ARGUMENT;
    // A single parameter without parentheses does not pass through parser_parse_formal_parameters,
    // so both counts are set by hand.
    context_p->argument_count = 1;
    context_p->register_count = 1;
  }
  else if (context_p->token.type != LEXER_RIGHT_PAREN)
  {
    parser_parse_formal_parameters (context_p, LEXER_RIGHT_PAREN);
  }

  lexer_next_token (context_p);
  // An assertion and not a parse error: the caller must already know that an arrow follows the
  // parameters.
  ZORVY_ASSERT (context_p->token.type == LEXER_ARROW);
  lexer_next_token (context_p);

  if (context_p->token.type == LEXER_LEFT_BRACE)
  {
    lexer_next_token (context_p);
    // Set only now, since the choice between braces and an expression depends on the token after
    // the arrow. parser_parse_statements needs it to stop at the right brace.
    context_p->status_flags |= PARSER_BODY_IN_BRACES;
    parser_parse_statements (context_p);
    // Consumes the closing brace, so that the caller sees the following token just as it does
    // after an expression body.
    lexer_next_token (context_p);
  }
  else
  {
    // An expression body cannot contain a directive, so the strictness is final and the parameter
    // names can be judged at once.
    if ((context_p->status_flags & PARSER_STRICT_MODE) && (context_p->status_flags & PARSER_LEGACY_PARAMETERS))
    {
      parser_raise_error (context_p, PARSER_FAIL_NON_STRICT_PARAMETERS);
    }

    parser_parse_expression (context_p, PARSER_EXPR_STOP_AT_COMMA);

    // A literal that is still pending becomes a single return instruction with the same operand.
    // If a branch was just directed to this point, its fix-up has flushed the push, so a separate
    // return is emitted and serves both paths.
    if (context_p->last_cbc_opcode == CBC_PUSH_LITERAL)
    {
      context_p->last_cbc_opcode = CBC_RETURN_WITH_LITERAL;
    }
    else
    {
      parser_emit_cbc (context_p, CBC_RETURN);
    }
    // Nothing may stay pending here, as parser_restore_context asserts.
    parser_flush_cbc (context_p);
  }

  ecma_compiled_code_t *compiled_code_p = parser_post_processing (context_p);

  if (context_p->dump_byte_code)
  {
    zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "\n--- Arrow function parsing end ---\n\n");
  }

  parser_list_free (&context_p->literal_pool);
  parser_restore_context (context_p, &saved_context);
  return compiled_code_p;
}

/* ------------------------------------------------------------------------ */
/* Entry points. */

/* The trap's normal path, in a frame of its own so that nothing the error path reads is a
 * local changed after setjmp. */
static ZORVY_ATTR_NOINLINE ecma_compiled_code_t *
parser_parse_source_body (parser_context_t *context_p,
                          const lit_utf8_octet_t *source_p,
                          size_t source_size,
                          bool has_argument_list)
{
  // A marker at the bottom of the parser stack. The assertion after the body checks that it is the
  // only byte left, meaning every construct popped what it pushed.
  parser_stack_push_uint8 (context_p, CBC_MAXIMUM_BYTE_VALUE);
  lexer_next_token (context_p);

  if (has_argument_list)
  {
    if (context_p->token.type != LEXER_EOS)
    {
      parser_parse_formal_parameters (context_p, LEXER_EOS);
    }

    // The parameter text is finished and the lexer moves to the body in the same context, so the
    // parameters stay in the pool the body uses. Lines and columns restart, so they count within
    // the body's own text.
    context_p->source_p = source_p;
    context_p->source_end_p = source_p + source_size;
    context_p->line = 1;
    context_p->column = 1;
    // Flags left by the last token of the parameter text must not affect the first token of the
    // body.
    context_p->token.flags = 0;
    lexer_next_token (context_p);
  }

  parser_parse_statements (context_p);

  ZORVY_ASSERT (context_p->stack_top_uint8 == CBC_MAXIMUM_BYTE_VALUE && context_p->stack.last_position == 1
                && context_p->stack.first_p->next_p == NULL);
  ZORVY_ASSERT (context_p->last_statement.current_p == NULL);
  ZORVY_ASSERT (context_p->last_cbc_opcode == PARSER_CBC_UNAVAILABLE);
  ZORVY_ASSERT (context_p->allocated_buffer_p == NULL);

  ecma_compiled_code_t *compiled_code_p = parser_post_processing (context_p);

  parser_list_free (&context_p->literal_pool);
  parser_list_reset (&context_p->literal_pool);
  return compiled_code_p;
}

extern "C" ecma_compiled_code_t *
parser_parse_source (const lit_utf8_octet_t *arg_list_p,
                     size_t arg_list_size,
                     const lit_utf8_octet_t *source_p,
                     size_t source_size,
                     bool is_strict,
                     parser_error_location_t *error_location_p)
{
  parser_context_t context;

  error_location_p->error = PARSER_FAIL_NONE;
  error_location_p->line = 0;
  error_location_p->column = 0;

  memset (&context, 0, sizeof (context));
  // A null arg_list_p selects a script. A pointer with size 0 still selects a function, one
  // without parameters.
  context.status_flags = (arg_list_p == NULL) ? PARSER_SCRIPT_START_STATUS : PARSER_FUNCTION_START_STATUS;

  if (is_strict)
  {
    context.status_flags |= PARSER_STRICT_MODE;
  }

  if (arg_list_p != NULL)
  {
    context.source_p = arg_list_p;
    context.source_end_p = arg_list_p + arg_list_size;
  }
  else
  {
    context.source_p = source_p;
    context.source_end_p = source_p + source_size;
  }

  context.line = 1;
  context.column = 1;
  context.last_cbc_opcode = PARSER_CBC_UNAVAILABLE;
  parser_cbc_stream_init (&context.byte_code);
  parser_list_init (&context.literal_pool, sizeof (lexer_literal_t), PARSER_LITERAL_POOL_ITEM_COUNT);
  parser_stack_init (&context);
  context.dump_byte_code = (ZORVY_CONTEXT (api_init_flags) & ZORVY_START_DUMP_BYTE_CODE) ? 1 : 0;
  context.native_stack_base = (uintptr_t) __builtin_frame_address (0);

  const char *kind_p = (arg_list_p != NULL) ? "Function" : "Script";

  if (context.dump_byte_code)
  {
    zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "\n--- %s parsing start ---\n\n", kind_p);
  }

  // The first pass returns 0 and compiles; parser_raise_error comes back here with 1 and falls
  // through to the clean-up below. Everything the clean-up releases is initialized before this
  // point.
  if (setjmp (context.error_trap) == 0)
  {
    ecma_compiled_code_t *compiled_code_p =
      parser_parse_source_body (&context, source_p, source_size, arg_list_p != NULL);

    if (context.dump_byte_code)
    {
      zorvy_port_log (ZORVY_PORT_LOG_DEBUG,
                      "\n%s parsing successfully completed. Total byte code size: %d bytes\n",
                      kind_p,
                      (int) context.total_byte_code_size);
      zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "\n--- %s parsing end ---\n\n", kind_p);
    }

    parser_stack_free (&context);
    return compiled_code_p;
  }

  /* The error path: parser_raise_error has already released the enclosing levels. */
  if (context.last_statement.current_p != NULL)
  {
    parser_free_jumps (context.last_statement);
  }

  if (context.allocated_buffer_p != NULL)
  {
    parser_free_local (context.allocated_buffer_p, context.allocated_buffer_size);
    context.allocated_buffer_p = NULL;
  }

  // The position is that of the last token read, which may lie after the construct at fault. For
  // parameter text it counts within that text and not the body.
  error_location_p->error = context.error;
  error_location_p->line = context.token.line;
  error_location_p->column = context.token.column;

  // After the unwinding this is the outermost pool, while the stream is that of the function in
  // which the error occurred. With no nesting, both belong to the same level.
  parser_literal_pool_free (&context.literal_pool);
  parser_cbc_stream_free (&context.byte_code);

  if (context.dump_byte_code)
  {
    zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "\n--- %s parsing end ---\n\n", kind_p);
  }

  parser_stack_free (&context);
  return NULL;
}

// Turns the parser's result into an engine value: true with the code in bytecode_data_p, or an
// error with a null pointer there. The error position is dropped.
extern "C" ecma_value_t
parser_parse_script (const lit_utf8_octet_t *arg_list_p,
                     size_t arg_list_size,
                     const lit_utf8_octet_t *source_p,
                     size_t source_size,
                     bool is_strict,
                     ecma_compiled_code_t **bytecode_data_p)
{
  parser_error_location_t error_location;

  *bytecode_data_p = parser_parse_source (arg_list_p, arg_list_size, source_p, source_size, is_strict, &error_location);

  if (*bytecode_data_p != NULL)
  {
    return ECMA_VALUE_BOOLEAN_TRUE;
  }

  if (error_location.error == PARSER_FAIL_OUT_OF_MEMORY)
  {
    // Null is thrown in place of an error object, since building an object would need memory just
    // when it has run out.
    ZORVY_CONTEXT (ecma_status_word) |= ECMA_STATUS_ERROR_IS_EXCEPTION;
    ZORVY_CONTEXT (ecma_pending_error_value) = ECMA_VALUE_JS_NULL;
    return ECMA_VALUE_ERROR_MARK;
  }

  /* Compile errors reach scripts without text or position. */
  return ecma_raise_syntax_error ("");
}
