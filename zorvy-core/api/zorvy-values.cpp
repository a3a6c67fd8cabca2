/* Embedding interface: values, the error flag, conversions, creation and strings. */
#include <string.h>

#include "ecma-array-object.h"
#include "ecma-builtins.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-function-object.h"
#include "ecma-gc.h"
#include "ecma-helpers-number.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"
#include "ecma-objects-general.h"
#include "ecma-objects.h"
#include "lit-strings.h"
#include "zmem.h"
#include "zorvy-api.h"

/* ------------------------------------------------------------ type tests */

extern "C" bool
zorvy_value_is_undefined (const zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  // The test runs on the value that zorvy_api_held_value yields, not on the raw handle, so a
  // string that carries the error flag still answers true to zorvy_value_is_string. The other type
  // tests follow the same rule; only the two flag tests look at the handle itself.
  return ecma_is_value_undefined (zorvy_api_held_value (value));
}

extern "C" bool
zorvy_value_is_null (const zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  return ecma_is_value_null (zorvy_api_held_value (value));
}

extern "C" bool
zorvy_value_is_boolean (const zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  return ecma_is_value_boolean (zorvy_api_held_value (value));
}

extern "C" bool
zorvy_value_is_number (const zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  return ecma_is_value_number (zorvy_api_held_value (value));
}

extern "C" bool
zorvy_value_is_string (const zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  return ecma_is_value_string (zorvy_api_held_value (value));
}

extern "C" bool
zorvy_value_is_object (const zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  return ecma_is_value_object (zorvy_api_held_value (value));
}

extern "C" bool
zorvy_value_is_array (const zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  const ecma_value_t held = zorvy_api_held_value (value);

  // The object test must come first: the object pointer may only be taken from an object value,
  // and && stops before that for anything else.
  return ecma_is_value_object (held)
         && ecma_get_object_type (ecma_get_object_from_value (held)) == ECMA_OBJECT_TYPE_ARRAY;
}

extern "C" bool
zorvy_value_is_function (const zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  return ecma_op_is_callable (zorvy_api_held_value (value));
}

extern "C" bool
zorvy_value_is_constructor (const zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  return ecma_is_constructor (zorvy_api_held_value (value));
}

extern "C" bool
zorvy_value_is_promise (const zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  const ecma_value_t held = zorvy_api_held_value (value);

  return ecma_is_value_object (held)
         && ecma_object_class_is (ecma_get_object_from_value (held), LIT_MAGIC_STRING_PROMISE_UL);
}

extern "C" zorvy_value_kind_t
zorvy_value_get_type (const zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  const ecma_value_t held = zorvy_api_held_value (value);

  // The kind follows the typeof name, so callable objects report ZORVY_KIND_FUNCTION rather than
  // ZORVY_KIND_OBJECT.
  switch (ecma_get_typeof_lit_id (held))
  {
    case LIT_MAGIC_STRING_UNDEFINED:
    {
      return ZORVY_KIND_UNDEFINED;
    }
    case LIT_MAGIC_STRING_BOOLEAN:
    {
      return ZORVY_KIND_BOOLEAN;
    }
    case LIT_MAGIC_STRING_NUMBER:
    {
      return ZORVY_KIND_NUMBER;
    }
    case LIT_MAGIC_STRING_STRING:
    {
      return ZORVY_KIND_STRING;
    }
    case LIT_MAGIC_STRING_FUNCTION:
    {
      return ZORVY_KIND_FUNCTION;
    }
    default:
    {
      // In ECMAScript typeof null is "object", so null arrives here together with the objects and
      // has to be told apart by its value.
      return ecma_is_value_null (held) ? ZORVY_KIND_NULL : ZORVY_KIND_OBJECT;
    }
  }
}

/* ------------------------------------------------------------ error flag */

extern "C" bool
zorvy_value_has_error_flag (const zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  // This looks at the handle itself and is true for both kinds of error reference, exceptions and
  // aborts. zorvy_value_has_abort_flag narrows it to aborts.
  return ecma_is_value_error_reference (value);
}

extern "C" bool
zorvy_value_has_abort_flag (const zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  // The flag word exists only behind an error reference, so the kind of handle is checked before
  // it is read.
  return ecma_is_value_error_reference (value)
         && (ecma_get_error_reference_from_value (value)->refs_and_flags & ECMA_ERROR_REF_IS_ABORT) != 0;
}

