/* Ordinary objects: the general [[Delete]], [[DefaultValue]] and [[DefineOwnProperty]], Reject and plain object creation. */
#include "ecma-objects-general.h"

#include "ecma-alloc.h"
#include "ecma-builtins.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-function-object.h"
#include "ecma-gc.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"

// The common way to refuse an operation: an error mark with a pending TypeError when is_throw is
// set, a plain false otherwise. Callers therefore have three outcomes to tell apart: true, false
// and the error mark.
extern "C" ecma_value_t
ecma_reject (bool is_throw)
{
  if (is_throw)
  {
    return ecma_raise_type_error (NULL);
  }
  return ECMA_VALUE_BOOLEAN_FALSE;
}

/* ------------------------------------------------------------ creation */

extern "C" ecma_object_t *
ecma_op_create_object_object_noarg_and_set_prototype (ecma_object_t *object_prototype_p)
{
  return ecma_create_object (object_prototype_p, 0, ECMA_OBJECT_TYPE_GENERAL);
}

// Creates an empty object that inherits from Object.prototype. The local reference to the
// prototype is dropped after creation, when the new object already links to it; the reference to
// the new object passes to the caller.
extern "C" ecma_object_t *
ecma_op_create_object_object_noarg (void)
{
  ecma_object_t *object_prototype_p = ecma_builtin_get (ECMA_BUILTIN_ID_OBJECT_PROTOTYPE);
  ecma_object_t *object_p = ecma_op_create_object_object_noarg_and_set_prototype (object_prototype_p);

  ecma_deref_object (object_prototype_p);
  return object_p;
}

// Undefined and null give a fresh empty object; any other value goes through ToObject, which hands
// back an object as it is and wraps a primitive.
extern "C" ecma_value_t
ecma_op_create_object_object_arg (ecma_value_t value)
{
  ecma_check_value_type_is_spec_defined (value);

  if (ecma_is_value_object (value) || ecma_is_value_number (value) || ecma_is_value_string (value)
      || ecma_is_value_boolean (value))
  {
    return ecma_op_to_object (value);
  }

  ZORVY_ASSERT (ecma_is_value_undefined (value) || ecma_is_value_null (value));

  return ecma_make_object_value (ecma_op_create_object_object_noarg ());
}

/* -------------------------------------------------------------- delete */

extern "C" ecma_value_t
ecma_op_general_object_delete (ecma_object_t *obj_p, ecma_string_t *property_name_p, bool is_throw)
{
  ZORVY_ASSERT (obj_p != NULL && !ecma_is_lexical_environment (obj_p));
  ZORVY_ASSERT (property_name_p != NULL);

  ecma_extended_property_ref_t property_ref;
  // No virtual value is asked for, so there is none to release on any of the exits below. A
  // missing name counts as deleted and answers true.
  const ecma_property_t property =
    ecma_op_object_get_own_property (obj_p, property_name_p, &property_ref, ECMA_PROPERTY_GET_NO_OPTIONS);

  if (!ECMA_PROPERTY_IS_FOUND (property))
  {
    return ECMA_VALUE_BOOLEAN_TRUE;
  }

  /* Virtual properties are never configurable. */
  if (ecma_is_property_configurable (property))
  {
    ecma_delete_property (obj_p, property_ref.value_p);
    return ECMA_VALUE_BOOLEAN_TRUE;
  }

  return ecma_reject (is_throw);
}

/* ------------------------------------------------------- default value */

