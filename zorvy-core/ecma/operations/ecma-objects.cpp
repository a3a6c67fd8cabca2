/* Object internal methods: property lookup, [[Get]], [[Put]], [[Delete]], [[DefineOwnProperty]] and name listing for every object kind. */
#include "ecma-objects.h"

#include "byte-code.h"
#include "ecma-array-object.h"
#include "ecma-builtin-helpers.h"
#include "ecma-builtins.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-function-object.h"
#include "ecma-gc.h"
#include "ecma-helpers-inline.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"
#include "ecma-lcache.h"
#include "ecma-lex-env.h"
#include "ecma-objects-arguments.h"
#include "ecma-objects-general.h"
#include "ecma-string-object.h"
#include "ecma-typedarray-object.h"

/* ------------------------------------------ kinds with components of their own */

static inline ecma_value_t
ecma_objects_typedarray_get_index_prop (ecma_object_t *object_p, uint32_t index)
{
  return ecma_op_typedarray_get_index_prop (object_p, index);
}

static inline bool
ecma_objects_typedarray_set_index_prop (ecma_object_t *object_p, uint32_t index, ecma_value_t value)
{
  return ecma_op_typedarray_set_index_prop (object_p, index, value);
}

static inline bool
ecma_objects_typedarray_define_index_prop (ecma_object_t *object_p,
                                           uint32_t index,
                                           const ecma_prop_descriptor_t *property_desc_p)
{
  return ecma_op_typedarray_define_index_prop (object_p, index, property_desc_p);
}

static inline void
ecma_objects_typedarray_list_lazy_property_names (ecma_object_t *object_p, ecma_values_collection_t *main_collection_p)
{
  ecma_op_typedarray_list_lazy_property_names (object_p, main_collection_p);
}

/* ------------------------------------------------------------- helpers */

static inline bool
ecma_op_object_is_typedarray (ecma_object_t *object_p)
{
  // Typed arrays and mapped arguments objects share one object type, so the subtype has to be read
  // as well. The type is tested first because the subtype field has a meaning only for that type.
  return (ecma_get_object_type (object_p) == ECMA_OBJECT_TYPE_ARRAY_LIKE
          && ((ecma_object_ext_t *) object_p)->u.array_like.subtype != ECMA_ARRAY_LIKE_ARGUMENTS);
}

static inline bool
ecma_op_object_is_arguments (ecma_object_t *object_p)
{
  // True just for arguments objects created with a parameter mapping. Those without one are class
  // objects and answer false here.
  return (ecma_get_object_type (object_p) == ECMA_OBJECT_TYPE_ARRAY_LIKE
          && ((ecma_object_ext_t *) object_p)->u.array_like.subtype == ECMA_ARRAY_LIKE_ARGUMENTS);
}

static inline bool
ecma_op_object_is_string_wrapper (ecma_object_t *object_p)
{
  return (ecma_get_object_type (object_p) == ECMA_OBJECT_TYPE_CLASS
          && ((ecma_object_ext_t *) object_p)->u.class_prop.class_id == LIT_MAGIC_STRING_STRING_UL);
}

/* The wrapped string of a String wrapper. */
static inline ecma_string_t *
ecma_op_object_wrapped_string (ecma_object_t *object_p)
{
  // The string still belongs to the wrapper; callers use it without releasing it.
  return ecma_get_string_from_value (((ecma_object_ext_t *) object_p)->u.class_prop.u.value);
}

/* A name that is no array index but its own ToString (ToNumber ()): -1, 1.5,
 * NaN, Infinity; typed arrays stop lookups of such names. */
static bool
ecma_op_object_is_canonical_numeric_name (ecma_string_t *property_name_p)
{
  // "1.5" turns into the number 1.5 and back into "1.5", so it is canonical. "1.50" also comes
  // back as "1.5" and "foo" comes back as "NaN"; both differ from the name and stay ordinary
  // property names.
  ecma_string_t *number_string_p = ecma_new_ecma_string_from_number (ecma_string_to_number (property_name_p));
  const bool is_canonical = ecma_compare_ecma_strings (property_name_p, number_string_p);

  ecma_deref_ecma_string (number_string_p);
  return is_canonical;
}

/* The virtual length of a script or arrow function: its declared argument count. */
static uint32_t
ecma_op_object_function_length (ecma_object_t *object_p)
{
  // A function declared with two parameters answers 2, read from its compiled code on each
  // request. Callers make sure that the object is a script or arrow function and not a built-in.
  const ecma_compiled_code_t *bytecode_p = (ecma_get_object_type (object_p) == ECMA_OBJECT_TYPE_FUNCTION)
                                             ? ecma_op_function_get_compiled_code (object_p)
                                             : ecma_op_arrow_function_get_compiled_code (object_p);

  return cbc_get_code_ranges (bytecode_p).argument_end;
}

/* The string value an arguments object maps index to, or empty. */
static ecma_value_t
ecma_op_object_arguments_mapped_name (ecma_object_t *object_p, ecma_string_t *property_name_p)
{
  ecma_object_ext_t *ext_object_p = (ecma_object_ext_t *) object_p;
  // The object must be a mapped arguments object, since param_count shares its storage with the
  // fields of other kinds. The name returned still belongs to the slot, so the caller must not
  // free it.
  const uint32_t index = ecma_string_get_array_index (property_name_p);

  if (index >= ext_object_p->u.arguments.param_count) /* also for no index at all */
  {
    return ECMA_VALUE_EMPTY;
  }
  return ECMA_ARGUMENTS_NAME_SLOTS (ext_object_p)[index];
}

/* Drops the pending error of an operation whose failure is not reported. */
static void
ecma_op_object_drop_pending_error (void)
{
  // The context owns the pending value. Freeing it and putting undefined in its place keeps the
  // discarded error from being released or reported a second time.
  ecma_free_value (ZORVY_CONTEXT (ecma_pending_error_value));
  ZORVY_CONTEXT (ecma_pending_error_value) = ECMA_VALUE_UNDEFINED;
}

/* The current value of a mapped parameter, read from the function's environment. */
static ecma_value_t
ecma_op_object_arguments_read_mapped (ecma_object_t *object_p, ecma_value_t name_value)
{
  // The parameter's binding holds the true value of a mapped element; the stored property may lag
  // behind it. The result belongs to the caller.
  ecma_object_t *lex_env_p = zmem_cp_get<ecma_object_t> (((ecma_object_ext_t *) object_p)->u.arguments.lex_env_cp);
  ecma_value_t value = ecma_op_get_binding_value (lex_env_p, ecma_get_string_from_value (name_value), true);

  if (value == ECMA_VALUE_ERROR_MARK) /* parameters are never deleted: cannot happen */
  {
    ecma_op_object_drop_pending_error ();
    return ECMA_VALUE_UNDEFINED;
  }
  return value;
}

/* Creates the lazy property of an object that has no stored one of this name. */
static ecma_property_t *
ecma_op_object_try_to_lazy_instantiate (ecma_object_t *object_p, ecma_string_t *property_name_p)
{
  // The built-in flag is looked at before the type, so a built-in function goes to the built-in
  // tables and not to the routines for script functions.
  if (ecma_get_object_is_builtin (object_p))
  {
    return ecma_builtin_try_to_instantiate_property (object_p, property_name_p);
  }

  switch (ecma_get_object_type (object_p))
  {
    case ECMA_OBJECT_TYPE_FUNCTION:
    case ECMA_OBJECT_TYPE_LEXICAL_THIS_FUNCTION:
    {
      return ecma_op_function_try_to_lazy_instantiate_property (object_p, property_name_p);
    }
    case ECMA_OBJECT_TYPE_EXTERNAL_FUNCTION:
    {
      return ecma_op_external_function_try_to_lazy_instantiate_property (object_p, property_name_p);
    }
    case ECMA_OBJECT_TYPE_BOUND_FUNCTION:
    {
      return ecma_op_bound_function_try_to_lazy_instantiate_property (object_p, property_name_p);
    }
    default:
    {
      return NULL;
    }
  }
}

/* Script and arrow functions answer their length without storing it. */
static inline bool
ecma_op_object_has_virtual_function_length (ecma_object_t *object_p, ecma_string_t *property_name_p)
{
  const ecma_object_kind_t type = ecma_get_object_type (object_p);

  // Built-ins are left out because their length comes from the built-in instantiation instead.
  // Callers search the stored properties first and ask this only after a miss.
  return ((type == ECMA_OBJECT_TYPE_FUNCTION || type == ECMA_OBJECT_TYPE_LEXICAL_THIS_FUNCTION)
          && !ecma_get_object_is_builtin (object_p) && ecma_string_is_length (property_name_p));
}

/* The own properties some kinds answer without storing them: an array's
 * length, a typed array's elements and a String wrapper's length and
 * characters.  Gives their property byte, with the value in *value_p unless
 * value_p is NULL; ECMA_PROPERTY_LOOKUP_STOP, with undefined, for a numeric
 * name a typed array lacks, which no prototype may answer either; and
 * ECMA_PROPERTY_NOT_FOUND when the stored properties decide.  Inlined: it
 * sits on the path of every property lookup. */
