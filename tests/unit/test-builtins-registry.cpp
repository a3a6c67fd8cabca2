/* Built-in registry: the instantiation table, lazy objects and properties, lazy names and dispatch. */
#include <math.h>

#include <vector>

#include "ecma-builtins-internal.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-objects-general.h"
#include "ecma-objects.h"
#include "ecma-value-fixture.h"

namespace {
// The static helpers here read engine state without going through the normal property lookup, so a
// test can tell a row that is still unused from one that has become a property. They touch the
// live engine heap, so they may run only inside a test whose set-up has finished.
class builtins_test : public ecma_value_test
{
protected:
  // The record is part of the object itself, so the pointer is borrowed and is good only while the
  // object is alive. It is read for built-in objects and for routine function objects alike.
  static ecma_builtin_obj_info_t *info (ecma_object_t *object_p)
  {
    return ecma_get_object_builtin_info (object_p);
  }

  /* An own stored property, looked up without creating anything. */
  static ecma_property_t *stored (ecma_object_t *object_p, lit_magic_string_id_t id)
  {
    return ecma_find_named_property (object_p, ecma_get_magic_string (id));
  }

  // Runs one listing and returns one of its two outputs as a vector. The names keep the order in
  // which the engine added them, so comparing the result with == checks the order as well. With
  // separate false, the tests read the main collection; want_separated makes sense only together
  // with separate.
  static std::vector<ecma_value_t> lazy_names (ecma_object_t *object_p, bool separate, bool want_separated)
  {
    ecma_values_collection_t *main_p = ecma_new_values_collection ();
    ecma_values_collection_t *non_enum_p = ecma_new_values_collection ();
    // Both collections are passed even if the caller wants one, because the engine chooses the
    // target for each name itself.
    ecma_builtin_list_lazy_property_names (object_p, separate, main_p, non_enum_p);

    std::vector<ecma_value_t> names;
    ecma_values_collection_t *wanted_p = want_separated ? non_enum_p : main_p;
    for (ecma_value_t *item_p = ecma_collection_iterator_init (wanted_p); item_p != NULL;
         item_p = ecma_collection_iterator_next (item_p))
    {
      names.push_back (*item_p); /* magic strings: no reference to keep */
    }

    // The two collections are released whichever one was read, otherwise the unread one would stay
    // on the engine heap.
    ecma_free_values_collection (main_p, ECMA_COLLECTION_NO_FLAGS);
    ecma_free_values_collection (non_enum_p, ECMA_COLLECTION_NO_FLAGS);
    return names;
  }

  static ecma_value_t magic (lit_magic_string_id_t id)
  {
    return ecma_make_magic_string_value (id);
  }
};

// Expected shape of one built-in straight after its first fetch. The test that walks the rows
// fetches id and compares the other three fields with the object it gets.
struct instantiation_case_t
{
  ecma_builtin_ident_t id;
  ecma_object_kind_t kind;
  ecma_builtin_ident_t prototype_id; /* ECMA_BUILTIN_ID__COUNT: none */
  // False in a single row, the TypeError thrower, which refuses new properties from the moment it
  // is made.
  bool is_extensible;
};

/* One row per kind of line of the instantiation table, and every id the engine has rows for. */
const instantiation_case_t instantiation_cases[] = {
  { ECMA_BUILTIN_ID_OBJECT, ECMA_OBJECT_TYPE_FUNCTION, ECMA_BUILTIN_ID_FUNCTION_PROTOTYPE, true },
  { ECMA_BUILTIN_ID_FUNCTION_PROTOTYPE, ECMA_OBJECT_TYPE_FUNCTION, ECMA_BUILTIN_ID_OBJECT_PROTOTYPE, true },
  { ECMA_BUILTIN_ID_ERROR, ECMA_OBJECT_TYPE_FUNCTION, ECMA_BUILTIN_ID_FUNCTION_PROTOTYPE, true },
  { ECMA_BUILTIN_ID_URI_ERROR, ECMA_OBJECT_TYPE_FUNCTION, ECMA_BUILTIN_ID_FUNCTION_PROTOTYPE, true },
  { ECMA_BUILTIN_ID_TYPE_ERROR_THROWER, ECMA_OBJECT_TYPE_FUNCTION, ECMA_BUILTIN_ID_FUNCTION_PROTOTYPE, false },
  { ECMA_BUILTIN_ID_TYPEDARRAY, ECMA_OBJECT_TYPE_FUNCTION, ECMA_BUILTIN_ID_FUNCTION_PROTOTYPE, true },
  { ECMA_BUILTIN_ID_INT8ARRAY, ECMA_OBJECT_TYPE_FUNCTION, ECMA_BUILTIN_ID_TYPEDARRAY, true },
  { ECMA_BUILTIN_ID_UINT8CLAMPEDARRAY, ECMA_OBJECT_TYPE_FUNCTION, ECMA_BUILTIN_ID_TYPEDARRAY, true },
  { ECMA_BUILTIN_ID_PROMISE, ECMA_OBJECT_TYPE_FUNCTION, ECMA_BUILTIN_ID_FUNCTION_PROTOTYPE, true },
  { ECMA_BUILTIN_ID_OBJECT_PROTOTYPE, ECMA_OBJECT_TYPE_GENERAL, ECMA_BUILTIN_ID__COUNT, true },
  { ECMA_BUILTIN_ID_ARRAY_PROTOTYPE, ECMA_OBJECT_TYPE_ARRAY, ECMA_BUILTIN_ID_OBJECT_PROTOTYPE, true },
  { ECMA_BUILTIN_ID_STRING_PROTOTYPE, ECMA_OBJECT_TYPE_CLASS, ECMA_BUILTIN_ID_OBJECT_PROTOTYPE, true },
  { ECMA_BUILTIN_ID_BOOLEAN_PROTOTYPE, ECMA_OBJECT_TYPE_CLASS, ECMA_BUILTIN_ID_OBJECT_PROTOTYPE, true },
  { ECMA_BUILTIN_ID_NUMBER_PROTOTYPE, ECMA_OBJECT_TYPE_CLASS, ECMA_BUILTIN_ID_OBJECT_PROTOTYPE, true },
#if ZORVY_NUMBER_TYPE_FLOAT64
  { ECMA_BUILTIN_ID_DATE_PROTOTYPE, ECMA_OBJECT_TYPE_CLASS, ECMA_BUILTIN_ID_OBJECT_PROTOTYPE, true },
#endif
  { ECMA_BUILTIN_ID_REGEXP_PROTOTYPE, ECMA_OBJECT_TYPE_CLASS, ECMA_BUILTIN_ID_OBJECT_PROTOTYPE, true },
  { ECMA_BUILTIN_ID_MATH, ECMA_OBJECT_TYPE_GENERAL, ECMA_BUILTIN_ID_OBJECT_PROTOTYPE, true },
  { ECMA_BUILTIN_ID_ERROR_PROTOTYPE, ECMA_OBJECT_TYPE_GENERAL, ECMA_BUILTIN_ID_OBJECT_PROTOTYPE, true },
  { ECMA_BUILTIN_ID_EVAL_ERROR_PROTOTYPE, ECMA_OBJECT_TYPE_GENERAL, ECMA_BUILTIN_ID_ERROR_PROTOTYPE, true },
  { ECMA_BUILTIN_ID_URI_ERROR_PROTOTYPE, ECMA_OBJECT_TYPE_GENERAL, ECMA_BUILTIN_ID_ERROR_PROTOTYPE, true },
  { ECMA_BUILTIN_ID_TYPEDARRAY_PROTOTYPE, ECMA_OBJECT_TYPE_GENERAL, ECMA_BUILTIN_ID_OBJECT_PROTOTYPE, true },
  { ECMA_BUILTIN_ID_INT8ARRAY_PROTOTYPE, ECMA_OBJECT_TYPE_GENERAL, ECMA_BUILTIN_ID_TYPEDARRAY_PROTOTYPE, true },
  { ECMA_BUILTIN_ID_UINT8CLAMPEDARRAY_PROTOTYPE, ECMA_OBJECT_TYPE_GENERAL, ECMA_BUILTIN_ID_TYPEDARRAY_PROTOTYPE, true },
  { ECMA_BUILTIN_ID_PROMISE_PROTOTYPE, ECMA_OBJECT_TYPE_GENERAL, ECMA_BUILTIN_ID_OBJECT_PROTOTYPE, true },
  { ECMA_BUILTIN_ID_GLOBAL, ECMA_OBJECT_TYPE_GENERAL, ECMA_BUILTIN_ID_OBJECT_PROTOTYPE, true },
};
} // namespace

