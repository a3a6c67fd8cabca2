/* Objects and lexical environments: creation, header fields, reference counts and their overflow. */
#include <gtest/gtest.h>

#include <vector>

#include "ecma-alloc.h"
#include "ecma-gc.h"
#include "ecma-helpers.h"
#include "ecma-ref-overflow.h"

namespace
{
/* Runs with the engine started; everything made here must be released and
 * collected before the engine stops, which checks that the heap is empty. */
class objects_test : public testing::Test
{
protected:
  void SetUp () override
  {
    zorvy_init (ZORVY_START_PLAIN);
    // The engine creates objects of its own while starting, so the tests compare object counts
    // with this figure and not with zero. It has to be read after zorvy_init and before the test
    // body makes its first object.
    runtime_objects = ZORVY_CONTEXT (ecma_gc_objects_number); /* the global environment and its objects */
  }

  size_t runtime_objects = 0;

  void TearDown () override
  {
    // Dropping the last reference does not free an object, it only makes it collectable. The
    // collection therefore has to come before the cleanup, or released objects would still occupy
    // the heap when it is checked.
    ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
    zorvy_cleanup ();
  }

  // The count sits in the upper bits of the header word, above the kind and the flags. Dividing by
  // the value of one reference discards those lower bits.
  static uint32_t refs (const ecma_object_t *object_p)
  {
    return object_p->type_flags_refs / ECMA_OBJECT_REF_ONE;
  }

  /* All references: the header's and those parked in the overflow table. */
  static uint32_t total_refs (ecma_object_t *object_p)
  {
    // The overflow table is keyed by the compressed pointer. An object without an entry adds 0, so
    // the sum equals the header count for objects that did not overflow.
    return refs (object_p) + ecma_ref_overflow_count (zmem_compress_pointer (object_p));
  }

  static size_t heap_in_use ()
  {
    // Pool chunks that were freed but kept for reuse would still count as heap in use. Handing
    // them back first makes two readings differ by live blocks alone.
    zmem_pools_collect_empty ();
    return ZORVY_CONTEXT (zmem_heap_allocated_size);
  }
};

// One row of the creation test: a kind, the bytes to request for it, and the values its part needs
// before the collector may look at it.
struct kind_case_t
{
  ecma_object_kind_t kind;
  // Bytes of header and part together. 0 asks for the plain 16-byte header, which has no part to
  // check or fill.
  size_t size;
  // NULL where a zeroed part is already a valid state for the kind. The others need a value that
  // zero does not stand for, such as an undefined this value.
  void (*fill) (ecma_object_ext_t *ext_p); /* the part as its creator would leave it */
};

/* Functions here hold static code (no counted block): code_cp 0, a null code pointer. */
const kind_case_t kind_cases[] = {
  { ECMA_OBJECT_TYPE_GENERAL, 0, NULL },
  { ECMA_OBJECT_TYPE_CLASS, ECMA_OBJECT_CLASS_SIZE,
    [] (ecma_object_ext_t *ext_p) { ext_p->u.class_prop.class_id = LIT_MAGIC_STRING_UNDEFINED; } },
  { ECMA_OBJECT_TYPE_FUNCTION, ECMA_OBJECT_FUNCTION_STATIC_SIZE, NULL },
  { ECMA_OBJECT_TYPE_EXTERNAL_FUNCTION, ECMA_OBJECT_EXTERNAL_FUNCTION_SIZE, NULL },
  { ECMA_OBJECT_TYPE_ARRAY, ECMA_OBJECT_ARRAY_SIZE,
    [] (ecma_object_ext_t *ext_p) { ext_p->u.array_info.length_prop = 0x13; } },
  { ECMA_OBJECT_TYPE_BOUND_FUNCTION, ECMA_OBJECT_BOUND_FUNCTION_SIZE (0),
    [] (ecma_object_ext_t *ext_p) { ext_p->u.bound_call.this_or_count = ECMA_VALUE_UNDEFINED; } },
  { ECMA_OBJECT_TYPE_ARRAY_LIKE, ECMA_OBJECT_ARGUMENTS_SIZE (0), NULL },
  { ECMA_OBJECT_TYPE_LEXICAL_THIS_FUNCTION, ECMA_OBJECT_LEXICAL_THIS_FUNCTION_STATIC_SIZE,
    [] (ecma_object_ext_t *ext_p) { ext_p->u.lexical_this.this_value = ECMA_VALUE_UNDEFINED; } },
};
} // namespace

