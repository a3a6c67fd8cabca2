/* Value runtime start and stop. */
#include "ecma-builtins.h"
#include "ecma-gc.h"
#include "ecma-jobqueue.h"
#include "ecma-lcache.h"
#include "ecma-lex-env.h"
#include "ecma-literal-storage.h"
#include "zcontext.h"
#include "zmem.h"

extern "C" void
ecma_init (void)
{
  ecma_lcache_init ();

  ecma_init_global_lex_env (); /* brings the global object into being */

  zmem_register_free_unused_memory_callback (ecma_free_unused_memory);

  ZORVY_CONTEXT (ecma_status_word) &= ~ECMA_STATUS_GC_ESCALATED;
  ZORVY_CONTEXT (ecma_hashmap_alloc_level) = 0;

  ecma_job_queue_init ();
}

extern "C" void
ecma_finalize (void)
{
  zmem_unregister_free_unused_memory_callback (ecma_free_unused_memory);

  ecma_finalize_global_lex_env ();

  /* The built-ins' slots are the last references into the object graph;
   * what they kept alive goes with the collection that follows. */
  ecma_finalize_builtins ();

  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);

  /* Last: literals outlive every block that could still name them. */
  ecma_finalize_lit_storage ();
}
