/* String wrapper objects: creation, the virtual length and indices, refused writes and the order of their names. */
#include "ecma-string-object.h"
#include "object-kinds-fixture.h"

namespace
{
// Host function that ends its call by returning an error reference holding a new EvalError, so
// calling it counts as a throw. The language's own conversions do not raise that kind, which ties
// the error seen later to this function.
zorvy_api_value_t
throwing_to_string (const zorvy_api_value_t, const zorvy_api_value_t, const zorvy_api_value_t[], const zorvy_length_t)
{
  return ecma_create_error_object_reference (ecma_new_standard_error (ECMA_STD_ERROR_EVAL));
}

class string_object_test : public object_kinds_test
{
protected:
  // Gives a held String object around the text. The argument is released before returning, so the
  // object has to keep its own reference to the string for the callers' later reads.
  ecma_object_t *wrapper (const char *text_p)
  {
    ecma_value_t argument = str (text_p);
    ecma_object_t *object_p = hold (ecma_op_create_string_object (&argument, 1));
    ecma_free_value (argument);
    return object_p;
  }
};

TEST_F (string_object_test, creation_wraps_the_string_of_the_first_argument)
{
  // With no argument at all the wrapped text is the empty string: the length is 0, there is no
  // index, and length is the one own name.
  ecma_object_t *empty_p = hold (ecma_op_create_string_object (NULL, 0));
  EXPECT_TRUE (ecma_object_class_is (empty_p, LIT_MAGIC_STRING_STRING_UL));
  EXPECT_TRUE (ecma_builtin_is (ecma_get_object_prototype (empty_p), ECMA_BUILTIN_ID_STRING_PROTOTYPE));
  EXPECT_EQ (get_number (empty_p, "length"), 0);
  EXPECT_EQ (own_names (empty_p, false), "length");

  // The first argument goes through string conversion, 12 becoming "12"; the second one, true,
  // must have no effect. Index 1 of the result therefore reads "2".
  const ecma_value_t arguments[] = { ecma_make_integer_value (12), ECMA_VALUE_BOOLEAN_TRUE };
  ecma_object_t *number_p = hold (ecma_op_create_string_object (arguments, 2));
  EXPECT_EQ (text (((ecma_object_ext_t *) number_p)->u.class_prop.u.value), "12");
  EXPECT_EQ (get_text (number_p, "1"), "2");

  /* An argument whose toString throws: the error, and no object. */
  ecma_object_t *thrower_p = hold (ecma_make_object_value (ecma_op_create_object_object_noarg ()));
  ecma_value_t to_string = ecma_make_object_value (host_function (throwing_to_string));
  EXPECT_EQ (ecma_op_object_put (thrower_p, name ("toString"), to_string, true), ECMA_VALUE_BOOLEAN_TRUE);

  ecma_deref_object (ecma_new_standard_error (ECMA_STD_ERROR_EVAL)); /* its prototypes stay */
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  // The baseline is counted after an EvalError was made once and a collection ran. Without that,
  // prototypes created on first use inside the failing call would raise the later count and look
  // like a leaked object.
  const size_t objects_before = ZORVY_CONTEXT (ecma_gc_objects_number);
  const ecma_value_t thrower = ecma_make_object_value (thrower_p);
  EXPECT_EQ (error_kind (ecma_op_create_string_object (&thrower, 1)), ECMA_STD_ERROR_EVAL);
  // Both counts follow a collection, so garbage that merely waits to be collected cannot make them
  // differ.
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  EXPECT_EQ (ZORVY_CONTEXT (ecma_gc_objects_number), objects_before);
}

TEST_F (string_object_test, length_and_indices_are_virtual_and_read_only)
{
  ecma_object_t *wrapper_p = wrapper ("ab");

  const struct
  {
    const char *name;
    // The property byte expected from own; 0 means there is no such own property, and also skips
    // the write checks in the loop.
    ecma_property_t byte;
    // NULL where no text is compared, because length is a number and the last three names are
    // absent. With "ab", index 2 equals the length, and "01" is not the canonical spelling of 1.
    const char *value;
  } cases[] = {
    { "0", ECMA_PROPERTY_TYPE_VIRTUAL | ECMA_PROPERTY_ATTR_ENUMERABLE, "a" },
    { "1", ECMA_PROPERTY_TYPE_VIRTUAL | ECMA_PROPERTY_ATTR_ENUMERABLE, "b" },
    { "length", ECMA_PROPERTY_TYPE_VIRTUAL, NULL },
    { "2", 0, NULL },
    { "01", 0, NULL },
    { "4294967295", 0, NULL },
  };

  for (const auto &c : cases)
  {
    SCOPED_TRACE (c.name);
    EXPECT_EQ (own (wrapper_p, c.name), c.byte);
    if (c.value != NULL)
    {
      EXPECT_EQ (get_text (wrapper_p, c.name), c.value);
    }

    // Absent names are left out: a write to "2" would succeed as an ordinary property and spoil
    // the empty property list expected after the loop.
    if (c.byte != 0)
    {
      /* Never writable, deletable or redefinable to something else. */
      EXPECT_EQ (ecma_op_object_put (wrapper_p, name (c.name), ecma_make_integer_value (1), false),
                 ECMA_VALUE_BOOLEAN_FALSE);
      // The last argument picks how a refusal is reported: false gives the value false, as just
      // above, and true gives a TypeError.
      EXPECT_EQ (error_kind (ecma_op_object_put (wrapper_p, name (c.name), ecma_make_integer_value (1), true)),
                 ECMA_STD_ERROR_TYPE);
      EXPECT_EQ (ecma_op_object_delete (wrapper_p, name (c.name), false), ECMA_VALUE_BOOLEAN_FALSE);

      // A descriptor with the value 1 and no attributes differs from each present value, "a", "b"
      // and the length 2, so the definition is refused.
      ecma_prop_descriptor_t other = data_desc (ecma_make_integer_value (1), "");
      EXPECT_EQ (ecma_op_object_define_own_property (wrapper_p, name (c.name), &other, false),
                 ECMA_VALUE_BOOLEAN_FALSE);

      ecma_prop_descriptor_t current;
      ASSERT_TRUE (ecma_op_object_get_own_property_descriptor (wrapper_p, name (c.name), &current));
      // The descriptor built for a virtual property shows it neither writable nor configurable;
      // enumerable is set for the indices and clear for length.
      EXPECT_EQ (current.flags & (ECMA_PROP_IS_WRITABLE | ECMA_PROP_IS_ENUMERABLE | ECMA_PROP_IS_CONFIGURABLE),
                 (c.byte & ECMA_PROPERTY_ATTR_ENUMERABLE) ? ECMA_PROP_IS_ENUMERABLE : 0);
      EXPECT_EQ (ecma_op_object_define_own_property (wrapper_p, name (c.name), &current, false),
                 ECMA_VALUE_BOOLEAN_TRUE); /* the same value is accepted */
      // The descriptor read back holds a value of its own and is released in each round.
      ecma_free_property_descriptor (&current);
    }
  }
  EXPECT_EQ (get_number (wrapper_p, "length"), 2);

  /* Nothing of it was stored. */
  EXPECT_EQ (ecma_get_property_list (wrapper_p), nullptr);

  /* An index at or above the length is an ordinary property. */
  EXPECT_EQ (ecma_op_object_put (wrapper_p, name ("5"), ecma_make_integer_value (1), true), ECMA_VALUE_BOOLEAN_TRUE);
  EXPECT_EQ (get_number (wrapper_p, "5"), 1);
  EXPECT_EQ (ecma_op_object_delete (wrapper_p, name ("5"), true), ECMA_VALUE_BOOLEAN_TRUE);
}

TEST_F (string_object_test, lengths_and_indices_count_utf16_code_units)
{
  // Eight bytes, 2 + 3 + 3, make three code units, so the length is 3 and the pair takes indices 1
  // and 2.
  ecma_object_t *wrapper_p = wrapper ("\xc3\xa9\xed\xa0\xbd\xed\xb8\x80"); /* e-acute and a surrogate pair */

  EXPECT_EQ (get_number (wrapper_p, "length"), 3);
  EXPECT_EQ (get_text (wrapper_p, "0"), "\xc3\xa9");
  EXPECT_EQ (get_text (wrapper_p, "1"), "\xed\xa0\xbd"); /* the high surrogate alone */
  EXPECT_EQ (get_text (wrapper_p, "2"), "\xed\xb8\x80");
  EXPECT_EQ (own (wrapper_p, "3"), 0);
}

TEST_F (string_object_test, indices_come_first_and_length_is_never_enumerable)
{
  ecma_object_t *wrapper_p = wrapper ("ab");

  EXPECT_EQ (own_names (wrapper_p, true), "0,1");
  EXPECT_EQ (own_names (wrapper_p, false), "0,1,length");

  // Added in the order x, 5, 2, yet listed as 2, 5, x: indices are sorted by number after the
  // virtual 0 and 1, and other names follow them.
  EXPECT_EQ (ecma_op_object_put (wrapper_p, name ("x"), ECMA_VALUE_BOOLEAN_TRUE, true), ECMA_VALUE_BOOLEAN_TRUE);
  EXPECT_EQ (ecma_op_object_put (wrapper_p, name ("5"), ECMA_VALUE_BOOLEAN_TRUE, true), ECMA_VALUE_BOOLEAN_TRUE);
  EXPECT_EQ (ecma_op_object_put (wrapper_p, name ("2"), ECMA_VALUE_BOOLEAN_TRUE, true), ECMA_VALUE_BOOLEAN_TRUE);

  EXPECT_EQ (own_names (wrapper_p, true), "0,1,2,5,x");
  EXPECT_EQ (own_names (wrapper_p, false), "0,1,2,5,x,length");

  /* Along the chain, String.prototype's own length stays shadowed. */
  ecma_values_collection_t *names_p = ecma_op_object_get_property_names (wrapper_p, false, true, true);
  std::string listed;
  for (ecma_value_t *iter_p = ecma_collection_iterator_init (names_p); iter_p != NULL;
       iter_p = ecma_collection_iterator_next (iter_p))
  {
    // The comma goes before a name unless the list is still empty, which gives the same layout
    // own_names returns.
    listed += (listed.empty () ? "" : ",") + text (*iter_p);
  }
  ecma_free_values_collection (names_p, ECMA_COLLECTION_NO_FLAGS);
  EXPECT_EQ (listed, "0,1,2,5,x");
}
TEST_F (string_object_test, scripts_list_and_read_wrapped_strings)
{
  // for-in turns the primitive string into an object first, so its indices are visited as text:
  // "0" + "1" + "2" is "012". The second script does the same with a string read from a property,
  // and adds the characters too: "0x" then "1y".
  const struct
  {
    const char *source;
    const char *expected;
  } cases[] = {
    { "var k = ''; for (var i in 'abc') k += i; k", "012" },
    { "var o = {}; o.s = 'xy'; var k = ''; for (var i in o.s) k += i + o.s[i]; k", "0x1y" },
  };

  for (const auto &c : cases)
  {
    EXPECT_EQ (run (c.source), c.expected) << c.source;
  }
}
} /* namespace */