// Pins the byte offsets that other tests here rely on as plain numbers. The header takes 16 bytes,
// so a part starts at offset 16; code_cp comes four bytes later and byte_offset eight bytes later.
TEST (objects_layout, parts_sit_where_every_build_expects_them)
{
  EXPECT_EQ (sizeof (ecma_object_t), 16u);
  EXPECT_EQ (offsetof (ecma_object_ext_t, u.class_prop.class_id), 16u);
  EXPECT_EQ (offsetof (ecma_object_ext_t, u.script_func.code_cp), 20u);
  EXPECT_EQ (offsetof (ecma_object_ext_t, u.native_handler), 16u);
  EXPECT_EQ (offsetof (ecma_object_ext_t, u.array_info.elem_length), 16u);
  EXPECT_EQ (offsetof (ecma_object_ext_t, u.bound_call.target_cp), 16u);
  EXPECT_EQ (offsetof (ecma_object_ext_t, u.array_like.subtype), 16u);
  EXPECT_EQ (offsetof (ecma_object_ext_t, u.typedarray.byte_offset), 24u);
  EXPECT_EQ (offsetof (ecma_object_ext_t, u.lexical_this.this_value), 16u);
  EXPECT_EQ (ECMA_OBJECT_LEXICAL_THIS_STATIC_CODE_OFFSET % 8, 0u);
  EXPECT_EQ (ECMA_OBJECT_PART_END % 8, 0u); /* the static code pointer of functions is 8-aligned */
}

