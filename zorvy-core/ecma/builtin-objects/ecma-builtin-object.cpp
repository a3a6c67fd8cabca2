/* The Object constructor: its rows, its call and construct handlers and the static Object functions. */
#include "ecma-builtin-helpers.h"
#include "ecma-builtins-internal.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-gc.h"
#include "ecma-helpers-collection.h"
#include "ecma-helpers-string.h"
#include "ecma-objects-general.h"
#include "ecma-objects.h"
#include "zmem.h"

// Implements Object as a function and as a constructor, together with its static functions. The
// table maps property names to ids from this enum, and ecma_builtin_object_routines sends an id to
// its handler. Three handlers check their first argument themselves; the others are reached only
// after the dispatcher has made sure that it is an object. Handlers report failure by returning an
// error value, and first release the strings, descriptors and name collections they hold. An
// object handed back as a result carries a reference of its own, which passes to the caller.
typedef enum
{
  ECMA_OBJECT_ROUTINE_GET_PROTOTYPE_OF = ECMA_BUILTIN_ID__COUNT,
  ECMA_OBJECT_ROUTINE_GET_OWN_PROPERTY_NAMES,
  ECMA_OBJECT_ROUTINE_SEAL,
  ECMA_OBJECT_ROUTINE_FREEZE,
  ECMA_OBJECT_ROUTINE_PREVENT_EXTENSIONS,
  ECMA_OBJECT_ROUTINE_IS_SEALED,
  ECMA_OBJECT_ROUTINE_IS_FROZEN,
  ECMA_OBJECT_ROUTINE_IS_EXTENSIBLE,
  ECMA_OBJECT_ROUTINE_KEYS,
  ECMA_OBJECT_ROUTINE_GET_OWN_PROPERTY_DESCRIPTOR,
  ECMA_OBJECT_ROUTINE_CREATE,
  ECMA_OBJECT_ROUTINE_DEFINE_PROPERTIES,
  ECMA_OBJECT_ROUTINE_DEFINE_PROPERTY,
  ECMA_OBJECT_ROUTINE_SET_PROTOTYPE_OF,
} ecma_object_routine_t;

// The 14 routines have the offsets 0 to 13. SET_PROTOTYPE_OF must stay last, because the
// dispatcher uses it as the upper bound of valid ids.
static_assert (ECMA_OBJECT_ROUTINE_SET_PROTOTYPE_OF == ECMA_BUILTIN_ID__COUNT + 13);

