/* GetValue and PutValue of references whose base is an environment or a value. */
#include "ecma-builtins.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-gc.h"
#include "ecma-helpers.h"
#include "ecma-lex-env.h"
#include "ecma-objects.h"

// Reads and writes references once their base is known: an environment, NULL for a name that was
// found nowhere, or a value. Environment bases go on to the binding operations, while object and
// primitive bases go through property lookup. Failures travel back as the error mark, so a caller
// tests the result before it uses it.
extern "C" ecma_value_t
ecma_op_get_value_lex_env_base (ecma_object_t *ref_base_lex_env_p, ecma_string_t *var_name_string_p, bool is_strict)
{
  if (ref_base_lex_env_p == NULL)
  {
    return ecma_raise_reference_error (NULL);
  }

  return ecma_op_get_binding_value (ref_base_lex_env_p, var_name_string_p, is_strict);
}

extern "C" ecma_value_t
ecma_op_get_value_object_base (ecma_value_t base_value, ecma_string_t *property_name_p)
{
  if (ecma_is_value_object (base_value))
  {
    return ecma_op_object_get (ecma_get_object_from_value (base_value), property_name_p);
  }

  ZORVY_ASSERT (ecma_is_value_boolean (base_value) || ecma_is_value_number (base_value)
                || ecma_is_value_string (base_value));

  /* The lookup starts at a wrapper, but getters see the primitive itself. */
  ecma_value_t object_base = ecma_op_to_object (base_value);
  ZORVY_ASSERT (object_base != ECMA_VALUE_ERROR_MARK);

  ecma_object_t *object_p = ecma_get_object_from_value (object_base);
  ecma_value_t ret_value = ECMA_VALUE_UNDEFINED;

  // object_p climbs while base_value stays the receiver. For a string's charAt, the wrapper has no
  // such property, and the second round looks in String.prototype. The counter bounds the walk; a
  // name not found by its end stays undefined.
  for (uint32_t max_depth = ECMA_PROTOTYPE_CHAIN_LIMIT; max_depth > 0 && object_p != NULL; max_depth--)
  {
    ecma_value_t value = ecma_op_object_find_own (base_value, object_p, property_name_p);

    if (ecma_is_value_found (value))
    {
      ret_value = value;
      break;
    }

    object_p = ecma_get_object_prototype (object_p);
  }

  // Released after the walk, because the walk starts at the wrapper and reaches the prototypes
  // through it.
  ecma_free_value (object_base);
  return ret_value;
}

extern "C" ecma_value_t
ecma_op_put_value_lex_env_base (ecma_object_t *ref_base_lex_env_p,
                                ecma_string_t *var_name_string_p,
                                bool is_strict,
                                ecma_value_t value)
{
  if (ref_base_lex_env_p != NULL)
  {
    return ecma_op_set_mutable_binding (ref_base_lex_env_p, var_name_string_p, value, is_strict);
  }

  if (is_strict)
  {
    return ecma_raise_reference_error (NULL);
  }

  // Outside strict code, a store to an undeclared name goes to the global object: x = 5 with no x
  // in scope makes a global property x.
  ecma_object_t *global_obj_p = ecma_builtin_get (ECMA_BUILTIN_ID_GLOBAL);
  ecma_value_t completion = ecma_op_object_put (global_obj_p, var_name_string_p, value, false);
  ecma_deref_object (global_obj_p);

  /* A refusal is dropped; a throwing setter on the way is not. */
  return completion == ECMA_VALUE_ERROR_MARK ? completion : ECMA_VALUE_EMPTY;
}
