/* Array objects: creation, the virtual length with growth and truncation, [[DefineOwnProperty]] of arrays and their names. */
#include <stdlib.h>

#include "ecma-array-object.h"
#include "ecma-lcache.h"
#include "object-kinds-fixture.h"

namespace
{
// Exercises array objects through the engine's internal operations: making them, the way indices
// and length move each other, the attributes of length, its listing and deletion, and at the end
// the same rules seen from scripts. The table tests make a fresh array for each row, run one
// operation and compare how it ended with the length and the enumerable names left behind, so rows
// do not depend on each other. The fixture helper outcome() folds a completion into true, false or
// an error kind, which lets one table cover both refusals and errors. The counter here is shared
// by the two host functions that serve as valueOf; it is cleared before each test and once more
// inside a test that counts from a fresh start.
uint32_t value_of_calls = 0;

zorvy_api_value_t
counting_value_of (const zorvy_api_value_t, const zorvy_api_value_t, const zorvy_api_value_t[], const zorvy_length_t)
{
  // Counting here shows how often the engine converted the object; the 2 returned below then
  // becomes the length that the array is given.
  value_of_calls++;
  return ecma_make_integer_value (2);
}

zorvy_api_value_t
throwing_value_of (const zorvy_api_value_t, const zorvy_api_value_t, const zorvy_api_value_t[], const zorvy_length_t)
{
  value_of_calls++;
  // A URI error differs from the type and range errors that the length tables expect, so finding
  // it proves that the error thrown here was passed up unchanged and not replaced by one about the
  // length.
  return ecma_create_error_object_reference (ecma_new_standard_error (ECMA_STD_ERROR_URI));
}

/* How an operation ended: true, false, or the kind of error it raised. */
enum outcome_t
{
  IS_TRUE,
  IS_FALSE,
  IS_TYPE_ERROR,
  IS_RANGE_ERROR
};

class array_object_test : public object_kinds_test
{
protected:
  void SetUp () override
  {
    object_kinds_test::SetUp ();
    // The counter lives outside the fixture object and would otherwise carry the calls of an
    // earlier test in the same process into this one.
    value_of_calls = 0;
  }

  ecma_object_t *array (std::vector<ecma_value_t> elements = {})
  {
    // The false argument turns the length rule off, so array ({ 7 }) has the single element 7 and
    // not seven empty places. An empty list is passed as NULL with a count of 0.
    return hold (ecma_op_create_array_object (elements.empty () ? NULL : elements.data (),
                                              (ecma_length_t) elements.size (),
                                              false));
  }

  /* The stored length; [[Get]] gives it as the nearest number of the configuration. */
  double length_of (ecma_object_t *array_p)
  {
    // Read from the object itself, because a configuration with 32-bit floats cannot express each
    // possible length as a number.
    const uint32_t length = ((ecma_object_ext_t *) array_p)->u.array_info.elem_length;
    // The expected value is rounded like the engine's own numbers before the comparison: with
    // 32-bit floats a length of 16777217 is compared as 16777216, while the exact count is still
    // returned.
    EXPECT_EQ (get_number (array_p, "length"), (double) (ecma_number_t) length);
    return length;
  }

  bool is_length_read_only (ecma_object_t *array_p)
  {
    const ecma_property_t length_prop = own (array_p, "length");
    // The lookup of length must give one of these two constants. Anything else fails here and
    // would then be reported as writable by the return below.
    EXPECT_TRUE (length_prop == ECMA_ARRAY_LENGTH_PROP_READ_ONLY || length_prop == ECMA_ARRAY_LENGTH_PROP_WRITABLE);
    return length_prop == ECMA_ARRAY_LENGTH_PROP_READ_ONLY;
  }

