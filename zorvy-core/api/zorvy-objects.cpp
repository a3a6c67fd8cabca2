/* Embedding interface: properties, descriptors, calls, keys, prototypes, native data and walks. */
#include "ecma-builtin-helpers.h"
#include "ecma-builtins.h"
#include "ecma-exceptions.h"
#include "ecma-function-object.h"
#include "ecma-gc.h"
#include "ecma-helpers-collection.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"
#include "ecma-objects.h"
#include "zorvy-api.h"

/* The object a handle stands for (through the flag), or NULL. */
static inline ecma_object_t *
zorvy_object_of (zorvy_api_value_t value)
{
  // The result is borrowed from the handle: no reference is added, and functions that need the
  // object beyond the handle's life take their own.
  const ecma_value_t held = zorvy_api_held_value (value);

  return ecma_is_value_object (held) ? ecma_get_object_from_value (held) : NULL;
}

/* The property name a handle stands for (through the flag), or NULL. */
static inline ecma_string_t *
zorvy_name_of (zorvy_api_value_t value)
{
  // No conversion to a property name takes place: a handle holding the number 7 gives NULL. The
  // by-index functions build the name for such keys.
  const ecma_value_t held = zorvy_api_held_value (value);

  return ecma_is_value_string (held) ? ecma_get_string_from_value (held) : NULL;
}

/* An error that the interface answers with false instead of an error value. */
static inline void
zorvy_drop_pending_error (void)
{
  // To be called only after an operation has returned the error mark. The slot is reset after the
  // release so that it does not go on naming a value whose reference is gone.
  ecma_free_value (ZORVY_CONTEXT (ecma_pending_error_value));
  ZORVY_CONTEXT (ecma_pending_error_value) = ECMA_VALUE_UNDEFINED;
}

/* ------------------------------------------------------------ properties */

extern "C" zorvy_api_value_t
zorvy_has_property (const zorvy_api_value_t obj_val, const zorvy_api_value_t prop_name_val)
{
  zorvy_assert_api_available ();

  ecma_object_t *object_p = zorvy_object_of (obj_val);
  ecma_string_t *name_p = zorvy_name_of (prop_name_val);

  if (object_p == NULL || name_p == NULL)
  {
    // A wrong argument is answered with a plain false value here, not with a TypeError as in the
    // get and set functions.
    return ECMA_VALUE_BOOLEAN_FALSE;
  }
  // Counts inherited properties too, while zorvy_has_own_property stops at the object itself.
  return ecma_make_boolean_value (ecma_op_object_has_property (object_p, name_p));
}

extern "C" zorvy_api_value_t
zorvy_has_own_property (const zorvy_api_value_t obj_val, const zorvy_api_value_t prop_name_val)
{
  zorvy_assert_api_available ();

  ecma_object_t *object_p = zorvy_object_of (obj_val);
  ecma_string_t *name_p = zorvy_name_of (prop_name_val);

  if (object_p == NULL || name_p == NULL)
  {
    return ECMA_VALUE_BOOLEAN_FALSE;
  }
  return ecma_make_boolean_value (ecma_op_object_has_own_property (object_p, name_p));
}

static bool
zorvy_delete_named_property (ecma_object_t *object_p, ecma_string_t *name_p)
{
  // The outcome has three forms: true, another plain value, or the error mark. The host sees a
  // bool, so the last two both become false, and only the mark leaves a pending error to clear.
  const ecma_value_t completion = ecma_op_object_delete (object_p, name_p, false);

  if (ecma_is_value_error_mark (completion))
  {
    zorvy_drop_pending_error ();
    return false;
  }
  return ecma_is_value_true (completion);
}

extern "C" bool
zorvy_delete_property (const zorvy_api_value_t obj_val, const zorvy_api_value_t prop_name_val)
{
  zorvy_assert_api_available ();

  ecma_object_t *object_p = zorvy_object_of (obj_val);
  ecma_string_t *name_p = zorvy_name_of (prop_name_val);

  if (object_p == NULL || name_p == NULL)
  {
    return false;
  }
  // False therefore covers a handle that is no object, a name that is no string, a delete that was
  // refused and one that raised an error; the host cannot tell which.
  return zorvy_delete_named_property (object_p, name_p);
}

