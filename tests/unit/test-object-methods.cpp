/* Object internal methods: lookups along chains, [[Get]], [[Put]], [[Delete]], [[DefineOwnProperty]], [[DefaultValue]] and name listing. */
#include <math.h>

#include "ecma-alloc.h"
#include "ecma-conversion.h"
#include "ecma-ops-fixture.h"
#include "ecma-string-object.h"

namespace
{
/* Host accessors record the this value they saw. */
ecma_value_t seen_this = ECMA_VALUE_EMPTY;
// Holds the raw value with no reference of its own, so compare it only while the test still keeps
// the object alive. A setter call without arguments leaves the empty value here.
ecma_value_t seen_argument = ECMA_VALUE_EMPTY;
// Counts runs of getter_seven, recording_setter and throwing_function together, so an exact count
// also proves that none of the others ran.
uint32_t calls = 0;

// Notes its receiver and returns a fixed integer, so a read that yields 7 proves that the getter
// ran rather than a stored value being found.
zorvy_api_value_t
getter_seven (const zorvy_api_value_t, const zorvy_api_value_t this_val, const zorvy_api_value_t[], const zorvy_length_t)
{
  seen_this = this_val;
  calls++;
  return ecma_make_integer_value (7);
}

zorvy_api_value_t
recording_setter (const zorvy_api_value_t,
                  const zorvy_api_value_t this_val,
                  const zorvy_api_value_t args_p[],
                  const zorvy_length_t args_count)
{
  seen_this = this_val;
  // The count is checked before the first argument is read, because a host function may be called
  // with none.
  seen_argument = args_count > 0 ? args_p[0] : ECMA_VALUE_EMPTY;
  calls++;
  return ECMA_VALUE_UNDEFINED;
}

// Fails on each call with a URIError. Refused operations report a TypeError, so a test that sees
// the URI kind knows that the error came out of this function and was not raised by the operation
// itself.
zorvy_api_value_t
throwing_function (const zorvy_api_value_t, const zorvy_api_value_t, const zorvy_api_value_t[], const zorvy_length_t)
{
  calls++;
  return ecma_create_error_object_reference (ecma_new_standard_error (ECMA_STD_ERROR_URI));
}

// Base for the tests below: adds object-building helpers to the shared fixture and clears what the
// host functions recorded. Tests that use those records rely on SetUp having run.
class object_methods_test : public ecma_ops_test
{
protected:
  void SetUp () override
  {
    ecma_ops_test::SetUp ();
    // These variables live at namespace level and outlast a single test, so without the reset a
    // test could pass on a receiver or count left by the one before it.
    seen_this = seen_argument = ECMA_VALUE_EMPTY;
    calls = 0;
  }

  // Makes an object whose first property is an accessor. Either function may be NULL, which leaves
  // that half out: reading then gives undefined, or storing is refused.
  ecma_object_t *accessor_object (ecma_object_t *prototype_p, const char *text_p, ecma_object_t *getter_p, ecma_object_t *setter_p, uint8_t attrs)
  {
    ecma_object_t *object_p = object (prototype_p);
    ecma_create_named_accessor_property (object_p, name (text_p), getter_p, setter_p, attrs, NULL);
    return object_p;
  }

  // Passes on the result together with the duty to release it: callers give text to take_text and
  // function values to ecma_free_value, while integers, booleans and undefined are compared
  // directly.
  static ecma_value_t get (ecma_object_t *object_p, ecma_string_t *name_p)
  {
    return ecma_op_object_get (object_p, name_p);
  }

