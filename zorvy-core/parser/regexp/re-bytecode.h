/* Regexp byte code: the compiled program's layout, the growable buffer it is built in, and its readers. */
#ifndef RE_BYTECODE_H
#define RE_BYTECODE_H

#include "ecma-globals.h"

/* Flag bits of a compiled program; the same bits name RegExp object flags. */
#define RE_FLAG_GLOBAL_SEARCH 0x2u
#define RE_FLAG_CASE_FOLD 0x4u
#define RE_FLAG_LINE_ANCHORS 0x8u

#define RE_FLAGS_MASK 0x3Fu

/* The buffer grows in steps of this many bytes; a single insertion is never longer. */
#define REGEXP_BYTECODE_BLOCK_SIZE 256u

/* An iterator or group maximum of this value has no bound. */
#define RE_ITERATOR_INFINITE 0xFFFFFFFFu

typedef enum
{
  RE_OP_EOF = 0,
  RE_OP_CAPTURE_GROUP_START = 1,
  RE_OP_CAPTURE_GREEDY_ZERO_GROUP_START = 2,
  RE_OP_CAPTURE_NON_GREEDY_ZERO_GROUP_START = 3,
  RE_OP_CAPTURE_GREEDY_GROUP_END = 4,
  RE_OP_CAPTURE_NON_GREEDY_GROUP_END = 5,
  RE_OP_NON_CAPTURE_GROUP_START = 6,
  RE_OP_NON_CAPTURE_GREEDY_ZERO_GROUP_START = 7,
  RE_OP_NON_CAPTURE_NON_GREEDY_ZERO_GROUP_START = 8,
  RE_OP_NON_CAPTURE_GREEDY_GROUP_END = 9,
  RE_OP_NON_CAPTURE_NON_GREEDY_GROUP_END = 10,
  RE_OP_MATCH = 11,
  RE_OP_CHAR = 12,
  RE_OP_SAVE_AT_START = 13,
  RE_OP_SAVE_AND_MATCH = 14,
  RE_OP_PERIOD = 15,
  RE_OP_ALTERNATIVE = 16,
  RE_OP_GREEDY_ITERATOR = 17,
  RE_OP_NON_GREEDY_ITERATOR = 18,
  RE_OP_ASSERT_START = 19,
  RE_OP_ASSERT_END = 20,
  RE_OP_ASSERT_WORD_BOUNDARY = 21,
  RE_OP_ASSERT_NOT_WORD_BOUNDARY = 22,
  RE_OP_LOOKAHEAD_POS = 23,
  RE_OP_LOOKAHEAD_NEG = 24,
  RE_OP_BACKREFERENCE = 25,
  RE_OP_CHAR_CLASS = 26,
  RE_OP_INV_CHAR_CLASS = 27
} re_op_t;

/* The head of a compiled program; the byte code follows it. The first six
 * bytes are the head every compiled block shares, with the function flag clear. */
struct re_compiled_code_t
{
  cbc_code_header_t header;
  uint16_t padding;
  ecma_value_t pattern; /* one reference held by the block */
  uint32_t num_of_captures; /* twice the capturing groups, the whole match included */
  uint32_t num_of_non_captures;
};

typedef re_compiled_code_t re_program_header_t;

static_assert (sizeof (re_compiled_code_t) == 20);
static_assert (offsetof (re_compiled_code_t, pattern) == 8);
static_assert (offsetof (re_compiled_code_t, num_of_captures) == 12);
static_assert (offsetof (re_compiled_code_t, num_of_non_captures) == 16);

/* The program while it is assembled. */
typedef struct
{
  uint8_t *block_start_p;
  uint8_t *block_end_p;
  uint8_t *current_p;
} re_bytecode_ctx_t;

extern "C" {
uint8_t *re_realloc_regexp_bytecode_block (re_bytecode_ctx_t *bc_ctx_p);
void re_bytecode_append_bytes (re_bytecode_ctx_t *bc_ctx_p, const uint8_t *bytes_p, size_t length);
void re_append_opcode (re_bytecode_ctx_t *bc_ctx_p, re_op_t opcode);
void re_append_u32 (re_bytecode_ctx_t *bc_ctx_p, uint32_t value);
void re_append_char (re_bytecode_ctx_t *bc_ctx_p, lit_code_unit_t input_char);
void re_append_jump_offset (re_bytecode_ctx_t *bc_ctx_p, uint32_t value);
void re_bytecode_list_insert (re_bytecode_ctx_t *bc_ctx_p, size_t offset, const uint8_t *bytes_p, size_t length);
void re_insert_opcode (re_bytecode_ctx_t *bc_ctx_p, uint32_t offset, re_op_t opcode);
void re_insert_u32 (re_bytecode_ctx_t *bc_ctx_p, uint32_t offset, uint32_t value);
uint32_t re_get_bytecode_length (re_bytecode_ctx_t *bc_ctx_p);
re_op_t re_get_opcode (const uint8_t **bc_p);
uint32_t re_get_value (const uint8_t **bc_p);
lit_code_unit_t re_get_char (const uint8_t **bc_p);
void re_dump_bytecode (re_bytecode_ctx_t *bc_ctx_p);
}

#endif /* !RE_BYTECODE_H */
