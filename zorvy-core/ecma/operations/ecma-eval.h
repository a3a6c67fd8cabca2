/* Eval of source text: compiles it and runs it as eval code. */
#ifndef ECMA_EVAL_H
#define ECMA_EVAL_H

#include "ecma-globals.h"

extern "C" {
ecma_value_t ecma_op_eval (ecma_string_t *code_p, bool is_direct, bool is_called_from_strict_mode_code);
ecma_value_t ecma_op_eval_chars_buffer (const lit_utf8_octet_t *code_p,
                                        lit_utf8_byte_count_t code_buffer_size,
                                        bool is_direct,
                                        bool is_called_from_strict_mode_code);
}

#endif /* !ECMA_EVAL_H */
