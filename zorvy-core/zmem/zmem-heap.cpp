/* Heap allocator: first-fit blocks from an address-ordered free list in the static heap.
 *
 * The free regions form one list in ascending address order, each region's
 * header ({next_offset, size}) in its own first 8 bytes; the list is what the
 * heap is, and every placement rule (first fit, the lowest region for single
 * units, coalescing on free) is stated in its terms.  Walking it, though, costs
 * one step per free region, and a fragmented heap holds tens of thousands of
 * 8-byte regions below its one large region.  So an allocation walks only
 * the first few regions from the head (ZMEM_HEAP_SHORT_WALK), which is all
 * most of them need, a free looks only at the place the last operation
 * stopped, and beyond that both ask an index kept outside the area:
 *
 *   starts   one bit per 8-byte unit of the area, set where a free region
 *            begins, with three summary levels above it (a bit per word of
 *            the level below that is not 0).  The region just below an
 *            address (the predecessor a free links to and merges with) is the
 *            nearest set bit below it: at most four words looked at.
 *
 *   max tree the area cut into 4 KiB buckets; a leaf holds at least the size
 *            of the largest region that begins in its bucket, every inner
 *            node exactly the larger of its two children.  A first fit goes
 *            on from the bucket where the walk stopped, up the tree to the
 *            first right-hand subtree that may be large enough and down to
 *            its leftmost such leaf, then through that bucket's regions.
 *
 *     node 1 [max of the area]
 *            /              \
 *     [max of lower half]  [max of upper half]     ...
 *       /      \                                      leaves: one per bucket
 *   [b0: 4 KiB] [b1] [b2] ...  [b16383]
 *
 * A region that grows raises its leaf (and the nodes above while they are
 * smaller); a region that shrinks or goes leaves its leaf as it was.  Such a
 * stale leaf costs something only when a search trusts it: it then finds no
 * fit in the bucket, sets the leaf to the true largest size it has just seen,
 * and goes on to the right.  Every such repair follows an earlier shrink, so
 * each allocation and free costs a bounded walk, a few words and a path in
 * the tree, whatever the order of frees.
 *
 * An 8-byte region has no room for more links, which is why the index lives
 * beside the area rather than in the regions.  The list keeps its exact layout
 * and order, so the placements are those of a walk from the head, and
 * zmem_heap_search_start_p names the predecessor the last operation used.
 *
 *   cursors  for each request size from 16 to 64 bytes, a unit below which no
 *            free region is large enough for it.  A first fit the index
 *            found leaves its cursor just past the block it took, where the
 *            next one usually is (the start of the region it was cut from), so
 *            a run of such allocations past a crowd of smaller regions costs a
 *            look at one bucket rather than a climb through the tree.  Every
 *            region that appears or grows only lowers one shared mark, which
 *            bounds all cursors until the next such fit folds it into them:
 *            frees stay a compare dearer, however many cursors there are.
 *
 * Only the part of the index that regions ever reached is cleared on start
 * (it is 1.1 MiB, and a small script touches a few KiB of it). */
#include <string.h>

#include "zmem.h"

extern "C" {
// Hands out 8-byte-aligned blocks from one static area and takes them back with their size, since
// a used block has no header. Free regions hold their own header and form a list sorted by
// address, which lets a free merge with both neighbours. The allocated size and a moving limit in
// the context decide when an allocation first asks for memory to be released. A search start kept
// between calls shortens the walk of the next free. With ZORVY_HEAP_CHECK set, bit maps follow
// each block and assert that frees match allocations.
alignas (ZMEM_ALIGNMENT) zorvy_global_heap_t zorvy_global_heap;
}

static_assert (alignof (zorvy_global_heap_t) <= ZMEM_ALIGNMENT);

/* On x86-64 a region link is an offset into the area, on x86 the address itself. */
#if ZORVY_CPOINTER_IS_ADDRESS
#define ZMEM_HEAP_GET_OFFSET_FROM_ADDR(p) ((uint32_t) (uintptr_t) (p))
#define ZMEM_HEAP_GET_ADDR_FROM_OFFSET(u) ((zmem_heap_region_t *) (uintptr_t) (u))
#else
// Offset 0 is a real region, the one at the start of the area, so the list needs an end mark other
// than 0.
#define ZMEM_HEAP_GET_OFFSET_FROM_ADDR(p) \
  ((uint32_t) ((uintptr_t) (p) - (uintptr_t) ZORVY_HEAP_CONTEXT (area)))
#define ZMEM_HEAP_GET_ADDR_FROM_OFFSET(u) \
  ((zmem_heap_region_t *) ((uintptr_t) ZORVY_HEAP_CONTEXT (area) + (uintptr_t) (u)))
#endif

#if ZORVY_HEAP_CHECK
/* One bit per 8-byte unit of the area in each map.  A block is exactly its
 * run of used units from a start bit up to the next start bit or unused unit. */
#define ZMEM_HEAP_CHECK_UNITS (ZMEM_HEAP_AREA_BYTES / ZMEM_ALIGNMENT)
// The area has 0x3FFFFF8 / 8 = 8388607 units, so rounding up gives 1048576 bytes for each map.
#define ZMEM_HEAP_CHECK_MAP_BYTES ((ZMEM_HEAP_CHECK_UNITS + 7) / 8)

static uint8_t zmem_heap_check_used[ZMEM_HEAP_CHECK_MAP_BYTES];
static uint8_t zmem_heap_check_start[ZMEM_HEAP_CHECK_MAP_BYTES];
static uint8_t zmem_heap_check_pooled[ZMEM_HEAP_CHECK_MAP_BYTES];

// The byte is unit / 8 and the bit is unit % 8: unit 13 is bit 5 of byte 1.
static inline bool
zmem_heap_check_get (const uint8_t *map_p, size_t unit)
{
  return (map_p[unit >> 3] >> (unit & 7)) & 1;
}

static inline void
zmem_heap_check_put (uint8_t *map_p, size_t unit, bool value)
{
  if (value)
  {
    map_p[unit >> 3] = (uint8_t) (map_p[unit >> 3] | (1u << (unit & 7)));
  }
  else
  {
    map_p[unit >> 3] = (uint8_t) (map_p[unit >> 3] & ~(1u << (unit & 7)));
  }
}

static inline size_t
zmem_heap_check_unit (const void *block_p)
{
  return (size_t) ((const uint8_t *) block_p - ZORVY_HEAP_CONTEXT (area)) / ZMEM_ALIGNMENT;
}