  outcome_t outcome (ecma_value_t completion)
  {
    if (completion == ECMA_VALUE_ERROR_MARK)
    {
      const ecma_std_error_kind_t kind = error_kind (completion);
      // Another kind fails this check but is still returned as IS_TYPE_ERROR, so the kind is
      // printed to tell the two apart.
      EXPECT_TRUE (kind == ECMA_STD_ERROR_TYPE || kind == ECMA_STD_ERROR_RANGE) << kind;
      return kind == ECMA_STD_ERROR_RANGE ? IS_RANGE_ERROR : IS_TYPE_ERROR;
    }
    // A completion that is neither the error mark nor a boolean fails here and then counts as
    // false.
    EXPECT_TRUE (ecma_is_value_boolean (completion));
    return ecma_is_value_true (completion) ? IS_TRUE : IS_FALSE;
  }
};

/* A value from its text: "\"..." is a string, anything else a number. */
ecma_value_t
value_of_text (const char *text_p)
{
  // The quote is only a marker at the front and has no closing partner: "\"1" gives the string 1,
  // whereas "1" gives the number 1. The caller frees the result in both cases.
  if (text_p[0] == '"')
  {
    const lit_utf8_byte_count_t size = (lit_utf8_byte_count_t) strlen (text_p + 1);
    return ecma_make_string_value (ecma_new_ecma_string_from_utf8 ((const lit_utf8_octet_t *) text_p + 1, size));
  }
  // strtod keeps the sign of zero, so the text "-0" really makes a negative zero for the row that
  // needs one.
  return ecma_make_number_value ((ecma_number_t) strtod (text_p, NULL));
}

/* ------------------------------------------------------------- creation */

TEST_F (array_object_test, creation_from_arguments_and_from_a_length)
{
  // A hole counts towards the length but creates no property at its index.
  const ecma_value_t hole = ECMA_VALUE_ELISION_HOLE;
  const struct
  {
    const char *what;
    // The row owns these values and they are freed right after the creation, so a row can be run
    // only once.
    std::vector<ecma_value_t> arguments;
    // Chooses between the two readings of a single number argument: as the length, like new Array
    // (3), or as the only element, like [3].
    bool is_length_rule;
    outcome_t expected; /* IS_TRUE: an array is made */
    double length;
    // The enumerable own names joined by commas; length is not enumerable and so is missing from
    // the text.
    const char *names;
  } cases[] = {
    { "no arguments", {}, true, IS_TRUE, 0, "" },
    { "a number with the length rule is the length", { ecma_make_integer_value (3) }, true, IS_TRUE, 3, "" },
    { "a number without the rule is an element", { ecma_make_integer_value (3) }, false, IS_TRUE, 1, "0" },
    { "a string is an element", { ecma_make_magic_string_value (LIT_MAGIC_STRING_LENGTH) }, true, IS_TRUE, 1, "0" },
    { "two numbers are elements", { ecma_make_integer_value (3), ecma_make_integer_value (4) }, true, IS_TRUE, 2,
      "0,1" },
    { "holes leave their index absent", { ECMA_VALUE_BOOLEAN_TRUE, hole, ECMA_VALUE_JS_NULL, hole }, false, IS_TRUE, 4,
      "0,2" },
    { "negative length", { ecma_make_integer_value (-1) }, true, IS_RANGE_ERROR, 0, "" },
    { "fractional length", { ecma_make_number_value ((ecma_number_t) 1.5) }, true, IS_RANGE_ERROR, 0, "" },
    { "NaN length", { ecma_make_nan_value () }, true, IS_RANGE_ERROR, 0, "" },
    { "length of 2^32", { ecma_make_number_value ((ecma_number_t) 4294967296.0) }, true, IS_RANGE_ERROR, 0, "" },
    { "length of -0", { ecma_make_number_value ((ecma_number_t) -0.0) }, true, IS_TRUE, 0, "" },
#if ZORVY_NUMBER_TYPE_FLOAT64
    { "length of 2^32 - 1", { ecma_make_number_value (4294967295.0) }, true, IS_TRUE, 4294967295.0, "" },
#endif /* ZORVY_NUMBER_TYPE_FLOAT64 */
  };

  for (const auto &c : cases)
  {
    SCOPED_TRACE (c.what);
    ecma_value_t result = ecma_op_create_array_object (c.arguments.empty () ? NULL : c.arguments.data (),
                                                       (ecma_length_t) c.arguments.size (),
                                                       c.is_length_rule);
    // Released before the result is looked at, so that the continue for failing rows cannot skip
    // it and the array has to live on what it holds itself.
    for (ecma_value_t argument : c.arguments)
    {
      ecma_free_value (argument);
    }

    if (c.expected != IS_TRUE)
    {
      EXPECT_EQ (outcome (result), c.expected);
      continue;
    }

    ecma_object_t *array_p = hold (result);
    EXPECT_EQ (ecma_get_object_type (array_p), ECMA_OBJECT_TYPE_ARRAY);
    EXPECT_EQ (ecma_object_get_class_name (array_p), LIT_MAGIC_STRING_ARRAY_UL);
    EXPECT_TRUE (ecma_builtin_is (ecma_get_object_prototype (array_p), ECMA_BUILTIN_ID_ARRAY_PROTOTYPE));
    EXPECT_EQ (own (array_p, "length"), ECMA_ARRAY_LENGTH_PROP_WRITABLE);
    // The row with holes expects 4 although only the indices 0 and 2 exist, since the hole at the
    // end counts as well.
    EXPECT_EQ (length_of (array_p), c.length);
    EXPECT_EQ (own_names (array_p, true), c.names);
  }

  /* Elements are plain data properties holding copies. */
  ecma_object_t *array_p = array ({ ecma_make_integer_value (7) });
  ecma_prop_descriptor_t desc;
  ASSERT_TRUE (ecma_op_object_get_own_property_descriptor (array_p, name ("0"), &desc));
  // The mask drops the bits that merely say which attributes are given, so the comparison sees
  // only their values.
  EXPECT_EQ (desc.flags & (ECMA_PROP_IS_WRITABLE | ECMA_PROP_IS_ENUMERABLE | ECMA_PROP_IS_CONFIGURABLE),
             ECMA_PROP_IS_WRITABLE | ECMA_PROP_IS_ENUMERABLE | ECMA_PROP_IS_CONFIGURABLE);
  EXPECT_EQ (desc.value, ecma_make_integer_value (7));
  ecma_free_property_descriptor (&desc);
}

/* --------------------------------------------------------------- length */

TEST_F (array_object_test, length_follows_indices_and_truncates_from_the_end)
{
  // An assignment carries just a value, while a definition can also name attributes; the two reach
  // the length rules by different routes.
  enum op_t
  {
    PUT,
    DEFINE
  };

  const struct
  {
    const char *what;
    // Stored by assignment, so they are also writable and enumerable, and each one past the end
    // raises the length on its own.
    std::vector<uint32_t> loose; /* configurable elements, created first */
    // Truncation cannot delete these; it has to stop above the highest one it meets.
    std::vector<uint32_t> fixed; /* non-configurable elements */
    double start_length; /* at least one above the elements */
    bool is_read_only;
    op_t op;
    const char *property;
    const char *value; /* NULL: none */
    const char *attributes; /* define: "wec", '-' clears the next; 'g' an undefined getter */
    bool is_throw;
    outcome_t expected;
    // Checked after failures as well, since a stopped truncation still changes the length.
    double length;
    const char *names;
    bool is_read_only_after;
  } cases[] = {
    { "an index past the end grows the length", {}, {}, 0, false, PUT, "10", "1", "", false, IS_TRUE, 11, "10", false },
    { "the largest index gives the largest length", {}, {}, 0, false, PUT, "4294967294", "1", "", false, IS_TRUE,
      4294967295.0, "4294967294", false },
    { "4294967295 is no index", {}, {}, 0, false, PUT, "4294967295", "1", "", false, IS_TRUE, 0, "4294967295",
      false },
    { "a defined index past the end", { 0, 1, 2 }, {}, 3, false, DEFINE, "10", "1", "wec", false, IS_TRUE, 11,
      "0,1,2,10", false },
    { "a defined 4294967295 is no index", {}, {}, 2, false, DEFINE, "4294967295", "1", "wec", false, IS_TRUE, 2,
      "4294967295", false },
    { "truncation deletes from the end", { 0, 1, 2, 3, 4 }, {}, 5, false, PUT, "length", "2", "", false, IS_TRUE, 2,
      "0,1", false },
    { "a non-configurable element stops truncation", { 0, 1, 2, 4 }, { 3 }, 5, false, PUT, "length", "2", "", false,
      IS_FALSE, 4, "0,1,2,3", false },
    { "the stop throws when asked", { 0, 1, 2, 4 }, { 3 }, 5, false, PUT, "length", "2", "", true, IS_TYPE_ERROR, 4,
      "0,1,2,3", false },
    { "holes are skipped", { 0, 5 }, {}, 6, false, PUT, "length", "3", "", false, IS_TRUE, 3, "0", false },
    { "a huge sparse array truncates by its elements", { 0, 1000000, 4294967294 }, {}, 4294967295.0, false, PUT,
      "length", "1", "", false, IS_TRUE, 1, "0", false },
    { "growing by length adds no element", { 0, 1 }, {}, 2, false, PUT, "length", "5", "", false, IS_TRUE, 5, "0,1",
      false },
    { "a length string is converted", { 0, 1, 2 }, {}, 3, false, PUT, "length", "\"1", "", false, IS_TRUE, 1, "0",
      false },
    { "-0 is length 0", { 0, 1 }, {}, 2, false, PUT, "length", "-0", "", false, IS_TRUE, 0, "", false },
    { "negative length", { 0 }, {}, 2, false, PUT, "length", "-1", "", false, IS_RANGE_ERROR, 2, "0", false },
    { "fractional length", { 0 }, {}, 2, false, PUT, "length", "1.5", "", false, IS_RANGE_ERROR, 2, "0", false },
    { "NaN length", { 0 }, {}, 2, false, PUT, "length", "\"abc", "", false, IS_RANGE_ERROR, 2, "0", false },
    { "length 2^32", { 0 }, {}, 2, false, PUT, "length", "4294967296", "", false, IS_RANGE_ERROR, 2, "0", false },
#if ZORVY_NUMBER_TYPE_FLOAT64
    { "length 2^32 - 1", { 0 }, {}, 2, false, PUT, "length", "4294967295", "", false, IS_TRUE, 4294967295.0, "0",
      false },
#endif /* ZORVY_NUMBER_TYPE_FLOAT64 */
    { "a read-only length refuses an index past the end", { 0, 1 }, {}, 2, true, PUT, "2", "1", "", false, IS_FALSE, 2,
      "0,1", true },
    { "and a defined one, throwing", { 0, 1 }, {}, 2, true, DEFINE, "5", "1", "wec", true, IS_TYPE_ERROR, 2, "0,1",
      true },
    { "a read-only length keeps writes below it", { 0, 1 }, {}, 3, true, PUT, "2", "1", "", false, IS_TRUE, 3,
      "0,1,2", true },
    { "a read-only length refuses a new length", { 0, 1 }, {}, 2, true, PUT, "length", "1", "", false, IS_FALSE, 2,
      "0,1", true },
    { "writable false without a value", { 0, 1 }, {}, 2, false, DEFINE, "length", NULL, "-w", false, IS_TRUE, 2,
      "0,1", true },
    { "writable false keeps a length that no 32-bit float holds", { 16777216 }, {}, 16777217, false, DEFINE, "length",
      NULL, "-w", false, IS_TRUE, 16777217, "16777216", true },
    { "the same value on a read-only length", { 0, 1 }, {}, 2, true, DEFINE, "length", "2", "", false, IS_TRUE, 2,
      "0,1", true },
    { "another value on a read-only length", { 0, 1 }, {}, 2, true, DEFINE, "length", "3", "", false, IS_FALSE, 2,
      "0,1", true },
    { "writable true on a read-only length", { 0, 1 }, {}, 2, true, DEFINE, "length", NULL, "w", false, IS_FALSE, 2,
      "0,1", true },
    { "enumerable true is refused", { 0, 1 }, {}, 2, false, DEFINE, "length", "2", "e", false, IS_FALSE, 2, "0,1",
      false },
    { "configurable true is refused", { 0, 1 }, {}, 2, false, DEFINE, "length", NULL, "c", true, IS_TYPE_ERROR, 2,
      "0,1", false },
    { "a getter is refused", { 0, 1 }, {}, 2, false, DEFINE, "length", NULL, "g", false, IS_FALSE, 2, "0,1", false },
    { "a bad value fails before the refusal", { 0, 1 }, {}, 2, false, DEFINE, "length", "-1", "e", false,
      IS_RANGE_ERROR, 2, "0,1", false },
    { "enumerable and configurable false are accepted", { 0, 1 }, {}, 2, false, DEFINE, "length", "1", "-e-c", false,
      IS_TRUE, 1, "0", false },
    { "truncated and made read-only", { 0, 1, 2, 3, 4 }, {}, 5, false, DEFINE, "length", "1", "-w", false, IS_TRUE, 1,
      "0", true },
    { "made read-only even when stopped", { 0, 1, 2, 4 }, { 3 }, 5, false, DEFINE, "length", "2", "-w", false,
      IS_FALSE, 4, "0,1,2,3", true },
  };

  for (const auto &c : cases)
  {
    SCOPED_TRACE (c.what);
    // The order of the set-up steps matters: elements first, then the start length, and the
    // read-only mark last, because a read-only length would refuse the growth that the earlier
    // steps cause.
    ecma_object_t *array_p = array ();

    for (uint32_t index : c.loose)
    {
      ecma_string_t *index_p = ecma_new_ecma_string_from_uint32 (index);
      EXPECT_EQ (ecma_op_object_put (array_p, index_p, ECMA_VALUE_BOOLEAN_TRUE, true), ECMA_VALUE_BOOLEAN_TRUE);
      ecma_deref_ecma_string (index_p);
    }
    for (uint32_t index : c.fixed)
    {
      // In the stopping rows element 3 is created after element 4. Truncation still has to remove
      // 4 before it meets 3, so it must go by index and not by order of creation.
      ecma_string_t *index_p = ecma_new_ecma_string_from_uint32 (index);
      ecma_prop_descriptor_t desc = data_desc (ECMA_VALUE_BOOLEAN_TRUE, "we-c");
      EXPECT_EQ (ecma_op_object_define_own_property (array_p, index_p, &desc, true), ECMA_VALUE_BOOLEAN_TRUE);
      ecma_deref_ecma_string (index_p);
    }
    // The length is only ever raised here, since lowering it would delete elements just made. Rows
    // such as { 16777216 } with 16777217 already get their length from the element and skip this
    // step, which also keeps them clear of the cast below: a 32-bit float would round the number.
    if (c.start_length > length_of (array_p))
    {
      ecma_value_t start_length = ecma_make_number_value ((ecma_number_t) c.start_length);
      EXPECT_EQ (ecma_op_array_object_set_length (array_p, start_length, 0), ECMA_VALUE_BOOLEAN_TRUE);
      ecma_free_value (start_length);
    }
    if (c.is_read_only)
    {
      // An empty value means that the descriptor names no value, so only the writable attribute
      // changes.
      ecma_prop_descriptor_t desc = data_desc (ECMA_VALUE_EMPTY, "-w");
      EXPECT_EQ (ecma_op_object_define_own_property (array_p, name ("length"), &desc, true), ECMA_VALUE_BOOLEAN_TRUE);
    }
    // A wrong starting state would make the later checks meaningless, so a mismatch ends the test
    // at once.
    ASSERT_EQ (length_of (array_p), c.start_length);

    ecma_value_t value = c.value != NULL ? value_of_text (c.value) : ECMA_VALUE_EMPTY;
    ecma_value_t completion;

    if (c.op == PUT)
    {
      completion = ecma_op_object_put (array_p, name (c.property), value, c.is_throw);
    }
    else
    {
      ecma_prop_descriptor_t desc = data_desc (value, c.attributes);
      if (strchr (c.attributes, 'g') != NULL)
      {
        // Naming a getter, even an undefined one, makes this an accessor descriptor, which cannot
        // replace the data property length.
        desc.flags |= ECMA_PROP_IS_GET_DEFINED; /* get: undefined */
      }
      completion = ecma_op_object_define_own_property (array_p, name (c.property), &desc, c.is_throw);
    }
    // The operation does not take over the reference, so it is released here whether the operation
    // succeeded or not.
    ecma_free_value (value);

    EXPECT_EQ (outcome (completion), c.expected);
    // When { 0, 1, 2, 4 } with the fixed element 3 is cut to 2, element 4 goes, element 3 stays,
    // and the length ends at 3 + 1 = 4: neither the old 5 nor the wanted 2.
    EXPECT_EQ (length_of (array_p), c.length);
    EXPECT_EQ (own_names (array_p, true), c.names);
    // A definition that asks for writable false applies it even when its truncation was stopped
    // and the result is false.
    EXPECT_EQ (is_length_read_only (array_p), c.is_read_only_after);
  }
}

TEST_F (array_object_test, an_object_length_converts_twice_and_errors_change_nothing)
{
  ecma_object_t *array_p = array ({ ECMA_VALUE_BOOLEAN_TRUE, ECMA_VALUE_BOOLEAN_TRUE, ECMA_VALUE_BOOLEAN_TRUE });
  ecma_object_t *length_object_p = hold (ecma_make_object_value (ecma_op_create_object_object_noarg ()));

  ecma_value_t value_of = ecma_make_object_value (host_function (counting_value_of));
  EXPECT_EQ (ecma_op_object_put (length_object_p, name ("valueOf"), value_of, true), ECMA_VALUE_BOOLEAN_TRUE);

  EXPECT_EQ (ecma_op_object_put (array_p, name ("length"), ecma_make_object_value (length_object_p), true),
             ECMA_VALUE_BOOLEAN_TRUE);
  // Setting a length converts the value once with ToUint32 and once with ToNumber to compare the
  // two, so valueOf runs twice for one assignment.
  EXPECT_EQ (value_of_calls, 2u);
  EXPECT_EQ (length_of (array_p), 2);
  EXPECT_EQ (own_names (array_p, true), "0,1");

  /* Defining with the object as value converts twice too. */
  ecma_prop_descriptor_t desc = data_desc (ecma_make_object_value (length_object_p), "");
  EXPECT_EQ (ecma_op_object_define_own_property (array_p, name ("length"), &desc, true), ECMA_VALUE_BOOLEAN_TRUE);
  // The counter was not cleared in between, so two more calls make four. The length is already 2,
  // and the definition leaves it there.
  EXPECT_EQ (value_of_calls, 4u);

  value_of = ecma_make_object_value (host_function (throwing_value_of));
  EXPECT_EQ (ecma_op_object_put (length_object_p, name ("valueOf"), value_of, true), ECMA_VALUE_BOOLEAN_TRUE);
  value_of_calls = 0;

  EXPECT_EQ (error_kind (ecma_op_object_put (array_p, name ("length"), ecma_make_object_value (length_object_p), true)),
             ECMA_STD_ERROR_URI);
  // The first conversion throws, so the second is not attempted and the array keeps its length and
  // elements.
  EXPECT_EQ (value_of_calls, 1u);
  EXPECT_EQ (length_of (array_p), 2);
  EXPECT_EQ (own_names (array_p, true), "0,1");
}

TEST_F (array_object_test, truncation_leaves_no_cached_element_behind)
{
  ecma_object_t *array_p = array ();

  for (uint32_t i = 0; i < 40; i++) /* enough for a hash map of the properties */
  {
    ecma_string_t *index_p = ecma_new_ecma_string_from_uint32 (i);
    EXPECT_EQ (ecma_op_object_put (array_p, index_p, ecma_make_integer_value ((ecma_integer_value_t) i), true),
               ECMA_VALUE_BOOLEAN_TRUE);
    // The search itself fills the cache, which gives truncation a cached entry to remove for each
    // index.
    EXPECT_NE (ecma_find_named_property (array_p, index_p), nullptr); /* into the lookup cache */
    ecma_deref_ecma_string (index_p);
  }

  EXPECT_EQ (ecma_op_object_put (array_p, name ("length"), ecma_make_integer_value (10), true),
             ECMA_VALUE_BOOLEAN_TRUE);

  for (uint32_t i = 0; i < 40; i++)
  {
    ecma_string_t *index_p = ecma_new_ecma_string_from_uint32 (i);
    // Only the indices 10 to 39 were removed; the lower ones may rightly still be cached and are
    // left out.
    if (i >= 10)
    {
      // The cache is asked on its own before the full search below, so a stale entry shows up here
      // directly and not only through what the search makes of it.
      EXPECT_EQ (ecma_lcache_lookup (array_p, index_p), nullptr) << i;
      EXPECT_EQ (ecma_find_named_property (array_p, index_p), nullptr) << i;
    }
    ecma_deref_ecma_string (index_p);
  }

  /* A new element of a removed index is found, not its predecessor. */
  EXPECT_EQ (ecma_op_object_put (array_p, name ("20"), ecma_make_integer_value (-5), true), ECMA_VALUE_BOOLEAN_TRUE);
  // The removed element held 20, so reading -5 shows that the new property is used. Writing index
  // 20 also raises the length from 10 to 21.
  EXPECT_EQ (get_number (array_p, "20"), -5);
  EXPECT_EQ (length_of (array_p), 21);
}

TEST_F (array_object_test, length_is_listed_last_never_enumerable_and_never_deleted)
{
  ecma_object_t *array_p = array ({ ECMA_VALUE_BOOLEAN_TRUE, ECMA_VALUE_BOOLEAN_FALSE });
  EXPECT_EQ (ecma_op_object_put (array_p, name ("x"), ECMA_VALUE_BOOLEAN_TRUE, true), ECMA_VALUE_BOOLEAN_TRUE);

  // With false the list includes names that are not enumerable. The name x was added after
  // creation and still comes before length.
  EXPECT_EQ (own_names (array_p, false), "0,1,x,length");
  EXPECT_EQ (own_names (array_p, true), "0,1,x");

  // The last argument decides how a refusal is reported: false as the result here, a type error in
  // the next call.
  EXPECT_EQ (ecma_op_object_delete (array_p, name ("length"), false), ECMA_VALUE_BOOLEAN_FALSE);
  EXPECT_EQ (error_kind (ecma_op_object_delete (array_p, name ("length"), true)), ECMA_STD_ERROR_TYPE);
  EXPECT_EQ (length_of (array_p), 2);

  ecma_prop_descriptor_t desc;
  ASSERT_TRUE (ecma_op_object_get_own_property_descriptor (array_p, name ("length"), &desc));
  // All attributes are given, but of the three attribute values only writable is set; enumerable
  // and configurable are absent and therefore false.
  EXPECT_EQ (desc.flags,
             ECMA_PROP_IS_VALUE_DEFINED | ECMA_PROP_IS_WRITABLE_DEFINED | ECMA_PROP_IS_WRITABLE
               | ECMA_PROP_IS_ENUMERABLE_DEFINED | ECMA_PROP_IS_CONFIGURABLE_DEFINED);
  EXPECT_EQ (desc.value, ecma_make_integer_value (2));
  ecma_free_property_descriptor (&desc);

  /* Deleting the last element keeps the length. */
  EXPECT_EQ (ecma_op_object_delete (array_p, name ("1"), true), ECMA_VALUE_BOOLEAN_TRUE);
  // Length grows with writes past the end but does not shrink when an element is deleted, so index
  // 1 is simply a hole now.
  EXPECT_EQ (length_of (array_p), 2);
  EXPECT_EQ (own_names (array_p, true), "0,x");
}
TEST_F (array_object_test, scripts_grow_and_truncate_arrays)
{
  const struct
  {
    const char *source;
    const char *expected;
  } cases[] = {
    { "var a = [1, 2, 3, 4, 5]; a.length = 2; a.length + ',' + a[2] + ',' + a[1]", "2,undefined,2" },
    { "var a = []; a[10] = 1; a.length", "11" },
    { "var a = []; a[4294967295] = 2; a.length + ',' + a[4294967295]", "0,2" },
#if ZORVY_NUMBER_TYPE_FLOAT64
    { "var a = []; a[4294967294] = 1; var l = a.length; a.length = 0; l + ',' + a.length + ',' + a[4294967294]",
      "4294967295,0,undefined" },
#endif /* ZORVY_NUMBER_TYPE_FLOAT64 */
    { "var a = [1, , 3]; var k = ''; for (var i in a) k += i; k + a.length", "023" },
    { "[].length = -1", "<error 3>" },
    { "var a = [1, 2]; a.length = '1'; a.length", "1" },
    { "var a = [1, 2]; delete a.length", "false" },
  };

  for (const auto &c : cases)
  {
    // The result is compared as text, and an uncaught error appears as a text of its own. For [1,
    // , 3] the loop collects the names 0 and 2, and the appended length 3 completes "023".
    EXPECT_EQ (run (c.source), c.expected) << c.source;
  }
}
} /* namespace */
