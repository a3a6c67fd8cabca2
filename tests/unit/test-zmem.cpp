/* Memory manager: first fit, coalescing, the search start, pools, the reclaim driver and exhaustion,
 * also on heaps fragmented into tens of thousands of free regions. */
#include <gtest/gtest.h>

#include <string.h>
#include <random>
#include <utility>
#include <vector>

#include "zmem.h"


/* A line number in a death test's expected output; GoogleTest on Windows has only its simple expressions. */
#if defined(_WIN32)
#define LINE_NUMBER_RE "\\d+"
#else
#define LINE_NUMBER_RE "[0-9]+"
#endif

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

namespace
{
/* Where a walk of the list from its head puts a request: the lowest region large enough. */
size_t
first_fit_offset (size_t size)
{
  for (const region_t &region : free_regions ())
  {
    if (region.size >= ZMEM_ALIGN_UP (size))
    {
      return region.offset;
    }
  }
  return SIZE_MAX;
}

template<typename T>
void
shuffle (std::vector<T> &items, std::mt19937 &random)
{
  for (size_t i = items.size (); i > 1; i--)
  {
    std::swap (items[i - 1], items[random () % i]);
  }
}
} // namespace

TEST_F (zmem_bare_test, fragmented_heap_places_by_first_fit_and_coalesces_in_any_order)
{
  /* 40,000 single units with every other one freed: 20,000 8-byte holes below the tail. */
  constexpr size_t count = 40000;
  std::vector<std::pair<void *, size_t>> live;
  static void *units[count];
  for (size_t i = 0; i < count; i++)
  {
    units[i] = zmem_heap_alloc_block (8);
    ASSERT_EQ (area_offset (units[i]), i * 8);
  }
  for (size_t i = 0; i < count; i += 2)
  {
    zmem_heap_free_block (units[i], 8);
  }
  const size_t tail = count * 8;
  EXPECT_EQ (free_regions ().size (), count / 2 + 1);

  /* Two holes widened to 24 bytes, the lower of them far into the fragmentation. */
  zmem_heap_free_block (units[30001], 8);
  zmem_heap_free_block (units[10001], 8);
  EXPECT_EQ (ZORVY_CONTEXT (zmem_heap_search_start_p), (zmem_heap_region_t *) units[10000]);

  const struct
  {
    size_t size;
    size_t offset;
  } placements[] = {
    { 16, 10000 * 8 }, /* the lowest hole large enough, far above the small ones */
    { 24, 30000 * 8 }, { 17, tail }, { 24, tail + 24 }, /* 8 bytes were left of the lower one */
    { 8, 0 }, { 9, tail + 48 }, { 8, 2 * 8 }, /* single units come from the lowest region */
    { 4096, tail + 64 }, { 70000, tail + 64 + 4096 },
  };
  for (const auto &placement : placements)
  {
    EXPECT_EQ (first_fit_offset (placement.size), placement.offset) << placement.size;
    void *block = zmem_heap_alloc_block (placement.size);
    EXPECT_EQ (area_offset (block), placement.offset) << placement.size;
    live.push_back ({ block, placement.size });
  }
  zmem_heap_verify ();

  for (size_t i = 0; i < count; i++)
  {
    if (i % 2 == 1 && i != 10001 && i != 30001)
    {
      live.push_back ({ units[i], 8 });
    }
  }

  /* Freed in random order, everything merges back into the one region of the start. */
  std::mt19937 random (14);
  shuffle (live, random);
  for (size_t i = 0; i < live.size (); i++)
  {
    zmem_heap_free_block (live[i].first, live[i].second);
    if (i % 10000 == 0)
    {
      zmem_heap_verify ();
    }
  }
  EXPECT_EQ (free_regions (), (std::vector<region_t>{ { 0, 0x3FFFFF8u } }));
  EXPECT_EQ (ZORVY_CONTEXT (zmem_heap_allocated_size), 0u);
  EXPECT_EQ (ZORVY_CONTEXT (zmem_heap_limit), 0u);
  zmem_heap_verify ();
}

