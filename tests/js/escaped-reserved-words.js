// Identifiers written with \u escapes: one that spells a reserved word is
// that word, so it is neither an identifier nor a keyword (a SyntaxError);
// after a dot and as a property name any IdentifierName stands, escaped or not.

var rows = [
  /* source given to eval, its completion value or the error's name */
  [ "var \\u0062reak = 1", "SyntaxError" ],
  [ "var \\u0069f", "SyntaxError" ],
  [ "var i\\u0066", "SyntaxError" ],
  [ "\\u0069f (1) {}", "SyntaxError" ],
  [ "var \\u006eull", "SyntaxError" ],
  [ "var x = \\u0074rue", "SyntaxError" ],
  [ "\\u0074his", "SyntaxError" ],
  [ "var \\u0065num", "SyntaxError" ],
  [ "var \\u0063lass", "SyntaxError" ],
  [ "function \\u0064elete () {}", "SyntaxError" ],
  [ "try {} catch (\\u0066or) {}", "SyntaxError" ],
  /* words reserved only in strict code, as unescaped */
  [ "var \\u0069mplements = 1; \\u0069mplements", 1 ],
  [ "var l\\u0065t = 2; let", 2 ],
  [ "'use strict'; var \\u0069mplements", "SyntaxError" ],
  [ "'use strict'; var l\\u0065t", "SyntaxError" ],
  [ "function f (\\u0079ield) { 'use strict'; }", "SyntaxError" ],
  /* property names */
  [ "var o = { \\u0069f: 1 }; o.if", 1 ],
  [ "var o = {}; o.\\u0069f = 2; o['if']", 2 ],
  [ "var o = { get \\u0069f () { return 3; } }; o.if", 3 ],
  [ "var o = { \\u0074his: 4 }; o.t\\u0068is", 4 ],
  [ "'use strict'; var o = { \\u0069mplements: 5 }; o.implements", 5 ],
  /* identifiers that only contain a reserved word */
  [ "var \\u0069fx = 6; ifx", 6 ],
  [ "var a\\u0069f = 7; aif", 7 ],
  [ "var \\u0069nstanceofx = 8; instanceofx", 8 ],
  [ "var \\u00e9 = 9; \\u00e9", 9 ],
  [ "var \\u0061b = 10; ab", 10 ],
];
for (var i = 0; i < rows.length; i++)
{
  var got;
  try
  {
    got = eval (rows[i][0]);
  }
  catch (e)
  {
    got = e instanceof SyntaxError ? "SyntaxError" : "other: " + e;
  }
  check (rows[i][0], got, rows[i][1]);
}

finish ();