static inline ZORVY_ATTR_ALWAYS_INLINE ecma_property_t
ecma_op_object_get_virtual_own (ecma_object_t *object_p, ecma_string_t *property_name_p, ecma_value_t *value_p)
{
  ecma_object_ext_t *ext_object_p = (ecma_object_ext_t *) object_p;

  switch (ecma_get_object_type (object_p))
  {
    case ECMA_OBJECT_TYPE_ARRAY:
    {
      // Elements of an array are left to the search of stored properties; length is the one name
      // answered here. Its property byte lives in the array itself and carries the writable bit
      // that stores to the array test.
      if (!ecma_string_is_length (property_name_p))
      {
        return ECMA_PROPERTY_NOT_FOUND;
      }

      if (value_p != NULL)
      {
        *value_p = ecma_make_uint32_value (ext_object_p->u.array_info.elem_length);
      }
      return ext_object_p->u.array_info.length_prop;
    }
    case ECMA_OBJECT_TYPE_ARRAY_LIKE:
    {
      if (ext_object_p->u.array_like.subtype == ECMA_ARRAY_LIKE_ARGUMENTS)
      {
        return ECMA_PROPERTY_NOT_FOUND; /* its mapped elements are stored properties too */
      }

      const uint32_t index = ecma_string_get_array_index (property_name_p);

      if (index == ECMA_STRING_NOT_ARRAY_INDEX)
      {
        // A name such as "foo" on a typed array is an ordinary property and may be inherited,
        // while "-1" or "1.5" must end the search here with undefined.
        if (!ecma_op_object_is_canonical_numeric_name (property_name_p))
        {
          return ECMA_PROPERTY_NOT_FOUND;
        }

        if (value_p != NULL)
        {
          *value_p = ECMA_VALUE_UNDEFINED;
        }
        return ECMA_PROPERTY_LOOKUP_STOP;
      }

      // The element is read even when the caller wants no value, because undefined is the sign
      // that the index is out of range. A value nobody asked for is freed again, as it may own
      // memory.
      ecma_value_t value = ecma_objects_typedarray_get_index_prop (object_p, index);
      const bool is_present = !ecma_is_value_undefined (value); /* undefined: past the end */

      if (value_p != NULL)
      {
        *value_p = value;
      }
      else
      {
        ecma_free_value (value);
      }

      if (!is_present)
      {
        return ECMA_PROPERTY_LOOKUP_STOP;
      }
      // Elements can be written and enumerated but not deleted: the configurable bit is left out.
      return (ecma_property_t) (ECMA_PROPERTY_TYPE_VIRTUAL | ECMA_PROPERTY_ATTR_ENUMERABLE
                                | ECMA_PROPERTY_ATTR_WRITABLE);
    }
    case ECMA_OBJECT_TYPE_CLASS:
    {
      if (ext_object_p->u.class_prop.class_id != LIT_MAGIC_STRING_STRING_UL)
      {
        return ECMA_PROPERTY_NOT_FOUND;
      }

      ecma_string_t *prim_string_p = ecma_op_object_wrapped_string (object_p);

      if (ecma_string_is_length (property_name_p))
      {
        if (value_p != NULL)
        {
          *value_p = ecma_make_uint32_value (ecma_string_get_length (prim_string_p));
        }
        // No attribute bits are set, so the length is read-only, not enumerable and not
        // configurable.
        return (ecma_property_t) ECMA_PROPERTY_TYPE_VIRTUAL;
      }

      const uint32_t index = ecma_string_get_array_index (property_name_p);

      // An index past the end of the text is left to the stored properties: a wrapper around "abc"
      // answers 0 to 2 here, while 5 may be a property that was added to the object.
      if (index == ECMA_STRING_NOT_ARRAY_INDEX || index >= ecma_string_get_length (prim_string_p))
      {
        return ECMA_PROPERTY_NOT_FOUND;
      }

      if (value_p != NULL)
      {
        // Each request creates a string of one code unit, and the caller who asked for the value
        // has to release it.
        ecma_string_t *char_p = ecma_new_ecma_string_from_code_unit (ecma_string_get_char_at_pos (prim_string_p, index));
        *value_p = ecma_make_string_value (char_p);
      }
      return (ecma_property_t) (ECMA_PROPERTY_TYPE_VIRTUAL | ECMA_PROPERTY_ATTR_ENUMERABLE);
    }
    default:
    {
      return ECMA_PROPERTY_NOT_FOUND;
    }
  }
}

/* ----------------------------------------------------- [[GetOwnProperty]] */

extern "C" ecma_property_t
ecma_op_object_get_own_property (ecma_object_t *object_p,
                                 ecma_string_t *property_name_p,
                                 ecma_extended_property_ref_t *property_ref_p,
                                 uint32_t options)
{
  ZORVY_ASSERT (object_p != NULL && !ecma_is_lexical_environment (object_p));
  ZORVY_ASSERT (property_name_p != NULL);
  ZORVY_ASSERT (options == ECMA_PROPERTY_GET_NO_OPTIONS || property_ref_p != NULL);

  const ecma_object_kind_t type = ecma_get_object_type (object_p);
  ecma_value_t *virtual_value_p = (options & ECMA_PROPERTY_GET_WANT_VALUE) ? &property_ref_p->virtual_value : NULL;
  // The order of the sources is virtual, stored, function length, lazily created. A stop mark is
  // passed on as well, so callers must test with ECMA_PROPERTY_IS_FOUND and not merely compare
  // with ECMA_PROPERTY_NOT_FOUND.
  const ecma_property_t virtual_property = ecma_op_object_get_virtual_own (object_p, property_name_p, virtual_value_p);

  if (virtual_property != ECMA_PROPERTY_NOT_FOUND)
  {
    return virtual_property;
  }

  ecma_property_t *property_p = ecma_find_named_property (object_p, property_name_p);

  if (property_p != NULL)
  {
    // The stored copy of a mapped element is brought up to date from the parameter's binding
    // before the caller gets a pointer to it. Without property_ref_p the caller cannot read the
    // value, and the refresh is left out.
    if (property_ref_p != NULL && type == ECMA_OBJECT_TYPE_ARRAY_LIKE && ecma_op_object_is_arguments (object_p)
        && ECMA_PROPERTY_GET_TYPE (*property_p) == ECMA_PROPERTY_TYPE_NAMEDDATA)
    {
      const ecma_value_t arg_name = ecma_op_object_arguments_mapped_name (object_p, property_name_p);

      if (!ecma_is_value_empty (arg_name))
      {
        ecma_value_t value = ecma_op_object_arguments_read_mapped (object_p, arg_name);
        // The assignment stores a value of its own, so the one read from the binding is released
        // afterwards.
        ecma_named_data_property_assign_value (object_p, ECMA_PROPERTY_VALUE_PTR (property_p), value);
        ecma_free_value (value);
      }
    }
  }
  else
  {
    if (ecma_op_object_has_virtual_function_length (object_p, property_name_p))
    {
      if (options & ECMA_PROPERTY_GET_WANT_VALUE)
      {
        property_ref_p->virtual_value = ecma_make_uint32_value (ecma_op_object_function_length (object_p));
      }
      return (ecma_property_t) ECMA_PROPERTY_TYPE_VIRTUAL;
    }

    // A lookup can therefore add a property to the object: after this call a lazy property is a
    // stored one, and the next lookup finds it by the search above.
    property_p = ecma_op_object_try_to_lazy_instantiate (object_p, property_name_p);

    if (property_p == NULL)
    {
      return ECMA_PROPERTY_NOT_FOUND;
    }
  }

  if (property_ref_p != NULL)
  {
    // The pointer leads into the stored property itself, so it must be used before the property is
    // deleted. For a virtual property this line is not reached and value_p is left unset.
    property_ref_p->value_p = ECMA_PROPERTY_VALUE_PTR (property_p);

    if (options & ECMA_PROPERTY_GET_WANT_PROPERTY)
    {
      property_ref_p->property_p = property_p;
    }
  }

  return *property_p;
}

// Asks each object of the chain in turn, starting with object_p itself, and stops at the first
// that has the name. The depth limit bounds the walk, and a chain that runs past it answers as if
// the name were missing.
extern "C" ecma_property_t
ecma_op_object_get_property (ecma_object_t *object_p,
                             ecma_string_t *property_name_p,
                             ecma_extended_property_ref_t *property_ref_p,
                             uint32_t options)
{
  for (uint32_t max_depth = ECMA_PROTOTYPE_CHAIN_LIMIT; max_depth > 0 && object_p != NULL; max_depth--)
  {
    const ecma_property_t property = ecma_op_object_get_own_property (object_p, property_name_p, property_ref_p, options);

    if (ECMA_PROPERTY_IS_FOUND (property))
    {
      return property;
    }

    // A typed array has ruled on a numeric name: its prototypes are not asked, and the caller sees
    // a plain "not found".
    if (property == ECMA_PROPERTY_LOOKUP_STOP)
    {
      break;
    }

    object_p = ecma_get_object_prototype (object_p);
  }

  return ECMA_PROPERTY_NOT_FOUND;
}

/* The first stored property of an array index (one with a direct name) on the
 * chain that starts at proto_p, or NULL in *property_p when no object of it
 * has one, for chains where stored properties are all there is to see: only
 * kinds whose index properties are all stored ones can tell (built-ins make
 * up only magic names).  False when a String wrapper, a typed array, an
 * arguments object or a function is on the chain, or the chain is too long to
 * walk: then the caller takes the general way. */
