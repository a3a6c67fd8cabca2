/* Lexer numbers: scanning numeric literals and entering their values in the literal pool. */
#include "ecma-helpers-conversion.h"
#include "ecma-helpers.h"
#include "ecma-literal-storage.h"
#include "js-parser-internal.h"
#include "lit-char-helpers.h"

/* ------------------------------------------------------------------ scanning */

extern "C" void
lexer_scan_numeric_literal (parser_context_t *context_p)
{
  const lit_utf8_octet_t *source_start_p = context_p->source_p;
  const lit_utf8_octet_t *source_p = source_start_p;
  const lit_utf8_octet_t *source_end_p = context_p->source_end_p;
  const lit_utf8_octet_t second = lexer_peek (source_p, source_end_p, 1);

  context_p->token.number_kind = LEXER_NUMBER_DECIMAL;

  // OR-ing in 0x20 folds an upper-case X to lower case, so 0x1F and 0X1F both take this branch.
  if (source_p[0] == LIT_CHAR_0 && (second | 0x20) == LIT_CHAR_LOWERCASE_X)
  {
    context_p->token.number_kind = LEXER_NUMBER_HEXADECIMAL;
    source_p += 2;

    // At least one hex digit must follow the prefix, so a bare 0x is an error. The do loop below
    // relies on this test and consumes its first digit unchecked.
    if (source_p >= source_end_p || !lit_char_is_hex_digit (*source_p))
    {
      parser_raise_error (context_p, PARSER_FAIL_INVALID_HEX_NUMBER);
    }

    do
    {
      source_p++;
    } while (source_p < source_end_p && lit_char_is_hex_digit (*source_p));
  }
  else if (source_p[0] == LIT_CHAR_0 && lit_char_is_decimal_digit (second))
  {
    // 08 and 09 are rejected here and not read as decimals.
    if (second > LIT_CHAR_7)
    {
      parser_raise_error (context_p, PARSER_FAIL_INVALID_OCTAL_NUMBER);
    }

    if (context_p->status_flags & PARSER_STRICT_MODE)
    {
      parser_raise_error (context_p, PARSER_FAIL_OCTAL_NUMBER_IN_STRICT);
    }

    context_p->token.number_kind = LEXER_NUMBER_OCTAL;
    // Only the leading zero is skipped. The digit already peeked at is tested again by the loop,
    // which also rejects a later 8 or 9, as in 0178.
    source_p++;

    while (lexer_is_decimal_digit_at (source_p, source_end_p))
    {
      if (*source_p > LIT_CHAR_7)
      {
        parser_raise_error (context_p, PARSER_FAIL_INVALID_OCTAL_NUMBER);
      }
      source_p++;
    }
  }
  else
  {
    // A literal such as .5 has no integer part. Its dot is left for the next step, which also
    // accepts 5. with no digits after the dot.
    if (source_p[0] != LIT_CHAR_DOT)
    {
      while (lexer_is_decimal_digit_at (source_p, source_end_p))
      {
        source_p++;
      }
    }

    if (source_p < source_end_p && *source_p == LIT_CHAR_DOT)
    {
      source_p++;
      while (lexer_is_decimal_digit_at (source_p, source_end_p))
      {
        source_p++;
      }
    }

    if (source_p < source_end_p && (*source_p | 0x20) == LIT_CHAR_LOWERCASE_E)
    {
      source_p++;

      if (source_p < source_end_p && (*source_p == LIT_CHAR_PLUS || *source_p == LIT_CHAR_MINUS))
      {
        source_p++;
      }

      // An exponent needs a digit after its optional sign, so 1e and 1e+ both fail.
      if (!lexer_is_decimal_digit_at (source_p, source_end_p))
      {
        parser_raise_error (context_p, PARSER_FAIL_MISSING_EXPONENT);
      }

      do
      {
        source_p++;
      } while (lexer_is_decimal_digit_at (source_p, source_end_p));
    }
  }

  // A number may not run straight into a name: 3in is an error, not 3 followed by the keyword in.
  if (source_p < source_end_p
      && (*source_p == LIT_CHAR_BACKSLASH || lexer_is_identifier_start_at (source_p, source_end_p)))
  {
    parser_raise_error (context_p, PARSER_FAIL_IDENT_AFTER_NUMBER);
  }

  const size_t length = (size_t) (source_p - source_start_p);

  if (length > PARSER_MAXIMUM_NUMBER_LENGTH)
  {
    parser_raise_error (context_p, PARSER_FAIL_NUMBER_TOO_LONG);
  }

  context_p->token.type = LEXER_LITERAL;
  // Only the place of the source text is recorded. The value is computed later by
  // lexer_construct_number_object, which reads number_kind to choose the conversion.
  context_p->token.lit_location.char_p = source_start_p;
  context_p->token.lit_location.length = (uint32_t) length;
  context_p->token.lit_location.type = LEXER_NUMBER_LITERAL;
  context_p->token.lit_location.has_escape = false;

  context_p->source_p = source_p;
  // A numeric literal holds only ASCII characters and no line break, so its byte count is also its
  // column count.
  context_p->column += (uint32_t) length;
}

