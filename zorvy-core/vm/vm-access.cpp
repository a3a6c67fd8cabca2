/* Interpreter property access: reads and stores through references, the in-place string append, and object and array literal elements. */
#include "vm-internal.h"

#include "ecma-array-object.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-function-object.h"
#include "ecma-gc.h"
#include "ecma-helpers-inline.h"
#include "ecma-helpers.h"
#include "ecma-lcache.h"
#include "ecma-lex-env.h"
#include "ecma-objects-general.h"
#include "ecma-objects.h"
#include "ecma-reference.h"
#include "opcodes.h"

/* The read after an own search that settles the object's own part: a data
 * value, or the prototypes' answer when the object lacks the name; false
 * when the property is an accessor and the general read must decide. */
static inline ZORVY_ATTR_ALWAYS_INLINE bool
vm_get_after_own_search (ecma_value_t object,
                         ecma_object_t *object_p,
                         ecma_string_t *property_name_p,
                         ecma_property_t *property_p,
                         ecma_value_t *value_p)
{
  if (property_p == NULL)
  {
    const ecma_value_t value = ecma_op_object_find_along (object,
                                                          zmem_cp_get_or_null<ecma_object_t> (object_p->proto_or_outer_cp),
                                                          property_name_p,
                                                          ECMA_PROTOTYPE_CHAIN_LIMIT - 1);
    *value_p = ecma_is_value_found (value) ? value : ECMA_VALUE_UNDEFINED;
    return true;
  }

  if (ECMA_PROPERTY_GET_TYPE (*property_p) == ECMA_PROPERTY_TYPE_NAMEDDATA)
  {
    *value_p = ecma_copy_value_inline (ECMA_PROPERTY_VALUE_PTR (property_p)->value);
    return true;
  }

  return false;
}

/* The general read, apart so that the element read before it stays a short function. */
static ZORVY_ATTR_NOINLINE ecma_value_t
vm_op_get_value_general (ecma_value_t object, ecma_value_t property)
{
  if (ecma_is_value_object (object))
  {
    ecma_object_t *object_p = ecma_get_object_from_value_inline (object);
    ecma_string_t *property_name_p = NULL;

    if (vm_is_direct_integer (property))
    {
      const ecma_integer_value_t index = vm_integer_of (property);

      if (index >= 0)
      {
        property_name_p = ECMA_CREATE_DIRECT_STRING (ECMA_DIRECT_STRING_INDEX_IMM, index);

        if (ecma_object_is_array (object_p)) /* an element the chain could not settle */
        {
          return ecma_op_object_get (object_p, property_name_p);
        }
      }
    }
    else if (property == ecma_make_magic_string_value (LIT_MAGIC_STRING_LENGTH) && ecma_object_is_array (object_p))
    {
      return ecma_make_uint32_value (((ecma_object_ext_t *) object_p)->u.array_info.elem_length);
    }
    else if (ecma_is_value_string (property))
    {
      property_name_p = ecma_get_string_from_value_inline (property);

      /* A method of an array: the array itself, unless it is the built-in
       * prototype with its lazy properties, holds only elements and what a
       * program stored. */
      if (ECMA_IS_DIRECT_STRING (property_name_p) && ecma_object_is_array (object_p)
          && !(object_p->type_flags_refs & ECMA_OBJECT_FLAG_BUILT_IN_OR_LEXICAL_ENV))
      {
        ecma_value_t value;

        if (vm_get_after_own_search (object,
                                     object_p,
                                     property_name_p,
                                     ecma_find_direct_property (object_p, property_name_p),
                                     &value))
        {
          return value;
        }
      }
    }

    if (property_name_p != NULL)
    {
      ecma_property_t *property_p = ecma_lcache_lookup_inline (object_p, property_name_p);

      if (property_p != NULL && ECMA_PROPERTY_GET_TYPE (*property_p) == ECMA_PROPERTY_TYPE_NAMEDDATA)
      {
        return ecma_copy_value_inline (ECMA_PROPERTY_VALUE_PTR (property_p)->value);
      }

      /* A plain object has neither virtual nor lazy properties: after the
       * cache missed, its own part of the lookup is the list search alone,
       * and most method reads go on to the prototypes from here. */
      if (property_p == NULL
          && (object_p->type_flags_refs & (ECMA_OBJECT_TYPE_MASK | ECMA_OBJECT_FLAG_BUILT_IN_OR_LEXICAL_ENV))
               == ECMA_OBJECT_TYPE_GENERAL)
      {
        ecma_value_t value;

        if (vm_get_after_own_search (object,
                                     object_p,
                                     property_name_p,
                                     ecma_find_named_property_in_list (object_p, property_name_p),
                                     &value))
        {
          return value;
        }
      }

      return ecma_op_object_get (object_p, property_name_p);
    }
  }

  if (ecma_is_value_undefined (object) || ecma_is_value_null (object))
  {
    return ecma_raise_type_error (NULL);
  }

  /* A method read from a primitive (objects with string names returned
   * above): the name is already the string. */
  if (ecma_is_value_string (property))
  {
    return ecma_op_get_value_object_base (object, ecma_get_string_from_value_inline (property));
  }

  const ecma_value_t name_value = ecma_op_to_string (property);

  if (ecma_is_value_error_mark (name_value))
  {
    return name_value;
  }

  ecma_string_t *name_p = ecma_get_string_from_value (name_value);
  const ecma_value_t result = ecma_op_get_value_object_base (object, name_p);
  ecma_deref_ecma_string (name_p);
  return result;
}

