/* Value runtime start and stop. */
#include "ecma-lcache.h"
#include "zcontext.h"
#include "zmem.h"

extern "C" void
ecma_init (void)
{
  ecma_lcache_init ();

  ZORVY_CONTEXT (ecma_status_word) &= ~ECMA_STATUS_GC_ESCALATED;
  ZORVY_CONTEXT (ecma_hashmap_alloc_level) = 0;

  ZORVY_CONTEXT (ecma_jobs_first_p) = NULL;
  ZORVY_CONTEXT (ecma_jobs_last_p) = NULL;
}

extern "C" void
ecma_finalize (void)
{
}
