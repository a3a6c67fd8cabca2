/* Collector: object registration and reference counts, mark and sweep over the list of all records. */
#include "ecma-gc.h"

#include "ecma-ref-overflow.h"

/* ------------------------------------------------- registration and counts */

/* A full header parks half its references in the overflow table; it takes
 * them back when it falls to a quarter, so counts that swing around one
 * level touch the table at most once per 256 changes. */
#define ECMA_OBJECT_REF_PARK 512u
#define ECMA_OBJECT_REF_REFILL_LEVEL 255u

extern "C" void
ecma_init_gc_info (ecma_object_t *object_p)
{
  ZORVY_CONTEXT (ecma_gc_objects_number)++;
  ZORVY_CONTEXT (ecma_gc_new_objects)++;

  ZORVY_ASSERT (ZORVY_CONTEXT (ecma_gc_new_objects) <= ZORVY_CONTEXT (ecma_gc_objects_number));
  ZORVY_ASSERT (object_p->type_flags_refs < ECMA_OBJECT_REF_ONE);

  object_p->type_flags_refs = (uint16_t) (object_p->type_flags_refs | ECMA_OBJECT_REF_ONE);

  object_p->gc_chain_cp = zmem_cp_set_or_null (ZORVY_CONTEXT (ecma_gc_objects_head));
  ZORVY_CONTEXT (ecma_gc_objects_head) = object_p;
}

/* Beyond 1023 references the header keeps at least 255 and the overflow
 * table the rest, so deep recursion never stops the engine. */
extern "C" void
ecma_ref_object (ecma_object_t *object_p)
{
  if (ZORVY_UNLIKELY (object_p->type_flags_refs >= ECMA_OBJECT_MAX_REF))
  {
    /* Parked first: the table may grow, and growing may collect. */
    ecma_ref_overflow_add (zmem_compress_pointer (object_p), ECMA_OBJECT_REF_PARK);
    object_p->type_flags_refs = (uint16_t) (object_p->type_flags_refs - ECMA_OBJECT_REF_PARK * ECMA_OBJECT_REF_ONE);
  }

  object_p->type_flags_refs = (uint16_t) (object_p->type_flags_refs + ECMA_OBJECT_REF_ONE);
}

extern "C" void
ecma_deref_object (ecma_object_t *object_p)
{
  ZORVY_ASSERT (object_p->type_flags_refs >= ECMA_OBJECT_REF_ONE);
  object_p->type_flags_refs = (uint16_t) (object_p->type_flags_refs - ECMA_OBJECT_REF_ONE);

  if (ZORVY_UNLIKELY (object_p->type_flags_refs / ECMA_OBJECT_REF_ONE == ECMA_OBJECT_REF_REFILL_LEVEL)
      && ZORVY_CONTEXT (ecma_ref_overflow_p) != NULL)
  {
    uint32_t taken = ecma_ref_overflow_take (zmem_compress_pointer (object_p), ECMA_OBJECT_REF_PARK);
    object_p->type_flags_refs = (uint16_t) (object_p->type_flags_refs + taken * ECMA_OBJECT_REF_ONE);
  }
}
