/* Array objects: creation, the virtual length, [[DefineOwnProperty]] and the walk over present indices. */
#include "ecma-array-object.h"

#include "ecma-builtin-helpers.h"
#include "ecma-builtins.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-gc.h"
#include "ecma-helpers-conversion.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"
#include "ecma-objects-general.h"
#include "ecma-objects.h"

/* A number that is a valid array length, or false (NaN, fractions, negatives, 2^32 and above). */
static bool
ecma_op_array_number_to_length (ecma_number_t number, uint32_t *length_p)
{
  // The conversion wraps modulo 2^32 and drops fractions, so comparing back exposes a bad length:
  // 4294967296 gives 0, 1.5 gives 1, -1 gives 4294967295, and NaN equals nothing. Negative zero
  // passes as 0. The output is written even when the result is false.
  const uint32_t length = ecma_number_to_uint32 (number);

  *length_p = length;
  return (ecma_number_t) length == number; /* exact: length came from an integral number below 2^32 */
}

extern "C" ecma_value_t
ecma_op_create_array_object (const ecma_value_t *arguments_list_p,
                             ecma_length_t arguments_list_len,
                             bool is_treat_single_arg_as_length)
{
  ZORVY_ASSERT (arguments_list_len == 0 || arguments_list_p != NULL);

  uint32_t length = arguments_list_len;
  uint32_t elements_count = arguments_list_len;

  if (is_treat_single_arg_as_length && arguments_list_len == 1 && ecma_is_value_number (arguments_list_p[0]))
  {
    if (!ecma_op_array_number_to_length (ecma_get_number_from_value (arguments_list_p[0]), &length))
    {
      return ecma_raise_range_error (NULL);
    }
    elements_count = 0;
  }

  ecma_object_t *array_prototype_p = ecma_builtin_get (ECMA_BUILTIN_ID_ARRAY_PROTOTYPE);
  ecma_object_t *object_p = ecma_create_object (array_prototype_p, ECMA_OBJECT_ARRAY_SIZE, ECMA_OBJECT_TYPE_ARRAY);
  ecma_deref_object (array_prototype_p);

  ecma_object_ext_t *ext_object_p = (ecma_object_ext_t *) object_p;
  ext_object_p->u.array_info.elem_length = length;
  ext_object_p->u.array_info.length_prop = ECMA_ARRAY_LENGTH_PROP_WRITABLE;

  for (uint32_t index = 0; index < elements_count; index++)
  {
    if (ecma_is_value_array_hole (arguments_list_p[index]))
    {
      continue;
    }

    ecma_builtin_helper_def_fresh_index (object_p, index, arguments_list_p[index]);
  }

  return ecma_make_object_value (object_p);
}

/* Sets the length to a valid array length: the acceptance rules of the
 * virtual property, then truncation or growth. */
static ecma_value_t
ecma_op_array_object_set_length_to (ecma_object_t *object_p, uint32_t new_length, uint32_t flags)
{
  const bool is_throw = (flags & ECMA_ARRAY_LENGTH_FLAG_IS_THROW) != 0;

  // This comes before the equal-length shortcut, so a forbidden descriptor fails even when it
  // leaves the length as it is.
  if (flags & ECMA_ARRAY_LENGTH_FLAG_REJECT)
  {
    return ecma_reject (is_throw);
  }

  ecma_object_ext_t *ext_object_p = (ecma_object_ext_t *) object_p;
  const uint32_t old_length = ext_object_p->u.array_info.elem_length;
  const bool is_writable = (ext_object_p->u.array_info.length_prop & ECMA_PROPERTY_ATTR_WRITABLE) != 0;
  // True only when the descriptor names writable and sets it to false: flags 0x4 match, while 0xC
  // (writable true) and 0 (not mentioned) do not.
  const bool is_made_read_only =
    (flags & (ECMA_ARRAY_LENGTH_FLAG_WRITABLE_DEFINED | ECMA_ARRAY_LENGTH_FLAG_WRITABLE))
    == ECMA_ARRAY_LENGTH_FLAG_WRITABLE_DEFINED;

  // Setting the same length succeeds even on a read-only one; only a request about writable needs
  // more work.
  if (new_length == old_length)
  {
    if (!(flags & ECMA_ARRAY_LENGTH_FLAG_WRITABLE_DEFINED))
    {
      return ECMA_VALUE_BOOLEAN_TRUE;
    }

    if (flags & ECMA_ARRAY_LENGTH_FLAG_WRITABLE)
    {
      // Read-only is final: asking for writable again is refused once the bit has been cleared.
      return is_writable ? ECMA_VALUE_BOOLEAN_TRUE : ecma_reject (is_throw);
    }

    ext_object_p->u.array_info.length_prop &= (uint8_t) ~ECMA_PROPERTY_ATTR_WRITABLE;
    return ECMA_VALUE_BOOLEAN_TRUE;
  }

  if (!is_writable)
  {
    return ecma_reject (is_throw);
  }

  uint32_t reached_length = new_length;

  if (new_length < old_length)
  {
    /* Walks the stored properties, never the index range: a huge sparse
     * array is truncated in the time its elements take. */
    reached_length = ecma_delete_array_properties (object_p, new_length, old_length);
  }

  // Stored even after a partial truncation, so the length stays above every remaining element.
  // Going from 10 to 2 with a non-configurable element at 5 leaves 6, and the call then reports
  // failure.
  ext_object_p->u.array_info.elem_length = reached_length;

  // Comes after the length update and before the result is decided, so a truncation that stopped
  // early still makes the length read-only.
  if (is_made_read_only)
  {
    ext_object_p->u.array_info.length_prop &= (uint8_t) ~ECMA_PROPERTY_ATTR_WRITABLE;
  }

  /* A non-configurable element stopped the truncation above new_length. */
  return reached_length == new_length ? ECMA_VALUE_BOOLEAN_TRUE : ecma_reject (is_throw);
}