/* An element of an array that the element read could not settle without
 * the array's prototypes. */
static ZORVY_ATTR_NOINLINE ecma_value_t
vm_op_get_array_element (ecma_value_t object, ecma_value_t property)
{
  ecma_object_t *object_p = ecma_get_object_from_value_inline (object);
  const uint32_t index = (uint32_t) vm_integer_of (property);
  ecma_property_t *property_p = ecma_find_element_property_inline (object_p, index);

  if (property_p == NULL
      && ecma_op_object_find_index_on_chain (zmem_cp_get_or_null<ecma_object_t> (object_p->proto_or_outer_cp),
                                             index,
                                             &property_p)
      && property_p == NULL)
  {
    return ECMA_VALUE_UNDEFINED;
  }

  if (property_p != NULL && ECMA_PROPERTY_GET_TYPE (*property_p) == ECMA_PROPERTY_TYPE_NAMEDDATA)
  {
    return ecma_copy_value_inline (ECMA_PROPERTY_VALUE_PTR (property_p)->value);
  }

  /* a getter, which sees the array as this, or a chain only the general read settles */
  return vm_op_get_value_general (object, property);
}

/* A named read of a plain object that the lookup cache missed.  Such an
 * object has neither virtual nor lazy properties, so its own part is the
 * list search alone. */
static ZORVY_ATTR_NOINLINE ecma_value_t
vm_op_get_named_uncached (ecma_value_t object, ecma_value_t property)
{
  ecma_object_t *object_p = ecma_get_object_from_value_inline (object);
  ecma_string_t *name_p = ecma_get_string_from_value_inline (property);
  ecma_value_t value;

  if (vm_get_after_own_search (object, object_p, name_p, ecma_find_named_property_in_list (object_p, name_p), &value))
  {
    return value;
  }

  return ecma_op_object_get (object_p, name_p);
}

/* The value of base[property] for a property read.  The named read that the
 * lookup cache answers is kept short: no other step of the general read can
 * answer differently, as an array's length is never a stored property. */
ecma_value_t
vm_op_get_value (ecma_value_t object, ecma_value_t property)
{
  if (ecma_is_value_object (object))
  {
    if (ecma_is_value_string (property))
    {
      ecma_property_t *property_p = ecma_lcache_lookup_values_inline (object, property);

      if (ZORVY_LIKELY (property_p != NULL && ECMA_PROPERTY_GET_TYPE (*property_p) == ECMA_PROPERTY_TYPE_NAMEDDATA))
      {
        return ecma_copy_value_inline (ECMA_PROPERTY_VALUE_PTR (property_p)->value);
      }

      if (property_p == NULL
          && (ecma_get_object_from_value_inline (object)->type_flags_refs
              & (ECMA_OBJECT_TYPE_MASK | ECMA_OBJECT_FLAG_BUILT_IN_OR_LEXICAL_ENV))
               == ECMA_OBJECT_TYPE_GENERAL)
      {
        return vm_op_get_named_uncached (object, property);
      }
    }
    /* An array's only virtual property is its length: an element is a
     * stored property of the array or of its chain. */
    else if (vm_is_direct_integer (property) && vm_integer_of (property) >= 0
             && ecma_object_is_array (ecma_get_object_from_value_inline (object)))
    {
      return vm_op_get_array_element (object, property);
    }
  }

  return vm_op_get_value_general (object, property);
}


