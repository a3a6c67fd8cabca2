/* Property hash map: built on demand over long property lists, kept in step with them, thrown away under pressure.
 *
 * An object's properties live in a linked list of pairs (two properties to a
 * pair, newest first), which is cheap for the many small objects a program
 * makes.  Once a lookup steps over more than 15 pairs and the object has at
 * least 16 named properties, the object gets a map: one heap block that sits
 * at the head of the same list (so every walker skips it by its type byte)
 * and indexes the pairs by a 32-bit key of each name.  The map is an
 * open-addressing table of a power-of-two capacity, at most two thirds full;
 * a probe starts at an entry given by the key and steps by an odd amount,
 * so it reaches every entry.  Each entry holds the compressed
 * pointer of the pair (with a few key bits above it where they fit) and a
 * bit for the slot in it; deleted entries stay as
 * tombstones, and when fewer than an eighth of the entries were never used
 * the map is built again at the size the live properties need.  The list stays the truth: the map is
 * a cache of it that the collector drops under memory pressure (or while
 * ecma_hashmap_alloc_level forbids maps) and that lookups rebuild later, and
 * an object whose map could not be allocated is searched along its list.
 * Released builds trust a map alone; the checked builds also search the list
 * on every lookup and compare. */
#include "ecma-property-hashmap.h"

#include <string.h>

#include "ecma-alloc.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"

// Entries start directly behind the 20-byte head, so moving one whole block past the head lands on
// entry 0. The pointer stays valid only as long as the block, so it must be fetched again after a
// rebuild.
static inline zmem_cpointer_t *
ecma_property_hashmap_entries (ecma_property_hashmap_block_t *hashmap_p)
{
  return (zmem_cpointer_t *) (hashmap_p + 1);
}

// The bit array follows the last entry, so its position depends on slot_capacity, which must be
// set before this is called. It takes slot_capacity / 8 bytes, which comes out even because the
// capacity is a power of two and at least 32.
static inline uint8_t *
ecma_property_hashmap_bits (ecma_property_hashmap_block_t *hashmap_p)
{
  return (uint8_t *) (ecma_property_hashmap_entries (hashmap_p) + hashmap_p->slot_capacity);
}

static inline void
ecma_property_hashmap_set_bit (uint8_t *bits_p, uint32_t index, uint32_t bit)
{
  // Eight entries share one byte. Index 13 is byte 13 >> 3 = 1 and mask 1 << 5 = 0x20.
  const uint8_t mask = (uint8_t) (1u << (index & 0x7u));

  if (bit != 0)
  {
    bits_p[index >> 3] = (uint8_t) (bits_p[index >> 3] | mask);
  }
  else
  {
    // Clearing matters when a deleted entry is reused: its bit is 1 from the deletion and must
    // become 0 if the property sits in slot 0 of its pair.
    bits_p[index >> 3] = (uint8_t) (bits_p[index >> 3] & ~mask);
  }
}

static inline uint32_t
ecma_property_hashmap_start (const ecma_property_hashmap_block_t *hashmap_p, uint32_t key)
{
  return ecma_property_hashmap_start_entry (hashmap_p->slot_capacity, key);
}

/* The key of a name the caller holds as a string. */
static inline uint32_t
ecma_property_hashmap_key (const ecma_string_t *name_p)
{
  if (ECMA_IS_DIRECT_STRING_WITH_TYPE (name_p, ECMA_DIRECT_STRING_INDEX_IMM))
  {
    return ECMA_GET_DIRECT_STRING_VALUE (name_p);
  }
  return ecma_string_full_hash (name_p);
}

/* The key of a stored name: the same value for the same name. */
static inline uint32_t
ecma_property_hashmap_stored_key (ecma_property_t property, zmem_cpointer_t name_cp)
{
  if (ECMA_PROPERTY_GET_NAME_TYPE (property) == ECMA_DIRECT_STRING_INDEX_IMM)
  {
    return name_cp;
  }
  return ecma_string_get_property_name_full_hash (property, name_cp);
}

