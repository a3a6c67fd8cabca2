/* Promises from the host's side: host-made promises settled through the interface, the job run that stops at a failing job, and queued jobs as collection roots. */
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "ecma-gc.h"
#include "ecma-jobqueue.h"
#include "ecma-promise-object.h"
#include "zmem.h"
#include "zorvy-api.h"

namespace
{
class promise_test : public ::testing::Test
{
protected:
  void SetUp () override
  {
    zorvy_init (ZORVY_START_PLAIN);
  }

  /* The cleanup's heap check fails the test on anything left behind. */
  void TearDown () override
  {
    zorvy_cleanup ();
  }

  static zorvy_api_value_t eval (const char *source_p)
  {
    return zorvy_eval ((const zorvy_char_t *) source_p, (zorvy_size_t) strlen (source_p), false);
  }

  /* The script value of the expression as text; "<error>" when it throws. */
  static std::string text (const char *source_p)
  {
    zorvy_api_value_t value = eval (source_p);

    if (zorvy_value_has_error_flag (value))
    {
      zorvy_release_value (value);
      return "<error>";
    }

    zorvy_api_value_t string = zorvy_value_to_string (value);
    char buffer[256];
    const zorvy_size_t size = zorvy_string_to_char_buffer (string, (zorvy_char_t *) buffer, sizeof (buffer));
    zorvy_release_value (string);
    zorvy_release_value (value);
    return std::string (buffer, size);
  }

  /* Makes the value the script's global name, taking it over. */
  static void set_global (const char *name_p, zorvy_api_value_t value)
  {
    zorvy_api_value_t global = zorvy_get_global_object ();
    zorvy_api_value_t name = zorvy_create_string ((const zorvy_char_t *) name_p);
    zorvy_release_value (zorvy_set_property (global, name, value));
    zorvy_release_value (name);
    zorvy_release_value (global);
    zorvy_release_value (value);
  }

  static void run_jobs ()
  {
    zorvy_api_value_t result = zorvy_run_all_enqueued_jobs ();
    EXPECT_FALSE (zorvy_value_has_error_flag (result));
    zorvy_release_value (result);
  }

  static bool queue_is_empty ()
  {
    return ZORVY_CONTEXT (ecma_jobs_first_p) == NULL;
  }

  static uint32_t queued_count ()
  {
    uint32_t count = 0;

    for (const ecma_job_node_t *node_p = ZORVY_CONTEXT (ecma_jobs_first_p); node_p != NULL; node_p = node_p->link_p)
    {
      count++;
    }
    return count;
  }
};

/* What the test jobs record, in running order. */
std::string job_trace;

/* Test jobs carry a static letter as their data: nothing to free. */
ecma_value_t
recording_job (void *data_p)
{
  job_trace += *(const char *) data_p;
  return ecma_make_integer_value (*(const char *) data_p);
}

ecma_value_t
failing_job (void *data_p)
{
  job_trace += *(const char *) data_p;
  return ecma_raise_range_error (NULL);
}

const char letter_1 = '1';
const char letter_2 = '2';
const char letter_3 = '3';
const char letter_4 = '4';

/* J1 queues J4 behind everything already waiting. */
ecma_value_t
queueing_job (void *data_p)
{
  job_trace += *(const char *) data_p;
  ecma_job_queue_push_back (recording_job, (void *) &letter_4);
  return ECMA_VALUE_UNDEFINED;
}
} // namespace

TEST_F (promise_test, empty_queue_runs_to_undefined)
{
  for (int i = 0; i < 2; i++)
  {
    zorvy_api_value_t result = zorvy_run_all_enqueued_jobs ();
    EXPECT_TRUE (zorvy_value_is_undefined (result));
    EXPECT_FALSE (zorvy_value_has_error_flag (result));
    EXPECT_TRUE (queue_is_empty ());
  }
}

