/* Values collections: growable lists of value words in chained chunks of five. */
#ifndef ECMA_HELPERS_COLLECTION_H
#define ECMA_HELPERS_COLLECTION_H

#include "ecma-globals.h"

/*
 * A collection of 7 values:
 *
 *   header {head_cp, tail_cp, value_count 7}
 *      |                 \
 *      v                  v
 *   [v0 v1 v2 v3 v4 link] [v5 v6 end - - -]
 *
 * Slot 5 of a full chunk links to the next chunk (tag 7 word); the slot right
 * after the last value holds the bare end word 7.
 */
#define ECMA_COLLECTION_CHUNK_ITEMS 5u

typedef struct
{
  zmem_cpointer_t head_chunk_cp; /* ZMEM_CP_NULL while empty */
  zmem_cpointer_t tail_chunk_cp; /* where appends go */
  uint32_t value_count;
} ecma_values_collection_t;

static_assert (sizeof (ecma_values_collection_t) == 12);

typedef struct
{
  ecma_value_t items[ECMA_COLLECTION_CHUNK_ITEMS + 1];
} ecma_values_chunk_t;

static_assert (sizeof (ecma_values_chunk_t) == 24);

/* The same flags must be used for appending to and freeing one collection. */
typedef enum
{
  ECMA_COLLECTION_NO_FLAGS = 0,
  ECMA_COLLECTION_SKIP_OBJECT_REFS = 0x1, /* objects are stored and dropped uncounted */
  ECMA_COLLECTION_NO_VALUE_COPY = 0x2, /* values are stored as given and never released */
} ecma_collection_flags_t;

extern "C" {
ecma_values_collection_t *ecma_new_values_collection (void);
void ecma_append_to_values_collection (ecma_values_collection_t *collection_p, ecma_value_t value, uint32_t flags);
void ecma_free_values_collection (ecma_values_collection_t *collection_p, uint32_t flags);

ecma_value_t *ecma_collection_iterator_init (ecma_values_collection_t *collection_p);
ecma_value_t *ecma_collection_iterator_next (ecma_value_t *ecma_value_p);
}

#endif /* !ECMA_HELPERS_COLLECTION_H */
