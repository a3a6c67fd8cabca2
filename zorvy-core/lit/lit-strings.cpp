/* UTF-8 and CESU-8 text helpers: validation, sizes, decoding, encoding, the string hash and ordering. */
#include "lit-strings.h"

#include <string.h>

// Converts engine text between CESU-8, UTF-8, code units and code points, where CESU-8 stores a
// code point above U+FFFF as two three-byte surrogates. A sequence's lead byte gives its length,
// and the readers, sizers and validators branch on it. The plain readers rely on well-formed
// input, the range reader stops at a cut-off last character, and the bounded readers check each
// byte before decoding. Sizing and conversion to UTF-8 join surrogates by the same rule, so a
// buffer can be sized by one and filled by the other. Nothing is kept between calls.
static inline bool
lit_is_continuation_byte (lit_utf8_octet_t byte)
{
  return (byte & LIT_UTF8_EXTRA_BYTE_MASK) == LIT_UTF8_EXTRA_BYTE_MARKER;
}

/* Shared walk of both validators; four-byte forms and the surrogate-pair rule only for UTF-8. */
static bool
lit_is_valid_utf8_or_cesu8 (const lit_utf8_octet_t *buf_p, lit_utf8_byte_count_t buf_size, bool is_utf8)
{
  // Set only while the sequence just before the current one encoded a high surrogate. A lone
  // surrogate passes in both modes; only a high one directly followed by a low one fails, and only
  // for UTF-8.
  bool is_prev_high_surrogate = false;
  lit_utf8_byte_count_t pos = 0;

  while (pos < buf_size)
  {
    lit_utf8_octet_t lead = buf_p[pos++];

    if ((lead & LIT_UTF8_1_BYTE_MASK) == LIT_UTF8_1_BYTE_MARKER)
    {
      // An ASCII byte between two surrogates breaks their adjacency, so D83D, 'a', DE00 in
      // three-byte forms is still accepted as UTF-8.
      is_prev_high_surrogate = false;
      continue;
    }

    lit_utf8_byte_count_t extra_bytes;
    lit_code_point32_t min_code_point;
    lit_code_point32_t code_point;

    if ((lead & LIT_UTF8_2_BYTE_MASK) == LIT_UTF8_2_BYTE_MARKER)
    {
      extra_bytes = 1;
      // The smallest value that needs this length. It lets the range check below refuse overlong
      // forms: C0 80 decodes to 0, which belongs in one byte.
      min_code_point = LIT_UTF8_2_BYTE_CODE_POINT_MIN;
      code_point = lead & LIT_UTF8_LAST_5_BITS_MASK;
    }
    else if ((lead & LIT_UTF8_3_BYTE_MASK) == LIT_UTF8_3_BYTE_MARKER)
    {
      extra_bytes = 2;
      min_code_point = LIT_UTF8_3_BYTE_CODE_POINT_MIN;
      code_point = lead & LIT_UTF8_LAST_4_BITS_MASK;
    }
    else if (is_utf8 && (lead & LIT_UTF8_4_BYTE_MASK) == LIT_UTF8_4_BYTE_MARKER)
    {
      extra_bytes = 3;
      min_code_point = LIT_UTF8_4_BYTE_CODE_POINT_MIN;
      code_point = lead & LIT_UTF8_LAST_3_BITS_MASK;
    }
    else
    {
      // Stray continuation bytes end here, and so do four-byte leads when the text is checked as
      // CESU-8.
      return false;
    }

    // Written as a subtraction because pos never exceeds buf_size here, so it cannot wrap, while
    // pos + extra_bytes could overflow near the type's maximum.
    if (buf_size - pos < extra_bytes)
    {
      return false;
    }

    for (lit_utf8_byte_count_t i = 0; i < extra_bytes; i++)
    {
      lit_utf8_octet_t byte = buf_p[pos++];

      if (!lit_is_continuation_byte (byte))
      {
        return false;
      }
      code_point = (code_point << LIT_UTF8_BITS_IN_EXTRA_BYTES) | (byte & LIT_UTF8_LAST_6_BITS_MASK);
    }

    // The upper bound matters for four-byte forms only: F4 90 80 80 decodes to 0x110000, one past
    // the last code point.
    if (code_point < min_code_point || code_point > LIT_UNICODE_CODE_POINT_MAX)
    {
      return false;
    }

    if (is_utf8)
    {
      // A second high surrogate in a row simply keeps the flag set, so high, high, low is refused
      // at the low one.
      if (lit_is_code_point_utf16_high_surrogate (code_point))
      {
        is_prev_high_surrogate = true;
      }
      else if (lit_is_code_point_utf16_low_surrogate (code_point) && is_prev_high_surrogate)
      {
        return false; /* a pair must be one four-byte sequence in UTF-8 */
      }
      else
      {
        is_prev_high_surrogate = false;
      }
    }
  }

  return true;
}