/* Each node is freed before its job runs, so an emptied queue leaves nothing behind. */
TEST_F (promise_test, a_run_that_empties_the_queue_frees_every_node)
{
  job_trace.clear ();
  const size_t allocated_before = ZORVY_CONTEXT (zmem_heap_allocated_size);

  ecma_job_queue_push_back (recording_job, (void *) &letter_1);
  ecma_job_queue_push_back (queueing_job, (void *) &letter_2);
  ecma_job_queue_push_back (recording_job, (void *) &letter_3);
  EXPECT_EQ (queued_count (), 3u);
  EXPECT_GT (ZORVY_CONTEXT (zmem_heap_allocated_size), allocated_before);

  zorvy_api_value_t result = zorvy_run_all_enqueued_jobs ();
  EXPECT_EQ (job_trace, "1234");
  EXPECT_EQ (zorvy_get_number_value (result), (zorvy_float_num_t) '4');
  EXPECT_EQ (ZORVY_CONTEXT (zmem_heap_allocated_size), allocated_before);
}

TEST_F (promise_test, run_stops_at_the_first_failing_job_and_keeps_the_rest)
{
  job_trace.clear ();
  ecma_job_queue_push_back (queueing_job, (void *) &letter_1);
  ecma_job_queue_push_back (failing_job, (void *) &letter_2);
  ecma_job_queue_push_back (recording_job, (void *) &letter_3);

  zorvy_api_value_t result = zorvy_run_all_enqueued_jobs ();
  EXPECT_EQ (job_trace, "12");
  ASSERT_TRUE (zorvy_value_has_error_flag (result));
  EXPECT_FALSE (zorvy_value_has_abort_flag (result));

  zorvy_api_value_t thrown = zorvy_get_value_without_error_flag (result);
  set_global ("thrown", thrown);
  EXPECT_EQ (text ("thrown instanceof RangeError"), "true");
  zorvy_release_value (result);
  EXPECT_FALSE (queue_is_empty ());

  /* The next run starts with J3; J4, queued by J1, comes after it, and the
   * run answers the last job's result. */
  result = zorvy_run_all_enqueued_jobs ();
  EXPECT_EQ (job_trace, "1234");
  EXPECT_FALSE (zorvy_value_has_error_flag (result));
  EXPECT_EQ (zorvy_get_number_value (result), (zorvy_float_num_t) '4');
  zorvy_release_value (result);
  EXPECT_TRUE (queue_is_empty ());

  /* The stale last pointer of the emptied queue does not lose a new job. */
  ecma_job_queue_push_back (recording_job, (void *) &letter_1);
  result = zorvy_run_all_enqueued_jobs ();
  EXPECT_EQ (job_trace, "12341");
  zorvy_release_value (result);
}

TEST_F (promise_test, a_throwing_handler_does_not_stop_the_run)
{
  zorvy_release_value (eval ("var trace = '';"
                             "Promise.resolve ().then (function () { trace += 'a'; throw 1; })"
                             "  .catch (function (e) { trace += 'c' + e; });"
                             "Promise.resolve ().then (function () { trace += 'b'; });"));

  zorvy_api_value_t result = zorvy_run_all_enqueued_jobs ();
  EXPECT_FALSE (zorvy_value_has_error_flag (result));
  EXPECT_TRUE (zorvy_value_is_undefined (result));
  zorvy_release_value (result);
  EXPECT_EQ (text ("trace"), "abc1");
  EXPECT_TRUE (queue_is_empty ());
}

