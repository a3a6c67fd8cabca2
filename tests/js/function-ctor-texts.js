// The Function constructor: parameter and body texts, odd parameter lists,
// syntax errors in either text, conversions and the global scope.

/* ------------------------------------------------------------- lists */

var cases = [
  [ "no arguments", [], [], undefined, 0 ],
  [ "empty body", [ "" ], [], undefined, 0 ],
  [ "body only", [ "return 4" ], [], 4, 0 ],
  [ "three texts", [ "a", "b", "return a+b" ], [ 2, 3 ], 5, 2 ],
  [ "one text with a comma", [ "a,b", "return b" ], [ 1, 7 ], 7, 2 ],
  [ "texts with commas", [ "a, b", "c", "return a+b+c" ], [ 1, 2, 3 ], 6, 3 ],
  [ "comments and spaces", [ " /* first */ a //\n", "\tb ", "return a*b" ], [ 6, 7 ], 42, 2 ],
  [ "empty parameter text", [ "", "return 1" ], [], 1, 0 ],
  [ "duplicate names", [ "a", "a", "return a" ], [ 1, 2 ], 2, 2 ],
  [ "line terminators", [ "a\n", "\nb", "return a-b" ], [ 5, 2 ], 3, 2 ],
  [ "a number as the body", [ "x", 7 ], [ 1 ], undefined, 1 ],
  [ "body with its own function", [ "function g () { return 9; } return g ()" ], [], 9, 0 ],
  [ "arguments object", [ "return arguments.length" ], [ 1, 2, 3 ], 3, 0 ],
];

for (var i = 0; i < cases.length; i++)
{
  var c = cases[i];
  var f = Function.apply (null, c[1]);
  check (c[0] + ": result", f.apply (null, c[2]), c[3]);
  check (c[0] + ": length", f.length, c[4]);
}

check ("constructing is calling", new Function ("a", "b", "return a * b") (6, 7), 42);

/* ----------------------------------------------------- syntax errors */

var broken = [
  [ "space in a name", [ "a b", "return 1" ] ],
  [ "body does not parse", [ "return )" ] ],
  [ "body closes the function", [ "a", "}" ] ],
  [ "parameters close the list", [ "a) { return 1; }; (function (b", "return 2" ] ],
  [ "parameters with a default", [ "a = 1", "return a" ] ],
  [ "a keyword as a name", [ "if", "return 1" ] ],
  [ "a trailing comma", [ "a,", "return 1" ] ],
  [ "a lone comma", [ ",", "return 1" ] ],
  [ "a body comment left open", [ "return 1 /*" ] ],
  [ "a parameter comment left open", [ "a /*", "return 1" ] ],
  [ "a strict body with a duplicate name", [ "a", "a", "'use strict'; return a" ] ],
  [ "a strict body naming eval", [ "eval", "'use strict'; return 1" ] ],
  [ "a directive in the parameters", [ "'use strict'", "return 1" ] ],
];

for (var j = 0; j < broken.length; j++)
{
  check (broken[j][0], error_name (function () { Function.apply (null, broken[j][1]); }), "SyntaxError");
}

/* ------------------------------------------------------- conversions */

var order = "";
var p1 = { toString: function () { order += "1"; return "a"; } };
var p2 = { toString: function () { order += "2"; return "b"; } };
var body = { toString: function () { order += "body"; return "return a + b"; } };
check ("converted texts", Function (p1, p2, body) (1, 2), 3);
check ("conversion order", order, "12body");
order = "";
var failing = { toString: function () { order += "x"; throw new TypeError ("no"); } };
check ("a failing conversion", error_name (function () { Function (failing, p2, body); }), "TypeError");
check ("later texts not converted", order, "x");

/* ---------------------------------------------------- scope and this */

var seen = "global";
var inner = (function () { var seen = "local"; return Function ("return seen"); }) ();
check ("runs in the global scope", inner (), "global");
check ("sloppy this is the global object", Function ("return this") () === this, true);
check ("strict this stays undefined", Function ("'use strict'; return this") (), undefined);
Function ("made_global = 5") ();
check ("assigns globals", made_global, 5);
check ("its own declarations stay inside", (Function ("var hidden_var = 1") (), typeof hidden_var), "undefined");
check ("prototype of the made function", Object.getPrototypeOf (Function ("")), Function.prototype);
check ("made functions construct", new (Function ("this.v = 3")) ().v, 3);
check ("Function.length", Function.length, 1);
check ("Function.prototype.constructor", Function.prototype.constructor, Function);
check ("instanceof", Function ("") instanceof Function, true);

finish ();
