/* Standard errors: the seven kinds with their prototypes, the pending error, error kinds and the error built-ins. */
#include <vector>

#include "ecma-exceptions.h"
#include "ecma-objects-general.h"
#include "ecma-objects.h"
#include "ecma-value-fixture.h"

namespace {
// Adds three static helpers to the value fixture. None of them keeps state, so what passes from
// one step of a test to the next is the engine context (status word and pending value) and the
// references the test holds.
class errors_test : public ecma_value_test
{
protected:
  static bool is_exception ()
  {
    // The bit is stored apart from the pending value: it tells an exception from an abort, not
    // whether an error is waiting. It keeps its setting after the pending value is taken.
    return (ZORVY_CONTEXT (ecma_status_word) & ECMA_STATUS_ERROR_IS_EXCEPTION) != 0;
  }

  /* A plain object with the given own name and message (NULL: none). */
  static ecma_object_t *plain_object (const char *name_p, const char *message_p)
  {
    // The new object carries one reference, which goes to the caller to release with
    // ecma_deref_object.
    ecma_object_t *object_p = ecma_op_create_object_object_noarg ();
    const struct
    {
      lit_magic_string_id_t id;
      const char *text_p;
    } props[] = { { LIT_MAGIC_STRING_NAME, name_p }, { LIT_MAGIC_STRING_MESSAGE, message_p } };

    for (const auto &p : props)
    {
      // NULL and "" differ: NULL creates no property, so a read goes on to the prototype, while ""
      // creates an own empty string that hides any inherited one.
      if (p.text_p != NULL)
      {
        ecma_property_slot_t *slot_p = ecma_create_named_data_property (object_p,
                                                                        ecma_get_magic_string (p.id),
                                                                        ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE,
                                                                        NULL);
        // The string's reference moves into the property. Nothing frees it here, and a further
        // free would release it twice.
        slot_p->value = str (p.text_p);
      }
    }
    return object_p;
  }

  /* Calls a method found on the object's chain with the object as this. */
  static ecma_value_t call_method (ecma_value_t this_value, ecma_object_t *holder_p, lit_magic_string_id_t name)
  {
    // The method is looked up on holder_p and not on this_value, so a method of Error.prototype
    // can be run on a number or on a plain object that doesn't inherit it.
    const ecma_value_t method = ecma_op_object_get_by_magic_id (holder_p, name);
    EXPECT_TRUE (ecma_is_value_object (method));
    const ecma_value_t ret = ecma_builtin_dispatch_call (ecma_get_object_from_value (method), this_value, NULL, 0);
    // The lookup returned a counted reference. It is needed until the call is over, so it is
    // released only here.
    ecma_free_value (method);
    return ret;
  }
};

struct kind_case_t
{
  ecma_value_t (*raise) (const char *msg_p);
  ecma_std_error_kind_t kind;
  ecma_builtin_ident_t prototype_id;
  ecma_builtin_ident_t constructor_id;
  // Serves both as the expected inherited name property and as the label that tells which row
  // failed.
  const char *name;
};

const kind_case_t kind_cases[] = {
  { ecma_raise_common_error, ECMA_STD_ERROR_COMMON, ECMA_BUILTIN_ID_ERROR_PROTOTYPE, ECMA_BUILTIN_ID_ERROR, "Error" },
  { ecma_raise_eval_error,
    ECMA_STD_ERROR_EVAL,
    ECMA_BUILTIN_ID_EVAL_ERROR_PROTOTYPE,
    ECMA_BUILTIN_ID_EVAL_ERROR,
    "EvalError" },
  { ecma_raise_range_error,
    ECMA_STD_ERROR_RANGE,
    ECMA_BUILTIN_ID_RANGE_ERROR_PROTOTYPE,
    ECMA_BUILTIN_ID_RANGE_ERROR,
    "RangeError" },
  { ecma_raise_reference_error,
    ECMA_STD_ERROR_REFERENCE,
    ECMA_BUILTIN_ID_REFERENCE_ERROR_PROTOTYPE,
    ECMA_BUILTIN_ID_REFERENCE_ERROR,
    "ReferenceError" },
  { ecma_raise_syntax_error,
    ECMA_STD_ERROR_SYNTAX,
    ECMA_BUILTIN_ID_SYNTAX_ERROR_PROTOTYPE,
    ECMA_BUILTIN_ID_SYNTAX_ERROR,
    "SyntaxError" },
  { ecma_raise_type_error,
    ECMA_STD_ERROR_TYPE,
    ECMA_BUILTIN_ID_TYPE_ERROR_PROTOTYPE,
    ECMA_BUILTIN_ID_TYPE_ERROR,
    "TypeError" },
  { ecma_raise_uri_error,
    ECMA_STD_ERROR_URI,
    ECMA_BUILTIN_ID_URI_ERROR_PROTOTYPE,
    ECMA_BUILTIN_ID_URI_ERROR,
    "URIError" },
};
} // namespace

