/* Lexical environments: the global environment, declarative and object-bound records, identifier resolution, GetValue, PutValue and eval. */
#include "ecma-eval.h"
#include "ecma-lcache.h"
#include "ecma-lex-env.h"
#include "ecma-ops-fixture.h"
#include "ecma-reference.h"

namespace
{
// The getter stores the value exactly as it was passed, with no copy or reference of its own, so
// it serves for comparison while the test still holds the object or string behind it.
ecma_value_t seen_this = ECMA_VALUE_EMPTY;
// Shared by the getter and the setter below, so a test that installs both would see one combined
// count.
uint32_t calls = 0;

// Returns the same number for any base and records its this value, so one read proves both that
// the getter ran and which this it was given. The tests compare with 8, which none of them stores
// as plain data.
zorvy_api_value_t
getter_eight (const zorvy_api_value_t, const zorvy_api_value_t this_val, const zorvy_api_value_t[], const zorvy_length_t)
{
  seen_this = this_val;
  calls++;
  return ecma_make_integer_value (8);
}

// Fails with an EvalError because the refusals tested here raise TypeError or ReferenceError. An
// EvalError coming out of a store can therefore only be this setter's own.
zorvy_api_value_t
throwing_setter (const zorvy_api_value_t, const zorvy_api_value_t, const zorvy_api_value_t[], const zorvy_length_t)
{
  calls++;
  return ecma_create_error_object_reference (ecma_new_standard_error (ECMA_STD_ERROR_EVAL));
}

class lex_env_test : public ecma_ops_test
{
protected:
  // The two recorders are globals and outlive the fixture object, so they are cleared before each
  // test. Without that, the exact call count and the this checks could be met by leftovers of an
  // earlier test.
  void SetUp () override
  {
    ecma_ops_test::SetUp ();
    seen_this = ECMA_VALUE_EMPTY;
    calls = 0;
  }

  // The new environment goes through hold () of the fixture, so the tests that use it contain no
  // release of their own. A NULL outer_p ends the scope chain here.
  ecma_object_t *decl_env (ecma_object_t *outer_p)
  {
    return hold (ecma_create_decl_lex_env (outer_p));
  }

  // With provide_this set, the environment behaves like the one of a with statement and hands out
  // binding_p as the implicit this value. Otherwise the implicit this value is undefined.
  ecma_object_t *object_env (ecma_object_t *outer_p, ecma_object_t *binding_p, bool provide_this)
  {
    return hold (ecma_create_object_lex_env (outer_p, binding_p, provide_this));
  }

