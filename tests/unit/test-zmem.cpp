/* Memory manager: first fit, coalescing, the search start, pools, the reclaim driver and exhaustion. */
#include <gtest/gtest.h>

#include <string.h>
#include <vector>

#include "zmem.h"

namespace
{
/* One free region as (offset into the area, size). */
struct region_t
{
  size_t offset;
  uint32_t size;
  bool operator== (const region_t &other) const
  {
    return offset == other.offset && size == other.size;
  }
};

uint8_t *
region_address (uint32_t next_offset)
{
#if ZORVY_CPOINTER_IS_ADDRESS
  return (uint8_t *) (uintptr_t) next_offset;
#else
  return zorvy_global_heap.area + next_offset;
#endif
}

std::vector<region_t>
free_regions ()
{
  std::vector<region_t> regions;
  uint32_t next = zorvy_global_heap.free_list_head.next_offset;
  while (next != ZMEM_HEAP_END_OF_LIST)
  {
    zmem_heap_region_t *r = (zmem_heap_region_t *) region_address (next);
    regions.push_back ({ (size_t) ((uint8_t *) r - zorvy_global_heap.area), r->size });
    next = r->next_offset;
  }
  return regions;
}

size_t
area_offset (const void *p)
{
  return (size_t) ((const uint8_t *) p - zorvy_global_heap.area);
}

std::vector<int> callback_log;

void
recording_callback (zmem_severity_t severity)
{
  callback_log.push_back ((int) severity);
}

/* Runs with the engine started and the test's own reclaim callback in the slot. */
class zmem_test : public testing::Test
{
protected:
  zmem_free_unused_memory_cb_t saved_callback = NULL;

  void SetUp () override
  {
    zorvy_init (ZORVY_START_PLAIN);
    saved_callback = ZORVY_CONTEXT (zmem_free_unused_memory_callback);
    ZORVY_CONTEXT (zmem_free_unused_memory_callback) = NULL;
    callback_log.clear ();
  }

  void TearDown () override
  {
    ZORVY_CONTEXT (zmem_free_unused_memory_callback) = saved_callback;
    zorvy_cleanup ();
  }
};

/* Layout tests run on the memory manager alone, so no runtime block is in the heap. */
class zmem_bare_test : public testing::Test
{
protected:
  void SetUp () override
  {
    memset (&zorvy_global_context, 0, sizeof (zorvy_global_context));
    zmem_init ();
  }

  void TearDown () override
  {
    zmem_finalize ();
  }
};
} // namespace

TEST_F (zmem_bare_test, first_allocation_and_limit_steps)
{
  EXPECT_EQ (ZORVY_CONTEXT (zmem_heap_limit), 8192u);
  EXPECT_EQ (free_regions (), (std::vector<region_t>{ { 0, 0x3FFFFF8u } }));

  void *a = zmem_heap_alloc_block (16);
  EXPECT_EQ (area_offset (a), 0u);
  EXPECT_EQ (free_regions (), (std::vector<region_t>{ { 16, 0x3FFFFF8u - 16 } }));
  EXPECT_EQ (ZORVY_CONTEXT (zmem_heap_limit), 8192u);

  /* Sizes round up to 8; reaching 8192 exactly moves the limit at that allocation. */
  void *b = zmem_heap_alloc_block (8192 - 16 - 3);
  EXPECT_EQ (ZORVY_CONTEXT (zmem_heap_allocated_size), 8192u);
  EXPECT_EQ (ZORVY_CONTEXT (zmem_heap_limit), 16384u);

  zmem_heap_free_block (b, 8192 - 16 - 3);
  zmem_heap_free_block (a, 16);
  EXPECT_EQ (free_regions (), (std::vector<region_t>{ { 0, 0x3FFFFF8u } }));
  EXPECT_EQ (ZORVY_CONTEXT (zmem_heap_limit), 0u);
  EXPECT_EQ (ZORVY_CONTEXT (zmem_heap_allocated_size), 0u);
}

