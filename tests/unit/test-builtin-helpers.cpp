/* Shared built-in helpers: class texts, element toLocaleString, clamping, search, data properties, names, concat. */
#include <math.h>

#include <string>
#include <vector>

#include "ecma-array-object.h"
#include "ecma-builtin-helpers.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-function-object.h"
#include "ecma-objects.h"
#include "ecma-value-fixture.h"

namespace {

// Casting NAN and INFINITY to ecma_number_t lets the tables below serve both number widths, since
// the engine can be built with or without ZORVY_NUMBER_TYPE_FLOAT64.
const ecma_number_t nan_number = (ecma_number_t) NAN;
const ecma_number_t inf_number = (ecma_number_t) INFINITY;

/* What the host toLocaleString saw and how often it ran. */
ecma_value_t seen_this;
// This is a namespace global because the engine calls host_to_locale as a plain function that
// cannot reach the fixture. SetUp clears it, so each test counts from zero.
uint32_t host_calls;

// Host function that records its this value, counts the call and returns the number 42. The tests
// install it both as toLocaleString and as valueOf. A number is returned, not a string, so that a
// result of "42" proves the caller ran ToString on it.
zorvy_api_value_t
host_to_locale (const zorvy_api_value_t function_obj,
                const zorvy_api_value_t this_val,
                const zorvy_api_value_t args_p[],
                const zorvy_length_t args_count)
{
  (void) function_obj;
  (void) args_p;
  // The helpers must call toLocaleString and valueOf without arguments.
  EXPECT_EQ (args_count, 0u);
  // The value is stored without taking a reference. Comparing it with another object value works
  // as long as the test itself holds that object.
  seen_this = this_val;
  host_calls++;
  return ecma_make_integer_value (42);
}

// Fixture that owns the values a test creates. Whatever goes through hold, directly or by way of
// object, array, builtin or held_str, is released in TearDown, so tests can pass the raw pointers
// around freely. Values made with plain str or returned by get stay with the caller, who must free
// them.
class builtin_helpers_test : public ecma_value_test
{
protected:
  void SetUp () override
  {
    // The base is set up first and torn down last, so that held values are released while the base
    // fixture is still in place.
    ecma_value_test::SetUp ();
    seen_this = ECMA_VALUE_UNDEFINED;
    host_calls = 0;
  }

  void TearDown () override
  {
    // Each entry stands for one reference, so an object that was held several times, such as a
    // built-in fetched by two calls of builtin, is released just as many times.
    for (const ecma_value_t value : held)
    {
      ecma_free_value (value);
    }
    held.clear ();
    ecma_value_test::TearDown ();
  }

  /* The test keeps the value until it ends. */
  ecma_value_t hold (ecma_value_t value)
  {
    // Takes over the caller's reference and returns the same value for borrowing. Freeing the
    // result as well would release it twice.
    held.push_back (value);
    return value;
  }

  // Makes an empty ordinary object that inherits from Object.prototype. The pointer is borrowed
  // from the held value and stays usable until the test ends.
  ecma_object_t *object ()
  {
    ecma_object_t *proto_p = ecma_builtin_get (ECMA_BUILTIN_ID_OBJECT_PROTOTYPE);
    ecma_object_t *obj_p = ecma_create_object (proto_p, 0, ECMA_OBJECT_TYPE_GENERAL);
    // ecma_builtin_get hands out a reference, which is given back once the new object has its
    // prototype.
    ecma_deref_object (proto_p);
    hold (ecma_make_object_value (obj_p));
    return obj_p;
  }

  // Builds a held array from the items. An ECMA_VALUE_ELISION_HOLE item leaves its index without a
  // property, so the array has the full length but a gap there.
  ecma_object_t *array (std::vector<ecma_value_t> items)
  {
    // NULL is passed for no items because data () of an empty vector gives no pointer that may be
    // read.
    const ecma_value_t array_value =
      ecma_op_create_array_object (items.empty () ? NULL : items.data (), (ecma_length_t) items.size (), false);
    return ecma_get_object_from_value (hold (array_value));
  }

  ecma_object_t *builtin (ecma_builtin_ident_t id)
  {
    // Every call takes one more reference to the same built-in object and leaves it to TearDown.
    // The object is shared, so a property put on it is seen by all objects that inherit from it.
    return ecma_get_object_from_value (hold (ecma_make_object_value (ecma_builtin_get (id))));
  }

  ecma_value_t held_str (const char *text_p)
  {
    return hold (str (text_p));
  }

  /* Stores value (borrowed) under name with [[Put]]. */
  static void put (ecma_object_t *obj_p, const char *name_p, ecma_value_t value)
  {
    ecma_value_t name = str (name_p);
    // The last argument asks for a throw, so a refused store comes back as an error value and
    // fails the comparison instead of passing unnoticed.
    EXPECT_EQ (ecma_op_object_put (obj_p, ecma_get_string_from_value (name), value, true), ECMA_VALUE_BOOLEAN_TRUE);
    ecma_free_value (name);
  }

  // Reads with [[Get]], so the prototype chain is searched and getters run. The caller owns the
  // returned value and must free it.
  static ecma_value_t get (ecma_object_t *obj_p, const char *name_p)
  {
    ecma_value_t name = str (name_p);
    const ecma_value_t value = ecma_op_object_get (obj_p, ecma_get_string_from_value (name));
    ecma_free_value (name);
    return value;
  }

  // Looks at the object itself only, which is what tells a hole from a value that get would find
  // on a prototype.
  static bool has_own (ecma_object_t *obj_p, const char *name_p)
  {
    ecma_value_t name = str (name_p);
    const bool has = ecma_op_object_has_own_property (obj_p, ecma_get_string_from_value (name));
    ecma_free_value (name);
    return has;
  }

