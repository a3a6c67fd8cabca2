/* Regexp parser: tokens, quantifiers and character classes of a pattern. */
#include "re-parser.h"

#include "ecma-exceptions.h"
#include "lit-char-helpers.h"
#include "lit-strings.h"

/* Quantifier numbers have at most this many digits; one more is an error. */
#define RE_ITERATOR_MAX_DIGITS (ZORVY_NUMBER_TYPE_FLOAT64 ? 19u : 9u)

/* A decimal escape with more digits than this is an error. */
#define RE_BACKREFERENCE_MAX_DIGITS 8u

// The qmax that stands for no upper bound: "*", "+" and "{2,}" store it, and a number too big for
// 32 bits saturates to it.
#define RE_INFINITY 0xFFFFFFFFu

#define RE_CHAR_BACKSPACE ((lit_code_unit_t) 0x0008) /* \b inside a class */

// An inclusive range of code units; a single character has from equal to to.
typedef struct
{
  lit_code_unit_t from;
  lit_code_unit_t to;
} re_class_range_t;

// Each escape has a table and a complement table, which together must cover 0 to 65535 without
// overlap: digits 48 to 57 leave 0 to 47 and 58 to 65535. Change both tables of a pair together.
static constexpr re_class_range_t re_ranges_digit[] = { { 48, 57 } };
static constexpr re_class_range_t re_ranges_not_digit[] = { { 0, 47 }, { 58, 65535 } };
// Eleven separated ranges that touch neither 0 nor 65535, so the complement below needs exactly
// twelve gaps. Joining or splitting a range here moves the bounds there too.
static constexpr re_class_range_t re_ranges_white[] = {
  { 9, 13 },     { 32, 32 },     { 160, 160 },   { 5760, 5760 },   { 6158, 6158 },  { 8192, 8202 },
  { 8232, 8233 }, { 8239, 8239 }, { 8287, 8287 }, { 12288, 12288 }, { 65279, 65279 },
};
static constexpr re_class_range_t re_ranges_not_white[] = {
  { 0, 8 },         { 14, 31 },       { 33, 159 },      { 161, 5759 },     { 5761, 6157 },     { 6159, 8191 },
  { 8203, 8231 },   { 8234, 8238 },   { 8240, 8286 },   { 8288, 12287 },   { 12289, 65278 },   { 65280, 65535 },
};
// Digits, upper case, underscore (95) and lower case, in ascending order. The complement therefore
// needs the one-character gap 96 between underscore and "a".
static constexpr re_class_range_t re_ranges_word[] = { { 48, 57 }, { 65, 90 }, { 95, 95 }, { 97, 122 } };
static constexpr re_class_range_t re_ranges_not_word[] = {
  { 0, 47 }, { 58, 64 }, { 91, 94 }, { 96, 96 }, { 123, 65535 },
};

// These catch a row added or dropped in one whitespace table, but not a wrong bound inside a row.
static_assert (sizeof (re_ranges_white) / sizeof (re_class_range_t) == 11);
static_assert (sizeof (re_ranges_not_white) / sizeof (re_class_range_t) == 12);

// Raises a SyntaxError without a message and hands back the error value, so a caller can raise and
// leave in one return statement.
static ecma_value_t
re_syntax_error (void)
{
  return ecma_raise_syntax_error (NULL);
}

static inline bool
re_is_ascii_letter (lit_utf8_octet_t c)
{
  return (c >= LIT_CHAR_LOWERCASE_A && c <= LIT_CHAR_LOWERCASE_Z) || (c >= LIT_CHAR_UPPERCASE_A && c <= LIT_CHAR_UPPERCASE_Z);
}

static inline bool
re_is_decimal_digit (lit_utf8_octet_t c)
{
  return c >= LIT_CHAR_0 && c <= LIT_CHAR_9;
}

static inline bool
re_is_octal_digit (lit_utf8_octet_t c)
{
  return c >= LIT_CHAR_0 && c <= LIT_CHAR_7;
}

// Signed so that -1 can report a character that is no hexadecimal digit; "b" and "B" both give 11.
static int32_t
re_hex_value (lit_utf8_octet_t c)
{
  if (c >= LIT_CHAR_0 && c <= LIT_CHAR_9)
  {
    return c - LIT_CHAR_0;
  }
  if (c >= LIT_CHAR_LOWERCASE_A && c <= LIT_CHAR_LOWERCASE_F)
  {
    return c - LIT_CHAR_LOWERCASE_A + 10;
  }
  if (c >= LIT_CHAR_UPPERCASE_A && c <= LIT_CHAR_UPPERCASE_F)
  {
    return c - LIT_CHAR_UPPERCASE_A + 10;
  }
  return -1;
}

