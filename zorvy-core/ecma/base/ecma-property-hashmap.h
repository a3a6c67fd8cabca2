/* Property hash map: an open-addressing index over the property pairs of one object. */
#ifndef ECMA_PROPERTY_HASHMAP_H
#define ECMA_PROPERTY_HASHMAP_H

#include "ecma-globals.h"

struct ecma_string_t;

/* The map is the first item of the property list, so every list walker skips
 * it by its special byte.  The block is the head below, then slot_capacity
 * entries (the compressed pointer of the pair holding the property, 0 when
 * empty), then one bit per entry:
 *
 *   +--------------+----------+---------------+------------+------------------+-------------+
 *   | next_item_cp | 0 | shift| slot_capacity | null_count | unused_count     | entries...  | bits...
 *   +--------------+----------+---------------+------------+------------------+-------------+
 *
 * A non-empty entry's bit names the slot of the pair (0 or 1); an empty
 * entry's bit is 1 for a deleted entry (probing goes on past it) and 0 for a
 * never used one (probing stops there). */
typedef struct
{
  ecma_property_list_header_t header; /* types[0]: ECMA_PROPERTY_TYPE_HASHMAP; types[1]: the shift */
  uint32_t slot_capacity; /* a power of two, at least 32 */
  uint32_t null_count; /* entries never used since the map was built */
  uint32_t unused_count; /* entries without a live property */
} ecma_property_hashmap_block_t;

static_assert (sizeof (ecma_property_hashmap_block_t) == 20);
static_assert (offsetof (ecma_property_hashmap_block_t, slot_capacity) == 8);

#define ECMA_PROPERTY_HASHMAP_MINIMUM_SIZE 32u
#define ECMA_PROPERTY_HASHMAP_MIN_PROPERTIES 16u /* fewer named properties get no map */

/* Above this capacity the header's shift byte records log2 (capacity) - 16;
 * probes start from the full hash and do not need it. */
#define ECMA_PROPERTY_HASHMAP_SHIFT_START 65536u

#define ECMA_PROPERTY_HASHMAP_BLOCK_SIZE(capacity) \
  (sizeof (ecma_property_hashmap_block_t) + (size_t) (capacity) * sizeof (zmem_cpointer_t) + (capacity) / 8u)

#define ECMA_PROPERTY_HASHMAP_GET_BIT(bits_p, index) (((bits_p)[(index) >> 3] >> ((index) & 0x7u)) & 0x1u)

/* A name is filed under a 32-bit key: an array index (below 2^27, a direct
 * name) under the index itself, so that the elements of an array fill the
 * entries of their own indices and a loop over them reads the table in
 * order; any other name under its full hash (ecma_string_full_hash), as the
 * 16-bit text hash has only 65536 values and names sharing one would share
 * a probe path.  A probe starts at the key's low bits and steps by an odd
 * amount taken from its mixed bits: in a power-of-two table an odd step
 * reaches every entry, and a step that is not small carries a probe out of
 * a run of elements at once instead of through it. */
static inline uint32_t
ecma_property_hashmap_start_entry (uint32_t capacity, uint32_t key)
{
  return key & (capacity - 1);
}

static inline uint32_t
ecma_property_hashmap_step (uint32_t key)
{
  return ((key * 0x9e3779b1u) >> 7) | 1u; /* 2^32 divided by the golden ratio */
}

/* Where compressed pointers leave their top bits unused, an entry keeps
 * eight bits of the key there above the pair's pointer: a probe passes the
 * entries of other names without reading their pairs, which in a large map
 * is a cache miss each.  Where a compressed pointer is the address itself
 * there is no room, the tag is 0 and every entry is compared. */
#if ZORVY_CPOINTER_IS_ADDRESS
#define ECMA_PROPERTY_HASHMAP_TAG_BITS 0u
#else /* !ZORVY_CPOINTER_IS_ADDRESS */
#define ECMA_PROPERTY_HASHMAP_TAG_BITS 8u
static_assert (ZMEM_CP_LIMIT < ((uintptr_t) 1 << (32 - ECMA_PROPERTY_HASHMAP_TAG_BITS)));
#endif /* ZORVY_CPOINTER_IS_ADDRESS */

#define ECMA_PROPERTY_HASHMAP_ENTRY_CP_MASK (UINT32_MAX >> ECMA_PROPERTY_HASHMAP_TAG_BITS)

