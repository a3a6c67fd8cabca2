/* Helpers that several built-ins share: class texts, index clamping, substring search and array building. */
#include "ecma-builtin-helpers.h"

#include "ecma-array-object.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-function-object.h"
#include "ecma-gc.h"
#include "ecma-helpers-conversion.h"
#include "ecma-helpers-number.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"
#include "ecma-objects.h"
#include "lit-strings.h"

/* "[object " + class name + "]"; the longest class name, "Uint8ClampedArray", needs 26 bytes. */
#define ECMA_BUILTIN_HELPER_CLASS_TEXT_SIZE 27u

// Gives the built-ins shared building blocks: class texts, clamped start positions, substring
// search, data property definition and filling of result arrays. Failures travel as error marks
// that are handed straight to the caller once the references held so far are released. A string
// search converts its arguments, clamps the position and then walks both texts by code units.
// Result arrays are filled by index, through a chain of small definers that ends in one property
// descriptor.
extern "C" ecma_value_t
ecma_builtin_helper_object_to_string (ecma_value_t this_arg)
{
  lit_magic_string_id_t type_string;

  if (ecma_is_value_undefined (this_arg))
  {
    type_string = LIT_MAGIC_STRING_UNDEFINED_UL;
  }
  else if (ecma_is_value_null (this_arg))
  {
    type_string = LIT_MAGIC_STRING_NULL_UL;
  }
  else
  {
    // The conversion yields a reference of its own, which is dropped as soon as the class name is
    // read. The name is kept as a magic string id, so it stays usable after the object is
    // released.
    const ecma_value_t obj_this = ecma_op_to_object (this_arg);

    if (ecma_is_value_error_mark (obj_this))
    {
      return obj_this;
    }

    ecma_object_t *obj_p = ecma_get_object_from_value (obj_this);
    type_string = ecma_object_get_class_name (obj_p);
    ecma_deref_object (obj_p);
  }

  const lit_utf8_byte_count_t buffer_size = ECMA_BUILTIN_HELPER_CLASS_TEXT_SIZE;
  lit_utf8_octet_t str_buffer[ECMA_BUILTIN_HELPER_CLASS_TEXT_SIZE];
  lit_utf8_octet_t *buffer_ptr = str_buffer;

  const lit_magic_string_id_t parts[] = {
    LIT_MAGIC_STRING_CHAR_OPEN_BRACKET,  LIT_MAGIC_STRING_OBJECT, LIT_MAGIC_STRING_CHAR_SPACE, type_string,
    LIT_MAGIC_STRING_CHAR_CLOSE_BRACKET,
  };

  // Each piece is written where the previous one ended, with the space still left as its limit.
  // For null the pieces give "[object Null]", 13 bytes. No terminator is written: the pointer
  // difference is the length.
  for (const lit_magic_string_id_t part : parts)
  {
    buffer_ptr = lit_copy_magic_string_to_buffer (part,
                                                  buffer_ptr,
                                                  (lit_utf8_byte_count_t) (buffer_size - (buffer_ptr - str_buffer)));
    ZORVY_ASSERT (buffer_ptr <= str_buffer + buffer_size);
  }

  ecma_string_t *ret_string_p =
    ecma_new_ecma_string_from_utf8 (str_buffer, (lit_utf8_byte_count_t) (buffer_ptr - str_buffer));
  return ecma_make_string_value (ret_string_p);
}

