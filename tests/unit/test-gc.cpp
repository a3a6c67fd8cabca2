/* Collector: reachability, cycles, repeated sweeps, every record kind, severities, host callbacks and a stress run. */
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ecma-alloc.h"
#include "ecma-gc.h"
#include "ecma-helpers.h"
#include "ecma-lcache.h"
#include "ecma-property-hashmap.h"
#include "lit-magic-strings.h"
#include "zmem.h"

namespace
{
// Builds small object graphs by hand, runs the collector over them, and checks which records
// survive, what their reference counts are and how many heap bytes remain. Each test gets a
// freshly started engine, and the shutdown after it fails if a block is left. The usual order is
// to create records, link them through properties or payload fields, drop the creation references
// and then collect, so that reachability alone decides the outcome. Survival is judged by walking
// the engine's own object list. Later tests drive the memory pressure entry point, host callbacks
// that re-enter the engine, and a long run with collections triggered by allocation.
class gc : public ::testing::Test
{
protected:
  void SetUp () override
  {
    zorvy_init (ZORVY_START_PLAIN);
  }

  void TearDown () override
  {
    zorvy_cleanup (); /* fails on any block left behind */
  }
};

// Returns a string that the caller owns: either release it with ecma_deref_ecma_string or hand it
// over inside a value. The length comes from strlen, so the text must end in a zero byte.
ecma_string_t *
heap_name (const char *text_p)
{
  return ecma_new_ecma_string_from_utf8 ((const lit_utf8_octet_t *) text_p, (lit_utf8_byte_count_t) strlen (text_p));
}

// The record comes back with one reference, which the caller must drop. A prototype passed in
// stays reachable through the new record, so the caller may release its own reference to it
// straight away.
ecma_object_t *
new_object (ecma_object_t *proto_p = NULL)
{
  return ecma_create_object (proto_p, 0, ECMA_OBJECT_TYPE_GENERAL);
}

/* A data property of holder_p with the value; the property owns the value
 * unless it is an object. */
void
put (ecma_object_t *holder_p, const char *name_p, ecma_value_t value)
{
  ecma_string_t *string_p = heap_name (name_p);
  ecma_property_slot_t *slot_p =
    ecma_create_named_data_property (holder_p, string_p, ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE, NULL);
  // The property keeps the name alive by itself, so the reference from heap_name has to go here or
  // the string would be left over at shutdown.
  ecma_deref_ecma_string (string_p);
  // The value is stored as it is, with no reference added. A string or boxed number therefore
  // changes owner here, and the caller must not release it afterwards.
  slot_p->value = value;
}

// The link does not raise the target's reference count. Once the caller drops its own reference,
// the target lives just as long as some path from a referenced record leads to it.
void
link (ecma_object_t *holder_p, const char *name_p, ecma_object_t *target_p)
{
  put (holder_p, name_p, ecma_make_object_value (target_p));
}

// Compares addresses and does not read through object_p, so it may be asked about a record that
// has already been freed. Ask before allocating again: a new record placed in the same chunk would
// be taken for the old one.
bool
is_live (const ecma_object_t *object_p)
{
  for (ecma_object_t *iter_p = ZORVY_CONTEXT (ecma_gc_objects_head); iter_p != NULL;
       iter_p = zmem_cp_get_or_null<ecma_object_t> (iter_p->gc_chain_cp))
  {
    if (iter_p == object_p)
    {
      return true;
    }
  }
  return false;
}

// Counts by walking the chain, so that tests can compare the result with the separate counter
// ecma_gc_objects_number and notice when the two drift apart.
size_t
list_length (void)
{
  size_t count = 0;

  for (ecma_object_t *iter_p = ZORVY_CONTEXT (ecma_gc_objects_head); iter_p != NULL;
       iter_p = zmem_cp_get_or_null<ecma_object_t> (iter_p->gc_chain_cp))
  {
    count++;
  }
  return count;
}

// The count sits above the type and flag bits, so the division drops those lower bits: a field of
// 3 * ECMA_OBJECT_REF_ONE plus some flags gives 3. This reads the record, so it must still be
// live.
uint32_t
refs (const ecma_object_t *object_p)
{
  return object_p->type_flags_refs / ECMA_OBJECT_REF_ONE;
}

/* Heap bytes in use with the pools emptied, so freed chunks count as free. */
size_t
heap_in_use (void)
{
  zmem_pools_collect_empty ();
  return ZORVY_CONTEXT (zmem_heap_allocated_size);
}

// A map, when there is one, is the first element of the property list, so looking at the first
// header is enough. An object with no properties has a null list and gives false.
bool
has_hashmap (const ecma_object_t *object_p)
{
  ecma_property_list_header_t *first_p =
    zmem_cp_get_or_null<ecma_property_list_header_t> (object_p->props_or_binding_cp);
  return first_p != NULL && first_p->types[0] == ECMA_PROPERTY_TYPE_HASHMAP;
}

/* An object with enough pairs that a missing-name lookup builds its map. */
ecma_object_t *
object_with_hashmap (void)
{
  ecma_object_t *object_p = new_object ();
  char name[16];

  for (int i = 0; i < 40; i++)
  {
    snprintf (name, sizeof (name), "m%d", i);
    put (object_p, name, ecma_make_integer_value (i));
  }

  ecma_string_t *missing_p = heap_name ("missing");
  // The side effect matters here: a lookup that finds nothing has to go through the whole list of
  // 40 pairs, and that long walk is what makes the engine build the map.
  EXPECT_EQ (ecma_find_named_property (object_p, missing_p), nullptr);
  ecma_deref_ecma_string (missing_p);
  return object_p;
}
} // namespace