// These checks need no running engine, as they read constant tables. They pin numbers that depend
// on the build's number type, so adding or moving an id means updating the pairs below.
TEST (builtins_tables, ids_rows_and_constants_have_their_fixed_values)
{
  EXPECT_EQ (sizeof (ecma_builtin_prop_desc_row_t), 6u);
  EXPECT_EQ ((uint32_t) ECMA_BUILTIN_ID__COUNT, ZORVY_NUMBER_TYPE_FLOAT64 ? 58u : 54u);
  // The global object has the last id: 57 of 58 with 64-bit numbers, 53 of 54 without.
  EXPECT_EQ ((uint32_t) ECMA_BUILTIN_ID_GLOBAL, ECMA_BUILTIN_ID__COUNT - 1u);
  // One of the four ids that exist only with 64-bit numbers comes before the thrower, which moves
  // it from 15 to 16. All four come before Promise.prototype, which moves from 52 to 56.
  EXPECT_EQ ((uint32_t) ECMA_BUILTIN_ID_TYPE_ERROR_THROWER, ZORVY_NUMBER_TYPE_FLOAT64 ? 16u : 15u);
  EXPECT_EQ ((uint32_t) ECMA_BUILTIN_ID_PROMISE_PROTOTYPE, ZORVY_NUMBER_TYPE_FLOAT64 ? 56u : 52u);

  /* The exported tables name each built-in's own list and dispatchers. */
  EXPECT_EQ (ecma_builtin_descriptor_lists[ECMA_BUILTIN_ID_GLOBAL], ecma_builtin_global_property_descriptor_list);
  // Comparing addresses catches a table whose entries are shifted against the ids, which a
  // comparison of contents could miss where two lists look alike.
  EXPECT_EQ (ecma_builtin_descriptor_lists[ECMA_BUILTIN_ID_TYPE_ERROR_PROTOTYPE],
             ecma_builtin_type_error_prototype_property_descriptor_list);
  EXPECT_EQ (ecma_builtin_routine_dispatchers[ECMA_BUILTIN_ID_ERROR_PROTOTYPE],
             ecma_builtin_error_prototype_dispatch_routine);
  EXPECT_EQ (ecma_builtin_call_functions[ECMA_BUILTIN_ID_RANGE_ERROR], ecma_builtin_range_error_dispatch_call);
  EXPECT_EQ (ecma_builtin_construct_functions[ECMA_BUILTIN_ID_TYPE_ERROR_THROWER],
             ecma_builtin_type_error_thrower_dispatch_construct);

  // Walks each list up to its end row, the one whose name is LIT_MAGIC_STRING__COUNT. A list
  // without that row would send the inner loop past its end.
  for (uint32_t id = 0; id < ECMA_BUILTIN_ID__COUNT; id++)
  {
    const ecma_builtin_prop_desc_row_t *row_p = ecma_builtin_descriptor_lists[id];
    uint32_t count = 0;

    for (; row_p[count].name_id != LIT_MAGIC_STRING__COUNT; count++)
    {
      const ecma_builtin_prop_desc_row_t &row = row_p[count];
      EXPECT_LT (row.kind, ECMA_BUILTIN_ROW_END) << id;
      EXPECT_EQ (row.attrs & ECMA_PROPERTY_ATTR_ENUMERABLE, 0) << id; /* no row is enumerable */
      // Three attribute bytes are allowed: no bit, 0x10 alone, or 0x10 together with 0x04. A row
      // with another combination has to be admitted here first.
      EXPECT_TRUE (row.attrs == 0 || row.attrs == 0x10 || row.attrs == 0x14) << id;
    }
    // Used rows are recorded as one bit per row, so the length of a list needs an upper limit.
    EXPECT_LE (count, 96u);
    // The end row must be blank apart from its name and kind, so its attributes and payload are
    // checked as zero too.
    EXPECT_EQ (row_p[count].kind, ECMA_BUILTIN_ROW_END);
    EXPECT_EQ (row_p[count].attrs, 0);
    EXPECT_EQ (row_p[count].payload, 0);
  }

  // Number constants are stored from index 0 while their ids start at
  // ECMA_BUILTIN_NUMBER_CONST_BASE, so the base is subtracted to get the index.
  EXPECT_EQ (ecma_builtin_number_constants[ECMA_BUILTIN_NUMBER_PI - ECMA_BUILTIN_NUMBER_CONST_BASE],
             (ecma_number_t) 3.141592653589793);
#if ZORVY_NUMBER_TYPE_FLOAT64
  // Index 1 is the smallest positive value and index 0 the largest finite one. The literal indexes
  // fix the order of the table as well as its values.
  EXPECT_EQ (ecma_builtin_number_constants[1], 5e-324);
  EXPECT_EQ (ecma_builtin_number_constants[0], 1.7976931348623157e308);
#else
  // The two builds differ in kind here: this is the smallest normal float, while the 64-bit table
  // holds the smallest subnormal double. One formula would not give both.
  EXPECT_EQ (ecma_builtin_number_constants[1], 1.1754943508222875e-38f);
  EXPECT_EQ (ecma_builtin_number_constants[0], 3.4028234663852886e38f);
#endif
}