// True only if a block starts at this address and its length, rounded up to 8, is the one given.
// Addresses outside the area or off alignment are refused first, because the unit number would
// mean nothing for them.
extern "C" bool
zmem_heap_check_is_block (const void *block_p, size_t size)
{
  const uint8_t *address_p = (const uint8_t *) block_p;

  if (address_p < ZORVY_HEAP_CONTEXT (area) || address_p >= ZORVY_HEAP_CONTEXT (area) + ZMEM_HEAP_AREA_BYTES
      || ((uintptr_t) address_p & (ZMEM_ALIGNMENT - 1)) != 0 || size == 0)
  {
    return false;
  }

  const size_t first = zmem_heap_check_unit (block_p);
  const size_t end = first + ZMEM_ALIGN_UP (size) / ZMEM_ALIGNMENT;

  if (end > ZMEM_HEAP_CHECK_UNITS || !zmem_heap_check_get (zmem_heap_check_start, first))
  {
    return false;
  }

  // For a 16-byte block at unit 4, units 4 and 5 are used and only 4 has a start bit. Size 8 then
  // fails below, as unit 5 carries the block on; size 24 fails here unless unit 6 is used without
  // a start bit, which no 16-byte block has.
  for (size_t unit = first; unit < end; unit++)
  {
    if (!zmem_heap_check_get (zmem_heap_check_used, unit)
        || (unit != first && zmem_heap_check_get (zmem_heap_check_start, unit)))
    {
      return false;
    }
  }

  /* The block must not go on beyond the given size. */
  return (end == ZMEM_HEAP_CHECK_UNITS || !zmem_heap_check_get (zmem_heap_check_used, end)
          || zmem_heap_check_get (zmem_heap_check_start, end));
}

static void
zmem_heap_check_allocated (const void *block_p, size_t size)
{
  const size_t first = zmem_heap_check_unit (block_p);
  const size_t end = first + ZMEM_ALIGN_UP (size) / ZMEM_ALIGNMENT;

  for (size_t unit = first; unit < end; unit++)
  {
    // A unit already in use would mean that the free list handed out overlapping blocks.
    ZORVY_ASSERT (!zmem_heap_check_get (zmem_heap_check_used, unit));
    zmem_heap_check_put (zmem_heap_check_used, unit, true);
  }
  zmem_heap_check_put (zmem_heap_check_start, first, true);
}

static void
zmem_heap_check_freed (const void *block_p, size_t size)
{
  ZORVY_ASSERT (zmem_heap_check_is_block (block_p, size));

  const size_t first = zmem_heap_check_unit (block_p);
  const size_t end = first + ZMEM_ALIGN_UP (size) / ZMEM_ALIGNMENT;

  // A chunk on a pool list must be taken off with zmem_heap_check_pool_take before it goes back to
  // the heap.
  ZORVY_ASSERT (!zmem_heap_check_get (zmem_heap_check_pooled, first));

  for (size_t unit = first; unit < end; unit++)
  {
    zmem_heap_check_put (zmem_heap_check_used, unit, false);
  }
  zmem_heap_check_put (zmem_heap_check_start, first, false);
}

// The chunk keeps its used and start bits, since the heap still sees it as allocated. Putting the
// same chunk twice trips the second assertion.
extern "C" void
zmem_heap_check_pool_put (const void *chunk_p, size_t chunk_size)
{
  ZORVY_ASSERT (zmem_heap_check_is_block (chunk_p, chunk_size));
  ZORVY_ASSERT (!zmem_heap_check_get (zmem_heap_check_pooled, zmem_heap_check_unit (chunk_p)));
  zmem_heap_check_put (zmem_heap_check_pooled, zmem_heap_check_unit (chunk_p), true);
}

extern "C" void
zmem_heap_check_pool_take (const void *chunk_p)
{
  ZORVY_ASSERT (zmem_heap_check_get (zmem_heap_check_pooled, zmem_heap_check_unit (chunk_p)));
  zmem_heap_check_put (zmem_heap_check_pooled, zmem_heap_check_unit (chunk_p), false);
}
#endif /* ZORVY_HEAP_CHECK */

// The head has the layout of a region, so code that relinks a predecessor works the same for the
// first region as for later ones.
static inline zmem_heap_region_t *
zmem_heap_list_head (void)
{
  return &ZORVY_HEAP_CONTEXT (free_list_head);
}

extern "C" bool
zmem_is_heap_pointer (const void *pointer)
{
  return zmem_is_heap_pointer_inline (pointer);
}

/* ------------------------------------------------------ the free-region index */

#define ZMEM_HEAP_UNITS (ZMEM_HEAP_AREA_BYTES / ZMEM_ALIGNMENT)
#define ZMEM_HEAP_INDEX_WORDS ((ZMEM_HEAP_UNITS + 63) / 64)
#define ZMEM_HEAP_SUMMARY_LEVELS 4u /* 2^23 start bits summarised 64 to 1, three times over */
#define ZMEM_HEAP_BUCKET_WORDS 8u /* 512 units: a bucket is 4 KiB of the area */
#define ZMEM_HEAP_BUCKETS (ZMEM_HEAP_INDEX_WORDS / ZMEM_HEAP_BUCKET_WORDS)
#define ZMEM_HEAP_NO_UNIT UINT32_MAX
#define ZMEM_HEAP_SHORT_WALK 8u /* list steps tried before asking the index */
static_assert (ZMEM_HEAP_INDEX_WORDS == 64 * 64 * 32, "the summary levels fit the map");
static_assert (ZMEM_HEAP_INDEX_WORDS % ZMEM_HEAP_BUCKET_WORDS == 0);
static_assert ((ZMEM_HEAP_BUCKETS & (ZMEM_HEAP_BUCKETS - 1)) == 0, "the max tree is a complete binary tree");

/* Level 0 holds a bit per unit; a bit of level k + 1 says its word of level k is not 0. */
static uint64_t zmem_heap_starts[ZMEM_HEAP_INDEX_WORDS];
static uint64_t zmem_heap_starts_level1[ZMEM_HEAP_INDEX_WORDS / 64];
static uint64_t zmem_heap_starts_level2[ZMEM_HEAP_INDEX_WORDS / 64 / 64];
static uint64_t zmem_heap_starts_level3[1];
static uint64_t *const zmem_heap_starts_levels[ZMEM_HEAP_SUMMARY_LEVELS] = {
  zmem_heap_starts, zmem_heap_starts_level1, zmem_heap_starts_level2, zmem_heap_starts_level3
};
static uint32_t zmem_heap_starts_top_word; /* no bit above this word has been set since the last clearing */

