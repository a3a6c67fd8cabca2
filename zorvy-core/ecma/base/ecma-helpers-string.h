/* Engine strings: construction in canonical form, references, concatenation, equality, property names and read-only operations. */
#ifndef ECMA_HELPERS_STRING_H
#define ECMA_HELPERS_STRING_H

#include "ecma-globals.h"
#include "lit-magic-strings.h"

extern "C" {
/* Construction; each result carries one reference for the caller. */
ecma_string_t *ecma_new_ecma_string_from_utf8 (const lit_utf8_octet_t *string_p, lit_utf8_byte_count_t string_size);
/* The same for a text whose size a script chose: NULL when the heap cannot hold it. */
ecma_string_t *ecma_new_ecma_string_from_utf8_null_on_error (const lit_utf8_octet_t *string_p,
                                                             lit_utf8_byte_count_t string_size);
/* Bytes of room a heap block keeps before a text it is to become the string of. */
#define ECMA_STRING_BLOCK_TEXT_OFFSET sizeof (ecma_long_string_t)
ecma_string_t *ecma_new_ecma_string_from_block (lit_utf8_octet_t *block_p, size_t block_size, lit_utf8_byte_count_t size);
ecma_string_t *ecma_new_ecma_string_from_utf8_converted_to_cesu8 (const lit_utf8_octet_t *string_p,
                                                                  lit_utf8_byte_count_t string_size);
ecma_string_t *ecma_new_ecma_string_from_code_unit (lit_code_unit_t code_unit);
ecma_string_t *ecma_new_ecma_string_from_uint32 (uint32_t uint32_number);
ecma_string_t *ecma_get_ecma_string_from_uint32 (uint32_t uint32_number);
ecma_string_t *ecma_new_ecma_string_from_number (ecma_number_t num);
ecma_string_t *ecma_get_magic_string (lit_magic_string_id_t id);
ecma_string_t *ecma_new_ecma_string_from_magic_string_ex_id (lit_magic_string_ex_index_t id);

/* References; direct strings are not counted.  Taking a reference of a heap
 * string that already holds 8191 may allocate (and so collect). */
void ecma_ref_ecma_string (ecma_string_t *string_p);
/* Gives back one reference. ecma_free_value calls it only for heap strings, and ecma_free_property
   calls it for a heap name once nothing else needs to read that name. */
void ecma_deref_ecma_string (ecma_string_t *string_p);

/* Concatenation consumes string1's reference. */
ecma_string_t *ecma_append_chars_to_string (ecma_string_t *string1_p,
                                            const lit_utf8_octet_t *cesu8_string2_p,
                                            lit_utf8_byte_count_t cesu8_string2_size,
                                            lit_utf8_byte_count_t cesu8_string2_length);
ecma_string_t *ecma_concat_ecma_strings (ecma_string_t *string1_p, ecma_string_t *string2_p);
/* The same for the + operator, whose operands a script chose: NULL when the
 * heap cannot hold the result, and then string1's reference stays with the
 * caller, its text unchanged (an s += x that fails leaves s as it was). */
ecma_string_t *ecma_concat_ecma_strings_null_on_error (ecma_string_t *string1_p, ecma_string_t *string2_p);
ecma_string_t *ecma_append_magic_string_to_string (ecma_string_t *string1_p, lit_magic_string_id_t string2_id);

/* Equality and tests. */
bool ecma_compare_ecma_strings (const ecma_string_t *string1_p, const ecma_string_t *string2_p);
bool ecma_compare_ecma_non_direct_strings (const ecma_string_t *string1_p, const ecma_string_t *string2_p);
bool ecma_compare_ecma_strings_longpath (const ecma_string_t *string1_p, const ecma_string_t *string2_p);
bool ecma_compare_ecma_string_to_magic_id (const ecma_string_t *string_p, lit_magic_string_id_t id);
bool ecma_string_is_empty (const ecma_string_t *string_p);
bool ecma_string_is_length (const ecma_string_t *string_p);
lit_magic_string_id_t ecma_get_string_magic (const ecma_string_t *string_p);
lit_str_hash_t ecma_string_hash (const ecma_string_t *string_p);
/* A 32-bit hash of the whole text, for tables too large for the 16-bit one:
 * equal strings give equal values. */
uint32_t ecma_string_full_hash (const ecma_string_t *string_p);

/* Property-name forms: a name kind in bits 6-7 of the property byte and a 32-bit stored name. */
zmem_cpointer_t ecma_string_to_property_name (ecma_string_t *prop_name_p, ecma_property_t *name_type_p);
ecma_string_t *ecma_string_from_property_name (ecma_property_t property, zmem_cpointer_t prop_name_cp);
lit_str_hash_t ecma_string_get_property_name_hash (ecma_property_t property, zmem_cpointer_t prop_name_cp);
/* ecma_string_full_hash of the name, without making the string. */
uint32_t ecma_string_get_property_name_full_hash (ecma_property_t property, zmem_cpointer_t prop_name_cp);
uint32_t ecma_string_get_property_index (ecma_property_t property, zmem_cpointer_t prop_name_cp);
bool ecma_string_compare_to_property_name (ecma_property_t property,
                                           zmem_cpointer_t prop_name_cp,
                                           const ecma_string_t *string_p);

/* Sizes and lengths: CESU-8 bytes, UTF-16 code units, UTF-8 bytes and Unicode characters. */
lit_utf8_byte_count_t ecma_string_get_ascii_size (const ecma_string_t *string_p);
/* The four measures differ as soon as text leaves ASCII. U+1F600 has a length of 2 code units, a
   size of 6 CESU-8 bytes, a UTF-8 length of 1 character and a UTF-8 size of 4 bytes. Do not use
   one to size a buffer meant for another. */
ecma_length_t ecma_string_get_length (const ecma_string_t *string_p);
lit_utf8_byte_count_t ecma_string_get_size (const ecma_string_t *string_p);
ecma_length_t ecma_string_get_utf8_length (const ecma_string_t *string_p);
lit_utf8_byte_count_t ecma_string_get_utf8_size (const ecma_string_t *string_p);

/* Access to the text. */
const lit_utf8_octet_t *ecma_string_get_chars (const ecma_string_t *string_p,
                                               lit_utf8_byte_count_t *size_p,
                                               ecma_string_chars_flags_t *flags_p);
const lit_utf8_octet_t *ecma_string_get_chars_fast (const ecma_string_t *string_p, lit_utf8_byte_count_t *size_p);
lit_code_unit_t ecma_string_get_char_at_pos (const ecma_string_t *string_p, ecma_length_t index);
/* Byte offset of a code unit (index at most the length) in the bytes that
 * ecma_string_get_chars gives; amortised O(1) for nearby positions. */
lit_utf8_byte_count_t ecma_string_get_unit_offset (const ecma_string_t *string_p, ecma_length_t index);
ecma_number_t ecma_string_to_number (const ecma_string_t *string_p);
uint32_t ecma_string_get_array_index (const ecma_string_t *string_p);
bool ecma_string_to_array_index (const lit_utf8_octet_t *string_p, lit_utf8_byte_count_t string_size, uint32_t *result_p);

/* Copies into caller buffers; a null buffer only with size 0. */
lit_utf8_byte_count_t ecma_string_copy_to_cesu8_buffer (const ecma_string_t *string_p,
                                                        lit_utf8_octet_t *buffer_p,
                                                        lit_utf8_byte_count_t buffer_size);
lit_utf8_byte_count_t ecma_string_to_utf8_bytes (const ecma_string_t *string_p,
                                                 lit_utf8_octet_t *buffer_p,
                                                 lit_utf8_byte_count_t buffer_size);
lit_utf8_byte_count_t ecma_string_copy_to_utf8_buffer (const ecma_string_t *string_p,
                                                       lit_utf8_octet_t *buffer_p,
                                                       lit_utf8_byte_count_t buffer_size);
/* Positions are string lengths while buffer_size is in bytes. One code unit can take up to 3
   CESU-8 bytes, so a range of 10 positions may need 30 bytes. */
lit_utf8_byte_count_t ecma_substring_copy_to_cesu8_buffer (const ecma_string_t *string_p,
                                                           ecma_length_t start_pos,
                                                           ecma_length_t end_pos,
                                                           lit_utf8_octet_t *buffer_p,
                                                           lit_utf8_byte_count_t buffer_size);
lit_utf8_byte_count_t ecma_substring_copy_to_utf8_buffer (const ecma_string_t *string_p,
                                                          ecma_length_t start_pos,
                                                          ecma_length_t end_pos,
                                                          lit_utf8_octet_t *buffer_p,
                                                          lit_utf8_byte_count_t buffer_size);

/* Ordering and strings made from parts of one. */
bool ecma_compare_ecma_strings_relational (const ecma_string_t *string1_p, const ecma_string_t *string2_p);
ecma_string_t *ecma_string_substr (const ecma_string_t *string_p, ecma_length_t start_pos, ecma_length_t end_pos);
ecma_string_t *ecma_string_trim (const ecma_string_t *string_p);
}

