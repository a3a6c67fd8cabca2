/* Eval of source text: compiles it and runs it as eval code. */
#include "ecma-eval.h"

#include "ecma-exceptions.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"
#include "js-parser.h"
#include "vm.h"

// Compiles source text and runs the resulting byte code. The string entry point obtains the
// characters and passes them to the buffer entry point, which parses and then executes; a parse
// error is returned without running anything.
extern "C" ecma_value_t
ecma_op_eval (ecma_string_t *code_p, bool is_direct, bool is_called_from_strict_mode_code)
{
  ZORVY_ASSERT (code_p != NULL);

  // Empty source yields undefined without invoking the parser.
  if (ecma_string_get_size (code_p) == 0)
  {
    return ECMA_VALUE_UNDEFINED;
  }

  lit_utf8_byte_count_t code_size;
  ecma_string_chars_flags_t flags = 0;
  const lit_utf8_octet_t *code_chars_p = ecma_string_get_chars (code_p, &code_size, &flags);

  ecma_value_t ret_value =
    ecma_op_eval_chars_buffer (code_chars_p, code_size, is_direct, is_called_from_strict_mode_code);

  // A temporary copy is freed only after the code has run, with the size that was reported for it.
  if (flags & ECMA_STRING_CHARS_HEAP_COPY)
  {
    zmem_heap_free_block ((void *) code_chars_p, code_size);
  }

  return ret_value;
}

extern "C" ecma_value_t
ecma_op_eval_chars_buffer (const lit_utf8_octet_t *code_p,
                           lit_utf8_byte_count_t code_buffer_size,
                           bool is_direct,
                           bool is_called_from_strict_mode_code)
{
  ZORVY_ASSERT (code_p != NULL);

  // Strictness is inherited only by direct eval; an indirect call from strict code does not pass
  // it on.
  const bool is_strict_call = is_direct && is_called_from_strict_mode_code;
  ecma_compiled_code_t *bytecode_data_p;

  const ecma_value_t parse_status =
    parser_parse_script (NULL, 0, code_p, code_buffer_size, is_strict_call, &bytecode_data_p);

  if (ecma_is_value_error_mark (parse_status))
  {
    return parse_status;
  }

  return vm_run_eval (bytecode_data_p, is_direct); /* consumes the block */
}