/* Reads exactly count hexadecimal digits; leaves the cursor alone when they are not all there. */
static bool
re_read_hex (const lit_utf8_octet_t **curr_p, const lit_utf8_octet_t *end_p, uint32_t count, lit_code_unit_t *out_p)
{
  const lit_utf8_octet_t *p = *curr_p;

  // Checking the whole length first lets the loop index p[i] without a bounds test of its own.
  if ((size_t) (end_p - p) < count)
  {
    return false;
  }

  uint32_t value = 0;

  for (uint32_t i = 0; i < count; i++)
  {
    const int32_t digit = re_hex_value (p[i]);

    if (digit < 0)
    {
      return false;
    }
    // Each digit shifts the earlier ones up four bits: "4A" goes 4, then 0x4A. Callers ask for 2
    // or 4 digits, so the value fits the 16-bit code unit it is cast to.
    value = (value << 4) | (uint32_t) digit;
  }

  *curr_p = p + count;
  *out_p = (lit_code_unit_t) value;
  return true;
}

// Reads up to three octal digits and leaves the cursor on the first character not used. "1018"
// goes 1, 8, 65 and stops at the "8". Without any octal digit the result is 0 and the cursor
// stays, so callers check or step back to a digit first. The largest result is 511, from "777",
// which no longer fits one byte.
extern "C" uint32_t
re_read_octal_value (const lit_utf8_octet_t **curr_p, const lit_utf8_octet_t *end_p)
{
  uint32_t value = 0;
  uint32_t digits = 0;

  while (digits < 3 && *curr_p < end_p && re_is_octal_digit (**curr_p))
  {
    value = value * 8 + (uint32_t) (**curr_p - LIT_CHAR_0);
    (*curr_p)++;
    digits++;
  }

  return value;
}

/* Reads a decimal number of at most RE_ITERATOR_MAX_DIGITS digits; values past 32 bits
 * stay at 0xFFFFFFFF, which already means no bound. */
static bool
re_read_iterator_number (const lit_utf8_octet_t **curr_p,
                         const lit_utf8_octet_t *end_p,
                         uint32_t *value_p,
                         bool *has_digits_p)
{
  // 64 bits hold even nineteen nines, so the digit limit keeps this sum from wrapping before it is
  // clamped to 32 bits.
  uint64_t value = 0;
  uint32_t digits = 0;

  while (*curr_p < end_p && re_is_decimal_digit (**curr_p))
  {
    // Leading zeros count towards the limit as well. The cursor has already moved when this fails,
    // which is harmless because the quantifier parser passes its own local pointer.
    if (++digits > RE_ITERATOR_MAX_DIGITS)
    {
      return false;
    }
    value = value * 10 + (uint64_t) (**curr_p - LIT_CHAR_0);
    (*curr_p)++;
  }

  *value_p = value >= RE_INFINITY ? RE_INFINITY : (uint32_t) value;
  *has_digits_p = digits > 0;
  // Finding no digits is still a success, with value 0 and has_digits_p false; the caller decides
  // whether a missing number is allowed.
  return true;
}

