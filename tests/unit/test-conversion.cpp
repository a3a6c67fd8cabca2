/* Conversions and comparisons over a table of value kinds, SameValue, equality, order and descriptors. */
#include <math.h>

#include <vector>

#include "ecma-comparison.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-objects-general.h"
#include "ecma-objects.h"
#include "ecma-value-fixture.h"

/* Objects with script valueOf and toString need script functions; here the
 * objects are built-ins and wrappers whose conversions run through the
 * built-in routines (Object.prototype.valueOf and toString,
 * Error.prototype.toString) that the registry provides. */

namespace {
/* Kinds of the table; each test makes the values afresh. */
typedef enum
{
  V_UNDEFINED,
  V_NULL,
  V_FALSE,
  V_TRUE,
  V_ZERO,
  V_FIVE,
  V_MINUS_FIVE,
  V_ONE_AND_HALF, /* boxed */
  V_MINUS_ZERO, /* boxed */
  V_NAN, /* boxed */
  V_INFINITY, /* boxed */
  // The value is 2 to the 28th, so it fits exactly in a 32-bit float as well as in a double, and
  // its text is the same whichever width ecma_number_t has.
  V_BIG, /* boxed: above the direct range */
  V_EMPTY_STRING,
  V_ABC,
  V_TWELVE_TEXT,
  V_SPACED_TWELVE,
  V_HEX_TEXT,
  V_OBJECT_PROTOTYPE,
  // A new error object on each make, so two values of this kind are never the same object.
  // V_OBJECT_PROTOTYPE is the opposite: each make gives the one built-in object.
  V_TYPE_ERROR,
  V__COUNT
} value_kind_t;

// Static helpers for the tests below. The tests own what make returns and release it with
// ecma_free_value, also for kinds that need no heap, so the loops can treat all kinds alike.
class conversion_test : public ecma_value_test
{
protected:
  // Builds one value of the given kind, and the caller must free it. The built-in prototype comes
  // with a reference from ecma_builtin_get, which that free gives back.
  static ecma_value_t make (value_kind_t kind)
  {
    switch (kind)
    {
      case V_UNDEFINED: return ECMA_VALUE_UNDEFINED;
      case V_NULL: return ECMA_VALUE_JS_NULL;
      case V_FALSE: return ECMA_VALUE_BOOLEAN_FALSE;
      case V_TRUE: return ECMA_VALUE_BOOLEAN_TRUE;
      case V_ZERO: return ecma_make_integer_value (0);
      case V_FIVE: return ecma_make_integer_value (5);
      case V_MINUS_FIVE: return ecma_make_integer_value (-5);
      case V_ONE_AND_HALF: return ecma_make_number_value ((ecma_number_t) 1.5);
      // Must go through the number maker: an integer 0 has no sign, and the tests tell this kind
      // from V_ZERO by its sign.
      case V_MINUS_ZERO: return ecma_make_number_value ((ecma_number_t) -0.0);
      case V_NAN: return ecma_make_nan_value ();
      case V_INFINITY: return ecma_make_number_value ((ecma_number_t) INFINITY);
      case V_BIG: return ecma_make_number_value ((ecma_number_t) 16777216.0 * 16);
      case V_EMPTY_STRING: return str ("");
      case V_ABC: return str ("abc");
      case V_TWELVE_TEXT: return str ("12");
      case V_SPACED_TWELVE: return str (" \t12\n");
      case V_HEX_TEXT: return str ("0x1F");
      case V_OBJECT_PROTOTYPE: return ecma_make_object_value (ecma_builtin_get (ECMA_BUILTIN_ID_OBJECT_PROTOTYPE));
      default:
      {
        // Raising is the way to get a real error object. It leaves the error pending, and taking
        // it at once gives the object and keeps later conversions from running with an exception
        // pending. The conversion table expects the bare text "TypeError" for it.
        ecma_raise_type_error (NULL);
        return ecma_make_object_value (take_pending_error ());
      }
    }
  }

  static ecma_object_t *take_error ()
  {
    return take_pending_error ();
  }

