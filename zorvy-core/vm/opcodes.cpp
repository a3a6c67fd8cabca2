/* Opcode helpers: logical not, typeof, variable declarations, object-literal accessors, delete and for-in set-up. */
#include "opcodes.h"

#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-gc.h"
#include "ecma-helpers.h"
#include "ecma-lex-env.h"
#include "ecma-objects.h"
#include "ecma-reference.h"

// Carries out the operators and declarations that need more than a simple computation.
// Declarations first find the frame's variable environment and then create or check a binding
// there; a function declaration falls back to the var path unless it meets a name the global
// environment already has. Accessor definition, delete and for-in turn names or bases into strings
// and objects, work on those, and release the references they took. Failures come back as the
// error mark, which callers must test before using a result.
extern "C" ecma_value_t
opfunc_logical_not (ecma_value_t left_value)
{
  return ecma_make_boolean_value (!ecma_op_to_boolean (left_value));
}

extern "C" ecma_value_t
opfunc_typeof (ecma_value_t left_value)
{
  return ecma_make_magic_string_value (ecma_get_typeof_lit_id (left_value));
}

extern "C" ecma_value_t
vm_var_decl (vm_frame_ctx_t *frame_ctx_p, ecma_string_t *var_name_str_p)
{
  ecma_object_t *lex_env_p = vm_get_variable_env (frame_ctx_p);

  // A repeated declaration changes nothing: after var x = 1, a second var x leaves the 1 in place.
  if (ecma_op_has_binding (lex_env_p, var_name_str_p))
  {
    return ECMA_VALUE_EMPTY;
  }

  const ecma_value_t completion =
    ecma_op_create_mutable_binding (lex_env_p, var_name_str_p, frame_ctx_p->is_eval_code != 0);
  ZORVY_ASSERT (ecma_is_value_empty (completion));

  /* A non-extensible binding object (the global object after
   * Object.preventExtensions) cannot take the declaration: the run fails. */
  if (!ecma_op_has_binding (lex_env_p, var_name_str_p))
  {
    return ecma_raise_type_error (NULL);
  }

  const bool is_strict = (frame_ctx_p->bytecode_header_p->status_flags & CBC_CODE_FLAGS_STRICT) != 0;
  // A fresh binding reads as undefined, which holds no reference, so the value needs no freeing.
  const ecma_value_t value = ecma_op_get_binding_value (lex_env_p, var_name_str_p, is_strict);
  ZORVY_ASSERT (ecma_is_value_undefined (value));

  return ECMA_VALUE_EMPTY;
}

/* The name of a function declaration: a var, except over a property the
 * global object has already (its own or inherited).  A configurable one is
 * made a plain writable, enumerable data property (configurable only for
 * eval code); one that cannot be made so, an accessor or a read-only or
 * hidden data property, refuses the declaration with a TypeError, rather
 * than the function being silently dropped. */
