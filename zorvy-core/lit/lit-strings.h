/* UTF-8 and CESU-8 text helpers: validation, sizes, decoding, encoding, the string hash and ordering. */
#ifndef LIT_STRINGS_H
#define LIT_STRINGS_H

#include "lit-globals.h"

extern "C" {
/* Validation (the public validators forward here). */
bool lit_is_valid_utf8_string (const lit_utf8_octet_t *utf8_buf_p, lit_utf8_byte_count_t buf_size);
/* Differs from the UTF-8 check in two ways: four-byte sequences are refused, and adjacent
   surrogates are accepted. */
bool lit_is_valid_cesu8_string (const lit_utf8_octet_t *cesu8_buf_p, lit_utf8_byte_count_t buf_size);

/* Surrogates and sizes. */
bool lit_is_code_point_utf16_high_surrogate (lit_code_point32_t code_point);
/* The high and low ranges do not overlap, so a unit passes at most one of the two tests. */
bool lit_is_code_point_utf16_low_surrogate (lit_code_point32_t code_point);
/* The arguments are not interchangeable: each is asserted to lie in its own range, so test both
   units before calling. */
lit_code_point32_t lit_convert_surrogate_pair_to_code_point (lit_code_unit_t high_surrogate,
                                                            lit_code_unit_t low_surrogate);
/* The terminating zero is not counted. */
lit_utf8_byte_count_t lit_zt_utf8_string_size (const lit_utf8_octet_t *utf8_str_p);
/* Covers leads of one to three bytes only; for four-byte sequences use
   lit_read_code_point_from_utf8. */
lit_utf8_byte_count_t lit_get_unicode_char_size_by_utf8_first_byte (lit_utf8_octet_t first_byte);
/* The result is in code units, the same measure that lit_utf8_string_code_unit_at takes as its
   offset. */
uint32_t lit_utf8_string_length (const lit_utf8_octet_t *utf8_buf_p, lit_utf8_byte_count_t utf8_buf_size);
/* Equals the number of bytes that lit_convert_cesu8_string_to_utf8_string writes for the same
   input, so call this first to size its buffer. */
lit_utf8_byte_count_t lit_get_utf8_size_of_cesu8_string (const lit_utf8_octet_t *cesu8_buf_p,
                                                         lit_utf8_byte_count_t cesu8_buf_size);
/* Counts code points after joining pairs; a lone surrogate counts as one. */
uint32_t lit_get_utf8_length_of_cesu8_string (const lit_utf8_octet_t *cesu8_buf_p,
                                              lit_utf8_byte_count_t cesu8_buf_size);

/* Decoding.  The cursor forms trust the text to be well-formed CESU-8 (engine strings are);
 * text from outside (source, host) goes through the _bounded forms, which never read
 * outside [start, end) and return 0, leaving the out unit untouched, where no whole one- to
 * three-byte sequence fits. */
lit_utf8_byte_count_t lit_read_code_point_from_utf8 (const lit_utf8_octet_t *buf_p,
                                                     lit_utf8_byte_count_t buf_size,
                                                     lit_code_point32_t *code_point_p);
lit_utf8_byte_count_t lit_read_code_unit_from_utf8 (const lit_utf8_octet_t *buf_p, lit_code_unit_t *code_unit_p);
/* The pointer stands just past the wanted unit, and the result is how many bytes back that unit
   starts. */
lit_utf8_byte_count_t lit_read_prev_code_unit_from_utf8 (const lit_utf8_octet_t *buf_p,
                                                         lit_code_unit_t *code_unit_p);
/* The read forms move the caller's cursor over the unit, while the peek forms take the pointer by
   value and leave it where it is. */
lit_code_unit_t lit_utf8_read_next (const lit_utf8_octet_t **buf_p);
lit_code_unit_t lit_utf8_read_prev (const lit_utf8_octet_t **buf_p);
lit_code_unit_t lit_utf8_peek_next (const lit_utf8_octet_t *buf_p);
lit_code_unit_t lit_utf8_peek_prev (const lit_utf8_octet_t *buf_p);
void lit_utf8_incr (const lit_utf8_octet_t **buf_p);
void lit_utf8_decr (const lit_utf8_octet_t **buf_p);
/* Scans from the start on each call, so a loop over a whole string is cheaper with
   lit_utf8_read_next. */
lit_code_unit_t lit_utf8_string_code_unit_at (const lit_utf8_octet_t *utf8_buf_p,
                                              lit_utf8_byte_count_t utf8_buf_size,
                                              uint32_t code_unit_offset);

lit_utf8_byte_count_t lit_read_code_unit_from_utf8_bounded (const lit_utf8_octet_t *buf_p,
                                                            const lit_utf8_octet_t *buf_end_p,
                                                            lit_code_unit_t *code_unit_p);
/* Succeeds only if a whole sequence ends exactly at buf_p; a cursor inside a character gives 0. */
lit_utf8_byte_count_t lit_read_prev_code_unit_from_utf8_bounded (const lit_utf8_octet_t *buf_p,
                                                                 const lit_utf8_octet_t *buf_start_p,
                                                                 lit_code_unit_t *code_unit_p);

/* Encoding; the caller's buffer has room for the largest form. */
lit_utf8_byte_count_t lit_code_unit_to_utf8 (lit_code_unit_t code_unit, lit_utf8_octet_t *buf_p);
/* Writes up to six bytes, as a code point above U+FFFF becomes two surrogates. */
lit_utf8_byte_count_t lit_code_point_to_cesu8 (lit_code_point32_t code_point, lit_utf8_octet_t *buf_p);
/* Writes at most four bytes. */
lit_utf8_byte_count_t lit_code_point_to_utf8 (lit_code_point32_t code_point, lit_utf8_octet_t *buf_p);
/* Returns the number of bytes written and adds no terminating zero. The source and target sizes
   are separate, and the target's is checked by assertion only. */
lit_utf8_byte_count_t lit_convert_cesu8_string_to_utf8_string (const lit_utf8_octet_t *cesu8_string_p,
                                                               lit_utf8_byte_count_t cesu8_size,
                                                               lit_utf8_octet_t *utf8_string_p,
                                                               lit_utf8_byte_count_t utf8_size);

/* Hash and ordering. */
lit_str_hash_t lit_utf8_string_calc_hash (const lit_utf8_octet_t *utf8_buf_p, lit_utf8_byte_count_t utf8_buf_size);
/* Continues a hash over more bytes: hashing "ab" and then combining "c" gives the hash of "abc",
   so text in two pieces need not be joined first. */
lit_str_hash_t lit_utf8_string_hash_combine (lit_str_hash_t hash_basis,
                                             const lit_utf8_octet_t *utf8_buf_p,
                                             lit_utf8_byte_count_t utf8_buf_size);
/* A strict less-than; swap the arguments to test for greater. */
bool lit_compare_utf8_strings_relational (const lit_utf8_octet_t *string1_p,
                                          lit_utf8_byte_count_t string1_size,
                                          const lit_utf8_octet_t *string2_p,
                                          lit_utf8_byte_count_t string2_size);
}

#endif /* !LIT_STRINGS_H */
