// Array and Array.prototype: construction, every routine's main path, holes,
// generic array-likes, callbacks that throw, and text forms of arrays.

/* Text of a value with holes shown as "_" and the length at the end. */
function show (a)
{
  var parts = [];
  for (var i = 0; i < a.length; i++)
  {
    parts[i] = (i in a) ? String (a[i]) : "_";
  }
  return "[" + parts.join (" ") + "]/" + a.length;
}

/* ------------------------------------------------------------- constructor */

check ("Array(3)", show (Array (3)), "[_ _ _]/3");
check ("new Array(3) has no 0", 0 in new Array (3), false);
check ("Array('3')", show (Array ("3")), "[3]/1");
check ("Array()", show (Array ()), "[]/0");
check ("new Array(1,2)", show (new Array (1, 2)), "[1 2]/2");
throws ("Array(2.5)", function () { Array (2.5); }, RangeError);
throws ("Array(-1)", function () { new Array (-1); }, RangeError);
check ("Array.length", Array.length, 1);
check ("prototype link", Array.prototype.isPrototypeOf ([]), true);
check ("constructor", Array.prototype.constructor === Array, true);
check ("prototype length", Array.prototype.length, 0);
check ("isArray []", Array.isArray ([]), true);
check ("isArray prototype", Array.isArray (Array.prototype), true);
check ("isArray arguments", (function () { return Array.isArray (arguments); }) (), false);
check ("isArray array-like", Array.isArray ({ length: 0 }), false);
check ("isArray no argument", Array.isArray (), false);
var enumerated = 0;
for (var key in Array.prototype)
{
  enumerated++;
}
check ("methods not enumerable", enumerated, 0);

var lengths = { concat: 1, join: 1, pop: 0, push: 1, reverse: 0, shift: 0, slice: 2, sort: 1, splice: 2,
                unshift: 1, indexOf: 1, lastIndexOf: 1, every: 1, some: 1, forEach: 1, map: 1, filter: 1,
                reduce: 1, reduceRight: 1, toString: 0, toLocaleString: 0 };
for (var name in lengths)
{
  check ("length of " + name, Array.prototype[name].length, lengths[name]);
}

/* --------------------------------------------------------- text of arrays */

check ("toString", [1, 2].toString (), "1,2");
check ("nested toString", [1, [2, [3, 4]], []].toString (), "1,2,3,4,");
check ("join of null and undefined", [null, undefined, 1].join (), ",,1");
check ("join(undefined)", [1, 2].join (undefined), "1,2");
check ("join empty", [].join ("x"), "");
check ("join separator", [1, 2, 3].join (" - "), "1 - 2 - 3");
check ("join holes", [, 1, , 2, ,].join ("."), ".1..2.");
check ("join separator object", [1, 2].join ({ toString: function () { return "+"; } }), "1+2");
check ("join non-ASCII", ["\u00e9", "\u4e2d"].join ("\u2028"), "\u00e9\u2028\u4e2d");
check ("join array-like", Array.prototype.join.call ({ length: 3, 0: "a", 2: "c" }, "|"), "a||c");
check ("join string", Array.prototype.join.call ("abc", "-"), "a-b-c");
function Inherits ()
{
  this.length = 3;
}
Inherits.prototype[1] = "p";
check ("join inherited element", Array.prototype.join.call (new Inherits ()), ",p,");
var non_callable_join = [1, 2];
non_callable_join.join = 5;
check ("toString without join", non_callable_join.toString (), "[object Array]");
check ("toString of array-like", Array.prototype.toString.call ({ join: function () { return "J"; } }), "J");
String.prototype.join = function () { "use strict"; return typeof this; };
check ("toString of primitive passes it on", Array.prototype.toString.call ("s"), "string");
delete String.prototype.join;
check ("toString of plain object", Array.prototype.toString.call ({}), "[object Object]");
throws ("toString of null", function () { Array.prototype.toString.call (null); }, TypeError);
throws ("join of undefined", function () { Array.prototype.join.call (undefined); }, TypeError);

var cyclic = [1, 2];
cyclic.push (cyclic);
throws ("join of a cyclic array stops", function () { cyclic.join (); }, RangeError);

var order = [];
var noisy = { toString: function () { order.push ("e"); return "E"; } };
check ("join element conversions", [noisy, noisy].join (), "E,E");
check ("join element conversion count", order.length, 2);
throws ("join element that throws", function () { [1, { toString: function () { throw new TypeError (); } }].join (); },
        TypeError);