TEST_F (gc, unreachable_records_go_and_prototype_chains_keep_theirs)
{
  // The engine may already hold records of its own after start-up, so the counts below are taken
  // relative to this base.
  const size_t base = ZORVY_CONTEXT (ecma_gc_objects_number);

  ecma_object_t *grand_proto_p = new_object ();
  ecma_object_t *proto_p = new_object (grand_proto_p);
  ecma_object_t *child_p = new_object (proto_p);
  // After these two releases the child holds the one remaining reference in the chain, and the
  // other two records depend on its prototype links.
  ecma_deref_object (grand_proto_p);
  ecma_deref_object (proto_p);

  /* Only a property of an unreferenced holder points at the target. */
  ecma_object_t *holder_p = new_object ();
  ecma_object_t *target_p = new_object ();
  link (holder_p, "target", target_p);
  ecma_deref_object (holder_p);
  ecma_deref_object (target_p);

  // Five records were made: three in the prototype chain, plus the holder and its target.
  // Releasing a reference frees nothing by itself; the records stay in the list until a run.
  EXPECT_EQ (ZORVY_CONTEXT (ecma_gc_objects_number), base + 5);
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);

  EXPECT_EQ (ZORVY_CONTEXT (ecma_gc_objects_number), base + 3);
  // A run also restarts the count of records created since the last collection, which the pressure
  // test further down relies on.
  EXPECT_EQ (ZORVY_CONTEXT (ecma_gc_new_objects), 0u);
  EXPECT_EQ (list_length (), base + 3);
  EXPECT_TRUE (is_live (child_p));
  EXPECT_TRUE (is_live (proto_p));
  EXPECT_TRUE (is_live (grand_proto_p));
  EXPECT_FALSE (is_live (holder_p));
  EXPECT_FALSE (is_live (target_p));

  /* The lent references are gone again. */
  EXPECT_EQ (refs (child_p), 1u);
  EXPECT_EQ (refs (proto_p), 0u);
  EXPECT_EQ (refs (grand_proto_p), 0u);

  ecma_deref_object (child_p);
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  EXPECT_EQ (ZORVY_CONTEXT (ecma_gc_objects_number), base);
}

TEST_F (gc, reference_cycles_are_reclaimed)
{
  // Measured before anything is created, so the comparison at the end also covers names,
  // properties and accessor pairs, not just the records.
  const size_t before = heap_in_use ();

  /* A two-object cycle, a self cycle and a ring of ten through accessors. */
  ecma_object_t *a_p = new_object ();
  // The pair is tied together twice: b reaches a through its prototype as well as through a
  // property.
  ecma_object_t *b_p = new_object (a_p);
  link (a_p, "b", b_p);
  link (b_p, "a", a_p);

  ecma_object_t *self_p = new_object ();
  link (self_p, "self", self_p);

  ecma_object_t *ring[10];
  for (int i = 0; i < 10; i++)
  {
    ring[i] = new_object ();
  }
  // A second loop is needed because each getter refers to the next record, which must exist
  // already. The modulo closes the ring: for i = 9 the getter is ring[0].
  for (int i = 0; i < 10; i++)
  {
    ecma_string_t *name_p = heap_name ("next");
    ecma_create_named_accessor_property (
      ring[i], name_p, ring[(i + 1) % 10], NULL, ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE, NULL);
    ecma_deref_ecma_string (name_p);
  }

  /* Held from outside, the cycles survive. */
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  EXPECT_TRUE (is_live (a_p) && is_live (b_p) && is_live (self_p) && is_live (ring[9]));

  // One reference is left for each cycle, on a, self and ring[0], so every other member must be
  // found by following links.
  ecma_deref_object (b_p);
  for (int i = 1; i < 10; i++)
  {
    ecma_deref_object (ring[i]);
  }
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  EXPECT_TRUE (is_live (b_p)) << "reachable from the referenced a";
  EXPECT_TRUE (is_live (ring[5])) << "reachable around the ring";

  ecma_deref_object (a_p);
  ecma_deref_object (self_p);
  ecma_deref_object (ring[0]);
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);

  EXPECT_FALSE (is_live (a_p) || is_live (b_p) || is_live (self_p));
  for (int i = 0; i < 10; i++)
  {
    EXPECT_FALSE (is_live (ring[i]));
  }
  // Equal byte counts show that the cycles gave back their properties and names too, not just
  // their places in the list.
  EXPECT_EQ (heap_in_use (), before);
}

TEST_F (gc, chain_against_list_order_survives_whole)
{
  /* The root is the oldest record and each link points at a newer one, so
   * a sweep of the list (newest first) would reach one more link each time. */
  ecma_object_t *root_p = new_object ();
  ecma_ref_object (root_p);
  ecma_ref_object (root_p);

  ecma_object_t *chain[50];
  for (int i = 0; i < 50; i++)
  {
    chain[i] = new_object ();
    link (i == 0 ? root_p : chain[i - 1], "next", chain[i]);
  }

  ecma_object_t *held_p = chain[20];
  ecma_ref_object (held_p);

  for (int i = 0; i < 50; i++)
  {
    ecma_deref_object (chain[i]);
  }

  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);

  for (int i = 0; i < 50; i++)
  {
    ASSERT_TRUE (is_live (chain[i])) << i;
    EXPECT_EQ (refs (chain[i]), chain[i] == held_p ? 1u : 0u) << i;
  }
  EXPECT_EQ (refs (root_p), 3u);

  /* Cut after the held link: the tail goes, the held part stays. */
  ecma_deref_object (root_p);
  ecma_deref_object (root_p);
  ecma_deref_object (root_p);
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);

  EXPECT_FALSE (is_live (root_p));
  EXPECT_FALSE (is_live (chain[19]));
  for (int i = 20; i < 50; i++)
  {
    EXPECT_TRUE (is_live (chain[i])) << i;
  }

  ecma_deref_object (held_p);
}

TEST_F (gc, a_long_chain_survives_intact_and_goes_whole)
{
  /* Far longer than any bound on marking's own storage. */
  constexpr int length = 20000;
  const size_t base = ZORVY_CONTEXT (ecma_gc_objects_number);
  ecma_string_t *next_p = heap_name ("next");

  ecma_object_t *root_p = new_object ();
  ecma_object_t *last_p = root_p;
  std::vector<ecma_object_t *> chain;
  for (int i = 0; i < length; i++)
  {
    ecma_object_t *object_p = new_object ();
    ecma_create_named_data_property (last_p, next_p, ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE, NULL)->value =
      ecma_make_object_value (object_p);
    if (last_p != root_p)
    {
      ecma_deref_object (last_p);
    }
    last_p = object_p;
    chain.push_back (object_p);
  }
  ecma_deref_object (last_p);

  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  EXPECT_EQ (ZORVY_CONTEXT (ecma_gc_objects_number), base + length + 1);

  /* Walk the chain: each link intact, and no lent reference left behind. */
  ecma_object_t *iter_p = root_p;
  for (int i = 0; i < length; i++)
  {
    ecma_property_t *property_p = ecma_find_named_property (iter_p, next_p);
    ASSERT_NE (property_p, nullptr) << i;
    iter_p = ecma_get_object_from_value (ECMA_PROPERTY_VALUE_PTR (property_p)->value);
    ASSERT_EQ (iter_p, chain[(size_t) i]) << i;
    ASSERT_EQ (refs (iter_p), 0u) << i;
  }
  EXPECT_EQ (ecma_find_named_property (iter_p, next_p), nullptr);

  ecma_deref_ecma_string (next_p);
  ecma_deref_object (root_p);
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  EXPECT_EQ (ZORVY_CONTEXT (ecma_gc_objects_number), base);
}

