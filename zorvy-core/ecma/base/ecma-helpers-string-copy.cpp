/* String copies: the text of a string, or of a range of its code units, written into a caller's buffer as CESU-8 or UTF-8. */
#include "ecma-helpers-string.h"

#include <string.h>

#include "ecma-helpers.h"
#include "lit-char-helpers.h"
#include "lit-strings.h"

// Each copy gets a view of the string's bytes from ecma_string_get_text, whatever form the string
// has, writes from it into the caller's buffer and returns the byte count, with no terminator. The
// whole-string copies expect the caller to have measured the text, while the range copies clamp
// the end and stop before a character that would not fit. Texts whose size equals their length
// take a plain memcpy, as byte and unit positions coincide there. CESU-8 ranges count code units
// and use the walk position kept in the context; UTF-8 ranges count characters, a surrogate pair
// being one.
extern "C" lit_utf8_byte_count_t
ecma_string_copy_to_cesu8_buffer (const ecma_string_t *string_p,
                                  lit_utf8_octet_t *buffer_p,
                                  lit_utf8_byte_count_t buffer_size)
{
  ZORVY_ASSERT (string_p != NULL);
  ZORVY_ASSERT (buffer_p != NULL || buffer_size == 0);

  ecma_string_text_t text;
  ecma_string_get_text (string_p, &text);

  ZORVY_ASSERT (text.size <= buffer_size);

  // An empty text may come with a NULL buffer, which memcpy must not be given even for zero bytes.
  if (text.size > 0)
  {
    memcpy (buffer_p, text.text_p, text.size);
  }
  return text.size;
}

// Demands a buffer of exactly the stored size. The bytes are copied as CESU-8, so a surrogate pair
// stays six bytes.
extern "C" lit_utf8_byte_count_t
ecma_string_to_utf8_bytes (const ecma_string_t *string_p,
                           lit_utf8_octet_t *buffer_p,
                           lit_utf8_byte_count_t buffer_size)
{
  const lit_utf8_byte_count_t size = ecma_string_copy_to_cesu8_buffer (string_p, buffer_p, buffer_size);

  ZORVY_ASSERT (size == buffer_size);
  return size;
}

extern "C" lit_utf8_byte_count_t
ecma_string_copy_to_utf8_buffer (const ecma_string_t *string_p,
                                 lit_utf8_octet_t *buffer_p,
                                 lit_utf8_byte_count_t buffer_size)
{
  ZORVY_ASSERT (string_p != NULL);
  ZORVY_ASSERT (buffer_p != NULL || buffer_size == 0);

  ecma_string_text_t text;
  ecma_string_get_text (string_p, &text);

  // UTF-8 and CESU-8 differ only above U+FFFF, so ASCII needs no conversion.
  if (ECMA_STRING_IS_ASCII (text.size, text.length))
  {
    ZORVY_ASSERT (text.size <= buffer_size);

    if (text.size > 0)
    {
      memcpy (buffer_p, text.text_p, text.size);
    }
    return text.size;
  }

  ZORVY_ASSERT (lit_get_utf8_size_of_cesu8_string (text.text_p, text.size) <= buffer_size);
  return lit_convert_cesu8_string_to_utf8_string (text.text_p, text.size, buffer_p, buffer_size);
}

extern "C" lit_utf8_byte_count_t
ecma_substring_copy_to_cesu8_buffer (const ecma_string_t *string_p,
                                     ecma_length_t start_pos,
                                     ecma_length_t end_pos,
                                     lit_utf8_octet_t *buffer_p,
                                     lit_utf8_byte_count_t buffer_size)
{
  ZORVY_ASSERT (string_p != NULL);
  ZORVY_ASSERT (buffer_p != NULL || buffer_size == 0);

  ecma_string_text_t text;
  ecma_string_get_text (string_p, &text);

  if (start_pos >= text.length || start_pos >= end_pos)
  {
    return 0;
  }

  // The start lies inside the text here, so the subtraction cannot wrap: with 5 units, a range of
  // 3 to 9 gives 2.
  const ecma_length_t unit_count = (end_pos < text.length ? end_pos : text.length) - start_pos;

  if (ECMA_STRING_IS_ASCII (text.size, text.length))
  {
    const lit_utf8_byte_count_t copy_size = unit_count < buffer_size ? unit_count : buffer_size;

    if (copy_size > 0)
    {
      memcpy (buffer_p, text.text_p + start_pos, copy_size);
    }
    return copy_size;
  }

  const lit_utf8_octet_t *current_p = text.text_p + ecma_string_walk_to (string_p, &text, start_pos);
  lit_utf8_byte_count_t written = 0;

  for (ecma_length_t i = 0; i < unit_count; i++)
  {
    const lit_utf8_byte_count_t unit_size = lit_get_unicode_char_size_by_utf8_first_byte (*current_p);

    // written never exceeds buffer_size, so the difference cannot wrap. With 4 bytes of room and
    // two units of 3 bytes, one unit is written and 3 is returned.
    if (unit_size > buffer_size - written)
    {
      break;
    }

    memcpy (buffer_p + written, current_p, unit_size);
    written += unit_size;
    current_p += unit_size;
  }

  return written;
}