TEST_F (zmem_bare_test, runs_of_small_requests_past_many_holes_stay_first_fit)
{
  /* 32 holes of 8 bytes below the tail, more than a walk from the head looks at. */
  static void *units[64];
  for (size_t i = 0; i < 64; i++)
  {
    units[i] = zmem_heap_alloc_block (8);
  }
  for (size_t i = 0; i < 64; i += 2)
  {
    zmem_heap_free_block (units[i], 8);
  }
  const size_t tail = 64 * 8;

  std::vector<std::pair<void *, size_t>> live;
  auto place = [&] (size_t size, size_t offset) {
    ASSERT_EQ (first_fit_offset (size), offset) << size;
    void *block = zmem_heap_alloc_block (size);
    ASSERT_EQ (area_offset (block), offset) << size;
    live.push_back ({ block, size });
  };

  /* A run of first fits at the tail, each past the one before. */
  for (size_t i = 0; i < 6; i++)
  {
    place (16, tail + 16 * i);
  }
  place (24, tail + 96);
  place (16, tail + 120);

  /* A hole below the run that grows by a merge with the one before it, and
   * one made by a free inside the run, are each the next fit of their size. */
  zmem_heap_free_block (units[41], 8); /* 320..344: 24 bytes, past 20 holes */
  place (24, 320);
  place (16, tail + 136);
  zmem_heap_free_block (live[2].first, 16);
  live.erase (live.begin () + 2);
  place (16, tail + 32);

  /* So is the tail a shrinking block gives back. */
  void *wide = zmem_heap_alloc_block (64);
  ASSERT_EQ (area_offset (wide), tail + 152);
  place (16, tail + 216);
  zmem_heap_shrink_block (wide, 64, 16);
  place (40, tail + 168);
  place (8, 0);
  place (16, tail + 232);

  /* A region too small for the run opens between the run's last predecessor and it. */
  place (16, tail + 248);
  place (16, tail + 264);
  zmem_heap_shrink_block (live[live.size () - 2].first, 16, 8);
  live[live.size () - 2].second = 8;
  place (16, tail + 280);
  zmem_heap_verify ();

  zmem_heap_free_block (wide, 16);
  for (const auto &block : live)
  {
    zmem_heap_free_block (block.first, block.second);
  }
  for (size_t i = 1; i < 64; i += 2)
  {
    if (i != 41)
    {
      zmem_heap_free_block (units[i], 8);
    }
  }
  EXPECT_EQ (free_regions (), (std::vector<region_t>{ { 0, 0x3FFFFF8u } }));
  zmem_heap_verify ();
}

TEST_F (zmem_bare_test, random_work_matches_a_walk_of_the_list)
{
  /* Sizes from single units to blocks spanning many 4 KiB stretches, each placement
   * and each free's predecessor checked against the list itself. */
  constexpr size_t sizes[] = { 8, 8, 16, 16, 24, 40, 72, 200, 1000, 4096, 4100, 12000, 70000 };
  std::mt19937 random (7);
  std::vector<std::pair<void *, size_t>> live;

  for (int step = 0; step < 6000; step++)
  {
    if (live.empty () || random () % 100 < 55)
    {
      const size_t size = sizes[random () % (sizeof (sizes) / sizeof (sizes[0]))] - random () % 8;
      const size_t expected = first_fit_offset (size);
      void *block = zmem_heap_alloc_block (size);
      ASSERT_EQ (area_offset (block), expected) << "step " << step << " size " << size;
      live.push_back ({ block, size });
    }
    else
    {
      const size_t victim = random () % live.size ();
      std::swap (live[victim], live.back ());
      const size_t offset = area_offset (live.back ().first);

      const zmem_heap_region_t *expected_prev = &zorvy_global_heap.free_list_head;
      for (const region_t &region : free_regions ())
      {
        if (region.offset < offset)
        {
          expected_prev = (const zmem_heap_region_t *) (zorvy_global_heap.area + region.offset);
        }
      }
      zmem_heap_free_block (live.back ().first, live.back ().second);
      live.pop_back ();
      ASSERT_EQ (ZORVY_CONTEXT (zmem_heap_search_start_p), expected_prev) << "step " << step;
    }

    if (step % 500 == 0)
    {
      zmem_heap_verify ();
    }
  }

  for (const auto &block : live)
  {
    zmem_heap_free_block (block.first, block.second);
  }
  EXPECT_EQ (free_regions (), (std::vector<region_t>{ { 0, 0x3FFFFF8u } }));
  zmem_heap_verify ();
}

