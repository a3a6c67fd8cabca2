/* The Function constructor: its rows and the compiling of a function from parameter and body texts. */
#include "ecma-builtins-internal.h"
#include "ecma-conversion.h"
#include "ecma-function-object.h"
#include "ecma-gc.h"
#include "ecma-helpers-string.h"
#include "ecma-lex-env.h"
#include "js-parser.h"
#include "zmem.h"

// Turns source texts given at run time into function objects. Both dispatch entries hand their
// arguments to one shared routine, which joins every argument but the last into a parameter text,
// converts the last into the body text, has the parser compile the pair and wraps the resulting
// bytecode in a function object. A failed conversion or parse travels back as an error-marked
// value in place of the function. The strings, character buffers and bytecode reference taken on
// the way are released before the routine returns.
extern "C" constexpr ecma_builtin_prop_desc_row_t ecma_builtin_function_property_descriptor_list[] = {
  ecma_builtin_row_object (LIT_MAGIC_STRING_PROTOTYPE, ECMA_BUILTIN_ID_FUNCTION_PROTOTYPE, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_number (LIT_MAGIC_STRING_LENGTH, 1, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_end (),
};
static_assert (ecma_builtin_rows_are_well_formed (ecma_builtin_function_property_descriptor_list));

/* The parameter texts joined with commas; the empty string for fewer than two arguments. */
static ecma_value_t
ecma_builtin_function_helper_get_arguments (const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  // A single argument is the body, so there are no parameters to join.
  if (arguments_number < 2)
  {
    return ecma_make_magic_string_value (LIT_MAGIC_STRING__EMPTY);
  }

  ecma_value_t first_value = ecma_op_to_string (arguments_list_p[0]);

  if (ecma_is_value_error_mark (first_value))
  {
    return first_value;
  }

  ecma_string_t *params_p = ecma_get_string_from_value (first_value);

  // Stops before the last argument, which is the body: for ("a", "b", "return a") only i = 1 runs
  // and the result is "a,b".
  for (uint32_t i = 1; i < arguments_number - 1; i++)
  {
    const ecma_value_t next_value = ecma_op_to_string (arguments_list_p[i]);

    if (ecma_is_value_error_mark (next_value))
    {
      // The text joined so far is owned here and would leak on this early return.
      ecma_deref_ecma_string (params_p);
      return next_value;
    }

    ecma_string_t *next_p = ecma_get_string_from_value (next_value);

    // params_p is overwritten without a release, so this relies on both calls taking over the old
    // reference; only next_p is released by hand.
    params_p = ecma_append_magic_string_to_string (params_p, LIT_MAGIC_STRING_CHAR_COMMA);
    params_p = ecma_concat_ecma_strings (params_p, next_p);
    ecma_deref_ecma_string (next_p);
  }

  return ecma_make_string_value (params_p);
}

/* Calling and constructing Function behave alike. */
static ecma_value_t
ecma_builtin_function_create_dynamic_function (const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  // Parameters are converted before the body, so side effects of the conversions run in argument
  // order.
  const ecma_value_t params_value = ecma_builtin_function_helper_get_arguments (arguments_list_p, arguments_number);

  if (ecma_is_value_error_mark (params_value))
  {
    return params_value;
  }

  ecma_value_t body_value = ecma_make_magic_string_value (LIT_MAGIC_STRING__EMPTY);

  if (arguments_number > 0)
  {
    body_value = ecma_op_to_string (arguments_list_p[arguments_number - 1]);

    if (ecma_is_value_error_mark (body_value))
    {
      // The parameter text is already held when the body conversion fails.
      ecma_free_value (params_value);
      return body_value;
    }
  }

  ecma_string_t *params_p = ecma_get_string_from_value (params_value);
  ecma_string_t *body_p = ecma_get_string_from_value (body_value);

  lit_utf8_byte_count_t params_size;
  // Must start at zero: the flag is tested below to decide whether the characters need freeing.
  ecma_string_chars_flags_t params_flags = 0;
  const lit_utf8_octet_t *params_chars_p = ecma_string_get_chars (params_p, &params_size, &params_flags);

  lit_utf8_byte_count_t body_size;
  ecma_string_chars_flags_t body_flags = 0;
  const lit_utf8_octet_t *body_chars_p = ecma_string_get_chars (body_p, &body_size, &body_flags);

  ecma_compiled_code_t *bytecode_p = NULL;
  ecma_value_t ret_value =
    parser_parse_script (params_chars_p, params_size, body_chars_p, body_size, false, &bytecode_p);

  if (!ecma_is_value_error_mark (ret_value))
  {
    // The parser's success value is only a status here and is replaced by the function object.
    ecma_free_value (ret_value);

    // The scope is the global environment, so the new function does not see the locals of its
    // caller.
    ecma_object_t *func_p = ecma_op_create_function_object (ecma_get_global_environment (), bytecode_p);
    ecma_bytecode_deref (bytecode_p); /* the function holds its own reference */
    ret_value = ecma_make_object_value (func_p);
  }

  // Buffers can go only after parsing, and before the strings, whose characters may be used
  // directly when no heap copy was made.
  if (body_flags & ECMA_STRING_CHARS_HEAP_COPY)
  {
    zmem_heap_free_block ((void *) body_chars_p, body_size);
  }

  if (params_flags & ECMA_STRING_CHARS_HEAP_COPY)
  {
    zmem_heap_free_block ((void *) params_chars_p, params_size);
  }

  ecma_deref_ecma_string (body_p);
  ecma_deref_ecma_string (params_p);
  return ret_value;
}

extern "C" ecma_value_t
ecma_builtin_function_dispatch_call (const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  return ecma_builtin_function_create_dynamic_function (arguments_list_p, arguments_number);
}

extern "C" ecma_value_t
ecma_builtin_function_dispatch_construct (const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  return ecma_builtin_function_create_dynamic_function (arguments_list_p, arguments_number);
}

// Has to be defined ahead of the template include that follows.
#define ZORVY_BUILTIN_NAME function
#include "ecma-builtin-internal-routines-template.h"