/* Node 1 is the root, the leaves start at ZMEM_HEAP_BUCKETS.  A leaf is at least
 * the size of every region of its bucket (an upper bound: it may be stale after
 * a region shrank or left), an inner node exactly the larger of its children. */
static uint32_t zmem_heap_bucket_max[2 * ZMEM_HEAP_BUCKETS];

#define ZMEM_HEAP_CURSOR_MIN_SIZE (2 * ZMEM_ALIGNMENT) /* single units never search */
#define ZMEM_HEAP_CURSOR_MAX_SIZE 64u
#define ZMEM_HEAP_CURSORS ((ZMEM_HEAP_CURSOR_MAX_SIZE - ZMEM_HEAP_CURSOR_MIN_SIZE) / ZMEM_ALIGNMENT + 1)

/* No free region below min (zmem_heap_fit_cursor[c], zmem_heap_raised_low)
 * has ZMEM_HEAP_CURSOR_MIN_SIZE + c * ZMEM_ALIGNMENT bytes or more. */
static uint32_t zmem_heap_fit_cursor[ZMEM_HEAP_CURSORS];
static uint32_t zmem_heap_raised_low; /* the lowest region that appeared or grew since the last fold */

/* The predecessor of the block the cursor's last fit took, which is then
 * the predecessor of what follows it: a hint, checked before it is used. */
static zmem_heap_region_t *zmem_heap_fit_prev[ZMEM_HEAP_CURSORS];

static inline bool
zmem_heap_has_cursor (uint32_t size)
{
  return size >= ZMEM_HEAP_CURSOR_MIN_SIZE && size <= ZMEM_HEAP_CURSOR_MAX_SIZE;
}

static inline uint32_t
zmem_heap_cursor_of (uint32_t size)
{
  return (size - ZMEM_HEAP_CURSOR_MIN_SIZE) / ZMEM_ALIGNMENT;
}

static inline uint32_t
zmem_heap_cursor_bound (uint32_t cursor)
{
  const uint32_t unit = zmem_heap_fit_cursor[cursor];
  return unit < zmem_heap_raised_low ? unit : zmem_heap_raised_low;
}

static inline uint32_t
zmem_heap_unit_of (const zmem_heap_region_t *region_p)
{
  return (uint32_t) (((uintptr_t) region_p - (uintptr_t) ZORVY_HEAP_CONTEXT (area)) / ZMEM_ALIGNMENT); /* unsigned: a plain shift */
}

static inline zmem_heap_region_t *
zmem_heap_region_at (uint32_t unit)
{
  return (zmem_heap_region_t *) (ZORVY_HEAP_CONTEXT (area) + (size_t) unit * ZMEM_ALIGNMENT);
}

static inline uint32_t
zmem_heap_bucket_of (uint32_t unit)
{
  return unit / (64 * ZMEM_HEAP_BUCKET_WORDS);
}

static inline uint32_t
zmem_heap_highest_bit (uint64_t bits)
{
  return 63 - (uint32_t) __builtin_clzll (bits);
}

/* Clears what an earlier run left in the index: every set bit lies in the words
 * up to the top one, every non-zero leaf in their buckets, every non-zero node
 * above those leaves. */
static void
zmem_heap_index_clear (void)
{
  uint32_t top = zmem_heap_starts_top_word;
  for (uint32_t level = 0; level < ZMEM_HEAP_SUMMARY_LEVELS; level++, top /= 64)
  {
    memset (zmem_heap_starts_levels[level], 0, (top + 1) * sizeof (uint64_t));
  }

  uint32_t low = ZMEM_HEAP_BUCKETS;
  uint32_t high = ZMEM_HEAP_BUCKETS + zmem_heap_starts_top_word / ZMEM_HEAP_BUCKET_WORDS;
  while (low > 0)
  {
    memset (zmem_heap_bucket_max + low, 0, (high - low + 1) * sizeof (zmem_heap_bucket_max[0]));
    low >>= 1;
    high >>= 1;
  }
  zmem_heap_starts_top_word = 0;
  memset (zmem_heap_fit_cursor, 0, sizeof (zmem_heap_fit_cursor));
  memset (zmem_heap_fit_prev, 0, sizeof (zmem_heap_fit_prev));
  zmem_heap_raised_low = 0;
}

/* A region of size bytes now begins at the unit. */
static inline ZORVY_ATTR_ALWAYS_INLINE void
zmem_heap_index_raise (uint32_t unit, uint32_t size)
{
  for (uint32_t node = ZMEM_HEAP_BUCKETS + zmem_heap_bucket_of (unit); node > 0 && zmem_heap_bucket_max[node] < size;
       node >>= 1)
  {
    zmem_heap_bucket_max[node] = size;
  }

  if (size >= ZMEM_HEAP_CURSOR_MIN_SIZE && unit < zmem_heap_raised_low)
  {
    zmem_heap_raised_low = unit;
  }
}

/* A stale leaf learns its bucket's true largest size. */
static void
zmem_heap_index_tighten (uint32_t bucket, uint32_t largest)
{
  uint32_t node = ZMEM_HEAP_BUCKETS + bucket;
  ZORVY_ASSERT (zmem_heap_bucket_max[node] > largest);
  zmem_heap_bucket_max[node] = largest;

  for (node >>= 1; node > 0; node >>= 1)
  {
    const uint32_t left = zmem_heap_bucket_max[2 * node];
    const uint32_t right = zmem_heap_bucket_max[2 * node + 1];
    const uint32_t larger = left > right ? left : right;
    if (zmem_heap_bucket_max[node] == larger)
    {
      break; /* nothing above changes either */
    }
    zmem_heap_bucket_max[node] = larger;
  }
}

/* Word `index` of level 0 became used (or unused): the summaries above follow. */
static void
zmem_heap_index_summarise (uint32_t index, bool used)
{
  for (uint32_t level = 1; level < ZMEM_HEAP_SUMMARY_LEVELS; level++, index /= 64)
  {
    uint64_t *word_p = zmem_heap_starts_levels[level] + index / 64;
    const uint64_t before = *word_p;
    const uint64_t bit = (uint64_t) 1 << (index % 64);
    *word_p = used ? (before | bit) : (before & ~bit);
    if (used ? (before != 0) : (*word_p != 0))
    {
      break; /* the levels above already know */
    }
  }
}