// Checks that fetching a built-in creates just what it needs. It must look at the slots before the
// first ecma_builtin_get, since each fetch fills some of them for the rest of the test.
TEST_F (builtins_test, nothing_exists_before_first_use)
{
  /* Start-up may bring the global object and Object.prototype; nothing else. */
  for (uint32_t id = 0; id < ECMA_BUILTIN_ID__COUNT; id++)
  {
    // These two are skipped, not required to be present, so the test holds whether or not start-up
    // has made them.
    if (id != ECMA_BUILTIN_ID_GLOBAL && id != ECMA_BUILTIN_ID_OBJECT_PROTOTYPE)
    {
      EXPECT_EQ (builtin_slot ((ecma_builtin_ident_t) id), nullptr) << id;
    }
  }

  /* A prototype brings its own prototypes, and not its constructor. */
  ecma_object_t *type_error_proto_p = ecma_builtin_get (ECMA_BUILTIN_ID_TYPE_ERROR_PROTOTYPE);
  // Fetching TypeError.prototype follows the chain TypeError.prototype, Error.prototype,
  // Object.prototype, and each link must be a real object before the one below can point to it.
  EXPECT_NE (builtin_slot (ECMA_BUILTIN_ID_ERROR_PROTOTYPE), nullptr);
  EXPECT_NE (builtin_slot (ECMA_BUILTIN_ID_OBJECT_PROTOTYPE), nullptr);
  // The constructor is reachable only through a property row that nobody has looked up yet, so its
  // slot is still empty. Function.prototype would come with the constructor, so it is absent too.
  EXPECT_EQ (builtin_slot (ECMA_BUILTIN_ID_TYPE_ERROR), nullptr);
  EXPECT_EQ (builtin_slot (ECMA_BUILTIN_ID_FUNCTION_PROTOTYPE), nullptr);

  /* No property exists until looked up; the mask is clear. */
  EXPECT_EQ (ecma_get_property_list (type_error_proto_p), nullptr);
  EXPECT_EQ (info (type_error_proto_p)->instantiated_mask, 0u);

  /* The slot keeps its own reference; the caller's goes. */
  EXPECT_EQ (type_error_proto_p->type_flags_refs / ECMA_OBJECT_REF_ONE, 2u);
  EXPECT_TRUE (ecma_builtin_is (type_error_proto_p, ECMA_BUILTIN_ID_TYPE_ERROR_PROTOTYPE));
  EXPECT_FALSE (ecma_builtin_is (type_error_proto_p, ECMA_BUILTIN_ID_ERROR_PROTOTYPE));
  EXPECT_FALSE (ecma_builtin_is (type_error_proto_p, ECMA_BUILTIN_ID_TYPE_ERROR)); /* empty slot */
  // The object survives this because the slot still counts it, so comparing the old pointer with
  // the second fetch below is valid.
  ecma_deref_object (type_error_proto_p);

  /* A second fetch gives the same object. */
  ecma_object_t *again_p = ecma_builtin_get (ECMA_BUILTIN_ID_TYPE_ERROR_PROTOTYPE);
  EXPECT_EQ (again_p, type_error_proto_p);
  ecma_deref_object (again_p);
}

// Fetches each listed built-in and checks type, flags, ids and prototype, then the extra data of
// the class and array prototypes. The later parts read slots that the first loop has filled, so
// the order matters.
TEST_F (builtins_test, every_built_in_is_made_as_its_table_row_says)
{
  for (const instantiation_case_t &c : instantiation_cases)
  {
    ecma_object_t *object_p = ecma_builtin_get (c.id);

    EXPECT_EQ (ecma_get_object_type (object_p), c.kind) << c.id;
    EXPECT_TRUE (ecma_get_object_is_builtin (object_p)) << c.id;
    EXPECT_EQ (ecma_get_object_extensible (object_p), c.is_extensible) << c.id;
    EXPECT_EQ (ecma_get_object_builtin_id (object_p), c.id);
    // A built-in proper has its own id as routine_id. Routines have ids from
    // ECMA_BUILTIN_ID__COUNT upwards, and that difference tells the two apart.
    EXPECT_EQ (info (object_p)->routine_id, c.id);
    /* Only the global object's and Date.prototype's lists have more than 32 rows. */
    bool is_extended = c.id == ECMA_BUILTIN_ID_GLOBAL;
#if ZORVY_NUMBER_TYPE_FLOAT64
    is_extended = is_extended || c.id == ECMA_BUILTIN_ID_DATE_PROTOTYPE;
#endif
    // For a built-in proper the length part is 0, so the whole field is either 0 or just the flag
    // for the wider row mask.
    EXPECT_EQ (info (object_p)->length_and_flags, is_extended ? ECMA_BUILTIN_INFO_EXTENDED_MASK : 0);

    ecma_object_t *prototype_p = ecma_get_object_prototype (object_p);
    if (c.prototype_id == ECMA_BUILTIN_ID__COUNT)
    {
      EXPECT_EQ (prototype_p, nullptr);
    }
    else
    {
      // The slot is read directly and not through ecma_builtin_get, which would create a missing
      // prototype and so hide that the object had been made without one.
      EXPECT_EQ (prototype_p, builtin_slot (c.prototype_id)) << c.id;
    }

    // Function built-ins take the ids below ECMA_BUILTIN_ID_OBJECT_PROTOTYPE and the other kinds
    // start there. A new constructor id therefore has to go before it.
    EXPECT_EQ (c.id < ECMA_BUILTIN_ID_OBJECT_PROTOTYPE, c.kind == ECMA_OBJECT_TYPE_FUNCTION);
    if (c.kind == ECMA_OBJECT_TYPE_FUNCTION)
    {
      EXPECT_FALSE (ecma_builtin_function_is_routine (object_p));
    }
    ecma_deref_object (object_p);
  }

  /* The class parts of the class prototypes. */
  struct
  {
    ecma_builtin_ident_t id;
    lit_magic_string_id_t class_id;
    ecma_value_t value;
  } class_cases[] = {
    { ECMA_BUILTIN_ID_STRING_PROTOTYPE, LIT_MAGIC_STRING_STRING_UL, magic (LIT_MAGIC_STRING__EMPTY) },
    { ECMA_BUILTIN_ID_BOOLEAN_PROTOTYPE, LIT_MAGIC_STRING_BOOLEAN_UL, ECMA_VALUE_BOOLEAN_FALSE },
    { ECMA_BUILTIN_ID_NUMBER_PROTOTYPE, LIT_MAGIC_STRING_NUMBER_UL, ecma_make_integer_value (0) },
    { ECMA_BUILTIN_ID_REGEXP_PROTOTYPE, LIT_MAGIC_STRING_REGEXP_UL, 0 },
  };

  for (const auto &c : class_cases)
  {
    // The slot can be read without a null check because the loop above fetched these ids and the
    // slots keep their objects. The cast suits them because class objects carry the extended part.
    ecma_object_ext_t *ext_p = (ecma_object_ext_t *) builtin_slot (c.id);
    EXPECT_EQ (ext_p->u.class_prop.class_id, c.class_id);
    EXPECT_EQ (ext_p->u.class_prop.u.value, c.value);
  }

#if ZORVY_NUMBER_TYPE_FLOAT64
  ecma_object_ext_t *date_p = (ecma_object_ext_t *) builtin_slot (ECMA_BUILTIN_ID_DATE_PROTOTYPE);
  EXPECT_EQ (date_p->u.class_prop.class_id, LIT_MAGIC_STRING_DATE_UL);
  // The date value is a compressed pointer to a number on the heap, not a value held in place, so
  // it is followed first. isnan is needed because NaN is unequal to itself.
  EXPECT_TRUE (isnan (*zmem_cp_get<ecma_number_t> (date_p->u.class_prop.u.value)));
#endif

  ecma_object_ext_t *array_p = (ecma_object_ext_t *) builtin_slot (ECMA_BUILTIN_ID_ARRAY_PROTOTYPE);
  EXPECT_EQ (array_p->u.array_info.elem_length, 0u);
  // The length of an array is a virtual property described by this byte: writable, but neither
  // enumerable nor configurable.
  EXPECT_EQ (array_p->u.array_info.length_prop, ECMA_PROPERTY_TYPE_VIRTUAL | ECMA_PROPERTY_ATTR_WRITABLE);

  /* Every id at once, then a clean stop (the heap must come back empty). */
  for (uint32_t id = 0; id < ECMA_BUILTIN_ID__COUNT; id++)
  {
    // The reference from the fetch is given back at once, leaving the slot's reference for the
    // engine to release when it stops.
    ecma_deref_object (ecma_builtin_get ((ecma_builtin_ident_t) id));
  }
}