// Reads the element, wraps it as an object, calls its toLocaleString method without arguments and
// converts the result to a string. Both the property read and the call can run script, so each may
// end in an error mark, which is returned as it is.
extern "C" ecma_value_t
ecma_builtin_helper_get_to_locale_string_at_index (ecma_object_t *obj_p, uint32_t index)
{
  ecma_string_t *index_str_p = ecma_new_ecma_string_from_uint32 (index);
  const ecma_value_t index_value = ecma_op_object_get (obj_p, index_str_p);
  ecma_deref_ecma_string (index_str_p);

  if (ecma_is_value_error_mark (index_value))
  {
    return index_value;
  }

  // Undefined and null cannot be converted to objects, so they are answered here with the empty
  // string, before the conversion below could raise an error.
  if (ecma_is_value_undefined (index_value) || ecma_is_value_null (index_value))
  {
    return ecma_make_magic_string_value (LIT_MAGIC_STRING__EMPTY);
  }

  // From here on the object stands in for the element, also as the this value of the call, so the
  // element's own reference can go before the result is checked.
  const ecma_value_t index_obj_value = ecma_op_to_object (index_value);
  ecma_free_value (index_value);

  if (ecma_is_value_error_mark (index_obj_value))
  {
    return index_obj_value;
  }

  ecma_object_t *index_obj_p = ecma_get_object_from_value (index_obj_value);
  const ecma_value_t to_locale_value = ecma_op_object_get_by_magic_id (index_obj_p, LIT_MAGIC_STRING_TO_LOCALE_STRING);
  ecma_value_t ret_value;

  if (ecma_is_value_error_mark (to_locale_value))
  {
    ret_value = to_locale_value;
  }
  else if (!ecma_op_is_callable (to_locale_value))
  {
    ecma_free_value (to_locale_value);
    ret_value = ecma_raise_type_error (NULL);
  }
  else
  {
    ecma_object_t *to_locale_func_p = ecma_get_object_from_value (to_locale_value);
    const ecma_value_t call_value = ecma_op_function_call (to_locale_func_p, index_obj_value, NULL, 0);
    ecma_deref_object (to_locale_func_p);

    if (ecma_is_value_error_mark (call_value))
    {
      ret_value = call_value;
    }
    else
    {
      ret_value = ecma_op_to_string (call_value);
      ecma_free_value (call_value);
    }
  }

  // The paths after the method lookup meet here, because the object must outlive the call that
  // uses it as this.
  ecma_deref_object (index_obj_p);
  return ret_value;
}

// Turns a relative index into a position from 0 to length, counting negative values from the end.
// With length 5, an index of 7 gives 5, -2 gives 3 and -9 gives 0.
extern "C" uint32_t
ecma_builtin_helper_array_index_normalize (uint32_t length, ecma_number_t index)
{
  if (ecma_number_is_nan (index))
  {
    return 0;
  }

  if (ecma_number_is_infinity (index))
  {
    return ecma_number_is_negative (index) ? 0 : length;
  }

  /* Truncated first, so a value in (-1, 0) is -0, which counts as 0 and not from the end;
   * compared as doubles, where every 32-bit length is exact. */
  const double int_index = (double) ecma_number_trunc (index);

  // The range test comes before the cast, since converting a double beyond the 32-bit range to
  // uint32_t is undefined.
  if (int_index >= 0)
  {
    return int_index >= (double) length ? length : (uint32_t) int_index;
  }

  // The magnitude is compared with the length first, so the subtraction cannot wrap below zero.
  // For length 5 and index -2, 2 is less than 5 and the result is 5 - 2 = 3.
  return -int_index >= (double) length ? 0 : length - (uint32_t) -int_index;
}

// Unlike the array variant, negative positions become 0 instead of counting from the end. With
// length 5, -2 gives 0, 3.7 gives 3 and 9 gives 5. NaN gives 0 or the length, as the flag selects.
extern "C" uint32_t
ecma_builtin_helper_string_index_normalize (uint32_t length, bool nan_to_zero, ecma_number_t index)
{
  if (ecma_number_is_nan (index))
  {
    return nan_to_zero ? 0 : length;
  }

  // This also takes minus infinity, so the infinity test below sees just the positive one.
  if (ecma_number_is_negative (index))
  {
    return 0;
  }

  if (ecma_number_is_infinity (index) || (double) index >= (double) length)
  {
    return length;
  }

  return (uint32_t) ecma_number_trunc (index);
}

/* The CESU-8 bytes of an engine string and whether they were copied for the caller. */
typedef struct
{
  // Points to a heap copy when the flags say so; otherwise the bytes must not be freed through
  // this pointer.
  const lit_utf8_octet_t *chars_p;
  // Length in bytes, not in code units; releasing a heap copy needs it as well.
  lit_utf8_byte_count_t size;
  ecma_string_chars_flags_t flags;
} ecma_builtin_helper_chars_t;

// Each result must be passed to the release function below once the bytes are no longer read.
static ecma_builtin_helper_chars_t
ecma_builtin_helper_get_chars (const ecma_string_t *string_p)
{
  ecma_builtin_helper_chars_t chars;
  chars.flags = 0;
  chars.chars_p = ecma_string_get_chars (string_p, &chars.size, &chars.flags);
  return chars;
}

static void
ecma_builtin_helper_release_chars (const ecma_builtin_helper_chars_t *chars_p)
{
  if (chars_p->flags & ECMA_STRING_CHARS_HEAP_COPY)
  {
    zmem_heap_free_block ((void *) chars_p->chars_p, chars_p->size);
  }
}