TEST_F (zmem_bare_test, blocks_grow_and_shrink_in_place)
{
  void *a = zmem_heap_alloc_block (32);
  void *b = zmem_heap_alloc_block (32);
  void *c = zmem_heap_alloc_block (32);
  const uint32_t rest = 0x3FFFFF8u - 96;
  zmem_heap_free_block (b, 32);

  /* Into the hole after a: partly, then exactly filling it; then no further. */
  EXPECT_TRUE (zmem_heap_grow_block (a, 32, 45));
  EXPECT_EQ (free_regions (), (std::vector<region_t>{ { 48, 16 }, { 96, rest } }));
  EXPECT_TRUE (zmem_heap_grow_block (a, 45, 64));
  EXPECT_EQ (free_regions (), (std::vector<region_t>{ { 96, rest } }));
  EXPECT_FALSE (zmem_heap_grow_block (a, 64, 72));
  EXPECT_TRUE (zmem_heap_grow_block (a, 60, 64)); /* the same units: nothing to take */
  EXPECT_EQ (ZORVY_CONTEXT (zmem_heap_allocated_size), 96u);
  zmem_heap_verify ();

  /* A block with no free region at its end, and one too small, stay as they were. */
  void *d = zmem_heap_alloc_block (16);
  void *e = zmem_heap_alloc_block (16);
  zmem_heap_free_block (d, 16);
  EXPECT_FALSE (zmem_heap_grow_block (c, 32, 64));
  EXPECT_EQ (free_regions (), (std::vector<region_t>{ { 96, 16 }, { 128, rest - 32 } }));

  /* The tail goes back and merges with the region after it. */
  zmem_heap_shrink_block (a, 64, 20);
  EXPECT_EQ (free_regions (), (std::vector<region_t>{ { 24, 40 }, { 96, 16 }, { 128, rest - 32 } }));
  zmem_heap_shrink_block (e, 16, 9); /* the same units: nothing goes */
  EXPECT_EQ (ZORVY_CONTEXT (zmem_heap_allocated_size), 24u + 32u + 16u);

  /* The last block grows over the tail region, across several limit steps. */
  EXPECT_TRUE (zmem_heap_grow_block (e, 16, 100000));
  EXPECT_EQ (free_regions (), (std::vector<region_t>{ { 24, 40 }, { 96, 16 }, { 112 + 100000, rest - 16 - 100000 } }));
  EXPECT_GT (ZORVY_CONTEXT (zmem_heap_limit), ZORVY_CONTEXT (zmem_heap_allocated_size));
  EXPECT_FALSE (zmem_heap_grow_block (e, 100000, (size_t) ZMEM_HEAP_AREA_BYTES));
  zmem_heap_verify ();

  zmem_heap_free_block (e, 100000);
  zmem_heap_free_block (c, 32);
  zmem_heap_free_block (a, 20);
  EXPECT_EQ (free_regions (), (std::vector<region_t>{ { 0, 0x3FFFFF8u } }));
  EXPECT_EQ (ZORVY_CONTEXT (zmem_heap_limit), 0u);
  zmem_heap_verify ();
}

