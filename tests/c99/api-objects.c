/* Objects at the interface: properties, descriptors, host functions, prototypes, native data and walks. */
#include "c99-test.h"

/* Exercises the engine's object interface from the host's side and compares the results with exact
   expected values. Each test function starts the engine, works on values made in that run and
   stops it again, so no value may pass from one test to the next. Host handlers and callbacks
   report back through file-level counters and records, or through a state struct handed over as
   user data. The counters are never reset and are compared with absolute totals, so a test that
   reads them can run only once per process. Refusals mostly come back as error values whose kind
   is checked. */
static void
release_all (const zorvy_api_value_t *values_p, size_t count)
{
  for (size_t i = 0; i < count; i++)
  {
    zorvy_release_value (values_p[i]);
  }
}

/* Copies the listed handles into a local array so that the count comes from sizeof and cannot
   drift from the list. Each entry gives back one reference, so a value that was acquired a second
   time under another name has to be listed under both names. */
#define RELEASE_ALL(...)                                            \
  do                                                                \
  {                                                                 \
    const zorvy_api_value_t released_[] = { __VA_ARGS__ };          \
    release_all (released_, sizeof (released_) / sizeof (released_[0])); \
  } while (0)

/* True when the value is the boolean true; releases it. */
static int
take_true (zorvy_api_value_t value)
{
  /* A refused operation returns an error value instead of a boolean, so the type is tested first
     and such a result counts as false. Both reads must come before the release, after which the
     handle may no longer be used. */
  const int is_true = zorvy_value_is_boolean (value) && zorvy_get_boolean_value (value);
  zorvy_release_value (value);
  return is_true;
}

static void
test_properties (void)
{
  zorvy_init (ZORVY_START_PLAIN);

  const zorvy_api_value_t object = zorvy_create_object ();
  const zorvy_api_value_t name = c99_string ("answer");
  const zorvy_api_value_t number = zorvy_create_number (42);
  /* Acquiring gives a second reference to the same object and string. The flags are set through
     the addresses of these local handles, so object and name stay unflagged, and all four handles
     need their own release at the end. */
  zorvy_api_value_t flagged_object = zorvy_acquire_value (object);
  zorvy_api_value_t flagged_name = zorvy_acquire_value (name);
  zorvy_value_set_error_flag (&flagged_object);
  zorvy_value_set_abort_flag (&flagged_name);

  CHECK (take_true (zorvy_set_property (object, name, number)));

  /* The target and the name are looked through; a flagged value to store is refused. */
  const zorvy_api_value_t got = zorvy_get_property (flagged_object, flagged_name);
  /* Both inputs carried a flag, one error and one abort, yet the result is the stored 42 without a
     flag: flags on the target or the name do not spread to what is read. */
  CHECK (zorvy_get_number_value (got) == 42 && !zorvy_value_has_error_flag (got));
  CHECK (take_true (zorvy_has_property (flagged_object, name)));
  CHECK (take_true (zorvy_has_own_property (object, flagged_name)));

  /* The same flagged handle that served as a target above is turned away as a value to store. The
     error returned is a new value owned by the test, so it is released before the variable is used
     for the next refusal. */
  zorvy_api_value_t refused = zorvy_set_property (object, name, flagged_object);
  CHECK_EQ (c99_error_kind (refused), ZORVY_ERROR_KIND_TYPE);
  zorvy_release_value (refused);

  /* A name must be a string. */
  refused = zorvy_get_property (object, number);
  CHECK_EQ (c99_error_kind (refused), ZORVY_ERROR_KIND_TYPE);
  zorvy_release_value (refused);
  /* Here the name is fine and the target is the primitive number 42, which is refused with the
     same error kind. */
  refused = zorvy_set_property (number, name, number);
  CHECK_EQ (c99_error_kind (refused), ZORVY_ERROR_KIND_TYPE);
  zorvy_release_value (refused);
  /* Asking whether a property exists is milder than reading it: a name that is no string gives a
     plain false here, where zorvy_get_property above gave a type error. */
  const zorvy_api_value_t has_number = zorvy_has_property (object, number);
  CHECK (zorvy_value_is_boolean (has_number) && !zorvy_get_boolean_value (has_number));
  /* Deleting reports through a C bool and not through a value, so a wrong name and a wrong target
     can only show as false, and there is nothing to release. */
  CHECK (!zorvy_delete_property (object, number) && !zorvy_delete_property (number, name));

  /* Inherited names answer has but not has-own; absent ones read as undefined. */
  const zorvy_api_value_t to_string = c99_string ("toString");
  CHECK (take_true (zorvy_has_property (object, to_string)));
  const zorvy_api_value_t own_to_string = zorvy_has_own_property (object, to_string);
  CHECK (!zorvy_get_boolean_value (own_to_string));
  const zorvy_api_value_t missing_name = c99_string ("missing");
  const zorvy_api_value_t missing = zorvy_get_property (object, missing_name);
  CHECK (zorvy_value_is_undefined (missing));

  /* Index names are the decimal strings. */
  CHECK (take_true (zorvy_set_property_by_index (object, 7, name)));
  const zorvy_api_value_t seven_name = c99_string ("7");
  const zorvy_api_value_t seven = zorvy_get_property (object, seven_name);
  CHECK (C99_IS_STRING (seven, "answer"));
  const zorvy_api_value_t by_index = zorvy_get_property_by_index (object, 7);
  CHECK (C99_IS_STRING (by_index, "answer"));
  /* The value rule holds for the index form as well, and for the abort flag as well as for the
     error flag tried before. */
  refused = zorvy_set_property_by_index (object, 8, flagged_name);
  CHECK_EQ (c99_error_kind (refused), ZORVY_ERROR_KIND_TYPE);
  zorvy_release_value (refused);
  refused = zorvy_get_property_by_index (number, 0);
  CHECK_EQ (c99_error_kind (refused), ZORVY_ERROR_KIND_TYPE);
  zorvy_release_value (refused);

  /* True means that the property is absent afterwards, not that something was removed, which is
     why the second call succeeds too. False is left for cases such as the number used as a target
     below. */
  CHECK (zorvy_delete_property_by_index (object, 7));
  CHECK (zorvy_delete_property_by_index (object, 7)); /* already gone */
  CHECK (zorvy_delete_property (flagged_object, name));
  const zorvy_api_value_t after_delete = zorvy_has_own_property (object, name);
  CHECK (!zorvy_get_boolean_value (after_delete));
  CHECK (!zorvy_delete_property_by_index (number, 0));

  RELEASE_ALL (object, name, number, flagged_object, flagged_name, got, to_string, missing_name, missing, seven_name,
               seven, by_index);
  zorvy_cleanup ();
}