vm_append_place_t
vm_release_append_target (ecma_value_t *registers_p, ecma_value_t base, ecma_value_t property, ecma_value_t left_value)
{
  vm_append_place_t place = { NULL, NULL, NULL };

  if (base == ECMA_VALUE_REGISTER_REF)
  {
    if (registers_p[property] == left_value)
    {
      registers_p[property] = ECMA_VALUE_UNDEFINED;
      ecma_deref_ecma_string (ecma_get_string_from_value (left_value));
      place.register_p = registers_p + property;
    }
    return place;
  }

  if (!ecma_is_value_object (base) || !ecma_is_value_string (property))
  {
    return place;
  }

  ecma_object_t *object_p = ecma_get_object_from_value (base);

  if (ecma_is_lexical_environment (object_p))
  {
    if (ecma_get_lex_env_type (object_p) != ECMA_LEXICAL_ENVIRONMENT_DECLARATIVE)
    {
      object_p = ecma_get_lex_env_binding_object (object_p);
    }
  }

  /* Other kinds of objects may keep or map the value elsewhere. */
  if (!ecma_is_lexical_environment (object_p) && ecma_get_object_type (object_p) != ECMA_OBJECT_TYPE_GENERAL)
  {
    return place;
  }

  ecma_property_t *property_p = ecma_find_named_property (object_p, ecma_get_string_from_value (property));

  if (property_p != NULL && ECMA_PROPERTY_GET_TYPE (*property_p) == ECMA_PROPERTY_TYPE_NAMEDDATA
      && ecma_is_property_writable (*property_p) && ECMA_PROPERTY_VALUE_PTR (property_p)->value == left_value)
  {
    ecma_named_data_property_assign_value (object_p, ECMA_PROPERTY_VALUE_PTR (property_p), ECMA_VALUE_UNDEFINED);
    place.object_p = object_p;
    place.slot_p = ECMA_PROPERTY_VALUE_PTR (property_p);
  }
  return place;
}

/* The place of s in s = s + x, which the store that follows the addition
 * names by literal index: a register, or the binding that holds the name. */
vm_append_place_t
vm_release_assign_target (const vm_frame_ctx_t *frame_ctx_p,
                          uint32_t register_end,
                          uint32_t target_index,
                          ecma_value_t left_value)
{
  if (target_index < register_end)
  {
    return vm_release_append_target (frame_ctx_p->registers_p, ECMA_VALUE_REGISTER_REF, target_index, left_value);
  }

  ecma_string_t *name_p = ecma_get_string_from_value (frame_ctx_p->literal_start_p[target_index]);
  ecma_object_t *ref_base_lex_env_p = ecma_op_resolve_reference_base (frame_ctx_p->lex_env_p, name_p);

  if (ref_base_lex_env_p == NULL)
  {
    const vm_append_place_t place = { NULL, NULL, NULL };
    return place;
  }

  return vm_release_append_target (frame_ctx_p->registers_p,
                                   ecma_make_object_value (ref_base_lex_env_p),
                                   ecma_make_string_value (name_p),
                                   left_value);
}

/* The sum of a left string whose place gave it up and a primitive; left's
 * reference is taken over.  A text larger than the heap holds is the
 * script's RangeError, and then the left string goes back where it was, as
 * a failed store leaves its target unchanged; so does the completion value. */
ecma_value_t
vm_append_to_released (const vm_append_place_t *place_p,
                       ecma_value_t *block_result_p,
                       bool replaces_block,
                       ecma_value_t left_value,
                       ecma_value_t right_value)
{
  /* A completion value that the store replaces anyway lets go of the string too. */
  const bool block_released = replaces_block && *block_result_p == left_value;

  if (block_released)
  {
    ecma_free_value (*block_result_p);
    *block_result_p = ECMA_VALUE_UNDEFINED;
  }

  const ecma_value_t right_string = ecma_op_to_string (right_value);
  ZORVY_ASSERT (!ecma_is_value_error_mark (right_string));

  ecma_string_t *joined_p =
    ecma_concat_ecma_strings_null_on_error (ecma_get_string_from_value (left_value), ecma_get_string_from_value (right_string));
  ecma_free_value (right_string);

  if (ZORVY_LIKELY (joined_p != NULL))
  {
    return ecma_make_string_value (joined_p);
  }

  if (block_released)
  {
    *block_result_p = ecma_copy_value (left_value);
  }

  if (place_p->register_p != NULL)
  {
    *place_p->register_p = left_value; /* the register takes the reference back */
  }
  else if (place_p->slot_p != NULL)
  {
    ecma_named_data_property_assign_value (place_p->object_p, place_p->slot_p, left_value);
    ecma_free_value (left_value);
  }
  else
  {
    ecma_free_value (left_value);
  }

  return ecma_raise_range_error (NULL);
}