bool
ecma_op_object_find_index_on_chain (ecma_object_t *proto_p, uint32_t index, ecma_property_t **property_p)
{
  /* The chain every array starts with, Array.prototype then Object.prototype,
   * holds no index while no built-in was given one: nothing to walk. */
  if (!(ZORVY_CONTEXT (ecma_status_word) & ECMA_STATUS_BUILTIN_HAS_INDEX))
  {
    ecma_object_t *tail_p = proto_p;

    // The NULL test matters as much as the comparison: a built-in that has not been created yet
    // may have an empty slot, and an empty chain must not be taken for it.
    if (tail_p != NULL && tail_p == ZORVY_CONTEXT (ecma_builtin_objects)[ECMA_BUILTIN_ID_ARRAY_PROTOTYPE])
    {
      tail_p = zmem_cp_get_or_null<ecma_object_t> (tail_p->proto_or_outer_cp);
    }

    // Object.prototype has to be the last object too. If either prototype has been given another
    // parent, this test fails and the loop below walks the real chain.
    if (tail_p != NULL && tail_p == ZORVY_CONTEXT (ecma_builtin_objects)[ECMA_BUILTIN_ID_OBJECT_PROTOTYPE]
        && tail_p->proto_or_outer_cp == ZMEM_CP_NULL)
    {
      *property_p = NULL;
      return true;
    }
  }

  for (uint32_t max_depth = ECMA_PROTOTYPE_CHAIN_LIMIT; proto_p != NULL; max_depth--)
  {
    // Unlike the other walks, which answer "not found" at the limit, this one reports that it
    // cannot tell.
    if (max_depth == 0)
    {
      return false;
    }

    switch ((ecma_object_kind_t) (proto_p->type_flags_refs & ECMA_OBJECT_TYPE_MASK)) /* never an environment */
    {
      case ECMA_OBJECT_TYPE_GENERAL:
      case ECMA_OBJECT_TYPE_ARRAY:
      {
        break;
      }
      case ECMA_OBJECT_TYPE_CLASS:
      {
        // A String wrapper answers some indices from its text without storing them, so a search of
        // stored properties could miss one. Other class objects have no such indices.
        if (ecma_op_object_is_string_wrapper (proto_p))
        {
          return false;
        }
        break;
      }
      default:
      {
        return false;
      }
    }

    ecma_property_t *found_p = ecma_find_element_property (proto_p, index);

    if (found_p != NULL)
    {
      *property_p = found_p;
      return true;
    }

    proto_p = zmem_cp_get_or_null<ecma_object_t> (proto_p->proto_or_outer_cp);
  }

  *property_p = NULL;
  return true;
}

// The reference pointer is NULL, so no value is produced and there is nothing to free. The lookup
// may still create a lazy property on the object.
extern "C" bool
ecma_op_object_has_own_property (ecma_object_t *object_p, ecma_string_t *property_name_p)
{
  return ECMA_PROPERTY_IS_FOUND (
    ecma_op_object_get_own_property (object_p, property_name_p, NULL, ECMA_PROPERTY_GET_NO_OPTIONS));
}

// The same test along the whole prototype chain, again without producing a value.
extern "C" bool
ecma_op_object_has_property (ecma_object_t *object_p, ecma_string_t *property_name_p)
{
  return ECMA_PROPERTY_IS_FOUND (
    ecma_op_object_get_property (object_p, property_name_p, NULL, ECMA_PROPERTY_GET_NO_OPTIONS));
}

/* -------------------------------------------------------- value lookup */

extern "C" ecma_value_t
ecma_op_object_find_own (ecma_value_t base_value, ecma_object_t *object_p, ecma_string_t *property_name_p)
{
  ZORVY_ASSERT (object_p != NULL && !ecma_is_lexical_environment (object_p));
  ZORVY_ASSERT (property_name_p != NULL);

  // Every answer other than ECMA_PROPERTY_NOT_FOUND has filled this in, so it is read only in that
  // case.
  ecma_value_t virtual_value;

  if (ecma_op_object_get_virtual_own (object_p, property_name_p, &virtual_value) != ECMA_PROPERTY_NOT_FOUND)
  {
    return virtual_value; /* undefined for a stop: an absent typed-array element reads undefined */
  }

  // Mapped elements are read from the parameter before the stored properties are searched, because
  // the stored copy may be out of date.
  if (ecma_op_object_is_arguments (object_p))
  {
    const ecma_value_t arg_name = ecma_op_object_arguments_mapped_name (object_p, property_name_p);

    if (!ecma_is_value_empty (arg_name))
    {
      return ecma_op_object_arguments_read_mapped (object_p, arg_name);
    }
  }

  ecma_property_t *property_p = ecma_find_named_property (object_p, property_name_p);

  if (property_p == NULL)
  {
    if (ecma_op_object_has_virtual_function_length (object_p, property_name_p))
    {
      return ecma_make_uint32_value (ecma_op_object_function_length (object_p));
    }

    property_p = ecma_op_object_try_to_lazy_instantiate (object_p, property_name_p);

    if (property_p == NULL)
    {
      // The miss mark differs from undefined on purpose: a property that holds undefined must end
      // the search, while a miss sends the caller on to the prototype.
      return ECMA_VALUE_LOOKUP_MISS;
    }
  }

  ecma_property_slot_t *prop_value_p = ECMA_PROPERTY_VALUE_PTR (property_p);

  if (ECMA_PROPERTY_GET_TYPE (*property_p) == ECMA_PROPERTY_TYPE_NAMEDDATA)
  {
    return ecma_copy_value_inline (prop_value_p->value);
  }

  ZORVY_ASSERT (ECMA_PROPERTY_GET_TYPE (*property_p) == ECMA_PROPERTY_TYPE_NAMEDACCESSOR);

  ecma_object_t *getter_p = ecma_get_named_accessor_property_getter (prop_value_p);

  // An accessor without a getter is still found, so the search ends with undefined and does not go
  // on to the prototypes.
  if (getter_p == NULL)
  {
    return ECMA_VALUE_UNDEFINED;
  }

  // The getter runs with the value the lookup began with as its this, even if the accessor belongs
  // to a prototype. The result may be an error mark, which callers have to check for.
  return ecma_op_function_call (getter_p, base_value, NULL, 0);
}

/* General objects, built-in or not, answer a name from stored or lazily
 * created properties only: a miss on one stays true until it gets the name. */
static inline bool
ecma_op_object_misses_are_noted (const ecma_object_t *object_p)
{
  return (object_p->type_flags_refs & ECMA_OBJECT_TYPE_MASK) == ECMA_OBJECT_TYPE_GENERAL;
}

/* The value lookup from the prototype object_p along its chain, visiting at
 * most max_depth objects, with base_value as the this of a getter. */
ecma_value_t
ecma_op_object_find_along (ecma_value_t base_value,
                           ecma_object_t *object_p,
                           ecma_string_t *property_name_p,
                           uint32_t max_depth)
{
  for (; max_depth > 0 && object_p != NULL; max_depth--)
  {
    const bool is_noted = ecma_op_object_misses_are_noted (object_p);

    if (is_noted)
    {
      /* Most methods are found here: a cached data property is the value. */
      ecma_property_t *property_p = ecma_lcache_lookup_inline (object_p, property_name_p);

      if (property_p != NULL && ECMA_PROPERTY_GET_TYPE (*property_p) == ECMA_PROPERTY_TYPE_NAMEDDATA)
      {
        return ecma_copy_value_inline (ECMA_PROPERTY_VALUE_PTR (property_p)->value);
      }
    }

    // Two cases reach the full lookup: kinds whose misses cannot be noted, and general objects
    // without a noted miss. A noted miss goes straight to the next prototype.
    if (!is_noted || !ecma_lcache_miss_lookup (object_p, property_name_p))
    {
      ecma_value_t value = ecma_op_object_find_own (base_value, object_p, property_name_p);

      if (ecma_is_value_found (value))
      {
        return value;
      }

      // Noted only once the full lookup, lazy creation included, has come back empty.
      if (is_noted)
      {
        ecma_lcache_miss_insert (object_p, property_name_p);
      }
    }

    object_p = zmem_cp_get_or_null<ecma_object_t> (object_p->proto_or_outer_cp);
  }

  return ECMA_VALUE_LOOKUP_MISS;
}

// The object itself gets the full lookup; its prototypes are then searched through the cached
// walk. The receiver stays object_p throughout, and a miss is reported as such, so callers can
// tell an absent property from one that holds undefined.
extern "C" ecma_value_t
ecma_op_object_find (ecma_object_t *object_p, ecma_string_t *property_name_p)
{
  ZORVY_ASSERT (object_p != NULL && !ecma_is_lexical_environment (object_p));
  ZORVY_ASSERT (property_name_p != NULL);

  const ecma_value_t base_value = ecma_make_object_value_inline (object_p);
  const ecma_value_t value = ecma_op_object_find_own (base_value, object_p, property_name_p);

  if (ecma_is_value_found (value))
  {
    return value;
  }

  // One step of the limit has been spent on the object itself, hence the minus one.
  return ecma_op_object_find_along (base_value,
                                    zmem_cp_get_or_null<ecma_object_t> (object_p->proto_or_outer_cp),
                                    property_name_p,
                                    ECMA_PROTOTYPE_CHAIN_LIMIT - 1);
}

