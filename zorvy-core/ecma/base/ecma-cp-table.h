/* Side tables keyed by compressed pointer: one word of data for records that have no room for it. */
#ifndef ECMA_CP_TABLE_H
#define ECMA_CP_TABLE_H

#include "ecma-globals.h"

/* An open-addressing table with linear probing in the engine heap, at most
 * half full.  Each user keeps its table in a context slot, which holds NULL
 * while the table has no entry: the first entry makes it, the last one
 * removed frees it.  Growing allocates, and an allocation may collect, which
 * may change or free the table again, so every step reads the slot anew. */

typedef struct
{
  zmem_cpointer_t key_cp; /* ZMEM_CP_NULL: empty entry */
  uint32_t value;
} ecma_cp_table_entry_t;

struct ecma_cp_table_t
{
  uint32_t capacity; /* entries that follow, a power of two */
  uint32_t count; /* entries in use, at most half the capacity */
};

static_assert (sizeof (ecma_cp_table_entry_t) == 8);
static_assert (sizeof (ecma_cp_table_t) == 8);

#define ECMA_CP_TABLE_MIN_CAPACITY 8u

static inline ecma_cp_table_entry_t *
ecma_cp_table_entries (ecma_cp_table_t *table_p)
{
  return (ecma_cp_table_entry_t *) (table_p + 1);
}

static inline size_t
ecma_cp_table_size (uint32_t capacity)
{
  return sizeof (ecma_cp_table_t) + capacity * sizeof (ecma_cp_table_entry_t);
}

static inline uint32_t
ecma_cp_table_home (zmem_cpointer_t key_cp, uint32_t capacity)
{
  return ((key_cp ^ (key_cp >> 15)) * 0x9e3779b1u >> 8) & (capacity - 1);
}

/* The entry of a key, or the empty entry where it would go. */
static inline ecma_cp_table_entry_t *
ecma_cp_table_probe (ecma_cp_table_t *table_p, zmem_cpointer_t key_cp)
{
  ecma_cp_table_entry_t *entries_p = ecma_cp_table_entries (table_p);
  const uint32_t mask = table_p->capacity - 1;
  uint32_t index = ecma_cp_table_home (key_cp, table_p->capacity);

  while (entries_p[index].key_cp != key_cp && entries_p[index].key_cp != ZMEM_CP_NULL)
  {
    index = (index + 1) & mask;
  }
  return entries_p + index;
}

/* The entry of a key, or NULL when the table (if any) has none. */
static inline ecma_cp_table_entry_t *
ecma_cp_table_find (ecma_cp_table_t *table_p, zmem_cpointer_t key_cp)
{
  if (table_p == NULL)
  {
    return NULL;
  }

  ecma_cp_table_entry_t *entry_p = ecma_cp_table_probe (table_p, key_cp);
  return entry_p->key_cp == key_cp ? entry_p : NULL;
}

/* Makes room in the table of the slot for one more entry. */
static inline void
ecma_cp_table_reserve (ecma_cp_table_t **slot_pp)
{
  ecma_cp_table_t *table_p = *slot_pp;

  if (table_p != NULL && (table_p->count + 1) * 2 <= table_p->capacity)
  {
    return;
  }

  const uint32_t new_capacity = (table_p == NULL) ? ECMA_CP_TABLE_MIN_CAPACITY : table_p->capacity * 2;
  ecma_cp_table_t *new_table_p = (ecma_cp_table_t *) zmem_heap_alloc_block (ecma_cp_table_size (new_capacity));

  table_p = *slot_pp;

  if (table_p != NULL && (table_p->count + 1) * 2 <= table_p->capacity)
  {
    zmem_heap_free_block (new_table_p, ecma_cp_table_size (new_capacity));
    return;
  }

  new_table_p->capacity = new_capacity;
  new_table_p->count = 0;
  ecma_cp_table_entry_t *new_entries_p = ecma_cp_table_entries (new_table_p);

  for (uint32_t i = 0; i < new_capacity; i++)
  {
    new_entries_p[i].key_cp = ZMEM_CP_NULL;
    new_entries_p[i].value = 0;
  }

  if (table_p != NULL)
  {
    ecma_cp_table_entry_t *entries_p = ecma_cp_table_entries (table_p);

    for (uint32_t i = 0; i < table_p->capacity; i++)
    {
      if (entries_p[i].key_cp != ZMEM_CP_NULL)
      {
        *ecma_cp_table_probe (new_table_p, entries_p[i].key_cp) = entries_p[i];
        new_table_p->count++;
      }
    }

    zmem_heap_free_block (table_p, ecma_cp_table_size (table_p->capacity));
  }

  *slot_pp = new_table_p;
}

/* The entry of a key, made with value 0 when it is new. */
static inline ecma_cp_table_entry_t *
ecma_cp_table_insert (ecma_cp_table_t **slot_pp, zmem_cpointer_t key_cp)
{
  ecma_cp_table_entry_t *entry_p = ecma_cp_table_find (*slot_pp, key_cp);

  if (entry_p != NULL)
  {
    return entry_p;
  }

  ecma_cp_table_reserve (slot_pp);
  ecma_cp_table_t *table_p = *slot_pp;
  entry_p = ecma_cp_table_probe (table_p, key_cp);

  if (entry_p->key_cp == ZMEM_CP_NULL)
  {
    entry_p->key_cp = key_cp;
    entry_p->value = 0;
    table_p->count++;
  }
  return entry_p;
}

/* Removes an entry of the slot's table; the last one frees the table. */
static inline void
ecma_cp_table_remove (ecma_cp_table_t **slot_pp, ecma_cp_table_entry_t *entry_p)
{
  ecma_cp_table_t *table_p = *slot_pp;

  if (--table_p->count == 0)
  {
    *slot_pp = NULL;
    zmem_heap_free_block (table_p, ecma_cp_table_size (table_p->capacity));
    return;
  }

  /* Linear probing: close the gap by moving later entries of the run back. */
  ecma_cp_table_entry_t *entries_p = ecma_cp_table_entries (table_p);
  const uint32_t mask = table_p->capacity - 1;
  uint32_t hole = (uint32_t) (entry_p - entries_p);
  uint32_t index = hole;

  while (true)
  {
    index = (index + 1) & mask;

    if (entries_p[index].key_cp == ZMEM_CP_NULL)
    {
      break;
    }

    const uint32_t home = ecma_cp_table_home (entries_p[index].key_cp, table_p->capacity);

    /* The entry may fill the hole only when its home is not in (hole, index]. */
    if (((index - home) & mask) >= ((index - hole) & mask))
    {
      entries_p[hole] = entries_p[index];
      hole = index;
    }
  }

  entries_p[hole].key_cp = ZMEM_CP_NULL;
  entries_p[hole].value = 0;
}

#endif /* !ECMA_CP_TABLE_H */