TEST_F (gc, records_reached_past_a_full_mark_stack_are_found_by_the_sweeps)
{
  /* A root with more children than marking keeps waiting; the first child
   * has as many again, made after it (so nearer the list's head), and each
   * of those one more record of its own, half of them held by nobody. */
  constexpr int width = 3000;
  const size_t base = ZORVY_CONTEXT (ecma_gc_objects_number);
  char text[24];

  ecma_object_t *root_p = new_object ();
  std::vector<ecma_object_t *> level1, level2, level3, unreachable;
  for (int i = 0; i < width; i++)
  {
    level1.push_back (new_object ());
    snprintf (text, sizeof (text), "a%d", i);
    link (root_p, text, level1.back ());
  }
  for (int i = 0; i < width; i++)
  {
    level2.push_back (new_object ());
    snprintf (text, sizeof (text), "b%d", i);
    link (level1[0], text, level2.back ());
  }
  for (int i = 0; i < width; i++)
  {
    ecma_object_t *leaf_p = new_object ();
    if (i % 2 == 0)
    {
      link (level2[(size_t) i], "c", leaf_p);
      level3.push_back (leaf_p);
    }
    else
    {
      link (leaf_p, "back", level2[(size_t) i]); /* points in, not reached */
      unreachable.push_back (leaf_p);
    }
  }
  for (auto *list_p : { &level1, &level2, &level3, &unreachable })
  {
    for (ecma_object_t *object_p : *list_p)
    {
      ecma_deref_object (object_p);
    }
  }

  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);

  EXPECT_EQ (ZORVY_CONTEXT (ecma_gc_objects_number), base + 1 + 2 * width + width / 2);
  EXPECT_EQ (list_length (), ZORVY_CONTEXT (ecma_gc_objects_number));
  size_t lent = 0;
  for (auto *list_p : { &level1, &level2, &level3 })
  {
    for (ecma_object_t *object_p : *list_p)
    {
      lent += refs (object_p);
    }
  }
  EXPECT_EQ (lent, 0u) << "every lent reference is taken back";
  EXPECT_EQ (refs (root_p), 1u);
  for (int i = 0; i < width / 2; i += 97)
  {
    EXPECT_TRUE (is_live (level3[(size_t) i])) << i;
    EXPECT_FALSE (is_live (unreachable[(size_t) i])) << i;
  }

  ecma_deref_object (root_p);
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  EXPECT_EQ (ZORVY_CONTEXT (ecma_gc_objects_number), base);
}

TEST_F (gc, environments_keep_outer_binding_and_bindings_alive)
{
  ecma_object_t *outer_p = ecma_create_decl_lex_env (NULL);
  ecma_object_t *bound_p = new_object ();
  // This environment has two links to test at once: its outer environment and the object that it
  // is bound to.
  ecma_object_t *object_env_p = ecma_create_object_lex_env (outer_p, bound_p, true);
  ecma_object_t *inner_p = ecma_create_decl_lex_env (object_env_p);
  ecma_object_t *value_p = new_object ();
  link (inner_p, "binding", value_p);
  // The string passes to the binding, so freeing the environment must free it too; otherwise the
  // shutdown would find its block.
  put (inner_p, "text", ecma_make_string_value (heap_name ("owned by the binding")));

  ecma_deref_object (outer_p);
  ecma_deref_object (bound_p);
  ecma_deref_object (object_env_p);
  ecma_deref_object (value_p);

  // Only inner_p is still referenced. It reaches value_p through a binding, object_env_p as its
  // outer environment, and from there both bound_p and outer_p.
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  EXPECT_TRUE (is_live (outer_p) && is_live (bound_p) && is_live (object_env_p) && is_live (value_p));

  ecma_deref_object (inner_p);
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  EXPECT_FALSE (is_live (outer_p) || is_live (bound_p) || is_live (object_env_p) || is_live (value_p)
                || is_live (inner_p));
}

