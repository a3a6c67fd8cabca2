/* Lexer types: token numbers, the current token record and the location of a literal in the source. */
#ifndef JS_LEXER_H
#define JS_LEXER_H

#include "common.h"

/* Token numbers; the parsers also push them on the parser stack as markers, and the
 * expression parser indexes its precedence table with the binary operators minus
 * LEXER_FIRST_BINARY_OP, so the numbering is fixed. */
typedef enum
{
  LEXER_EOS = 0,
  LEXER_LITERAL = 1, /* identifier, string, number or regexp: lit_location.type tells which */
  LEXER_KEYW_THIS = 2,
  LEXER_LIT_TRUE = 3,
  LEXER_LIT_FALSE = 4,
  LEXER_LIT_NULL = 5,
  LEXER_TEMPLATE_LITERAL = 6,

  /* Unary operators. */
  LEXER_PLUS = 7, /* the expression parser's form of LEXER_ADD */
  LEXER_NEGATE = 8, /* the expression parser's form of LEXER_SUBTRACT */
  LEXER_LOGICAL_NOT = 9,
  LEXER_BIT_NOT = 10,
  LEXER_KEYW_VOID = 11,
  LEXER_KEYW_TYPEOF = 12,
  LEXER_KEYW_DELETE = 13,
  LEXER_INCREASE = 14,
  LEXER_DECREASE = 15,

  /* Binary operators, in precedence-table order. */
  LEXER_ASSIGN = 16,
  LEXER_ASSIGN_ADD = 17,
  LEXER_ASSIGN_SUBTRACT = 18,
  LEXER_ASSIGN_MULTIPLY = 19,
  LEXER_ASSIGN_DIVIDE = 20,
  LEXER_ASSIGN_MODULO = 21,
  LEXER_ASSIGN_LEFT_SHIFT = 22,
  LEXER_ASSIGN_RIGHT_SHIFT = 23,
  LEXER_ASSIGN_UNS_RIGHT_SHIFT = 24,
  LEXER_ASSIGN_BIT_AND = 25,
  LEXER_ASSIGN_BIT_OR = 26,
  LEXER_ASSIGN_BIT_XOR = 27,
  LEXER_QUESTION_MARK = 28,
  LEXER_LOGICAL_OR = 29,
  LEXER_LOGICAL_AND = 30,
  LEXER_BIT_OR = 31,
  LEXER_BIT_XOR = 32,
  LEXER_BIT_AND = 33,
  LEXER_EQUAL = 34,
  LEXER_NOT_EQUAL = 35,
  LEXER_STRICT_EQUAL = 36,
  LEXER_STRICT_NOT_EQUAL = 37,
  LEXER_LESS = 38,
  LEXER_GREATER = 39,
  LEXER_LESS_EQUAL = 40,
  LEXER_GREATER_EQUAL = 41,
  LEXER_KEYW_IN = 42,
  LEXER_KEYW_INSTANCEOF = 43,
  LEXER_LEFT_SHIFT = 44,
  LEXER_RIGHT_SHIFT = 45,
  LEXER_UNS_RIGHT_SHIFT = 46,
  LEXER_ADD = 47,
  LEXER_SUBTRACT = 48,
  LEXER_MULTIPLY = 49,
  LEXER_DIVIDE = 50,
  LEXER_MODULO = 51,

  /* Punctuators. */
  LEXER_LEFT_BRACE = 52,
  LEXER_LEFT_PAREN = 53,
  LEXER_LEFT_SQUARE = 54,
  LEXER_RIGHT_BRACE = 55,
  LEXER_RIGHT_PAREN = 56,
  LEXER_RIGHT_SQUARE = 57,
  LEXER_DOT = 58,
  LEXER_SEMICOLON = 59,
  LEXER_COLON = 60,
  LEXER_COMMA = 61,
  LEXER_ARROW = 62,

  /* Statement keywords. */
  LEXER_KEYW_BREAK = 63,
  LEXER_KEYW_DO = 64,
  LEXER_KEYW_CASE = 65,
  LEXER_KEYW_ELSE = 66,
  LEXER_KEYW_NEW = 67,
  LEXER_KEYW_VAR = 68,
  LEXER_KEYW_CATCH = 69,
  LEXER_KEYW_FINALLY = 70,
  LEXER_KEYW_RETURN = 71,
  LEXER_KEYW_CONTINUE = 72,
  LEXER_KEYW_FOR = 73,
  LEXER_KEYW_SWITCH = 74,
  LEXER_KEYW_WHILE = 75,
  LEXER_KEYW_DEBUGGER = 76,
  LEXER_KEYW_FUNCTION = 77,
  LEXER_KEYW_WITH = 78,
  LEXER_KEYW_DEFAULT = 79,
  LEXER_KEYW_IF = 80,
  LEXER_KEYW_THROW = 81,
  LEXER_KEYW_TRY = 82,

  /* Parser-stack markers and tokens made by the property-name readers. */
  LEXER_EXPRESSION_START = 83,
  LEXER_PROPERTY_GETTER = 84,
  LEXER_PROPERTY_SETTER = 85,
  LEXER_COMMA_SEP_LIST = 86,
  LEXER_SCAN_SWITCH = 87,

  /* Words reserved in all code. */
  LEXER_KEYW_CLASS = 88,
  LEXER_KEYW_ENUM = 89,
  LEXER_KEYW_EXTENDS = 90,
  LEXER_KEYW_SUPER = 91,
  LEXER_KEYW_CONST = 92,
  LEXER_KEYW_EXPORT = 93,
  LEXER_KEYW_IMPORT = 94,

  /* Words reserved only in strict code: never delivered as tokens. */
  LEXER_KEYW_IMPLEMENTS = 95,
  LEXER_KEYW_LET = 96,
  LEXER_KEYW_PRIVATE = 97,
  LEXER_KEYW_PUBLIC = 98,
  LEXER_KEYW_YIELD = 99,
  LEXER_KEYW_INTERFACE = 100,
  LEXER_KEYW_PACKAGE = 101,
  LEXER_KEYW_PROTECTED = 102,
  LEXER_KEYW_STATIC = 103,
} lexer_token_type_t;

