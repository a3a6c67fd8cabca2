/* Property lookup cache: remembers where recently found properties live. */
#ifndef ECMA_LCACHE_H
#define ECMA_LCACHE_H

#include "ecma-globals.h"
#include "ecma-helpers.h"
#include "ecma-helpers-inline.h"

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

/* Misses: a second table, of the same two-entry rows, remembers recent
 * lookups of a name that a prototype has neither stored nor lazily (a plain
 * or built-in general object), so that reads going through it and stores
 * checking it for setters do not search it again.  Receivers are not noted:
 * most are short-lived, and each misses only a few times.  An entry stays
 * true until the object gets a property of that name, and creating any
 * property drops the entries of its row for that object.  A heap-string name
 * is held by a reference while it is a key, so its record keeps its text and
 * is not reused; a long name that is appended to is let go first, so that it
 * can still grow in place.  A freed object's entries need no care: a record that later
 * takes its place has only properties created since, and each creation
 * dropped what it contradicts.  The entries go at every collection. */
#define ECMA_LCACHE_MISS_ROWS 256u

bool ecma_lcache_miss_lookup (const ecma_object_t *object_p, const ecma_string_t *name_p);
void ecma_lcache_miss_insert (const ecma_object_t *object_p, ecma_string_t *name_p);
void ecma_lcache_miss_drop (const ecma_object_t *object_p, const ecma_string_t *name_p);
void ecma_lcache_miss_clear (void);
void ecma_lcache_miss_release_name (const ecma_string_t *name_p);

static inline ZORVY_ATTR_ALWAYS_INLINE ecma_lcache_slot_t *
ecma_lcache_row (zmem_cpointer_t object_cp, lit_str_hash_t name_hash)
{
  return zorvy_global_hash_table.rows[(object_cp ^ name_hash) & (ECMA_LCACHE_ROWS - 1)];
}

static inline void
ecma_lcache_invalidate_entry (ecma_lcache_slot_t *entry_p)
{
  ZORVY_ASSERT (entry_p->object_cp != ZMEM_CP_NULL);
  ZORVY_ASSERT (entry_p->prop_p != NULL && ecma_is_property_lcached (entry_p->prop_p));

  entry_p->object_cp = ZMEM_CP_NULL;
  ecma_set_property_lcached (entry_p->prop_p, false);
}

/* The body of ecma_lcache_insert for a caller that has the name's hash at
 * hand.  The newest entry of a row is entry 0; the one it replaces moves to
 * entry 1, whose previous occupant (the oldest) leaves the cache. */
static inline ZORVY_ATTR_ALWAYS_INLINE void
ecma_lcache_insert_inline (const ecma_object_t *object_p,
                           zmem_cpointer_t name_cp,
                           lit_str_hash_t name_hash,
                           ecma_property_t *prop_p)
{
  ZORVY_ASSERT (object_p != NULL);
  ZORVY_ASSERT (prop_p != NULL && !ecma_is_property_lcached (prop_p));
  ZORVY_ASSERT (ECMA_PROPERTY_GET_TYPE (*prop_p) == ECMA_PROPERTY_TYPE_NAMEDDATA
                || ECMA_PROPERTY_GET_TYPE (*prop_p) == ECMA_PROPERTY_TYPE_NAMEDACCESSOR);

  const zmem_cpointer_t object_cp = zmem_compress_pointer_inline (object_p);
  ecma_lcache_slot_t *row_p = ecma_lcache_row (object_cp, name_hash);

  if (row_p[0].object_cp != ZMEM_CP_NULL)
  {
    if (row_p[1].object_cp != ZMEM_CP_NULL)
    {
      ecma_lcache_invalidate_entry (row_p + 1);
    }
    row_p[1] = row_p[0];
  }

  row_p[0].prop_p = prop_p;
  row_p[0].object_cp = object_cp;
  row_p[0].name_key = name_cp;

  ecma_set_property_lcached (prop_p, true);
}

/* Caches a property just created under name_p, whose stored name is the
 * name's own key: a program mostly reads what it has just stored, and a
 * short-lived object would otherwise miss on its first read of each name. */
static inline ZORVY_ATTR_ALWAYS_INLINE void
ecma_lcache_insert_created (const ecma_object_t *object_p, const ecma_string_t *name_p, ecma_property_t *prop_p)
{
  if (ECMA_IS_DIRECT_STRING (name_p))
  {
    const uint32_t name_key = ECMA_GET_DIRECT_STRING_VALUE (name_p);
    const uint32_t name_kind = (uint32_t) ECMA_GET_DIRECT_STRING_TYPE (name_p);
    ecma_lcache_insert_inline (object_p,
                               name_key,
                               (lit_str_hash_t) (name_kind == ECMA_DIRECT_STRING_MAGIC_EX ? name_key + LIT_MAGIC_STRING__COUNT
                                                                                           : name_key),
                               prop_p);
  }
  else
  {
    ecma_lcache_insert_inline (object_p, zmem_compress_pointer_inline (name_p), name_p->text_hash, prop_p);
  }
}

