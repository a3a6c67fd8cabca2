/* Property lookup cache: a fixed two-way table of (object, name) -> property. */
#include "ecma-lcache.h"

extern "C" {
zorvy_global_hash_table_t zorvy_global_hash_table;
}
