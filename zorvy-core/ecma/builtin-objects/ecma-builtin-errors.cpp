/* The Error constructor and the six native error types, constructor and prototype each, made from one row apiece. */
#include "ecma-builtin-helpers-error.h"
#include "ecma-builtins-internal.h"

/* NATIVE (id, stem, kind): ECMA_BUILTIN_ID_<id> is the constructor and
 * ECMA_BUILTIN_ID_<id>_PROTOTYPE its prototype, named LIT_MAGIC_STRING_<id>_UL;
 * both make errors of ECMA_STD_ERROR_<kind>.  Error.prototype has a routine
 * and a source of its own; the Error constructor is made like the others. */
#define ECMA_BUILTIN_NATIVE_ERRORS(NATIVE)            \
  NATIVE (EVAL_ERROR, eval_error, EVAL)                \
  NATIVE (RANGE_ERROR, range_error, RANGE)             \
  NATIVE (REFERENCE_ERROR, reference_error, REFERENCE) \
  NATIVE (SYNTAX_ERROR, syntax_error, SYNTAX)          \
  NATIVE (TYPE_ERROR, type_error, TYPE)                \
  NATIVE (URI_ERROR, uri_error, URI)

/* Calling an error constructor and constructing with it are alike. */
#define ECMA_BUILTIN_ERROR_CONSTRUCTOR(id, stem, kind)                                                                 \
  ECMA_BUILTIN_DEFINE_LIST (stem,                                                                                      \
                            ecma_builtin_row_number (LIT_MAGIC_STRING_LENGTH, 1, ECMA_BUILTIN_ATTR_NONE),              \
                            ecma_builtin_row_object (LIT_MAGIC_STRING_PROTOTYPE,                                       \
                                                     ECMA_BUILTIN_ID_##id##_PROTOTYPE,                                 \
                                                     ECMA_BUILTIN_ATTR_NONE))                                          \
  ECMA_BUILTIN_HANDLER (stem, call)                                                                                    \
  {                                                                                                                    \
    return ecma_builtin_helper_error_dispatch_call (ECMA_STD_ERROR_##kind, arguments_list_p, arguments_number);       \
  }                                                                                                                    \
  ECMA_BUILTIN_HANDLER (stem, construct)                                                                               \
  {                                                                                                                    \
    return ecma_builtin_helper_error_dispatch_call (ECMA_STD_ERROR_##kind, arguments_list_p, arguments_number);       \
  }                                                                                                                    \
  ECMA_BUILTIN_DEFINE_NO_ROUTINES (stem)

/* A native error prototype inherits toString from Error.prototype. */
#define ECMA_BUILTIN_NATIVE_ERROR_PROTOTYPE(id, stem, kind)                                                            \
  ECMA_BUILTIN_DEFINE_LIST (stem##_prototype,                                                                          \
                            ecma_builtin_row_object (LIT_MAGIC_STRING_CONSTRUCTOR,                                     \
                                                     ECMA_BUILTIN_ID_##id,                                             \
                                                     ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),                         \
                            ecma_builtin_row_string (LIT_MAGIC_STRING_NAME,                                            \
                                                     LIT_MAGIC_STRING_##id##_UL,                                       \
                                                     ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),                         \
                            ecma_builtin_row_string (LIT_MAGIC_STRING_MESSAGE,                                         \
                                                     LIT_MAGIC_STRING__EMPTY,                                          \
                                                     ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE))                         \
  ECMA_BUILTIN_DEFINE_NO_ROUTINES (stem##_prototype)

// One row yields the whole constructor and prototype pair. For the row (RANGE_ERROR, range_error,
// RANGE), the first macro defines the range_error list with length 1 and a prototype row naming
// ECMA_BUILTIN_ID_RANGE_ERROR_PROTOTYPE, and its two handlers pass ECMA_STD_ERROR_RANGE. The
// second defines the range_error_prototype list, whose constructor row points back to
// ECMA_BUILTIN_ID_RANGE_ERROR. The parameters are not pasted here, so the preprocessor expands
// them before handing them on: a row token that is also an object-like macro would be replaced
// before the inner macros paste it into an identifier.
#define ECMA_BUILTIN_NATIVE_ERROR(id, stem, kind) \
  ECMA_BUILTIN_ERROR_CONSTRUCTOR (id, stem, kind) \
  ECMA_BUILTIN_NATIVE_ERROR_PROTOTYPE (id, stem, kind)

// Only the constructor half is expanded for Error, with the stem error and the kind COMMON. Its
// prototype row therefore names ECMA_BUILTIN_ID_ERROR_PROTOTYPE, while the pair macro would also
// define an error_prototype list next to the one that has its own source. On the following line
// the pair macro is passed by name without parentheses, so it is not expanded until the row list
// has placed arguments after it, which gives six pairs. A further native type needs one more row,
// and also the two built-in ids, the magic string and the error kind that the pasted names refer
// to.
ECMA_BUILTIN_ERROR_CONSTRUCTOR (ERROR, error, COMMON)
ECMA_BUILTIN_NATIVE_ERRORS (ECMA_BUILTIN_NATIVE_ERROR)
