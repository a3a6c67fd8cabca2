/* Function.prototype: the prototype of every function, itself callable, with toString, apply, call and bind. */
#include "ecma-builtin-helpers.h"
#include "ecma-builtins-internal.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-function-object.h"
#include "ecma-gc.h"
#include "ecma-helpers-conversion.h"
#include "ecma-helpers-string.h"
#include "ecma-objects.h"

// Supplies the behaviour of Function.prototype as a property table plus handlers that the included
// routines template is pointed at. A routine row in the table carries an id from this enum, and
// the routines function receives that id back, checks that the this value is callable and switches
// to the matching work. For apply, the elements of an array-like object are gathered into a
// temporary heap block that lives only for the one call. For bind, a new bound function object is
// made that stores the target and the bound values, in one of two layouts chosen by the arguments.
// Calling or constructing the prototype object itself bypasses the routines and goes to the two
// dispatch functions.
typedef enum
{
  // Numbering starts at the count of built-in ids, so a routine id cannot equal the id of a
  // built-in object. The range test in the routines function relies on this entry being the first
  // and BIND the last.
  ECMA_FUNCTION_PROTOTYPE_ROUTINE_TO_STRING = ECMA_BUILTIN_ID__COUNT,
  ECMA_FUNCTION_PROTOTYPE_ROUTINE_APPLY,
  ECMA_FUNCTION_PROTOTYPE_ROUTINE_CALL,
  ECMA_FUNCTION_PROTOTYPE_ROUTINE_BIND,
} ecma_function_prototype_routine_t;

/* apply passes at most this many arguments. */
#define ECMA_FUNCTION_APPLY_ARGUMENT_COUNT_LIMIT 0xfffeu

