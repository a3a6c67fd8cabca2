/* Property lookup cache: a fixed two-way table of (object, name) -> property. */
#include "ecma-lcache.h"

#include <string.h>

#include "ecma-helpers-inline.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"

extern "C" {
// A slot is in use exactly when its object_cp is non-null, and the property byte it points at then
// carries the lcached flag, so slot and flag have to change together.
zorvy_global_hash_table_t zorvy_global_hash_table;
}

static_assert ((ECMA_LCACHE_ROWS & (ECMA_LCACHE_ROWS - 1)) == 0);
static_assert (ECMA_LCACHE_ROW_SLOTS == 2);
static_assert ((ECMA_LCACHE_MISS_ROWS & (ECMA_LCACHE_MISS_ROWS - 1)) == 0);

typedef struct
{
  zmem_cpointer_t object_cp; /* 0 marks a free entry */
  uint32_t name_key; /* a heap string's compressed pointer, a direct string's immediate */
  uint32_t name_kind; /* the direct-string kind; ECMA_DIRECT_STRING_HEAP_NAME for a heap string */
} ecma_lcache_miss_t;

static ecma_lcache_miss_t ecma_lcache_misses[ECMA_LCACHE_MISS_ROWS][ECMA_LCACHE_ROW_SLOTS];

/* How many entries hold a heap-string name, so that letting a name go costs
 * nothing while none does. */
static uint32_t ecma_lcache_miss_held_names;

/* A name as a miss key, and the row of the table for it and the object. */
typedef struct
{
  ecma_lcache_miss_t key;
  ecma_lcache_miss_t *row_p;
} ecma_lcache_miss_place_t;

static inline ZORVY_ATTR_ALWAYS_INLINE ecma_lcache_miss_place_t
ecma_lcache_miss_place (const ecma_object_t *object_p, const ecma_string_t *name_p)
{
  ecma_lcache_miss_place_t place;
  lit_str_hash_t name_hash;

  place.key.object_cp = zmem_compress_pointer_inline (object_p);

  if (ECMA_IS_DIRECT_STRING (name_p))
  {
    place.key.name_key = ECMA_GET_DIRECT_STRING_VALUE (name_p);
    place.key.name_kind = (uint32_t) ECMA_GET_DIRECT_STRING_TYPE (name_p);
    name_hash = (lit_str_hash_t) (place.key.name_kind == ECMA_DIRECT_STRING_MAGIC_EX
                                    ? place.key.name_key + LIT_MAGIC_STRING__COUNT
                                    : place.key.name_key);
  }
  else
  {
    place.key.name_key = zmem_compress_pointer_inline (name_p);
    place.key.name_kind = ECMA_DIRECT_STRING_HEAP_NAME;
    name_hash = name_p->text_hash;
  }

  place.row_p = ecma_lcache_misses[(place.key.object_cp ^ name_hash) & (ECMA_LCACHE_MISS_ROWS - 1)];
  return place;
}

static inline void
ecma_lcache_miss_free_entry (ecma_lcache_miss_t *entry_p)
{
  ZORVY_ASSERT (entry_p->object_cp != ZMEM_CP_NULL);

  entry_p->object_cp = ZMEM_CP_NULL;

  if (entry_p->name_kind == ECMA_DIRECT_STRING_HEAP_NAME)
  {
    ecma_lcache_miss_held_names--;
    ecma_deref_ecma_string_inline (zmem_cp_get<ecma_string_t> (entry_p->name_key));
  }
}

bool
ecma_lcache_miss_lookup (const ecma_object_t *object_p, const ecma_string_t *name_p)
{
  const ecma_lcache_miss_place_t place = ecma_lcache_miss_place (object_p, name_p);

  for (uint32_t i = 0; i < ECMA_LCACHE_ROW_SLOTS; i++)
  {
    const ecma_lcache_miss_t *entry_p = place.row_p + i;

    if (entry_p->object_cp == place.key.object_cp && entry_p->name_key == place.key.name_key
        && entry_p->name_kind == place.key.name_kind)
    {
      return true;
    }
  }
  return false;
}

/* As in the cache, the newest entry is entry 0 and the oldest leaves. */
void
ecma_lcache_miss_insert (const ecma_object_t *object_p, ecma_string_t *name_p)
{
  const ecma_lcache_miss_place_t place = ecma_lcache_miss_place (object_p, name_p);

  if (place.row_p[0].object_cp != ZMEM_CP_NULL)
  {
    if (place.row_p[1].object_cp != ZMEM_CP_NULL)
    {
      ecma_lcache_miss_free_entry (place.row_p + 1);
    }
    place.row_p[1] = place.row_p[0];
  }

  if (place.key.name_kind == ECMA_DIRECT_STRING_HEAP_NAME)
  {
    ecma_lcache_miss_held_names++;
    ecma_ref_ecma_string_inline (name_p);
  }
  place.row_p[0] = place.key;
}

/* Drops every entry keyed by the heap string, which may sit in any row, one
 * for each object it was noted for.  A string that is appended to while it
 * is noted calls this, so that it can grow in place again. */
void
ecma_lcache_miss_release_name (const ecma_string_t *name_p)
{
  if (ecma_lcache_miss_held_names == 0)
  {
    return;
  }

  const uint32_t name_key = zmem_compress_pointer_inline (name_p);

  for (uint32_t row = 0; row < ECMA_LCACHE_MISS_ROWS; row++)
  {
    for (uint32_t i = 0; i < ECMA_LCACHE_ROW_SLOTS; i++)
    {
      ecma_lcache_miss_t *entry_p = &ecma_lcache_misses[row][i];

      if (entry_p->object_cp != ZMEM_CP_NULL && entry_p->name_kind == ECMA_DIRECT_STRING_HEAP_NAME
          && entry_p->name_key == name_key)
      {
        ecma_lcache_miss_free_entry (entry_p);
      }
    }
  }
}

void
ecma_lcache_miss_drop (const ecma_object_t *object_p, const ecma_string_t *name_p)
{
  const ecma_lcache_miss_place_t place = ecma_lcache_miss_place (object_p, name_p);

  for (uint32_t i = 0; i < ECMA_LCACHE_ROW_SLOTS; i++)
  {
    if (place.row_p[i].object_cp == place.key.object_cp)
    {
      ecma_lcache_miss_free_entry (place.row_p + i);
    }
  }
}

void
ecma_lcache_miss_clear (void)
{
  for (uint32_t row = 0; row < ECMA_LCACHE_MISS_ROWS; row++)
  {
    for (uint32_t i = 0; i < ECMA_LCACHE_ROW_SLOTS; i++)
    {
      if (ecma_lcache_misses[row][i].object_cp != ZMEM_CP_NULL)
      {
        ecma_lcache_miss_free_entry (&ecma_lcache_misses[row][i]);
      }
    }
  }
}

extern "C" void
ecma_lcache_init (void)
{
  memset (&zorvy_global_hash_table, 0, sizeof (zorvy_global_hash_table));
  memset (ecma_lcache_misses, 0, sizeof (ecma_lcache_misses));
  ecma_lcache_miss_held_names = 0;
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
