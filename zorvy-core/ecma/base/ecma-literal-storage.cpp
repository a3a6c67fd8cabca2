/* Literal storage: chains of interned literal strings and numbers, their hash index, snapshot literal tables. */
#include "ecma-literal-storage.h"

#include <math.h>
#include <string.h>

#include "byte-code.h"
#include "ecma-alloc.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"
#include "lit-strings.h"

/*
 * Hash index.  A compiler that meets thousands of distinct literals must not
 * walk the chains for each one, so once a chain has grown past a few chunks a
 * table of compressed entry pointers (open addressing, linear probing, at most
 * half full) answers the lookups; the chains stay the storage and the order of
 * record.  The table is only an accelerator: when memory is short it is
 * dropped and the chains are walked again.
 */
struct ecma_lit_storage_index_t
{
  // One less than the slot count, so that ANDing it with a hash gives a slot number; adding one
  // gives back the count when the block is freed or grown.
  uint32_t mask; /* slot count - 1; the count is a power of two */
  uint32_t count; /* entries held */
};

// The slots start right behind this header, so its size must be a multiple of the slot size to
// keep them aligned.
static_assert (sizeof (ecma_lit_storage_index_t) % sizeof (zmem_cpointer_t) == 0);

#define ECMA_LIT_INDEX_MIN_ENTRIES 32u /* chain walks shorter than this stay cheaper than a table */
#define ECMA_LIT_INDEX_MIN_SLOTS 64u

// Builds are tried at powers of two, so the threshold has to be one itself for the first attempt
// to come at exactly this count.
static_assert ((ECMA_LIT_INDEX_MIN_ENTRIES & (ECMA_LIT_INDEX_MIN_ENTRIES - 1)) == 0);
// Tables grow by doubling from this size, so every later slot count is a power of two as well,
// which the mask depends on.
static_assert ((ECMA_LIT_INDEX_MIN_SLOTS & (ECMA_LIT_INDEX_MIN_SLOTS - 1)) == 0);

static inline zmem_cpointer_t *
ecma_lit_index_slots (ecma_lit_storage_index_t *index_p)
{
  return (zmem_cpointer_t *) (index_p + 1);
}

static inline size_t
ecma_lit_index_block_size (uint32_t slot_count)
{
  // Allocation and release both take the size from here, because the heap is told the block size
  // again when the block is freed.
  return sizeof (ecma_lit_storage_index_t) + (size_t) slot_count * sizeof (zmem_cpointer_t);
}

/* Spreads every input bit over the whole word, so that the low bits make a good slot number. */
static inline uint32_t
ecma_lit_index_mix (uint32_t hash)
{
  // Each step can be undone (the multipliers are odd), so two different words never mix to the
  // same result; they can meet only after masking.
  hash ^= hash >> 16;
  hash *= 0x85EBCA6Bu;
  hash ^= hash >> 13;
  hash *= 0xC2B2AE35u;
  hash ^= hash >> 16;
  return hash;
}

static inline bool
ecma_lit_is_number_entry (const ecma_string_t *entry_p)
{
  // Strings and numbers share one table and one record type, and the container field alone tells
  // which member of the union is in use.
  return ECMA_STRING_GET_CONTAINER (entry_p) == ECMA_STRING_LITERAL_NUMBER;
}

/* The 16-bit text hash leaves too few distinct slots for large tables: the
 * index keys strings on the hash of their whole text. */
static inline uint32_t
ecma_lit_index_string_hash (const ecma_string_t *string_p)
{
  return ecma_string_full_hash (string_p);
}

static uint32_t
ecma_lit_index_number_hash (ecma_number_t number)
{
  ecma_number_bits_t bits;
  // The hash is taken from the bit pattern, copied out with memcpy so that the number is not read
  // through a pointer of another type.
  memcpy (&bits, &number, sizeof (bits));
#if ZORVY_NUMBER_TYPE_FLOAT64
  // Both halves must take part: 0.5 is 0x3FE0000000000000, and its low word alone would be 0, as
  // it is for many short fractions.
  return ecma_lit_index_mix ((uint32_t) bits ^ (uint32_t) (bits >> 32));
#else
  return ecma_lit_index_mix (bits);
#endif
}

static inline ecma_number_t
ecma_lit_number_entry_value (const ecma_string_t *entry_p)
{
  return ecma_get_float_from_value (entry_p->u.lit_number);
}

static uint32_t
ecma_lit_index_entry_hash (const ecma_string_t *entry_p)
{
  // Used when a table is filled or grown. It must give the same hash as the lookups compute from a
  // fresh string or number, or stored entries would not be found again.
  if (ecma_lit_is_number_entry (entry_p))
  {
    return ecma_lit_index_number_hash (ecma_lit_number_entry_value (entry_p));
  }
  return ecma_lit_index_string_hash (entry_p);
}

