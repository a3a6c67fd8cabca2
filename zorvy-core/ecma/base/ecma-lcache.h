/* Property lookup cache: remembers where recently found properties live. */
#ifndef ECMA_LCACHE_H
#define ECMA_LCACHE_H

#include "ecma-globals.h"

#define ECMA_LCACHE_ROWS 128u
#define ECMA_LCACHE_ROW_SLOTS 2u

typedef struct
{
  uint8_t *prop_p; /* the cached property byte */
  zmem_cpointer_t object_cp; /* owning object; 0 marks a free entry */
  uint32_t name_key; /* the stored name as the property pair keeps it */
} ecma_lcache_slot_t;

static_assert (sizeof (ecma_lcache_slot_t) == (sizeof (void *) == 8 ? 16 : 12));

typedef struct
{
  ecma_lcache_slot_t rows[ECMA_LCACHE_ROWS][ECMA_LCACHE_ROW_SLOTS];
} zorvy_global_hash_table_t;

static_assert (sizeof (zorvy_global_hash_table_t) == (sizeof (void *) == 8 ? 4096 : 3072));

extern "C" {
extern zorvy_global_hash_table_t zorvy_global_hash_table;

void ecma_lcache_init (void);
void ecma_lcache_insert (const ecma_object_t *object_p, zmem_cpointer_t name_cp, ecma_property_t *prop_p);
ecma_property_t *ecma_lcache_lookup (const ecma_object_t *object_p, const ecma_string_t *name_p);
void ecma_lcache_invalidate (const ecma_object_t *object_p, zmem_cpointer_t name_cp, ecma_property_t *prop_p);
}

#endif /* !ECMA_LCACHE_H */
