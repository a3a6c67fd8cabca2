/* The global object: the global constants, one property per constructor, and the global functions. */
#include "ecma-builtin-global.h"

#include <string.h>

#include "ecma-builtins-internal.h"
#include "ecma-conversion.h"
#include "ecma-eval.h"
#include "ecma-exceptions.h"
#include "ecma-helpers-conversion.h"
#include "ecma-helpers-number.h"
#include "ecma-helpers-string.h"
#include "lit-char-helpers.h"
#include "lit-strings.h"
#include "vm.h"

/* Routine ids keep their places whichever rows are present. */
typedef enum
{
  // Starts at the count of built-in ids, which keeps routine ids apart from the ids of built-in
  // objects.
  ECMA_GLOBAL_ROUTINE_EVAL = ECMA_BUILTIN_ID__COUNT,
  ECMA_GLOBAL_ROUTINE_PARSE_FLOAT,
  ECMA_GLOBAL_ROUTINE_IS_NAN,
  ECMA_GLOBAL_ROUTINE_IS_FINITE,
  ECMA_GLOBAL_ROUTINE_DECODE_URI,
  ECMA_GLOBAL_ROUTINE_DECODE_URI_COMPONENT,
  ECMA_GLOBAL_ROUTINE_ENCODE_URI,
  ECMA_GLOBAL_ROUTINE_ENCODE_URI_COMPONENT,
  ECMA_GLOBAL_ROUTINE_PARSE_INT,
  ECMA_GLOBAL_ROUTINE_ESCAPE,
  ECMA_GLOBAL_ROUTINE_UNESCAPE,
} ecma_global_routine_t;

// UNESCAPE is ten places after EVAL, so this also pins ECMA_BUILTIN_ID__COUNT at 58 with 64-bit
// numbers and 54 without. Adding a built-in id or a routine moves the value and has to be matched
// here.
static_assert (ECMA_GLOBAL_ROUTINE_UNESCAPE == (ZORVY_NUMBER_TYPE_FLOAT64 ? 68 : 64));

/* ------------------------------------------------------------------ rows */

static constexpr ecma_builtin_prop_desc_row_t
ecma_builtin_global_row_object (lit_magic_string_id_t name_id, ecma_builtin_ident_t builtin_id)
{
  // Scripts may replace or delete these properties, but they do not show up in enumeration, unlike
  // the three constants, whose rows carry no attributes at all.
  return ecma_builtin_row_object (name_id, builtin_id, ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE);
}

// Gives the global functions the same attributes as the constructors; length is the argument count
// that scripts read from the function.
static constexpr ecma_builtin_prop_desc_row_t
ecma_builtin_global_row_routine (lit_magic_string_id_t name_id, ecma_global_routine_t routine_id, uint32_t length)
{
  return ecma_builtin_row_routine (name_id, routine_id, length, ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE);
}

