/* Snapshot buffers: their stored layout and the writer, loader and merger steps. */
#ifndef ZORVY_SNAPSHOT_H
#define ZORVY_SNAPSHOT_H

#include "byte-code.h"
#include "ecma-globals.h"
#include "ecma-helpers-collection.h"
#include "ecma-literal-storage.h"
#include "zorvy.h"

/*
 * A snapshot buffer, 32-bit words in machine order:
 *
 *    0  signature "ZRVY"
 *    4  format_version
 *    8  feature_flags        0x100, | 0x1 with a regexp, | 0x200 in the 32-bit-number configuration
 *   12  lit_table_offset     end of the code area, start of the literal table
 *   16  number_of_funcs      n >= 1
 *   20  function_offsets[n]  byte offset of each root block; bit 0: runs as eval code
 *       code area            8-aligned entries, each opening with its size in 8-byte units:
 *                              function block: the compiled block, its literals as table
 *                                offsets and its nested blocks as distances from itself
 *                              regexp entry: size | pattern bytes | flags | CESU-8 pattern
 *       literal table        (not in a static snapshot)
 *
 * The buffer is read and written as 32-bit words, so it must be 4-aligned.
 *
 * Each root is followed by its nested entries depth first, every nested
 * entry right after the complete subtree of the one before it.
 */
#define ZORVY_SNAPSHOT_SIGNATURE 0x5956525Au /* the bytes 'Z' 'R' 'V' 'Y' */
#define ZORVY_SNAPSHOT_FORMAT_VERSION 10u
#define ZORVY_SNAPSHOT_BASE_FLAGS 0x100u
#define ZORVY_SNAPSHOT_HAS_REGEXP 0x1u
/* Numbers in the literal table are 32-bit floats.  Only the 32-bit-number
 * configuration sets it, so the 64-bit-number format stays as it always was,
 * and each configuration refuses the other's buffers by their flags. */
#define ZORVY_SNAPSHOT_FLOAT32_NUMBERS 0x200u
#if ZORVY_NUMBER_TYPE_FLOAT64
#define ZORVY_SNAPSHOT_OWN_FLAGS ZORVY_SNAPSHOT_BASE_FLAGS
#else /* !ZORVY_NUMBER_TYPE_FLOAT64 */
#define ZORVY_SNAPSHOT_OWN_FLAGS (ZORVY_SNAPSHOT_BASE_FLAGS | ZORVY_SNAPSHOT_FLOAT32_NUMBERS)
#endif /* ZORVY_NUMBER_TYPE_FLOAT64 */

typedef struct
{
  uint32_t signature;
  uint32_t format_version;
  uint32_t feature_flags;
  uint32_t lit_table_offset;
  uint32_t number_of_funcs;
  uint32_t function_offsets[1]; /* number_of_funcs entries */
} zorvy_snapshot_head_t;

static_assert (sizeof (zorvy_snapshot_head_t) == 24);
static_assert (offsetof (zorvy_snapshot_head_t, function_offsets) == 20);

#define ZORVY_SNAPSHOT_HEAD_SIZE 24u

/* Buffers are word arrays: one at another address is refused, never read. */
static inline bool
snapshot_buffer_is_aligned (const void *buffer_p)
{
  return ((uintptr_t) buffer_p % sizeof (uint32_t)) == 0;
}
#define ZORVY_SNAPSHOT_EVAL_CODE 0x1u /* in a function offset */

/* Regexp entry: three 16-bit fields before the pattern text. */
#define ZORVY_SNAPSHOT_REGEXP_HEAD_SIZE 6u

typedef struct
{
  size_t snapshot_buffer_write_offset; /* always 8-aligned */
  bool snapshot_error_occured;
  bool regexp_literal_seen;
} snapshot_writer_state_t;

/* What the merger's scan learns of one input. */
typedef struct
{
  const uint8_t *buffer_p;
  size_t code_start; /* the first function's block */
  size_t code_end; /* lit_table_offset */
  size_t literal_table_size;
} snapshot_merge_input_t;

extern "C" {
uint32_t snapshot_add_compiled_code (const ecma_compiled_code_t *compiled_code_p,
                                     uint8_t *snapshot_buffer_p,
                                     size_t snapshot_buffer_size,
                                     snapshot_writer_state_t *globals_p);
uint32_t static_snapshot_add_compiled_code (const ecma_compiled_code_t *compiled_code_p,
                                            uint8_t *snapshot_buffer_p,
                                            size_t snapshot_buffer_size,
                                            snapshot_writer_state_t *globals_p);
void zorvy_snapshot_set_offsets (uint8_t *code_area_p,
                                 size_t code_area_size,
                                 const ecma_lit_offset_map_entry_t *lit_map_p,
                                 uint32_t lit_map_count);

/* entry_p must have passed the snapshot's checks; the table holds literal_table_size bytes. */
ecma_compiled_code_t *snapshot_load_compiled_code (const uint8_t *entry_p,
                                                   const uint8_t *literal_base_p,
                                                   size_t literal_table_size,
                                                   bool copy_bytecode);
/* NULL, or the merger's failure text for the input. */
const char *scan_snapshot_functions (const uint32_t *buffer_p,
                                     size_t buffer_size,
                                     ecma_values_collection_t *lit_pool_p,
                                     snapshot_merge_input_t *input_p);
void update_literal_offsets (uint8_t *code_p,
                             const snapshot_merge_input_t *input_p,
                             const ecma_lit_offset_map_entry_t *lit_map_p,
                             uint32_t lit_map_count);

zorvy_api_value_t zorvy_snapshot_result_at (const uint32_t *snapshot_p,
                                            size_t snapshot_size,
                                            size_t func_index,
                                            bool copy_bytecode,
                                            bool as_function);

bool ecma_string_is_valid_identifier (const ecma_string_t *string_p);
bool snapshot_literal_order_before (ecma_string_t *string1_p, ecma_string_t *string2_p);
void snapshot_literal_heap_sift_down (ecma_string_t **literals_p, uint32_t count, uint32_t index);
/* The block's instructions keep the interpreter's invariants: operand counts,
 * literal classes, branch targets, stack shapes and context records. */
bool snapshot_check_byte_code (const ecma_compiled_code_t *bytecode_p,
                               const cbc_code_ranges_t *ranges_p,
                               const uint8_t *byte_code_p,
                               size_t byte_code_size);
uint8_t *zorvy_copy_text_to_buffer (uint8_t *buffer_p, uint8_t *buffer_end_p, const char *text_p, size_t length);
uint8_t *zorvy_append_number_to_buffer (uint8_t *buffer_p, uint8_t *buffer_end_p, uint32_t number);
uint8_t *zorvy_append_ecma_string_to_buffer (uint8_t *buffer_p, uint8_t *buffer_end_p, ecma_string_t *string_p);
}

#endif /* !ZORVY_SNAPSHOT_H */