extern "C" ecma_value_t
ecma_op_general_object_default_value (ecma_object_t *obj_p, ecma_preferred_type_hint_t hint)
{
  ZORVY_ASSERT (obj_p != NULL && !ecma_is_lexical_environment (obj_p));

  // Without a hint, Date objects prefer a string and all others a number.
  if (hint == ECMA_PREFERRED_TYPE_NO)
  {
    hint = ecma_object_class_is (obj_p, LIT_MAGIC_STRING_DATE_UL) ? ECMA_PREFERRED_TYPE_STRING
                                                                   : ECMA_PREFERRED_TYPE_NUMBER;
  }

  // With the number hint, i = 0 compares true with false and picks valueOf, then i = 1 compares
  // false with false and picks toString. With the string hint the two come the other way round.
  for (uint32_t i = 0; i < 2; i++)
  {
    /* The first attempt follows the hint, the second the other order. */
    const bool string_first = (i == 0) == (hint == ECMA_PREFERRED_TYPE_STRING);
    const lit_magic_string_id_t function_name_id = string_first ? LIT_MAGIC_STRING_TO_STRING
                                                                : LIT_MAGIC_STRING_VALUE_OF;

    ecma_value_t function_value = ecma_op_object_get_by_magic_id (obj_p, function_name_id);

    // Reading the method can run a getter, so it can fail before anything is called. The error is
    // passed on and the second method is not tried.
    if (ecma_is_value_error_mark (function_value))
    {
      return function_value;
    }

    // A method that is missing or cannot be called is no error by itself; the loop moves on to the
    // other one.
    if (!ecma_op_is_callable (function_value))
    {
      ecma_free_value (function_value);
      continue;
    }

    ecma_value_t call_completion =
      ecma_op_function_call (ecma_get_object_from_value (function_value), ecma_make_object_value (obj_p), NULL, 0);

    ecma_free_value (function_value);

    // Any primitive ends the search, undefined included. An object result is dropped and the next
    // method gets its turn; when both fail to give a primitive, the TypeError below is the answer.
    if (ecma_is_value_error_mark (call_completion) || !ecma_is_value_object (call_completion))
    {
      return call_completion;
    }

    ecma_free_value (call_completion);
  }

  return ecma_raise_type_error (NULL);
}

/* ------------------------------------------------- define own property */

/* Writes the attribute bits that the descriptor gives. */
static void
ecma_op_general_object_set_attributes (ecma_property_t *property_p, uint32_t flags)
{
  // An attribute that the descriptor does not mention keeps its present bit. So { enumerable:
  // false } leaves configurable alone.
  if (flags & ECMA_PROP_IS_ENUMERABLE_DEFINED)
  {
    ecma_set_property_enumerable_attr (property_p, (flags & ECMA_PROP_IS_ENUMERABLE) != 0);
  }

  if (flags & ECMA_PROP_IS_CONFIGURABLE_DEFINED)
  {
    ecma_set_property_configurable_attr (property_p, (flags & ECMA_PROP_IS_CONFIGURABLE) != 0);
  }
}

