/* Number and text conversions: StringToNumber, ToString of numbers, ToUint32 and ToInt32, and the digit generators. */
#ifndef ECMA_HELPERS_CONVERSION_H
#define ECMA_HELPERS_CONVERSION_H

#include "ecma-globals.h"
#include "lit-globals.h"

/* Buffer size that callers give ecma_number_to_utf8_string; the longest text is 25 bytes
 * ("-" "0.00000" and 17 digits, or "-" 17 digits and "e-324"). */
#define ECMA_MAX_CHARS_IN_STRINGIFIED_NUMBER 64u

#ifndef ECMA_MAX_CHARS_IN_STRINGIFIED_UINT32
#define ECMA_MAX_CHARS_IN_STRINGIFIED_UINT32 10u /* "4294967295" */
#endif

/* The most digits ecma_number_to_decimal and ecma_errol0_dtoa write. */
#define ECMA_NUMBER_MAX_DECIMAL_DIGITS 17u

/* Buffer size for ecma_number_to_binary_floating_point_number: 63 digits and a zero byte. */
#define ECMA_NUMBER_EXACT_DIGITS_BUFFER_SIZE 64u

extern "C" {
/* Text to number: the whole text must be a number, else NaN; the result is correctly rounded. */
ecma_number_t ecma_utf8_string_to_number (const lit_utf8_octet_t *str_p, lit_utf8_byte_count_t str_size);

/* Decimal digits of value at the start of the buffer, no terminator; returns their count. */
lit_utf8_byte_count_t
ecma_uint32_to_utf8_string (uint32_t value, lit_utf8_octet_t *out_buffer_p, lit_utf8_byte_count_t buffer_size);

uint32_t ecma_number_to_uint32 (ecma_number_t num);
int32_t ecma_number_to_int32 (ecma_number_t num);

/* Shortest digits d1..dn that read back to num (the nearest such, an even last digit on a tie),
 * with num = 0.d1...dn * 10^k stored in *out_decimal_exp_p; num must be positive and finite.
 * Writes at most ECMA_NUMBER_MAX_DECIMAL_DIGITS digits, no terminator; returns n. */
lit_utf8_byte_count_t ecma_errol0_dtoa (double num, lit_utf8_octet_t *out_digits_p, int32_t *out_decimal_exp_p);
lit_utf8_byte_count_t
ecma_number_to_decimal (ecma_number_t num, lit_utf8_octet_t *out_digits_p, int32_t *out_decimal_exp_p);

/* The first count digits of the exact decimal value of a positive finite num, cut off, not rounded
 * (no terminator; count at most ECMA_NUMBER_EXACT_DIGITS_BUFFER_SIZE).  Returns k with
 * num = 0.d1d2... * 10^k.  The value lies below the next digit string, so a caller that wants n
 * digits rounded half up takes n + 1 and rounds on the last. */
int32_t ecma_number_to_exact_digits (ecma_number_t num, lit_utf8_octet_t *out_digits_p, uint32_t count);

/* Exact decimal expansion of a positive finite num for toFixed: the integer digits ("0" when there
 * are none), then the fraction digits, at most 63 digits in all and a zero byte after them.
 * *out_integer_digits_p receives the integer-digit count; above 21 integer digits nothing is
 * written and 0 returned.  Returns the number of digits written. */
lit_utf8_byte_count_t ecma_number_to_binary_floating_point_number (ecma_number_t num,
                                                                   lit_utf8_octet_t *out_digits_p,
                                                                   int32_t *out_integer_digits_p);

/* ToString of a number, no terminator; returns the byte count. */
lit_utf8_byte_count_t
ecma_number_to_utf8_string (ecma_number_t num, lit_utf8_octet_t *buffer_p, lit_utf8_byte_count_t buffer_size);
}

#endif /* !ECMA_HELPERS_CONVERSION_H */