/* The quantifier parse without raising: false leaves the cursor and token untouched. */
static bool
re_parse_iterator_quiet (const lit_utf8_octet_t **curr_p, const lit_utf8_octet_t *end_p, re_token_t *re_token_p)
{
  // All reading goes through this copy, so a failed attempt can be followed by another reading of
  // the same text.
  const lit_utf8_octet_t *p = *curr_p;
  // These defaults are the result when no quantifier follows. That counts as success, so false
  // means a brace form that is malformed or has too many digits.
  uint32_t qmin = 1;
  uint32_t qmax = 1;
  bool greedy = true;

  if (p < end_p)
  {
    switch (*p)
    {
      case LIT_CHAR_ASTERISK:
      {
        qmin = 0;
        qmax = RE_INFINITY;
        p++;
        break;
      }
      case LIT_CHAR_PLUS:
      {
        qmin = 1;
        qmax = RE_INFINITY;
        p++;
        break;
      }
      case LIT_CHAR_QUESTION:
      {
        qmin = 0;
        qmax = 1;
        p++;
        break;
      }
      // Accepts "{n}", "{n,}", "{n,m}" and "{,m}". Other text after the brace, such as "{x}" or
      // "{,}", makes the parse fail.
      case LIT_CHAR_LEFT_BRACE:
      {
        p++;
        bool has_min;
        bool has_max = false;

        if (!re_read_iterator_number (&p, end_p, &qmin, &has_min))
        {
          return false;
        }

        if (p >= end_p)
        {
          return false;
        }

        if (*p == LIT_CHAR_COMMA)
        {
          p++;

          if (!re_read_iterator_number (&p, end_p, &qmax, &has_max))
          {
            return false;
          }

          // The number reader stored 0 for the missing maximum, so "{2,}" would mean at most zero
          // repeats without this.
          if (!has_max)
          {
            qmax = RE_INFINITY;
          }

          if (!has_min)
          {
            qmin = 0; /* "{,m}" */

            if (!has_max)
            {
              return false;
            }
          }
        }
        else
        {
          if (!has_min)
          {
            return false;
          }
          // An exact count: "{3}" gives qmin 3 and qmax 3.
          qmax = qmin;
        }

        if (p >= end_p || *p != LIT_CHAR_RIGHT_BRACE)
        {
          return false;
        }
        p++;
        break;
      }
      default:
      {
        break;
      }
    }

    if (p != *curr_p && p < end_p && *p == LIT_CHAR_QUESTION)
    {
      greedy = false;
      p++;
    }
  }

  *curr_p = p;
  re_token_p->qmin = qmin;
  re_token_p->qmax = qmax;
  re_token_p->greedy = greedy;
  return true;
}

// Raising form for places where a broken quantifier is an error: "a{x}" fails here, while a plain
// "a" succeeds with qmin and qmax 1.
extern "C" ecma_value_t
re_parse_iterator (const lit_utf8_octet_t **curr_p, const lit_utf8_octet_t *end_p, re_token_t *re_token_p)
{
  if (!re_parse_iterator_quiet (curr_p, end_p, re_token_p))
  {
    return re_syntax_error ();
  }
  return ECMA_VALUE_EMPTY;
}

/* Capturing groups of the whole pattern: every "(" not followed by "?" outside a class. */
static int32_t
re_count_num_of_groups (const re_parser_ctx_t *parser_ctx_p)
{
  // Scanning starts at the beginning of the pattern, not at the cursor, so groups opened after the
  // escape count too and "\1(a)" is a backreference.
  const lit_utf8_octet_t *p = parser_ctx_p->input_start_p;
  const lit_utf8_octet_t *end_p = parser_ctx_p->input_end_p;
  int32_t num_of_groups = 0;
  bool in_class = false;

  while (p < end_p)
  {
    const lit_utf8_octet_t c = *p++;

    // Tested before the brackets so that an escaped bracket or parenthesis changes nothing. In
    // "(a)(?:b)[(]\(" just the first parenthesis is counted.
    if (c == LIT_CHAR_BACKSLASH)
    {
      if (p < end_p)
      {
        p++; /* an escaped ASCII character; continuation bytes never match below */
      }
    }
    else if (c == LIT_CHAR_LEFT_SQUARE)
    {
      in_class = true;
    }
    else if (c == LIT_CHAR_RIGHT_SQUARE)
    {
      in_class = false;
    }
    else if (c == LIT_CHAR_LEFT_PAREN && !in_class && (p >= end_p || *p != LIT_CHAR_QUESTION)
             && num_of_groups < INT32_MAX)
    {
      num_of_groups++;
    }
  }

  return num_of_groups;
}

