// Promises: when reactions run, how resolution follows thenables, chaining,
// and how throws in executors, handlers and thenables turn into rejections.

/* Reactions wait for the queue, run first in first out, and jobs queued
 * meanwhile run behind the ones already waiting. */
var order = "";
var settled = Promise.resolve (1);
settled.then (function () { order += "a"; });
settled.then (function () { order += "b"; });
Promise.resolve ().then (function () { order += "c"; }).then (function () { order += "e"; });
settled.then (function () { order += "d"; });
check ("nothing runs synchronously", order, "");

var resolve_later;
var pending = new Promise (function (resolve) { resolve_later = resolve; });
var pending_order = "";
pending.then (function (v) { pending_order += "1" + v; });
pending.then (function (v) { pending_order += "2" + v; });
pending.then (function (v) { pending_order += "3" + v; });

/* The executor runs at once, with two functions. */
var executor_ran = false;
var executor_this = null;
var executor_kinds = "";
new Promise (function (resolve, reject) {
  "use strict";
  executor_ran = true;
  executor_this = this;
  executor_kinds = typeof resolve + " " + typeof reject;
});
check ("executor runs synchronously", executor_ran, true);
check ("executor this", executor_this, undefined);
check ("executor arguments", executor_kinds, "function function");

/* The first settling call wins. */
var twice = outcome (new Promise (function (resolve, reject) { resolve ("first"); resolve ("second"); reject ("third"); }));
var reject_first = outcome (new Promise (function (resolve, reject) { reject ("no"); resolve ("yes"); }));
var throw_after = outcome (new Promise (function (resolve) { resolve ("kept"); throw new Error ("ignored"); }));
var executor_error = new RangeError ("executor");
var executor_throws = outcome (new Promise (function () { throw executor_error; }));
var no_argument = outcome (new Promise (function (resolve) { resolve (); }));

/* Resolving with itself rejects with a TypeError. */
var self_resolve;
var self_promise = new Promise (function (resolve) { self_resolve = resolve; });
var self_outcome = outcome (self_promise);
self_resolve (self_promise);

/* Thenables are followed in a job of their own, with the thenable as this. */
var thenable_this = null;
var thenable = {
  then: function (on_fulfilled) { thenable_this = this; on_fulfilled ("from thenable"); }
};
var follows = outcome (new Promise (function (resolve) { resolve (thenable); }));
var thenable_rejects = outcome (Promise.resolve ({ then: function (f, r) { r ("thenable reason"); } }));
var then_error = new Error ("then threw");
var then_throws = outcome (Promise.resolve ({ then: function () { throw then_error; } }));
var then_throws_late = outcome (Promise.resolve ({ then: function (f) { f ("before"); throw new Error ("late"); } }));
var getter_error = new Error ("getter");
var getter_thenable = { get then () { throw getter_error; } };
var getter_throws = outcome (Promise.resolve (getter_thenable));
var not_callable = { then: 5 };
var then_not_callable = outcome (Promise.resolve (not_callable));
var nested = outcome (Promise.resolve ({ then: function (f) { f ({ then: function (g) { g ("deep"); } }); } }));
var twice_thenable = outcome (Promise.resolve ({ then: function (f, r) { f ("one"); f ("two"); r ("three"); } }));

/* A promise resolved with a thenable stays pending until the queue runs. */
var thenable_seen_sync = "";
new Promise (function (resolve) { resolve (thenable); }).then (function () { thenable_seen_sync += "ran"; });
check ("thenable pending synchronously", thenable_seen_sync, "");

/* Chaining: values, thrown errors and returned promises pass down. */
var chain = outcome (Promise.resolve (1)
  .then (function (v) { return v + 1; })
  .then (function (v) { return Promise.resolve (v * 10); })
  .then (function (v) { return { then: function (f) { f (v + 5); } }; }));
