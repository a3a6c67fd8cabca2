/* RegExp objects: creation, own properties, the backtracking matcher and exec. */
#ifndef ECMA_REGEXP_OBJECT_H
#define ECMA_REGEXP_OBJECT_H

#include "ecma-globals.h"
#include "re-compiler.h"

/* A capture slot's value before an iteration set it to undefined. */
typedef struct
{
  const lit_utf8_octet_t **slot_p;
  const lit_utf8_octet_t *value_p;
} re_capture_undo_t;

/* The capturing groups inside a group, its own included: [first, end). */
typedef struct
{
  uint32_t first;
  uint32_t end;
} re_group_captures_t;

/* The state of one match attempt. */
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
  const re_group_captures_t *group_captures_p; /* per group counter; NULL when nothing is captured */
  re_capture_undo_t *undo_p; /* values an iteration cleared, so a failed one puts them back */
  uint32_t undo_count;
  uint32_t undo_capacity;
} re_matcher_ctx_t;

/* One compiled regexp run over one input, kept across the matches of a global
 * loop so that each search starts from the byte offset the last one reached
 * instead of walking the input from its start. */
typedef struct
{
  re_matcher_ctx_t ctx;
  ecma_object_t *regexp_obj_p; /* borrowed */
  re_compiled_code_t *bytecode_p; /* one reference held */
  ecma_string_t *input_str_p; /* borrowed */
  lit_utf8_byte_count_t input_size;
  ecma_length_t input_length;
  ecma_string_chars_flags_t chars_flags;
  size_t saved_size;
  size_t iter_size;
  size_t groups_size;
  ecma_length_t known_index; /* a code-unit position whose byte pointer is known_p */
  const lit_utf8_octet_t *known_p;
  bool needs_reset; /* a match or an error left the slots set */
} ecma_regexp_run_t;

/* Where a match lies, in code units and as byte pointers into the run's input. */
typedef struct
{
  ecma_length_t start_index;
  ecma_length_t end_index;
  const lit_utf8_octet_t *start_p;
  const lit_utf8_octet_t *end_p;
} ecma_regexp_match_t;

extern "C" {
ecma_value_t re_match_regexp (re_matcher_ctx_t *re_ctx_p,
                              const uint8_t *bc_p,
                              const lit_utf8_octet_t *str_p,
                              const lit_utf8_octet_t **out_str_p);
lit_code_unit_t re_canonicalize (lit_code_unit_t ch, bool is_ignorecase);
ecma_value_t re_parse_regexp_flags (ecma_string_t *flags_str_p, uint16_t *flags_p);
void re_initialize_props (ecma_object_t *re_obj_p, ecma_string_t *source_p, uint16_t flags);
/* The same from a pattern's text, escaped where a literal needs it ("/", line
 * terminators): ECMA_VALUE_EMPTY, or the error mark when the heap cannot hold it. */
ecma_value_t re_initialize_props_from_pattern (ecma_object_t *re_obj_p, ecma_string_t *pattern_p, uint16_t flags);
void re_set_data_property (ecma_object_t *re_obj_p, ecma_string_t *property_name_p, uint8_t prop_attributes, ecma_value_t value);
void re_set_result_array_properties (ecma_object_t *array_obj_p,
                                     ecma_string_t *input_str_p,
                                     uint32_t num_of_elements,
                                     int32_t index);

/* A new RegExp object (flags_str_p may be NULL), or the error mark with the error pending. */
ecma_value_t ecma_op_create_regexp_object (ecma_string_t *pattern_p, ecma_string_t *flags_str_p);
ecma_value_t ecma_op_create_regexp_object_from_bytecode (const re_compiled_code_t *bytecode_p);

/* Runs: ECMA_VALUE_EMPTY, or a TypeError when the object has no compiled regexp
 * (the run then needs no freeing). Both the object and the input are borrowed. */
ecma_value_t ecma_regexp_run_init (ecma_regexp_run_t *run_p, ecma_object_t *regexp_obj_p, ecma_string_t *input_str_p);
void ecma_regexp_run_free (ecma_regexp_run_t *run_p);
const lit_utf8_octet_t *ecma_regexp_run_seek (ecma_regexp_run_t *run_p, ecma_length_t index);
/* The exec step on a run: the match array, ECMA_VALUE_JS_NULL or the error mark;
 * match_p (may be NULL) receives the match's place. */
ecma_value_t ecma_regexp_run_exec (ecma_regexp_run_t *run_p, bool ignore_global, ecma_regexp_match_t *match_p);
/* The same without the match array, for callers that never show it to a script:
 * true (match_p filled, the captures in the run), false or the error mark. */
ecma_value_t ecma_regexp_run_exec_match (ecma_regexp_run_t *run_p, bool ignore_global, ecma_regexp_match_t *match_p);
/* One attempt anchored at a position, lastIndex untouched: true, false or the error mark. */
ecma_value_t ecma_regexp_run_match_at (ecma_regexp_run_t *run_p,
                                       ecma_length_t index,
                                       const lit_utf8_octet_t *str_p,
                                       ecma_regexp_match_t *match_p);
/* Capture group (0 for the whole match) of the last successful attempt: a new string, or undefined. */
ecma_value_t ecma_regexp_run_capture (const ecma_regexp_run_t *run_p, uint32_t group);
/* The match array of the captures the last successful attempt left. */
ecma_value_t ecma_regexp_run_result_array (const ecma_regexp_run_t *run_p, ecma_length_t index);

/* The match array, ECMA_VALUE_JS_NULL, or the error mark. Arguments are borrowed. */
ecma_value_t ecma_regexp_exec_helper (ecma_value_t regexp_value, ecma_value_t input_string, bool ignore_global);
}

#endif /* !ECMA_REGEXP_OBJECT_H */
