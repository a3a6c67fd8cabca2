/* Pre-scanner: skips a stretch of source up to a terminator at its own nesting level, emitting nothing. */
#include "js-parser-expr.h"
#include "js-parser-internal.h"
#include "lit-char-helpers.h"

/* Nesting levels, one byte each on the parser stack above the head. */
typedef enum
{
  // Pushed once per scan to separate its levels from the bytes the parser already holds on the
  // stack. A terminator counts only while this mark is on top.
  SCAN_STACK_HEAD = 0,
  SCAN_STACK_PAREN_EXPRESSION = 1,
  // Kept apart from the expression form because of what follows ")": a statement body here, an
  // operator, call or "=>" there.
  SCAN_STACK_PAREN_STATEMENT = 2,
  SCAN_STACK_COLON_EXPRESSION = 3,
  // Pushed by "case", while "?" pushes the expression form, so "case a ? 1 : 2:" takes its first
  // ":" for the conditional and its second for the clause.
  SCAN_STACK_COLON_STATEMENT = 4,
  SCAN_STACK_SQUARE_BRACKETED_EXPRESSION = 5,
  SCAN_STACK_OBJECT_LITERAL = 6,
  // Decides that a "," leads to a property name instead of another operand.
  SCAN_STACK_BLOCK_STATEMENT = 7,
  SCAN_STACK_BLOCK_EXPRESSION = 8,
  // The three block levels hold statements alike and differ in what their "}" leads to: another
  // statement here for a plain block, an operand for an expression body, a separator check for an
  // accessor.
  SCAN_STACK_BLOCK_PROPERTY = 9,
  SCAN_STACK_TEMPLATE_STRING = 10,
} scan_stack_modes_t;

/* What the next token may be. */
typedef enum
{
  SCAN_MODE_PRIMARY_EXPRESSION = 0,
  // Unlike the plain operand mode it takes no prefix operator, so "new -x" is an error.
  SCAN_MODE_PRIMARY_EXPRESSION_AFTER_NEW = 1,
  // Entered after an identifier or a ")", the two places where "=>" can follow. Any other token is
  // handed on to the post-primary mode.
  SCAN_MODE_ARROW_FUNCTION = 2,
  // An operand is complete and may still be extended by a postfix operator, a property access or a
  // call.
  SCAN_MODE_POST_PRIMARY_EXPRESSION = 3,
  SCAN_MODE_PRIMARY_EXPRESSION_END = 4,
  SCAN_MODE_STATEMENT = 5,
  SCAN_MODE_FUNCTION_ARGUMENTS = 6, /* a function head is read at once by scan_function_head */
  // The main loop reads the token for this mode with lexer_scan_identifier, so a step that selects
  // it must ask for the next token and not hand over the current one.
  SCAN_MODE_PROPERTY_NAME = 7,
} scan_mode_t;

/* One scan: where it records its range, what ends it. */
typedef struct
{
  // Owned by the caller. Its end is written before each read, so when the scan stops it lies just
  // before the terminator.
  lexer_range_t *range_p;
  uint8_t end_type;
  // Equal to end_type unless two different tokens may end the scan, as for LEXER_KEYW_IN, which
  // also accepts ";".
  uint8_t end_type_b;
  bool is_switch; /* the clauses of a switch body */
} scan_state_t;

/* Every token read moves the end of the range to the cursor before it. */
static inline void
scan_next_token (parser_context_t *context_p, scan_state_t *scan_p)
{
  // Must come before the read: afterwards the cursor is already past the new token, and the range
  // would take in the terminator.
  scan_p->range_p->source_end_p = context_p->source_p;
  lexer_next_token (context_p);
}

static inline bool
scan_is_block_level (uint8_t stack_top)
{
  return stack_top == SCAN_STACK_BLOCK_STATEMENT || stack_top == SCAN_STACK_BLOCK_EXPRESSION
         || stack_top == SCAN_STACK_BLOCK_PROPERTY;
}

static inline bool
scan_is_identifier (parser_context_t *context_p)
{
  return context_p->token.type == LEXER_LITERAL && context_p->token.lit_location.type == LEXER_IDENT_LITERAL;
}

/* After a template part the cursor follows either the closing backtick or the "${". */
static inline bool
scan_template_part_has_substitution (parser_context_t *context_p)
{
  // Valid only right after the template part was read, since it looks at the last byte consumed:
  // "{" after "`a${", a backtick after "`a`".
  return context_p->source_p[-1] == LIT_CHAR_LEFT_BRACE;
}