  /* A chain of count plain objects, the last created first; returns the head. */
  ecma_object_t *chain (uint32_t count, ecma_object_t **last_pp)
  {
    // The end of the chain is made first because a prototype is given at creation: each later
    // object points to the one made before it. last_pp receives this end so that a test can put a
    // property there.
    ecma_object_t *iter_p = object ();
    *last_pp = iter_p;
    // Starts at 1 because one object already exists: a count of 200 makes 199 more. A count of 0
    // would still give one object.
    for (uint32_t i = 1; i < count; i++)
    {
      iter_p = object (iter_p);
    }
    return iter_p;
  }
};

/* ------------------------------------------------------------ [[Get]] */

TEST_F (object_methods_test, get_follows_the_chain_and_getters_see_the_receiver)
{
  ecma_object_t *getter_p = host_function (getter_seven);
  // The accessor sits on the prototype while the reads go through object_p, so holder and receiver
  // differ and the recorded this value can tell them apart.
  ecma_object_t *proto_p = accessor_object (NULL, "acc", getter_p, NULL, ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE);
  put_data (proto_p, name ("data"), ecma_make_integer_value (1), ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE);
  ecma_object_t *object_p = object (proto_p);
  put_data (object_p, name ("own"), name_value ("own text"), ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE);

  EXPECT_EQ (take_text (get (object_p, name ("own"))), "own text");
  EXPECT_EQ (get (object_p, name ("data")), ecma_make_integer_value (1));
  EXPECT_EQ (get (object_p, name ("missing")), ECMA_VALUE_UNDEFINED);
  // The find call keeps a miss apart from a property that holds undefined; the get call above
  // turns the same miss into undefined.
  EXPECT_EQ (ecma_op_object_find (object_p, name ("missing")), ECMA_VALUE_LOOKUP_MISS);

  EXPECT_EQ (get (object_p, name ("acc")), ecma_make_integer_value (7));
  EXPECT_EQ (seen_this, ecma_make_object_value (object_p)); /* the receiver, not the holder */

  // The base value is passed separately from the object searched. The getter must see the integer
  // 5 as it is, neither replaced by proto_p nor wrapped in an object.
  EXPECT_EQ (ecma_op_object_find_own (ecma_make_integer_value (5), proto_p, name ("acc")), ecma_make_integer_value (7));
  EXPECT_EQ (seen_this, ecma_make_integer_value (5));

  /* An accessor without getter reads undefined; a throwing getter's error comes through. */
  ecma_object_t *throwing_p = host_function (throwing_function);
  // getter_p is placed in the setter slot here, so a read that wrongly called the setter would
  // give 7 instead of undefined.
  ecma_create_named_accessor_property (object_p, name ("no_getter"), NULL, getter_p, 0, NULL);
  ecma_create_named_accessor_property (object_p, name ("throws"), throwing_p, NULL, 0, NULL);
  EXPECT_EQ (get (object_p, name ("no_getter")), ECMA_VALUE_UNDEFINED);
  EXPECT_EQ (error_kind (get (object_p, name ("throws"))), ECMA_STD_ERROR_URI);

  // "data" lives on the prototype only: the chain lookup finds it and the own lookup must not.
  EXPECT_TRUE (ecma_op_object_has_property (object_p, name ("data")));
  EXPECT_FALSE (ecma_op_object_has_own_property (object_p, name ("data")));
  EXPECT_TRUE (ecma_op_object_has_own_property (object_p, name ("own")));
}

TEST_F (object_methods_test, chains_are_cut_after_128_objects)
{
  ecma_object_t *last_p;
  ecma_object_t *head_p = chain (200, &last_p);
  // The holder is the 200th object counted from the head, well past the limit, so from the head
  // the property must look absent.
  put_data (last_p, name ("deep"), ecma_make_integer_value (1), ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE);

  EXPECT_EQ (get (head_p, name ("deep")), ECMA_VALUE_UNDEFINED);
  EXPECT_FALSE (ecma_op_object_has_property (head_p, name ("deep")));

  /* Exactly 128 objects, the holder the last of them, still find it. */
  ecma_object_t *object_p = head_p;
  // Takes 200 - 128 = 72 steps, from the 1st object to the 73rd. Objects 73 to 200 are then
  // exactly 128, so the holder is the last one a lookup may still visit.
  for (uint32_t i = 0; i < 200 - 128; i++)
  {
    object_p = ecma_get_object_prototype (object_p);
  }
  EXPECT_EQ (get (object_p, name ("deep")), ecma_make_integer_value (1));
  EXPECT_EQ (get (head_p, name ("missing")), ECMA_VALUE_UNDEFINED);
}

/* The host can close a prototype chain on itself; no walk may run forever. */
TEST_F (object_methods_test, walks_end_on_a_cyclic_chain)
{
  // The prototype is set at creation and c_p does not exist yet, so the ring can only be closed
  // afterwards by writing the field of a_p directly.
  ecma_object_t *a_p = object ();
  ecma_object_t *b_p = object (a_p);
  ecma_object_t *c_p = object (b_p);
  a_p->proto_or_outer_cp = zmem_compress_pointer (c_p); /* a -> c -> b -> a */
  put_data (b_p, name ("on_b"), ECMA_VALUE_BOOLEAN_TRUE, ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE);
  put_data (c_p, name ("on_c"), ECMA_VALUE_BOOLEAN_TRUE, ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE);

  EXPECT_EQ (get (a_p, name ("missing")), ECMA_VALUE_UNDEFINED);
  // Found two steps on, by way of c_p, which shows that the limit on the walk does not stop it too
  // early.
  EXPECT_EQ (get (a_p, name ("on_b")), ECMA_VALUE_BOOLEAN_TRUE);
  EXPECT_TRUE (ecma_op_object_is_prototype_of (b_p, a_p));
  // The fresh object is nowhere on the ring, so no match can end this walk; only its bound can.
  EXPECT_FALSE (ecma_op_object_is_prototype_of (object (), a_p));
  // The three flags ask for array indices only, enumerable names only, and the prototype chain as
  // well. c_p comes before b_p when walking from a_p, hence the order, and each name is listed
  // once even if the ring is passed again.
  EXPECT_EQ (texts_of (ecma_op_object_get_property_names (a_p, false, true, true)),
             (std::vector<std::string>{ "on_c", "on_b" }));

  /* instanceof walks the same chain. */
  ecma_object_t *func_p = host_function (getter_seven);
  // The prototype of func_p is a new object outside the ring, so the instance test never meets it
  // and must give up with false.
  put_data (func_p, name ("prototype"), ecma_make_object_value (object ()), ECMA_PROPERTY_ATTR_WRITABLE);
  EXPECT_EQ (ecma_op_object_has_instance (func_p, ecma_make_object_value (a_p)), ECMA_VALUE_BOOLEAN_FALSE);

  a_p->proto_or_outer_cp = ZMEM_CP_NULL; /* let the collector see a plain chain again */
}

/* ------------------------------------------------------------ [[Put]] */

TEST_F (object_methods_test, put_writes_own_inherits_refusals_and_calls_setters)
{
  // The prototype gets one property of each kind and object_p starts empty, so in the table below
  // the outcome of each store is decided by what is inherited, or by nothing being found for
  // "new".
  ecma_object_t *setter_p = host_function (recording_setter);
  ecma_object_t *proto_p = accessor_object (NULL, "setter", NULL, setter_p, 0);
  ecma_create_named_accessor_property (proto_p, name ("getter_only"), host_function (getter_seven), NULL, 0, NULL);
  // Attributes of 0 mean not writable, not enumerable and not configurable. The inherited property
  // cannot be written, and it also forbids creating an own one over it.
  put_data (proto_p, name ("read_only"), ecma_make_integer_value (1), 0);
  put_data (proto_p, name ("writable"), ecma_make_integer_value (1), ECMA_PROPERTY_ATTR_WRITABLE);
  ecma_object_t *object_p = object (proto_p);

  // One row for each kind of inherited property. creates_own tells whether the store leaves a
  // property on object_p itself; the setter row succeeds without one, because the setter takes the
  // value.
  struct
  {
    const char *name_p;
    ecma_value_t expected; /* without the throw flag */
    bool creates_own;
  } cases[] = {
    { "new", ECMA_VALUE_BOOLEAN_TRUE, true },
    { "writable", ECMA_VALUE_BOOLEAN_TRUE, true }, /* shadows the inherited one */
    { "read_only", ECMA_VALUE_BOOLEAN_FALSE, false },
    { "getter_only", ECMA_VALUE_BOOLEAN_FALSE, false },
    { "setter", ECMA_VALUE_BOOLEAN_TRUE, false },
  };

  for (const auto &c : cases)
  {
    SCOPED_TRACE (c.name_p);
    EXPECT_EQ (ecma_op_object_put (object_p, name (c.name_p), ecma_make_integer_value (42), false), c.expected);
    // Looks at object_p alone, without the chain, so the inherited property of the same name does
    // not count.
    EXPECT_EQ (ecma_find_named_property (object_p, name (c.name_p)) != NULL, c.creates_own);

    if (c.expected == ECMA_VALUE_BOOLEAN_FALSE)
    {
      // With the throw flag the same refusal becomes a TypeError. Only refused rows are repeated,
      // so the setter row stores just once and the call count below stays exact.
      EXPECT_EQ (error_kind (ecma_op_object_put (object_p, name (c.name_p), ecma_make_integer_value (42), true)),
                 ECMA_STD_ERROR_TYPE);
    }
  }

  // One call in total: the setter row reached recording_setter once, and the refused store to
  // "getter_only" did not run its getter.
  EXPECT_EQ (calls, 1u);
  // The setter was found on proto_p but must run with the object that the store was aimed at.
  EXPECT_EQ (seen_this, ecma_make_object_value (object_p));
  EXPECT_EQ (seen_argument, ecma_make_integer_value (42));

  ecma_property_t *created_p = ecma_find_named_property (object_p, name ("new"));
  // A property made by a plain store gets all three attributes. The mask leaves out the other bits
  // of the property byte, which also holds its type.
  EXPECT_EQ (*created_p & ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE, ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE);
  EXPECT_EQ (get (object_p, name ("new")), ecma_make_integer_value (42));
  // The store of 42 made a shadowing property on object_p, so the prototype still has its 1.
  EXPECT_EQ (get (proto_p, name ("writable")), ecma_make_integer_value (1));

  /* An own non-writable property and a non-extensible object refuse. */
  put_data (object_p, name ("own_read_only"), ECMA_VALUE_UNDEFINED, ECMA_PROPERTY_ATTR_CONFIGURABLE);
  // The property is configurable, but a store asks only whether it is writable.
  EXPECT_EQ (ecma_op_object_put (object_p, name ("own_read_only"), ECMA_VALUE_BOOLEAN_TRUE, false),
             ECMA_VALUE_BOOLEAN_FALSE);
  // From here on no store may add a name, yet "new" already exists and can still be changed, as
  // the two checks below show.
  ecma_set_object_extensible (object_p, false);
  EXPECT_EQ (ecma_op_object_put (object_p, name ("other"), ECMA_VALUE_UNDEFINED, false), ECMA_VALUE_BOOLEAN_FALSE);
  EXPECT_EQ (ecma_op_object_put (object_p, name ("new"), ecma_make_integer_value (1), false), ECMA_VALUE_BOOLEAN_TRUE);

  /* A throwing setter's error is the result. */
  ecma_create_named_accessor_property (object_p, name ("throws"), NULL, host_function (throwing_function), 0, NULL);
  // The throw flag is false here and the error still comes back: the flag only decides how a
  // refusal is reported and does not silence an error raised by the setter.
  EXPECT_EQ (error_kind (ecma_op_object_put (object_p, name ("throws"), ECMA_VALUE_UNDEFINED, false)),
             ECMA_STD_ERROR_URI);
}

/* An array keeps its length in its part; storing an index at or past it moves it. */
TEST_F (object_methods_test, array_length_is_virtual_and_follows_stores)
{
  // The array is built by hand, so the test also has to fill in the attributes of its length
  // before using it.
  ecma_object_t *array_p = hold (ecma_create_object (NULL, ECMA_OBJECT_ARRAY_SIZE, ECMA_OBJECT_TYPE_ARRAY));
  ecma_object_ext_t *ext_p = (ecma_object_ext_t *) array_p;
  // The virtual type marks length as kept outside the property list; the writable bit lets stores
  // past the end move it.
  ext_p->u.array_info.length_prop = ECMA_PROPERTY_TYPE_VIRTUAL | ECMA_PROPERTY_ATTR_WRITABLE;

  EXPECT_EQ (get (array_p, ecma_get_magic_string (LIT_MAGIC_STRING_LENGTH)), ecma_make_integer_value (0));
  // Storing index 4 in an empty array moves the length to 4 + 1 = 5. The later store to index 1
  // lies below 5 and leaves it alone.
  EXPECT_EQ (ecma_op_object_put (array_p, name ("4"), ECMA_VALUE_BOOLEAN_TRUE, false), ECMA_VALUE_BOOLEAN_TRUE);
  EXPECT_EQ (ext_p->u.array_info.elem_length, 5u);
  EXPECT_EQ (ecma_op_object_put (array_p, name ("1"), ECMA_VALUE_BOOLEAN_TRUE, false), ECMA_VALUE_BOOLEAN_TRUE);
  EXPECT_EQ (ext_p->u.array_info.elem_length, 5u);
  EXPECT_EQ (get (array_p, ecma_get_magic_string (LIT_MAGIC_STRING_LENGTH)), ecma_make_integer_value (5));
  // The length answers reads but must not turn into a stored property, or two copies could
  // disagree.
  EXPECT_EQ (ecma_find_named_property (array_p, ecma_get_magic_string (LIT_MAGIC_STRING_LENGTH)), nullptr);

  /* A read-only length refuses indices past it but not below it. */
  ext_p->u.array_info.length_prop = ECMA_PROPERTY_TYPE_VIRTUAL;
  // Index 5 equals the current length and would need a length of 6, so it is refused. Index 2 is
  // below 5 and needs no change of length.
  EXPECT_EQ (ecma_op_object_put (array_p, name ("5"), ECMA_VALUE_BOOLEAN_TRUE, false), ECMA_VALUE_BOOLEAN_FALSE);
  EXPECT_EQ (ecma_op_object_put (array_p, name ("2"), ECMA_VALUE_BOOLEAN_TRUE, false), ECMA_VALUE_BOOLEAN_TRUE);
  EXPECT_EQ (ecma_op_object_put (array_p, ecma_get_magic_string (LIT_MAGIC_STRING_LENGTH), ECMA_VALUE_UNDEFINED, false),
             ECMA_VALUE_BOOLEAN_FALSE);
  // Deletion depends on the configurable attribute, which this test never gave to the length.
  EXPECT_EQ (ecma_op_object_delete (array_p, ecma_get_magic_string (LIT_MAGIC_STRING_LENGTH), false),
             ECMA_VALUE_BOOLEAN_FALSE);

  // Indices come in numeric order although they were stored as 4, 1, 2, and the refused "5" is
  // missing. "length" is not enumerable, so the second listing drops it.
  EXPECT_EQ (texts_of (ecma_op_object_get_property_names (array_p, false, false, false)),
             (std::vector<std::string>{ "1", "2", "4", "length" }));
  EXPECT_EQ (texts_of (ecma_op_object_get_property_names (array_p, false, true, false)),
             (std::vector<std::string>{ "1", "2", "4" }));
}

/* ------------------------------------------------------------ virtual properties */

TEST_F (object_methods_test, string_wrappers_answer_length_and_indices)
{
  ecma_value_t wrapped = name_value ("ab");
  ecma_object_t *wrapper_p = hold (ecma_op_create_string_object (&wrapped, 1));
  ecma_string_t *length_p = ecma_get_magic_string (LIT_MAGIC_STRING_LENGTH);

  EXPECT_EQ (get (wrapper_p, length_p), ecma_make_integer_value (2));
  EXPECT_EQ (take_text (get (wrapper_p, name ("1"))), "b");
  // The results for an index and for length differ in the single bit 0x08. The listings below
  // differ in the same way: the indices are enumerable and length is not.
  EXPECT_EQ (ecma_op_object_get_own_property (wrapper_p, name ("0"), NULL, ECMA_PROPERTY_GET_NO_OPTIONS), 0x0Bu);
  EXPECT_EQ (ecma_op_object_get_own_property (wrapper_p, length_p, NULL, ECMA_PROPERTY_GET_NO_OPTIONS), 0x03u);
  // The text has two characters, so 0 and 1 are the only virtual indices; 2 equals the length and
  // is absent.
  EXPECT_FALSE (ecma_op_object_has_own_property (wrapper_p, name ("2")));
  EXPECT_EQ (ecma_get_property_list (wrapper_p), nullptr); /* nothing was stored */

  // Character positions are read-only. This is a refusal like any other: false without the throw
  // flag, a TypeError with it.
  EXPECT_EQ (ecma_op_object_put (wrapper_p, name ("0"), ECMA_VALUE_UNDEFINED, false), ECMA_VALUE_BOOLEAN_FALSE);
  EXPECT_EQ (error_kind (ecma_op_object_put (wrapper_p, name ("0"), ECMA_VALUE_UNDEFINED, true)),
             ECMA_STD_ERROR_TYPE);
  // Index 5 lies past the text, so nothing virtual is in the way and an ordinary property is
  // stored. The listings below count on it.
  EXPECT_EQ (ecma_op_object_put (wrapper_p, name ("5"), ECMA_VALUE_UNDEFINED, false), ECMA_VALUE_BOOLEAN_TRUE);
  EXPECT_EQ (ecma_op_object_delete (wrapper_p, name ("1"), false), ECMA_VALUE_BOOLEAN_FALSE);
  EXPECT_EQ (error_kind (ecma_op_object_delete (wrapper_p, name ("1"), true)), ECMA_STD_ERROR_TYPE);
  // Deleting a name that is not there succeeds even with the throw flag, since the property is
  // gone either way.
  EXPECT_EQ (ecma_op_object_delete (wrapper_p, name ("absent"), true), ECMA_VALUE_BOOLEAN_TRUE);

  /* Redefining a virtual property with its own value succeeds without change. */
  ecma_prop_descriptor_t desc = ecma_make_empty_property_descriptor ();
  // Only the value is asked for. Attributes that are not marked as defined mean "leave as they
  // are", so the value alone decides the next two results.
  desc.flags = ECMA_PROP_IS_VALUE_DEFINED;
  desc.value = name_value ("a");
  EXPECT_EQ (ecma_op_object_define_own_property (wrapper_p, name ("0"), &desc, false), ECMA_VALUE_BOOLEAN_TRUE);
  desc.value = name_value ("x");
  EXPECT_EQ (ecma_op_object_define_own_property (wrapper_p, name ("0"), &desc, false), ECMA_VALUE_BOOLEAN_FALSE);
  // Assigning the flags anew drops the value bit, so the value left in the descriptor no longer
  // counts. The request is now only to make length writable, which is refused.
  desc.flags = ECMA_PROP_IS_WRITABLE_DEFINED | ECMA_PROP_IS_WRITABLE;
  EXPECT_EQ (ecma_op_object_define_own_property (wrapper_p, length_p, &desc, false), ECMA_VALUE_BOOLEAN_FALSE);

  ecma_prop_descriptor_t got;
  // Stops the test on failure, because the descriptor may be read and freed only after a
  // successful call.
  ASSERT_TRUE (ecma_op_object_get_own_property_descriptor (wrapper_p, name ("1"), &got));
  // The three attributes are reported as defined, but only enumerable is also true: a character
  // position is neither writable nor configurable.
  EXPECT_EQ (got.flags,
             ECMA_PROP_IS_VALUE_DEFINED | ECMA_PROP_IS_WRITABLE_DEFINED | ECMA_PROP_IS_ENUMERABLE_DEFINED
               | ECMA_PROP_IS_ENUMERABLE | ECMA_PROP_IS_CONFIGURABLE_DEFINED);
  EXPECT_EQ (text (got.value), "b");
  // The descriptor holds its own reference to the value, so release it once and only after the
  // last use of its fields.
  ecma_free_property_descriptor (&got);

  // Virtual indices and the stored "5" form one ascending run, and length follows as a plain name.
  EXPECT_EQ (texts_of (ecma_op_object_get_property_names (wrapper_p, false, false, false)),
             (std::vector<std::string>{ "0", "1", "5", "length" }));
  EXPECT_EQ (texts_of (ecma_op_object_get_property_names (wrapper_p, false, true, false)),
             (std::vector<std::string>{ "0", "1", "5" }));
  EXPECT_EQ (ecma_object_get_class_name (wrapper_p), LIT_MAGIC_STRING_STRING_UL);
}

/* -------------------------------------------------------- [[DefineOwnProperty]] */

enum prop_kind_t
{
  // Comes first so that an empty initializer gives this kind. An object in this state simply has
  // no property to install.
  ABSENT,
  DATA,
  ACCESSOR
};

/* Getter and setter slots: 0 none, 1 function A, 2 function B. */
struct prop_state_t
{
  // Decides which of the other fields count: value for data, getter and setter for an accessor,
  // attrs for both.
  prop_kind_t kind;
  // A combination of C, E and W. W has no meaning for an accessor and does not appear in the
  // accessor states of the table.
  uint8_t attrs;
  int32_t value;
  uint8_t getter;
  uint8_t setter;
};

// One row of the table: a property as it stands, a request to redefine it, and the outcome. It is
// run on a fresh object for each setting of the throw flag.
struct define_case_t
{
  const char *what_p;
  prop_state_t before;
  // Tells which parts of the request count. value, getter and setter below are always copied into
  // the descriptor but matter only when V_, G_ or S_ is set.
  uint16_t flags;
  int32_t value;
  uint8_t getter;
  uint8_t setter;
  bool accepted;
  // Read for accepted rows only. Refused rows leave it empty and are compared with the state
  // before, since a refusal must not change anything.
  prop_state_t after;
};

constexpr uint8_t C = ECMA_PROPERTY_ATTR_CONFIGURABLE;
constexpr uint8_t E = ECMA_PROPERTY_ATTR_ENUMERABLE;
constexpr uint8_t W = ECMA_PROPERTY_ATTR_WRITABLE;
constexpr uint16_t V_ = ECMA_PROP_IS_VALUE_DEFINED;
constexpr uint16_t G_ = ECMA_PROP_IS_GET_DEFINED;
constexpr uint16_t S_ = ECMA_PROP_IS_SET_DEFINED;
// In these pairs the name ending in D asks for the attribute to be false and the one ending in T
// for true. Leaving out both keeps the attribute of an existing property, or means false for a new
// one.
constexpr uint16_t WD = ECMA_PROP_IS_WRITABLE_DEFINED;
constexpr uint16_t WT = ECMA_PROP_IS_WRITABLE_DEFINED | ECMA_PROP_IS_WRITABLE;
constexpr uint16_t ED = ECMA_PROP_IS_ENUMERABLE_DEFINED;
constexpr uint16_t ET = ECMA_PROP_IS_ENUMERABLE_DEFINED | ECMA_PROP_IS_ENUMERABLE;
constexpr uint16_t CD = ECMA_PROP_IS_CONFIGURABLE_DEFINED;
constexpr uint16_t CT = ECMA_PROP_IS_CONFIGURABLE_DEFINED | ECMA_PROP_IS_CONFIGURABLE;
// Since -1 stands for undefined, no row can use the integer -1 as its value.
constexpr int32_t UNDEF = -1; /* the value undefined in the table */

// Read a row as before, request, verdict, after. "lock" starts as C | E | W, asks for not
// configurable and not enumerable, and ends as W with its value 1 kept. "no getter" defines the
// getter as none: slot 1 becomes 0, while setter 2, which is not mentioned, stays. "accessor to
// writable" gives no value, so the new data property holds undefined, keeps C | E and gains W.
const define_case_t define_cases[] = {
  /* absent, extensible: attributes as given, false where not given */
  { "new value", { ABSENT, 0, 0, 0, 0 }, V_, 1, 0, 0, true, { DATA, 0, 1, 0, 0 } },
  { "new full", { ABSENT, 0, 0, 0, 0 }, V_ | WT | ET | CT, 1, 0, 0, true, { DATA, C | E | W, 1, 0, 0 } },
  { "new getter", { ABSENT, 0, 0, 0, 0 }, G_ | ET, 0, 1, 0, true, { ACCESSOR, E, 0, 1, 0 } },
  { "new generic", { ABSENT, 0, 0, 0, 0 }, CT, 0, 0, 0, true, { DATA, C, UNDEF, 0, 0 } },
  /* non-configurable writable data */
  { "make configurable", { DATA, E | W, 1, 0, 0 }, CT, 0, 0, 0, false, {} },
  { "change enumerable", { DATA, E | W, 1, 0, 0 }, ED, 0, 0, 0, false, {} },
  { "same enumerable", { DATA, E | W, 1, 0, 0 }, ET, 0, 0, 0, true, { DATA, E | W, 1, 0, 0 } },
  { "write value", { DATA, E | W, 1, 0, 0 }, V_, 2, 0, 0, true, { DATA, E | W, 2, 0, 0 } },
  { "drop writable", { DATA, E | W, 1, 0, 0 }, WD, 0, 0, 0, true, { DATA, E, 1, 0, 0 } },
  { "to accessor", { DATA, E | W, 1, 0, 0 }, G_, 0, 1, 0, false, {} },
  { "empty", { DATA, E | W, 1, 0, 0 }, 0, 0, 0, 0, true, { DATA, E | W, 1, 0, 0 } },
  /* non-configurable read-only data */
  { "same value", { DATA, 0, 1, 0, 0 }, V_, 1, 0, 0, true, { DATA, 0, 1, 0, 0 } },
  { "other value", { DATA, 0, 1, 0, 0 }, V_, 2, 0, 0, false, {} },
  { "make writable", { DATA, 0, 1, 0, 0 }, WT, 0, 0, 0, false, {} },
  { "read-only again", { DATA, 0, 1, 0, 0 }, WD | V_, 1, 0, 0, true, { DATA, 0, 1, 0, 0 } },
  /* configurable data */
  { "data to accessor", { DATA, C | E | W, 1, 0, 0 }, G_, 0, 1, 0, true, { ACCESSOR, C | E, 0, 1, 0 } },
  { "lock", { DATA, C | E | W, 1, 0, 0 }, CD | ED, 0, 0, 0, true, { DATA, W, 1, 0, 0 } },
  /* configurable accessor */
  { "accessor to value", { ACCESSOR, C | E, 0, 1, 2 }, V_, 3, 0, 0, true, { DATA, C | E, 3, 0, 0 } },
  { "accessor to writable", { ACCESSOR, C | E, 0, 1, 2 }, WT, 0, 0, 0, true, { DATA, C | E | W, UNDEF, 0, 0 } },
  { "new setter", { ACCESSOR, C | E, 0, 1, 2 }, S_, 0, 0, 1, true, { ACCESSOR, C | E, 0, 1, 1 } },
  { "no getter", { ACCESSOR, C | E, 0, 1, 2 }, G_, 0, 0, 0, true, { ACCESSOR, C | E, 0, 0, 2 } },
  /* non-configurable accessor */
  { "same getter", { ACCESSOR, E, 0, 1, 2 }, G_ | S_, 0, 1, 2, true, { ACCESSOR, E, 0, 1, 2 } },
  { "other getter", { ACCESSOR, E, 0, 1, 2 }, G_, 0, 2, 0, false, {} },
  { "setter removed", { ACCESSOR, E, 0, 1, 2 }, S_, 0, 0, 0, false, {} },
  { "accessor to data", { ACCESSOR, E, 0, 1, 2 }, V_, 1, 0, 0, false, {} },
};

// Turns the small numbers of the table into real properties and back: install builds the state
// before, and expect_state compares a property with the state wanted. Both use the same function
// objects.
class define_own_property_test : public object_methods_test
{
protected:
  // Maps 0 to no function and 1 or 2 to a function made on first use. Later calls return the same
  // object, which rows such as "same getter" depend on, because accessors are compared by
  // identity. An index above 2 would run past the array.
  ecma_object_t *function (uint8_t index)
  {
    if (index == 0)
    {
      return NULL;
    }
    if (functions[index - 1] == NULL)
    {
      functions[index - 1] = host_function (getter_seven);
    }
    return functions[index - 1];
  }

