/* Compiler entry points: source text in, one compiled-code block out. */
#ifndef JS_PARSER_H
#define JS_PARSER_H

#include "ecma-globals.h"
#include "lit-globals.h"

/* Where and why a compilation failed: error is a parser_fail_code_t, 0 on success. */
typedef struct
{
  uint32_t error;
  uint32_t line;
  uint32_t column;
} parser_error_location_t;

extern "C" {
/* Compiles script code, or function code when arg_list_p is not NULL.  The source must stay
 * unchanged until the call returns.  Returns the block (one reference) or NULL. */
ecma_compiled_code_t *parser_parse_source (const lit_utf8_octet_t *arg_list_p,
                                           size_t arg_list_size,
                                           const lit_utf8_octet_t *source_p,
                                           size_t source_size,
                                           bool is_strict,
                                           parser_error_location_t *error_location_p);

/* As parser_parse_source; ECMA_VALUE_BOOLEAN_TRUE with the block stored, or the error mark with
 * a SyntaxError (empty message) pending, or null pending when the heap ran out. */
ecma_value_t parser_parse_script (const lit_utf8_octet_t *arg_list_p,
                                  size_t arg_list_size,
                                  const lit_utf8_octet_t *source_p,
                                  size_t source_size,
                                  bool is_strict,
                                  ecma_compiled_code_t **bytecode_data_p);
}

#endif /* !JS_PARSER_H */
