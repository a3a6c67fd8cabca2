/* Global object: its rows, the reach of absent built-ins, and the global functions called through the dispatcher. */
#include <math.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "ecma-builtin-global.h"
#include "ecma-builtins-internal.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-objects.h"
#include "ecma-value-fixture.h"
#include "zorvy.h"

namespace {

// Both constants are cast once so that the tables below take them whatever width ecma_number_t
// has. A NaN expectation cannot be met by ==, so same_number tests for it apart.
const ecma_number_t nan_number = (ecma_number_t) NAN;
const ecma_number_t inf_number = (ecma_number_t) INFINITY;

// Fixture whose helpers pass ownership along a chain: call releases its arguments, and same_number
// and raised release the result they judge. A nested line such as same_number (call (...), x)
// therefore leaves nothing to free, while a result compared with EXPECT_EQ must be a simple value
// or be freed by the test.
class global_test : public ecma_value_test
{
protected:
  /* Calls the global function of that name with owned arguments, which are released. */
  static ecma_value_t call (lit_magic_string_id_t name, std::initializer_list<ecma_value_t> args)
  {
    // The global object is needed just for the lookup. Its reference is dropped at once, and func
    // holds the function for the length of the call.
    ecma_object_t *global_p = ecma_builtin_get (ECMA_BUILTIN_ID_GLOBAL);
    const ecma_value_t func = ecma_op_object_get_by_magic_id (global_p, name);
    ecma_deref_object (global_p);
    EXPECT_TRUE (ecma_is_value_object (func)) << name;

    // An empty list becomes an argument count of zero, which is how the tests make a call without
    // arguments; encodeURIComponent then yields the text "undefined".
    const ecma_value_t ret =
      ecma_builtin_dispatch_call (ecma_get_object_from_value (func), ECMA_VALUE_UNDEFINED, args.begin (),
                                  (uint32_t) args.size ());
    ecma_free_value (func);
    // The arguments go after the dispatcher has returned, so a result that is one of them, as eval
    // gives back a non-string, must hold a reference of its own to outlive this loop.
    for (const ecma_value_t arg : args)
    {
      ecma_free_value (arg);
    }
    return ret;
  }

  static ecma_value_t num (ecma_number_t value)
  {
    return ecma_make_number_value (value);
  }

  /* A string value from CESU-8 bytes that may hold zero bytes. */
  static ecma_value_t bytes (const std::string &text)
  {
    // The length comes from the std::string and not from a search for a terminator, so a text of
    // one zero byte arrives as one character.
    return ecma_make_string_value (
      ecma_new_ecma_string_from_utf8 ((const lit_utf8_octet_t *) text.data (), (lit_utf8_byte_count_t) text.size ()));
  }

  /* Number of a result, which is released; NaN and the sign of zero compare exactly. */
  static bool same_number (ecma_value_t value, ecma_number_t expected)
  {
    // EXPECT_TRUE records the failure but does not stop, so the branch below is still needed: it
    // frees a value of another type and keeps it from being read as a number.
    EXPECT_TRUE (ecma_is_value_number (value));
    if (!ecma_is_value_number (value))
    {
      ecma_free_value (value);
      return false;
    }
    // The number is copied out before the value is freed, since the value may own the storage that
    // holds it.
    const ecma_number_t actual = ecma_get_number_from_value (value);
    ecma_free_value (value);
    if (isnan (expected))
    {
      return isnan (actual);
    }
    // -0 == 0 holds, so the sign bit is compared as well. Without it parseInt ("-0") would pass
    // with a plain 0.
    return actual == expected && signbit (actual) == signbit (expected);
  }

  /* The result is the error mark with an error of the kind pending, without a message unless allowed. */
  static bool raised (ecma_value_t value, ecma_std_error_kind_t kind, bool may_have_message = false)
  {
    // An ordinary value where an error was expected is freed here, so a failed expectation does
    // not also leave a reference behind.
    if (value != ECMA_VALUE_ERROR_MARK)
    {
      ecma_free_value (value);
      return false;
    }
    // Taking the error clears the way for the next call in the same test; the reference is dropped
    // below once the kind and the message have been looked at.
    ecma_object_t *error_p = take_pending_error ();
    ecma_string_t *message_p = ecma_get_magic_string (LIT_MAGIC_STRING_MESSAGE);
    // The error object must have no message property of its own unless the caller allows one. The
    // syntax error from eval is the case that passes true.
    const bool is_kind = (ecma_get_error_type (error_p) == kind
                          && (may_have_message || ecma_find_named_property (error_p, message_p) == NULL));
    ecma_deref_object (error_p);
    return is_kind;
  }

  /* An object whose ToString and ToNumber raise a TypeError (the thrower as toString and valueOf). */
  static ecma_value_t throwing_object ()
  {
    // The prototype reference is needed just to create the object and is released straight after.
    ecma_object_t *proto_p = ecma_builtin_get (ECMA_BUILTIN_ID_OBJECT_PROTOTYPE);
    ecma_object_t *obj_p = ecma_create_object (proto_p, 0, ECMA_OBJECT_TYPE_GENERAL);
    ecma_deref_object (proto_p);
    ecma_object_t *thrower_p = ecma_builtin_get (ECMA_BUILTIN_ID_TYPE_ERROR_THROWER);
    // Both names get the thrower because the two conversions start at different ends: ToString
    // tries toString first and ToNumber valueOf first. Whichever is called first throws, so the
    // other is not reached.
    for (const lit_magic_string_id_t id : { LIT_MAGIC_STRING_TO_STRING, LIT_MAGIC_STRING_VALUE_OF })
    {
      // The put hands back a value of its own, which is released here; the object keeps the
      // thrower after the local reference is dropped below.
      ecma_free_value (
        ecma_op_object_put (obj_p, ecma_get_magic_string (id), ecma_make_object_value (thrower_p), false));
    }
    ecma_deref_object (thrower_p);
    return ecma_make_object_value (obj_p);
  }

  /* A script's completion value as text; a thrown error as "<error N>" with its standard kind. */
  static std::string run (const char *source_p)
  {
    const zorvy_api_value_t result =
      zorvy_eval ((const zorvy_char_t *) source_p, (zorvy_size_t) strlen (source_p), false);
    if (zorvy_value_has_error_flag (result))
    {
      // The kind is read from the thrown value without its error flag. That value and the flagged
      // result are separate references, so both are released.
      const zorvy_api_value_t thrown = zorvy_get_value_without_error_flag (result);
      // The number is the enumerator's value, so the tables can compare errors as text: a script
      // that fails to parse is expected as "<error 5>".
      const std::string message = "<error " + std::to_string ((int) zorvy_get_error_type (thrown)) + ">";
      zorvy_release_value (thrown);
      zorvy_release_value (result);
      return message;
    }
    // Conversion makes a value of its own, so the result can be released before the text is read.
    const zorvy_api_value_t string = zorvy_value_to_string (result);
    zorvy_release_value (result);
    EXPECT_FALSE (zorvy_value_has_error_flag (string));
    return take_text (string);
  }

