/* Function objects: host and bound functions called and constructed at the C level, [[HasInstance]], lazy properties and the call-depth bound. */
#include <math.h>
#include <pthread.h>

#include "ecma-conversion.h"
#include "ecma-ops-fixture.h"

namespace
{
/* What the last host call saw. */
struct host_call_t
{
  // The values here are recorded without taking references, so they may be compared only while the
  // test still keeps the objects alive.
  ecma_value_t function;
  ecma_value_t this_value;
  std::vector<ecma_value_t> arguments;
  uint32_t count;
};

host_call_t last_call;
// What recording_handler returns from its next calls. The handler hands out copies, so one setting
// serves any number of calls.
ecma_value_t next_result = ECMA_VALUE_UNDEFINED;

// Overwrites the record of the previous call, so a test sees the last call only and must check it
// before it makes another.
zorvy_api_value_t
recording_handler (const zorvy_api_value_t function_obj,
                   const zorvy_api_value_t this_val,
                   const zorvy_api_value_t args_p[],
                   const zorvy_length_t args_count)
{
  last_call.function = function_obj;
  last_call.this_value = this_val;
  // With a count of 0 the range is empty and the vector is emptied, so no arguments of an earlier
  // call remain.
  last_call.arguments.assign (args_p, args_p + args_count);
  last_call.count++;
  // The engine takes over the returned reference, so it gets a copy and next_result keeps its own.
  return ecma_copy_value (next_result);
}

/* Returns a thrown value: an exception, or an abort when the this value is true. */
zorvy_api_value_t
throwing_handler (const zorvy_api_value_t, const zorvy_api_value_t this_val, const zorvy_api_value_t[], const zorvy_length_t)
{
  // Only the value true selects an abort. An undefined this, or the new object passed during
  // construction, gives an exception.
  return ecma_create_error_reference (ecma_make_integer_value (13), !ecma_is_value_true (this_val));
}

/* Returns a marker no script value may be. */
zorvy_api_value_t
bogus_handler (const zorvy_api_value_t, const zorvy_api_value_t, const zorvy_api_value_t[], const zorvy_length_t)
{
  // Inside the engine this mark means that an error is pending, but here none has been raised. The
  // call must turn it into undefined.
  return ECMA_VALUE_ERROR_MARK;
}

class functions_test : public ecma_ops_test
{
protected:
  // The record is global and outlives a test, so it is reset after the base set-up.
  // ECMA_VALUE_EMPTY is used instead of undefined so that a recorded undefined proves the handler
  // ran.
  void SetUp () override
  {
    ecma_ops_test::SetUp ();
    last_call = host_call_t{ ECMA_VALUE_EMPTY, ECMA_VALUE_EMPTY, {}, 0 };
    next_result = ECMA_VALUE_UNDEFINED;
  }

  static ecma_value_t call (ecma_object_t *func_p, ecma_value_t this_value, const std::vector<ecma_value_t> &args)
  {
    // The result belongs to the caller, which has to take, hold or free it unless it is a direct
    // value such as an integer. Empty arguments are passed as NULL with count 0.
    return ecma_op_function_call (func_p, this_value, args.empty () ? NULL : args.data (), (ecma_length_t) args.size ());
  }

  static ecma_value_t construct (ecma_object_t *func_p, const std::vector<ecma_value_t> &args)
  {
    return ecma_op_function_construct (func_p, args.empty () ? NULL : args.data (), (ecma_length_t) args.size ());
  }

  static ecma_value_t get (ecma_object_t *object_p, lit_magic_string_id_t id)
  {
    // May run a getter or create a lazy property, so a read can change the object; tests that look
    // for a property not yet stored do so before calling this.
    return ecma_op_object_get_by_magic_id (object_p, id);
  }

