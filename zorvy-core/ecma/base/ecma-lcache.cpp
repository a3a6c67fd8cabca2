/* Property lookup cache: a fixed two-way table of (object, name) -> property. */
#include "ecma-lcache.h"

#include <string.h>

#include "ecma-helpers-string.h"
#include "ecma-helpers.h"

extern "C" {
zorvy_global_hash_table_t zorvy_global_hash_table;
}

static_assert ((ECMA_LCACHE_ROWS & (ECMA_LCACHE_ROWS - 1)) == 0);
static_assert (ECMA_LCACHE_ROW_SLOTS == 2);

extern "C" void
ecma_lcache_init (void)
{
  memset (&zorvy_global_hash_table, 0, sizeof (zorvy_global_hash_table));
}

extern "C" void
ecma_lcache_insert (const ecma_object_t *object_p, zmem_cpointer_t name_cp, ecma_property_t *prop_p)
{
  ZORVY_ASSERT (prop_p != NULL);
  ecma_lcache_insert_inline (object_p, name_cp, ecma_string_get_property_name_hash (*prop_p, name_cp), prop_p);
}

extern "C" ecma_property_t *
ecma_lcache_lookup (const ecma_object_t *object_p, const ecma_string_t *name_p)
{
  return ecma_lcache_lookup_inline (object_p, name_p);
}

extern "C" void
ecma_lcache_invalidate (const ecma_object_t *object_p, zmem_cpointer_t name_cp, ecma_property_t *prop_p)
{
  ZORVY_ASSERT (object_p != NULL);
  ZORVY_ASSERT (prop_p != NULL && ecma_is_property_lcached (prop_p));

  const zmem_cpointer_t object_cp = zmem_compress_pointer_inline (object_p);
  ecma_lcache_slot_t *entry_p = ecma_lcache_row (object_cp, ecma_string_get_property_name_hash (*prop_p, name_cp));

  if (entry_p->object_cp == ZMEM_CP_NULL || entry_p->prop_p != prop_p)
  {
    entry_p++;

    if (entry_p->object_cp == ZMEM_CP_NULL || entry_p->prop_p != prop_p)
    {
      ZORVY_UNREACHABLE ();
    }
  }

  ZORVY_ASSERT (entry_p->object_cp == object_cp);

  entry_p->object_cp = ZMEM_CP_NULL;
  ecma_set_property_lcached (prop_p, false);
}