extern "C" bool
lit_is_valid_utf8_string (const lit_utf8_octet_t *utf8_buf_p, lit_utf8_byte_count_t buf_size)
{
  return lit_is_valid_utf8_or_cesu8 (utf8_buf_p, buf_size, true);
}

// A surrogate pair passes here as two three-byte sequences, the form that the UTF-8 validator
// refuses. An empty buffer is valid for both.
extern "C" bool
lit_is_valid_cesu8_string (const lit_utf8_octet_t *cesu8_buf_p, lit_utf8_byte_count_t buf_size)
{
  return lit_is_valid_utf8_or_cesu8 (cesu8_buf_p, buf_size, false);
}

extern "C" bool
lit_is_code_point_utf16_high_surrogate (lit_code_point32_t code_point)
{
  return code_point >= LIT_UTF16_HIGH_SURROGATE_MIN && code_point <= LIT_UTF16_HIGH_SURROGATE_MAX;
}

extern "C" bool
lit_is_code_point_utf16_low_surrogate (lit_code_point32_t code_point)
{
  return code_point >= LIT_UTF16_LOW_SURROGATE_MIN && code_point <= LIT_UTF16_LOW_SURROGATE_MAX;
}

extern "C" lit_code_point32_t
lit_convert_surrogate_pair_to_code_point (lit_code_unit_t high_surrogate, lit_code_unit_t low_surrogate)
{
  ZORVY_ASSERT (lit_is_code_point_utf16_high_surrogate (high_surrogate));
  ZORVY_ASSERT (lit_is_code_point_utf16_low_surrogate (low_surrogate));

  // Each surrogate carries ten bits of the offset above the first supplementary code point. For
  // D83D and DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  return LIT_UTF16_FIRST_SURROGATE_CODE_POINT
         + ((lit_code_point32_t) (high_surrogate - LIT_UTF16_HIGH_SURROGATE_MIN) << LIT_UTF16_BITS_IN_SURROGATE)
         + (lit_code_point32_t) (low_surrogate - LIT_UTF16_LOW_SURROGATE_MIN);
}

// Counts up to the first zero byte, so text that contains U+0000 has to be passed around with an
// explicit size instead.
extern "C" lit_utf8_byte_count_t
lit_zt_utf8_string_size (const lit_utf8_octet_t *utf8_str_p)
{
  return (lit_utf8_byte_count_t) strlen ((const char *) utf8_str_p);
}

extern "C" lit_utf8_byte_count_t
lit_get_unicode_char_size_by_utf8_first_byte (lit_utf8_octet_t first_byte)
{
  if ((first_byte & LIT_UTF8_1_BYTE_MASK) == LIT_UTF8_1_BYTE_MARKER)
  {
    return 1;
  }

  if ((first_byte & LIT_UTF8_2_BYTE_MASK) == LIT_UTF8_2_BYTE_MARKER)
  {
    return 2;
  }

  // The longest form in CESU-8 is three bytes. A continuation byte or four-byte lead breaks the
  // precondition, so the caller must stand at the start of a character.
  ZORVY_ASSERT ((first_byte & LIT_UTF8_3_BYTE_MASK) == LIT_UTF8_3_BYTE_MARKER);
  return 3;
}

/* One code unit of a CESU-8 range, or 0 when its sequence is cut off by the end of the
 * range: a text truncated inside its last character ends before that character. */