TEST_F (zmem_bare_test, first_fit_coalescing_and_single_units)
{
  void *b[6];
  for (int i = 0; i < 6; i++)
  {
    b[i] = zmem_heap_alloc_block (32);
    EXPECT_EQ (area_offset (b[i]), (size_t) i * 32);
  }
  const uint32_t rest = 0x3FFFFF8u - 6 * 32;

  zmem_heap_free_block (b[1], 32);
  zmem_heap_free_block (b[3], 32);
  EXPECT_EQ (free_regions (), (std::vector<region_t>{ { 32, 32 }, { 96, 32 }, { 192, rest } }));

  /* Freeing between two free regions merges all three. */
  zmem_heap_free_block (b[2], 32);
  EXPECT_EQ (free_regions (), (std::vector<region_t>{ { 32, 96 }, { 192, rest } }));

  /* First fit: 40 bytes come from the lowest region large enough, from its start. */
  void *c = zmem_heap_alloc_block (40);
  EXPECT_EQ (area_offset (c), 32u);
  EXPECT_EQ (free_regions (), (std::vector<region_t>{ { 72, 56 }, { 192, rest } }));

  /* A single unit always comes from the lowest region without a walk. */
  void *d = zmem_heap_alloc_block (5);
  EXPECT_EQ (area_offset (d), 72u);
  EXPECT_EQ (free_regions (), (std::vector<region_t>{ { 80, 48 }, { 192, rest } }));

  /* Next to the higher region only: merges upward. */
  zmem_heap_free_block (b[5], 32);
  EXPECT_EQ (free_regions (), (std::vector<region_t>{ { 80, 48 }, { 160, rest + 32 } }));

  /* A request larger than the low region skips it. */
  void *e = zmem_heap_alloc_block (64);
  EXPECT_EQ (area_offset (e), 160u);

  zmem_heap_free_block (e, 64);
  zmem_heap_free_block (d, 8);
  zmem_heap_free_block (c, 40);
  zmem_heap_free_block (b[4], 32);
  zmem_heap_free_block (b[0], 32);
  EXPECT_EQ (free_regions (), (std::vector<region_t>{ { 0, 0x3FFFFF8u } }));
}

TEST_F (zmem_test, frees_walk_from_the_search_start)
{
  /* Many scattered frees in ascending order: each starts where the previous stopped,
   * and the list stays ordered and coalesced whatever the order of frees. */
  constexpr int count = 2000;
  static void *blocks[count];
  size_t before = ZORVY_CONTEXT (zmem_heap_allocated_size);
  for (int i = 0; i < count; i++)
  {
    blocks[i] = zmem_heap_alloc_block (24);
  }
  for (int i = 0; i < count; i += 2)
  {
    zmem_heap_free_block (blocks[i], 24);
    EXPECT_LT ((uintptr_t) ZORVY_CONTEXT (zmem_heap_search_start_p), (uintptr_t) blocks[i] + 1);
  }
  for (int i = count - 1; i > 0; i -= 2)
  {
    zmem_heap_free_block (blocks[i], 24);
  }
  EXPECT_EQ (ZORVY_CONTEXT (zmem_heap_allocated_size), before);

  std::vector<region_t> regions = free_regions ();
  for (size_t i = 1; i < regions.size (); i++)
  {
    EXPECT_GT (regions[i].offset, regions[i - 1].offset + regions[i - 1].size) << "adjacent or overlapping";
  }
}