// Built-ins of the general type have no class field to read, so ecma_object_get_class_name must
// work the class out from the id. The table holds the exceptions and "Object" is the default.
TEST_F (builtins_test, general_built_ins_have_the_class_of_their_row)
{
  const struct
  {
    ecma_builtin_ident_t id;
    lit_magic_string_id_t class_id;
  } own_classes[] = {
    { ECMA_BUILTIN_ID_MATH, LIT_MAGIC_STRING_MATH_UL },
    { ECMA_BUILTIN_ID_JSON, LIT_MAGIC_STRING_JSON_UL },
    { ECMA_BUILTIN_ID_ERROR_PROTOTYPE, LIT_MAGIC_STRING_ERROR_UL },
    { ECMA_BUILTIN_ID_EVAL_ERROR_PROTOTYPE, LIT_MAGIC_STRING_ERROR_UL },
    { ECMA_BUILTIN_ID_RANGE_ERROR_PROTOTYPE, LIT_MAGIC_STRING_ERROR_UL },
    { ECMA_BUILTIN_ID_REFERENCE_ERROR_PROTOTYPE, LIT_MAGIC_STRING_ERROR_UL },
    { ECMA_BUILTIN_ID_SYNTAX_ERROR_PROTOTYPE, LIT_MAGIC_STRING_ERROR_UL },
    { ECMA_BUILTIN_ID_TYPE_ERROR_PROTOTYPE, LIT_MAGIC_STRING_ERROR_UL },
    { ECMA_BUILTIN_ID_URI_ERROR_PROTOTYPE, LIT_MAGIC_STRING_ERROR_UL },
  };

  /* Every other general built-in (the global object, Object.prototype, the
   * Promise, ArrayBuffer and typed-array prototypes) is of class "Object". */
  uint32_t general_count = 0;
  // Covers the whole id range, not a chosen list, so a new general built-in is checked against
  // "Object" until a row names its class.
  for (uint32_t id = 0; id < ECMA_BUILTIN_ID__COUNT; id++)
  {
    ecma_object_t *object_p = ecma_builtin_get ((ecma_builtin_ident_t) id);

    if (ecma_get_object_type (object_p) == ECMA_OBJECT_TYPE_GENERAL)
    {
      general_count++;
      lit_magic_string_id_t expected = LIT_MAGIC_STRING_OBJECT_UL;
      for (const auto &c : own_classes)
      {
        // There is no break: a matching row sets the class and the rows after it leave it as it
        // is.
        expected = c.id == id ? c.class_id : expected;
      }
      EXPECT_EQ (ecma_object_get_class_name (object_p), expected) << id;
    }
    ecma_deref_object (object_p);
  }
  // Nine of the 23 have a row above, which leaves 14 of class "Object". Of the four ids that need
  // 64-bit numbers just one is a general object, hence 22 and not 19. The total also shows that
  // the type test above did not filter everything out.
  EXPECT_EQ (general_count, ZORVY_NUMBER_TYPE_FLOAT64 ? 23u : 22u);
}

// Follows one row through its life: unused, turned into a property, deleted. The mask, not the
// property list, decides whether a row may still be used, and that is why a deleted property does
// not come back.
TEST_F (builtins_test, a_row_becomes_a_property_once_and_a_deleted_one_never_returns)
{
  ecma_object_t *proto_p = ecma_builtin_get (ECMA_BUILTIN_ID_RANGE_ERROR_PROTOTYPE);
  ecma_string_t *name_p = ecma_get_magic_string (LIT_MAGIC_STRING_NAME);

  ecma_property_t *prop_p = ecma_builtin_try_to_instantiate_property (proto_p, name_p);
  ASSERT_NE (prop_p, nullptr);
  // Rows count from 0 and each has the bit of its index, so using the second row alone gives 1 <<
  // 1, which is 2.
  EXPECT_EQ (info (proto_p)->instantiated_mask, 1u << 1); /* row 1 */
  // The call links the new property into the object before returning it, so an ordinary search
  // finds the same one.
  EXPECT_EQ (stored (proto_p, LIT_MAGIC_STRING_NAME), prop_p);
  EXPECT_EQ (ECMA_PROPERTY_GET_TYPE (*prop_p), ECMA_PROPERTY_TYPE_NAMEDDATA);
  EXPECT_TRUE (ecma_is_property_writable (*prop_p));
  EXPECT_TRUE (ecma_is_property_configurable (*prop_p));
  EXPECT_FALSE (ecma_is_property_enumerable (*prop_p));
  EXPECT_EQ (ECMA_PROPERTY_VALUE_PTR (prop_p)->value, magic (LIT_MAGIC_STRING_RANGE_ERROR_UL));

  /* The bit stays set: the row is never used again, also after a delete. */
  EXPECT_EQ (ecma_builtin_try_to_instantiate_property (proto_p, name_p), nullptr);
  // After this, prop_p must not be used again; the checks below look the name up anew. The second
  // attempt gives null while the property exists and also once it is gone, so null alone does not
  // mean that the property is missing.
  ecma_delete_property (proto_p, ECMA_PROPERTY_VALUE_PTR (prop_p));
  EXPECT_EQ (ecma_builtin_try_to_instantiate_property (proto_p, name_p), nullptr);
  EXPECT_EQ (stored (proto_p, LIT_MAGIC_STRING_NAME), nullptr);
  // Deleting removes the property but does not clear its bit.
  EXPECT_EQ (info (proto_p)->instantiated_mask, 1u << 1);

  /* Names that are no row, and names that are no magic string, make nothing. */
  EXPECT_EQ (ecma_builtin_try_to_instantiate_property (proto_p, ecma_get_magic_string (LIT_MAGIC_STRING_PUSH)),
             nullptr);
  ecma_value_t foo = str ("foo");
  EXPECT_EQ (ecma_builtin_try_to_instantiate_property (proto_p, ecma_get_string_from_value (foo)), nullptr);
  ecma_free_value (foo);
  // Failed lookups must leave the mask alone; a stray bit would silently disable some other row.
  EXPECT_EQ (info (proto_p)->instantiated_mask, 1u << 1);
  EXPECT_EQ (stored (proto_p, LIT_MAGIC_STRING_PUSH), nullptr);

  ecma_deref_object (proto_p);
}

