/* Native handles and native pointers: attaching, replacing, looking up, and the free callbacks of the collector. */
#include <gtest/gtest.h>

#include <string>

#include "ecma-gc.h"
#include "ecma-helpers.h"
#include "lit-magic-strings.h"
#include "zmem.h"

namespace
{
// Checks how native data is attached to an engine object and which free callbacks run once the
// collector reclaims it. The callbacks append to one shared log string, so a test compares text to
// see which of them ran, in what order and how often. The fixture starts the engine with one fresh
// object. A test attaches handles or pointers to it, drops and collects it through release, then
// reads the log, which is emptied before each test.
std::string events;

void
handle_free (uintptr_t handle)
{
  events += "handle:" + std::to_string (handle) + ";";
}

void
first_free (void *native_p)
{
  events += "first:" + std::to_string ((uintptr_t) native_p) + ";";
}

void
second_free (void *native_p)
{
  events += "second:" + std::to_string ((uintptr_t) native_p) + ";";
}

// A record keeps the address of its type, as the replacing test shows by comparing it with
// &second_type, so these must outlive the objects that use them.
const zorvy_native_type_t first_type = { first_free };
const zorvy_native_type_t second_type = { second_free };
const zorvy_native_type_t silent_type = { NULL };

class native_pointers : public ::testing::Test
{
protected:
  void SetUp () override
  {
    events.clear ();
    zorvy_init (ZORVY_START_PLAIN);
    // The reference from creation keeps the object alive through collections until release drops
    // it.
    object_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
  }

  void TearDown () override
  {
    if (object_p != NULL)
    {
      ecma_deref_object (object_p);
    }
    zorvy_cleanup ();
  }

  /* Drops the object and collects it. */
  void release (void)
  {
    ecma_deref_object (object_p);
    // Null tells TearDown that the reference is already gone; a second deref would be one too
    // many.
    object_p = NULL;
    ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  }

  // Walks the chain of property pairs and counts slots whose type marks a named property. Hidden
  // handle and pointer properties count, the unused half of a pair does not. Needs a live
  // object_p.
  uint32_t named_properties (void)
  {
    uint32_t count = 0;
    ecma_property_list_header_t *iter_p =
      zmem_cp_get_or_null<ecma_property_list_header_t> (object_p->props_or_binding_cp);

    for (; iter_p != NULL; iter_p = zmem_cp_get_or_null<ecma_property_list_header_t> (iter_p->next_item_cp))
    {
      for (uint32_t i = 0; i < ECMA_PROPERTY_PAIR_ITEM_COUNT; i++)
      {
        count += ECMA_PROPERTY_IS_NAMED_PROPERTY (iter_p->types[i]) ? 1 : 0;
      }
    }
    return count;
  }

  ecma_object_t *object_p;
};
} // namespace

TEST_F (native_pointers, handle_is_kept_in_a_hidden_property_and_freed_with_its_object)
{
  EXPECT_EQ (ecma_get_native_pointer_value (object_p, LIT_INTERNAL_MAGIC_STRING_NATIVE_HANDLE), nullptr);
  // True means that a new property was made; replacing an existing one gives false.
  EXPECT_TRUE (ecma_create_native_handle_property (object_p, 42, handle_free));

  ecma_native_record_t *record_p = ecma_get_native_pointer_value (object_p, LIT_INTERNAL_MAGIC_STRING_NATIVE_HANDLE);
  ASSERT_NE (record_p, nullptr);
  EXPECT_EQ ((uintptr_t) record_p->native_data, 42u);
  EXPECT_EQ (record_p->cb_or_info.handle_free_cb, handle_free);
  EXPECT_EQ (ecma_get_native_pointer_value (object_p, LIT_INTERNAL_MAGIC_STRING_NATIVE_POINTER), nullptr)
    << "a handle is not a pointer";

  /* Writable only: neither enumerable nor configurable. */
  ecma_property_t *property_p =
    ecma_find_named_property (object_p, ecma_get_magic_string (LIT_INTERNAL_MAGIC_STRING_NATIVE_HANDLE));
  ASSERT_NE (property_p, nullptr);
  EXPECT_EQ (ECMA_PROPERTY_GET_TYPE (*property_p), ECMA_PROPERTY_TYPE_NAMEDDATA);
  EXPECT_TRUE (ecma_is_property_writable (*property_p));
  EXPECT_FALSE (ecma_is_property_enumerable (*property_p));
  EXPECT_FALSE (ecma_is_property_configurable (*property_p));

  /* Surviving collections leave the callback alone. */
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_HIGH);
  EXPECT_EQ (events, "");

  release ();
  EXPECT_EQ (events, "handle:42;");
}