  // Tests compare the result directly with EXPECT_EQ, which works because equal integers give
  // equal ecma_value_t words. Strings are compared through take_text () instead.
  static ecma_value_t integer (int32_t n)
  {
    return ecma_make_integer_value (n);
  }
};

TEST_F (lex_env_test, the_global_environment_binds_the_global_object)
{
  ecma_object_t *global_env_p = ecma_get_global_environment ();
  ASSERT_NE (global_env_p, nullptr);
  EXPECT_EQ (ecma_get_lex_env_type (global_env_p), ECMA_LEXICAL_ENVIRONMENT_OBJECT_BOUND);
  EXPECT_EQ (ecma_get_lex_env_outer_reference (global_env_p), nullptr);
  EXPECT_EQ (ecma_get_lex_env_binding_object (global_env_p), builtin (ECMA_BUILTIN_ID_GLOBAL));
  EXPECT_EQ (ecma_op_implicit_this_value (global_env_p), ECMA_VALUE_UNDEFINED);

  /* A variable of global code is a property of the global object. */
  ecma_object_t *global_p = builtin (ECMA_BUILTIN_ID_GLOBAL);
  EXPECT_FALSE (ecma_op_has_binding (global_env_p, name ("v")));
  EXPECT_EQ (ecma_op_create_mutable_binding (global_env_p, name ("v"), false), ECMA_VALUE_EMPTY);
  ecma_property_t *property_p = ecma_find_named_property (global_p, name ("v"));
  ASSERT_NE (property_p, nullptr);
  EXPECT_EQ (*property_p & ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE,
             ECMA_PROPERTY_ATTR_ENUMERABLE | ECMA_PROPERTY_ATTR_WRITABLE);
  EXPECT_EQ (ecma_op_delete_binding (global_env_p, name ("v")), ECMA_VALUE_BOOLEAN_FALSE);

  /* After the global object is made non-extensible, declarations add nothing and raise nothing. */
  ecma_set_object_extensible (global_p, false);
  EXPECT_EQ (ecma_op_create_mutable_binding (global_env_p, name ("late"), true), ECMA_VALUE_EMPTY);
  EXPECT_FALSE (ecma_op_has_binding (global_env_p, name ("late")));
  EXPECT_EQ (ecma_op_get_binding_value (global_env_p, name ("late"), false), ECMA_VALUE_UNDEFINED);
  EXPECT_EQ (error_kind (ecma_op_get_binding_value (global_env_p, name ("late"), true)), ECMA_STD_ERROR_REFERENCE);
}

TEST_F (lex_env_test, declarative_bindings)
{
  ecma_object_t *env_p = decl_env (NULL);

  EXPECT_EQ (ecma_op_create_mutable_binding (env_p, name ("kept"), false), ECMA_VALUE_EMPTY);
  EXPECT_EQ (ecma_op_create_mutable_binding (env_p, name ("eval_var"), true), ECMA_VALUE_EMPTY);
  ecma_op_create_immutable_binding (env_p, name ("self"), ecma_make_object_value (env_p));
  EXPECT_TRUE (ecma_op_has_binding (env_p, name ("kept")));
  EXPECT_FALSE (ecma_op_has_binding (env_p, name ("other")));

  EXPECT_EQ (ecma_op_get_binding_value (env_p, name ("kept"), true), ECMA_VALUE_UNDEFINED);
  EXPECT_EQ (ecma_op_set_mutable_binding (env_p, name ("kept"), name_value ("text"), true), ECMA_VALUE_EMPTY);
  EXPECT_EQ (take_text (ecma_op_get_binding_value (env_p, name ("kept"), true)), "text");

  /* The immutable binding ignores writes, or refuses them in strict code. */
  EXPECT_EQ (ecma_op_set_mutable_binding (env_p, name ("self"), integer (1), false), ECMA_VALUE_EMPTY);
  EXPECT_EQ (error_kind (ecma_op_set_mutable_binding (env_p, name ("self"), integer (1), true)),
             ECMA_STD_ERROR_TYPE);
  EXPECT_EQ (hold (ecma_op_get_binding_value (env_p, name ("self"), true)), env_p);
  EXPECT_EQ (*ecma_find_named_property (env_p, name ("self")) & ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE, 0u);

  /* Only eval's bindings are deletable. */
  EXPECT_EQ (ecma_op_delete_binding (env_p, name ("kept")), ECMA_VALUE_BOOLEAN_FALSE);
  EXPECT_EQ (ecma_op_delete_binding (env_p, name ("eval_var")), ECMA_VALUE_BOOLEAN_TRUE);
  EXPECT_EQ (ecma_op_delete_binding (env_p, name ("eval_var")), ECMA_VALUE_BOOLEAN_TRUE);
  EXPECT_FALSE (ecma_op_has_binding (env_p, name ("eval_var")));
  EXPECT_EQ (ecma_op_implicit_this_value (env_p), ECMA_VALUE_UNDEFINED);
}

/* A binding deleted between resolving a name and storing to it: strict code
 * gets a ReferenceError, other code gets the binding back. */
TEST_F (lex_env_test, a_store_to_a_binding_deleted_after_resolution)
{
  ecma_object_t *env_p = decl_env (ecma_get_global_environment ());
  ecma_op_create_mutable_binding (env_p, name ("x"), true);
  ASSERT_EQ (ecma_op_resolve_reference_base (env_p, name ("x")), env_p);

  EXPECT_EQ (ecma_op_delete_binding (env_p, name ("x")), ECMA_VALUE_BOOLEAN_TRUE);
  EXPECT_EQ (error_kind (ecma_op_put_value_lex_env_base (env_p, name ("x"), true, integer (1))),
             ECMA_STD_ERROR_REFERENCE);
  EXPECT_FALSE (ecma_op_has_binding (env_p, name ("x")));
  EXPECT_EQ (error_kind (ecma_op_get_value_lex_env_base (env_p, name ("x"), true)), ECMA_STD_ERROR_REFERENCE);
  EXPECT_EQ (ecma_op_get_value_lex_env_base (env_p, name ("x"), false), ECMA_VALUE_UNDEFINED);

  EXPECT_EQ (ecma_op_put_value_lex_env_base (env_p, name ("x"), false, integer (2)), ECMA_VALUE_EMPTY);
  EXPECT_EQ (ecma_op_get_binding_value (env_p, name ("x"), true), integer (2));
  EXPECT_EQ (ecma_op_delete_binding (env_p, name ("x")), ECMA_VALUE_BOOLEAN_TRUE); /* deletable as before */
}

TEST_F (lex_env_test, object_bound_bindings_use_the_binding_object)
{
  ecma_object_t *proto_p = object ();
  put_data (proto_p, name ("inherited"), integer (1), ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE);
  put_data (proto_p, name ("read_only"), integer (2), 0);
  ecma_object_t *binding_p = object (proto_p);
  ecma_object_t *env_p = object_env (NULL, binding_p, false);

  EXPECT_TRUE (ecma_op_has_binding (env_p, name ("inherited")));
  EXPECT_EQ (ecma_op_get_binding_value (env_p, name ("inherited"), true), integer (1));

  EXPECT_EQ (ecma_op_create_mutable_binding (env_p, name ("fresh"), true), ECMA_VALUE_EMPTY);
  EXPECT_EQ (*ecma_find_named_property (binding_p, name ("fresh")) & ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE,
             ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE);
  EXPECT_EQ (ecma_op_set_mutable_binding (env_p, name ("fresh"), integer (3), true), ECMA_VALUE_EMPTY);
  EXPECT_EQ (ecma_op_get_binding_value (env_p, name ("fresh"), false), integer (3));
  EXPECT_EQ (ecma_op_delete_binding (env_p, name ("fresh")), ECMA_VALUE_BOOLEAN_TRUE);

  /* Stores go through [[Put]]: a refusal is silent unless strict. */
  EXPECT_EQ (ecma_op_set_mutable_binding (env_p, name ("read_only"), integer (9), false), ECMA_VALUE_EMPTY);
  EXPECT_EQ (error_kind (ecma_op_set_mutable_binding (env_p, name ("read_only"), integer (9), true)),
             ECMA_STD_ERROR_TYPE);
  EXPECT_EQ (ecma_op_get_binding_value (env_p, name ("read_only"), true), integer (2));

  /* A vanished binding reads undefined, or raises in strict code. */
  EXPECT_EQ (ecma_op_get_binding_value (env_p, name ("gone"), false), ECMA_VALUE_UNDEFINED);
  EXPECT_EQ (error_kind (ecma_op_get_binding_value (env_p, name ("gone"), true)), ECMA_STD_ERROR_REFERENCE);

  /* A with environment provides its object as this, with a reference. */
  ecma_object_t *with_p = object_env (env_p, binding_p, true);
  EXPECT_EQ (hold (ecma_op_implicit_this_value (with_p)), binding_p);
  EXPECT_EQ (ecma_op_implicit_this_value (env_p), ECMA_VALUE_UNDEFINED);
}

TEST_F (lex_env_test, identifiers_resolve_outwards)
{
  ecma_object_t *getter_p = host_function (getter_eight);
  ecma_object_t *with_object_p = object ();
  ecma_string_t *acc_p = name ("acc"); /* the cache knows a heap name by its record */
  ecma_create_named_accessor_property (with_object_p, acc_p, getter_p, NULL, 0, NULL);
  put_data (with_object_p, name ("shadowed"), integer (2), ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE);

  ecma_object_t *global_env_p = ecma_get_global_environment ();
  ecma_object_t *with_p = object_env (global_env_p, with_object_p, true);
  ecma_object_t *inner_p = decl_env (with_p);
  ecma_op_create_mutable_binding (inner_p, name ("local"), false);
  ecma_op_set_mutable_binding (inner_p, name ("local"), integer (1), true);
  ecma_op_create_mutable_binding (global_env_p, name ("shadowed"), false);

  EXPECT_EQ (ecma_op_resolve_reference_base (inner_p, name ("local")), inner_p);
  EXPECT_EQ (ecma_op_resolve_reference_base (inner_p, name ("shadowed")), with_p);
  EXPECT_EQ (ecma_op_resolve_reference_base (inner_p, name ("none")), nullptr);

  EXPECT_EQ (ecma_op_resolve_reference_value (inner_p, name ("local")), integer (1));
  EXPECT_EQ (ecma_op_resolve_reference_value (inner_p, name ("shadowed")), integer (2));
  EXPECT_EQ (error_kind (ecma_op_resolve_reference_value (inner_p, name ("none"))), ECMA_STD_ERROR_REFERENCE);

  /* A getter of the with object sees it as this, found through the lookup cache or not. */
  EXPECT_EQ (ecma_op_resolve_reference_value (inner_p, name ("acc")), integer (8));
  EXPECT_EQ (seen_this, ecma_make_object_value (with_object_p));
  EXPECT_NE (ecma_lcache_lookup (with_object_p, acc_p), nullptr); /* the first read cached it */
  seen_this = ECMA_VALUE_EMPTY;
  EXPECT_EQ (ecma_op_resolve_reference_value (inner_p, acc_p), integer (8));
  EXPECT_EQ (seen_this, ecma_make_object_value (with_object_p));
  EXPECT_EQ (calls, 2u);

  /* Built-in globals resolve too (created on first use). */
  ecma_value_t type_error = ecma_op_resolve_reference_value (inner_p, ecma_get_magic_string (LIT_MAGIC_STRING_TYPE_ERROR_UL));
  EXPECT_EQ (hold (type_error), builtin (ECMA_BUILTIN_ID_TYPE_ERROR));
}

TEST_F (lex_env_test, put_value_without_a_base_goes_to_the_global_object)
{
  ecma_object_t *global_p = builtin (ECMA_BUILTIN_ID_GLOBAL);

  EXPECT_EQ (error_kind (ecma_op_put_value_lex_env_base (NULL, name ("undeclared"), true, integer (1))),
             ECMA_STD_ERROR_REFERENCE);
  EXPECT_EQ (ecma_find_named_property (global_p, name ("undeclared")), nullptr);
  EXPECT_EQ (ecma_op_put_value_lex_env_base (NULL, name ("undeclared"), false, integer (1)), ECMA_VALUE_EMPTY);
  EXPECT_EQ (ecma_op_object_get (global_p, name ("undeclared")), integer (1));
  EXPECT_EQ (*ecma_find_named_property (global_p, name ("undeclared")) & ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE,
             ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE);

  EXPECT_EQ (error_kind (ecma_op_get_value_lex_env_base (NULL, name ("undeclared"), false)),
             ECMA_STD_ERROR_REFERENCE);

  /* A refusal is dropped; a setter's error on the way is not. */
  ecma_object_t *object_prototype_p = builtin (ECMA_BUILTIN_ID_OBJECT_PROTOTYPE);
  ecma_create_named_accessor_property (object_prototype_p, name ("trap"), NULL, host_function (throwing_setter), 0, NULL);
  put_data (object_prototype_p, name ("fixed"), integer (0), 0);
  EXPECT_EQ (ecma_op_put_value_lex_env_base (NULL, name ("fixed"), false, integer (1)), ECMA_VALUE_EMPTY);
  EXPECT_EQ (error_kind (ecma_op_put_value_lex_env_base (NULL, name ("trap"), false, integer (1))),
             ECMA_STD_ERROR_EVAL);
}

TEST_F (lex_env_test, primitive_bases_read_through_a_wrapper_but_getters_see_the_primitive)
{
  ecma_object_t *number_prototype_p = builtin (ECMA_BUILTIN_ID_NUMBER_PROTOTYPE);
  ecma_create_named_accessor_property (number_prototype_p, name ("probe"), host_function (getter_eight), NULL, 0, NULL);

  EXPECT_EQ (ecma_op_get_value_object_base (integer (5), name ("probe")), integer (8));
  // The wrapper object needed for the lookup must not leak into the getter: this is the number 5
  // itself.
  EXPECT_EQ (seen_this, integer (5));
  // A missing property of a primitive base gives undefined, in contrast to an unresolved name,
  // which raises a ReferenceError.
  EXPECT_EQ (ecma_op_get_value_object_base (integer (5), name ("missing")), ECMA_VALUE_UNDEFINED);

  /* Object.prototype is reached from a string too. */
  ecma_create_named_accessor_property (builtin (ECMA_BUILTIN_ID_OBJECT_PROTOTYPE),
                                       name ("everywhere"),
                                       host_function (getter_eight),
                                       NULL,
                                       0,
                                       NULL);
  const ecma_value_t text = name_value ("ab");
  EXPECT_EQ (ecma_op_get_value_object_base (text, ecma_get_magic_string (LIT_MAGIC_STRING_LENGTH)), integer (2));
  EXPECT_EQ (ecma_op_get_value_object_base (text, name ("everywhere")), integer (8));
  // Comparing the value words is enough, because the getter must receive this very string and not
  // a String object around it.
  EXPECT_EQ (seen_this, text);
  EXPECT_EQ (ecma_op_get_value_object_base (ECMA_VALUE_BOOLEAN_TRUE, name ("everywhere")), integer (8));

  ecma_object_t *object_p = object ();
  put_data (object_p, name ("p"), integer (4), 0);
  // An object base needs no wrapper and takes the same entry point as the primitives above.
  EXPECT_EQ (ecma_op_get_value_object_base (ecma_make_object_value (object_p), name ("p")), integer (4));
}

TEST_F (lex_env_test, eval_of_empty_text_is_undefined)
{
  // The two flags are switched together, so the result is checked with both set and with both
  // clear.
  EXPECT_EQ (ecma_op_eval (ecma_get_magic_string (LIT_MAGIC_STRING__EMPTY), true, true), ECMA_VALUE_UNDEFINED);
  EXPECT_EQ (ecma_op_eval (ecma_get_magic_string (LIT_MAGIC_STRING__EMPTY), false, false), ECMA_VALUE_UNDEFINED);
}
} // namespace