check ("toLocaleString", ["x", null, undefined, "a"].toLocaleString (), "x,,,a");
check ("toLocaleString empty", [].toLocaleString (), "");
var locale = { toLocaleString: function () { return "L"; } };
check ("toLocaleString calls", [locale, locale].toLocaleString (), "L,L");
throws ("toLocaleString not callable", function () { [{ toLocaleString: 1 }].toLocaleString (); }, TypeError);

/* ---------------------------------------------------------- concat, slice */

check ("concat", show ([1, 2].concat ([3, [4]], 5)), "[1 2 3 4 5]/5");
check ("concat holes", show ([1, , 3].concat ([, 5])), "[1 _ 3 _ 5]/5");
check ("concat trailing hole", show ([1, ,].concat ()), "[1 _]/2");
check ("concat array-like is one value", [].concat ({ length: 2, 0: 1 }).length, 1);
check ("concat of a non-array this", show (Array.prototype.concat.call ("s", 8)), "[s 8]/2");
check ("concat new array", [1].concat () !== [1], true);

check ("slice(-2)", show ([1, 2, 3].slice (-2)), "[2 3]/2");
check ("slice hole at end", [1, , ].slice (0).length, 1);
check ("slice hole inside", show ([1, , 3].slice (0)), "[1 _ 3]/3");
check ("slice range", show ([1, 2, 3, 4].slice (1, -1)), "[2 3]/2");
check ("slice empty range", show ([1, 2, 3].slice (2, 1)), "[]/0");
check ("slice NaN start", show ([1, 2].slice ("x")), "[1 2]/2");
check ("slice beyond", show ([1, 2].slice (5)), "[]/0");
check ("slice fractions", show ([1, 2, 3, 4].slice (1.7, 3.2)), "[2 3]/2");
check ("slice array-like", show (Array.prototype.slice.call ({ length: 3, 0: "a", 2: "c" })), "[a _ c]/3");
check ("slice arguments", show ((function () { return Array.prototype.slice.call (arguments, 1); }) (1, 2, 3)),
       "[2 3]/2");
check ("slice string", show (Array.prototype.slice.call ("abc", 1)), "[b c]/2");
var slice_order = [];
Array.prototype.slice.call ({ length: 2 }, { valueOf: function () { slice_order.push ("s"); return 0; } },
                            { valueOf: function () { slice_order.push ("e"); return 1; } });
check ("slice converts start then end", slice_order.join (), "s,e");

/* ------------------------------------------------- push, pop, shift, unshift */

var p = [1];
check ("push result", p.push (2, 3), 3);
check ("push", show (p), "[1 2 3]/3");
check ("push nothing", p.push (), 3);
check ("pop", p.pop (), 3);
check ("pop leaves", show (p), "[1 2]/2");
check ("empty pop", [].pop (), undefined);
var plain = {};
check ("pop of plain object", Array.prototype.pop.call (plain), undefined);
check ("pop sets length", plain.length, 0);
var plain_shift = { length: "x" };
check ("shift of plain object", Array.prototype.shift.call (plain_shift), undefined);
check ("shift sets length", plain_shift.length, 0);
var like = { length: 2, 0: "a", 1: "b" };
check ("push array-like", Array.prototype.push.call (like, "c"), 3);
check ("push array-like element", like[2], "c");
check ("pop array-like", Array.prototype.pop.call (like), "c");
check ("pop array-like removes", 2 in like, false);
check ("pop array-like length", like.length, 2);

var s = [1, , 3];
check ("shift", s.shift (), 1);
check ("shift moves holes", show (s), "[_ 3]/2");
check ("unshift result", s.unshift (0, 1), 4);
check ("unshift", show (s), "[0 1 _ 3]/4");
check ("unshift nothing", [1, 2].unshift (), 2);
check ("unshift array-like", Array.prototype.unshift.call ({ length: 1, 0: "x" }, "w"), 2);
var put_log = [];
var written_back = { length: 1, get 0 () { return "v"; }, set 0 (x) { put_log.push (x); } };
check ("unshift without arguments", Array.prototype.unshift.call (written_back), 1);
check ("unshift without arguments writes back", put_log.join (), "v");

/* the Object constructor may be absent in a trimmed build */
var has_object = typeof Object === "function" && typeof Object.freeze === "function";

if (has_object)
{
  var frozen = Object.freeze ([1, 2]);
  throws ("push on frozen", function () { frozen.push (3); }, TypeError);
  throws ("pop on frozen", function () { frozen.pop (); }, TypeError);
  throws ("shift on frozen", function () { frozen.shift (); }, TypeError);
}