/* An optional name, the parameter list and the "{" of a function body; the statement mode follows. */
static void
scan_function_head (parser_context_t *context_p, scan_state_t *scan_p, bool name_allowed)
{
  // On entry the current token is "function" or an accessor's name. The caller pushes the block
  // level first and reads the first body token afterwards.
  scan_next_token (context_p, scan_p);

  // The name is optional and not demanded even for a declaration. Accessors pass false because
  // their name has already been read.
  if (name_allowed && context_p->token.type == LEXER_LITERAL)
  {
    if (context_p->token.lit_location.type != LEXER_IDENT_LITERAL)
    {
      parser_raise_error (context_p, PARSER_FAIL_PARAMETER_LIST_EXPECTED);
    }

    scan_next_token (context_p, scan_p);
  }

  if (context_p->token.type != LEXER_LEFT_PAREN)
  {
    parser_raise_error (context_p, PARSER_FAIL_PARAMETER_LIST_EXPECTED);
  }

  scan_next_token (context_p, scan_p);

  if (context_p->token.type != LEXER_RIGHT_PAREN)
  {
    // Each turn takes one identifier and then ")" or ",". A comma leads back to the identifier
    // test, so "(a, b)" passes and "(a,)" is an error.
    while (true)
    {
      if (!scan_is_identifier (context_p))
      {
        parser_raise_error (context_p, PARSER_FAIL_IDENTIFIER_EXPECTED);
      }

      scan_next_token (context_p, scan_p);

      if (context_p->token.type == LEXER_RIGHT_PAREN)
      {
        break;
      }

      if (context_p->token.type != LEXER_COMMA)
      {
        parser_raise_error (context_p, PARSER_FAIL_RIGHT_PAREN_EXPECTED);
      }

      scan_next_token (context_p, scan_p);
    }
  }

  scan_next_token (context_p, scan_p);

  if (context_p->token.type != LEXER_LEFT_BRACE)
  {
    parser_raise_error (context_p, PARSER_FAIL_LEFT_BRACE_EXPECTED);
  }
}

/* The token after "(" must be there before a statement head continues. */
static void
scan_expect_left_paren (parser_context_t *context_p, scan_state_t *scan_p)
{
  scan_next_token (context_p, scan_p);

  if (context_p->token.type != LEXER_LEFT_PAREN)
  {
    parser_raise_error (context_p, PARSER_FAIL_LEFT_PAREN_EXPECTED);
  }

  // This level makes the matching ")" switch to the statement mode, where the body is scanned as
  // an ordinary statement.
  parser_stack_push_uint8 (context_p, SCAN_STACK_PAREN_STATEMENT);
}

/* Results of a mode step: read the next token, or hand the current one to the new mode. */
typedef enum
{
  SCAN_NEXT_TOKEN,
  // The main loop goes round without reading, so the same token is also tested again as a possible
  // terminator.
  SCAN_SAME_TOKEN,
} scan_step_t;