/* A region (its header already written) joins the index. */
static inline ZORVY_ATTR_ALWAYS_INLINE void
zmem_heap_index_insert (const zmem_heap_region_t *region_p)
{
  const uint32_t unit = zmem_heap_unit_of (region_p);
  uint64_t *word_p = zmem_heap_starts + unit / 64;
  const uint64_t before = *word_p;

  ZORVY_ASSERT (((before >> (unit % 64)) & 1) == 0);
  *word_p = before | ((uint64_t) 1 << (unit % 64));
  if (before == 0)
  {
    zmem_heap_starts_top_word = (unit / 64 > zmem_heap_starts_top_word) ? unit / 64 : zmem_heap_starts_top_word;
    zmem_heap_index_summarise (unit / 64, true);
  }
  zmem_heap_index_raise (unit, region_p->size);
}

/* The region that began at unit is no longer free.  The leaf of its bucket
 * may stay too large; the next search that trusts it puts it right. */
static inline ZORVY_ATTR_ALWAYS_INLINE void
zmem_heap_index_erase (uint32_t unit)
{
  uint64_t *word_p = zmem_heap_starts + unit / 64;

  ZORVY_ASSERT (((*word_p >> (unit % 64)) & 1) != 0);
  *word_p &= ~((uint64_t) 1 << (unit % 64));
  if (*word_p == 0)
  {
    zmem_heap_index_summarise (unit / 64, false);
  }
}

/* A region's start moved from from_unit to the region at to_p (its header
 * written): the commonest change, a region cut at its front or grown at it. */
static inline ZORVY_ATTR_ALWAYS_INLINE void
zmem_heap_index_move (uint32_t from_unit, const zmem_heap_region_t *to_p)
{
  const uint32_t to_unit = zmem_heap_unit_of (to_p);

  if (from_unit / 64 == to_unit / 64)
  {
    /* One word, which stays in use: the summaries stand. */
    const uint64_t bits = ((uint64_t) 1 << (from_unit % 64)) | ((uint64_t) 1 << (to_unit % 64));
    ZORVY_ASSERT ((zmem_heap_starts[from_unit / 64] & bits) == ((uint64_t) 1 << (from_unit % 64)));
    zmem_heap_starts[from_unit / 64] ^= bits;
    zmem_heap_index_raise (to_unit, to_p->size);
  }
  else
  {
    zmem_heap_index_insert (to_p);
    zmem_heap_index_erase (from_unit);
  }
}

/* The free region closest below unit (the block's predecessor in the list), or the list head. */
static zmem_heap_region_t *
zmem_heap_index_predecessor (uint32_t unit)
{
  uint32_t index = unit;

  for (uint32_t level = 0; level < ZMEM_HEAP_SUMMARY_LEVELS; level++, index /= 64)
  {
    const uint64_t below = zmem_heap_starts_levels[level][index / 64] & (((uint64_t) 1 << (index % 64)) - 1);
    if (below != 0)
    {
      /* Down again, taking the highest bit at each level. */
      index = (index / 64) * 64 + zmem_heap_highest_bit (below);
      while (level-- > 0)
      {
        index = index * 64 + zmem_heap_highest_bit (zmem_heap_starts_levels[level][index]);
      }
      return zmem_heap_region_at (index);
    }
  }
  return zmem_heap_list_head ();
}

/* The first region of at least size bytes among a bucket's regions from unit
 * `from` on, or NULL; *prev_p is the region before the first one looked at (or
 * NULL: then the index finds it), and becomes the found region's predecessor.
 * *largest_p is the largest size looked at. */
static zmem_heap_region_t *
zmem_heap_index_scan_bucket (uint32_t from, uint32_t size, zmem_heap_region_t **prev_p, uint32_t *largest_p)
{
  const uint32_t end_word = (zmem_heap_bucket_of (from) + 1) * ZMEM_HEAP_BUCKET_WORDS;
  uint64_t bits = zmem_heap_starts[from / 64] & ~(((uint64_t) 1 << (from % 64)) - 1);
  zmem_heap_region_t *previous_p = *prev_p;
  uint32_t largest = 0;

  for (uint32_t word = from / 64; word < end_word; bits = (++word < end_word) ? zmem_heap_starts[word] : 0)
  {
    for (; bits != 0; bits &= bits - 1)
    {
      const uint32_t unit = word * 64 + (uint32_t) __builtin_ctzll (bits);
      zmem_heap_region_t *region_p = zmem_heap_region_at (unit);

      if (region_p->size >= size)
      {
        *prev_p = (previous_p != NULL) ? previous_p : zmem_heap_index_predecessor (unit);
        return region_p;
      }
      largest = region_p->size > largest ? region_p->size : largest;
      previous_p = region_p;
    }
  }
  *largest_p = largest;
  return NULL;
}

/* The lowest free region of at least size bytes that starts at unit `from` or
 * above, or NULL.  *prev_p is the free region (or the head) just below `from`
 * and becomes the found region's predecessor.  The search goes on from the
 * bucket of `from` to the right through the tree, so a fit close by costs only
 * a few levels. */