/* A descriptor filled by the engine, checked flag by flag. */
typedef struct
{
  /* The test fills this struct by position, so the order of the fields is part of its meaning.
     There is no field for "enumerable defined" or "configurable defined", because desc_is demands
     both of them in any case. */
  bool value, get, set, writable_defined, writable, enumerable, configurable;
} desc_flags_t;

/* A descriptor read back from the engine is expected to state enumerable and configurable even
   when the definition left them out, so those two are required to be defined and only their values
   are compared with the flags. */
static int
desc_is (const zorvy_prop_desc_t *desc_p, desc_flags_t flags)
{
  return desc_p->is_value_defined == flags.value && desc_p->is_get_defined == flags.get
         && desc_p->is_set_defined == flags.set && desc_p->is_writable_defined == flags.writable_defined
         && desc_p->is_writable == flags.writable && desc_p->is_enumerable_defined && desc_p->is_configurable_defined
         && desc_p->is_enumerable == flags.enumerable && desc_p->is_configurable == flags.configurable;
}

/* Serves both as call count and as the value read, so one check can tell that a read ran the
   getter exactly once. */
static int getter_calls;

static zorvy_api_value_t
getter (const zorvy_api_value_t function_obj,
        const zorvy_api_value_t this_val,
        const zorvy_api_value_t args_p[],
        const zorvy_length_t args_count)
{
  (void) function_obj;
  (void) this_val;
  (void) args_p;
  (void) args_count;

  getter_calls++;
  return zorvy_create_number (getter_calls);
}

static zorvy_api_value_t
throwing_getter (const zorvy_api_value_t function_obj,
                 const zorvy_api_value_t this_val,
                 const zorvy_api_value_t args_p[],
                 const zorvy_length_t args_count)
{
  (void) function_obj;
  (void) this_val;
  (void) args_p;
  (void) args_count;

  /* The URI kind is used for nothing else in these tests. A check that finds it therefore knows
     that the error came from this handler and is not one of the type errors the engine raises
     itself. */
  return zorvy_create_error (ZORVY_ERROR_KIND_URI, C99_TEXT ("from the getter"));
}