// Handles a token where an operand must start. Cases that leave the switch by break share the
// error at the end, so a returned step means the token was accepted and the mode is set for what
// follows.
static scan_step_t
scan_primary_expression (parser_context_t *context_p, scan_state_t *scan_p, scan_mode_t *mode_p)
{
  const uint8_t type = context_p->token.type;
  const uint8_t stack_top = context_p->stack_top_uint8;

  // The mode is left as it is, so prefix operators can be stacked, as in "- !typeof x", until an
  // operand arrives.
  if (*mode_p == SCAN_MODE_PRIMARY_EXPRESSION
      && (type == LEXER_ADD || type == LEXER_SUBTRACT || type == LEXER_LOGICAL_NOT || type == LEXER_BIT_NOT
          || type == LEXER_KEYW_VOID || type == LEXER_KEYW_TYPEOF || type == LEXER_KEYW_DELETE
          || type == LEXER_INCREASE || type == LEXER_DECREASE))
  {
    return SCAN_NEXT_TOKEN;
  }

  switch (type)
  {
    // An identifier may be the lone parameter of "x => x + 1"; other literals cannot, and go
    // straight to the post-primary mode.
    case LEXER_LITERAL:
    {
      *mode_p = (context_p->token.lit_location.type == LEXER_IDENT_LITERAL) ? SCAN_MODE_ARROW_FUNCTION
                                                                            : SCAN_MODE_POST_PRIMARY_EXPRESSION;
      return SCAN_NEXT_TOKEN;
    }
    case LEXER_KEYW_THIS:
    case LEXER_LIT_TRUE:
    case LEXER_LIT_FALSE:
    case LEXER_LIT_NULL:
    {
      *mode_p = SCAN_MODE_POST_PRIMARY_EXPRESSION;
      return SCAN_NEXT_TOKEN;
    }
    // For "`a${b}c`" the part "`a${" pushes a level and b is scanned as an expression; its "}"
    // then resumes the text in scan_primary_expression_end. A template without substitutions is a
    // finished operand at once.
    case LEXER_TEMPLATE_LITERAL:
    {
      if (scan_template_part_has_substitution (context_p))
      {
        parser_stack_push_uint8 (context_p, SCAN_STACK_TEMPLATE_STRING);
        *mode_p = SCAN_MODE_PRIMARY_EXPRESSION;
      }
      else
      {
        *mode_p = SCAN_MODE_POST_PRIMARY_EXPRESSION;
      }
      return SCAN_NEXT_TOKEN;
    }
    // Where an operand is due, "/" can only open a regular expression. "/=" is included because a
    // pattern may begin with "=", as in /=a/.
    case LEXER_DIVIDE:
    case LEXER_ASSIGN_DIVIDE:
    {
      lexer_construct_regexp_object (context_p, true);
      *mode_p = SCAN_MODE_POST_PRIMARY_EXPRESSION;
      return SCAN_NEXT_TOKEN;
    }
    case LEXER_LEFT_BRACE:
    {
      parser_stack_push_uint8 (context_p, SCAN_STACK_OBJECT_LITERAL);
      *mode_p = SCAN_MODE_PROPERTY_NAME; /* which reads the name itself */
      return SCAN_NEXT_TOKEN;
    }
    // Grouping and arrow parameters look the same at this point, so both are scanned as an
    // expression. The token after the matching ")" tells them apart.
    case LEXER_LEFT_PAREN:
    {
      parser_stack_push_uint8 (context_p, SCAN_STACK_PAREN_EXPRESSION);
      *mode_p = SCAN_MODE_PRIMARY_EXPRESSION;
      return SCAN_NEXT_TOKEN;
    }
    case LEXER_LEFT_SQUARE:
    {
      parser_stack_push_uint8 (context_p, SCAN_STACK_SQUARE_BRACKETED_EXPRESSION);
      *mode_p = SCAN_MODE_PRIMARY_EXPRESSION;
      return SCAN_NEXT_TOKEN;
    }
    case LEXER_RIGHT_PAREN:
    {
      if (stack_top == SCAN_STACK_PAREN_STATEMENT) /* an empty last part of a for head */
      {
        parser_stack_pop_uint8 (context_p);
        *mode_p = SCAN_MODE_STATEMENT;
        return SCAN_NEXT_TOKEN;
      }

      // Calls without arguments come here too: the "(" of "f()" pushed the same level.
      if (stack_top == SCAN_STACK_PAREN_EXPRESSION) /* empty parentheses, as before "=>" */
      {
        parser_stack_pop_uint8 (context_p);
        *mode_p = SCAN_MODE_ARROW_FUNCTION;
        return SCAN_NEXT_TOKEN;
      }
      break;
    }
    // Reached when no operand precedes the bracket, as in "[]" or after the comma of "[a,]".
    case LEXER_RIGHT_SQUARE:
    {
      if (stack_top == SCAN_STACK_SQUARE_BRACKETED_EXPRESSION)
      {
        parser_stack_pop_uint8 (context_p);
        *mode_p = SCAN_MODE_POST_PRIMARY_EXPRESSION;
        return SCAN_NEXT_TOKEN;
      }
      break;
    }
    case LEXER_SEMICOLON:
    {
      if (stack_top == SCAN_STACK_PAREN_STATEMENT) /* an empty part of a for head */
      {
        *mode_p = SCAN_MODE_PRIMARY_EXPRESSION;
        return SCAN_NEXT_TOKEN;
      }
      break;
    }
    case LEXER_COMMA:
    {
      if (stack_top == SCAN_STACK_SQUARE_BRACKETED_EXPRESSION) /* an elision */
      {
        *mode_p = SCAN_MODE_PRIMARY_EXPRESSION;
        return SCAN_NEXT_TOKEN;
      }
      break;
    }
    case LEXER_KEYW_NEW:
    {
      *mode_p = SCAN_MODE_PRIMARY_EXPRESSION_AFTER_NEW;
      return SCAN_NEXT_TOKEN;
    }
    case LEXER_KEYW_FUNCTION:
    {
      // The level goes on before the head is read. When its "}" is met, scan_statement sees this
      // level and treats the whole function as an operand, so "function () {}()" goes on as a
      // call.
      parser_stack_push_uint8 (context_p, SCAN_STACK_BLOCK_EXPRESSION);
      scan_function_head (context_p, scan_p, true);
      *mode_p = SCAN_MODE_STATEMENT;
      return SCAN_NEXT_TOKEN;
    }
    default:
    {
      break;
    }
  }

  parser_raise_error (context_p, PARSER_FAIL_PRIMARY_EXPECTED);
}

