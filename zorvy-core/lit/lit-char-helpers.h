/* Character classes and case conversion of single UTF-16 code units. */
#ifndef LIT_CHAR_HELPERS_H
#define LIT_CHAR_HELPERS_H

#include "lit-globals.h"

/* White space and line terminators. */
#define LIT_CHAR_TAB ((lit_code_unit_t) 0x0009)
#define LIT_CHAR_LF ((lit_code_unit_t) 0x000A)
#define LIT_CHAR_VTAB ((lit_code_unit_t) 0x000B)
#define LIT_CHAR_FF ((lit_code_unit_t) 0x000C)
#define LIT_CHAR_CR ((lit_code_unit_t) 0x000D)
#define LIT_CHAR_SP ((lit_code_unit_t) 0x0020)
#define LIT_CHAR_NBSP ((lit_code_unit_t) 0x00A0)
#define LIT_CHAR_ZWSP ((lit_code_unit_t) 0x200B)
#define LIT_CHAR_ZWNJ ((lit_code_unit_t) 0x200C)
#define LIT_CHAR_ZWJ ((lit_code_unit_t) 0x200D)
#define LIT_CHAR_LS ((lit_code_unit_t) 0x2028)
#define LIT_CHAR_PS ((lit_code_unit_t) 0x2029)
#define LIT_CHAR_BOM ((lit_code_unit_t) 0xFEFF)

/* ASCII punctuation. */
#define LIT_CHAR_NULL ((lit_code_unit_t) '\0')
#define LIT_CHAR_EXCLAMATION ((lit_code_unit_t) '!')
#define LIT_CHAR_DOUBLE_QUOTE ((lit_code_unit_t) '"')
#define LIT_CHAR_HASHMARK ((lit_code_unit_t) '#')
#define LIT_CHAR_DOLLAR_SIGN ((lit_code_unit_t) '$')
#define LIT_CHAR_PERCENT ((lit_code_unit_t) '%')
#define LIT_CHAR_AMPERSAND ((lit_code_unit_t) '&')
#define LIT_CHAR_SINGLE_QUOTE ((lit_code_unit_t) '\'')
#define LIT_CHAR_LEFT_PAREN ((lit_code_unit_t) '(')
#define LIT_CHAR_RIGHT_PAREN ((lit_code_unit_t) ')')
#define LIT_CHAR_ASTERISK ((lit_code_unit_t) '*')
#define LIT_CHAR_PLUS ((lit_code_unit_t) '+')
#define LIT_CHAR_COMMA ((lit_code_unit_t) ',')
#define LIT_CHAR_MINUS ((lit_code_unit_t) '-')
#define LIT_CHAR_DOT ((lit_code_unit_t) '.')
#define LIT_CHAR_SLASH ((lit_code_unit_t) '/')
#define LIT_CHAR_COLON ((lit_code_unit_t) ':')
#define LIT_CHAR_SEMICOLON ((lit_code_unit_t) ';')
#define LIT_CHAR_LESS_THAN ((lit_code_unit_t) '<')
#define LIT_CHAR_EQUALS ((lit_code_unit_t) '=')
#define LIT_CHAR_GREATER_THAN ((lit_code_unit_t) '>')
#define LIT_CHAR_QUESTION ((lit_code_unit_t) '?')
#define LIT_CHAR_AT ((lit_code_unit_t) '@')
#define LIT_CHAR_LEFT_SQUARE ((lit_code_unit_t) '[')
#define LIT_CHAR_BACKSLASH ((lit_code_unit_t) '\\')
#define LIT_CHAR_RIGHT_SQUARE ((lit_code_unit_t) ']')
#define LIT_CHAR_CIRCUMFLEX ((lit_code_unit_t) '^')
#define LIT_CHAR_UNDERSCORE ((lit_code_unit_t) '_')
#define LIT_CHAR_GRAVE_ACCENT ((lit_code_unit_t) '`')
#define LIT_CHAR_LEFT_BRACE ((lit_code_unit_t) '{')
#define LIT_CHAR_VLINE ((lit_code_unit_t) '|')
#define LIT_CHAR_RIGHT_BRACE ((lit_code_unit_t) '}')
#define LIT_CHAR_TILDE ((lit_code_unit_t) '~')