// Walks the table of kinds and checks each new object against counters read just before its
// creation. The objects stay referenced until the end, so the chain of the collector can be
// followed from one to the next.
TEST_F (objects_test, every_kind_is_created_registered_and_reported)
{
  // Shared by every object of the loop as its prototype. Being made first, it is also the expected
  // chain successor of the first object in the table.
  ecma_object_t *proto_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
  EXPECT_EQ (ecma_get_object_prototype (proto_p), nullptr);

  std::vector<ecma_object_t *> made;

  for (const kind_case_t &c : kind_cases)
  {
    // The three figures are read again in each round, so every creation is checked as a step of
    // exactly one object and one block.
    const size_t number = ZORVY_CONTEXT (ecma_gc_objects_number);
    const size_t fresh = ZORVY_CONTEXT (ecma_gc_new_objects);
    const size_t heap = heap_in_use ();

    ecma_object_t *object_p = ecma_create_object (proto_p, c.size, c.kind);
    if (c.size > 0)
    {
      ecma_object_ext_t *ext_p = (ecma_object_ext_t *) object_p;
      // Starts after the header, which creation has already written, and runs to the requested
      // size. A leftover byte from an earlier block would show up here with its offset.
      for (size_t i = sizeof (ecma_object_t); i < c.size; i++)
      {
        ASSERT_EQ (((uint8_t *) object_p)[i], 0) << i; /* the part starts zeroed */
      }
      if (c.fill != NULL)
      {
        c.fill (ext_p);
      }
    }

    EXPECT_EQ (ZORVY_CONTEXT (ecma_gc_objects_number), number + 1);
    EXPECT_EQ (ZORVY_CONTEXT (ecma_gc_new_objects), fresh + 1);
    EXPECT_EQ (ZORVY_CONTEXT (ecma_gc_objects_head), object_p); /* newest first */
    // Each object links to the one made just before it: the first links to proto_p, the second to
    // made[0], and so on. This holds because nothing else creates objects within the loop.
    EXPECT_EQ (zmem_cp_get_or_null<ecma_object_t> (object_p->gc_chain_cp), made.empty () ? proto_p : made.back ());
    // A part is charged with its size rounded up to the heap alignment, while size 0 costs the 16
    // bytes of the header. Nothing else may be allocated by a creation.
    EXPECT_EQ (heap_in_use (), heap + (c.size == 0 ? 16 : ZMEM_ALIGN_UP (c.size)));

    EXPECT_FALSE (ecma_is_lexical_environment (object_p));
    EXPECT_EQ (ecma_get_object_type (object_p), c.kind);
    EXPECT_EQ (ecma_get_object_prototype (object_p), proto_p);
    EXPECT_TRUE (ecma_get_object_extensible (object_p));
    EXPECT_FALSE (ecma_get_object_is_builtin (object_p));
    // The number of built-ins is one past the last valid id and serves as the answer for an
    // ordinary object.
    EXPECT_EQ (ecma_get_object_builtin_id (object_p), ZCONTEXT_BUILTIN_OBJECT_COUNT);
    EXPECT_EQ (ecma_get_property_list (object_p), nullptr);
    EXPECT_EQ (refs (object_p), 1u);
    // Compares the whole word, so a stray bit that the getters above do not look at would be
    // noticed as well.
    EXPECT_EQ (object_p->type_flags_refs, ECMA_OBJECT_REF_ONE | ECMA_OBJECT_FLAG_CAN_EXTEND | c.kind);

    // The extensible flag shares its word with the kind. Clearing and setting it must leave the
    // kind as it was.
    ecma_set_object_extensible (object_p, false);
    EXPECT_FALSE (ecma_get_object_extensible (object_p));
    EXPECT_EQ (ecma_get_object_type (object_p), c.kind);
    ecma_set_object_extensible (object_p, true);
    EXPECT_TRUE (ecma_get_object_extensible (object_p));

    made.push_back (object_p);
  }

  /* Only the creators' references are counted: the prototype has just its own. */
  EXPECT_EQ (refs (proto_p), 1u);

  for (ecma_object_t *object_p : made)
  {
    ecma_deref_object (object_p);
    // Reading the header is still valid here, because a release to zero leaves the object in place
    // until the next collection.
    EXPECT_EQ (refs (object_p), 0u);
  }
  ecma_deref_object (proto_p);

  // The prototype links alone do not keep anything alive. With no counted reference left, the
  // whole group goes and the count falls back to the level after start.
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  EXPECT_EQ (ZORVY_CONTEXT (ecma_gc_objects_number), runtime_objects);
}