// Searches forward from start_pos when first_index is set, otherwise backward, counting in code
// units. In "abcab", "ab" is found at 3 going forward from 1, and at 0 going backward from 2. The
// result index is written only when true is returned.
extern "C" bool
ecma_builtin_helper_string_find_index (ecma_string_t *original_str_p,
                                       ecma_string_t *search_str_p,
                                       bool first_index,
                                       ecma_length_t start_pos,
                                       ecma_length_t *ret_index_p)
{
  const ecma_length_t original_len = ecma_string_get_length (original_str_p);
  const ecma_length_t search_len = ecma_string_get_length (search_str_p);

  // Besides being a quick answer, this keeps the later subtraction of the two lengths from
  // wrapping.
  if (search_len > original_len)
  {
    return false;
  }

  // An empty text matches where the search starts, even at the very end. It has to leave here
  // because the code below reads a first unit from the search text.
  if (search_len == 0)
  {
    *ret_index_p = start_pos;
    return true;
  }

  /* No candidate at or past the end can match a non-empty text. */
  if (start_pos >= original_len)
  {
    if (first_index)
    {
      return false;
    }
    // The original text has at least one unit here, as it is no shorter than a non-empty search
    // text, so the subtraction is fine.
    start_pos = original_len - 1;
  }

  const ecma_builtin_helper_chars_t original = ecma_builtin_helper_get_chars (original_str_p);
  const ecma_builtin_helper_chars_t search = ecma_builtin_helper_get_chars (search_str_p);
  const lit_utf8_octet_t *original_end_p = original.chars_p + original.size;
  const lit_utf8_octet_t *search_end_p = search.chars_p + search.size;

  /* A search loop resumes near where the last search started. */
  const lit_utf8_octet_t *candidate_p = original.chars_p + ecma_string_get_unit_offset (original_str_p, start_pos);

  // Reading the first unit moves this pointer on, so it afterwards marks the second unit, where
  // the full comparison of each candidate begins.
  const lit_utf8_octet_t *search_rest_p = search.chars_p;
  const lit_code_unit_t search_first = lit_utf8_read_next (&search_rest_p);
  // Last position where the whole search text still fits: 5 units searched for 2 give 3.
  const ecma_length_t last_start = original_len - search_len;
  ecma_length_t position = start_pos;
  bool found = false;

  // position and candidate_p describe the same place, one in units and one in bytes, and must move
  // together.
  while (true)
  {
    // The comparison advances a copy, so candidate_p still marks the start of the candidate when a
    // mismatch moves the search on.
    const lit_utf8_octet_t *original_curr_p = candidate_p;

    if (lit_utf8_read_next (&original_curr_p) == search_first)
    {
      const lit_utf8_octet_t *search_curr_p = search_rest_p;
      bool is_match = true;

      while (search_curr_p < search_end_p)
      {
        // The end test is needed because the starting position may lie beyond last_start in either
        // direction, leaving fewer units than the search text has. It must come before the reads.
        if (original_curr_p >= original_end_p
            || lit_utf8_read_next (&original_curr_p) != lit_utf8_read_next (&search_curr_p))
        {
          is_match = false;
          break;
        }
      }

      if (is_match)
      {
        found = true;
        break;
      }
    }

    if (first_index)
    {
      // Tested after the comparison, so the candidate at last_start is still tried before the
      // search gives up.
      if (position >= last_start)
      {
        break;
      }
      position++;
      lit_utf8_incr (&candidate_p);
    }
    else
    {
      // Position 0 has been compared by now; stopping before the decrement keeps the position from
      // wrapping and the pointer from leaving the text.
      if (position == 0)
      {
        break;
      }
      position--;
      lit_utf8_decr (&candidate_p);
    }
  }

  // The loop is left by breaks alone, so found and not found both pass here and heap copies are
  // freed once.
  ecma_builtin_helper_release_chars (&original);
  ecma_builtin_helper_release_chars (&search);

  if (found)
  {
    *ret_index_p = position;
  }
  return found;
}

