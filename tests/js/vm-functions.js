// Functions: closures, recursion, arguments, this, accessors in object
// literals, arrow functions, construction, eval and the recursion bound.

/* --------------------------------------------------------------- closures */

function make_counter ()
{
  var count = 0;
  return { inc: function () { return ++count; }, get: function () { return count; } };
}
var c1 = make_counter ();
var c2 = make_counter ();
c1.inc ();
c1.inc ();
c2.inc ();
check ("closure 1", c1.get (), 2);
check ("closure 2", c2.get (), 1);

var adders = [];
for (var i = 0; i < 3; i++)
{
  adders[i] = (function (n) { return function (x) { return x + n; }; }) (i);
}
check ("closures in loop", adders[0] (10) + adders[1] (10) + adders[2] (10), 33);

function outer_fn ()
{
  var level = "outer";
  function middle ()
  {
    function inner ()
    {
      return level;
    }
    return inner ();
  }
  return middle ();
}
check ("nested scopes", outer_fn (), "outer");

function shadow (level)
{
  var f = function () { return level; };
  level = "changed";
  return f ();
}
check ("closure sees later store", shadow ("first"), "changed");

/* -------------------------------------------------------------- recursion */

function fib (n)
{
  return n < 2 ? n : fib (n - 1) + fib (n - 2);
}
check ("fib", fib (20), 6765);

function even (n)
{
  return n == 0 ? true : odd (n - 1);
}
function odd (n)
{
  return n == 0 ? false : even (n - 1);
}
check ("mutual recursion", even (100), true);

var fact = function me (n) { return n <= 1 ? 1 : n * me (n - 1); };
check ("named expression recursion", fact (10), 3628800);

var self_ref = function g () { return g; };
check ("named expression is itself", self_ref (), self_ref);

var frozen_name = function h () { h = 5; return typeof h; };
check ("name not assignable", frozen_name (), "function");

var strict_name = function h2 () { "use strict"; h2 = 5; };
throws ("name assignment in strict code", strict_name, TypeError);

/* The bound: a chain of any depth ends in a catchable RangeError. */
function unbounded (n)
{
  return unbounded (n + 1) + 1;
}
throws ("deep recursion", function () { unbounded (0); }, RangeError);

var depth_reached = 0;
function measure (n)
{
  depth_reached = n;
  measure (n + 1);
}
try
{
  measure (0);
}
catch (e)
{
}
check ("recursion is not shallow", depth_reached > 200, true);

function wide_frame (n)
{
  var a0 = n, a1 = n, a2 = n, a3 = n, a4 = n, a5 = n, a6 = n, a7 = n, a8 = n, a9 = n;
  return wide_frame (n + 1) + [a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a0, a1, a2, a3, a4, a5, a6, a7][0];
}
throws ("deep recursion with wide frames", function () { wide_frame (0); }, RangeError);

/* Getter recursion reaches the interpreter without a call opcode. */
var getter_loop = {};
Object_define_fallback ();
function Object_define_fallback ()
{
  getter_loop = { get p () { return this.p; } };
}
throws ("getter recursion", function () { return getter_loop.p; }, RangeError);

var deep_after = 0;
try
{
  unbounded (0);
}
catch (e)
{
  deep_after = fib (10);
}
check ("usable after the bound", deep_after, 55);

/* -------------------------------------------------------------- arguments */

function count_args ()
{
  return arguments.length;
}
check ("arguments.length", count_args (1, 2, 3), 3);
check ("no arguments", count_args (), 0);

function surplus (a, b)
{
  return a + b + arguments[2];
}
check ("surplus argument", surplus (1, 2, 3), 6);

function missing (a, b, c)
{
  return typeof c;
}
check ("missing argument", missing (1), "undefined");

function mapped (a, b)
{
  arguments[0] = "changed";
  b = "b changed";
  return a + " " + arguments[1];
}
check ("mapped arguments", mapped ("a", "b"), "changed b changed");

function unmapped_strict (a)
{
  "use strict";
  arguments[0] = "changed";
  return a;
}
check ("strict arguments unmapped", unmapped_strict ("kept"), "kept");

function beyond (a)
{
  arguments[1] = "new";
  return arguments.length;
}
check ("arguments beyond length", beyond (1), 1);

/* Only the formals that received an argument are mapped to arguments[i].
 * Each row: a function, its arguments, what it returns. */
var mapping = [
  [ "index without argument, write element", function (a, b) { arguments[1] = 5; return b; }, [ 1 ], undefined ],
  [ "index without argument, write formal", function (a, b) { b = 3; return arguments[1]; }, [ 1 ], undefined ],
  [ "index without argument, both", function (a, b) { b = 3; arguments[1] = 4; return b + " " + arguments[1]; },
    [ 1 ], "3 4" ],
  [ "index without argument, stays absent", function (a, b) { b = 3; return (1 in arguments) + " " + arguments.length; },
    [ 1 ], "false 1" ],
  [ "index with argument, write element", function (a, b) { arguments[1] = 5; return b; }, [ 1, 2 ], 5 ],
  [ "index with argument, write formal", function (a, b) { b = 3; return arguments[1]; }, [ 1, 2 ], 3 ],
  [ "undefined passed is mapped", function (a, b) { b = 3; return arguments[1]; }, [ 1, undefined ], 3 ],
  [ "first mapped, second not", function (a, b) { a = "x"; b = "y"; return arguments[0] + " " + arguments[1]; },
    [ "a" ], "x undefined" ],
  [ "no arguments at all", function (a) { a = 1; arguments[0] = 2; return a + " " + arguments[0]; }, [], "1 2" ],
  [ "duplicate formals map the last", function (a, a) { a = "z"; return arguments[0] + " " + arguments[1]; },
    [ 1, 2 ], "1 z" ],
  [ "duplicate formals, last missing", function (a, a) { a = "z"; return arguments[0] + " " + a; }, [ 1 ], "1 z" ],
  [ "deleted then written", function (a) { delete arguments[0]; arguments[0] = 2; return a; }, [ 1 ], 1 ],
];
for (var m = 0; m < mapping.length; m++)
{
  check ("mapping: " + mapping[m][0], mapping[m][1].apply (null, mapping[m][2]), mapping[m][3]);
}