// Uses the global object because its list has rows for simple values, numbers, objects and
// routines. The first loop creates the properties and the checks after it only read them, so a
// name read below must be in the cases.
TEST_F (builtins_test, rows_of_every_value_kind_make_their_values)
{
  ecma_object_t *global_p = ecma_builtin_get (ECMA_BUILTIN_ID_GLOBAL);

  struct
  {
    lit_magic_string_id_t name;
    uint8_t attrs;
  } cases[] = {
    { LIT_MAGIC_STRING_UNDEFINED, 0 },        { LIT_MAGIC_STRING_NAN_UL, 0 },    { LIT_MAGIC_STRING_INFINITY_UL, 0 },
    { LIT_MAGIC_STRING_TYPE_ERROR_UL, 0x14 }, { LIT_MAGIC_STRING_IS_NAN, 0x14 },
  };

  for (const auto &c : cases)
  {
    ecma_property_t *prop_p = ecma_builtin_try_to_instantiate_property (global_p, ecma_get_magic_string (c.name));
    ASSERT_NE (prop_p, nullptr) << c.name;
    // The property byte also holds the type, so it is masked down to the three attribute bits
    // before it is compared with the row's byte.
    EXPECT_EQ (*prop_p
                 & (ECMA_PROPERTY_ATTR_WRITABLE | ECMA_PROPERTY_ATTR_CONFIGURABLE | ECMA_PROPERTY_ATTR_ENUMERABLE),
               c.attrs);
  }

  EXPECT_EQ (ecma_get_named_data_property (global_p, ecma_get_magic_string (LIT_MAGIC_STRING_UNDEFINED))->value,
             ECMA_VALUE_UNDEFINED);
  const ecma_value_t nan_value =
    ecma_get_named_data_property (global_p, ecma_get_magic_string (LIT_MAGIC_STRING_NAN_UL))->value;
  EXPECT_TRUE (isnan (ecma_get_number_from_value (nan_value)));
  const ecma_value_t inf_value =
    ecma_get_named_data_property (global_p, ecma_get_magic_string (LIT_MAGIC_STRING_INFINITY_UL))->value;
  EXPECT_TRUE (isinf (ecma_get_number_from_value (inf_value)) && ecma_get_number_from_value (inf_value) > 0);

  /* An object row fetches the built-in; the property holds it uncounted. */
  const ecma_value_t ctor_value =
    ecma_get_named_data_property (global_p, ecma_get_magic_string (LIT_MAGIC_STRING_TYPE_ERROR_UL))->value;
  ASSERT_TRUE (ecma_is_value_object (ctor_value));
  ecma_object_t *ctor_p = ecma_get_object_from_value (ctor_value);
  EXPECT_TRUE (ecma_builtin_is (ctor_p, ECMA_BUILTIN_ID_TYPE_ERROR));
  // A count of 2 would mean that the property had kept a reference of its own. ctor_p is borrowed
  // as well, which is why it is not released at the end.
  EXPECT_EQ (ctor_p->type_flags_refs / ECMA_OBJECT_REF_ONE, 1u); /* the slot's only */

  /* A routine row makes a routine function object whose only lazy property is its length. */
  const ecma_value_t is_nan_value =
    ecma_get_named_data_property (global_p, ecma_get_magic_string (LIT_MAGIC_STRING_IS_NAN))->value;
  ecma_object_t *is_nan_p = ecma_get_object_from_value (is_nan_value);
  EXPECT_EQ (ecma_get_object_type (is_nan_p), ECMA_OBJECT_TYPE_FUNCTION);
  EXPECT_TRUE (ecma_get_object_is_builtin (is_nan_p));
  EXPECT_TRUE (ecma_builtin_function_is_routine (is_nan_p));
  EXPECT_EQ (ecma_get_object_prototype (is_nan_p), builtin_slot (ECMA_BUILTIN_ID_FUNCTION_PROTOTYPE));
  // In a routine, builtin_id names the owner whose dispatcher runs it, and routine_id selects the
  // routine within that owner.
  EXPECT_EQ (info (is_nan_p)->builtin_id, ECMA_BUILTIN_ID_GLOBAL);
  // Routine ids start at ECMA_BUILTIN_ID__COUNT, so this is number 2 of the owner counting from 0:
  // 60 with 58 built-ins, 56 with 54.
  EXPECT_EQ (info (is_nan_p)->routine_id, ECMA_BUILTIN_ID__COUNT + 2u);
  // The declared length 1 sits in the low bits and the mask flag is combined with it, so code that
  // wants the length has to strip the flag.
  EXPECT_EQ (info (is_nan_p)->length_and_flags, 1u | ECMA_BUILTIN_INFO_EXTENDED_MASK); /* the owner's mask width */
  // The routine carries the global object's id as its builtin_id, so a check that compared that
  // field alone would wrongly say yes here.
  EXPECT_FALSE (ecma_builtin_is (is_nan_p, ECMA_BUILTIN_ID_GLOBAL));

  EXPECT_EQ (ecma_builtin_try_to_instantiate_property (is_nan_p, ecma_get_magic_string (LIT_MAGIC_STRING_PROTOTYPE)),
             nullptr);
  ecma_property_t *len_p =
    ecma_builtin_try_to_instantiate_property (is_nan_p, ecma_get_magic_string (LIT_MAGIC_STRING_LENGTH));
  ASSERT_NE (len_p, nullptr);
  // The length of a routine is neither writable, enumerable nor configurable, whatever attributes
  // the routine's own row has.
  EXPECT_EQ (*len_p & ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE, 0);
  // The value 1 is the length part of length_and_flags, without the flag that is set beside it.
  EXPECT_EQ (ECMA_PROPERTY_VALUE_PTR (len_p)->value, ecma_make_integer_value (1));

  /* Each routine row makes its own function object. */
  ecma_object_t *other_p =
    ecma_builtin_make_function_object_for_routine (ECMA_BUILTIN_ID_GLOBAL, (uint16_t) (ECMA_BUILTIN_ID__COUNT + 2u), 1);
  // Calling the maker directly bypasses the row, so nothing is reused even for the same owner, id
  // and length. A single function per method comes from the stored property, not from the maker.
  EXPECT_NE (other_p, is_nan_p);
  // The new function is not attached to the global object, so this reference is the caller's to
  // release.
  ecma_deref_object (other_p);

  ecma_deref_object (global_p);
}

