/* Reference overflow: counts beyond the field of an object header, a heap string header or a compiled-code head. */
#ifndef ECMA_REF_OVERFLOW_H
#define ECMA_REF_OVERFLOW_H

#include "ecma-cp-table.h"

/* A record whose own counter is full moves half of it here and takes it
 * back when the counter falls below half, so the counter never reaches 0
 * while references wait in the table.  One side table serves objects, heap
 * strings and compiled code alike (their compressed pointers never collide). */

/* Parks references of a record in the table. */
static inline void
ecma_ref_overflow_add (zmem_cpointer_t record_cp, uint32_t refs)
{
  ecma_cp_table_entry_t *entry_p = ecma_cp_table_insert (&ZORVY_CONTEXT (ecma_ref_overflow_p), record_cp);

  ZORVY_ASSERT (entry_p->value <= UINT32_MAX - refs);
  entry_p->value += refs;
}

/* Takes up to max_refs parked references of a record back; 0 when it has none. */
static inline uint32_t
ecma_ref_overflow_take (zmem_cpointer_t record_cp, uint32_t max_refs)
{
  ecma_cp_table_entry_t *entry_p = ecma_cp_table_find (ZORVY_CONTEXT (ecma_ref_overflow_p), record_cp);

  if (entry_p == NULL)
  {
    return 0;
  }

  ZORVY_ASSERT (entry_p->value > 0);

  if (entry_p->value > max_refs)
  {
    entry_p->value -= max_refs;
    return max_refs;
  }

  const uint32_t taken = entry_p->value;
  ecma_cp_table_remove (&ZORVY_CONTEXT (ecma_ref_overflow_p), entry_p);
  return taken;
}

/* References a record has parked (tests and consistency checks). */
static inline uint32_t
ecma_ref_overflow_count (zmem_cpointer_t record_cp)
{
  const ecma_cp_table_entry_t *entry_p = ecma_cp_table_find (ZORVY_CONTEXT (ecma_ref_overflow_p), record_cp);
  return entry_p != NULL ? entry_p->value : 0;
}

#endif /* !ECMA_REF_OVERFLOW_H */