/* The table must have a free slot. */
static void
ecma_lit_index_put (ecma_lit_storage_index_t *index_p, zmem_cpointer_t entry_cp, uint32_t hash)
{
  // Does not look for duplicates: callers add an entry only after a failed search or while copying
  // from a chain or an older table. Without a free slot the probe loop would not end.
  zmem_cpointer_t *slots_p = ecma_lit_index_slots (index_p);
  uint32_t slot = hash & index_p->mask;

  while (slots_p[slot] != ZMEM_CP_NULL)
  {
    // Wraps at the end of the table: with 64 slots, slot 63 is followed by slot 0.
    slot = (slot + 1) & index_p->mask;
  }
  slots_p[slot] = entry_cp;
  index_p->count++;
}

static ecma_lit_storage_index_t *
ecma_lit_index_new (uint32_t slot_count)
{
  // Gives NULL when the heap has no room, which callers must accept, since lookups also work
  // without a table.
  ecma_lit_storage_index_t *index_p =
    (ecma_lit_storage_index_t *) zmem_heap_alloc_block_null_on_error (ecma_lit_index_block_size (slot_count));

  if (index_p != NULL)
  {
    index_p->mask = slot_count - 1;
    index_p->count = 0;
    // A zero word marks a free slot, so the table has to be cleared before the first probe.
    memset (ecma_lit_index_slots (index_p), 0, (size_t) slot_count * sizeof (zmem_cpointer_t));
  }
  return index_p;
}

static void
ecma_lit_index_free (void)
{
  // Releases the table only. It holds no references to its entries; those belong to the chains.
  ecma_lit_storage_index_t *index_p = ZORVY_CONTEXT (ecma_lit_storage_index_p);

  if (index_p != NULL)
  {
    ZORVY_CONTEXT (ecma_lit_storage_index_p) = NULL;
    // The size comes from the mask inside the block, which is read before the block is given back.
    zmem_heap_free_block (index_p, ecma_lit_index_block_size (index_p->mask + 1));
  }
}

/* NaN entries never match, so they stay out of the table. */
static void
ecma_lit_index_put_chain (ecma_lit_storage_index_t *index_p, ecma_lit_storage_chunk_t *chunk_p)
{
  for (; chunk_p != NULL; chunk_p = zmem_cp_get_or_null<ecma_lit_storage_chunk_t> (chunk_p->link_cp))
  {
    for (uint32_t i = 0; i < ECMA_LIT_STORAGE_SLOTS; i++)
    {
      if (chunk_p->string_cps[i] == ZMEM_CP_NULL)
      {
        continue;
      }

      const ecma_string_t *entry_p = zmem_cp_get<ecma_string_t> (chunk_p->string_cps[i]);
      // The kind is tested first, because the number member of the union means nothing in a string
      // entry.
      if (ecma_lit_is_number_entry (entry_p) && isnan (ecma_lit_number_entry_value (entry_p)))
      {
        continue;
      }
      ecma_lit_index_put (index_p, chunk_p->string_cps[i], ecma_lit_index_entry_hash (entry_p));
    }
  }
}

static uint32_t
ecma_lit_chain_entry_count (const ecma_lit_storage_chunk_t *chunk_p)
{
  uint32_t count = 0;

  for (; chunk_p != NULL; chunk_p = zmem_cp_get_or_null<ecma_lit_storage_chunk_t> (chunk_p->link_cp))
  {
    for (uint32_t i = 0; i < ECMA_LIT_STORAGE_SLOTS; i++)
    {
      // NaN entries are counted here though they never enter the table, so the total may be
      // slightly more than the table needs.
      count += (chunk_p->string_cps[i] != ZMEM_CP_NULL) ? 1 : 0;
    }
  }
  return count;
}

static uint32_t
ecma_lit_index_slots_for (uint32_t entry_count)
{
  uint32_t slot_count = ECMA_LIT_INDEX_MIN_SLOTS;

  // Aims at four slots for each entry, so a new table starts at most a quarter full and can take
  // about as many again before it must grow. For 41 entries the goal is 164, which gives 256
  // slots; up to 16 entries get the minimum of 64.
  while (slot_count < entry_count * 4 && slot_count < 0x40000000u)
  {
    slot_count *= 2;
  }
  return slot_count;
}

/* Called after a chain walk that met chain_count entries without a match.
 * Builds are tried only at powers of two, so a heap too full for the table
 * costs a failed attempt per doubling and not one per literal. */