TEST_F (zmem_bare_test, random_growing_and_shrinking_keeps_the_index)
{
  std::mt19937 random (11);
  std::vector<std::pair<void *, size_t>> live;

  for (int step = 0; step < 6000; step++)
  {
    const unsigned choice = random () % 100;
    if (live.empty () || choice < 40)
    {
      const size_t size = 8 + random () % 9000;
      live.push_back ({ zmem_heap_alloc_block (size), size });
    }
    else if (choice < 75)
    {
      auto &block = live[random () % live.size ()];
      const size_t grown = block.second + random () % 20000;
      const uint8_t *end = (const uint8_t *) block.first + ZMEM_ALIGN_UP (block.second);
      bool free_after = false;
      size_t room = 0;
      for (const region_t &region : free_regions ())
      {
        if (zorvy_global_heap.area + region.offset == end)
        {
          free_after = true;
          room = region.size;
        }
      }
      const bool fits = ZMEM_ALIGN_UP (grown) == ZMEM_ALIGN_UP (block.second)
                        || (free_after && ZMEM_ALIGN_UP (grown) - ZMEM_ALIGN_UP (block.second) <= room);
      ASSERT_EQ (zmem_heap_grow_block (block.first, block.second, grown), fits) << "step " << step;
      if (fits)
      {
        block.second = grown;
      }
    }
    else if (choice < 85)
    {
      auto &block = live[random () % live.size ()];
      const size_t kept = 1 + random () % block.second;
      zmem_heap_shrink_block (block.first, block.second, kept);
      block.second = kept;
    }
    else
    {
      std::swap (live[random () % live.size ()], live.back ());
      zmem_heap_free_block (live.back ().first, live.back ().second);
      live.pop_back ();
    }

    if (step % 250 == 0)
    {
      zmem_heap_verify ();
    }
  }

  for (const auto &block : live)
  {
    zmem_heap_free_block (block.first, block.second);
  }
  EXPECT_EQ (free_regions (), (std::vector<region_t>{ { 0, 0x3FFFFF8u } }));
  zmem_heap_verify ();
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

TEST_F (zmem_bare_test, pool_chunks_in_any_order_go_back_as_one_region)
{
  /* Interleaved 8- and 16-byte chunks, put back on their pools in random order:
   * emptying the pools leaves nothing behind, whatever order the lists hold. */
  constexpr size_t pairs = 100000;
  std::vector<std::pair<void *, size_t>> chunks;
  for (size_t i = 0; i < pairs; i++)
  {
    chunks.push_back ({ zmem_pools_alloc (8), 8 });
    chunks.push_back ({ zmem_pools_alloc (16), 16 });
  }
  EXPECT_EQ (area_offset (chunks.back ().first), (pairs - 1) * 24 + 8);

  std::mt19937 random (3);
  shuffle (chunks, random);
  for (const auto &chunk : chunks)
  {
    zmem_pools_free (chunk.first, chunk.second);
  }
  EXPECT_EQ (free_regions ().size (), 1u); /* only the tail: pooled chunks stay allocated */
  EXPECT_EQ (ZORVY_CONTEXT (zmem_heap_allocated_size), pairs * 24);

  /* The last chunk put back on each pool is the first one handed out again. */
  void *last_16 = NULL;
  void *last_8 = NULL;
  for (const auto &chunk : chunks)
  {
    (chunk.second == 16 ? last_16 : last_8) = chunk.first;
  }
  void *again_16 = zmem_pools_alloc (16);
  void *again_8 = zmem_pools_alloc (8);
  EXPECT_EQ (again_16, last_16);
  EXPECT_EQ (again_8, last_8);
  zmem_pools_free (again_8, 8);
  zmem_pools_free (again_16, 16);

  zmem_pools_collect_empty ();
  EXPECT_EQ (free_regions (), (std::vector<region_t>{ { 0, 0x3FFFFF8u } }));
  EXPECT_EQ (ZORVY_CONTEXT (zmem_heap_allocated_size), 0u);
}

TEST_F (zmem_bare_test, failed_request_on_a_fragmented_heap_changes_nothing)
{
  /* Half the heap free in 4 KiB holes, none of them large enough for 8 KiB. */
  std::vector<void *> blocks;
  for (void *block; (block = zmem_heap_alloc_block_null_on_error (4096)) != NULL;)
  {
    blocks.push_back (block);
  }
  ASSERT_GT (blocks.size (), 16000u);
  for (size_t i = 0; i < blocks.size (); i += 2)
  {
    zmem_heap_free_block (blocks[i], 4096);
  }

  const std::vector<region_t> before = free_regions ();
  const size_t allocated = ZORVY_CONTEXT (zmem_heap_allocated_size);
  ZORVY_CONTEXT (zmem_free_unused_memory_callback) = recording_callback;
  callback_log.clear ();

  EXPECT_EQ (zmem_heap_alloc_block_null_on_error (8192), nullptr);
  EXPECT_EQ (callback_log,
             (std::vector<int>{ ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL, ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL,
                                ZMEM_FREE_UNUSED_MEMORY_SEVERITY_HIGH }));
  EXPECT_EQ (free_regions (), before);
  EXPECT_EQ (ZORVY_CONTEXT (zmem_heap_allocated_size), allocated);

  /* A hole's worth still fits, in the lowest hole. */
  void *fits = zmem_heap_alloc_block_null_on_error (4096);
  EXPECT_EQ (fits, blocks[0]);
  zmem_heap_verify ();

  ZORVY_CONTEXT (zmem_free_unused_memory_callback) = NULL;
  zmem_heap_free_block (fits, 4096);
  for (size_t i = 1; i < blocks.size (); i += 2)
  {
    zmem_heap_free_block (blocks[i], 4096);
  }
  EXPECT_EQ (free_regions (), (std::vector<region_t>{ { 0, 0x3FFFFF8u } }));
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
    "zorvy-core/zmem/zmem-heap\\(zmem_heap_finalize\\):" LINE_NUMBER_RE "\\.\nError: ERR_FAILED_INTERNAL_ASSERTION\n$");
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

TEST (zmem_death, verify_catches_a_damaged_list)
{
  EXPECT_EXIT (
    {
      memset (&zorvy_global_context, 0, sizeof (zorvy_global_context));
      zmem_init ();
      void *a = zmem_heap_alloc_block (16);
      zmem_heap_alloc_block (16);
      zmem_heap_free_block (a, 16);
      zmem_heap_verify ();
      ((zmem_heap_region_t *) a)->size = 8; /* the list no longer accounts for every byte */
      zmem_heap_verify ();
    },
    testing::ExitedWithCode (120), "^ICE: Assertion 'free_bytes \\+ ZORVY_CONTEXT");
}
