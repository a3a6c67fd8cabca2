// Instructions on function locals (registers) and constants, which the
// interpreter runs whole from operands read in place: each case crosses an
// edge where that path must give way to, or agree with, the general one.

var MAX = wide ? 134217727 : 8388607;
var MIN = wide ? -134217728 : -8388607;

(function ()
{
  /* Comparisons read in place: NaN against itself, -0, boxes and integers. */
  var nan = NaN, zero = 0, negative_zero = -0, half = 0.5, one = 1, big = MAX;
  var pairs = [
    [ "NaN === itself", nan === nan, false ], [ "NaN !== itself", nan !== nan, true ],
    [ "NaN == itself", nan == nan, false ], [ "NaN < itself", nan < nan, false ],
    [ "NaN >= itself", nan >= nan, false ], [ "-0 === 0", negative_zero === zero, true ],
    [ "-0 < 0", negative_zero < zero, false ], [ "box < int", half < one, true ],
    [ "int >= box", one >= half, true ], [ "max > max - 1", big > big - 1, true ],
    [ "max + 1 > max", big + 1 > big, true ], [ "box <= constant", half <= 0.5, true ],
  ];
  for (var i = 0; i < pairs.length; i++)
  {
    check (pairs[i][0], pairs[i][1], pairs[i][2]);
  }

  /* Equality: one word is one value but for NaN, and strict equality of
   * texts, numbers and objects needs no conversion. */
  function self_unequal (a) { return a !== a; }
  function strictly (a, b) { return a === b; }
  function loosely (a, b) { return a == b; }
  var shared = {};
  check ("NaN argument !== itself", self_unequal (NaN), true);
  check ("box argument === itself", self_unequal (0.5), false);
  check ("object === itself", strictly (shared, shared), true);
  check ("object === another", strictly (shared, {}), false);
  check ("built text === literal", strictly ("a" + one, "a1"), true);
  check ("0 === -0", strictly (0, -0), true);
  check ("NaN === NaN", strictly (NaN, NaN), false);
  check ("1.5 === 1.5", strictly (1.5, 1.5), true);
  check ("object == itself", loosely (shared, shared), true);
  check ("1 == '1'", loosely (1, "1"), true);
  check ("NaN == itself", loosely (nan, nan), false);

  /* Equality on value words only where the words decide. */
  var nothing = null, missing, object = {}, text = "a", other = "a";
  check ("null == undefined", nothing == missing, true);
  check ("null === undefined", nothing === missing, false);
  check ("object === undefined", object === missing, false);
  check ("object !== null", object !== nothing, true);
  check ("equal texts ===", text === other, true);
  check ("text == 1 constant", "1" == 1, true);
  check ("this === undefined", this === undefined, false);
  check ("[] !== undefined", [] !== undefined, true);

  /* Arithmetic into registers, reusing boxes that belong to no one else. */
  var x = 0.25, y = x, z;
  x = x * 4;
  check ("box to integer result", x, 1);
  check ("copy untouched", y, 0.25);
  z = y / zero;
  check ("division by zero", z, Infinity);
  z = negative_zero * one;
  check ("-0 product", 1 / z, -Infinity);
  z = big + one;
  check ("sum past the direct range", z, MAX + 1);
  z = z - one;
  check ("and back", z, MAX);
  z = "s" + one;
  check ("string operand falls through", z, "s1");

  /* Increments at the ends of the direct range. */
  var up = MAX, down = MIN, step = 1.5;
  up++;
  down--;
  step++;
  check ("++ past max", up, MAX + 1);
  check ("-- past min", down, MIN - 1);
  check ("++ on a box", step, 2.5);
  ++up;
  check ("++ on the box it made", up, MAX + 2);
}) ();

(function ()
{
  /* Element reads: holes, the prototype chain, getters, non-arrays. */
  var array = [ 1, , 3 ], text = "xyz", index = 1, negative = -1, object = { 1: "one" };

  Array.prototype[1] = "inherited";
  check ("hole reads the prototype", array[index], "inherited");
  delete Array.prototype[1];
  check ("hole without it", array[index], undefined);
  Object.defineProperty (array, "2", { get: function () { return this.length; } });
  check ("getter element", array[2], 3);
  check ("past the end", array[7], undefined);
  check ("negative index", array[negative], undefined);
  check ("string element", text[index], "y");
  check ("object element", object[index], "one");
  throws ("element of undefined", function () { var nothing; return nothing[0]; }, TypeError);

  /* Element stores: appends, holes, frozen arrays. */
  var grow = [];
  for (var i = 0; i < 4; i++)
  {
    grow[i] = i * 0.5;
  }
  grow[6] = "far";
  check ("appended", grow.join (), "0,0.5,1,1.5,,,far");
  check ("length", grow.length, 7);
  var frozen = Object.freeze ([ 1, 2 ]);
  frozen[0] = 9;
  check ("frozen element kept", frozen[0], 1);
  throws ("strict frozen store", function () { "use strict"; frozen[0] = 9; }, TypeError);
  var setter_seen = null;
  Object.defineProperty (Array.prototype, "5", { set: function (v) { setter_seen = v; }, configurable: true });
  var short = [];
  short[5] = "through";
  delete Array.prototype[5];
  check ("inherited setter runs", setter_seen, "through");
  check ("no own element made", short.length, 0);
}) ();

(function ()
{
  /* Named stores and reads through this and through registers. */
  function Point (x) { this.x = x; this.twice = this.x * 2; }
  var p = new Point (1.5);
  check ("this stores", [ p.x, p.twice ].join (), "1.5,3");
  var proto = {};
  Object.defineProperty (proto, "fixed", { value: 1, writable: false });
  var child = Object.create (proto);
  child.fixed = 2;
  check ("read-only inherited kept", child.fixed, 1);
  throws ("strict read-only store", function () { "use strict"; child.fixed = 2; }, TypeError);
  throws ("strict store on undefined this", function () { "use strict"; this.x = 1; }, TypeError);
  throws ("store on null", function () { var nothing = null; nothing.x = 1; }, TypeError);
  check ("method on a number register", (function () { var n = 5; return n.toString (2); }) (), "101");
  check ("method on a constant", "abc".charAt (1), "b");

  /* a && b and a || b keep the deciding value. */
  var values = [ 0, 1, "", "s", null, undefined, NaN, {}, -0 ];
  var ands = [], ors = [];
  for (var i = 0; i < values.length; i++)
  {
    var v = values[i];
    ands.push (typeof (v && "and"));
    ors.push (typeof (v || "or"));
  }
  check ("&& results", ands.join (), "number,string,string,string,object,undefined,number,string,number");
  check ("|| results", ors.join (), "string,number,string,string,string,string,string,object,string");
}) ();