/* ------------------------------------------------------------- literal pool */

extern "C" bool
lexer_construct_number_object (parser_context_t *context_p, bool push_number_allowed, bool is_negative_number)
{
  const lexer_lit_location_t *location_p = &context_p->token.lit_location;
  ecma_number_t num;

  ZORVY_ASSERT (location_p->type == LEXER_NUMBER_LITERAL);

  if (context_p->token.number_kind == LEXER_NUMBER_OCTAL)
  {
    num = 0;
    // Index 0 is the leading zero and is skipped. For 017 the loop gives 1, then 1 * 8 + 7 = 15.
    for (uint32_t i = 1; i < location_p->length; i++)
    {
      num = num * 8 + (ecma_number_t) (location_p->char_p[i] - LIT_CHAR_0);
    }
  }
  else
  {
    num = ecma_utf8_string_to_number (location_p->char_p, location_p->length);
  }

  // A small whole number needs no pool record. The result true tells the caller that
  // lit_object.index holds the magnitude itself and not a literal index; the sign is not applied
  // to it.
  if (push_number_allowed && num >= 0 && num <= (ecma_number_t) CBC_PUSH_NUMBER_BYTE_RANGE_END)
  {
    const uint16_t int_num = (uint16_t) num;

    // The round trip through an integer rejects fractions: 1.5 becomes 1, which differs. Negative
    // zero is also refused, because an integer cannot carry its sign, and it becomes a literal
    // below.
    if ((ecma_number_t) int_num == num && (int_num != 0 || !is_negative_number))
    {
      context_p->lit_object.literal_p = NULL;
      context_p->lit_object.index = int_num;
      context_p->lit_object.type = LEXER_LITERAL_OBJECT_ANY;
      return true;
    }
  }

  if (is_negative_number)
  {
    num = -num;
  }

  const ecma_value_t lit_value = ecma_find_or_create_literal_number (num);
  parser_list_iterator_t literal_iterator;
  lexer_literal_t *literal_record_p;
  uint32_t literal_index = 0;

  parser_list_iterator_init (&context_p->literal_pool, &literal_iterator);

  // Numbers are matched by value word and not by spelling, so 16 and 0x10 share one record when
  // the literal storage gives them the same word.
  while ((literal_record_p = (lexer_literal_t *) parser_list_iterator_next (&literal_iterator)) != NULL)
  {
    if (literal_record_p->type == LEXER_NUMBER_LITERAL && literal_record_p->u.value == lit_value)
    {
      break;
    }
    literal_index++;
  }

  if (literal_record_p == NULL)
  {
    literal_record_p = lexer_append_literal (context_p);
    literal_record_p->u.value = lit_value;
    literal_record_p->length = location_p->length;
    literal_record_p->prop.index = 0;
    literal_record_p->type = LEXER_NUMBER_LITERAL;
    literal_record_p->status_flags = 0;
    context_p->literal_count++;
  }

  context_p->lit_object.literal_p = literal_record_p;
  // When no record matched, the loop counted all existing ones, so literal_index is the position
  // of the record just appended.
  context_p->lit_object.index = (uint16_t) literal_index;
  context_p->lit_object.type = LEXER_LITERAL_OBJECT_ANY;
  return false;
}
