/* Arguments objects: creation with the mapping of indices to formal parameters, and their [[DefineOwnProperty]] and [[Delete]]. */
#include "ecma-objects-arguments.h"

#include "byte-code.h"
#include "ecma-builtins.h"
#include "ecma-exceptions.h"
#include "ecma-gc.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"
#include "ecma-lex-env.h"
#include "ecma-objects-general.h"
#include "ecma-objects.h"

/* The number of formal parameters of compiled code. */
static uint32_t
ecma_op_arguments_formal_count (const ecma_compiled_code_t *bytecode_p)
{
  return cbc_get_code_ranges (bytecode_p).argument_end;
}

/* The mapped object: one name slot per formal, copied from the names at the
 * end of the compiled code.  Only the formals that received an argument are
 * mapped; the slots of the others stay empty, so writing arguments[i] or the
 * formal later leaves the other alone. */
static ecma_object_t *
ecma_op_arguments_create_mapped (ecma_object_t *prototype_p,
                                 ecma_object_t *lex_env_p,
                                 const ecma_compiled_code_t *bytecode_p,
                                 uint32_t formal_count,
                                 ecma_length_t arguments_list_len)
{
  ecma_object_t *object_p =
    ecma_create_object (prototype_p, ECMA_OBJECT_ARGUMENTS_SIZE (formal_count), ECMA_OBJECT_TYPE_ARRAY_LIKE);
  ecma_object_ext_t *ext_object_p = (ecma_object_ext_t *) object_p;

  ext_object_p->u.arguments.subtype = ECMA_ARRAY_LIKE_ARGUMENTS;
  ext_object_p->u.arguments.lex_env_cp = zmem_compress_pointer_inline (lex_env_p);

  // The names are the last formal_count words of the block, and block_size counts units of
  // ZMEM_ALIGNMENT bytes. With three formals, names_p starts three words before the end of the
  // block and names_p[0] is the name of the first parameter.
  const uint8_t *block_end_p = (const uint8_t *) bytecode_p + (size_t) bytecode_p->block_size * ZMEM_ALIGNMENT;
  const ecma_value_t *names_p = (const ecma_value_t *) block_end_p - formal_count;
  ecma_value_t *slots_p = ECMA_ARGUMENTS_NAME_SLOTS (ext_object_p);

  for (uint32_t i = 0; i < formal_count; i++)
  {
    // A call with two arguments to a function with formals a, b and c gives the slots a, b and
    // empty: index 2 is below formal_count but not below the argument count. Each name kept is a
    // reference of its own, which unmapping releases later.
    const bool is_mapped = i < arguments_list_len && !ecma_is_value_empty (names_p[i]);
    slots_p[i] = is_mapped ? ecma_copy_value (names_p[i]) : ECMA_VALUE_EMPTY;
  }

  /* Only now: the collector releases param_count slots of a dead object. */
  ext_object_p->u.arguments.param_count = (uint16_t) formal_count;
  return object_p;
}

/* A data property of a fresh object; the value is copied (objects uncounted). */
static void
ecma_op_arguments_add_data (ecma_object_t *object_p, ecma_string_t *name_p, uint8_t attributes, ecma_value_t value)
{
  ecma_property_slot_t *value_p = ecma_create_named_data_property (object_p, name_p, attributes, NULL);
  value_p->value = ecma_copy_value_if_not_object (value);
}

