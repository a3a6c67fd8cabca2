/* JSON text assembly: the stringify context and the joining of members into object and array texts. */
#ifndef ECMA_BUILTIN_HELPERS_JSON_H
#define ECMA_BUILTIN_HELPERS_JSON_H

#include "ecma-globals.h"
#include "ecma-helpers-collection.h"

/* One object or array being serialised; the entries live in the frames of the recursion. */
typedef struct ecma_json_occurrence_entry_t
{
  struct ecma_json_occurrence_entry_t *prev;
  ecma_object_t *object;
} ecma_json_occurrence_entry_t;

/* State of one JSON.stringify call. */
typedef struct
{
  ecma_values_collection_t *property_list; /* names of a replacer array, when has_property_list */
  bool has_property_list; /* a replacer array was given: its names, none included, are the keys of every object */
  ecma_json_occurrence_entry_t *occurrence_stack; /* innermost value being serialised, NULL at the top */
  ecma_string_t *indent; /* indentation of the current level */
  ecma_string_t *gap; /* indentation unit; the empty string for the compact form */
  ecma_object_t *replacer_function; /* NULL when there is none */
} ecma_json_stringify_context_t;

/* Each returns a string value, or the error mark when the text would outgrow the heap. */
extern "C" {
ecma_value_t ecma_builtin_helper_json_create_separated_properties (ecma_values_collection_t *partial_p,
                                                                   ecma_string_t *separator_p);
ecma_value_t ecma_builtin_helper_json_create_non_formatted_json (lit_utf8_octet_t left_bracket,
                                                                 lit_utf8_octet_t right_bracket,
                                                                 ecma_values_collection_t *partial_p);
ecma_value_t ecma_builtin_helper_json_create_formatted_json (lit_utf8_octet_t left_bracket,
                                                             lit_utf8_octet_t right_bracket,
                                                             ecma_string_t *stepback_p,
                                                             ecma_values_collection_t *partial_p,
                                                             ecma_json_stringify_context_t *context_p);
}

#endif /* !ECMA_BUILTIN_HELPERS_JSON_H */