/* Shared by the string units only; C++ linkage keeps them out of the export list. */

/* The text of any string.  A number string's digits are printed into the
 * record's own buffer, so the record must stay where it is while text_p is used. */
typedef struct
{
  const lit_utf8_octet_t *text_p;
  lit_utf8_byte_count_t size;
  ecma_length_t length;
  lit_utf8_octet_t digits[ECMA_MAX_CHARS_IN_STRINGIFIED_UINT32];
} ecma_string_text_t;

bool ecma_string_get_text (const ecma_string_t *string_p, ecma_string_text_t *text_p);
/* Byte offset of code unit index in a non-ASCII text. */
lit_utf8_byte_count_t
ecma_string_walk_to (const ecma_string_t *string_p, const ecma_string_text_t *text_p, ecma_length_t index);

/* ecma_string_to_property_name of a direct string, which holds no reference:
 * the property stores keep it inline, as most of the names they store are direct. */
static inline ZORVY_ATTR_ALWAYS_INLINE zmem_cpointer_t
ecma_direct_string_to_property_name (const ecma_string_t *prop_name_p, ecma_property_t *name_type_p)
{
  ZORVY_ASSERT (ECMA_IS_DIRECT_STRING (prop_name_p));

  *name_type_p = (ecma_property_t) (ECMA_GET_DIRECT_STRING_TYPE (prop_name_p) << ECMA_PROPERTY_NAME_KIND_SHIFT);
  return ECMA_GET_DIRECT_STRING_VALUE (prop_name_p);
}

#endif /* !ECMA_HELPERS_STRING_H */