namespace
{
/* One record of each kind whose payload links to other records; each
 * keeps its link target alive and gives back every byte when freed. */
struct kind_case_t
{
  // Passed to SCOPED_TRACE, so a failure in the shared loop names the kind that caused it.
  const char *name_p;
  ecma_object_t *(*make) (ecma_object_t *target_p); /* returns a referenced record that links to target_p */
};

ecma_object_t *
make_bound_with_values (ecma_object_t *target_p)
{
  // The size must include the trailing slots for the stored values, here three, because they are
  // written directly behind the fixed part of the record.
  ecma_object_t *func_p =
    ecma_create_object (NULL, ECMA_OBJECT_BOUND_FUNCTION_SIZE (3), ECMA_OBJECT_TYPE_BOUND_FUNCTION);
  ecma_object_ext_t *ext_p = (ecma_object_ext_t *) func_p;
  ecma_object_t *bound_target_p = new_object ();

  ext_p->u.bound_call.target_cp = zmem_compress_pointer (bound_target_p);
  // The field has two meanings. An integer is the number of stored values, counting the bound this
  // in slot 0, so 3 means this plus two arguments; any other value is the bound this itself.
  ext_p->u.bound_call.this_or_count = ecma_make_integer_value (3);
  ECMA_BOUND_FUNCTION_VALUES (ext_p)[0] = ecma_make_string_value (heap_name ("bound this"));
  ECMA_BOUND_FUNCTION_VALUES (ext_p)[1] = ecma_make_object_value (target_p);
  // 0.5 is not an integer, so the value needs a block of its own, which the function must release
  // when it is freed.
  ECMA_BOUND_FUNCTION_VALUES (ext_p)[2] = ecma_make_number_value ((ecma_number_t) 0.5);
  // From here on the bound target is held by target_cp alone, which tests that link separately
  // from the object in the value slots.
  ecma_deref_object (bound_target_p);
  return func_p;
}

ecma_object_t *
make_bound_with_this (ecma_object_t *target_p)
{
  ecma_object_t *func_p =
    ecma_create_object (NULL, ECMA_OBJECT_BOUND_FUNCTION_SIZE (0), ECMA_OBJECT_TYPE_BOUND_FUNCTION);
  ecma_object_ext_t *ext_p = (ecma_object_ext_t *) func_p;

  ext_p->u.bound_call.target_cp = zmem_compress_pointer (target_p);
  // With no stored values the field holds the bound this directly. The same record is linked
  // twice, through the target and through this, and must still end up with no reference left over.
  ext_p->u.bound_call.this_or_count = ecma_make_object_value (target_p);
  return func_p;
}

ecma_object_t *
make_static_function (ecma_object_t *target_p)
{
  ecma_object_t *scope_p = ecma_create_decl_lex_env (NULL);
  // The function has no direct link to the target. The collector has to go from the function to
  // its scope and from there through the binding.
  link (scope_p, "captured", target_p);

  ecma_object_t *func_p = ecma_create_object (NULL, ECMA_OBJECT_FUNCTION_STATIC_SIZE, ECMA_OBJECT_TYPE_FUNCTION);
  ecma_object_ext_t *ext_p = (ecma_object_ext_t *) func_p;
  ext_p->u.script_func.env_cp = zmem_compress_pointer (scope_p);
  ext_p->u.script_func.code_cp = ZMEM_CP_NULL; /* static code: never counted */
  ecma_deref_object (scope_p);
  return func_p;
}

ecma_object_t *
make_arrow (ecma_object_t *target_p)
{
  ecma_object_t *scope_p = ecma_create_decl_lex_env (NULL);
  ecma_object_t *func_p =
    ecma_create_object (NULL, ECMA_OBJECT_LEXICAL_THIS_FUNCTION_STATIC_SIZE, ECMA_OBJECT_TYPE_LEXICAL_THIS_FUNCTION);
  ecma_object_ext_t *ext_p = (ecma_object_ext_t *) func_p;

  // Here the target hangs on the captured this, while the scope stays empty, so it survives only
  // if the collector follows this_value.
  ext_p->u.lexical_this.this_value = ecma_make_object_value (target_p);
  ext_p->u.lexical_this.env_cp = zmem_compress_pointer (scope_p);
  ext_p->u.lexical_this.code_cp = ZMEM_CP_NULL;
  ecma_deref_object (scope_p);
  return func_p;
}

ecma_object_t *
make_arrow_with_string_this (ecma_object_t *target_p)
{
  ecma_object_t *scope_p = ecma_create_decl_lex_env (NULL);
  link (scope_p, "t", target_p);

  ecma_object_t *func_p =
    ecma_create_object (NULL, ECMA_OBJECT_LEXICAL_THIS_FUNCTION_STATIC_SIZE, ECMA_OBJECT_TYPE_LEXICAL_THIS_FUNCTION);
  ecma_object_ext_t *ext_p = (ecma_object_ext_t *) func_p;

  // The reverse of make_arrow: the target is reached through the scope, and the captured this is a
  // heap string that the function owns and must release.
  ext_p->u.lexical_this.this_value = ecma_make_string_value (heap_name ("captured this"));
  ext_p->u.lexical_this.env_cp = zmem_compress_pointer (scope_p);
  ecma_deref_object (scope_p);
  return func_p;
}

ecma_object_t *
make_arguments (ecma_object_t *target_p)
{
  ecma_object_t *env_p = ecma_create_decl_lex_env (NULL);
  link (env_p, "a", target_p);

  ecma_object_t *args_p = ecma_create_object (NULL, ECMA_OBJECT_ARGUMENTS_SIZE (3), ECMA_OBJECT_TYPE_ARRAY_LIKE);
  ecma_object_ext_t *ext_p = (ecma_object_ext_t *) args_p;

  ext_p->u.arguments.subtype = ECMA_ARRAY_LIKE_ARGUMENTS;
  ext_p->u.arguments.param_count = 3;
  ext_p->u.arguments.lex_env_cp = zmem_compress_pointer (env_p);
  // The three slots differ on purpose: an owned heap string, an empty slot and a magic string. The
  // code that frees the record has to tell them apart and release the string once.
  ECMA_ARGUMENTS_NAME_SLOTS (ext_p)[0] = ecma_make_string_value (heap_name ("first parameter"));
  ECMA_ARGUMENTS_NAME_SLOTS (ext_p)[1] = ECMA_VALUE_EMPTY; /* unmapped */
  ECMA_ARGUMENTS_NAME_SLOTS (ext_p)[2] = ecma_make_magic_string_value (LIT_MAGIC_STRING_LENGTH);
  ecma_deref_object (env_p);
  return args_p;
}

ecma_object_t *
make_typed_view (ecma_object_t *target_p)
{
  ecma_object_t *view_p = ecma_create_object (NULL, ECMA_OBJECT_TYPEDARRAY_VIEW_SIZE, ECMA_OBJECT_TYPE_ARRAY_LIKE);
  ecma_object_ext_t *ext_p = (ecma_object_ext_t *) view_p;

  ext_p->u.typedarray.subtype = ECMA_ARRAY_LIKE_TYPEDARRAY_VIEW;
  // The payload field is the record's one link to the target; no property or prototype leads
  // there.
  ext_p->u.typedarray.buffer = ecma_make_object_value (target_p); /* stands in for the array buffer */
  return view_p;
}

ecma_object_t *
make_class_objects (ecma_object_t *target_p)
{
  /* Class payloads hold no links: a general holder keeps the target and
   * owns one class object of each payload kind. */
  ecma_object_t *holder_p = new_object (target_p);
  const struct
  {
    uint16_t class_id;
    ecma_value_t value;
  } classes[] = {
    { LIT_MAGIC_STRING_STRING_UL, ecma_make_string_value (heap_name ("wrapped text")) },
    { LIT_MAGIC_STRING_NUMBER_UL, ecma_make_number_value ((ecma_number_t) 2.5) },
    { LIT_MAGIC_STRING_BOOLEAN_UL, ECMA_VALUE_BOOLEAN_TRUE },
    { LIT_MAGIC_STRING_ERROR_UL, ECMA_VALUE_UNDEFINED },
    { LIT_MAGIC_STRING_REGEXP_UL, ZMEM_CP_NULL },
    { LIT_MAGIC_STRING_UNDEFINED, ECMA_VALUE_UNDEFINED },
    { LIT_MAGIC_STRING_DATE_UL, zmem_compress_pointer (ecma_alloc_number ()) },
  };

  // The strings and numbers in the table were allocated when the array was initialised. Each entry
  // is handed to exactly one record here, so the loop must visit all of them or a block would
  // remain.
  for (size_t i = 0; i < sizeof (classes) / sizeof (classes[0]); i++)
  {
    ecma_object_t *class_p = ecma_create_object (NULL, ECMA_OBJECT_CLASS_SIZE, ECMA_OBJECT_TYPE_CLASS);
    ecma_object_ext_t *ext_p = (ecma_object_ext_t *) class_p;

    ext_p->u.class_prop.class_id = classes[i].class_id;
    // The same storage takes a value or a compressed pointer, as in the date entry, which points
    // to an allocated number. The class id is what tells the two apart, so both fields must come
    // from the same table row.
    ext_p->u.class_prop.u.value = classes[i].value;

    char name[8];
    snprintf (name, sizeof (name), "c%zu", i);
    link (holder_p, name, class_p);
    ecma_deref_object (class_p);
  }
  return holder_p;
}

ecma_object_t *
make_builtins (ecma_object_t *target_p)
{
  /* Built-in parts with one and with three mask words, after each kind of part. */
  const struct
  {
    // The kind decides what comes before the built-in part, and size is the sum of both. The
    // extended flag must match the argument given to ECMA_BUILTIN_INFO_SIZE in the same row.
    ecma_object_kind_t kind;
    size_t size;
    bool extended;
  } builtins[] = {
    { ECMA_OBJECT_TYPE_GENERAL, sizeof (ecma_object_t) + ECMA_BUILTIN_INFO_SIZE (false), false },
    { ECMA_OBJECT_TYPE_GENERAL, sizeof (ecma_object_t) + ECMA_BUILTIN_INFO_SIZE (true), true },
    { ECMA_OBJECT_TYPE_FUNCTION, sizeof (ecma_object_t) + ECMA_BUILTIN_INFO_SIZE (false), false },
    { ECMA_OBJECT_TYPE_CLASS, ECMA_OBJECT_CLASS_SIZE + ECMA_BUILTIN_INFO_SIZE (true), true },
    { ECMA_OBJECT_TYPE_ARRAY, ECMA_OBJECT_ARRAY_SIZE + ECMA_BUILTIN_INFO_SIZE (true), true },
    { ECMA_OBJECT_TYPE_ARRAY, ECMA_OBJECT_ARRAY_SIZE + ECMA_BUILTIN_INFO_SIZE (false), false },
  };
  ecma_object_t *holder_p = new_object ();

  for (size_t i = 0; i < sizeof (builtins) / sizeof (builtins[0]); i++)
  {
    // Each built-in has the target as its prototype, while the holder has no direct link to it.
    // The target therefore survives through the built-ins.
    ecma_object_t *builtin_p = ecma_create_object (target_p, builtins[i].size, builtins[i].kind);
    ecma_set_object_is_builtin (builtin_p);

    // A class record's payload is interpreted by its class id, so one is set here. The boolean id
    // stands for a payload that owns no block.
    if (builtins[i].kind == ECMA_OBJECT_TYPE_CLASS)
    {
      ((ecma_object_ext_t *) builtin_p)->u.class_prop.class_id = LIT_MAGIC_STRING_BOOLEAN_UL;
    }

    ecma_builtin_obj_info_t *info_p = ecma_get_object_builtin_info (builtin_p);
    // The flag tells which of the two sizes the built-in part has. If it disagreed with the
    // allocated size, the bytes given back would not match the bytes taken.
    info_p->length_and_flags = builtins[i].extended ? ECMA_BUILTIN_INFO_EXTENDED_MASK : 0;

    char name[8];
    snprintf (name, sizeof (name), "b%zu", i);
    link (holder_p, name, builtin_p);
    ecma_deref_object (builtin_p);
  }
  return holder_p;
}

ecma_object_t *
make_external_and_array (ecma_object_t *target_p)
{
  ecma_object_t *func_p =
    ecma_create_object (target_p, ECMA_OBJECT_EXTERNAL_FUNCTION_SIZE, ECMA_OBJECT_TYPE_EXTERNAL_FUNCTION);
  ecma_object_t *array_p = ecma_create_object (NULL, ECMA_OBJECT_ARRAY_SIZE, ECMA_OBJECT_TYPE_ARRAY);
  // The path has two steps: the array reaches the function through a property, and the function
  // reaches the target through its prototype.
  link (array_p, "fn", func_p);
  ecma_deref_object (func_p);
  return array_p;
}

// To add a kind, supply a function that returns a record with one reference, links it to the
// target directly or through others, and drops its references to all helper records. A leftover
// reference would make the record and byte checks fail.
const kind_case_t kind_cases[] = {
  { "bound function with stored values", make_bound_with_values },
  { "bound function with a bound this", make_bound_with_this },
  { "script function with static code", make_static_function },
  { "arrow function", make_arrow },
  { "arrow function capturing a string", make_arrow_with_string_this },
  { "arguments object", make_arguments },
  { "typed array view", make_typed_view },
  { "class objects", make_class_objects },
  { "built-in objects", make_builtins },
  { "external function and array", make_external_and_array },
};
} // namespace