extern "C" bool
zorvy_delete_property_by_index (const zorvy_api_value_t obj_val, uint32_t index)
{
  zorvy_assert_api_available ();

  ecma_object_t *object_p = zorvy_object_of (obj_val);

  if (object_p == NULL)
  {
    return false;
  }

  // The name exists for this call only. The result is kept in a local so that the name can be
  // released on the single way out.
  ecma_string_t *name_p = ecma_new_ecma_string_from_uint32 (index);
  const bool is_deleted = zorvy_delete_named_property (object_p, name_p);
  ecma_deref_ecma_string (name_p);
  return is_deleted;
}

extern "C" zorvy_api_value_t
zorvy_get_property (const zorvy_api_value_t obj_val, const zorvy_api_value_t prop_name_val)
{
  zorvy_assert_api_available ();

  ecma_object_t *object_p = zorvy_object_of (obj_val);
  ecma_string_t *name_p = zorvy_name_of (prop_name_val);

  if (object_p == NULL || name_p == NULL)
  {
    return zorvy_api_type_error ();
  }
  // Reading may run a getter, so this can execute script and fail; an error raised there arrives
  // as an error value. The host owns the returned handle and releases it.
  return zorvy_api_result (ecma_op_object_get (object_p, name_p));
}

extern "C" zorvy_api_value_t
zorvy_get_property_by_index (const zorvy_api_value_t obj_val, uint32_t index)
{
  zorvy_assert_api_available ();

  ecma_object_t *object_p = zorvy_object_of (obj_val);

  if (object_p == NULL)
  {
    return zorvy_api_type_error ();
  }

  ecma_string_t *name_p = ecma_new_ecma_string_from_uint32 (index);
  const ecma_value_t result = ecma_op_object_get (object_p, name_p);
  // Released before the result is converted, so a failed read gives the name back as well.
  ecma_deref_ecma_string (name_p);
  return zorvy_api_result (result);
}

extern "C" zorvy_api_value_t
zorvy_set_property (const zorvy_api_value_t obj_val,
                    const zorvy_api_value_t prop_name_val,
                    const zorvy_api_value_t value_to_set)
{
  zorvy_assert_api_available ();

  ecma_object_t *object_p = zorvy_object_of (obj_val);
  ecma_string_t *name_p = zorvy_name_of (prop_name_val);

  // The object and the name are looked through an error flag, but the value is not: a flagged one
  // is refused, which keeps error handles from being stored as property values.
  if (object_p == NULL || name_p == NULL || ecma_is_value_error_reference (value_to_set))
  {
    return zorvy_api_type_error ();
  }
  return zorvy_api_result (ecma_op_object_put (object_p, name_p, value_to_set, true));
}

extern "C" zorvy_api_value_t
zorvy_set_property_by_index (const zorvy_api_value_t obj_val, uint32_t index, const zorvy_api_value_t value_to_set)
{
  zorvy_assert_api_available ();

  ecma_object_t *object_p = zorvy_object_of (obj_val);

  // Checked before the name is created, so this return has nothing to release.
  if (object_p == NULL || ecma_is_value_error_reference (value_to_set))
  {
    return zorvy_api_type_error ();
  }

  ecma_string_t *name_p = ecma_new_ecma_string_from_uint32 (index);
  const ecma_value_t result = ecma_op_object_put (object_p, name_p, value_to_set, true);
  // The put has finished with the name by now, whether it succeeded or raised an error.
  ecma_deref_ecma_string (name_p);
  return zorvy_api_result (result);
}

/* ----------------------------------------------------------- descriptors */