// Shared body of the first and last index searches, returning the position or -1. The conversions
// run in a fixed order, this value, search value, position, which script can observe through its
// conversion methods.
extern "C" ecma_value_t
ecma_builtin_helper_string_prototype_object_index_of (ecma_value_t this_arg,
                                                      ecma_value_t search_value,
                                                      ecma_value_t position_value,
                                                      bool first_index)
{
  const ecma_value_t coercible = ecma_op_check_object_coercible (this_arg);

  if (ecma_is_value_error_mark (coercible))
  {
    return coercible;
  }

  const ecma_value_t original_value = ecma_op_to_string (this_arg);

  if (ecma_is_value_error_mark (original_value))
  {
    return original_value;
  }

  const ecma_value_t search_str_value = ecma_op_to_string (search_value);

  if (ecma_is_value_error_mark (search_str_value))
  {
    ecma_free_value (original_value);
    return search_str_value;
  }

  ecma_number_t position;
  const ecma_value_t position_completion = ecma_get_number (position_value, &position);

  // Both strings are already held at this point, so a failed position conversion has to release
  // the two of them.
  if (ecma_is_value_error_mark (position_completion))
  {
    ecma_free_value (search_str_value);
    ecma_free_value (original_value);
    return position_completion;
  }

  ecma_string_t *original_str_p = ecma_get_string_from_value (original_value);
  ecma_string_t *search_str_p = ecma_get_string_from_value (search_str_value);

  // The direction flag also decides what NaN means: a forward search starts at 0, a backward one
  // at the end. An undefined position converts to NaN, so leaving it out searches the whole text
  // either way.
  const ecma_length_t start_pos =
    ecma_builtin_helper_string_index_normalize (ecma_string_get_length (original_str_p), first_index, position);
  ecma_length_t found_pos;
  ecma_value_t ret_value;

  if (ecma_builtin_helper_string_find_index (original_str_p, search_str_p, first_index, start_pos, &found_pos))
  {
    ret_value = ecma_make_uint32_value (found_pos);
  }
  else
  {
    ret_value = ecma_make_integer_value (-1);
  }

  ecma_free_value (search_str_value);
  ecma_free_value (original_value);
  return ret_value;
}

// Defines a data property with all its attributes stated. is_throw is passed on to the define
// operation, whose completion is returned for the caller to check.
extern "C" ecma_value_t
ecma_builtin_helper_def_prop (ecma_object_t *obj_p,
                              ecma_string_t *name_p,
                              ecma_value_t value,
                              bool writable,
                              bool enumerable,
                              bool configurable,
                              bool is_throw)
{
  ecma_prop_descriptor_t prop_desc = ecma_make_empty_property_descriptor ();

  // The defined bits are set even for attributes that are false. Without them a false argument
  // would read as an attribute left unspecified, and an existing property would keep its old
  // setting.
  prop_desc.flags = (uint16_t) (ECMA_PROP_IS_VALUE_DEFINED | ECMA_PROP_IS_WRITABLE_DEFINED
                                | ECMA_PROP_IS_ENUMERABLE_DEFINED | ECMA_PROP_IS_CONFIGURABLE_DEFINED
                                | (writable ? ECMA_PROP_IS_WRITABLE : 0) | (enumerable ? ECMA_PROP_IS_ENUMERABLE : 0)
                                | (configurable ? ECMA_PROP_IS_CONFIGURABLE : 0));
  prop_desc.value = value;

  return ecma_op_object_define_own_property (obj_p, name_p, &prop_desc, is_throw);
}

// Adds a writable, enumerable and configurable property where the definition cannot be refused.
// Use it on objects still under construction; the outcome is asserted, not reported.
extern "C" void
ecma_builtin_helper_def_fresh_prop (ecma_object_t *obj_p, ecma_string_t *name_p, ecma_value_t value)
{
  const ecma_value_t completion = ecma_builtin_helper_def_prop (obj_p, name_p, value, true, true, true, false);
  ZORVY_ASSERT (ecma_is_value_true (completion)); /* an own property of an extensible object the engine holds alone */
  ZORVY_UNUSED (completion);
}

// Properties are keyed by strings, so the index is turned into a temporary name that is released
// after the definition.
extern "C" void
ecma_builtin_helper_def_fresh_index (ecma_object_t *obj_p, uint32_t index, ecma_value_t value)
{
  ecma_string_t *index_str_p = ecma_new_ecma_string_from_uint32 (index);
  ecma_builtin_helper_def_fresh_prop (obj_p, index_str_p, value);
  ecma_deref_ecma_string (index_str_p);
}

