// Promise.resolve, reject, all and race, the constructor's refusals and the
// properties of Promise and Promise.prototype.

function deferred ()
{
  var d = {};
  d.promise = new Promise (function (resolve, reject) { d.resolve = resolve; d.reject = reject; });
  return d;
}

/* The constructor and the static functions refuse what they cannot use. */
var refusals = [
  [ "call without new", function () { Promise (function () {}); } ],
  [ "no executor", function () { new Promise (); } ],
  [ "executor not callable", function () { new Promise (5); } ],
  [ "resolve on another this", function () { Promise.resolve.call ({}, 1); } ],
  [ "reject on another this", function () { Promise.reject.call (undefined, 1); } ],
  [ "all on another this", function () { Promise.all.call (Promise.resolve, []); } ],
  [ "race on another this", function () { Promise.race.call ({}, []); } ],
  [ "catch on a non-promise", function () { Promise.prototype.catch.call (5, function () {}); } ],
];
for (var i = 0; i < refusals.length; i++)
{
  check (refusals[i][0], error_name (refusals[i][1]), "TypeError");
}

/* Properties. */
check ("Promise.length", Promise.length, 1);
check ("Promise.prototype.constructor", Promise.prototype.constructor, Promise);
check ("prototype of a promise", Promise.resolve (1) instanceof Promise, true);
check ("then.length", Promise.prototype.then.length, 2);
check ("catch.length", Promise.prototype.catch.length, 1);
check ("all.length", Promise.all.length, 1);
check ("Promise.prototype.length", Promise.prototype.length, 1);
Promise.prototype.length = 7;
check ("Promise.prototype.length writable", Promise.prototype.length, 7);
check ("Promise.prototype.length not deletable", delete Promise.prototype.length, false);
check ("Promise.prototype.length kept", Promise.prototype.length, 7);
var enumerated = "";
for (var key in Promise)
{
  enumerated += key;
}
for (var pkey in Promise.prototype)
{
  enumerated += pkey;
}
check ("nothing enumerable", enumerated, "");

/* resolve and reject. */
var existing = new Promise (function () {});
check ("resolve of a promise is that promise", Promise.resolve (existing), existing);
check ("reject of a promise wraps it", Promise.reject (existing) !== existing, true);
var resolved = outcome (Promise.resolve (42));
var rejected = outcome (Promise.reject ("why"));
var rejected_with_promise = outcome (Promise.reject (existing));
var resolved_thenable = outcome (Promise.resolve ({ then: function (f) { f ("adopted"); } }));

/* all. */
var empty_all_promise = Promise.all ([]);
var empty_all = outcome (empty_all_promise);
var first = deferred ();
var second = deferred ();
var all_in_order = outcome (Promise.all ([ first.promise, second.promise, 3, { then: function (f) { f (4); } } ]));
second.resolve ("b");
first.resolve ("a");
var failing = deferred ();
var other = deferred ();
var all_rejects = outcome (Promise.all ([ failing.promise, other.promise ]));
failing.reject ("first failure");
other.reject ("second failure");
var all_number = outcome (Promise.all (5));
var all_array_like = outcome (Promise.all ({ length: 1, 0: 1 }));
/* An element that throws when read rejects the result; later elements are not read. */
var getter_error = new Error ("element getter");
var later_read = false;
var trap = [ 1, 2, 3 ];
Object.defineProperty (trap, "1", { get: function () { throw getter_error; } });
Object.defineProperty (trap, "2", { get: function () { later_read = true; return 3; } });
var all_getter = outcome (Promise.all (trap));
var race_getter = outcome (Promise.race (trap));
var late_reject = deferred ();
var all_late = outcome (Promise.all ([ Promise.resolve (1), late_reject.promise ]));
late_reject.reject ("late");
var holes = outcome (Promise.all ([ , 2 ]));

/* race. */
var race_empty = outcome (Promise.race ([]));
var slow = deferred ();
var race_first = outcome (Promise.race ([ slow.promise, Promise.resolve ("fast"), Promise.reject ("too late") ]));
var race_reject = outcome (Promise.race ([ Promise.reject ("lost"), Promise.resolve ("won later") ]));
var race_plain = outcome (Promise.race ([ "plain", Promise.resolve ("promise") ]));
var race_number = outcome (Promise.race (5));
slow.resolve ("slow");

/* all fulfils only after the queue ran. */
var all_sync = outcome (Promise.all ([ 1, 2 ]));
check ("all waits for jobs", all_sync.state, "pending");
check ("empty all waits for a reaction", empty_all.state, "pending");

finish_after_jobs (12, final_checks);

function final_checks ()
{
  check ("resolve", resolved.state + " " + resolved.value, "fulfilled 42");
  check ("reject", rejected.state + " " + rejected.value, "rejected why");
  check ("reject with a promise", rejected_with_promise.value, existing);
  check ("resolve with a thenable", resolved_thenable.state + " " + resolved_thenable.value, "fulfilled adopted");

  check ("all of nothing", empty_all.state, "fulfilled");
  check ("all of nothing is an array", ({}).toString.call (empty_all.value) === "[object Array]" && empty_all.value.length === 0, true);
  check ("all in index order", all_in_order.state, "fulfilled");
  var v = all_in_order.value;
  check ("all values", v.length + ":" + v[0] + v[1] + v[2] + v[3], "4:ab34");
  check ("all rejects once", all_rejects.state + " " + all_rejects.value, "rejected first failure");
  check ("all of a number", all_number.state, "rejected");
  check ("all of a number TypeError", all_number.value instanceof TypeError, true);
  check ("all of an array-like", all_array_like.state, "rejected");
  check ("all of an array-like TypeError", all_array_like.value instanceof TypeError, true);
  check ("all with a throwing element", all_getter.state, "rejected");
  check ("all with a throwing element reason", all_getter.value, getter_error);
  check ("race with a throwing element", race_getter.state, "rejected");
  check ("race with a throwing element reason", race_getter.value, getter_error);
  check ("elements after the throwing one", later_read, false);
  check ("all with a late rejection", all_late.state + " " + all_late.value, "rejected late");
  check ("all over a hole", holes.state + " " + holes.value.length + " " + holes.value[0] + " " + holes.value[1],
         "fulfilled 2 undefined 2");
  check ("all of plain values", all_sync.state + " " + all_sync.value[0] + all_sync.value[1], "fulfilled 12");

  check ("race of nothing never settles", race_empty.state, "pending");
  check ("race first wins", race_first.state + " " + race_first.value, "fulfilled fast");
  check ("race first rejection wins", race_reject.state + " " + race_reject.value, "rejected lost");
  check ("race plain value", race_plain.state + " " + race_plain.value, "fulfilled plain");
  check ("race of a number", race_number.state, "rejected");
  check ("race of a number TypeError", race_number.value instanceof TypeError, true);
}