static void
ecma_lit_index_try_build (uint32_t chain_count)
{
  // With 32 entries seen, 32 & 31 is 0 and a build is tried; with 33, 33 & 32 is not 0, and the
  // next attempt waits for 64.
  if (chain_count < ECMA_LIT_INDEX_MIN_ENTRIES || (chain_count & (chain_count - 1)) != 0)
  {
    return;
  }

  ecma_lit_storage_chunk_t *strings_p = ZORVY_CONTEXT (ecma_string_literals_head);
  ecma_lit_storage_chunk_t *numbers_p = ZORVY_CONTEXT (ecma_number_literals_head);
  // One table answers for both chains, so both are counted and copied, whichever of them caused
  // the build.
  const uint32_t total = ecma_lit_chain_entry_count (strings_p) + ecma_lit_chain_entry_count (numbers_p);

  // The extra one is the literal the caller is about to add.
  ecma_lit_storage_index_t *index_p = ecma_lit_index_new (ecma_lit_index_slots_for (total + 1));
  if (index_p != NULL)
  {
    ecma_lit_index_put_chain (index_p, strings_p);
    ecma_lit_index_put_chain (index_p, numbers_p);
    // Set only once the table is full of all that the chains hold: from here on a lookup trusts
    // the table and no longer walks a chain.
    ZORVY_CONTEXT (ecma_lit_storage_index_p) = index_p;
  }
}

/* Adds a new entry to the index, doubling it when it would pass half full. */
static void
ecma_lit_index_add (zmem_cpointer_t entry_cp, uint32_t hash)
{
  // The caller has checked that a table exists, and has already put the entry into its chain.
  ecma_lit_storage_index_t *index_p = ZORVY_CONTEXT (ecma_lit_storage_index_p);
  const uint32_t slot_count = index_p->mask + 1;

  // With 64 slots the 32nd entry still fits, as 32 * 2 is 64; the 33rd gives 66 and asks for 128
  // slots.
  if ((index_p->count + 1) * 2 > slot_count)
  {
    ecma_lit_storage_index_t *new_index_p =
      (slot_count < 0x40000000u) ? ecma_lit_index_new (slot_count * 2) : NULL;

    if (new_index_p != NULL)
    {
      zmem_cpointer_t *slots_p = ecma_lit_index_slots (index_p);
      for (uint32_t i = 0; i < slot_count; i++)
      {
        if (slots_p[i] != ZMEM_CP_NULL)
        {
          // An entry's slot depends on the mask, so the old positions are useless in the larger
          // table and each hash is computed anew.
          const ecma_string_t *entry_p = zmem_cp_get<ecma_string_t> (slots_p[i]);
          ecma_lit_index_put (new_index_p, slots_p[i], ecma_lit_index_entry_hash (entry_p));
        }
      }
      // This must come before the new table is stored, as it frees whatever table the context
      // points to and clears that pointer.
      ecma_lit_index_free ();
      ZORVY_CONTEXT (ecma_lit_storage_index_p) = new_index_p;
      index_p = new_index_p;
    }
    else if ((index_p->count + 1) * 4 > slot_count * 3)
    {
      /* Fuller than this, probes get long; the chains serve until a table fits again. */
      ecma_lit_index_free ();
      // Nothing is lost, since the entry is already in its chain. With 64 slots this happens at
      // the 49th entry, as 49 * 4 exceeds 192; from the 33rd to the 48th, a failed growth is
      // tolerated and tried again at the next entry.
      return;
    }
  }

  ecma_lit_index_put (index_p, entry_cp, hash);
}

/* -------------------------------------------------------------- the chains */

/* Entries are never removed and a new chunk is pushed only when every slot is
 * taken, so the only free slots are those of the head chunk: the first free
 * slot of a walk from the head is always found there. */
static void
ecma_lit_chain_insert (ecma_lit_storage_chunk_t **head_p, zmem_cpointer_t entry_cp)
{
  ecma_lit_storage_chunk_t *chunk_p = *head_p;

  if (chunk_p != NULL)
  {
    for (uint32_t i = 0; i < ECMA_LIT_STORAGE_SLOTS; i++)
    {
      if (chunk_p->string_cps[i] == ZMEM_CP_NULL)
      {
        // Only the pointer is stored and no reference is taken: the chain takes over the one the
        // caller holds.
        chunk_p->string_cps[i] = entry_cp;
        return;
      }
    }
  }

  ecma_lit_storage_chunk_t *new_chunk_p =
    (ecma_lit_storage_chunk_t *) zmem_pools_alloc (sizeof (ecma_lit_storage_chunk_t));
  // The new chunk goes in front of the old head, which keeps the chunk with free slots first; for
  // the first chunk the link is null.
  new_chunk_p->link_cp = zmem_cp_set_or_null (chunk_p);
  new_chunk_p->string_cps[0] = entry_cp;
  // Every walk takes a non-null slot for an entry, so the unused ones must be cleared explicitly.
  for (uint32_t i = 1; i < ECMA_LIT_STORAGE_SLOTS; i++)
  {
    new_chunk_p->string_cps[i] = ZMEM_CP_NULL;
  }
  *head_p = new_chunk_p;
}

