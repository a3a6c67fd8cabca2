/* Not joined yet: an empty row list keeps this built-in out of reach. */
#include "ecma-builtins-internal.h"

#if ZORVY_NUMBER_TYPE_FLOAT64
ECMA_BUILTIN_ABSENT_OBJECT (date_prototype)
#endif /* ZORVY_NUMBER_TYPE_FLOAT64 */