  // Checks that a call threw a TypeError and takes the pending error, so several refusing calls
  // can follow one another in a test. The error taken is owned here and released at the end.
  static void expect_type_error (ecma_value_t completion)
  {
    // Without the mark there is no error to take, so the helper stops before it touches one. The
    // ASSERT leaves only this helper; the calling test is marked failed but goes on.
    ASSERT_EQ (completion, ECMA_VALUE_ERROR_MARK);
    ecma_object_t *error_p = take_pending_error ();
    EXPECT_EQ (ecma_get_error_type (error_p), ECMA_STD_ERROR_TYPE);
    ecma_deref_object (error_p);
  }

  static ecma_number_t number_of (ecma_value_t value)
  {
    return ecma_get_number_from_value (value);
  }

  // Equality for expected numbers. A plain == fails for NaN against NaN and passes for 0 against
  // -0. Here 0.0 and -0.0 compare equal but differ in signbit, so the result is false, while two
  // NaNs give true.
  static bool same_number (ecma_number_t a, ecma_number_t b)
  {
    return (isnan (a) && isnan (b)) || (a == b && signbit (a) == signbit (b));
  }
};

// Expected results of the three basic conversions for one kind. A new kind is tested only once it
// has a row, since the loop walks the rows and not the enum.
struct primitive_case_t
{
  value_kind_t kind;
  bool to_boolean;
  // Kept as double and cast to ecma_number_t when compared, so the expected value is rounded in
  // the same way as the engine's own number type.
  double to_number;
  // Also used as the trace text that names the failing row.
  const char *to_string;
};

const double nan_v = NAN;

// Rows worth a second look are those where the conversions part ways: -0 keeps its sign as a
// number but prints "0", the empty string is 0 and not NaN, and " \t12\n" loses its white space as
// a number yet stays unchanged as a string.
const primitive_case_t conversion_cases[] = {
  { V_UNDEFINED, false, nan_v, "undefined" },
  { V_NULL, false, 0.0, "null" },
  { V_FALSE, false, 0.0, "false" },
  { V_TRUE, true, 1.0, "true" },
  { V_ZERO, false, 0.0, "0" },
  { V_FIVE, true, 5.0, "5" },
  { V_MINUS_FIVE, true, -5.0, "-5" },
  { V_ONE_AND_HALF, true, 1.5, "1.5" },
  { V_MINUS_ZERO, false, -0.0, "0" },
  { V_NAN, false, nan_v, "NaN" },
  { V_INFINITY, true, INFINITY, "Infinity" },
  { V_BIG, true, 268435456.0, "268435456" },
  { V_EMPTY_STRING, false, 0.0, "" },
  { V_ABC, true, nan_v, "abc" },
  { V_TWELVE_TEXT, true, 12.0, "12" },
  { V_SPACED_TWELVE, true, 12.0, " \t12\n" },
  { V_HEX_TEXT, true, 31.0, "0x1F" },
  /* valueOf gives the object back, so both conversions end in toString */
  { V_OBJECT_PROTOTYPE, true, nan_v, "[object Object]" },
  { V_TYPE_ERROR, true, nan_v, "TypeError" },
};
} // namespace

// Runs every row through boolean, number, native number, string and primitive conversion. The same
// value serves all five and is freed once at the end, so no conversion may consume its argument.
TEST_F (conversion_test, to_boolean_to_number_and_to_string_of_every_kind)
{
  for (const primitive_case_t &c : conversion_cases)
  {
    const ecma_value_t value = make (c.kind);
    SCOPED_TRACE (c.to_string);

    EXPECT_EQ (ecma_op_to_boolean (value), c.to_boolean);

    const ecma_value_t num = ecma_op_to_number (value);
    // The next lines read the result as a number, which has a meaning only if it is one.
    ASSERT_TRUE (ecma_is_value_number (num));
    EXPECT_TRUE (same_number (number_of (num), (ecma_number_t) c.to_number)) << number_of (num);
    if (ecma_is_value_integer_number (value))
    {
      EXPECT_EQ (num, value); /* a direct integer is its own number, no allocation */
    }
    // These compare value words, not numbers. Since the copy is a box of its own, freeing num
    // leaves value usable for the conversions that follow.
    if (ecma_is_value_float_number (value))
    {
      EXPECT_NE (num, value); /* a box is copied */
    }
    ecma_free_value (num);

    // No row expects 42, so a call that reports success without writing its output is caught.
    ecma_number_t native = 42;
    EXPECT_EQ (ecma_get_number (value, &native), ECMA_VALUE_EMPTY);
    EXPECT_TRUE (same_number (native, (ecma_number_t) c.to_number));

    EXPECT_EQ (take_text (ecma_op_to_string (value)), c.to_string);

    // A primitive comes back as itself and an object through its methods. In both cases the result
    // carries its own reference and is freed apart from value.
    const ecma_value_t prim = ecma_op_to_primitive (value, ECMA_PREFERRED_TYPE_NO);
    EXPECT_FALSE (ecma_is_value_object (prim));
    ecma_free_value (prim);

    ecma_free_value (value);
  }
}

