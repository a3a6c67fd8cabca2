/* RegExp objects: creation, own properties, the backtracking matcher and exec. */
#ifndef ECMA_REGEXP_OBJECT_H
#define ECMA_REGEXP_OBJECT_H

#include "ecma-globals.h"
#include "re-compiler.h"

/* The state of one exec call. */
typedef struct
{
  const lit_utf8_octet_t **saved_p; /* capture and iteration-start positions, NULL = unset */
  const lit_utf8_octet_t *input_start_p;
  const lit_utf8_octet_t *input_end_p;
  uint32_t num_of_captures;
  uint32_t num_of_non_captures;
  uint32_t *num_of_iter_p;
  uint16_t flags;
  uint32_t steps_left; /* matcher calls still allowed from the current start position */
  uintptr_t stack_limit; /* native stack address below which the matcher gives up */
} re_matcher_ctx_t;

extern "C" {
ecma_value_t re_match_regexp (re_matcher_ctx_t *re_ctx_p,
                              const uint8_t *bc_p,
                              const lit_utf8_octet_t *str_p,
                              const lit_utf8_octet_t **out_str_p);
lit_code_unit_t re_canonicalize (lit_code_unit_t ch, bool is_ignorecase);
ecma_value_t re_parse_regexp_flags (ecma_string_t *flags_str_p, uint16_t *flags_p);
void re_initialize_props (ecma_object_t *re_obj_p, ecma_string_t *source_p, uint16_t flags);
void re_set_data_property (ecma_object_t *re_obj_p, ecma_string_t *property_name_p, uint8_t prop_attributes, ecma_value_t value);
void re_set_result_array_properties (ecma_object_t *array_obj_p,
                                     ecma_string_t *input_str_p,
                                     uint32_t num_of_elements,
                                     int32_t index);

/* A new RegExp object (flags_str_p may be NULL), or the error mark with the error pending. */
ecma_value_t ecma_op_create_regexp_object (ecma_string_t *pattern_p, ecma_string_t *flags_str_p);
ecma_value_t ecma_op_create_regexp_object_from_bytecode (const re_compiled_code_t *bytecode_p);

/* The match array, ECMA_VALUE_JS_NULL, or the error mark. Arguments are borrowed. */
ecma_value_t ecma_regexp_exec_helper (ecma_value_t regexp_value, ecma_value_t input_string, bool ignore_global);
}

#endif /* !ECMA_REGEXP_OBJECT_H */