  /* Attribute flags of an own data property. */
  static uint16_t attributes (ecma_object_t *obj_p, const char *name_p)
  {
    ecma_value_t name = str (name_p);
    ecma_prop_descriptor_t desc;
    const bool found = ecma_op_object_get_own_property_descriptor (obj_p, ecma_get_string_from_value (name), &desc);
    ecma_free_value (name);
    EXPECT_TRUE (found) << name_p;
    // The descriptor is filled in only for a property that was found, so it is neither read nor
    // released here. The 0 returned equals the result for a property with no attributes, and the
    // failed expectation above tells the two apart.
    if (!found)
    {
      return 0;
    }
    // The mask drops the bits that say which descriptor fields are defined, so the result can be
    // compared with a plain combination of the three attributes. The flags are copied before the
    // descriptor is released.
    const uint16_t flags = (uint16_t) (desc.flags
                                       & (ECMA_PROP_IS_WRITABLE | ECMA_PROP_IS_ENUMERABLE | ECMA_PROP_IS_CONFIGURABLE));
    ecma_free_property_descriptor (&desc);
    return flags;
  }

  static uint32_t length_of (ecma_object_t *obj_p)
  {
    const ecma_value_t length = ecma_op_object_get_by_magic_id (obj_p, LIT_MAGIC_STRING_LENGTH);
    EXPECT_TRUE (ecma_is_value_number (length));
    const uint32_t result = (uint32_t) ecma_get_number_from_value (length);
    ecma_free_value (length);
    return result;
  }

  /* The elements of an array as texts, "-" for a hole. */
  static std::vector<std::string> element_texts (ecma_object_t *array_p)
  {
    std::vector<std::string> texts;
    const uint32_t length = length_of (array_p);
    for (uint32_t i = 0; i < length; i++)
    {
      const std::string index = std::to_string (i);
      // The check comes before the read because get also searches the prototypes. With "1" set on
      // Array.prototype, as the concat test does, a hole at index 1 would otherwise show up as the
      // inherited text.
      if (!has_own (array_p, index.c_str ()))
      {
        texts.push_back ("-");
        continue;
      }
      const ecma_value_t element = get (array_p, index.c_str ());
      // ToString yields a new string that take_text consumes, while the element read by get still
      // has to be freed on its own.
      texts.push_back (take_text (ecma_op_to_string (element)));
      ecma_free_value (element);
    }
    return texts;
  }

  /* An object whose ToString and ToNumber raise a TypeError; the test holds it. */
  ecma_value_t throwing_object ()
  {
    // Both methods are set to the same thrower, so the conversion fails whether it asks for a
    // string, which tries toString first, or for a number, which tries valueOf first.
    ecma_object_t *obj_p = object ();
    ecma_object_t *thrower_p = builtin (ECMA_BUILTIN_ID_TYPE_ERROR_THROWER);
    put (obj_p, "toString", ecma_make_object_value (thrower_p));
    put (obj_p, "valueOf", ecma_make_object_value (thrower_p));
    return ecma_make_object_value (obj_p);
  }

  // Each call creates a separate function object, but all of them run host_to_locale and share
  // host_calls and seen_this.
  ecma_value_t host_to_locale_function ()
  {
    return hold (ecma_make_object_value (ecma_op_create_external_function_object (host_to_locale)));
  }