static inline lit_utf8_byte_count_t
lit_read_code_unit_in_range (const lit_utf8_octet_t *buf_p,
                             lit_utf8_byte_count_t size_left,
                             lit_code_unit_t *code_unit_p)
{
  // Reads the lead byte unconditionally, so size_left must be at least 1; the loops that call this
  // test their position first. Only the length is checked, not the continuation bytes.
  if (lit_get_unicode_char_size_by_utf8_first_byte (buf_p[0]) > size_left)
  {
    return 0;
  }

  return lit_read_code_unit_from_utf8 (buf_p, code_unit_p);
}

// Counts UTF-16 code units, not characters: a surrogate pair adds 2. Only lead bytes are looked
// at, and a character cut off by the end is not counted.
extern "C" uint32_t
lit_utf8_string_length (const lit_utf8_octet_t *utf8_buf_p, lit_utf8_byte_count_t utf8_buf_size)
{
  uint32_t length = 0;
  lit_utf8_byte_count_t pos = 0;

  while (pos < utf8_buf_size)
  {
    lit_utf8_byte_count_t char_size = lit_get_unicode_char_size_by_utf8_first_byte (utf8_buf_p[pos]);

    if (char_size > utf8_buf_size - pos)
    {
      break;
    }

    pos += char_size;
    length++;
  }

  return length;
}

/* Walks the code units, joining a low surrogate to an unjoined high surrogate just before it. */
static void
lit_count_cesu8_surrogate_pairs (const lit_utf8_octet_t *cesu8_buf_p,
                                 lit_utf8_byte_count_t cesu8_buf_size,
                                 lit_utf8_byte_count_t *consumed_size_p,
                                 uint32_t *unit_count_p,
                                 uint32_t *pair_count_p)
{
  lit_utf8_byte_count_t pos = 0;
  uint32_t unit_count = 0;
  uint32_t pair_count = 0;
  bool is_prev_unjoined_high = false;

  while (pos < cesu8_buf_size)
  {
    lit_code_unit_t code_unit;
    lit_utf8_byte_count_t read_size = lit_read_code_unit_in_range (cesu8_buf_p + pos, cesu8_buf_size - pos, &code_unit);

    if (read_size == 0)
    {
      break;
    }

    if (is_prev_unjoined_high && lit_is_code_point_utf16_low_surrogate (code_unit))
    {
      pair_count++;
      // A high surrogate can be used once. In D83D DE00 DE00 the second DE00 stays alone, giving
      // three units and one pair.
      is_prev_unjoined_high = false;
    }
    else
    {
      is_prev_unjoined_high = lit_is_code_point_utf16_high_surrogate (code_unit);
    }

    pos += read_size;
    unit_count++;
  }

  *consumed_size_p = pos;
  *unit_count_p = unit_count;
  *pair_count_p = pair_count;
}

// For 'a' followed by one surrogate pair, 7 bytes consumed and one pair give 5. Bytes of a cut-off
// last character are not in the consumed size, which matches what the converter writes.
extern "C" lit_utf8_byte_count_t
lit_get_utf8_size_of_cesu8_string (const lit_utf8_octet_t *cesu8_buf_p, lit_utf8_byte_count_t cesu8_buf_size)
{
  lit_utf8_byte_count_t consumed_size;
  uint32_t unit_count, pair_count;

  lit_count_cesu8_surrogate_pairs (cesu8_buf_p, cesu8_buf_size, &consumed_size, &unit_count, &pair_count);
  return consumed_size - 2 * pair_count; /* 3 + 3 bytes become 4 */
}

extern "C" uint32_t
lit_get_utf8_length_of_cesu8_string (const lit_utf8_octet_t *cesu8_buf_p, lit_utf8_byte_count_t cesu8_buf_size)
{
  lit_utf8_byte_count_t consumed_size;
  uint32_t unit_count, pair_count;

  lit_count_cesu8_surrogate_pairs (cesu8_buf_p, cesu8_buf_size, &consumed_size, &unit_count, &pair_count);
  // Each pair took two units but is one code point: 'a' plus a pair is 3 - 1 = 2.
  return unit_count - pair_count;
}

