/* Arguments objects: the mapped and unmapped shapes, reads and writes through the parameters, unmapping by definition and deletion. */
#include <algorithm>
#include <cmath>

#include "byte-code.h"
#include "ecma-lex-env.h"
#include "ecma-literal-storage.h"
#include "ecma-objects-arguments.h"
#include "object-kinds-fixture.h"

namespace
{
// Serves as the getter of an accessor property. Its 7 differs from the values written in that
// test, so a read that still went to the parameter would show.
zorvy_api_value_t
getter_seven (const zorvy_api_value_t, const zorvy_api_value_t, const zorvy_api_value_t[], const zorvy_length_t)
{
  return ecma_make_integer_value (7);
}

class arguments_object_test : public object_kinds_test
{
protected:
  /* One call: the function's environment and its arguments object. */
  struct call_t
  {
    // Both pointers are also in held_objects, which owns the references; a test that releases one
    // early must take it out of that list.
    ecma_object_t *env_p;
    ecma_object_t *arguments_p;
  };

  /* A function block as the compiler leaves it for these formals (NULL: a
   * name repeated later), with the names at its end when mapped. */
  static ecma_compiled_code_t *code (const std::vector<const char *> &formals, uint16_t flags, bool uint16_form)
  {
    // The block is laid out as header, one opcode byte, zero padding and, if mapped, the names.
    // The header form decides where the opcode goes.
    const size_t head_size = uint16_form ? sizeof (cbc_header_u16_form_t) : sizeof (cbc_header_u8_form_t);
    const size_t names_size = (flags & CBC_CODE_FLAGS_MAPPED_ARGS) ? formals.size () * sizeof (ecma_value_t) : 0;
    // Rounds the sum up to a multiple of the alignment, which must be a power of two for the mask
    // to work. With an alignment of 8, for example, 13 bytes would become 16.
    const size_t size = (head_size + 1 + names_size + ZMEM_ALIGNMENT - 1) & ~(size_t) (ZMEM_ALIGNMENT - 1);

    uint8_t *block_p = (uint8_t *) zmem_heap_alloc_block (size);
    // Clears the padding and also the header fields that are not set below.
    memset (block_p, 0, size);
    // A single return is enough code, since call () never runs the function; it only builds what a
    // call would have built on entry.
    block_p[head_size] = CBC_RETURN_WITH_BLOCK;

    ecma_compiled_code_t *code_p = (ecma_compiled_code_t *) block_p;
    code_p->block_size = (uint16_t) (size / ZMEM_ALIGNMENT);
    // This one reference belongs to the caller, who drops it after the function object has been
    // created.
    code_p->refs = 1;
    code_p->status_flags =
      (uint16_t) (CBC_CODE_FLAGS_FUNCTION | CBC_CODE_FLAGS_ARGUMENTS_NEEDED | flags
                  | (uint16_form ? CBC_CODE_FLAGS_UINT16_ARGS : 0));

    // The same count goes into every range end, so all indices are parameters and the literal
    // table is empty. That is why the opcode can sit directly behind the header.
    const uint16_t count = (uint16_t) formals.size ();
    if (uint16_form)
    {
      cbc_header_u16_form_t *head_p = (cbc_header_u16_form_t *) block_p;
      head_p->argument_end = head_p->register_end = head_p->ident_end = count;
      head_p->const_literal_range_end = head_p->literal_range_end = count;
    }
    else
    {
      cbc_header_u8_form_t *head_p = (cbc_header_u8_form_t *) block_p;
      // The narrow form holds counts up to 255, so tests with more formals must ask for the wide
      // one.
      head_p->argument_end = head_p->register_end = head_p->ident_end = (uint8_t) count;
      head_p->const_literal_range_end = head_p->literal_range_end = (uint8_t) count;
    }

    // The names fill the last bytes of the block, behind any padding, with slot i belonging to
    // formal i. Without mapping the pointer lies at the end of the block and the loop condition
    // prevents a write.
    ecma_value_t *names_p = (ecma_value_t *) (block_p + size - names_size);
    for (size_t i = 0; names_size != 0 && i < formals.size (); i++)
    {
      const lit_utf8_byte_count_t text_size = formals[i] == NULL ? 0 : (lit_utf8_byte_count_t) strlen (formals[i]);
      // An empty slot marks a formal whose name comes again later; that position must not be
      // linked to the parameter.
      names_p[i] = formals[i] == NULL
                     ? ECMA_VALUE_EMPTY
                     : ecma_find_or_create_literal_string ((const lit_utf8_octet_t *) formals[i], text_size);
    }
    return code_p;
  }