// Replaces the handle in place with the value it wrapped. A NULL pointer or a handle without the
// flag is left alone, so clearing twice does no more than clearing once.
extern "C" void
zorvy_value_clear_error_flag (zorvy_api_value_t *value_p)
{
  zorvy_assert_api_available ();

  if (value_p != NULL && ecma_is_value_error_reference (*value_p))
  {
    *value_p = ecma_clear_error_reference (*value_p, false);
  }
}

/* Wraps the value as an exception or an abort; an error value of the other
 * kind is unwrapped first, one of the same kind is left as it is. */
static void
zorvy_value_set_error_kind (zorvy_api_value_t *value_p, bool is_abort)
{
  if (value_p == NULL)
  {
    return;
  }

  if (ecma_is_value_error_reference (*value_p))
  {
    const uint32_t flags = ecma_get_error_reference_from_value (*value_p)->refs_and_flags;

    // Both sides are booleans, so equality means the reference already has the wanted kind.
    // Example: for an abort handle and is_abort false, the left side is true, the test fails, and
    // the value is unwrapped and then wrapped again as an exception. Without the unwrapping, the
    // new reference would enclose another reference.
    if (((flags & ECMA_ERROR_REF_IS_ABORT) != 0) == is_abort)
    {
      return;
    }

    *value_p = ecma_clear_error_reference (*value_p, false);
  }

  *value_p = ecma_create_error_reference (*value_p, !is_abort);
}

extern "C" void
zorvy_value_set_error_flag (zorvy_api_value_t *value_p)
{
  zorvy_assert_api_available ();

  zorvy_value_set_error_kind (value_p, false);
}

extern "C" void
zorvy_value_set_abort_flag (zorvy_api_value_t *value_p)
{
  zorvy_assert_api_available ();

  zorvy_value_set_error_kind (value_p, true);
}

// Accepts the error object itself as well as a flagged handle that wraps it, since the held value
// is examined in both cases. A thrown primitive, such as a number, has no error kind and gives
// ZORVY_ERROR_KIND_NONE.
extern "C" zorvy_error_kind_t
zorvy_get_error_type (const zorvy_api_value_t value)
{
  const ecma_value_t held = zorvy_api_held_value (value);

  if (!ecma_is_value_object (held))
  {
    return ZORVY_ERROR_KIND_NONE;
  }

  // The cast is a plain renumbering, so the engine's error kinds and the public ones must keep
  // equal values. zorvy_create_error_of_kind depends on the same match in the other direction.
  return (zorvy_error_kind_t) ecma_get_error_type (ecma_get_object_from_value (held));
}

/* --------------------------------------------------------------- getters */

extern "C" bool
zorvy_get_boolean_value (const zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  // No conversion takes place: only the value true gives true, while the number 1 or a non-empty
  // string gives false. zorvy_value_to_boolean applies the language's truth rules instead.
  return ecma_is_value_true (zorvy_api_held_value (value));
}

extern "C" zorvy_float_num_t
zorvy_get_number_value (const zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  const ecma_value_t held = zorvy_api_held_value (value);

  if (!ecma_is_value_number (held))
  {
    // Zero stands for "not a number value" too, so a caller that must tell it from a real 0 asks
    // zorvy_value_is_number first.
    return 0;
  }
  return ecma_get_number_from_value (held);
}

/* ----------------------------------------------------------- conversions */

extern "C" zorvy_api_value_t
zorvy_value_to_boolean (const zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  if (ecma_is_value_error_reference (value))
  {
    // A flagged value converts to false here, while the other conversions answer with a type
    // error. The caller therefore never gets an error handle from this function.
    return ECMA_VALUE_BOOLEAN_FALSE;
  }
  return ecma_make_boolean_value (ecma_op_to_boolean (value));
}

extern "C" zorvy_api_value_t
zorvy_value_to_number (const zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  if (ecma_is_value_error_reference (value))
  {
    return zorvy_api_type_error ();
  }
  // For an object this conversion may run script, such as its valueOf or toString method, and can
  // therefore throw. The outcome passes through zorvy_api_result, and callers have to check the
  // returned handle for the error flag.
  return zorvy_api_result (ecma_op_to_number (value));
}