/* A code unit of valid engine text and the low surrogate that joins it, if any:
 * returns the bytes of the character (1 to 3, or 6 for a joined pair). */
static lit_utf8_byte_count_t
ecma_string_read_character (const lit_utf8_octet_t *current_p,
                            const lit_utf8_octet_t *end_p,
                            lit_code_point32_t *code_point_p)
{
  lit_code_unit_t code_unit;
  const lit_utf8_byte_count_t unit_size = lit_read_code_unit_from_utf8 (current_p, &code_unit);

  *code_point_p = code_unit;

  // A high surrogate that ends the text has nothing to read after it and is returned alone.
  if (lit_is_code_point_utf16_high_surrogate (code_unit) && end_p - (current_p + unit_size) > 0)
  {
    lit_code_unit_t next_unit;
    const lit_utf8_byte_count_t next_size = lit_read_code_unit_from_utf8 (current_p + unit_size, &next_unit);

    if (lit_is_code_point_utf16_low_surrogate (next_unit))
    {
      ZORVY_ASSERT (unit_size == LIT_UTF8_MAX_BYTES_IN_CODE_UNIT && next_size == LIT_UTF8_MAX_BYTES_IN_CODE_UNIT);

      *code_point_p = lit_convert_surrogate_pair_to_code_point (code_unit, next_unit);
      return unit_size + next_size;
    }
  }

  return unit_size;
}

// Positions count characters, not code units: in a text of a surrogate pair followed by "a",
// position 1 is the "a", whose code unit index is 2.
extern "C" lit_utf8_byte_count_t
ecma_substring_copy_to_utf8_buffer (const ecma_string_t *string_p,
                                    ecma_length_t start_pos,
                                    ecma_length_t end_pos,
                                    lit_utf8_octet_t *buffer_p,
                                    lit_utf8_byte_count_t buffer_size)
{
  ZORVY_ASSERT (string_p != NULL);
  ZORVY_ASSERT (buffer_p != NULL || buffer_size == 0);

  ecma_string_text_t text;
  ecma_string_get_text (string_p, &text);

  const bool is_ascii = ECMA_STRING_IS_ASCII (text.size, text.length);
  const ecma_length_t utf8_length =
    is_ascii ? text.length : lit_get_utf8_length_of_cesu8_string (text.text_p, text.size);

  if (start_pos >= utf8_length || start_pos >= end_pos)
  {
    return 0;
  }

  const ecma_length_t char_count = (end_pos < utf8_length ? end_pos : utf8_length) - start_pos;

  if (is_ascii)
  {
    const lit_utf8_byte_count_t copy_size = char_count < buffer_size ? char_count : buffer_size;

    if (copy_size > 0)
    {
      memcpy (buffer_p, text.text_p + start_pos, copy_size);
    }
    return copy_size;
  }

  // The walk position in the context counts code units, so it cannot serve a character index. The
  // range is reached by reading from the start, at a cost that grows with start_pos.
  const lit_utf8_octet_t *current_p = text.text_p;
  const lit_utf8_octet_t *end_p = text.text_p + text.size;
  lit_code_point32_t code_point;

  for (ecma_length_t i = 0; i < start_pos; i++)
  {
    current_p += ecma_string_read_character (current_p, end_p, &code_point);
  }

  lit_utf8_byte_count_t written = 0;

  for (ecma_length_t i = 0; i < char_count; i++)
  {
    const lit_utf8_byte_count_t read_size = ecma_string_read_character (current_p, end_p, &code_point);

    // Only a joined pair gives a code point this high, as a lone surrogate's value lies below it:
    // six bytes are read and four written.
    if (code_point >= LIT_UTF16_FIRST_SURROGATE_CODE_POINT)
    {
      if (LIT_UTF8_MAX_BYTES_IN_CODE_POINT > buffer_size - written)
      {
        break;
      }
      written += lit_code_point_to_utf8 (code_point, buffer_p + written);
    }
    else
    {
      /* A lone surrogate stays its three CESU-8 bytes. */
      if (read_size > buffer_size - written)
      {
        break;
      }
      memcpy (buffer_p + written, current_p, read_size);
      written += read_size;
    }

    current_p += read_size;
  }

  return written;
}