// Picks the mapped or the plain shape, stores the passed values, length and callee, and binds the
// object under the name arguments in lex_env_p. Nothing is returned: the binding is the result, so
// lex_env_p must not have a binding of that name yet.
extern "C" void
ecma_op_create_arguments_object (ecma_object_t *func_obj_p,
                                 ecma_object_t *lex_env_p,
                                 const ecma_value_t *arguments_list_p,
                                 ecma_length_t arguments_list_len,
                                 const ecma_compiled_code_t *bytecode_p)
{
  ZORVY_ASSERT (arguments_list_len == 0 || arguments_list_p != NULL);
  ZORVY_ASSERT (lex_env_p != NULL && ecma_is_lexical_environment (lex_env_p));

  const bool is_strict = (bytecode_p->status_flags & CBC_CODE_FLAGS_STRICT) != 0;
  const uint32_t formal_count = ecma_op_arguments_formal_count (bytecode_p);

  ecma_object_t *prototype_p = ecma_builtin_get (ECMA_BUILTIN_ID_OBJECT_PROTOTYPE);
  ecma_object_t *object_p;

  /* The names are stored only with the mapped flag: code without it cannot be mapped. */
  if (!is_strict && (bytecode_p->status_flags & CBC_CODE_FLAGS_MAPPED_ARGS) && arguments_list_len > 0
      && formal_count > 0)
  {
    object_p = ecma_op_arguments_create_mapped (prototype_p, lex_env_p, bytecode_p, formal_count, arguments_list_len);
  }
  else
  {
    // An unmapped object is of the class type, not array-like. The tests for mapped arguments look
    // at the object type first, so such an object takes the general paths and its param_count is
    // never asked for.
    object_p = ecma_create_object (prototype_p, ECMA_OBJECT_CLASS_SIZE, ECMA_OBJECT_TYPE_CLASS);
    ((ecma_object_ext_t *) object_p)->u.class_prop.class_id = LIT_MAGIC_STRING_ARGUMENTS_UL;
  }

  // Released only after the object has been created, since the new object links to the prototype.
  ecma_deref_object (prototype_p);

  for (uint32_t index = 0; index < arguments_list_len; index++)
  {
    ecma_string_t *index_string_p = ecma_new_ecma_string_from_uint32 (index);
    ecma_op_arguments_add_data (object_p,
                                index_string_p,
                                ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE,
                                arguments_list_p[index]);
    ecma_deref_ecma_string (index_string_p);
  }

  const uint8_t writable_configurable = ECMA_PROPERTY_ATTR_WRITABLE | ECMA_PROPERTY_ATTR_CONFIGURABLE;
  ecma_string_t *length_string_p = ecma_get_magic_string (LIT_MAGIC_STRING_LENGTH);
  ecma_property_slot_t *length_value_p =
    ecma_create_named_data_property (object_p, length_string_p, writable_configurable, NULL);
  length_value_p->value = ecma_make_uint32_value (arguments_list_len);

  ecma_string_t *arguments_string_p = ecma_get_magic_string (LIT_MAGIC_STRING_ARGUMENTS);
  const ecma_value_t object_value = ecma_make_object_value (object_p);

  if (is_strict)
  {
    ecma_object_t *thrower_p = ecma_builtin_get (ECMA_BUILTIN_ID_TYPE_ERROR_THROWER);

    ecma_prop_descriptor_t prop_desc = ecma_make_empty_property_descriptor ();
    // The enumerable and configurable bits are marked as given but their values stay clear, so
    // callee and caller become fixed, hidden accessors. One descriptor serves both names, and the
    // thrower is released after the second definition because the descriptor takes no reference.
    prop_desc.flags = (uint16_t) (ECMA_PROP_IS_GET_DEFINED | ECMA_PROP_IS_SET_DEFINED | ECMA_PROP_IS_ENUMERABLE_DEFINED
                                  | ECMA_PROP_IS_CONFIGURABLE_DEFINED);
    prop_desc.get_fn_p = thrower_p;
    prop_desc.set_fn_p = thrower_p;

    ecma_value_t completion =
      ecma_op_object_define_own_property (object_p, ecma_get_magic_string (LIT_MAGIC_STRING_CALLEE), &prop_desc, false);
    ZORVY_ASSERT (ecma_is_value_true (completion));

    completion =
      ecma_op_object_define_own_property (object_p, ecma_get_magic_string (LIT_MAGIC_STRING_CALLER), &prop_desc, false);
    ZORVY_ASSERT (ecma_is_value_true (completion));

    ecma_deref_object (thrower_p);

    ecma_op_create_immutable_binding (lex_env_p, arguments_string_p, object_value);
  }
  else
  {
    // Non-strict code gets the running function itself as callee: writable and configurable, but
    // left out of enumeration.
    ecma_op_arguments_add_data (object_p,
                                ecma_get_magic_string (LIT_MAGIC_STRING_CALLEE),
                                writable_configurable,
                                ecma_make_object_value (func_obj_p));

    ecma_value_t completion = ecma_op_create_mutable_binding (lex_env_p, arguments_string_p, false);
    ZORVY_ASSERT (ecma_is_value_empty (completion));

    completion = ecma_op_set_mutable_binding (lex_env_p, arguments_string_p, object_value, false);
    ZORVY_ASSERT (ecma_is_value_empty (completion));
  }

  ecma_deref_object (object_p); /* the binding keeps it reachable */
}