  // Gives a borrowed pointer: callers must not release it, and may use it as long as the built-in
  // stays in its slot.
  static ecma_object_t *global ()
  {
    ecma_object_t *global_p = ecma_builtin_get (ECMA_BUILTIN_ID_GLOBAL);
    ecma_deref_object (global_p); /* the slot keeps it alive */
    return global_p;
  }
};

/* ------------------------------------------------------------------ rows */

const lit_magic_string_id_t expected_row_names[] = {
  LIT_MAGIC_STRING_UNDEFINED,
  LIT_MAGIC_STRING_NAN_UL,
  LIT_MAGIC_STRING_INFINITY_UL,
  LIT_MAGIC_STRING_OBJECT_UL,
  LIT_MAGIC_STRING_FUNCTION_UL,
  LIT_MAGIC_STRING_ARRAY_UL,
  LIT_MAGIC_STRING_STRING_UL,
  LIT_MAGIC_STRING_BOOLEAN_UL,
  LIT_MAGIC_STRING_NUMBER_UL,
#if ZORVY_NUMBER_TYPE_FLOAT64
  LIT_MAGIC_STRING_DATE_UL,
#endif
  LIT_MAGIC_STRING_REGEXP_UL,
  LIT_MAGIC_STRING_ERROR_UL,
  LIT_MAGIC_STRING_EVAL_ERROR_UL,
  LIT_MAGIC_STRING_RANGE_ERROR_UL,
  LIT_MAGIC_STRING_REFERENCE_ERROR_UL,
  LIT_MAGIC_STRING_SYNTAX_ERROR_UL,
  LIT_MAGIC_STRING_TYPE_ERROR_UL,
  LIT_MAGIC_STRING_URI_ERROR_UL,
  LIT_MAGIC_STRING_MATH_UL,
  LIT_MAGIC_STRING_JSON_UL,
  LIT_MAGIC_STRING_ARRAY_BUFFER_UL,
  LIT_MAGIC_STRING_INT8_ARRAY_UL,
  LIT_MAGIC_STRING_UINT8_ARRAY_UL,
  LIT_MAGIC_STRING_INT16_ARRAY_UL,
  LIT_MAGIC_STRING_UINT16_ARRAY_UL,
  LIT_MAGIC_STRING_INT32_ARRAY_UL,
  LIT_MAGIC_STRING_UINT32_ARRAY_UL,
  LIT_MAGIC_STRING_FLOAT32_ARRAY_UL,
#if ZORVY_NUMBER_TYPE_FLOAT64
  LIT_MAGIC_STRING_FLOAT64_ARRAY_UL,
#endif
  LIT_MAGIC_STRING_UINT8_CLAMPED_ARRAY_UL,
  LIT_MAGIC_STRING_PROMISE_UL,
  LIT_MAGIC_STRING_EVAL,
  LIT_MAGIC_STRING_PARSE_FLOAT,
  LIT_MAGIC_STRING_IS_NAN,
  LIT_MAGIC_STRING_IS_FINITE,
  LIT_MAGIC_STRING_DECODE_URI,
  LIT_MAGIC_STRING_DECODE_URI_COMPONENT,
  LIT_MAGIC_STRING_ENCODE_URI,
  LIT_MAGIC_STRING_ENCODE_URI_COMPONENT,
  LIT_MAGIC_STRING_PARSE_INT,
  LIT_MAGIC_STRING_ESCAPE,
  LIT_MAGIC_STRING_UNESCAPE,
};

// The table is compared row by row with the expected names, so a row that is added, dropped or
// moved fails at its index. The routine ids are then checked against the position of their rows.
TEST_F (global_test, rows_come_in_order_with_routine_ids_and_lengths)
{
  // Walked by index alongside the expected names; the end row is checked separately after the
  // loop.
  const ecma_builtin_prop_desc_row_t *row_p = ecma_builtin_global_property_descriptor_list;
  const uint32_t row_count = (uint32_t) (sizeof (expected_row_names) / sizeof (expected_row_names[0]));

  // Date and Float64Array depend on 64-bit numbers, which accounts for the two rows between 42 and
  // 40.
  EXPECT_EQ (row_count, ZORVY_NUMBER_TYPE_FLOAT64 ? 42u : 40u);
  for (uint32_t i = 0; i < row_count; i++)
  {
    EXPECT_EQ (row_p[i].name_id, expected_row_names[i]) << i;
    // Rows 0 to 2 are undefined, NaN and Infinity and carry no attribute; the rows after them
    // share one attribute value.
    EXPECT_EQ (row_p[i].attrs, i < 3 ? 0u : 0x14u) << i;
  }
  // The loop above stops at the expected count, so this is what catches a surplus row at the end
  // of the table.
  EXPECT_EQ (row_p[row_count].kind, ECMA_BUILTIN_ROW_END);

  /* Routines: eval is the first id, unescape the last; parseInt alone takes two arguments. */
  const uint32_t first_routine_row = row_count - 11;
  // The eleven functions close the table, from eval at i = 0 to unescape at i = 10. A row added
  // after them would shift this window and break the id check.
  for (uint32_t i = 0; i < 11; i++)
  {
    const ecma_builtin_prop_desc_row_t row = row_p[first_routine_row + i];
    EXPECT_EQ (row.kind, ECMA_BUILTIN_ROW_ROUTINE);
    // A routine's payload packs two values: the id above the low four bits and the argument count
    // in them. Ids go on from ECMA_BUILTIN_ID__COUNT, so they cannot clash with those of built-in
    // objects. parseInt at i = 8 has id ECMA_BUILTIN_ID__COUNT + 8 and count 2.
    EXPECT_EQ (row.payload >> 4, ECMA_BUILTIN_ID__COUNT + i);
    EXPECT_EQ (row.payload & 0xfu, row.name_id == LIT_MAGIC_STRING_PARSE_INT ? 2u : 1u);
  }
  // Pins the last id as a plain number: 68 - 10 gives 58 built-in ids with 64-bit numbers and 64 -
  // 10 gives 54 without. A new built-in id moves this number, which then has to be updated here.
  EXPECT_EQ (row_p[first_routine_row + 10].payload >> 4, ZORVY_NUMBER_TYPE_FLOAT64 ? 68u : 64u);

  /* 42 rows need the wide mask. */
  EXPECT_EQ (ecma_get_object_builtin_info (global ())->length_and_flags, ECMA_BUILTIN_INFO_EXTENDED_MASK);
}

// Sorts the rows into reachable and absent ones from the tables alone, then holds the engine to
// that split in four ways: listing, own-property lookup, reading and the built-in slots. No
// constructor is named, so the test still fits when an absent one gains rows.
TEST_F (global_test, constructors_not_yet_present_stay_out_of_reach)
{
  ecma_object_t *global_p = global ();
  const ecma_builtin_prop_desc_row_t *row_p = ecma_builtin_global_property_descriptor_list;

  /* An object row is out of reach while its built-in has no rows of its own. */
  std::vector<ecma_value_t> reachable;
  // Kept so that the slots can be inspected after the lookups, and so that one absent name can be
  // assigned at the end.
  std::vector<ecma_builtin_ident_t> absent_ids;
  for (uint32_t i = 0; row_p[i].kind != ECMA_BUILTIN_ROW_END; i++)
  {
    // A descriptor list whose first row is already the end row is empty, which is what marks the
    // built-in as absent. Constants and routines are not object rows and so count as reachable.
    if (row_p[i].kind == ECMA_BUILTIN_ROW_OBJECT
        && ecma_builtin_descriptor_lists[row_p[i].payload][0].kind == ECMA_BUILTIN_ROW_END)
    {
      absent_ids.push_back ((ecma_builtin_ident_t) row_p[i].payload);
      continue;
    }
    reachable.push_back (ecma_make_magic_string_value ((lit_magic_string_id_t) row_p[i].name_id));
  }
  // Three constants, seven error constructors and eleven functions make 21. It is a lower bound
  // because further constructors raise the number.
  EXPECT_GE (reachable.size (), 21u); /* the constants, the error kinds and the eleven functions */

  /* Listing names only what can be reached, in row order. */
  ecma_values_collection_t *main_p = ecma_new_values_collection ();
  // With false as the second argument the names are expected in main_p, the collection compared
  // below. The other one is passed along and freed but not read.
  ecma_values_collection_t *non_enum_p = ecma_new_values_collection ();
  ecma_builtin_list_lazy_property_names (global_p, false, main_p, non_enum_p);
  std::vector<ecma_value_t> listed;
  for (ecma_value_t *item_p = ecma_collection_iterator_init (main_p); item_p != NULL;
       item_p = ecma_collection_iterator_next (item_p))
  {
    // The names are copied out as plain values so that the comparison can come after both
    // collections are freed.
    listed.push_back (*item_p);
  }
  ecma_free_values_collection (main_p, ECMA_COLLECTION_NO_FLAGS);
  ecma_free_values_collection (non_enum_p, ECMA_COLLECTION_NO_FLAGS);
  // Vector equality compares order as well as content, so a name listed twice or out of row order
  // fails too.
  EXPECT_EQ (listed, reachable);

  // Goes over the whole table again, absent rows included, so that a lookup has to agree with the
  // split both ways: found when reachable and not found otherwise.
  for (uint32_t i = 0; row_p[i].kind != ECMA_BUILTIN_ROW_END; i++)
  {
    const ecma_value_t name = ecma_make_magic_string_value ((lit_magic_string_id_t) row_p[i].name_id);
    bool is_reachable = false;
    for (const ecma_value_t reachable_name : reachable)
    {
      // Names are compared as values, which is enough because both sides are built from the same
      // magic string ids.
      is_reachable |= reachable_name == name;
    }
    EXPECT_EQ (ecma_op_object_has_own_property (global_p, ecma_get_string_from_value (name)), is_reachable) << i;

    /* Reading one that is out of reach gives undefined and brings nothing into being. */
    if (!is_reachable)
    {
      EXPECT_EQ (ecma_op_object_get (global_p, ecma_get_string_from_value (name)), ECMA_VALUE_UNDEFINED) << i;
    }
  }

  // This has to follow the lookups above: an empty slot now shows that asking for the name and
  // reading it did not create the built-in.
  for (const ecma_builtin_ident_t id : absent_ids)
  {
    EXPECT_EQ (builtin_slot (id), nullptr) << id;
  }

  /* A script may still take such a name for a value of its own. */
  if (!absent_ids.empty ())
  {
    const ecma_builtin_ident_t id = absent_ids[0];
    uint32_t i = 0;
    // The search has no check for the end row. It stops because the id was taken from an object
    // row of this same table.
    while (row_p[i].kind != ECMA_BUILTIN_ROW_OBJECT || row_p[i].payload != id)
    {
      i++;
    }
    ecma_string_t *name_p = ecma_get_magic_string ((lit_magic_string_id_t) row_p[i].name_id);
    // The last argument asks for an error on refusal, so true here means that the name was created
    // as an ordinary property.
    EXPECT_EQ (ecma_op_object_put (global_p, name_p, ecma_make_integer_value (7), true), ECMA_VALUE_BOOLEAN_TRUE);
    EXPECT_EQ (ecma_op_object_get (global_p, name_p), ecma_make_integer_value (7));
  }
}

// Two opposite groups are tested: the constants refuse writing and deletion, while a constructor
// and a function accept both. The second group is changed for good, so nothing later in this test
// may rely on TypeError or parseInt.
TEST_F (global_test, constants_are_fixed_and_functions_replaceable_for_good)
{
  ecma_object_t *global_p = global ();

  for (const lit_magic_string_id_t id :
       { LIT_MAGIC_STRING_UNDEFINED, LIT_MAGIC_STRING_NAN_UL, LIT_MAGIC_STRING_INFINITY_UL })
  {
    ecma_string_t *name_p = ecma_get_magic_string (id);
    // The value is kept to be compared after the refused writes and the refused deletion, and is
    // released at the end of the round.
    const ecma_value_t before = ecma_op_object_get (global_p, name_p);

    // The same refusal shows in two ways: false when the last argument is false, and a pending
    // TypeError when it is true. raised takes that error away before the next call.
    EXPECT_EQ (ecma_op_object_put (global_p, name_p, ecma_make_integer_value (1), false), ECMA_VALUE_BOOLEAN_FALSE);
    EXPECT_TRUE (
      raised (ecma_op_object_put (global_p, name_p, ecma_make_integer_value (1), true), ECMA_STD_ERROR_TYPE));
    EXPECT_EQ (ecma_op_object_delete (global_p, name_p, false), ECMA_VALUE_BOOLEAN_FALSE);

    ecma_prop_descriptor_t desc;
    ASSERT_TRUE (ecma_op_object_get_own_property_descriptor (global_p, name_p, &desc));
    // The mask leaves out other flags that the descriptor may carry, so just these three
    // attributes are judged.
    EXPECT_EQ (desc.flags & (ECMA_PROP_IS_WRITABLE | ECMA_PROP_IS_ENUMERABLE | ECMA_PROP_IS_CONFIGURABLE), 0);
    // SameValue is used because one of the three constants is NaN, which would not equal itself
    // under ==.
    EXPECT_TRUE (ecma_op_same_value (desc.value, before));
    ecma_free_property_descriptor (&desc);
    ecma_free_value (before);
  }

  /* Writable and configurable, not enumerable; deleted, a row never comes back. */
  for (const lit_magic_string_id_t id : { LIT_MAGIC_STRING_TYPE_ERROR_UL, LIT_MAGIC_STRING_PARSE_INT })
  {
    // One name comes from an object row and the other from a routine row, so both ways of bringing
    // a property into being are covered.
    ecma_string_t *name_p = ecma_get_magic_string (id);
    ecma_prop_descriptor_t desc;
    ASSERT_TRUE (ecma_op_object_get_own_property_descriptor (global_p, name_p, &desc));
    EXPECT_EQ (desc.flags & (ECMA_PROP_IS_WRITABLE | ECMA_PROP_IS_ENUMERABLE | ECMA_PROP_IS_CONFIGURABLE),
               ECMA_PROP_IS_WRITABLE | ECMA_PROP_IS_CONFIGURABLE);
    ecma_free_property_descriptor (&desc);

    // The order matters: the value is replaced, then deleted, then looked up twice. If deletion
    // forgot that the row had been used, the last two lookups would build the built-in again from
    // its row.
    EXPECT_EQ (ecma_op_object_put (global_p, name_p, ecma_make_integer_value (3), true), ECMA_VALUE_BOOLEAN_TRUE);
    EXPECT_EQ (ecma_op_object_get (global_p, name_p), ecma_make_integer_value (3));
    EXPECT_EQ (ecma_op_object_delete (global_p, name_p, true), ECMA_VALUE_BOOLEAN_TRUE);
    EXPECT_EQ (ecma_op_object_get (global_p, name_p), ECMA_VALUE_UNDEFINED);
    EXPECT_FALSE (ecma_op_object_has_own_property (global_p, name_p));
  }
}

/* -------------------------------------------------------------- parseInt */

struct parse_int_case_t
{
  // Passed through bytes, so the text may hold multi-byte blanks.
  std::string text;
  ecma_value_t radix; /* a simple value or a small integer: nothing to release */
  ecma_number_t expected;
};

// The table drives the steps in turn: blanks are skipped, one sign is read, a 0x prefix may be
// dropped, and digits are taken until the first character that the radix does not allow. No digit
// at all gives NaN.
TEST_F (global_test, parse_int_reads_signs_radixes_prefixes_and_blanks)
{
  // An undefined radix lets the text decide: a 0x prefix selects 16, otherwise 10 is used. A radix
  // of 0 reads "12" in the same way.
  const ecma_value_t none = ECMA_VALUE_UNDEFINED;
  auto r = [] (int32_t radix) { return ecma_make_integer_value (radix); };

  // "0x10" shows what the radix does to the prefix. With 16 it is dropped and gives 16; with 10
  // reading stops at x and gives 0; with 36 the x is the digit 33, so the sum is 33 * 36 * 36 + 1
  // * 36 = 42804. Radixes 1, 37 and -10 lie outside 2 to 36 and give NaN.
  const parse_int_case_t cases[] = {
    { "  -0x1F", none, -31 },
    { "0x", none, nan_number },
    { "0X10", none, 16 },
    { "0x10", r (16), 16 },
    { "0x10", r (10), 0 },
    { "0x10", r (36), 33 * 36 * 36 + 36 },
    { "12", r (37), nan_number },
    { "12", r (1), nan_number },
    { "12", r (-10), nan_number },
    { "12", r (0), 12 },
    { "1e3", none, 1 },
    { "ff", r (16), 255 },
    { "FfZ", r (16), 255 },
    { "z", r (36), 35 },
    { "1012", r (2), 5 },
    { "2", r (2), nan_number },
    { "-0", none, (ecma_number_t) -0.0 },
    { "+5", none, 5 },
    { "-", none, nan_number },
    { "+", none, nan_number },
    { "--1", none, nan_number },
    { "\t\n\v\f\r \xc2\xa0\xe2\x80\xa8\xef\xbb\xbf 42", none, 42 },
    { "12abc", none, 12 },
    { " 0x1g", none, 1 },
    { "", none, nan_number },
    { " \n ", none, nan_number },
    { "\xe4\xb8\x80" "1", none, nan_number },
  };

  for (const parse_int_case_t &c : cases)
  {
    // call releases the radix of the table row along with the text. That is why the struct may
    // hold just values that need no release.
    EXPECT_TRUE (same_number (call (LIT_MAGIC_STRING_PARSE_INT, { bytes (c.text), c.radix }), c.expected)) << c.text;
  }

  /* The radix goes through ToInt32: 16.9 is 16, and so is 2^32 + 16 where a number can hold it. */
  EXPECT_TRUE (same_number (call (LIT_MAGIC_STRING_PARSE_INT, { str ("ff"), num ((ecma_number_t) 16.9) }), 255));
#if ZORVY_NUMBER_TYPE_FLOAT64
  // 4294967312 is 2^32 + 16, and ToInt32 takes it modulo 2^32 to 16. A 32-bit float has steps of
  // 512 at that size and could not hold it, hence the guard.
  EXPECT_TRUE (same_number (call (LIT_MAGIC_STRING_PARSE_INT, { str ("ff"), num (4294967312.0) }), 255));
#endif
  /* Non-string arguments are converted first: 15.99 reads as "15.99", null as "null" in base 36. */
  EXPECT_TRUE (same_number (call (LIT_MAGIC_STRING_PARSE_INT, { num ((ecma_number_t) 15.99) }), 15));
  // In base 36 the letters n, u, l, l are 23, 30, 21, 21: 23 * 46656 + 30 * 1296 + 21 * 36 + 21 =
  // 1112745.
  EXPECT_TRUE (same_number (call (LIT_MAGIC_STRING_PARSE_INT, { ECMA_VALUE_JS_NULL, r (36) }), 1112745));
  // The missing text is read as "undefined", whose first letter is no decimal digit, so the result
  // is NaN.
  EXPECT_TRUE (same_number (call (LIT_MAGIC_STRING_PARSE_INT, {}), nan_number));
}

// The danger is a product of Infinity and a zero digit, which is NaN and would spoil the whole
// sum. Each run is long enough for the place value to overflow.
TEST_F (global_test, parse_int_of_long_digit_runs_reaches_infinity_never_nan)
{
  // 10^400 is beyond the largest 64-bit number, about 1.8 * 10^308, and 16^400 is beyond it as
  // well, so the same run serves the hexadecimal case.
  const std::string zeros (400, '0');

  EXPECT_TRUE (same_number (call (LIT_MAGIC_STRING_PARSE_INT, { bytes ("1" + zeros) }), inf_number));
  // The sign must survive the overflow, so the result is -Infinity.
  EXPECT_TRUE (same_number (call (LIT_MAGIC_STRING_PARSE_INT, { bytes ("-1" + zeros) }), -inf_number));
  // Here the zeros lie between two nonzero digits: the sum must still reach Infinity, whatever the
  // zero digits meet on the way.
  EXPECT_TRUE (same_number (call (LIT_MAGIC_STRING_PARSE_INT, { bytes ("1" + zeros + "1") }), inf_number));
  /* Leading zeros meet a multiplier that has grown to Infinity; they add nothing. */
  EXPECT_TRUE (same_number (call (LIT_MAGIC_STRING_PARSE_INT, { bytes (zeros + "7") }), 7));
  EXPECT_TRUE (same_number (call (LIT_MAGIC_STRING_PARSE_INT, { bytes ("0x" + zeros + "f") }), 15));
  // With nothing but zeros there is no finite digit to hide a NaN, and the result must be a
  // positive 0.
  EXPECT_TRUE (same_number (call (LIT_MAGIC_STRING_PARSE_INT, { bytes (zeros) }), 0));
}

// throwing_object as the radix makes the order of steps visible: a TypeError means that the radix
// was converted, NaN that it was not reached.
TEST_F (global_test, parse_int_converts_the_radix_only_when_digits_may_follow)
{
  /* Empty or blank text gives NaN before the radix is looked at. */
  EXPECT_TRUE (same_number (call (LIT_MAGIC_STRING_PARSE_INT, { str (""), throwing_object () }), nan_number));
  EXPECT_TRUE (same_number (call (LIT_MAGIC_STRING_PARSE_INT, { str (" \t"), throwing_object () }), nan_number));
  // A lone sign is not blank, so the radix is converted and throws, although no digit follows.
  // With an undefined radix the same text gives NaN.
  EXPECT_TRUE (raised (call (LIT_MAGIC_STRING_PARSE_INT, { str ("-"), throwing_object () }), ECMA_STD_ERROR_TYPE));
  EXPECT_TRUE (raised (call (LIT_MAGIC_STRING_PARSE_INT, { str ("1"), throwing_object () }), ECMA_STD_ERROR_TYPE));
  // Here the text argument itself throws during its conversion to a string, and the error must
  // come out unchanged.
  EXPECT_TRUE (raised (call (LIT_MAGIC_STRING_PARSE_INT, { throwing_object (), ECMA_VALUE_UNDEFINED }),
                       ECMA_STD_ERROR_TYPE));
}

/* ------------------------------------------------------------ parseFloat */

TEST_F (global_test, parse_float_takes_the_longest_decimal_prefix)
{
  // Reading stops where the text ceases to be a decimal number, and what was read so far counts. "
  // -.5e1x" gives -5 with the x ignored; "1.5e" and "1e+" lose an exponent without digits; "0x10"
  // gives 0 because there is no hexadecimal form. Infinity must be spelled in full and in that
  // case.
  const struct
  {
    std::string text;
    ecma_number_t expected;
  } cases[] = {
    { " -.5e1x", -5 },
    { "1.", 1 },
    { "1.e5", 100000 },
    { "1.5e", (ecma_number_t) 1.5 },
    { "1e+", 1 },
    { "1e-2", (ecma_number_t) 0.01 },
    { "2E2", 200 },
    { ".5", (ecma_number_t) 0.5 },
    { ".e5", nan_number },
    { ".", nan_number },
    { "e5", nan_number },
    { "5.5.5", (ecma_number_t) 5.5 },
    { "0x10", 0 },
    { "-0", (ecma_number_t) -0.0 },
    { "+-1", nan_number },
    { "Infinityx", inf_number },
    { "+Infinity", inf_number },
    { "-Infinity", -inf_number },
    { "Inf", nan_number },
    { "infinity", nan_number },
    { "1e1000", inf_number },
    { "\xc2\xa0\xe2\x80\xa9 3.25", (ecma_number_t) 3.25 },
    { "", nan_number },
    { " \t", nan_number },
    { "-", nan_number },
  };

  for (const auto &c : cases)
  {
    EXPECT_TRUE (same_number (call (LIT_MAGIC_STRING_PARSE_FLOAT, { bytes (c.text) }), c.expected)) << c.text;
  }

  // As with parseInt, a call without arguments reads the text "undefined", which starts no number.
  EXPECT_TRUE (same_number (call (LIT_MAGIC_STRING_PARSE_FLOAT, {}), nan_number));
  EXPECT_TRUE (raised (call (LIT_MAGIC_STRING_PARSE_FLOAT, { throwing_object () }), ECMA_STD_ERROR_TYPE));
}

// Both functions apply ToNumber first, so the results are not simple opposites: an infinity is
// neither NaN nor finite, and blank text and null become 0, which is finite.
TEST_F (global_test, is_nan_and_is_finite_convert_their_argument)
{
  const struct
  {
    // A maker and not a value, because the row is used for two calls and call releases the
    // argument each time. A lambda without captures converts to this pointer.
    ecma_value_t (*make) (void);
    bool is_nan;
    bool is_finite;
  } cases[] = {
    { [] { return str ("12"); }, false, true },
    { [] { return str ("  "); }, false, true },
    { [] { return str ("abc"); }, true, false },
    { [] { return ECMA_VALUE_UNDEFINED; }, true, false },
    { [] { return ECMA_VALUE_JS_NULL; }, false, true },
    { [] { return ecma_make_nan_value (); }, true, false },
    { [] { return ecma_make_number_value (inf_number); }, false, false },
    { [] { return ecma_make_number_value (-inf_number); }, false, false },
    { [] { return str ("-Infinity"); }, false, false },
  };

  for (const auto &c : cases)
  {
    // The booleans are simple values, so they can be compared directly and need no release.
    EXPECT_EQ (call (LIT_MAGIC_STRING_IS_NAN, { c.make () }), ecma_make_boolean_value (c.is_nan));
    EXPECT_EQ (call (LIT_MAGIC_STRING_IS_FINITE, { c.make () }), ecma_make_boolean_value (c.is_finite));
  }

  // A missing argument is undefined, which converts to NaN and so is not finite.
  EXPECT_EQ (call (LIT_MAGIC_STRING_IS_FINITE, {}), ECMA_VALUE_BOOLEAN_FALSE);
  EXPECT_TRUE (raised (call (LIT_MAGIC_STRING_IS_NAN, { throwing_object () }), ECMA_STD_ERROR_TYPE));
  EXPECT_TRUE (raised (call (LIT_MAGIC_STRING_IS_FINITE, { throwing_object () }), ECMA_STD_ERROR_TYPE));
}

/* --------------------------------------------------------- URI functions */

/* CESU-8 forms of a few characters. */
#define HIGH_D83D "\xed\xa0\xbd"
// Being string literals, these macros join with their neighbours in the tables. A hex escape ends
// with its own literal, so in HIGH_D83D "a" the letter stays a letter.
#define LOW_DE00 "\xed\xb8\x80"
// CESU-8 writes the two halves of a surrogate pair as three bytes each. They stand for 0x10000 +
// (0xD83D - 0xD800) * 0x400 + (0xDE00 - 0xDC00) = 0x1F600.
#define GRINNING HIGH_D83D LOW_DE00 /* U+1F600 */

// Each text goes through both functions, since they differ just in the characters left alone:
// encodeURI also keeps ;/?:@&=+$,# as they are.
TEST_F (global_test, encode_uri_escapes_utf8_bytes_outside_the_sets)
{
  // The escapes are of standard UTF-8, not of the stored CESU-8. The six stored bytes of U+1F600
  // must be joined to one code point and come out as the four bytes F0 9F 98 80. The text with a
  // zero byte is given its length, since a plain literal would end there.
  const struct
  {
    std::string text;
    const char *uri;
    const char *component;
  } cases[] = {
    { "a b;", "a%20b;", "a%20b%3B" },
    { "AZaz09-_.!~*'()", "AZaz09-_.!~*'()", "AZaz09-_.!~*'()" },
    { ";/?:@&=+$,#", ";/?:@&=+$,#", "%3B%2F%3F%3A%40%26%3D%2B%24%2C%23" },
    { "%[]\"<>\\^`{|}", "%25%5B%5D%22%3C%3E%5C%5E%60%7B%7C%7D", "%25%5B%5D%22%3C%3E%5C%5E%60%7B%7C%7D" },
    { std::string ("\0\x7f", 2), "%00%7F", "%00%7F" },
    { "\xc3\xa9", "%C3%A9", "%C3%A9" },
    { "\xe0\xa0\x80\xef\xbf\xbf", "%E0%A0%80%EF%BF%BF", "%E0%A0%80%EF%BF%BF" },
    { GRINNING, "%F0%9F%98%80", "%F0%9F%98%80" },
    { "\xed\xaf\xbf\xed\xbf\xbf", "%F4%8F%BF%BF", "%F4%8F%BF%BF" }, /* U+10FFFF */
    { "", "", "" },
  };

  for (const auto &c : cases)
  {
    EXPECT_EQ (take_text (call (LIT_MAGIC_STRING_ENCODE_URI, { bytes (c.text) })), c.uri) << c.text;
    EXPECT_EQ (take_text (call (LIT_MAGIC_STRING_ENCODE_URI_COMPONENT, { bytes (c.text) })), c.component) << c.text;
  }

  EXPECT_EQ (take_text (call (LIT_MAGIC_STRING_ENCODE_URI_COMPONENT, {})), "undefined");
  // A number is converted to text first; the minus sign, the digits and the dot are in the set and
  // stay as they are.
  EXPECT_EQ (take_text (call (LIT_MAGIC_STRING_ENCODE_URI, { num ((ecma_number_t) -1.5) })), "-1.5");
}

TEST_F (global_test, encode_uri_refuses_lone_surrogates)
{
  // In the third text the first high half is already an error, although a valid pair follows it.
  // In the last one the pair uses up its own low half, so the second low half stands alone.
  const std::string lone[] = {
    HIGH_D83D,        /* high at the end */
    HIGH_D83D "a",    /* high before something else */
    HIGH_D83D HIGH_D83D LOW_DE00,
    LOW_DE00,         /* low anywhere */
    "a" LOW_DE00 "b",
    LOW_DE00 HIGH_D83D,
    GRINNING LOW_DE00,
  };

  for (const std::string &text : lone)
  {
    EXPECT_TRUE (raised (call (LIT_MAGIC_STRING_ENCODE_URI, { bytes (text) }), ECMA_STD_ERROR_URI)) << text;
    EXPECT_TRUE (raised (call (LIT_MAGIC_STRING_ENCODE_URI_COMPONENT, { bytes (text) }), ECMA_STD_ERROR_URI)) << text;
  }

  // The error from converting the argument must pass through as a TypeError and not be turned into
  // a URIError.
  EXPECT_TRUE (raised (call (LIT_MAGIC_STRING_ENCODE_URI, { throwing_object () }), ECMA_STD_ERROR_TYPE));
}

// decodeURI leaves an escape as written when it stands for one of #$&+,/:;=?@, while
// decodeURIComponent decodes it. "%3B%41" thus becomes "%3BA" in one and ";A" in the other.
TEST_F (global_test, decode_uri_keeps_reserved_escapes_and_decodes_the_rest)
{
  // The expected texts are std::string because one of them is a single zero byte. A four-byte
  // sequence comes back as a surrogate pair in CESU-8, so the four bytes of "%F0%9F%98%80" become
  // the six of GRINNING.
  const struct
  {
    std::string text;
    std::string uri;
    std::string component;
  } cases[] = {
    { "%3B%41", "%3BA", ";A" },
    { "%23%24%26%2B%2C%2F%3A%3B%3D%3F%40", "%23%24%26%2B%2C%2F%3A%3B%3D%3F%40", "#$&+,/:;=?@" },
    { "%2f%3a", "%2f%3a", "/:" }, /* a kept escape keeps the case of its digits */
    { "%20%25%7e%5B", " %~[", " %~[" },
    { "%00", std::string ("\0", 1), std::string ("\0", 1) },
    { "%c3%A9", "\xc3\xa9", "\xc3\xa9" },
    { "%E0%A0%80", "\xe0\xa0\x80", "\xe0\xa0\x80" },
    { "%EF%BF%BF", "\xef\xbf\xbf", "\xef\xbf\xbf" },
    { "%F0%9F%98%80", GRINNING, GRINNING },
    { "%F4%8F%BF%BF", "\xed\xaf\xbf\xed\xbf\xbf", "\xed\xaf\xbf\xed\xbf\xbf" },
    { "x\xc3\xa9" GRINNING "%41", "x\xc3\xa9" GRINNING "A", "x\xc3\xa9" GRINNING "A" },
    { "plain", "plain", "plain" },
    { "", "", "" },
  };

  for (const auto &c : cases)
  {
    EXPECT_EQ (take_text (call (LIT_MAGIC_STRING_DECODE_URI, { bytes (c.text) })), c.uri) << c.text;
    EXPECT_EQ (take_text (call (LIT_MAGIC_STRING_DECODE_URI_COMPONENT, { bytes (c.text) })), c.component) << c.text;
  }
}

// The bad texts fail in both functions in the same way: decoding ends with a URIError and no
// partial result.
TEST_F (global_test, decode_uri_refuses_bad_escapes_and_bad_utf8)
{
  // The ranges are tested at their edges. C1 BF would be 0x7F, which fits in one byte; ED A0 80
  // would be the surrogate D800; F4 90 80 80 would be 0x110000, one past the last code point.
  const char *bad[] = {
    "%",            /* at the end */
    "a%4",          /* one digit left */
    "%G1",          /* not hex */
    "%1G",
    "%%41",
    "%80",          /* a lone continuation byte */
    "%BF",
    "%C0%80",       /* overlong */
    "%C1%BF",
    "%E0%80%80",
    "%F0%80%80%80",
    "%ED%A0%80",    /* encoded surrogates */
    "%ED%BF%BF",
    "%F4%90%80%80", /* above U+10FFFF */
    "%F8%80%80%80%80",
    "%FF",
    "%C3",          /* a lead with nothing after it */
    "%C3%41",       /* a lead before a non-continuation */
    "%C3A9",        /* a lead before raw text */
    "%E0%A0",
    "%F0%9F%98",
    "%F0%9F%98%",
    "ok%E0%A0%8",
  };

  for (const char *text : bad)
  {
    EXPECT_TRUE (raised (call (LIT_MAGIC_STRING_DECODE_URI, { str (text) }), ECMA_STD_ERROR_URI)) << text;
    EXPECT_TRUE (raised (call (LIT_MAGIC_STRING_DECODE_URI_COMPONENT, { str (text) }), ECMA_STD_ERROR_URI)) << text;
  }

  EXPECT_TRUE (raised (call (LIT_MAGIC_STRING_DECODE_URI, { throwing_object () }), ECMA_STD_ERROR_TYPE));
}

// Encoding and then decoding must return the same bytes, with texts from one to four UTF-8 bytes
// per character.
TEST_F (global_test, uri_round_trip_over_every_code_point_class)
{
  // The last text looks like broken escapes. It survives because its percent signs are encoded
  // themselves, giving "%257%20%25%25".
  const std::string texts[] = {
    "http://a.b/c d?e=f&g=h#i",
    "\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf" GRINNING,
    "%7 %%",
  };

  for (const std::string &text : texts)
  {
    const ecma_value_t encoded = call (LIT_MAGIC_STRING_ENCODE_URI_COMPONENT, { bytes (text) });
    // A failed encoding ends the test here, before the error mark could be passed on as an
    // argument.
    ASSERT_TRUE (ecma_is_value_string (encoded));
    // encoded is not freed in this test, as call takes it over and releases it.
    EXPECT_EQ (take_text (call (LIT_MAGIC_STRING_DECODE_URI_COMPONENT, { encoded })), text);
  }
}

/* ------------------------------------------------------ escape, unescape */

TEST_F (global_test, escape_writes_units_as_themselves_two_or_four_digits)
{
  // escape works on single UTF-16 units: below 256 it writes two digits, above that %u and four. A
  // surrogate pair thus becomes two escapes, and a lone half is written out and not refused,
  // unlike in the URI functions.
  const struct
  {
    std::string text;
    const char *expected;
  } cases[] = {
    { "a b", "a%20b" },
    { "AZaz09@*_+-./", "AZaz09@*_+-./" },
    { "!~'();,#%", "%21%7E%27%28%29%3B%2C%23%25" },
    { std::string ("\0", 1), "%00" },
    { "\xc3\xa9\xc3\xbf", "%E9%FF" },
    { "\xc4\x80", "%u0100" },
    { "\xef\xbf\xbf", "%uFFFF" },
    { GRINNING, "%uD83D%uDE00" },
    { LOW_DE00, "%uDE00" },
    { "", "" },
  };

  for (const auto &c : cases)
  {
    EXPECT_EQ (take_text (call (LIT_MAGIC_STRING_ESCAPE, { bytes (c.text) })), c.expected) << c.text;
  }

  EXPECT_EQ (take_text (call (LIT_MAGIC_STRING_ESCAPE, {})), "undefined");
  EXPECT_TRUE (raised (call (LIT_MAGIC_STRING_ESCAPE, { throwing_object () }), ECMA_STD_ERROR_TYPE));
}

// An incomplete escape is no error here. Its percent sign is copied and reading goes on with the
// next character, so "%4z%41" gives "%4zA".
TEST_F (global_test, unescape_replaces_only_complete_escapes)
{
  // "%u12345" takes exactly four digits, U+1234, and leaves the 5. "%25%32%35" is decoded in one
  // pass to "%25" and not read again to "%".
  const struct
  {
    std::string text;
    std::string expected;
  } cases[] = {
    { "%u0041%41", "AA" },
    { "%4z%41", "%4zA" },
    { "%%41", "%A" },
    { "%u%41", "%uA" },
    { "%U0041", "%U0041" },
    { "%u004", "%u004" },
    { "%u004%41", "%u004A" },
    { "%", "%" },
    { "%4", "%4" },
    { "a%", "a%" },
    { "%e9%E9", "\xc3\xa9\xc3\xa9" },
    { "%u0100", "\xc4\x80" },
    { "%uD83D%uDE00", GRINNING },
    { "%u12345", "\xe1\x88\xb4" "5" },
    { "%00", std::string ("\0", 1) },
    { "\xc3\xa9%41" GRINNING, "\xc3\xa9" "A" GRINNING },
    { "%25%32%35", "%25" }, /* a decoded "%" starts nothing */
    { "no escapes", "no escapes" },
    { "", "" },
  };

  for (const auto &c : cases)
  {
    EXPECT_EQ (take_text (call (LIT_MAGIC_STRING_UNESCAPE, { bytes (c.text) })), c.expected) << c.text;
  }

  EXPECT_TRUE (raised (call (LIT_MAGIC_STRING_UNESCAPE, { throwing_object () }), ECMA_STD_ERROR_TYPE));
}

// The heap size is compared around the call alone, so the fixture's call helper, which also looks
// up and releases the function, is not used.
TEST_F (global_test, empty_text_allocates_nothing)
{
  ecma_object_t *global_p = global ();

  for (const lit_magic_string_id_t id : { LIT_MAGIC_STRING_ENCODE_URI,
                                          LIT_MAGIC_STRING_ENCODE_URI_COMPONENT,
                                          LIT_MAGIC_STRING_DECODE_URI,
                                          LIT_MAGIC_STRING_DECODE_URI_COMPONENT,
                                          LIT_MAGIC_STRING_ESCAPE,
                                          LIT_MAGIC_STRING_UNESCAPE })
  {
    // The lookup may create the function object, so it comes before the size is taken. For the
    // same reason the function is released after the comparison.
    const ecma_value_t func = ecma_op_object_get_by_magic_id (global_p, id);
    const ecma_value_t empty = ecma_make_magic_string_value (LIT_MAGIC_STRING__EMPTY);
    const size_t before = ZORVY_CONTEXT (zmem_heap_allocated_size);

    const ecma_value_t ret =
      ecma_builtin_dispatch_call (ecma_get_object_from_value (func), ECMA_VALUE_UNDEFINED, &empty, 1);

    EXPECT_EQ (ZORVY_CONTEXT (zmem_heap_allocated_size), before) << id;
    // The result must be the same magic empty string that went in, which is a value that needs no
    // release.
    EXPECT_EQ (ret, empty) << id;
    ecma_free_value (func);
  }
}

/* -------------------------------------------------------------------- eval */

TEST_F (global_test, eval_returns_what_is_not_a_string)
{
  EXPECT_EQ (call (LIT_MAGIC_STRING_EVAL, {}), ECMA_VALUE_UNDEFINED);
  EXPECT_EQ (call (LIT_MAGIC_STRING_EVAL, { ecma_make_integer_value (5) }), ecma_make_integer_value (5));
  // The result is read after call has released the argument, so eval must return a number that
  // does not depend on the caller's reference.
  EXPECT_TRUE (same_number (call (LIT_MAGIC_STRING_EVAL, { num ((ecma_number_t) 2.5) }), (ecma_number_t) 2.5));

  const ecma_value_t obj = throwing_object (); /* never converted */
  // A copy is passed because call releases it. obj stays valid for the identity check, and both
  // references are freed afterwards.
  const ecma_value_t ret = call (LIT_MAGIC_STRING_EVAL, { ecma_copy_value (obj) });
  EXPECT_EQ (ret, obj);
  ecma_free_value (ret);
  ecma_free_value (obj);

  /* Empty source text gives undefined without being compiled. */
  EXPECT_EQ (call (LIT_MAGIC_STRING_EVAL, { str ("") }), ECMA_VALUE_UNDEFINED);

  /* Called from the host no frame runs: the code is indirect, global and not strict. */
  EXPECT_TRUE (same_number (call (LIT_MAGIC_STRING_EVAL, { str ("var host_var = 4; host_var * 2") }), 8));
  // The variable was declared by the eval above, so finding it from a separate script shows that
  // it was created on the global object.
  EXPECT_EQ (run ("typeof host_var"), "number");
  EXPECT_EQ (run ("this === eval ('this')"), "true");
  // This syntax error may carry a message, so the check for a missing one is switched off.
  EXPECT_TRUE (raised (call (LIT_MAGIC_STRING_EVAL, { str ("1 +") }), ECMA_STD_ERROR_SYNTAX, true));
}

TEST_F (global_test, direct_and_indirect_eval_from_scripts)
{
  // The rows run in order on one global object, so variables left by one are visible to the next.
  // The name y must therefore stay unique: a global y from another row would change what typeof y
  // gives. In "5undefined" the first half is read inside the function and the second outside,
  // where the variable does not exist.
  const struct
  {
    const char *source;
    const char *expected;
  } cases[] = {
    /* A direct call sees the caller's scope, an indirect one the global scope. */
    { "var x = 'global'; function f () { var x = 'local'; return eval ('x'); } f ()", "local" },
    { "var x = 'global'; function f () { var x = 'local'; var e = eval; return e ('x'); } f ()", "global" },
    { "var x = 'global'; function f () { var x = 'local'; return (0, eval) ('x'); } f ()", "global" },
    { "function f () { var e = eval; e ('var made_by_indirect = 5'); } f (); made_by_indirect", "5" },
    { "function f () { eval ('var made_by_direct = 5'); return made_by_direct; } f () + typeof made_by_direct",
      "5undefined" },
    /* A direct call in strict code is strict and keeps its variables to itself. */
    { "'use strict'; eval ('var y = 1'); typeof y", "undefined" },
    { "eval ('var z = 1'); typeof z", "number" },
    { "function f () { 'use strict'; return eval ('(function () { return this; }) ()') === undefined; } f ()",
      "true" },
    { "function f () { 'use strict'; return eval ('var public = 1; public'); } f ()", "<error 5>" },
    /* An indirect call is never strict, whatever code makes it. */
    { "function f () { 'use strict'; var e = eval; return e ('(function () { return this; }) ()') === this; } "
      "f ()",
      "false" },
    { "function f () { 'use strict'; var e = eval; return e ('var public = 1; public'); } f ()", "1" },
    /* eval itself: its value, non-strings, errors. */
    { "eval ('1; 2')", "2" },
    { "eval ('')", "undefined" },
    { "var o = {}; eval (o) === o", "true" },
    { "eval (5) + eval (true)", "6" },
    { "eval ('(')", "<error 5>" },
    { "try { eval ('throw 7') } catch (e) { e }", "7" },
    { "eval.length", "1" },
  };

  for (const auto &c : cases)
  {
    EXPECT_EQ (run (c.source), c.expected) << c.source;
  }
}

// Uses whole scripts where the tests above call the functions directly, so name lookup, assignment
// and deletion on the global object take part as well.
TEST_F (global_test, scripts_reach_the_global_functions_and_never_an_absent_constructor)
{
  // The order of rows matters. Those that use parseInt come before the one that deletes it, and
  // the for-in row must come before any row that leaves another global variable, whose name would
  // be added to s. Its own variables k and s are enumerable too and are filtered out.
  const struct
  {
    const char *source;
    const char *expected;
  } cases[] = {
    { "parseInt ('  -0x1F') + parseFloat (' -.5e1x')", "-36" },
    { "1 / parseInt ('-0')", "-Infinity" },
    { "parseInt.length + ',' + parseFloat.length + ',' + escape.length", "2,1,1" },
    { "encodeURIComponent ('a b;') + ' ' + encodeURI ('a b;')", "a%20b%3B a%20b;" },
    { "decodeURI ('%3B%41') + ' ' + decodeURIComponent ('%3B%41')", "%3BA ;A" },
    { "try { decodeURI ('%C0%80') } catch (e) { e instanceof URIError }", "true" },
    { "unescape (escape ('\u0100 x'))", "\xc4\x80 x" },
    { "isNaN ('abc') + ',' + isFinite ('12')", "true,true" },
    { "NaN = 1; undefined = 2; Infinity = 3; (NaN !== NaN) + ',' + (undefined === void 0) + ',' + (Infinity === 1 / 0)",
      "true,true,true" },
    { "'use strict'; try { NaN = 1 } catch (e) { e instanceof TypeError }", "true" },
    { "delete parseInt; typeof parseInt", "undefined" },
    { "var s = '|'; for (var k in this) { if (k !== 'k' && k !== 's') s += k; } s", "|" }, /* no row enumerable */
    /* Constructors and namespaces that have joined are reachable by their names. */
    { "typeof Math + typeof Object", "objectfunction" },
    { "Math.abs (-1)", "1" },
    { "new Object () instanceof Object", "true" },
    { "var Promise = 3; Promise", "3" },
  };

  for (const auto &c : cases)
  {
    // A script that throws yields "<error N>", so an unexpected error shows up as differing text
    // together with its source.
    EXPECT_EQ (run (c.source), c.expected) << c.source;
  }
}

/* ---------------------------------------------------------- character sets */

TEST_F (global_test, character_sets_and_hex_bytes)
{
  // The counts follow from 62 letters and digits: escape adds 7 signs for 69, the component set
  // adds 9 for 71, and the URI set adds 11 more for 82.
  const struct
  {
    const uint8_t *set_p;
    uint32_t count;
    const char *members;
    const char *outsiders;
  } sets[] = {
    { ecma_builtin_global_unescaped_escape_set, 69, "@*_+-./Az09", "!~'();,#% " },
    { ecma_builtin_global_unescaped_uri_component_set, 71, "-_.!~*'()Az09", ";/?:@&=+$,# %" },
    { ecma_builtin_global_unescaped_uri_set, 82, ";/?:@&=+$,#-_.!~*'()Az09", " %\"<>[]^`{|}\\" },
  };

  for (const auto &s : sets)
  {
    uint32_t count = 0;
    // The loop ends at 127 because a set may be asked about ASCII characters alone; the last test
    // shows what 128 does.
    for (uint32_t c = 0; c < 128; c++)
    {
      // The total finds a surplus or missing member that the samples below do not name, while the
      // samples find one character swapped for another, which leaves the total unchanged.
      count += ecma_builtin_global_object_character_is_in (c, s.set_p) ? 1 : 0;
    }
    EXPECT_EQ (count, s.count);
    for (const char *c_p = s.members; *c_p != '\0'; c_p++)
    {
      EXPECT_TRUE (ecma_builtin_global_object_character_is_in ((uint32_t) *c_p, s.set_p)) << *c_p;
    }
    for (const char *c_p = s.outsiders; *c_p != '\0'; c_p++)
    {
      EXPECT_FALSE (ecma_builtin_global_object_character_is_in ((uint32_t) *c_p, s.set_p)) << *c_p;
    }
  }

  // Room for the percent sign and two digits without a terminator, so the length 3 is passed when
  // the text is built. The second value checks that a small byte keeps its leading zero.
  lit_utf8_octet_t hex[3];
  ecma_builtin_global_object_byte_to_hex (hex, 0xab);
  EXPECT_EQ (std::string ((const char *) hex, 3), "%AB");
  ecma_builtin_global_object_byte_to_hex (hex, 0x0f);
  EXPECT_EQ (std::string ((const char *) hex, 3), "%0F");
}

// Needs no engine state, so it is a plain TEST outside the fixture. 128 is the first value past
// the allowed range.
TEST (global_faults, a_set_is_asked_only_about_ascii)
{
  // The call runs in a child process, which must end with exit code 120 and print the failed
  // condition to stderr. If the call returned normally, the test would fail.
  EXPECT_EXIT (ecma_builtin_global_object_character_is_in (128, ecma_builtin_global_unescaped_uri_set),
               testing::ExitedWithCode (120),
               "character < 128");
}

} // namespace