// For callers that already know the object has a map. The cast works because the list header is
// the first member of the map block.
static inline ecma_property_hashmap_block_t *
ecma_property_hashmap_of (ecma_object_t *object_p)
{
  ecma_property_list_header_t *property_p =
    zmem_cp_get_or_null<ecma_property_list_header_t> (object_p->props_or_binding_cp);

  ZORVY_ASSERT (property_p != NULL && property_p->types[0] == ECMA_PROPERTY_TYPE_HASHMAP);
  return (ecma_property_hashmap_block_t *) property_p;
}

/* Named slots of the pairs from this one to the end of the list. */
static uint32_t
ecma_property_hashmap_count_named (ecma_property_list_header_t *prop_iter_p)
{
  uint32_t named_property_count = 0;

  for (; prop_iter_p != NULL;
       prop_iter_p = zmem_cp_get_or_null<ecma_property_list_header_t> (prop_iter_p->next_item_cp))
  {
    // Both slots are tested because a pair can hold a slot that is not a named property, and such
    // a slot gets no entry in the table.
    for (uint32_t i = 0; i < ECMA_PROPERTY_PAIR_ITEM_COUNT; i++)
    {
      if (ECMA_PROPERTY_IS_NAMED_PROPERTY (prop_iter_p->types[i]))
      {
        named_property_count++;
      }
    }
  }

  return named_property_count;
}

extern "C" void
ecma_property_hashmap_create (ecma_object_t *object_p)
{
  if (ZORVY_CONTEXT (ecma_hashmap_alloc_level) != 0)
  {
    return;
  }

  ecma_property_list_header_t *prop_iter_p =
    zmem_cp_get_or_null<ecma_property_list_header_t> (object_p->props_or_binding_cp);

  if (prop_iter_p == NULL)
  {
    return;
  }

  ZORVY_ASSERT (ECMA_PROPERTY_IS_PROPERTY_PAIR (prop_iter_p));

  const uint32_t named_property_count = ecma_property_hashmap_count_named (prop_iter_p);

  if (named_property_count < ECMA_PROPERTY_HASHMAP_MIN_PROPERTIES)
  {
    return;
  }

  uint32_t capacity = ECMA_PROPERTY_HASHMAP_MINIMUM_SIZE;

  while (named_property_count + named_property_count / 2 > capacity)
  {
    capacity <<= 1;
  }

  const size_t total_size = ECMA_PROPERTY_HASHMAP_BLOCK_SIZE (capacity);
  ecma_property_hashmap_block_t *hashmap_p =
    (ecma_property_hashmap_block_t *) zmem_heap_alloc_block_null_on_error (total_size);

  if (hashmap_p == NULL)
  {
    return; /* the object goes on without a map */
  }

  /* The allocation may have collected, and a host free callback run by the
   * collection may have changed this very list or raised the level. */
  prop_iter_p = zmem_cp_get_or_null<ecma_property_list_header_t> (object_p->props_or_binding_cp);

  if (ZORVY_UNLIKELY (ZORVY_CONTEXT (ecma_hashmap_alloc_level) != 0 || prop_iter_p == NULL
                      || !ECMA_PROPERTY_IS_PROPERTY_PAIR (prop_iter_p)
                      || ecma_property_hashmap_count_named (prop_iter_p) != named_property_count))
  {
    zmem_heap_free_block (hashmap_p, total_size);
    return;
  }

  memset (hashmap_p, 0, total_size);

  uint8_t shift = 0;

  for (uint32_t size = capacity; size > ECMA_PROPERTY_HASHMAP_SHIFT_START; size >>= 1)
  {
    shift++;
  }

  hashmap_p->header.types[0] = ECMA_PROPERTY_TYPE_HASHMAP;
  hashmap_p->header.types[1] = shift;
  hashmap_p->header.next_item_cp = object_p->props_or_binding_cp;
  hashmap_p->slot_capacity = capacity;
  hashmap_p->null_count = capacity - named_property_count;
  hashmap_p->unused_count = capacity - named_property_count;

  object_p->props_or_binding_cp = zmem_compress_pointer_inline (hashmap_p);

  zmem_cpointer_t *entries_p = ecma_property_hashmap_entries (hashmap_p);
  uint8_t *bits_p = ecma_property_hashmap_bits (hashmap_p);
  const uint32_t mask = capacity - 1;

  for (; prop_iter_p != NULL;
       prop_iter_p = zmem_cp_get_or_null<ecma_property_list_header_t> (prop_iter_p->next_item_cp))
  {
    ZORVY_ASSERT (ECMA_PROPERTY_IS_PROPERTY_PAIR (prop_iter_p));
    ecma_property_pair_block_t *property_pair_p = (ecma_property_pair_block_t *) prop_iter_p;

    for (uint32_t i = 0; i < ECMA_PROPERTY_PAIR_ITEM_COUNT; i++)
    {
      if (!ECMA_PROPERTY_IS_NAMED_PROPERTY (prop_iter_p->types[i]))
      {
        continue;
      }

      const uint32_t key = ecma_property_hashmap_stored_key (prop_iter_p->types[i], property_pair_p->names_cp[i]);
      const uint32_t step = ecma_property_hashmap_step (key);
      const uint32_t start_entry_index = ecma_property_hashmap_start (hashmap_p, key);
      uint32_t entry_index = start_entry_index;

      while (entries_p[entry_index] != ZMEM_CP_NULL)
      {
        entry_index = (entry_index + step) & mask;
        ZORVY_ASSERT (entry_index != start_entry_index);
      }

      entries_p[entry_index] = zmem_compress_pointer_inline (property_pair_p) | ecma_property_hashmap_tag (key);
      ecma_property_hashmap_set_bit (bits_p, entry_index, i);
    }
  }
}

