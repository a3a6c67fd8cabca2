/* %TypedArray%.prototype: the getters and methods shared by every typed-array kind. */
#include <string.h>

#include "ecma-arraybuffer-object.h"
#include "ecma-builtin-helpers.h"
#include "ecma-builtins-internal.h"
#include "ecma-conversion.h"
#include "ecma-function-object.h"
#include "ecma-gc.h"
#include "ecma-helpers-conversion.h"
#include "ecma-helpers-number.h"
#include "ecma-helpers-string.h"
#include "ecma-objects.h"
#include "ecma-typedarray-object.h"
#include "zmem.h"

// Implements the accessors and methods that typed arrays of different kinds share. A property row
// carries one of these routine ids, and the dispatcher near the end checks the id and the this
// value before passing the object and arguments to a worker. The callback methods check that the
// callback is callable, read the length once and then walk the elements; all but the reduce pair
// go through one call helper. Values returned to the caller are owned by it, so an object that
// already exists gets an extra reference first. Each worker releases its temporaries on the error
// paths as well.
typedef enum
{
  // Numbering starts at ECMA_BUILTIN_ID__COUNT so that a routine id can't be mistaken for a
  // built-in object id. This entry is also the lower bound of the dispatcher's range check, so it
  // has to stay first.
  ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_BUFFER_GETTER = ECMA_BUILTIN_ID__COUNT,
  ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_BYTE_LENGTH_GETTER,
  ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_BYTE_OFFSET_GETTER,
  ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_LENGTH_GETTER,
  ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_EVERY,
  ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_SOME,
  ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_FOR_EACH,
  ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_MAP,
  ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_REDUCE,
  ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_REDUCE_RIGHT,
  ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_FILTER,
  ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_REVERSE,
  // Upper bound of the dispatcher's range check: an id added after this one would be answered with
  // ECMA_VALUE_EMPTY until that check is changed too.
  ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_SET,
} ecma_typedarray_prototype_routine_t;

