/* Identifier resolution along the chain of lexical environments. */
#include "ecma-reference.h"

#include "ecma-exceptions.h"
#include "ecma-function-object.h"
#include "ecma-helpers.h"
#include "ecma-lcache.h"
#include "ecma-lex-env.h"
#include "ecma-objects.h"

// Finds where an identifier is bound by walking from the innermost lexical environment outward.
// One function returns the first environment that has the binding, or NULL when none does, while
// the other returns the bound value and raises a ReferenceError when the chain runs out. Both need
// a non-NULL starting environment, and the first hit hides the same name farther out.
extern "C" ecma_object_t *
ecma_op_resolve_reference_base (ecma_object_t *lex_env_p, ecma_string_t *name_p)
{
  ZORVY_ASSERT (lex_env_p != NULL);

  for (; lex_env_p != NULL; lex_env_p = ecma_get_lex_env_outer_reference (lex_env_p))
  {
    if (ecma_op_has_binding (lex_env_p, name_p))
    {
      return lex_env_p;
    }
  }

  return NULL;
}

extern "C" ecma_value_t
ecma_op_resolve_reference_value (ecma_object_t *lex_env_p, ecma_string_t *name_p)
{
  ZORVY_ASSERT (lex_env_p != NULL);

  for (; lex_env_p != NULL; lex_env_p = ecma_get_lex_env_outer_reference (lex_env_p))
  {
    ZORVY_ASSERT (ecma_is_lexical_environment (lex_env_p));

    if (ecma_get_lex_env_type (lex_env_p) == ECMA_LEXICAL_ENVIRONMENT_DECLARATIVE)
    {
      ecma_property_t *property_p = ecma_find_named_property (lex_env_p, name_p);

      if (property_p != NULL)
      {
        return ecma_fast_copy_value (ECMA_PROPERTY_VALUE_PTR (property_p)->value);
      }
      continue;
    }

    ecma_object_t *binding_obj_p = ecma_get_lex_env_binding_object (lex_env_p);
    // A cache miss proves nothing about the name: ecma_op_object_find below still decides whether
    // the object has it.
    ecma_property_t *property_p = ecma_lcache_lookup (binding_obj_p, name_p);

    if (property_p != NULL)
    {
      ecma_property_slot_t *prop_value_p = ECMA_PROPERTY_VALUE_PTR (property_p);

      if (ECMA_PROPERTY_GET_TYPE (*property_p) == ECMA_PROPERTY_TYPE_NAMEDDATA)
      {
        return ecma_fast_copy_value (prop_value_p->value);
      }

      ZORVY_ASSERT (ECMA_PROPERTY_GET_TYPE (*property_p) == ECMA_PROPERTY_TYPE_NAMEDACCESSOR);

      ecma_object_t *getter_p = ecma_get_named_accessor_property_getter (prop_value_p);

      if (getter_p == NULL)
      {
        // An accessor without a getter still counts as found, so the walk stops with undefined
        // instead of a ReferenceError.
        return ECMA_VALUE_UNDEFINED;
      }

      // The getter runs with the binding object as its this value.
      return ecma_op_function_call (getter_p, ecma_make_object_value (binding_obj_p), NULL, 0);
    }

    ecma_value_t prop_value = ecma_op_object_find (binding_obj_p, name_p);

    if (ecma_is_value_found (prop_value))
    {
      return prop_value;
    }
  }

  return ecma_raise_reference_error (NULL);
}