// Compares value words rather than texts, so a result with the right characters in a different
// string representation fails.
TEST_F (conversion_test, to_string_gives_canonical_strings)
{
  /* A non-negative integer becomes the direct index string, the same word as a fresh one. */
  const ecma_value_t five = ecma_op_to_string (ecma_make_integer_value (5));
  ecma_string_t *index_p = ecma_new_ecma_string_from_uint32 (5);
  EXPECT_EQ (five, ecma_make_string_value (index_p));
  ecma_deref_ecma_string (index_p);
  ecma_free_value (five);

  /* A string converts to itself with one more reference. */
  const ecma_value_t text = str ("a string longer than any magic text");
  const ecma_value_t same = ecma_op_to_string (text);
  EXPECT_EQ (same, text);
  ecma_free_value (same);
  ecma_free_value (text);

  // The result must be the magic string itself; a heap string that spells "undefined" would be
  // another word and fail.
  EXPECT_EQ (ecma_op_to_string (ECMA_VALUE_UNDEFINED), ecma_make_magic_string_value (LIT_MAGIC_STRING_UNDEFINED));
}

// Each primitive kind must give a class object with the matching class, prototype and stored
// primitive. Undefined and null have no wrapper and must throw.
TEST_F (conversion_test, to_object_wraps_primitives_and_refuses_undefined_and_null)
{
  struct
  {
    value_kind_t kind;
    // Checked twice: against the id stored in the object and against the class name that the
    // engine reports for it.
    lit_magic_string_id_t class_id;
    ecma_builtin_ident_t prototype_id;
  } cases[] = {
    { V_FIVE, LIT_MAGIC_STRING_NUMBER_UL, ECMA_BUILTIN_ID_NUMBER_PROTOTYPE },
    { V_MINUS_ZERO, LIT_MAGIC_STRING_NUMBER_UL, ECMA_BUILTIN_ID_NUMBER_PROTOTYPE },
    { V_TRUE, LIT_MAGIC_STRING_BOOLEAN_UL, ECMA_BUILTIN_ID_BOOLEAN_PROTOTYPE },
    { V_FALSE, LIT_MAGIC_STRING_BOOLEAN_UL, ECMA_BUILTIN_ID_BOOLEAN_PROTOTYPE },
    { V_ABC, LIT_MAGIC_STRING_STRING_UL, ECMA_BUILTIN_ID_STRING_PROTOTYPE },
    { V_EMPTY_STRING, LIT_MAGIC_STRING_STRING_UL, ECMA_BUILTIN_ID_STRING_PROTOTYPE },
  };

  for (const auto &c : cases)
  {
    const ecma_value_t value = make (c.kind);
    const ecma_value_t wrapper = ecma_op_to_object (value);
    ASSERT_TRUE (ecma_is_value_object (wrapper));

    ecma_object_t *wrapper_p = ecma_get_object_from_value (wrapper);
    // The extended view reaches the class data behind the object header. It is meaningful for
    // class objects, which is what the type check on the next line establishes.
    ecma_object_ext_t *ext_p = (ecma_object_ext_t *) wrapper_p;
    EXPECT_EQ (ecma_get_object_type (wrapper_p), ECMA_OBJECT_TYPE_CLASS);
    EXPECT_EQ (ext_p->u.class_prop.class_id, c.class_id);
    EXPECT_EQ (ecma_get_object_prototype (wrapper_p), builtin_slot (c.prototype_id));
    // SameValue fits here because a boxed number may be held as a separate copy with another word.
    // It also tells the zeros apart, so a wrapper for -0 that lost the sign would fail.
    EXPECT_TRUE (ecma_op_same_value (ext_p->u.class_prop.u.value, value));
    EXPECT_EQ (ecma_object_get_class_name (wrapper_p), c.class_id);

    ecma_free_value (wrapper);
    ecma_free_value (value);
  }

  /* An object is returned itself, with one more reference. */
  const ecma_value_t proto = make (V_OBJECT_PROTOTYPE);
  const ecma_value_t same = ecma_op_to_object (proto);
  EXPECT_EQ (same, proto);
  ecma_free_value (same);
  ecma_free_value (proto);

  expect_type_error (ecma_op_to_object (ECMA_VALUE_UNDEFINED));
  expect_type_error (ecma_op_to_object (ECMA_VALUE_JS_NULL));
  expect_type_error (ecma_op_check_object_coercible (ECMA_VALUE_JS_NULL));
  expect_type_error (ecma_op_check_object_coercible (ECMA_VALUE_UNDEFINED));
  // Zero is false as a boolean but still coercible; only undefined and null are refused.
  EXPECT_EQ (ecma_op_check_object_coercible (ecma_make_integer_value (0)), ECMA_VALUE_EMPTY);

  /* The Boolean wrapper holds the truth of any value. */
  const ecma_value_t from_text = ecma_op_create_boolean_object (ecma_make_magic_string_value (LIT_MAGIC_STRING__EMPTY));
  // The empty string is false, so the stored primitive is the boolean false and not the string
  // that was passed in.
  EXPECT_EQ (((ecma_object_ext_t *) ecma_get_object_from_value (from_text))->u.class_prop.u.value,
             ECMA_VALUE_BOOLEAN_FALSE);
  ecma_free_value (from_text);
}