/* A decimal escape: the cursor stands after its first digit. */
static ecma_value_t
re_parse_decimal_escape (re_parser_ctx_t *parser_ctx_p, lit_utf8_octet_t first_digit, re_token_t *out_token_p)
{
  // A negative count means the groups have not been counted yet. The total is kept in the parser
  // context, so later decimal escapes skip the scan.
  if (parser_ctx_p->num_of_groups < 0)
  {
    parser_ctx_p->num_of_groups = re_count_num_of_groups (parser_ctx_p);
  }

  // The digit is ASCII and one byte long, so stepping back one byte lands on it.
  const lit_utf8_octet_t *digit_start_p = parser_ctx_p->input_curr_p - 1;

  if (parser_ctx_p->num_of_groups > 0)
  {
    const lit_utf8_octet_t *p = digit_start_p;
    uint32_t number = 0;
    uint32_t digits = 0;

    while (p < parser_ctx_p->input_end_p && re_is_decimal_digit (*p))
    {
      // Eight digits reach at most 99999999, which keeps the 32-bit sum from overflowing.
      if (++digits > RE_BACKREFERENCE_MAX_DIGITS)
      {
        return re_syntax_error ();
      }
      number = number * 10 + (uint32_t) (*p - LIT_CHAR_0);
      p++;
    }

    // The number is a group index if the pattern has that many groups. With twelve groups "\12"
    // refers to group 12; with one group it falls through and becomes the octal character 10.
    if (number <= (uint32_t) parser_ctx_p->num_of_groups)
    {
      parser_ctx_p->input_curr_p = p;
      out_token_p->type = RE_TOK_BACKREFERENCE;
      out_token_p->value = number;
      return ECMA_VALUE_EMPTY;
    }
  }

  // Reading restarts at the first digit, because octal may take fewer digits than the decimal
  // attempt did. "\18" without groups gives character 1 and leaves "8" for the next token.
  if (re_is_octal_digit (first_digit))
  {
    parser_ctx_p->input_curr_p = digit_start_p;
    out_token_p->value = re_read_octal_value (&parser_ctx_p->input_curr_p, parser_ctx_p->input_end_p);
  }
  else
  {
    out_token_p->value = first_digit; /* 8 or 9 */
  }

  out_token_p->type = RE_TOK_CHAR;
  return ECMA_VALUE_EMPTY;
}

/* An escape outside a class: the cursor stands after the backslash. */
static ecma_value_t
re_parse_escape (re_parser_ctx_t *parser_ctx_p, re_token_t *out_token_p, bool *read_quantifier_p)
{
  // A backslash that ends the pattern has nothing to escape.
  if (parser_ctx_p->input_curr_p >= parser_ctx_p->input_end_p)
  {
    return re_syntax_error ();
  }

  const lit_utf8_octet_t *escape_p = parser_ctx_p->input_curr_p;
  const lit_code_unit_t ch = lit_utf8_read_next (&parser_ctx_p->input_curr_p);

  // Most branches yield a literal that may be repeated, so that is set up first; the boundary and
  // class escapes replace the type.
  out_token_p->type = RE_TOK_CHAR;
  *read_quantifier_p = true;

  switch (ch)
  {
    case LIT_CHAR_LOWERCASE_B:
    case LIT_CHAR_UPPERCASE_B:
    {
      out_token_p->type = ch == LIT_CHAR_LOWERCASE_B ? RE_TOK_ASSERT_WORD_BOUNDARY : RE_TOK_ASSERT_NOT_WORD_BOUNDARY;
      return ECMA_VALUE_EMPTY;
    }
    case LIT_CHAR_LOWERCASE_D:
    case LIT_CHAR_UPPERCASE_D:
    case LIT_CHAR_LOWERCASE_S:
    case LIT_CHAR_UPPERCASE_S:
    case LIT_CHAR_LOWERCASE_W:
    case LIT_CHAR_UPPERCASE_W:
    {
      switch (ch)
      {
        case LIT_CHAR_LOWERCASE_D: out_token_p->type = RE_TOK_DIGIT; break;
        case LIT_CHAR_UPPERCASE_D: out_token_p->type = RE_TOK_NOT_DIGIT; break;
        case LIT_CHAR_LOWERCASE_S: out_token_p->type = RE_TOK_WHITE; break;
        case LIT_CHAR_UPPERCASE_S: out_token_p->type = RE_TOK_NOT_WHITE; break;
        case LIT_CHAR_LOWERCASE_W: out_token_p->type = RE_TOK_WORD_CHAR; break;
        default: out_token_p->type = RE_TOK_NOT_WORD_CHAR; break;
      }
      *read_quantifier_p = false; /* the class parser reads it */
      return ECMA_VALUE_EMPTY;
    }
    case LIT_CHAR_LOWERCASE_F: out_token_p->value = LIT_CHAR_FF; return ECMA_VALUE_EMPTY;
    case LIT_CHAR_LOWERCASE_N: out_token_p->value = LIT_CHAR_LF; return ECMA_VALUE_EMPTY;
    case LIT_CHAR_LOWERCASE_R: out_token_p->value = LIT_CHAR_CR; return ECMA_VALUE_EMPTY;
    case LIT_CHAR_LOWERCASE_T: out_token_p->value = LIT_CHAR_TAB; return ECMA_VALUE_EMPTY;
    case LIT_CHAR_LOWERCASE_V: out_token_p->value = LIT_CHAR_VTAB; return ECMA_VALUE_EMPTY;
    case LIT_CHAR_LOWERCASE_C:
    {
      // The low five bits turn a letter of either case into its control character: "J" (0x4A) and
      // "j" (0x6A) both give 10. Without a letter the token is the backslash itself, so "\c1"
      // matches those three characters.
      if (parser_ctx_p->input_curr_p < parser_ctx_p->input_end_p && re_is_ascii_letter (*parser_ctx_p->input_curr_p))
      {
        out_token_p->value = (uint32_t) (*parser_ctx_p->input_curr_p++ & 0x1Fu);
      }
      else
      {
        out_token_p->value = LIT_CHAR_BACKSLASH;
        parser_ctx_p->input_curr_p = escape_p; /* the "c" is read again */
      }
      return ECMA_VALUE_EMPTY;
    }
    case LIT_CHAR_LOWERCASE_X:
    case LIT_CHAR_LOWERCASE_U:
    {
      lit_code_unit_t code_unit;

      if (re_read_hex (&parser_ctx_p->input_curr_p,
                       parser_ctx_p->input_end_p,
                       ch == LIT_CHAR_LOWERCASE_X ? 2u : 4u,
                       &code_unit))
      {
        out_token_p->value = code_unit;
      }
      else
      {
        out_token_p->value = ch;
      }
      return ECMA_VALUE_EMPTY;
    }
    case LIT_CHAR_0:
    {
      // A digit after "\0" is refused here instead of being read as octal; inside a class the
      // octal form is accepted.
      if (parser_ctx_p->input_curr_p < parser_ctx_p->input_end_p && re_is_decimal_digit (*parser_ctx_p->input_curr_p))
      {
        return re_syntax_error ();
      }
      out_token_p->value = LIT_CHAR_NULL;
      return ECMA_VALUE_EMPTY;
    }
    default:
    {
      if (ch >= LIT_CHAR_1 && ch <= LIT_CHAR_9)
      {
        return re_parse_decimal_escape (parser_ctx_p, (lit_utf8_octet_t) ch, out_token_p);
      }
      // Any other escaped character stands for itself, which is how "\." or "\*" names the plain
      // character.
      out_token_p->value = ch;
      return ECMA_VALUE_EMPTY;
    }
  }
}

