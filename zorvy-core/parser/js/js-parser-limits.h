/* Compiler limits: the largest names, texts, parameter lists and stacks one compilation accepts. */
#ifndef JS_PARSER_LIMITS_H
#define JS_PARSER_LIMITS_H

#include "byte-code.h"

/* Identifiers and numeric literals: decoded bytes of a name, source bytes of a number. */
#define PARSER_MAXIMUM_IDENT_LENGTH 255u
#define PARSER_MAXIMUM_NUMBER_LENGTH 255u

/* Decoded bytes of a string literal and source bytes of a regexp pattern; both fit 31 bits. */
#define PARSER_MAXIMUM_STRING_LENGTH 2147483647u
#define PARSER_MAXIMUM_REGEXP_LENGTH 2147483647u

/* Formal parameters of one function and arguments of one call or new expression. */
#define PARSER_MAXIMUM_NUMBER_OF_ARGUMENTS 255u
#define PARSER_MAXIMUM_CALL_ARGUMENTS 255u

/* Operand-stack depth of one function's code. */
#define PARSER_MAXIMUM_STACK_DEPTH 1024u

/* Literal indices are 16-bit in the intermediate byte code; the full encoding holds 15 bits. */
static_assert (PARSER_MAXIMUM_NUMBER_OF_LITERALS == CBC_MAXIMUM_FULL_VALUE);
static_assert (PARSER_MAXIMUM_NUMBER_OF_LITERALS < UINT16_MAX);
/* Parameter registers fit the 8-bit head form. */
static_assert (PARSER_MAXIMUM_NUMBER_OF_ARGUMENTS <= CBC_MAXIMUM_BYTE_VALUE);
static_assert (PARSER_MAXIMUM_CALL_ARGUMENTS <= CBC_MAXIMUM_BYTE_VALUE);
/* Token and literal lengths are 32-bit. */
static_assert (PARSER_MAXIMUM_STRING_LENGTH <= UINT32_MAX / 2);
static_assert (PARSER_MAXIMUM_IDENT_LENGTH < PARSER_MAXIMUM_STRING_LENGTH);
static_assert (PARSER_MAXIMUM_CODE_SIZE == 524280u);

#endif /* !JS_PARSER_LIMITS_H */