if (wide)
{
  var at_limit = { length: 4294967295 };
  check ("push past the last index", Array.prototype.push.call (at_limit, "v"), 4294967296);
  check ("push name past the last index", at_limit["4294967295"], "v");
  check ("push length past the last index", at_limit.length, 4294967296);
  var full = [];
  full.length = 4294967295;
  throws ("push onto a full array", function () { full.push (1); }, RangeError);
  check ("push onto a full array still writes", full[4294967295], 1);

  var unshift_limit = { length: 4294967295, 4294967294: "last" };
  check ("unshift past the last index", Array.prototype.unshift.call (unshift_limit, "first"), 4294967296);
  check ("unshift moved the last", unshift_limit["4294967295"], "last");
  check ("unshift first", unshift_limit[0], "first");
}

/* ----------------------------------------------------------------- reverse */

check ("reverse", show ([1, 2, 3].reverse ()), "[3 2 1]/3");
check ("reverse even", show ([1, 2, 3, 4].reverse ()), "[4 3 2 1]/4");
check ("reverse holes", show ([1, , 3, , ].reverse ()), "[_ 3 _ 1]/4");
var r = [1, 2];
check ("reverse returns this", r.reverse () === r, true);
check ("reverse array-like", show (Array.prototype.reverse.call ({ length: 3, 0: "a", 1: "b" })), "[_ b a]/3");

/* ------------------------------------------------------------------ splice */

var sp = [1, 2, 3, 4, 5];
check ("splice removed", show (sp.splice (1, 2, "a")), "[2 3]/2");
check ("splice left", show (sp), "[1 a 4 5]/4");
sp = [1, 2, 3, 4, 5];
check ("splice(1) removed", show (sp.splice (1)), "[2 3 4 5]/4");
check ("splice(1) left", show (sp), "[1]/1");
sp = [1, 2, 3];
check ("splice(0, NaN)", show (sp.splice (0, NaN)), "[]/0");
check ("splice(0, NaN) left", show (sp), "[1 2 3]/3");
check ("splice() removes nothing", show ([1, 2].splice ()), "[]/0");
sp = [1, 2, 3];
check ("splice insert", show (sp.splice (1, 0, "x", "y")), "[]/0");
check ("splice insert left", show (sp), "[1 x y 2 3]/5");
sp = [1, 2, 3, 4];
check ("splice negative start", show (sp.splice (-2, 1)), "[3]/1");
check ("splice negative start left", show (sp), "[1 2 4]/3");
sp = [1, 2, 3];
check ("splice -0 count", show (sp.splice (0, -0)), "[]/0");
check ("splice Infinity count", show (sp.splice (1, Infinity)), "[2 3]/2");
sp = [1, , 3, , 5];
check ("splice holes removed", show (sp.splice (0, 2)), "[1]/1"); /* the result's length is not written */
check ("splice holes moved", show (sp), "[3 _ 5]/3");
sp = [1, , 3];
sp.splice (1, 0, "n");
check ("splice holes moved up", show (sp), "[1 n _ 3]/4");
check ("splice array-like", show (Array.prototype.splice.call ({ length: 3, 0: "a", 1: "b", 2: "c" }, 1, 1)),
       "[b]/1");

/* Positions and counts go through ToInteger: nothing wraps at 2^32 and a
 * fraction is cut toward zero.  Each row: the call, what it returns. */