// Reads one token and, for atoms that end here, the quantifier behind it. An opening parenthesis
// carries no quantifier; the one for the group arrives with its RE_TOK_END_GROUP token. For "["
// and for escapes like "\d" the caller must go on with re_parse_char_class, which consumes the
// rest and its quantifier. At the end of the input it returns RE_TOK_EOF without moving the
// cursor.
extern "C" ecma_value_t
re_parse_next_token (re_parser_ctx_t *parser_ctx_p, re_token_t *out_token_p)
{
  // Set before anything is read, so tokens that return early without a quantifier still carry a
  // valid single repeat.
  out_token_p->qmin = 1;
  out_token_p->qmax = 1;
  out_token_p->greedy = true;
  out_token_p->value = 0;

  if (parser_ctx_p->input_curr_p >= parser_ctx_p->input_end_p)
  {
    out_token_p->type = RE_TOK_EOF;
    return ECMA_VALUE_EMPTY;
  }

  const lit_code_unit_t ch = lit_utf8_read_next (&parser_ctx_p->input_curr_p);
  bool read_quantifier = false;

  switch (ch)
  {
    case LIT_CHAR_VLINE:
    {
      out_token_p->type = RE_TOK_ALTERNATIVE;
      return ECMA_VALUE_EMPTY;
    }
    // No quantifier is read after "^" or "$", so in "^*" the star becomes the next token and is
    // rejected as having nothing to repeat.
    case LIT_CHAR_CIRCUMFLEX:
    {
      out_token_p->type = RE_TOK_ASSERT_START;
      return ECMA_VALUE_EMPTY;
    }
    case LIT_CHAR_DOLLAR_SIGN:
    {
      out_token_p->type = RE_TOK_ASSERT_END;
      return ECMA_VALUE_EMPTY;
    }
    case LIT_CHAR_LEFT_PAREN:
    {
      if (parser_ctx_p->input_curr_p < parser_ctx_p->input_end_p && *parser_ctx_p->input_curr_p == LIT_CHAR_QUESTION)
      {
        parser_ctx_p->input_curr_p++;

        if (parser_ctx_p->input_curr_p >= parser_ctx_p->input_end_p)
        {
          return re_syntax_error ();
        }

        // After "(?" just ":", "=" and "!" are known; any other character is a syntax error.
        switch (*parser_ctx_p->input_curr_p++)
        {
          case LIT_CHAR_COLON: out_token_p->type = RE_TOK_START_NON_CAPTURE_GROUP; break;
          case LIT_CHAR_EQUALS: out_token_p->type = RE_TOK_ASSERT_START_POS_LOOKAHEAD; break;
          case LIT_CHAR_EXCLAMATION: out_token_p->type = RE_TOK_ASSERT_START_NEG_LOOKAHEAD; break;
          default: return re_syntax_error ();
        }
      }
      else
      {
        out_token_p->type = RE_TOK_START_CAPTURE_GROUP;
      }
      return ECMA_VALUE_EMPTY;
    }
    case LIT_CHAR_ASTERISK:
    case LIT_CHAR_PLUS:
    case LIT_CHAR_QUESTION:
    {
      return re_syntax_error (); /* nothing to repeat */
    }
    // Consumes the bracket and an optional "^", leaving the cursor on the first class member. The
    // inversion is recorded in the token type alone, since re_parse_char_class does not look at
    // it.
    case LIT_CHAR_LEFT_SQUARE:
    {
      if (parser_ctx_p->input_curr_p >= parser_ctx_p->input_end_p)
      {
        return re_syntax_error ();
      }

      if (*parser_ctx_p->input_curr_p == LIT_CHAR_CIRCUMFLEX)
      {
        parser_ctx_p->input_curr_p++;
        out_token_p->type = RE_TOK_START_INV_CHAR_CLASS;
      }
      else
      {
        out_token_p->type = RE_TOK_START_CHAR_CLASS;
      }
      return ECMA_VALUE_EMPTY;
    }
    case LIT_CHAR_RIGHT_PAREN:
    {
      out_token_p->type = RE_TOK_END_GROUP;
      read_quantifier = true;
      break;
    }
    case LIT_CHAR_DOT:
    {
      out_token_p->type = RE_TOK_PERIOD;
      read_quantifier = true;
      break;
    }
    case LIT_CHAR_BACKSLASH:
    {
      const ecma_value_t ret_value = re_parse_escape (parser_ctx_p, out_token_p, &read_quantifier);

      if (ecma_is_value_error_mark (ret_value))
      {
        return ret_value;
      }

      if (out_token_p->type == RE_TOK_ASSERT_WORD_BOUNDARY || out_token_p->type == RE_TOK_ASSERT_NOT_WORD_BOUNDARY)
      {
        /* A quantifier after a boundary is read and has no effect. */
        const ecma_value_t iter_value =
          re_parse_iterator (&parser_ctx_p->input_curr_p, parser_ctx_p->input_end_p, out_token_p);
        // "\b*" would otherwise leave qmin 0 in the token. The result of the parse is still
        // returned, so a malformed quantifier such as "\b{" remains an error.
        out_token_p->qmin = 1;
        out_token_p->qmax = 1;
        out_token_p->greedy = true;
        return iter_value;
      }
      break;
    }
    case LIT_CHAR_LEFT_BRACE:
    {
      // A trial parse from the brace on a separate pointer tells a stray quantifier from a literal
      // brace: "{2}" here is an error, "{a" is a literal "{" followed by "a".
      const lit_utf8_octet_t *brace_p = parser_ctx_p->input_curr_p - 1;

      if (re_parse_iterator_quiet (&brace_p, parser_ctx_p->input_end_p, out_token_p))
      {
        return re_syntax_error (); /* a quantifier with nothing to repeat */
      }

      out_token_p->type = RE_TOK_CHAR;
      out_token_p->value = ch;

      // The literal brace can be repeated itself: "{{2}" is "{" twice. The quiet form is used so
      // that "{{" does not fail; the second brace then becomes a token of its own.
      if (!re_parse_iterator_quiet (&parser_ctx_p->input_curr_p, parser_ctx_p->input_end_p, out_token_p))
      {
        out_token_p->qmin = 1;
        out_token_p->qmax = 1;
        out_token_p->greedy = true;
      }
      return ECMA_VALUE_EMPTY;
    }
    // A "]" or "}" without an opening partner has no case above and so ends up here as an ordinary
    // character.
    default:
    {
      out_token_p->type = RE_TOK_CHAR;
      out_token_p->value = ch;
      read_quantifier = true;
      break;
    }
  }

  if (read_quantifier)
  {
    return re_parse_iterator (&parser_ctx_p->input_curr_p, parser_ctx_p->input_end_p, out_token_p);
  }
  return ECMA_VALUE_EMPTY;
}