// Conversion tries valueOf and toString and throws a TypeError when neither is callable. The same
// failure must come out of every operation that needs the object's primitive.
TEST_F (conversion_test, an_object_without_callable_methods_has_no_primitive)
{
  // With a NULL prototype the object inherits neither method, unlike an ordinary empty object,
  // which would convert to "[object Object]".
  ecma_object_t *bare_p = ecma_op_create_object_object_noarg_and_set_prototype (NULL);
  const ecma_value_t bare = ecma_make_object_value (bare_p);

  expect_type_error (ecma_op_to_primitive (bare, ECMA_PREFERRED_TYPE_NO));
  expect_type_error (ecma_op_to_string (bare));
  expect_type_error (ecma_op_to_number (bare));

  ecma_number_t native = 42;
  expect_type_error (ecma_get_number (bare, &native));
  EXPECT_EQ (native, 42); /* left unwritten */

  expect_type_error (ecma_op_abstract_equality_compare (bare, ecma_make_integer_value (1)));
  // The object stands on the right, so the left number is converted first without trouble and the
  // error comes from the second operand.
  expect_type_error (ecma_op_abstract_relational_compare (ecma_make_integer_value (1), bare, true));
  expect_type_error (ecma_op_create_number_object (bare));

  ecma_deref_object (bare_p);
}

// SameValue differs from strict equality in two places: NaN is the same as NaN, and 0 is not the
// same as -0.
TEST_F (conversion_test, same_value_tells_nan_and_the_zeros_apart)
{
  struct
  {
    value_kind_t x, y;
    bool expected;
  } cases[] = {
    { V_NAN, V_NAN, true },
    { V_ZERO, V_MINUS_ZERO, false },
    { V_MINUS_ZERO, V_MINUS_ZERO, true },
    { V_FIVE, V_FIVE, true },
    { V_FIVE, V_MINUS_FIVE, false },
    { V_UNDEFINED, V_UNDEFINED, true },
    { V_UNDEFINED, V_NULL, false },
    { V_ABC, V_ABC, true },
    { V_ABC, V_EMPTY_STRING, false },
    { V_TWELVE_TEXT, V_FIVE, false },
    { V_TRUE, V_TRUE, true },
    { V_TRUE, V_FALSE, false },
    { V_OBJECT_PROTOTYPE, V_OBJECT_PROTOTYPE, true },
    { V_TYPE_ERROR, V_TYPE_ERROR, false }, /* two errors */
    { V_ZERO, V_FALSE, false },
  };

  for (const auto &c : cases)
  {
    // The two sides are made separately even when the kinds match. For boxed numbers such as V_NAN
    // the result must then come from the contents, while for objects it depends on identity.
    const ecma_value_t x = make (c.x), y = make (c.y);
    EXPECT_EQ (ecma_op_same_value (x, y), c.expected) << c.x << " " << c.y;
    ecma_free_value (x);
    ecma_free_value (y);
  }
}