// Handles the token after a complete operand. It either continues the expression, closes the
// innermost level, or ends an expression statement; the stack top decides which of these a given
// token may do.
static scan_step_t
scan_primary_expression_end (parser_context_t *context_p, scan_state_t *scan_p, scan_mode_t *mode_p)
{
  const uint8_t type = context_p->token.type;
  const uint8_t stack_top = context_p->stack_top_uint8;

  switch (type)
  {
    case LEXER_COLON:
    {
      if (stack_top == SCAN_STACK_COLON_EXPRESSION)
      {
        parser_stack_pop_uint8 (context_p);
        *mode_p = SCAN_MODE_PRIMARY_EXPRESSION;
        return SCAN_NEXT_TOKEN;
      }

      if (stack_top == SCAN_STACK_COLON_STATEMENT) /* the end of a case expression */
      {
        parser_stack_pop_uint8 (context_p);
        *mode_p = SCAN_MODE_STATEMENT;
        return SCAN_NEXT_TOKEN;
      }
      break;
    }
    // Only the innermost level counts: in "{a: (1, 2), b: 3}" the first comma has the parenthesis
    // on top and leads to an operand, the second has the literal on top and leads to a name.
    case LEXER_COMMA:
    {
      *mode_p = (stack_top == SCAN_STACK_OBJECT_LITERAL) ? SCAN_MODE_PROPERTY_NAME : SCAN_MODE_PRIMARY_EXPRESSION;
      return SCAN_NEXT_TOKEN;
    }
    case LEXER_QUESTION_MARK:
    {
      parser_stack_push_uint8 (context_p, SCAN_STACK_COLON_EXPRESSION);
      *mode_p = SCAN_MODE_PRIMARY_EXPRESSION;
      return SCAN_NEXT_TOKEN;
    }
    case LEXER_SEMICOLON:
    {
      // The mode chosen here also accepts ";" and ")" at once, which is how empty parts after the
      // first are handled.
      if (stack_top == SCAN_STACK_PAREN_STATEMENT)
      {
        *mode_p = SCAN_MODE_PRIMARY_EXPRESSION;
        return SCAN_NEXT_TOKEN;
      }
      break;
    }
    case LEXER_RIGHT_SQUARE:
    {
      if (stack_top == SCAN_STACK_SQUARE_BRACKETED_EXPRESSION)
      {
        parser_stack_pop_uint8 (context_p);
        *mode_p = SCAN_MODE_POST_PRIMARY_EXPRESSION;
        return SCAN_NEXT_TOKEN;
      }
      break;
    }
    // Both grouping and call parentheses continue in the arrow mode, which falls back to the
    // post-primary mode when no "=>" follows.
    case LEXER_RIGHT_PAREN:
    {
      if (stack_top == SCAN_STACK_PAREN_EXPRESSION)
      {
        parser_stack_pop_uint8 (context_p);
        *mode_p = SCAN_MODE_ARROW_FUNCTION;
        return SCAN_NEXT_TOKEN;
      }

      if (stack_top == SCAN_STACK_PAREN_STATEMENT) /* the statement body follows */
      {
        parser_stack_pop_uint8 (context_p);
        *mode_p = SCAN_MODE_STATEMENT;
        return SCAN_NEXT_TOKEN;
      }
      break;
    }
    case LEXER_RIGHT_BRACE:
    {
      if (stack_top == SCAN_STACK_OBJECT_LITERAL)
      {
        parser_stack_pop_uint8 (context_p);
        *mode_p = SCAN_MODE_POST_PRIMARY_EXPRESSION;
        return SCAN_NEXT_TOKEN;
      }

      if (stack_top == SCAN_STACK_TEMPLATE_STRING)
      {
        /* The "}" just read resumes the template text. */
        context_p->source_p--;
        // Keeps the column in step with the cursor, which was moved back by one byte, so that
        // later error positions stay right.
        context_p->column--;
        lexer_parse_string (context_p);

        // One level serves the whole template: it stays while further substitutions follow and is
        // popped only after the closing backtick.
        if (scan_template_part_has_substitution (context_p))
        {
          *mode_p = SCAN_MODE_PRIMARY_EXPRESSION;
        }
        else
        {
          parser_stack_pop_uint8 (context_p);
          *mode_p = SCAN_MODE_POST_PRIMARY_EXPRESSION;
        }
        return SCAN_NEXT_TOKEN;
      }
      break;
    }
    default:
    {
      // Tested before the line-break rule below, so "a" followed by "+ b" on the next line remains
      // one expression.
      if (parser_is_binary_token (type))
      {
        *mode_p = SCAN_MODE_PRIMARY_EXPRESSION;
        return SCAN_NEXT_TOKEN;
      }
      break;
    }
  }

  /* The end of an expression statement: in a body, or among the clauses of a switch. */
  if (scan_is_block_level (stack_top) || (stack_top == SCAN_STACK_HEAD && scan_p->is_switch))
  {
    *mode_p = SCAN_MODE_STATEMENT;

    // The token already belongs to what follows, so it is handed over unread: "}" has a block to
    // close, and a token after a line break starts the next statement.
    if (type == LEXER_RIGHT_BRACE || (context_p->token.flags & LEXER_WAS_NEWLINE))
    {
      return SCAN_SAME_TOKEN;
    }

    if (type == LEXER_SEMICOLON)
    {
      return SCAN_NEXT_TOKEN;
    }
  }

  parser_raise_error (context_p, PARSER_FAIL_INVALID_EXPRESSION);
}