// Turns a miss into undefined; an error mark from a getter passes through. The caller owns the
// value.
extern "C" ecma_value_t
ecma_op_object_get (ecma_object_t *object_p, ecma_string_t *property_name_p)
{
  ecma_value_t value = ecma_op_object_find (object_p, property_name_p);

  return ecma_is_value_found (value) ? value : ECMA_VALUE_UNDEFINED;
}

extern "C" ecma_value_t
ecma_op_object_get_by_magic_id (ecma_object_t *object_p, lit_magic_string_id_t property_id)
{
  return ecma_op_object_get (object_p, ecma_get_magic_string (property_id));
}

// For properties known to exist on the object itself as fixed data properties. The assertion
// states this precondition; the result is the value found, owned by the caller.
extern "C" ecma_value_t
ecma_op_object_get_own_data_prop (ecma_object_t *object_p, ecma_string_t *property_name_p)
{
  ecma_value_t value = ecma_op_object_find_own (ecma_make_object_value (object_p), object_p, property_name_p);

  /* Checked afterwards: the lookup may have created the property. */
  ecma_property_t *property_p = ecma_find_named_property (object_p, property_name_p);
  ZORVY_ASSERT (property_p != NULL && ECMA_PROPERTY_GET_TYPE (*property_p) == ECMA_PROPERTY_TYPE_NAMEDDATA
                && !ecma_is_property_configurable (*property_p));

  return value;
}

/* ----------------------------------------------------------------- [[Put]] */

/* [[GetProperty]] from the prototype proto_p on, for a store that adds a
 * property: prototypes noted to lack the name are passed over. */
static ecma_property_t
ecma_op_object_get_inherited_property (ecma_object_t *proto_p,
                                       ecma_string_t *property_name_p,
                                       ecma_extended_property_ref_t *property_ref_p)
{
  for (uint32_t max_depth = ECMA_PROTOTYPE_CHAIN_LIMIT; max_depth > 0 && proto_p != NULL; max_depth--)
  {
    const bool is_noted = ecma_op_object_misses_are_noted (proto_p);

    // A noted miss was recorded after a complete lookup, so skipping the object cannot hide a
    // setter or a read-only property.
    if (!is_noted || !ecma_lcache_miss_lookup (proto_p, property_name_p))
    {
      const ecma_property_t property =
        ecma_op_object_get_own_property (proto_p, property_name_p, property_ref_p, ECMA_PROPERTY_GET_NO_OPTIONS);

      if (ECMA_PROPERTY_IS_FOUND (property))
      {
        return property;
      }

      // The stop from a typed array ends the search as "not found", and the store goes on to add
      // the property to the receiver.
      if (property == ECMA_PROPERTY_LOOKUP_STOP)
      {
        break;
      }

      if (is_noted)
      {
        ecma_lcache_miss_insert (proto_p, property_name_p);
      }
    }

    proto_p = zmem_cp_get_or_null<ecma_object_t> (proto_p->proto_or_outer_cp);
  }

  return ECMA_PROPERTY_NOT_FOUND;
}

/* Calls a setter with the object as this and the value as its one argument. */
static ecma_value_t
ecma_op_object_put_through_setter (ecma_object_t *object_p, ecma_object_t *setter_p, ecma_value_t value, bool is_throw)
{
  // An accessor without a setter makes the property read-only for stores.
  if (setter_p == NULL)
  {
    return ecma_reject (is_throw);
  }

  ecma_value_t ret_value = ecma_op_function_call (setter_p, ecma_make_object_value (object_p), &value, 1);

  if (ret_value == ECMA_VALUE_ERROR_MARK)
  {
    return ret_value;
  }

  // What the setter returns has no meaning for the store; just its failure is passed on.
  ecma_free_value (ret_value);
  return ECMA_VALUE_BOOLEAN_TRUE;
}

/* [[Put]].  With moved_p, the caller offers a boxed float it would free
 * next: a new property keeps that box instead of a copy, and *moved_p tells
 * the caller it no longer owns it. */
static ecma_value_t
ecma_op_object_put_value (ecma_object_t *object_p,
                          ecma_string_t *property_name_p,
                          ecma_value_t value,
                          bool is_throw,
                          bool *moved_p)
{
  ZORVY_ASSERT (object_p != NULL && !ecma_is_lexical_environment (object_p));
  ZORVY_ASSERT (property_name_p != NULL);

  ecma_object_ext_t *ext_object_p = (ecma_object_ext_t *) object_p;
  const ecma_object_kind_t type = ecma_get_object_type (object_p);

  switch (type)
  {
    case ECMA_OBJECT_TYPE_ARRAY:
    {
      // The quick route for small indices. If the array code declines, nothing has been settled
      // and the general steps below take over.
      if (ECMA_IS_DIRECT_STRING_WITH_TYPE (property_name_p, ECMA_DIRECT_STRING_INDEX_IMM)
          && ecma_op_array_object_put_index (object_p, (uint32_t) ECMA_GET_DIRECT_STRING_VALUE (property_name_p), value))
      {
        return ECMA_VALUE_BOOLEAN_TRUE;
      }

      if (ecma_string_is_length (property_name_p))
      {
        // Writing length changes the array's size through its own routine, which also gets to see
        // whether failures must throw. A length made read-only refuses the store here.
        if (ext_object_p->u.array_info.length_prop & ECMA_PROPERTY_ATTR_WRITABLE)
        {
          const uint32_t flags = is_throw ? (uint32_t) ECMA_ARRAY_LENGTH_FLAG_IS_THROW : 0u;
          return ecma_op_array_object_set_length (object_p, value, flags);
        }
        return ecma_reject (is_throw);
      }
      break;
    }
    case ECMA_OBJECT_TYPE_ARRAY_LIKE:
    {
      if (ext_object_p->u.array_like.subtype == ECMA_ARRAY_LIKE_ARGUMENTS)
      {
        // A mapped element is written to the parameter alone. The stored copy is left behind and
        // is refreshed by the next ecma_op_object_get_own_property that asks for a reference.
        const ecma_value_t arg_name = ecma_op_object_arguments_mapped_name (object_p, property_name_p);

        if (!ecma_is_value_empty (arg_name))
        {
          ecma_object_t *lex_env_p = zmem_cp_get<ecma_object_t> (ext_object_p->u.arguments.lex_env_cp);
          ecma_value_t completion =
            ecma_op_set_mutable_binding (lex_env_p, ecma_get_string_from_value (arg_name), value, true);

          return completion == ECMA_VALUE_ERROR_MARK ? completion : ECMA_VALUE_BOOLEAN_TRUE;
        }
        break;
      }

      const uint32_t index = ecma_string_get_array_index (property_name_p);

      // An index on a typed array is decided here in either case: a store that fails adds no
      // ordinary property and does not look at the prototypes.
      if (index != ECMA_STRING_NOT_ARRAY_INDEX)
      {
        if (ecma_objects_typedarray_set_index_prop (object_p, index, value))
        {
          return ECMA_VALUE_BOOLEAN_TRUE;
        }
        return ecma_reject (is_throw);
      }

      if (ecma_op_object_is_canonical_numeric_name (property_name_p))
      {
        return ecma_reject (is_throw);
      }
      break;
    }
    default:
    {
      break;
    }
  }

  ecma_property_t *property_p = ecma_find_named_property (object_p, property_name_p);

  /* A plain object has neither virtual nor lazy properties. */
  if (property_p == NULL
      && (object_p->type_flags_refs & (ECMA_OBJECT_TYPE_MASK | ECMA_OBJECT_FLAG_BUILT_IN_OR_LEXICAL_ENV))
           != ECMA_OBJECT_TYPE_GENERAL)
  {
    if (ecma_op_object_is_string_wrapper (object_p))
    {
      const uint32_t index = ecma_string_get_array_index (property_name_p);

      // The characters of the wrapped text are read-only and have no stored property, so without
      // this test the store would go on to add one beside them.
      if (index != ECMA_STRING_NOT_ARRAY_INDEX && index < ecma_string_get_length (ecma_op_object_wrapped_string (object_p)))
      {
        return ecma_reject (is_throw);
      }
    }

    if (ecma_op_object_has_virtual_function_length (object_p, property_name_p))
    {
      return ecma_reject (is_throw);
    }

    // A lazy property has to exist before the store is judged. Otherwise a read-only one would be
    // taken for a missing name and a fresh writable property would be created in its place.
    property_p = ecma_op_object_try_to_lazy_instantiate (object_p, property_name_p);
  }

  // The name is new to this object, but the chain has a say first: an inherited accessor takes the
  // store through its setter, and an inherited read-only property refuses it. An inherited
  // writable one is simply shadowed.
  if (property_p == NULL)
  {
    ecma_object_t *setter_p = NULL;
    bool has_setter = false;
    ecma_object_t *proto_p = ecma_get_object_prototype (object_p);

    if (proto_p != NULL)
    {
      ecma_extended_property_ref_t property_ref;
      const ecma_property_t inherited_property =
        ecma_op_object_get_inherited_property (proto_p, property_name_p, &property_ref);

      if (ECMA_PROPERTY_IS_FOUND (inherited_property))
      {
        if (ECMA_PROPERTY_GET_TYPE (inherited_property) == ECMA_PROPERTY_TYPE_NAMEDACCESSOR)
        {
          setter_p = ecma_get_named_accessor_property_setter (property_ref.value_p);
          has_setter = true;
        }
        else if (!ecma_is_property_writable (inherited_property))
        {
          return ecma_reject (is_throw);
        }
      }
    }

    // This comes before the extensible test, because a setter adds no property here and so works
    // on a closed object too.
    if (has_setter)
    {
      return ecma_op_object_put_through_setter (object_p, setter_p, value, is_throw);
    }

    if (!ecma_get_object_extensible (object_p))
    {
      return ecma_reject (is_throw);
    }

    // A mapped index has been dealt with above, so this name has no link to a parameter: an extra
    // argument, an element deleted earlier or an ordinary name. The definition helper adds it.
    if (ecma_op_object_is_arguments (object_p))
    {
      return ecma_builtin_helper_def_prop (object_p, property_name_p, value, true, true, true, is_throw);
    }

    if (type == ECMA_OBJECT_TYPE_ARRAY)
    {
      const uint32_t index = ecma_string_get_array_index (property_name_p);

      // Storing index 7 in an array of length 3 makes the length 8. The largest array index is
      // 4294967294, so adding one still fits in 32 bits. If the length is read-only, an index at
      // or past it is refused before anything changes.
      if (index != ECMA_STRING_NOT_ARRAY_INDEX && index >= ext_object_p->u.array_info.elem_length)
      {
        if (!(ext_object_p->u.array_info.length_prop & ECMA_PROPERTY_ATTR_WRITABLE))
        {
          return ecma_reject (is_throw);
        }
        ext_object_p->u.array_info.elem_length = index + 1;
      }
    }

    ecma_property_t *new_prop_p;
    ecma_property_slot_t *new_prop_value_p = ecma_create_named_data_property (object_p,
                                                                              property_name_p,
                                                                              ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE,
                                                                              &new_prop_p);
    // The box goes into the property as it is, and the flag tells the caller not to free it. Both
    // must happen together, or the number would be freed twice or not at all.
    if (moved_p != NULL)
    {
      new_prop_value_p->value = value;
      *moved_p = true;
    }
    else
    {
      new_prop_value_p->value = ecma_copy_value_if_not_object (value);
    }

    // The new entry is put in the lookup cache for general objects.
    if (type == ECMA_OBJECT_TYPE_GENERAL)
    {
      ecma_lcache_insert_created (object_p, property_name_p, new_prop_p);
    }
    return ECMA_VALUE_BOOLEAN_TRUE;
  }

  ecma_property_slot_t *prop_value_p = ECMA_PROPERTY_VALUE_PTR (property_p);

  if (ECMA_PROPERTY_GET_TYPE (*property_p) == ECMA_PROPERTY_TYPE_NAMEDDATA)
  {
    if (!ecma_is_property_writable (*property_p))
    {
      return ecma_reject (is_throw);
    }

    // Assigning to an existing property copies the value, so an offered float box is not taken and
    // *moved_p stays false.
    ecma_named_data_property_assign_value (object_p, prop_value_p, value);
    return ECMA_VALUE_BOOLEAN_TRUE;
  }

  ZORVY_ASSERT (ECMA_PROPERTY_GET_TYPE (*property_p) == ECMA_PROPERTY_TYPE_NAMEDACCESSOR);

  return ecma_op_object_put_through_setter (object_p,
                                            ecma_get_named_accessor_property_setter (prop_value_p),
                                            value,
                                            is_throw);
}

