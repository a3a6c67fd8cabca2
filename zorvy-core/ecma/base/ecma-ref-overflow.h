/* Reference overflow: counts beyond the field of an object header, a heap string header or a compiled-code head. */
#ifndef ECMA_REF_OVERFLOW_H
#define ECMA_REF_OVERFLOW_H

#include "ecma-globals.h"

/* A record whose own counter is full moves half of it here and takes it
 * back when the counter falls below half, so the counter never reaches 0
 * while references wait in the table.  One open-addressing table in the
 * engine heap serves objects, heap strings and compiled code alike (their
 * compressed pointers never collide); it exists only while it holds an entry. */

typedef struct
{
  zmem_cpointer_t record_cp; /* ZMEM_CP_NULL: empty entry */
  uint32_t refs;
} ecma_ref_overflow_entry_t;

struct ecma_ref_overflow_table_t
{
  uint32_t capacity; /* entries that follow, a power of two */
  uint32_t count; /* entries in use, at most half the capacity */
};

static_assert (sizeof (ecma_ref_overflow_entry_t) == 8);
static_assert (sizeof (ecma_ref_overflow_table_t) == 8);

#define ECMA_REF_OVERFLOW_MIN_CAPACITY 8u

static inline ecma_ref_overflow_entry_t *
ecma_ref_overflow_entries (ecma_ref_overflow_table_t *table_p)
{
  return (ecma_ref_overflow_entry_t *) (table_p + 1);
}

static inline size_t
ecma_ref_overflow_size (uint32_t capacity)
{
  return sizeof (ecma_ref_overflow_table_t) + capacity * sizeof (ecma_ref_overflow_entry_t);
}

static inline uint32_t
ecma_ref_overflow_start (zmem_cpointer_t record_cp, uint32_t capacity)
{
  return ((record_cp ^ (record_cp >> 15)) * 0x9e3779b1u >> 8) & (capacity - 1);
}

/* The entry of a record, or the empty entry where it would go. */
static inline ecma_ref_overflow_entry_t *
ecma_ref_overflow_probe (ecma_ref_overflow_table_t *table_p, zmem_cpointer_t record_cp)
{
  ecma_ref_overflow_entry_t *entries_p = ecma_ref_overflow_entries (table_p);
  const uint32_t mask = table_p->capacity - 1;
  uint32_t index = ecma_ref_overflow_start (record_cp, table_p->capacity);

  while (entries_p[index].record_cp != record_cp && entries_p[index].record_cp != ZMEM_CP_NULL)
  {
    index = (index + 1) & mask;
  }
  return entries_p + index;
}

/* Makes room for one more entry.  The allocation may run the collector,
 * which can take references back and so change or free the table. */
static inline void
ecma_ref_overflow_reserve (void)
{
  ecma_ref_overflow_table_t *table_p = ZORVY_CONTEXT (ecma_ref_overflow_p);

  if (table_p != NULL && (table_p->count + 1) * 2 <= table_p->capacity)
  {
    return;
  }

  uint32_t new_capacity = (table_p == NULL) ? ECMA_REF_OVERFLOW_MIN_CAPACITY : table_p->capacity * 2;
  ecma_ref_overflow_table_t *new_table_p =
    (ecma_ref_overflow_table_t *) zmem_heap_alloc_block (ecma_ref_overflow_size (new_capacity));

  table_p = ZORVY_CONTEXT (ecma_ref_overflow_p);

  if (table_p != NULL && (table_p->count + 1) * 2 <= table_p->capacity)
  {
    zmem_heap_free_block (new_table_p, ecma_ref_overflow_size (new_capacity));
    return;
  }

  new_table_p->capacity = new_capacity;
  new_table_p->count = 0;
  ecma_ref_overflow_entry_t *new_entries_p = ecma_ref_overflow_entries (new_table_p);

  for (uint32_t i = 0; i < new_capacity; i++)
  {
    new_entries_p[i].record_cp = ZMEM_CP_NULL;
    new_entries_p[i].refs = 0;
  }

  if (table_p != NULL)
  {
    ecma_ref_overflow_entry_t *entries_p = ecma_ref_overflow_entries (table_p);

    for (uint32_t i = 0; i < table_p->capacity; i++)
    {
      if (entries_p[i].record_cp != ZMEM_CP_NULL)
      {
        *ecma_ref_overflow_probe (new_table_p, entries_p[i].record_cp) = entries_p[i];
        new_table_p->count++;
      }
    }

    zmem_heap_free_block (table_p, ecma_ref_overflow_size (table_p->capacity));
  }

  ZORVY_CONTEXT (ecma_ref_overflow_p) = new_table_p;
}

