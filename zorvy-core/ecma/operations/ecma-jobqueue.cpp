/* Job queue: promise reactions and thenable resolutions waiting for the host to run them. */
#include "ecma-jobqueue.h"

#include "ecma-exceptions.h"
#include "ecma-function-object.h"
#include "ecma-helpers.h"
#include "ecma-promise-object.h"
#include "zmem.h"

// Keeps waiting jobs in a singly linked, first-in first-out list whose two ends live in the engine
// context. The enqueue functions copy their values into a heap block and append it together with
// the handler that will consume it. The host later drains the list, which runs the jobs from
// oldest to newest until none is left or one fails. Initialization has to come before the first
// push, since a push decides by the first pointer whether the list is empty.
extern "C" void
ecma_job_queue_init (void)
{
  ZORVY_CONTEXT (ecma_jobs_first_p) = NULL;
  ZORVY_CONTEXT (ecma_jobs_last_p) = NULL;
}

extern "C" void
ecma_job_queue_push_back (ecma_job_run_fn_t run_fn, void *data_p)
{
  ecma_job_node_t *node_p = (ecma_job_node_t *) zmem_heap_alloc_block (sizeof (ecma_job_node_t));

  node_p->link_p = NULL;
  node_p->run_fn = run_fn;
  node_p->data_p = data_p;

  /* The last pointer goes stale when the queue runs empty; the first one decides. */
  if (ZORVY_CONTEXT (ecma_jobs_first_p) == NULL)
  {
    ZORVY_CONTEXT (ecma_jobs_first_p) = node_p;
  }
  else
  {
    ZORVY_CONTEXT (ecma_jobs_last_p)->link_p = node_p;
  }

  ZORVY_CONTEXT (ecma_jobs_last_p) = node_p;
}

extern "C" void
ecma_enqueue_promise_reaction_job (ecma_value_t reaction, ecma_value_t argument)
{
  ZORVY_ASSERT (ecma_is_value_object (reaction));

  ecma_reaction_job_data_t *job_p =
    (ecma_reaction_job_data_t *) zmem_heap_alloc_block (sizeof (ecma_reaction_job_data_t));

  // The job runs after the caller has returned, so it needs copies of its own; the handler that
  // receives job_p gives them back.
  job_p->reaction = ecma_copy_value (reaction);
  job_p->argument = ecma_copy_value (argument);

  ecma_job_queue_push_back (ecma_process_promise_reaction_job, job_p);
}

extern "C" void
ecma_enqueue_promise_resolve_thenable_job (ecma_value_t promise, ecma_value_t thenable, ecma_value_t then)
{
  ZORVY_ASSERT (ecma_is_value_object (promise) && ecma_is_promise (ecma_get_object_from_value (promise)));
  ZORVY_ASSERT (ecma_is_value_object (thenable));
  ZORVY_ASSERT (ecma_op_is_callable (then));

  ecma_thenable_job_data_t *job_p =
    (ecma_thenable_job_data_t *) zmem_heap_alloc_block (sizeof (ecma_thenable_job_data_t));

  job_p->promise = ecma_copy_value (promise);
  job_p->thenable = ecma_copy_value (thenable);
  job_p->then_fn = ecma_copy_value (then);

  ecma_job_queue_push_back (ecma_run_resolve_thenable_job, job_p);
}

extern "C" ecma_value_t
ecma_process_all_enqueued_jobs (void)
{
  ecma_value_t ret_value = ECMA_VALUE_UNDEFINED;

  // The first pointer is read anew in each round, so jobs that a running job appends are run in
  // this same drain.
  while (ZORVY_CONTEXT (ecma_jobs_first_p) != NULL)
  {
    ecma_job_node_t *node_p = ZORVY_CONTEXT (ecma_jobs_first_p);
    const ecma_job_run_fn_t run_fn = node_p->run_fn;
    void *data_p = node_p->data_p;

    // Unlinked before the call, so that the list is consistent if the job pushes another. With one
    // job queued, first is already NULL while it runs, and the job it pushes becomes the new
    // first.
    ZORVY_CONTEXT (ecma_jobs_first_p) = node_p->link_p;
    zmem_heap_free_block (node_p, sizeof (ecma_job_node_t));

    // Just the last job's result is handed back; the earlier ones are freed here.
    ecma_free_value (ret_value);
    ret_value = run_fn (data_p);

    // A failed job ends the drain with the error mark. The jobs behind it stay queued for the next
    // call.
    if (ecma_is_value_error_mark (ret_value))
    {
      break;
    }
  }

  return ret_value;
}