extern "C" void
zorvy_init_property_descriptor_fields (zorvy_prop_desc_t *prop_desc_p)
{
  if (prop_desc_p == NULL)
  {
    return;
  }

  // With every defined flag off, the descriptor asks for nothing. The host then turns on the flag
  // of each part it fills in, as the value fields are ignored until their flag is set.
  prop_desc_p->is_value_defined = false;
  prop_desc_p->is_get_defined = false;
  prop_desc_p->is_set_defined = false;
  prop_desc_p->is_writable_defined = false;
  prop_desc_p->is_writable = false;
  prop_desc_p->is_enumerable_defined = false;
  prop_desc_p->is_enumerable = false;
  prop_desc_p->is_configurable_defined = false;
  prop_desc_p->is_configurable = false;
  // The three handles get a harmless value, though zorvy_free_property_descriptor_fields goes by
  // the flags and would release none of them right after this.
  prop_desc_p->value = ECMA_VALUE_UNDEFINED;
  prop_desc_p->getter_value = ECMA_VALUE_UNDEFINED;
  prop_desc_p->setter_value = ECMA_VALUE_UNDEFINED;
}

/* The function of a getter or setter part: a callable value, or NULL for
 * null; false for anything else. */
static bool
zorvy_accessor_function_of (ecma_value_t value, ecma_object_t **function_pp)
{
  // Null is a valid answer, meaning an accessor part that is present but has no function.
  // Undefined is not accepted: it falls through to the callable test and fails.
  if (ecma_is_value_null (value))
  {
    *function_pp = NULL;
    return true;
  }

  // The flag test comes first so that the callable test sees only ordinary values; an error value
  // holding a function is refused, not looked through.
  if (ecma_is_value_error_reference (value) || !ecma_op_is_callable (value))
  {
    return false;
  }

  *function_pp = ecma_get_object_from_value (value);
  // The function pointer is borrowed from the host's handle, with no reference added.
  return true;
}

extern "C" zorvy_api_value_t
zorvy_define_own_property (const zorvy_api_value_t obj_val,
                           const zorvy_api_value_t prop_name_val,
                           const zorvy_prop_desc_t *prop_desc_p)
{
  zorvy_assert_api_available ();

  ecma_object_t *object_p = zorvy_object_of (obj_val);
  ecma_string_t *name_p = zorvy_name_of (prop_name_val);

  if (object_p == NULL || name_p == NULL || prop_desc_p == NULL)
  {
    return zorvy_api_type_error ();
  }

  // A property is either data (value, writable) or accessor (get, set), so a mix of both groups is
  // refused before anything is built. Enumerable and configurable go with either group and are not
  // tested here.
  if ((zorvy_api_flag (prop_desc_p->is_value_defined) || zorvy_api_flag (prop_desc_p->is_writable_defined))
      && (zorvy_api_flag (prop_desc_p->is_get_defined) || zorvy_api_flag (prop_desc_p->is_set_defined)))
  {
    return zorvy_api_type_error ();
  }

  /* The values are lent to the operation, which copies what it stores. */
  ecma_prop_descriptor_t desc = ecma_make_empty_property_descriptor ();
  // Collected locally and stored into the descriptor in one step near the end, once no part can be
  // refused any more.
  uint16_t flags = 0;

  if (zorvy_api_flag (prop_desc_p->is_value_defined))
  {
    // The early returns in this and the next two blocks need no cleanup, since the descriptor only
    // borrows the host's values.
    if (ecma_is_value_error_reference (prop_desc_p->value))
    {
      return zorvy_api_type_error ();
    }
    flags |= ECMA_PROP_IS_VALUE_DEFINED;
    desc.value = prop_desc_p->value;
  }

  if (zorvy_api_flag (prop_desc_p->is_get_defined))
  {
    // Writes the function straight into the descriptor; the flag bit below is what makes a NULL
    // there mean an explicitly empty getter and not an absent one.
    if (!zorvy_accessor_function_of (prop_desc_p->getter_value, &desc.get_fn_p))
    {
      return zorvy_api_type_error ();
    }
    flags |= ECMA_PROP_IS_GET_DEFINED;
  }

  if (zorvy_api_flag (prop_desc_p->is_set_defined))
  {
    if (!zorvy_accessor_function_of (prop_desc_p->setter_value, &desc.set_fn_p))
    {
      return zorvy_api_type_error ();
    }
    flags |= ECMA_PROP_IS_SET_DEFINED;
  }

  // Two bits tell three cases apart. Defined with writable true sets both bits, defined with false
  // sets only the defined bit, and undefined sets neither, so a writable value without its defined
  // flag is ignored. Enumerable and configurable work the same way.
  if (zorvy_api_flag (prop_desc_p->is_writable_defined))
  {
    flags |= ECMA_PROP_IS_WRITABLE_DEFINED | (zorvy_api_flag (prop_desc_p->is_writable) ? ECMA_PROP_IS_WRITABLE : 0);
  }

  if (zorvy_api_flag (prop_desc_p->is_enumerable_defined))
  {
    flags |= ECMA_PROP_IS_ENUMERABLE_DEFINED | (zorvy_api_flag (prop_desc_p->is_enumerable) ? ECMA_PROP_IS_ENUMERABLE : 0);
  }

  if (zorvy_api_flag (prop_desc_p->is_configurable_defined))
  {
    flags |= ECMA_PROP_IS_CONFIGURABLE_DEFINED | (zorvy_api_flag (prop_desc_p->is_configurable) ? ECMA_PROP_IS_CONFIGURABLE : 0);
  }

  desc.flags = flags;

  // The object is first touched here; every refusal above leaves it as it was.
  return zorvy_api_result (ecma_op_object_define_own_property (object_p, name_p, &desc, true));
}