// Takes four-byte sequences as well as the shorter ones. Surrogates stored in three-byte form come
// back one at a time; joining them is left to the caller.
extern "C" lit_utf8_byte_count_t
lit_read_code_point_from_utf8 (const lit_utf8_octet_t *buf_p,
                               lit_utf8_byte_count_t buf_size,
                               lit_code_point32_t *code_point_p)
{
  ZORVY_ASSERT (buf_p != NULL && buf_size > 0);

  lit_utf8_octet_t lead = buf_p[0];
  lit_utf8_byte_count_t bytes_count;
  lit_code_point32_t code_point;

  if ((lead & LIT_UTF8_1_BYTE_MASK) == LIT_UTF8_1_BYTE_MARKER)
  {
    *code_point_p = lead;
    return 1;
  }

  if ((lead & LIT_UTF8_2_BYTE_MASK) == LIT_UTF8_2_BYTE_MARKER)
  {
    bytes_count = 2;
    code_point = lead & LIT_UTF8_LAST_5_BITS_MASK;
  }
  else if ((lead & LIT_UTF8_3_BYTE_MASK) == LIT_UTF8_3_BYTE_MARKER)
  {
    bytes_count = 3;
    code_point = lead & LIT_UTF8_LAST_4_BITS_MASK;
  }
  else
  {
    ZORVY_ASSERT ((lead & LIT_UTF8_4_BYTE_MASK) == LIT_UTF8_4_BYTE_MARKER);
    bytes_count = 4;
    code_point = lead & LIT_UTF8_LAST_3_BITS_MASK;
  }

  // Must come before the loop, which reads the continuation bytes without looking at buf_size
  // again.
  ZORVY_ASSERT (buf_size >= bytes_count);

  for (lit_utf8_byte_count_t i = 1; i < bytes_count; i++)
  {
    // Each step makes room for six more payload bits. For E2 82 AC the value goes 0x2, 0x82,
    // 0x20AC.
    code_point = (code_point << LIT_UTF8_BITS_IN_EXTRA_BYTES) | (buf_p[i] & LIT_UTF8_LAST_6_BITS_MASK);
  }

  *code_point_p = code_point;
  return bytes_count;
}

// There is no size argument, so the whole sequence announced by the lead byte must be readable.
// Continuation bytes are masked, not checked.
extern "C" lit_utf8_byte_count_t
lit_read_code_unit_from_utf8 (const lit_utf8_octet_t *buf_p, lit_code_unit_t *code_unit_p)
{
  lit_utf8_octet_t lead = buf_p[0];

  if ((lead & LIT_UTF8_1_BYTE_MASK) == LIT_UTF8_1_BYTE_MARKER)
  {
    *code_unit_p = lead;
    return 1;
  }

  if ((lead & LIT_UTF8_2_BYTE_MASK) == LIT_UTF8_2_BYTE_MARKER)
  {
    *code_unit_p = (lit_code_unit_t) (((lead & LIT_UTF8_LAST_5_BITS_MASK) << LIT_UTF8_BITS_IN_EXTRA_BYTES)
                                      | (buf_p[1] & LIT_UTF8_LAST_6_BITS_MASK));
    return 2;
  }

  ZORVY_ASSERT ((lead & LIT_UTF8_3_BYTE_MASK) == LIT_UTF8_3_BYTE_MARKER);

  *code_unit_p = (lit_code_unit_t) (((lead & LIT_UTF8_LAST_4_BITS_MASK) << (2 * LIT_UTF8_BITS_IN_EXTRA_BYTES))
                                    | ((buf_p[1] & LIT_UTF8_LAST_6_BITS_MASK) << LIT_UTF8_BITS_IN_EXTRA_BYTES)
                                    | (buf_p[2] & LIT_UTF8_LAST_6_BITS_MASK));
  return 3;
}