// Checks statements only loosely: the mode stays in place unless an expression must follow, and no
// record is kept of which keyword came before. An "else" or "finally" is therefore just stepped
// over and its body scanned as the next statement.
static scan_step_t
scan_statement (parser_context_t *context_p, scan_state_t *scan_p, scan_mode_t *mode_p)
{
  const uint8_t type = context_p->token.type;
  const uint8_t stack_top = context_p->stack_top_uint8;

  switch (type)
  {
    // At the start of a statement "{" opens a block; object literals are recognised only where an
    // operand is due.
    case LEXER_LEFT_BRACE:
    {
      parser_stack_push_uint8 (context_p, SCAN_STACK_BLOCK_STATEMENT);
      return SCAN_NEXT_TOKEN;
    }
    case LEXER_RIGHT_BRACE:
    {
      if (!scan_is_block_level (stack_top))
      {
        break; /* as an expression: no operand */
      }

      parser_stack_pop_uint8 (context_p);

      // Uses the level saved before the pop. A plain block matches neither branch and leaves the
      // statement mode in force.
      if (stack_top == SCAN_STACK_BLOCK_EXPRESSION)
      {
        *mode_p = SCAN_MODE_POST_PRIMARY_EXPRESSION; /* the function expression is an operand */
      }
      else if (stack_top == SCAN_STACK_BLOCK_PROPERTY)
      {
        // The separator is checked here and then handed on. It passes through the post-primary
        // mode to scan_primary_expression_end, where "," leads to the next name and "}" closes the
        // literal.
        scan_next_token (context_p, scan_p);

        if (context_p->token.type != LEXER_COMMA && context_p->token.type != LEXER_RIGHT_BRACE)
        {
          parser_raise_error (context_p, PARSER_FAIL_OBJECT_SEPARATOR_EXPECTED);
        }

        *mode_p = SCAN_MODE_POST_PRIMARY_EXPRESSION;
        return SCAN_SAME_TOKEN;
      }
      return SCAN_NEXT_TOKEN;
    }
    case LEXER_SEMICOLON:
    case LEXER_KEYW_DO:
    case LEXER_KEYW_ELSE:
    case LEXER_KEYW_FINALLY:
    case LEXER_KEYW_DEBUGGER:
    case LEXER_KEYW_TRY:
    {
      return SCAN_NEXT_TOKEN;
    }
    case LEXER_KEYW_BREAK:
    case LEXER_KEYW_CONTINUE:
    {
      // A label must be on the same line. Any other token, including an identifier after a line
      // break, is left to be scanned as part of the next statement.
      scan_next_token (context_p, scan_p);

      if (!(context_p->token.flags & LEXER_WAS_NEWLINE) && scan_is_identifier (context_p))
      {
        return SCAN_NEXT_TOKEN; /* the label */
      }
      return SCAN_SAME_TOKEN;
    }
    // Reached for a switch nested in the scanned text, whose body is an ordinary block level.
    // Clauses at the scan's own level end the scan in parser_scan_until before this is called.
    case LEXER_KEYW_CASE:
    {
      parser_stack_push_uint8 (context_p, SCAN_STACK_COLON_STATEMENT);
      *mode_p = SCAN_MODE_PRIMARY_EXPRESSION;
      return SCAN_NEXT_TOKEN;
    }
    case LEXER_KEYW_DEFAULT:
    {
      scan_next_token (context_p, scan_p);

      if (context_p->token.type != LEXER_COLON)
      {
        parser_raise_error (context_p, PARSER_FAIL_COLON_EXPECTED);
      }
      return SCAN_NEXT_TOKEN;
    }
    // A declaration list is scanned as an expression: "var a = 1, b" reads as an assignment, a
    // comma and another operand.
    case LEXER_KEYW_VAR:
    case LEXER_KEYW_THROW:
    {
      *mode_p = SCAN_MODE_PRIMARY_EXPRESSION;
      return SCAN_NEXT_TOKEN;
    }
    case LEXER_KEYW_RETURN:
    {
      scan_next_token (context_p, scan_p);

      /* Without a value before a line break, ";", "}" or the end of the text. */
      if (!(context_p->token.flags & LEXER_WAS_NEWLINE) && context_p->token.type != LEXER_SEMICOLON
          && context_p->token.type != LEXER_RIGHT_BRACE && context_p->token.type != LEXER_EOS)
      {
        *mode_p = SCAN_MODE_PRIMARY_EXPRESSION;
      }
      return SCAN_SAME_TOKEN;
    }
    // The parenthesised part is scanned as an expression in every case, which also covers the
    // parameter of "catch (e)".
    case LEXER_KEYW_IF:
    case LEXER_KEYW_WHILE:
    case LEXER_KEYW_WITH:
    case LEXER_KEYW_SWITCH:
    case LEXER_KEYW_CATCH:
    {
      scan_expect_left_paren (context_p, scan_p);
      *mode_p = SCAN_MODE_PRIMARY_EXPRESSION;
      return SCAN_NEXT_TOKEN;
    }
    case LEXER_KEYW_FOR:
    {
      scan_expect_left_paren (context_p, scan_p);
      scan_next_token (context_p, scan_p);

      // Dropping "var" lets the declaration be scanned as an expression. The token after it is
      // already read, hence the handover without another read.
      if (context_p->token.type == LEXER_KEYW_VAR)
      {
        scan_next_token (context_p, scan_p);
      }

      *mode_p = SCAN_MODE_PRIMARY_EXPRESSION;
      return SCAN_SAME_TOKEN;
    }
    case LEXER_KEYW_FUNCTION:
    {
      // A statement level, so that after the closing "}" a new statement begins; a following "("
      // is not taken as a call.
      parser_stack_push_uint8 (context_p, SCAN_STACK_BLOCK_STATEMENT);
      scan_function_head (context_p, scan_p, true);
      return SCAN_NEXT_TOKEN;
    }
    case LEXER_LITERAL:
    {
      if (context_p->token.lit_location.type != LEXER_IDENT_LITERAL)
      {
        break;
      }

      // Labels must be recognised before the expression modes, which would reject the ":" because
      // no conditional or case is open for it.
      if (lexer_check_colon (context_p))
      {
        scan_next_token (context_p, scan_p); /* the ":" of a label */
        return SCAN_NEXT_TOKEN;
      }

      *mode_p = SCAN_MODE_ARROW_FUNCTION;
      return SCAN_NEXT_TOKEN;
    }
    default:
    {
      break;
    }
  }

  *mode_p = SCAN_MODE_PRIMARY_EXPRESSION; /* an expression statement */
  // The token was only looked at, not used up, and is examined again as the first operand or
  // prefix operator.
  return SCAN_SAME_TOKEN;
}