extern "C" bool
zorvy_get_own_property_descriptor (const zorvy_api_value_t obj_val,
                                   const zorvy_api_value_t prop_name_val,
                                   zorvy_prop_desc_t *prop_desc_p)
{
  zorvy_assert_api_available ();

  ecma_object_t *object_p = zorvy_object_of (obj_val);
  ecma_string_t *name_p = zorvy_name_of (prop_name_val);

  if (object_p == NULL || name_p == NULL || prop_desc_p == NULL)
  {
    return false;
  }

  ecma_prop_descriptor_t desc;

  // False means that the object itself has no such property. The local descriptor is not read in
  // that case, and the host's record is left unwritten.
  if (!ecma_op_object_get_own_property_descriptor (object_p, name_p, &desc))
  {
    return false;
  }

  /* Everything the engine's descriptor owns moves to the host's. */
  prop_desc_p->is_configurable_defined = true;
  prop_desc_p->is_configurable = (desc.flags & ECMA_PROP_IS_CONFIGURABLE) != 0;
  // Enumerable and configurable exist for every property, so both are always reported as defined,
  // unlike writable, which follows the engine's flag.
  prop_desc_p->is_enumerable_defined = true;
  prop_desc_p->is_enumerable = (desc.flags & ECMA_PROP_IS_ENUMERABLE) != 0;
  prop_desc_p->is_writable_defined = (desc.flags & ECMA_PROP_IS_WRITABLE_DEFINED) != 0;
  // For an accessor property the defined flag is false, which forces this to false as well.
  prop_desc_p->is_writable = prop_desc_p->is_writable_defined && (desc.flags & ECMA_PROP_IS_WRITABLE) != 0;

  prop_desc_p->is_value_defined = (desc.flags & ECMA_PROP_IS_VALUE_DEFINED) != 0;
  // The handle moves without a new reference and the local descriptor is not freed, so the host
  // now owns it and gives it back through zorvy_free_property_descriptor_fields.
  prop_desc_p->value = prop_desc_p->is_value_defined ? desc.value : ECMA_VALUE_UNDEFINED;

  prop_desc_p->is_get_defined = (desc.flags & ECMA_PROP_IS_GET_DEFINED) != 0;
  prop_desc_p->getter_value = ECMA_VALUE_UNDEFINED;

  if (prop_desc_p->is_get_defined)
  {
    // A missing function is reported as null, the same form zorvy_define_own_property accepts, so
    // a descriptor read here can be passed back to it.
    prop_desc_p->getter_value = desc.get_fn_p != NULL ? ecma_make_object_value (desc.get_fn_p) : ECMA_VALUE_JS_NULL;
  }

  prop_desc_p->is_set_defined = (desc.flags & ECMA_PROP_IS_SET_DEFINED) != 0;
  prop_desc_p->setter_value = ECMA_VALUE_UNDEFINED;

  // As for the getter: undefined stays when the property has no setter part at all, null means the
  // part is there but empty.
  if (prop_desc_p->is_set_defined)
  {
    prop_desc_p->setter_value = desc.set_fn_p != NULL ? ecma_make_object_value (desc.set_fn_p) : ECMA_VALUE_JS_NULL;
  }

  return true;
}

