// Built-ins that fill a fresh object or array define its properties: setters
// and read-only properties that script puts on the prototypes under the same
// names neither run nor refuse.  Each result is described before and after
// the traps go in, and the two descriptions must agree.

var trap_names = [ "0", "1", "2", "3", "", "index", "input", "length", "a", "b", "value", "writable", "get", "set",
                   "enumerable", "configurable", "callee", "caller", "arguments", "constructor", "message" ];
var trap_protos = [ Object.prototype, Array.prototype, Function.prototype ];
var setter_runs = 0;

var has_own = Object.prototype.hasOwnProperty;

/* A plain record without a prototype, so the traps do not reach it. */
function bare (fields)
{
  var record = Object.create (null);
  for (var key in fields)
  {
    record[key] = fields[key];
  }
  return record;
}

/* The own properties of a value, nested values included, as text. */
function describe (value, depth)
{
  if (value === null || (typeof value !== "object" && typeof value !== "function"))
  {
    return typeof value + " " + String (value);
  }
  var own = Object.getOwnPropertyNames (value);
  var text = "{";
  for (var i = 0; i < own.length; i++)
  {
    var desc = Object.getOwnPropertyDescriptor (value, own[i]);
    var shown = "accessor";
    if (has_own.call (desc, "value"))
    {
      var nested = typeof desc.value === "object" && desc.value !== null && depth < 2;
      shown = nested ? describe (desc.value, depth + 1) : typeof desc.value + " " + desc.value;
    }
    text += own[i] + "=" + shown + (has_own.call (desc, "writable") && desc.writable ? " w" : "")
            + (desc.enumerable ? " e" : "") + (desc.configurable ? " c" : "") + ";";
  }
  return text + "}";
}

var results = [
  [ "concat", function () { return [ 1, 2 ].concat ([ 3 ], 4); } ],
  [ "slice", function () { return [ 1, 2, 3, 4 ].slice (0); } ],
  [ "splice", function () { return [ 1, 2, 3, 4 ].splice (0, 4); } ],
  [ "map", function () { return [ 1, 2, 3, 4 ].map (function (x) { return x * 2; }); } ],
  [ "filter", function () { return [ 1, 2, 3, 4 ].filter (function () { return true; }); } ],
  [ "Array", function () { return Array (1, 2, 3, 4); } ],
  [ "array literal", function () { return [ 1, 2, 3, 4 ]; } ],
  [ "object literal", function () { return { 0: 1, a: 2, "": 3, length: 4, value: 5, constructor: 6 }; } ],
  [ "split by string", function () { return "a,b,c,d".split (","); } ],
  [ "split by regexp", function () { return "a,b,c".split (/(,)/); } ],
  [ "match global", function () { return "aaaa".match (/a/g); } ],
  [ "match", function () { return "xab".match (/(a)(b)(c)?/); } ],
  [ "exec", function () { return /(a)(b)(c)?/.exec ("xab"); } ],
  [ "exec of the prototype", function () { return RegExp.prototype.exec ("x"); } ],
  [ "JSON.parse", function () { return JSON.parse ('[1,2,{"0":1,"a":2,"":3,"length":4},[5]]'); } ],
  [ "JSON.parse with a reviver", function () { return JSON.parse ('{"a":[1,2]}', function (k, v) { return v; }); } ],
  [ "JSON.stringify", function () {
    return JSON.stringify (1) + JSON.stringify ([ 1, { a: 2 } ]) + JSON.stringify ({ a: 1 }, [ "a" ]);
  } ],
  [ "Object.keys", function () { return Object.keys ({ a: 1, b: 2, c: 3, d: 4 }); } ],
  [ "Object.getOwnPropertyNames", function () { return Object.getOwnPropertyNames ({ a: 1, b: 2, c: 3, d: 4 }); } ],
  [ "data descriptor", function () { return Object.getOwnPropertyDescriptor ({ a: 1 }, "a"); } ],
  [ "accessor descriptor", function () { return Object.getOwnPropertyDescriptor ({ get a () { return 1; } }, "a"); } ],
  [ "arguments", function () { return (function (a) { return arguments; }) (1, 2, 3, 4); } ],
  [ "strict arguments", function () { "use strict"; return (function (a) { return arguments; }) (1, 2, 3, 4); } ],
  [ "function and prototype", function () { function F (a, b) {} return [ F, F.prototype ]; } ],
  [ "bound function", function () { return function (a, b) {}.bind (null, 1); } ],
  [ "error", function () { return new RangeError ("m"); } ],
  [ "regexp", function () { return new RegExp ("a", "g"); } ],
  [ "sort", function () { return [ 4, 3, 2, 1 ].sort (); } ],
  [ "Uint8Array.from", function () { var t = Uint8Array.from ([ 1, 2 ]); return [ t.length, t[0], t[1] ]; } ],
  [ "Uint8Array.of", function () { var t = Uint8Array.of (1, 2); return [ t.length, t[0], t[1] ]; } ],
  [ "typed-array map", function () {
    var t = new Uint8Array ([ 1, 2 ]).map (function (x) { return x + 1; });
    return [ t.length, t[0], t[1] ];
  } ],
];