static void
test_descriptors (void)
{
  zorvy_init (ZORVY_START_PLAIN);

  const zorvy_api_value_t object = zorvy_create_object ();
  const zorvy_api_value_t fixed = c99_string ("fixed");
  const zorvy_api_value_t accessor = c99_string ("accessor");
  const zorvy_api_value_t get_fn = zorvy_create_external_function (getter);
  const zorvy_api_value_t missing = c99_string ("missing");
  zorvy_prop_desc_t desc;

  /* A read-only data property: a throwing put refuses it. */
  zorvy_init_property_descriptor_fields (&desc);
  /* Configurable is left undefined here, and for a new property that means false. The refused
     redefinition further down depends on it: a configurable property would accept the new value. */
  desc.is_value_defined = true;
  desc.value = zorvy_create_number (1);
  desc.is_writable_defined = true;
  desc.is_writable = false;
  desc.is_enumerable_defined = true;
  desc.is_enumerable = true;
  CHECK (take_true (zorvy_define_own_property (object, fixed, &desc)));

  zorvy_api_value_t refused = zorvy_set_property (object, fixed, zorvy_create_number (2));
  CHECK_EQ (c99_error_kind (refused), ZORVY_ERROR_KIND_TYPE);
  zorvy_release_value (refused);

  zorvy_prop_desc_t got;
  CHECK (zorvy_get_own_property_descriptor (object, fixed, &got));
  /* Read by position: a value, no getter, no setter, writable stated but false, enumerable true,
     configurable false. The value is still 1, so the refused put of 2 left no trace. */
  CHECK (desc_is (&got, (desc_flags_t) { true, false, false, true, false, true, false }));
  CHECK (zorvy_get_number_value (got.value) == 1);
  CHECK (zorvy_value_is_undefined (got.getter_value) && zorvy_value_is_undefined (got.setter_value));
  /* The engine filled the descriptor with references that belong to the caller. They have to be
     given back before got is filled again for the accessor below. */
  zorvy_free_property_descriptor_fields (&got);

  /* Redefining a non-configurable property differently is refused by the operation. */
  desc.value = zorvy_create_number (3);
  refused = zorvy_define_own_property (object, fixed, &desc);
  CHECK_EQ (c99_error_kind (refused), ZORVY_ERROR_KIND_TYPE);
  zorvy_release_value (refused);

  /* Descriptors the interface refuses before the operation sees them. */
  typedef struct
  {
    bool value, writable, get, set;
    /* Copied into both the getter and the setter slot of the descriptor. The get and set flags
       decide which of the two slots counts. */
    zorvy_api_value_t getter_value;
  } bad_case_t;
  /* The first row uses a callable getter, so the mix of value and getter is what gets it refused.
     The last three rows have nothing but a getter, so there the kind of the getter is at fault. */
  const bad_case_t bad_cases[] = {
    { true, false, true, false, get_fn }, /* value and getter */
    { false, true, false, true, zorvy_create_undefined () }, /* writable and setter */
    { false, false, true, false, zorvy_create_undefined () }, /* getter undefined */
    { false, false, true, false, zorvy_create_number (1) }, /* getter not callable */
    { false, false, true, false, fixed }, /* getter a string */
  };
  for (size_t i = 0; i < sizeof (bad_cases) / sizeof (bad_cases[0]); i++)
  {
    /* Starts each round from a clean descriptor, so that no flag or handle from the case before
       can cause the refusal. */
    zorvy_init_property_descriptor_fields (&desc);
    desc.is_value_defined = bad_cases[i].value;
    desc.is_writable_defined = bad_cases[i].writable;
    desc.is_get_defined = bad_cases[i].get;
    desc.is_set_defined = bad_cases[i].set;
    desc.getter_value = bad_cases[i].getter_value;
    desc.setter_value = bad_cases[i].getter_value;
    refused = zorvy_define_own_property (object, accessor, &desc);
    CHECK_EQ (c99_error_kind (refused), ZORVY_ERROR_KIND_TYPE);
    zorvy_release_value (refused);
  }

  /* A flagged value or getter is refused too. */
  zorvy_api_value_t flagged_fn = zorvy_acquire_value (get_fn);
  /* Underneath the flag this is the same function that is accepted as a getter below, so the flag
     alone explains both refusals. It is tried first as a getter and then as a data value. */
  zorvy_value_set_error_flag (&flagged_fn);
  zorvy_init_property_descriptor_fields (&desc);
  desc.is_get_defined = true;
  desc.getter_value = flagged_fn;
  refused = zorvy_define_own_property (object, accessor, &desc);
  CHECK_EQ (c99_error_kind (refused), ZORVY_ERROR_KIND_TYPE);
  zorvy_release_value (refused);
  zorvy_init_property_descriptor_fields (&desc);
  desc.is_value_defined = true;
  desc.value = flagged_fn;
  refused = zorvy_define_own_property (object, accessor, &desc);
  CHECK_EQ (c99_error_kind (refused), ZORVY_ERROR_KIND_TYPE);
  zorvy_release_value (refused);

  /* An accessor with a getter and a null setter. */
  zorvy_init_property_descriptor_fields (&desc);
  /* Null stands for "no setter" and is accepted, unlike the undefined getter in the table above.
     Configurable has to be true here, because the same property is defined again later with a
     getter that throws. */
  desc.is_get_defined = true;
  desc.getter_value = get_fn;
  desc.is_set_defined = true;
  desc.setter_value = zorvy_create_null ();
  desc.is_configurable_defined = true;
  desc.is_configurable = true;
  CHECK (take_true (zorvy_define_own_property (object, accessor, &desc)));
  /* The kind is 0 for a value that is no error. Testing for existence must not run the getter
     either: the read that follows expects to be call number one. */
  CHECK_EQ (c99_error_kind (zorvy_has_property (object, accessor)), 0);

  const zorvy_api_value_t read = zorvy_get_property (object, accessor);
  CHECK (zorvy_get_number_value (read) == 1 && getter_calls == 1);

  CHECK (zorvy_get_own_property_descriptor (object, accessor, &got));
  /* An accessor has no writable attribute, so that flag must be undefined. Enumerable was not
     given and reads as false, configurable was given as true. */
  CHECK (desc_is (&got, (desc_flags_t) { false, true, true, false, false, false, true }));
  /* Compares the handles themselves: the descriptor has to return the very function that was put
     in, not a wrapper around it. */
  CHECK (got.getter_value == get_fn);
  CHECK (zorvy_value_is_null (got.setter_value));
  CHECK (zorvy_value_is_undefined (got.value));
  zorvy_free_property_descriptor_fields (&got);

  /* Without a setter the throwing put refuses. */
  refused = zorvy_set_property (object, accessor, zorvy_create_number (5));
  CHECK_EQ (c99_error_kind (refused), ZORVY_ERROR_KIND_TYPE);
  zorvy_release_value (refused);

  /* A getter that throws passes its error on. */
  const zorvy_api_value_t thrower = zorvy_create_external_function (throwing_getter);
  /* Names only the getter. On an existing property the attributes left out keep their old state,
     so this replaces the counting getter and nothing else. */
  zorvy_init_property_descriptor_fields (&desc);
  desc.is_get_defined = true;
  desc.getter_value = thrower;
  CHECK (take_true (zorvy_define_own_property (object, accessor, &desc)));
  refused = zorvy_get_property (object, accessor);
  CHECK_EQ (c99_error_kind (refused), ZORVY_ERROR_KIND_URI);
  zorvy_release_value (refused);

  /* No own property, or wrong kinds: false and nothing written. */
  got.is_value_defined = true;
  CHECK (!zorvy_get_own_property_descriptor (object, missing, &got));
  CHECK (!zorvy_get_own_property_descriptor (zorvy_create_null (), fixed, &got));
  CHECK (!zorvy_get_own_property_descriptor (object, zorvy_create_number (1), &got));
  CHECK (got.is_value_defined);

  RELEASE_ALL (object, fixed, accessor, get_fn, missing, flagged_fn, read, thrower);
  zorvy_cleanup ();
}

