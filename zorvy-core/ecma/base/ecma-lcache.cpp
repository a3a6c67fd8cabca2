/* Property lookup cache: a fixed two-way table of (object, name) -> property. */
#include "ecma-lcache.h"

#include <string.h>

extern "C" {
zorvy_global_hash_table_t zorvy_global_hash_table;
}

extern "C" void
ecma_lcache_init (void)
{
  memset (&zorvy_global_hash_table, 0, sizeof (zorvy_global_hash_table));
}