// Pairs of table kinds come first, then mixed pairs whose equality depends on a conversion, then
// two equal strings held apart on the heap.
TEST_F (conversion_test, abstract_and_strict_equality)
{
  struct
  {
    value_kind_t x, y;
    // A strictly equal pair is also loosely equal, so no row has strict true with loose false.
    bool loose, strict;
  } cases[] = {
    { V_NULL, V_UNDEFINED, true, false },
    { V_NULL, V_ZERO, false, false },
    { V_UNDEFINED, V_FALSE, false, false },
    { V_EMPTY_STRING, V_ZERO, true, false },
    { V_EMPTY_STRING, V_FALSE, true, false },
    { V_TWELVE_TEXT, V_FIVE, false, false },
    { V_TRUE, V_FALSE, false, false },
    { V_ZERO, V_MINUS_ZERO, true, true },
    { V_MINUS_ZERO, V_ZERO, true, true },
    { V_MINUS_ZERO, V_MINUS_ZERO, true, true },
    { V_NAN, V_NAN, false, false },
    { V_FIVE, V_FIVE, true, true },
    { V_FIVE, V_MINUS_FIVE, false, false },
    { V_BIG, V_BIG, true, true },
    { V_ABC, V_ABC, true, true },
    { V_ABC, V_NAN, false, false },
    { V_SPACED_TWELVE, V_TWELVE_TEXT, false, false },
    { V_OBJECT_PROTOTYPE, V_OBJECT_PROTOTYPE, true, true },
    { V_OBJECT_PROTOTYPE, V_NULL, false, false },
    { V_TYPE_ERROR, V_TYPE_ERROR, false, false },
    { V_UNDEFINED, V_OBJECT_PROTOTYPE, false, false },
    { V_FALSE, V_OBJECT_PROTOTYPE, false, false },
    { V_FIVE, V_OBJECT_PROTOTYPE, false, false }, /* its primitive is "[object Object]" */
  };

  for (const auto &c : cases)
  {
    // Equality is symmetric, so each row is checked in both orders with freshly made values.
    for (int swapped = 0; swapped < 2; swapped++)
    {
      const ecma_value_t x = make (swapped ? c.y : c.x), y = make (swapped ? c.x : c.y);
      // Loose equality may convert an object and throw, so it returns a completion value that is
      // compared with a boolean value. Strict equality converts nothing and returns a plain bool.
      EXPECT_EQ (ecma_op_abstract_equality_compare (x, y), ecma_make_boolean_value (c.loose))
        << c.x << " == " << c.y << " swapped " << swapped;
      EXPECT_EQ (ecma_op_strict_equality_compare (x, y), c.strict) << c.x << " === " << c.y;
      ecma_free_value (x);
      ecma_free_value (y);
    }
  }

  /* Mixed kinds that need a conversion on one side. */
  struct
  {
    ecma_value_t x, y;
    bool loose;
  } mixed[] = {
    { str ("1"), ecma_make_integer_value (1), true },
    { ECMA_VALUE_BOOLEAN_TRUE, ecma_make_integer_value (1), true },
    { ECMA_VALUE_BOOLEAN_TRUE, str ("1"), true },
    { str ("1.5"), ecma_make_number_value ((ecma_number_t) 1.5), true },
    { ecma_make_object_value (ecma_builtin_get (ECMA_BUILTIN_ID_OBJECT_PROTOTYPE)), str ("[object Object]"), true },
    { make (V_TYPE_ERROR), str ("TypeError"), true },
    { make (V_TYPE_ERROR), str ("Error"), false },
  };

  for (const auto &c : mixed)
  {
    EXPECT_EQ (ecma_op_abstract_equality_compare (c.x, c.y), ecma_make_boolean_value (c.loose));
    EXPECT_EQ (ecma_op_abstract_equality_compare (c.y, c.x), ecma_make_boolean_value (c.loose));
    // The two sides have different types in each row, so strict equality is false even where the
    // loose result is true.
    EXPECT_FALSE (ecma_op_strict_equality_compare (c.x, c.y));
    ecma_free_value (c.x);
    ecma_free_value (c.y);
  }

  /* Two separately built heap strings with one text are equal both ways. */
  const ecma_value_t a = str ("separately built text"), b = str ("separately built text");
  // Confirms that the strings are two allocations. If they shared one word, the equality checks
  // below could pass without comparing any characters.
  EXPECT_NE (a, b);
  EXPECT_TRUE (ecma_op_strict_equality_compare (a, b));
  EXPECT_EQ (ecma_op_abstract_equality_compare (a, b), ECMA_VALUE_BOOLEAN_TRUE);
  ecma_free_value (a);
  ecma_free_value (b);
}

