/* The global object's functions and character sets, for the built-ins and tests that share them. */
#ifndef ECMA_BUILTIN_GLOBAL_H
#define ECMA_BUILTIN_GLOBAL_H

#include "ecma-globals.h"

/* 128-bit sets over ASCII: bit c % 8 of byte c / 8 is set for a member c. */
#define ECMA_BUILTIN_GLOBAL_CHAR_SET_SIZE 16u

extern "C" {
extern const uint8_t ecma_builtin_global_unescaped_escape_set[ECMA_BUILTIN_GLOBAL_CHAR_SET_SIZE];
extern const uint8_t ecma_builtin_global_unescaped_uri_component_set[ECMA_BUILTIN_GLOBAL_CHAR_SET_SIZE];
extern const uint8_t ecma_builtin_global_unescaped_uri_set[ECMA_BUILTIN_GLOBAL_CHAR_SET_SIZE];

bool ecma_builtin_global_object_character_is_in (uint32_t character, const uint8_t *bitset_p);
/* Writes "%" and two upper-case hexadecimal digits. */
void ecma_builtin_global_object_byte_to_hex (lit_utf8_octet_t *dest_p, uint32_t byte);

/* Each converts its arguments first; the result is the caller's, or the error mark. */
ecma_value_t ecma_builtin_global_object_parse_int (ecma_value_t string, ecma_value_t radix);
ecma_value_t ecma_builtin_global_object_parse_float (ecma_value_t string);
ecma_value_t ecma_builtin_global_object_decode_uri_helper (ecma_value_t uri, const uint8_t *reserved_uri_bitset_p);
ecma_value_t ecma_builtin_global_object_encode_uri_helper (ecma_value_t uri, const uint8_t *unescaped_uri_bitset_p);
ecma_value_t ecma_builtin_global_object_escape (ecma_value_t arg);
ecma_value_t ecma_builtin_global_object_unescape (ecma_value_t arg);
}

#endif /* !ECMA_BUILTIN_GLOBAL_H */