// In a routine row the number after the id is the function's length property, not a limit on its
// arguments: set reports 1 yet also reads an offset. The getters have no setter and no attributes,
// while the methods can be overwritten and reconfigured. Being constexpr lets the assertion below
// inspect the rows, and the direct extern "C" gives the table external linkage, which a constexpr
// variable otherwise lacks.
extern "C" constexpr ecma_builtin_prop_desc_row_t ecma_builtin_typedarray_prototype_property_descriptor_list[] = {
  ecma_builtin_row_object (LIT_MAGIC_STRING_CONSTRUCTOR,
                           ECMA_BUILTIN_ID_TYPEDARRAY,
                           ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_getter (LIT_MAGIC_STRING_BUFFER,
                           ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_BUFFER_GETTER,
                           ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_getter (LIT_MAGIC_STRING_BYTE_LENGTH,
                           ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_BYTE_LENGTH_GETTER,
                           ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_getter (LIT_MAGIC_STRING_BYTE_OFFSET,
                           ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_BYTE_OFFSET_GETTER,
                           ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_getter (LIT_MAGIC_STRING_LENGTH,
                           ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_LENGTH_GETTER,
                           ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_EVERY,
                            ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_EVERY,
                            1,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_SOME,
                            ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_SOME,
                            1,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_FOR_EACH,
                            ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_FOR_EACH,
                            1,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_MAP,
                            ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_MAP,
                            1,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_REDUCE,
                            ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_REDUCE,
                            1,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_REDUCE_RIGHT,
                            ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_REDUCE_RIGHT,
                            1,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_FILTER,
                            ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_FILTER,
                            1,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_REVERSE,
                            ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_REVERSE,
                            0,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_SET,
                            ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_SET,
                            1,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_end (),
};
// A malformed table stops the build here instead of failing during a property lookup.
static_assert (ecma_builtin_rows_are_well_formed (ecma_builtin_typedarray_prototype_property_descriptor_list));

// Selects when the shared loop may stop early and what it returns when it runs to the end.
typedef enum
{
  ECMA_TYPEDARRAY_PROTOTYPE_EVERY = 0,
  ECMA_TYPEDARRAY_PROTOTYPE_SOME = 1,
  ECMA_TYPEDARRAY_PROTOTYPE_FOR_EACH = 2,
} ecma_typedarray_prototype_exec_mode_t;

/* callback (element i, i, this) with the given this value. */
static ecma_value_t
ecma_builtin_typedarray_prototype_call_back (ecma_object_t *callback_p,
                                             ecma_value_t callback_this,
                                             ecma_object_t *typedarray_p,
                                             uint32_t index)
{
  // The element and index values are created here and must be freed after the call. The third
  // value only wraps the caller's pointer, without a new reference, and so must not be freed.
  const ecma_value_t call_args[] = {
    ecma_op_typedarray_get_index_prop (typedarray_p, index),
    ecma_make_uint32_value (index),
    ecma_make_object_value (typedarray_p),
  };
  // The result, which may be an error mark, passes to the caller unexamined; the caller has to
  // test it and free it.
  const ecma_value_t result = ecma_op_function_call (callback_p, callback_this, call_args, 3);

  ecma_free_value (call_args[0]);
  ecma_free_value (call_args[1]);
  return result;
}

// Runs every, some and forEach in one loop. The mode matters only after a callback has returned,
// so argument passing, error handling and cleanup are the same for all three.
static ecma_value_t
ecma_builtin_typedarray_prototype_exec_routine (ecma_object_t *typedarray_p,
                                                ecma_value_t callback,
                                                ecma_value_t callback_this,
                                                ecma_typedarray_prototype_exec_mode_t mode)
{
  // Tested before the length, so a callback that isn't callable raises a TypeError even on an
  // empty array.
  if (!ecma_op_is_callable (callback))
  {
    return ecma_raise_type_error (NULL);
  }

  ecma_object_t *callback_p = ecma_get_object_from_value (callback);
  const uint32_t length = ecma_typedarray_get_length (typedarray_p);

  for (uint32_t i = 0; i < length; i++)
  {
    const ecma_value_t result =
      ecma_builtin_typedarray_prototype_call_back (callback_p, callback_this, typedarray_p, i);

    // An error mark isn't an ordinary value, so it has to leave the loop before the boolean
    // conversion.
    if (ecma_is_value_error_mark (result))
    {
      return result;
    }

    // The truth value is taken while the result is still owned; after the free it can't be read.
    const bool is_true = ecma_op_to_boolean (result);
    ecma_free_value (result);

    // With elements 1, 2, 3 and the test x < 2, index 0 gives true, index 1 gives false, and every
    // returns false without visiting index 2.
    if (mode == ECMA_TYPEDARRAY_PROTOTYPE_EVERY && !is_true)
    {
      return ECMA_VALUE_BOOLEAN_FALSE;
    }

    if (mode == ECMA_TYPEDARRAY_PROTOTYPE_SOME && is_true)
    {
      return ECMA_VALUE_BOOLEAN_TRUE;
    }
  }

  // Reached when no callback decided the answer, which includes the empty array: every is then
  // true, some is false and forEach is undefined.
  switch (mode)
  {
    case ECMA_TYPEDARRAY_PROTOTYPE_EVERY:
    {
      return ECMA_VALUE_BOOLEAN_TRUE;
    }
    case ECMA_TYPEDARRAY_PROTOTYPE_SOME:
    {
      return ECMA_VALUE_BOOLEAN_FALSE;
    }
    default:
    {
      return ECMA_VALUE_UNDEFINED;
    }
  }
}

// Folds the elements into one value from either end. For 1, 2, 3 with addition and no initial
// value, the left fold starts with accumulator 1, steps 2 and index 1, then goes through 3 to 6.
// The right fold starts with accumulator 3 at index 1 and ends with index 0.
static ecma_value_t
ecma_builtin_typedarray_prototype_reduce_with_direction (ecma_object_t *typedarray_p,
                                                         ecma_value_t callback,
                                                         ecma_value_t initial_value,
                                                         bool has_initial,
                                                         bool is_right)
{
  if (!ecma_op_is_callable (callback))
  {
    return ecma_raise_type_error (NULL);
  }

  ecma_object_t *callback_p = ecma_get_object_from_value (callback);
  const uint32_t length = ecma_typedarray_get_length (typedarray_p);

  // Must come before the start index is computed, because length - 1 would wrap to 4294967295 for
  // an empty array. With nothing to fold, the result is a copy of the initial value, or a
  // TypeError if none was given.
  if (length == 0)
  {
    return has_initial ? ecma_copy_value (initial_value) : ecma_raise_type_error (NULL);
  }

  // The loop counts steps rather than comparing the index, since an unsigned index moving down
  // never becomes negative.
  uint32_t steps = length;
  uint32_t index = is_right ? length - 1 : 0;
  ecma_value_t accumulator;

  if (has_initial)
  {
    accumulator = ecma_copy_value (initial_value);
  }
  else
  {
    // The first visited element serves as the start value and uses up one step. A one-element
    // array then has no steps left and returns that element without calling the callback.
    accumulator = ecma_op_typedarray_get_index_prop (typedarray_p, index);
    steps--;
    index = is_right ? index - 1 : index + 1;
  }

  for (; steps > 0; steps--)
  {
    // The accumulator's ownership moves into slot 0, to be freed with the element and index after
    // the call. That is why the error exit below has nothing more to release.
    const ecma_value_t call_args[] = {
      accumulator,
      ecma_op_typedarray_get_index_prop (typedarray_p, index),
      ecma_make_uint32_value (index),
      ecma_make_object_value (typedarray_p),
    };
    // The callback gets undefined as its this value; the second script argument is the initial
    // value here, not a this value as in the other callback methods.
    const ecma_value_t result = ecma_op_function_call (callback_p, ECMA_VALUE_UNDEFINED, call_args, 4);

    ecma_free_value (call_args[0]);
    ecma_free_value (call_args[1]);
    ecma_free_value (call_args[2]);

    if (ecma_is_value_error_mark (result))
    {
      return result;
    }

    // Moved, not copied: the callback's result becomes the owned accumulator of the next step or
    // of the return.
    accumulator = result;
    index = is_right ? index - 1 : index + 1; /* wraps only after the last step */
  }

  return accumulator;
}

// Builds a new typed array modelled on the source and stores each callback result at the same
// index. The source elements aren't written here, and a failure part of the way through drops the
// new array.
static ecma_value_t
ecma_builtin_typedarray_prototype_map (ecma_object_t *typedarray_p, ecma_value_t callback, ecma_value_t callback_this)
{
  if (!ecma_op_is_callable (callback))
  {
    return ecma_raise_type_error (NULL);
  }

  ecma_object_t *callback_p = ecma_get_object_from_value (callback);
  const uint32_t length = ecma_typedarray_get_length (typedarray_p);
  // Allocated before the first callback, so a failed allocation is reported before any script code
  // has run.
  const ecma_value_t new_value = ecma_op_create_typedarray_with_type_and_length (typedarray_p, length);

  if (ecma_is_value_error_mark (new_value))
  {
    return new_value;
  }

  ecma_object_t *new_typedarray_p = ecma_get_object_from_value (new_value);

  for (uint32_t i = 0; i < length; i++)
  {
    const ecma_value_t result =
      ecma_builtin_typedarray_prototype_call_back (callback_p, callback_this, typedarray_p, i);

    if (ecma_is_value_error_mark (result))
    {
      ecma_deref_object (new_typedarray_p);
      return result;
    }

    // Storing converts the result to a number, so it can fail for some values. The result is freed
    // before the outcome is tested, which covers both paths.
    const bool is_stored = ecma_op_typedarray_set_index_prop (new_typedarray_p, i, result);
    ecma_free_value (result);

    if (!is_stored) /* its number conversion failed */
    {
      ecma_deref_object (new_typedarray_p);
      return ecma_raise_type_error (NULL);
    }
  }

  return new_value;
}

// Collects the accepted elements in a temporary block first, because the size of the new array
// isn't known until the last callback has returned.
static ecma_value_t
ecma_builtin_typedarray_prototype_filter (ecma_object_t *typedarray_p,
                                          ecma_value_t callback,
                                          ecma_value_t callback_this)
{
  if (!ecma_op_is_callable (callback))
  {
    return ecma_raise_type_error (NULL);
  }

  ecma_object_t *callback_p = ecma_get_object_from_value (callback);
  const uint32_t length = ecma_typedarray_get_length (typedarray_p);
  const uint8_t shift = ecma_typedarray_get_element_size_shift (typedarray_p);
  const size_t element_size = (size_t) 1 << shift;
  // Large enough for the case where every element is kept. Four Int16 elements with shift 1 need 8
  // bytes; if two are accepted, collected_size ends at 4 and 4 >> 1 gives a result of length 2.
  const size_t block_size = (size_t) length << shift;
  uint8_t *block_p = length > 0 ? (uint8_t *) zmem_heap_alloc_block (block_size) : NULL;
  size_t collected_size = 0;
  // ECMA_VALUE_EMPTY stands for "no error yet" and is tested after the loop.
  ecma_value_t ret_value = ECMA_VALUE_EMPTY;

  for (uint32_t i = 0; i < length; i++)
  {
    const ecma_value_t result =
      ecma_builtin_typedarray_prototype_call_back (callback_p, callback_this, typedarray_p, i);

    if (ecma_is_value_error_mark (result))
    {
      // Leaves the loop instead of returning, so that the temporary block is still freed below.
      ret_value = result;
      break;
    }

    if (ecma_op_to_boolean (result))
    {
      /* Bit for bit: a NaN keeps its payload. */
      const uint8_t *element_p = ecma_typedarray_get_buffer (typedarray_p) + ((size_t) i << shift);
      // Accepted elements are packed without gaps: collected_size is the next free byte and grows
      // only here.
      memcpy (block_p + collected_size, element_p, element_size);
      collected_size += element_size;
    }
    ecma_free_value (result);
  }

  if (ecma_is_value_empty (ret_value))
  {
    ret_value = ecma_op_create_typedarray_with_type_and_length (typedarray_p, (uint32_t) (collected_size >> shift));

    // The copy is skipped when creation failed or nothing was kept; for an empty source block_p is
    // NULL as well.
    if (!ecma_is_value_error_mark (ret_value) && collected_size > 0)
    {
      memcpy (ecma_typedarray_get_buffer (ecma_get_object_from_value (ret_value)), block_p, collected_size);
    }
  }

  if (block_p != NULL)
  {
    // The heap needs the size that was allocated, not the number of bytes in use.
    zmem_heap_free_block (block_p, block_size);
  }
  return ret_value;
}

// Reverses the elements in place by swapping raw bytes, so no number conversion takes place and
// one loop serves each element size.
static ecma_value_t
ecma_builtin_typedarray_prototype_reverse (ecma_object_t *typedarray_p)
{
  const uint32_t length = ecma_typedarray_get_length (typedarray_p);
  const uint8_t shift = ecma_typedarray_get_element_size_shift (typedarray_p);
  const size_t element_size = (size_t) 1 << shift;
  uint8_t *buffer_p = ecma_typedarray_get_buffer (typedarray_p);

  // Length 5 gives i = 0 and 1, swapping 0 with 4 and 1 with 3 while the middle element stays. For
  // lengths 0 and 1 the loop doesn't run, so length - 1 - i can't wrap.
  for (uint32_t i = 0; i < length / 2; i++)
  {
    uint8_t *lower_p = buffer_p + ((size_t) i << shift);
    uint8_t *upper_p = buffer_p + ((size_t) (length - 1 - i) << shift);
    // Holds one element of up to 8 bytes, that is a shift of at most 3; a wider kind would need a
    // larger array.
    uint8_t swap[8];

    memcpy (swap, lower_p, element_size);
    memcpy (lower_p, upper_p, element_size);
    memcpy (upper_p, swap, element_size);
  }

  // The method returns the same array it was called on, so the caller needs a reference of its
  // own.
  ecma_ref_object (typedarray_p);
  return ecma_make_object_value (typedarray_p);
}

/* set with a typed array as the source: its elements converted by kind, or
 * its bytes as they are when both kinds agree.  A source in the same buffer
 * is read as it was before the first write. */
static ecma_value_t
ecma_builtin_typedarray_prototype_set_typedarray (ecma_object_t *target_p,
                                                  ecma_object_t *source_p,
                                                  uint32_t target_offset)
{
  const uint32_t source_length = ecma_typedarray_get_length (source_p);

  // Added in 64 bits, because offset 4294967295 plus 2 elements would wrap to 1 in 32 bits and
  // pass. The test precedes all writes, so a RangeError leaves the target unchanged.
  if ((uint64_t) target_offset + source_length > ecma_typedarray_get_length (target_p))
  {
    return ecma_raise_range_error (NULL);
  }

  const lit_magic_string_id_t target_class_id =
    (lit_magic_string_id_t) ((ecma_object_ext_t *) target_p)->u.typedarray.class_id;
  const lit_magic_string_id_t source_class_id =
    (lit_magic_string_id_t) ((ecma_object_ext_t *) source_p)->u.typedarray.class_id;
  const uint8_t target_shift = ecma_typedarray_get_element_size_shift (target_p);
  const uint8_t source_shift = ecma_typedarray_get_element_size_shift (source_p);
  const size_t source_size = (size_t) source_length << source_shift;
  // The offset counts target elements, so the target's shift scales it: offset 3 in an Int16Array
  // is byte 6.
  uint8_t *dst_p = ecma_typedarray_get_buffer (target_p) + ((size_t) target_offset << target_shift);
  const uint8_t *src_p = ecma_typedarray_get_buffer (source_p);

  // Equal classes share the element size and format, so source_size is also the number of bytes to
  // write.
  if (source_class_id == target_class_id)
  {
    memmove (dst_p, src_p, source_size); /* overlap included */
    return ECMA_VALUE_UNDEFINED;
  }

  // Bytes the conversion will write, which differ from source_size when the element sizes differ.
  const size_t target_size = (size_t) source_length << target_shift;
  uint8_t *copy_p = NULL;

  // Tests whether two half-open byte ranges meet. Source bytes 0 to 7 and target bytes 8 to 15
  // only touch, so no copy is made. Where an Int8 source and an Int16 target start at the same
  // byte, writing element 0 would overwrite source element 1 before it is read, hence the copy.
  if (source_size > 0 && src_p < dst_p + target_size && dst_p < src_p + source_size)
  {
    copy_p = (uint8_t *) zmem_heap_alloc_block_null_on_error (source_size); /* size chosen by script */

    if (copy_p == NULL)
    {
      return ecma_raise_range_error (NULL);
    }

    memcpy (copy_p, src_p, source_size);
    src_p = copy_p;
  }

  // Each element passes through ecma_number_t: the source class decides how its bytes are read and
  // the target class how the number is stored.
  for (uint32_t k = 0; k < source_length; k++)
  {
    const ecma_number_t value = ecma_get_typedarray_element (src_p + ((size_t) k << source_shift), source_class_id);
    ecma_set_typedarray_element (dst_p + ((size_t) k << target_shift), target_class_id, value);
  }

  if (copy_p != NULL)
  {
    zmem_heap_free_block (copy_p, source_size);
  }
  return ECMA_VALUE_UNDEFINED;
}

// Handles the set method: it checks this, converts the offset, and then splits by source. A typed
// array takes the direct path; other values are turned into an object and read property by
// property, which can run script.
static ecma_value_t
ecma_builtin_typedarray_prototype_set (ecma_value_t this_arg, ecma_value_t array, ecma_value_t offset)
{
  if (!ecma_is_typedarray (this_arg))
  {
    return ecma_raise_type_error (NULL);
  }

  ecma_object_t *typedarray_p = ecma_get_object_from_value (this_arg);
  ecma_number_t offset_number;
  // Converting the offset can run script and throw, and it comes before the source is looked at.
  ecma_value_t ret_value = ecma_get_number (offset, &offset_number);

  if (ecma_is_value_error_mark (ret_value))
  {
    return ret_value;
  }

  // An omitted offset is undefined, which converts to NaN and so means 0.
  if (ecma_number_is_nan (offset_number))
  {
    offset_number = 0;
  }

  // Checked on the number before it is narrowed: -0.5 passes and truncates to 0, -1 is refused,
  // and 4294967296 is refused because 32 bits can't hold it.
  if (offset_number <= -1 || (double) offset_number >= 4294967295.5)
  {
    return ecma_raise_range_error (NULL);
  }

  const uint32_t target_offset = ecma_number_to_uint32 (offset_number);

  if (ecma_is_typedarray (array))
  {
    return ecma_builtin_typedarray_prototype_set_typedarray (typedarray_p,
                                                            ecma_get_object_from_value (array),
                                                            target_offset);
  }

  // From here on source_value is an owned reference, and each later exit has to release it.
  const ecma_value_t source_value = ecma_op_to_object (array);

  if (ecma_is_value_error_mark (source_value))
  {
    return source_value;
  }

  ecma_object_t *source_p = ecma_get_object_from_value (source_value);
  ecma_number_t length_number;
  ret_value = ecma_builtin_helper_get_length (source_p, &length_number);

  if (ecma_is_value_error_mark (ret_value))
  {
    ecma_deref_object (source_p);
    return ret_value;
  }

  // A missing or negative length counts as 0: no element is written, though the offset must still
  // lie within the target.
  if (ecma_number_is_nan (length_number) || length_number <= 0)
  {
    length_number = 0;
  }

  const uint32_t source_length = ecma_number_to_uint32 (length_number);

  // The comparison with the original number catches a length that 32 bits can't represent, such as
  // 4294967296. The second test is the same 64-bit bounds check as for a typed-array source.
  if ((double) source_length != (double) length_number
      || (uint64_t) target_offset + source_length > ecma_typedarray_get_length (typedarray_p))
  {
    ecma_deref_object (source_p);
    return ecma_raise_range_error (NULL);
  }

  const lit_magic_string_id_t class_id =
    (lit_magic_string_id_t) ((ecma_object_ext_t *) typedarray_p)->u.typedarray.class_id;
  const uint8_t shift = ecma_typedarray_get_element_size_shift (typedarray_p);
  ret_value = ECMA_VALUE_UNDEFINED;

  for (uint32_t k = 0; k < source_length; k++)
  {
    ecma_string_t *index_string_p = ecma_new_ecma_string_from_uint32 (k);
    // Can call a getter and therefore fail. Elements are written one by one, so an error at k = 2
    // leaves elements 0 and 1 already changed.
    const ecma_value_t value = ecma_op_object_get (source_p, index_string_p);
    ecma_deref_ecma_string (index_string_p);

    if (ecma_is_value_error_mark (value))
    {
      ret_value = value;
      break;
    }

    ecma_number_t number;
    const ecma_value_t completion = ecma_get_number (value, &number);
    // Only the converted number is needed now, so the value is freed before the conversion's
    // outcome is tested.
    ecma_free_value (value);

    if (ecma_is_value_error_mark (completion))
    {
      // Breaking out, as for a failed read, leads to the single release of source_p after the
      // loop.
      ret_value = completion;
      break;
    }

    /* Getters may have run script; the view and its buffer keep their sizes. */
    uint8_t *element_p = ecma_typedarray_get_buffer (typedarray_p) + ((size_t) (target_offset + k) << shift);
    ecma_set_typedarray_element (element_p, class_id, number);
  }

  ecma_deref_object (source_p);
  return ret_value;
}

// Single entry point for the ids in the table: it filters foreign ids, reads up to two arguments
// and sends the call to its worker.
static ecma_value_t
ecma_builtin_typedarray_prototype_routines (uint16_t builtin_routine_id,
                                            ecma_value_t this_arg,
                                            const ecma_value_t arguments_list_p[],
                                            uint32_t arguments_number)
{
  // ECMA_VALUE_EMPTY reports an id that isn't handled here, as distinct from undefined, which is a
  // valid script result.
  if (builtin_routine_id < ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_BUFFER_GETTER
      || builtin_routine_id > ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_SET)
  {
    return ECMA_VALUE_EMPTY;
  }

  const ecma_value_t arg0 = ecma_builtin_get_argument (arguments_list_p, arguments_number, 0);
  const ecma_value_t arg1 = ecma_builtin_get_argument (arguments_list_p, arguments_number, 1);
  const bool has_arg1 = arguments_number >= 2; /* reduce: an initial value given as undefined counts */

  // Branches off first because set checks its this value itself; the remaining routines rely on
  // the shared check below.
  if (builtin_routine_id == ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_SET)
  {
    return ecma_builtin_typedarray_prototype_set (this_arg, arg0, arg1);
  }

  if (!ecma_is_typedarray (this_arg))
  {
    return ecma_raise_type_error (NULL);
  }

  ecma_object_t *typedarray_p = ecma_get_object_from_value (this_arg);

  switch (builtin_routine_id)
  {
    case ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_BUFFER_GETTER:
    {
      // The returned pointer carries no reference for the caller, so one is added before it is
      // handed out as a value.
      ecma_object_t *arraybuffer_p = ecma_typedarray_get_arraybuffer (typedarray_p);
      ecma_ref_object (arraybuffer_p);
      return ecma_make_object_value (arraybuffer_p);
    }
    case ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_BYTE_LENGTH_GETTER:
    {
      // Element count times element size: three Int32 elements give 3 << 2 = 12.
      return ecma_make_uint32_value (ecma_typedarray_get_length (typedarray_p)
                                     << ecma_typedarray_get_element_size_shift (typedarray_p));
    }
    case ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_BYTE_OFFSET_GETTER:
    {
      return ecma_make_uint32_value (ecma_typedarray_get_offset (typedarray_p));
    }
    case ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_LENGTH_GETTER:
    {
      return ecma_make_uint32_value (ecma_typedarray_get_length (typedarray_p));
    }
    case ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_EVERY:
    {
      return ecma_builtin_typedarray_prototype_exec_routine (typedarray_p, arg0, arg1, ECMA_TYPEDARRAY_PROTOTYPE_EVERY);
    }
    case ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_SOME:
    {
      return ecma_builtin_typedarray_prototype_exec_routine (typedarray_p, arg0, arg1, ECMA_TYPEDARRAY_PROTOTYPE_SOME);
    }
    case ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_FOR_EACH:
    {
      return ecma_builtin_typedarray_prototype_exec_routine (typedarray_p,
                                                             arg0,
                                                             arg1,
                                                             ECMA_TYPEDARRAY_PROTOTYPE_FOR_EACH);
    }
    case ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_MAP:
    {
      return ecma_builtin_typedarray_prototype_map (typedarray_p, arg0, arg1);
    }
    case ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_REDUCE:
    {
      // arg1 is the initial value here, and has_arg1 tells a missing one from an undefined one.
      return ecma_builtin_typedarray_prototype_reduce_with_direction (typedarray_p, arg0, arg1, has_arg1, false);
    }
    case ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_REDUCE_RIGHT:
    {
      return ecma_builtin_typedarray_prototype_reduce_with_direction (typedarray_p, arg0, arg1, has_arg1, true);
    }
    case ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_FILTER:
    {
      return ecma_builtin_typedarray_prototype_filter (typedarray_p, arg0, arg1);
    }
    default:
    {
      // The range check and the cases above leave reverse as the only remaining id.
      ZORVY_ASSERT (builtin_routine_id == ECMA_TYPEDARRAY_PROTOTYPE_ROUTINE_REVERSE);
      return ecma_builtin_typedarray_prototype_reverse (typedarray_p);
    }
  }
}

// The template included below reads these two macros to connect the table and the dispatcher with
// the engine's built-in interface.
#define ZORVY_BUILTIN_NAME typedarray_prototype
#define ZORVY_BUILTIN_ROUTINES ecma_builtin_typedarray_prototype_routines
#include "ecma-builtin-internal-routines-template.h"