static zmem_heap_region_t *
zmem_heap_index_first_fit (uint32_t from, uint32_t size, zmem_heap_region_t **prev_p)
{
  if (zmem_heap_has_cursor (size) && zmem_heap_cursor_bound (zmem_heap_cursor_of (size)) > from)
  {
    from = zmem_heap_cursor_bound (zmem_heap_cursor_of (size)); /* nothing in between fits */

    /* The hint is the free region just below from when it is still a free
     * region (the head, or a start in the index) whose successor is not below from. */
    zmem_heap_region_t *hint_p = zmem_heap_fit_prev[zmem_heap_cursor_of (size)];
    bool hint_is_region = hint_p == zmem_heap_list_head ();

    if (!hint_is_region && hint_p != NULL && zmem_heap_unit_of (hint_p) < from)
    {
      const uint32_t hint_unit = zmem_heap_unit_of (hint_p);
      hint_is_region = ((zmem_heap_starts[hint_unit / 64] >> (hint_unit % 64)) & 1) != 0;
    }

    *prev_p = (hint_is_region
               && (hint_p->next_offset == ZMEM_HEAP_END_OF_LIST
                   || zmem_heap_unit_of (ZMEM_HEAP_GET_ADDR_FROM_OFFSET (hint_p->next_offset)) >= from))
                ? hint_p
                : NULL;

    /* With the hint standing, its successor is the first region from `from`
     * on: when that one fits it is the first fit, usually what is left of
     * the region the last fit of this size was cut from. */
    if (*prev_p != NULL && hint_p->next_offset != ZMEM_HEAP_END_OF_LIST)
    {
      zmem_heap_region_t *next_p = ZMEM_HEAP_GET_ADDR_FROM_OFFSET (hint_p->next_offset);
      if (next_p->size >= size)
      {
        return next_p;
      }
    }
  }

  uint32_t largest;
  zmem_heap_region_t *found_p = zmem_heap_index_scan_bucket (from, size, prev_p, &largest);
  if (found_p != NULL)
  {
    return found_p;
  }

  uint32_t node = ZMEM_HEAP_BUCKETS + zmem_heap_bucket_of (from);
  while (node > 1)
  {
    if ((node & 1) != 0 || zmem_heap_bucket_max[node + 1] < size)
    {
      node >>= 1;
      continue;
    }

    /* Down the right sibling to its leftmost leaf that may be large enough. */
    node++;
    while (node < ZMEM_HEAP_BUCKETS)
    {
      node = zmem_heap_bucket_max[2 * node] >= size ? 2 * node : 2 * node + 1;
    }

    const uint32_t bucket = node - ZMEM_HEAP_BUCKETS;
    zmem_heap_region_t *previous_p = NULL;
    found_p = zmem_heap_index_scan_bucket (bucket * ZMEM_HEAP_BUCKET_WORDS * 64, size, &previous_p, &largest);
    if (found_p != NULL)
    {
      *prev_p = previous_p;
      return found_p;
    }

    /* The leaf was stale: put right, it is not visited again for this size.
     * The climb goes on from it, to the buckets on its right. */
    zmem_heap_index_tighten (bucket, largest);
  }
  return NULL;
}

/* Walks the whole list and index: the list is ascending, coalesced and inside
 * the area, and the index describes exactly its regions. */
extern "C" void
zmem_heap_verify (void)
{
  zmem_heap_region_t *const head_p = zmem_heap_list_head ();
  uintptr_t previous_end = 0;
  size_t region_count = 0;
  size_t free_bytes = 0;

  for (uint32_t offset = head_p->next_offset; offset != ZMEM_HEAP_END_OF_LIST;)
  {
    zmem_heap_region_t *region_p = ZMEM_HEAP_GET_ADDR_FROM_OFFSET (offset);
    ZORVY_ASSERT (zmem_is_heap_pointer (region_p) && ((uintptr_t) region_p & (ZMEM_ALIGNMENT - 1)) == 0);
    ZORVY_ASSERT (region_p->size != 0 && region_p->size % ZMEM_ALIGNMENT == 0);
    ZORVY_ASSERT ((uintptr_t) region_p > previous_end || previous_end == 0); /* ascending, never adjacent */
    ZORVY_ASSERT ((uint8_t *) region_p + region_p->size <= ZORVY_HEAP_CONTEXT (area) + ZMEM_HEAP_AREA_BYTES);

    const uint32_t unit = zmem_heap_unit_of (region_p);
    ZORVY_ASSERT (((zmem_heap_starts[unit / 64] >> (unit % 64)) & 1) != 0);

    for (uint32_t cursor = 0; cursor < ZMEM_HEAP_CURSORS; cursor++)
    {
      ZORVY_ASSERT (region_p->size < ZMEM_HEAP_CURSOR_MIN_SIZE + cursor * ZMEM_ALIGNMENT
                    || unit >= zmem_heap_cursor_bound (cursor));
    }
    ZORVY_ASSERT (zmem_heap_bucket_max[ZMEM_HEAP_BUCKETS + zmem_heap_bucket_of (unit)] >= region_p->size);

    previous_end = (uintptr_t) region_p + region_p->size;
    region_count++;
    free_bytes += region_p->size;
    offset = region_p->next_offset;
  }

  ZORVY_ASSERT (free_bytes + ZORVY_CONTEXT (zmem_heap_allocated_size) == ZMEM_HEAP_AREA_BYTES);

  /* Bits lie only up to the top word, so the scan of the map stops there. */
  size_t bit_count = 0;
  for (uint32_t word = 0; word <= zmem_heap_starts_top_word; word++)
  {
    bit_count += (size_t) __builtin_popcountll (zmem_heap_starts[word]);
  }
  ZORVY_ASSERT (bit_count == region_count);

  uint32_t top = zmem_heap_starts_top_word;
  for (uint32_t level = 1; level < ZMEM_HEAP_SUMMARY_LEVELS; level++, top /= 64)
  {
    for (uint32_t word = 0; word <= top; word++)
    {
      const bool used = zmem_heap_starts_levels[level - 1][word] != 0;
      ZORVY_ASSERT ((((zmem_heap_starts_levels[level][word / 64] >> (word % 64)) & 1) != 0) == used);
    }
  }

  for (uint32_t node = ZMEM_HEAP_BUCKETS - 1; node > 0; node--)
  {
    const uint32_t left = zmem_heap_bucket_max[2 * node];
    const uint32_t right = zmem_heap_bucket_max[2 * node + 1];
    ZORVY_ASSERT (zmem_heap_bucket_max[node] == (left > right ? left : right));
  }
}

/* ------------------------------------------------------------ the heap itself */

extern "C" void
zmem_heap_init (void)
{
  ZORVY_ASSERT (((uintptr_t) ZORVY_HEAP_CONTEXT (area) & (ZMEM_ALIGNMENT - 1)) == 0);

  zmem_heap_region_t *region_p = (zmem_heap_region_t *) ZORVY_HEAP_CONTEXT (area);
  region_p->next_offset = ZMEM_HEAP_END_OF_LIST;
  region_p->size = (uint32_t) ZMEM_HEAP_AREA_BYTES;

  zmem_heap_list_head ()->next_offset = ZMEM_HEAP_GET_OFFSET_FROM_ADDR (region_p);
  zmem_heap_list_head ()->size = 0;

  zmem_heap_index_clear ();
  zmem_heap_index_insert (region_p);

  ZORVY_CONTEXT (zmem_heap_limit) = ZMEM_GC_LIMIT_STEP;
  ZORVY_CONTEXT (zmem_heap_search_start_p) = zmem_heap_list_head ();

#if ZORVY_HEAP_CHECK
  memset (zmem_heap_check_used, 0, sizeof (zmem_heap_check_used));
  memset (zmem_heap_check_start, 0, sizeof (zmem_heap_check_start));
  memset (zmem_heap_check_pooled, 0, sizeof (zmem_heap_check_pooled));
#endif
}