TEST_F (gc, every_kind_keeps_its_links_and_returns_its_bytes)
{
  for (const kind_case_t &c : kind_cases)
  {
    SCOPED_TRACE (c.name_p);
    // Taken anew for each case and before the target exists, so that a leak is reported under the
    // kind that caused it.
    const size_t before = heap_in_use ();
    const size_t records = ZORVY_CONTEXT (ecma_gc_objects_number);

    ecma_object_t *target_p = new_object ();
    ecma_object_t *record_p = c.make (target_p);
    // From here the target depends entirely on the links that the make function set up.
    ecma_deref_object (target_p);

    ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
    EXPECT_TRUE (is_live (target_p));

    ecma_deref_object (record_p);
    ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
    EXPECT_FALSE (is_live (target_p));
    // Also covers helper records such as scopes and holders, which the loop has no pointer to.
    EXPECT_EQ (ZORVY_CONTEXT (ecma_gc_objects_number), records);
    // Catches a payload value that was not released, and a record freed with a size other than the
    // one it was created with.
    EXPECT_EQ (heap_in_use (), before);
  }
}

TEST_F (gc, collector_leaves_no_lookup_cache_entry_behind)
{
  /* The cache knows a heap name by its record, so the same record names the
   * property in every lookup below. */
  ecma_string_t *name_p = heap_name ("cached");
  ecma_object_t *object_p = new_object ();
  ecma_create_named_data_property (object_p, name_p, ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE, NULL)->value =
    ecma_make_integer_value (1);
  // The object refers to itself, so it has to be reclaimed as a cycle while one of its properties
  // is in the cache.
  link (object_p, "other", object_p);

  ecma_property_t *property_p = ecma_find_named_property (object_p, name_p);
  ASSERT_NE (property_p, nullptr);
  // Confirms that the cache really holds an entry; otherwise the search after the run would prove
  // nothing.
  EXPECT_TRUE (ecma_is_property_lcached (property_p));

  // Computed while the object is alive. After the run it serves purely as a number to search for
  // in the cache.
  const zmem_cpointer_t object_cp = zmem_compress_pointer (object_p);
  ecma_deref_object (object_p);
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);

  for (uint32_t row = 0; row < ECMA_LCACHE_ROWS; row++)
  {
    for (uint32_t slot = 0; slot < ECMA_LCACHE_ROW_SLOTS; slot++)
    {
      EXPECT_NE (zorvy_global_hash_table.rows[row][slot].object_cp, object_cp);
    }
  }

  /* A new object in the same chunk with a property in the same place is
   * found through its own list, not through a stale entry. */
  ecma_object_t *again_p = new_object ();
  // The rest depends on the allocator reusing the freed chunk for a record of the same size. If
  // that changes, this check fails first and shows that the stale entry case is no longer
  // exercised.
  EXPECT_EQ (zmem_compress_pointer (again_p), object_cp);
  // Looked up before the property exists: an entry left from the old object has the same object
  // address and name, and would give a result here.
  EXPECT_EQ (ecma_find_named_property (again_p, name_p), nullptr);
  ecma_create_named_data_property (again_p, name_p, ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE, NULL)->value =
    ecma_make_integer_value (2);
  ecma_property_t *found_p = ecma_find_named_property (again_p, name_p);
  ASSERT_NE (found_p, nullptr);
  // The old object stored 1 under this name, so reading 2 shows that the new property was found.
  EXPECT_EQ (ECMA_PROPERTY_VALUE_PTR (found_p)->value, ecma_make_integer_value (2));

  ecma_deref_ecma_string (name_p);
  ecma_deref_object (again_p);
}