// Builds a chain of four environments over one object, inner_p to with_p to bound_p to outer_p,
// then releases it in two steps to show which links keep records alive.
TEST_F (objects_test, environments_of_every_kind)
{
  const size_t heap = heap_in_use ();

  ecma_object_t *global_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
  ecma_object_t *outer_p = ecma_create_decl_lex_env (NULL);
  // The last argument decides whether the environment supplies a this value; bound_p and with_p
  // differ in it and share the same binding object.
  ecma_object_t *bound_p = ecma_create_object_lex_env (outer_p, global_p, false);
  ecma_object_t *with_p = ecma_create_object_lex_env (bound_p, global_p, true);
  ecma_object_t *inner_p = ecma_create_decl_lex_env (with_p);

  // One object and four environments. The collector counts both sorts of record in the same way.
  EXPECT_EQ (ZORVY_CONTEXT (ecma_gc_objects_number), runtime_objects + 5);
  EXPECT_EQ (heap_in_use (), heap + 5 * 16); /* environments are plain headers */

  EXPECT_FALSE (ecma_is_lexical_environment (global_p));

  struct
  {
    ecma_object_t *env_p;
    ecma_lex_env_kind_t kind;
    // The lowest five bits of the header word. Environments have bit 4 set and a high kind number:
    // 29 is 16 + 13, 30 is 16 + 14 and 31 is 16 + 15, all above the 23 that an object can reach.
    uint32_t low_bits;
    ecma_object_t *outer_p;
  } cases[] = {
    { outer_p, ECMA_LEXICAL_ENVIRONMENT_DECLARATIVE, 29, NULL },
    { bound_p, ECMA_LEXICAL_ENVIRONMENT_OBJECT_BOUND, 30, outer_p },
    { with_p, ECMA_LEXICAL_ENVIRONMENT_THIS_OBJECT_BOUND, 31, bound_p },
    { inner_p, ECMA_LEXICAL_ENVIRONMENT_DECLARATIVE, 29, with_p },
  };

  for (const auto &c : cases)
  {
    EXPECT_TRUE (ecma_is_lexical_environment (c.env_p));
    EXPECT_EQ (ecma_get_lex_env_type (c.env_p), c.kind);
    EXPECT_EQ (c.env_p->type_flags_refs & ECMA_OBJECT_KIND_AND_ENV_MASK, c.low_bits);
    EXPECT_EQ (ecma_get_lex_env_outer_reference (c.env_p), c.outer_p);
    EXPECT_EQ (refs (c.env_p), 1u);
  }

  EXPECT_EQ (ecma_get_property_list (outer_p), nullptr);
  EXPECT_FALSE (ecma_get_lex_env_provide_this (bound_p));
  EXPECT_TRUE (ecma_get_lex_env_provide_this (with_p));
  EXPECT_EQ (ecma_get_lex_env_binding_object (bound_p), global_p);
  EXPECT_EQ (ecma_get_lex_env_binding_object (with_p), global_p);
  EXPECT_EQ (refs (global_p), 1u); /* binding gains no reference */
  EXPECT_EQ (refs (outer_p), 1u); /* nor does an outer environment */

  /* The innermost environment keeps the whole chain alive through its links. */
  ecma_deref_object (global_p);
  // After these releases only inner_p still has a counted reference, so the collection below
  // starts from it and must reach the other four records.
  ecma_deref_object (outer_p);
  ecma_deref_object (bound_p);
  ecma_deref_object (with_p);
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  EXPECT_EQ (ZORVY_CONTEXT (ecma_gc_objects_number), runtime_objects + 5);
  // Takes two links in one go: the outer environment of inner_p is with_p, whose binding object is
  // global_p. Both must have survived the collection.
  EXPECT_EQ (ecma_get_lex_env_binding_object (ecma_get_lex_env_outer_reference (inner_p)), global_p);

  // This was the last counted reference into the chain, so the next collection frees all five
  // records and the heap is back at its first reading.
  ecma_deref_object (inner_p);
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  EXPECT_EQ (ZORVY_CONTEXT (ecma_gc_objects_number), runtime_objects);
  EXPECT_EQ (heap_in_use (), heap);
}