// The ordinary store: no box is offered, so the caller still owns value afterwards.
extern "C" ecma_value_t
ecma_op_object_put (ecma_object_t *object_p, ecma_string_t *property_name_p, ecma_value_t value, bool is_throw)
{
  return ecma_op_object_put_value (object_p, property_name_p, value, is_throw, NULL);
}

// The flag must be false on entry, because it is set only where the box is taken. After a refusal,
// an error, a setter call or a store to an existing property it is still false, and the caller
// frees the box.
ecma_value_t
ecma_op_object_put_float (ecma_object_t *object_p,
                          ecma_string_t *property_name_p,
                          ecma_value_t value,
                          bool is_throw,
                          bool *moved_p)
{
  ZORVY_ASSERT (ecma_is_value_float_number (value) && moved_p != NULL && !*moved_p);

  return ecma_op_object_put_value (object_p, property_name_p, value, is_throw, moved_p);
}

/* ------------------------------------------- [[Delete]], [[DefaultValue]] */

extern "C" ecma_value_t
ecma_op_object_delete (ecma_object_t *obj_p, ecma_string_t *property_name_p, bool is_throw)
{
  ZORVY_ASSERT (obj_p != NULL && !ecma_is_lexical_environment (obj_p));
  ZORVY_ASSERT (property_name_p != NULL);

  // Mapped arguments objects need their own routine, which also cuts the link to the parameter.
  // The other kinds share the general one.
  if (ecma_op_object_is_arguments (obj_p))
  {
    return ecma_op_arguments_object_delete (obj_p, property_name_p, is_throw);
  }

  return ecma_op_general_object_delete (obj_p, property_name_p, is_throw);
}

extern "C" ecma_value_t
ecma_op_object_default_value (ecma_object_t *obj_p, ecma_preferred_type_hint_t hint)
{
  ZORVY_ASSERT (obj_p != NULL && !ecma_is_lexical_environment (obj_p));
  ZORVY_ASSERT (ecma_get_object_type (obj_p) <= ECMA_OBJECT_TYPE__MAX);

  return ecma_op_general_object_default_value (obj_p, hint);
}

/* ------------------------------------------------ [[DefineOwnProperty]] */

extern "C" ecma_value_t
ecma_op_object_define_own_property (ecma_object_t *obj_p,
                                    ecma_string_t *property_name_p,
                                    const ecma_prop_descriptor_t *property_desc_p,
                                    bool is_throw)
{
  ZORVY_ASSERT (obj_p != NULL && !ecma_is_lexical_environment (obj_p));
  ZORVY_ASSERT (property_name_p != NULL);

  switch (ecma_get_object_type (obj_p))
  {
    case ECMA_OBJECT_TYPE_GENERAL:
    case ECMA_OBJECT_TYPE_CLASS:
    case ECMA_OBJECT_TYPE_FUNCTION:
    case ECMA_OBJECT_TYPE_EXTERNAL_FUNCTION:
    case ECMA_OBJECT_TYPE_BOUND_FUNCTION:
    case ECMA_OBJECT_TYPE_LEXICAL_THIS_FUNCTION:
    {
      return ecma_op_general_object_define_own_property (obj_p, property_name_p, property_desc_p, is_throw);
    }
    case ECMA_OBJECT_TYPE_ARRAY:
    {
      return ecma_op_array_object_define_own_property (obj_p, property_name_p, property_desc_p, is_throw);
    }
    case ECMA_OBJECT_TYPE_ARRAY_LIKE:
    {
      // Arguments are sorted out first; what follows can treat the object as a typed array.
      if (ecma_op_object_is_arguments (obj_p))
      {
        return ecma_op_arguments_object_define_own_property (obj_p, property_name_p, property_desc_p, is_throw);
      }

      const uint32_t index = ecma_string_get_array_index (property_name_p);

      // Elements are defined by the typed array code and other numeric names are refused, so no
      // numeric name becomes a stored property. Names such as "foo" go to the general routine.
      if (index != ECMA_STRING_NOT_ARRAY_INDEX)
      {
        if (ecma_objects_typedarray_define_index_prop (obj_p, index, property_desc_p))
        {
          return ECMA_VALUE_BOOLEAN_TRUE;
        }
        return ecma_reject (is_throw);
      }

      if (ecma_op_object_is_canonical_numeric_name (property_name_p))
      {
        return ecma_reject (is_throw);
      }

      return ecma_op_general_object_define_own_property (obj_p, property_name_p, property_desc_p, is_throw);
    }
    default:
    {
      ZORVY_ASSERT (false);
      return ECMA_VALUE_BOOLEAN_FALSE;
    }
  }
}