/* Records what a host function was called with. */
static struct
{
  /* Goes on counting through the whole test: 1 and 2 after the plain calls, still 2 after the
     seven refusals, 3 after the construction. A new call placed in between shifts the later
     totals. */
  int calls;
  /* Stored without taking a reference. It may be looked at only while something else keeps the
     object alive, so the test reads it before releasing the result. */
  zorvy_api_value_t this_val;
  zorvy_length_t args_count;
  zorvy_float_num_t sum;
} seen;

static zorvy_api_value_t
recording_sum (const zorvy_api_value_t function_obj,
               const zorvy_api_value_t this_val,
               const zorvy_api_value_t args_p[],
               const zorvy_length_t args_count)
{
  (void) function_obj;

  seen.calls++;
  seen.this_val = this_val;
  seen.args_count = args_count;
  /* The sum starts over in each call, unlike the call count, so a call without arguments returns 0
     and not the total of an earlier one. */
  seen.sum = 0;
  for (zorvy_length_t i = 0; i < args_count; i++)
  {
    seen.sum += zorvy_get_number_value (args_p[i]);
  }
  return zorvy_create_number (seen.sum);
}

/* Returns its first argument, with the error flag as the second says: 1 exception, 2 abort. */
static zorvy_api_value_t
flagging (const zorvy_api_value_t function_obj,
          const zorvy_api_value_t this_val,
          const zorvy_api_value_t args_p[],
          const zorvy_length_t args_count)
{
  (void) function_obj;
  (void) this_val;

  /* The caller releases what a handler returns, so the handler must hand out a reference of its
     own and leave the argument's untouched. The first argument is read without looking at the
     count, so this function needs at least one; only the second is optional. */
  zorvy_api_value_t result = zorvy_acquire_value (args_p[0]);
  const zorvy_float_num_t how = args_count > 1 ? zorvy_get_number_value (args_p[1]) : 0;

  if (how == 1)
  {
    zorvy_value_set_error_flag (&result);
  }
  else if (how == 2)
  {
    zorvy_value_set_abort_flag (&result);
  }
  return result;
}