extern "C" void
zorvy_free_property_descriptor_fields (const zorvy_prop_desc_t *prop_desc_p)
{
  if (prop_desc_p == NULL)
  {
    return;
  }

  // Releases exactly the handles whose flags are set, which matches what the read function filled
  // in. The record is const, so flags and handles stay as they are, and a second call on the same
  // record would release the handles again.
  if (zorvy_api_flag (prop_desc_p->is_value_defined))
  {
    zorvy_release_value (prop_desc_p->value);
  }

  if (zorvy_api_flag (prop_desc_p->is_get_defined))
  {
    zorvy_release_value (prop_desc_p->getter_value);
  }

  if (zorvy_api_flag (prop_desc_p->is_set_defined))
  {
    zorvy_release_value (prop_desc_p->setter_value);
  }
}

/* ---------------------------------------------------------------- calls */

/* The shared body of call and construct, once the function's kind is known. */
static ecma_value_t
zorvy_invoke_function (bool is_construct,
                       const zorvy_api_value_t func_obj_val,
                       const zorvy_api_value_t this_val,
                       const zorvy_api_value_t args_p[],
                       zorvy_size_t args_count)
{
  // The callers test the function through its error flag, so a flagged function gets past them and
  // is refused here. A NULL argument array is accepted only together with a count of 0.
  if (ecma_is_value_error_reference (func_obj_val) || ecma_is_value_error_reference (this_val)
      || (args_p == NULL && args_count > 0))
  {
    return zorvy_api_type_error ();
  }

  // All arguments are checked before the function starts, so a flagged one at the end of the list
  // cannot leave a call half done.
  for (zorvy_size_t i = 0; i < args_count; i++)
  {
    if (ecma_is_value_error_reference (args_p[i]))
    {
      return zorvy_api_type_error ();
    }
  }

  // Valid because the handle is known to carry no flag by now and the caller has found it callable
  // or a constructor, hence an object.
  ecma_object_t *func_p = ecma_get_object_from_value (func_obj_val);

  if (is_construct)
  {
    // Construction makes its own this value, so this_val is not passed on.
    return zorvy_api_result (ecma_op_function_construct (func_p, args_p, args_count));
  }
  return zorvy_api_result (ecma_op_function_call (func_p, this_val, args_p, args_count));
}

extern "C" zorvy_api_value_t
zorvy_call_function (const zorvy_api_value_t func_obj_val,
                     const zorvy_api_value_t this_val,
                     const zorvy_api_value_t args_p[],
                     zorvy_size_t args_count)
{
  zorvy_assert_api_available ();

  // Looks through the flag only to test the kind; zorvy_invoke_function then refuses the flagged
  // handle itself.
  if (!ecma_op_is_callable (zorvy_api_held_value (func_obj_val)))
  {
    return zorvy_api_type_error ();
  }
  return zorvy_invoke_function (false, func_obj_val, this_val, args_p, args_count);
}

extern "C" zorvy_api_value_t
zorvy_construct_object (const zorvy_api_value_t func_obj_val, const zorvy_api_value_t args_p[], zorvy_size_t args_count)
{
  zorvy_assert_api_available ();

  if (!ecma_is_constructor (zorvy_api_held_value (func_obj_val)))
  {
    return zorvy_api_type_error ();
  }
  // Undefined fills the unused this slot and passes the flag test of the shared body.
  return zorvy_invoke_function (true, func_obj_val, ECMA_VALUE_UNDEFINED, args_p, args_count);
}

/* ---------------------------------------------------- keys and prototypes */

extern "C" zorvy_api_value_t
zorvy_get_object_keys (const zorvy_api_value_t obj_val)
{
  zorvy_assert_api_available ();

  ecma_object_t *object_p = zorvy_object_of (obj_val);

  if (object_p == NULL)
  {
    return zorvy_api_type_error ();
  }
  return zorvy_api_result (ecma_builtin_helper_object_get_properties (object_p, true));
}