extern "C" zorvy_api_value_t
zorvy_value_to_object (const zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  if (ecma_is_value_error_reference (value))
  {
    return zorvy_api_type_error ();
  }
  // Undefined and null have no object form in ECMAScript, so they end in an exception; other
  // primitives get a wrapper object.
  return zorvy_api_result (ecma_op_to_object (value));
}

extern "C" zorvy_api_value_t
zorvy_value_to_primitive (const zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  if (ecma_is_value_error_reference (value))
  {
    return zorvy_api_type_error ();
  }
  // No preferred type is given, so the object's own default decides the order of the attempts; a
  // Date, for example, prefers its string form.
  return zorvy_api_result (ecma_op_to_primitive (value, ECMA_PREFERRED_TYPE_NO));
}

extern "C" zorvy_api_value_t
zorvy_value_to_string (const zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  if (ecma_is_value_error_reference (value))
  {
    return zorvy_api_type_error ();
  }
  return zorvy_api_result (ecma_op_to_string (value));
}

/* ---------------------------------------------------- copies and release */

extern "C" zorvy_api_value_t
zorvy_acquire_value (zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  // An error reference has a count of its own, separate from that of the value it wraps, so it is
  // counted directly and the same handle is returned. Plain values go through ecma_copy_value.
  // Each acquired handle needs its own zorvy_release_value.
  if (ecma_is_value_error_reference (value))
  {
    ecma_ref_error_reference (ecma_get_error_reference_from_value (value));
    return value;
  }
  return ecma_copy_value (value);
}

extern "C" zorvy_api_value_t
zorvy_get_value_without_error_flag (zorvy_api_value_t value)
{
  // The result is a new reference to the held value. The handle passed in keeps its flag and its
  // ownership, so the caller still has to release both.
  return zorvy_acquire_value (zorvy_api_held_value (value));
}

extern "C" void
zorvy_release_value (zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  // The branches mirror those of zorvy_acquire_value: a handle must be released through the same
  // kind of count that was raised for it.
  if (ecma_is_value_error_reference (value))
  {
    ecma_deref_error_reference (ecma_get_error_reference_from_value (value));
    return;
  }
  ecma_free_value (value);
}

/* -------------------------------------------------------------- creation */

extern "C" zorvy_api_value_t
zorvy_create_undefined (void)
{
  zorvy_assert_api_available ();

  return ECMA_VALUE_UNDEFINED;
}

extern "C" zorvy_api_value_t
zorvy_create_null (void)
{
  zorvy_assert_api_available ();

  return ECMA_VALUE_JS_NULL;
}

extern "C" zorvy_api_value_t
zorvy_create_boolean (bool value)
{
  zorvy_assert_api_available ();

  return ecma_make_boolean_value (value);
}

extern "C" zorvy_api_value_t
zorvy_create_number (zorvy_float_num_t value)
{
  zorvy_assert_api_available ();

  return ecma_make_number_value (value);
}

extern "C" zorvy_api_value_t
zorvy_create_number_infinity (bool sign)
{
  zorvy_assert_api_available ();

  return ecma_make_number_value (ecma_number_make_infinity (sign));
}

extern "C" zorvy_api_value_t
zorvy_create_number_nan (void)
{
  zorvy_assert_api_available ();

  return ecma_make_nan_value ();
}

extern "C" zorvy_api_value_t
zorvy_create_object (void)
{
  zorvy_assert_api_available ();

  return ecma_make_object_value (ecma_op_create_object_object_noarg ());
}

extern "C" zorvy_api_value_t
zorvy_create_array (zorvy_length_t size)
{
  zorvy_assert_api_available ();

  /* As new Array (size).  With 32-bit floats the number argument would
   * round a size above 2^24 to another length: such a size is refused. */
  if ((uint64_t) (ecma_number_t) size != size)
  {
    // Example with 32-bit floats: 16777217 converts to 16777216 and is refused, while 16777218
    // converts exactly and passes. The comparison is made in 64 bits because 4294967295 rounds up
    // to 4294967296, which a 32-bit integer cannot hold. With 64-bit floats each 32-bit size
    // converts exactly.
    return zorvy_api_result (ecma_raise_range_error (NULL));
  }

  const ecma_value_t length = ecma_make_uint32_value (size);
  // A single numeric argument is taken as the length, not as an element: size 3 gives an array of
  // length 3 without elements.
  const ecma_value_t array = ecma_op_create_array_object (&length, 1, true);
  // The temporary argument is released before the result is looked at, so it is freed on success
  // and on failure alike.
  ecma_free_value (length);

  return zorvy_api_result (array);
}