  static ecma_value_t table_value (int32_t value)
  {
    return value == UNDEF ? ECMA_VALUE_UNDEFINED : ecma_make_integer_value (value);
  }

  // Creates the property directly instead of through the define operation under test, so a fault
  // there cannot falsify the starting state. ABSENT matches neither branch and leaves the object
  // empty.
  void install (ecma_object_t *object_p, ecma_string_t *name_p, const prop_state_t &state)
  {
    if (state.kind == DATA)
    {
      put_data (object_p, name_p, table_value (state.value), state.attrs);
    }
    else if (state.kind == ACCESSOR)
    {
      ecma_create_named_accessor_property (object_p,
                                           name_p,
                                           function (state.getter),
                                           function (state.setter),
                                           state.attrs,
                                           NULL);
    }
  }

  // Reads the stored property itself, without running getters. The state must not be ABSENT, as a
  // missing property fails at once; this suits the table, in which no refused row starts as
  // absent.
  void expect_state (ecma_object_t *object_p, ecma_string_t *name_p, const prop_state_t &state)
  {
    ecma_property_t *property_p = ecma_find_named_property (object_p, name_p);
    // Ends only this helper when it fails, which is enough to keep the null pointer from being
    // used below.
    ASSERT_NE (property_p, nullptr);

    const ecma_property_slot_t *slot_p = ECMA_PROPERTY_VALUE_PTR (property_p);
    // Compared exactly, so an attribute that was wrongly gained is noticed as well as one that was
    // lost.
    EXPECT_EQ (*property_p & (C | E | W), state.attrs);

    if (state.kind == DATA)
    {
      EXPECT_EQ (ECMA_PROPERTY_GET_TYPE (*property_p), ECMA_PROPERTY_TYPE_NAMEDDATA);
      EXPECT_EQ (slot_p->value, table_value (state.value));
    }
    else
    {
      EXPECT_EQ (ECMA_PROPERTY_GET_TYPE (*property_p), ECMA_PROPERTY_TYPE_NAMEDACCESSOR);
      EXPECT_EQ (ecma_get_named_accessor_property_getter (slot_p), function (state.getter));
      EXPECT_EQ (ecma_get_named_accessor_property_setter (slot_p), function (state.setter));
    }
  }