extern "C" void
ecma_property_hashmap_free (ecma_object_t *object_p)
{
  ecma_property_list_header_t *property_p =
    zmem_cp_get_or_null<ecma_property_list_header_t> (object_p->props_or_binding_cp);

  ZORVY_ASSERT (property_p != NULL && property_p->types[0] == ECMA_PROPERTY_TYPE_HASHMAP);

  ecma_property_hashmap_block_t *hashmap_p = (ecma_property_hashmap_block_t *) property_p;

  object_p->props_or_binding_cp = property_p->next_item_cp;
  zmem_heap_free_block (hashmap_p, ECMA_PROPERTY_HASHMAP_BLOCK_SIZE (hashmap_p->slot_capacity));

  /* Deletion through the map leaves emptied pairs where they are, having no
   * link to the pair in front; a list without a map has none, so they go now. */
  ecma_property_list_header_t *prev_p = NULL;
  ecma_property_list_header_t *iter_p = zmem_cp_get_or_null<ecma_property_list_header_t> (object_p->props_or_binding_cp);

  while (iter_p != NULL)
  {
    ZORVY_ASSERT (ECMA_PROPERTY_IS_PROPERTY_PAIR (iter_p));
    ecma_property_list_header_t *next_p = zmem_cp_get_or_null<ecma_property_list_header_t> (iter_p->next_item_cp);

    if (iter_p->types[0] == ECMA_PROPERTY_TYPE_DELETED && iter_p->types[1] == ECMA_PROPERTY_TYPE_DELETED)
    {
      if (prev_p == NULL)
      {
        object_p->props_or_binding_cp = iter_p->next_item_cp;
      }
      else
      {
        prev_p->next_item_cp = iter_p->next_item_cp;
      }
      ecma_dealloc_property_pair ((ecma_property_pair_block_t *) iter_p);
    }
    else
    {
      prev_p = iter_p;
    }
    iter_p = next_p;
  }
}

