// A named function expression's own name, and the variables of its body that
// share that name.

var cases = [
  /* name, function expression called without arguments, expected result */
  [ "var with a value", function f () { var f = 1; return f; }, 1 ],
  [ "var without a value", function f () { var f; return typeof f; }, "undefined" ],
  [ "var read before it", function f () { var r = typeof f; var f = 1; return r + f; }, "undefined1" ],
  [ "var after the return", function f () { return typeof f; var f; }, "undefined" ],
  [ "var then assignment", function f () { var f; f = 2; return f; }, 2 ],
  [ "strict var", function f () { "use strict"; var f; f = 6; return f; }, 6 ],
  [ "var seen by a closure", function f () { var f = 1; return (function () { return f; }) (); }, 1 ],
  [ "for-in var", function f () { for (var f in { k: 1 }); return f; }, "k" ],
  [ "var inside with", function f () { with ({}) { var f = 8; } return f; }, 8 ],
  [ "var of a function", function f () { var f = function () { return "shadow"; }; return f (); }, "shadow" ],
  [ "var before a declaration", function f () { var f; function f () { return 3; } return f (); }, 3 ],
  [ "declaration before a var", function f () { function f () { return 4; } var f; return f (); }, 4 ],
  [ "catch parameter and var", function f () { try { throw 1; } catch (f) { var f = 9; } return typeof f; }, "undefined" ],
  /* without a var the name still denotes the function and cannot be changed */
  [ "assignment alone", function f () { f = 1; return typeof f; }, "function" ],
  [ "name in a closure", function f () { return (function () { return typeof f; }) (); }, "function" ],
  [ "parameter of the name", function f (f) { return typeof f; }, "undefined" ]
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
    result = "threw " + e.name;
  }

  check (cases[i][0], result, cases[i][2]);
}

check ("recursion through the name", (function f (n) { return n ? f (n - 1) + 1 : 0; }) (5), 5);

var strictAssignment = "none";

try
{
  (function f () { "use strict"; f = 1; }) ();
}
catch (e)
{
  strictAssignment = e.name;
}

check ("strict assignment to the name", strictAssignment, "TypeError");

finish ();