extern "C" zorvy_api_value_t
zorvy_create_external_function (zorvy_host_handler_t handler_p)
{
  zorvy_assert_api_available ();

  // Refused at creation, because a function object without a handler would only fail later, when
  // script calls it.
  if (handler_p == NULL)
  {
    return zorvy_api_type_error ();
  }
  return ecma_make_object_value (ecma_op_create_external_function_object (handler_p));
}

/* ------------------------------------------------------- strings from host text */

#define ZORVY_REPLACEMENT_CHAR_SIZE 3u /* U+FFFD in CESU-8 */
static const lit_utf8_octet_t zorvy_replacement_char[ZORVY_REPLACEMENT_CHAR_SIZE] = { 0xef, 0xbf, 0xbd };

/* The size of the well-formed sequence that starts the bytes, or 0 when none
 * does: one to three bytes, and for UTF-8 also four (its code point stored
 * in *code_point_p).  Nothing past size_left is read. */
static lit_utf8_byte_count_t
zorvy_text_sequence_size (const lit_utf8_octet_t *text_p,
                          lit_utf8_byte_count_t size_left,
                          bool is_utf8,
                          lit_code_point32_t *code_point_p)
{
  // The first byte is read without a check, so size_left must be at least 1. The loops in
  // zorvy_new_string_from_repaired_text ensure this by calling only while pos is below text_size.
  const lit_utf8_octet_t lead = text_p[0];
  lit_utf8_byte_count_t size;
  lit_code_point32_t code_point;
  lit_code_point32_t min_code_point;

  if (lead < 0x80)
  {
    // The code point is not stored for a single byte. Callers may read it only after a return
    // value of 4, the one case in which they need it.
    return 1;
  }

  if ((lead & 0xe0) == 0xc0)
  {
    size = 2;
    code_point = lead & 0x1fu;
    // The smallest code point that needs this many bytes. It serves to reject overlong forms: C0
    // 80 decodes to 0, which is below 0x80, so it does not count as a sequence.
    min_code_point = 0x80;
  }
  else if ((lead & 0xf0) == 0xe0)
  {
    size = 3;
    code_point = lead & 0x0fu;
    min_code_point = 0x800;
  }
  else if (is_utf8 && (lead & 0xf8) == 0xf0)
  {
    // Four-byte forms exist only in UTF-8. CESU-8 writes such a character as two three-byte
    // surrogates, so there the same lead byte starts no sequence.
    size = 4;
    code_point = lead & 0x07u;
    min_code_point = 0x10000;
  }
  else
  {
    // Reached by a continuation byte without a lead (0x80 to 0xBF), by leads from 0xF8 up and, for
    // CESU-8, by 0xF0 to 0xF7.
    return 0;
  }

  // This must precede the loop, which reads size - 1 further bytes. A sequence cut off by the end
  // of the text counts as malformed.
  if (size > size_left)
  {
    return 0;
  }

  for (lit_utf8_byte_count_t i = 1; i < size; i++)
  {
    if ((text_p[i] & 0xc0) != 0x80)
    {
      return 0;
    }
    // Each continuation byte adds six bits. Example: E2 82 AC starts with 0x2, becomes 0x82 after
    // the second byte and 0x20AC after the third.
    code_point = (code_point << 6) | (text_p[i] & 0x3fu);
  }

  // The upper bound matters for four bytes: F4 90 80 80 decodes to 0x110000, one past the last
  // Unicode code point. Surrogates, 0xD800 to 0xDFFF, are accepted, which CESU-8 needs for its
  // pairs.
  if (code_point < min_code_point || code_point > LIT_UNICODE_CODE_POINT_MAX)
  {
    return 0;
  }

  *code_point_p = code_point;
  return size;
}

/* A string from host text that failed validation: every well-formed sequence
 * is kept (a four-byte one as its two surrogates), every byte that starts
 * none becomes U+FFFD, so the engine's constructors get valid CESU-8. */