extern "C" void
ecma_property_hashmap_insert (ecma_object_t *object_p,
                              ecma_string_t *name_p,
                              ecma_property_pair_block_t *property_pair_p,
                              uint32_t property_index)
{
  ZORVY_ASSERT (property_index < ECMA_PROPERTY_PAIR_ITEM_COUNT);

  ecma_property_hashmap_block_t *hashmap_p = ecma_property_hashmap_of (object_p);

  /* Too few never-used entries make misses slow: build afresh, the new
   * property is already in the list. */
  if (hashmap_p->null_count < (hashmap_p->slot_capacity >> 3))
  {
    ecma_property_hashmap_free (object_p);
    ecma_property_hashmap_create (object_p);
    return;
  }

  zmem_cpointer_t *entries_p = ecma_property_hashmap_entries (hashmap_p);
  uint8_t *bits_p = ecma_property_hashmap_bits (hashmap_p);
  const uint32_t mask = hashmap_p->slot_capacity - 1;
  const uint32_t key = ecma_property_hashmap_key (name_p);
  const uint32_t step = ecma_property_hashmap_step (key);
  const uint32_t start_entry_index = ecma_property_hashmap_start (hashmap_p, key);
  uint32_t entry_index = start_entry_index;

  while (entries_p[entry_index] != ZMEM_CP_NULL)
  {
    entry_index = (entry_index + step) & mask;
    ZORVY_ASSERT (entry_index != start_entry_index);
  }

  entries_p[entry_index] = zmem_compress_pointer_inline (property_pair_p) | ecma_property_hashmap_tag (key);

  if (!ECMA_PROPERTY_HASHMAP_GET_BIT (bits_p, entry_index))
  {
    hashmap_p->null_count--;
    ZORVY_ASSERT (hashmap_p->null_count > 0);
  }

  ZORVY_ASSERT (hashmap_p->unused_count > 0);
  hashmap_p->unused_count--;

  ecma_property_hashmap_set_bit (bits_p, entry_index, property_index);
}

extern "C" ecma_property_hashmap_delete_status
ecma_property_hashmap_delete (ecma_object_t *object_p, zmem_cpointer_t name_cp, ecma_property_t *property_p)
{
  ecma_property_hashmap_block_t *hashmap_p = ecma_property_hashmap_of (object_p);

  hashmap_p->unused_count++;

  /* Mostly tombstones: rebuilding is cheaper than probing past them. */
  if (hashmap_p->unused_count > ((hashmap_p->slot_capacity * 3) >> 2))
  {
    return ECMA_PROPERTY_HASHMAP_DELETE_RECREATE_HASHMAP;
  }

  zmem_cpointer_t *entries_p = ecma_property_hashmap_entries (hashmap_p);
  uint8_t *bits_p = ecma_property_hashmap_bits (hashmap_p);
  const uint32_t mask = hashmap_p->slot_capacity - 1;
  const uint32_t key = ecma_property_hashmap_stored_key (*property_p, name_cp);
  const uint32_t step = ecma_property_hashmap_step (key);
  const uint32_t start_entry_index = ecma_property_hashmap_start (hashmap_p, key);
  uint32_t entry_index = start_entry_index;

  while (true)
  {
    if (entries_p[entry_index] != ZMEM_CP_NULL)
    {
      const uint32_t offset = ECMA_PROPERTY_HASHMAP_GET_BIT (bits_p, entry_index);
      ecma_property_pair_block_t *property_pair_p =
        zmem_cp_get<ecma_property_pair_block_t> (ECMA_PROPERTY_HASHMAP_ENTRY_CP (entries_p[entry_index]));

      if (property_pair_p->header.types + offset == property_p)
      {
        ZORVY_ASSERT (property_pair_p->names_cp[offset] == name_cp);

        entries_p[entry_index] = ZMEM_CP_NULL;
        ecma_property_hashmap_set_bit (bits_p, entry_index, 1);
        return ECMA_PROPERTY_HASHMAP_DELETE_HAS_HASHMAP;
      }
    }
    else
    {
      ZORVY_ASSERT (ECMA_PROPERTY_HASHMAP_GET_BIT (bits_p, entry_index));
    }

    entry_index = (entry_index + step) & mask;
    ZORVY_ASSERT (entry_index != start_entry_index);
  }
}

#if ZORVY_DEEP_CHECKS
/* The pair behind a link of the map's own list: the walk below runs once per
 * lookup over every pair, so it steps through the links without the checked
 * decompression of each one. */