TEST_F (promise_test, host_promise_settles_once_through_its_own_functions)
{
  zorvy_api_value_t promise = zorvy_create_promise ();
  ASSERT_TRUE (zorvy_value_is_promise (promise));
  EXPECT_TRUE (zorvy_value_is_object (promise));
  EXPECT_TRUE (queue_is_empty ()); /* no executor, nothing queued */

  set_global ("p", zorvy_acquire_value (promise));
  zorvy_release_value (eval ("var seen = 'none';"
                             "p.then (function (v) { seen = 'fulfilled ' + v; },"
                             "        function (r) { seen = 'rejected ' + r; });"
                             "p.then (function (v) { seen += ', second ' + v; });"));
  EXPECT_EQ (queued_count (), 0u); /* a pending promise's reactions wait on it */

  zorvy_api_value_t five = zorvy_create_number (5);
  zorvy_api_value_t result = zorvy_resolve_or_reject_promise (promise, five, true);
  EXPECT_TRUE (zorvy_value_is_undefined (result));
  EXPECT_FALSE (zorvy_value_has_error_flag (result));
  zorvy_release_value (result);
  EXPECT_EQ (text ("seen"), "none"); /* reactions wait for the queue */
  EXPECT_EQ (queued_count (), 2u); /* one job per waiting fulfil reaction */

  /* A second call, of either kind, changes nothing. */
  zorvy_api_value_t six = zorvy_create_number (6);
  zorvy_release_value (zorvy_resolve_or_reject_promise (promise, six, false));
  zorvy_release_value (zorvy_resolve_or_reject_promise (promise, six, true));

  run_jobs ();
  EXPECT_EQ (text ("seen"), "fulfilled 5, second 5");
  EXPECT_EQ (ecma_promise_get_state (ecma_get_object_from_value (promise)), ECMA_PROMISE_STATE_SUCCEEDED);

  /* then on a settled promise queues its one job at once. */
  zorvy_release_value (eval ("p.then (function (v) { seen = 'late ' + v; });"));
  EXPECT_EQ (queued_count (), 1u);
  run_jobs ();
  EXPECT_EQ (text ("seen"), "late 5");

  zorvy_release_value (six);
  zorvy_release_value (five);
  zorvy_release_value (promise);
}

TEST_F (promise_test, host_promise_rejects_and_follows_thenables)
{
  zorvy_api_value_t rejected = zorvy_create_promise ();
  set_global ("r", zorvy_acquire_value (rejected));
  zorvy_api_value_t reason = zorvy_create_string ((const zorvy_char_t *) "why");
  zorvy_release_value (zorvy_resolve_or_reject_promise (rejected, reason, false));
  zorvy_release_value (eval ("var why; r.catch (function (e) { why = e; });"));

  zorvy_api_value_t followed = zorvy_create_promise ();
  set_global ("f", zorvy_acquire_value (followed));
  zorvy_api_value_t thenable = eval ("var got; f.then (function (v) { got = v; });"
                                     "({ then: function (resolve) { resolve ('from thenable'); } })");
  zorvy_release_value (zorvy_resolve_or_reject_promise (followed, thenable, true));
  EXPECT_EQ (ecma_promise_get_state (ecma_get_object_from_value (followed)), ECMA_PROMISE_STATE_PENDING);

  run_jobs ();
  EXPECT_EQ (text ("why"), "why");
  EXPECT_EQ (text ("got"), "from thenable");

  zorvy_release_value (thenable);
  zorvy_release_value (reason);
  zorvy_release_value (followed);
  zorvy_release_value (rejected);
}

TEST_F (promise_test, settling_refuses_what_is_no_promise_and_flagged_arguments)
{
  zorvy_api_value_t promise = zorvy_create_promise ();
  zorvy_api_value_t object = zorvy_create_object ();
  zorvy_api_value_t flagged_promise = zorvy_create_promise ();
  zorvy_value_set_error_flag (&flagged_promise);
  zorvy_api_value_t flagged_argument = zorvy_create_number (1);
  zorvy_value_set_error_flag (&flagged_argument);
  zorvy_api_value_t one = zorvy_create_number (1);

  EXPECT_TRUE (zorvy_value_is_promise (flagged_promise)); /* the test looks through the flag */
  EXPECT_FALSE (zorvy_value_is_promise (object));

  const struct
  {
    zorvy_api_value_t promise;
    zorvy_api_value_t argument;
  } refused[] = {
    { object, one },
    { one, one },
    { flagged_promise, one },
    { promise, flagged_argument },
  };

  for (const auto &call : refused)
  {
    zorvy_api_value_t result = zorvy_resolve_or_reject_promise (call.promise, call.argument, true);
    ASSERT_TRUE (zorvy_value_has_error_flag (result));
    set_global ("e", zorvy_get_value_without_error_flag (result));
    EXPECT_EQ (text ("e instanceof TypeError"), "true");
    zorvy_release_value (result);
  }

  EXPECT_EQ (ecma_promise_get_state (ecma_get_object_from_value (promise)), ECMA_PROMISE_STATE_PENDING);
  EXPECT_TRUE (queue_is_empty ());

  zorvy_release_value (one);
  zorvy_release_value (flagged_argument);
  zorvy_release_value (flagged_promise);
  zorvy_release_value (object);
  zorvy_release_value (promise);
}