static ecma_value_t
ecma_lit_string_find_in_index (ecma_string_t *string_p, uint32_t hash)
{
  ecma_lit_storage_index_t *index_p = ZORVY_CONTEXT (ecma_lit_storage_index_p);
  zmem_cpointer_t *slots_p = ecma_lit_index_slots (index_p);

  // Single entries are never taken out of the table, so the first free slot on the probe path
  // proves that the string is absent.
  for (uint32_t slot = hash & index_p->mask; slots_p[slot] != ZMEM_CP_NULL; slot = (slot + 1) & index_p->mask)
  {
    ecma_string_t *entry_p = zmem_cp_get<ecma_string_t> (slots_p[slot]);

    // Number entries can sit on the same probe path and must be ruled out before the texts are
    // compared.
    if (!ecma_lit_is_number_entry (entry_p) && ecma_compare_ecma_strings (entry_p, string_p))
    {
      return ecma_make_string_value (entry_p);
    }
  }
  return ECMA_VALUE_EMPTY;
}

// Builds the string first and then searches for an equal one. On a match the new string is
// released and the stored one returned; otherwise the new string becomes the entry. Either way the
// reference stays with the storage, and the caller gets none of its own.
extern "C" ecma_value_t
ecma_find_or_create_literal_string (const lit_utf8_octet_t *chars_p, lit_utf8_byte_count_t size)
{
  ecma_string_t *string_p = ecma_new_ecma_string_from_utf8 (chars_p, size);

  // A direct string is held in the pointer word itself, so there is no heap record to share and
  // nothing to store.
  if (ECMA_IS_DIRECT_STRING (string_p))
  {
    return ecma_make_string_value (string_p);
  }

  ecma_value_t found = ECMA_VALUE_EMPTY;
  uint32_t hash = 0;

  if (ZORVY_CONTEXT (ecma_lit_storage_index_p) != NULL)
  {
    hash = ecma_lit_index_string_hash (string_p);
    found = ecma_lit_string_find_in_index (string_p, hash);
  }
  else
  {
    uint32_t seen = 0;

    for (ecma_lit_storage_chunk_t *chunk_p = ZORVY_CONTEXT (ecma_string_literals_head);
         chunk_p != NULL && found == ECMA_VALUE_EMPTY;
         chunk_p = zmem_cp_get_or_null<ecma_lit_storage_chunk_t> (chunk_p->link_cp))
    {
      for (uint32_t i = 0; i < ECMA_LIT_STORAGE_SLOTS; i++)
      {
        if (chunk_p->string_cps[i] == ZMEM_CP_NULL)
        {
          continue;
        }

        ecma_string_t *entry_p = zmem_cp_get<ecma_string_t> (chunk_p->string_cps[i]);
        // After a walk without a match this is the number of strings in the chain, which decides
        // whether a table is tried.
        seen++;

        if (ecma_compare_ecma_strings (entry_p, string_p))
        {
          found = ecma_make_string_value (entry_p);
          break;
        }
      }
    }

    if (found == ECMA_VALUE_EMPTY)
    {
      // Runs before the string joins its chain. Were it the other way round, a new table would
      // already contain the string and the add below would enter it twice.
      ecma_lit_index_try_build (seen);
      if (ZORVY_CONTEXT (ecma_lit_storage_index_p) != NULL)
      {
        // The walk needed no hash, but if a table has just appeared, the add below does.
        hash = ecma_lit_index_string_hash (string_p);
      }
    }
  }

  if (found != ECMA_VALUE_EMPTY)
  {
    ecma_deref_ecma_string (string_p);
    return found;
  }

  // The reference from creating the string passes to the chain here, which is why it is not
  // released on this path.
  const zmem_cpointer_t entry_cp = zmem_compress_pointer_inline (string_p);
  ecma_lit_chain_insert (&ZORVY_CONTEXT (ecma_string_literals_head), entry_cp);

  if (ZORVY_CONTEXT (ecma_lit_storage_index_p) != NULL)
  {
    ecma_lit_index_add (entry_cp, hash);
  }
  return ecma_make_string_value (string_p);
}