extern "C" lit_utf8_byte_count_t
lit_read_prev_code_unit_from_utf8 (const lit_utf8_octet_t *buf_p, lit_code_unit_t *code_unit_p)
{
  const lit_utf8_octet_t *start_p = buf_p;

  // Moves a local copy, so the caller's cursor stays put; the distance between the two pointers is
  // the size of the unit.
  lit_utf8_decr (&start_p);
  lit_read_code_unit_from_utf8 (start_p, code_unit_p);
  return (lit_utf8_byte_count_t) (buf_p - start_p);
}

extern "C" lit_code_unit_t
lit_utf8_read_next (const lit_utf8_octet_t **buf_p)
{
  lit_code_unit_t code_unit;

  *buf_p += lit_read_code_unit_from_utf8 (*buf_p, &code_unit);
  return code_unit;
}

extern "C" lit_code_unit_t
lit_utf8_read_prev (const lit_utf8_octet_t **buf_p)
{
  lit_code_unit_t code_unit;

  // The cursor ends on the first byte of the unit returned, so a following lit_utf8_read_next
  // gives the same unit again.
  lit_utf8_decr (buf_p);
  lit_read_code_unit_from_utf8 (*buf_p, &code_unit);
  return code_unit;
}

extern "C" lit_code_unit_t
lit_utf8_peek_next (const lit_utf8_octet_t *buf_p)
{
  lit_code_unit_t code_unit;

  lit_read_code_unit_from_utf8 (buf_p, &code_unit);
  return code_unit;
}

extern "C" lit_code_unit_t
lit_utf8_peek_prev (const lit_utf8_octet_t *buf_p)
{
  lit_code_unit_t code_unit;

  lit_read_prev_code_unit_from_utf8 (buf_p, &code_unit);
  return code_unit;
}

// Reads the byte under the cursor to learn the step, so the cursor must not be at the end of the
// text.
extern "C" void
lit_utf8_incr (const lit_utf8_octet_t **buf_p)
{
  *buf_p += lit_get_unicode_char_size_by_utf8_first_byte (**buf_p);
}

extern "C" void
lit_utf8_decr (const lit_utf8_octet_t **buf_p)
{
  const lit_utf8_octet_t *current_p = *buf_p;

  // Steps back before testing, since the cursor may be at the end of the text, where no byte may
  // be read. There is no lower limit: the caller must know that a character precedes the cursor.
  do
  {
    current_p--;
  } while (lit_is_continuation_byte (*current_p));

  *buf_p = current_p;
}

// Characters differ in size, so the unit is found by walking from the start, and the cost grows
// with the offset. The offset must be below the string's length in code units; running off the end
// is treated as impossible.
extern "C" lit_code_unit_t
lit_utf8_string_code_unit_at (const lit_utf8_octet_t *utf8_buf_p,
                              lit_utf8_byte_count_t utf8_buf_size,
                              uint32_t code_unit_offset)
{
  lit_utf8_byte_count_t pos = 0;
  uint32_t index = 0;

  while (pos < utf8_buf_size)
  {
    lit_code_unit_t code_unit;
    lit_utf8_byte_count_t read_size = lit_read_code_unit_in_range (utf8_buf_p + pos, utf8_buf_size - pos, &code_unit);

    if (read_size == 0)
    {
      break;
    }

    if (index == code_unit_offset)
    {
      return code_unit;
    }

    pos += read_size;
    index++;
  }

  ZORVY_UNREACHABLE ();
}

extern "C" lit_utf8_byte_count_t
lit_read_code_unit_from_utf8_bounded (const lit_utf8_octet_t *buf_p,
                                      const lit_utf8_octet_t *buf_end_p,
                                      lit_code_unit_t *code_unit_p)
{
  // Catches an empty range before the lead byte is read.
  if (buf_p >= buf_end_p)
  {
    return 0;
  }

  const size_t size_left = (size_t) (buf_end_p - buf_p);
  const lit_utf8_octet_t lead = buf_p[0];
  lit_utf8_byte_count_t bytes_count;

  if ((lead & LIT_UTF8_1_BYTE_MASK) == LIT_UTF8_1_BYTE_MARKER)
  {
    bytes_count = 1;
  }
  else if ((lead & LIT_UTF8_2_BYTE_MASK) == LIT_UTF8_2_BYTE_MARKER)
  {
    bytes_count = 2;
  }
  else if ((lead & LIT_UTF8_3_BYTE_MASK) == LIT_UTF8_3_BYTE_MARKER)
  {
    bytes_count = 3;
  }
  else
  {
    // A continuation byte or a four-byte lead gives the same 0 as the end of the range, so a
    // caller that must tell them apart has to compare the pointers itself.
    return 0;
  }

  if (bytes_count > size_left)
  {
    return 0;
  }

  // Runs after the length check, so it stays inside the range. Once it passes, the unchecked
  // reader below meets its preconditions.
  for (lit_utf8_byte_count_t i = 1; i < bytes_count; i++)
  {
    if (!lit_is_continuation_byte (buf_p[i]))
    {
      return 0;
    }
  }

  return lit_read_code_unit_from_utf8 (buf_p, code_unit_p);
}

