/* Text types shared by the literal components: bytes, sizes, code units, code points and the string hash. */
#ifndef LIT_GLOBALS_H
#define LIT_GLOBALS_H

#include "zcontext.h"

/* One byte of UTF-8 or CESU-8 text. */
typedef uint8_t lit_utf8_octet_t;

/* Byte size of a text, or a byte offset within it. */
typedef uint32_t lit_utf8_byte_count_t;

/* One UTF-16 code unit; engine text is CESU-8, one sequence per code unit. */
typedef uint16_t lit_code_unit_t;

/* One Unicode code point, 0 to LIT_UNICODE_CODE_POINT_MAX. */
typedef uint32_t lit_code_point32_t;

/* The 16-bit string hash: low 16 bits of 32-bit FNV-1a over the bytes. */
typedef uint16_t lit_str_hash_t;

static_assert (sizeof (lit_utf8_octet_t) == 1);
static_assert (sizeof (lit_utf8_byte_count_t) == 4);
static_assert (sizeof (lit_code_unit_t) == 2);
static_assert (sizeof (lit_code_point32_t) == 4);
static_assert (sizeof (lit_str_hash_t) == 2);

#define LIT_UNICODE_CODE_POINT_MAX 0x10FFFFu
#define LIT_UTF16_CODE_UNIT_MAX 0xFFFFu

#define LIT_UTF16_HIGH_SURROGATE_MIN 0xD800u
#define LIT_UTF16_HIGH_SURROGATE_MAX 0xDBFFu
#define LIT_UTF16_LOW_SURROGATE_MIN 0xDC00u
#define LIT_UTF16_LOW_SURROGATE_MAX 0xDFFFu
#define LIT_UTF16_FIRST_SURROGATE_CODE_POINT 0x10000u /* first code point that needs a pair */
#define LIT_UTF16_BITS_IN_SURROGATE 10u
#define LIT_UTF16_LAST_10_BITS_MASK 0x3FFu

/* Value ranges of the byte forms. */
#define LIT_UTF8_1_BYTE_CODE_POINT_MAX 0x7Fu
#define LIT_UTF8_2_BYTE_CODE_POINT_MIN 0x80u
#define LIT_UTF8_2_BYTE_CODE_POINT_MAX 0x7FFu
#define LIT_UTF8_3_BYTE_CODE_POINT_MIN 0x800u
#define LIT_UTF8_3_BYTE_CODE_POINT_MAX 0xFFFFu
#define LIT_UTF8_4_BYTE_CODE_POINT_MIN 0x10000u
#define LIT_UTF8_4_BYTE_CODE_POINT_MAX 0x10FFFFu

/* Lead and continuation bytes: (byte & MASK) == MARKER identifies the form. */
#define LIT_UTF8_1_BYTE_MASK 0x80u
#define LIT_UTF8_1_BYTE_MARKER 0x00u
#define LIT_UTF8_2_BYTE_MASK 0xE0u
#define LIT_UTF8_2_BYTE_MARKER 0xC0u
#define LIT_UTF8_3_BYTE_MASK 0xF0u
#define LIT_UTF8_3_BYTE_MARKER 0xE0u
#define LIT_UTF8_4_BYTE_MASK 0xF8u
#define LIT_UTF8_4_BYTE_MARKER 0xF0u
#define LIT_UTF8_EXTRA_BYTE_MASK 0xC0u
#define LIT_UTF8_EXTRA_BYTE_MARKER 0x80u

#define LIT_UTF8_LAST_3_BITS_MASK 0x07u
#define LIT_UTF8_LAST_4_BITS_MASK 0x0Fu
#define LIT_UTF8_LAST_5_BITS_MASK 0x1Fu
#define LIT_UTF8_LAST_6_BITS_MASK 0x3Fu
#define LIT_UTF8_BITS_IN_EXTRA_BYTES 6u

#define LIT_UTF8_MAX_BYTES_IN_CODE_UNIT 3u /* no code unit takes more in CESU-8 */
#define LIT_UTF8_MAX_BYTES_IN_CODE_POINT 4u
#define LIT_CESU8_MAX_BYTES_IN_CODE_POINT 6u /* a surrogate pair */

/* FNV-1a: the low 16 bits of the standard 32-bit offset basis, and the 32-bit prime. */
#define LIT_STRING_HASH_INIT 0x9DC5u
#define LIT_STRING_HASH_PRIME 0x01000193u

#endif /* !LIT_GLOBALS_H */
