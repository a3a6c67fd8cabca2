// Math: special values of every function (zeros, NaN, infinities), round,
// ceil and floor at their edges, max and min with -0 and NaN, and the rows.

function show (v)
{
  return (v === 0 && 1 / v < 0) ? "-0" : String (v);
}

var inf = Infinity;

/* [function name, arguments, expected] */
var cases = [
  [ "abs", [ -0 ], 0 ], [ "abs", [ -inf ], inf ], [ "abs", [ NaN ], NaN ], [ "abs", [], NaN ], [ "abs", [ "-2" ], 2 ],
  [ "acos", [ 1 ], 0 ], [ "acos", [ 1.5 ], NaN ], [ "acos", [ NaN ], NaN ],
  [ "asin", [ -0 ], -0 ], [ "asin", [ 0 ], 0 ], [ "asin", [ 2 ], NaN ],
  [ "atan", [ -0 ], -0 ], [ "atan", [ inf ], Math.PI / 2 ], [ "atan", [ -inf ], -Math.PI / 2 ],
  [ "atan2", [ 1, 0 ], Math.PI / 2 ], [ "atan2", [ 0, -0 ], Math.PI ], [ "atan2", [ -0, 0 ], -0 ],
  [ "atan2", [ 0, -1 ], Math.PI ], [ "atan2", [ NaN, 1 ], NaN ], [ "atan2", [ 1 ], NaN ],
  [ "ceil", [ -0.5 ], -0 ], [ "ceil", [ -0 ], -0 ], [ "ceil", [ 0.2 ], 1 ], [ "ceil", [ -inf ], -inf ],
  [ "ceil", [ NaN ], NaN ], [ "ceil", [ Math.pow (2, 60) ], Math.pow (2, 60) ], [ "ceil", [ -1.5 ], -1 ],
  [ "floor", [ -0.5 ], -1 ], [ "floor", [ -0 ], -0 ], [ "floor", [ 0.7 ], 0 ], [ "floor", [ inf ], inf ],
  [ "floor", [ -Math.pow (2, 60) ], -Math.pow (2, 60) ], [ "floor", [ 2.5 ], 2 ],
  [ "cos", [ 0 ], 1 ], [ "cos", [ inf ], NaN ], [ "cos", [ NaN ], NaN ],
  [ "sin", [ -0 ], -0 ], [ "sin", [ -inf ], NaN ],
  [ "tan", [ -0 ], -0 ], [ "tan", [ inf ], NaN ],
  [ "exp", [ -0 ], 1 ], [ "exp", [ -inf ], 0 ], [ "exp", [ inf ], inf ], [ "exp", [ NaN ], NaN ],
  [ "log", [ 1 ], 0 ], [ "log", [ 0 ], -inf ], [ "log", [ -0 ], -inf ], [ "log", [ -1 ], NaN ], [ "log", [ inf ], inf ],
  [ "sqrt", [ -1 ], NaN ], [ "sqrt", [ -0 ], -0 ], [ "sqrt", [ inf ], inf ], [ "sqrt", [ 16 ], 4 ],
  [ "pow", [ 1, inf ], NaN ], [ "pow", [ -1, -inf ], NaN ], [ "pow", [ 1, NaN ], NaN ], [ "pow", [ NaN, 0 ], 1 ],
  [ "pow", [ NaN, -0 ], 1 ], [ "pow", [ 2, 10 ], 1024 ], [ "pow", [ -0, -1 ], -inf ], [ "pow", [ 0, -1 ], inf ],
  [ "pow", [ -8, 1 / 3 ], NaN ], [ "pow", [ 0.5, inf ], 0 ], [ "pow", [ 2, -inf ], 0 ], [ "pow", [ -inf, 3 ], -inf ],
  [ "pow", [ 2 ], NaN ],
  [ "round", [ 2.5 ], 3 ], [ "round", [ -2.5 ], -2 ], [ "round", [ -0.4 ], -0 ], [ "round", [ -0.5 ], -0 ],
  [ "round", [ -0.6 ], -1 ], [ "round", [ 0.4 ], 0 ], [ "round", [ 0.5 ], 1 ], [ "round", [ -0 ], -0 ],
  [ "round", [ 1.5 ], 2 ], [ "round", [ -1.5 ], -1 ], [ "round", [ inf ], inf ], [ "round", [ NaN ], NaN ],
  [ "round", [ Math.pow (2, 60) ], Math.pow (2, 60) ], [ "round", [ -7.3 ], -7 ],
  [ "max", [], -inf ], [ "max", [ -0, 0 ], 0 ], [ "max", [ 0, -0 ], 0 ], [ "max", [ -0, -0 ], -0 ],
  [ "max", [ 1, 3, 2 ], 3 ], [ "max", [ "5", 4 ], 5 ], [ "max", [ -inf, -1 ], -1 ], [ "max", [ 1, NaN ], NaN ],
  [ "min", [], inf ], [ "min", [ 0, -0 ], -0 ], [ "min", [ -0, 0 ], -0 ], [ "min", [ 0, 0 ], 0 ],
  [ "min", [ 3, 1, 2 ], 1 ], [ "min", [ NaN, 1 ], NaN ], [ "min", [ inf, 7 ], 7 ],
];