extern "C" ecma_value_t
ecma_find_or_create_literal_number (ecma_number_t number_arg)
{
  ecma_value_t num = ecma_make_number_value (number_arg);

  // An integer number is complete in its value word, so equal integers are equal words without any
  // entry.
  if (ecma_is_value_integer_number (num))
  {
    return num;
  }

  ZORVY_ASSERT (ecma_is_value_float_number (num));

  /* NaN equals nothing: every NaN literal gets an entry of its own. */
  const bool is_nan = isnan (number_arg);
  uint32_t hash = 0;

  if (!is_nan)
  {
    if (ZORVY_CONTEXT (ecma_lit_storage_index_p) != NULL)
    {
      ecma_lit_storage_index_t *index_p = ZORVY_CONTEXT (ecma_lit_storage_index_p);
      zmem_cpointer_t *slots_p = ecma_lit_index_slots (index_p);
      // Kept after a failed search, so that the add at the end need not compute it again.
      hash = ecma_lit_index_number_hash (number_arg);

      for (uint32_t slot = hash & index_p->mask; slots_p[slot] != ZMEM_CP_NULL; slot = (slot + 1) & index_p->mask)
      {
        ecma_string_t *entry_p = zmem_cp_get<ecma_string_t> (slots_p[slot]);

        if (ecma_lit_is_number_entry (entry_p) && ecma_lit_number_entry_value (entry_p) == number_arg)
        {
          // The number made at the top is only a duplicate now; the stored value is returned in
          // its place.
          ecma_free_value (num);
          return entry_p->u.lit_number;
        }
      }
    }
  }

  // With a table present, a NaN skips both searches and goes straight to a new entry. Without one
  // it walks the chain, matches nothing, and still delivers the count that may start a build.
  if (ZORVY_CONTEXT (ecma_lit_storage_index_p) == NULL)
  {
    uint32_t seen = 0;

    for (ecma_lit_storage_chunk_t *chunk_p = ZORVY_CONTEXT (ecma_number_literals_head); chunk_p != NULL;
         chunk_p = zmem_cp_get_or_null<ecma_lit_storage_chunk_t> (chunk_p->link_cp))
    {
      for (uint32_t i = 0; i < ECMA_LIT_STORAGE_SLOTS; i++)
      {
        if (chunk_p->string_cps[i] == ZMEM_CP_NULL)
        {
          continue;
        }

        ecma_string_t *entry_p = zmem_cp_get<ecma_string_t> (chunk_p->string_cps[i]);
        ZORVY_ASSERT (ecma_lit_is_number_entry (entry_p));
        seen++;

        if (ecma_lit_number_entry_value (entry_p) == number_arg)
        {
          ecma_free_value (num);
          return entry_p->u.lit_number;
        }
      }
    }

    ecma_lit_index_try_build (seen);
    if (!is_nan && ZORVY_CONTEXT (ecma_lit_storage_index_p) != NULL)
    {
      hash = ecma_lit_index_number_hash (number_arg);
    }
  }

  // A number entry borrows a string record so that both chains can share the chunk type and the
  // release code. It starts with the single reference that the chain will hold.
  ecma_string_t *entry_p = ecma_alloc_string ();
  entry_p->refs_and_container = (uint16_t) (ECMA_STRING_REF_ONE | ECMA_STRING_LITERAL_NUMBER);
  entry_p->text_hash = 0; /* not a text */
  // The entry now owns the number, so the value returned below must not be freed by the caller.
  entry_p->u.lit_number = num;

  const zmem_cpointer_t entry_cp = zmem_compress_pointer_inline (entry_p);
  ecma_lit_chain_insert (&ZORVY_CONTEXT (ecma_number_literals_head), entry_cp);

  // A NaN is left out of the table but is in the chain all the same, so it is released with the
  // rest.
  if (!is_nan && ZORVY_CONTEXT (ecma_lit_storage_index_p) != NULL)
  {
    ecma_lit_index_add (entry_cp, hash);
  }
  return num;
}

extern "C" void
ecma_free_string_list (ecma_lit_storage_chunk_t *string_list_p)
{
  while (string_list_p != NULL)
  {
    for (uint32_t i = 0; i < ECMA_LIT_STORAGE_SLOTS; i++)
    {
      if (string_list_p->string_cps[i] != ZMEM_CP_NULL)
      {
        ecma_string_t *string_p = zmem_cp_get<ecma_string_t> (string_list_p->string_cps[i]);

        // By now the chain must hold the last reference; a literal still in use elsewhere would
        // stop here in a checking build. This is why the storage is finalized after the last
        // collection.
        ZORVY_ASSERT (ECMA_STRING_IS_REF_EQUALS_TO_ONE (string_p));
        ecma_deref_ecma_string (string_p);
      }
    }

    // The link is read before the chunk that contains it is freed.
    ecma_lit_storage_chunk_t *next_p = zmem_cp_get_or_null<ecma_lit_storage_chunk_t> (string_list_p->link_cp);
    zmem_pools_free (string_list_p, sizeof (ecma_lit_storage_chunk_t));
    string_list_p = next_p;
  }
}

extern "C" void
ecma_finalize_lit_storage (void)
{
  // The table goes first, while the entries it points to still exist. The heads are then cleared
  // so that no freed chunk can be reached.
  ecma_lit_index_free ();

  ecma_free_string_list (ZORVY_CONTEXT (ecma_string_literals_head));
  ZORVY_CONTEXT (ecma_string_literals_head) = NULL;
  ecma_free_string_list (ZORVY_CONTEXT (ecma_number_literals_head));
  ZORVY_CONTEXT (ecma_number_literals_head) = NULL;
}

/* ------------------------------------------------------ snapshot literals */

extern "C" void
ecma_save_literals_append_value (ecma_value_t value, ecma_values_collection_t *lit_pool_p)
{
  if (!ecma_is_value_string (value) && !ecma_is_value_float_number (value))
  {
    return;
  }

  for (ecma_value_t *item_p = ecma_collection_iterator_init (lit_pool_p); item_p != NULL;
       item_p = ecma_collection_iterator_next (item_p))
  {
    // Compares value words and not contents, which is enough because interned literals of equal
    // text share one word.
    if (*item_p == value)
    {
      return;
    }
  }

  ecma_append_to_values_collection (lit_pool_p, value, ECMA_COLLECTION_NO_VALUE_COPY);
}