static ecma_string_t *
zorvy_new_string_from_repaired_text (const lit_utf8_octet_t *text_p, lit_utf8_byte_count_t text_size, bool is_utf8)
{
  // Counted in 64 bits because repair can make the text grow to three times its size, when each
  // byte becomes a replacement character; that could wrap a 32-bit count.
  uint64_t repaired_size = 0;
  lit_code_point32_t code_point;

  // The first pass only measures and the second writes. Both ask zorvy_text_sequence_size at the
  // same positions and must treat its answers alike, or the second would overrun or underfill the
  // block.
  for (lit_utf8_byte_count_t pos = 0; pos < text_size;)
  {
    const lit_utf8_byte_count_t size = zorvy_text_sequence_size (text_p + pos, text_size - pos, is_utf8, &code_point);

    if (size == 0)
    {
      repaired_size += ZORVY_REPLACEMENT_CHAR_SIZE;
    }
    else
    {
      // Four bytes of UTF-8 grow to six here, three for each surrogate; shorter sequences keep
      // their size.
      repaired_size += (size == 4) ? 2 * LIT_UTF8_MAX_BYTES_IN_CODE_UNIT : size;
    }
    // After a bad byte the scan moves on by one byte only, so a good sequence right behind it is
    // still found. Example: E2 82 41 gives two replacement characters and then the letter A, 3 + 3
    // + 1 = 7 bytes.
    pos += (size == 0) ? 1 : size;
  }

  // Checked before the size is narrowed for the allocation and for the string constructor. A text
  // larger than the whole heap could not be allocated in any case.
  if (repaired_size > ZMEM_HEAP_TOTAL_SIZE)
  {
    zorvy_fatal (ERR_OUT_OF_MEMORY);
  }

  lit_utf8_octet_t *repaired_p = (lit_utf8_octet_t *) zmem_heap_alloc_block ((size_t) repaired_size);
  lit_utf8_octet_t *out_p = repaired_p;

  for (lit_utf8_byte_count_t pos = 0; pos < text_size;)
  {
    const lit_utf8_byte_count_t size = zorvy_text_sequence_size (text_p + pos, text_size - pos, is_utf8, &code_point);

    if (size == 0)
    {
      memcpy (out_p, zorvy_replacement_char, ZORVY_REPLACEMENT_CHAR_SIZE);
      out_p += ZORVY_REPLACEMENT_CHAR_SIZE;
      pos++;
      continue;
    }

    if (size == 4)
    {
      // Writes the surrogate pair and advances by the number of bytes the helper reports, which
      // has to agree with the six counted in the first pass.
      out_p += lit_code_point_to_cesu8 (code_point, out_p);
    }
    else
    {
      memcpy (out_p, text_p + pos, size);
      out_p += size;
    }
    pos += size;
  }

  ZORVY_ASSERT ((uint64_t) (out_p - repaired_p) == repaired_size);

  ecma_string_t *string_p = ecma_new_ecma_string_from_utf8 (repaired_p, (lit_utf8_byte_count_t) repaired_size);
  // The block is only a work area, released with the size it was allocated with; the string is all
  // that leaves this function.
  zmem_heap_free_block (repaired_p, (size_t) repaired_size);
  return string_p;
}

/* The engine string of host text, CESU-8 or UTF-8; never fails on bad bytes. */
static ecma_string_t *
zorvy_new_string_from_host_text (const zorvy_char_t *str_p, zorvy_size_t str_size, bool is_utf8)
{
  // NULL and empty text share the empty magic string, so the validators and the repair code below
  // see at least one byte.
  if (str_p == NULL || str_size == 0)
  {
    return ecma_get_magic_string (LIT_MAGIC_STRING__EMPTY);
  }

  const lit_utf8_octet_t *text_p = (const lit_utf8_octet_t *) str_p;

  // Well-formed text skips the repair and its two passes. The encoding matters for the outcome: F0
  // 9F 98 80 is one character as UTF-8, stored as a surrogate pair, but as CESU-8 it is malformed
  // and becomes four replacement characters.
  if (is_utf8 ? lit_is_valid_utf8_string (text_p, str_size) : lit_is_valid_cesu8_string (text_p, str_size))
  {
    // Strings are kept as CESU-8 inside the engine, so UTF-8 input is converted while CESU-8 input
    // can be taken as it is.
    return is_utf8 ? ecma_new_ecma_string_from_utf8_converted_to_cesu8 (text_p, str_size)
                   : ecma_new_ecma_string_from_utf8 (text_p, str_size);
  }

  return zorvy_new_string_from_repaired_text (text_p, str_size, is_utf8);
}