extern "C" zorvy_api_value_t
zorvy_get_prototype (const zorvy_api_value_t obj_val)
{
  zorvy_assert_api_available ();

  ecma_object_t *object_p = zorvy_object_of (obj_val);

  if (object_p == NULL)
  {
    return zorvy_api_type_error ();
  }

  ecma_object_t *proto_p = ecma_get_object_prototype (object_p);

  // The end of a chain is an ordinary answer, so null is returned and not an error.
  if (proto_p == NULL)
  {
    return ECMA_VALUE_JS_NULL;
  }

  // The link from an object to its prototype is not a counted reference, so the handle given to
  // the host needs one of its own, which the host must release.
  ecma_ref_object (proto_p);
  return ecma_make_object_value (proto_p);
}

extern "C" zorvy_api_value_t
zorvy_set_prototype (const zorvy_api_value_t obj_val, const zorvy_api_value_t proto_obj_val)
{
  zorvy_assert_api_available ();

  ecma_object_t *object_p = zorvy_object_of (obj_val);

  // Only an object or null can be a prototype. Unlike the object handle, the prototype handle is
  // not looked through an error flag.
  if (object_p == NULL || (!ecma_is_value_object (proto_obj_val) && !ecma_is_value_null (proto_obj_val)))
  {
    return zorvy_api_type_error ();
  }

  if (ecma_is_value_null (proto_obj_val))
  {
    // Cutting the chain cannot form a loop, so null needs no walk.
    object_p->proto_or_outer_cp = ZMEM_CP_NULL;
    return ECMA_VALUE_BOOLEAN_TRUE;
  }

  ecma_object_t *proto_p = ecma_get_object_from_value (proto_obj_val);

  /* A chain that led back to the object would never end: every lookup and
   * listing walks it. */
  ecma_prototype_walk_t walk = ecma_prototype_walk_start (proto_p);

  // The walk starts at the new prototype itself, so making an object its own prototype is caught
  // in the first step. If B already inherits from A, setting A's prototype to B visits B, then A,
  // and is refused.
  for (ecma_object_t *iter_p = proto_p; iter_p != NULL; iter_p = ecma_prototype_walk_next (&walk, iter_p))
  {
    if (iter_p == object_p)
    {
      // The link is written only after the whole walk, so a refused call leaves the old prototype
      // in place.
      return zorvy_api_type_error ();
    }
  }

  object_p->proto_or_outer_cp = zmem_compress_pointer_inline (proto_p); /* a graph link: not counted */
  return ECMA_VALUE_BOOLEAN_TRUE;
}

/* ------------------------------------------------------------ native data */

extern "C" void
zorvy_set_object_native_handle (const zorvy_api_value_t obj_val, uintptr_t handle, zorvy_handle_free_cb_t freecb_p)
{
  zorvy_assert_api_available ();

  ecma_object_t *object_p = zorvy_object_of (obj_val);

  // A handle that is no object is passed over without a report, since the function returns
  // nothing; freecb_p is not registered then.
  if (object_p != NULL)
  {
    ecma_create_native_handle_property (object_p, handle, freecb_p);
  }
}

extern "C" bool
zorvy_get_object_native_handle (const zorvy_api_value_t obj_val, uintptr_t *out_handle_p)
{
  zorvy_assert_api_available ();

  ecma_object_t *object_p = zorvy_object_of (obj_val);

  if (object_p == NULL)
  {
    return false;
  }

  // Handles and pointers are kept under two different internal names, so one object can carry both
  // and reading one does not find the other.
  ecma_native_record_t *record_p = ecma_get_native_pointer_value (object_p, LIT_INTERNAL_MAGIC_STRING_NATIVE_HANDLE);

  if (record_p == NULL)
  {
    return false;
  }

  // A NULL output turns the call into a plain test for presence. Since a stored handle may be 0,
  // the return value and not the handle tells whether one was set.
  if (out_handle_p != NULL)
  {
    *out_handle_p = (uintptr_t) record_p->native_data;
  }
  return true;
}

