/* Helpers that several built-ins share. */
#ifndef ECMA_BUILTIN_HELPERS_H
#define ECMA_BUILTIN_HELPERS_H

#include "ecma-globals.h"

extern "C" {
ecma_value_t ecma_builtin_helper_object_to_string (ecma_value_t this_arg);
}

#endif /* !ECMA_BUILTIN_HELPERS_H */