  /* A call as [[Call]] makes it: a new environment, the arguments object,
   * and then the formals bound from the arguments as the interpreter does. */
  call_t call (const std::vector<const char *> &formals,
               std::vector<ecma_value_t> arguments,
               bool is_strict,
               bool uint16_form = false,
               bool has_names = true)
  {
    // Strictness wins: has_names matters for non-strict calls only, where false gives a block that
    // carries neither flag.
    const uint16_t flags = is_strict ? CBC_CODE_FLAGS_STRICT : (has_names ? CBC_CODE_FLAGS_MAPPED_ARGS : 0);
    ecma_compiled_code_t *code_p = code (formals, flags, uint16_form);
    ecma_object_t *func_p = ecma_op_create_function_object (ecma_get_global_environment (), code_p);
    // The code is still passed on below, which relies on the function object keeping its own
    // reference to it.
    ecma_bytecode_deref (code_p);
    hold (ecma_make_object_value (func_p));
    // Replaced by each call, so it belongs to the latest one.
    callee_p = func_p;

    call_t result;
    result.env_p = ecma_create_decl_lex_env (ecma_get_global_environment ());
    // An environment is no script value, so it goes into the list directly instead of through hold
    // ().
    held_objects.push_back (result.env_p);

    // The object is created before the formals get their values, so it cannot have picked them up
    // from the environment at this point. An empty list is passed as NULL, because data () of an
    // empty vector has no dependable value.
    ecma_op_create_arguments_object (func_p,
                                     result.env_p,
                                     arguments.empty () ? NULL : arguments.data (),
                                     (ecma_length_t) arguments.size (),
                                     code_p);

    for (size_t i = 0; i < formals.size (); i++)
    {
      // The position of a repeated name is skipped here; its later position creates and fills the
      // binding.
      if (formals[i] == NULL)
      {
        continue;
      }
      ecma_string_t *formal_p = name (formals[i]);
      // The binding may exist already, from an equal name earlier in the list or from the step
      // above, and is created only when missing.
      if (!ecma_op_has_binding (result.env_p, formal_p))
      {
        EXPECT_EQ (ecma_op_create_mutable_binding (result.env_p, formal_p, false), ECMA_VALUE_EMPTY);
      }
      /* A repeated name takes its last argument, so every position is written in order. */
      for (size_t j = i; j < formals.size (); j++)
      {
        if (formals[j] != NULL && strcmp (formals[j], formals[i]) == 0)
        {
          // Formals beyond the arguments become undefined: with the formals a, b and the single
          // argument 1, b is undefined.
          const ecma_value_t value = j < arguments.size () ? arguments[j] : ECMA_VALUE_UNDEFINED;
          EXPECT_EQ (ecma_op_set_mutable_binding (result.env_p, formal_p, value, true), ECMA_VALUE_EMPTY);
        }
      }
    }

    // The object is fetched through the binding named arguments, as a function body would reach
    // it, so this also shows that the binding was made. The reference obtained goes to hold ().
    ecma_value_t arguments_value =
      ecma_op_get_binding_value (result.env_p, ecma_get_magic_string (LIT_MAGIC_STRING_ARGUMENTS), true);
    result.arguments_p = hold (arguments_value);
    return result;
  }

  // Reads the parameter from the environment, past the arguments object. Undefined comes back as
  // NaN, which equals nothing, so tests must check it with isnan.
  double param (const call_t &c, const char *formal_p)
  {
    ecma_value_t value = ecma_op_get_binding_value (c.env_p, name (formal_p), true);
    const double number = ecma_is_value_number (value) ? (double) ecma_get_number_from_value (value) : NAN;
    ecma_free_value (value);
    return number;
  }

  // Plays the part of an assignment in the function body; a refused write fails the test.
  void set_param (const call_t &c, const char *formal_p, ecma_integer_value_t value)
  {
    EXPECT_EQ (ecma_op_set_mutable_binding (c.env_p, name (formal_p), ecma_make_integer_value (value), true),
               ECMA_VALUE_EMPTY);
  }

