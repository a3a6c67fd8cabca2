/* Shared body of the error constructors. */
#ifndef ECMA_BUILTIN_HELPERS_ERROR_H
#define ECMA_BUILTIN_HELPERS_ERROR_H

#include "ecma-exceptions.h"
#include "ecma-globals.h"

extern "C" {
/* Converts the first argument, unless absent or undefined, into the message of a new error object;
   a failed conversion returns its error mark instead. */
ecma_value_t ecma_builtin_helper_error_dispatch_call (ecma_std_error_kind_t error_type,
                                                      const ecma_value_t arguments_list_p[],
                                                      uint32_t arguments_list_len);
}

#endif /* !ECMA_BUILTIN_HELPERS_ERROR_H */