var handler_error = new TypeError ("handler");
var thrown_in_handler = outcome (Promise.resolve (1).then (function () { throw handler_error; }));
var recovered = outcome (Promise.reject ("bad").catch (function (r) { return "recovered " + r; }));
var passes_value = outcome (Promise.resolve ("through").then ().then (null, undefined).then (5));
var passes_reason = outcome (Promise.reject ("reason").then (function () { return "wrong"; }).then ());
var catch_skips = outcome (Promise.resolve ("value").catch (function () { return "wrong"; }));
var rethrow = outcome (Promise.reject ("r1").catch (function (r) { throw r + "r2"; }));
var run_continues = "";
Promise.resolve ().then (function () { throw new Error ("stops nothing"); });
Promise.resolve ().then (function () { run_continues = "yes"; });

/* A handler returning its own derived promise rejects that one with a TypeError. */
var loop_promise = Promise.resolve ().then (function () { return loop_promise; });
var loop = outcome (loop_promise);

/* then refuses anything but a promise as this. */
var then_error_kind = "";
try
{
  Promise.prototype.then.call ({ then: function () {} }, function () {});
}
catch (e)
{
  then_error_kind = e instanceof TypeError ? "TypeError" : "other";
}
check ("then on a non-promise", then_error_kind, "TypeError");

var then_result = Promise.resolve (3).then (function () {});
check ("then answers a new promise", then_result instanceof Promise && then_result !== settled, true);
check ("class of a promise", ({}).toString.call (then_result), "[object Promise]");

/* Hidden records never show as properties. */
var shown = "";
var some_resolve;
var listed = new Promise (function (r) { some_resolve = r; });
for (var name in listed)
{
  shown += name;
}
for (var fname in some_resolve)
{
  shown += fname;
}
check ("no visible internals", shown, "");

resolve_later ("x");
check ("settling runs nothing synchronously", pending_order, "");

finish_after_jobs (10, final_checks);

function final_checks ()
{
  check ("order of reactions", order, "abcde");
  check ("order of waiting reactions", pending_order, "1x2x3x");

  check ("resolve twice", twice.state + " " + twice.value, "fulfilled first");
  check ("reject then resolve", reject_first.state + " " + reject_first.value, "rejected no");
  check ("throw after resolve", throw_after.state + " " + throw_after.value, "fulfilled kept");
  check ("executor throws", executor_throws.state, "rejected");
  check ("executor throws reason", executor_throws.value, executor_error);
  check ("resolve without argument", no_argument.state + " " + no_argument.value, "fulfilled undefined");

  check ("self resolution", self_outcome.state, "rejected");
  check ("self resolution TypeError", self_outcome.value instanceof TypeError, true);

  check ("thenable followed", follows.state + " " + follows.value, "fulfilled from thenable");
  check ("thenable this", thenable_this, thenable);
  check ("thenable rejects", thenable_rejects.state + " " + thenable_rejects.value, "rejected thenable reason");
  check ("thenable throws", then_throws.state, "rejected");
  check ("thenable throws reason", then_throws.value, then_error);
  check ("thenable throws after resolving", then_throws_late.state + " " + then_throws_late.value, "fulfilled before");
  check ("then getter throws", getter_throws.state, "rejected");
  check ("then getter throws reason", getter_throws.value, getter_error);
  check ("then not callable", then_not_callable.state, "fulfilled");
  check ("then not callable value", then_not_callable.value, not_callable);
  check ("nested thenables", nested.state + " " + nested.value, "fulfilled deep");
  check ("thenable calls twice", twice_thenable.state + " " + twice_thenable.value, "fulfilled one");
  check ("thenable pending until jobs", thenable_seen_sync, "ran");

  check ("chain", chain.state + " " + chain.value, "fulfilled 25");
  check ("handler throws", thrown_in_handler.state, "rejected");
  check ("handler throws reason", thrown_in_handler.value, handler_error);
  check ("catch recovers", recovered.state + " " + recovered.value, "fulfilled recovered bad");
  check ("identity handler", passes_value.state + " " + passes_value.value, "fulfilled through");
  check ("thrower handler", passes_reason.state + " " + passes_reason.value, "rejected reason");
  check ("catch skips fulfilment", catch_skips.state + " " + catch_skips.value, "fulfilled value");
  check ("catch rethrows", rethrow.state + " " + rethrow.value, "rejected r1r2");
  check ("run goes on after a throwing handler", run_continues, "yes");
  check ("promise returned to itself", loop.state, "rejected");
  check ("promise returned to itself TypeError", loop.value instanceof TypeError, true);
}