/* The values of a literal list while one tree of blocks is collected, so
 * that a script with many literals is not searched value by value through the
 * list: an open-addressing set of value words, at most half full (the word 0,
 * the integer zero, is never a listed literal and marks a free slot).  When it
 * cannot grow it is dropped and the list itself is searched. */
typedef struct
{
  uint32_t mask;
  uint32_t count;
} ecma_lit_value_set_t;

static inline ecma_value_t *
ecma_lit_value_set_slots (ecma_lit_value_set_t *set_p)
{
  return (ecma_value_t *) (set_p + 1);
}

static ecma_lit_value_set_t *
ecma_lit_value_set_new (uint32_t slot_count)
{
  ecma_lit_value_set_t *set_p = (ecma_lit_value_set_t *) zmem_heap_alloc_block_null_on_error (
    sizeof (ecma_lit_value_set_t) + (size_t) slot_count * sizeof (ecma_value_t));

  if (set_p != NULL)
  {
    set_p->mask = slot_count - 1;
    set_p->count = 0;
    memset (ecma_lit_value_set_slots (set_p), 0, (size_t) slot_count * sizeof (ecma_value_t));
  }
  return set_p;
}

static void
ecma_lit_value_set_free (ecma_lit_value_set_t *set_p)
{
  if (set_p != NULL)
  {
    // The set may be NULL here, when it could not be allocated or was dropped during the
    // collection.
    zmem_heap_free_block (set_p, sizeof (ecma_lit_value_set_t) + (size_t) (set_p->mask + 1) * sizeof (ecma_value_t));
  }
}

/* True when the value was not in the set; the set must have a free slot. */
static bool
ecma_lit_value_set_insert (ecma_lit_value_set_t *set_p, ecma_value_t value)
{
  ecma_value_t *slots_p = ecma_lit_value_set_slots (set_p);
  // Value words carry their type in the low bits, so masking them unmixed would crowd values of
  // one type into few slots.
  uint32_t slot = ecma_lit_index_mix (value) & set_p->mask;

  while (slots_p[slot] != 0)
  {
    if (slots_p[slot] == value)
    {
      return false;
    }
    slot = (slot + 1) & set_p->mask;
  }

  slots_p[slot] = value;
  set_p->count++;
  return true;
}

/* Makes room for one more value; false (and the set gone) when it cannot grow. */
static bool
ecma_lit_value_set_reserve (ecma_lit_value_set_t **set_pp)
{
  ecma_lit_value_set_t *set_p = *set_pp;
  const uint32_t slot_count = set_p->mask + 1;

  // Asked before it is known whether the value is new, so a repeated value can also cause growth.
  // With 64 slots, 31 held values leave room for one more; with 32 the set grows to 128.
  if ((set_p->count + 1) * 2 <= slot_count)
  {
    return true;
  }

  ecma_lit_value_set_t *new_set_p = (slot_count < 0x40000000u) ? ecma_lit_value_set_new (slot_count * 2) : NULL;

  if (new_set_p != NULL)
  {
    ecma_value_t *slots_p = ecma_lit_value_set_slots (set_p);
    for (uint32_t i = 0; i < slot_count; i++)
    {
      if (slots_p[i] != 0)
      {
        ecma_lit_value_set_insert (new_set_p, slots_p[i]);
      }
    }
  }

  // The old set is freed whether or not a larger one was found. The caller's pointer then holds
  // the new set or NULL, and NULL lasts for the rest of the collection.
  ecma_lit_value_set_free (set_p);
  *set_pp = new_set_p;
  return new_set_p != NULL;
}

static void
ecma_save_literals_append_new (ecma_value_t value, ecma_values_collection_t *lit_pool_p, ecma_lit_value_set_t **set_pp)
{
  if (!ecma_is_value_string (value) && !ecma_is_value_float_number (value))
  {
    return;
  }

  // When the set is lost at this point, the value falls through to the list search below. The list
  // already has every value the set had, so nothing is skipped or added twice.
  if (*set_pp != NULL && ecma_lit_value_set_reserve (set_pp))
  {
    if (ecma_lit_value_set_insert (*set_pp, value))
    {
      ecma_append_to_values_collection (lit_pool_p, value, ECMA_COLLECTION_NO_VALUE_COPY);
    }
    return;
  }

  ecma_save_literals_append_value (value, lit_pool_p);
}

