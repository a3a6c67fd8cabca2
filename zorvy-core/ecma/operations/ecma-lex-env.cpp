/* Lexical environments: the global environment and the environment-record operations of both environment kinds. */
#include "ecma-lex-env.h"

#include "ecma-builtin-helpers.h"
#include "ecma-builtins.h"
#include "ecma-exceptions.h"
#include "ecma-gc.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"
#include "ecma-objects.h"

/* ------------------------------------------------------ global environment */

extern "C" void
ecma_init_global_lex_env (void)
{
  ecma_object_t *glob_obj_p = ecma_builtin_get (ECMA_BUILTIN_ID_GLOBAL);

  // The outermost environment: it has no outer one, and its bindings are the properties of the
  // global object, so a global variable and a global property are the same thing.
  ZORVY_CONTEXT (ecma_global_scope_p) = ecma_create_object_lex_env (NULL, glob_obj_p, false);

  ecma_deref_object (glob_obj_p); /* the environment keeps it alive */
}

extern "C" void
ecma_finalize_global_lex_env (void)
{
  ecma_deref_object (ZORVY_CONTEXT (ecma_global_scope_p));
  // Cleared so that ecma_get_global_environment answers NULL from here on and not a released
  // object.
  ZORVY_CONTEXT (ecma_global_scope_p) = NULL;
}

extern "C" ecma_object_t *
ecma_get_global_environment (void)
{
  // No reference is added, so the caller must not release the result as if it owned it.
  return ZORVY_CONTEXT (ecma_global_scope_p);
}

/* ---------------------------------------------------- environment records */

static inline bool
ecma_op_lex_env_is_declarative (ecma_object_t *lex_env_p)
{
  ZORVY_ASSERT (lex_env_p != NULL && ecma_is_lexical_environment (lex_env_p));

  return ecma_get_lex_env_type (lex_env_p) == ECMA_LEXICAL_ENVIRONMENT_DECLARATIVE;
}

extern "C" bool
ecma_op_has_binding (ecma_object_t *lex_env_p, ecma_string_t *name_p)
{
  if (ecma_op_lex_env_is_declarative (lex_env_p))
  {
    // A declarative environment keeps its variables as named properties of the environment itself,
    // so a lookup there settles the question.
    return ecma_find_named_property (lex_env_p, name_p) != NULL;
  }

  // [[HasProperty]] also sees inherited names, so a property of the binding object's prototype
  // counts as bound.
  return ecma_op_object_has_property (ecma_get_lex_env_binding_object (lex_env_p), name_p);
}

/* A declarative binding: mutable, deletable as asked. */
static ecma_property_slot_t *
ecma_op_create_declarative_binding (ecma_object_t *lex_env_p, ecma_string_t *name_p, bool is_deletable)
{
  // The two bits carry the later rules: ecma_op_set_mutable_binding tests writable, and
  // ecma_op_delete_binding tests configurable, which is where is_deletable ends up.
  const uint8_t prop_attributes =
    (uint8_t) (ECMA_PROPERTY_ATTR_WRITABLE | (is_deletable ? ECMA_PROPERTY_ATTR_CONFIGURABLE : 0));

  return ecma_create_named_data_property (lex_env_p, name_p, prop_attributes, NULL);
}

extern "C" ecma_value_t
ecma_op_create_mutable_binding (ecma_object_t *lex_env_p, ecma_string_t *name_p, bool is_deletable)
{
  ZORVY_ASSERT (name_p != NULL);

  if (ecma_op_lex_env_is_declarative (lex_env_p))
  {
    // No lookup comes before the creation, so the caller has to know that the name is not bound
    // here yet.
    ecma_op_create_declarative_binding (lex_env_p, name_p, is_deletable);
    return ECMA_VALUE_EMPTY;
  }

  ecma_object_t *binding_obj_p = ecma_get_lex_env_binding_object (lex_env_p);

  if (!ecma_get_object_extensible (binding_obj_p))
  {
    return ECMA_VALUE_EMPTY; /* a non-extensible object silently takes no new variables */
  }

  // The variable starts as undefined. A refused definition is expected as an error mark, which is
  // passed on below; other completions are reported as empty.
  ecma_value_t completion =
    ecma_builtin_helper_def_prop (binding_obj_p, name_p, ECMA_VALUE_UNDEFINED, true, true, is_deletable, true);

  if (completion == ECMA_VALUE_ERROR_MARK)
  {
    return completion;
  }

  ecma_free_value (completion);
  return ECMA_VALUE_EMPTY;
}