static inline const ecma_property_pair_block_t *
ecma_property_hashmap_pair_at (zmem_cpointer_t pair_cp)
{
#if ZORVY_CPOINTER_IS_ADDRESS
  return (const ecma_property_pair_block_t *) (uintptr_t) pair_cp;
#else /* !ZORVY_CPOINTER_IS_ADDRESS */
  return (const ecma_property_pair_block_t *) ((uint8_t *) &zorvy_global_heap
                                               + (((uintptr_t) pair_cp) << ZMEM_ALIGNMENT_LOG));
#endif /* ZORVY_CPOINTER_IS_ADDRESS */
}

/* The linear search the table is checked against in checked builds; its
 * cost grows with the object, so released builds trust the table. */
static bool
ecma_property_hashmap_list_has (const ecma_property_hashmap_block_t *hashmap_p, ecma_string_t *name_p)
{
  zmem_cpointer_t pair_cp = hashmap_p->header.next_item_cp;

  if (ECMA_IS_DIRECT_STRING (name_p))
  {
    const uint32_t name_kind = (uint32_t) ECMA_GET_DIRECT_STRING_TYPE (name_p);
    const zmem_cpointer_t name_cp = (zmem_cpointer_t) ECMA_GET_DIRECT_STRING_VALUE (name_p);

    while (pair_cp != ZMEM_CP_NULL)
    {
      const ecma_property_pair_block_t *pair_p = ecma_property_hashmap_pair_at (pair_cp);
      ZORVY_ASSERT (ECMA_PROPERTY_IS_PROPERTY_PAIR (&pair_p->header));

      for (uint32_t i = 0; i < ECMA_PROPERTY_PAIR_ITEM_COUNT; i++)
      {
        if (pair_p->names_cp[i] == name_cp && ECMA_PROPERTY_IS_NAMED_PROPERTY (pair_p->header.types[i])
            && ECMA_PROPERTY_GET_NAME_TYPE (pair_p->header.types[i]) == name_kind)
        {
          return true;
        }
      }
      pair_cp = pair_p->header.next_item_cp;
    }
    return false;
  }

  while (pair_cp != ZMEM_CP_NULL)
  {
    const ecma_property_pair_block_t *pair_p = ecma_property_hashmap_pair_at (pair_cp);
    ZORVY_ASSERT (ECMA_PROPERTY_IS_PROPERTY_PAIR (&pair_p->header));

    for (uint32_t i = 0; i < ECMA_PROPERTY_PAIR_ITEM_COUNT; i++)
    {
      if (ECMA_PROPERTY_IS_NAMED_PROPERTY (pair_p->header.types[i])
          && ECMA_PROPERTY_GET_NAME_TYPE (pair_p->header.types[i]) == ECMA_DIRECT_STRING_HEAP_NAME
          && ecma_compare_ecma_non_direct_strings (zmem_cp_get<ecma_string_t> (pair_p->names_cp[i]), name_p))
      {
        return true;
      }
    }
    pair_cp = pair_p->header.next_item_cp;
  }
  return false;
}
#endif /* ZORVY_DEEP_CHECKS */