static void
ecma_save_literals_collect (const ecma_compiled_code_t *compiled_code_p,
                            ecma_values_collection_t *lit_pool_p,
                            ecma_lit_value_set_t **set_pp)
{
  ZORVY_ASSERT (compiled_code_p->status_flags & CBC_CODE_FLAGS_FUNCTION);

  const cbc_code_ranges_t ranges = cbc_get_code_ranges (compiled_code_p);
  const uint32_t argument_end = ranges.argument_end, register_end = ranges.register_end;
  const uint32_t const_literal_end = ranges.const_literal_end, literal_end = ranges.literal_end;
  const ecma_value_t *literal_p = (const ecma_value_t *) ((const uint8_t *) compiled_code_p + ranges.header_size);

  for (uint32_t i = register_end; i < const_literal_end; i++)
  {
    // Literal numbers start after the registers, but the array does not: if registers end at 4,
    // literal 6 is literal_p[2].
    ecma_save_literals_append_new (literal_p[i - register_end], lit_pool_p, set_pp);
  }

  for (uint32_t i = const_literal_end; i < literal_end; i++)
  {
    // From here on the words are compressed pointers to compiled code and not values, so they must
    // not go to the append function.
    const ecma_compiled_code_t *bytecode_p = zmem_cp_get<ecma_compiled_code_t> (literal_p[i - register_end]);

    /* The self entry and compiled regular expressions hold no literals of their own. */
    if (bytecode_p != compiled_code_p && (bytecode_p->status_flags & CBC_CODE_FLAGS_FUNCTION))
    {
      // Descends into nested functions with the same list and set. Without the test for the self
      // entry this would never end.
      ecma_save_literals_collect (bytecode_p, lit_pool_p, set_pp);
    }
  }

  if (compiled_code_p->status_flags & CBC_CODE_FLAGS_MAPPED_ARGS)
  {
    // The argument names are the last words of the block, whose size is counted in units of
    // ZMEM_ALIGNMENT. With three arguments the array starts three words before the end.
    const uint8_t *block_end_p = (const uint8_t *) compiled_code_p + compiled_code_p->block_size * ZMEM_ALIGNMENT;
    const ecma_value_t *argument_names_p = (const ecma_value_t *) block_end_p - argument_end;

    for (uint32_t i = 0; i < argument_end; i++)
    {
      ecma_save_literals_append_new (argument_names_p[i], lit_pool_p, set_pp);
    }
  }
}

extern "C" void
ecma_save_literals_add_compiled_code (const ecma_compiled_code_t *compiled_code_p,
                                      ecma_values_collection_t *lit_pool_p)
{
  ecma_lit_value_set_t *set_p = ecma_lit_value_set_new (ecma_lit_index_slots_for (lit_pool_p->value_count + 1));

  if (set_p != NULL)
  {
    for (ecma_value_t *item_p = ecma_collection_iterator_init (lit_pool_p); item_p != NULL;
         item_p = ecma_collection_iterator_next (item_p))
    {
      // The list may hold values from earlier calls; they must be in the set, or they would be
      // appended a second time.
      ecma_lit_value_set_insert (set_p, *item_p);
    }
  }

  // Passed by address because growing replaces the set or drops it; the call after this one frees
  // whatever is left.
  ecma_save_literals_collect (compiled_code_p, lit_pool_p, &set_p);
  ecma_lit_value_set_free (set_p);
}

/* Bytes of one table entry; 0 for a string the 16-bit size field cannot hold. */
static size_t
ecma_snapshot_literal_entry_size (ecma_value_t value)
{
  if (ecma_is_value_float_number (value))
  {
    return sizeof (ecma_number_t);
  }

  const lit_utf8_byte_count_t size = ecma_string_get_size (ecma_get_string_from_value (value));
  if (size > ECMA_SNAPSHOT_LITERAL_STRING_MAX)
  {
    return 0;
  }
  // A length field, the text, and a pad byte if the length is odd: 5 bytes of text take 2 + 5 + 1
  // = 8, and 4 bytes take 6. Entries therefore start at even offsets.
  return sizeof (uint16_t) + size + (size & 1);
}