static void
re_add_ranges (re_char_class_callback_t append_char_class,
               void *re_ctx_p,
               const re_class_range_t *ranges_p,
               size_t count)
{
  for (size_t i = 0; i < count; i++)
  {
    append_char_class (re_ctx_p, ranges_p[i].from, ranges_p[i].to);
  }
}

/* The ranges of a class escape letter, or false for any other letter. */
static bool
re_class_escape_ranges (lit_code_unit_t ch, const re_class_range_t **ranges_p, size_t *count_p)
{
// A macro because sizeof needs the array itself; inside a function taking a pointer the element
// count would be lost. It expands to two statements, so it must not be the body of an unbraced if.
#define RE_RANGES(table) \
  *ranges_p = table;     \
  *count_p = sizeof (table) / sizeof (table[0])

  switch (ch)
  {
    case LIT_CHAR_LOWERCASE_D: RE_RANGES (re_ranges_digit); return true;
    case LIT_CHAR_UPPERCASE_D: RE_RANGES (re_ranges_not_digit); return true;
    case LIT_CHAR_LOWERCASE_S: RE_RANGES (re_ranges_white); return true;
    case LIT_CHAR_UPPERCASE_S: RE_RANGES (re_ranges_not_white); return true;
    case LIT_CHAR_LOWERCASE_W: RE_RANGES (re_ranges_word); return true;
    case LIT_CHAR_UPPERCASE_W: RE_RANGES (re_ranges_not_word); return true;
    default: return false;
  }
#undef RE_RANGES
}

