/* Magic strings: the engine's built-in texts by id, and the host's own table. */
#ifndef LIT_MAGIC_STRINGS_H
#define LIT_MAGIC_STRINGS_H

#include "lit-globals.h"

/* Longest text a host magic string may have, in bytes. */
#define LIT_MAGIC_STRING_LENGTH_LIMIT 32u

/* Ids of the built-in texts, in the order of their byte size and then their
 * bytes, followed by the ids of hidden properties, which have no text. */
typedef enum : uint32_t
{
#define LIT_MAGIC_STRING_DEF(id, text) id,
#if ZORVY_NUMBER_TYPE_FLOAT64
#define LIT_MAGIC_STRING_FLOAT64_DEF(id, text) id,
#else /* !ZORVY_NUMBER_TYPE_FLOAT64 */
#define LIT_MAGIC_STRING_FLOAT64_DEF(id, text)
#endif /* ZORVY_NUMBER_TYPE_FLOAT64 */
#include "lit-magic-strings.inc.h"
#undef LIT_MAGIC_STRING_DEF
#undef LIT_MAGIC_STRING_FLOAT64_DEF
  LIT_NON_INTERNAL_MAGIC_STRING__COUNT,

  /* Hidden properties: no script text can name them and no listing shows them. */
  LIT_INTERNAL_MAGIC_STRING_PROMISE_TARGET = LIT_NON_INTERNAL_MAGIC_STRING__COUNT, /* the promise a resolve or
                                                                                    * reject function settles */
  LIT_INTERNAL_MAGIC_STRING_SETTLED_FLAG, /* already-resolved flag shared by such a pair */
  LIT_INTERNAL_MAGIC_STRING_ON_RESOLVE, /* a promise's resolve function */
  LIT_INTERNAL_MAGIC_STRING_ON_REJECT, /* a promise's reject function */
  LIT_INTERNAL_MAGIC_STRING_NATIVE_HANDLE, /* host data records */
  LIT_INTERNAL_MAGIC_STRING_NATIVE_POINTER,

  LIT_MAGIC_STRING__COUNT /* also "no magic string" */
} lit_magic_string_id_t;

static_assert (sizeof (lit_magic_string_id_t) == 4);
static_assert (LIT_NON_INTERNAL_MAGIC_STRING__COUNT == (ZORVY_NUMBER_TYPE_FLOAT64 ? 241 : 195));
static_assert (LIT_MAGIC_STRING__COUNT == LIT_NON_INTERNAL_MAGIC_STRING__COUNT + 6);

/* Index of a host magic string; the host count means "none". */
typedef uint32_t lit_magic_string_ex_index_t;

extern "C" {
const lit_utf8_octet_t *lit_get_magic_string_utf8 (lit_magic_string_id_t id);
lit_utf8_byte_count_t lit_get_magic_string_size (lit_magic_string_id_t id);
lit_magic_string_id_t lit_get_magic_string_size_block_start (lit_utf8_byte_count_t size);
lit_magic_string_id_t lit_is_utf8_string_magic (const lit_utf8_octet_t *string_p, lit_utf8_byte_count_t string_size);
lit_magic_string_id_t lit_is_utf8_string_pair_magic (const lit_utf8_octet_t *string1_p,
                                                     lit_utf8_byte_count_t string1_size,
                                                     const lit_utf8_octet_t *string2_p,
                                                     lit_utf8_byte_count_t string2_size);
lit_utf8_octet_t *lit_copy_magic_string_to_buffer (lit_magic_string_id_t id,
                                                   lit_utf8_octet_t *buffer_p,
                                                   lit_utf8_byte_count_t buffer_size);

void lit_magic_strings_ex_set (const lit_utf8_octet_t *const *ex_str_items_p,
                               uint32_t count,
                               const lit_utf8_byte_count_t *ex_str_sizes_p);
uint32_t lit_get_magic_string_ex_count (void);
const lit_utf8_octet_t *lit_get_magic_string_ex_utf8 (lit_magic_string_ex_index_t index);
lit_utf8_byte_count_t lit_get_magic_string_ex_size (lit_magic_string_ex_index_t index);
lit_magic_string_ex_index_t lit_is_ex_utf8_string_magic (const lit_utf8_octet_t *string_p,
                                                         lit_utf8_byte_count_t string_size);
lit_magic_string_ex_index_t lit_is_ex_utf8_string_pair_magic (const lit_utf8_octet_t *string1_p,
                                                              lit_utf8_byte_count_t string1_size,
                                                              const lit_utf8_octet_t *string2_p,
                                                              lit_utf8_byte_count_t string2_size);
}

#endif /* !LIT_MAGIC_STRINGS_H */