  // Returns the raw result so that a test can tell the outcomes apart: true, false for a silent
  // refusal, or an error when is_throw is set.
  ecma_value_t put (const call_t &c, const char *text_p, ecma_integer_value_t value, bool is_throw = false)
  {
    return ecma_op_object_put (c.arguments_p, name (text_p), ecma_make_integer_value (value), is_throw);
  }

  // The descriptor is a copy, but objects it points to are borrowed and must be held by the test.
  ecma_value_t define (const call_t &c, const char *text_p, ecma_prop_descriptor_t desc, bool is_throw = false)
  {
    return ecma_op_object_define_own_property (c.arguments_p, name (text_p), &desc, is_throw);
  }

  // Counts the formals still linked to an index. It reads fields of the mapped shape, so it must
  // not be used on an unmapped object.
  static uint32_t mapped_count (const call_t &c)
  {
    ecma_object_ext_t *ext_p = (ecma_object_ext_t *) c.arguments_p;
    uint32_t count = 0;
    // param_count is the number of formals, not of arguments; unlinking empties a slot and leaves
    // the count as it is.
    for (uint32_t i = 0; i < ext_p->u.arguments.param_count; i++)
    {
      count += ecma_is_value_empty (ECMA_ARGUMENTS_NAME_SLOTS (ext_p)[i]) ? 0 : 1;
    }
    return count;
  }

  // The two shapes differ in object type, although both report the class name Arguments.
  static bool is_mapped_shape (const call_t &c)
  {
    return ecma_get_object_type (c.arguments_p) == ECMA_OBJECT_TYPE_ARRAY_LIKE;
  }