// Serves both a bracketed class, with the cursor after "[" or "[^", and a lone escape such as
// "\d", told apart by the token type on entry. Ranges go to the callback in pattern order, without
// sorting or merging, so they may overlap. "[]" succeeds without a callback. Ranges already passed
// on are not taken back when a later error is found. The token type is kept and the quantifier is
// filled in at the end.
extern "C" ecma_value_t
re_parse_char_class (re_parser_ctx_t *parser_ctx_p,
                     re_char_class_callback_t append_char_class,
                     void *re_ctx_p,
                     re_token_t *out_token_p)
{
  const lit_utf8_octet_t *end_p = parser_ctx_p->input_end_p;
  // Relies on the six class escape types standing next to each other in the token enum, with
  // RE_TOK_DIGIT first and RE_TOK_NOT_WORD_CHAR last.
  const bool is_class_escape = out_token_p->type >= RE_TOK_DIGIT && out_token_p->type <= RE_TOK_NOT_WORD_CHAR;

  parser_ctx_p->num_of_classes = 0;
  out_token_p->qmin = 1;
  out_token_p->qmax = 1;
  out_token_p->greedy = true;

  if (is_class_escape)
  {
    // Backslash and letter are one byte each, and re_parse_next_token read no quantifier after
    // them, so two bytes back is exactly the start of the escape.
    parser_ctx_p->input_curr_p -= 2; /* back to the backslash: the escape is the only atom */
  }

  /* A flag, not a reserved unit, marks the pending character, so U+FFFF can be named too. */
  bool has_pending = false;
  // Set while a range waits for its end. It implies has_pending, with start_ch as the lower bound,
  // and both are cleared together.
  bool is_range = false;
  lit_code_unit_t start_ch = 0;

  while (true)
  {
    if (parser_ctx_p->input_curr_p >= end_p)
    {
      return re_syntax_error ();
    }

    lit_code_unit_t ch = lit_utf8_read_next (&parser_ctx_p->input_curr_p);

    if (ch == LIT_CHAR_RIGHT_SQUARE && !is_class_escape)
    {
      if (is_range)
      {
        return re_syntax_error ();
      }
      if (has_pending)
      {
        append_char_class (re_ctx_p, start_ch, start_ch);
      }
      break;
    }

    // A minus forms a range just when a character is waiting before it. In "[-a]" it is literal,
    // and in "[a-c-e]" the second one is too, because the finished range left nothing pending.
    if (ch == LIT_CHAR_MINUS && has_pending && !is_range)
    {
      if (parser_ctx_p->input_curr_p >= end_p)
      {
        return re_syntax_error ();
      }

      // Looks one byte ahead without consuming it: in "[a-]" the minus is literal, and the bracket
      // is left for the next round to close the class.
      if (*parser_ctx_p->input_curr_p == LIT_CHAR_RIGHT_SQUARE)
      {
        append_char_class (re_ctx_p, start_ch, start_ch);
        append_char_class (re_ctx_p, LIT_CHAR_MINUS, LIT_CHAR_MINUS);
        has_pending = false;
      }
      else
      {
        is_range = true;
      }
      continue;
    }

    if (ch == LIT_CHAR_BACKSLASH)
    {
      if (parser_ctx_p->input_curr_p >= end_p)
      {
        return re_syntax_error ();
      }

      ch = lit_utf8_read_next (&parser_ctx_p->input_curr_p);

      const re_class_range_t *ranges_p;
      size_t count;

      if (re_class_escape_ranges (ch, &ranges_p, &count))
      {
        if (is_range)
        {
          append_char_class (re_ctx_p, start_ch, 0xFFFF); /* a class escape as a range end ends it at the top */
          is_range = false;
        }
        else
        {
          // The waiting character turned out to be a single one, so "[a\d]" adds "a" first and
          // then the digits.
          if (has_pending)
          {
            append_char_class (re_ctx_p, start_ch, start_ch);
          }
          re_add_ranges (append_char_class, re_ctx_p, ranges_p, count);
        }
        // A class escape cannot start a range, so the minus in "[\d-z]" is taken as a literal
        // character.
        has_pending = false;

        // A lone escape has no closing bracket to wait for; going on would read the rest of the
        // pattern as class members.
        if (is_class_escape)
        {
          break;
        }
        continue;
      }

      // The decoded value replaces ch and goes on to the range code below, so escapes can be range
      // ends, as in "[\x41-\x43]". Letters without a case stand for themselves.
      switch (ch)
      {
        case LIT_CHAR_LOWERCASE_B: ch = RE_CHAR_BACKSPACE; break;
        case LIT_CHAR_LOWERCASE_F: ch = LIT_CHAR_FF; break;
        case LIT_CHAR_LOWERCASE_N: ch = LIT_CHAR_LF; break;
        case LIT_CHAR_LOWERCASE_R: ch = LIT_CHAR_CR; break;
        case LIT_CHAR_LOWERCASE_T: ch = LIT_CHAR_TAB; break;
        case LIT_CHAR_LOWERCASE_V: ch = LIT_CHAR_VTAB; break;
        case LIT_CHAR_LOWERCASE_C:
        {
          // Digits are accepted here as well as letters: "\c1" gives 0x31 & 0x1F, which is 17.
          // With anything else behind it, the escape means just the letter "c".
          if (parser_ctx_p->input_curr_p < end_p
              && (re_is_ascii_letter (*parser_ctx_p->input_curr_p) || re_is_decimal_digit (*parser_ctx_p->input_curr_p)))
          {
            ch = (lit_code_unit_t) (*parser_ctx_p->input_curr_p++ & 0x1Fu);
          }
          break;
        }
        case LIT_CHAR_LOWERCASE_X:
        case LIT_CHAR_LOWERCASE_U:
        {
          // Missing hexadecimal digits are an error in a class, whereas outside one the letter
          // would stand for itself.
          if (!re_read_hex (&parser_ctx_p->input_curr_p, end_p, ch == LIT_CHAR_LOWERCASE_X ? 2u : 4u, &ch))
          {
            return re_syntax_error ();
          }
          break;
        }
        default:
        {
          if (ch >= LIT_CHAR_0 && ch <= LIT_CHAR_7) /* \0 is NUL here as outside a class */
          {
            // Steps back so the octal reader sees the first digit again. Digits in a class are not
            // looked up as group numbers: "[\101]" is character 65 however many groups exist.
            parser_ctx_p->input_curr_p--;
            ch = (lit_code_unit_t) re_read_octal_value (&parser_ctx_p->input_curr_p, end_p);
          }
          break;
        }
      }
    }

    if (is_range)
    {
      // A reversed range such as "[z-a]" is an error, while equal ends as in "[a-a]" are accepted.
      if (ch < start_ch)
      {
        return re_syntax_error ();
      }
      append_char_class (re_ctx_p, start_ch, ch);
      is_range = false;
      has_pending = false;
    }
    else
    {
      // A character is added once the next member shows that it does not start a range, so each
      // one waits a round. "[abc]" adds "a" on reading "b", "b" on reading "c", and "c" at the
      // bracket.
      if (has_pending)
      {
        append_char_class (re_ctx_p, start_ch, start_ch);
      }
      start_ch = ch;
      has_pending = true;
    }
  }

  // The cursor now stands behind the closing bracket or the lone escape, so "[ab]{2}" and "\d+"
  // get their quantifier here.
  return re_parse_iterator (&parser_ctx_p->input_curr_p, end_p, out_token_p);
}
