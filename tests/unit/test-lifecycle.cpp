/* Engine life cycle, host context data, features and memory answers. */
#include <gtest/gtest.h>

#include <string>

#include "zmem.h"
#include "zorvy-api.h"

namespace
{
// Shared log of the kind callbacks. The tests that compare it clear it before zorvy_init, so the
// whole string shows both the order and the number of calls.
std::string events;

void
a_create (void *data_p)
{
  EXPECT_EQ (*(uint64_t *) data_p, 0u); /* zero-filled before on_create */
  *(uint64_t *) data_p = 0xA;
  events += "+A";
}

void
a_destroy (void *data_p)
{
  // The value stored by a_create must still be there, so the block has to keep its content until
  // on_destroy has run.
  EXPECT_EQ (*(uint64_t *) data_p, 0xAu);
  events += "-A";
}

void
b_destroy (void *)
{
  events += "-B";
  /* The engine is still fully usable here. */
  void *p = zmem_heap_alloc_block (32);
  zmem_heap_free_block (p, 32);
}

const zorvy_user_data_kind_t kind_a = { a_create, a_destroy, sizeof (uint64_t) };
// With no on_create, the zero check on this block in the test sees exactly what the engine itself
// put there.
const zorvy_user_data_kind_t kind_b = { NULL, b_destroy, 100 };
const zorvy_user_data_kind_t kind_empty = { NULL, NULL, 0 };
} // namespace

TEST (lifecycle, context_data_one_block_per_kind_destroyed_newest_first)
{
  events.clear ();
  zorvy_init (ZORVY_START_PLAIN);

  void *a = zorvy_get_context_data (&kind_a);
  // A second request with the same kind address returns the block made before. The log still
  // holding a single "+A" shows that on_create did not run again.
  EXPECT_EQ (zorvy_get_context_data (&kind_a), a);
  EXPECT_EQ (events, "+A");

  uint8_t *b = (uint8_t *) zorvy_get_context_data (&kind_b);
  for (int i = 0; i < 100; i++)
  {
    EXPECT_EQ (b[i], 0);
  }
  EXPECT_EQ (zorvy_get_context_data (&kind_a), a);

  /* Even an empty kind gets an item; its data sits right behind the two link words. */
  void *e = zorvy_get_context_data (&kind_empty);
  // The newest item sits at the list head, so the head is now the item of kind_empty. With 8-byte
  // pointers its data starts 16 bytes further on.
  EXPECT_EQ ((uint8_t *) e, (uint8_t *) ZORVY_CONTEXT (api_user_data_head) + 2 * sizeof (void *));

  zorvy_cleanup ();
  // kind_empty goes first but has no callback and leaves no mark; then come b and a, which gives
  // "-B-A".
  EXPECT_EQ (events, "+A-B-A");
}

TEST (lifecycle, restart_gives_a_fresh_engine)
{
  events.clear ();
  zorvy_init (ZORVY_START_DUMP_BYTE_CODE);
  EXPECT_EQ (ZORVY_CONTEXT (api_init_flags), ZORVY_START_DUMP_BYTE_CODE);
  EXPECT_NE (ZORVY_CONTEXT (ecma_status_word) & ECMA_STATUS_API_READY, 0u);
  zorvy_get_context_data (&kind_a);
  zorvy_gc ();
  zorvy_cleanup ();
  // The context is read after cleanup here, so its storage must outlive the engine run.
  EXPECT_EQ (ZORVY_CONTEXT (ecma_status_word) & ECMA_STATUS_API_READY, 0u);

  zorvy_init (ZORVY_START_PLAIN);
  EXPECT_EQ (ZORVY_CONTEXT (api_init_flags), ZORVY_START_PLAIN);
  EXPECT_EQ (ZORVY_CONTEXT (api_user_data_head), nullptr);
  EXPECT_EQ (ZORVY_CONTEXT (lit_magic_string_ex_count), 0u);
  zorvy_get_context_data (&kind_a); /* a new block, created again */
  zorvy_cleanup ();
  // One create and destroy pair for each run; a block carried over the restart would lose the
  // middle "-A+A".
  EXPECT_EQ (events, "+A-A+A-A");
}

TEST (lifecycle, context_data_needs_a_running_engine)
{
  EXPECT_EQ (zorvy_get_context_data (&kind_a), nullptr);
  zorvy_init (ZORVY_START_PLAIN);
  zorvy_cleanup ();
  EXPECT_EQ (zorvy_get_context_data (&kind_a), nullptr);
}

TEST (lifecycle, unguarded_answers)
{
  /* These work whether or not the engine runs. */
  const bool expected[ZORVY_FEATURE__COUNT] = { true, false, true, false, true, true, true, true, false, false };
  // The loop index is both the feature id and the position in expected, so the table must follow
  // the order of the enum.
  for (int id = 0; id < ZORVY_FEATURE__COUNT; id++)
  {
    EXPECT_EQ (zorvy_is_feature_enabled ((zorvy_feature_id_t) id), expected[id]) << id;
  }

  size_t heap = 0, stack = 0;
  zorvy_get_memory_limits (&heap, &stack);
  // This is 0x400 more than the 0x4000000 bytes that static_records expects for zorvy_global_heap.
  EXPECT_EQ (heap, 0x4000400u);
  EXPECT_EQ (stack, 0x200000u);

  // Nonzero marks: the call returns false and must leave them alone, whether the engine is stopped
  // or running.
  zorvy_heap_usage_t stats = { 1, 2, 3 };
  EXPECT_FALSE (zorvy_get_memory_stats (&stats));
  zorvy_init (ZORVY_START_PLAIN);
  EXPECT_FALSE (zorvy_get_memory_stats (&stats));
  zorvy_cleanup ();
  EXPECT_EQ (stats.size, 1u);
  EXPECT_EQ (stats.peak_allocated_bytes, 3u);

  EXPECT_EQ (zorvy_create_instance (1024, NULL, NULL), nullptr);
  zorvy_set_vm_exec_stop_callback (NULL, NULL, 1);
}

TEST (lifecycle, feature_id_out_of_range_is_not_there)
{
  EXPECT_FALSE (zorvy_is_feature_enabled (ZORVY_FEATURE__COUNT)); /* other ints: tests/c99/api-limits.c */
}

TEST (lifecycle, static_records)
{
  EXPECT_EQ (sizeof (zorvy_global_heap), 0x4000000u);
  EXPECT_EQ ((uintptr_t) &zorvy_global_heap % 8, 0u);
}