#define ECMA_OBJECT_ROUTINE_ROW(name, routine, length)                                                                 \
  ecma_builtin_row_routine (LIT_MAGIC_STRING_##name, routine, length, ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE)

// The extern "C" gives the constexpr table external linkage, which it would otherwise lack. The
// length and prototype rows have no attributes, so scripts can't change or delete them, while the
// functions may be replaced.
extern "C" constexpr ecma_builtin_prop_desc_row_t ecma_builtin_object_property_descriptor_list[] = {
  ecma_builtin_row_number (LIT_MAGIC_STRING_LENGTH, 1, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_object (LIT_MAGIC_STRING_PROTOTYPE, ECMA_BUILTIN_ID_OBJECT_PROTOTYPE, ECMA_BUILTIN_ATTR_NONE),
  ECMA_OBJECT_ROUTINE_ROW (GET_PROTOTYPE_OF, ECMA_OBJECT_ROUTINE_GET_PROTOTYPE_OF, 1),
  ECMA_OBJECT_ROUTINE_ROW (GET_OWN_PROPERTY_NAMES, ECMA_OBJECT_ROUTINE_GET_OWN_PROPERTY_NAMES, 1),
  ECMA_OBJECT_ROUTINE_ROW (SEAL, ECMA_OBJECT_ROUTINE_SEAL, 1),
  ECMA_OBJECT_ROUTINE_ROW (FREEZE, ECMA_OBJECT_ROUTINE_FREEZE, 1),
  ECMA_OBJECT_ROUTINE_ROW (PREVENT_EXTENSIONS, ECMA_OBJECT_ROUTINE_PREVENT_EXTENSIONS, 1),
  ECMA_OBJECT_ROUTINE_ROW (IS_SEALED, ECMA_OBJECT_ROUTINE_IS_SEALED, 1),
  ECMA_OBJECT_ROUTINE_ROW (IS_FROZEN, ECMA_OBJECT_ROUTINE_IS_FROZEN, 1),
  ECMA_OBJECT_ROUTINE_ROW (IS_EXTENSIBLE, ECMA_OBJECT_ROUTINE_IS_EXTENSIBLE, 1),
  ECMA_OBJECT_ROUTINE_ROW (KEYS, ECMA_OBJECT_ROUTINE_KEYS, 1),
  ECMA_OBJECT_ROUTINE_ROW (GET_OWN_PROPERTY_DESCRIPTOR, ECMA_OBJECT_ROUTINE_GET_OWN_PROPERTY_DESCRIPTOR, 2),
  ECMA_OBJECT_ROUTINE_ROW (CREATE, ECMA_OBJECT_ROUTINE_CREATE, 2),
  ECMA_OBJECT_ROUTINE_ROW (DEFINE_PROPERTIES, ECMA_OBJECT_ROUTINE_DEFINE_PROPERTIES, 2),
  ECMA_OBJECT_ROUTINE_ROW (DEFINE_PROPERTY, ECMA_OBJECT_ROUTINE_DEFINE_PROPERTY, 3),
  ECMA_OBJECT_ROUTINE_ROW (SET_PROTOTYPE_OF, ECMA_OBJECT_ROUTINE_SET_PROTOTYPE_OF, 2),
  ecma_builtin_row_end (),
};
static_assert (ecma_builtin_rows_are_well_formed (ecma_builtin_object_property_descriptor_list));

#undef ECMA_OBJECT_ROUTINE_ROW

// Handles new Object (...): no argument gives a fresh empty object, otherwise the first argument
// decides and further ones are ignored.
extern "C" ecma_value_t
ecma_builtin_object_dispatch_construct (const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  if (arguments_number == 0)
  {
    return ecma_make_object_value (ecma_op_create_object_object_noarg ());
  }

  return ecma_op_create_object_object_arg (arguments_list_p[0]);
}

// Handles Object (...) called without new. A value other than undefined and null is converted to
// an object; the rest is left to the construct handler, which also covers a call without
// arguments, as a missing argument reads as undefined.
extern "C" ecma_value_t
ecma_builtin_object_dispatch_call (const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  const ecma_value_t arg = ecma_builtin_get_argument (arguments_list_p, arguments_number, 0);

  if (!ecma_is_value_undefined (arg) && !ecma_is_value_null (arg))
  {
    return ecma_op_to_object (arg);
  }

  return ecma_builtin_object_dispatch_construct (arguments_list_p, arguments_number);
}

/* seal (freeze clear) or freeze (freeze set): every own property rewritten, then no more extensions. */
static ecma_value_t
ecma_builtin_object_seal_or_freeze (ecma_object_t *obj_p, bool freeze)
{
  // The names are collected up front, so redefining properties inside the loop does not disturb
  // the iteration.
  ecma_values_collection_t *names_p = ecma_op_object_get_property_names (obj_p, false, false, false);
  ecma_value_t ret_value = ECMA_VALUE_EMPTY;

  for (ecma_value_t *name_p = ecma_collection_iterator_init (names_p); name_p != NULL;
       name_p = ecma_collection_iterator_next (name_p))
  {
    ecma_string_t *property_name_p = ecma_get_string_from_value (*name_p);
    ecma_prop_descriptor_t prop_desc;

    // A name without an own property behind it any more has nothing to rewrite.
    if (!ecma_op_object_get_own_property_descriptor (obj_p, property_name_p, &prop_desc))
    {
      continue;
    }

    prop_desc.flags = (uint16_t) (prop_desc.flags & ~ECMA_PROP_IS_CONFIGURABLE);

    // Sealing leaves values changeable; only freezing takes the writable flag away. An accessor
    // property has no such flag, so just its configurable flag is cleared.
    if (freeze && (prop_desc.flags & ECMA_PROP_IS_WRITABLE))
    {
      prop_desc.flags = (uint16_t) (prop_desc.flags & ~ECMA_PROP_IS_WRITABLE);
    }

    const ecma_value_t completion = ecma_op_object_define_own_property (obj_p, property_name_p, &prop_desc, true);
    // The descriptor is released before the result is looked at, so the error path below has
    // nothing left to free but the names.
    ecma_free_property_descriptor (&prop_desc);

    if (ecma_is_value_error_mark (completion))
    {
      // Stopping here leaves the properties handled so far rewritten and the object still
      // extensible.
      ret_value = completion;
      break;
    }

    ecma_free_value (completion);
  }

  ecma_free_values_collection (names_p, ECMA_COLLECTION_NO_FLAGS);

  if (!ecma_is_value_empty (ret_value))
  {
    return ret_value;
  }

  // Reached only when each property was rewritten without an error.
  ecma_set_object_extensible (obj_p, false);
  // The returned value needs a reference of its own, apart from the one behind the caller's
  // argument.
  ecma_ref_object (obj_p);
  return ecma_make_object_value (obj_p);
}

/* isSealed (frozen clear) or isFrozen (frozen set). */
static ecma_value_t
ecma_builtin_object_test_integrity (ecma_object_t *obj_p, bool frozen)
{
  // An extensible object is neither sealed nor frozen, whatever its properties look like. This
  // also avoids collecting the names.
  if (ecma_get_object_extensible (obj_p))
  {
    return ECMA_VALUE_BOOLEAN_FALSE;
  }

  ecma_values_collection_t *names_p = ecma_op_object_get_property_names (obj_p, false, false, false);
  // Stays true when there are no properties, so an empty object that can't be extended counts as
  // both sealed and frozen.
  bool result = true;

  for (ecma_value_t *name_p = ecma_collection_iterator_init (names_p); name_p != NULL && result;
       name_p = ecma_collection_iterator_next (name_p))
  {
    ecma_prop_descriptor_t prop_desc;

    if (!ecma_op_object_get_own_property_descriptor (obj_p, ecma_get_string_from_value (*name_p), &prop_desc))
    {
      continue;
    }

    if (prop_desc.flags & ECMA_PROP_IS_CONFIGURABLE)
    {
      result = false;
    }
    else if (frozen && (prop_desc.flags & ECMA_PROP_IS_VALUE_DEFINED) && (prop_desc.flags & ECMA_PROP_IS_WRITABLE))
    {
      // Writability matters for data properties only, hence the test for a defined value. An
      // accessor that can't be reconfigured passes as frozen even if it has a setter.
      result = false;
    }

    // Runs for a failing property too, since the loop ends through its condition and not through a
    // break.
    ecma_free_property_descriptor (&prop_desc);
  }

  ecma_free_values_collection (names_p, ECMA_COLLECTION_NO_FLAGS);
  return ecma_make_boolean_value (result);
}

// Returns a descriptor object for an own property, or undefined if there is none. The name goes
// through string conversion, so a missing name argument looks up the property "undefined".
static ecma_value_t
ecma_builtin_object_object_get_own_property_descriptor (ecma_object_t *obj_p, ecma_value_t arg)
{
  const ecma_value_t name_value = ecma_op_to_string (arg);

  if (ecma_is_value_error_mark (name_value))
  {
    return name_value;
  }

  ecma_string_t *name_p = ecma_get_string_from_value (name_value);
  ecma_prop_descriptor_t prop_desc;
  ecma_value_t ret_value = ECMA_VALUE_UNDEFINED;

  if (ecma_op_object_get_own_property_descriptor (obj_p, name_p, &prop_desc))
  {
    ret_value = ecma_make_object_value (ecma_op_from_property_descriptor (&prop_desc));
    // The script object has been built by now, so the internal descriptor can go.
    ecma_free_property_descriptor (&prop_desc);
  }

  // Gives back the reference obtained from the string conversion, whether or not the property was
  // found.
  ecma_deref_ecma_string (name_p);
  return ret_value;
}

/* Every descriptor is read before any is applied; what was applied before a failure stays. */
static ecma_value_t
ecma_builtin_object_object_define_properties (ecma_value_t arg1, ecma_value_t arg2)
{
  if (!ecma_is_value_object (arg1))
  {
    return ecma_raise_type_error (NULL);
  }

  ecma_object_t *obj_p = ecma_get_object_from_value (arg1);
  // Undefined and null can't be converted and end in an error here. Other values yield an object
  // whose reference is dropped after the cleanup below.
  const ecma_value_t props_value = ecma_op_to_object (arg2);

  if (ecma_is_value_error_mark (props_value))
  {
    return props_value;
  }

  ecma_object_t *props_p = ecma_get_object_from_value (props_value);
  ecma_values_collection_t *names_p = ecma_op_object_get_property_names (props_p, false, true, false);
  const uint32_t count = names_p->value_count;
  // Asks for room for one descriptor when there are no names, so the allocation size is never
  // zero. The size is kept because freeing the block needs it again.
  const size_t block_size = (count == 0 ? 1 : count) * sizeof (ecma_prop_descriptor_t);
  ecma_prop_descriptor_t *descs_p = (ecma_prop_descriptor_t *) zmem_heap_alloc_block (block_size);
  ecma_value_t ret_value = ECMA_VALUE_EMPTY;
  // Counts the slots that hold a finished descriptor. The cleanup loop depends on it, as the
  // remaining slots are uninitialised memory.
  uint32_t read_count = 0;

  for (ecma_value_t *name_p = ecma_collection_iterator_init (names_p); name_p != NULL;
       name_p = ecma_collection_iterator_next (name_p))
  {
    // The read may run a getter of the script, and its error ends the reading phase before the
    // target has been touched.
    const ecma_value_t desc_obj = ecma_op_object_get (props_p, ecma_get_string_from_value (*name_p));

    if (ecma_is_value_error_mark (desc_obj))
    {
      ret_value = desc_obj;
      break;
    }

    const ecma_value_t conv_result = ecma_op_to_property_descriptor (desc_obj, &descs_p[read_count]);
    ecma_free_value (desc_obj);

    // A failed conversion leaves read_count as it was, so its slot is not freed below. If the
    // second of two descriptors is bad, only slot 0 is released and no property is defined.
    if (ecma_is_value_error_mark (conv_result))
    {
      ret_value = conv_result;
      break;
    }

    read_count++;
  }

  if (ecma_is_value_empty (ret_value))
  {
    // Walks the same collection in the same order as the reading loop, so index finds the
    // descriptor that belongs to the name. With no error so far, each name has its slot filled.
    uint32_t index = 0;

    for (ecma_value_t *name_p = ecma_collection_iterator_init (names_p); name_p != NULL;
         name_p = ecma_collection_iterator_next (name_p), index++)
    {
      const ecma_value_t completion =
        ecma_op_object_define_own_property (obj_p, ecma_get_string_from_value (*name_p), &descs_p[index], true);

      if (ecma_is_value_error_mark (completion))
      {
        ret_value = completion;
        break;
      }

      ecma_free_value (completion);
    }
  }

  // Success and failure both come through here, and descriptors that were read but not applied are
  // released as well.
  for (uint32_t i = 0; i < read_count; i++)
  {
    ecma_free_property_descriptor (&descs_p[i]);
  }

  zmem_heap_free_block (descs_p, block_size);
  ecma_free_values_collection (names_p, ECMA_COLLECTION_NO_FLAGS);
  ecma_deref_object (props_p);

  if (!ecma_is_value_empty (ret_value))
  {
    return ret_value;
  }

  // The caller receives its own reference to the target; Object.create counts on that and frees
  // it.
  return ecma_copy_value (arg1);
}

// Creates an object with the given prototype and, if a second argument is present, defines
// properties on it. A prototype that is neither an object nor null, including a missing one, is a
// type error.
static ecma_value_t
ecma_builtin_object_object_create (ecma_value_t proto, ecma_value_t properties)
{
  if (!ecma_is_value_object (proto) && !ecma_is_value_null (proto))
  {
    return ecma_raise_type_error (NULL);
  }

  // Null is a valid choice and makes an object without a prototype.
  ecma_object_t *proto_p = ecma_is_value_null (proto) ? NULL : ecma_get_object_from_value (proto);
  ecma_object_t *new_obj_p = ecma_op_create_object_object_noarg_and_set_prototype (proto_p);
  const ecma_value_t new_obj = ecma_make_object_value (new_obj_p);

  // Undefined means that there are no properties to add. Passing it on would fail, as it can't be
  // converted to an object.
  if (!ecma_is_value_undefined (properties))
  {
    const ecma_value_t completion =
      ecma_builtin_object_object_define_properties (new_obj, properties);

    if (ecma_is_value_error_mark (completion))
    {
      // The half-built object is not handed out, so the reference from its creation is dropped
      // here.
      ecma_deref_object (new_obj_p);
      return completion;
    }

    // On success the call returned a second reference to new_obj. Freeing it leaves the one from
    // the creation, which goes to the caller.
    ecma_free_value (completion);
  }

  return new_obj;
}

// Defines one property and returns the object. Obj must already be known to be an object, which
// the dispatcher checks. The name is converted before the attributes are read, so if both would
// fail, the error of the name is the one reported.
static ecma_value_t
ecma_builtin_object_object_define_property (ecma_value_t obj, ecma_value_t name, ecma_value_t attributes)
{
  const ecma_value_t name_value = ecma_op_to_string (name);

  if (ecma_is_value_error_mark (name_value))
  {
    return name_value;
  }

  ecma_string_t *name_p = ecma_get_string_from_value (name_value);
  ecma_prop_descriptor_t prop_desc;
  const ecma_value_t conv_result = ecma_op_to_property_descriptor (attributes, &prop_desc);

  if (ecma_is_value_error_mark (conv_result))
  {
    // Only the name is held at this point; the descriptor is released just on the path where its
    // conversion succeeded.
    ecma_deref_ecma_string (name_p);
    return conv_result;
  }

  const ecma_value_t completion =
    ecma_op_object_define_own_property (ecma_get_object_from_value (obj), name_p, &prop_desc, true);

  ecma_free_property_descriptor (&prop_desc);
  ecma_deref_ecma_string (name_p);

  if (ecma_is_value_error_mark (completion))
  {
    return completion;
  }

  ecma_free_value (completion);
  return ecma_copy_value (obj);
}

// Changes the prototype link of an object and returns that object. The checks run in a fixed
// order: argument types first, then an unchanged prototype, then extensibility, then cycles.
static ecma_value_t
ecma_builtin_object_object_set_prototype_of (ecma_value_t obj, ecma_value_t proto)
{
  if (ecma_is_value_undefined (obj) || ecma_is_value_null (obj))
  {
    return ecma_raise_type_error (NULL);
  }

  if (!ecma_is_value_object (proto) && !ecma_is_value_null (proto))
  {
    return ecma_raise_type_error (NULL);
  }

  // A primitive has no prototype link to change, so it is returned as it is, but only after proto
  // has been found valid.
  if (!ecma_is_value_object (obj))
  {
    return ecma_copy_value (obj);
  }

  ecma_object_t *obj_p = ecma_get_object_from_value (obj);
  ecma_object_t *proto_p = ecma_is_value_null (proto) ? NULL : ecma_get_object_from_value (proto);

  // Must come before the extensibility check: setting the prototype an object already has succeeds
  // even if the object can't be extended.
  if (ecma_get_object_prototype (obj_p) == proto_p)
  {
    ecma_ref_object (obj_p);
    return obj;
  }

  if (!ecma_get_object_extensible (obj_p))
  {
    return ecma_raise_type_error (NULL);
  }

  if (proto_p != NULL)
  {
    /* The chain above proto holds no cycle: every link set here was checked the same way. */
    for (ecma_object_t *iter_p = proto_p; iter_p != NULL; iter_p = ecma_get_object_prototype (iter_p))
    {
      // The walk begins at proto itself, so an object can't become its own prototype. If a has the
      // prototype b, setting b's prototype to a visits a, then b, and fails. A cycle would keep
      // lookups along the chain from ending.
      if (iter_p == obj_p)
      {
        return ecma_raise_type_error (NULL);
      }
    }

    obj_p->proto_or_outer_cp = zmem_compress_pointer_inline (proto_p);
  }
  else
  {
    // The stored link is a compressed pointer, whose null form is written here directly.
    obj_p->proto_or_outer_cp = ZMEM_CP_NULL;
  }

  ecma_ref_object (obj_p);
  return obj;
}

// Entry point for the static functions. A missing argument reads as undefined and is judged by the
// handler or check that gets it.
static ecma_value_t
ecma_builtin_object_routines (uint16_t builtin_routine_id,
                              ecma_value_t this_arg,
                              const ecma_value_t arguments_list_p[],
                              uint32_t arguments_number)
{
  ZORVY_UNUSED (this_arg);

  const ecma_value_t arg1 = ecma_builtin_get_argument (arguments_list_p, arguments_number, 0);
  const ecma_value_t arg2 = ecma_builtin_get_argument (arguments_list_p, arguments_number, 1);

  // These three are served before the common object check because their first argument follows
  // other rules: create accepts null and setPrototypeOf returns most primitives unchanged, while
  // defineProperties does its own check.
  switch (builtin_routine_id)
  {
    case ECMA_OBJECT_ROUTINE_CREATE:
    {
      return ecma_builtin_object_object_create (arg1, arg2);
    }
    case ECMA_OBJECT_ROUTINE_SET_PROTOTYPE_OF:
    {
      return ecma_builtin_object_object_set_prototype_of (arg1, arg2);
    }
    case ECMA_OBJECT_ROUTINE_DEFINE_PROPERTIES:
    {
      return ecma_builtin_object_object_define_properties (arg1, arg2);
    }
    default:
    {
      break;
    }
  }

  // Comes before the object check so that an unknown id gives the empty value and not a type error
  // about the argument.
  if (builtin_routine_id < ECMA_BUILTIN_ID__COUNT || builtin_routine_id > ECMA_OBJECT_ROUTINE_SET_PROTOTYPE_OF)
  {
    return ECMA_VALUE_EMPTY;
  }

  if (!ecma_is_value_object (arg1))
  {
    return ecma_raise_type_error (NULL);
  }

  ecma_object_t *obj_p = ecma_get_object_from_value (arg1);

  switch (builtin_routine_id)
  {
    case ECMA_OBJECT_ROUTINE_GET_PROTOTYPE_OF:
    {
      ecma_object_t *proto_p = ecma_get_object_prototype (obj_p);

      if (proto_p == NULL)
      {
        return ECMA_VALUE_JS_NULL;
      }

      // The prototype is owned by the link in the object, so the returned value takes its own
      // reference.
      ecma_ref_object (proto_p);
      return ecma_make_object_value (proto_p);
    }
    case ECMA_OBJECT_ROUTINE_GET_OWN_PROPERTY_NAMES:
    {
      return ecma_builtin_helper_object_get_properties (obj_p, false);
    }
    case ECMA_OBJECT_ROUTINE_KEYS:
    {
      // Shares the helper with getOwnPropertyNames; the flag limits the result to enumerable
      // properties.
      return ecma_builtin_helper_object_get_properties (obj_p, true);
    }
    case ECMA_OBJECT_ROUTINE_SEAL:
    {
      return ecma_builtin_object_seal_or_freeze (obj_p, false);
    }
    case ECMA_OBJECT_ROUTINE_FREEZE:
    {
      return ecma_builtin_object_seal_or_freeze (obj_p, true);
    }
    case ECMA_OBJECT_ROUTINE_PREVENT_EXTENSIONS:
    {
      ecma_set_object_extensible (obj_p, false);
      ecma_ref_object (obj_p);
      // arg1 refers to obj_p, so the reference just taken belongs to this returned value.
      return arg1;
    }
    case ECMA_OBJECT_ROUTINE_IS_SEALED:
    {
      return ecma_builtin_object_test_integrity (obj_p, false);
    }
    case ECMA_OBJECT_ROUTINE_IS_FROZEN:
    {
      return ecma_builtin_object_test_integrity (obj_p, true);
    }
    case ECMA_OBJECT_ROUTINE_IS_EXTENSIBLE:
    {
      return ecma_make_boolean_value (ecma_get_object_extensible (obj_p));
    }
    case ECMA_OBJECT_ROUTINE_GET_OWN_PROPERTY_DESCRIPTOR:
    {
      return ecma_builtin_object_object_get_own_property_descriptor (obj_p, arg2);
    }
    case ECMA_OBJECT_ROUTINE_DEFINE_PROPERTY:
    {
      // No other routine here reads a third argument, so it is fetched only in this case.
      const ecma_value_t arg3 = ecma_builtin_get_argument (arguments_list_p, arguments_number, 2);
      return ecma_builtin_object_object_define_property (arg1, arg2, arg3);
    }
    default:
    {
      return ECMA_VALUE_EMPTY;
    }
  }
}

// Both names have to be defined ahead of the include that uses them.
#define ZORVY_BUILTIN_NAME object
#define ZORVY_BUILTIN_ROUTINES ecma_builtin_object_routines
#include "ecma-builtin-internal-routines-template.h"