var conversions = [
  [ "splice count 2^32 + 1", function () { var a = [1, 2, 3]; return show (a.splice (0, 4294967297)) + " " + show (a); },
    "[1 2 3]/3 []/0" ],
  [ "splice count 2^32", function () { var a = [1, 2, 3]; return show (a.splice (1, 4294967296)) + " " + show (a); },
    "[2 3]/2 [1]/1" ],
  [ "splice count 1.9", function () { var a = [1, 2, 3]; return show (a.splice (0, 1.9)) + " " + show (a); },
    "[1]/1 [2 3]/2" ],
  [ "splice count 0.5", function () { return show ([1, 2, 3].splice (0, 0.5)); }, "[]/0" ],
  [ "splice start 2^32 + 1", function () { return show ([1, 2, 3].splice (4294967297, 1)); }, "[]/0" ],
  [ "splice start -2^32", function () { return show ([1, 2, 3].splice (-4294967296, 1)); }, "[1]/1" ],
  [ "splice start -1.5", function () { return show ([1, 2, 3].splice (-1.5, 1)); }, "[3]/1" ],
  [ "slice start 2^32 + 1", function () { return show ([1, 2, 3].slice (4294967297)); }, "[]/0" ],
  [ "slice end -2^32", function () { return show ([1, 2, 3].slice (0, -4294967296)); }, "[]/0" ],
  [ "slice end 2.5", function () { return show ([1, 2, 3].slice (0, 2.5)); }, "[1 2]/2" ],
  [ "indexOf from 2^32", function () { return [1, 2, 3].indexOf (1, 4294967296); }, -1 ],
  [ "indexOf from -2^32", function () { return [1, 2, 3].indexOf (1, -4294967296); }, 0 ],
  [ "indexOf from -0.5", function () { return [1, 2, 3].indexOf (1, -0.5); }, 0 ],
  [ "lastIndexOf from 2^32", function () { return [1, 2, 3].lastIndexOf (3, 4294967296); }, 2 ],
  [ "lastIndexOf from 2^32 + 1", function () { return [1, 2, 3].lastIndexOf (1, 4294967297); }, 0 ],
  [ "lastIndexOf from -2^32", function () { return [1, 2, 3].lastIndexOf (1, -4294967296); }, -1 ],
  [ "lastIndexOf from 2^31", function () { return [1, 2, 3].lastIndexOf (2, 2147483648); }, 1 ],
  [ "lastIndexOf from 1.9", function () { return [1, 2, 3].lastIndexOf (3, 1.9); }, -1 ],
  [ "lastIndexOf from -0.5", function () { return [1, 2, 3].lastIndexOf (1, -0.5); }, 0 ],
  [ "lastIndexOf from -1.5", function () { return [1, 2, 3].lastIndexOf (3, -1.5); }, 2 ],
  [ "lastIndexOf from Infinity", function () { return [1, 2, 3].lastIndexOf (3, Infinity); }, 2 ],
];
for (var i = 0; i < conversions.length; i++)
{
  check (conversions[i][0], conversions[i][1] (), conversions[i][2]);
}

/* ------------------------------------------------------ indexOf, lastIndexOf */

check ("indexOf", [1, 2, 3, 2].indexOf (2), 1);
check ("indexOf from", [1, 2, 3, 2].indexOf (2, 2), 3);
check ("indexOf negative from", [1, 2, 3, 2].indexOf (1, -3), -1);
check ("indexOf strict", [1, "1"].indexOf ("1"), 1);
check ("indexOf NaN", [NaN].indexOf (NaN), -1);
check ("indexOf skips holes", [, undefined].indexOf (undefined), 1);
check ("indexOf from beyond", [1].indexOf (1, 5), -1);
check ("indexOf empty does not convert", [].indexOf (1, { valueOf: function () { throw new Error (); } }), -1);
check ("indexOf array-like", Array.prototype.indexOf.call ({ length: 2, 1: "x" }, "x"), 1);
check ("lastIndexOf", [1, 2, 3, 2].lastIndexOf (2), 3);
check ("lastIndexOf from", [1, 2, 3, 2].lastIndexOf (2, 2), 1);
check ("lastIndexOf -Infinity", [1, 2, 3].lastIndexOf (3, -Infinity), -1);
check ("lastIndexOf NaN from", [1, 2, 3].lastIndexOf (1, NaN), 0);
check ("lastIndexOf negative", [1, 2, 3].lastIndexOf (2, -2), 1);
check ("lastIndexOf too negative", [1, 2, 3].lastIndexOf (1, -4), -1);
check ("lastIndexOf undefined from", [1, 2, 3].lastIndexOf (3, undefined), -1);
check ("lastIndexOf empty", [].lastIndexOf (1), -1);

/* ------------------------------------------------------------- callbacks */

var seen = [];
[1, , 3].forEach (function (v, i, o) { seen.push (v + "@" + i + (o.length === 3 ? "" : "?")); });
check ("forEach skips holes", seen.join (), "1@0,3@2");
var receiver = {};
var got_this;
[1].forEach (function () { got_this = this; }, receiver);
check ("forEach thisArg", got_this === receiver, true);
check ("forEach result", [1].forEach (function () {}), undefined);
check ("every", [1, 2, 3].every (function (v) { return v > 0; }), true);
check ("every stops", [1, 2, 3].every (function (v) { seen = v; return v < 2; }), false);
check ("every stopped at", seen, 2);
check ("every empty", [].every (function () { return false; }), true);
check ("some", [1, 2, 3].some (function (v) { return v === 2; }), true);
check ("some none", [1, 2, 3].some (function () { return 0; }), false);
check ("some empty", [].some (function () { return true; }), false);

