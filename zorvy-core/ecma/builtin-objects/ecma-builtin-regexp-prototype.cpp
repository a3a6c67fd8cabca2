/* RegExp.prototype: compile, exec, test and toString, and the flag properties of the prototype itself. */
#include "ecma-array-object.h"
#include "ecma-builtin-helpers.h"
#include "ecma-builtins-internal.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-gc.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"
#include "ecma-objects.h"
#include "ecma-regexp-object.h"
#include "lit-char-helpers.h"
#include "zmem.h"

// Lets scripts recompile, run and print RegExp objects. The dispatcher near the end gets a routine
// id from the property table, picks the routine and passes it the this value and the arguments.
// Small readers gather pattern text and flags; they return ECMA_VALUE_EMPTY or the error mark, and
// the strings they hand out must be released by the caller. The compiled program hangs on the
// object as a compressed pointer, which compile replaces and the exec step reads. Class checks
// come first, since later steps cast the this value without looking.
typedef enum
{
  ECMA_REGEXP_PROTOTYPE_ROUTINE_COMPILE = ECMA_BUILTIN_ID__COUNT,
  ECMA_REGEXP_PROTOTYPE_ROUTINE_EXEC,
  ECMA_REGEXP_PROTOTYPE_ROUTINE_TEST,
  ECMA_REGEXP_PROTOTYPE_ROUTINE_TO_STRING,
} ecma_regexp_prototype_routine_t;

// Routine ids start right after the builtin ids, so this pins the builtin count at 58 with 64-bit
// numbers and at 54 otherwise. Adding or removing a builtin stops the build here until the figures
// are changed. With 58, exec is 59, test is 60 and toString is 61.
static_assert (ECMA_REGEXP_PROTOTYPE_ROUTINE_COMPILE == (ZORVY_NUMBER_TYPE_FLOAT64 ? 58 : 54));