extern "C" void
zorvy_set_object_native_pointer (const zorvy_api_value_t obj_val,
                                 void *native_pointer_p,
                                 const zorvy_native_type_t *native_info_p)
{
  zorvy_assert_api_available ();

  ecma_object_t *object_p = zorvy_object_of (obj_val);

  if (object_p != NULL)
  {
    ecma_create_native_pointer_property (object_p, native_pointer_p, native_info_p);
  }
}

extern "C" bool
zorvy_get_object_native_pointer (const zorvy_api_value_t obj_val,
                                 void **out_native_pointer_p,
                                 const zorvy_native_type_t **out_native_info_p)
{
  zorvy_assert_api_available ();

  ecma_object_t *object_p = zorvy_object_of (obj_val);

  if (object_p == NULL)
  {
    return false;
  }

  ecma_native_record_t *record_p = ecma_get_native_pointer_value (object_p, LIT_INTERNAL_MAGIC_STRING_NATIVE_POINTER);

  // On false neither output is written, so the host should look at them only after true.
  if (record_p == NULL)
  {
    return false;
  }

  if (out_native_pointer_p != NULL)
  {
    *out_native_pointer_p = record_p->native_data;
  }

  // This is the same type record address that zorvy_objects_foreach_by_native_info compares
  // against.
  if (out_native_info_p != NULL)
  {
    *out_native_info_p = record_p->cb_or_info.type_p;
  }
  return true;
}

/* ----------------------------------------------------------------- walks */

/* The first object (not environment) from this record of the collector's list on. */
static ecma_object_t *
zorvy_first_object_from (ecma_object_t *record_p)
{
  // The collector's list holds objects and lexical environments together, and the host may be
  // given only objects. A NULL start is allowed and gives NULL.
  while (record_p != NULL && ecma_is_lexical_environment (record_p))
  {
    record_p = zmem_cp_get_or_null<ecma_object_t> (record_p->gc_chain_cp);
  }
  return record_p;
}

static uint32_t
zorvy_count_gc_records (void)
{
  // Environments are counted too, so the total is never below the number of objects the walk could
  // visit.
  uint32_t count = 0;

  for (ecma_object_t *iter_p = ZORVY_CONTEXT (ecma_gc_objects_head); iter_p != NULL;
       iter_p = zmem_cp_get_or_null<ecma_object_t> (iter_p->gc_chain_cp))
  {
    count++;
  }
  return count;
}

/* Visits every object, newest first, or those whose native pointer has the
 * type record (info_p not NULL).  The object lent to the callback and the
 * next one hold a reference while the callback runs, whatever it releases or
 * collects.  A collection may reorder the list under the walk, so the walk
 * makes at most as many steps as there were records when it began. */
static bool
zorvy_walk_objects (const zorvy_native_type_t *info_p,
                    zorvy_object_visit_cb_t object_cb,
                    zorvy_native_object_visit_cb_t native_cb,
                    void *user_data_p)
{
  // Taken before the first callback can create or collect anything. It is at least 1 whenever
  // there is an object to visit, so the decrement in the loop does not wrap.
  uint32_t steps_left = zorvy_count_gc_records ();
  ecma_object_t *object_p = zorvy_first_object_from (ZORVY_CONTEXT (ecma_gc_objects_head));

  if (object_p != NULL)
  {
    ecma_ref_object (object_p);
  }

  bool is_stopped = false;

  while (object_p != NULL)
  {
    ecma_object_t *next_p = NULL;

    // With 3 records the counter goes to 2, 1 and 0: the third visit looks up no successor, and
    // the walk ends after it even if the list has been relinked into a longer one.
    if (--steps_left > 0)
    {
      // The successor is read before the callback runs, since the callback may trigger a
      // collection that changes the chain.
      next_p = zorvy_first_object_from (zmem_cp_get_or_null<ecma_object_t> (object_p->gc_chain_cp));
    }

    if (next_p != NULL)
    {
      ecma_ref_object (next_p);
    }

    // info_p also selects the callback: zorvy_objects_foreach passes only object_cb and the native
    // variant only native_cb, so the other one is NULL and must not be called.
    if (info_p == NULL)
    {
      // The handle is lent for the call. The reference on it belongs to the walk, so a host that
      // wants to keep the object has to acquire it.
      is_stopped = !object_cb (ecma_make_object_value (object_p), user_data_p);
    }
    else
    {
      ecma_native_record_t *record_p =
        ecma_get_native_pointer_value (object_p, LIT_INTERNAL_MAGIC_STRING_NATIVE_POINTER);

      // Types are matched by the address of the record, not by its contents; two records with
      // equal fields are different types. Objects that do not match are skipped and the walk goes
      // on.
      if (record_p != NULL && record_p->cb_or_info.type_p == info_p)
      {
        is_stopped = !native_cb (ecma_make_object_value (object_p), record_p->native_data, user_data_p);
      }
    }

    ecma_deref_object (object_p);
    // The reference taken on the next object passes to object_p along with the pointer, so each
    // one is dropped exactly once.
    object_p = next_p;

    if (is_stopped)
    {
      // The next object already holds a reference though it will not be visited; without this step
      // a stopped walk would keep it alive for good.
      if (object_p != NULL)
      {
        ecma_deref_object (object_p);
      }
      return true;
    }
  }

  // False means that no callback asked to stop, which includes a walk that found nothing to visit.
  // Stopping early gives true.
  return false;
}