extern "C" lit_utf8_byte_count_t
lit_read_prev_code_unit_from_utf8_bounded (const lit_utf8_octet_t *buf_p,
                                           const lit_utf8_octet_t *buf_start_p,
                                           lit_code_unit_t *code_unit_p)
{
  if (buf_p <= buf_start_p)
  {
    return 0;
  }

  const lit_utf8_octet_t *current_p = buf_p - 1;

  // Looks for the lead byte but stops at the start of the range or after the longest sequence, so
  // a long run of continuation bytes is not walked to its beginning.
  while (lit_is_continuation_byte (*current_p) && current_p > buf_start_p
         && buf_p - current_p < (ptrdiff_t) LIT_UTF8_MAX_BYTES_IN_CODE_UNIT)
  {
    current_p--;
  }

  lit_code_unit_t code_unit;
  // Passing the cursor as the end keeps the forward read from using bytes after it. With C3 A9 A9
  // before the cursor, the walk reaches C3 three bytes back, but the read takes two, so the result
  // is 0.
  lit_utf8_byte_count_t read_size = lit_read_code_unit_from_utf8_bounded (current_p, buf_p, &code_unit);

  if (read_size == 0 || read_size != (lit_utf8_byte_count_t) (buf_p - current_p))
  {
    return 0; /* the sequence found must end exactly at the cursor */
  }

  *code_unit_p = code_unit;
  return read_size;
}

// Picks the shortest form. Surrogates get no special treatment and take three bytes each, which is
// how CESU-8 stores them.
extern "C" lit_utf8_byte_count_t
lit_code_unit_to_utf8 (lit_code_unit_t code_unit, lit_utf8_octet_t *buf_p)
{
  if (code_unit <= LIT_UTF8_1_BYTE_CODE_POINT_MAX)
  {
    buf_p[0] = (lit_utf8_octet_t) code_unit;
    return 1;
  }

  if (code_unit <= LIT_UTF8_2_BYTE_CODE_POINT_MAX)
  {
    buf_p[0] = (lit_utf8_octet_t) (LIT_UTF8_2_BYTE_MARKER | (code_unit >> LIT_UTF8_BITS_IN_EXTRA_BYTES));
    buf_p[1] = (lit_utf8_octet_t) (LIT_UTF8_EXTRA_BYTE_MARKER | (code_unit & LIT_UTF8_LAST_6_BITS_MASK));
    return 2;
  }

  // Splits the unit into 4, 6 and 6 bits: 0x20AC gives 2, 2 and 0x2C, written as E2 82 AC.
  buf_p[0] = (lit_utf8_octet_t) (LIT_UTF8_3_BYTE_MARKER | (code_unit >> (2 * LIT_UTF8_BITS_IN_EXTRA_BYTES)));
  buf_p[1] = (lit_utf8_octet_t) (LIT_UTF8_EXTRA_BYTE_MARKER
                                 | ((code_unit >> LIT_UTF8_BITS_IN_EXTRA_BYTES) & LIT_UTF8_LAST_6_BITS_MASK));
  buf_p[2] = (lit_utf8_octet_t) (LIT_UTF8_EXTRA_BYTE_MARKER | (code_unit & LIT_UTF8_LAST_6_BITS_MASK));
  return 3;
}