function describe_result (make)
{
  try
  {
    return describe (make (), 0);
  }
  catch (e)
  {
    return "threw " + e;
  }
}

var untrapped = [];
for (var i = 0; i < results.length; i++)
{
  untrapped[i] = describe_result (results[i][1]);
}

/* Installs one kind of trap on every name that is free to take one; returns how to undo it. */
function install_traps (make_desc)
{
  var undo = [];
  for (var p = 0; p < trap_protos.length; p++)
  {
    for (var n = 0; n < trap_names.length; n++)
    {
      var old = Object.getOwnPropertyDescriptor (trap_protos[p], trap_names[n]);
      if (old && !old.configurable)
      {
        continue; /* Array.prototype.length */
      }
      undo.push ([ trap_protos[p], trap_names[n], old && bare (old) ]);
      Object.defineProperty (trap_protos[p], trap_names[n], make_desc ());
    }
  }
  return undo;
}

function remove_traps (undo)
{
  for (var u = undo.length - 1; u >= 0; u--)
  {
    if (undo[u][2])
    {
      Object.defineProperty (undo[u][0], undo[u][1], undo[u][2]);
    }
    else
    {
      delete undo[u][0][undo[u][1]];
    }
  }
}

var trap_kinds = [
  [ "throwing setter", function () {
    return bare ({ set: function () { setter_runs++; throw new EvalError (); }, configurable: true });
  } ],
  [ "read-only", function () { return bare ({ value: "inherited", writable: false, configurable: true }); } ],
];

for (var k = 0; k < trap_kinds.length; k++)
{
  var undo = install_traps (trap_kinds[k][1]);
  for (var i = 0; i < results.length; i++)
  {
    check (trap_kinds[k][0] + ": " + results[i][0], describe_result (results[i][1]), untrapped[i]);
  }
  remove_traps (undo);
}
check ("no setter ran", setter_runs, 0);
check ("traps removed", has_own.call (Object.prototype, "0") || has_own.call (Array.prototype, "0"), false);

/* The promise functions keep their records and the values array of all in own
 * properties too, across the jobs that settle them. */
var promise_undo = install_traps (trap_kinds[0][1]);
var all_of_one = outcome (Promise.all ([ 42 ]));
var all_of_two = outcome (Promise.all ([ Promise.resolve ("x"), 7 ]));
var race_of_one = outcome (Promise.race ([ 1 ]));
var resolved = outcome (Promise.resolve (3));
var rejected = outcome (Promise.reject (4));
var constructed = outcome (new Promise (function (resolve) { resolve (5); }).then (function (v) { return v + 1; }));

finish_after_jobs (6, function ()
{
  remove_traps (promise_undo);
  check ("all: state", all_of_one.state, "fulfilled");
  check ("all: one value", all_of_one.value.length + " " + all_of_one.value[0], "1 42");
  check ("all: own element", has_own.call (all_of_one.value, "0"), true);
  check ("all: two values", all_of_two.value.length + " " + list (all_of_two.value), "2 x,7");
  check ("race", race_of_one.value, 1);
  check ("resolve", resolved.value, 3);
  check ("reject", rejected.state + " " + rejected.value, "rejected 4");
  check ("then", constructed.value, 6);
  check ("no setter ran in the jobs", setter_runs, 0);
});