/* A store through a boolean, number or string base can only reach a setter on
 * the wrapper's chain, which sees the primitive itself as this; any other
 * store would go to a wrapper nobody can see again, so it is refused. */
static ecma_value_t
vm_op_set_value_primitive_base (ecma_value_t base,
                                ecma_object_t *wrapper_p,
                                ecma_string_t *name_p,
                                ecma_value_t value,
                                bool is_strict)
{
  ecma_extended_property_ref_t property_ref;
  const ecma_property_t property =
    ecma_op_object_get_property (wrapper_p, name_p, &property_ref, ECMA_PROPERTY_GET_NO_OPTIONS);

  if (!ECMA_PROPERTY_IS_FOUND (property) || ECMA_PROPERTY_GET_TYPE (property) != ECMA_PROPERTY_TYPE_NAMEDACCESSOR)
  {
    return ecma_reject (is_strict);
  }

  ecma_object_t *setter_p = ecma_get_named_accessor_property_setter (property_ref.value_p);

  if (setter_p == NULL)
  {
    return ecma_reject (is_strict);
  }

  const ecma_value_t completion = ecma_op_function_call (setter_p, base, &value, 1);

  if (ECMA_IS_VALUE_ERROR (completion))
  {
    return completion;
  }

  ecma_free_value (completion);
  return ECMA_VALUE_BOOLEAN_TRUE;
}

/* The general store, apart so that the element store before it stays a short function. */
static ZORVY_ATTR_NOINLINE ecma_value_t
vm_op_set_value_general (ecma_value_t object, ecma_value_t property, ecma_value_t value, bool is_strict, bool *moved_p)
{
  ecma_value_t object_value = object;
  ecma_value_t name_value = property;

  if (!ecma_is_value_object (object))
  {
    object_value = ecma_op_to_object (object);

    if (ecma_is_value_error_mark (object_value))
    {
      return object_value;
    }
  }

  if (vm_is_direct_integer (property) && vm_integer_of (property) >= 0)
  {
    name_value = ECMA_DIRECT_STRING_WORD (ECMA_DIRECT_STRING_INDEX_IMM, vm_integer_of (property));
  }
  else if (!ecma_is_value_string (property))
  {
    name_value = ecma_op_to_string (property);

    if (ecma_is_value_error_mark (name_value))
    {
      if (object_value != object)
      {
        ecma_free_value (object_value);
      }
      return name_value;
    }
  }

  ecma_object_t *object_p = ecma_get_object_from_value_inline (object_value);
  ecma_string_t *name_p = ecma_get_string_from_value_inline (name_value);
  ecma_value_t completion;

  if (object_value != object)
  {
    completion = vm_op_set_value_primitive_base (object, object_p, name_p, value, is_strict);
  }
  else if (ecma_is_lexical_environment (object_p))
  {
    completion = ecma_op_set_mutable_binding (object_p, name_p, value, is_strict);
  }
  else
  {
    /* An own writable data property in the cache takes the value as [[Put]]
     * would give it; arguments objects and typed arrays keep theirs elsewhere. */
    ecma_property_t *property_p = ecma_get_object_type (object_p) != ECMA_OBJECT_TYPE_ARRAY_LIKE
                                    ? ecma_lcache_lookup_inline (object_p, name_p)
                                    : NULL;

    if (property_p != NULL && ECMA_PROPERTY_GET_TYPE (*property_p) == ECMA_PROPERTY_TYPE_NAMEDDATA
        && ecma_is_property_writable (*property_p))
    {
      ecma_named_data_property_assign_value (object_p, ECMA_PROPERTY_VALUE_PTR (property_p), value);
      completion = ECMA_VALUE_BOOLEAN_TRUE;
    }
    else if (moved_p != NULL)
    {
      completion = ecma_op_object_put_float (object_p, name_p, value, is_strict, moved_p);
    }
    else
    {
      completion = ecma_op_object_put (object_p, name_p, value, is_strict);
    }
  }

  if (object_value != object)
  {
    ecma_free_value (object_value);
  }
  if (name_value != property)
  {
    ecma_free_value (name_value);
  }

  return ecma_is_value_error_mark (completion) ? completion : ECMA_VALUE_EMPTY;
}