/* An object-literal property name, already read by lexer_scan_identifier. */
static scan_step_t
scan_property_name (parser_context_t *context_p, scan_state_t *scan_p, scan_mode_t *mode_p)
{
  ZORVY_ASSERT (context_p->stack_top_uint8 == SCAN_STACK_OBJECT_LITERAL);

  // Covers both "{}" and a trailing comma, as in "{a: 1,}".
  if (context_p->token.type == LEXER_RIGHT_BRACE)
  {
    parser_stack_pop_uint8 (context_p);
    *mode_p = SCAN_MODE_POST_PRIMARY_EXPRESSION;
    return SCAN_NEXT_TOKEN;
  }

  if (context_p->token.type == LEXER_PROPERTY_GETTER || context_p->token.type == LEXER_PROPERTY_SETTER)
  {
    /* The accessor's name may be any property name: identifier, keyword, string or number. */
    scan_p->range_p->source_end_p = context_p->source_p;
    // Replaces the usual token read, so the end of the range is set by hand just before it.
    lexer_scan_identifier (context_p, true);

    if (context_p->token.type == LEXER_RIGHT_BRACE)
    {
      parser_raise_error (context_p, PARSER_FAIL_PROPERTY_NAME_EXPECTED);
    }

    // This level makes scan_statement insist on "," or "}" after the accessor's body. The head is
    // read without a name because the name is the current token.
    parser_stack_push_uint8 (context_p, SCAN_STACK_BLOCK_PROPERTY);
    scan_function_head (context_p, scan_p, false);
    *mode_p = SCAN_MODE_STATEMENT;
    return SCAN_NEXT_TOKEN;
  }

  scan_next_token (context_p, scan_p);

  // Every property that is not an accessor needs a value, so "{a}" is an error here.
  if (context_p->token.type != LEXER_COLON)
  {
    parser_raise_error (context_p, PARSER_FAIL_COLON_EXPECTED);
  }

  *mode_p = SCAN_MODE_PRIMARY_EXPRESSION;
  return SCAN_NEXT_TOKEN;
}