/* ASCII digits and the letters other components name. */
#define LIT_CHAR_0 ((lit_code_unit_t) '0')
#define LIT_CHAR_1 ((lit_code_unit_t) '1')
#define LIT_CHAR_2 ((lit_code_unit_t) '2')
#define LIT_CHAR_3 ((lit_code_unit_t) '3')
#define LIT_CHAR_4 ((lit_code_unit_t) '4')
#define LIT_CHAR_5 ((lit_code_unit_t) '5')
#define LIT_CHAR_6 ((lit_code_unit_t) '6')
#define LIT_CHAR_7 ((lit_code_unit_t) '7')
#define LIT_CHAR_8 ((lit_code_unit_t) '8')
#define LIT_CHAR_9 ((lit_code_unit_t) '9')

#define LIT_CHAR_UPPERCASE_A ((lit_code_unit_t) 'A')
#define LIT_CHAR_UPPERCASE_B ((lit_code_unit_t) 'B')
#define LIT_CHAR_UPPERCASE_D ((lit_code_unit_t) 'D')
#define LIT_CHAR_UPPERCASE_E ((lit_code_unit_t) 'E')
#define LIT_CHAR_UPPERCASE_F ((lit_code_unit_t) 'F')
#define LIT_CHAR_UPPERCASE_I ((lit_code_unit_t) 'I')
#define LIT_CHAR_UPPERCASE_N ((lit_code_unit_t) 'N')
#define LIT_CHAR_UPPERCASE_S ((lit_code_unit_t) 'S')
#define LIT_CHAR_UPPERCASE_W ((lit_code_unit_t) 'W')
#define LIT_CHAR_UPPERCASE_X ((lit_code_unit_t) 'X')
#define LIT_CHAR_UPPERCASE_Z ((lit_code_unit_t) 'Z')

#define LIT_CHAR_LOWERCASE_A ((lit_code_unit_t) 'a')
#define LIT_CHAR_LOWERCASE_B ((lit_code_unit_t) 'b')
#define LIT_CHAR_LOWERCASE_C ((lit_code_unit_t) 'c')
#define LIT_CHAR_LOWERCASE_D ((lit_code_unit_t) 'd')
#define LIT_CHAR_LOWERCASE_E ((lit_code_unit_t) 'e')
#define LIT_CHAR_LOWERCASE_F ((lit_code_unit_t) 'f')
#define LIT_CHAR_LOWERCASE_G ((lit_code_unit_t) 'g')
#define LIT_CHAR_LOWERCASE_I ((lit_code_unit_t) 'i')
#define LIT_CHAR_LOWERCASE_M ((lit_code_unit_t) 'm')
#define LIT_CHAR_LOWERCASE_N ((lit_code_unit_t) 'n')
#define LIT_CHAR_LOWERCASE_R ((lit_code_unit_t) 'r')
#define LIT_CHAR_LOWERCASE_S ((lit_code_unit_t) 's')
#define LIT_CHAR_LOWERCASE_T ((lit_code_unit_t) 't')
#define LIT_CHAR_LOWERCASE_U ((lit_code_unit_t) 'u')
#define LIT_CHAR_LOWERCASE_V ((lit_code_unit_t) 'v')
#define LIT_CHAR_LOWERCASE_W ((lit_code_unit_t) 'w')
#define LIT_CHAR_LOWERCASE_X ((lit_code_unit_t) 'x')
#define LIT_CHAR_LOWERCASE_Z ((lit_code_unit_t) 'z')

#define LIT_CHAR_ASCII_LOWERCASE_LETTERS_BEGIN LIT_CHAR_LOWERCASE_A
#define LIT_CHAR_ASCII_LOWERCASE_LETTERS_END LIT_CHAR_LOWERCASE_Z
#define LIT_CHAR_ASCII_UPPERCASE_LETTERS_BEGIN LIT_CHAR_UPPERCASE_A
#define LIT_CHAR_ASCII_UPPERCASE_LETTERS_END LIT_CHAR_UPPERCASE_Z
#define LIT_CHAR_ASCII_DIGITS_BEGIN LIT_CHAR_0
#define LIT_CHAR_ASCII_DIGITS_END LIT_CHAR_9
#define LIT_CHAR_ASCII_OCTAL_DIGITS_END LIT_CHAR_7