TEST (errors_tables, the_mappings_pair_each_kind_with_its_prototype)
{
  // Rows are compared by position, so this pins the order of the engine's table too: kind 5 comes
  // last, after 6 and 7. The kinds are plain numbers here, so renumbering the enum also fails the
  // test.
  const uint32_t expected[][2] = {
    { 1, ECMA_BUILTIN_ID_ERROR_PROTOTYPE },        { 2, ECMA_BUILTIN_ID_EVAL_ERROR_PROTOTYPE },
    { 3, ECMA_BUILTIN_ID_RANGE_ERROR_PROTOTYPE },  { 4, ECMA_BUILTIN_ID_REFERENCE_ERROR_PROTOTYPE },
    { 6, ECMA_BUILTIN_ID_TYPE_ERROR_PROTOTYPE },   { 7, ECMA_BUILTIN_ID_URI_ERROR_PROTOTYPE },
    { 5, ECMA_BUILTIN_ID_SYNTAX_ERROR_PROTOTYPE },
  };

  for (uint32_t i = 0; i < 7; i++)
  {
    EXPECT_EQ (ecma_error_mappings[i].error_type, expected[i][0]);
    EXPECT_EQ (ecma_error_mappings[i].error_prototype_id, expected[i][1]);
  }
  // The built-in ids depend on the number type of the build: this one is 38 with 64-bit floats and
  // 35 without.
  EXPECT_EQ ((uint32_t) ECMA_BUILTIN_ID_ERROR_PROTOTYPE, ZORVY_NUMBER_TYPE_FLOAT64 ? 38u : 35u);
}

TEST_F (errors_test, each_kind_is_raised_as_an_exception_with_its_prototype_and_no_message)
{
  for (const kind_case_t &c : kind_cases)
  {
    // Cleared for each row, since the bit set by the previous kind would otherwise satisfy the
    // check below even if this raise didn't touch it.
    ZORVY_CONTEXT (ecma_status_word) &= ~ECMA_STATUS_ERROR_IS_EXCEPTION;

    // The return value is only a marker. The error object itself waits in the context until
    // take_pending_error fetches it.
    EXPECT_EQ (c.raise (NULL), ECMA_VALUE_ERROR_MARK);
    EXPECT_TRUE (is_exception ()) << c.name;

    ecma_object_t *error_p = take_pending_error ();
    EXPECT_EQ (ecma_get_object_type (error_p), ECMA_OBJECT_TYPE_CLASS);
    // The cast to the extended layout is valid only for class objects, which the type check just
    // before covers.
    EXPECT_EQ (((ecma_object_ext_t *) error_p)->u.class_prop.class_id, LIT_MAGIC_STRING_ERROR_UL);
    // builtin_slot looks at the slot without making the built-in; the nullptr check on the
    // constructor further down relies on that.
    EXPECT_EQ (ecma_get_object_prototype (error_p), builtin_slot (c.prototype_id)) << c.name;
    EXPECT_EQ (ecma_get_error_type (error_p), c.kind);
    EXPECT_EQ (ecma_get_property_list (error_p), nullptr); /* no own message */
    // The count shares its field with the type and flag bits; dividing by ECMA_OBJECT_REF_ONE
    // drops those low bits and leaves the number of references.
    EXPECT_EQ (error_p->type_flags_refs / ECMA_OBJECT_REF_ONE, 1u); /* the pending value's only */

    /* The inherited name and the empty inherited message show through. */
    EXPECT_EQ (take_text (ecma_op_object_get_by_magic_id (error_p, LIT_MAGIC_STRING_NAME)), c.name);
    EXPECT_EQ (take_text (ecma_op_object_get_by_magic_id (error_p, LIT_MAGIC_STRING_MESSAGE)), "");

    /* Raising makes the prototypes only, never the constructor. */
    EXPECT_EQ (builtin_slot (c.constructor_id), nullptr);
    ecma_deref_object (error_p);
  }
}

TEST_F (errors_test, a_message_text_becomes_an_own_writable_configurable_property)
{
  // The trailing newline is part of the text and must come back unchanged.
  EXPECT_EQ (ecma_raise_standard_error (ECMA_STD_ERROR_RANGE, "Invalid backreference.\n"), ECMA_VALUE_ERROR_MARK);

  ecma_object_t *error_p = take_pending_error ();
  ecma_property_t *prop_p = ecma_find_named_property (error_p, ecma_get_magic_string (LIT_MAGIC_STRING_MESSAGE));
  ASSERT_NE (prop_p, nullptr);
  // Masking with all three attributes and comparing with two also proves that the property is not
  // enumerable.
  EXPECT_EQ (*prop_p & ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE,
             ECMA_PROPERTY_ATTR_WRITABLE | ECMA_PROPERTY_ATTR_CONFIGURABLE);
  EXPECT_EQ (text (ECMA_PROPERTY_VALUE_PTR (prop_p)->value), "Invalid backreference.\n");
  ecma_deref_object (error_p);
}