extern "C" lit_utf8_byte_count_t
lit_code_point_to_cesu8 (lit_code_point32_t code_point, lit_utf8_octet_t *buf_p)
{
  ZORVY_ASSERT (code_point <= LIT_UNICODE_CODE_POINT_MAX);

  if (code_point <= LIT_UTF16_CODE_UNIT_MAX)
  {
    return lit_code_unit_to_utf8 ((lit_code_unit_t) code_point, buf_p);
  }

  // Subtracting the base leaves twenty bits, ten per surrogate. For 0x1F600 the offset is 0xF600:
  // the high half 0x3D gives D83D, the low half 0x200 gives DE00, six bytes in all.
  const lit_code_point32_t offset = code_point - LIT_UTF16_FIRST_SURROGATE_CODE_POINT;
  lit_utf8_byte_count_t size;

  size = lit_code_unit_to_utf8 ((lit_code_unit_t) (LIT_UTF16_HIGH_SURROGATE_MIN | (offset >> LIT_UTF16_BITS_IN_SURROGATE)),
                                buf_p);
  size += lit_code_unit_to_utf8 ((lit_code_unit_t) (LIT_UTF16_LOW_SURROGATE_MIN | (offset & LIT_UTF16_LAST_10_BITS_MASK)),
                                 buf_p + size);
  return size;
}

extern "C" lit_utf8_byte_count_t
lit_code_point_to_utf8 (lit_code_point32_t code_point, lit_utf8_octet_t *buf_p)
{
  ZORVY_ASSERT (code_point <= LIT_UNICODE_CODE_POINT_MAX);

  // Values up to U+FFFF have the same bytes in both encodings, so only the larger ones need the
  // four-byte form below.
  if (code_point <= LIT_UTF16_CODE_UNIT_MAX)
  {
    return lit_code_unit_to_utf8 ((lit_code_unit_t) code_point, buf_p);
  }

  // Splits the value into 3, 6, 6 and 6 bits: 0x1F600 gives 0, 0x1F, 0x18 and 0, written as F0 9F
  // 98 80.
  buf_p[0] = (lit_utf8_octet_t) (LIT_UTF8_4_BYTE_MARKER | (code_point >> (3 * LIT_UTF8_BITS_IN_EXTRA_BYTES)));
  buf_p[1] = (lit_utf8_octet_t) (LIT_UTF8_EXTRA_BYTE_MARKER
                                 | ((code_point >> (2 * LIT_UTF8_BITS_IN_EXTRA_BYTES)) & LIT_UTF8_LAST_6_BITS_MASK));
  buf_p[2] = (lit_utf8_octet_t) (LIT_UTF8_EXTRA_BYTE_MARKER
                                 | ((code_point >> LIT_UTF8_BITS_IN_EXTRA_BYTES) & LIT_UTF8_LAST_6_BITS_MASK));
  buf_p[3] = (lit_utf8_octet_t) (LIT_UTF8_EXTRA_BYTE_MARKER | (code_point & LIT_UTF8_LAST_6_BITS_MASK));
  return 4;
}

