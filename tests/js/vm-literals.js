// Object and array literals, property reads and writes on every kind of
// base, declarations and the remaining statement forms.

/* ---------------------------------------------------------------- arrays */

var arr = [1, 2, 3];
check ("array length", arr.length, 3);
check ("array element", arr[1], 2);

var holes = [1, , 3, , ];
check ("holes length", holes.length, 4);
check ("hole absent", 1 in holes, false);
check ("hole read", holes[1], undefined);
check ("after hole", holes[2], 3);

var only_holes = [, , ,];
check ("only holes", only_holes.length, 3);
check ("only holes absent", 0 in only_holes, false);

var big = [];
for (var i = 0; i < 300; i++)
{
  big[i] = i * 2;
}
check ("grown array", big.length, 300);
check ("grown element", big[299], 598);

var long_literal = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                    25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,
                    48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69];
check ("long literal", long_literal.length, 70);
check ("long literal last", long_literal[69], 69);

var nested = [[1, [2, [3]]], { a: [4] }];
check ("nested arrays", nested[0][1][1][0] + nested[1].a[0], 7);

var objects_in_array = [{ v: 1 }, { v: 2 }];
objects_in_array[0].v = 10;
check ("object in array", objects_in_array[0].v + objects_in_array[1].v, 12);

arr[10] = "far";
check ("sparse write length", arr.length, 11);
arr.length = 2;
check ("truncated", arr[2], undefined);

/* --------------------------------------------------------------- objects */

var obj = { a: 1, "b c": 2, 3: "three", 1.5: "one and a half" };
check ("named", obj.a, 1);
check ("quoted", obj["b c"], 2);
check ("numeric key", obj[3], "three");
check ("numeric key as string", obj["3"], "three");
check ("fraction key", obj["1.5"], "one and a half");

var dup = { k: 1, k: 2 };
check ("duplicate key", dup.k, 2);

var key = "dyn";
obj[key] = "dynamic";
check ("computed write", obj.dyn, "dynamic");
obj[key + "2"] = "concat";
check ("computed concat", obj["dyn2"], "concat");
obj[4] = "four";
check ("integer write", obj["4"], "four");
obj[-1] = "minus";
check ("negative key", obj["-1"], "minus");
obj[0.5] = "half";
check ("fraction write", obj["0.5"], "half");

var key_object = { toString: function () { return "from toString"; } };
obj[key_object] = 1;
check ("object key", obj["from toString"], 1);

var chain = { a: { b: { c: "deep" } } };
check ("chain", chain.a.b.c, "deep");
chain.a.b.c = "changed";
check ("chain write", chain.a.b.c, "changed");

function Proto () {}
Proto.prototype.shared = "from prototype";
var inst = new Proto ();
check ("inherited read", inst.shared, "from prototype");
inst.shared = "own";
check ("own shadows", inst.shared, "own");
check ("prototype kept", Proto.prototype.shared, "from prototype");

check ("missing property", obj.nothing, undefined);

/* ------------------------------------------------- primitives as bases */

check ("string length", "hello".length, 5);
check ("string index", "hello"[1], "e");
var str = "abc";
str.x = 5;
check ("write to primitive is lost", str.x, undefined);

var undefined_base_error = null;
try
{
  var u;
  u.x = 1;
}
catch (e)
{
  undefined_base_error = e;
}
check ("write to undefined", undefined_base_error instanceof TypeError, true);

var null_read_error = null;
try
{
  var n = null;
  n[0];
}
catch (e)
{
  null_read_error = e;
}
check ("read from null", null_read_error instanceof TypeError, true);

var order = "";
try
{
  var nb = null;
  nb[(order += "k", "key")] = (order += "v", 1);
}
catch (e)
{
  order += "!";
}
check ("operands before the failed store", order, "kv!");

/* ---------------------------------------------------------- declarations */

check ("hoisted function", hoisted (), "hoisted");
function hoisted ()
{
  return "hoisted";
}

check ("hoisted var", typeof later_var, "undefined");
var later_var = 1;

function shadowing (a)
{
  var a;
  return a;
}
check ("var keeps parameter", shadowing (5), 5);

function redeclared ()
{
  return 1;
}
function redeclared ()
{
  return 2;
}
check ("last declaration wins", redeclared (), 2);

function inner_declarations ()
{
  return typeof inner;
  function inner () {}
}
check ("inner declaration", inner_declarations (), "function");

function duplicate_params (a, a)
{
  return a;
}
check ("duplicate parameters", duplicate_params (1, 2), 2);

function register_call ()
{
  "use strict";
  function g ()
  {
    return this;
  }
  var r = g;
  return r ();
}
check ("call through a register", register_call (), undefined);

/* -------------------------------------------------- other statement forms */

var branch = "";
if (0)
{
  branch = "then";
}
else if ("")
{
  branch = "else if";
}
else
{
  branch = "else";
}
check ("if chain", branch, "else");

var loops = 0;
for (;;)
{
  if (++loops == 3)
  {
    break;
  }
}
check ("for without parts", loops, 3);

;;;
debugger;

var conditional = 0;
conditional = conditional ? "a" : conditional === 0 ? "zero" : "b";
check ("nested conditional", conditional, "zero");

var thrown_type = "";
function thrower ()
{
  throw new SyntaxError ();
}
try
{
  thrower ();
}
catch (err)
{
  thrown_type = err instanceof SyntaxError ? "syntax" : "other";
}
check ("throw statement", thrown_type, "syntax");

function no_value ()
{
  return;
}
check ("return without value", no_value (), undefined);

function falls_off ()
{
}
check ("no return", falls_off (), undefined);

var comma_for = "";
for (var x = 0, y = 10; x < 3; x++, y--)
{
  comma_for += x + y;
}
check ("comma in for", comma_for, "101010");

/* A raw NUL is a source character like any other inside comments, string and
 * regular-expression literals, and an unexpected character between tokens.
 * Source text, then its value or the error it raises. */
var nul_cases = [
  ["/*\u0000*/ 1", 1],
  ["/*\n\u0000\n*/ 3", 3],
  ["//\u0000\n 2", 2],
  ["// a\u0000b", undefined],
  ["'\u0000'.length", 1],
  ["/\u0000/.source.length", 1],
  ["/\u0000/.test ('a\u0000')", true],
  ["/[\u0000]/.test ('\u0000')", true],
  ["/a\\\u0000/.test ('a\u0000')", true],
  ["/\u0000x/g.toString ().length", 5],
  ["/**\u0000/ 4", "SyntaxError"],
  ["1 \u0000 2", "SyntaxError"],
  ["\u0000", "SyntaxError"],
  ["var a\u0000 = 1", "SyntaxError"]
];
for (var i = 0; i < nul_cases.length; i++)
{
  var nc = nul_cases[i];
  var got;
  try
  {
    got = eval (nc[0]);
  }
  catch (e)
  {
    got = error_name (function () { throw e; });
  }
  check ("NUL in " + harness_text (nc[0]), got, nc[1]);
}

finish ();