static ecma_property_t *
ecma_property_hashmap_probe (ecma_property_hashmap_block_t *hashmap_p,
                             ecma_string_t *name_p,
                             zmem_cpointer_t *property_real_name_cp)
{
  zmem_cpointer_t *entries_p = ecma_property_hashmap_entries (hashmap_p);
  uint8_t *bits_p = ecma_property_hashmap_bits (hashmap_p);
  const uint32_t mask = hashmap_p->slot_capacity - 1;
  const uint32_t key = ecma_property_hashmap_key (name_p);
  const uint32_t step = ecma_property_hashmap_step (key);
  const uint32_t tag = ecma_property_hashmap_tag (key);
  const uint32_t start_entry_index = ecma_property_hashmap_start (hashmap_p, key);
  uint32_t entry_index = start_entry_index;

  if (ECMA_IS_DIRECT_STRING (name_p))
  {
    const uint32_t prop_name_type = (uint32_t) ECMA_GET_DIRECT_STRING_TYPE (name_p);
    const zmem_cpointer_t name_cp = (zmem_cpointer_t) ECMA_GET_DIRECT_STRING_VALUE (name_p);

    ZORVY_ASSERT (prop_name_type > 0);

    while (true)
    {
      const zmem_cpointer_t entry = entries_p[entry_index];

      if (entry != ZMEM_CP_NULL)
      {
        if ((entry & ~ECMA_PROPERTY_HASHMAP_ENTRY_CP_MASK) != tag)
        {
          entry_index = (entry_index + step) & mask; /* another name's entry */
          ZORVY_ASSERT (entry_index != start_entry_index);
          continue;
        }

        const uint32_t offset = ECMA_PROPERTY_HASHMAP_GET_BIT (bits_p, entry_index);
        ecma_property_pair_block_t *property_pair_p =
          zmem_cp_get<ecma_property_pair_block_t> (ECMA_PROPERTY_HASHMAP_ENTRY_CP (entry));
        ecma_property_t *property_p = property_pair_p->header.types + offset;

        ZORVY_ASSERT (ECMA_PROPERTY_IS_NAMED_PROPERTY (*property_p));

        if (property_pair_p->names_cp[offset] == name_cp && ECMA_PROPERTY_GET_NAME_TYPE (*property_p) == prop_name_type)
        {
          *property_real_name_cp = name_cp;
          return property_p;
        }
      }
      else if (!ECMA_PROPERTY_HASHMAP_GET_BIT (bits_p, entry_index))
      {
        return NULL;
      }

      entry_index = (entry_index + step) & mask;
      ZORVY_ASSERT (entry_index != start_entry_index);
    }
  }

  while (true)
  {
    const zmem_cpointer_t entry = entries_p[entry_index];

    if (entry != ZMEM_CP_NULL)
    {
      if ((entry & ~ECMA_PROPERTY_HASHMAP_ENTRY_CP_MASK) != tag)
      {
        entry_index = (entry_index + step) & mask; /* another name's entry */
        ZORVY_ASSERT (entry_index != start_entry_index);
        continue;
      }

      const uint32_t offset = ECMA_PROPERTY_HASHMAP_GET_BIT (bits_p, entry_index);
      ecma_property_pair_block_t *property_pair_p =
        zmem_cp_get<ecma_property_pair_block_t> (ECMA_PROPERTY_HASHMAP_ENTRY_CP (entry));
      ecma_property_t *property_p = property_pair_p->header.types + offset;

      ZORVY_ASSERT (ECMA_PROPERTY_IS_NAMED_PROPERTY (*property_p));

      if (ECMA_PROPERTY_GET_NAME_TYPE (*property_p) == ECMA_DIRECT_STRING_HEAP_NAME)
      {
        ecma_string_t *prop_name_p = zmem_cp_get<ecma_string_t> (property_pair_p->names_cp[offset]);

        if (prop_name_p == name_p || ecma_compare_ecma_non_direct_strings (prop_name_p, name_p))
        {
          *property_real_name_cp = property_pair_p->names_cp[offset];
          return property_p;
        }
      }
    }
    else if (!ECMA_PROPERTY_HASHMAP_GET_BIT (bits_p, entry_index))
    {
      return NULL;
    }

    entry_index = (entry_index + step) & mask;
    ZORVY_ASSERT (entry_index != start_entry_index);
  }
}

extern "C" ecma_property_t *
ecma_property_hashmap_find (ecma_property_hashmap_block_t *hashmap_p,
                            ecma_string_t *name_p,
                            zmem_cpointer_t *property_real_name_cp)
{
  ecma_property_t *property_p = ecma_property_hashmap_probe (hashmap_p, name_p, property_real_name_cp);

#if ZORVY_DEEP_CHECKS
  /* The table must agree with the list it indexes. */
  const bool property_found = ecma_property_hashmap_list_has (hashmap_p, name_p);

  if (property_p != NULL)
  {
    ZORVY_ASSERT (property_found);
  }
  else
  {
    ZORVY_ASSERT (!property_found);
  }
#endif /* ZORVY_DEEP_CHECKS */

  return property_p;
}