#define LEXER_FIRST_BINARY_OP LEXER_ASSIGN
#define LEXER_LAST_BINARY_OP LEXER_MODULO
#define LEXER_FIRST_STRICT_RESERVED_WORD LEXER_KEYW_IMPLEMENTS

static_assert (LEXER_FIRST_STRICT_RESERVED_WORD == 95);
static_assert (LEXER_ASSIGN_BIT_XOR == 27 && LEXER_MODULO == 51 && LEXER_ARROW == 62);
static_assert (LEXER_KEYW_TRY == 82 && LEXER_SCAN_SWITCH == 87 && LEXER_KEYW_STATIC == 103);

/* Kinds of numeric literal. */
#define LEXER_NUMBER_DECIMAL 0u
#define LEXER_NUMBER_HEXADECIMAL 1u
#define LEXER_NUMBER_OCTAL 2u /* legacy octal: 0 followed by octal digits */

/* flags of the token. */
#define LEXER_WAS_NEWLINE 0x1u /* a line terminator came before this token */
#define LEXER_NO_SKIP_SPACES 0x2u /* the blanks before the next token are already skipped */

/* Where a literal stands in the source. */
typedef struct
{
  const lit_utf8_octet_t *char_p; /* first character; for a string the one after the quote */
  uint32_t length; /* bytes after decoding (identifier, string); source bytes (number) */
  uint8_t type; /* lexer_literal_type_t */
  uint8_t has_escape; /* the text must be decoded, not copied */
} lexer_lit_location_t;

/* The current token. */
typedef struct
{
  uint8_t type; /* lexer_token_type_t */
  uint8_t strict_reserved; /* an identifier that strict code reserves */
  uint8_t number_kind; /* LEXER_NUMBER_* */
  uint8_t flags; /* LEXER_WAS_NEWLINE, LEXER_NO_SKIP_SPACES */
  uint32_t line;
  uint32_t column;
  lexer_lit_location_t lit_location;
} lexer_token_t;

/* Kinds of literal reference in lit_object. */
#define LEXER_LITERAL_OBJECT_ANY 0u
#define LEXER_LITERAL_OBJECT_EVAL 1u
#define LEXER_LITERAL_OBJECT_ARGUMENTS 2u

/* The literal record of the current literal token. */
typedef struct
{
  lexer_literal_t *literal_p;
  uint16_t index; /* pool index, or the small integer when no record was made */
  uint8_t type; /* LEXER_LITERAL_OBJECT_* */
} lexer_lit_object_t;

#endif /* !JS_LEXER_H */