extern "C" lit_utf8_byte_count_t
lit_convert_cesu8_string_to_utf8_string (const lit_utf8_octet_t *cesu8_string_p,
                                         lit_utf8_byte_count_t cesu8_size,
                                         lit_utf8_octet_t *utf8_string_p,
                                         lit_utf8_byte_count_t utf8_size)
{
  lit_utf8_byte_count_t pos = 0;
  lit_utf8_byte_count_t written = 0;
  lit_code_unit_t prev_code_unit = 0;
  lit_utf8_byte_count_t prev_size = 0; /* 0: no unjoined unit before this one */

  while (pos < cesu8_size)
  {
    lit_code_unit_t code_unit;
    lit_utf8_byte_count_t read_size = lit_read_code_unit_in_range (cesu8_string_p + pos, cesu8_size - pos, &code_unit);

    if (read_size == 0)
    {
      break;
    }

    // prev_size has to be tested too, because prev_code_unit keeps its old value after a join.
    if (prev_size != 0 && lit_is_code_point_utf16_high_surrogate (prev_code_unit)
        && lit_is_code_point_utf16_low_surrogate (code_unit))
    {
      ZORVY_ASSERT (prev_size == 3 && read_size == 3);

      /* The pair replaces the three bytes already written for its high surrogate. */
      written -= prev_size;
      // Holds even for a buffer of exactly the size from lit_get_utf8_size_of_cesu8_string: the
      // high surrogate took three of the four bytes that the joined form needs.
      ZORVY_ASSERT (utf8_size - written >= LIT_UTF8_MAX_BYTES_IN_CODE_POINT);
      written += lit_code_point_to_utf8 (lit_convert_surrogate_pair_to_code_point (prev_code_unit, code_unit),
                                         utf8_string_p + written);
      // Marks both halves as used, so a further low surrogate is copied as a lone one.
      prev_size = 0;
    }
    else
    {
      ZORVY_ASSERT (utf8_size - written >= read_size);
      // A unit outside a pair is copied unchanged. This includes a high surrogate, which is
      // written at once and taken back if a low one follows.
      memcpy (utf8_string_p + written, cesu8_string_p + pos, read_size);
      written += read_size;
      prev_code_unit = code_unit;
      prev_size = read_size;
    }

    pos += read_size;
  }

  return written;
}

extern "C" lit_str_hash_t
lit_utf8_string_hash_combine (lit_str_hash_t hash_basis,
                              const lit_utf8_octet_t *utf8_buf_p,
                              lit_utf8_byte_count_t utf8_buf_size)
{
  // An empty text may come with a null pointer; the basis is then returned unchanged.
  ZORVY_ASSERT (utf8_buf_p != NULL || utf8_buf_size == 0);

  /* The low 16 bits of each product depend only on the low 16 bits of the state, so a
   * stored 16-bit hash continues exactly like the full 32-bit one. */
  uint32_t hash = hash_basis;

  for (lit_utf8_byte_count_t i = 0; i < utf8_buf_size; i++)
  {
    hash ^= utf8_buf_p[i];
    hash *= LIT_STRING_HASH_PRIME;
  }

  return (lit_str_hash_t) hash;
}

extern "C" lit_str_hash_t
lit_utf8_string_calc_hash (const lit_utf8_octet_t *utf8_buf_p, lit_utf8_byte_count_t utf8_buf_size)
{
  // Cutting the initial value to the stored width does not change the result, since the lost high
  // bits never reach the low ones.
  return lit_utf8_string_hash_combine ((lit_str_hash_t) LIT_STRING_HASH_INIT, utf8_buf_p, utf8_buf_size);
}

// True only if the first string sorts strictly before the second; equal strings give false. The
// order is by code unit, not code point: U+1F600 sorts before U+FFFD because its first unit is
// D83D.
extern "C" bool
lit_compare_utf8_strings_relational (const lit_utf8_octet_t *string1_p,
                                     lit_utf8_byte_count_t string1_size,
                                     const lit_utf8_octet_t *string2_p,
                                     lit_utf8_byte_count_t string2_size)
{
  lit_utf8_byte_count_t pos1 = 0;
  lit_utf8_byte_count_t pos2 = 0;

  while (true)
  {
    // The sizes, not the units, tell when a string has ended: U+0000 is a real character that
    // reads as unit 0 with size 1.
    lit_code_unit_t code_unit1 = 0, code_unit2 = 0;
    lit_utf8_byte_count_t size1 = 0, size2 = 0;

    if (pos1 < string1_size)
    {
      size1 = lit_read_code_unit_in_range (string1_p + pos1, string1_size - pos1, &code_unit1);
    }
    if (pos2 < string2_size)
    {
      size2 = lit_read_code_unit_in_range (string2_p + pos2, string2_size - pos2, &code_unit2);
    }

    if (size1 == 0)
    {
      return size2 != 0; /* a proper prefix sorts first */
    }
    // Here the first string still has a unit, so the second is its proper prefix and sorts first.
    // Two strings ending together were settled by the test above.
    if (size2 == 0)
    {
      return false;
    }
    if (code_unit1 != code_unit2)
    {
      return code_unit1 < code_unit2;
    }

    pos1 += size1;
    pos2 += size2;
  }
}