extern "C" zorvy_api_value_t
zorvy_create_string_sz (const zorvy_char_t *str_p, zorvy_size_t str_size)
{
  zorvy_assert_api_available ();

  // The reference to the new string passes to the returned value, so the caller gives it up with
  // zorvy_release_value.
  return ecma_make_string_value (zorvy_new_string_from_host_text (str_p, str_size, false));
}

extern "C" zorvy_api_value_t
zorvy_create_string (const zorvy_char_t *str_p)
{
  // NULL has to be caught before the scan for the terminating zero. The text ends at its first
  // zero byte; text that contains zeros has to go through zorvy_create_string_sz with its size.
  const zorvy_size_t size = (str_p == NULL) ? 0 : lit_zt_utf8_string_size (str_p);

  return zorvy_create_string_sz (str_p, size);
}

extern "C" zorvy_api_value_t
zorvy_create_string_sz_from_utf8 (const zorvy_char_t *str_p, zorvy_size_t str_size)
{
  zorvy_assert_api_available ();

  return ecma_make_string_value (zorvy_new_string_from_host_text (str_p, str_size, true));
}

extern "C" zorvy_api_value_t
zorvy_create_string_from_utf8 (const zorvy_char_t *str_p)
{
  const zorvy_size_t size = (str_p == NULL) ? 0 : lit_zt_utf8_string_size (str_p);

  return zorvy_create_string_sz_from_utf8 (str_p, size);
}

/* The two error creators with the kind as the integer the host passed. */
static zorvy_api_value_t
zorvy_create_error_of_kind (uint32_t error_type, const zorvy_char_t *message_p, zorvy_size_t message_size)
{
  zorvy_assert_api_available ();

  // The kind comes from the host and may be any integer, so the range is tested on the integer
  // before the cast below turns it into an engine kind.
  if (error_type < (uint32_t) ZORVY_ERROR_KIND_COMMON || error_type > (uint32_t) ZORVY_ERROR_KIND_URI)
  {
    return zorvy_api_type_error ();
  }

  const ecma_std_error_kind_t kind = (ecma_std_error_kind_t) error_type;
  ecma_object_t *error_obj_p;

  // An empty message is treated like a missing one: the error is then built without a message.
  if (message_p != NULL && message_size > 0)
  {
    ecma_string_t *message_string_p = zorvy_new_string_from_host_text (message_p, message_size, false);
    error_obj_p = ecma_new_standard_error_with_message (kind, message_string_p);
    // Gives back the reference this function holds on the message; the error object has been built
    // by now.
    ecma_deref_ecma_string (message_string_p);
  }
  else
  {
    error_obj_p = ecma_new_standard_error (kind);
  }

  // The result is an error reference around the object, not the plain object. A host that wants
  // the object itself takes it with zorvy_get_value_without_error_flag.
  return ecma_create_error_object_reference (error_obj_p);
}

extern "C" zorvy_api_value_t
zorvy_create_error_sz (zorvy_error_kind_t error_type, const zorvy_char_t *message_p, zorvy_size_t message_size)
{
  // The enum is turned into its integer bits before anything compares it, so that the range test
  // works on the number the host really passed.
  return zorvy_create_error_of_kind (zorvy_api_enum_bits (error_type), message_p, message_size);
}

extern "C" zorvy_api_value_t
zorvy_create_error (zorvy_error_kind_t error_type, const zorvy_char_t *message_p)
{
  const zorvy_size_t size = (message_p == NULL) ? 0 : lit_zt_utf8_string_size (message_p);

  return zorvy_create_error_of_kind (zorvy_api_enum_bits (error_type), message_p, size);
}

/* ------------------------------------------------------ string sizes and copies */

/* The string a handle stands for, or NULL. */
static inline ecma_string_t *
zorvy_string_of (zorvy_api_value_t value)
{
  // The pointer is borrowed from the handle: no reference is added, so callers must not release it
  // and may use it only while the handle is alive.
  const ecma_value_t held = zorvy_api_held_value (value);

  return ecma_is_value_string (held) ? ecma_get_string_from_value (held) : NULL;
}