// Two strings compare by code units, other pairs as numbers after conversion. "10" is below "9"
// because '1' comes before '9', but against the integer 9 it is the number 10 and not below.
TEST_F (conversion_test, relational_comparison_orders_strings_by_units_and_the_rest_as_numbers)
{
  const ecma_value_t undef = ECMA_VALUE_UNDEFINED;
  const ecma_value_t t = ECMA_VALUE_BOOLEAN_TRUE, f = ECMA_VALUE_BOOLEAN_FALSE;

  struct
  {
    ecma_value_t x, y;
    // A value and not a bool, since there are three outcomes: undefined means that one side became
    // NaN. Other rows turn on one character: U+00E9 is 233 and 'z' is 122, so that row is false;
    // "[object Nul" is below "[object Object]" because 'N' comes before 'O'.
    ecma_value_t less; /* x < y */
  } cases[] = {
    { str ("10"), str ("9"), t },
    { str ("10"), ecma_make_integer_value (9), f },
    { str ("a"), str ("b"), t },
    { str ("b"), str ("a"), f },
    { str (""), str ("a"), t },
    { str ("\xc3\xa9"), str ("z"), f },
    { ECMA_VALUE_UNDEFINED, ecma_make_integer_value (1), undef },
    { ecma_make_nan_value (), ecma_make_integer_value (1), undef },
    { ecma_make_integer_value (1), str ("abc"), undef },
    { ecma_make_integer_value (1), ecma_make_integer_value (2), t },
    { ecma_make_integer_value (2), ecma_make_integer_value (2), f },
    { ecma_make_number_value ((ecma_number_t) -0.0), ecma_make_integer_value (0), f },
    { ecma_make_number_value ((ecma_number_t) -INFINITY), ecma_make_integer_value (-5), t },
    { ecma_make_number_value ((ecma_number_t) INFINITY), ecma_make_integer_value (5), f },
    { ECMA_VALUE_JS_NULL, ECMA_VALUE_BOOLEAN_TRUE, t },
    { ECMA_VALUE_BOOLEAN_FALSE, ECMA_VALUE_JS_NULL, f },
    { str ("[object Nul"), ecma_make_object_value (ecma_builtin_get (ECMA_BUILTIN_ID_OBJECT_PROTOTYPE)), t },
  };

  for (const auto &c : cases)
  {
    EXPECT_EQ (ecma_op_abstract_relational_compare (c.x, c.y, true), c.less);

    /* Without left-first the question is the other way round. */
    const ecma_value_t greater = ecma_op_abstract_relational_compare (c.y, c.x, true);
    // With the flag false, the call must answer whether y is less than x. For "10" and 9 the first
    // check gives false, and both calls here give true, since 9 is less than 10. Rows with NaN
    // give undefined in either direction.
    EXPECT_EQ (ecma_op_abstract_relational_compare (c.x, c.y, false), greater);

    ecma_free_value (c.x);
    ecma_free_value (c.y);
  }
}