/* The pair's compressed pointer in a non-empty entry. */
#define ECMA_PROPERTY_HASHMAP_ENTRY_CP(entry) ((zmem_cpointer_t) ((entry) & ECMA_PROPERTY_HASHMAP_ENTRY_CP_MASK))

/* The tag bits of a key, in place above the pointer. */
static inline uint32_t
ecma_property_hashmap_tag (uint32_t key)
{
  return (key * 0x85ebca6bu) & ~ECMA_PROPERTY_HASHMAP_ENTRY_CP_MASK;
}

/* What a deletion leaves to its caller. */
typedef enum
{
  ECMA_PROPERTY_HASHMAP_DELETE_NO_HASHMAP = 0, /* callers' own mark: the object has no map */
  ECMA_PROPERTY_HASHMAP_DELETE_HAS_HASHMAP = 1,
  ECMA_PROPERTY_HASHMAP_DELETE_RECREATE_HASHMAP = 2 /* the caller frees and re-creates the map */
} ecma_property_hashmap_delete_status;

extern "C" {
void ecma_property_hashmap_create (ecma_object_t *object_p);
void ecma_property_hashmap_free (ecma_object_t *object_p);
void ecma_property_hashmap_insert (ecma_object_t *object_p,
                                   ecma_string_t *name_p,
                                   ecma_property_pair_block_t *property_pair_p,
                                   uint32_t property_index);
ecma_property_hashmap_delete_status ecma_property_hashmap_delete (ecma_object_t *object_p,
                                                                  zmem_cpointer_t name_cp,
                                                                  ecma_property_t *property_p);
ecma_property_t *ecma_property_hashmap_find (ecma_property_hashmap_block_t *hashmap_p,
                                             ecma_string_t *name_p,
                                             zmem_cpointer_t *property_real_name_cp);
}

/* ecma_property_hashmap_find for an array index, inline for element access:
 * an index is filed from its own entry, so in a map over the elements of an
 * array the first entry mostly decides, as a hit or as a never-used entry.
 * Anything else (another name there, a deleted entry) takes the full probe. */
static inline ZORVY_ATTR_ALWAYS_INLINE ecma_property_t *
ecma_property_hashmap_find_index (ecma_property_hashmap_block_t *hashmap_p, uint32_t index)
{
  ZORVY_ASSERT (index <= ECMA_DIRECT_STRING_MAX_IMM);

#if !ZORVY_DEEP_CHECKS /* the checked builds compare every lookup with the list */
  const zmem_cpointer_t *entries_p = (const zmem_cpointer_t *) (hashmap_p + 1);
  const uint32_t entry_index = ecma_property_hashmap_start_entry (hashmap_p->slot_capacity, index);
  const zmem_cpointer_t entry = entries_p[entry_index];
  const uint8_t *bits_p = (const uint8_t *) (entries_p + hashmap_p->slot_capacity);
  const uint32_t bit = ECMA_PROPERTY_HASHMAP_GET_BIT (bits_p, entry_index);

  if (entry == ZMEM_CP_NULL)
  {
    if (bit == 0)
    {
      return NULL; /* never used: the probe ends here */
    }
  }
  else if ((entry & ~ECMA_PROPERTY_HASHMAP_ENTRY_CP_MASK) == ecma_property_hashmap_tag (index))
  {
    ecma_property_pair_block_t *pair_p = zmem_cp_get<ecma_property_pair_block_t> (ECMA_PROPERTY_HASHMAP_ENTRY_CP (entry));
    ecma_property_t *property_p = pair_p->header.types + bit;

    if (pair_p->names_cp[bit] == (zmem_cpointer_t) index
        && ECMA_PROPERTY_GET_NAME_TYPE (*property_p) == ECMA_DIRECT_STRING_INDEX_IMM)
    {
      return property_p;
    }
  }
#endif /* !ZORVY_DEEP_CHECKS */

  zmem_cpointer_t property_name_cp;
  return ecma_property_hashmap_find (hashmap_p,
                                     ECMA_CREATE_DIRECT_STRING (ECMA_DIRECT_STRING_INDEX_IMM, index),
                                     &property_name_cp);
}

#endif /* !ECMA_PROPERTY_HASHMAP_H */