// Conversion errors and the RangeError for an invalid length come before the reject and read-only
// checks, which wait in ecma_op_array_object_set_length_to. That function also reads the old
// length only after any valueOf has run, so it sees changes the script made to the array
// meanwhile.
extern "C" ecma_value_t
ecma_op_array_object_set_length (ecma_object_t *object_p, ecma_value_t new_value, uint32_t flags)
{
  ZORVY_ASSERT (ecma_get_object_type (object_p) == ECMA_OBJECT_TYPE_ARRAY);

  ecma_value_t number_value = ecma_op_to_number (new_value);

  if (ecma_is_value_error_mark (number_value))
  {
    return number_value;
  }

  /* ToUint32 and the comparison each convert: an object's valueOf runs twice. */
  if (ecma_is_value_object (new_value))
  {
    ecma_free_value (number_value);
    number_value = ecma_op_to_number (new_value);

    if (ecma_is_value_error_mark (number_value))
    {
      return number_value;
    }
  }

  // The number is copied out first, because the value that holds it is released next.
  const ecma_number_t number = ecma_get_number_from_value (number_value);
  ecma_free_value (number_value);

  uint32_t new_length;

  if (!ecma_op_array_number_to_length (number, &new_length))
  {
    return ecma_raise_range_error (NULL);
  }

  return ecma_op_array_object_set_length_to (object_p, new_length, flags);
}

/* [[Put]] of an element in its common cases: a writable own element takes
 * the value, and an absent one is created when nothing on the prototype
 * chain has its name and the length allows it to grow.  False, with nothing
 * changed, when the general [[Put]] has to decide (accessors, read-only
 * elements or length, a sealed array, a chain that has or may have the name). */
bool
ecma_op_array_object_put_index (ecma_object_t *array_p, uint32_t index, ecma_value_t value)
{
  return ecma_op_array_object_put_found_index (array_p, index, ecma_find_element_property_inline (array_p, index), value);
}

/* The same with the own element already looked up: property_p is what the
 * element lookup gave for index, NULL for an absent one. */
bool
ecma_op_array_object_put_found_index (ecma_object_t *array_p, uint32_t index, ecma_property_t *property_p, ecma_value_t value)
{
  ZORVY_ASSERT (ecma_object_is_array (array_p));

  if (property_p != NULL)
  {
    if ((*property_p & (ECMA_PROPERTY_TYPE_MASK | ECMA_PROPERTY_ATTR_WRITABLE))
        != (ECMA_PROPERTY_TYPE_NAMEDDATA | ECMA_PROPERTY_ATTR_WRITABLE)) /* not a writable data element */
    {
      return false;
    }

    ecma_value_t *slot_p = &ECMA_PROPERTY_VALUE_PTR (property_p)->value; /* just found as an own data property */

    if (((*slot_p | value) & ECMA_VALUE_TYPE_MASK) == ECMA_TYPE_IMMEDIATE)
    {
      *slot_p = value; /* integers and simple values own nothing */
    }
    else
    {
      ecma_value_assign_value (slot_p, value);
    }
    return true;
  }

  ecma_object_ext_t *ext_object_p = (ecma_object_ext_t *) array_p;
  const bool is_append = index >= ext_object_p->u.array_info.elem_length;
  ecma_property_t *inherited_p;

  if ((is_append && !(ext_object_p->u.array_info.length_prop & ECMA_PROPERTY_ATTR_WRITABLE))
      || !(array_p->type_flags_refs & ECMA_OBJECT_FLAG_CAN_EXTEND)
      || !ecma_op_object_find_index_on_chain (zmem_cp_get_or_null<ecma_object_t> (array_p->proto_or_outer_cp),
                                              index,
                                              &inherited_p)
      || inherited_p != NULL)
  {
    return false;
  }

  if (is_append)
  {
    ext_object_p->u.array_info.elem_length = index + 1; /* an index is below 2^32 - 1 */
  }

  ecma_property_slot_t *slot_p = ecma_create_named_data_property (array_p,
                                                                 ECMA_CREATE_DIRECT_STRING (ECMA_DIRECT_STRING_INDEX_IMM, index),
                                                                 ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE,
                                                                 NULL);
  slot_p->value = ecma_copy_value_if_not_object (value);
  return true;
}