var calls = 0;
var mapped = [1, , 3].map (function (v) { calls++; return v * 2; });
check ("map calls", calls, 2);
check ("map holes", show (mapped), "[2 _ 6]/3");
check ("map trailing hole keeps length", [1, , ].map (function (v) { return v; }).length, 2);
check ("filter", show ([1, 2, 3, 4].filter (function (v) { return v % 2; })), "[1 3]/2");
check ("filter keeps value read before the call",
       show ([1, 2].filter (function (v, i, o) { o[i] = "changed"; return true; })), "[1 2]/2");

var growing = [1, 2];
var visited = 0;
growing.forEach (function (v, i, o) { visited++; o.push (v); });
check ("forEach length read once", visited, 2);
var shrinking = [1, 2, 3];
visited = 0;
shrinking.forEach (function (v, i, o) { visited++; o.length = 1; });
check ("forEach deleted elements skipped", visited, 1);

throws ("forEach not callable", function () { [1].forEach (1); }, TypeError);
throws ("map not callable on empty", function () { [].map (null); }, TypeError);
throws ("every on null", function () { Array.prototype.every.call (null, function () {}); }, TypeError);

var thrown = new Error ("cb");
var thrown_count = 0;
try
{
  [1, 2, 3].map (function (v) { thrown_count++; if (v === 2) throw thrown; return v; });
}
catch (e)
{
  check ("callback error passes through", e === thrown, true);
}
check ("callback error stops the walk", thrown_count, 2);

var len_order = [];
try
{
  Array.prototype.forEach.call ({ get length () { len_order.push ("len"); return 1; } }, 5);
}
catch (e)
{
  len_order.push (e instanceof TypeError ? "TypeError" : "other");
}
check ("length read before callable check", len_order.join (), "len,TypeError");

function add (a, b) { return a + b; }
check ("reduce", [1, 2, 3].reduce (add), 6);
check ("reduce initial", [1, 2, 3].reduce (add, "x"), "x123");
check ("reduce single", [, 5].reduce (function () { throw new Error (); }), 5);
check ("reduce empty with initial", [].reduce (add, 0), 0);
throws ("reduce empty", function () { [].reduce (add); }, TypeError);
throws ("reduce holes only", function () { [, , ].reduce (add); }, TypeError);
/* An initial value that is given counts, also when it is undefined. */
check ("reduce empty undefined initial", [].reduce (add, undefined), undefined);
check ("reduceRight empty undefined initial", [].reduceRight (add, undefined), undefined);
check ("reduce undefined initial", [1, 2].reduce (function (a, b) { return a + "" + b; }, undefined), "undefined12");
check ("reduceRight undefined initial", [1, 2].reduceRight (function (a, b) { return a + "" + b; }, undefined),
       "undefined21");
check ("reduce holes only undefined initial", [, , ].reduce (add, undefined), undefined);
throws ("reduceRight holes only", function () { [, , ].reduceRight (add); }, TypeError);
throws ("reduceRight empty", function () { [].reduceRight (add); }, TypeError);
check ("reduce length 2^32 with initial", Array.prototype.reduce.call ({ length: 4294967296, 0: 1 }, add, "i"), "i");
throws ("reduce length 2^32", function () { Array.prototype.reduce.call ({ length: 4294967296, 0: 1 }, add); },
        TypeError);
throws ("reduce not callable", function () { [1].reduce ({}); }, TypeError);
check ("reduce arguments", [5, 6].reduce (function (a, v, i, o) { return a + "," + v + ":" + i + (o.length); }),
       "5,6:12");
check ("reduceRight", [1, 2, 3].reduceRight (add, ""), "321");
check ("reduceRight no initial", ["a", "b", "c"].reduceRight (add), "cba");
check ("reduceRight holes", [1, , 3, ].reduceRight (add, ""), "31");
check ("reduce array-like", Array.prototype.reduce.call ({ length: 3, 0: 1, 2: 3 }, add), 4);
check ("reduce this", [1, 2].reduce (function () { "use strict"; return this; }, 0), undefined);

/* ------------------------------------------------------------ getters */

var log = [];
var watched = {
  get length () { log.push ("length"); return 2; },
  get 0 () { log.push ("0"); return "a"; },
  get 1 () { log.push ("1"); return "b"; }
};
check ("join through getters", Array.prototype.join.call (watched), "a,b");
check ("join getter order", log.join (), "length,0,1");

throws ("getter error stops indexOf", function ()
{
  Array.prototype.indexOf.call ({ length: 2, get 0 () { throw new SyntaxError (); } }, 1);
}, SyntaxError);

finish ();