extern "C" bool
zorvy_objects_foreach (zorvy_object_visit_cb_t foreach_p, void *user_data_p)
{
  zorvy_assert_api_available ();

  if (foreach_p == NULL)
  {
    // The same answer as a walk that ran to its end, so the host cannot learn from it that the
    // callback was missing.
    return false;
  }
  return zorvy_walk_objects (NULL, foreach_p, NULL, user_data_p);
}

extern "C" bool
zorvy_objects_foreach_by_native_info (const zorvy_native_type_t *native_info_p,
                                      zorvy_native_object_visit_cb_t foreach_p,
                                      void *user_data_p)
{
  zorvy_assert_api_available ();

  if (native_info_p == NULL || foreach_p == NULL)
  {
    return false;
  }
  return zorvy_walk_objects (native_info_p, NULL, foreach_p, user_data_p);
}

extern "C" bool
zorvy_foreach_object_property (const zorvy_api_value_t obj_val, zorvy_property_visit_cb_t foreach_p, void *user_data_p)
{
  zorvy_assert_api_available ();

  ecma_object_t *object_p = zorvy_object_of (obj_val);

  if (object_p == NULL || foreach_p == NULL)
  {
    return false;
  }

  ecma_ref_object (object_p); /* kept for the walk, whatever the callbacks release */

  // The names are gathered before the first callback, so properties added during the walk are not
  // visited.
  ecma_values_collection_t *names_p = ecma_op_object_get_property_names (object_p, false, true, true);
  bool is_complete = true;

  for (ecma_value_t *iter_p = ecma_collection_iterator_init (names_p); iter_p != NULL;
       iter_p = ecma_collection_iterator_next (iter_p))
  {
    // May run a getter, and thus script, between two callbacks.
    const ecma_value_t property_value = ecma_op_object_get (object_p, ecma_get_string_from_value (*iter_p));

    if (ecma_is_value_error_mark (property_value))
    {
      zorvy_drop_pending_error ();
      // Only a failed read marks the walk as incomplete; the properties before it have already
      // been shown to the callback.
      is_complete = false;
      break;
    }

    // Name and value are both lent. The value is released right after the call and the name with
    // the collection at the end, so the callback must acquire what it wants to keep.
    const bool is_continue = foreach_p (*iter_p, property_value, user_data_p);
    ecma_free_value (property_value);

    // Stopping at the callback's wish leaves is_complete true, so true means that no read failed,
    // not that every property was seen. The object walks above report a stop in the opposite way,
    // by returning true just for it.
    if (!is_continue)
    {
      break;
    }
  }

  // Every way out of the loop ends here, so the names and the reference on the object are released
  // after a full walk, a stop and a failed read alike.
  ecma_free_values_collection (names_p, ECMA_COLLECTION_NO_FLAGS);
  ecma_deref_object (object_p);
  return is_complete;
}