/* Heap bytes that bring the heap in use to at least the given size; the
 * block is the caller's to free. */
void *
grow_heap_to (size_t size)
{
  const size_t in_use = ZORVY_CONTEXT (zmem_heap_allocated_size);
  return size > in_use ? zmem_heap_alloc_block (size - in_use) : NULL;
}

TEST_F (gc, normal_requests_collect_only_after_enough_new_records_and_growth)
{
  std::vector<ecma_object_t *> roots;
  for (int i = 0; i < 200; i++)
  {
    roots.push_back (new_object ());
  }
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  const size_t live = ZORVY_CONTEXT (ecma_gc_objects_number);
  const size_t live_bytes = ZORVY_CONTEXT (zmem_heap_allocated_size);

  /* The next collection waits for the heap to grow by a quarter of what is
   * left alive, at least 16 KiB. */
  EXPECT_EQ (ZORVY_CONTEXT (ecma_gc_paced_size), live_bytes + std::max (live_bytes / 4, (size_t) 16 * 1024));
  void *growth_p = grow_heap_to (ZORVY_CONTEXT (ecma_gc_paced_size));
  const size_t growth_size = ZORVY_CONTEXT (zmem_heap_allocated_size) - live_bytes;

  ZORVY_CONTEXT (ecma_hashmap_alloc_level) = 2;
  ZORVY_CONTEXT (ecma_status_word) |= ECMA_STATUS_GC_ESCALATED;

  /* k new records collect once k * 16 > live + k: with k = live / 15 they
   * do not yet... */
  std::vector<ecma_object_t *> garbage;
  for (size_t k = 0; k < live / 15; k++)
  {
    garbage.push_back (new_object ());
    ecma_deref_object (garbage.back ());
  }
  EXPECT_LE (ZORVY_CONTEXT (ecma_gc_new_objects) * 16, ZORVY_CONTEXT (ecma_gc_objects_number));

  ecma_free_unused_memory (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  EXPECT_TRUE (is_live (garbage.back ())) << "too few new records: no collection";
  EXPECT_EQ (ZORVY_CONTEXT (ecma_hashmap_alloc_level), 1u);
  EXPECT_EQ (ZORVY_CONTEXT (ecma_status_word) & ECMA_STATUS_GC_ESCALATED, 0u);

  /* ...one more tips the balance. */
  garbage.push_back (new_object ());
  ecma_deref_object (garbage.back ());
  EXPECT_GT (ZORVY_CONTEXT (ecma_gc_new_objects) * 16, ZORVY_CONTEXT (ecma_gc_objects_number));

  ecma_free_unused_memory (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  EXPECT_EQ (ZORVY_CONTEXT (ecma_hashmap_alloc_level), 0u);
  EXPECT_EQ (ZORVY_CONTEXT (ecma_gc_objects_number), live);
  for (ecma_object_t *object_p : garbage)
  {
    EXPECT_FALSE (is_live (object_p));
  }

  ecma_free_unused_memory (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  EXPECT_EQ (ZORVY_CONTEXT (ecma_hashmap_alloc_level), 0u) << "the level stops at 0";

  /* Enough new records but a heap that has not grown enough: no collection
   * while the heap changes between the requests... */
  zmem_heap_free_block (growth_p, growth_size);
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  garbage.clear ();
  for (size_t k = 0; k < live; k++)
  {
    garbage.push_back (new_object ());
    ecma_deref_object (garbage.back ());
  }
  ASSERT_LT (ZORVY_CONTEXT (zmem_heap_allocated_size), ZORVY_CONTEXT (ecma_gc_paced_size));
  ecma_free_unused_memory (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  EXPECT_TRUE (is_live (garbage.back ())) << "the heap has not grown enough";
  garbage.push_back (new_object ());
  ecma_deref_object (garbage.back ());
  ecma_free_unused_memory (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  EXPECT_TRUE (is_live (garbage.back ()));

  /* ...but a second request that finds nothing changed follows a failed
   * allocation, and collects. */
  ecma_free_unused_memory (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  EXPECT_FALSE (is_live (garbage.back ()));
  EXPECT_EQ (ZORVY_CONTEXT (ecma_gc_objects_number), live);

  /* Growth by a quarter of a large live heap. */
  void *large_p = zmem_heap_alloc_block (4 * 1024 * 1024);
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  const size_t large_live = ZORVY_CONTEXT (zmem_heap_allocated_size);
  EXPECT_EQ (ZORVY_CONTEXT (ecma_gc_paced_size), large_live + large_live / 4);
  zmem_heap_free_block (large_p, 4 * 1024 * 1024);

  for (ecma_object_t *object_p : roots)
  {
    ecma_deref_object (object_p);
  }
}

TEST_F (gc, a_nearly_full_heap_is_collected_before_it_runs_out)
{
  /* With most of the heap alive, the growth allowed is half of what is left free. */
  std::vector<void *> blocks;
  while (ZORVY_CONTEXT (zmem_heap_allocated_size) < ZMEM_HEAP_AREA_BYTES - 4 * 1024 * 1024)
  {
    blocks.push_back (zmem_heap_alloc_block (1024 * 1024));
  }
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  const size_t live = ZORVY_CONTEXT (zmem_heap_allocated_size);
  EXPECT_EQ (ZORVY_CONTEXT (ecma_gc_paced_size), live + (ZMEM_HEAP_AREA_BYTES - live) / 2);

  for (void *block_p : blocks)
  {
    zmem_heap_free_block (block_p, 1024 * 1024);
  }
}

TEST_F (gc, an_allocation_that_fits_after_a_normal_collection_needs_no_high_one)
{
  ecma_object_t *mapped_p = object_with_hashmap ();

  /* Most of the heap in raw blocks, then garbage held by strings until less
   * than the request is left. */
  constexpr size_t request = 4 * 1024 * 1024;
  std::vector<void *> blocks;
  while (ZORVY_CONTEXT (zmem_heap_allocated_size) < ZMEM_HEAP_AREA_BYTES - 3 * request)
  {
    blocks.push_back (zmem_heap_alloc_block (1024 * 1024));
  }
  std::vector<ecma_object_t *> garbage;
  std::string text (64 * 1024, 'x');
  while (ZORVY_CONTEXT (zmem_heap_allocated_size) < ZMEM_HEAP_AREA_BYTES - request / 2)
  {
    garbage.push_back (new_object ());
    put (garbage.back (), "text", ecma_make_string_value (heap_name (text.c_str ())));
  }
  for (ecma_object_t *object_p : garbage)
  {
    ecma_deref_object (object_p);
  }

  void *block_p = zmem_heap_alloc_block_null_on_error (request);
  ASSERT_NE (block_p, nullptr);
  EXPECT_FALSE (is_live (garbage.back ()));
  EXPECT_EQ (ZORVY_CONTEXT (ecma_hashmap_alloc_level), 0u) << "no high-severity request was needed";
  EXPECT_TRUE (has_hashmap (mapped_p));

  zmem_heap_free_block (block_p, request);
  for (void *raw_p : blocks)
  {
    zmem_heap_free_block (raw_p, 1024 * 1024);
  }
  ecma_deref_object (mapped_p);
}

TEST_F (gc, high_requests_escalate_the_level_and_drop_every_map)
{
  ecma_object_t *object_p = object_with_hashmap ();
  ecma_object_t *env_p = ecma_create_decl_lex_env (NULL);
  char name[16];
  for (int i = 0; i < 40; i++)
  {
    snprintf (name, sizeof (name), "v%d", i);
    // Undefined values own nothing; the 40 bindings are there to make the list long enough for a
    // map, which the lookup of the missing name then builds.
    put (env_p, name, ECMA_VALUE_UNDEFINED);
  }
  ecma_string_t *missing_p = heap_name ("missing");
  EXPECT_EQ (ecma_find_named_property (env_p, missing_p), nullptr);
  ASSERT_TRUE (has_hashmap (object_p) && has_hashmap (env_p));

  /* One high request: level 1, escalated; a normal one in between resets the
   * escalation, so the next high one only adds one. */
  const struct
  {
    // Each row gives the request and the state expected after it. The rows build on one another,
    // so their order matters: a high request at level 3 after a normal one gives 3 + 1 = 4, and
    // two normal ones then lead to 3 and 2.
    zmem_severity_t severity;
    uint8_t level;
    bool escalated;
  } steps[] = {
    { ZMEM_FREE_UNUSED_MEMORY_SEVERITY_HIGH, 1, true },
    { ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL, 0, false },
    { ZMEM_FREE_UNUSED_MEMORY_SEVERITY_HIGH, 1, true },
    { ZMEM_FREE_UNUSED_MEMORY_SEVERITY_HIGH, 4, true }, /* twice in a row: straight to 4 */
    { ZMEM_FREE_UNUSED_MEMORY_SEVERITY_HIGH, 4, true },
    { ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL, 3, false },
    { ZMEM_FREE_UNUSED_MEMORY_SEVERITY_HIGH, 4, true },
    { ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL, 3, false },
    { ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL, 2, false },
  };

  for (size_t i = 0; i < sizeof (steps) / sizeof (steps[0]); i++)
  {
    ecma_free_unused_memory (steps[i].severity);
    EXPECT_EQ (ZORVY_CONTEXT (ecma_hashmap_alloc_level), steps[i].level) << i;
    EXPECT_EQ ((ZORVY_CONTEXT (ecma_status_word) & ECMA_STATUS_GC_ESCALATED) != 0, steps[i].escalated) << i;
    // The first high request drops both maps. No lookup happens inside the loop, so they stay away
    // in the later steps as well.
    EXPECT_FALSE (has_hashmap (object_p) || has_hashmap (env_p)) << i;
  }

  /* No map is built while the level is up, whatever the lookup walks. */
  EXPECT_EQ (ecma_find_named_property (object_p, missing_p), nullptr);
  EXPECT_FALSE (has_hashmap (object_p));

  ecma_deref_ecma_string (missing_p);
  ecma_deref_object (env_p);
  ecma_deref_object (object_p);
}

namespace
{
/* Host callbacks that call back into the engine while the collector runs. */
void reentrant_free (void *native_p);
// The descriptor names the callback and the callback attaches the descriptor to new records, which
// is why the function is declared ahead of its body.
const zorvy_native_type_t reentrant_type = { reentrant_free };
int reentry_calls;
// Every entry stands for one reference that the test must release, so a record appears as often as
// a callback took a reference to it.
std::vector<ecma_object_t *> kept_by_host;
// Null switches off the part of the callback that uses it. It must be cleared before the survivor
// is freed, or a later callback would reference a dead record.
ecma_object_t *survivor_p;

/* The native pointer is the generation: the first one makes one more. */
void
reentrant_free (void *native_p)
{
  reentry_calls++;

  /* A request for another collection while this one frees is ignored. */
  zorvy_gc ();
  ecma_free_unused_memory (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_HIGH);

  /* New records, one kept and one dropped at once. */
  ecma_object_t *kept_p = new_object ();
  put (kept_p, "made in a callback", ecma_make_string_value (heap_name ("text made in a callback")));
  kept_by_host.push_back (kept_p);
  ecma_deref_object (new_object ());

  /* A record that was found reachable in this very run: the host takes a
   * reference and keeps it past the run. */
  if (survivor_p != NULL)
  {
    ecma_ref_object (survivor_p);
    kept_by_host.push_back (survivor_p);
  }

  /* Garbage with a callback of its own, for the next run. */
  if (native_p == NULL)
  {
    ecma_object_t *with_native_p = new_object ();
    // The pointer value 1 marks the second generation. Its callbacks take the other branch and
    // attach no further callback, so the series ends after one more run.
    ecma_create_native_pointer_property (with_native_p, (void *) 1, &reentrant_type);
    ecma_deref_object (with_native_p);
  }
  else
  {
    ecma_deref_object (new_object ());
  }
}

} // namespace

TEST_F (gc, host_callbacks_that_reenter_leave_the_lists_sound)
{
  // These variables belong to the file and not to the fixture, so they are not reset between tests
  // by themselves.
  reentry_calls = 0;
  kept_by_host.clear ();

  ecma_object_t *root_p = new_object ();
  survivor_p = new_object ();
  link (root_p, "survivor", survivor_p);
  ecma_deref_object (survivor_p); /* reachable, but with no reference of its own */

  for (int i = 0; i < 20; i++)
  {
    ecma_object_t *object_p = new_object ();
    ecma_create_native_pointer_property (object_p, NULL, &reentrant_type);
    // The self link makes each of the 20 records a cycle, so the callbacks run from a real
    // collection and not because a count reached zero.
    link (object_p, "self", object_p);
    ecma_deref_object (object_p);
  }

  const size_t records = ZORVY_CONTEXT (ecma_gc_objects_number);
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);

  EXPECT_EQ (reentry_calls, 20);
  EXPECT_EQ (ZORVY_CONTEXT (ecma_status_word) & ECMA_STATUS_GC_RUNNING, 0u);
  // Records were added to the list while others were being removed, so the chain and the counter
  // must still agree.
  EXPECT_EQ (list_length (), ZORVY_CONTEXT (ecma_gc_objects_number));
  /* 20 freed; each callback left 3 records behind (one kept, two garbage). */
  EXPECT_EQ (ZORVY_CONTEXT (ecma_gc_objects_number), records - 20 + 20 * 3);
  // The survivor had no reference before the run, and each of the 20 callbacks took one.
  EXPECT_EQ (refs (survivor_p), 20u);

  // The list has 40 entries: 20 new records and the survivor 20 times. One release for each entry
  // brings all the counts back to zero.
  for (ecma_object_t *object_p : kept_by_host)
  {
    EXPECT_TRUE (is_live (object_p));
    ecma_deref_object (object_p);
  }
  kept_by_host.clear ();
  // The next run frees the survivor along with the root, and the callbacks in that run must not
  // touch it.
  survivor_p = NULL;

  ecma_deref_object (root_p);
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL); /* the callbacks' garbage: 20 more callbacks */
  EXPECT_EQ (reentry_calls, 40);

  while (!kept_by_host.empty ())
  {
    std::vector<ecma_object_t *> kept;
    // Emptied before the run, so that records added by callbacks would land in a fresh list and be
    // handled in the next pass. The second generation left 20 kept records but no callbacks, so
    // one pass is enough.
    kept.swap (kept_by_host);
    for (ecma_object_t *object_p : kept)
    {
      ecma_deref_object (object_p);
    }
    ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  }
  EXPECT_EQ (list_length (), ZORVY_CONTEXT (ecma_gc_objects_number));
}

namespace
{
// Counts callbacks during the stress run, to be compared with the number of native pointers
// attached.
size_t stress_freed;

void
count_free (void *native_p)
{
  ZORVY_UNUSED (native_p);
  stress_freed++;
}

const zorvy_native_type_t stress_type = { count_free };
} // namespace

TEST_F (gc, stress_many_records_under_memory_pressure)
{
  /* Only the memory manager's pressure calls collect here: every 8 KiB the
   * heap grows past its limit, the runtime's callback runs. */
  constexpr int rounds = 1000000; /* two million records, over four million properties */
  stress_freed = 0;
  const size_t base = ZORVY_CONTEXT (ecma_gc_objects_number);

  ecma_object_t *keep_p = new_object ();
  ecma_string_t *names[8];
  char text[16];
  for (int i = 0; i < 8; i++)
  {
    snprintf (text, sizeof (text), "name%d", i);
    names[i] = heap_name (text);
  }

  size_t most_records = 0;
  size_t native_count = 0;

  for (int i = 0; i < rounds; i++)
  {
    // Every third record has the long-lived record as its prototype, so dead records often point
    // at a live one, and it must come through with its reference count intact.
    ecma_object_t *object_p = new_object (i % 3 == 0 ? keep_p : NULL);
    ecma_object_t *other_p = new_object (object_p);

    /* A cycle, an owned string, a boxed number and a shared heap name. */
    ecma_create_named_data_property (object_p, names[i % 8], ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE, NULL)
      ->value = ecma_make_object_value (other_p);
    // The offsets 1 and 2 give the second record two different names, wrapping at eight: for i = 7
    // they are names[0] and names[1].
    ecma_create_named_data_property (other_p, names[(i + 1) % 8], ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE, NULL)
      ->value = ecma_make_object_value (object_p);
    ecma_create_named_data_property (other_p, names[(i + 2) % 8], ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE, NULL)
      ->value = ecma_make_number_value ((ecma_number_t) i + (ecma_number_t) 0.5);
    ecma_create_named_data_property (object_p,
                                     ecma_get_ecma_string_from_uint32 ((uint32_t) i % 1000),
                                     ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE,
                                     NULL)
      ->value = ecma_make_string_value (heap_name ("a string owned by the property"));

    if (i % 1000 == 0)
    {
      /* Now and then a long list, whose lookups build a map. */
      for (uint32_t k = 0; k < 40; k++)
      {
        // These names run from 1000 to 1039 and do not clash with the shared names already on this
        // record.
        ecma_create_named_data_property (
          other_p, ecma_get_ecma_string_from_uint32 (k + 1000), ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE, NULL);
      }
      EXPECT_NE (ecma_find_named_property (other_p, ecma_get_ecma_string_from_uint32 (1000)), nullptr);
    }

    if (i % 7 == 0)
    {
      // Attached to one member of the cycle in every seventh round, from 0 to 999999, which makes
      // 142858 callbacks expected in total.
      ecma_create_native_pointer_property (other_p, other_p, &stress_type);
      native_count++;
    }

    // Both references are held until the pair is complete, because any allocation above may start
    // a collection. After these releases nothing but the cycle itself refers to the two records.
    ecma_deref_object (object_p);
    ecma_deref_object (other_p);

    // Sampled once per round. The peak must stay below 100000 although two million records are
    // created, which is possible only if collections keep happening along the way.
    if (ZORVY_CONTEXT (ecma_gc_objects_number) > most_records)
    {
      most_records = ZORVY_CONTEXT (ecma_gc_objects_number);
    }
  }

  /* Pressure alone kept the live set small. */
  EXPECT_LT (most_records, (size_t) 100000);

  for (int i = 0; i < 8; i++)
  {
    ecma_deref_ecma_string (names[i]);
  }
  ecma_deref_object (keep_p);
  // Clears what the last pressure call left, so that each attached callback has run exactly once
  // by the time the totals are compared.
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  EXPECT_EQ (stress_freed, native_count);
  EXPECT_EQ (ZORVY_CONTEXT (ecma_gc_objects_number), base);
}