/* The name slot of an index that maps a parameter, or NULL. */
static ecma_value_t *
ecma_op_arguments_mapped_slot (ecma_object_t *object_p, ecma_string_t *property_name_p)
{
  ZORVY_ASSERT (ecma_get_object_type (object_p) == ECMA_OBJECT_TYPE_ARRAY_LIKE);

  ecma_object_ext_t *ext_object_p = (ecma_object_ext_t *) object_p;
  // With a param_count of 3 and the slots a, b and empty, "1" gives the slot of b, "2" gives NULL
  // for its empty slot, and "7" or "foo" gives NULL by the range test.
  const uint32_t index = ecma_string_get_array_index (property_name_p);

  if (index >= ext_object_p->u.arguments.param_count) /* also a name that is no index */
  {
    return NULL;
  }

  ecma_value_t *slot_p = ECMA_ARGUMENTS_NAME_SLOTS (ext_object_p) + index;
  return ecma_is_value_empty (*slot_p) ? NULL : slot_p;
}

// Ends the link between an index and its parameter for good. The slot is emptied after its name is
// released, so neither a later lookup nor the collector uses the name again.
static void
ecma_op_arguments_unmap (ecma_value_t *slot_p)
{
  ecma_free_value (*slot_p);
  *slot_p = ECMA_VALUE_EMPTY;
}

// Runs the general definition first and adjusts the mapping only if that succeeded, so a rejected
// change leaves the link as it was. The general lookup also copies the parameter's current value
// into the stored property, which matters when the link is cut below.
extern "C" ecma_value_t
ecma_op_arguments_object_define_own_property (ecma_object_t *object_p,
                                              ecma_string_t *property_name_p,
                                              const ecma_prop_descriptor_t *property_desc_p,
                                              bool is_throw)
{
  ecma_value_t ret_value =
    ecma_op_general_object_define_own_property (object_p, property_name_p, property_desc_p, is_throw);

  if (!ecma_is_value_true (ret_value))
  {
    return ret_value;
  }

  ecma_value_t *slot_p = ecma_op_arguments_mapped_slot (object_p, property_name_p);

  if (slot_p == NULL)
  {
    return ret_value;
  }

  const uint32_t flags = property_desc_p->flags;

  // An accessor takes the place of the element, so the link goes and the parameter keeps the value
  // it had.
  if (flags & (ECMA_PROP_IS_GET_DEFINED | ECMA_PROP_IS_SET_DEFINED))
  {
    ecma_op_arguments_unmap (slot_p);
    return ret_value;
  }

  // The value is passed on before the writable test below. With { value: 7, writable: false } the
  // parameter first becomes 7 and then the link is cut; in the other order the slot would be empty
  // and the name lost.
  if (flags & ECMA_PROP_IS_VALUE_DEFINED)
  {
    ecma_object_t *lex_env_p = zmem_cp_get<ecma_object_t> (((ecma_object_ext_t *) object_p)->u.arguments.lex_env_cp);
    ecma_value_t completion =
      ecma_op_set_mutable_binding (lex_env_p, ecma_get_string_from_value (*slot_p), property_desc_p->value, true);
    ZORVY_ASSERT (ecma_is_value_empty (completion)); /* parameters are never deleted */
  }

  // After f (1) runs a = 5, defining index 0 with just writable: false freezes arguments[0] at 5,
  // the value copied in by the general definition. A later a = 6 no longer shows there.
  if ((flags & ECMA_PROP_IS_WRITABLE_DEFINED) && !(flags & ECMA_PROP_IS_WRITABLE))
  {
    ecma_op_arguments_unmap (slot_p);
  }

  return ret_value;
}

// Deletes the stored property first; an error or a refusal returns early with the mapping
// untouched. After a successful delete the slot is emptied too, so an element added again under
// that index is an ordinary property without a link to the parameter.
extern "C" ecma_value_t
ecma_op_arguments_object_delete (ecma_object_t *object_p, ecma_string_t *property_name_p, bool is_throw)
{
  ecma_value_t ret_value = ecma_op_general_object_delete (object_p, property_name_p, is_throw);

  if (ecma_is_value_error_mark (ret_value))
  {
    return ret_value;
  }

  ZORVY_ASSERT (ecma_is_value_boolean (ret_value));

  if (!ecma_is_value_true (ret_value))
  {
    return ret_value;
  }

  ecma_value_t *slot_p = ecma_op_arguments_mapped_slot (object_p, property_name_p);

  if (slot_p != NULL)
  {
    ecma_op_arguments_unmap (slot_p);
  }

  return ECMA_VALUE_BOOLEAN_TRUE;
}