static void
test_host_functions (void)
{
  zorvy_init (ZORVY_START_PLAIN);

  const zorvy_api_value_t sum = zorvy_create_external_function (recording_sum);
  const zorvy_api_value_t object = zorvy_create_object ();
  zorvy_api_value_t args[3] = { zorvy_create_number (1), zorvy_create_number (2), zorvy_create_number (3.5) };

  /* A function made from a host handler can also be used with new, which the construction further
     down relies on. An ordinary object passes neither test. */
  CHECK (zorvy_value_is_function (sum) && zorvy_value_is_constructor (sum));
  CHECK_EQ (zorvy_value_get_type (sum), ZORVY_KIND_FUNCTION);
  CHECK (!zorvy_value_is_function (object) && !zorvy_value_is_constructor (object));

  zorvy_api_value_t result = zorvy_call_function (sum, object, args, 3);
  CHECK (zorvy_get_number_value (result) == 6.5);
  CHECK (seen.calls == 1 && seen.this_val == object && seen.args_count == 3);
  zorvy_release_value (result);

  /* A null array is fine as long as the count is 0. Together with a count of 2 it is among the
     refusals below. */
  result = zorvy_call_function (sum, zorvy_create_undefined (), NULL, 0);
  CHECK (zorvy_get_number_value (result) == 0 && seen.calls == 2 && seen.args_count == 0);
  zorvy_release_value (result);

  /* Refused without calling: flagged argument, flagged this or function, no callable, missing array. */
  zorvy_api_value_t flagged_arg = zorvy_create_number (4);
  zorvy_value_set_error_flag (&flagged_arg);
  args[1] = flagged_arg;
  zorvy_api_value_t flagged_sum = zorvy_acquire_value (sum);
  zorvy_value_set_error_flag (&flagged_sum);

  /* Only the calls with three arguments reach the flagged args[1]. The others pass one argument or
     none, so their refusal must come from this, from the function or from the null array. Results
     are gathered first and checked together afterwards. */
  const zorvy_api_value_t refused[] = {
    zorvy_call_function (sum, object, args, 3),
    zorvy_call_function (sum, flagged_arg, args, 1),
    zorvy_call_function (flagged_sum, object, args, 1),
    zorvy_call_function (object, object, args, 1),
    zorvy_call_function (sum, object, NULL, 2),
    zorvy_construct_object (sum, args, 3),
    zorvy_construct_object (object, NULL, 0),
  };
  for (size_t i = 0; i < sizeof (refused) / sizeof (refused[0]); i++)
  {
    CHECK_EQ (c99_error_kind (refused[i]), ZORVY_ERROR_KIND_TYPE);
  }
  /* The count is unchanged since the call without arguments, which shows that the engine refused
     before entering the handler and not after it. */
  CHECK_EQ (seen.calls, 2);
  release_all (refused, sizeof (refused) / sizeof (refused[0]));

  /* new: a fresh object is this, and the handler's object result replaces it. */
  args[1] = zorvy_create_number (2);
  /* The handler returns the number 3 here, and new ignores a result that is no object, so the
     fresh object comes back. seen.this_val is examined before the release because it was recorded
     without a reference. */
  result = zorvy_construct_object (sum, args, 2);
  CHECK (zorvy_value_is_object (result) && seen.calls == 3 && zorvy_value_is_object (seen.this_val));
  zorvy_release_value (result);

  /* Abort versus exception: the handler's flag survives the trip through the engine. */
  const zorvy_api_value_t flag_fn = zorvy_create_external_function (flagging);
  const zorvy_api_value_t payload = c99_string ("payload");
  typedef struct
  {
    int how;
    /* The row for 2 expects both to be 1: an abort also answers to the error test. Code that wants
       to tell the two apart must ask for the abort flag. */
    int is_error, is_abort;
  } flag_case_t;
  static const flag_case_t flag_cases[] = { { 0, 0, 0 }, { 1, 1, 0 }, { 2, 1, 1 } };

  for (size_t i = 0; i < sizeof (flag_cases) / sizeof (flag_cases[0]); i++)
  {
    const zorvy_api_value_t flag_args[2] = { payload, zorvy_create_number (flag_cases[i].how) };
    result = zorvy_call_function (flag_fn, zorvy_create_undefined (), flag_args, 2);
    CHECK_EQ (zorvy_value_has_error_flag (result), flag_cases[i].is_error);
    CHECK_EQ (zorvy_value_has_abort_flag (result), flag_cases[i].is_abort);
    /* The payload is read through the flagged handle directly; the flag does not hide the string
       behind it. */
    CHECK (C99_IS_STRING (result, "payload"));
    zorvy_release_value (result);
  }

  RELEASE_ALL (sum, object, args[0], args[2], flagged_arg, flagged_sum, flag_fn, payload);
  zorvy_cleanup ();
}

static void
test_prototypes (void)
{
  zorvy_init (ZORVY_START_PLAIN);

  const zorvy_api_value_t a = zorvy_create_object ();
  const zorvy_api_value_t b = zorvy_create_object ();
  const zorvy_api_value_t c = zorvy_create_object ();
  const zorvy_api_value_t name = c99_string ("inherited");

  /* Kept from before any change to the links, so that it can be compared later with the prototype
     that a has after the refused calls. */
  const zorvy_api_value_t object_prototype = zorvy_get_prototype (a);
  CHECK (zorvy_value_is_object (object_prototype));

  /* Builds the chain c to b to a. The property is stored on a alone, so the read through c has to
     climb two links to find it. */
  CHECK (take_true (zorvy_set_prototype (b, a)));
  CHECK (take_true (zorvy_set_prototype (c, b)));
  CHECK (take_true (zorvy_set_property (a, name, name)));

  const zorvy_api_value_t from_a = zorvy_get_property (c, name);
  CHECK (C99_IS_STRING (from_a, "inherited"));

  /* Cycles through the chain and self-links are refused; the chain stays as it was. */
  const zorvy_api_value_t cycle_refusals[] = {
    zorvy_set_prototype (a, c),
    zorvy_set_prototype (a, a),
    zorvy_set_prototype (b, c),
  };
  for (size_t i = 0; i < sizeof (cycle_refusals) / sizeof (cycle_refusals[0]); i++)
  {
    CHECK_EQ (c99_error_kind (cycle_refusals[i]), ZORVY_ERROR_KIND_TYPE);
  }
  release_all (cycle_refusals, 3);

  const zorvy_api_value_t proto_of_a = zorvy_get_prototype (a);
  CHECK (proto_of_a == object_prototype);

  /* Wrong kinds: a non-object target, a flagged or primitive prototype. */
  zorvy_api_value_t flagged_a = zorvy_acquire_value (a);
  zorvy_value_set_error_flag (&flagged_a);
  /* In the second entry b already has a as its prototype, so the link itself would change nothing;
     the flag on the handle is what gets it refused. */
  const zorvy_api_value_t kind_refusals[] = {
    zorvy_set_prototype (zorvy_create_number (1), a),
    zorvy_set_prototype (b, flagged_a),
    zorvy_set_prototype (b, name),
    zorvy_get_prototype (name),
  };
  for (size_t i = 0; i < sizeof (kind_refusals) / sizeof (kind_refusals[0]); i++)
  {
    CHECK_EQ (c99_error_kind (kind_refusals[i]), ZORVY_ERROR_KIND_TYPE);
  }
  release_all (kind_refusals, 4);

  /* A null prototype; the target is looked through. */
  CHECK (take_true (zorvy_set_prototype (flagged_a, zorvy_create_null ())));
  const zorvy_api_value_t null_proto = zorvy_get_prototype (a);
  CHECK (zorvy_value_is_null (null_proto));
  const zorvy_api_value_t no_to_string = zorvy_has_property (a, c99_string ("toString"));
  CHECK (!zorvy_get_boolean_value (no_to_string));

  /* The returned prototype is a reference of its own: the chain keeps b's prototype alive. */
  const zorvy_api_value_t proto_of_c = zorvy_get_prototype (c);
  CHECK (proto_of_c == b);
  zorvy_release_value (proto_of_c);
  zorvy_gc ();
  const zorvy_api_value_t still_there = zorvy_get_property (c, name);
  CHECK (C99_IS_STRING (still_there, "inherited"));

  RELEASE_ALL (a, b, c, name, object_prototype, from_a, proto_of_a, flagged_a, still_there);
  zorvy_cleanup ();
}

