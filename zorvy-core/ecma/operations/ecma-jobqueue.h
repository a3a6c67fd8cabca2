/* Job queue: promise reactions and thenable resolutions waiting for the host to run them. */
#ifndef ECMA_JOBQUEUE_H
#define ECMA_JOBQUEUE_H

#include "ecma-globals.h"

/* Runs one job: takes the job's data, frees it, and answers a value word
 * (the error mark when the job failed). */
typedef ecma_value_t (*ecma_job_run_fn_t) (void *data_p);

/* One queued job; the context names the oldest and the newest. */
struct ecma_job_queue_item_t
{
  ecma_job_queue_item_t *link_p; /* the next younger job, NULL for the last */
  ecma_job_run_fn_t run_fn;
  void *data_p;
};

typedef ecma_job_queue_item_t ecma_job_node_t;

static_assert (sizeof (ecma_job_node_t) == 3 * sizeof (void *));

/* Data of a promise reaction job: owned copies. */
typedef struct
{
  ecma_value_t reaction;
  ecma_value_t argument; /* the settled value */
} ecma_reaction_job_data_t;

static_assert (sizeof (ecma_reaction_job_data_t) == 8);

/* Data of a resolve-thenable job: owned copies. */
typedef struct
{
  ecma_value_t promise;
  ecma_value_t thenable;
  ecma_value_t then_fn;
} ecma_thenable_job_data_t;

static_assert (sizeof (ecma_thenable_job_data_t) == 12);

extern "C" {
void ecma_job_queue_init (void);
void ecma_job_queue_push_back (ecma_job_run_fn_t run_fn, void *data_p);
void ecma_enqueue_promise_reaction_job (ecma_value_t reaction, ecma_value_t argument);
void ecma_enqueue_promise_resolve_thenable_job (ecma_value_t promise, ecma_value_t thenable, ecma_value_t then);
ecma_value_t ecma_process_all_enqueued_jobs (void);
}

#endif /* !ECMA_JOBQUEUE_H */