// Works in two passes: the first measures and can refuse, the second writes and cannot run out of
// room. On false the buffer, its offset and the map outputs are untouched. The list is freed on
// every return, so callers must not use it again; a returned map is theirs to free.
extern "C" bool
ecma_save_literals_for_snapshot (ecma_values_collection_t *lit_pool_p,
                                 uint32_t *buffer_p,
                                 size_t buffer_size,
                                 size_t *in_out_buffer_offset_p,
                                 ecma_lit_offset_map_entry_t **out_map_p,
                                 uint32_t *out_map_len_p)
{
  const uint32_t literal_count = lit_pool_p->value_count;

  if (literal_count == 0)
  {
    ecma_free_values_collection (lit_pool_p, ECMA_COLLECTION_NO_VALUE_COPY);
    *out_map_p = NULL;
    *out_map_len_p = 0;
    return true;
  }

  // An offset beyond the buffer counts as no room, since the plain subtraction would wrap to a
  // huge size.
  size_t room = (*in_out_buffer_offset_p <= buffer_size) ? buffer_size - *in_out_buffer_offset_p : 0;
  if (room > ECMA_SNAPSHOT_LITERAL_TABLE_MAX)
  {
    room = ECMA_SNAPSHOT_LITERAL_TABLE_MAX;
  }

  size_t table_size = 0;

  for (ecma_value_t *item_p = ecma_collection_iterator_init (lit_pool_p); item_p != NULL;
       item_p = ecma_collection_iterator_next (item_p))
  {
    const size_t entry_size = ecma_snapshot_literal_entry_size (*item_p);
    table_size += entry_size;

    if (entry_size == 0 || table_size > room)
    {
      ecma_free_values_collection (lit_pool_p, ECMA_COLLECTION_NO_VALUE_COPY);
      return false;
    }
  }

  ecma_lit_offset_map_entry_t *map_p =
    (ecma_lit_offset_map_entry_t *) zmem_heap_alloc_block (literal_count * sizeof (ecma_lit_offset_map_entry_t));

  ZORVY_ASSERT ((*in_out_buffer_offset_p % sizeof (uint32_t)) == 0);

  // The offset counts bytes, so the word pointer is cast before it is added; the start is taken
  // before the offset moves past the table.
  uint8_t *table_p = (uint8_t *) buffer_p + *in_out_buffer_offset_p;
  *in_out_buffer_offset_p += table_size;

  ecma_lit_offset_map_entry_t *row_p = map_p;
  size_t offset = 0;

  for (ecma_value_t *item_p = ecma_collection_iterator_init (lit_pool_p); item_p != NULL;
       item_p = ecma_collection_iterator_next (item_p), row_p++)
  {
    row_p->literal_value = *item_p;
    // The shift frees the low bits for the type tag, and for the number flag set below. The offset
    // counts from the start of the table, not of the buffer.
    row_p->literal_offset = (ecma_value_t) (offset << ECMA_SNAPSHOT_LITERAL_OFFSET_SHIFT) | ECMA_TYPE_SNAPSHOT_OFFSET;

    if (ecma_is_value_float_number (*item_p))
    {
      const ecma_number_t num = ecma_get_float_from_value (*item_p);
      // Entries are only sure to be evenly aligned: after a 4-byte string at offset 0, a number
      // starts at 6. Hence the copy by bytes, here and when reading.
      memcpy (table_p + offset, &num, sizeof (num));
      row_p->literal_offset |= ECMA_SNAPSHOT_LITERAL_IS_NUMBER;
      offset += sizeof (num);
      continue;
    }

    ecma_string_t *string_p = ecma_get_string_from_value (*item_p);
    // The cast loses nothing, because the first pass refused every string too long for this field.
    const uint16_t size = (uint16_t) ecma_string_get_size (string_p);

    memcpy (table_p + offset, &size, sizeof (size));
    ecma_string_to_utf8_bytes (string_p, table_p + offset + sizeof (size), size);
    offset += sizeof (size) + size;

    if (size & 1)
    {
      table_p[offset++] = 0;
    }
  }

  // Both passes must agree on the size of each entry, so a change to the layout has to be made in
  // both, and in the reader below.
  ZORVY_ASSERT (offset == table_size);

  ecma_free_values_collection (lit_pool_p, ECMA_COLLECTION_NO_VALUE_COPY);
  *out_map_p = map_p;
  *out_map_len_p = literal_count;
  return true;
}

// Turns a table offset back into a literal by interning it again, so a text already stored gives
// the existing value. An entry that does not fit in the table, or text that is not valid CESU-8,
// gives the empty value.
extern "C" ecma_value_t
ecma_snapshot_get_literal (const uint8_t *literal_base_p, size_t literal_table_size, ecma_value_t literal_value)
{
  ZORVY_ASSERT ((literal_value & ECMA_VALUE_TYPE_MASK) == ECMA_TYPE_SNAPSHOT_OFFSET);

  const size_t offset = literal_value >> ECMA_SNAPSHOT_LITERAL_OFFSET_SHIFT;
  // An offset equal to the table size passes, but leaves 0 bytes available and is refused by the
  // size checks below. The test also keeps the subtraction from wrapping.
  if (offset > literal_table_size)
  {
    return ECMA_VALUE_EMPTY;
  }

  const uint8_t *entry_p = literal_base_p + offset;
  const size_t available = literal_table_size - offset;

  if (literal_value & ECMA_SNAPSHOT_LITERAL_IS_NUMBER)
  {
    ecma_number_t num;
    if (available < sizeof (num))
    {
      return ECMA_VALUE_EMPTY;
    }
    memcpy (&num, entry_p, sizeof (num));
    return ecma_find_or_create_literal_number (num);
  }

  uint16_t size;
  if (available < sizeof (size))
  {
    return ECMA_VALUE_EMPTY;
  }
  memcpy (&size, entry_p, sizeof (size));

  const lit_utf8_octet_t *chars_p = entry_p + sizeof (size);
  // The length field is known to fit, so the subtraction cannot wrap. The length is checked first,
  // which keeps the text check from reading past the end of the table.
  if (available - sizeof (size) < size || !lit_is_valid_cesu8_string (chars_p, size))
  {
    return ECMA_VALUE_EMPTY;
  }
  return ecma_find_or_create_literal_string (chars_p, size);
}