TEST_F (objects_test, builtin_id_sits_after_the_class_or_array_part)
{
  struct
  {
    ecma_object_kind_t kind;
    size_t size;
    // Where the id byte lies. Kinds whose part ends at 24 keep it there; the general and function
    // kinds have it right behind the 16-byte header.
    size_t id_offset;
  } cases[] = {
    { ECMA_OBJECT_TYPE_GENERAL, 16 + 8, 16 },
    { ECMA_OBJECT_TYPE_FUNCTION, 16 + 8, 16 },
    { ECMA_OBJECT_TYPE_CLASS, 24 + 8, 24 },
    { ECMA_OBJECT_TYPE_ARRAY, 24 + 8, 24 },
  };
  // Raised after each case, so the four objects carry 7, 8, 9 and 10. A value left over from the
  // previous object cannot pass for the right one.
  uint8_t id = 7;

  for (const auto &c : cases)
  {
    // The size includes eight bytes beyond the part, which is where the id is stored: 16 + 8 or 24
    // + 8.
    ecma_object_t *object_p = ecma_create_object (NULL, c.size, c.kind);
    if (c.kind == ECMA_OBJECT_TYPE_CLASS)
    {
      ((ecma_object_ext_t *) object_p)->u.class_prop.class_id = LIT_MAGIC_STRING_UNDEFINED;
    }
    ((uint8_t *) object_p)[c.id_offset] = id;
    // The byte is already written, but without the built-in flag it has no meaning and the object
    // still reports that it is no built-in.
    EXPECT_EQ (ecma_get_object_builtin_id (object_p), ZCONTEXT_BUILTIN_OBJECT_COUNT);

    ecma_set_object_is_builtin (object_p);
    EXPECT_TRUE (ecma_get_object_is_builtin (object_p));
    EXPECT_FALSE (ecma_is_lexical_environment (object_p)); /* kind 7 or less with bit 4 is no environment */
    EXPECT_EQ (ecma_get_object_type (object_p), c.kind);
    EXPECT_EQ (ecma_get_object_builtin_id (object_p), id);
    EXPECT_EQ ((uint8_t *) ecma_get_object_builtin_info (object_p), (uint8_t *) object_p + c.id_offset);

    ecma_deref_object (object_p);
    id++;
  }

  /* The largest object kind with the built-in bit (0x10 | 7 = 23) is still no environment. */
  ecma_object_t probe;
  // The probe is a local variable with just its header word set. It is not registered with the
  // collector, so it needs no release.
  probe.type_flags_refs = ECMA_OBJECT_REF_ONE | ECMA_OBJECT_FLAG_BUILT_IN_OR_LEXICAL_ENV | ECMA_OBJECT_TYPE__MAX;
  EXPECT_FALSE (ecma_is_lexical_environment (&probe));
}

TEST_F (objects_test, references_beyond_the_header_are_counted_exactly)
{
  ecma_object_t *object_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);

  // Creation gives the first reference and the loop adds 1022, which fills the header to 1023
  // without needing the table.
  for (uint32_t i = 1; i < 1023; i++)
  {
    ecma_ref_object (object_p);
  }
  EXPECT_EQ (refs (object_p), 1023u);
  EXPECT_EQ (ZORVY_CONTEXT (ecma_ref_overflow_p), nullptr);

  /* The 1024th reference parks half of the count and goes on. */
  ecma_ref_object (object_p);
  EXPECT_NE (ZORVY_CONTEXT (ecma_ref_overflow_p), nullptr);
  EXPECT_EQ (total_refs (object_p), 1024u);
  // The low six bits hold kind and flags. A general object contributes 0 as its kind, so only the
  // extensible flag remains.
  EXPECT_EQ (object_p->type_flags_refs & 0x3fu, ECMA_OBJECT_FLAG_CAN_EXTEND); /* kind and flags untouched */

  // Read once the table exists, so that its first allocation is not counted and any later growth
  // would be seen.
  const size_t heap = heap_in_use ();

  for (uint32_t i = 1024; i < 100000; i++)
  {
    ecma_ref_object (object_p);
    // Parking moves a part of the count to the table and leaves a good number in the header, so a
    // few releases can follow without going back to the table.
    ASSERT_GE (refs (object_p), 255u);
  }
  EXPECT_EQ (total_refs (object_p), 100000u);
  EXPECT_EQ (heap_in_use (), heap); /* one entry, however many references */

  /* Swinging around one level touches the table rarely and loses nothing. */
  for (uint32_t round = 0; round < 2000; round++)
  {
    // Release first, then reference: the total moves between 99999 and 100000 in every round.
    ecma_deref_object (object_p);
    ecma_ref_object (object_p);
  }
  EXPECT_EQ (total_refs (object_p), 100000u);

  for (uint32_t i = 100000; i > 1; i--)
  {
    ecma_deref_object (object_p);
    // The header may not run dry while the table still holds references, since a release asserts
    // that the header has at least one. Parked references have to return before that point.
    ASSERT_GE (refs (object_p), 1u);
  }
  EXPECT_EQ (total_refs (object_p), 1u);
  EXPECT_EQ (ZORVY_CONTEXT (ecma_ref_overflow_p), nullptr); /* the table goes with its last entry */

  /* The count is exact: one more release leaves the object collectable. */
  ecma_deref_object (object_p);
  EXPECT_EQ (refs (object_p), 0u);
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  EXPECT_EQ (ZORVY_CONTEXT (ecma_gc_objects_number), runtime_objects);
}