// The length name is handled apart, since it lives in the object's header part and not among the
// stored properties. Array indices are checked against the length and may raise it; other names
// get the general treatment.
extern "C" ecma_value_t
ecma_op_array_object_define_own_property (ecma_object_t *object_p,
                                          ecma_string_t *property_name_p,
                                          const ecma_prop_descriptor_t *property_desc_p,
                                          bool is_throw)
{
  ZORVY_ASSERT (ecma_get_object_type (object_p) == ECMA_OBJECT_TYPE_ARRAY);

  ecma_object_ext_t *ext_object_p = (ecma_object_ext_t *) object_p;
  const uint32_t desc_flags = property_desc_p->flags;

  if (ecma_string_is_length (property_name_p))
  {
    uint32_t flags = is_throw ? (uint32_t) ECMA_ARRAY_LENGTH_FLAG_IS_THROW : 0u;

    // The configurable and enumerable bits tested here are the values, not their presence, so an
    // explicit false is accepted. A getter or setter is refused by its mere presence.
    if (desc_flags & (ECMA_PROP_IS_CONFIGURABLE | ECMA_PROP_IS_ENUMERABLE | ECMA_PROP_IS_GET_DEFINED
                      | ECMA_PROP_IS_SET_DEFINED))
    {
      flags |= ECMA_ARRAY_LENGTH_FLAG_REJECT;
    }

    // Two flags are needed to tell a missing writable from writable false: the first records
    // presence, the second the value.
    if (desc_flags & ECMA_PROP_IS_WRITABLE_DEFINED)
    {
      flags |= ECMA_ARRAY_LENGTH_FLAG_WRITABLE_DEFINED;
    }

    if (desc_flags & ECMA_PROP_IS_WRITABLE)
    {
      flags |= ECMA_ARRAY_LENGTH_FLAG_WRITABLE;
    }

    if (desc_flags & ECMA_PROP_IS_VALUE_DEFINED)
    {
      return ecma_op_array_object_set_length (object_p, property_desc_p->value, flags);
    }

    /* The current length as it is: a round trip through a number would
     * round lengths above 2^24 when numbers are 32-bit floats. */
    return ecma_op_array_object_set_length_to (object_p, ext_object_p->u.array_info.elem_length, flags);
  }

  const uint32_t index = ecma_string_get_array_index (property_name_p);

  if (index == ECMA_STRING_NOT_ARRAY_INDEX) /* also "4294967295": one above the largest index */
  {
    return ecma_op_general_object_define_own_property (object_p, property_name_p, property_desc_p, is_throw);
  }

  // A read-only length forbids only elements that would raise it. With length 3, index 2 may still
  // be redefined, but index 3 is refused.
  if (index >= ext_object_p->u.array_info.elem_length
      && !(ext_object_p->u.array_info.length_prop & ECMA_PROPERTY_ATTR_WRITABLE))
  {
    return ecma_reject (is_throw);
  }

  // Passing false for is_throw makes a refusal come back as a boolean, and the rejection the
  // caller asked for is then made below.
  ecma_value_t completition =
    ecma_op_general_object_define_own_property (object_p, property_name_p, property_desc_p, false);
  ZORVY_ASSERT (ecma_is_value_boolean (completition));

  if (!ecma_is_value_true (completition))
  {
    return ecma_reject (is_throw);
  }

  // Grows only after the definition succeeded, so a refused element leaves the length alone.
  // Defining index 7 on an array of length 3 makes it 8.
  if (index >= ext_object_p->u.array_info.elem_length)
  {
    ext_object_p->u.array_info.elem_length = index + 1; /* at most 2^32 - 1 */
  }

  return ECMA_VALUE_BOOLEAN_TRUE;
}

// The length is not a stored property, so a listing has to add its name here. It is not
// enumerable, hence the separate collection when the caller keeps the two apart.
extern "C" void
ecma_op_array_list_lazy_property_names (ecma_object_t *obj_p,
                                        bool separate_enumerable,
                                        ecma_values_collection_t *main_collection_p,
                                        ecma_values_collection_t *non_enum_collection_p)
{
  ZORVY_ASSERT (ecma_get_object_type (obj_p) == ECMA_OBJECT_TYPE_ARRAY);

  ecma_append_to_values_collection (separate_enumerable ? non_enum_collection_p : main_collection_p,
                                    ecma_make_magic_string_value (LIT_MAGIC_STRING_LENGTH),
                                    ECMA_COLLECTION_NO_FLAGS);
}

