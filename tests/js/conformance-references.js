// Stores through references: a boolean, number or string base reaches only
// setters on its wrapper's chain, which see the primitive itself as this.

function outcome (f)
{
  try
  {
    return "ok " + f ();
  }
  catch (e)
  {
    return e.name;
  }
}

var seen = "";

Object.defineProperty (Object.prototype, "strictSetter", {
  set: function (v) { "use strict"; seen += typeof this + v + ","; },
  configurable: true
});
Object.defineProperty (Object.prototype, "readOnly", {
  get: function () { return 1; },
  configurable: true
});
Object.defineProperty (Number.prototype, "plainData", { value: 1, writable: true, configurable: true });

var stores = [
  /* name, body of the store, outcome in strict code, outcome in sloppy code */
  [ "new name on a number", "(5).fresh = 1", "TypeError", "ok undefined" ],
  [ "new name on a boolean", "true.fresh = 1", "TypeError", "ok undefined" ],
  [ "new name on a string", "'ab'.fresh = 1", "TypeError", "ok undefined" ],
  [ "computed name", "'ab'['fr' + 'esh'] = 1", "TypeError", "ok undefined" ],
  [ "index beyond the string", "'ab'[5] = 1", "TypeError", "ok undefined" ],
  [ "index inside the string", "'ab'[0] = 'x'", "TypeError", "ok undefined" ],
  [ "string length", "'ab'.length = 0", "TypeError", "ok undefined" ],
  [ "inherited writable data", "(5).plainData = 2", "TypeError", "ok undefined" ],
  [ "inherited method", "(5).toString = 2", "TypeError", "ok undefined" ],
  [ "getter without setter", "'ab'.readOnly = 2", "TypeError", "ok undefined" ],
  [ "compound assignment", "var s = 'ab'; s.fresh += 1", "TypeError", "ok undefined" ],
  [ "postfix decrement", "var s = 'ab'; s.fresh--", "TypeError", "ok undefined" ],
  [ "this of a method called on a number", "(function () { this.x = 1; }).call (5)", "TypeError", "ok undefined" ],
  [ "setter reached", "return ((7).strictSetter = 3)", "ok 3", "ok 3" ],
  [ "read after the store", "var s = 'ab'; s.fresh = 1; return s.fresh", "TypeError", "ok undefined" ],
  [ "undefined base", "var u; u.x = 1", "TypeError", "TypeError" ],
  [ "null base", "var u = null; u[0] = 1", "TypeError", "TypeError" ]
];

for (var i = 0; i < stores.length; i++)
{
  check (stores[i][0] + " (strict)", outcome (Function ("'use strict'; " + stores[i][1])), stores[i][2]);
  check (stores[i][0] + " (sloppy)", outcome (Function (stores[i][1])), stores[i][3]);
}

seen = "";
(5).strictSetter = 1;
true.strictSetter = 2;
"s".strictSetter = 3;
(function () { "use strict"; (4).strictSetter = 4; }) ();
check ("setter sees the primitive", seen, "number1,boolean2,string3,number4,");

Object.defineProperty (Object.prototype, "throwingSetter", {
  set: function (v) { throw new RangeError (); },
  configurable: true
});
check ("setter error passes up", outcome (function () { (5).throwingSetter = 1; }), "RangeError");

delete Object.prototype.strictSetter;
delete Object.prototype.readOnly;
delete Object.prototype.throwingSetter;
delete Number.prototype.plainData;

finish ();