/* Values that only queued jobs, or only a pending promise's reactions, reach
 * survive collections of both severities. */
TEST_F (promise_test, queued_jobs_and_waiting_reactions_keep_their_values_alive)
{
  zorvy_release_value (eval ("var results = '', settle;"
                             "var waiting = new Promise (function (r) { settle = r; });"
                             "(function () {"
                             "  var a = { tag: 'reaction' }, b = { tag: 'waiting' }, c = { tag: 'thenable' };"
                             "  Promise.resolve (a).then (function (v) { results += v.tag + ' '; });"
                             "  waiting.then (function () { results += b.tag + ' '; });"
                             "  Promise.resolve ({ then: function (f) { f (c); } })"
                             "    .then (function (v) { results += v.tag + ' '; });"
                             "}) ();"));
  EXPECT_FALSE (queue_is_empty ());

  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_HIGH);
  zorvy_gc ();

  run_jobs ();
  zorvy_gc ();
  zorvy_release_value (eval ("settle ();"));
  zorvy_gc ();
  run_jobs ();

  EXPECT_EQ (text ("results"), "reaction thenable waiting ");
}

namespace
{
/* Collects on every request, so a collection runs at every limit the heap crosses. */
void
collect_always (zmem_severity_t severity)
{
  ecma_gc_run (severity);
}
} // namespace

/* Settling hands thousands of waiting reactions to the queue while the heap
 * keeps crossing its collection limit: each reaction must stay reachable
 * until its job holds it. */
TEST_F (promise_test, reactions_survive_collections_while_they_are_queued)
{
  zorvy_release_value (eval ("var ran = 0, settle;"
                             "var p = new Promise (function (r) { settle = r; });"
                             "for (var i = 0; i < 3000; i++)"
                             "{"
                             "  p.then (function (v) { ran += v; });"
                             "}"));

  zmem_unregister_free_unused_memory_callback (ecma_free_unused_memory);
  zmem_register_free_unused_memory_callback (collect_always);

  zorvy_release_value (eval ("settle (1);"));
  EXPECT_EQ (queued_count (), 3000u);

  zmem_unregister_free_unused_memory_callback (collect_always);
  zmem_register_free_unused_memory_callback (ecma_free_unused_memory);

  run_jobs ();
  EXPECT_EQ (text ("ran"), "3000");
}

/* Jobs still queued at shut-down are released unrun; the heap ends empty. */
TEST_F (promise_test, cleanup_releases_queued_jobs)
{
  zorvy_release_value (eval ("var o = { big: 'x' };"
                             "Promise.resolve (o).then (function () {});"
                             "Promise.resolve ({ then: function () {} });"
                             "new Promise (function () {}).then (function () {});"
                             "Promise.all ([1, Promise.resolve (2)]);"));
  EXPECT_FALSE (queue_is_empty ());
}

/* The one-call run leaves its jobs unrun and still stops with an empty heap (a leak would stop the process). */
TEST (promise_run_simple, queued_jobs_are_not_run_and_are_released)
{
  const char source[] = "var o = { x: 1 };"
                        "Promise.resolve (o).then (function () {});"
                        "Promise.resolve ({ then: function () {} });";

  EXPECT_TRUE (zorvy_run_simple ((const zorvy_char_t *) source, (zorvy_size_t) strlen (source), ZORVY_START_PLAIN));
}