  ecma_object_t *callee_p = NULL;
};

// These are built before a test has started the engine and are shared without being freed, which
// relies on small integers being stored in the value itself.
const ecma_value_t one = ecma_make_integer_value (1);
const ecma_value_t two = ecma_make_integer_value (2);

/* ----------------------------------------------------------------- shapes */

TEST_F (arguments_object_test, non_strict_indices_read_and_write_the_parameters)
{
  call_t c = call ({ "a" }, { one }, false);

  ASSERT_TRUE (is_mapped_shape (c));
  EXPECT_EQ (((ecma_object_ext_t *) c.arguments_p)->u.arguments.param_count, 1u);
  EXPECT_EQ (ecma_object_get_class_name (c.arguments_p), LIT_MAGIC_STRING_ARGUMENTS_UL);
  EXPECT_TRUE (ecma_builtin_is (ecma_get_object_prototype (c.arguments_p), ECMA_BUILTIN_ID_OBJECT_PROTOTYPE));

  /* arguments[0] = 2; return a; gives 2 */
  EXPECT_EQ (put (c, "0", 2), ECMA_VALUE_BOOLEAN_TRUE);
  // The write went to the index, yet the parameter is read from the environment, so the two must
  // share one value.
  EXPECT_EQ (param (c, "a"), 2);

  /* a = 3; arguments[0] and its descriptor follow */
  set_param (c, "a", 3);
  EXPECT_EQ (get_number (c.arguments_p, "0"), 3);
  ecma_prop_descriptor_t desc;
  // The descriptor has to carry the parameter's present value 3, neither the argument 1 nor the 2
  // written before.
  ASSERT_TRUE (ecma_op_object_get_own_property_descriptor (c.arguments_p, name ("0"), &desc));
  EXPECT_EQ (desc.value, ecma_make_integer_value (3));
  ecma_free_property_descriptor (&desc);

  // The mask keeps the type and attribute bits. Index 0 has 0x08 in addition to the bits of length
  // and callee; it is also the one name left in the enumerable listing below.
  EXPECT_EQ (own (c.arguments_p, "0") & 0x1f, ECMA_PROPERTY_TYPE_NAMEDDATA | 0x1c);
  EXPECT_EQ (own (c.arguments_p, "length") & 0x1f, ECMA_PROPERTY_TYPE_NAMEDDATA | 0x14);
  EXPECT_EQ (own (c.arguments_p, "callee") & 0x1f, ECMA_PROPERTY_TYPE_NAMEDDATA | 0x14);
  EXPECT_EQ (get_number (c.arguments_p, "length"), 1);
  ecma_value_t callee = ecma_op_object_get (c.arguments_p, name ("callee"));
  // The callee must be the very function object of this call, so the values are compared for
  // identity.
  EXPECT_EQ (callee, ecma_make_object_value (callee_p));
  ecma_free_value (callee);

  // Indices come before the named properties in the listing.
  EXPECT_EQ (own_names (c.arguments_p, false), "0,length,callee");
  EXPECT_EQ (own_names (c.arguments_p, true), "0");
}

TEST_F (arguments_object_test, strict_code_gets_a_copy_and_poisoned_callee_and_caller)
{
  call_t c = call ({ "a" }, { one }, true);

  ASSERT_FALSE (is_mapped_shape (c));
  EXPECT_TRUE (ecma_object_class_is (c.arguments_p, LIT_MAGIC_STRING_ARGUMENTS_UL));

  /* arguments[0] = 2; return a; gives 1 */
  EXPECT_EQ (put (c, "0", 2), ECMA_VALUE_BOOLEAN_TRUE);
  // The object holds a copy, so the parameter keeps 1; the next two lines check the other
  // direction, where the object keeps its 2 while the parameter becomes 5.
  EXPECT_EQ (param (c, "a"), 1);
  set_param (c, "a", 5);
  EXPECT_EQ (get_number (c.arguments_p, "0"), 2);

  for (const char *poisoned : { "callee", "caller" })
  {
    SCOPED_TRACE (poisoned);
    // Even a plain read fails, since the property's getter throws.
    EXPECT_EQ (error_kind (ecma_op_object_get (c.arguments_p, name (poisoned))), ECMA_STD_ERROR_TYPE);
    // The error appears although is_throw is false: it comes from the setter and is not a refused
    // write, which would just return false.
    EXPECT_EQ (error_kind (put (c, poisoned, 1)), ECMA_STD_ERROR_TYPE);
    /* An accessor, neither enumerable nor configurable. */
    EXPECT_EQ (own (c.arguments_p, poisoned) & 0x1f, ECMA_PROPERTY_TYPE_NAMEDACCESSOR);
    // Without is_throw, deleting a property that is not configurable is refused with false.
    EXPECT_EQ (ecma_op_object_delete (c.arguments_p, name (poisoned), false), ECMA_VALUE_BOOLEAN_FALSE);
  }

  /* The binding cannot be assigned in strict code. */
  EXPECT_EQ (error_kind (ecma_op_set_mutable_binding (c.env_p,
                                                      ecma_get_magic_string (LIT_MAGIC_STRING_ARGUMENTS),
                                                      one,
                                                      true)),
             ECMA_STD_ERROR_TYPE);
  // Lists hidden properties as well; the two poisoned names come last.
  EXPECT_EQ (own_names (c.arguments_p, false), "0,length,callee,caller");
}

TEST_F (arguments_object_test, unmapped_shapes_and_their_lengths)
{
  // Each row lacks one thing that mapping needs: arguments, formals or stored names. The object
  // then takes the unmapped shape although the code is not strict.
  const struct
  {
    const char *what;
    std::vector<const char *> formals;
    std::vector<ecma_value_t> arguments;
    bool has_names;
    const char *names;
  } cases[] = {
    { "a call without arguments", { "a" }, {}, true, "length,callee" },
    { "a function without formals", {}, { one, two }, true, "0,1,length,callee" },
    { "code that stores no names", { "a" }, { one }, false, "0,length,callee" },
  };

  for (const auto &cs : cases)
  {
    SCOPED_TRACE (cs.what);
    call_t c = call (cs.formals, cs.arguments, false, false, cs.has_names);

    EXPECT_FALSE (is_mapped_shape (c));
    EXPECT_TRUE (ecma_object_class_is (c.arguments_p, LIT_MAGIC_STRING_ARGUMENTS_UL));
    EXPECT_EQ (get_number (c.arguments_p, "length"), (double) cs.arguments.size ());
    EXPECT_EQ (own_names (c.arguments_p, false), cs.names);

    /* Nothing links the object to a parameter. */
    EXPECT_EQ (put (c, "0", 9), ECMA_VALUE_BOOLEAN_TRUE);
    // The row without formals has no binding a to read.
    if (!cs.formals.empty ())
    {
      // Compares two truth values: without arguments a is undefined and reads as NaN, otherwise it
      // is still 1 after the write of 9 to index 0.
      EXPECT_EQ (std::isnan (param (c, "a")), cs.arguments.empty ()); /* undefined, or still 1 */
      EXPECT_TRUE (cs.arguments.empty () || param (c, "a") == 1);
    }
  }
}

/* ----------------------------------------------------- unmapping an index */

TEST_F (arguments_object_test, definitions_and_deletions_unlink_or_keep_the_mapping)
{
  {
    SCOPED_TRACE ("value 5 and writable false: stored in the parameter, then unlinked");
    call_t c = call ({ "a" }, { one }, false);
    // The order inside the definition matters: 5 must reach the parameter before the link is cut,
    // or a would still be 1.
    EXPECT_EQ (define (c, "0", data_desc (ecma_make_integer_value (5), "-w")), ECMA_VALUE_BOOLEAN_TRUE);
    EXPECT_EQ (param (c, "a"), 5);
    EXPECT_EQ (mapped_count (c), 0u);
    // The link is gone, so this 7 stays in the parameter and index 0 keeps the 5.
    set_param (c, "a", 7);
    EXPECT_EQ (get_number (c.arguments_p, "0"), 5);
    // The property is no longer writable, and without is_throw the write just returns false.
    EXPECT_EQ (put (c, "0", 8), ECMA_VALUE_BOOLEAN_FALSE);
  }
  {
    SCOPED_TRACE ("writable false alone keeps the current value");
    call_t c = call ({ "a" }, { one }, false);
    // Changes the parameter first, so that a value saved at creation (1) can be told from the
    // current one (4).
    set_param (c, "a", 4);
    // The descriptor has no value, so unlinking itself must copy the 4 out of the parameter; the 6
    // written next must not show.
    EXPECT_EQ (define (c, "0", data_desc (ECMA_VALUE_EMPTY, "-w")), ECMA_VALUE_BOOLEAN_TRUE);
    set_param (c, "a", 6);
    EXPECT_EQ (get_number (c.arguments_p, "0"), 4);
  }
  {
    SCOPED_TRACE ("a value alone keeps the mapping");
    call_t c = call ({ "a" }, { one }, false);
    // No attribute is mentioned, so the property stays writable and the link remains: the 5 goes
    // to the parameter and its later 6 is seen through the index.
    EXPECT_EQ (define (c, "0", data_desc (ecma_make_integer_value (5), "")), ECMA_VALUE_BOOLEAN_TRUE);
    EXPECT_EQ (param (c, "a"), 5);
    set_param (c, "a", 6);
    EXPECT_EQ (get_number (c.arguments_p, "0"), 6);
  }
  {
    SCOPED_TRACE ("deletion unlinks; a later write makes an ordinary property");
    call_t c = call ({ "a" }, { one }, false);
    EXPECT_EQ (ecma_op_object_delete (c.arguments_p, name ("0"), true), ECMA_VALUE_BOOLEAN_TRUE);
    // Deletion must empty the slot as well, or the write below would find the old link and change
    // a.
    EXPECT_EQ (mapped_count (c), 0u);
    EXPECT_EQ (own (c.arguments_p, "0"), 0);
    EXPECT_EQ (put (c, "0", 9), ECMA_VALUE_BOOLEAN_TRUE);
    // Neither the deletion nor the new 9 touches the parameter.
    EXPECT_EQ (param (c, "a"), 1);
    EXPECT_EQ (get_number (c.arguments_p, "0"), 9);
    // The recreated property has the same attribute bits as a fresh index.
    EXPECT_EQ (own (c.arguments_p, "0") & 0x1f, ECMA_PROPERTY_TYPE_NAMEDDATA | 0x1c);
  }
  {
    SCOPED_TRACE ("a refused definition leaves the parameter");
    call_t c = call ({ "a" }, { one }, false);
    // Clearing configurable does not unlink, as the property is still writable; it only sets up
    // the refusals below.
    EXPECT_EQ (define (c, "0", data_desc (ECMA_VALUE_EMPTY, "-c")), ECMA_VALUE_BOOLEAN_TRUE);
    set_param (c, "a", 4);
    EXPECT_EQ (get_number (c.arguments_p, "0"), 4); /* still mapped */

    // Enumerable cannot change on a property that is not configurable. The descriptor also carries
    // an 8, which must not reach the parameter, so the check has to come before the write.
    EXPECT_EQ (define (c, "0", data_desc (ecma_make_integer_value (8), "-e")), ECMA_VALUE_BOOLEAN_FALSE);
    EXPECT_EQ (error_kind (define (c, "0", data_desc (ecma_make_integer_value (8), "-e"), true)), ECMA_STD_ERROR_TYPE);
    EXPECT_EQ (param (c, "a"), 4);

    EXPECT_EQ (ecma_op_object_delete (c.arguments_p, name ("0"), false), ECMA_VALUE_BOOLEAN_FALSE);
    EXPECT_EQ (error_kind (ecma_op_object_delete (c.arguments_p, name ("0"), true)), ECMA_STD_ERROR_TYPE);
    // A refused deletion must leave the slot filled too.
    EXPECT_EQ (mapped_count (c), 1u);
  }
  {
    SCOPED_TRACE ("an accessor unlinks");
    call_t c = call ({ "a" }, { one }, false);
    ecma_prop_descriptor_t desc = ecma_make_empty_property_descriptor ();
    // Only the getter is declared, so the property ends up without a setter.
    desc.flags = ECMA_PROP_IS_GET_DEFINED;
    // The function is held by the test, so the pointer stays valid during the definition.
    desc.get_fn_p = host_function (getter_seven);
    EXPECT_EQ (define (c, "0", desc), ECMA_VALUE_BOOLEAN_TRUE);
    EXPECT_EQ (mapped_count (c), 0u);
    set_param (c, "a", 6);
    // The 7 comes from the getter; a surviving link would give 6.
    EXPECT_EQ (get_number (c.arguments_p, "0"), 7);
    EXPECT_EQ (put (c, "0", 3), ECMA_VALUE_BOOLEAN_FALSE); /* no setter */
    EXPECT_EQ (param (c, "a"), 6);
  }
}

/* ------------------------------------------------------- formals and slots */

TEST_F (arguments_object_test, formals_without_arguments_are_not_mapped)
{
  call_t c = call ({ "a", "b" }, { one }, false);

  // There is a slot for each formal, but the one for b is empty because no argument came for it.
  EXPECT_EQ (((ecma_object_ext_t *) c.arguments_p)->u.arguments.param_count, 2u);
  EXPECT_EQ (mapped_count (c), 1u);
  EXPECT_EQ (own_names (c.arguments_p, false), "0,length,callee");

  /* The second formal and index 1 are unrelated: each write stays where it went. */
  set_param (c, "b", 11);
  // The index does not exist, so the read gives undefined and the helper turns it into NaN; the
  // next line makes sure it is missing and not merely undefined.
  EXPECT_TRUE (std::isnan (get_number (c.arguments_p, "1")));
  EXPECT_FALSE (ecma_op_object_has_own_property (c.arguments_p, name ("1")));

  // Creates an ordinary property at the index of the second formal without linking it to b.
  EXPECT_EQ (put (c, "1", 5), ECMA_VALUE_BOOLEAN_TRUE);
  EXPECT_EQ (param (c, "b"), 11);
  EXPECT_NE (own (c.arguments_p, "1"), 0);
  EXPECT_EQ (get_number (c.arguments_p, "1"), 5);
  // Unlike an array's, this length does not grow with a new index; it stays at the number of
  // arguments passed.
  EXPECT_EQ (get_number (c.arguments_p, "length"), 1);

  // A definition takes another path than a plain write and must leave b alone as well.
  EXPECT_EQ (define (c, "1", data_desc (ecma_make_integer_value (9), "wec")), ECMA_VALUE_BOOLEAN_TRUE);
  EXPECT_EQ (param (c, "b"), 11);

  /* The first formal had its argument and stays mapped. */
  set_param (c, "a", 4);
  EXPECT_EQ (get_number (c.arguments_p, "0"), 4);
}

TEST_F (arguments_object_test, a_repeated_formal_maps_its_last_position_only)
{
  // The NULL stands for the first a, as the compiler leaves that slot empty; the binding then
  // takes its value from the second position.
  call_t c = call ({ NULL, "a" }, { one, two }, false); /* function f (a, a) */

  EXPECT_EQ (mapped_count (c), 1u);
  EXPECT_EQ (param (c, "a"), 2);

  EXPECT_EQ (put (c, "1", 3), ECMA_VALUE_BOOLEAN_TRUE);
  EXPECT_EQ (param (c, "a"), 3);
  // Index 0 belongs to no parameter, so the 9 stays in the object and a remains 3.
  EXPECT_EQ (put (c, "0", 9), ECMA_VALUE_BOOLEAN_TRUE);
  EXPECT_EQ (param (c, "a"), 3);
  EXPECT_EQ (get_number (c.arguments_p, "0"), 9);
}

TEST_F (arguments_object_test, the_wide_header_form_and_many_formals)
{
  // Owns the characters that formals points to. It must be complete before the pointers are taken,
  // because a growing vector may move its strings.
  std::vector<std::string> texts;
  // 300 does not fit the 8 bit counts of the narrow header, so the call below asks for the wide
  // one.
  for (int i = 0; i < 300; i++)
  {
    texts.push_back ("p" + std::to_string (i));
  }
  std::vector<const char *> formals;
  for (const std::string &t : texts)
  {
    formals.push_back (t.c_str ());
  }

  call_t c = call (formals, { one, two }, false, true);

  EXPECT_EQ (((ecma_object_ext_t *) c.arguments_p)->u.arguments.param_count, 300u);
  EXPECT_EQ (mapped_count (c), 2u); /* only the two formals that received arguments */
  // Checks the link from parameter to index on the first formal, and the opposite direction on the
  // second.
  set_param (c, "p0", 42);
  EXPECT_EQ (get_number (c.arguments_p, "0"), 42);
  EXPECT_EQ (put (c, "1", 8), ECMA_VALUE_BOOLEAN_TRUE);
  EXPECT_EQ (param (c, "p1"), 8);
  // The last formal got no argument, so writing it must not make index 299 appear.
  set_param (c, "p299", 42);
  EXPECT_TRUE (std::isnan (get_number (c.arguments_p, "299")));
}

TEST_F (arguments_object_test, the_environment_lives_as_long_as_the_object)
{
  call_t c = call ({ "a" }, { one }, false);

  /* Only the arguments object still reaches the environment. */
  held_objects.erase (std::find (held_objects.begin (), held_objects.end (), c.env_p));
  // The entry was erased first, so the fixture does not release the same reference a second time
  // at the end.
  ecma_deref_object (c.env_p);
  // A collection now would free the environment if the arguments object did not mark it as
  // reachable.
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_HIGH);