/* Parks references of a record in the table. */
static inline void
ecma_ref_overflow_add (zmem_cpointer_t record_cp, uint32_t refs)
{
  ecma_ref_overflow_table_t *table_p = ZORVY_CONTEXT (ecma_ref_overflow_p);

  if (table_p == NULL || ecma_ref_overflow_probe (table_p, record_cp)->record_cp != record_cp)
  {
    ecma_ref_overflow_reserve ();
    table_p = ZORVY_CONTEXT (ecma_ref_overflow_p);
  }

  ecma_ref_overflow_entry_t *entry_p = ecma_ref_overflow_probe (table_p, record_cp);

  if (entry_p->record_cp == ZMEM_CP_NULL)
  {
    entry_p->record_cp = record_cp;
    entry_p->refs = 0;
    table_p->count++;
  }

  ZORVY_ASSERT (entry_p->refs <= UINT32_MAX - refs);
  entry_p->refs += refs;
}

/* Takes up to max_refs parked references of a record back; 0 when it has none. */
static inline uint32_t
ecma_ref_overflow_take (zmem_cpointer_t record_cp, uint32_t max_refs)
{
  ecma_ref_overflow_table_t *table_p = ZORVY_CONTEXT (ecma_ref_overflow_p);

  if (table_p == NULL)
  {
    return 0;
  }

  ecma_ref_overflow_entry_t *entry_p = ecma_ref_overflow_probe (table_p, record_cp);

  if (entry_p->record_cp == ZMEM_CP_NULL)
  {
    return 0;
  }

  ZORVY_ASSERT (entry_p->refs > 0);

  if (entry_p->refs > max_refs)
  {
    entry_p->refs -= max_refs;
    return max_refs;
  }

  const uint32_t taken = entry_p->refs;

  if (--table_p->count == 0)
  {
    ZORVY_CONTEXT (ecma_ref_overflow_p) = NULL;
    zmem_heap_free_block (table_p, ecma_ref_overflow_size (table_p->capacity));
    return taken;
  }

  /* Linear probing: close the gap by moving later entries of the run back. */
  ecma_ref_overflow_entry_t *entries_p = ecma_ref_overflow_entries (table_p);
  const uint32_t mask = table_p->capacity - 1;
  uint32_t hole = (uint32_t) (entry_p - entries_p);
  uint32_t index = hole;

  while (true)
  {
    index = (index + 1) & mask;

    if (entries_p[index].record_cp == ZMEM_CP_NULL)
    {
      break;
    }

    const uint32_t home = ecma_ref_overflow_start (entries_p[index].record_cp, table_p->capacity);

    /* The entry may fill the hole only when its home is not in (hole, index]. */
    if (((index - home) & mask) >= ((index - hole) & mask))
    {
      entries_p[hole] = entries_p[index];
      hole = index;
    }
  }

  entries_p[hole].record_cp = ZMEM_CP_NULL;
  entries_p[hole].refs = 0;
  return taken;
}

/* References a record has parked (tests and consistency checks). */
static inline uint32_t
ecma_ref_overflow_count (zmem_cpointer_t record_cp)
{
  ecma_ref_overflow_table_t *table_p = ZORVY_CONTEXT (ecma_ref_overflow_p);

  if (table_p == NULL)
  {
    return 0;
  }

  ecma_ref_overflow_entry_t *entry_p = ecma_ref_overflow_probe (table_p, record_cp);
  return entry_p->record_cp == record_cp ? entry_p->refs : 0;
}

#endif /* !ECMA_REF_OVERFLOW_H */