extern "C" void
zmem_heap_finalize (void)
{
#if ZORVY_DEEP_CHECKS
  zmem_heap_verify ();
#endif
  ZORVY_ASSERT (ZORVY_CONTEXT (zmem_heap_allocated_size) == 0);
}

/* One attempt: null when no free region is large enough, and then nothing changes. */
static void *
zmem_heap_alloc_block_internal (size_t size)
{
  const size_t required_size = ZMEM_ALIGN_UP (size);
  zmem_heap_region_t *const head_p = zmem_heap_list_head ();
  zmem_heap_region_t *data_space_p = NULL;

  if (required_size == ZMEM_ALIGNMENT && ZORVY_LIKELY (head_p->next_offset != ZMEM_HEAP_END_OF_LIST))
  {
    /* The lowest region serves single units without a search. */
    data_space_p = ZMEM_HEAP_GET_ADDR_FROM_OFFSET (head_p->next_offset);
    ZORVY_ASSERT (zmem_is_heap_pointer (data_space_p));

    ZORVY_CONTEXT (zmem_heap_allocated_size) += ZMEM_ALIGNMENT;
    const uint32_t old_size = data_space_p->size;

    if (old_size == ZMEM_ALIGNMENT)
    {
      head_p->next_offset = data_space_p->next_offset;
      zmem_heap_index_erase (zmem_heap_unit_of (data_space_p));
    }
    else
    {
      ZORVY_ASSERT (old_size > ZMEM_ALIGNMENT);
      zmem_heap_region_t *remaining_p = data_space_p + 1;
      remaining_p->next_offset = data_space_p->next_offset;
      remaining_p->size = old_size - ZMEM_ALIGNMENT;
      head_p->next_offset = ZMEM_HEAP_GET_OFFSET_FROM_ADDR (remaining_p);
      zmem_heap_index_move (zmem_heap_unit_of (data_space_p), remaining_p);
    }

    if (ZORVY_CONTEXT (zmem_heap_search_start_p) == data_space_p)
    {
      /* An emptied list leaves the start above the heap: the next free walks from the head. */
      ZORVY_CONTEXT (zmem_heap_search_start_p) = ZMEM_HEAP_GET_ADDR_FROM_OFFSET (head_p->next_offset);
    }
  }
  else if (required_size <= ZMEM_HEAP_AREA_BYTES)
  {
    /* The first few regions from the head, as a plain walk would; past them the index.
     * A cursor above the lowest region says the walk would find nothing. */
    zmem_heap_region_t *prev_p = head_p;
    uint32_t current_offset = head_p->next_offset;
    const bool walk_is_futile = zmem_heap_has_cursor ((uint32_t) required_size)
                                && current_offset != ZMEM_HEAP_END_OF_LIST
                                && zmem_heap_cursor_bound (zmem_heap_cursor_of ((uint32_t) required_size))
                                     > zmem_heap_unit_of (ZMEM_HEAP_GET_ADDR_FROM_OFFSET (current_offset));

    for (uint32_t step = walk_is_futile ? ZMEM_HEAP_SHORT_WALK : 0;
         step < ZMEM_HEAP_SHORT_WALK && current_offset != ZMEM_HEAP_END_OF_LIST;
         step++)
    {
      zmem_heap_region_t *current_p = ZMEM_HEAP_GET_ADDR_FROM_OFFSET (current_offset);
      ZORVY_ASSERT (zmem_is_heap_pointer (current_p));
      if (current_p->size >= required_size)
      {
        data_space_p = current_p;
        break;
      }
      prev_p = current_p;
      current_offset = current_p->next_offset;
    }

    bool found_by_index = false;

    if (data_space_p == NULL && current_offset != ZMEM_HEAP_END_OF_LIST)
    {
      const uint32_t from = zmem_heap_unit_of (ZMEM_HEAP_GET_ADDR_FROM_OFFSET (current_offset));
      data_space_p = zmem_heap_index_first_fit (from, (uint32_t) required_size, &prev_p);
      found_by_index = true;
    }

    if (data_space_p != NULL)
    {
      ZORVY_ASSERT (zmem_is_heap_pointer (data_space_p));
      ZORVY_ASSERT (prev_p == head_p || zmem_is_heap_pointer (prev_p));
      ZORVY_ASSERT (prev_p->next_offset == ZMEM_HEAP_GET_OFFSET_FROM_ADDR (data_space_p));

      const uint32_t next_offset = data_space_p->next_offset;
      const uint32_t old_size = data_space_p->size;
      ZORVY_ASSERT (next_offset == ZMEM_HEAP_END_OF_LIST
                    || zmem_is_heap_pointer (ZMEM_HEAP_GET_ADDR_FROM_OFFSET (next_offset)));

      ZORVY_CONTEXT (zmem_heap_allocated_size) += required_size;

      if (old_size > required_size)
      {
        zmem_heap_region_t *remaining_p = (zmem_heap_region_t *) ((uint8_t *) data_space_p + required_size);
        remaining_p->next_offset = next_offset;
        remaining_p->size = old_size - (uint32_t) required_size;
        prev_p->next_offset = ZMEM_HEAP_GET_OFFSET_FROM_ADDR (remaining_p);
        zmem_heap_index_move (zmem_heap_unit_of (data_space_p), remaining_p);
      }
      else
      {
        prev_p->next_offset = next_offset;
        zmem_heap_index_erase (zmem_heap_unit_of (data_space_p));
      }

      ZORVY_CONTEXT (zmem_heap_search_start_p) = prev_p;

      if (found_by_index && zmem_heap_has_cursor ((uint32_t) required_size))
      {
        /* This was the first fit, and what was left of it starts past the block. */
        const uint32_t past_unit = zmem_heap_unit_of (data_space_p) + (uint32_t) (required_size / ZMEM_ALIGNMENT);

        /* The shared mark bounds this cursor too: only a mark below the new
         * place has to be folded into the others before it can go past it. */
        if (zmem_heap_raised_low < past_unit)
        {
          for (uint32_t cursor = 0; cursor < ZMEM_HEAP_CURSORS; cursor++)
          {
            zmem_heap_fit_cursor[cursor] = zmem_heap_cursor_bound (cursor);
          }
          zmem_heap_raised_low = UINT32_MAX;
        }

        zmem_heap_fit_cursor[zmem_heap_cursor_of ((uint32_t) required_size)] = past_unit;
        zmem_heap_fit_prev[zmem_heap_cursor_of ((uint32_t) required_size)] = prev_p;
      }
    }
  }

  while (ZORVY_CONTEXT (zmem_heap_allocated_size) >= ZORVY_CONTEXT (zmem_heap_limit))
  {
    ZORVY_CONTEXT (zmem_heap_limit) += ZMEM_GC_LIMIT_STEP;
  }

  ZORVY_ASSERT (((uintptr_t) data_space_p & (ZMEM_ALIGNMENT - 1)) == 0);
#if ZORVY_HEAP_CHECK
  if (data_space_p != NULL)
  {
    zmem_heap_check_allocated (data_space_p, required_size);
  }
#endif
  return data_space_p;
}