  // Both the write and the read go through the link into the environment, so they depend on its
  // having survived.
  EXPECT_EQ (put (c, "0", 6), ECMA_VALUE_BOOLEAN_TRUE);
  EXPECT_EQ (get_number (c.arguments_p, "0"), 6);

  /* The cycle through the binding goes with the last reference. */
  held_objects.erase (std::find (held_objects.begin (), held_objects.end (), c.arguments_p));
  ecma_deref_object (c.arguments_p);
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_HIGH);
}
/* ------------------------------------------------------ through a script */

TEST_F (arguments_object_test, scripts_see_the_mapping_of_their_calls)
{
  // Here the compiler produces the blocks and the interpreter makes the calls, so the cases cover
  // what code () and call () imitate above.
  const struct
  {
    const char *source;
    // The completion value as text. In the last case a = 7 shows at index 0, the loop visits 0, 1
    // and 2 but not length or callee, and the length 3 follows, giving 0=7,1=2,2=3,3.
    const char *expected;
  } cases[] = {
    { "function f (a) { arguments[0] = 2; return a; } f (1)", "2" },
    { "function f (a) { a = 3; return arguments[0]; } f (1)", "3" },
    { "function f (a) { 'use strict'; arguments[0] = 2; return a; } f (1)", "1" },
    { "function f (a) { 'use strict'; a = 2; return arguments[0]; } f (1)", "1" },
    { "(function () { 'use strict'; return arguments.callee; }) ()", "<error 6>" },
    { "function f () { return arguments.callee === f; } f ()", "true" },
    { "function f (a) { delete arguments[0]; arguments[0] = 9; return a + ',' + arguments[0]; } f (1)", "1,9" },
    { "function f (a, b) { arguments[1] = 5; return b + ':' + arguments.length + ':' + (1 in arguments); } f (1)",
      "undefined:1:true" },
    { "function f (a, b) { b = 3; return arguments[1]; } f (1)", "undefined" },
    { "function f (a) { return arguments.length + ',' + arguments[0]; } f ()", "0,undefined" },
    { "function f (a, a) { arguments[0] = 10; return a + ',' + arguments[1]; } f (1, 2)", "2,2" },
    { "function f (a, b) { a = 7; var s = ''; for (var i in arguments) s += i + '=' + arguments[i] + ',';"
      " return s + arguments.length; } f (1, 2, 3)",
      "0=7,1=2,2=3,3" },
  };

  for (const auto &c : cases)
  {
    // The cases run one after another in the same engine, and several define a global f; each
    // source declares its own before calling it.
    EXPECT_EQ (run (c.source), c.expected) << c.source;
  }
}
} /* namespace */