TEST_F (objects_test, many_overflowing_objects_share_the_table)
{
  /* Enough records to grow the table several times and to exercise removal
   * from the middle of probe runs. */
  const uint32_t count = 300;
  // Far above the 1023 a header can hold, so every object gets a record. Object i receives extra +
  // i references, which makes each total different and reveals records that were mixed up.
  const uint32_t extra = 3000;
  std::vector<ecma_object_t *> objects;

  for (uint32_t i = 0; i < count; i++)
  {
    objects.push_back (ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL));
  }

  for (uint32_t i = 0; i < count; i++)
  {
    for (uint32_t r = 0; r < extra + i; r++)
    {
      ecma_ref_object (objects[i]);
    }
  }

  for (uint32_t i = 0; i < count; i++)
  {
    ASSERT_EQ (total_refs (objects[i]), 1 + extra + i);
  }

  /* Release in an order unrelated to insertion. */
  for (uint32_t step = 0; step < count; step++)
  {
    // 7919 and 300 have no common factor, so the steps visit each index exactly once. 7919 % 300
    // is 119, which gives the order 0, 119, 238, 57 and so on.
    ecma_object_t *object_p = objects[(step * 7919u) % count];
    const uint32_t index = (uint32_t) ((step * 7919u) % count);

    for (uint32_t r = 0; r < extra + index; r++)
    {
      ecma_deref_object (object_p);
    }
    ASSERT_EQ (total_refs (object_p), 1u);

    for (uint32_t j = 0; j < count; j++)
    {
      // An object is either released down to its creator's reference or still has its full total.
      // Checking all of them after every removal catches a record that can no longer be found.
      if (total_refs (objects[j]) != 1u)
      {
        ASSERT_EQ (total_refs (objects[j]), 1 + extra + j);
      }
    }
  }

  EXPECT_EQ (ZORVY_CONTEXT (ecma_ref_overflow_p), nullptr);

  for (ecma_object_t *object_p : objects)
  {
    ecma_deref_object (object_p);
  }
}

TEST_F (objects_test, a_collection_while_the_table_grows_keeps_every_count)
{
  /* Overflowing objects while the heap limit is crossed: the growth of the
   * table runs the collector, which frees unreferenced garbage meanwhile. */
  std::vector<ecma_object_t *> objects;

  for (uint32_t i = 0; i < 40; i++)
  {
    for (uint32_t g = 0; g < 200; g++)
    {
      // The creator's reference is dropped at once, so each of these objects is garbage from the
      // start. 40 rounds of 200 make 8000 objects, 128000 bytes of headers.
      ecma_deref_object (ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL));
    }

    ecma_object_t *object_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
    // With the creator's reference this makes 1501, which is past the header's limit, so each of
    // the 40 objects adds a record to the table.
    for (uint32_t r = 0; r < 1500; r++)
    {
      ecma_ref_object (object_p);
    }
    objects.push_back (object_p);
  }

  for (ecma_object_t *object_p : objects)
  {
    ASSERT_EQ (total_refs (object_p), 1501u);
    // Releases the creator's reference too, so the objects end at zero and the collection at
    // teardown can take them.
    for (uint32_t r = 0; r < 1501; r++)
    {
      ecma_deref_object (object_p);
    }
  }
  EXPECT_EQ (ZORVY_CONTEXT (ecma_ref_overflow_p), nullptr);
}

