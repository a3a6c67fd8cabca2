/* Literal storage: one engine-lifetime copy of every literal string and number, and snapshot literal tables. */
#ifndef ECMA_LITERAL_STORAGE_H
#define ECMA_LITERAL_STORAGE_H

#include "ecma-globals.h"
#include "ecma-helpers-collection.h"
#include "lit-globals.h"

#define ECMA_LIT_STORAGE_SLOTS 3u

/* One 16-byte pool chunk of a literal chain; a zero slot is free. */
struct ecma_lit_storage_item_t
{
  zmem_cpointer_t link_cp; /* next chunk, ZMEM_CP_NULL for the last */
  zmem_cpointer_t string_cps[ECMA_LIT_STORAGE_SLOTS];
};
typedef ecma_lit_storage_item_t ecma_lit_storage_chunk_t;

static_assert (sizeof (ecma_lit_storage_chunk_t) == 16);

/*
 * Snapshot literal table: entries packed from the table start.
 *
 *   number: the engine number's bytes (8, or 4 with 32-bit numbers)
 *   string: uint16 byte size | CESU-8 bytes | one pad byte when the size is odd
 *
 * Compiled code refers to an entry by the word (offset << 4) | 7, plus 8 for a number.
 */
#define ECMA_SNAPSHOT_LITERAL_OFFSET_SHIFT 4u
#define ECMA_SNAPSHOT_LITERAL_IS_NUMBER 0x8u
#define ECMA_SNAPSHOT_LITERAL_TABLE_MAX 0x0FFFFFFFu /* offsets must stay below 2^28 */
#define ECMA_SNAPSHOT_LITERAL_STRING_MAX 0xFFFFu /* the 16-bit size field */

static_assert (ECMA_SNAPSHOT_LITERAL_TABLE_MAX < (1u << (32 - ECMA_SNAPSHOT_LITERAL_OFFSET_SHIFT)));

/* A row of the offset map the table writer returns: a literal and its offset word. */
typedef struct
{
  ecma_value_t literal_value;
  ecma_value_t literal_offset;
} ecma_lit_offset_map_entry_t;

static_assert (sizeof (ecma_lit_offset_map_entry_t) == 8);

extern "C" {
/* The returned words carry no reference for the caller. */
ecma_value_t ecma_find_or_create_literal_string (const lit_utf8_octet_t *chars_p, lit_utf8_byte_count_t size);
ecma_value_t ecma_find_or_create_literal_number (ecma_number_t number_arg);

void ecma_finalize_lit_storage (void);
void ecma_free_string_list (ecma_lit_storage_chunk_t *string_list_p);

void ecma_save_literals_append_value (ecma_value_t value, ecma_values_collection_t *lit_pool_p);
void ecma_save_literals_add_compiled_code (const ecma_compiled_code_t *compiled_code_p,
                                           ecma_values_collection_t *lit_pool_p);
bool ecma_save_literals_for_snapshot (ecma_values_collection_t *lit_pool_p,
                                      uint32_t *buffer_p,
                                      size_t buffer_size,
                                      size_t *in_out_buffer_offset_p,
                                      ecma_lit_offset_map_entry_t **out_map_p,
                                      uint32_t *out_map_len_p);

/* The table comes from a host buffer: ECMA_VALUE_EMPTY when the entry does
 * not lie wholly inside the table's literal_table_size bytes or its text is
 * not CESU-8. */
ecma_value_t ecma_snapshot_get_literal (const uint8_t *literal_base_p,
                                        size_t literal_table_size,
                                        ecma_value_t literal_value);
}

#endif /* !ECMA_LITERAL_STORAGE_H */