  // GoogleTest builds a new fixture object for each test, so the functions are shared by the rows
  // of one test and not between tests.
  ecma_object_t *functions[2] = { NULL, NULL };
};

TEST_F (define_own_property_test, every_attribute_change_of_the_table)
{
  for (const define_case_t &c : define_cases)
  {
    SCOPED_TRACE (c.what_p);

    // The throw flag must not change the verdict, only the form of a refusal, so each row runs
    // with both settings. The object is made anew inside the loop, because an accepted change
    // would otherwise alter the start of the second round.
    for (bool is_throw : { false, true })
    {
      ecma_object_t *object_p = object ();
      ecma_string_t *name_p = name ("p");
      install (object_p, name_p, c.before);

      ecma_prop_descriptor_t desc = ecma_make_empty_property_descriptor ();
      desc.flags = c.flags;
      // Filled in whatever the flags say. "drop writable" thus carries the value 0 without V_, and
      // its property must keep the value 1, which shows that unmarked fields are ignored.
      desc.value = table_value (c.value);
      desc.get_fn_p = function (c.getter);
      desc.set_fn_p = function (c.setter);

      ecma_value_t result = ecma_op_object_define_own_property (object_p, name_p, &desc, is_throw);

      if (c.accepted)
      {
        EXPECT_EQ (result, ECMA_VALUE_BOOLEAN_TRUE);
        expect_state (object_p, name_p, c.after);
      }
      else
      {
        if (is_throw)
        {
          EXPECT_EQ (error_kind (result), ECMA_STD_ERROR_TYPE);
        }
        else
        {
          EXPECT_EQ (result, ECMA_VALUE_BOOLEAN_FALSE);
        }
        expect_state (object_p, name_p, c.before); /* untouched */
      }
    }
  }
}

// Redefining a read-only property is accepted only with the same value, and "same" is not the ==
// of C++ here: NaN matches NaN, although they compare unequal, and 0.0 differs from -0.0, although
// they compare equal.
TEST_F (define_own_property_test, same_value_decides_for_read_only_data)
{
  struct
  {
    ecma_number_t stored;
    ecma_number_t given;
    bool accepted;
  } cases[] = {
    { NAN, NAN, true },
    { 0.0, -0.0, false },
    { -0.0, 0.0, false },
    { 1.5, 1.5, true },
  };

  for (const auto &c : cases)
  {
    ecma_object_t *object_p = object ();
    ecma_value_t stored = ecma_make_number_value (c.stored);
    // With no attributes set the property is neither writable nor configurable, so nothing but the
    // comparison of values can make the request succeed.
    put_data (object_p, name ("p"), stored, 0);
    // Gives back the reference of the test itself; the property must go on holding its number for
    // the comparison below.
    ecma_free_value (stored);

    ecma_prop_descriptor_t desc = ecma_make_empty_property_descriptor ();
    desc.flags = ECMA_PROP_IS_VALUE_DEFINED;
    desc.value = ecma_make_number_value (c.given);
    EXPECT_EQ (ecma_op_object_define_own_property (object_p, name ("p"), &desc, false),
               ecma_make_boolean_value (c.accepted));
    // The define call does not take over the value in the descriptor, so the caller releases it
    // whether the request was accepted or refused.
    ecma_free_value (desc.value);
  }

  /* Nothing is added to a non-extensible object. */
  ecma_object_t *sealed_p = object ();
  ecma_set_object_extensible (sealed_p, false);
  ecma_prop_descriptor_t desc = ecma_make_empty_property_descriptor ();
  // The empty descriptor asks for nothing in particular, but on a missing property it would still
  // create one, and that is what is refused.
  EXPECT_EQ (ecma_op_object_define_own_property (sealed_p, name ("p"), &desc, false), ECMA_VALUE_BOOLEAN_FALSE);
  EXPECT_EQ (error_kind (ecma_op_object_define_own_property (sealed_p, name ("p"), &desc, true)),
             ECMA_STD_ERROR_TYPE);
}

TEST_F (object_methods_test, own_property_descriptors)
{
  ecma_object_t *getter_p = host_function (getter_seven);
  ecma_object_t *object_p = accessor_object (NULL, "acc", getter_p, NULL, ECMA_PROPERTY_ATTR_ENUMERABLE);
  // Stores the getter object as an ordinary value too, so the references taken by both kinds of
  // descriptor can be watched on one object.
  put_data (object_p, name ("data"), ecma_make_object_value (getter_p), ECMA_PROPERTY_ATTR_WRITABLE);

  ecma_prop_descriptor_t desc;
  EXPECT_FALSE (ecma_op_object_get_own_property_descriptor (object_p, name ("none"), &desc));

  ASSERT_TRUE (ecma_op_object_get_own_property_descriptor (object_p, name ("acc"), &desc));
  // Both halves are reported as defined although there is no setter: a missing half shows up as a
  // null pointer, not as a missing flag. No writable flag appears for an accessor.
  EXPECT_EQ (desc.flags,
             ECMA_PROP_IS_GET_DEFINED | ECMA_PROP_IS_SET_DEFINED | ECMA_PROP_IS_ENUMERABLE_DEFINED
               | ECMA_PROP_IS_ENUMERABLE | ECMA_PROP_IS_CONFIGURABLE_DEFINED);
  EXPECT_EQ (desc.get_fn_p, getter_p);
  EXPECT_EQ (desc.set_fn_p, nullptr);
  // The reference count shares its field with type and flag bits; dividing by one reference unit
  // drops them. It is read while the descriptor still holds the getter, so freeing the descriptor
  // must lower it by exactly one.
  const uint32_t refs_with_descriptor = getter_p->type_flags_refs / ECMA_OBJECT_REF_ONE;
  ecma_free_property_descriptor (&desc);
  EXPECT_EQ (getter_p->type_flags_refs / ECMA_OBJECT_REF_ONE, refs_with_descriptor - 1);

  ASSERT_TRUE (ecma_op_object_get_own_property_descriptor (object_p, name ("data"), &desc));
  EXPECT_EQ (desc.flags,
             ECMA_PROP_IS_VALUE_DEFINED | ECMA_PROP_IS_WRITABLE_DEFINED | ECMA_PROP_IS_WRITABLE
               | ECMA_PROP_IS_ENUMERABLE_DEFINED | ECMA_PROP_IS_CONFIGURABLE_DEFINED);
  EXPECT_EQ (desc.value, ecma_make_object_value (getter_p));
  ecma_free_property_descriptor (&desc); /* the value held its own reference */
  // Same count as after the first release: the second descriptor took one reference and gave it
  // back.
  EXPECT_EQ (getter_p->type_flags_refs / ECMA_OBJECT_REF_ONE, refs_with_descriptor - 1);
}

/* ------------------------------------------------------------ [[Delete]] */

TEST_F (object_methods_test, delete_removes_configurable_properties_only)
{
  ecma_object_t *object_p = object ();
  put_data (object_p, name ("c"), name_value ("text"), ECMA_PROPERTY_ATTR_CONFIGURABLE);
  // Writable but not configurable, to show that deletion looks at the configurable attribute
  // alone.
  put_data (object_p, name ("fixed"), ECMA_VALUE_UNDEFINED, ECMA_PROPERTY_ATTR_WRITABLE);

  EXPECT_EQ (ecma_op_object_delete (object_p, name ("c"), true), ECMA_VALUE_BOOLEAN_TRUE);
  EXPECT_EQ (ecma_find_named_property (object_p, name ("c")), nullptr);
  // The second deletion finds nothing and still succeeds, even with the throw flag.
  EXPECT_EQ (ecma_op_object_delete (object_p, name ("c"), true), ECMA_VALUE_BOOLEAN_TRUE);
  EXPECT_EQ (ecma_op_object_delete (object_p, name ("fixed"), false), ECMA_VALUE_BOOLEAN_FALSE);
  EXPECT_EQ (error_kind (ecma_op_object_delete (object_p, name ("fixed"), true)), ECMA_STD_ERROR_TYPE);

  /* A deleted built-in property does not come back, in lookups or listings. */
  ecma_object_t *proto_p = builtin (ECMA_BUILTIN_ID_OBJECT_PROTOTYPE);
  ecma_string_t *to_string_p = ecma_get_magic_string (LIT_MAGIC_STRING_TO_STRING);
  // Checks that the method is there before it is deleted; without this, the undefined read
  // afterwards would prove nothing.
  ecma_value_t method = get (proto_p, to_string_p);
  EXPECT_TRUE (ecma_op_is_callable (method));
  // The lookup handed over a reference to the function, which has to be released before the test
  // goes on.
  ecma_free_value (method);
  EXPECT_EQ (ecma_op_object_delete (proto_p, to_string_p, true), ECMA_VALUE_BOOLEAN_TRUE);
  EXPECT_EQ (get (proto_p, to_string_p), ECMA_VALUE_UNDEFINED);
  for (const std::string &listed : texts_of (ecma_op_object_get_property_names (proto_p, false, false, false)))
  {
    EXPECT_NE (listed, "toString");
  }
}

/* ------------------------------------------------------- [[DefaultValue]] */

ecma_value_t value_of_result = ECMA_VALUE_UNDEFINED;
ecma_value_t to_string_result = ECMA_VALUE_UNDEFINED;
// Gathers one letter for each conversion call, "v" for valueOf and "s" for toString, in the order
// they happen. SetUp does not clear it, so clear it before each conversion that is checked.
std::string conversion_log;

zorvy_api_value_t
logging_value_of (const zorvy_api_value_t, const zorvy_api_value_t, const zorvy_api_value_t[], const zorvy_length_t)
{
  conversion_log += "v";
  // The caller takes over the returned value, so a copy is handed out and the variable keeps its
  // own for the next call.
  return ecma_copy_value (value_of_result);
}

zorvy_api_value_t
logging_to_string (const zorvy_api_value_t, const zorvy_api_value_t, const zorvy_api_value_t[], const zorvy_length_t)
{
  conversion_log += "s";
  return ecma_copy_value (to_string_result);
}

TEST_F (object_methods_test, default_value_tries_both_methods_in_hint_order)
{
  // Both conversion methods are put on the object itself, so nothing inherited can take part.
  ecma_object_t *object_p = object ();
  put_data (object_p,
            ecma_get_magic_string (LIT_MAGIC_STRING_VALUE_OF),
            ecma_make_object_value (host_function (logging_value_of)),
            ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE);
  put_data (object_p,
            ecma_get_magic_string (LIT_MAGIC_STRING_TO_STRING),
            ecma_make_object_value (host_function (logging_to_string)),
            ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE);
  // A method that returns an object has not produced a primitive value, so the conversion must go
  // on to the other method.
  const ecma_value_t other_object = ecma_make_object_value (object ());

  // Each row sets what the two methods return, the result wanted and the calls wanted. In the
  // fourth row the string hint asks toString first, which returns an object, so valueOf is asked
  // next and gives 1: log "sv". In the last row both return objects and nothing is left to try,
  // which ends in a TypeError.
  struct
  {
    ecma_preferred_type_hint_t hint;
    ecma_value_t value_of;
    ecma_value_t to_string;
    ecma_value_t expected; /* ECMA_VALUE_ERROR_MARK: TypeError */
    const char *log_p;
  } cases[] = {
    { ECMA_PREFERRED_TYPE_NO, ecma_make_integer_value (1), ECMA_VALUE_BOOLEAN_TRUE, ecma_make_integer_value (1), "v" },
    { ECMA_PREFERRED_TYPE_NUMBER, ecma_make_integer_value (1), ECMA_VALUE_BOOLEAN_TRUE, ecma_make_integer_value (1), "v" },
    { ECMA_PREFERRED_TYPE_STRING, ecma_make_integer_value (1), ECMA_VALUE_BOOLEAN_TRUE, ECMA_VALUE_BOOLEAN_TRUE, "s" },
    { ECMA_PREFERRED_TYPE_STRING, ecma_make_integer_value (1), other_object, ecma_make_integer_value (1), "sv" },
    { ECMA_PREFERRED_TYPE_NUMBER, other_object, other_object, ECMA_VALUE_ERROR_MARK, "vs" },
  };

  for (const auto &c : cases)
  {
    value_of_result = c.value_of;
    to_string_result = c.to_string;
    conversion_log.clear ();

    ecma_value_t result = ecma_op_object_default_value (object_p, c.hint);
    if (c.expected == ECMA_VALUE_ERROR_MARK)
    {
      EXPECT_EQ (error_kind (result), ECMA_STD_ERROR_TYPE);
    }
    else
    {
      EXPECT_EQ (result, c.expected);
    }
    // Checks more than the order: a log of one letter also proves that the second method was not
    // called once the first had given a primitive.
    EXPECT_EQ (conversion_log, c.log_p);
  }

  /* A method that is not callable is passed over; a Date asks toString first. */
  ecma_named_data_property_assign_value (object_p,
                                         ecma_get_named_data_property (object_p,
                                                                       ecma_get_magic_string (LIT_MAGIC_STRING_VALUE_OF)),
                                         ecma_make_integer_value (3));
  to_string_result = ECMA_VALUE_BOOLEAN_FALSE;
  conversion_log.clear ();
  // The number hint would ask valueOf first, but that is now the integer 3. It is skipped without
  // an error, and toString supplies the result.
  EXPECT_EQ (ecma_op_object_default_value (object_p, ECMA_PREFERRED_TYPE_NUMBER), ECMA_VALUE_BOOLEAN_FALSE);
  EXPECT_EQ (conversion_log, "s");

  // Inherits from object_p, so both logging methods are reached through the chain and the date
  // differs from object_p only in its class.
  ecma_object_t *date_p = hold (ecma_create_object (object_p, ECMA_OBJECT_CLASS_SIZE, ECMA_OBJECT_TYPE_CLASS));
  // The object stores its time as a compressed heap pointer, so the number has to be allocated and
  // cannot be a local variable.
  ecma_number_t *time_p = ecma_alloc_number ();
  *time_p = 0;
  ((ecma_object_ext_t *) date_p)->u.class_prop.class_id = LIT_MAGIC_STRING_DATE_UL;
  ((ecma_object_ext_t *) date_p)->u.class_prop.u.value = zmem_compress_pointer (time_p);
  // valueOf must be callable again before the date is tried: with the integer 3 still in place,
  // toString would come first for any object and the check would prove nothing.
  ecma_named_data_property_assign_value (object_p,
                                         ecma_get_named_data_property (object_p,
                                                                       ecma_get_magic_string (LIT_MAGIC_STRING_VALUE_OF)),
                                         ecma_make_object_value (host_function (logging_value_of)));
  value_of_result = ecma_make_integer_value (1);
  conversion_log.clear ();
  EXPECT_EQ (ecma_op_object_default_value (date_p, ECMA_PREFERRED_TYPE_NO), ECMA_VALUE_BOOLEAN_FALSE);
  EXPECT_EQ (conversion_log, "s");
  conversion_log.clear ();
  // The same hint and the same methods on a plain object start with valueOf, so the different
  // order above comes from the date class.
  EXPECT_EQ (ecma_op_object_default_value (object_p, ECMA_PREFERRED_TYPE_NO), ecma_make_integer_value (1));
  EXPECT_EQ (conversion_log, "v");
}

/* --------------------------------------------------------- class names */

TEST_F (object_methods_test, class_names_and_instance_tests)
{
  ecma_object_t *array_p = hold (ecma_create_object (NULL, ECMA_OBJECT_ARRAY_SIZE, ECMA_OBJECT_TYPE_ARRAY));
  ecma_object_t *bool_p = hold (ecma_op_create_boolean_object (ECMA_VALUE_BOOLEAN_TRUE));

  // Class names are compared as magic string ids. The table covers plain, array, wrapper, host and
  // script function objects as well as built-ins, among them the TypeError prototype, whose class
  // is Error and not TypeError.
  struct
  {
    ecma_object_t *object_p;
    lit_magic_string_id_t class_id;
  } cases[] = {
    { object (), LIT_MAGIC_STRING_OBJECT_UL },
    { array_p, LIT_MAGIC_STRING_ARRAY_UL },
    { bool_p, LIT_MAGIC_STRING_BOOLEAN_UL },
    { host_function (getter_seven), LIT_MAGIC_STRING_FUNCTION_UL },
    { script_function (0, false), LIT_MAGIC_STRING_FUNCTION_UL },
    { builtin (ECMA_BUILTIN_ID_GLOBAL), LIT_MAGIC_STRING_OBJECT_UL },
    { builtin (ECMA_BUILTIN_ID_OBJECT_PROTOTYPE), LIT_MAGIC_STRING_OBJECT_UL },
    { builtin (ECMA_BUILTIN_ID_TYPE_ERROR_PROTOTYPE), LIT_MAGIC_STRING_ERROR_UL },
    { builtin (ECMA_BUILTIN_ID_FUNCTION_PROTOTYPE), LIT_MAGIC_STRING_FUNCTION_UL },
  };

  for (const auto &c : cases)
  {
    EXPECT_EQ (ecma_object_get_class_name (c.object_p), c.class_id);
  }

  EXPECT_TRUE (ecma_object_class_is (bool_p, LIT_MAGIC_STRING_BOOLEAN_UL));
  // An array has the class name Array, yet this test answers false for it, so the two calls are
  // not interchangeable: ask for the class name when arrays matter.
  EXPECT_FALSE (ecma_object_class_is (array_p, LIT_MAGIC_STRING_ARRAY_UL));

  /* Only functions have [[HasInstance]]. */
  EXPECT_EQ (error_kind (ecma_op_object_has_instance (object (), ECMA_VALUE_UNDEFINED)), ECMA_STD_ERROR_TYPE);
}

/* ------------------------------------------------------------ listings */

TEST_F (object_methods_test, listing_order_is_indices_then_creation_then_lazy)
{
  ecma_object_t *object_p = object ();
  // 4294967295 is one above the largest array index, 4294967294, so it counts as a plain name and
  // keeps its place by creation. The real indices are stored out of order, and 10 sorts after 2 as
  // a number, where a text sort would put it first.
  for (const char *text_p : { "b", "a", "2", "0", "4294967295", "10" })
  {
    put_data (object_p, name (text_p), ECMA_VALUE_UNDEFINED, ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE);
  }
  put_data (object_p, name ("hidden_from_enum"), ECMA_VALUE_UNDEFINED, ECMA_PROPERTY_ATTR_WRITABLE);

  EXPECT_EQ (texts_of (ecma_op_object_get_property_names (object_p, false, true, false)),
             (std::vector<std::string>{ "0", "2", "10", "b", "a", "4294967295" }));
  EXPECT_EQ (texts_of (ecma_op_object_get_property_names (object_p, false, false, false)),
             (std::vector<std::string>{ "0", "2", "10", "b", "a", "4294967295", "hidden_from_enum" }));
  // With indices only, the plain names go, and so does 4294967295, although it consists of digits.
  EXPECT_EQ (texts_of (ecma_op_object_get_property_names (object_p, true, false, false)),
             (std::vector<std::string>{ "0", "2", "10" }));

  /* Deleting and re-creating moves a name to the end. */
  ecma_op_object_delete (object_p, name ("b"), true);
  put_data (object_p, name ("b"), ECMA_VALUE_UNDEFINED, ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE);
  EXPECT_EQ (texts_of (ecma_op_object_get_property_names (object_p, false, true, false)),
             (std::vector<std::string>{ "0", "2", "10", "a", "4294967295", "b" }));

  /* Hidden internal properties never appear. */
  ecma_create_native_pointer_property (object_p, (void *) object_p, NULL);
  // The seven are 0, 2, 10, "a", 4294967295, "hidden_from_enum" and the re-created "b"; the native
  // pointer just added does not count.
  EXPECT_EQ (texts_of (ecma_op_object_get_property_names (object_p, false, false, false)).size (), 7u);

  /* Stored names, then the lazy ones in the reverse of the listing order. */
  ecma_object_t *func_p = script_function (1, true);
  put_data (func_p, name ("own"), ECMA_VALUE_UNDEFINED, ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE);
  EXPECT_EQ (texts_of (ecma_op_object_get_property_names (func_p, false, false, false)),
             (std::vector<std::string>{ "own", "arguments", "caller", "prototype", "length" }));
  ecma_value_t prototype = get (func_p, ecma_get_magic_string (LIT_MAGIC_STRING_PROTOTYPE)); /* now stored */
  // Only the side effect of the lookup was wanted, but its result is still a reference that must
  // be released.
  ecma_free_value (prototype);
  // Same list as before the lookup: a name that is now stored must not be listed a second time as
  // a lazy one, nor change its place.
  EXPECT_EQ (texts_of (ecma_op_object_get_property_names (func_p, false, false, false)),
             (std::vector<std::string>{ "own", "arguments", "caller", "prototype", "length" }));
  EXPECT_EQ (texts_of (ecma_op_object_get_property_names (func_p, false, true, false)),
             (std::vector<std::string>{ "own" }));
}

TEST_F (object_methods_test, listing_along_the_chain_shadows_by_own_names)
{
  ecma_object_t *proto_p = object ();
  put_data (proto_p, name ("a"), ECMA_VALUE_UNDEFINED, ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE);
  put_data (proto_p, name ("p"), ECMA_VALUE_UNDEFINED, ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE);
  put_data (proto_p, name ("1"), ECMA_VALUE_UNDEFINED, ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE);
  ecma_object_t *object_p = object (proto_p);
  // A name hides the same name further up the chain even when it is not enumerable itself, so "a"
  // is missing from the enumerable listing although the prototype has an enumerable one.
  put_data (object_p, name ("a"), ECMA_VALUE_UNDEFINED, ECMA_PROPERTY_ATTR_WRITABLE); /* not enumerable */
  put_data (object_p, name ("p"), ECMA_VALUE_UNDEFINED, ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE);
  put_data (object_p, name ("3"), ECMA_VALUE_UNDEFINED, ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE);

  // Names are gathered object by object, with indices first within each. The "1" of the prototype
  // therefore comes after the object's own names and is not sorted before "3".
  EXPECT_EQ (texts_of (ecma_op_object_get_property_names (object_p, false, true, true)),
             (std::vector<std::string>{ "3", "p", "1" }));
  EXPECT_EQ (texts_of (ecma_op_object_get_property_names (object_p, false, false, true)),
             (std::vector<std::string>{ "3", "a", "p", "1" }));
}

/* Many names: each is tested against the names gathered before it without
 * scanning them (a linear scan would take billions of comparisons here). */
TEST_F (object_methods_test, listing_many_names_along_a_chain)
{
  // Must be even, because the first check expects exactly half of the names.
  const uint32_t count = 20000;
  ecma_object_t *proto_p = object ();
  ecma_object_t *object_p = object (proto_p);

  /* Odd positions: enumerable on the object; even ones: enumerable on the
   * prototype and shadowed by a non-enumerable one on the object. */
  for (uint32_t i = 0; i < count; i++)
  {
    // Names are created from 19999 down to 0, the reverse of the listing order, so the ascending
    // result has to come from sorting and not from the order of creation.
    ecma_string_t *index_p = ecma_new_ecma_string_from_uint32 (count - 1 - i);
    if (i % 2)
    {
      put_data (object_p, index_p, ECMA_VALUE_UNDEFINED, ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE);
    }
    else
    {
      put_data (proto_p, index_p, ECMA_VALUE_UNDEFINED, ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE);
      put_data (object_p, index_p, ECMA_VALUE_UNDEFINED, ECMA_PROPERTY_ATTR_WRITABLE);
    }
    // Drops the loop's own reference; the properties keep the name for as long as they need it.
    ecma_deref_ecma_string (index_p);
  }

  ecma_values_collection_t *names_p = ecma_op_object_get_property_names (object_p, false, true, true);
  // Only the 10000 names from odd positions remain. The others are enumerable on the prototype but
  // hidden by the object's own non-enumerable ones.
  EXPECT_EQ (names_p->value_count, count / 2);
  ecma_free_values_collection (names_p, ECMA_COLLECTION_NO_FLAGS);

  names_p = ecma_op_object_get_property_names (object_p, false, false, true);
  // All 20000 names are on the object itself, so the half repeated on the prototype must add
  // nothing.
  ASSERT_EQ (names_p->value_count, count);
  uint32_t expected = 0;
  bool in_order = true;
  for (ecma_value_t *iter_p = ecma_collection_iterator_init (names_p); iter_p != NULL;
       iter_p = ecma_collection_iterator_next (iter_p))
  {
    // One flag replaces 20000 separate checks. After the first mismatch the comparison is no
    // longer evaluated and expected stops advancing, so the flag stays false to the end.
    in_order = in_order && ecma_string_get_array_index (ecma_get_string_from_value (*iter_p)) == expected++;
  }
  EXPECT_TRUE (in_order);
  ecma_free_values_collection (names_p, ECMA_COLLECTION_NO_FLAGS);
}
} // namespace