// Lists the names of Error.prototype in three states: no row used, two rows used, and one of those
// properties deleted. The vectors are compared in order, so the expected names stand in row order.
TEST_F (builtins_test, lazy_names_list_unused_rows_and_the_surviving_used_ones)
{
  ecma_object_t *proto_p = ecma_builtin_get (ECMA_BUILTIN_ID_ERROR_PROTOTYPE);

  const std::vector<ecma_value_t> all = {
    magic (LIT_MAGIC_STRING_CONSTRUCTOR),
    magic (LIT_MAGIC_STRING_NAME),
    magic (LIT_MAGIC_STRING_MESSAGE),
    magic (LIT_MAGIC_STRING_TO_STRING),
  };

  EXPECT_EQ (lazy_names (proto_p, false, false), all);
  EXPECT_EQ (lazy_names (proto_p, true, true), all); /* no row is enumerable */
  // With separate set, the names that are not enumerable leave the main collection entirely and
  // are not listed twice.
  EXPECT_TRUE (lazy_names (proto_p, true, false).empty ());

  /* A used row whose property still exists is listed; a deleted one never again. */
  ecma_property_t *msg_p =
    ecma_builtin_try_to_instantiate_property (proto_p, ecma_get_magic_string (LIT_MAGIC_STRING_MESSAGE));
  ecma_property_t *to_string_p =
    ecma_builtin_try_to_instantiate_property (proto_p, ecma_get_magic_string (LIT_MAGIC_STRING_TO_STRING));
  ASSERT_NE (msg_p, nullptr);
  ASSERT_NE (to_string_p, nullptr);
  // The mask alone would not be enough here: both used rows have their bits set, yet they are
  // listed because their properties are still stored.
  EXPECT_EQ (lazy_names (proto_p, false, false), all);

  ecma_delete_property (proto_p, ECMA_PROPERTY_VALUE_PTR (to_string_p));
  // Leaving out the last element removes toString, the deleted name. This relies on toString being
  // last in the list above.
  const std::vector<ecma_value_t> after_delete (all.begin (), all.end () - 1);
  EXPECT_EQ (lazy_names (proto_p, false, false), after_delete);

  /* A routine function object contributes only its length. */
  ecma_object_t *routine_p = ecma_builtin_make_function_object_for_routine (ECMA_BUILTIN_ID_ERROR_PROTOTYPE,
                                                                            (uint16_t) ECMA_BUILTIN_ID__COUNT,
                                                                            0);
  // A routine has no list of rows, so its one name is added specially, and as a name that is not
  // enumerable.
  EXPECT_EQ (lazy_names (routine_p, true, true), std::vector<ecma_value_t>{ magic (LIT_MAGIC_STRING_LENGTH) });
  ecma_deref_object (routine_p);

  ecma_deref_object (proto_p);
}

// Checks both entry points, call and construct, on built-ins that have handlers of their own, then
// a routine that is passed on to its owner.
TEST_F (builtins_test, calls_reach_the_owners_handlers_and_routines)
{
  /* Function.prototype: called gives undefined, constructed raises a TypeError. */
  ecma_object_t *func_proto_p = ecma_builtin_get (ECMA_BUILTIN_ID_FUNCTION_PROTOTYPE);
  const ecma_value_t args[] = { ecma_make_integer_value (7) };
  EXPECT_EQ (ecma_builtin_dispatch_call (func_proto_p, ECMA_VALUE_UNDEFINED, args, 1), ECMA_VALUE_UNDEFINED);
  // A failing call returns just the error mark and leaves the error object pending in the engine.
  // It has to be taken before the next call, and the reference that comes with it released.
  EXPECT_EQ (ecma_builtin_dispatch_construct (func_proto_p, args, 1), ECMA_VALUE_ERROR_MARK);
  ecma_object_t *error_p = take_pending_error ();
  EXPECT_EQ (ecma_get_error_type (error_p), ECMA_STD_ERROR_TYPE);
  ecma_deref_object (error_p);

  /* The thrower raises either way, takes no new properties and has length 0. */
  ecma_object_t *thrower_p = ecma_builtin_get (ECMA_BUILTIN_ID_TYPE_ERROR_THROWER);
  EXPECT_FALSE (ecma_get_object_extensible (thrower_p));
  // First pass calls, second pass constructs; the two must fail in the same way.
  for (int construct = 0; construct < 2; construct++)
  {
    const ecma_value_t ret = construct ? ecma_builtin_dispatch_construct (thrower_p, NULL, 0)
                                       : ecma_builtin_dispatch_call (thrower_p, ECMA_VALUE_UNDEFINED, NULL, 0);
    EXPECT_EQ (ret, ECMA_VALUE_ERROR_MARK);
    error_p = take_pending_error ();
    EXPECT_EQ (ecma_get_error_type (error_p), ECMA_STD_ERROR_TYPE);
    // The thrower raises its TypeError with no message property at all, which is different from an
    // empty message.
    EXPECT_EQ (ecma_find_named_property (error_p, ecma_get_magic_string (LIT_MAGIC_STRING_MESSAGE)), nullptr);
    ecma_deref_object (error_p);
  }
  ecma_property_t *len_p =
    ecma_builtin_try_to_instantiate_property (thrower_p, ecma_get_magic_string (LIT_MAGIC_STRING_LENGTH));
  ASSERT_NE (len_p, nullptr);
  EXPECT_EQ (ECMA_PROPERTY_VALUE_PTR (len_p)->value, ecma_make_integer_value (0));
  ecma_deref_object (thrower_p);

  /* A routine call goes to its owner's dispatcher with this and the arguments. */
  ecma_object_t *global_p = ecma_builtin_get (ECMA_BUILTIN_ID_GLOBAL);
  // Looking the name up creates the function object on first use. The result is a counted
  // reference, released after the two calls.
  const ecma_value_t is_finite = ecma_op_object_get_by_magic_id (global_p, LIT_MAGIC_STRING_IS_FINITE);
  ASSERT_TRUE (ecma_is_value_object (is_finite));
  ecma_object_t *is_finite_p = ecma_get_object_from_value (is_finite);
  EXPECT_EQ (ecma_builtin_dispatch_call (is_finite_p, ECMA_VALUE_UNDEFINED, args, 1), ECMA_VALUE_BOOLEAN_TRUE);
  // A missing argument counts as undefined, which converts to NaN, so isFinite answers false. The
  // routine must cope with a null argument pointer when the count is 0.
  EXPECT_EQ (ecma_builtin_dispatch_call (is_finite_p, ECMA_VALUE_UNDEFINED, NULL, 0), ECMA_VALUE_BOOLEAN_FALSE);
  ecma_deref_object (is_finite_p);

  ecma_deref_object (global_p);
  ecma_deref_object (func_proto_p);
}

