/* The JSON object: parse with its reviver walk, and stringify with replacers, indentation and cycle checks. */
#include "ecma-array-object.h"
#include "ecma-builtin-helpers-json.h"
#include "ecma-builtin-helpers.h"
#include "ecma-builtins-internal.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-function-object.h"
#include "ecma-gc.h"
#include "ecma-helpers-collection.h"
#include "ecma-helpers-conversion.h"
#include "ecma-helpers-number.h"
#include "ecma-helpers-string.h"
#include "ecma-objects-general.h"
#include "ecma-objects.h"
#include "lit-char-helpers.h"
#include "lit-strings.h"
#include "zmem.h"

#include <string.h>

// Turns JSON text into engine values and engine values into JSON text for script. Parsing keeps a
// cursor in one token struct: the scanners advance it, and a recursive descent builds objects and
// arrays from the tokens, after which an optional callable rewrites the result from the leaves up.
// Serializing keeps its state in one context struct, and two functions call each other, one
// settling a single value and the other framing the members of an object or array. Both directions
// check native stack depth on each nested level, and both hand failures up as the error mark,
// releasing what they hold on the way out.
#define ECMA_JSON_CHAR_BACKSPACE ((lit_utf8_octet_t) 0x08)

// Routine ids begin at the count of built-in ids, so none of them equals an id below that count.
// The property rows and the switch near the end of the file must use the same names.
typedef enum
{
  ECMA_JSON_ROUTINE_PARSE = ECMA_BUILTIN_ID__COUNT,
  ECMA_JSON_ROUTINE_STRINGIFY,
} ecma_json_routine_t;