// Starts at the cursor and returns with the terminator as the current token and the parser stack
// as it was on entry. The range then runs from the starting cursor to just before the terminator.
// The context stays at the new position; its line and column at the start are saved in the range
// for going back.
extern "C" void
parser_scan_until (parser_context_t *context_p, lexer_range_t *range_p, lexer_token_type_t end_type)
{
  scan_state_t scan;
  scan_mode_t mode = SCAN_MODE_PRIMARY_EXPRESSION;

  // Tested before the range or the stack is touched. The depth is only read here; nesting inside
  // the scanned text uses the parser stack and not recursion.
  if (context_p->prescan_depth >= PARSER_MAXIMUM_PRESCAN_DEPTH)
  {
    parser_raise_error (context_p, PARSER_FAIL_STACK_TOO_DEEP);
  }

  // The range starts out empty and stays so if the very first token read is the terminator.
  range_p->source_p = context_p->source_p;
  range_p->source_end_p = context_p->source_p;
  range_p->line = context_p->line;
  range_p->column = context_p->column;

  scan.range_p = range_p;
  scan.end_type = (uint8_t) end_type;
  scan.end_type_b = (uint8_t) end_type;
  scan.is_switch = false;

  if (end_type == LEXER_KEYW_CASE)
  {
    /* No token equals the switch terminator: the statement mode ends the scan itself. */
    scan.end_type = LEXER_SCAN_SWITCH;
    scan.end_type_b = LEXER_SCAN_SWITCH;
    // In this form no token is read first: the one current on entry is examined as the start of a
    // statement, although the range begins after it.
    scan.is_switch = true;
    mode = SCAN_MODE_STATEMENT;
  }
  else
  {
    // A plain read is enough, as the end of the range was just set to this same cursor.
    lexer_next_token (context_p);

    if (end_type == LEXER_KEYW_IN)
    {
      // The scan stops at whichever of "in" and ";" comes first at its own level, and the caller
      // can tell which from the current token. A leading "var" is skipped so the rest scans as an
      // expression.
      scan.end_type_b = LEXER_SEMICOLON;

      if (context_p->token.type == LEXER_KEYW_VAR)
      {
        scan_next_token (context_p, &scan);
      }
    }
  }

  parser_stack_push_uint8 (context_p, SCAN_STACK_HEAD);

  while (true)
  {
    // Both values are fetched anew on each turn, because a step may change the token, the stack or
    // both.
    const uint8_t type = context_p->token.type;
    const uint8_t stack_top = context_p->stack_top_uint8;

    if (type == LEXER_EOS)
    {
      parser_raise_error (context_p, PARSER_FAIL_EXPRESSION_EXPECTED);
    }

    // With ")" as terminator and "f(a), b)" as text, the first ")" has a parenthesis level on top
    // and only closes the call; the second meets the head and ends the scan. The test comes before
    // the mode is consulted, so a terminator is accepted even where an operand is due.
    if (stack_top == SCAN_STACK_HEAD && (type == scan.end_type || type == scan.end_type_b))
    {
      parser_stack_pop_uint8 (context_p);
      return;
    }

    scan_step_t step;

    switch (mode)
    {
      case SCAN_MODE_PRIMARY_EXPRESSION:
      case SCAN_MODE_PRIMARY_EXPRESSION_AFTER_NEW:
      {
        step = scan_primary_expression (context_p, &scan, &mode);
        break;
      }
      case SCAN_MODE_ARROW_FUNCTION:
      {
        if (type == LEXER_ARROW)
        {
          scan_next_token (context_p, &scan);

          // A "{" after "=>" is a function body, not an object literal. Any other token starts an
          // expression body and has already been read, so it is handed over.
          if (context_p->token.type == LEXER_LEFT_BRACE)
          {
            parser_stack_push_uint8 (context_p, SCAN_STACK_BLOCK_EXPRESSION);
            mode = SCAN_MODE_STATEMENT;
            step = SCAN_NEXT_TOKEN;
          }
          else
          {
            mode = SCAN_MODE_PRIMARY_EXPRESSION;
            step = SCAN_SAME_TOKEN;
          }
          break;
        }

        mode = SCAN_MODE_POST_PRIMARY_EXPRESSION;
        step = SCAN_SAME_TOKEN;
        break;
      }
      case SCAN_MODE_POST_PRIMARY_EXPRESSION:
      {
        // After a line break "++" belongs to the next statement, as in "a" followed by "++b". A
        // postfix operator also ends the operand, so no call or property access can follow it.
        if ((type == LEXER_INCREASE || type == LEXER_DECREASE) && !(context_p->token.flags & LEXER_WAS_NEWLINE))
        {
          mode = SCAN_MODE_PRIMARY_EXPRESSION_END;
          step = SCAN_NEXT_TOKEN;
        }
        else if (type == LEXER_DOT)
        {
          range_p->source_end_p = context_p->source_p;
          // Read as a name because reserved words are allowed after a dot. The mode is kept, so
          // chains such as "a.b.c()" continue from here.
          lexer_scan_identifier (context_p, false);
          step = SCAN_NEXT_TOKEN;
        }
        else if (type == LEXER_LEFT_PAREN || type == LEXER_LEFT_SQUARE)
        {
          parser_stack_push_uint8 (context_p,
                                   (type == LEXER_LEFT_PAREN) ? SCAN_STACK_PAREN_EXPRESSION
                                                              : SCAN_STACK_SQUARE_BRACKETED_EXPRESSION);
          mode = SCAN_MODE_PRIMARY_EXPRESSION;
          step = SCAN_NEXT_TOKEN;
        }
        else
        {
          mode = SCAN_MODE_PRIMARY_EXPRESSION_END;
          step = SCAN_SAME_TOKEN;
        }
        break;
      }
      case SCAN_MODE_PRIMARY_EXPRESSION_END:
      {
        step = scan_primary_expression_end (context_p, &scan, &mode);
        break;
      }
      case SCAN_MODE_STATEMENT:
      {
        // Tested only in the statement mode at the scan's own level, so clauses of a nested switch
        // do not stop it. The token found stays current for the caller.
        if (scan.is_switch && stack_top == SCAN_STACK_HEAD
            && (type == LEXER_RIGHT_BRACE || type == LEXER_KEYW_CASE || type == LEXER_KEYW_DEFAULT))
        {
          parser_stack_pop_uint8 (context_p);
          return;
        }

        step = scan_statement (context_p, &scan, &mode);
        break;
      }
      default:
      {
        ZORVY_ASSERT (mode == SCAN_MODE_PROPERTY_NAME);
        step = scan_property_name (context_p, &scan, &mode);
        break;
      }
    }

    if (step == SCAN_NEXT_TOKEN)
    {
      range_p->source_end_p = context_p->source_p;

      if (mode == SCAN_MODE_PROPERTY_NAME)
      {
        // Property names need this reader, which yields the getter, setter and "}" tokens that
        // scan_property_name tells apart.
        lexer_scan_identifier (context_p, true);
      }
      else
      {
        lexer_next_token (context_p);
      }
    }
  }
}
