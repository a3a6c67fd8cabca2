/* Eval of source text: compiles it and runs it as eval code. */
#include "ecma-eval.h"

#include "ecma-helpers-string.h"
#include "ecma-helpers.h"

extern "C" ecma_value_t
ecma_op_eval (ecma_string_t *code_p, bool is_direct, bool is_called_from_strict_mode_code)
{
  ZORVY_ASSERT (code_p != NULL);

  if (ecma_string_get_size (code_p) == 0)
  {
    return ECMA_VALUE_UNDEFINED;
  }

  lit_utf8_byte_count_t code_size;
  ecma_string_chars_flags_t flags = 0;
  const lit_utf8_octet_t *code_chars_p = ecma_string_get_chars (code_p, &code_size, &flags);

  ecma_value_t ret_value =
    ecma_op_eval_chars_buffer (code_chars_p, code_size, is_direct, is_called_from_strict_mode_code);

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

  const bool is_strict_call = is_direct && is_called_from_strict_mode_code;

  /* The compiler (parser_parse_script with no argument list, strict mode as
   * is_strict_call) and the interpreter's eval entry (vm_run_eval, which
   * consumes the block) run the text; neither is linked in yet, so this
   * entry is a fault to reach. */
  ZORVY_UNUSED (code_buffer_size);
  ZORVY_UNUSED (is_strict_call);
  ZORVY_UNREACHABLE ();
}