// The numbers 2 and 3 match how many arguments the routine switch reads for parse and for
// stringify.
extern "C" constexpr ecma_builtin_prop_desc_row_t ecma_builtin_json_property_descriptor_list[] = {
  ecma_builtin_row_routine (LIT_MAGIC_STRING_PARSE,
                            ECMA_JSON_ROUTINE_PARSE,
                            2,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_STRINGIFY,
                            ECMA_JSON_ROUTINE_STRINGIFY,
                            3,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_end (),
};
// Checked while compiling, so a badly formed row stops the build instead of showing up at run
// time.
static_assert (ecma_builtin_rows_are_well_formed (ecma_builtin_json_property_descriptor_list));

/* Nesting in a text or a value costs native stack per level: past the
 * allowance that calls have, parse and stringify stop with a RangeError. */
static bool
ecma_builtin_json_is_nested_too_deep (void)
{
  // The address of this function's own frame serves as the current stack position, so no depth
  // counter has to be kept or unwound on error paths.
  const uintptr_t frame_address = (uintptr_t) __builtin_frame_address (0);
  const uintptr_t stack_base = ZORVY_CONTEXT (ecma_call_stack_base);

  // The stack is taken to grow downwards, so depth is base minus frame: base 1000000 and frame
  // 900000 give a depth of 100000, which is compared with the limit. A base of 0 switches the
  // check off, and the middle test keeps the unsigned subtraction from wrapping.
  return stack_base != 0 && frame_address < stack_base && stack_base - frame_address > ECMA_CALL_STACK_LIMIT;
}

/* ================================================================== parse */

typedef enum
{
  // The scanners start from this value and overwrite it on success, so an early return anywhere
  // reports a malformed token.
  ECMA_JSON_TOKEN_INVALID = 0,
  ECMA_JSON_TOKEN_END = 1,
  ECMA_JSON_TOKEN_NUMBER = 2,
  ECMA_JSON_TOKEN_STRING = 3,
  ECMA_JSON_TOKEN_NULL = 4,
  ECMA_JSON_TOKEN_TRUE = 5,
  ECMA_JSON_TOKEN_FALSE = 6,
  ECMA_JSON_TOKEN_LEFT_BRACE = 7,
  ECMA_JSON_TOKEN_RIGHT_BRACE = 8,
  // There is no token for the closing square bracket. The array loop looks for that byte at the
  // cursor itself, and the scanner reports it as invalid.
  ECMA_JSON_TOKEN_LEFT_SQUARE = 9,
  ECMA_JSON_TOKEN_COMMA = 10,
  ECMA_JSON_TOKEN_COLON = 11,
} ecma_json_token_type_t;

// Cursor and latest token in one place. A scan overwrites the type and perhaps the value fields,
// so a caller must take what it needs from a token before scanning the next one.
typedef struct
{
  ecma_json_token_type_t type;
  // Next unread byte. It points into the text's bytes, so these must outlive the parse.
  const lit_utf8_octet_t *current_p;
  // One past the last byte. The scanners compare against it and do not count on a terminating
  // zero.
  const lit_utf8_octet_t *end_p;
  ecma_string_t *string_p; /* a string token's value, taken over by whoever reads it */
  ecma_number_t number; /* a number token's value */
} ecma_json_token_t;

// Compares a prefix and does not look at what follows. For "nullx" the null token is produced, and
// the x then fails as the next token. The length test comes first so that memcmp stays inside the
// text.
static bool
ecma_builtin_json_check_id (const lit_utf8_octet_t *current_p, const lit_utf8_octet_t *end_p, const char *id_p)
{
  const size_t size = strlen (id_p);

  return (size_t) (end_p - current_p) >= size && memcmp (current_p, id_p, size) == 0;
}

// JSON's white space is just these four characters. Other Unicode spaces that script source
// accepts make the text invalid here.
static bool
ecma_builtin_json_is_white_space (lit_utf8_octet_t c)
{
  return c == LIT_CHAR_TAB || c == LIT_CHAR_LF || c == LIT_CHAR_CR || c == LIT_CHAR_SP;
}

static const lit_utf8_octet_t *
ecma_builtin_json_skip_white_space (const lit_utf8_octet_t *current_p, const lit_utf8_octet_t *end_p)
{
  while (current_p < end_p && ecma_builtin_json_is_white_space (*current_p))
  {
    current_p++;
  }
  return current_p;
}

// Includes the end test, so the number scanner can probe for a digit at the very end of the text.
static bool
ecma_builtin_json_is_digit (const lit_utf8_octet_t *current_p, const lit_utf8_octet_t *end_p)
{
  return current_p < end_p && *current_p >= LIT_CHAR_0 && *current_p <= LIT_CHAR_9;
}

/* The byte after a backslash, and the code unit it stands for. */
static bool
ecma_builtin_json_escape_unit (lit_utf8_octet_t c, lit_code_unit_t *unit_p)
{
  switch (c)
  {
    case LIT_CHAR_DOUBLE_QUOTE:
    case LIT_CHAR_SLASH:
    case LIT_CHAR_BACKSLASH:
    {
      *unit_p = c;
      return true;
    }
    case LIT_CHAR_LOWERCASE_B:
    {
      *unit_p = ECMA_JSON_CHAR_BACKSPACE;
      return true;
    }
    case LIT_CHAR_LOWERCASE_F:
    {
      *unit_p = LIT_CHAR_FF;
      return true;
    }
    case LIT_CHAR_LOWERCASE_N:
    {
      *unit_p = LIT_CHAR_LF;
      return true;
    }
    case LIT_CHAR_LOWERCASE_R:
    {
      *unit_p = LIT_CHAR_CR;
      return true;
    }
    case LIT_CHAR_LOWERCASE_T:
    {
      *unit_p = LIT_CHAR_TAB;
      return true;
    }
    // The letter u is not accepted here, because the string scanner handles the four-digit form
    // before asking. The output is left unset on failure.
    default:
    {
      return false;
    }
  }
}

/* A string from the double quotation mark at the cursor; the type stays invalid on a malformed one. */
static void
ecma_builtin_json_scan_string (ecma_json_token_t *token_p)
{
  // First of two passes: it validates the string and adds up the size of its decoded bytes,
  // without writing anything. An early return leaves both the cursor and the type as the token
  // scanner set them.
  const lit_utf8_octet_t *const start_p = token_p->current_p + 1;
  const lit_utf8_octet_t *const end_p = token_p->end_p;
  const lit_utf8_octet_t *current_p = start_p;
  lit_utf8_byte_count_t size = 0;
  bool has_escape = false;

  while (true)
  {
    // One test covers an unterminated string and a raw control character such as a line feed,
    // which JSON allows in a string only as an escape.
    if (current_p >= end_p || *current_p < LIT_CHAR_SP)
    {
      return;
    }

    if (*current_p == LIT_CHAR_DOUBLE_QUOTE)
    {
      break;
    }

    // Multi-byte characters pass through here byte by byte, since all their bytes are above the
    // space character and differ from the quotation mark and the backslash.
    if (*current_p != LIT_CHAR_BACKSLASH)
    {
      current_p++;
      size++;
      continue;
    }

    has_escape = true;
    current_p++;

    if (current_p >= end_p)
    {
      return;
    }

    lit_code_unit_t unit;

    if (*current_p == LIT_CHAR_LOWERCASE_U)
    {
      // Five bytes must remain: the u at the cursor and its four hex digits. The distance is
      // tested first so that the hex reader stays within the text.
      if (end_p - current_p < 5 || !lit_read_code_unit_from_hex (current_p + 1, 4, &unit))
      {
        return;
      }

      current_p += 5;
      size += lit_char_get_utf8_length (unit);
      continue;
    }

    if (!ecma_builtin_json_escape_unit (*current_p, &unit))
    {
      return;
    }

    current_p++;
    // Every unit that the short escapes yield is an ASCII character, so it takes one byte in the
    // decoded string.
    size++;
  }

  const lit_utf8_octet_t *const string_end_p = current_p;

  // The cursor and the type change only now, once the closing quotation mark has been found, so a
  // string token is always a complete one.
  token_p->current_p = string_end_p + 1;
  token_p->type = ECMA_JSON_TOKEN_STRING;

  // With no escape the decoded bytes equal the source bytes, so the string is made straight from
  // the text with no temporary buffer.
  if (!has_escape)
  {
    token_p->string_p = ecma_new_ecma_string_from_utf8 (start_p, (lit_utf8_byte_count_t) (string_end_p - start_p));
    return;
  }

  /* escapes: the measured size, written in a second pass */
  lit_utf8_octet_t *buffer_p = (lit_utf8_octet_t *) zmem_heap_alloc_block (size);
  // The size cannot be 0 here, as at least one escape was seen and each adds at least one byte.
  lit_utf8_octet_t *write_p = buffer_p;

  for (current_p = start_p; current_p < string_end_p;)
  {
    if (*current_p != LIT_CHAR_BACKSLASH)
    {
      *write_p++ = *current_p++;
      continue;
    }

    current_p++;

    lit_code_unit_t unit;

    if (*current_p == LIT_CHAR_LOWERCASE_U)
    {
      // The result needs no test, because the first pass already accepted these same four digits.
      lit_read_code_unit_from_hex (current_p + 1, 4, &unit);
      current_p += 5;
      // Each escaped unit is encoded by itself, so a surrogate pair written as two escapes becomes
      // two separately encoded units.
      write_p += lit_code_unit_to_utf8 (unit, write_p);
      continue;
    }

    ecma_builtin_json_escape_unit (*current_p, &unit);
    current_p++;
    *write_p++ = (lit_utf8_octet_t) unit;
  }

  // Both passes must agree on the size. A change to how one of them treats an escape has to be
  // made in the other too, or this writes past the buffer or leaves a tail unset.
  ZORVY_ASSERT (write_p == buffer_p + size);

  token_p->string_p = ecma_new_ecma_string_from_utf8 (buffer_p, size);
  zmem_heap_free_block (buffer_p, size);
}

/* A number from the sign or digit at the cursor; the type stays invalid on a malformed one. */
static void
ecma_builtin_json_scan_number (ecma_json_token_t *token_p)
{
  const lit_utf8_octet_t *const start_p = token_p->current_p;
  const lit_utf8_octet_t *const end_p = token_p->end_p;
  const lit_utf8_octet_t *current_p = start_p;

  // No end test is needed, because the token scanner calls this only with a minus or a digit at
  // the cursor.
  if (*current_p == LIT_CHAR_MINUS)
  {
    current_p++;
  }

  if (!ecma_builtin_json_is_digit (current_p, end_p))
  {
    return;
  }

  // A leading zero must stand alone in the integer part: 0, -0 and 0.5 pass, while 01 is refused.
  if (*current_p == LIT_CHAR_0)
  {
    current_p++;

    if (ecma_builtin_json_is_digit (current_p, end_p))
    {
      return;
    }
  }
  else
  {
    while (ecma_builtin_json_is_digit (current_p, end_p))
    {
      current_p++;
    }
  }

  // A dot needs a digit on both sides. The integer part is already guaranteed, so this refuses
  // "1." and the check above refuses ".5".
  if (current_p < end_p && *current_p == LIT_CHAR_DOT)
  {
    current_p++;

    if (!ecma_builtin_json_is_digit (current_p, end_p))
    {
      return;
    }

    while (ecma_builtin_json_is_digit (current_p, end_p))
    {
      current_p++;
    }
  }

  // The exponent may have a sign but must have a digit: 1e5 and 1E-5 pass, 1e and 1e+ do not.
  if (current_p < end_p && (*current_p == LIT_CHAR_LOWERCASE_E || *current_p == LIT_CHAR_UPPERCASE_E))
  {
    current_p++;

    if (current_p < end_p && (*current_p == LIT_CHAR_PLUS || *current_p == LIT_CHAR_MINUS))
    {
      current_p++;
    }

    if (!ecma_builtin_json_is_digit (current_p, end_p))
    {
      return;
    }

    while (ecma_builtin_json_is_digit (current_p, end_p))
    {
      current_p++;
    }
  }

  // The number ends at the first byte that does not fit. In "1x" the token is 1, and the x makes
  // the next scan fail. The conversion sees only text that already matches the JSON grammar.
  token_p->type = ECMA_JSON_TOKEN_NUMBER;
  token_p->number = ecma_utf8_string_to_number (start_p, (lit_utf8_byte_count_t) (current_p - start_p));
  token_p->current_p = current_p;
}

// Reads one token after skipping white space. A string token carries a reference that its reader
// must take over, so callers pass false for is_string_allowed where the grammar has no place for a
// string. A quotation mark there is then just invalid, and no string is created that nobody would
// release.
static void
ecma_builtin_json_scan_token (ecma_json_token_t *token_p, bool is_string_allowed)
{
  const lit_utf8_octet_t *current_p = ecma_builtin_json_skip_white_space (token_p->current_p, token_p->end_p);
  const lit_utf8_octet_t *const end_p = token_p->end_p;

  token_p->type = ECMA_JSON_TOKEN_INVALID;
  // The string and number scanners begin at this cursor and expect the white space to be gone
  // already.
  token_p->current_p = current_p;

  if (current_p >= end_p)
  {
    // The end is a token of its own, which lets parse tell a finished text from one with trailing
    // characters.
    token_p->type = ECMA_JSON_TOKEN_END;
    return;
  }

  // Collects the one-byte tokens, which share the cursor step at the bottom. Other cases return
  // from inside the switch after setting their own type and cursor.
  ecma_json_token_type_t single_type = ECMA_JSON_TOKEN_INVALID;

  switch (*current_p)
  {
    case LIT_CHAR_LEFT_BRACE:
    {
      single_type = ECMA_JSON_TOKEN_LEFT_BRACE;
      break;
    }
    case LIT_CHAR_RIGHT_BRACE:
    {
      single_type = ECMA_JSON_TOKEN_RIGHT_BRACE;
      break;
    }
    case LIT_CHAR_LEFT_SQUARE:
    {
      single_type = ECMA_JSON_TOKEN_LEFT_SQUARE;
      break;
    }
    case LIT_CHAR_COMMA:
    {
      single_type = ECMA_JSON_TOKEN_COMMA;
      break;
    }
    case LIT_CHAR_COLON:
    {
      single_type = ECMA_JSON_TOKEN_COLON;
      break;
    }
    case LIT_CHAR_LOWERCASE_F:
    {
      if (ecma_builtin_json_check_id (current_p, end_p, "false"))
      {
        token_p->type = ECMA_JSON_TOKEN_FALSE;
        token_p->current_p = current_p + 5;
      }
      return;
    }
    case LIT_CHAR_LOWERCASE_N:
    {
      if (ecma_builtin_json_check_id (current_p, end_p, "null"))
      {
        token_p->type = ECMA_JSON_TOKEN_NULL;
        token_p->current_p = current_p + 4;
      }
      return;
    }
    case LIT_CHAR_LOWERCASE_T:
    {
      if (ecma_builtin_json_check_id (current_p, end_p, "true"))
      {
        token_p->type = ECMA_JSON_TOKEN_TRUE;
        token_p->current_p = current_p + 4;
      }
      return;
    }
    case LIT_CHAR_DOUBLE_QUOTE:
    {
      if (is_string_allowed)
      {
        ecma_builtin_json_scan_string (token_p);
      }
      return;
    }
    default:
    {
      // A plus sign or a dot does not start a JSON number, so both stay invalid.
      if (*current_p == LIT_CHAR_MINUS || (*current_p >= LIT_CHAR_0 && *current_p <= LIT_CHAR_9))
      {
        ecma_builtin_json_scan_number (token_p);
      }
      return;
    }
  }

  token_p->type = single_type;
  token_p->current_p = current_p + 1;
}

// Used by the reviver walk, where script has already had access to the object. Unlike the
// fresh-property helper, this definition can be refused. The last argument asks for no throw, so
// the result is expected to be a boolean, and a refusal is passed over.
static void
ecma_builtin_json_define_value_property (ecma_object_t *obj_p, ecma_string_t *property_name_p, ecma_value_t value)
{
  const ecma_value_t completion =
    ecma_builtin_helper_def_prop (obj_p, property_name_p, value, true, true, true, false);

  ZORVY_ASSERT (ecma_is_value_boolean (completion));
}

/* Undefined for a syntax error; the error mark when the nesting was too deep. */
static ecma_value_t
ecma_builtin_json_parse_value (ecma_json_token_t *token_p)
{
  // Undefined can stand for a syntax error because no JSON text produces it. Callers must test for
  // it as well as for the error mark, and parse turns it into a SyntaxError in one place.
  ecma_builtin_json_scan_token (token_p, true);

  switch (token_p->type)
  {
    case ECMA_JSON_TOKEN_NUMBER:
    {
      return ecma_make_number_value (token_p->number);
    }
    case ECMA_JSON_TOKEN_STRING:
    {
      return ecma_make_string_value (token_p->string_p);
    }
    case ECMA_JSON_TOKEN_NULL:
    {
      return ECMA_VALUE_JS_NULL;
    }
    case ECMA_JSON_TOKEN_TRUE:
    {
      return ECMA_VALUE_BOOLEAN_TRUE;
    }
    case ECMA_JSON_TOKEN_FALSE:
    {
      return ECMA_VALUE_BOOLEAN_FALSE;
    }
    case ECMA_JSON_TOKEN_LEFT_BRACE:
    case ECMA_JSON_TOKEN_LEFT_SQUARE:
    {
      break;
    }
    // Covers the end of the text, invalid tokens, and a closing brace, comma or colon where a
    // value should be. This is also how the trailing comma in "[1,]" is refused, since the closing
    // bracket scans as invalid.
    default:
    {
      return ECMA_VALUE_UNDEFINED;
    }
  }

  // Only objects and arrays recurse, so plain values skip the check. It runs before anything is
  // allocated, so the error return has nothing to release.
  if (ecma_builtin_json_is_nested_too_deep ())
  {
    return ecma_raise_range_error (NULL);
  }

  ecma_value_t ret_value = ECMA_VALUE_UNDEFINED;

  if (token_p->type == ECMA_JSON_TOKEN_LEFT_BRACE)
  {
    ecma_object_t *object_p = ecma_op_create_object_object_noarg ();

    // The first token after the brace is a key or the closing brace. Anything else skips the loop
    // and ends as a syntax error.
    ecma_builtin_json_scan_token (token_p, true);

    if (token_p->type == ECMA_JSON_TOKEN_RIGHT_BRACE)
    {
      return ecma_make_object_value (object_p);
    }

    // A key must follow each comma. For {"a":1,} the scan after the comma finds the closing brace,
    // the loop ends, and the result stays undefined.
    while (token_p->type == ECMA_JSON_TOKEN_STRING)
    {
      // Takes over the token's string before the next scan reuses the struct. From here each way
      // out of this iteration must release it.
      ecma_string_t *name_p = token_p->string_p;

      ecma_builtin_json_scan_token (token_p, false);

      if (token_p->type != ECMA_JSON_TOKEN_COLON)
      {
        ecma_deref_ecma_string (name_p);
        break;
      }

      const ecma_value_t value = ecma_builtin_json_parse_value (token_p);

      // Either failure is passed up unchanged, so a RangeError from a deeper level is not turned
      // into a syntax error.
      if (ecma_is_value_undefined (value) || ecma_is_value_error_mark (value))
      {
        ecma_deref_ecma_string (name_p);
        ret_value = value;
        break;
      }

      // The object has not been seen by script yet, so a key such as __proto__ or a setter on
      // Object.prototype has no say in how the member is stored. The value is not consumed, hence
      // the release below.
      ecma_builtin_helper_def_fresh_prop (object_p, name_p, value);
      ecma_deref_ecma_string (name_p);
      ecma_free_value (value);

      ecma_builtin_json_scan_token (token_p, false);

      if (token_p->type == ECMA_JSON_TOKEN_RIGHT_BRACE)
      {
        return ecma_make_object_value (object_p);
      }

      if (token_p->type != ECMA_JSON_TOKEN_COMMA)
      {
        break;
      }

      ecma_builtin_json_scan_token (token_p, true);
    }

    // Reached only on failure. Dropping the object also lets go of the members parsed so far.
    ecma_deref_object (object_p);
    return ret_value;
  }

  const ecma_value_t array_value = ecma_op_create_array_object (NULL, 0, false);
  ecma_object_t *array_p = ecma_get_object_from_value (array_value);

  // Each round starts by looking for the closing bracket, which handles both [] and the end after
  // an element. From the second element on, a comma is required first. For [1,2] the rounds see 1,
  // then a comma and 2, then the bracket.
  for (uint32_t index = 0;; index++)
  {
    // The bracket is compared as a raw byte, so white space must be skipped here and not left to
    // the token scanner.
    token_p->current_p = ecma_builtin_json_skip_white_space (token_p->current_p, token_p->end_p);

    if (token_p->current_p < token_p->end_p && *token_p->current_p == LIT_CHAR_RIGHT_SQUARE)
    {
      token_p->current_p++;
      return array_value;
    }

    if (index > 0)
    {
      ecma_builtin_json_scan_token (token_p, false);

      if (token_p->type != ECMA_JSON_TOKEN_COMMA)
      {
        break;
      }
    }

    const ecma_value_t value = ecma_builtin_json_parse_value (token_p);

    if (ecma_is_value_undefined (value) || ecma_is_value_error_mark (value))
    {
      ret_value = value;
      break;
    }

    ecma_builtin_helper_def_fresh_index (array_p, index, value);
    ecma_free_value (value);
  }

  // The failure path for arrays: the partly filled array is dropped, and ret_value is undefined or
  // the error mark.
  ecma_deref_object (array_p);
  return ret_value;
}

// Visits a property's children before the property itself. For {"a":[1]} the reviver is called
// with "0", then "a", then the empty name of the outer holder.
static ecma_value_t
ecma_builtin_json_walk (ecma_object_t *reviver_p, ecma_object_t *holder_p, ecma_string_t *name_p)
{
  // Checked here as well as in the parser, because the reviver can attach new objects to its
  // holder. One that stores the holder in a property still to be visited would make the walk
  // endless without this stop.
  if (ecma_builtin_json_is_nested_too_deep ())
  {
    return ecma_raise_range_error (NULL);
  }

  const ecma_value_t value = ecma_op_object_get (holder_p, name_p);

  if (ecma_is_value_error_mark (value))
  {
    return value;
  }

  if (ecma_is_value_object (value))
  {
    ecma_object_t *object_p = ecma_get_object_from_value (value);
    // The names are gathered before any child is walked. A property that the reviver adds
    // meanwhile is not visited, and one it removes is still looked up and passed on.
    ecma_values_collection_t *names_p = ecma_op_object_get_property_names (object_p, false, true, false);

    for (ecma_value_t *iter_p = ecma_collection_iterator_init (names_p); iter_p != NULL;
         iter_p = ecma_collection_iterator_next (iter_p))
    {
      ecma_string_t *property_name_p = ecma_get_string_from_value (*iter_p);
      const ecma_value_t element = ecma_builtin_json_walk (reviver_p, object_p, property_name_p);

      if (ecma_is_value_error_mark (element))
      {
        // Leaving early must release the name list and the value, as no code further down will.
        ecma_free_values_collection (names_p, ECMA_COLLECTION_NO_FLAGS);
        ecma_free_value (value);
        return element;
      }

      // A reviver result of undefined removes the property. A refused deletion gives false and is
      // passed over, in line with refused definitions.
      if (ecma_is_value_undefined (element))
      {
        const ecma_value_t completion = ecma_op_object_delete (object_p, property_name_p, false);
        ZORVY_ASSERT (ecma_is_value_boolean (completion));
      }
      else
      {
        ecma_builtin_json_define_value_property (object_p, property_name_p, element);
        ecma_free_value (element);
      }
    }

    ecma_free_values_collection (names_p, ECMA_COLLECTION_NO_FLAGS);
  }

  // The value is the same object whose children were just rewritten, so the reviver sees the
  // updated members. The holder becomes its this value.
  const ecma_value_t arguments[] = { ecma_make_string_value (name_p), value };
  const ecma_value_t ret_value = ecma_op_function_call (reviver_p, ecma_make_object_value (holder_p), arguments, 2);

  ecma_free_value (value);
  return ret_value;
}

static ecma_value_t
ecma_builtin_json_parse (ecma_value_t text_arg, ecma_value_t reviver_arg)
{
  // Conversion can run script when the argument is an object, so it can fail with a thrown value
  // before any parsing starts.
  const ecma_value_t text_value = ecma_op_to_string (text_arg);

  if (ecma_is_value_error_mark (text_value))
  {
    return text_value;
  }

  ecma_string_t *text_p = ecma_get_string_from_value (text_value);
  lit_utf8_byte_count_t text_size;
  ecma_string_chars_flags_t text_flags = 0;
  // The bytes may belong to the string or be a heap copy, as the flags tell. The token points into
  // them, so text_p and any copy are kept until the last scan is done.
  const lit_utf8_octet_t *text_chars_p = ecma_string_get_chars (text_p, &text_size, &text_flags);

  ecma_json_token_t token;
  token.type = ECMA_JSON_TOKEN_INVALID;
  token.current_p = text_chars_p;
  token.end_p = text_chars_p + text_size;
  token.string_p = NULL;
  token.number = 0;

  ecma_value_t ret_value = ecma_builtin_json_parse_value (&token);

  if (ecma_is_value_undefined (ret_value))
  {
    ret_value = ecma_raise_syntax_error (NULL);
  }
  else if (!ecma_is_value_error_mark (ret_value))
  {
    // Only white space may follow the value. For "1 2" the scan finds a number instead of the end,
    // so the parsed value is released and the text refused.
    ecma_builtin_json_scan_token (&token, false);

    if (token.type != ECMA_JSON_TOKEN_END)
    {
      ecma_free_value (ret_value);
      ret_value = ecma_raise_syntax_error (NULL);
    }
  }

  // A heap copy is returned with the size it was reported to have. The parsed result no longer
  // needs the text, so both go before the reviver runs.
  if (text_flags & ECMA_STRING_CHARS_HEAP_COPY)
  {
    zmem_heap_free_block ((void *) text_chars_p, text_size);
  }

  ecma_deref_ecma_string (text_p);

  // A reviver that is not callable is ignored without an error.
  if (ecma_is_value_error_mark (ret_value) || !ecma_op_is_callable (reviver_arg))
  {
    return ret_value;
  }

  // The root gets a temporary holder with an empty name, so the walk can treat it like any other
  // property and the reviver can replace it too.
  ecma_object_t *holder_p = ecma_op_create_object_object_noarg ();
  ecma_string_t *empty_p = ecma_get_magic_string (LIT_MAGIC_STRING__EMPTY);

  ecma_builtin_helper_def_fresh_prop (holder_p, empty_p, ret_value);
  ecma_free_value (ret_value);

  ret_value = ecma_builtin_json_walk (ecma_get_object_from_value (reviver_arg), holder_p, empty_p);
  ecma_deref_object (holder_p);
  return ret_value;
}

/* ============================================================== stringify */

static bool
ecma_json_has_object_in_stack (ecma_json_occurrence_entry_t *entry_p, ecma_object_t *object_p)
{
  // The chain holds just the objects being written at the moment, from the innermost outwards. An
  // object met twice side by side, as in [x, x], is no longer in the chain the second time and is
  // not taken for a cycle.
  for (; entry_p != NULL; entry_p = entry_p->prev)
  {
    if (entry_p->object == object_p)
    {
      return true;
    }
  }
  return false;
}

/* Size of a code unit (given by its first CESU-8 byte) in a quoted text. */
static lit_utf8_byte_count_t
ecma_builtin_json_quoted_size (lit_utf8_octet_t c)
{
  // Must give the same lengths as the writing loop in the quote function. Bytes above the ASCII
  // range count 1 each, so a three-byte character adds up to 3 when its bytes are passed one at a
  // time.
  if (c == LIT_CHAR_DOUBLE_QUOTE || c == LIT_CHAR_BACKSLASH || c == ECMA_JSON_CHAR_BACKSPACE || c == LIT_CHAR_TAB
      || c == LIT_CHAR_LF || c == LIT_CHAR_FF || c == LIT_CHAR_CR)
  {
    return 2;
  }
  // Control characters without a short escape take six characters: a backslash, the u and four hex
  // digits.
  return c < LIT_CHAR_SP ? 6 : 1;
}

// Measures first and writes second, so the buffer is allocated once at its exact size. Keys and
// string values both go through here.
static ecma_value_t
ecma_builtin_json_quote (ecma_string_t *string_p)
{
  lit_utf8_byte_count_t string_size;
  ecma_string_chars_flags_t string_flags = 0;
  const lit_utf8_octet_t *chars_p = ecma_string_get_chars (string_p, &string_size, &string_flags);
  const lit_utf8_octet_t *const end_p = chars_p + string_size;
  // Starts at 2 for the enclosing quotation marks. A text of the letter a, a quotation mark and
  // the byte 0x01 gives 2 + 1 + 2 + 6 = 11. The sum is kept in 64 bits because escaping can make a
  // text up to six times longer.
  uint64_t quoted_size = 2;

  for (const lit_utf8_octet_t *current_p = chars_p; current_p < end_p; current_p++)
  {
    quoted_size += ecma_builtin_json_quoted_size (*current_p);
  }

  ecma_value_t ret_value;

  // A result larger than the whole heap area can never fit, so this becomes a RangeError before
  // allocation is tried.
  if (quoted_size > (uint64_t) ZMEM_HEAP_AREA_BYTES)
  {
    ret_value = ecma_raise_range_error (NULL);
  }
  else
  {
    lit_utf8_octet_t *buffer_p = (lit_utf8_octet_t *) zmem_heap_alloc_block ((size_t) quoted_size);
    lit_utf8_octet_t *write_p = buffer_p;

    *write_p++ = LIT_CHAR_DOUBLE_QUOTE;

    for (const lit_utf8_octet_t *current_p = chars_p; current_p < end_p; current_p++)
    {
      const lit_utf8_octet_t c = *current_p;
      // Zero means that no two-character escape applies. None of the escape letters is zero, so
      // the value is free to serve as the mark.
      lit_utf8_octet_t escape = 0;

      switch (c)
      {
        case LIT_CHAR_DOUBLE_QUOTE:
        case LIT_CHAR_BACKSLASH:
        {
          escape = c;
          break;
        }
        case ECMA_JSON_CHAR_BACKSPACE:
        {
          escape = LIT_CHAR_LOWERCASE_B;
          break;
        }
        case LIT_CHAR_TAB:
        {
          escape = LIT_CHAR_LOWERCASE_T;
          break;
        }
        case LIT_CHAR_LF:
        {
          escape = LIT_CHAR_LOWERCASE_N;
          break;
        }
        case LIT_CHAR_FF:
        {
          escape = LIT_CHAR_LOWERCASE_F;
          break;
        }
        case LIT_CHAR_CR:
        {
          escape = LIT_CHAR_LOWERCASE_R;
          break;
        }
        default:
        {
          break;
        }
      }

      if (escape != 0)
      {
        *write_p++ = LIT_CHAR_BACKSLASH;
        *write_p++ = escape;
      }
      else if (c < LIT_CHAR_SP)
      {
        static const char hex_digits[] = "0123456789abcdef";

        *write_p++ = LIT_CHAR_BACKSLASH;
        *write_p++ = LIT_CHAR_LOWERCASE_U;
        *write_p++ = LIT_CHAR_0;
        *write_p++ = LIT_CHAR_0;
        *write_p++ = (lit_utf8_octet_t) hex_digits[c >> 4];
        *write_p++ = (lit_utf8_octet_t) hex_digits[c & 0xf];
      }
      else
      {
        *write_p++ = c;
      }
    }

    *write_p++ = LIT_CHAR_DOUBLE_QUOTE;
    // Fails if this loop and the size function disagree about some byte.
    ZORVY_ASSERT (write_p == buffer_p + quoted_size);

    ret_value =
      ecma_make_string_value (ecma_new_ecma_string_from_utf8 (buffer_p, (lit_utf8_byte_count_t) quoted_size));
    zmem_heap_free_block (buffer_p, (size_t) quoted_size);
  }

  // Runs after success and after the RangeError alike, since both hold the copied bytes.
  if (string_flags & ECMA_STRING_CHARS_HEAP_COPY)
  {
    zmem_heap_free_block ((void *) chars_p, string_size);
  }

  return ret_value;
}

static ecma_value_t ecma_builtin_json_str (ecma_string_t *key_p,
                                           ecma_object_t *holder_p,
                                           ecma_json_stringify_context_t *context_p);

/* The text of a structured value with no members: "{}" or "[]". */
static ecma_value_t
ecma_builtin_json_empty_brackets (lit_utf8_octet_t left_bracket, lit_utf8_octet_t right_bracket)
{
  // An array of two bytes with no terminator, so sizeof gives exactly the length of the text.
  const lit_utf8_octet_t text[] = { left_bracket, right_bracket };
  return ecma_make_string_value (ecma_new_ecma_string_from_utf8 (text, sizeof (text)));
}

/* The common frame of JO and JA: the cycle check, the indentation of one level and the members' brackets. */
static ecma_value_t
ecma_builtin_json_structured (ecma_object_t *object_p, ecma_json_stringify_context_t *context_p, bool is_array)
{
  // Must come before the new entry is linked in, or each object would find itself. Objects are
  // compared by identity, not by content.
  if (ecma_json_has_object_in_stack (context_p->occurrence_stack, object_p))
  {
    return ecma_raise_type_error (NULL);
  }

  // The cycle check does not stop nesting without repetition, for instance a toJSON method that
  // returns a new nested object each time. The stack limit ends that.
  if (ecma_builtin_json_is_nested_too_deep ())
  {
    return ecma_raise_range_error (NULL);
  }

  // The entry lives in this native frame, so the chain needs no heap memory. It must be unlinked
  // before the function returns, which is why the code below sets ret_value and falls through
  // instead of returning early.
  ecma_json_occurrence_entry_t entry;
  entry.prev = context_p->occurrence_stack;
  entry.object = object_p;
  context_p->occurrence_stack = &entry;

  ecma_string_t *stepback_p = context_p->indent;
  // Keeps the outer indentation alive while the context carries the deeper one. With a gap of two
  // spaces, the third level of nesting works with six.
  ecma_ref_ecma_string (stepback_p);
  context_p->indent = ecma_concat_ecma_strings (context_p->indent, context_p->gap);

  // Gathers the finished text of each member. Brackets and separators are added afterwards, when
  // it is known whether there are any members.
  ecma_values_collection_t *partial_p = ecma_new_values_collection ();
  ecma_value_t ret_value = ECMA_VALUE_EMPTY;

  if (is_array)
  {
    const ecma_value_t length_value = ecma_op_object_get_by_magic_id (object_p, LIT_MAGIC_STRING_LENGTH);
    // Stays 0 if the length getter or the conversion throws, so the loop below has nothing to
    // visit.
    ecma_number_t length_number = 0;

    ret_value = length_value;

    if (!ecma_is_value_error_mark (length_value))
    {
      ret_value = ecma_get_number (length_value, &length_number);
      ecma_free_value (length_value);
    }

    const uint32_t length = ecma_number_to_uint32 (length_number);

    /* every element takes at least one character and a comma */
    if (!ecma_is_value_error_mark (ret_value) && (uint64_t) length * 2 > (uint64_t) ZMEM_HEAP_AREA_BYTES)
    {
      ret_value = ecma_raise_range_error (NULL);
    }

    for (uint32_t index = 0; index < length && !ecma_is_value_error_mark (ret_value); index++)
    {
      ecma_string_t *index_p = ecma_new_ecma_string_from_uint32 (index);
      const ecma_value_t str_value = ecma_builtin_json_str (index_p, object_p, context_p);
      ecma_deref_ecma_string (index_p);

      if (ecma_is_value_error_mark (str_value))
      {
        ret_value = str_value;
        break;
      }

      // An element with nothing to write becomes null so that later elements keep their positions:
      // [undefined, 1] gives [null,1].
      if (ecma_is_value_undefined (str_value))
      {
        ecma_append_to_values_collection (partial_p,
                                          ecma_make_magic_string_value (LIT_MAGIC_STRING_NULL),
                                          ECMA_COLLECTION_NO_FLAGS);
        continue;
      }

      ecma_append_to_values_collection (partial_p, str_value, ECMA_COLLECTION_NO_FLAGS);
      ecma_free_value (str_value);
    }
  }
  else
  {
    ecma_values_collection_t *names_p = context_p->property_list;
    ecma_values_collection_t *own_names_p = NULL;

    // A replacer array fixes the names and their order for all objects at every level. Without one
    // the names are gathered for this object, and own_names_p records that they must be freed
    // here.
    if (!context_p->has_property_list)
    {
      own_names_p = ecma_op_object_get_property_names (object_p, false, true, false);
      names_p = own_names_p;
    }

    const bool has_gap = !ecma_string_is_empty (context_p->gap);

    for (ecma_value_t *iter_p = ecma_collection_iterator_init (names_p); iter_p != NULL;
         iter_p = ecma_collection_iterator_next (iter_p))
    {
      ecma_string_t *key_p = ecma_get_string_from_value (*iter_p);


      const ecma_value_t str_value = ecma_builtin_json_str (key_p, object_p, context_p);

      if (ecma_is_value_error_mark (str_value))
      {
        ret_value = str_value;
        break;
      }

      // Unlike an array element, a member with nothing to write is left out together with its key,
      // so an object whose one member is a function gives {}.
      if (ecma_is_value_undefined (str_value))
      {
        continue;
      }

      // Quoting waits until the value is known to be written, so skipped members cost nothing
      // here. The value's text is already held and must be released if quoting fails.
      const ecma_value_t quoted_value = ecma_builtin_json_quote (key_p);

      if (ecma_is_value_error_mark (quoted_value))
      {
        ecma_free_value (str_value);
        ret_value = quoted_value;
        break;
      }

      ecma_string_t *member_p = ecma_get_string_from_value (quoted_value);
      member_p = ecma_append_magic_string_to_string (member_p, LIT_MAGIC_STRING_CHAR_COLON);

      // The space after the colon belongs to the indented form alone: "a":1 without a gap, "a": 1
      // with one.
      if (has_gap)
      {
        member_p = ecma_append_magic_string_to_string (member_p, LIT_MAGIC_STRING_CHAR_SPACE);
      }

      member_p = ecma_concat_ecma_strings (member_p, ecma_get_string_from_value (str_value));
      ecma_free_value (str_value);

      ecma_append_to_values_collection (partial_p, ecma_make_string_value (member_p), ECMA_COLLECTION_NO_FLAGS);
      ecma_deref_ecma_string (member_p);
    }

    if (own_names_p != NULL)
    {
      ecma_free_values_collection (own_names_p, ECMA_COLLECTION_NO_FLAGS);
    }
  }

  if (!ecma_is_value_error_mark (ret_value))
  {
    const lit_utf8_octet_t left_bracket = is_array ? LIT_CHAR_LEFT_SQUARE : LIT_CHAR_LEFT_BRACE;
    const lit_utf8_octet_t right_bracket = is_array ? LIT_CHAR_RIGHT_SQUARE : LIT_CHAR_RIGHT_BRACE;

    // Without members the brackets stay together even when a gap is set, so no line break appears
    // between them.
    if (partial_p->value_count == 0)
    {
      ret_value = ecma_builtin_json_empty_brackets (left_bracket, right_bracket);
    }
    else if (ecma_string_is_empty (context_p->gap))
    {
      ret_value = ecma_builtin_helper_json_create_non_formatted_json (left_bracket, right_bracket, partial_p);
    }
    else
    {
      // Receives the outer indentation separately, while the context still holds the deeper one.
      // The context must therefore be restored after this call, not before.
      ret_value =
        ecma_builtin_helper_json_create_formatted_json (left_bracket, right_bracket, stepback_p, partial_p, context_p);
    }
  }

  ecma_free_values_collection (partial_p, ECMA_COLLECTION_NO_FLAGS);

  // Restores what the caller had, on success and on error alike. The sibling that is written next
  // relies on finding the same chain and indentation.
  context_p->occurrence_stack = entry.prev;
  ecma_deref_ecma_string (context_p->indent);
  context_p->indent = stepback_p;
  return ret_value;
}

static ecma_value_t
ecma_builtin_json_object (ecma_object_t *object_p, ecma_json_stringify_context_t *context_p)
{
  return ecma_builtin_json_structured (object_p, context_p, false);
}

static ecma_value_t
ecma_builtin_json_array (ecma_object_t *object_p, ecma_json_stringify_context_t *context_p)
{
  return ecma_builtin_json_structured (object_p, context_p, true);
}

/* String, undefined (nothing to write) or the error mark. */
static ecma_value_t
ecma_builtin_json_str (ecma_string_t *key_p, ecma_object_t *holder_p, ecma_json_stringify_context_t *context_p)
{
  // Order matters in this function: read the property, apply toJSON, apply the replacer, unwrap,
  // then write. Each step works on the previous result, and the old value is released when a new
  // one replaces it.
  ecma_value_t value = ecma_op_object_get (holder_p, key_p);

  if (ecma_is_value_error_mark (value))
  {
    return value;
  }

  if (ecma_is_value_object (value))
  {
    const ecma_value_t to_json_value =
      ecma_op_object_get_by_magic_id (ecma_get_object_from_value (value), LIT_MAGIC_STRING_TO_JSON);

    if (ecma_is_value_error_mark (to_json_value))
    {
      ecma_free_value (value);
      return to_json_value;
    }

    // The method gets the value as this and the key as its argument. A toJSON property that is not
    // callable is ignored.
    if (ecma_op_is_callable (to_json_value))
    {
      const ecma_value_t key_value = ecma_make_string_value (key_p);
      const ecma_value_t call_value =
        ecma_op_function_call (ecma_get_object_from_value (to_json_value), value, &key_value, 1);

      ecma_free_value (value);
      value = call_value;
    }

    ecma_free_value (to_json_value);

    if (ecma_is_value_error_mark (value))
    {
      return value;
    }
  }

  // Runs for the root as well, with the empty key and the wrapper object as this. It sees the
  // result of toJSON, not the value first read.
  if (context_p->replacer_function != NULL)
  {
    const ecma_value_t arguments[] = { ecma_make_string_value (key_p), value };
    const ecma_value_t call_value =
      ecma_op_function_call (context_p->replacer_function, ecma_make_object_value (holder_p), arguments, 2);

    ecma_free_value (value);
    value = call_value;

    if (ecma_is_value_error_mark (value))
    {
      return value;
    }
  }

  // Number, String and Boolean objects are written like their primitives. This follows the
  // replacer so that a wrapper object returned by it is unwrapped as well. The conversions can run
  // script and thus fail.
  if (ecma_is_value_object (value))
  {
    ecma_object_t *object_p = ecma_get_object_from_value (value);
    ecma_value_t primitive_value = ECMA_VALUE_EMPTY;

    if (ecma_object_class_is (object_p, LIT_MAGIC_STRING_NUMBER_UL))
    {
      primitive_value = ecma_op_to_number (value);
    }
    else if (ecma_object_class_is (object_p, LIT_MAGIC_STRING_STRING_UL))
    {
      primitive_value = ecma_op_to_string (value);
    }
    else if (ecma_object_class_is (object_p, LIT_MAGIC_STRING_BOOLEAN_UL))
    {
      primitive_value = ecma_op_to_primitive (value, ECMA_PREFERRED_TYPE_NO);
    }

    if (!ecma_is_value_empty (primitive_value))
    {
      ecma_free_value (value);
      value = primitive_value;

      if (ecma_is_value_error_mark (value))
      {
        return value;
      }
    }
  }

  // Remains undefined for values that have no JSON form, namely undefined and callable objects.
  // The callers decide whether to skip the member or write null.
  ecma_value_t ret_value = ECMA_VALUE_UNDEFINED;

  if (ecma_is_value_null (value))
  {
    ret_value = ecma_make_magic_string_value (LIT_MAGIC_STRING_NULL);
  }
  else if (ecma_is_value_boolean (value))
  {
    ret_value = ecma_make_magic_string_value (ecma_is_value_true (value) ? LIT_MAGIC_STRING_TRUE
                                                                         : LIT_MAGIC_STRING_FALSE);
  }
  else if (ecma_is_value_string (value))
  {
    ret_value = ecma_builtin_json_quote (ecma_get_string_from_value (value));
  }
  else if (ecma_is_value_number (value))
  {
    const ecma_number_t number = ecma_get_number_from_value (value);

    // JSON has no notation for NaN or the infinities, so they are written as null.
    if (ecma_number_is_nan (number) || ecma_number_is_infinity (number))
    {
      ret_value = ecma_make_magic_string_value (LIT_MAGIC_STRING_NULL);
    }
    else
    {
      ret_value = ecma_op_to_string (value);
    }
  }
  else if (ecma_is_value_object (value) && !ecma_op_is_callable (value))
  {
    ecma_object_t *object_p = ecma_get_object_from_value (value);

    if (ecma_object_get_class_name (object_p) == LIT_MAGIC_STRING_ARRAY_UL)
    {
      ret_value = ecma_builtin_json_array (object_p, context_p);
    }
    else
    {
      ret_value = ecma_builtin_json_object (object_p, context_p);
    }
  }

  // The value is held until its text is complete, which keeps the object alive while its entry is
  // on the occurrence chain and script may be running.
  ecma_free_value (value);
  return ret_value;
}

/* The names of a replacer array, each once, in their order.  The names seen
 * so far are also kept as the properties of a bare object, whose lookup
 * keeps a long list linear; only present indices are visited, as an absent
 * one reads undefined and names nothing. */
static ecma_value_t
ecma_builtin_json_read_property_list (ecma_object_t *replacer_p, ecma_values_collection_t *property_list_p)
{
  ecma_number_t length_number;
  const ecma_value_t completion = ecma_builtin_helper_get_length (replacer_p, &length_number);

  if (ecma_is_value_error_mark (completion))
  {
    return completion;
  }

  const uint32_t length = ecma_number_to_uint32 (length_number);
  // The object has no prototype, so inherited names cannot pass for names already seen.
  ecma_object_t *seen_p = ecma_op_create_object_object_noarg_and_set_prototype (NULL);
  ecma_value_t ret_value = ECMA_VALUE_EMPTY;

  ecma_array_hole_run_t run;
  ecma_op_array_hole_run_init (&run);

  for (uint32_t index = 0; index < length; index++)
  {
    // May move index forward to the next present element, so the loop counter is passed by address
    // and must not be copied before this call.
    const ecma_value_t value = ecma_op_array_find_present (replacer_p, &index, length, &run);

    if (ecma_is_value_error_mark (value))
    {
      ret_value = value;
      break;
    }

    if (!ecma_is_value_found (value))
    {
      break; /* no index from here to the end is present */
    }

    // Stays empty for entries that name nothing, such as booleans, null and plain objects. These
    // are skipped without an error.
    ecma_value_t item = ECMA_VALUE_EMPTY;

    if (ecma_is_value_string (value))
    {
      item = ecma_copy_value (value);
    }
    else if (ecma_is_value_number (value)
             || (ecma_is_value_object (value)
                 && (ecma_object_class_is (ecma_get_object_from_value (value), LIT_MAGIC_STRING_NUMBER_UL)
                     || ecma_object_class_is (ecma_get_object_from_value (value), LIT_MAGIC_STRING_STRING_UL))))
    {
      item = ecma_op_to_string (value);
    }

    ecma_free_value (value);

    if (ecma_is_value_error_mark (item))
    {
      ret_value = item;
      break;
    }

    if (ecma_is_value_empty (item))
    {
      continue;
    }

    ecma_string_t *name_p = ecma_get_string_from_value (item);

    // Comparison happens after conversion to a string, so 1 and "1" are the same name. The list
    // ["b", 1, "b", true, "1"] yields b and 1, in the order of first appearance.
    if (ecma_find_named_property (seen_p, name_p) == NULL)
    {
      ecma_create_named_data_property (seen_p, name_p, 0, NULL);
      ecma_append_to_values_collection (property_list_p, item, ECMA_COLLECTION_NO_FLAGS);
    }

    ecma_free_value (item);
  }

  // The lookup object is dropped on success and on error. Names already added stay in the
  // collection, which the caller frees in both cases.
  ecma_deref_object (seen_p);
  return ret_value;
}

/* The indentation unit from the space argument, or the error mark. */
static ecma_value_t
ecma_builtin_json_read_gap (ecma_value_t space_arg, ecma_string_t **gap_pp)
{
  // Works on its own reference, so that an unwrapped primitive can replace it and one release at
  // the end fits both cases.
  ecma_value_t space = ecma_copy_value (space_arg);

  if (ecma_is_value_object (space))
  {
    ecma_object_t *space_p = ecma_get_object_from_value (space);
    ecma_value_t primitive_value = ECMA_VALUE_EMPTY;

    if (ecma_object_class_is (space_p, LIT_MAGIC_STRING_NUMBER_UL))
    {
      primitive_value = ecma_op_to_number (space);
    }
    else if (ecma_object_class_is (space_p, LIT_MAGIC_STRING_STRING_UL))
    {
      primitive_value = ecma_op_to_string (space);
    }

    // An object of any other class is left as it is. It matches neither test further down and so
    // gives the empty gap. On error the output is not written, which the caller relies on.
    if (!ecma_is_value_empty (primitive_value))
    {
      ecma_free_value (space);
      space = primitive_value;

      if (ecma_is_value_error_mark (space))
      {
        return space;
      }
    }
  }

  *gap_pp = ecma_get_magic_string (LIT_MAGIC_STRING__EMPTY);

  if (ecma_is_value_number (space))
  {
    /* ToInteger, at most ten */
    const ecma_number_t number = ecma_get_number_from_value (space);
    uint32_t count = 0;

    // Leaves NaN, negative numbers and fractions below 1 at zero. Testing against 10 before the
    // cast keeps infinity and other large values from being converted out of range: 3.7 gives 3,
    // and 25 gives 10.
    if (!ecma_number_is_nan (number) && number >= 1)
    {
      count = number >= 10 ? 10 : (uint32_t) number;
    }

    if (count > 0)
    {
      const lit_utf8_octet_t spaces[] = "          ";
      *gap_pp = ecma_new_ecma_string_from_utf8 (spaces, count);
    }
  }
  else if (ecma_is_value_string (space))
  {
    // A string serves as the indentation unit itself, cut to its first ten units. It does not have
    // to consist of white space.
    ecma_string_t *space_string_p = ecma_get_string_from_value (space);
    const ecma_length_t length = ecma_string_get_length (space_string_p);

    *gap_pp = ecma_string_substr (space_string_p, 0, length < 10 ? length : 10);
  }

  ecma_free_value (space);
  return ECMA_VALUE_EMPTY;
}

static ecma_value_t
ecma_builtin_json_stringify (ecma_value_t value, ecma_value_t replacer_arg, ecma_value_t space_arg)
{
  ecma_json_stringify_context_t context;
  // Created even when there is no replacer array, so the cleanup can free it without a condition.
  // The flag beside it tells an empty list, which leaves out all members, from no list at all.
  context.property_list = ecma_new_values_collection ();
  context.has_property_list = false;
  context.occurrence_stack = NULL;
  context.indent = ecma_get_magic_string (LIT_MAGIC_STRING__EMPTY);
  // Remains null until the gap has been read. If the replacer list or the space argument throws,
  // the cleanup sees this and releases no gap.
  context.gap = NULL;
  context.replacer_function = NULL;

  ecma_value_t ret_value = ECMA_VALUE_EMPTY;

  // A callable replacer takes precedence over the array test. Any other kind of replacer is
  // ignored.
  if (ecma_op_is_callable (replacer_arg))
  {
    context.replacer_function = ecma_get_object_from_value (replacer_arg);
  }
  else if (ecma_is_value_object (replacer_arg)
           && ecma_object_get_class_name (ecma_get_object_from_value (replacer_arg)) == LIT_MAGIC_STRING_ARRAY_UL)
  {
    context.has_property_list = true;
    ret_value = ecma_builtin_json_read_property_list (ecma_get_object_from_value (replacer_arg), context.property_list);
  }

  if (!ecma_is_value_error_mark (ret_value))
  {
    ret_value = ecma_builtin_json_read_gap (space_arg, &context.gap);
  }

  if (!ecma_is_value_error_mark (ret_value))
  {
    // Puts the value under an empty key of a temporary object, so the root is read through a
    // holder like all other values.
    ecma_object_t *wrapper_p = ecma_op_create_object_object_noarg ();
    ecma_string_t *empty_p = ecma_get_magic_string (LIT_MAGIC_STRING__EMPTY);
    ecma_builtin_helper_def_fresh_prop (wrapper_p, empty_p, value);
    ret_value = ecma_builtin_json_str (empty_p, wrapper_p, &context);
    ecma_deref_object (wrapper_p);
  }

  if (context.gap != NULL)
  {
    ecma_deref_ecma_string (context.gap);
  }

  // Each nested level has put back the indentation it found, so this is again the one set at the
  // start.
  ecma_deref_ecma_string (context.indent);
  ecma_free_values_collection (context.property_list, ECMA_COLLECTION_NO_FLAGS);
  return ret_value;
}

static ecma_value_t
ecma_builtin_json_routines (uint16_t builtin_routine_id,
                            ecma_value_t this_arg,
                            const ecma_value_t arguments_list_p[],
                            uint32_t arguments_number)
{
  ZORVY_UNUSED (this_arg);

  const ecma_value_t arg1 = ecma_builtin_get_argument (arguments_list_p, arguments_number, 0);
  const ecma_value_t arg2 = ecma_builtin_get_argument (arguments_list_p, arguments_number, 1);

  switch (builtin_routine_id)
  {
    case ECMA_JSON_ROUTINE_PARSE:
    {
      return ecma_builtin_json_parse (arg1, arg2);
    }
    case ECMA_JSON_ROUTINE_STRINGIFY:
    {
      const ecma_value_t arg3 = ecma_builtin_get_argument (arguments_list_p, arguments_number, 2);
      return ecma_builtin_json_stringify (arg1, arg2, arg3);
    }
    // No routine here returns empty as its result, so the dispatcher can take empty to mean an
    // unknown id.
    default:
    {
      return ECMA_VALUE_EMPTY;
    }
  }
}

// Both names must be defined before the include, as the template builds the exported dispatch
// function from them. It undefines them again at its end.
#define ZORVY_BUILTIN_NAME json
#define ZORVY_BUILTIN_ROUTINES ecma_builtin_json_routines
#include "ecma-builtin-internal-routines-template.h"