/* ------------------------------------------------- walking present indices */

/* Indices below the result may be present on obj_p without a stored property. */
static uint32_t
ecma_op_array_virtual_index_end (ecma_object_t *obj_p)
{
  ecma_object_ext_t *ext_object_p = (ecma_object_ext_t *) obj_p;

  switch (ecma_get_object_type (obj_p))
  {
    case ECMA_OBJECT_TYPE_CLASS:
    {
      if (ext_object_p->u.class_prop.class_id == LIT_MAGIC_STRING_STRING_UL)
      {
        return ecma_string_get_length (ecma_get_string_from_value (ext_object_p->u.class_prop.u.value));
      }
      return 0;
    }
    case ECMA_OBJECT_TYPE_ARRAY_LIKE:
    {
      if (ext_object_p->u.array_like.subtype == ECMA_ARRAY_LIKE_ARGUMENTS)
      {
        return ext_object_p->u.arguments.param_count;
      }
      return UINT32_MAX; /* typed-array elements: never skipped */
    }
    default:
    {
      return 0;
    }
  }
}

/* The lowest (downward: the highest) index within [low, high] that obj_p,
 * or with its prototypes, may hold; false when none of them holds any. */
extern "C" bool
ecma_op_array_next_index (ecma_object_t *obj_p,
                          uint32_t low,
                          uint32_t high,
                          bool is_downward,
                          bool is_own_only,
                          uint32_t *index_p,
                          ecma_array_hole_run_t *run_p)
{
  ZORVY_ASSERT (low <= high);

  bool found = false;
  uint32_t best = 0;
  uint32_t visited = 0;
  uint32_t cost = 0;

  while (obj_p != NULL && visited++ < ECMA_PROTOTYPE_CHAIN_LIMIT)
  {
    const uint32_t virtual_end = ecma_op_array_virtual_index_end (obj_p);

    if (virtual_end > low)
    {
      const uint32_t candidate = is_downward ? (virtual_end - 1 < high ? virtual_end - 1 : high) : low;

      if (!found || (is_downward ? candidate > best : candidate < best))
      {
        best = candidate;
        found = true;
      }
    }

    for (ecma_property_list_header_t *prop_iter_p = ecma_get_property_list (obj_p); prop_iter_p != NULL;
         prop_iter_p = zmem_cp_get_or_null<ecma_property_list_header_t> (prop_iter_p->next_item_cp))
    {
      if (!ECMA_PROPERTY_IS_PROPERTY_PAIR (prop_iter_p))
      {
        continue; /* the hash map */
      }

      ecma_property_pair_block_t *prop_pair_p = (ecma_property_pair_block_t *) prop_iter_p;

      cost++;

      for (uint32_t i = 0; i < ECMA_PROPERTY_PAIR_ITEM_COUNT; i++)
      {
        if (!ECMA_PROPERTY_IS_NAMED_PROPERTY (prop_iter_p->types[i]))
        {
          continue;
        }

        const uint32_t index = ecma_string_get_property_index (prop_iter_p->types[i], prop_pair_p->names_cp[i]);

        if (index >= low && index <= high && (!found || (is_downward ? index > best : index < best)))
        {
          best = index;
          found = true;
        }
      }
    }

    if (found && best == (is_downward ? high : low))
    {
      break;
    }

    if (is_own_only)
    {
      break;
    }

    obj_p = ecma_get_object_prototype (obj_p);
  }

  run_p->misses = 0;

  if (cost / 4 > run_p->threshold)
  {
    run_p->threshold = cost / 4;
  }

  *index_p = best;
  return found;
}

/* The value of the first element at k or after it, below end, that obj_p or
 * its prototypes hold, with k moved to its index; the lookup miss when there
 * is none. */
extern "C" ecma_value_t
ecma_op_array_find_present (ecma_object_t *obj_p,
                            uint32_t *k_p,
                            uint32_t end,
                            ecma_array_hole_run_t *run_p)
{
  for (; *k_p < end; (*k_p)++)
  {
    const ecma_value_t value = ecma_op_array_find_index (obj_p, *k_p);

    if (ecma_is_value_error_mark (value))
    {
      return value;
    }

    if (ecma_is_value_found (value))
    {
      run_p->misses = 0;
      return value;
    }

    if (!ecma_op_array_skip_up (obj_p, k_p, end, run_p))
    {
      break;
    }
  }

  return ECMA_VALUE_LOOKUP_MISS;
}