function args_in_closure ()
{
  var outer_args = arguments;
  return (function () { return outer_args[0]; }) ();
}
check ("arguments in closure", args_in_closure ("x"), "x");

/* ------------------------------------------------------------------- this */

var global_this = this;
function sloppy_this ()
{
  return this;
}
function strict_this ()
{
  "use strict";
  return this;
}
check ("sloppy this", sloppy_this (), global_this);
check ("strict this", strict_this (), undefined);

var host = { name: "host", get_name: function () { return this.name; } };
check ("method this", host.get_name (), "host");
check ("method this by key", host["get_name"] (), "host");

var detached = host.get_name;
global_this.name = "global";
check ("detached this", detached (), "global");

function number_this ()
{
  return typeof this;
}
check ("primitive this boxed", number_this.call (5), "object");
check ("strict primitive this", strict_this.call (5), 5);

function Ctor (v)
{
  this.v = v;
}
Ctor.prototype.get = function () { return this.v; };
var made = new Ctor (9);
check ("new", made.get (), 9);
check ("new without arguments", new Ctor ().v, undefined);
check ("constructor prototype", made instanceof Ctor, true);

function ReturnsObject ()
{
  this.ignored = true;
  return { replaced: true };
}
check ("constructor returning object", new ReturnsObject ().replaced, true);

function ReturnsPrimitive ()
{
  this.kept = true;
  return 5;
}
check ("constructor returning primitive", new ReturnsPrimitive ().kept, true);

throws ("call a number", function () { var n = 5; n (); }, TypeError);
throws ("call undefined property", function () { host.missing (); }, TypeError);
throws ("new a number", function () { var n = 5; return new n (); }, TypeError);
throws ("call on null base", function () { var n = null; n.f (); }, TypeError);

/* ------------------------------------------------- accessors in literals */

var acc = {
  _v: 1,
  get v () { return this._v * 10; },
  set v (x) { this._v = x; }
};
check ("getter", acc.v, 10);
acc.v = 5;
check ("setter", acc._v, 5);
check ("getter after set", acc.v, 50);

throws ("data and accessor of one name", function () { eval ("({ p: 1, get p () { return 2; } })"); }, SyntaxError);

var getter_only = { get g () { return 1; } };
getter_only.g = 2;
check ("assignment to getter-only", getter_only.g, 1);

var numbered = { 1: "one", get 2 () { return "two"; } };
check ("number keys", numbered[1] + numbered["2"], "onetwo");

/* --------------------------------------------------------- arrow functions */

var arrow_sum = (a, b) => a + b;
check ("arrow", arrow_sum (2, 3), 5);

var arrow_body = (x) => { var y = x * 2; return y; };
check ("arrow body", arrow_body (4), 8);

var lexical = {
  value: "lexical",
  get: function () { var f = () => this.value; return f (); }
};
check ("arrow this", lexical.get (), "lexical");

var arrow_unbound = lexical.get;
global_this.value = "global value";
check ("arrow this of caller", arrow_unbound (), "global value");

var nested_arrow = () => () => 42;
check ("nested arrow", nested_arrow () (), 42);

throws ("new arrow", function () { var a = () => 1; return new a (); }, TypeError);

var arrow_closure = (function (n) { return () => n + 1; }) (1);
check ("arrow closure", arrow_closure (), 2);

/* -------------------------------------------------------------------- eval */

var ev = "global ev";
function direct_eval ()
{
  var ev = "local ev";
  return eval ("ev");
}
check ("direct eval scope", direct_eval (), "local ev");

function indirect_eval ()
{
  var ev = "local ev";
  var e = eval;
  return e ("ev");
}
check ("indirect eval scope", indirect_eval (), "global ev");

function eval_declares ()
{
  eval ("var declared_by_eval = 3");
  return declared_by_eval;
}
check ("eval declares in caller", eval_declares (), 3);

function strict_eval_declares ()
{
  "use strict";
  eval ("var strict_declared = 3");
  return typeof strict_declared;
}
check ("strict eval keeps its vars", strict_eval_declares (), "undefined");

function eval_this ()
{
  return eval ("this");
}
check ("eval this", eval_this.call (host), host);

function indirect_eval_this ()
{
  return (0, eval) ("this");
}
check ("indirect eval this", indirect_eval_this.call (host), global_this);

eval ("var deletable_global = 1");
check ("eval var deletable", delete deletable_global, true);

check ("eval empty", eval (""), undefined);
check ("eval value", eval ("2; 3"), 3);
throws ("eval syntax error", function () { eval ("var"); }, SyntaxError);
throws ("eval throws", function () { eval ("throw new TypeError ()"); }, TypeError);

function eval_in_with ()
{
  var o = {};
  with (o)
  {
    eval ("var in_with = 1");
  }
  return o.in_with + "," + in_with; /* declared in the function, not on the with object */
}
check ("eval var in with", eval_in_with (), "undefined,1");

finish ();