  static ecma_value_t integer (int32_t n)
  {
    return ecma_make_integer_value (n);
  }
};

/* ---------------------------------------------------------- tests of kinds */

TEST_F (functions_test, callable_constructor_and_typeof_by_kind)
{
  // The lookup returns a counted reference, and hold leaves its release to the fixture.
  ecma_object_t *to_string_p = hold (get (builtin (ECMA_BUILTIN_ID_OBJECT_PROTOTYPE), LIT_MAGIC_STRING_TO_STRING));
  ecma_object_t *host_p = host_function (recording_handler);

  // Callable and constructor differ only for the built-in routine toString. Binding it makes a
  // function that reports itself as a constructor although its target does not. null is of type
  // "object".
  struct
  {
    ecma_value_t value;
    bool callable;
    bool constructor;
    lit_magic_string_id_t type_of;
  } cases[] = {
    { ecma_make_object_value (host_p), true, true, LIT_MAGIC_STRING_FUNCTION },
    { ecma_make_object_value (script_function (0, false)), true, true, LIT_MAGIC_STRING_FUNCTION },
    { ecma_make_object_value (bind (host_p, {})), true, true, LIT_MAGIC_STRING_FUNCTION },
    { ecma_make_object_value (bind (to_string_p, {})), true, true, LIT_MAGIC_STRING_FUNCTION },
    { ecma_make_object_value (to_string_p), true, false, LIT_MAGIC_STRING_FUNCTION },
    { ecma_make_object_value (builtin (ECMA_BUILTIN_ID_TYPE_ERROR)), true, true, LIT_MAGIC_STRING_FUNCTION },
    { ecma_make_object_value (object ()), false, false, LIT_MAGIC_STRING_OBJECT },
    { ECMA_VALUE_JS_NULL, false, false, LIT_MAGIC_STRING_OBJECT },
    { ECMA_VALUE_UNDEFINED, false, false, LIT_MAGIC_STRING_UNDEFINED },
    { ECMA_VALUE_BOOLEAN_FALSE, false, false, LIT_MAGIC_STRING_BOOLEAN },
    { integer (3), false, false, LIT_MAGIC_STRING_NUMBER },
    { name_value ("s"), false, false, LIT_MAGIC_STRING_STRING },
  };

  for (const auto &c : cases)
  {
    EXPECT_EQ (ecma_op_is_callable (c.value), c.callable);
    EXPECT_EQ (ecma_is_constructor (c.value), c.constructor);
    EXPECT_EQ (ecma_get_typeof_lit_id (c.value), c.type_of);
  }

  // 1.5 has no integer form, so it is stored as an allocated number. That covers the other number
  // representation and needs a free of its own.
  ecma_value_t boxed = ecma_make_number_value (1.5);
  EXPECT_EQ (ecma_get_typeof_lit_id (boxed), LIT_MAGIC_STRING_NUMBER);
  ecma_free_value (boxed);
}

/* ------------------------------------------------------------- host functions */

TEST_F (functions_test, host_functions_get_their_call_and_return_its_result)
{
  ecma_object_t *func_p = host_function (recording_handler);
  // A string rather than an integer, so that the returned copy is a counted value that take_text
  // has to release.
  next_result = name_value ("result");

  EXPECT_EQ (take_text (call (func_p, integer (5), { integer (1), ECMA_VALUE_JS_NULL })), "result");
  EXPECT_EQ (last_call.function, ecma_make_object_value (func_p));
  EXPECT_EQ (last_call.this_value, integer (5)); /* as given: no conversion for host code */
  EXPECT_EQ (last_call.arguments, (std::vector<ecma_value_t>{ integer (1), ECMA_VALUE_JS_NULL }));

  /* A value with the error flag is thrown, with its abort bit. */
  ecma_object_t *thrower_p = host_function (throwing_handler);
  for (bool is_abort : { false, true })
  {
    // The this value drives throwing_handler: false makes it throw an exception, true an abort.
    EXPECT_EQ (call (thrower_p, ecma_make_boolean_value (is_abort), {}), ECMA_VALUE_ERROR_MARK);
    EXPECT_EQ (ZORVY_CONTEXT (ecma_pending_error_value), integer (13));
    EXPECT_EQ ((ZORVY_CONTEXT (ecma_status_word) & ECMA_STATUS_ERROR_IS_EXCEPTION) != 0, !is_abort);
    // The thrown 13 is a direct integer, so the pending value can be overwritten without a free.
    // It must be reset, or the next pass would start with an error pending.
    ZORVY_CONTEXT (ecma_pending_error_value) = ECMA_VALUE_UNDEFINED;
  }

  /* Engine markers from a host are no values. */
  EXPECT_EQ (call (host_function (bogus_handler), ECMA_VALUE_UNDEFINED, {}), ECMA_VALUE_UNDEFINED);
}

TEST_F (functions_test, host_constructors_make_objects_from_their_prototype)
{
  ecma_object_t *func_p = host_function (recording_handler);
  ecma_object_t *object_prototype_p = builtin (ECMA_BUILTIN_ID_OBJECT_PROTOTYPE);

  /* The lazy prototype is undefined: new objects inherit Object.prototype. */
  ecma_object_t *made_p = hold (construct (func_p, { integer (2) }));
  EXPECT_EQ (ecma_get_object_prototype (made_p), object_prototype_p);
  // The handler saw the new object as this and returned undefined, which is no object, so the same
  // object is the result of the construction.
  EXPECT_EQ (last_call.this_value, ecma_make_object_value (made_p));
  EXPECT_EQ (last_call.arguments, (std::vector<ecma_value_t>{ integer (2) }));

  /* An object prototype is used; a returned object replaces the new one. */
  ecma_object_t *proto_p = object ();
  EXPECT_EQ (ecma_op_object_put (func_p, ecma_get_magic_string (LIT_MAGIC_STRING_PROTOTYPE), ecma_make_object_value (proto_p), true),
             ECMA_VALUE_BOOLEAN_TRUE);
  made_p = hold (construct (func_p, {}));
  EXPECT_EQ (ecma_get_object_prototype (made_p), proto_p);

  ecma_object_t *replacement_p = object ();
  // recording_handler returns a copy of this value, so the construction result carries a reference
  // of its own for hold to release.
  next_result = ecma_make_object_value (replacement_p);
  EXPECT_EQ (hold (construct (func_p, {})), replacement_p);

  /* A prototype that is no object falls back to Object.prototype. */
  next_result = integer (1);
  // next_result is now the integer 1, so the object returned below is the one the construction
  // made: a returned value that is no object is ignored.
  ecma_op_object_put (func_p, ecma_get_magic_string (LIT_MAGIC_STRING_PROTOTYPE), integer (9), true);
  made_p = hold (construct (func_p, {}));
  EXPECT_EQ (ecma_get_object_prototype (made_p), object_prototype_p);

  /* A throwing constructor leaves nothing behind. */
  EXPECT_EQ (construct (host_function (throwing_handler), {}), ECMA_VALUE_ERROR_MARK);
  // The handler threw the integer 13, so there is nothing to free when the pending value is reset.
  ZORVY_CONTEXT (ecma_pending_error_value) = ECMA_VALUE_UNDEFINED;
}

TEST_F (functions_test, lazy_properties_of_host_and_script_functions)
{
  ecma_object_t *host_p = host_function (recording_handler);
  ecma_string_t *prototype_name_p = ecma_get_magic_string (LIT_MAGIC_STRING_PROTOTYPE);

  EXPECT_EQ (ecma_find_named_property (host_p, prototype_name_p), nullptr);
  EXPECT_EQ (get (host_p, LIT_MAGIC_STRING_PROTOTYPE), ECMA_VALUE_UNDEFINED);
  ecma_property_t *property_p = ecma_find_named_property (host_p, prototype_name_p);
  ASSERT_NE (property_p, nullptr);
  EXPECT_EQ (*property_p & (ECMA_PROPERTY_TYPE_MASK | ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE),
             ECMA_PROPERTY_TYPE_NAMEDDATA | ECMA_PROPERTY_ATTR_WRITABLE);
  EXPECT_FALSE (ecma_op_object_has_own_property (host_p, ecma_get_magic_string (LIT_MAGIC_STRING_LENGTH)));

  /* A script function's length is virtual; its prototype is made once, with a constructor link. */
  for (bool uint16_form : { false, true })
  {
    ecma_object_t *func_p = script_function (3, false, uint16_form);
    EXPECT_EQ (get (func_p, LIT_MAGIC_STRING_LENGTH), integer (3));
    EXPECT_EQ (ecma_get_property_list (func_p), nullptr);
    EXPECT_EQ (ecma_op_object_put (func_p, ecma_get_magic_string (LIT_MAGIC_STRING_LENGTH), integer (1), false),
               ECMA_VALUE_BOOLEAN_FALSE);

    ecma_object_t *proto_p = hold (get (func_p, LIT_MAGIC_STRING_PROTOTYPE));
    EXPECT_EQ (hold (get (func_p, LIT_MAGIC_STRING_PROTOTYPE)), proto_p); /* made once */
    EXPECT_EQ (hold (get (proto_p, LIT_MAGIC_STRING_CONSTRUCTOR)), func_p);
    EXPECT_EQ (ecma_get_object_prototype (proto_p), builtin (ECMA_BUILTIN_ID_OBJECT_PROTOTYPE));

    property_p = ecma_find_named_property (func_p, prototype_name_p);
    EXPECT_EQ (*property_p & ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE, ECMA_PROPERTY_ATTR_WRITABLE);
    property_p = ecma_find_named_property (proto_p, ecma_get_magic_string (LIT_MAGIC_STRING_CONSTRUCTOR));
    EXPECT_EQ (*property_p & ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE,
               ECMA_PROPERTY_ATTR_WRITABLE | ECMA_PROPERTY_ATTR_CONFIGURABLE);

    /* Non-strict code has no caller or arguments. */
    EXPECT_EQ (get (func_p, LIT_MAGIC_STRING_CALLER), ECMA_VALUE_UNDEFINED);
    EXPECT_FALSE (ecma_op_object_has_own_property (func_p, ecma_get_magic_string (LIT_MAGIC_STRING_ARGUMENTS)));
  }

  /* Strict code's caller and arguments throw on reads and writes. */
  ecma_object_t *strict_p = script_function (0, true);
  for (lit_magic_string_id_t id : { LIT_MAGIC_STRING_CALLER, LIT_MAGIC_STRING_ARGUMENTS })
  {
    EXPECT_EQ (error_kind (get (strict_p, id)), ECMA_STD_ERROR_TYPE);
    EXPECT_EQ (error_kind (ecma_op_object_put (strict_p, ecma_get_magic_string (id), integer (1), false)),
               ECMA_STD_ERROR_TYPE);
    property_p = ecma_find_named_property (strict_p, ecma_get_magic_string (id));
    EXPECT_EQ (*property_p & (ECMA_PROPERTY_TYPE_MASK | ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE),
               ECMA_PROPERTY_TYPE_NAMEDACCESSOR);
  }
}

/* ------------------------------------------------------------- bound functions */

TEST_F (functions_test, bound_functions_call_their_target_with_merged_arguments)
{
  ecma_object_t *target_p = host_function (recording_handler);

  struct
  {
    std::vector<ecma_value_t> bind_with;
    ecma_value_t expected_this;
    std::vector<ecma_value_t> expected_args; /* after the call's own 9 */
  } cases[] = {
    { {}, ECMA_VALUE_UNDEFINED, {} },
    { { ECMA_VALUE_JS_NULL }, ECMA_VALUE_JS_NULL, {} },
    { { integer (4) }, integer (4), {} }, /* an integer this takes the counted form */
    { { integer (4), integer (5), integer (6) }, integer (4), { integer (5), integer (6) } },
  };

  for (const auto &c : cases)
  {
    ecma_object_t *bound_p = bind (target_p, c.bind_with);
    EXPECT_EQ (call (bound_p, integer (100), { integer (9) }), ECMA_VALUE_UNDEFINED);
    EXPECT_EQ (last_call.function, ecma_make_object_value (target_p));
    EXPECT_EQ (last_call.this_value, c.expected_this);

    std::vector<ecma_value_t> expected_args = c.expected_args;
    expected_args.push_back (integer (9));
    EXPECT_EQ (last_call.arguments, expected_args);
  }

  /* Bound arguments of a chain go innermost first; the innermost this wins. */
  ecma_object_t *inner_p = bind (target_p, { integer (1), integer (2) });
  ecma_object_t *middle_p = bind (inner_p, { integer (3) });
  ecma_object_t *outer_p = bind (middle_p, { integer (4), integer (5), integer (6) });
  EXPECT_EQ (call (outer_p, ECMA_VALUE_UNDEFINED, { integer (7) }), ECMA_VALUE_UNDEFINED);
  EXPECT_EQ (last_call.this_value, integer (1));
  EXPECT_EQ (last_call.arguments, (std::vector<ecma_value_t>{ integer (2), integer (5), integer (6), integer (7) }));

  /* Construction ignores the bound this and keeps the arguments. */
  ecma_object_t *made_p = hold (construct (outer_p, { integer (8) }));
  EXPECT_EQ (last_call.this_value, ecma_make_object_value (made_p));
  EXPECT_EQ (last_call.arguments, (std::vector<ecma_value_t>{ integer (2), integer (5), integer (6), integer (8) }));
  EXPECT_EQ (ecma_get_object_prototype (made_p), builtin (ECMA_BUILTIN_ID_OBJECT_PROTOTYPE));

  /* A bound routine is a constructor, but constructing it fails. */
  ecma_object_t *routine_p = hold (get (builtin (ECMA_BUILTIN_ID_OBJECT_PROTOTYPE), LIT_MAGIC_STRING_TO_STRING));
  ecma_object_t *bound_routine_p = bind (bind (routine_p, { integer (1) }), {});
  EXPECT_EQ (error_kind (construct (bound_routine_p, { integer (1) })), ECMA_STD_ERROR_TYPE);
  EXPECT_EQ (take_text (call (bound_routine_p, ECMA_VALUE_UNDEFINED, {})), "[object Number]");
}

/* The length to read from a target, as a host function's own length property. */
ecma_object_t *
with_length (ecma_ops_test *test_p, ecma_object_t *func_p, ecma_value_t length)
{
  // The property is created directly, so the function must not have a length yet. That holds for a
  // fresh host function.
  ecma_property_slot_t *slot_p =
    ecma_create_named_data_property (func_p, ecma_get_magic_string (LIT_MAGIC_STRING_LENGTH), 0, NULL);
  // The property gets its own copy of a string or allocated number, so the caller still owns the
  // value it passed and frees it itself.
  slot_p->value = ecma_copy_value_if_not_object (length);
  ZORVY_UNUSED (test_p);
  return func_p;
}

TEST_F (functions_test, bound_length_from_the_target_less_the_bound_arguments)
{
  ecma_value_t fraction = ecma_make_number_value (3.7);
  ecma_value_t infinity = ecma_make_number_value (INFINITY);
  ecma_value_t nan = ecma_make_nan_value ();

  struct
  {
    ecma_object_t *target_p;
    uint32_t bound_args;
    ecma_number_t expected;
  } cases[] = {
    { script_function (3, false), 1, 2 },
    { script_function (3, false), 5, 0 },
    { script_function (3, false), 0, 3 },
    { host_function (recording_handler), 1, 0 }, /* no length at all */
    { with_length (this, host_function (recording_handler), name_value ("4")), 0, 0 },
    { with_length (this, host_function (recording_handler), fraction), 1, 2 },
    { with_length (this, host_function (recording_handler), nan), 0, 0 },
    { with_length (this, host_function (recording_handler), infinity), 2, INFINITY },
    { builtin (ECMA_BUILTIN_ID_TYPE_ERROR), 0, 1 },
  };

  for (const auto &c : cases)
  {
    std::vector<ecma_value_t> bind_with (c.bound_args + 1, ECMA_VALUE_UNDEFINED);
    ecma_object_t *bound_p = bind (c.target_p, bind_with);

    ecma_value_t length = get (bound_p, LIT_MAGIC_STRING_LENGTH);
    EXPECT_EQ (ecma_get_number_from_value (length), c.expected);
    ecma_free_value (length);

    ecma_property_t *property_p = ecma_find_named_property (bound_p, ecma_get_magic_string (LIT_MAGIC_STRING_LENGTH));
    ASSERT_NE (property_p, nullptr);
    EXPECT_EQ (*property_p & ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE, 0u);
  }

  ecma_free_value (fraction);
  ecma_free_value (infinity);
  ecma_free_value (nan);

  /* A throwing length getter gives 0 and leaves no error pending. */
  ecma_object_t *target_p = host_function (recording_handler);
  ecma_create_named_accessor_property (target_p,
                                       ecma_get_magic_string (LIT_MAGIC_STRING_LENGTH),
                                       host_function (throwing_handler),
                                       NULL,
                                       0,
                                       NULL);
  EXPECT_EQ (get (bind (target_p, {}), LIT_MAGIC_STRING_LENGTH), integer (0));
  EXPECT_EQ (ZORVY_CONTEXT (ecma_pending_error_value), ECMA_VALUE_UNDEFINED);

  /* caller and arguments throw; the names are listed lazily. */
  ecma_object_t *bound_p = bind (script_function (2, false), { integer (1), integer (1) });
  EXPECT_EQ (error_kind (get (bound_p, LIT_MAGIC_STRING_CALLER)), ECMA_STD_ERROR_TYPE);
  EXPECT_EQ (texts_of (ecma_op_object_get_property_names (bound_p, false, false, false)),
             (std::vector<std::string>{ "arguments", "caller", "length" }));
  EXPECT_EQ (get (bound_p, LIT_MAGIC_STRING_LENGTH), integer (1));
}

/* Deep chains of bound functions cost no native recursion: they are used
 * on a thread whose stack would not hold one frame per link. */
struct chain_uses_t
{
  // Head of the chain over a script function, used only to read a length.
  ecma_object_t *lengths_p;
  // Head of the chain over the recording host function, used for the call, the instance check and
  // the construction.
  ecma_object_t *calls_p;
  ecma_value_t length;
  ecma_value_t call_result;
  ecma_value_t has_instance;
  ecma_value_t constructed;
};

// Thread entry that uses both chains on the small stack and stores the results for the test to
// check after the join. It must not run beside other engine use; the creating thread just waits
// for it.
void *
use_chains (void *uses_p)
{
  chain_uses_t *u_p = (chain_uses_t *) uses_p;
  // Inherits nothing from the host function's prototype, so the instance check has to answer
  // false.
  ecma_object_t *instance_p = ecma_op_create_object_object_noarg ();

  u_p->length = ecma_op_object_get_by_magic_id (u_p->lengths_p, LIT_MAGIC_STRING_LENGTH);
  u_p->call_result = ecma_op_function_call (u_p->calls_p, ECMA_VALUE_UNDEFINED, NULL, 0);
  u_p->has_instance = ecma_op_object_has_instance (u_p->calls_p, ecma_make_object_value (instance_p));
  // Must stay the last use of the chain: the test compares last_call with this construction, and a
  // later call would overwrite the record.
  u_p->constructed = ecma_op_function_construct (u_p->calls_p, NULL, 0);

  ecma_deref_object (instance_p);
  return NULL;
}

TEST_F (functions_test, long_bound_chains)
{
  ecma_object_t *host_p = host_function (recording_handler);
  // The instance check needs a prototype that is an object; with the lazy undefined one it would
  // raise a TypeError instead of answering false.
  ecma_op_object_put (host_p, ecma_get_magic_string (LIT_MAGIC_STRING_PROTOTYPE), ecma_make_object_value (object ()), true);
  ecma_object_t *lengths_p = script_function (200, false);
  ecma_object_t *calls_p = host_p;
  // Gives the loop a reference of its own on each starting head, so that the first round can
  // release them just like the later ones.
  ecma_ref_object (lengths_p);
  ecma_ref_object (calls_p);

  /* Only the heads are referenced: each link keeps the one below it. */
  const uint32_t depth = 5000;
  for (uint32_t i = 0; i < depth; i++)
  {
    std::vector<ecma_value_t> with_arg = { ECMA_VALUE_UNDEFINED, integer ((int32_t) i) };
    // The first 150 links bind one argument each and the others none, so the final length is 200 -
    // 150 = 50.
    ecma_object_t *next_lengths_p = bind (lengths_p, i < 150 ? with_arg : std::vector<ecma_value_t>{});
    // Each hundredth link binds its index as an argument: 0, 100, up to 4900. The links between
    // bind only a this value.
    ecma_object_t *next_calls_p = bind (calls_p, i % 100 == 0 ? with_arg : std::vector<ecma_value_t>{ integer (1) });
    // bind has listed both new heads in held_objects. Taking them off the list leaves their
    // references to the loop, which drops each one as soon as the next link keeps it alive.
    held_objects.resize (held_objects.size () - 2);
    // Releasing the old heads must wait until both binds are done, because from then on the new
    // links keep them alive.
    ecma_deref_object (lengths_p);
    ecma_deref_object (calls_p);
    lengths_p = next_lengths_p;
    calls_p = next_calls_p;
  }
  // The final heads go back to the fixture, which releases them at the end of the test.
  hold (lengths_p);
  hold (calls_p);

  chain_uses_t uses = { lengths_p, calls_p, 0, 0, 0, 0 };
  pthread_attr_t attr;
  ASSERT_EQ (pthread_attr_init (&attr), 0);
  // 128 KiB for 5000 links is about 26 bytes a link, too little for a native frame each. Recursion
  // along the chain would overflow this stack.
  ASSERT_EQ (pthread_attr_setstacksize (&attr, 128 * 1024), 0);
  pthread_t thread;
  ASSERT_EQ (pthread_create (&thread, &attr, use_chains, &uses), 0);
  // uses lives on this stack and is filled in by the thread, so its results may be read only after
  // the join.
  ASSERT_EQ (pthread_join (thread, NULL), 0);
  pthread_attr_destroy (&attr);

  EXPECT_EQ (uses.length, integer (50));
  EXPECT_EQ (uses.call_result, ECMA_VALUE_UNDEFINED);
  EXPECT_EQ (uses.has_instance, ECMA_VALUE_BOOLEAN_FALSE);
  // The innermost bound this is ignored in construction: the host function got the very object
  // that was returned.
  EXPECT_EQ (last_call.this_value, uses.constructed);
  hold (uses.constructed);

  // 5000 links with an argument on each hundredth one make 50 arguments.
  EXPECT_EQ (last_call.arguments.size (), depth / 100);
  // The innermost link comes first, so index 0 is in front and 4900, from the outermost link with
  // an argument, is at the back.
  EXPECT_EQ (last_call.arguments.front (), integer (0));
  EXPECT_EQ (last_call.arguments.back (), integer ((int32_t) (depth - 100)));
}

/* --------------------------------------------------------- [[HasInstance]] */

TEST_F (functions_test, has_instance_walks_the_prototypes_of_the_value)
{
  ecma_object_t *func_p = host_function (recording_handler);
  ecma_object_t *proto_p = object ();
  ecma_op_object_put (func_p, ecma_get_magic_string (LIT_MAGIC_STRING_PROTOTYPE), ecma_make_object_value (proto_p), true);

  ecma_object_t *direct_p = object (proto_p);
  ecma_object_t *indirect_p = object (object (direct_p));

  struct
  {
    ecma_value_t value;
    ecma_value_t expected;
  } cases[] = {
    { ecma_make_object_value (direct_p), ECMA_VALUE_BOOLEAN_TRUE },
    { ecma_make_object_value (indirect_p), ECMA_VALUE_BOOLEAN_TRUE },
    { ecma_make_object_value (proto_p), ECMA_VALUE_BOOLEAN_FALSE }, /* not its own instance */
    { ecma_make_object_value (object ()), ECMA_VALUE_BOOLEAN_FALSE },
    { integer (1), ECMA_VALUE_BOOLEAN_FALSE },
  };

  ecma_object_t *bound_p = bind (bind (func_p, { integer (1) }), {});

  for (const auto &c : cases)
  {
    EXPECT_EQ (ecma_op_object_has_instance (func_p, c.value), c.expected);
    EXPECT_EQ (ecma_op_object_has_instance (bound_p, c.value), c.expected); /* the target decides */
  }

  /* A prototype that is no object is a TypeError, for objects only. */
  ecma_op_object_put (func_p, ecma_get_magic_string (LIT_MAGIC_STRING_PROTOTYPE), integer (3), true);
  EXPECT_EQ (error_kind (ecma_op_object_has_instance (func_p, ecma_make_object_value (direct_p))),
             ECMA_STD_ERROR_TYPE);
  EXPECT_EQ (ecma_op_object_has_instance (func_p, integer (1)), ECMA_VALUE_BOOLEAN_FALSE);
}

/* --------------------------------------------------------- call depth */

/* Calls itself through the engine until the engine refuses; records how deep it got. */
uint32_t recursion_depth = 0;

zorvy_api_value_t
recursing_handler (const zorvy_api_value_t function_obj,
                   const zorvy_api_value_t,
                   const zorvy_api_value_t[],
                   const zorvy_length_t)
{
  // Counted on entry, so a call that the engine refuses is not included. The count is not lowered
  // on the way out, which keeps the deepest level readable afterwards.
  recursion_depth++;
  // The mask keeps the number at 65535 or less, so it stays a direct integer with nothing to free
  // at any level.
  ecma_value_t arg = ecma_make_integer_value ((ecma_integer_value_t) (recursion_depth & 0xffff));
  ecma_value_t result = ecma_op_function_call (ecma_get_object_from_value (function_obj), ECMA_VALUE_UNDEFINED, &arg, 1);

  // The mark alone would be turned into undefined when returned by a host function, and the error
  // would be lost at this level. It has to travel as an error reference instead.
  if (result == ECMA_VALUE_ERROR_MARK)
  {
    /* Unwind as a script would: pass the error on as a thrown value. */
    return ecma_create_error_reference_from_context ();
  }
  return result;
}

struct recursion_outcome_t
{
  ecma_std_error_kind_t error_type;
  uint32_t depth;
};

// Starts and stops an engine of its own, so it must run where none is active. Everything happens
// on the calling thread, and so the depth limit is tested against that thread's stack.
recursion_outcome_t
recurse_until_refused (void)
{
  zorvy_init (ZORVY_START_PLAIN);
  ecma_object_t *func_p = ecma_op_create_external_function_object (recursing_handler);

  // The counter is global and shared by both depth tests, so it has to start from 0 for each run.
  recursion_depth = 0;
  recursion_outcome_t outcome = { ECMA_STD_ERROR_NONE, 0 };
  ecma_value_t result = ecma_op_function_call (func_p, ECMA_VALUE_UNDEFINED, NULL, 0);

  if (result == ECMA_VALUE_ERROR_MARK)
  {
    ecma_value_t error = ZORVY_CONTEXT (ecma_pending_error_value);
    // The value has been moved to error, which is freed below; clearing the context leaves a
    // single owner.
    ZORVY_CONTEXT (ecma_pending_error_value) = ECMA_VALUE_UNDEFINED;
    // A script can throw any value, but an error kind can be read only from an object. Otherwise
    // the outcome stays ECMA_STD_ERROR_NONE.
    if (ecma_is_value_object (error))
    {
      outcome.error_type = ecma_get_error_type (ecma_get_object_from_value (error));
    }
    ecma_free_value (error);
  }
  outcome.depth = recursion_depth;

  /* The engine is whole again: a plain call works and the base is cleared. */
  if (ZORVY_CONTEXT (ecma_call_stack_base) != 0)
  {
    outcome.error_type = ECMA_STD_ERROR_NONE;
  }

  // The last reference has to go before the engine is stopped.
  ecma_deref_object (func_p);
  zorvy_cleanup ();
  return outcome;
}

// Thread entry that passes the outcome back through its argument, which must stay valid until the
// thread has been joined.
void *
recurse_on_thread (void *outcome_p)
{
  *(recursion_outcome_t *) outcome_p = recurse_until_refused ();
  return NULL;
}

TEST (call_depth, deep_recursion_is_a_range_error_on_the_main_stack)
{
  const recursion_outcome_t outcome = recurse_until_refused ();
  EXPECT_EQ (outcome.error_type, ECMA_STD_ERROR_RANGE);
  // A lower limit only: it shows that ordinary nesting still works and that the bound isn't
  // reached at once. The real depth varies with the size of the stack and the frames.
  EXPECT_GT (outcome.depth, 100u);
}

TEST (call_depth, deep_recursion_is_a_range_error_on_a_1_mib_stack)
{
  pthread_attr_t attr;
  ASSERT_EQ (pthread_attr_init (&attr), 0);
  // Set explicitly so that the result doesn't depend on the platform's default thread stack. The
  // limit has to hold here as well as on the main stack.
  ASSERT_EQ (pthread_attr_setstacksize (&attr, 1024 * 1024), 0);

  // Starts as no error at depth 0, so both checks below fail unless the thread has stored a real
  // outcome.
  recursion_outcome_t outcome = { ECMA_STD_ERROR_NONE, 0 };
  pthread_t thread;
  ASSERT_EQ (pthread_create (&thread, &attr, recurse_on_thread, &outcome), 0);
  ASSERT_EQ (pthread_join (thread, NULL), 0);
  pthread_attr_destroy (&attr);

  EXPECT_EQ (outcome.error_type, ECMA_STD_ERROR_RANGE);
  EXPECT_GT (outcome.depth, 100u);
}
} // namespace