/* The most code units one case conversion produces (U+FB03 upper-cases to "FFI"). */
#define LIT_MAXIMUM_OTHER_CASE_LENGTH 3u

/* Capital sigma, and the small final sigma it lower-cases to at the end of a word. */
#define LIT_CHAR_CAPITAL_SIGMA ((lit_code_unit_t) 0x03A3)
#define LIT_CHAR_SMALL_FINAL_SIGMA ((lit_code_unit_t) 0x03C2)

extern "C" {
/* Does not cover line terminators; ask both functions to skip either kind. */
bool lit_char_is_white_space (lit_code_unit_t c);
bool lit_char_is_line_terminator (lit_code_unit_t c);
bool lit_char_is_format_control (lit_code_unit_t c);

/* The forms ending in _character take a code unit that is already decoded; the pointer forms below
   decode one from text first. */
bool lit_char_is_identifier_start_character (lit_code_unit_t c);
bool lit_char_is_identifier_part_character (lit_code_unit_t c);
/* For complete, well-formed text only, since no end is passed. A four-byte sequence gives false. */
bool lit_char_is_identifier_start (const lit_utf8_octet_t *src_p);
bool lit_char_is_identifier_part (const lit_utf8_octet_t *src_p);

/* For text whose sequences may be cut short by the end (source text): false unless a whole
 * one- to three-byte sequence lies in [src_p, src_end_p). */
bool lit_char_is_identifier_start_bounded (const lit_utf8_octet_t *src_p, const lit_utf8_octet_t *src_end_p);
/* Answers for one character only and does not report its size, so the caller has to work out the
   step to the next one. */
bool lit_char_is_identifier_part_bounded (const lit_utf8_octet_t *src_p, const lit_utf8_octet_t *src_end_p);

bool lit_char_is_octal_digit (lit_code_unit_t c);
bool lit_char_is_decimal_digit (lit_code_unit_t c);
bool lit_char_is_hex_digit (lit_code_unit_t c);
/* Letters, digits and underscore of ASCII only, so an accented letter that may appear in an
   identifier gives false. */
bool lit_char_is_word_char (lit_code_unit_t c);

/* The argument must already have passed lit_char_is_hex_digit; this is only asserted. */
uint32_t lit_char_hex_to_int (lit_code_unit_t c);
/* Reads two to four digits, highest first. On false the output keeps its old value, so the result
   must be checked before the output is used. */
bool lit_read_code_unit_from_hex (const lit_utf8_octet_t *buf_p,
                                  lit_utf8_byte_count_t number_of_characters,
                                  lit_code_unit_t *out_code_unit_p);

/* The buffer must have room for LIT_UTF8_MAX_BYTES_IN_CODE_UNIT bytes unless the length is known
   to be smaller. */
lit_utf8_byte_count_t lit_char_to_utf8_bytes (lit_utf8_octet_t *dst_p, lit_code_unit_t c);
/* Gives 1, 2 or 3. For example, 0x7F takes 1, 0x80 takes 2 and 0x800 takes 3. */
lit_utf8_byte_count_t lit_char_get_utf8_length (lit_code_unit_t c);

uint32_t lit_char_to_lower_case (lit_code_unit_t c, lit_code_unit_t *output_buffer_p, uint32_t buffer_size);

/* The context of the final sigma in lower-casing: cased letters, and the units the context
 * looks through (Unicode's Cased and Case_Ignorable properties). */
bool lit_char_is_cased (lit_code_unit_t c);
bool lit_char_is_case_ignorable (lit_code_unit_t c);
uint32_t lit_char_to_upper_case (lit_code_unit_t c, lit_code_unit_t *output_buffer_p, uint32_t buffer_size);
}

#endif /* !LIT_CHAR_HELPERS_H */