/* Both are written only by free_handle, so the test can tell how often it ran and with which
   handle. */
static int handles_freed;
static uintptr_t last_freed_handle;

static void
free_handle (uintptr_t handle)
{
  handles_freed++;
  last_freed_handle = handle;
}

static int pointers_freed;

/* Leaves a mark in the data itself, so the test sees which int was handed over as well as how
   often. The pointer must therefore lead to an int that is still alive when the callback runs. */
static void
free_pointer (void *native_p)
{
  pointers_freed++;
  *(int *) native_p = -1;
}

/* The two types differ in whether they have a free callback. The lookup returns the address of the
   type, and the test compares that address to learn which one is attached. */
static const zorvy_native_type_t type_a = { free_pointer };
static const zorvy_native_type_t type_b = { NULL };

static void
test_native_data (void)
{
  zorvy_init (ZORVY_START_PLAIN);

  const zorvy_api_value_t object = zorvy_create_object ();
  uintptr_t handle = 0;
  void *pointer = NULL;
  const zorvy_native_type_t *type_p = NULL;
  /* Their addresses are attached to the object. As free_pointer writes through the pointer, the
     object has to be collected while these locals still exist, which the release and collection at
     the end of the test see to. */
  int data_1 = 1, data_2 = 2;

  CHECK (!zorvy_get_object_native_handle (object, &handle));
  CHECK (!zorvy_get_object_native_pointer (object, &pointer, &type_p));

  zorvy_set_object_native_handle (object, 0x1234, free_handle);
  zorvy_set_object_native_handle (object, 0x5678, free_handle); /* replaced without a call */
  CHECK (zorvy_get_object_native_handle (object, &handle) && handle == 0x5678);
  /* The place for the result may be null when the only question is whether something is attached.
     The pointer lookup below allows the same for both of its places. */
  CHECK (zorvy_get_object_native_handle (object, NULL));
  CHECK_EQ (handles_freed, 0);

  zorvy_set_object_native_pointer (object, &data_1, &type_b);
  /* Takes the place of the first pointer although the type is another one, so the object holds one
     native pointer and not one per type. The lookup gives back &data_2 with type_a. */
  zorvy_set_object_native_pointer (object, &data_2, &type_a);
  CHECK (zorvy_get_object_native_pointer (object, &pointer, &type_p) && pointer == &data_2 && type_p == &type_a);
  CHECK (zorvy_get_object_native_pointer (object, NULL, NULL));

  /* Non-objects: nothing attached, nothing found. */
  zorvy_set_object_native_pointer (zorvy_create_number (1), &data_1, &type_a);
  CHECK (!zorvy_get_object_native_pointer (zorvy_create_number (1), &pointer, &type_p));

  /* Hidden: no listing shows the records. */
  const zorvy_api_value_t keys_probe = zorvy_has_own_property (object, c99_string (""));
  CHECK (!zorvy_get_boolean_value (keys_probe));

  /* The host still holds a reference, so a collection must free nothing. Only the release followed
     by a second collection brings the callbacks, and then each runs once. */
  zorvy_gc ();
  CHECK (handles_freed == 0 && pointers_freed == 0);

  zorvy_release_value (object);
  zorvy_gc ();
  CHECK (handles_freed == 1 && last_freed_handle == 0x5678);
  CHECK (pointers_freed == 1 && data_2 == -1 && data_1 == 1);

  zorvy_cleanup ();
}

typedef struct
{
  int visits;
  /* The callbacks go on until visits equals this number. Since visits counts up from 0, the value
     -1 is never met and the walk runs to its end. */
  int stop_after;
  zorvy_api_value_t release_at_first; /* a host handle the first callback gives up */
  int collect;
  /* Has two uses: count_objects adds 1 for an object with the marker type, while count_native adds
     the int behind the pointer. */
  int marked_seen;
} walk_state_t;

/* The address of this type sets the test's own objects apart from those the engine made for
   itself. It has no free callback, as the data attached is static. */
static const zorvy_native_type_t marker_type = { NULL };