// Works in two stages: first every check that can refuse the change, then the writes, so a refused
// definition leaves the property as it was. A descriptor with neither data nor accessor fields
// skips the change of kind and updates just the enumerable and configurable bits.
extern "C" ecma_value_t
ecma_op_general_object_define_own_property (ecma_object_t *object_p,
                                            ecma_string_t *property_name_p,
                                            const ecma_prop_descriptor_t *property_desc_p,
                                            bool is_throw)
{
  ZORVY_ASSERT (object_p != NULL && !ecma_is_lexical_environment (object_p));
  ZORVY_ASSERT (property_name_p != NULL);

  const uint32_t flags = property_desc_p->flags;
  const bool is_data_descriptor = (flags & (ECMA_PROP_IS_VALUE_DEFINED | ECMA_PROP_IS_WRITABLE_DEFINED)) != 0;
  const bool is_accessor_descriptor = (flags & (ECMA_PROP_IS_GET_DEFINED | ECMA_PROP_IS_SET_DEFINED)) != 0;

  if (is_data_descriptor)
  {
    ZORVY_ASSERT (!(property_desc_p->flags & (ECMA_PROP_IS_GET_DEFINED | ECMA_PROP_IS_SET_DEFINED)));
  }

  // A value bit may be set only together with its defined bit. The code below relies on this when
  // it tests a value bit alone to mean "given and true".
  ZORVY_ASSERT ((property_desc_p->flags & ECMA_PROP_IS_CONFIGURABLE_DEFINED)
                || !(property_desc_p->flags & ECMA_PROP_IS_CONFIGURABLE));
  ZORVY_ASSERT ((property_desc_p->flags & ECMA_PROP_IS_ENUMERABLE_DEFINED)
                || !(property_desc_p->flags & ECMA_PROP_IS_ENUMERABLE));
  ZORVY_ASSERT ((property_desc_p->flags & ECMA_PROP_IS_WRITABLE_DEFINED)
                || !(property_desc_p->flags & ECMA_PROP_IS_WRITABLE));

  ecma_extended_property_ref_t ext_property_ref;
  ext_property_ref.property_p = NULL;

  // Asking for the value makes this function the owner of virtual_value if the property turns out
  // to be virtual, so each exit taken for a virtual property has to free it.
  ecma_property_t current_prop = ecma_op_object_get_own_property (object_p,
                                                                  property_name_p,
                                                                  &ext_property_ref,
                                                                  ECMA_PROPERTY_GET_WANT_VALUE
                                                                    | ECMA_PROPERTY_GET_WANT_PROPERTY);

  if (!ECMA_PROPERTY_IS_FOUND (current_prop))
  {
    if (!ecma_get_object_extensible (object_p))
    {
      return ecma_reject (is_throw);
    }

    // For a new property, attributes that were not given count as false: { value: 1, enumerable:
    // true } creates one that is enumerable but neither writable nor configurable.
    uint8_t prop_attributes = 0;

    if (flags & ECMA_PROP_IS_CONFIGURABLE)
    {
      prop_attributes |= ECMA_PROPERTY_ATTR_CONFIGURABLE;
    }

    if (flags & ECMA_PROP_IS_ENUMERABLE)
    {
      prop_attributes |= ECMA_PROPERTY_ATTR_ENUMERABLE;
    }

    if (is_accessor_descriptor)
    {
      ecma_create_named_accessor_property (object_p,
                                           property_name_p,
                                           property_desc_p->get_fn_p,
                                           property_desc_p->set_fn_p,
                                           prop_attributes,
                                           NULL);
      return ECMA_VALUE_BOOLEAN_TRUE;
    }

    if (flags & ECMA_PROP_IS_WRITABLE)
    {
      prop_attributes |= ECMA_PROPERTY_ATTR_WRITABLE;
    }

    ecma_property_slot_t *new_prop_value_p =
      ecma_create_named_data_property (object_p, property_name_p, prop_attributes, NULL);

    if (flags & ECMA_PROP_IS_VALUE_DEFINED)
    {
      new_prop_value_p->value = ecma_copy_value_if_not_object (property_desc_p->value);
    }

    return ECMA_VALUE_BOOLEAN_TRUE;
  }

  const bool is_current_configurable = ecma_is_property_configurable (current_prop);

  // A property that is not configurable can neither become configurable nor change its enumerable
  // bit. Repeating the present state is accepted and goes on to the checks below.
  if (!is_current_configurable)
  {
    if (flags & ECMA_PROP_IS_CONFIGURABLE)
    {
      if (ECMA_PROPERTY_GET_TYPE (current_prop) == ECMA_PROPERTY_TYPE_VIRTUAL)
      {
        ecma_free_value (ext_property_ref.virtual_value);
      }
      return ecma_reject (is_throw);
    }

    if ((flags & ECMA_PROP_IS_ENUMERABLE_DEFINED)
        && ((flags & ECMA_PROP_IS_ENUMERABLE) != 0) != ecma_is_property_enumerable (current_prop))
    {
      if (ECMA_PROPERTY_GET_TYPE (current_prop) == ECMA_PROPERTY_TYPE_VIRTUAL)
      {
        ecma_free_value (ext_property_ref.virtual_value);
      }
      return ecma_reject (is_throw);
    }
  }

  if (ECMA_PROPERTY_GET_TYPE (current_prop) == ECMA_PROPERTY_TYPE_VIRTUAL)
  {
    ZORVY_ASSERT (!is_current_configurable && !ecma_is_property_writable (current_prop));

    // A virtual property has no slot to write to, so a definition succeeds only if it would change
    // nothing. For the length of a String wrapper around "abc", { value: 3 } is accepted, while {
    // value: 4 }, a getter or writable: true is refused.
    bool is_accepted = !is_accessor_descriptor && !(flags & ECMA_PROP_IS_WRITABLE);

    if (is_accepted && (flags & ECMA_PROP_IS_VALUE_DEFINED))
    {
      is_accepted = ecma_op_same_value (property_desc_p->value, ext_property_ref.virtual_value);
    }

    ecma_free_value (ext_property_ref.virtual_value);

    return is_accepted ? ECMA_VALUE_BOOLEAN_TRUE : ecma_reject (is_throw);
  }

  ecma_property_t *property_p = ext_property_ref.property_p;
  ecma_property_slot_t *value_p = ext_property_ref.value_p;

  ZORVY_ASSERT (property_p != NULL && *property_p == current_prop);

  const ecma_property_kind_t current_kind = ECMA_PROPERTY_GET_TYPE (current_prop);

  // The property changes between data and accessor. The enumerable and configurable bits are
  // carried over, and fields the descriptor leaves out start as no getter, no setter or undefined.
  if ((is_data_descriptor && current_kind != ECMA_PROPERTY_TYPE_NAMEDDATA)
      || (is_accessor_descriptor && current_kind != ECMA_PROPERTY_TYPE_NAMEDACCESSOR))
  {
    if (!is_current_configurable)
    {
      return ecma_reject (is_throw);
    }

    ecma_property_kind_t new_kind;

    if (current_kind == ECMA_PROPERTY_TYPE_NAMEDDATA)
    {
      /* Allocated first: a collection it starts must still see the old value. */
      ecma_accessor_pair_t *getter_setter_pair_p = ecma_alloc_getter_setter_pointers ();
      // Both halves are cleared before the pair is linked to the property, because a descriptor
      // may set just one of them later.
      getter_setter_pair_p->getter_cp = ZMEM_CP_NULL;
      getter_setter_pair_p->setter_cp = ZMEM_CP_NULL;

      ecma_free_value_if_not_object (value_p->value);
      value_p->accessor_pair_cp = zmem_compress_pointer_inline (getter_setter_pair_p);
      new_kind = ECMA_PROPERTY_TYPE_NAMEDACCESSOR;
    }
    else
    {
      ecma_dealloc_getter_setter_pointers (zmem_cp_get<ecma_accessor_pair_t> (value_p->accessor_pair_cp));
      value_p->value = ECMA_VALUE_UNDEFINED;
      new_kind = ECMA_PROPERTY_TYPE_NAMEDDATA;
    }

    /* Writable is dropped; the cache flag and the name kind stay with the byte. */
    const uint32_t kept_bits = ECMA_PROPERTY_ATTR_CONFIGURABLE | ECMA_PROPERTY_ATTR_ENUMERABLE
                               | ECMA_PROPERTY_FLAG_IN_LCACHE | ECMA_PROPERTY_NAME_KIND_MASK;
    *property_p = (ecma_property_t) ((*property_p & kept_bits) | new_kind);
  }
  else if (!is_current_configurable)
  {
    if (current_kind == ECMA_PROPERTY_TYPE_NAMEDACCESSOR)
    {
      // A fixed accessor may be defined again only with the same functions, compared by identity.
      if (((flags & ECMA_PROP_IS_GET_DEFINED)
           && property_desc_p->get_fn_p != ecma_get_named_accessor_property_getter (value_p))
          || ((flags & ECMA_PROP_IS_SET_DEFINED)
              && property_desc_p->set_fn_p != ecma_get_named_accessor_property_setter (value_p)))
      {
        return ecma_reject (is_throw);
      }
    }
    else if (!ecma_is_property_writable (current_prop))
    {
      // A fixed read-only value can be repeated but not changed or made writable again. A property
      // that is fixed but still writable passes: its value may change and it may become read-only.
      if ((flags & ECMA_PROP_IS_WRITABLE)
          || ((flags & ECMA_PROP_IS_VALUE_DEFINED) && !ecma_op_same_value (property_desc_p->value, value_p->value)))
      {
        return ecma_reject (is_throw);
      }
    }
  }

  // All checks have passed by this point. The writes go straight to the slot, so the value is
  // stored even if the property is read-only but configurable.
  if (is_data_descriptor)
  {
    if (flags & ECMA_PROP_IS_VALUE_DEFINED)
    {
      ecma_named_data_property_assign_value (object_p, value_p, property_desc_p->value);
    }

    if (flags & ECMA_PROP_IS_WRITABLE_DEFINED)
    {
      ecma_set_property_writable_attr (property_p, (flags & ECMA_PROP_IS_WRITABLE) != 0);
    }
  }
  else if (is_accessor_descriptor)
  {
    if (flags & ECMA_PROP_IS_GET_DEFINED)
    {
      ecma_set_named_accessor_property_getter (object_p, value_p, property_desc_p->get_fn_p);
    }

    if (flags & ECMA_PROP_IS_SET_DEFINED)
    {
      ecma_set_named_accessor_property_setter (object_p, value_p, property_desc_p->set_fn_p);
    }
  }

  ecma_op_general_object_set_attributes (property_p, flags);

  return ECMA_VALUE_BOOLEAN_TRUE;
}