// The numbers in the routine rows are the length values scripts see: 0 for toString, 2 for apply,
// 1 for call and 1 for bind. The end row closes the table and must stay last.
extern "C" constexpr ecma_builtin_prop_desc_row_t ecma_builtin_function_prototype_property_descriptor_list[] = {
  ecma_builtin_row_object (LIT_MAGIC_STRING_CONSTRUCTOR,
                           ECMA_BUILTIN_ID_FUNCTION,
                           ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_number (LIT_MAGIC_STRING_LENGTH, 0, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_TO_STRING,
                            ECMA_FUNCTION_PROTOTYPE_ROUTINE_TO_STRING,
                            0,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_APPLY,
                            ECMA_FUNCTION_PROTOTYPE_ROUTINE_APPLY,
                            2,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_CALL,
                            ECMA_FUNCTION_PROTOTYPE_ROUTINE_CALL,
                            1,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_BIND,
                            ECMA_FUNCTION_PROTOTYPE_ROUTINE_BIND,
                            1,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_end (),
};
// A malformed table stops the build here instead of failing when a property is looked up.
static_assert (ecma_builtin_rows_are_well_formed (ecma_builtin_function_prototype_property_descriptor_list));

// Calling Function.prototype itself accepts whatever it is given and yields undefined.
extern "C" ecma_value_t
ecma_builtin_function_prototype_dispatch_call (const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  ZORVY_UNUSED (arguments_list_p);
  ZORVY_UNUSED (arguments_number);
  return ECMA_VALUE_UNDEFINED;
}

// Function.prototype can be called but not constructed, so new on it ends in a TypeError whatever
// the arguments.
extern "C" ecma_value_t
ecma_builtin_function_prototype_dispatch_construct (const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  ZORVY_UNUSED (arguments_list_p);
  ZORVY_UNUSED (arguments_number);
  return ecma_raise_type_error (NULL);
}

// Gathers the elements of arg_array into a block, calls the function with them, then frees the
// values and the block on success and failure alike.
static ecma_value_t
ecma_builtin_function_prototype_object_apply (ecma_object_t *func_obj_p, ecma_value_t this_arg, ecma_value_t arg_array)
{
  // A null or undefined list means a call without arguments, not an error.
  if (ecma_is_value_undefined (arg_array) || ecma_is_value_null (arg_array))
  {
    return ecma_op_function_call (func_obj_p, this_arg, NULL, 0);
  }

  if (!ecma_is_value_object (arg_array))
  {
    return ecma_raise_type_error (NULL);
  }

  // Reading the length can fail, and its error is passed on before anything has been allocated.
  ecma_object_t *obj_p = ecma_get_object_from_value (arg_array);
  ecma_number_t length_number;
  const ecma_value_t length_completion = ecma_builtin_helper_get_length (obj_p, &length_number);

  if (ecma_is_value_error_mark (length_completion))
  {
    return length_completion;
  }

  const uint32_t length = ecma_number_to_uint32 (length_number);

  // The test comes before the allocation, so the block size is bounded: 65534 arguments are still
  // accepted and 65535 raise a RangeError.
  if (length > ECMA_FUNCTION_APPLY_ARGUMENT_COUNT_LIMIT)
  {
    return ecma_raise_range_error (NULL);
  }

  /* An empty list takes no block. */
  const size_t block_size = (size_t) length * sizeof (ecma_value_t);
  ecma_value_t *arguments_list_p = length > 0 ? (ecma_value_t *) zmem_heap_alloc_block (block_size) : NULL;
  uint32_t index = 0;
  ecma_value_t ret_value = ECMA_VALUE_EMPTY;

  // The index counts the values stored so far. If reading element 2 of 5 fails, index stays 2, the
  // error becomes the result, and the cleanup below frees just elements 0 and 1.
  while (index < length)
  {
    ecma_string_t *index_string_p = ecma_new_ecma_string_from_uint32 (index);
    const ecma_value_t get_value = ecma_op_object_get (obj_p, index_string_p);
    // Released before the error test, so the key is not leaked when the read fails.
    ecma_deref_ecma_string (index_string_p);

    if (ecma_is_value_error_mark (get_value))
    {
      ret_value = get_value;
      break;
    }

    arguments_list_p[index++] = get_value;
  }

  // Still empty means no element read failed; otherwise the function is not called and the error
  // is returned.
  if (ecma_is_value_empty (ret_value))
  {
    ret_value = ecma_op_function_call (func_obj_p, this_arg, arguments_list_p, length);
  }

  // Runs to index and not to length, because the slots after a failed read were never written.
  for (uint32_t i = 0; i < index; i++)
  {
    ecma_free_value (arguments_list_p[i]);
  }

  if (arguments_list_p != NULL)
  {
    zmem_heap_free_block (arguments_list_p, block_size);
  }
  return ret_value;
}

// Builds the bound function in one of two layouts. Without a count, this_or_count holds the bound
// this itself; with one, it holds the number of values stored behind the object, the bound this
// first. So f.bind("x") is stored directly, f.bind(5) becomes count 1 with the value 5, and
// f.bind(o, 1, 2) becomes count 3 with o, 1, 2.
static ecma_value_t
ecma_builtin_function_prototype_object_bind (ecma_object_t *target_func_obj_p,
                                             const ecma_value_t arguments_list_p[],
                                             uint32_t arguments_number)
{
  /* A single bound this that is a direct integer would read as the count,
   * so it takes the counted form. */
  const bool is_counted =
    (arguments_number > 1 || (arguments_number == 1 && ecma_is_value_integer_number (arguments_list_p[0])));
  // Sizes the object below; the direct layout needs no room for trailing values.
  const uint32_t tail_count = is_counted ? arguments_number : 0;

  ecma_object_t *prototype_obj_p = ecma_builtin_get (ECMA_BUILTIN_ID_FUNCTION_PROTOTYPE);
  ecma_object_t *function_p =
    ecma_create_object (prototype_obj_p, ECMA_OBJECT_BOUND_FUNCTION_SIZE (tail_count), ECMA_OBJECT_TYPE_BOUND_FUNCTION);
  // The reference from ecma_builtin_get is given back once the new object has been created with
  // that prototype.
  ecma_deref_object (prototype_obj_p);

  ecma_object_ext_t *ext_function_p = (ecma_object_ext_t *) function_p;
  ext_function_p->u.bound_call.target_cp = zmem_compress_pointer_inline (target_func_obj_p);

  if (!is_counted)
  {
    ext_function_p->u.bound_call.this_or_count =
      arguments_number == 0 ? ECMA_VALUE_UNDEFINED : ecma_copy_value_if_not_object (arguments_list_p[0]);
  }
  else
  {
    ecma_value_t *values_p = ECMA_BOUND_FUNCTION_VALUES (ext_function_p);

    for (uint32_t i = 0; i < arguments_number; i++)
    {
      values_p[i] = ecma_copy_value_if_not_object (arguments_list_p[i]);
    }
    ext_function_p->u.bound_call.this_or_count = ecma_make_integer_value ((ecma_integer_value_t) arguments_number);
  }

  return ecma_make_object_value (function_p);
}

static ecma_value_t
ecma_builtin_function_prototype_routines (uint16_t builtin_routine_id,
                                          ecma_value_t this_arg,
                                          const ecma_value_t arguments_list_p[],
                                          uint32_t arguments_number)
{
  // Foreign ids are answered with the empty value before the this check, so they do not turn into
  // a TypeError.
  if (builtin_routine_id < ECMA_FUNCTION_PROTOTYPE_ROUTINE_TO_STRING
      || builtin_routine_id > ECMA_FUNCTION_PROTOTYPE_ROUTINE_BIND)
  {
    return ECMA_VALUE_EMPTY;
  }

  // Covers all four routines, and makes it valid to take the object out of this_arg below.
  if (!ecma_op_is_callable (this_arg))
  {
    return ecma_raise_type_error (NULL);
  }

  ecma_object_t *func_obj_p = ecma_get_object_from_value (this_arg);

  switch (builtin_routine_id)
  {
    case ECMA_FUNCTION_PROTOTYPE_ROUTINE_TO_STRING:
    {
      // The same fixed text is returned for every function; the real source is not reproduced.
      return ecma_make_magic_string_value (LIT_MAGIC_STRING__FUNCTION_SOURCE_STUB);
    }
    case ECMA_FUNCTION_PROTOTYPE_ROUTINE_APPLY:
    {
      const ecma_value_t this_value = ecma_builtin_get_argument (arguments_list_p, arguments_number, 0);
      const ecma_value_t arg_array = ecma_builtin_get_argument (arguments_list_p, arguments_number, 1);

      return ecma_builtin_function_prototype_object_apply (func_obj_p, this_value, arg_array);
    }
    case ECMA_FUNCTION_PROTOTYPE_ROUTINE_CALL:
    {
      // Without this case arguments_number - 1 would wrap round to 4294967295.
      if (arguments_number == 0)
      {
        return ecma_op_function_call (func_obj_p, ECMA_VALUE_UNDEFINED, NULL, 0);
      }
      // The first argument becomes this and the rest are passed on in place, so f.call(o, 1, 2)
      // calls f with 1 and 2 and copies no list.
      return ecma_op_function_call (func_obj_p, arguments_list_p[0], arguments_list_p + 1, arguments_number - 1);
    }
    // The range test at the top leaves BIND as the only id that can arrive here; an id added to
    // the enum needs its own case.
    default:
    {
      ZORVY_ASSERT (builtin_routine_id == ECMA_FUNCTION_PROTOTYPE_ROUTINE_BIND);
      return ecma_builtin_function_prototype_object_bind (func_obj_p, arguments_list_p, arguments_number);
    }
  }
}

// The two macros tell the template which built-in it is generating for and which function handles
// its routine ids, so they must be defined before the include.
#define ZORVY_BUILTIN_NAME function_prototype
#define ZORVY_BUILTIN_ROUTINES ecma_builtin_function_prototype_routines
#include "ecma-builtin-internal-routines-template.h"