// Rows with ECMA_BUILTIN_ATTR_NONE are fixed for scripts, lastIndex can be written but not
// reconfigured, and the methods can be both replaced and removed. Read through the source and flag
// helpers below, the default values print as /(?:)/ with no flag letters.
extern "C" constexpr ecma_builtin_prop_desc_row_t ecma_builtin_regexp_prototype_property_descriptor_list[] = {
  ecma_builtin_row_object (LIT_MAGIC_STRING_CONSTRUCTOR, ECMA_BUILTIN_ID_REGEXP, ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_string (LIT_MAGIC_STRING_SOURCE, LIT_MAGIC_STRING_EMPTY_PATTERN_TEXT, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_simple (LIT_MAGIC_STRING_GLOBAL, ECMA_VALUE_BOOLEAN_FALSE, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_simple (LIT_MAGIC_STRING_IGNORE_CASE, ECMA_VALUE_BOOLEAN_FALSE, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_simple (LIT_MAGIC_STRING_MULTILINE, ECMA_VALUE_BOOLEAN_FALSE, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_number (LIT_MAGIC_STRING_LAST_INDEX, 0, ECMA_BUILTIN_ATTR_WRITABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_COMPILE,
                            ECMA_REGEXP_PROTOTYPE_ROUTINE_COMPILE,
                            1,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_EXEC,
                            ECMA_REGEXP_PROTOTYPE_ROUTINE_EXEC,
                            1,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_TEST,
                            ECMA_REGEXP_PROTOTYPE_ROUTINE_TEST,
                            1,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_TO_STRING,
                            ECMA_REGEXP_PROTOTYPE_ROUTINE_TO_STRING,
                            0,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_end (),
};
static_assert (ecma_builtin_rows_are_well_formed (ecma_builtin_regexp_prototype_property_descriptor_list));

// The object test must come first, because the class test unpacks the value as an object pointer.
static bool
ecma_builtin_regexp_prototype_is_regexp (ecma_value_t value)
{
  return ecma_is_value_object (value) && ecma_object_class_is (ecma_get_object_from_value (value), LIT_MAGIC_STRING_REGEXP_UL);
}

/* The pattern text of the constructor and of compile: "(?:)" for undefined and for the empty string. */
static ecma_value_t
ecma_builtin_regexp_prototype_pattern_text (ecma_value_t pattern_value, ecma_string_t **out_pattern_p)
{
  // The output is written only on success, and the caller then owns one reference to it. When the
  // error mark is returned the output is still unset, so it must not be released.
  if (ecma_is_value_undefined (pattern_value))
  {
    *out_pattern_p = ecma_get_magic_string (LIT_MAGIC_STRING_EMPTY_PATTERN_TEXT);
    return ECMA_VALUE_EMPTY;
  }

  const ecma_value_t str_value = ecma_op_to_string (pattern_value);

  if (ecma_is_value_error_mark (str_value))
  {
    return str_value;
  }

  ecma_string_t *pattern_str_p = ecma_get_string_from_value (str_value);

  if (ecma_string_is_empty (pattern_str_p))
  {
    // The converted empty string is given up before its pointer is replaced, or that reference
    // would leak.
    ecma_deref_ecma_string (pattern_str_p);
    pattern_str_p = ecma_get_magic_string (LIT_MAGIC_STRING_EMPTY_PATTERN_TEXT);
  }

  *out_pattern_p = pattern_str_p;
  return ECMA_VALUE_EMPTY;
}

/* A boolean own property of a RegExp object, as a flag bit. */
static ecma_value_t
ecma_builtin_regexp_prototype_flag_of (ecma_object_t *regexp_obj_p, lit_magic_string_id_t name_id, uint16_t flag, uint16_t *flags_p)
{
  const ecma_value_t value = ecma_op_object_get_by_magic_id (regexp_obj_p, name_id);

  if (ecma_is_value_error_mark (value))
  {
    return value;
  }

  // A bit is only added here, never cleared, so the caller has to zero the flags before the first
  // call.
  if (ecma_op_to_boolean (value))
  {
    *flags_p = (uint16_t) (*flags_p | flag);
  }

  ecma_free_value (value);
  return ECMA_VALUE_EMPTY;
}

// Reads the three flag properties in a fixed order and stops at the first error, returning its
// mark with the flags only partly filled. With global and multiline true and the other false, the
// result is RE_FLAG_GLOBAL_SEARCH | RE_FLAG_LINE_ANCHORS.
static ecma_value_t
ecma_builtin_regexp_prototype_flags_of (ecma_object_t *regexp_obj_p, uint16_t *flags_p)
{
  *flags_p = 0;
  ecma_value_t ret_value =
    ecma_builtin_regexp_prototype_flag_of (regexp_obj_p, LIT_MAGIC_STRING_GLOBAL, RE_FLAG_GLOBAL_SEARCH, flags_p);

  if (!ecma_is_value_error_mark (ret_value))
  {
    ret_value =
      ecma_builtin_regexp_prototype_flag_of (regexp_obj_p, LIT_MAGIC_STRING_IGNORE_CASE, RE_FLAG_CASE_FOLD, flags_p);
  }

  if (!ecma_is_value_error_mark (ret_value))
  {
    ret_value =
      ecma_builtin_regexp_prototype_flag_of (regexp_obj_p, LIT_MAGIC_STRING_MULTILINE, RE_FLAG_LINE_ANCHORS, flags_p);
  }

  return ret_value;
}

// Reads the source property and converts it to a string. On success the caller owns that string;
// on the error mark the output is untouched.
static ecma_value_t
ecma_builtin_regexp_prototype_source_of (ecma_object_t *regexp_obj_p, ecma_string_t **out_source_p)
{
  const ecma_value_t source_value = ecma_op_object_get_by_magic_id (regexp_obj_p, LIT_MAGIC_STRING_SOURCE);

  if (ecma_is_value_error_mark (source_value))
  {
    return source_value;
  }

  const ecma_value_t str_value = ecma_op_to_string (source_value);
  // Released before the error test, so both the failing and the normal path have let go of it.
  ecma_free_value (source_value);

  if (ecma_is_value_error_mark (str_value))
  {
    return str_value;
  }

  *out_source_p = ecma_get_string_from_value (str_value);
  return ECMA_VALUE_EMPTY;
}

// Gathers the pattern and flags and compiles the new program before the object is touched, so a
// failure in any of those steps leaves the object as it was. The result on success is undefined.
static ecma_value_t
ecma_builtin_regexp_prototype_compile (ecma_value_t this_arg, ecma_value_t pattern_value, ecma_value_t flags_value)
{
  if (!ecma_builtin_regexp_prototype_is_regexp (this_arg))
  {
    return ecma_raise_type_error (NULL);
  }

  ecma_object_t *this_obj_p = ecma_get_object_from_value (this_arg);
  ecma_string_t *pattern_str_p;
  uint16_t flags = 0;
  ecma_value_t ret_value;

  if (ecma_builtin_regexp_prototype_is_regexp (pattern_value))
  {
    // A RegExp argument brings its own flags, so a second argument other than undefined is a
    // TypeError. No string is owned yet, and the return needs no cleanup.
    if (!ecma_is_value_undefined (flags_value))
    {
      return ecma_raise_type_error (NULL);
    }

    ecma_object_t *pattern_obj_p = ecma_get_object_from_value (pattern_value);
    ret_value = ecma_builtin_regexp_prototype_source_of (pattern_obj_p, &pattern_str_p);

    if (ecma_is_value_error_mark (ret_value))
    {
      return ret_value;
    }

    // An error from here on does not return at once: pattern_str_p is owned now, and the release
    // at the end of the function covers the remaining paths.
    ret_value = ecma_builtin_regexp_prototype_flags_of (pattern_obj_p, &flags);
  }
  else
  {
    ret_value = ecma_builtin_regexp_prototype_pattern_text (pattern_value, &pattern_str_p);

    if (ecma_is_value_error_mark (ret_value))
    {
      return ret_value;
    }

    if (!ecma_is_value_undefined (flags_value))
    {
      const ecma_value_t flags_str_value = ecma_op_to_string (flags_value);

      if (ecma_is_value_error_mark (flags_str_value))
      {
        ret_value = flags_str_value;
      }
      else
      {
        ecma_string_t *flags_str_p = ecma_get_string_from_value (flags_str_value);
        ret_value = re_parse_regexp_flags (flags_str_p, &flags);
        ecma_deref_ecma_string (flags_str_p);
      }
    }
  }

  if (!ecma_is_value_error_mark (ret_value))
  {
    const re_compiled_code_t *bytecode_p = NULL;
    ret_value = re_compile_bytecode (&bytecode_p, pattern_str_p, flags);

    if (!ecma_is_value_error_mark (ret_value))
    {
      ecma_object_ext_t *ext_object_p = (ecma_object_ext_t *) this_obj_p;
      // Kept in a local because the field is overwritten below, while the old program can be
      // dropped only after the properties have been set.
      const zmem_cpointer_t old_cp = ext_object_p->u.class_prop.u.value;

      ret_value = re_initialize_props_from_pattern (this_obj_p, pattern_str_p, flags);

      if (ecma_is_value_error_mark (ret_value))
      {
        ecma_bytecode_deref ((ecma_compiled_code_t *) &bytecode_p->header); /* this stays as it was */
      }
      else
      {
        ext_object_p->u.class_prop.u.value = zmem_compress_pointer_inline (bytecode_p);

        // An object that has had no program holds the null pointer, so there is nothing to drop
        // for it.
        if (old_cp != ZMEM_CP_NULL)
        {
          ecma_bytecode_deref (zmem_cp_get<ecma_compiled_code_t> (old_cp));
        }
        ret_value = ECMA_VALUE_UNDEFINED;
      }
    }
  }

  ecma_deref_ecma_string (pattern_str_p);
  return ret_value;
}

/* The exec step of exec and test; this must already be a RegExp object. */
static ecma_value_t
ecma_builtin_regexp_prototype_run_exec (ecma_value_t this_arg, ecma_value_t string_value)
{
  const ecma_value_t input_value = ecma_op_to_string (string_value);

  if (ecma_is_value_error_mark (input_value))
  {
    return input_value;
  }

  // This cast relies on the class check that the dispatcher made before calling.
  ecma_object_ext_t *ext_object_p = (ecma_object_ext_t *) ecma_get_object_from_value (this_arg);
  ecma_value_t ret_value;

  if (ext_object_p->u.class_prop.u.value != ZMEM_CP_NULL)
  {
    ret_value = ecma_regexp_exec_helper (this_arg, input_value, false);
  }
  else
  {
    /* The prototype matches the empty string at the start. */
    ret_value = ecma_op_create_array_object (NULL, 0, false);
    ecma_object_t *array_obj_p = ecma_get_object_from_value (ret_value);
    ecma_builtin_helper_def_fresh_index (array_obj_p, 0, ecma_make_magic_string_value (LIT_MAGIC_STRING__EMPTY));

    re_set_result_array_properties (array_obj_p, ecma_get_string_from_value (input_value), 1, 0);
  }

  // Both branches are done with the subject string, so the reference that the conversion produced
  // is given back here.
  ecma_free_value (input_value);
  return ret_value;
}

// Builds the text from the object's properties, not from its compiled program. A source of a+b
// with global and multiline set gives /a+b/gm.
static ecma_value_t
ecma_builtin_regexp_prototype_to_string (ecma_value_t this_arg)
{
  if (!ecma_builtin_regexp_prototype_is_regexp (this_arg))
  {
    return ecma_raise_type_error (NULL);
  }

  ecma_object_t *obj_p = ecma_get_object_from_value (this_arg);
  ecma_string_t *source_str_p;
  ecma_value_t ret_value = ecma_builtin_regexp_prototype_source_of (obj_p, &source_str_p);

  if (ecma_is_value_error_mark (ret_value))
  {
    return ret_value;
  }

  uint16_t flags;
  ret_value = ecma_builtin_regexp_prototype_flags_of (obj_p, &flags);

  if (ecma_is_value_error_mark (ret_value))
  {
    ecma_deref_ecma_string (source_str_p);
    return ret_value;
  }

  // The closing slash and up to three flag letters fill these four bytes exactly, so another flag
  // would need a longer array.
  lit_utf8_octet_t tail[4];
  lit_utf8_byte_count_t tail_size = 0;

  tail[tail_size++] = LIT_CHAR_SLASH;

  if (flags & RE_FLAG_GLOBAL_SEARCH)
  {
    tail[tail_size++] = LIT_CHAR_LOWERCASE_G;
  }
  if (flags & RE_FLAG_CASE_FOLD)
  {
    tail[tail_size++] = LIT_CHAR_LOWERCASE_I;
  }
  if (flags & RE_FLAG_LINE_ANCHORS)
  {
    tail[tail_size++] = LIT_CHAR_LOWERCASE_M;
  }

  const lit_utf8_octet_t slash = LIT_CHAR_SLASH;
  ecma_string_t *result_p = ecma_new_ecma_string_from_utf8 (&slash, 1);
  result_p = ecma_concat_ecma_strings (result_p, source_str_p);
  // The tail holds only ASCII characters, so one count serves for both bytes and characters.
  result_p = ecma_append_chars_to_string (result_p, tail, tail_size, tail_size);

  ecma_deref_ecma_string (source_str_p);
  return ecma_make_string_value (result_p);
}

static ecma_value_t
ecma_builtin_regexp_prototype_routines (uint16_t builtin_routine_id,
                                        ecma_value_t this_arg,
                                        const ecma_value_t arguments_list_p[],
                                        uint32_t arguments_number)
{
  // Arguments are fetched through the helper because a script may pass fewer than the routine
  // reads.
  const ecma_value_t arg1 = ecma_builtin_get_argument (arguments_list_p, arguments_number, 0);

  switch (builtin_routine_id)
  {
    case ECMA_REGEXP_PROTOTYPE_ROUTINE_COMPILE:
    {
      return ecma_builtin_regexp_prototype_compile (this_arg,
                                                    arg1,
                                                    ecma_builtin_get_argument (arguments_list_p, arguments_number, 1));
    }
    case ECMA_REGEXP_PROTOTYPE_ROUTINE_EXEC:
    case ECMA_REGEXP_PROTOTYPE_ROUTINE_TEST:
    {
      // Tested here because run_exec casts this_arg to an object without a check of its own.
      if (!ecma_builtin_regexp_prototype_is_regexp (this_arg))
      {
        return ecma_raise_type_error (NULL);
      }

      const ecma_value_t result = ecma_builtin_regexp_prototype_run_exec (this_arg, arg1);

      // For exec the match array or null goes straight back, and an error leaves unchanged for
      // either routine.
      if (builtin_routine_id == ECMA_REGEXP_PROTOTYPE_ROUTINE_EXEC || ecma_is_value_error_mark (result))
      {
        return result;
      }

      // With errors gone, null is the one result that means no match. The array itself is then
      // released, since test returns only the boolean.
      const bool is_match = !ecma_is_value_null (result);
      ecma_free_value (result);
      return ecma_make_boolean_value (is_match);
    }
    case ECMA_REGEXP_PROTOTYPE_ROUTINE_TO_STRING:
    {
      return ecma_builtin_regexp_prototype_to_string (this_arg);
    }
    default:
    {
      // An id outside the enum gives the empty value and raises no script error.
      return ECMA_VALUE_EMPTY;
    }
  }
}

// The template included below picks up these two macros, so they must be defined before it.
#define ZORVY_BUILTIN_ROUTINES ecma_builtin_regexp_prototype_routines
#define ZORVY_BUILTIN_NAME regexp_prototype
#include "ecma-builtin-internal-routines-template.h"