if (wide)
{
  cases[cases.length] = [ "round", [ 0.49999999999999994 ], 0 ];
  cases[cases.length] = [ "round", [ 4503599627370495.5 ], 4503599627370496 ];
  cases[cases.length] = [ "round", [ -4503599627370495.5 ], -4503599627370495 ];
  cases[cases.length] = [ "floor", [ 4503599627370495.5 ], 4503599627370495 ];
}

for (var i = 0; i < cases.length; i++)
{
  var c = cases[i];
  var label = c[0] + " (" + c[1].length + " args: " + (c[1].length ? show (c[1][0]) : "") + ")";
  check (label, Math[c[0]].apply (Math, c[1]), c[2]);
}

/* max and min convert every argument once, in order, also after a NaN. */
var converted = 0;
var counted = { valueOf: function () { converted++; return 1; } };
var after_nan = [
  [ "max NaN then object", function () { return Math.max (NaN, counted); }, NaN, 1 ],
  [ "max object after NaN", function () { return Math.max (1, NaN, counted); }, NaN, 1 ],
  [ "min NaN then object", function () { return Math.min (NaN, counted); }, NaN, 1 ],
  [ "min object, NaN, object", function () { return Math.min (counted, NaN, counted); }, NaN, 2 ],
  [ "max undefined then objects", function () { return Math.max (undefined, counted, counted); }, NaN, 2 ],
  [ "min object NaN", function () { return Math.min (counted, { valueOf: function () { return NaN; } }); }, NaN, 1 ],
];
for (var n = 0; n < after_nan.length; n++)
{
  converted = 0;
  check (after_nan[n][0], after_nan[n][1] (), after_nan[n][2]);
  check (after_nan[n][0] + ": conversions", converted, after_nan[n][3]);
}
check ("an error after NaN is thrown", error_name (function () {
  Math.max (NaN, { valueOf: function () { throw new RangeError (); } });
}), "RangeError");
var order = "";
Math.min ({ valueOf: function () { order += "a"; return 2; } }, { valueOf: function () { order += "b"; return 1; } });
check ("conversion order", order, "ab");
var failed = "none";
try
{
  Math.abs ({ valueOf: function () { throw new RangeError (); } });
}
catch (e)
{
  failed = e instanceof RangeError ? "RangeError" : "other";
}
check ("conversion errors pass up", failed, "RangeError");
var y_converted = false;
try
{
  Math.pow ({ valueOf: function () { throw 1; } }, { valueOf: function () { y_converted = true; return 1; } });
}
catch (e)
{
}
check ("y not converted after x failed", y_converted, false);

/* ---------------------------------------------------------- random */

for (var k = 0; k < 200; k++)
{
  var r = Math.random ();
  if (!(r >= 0 && r < 1))
  {
    check ("random in [0, 1)", r, 0.5);
    break;
  }
}
check ("random ignores arguments", typeof Math.random (5), "number");

/* ------------------------------------------------------------ rows */

check ("PI", Math.PI, wide ? 3.141592653589793 : 3.1415927410125732);
check ("E", Math.E, wide ? 2.718281828459045 : 2.7182817459106445);
check ("SQRT1_2 squared", Math.abs (Math.SQRT1_2 * Math.SQRT1_2 - 0.5) < 1e-6, true);
check ("LN2 and LOG2E", Math.abs (Math.LN2 * Math.LOG2E - 1) < 1e-6, true);
check ("LN10 and LOG10E", Math.abs (Math.LN10 * Math.LOG10E - 1) < 1e-6, true);
check ("SQRT2 squared", Math.abs (Math.SQRT2 * Math.SQRT2 - 2) < 1e-6, true);
Math.PI = 3;
check ("PI is read-only", Math.PI === 3, false);
check ("delete PI", delete Math.PI, false);
var strict_refused = false;
try
{
  (function () { "use strict"; Math.E = 1; }) ();
}
catch (e)
{
  strict_refused = e instanceof TypeError;
}
check ("strict write to PI", strict_refused, true);
check ("lengths", Math.max.length + "," + Math.min.length + "," + Math.pow.length + "," + Math.atan2.length + ","
                    + Math.random.length + "," + Math.abs.length, "2,2,2,2,0,1");
check ("max has no prototype", Math.max.hasOwnProperty ("prototype"), false);
var constructed = "none";
try
{
  new Math.max ();
}
catch (e)
{
  constructed = e instanceof TypeError ? "TypeError" : "other";
}
check ("new Math.max", constructed, "TypeError");
check ("same function object twice", Math.abs === Math.abs, true);
var saved_abs = Math.abs;
Math.abs = 1;
check ("methods are writable", Math.abs, 1);
Math.abs = saved_abs;
check ("Math is not callable", typeof Math, "object");
check ("class of Math", Object.prototype.toString.call (Math), "[object Math]");
check ("Math.foo", Math.foo, undefined);
var names = "";
for (var key in Math)
{
  names += key;
}
check ("nothing enumerable", names, "");

finish ();
