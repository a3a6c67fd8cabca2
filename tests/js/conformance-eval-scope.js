// Where direct eval code declares its names: in the caller's variable scope,
// past with objects and catch clauses, while its other references still go
// through the caller's current environment.

var holder = {};

var cases = [
  /* name, function called without arguments, expected result */
  [ "var under with", function () { with (holder) { eval ("var v1 = 2"); } return v1; }, 2 ],
  [ "function under with", function () { with (holder) { eval ("function f1 () { return 7; }"); } return f1 (); }, 7 ],
  [ "var under catch", function () { try { throw 1; } catch (e) { eval ("var c1 = 5"); } return c1; }, 5 ],
  [ "function under catch", function () { try { throw 1; } catch (e) { eval ("function c2 () { return 6; }"); } return c2 (); }, 6 ],
  [ "var of the catch parameter's name",
    function () { var r; try { throw 1; } catch (e) { eval ("var e = 5"); r = e; } return r + "," + e; }, "5,undefined" ],
  [ "catch inside with inside with",
    function () { with (holder) { try { throw 0; } catch (k) { with ({}) { eval ("var d1 = 9; function d2 () {}"); } } }
                  return d1 + typeof d2; }, "9function" ],
  [ "eval in a nested function stays there",
    function () { with (holder) { (function () { eval ("var n1 = 1"); }) (); } return typeof n1; }, "undefined" ],
  [ "the existing var is kept", function () { var x = 1; with ({}) { eval ("var x"); } return x; }, 1 ],
  [ "assignment reaches the with object",
    function () { var o = { w: 0 }; with (o) { eval ("var w = 1"); } return o.w + "," + typeof w; }, "1,undefined" ],
  [ "function declaration passes the with object",
    function () { var o = { g1: 0 }; with (o) { eval ("function g1 () {}"); } return o.g1 + "," + typeof g1; }, "0,function" ],
  [ "eval declarations can be deleted", function () { with (holder) { eval ("var q1 = 1"); } return delete q1; }, true ],
  [ "strict eval keeps its own", function () { with (holder) { eval ("'use strict'; var s1 = 1"); } return typeof s1; }, "undefined" ],
  [ "indirect eval under with declares globals",
    function () { var ev = eval; with (holder) { ev ("var scope_global1 = 3"); } return scope_global1; }, 3 ],
  /* a function expression's name is shadowed by the vars of its body, also eval's */
  [ "var of the own name", function f () { eval ("var f = 3"); return f; }, 3 ],
  [ "function of the own name", function f () { eval ("function f () { return 4; }"); return f (); }, 4 ],
  [ "own name without a var", function f () { return eval ("typeof f"); }, "function" ],
  [ "own name in a closure", function f () { return (function () { return typeof f; }) (); }, "function" ],
  [ "own name cannot be deleted", function f () { return delete f; }, false ]
];

for (var i = 0; i < cases.length; i++)
{
  var result;

  try
  {
    result = cases[i][1] ();
  }
  catch (e)
  {
    result = "threw " + e;
  }
  check (cases[i][0], result, cases[i][2]);
}

check ("nothing landed on the with object", Object.keys (holder).join (), "");

/* the same at the global level */
with (holder)
{
  eval ("var scope_gv = 2; function scope_gf () { return 8; }");
}
try
{
  eval ("throw 1");
}
catch (e)
{
  eval ("var scope_gc = 4");
}
check ("global var under with", typeof scope_gv === "undefined" ? "absent" : scope_gv, 2);
check ("global function under with", typeof scope_gf === "function" ? scope_gf () : "absent", 8);
check ("global var under catch", typeof scope_gc === "undefined" ? "absent" : scope_gc, 4);
check ("global names stay off the with object", "scope_gv" in holder || "scope_gf" in holder, false);

var strict_assignment = error_name (function f () { "use strict"; f = 1; });
check ("strict assignment to the own name", strict_assignment, "TypeError");

finish ();