using objects_death = objects_test;

// EXPECT_EXIT runs each statement in a child process. The records made there die with the child,
// and the engine of the parent is left as SetUp made it.
TEST_F (objects_death, wrong_record_kinds_are_refused)
{
  EXPECT_EXIT (
    {
      ecma_object_t *env_p = ecma_create_decl_lex_env (NULL);
      ecma_get_object_type (env_p);
    },
    testing::ExitedWithCode (120),
    "ICE: Assertion '!ecma_is_lexical_environment \\(object_p\\)' failed at zorvy-core/ecma/base/ecma-helpers");

  EXPECT_EXIT (
    {
      ecma_object_t *object_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
      ecma_get_lex_env_outer_reference (object_p);
    },
    testing::ExitedWithCode (120),
    "ecma_is_lexical_environment \\(object_p\\)");

  // An environment cannot be the binding object of another one, although both are records with the
  // same header.
  EXPECT_EXIT (
    {
      ecma_object_t *env_p = ecma_create_decl_lex_env (NULL);
      ecma_create_object_lex_env (NULL, env_p, false);
    },
    testing::ExitedWithCode (120),
    "binding_obj_p != NULL && !ecma_is_lexical_environment \\(binding_obj_p\\)");

  // An object-bound environment keeps its names in the binding object, so asking it for a property
  // list of its own is refused.
  EXPECT_EXIT (
    {
      ecma_object_t *object_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
      ecma_object_t *env_p = ecma_create_object_lex_env (NULL, object_p, false);
      ecma_get_property_list (env_p);
    },
    testing::ExitedWithCode (120),
    "!ecma_is_lexical_environment \\(object_p\\) \\|\\| ecma_get_lex_env_type \\(object_p\\) == "
    "ECMA_LEXICAL_ENVIRONMENT_DECLARATIVE");

  EXPECT_EXIT (
    {
      ecma_object_t *env_p = ecma_create_decl_lex_env (NULL);
      ecma_get_lex_env_provide_this (env_p);
    },
    testing::ExitedWithCode (120),
    "ICE: Assertion");
}

// The first release is valid and leaves the object at zero. The second finds no reference in the
// header and must stop before the subtraction reaches the kind and flag bits.
TEST_F (objects_death, releasing_an_unreferenced_object_is_refused)
{
  EXPECT_EXIT (
    {
      ecma_object_t *object_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
      ecma_deref_object (object_p);
      ecma_deref_object (object_p);
    },
    testing::ExitedWithCode (120),
    "object_p->type_flags_refs >= ECMA_OBJECT_REF_ONE' failed at zorvy-core/ecma/base/ecma-gc");
}

#if ZORVY_HEAP_CHECK
TEST_F (objects_death, heap_check_stops_a_free_of_the_wrong_size)
{
  EXPECT_EXIT (
    {
      ecma_object_t *object_p = ecma_alloc_extended_object (ECMA_OBJECT_CLASS_SIZE);
      ecma_dealloc_object (object_p); /* a class object is not a 16-byte chunk */
    },
    testing::ExitedWithCode (120),
    "zmem_heap_check_is_block \\(chunk_p, chunk_size\\)");

  // The size passed to a free must be that of the allocation; 32 for a block of 40 is refused.
  EXPECT_EXIT (
    {
      void *block_p = zmem_heap_alloc_block (40);
      zmem_heap_free_block (block_p, 32);
    },
    testing::ExitedWithCode (120),
    "zmem_heap_check_is_block \\(block_p, size\\)");

  // The second free meets a chunk that is no longer in use. The pattern is just the common start
  // of the check names, so any of the heap checks may be the one that stops it.
  EXPECT_EXIT (
    {
      void *chunk_p = zmem_pools_alloc (8);
      zmem_pools_free (chunk_p, 8);
      zmem_pools_free (chunk_p, 8);
    },
    testing::ExitedWithCode (120),
    "zmem_heap_check");
}
#endif
