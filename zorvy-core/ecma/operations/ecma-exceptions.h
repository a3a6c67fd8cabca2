/* Standard errors: error objects of the seven kinds, raising them, and the kind of an error object. */
#ifndef ECMA_EXCEPTIONS_H
#define ECMA_EXCEPTIONS_H

#include "ecma-globals.h"

/* The interface's public error kinds use the same numbers. */
typedef enum
{
  ECMA_STD_ERROR_NONE = 0,
  ECMA_STD_ERROR_COMMON = 1, /* Error */
  ECMA_STD_ERROR_EVAL = 2,
  ECMA_STD_ERROR_RANGE = 3,
  ECMA_STD_ERROR_REFERENCE = 4,
  ECMA_STD_ERROR_SYNTAX = 5,
  ECMA_STD_ERROR_TYPE = 6,
  ECMA_STD_ERROR_URI = 7
} ecma_std_error_kind_t;

#define ECMA_STD_ERROR__COUNT 7u

/* A failed operation returns the error mark; the thrown value waits in the engine context. */
static inline bool
ecma_is_value_error_mark (ecma_value_t value)
{
  return value == ECMA_VALUE_ERROR_MARK;
}

/* An error type and the built-in id of its prototype. */
typedef struct
{
  uint32_t error_type;
  uint32_t error_prototype_id;
} ecma_error_mapping_row_t;

static_assert (sizeof (ecma_error_mapping_row_t) == 8);

extern "C" {
extern const ecma_error_mapping_row_t ecma_error_mappings[ECMA_STD_ERROR__COUNT];

ecma_object_t *ecma_new_standard_error (ecma_std_error_kind_t error_type);
ecma_object_t *ecma_new_standard_error_with_message (ecma_std_error_kind_t error_type, ecma_string_t *message_string_p);
ecma_std_error_kind_t ecma_get_error_type (ecma_object_t *error_object_p);

/* Messages are NUL-terminated UTF-8 texts, borrowed; NULL makes an error without message. */
ecma_value_t ecma_raise_standard_error (ecma_std_error_kind_t error_type, const char *msg_p);
ecma_value_t ecma_raise_common_error (const char *msg_p);
ecma_value_t ecma_raise_eval_error (const char *msg_p);
ecma_value_t ecma_raise_range_error (const char *msg_p);
ecma_value_t ecma_raise_reference_error (const char *msg_p);
ecma_value_t ecma_raise_syntax_error (const char *msg_p);
ecma_value_t ecma_raise_type_error (const char *msg_p);
ecma_value_t ecma_raise_uri_error (const char *msg_p);
}

#endif /* !ECMA_EXCEPTIONS_H */