static bool
count_objects (const zorvy_api_value_t object, void *user_data_p)
{
  walk_state_t *state_p = (walk_state_t *) user_data_p;
  void *native_p;
  const zorvy_native_type_t *type_p;

  state_p->visits++;

  if (zorvy_get_object_native_pointer (object, &native_p, &type_p) && type_p == &marker_type)
  {
    state_p->marked_seen++;
  }

  /* Done once only: the field is cleared after the release, so a later visit cannot release the
     handle again, and the test can see from the 0 that it happened. The reference passes from the
     test to this callback. */
  if (state_p->visits == 1 && state_p->release_at_first != 0)
  {
    zorvy_release_value (state_p->release_at_first);
    state_p->release_at_first = 0;
  }

  if (state_p->collect)
  {
    zorvy_gc ();
  }
  /* False stops the walk. The counting came first, so with stop_after 1 the very first visit ends
     it. */
  return state_p->visits != state_p->stop_after;
}

static bool
count_native (const zorvy_api_value_t object, void *native_p, void *user_data_p)
{
  (void) object;
  walk_state_t *state_p = (walk_state_t *) user_data_p;

  state_p->visits++;
  state_p->marked_seen += *(int *) native_p;
  return true;
}

static void
test_object_walks (void)
{
  zorvy_init (ZORVY_START_PLAIN);

  /* Powers of ten let a sum tell which objects were visited: 1 + 10 = 11 can only be the first
     two, each seen once. */
  static int weights[3] = { 1, 10, 100 };
  const zorvy_api_value_t older = zorvy_create_object ();
  const zorvy_api_value_t newer = zorvy_create_object ();
  zorvy_set_object_native_pointer (older, &weights[0], &marker_type);
  zorvy_set_object_native_pointer (newer, &weights[1], &marker_type);

  walk_state_t state = { 0, 1, 0, 0, 0 };
  /* This walk returns true when a callback stopped it and false when it ran to the end, so the
     complete walks below are checked with a negation. */
  CHECK (zorvy_objects_foreach (count_objects, &state)); /* stopped at once */
  CHECK_EQ (state.visits, 1);

  walk_state_t all = { 0, -1, 0, 0, 0 };
  CHECK (!zorvy_objects_foreach (count_objects, &all));
  /* The engine's own objects are walked as well, so the total is only known to exceed 2. The
     marker count is exact. */
  CHECK (all.visits > 2 && all.marked_seen == 2);

  walk_state_t native = { 0, -1, 0, 0, 0 };
  CHECK (!zorvy_objects_foreach_by_native_info (&marker_type, count_native, &native));
  CHECK (native.visits == 2 && native.marked_seen == 11);
  /* No object carries type_a in this engine run. The state is used again without a reset, so
     visits staying at 2 means that the callback was not entered. */
  CHECK (!zorvy_objects_foreach_by_native_info (&type_a, count_native, &native));
  CHECK_EQ (native.visits, 2);

  /* The first callback (at the newest object) gives up the host's only handle of
   * the next one and collects: the walk still reaches it safely. */
  const zorvy_api_value_t next = zorvy_create_object ();
  const zorvy_api_value_t first = zorvy_create_object ();
  zorvy_set_object_native_pointer (next, &weights[2], &marker_type);
  walk_state_t releasing = { 0, -1, next, 1, 0 };
  CHECK (!zorvy_objects_foreach (count_objects, &releasing));
  /* Three marked objects are older, newer and next. The last is counted even though its only host
     reference was gone before the walk came to it. */
  CHECK (releasing.marked_seen == 3 && releasing.release_at_first == 0);

  /* Collecting in every callback reorders the list; the walk ends all the same. */
  walk_state_t collecting = { 0, -1, 0, 1, 0 };
  CHECK (!zorvy_objects_foreach (count_objects, &collecting));
  /* The upper bound starts from the earlier full count and allows for the two objects created
     since then. A walk that kept meeting the same objects after each reordering would exceed it. */
  CHECK (collecting.visits >= 2 && collecting.visits <= all.visits + 2);

  RELEASE_ALL (older, newer, first);
  zorvy_cleanup ();
}

typedef struct
{
  int visits;
  int stop_after;
  /* Text is appended on each visit, so it has to start as an empty string and has room for short
     names only. */
  char names[64];
} property_walk_t;

static bool
collect_names (const zorvy_api_value_t name, const zorvy_api_value_t value, void *user_data_p)
{
  property_walk_t *walk_p = (property_walk_t *) user_data_p;
  zorvy_char_t text[8];
  /* The buffer holds the bytes of the name without counting on a closing zero, so the size
     returned here is what limits the strncat below. The names walked in this test fit into eight
     bytes. */
  const zorvy_size_t size = zorvy_string_to_char_buffer (name, text, sizeof (text));

  walk_p->visits++;
  strncat (walk_p->names, (const char *) text, size);
  /* Marks values that are numbers, so the collected text also shows that the right value came with
     each name: "b#" holds a number, "a" a string. */
  if (zorvy_value_is_number (value))
  {
    strcat (walk_p->names, "#");
  }
  strcat (walk_p->names, " ");
  return walk_p->visits != walk_p->stop_after;
}