TEST_F (zmem_test, pools_are_lifo_and_return_to_the_heap)
{
  size_t before = ZORVY_CONTEXT (zmem_heap_allocated_size);
  void *a = zmem_pools_alloc (16);
  void *b = zmem_pools_alloc (12);
  void *c = zmem_pools_alloc (8);
  void *d = zmem_pools_alloc (1);
  EXPECT_EQ (ZORVY_CONTEXT (zmem_heap_allocated_size), before + 48);

  zmem_pools_free (a, 16);
  zmem_pools_free (b, 12);
  EXPECT_EQ (zmem_pools_alloc (16), b); /* last in, first out */
  EXPECT_EQ (zmem_pools_alloc (9), a);

  zmem_pools_free (c, 8);
  zmem_pools_free (d, 8);
  /* Pooled chunks still count as allocated until the pools are emptied. */
  EXPECT_EQ (ZORVY_CONTEXT (zmem_heap_allocated_size), before + 48);
  zmem_pools_free (a, 16);
  zmem_pools_free (b, 16);

  zmem_run_free_unused_memory_callbacks (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  EXPECT_EQ (ZORVY_CONTEXT (zmem_free_8_byte_chunk_p), nullptr);
  EXPECT_EQ (ZORVY_CONTEXT (zmem_free_16_byte_chunk_p), nullptr);
  EXPECT_EQ (ZORVY_CONTEXT (zmem_heap_allocated_size), before);
}

TEST_F (zmem_test, compressed_pointers)
{
  void *p = zmem_heap_alloc_block (8);
  zmem_cpointer_t cp = zmem_compress_pointer (p);
  EXPECT_NE (cp, ZMEM_CP_NULL);
#if ZORVY_CPOINTER_IS_ADDRESS
  EXPECT_EQ (cp, (zmem_cpointer_t) (uintptr_t) p);
#else
  EXPECT_EQ (cp, (zmem_cpointer_t) (((uint8_t *) p - (uint8_t *) &zorvy_global_heap) >> 3));
  EXPECT_GE (zmem_compress_pointer (zorvy_global_heap.area), 1u);
#endif
  EXPECT_EQ (zmem_decompress_pointer (cp), p);
  EXPECT_EQ (zmem_cp_set_or_null (nullptr), ZMEM_CP_NULL);
  EXPECT_EQ (zmem_cp_get_or_null<void> (ZMEM_CP_NULL), nullptr);

  EXPECT_TRUE (zmem_is_heap_pointer (zorvy_global_heap.area));
  EXPECT_TRUE (zmem_is_heap_pointer ((uint8_t *) &zorvy_global_heap + ZMEM_HEAP_TOTAL_SIZE));
  EXPECT_FALSE (zmem_is_heap_pointer (&zorvy_global_heap.free_list_head));
  EXPECT_FALSE (zmem_is_heap_pointer (&callback_log));
  zmem_heap_free_block (p, 8);
}

TEST_F (zmem_test, size_zero_runs_no_callback)
{
  ZORVY_CONTEXT (zmem_free_unused_memory_callback) = recording_callback;
  EXPECT_EQ (zmem_heap_alloc_block (0), nullptr);
  EXPECT_EQ (zmem_heap_alloc_block_null_on_error (0), nullptr);
  EXPECT_TRUE (callback_log.empty ());
}

TEST_F (zmem_test, reaching_the_limit_asks_first)
{
  ZORVY_CONTEXT (zmem_free_unused_memory_callback) = recording_callback;
  size_t gap = ZORVY_CONTEXT (zmem_heap_limit) - ZORVY_CONTEXT (zmem_heap_allocated_size);
  ASSERT_GT (gap, 8u);

  void *below = zmem_heap_alloc_block (gap - 8); /* allocated + size < limit: no request */
  EXPECT_TRUE (callback_log.empty ());
  void *at = zmem_heap_alloc_block (8); /* reaches the limit: one normal request, then found */
  EXPECT_EQ (callback_log, (std::vector<int>{ ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL }));

  zmem_heap_free_block (at, 8);
  zmem_heap_free_block (below, gap - 8);
}

TEST_F (zmem_test, exhaustion_escalates_then_gives_null)
{
  ZORVY_CONTEXT (zmem_free_unused_memory_callback) = recording_callback;
  size_t before = ZORVY_CONTEXT (zmem_heap_allocated_size);

  void *keep = zmem_heap_alloc_block (16); /* so the whole area can never be free */

  /* A pooled chunk goes back to the heap on every request. */
  void *chunk = zmem_pools_alloc (8);
  zmem_pools_free (chunk, 8);

  EXPECT_EQ (zmem_heap_alloc_block_null_on_error (ZMEM_HEAP_AREA_BYTES), nullptr);
  EXPECT_EQ (callback_log,
             (std::vector<int>{ ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL, ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL,
                                ZMEM_FREE_UNUSED_MEMORY_SEVERITY_HIGH }));
  EXPECT_EQ (ZORVY_CONTEXT (zmem_free_8_byte_chunk_p), nullptr);
  EXPECT_EQ (ZORVY_CONTEXT (zmem_heap_allocated_size), before + 16);
  zmem_heap_free_block (keep, 16);

  /* Absurd sizes are refused the same way, without wrapping. */
  callback_log.clear ();
  EXPECT_EQ (zmem_heap_alloc_block_null_on_error (SIZE_MAX), nullptr);
  EXPECT_EQ (callback_log.size (), 3u);
}

namespace
{
/* Frees its hoard when asked at high severity, so the third attempt succeeds. */
void *hoard_p = NULL;
size_t hoard_size = 0;

void
release_on_high (zmem_severity_t severity)
{
  callback_log.push_back ((int) severity);
  if (severity == ZMEM_FREE_UNUSED_MEMORY_SEVERITY_HIGH && hoard_p != NULL)
  {
    zmem_heap_free_block (hoard_p, hoard_size);
    hoard_p = NULL;
  }
}
} // namespace

TEST_F (zmem_test, high_severity_request_can_rescue)
{
  hoard_size = ZMEM_HEAP_AREA_BYTES - ZORVY_CONTEXT (zmem_heap_allocated_size) - 1024 * 1024;
  hoard_p = zmem_heap_alloc_block_null_on_error (hoard_size);
  ASSERT_NE (hoard_p, nullptr);

  ZORVY_CONTEXT (zmem_free_unused_memory_callback) = release_on_high;
  void *big = zmem_heap_alloc_block (4 * 1024 * 1024);
  EXPECT_NE (big, nullptr);
  EXPECT_EQ (hoard_p, nullptr);
  EXPECT_EQ (callback_log.back (), (int) ZMEM_FREE_UNUSED_MEMORY_SEVERITY_HIGH);
  zmem_heap_free_block (big, 4 * 1024 * 1024);
}

TEST (zmem_death, out_of_memory_ends_with_code_10)
{
  EXPECT_EXIT (
    {
      zorvy_port_default_set_abort_on_fail (true); /* running out of memory never aborts */
      zorvy_init (ZORVY_START_PLAIN);
      for (;;)
      {
        zmem_heap_alloc_block (1024 * 1024);
      }
    },
    testing::ExitedWithCode (10),
    "^Error: ERR_OUT_OF_MEMORY\n$");
}

TEST (zmem_death, leak_fails_the_empty_heap_check)
{
  EXPECT_EXIT (
    {
      zorvy_init (ZORVY_START_PLAIN);
      zmem_heap_alloc_block (8);
      zorvy_cleanup ();
    },
    testing::ExitedWithCode (120),
    "^ICE: Assertion 'ZORVY_CONTEXT \\(zmem_heap_allocated_size\\) == 0' failed at "
    "zorvy-core/zmem/zmem-heap\\(zmem_heap_finalize\\):[0-9]+\\.\nError: ERR_FAILED_INTERNAL_ASSERTION\n$");
}

TEST (zmem_death, pool_refuses_large_and_null)
{
  EXPECT_EXIT (
    {
      zorvy_init (ZORVY_START_PLAIN);
      zmem_pools_alloc (17);
    },
    testing::ExitedWithCode (120),
    "'size <= 16'");
  EXPECT_EXIT (
    {
      zorvy_init (ZORVY_START_PLAIN);
      zmem_pools_free (NULL, 8);
    },
    testing::ExitedWithCode (120),
    "'chunk_p != NULL'");
}