// Turns a data and an accessor descriptor into objects, checks their properties, and reads them
// back. Flags are compared as whole words, so an extra bit fails as well as a missing one.
TEST_F (conversion_test, property_descriptors_to_objects_and_back)
{
  /* A data descriptor gives value, writable, enumerable and configurable. */
  ecma_prop_descriptor_t data_desc = ecma_make_empty_property_descriptor ();
  // Each attribute has two bits: one says that the field is present, the other holds its value.
  // Enumerable and configurable have only the first bit set here, so they are present and false.
  data_desc.flags = ECMA_PROP_IS_VALUE_DEFINED | ECMA_PROP_IS_WRITABLE_DEFINED | ECMA_PROP_IS_WRITABLE
                    | ECMA_PROP_IS_ENUMERABLE_DEFINED | ECMA_PROP_IS_CONFIGURABLE_DEFINED;
  // The descriptor owns this string until ecma_free_property_descriptor releases it below.
  data_desc.value = str ("held value");

  ecma_object_t *data_obj_p = ecma_op_from_property_descriptor (&data_desc);
  EXPECT_EQ (ecma_get_object_prototype (data_obj_p), builtin_slot (ECMA_BUILTIN_ID_OBJECT_PROTOTYPE));
  EXPECT_EQ (take_text (ecma_op_object_get_by_magic_id (data_obj_p, LIT_MAGIC_STRING_VALUE)), "held value");
  EXPECT_EQ (ecma_op_object_get_by_magic_id (data_obj_p, LIT_MAGIC_STRING_WRITABLE), ECMA_VALUE_BOOLEAN_TRUE);
  EXPECT_EQ (ecma_op_object_get_by_magic_id (data_obj_p, LIT_MAGIC_STRING_ENUMERABLE), ECMA_VALUE_BOOLEAN_FALSE);
  EXPECT_EQ (ecma_op_object_get_by_magic_id (data_obj_p, LIT_MAGIC_STRING_CONFIGURABLE), ECMA_VALUE_BOOLEAN_FALSE);
  // Tests for absence, because reading a missing "get" would give undefined just as a present one
  // holding undefined does.
  EXPECT_FALSE (ecma_op_object_has_own_property (data_obj_p, ecma_get_magic_string (LIT_MAGIC_STRING_GET)));

  /* Read back, the descriptor is the same, with every field defined. */
  ecma_prop_descriptor_t back = ecma_make_empty_property_descriptor ();
  // Making a value from the pointer takes no new reference, so the object is still released only
  // by the one deref below.
  EXPECT_EQ (ecma_op_to_property_descriptor (ecma_make_object_value (data_obj_p), &back), ECMA_VALUE_EMPTY);
  EXPECT_EQ (back.flags,
             ECMA_PROP_IS_VALUE_DEFINED | ECMA_PROP_IS_WRITABLE_DEFINED | ECMA_PROP_IS_WRITABLE
               | ECMA_PROP_IS_ENUMERABLE_DEFINED | ECMA_PROP_IS_CONFIGURABLE_DEFINED);
  EXPECT_EQ (text (back.value), "held value");
  // The descriptor filled by the read has its own reference to the string. It must be released
  // before back is filled again with the accessor descriptor.
  ecma_free_property_descriptor (&back);
  ecma_free_property_descriptor (&data_desc);
  ecma_deref_object (data_obj_p);

  /* An accessor descriptor: a missing setter reads as undefined. */
  ecma_object_t *getter_p = ecma_builtin_get (ECMA_BUILTIN_ID_TYPE_ERROR_THROWER);
  ecma_prop_descriptor_t accessor_desc = ecma_make_empty_property_descriptor ();
  accessor_desc.flags =
    ECMA_PROP_IS_GET_DEFINED | ECMA_PROP_IS_SET_DEFINED | ECMA_PROP_IS_CONFIGURABLE_DEFINED | ECMA_PROP_IS_CONFIGURABLE;
  // The built-in serves just as a callable value to store and is never called. The descriptor
  // borrows the reference held by getter_p, which is why accessor_desc itself is not freed and
  // getter_p is released at the end.
  accessor_desc.get_fn_p = getter_p;

  ecma_object_t *accessor_obj_p = ecma_op_from_property_descriptor (&accessor_desc);
  const ecma_value_t get_value = ecma_op_object_get_by_magic_id (accessor_obj_p, LIT_MAGIC_STRING_GET);
  EXPECT_EQ (get_value, ecma_make_object_value (getter_p));
  ecma_free_value (get_value);
  EXPECT_EQ (ecma_op_object_get_by_magic_id (accessor_obj_p, LIT_MAGIC_STRING_SET), ECMA_VALUE_UNDEFINED);
  EXPECT_FALSE (ecma_op_object_has_own_property (accessor_obj_p, ecma_get_magic_string (LIT_MAGIC_STRING_VALUE)));

  EXPECT_EQ (ecma_op_to_property_descriptor (ecma_make_object_value (accessor_obj_p), &back), ECMA_VALUE_EMPTY);
  // One bit more than went in: the object carries an "enumerable" property that is false although
  // the source descriptor left it out, so reading it back finds the field defined.
  EXPECT_EQ (back.flags, accessor_desc.flags | ECMA_PROP_IS_ENUMERABLE_DEFINED);
  EXPECT_EQ (back.get_fn_p, getter_p);
  EXPECT_EQ (back.set_fn_p, nullptr); /* undefined: defined and NULL */
  ecma_free_property_descriptor (&back);
  ecma_deref_object (accessor_obj_p);
  ecma_deref_object (getter_p);
}