// Fills a complete descriptor from an own property and returns false, leaving *prop_desc_p
// untouched, if there is none. On success the descriptor owns its value or holds references to its
// getter and setter, and the caller has to release them.
extern "C" bool
ecma_op_object_get_own_property_descriptor (ecma_object_t *object_p,
                                            ecma_string_t *property_name_p,
                                            ecma_prop_descriptor_t *prop_desc_p)
{
  ecma_extended_property_ref_t property_ref;
  const ecma_property_t property =
    ecma_op_object_get_own_property (object_p, property_name_p, &property_ref, ECMA_PROPERTY_GET_WANT_VALUE);

  if (!ECMA_PROPERTY_IS_FOUND (property))
  {
    return false;
  }

  *prop_desc_p = ecma_make_empty_property_descriptor ();

  // Both attributes are marked as given whatever their values, so a clear bit in the result means
  // false and not "left out".
  uint32_t flags = ECMA_PROP_IS_ENUMERABLE_DEFINED | ECMA_PROP_IS_CONFIGURABLE_DEFINED;

  if (ecma_is_property_enumerable (property))
  {
    flags |= ECMA_PROP_IS_ENUMERABLE;
  }

  if (ecma_is_property_configurable (property))
  {
    flags |= ECMA_PROP_IS_CONFIGURABLE;
  }

  const ecma_property_kind_t type = ECMA_PROPERTY_GET_TYPE (property);

  if (type == ECMA_PROPERTY_TYPE_NAMEDACCESSOR)
  {
    flags |= ECMA_PROP_IS_GET_DEFINED | ECMA_PROP_IS_SET_DEFINED;

    prop_desc_p->get_fn_p = ecma_get_named_accessor_property_getter (property_ref.value_p);
    prop_desc_p->set_fn_p = ecma_get_named_accessor_property_setter (property_ref.value_p);

    if (prop_desc_p->get_fn_p != NULL)
    {
      // References are taken so that both functions stay alive in the descriptor even if the
      // property is changed or deleted meanwhile.
      ecma_ref_object (prop_desc_p->get_fn_p);
    }

    if (prop_desc_p->set_fn_p != NULL)
    {
      ecma_ref_object (prop_desc_p->set_fn_p);
    }
  }
  else
  {
    flags |= ECMA_PROP_IS_VALUE_DEFINED | ECMA_PROP_IS_WRITABLE_DEFINED;

    if (ecma_is_property_writable (property))
    {
      flags |= ECMA_PROP_IS_WRITABLE;
    }

    if (type == ECMA_PROPERTY_TYPE_VIRTUAL)
    {
      prop_desc_p->value = property_ref.virtual_value; /* taken over */
    }
    else
    {
      // The stored value stays with the property; the descriptor gets a counted copy.
      prop_desc_p->value = ecma_copy_value (property_ref.value_p->value);
    }
  }

  prop_desc_p->flags = (uint16_t) flags;
  return true;
}

/* -------------------------------------------- [[HasInstance]], prototypes */

extern "C" ecma_value_t
ecma_op_object_has_instance (ecma_object_t *obj_p, ecma_value_t value)
{
  ZORVY_ASSERT (obj_p != NULL && !ecma_is_lexical_environment (obj_p));

  switch (ecma_get_object_type (obj_p))
  {
    case ECMA_OBJECT_TYPE_FUNCTION:
    case ECMA_OBJECT_TYPE_EXTERNAL_FUNCTION:
    case ECMA_OBJECT_TYPE_BOUND_FUNCTION:
    case ECMA_OBJECT_TYPE_LEXICAL_THIS_FUNCTION:
    {
      // Only function kinds can stand on the right of instanceof; every other object gives a
      // TypeError.
      return ecma_op_function_has_instance (obj_p, value);
    }
    default:
    {
      return ecma_raise_type_error (NULL);
    }
  }
}

// The walk begins with the prototype of target_p, not with target_p itself, so an object is not
// counted as its own prototype.
extern "C" bool
ecma_op_object_is_prototype_of (ecma_object_t *base_p, ecma_object_t *target_p)
{
  ecma_prototype_walk_t walk = ecma_prototype_walk_start (target_p);

  for (ecma_object_t *object_p = ecma_prototype_walk_next (&walk, target_p); object_p != NULL;
       object_p = ecma_prototype_walk_next (&walk, object_p))
  {
    if (object_p == base_p)
    {
      return true;
    }
  }

  return false;
}

/* ------------------------------------------------------------ class names */

/* A general built-in whose class is "Object" is the object in its id's slot. */
static bool
ecma_object_check_class_name_is_object (ecma_object_t *obj_p)
{
  const uint32_t builtin_id = ecma_get_object_builtin_id (obj_p);

  // The range test comes first because the id is used as an index into the built-in table right
  // after it.
  return (builtin_id < ECMA_BUILTIN_ID__COUNT && ecma_builtin_is (obj_p, (ecma_builtin_ident_t) builtin_id)
          && ecma_builtin_entries[builtin_id].kind == ECMA_OBJECT_TYPE_GENERAL
          && ecma_builtin_entries[builtin_id].class_id == LIT_MAGIC_STRING_OBJECT_UL);
}

// Answers the class from the object's kind. Class objects and typed arrays carry the name in their
// own fields, general built-ins take it from the table, and the rest have a fixed name per kind.
// An arguments object gives the same class in its mapped and unmapped shapes.
extern "C" lit_magic_string_id_t
ecma_object_get_class_name (ecma_object_t *obj_p)
{
  ZORVY_ASSERT (obj_p != NULL && !ecma_is_lexical_environment (obj_p));

  ecma_object_ext_t *ext_object_p = (ecma_object_ext_t *) obj_p;

  switch (ecma_get_object_type (obj_p))
  {
    case ECMA_OBJECT_TYPE_CLASS:
    {
      return (lit_magic_string_id_t) ext_object_p->u.class_prop.class_id;
    }
    case ECMA_OBJECT_TYPE_ARRAY:
    {
      return LIT_MAGIC_STRING_ARRAY_UL;
    }
    case ECMA_OBJECT_TYPE_ARRAY_LIKE:
    {
      switch (ext_object_p->u.array_like.subtype)
      {
        case ECMA_ARRAY_LIKE_ARGUMENTS:
        {
          return LIT_MAGIC_STRING_ARGUMENTS_UL;
        }
        case ECMA_ARRAY_LIKE_TYPEDARRAY:
        case ECMA_ARRAY_LIKE_TYPEDARRAY_VIEW:
        {
          return (lit_magic_string_id_t) ext_object_p->u.typedarray.class_id;
        }
        default:
        {
          ZORVY_UNREACHABLE ();
        }
      }
    }
    case ECMA_OBJECT_TYPE_FUNCTION:
    case ECMA_OBJECT_TYPE_EXTERNAL_FUNCTION:
    case ECMA_OBJECT_TYPE_BOUND_FUNCTION:
    case ECMA_OBJECT_TYPE_LEXICAL_THIS_FUNCTION:
    {
      return LIT_MAGIC_STRING_FUNCTION_UL;
    }
    default:
    {
      ZORVY_ASSERT (ecma_get_object_type (obj_p) == ECMA_OBJECT_TYPE_GENERAL);

      if (!ecma_get_object_is_builtin (obj_p))
      {
        return LIT_MAGIC_STRING_OBJECT_UL;
      }

      /* Math, JSON and the error prototypes have classes of their own. */
      const uint32_t builtin_id = ecma_get_object_builtin_id (obj_p);

      // The kind of the table entry is compared as well, so an entry that describes another sort
      // of object does not lend its class name.
      if (builtin_id < ECMA_BUILTIN_ID__COUNT && ecma_builtin_entries[builtin_id].kind == ECMA_OBJECT_TYPE_GENERAL
          && ecma_builtin_entries[builtin_id].class_id != LIT_MAGIC_STRING_OBJECT_UL)
      {
        return (lit_magic_string_id_t) ecma_builtin_entries[builtin_id].class_id;
      }

      ZORVY_ASSERT (ecma_object_check_class_name_is_object (obj_p));
      return LIT_MAGIC_STRING_OBJECT_UL;
    }
  }
}

// The kind is tested before class_id is read, since other kinds use the same storage for other
// fields.
extern "C" bool
ecma_object_class_is (ecma_object_t *object_p, uint32_t class_id)
{
  return (ecma_get_object_type (object_p) == ECMA_OBJECT_TYPE_CLASS
          && ((ecma_object_ext_t *) object_p)->u.class_prop.class_id == class_id);
}

/* --------------------------------------------------------- name listing */

/* A set of name values for the listing: open addressing over a heap block;
 * the values belong to the collections they were taken from.  It keeps the
 * listing linear where a scan of the names gathered so far would not be.
 * Each slot keeps the name's full hash beside it, so a probe compares texts
 * only of names that share the hash and touches no other string. */
typedef struct
{
  ecma_value_t value; /* 0 marks a free slot: no string value is 0 */
  uint32_t hash;
} ecma_name_set_slot_t;

typedef struct
{
  ecma_name_set_slot_t *slots_p;
  uint32_t capacity; /* a power of two, or 0 before the first insert */
  uint32_t count;
} ecma_name_set_t;

// Must be a power of two: probing takes hash & (capacity - 1), and doubling keeps the property.
#define ECMA_NAME_SET_MIN_CAPACITY 16u

static inline uint32_t
ecma_name_set_hash (ecma_value_t name_value)
{
  return ecma_string_full_hash (ecma_get_string_from_value (name_value));
}

static bool
ecma_name_set_contains_hashed (const ecma_name_set_t *set_p, ecma_value_t name_value, uint32_t hash)
{
  // Before the first insert there is no slot array and capacity - 1 would wrap around, so an empty
  // set has to answer here.
  if (set_p->count == 0)
  {
    return false;
  }

  const uint32_t mask = set_p->capacity - 1;

  // At most half of the slots are in use, so the probe is bound to meet a free one and the loop
  // ends.
  for (uint32_t i = hash & mask;; i = (i + 1) & mask)
  {
    const ecma_name_set_slot_t *slot_p = set_p->slots_p + i;

    if (slot_p->value == 0)
    {
      return false;
    }

    // Checked from cheap to costly: the same value word is the same string, a different hash rules
    // a match out, and only then are the texts compared.
    if (slot_p->value == name_value
        || (slot_p->hash == hash
            && ecma_compare_ecma_strings (ecma_get_string_from_value (slot_p->value),
                                          ecma_get_string_from_value (name_value))))
    {
      return true;
    }
  }
}

