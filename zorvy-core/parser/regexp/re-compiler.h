/* Regexp compiler: patterns into compiled programs, shared through a small cache. */
#ifndef RE_COMPILER_H
#define RE_COMPILER_H

#include "ecma-globals.h"
#include "re-bytecode.h"
#include "re-parser.h"

#define RE_CACHE_SLOT_COUNT 8u

typedef struct
{
  uint16_t flags;
  uint32_t num_of_captures; /* next capturing-group index; group 0 is the whole match */
  uint32_t num_of_non_captures; /* next non-capturing-group index */
  uint32_t highest_backref;
  re_bytecode_ctx_t *bytecode_ctx_p;
  re_token_t current_token;
  re_parser_ctx_t *parser_ctx_p;
  uint32_t depth; /* groups open around the code being compiled */
  bool is_too_large; /* a class named more ranges than a program can hold */
} re_compiler_ctx_t;

extern "C" {
/* ECMA_VALUE_EMPTY with *out_bytecode_p holding one reference for the caller,
 * or ECMA_VALUE_ERROR_MARK with a SyntaxError pending and *out_bytecode_p NULL. */
ecma_value_t re_compile_bytecode (const re_compiled_code_t **out_bytecode_p, ecma_string_t *pattern_str_p, uint16_t flags);
void re_cache_gc_run (void);

ecma_value_t re_parse_alternative (re_compiler_ctx_t *re_ctx_p, bool expect_eof);
ecma_value_t re_wrap_atom_with_iterator (re_compiler_ctx_t *re_ctx_p, uint32_t new_atom_start_offset);
ecma_value_t re_insert_into_group (re_compiler_ctx_t *re_ctx_p, uint32_t group_start_offset, uint32_t idx, bool is_capturable);
ecma_value_t re_insert_group_with_offset (re_compiler_ctx_t *re_ctx_p, uint32_t group_start_offset, uint32_t idx);
void re_char_class_add_range (void *re_ctx_p, lit_code_unit_t start, lit_code_unit_t end);
}

#endif /* !RE_COMPILER_H */