// Goes through the ordinary get operation, unlike the tests that call
// ecma_builtin_try_to_instantiate_property themselves, so it shows that lookup and lazy rows work
// together.
TEST_F (builtins_test, reading_a_method_twice_gives_one_function_and_deleting_it_is_for_good)
{
  ecma_object_t *proto_p = ecma_builtin_get (ECMA_BUILTIN_ID_OBJECT_PROTOTYPE);
  ecma_string_t *name_p = ecma_get_magic_string (LIT_MAGIC_STRING_TO_STRING);

  const ecma_value_t first = ecma_op_object_get (proto_p, name_p);
  const ecma_value_t second = ecma_op_object_get (proto_p, name_p);
  ASSERT_TRUE (ecma_is_value_object (first));
  // Equal values mean the same function object: the first read creates and stores it, the second
  // finds it stored.
  EXPECT_EQ (first, second);
  // Each read returned its own reference, so both are released although the values are equal.
  ecma_free_value (first);
  ecma_free_value (second);

  ecma_property_t *prop_p = ecma_find_named_property (proto_p, name_p);
  ASSERT_NE (prop_p, nullptr);
  ecma_delete_property (proto_p, ECMA_PROPERTY_VALUE_PTR (prop_p));

  // The row is used up and Object.prototype has no prototype to search further, so the result is
  // undefined. On another prototype an inherited toString could turn up instead.
  EXPECT_EQ (ecma_op_object_get (proto_p, name_p), ECMA_VALUE_UNDEFINED);
  EXPECT_FALSE (ecma_op_object_has_own_property (proto_p, name_p));

  ecma_deref_object (proto_p);
}

// Each statement ends the process, so it runs in a child process and only the exit code and the
// printed text are checked. No fixture is used; the first case starts the engine itself inside the
// child.
TEST (builtins_faults, an_unknown_routine_is_reported_from_the_dispatcher_template)
{
  // The expected text is a regular expression, hence the escaped brackets. It names the function
  // generated from the shared template, and the number in it moves when code above the report in
  // the template changes.
  EXPECT_EXIT (
    {
      zorvy_init (ZORVY_START_PLAIN);
      ecma_builtin_error_prototype_dispatch_routine (999, ECMA_VALUE_UNDEFINED, NULL, 0);
    },
    testing::ExitedWithCode (120),
    "ICE: Unreachable control path at "
    "zorvy-core/ecma/builtin-objects/ecma-builtin-internal-routines-template\\(ecma_builtin_error_prototype_dispatch_"
    "routine\\):211 was executed");

  /* A built-in without routines consists of that report alone. */
  EXPECT_EXIT (ecma_builtin_type_error_dispatch_routine (ECMA_BUILTIN_ID__COUNT, ECMA_VALUE_UNDEFINED, NULL, 0),
               testing::ExitedWithCode (120),
               "routines-template\\(ecma_builtin_type_error_dispatch_routine\\):211");

  // The id one past the last is the smallest invalid one, so this checks the exact edge of the
  // range.
  EXPECT_EXIT (ecma_builtin_get (ECMA_BUILTIN_ID__COUNT),
               testing::ExitedWithCode (120),
               "Assertion 'builtin_id < ECMA_BUILTIN_ID__COUNT' failed");
}

namespace {
// Keeps Function.prototype at hand and calls its methods the way a script would: look the method
// up, then dispatch it with a chosen this. Helpers that take an error consume it, so the test body
// need not release it.
class function_prototype_test : public builtins_test
{
protected:
  // The base set-up comes first because the fetch needs a running engine.
  void SetUp () override
  {
    builtins_test::SetUp ();
    func_proto_p = ecma_builtin_get (ECMA_BUILTIN_ID_FUNCTION_PROTOTYPE);
  }

  // The reverse of the set-up: the reference goes back while the engine still exists, before the
  // base class shuts it down.
  void TearDown () override
  {
    ecma_deref_object (func_proto_p);
    builtins_test::TearDown ();
  }

  /* Calls Function.prototype's method name with this and the arguments. */
  ecma_value_t call (lit_magic_string_id_t name, ecma_value_t this_value, std::vector<ecma_value_t> args)
  {
    const ecma_value_t method = ecma_op_object_get_by_magic_id (func_proto_p, name);
    // EXPECT is used because ASSERT cannot appear in a function that returns a value. The call
    // below runs even if this check fails.
    EXPECT_TRUE (ecma_is_value_object (method));
    const ecma_value_t ret = ecma_builtin_dispatch_call (ecma_get_object_from_value (method),
                                                         this_value,
                                                         args.data (),
                                                         (uint32_t) args.size ());
    // The method is held until the call is over. The arguments stay the caller's, and the result
    // is passed on for the caller to release.
    ecma_free_value (method);
    return ret;
  }

  /* A plain object with a length and the elements 0 .. n - 1. */
  static ecma_object_t *array_like (ecma_value_t length, std::vector<const char *> elements)
  {
    // The length is stored exactly as given and is not tied to the number of elements, so a test
    // can claim 65535 entries without creating any.
    ecma_object_t *object_p = ecma_op_create_object_object_noarg ();
    ecma_create_named_data_property (object_p, ecma_get_magic_string (LIT_MAGIC_STRING_LENGTH), 0x1c, NULL)->value =
      length;

    for (uint32_t i = 0; i < elements.size (); i++)
    {
      ecma_string_t *index_p = ecma_new_ecma_string_from_uint32 (i);
      // The string's reference passes to the property, so it is not freed here. The index string
      // is different: its reference is released once the property has been made.
      ecma_create_named_data_property (object_p, index_p, 0x1c, NULL)->value = str (elements[i]);
      ecma_deref_ecma_string (index_p);
    }
    return object_p;
  }

  static std::string message_of (ecma_value_t error_value)
  {
    EXPECT_TRUE (ecma_is_value_object (error_value));
    ecma_object_t *error_p = ecma_get_object_from_value (error_value);
    ecma_property_t *prop_p = ecma_find_named_property (error_p, ecma_get_magic_string (LIT_MAGIC_STRING_MESSAGE));
    // The text is copied into a std::string before the error is freed, since the engine string may
    // go with it.
    std::string result = prop_p == NULL ? "<none>" : text (ECMA_PROPERTY_VALUE_PTR (prop_p)->value);
    ecma_free_value (error_value);
    return result;
  }

  // Checks that a call failed, then removes the pending error and reduces it to its kind, leaving
  // the engine ready for the next call.
  static ecma_std_error_kind_t raised_kind (ecma_value_t completion)
  {
    EXPECT_EQ (completion, ECMA_VALUE_ERROR_MARK);
    ecma_object_t *error_p = take_pending_error ();
    const ecma_std_error_kind_t kind = ecma_get_error_type (error_p);
    ecma_deref_object (error_p);
    return kind;
  }