static bool
ecma_name_set_contains (const ecma_name_set_t *set_p, ecma_value_t name_value)
{
  // The count is tested here as well to avoid hashing the name for an empty set.
  return set_p->count != 0 && ecma_name_set_contains_hashed (set_p, name_value, ecma_name_set_hash (name_value));
}

// Places an entry in the first free slot from its home position on. With a capacity of 16 and a
// hash of 47 it starts at 15 and, if that is taken, wraps to 0. The array must have a free slot,
// and the name must not be in it yet, as nothing here looks for duplicates.
static void
ecma_name_set_put (ecma_name_set_slot_t *slots_p, uint32_t capacity, ecma_value_t name_value, uint32_t hash)
{
  const uint32_t mask = capacity - 1;
  uint32_t i = hash & mask;

  while (slots_p[i].value != 0)
  {
    i = (i + 1) & mask;
  }
  slots_p[i].value = name_value;
  slots_p[i].hash = hash;
}

/* Adds a name the set does not hold yet. */
static void
ecma_name_set_insert_hashed (ecma_name_set_t *set_p, ecma_value_t name_value, uint32_t hash)
{
  // The first insert tests 2 > 0 and allocates 16 slots. These hold eight names; the ninth tests
  // 18 > 16 and doubles the capacity to 32.
  if (2 * (set_p->count + 1) > set_p->capacity) /* at most half full */
  {
    const uint32_t new_capacity = set_p->capacity == 0 ? ECMA_NAME_SET_MIN_CAPACITY : 2 * set_p->capacity;
    ecma_name_set_slot_t *new_slots_p =
      (ecma_name_set_slot_t *) zmem_heap_alloc_block (new_capacity * sizeof (ecma_name_set_slot_t));

    for (uint32_t i = 0; i < new_capacity; i++)
    {
      // Clearing the value is enough, because the hash of a free slot is not read.
      new_slots_p[i].value = 0;
    }

    for (uint32_t i = 0; i < set_p->capacity; i++)
    {
      if (set_p->slots_p[i].value != 0)
      {
        // Positions depend on the capacity, so each entry is placed anew. The kept hash saves
        // going back to the strings.
        ecma_name_set_put (new_slots_p, new_capacity, set_p->slots_p[i].value, set_p->slots_p[i].hash);
      }
    }

    if (set_p->capacity != 0)
    {
      zmem_heap_free_block (set_p->slots_p, set_p->capacity * sizeof (ecma_name_set_slot_t));
    }

    set_p->slots_p = new_slots_p;
    set_p->capacity = new_capacity;
  }

  ecma_name_set_put (set_p->slots_p, set_p->capacity, name_value, hash);
  set_p->count++;
}

static void
ecma_name_set_insert (ecma_name_set_t *set_p, ecma_value_t name_value)
{
  ecma_name_set_insert_hashed (set_p, name_value, ecma_name_set_hash (name_value));
}

// Frees the slots but not the names, which the set does not own. The fields go back to the empty
// state, so a set that was never filled or already freed can be passed too.
static void
ecma_name_set_free (ecma_name_set_t *set_p)
{
  if (set_p->capacity != 0)
  {
    zmem_heap_free_block (set_p->slots_p, set_p->capacity * sizeof (ecma_name_set_slot_t));
  }

  set_p->slots_p = NULL;
  set_p->capacity = 0;
  set_p->count = 0;
}

/* Adds the names appended to a collection since it held skip_count values. */
static void
ecma_name_set_insert_from (ecma_name_set_t *set_p, ecma_values_collection_t *collection_p, uint32_t skip_count)
{
  uint32_t position = 0;

  for (ecma_value_t *iter_p = ecma_collection_iterator_init (collection_p); iter_p != NULL;
       iter_p = ecma_collection_iterator_next (iter_p), position++)
  {
    // Names below skip_count were taken in by an earlier call. With skip_count 0 the whole
    // collection is added.
    if (position < skip_count)
    {
      continue;
    }

    const uint32_t hash = ecma_name_set_hash (*iter_p);

    // The collection may repeat a name, and the insert relies on the name being new. The hash is
    // worked out once for both steps.
    if (!ecma_name_set_contains_hashed (set_p, *iter_p, hash))
    {
      ecma_name_set_insert_hashed (set_p, *iter_p, hash);
    }
  }
}

/* Moves indices_p[root] down the max-heap of the first count indices. */
static void
ecma_op_object_sift_down_index (uint32_t *indices_p, uint32_t root, uint32_t count)
{
  while (2 * root + 1 < count)
  {
    // The children of position r are 2r + 1 and 2r + 2. The larger one is compared with the root,
    // so that after a swap it stands above its sibling as well.
    uint32_t child = 2 * root + 1;

    if (child + 1 < count && indices_p[child] < indices_p[child + 1])
    {
      child++;
    }

    if (indices_p[root] >= indices_p[child])
    {
      return;
    }

    const uint32_t swap = indices_p[root];
    indices_p[root] = indices_p[child];
    indices_p[child] = swap;
    root = child;
  }
}

/* Sorts array indices in ascending order (heap sort: no recursion, no extra memory). */
static void
ecma_op_object_sort_indices (uint32_t *indices_p, uint32_t count)
{
  // Besides saving work, this keeps count - 1 below from wrapping around when there are no
  // indices.
  if (count < 2)
  {
    return;
  }

  // Positions from count / 2 on have no children, so building the heap starts at the last parent
  // and runs down to 0.
  for (uint32_t start = count / 2; start-- > 0;)
  {
    ecma_op_object_sift_down_index (indices_p, start, count);
  }

  // The largest remaining index moves to the end and the heap shrinks by one. The heap 3, 1, 2
  // becomes 2, 1 | 3 and then 1 | 2, 3.
  for (uint32_t end = count - 1; end > 0; end--)
  {
    const uint32_t top = indices_p[0];
    indices_p[0] = indices_p[end];
    indices_p[end] = top;
    ecma_op_object_sift_down_index (indices_p, 0, end);
  }
}

/* Appends the lazy names of one object. */
static void
ecma_op_object_list_lazy_names (ecma_object_t *object_p,
                                bool is_enumerable_only,
                                ecma_values_collection_t *prop_names_p,
                                ecma_values_collection_t *skipped_names_p)
{
  // Built-ins are handled before the type is looked at, as in the lazy creation of properties, so
  // the names listed come from the same source that creates them.
  if (ecma_get_object_is_builtin (object_p))
  {
    ecma_builtin_list_lazy_property_names (object_p, is_enumerable_only, prop_names_p, skipped_names_p);
    return;
  }

  switch (ecma_get_object_type (object_p))
  {
    case ECMA_OBJECT_TYPE_CLASS:
    {
      if (ecma_op_object_is_string_wrapper (object_p))
      {
        ecma_op_string_list_lazy_property_names (object_p, is_enumerable_only, prop_names_p, skipped_names_p);
      }
      break;
    }
    case ECMA_OBJECT_TYPE_FUNCTION:
    case ECMA_OBJECT_TYPE_LEXICAL_THIS_FUNCTION:
    {
      ecma_op_function_list_lazy_property_names (object_p, is_enumerable_only, prop_names_p, skipped_names_p);
      break;
    }
    case ECMA_OBJECT_TYPE_EXTERNAL_FUNCTION:
    {
      ecma_op_external_function_list_lazy_property_names (object_p, is_enumerable_only, prop_names_p, skipped_names_p);
      break;
    }
    case ECMA_OBJECT_TYPE_BOUND_FUNCTION:
    {
      ecma_op_bound_function_list_lazy_property_names (object_p, is_enumerable_only, prop_names_p, skipped_names_p);
      break;
    }
    case ECMA_OBJECT_TYPE_ARRAY:
    {
      ecma_op_array_list_lazy_property_names (object_p, is_enumerable_only, prop_names_p, skipped_names_p);
      break;
    }
    case ECMA_OBJECT_TYPE_ARRAY_LIKE:
    {
      // Mapped arguments objects add nothing here, because their elements are stored properties.
      if (ecma_op_object_is_typedarray (object_p))
      {
        ecma_objects_typedarray_list_lazy_property_names (object_p, prop_names_p);
      }
      break;
    }
    default:
    {
      break;
    }
  }
}

/* Appends the names of the stored properties, newest pair first, slot 0
 * before slot 1, that is in the reverse of their creation order. */