TEST_F (errors_test, the_pending_error_is_handed_over_once_as_exception_or_abort)
{
  // Pass 0 wraps the error as an exception, pass 1 as an abort; the flag given to the engine is
  // the inverse, !is_abort.
  for (int is_abort = 0; is_abort < 2; is_abort++)
  {
    ecma_raise_syntax_error (NULL);
    const ecma_value_t thrown = ZORVY_CONTEXT (ecma_pending_error_value);

    /* The context's reference moves into the error reference. */
    const ecma_value_t ref = ecma_create_error_reference (thrown, !is_abort);
    // The reference now belongs to ref. Leaving the value here too would let two owners release
    // the single count that the next check expects.
    ZORVY_CONTEXT (ecma_pending_error_value) = ECMA_VALUE_UNDEFINED;
    EXPECT_EQ (ecma_get_object_from_value (thrown)->type_flags_refs / ECMA_OBJECT_REF_ONE, 1u);

    /* Restoring it sets the status from the reference and parks the value again. */
    ZORVY_CONTEXT (ecma_status_word) ^= ECMA_STATUS_ERROR_IS_EXCEPTION;
    const ecma_value_t restored = ecma_clear_error_reference (ref, true);
    EXPECT_EQ (restored, thrown);
    EXPECT_EQ (is_exception (), !is_abort);
    // The value comes back as a return value, so it is put in the context by hand for
    // take_pending_error to find.
    ZORVY_CONTEXT (ecma_pending_error_value) = restored;

    ecma_object_t *error_p = take_pending_error ();
    EXPECT_EQ (ecma_get_error_type (error_p), ECMA_STD_ERROR_SYNTAX);
    EXPECT_EQ (error_p->type_flags_refs / ECMA_OBJECT_REF_ONE, 1u);
    ecma_deref_object (error_p); /* the only release: the clean stop sees an empty heap */
  }
}

TEST_F (errors_test, the_kind_of_an_object_comes_from_its_direct_prototype)
{
  ecma_object_t *range_proto_p = ecma_builtin_get (ECMA_BUILTIN_ID_RANGE_ERROR_PROTOTYPE);
  ecma_object_t *like_range_p = ecma_op_create_object_object_noarg_and_set_prototype (range_proto_p);
  ecma_object_t *plain_p = ecma_op_create_object_object_noarg ();
  ecma_object_t *bare_p = ecma_op_create_object_object_noarg_and_set_prototype (NULL);
  // Its chain is grandchild, like_range_p, RangeError.prototype. The kind is looked up one step
  // away only, so two steps give ECMA_STD_ERROR_NONE.
  ecma_object_t *grandchild_p = ecma_op_create_object_object_noarg_and_set_prototype (like_range_p);

  EXPECT_EQ (ecma_get_error_type (like_range_p), ECMA_STD_ERROR_RANGE);
  EXPECT_EQ (ecma_get_error_type (range_proto_p), ECMA_STD_ERROR_COMMON); /* its prototype is Error.prototype */
  EXPECT_EQ (ecma_get_error_type (plain_p), ECMA_STD_ERROR_NONE);
  // An object without a prototype must be answered as well, not followed through a null pointer.
  EXPECT_EQ (ecma_get_error_type (bare_p), ECMA_STD_ERROR_NONE);
  EXPECT_EQ (ecma_get_error_type (grandchild_p), ECMA_STD_ERROR_NONE);

  for (ecma_object_t *object_p : { range_proto_p, like_range_p, plain_p, bare_p, grandchild_p })
  {
    ecma_deref_object (object_p);
  }
}