  // Values whose references belong to the running test, one reference per entry.
  std::vector<ecma_value_t> held;
};

/* ------------------------------------------------------------ class texts */

TEST_F (builtin_helpers_test, class_text_of_every_class)
{
  /* An unmapped arguments object is a class object of class Arguments. */
  ecma_object_t *proto_p = ecma_builtin_get (ECMA_BUILTIN_ID_OBJECT_PROTOTYPE);
  // The object is assembled by hand, without running a function. It needs ECMA_OBJECT_CLASS_SIZE
  // because the class fields written below lie in the extended part, beyond a plain object.
  ecma_object_t *arguments_p = ecma_create_object (proto_p, ECMA_OBJECT_CLASS_SIZE, ECMA_OBJECT_TYPE_CLASS);
  ecma_deref_object (proto_p);
  ((ecma_object_ext_t *) arguments_p)->u.class_prop.class_id = LIT_MAGIC_STRING_ARGUMENTS_UL;
  ((ecma_object_ext_t *) arguments_p)->u.class_prop.u.value = 0;
  hold (ecma_make_object_value (arguments_p));

  ecma_object_t *global_p = builtin (ECMA_BUILTIN_ID_GLOBAL);
  // isNaN stands for a function that is a built-in routine; the host function and
  // Function.prototype in the table cover two other kinds of callable object.
  const ecma_value_t is_nan = hold (ecma_op_object_get_by_magic_id (global_p, LIT_MAGIC_STRING_IS_NAN));

  // The table owns nothing: heap values in it are held by the fixture and the rest are simple
  // values or small integers. Primitives give the name of their wrapper class, and built-in
  // prototypes give the class they belong to, so Array.prototype reads as an array and not as a
  // plain object.
  const struct
  {
    ecma_value_t value;
    const char *expected;
  } cases[] = {
    { ECMA_VALUE_UNDEFINED, "[object Undefined]" },
    { ECMA_VALUE_JS_NULL, "[object Null]" },
    { ecma_make_integer_value (5), "[object Number]" },
    { hold (ecma_make_number_value ((ecma_number_t) 0.5)), "[object Number]" },
    { held_str ("text"), "[object String]" },
    { ECMA_VALUE_BOOLEAN_TRUE, "[object Boolean]" },
    { ecma_make_object_value (object ()), "[object Object]" },
    { ecma_make_object_value (global_p), "[object Object]" },
    { ecma_make_object_value (array ({})), "[object Array]" },
    { ecma_make_object_value (builtin (ECMA_BUILTIN_ID_ARRAY_PROTOTYPE)), "[object Array]" },
    { ecma_make_object_value (arguments_p), "[object Arguments]" },
    { is_nan, "[object Function]" },
    { host_to_locale_function (), "[object Function]" },
    { ecma_make_object_value (builtin (ECMA_BUILTIN_ID_FUNCTION_PROTOTYPE)), "[object Function]" },
    { hold (ecma_make_object_value (ecma_new_standard_error (ECMA_STD_ERROR_RANGE))), "[object Error]" },
    { ecma_make_object_value (builtin (ECMA_BUILTIN_ID_TYPE_ERROR_PROTOTYPE)), "[object Error]" },
    { ecma_make_object_value (builtin (ECMA_BUILTIN_ID_STRING_PROTOTYPE)), "[object String]" },
    { ecma_make_object_value (builtin (ECMA_BUILTIN_ID_BOOLEAN_PROTOTYPE)), "[object Boolean]" },
    { ecma_make_object_value (builtin (ECMA_BUILTIN_ID_NUMBER_PROTOTYPE)), "[object Number]" },
    { ecma_make_object_value (builtin (ECMA_BUILTIN_ID_REGEXP_PROTOTYPE)), "[object RegExp]" },
#if ZORVY_NUMBER_TYPE_FLOAT64
    { ecma_make_object_value (builtin (ECMA_BUILTIN_ID_DATE_PROTOTYPE)), "[object Date]" },
#endif
    { ecma_make_object_value (builtin (ECMA_BUILTIN_ID_MATH)), "[object Math]" },
    { ecma_make_object_value (builtin (ECMA_BUILTIN_ID_JSON)), "[object JSON]" },
  };

  // The helper only borrows the value and returns a new string, which take_text consumes.
  for (const auto &c : cases)
  {
    EXPECT_EQ (take_text (ecma_builtin_helper_object_to_string (c.value)), c.expected);
  }

  /* An object is not converted: its throwing toString and valueOf are never called. */
  EXPECT_EQ (take_text (ecma_builtin_helper_object_to_string (throwing_object ())), "[object Object]");
}

/* ----------------------------------------------------- toLocaleString step */

TEST_F (builtin_helpers_test, to_locale_string_of_one_element)
{
  // A plain object with index names serves as the list, since the helper takes an object and an
  // index and does not require an array.
  ecma_object_t *obj_p = object ();
  ecma_object_t *with_host_p = object ();
  ecma_object_t *not_callable_p = object ();
  ecma_object_t *throwing_p = object ();

  // The three variants cover a method that works, a property that is not callable and a method
  // that throws.
  put (with_host_p, "toLocaleString", host_to_locale_function ());
  put (not_callable_p, "toLocaleString", ecma_make_integer_value (1));
  put (throwing_p, "toLocaleString", ecma_make_object_value (builtin (ECMA_BUILTIN_ID_TYPE_ERROR_THROWER)));

  put (obj_p, "0", ECMA_VALUE_UNDEFINED);
  put (obj_p, "1", ECMA_VALUE_JS_NULL);
  put (obj_p, "2", ecma_make_object_value (with_host_p));
  put (obj_p, "3", ecma_make_object_value (not_callable_p));
  put (obj_p, "4", ecma_make_object_value (throwing_p));
  put (obj_p, "5", ECMA_VALUE_BOOLEAN_TRUE);

  // Undefined, null and a missing element all give the empty text and no error.
  EXPECT_EQ (take_text (ecma_builtin_helper_get_to_locale_string_at_index (obj_p, 0)), "");
  EXPECT_EQ (take_text (ecma_builtin_helper_get_to_locale_string_at_index (obj_p, 1)), "");
  EXPECT_EQ (take_text (ecma_builtin_helper_get_to_locale_string_at_index (obj_p, 9)), ""); /* absent */
  EXPECT_EQ (host_calls, 0u);

  /* The function's result goes through ToString; the element is its this value. */
  EXPECT_EQ (take_text (ecma_builtin_helper_get_to_locale_string_at_index (obj_p, 2)), "42");
  EXPECT_EQ (host_calls, 1u);
  // Object values are compared by identity, so this shows that the method received the element
  // itself and not a copy or the list.
  EXPECT_EQ (seen_this, ecma_make_object_value (with_host_p));

  // Both failures are TypeErrors but arise differently: the number 1 at index 3 cannot be called,
  // while the method at index 4 is called and its own error is passed on.
  EXPECT_EQ (error_kind (ecma_builtin_helper_get_to_locale_string_at_index (obj_p, 3)), ECMA_STD_ERROR_TYPE);
  EXPECT_EQ (error_kind (ecma_builtin_helper_get_to_locale_string_at_index (obj_p, 4)), ECMA_STD_ERROR_TYPE);

  /* A primitive element is converted with ToObject first: the method sees its wrapper. */
  ecma_object_t *object_prototype_p = builtin (ECMA_BUILTIN_ID_OBJECT_PROTOTYPE);
  // A boolean wrapper reaches Object.prototype through Boolean.prototype, so the host function set
  // here is the one found for element 5. It replaces the inherited toLocaleString for every
  // ordinary object in the rest of the test.
  put (object_prototype_p, "toLocaleString", host_to_locale_function ());
  EXPECT_EQ (take_text (ecma_builtin_helper_get_to_locale_string_at_index (obj_p, 5)), "42");
  ASSERT_TRUE (ecma_is_value_object (seen_this));
  EXPECT_EQ (ecma_object_get_class_name (ecma_get_object_from_value (seen_this)), LIT_MAGIC_STRING_BOOLEAN_UL);
  seen_this = ECMA_VALUE_UNDEFINED; /* released with the call */

  /* A failing [[Get]] of the element itself is passed up. */
  ecma_object_t *getter_obj_p = object ();
  ecma_prop_descriptor_t desc = ecma_make_empty_property_descriptor ();
  // Only the getter is marked as defined, which makes this an accessor property. It goes through
  // define_own_property because [[Put]] can only store a value.
  desc.flags = ECMA_PROP_IS_GET_DEFINED;
  desc.get_fn_p = builtin (ECMA_BUILTIN_ID_TYPE_ERROR_THROWER);
  ecma_value_t zero = str ("0");
  EXPECT_EQ (ecma_op_object_define_own_property (getter_obj_p, ecma_get_string_from_value (zero), &desc, true),
             ECMA_VALUE_BOOLEAN_TRUE);
  ecma_free_value (zero);
  EXPECT_EQ (error_kind (ecma_builtin_helper_get_to_locale_string_at_index (getter_obj_p, 0)), ECMA_STD_ERROR_TYPE);
}

/* --------------------------------------------------------- index clamping */

TEST_F (builtin_helpers_test, relative_indices_count_from_the_end_after_truncation)
{
  // The index is truncated toward zero, a negative one is added to the length, and the result is
  // clamped to 0..length. For length 5, -4.9 becomes -4 and gives 5 - 4 = 1, where rounding down
  // would give 0. For -7 the sum is -2, which clamps to 0.
  const struct
  {
    uint32_t length;
    // The index stays a number, not an integer, so that NaN, infinities, fractions and values
    // beyond 32 bits reach the helper as they are.
    ecma_number_t index;
    // The large rows guard the arithmetic. 3000000000 is above the signed 32-bit range, so it must
    // not pass through int32_t. For length 4294967295 and index -1 the result is 4294967294, which
    // single precision cannot represent, so the subtraction has to be done on integers.
    uint32_t expected;
  } cases[] = {
    { 5, -1, 4 },
    { 5, -7, 0 },
    { 5, -5, 0 },
    { 5, (ecma_number_t) -4.9, 1 },
    { 5, 7, 5 },
    { 5, 5, 5 },
    { 5, nan_number, 0 },
    { 5, (ecma_number_t) 2.9, 2 },
    { 5, 0, 0 },
    { 5, (ecma_number_t) -0.0, 0 },
    { 5, (ecma_number_t) -0.5, 0 }, /* truncates to -0: the start, not the end */
    { 3, (ecma_number_t) -0.999, 0 },
    { 5, inf_number, 5 },
    { 5, -inf_number, 0 },
    { 0, -1, 0 },
    { 0, 1, 0 },
    { 4294967295u, (ecma_number_t) 4294967295.0, 4294967295u },
    { 4294967295u, (ecma_number_t) 1e10, 4294967295u },
    { 4294967295u, -1, 4294967294u },
    { 4294967295u, (ecma_number_t) -1e10, 0 },
    { 4294967295u, (ecma_number_t) 3e9, ZORVY_NUMBER_TYPE_FLOAT64 ? 3000000000u : (uint32_t) (float) 3e9 },
  };

  for (const auto &c : cases)
  {
    EXPECT_EQ (ecma_builtin_helper_array_index_normalize (c.length, c.index), c.expected)
      << c.length << " " << (double) c.index;
  }
}

// Unlike the relative indices above, a negative position does not count from the end but clamps to
// 0. The position 4294967297 is 2^32 + 1: cut to 32 bits it would become 1, whereas the right
// answer for length 3 is 3.
TEST_F (builtin_helpers_test, string_positions_clamp_without_wrapping)
{
  const struct
  {
    uint32_t length;
    // Decides NaN only: true gives 0, the start for a forward search, and false gives the length,
    // the start for a backward one. Negative infinity gives 0 and positive infinity the length
    // even when it is false.
    bool nan_to_zero;
    ecma_number_t index;
    uint32_t expected;
  } cases[] = {
    { 3, true, (ecma_number_t) 4294967297.0, 3 },
    { 3, true, (ecma_number_t) -0.0, 0 },
    { 3, true, -1, 0 },
    { 3, false, -inf_number, 0 },
    { 3, false, inf_number, 3 },
    { 3, true, nan_number, 0 },
    { 3, false, nan_number, 3 },
    { 3, true, (ecma_number_t) 1.7, 1 },
    { 3, true, 3, 3 },
    { 3, true, (ecma_number_t) 2.5, 2 },
    { 0, false, 1, 0 },
  };

  for (const auto &c : cases)
  {
    EXPECT_EQ (ecma_builtin_helper_string_index_normalize (c.length, c.nan_to_zero, c.index), c.expected)
      << c.length << " " << (double) c.index;
  }
}

/* ------------------------------------------------------- substring search */

#define GRINNING "\xed\xa0\xbd\xed\xb8\x80" /* U+1F600 as two CESU-8 surrogates */
// One half of the pair above. Each half takes three bytes but counts as one string position, so
// the pair takes two, and either half can be searched for alone.
#define HIGH_D83D "\xed\xa0\xbd"
#define LOW_DE00 "\xed\xb8\x80"

// Runs both directions through one helper. A position is clamped to the text first; a forward
// search then takes the first match starting at or after it, a backward search the last match
// starting at or before it. In "abcabc" the text "bc" starts at 1 and 4, so searching backward
// from 3 gives 1 and from 4 gives 4.
TEST_F (builtin_helpers_test, index_of_and_last_index_of)
{
  const ecma_value_t none = ECMA_VALUE_UNDEFINED;
  auto at = [] (int32_t position) { return ecma_make_integer_value (position); };

  const struct
  {
    const char *text;
    const char *search;
    ecma_value_t position; /* simple or small integer */
    // True searches forward like indexOf, false backward like lastIndexOf.
    bool first;
    // The result counts code units, not bytes, and is -1 when nothing matches. In the row with two
    // accented letters around "a", the second one starts at byte 3 but at position 2, because the
    // first takes two bytes.
    int32_t expected;
  } cases[] = {
    { "abc", "", at (2), true, 2 },
    { "abc", "", at (1), false, 1 },
    { "abc", "", none, false, 3 }, /* no position: from the end */
    { "abc", "", at (7), true, 3 },
    { "abcabc", "bc", none, true, 1 },
    { "abcabc", "bc", none, false, 4 },
    { "abcabc", "bc", at (2), true, 4 },
    { "abcabc", "bc", at (3), false, 1 },
    { "abcabc", "bc", at (4), false, 4 },
    { "abcabc", "bc", at (5), true, -1 },
    { "abcabc", "abc", at (3), true, 3 },
    { "abcabc", "abc", at (-4), false, 0 },
    { "abc", "abcd", none, true, -1 },
    { "abc", "abcd", none, false, -1 },
    { "abc", "c", at (10), true, -1 },
    { "abc", "c", at (10), false, 2 },
    { "abc", "a", at (-5), true, 0 },
    { "abc", "a", at (0), false, 0 },
    { "abc", "c", at (0), false, -1 },
    { "aaa", "aa", none, false, 1 },
    { "aaa", "aa", none, true, 0 },
    { "abab", "abb", none, true, -1 },
    { "xab", "abc", none, false, -1 }, /* a candidate that runs into the end */
    { "", "", none, true, 0 },
    { "", "a", none, false, -1 },
    { "\xc3\xa9" "a\xc3\xa9", "\xc3\xa9", at (1), true, 2 },
    { "\xc3\xa9" "a\xc3\xa9", "\xc3\xa9", at (1), false, 0 },
    { "a" GRINNING "b", "b", none, true, 3 },
    { "a" GRINNING "b", LOW_DE00, none, true, 2 },
    { "a" GRINNING "b" GRINNING, GRINNING, none, false, 4 },
    { "a" GRINNING "b" GRINNING, HIGH_D83D, at (3), false, 1 },
    { "\xe4\xb8\x80\xe4\xb8\x81\xe4\xb8\x80", "\xe4\xb8\x80", at (1), true, 2 },
  };

  for (const auto &c : cases)
  {
    const ecma_value_t text = str (c.text);
    const ecma_value_t search = str (c.search);
    const ecma_value_t ret = ecma_builtin_helper_string_prototype_object_index_of (text, search, c.position, c.first);
    // Comparing the raw values is enough because small integers are encoded in the value itself.
    EXPECT_EQ (ret, ecma_make_integer_value (c.expected)) << c.text << " / " << c.search << " " << c.first;
    ecma_free_value (ret);
    ecma_free_value (search);
    ecma_free_value (text);
  }
}

// The order is this, then search, then position, and it can be observed because conversions may
// run script functions. In the first check 12312 becomes "12312", and "3" searched from position 1
// is found at 2.
TEST_F (builtin_helpers_test, index_of_converts_in_order_and_stops_at_the_first_failure)
{
  /* this, search and position are converted: a number this, a number search, a string position. */
  EXPECT_EQ (ecma_builtin_helper_string_prototype_object_index_of (ecma_make_integer_value (12312),
                                                                   ecma_make_integer_value (3),
                                                                   held_str ("1"),
                                                                   true),
             ecma_make_integer_value (2));
  // "x" converts to NaN, which in a backward search stands for the length 3, so the "1" at
  // position 1 is found.
  EXPECT_EQ (ecma_builtin_helper_string_prototype_object_index_of (held_str ("a1a"),
                                                                   ecma_make_integer_value (1),
                                                                   held_str ("x"),
                                                                   false),
             ecma_make_integer_value (1)); /* NaN position: from the end */

  // Undefined and null cannot be a this value here and raise a TypeError, in both directions,
  // instead of being searched as the texts "undefined" and "null".
  EXPECT_EQ (error_kind (ecma_builtin_helper_string_prototype_object_index_of (ECMA_VALUE_UNDEFINED,
                                                                               held_str ("a"),
                                                                               ECMA_VALUE_UNDEFINED,
                                                                               true)),
             ECMA_STD_ERROR_TYPE);
  EXPECT_EQ (error_kind (ecma_builtin_helper_string_prototype_object_index_of (ECMA_VALUE_JS_NULL,
                                                                               held_str ("a"),
                                                                               ECMA_VALUE_UNDEFINED,
                                                                               false)),
             ECMA_STD_ERROR_TYPE);

  /* A position whose valueOf counts its calls is not converted once an earlier conversion failed. */
  ecma_object_t *position_p = object ();
  // Here host_to_locale acts as valueOf: host_calls tells whether the position was converted, and
  // the number 42 it returns is already a primitive, so toString is not needed.
  put (position_p, "valueOf", host_to_locale_function ());
  const ecma_value_t position = ecma_make_object_value (position_p);

  // The same object fails in turn as this value, as search text and as position.
  const ecma_value_t throwing = throwing_object ();
  const ecma_value_t a = held_str ("a");
  EXPECT_EQ (error_kind (ecma_builtin_helper_string_prototype_object_index_of (throwing, a, position, true)),
             ECMA_STD_ERROR_TYPE);
  EXPECT_EQ (error_kind (ecma_builtin_helper_string_prototype_object_index_of (a, throwing, position, true)),
             ECMA_STD_ERROR_TYPE);
  // Checked before the later calls, since the last one does convert this position and raises the
  // count.
  EXPECT_EQ (host_calls, 0u);

  EXPECT_EQ (error_kind (ecma_builtin_helper_string_prototype_object_index_of (held_str ("a"),
                                                                               held_str ("a"),
                                                                               throwing,
                                                                               true)),
             ECMA_STD_ERROR_TYPE);

  /* The counted position converts to 42. */
  EXPECT_EQ (ecma_builtin_helper_string_prototype_object_index_of (held_str ("a"), held_str ("a"), position, false),
             ecma_make_integer_value (0));
  // The position is converted exactly once. Its 42 clamps to the length 1, and searching backward
  // from there finds "a" at 0.
  EXPECT_EQ (host_calls, 1u);
}

TEST_F (builtin_helpers_test, find_index_directly)
{
  // The string pointers are borrowed from held values, so they need no release of their own.
  ecma_string_t *abc_p = ecma_get_string_from_value (held_str ("abcabc"));
  ecma_string_t *bc_p = ecma_get_string_from_value (held_str ("bc"));
  ecma_string_t *long_p = ecma_get_string_from_value (held_str ("abcabcx"));
  ecma_string_t *empty_p = ecma_get_string_from_value (held_str (""));
  // 77 is none of the positions the searches below report, so it shows whether a call wrote to the
  // output.
  ecma_length_t found = 77;

  EXPECT_TRUE (ecma_builtin_helper_string_find_index (abc_p, bc_p, true, 0, &found));
  EXPECT_EQ (found, 1u);
  // Start 6 is the length of the text. Going backward, the last place where two characters fit is
  // 6 - 2 = 4, and they match there.
  EXPECT_TRUE (ecma_builtin_helper_string_find_index (abc_p, bc_p, false, 6, &found));
  EXPECT_EQ (found, 4u);

  /* A start past the end: the empty text is found at it, other texts only backwards. */
  EXPECT_TRUE (ecma_builtin_helper_string_find_index (abc_p, empty_p, true, 9, &found));
  // The start is reported as given, although the text has only 6 characters. This function does
  // not clamp, so callers must normalize the position first; the index_of table shows the effect,
  // where "" in "abc" from 7 gives 3.
  EXPECT_EQ (found, 9u);
  EXPECT_TRUE (ecma_builtin_helper_string_find_index (abc_p, bc_p, false, 1000, &found));
  EXPECT_EQ (found, 4u);

  // The successful searches above overwrote the marker, so it is set again for the ones that must
  // fail.
  found = 77;
  EXPECT_FALSE (ecma_builtin_helper_string_find_index (abc_p, bc_p, true, 1000, &found));
  // The search text is one character longer than the text. The lengths must be compared before
  // they are subtracted, since 6 - 7 would wrap around in unsigned arithmetic.
  EXPECT_FALSE (ecma_builtin_helper_string_find_index (abc_p, long_p, true, 0, &found));
  EXPECT_FALSE (ecma_builtin_helper_string_find_index (abc_p, long_p, false, 6, &found));
  EXPECT_EQ (found, 77u); /* untouched when not found */
}

/* --------------------------------------------------------- data properties */

TEST_F (builtin_helpers_test, def_prop_defines_all_attributes_and_keeps_the_value)
{
  ecma_object_t *obj_p = object ();
  // A reference-counted string makes ownership matter: every property has to keep a reference of
  // its own, besides the one the test releases at the end.
  const ecma_value_t value = held_str ("a heap string, not a direct one");

  // Each attribute is set alone once, so swapped arguments would show, and then all together and
  // none at all.
  const struct
  {
    const char *name;
    bool writable;
    bool enumerable;
    bool configurable;
  } cases[] = {
    { "w", true, false, false },
    { "e", false, true, false },
    { "c", false, false, true },
    { "wec", true, true, true },
    { "none", false, false, false },
  };

  for (const auto &c : cases)
  {
    const ecma_value_t name = str (c.name);
    // The three attributes are followed by the throw flag. The name is only borrowed and is freed
    // right after the call, and the checks below look the property up with a new string.
    EXPECT_EQ (ecma_builtin_helper_def_prop (obj_p, ecma_get_string_from_value (name), value, c.writable,
                                             c.enumerable, c.configurable, true),
               ECMA_VALUE_BOOLEAN_TRUE);
    ecma_free_value (name);

    EXPECT_EQ (attributes (obj_p, c.name),
               (c.writable ? ECMA_PROP_IS_WRITABLE : 0) | (c.enumerable ? ECMA_PROP_IS_ENUMERABLE : 0)
                 | (c.configurable ? ECMA_PROP_IS_CONFIGURABLE : 0))
      << c.name;
    // get returns a reference that is freed here, while text only reads a value and does not
    // consume it.
    const ecma_value_t stored = get (obj_p, c.name);
    EXPECT_EQ (text (stored), text (value));
    ecma_free_value (stored);
  }

  /* Refusals follow the throw flag. */
  const ecma_value_t none = str ("none");
  EXPECT_EQ (ecma_builtin_helper_def_prop (obj_p, ecma_get_string_from_value (none), ECMA_VALUE_JS_NULL, true, true,
                                           true, false),
             ECMA_VALUE_BOOLEAN_FALSE);
  EXPECT_EQ (error_kind (ecma_builtin_helper_def_prop (obj_p, ecma_get_string_from_value (none), ECMA_VALUE_JS_NULL,
                                                       true, true, true, true)),
             ECMA_STD_ERROR_TYPE);
  ecma_free_value (none);

  // This has to follow the loop, which still adds properties. From here on a new name is refused
  // for lack of extensibility, a different reason from the one above with the same two outcomes.
  ecma_set_object_extensible (obj_p, false);
  const ecma_value_t fresh = str ("fresh");
  EXPECT_EQ (ecma_builtin_helper_def_prop (obj_p, ecma_get_string_from_value (fresh), value, true, true, true, false),
             ECMA_VALUE_BOOLEAN_FALSE);
  EXPECT_EQ (error_kind (ecma_builtin_helper_def_prop (obj_p, ecma_get_string_from_value (fresh), value, true, true,
                                                       true, true)),
             ECMA_STD_ERROR_TYPE);
  ecma_free_value (fresh);
}

/* ------------------------------------------------------------ name arrays */

TEST_F (builtin_helpers_test, own_names_become_a_plain_array)
{
  // The names are added in an order that differs from the expected one. Index names come first in
  // ascending order and the others follow in order of creation, so b, a, 1, 0, hidden is listed as
  // 0, 1, b, a, hidden.
  ecma_object_t *obj_p = object ();
  put (obj_p, "b", ECMA_VALUE_BOOLEAN_TRUE);
  put (obj_p, "a", ECMA_VALUE_BOOLEAN_TRUE);
  put (obj_p, "1", ECMA_VALUE_BOOLEAN_TRUE);
  put (obj_p, "0", ECMA_VALUE_BOOLEAN_TRUE);
  const ecma_value_t hidden = str ("hidden");
  // The third flag argument sets enumerable to false, so this name separates the two listings
  // below.
  ecma_free_value (ecma_builtin_helper_def_prop (obj_p, ecma_get_string_from_value (hidden), ECMA_VALUE_JS_NULL, true,
                                                 false, true, true));
  ecma_free_value (hidden);

  /* Inherited names are not listed. */
  put (builtin (ECMA_BUILTIN_ID_OBJECT_PROTOTYPE), "inherited", ECMA_VALUE_BOOLEAN_TRUE);

  // The second argument selects enumerable names only. Each call builds a new array, which the
  // test holds.
  ecma_object_t *all_p = ecma_get_object_from_value (hold (ecma_builtin_helper_object_get_properties (obj_p, false)));
  ecma_object_t *enumerable_p =
    ecma_get_object_from_value (hold (ecma_builtin_helper_object_get_properties (obj_p, true)));

  EXPECT_EQ (ecma_get_object_type (all_p), ECMA_OBJECT_TYPE_ARRAY);
  EXPECT_EQ (ecma_get_object_prototype (all_p), builtin_slot (ECMA_BUILTIN_ID_ARRAY_PROTOTYPE));
  EXPECT_EQ (element_texts (all_p), (std::vector<std::string>{ "0", "1", "b", "a", "hidden" }));
  EXPECT_EQ (element_texts (enumerable_p), (std::vector<std::string>{ "0", "1", "b", "a" }));
  // One index for each of the five names: the elements must be ordinary writable, enumerable and
  // configurable properties, whatever attributes the listed properties have.
  for (const char *index : { "0", "1", "2", "3", "4" })
  {
    EXPECT_EQ (attributes (all_p, index), ECMA_PROP_IS_WRITABLE | ECMA_PROP_IS_ENUMERABLE | ECMA_PROP_IS_CONFIGURABLE);
  }

  /* A built-in lists its lazy rows (last row first), none of them enumerable. */
  ecma_object_t *error_proto_p = builtin (ECMA_BUILTIN_ID_ERROR_PROTOTYPE);
  ecma_object_t *rows_p =
    ecma_get_object_from_value (hold (ecma_builtin_helper_object_get_properties (error_proto_p, false)));
  EXPECT_EQ (element_texts (rows_p), (std::vector<std::string>{ "toString", "message", "name", "constructor" }));
  ecma_object_t *no_rows_p =
    ecma_get_object_from_value (hold (ecma_builtin_helper_object_get_properties (error_proto_p, true)));
  // When no name qualifies the result is still an array, with length 0.
  EXPECT_EQ (length_of (no_rows_p), 0u);

  /* An array lists its indices and its length. */
  ecma_object_t *array_names_p = ecma_get_object_from_value (
    hold (ecma_builtin_helper_object_get_properties (array ({ ECMA_VALUE_BOOLEAN_TRUE, ECMA_VALUE_ELISION_HOLE,
                                                              ECMA_VALUE_BOOLEAN_TRUE }),
                                                     false)));
  // The hole at index 1 has no property and therefore no name, while the non-enumerable length is
  // listed because all names were asked for.
  EXPECT_EQ (element_texts (array_names_p), (std::vector<std::string>{ "0", "2", "length" }));
}

/* ------------------------------------------------------------------ concat */

TEST_F (builtin_helpers_test, concat_appends_values_and_spreads_arrays_with_their_holes)
{
  // Each call appends one argument and moves next forward, as repeated arguments of a concat
  // would. Only arrays are spread; anything else takes one place.
  ecma_object_t *result_p = array ({});
  // Next is both input and output: the index where the following value goes, carried from call to
  // call.
  uint32_t next = 0;

  EXPECT_EQ (ecma_builtin_helper_array_concat_value (result_p, &next, ecma_make_integer_value (7)),
             ECMA_VALUE_BOOLEAN_TRUE);
  EXPECT_EQ (next, 1u);

  /* A sparse array of length 5 keeps its holes and advances by its length. */
  ecma_object_t *sparse_p =
    array ({ ecma_make_integer_value (1), ECMA_VALUE_ELISION_HOLE, ecma_make_integer_value (3) });
  // Raising the length from 3 to 5 adds two holes at the end without creating elements. Next must
  // move from 1 to 1 + 5 = 6, even though only two elements are copied.
  put (sparse_p, "length", ecma_make_integer_value (5));
  EXPECT_EQ (ecma_builtin_helper_array_concat_value (result_p, &next, ecma_make_object_value (sparse_p)),
             ECMA_VALUE_BOOLEAN_TRUE);
  EXPECT_EQ (next, 6u);

  /* An empty array adds nothing. */
  EXPECT_EQ (ecma_builtin_helper_array_concat_value (result_p, &next, ecma_make_object_value (array ({}))),
             ECMA_VALUE_BOOLEAN_TRUE);
  EXPECT_EQ (next, 6u);

  /* An object with a length that is no array is one value; strings are not spread either. */
  ecma_object_t *array_like_p = object ();
  // Neither a length nor index names make this object an array, so it takes place 6 as a whole and
  // the string takes place 7.
  put (array_like_p, "length", ecma_make_integer_value (2));
  put (array_like_p, "0", ecma_make_integer_value (9));
  EXPECT_EQ (ecma_builtin_helper_array_concat_value (result_p, &next, ecma_make_object_value (array_like_p)),
             ECMA_VALUE_BOOLEAN_TRUE);
  EXPECT_EQ (ecma_builtin_helper_array_concat_value (result_p, &next, held_str ("xy")), ECMA_VALUE_BOOLEAN_TRUE);
  EXPECT_EQ (next, 8u);

  /* A hole filled through the prototype chain is taken from there. */
  put (builtin (ECMA_BUILTIN_ID_ARRAY_PROTOTYPE), "1", held_str ("inherited"));
  // This comes after the sparse array on purpose of order: that one also has a hole at index 1,
  // which would have been filled too if the prototype had been changed earlier.
  ecma_object_t *with_hole_p = array ({ ecma_make_integer_value (4), ECMA_VALUE_ELISION_HOLE });
  EXPECT_EQ (ecma_builtin_helper_array_concat_value (result_p, &next, ecma_make_object_value (with_hole_p)),
             ECMA_VALUE_BOOLEAN_TRUE);
  EXPECT_EQ (next, 10u);

  // The end of the result is given by next, not by the last stored element. After the sparse
  // array, for example, next was 6 while the last element was at index 3, so the caller has to set
  // the length.
  put (result_p, "length", ecma_make_integer_value ((int32_t) next));
  EXPECT_EQ (element_texts (result_p),
             (std::vector<std::string>{ "7", "1", "-", "3", "-", "-", "[object Object]", "xy", "4", "inherited" }));
  // The indices sample a single value, an element from a spread array, the object and the
  // inherited value. All must be own properties with full attributes, including the one that came
  // from the prototype.
  for (const char *index : { "0", "1", "6", "9" })
  {
    EXPECT_EQ (attributes (result_p, index),
               ECMA_PROP_IS_WRITABLE | ECMA_PROP_IS_ENUMERABLE | ECMA_PROP_IS_CONFIGURABLE);
  }
}

// The source has 1, a throwing getter and 3. The first element is stored, the second raises an
// error that ends the copying, and next still moves by the whole length of the source.
TEST_F (builtin_helpers_test, concat_stops_at_a_failing_element_and_still_advances)
{
  ecma_object_t *result_p = array ({});
  // Starting at 2 and not at 0 keeps source indices and target indices apart: element 0 must land
  // at 2.
  uint32_t next = 2;

  ecma_object_t *source_p =
    array ({ ecma_make_integer_value (1), ECMA_VALUE_ELISION_HOLE, ecma_make_integer_value (3) });
  ecma_prop_descriptor_t desc = ecma_make_empty_property_descriptor ();
  // The getter is put into the hole at index 1, so reading that element calls the thrower.
  desc.flags = ECMA_PROP_IS_GET_DEFINED;
  desc.get_fn_p = builtin (ECMA_BUILTIN_ID_TYPE_ERROR_THROWER);
  const ecma_value_t one = str ("1");
  EXPECT_EQ (ecma_op_object_define_own_property (source_p, ecma_get_string_from_value (one), &desc, true),
             ECMA_VALUE_BOOLEAN_TRUE);
  ecma_free_value (one);

  EXPECT_EQ (error_kind (ecma_builtin_helper_array_concat_value (result_p, &next, ecma_make_object_value (source_p))),
             ECMA_STD_ERROR_TYPE);
  // The position becomes 2 + 3 = 5 in spite of the error, so next cannot tell success from
  // failure; only the returned value can.
  EXPECT_EQ (next, 5u);
  EXPECT_TRUE (has_own (result_p, "2"));
  EXPECT_FALSE (has_own (result_p, "3"));
  // Source element 2 could be read without trouble, so its absence at 4 shows that copying stopped
  // at the error and did not merely skip the bad element.
  EXPECT_FALSE (has_own (result_p, "4"));
}

} // namespace
