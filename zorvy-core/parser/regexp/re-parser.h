/* Regexp parser: a pattern's tokens, quantifiers and character-class ranges. */
#ifndef RE_PARSER_H
#define RE_PARSER_H

#include "ecma-globals.h"

/* Declares what passes between the pattern reader and its user. A context holds the pattern's
   bounds, the read position and the group and class counts, and re_parse_next_token takes that
   context and fills in a caller-supplied token. Ranges of a character class do not fit in a token,
   so re_parse_char_class hands them to a callback instead. */
typedef enum
{
  RE_TOK_EOF = 0,
  RE_TOK_BACKREFERENCE = 1,
  RE_TOK_CHAR = 2,
  RE_TOK_ALTERNATIVE = 3,
  RE_TOK_ASSERT_START = 4,
  RE_TOK_ASSERT_END = 5,
  RE_TOK_PERIOD = 6,
  RE_TOK_START_CAPTURE_GROUP = 7,
  RE_TOK_START_NON_CAPTURE_GROUP = 8,
  RE_TOK_END_GROUP = 9,
  RE_TOK_ASSERT_START_POS_LOOKAHEAD = 10,
  RE_TOK_ASSERT_START_NEG_LOOKAHEAD = 11,
  RE_TOK_ASSERT_WORD_BOUNDARY = 12,
  RE_TOK_ASSERT_NOT_WORD_BOUNDARY = 13,
  RE_TOK_DIGIT = 14,
  RE_TOK_NOT_DIGIT = 15,
  RE_TOK_WHITE = 16,
  RE_TOK_NOT_WHITE = 17,
  RE_TOK_WORD_CHAR = 18,
  RE_TOK_NOT_WORD_CHAR = 19,
  RE_TOK_START_CHAR_CLASS = 20,
  RE_TOK_START_INV_CHAR_CLASS = 21
} re_token_type_t;

typedef struct
{
  re_token_type_t type;
  uint32_t value; /* the character, or the backreference number */
  /* Repeat bounds: {2,5} is qmin 2 and qmax 5, while * is qmin 0 with the unbounded qmax. */
  uint32_t qmin;
  uint32_t qmax; /* 0xFFFFFFFF: unbounded */
  bool greedy;
} re_token_t;

typedef struct
{
  const lit_utf8_octet_t *input_start_p;
  const lit_utf8_octet_t *input_end_p;
  const lit_utf8_octet_t *input_curr_p;
  /* Signed so that -1 stays distinct from a counted pattern without groups, which is 0. */
  int32_t num_of_groups; /* -1 until counted */
  uint32_t num_of_classes; /* ranges of the last character class */
} re_parser_ctx_t;

/* Returns nothing, so a callback has no way to report failure to the parser through its result. */
typedef void (*re_char_class_callback_t) (void *re_ctx_p, lit_code_unit_t start, lit_code_unit_t end);

extern "C" {
ecma_value_t re_parse_next_token (re_parser_ctx_t *parser_ctx_p, re_token_t *out_token_p);
ecma_value_t re_parse_iterator (const lit_utf8_octet_t **curr_p, const lit_utf8_octet_t *end_p, re_token_t *re_token_p);
ecma_value_t re_parse_char_class (re_parser_ctx_t *parser_ctx_p,
                                  re_char_class_callback_t append_char_class,
                                  void *re_ctx_p,
                                  re_token_t *out_token_p);
/* The result is a plain number, with no room for an error mark as in the functions above. */
uint32_t re_read_octal_value (const lit_utf8_octet_t **curr_p, const lit_utf8_octet_t *end_p);
}

#endif /* !RE_PARSER_H */