/* The row search shared by the lookups: an entry matches on object and key,
 * and the name kind in the property byte tells heap names from direct ones. */
static inline ZORVY_ATTR_ALWAYS_INLINE ecma_property_t *
ecma_lcache_lookup_key_inline (zmem_cpointer_t object_cp, uint32_t name_key, uint32_t name_kind, lit_str_hash_t name_hash)
{
  ecma_lcache_slot_t *row_p = ecma_lcache_row (object_cp, name_hash);

  for (uint32_t i = 0; i < ECMA_LCACHE_ROW_SLOTS; i++)
  {
    ecma_lcache_slot_t *entry_p = row_p + i;

    if (entry_p->object_cp == object_cp && entry_p->name_key == name_key)
    {
      ecma_property_t *prop_p = entry_p->prop_p;
      ZORVY_ASSERT (prop_p != NULL && ecma_is_property_lcached (prop_p));

      if (ECMA_PROPERTY_GET_NAME_TYPE (*prop_p) == name_kind)
      {
        return prop_p;
      }
    }
  }

  return NULL;
}

/* The key, kind and hash of a direct-string name. */
#define ECMA_LCACHE_DIRECT_NAME(name_p, name_key, name_kind, name_hash)                                    \
  do                                                                                                      \
  {                                                                                                       \
    name_key = ECMA_GET_DIRECT_STRING_VALUE (name_p);                                                     \
    name_kind = (uint32_t) ECMA_GET_DIRECT_STRING_TYPE (name_p);                                          \
    name_hash =                                                                                           \
      (lit_str_hash_t) (name_kind == ECMA_DIRECT_STRING_MAGIC_EX ? name_key + LIT_MAGIC_STRING__COUNT : name_key); \
  } while (0)

/* The body of ecma_lcache_lookup, for the property lookups that run on every
 * read: a hit is a row computation and two compares, cheaper than a call. */
static inline ZORVY_ATTR_ALWAYS_INLINE ecma_property_t *
ecma_lcache_lookup_inline (const ecma_object_t *object_p, const ecma_string_t *name_p)
{
  ZORVY_ASSERT (object_p != NULL && name_p != NULL);

  uint32_t name_key;
  uint32_t name_kind;
  lit_str_hash_t name_hash;

  if (ECMA_IS_DIRECT_STRING (name_p))
  {
    ECMA_LCACHE_DIRECT_NAME (name_p, name_key, name_kind, name_hash);
  }
  else
  {
    name_key = zmem_compress_pointer_inline (name_p);
    name_kind = ECMA_DIRECT_STRING_HEAP_NAME;
    name_hash = name_p->text_hash;
  }

  return ecma_lcache_lookup_key_inline (zmem_compress_pointer_inline (object_p), name_key, name_kind, name_hash);
}

/* The same lookup from an object value and a string value, whose words
 * already hold the compressed pointers the cache compares: the interpreter's
 * named reads save the round trip through the addresses. */
static inline ZORVY_ATTR_ALWAYS_INLINE ecma_property_t *
ecma_lcache_lookup_values_inline (ecma_value_t object, ecma_value_t name)
{
  ZORVY_ASSERT (ecma_get_value_type_field (object) == ECMA_TYPE_OBJECT_REF && (name & 0x3u) == ECMA_TYPE_HEAP_STRING);

  uint32_t name_key;
  uint32_t name_kind;
  lit_str_hash_t name_hash;

  if (ecma_get_value_type_field (name) == ECMA_TYPE_INLINE_STRING)
  {
    const ecma_string_t *name_p = (const ecma_string_t *) (uintptr_t) name;
    ECMA_LCACHE_DIRECT_NAME (name_p, name_key, name_kind, name_hash);
  }
  else
  {
    name_key = ecma_value_to_cpointer (name);
    name_kind = ECMA_DIRECT_STRING_HEAP_NAME;
    name_hash = ((const ecma_string_t *) ecma_value_to_pointer (name))->text_hash;
  }

  return ecma_lcache_lookup_key_inline (ecma_value_to_cpointer (object), name_key, name_kind, name_hash);
}

#endif /* !ECMA_LCACHE_H */