extern "C" ecma_value_t
ecma_op_set_mutable_binding (ecma_object_t *lex_env_p, ecma_string_t *name_p, ecma_value_t value, bool is_strict)
{
  ZORVY_ASSERT (name_p != NULL);

  if (ecma_op_lex_env_is_declarative (lex_env_p))
  {
    ecma_property_t *property_p = ecma_find_named_property (lex_env_p, name_p);

    if (property_p == NULL)
    {
      /* Deleted after the name was resolved (a deletable eval variable): as
       * a store to a name that no longer exists in strict code; else the
       * binding comes back, deletable as it was. */
      if (is_strict)
      {
        return ecma_raise_reference_error (NULL);
      }

      ecma_property_slot_t *new_value_p = ecma_op_create_declarative_binding (lex_env_p, name_p, true);
      // An object is stored without a counted reference, since the collector reaches it through
      // the environment. Other values are copied, because the caller keeps its own.
      new_value_p->value = ecma_copy_value_if_not_object (value);
      return ECMA_VALUE_EMPTY;
    }

    ZORVY_ASSERT (ECMA_PROPERTY_GET_TYPE (*property_p) == ECMA_PROPERTY_TYPE_NAMEDDATA);

    // A binding made by ecma_op_create_immutable_binding is not writable and keeps its value:
    // strict code gets a TypeError, and elsewhere the store is dropped without a sign.
    if (ecma_is_property_writable (*property_p))
    {
      ecma_named_data_property_assign_value (lex_env_p, ECMA_PROPERTY_VALUE_PTR (property_p), value);
    }
    else if (is_strict)
    {
      return ecma_raise_type_error (NULL);
    }

    return ECMA_VALUE_EMPTY;
  }

  // Here the rules of the property decide, so a setter may run and a read-only property may
  // refuse. Strictness is passed as the throw flag, which turns a refusal into an error in strict
  // code and into false elsewhere.
  ecma_value_t completion = ecma_op_object_put (ecma_get_lex_env_binding_object (lex_env_p), name_p, value, is_strict);

  if (completion == ECMA_VALUE_ERROR_MARK)
  {
    return completion;
  }

  ZORVY_ASSERT (ecma_is_value_boolean (completion));
  // Success is reported as empty for both environment kinds, so a false from a refusal outside
  // strict code is dropped here as well.
  return ECMA_VALUE_EMPTY;
}

extern "C" ecma_value_t
ecma_op_get_binding_value (ecma_object_t *lex_env_p, ecma_string_t *name_p, bool is_strict)
{
  ZORVY_ASSERT (name_p != NULL);

  if (ecma_op_lex_env_is_declarative (lex_env_p))
  {
    ecma_property_t *property_p = ecma_find_named_property (lex_env_p, name_p);

    if (property_p == NULL) /* deleted after the name was resolved */
    {
      return is_strict ? ecma_raise_reference_error (NULL) : ECMA_VALUE_UNDEFINED;
    }

    return ecma_fast_copy_value (ECMA_PROPERTY_VALUE_PTR (property_p)->value);
  }

  // One lookup both tests and reads. The not-found marker differs from undefined, so a property
  // that holds undefined is returned as such and raises no ReferenceError.
  ecma_value_t result = ecma_op_object_find (ecma_get_lex_env_binding_object (lex_env_p), name_p);

  if (!ecma_is_value_found (result))
  {
    return is_strict ? ecma_raise_reference_error (NULL) : ECMA_VALUE_UNDEFINED;
  }

  return result;
}

extern "C" ecma_value_t
ecma_op_delete_binding (ecma_object_t *lex_env_p, ecma_string_t *name_p)
{
  ZORVY_ASSERT (name_p != NULL);

  if (ecma_op_lex_env_is_declarative (lex_env_p))
  {
    ecma_property_t *property_p = ecma_find_named_property (lex_env_p, name_p);

    if (property_p == NULL)
    {
      // Deleting a name that is not bound counts as success, as the delete operator has it.
      return ECMA_VALUE_BOOLEAN_TRUE;
    }

    if (!ecma_is_property_configurable (*property_p))
    {
      return ECMA_VALUE_BOOLEAN_FALSE;
    }

    ecma_delete_property (lex_env_p, ECMA_PROPERTY_VALUE_PTR (property_p));
    return ECMA_VALUE_BOOLEAN_TRUE;
  }

  // The false asks for a boolean answer on refusal and not for a TypeError.
  return ecma_op_object_delete (ecma_get_lex_env_binding_object (lex_env_p), name_p, false);
}

extern "C" ecma_value_t
ecma_op_implicit_this_value (ecma_object_t *lex_env_p)
{
  ZORVY_ASSERT (lex_env_p != NULL && ecma_is_lexical_environment (lex_env_p));

  // Only the kind bound to a this object supplies a receiver. Inside with (o), a call f () whose f
  // is found in o runs with o as this; for other environments the value is undefined.
  if (ecma_get_lex_env_type (lex_env_p) != ECMA_LEXICAL_ENVIRONMENT_THIS_OBJECT_BOUND)
  {
    return ECMA_VALUE_UNDEFINED;
  }

  ecma_object_t *binding_obj_p = ecma_get_lex_env_binding_object (lex_env_p);
  // The caller frees the value it gets, so the value needs a reference of its own beside the one
  // the environment holds.
  ecma_ref_object (binding_obj_p);
  return ecma_make_object_value (binding_obj_p);
}

extern "C" void
ecma_op_create_immutable_binding (ecma_object_t *lex_env_p, ecma_string_t *name_p, ecma_value_t value)
{
  ZORVY_ASSERT (lex_env_p != NULL && ecma_is_lexical_environment (lex_env_p));
  ZORVY_ASSERT (ecma_get_lex_env_type (lex_env_p) == ECMA_LEXICAL_ENVIRONMENT_DECLARATIVE);

  // With attributes 0 the binding is neither writable nor configurable: later stores are refused
  // and a delete answers false. The value therefore has to be filled in right here.
  ecma_property_slot_t *value_p = ecma_create_named_data_property (lex_env_p, name_p, 0, NULL);
  value_p->value = ecma_copy_value_if_not_object (value);
}