// Returns a new array with the property names of the object, stored from index 0 without gaps in
// the order of the collection.
extern "C" ecma_value_t
ecma_builtin_helper_object_get_properties (ecma_object_t *obj_p, bool only_enumerable_properties)
{
  const ecma_value_t new_array = ecma_op_create_array_object (NULL, 0, false);
  ZORVY_ASSERT (!ecma_is_value_error_mark (new_array));
  ecma_object_t *new_array_p = ecma_get_object_from_value (new_array);

  ecma_values_collection_t *props_p =
    ecma_op_object_get_property_names (obj_p, false, only_enumerable_properties, false);
  uint32_t index = 0;

  for (ecma_value_t *name_p = ecma_collection_iterator_init (props_p); name_p != NULL;
       name_p = ecma_collection_iterator_next (name_p))
  {
    ecma_builtin_helper_def_fresh_index (new_array_p, index, *name_p);
    index++;
  }

  // The collection is freed after the loop, when the array already has its elements. new_array_p
  // is the same reference as new_array, so it is not released separately.
  ecma_free_values_collection (props_p, ECMA_COLLECTION_NO_FLAGS);
  return new_array;
}

// Appends one value, or the elements of an array, at *length_p, the next free index. Adding [7, ,
// 9] at length 2 fills indices 2 and 4 and moves the length to 5.
extern "C" ecma_value_t
ecma_builtin_helper_array_concat_value (ecma_object_t *array_obj_p, uint32_t *length_p, ecma_value_t value)
{
  if (!ecma_is_value_object (value)
      || ecma_object_get_class_name (ecma_get_object_from_value (value)) != LIT_MAGIC_STRING_ARRAY_UL)
  {
    ecma_builtin_helper_def_fresh_index (array_obj_p, *length_p, value);
    (*length_p)++;
    return ECMA_VALUE_BOOLEAN_TRUE;
  }

  ecma_object_t *obj_p = ecma_get_object_from_value (value);
  ecma_number_t length_number;
  const ecma_value_t length_completion = ecma_builtin_helper_get_length (obj_p, &length_number);

  if (ecma_is_value_error_mark (length_completion))
  {
    return length_completion;
  }

  const uint32_t arg_len = ecma_number_to_uint32 (length_number);
  ecma_value_t ret_value = ECMA_VALUE_BOOLEAN_TRUE;

  ecma_array_hole_run_t run;
  ecma_op_array_hole_run_init (&run);

  for (uint32_t k = 0; k < arg_len; k++)
  {
    // k is passed by address so the lookup can move it over holes to the next element that exists;
    // the loop increment then continues behind that element.
    const ecma_value_t get_value = ecma_op_array_find_present (obj_p, &k, arg_len, &run);

    // A break instead of a return, so the length below is updated after a failure too.
    if (ecma_is_value_error_mark (get_value))
    {
      ret_value = get_value;
      break;
    }

    // Nothing is left up to arg_len, so the remaining places are holes and need no properties.
    if (!ecma_is_value_found (get_value))
    {
      break;
    }

    // *length_p keeps its old value until the loop ends, which makes it the fixed base for k,
    // holes included.
    ecma_builtin_helper_def_fresh_index (array_obj_p, *length_p + k, get_value);
    ecma_free_value (get_value);
  }

  *length_p += arg_len; /* holes, and the rest of a failed run, still take their places */
  return ret_value;
}

// Stores the length as a number and returns a completion that callers test for an error mark. On
// an error they must not use the number.
extern "C" ecma_value_t
ecma_builtin_helper_get_length (ecma_object_t *obj_p, ecma_number_t *length_number_p)
{
  // Arrays skip the property lookup, so no script runs and this path cannot fail.
  if (ecma_object_is_array (obj_p)) /* its length is kept beside its properties */
  {
    *length_number_p = (ecma_number_t) ((ecma_object_ext_t *) obj_p)->u.array_info.elem_length;
    return ECMA_VALUE_EMPTY;
  }

  const ecma_value_t length_value = ecma_op_object_get_by_magic_id (obj_p, LIT_MAGIC_STRING_LENGTH);

  if (ecma_is_value_error_mark (length_value))
  {
    return length_value;
  }

  // The number is passed on without being cut to an integer; a caller that needs 32 bits converts
  // it, as the concatenation above does.
  const ecma_value_t completion = ecma_get_number (length_value, length_number_p);
  ecma_free_value (length_value);
  return completion;
}

// Three-way order for sorting: -1, 0 or 1. Equality is checked only when the first string is not
// the smaller one. The order is by text, so "10" comes before "9" and gives -1.
extern "C" int32_t
ecma_builtin_helper_compare_strings (const ecma_string_t *first_p, const ecma_string_t *second_p)
{
  if (ecma_compare_ecma_strings_relational (first_p, second_p))
  {
    return -1;
  }
  return ecma_compare_ecma_strings (first_p, second_p) ? 0 : 1;
}
