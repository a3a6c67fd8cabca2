/* GetValue and PutValue of references whose base is an environment or a value. */
#include "ecma-builtins.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-gc.h"
#include "ecma-helpers-inline.h"
#include "ecma-helpers.h"
#include "ecma-lcache.h"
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

  /* No wrapper is made: a fresh one has no own properties but a string's
   * length and indices, and its prototype is the built-in one, where the
   * lookup continues with the primitive itself as the receiver of getters. */
  ecma_builtin_ident_t prototype_id;

  if (ecma_is_value_string (base_value))
  {
    ecma_string_t *string_p = ecma_get_string_from_value_inline (base_value);

    if (ecma_string_is_length (property_name_p))
    {
      return ecma_make_uint32_value (ecma_string_get_length (string_p));
    }

    const uint32_t index = ecma_string_get_array_index (property_name_p);

    if (index != ECMA_STRING_NOT_ARRAY_INDEX && index < ecma_string_get_length (string_p))
    {
      return ecma_make_string_value (ecma_new_ecma_string_from_code_unit (ecma_string_get_char_at_pos (string_p, index)));
    }

    prototype_id = ECMA_BUILTIN_ID_STRING_PROTOTYPE;
  }
  else if (ecma_is_value_number (base_value))
  {
    prototype_id = ECMA_BUILTIN_ID_NUMBER_PROTOTYPE;
  }
  else
  {
    ZORVY_ASSERT (ecma_is_value_boolean (base_value));
    prototype_id = ECMA_BUILTIN_ID_BOOLEAN_PROTOTYPE;
  }

  /* The built-in prototypes live as long as the engine, so no reference is kept. */
  ecma_object_t *object_p = ecma_builtin_get (prototype_id);
  ecma_deref_object_inline (object_p);

  /* A method the cache knows (str.charCodeAt in a scanning loop) is the answer
   * the walk would give: the prototype's own length and indices were ruled
   * out above for strings, and numbers and booleans wrap no text. */
  ecma_property_t *cached_p = ecma_lcache_lookup_inline (object_p, property_name_p);

  if (cached_p != NULL && ECMA_PROPERTY_GET_TYPE (*cached_p) == ECMA_PROPERTY_TYPE_NAMEDDATA)
  {
    return ecma_copy_value_inline (ECMA_PROPERTY_VALUE_PTR (cached_p)->value);
  }

  /* The wrapper would have been the first object of the chain. */
  const ecma_value_t value =
    ecma_op_object_find_along (base_value, object_p, property_name_p, ECMA_PROTOTYPE_CHAIN_LIMIT - 1);

  return ecma_is_value_found (value) ? value : ECMA_VALUE_UNDEFINED;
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
