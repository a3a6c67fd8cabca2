/* Literal records of the compiler's literal pool: kinds, flags, the record and its release and dump. */
#ifndef COMMON_H
#define COMMON_H

#include "ecma-globals.h"
#include "lit-globals.h"

/* Kinds of located literals and of literal records. */
typedef enum
{
  LEXER_IDENT_LITERAL = 0,
  LEXER_STRING_LITERAL = 1,
  LEXER_NUMBER_LITERAL = 2,
  LEXER_FUNCTION_LITERAL = 3,
  LEXER_REGEXP_LITERAL = 4,
  LEXER_UNUSED_LITERAL = 5, /* owns nothing */
} lexer_literal_type_t;

/* status_flags of a literal record. */
#define LEXER_FLAG_VAR 0x01u
#define LEXER_FLAG_NO_REG_STORE 0x02u
#define LEXER_FLAG_INITIALIZED 0x04u
#define LEXER_FLAG_FUNCTION_NAME 0x08u
#define LEXER_FLAG_FUNCTION_ARGUMENT 0x10u
#define LEXER_FLAG_UNUSED_IDENT 0x20u
#define LEXER_FLAG_SOURCE_PTR 0x40u /* char_p is not the record's own: freeing skips it */
#define LEXER_FLAG_LATE_INIT 0x80u

/* One entry of a literal pool. */
typedef struct
{
  union
  {
    const lit_utf8_octet_t *char_p; /* identifier and string: the decoded CESU-8 text */
    ecma_value_t value; /* number: a literal-storage value word */
    ecma_compiled_code_t *bytecode_p; /* function and regexp: one counted reference */
  } u;

  uint32_t length; /* text bytes; source bytes of a number; pattern bytes of a regexp */

  struct
  {
    uint16_t index; /* the final literal index */
  } prop;

  uint8_t type; /* lexer_literal_type_t */
  uint8_t status_flags; /* LEXER_FLAG_* */
} lexer_literal_t;

static_assert (offsetof (lexer_literal_t, u) == 0);
static_assert (offsetof (lexer_literal_t, length) == sizeof (void *));
static_assert (sizeof (lexer_literal_t) == (sizeof (void *) == 8 ? 16u : 12u));

extern "C" {
void util_free_literal (lexer_literal_t *literal_p);
void util_print_literal (lexer_literal_t *literal_p);
}

#endif /* !COMMON_H */