extern "C" ecma_value_t
vm_func_decl (vm_frame_ctx_t *frame_ctx_p, ecma_string_t *func_name_str_p)
{
  ecma_object_t *lex_env_p = vm_get_variable_env (frame_ctx_p);

  // Only a name already visible in the global environment needs the attribute checks below. A
  // local function's name, or a new global one, is declared just like a var.
  if (lex_env_p != ecma_get_global_environment () || !ecma_op_has_binding (lex_env_p, func_name_str_p))
  {
    return vm_var_decl (frame_ctx_p, func_name_str_p);
  }

  ecma_object_t *global_p = ecma_get_lex_env_binding_object (lex_env_p);
  ecma_prop_descriptor_t existing = ecma_make_empty_property_descriptor ();
  bool is_found = false;
  ecma_prototype_walk_t walk = ecma_prototype_walk_start (global_p);

  // The search begins at the global object and stops at the first holder, so an own property hides
  // an inherited one and its attributes alone decide.
  for (ecma_object_t *object_p = global_p; object_p != NULL && !is_found;
       object_p = ecma_prototype_walk_next (&walk, object_p))
  {
    is_found = ecma_op_object_get_own_property_descriptor (object_p, func_name_str_p, &existing);
  }

  if (!is_found)
  {
    return ECMA_VALUE_EMPTY;
  }

  // The flags are copied out first because the descriptor may hold references, which are released
  // here before any of the paths below returns.
  const uint32_t flags = existing.flags;
  ecma_free_property_descriptor (&existing);

  // The definition goes to the global object even when the property was found on a prototype, so
  // an inherited name gets an own property in front of it. Outside eval the configurable bit is
  // marked as defined but left clear: declaring the same function again then skips this branch and
  // passes the check below, being writable and enumerable.
  if (flags & ECMA_PROP_IS_CONFIGURABLE)
  {
    ecma_prop_descriptor_t desc = ecma_make_empty_property_descriptor ();
    desc.flags = (uint16_t) (ECMA_PROP_IS_VALUE_DEFINED | ECMA_PROP_IS_WRITABLE_DEFINED | ECMA_PROP_IS_WRITABLE
                             | ECMA_PROP_IS_ENUMERABLE_DEFINED | ECMA_PROP_IS_ENUMERABLE
                             | ECMA_PROP_IS_CONFIGURABLE_DEFINED
                             | (frame_ctx_p->is_eval_code ? ECMA_PROP_IS_CONFIGURABLE : 0));
    // Only the name is prepared here; the function object itself is not stored by this helper.
    desc.value = ECMA_VALUE_UNDEFINED;

    const ecma_value_t completion = ecma_op_object_define_own_property (global_p, func_name_str_p, &desc, true);
    return ecma_is_value_error_mark (completion) ? completion : ECMA_VALUE_EMPTY;
  }

  // Both bits must be set: a property that is writable but not enumerable is refused just like a
  // read-only one.
  if ((flags & (ECMA_PROP_IS_GET_DEFINED | ECMA_PROP_IS_SET_DEFINED))
      || (flags & (ECMA_PROP_IS_WRITABLE | ECMA_PROP_IS_ENUMERABLE)) != (ECMA_PROP_IS_WRITABLE | ECMA_PROP_IS_ENUMERABLE))
  {
    return ecma_raise_type_error (NULL);
  }

  return ECMA_VALUE_EMPTY;
}

// Adds one half of an accessor pair to an object literal. For { get a() {}, set a(v) {} } the
// first call creates the property with an empty setter, and the second finds it and fills in the
// setter.
extern "C" void
opfunc_set_accessor (bool is_getter, ecma_value_t object, ecma_value_t accessor_name, ecma_value_t accessor)
{
  ZORVY_ASSERT (ecma_is_value_string (accessor_name) || ecma_is_value_number (accessor_name));

  // A numeric name becomes its string form, so 1 and "1" name the same property. The string
  // reference taken here is released at the end.
  const ecma_value_t name_value = ecma_op_to_string (accessor_name);
  ZORVY_ASSERT (!ecma_is_value_error_mark (name_value));

  ecma_string_t *name_p = ecma_get_string_from_value (name_value);
  ecma_object_t *object_p = ecma_get_object_from_value (object);
  ecma_object_t *accessor_p = ecma_get_object_from_value (accessor);
  ecma_property_t *property_p = ecma_find_named_property (object_p, name_p);

  // A data property cannot hold a getter or setter, so in { a: 1, get a() {} } the earlier a is
  // removed. The pointer is cleared as the deleted slot must not be used again, which also leads
  // into the creation branch.
  if (property_p != NULL && ECMA_PROPERTY_GET_TYPE (*property_p) != ECMA_PROPERTY_TYPE_NAMEDACCESSOR)
  {
    ecma_delete_property (object_p, ECMA_PROPERTY_VALUE_PTR (property_p));
    property_p = NULL;
  }

  if (property_p == NULL)
  {
    ecma_create_named_accessor_property (object_p,
                                         name_p,
                                         is_getter ? accessor_p : NULL,
                                         is_getter ? NULL : accessor_p,
                                         ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE,
                                         NULL);
  }
  else if (is_getter)
  {
    ecma_set_named_accessor_property_getter (object_p, ECMA_PROPERTY_VALUE_PTR (property_p), accessor_p);
  }
  else
  {
    ecma_set_named_accessor_property_setter (object_p, ECMA_PROPERTY_VALUE_PTR (property_p), accessor_p);
  }

  ecma_deref_ecma_string (name_p);
}