/* base[property] = value through a reference whose base is not a register. */
ecma_value_t
vm_op_set_value (ecma_value_t object, ecma_value_t property, ecma_value_t value, bool is_strict)
{
  if (ecma_is_value_object (object) && vm_is_direct_integer (property) && vm_integer_of (property) >= 0
      && ecma_object_is_array (ecma_get_object_from_value_inline (object))
      && ecma_op_array_object_put_index (ecma_get_object_from_value_inline (object),
                                         (uint32_t) vm_integer_of (property),
                                         value))
  {
    return ECMA_VALUE_EMPTY;
  }

  return vm_op_set_value_general (object, property, value, is_strict, NULL);
}

/* The store of a value the interpreter frees right after it: a boxed float
 * that becomes a new property moves there, and *value_p is left undefined. */
ecma_value_t
vm_op_set_value_moving (ecma_value_t object, ecma_value_t property, ecma_value_t *value_p, bool is_strict)
{
  if (!ecma_is_value_float_number (*value_p) || !ecma_is_value_object (object) || !ecma_is_value_string (property))
  {
    return vm_op_set_value (object, property, *value_p, is_strict);
  }

  bool moved = false;
  const ecma_value_t completion = vm_op_set_value_general (object, property, *value_p, is_strict, &moved);

  if (moved)
  {
    *value_p = ECMA_VALUE_UNDEFINED;
  }
  return completion;
}

/* ------------------------------------------------------------ object literals */

/* name: value in an object literal.  A property the literal made before under
 * the same name, data or accessor, gives way to a data property.  Empty, or
 * the error mark when the name has no string form; value is copied. */
ecma_value_t
vm_define_literal_property (ecma_value_t object, ecma_value_t name, ecma_value_t value)
{
  ecma_object_t *object_p = ecma_get_object_from_value_inline (object);
  ecma_value_t name_value = name;

  if (!ecma_is_value_string (name))
  {
    name_value = ecma_op_to_string (name);

    if (ECMA_IS_VALUE_ERROR (name_value))
    {
      return name_value;
    }
  }

  ecma_string_t *name_p = ecma_get_string_from_value (name_value);
  ecma_property_t *property_p = ecma_find_named_property (object_p, name_p);

  if (property_p != NULL && ECMA_PROPERTY_GET_TYPE (*property_p) != ECMA_PROPERTY_TYPE_NAMEDDATA)
  {
    ecma_delete_property (object_p, ECMA_PROPERTY_VALUE_PTR (property_p));
    property_p = NULL;
  }

  ecma_property_slot_t *prop_value_p;

  if (property_p != NULL)
  {
    prop_value_p = ECMA_PROPERTY_VALUE_PTR (property_p);
  }
  else
  {
    prop_value_p =
      ecma_create_named_data_property (object_p, name_p, ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE, &property_p);
    ecma_lcache_insert_created (object_p, name_p, property_p);
  }

  ecma_named_data_property_assign_value (object_p, prop_value_p, value);

  if (name_value != name)
  {
    ecma_free_value (name_value);
  }
  return ECMA_VALUE_EMPTY;
}

/* ------------------------------------------------------------ array literals */

/* Array literal elements: each value moves into an own data property (a
 * property slot does not count the object it names); holes only count. */
void
vm_append_array_values (ecma_object_t *array_obj_p, const ecma_value_t *values_p, uint32_t values_length)
{
  ecma_object_ext_t *ext_array_p = (ecma_object_ext_t *) array_obj_p;
  const uint32_t old_length = ext_array_p->u.array_info.elem_length;

  ZORVY_ASSERT (ecma_get_object_type (array_obj_p) == ECMA_OBJECT_TYPE_ARRAY);

  for (uint32_t i = 0; i < values_length; i++)
  {
    const ecma_value_t value = values_p[i];

    if (ecma_is_value_array_hole (value))
    {
      continue;
    }

    const uint32_t index = old_length + i;
    ecma_string_t *index_str_p = index <= ECMA_DIRECT_STRING_MAX_IMM /* a direct name: no string to make or free */
                                   ? ECMA_CREATE_DIRECT_STRING (ECMA_DIRECT_STRING_INDEX_IMM, index)
                                   : ecma_new_ecma_string_from_uint32 (index);
    ecma_property_slot_t *prop_value_p =
      ecma_create_named_data_property (array_obj_p, index_str_p, ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE, NULL);

    if (!ECMA_IS_DIRECT_STRING (index_str_p))
    {
      ecma_deref_ecma_string (index_str_p);
    }

    prop_value_p->value = value;

    if (ecma_is_value_object (value))
    {
      ecma_deref_object (ecma_get_object_from_value_inline (value));
    }
  }

  ext_array_p->u.array_info.elem_length = old_length + values_length;
}