// A descriptor must be an object, may not mix accessor fields with value or writable, and its
// getter and setter must be callable or undefined.
TEST_F (conversion_test, to_property_descriptor_refuses_what_is_no_descriptor)
{
  ecma_prop_descriptor_t desc = ecma_make_empty_property_descriptor ();

  expect_type_error (ecma_op_to_property_descriptor (ecma_make_integer_value (1), &desc));

  // Two properties per object. What counts is that a field is present, not what it holds: a "get"
  // of undefined beside "value" is refused, and so is a "set" of undefined beside a false
  // "writable". In the last row nothing is mixed; null is simply neither callable nor undefined.
  struct
  {
    lit_magic_string_id_t first;
    ecma_value_t first_value;
    lit_magic_string_id_t second;
    ecma_value_t second_value;
  } cases[] = {
    { LIT_MAGIC_STRING_GET, ECMA_VALUE_UNDEFINED, LIT_MAGIC_STRING_VALUE, ecma_make_integer_value (1) },
    { LIT_MAGIC_STRING_SET, ECMA_VALUE_UNDEFINED, LIT_MAGIC_STRING_WRITABLE, ECMA_VALUE_BOOLEAN_FALSE },
    { LIT_MAGIC_STRING_VALUE, ecma_make_integer_value (1), LIT_MAGIC_STRING_GET, ecma_make_integer_value (2) },
    { LIT_MAGIC_STRING_ENUMERABLE, ECMA_VALUE_BOOLEAN_TRUE, LIT_MAGIC_STRING_SET, ECMA_VALUE_JS_NULL },
  };

  for (const auto &c : cases)
  {
    // The values are stored straight into the property slots. All of them are integers or simple
    // constants, so no reference has to be copied or given back.
    ecma_object_t *object_p = ecma_op_create_object_object_noarg ();
    ecma_create_named_data_property (object_p,
                                     ecma_get_magic_string (c.first),
                                     ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE,
                                     NULL)
      ->value = c.first_value;
    ecma_create_named_data_property (object_p,
                                     ecma_get_magic_string (c.second),
                                     ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE,
                                     NULL)
      ->value = c.second_value;

    // A stale flag is planted before each call, so the zero expected afterwards shows that a
    // refused conversion leaves nothing behind from earlier use or from fields it had already
    // read.
    desc.flags = ECMA_PROP_IS_VALUE_DEFINED; /* overwritten with an empty descriptor */
    expect_type_error (ecma_op_to_property_descriptor (ecma_make_object_value (object_p), &desc));
    EXPECT_EQ (desc.flags, 0);
    ecma_deref_object (object_p);
  }

  /* A getter of undefined alone is a valid accessor descriptor with no function. */
  ecma_object_t *object_p = ecma_op_create_object_object_noarg ();
  ecma_create_named_data_property (object_p,
                                   ecma_get_magic_string (LIT_MAGIC_STRING_GET),
                                   ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE,
                                   NULL)
    ->value = ECMA_VALUE_UNDEFINED;
  EXPECT_EQ (ecma_op_to_property_descriptor (ecma_make_object_value (object_p), &desc), ECMA_VALUE_EMPTY);
  // Only the field found on the object is marked. The missing "set", "enumerable" and
  // "configurable" stay undefined, unlike in the round trip above, where the object had them all.
  EXPECT_EQ (desc.flags, ECMA_PROP_IS_GET_DEFINED);
  EXPECT_EQ (desc.get_fn_p, nullptr);
  ecma_free_property_descriptor (&desc);
  ecma_deref_object (object_p);
}