extern "C" zorvy_size_t
zorvy_get_string_size (const zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  ecma_string_t *string_p = zorvy_string_of (value);
  // Zero means an empty string or no string at all. The four measures differ outside the basic
  // plane: for a string holding only U+1F600, the CESU-8 size is 6 bytes, the UTF-8 size 4 bytes,
  // the length 2 code units and the UTF-8 length 1 character.
  return string_p == NULL ? 0 : ecma_string_get_size (string_p);
}

extern "C" zorvy_size_t
zorvy_get_utf8_string_size (const zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  ecma_string_t *string_p = zorvy_string_of (value);
  return string_p == NULL ? 0 : ecma_string_get_utf8_size (string_p);
}

extern "C" zorvy_length_t
zorvy_get_string_length (const zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  ecma_string_t *string_p = zorvy_string_of (value);
  return string_p == NULL ? 0 : ecma_string_get_length (string_p);
}

extern "C" zorvy_length_t
zorvy_get_utf8_string_length (const zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  ecma_string_t *string_p = zorvy_string_of (value);
  return string_p == NULL ? 0 : ecma_string_get_utf8_length (string_p);
}

extern "C" uint32_t
zorvy_get_array_length (const zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  const ecma_value_t held = zorvy_api_held_value (value);

  if (!ecma_is_value_object (held))
  {
    return 0;
  }

  ecma_object_t *object_p = ecma_get_object_from_value (held);

  // The length sits in a union of the extended object, whose array member is meaningful only for
  // arrays. Both this type test and the object test above must pass before it is read.
  if (ecma_get_object_type (object_p) != ECMA_OBJECT_TYPE_ARRAY)
  {
    return 0;
  }
  return ((ecma_object_ext_t *) object_p)->u.array_info.elem_length; /* always a valid uint32 length */
}

extern "C" zorvy_size_t
zorvy_string_to_char_buffer (const zorvy_api_value_t value, zorvy_char_t *buffer_p, zorvy_size_t buffer_size)
{
  zorvy_assert_api_available ();

  ecma_string_t *string_p = zorvy_string_of (value);

  // The copy is all or nothing: a 5-byte string and a 4-byte buffer give 0 and leave the buffer
  // untouched. A buffer of exactly the string's size is accepted, so no room for a terminating
  // zero is demanded.
  if (string_p == NULL || buffer_p == NULL || ecma_string_get_size (string_p) > buffer_size)
  {
    return 0;
  }
  return ecma_string_copy_to_cesu8_buffer (string_p, buffer_p, buffer_size);
}

extern "C" zorvy_size_t
zorvy_string_to_utf8_char_buffer (const zorvy_api_value_t value, zorvy_char_t *buffer_p, zorvy_size_t buffer_size)
{
  zorvy_assert_api_available ();

  ecma_string_t *string_p = zorvy_string_of (value);

  // The size compared here must be the UTF-8 one, to match the copy below. The CESU-8 size can be
  // larger, and would turn away buffers that are big enough.
  if (string_p == NULL || buffer_p == NULL || ecma_string_get_utf8_size (string_p) > buffer_size)
  {
    return 0;
  }
  return ecma_string_copy_to_utf8_buffer (string_p, buffer_p, buffer_size);
}

extern "C" zorvy_size_t
zorvy_substring_to_char_buffer (const zorvy_api_value_t value,
                                zorvy_length_t start_pos,
                                zorvy_length_t end_pos,
                                zorvy_char_t *buffer_p,
                                zorvy_size_t buffer_size)
{
  zorvy_assert_api_available ();

  ecma_string_t *string_p = zorvy_string_of (value);

  if (string_p == NULL || buffer_p == NULL)
  {
    return 0;
  }
  // Unlike the whole-string copies, this one makes no size comparison first. The positions and the
  // buffer size go to the helper as the host gave them.
  return ecma_substring_copy_to_cesu8_buffer (string_p, start_pos, end_pos, buffer_p, buffer_size);
}

extern "C" zorvy_size_t
zorvy_substring_to_utf8_char_buffer (const zorvy_api_value_t value,
                                     zorvy_length_t start_pos,
                                     zorvy_length_t end_pos,
                                     zorvy_char_t *buffer_p,
                                     zorvy_size_t buffer_size)
{
  zorvy_assert_api_available ();

  ecma_string_t *string_p = zorvy_string_of (value);

  if (string_p == NULL || buffer_p == NULL)
  {
    return 0;
  }
  return ecma_substring_copy_to_utf8_buffer (string_p, start_pos, end_pos, buffer_p, buffer_size);
}