static void
ecma_op_object_list_stored_names (ecma_object_t *object_p,
                                  bool is_enumerable_only,
                                  const ecma_name_set_t *lazy_names_p,
                                  ecma_values_collection_t *prop_names_p,
                                  ecma_values_collection_t *skipped_names_p,
                                  ecma_name_set_t *skipped_set_p)
{
  ecma_property_list_header_t *prop_iter_p = ecma_get_property_list (object_p);

  // A property hash map, when there is one, is the first item of the list and holds no names of
  // its own, so the walk starts behind it.
  if (prop_iter_p != NULL && prop_iter_p->types[0] == ECMA_PROPERTY_TYPE_HASHMAP)
  {
    prop_iter_p = zmem_cp_get_or_null<ecma_property_list_header_t> (prop_iter_p->next_item_cp);
  }

  while (prop_iter_p != NULL)
  {
    ZORVY_ASSERT (ECMA_PROPERTY_IS_PROPERTY_PAIR (prop_iter_p));

    ecma_property_pair_block_t *prop_pair_p = (ecma_property_pair_block_t *) prop_iter_p;

    for (uint32_t i = 0; i < ECMA_PROPERTY_PAIR_ITEM_COUNT; i++)
    {
      const ecma_property_t property = prop_iter_p->types[i];
      const ecma_property_kind_t kind = ECMA_PROPERTY_GET_TYPE (property);

      // A slot that is neither data nor accessor carries no property name and is passed over.
      if (kind != ECMA_PROPERTY_TYPE_NAMEDDATA && kind != ECMA_PROPERTY_TYPE_NAMEDACCESSOR)
      {
        continue;
      }

      if (ECMA_PROPERTY_GET_NAME_TYPE (property) == ECMA_DIRECT_STRING_MAGIC_STD
          && prop_pair_p->names_cp[i] >= LIT_NON_INTERNAL_MAGIC_STRING__COUNT)
      {
        continue; /* hidden */
      }

      ecma_string_t *name_p = ecma_string_from_property_name (property, prop_pair_p->names_cp[i]);
      const ecma_value_t name_value = ecma_make_string_value (name_p);

      if (is_enumerable_only && !ecma_is_property_enumerable (property))
      {
        // A name that is not enumerable is remembered, not just dropped: it has to hide an
        // enumerable property of the same name further up the chain. The collection takes it
        // before the set does, since the set holds no reference.
        ecma_append_to_values_collection (skipped_names_p, name_value, ECMA_COLLECTION_NO_FLAGS);

        if (!ecma_name_set_contains (skipped_set_p, name_value))
        {
          ecma_name_set_insert (skipped_set_p, name_value);
        }
      }
      else if (!ecma_name_set_contains (lazy_names_p, name_value)) /* stored names never repeat */
      {
        ecma_append_to_values_collection (prop_names_p, name_value, ECMA_COLLECTION_NO_FLAGS);
      }

      // Gives up the local reference; a name that was appended is kept alive by its collection.
      ecma_deref_ecma_string (name_p);
    }

    prop_iter_p = zmem_cp_get_or_null<ecma_property_list_header_t> (prop_iter_p->next_item_cp);
  }
}

/* Appends a name to the result unless it was skipped or, when it may
 * repeat a name listed before, it is in the result set already. */
static void
ecma_op_object_add_listed_name (ecma_value_t name_value,
                                bool may_repeat,
                                ecma_values_collection_t *ret_names_p,
                                ecma_name_set_t *ret_set_p,
                                const ecma_name_set_t *skipped_set_p)
{
  // This covers names skipped on the object itself and on those before it in the chain.
  if (ecma_name_set_contains (skipped_set_p, name_value))
  {
    return;
  }

  if (may_repeat)
  {
    const uint32_t hash = ecma_name_set_hash (name_value);

    if (ecma_name_set_contains_hashed (ret_set_p, name_value, hash))
    {
      return;
    }
    // The set borrows the value, so the append below must follow to keep the string alive for
    // later comparisons.
    ecma_name_set_insert_hashed (ret_set_p, name_value, hash);
  }

  ecma_append_to_values_collection (ret_names_p, name_value, ECMA_COLLECTION_NO_FLAGS);
}

// Gathers the names of one object at a time, orders them, and adds them to the result without
// those hidden or listed before. Each round uses its own name collection, while the result, the
// skipped names and their sets last for the whole walk. The caller owns the collection returned,
// which may be empty.
extern "C" ecma_values_collection_t *
ecma_op_object_get_property_names (ecma_object_t *obj_p,
                                   bool is_array_indices_only,
                                   bool is_enumerable_only,
                                   bool is_with_prototype_chain)
{
  ZORVY_ASSERT (obj_p != NULL && !ecma_is_lexical_environment (obj_p));

  ecma_values_collection_t *ret_names_p = ecma_new_values_collection ();
  ecma_values_collection_t *skipped_names_p = ecma_new_values_collection ();
  /* The first object's stored names never repeat, and are never among its
   * lazy names: only the lazy ones go through the result set, and the set
   * takes in every name listed once a second object adds names. */
  ecma_name_set_t ret_set = { NULL, 0, 0 };
  bool ret_set_complete = false;
  ecma_name_set_t skipped_set = { NULL, 0, 0 };

  ecma_prototype_walk_t walk = ecma_prototype_walk_start (obj_p);

  // Without the prototype chain the loop makes a single round.
  for (ecma_object_t *object_p = obj_p; object_p != NULL;
       object_p = is_with_prototype_chain ? ecma_prototype_walk_next (&walk, object_p) : NULL)
  {
    ecma_values_collection_t *prop_names_p = ecma_new_values_collection ();
    ecma_name_set_t lazy_set = { NULL, 0, 0 };

    // The count is taken before listing so that just the names this object adds to the skipped
    // list are entered in the set.
    const uint32_t skipped_before = skipped_names_p->value_count;
    ecma_op_object_list_lazy_names (object_p, is_enumerable_only, prop_names_p, skipped_names_p);
    const uint32_t lazy_count = prop_names_p->value_count; /* they come first */
    ecma_name_set_insert_from (&skipped_set, skipped_names_p, skipped_before);
    // The stored names are checked against these lazy names, so a name that the object reports
    // both ways is listed once.
    ecma_name_set_insert_from (&lazy_set, prop_names_p, 0);

    ecma_op_object_list_stored_names (object_p,
                                      is_enumerable_only,
                                      &lazy_set,
                                      prop_names_p,
                                      skipped_names_p,
                                      &skipped_set);
    ecma_name_set_free (&lazy_set);

    /* Array indices ascending, then the other names in the reverse of the
     * gathered order: stored names by creation, then the lazy ones. */
    const uint32_t names_count = prop_names_p->value_count;

    // Until another object brings names, the first object's stored names are missing from the
    // result set. They are entered here, before the first name that could repeat one of them;
    // names already in the set are not entered twice.
    if (names_count > 0 && object_p != obj_p && !ret_set_complete)
    {
      ecma_name_set_insert_from (&ret_set, ret_names_p, 0);
      ret_set_complete = true;
    }

    if (names_count > 0)
    {
      // Each name goes to one of the two arrays at most, so names_count entries are enough for
      // either. A block of size zero is avoided by the test above.
      uint32_t *indices_p = (uint32_t *) zmem_heap_alloc_block (names_count * sizeof (uint32_t));
      ecma_value_t *strings_p = (ecma_value_t *) zmem_heap_alloc_block (names_count * sizeof (ecma_value_t));
      uint32_t index_count = 0;
      uint32_t string_count = 0;
      uint32_t lazy_string_count = 0;
      uint32_t position = 0;

      for (ecma_value_t *iter_p = ecma_collection_iterator_init (prop_names_p); iter_p != NULL;
           iter_p = ecma_collection_iterator_next (iter_p), position++)
      {
        const uint32_t index = ecma_string_get_array_index (ecma_get_string_from_value (*iter_p));

        if (index != ECMA_STRING_NOT_ARRAY_INDEX)
        {
          indices_p[index_count++] = index;
        }
        else if (!is_array_indices_only)
        {
          strings_p[string_count++] = *iter_p;
          // Lazy names were gathered first, so they fill the front of strings_p, and this count
          // marks where they end.
          lazy_string_count += (position < lazy_count) ? 1 : 0;
        }
      }

      ecma_op_object_sort_indices (indices_p, index_count);

      for (uint32_t i = 0; i < index_count; i++)
      {
        if (!ret_set_complete && i > 0 && indices_p[i] == indices_p[i - 1])
        {
          continue; /* one object's repeats lie side by side once sorted */
        }

        // The sorted numbers are turned back into strings. The local reference is dropped once the
        // name has been offered to the result.
        ecma_string_t *index_string_p = ecma_new_ecma_string_from_uint32 (indices_p[i]);
        ecma_op_object_add_listed_name (ecma_make_string_value (index_string_p),
                                        ret_set_complete,
                                        ret_names_p,
                                        &ret_set,
                                        &skipped_set);
        ecma_deref_ecma_string (index_string_p);
      }

      // With the lazy names L1 and L2 and properties created in the order a, b, c, strings_p holds
      // L1, L2, c, b, a. Reading it from the end gives a, b, c, L2, L1.
      for (uint32_t i = string_count; i-- > 0;)
      {
        ecma_op_object_add_listed_name (strings_p[i],
                                        ret_set_complete || i < lazy_string_count,
                                        ret_names_p,
                                        &ret_set,
                                        &skipped_set);
      }

      // The heap needs the size of each block, so names_count must not change between allocation
      // and release.
      zmem_heap_free_block (strings_p, names_count * sizeof (ecma_value_t));
      zmem_heap_free_block (indices_p, names_count * sizeof (uint32_t));
    }

    // The names that made it into the result have references there, so this round's collection can
    // go.
    ecma_free_values_collection (prop_names_p, ECMA_COLLECTION_NO_FLAGS);
  }

  ecma_name_set_free (&skipped_set);
  ecma_name_set_free (&ret_set);
  ecma_free_values_collection (skipped_names_p, ECMA_COLLECTION_NO_FLAGS);

  return ret_names_p;
}