TEST_F (native_pointers, replacing_keeps_one_property_and_only_the_last_callback_runs_once)
{
  int data_a = 0, data_b = 0;

  EXPECT_TRUE (ecma_create_native_pointer_property (object_p, &data_a, &first_type));
  EXPECT_FALSE (ecma_create_native_pointer_property (object_p, &data_b, &second_type));
  EXPECT_EQ (named_properties (), 1u);

  ecma_native_record_t *record_p = ecma_get_native_pointer_value (object_p, LIT_INTERNAL_MAGIC_STRING_NATIVE_POINTER);
  ASSERT_NE (record_p, nullptr);
  EXPECT_EQ (record_p->native_data, &data_b);
  EXPECT_EQ (record_p->cb_or_info.type_p, &second_type);
  EXPECT_EQ (events, "") << "the replaced pointer is not freed";

  /* The handle too is replaced in place. */
  EXPECT_TRUE (ecma_create_native_handle_property (object_p, 1, handle_free));
  // Replaces handle_free with no callback, so the final log must not mention a handle at all.
  EXPECT_FALSE (ecma_create_native_handle_property (object_p, 2, NULL));
  EXPECT_EQ (named_properties (), 2u);

  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  release ();
  EXPECT_EQ (events, "second:" + std::to_string ((uintptr_t) &data_b) + ";");
}

TEST_F (native_pointers, both_callbacks_run_in_the_order_of_the_pair_list)
{
  /* The handle takes slot 1 of a new pair, the pointer then slot 0 of the
   * same pair, and the collector frees slot 0 first. */
  ecma_create_native_handle_property (object_p, 7, handle_free);
  // 8 is no real address; first_free only prints the value, so nothing reads through it.
  ecma_create_native_pointer_property (object_p, (void *) 8, &first_type);
  release ();
  EXPECT_EQ (events, "first:8;handle:7;");

  /* With a third property in between, the order of creation is reversed
   * across pairs: the newest pair comes first. */
  object_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
  events.clear ();
  // This takes one slot of the first pair and the length property the other, so the handle has to
  // open a second pair, which is freed first.
  ecma_create_native_pointer_property (object_p, (void *) 1, &second_type);
  ecma_create_named_data_property (
    object_p, ecma_get_magic_string (LIT_MAGIC_STRING_LENGTH), ECMA_PROPERTY_ATTR_WRITABLE, NULL);
  ecma_create_native_handle_property (object_p, 2, handle_free);
  release ();
  EXPECT_EQ (events, "handle:2;second:1;");
}

TEST_F (native_pointers, missing_type_or_callback_calls_nothing_and_still_frees_the_record)
{
  const struct
  {
    const char *name_p;
    const zorvy_native_type_t *type_p;
  } cases[] = {
    { "no type information", NULL },
    { "type without on_free", &silent_type },
  };

  for (const auto &c : cases)
  {
    SCOPED_TRACE (c.name_p);
    // The first round left object_p null through release. The new object must exist before the
    // heap is measured, because the check below counts on it.
    if (object_p == NULL)
    {
      object_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
    }

    // Empty pool chunks would count as allocated, so they are given back before both readings.
    zmem_pools_collect_empty ();
    const size_t before = ZORVY_CONTEXT (zmem_heap_allocated_size);

    ecma_create_native_pointer_property (object_p, (void *) 5, c.type_p);
    ecma_create_native_handle_property (object_p, 6, NULL);
    release ();

    zmem_pools_collect_empty ();
    // The first reading includes the live object and the second does not, so the heap must have
    // shrunk by exactly one ecma_object_t. A leaked pair or record would make the sum too large.
    EXPECT_EQ (ZORVY_CONTEXT (zmem_heap_allocated_size) + sizeof (ecma_object_t), before)
      << "the object, its pair and both records are freed";
    EXPECT_EQ (events, "");
  }
}

TEST_F (native_pointers, hidden_properties_hold_records_not_values)
{
  /* A pointer whose bits read as an object value: the collector must neither
   * mark through it nor release it as a value. */
  ecma_object_t *other_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
  const ecma_value_t lookalike = ecma_make_object_value (other_p);
  ecma_create_native_pointer_property (object_p, (void *) (uintptr_t) lookalike, &first_type);
  // Drops the only reference to other_p; the equal bits in the record must not count as one.
  ecma_deref_object (other_p);

  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);

  bool other_live = false;
  for (ecma_object_t *iter_p = ZORVY_CONTEXT (ecma_gc_objects_head); iter_p != NULL;
       iter_p = zmem_cp_get_or_null<ecma_object_t> (iter_p->gc_chain_cp))
  {
    // other_p may be freed by now, so it is only compared as an address and not read.
    other_live = other_live || iter_p == other_p;
  }
  EXPECT_FALSE (other_live);

  ecma_native_record_t *record_p = ecma_get_native_pointer_value (object_p, LIT_INTERNAL_MAGIC_STRING_NATIVE_POINTER);
  ASSERT_NE (record_p, nullptr);
  EXPECT_EQ ((uintptr_t) record_p->native_data, (uintptr_t) lookalike);

  release ();
  EXPECT_EQ (events, "first:" + std::to_string ((uintptr_t) lookalike) + ";");
}