static void
test_property_walk (void)
{
  zorvy_init (ZORVY_START_PLAIN);

  const zorvy_api_value_t base = zorvy_create_object ();
  const zorvy_api_value_t object = zorvy_create_object ();
  const zorvy_api_value_t names[] = {
    c99_string ("b"), c99_string ("a"), c99_string ("x"), c99_string ("hidden"), c99_string ("thrown"),
  };

  /* These results are released unchecked, errors included. A step that failed would show in the
     expected text of the walk. */
  zorvy_release_value (zorvy_set_prototype (object, base));
  zorvy_release_value (zorvy_set_property (object, names[0], zorvy_create_number (1)));
  zorvy_release_value (zorvy_set_property_by_index (object, 2, names[0]));
  zorvy_release_value (zorvy_set_property (object, names[1], names[1]));
  zorvy_release_value (zorvy_set_property (base, names[2], zorvy_create_number (2)));
  zorvy_release_value (zorvy_set_property (base, names[1], names[1])); /* shadowed */

  zorvy_prop_desc_t desc;
  zorvy_init_property_descriptor_fields (&desc);
  /* Enumerable is not set and so becomes false for this new property. That keeps "hidden" out of
     the walk although it is an own property. */
  desc.is_value_defined = true;
  desc.value = zorvy_create_number (3);
  zorvy_release_value (zorvy_define_own_property (object, names[3], &desc)); /* not enumerable */

  /* For-in order: indices, then own names by creation, then inherited ones. */
  property_walk_t walk = { 0, -1, "" };
  CHECK (zorvy_foreach_object_property (object, collect_names, &walk));
  /* Index 2 comes first although b was created before it, and has no mark because it holds the
     string "b". The name a exists on both objects and appears once, x comes last from base. */
  CHECK (strcmp (walk.names, "2 b# a x# ") == 0);

  property_walk_t stopped = { 0, 2, "" };
  /* Stopping early still returns true here, unlike the walks over objects. False is kept for
     failures such as the throwing getter and the number below. */
  CHECK (zorvy_foreach_object_property (object, collect_names, &stopped));
  CHECK (strcmp (stopped.names, "2 b# ") == 0);

  /* A getter that throws ends the walk with false; its error is dropped. */
  const zorvy_api_value_t thrower = zorvy_create_external_function (throwing_getter);
  zorvy_init_property_descriptor_fields (&desc);
  desc.is_get_defined = true;
  desc.getter_value = thrower;
  /* Without this the walk would pass over the property and never run its getter. The name "late"
     is added to base after it, so a walk that went on past the error would betray itself by
     collecting that name. */
  desc.is_enumerable_defined = true;
  desc.is_enumerable = true;
  zorvy_release_value (zorvy_define_own_property (base, names[4], &desc));
  const zorvy_api_value_t late = c99_string ("late");
  zorvy_release_value (zorvy_set_property (base, late, late));

  property_walk_t failing = { 0, -1, "" };
  CHECK (!zorvy_foreach_object_property (object, collect_names, &failing));
  CHECK (strstr (failing.names, "late") == NULL);

  CHECK (!zorvy_foreach_object_property (zorvy_create_number (1), collect_names, &walk));

  RELEASE_ALL (base, object, names[0], names[1], names[2], names[3], names[4], thrower, late);
  zorvy_cleanup ();
}

static void
test_object_keys (void)
{
  zorvy_init (ZORVY_START_PLAIN);

  /* The prototype gets a property of its own so that an inherited name would show up as a fourth
     key. Index 5 is stored between "one" and "two", so its first place in the result comes from
     the ordering rule and not from creation. */
  const zorvy_api_value_t base = zorvy_create_object ();
  const zorvy_api_value_t object = zorvy_create_object ();
  const zorvy_api_value_t names[] = { c99_string ("one"), c99_string ("two"), c99_string ("inherited") };

  zorvy_release_value (zorvy_set_prototype (object, base));
  zorvy_release_value (zorvy_set_property (base, names[2], names[2]));
  zorvy_release_value (zorvy_set_property (object, names[0], names[0]));
  zorvy_release_value (zorvy_set_property_by_index (object, 5, names[0]));
  zorvy_release_value (zorvy_set_property (object, names[1], names[1]));

  zorvy_prop_desc_t desc;
  zorvy_init_property_descriptor_fields (&desc);
  desc.is_value_defined = true;
  desc.value = zorvy_create_null ();
  zorvy_release_value (zorvy_define_own_property (object, c99_string ("length"), &desc)); /* not enumerable */

  /* Own enumerable names only: the index first, then by creation. */
  const zorvy_api_value_t keys = zorvy_get_object_keys (object);
  CHECK (zorvy_value_is_array (keys) && zorvy_get_array_length (keys) == 3);

  static const char *const expected[] = { "5", "one", "two" };
  for (uint32_t i = 0; i < 3; i++)
  {
    /* The index comes back as the string "5" like any other key. Each read gives a new reference,
       so it is released within the round. */
    const zorvy_api_value_t key = zorvy_get_property_by_index (keys, i);
    CHECK (c99_is_string (key, expected[i], strlen (expected[i])));
    zorvy_release_value (key);
  }

  /* The string is a primitive, and it is refused and not treated as an object whose characters
     could be listed. */
  const zorvy_api_value_t refused = zorvy_get_object_keys (names[0]);
  CHECK_EQ (c99_error_kind (refused), ZORVY_ERROR_KIND_TYPE);

  RELEASE_ALL (base, object, names[0], names[1], names[2], keys, refused);
  zorvy_cleanup ();
}

/* The tests share no engine state, so their order is free. The result of c99_finish becomes the
   exit status of the program. */
int
main (void)
{
  test_properties ();
  test_descriptors ();
  test_host_functions ();
  test_prototypes ();
  test_native_data ();
  test_object_walks ();
  test_property_walk ();
  test_object_keys ();
  return c99_finish ("api-objects");
}