  // One counted reference, held from SetUp to TearDown; tests borrow it and must not release it.
  ecma_object_t *func_proto_p;
};
} // namespace

// Uses the TypeError constructor as the target because it also works without new and keeps its
// first argument as the message, which makes the passed arguments visible.
TEST_F (function_prototype_test, to_string_call_and_apply)
{
  ecma_object_t *ctor_p = ecma_builtin_get (ECMA_BUILTIN_ID_TYPE_ERROR);
  const ecma_value_t ctor = ecma_make_object_value (ctor_p);

  EXPECT_EQ (call (LIT_MAGIC_STRING_TO_STRING, ctor, {}),
             ecma_make_magic_string_value (LIT_MAGIC_STRING__FUNCTION_SOURCE_STUB));
  // An integer as this is not a function, so toString raises a TypeError and gives no text.
  EXPECT_EQ (raised_kind (call (LIT_MAGIC_STRING_TO_STRING, ecma_make_integer_value (1), {})), ECMA_STD_ERROR_TYPE);

  /* call passes its first argument as this and the rest as arguments. */
  const ecma_value_t m = str ("m");
  EXPECT_EQ (message_of (call (LIT_MAGIC_STRING_CALL, ctor, { ECMA_VALUE_UNDEFINED, m })), "m");
  EXPECT_EQ (message_of (call (LIT_MAGIC_STRING_CALL, ctor, {})), "<none>");
  ecma_free_value (m);

  /* apply reads an array-like; a null list means no arguments, an empty one takes no block. */
  ecma_object_t *list_p = array_like (ecma_make_integer_value (2), { "x", "ignored" });
  // Both elements are passed on, but the constructor uses just the first, so "x" also shows that
  // the order is kept.
  EXPECT_EQ (message_of (
               call (LIT_MAGIC_STRING_APPLY, ctor, { ECMA_VALUE_UNDEFINED, ecma_make_object_value (list_p) })),
             "x");
  ecma_deref_object (list_p);

  ecma_object_t *empty_p = array_like (ecma_make_integer_value (0), {});
  EXPECT_EQ (message_of (
               call (LIT_MAGIC_STRING_APPLY, ctor, { ECMA_VALUE_UNDEFINED, ecma_make_object_value (empty_p) })),
             "<none>");
  ecma_deref_object (empty_p);
  EXPECT_EQ (message_of (call (LIT_MAGIC_STRING_APPLY, ctor, { ECMA_VALUE_UNDEFINED, ECMA_VALUE_JS_NULL })), "<none>");

  // A list that is neither an object nor missing is refused; 5 is not turned into an empty list.
  EXPECT_EQ (raised_kind (call (LIT_MAGIC_STRING_APPLY, ctor, { ECMA_VALUE_UNDEFINED, ecma_make_integer_value (5) })),
             ECMA_STD_ERROR_TYPE);

  /* At most 65534 arguments: 65535, and -1 read as 4294967295, are refused before any is read. */
  const ecma_value_t too_long[] = { ecma_make_integer_value (65535), ecma_make_integer_value (-1) };
  // Both objects are empty behind their large length. The integer -1 becomes 4294967295 as an
  // unsigned 32-bit length, so it fails as too long and not as negative.
  for (ecma_value_t length : too_long)
  {
    ecma_object_t *long_p = array_like (length, {});
    EXPECT_EQ (raised_kind (
                 call (LIT_MAGIC_STRING_APPLY, ctor, { ECMA_VALUE_UNDEFINED, ecma_make_object_value (long_p) })),
               ECMA_STD_ERROR_RANGE);
    ecma_deref_object (long_p);
  }

  // Here this is not callable, and that raises a TypeError although no argument list was given.
  EXPECT_EQ (raised_kind (call (LIT_MAGIC_STRING_APPLY, ECMA_VALUE_UNDEFINED, {})), ECMA_STD_ERROR_TYPE);
  ecma_deref_object (ctor_p);
}

// Looks inside the bound function, because one field serves two purposes: it holds the bound this
// itself, or an integer count of the values stored after the object. The cases cover both forms.
TEST_F (function_prototype_test, bind_stores_this_and_arguments_in_the_bound_function)
{
  ecma_object_t *ctor_p = ecma_builtin_get (ECMA_BUILTIN_ID_ERROR);
  const ecma_value_t ctor = ecma_make_object_value (ctor_p);
  // This local hides the fixture's text () helper for the rest of the test.
  const ecma_value_t text = str ("bound text");

  struct
  {
    std::vector<ecma_value_t> args;
    // True where the field must hold a count. The count includes this, so { 7 } stores 1 followed
    // by 7, and { undefined, text } stores 2 followed by both.
    bool counted;
  } cases[] = {
    { {}, false },
    { { text }, false },
    { { ecma_make_integer_value (7) }, true }, /* a lone integer would read as the count */
    { { ECMA_VALUE_UNDEFINED, text }, true },
  };

  for (auto &c : cases)
  {
    const ecma_value_t bound = call (LIT_MAGIC_STRING_BIND, ctor, c.args);
    ASSERT_TRUE (ecma_is_value_object (bound));
    ecma_object_t *bound_p = ecma_get_object_from_value (bound);
    ecma_object_ext_t *ext_p = (ecma_object_ext_t *) bound_p;

    EXPECT_EQ (ecma_get_object_type (bound_p), ECMA_OBJECT_TYPE_BOUND_FUNCTION);
    EXPECT_EQ (ecma_get_object_prototype (bound_p), func_proto_p);
    EXPECT_EQ (zmem_cp_get<ecma_object_t> (ext_p->u.bound_call.target_cp), ctor_p);

    const ecma_value_t this_or_count = ext_p->u.bound_call.this_or_count;
    if (c.counted)
    {
      // ASSERT stops the test on a wrong count, so the loop below does not read values that were
      // never stored.
      ASSERT_EQ (this_or_count, ecma_make_integer_value ((ecma_integer_value_t) c.args.size ()));
      for (uint32_t i = 0; i < c.args.size (); i++)
      {
        // Same-value comparison is used because the stored value may be a string, for which equal
        // content is what matters.
        EXPECT_TRUE (ecma_op_same_value (ECMA_BOUND_FUNCTION_VALUES (ext_p)[i], c.args[i]));
      }
    }
    else
    {
      // Without arguments the field holds undefined; with one value that is not an integer it
      // holds that value directly, with no count and nothing stored behind the object.
      EXPECT_TRUE (ecma_op_same_value (this_or_count, c.args.empty () ? ECMA_VALUE_UNDEFINED : c.args[0]));
    }
    // Released in each round, before text and the constructor, so the bound function's own
    // references are gone when the test drops its own.
    ecma_free_value (bound);
  }

  ecma_free_value (text);
  ecma_deref_object (ctor_p);
}