extern "C" ecma_value_t
vm_op_delete_prop (ecma_value_t object, ecma_value_t name, bool is_strict)
{
  if (ecma_is_value_undefined (object))
  {
    return ECMA_VALUE_BOOLEAN_TRUE;
  }

  const ecma_value_t check_coercible = ecma_op_check_object_coercible (object);

  if (ecma_is_value_error_mark (check_coercible))
  {
    return check_coercible;
  }

  // The name converts before the base is wrapped, so a failure here has no object reference to
  // release.
  const ecma_value_t name_value = ecma_op_to_string (name);

  if (ecma_is_value_error_mark (name_value))
  {
    return name_value;
  }

  // Null and undefined were dealt with above, so this conversion cannot fail. A primitive base
  // gets a temporary wrapper, released after the delete.
  const ecma_value_t object_value = ecma_op_to_object (object);
  ZORVY_ASSERT (!ecma_is_value_error_mark (object_value));

  ecma_object_t *object_p = ecma_get_object_from_value (object_value);
  ZORVY_ASSERT (!ecma_is_lexical_environment (object_p));

  ecma_string_t *name_p = ecma_get_string_from_value (name_value);
  // The result may be the error mark; it is kept until both references are released, so success
  // and failure share one clean-up.
  const ecma_value_t ret_value = ecma_op_object_delete (object_p, name_p, is_strict);

  ecma_deref_object (object_p);
  ecma_deref_ecma_string (name_p);
  return ret_value;
}

extern "C" ecma_value_t
vm_op_delete_var (ecma_value_t name_literal, ecma_object_t *lex_env_p)
{
  // The string is borrowed from the literal, so unlike the converted name in vm_op_delete_prop it
  // is not released here.
  ecma_string_t *name_p = ecma_get_string_from_value (name_literal);
  ecma_object_t *ref_base_lex_env_p = ecma_op_resolve_reference_base (lex_env_p, name_p);

  // Deleting a name that no environment on the chain holds succeeds.
  if (ref_base_lex_env_p == NULL)
  {
    return ECMA_VALUE_BOOLEAN_TRUE;
  }

  ZORVY_ASSERT (ecma_is_lexical_environment (ref_base_lex_env_p));
  return ecma_op_delete_binding (ref_base_lex_env_p, name_p);
}

// Returns the first chunk of property names, or NULL when there is nothing to loop over. The
// object is stored through result_obj_p only with a non-NULL result, so the caller must test the
// chunk first.
extern "C" ecma_values_chunk_t *
opfunc_for_in (ecma_value_t left_value, ecma_value_t *result_obj_p)
{
  if (ecma_is_value_undefined (left_value) || ecma_is_value_null (left_value))
  {
    return NULL;
  }

  const ecma_value_t object_value = ecma_op_to_object (left_value);
  ZORVY_ASSERT (!ecma_is_value_error_mark (object_value));

  ecma_object_t *object_p = ecma_get_object_from_value (object_value);
  ecma_values_collection_t *names_p = ecma_op_object_get_property_names (object_p, false, true, true);
  ecma_values_chunk_t *chunk_p = NULL;

  if (names_p->value_count > 0)
  {
    chunk_p = zmem_cp_get<ecma_values_chunk_t> (names_p->head_chunk_cp);
    // Conversion gave one reference and this adds a second; the free at the end drops one, leaving
    // the caller exactly one to release. With no names nothing is added, and a wrapper made for a
    // primitive is let go.
    ecma_ref_object (object_p);
    *result_obj_p = object_value;
  }

  /* The chunks now belong to the caller's record: only the header goes. */
  names_p->head_chunk_cp = ZMEM_CP_NULL;
  ecma_free_values_collection (names_p, ECMA_COLLECTION_NO_FLAGS);

  ecma_free_value (object_value);
  return chunk_p;
}