/* Asks the runtime to free memory before giving up: once when the limit is
 * crossed, then at normal and at high severity after failed attempts. */
static void *
zmem_heap_alloc_with_reclaim (size_t size)
{
  if (size == 0)
  {
    return NULL;
  }

  // The first test also guards the subtraction, which would wrap if the allocated size were above
  // the limit.
  if (ZORVY_CONTEXT (zmem_heap_allocated_size) >= ZORVY_CONTEXT (zmem_heap_limit)
      || size >= ZORVY_CONTEXT (zmem_heap_limit) - ZORVY_CONTEXT (zmem_heap_allocated_size)) /* huge sizes do not wrap */
  {
    zmem_run_free_unused_memory_callbacks (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  }

  /* A request beyond the area can never be met; the size field is 32 bits. */
  if (size > ZMEM_HEAP_AREA_BYTES)
  {
    zmem_run_free_unused_memory_callbacks (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
    zmem_run_free_unused_memory_callbacks (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_HIGH);
    return NULL;
  }

  void *data_space_p = zmem_heap_alloc_block_internal (size);
  if (ZORVY_LIKELY (data_space_p != NULL))
  {
    return data_space_p;
  }

  // The callback and the emptied pools may have freed or merged enough regions, so the same
  // request is tried again.
  zmem_run_free_unused_memory_callbacks (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  data_space_p = zmem_heap_alloc_block_internal (size);
  if (data_space_p != NULL)
  {
    return data_space_p;
  }

  zmem_run_free_unused_memory_callbacks (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_HIGH);
  return zmem_heap_alloc_block_internal (size);
}

// Null comes back only for size 0; a request that still fails after reclaiming ends in
// zorvy_fatal.
extern "C" void *
zmem_heap_alloc_block (size_t size)
{
  void *block_p = zmem_heap_alloc_with_reclaim (size);

  if (ZORVY_UNLIKELY (block_p == NULL && size != 0))
  {
    zorvy_fatal (ERR_OUT_OF_MEMORY);
  }
  return block_p;
}

// Null means either failure or size 0, so callers must tell these apart by the size they passed.
extern "C" void *
zmem_heap_alloc_block_null_on_error (size_t size)
{
  return zmem_heap_alloc_with_reclaim (size);
}

/* Returns aligned_size bytes at ptr (a block, or the tail of one) to the free list. */
static void
zmem_heap_release (void *ptr, uint32_t aligned_size)
{
  zmem_heap_region_t *const head_p = zmem_heap_list_head ();
  zmem_heap_region_t *const block_p = (zmem_heap_region_t *) ptr;
  ZORVY_ASSERT (((uintptr_t) block_p & (ZMEM_ALIGNMENT - 1)) == 0);
  ZORVY_ASSERT ((uint8_t *) block_p + aligned_size <= ZORVY_HEAP_CONTEXT (area) + ZMEM_HEAP_AREA_BYTES);

  /* The place where the last operation stopped is often the predecessor
   * itself; when it is not, the index knows the region just below the block
   * in a few words, where a walk would step through the small regions that
   * crowd a fragmented heap. */
  zmem_heap_region_t *prev_p = ZORVY_CONTEXT (zmem_heap_search_start_p);
  if ((uintptr_t) prev_p >= (uintptr_t) block_p)
  {
    prev_p = head_p; /* also when the list was empty and the start lies above the heap */
  }
  ZORVY_ASSERT (prev_p == head_p || zmem_is_heap_pointer (prev_p));

  if (prev_p->next_offset != ZMEM_HEAP_END_OF_LIST
      && (uintptr_t) ZMEM_HEAP_GET_ADDR_FROM_OFFSET (prev_p->next_offset) < (uintptr_t) block_p)
  {
    prev_p = zmem_heap_index_predecessor (zmem_heap_unit_of (block_p));
    ZORVY_ASSERT (prev_p == head_p || zmem_is_heap_pointer (prev_p));
  }

  const uint32_t next_offset = prev_p->next_offset;
  zmem_heap_region_t *const next_p =
    (next_offset != ZMEM_HEAP_END_OF_LIST) ? ZMEM_HEAP_GET_ADDR_FROM_OFFSET (next_offset) : NULL;
  ZORVY_ASSERT (next_p == NULL || zmem_is_heap_pointer (next_p));

  /* A block that overlaps a free region is freed twice or with the wrong size. */
  ZORVY_ASSERT (prev_p == head_p || (uint8_t *) prev_p + prev_p->size <= (uint8_t *) block_p);
  ZORVY_ASSERT (next_p == NULL || (uint8_t *) block_p + aligned_size <= (uint8_t *) next_p);

  const bool joins_prev = (prev_p != head_p && (uint8_t *) prev_p + prev_p->size == (uint8_t *) block_p);
  const bool joins_next = (next_p != NULL && (uint8_t *) block_p + aligned_size == (uint8_t *) next_p);

  if (joins_prev)
  {
    prev_p->size += aligned_size + (joins_next ? next_p->size : 0);
    zmem_heap_index_raise (zmem_heap_unit_of (prev_p), prev_p->size);
    if (joins_next)
    {
      prev_p->next_offset = next_p->next_offset;
      zmem_heap_index_erase (zmem_heap_unit_of (next_p));
    }
  }
  else
  {
    block_p->size = aligned_size;
    block_p->next_offset = next_offset;
    if (joins_next)
    {
      block_p->size += next_p->size;
      block_p->next_offset = next_p->next_offset;
    }
    prev_p->next_offset = ZMEM_HEAP_GET_OFFSET_FROM_ADDR (block_p);
    if (joins_next)
    {
      zmem_heap_index_move (zmem_heap_unit_of (next_p), block_p);
    }
    else
    {
      zmem_heap_index_insert (block_p);
    }
  }

  ZORVY_CONTEXT (zmem_heap_search_start_p) = prev_p;

  ZORVY_CONTEXT (zmem_heap_allocated_size) -= aligned_size;

  while (ZORVY_CONTEXT (zmem_heap_limit) >= ZORVY_CONTEXT (zmem_heap_allocated_size) + ZMEM_GC_LIMIT_STEP)
  {
    ZORVY_CONTEXT (zmem_heap_limit) -= ZMEM_GC_LIMIT_STEP;
  }

  ZORVY_ASSERT (ZORVY_CONTEXT (zmem_heap_limit) >= ZORVY_CONTEXT (zmem_heap_allocated_size));
}

extern "C" void
zmem_heap_free_block (void *ptr, size_t size)
{
  ZORVY_ASSERT (zmem_is_heap_pointer (ptr));
  ZORVY_ASSERT (size > 0);
  ZORVY_ASSERT (ZORVY_CONTEXT (zmem_heap_limit) >= ZORVY_CONTEXT (zmem_heap_allocated_size));
  ZORVY_ASSERT (ZORVY_CONTEXT (zmem_heap_allocated_size) > 0);
#if ZORVY_HEAP_CHECK
  zmem_heap_check_freed (ptr, size);
#endif

  zmem_heap_release (ptr, (uint32_t) ZMEM_ALIGN_UP (size));
}

extern "C" void
zmem_heap_shrink_block (void *ptr, size_t old_size, size_t new_size)
{
  ZORVY_ASSERT (zmem_is_heap_pointer (ptr));
  ZORVY_ASSERT (new_size > 0 && new_size <= old_size);

  const size_t kept_size = ZMEM_ALIGN_UP (new_size);
  const size_t tail_size = ZMEM_ALIGN_UP (old_size) - kept_size;

  if (tail_size == 0)
  {
    return;
  }

#if ZORVY_HEAP_CHECK
  ZORVY_ASSERT (zmem_heap_check_is_block (ptr, old_size));
  const size_t first = zmem_heap_check_unit (ptr);
  for (size_t unit = first + kept_size / ZMEM_ALIGNMENT; unit < first + (kept_size + tail_size) / ZMEM_ALIGNMENT; unit++)
  {
    zmem_heap_check_put (zmem_heap_check_used, unit, false);
  }
#endif

  zmem_heap_release ((uint8_t *) ptr + kept_size, (uint32_t) tail_size);
}

/* Takes extra_size bytes from the front of the free region that begins at
 * end_p, if there is one that large. */
static bool
zmem_heap_take_region_front (uint8_t *end_p, uint32_t extra_size)
{
  if (end_p >= ZORVY_HEAP_CONTEXT (area) + ZMEM_HEAP_AREA_BYTES)
  {
    return false;
  }

  zmem_heap_region_t *const region_p = (zmem_heap_region_t *) end_p;
  const uint32_t unit = zmem_heap_unit_of (region_p);

  if (((zmem_heap_starts[unit / 64] >> (unit % 64)) & 1) == 0 || region_p->size < extra_size)
  {
    return false;
  }

  zmem_heap_region_t *const prev_p = zmem_heap_index_predecessor (unit);
  ZORVY_ASSERT (prev_p->next_offset == ZMEM_HEAP_GET_OFFSET_FROM_ADDR (region_p));

  if (region_p->size > extra_size)
  {
    zmem_heap_region_t *remaining_p = (zmem_heap_region_t *) (end_p + extra_size);
    remaining_p->next_offset = region_p->next_offset;
    remaining_p->size = region_p->size - extra_size;
    prev_p->next_offset = ZMEM_HEAP_GET_OFFSET_FROM_ADDR (remaining_p);
    zmem_heap_index_move (unit, remaining_p);
  }
  else
  {
    prev_p->next_offset = region_p->next_offset;
    zmem_heap_index_erase (unit);
  }

  ZORVY_CONTEXT (zmem_heap_search_start_p) = prev_p; /* never a region that has gone */
  ZORVY_CONTEXT (zmem_heap_allocated_size) += extra_size;

  while (ZORVY_CONTEXT (zmem_heap_allocated_size) >= ZORVY_CONTEXT (zmem_heap_limit))
  {
    ZORVY_CONTEXT (zmem_heap_limit) += ZMEM_GC_LIMIT_STEP;
  }
  return true;
}

extern "C" bool
zmem_heap_grow_block (void *ptr, size_t old_size, size_t new_size)
{
  ZORVY_ASSERT (zmem_is_heap_pointer (ptr));
  ZORVY_ASSERT (old_size > 0 && new_size >= old_size);

#if ZORVY_HEAP_CHECK
  ZORVY_ASSERT (zmem_heap_check_is_block (ptr, old_size));
#endif

  const size_t old_aligned = ZMEM_ALIGN_UP (old_size);

  if (new_size > ZMEM_HEAP_AREA_BYTES)
  {
    return false;
  }

  const uint32_t extra_size = (uint32_t) (ZMEM_ALIGN_UP (new_size) - old_aligned);

  if (extra_size == 0)
  {
    return true;
  }

  /* Growing counts as allocating: crossing the limit asks the runtime to
   * free memory first, as the allocation driver does. */
  if (ZORVY_CONTEXT (zmem_heap_allocated_size) >= ZORVY_CONTEXT (zmem_heap_limit)
      || extra_size >= ZORVY_CONTEXT (zmem_heap_limit) - ZORVY_CONTEXT (zmem_heap_allocated_size))
  {
    zmem_run_free_unused_memory_callbacks (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  }

  if (!zmem_heap_take_region_front ((uint8_t *) ptr + old_aligned, extra_size))
  {
    return false;
  }

#if ZORVY_HEAP_CHECK
  const size_t first = zmem_heap_check_unit (ptr);
  for (size_t unit = first + old_aligned / ZMEM_ALIGNMENT; unit < first + (old_aligned + extra_size) / ZMEM_ALIGNMENT; unit++)
  {
    ZORVY_ASSERT (!zmem_heap_check_get (zmem_heap_check_used, unit));
    zmem_heap_check_put (zmem_heap_check_used, unit, true);
  }
#endif
  return true;
}