/* Rows naming a built-in whose source has not joined are kept out of reach by the registry. */
extern "C" constexpr ecma_builtin_prop_desc_row_t ecma_builtin_global_property_descriptor_list[] = {
  ecma_builtin_row_simple (LIT_MAGIC_STRING_UNDEFINED, ECMA_VALUE_UNDEFINED, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_number (LIT_MAGIC_STRING_NAN_UL, ECMA_BUILTIN_NUMBER_NAN, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_number (LIT_MAGIC_STRING_INFINITY_UL, ECMA_BUILTIN_NUMBER_POSITIVE_INFINITY, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_global_row_object (LIT_MAGIC_STRING_OBJECT_UL, ECMA_BUILTIN_ID_OBJECT),
  ecma_builtin_global_row_object (LIT_MAGIC_STRING_FUNCTION_UL, ECMA_BUILTIN_ID_FUNCTION),
  ecma_builtin_global_row_object (LIT_MAGIC_STRING_ARRAY_UL, ECMA_BUILTIN_ID_ARRAY),
  ecma_builtin_global_row_object (LIT_MAGIC_STRING_STRING_UL, ECMA_BUILTIN_ID_STRING),
  ecma_builtin_global_row_object (LIT_MAGIC_STRING_BOOLEAN_UL, ECMA_BUILTIN_ID_BOOLEAN),
  ecma_builtin_global_row_object (LIT_MAGIC_STRING_NUMBER_UL, ECMA_BUILTIN_ID_NUMBER),
#if ZORVY_NUMBER_TYPE_FLOAT64
  ecma_builtin_global_row_object (LIT_MAGIC_STRING_DATE_UL, ECMA_BUILTIN_ID_DATE),
#endif /* ZORVY_NUMBER_TYPE_FLOAT64 */
  ecma_builtin_global_row_object (LIT_MAGIC_STRING_REGEXP_UL, ECMA_BUILTIN_ID_REGEXP),
  ecma_builtin_global_row_object (LIT_MAGIC_STRING_ERROR_UL, ECMA_BUILTIN_ID_ERROR),
  ecma_builtin_global_row_object (LIT_MAGIC_STRING_EVAL_ERROR_UL, ECMA_BUILTIN_ID_EVAL_ERROR),
  ecma_builtin_global_row_object (LIT_MAGIC_STRING_RANGE_ERROR_UL, ECMA_BUILTIN_ID_RANGE_ERROR),
  ecma_builtin_global_row_object (LIT_MAGIC_STRING_REFERENCE_ERROR_UL, ECMA_BUILTIN_ID_REFERENCE_ERROR),
  ecma_builtin_global_row_object (LIT_MAGIC_STRING_SYNTAX_ERROR_UL, ECMA_BUILTIN_ID_SYNTAX_ERROR),
  ecma_builtin_global_row_object (LIT_MAGIC_STRING_TYPE_ERROR_UL, ECMA_BUILTIN_ID_TYPE_ERROR),
  ecma_builtin_global_row_object (LIT_MAGIC_STRING_URI_ERROR_UL, ECMA_BUILTIN_ID_URI_ERROR),
  ecma_builtin_global_row_object (LIT_MAGIC_STRING_MATH_UL, ECMA_BUILTIN_ID_MATH),
  ecma_builtin_global_row_object (LIT_MAGIC_STRING_JSON_UL, ECMA_BUILTIN_ID_JSON),
  ecma_builtin_global_row_object (LIT_MAGIC_STRING_ARRAY_BUFFER_UL, ECMA_BUILTIN_ID_ARRAYBUFFER),
  ecma_builtin_global_row_object (LIT_MAGIC_STRING_INT8_ARRAY_UL, ECMA_BUILTIN_ID_INT8ARRAY),
  ecma_builtin_global_row_object (LIT_MAGIC_STRING_UINT8_ARRAY_UL, ECMA_BUILTIN_ID_UINT8ARRAY),
  ecma_builtin_global_row_object (LIT_MAGIC_STRING_INT16_ARRAY_UL, ECMA_BUILTIN_ID_INT16ARRAY),
  ecma_builtin_global_row_object (LIT_MAGIC_STRING_UINT16_ARRAY_UL, ECMA_BUILTIN_ID_UINT16ARRAY),
  ecma_builtin_global_row_object (LIT_MAGIC_STRING_INT32_ARRAY_UL, ECMA_BUILTIN_ID_INT32ARRAY),
  ecma_builtin_global_row_object (LIT_MAGIC_STRING_UINT32_ARRAY_UL, ECMA_BUILTIN_ID_UINT32ARRAY),
  ecma_builtin_global_row_object (LIT_MAGIC_STRING_FLOAT32_ARRAY_UL, ECMA_BUILTIN_ID_FLOAT32ARRAY),
#if ZORVY_NUMBER_TYPE_FLOAT64
  ecma_builtin_global_row_object (LIT_MAGIC_STRING_FLOAT64_ARRAY_UL, ECMA_BUILTIN_ID_FLOAT64ARRAY),
#endif /* ZORVY_NUMBER_TYPE_FLOAT64 */
  ecma_builtin_global_row_object (LIT_MAGIC_STRING_UINT8_CLAMPED_ARRAY_UL, ECMA_BUILTIN_ID_UINT8CLAMPEDARRAY),
  ecma_builtin_global_row_object (LIT_MAGIC_STRING_PROMISE_UL, ECMA_BUILTIN_ID_PROMISE),
  ecma_builtin_global_row_routine (LIT_MAGIC_STRING_EVAL, ECMA_GLOBAL_ROUTINE_EVAL, 1),
  ecma_builtin_global_row_routine (LIT_MAGIC_STRING_PARSE_FLOAT, ECMA_GLOBAL_ROUTINE_PARSE_FLOAT, 1),
  ecma_builtin_global_row_routine (LIT_MAGIC_STRING_IS_NAN, ECMA_GLOBAL_ROUTINE_IS_NAN, 1),
  ecma_builtin_global_row_routine (LIT_MAGIC_STRING_IS_FINITE, ECMA_GLOBAL_ROUTINE_IS_FINITE, 1),
  ecma_builtin_global_row_routine (LIT_MAGIC_STRING_DECODE_URI, ECMA_GLOBAL_ROUTINE_DECODE_URI, 1),
  ecma_builtin_global_row_routine (LIT_MAGIC_STRING_DECODE_URI_COMPONENT, ECMA_GLOBAL_ROUTINE_DECODE_URI_COMPONENT, 1),
  ecma_builtin_global_row_routine (LIT_MAGIC_STRING_ENCODE_URI, ECMA_GLOBAL_ROUTINE_ENCODE_URI, 1),
  ecma_builtin_global_row_routine (LIT_MAGIC_STRING_ENCODE_URI_COMPONENT, ECMA_GLOBAL_ROUTINE_ENCODE_URI_COMPONENT, 1),
  ecma_builtin_global_row_routine (LIT_MAGIC_STRING_PARSE_INT, ECMA_GLOBAL_ROUTINE_PARSE_INT, 2),
  ecma_builtin_global_row_routine (LIT_MAGIC_STRING_ESCAPE, ECMA_GLOBAL_ROUTINE_ESCAPE, 1),
  ecma_builtin_global_row_routine (LIT_MAGIC_STRING_UNESCAPE, ECMA_GLOBAL_ROUTINE_UNESCAPE, 1),
  ecma_builtin_row_end (),
};
static_assert (ecma_builtin_rows_are_well_formed (ecma_builtin_global_property_descriptor_list));
// The extra one is the end row. Date and Float64Array are the two rows present only with 64-bit
// numbers, which accounts for 42 against 40.
static_assert (sizeof (ecma_builtin_global_property_descriptor_list) / sizeof (ecma_builtin_prop_desc_row_t)
               == (ZORVY_NUMBER_TYPE_FLOAT64 ? 42u : 40u) + 1u);

/* -------------------------------------------------------- character sets */

extern "C" constexpr uint8_t ecma_builtin_global_unescaped_escape_set[ECMA_BUILTIN_GLOBAL_CHAR_SET_SIZE] = {
  0x00, 0x00, 0x00, 0x00, 0x00, 0xec, 0xff, 0x03, 0xff, 0xff, 0xff, 0x87, 0xfe, 0xff, 0xff, 0x07,
};

// Has two uses: encodeURIComponent leaves these characters alone, and the decoder consults the set
// to decide which escapes may be opened.
extern "C" constexpr uint8_t ecma_builtin_global_unescaped_uri_component_set[ECMA_BUILTIN_GLOBAL_CHAR_SET_SIZE] = {
  0x00, 0x00, 0x00, 0x00, 0x82, 0x67, 0xff, 0x03, 0xfe, 0xff, 0xff, 0x87, 0xfe, 0xff, 0xff, 0x47,
};

// Contains the component set plus the marks that structure a URI, such as the slash and the
// question mark. For decodeURI the same bitmap serves as the reserved set.
extern "C" constexpr uint8_t ecma_builtin_global_unescaped_uri_set[ECMA_BUILTIN_GLOBAL_CHAR_SET_SIZE] = {
  0x00, 0x00, 0x00, 0x00, 0xda, 0xff, 0xff, 0xaf, 0xff, 0xff, 0xff, 0x87, 0xfe, 0xff, 0xff, 0x47,
};

/* The bitmaps hold exactly the letters, the digits and the listed marks. */
static constexpr bool
ecma_builtin_global_set_is (const uint8_t (&set)[ECMA_BUILTIN_GLOBAL_CHAR_SET_SIZE], const char *marks_p)
{
  // Walks all 128 ASCII codes, so a surplus bit in the bitmap fails the check just as a missing
  // one does.
  for (uint32_t c = 0; c < 128; c++)
  {
    bool expected = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');

    for (const char *mark_p = marks_p; *mark_p != '\0'; mark_p++)
    {
      expected |= (uint32_t) *mark_p == c;
    }

    // A character's bit sits in byte c / 8 at position c % 8, counted from the lowest bit. For
    // 'A', code 65, that is byte 8, bit 1.
    if (((set[c >> 3] >> (c & 0x7)) & 0x1) != (expected ? 1 : 0))
    {
      return false;
    }
  }
  return true;
}

// These three checks tie the raw bytes to readable lists at compile time, so a changed bitmap
// needs its list of marks changed as well.
static_assert (ecma_builtin_global_set_is (ecma_builtin_global_unescaped_escape_set, "*+-./_@"));
static_assert (ecma_builtin_global_set_is (ecma_builtin_global_unescaped_uri_component_set, "-_.!~*'()"));
static_assert (ecma_builtin_global_set_is (ecma_builtin_global_unescaped_uri_set, "-_.!~*'();/?:&=+$,#@"));

// The character must be ASCII, since a larger code would index past the bitmap. Callers with wider
// values compare them first or look only at characters whose UTF-8 form is one byte.
extern "C" bool
ecma_builtin_global_object_character_is_in (uint32_t character, const uint8_t *bitset_p)
{
  ZORVY_ASSERT (character < 128);
  return ((bitset_p[character >> 3] >> (character & 0x7)) & 0x1) != 0;
}

// Escapes written by encoding and escape therefore have uppercase digits.
static const lit_utf8_octet_t ecma_builtin_global_hex_digits[] = "0123456789ABCDEF";

// Writes exactly three bytes and no terminator, so the caller must have room for them: 0x20
// becomes "%20" and 0xE9 becomes "%E9".
extern "C" void
ecma_builtin_global_object_byte_to_hex (lit_utf8_octet_t *dest_p, uint32_t byte)
{
  ZORVY_ASSERT (byte < 256);

  dest_p[0] = LIT_CHAR_PERCENT;
  dest_p[1] = ecma_builtin_global_hex_digits[byte >> 4];
  dest_p[2] = ecma_builtin_global_hex_digits[byte & 0xf];
}

/* ---------------------------------------------------------- shared parts */

/* ToString of an argument with its CESU-8 bytes; engine strings are well-formed, so
 * a walk that stops at the end never reads past it.  A number string's digits
 * are written into the record itself (parseInt of a scanned "123" is common),
 * so the record stays where it was filled until it is released. */
typedef struct
{
  // Owned by the record after a successful fill; after a failed one it holds the error mark for
  // the caller to return.
  ecma_value_t string_value;
  // May point into the text member below, so a copy of the record would still refer to the
  // original.
  const lit_utf8_octet_t *chars_p;
  lit_utf8_byte_count_t size;
  ecma_string_text_t text;
} ecma_builtin_global_text_t;

// Converts the value and fills the record. On false the caller returns string_value as it is and
// must not release the record; on true each path out has to release it once.
static bool
ecma_builtin_global_get_text (ecma_value_t value, ecma_builtin_global_text_t *text_p)
{
  text_p->string_value = ecma_op_to_string (value);

  if (ecma_is_value_error_mark (text_p->string_value))
  {
    return false;
  }

  ecma_string_get_text (ecma_get_string_from_value (text_p->string_value), &text_p->text);
  text_p->chars_p = text_p->text.text_p;
  text_p->size = text_p->text.size;
  return true;
}

// Ends the life of the character pointers too, so it comes after the last read through chars_p.
static void
ecma_builtin_global_release_text (ecma_builtin_global_text_t *text_p)
{
  ecma_free_value (text_p->string_value);
}

/* The first unit that is neither white space nor a line terminator. */
static const lit_utf8_octet_t *
ecma_builtin_global_skip_blanks (const lit_utf8_octet_t *curr_p, const lit_utf8_octet_t *end_p)
{
  // Reads ahead with next_p and moves curr_p only past a blank, so the result points at the start
  // of the first other unit, or equals end_p if there is none.
  while (curr_p < end_p)
  {
    const lit_utf8_octet_t *next_p = curr_p;
    const lit_code_unit_t code_unit = lit_utf8_read_next (&next_p);

    if (!lit_char_is_white_space (code_unit) && !lit_char_is_line_terminator (code_unit))
    {
      break;
    }
    curr_p = next_p;
  }
  return curr_p;
}

// The callers free their buffer straight after this returns.
static ecma_value_t
ecma_builtin_global_new_string (const lit_utf8_octet_t *chars_p, size_t size)
{
  return ecma_make_string_value (ecma_new_ecma_string_from_utf8 (chars_p, (lit_utf8_byte_count_t) size));
}

/* ------------------------------------------------------ parseInt, parseFloat */

/* Digit value of a byte in radix 36, or 36 for a byte that is no digit. */
static uint32_t
ecma_builtin_global_digit_value (lit_utf8_octet_t byte)
{
  if (byte >= LIT_CHAR_0 && byte <= LIT_CHAR_9)
  {
    return (uint32_t) (byte - LIT_CHAR_0);
  }
  if (byte >= LIT_CHAR_LOWERCASE_A && byte <= LIT_CHAR_LOWERCASE_Z)
  {
    return (uint32_t) (byte - LIT_CHAR_LOWERCASE_A) + 10;
  }
  if (byte >= LIT_CHAR_UPPERCASE_A && byte <= LIT_CHAR_UPPERCASE_Z)
  {
    return (uint32_t) (byte - LIT_CHAR_UPPERCASE_A) + 10;
  }
  // No permitted radix is above 36, so comparing the digit with the radix also rejects this value,
  // and with it the bytes of non-ASCII characters.
  return 36;
}

// Follows a fixed order: blanks, sign, radix, prefix, digits. The radix conversion can fail, and
// its error is then returned in place of a number.
static ecma_value_t
ecma_builtin_global_parse_int_chars (const lit_utf8_octet_t *str_p,
                                     const lit_utf8_octet_t *end_p,
                                     ecma_value_t radix)
{
  const lit_utf8_octet_t *curr_p = ecma_builtin_global_skip_blanks (str_p, end_p);

  if (curr_p >= end_p)
  {
    return ecma_make_nan_value (); /* the radix is not even converted */
  }

  bool is_negative = false;

  // The sign is taken before the prefix test, so "-0x10" is read as -16.
  if (*curr_p == LIT_CHAR_MINUS)
  {
    is_negative = true;
    curr_p++;
  }
  else if (*curr_p == LIT_CHAR_PLUS)
  {
    curr_p++;
  }

  ecma_number_t radix_num;
  const ecma_value_t radix_completion = ecma_get_number (radix, &radix_num);

  if (ecma_is_value_error_mark (radix_completion))
  {
    return radix_completion;
  }

  // A radix of 0 means that none was chosen: 10 is used unless a hexadecimal prefix says
  // otherwise. Only 0 and 16 leave strip_prefix set.
  int32_t rad = ecma_number_to_int32 (radix_num);
  bool strip_prefix = true;

  if (rad == 0)
  {
    rad = 10;
  }
  else if (rad < 2 || rad > 36)
  {
    return ecma_make_nan_value ();
  }
  else if (rad != 16)
  {
    strip_prefix = false;
  }

  // With radix 0, "0x1F" gives 31. With an explicit 10 the prefix stays, the scan stops at the x
  // and the result is 0. A bare "0x" loses both characters and ends as NaN for want of digits.
  if (strip_prefix && end_p - curr_p >= 2 && curr_p[0] == LIT_CHAR_0
      && (curr_p[1] == LIT_CHAR_LOWERCASE_X || curr_p[1] == LIT_CHAR_UPPERCASE_X))
  {
    curr_p += 2;
    rad = 16;
  }

  const lit_utf8_octet_t *digits_start_p = curr_p;

  // Stops at the first character that is no digit in this radix and ignores the rest, so "12px"
  // gives 12.
  while (curr_p < end_p && ecma_builtin_global_digit_value (*curr_p) < (uint32_t) rad)
  {
    curr_p++;
  }

  if (curr_p == digits_start_p)
  {
    return ecma_make_nan_value ();
  }

  /* Least significant digit first; a zero digit adds nothing, so a multiplier that has
   * grown to Infinity never meets it (0 * Infinity would be NaN). */
  ecma_number_t value = 0;
  // Holds the weight of the current digit. For "123" in radix 10 the sum goes 3, then 23, then
  // 123, while the multiplier goes 1, 10, 100.
  ecma_number_t multiplier = 1;

  while (curr_p > digits_start_p)
  {
    const uint32_t digit = ecma_builtin_global_digit_value (*--curr_p);

    if (digit != 0)
    {
      value += (ecma_number_t) digit * multiplier;
    }
    multiplier *= (ecma_number_t) rad;
  }

  // Negating at the end turns "-0" into negative zero.
  return ecma_make_number_value (is_negative ? -value : value);
}

// An empty string gives NaN without touching the radix. An error from converting the radix also
// arrives in ret_value, so the text is released on that path too.
extern "C" ecma_value_t
ecma_builtin_global_object_parse_int (ecma_value_t string, ecma_value_t radix)
{
  ecma_builtin_global_text_t text;

  if (!ecma_builtin_global_get_text (string, &text))
  {
    return text.string_value;
  }

  const ecma_value_t ret_value =
    text.size == 0 ? ecma_make_nan_value ()
                   : ecma_builtin_global_parse_int_chars (text.chars_p, text.chars_p + text.size, radix);

  ecma_builtin_global_release_text (&text);
  return ret_value;
}

static const lit_utf8_octet_t *
ecma_builtin_global_skip_decimal_digits (const lit_utf8_octet_t *curr_p, const lit_utf8_octet_t *end_p)
{
  while (curr_p < end_p && lit_char_is_decimal_digit (*curr_p))
  {
    curr_p++;
  }
  return curr_p;
}

// First finds the longest prefix that forms a decimal number, then converts just that part. For
// "-3.5e2xyz" the sign is set aside, "3.5e2" is converted to 350 and the result is -350.
static ecma_number_t
ecma_builtin_global_parse_float_chars (const lit_utf8_octet_t *str_p, const lit_utf8_octet_t *end_p)
{
  const lit_utf8_octet_t *curr_p = ecma_builtin_global_skip_blanks (str_p, end_p);
  bool is_negative = false;

  if (curr_p < end_p && (*curr_p == LIT_CHAR_MINUS || *curr_p == LIT_CHAR_PLUS))
  {
    is_negative = *curr_p == LIT_CHAR_MINUS;
    curr_p++;
  }

  const lit_utf8_byte_count_t infinity_size = lit_get_magic_string_size (LIT_MAGIC_STRING_INFINITY_UL);

  // The size is compared first so that memcmp stays inside the text. Only the beginning has to
  // match, so "Infinityx" is Infinity as well, but the case must be exact.
  if ((size_t) (end_p - curr_p) >= infinity_size
      && memcmp (curr_p, lit_get_magic_string_utf8 (LIT_MAGIC_STRING_INFINITY_UL), infinity_size) == 0)
  {
    return ecma_number_make_infinity (is_negative);
  }

  const lit_utf8_octet_t *start_p = curr_p;
  curr_p = ecma_builtin_global_skip_decimal_digits (curr_p, end_p);

  const bool has_integer_digits = curr_p > start_p;
  bool has_fraction_digits = false;

  // ".5" is accepted through its fraction digits. A lone "." moves nothing, so curr_p still equals
  // start_p and the result is NaN.
  if (curr_p < end_p && *curr_p == LIT_CHAR_DOT)
  {
    if (curr_p + 1 < end_p && lit_char_is_decimal_digit (curr_p[1]))
    {
      curr_p = ecma_builtin_global_skip_decimal_digits (curr_p + 1, end_p);
      has_fraction_digits = true;
    }
    else if (has_integer_digits)
    {
      curr_p++; /* "1." and "1.e5": a point may close the integer digits */
    }
  }

  if ((has_integer_digits || has_fraction_digits) && curr_p < end_p
      && (*curr_p == LIT_CHAR_LOWERCASE_E || *curr_p == LIT_CHAR_UPPERCASE_E))
  {
    // A separate pointer tries the exponent, and curr_p follows only if a digit is found. In "1e+"
    // it stays behind the 1 and the result is 1.
    const lit_utf8_octet_t *exponent_p = curr_p + 1;

    if (exponent_p < end_p && (*exponent_p == LIT_CHAR_PLUS || *exponent_p == LIT_CHAR_MINUS))
    {
      exponent_p++;
    }

    if (exponent_p < end_p && lit_char_is_decimal_digit (*exponent_p))
    {
      curr_p = ecma_builtin_global_skip_decimal_digits (exponent_p, end_p);
    }
  }

  // No digits were consumed, as in an empty rest, a bare sign or a word other than Infinity.
  if (curr_p == start_p)
  {
    return ecma_number_make_nan ();
  }

  const ecma_number_t value = ecma_utf8_string_to_number (start_p, (lit_utf8_byte_count_t) (curr_p - start_p));
  return is_negative ? -value : value;
}

extern "C" ecma_value_t
ecma_builtin_global_object_parse_float (ecma_value_t string)
{
  ecma_builtin_global_text_t text;

  if (!ecma_builtin_global_get_text (string, &text))
  {
    return text.string_value;
  }

  const ecma_number_t value = text.size == 0 ? ecma_number_make_nan ()
                                             : ecma_builtin_global_parse_float_chars (text.chars_p,
                                                                                      text.chars_p + text.size);

  // The number no longer depends on the characters, so the text can go before the result value is
  // made.
  ecma_builtin_global_release_text (&text);
  return ecma_make_number_value (value);
}

/* ------------------------------------------------------------ URI functions */

/* The next code point of the text; false for a surrogate that is not half of a pair. */
static bool
ecma_builtin_global_read_uri_code_point (const lit_utf8_octet_t **curr_pp,
                                         const lit_utf8_octet_t *end_p,
                                         lit_code_point32_t *code_point_p)
{
  // Advances past the first unit in all cases, even when the result is false; the callers give up
  // then and do not use the position.
  const lit_code_unit_t code_unit = lit_utf8_read_next (curr_pp);

  if (lit_is_code_point_utf16_low_surrogate (code_unit))
  {
    return false;
  }

  if (!lit_is_code_point_utf16_high_surrogate (code_unit))
  {
    *code_point_p = code_unit;
    return true;
  }

  // A high surrogate as the last unit has no partner, and peeking would read beyond the text.
  if (*curr_pp >= end_p)
  {
    return false;
  }

  const lit_code_unit_t next_unit = lit_utf8_peek_next (*curr_pp);

  if (!lit_is_code_point_utf16_low_surrogate (next_unit))
  {
    return false;
  }

  // Both halves are consumed together: 0xD83D followed by 0xDE00 is the one code point 0x1F600.
  lit_utf8_incr (curr_pp);
  *code_point_p = lit_convert_surrogate_pair_to_code_point (code_unit, next_unit);
  return true;
}

// Works in two passes over the same text: the first rejects lone surrogates and counts the output
// bytes, the second writes into a block of exactly that size. The bitmap names the characters that
// are copied unescaped.
extern "C" ecma_value_t
ecma_builtin_global_object_encode_uri_helper (ecma_value_t uri, const uint8_t *unescaped_uri_bitset_p)
{
  ecma_builtin_global_text_t text;

  if (!ecma_builtin_global_get_text (uri, &text))
  {
    return text.string_value;
  }

  // Returns early because the passes below would count zero bytes and ask for an empty block.
  if (text.size == 0)
  {
    ecma_builtin_global_release_text (&text);
    return ecma_make_magic_string_value (LIT_MAGIC_STRING__EMPTY);
  }

  const lit_utf8_octet_t *end_p = text.chars_p + text.size;
  lit_utf8_octet_t octets[LIT_UTF8_MAX_BYTES_IN_CODE_POINT];
  size_t output_size = 0;

  for (const lit_utf8_octet_t *curr_p = text.chars_p; curr_p < end_p;)
  {
    lit_code_point32_t code_point;

    if (!ecma_builtin_global_read_uri_code_point (&curr_p, end_p, &code_point))
    {
      // Nothing but the text is held during the sizing pass, so that is all there is to release.
      ecma_builtin_global_release_text (&text);
      return ecma_raise_uri_error (NULL);
    }

    // Escapes are made from real UTF-8, not from the engine's CESU-8 bytes, so a surrogate pair
    // becomes four bytes and not six.
    const lit_utf8_byte_count_t octets_size = lit_code_point_to_utf8 (code_point, octets);

    if (octets_size == 1 && ecma_builtin_global_object_character_is_in (code_point, unescaped_uri_bitset_p))
    {
      output_size++;
    }
    else
    {
      // Each byte takes three characters. 0xE9 has the two bytes C3 A9 and becomes "%C3%A9", six
      // in all; a code point above 0xFFFF needs twelve.
      output_size += 3u * octets_size;
    }
  }

  lit_utf8_octet_t *output_start_p = (lit_utf8_octet_t *) zmem_heap_alloc_block (output_size);
  lit_utf8_octet_t *output_p = output_start_p;

  for (const lit_utf8_octet_t *curr_p = text.chars_p; curr_p < end_p;)
  {
    lit_code_point32_t code_point;
    // Cannot fail here, because the sizing pass read the same characters and stopped at a bad one.
    const bool is_valid = ecma_builtin_global_read_uri_code_point (&curr_p, end_p, &code_point);
    ZORVY_ASSERT (is_valid);

    const lit_utf8_byte_count_t octets_size = lit_code_point_to_utf8 (code_point, octets);

    // Must be the same test as in the sizing pass, or the writes would not fit the block.
    if (octets_size == 1 && ecma_builtin_global_object_character_is_in (code_point, unescaped_uri_bitset_p))
    {
      *output_p++ = octets[0];
      continue;
    }

    for (lit_utf8_byte_count_t i = 0; i < octets_size; i++)
    {
      ecma_builtin_global_object_byte_to_hex (output_p, octets[i]);
      output_p += 3;
    }
  }

  ZORVY_ASSERT (output_p == output_start_p + output_size);

  const ecma_value_t ret_value = ecma_builtin_global_new_string (output_start_p, output_size);

  zmem_heap_free_block (output_start_p, output_size);
  ecma_builtin_global_release_text (&text);
  return ret_value;
}

/* The byte of a "%XX" escape at curr_p; false unless all three characters are there. */
static bool
ecma_builtin_global_read_escaped_byte (const lit_utf8_octet_t *curr_p,
                                       const lit_utf8_octet_t *end_p,
                                       lit_code_unit_t *byte_p)
{
  // The length is tested before the characters are read. The byte is meaningful only after a true
  // result.
  return end_p - curr_p >= 3 && curr_p[0] == LIT_CHAR_PERCENT && lit_read_code_unit_from_hex (curr_p + 1, 2, byte_p);
}

/* A decoded ASCII character that stays escaped: reserved, but not one the component set leaves alone. */
static bool
ecma_builtin_global_keeps_escape (lit_code_unit_t character, const uint8_t *reserved_uri_bitset_p)
{
  // For decodeURI this keeps "%2F", since the slash is in the URI set but not in the component
  // set, while "%41" is opened to "A". For decodeURIComponent both sets are the same bitmap, so
  // nothing is kept.
  return (ecma_builtin_global_object_character_is_in (character, reserved_uri_bitset_p)
          && !ecma_builtin_global_object_character_is_in (character, ecma_builtin_global_unescaped_uri_component_set));
}

/* Decodes the text into output_p, which has room for what the sizing pass counted; false for a URIError. */
static bool
ecma_builtin_global_decode_uri_chars (const lit_utf8_octet_t *curr_p,
                                      const lit_utf8_octet_t *end_p,
                                      const uint8_t *reserved_uri_bitset_p,
                                      lit_utf8_octet_t **output_pp)
{
  // Works on a local pointer and stores it back only on success, so after a false result the
  // caller's pointer does not show how much was written.
  lit_utf8_octet_t *output_p = *output_pp;

  while (curr_p < end_p)
  {
    // Bytes outside an escape are copied one at a time; the bytes of a multi-byte character are
    // above 0x7F and so cannot be mistaken for a percent sign.
    if (*curr_p != LIT_CHAR_PERCENT)
    {
      *output_p++ = *curr_p++;
      continue;
    }

    lit_code_unit_t decoded;
    const bool is_escape = ecma_builtin_global_read_escaped_byte (curr_p, end_p, &decoded);
    ZORVY_ASSERT (is_escape); /* the sizing pass checked every escape */

    if (decoded <= LIT_UTF8_1_BYTE_CODE_POINT_MAX)
    {
      if (ecma_builtin_global_keeps_escape (decoded, reserved_uri_bitset_p))
      {
        memcpy (output_p, curr_p, 3); /* as written, hex digits in their own case */
        output_p += 3;
      }
      else
      {
        *output_p++ = (lit_utf8_octet_t) decoded;
      }
      curr_p += 3;
      continue;
    }

    lit_utf8_byte_count_t octets_size;

    // The high bits of the first byte give the length of the sequence, and so how many more
    // escapes have to follow directly.
    if ((decoded & LIT_UTF8_2_BYTE_MASK) == LIT_UTF8_2_BYTE_MARKER)
    {
      octets_size = 2;
    }
    else if ((decoded & LIT_UTF8_3_BYTE_MASK) == LIT_UTF8_3_BYTE_MARKER)
    {
      octets_size = 3;
    }
    else if ((decoded & LIT_UTF8_4_BYTE_MASK) == LIT_UTF8_4_BYTE_MARKER)
    {
      octets_size = 4;
    }
    else
    {
      return false; /* a continuation byte or 0xF8-0xFF cannot lead */
    }

    lit_utf8_octet_t octets[LIT_UTF8_MAX_BYTES_IN_CODE_POINT];
    octets[0] = (lit_utf8_octet_t) decoded;
    curr_p += 3;

    // Each further byte must be an escape of its own with the continuation marker. "%C3%A9"
    // passes; "%C3A9" fails because a plain character follows the lead.
    for (lit_utf8_byte_count_t i = 1; i < octets_size; i++)
    {
      lit_code_unit_t continuation;

      if (!ecma_builtin_global_read_escaped_byte (curr_p, end_p, &continuation)
          || (continuation & LIT_UTF8_EXTRA_BYTE_MASK) != LIT_UTF8_EXTRA_BYTE_MARKER)
      {
        return false;
      }
      octets[i] = (lit_utf8_octet_t) continuation;
      curr_p += 3;
    }

    lit_code_point32_t code_point;

    // The right bit patterns are not enough: the bytes must also form valid UTF-8 as a whole and
    // must not spell a surrogate. "%ED%A0%80" would be 0xD800 and is refused.
    if (!lit_is_valid_utf8_string (octets, octets_size)
        || lit_read_code_point_from_utf8 (octets, octets_size, &code_point) != octets_size
        || (code_point >= LIT_UTF16_HIGH_SURROGATE_MIN && code_point <= LIT_UTF16_LOW_SURROGATE_MAX))
    {
      return false;
    }

    // A code point above 0xFFFF is written as a surrogate pair of six bytes, the form that engine
    // strings use.
    output_p += lit_code_point_to_cesu8 (code_point, output_p);
  }

  *output_pp = output_p;
  return true;
}

// Sizes first, then decodes. Malformed escapes are refused during sizing, before the output block
// exists; bad byte sequences are found only while decoding.
extern "C" ecma_value_t
ecma_builtin_global_object_decode_uri_helper (ecma_value_t uri, const uint8_t *reserved_uri_bitset_p)
{
  ecma_builtin_global_text_t text;

  if (!ecma_builtin_global_get_text (uri, &text))
  {
    return text.string_value;
  }

  if (text.size == 0)
  {
    ecma_builtin_global_release_text (&text);
    return ecma_make_magic_string_value (LIT_MAGIC_STRING__EMPTY);
  }

  const lit_utf8_octet_t *end_p = text.chars_p + text.size;
  size_t output_size = 0;

  /* Sizing, and every escape checked: a four-byte lead counts for the two three-byte
   * surrogates that its sequence becomes. */
  for (const lit_utf8_octet_t *curr_p = text.chars_p; curr_p < end_p;)
  {
    if (*curr_p != LIT_CHAR_PERCENT)
    {
      output_size++;
      curr_p++;
      continue;
    }

    lit_code_unit_t decoded;

    if (!ecma_builtin_global_read_escaped_byte (curr_p, end_p, &decoded))
    {
      ecma_builtin_global_release_text (&text);
      return ecma_raise_uri_error (NULL);
    }

    curr_p += 3;

    if (decoded <= LIT_UTF8_1_BYTE_CODE_POINT_MAX)
    {
      // A kept escape is copied with all its three characters; an opened one becomes a single
      // byte.
      output_size += ecma_builtin_global_keeps_escape (decoded, reserved_uri_bitset_p) ? 3 : 1;
    }
    else
    {
      // For "%F0%9F%98%80" this adds 3, 1, 1 and 1, which is the six bytes of the surrogate pair.
      // Two-byte and three-byte sequences come to one per escape, the same as their decoded size.
      output_size += (decoded & LIT_UTF8_4_BYTE_MASK) == LIT_UTF8_4_BYTE_MARKER ? 3 : 1;
    }
  }

  lit_utf8_octet_t *output_start_p = (lit_utf8_octet_t *) zmem_heap_alloc_block (output_size);
  lit_utf8_octet_t *output_p = output_start_p;
  ecma_value_t ret_value;

  // The second test looks at the complete output and runs only if decoding reached the end, since
  // output_p is not advanced otherwise.
  if (ecma_builtin_global_decode_uri_chars (text.chars_p, end_p, reserved_uri_bitset_p, &output_p)
      && lit_is_valid_cesu8_string (output_start_p, (lit_utf8_byte_count_t) (output_p - output_start_p)))
  {
    ZORVY_ASSERT (output_p <= output_start_p + output_size);
    ret_value = ecma_builtin_global_new_string (output_start_p, (size_t) (output_p - output_start_p));
  }
  else
  {
    ret_value = ecma_raise_uri_error (NULL);
  }

  // The block is freed with the size it was allocated with, not with the number of bytes written;
  // both outcomes pass through here.
  zmem_heap_free_block (output_start_p, output_size);
  ecma_builtin_global_release_text (&text);
  return ret_value;
}

/* ------------------------------------------------------- escape, unescape */

extern "C" ecma_value_t
ecma_builtin_global_object_escape (ecma_value_t arg)
{
  // Same two-pass scheme as in URI encoding, but on single code units, so surrogates are not
  // paired and no input string is refused for its content.
  ecma_builtin_global_text_t text;

  if (!ecma_builtin_global_get_text (arg, &text))
  {
    return text.string_value;
  }

  if (text.size == 0)
  {
    ecma_builtin_global_release_text (&text);
    return ecma_make_magic_string_value (LIT_MAGIC_STRING__EMPTY);
  }

  const lit_utf8_octet_t *end_p = text.chars_p + text.size;
  size_t output_size = 0;

  for (const lit_utf8_octet_t *curr_p = text.chars_p; curr_p < end_p;)
  {
    const lit_code_unit_t code_unit = lit_utf8_read_next (&curr_p);

    // The range is tested first because the bitmap covers only ASCII.
    if (code_unit <= LIT_UTF8_1_BYTE_CODE_POINT_MAX
        && ecma_builtin_global_object_character_is_in (code_unit, ecma_builtin_global_unescaped_escape_set))
    {
      output_size += 1;
    }
    else
    {
      // Three characters for "%XX", six for "%uXXXX": 0xE9 becomes "%E9" and 0x20AC becomes
      // "%u20AC". A surrogate pair comes out as two six-character escapes.
      output_size += code_unit <= 0xff ? 3 : 6;
    }
  }

  lit_utf8_octet_t *output_start_p = (lit_utf8_octet_t *) zmem_heap_alloc_block (output_size);
  lit_utf8_octet_t *output_p = output_start_p;

  for (const lit_utf8_octet_t *curr_p = text.chars_p; curr_p < end_p;)
  {
    const lit_code_unit_t code_unit = lit_utf8_read_next (&curr_p);

    if (code_unit <= LIT_UTF8_1_BYTE_CODE_POINT_MAX
        && ecma_builtin_global_object_character_is_in (code_unit, ecma_builtin_global_unescaped_escape_set))
    {
      *output_p++ = (lit_utf8_octet_t) code_unit;
    }
    else if (code_unit <= 0xff)
    {
      ecma_builtin_global_object_byte_to_hex (output_p, code_unit);
      output_p += 3;
    }
    else
    {
      output_p[0] = LIT_CHAR_PERCENT;
      output_p[1] = LIT_CHAR_LOWERCASE_U;
      // Takes the unit four bits at a time from the top, so 0x20AC yields 2, 0, A, C.
      output_p[2] = ecma_builtin_global_hex_digits[code_unit >> 12];
      output_p[3] = ecma_builtin_global_hex_digits[(code_unit >> 8) & 0xf];
      output_p[4] = ecma_builtin_global_hex_digits[(code_unit >> 4) & 0xf];
      output_p[5] = ecma_builtin_global_hex_digits[code_unit & 0xf];
      output_p += 6;
    }
  }

  // Holds as long as both loops sort each unit into the same one of the three forms.
  ZORVY_ASSERT (output_p == output_start_p + output_size);

  const ecma_value_t ret_value = ecma_builtin_global_new_string (output_start_p, output_size);

  zmem_heap_free_block (output_start_p, output_size);
  ecma_builtin_global_release_text (&text);
  return ret_value;
}

// Runs a small state machine over a private copy of the text. Each unit is written out at once,
// and when an escape turns out to be complete the output moves back to its percent sign and is
// overwritten with the decoded unit. Malformed escapes need no repair because their characters are
// already in place.
extern "C" ecma_value_t
ecma_builtin_global_object_unescape (ecma_value_t arg)
{
  ecma_builtin_global_text_t text;

  if (!ecma_builtin_global_get_text (arg, &text))
  {
    return text.string_value;
  }

  if (text.size == 0)
  {
    ecma_builtin_global_release_text (&text);
    return ecma_make_magic_string_value (LIT_MAGIC_STRING__EMPTY);
  }

  /* Rewritten in place: a unit goes back as the bytes it came from, and a finished
   * escape shrinks to one unit of at most three bytes. */
  lit_utf8_octet_t *input_start_p = (lit_utf8_octet_t *) zmem_heap_alloc_block (text.size);
  memcpy (input_start_p, text.chars_p, text.size);

  // The reader and the writer share one block, so the writer must never pass the reader; the
  // assertion in the loop checks this.
  const lit_utf8_octet_t *input_curr_p = input_start_p;
  const lit_utf8_octet_t *input_end_p = input_start_p + text.size;
  lit_utf8_octet_t *output_char_p = input_start_p;
  lit_utf8_octet_t *escape_start_p = NULL; /* where the "%" of the candidate escape was written */
  uint32_t escape_length = 0; /* characters of the candidate so far; 0 when there is none */
  bool is_unicode_escape = false;
  uint32_t escaped_value = 0;

  while (input_curr_p < input_end_p)
  {
    const lit_code_unit_t code_unit = lit_utf8_read_next (&input_curr_p);

    lit_utf8_octet_t *unit_start_p = output_char_p;
    output_char_p += lit_code_unit_to_utf8 (code_unit, output_char_p);
    ZORVY_ASSERT (output_char_p <= input_curr_p);

    // A percent sign starts a new candidate even inside an unfinished one, so "%%41" becomes "%A".
    if (code_unit == LIT_CHAR_PERCENT)
    {
      escape_start_p = unit_start_p;
      escape_length = 1;
      is_unicode_escape = false;
      escaped_value = 0;
      continue;
    }

    // The u counts only directly after the percent sign; anywhere else it is not a hex digit and
    // ends the candidate.
    if (escape_length == 1 && code_unit == LIT_CHAR_LOWERCASE_U)
    {
      escape_length = 2;
      is_unicode_escape = true;
      continue;
    }

    // Dropping the candidate just forgets it, so "%zz" comes out unchanged. A candidate cut off by
    // the end of the text stays as written in the same way.
    if (escape_length == 0 || !lit_char_is_hex_digit (code_unit))
    {
      escape_length = 0;
      continue;
    }

    escaped_value = (escaped_value << 4) | lit_char_hex_to_int (code_unit);
    escape_length++;

    // The length includes the percent sign and the u: 1 + 2 for the short form, 2 + 4 for the long
    // one. For "%41" it goes 1, 2, 3 while the value goes 0, 4, 0x41.
    if (escape_length == (is_unicode_escape ? 6u : 3u))
    {
      output_char_p = escape_start_p;
      output_char_p += lit_code_unit_to_utf8 ((lit_code_unit_t) escaped_value, output_char_p);
      // Hex digits that follow a finished escape are ordinary text again, so "%414" becomes "A4".
      escape_length = 0;
    }
  }

  const ecma_value_t ret_value =
    ecma_builtin_global_new_string (input_start_p, (size_t) (output_char_p - input_start_p));

  // Freed with the allocated size, although the result may be shorter.
  zmem_heap_free_block (input_start_p, text.size);
  ecma_builtin_global_release_text (&text);
  return ret_value;
}

/* ------------------------------------------------------------------ eval */

static ecma_value_t
ecma_builtin_global_object_eval (ecma_value_t x)
{
  // A value that is not a string is no program: eval(42) just gives 42 back, as a copy that the
  // caller owns.
  if (!ecma_is_value_string (x))
  {
    return ecma_copy_value (x);
  }

  /* Only the interpreter's eval call form makes a direct eval; an indirect one is never strict. */
  const bool is_direct = vm_is_direct_eval_form_call ();
  // The strict mode of the running code is asked for only in a direct eval.
  return ecma_op_eval (ecma_get_string_from_value (x), is_direct, is_direct && vm_is_strict_mode ());
}

/* -------------------------------------------------------------- dispatch */

static ecma_value_t
ecma_builtin_global_routines (uint16_t builtin_routine_id,
                              ecma_value_t this_arg,
                              const ecma_value_t arguments_list_p[],
                              uint32_t arguments_number)
{
  ZORVY_UNUSED (this_arg);

  const ecma_value_t arg1 = ecma_builtin_get_argument (arguments_list_p, arguments_number, 0);

  // Each id from the property rows leads to one case, and what the case returns, value or error,
  // goes back unchanged.
  switch (builtin_routine_id)
  {
    case ECMA_GLOBAL_ROUTINE_EVAL:
    {
      return ecma_builtin_global_object_eval (arg1);
    }
    case ECMA_GLOBAL_ROUTINE_PARSE_FLOAT:
    {
      return ecma_builtin_global_object_parse_float (arg1);
    }
    // Both tests share the conversion to a number, which can fail and then returns its error in
    // place of a boolean.
    case ECMA_GLOBAL_ROUTINE_IS_NAN:
    case ECMA_GLOBAL_ROUTINE_IS_FINITE:
    {
      ecma_number_t num;
      const ecma_value_t completion = ecma_get_number (arg1, &num);

      if (ecma_is_value_error_mark (completion))
      {
        return completion;
      }

      if (builtin_routine_id == ECMA_GLOBAL_ROUTINE_IS_NAN)
      {
        return ecma_make_boolean_value (ecma_number_is_nan (num));
      }
      // NaN has to be excluded by name, since it is not an infinity either.
      return ecma_make_boolean_value (!ecma_number_is_nan (num) && !ecma_number_is_infinity (num));
    }
    case ECMA_GLOBAL_ROUTINE_DECODE_URI:
    {
      // The characters that encodeURI leaves alone are passed as the reserved set, so decodeURI
      // does not open escapes of URI marks.
      return ecma_builtin_global_object_decode_uri_helper (arg1, ecma_builtin_global_unescaped_uri_set);
    }
    case ECMA_GLOBAL_ROUTINE_DECODE_URI_COMPONENT:
    {
      // Passing the component set as the reserved set leaves no escape to keep, so each valid one
      // is decoded.
      return ecma_builtin_global_object_decode_uri_helper (arg1, ecma_builtin_global_unescaped_uri_component_set);
    }
    case ECMA_GLOBAL_ROUTINE_ENCODE_URI:
    {
      return ecma_builtin_global_object_encode_uri_helper (arg1, ecma_builtin_global_unescaped_uri_set);
    }
    case ECMA_GLOBAL_ROUTINE_ENCODE_URI_COMPONENT:
    {
      return ecma_builtin_global_object_encode_uri_helper (arg1, ecma_builtin_global_unescaped_uri_component_set);
    }
    case ECMA_GLOBAL_ROUTINE_PARSE_INT:
    {
      return ecma_builtin_global_object_parse_int (arg1,
                                                   ecma_builtin_get_argument (arguments_list_p, arguments_number, 1));
    }
    case ECMA_GLOBAL_ROUTINE_ESCAPE:
    {
      return ecma_builtin_global_object_escape (arg1);
    }
    case ECMA_GLOBAL_ROUTINE_UNESCAPE:
    {
      return ecma_builtin_global_object_unescape (arg1);
    }
    default:
    {
      // An id that belongs to none of the cases is answered with the empty value and raises no
      // error.
      return ECMA_VALUE_EMPTY;
    }
  }
}

// Names the built-in and its routine handler for the template, and so has to precede the include.
#define ZORVY_BUILTIN_NAME global
#define ZORVY_BUILTIN_ROUTINES ecma_builtin_global_routines
#include "ecma-builtin-internal-routines-template.h"
