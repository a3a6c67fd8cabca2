/* Not joined yet: an empty row list keeps this built-in out of reach. */
#include "ecma-builtins-internal.h"

ECMA_BUILTIN_ABSENT_FUNCTION (arraybuffer)