TEST_F (errors_test, the_constructors_make_errors_alike_when_called_or_constructed)
{
  // Only undefined counts as no message: null becomes "null" and 5 becomes "5". A second argument
  // is ignored, so "a", "b" gives "a". Each row owns its argument values until the end of its
  // pass.
  struct
  {
    ecma_builtin_ident_t id;
    bool construct;
    std::vector<ecma_value_t> args;
    ecma_std_error_kind_t kind;
    const char *own_message; /* NULL: none */
  } cases[] = {
    { ECMA_BUILTIN_ID_ERROR, true, { str ("x") }, ECMA_STD_ERROR_COMMON, "x" },
    { ECMA_BUILTIN_ID_ERROR, false, { ecma_make_integer_value (5) }, ECMA_STD_ERROR_COMMON, "5" },
    { ECMA_BUILTIN_ID_ERROR, true, { ECMA_VALUE_UNDEFINED }, ECMA_STD_ERROR_COMMON, NULL },
    { ECMA_BUILTIN_ID_ERROR, false, {}, ECMA_STD_ERROR_COMMON, NULL },
    { ECMA_BUILTIN_ID_RANGE_ERROR, false, { str ("a"), str ("b") }, ECMA_STD_ERROR_RANGE, "a" },
    { ECMA_BUILTIN_ID_TYPE_ERROR, true, { ECMA_VALUE_JS_NULL }, ECMA_STD_ERROR_TYPE, "null" },
    { ECMA_BUILTIN_ID_URI_ERROR, true, { ECMA_VALUE_BOOLEAN_TRUE }, ECMA_STD_ERROR_URI, "true" },
  };

  for (auto &c : cases)
  {
    ecma_object_t *ctor_p = ecma_builtin_get (c.id);
    const uint32_t count = (uint32_t) c.args.size ();
    const ecma_value_t ret = c.construct
                               ? ecma_builtin_dispatch_construct (ctor_p, c.args.data (), count)
                               : ecma_builtin_dispatch_call (ctor_p, ECMA_VALUE_UNDEFINED, c.args.data (), count);
    ASSERT_TRUE (ecma_is_value_object (ret));
    ecma_object_t *error_p = ecma_get_object_from_value (ret);
    EXPECT_EQ (ecma_get_error_type (error_p), c.kind);

    // Looks at own properties only, so the empty message inherited from the prototype can't pass
    // for an own one.
    ecma_property_t *message_p = ecma_find_named_property (error_p, ecma_get_magic_string (LIT_MAGIC_STRING_MESSAGE));
    if (c.own_message == NULL)
    {
      EXPECT_EQ (message_p, nullptr);
    }
    else
    {
      ASSERT_NE (message_p, nullptr);
      EXPECT_EQ (text (ECMA_PROPERTY_VALUE_PTR (message_p)->value), c.own_message);
    }

    /* The prototype's constructor row names the constructor back. */
    const ecma_value_t ctor_value = ecma_op_object_get_by_magic_id (error_p, LIT_MAGIC_STRING_CONSTRUCTOR);
    // Object values are equal only for the same object, so this is an identity check.
    EXPECT_EQ (ctor_value, ecma_make_object_value (ctor_p));
    ecma_free_value (ctor_value);

    ecma_deref_object (error_p);
    ecma_deref_object (ctor_p);
    for (ecma_value_t arg : c.args)
    {
      ecma_free_value (arg);
    }
  }
}

TEST_F (errors_test, error_to_string_joins_name_and_message)
{
  ecma_object_t *error_proto_p = ecma_builtin_get (ECMA_BUILTIN_ID_ERROR_PROTOTYPE);

  // With both parts present they are joined by ": ". An empty name leaves just the message, an
  // empty or absent message just the name, and a plain object without a name counts as "Error".
  struct
  {
    const char *name;
    const char *message;
    const char *expected;
  } cases[] = {
    { "N", "M", "N: M" }, { NULL, NULL, "Error" }, { "", "M", "M" }, { NULL, "", "Error" }, { "N", NULL, "N" },
  };

  for (const auto &c : cases)
  {
    ecma_object_t *object_p = plain_object (c.name, c.message);
    EXPECT_EQ (take_text (call_method (ecma_make_object_value (object_p), error_proto_p, LIT_MAGIC_STRING_TO_STRING)),
               c.expected);
    ecma_deref_object (object_p);
  }

  /* An engine error of a kind: its inherited name; a number this raises a TypeError. */
  ecma_raise_reference_error (NULL);
  ecma_object_t *error_p = take_pending_error ();
  // The error is both this and the holder, so toString is found through its own chain. Its
  // inherited message is empty, hence the name with no colon.
  EXPECT_EQ (take_text (call_method (ecma_make_object_value (error_p), error_p, LIT_MAGIC_STRING_TO_STRING)),
             "ReferenceError");
  ecma_deref_object (error_p);

  EXPECT_EQ (call_method (ecma_make_integer_value (1), error_proto_p, LIT_MAGIC_STRING_TO_STRING),
             ECMA_VALUE_ERROR_MARK);
  error_p = take_pending_error ();
  EXPECT_EQ (ecma_get_error_type (error_p), ECMA_STD_ERROR_TYPE);
  ecma_deref_object (error_p);

  ecma_deref_object (error_proto_p);
}
