// Array.prototype routines on huge lengths with few elements: each routine
// walks the elements that exist, and still sees what prototypes, getters and
// callbacks add on the way.

/* 64-bit numbers hold every index exactly; 32-bit ones only those below
 * 2^24, so there the huge length is 2^24 - 1 and the far index below it. */
var HUGE = wide ? 4294967295 : 16777215;
var FAR = wide ? 4000000000 : 16000000;
var AP = Array.prototype;

function huge ()
{
  var o = { length: HUGE, 3: "a", 1000000: "b" };
  o[FAR] = "c";
  return o;
}

/* --------------------------------------------------------------- searches */

check ("indexOf", AP.indexOf.call (huge (), "c"), FAR);
check ("indexOf missing", AP.indexOf.call (huge (), "x"), -1);
check ("indexOf from", AP.indexOf.call (huge (), "b", 1000001), -1);
check ("lastIndexOf", AP.lastIndexOf.call (huge (), "a"), 3);
check ("lastIndexOf missing", AP.lastIndexOf.call (huge (), "x"), -1);

var arr = [];
arr[HUGE - 1] = "end";
arr[2] = "start";
check ("array indexOf", arr.indexOf ("end"), HUGE - 1);
check ("array lastIndexOf", arr.lastIndexOf ("start"), 2);

/* ---------------------------------------------------------------- walks */

var seen = [];
AP.forEach.call (huge (), function (v, i) { seen.push (v + i); });
check ("forEach", seen.join (), "a3,b1000000,c" + FAR);
check ("every", AP.every.call (huge (), function (v) { return typeof v === "string"; }), true);
check ("some", AP.some.call (huge (), function (v) { return v === "c"; }), true);
check ("filter", AP.filter.call (huge (), function () { return true; }).join (), "a,b,c");
check ("reduce", AP.reduce.call (huge (), function (a, v) { return a + v; }), "abc");
check ("reduceRight", AP.reduceRight.call (huge (), function (a, v) { return a + v; }), "cba");
throws ("reduce of no element", function () { AP.reduce.call ({ length: HUGE }, function () {}); }, TypeError);
var mapped = AP.map.call ({ length: 5000000, 4999999: 1 }, function (v) { return v + 1; });
check ("map", mapped.length + ":" + mapped[4999999], "5000000:2");

/* elements added by a callback ahead of the walk are visited */
var added = [];
AP.forEach.call ({ length: HUGE, 0: 0 }, function (v, i, o)
{
  added.push (i);
  if (i < FAR / 4 * 3)
  {
    o[i + FAR / 4] = v + 1;
  }
});
check ("callback adds ahead", added.join (), [0, FAR / 4, FAR / 2, FAR / 4 * 3].join ());

/* and so are elements behind a getter or in a prototype */
function Base ()
{
}
Base.prototype[FAR / 2] = "proto";
var derived = new Base ();
derived.length = HUGE;
derived[10] = "own";
check ("prototype element found", AP.indexOf.call (derived, "proto"), FAR / 2);
check ("prototype element joined", AP.filter.call (derived, function () { return true; }).join (), "own,proto");

var late = { length: HUGE, get 5 () { this[FAR - 7] = "late"; return "g"; } };
check ("getter adds ahead", AP.indexOf.call (late, "late"), FAR - 7);

/* String objects and arguments answer indices without stored properties */
check ("string this", AP.indexOf.call ("abc", "c"), 2);
check ("arguments", (function () { arguments.length = HUGE; arguments[FAR] = 1; return AP.lastIndexOf.call (arguments, "q"); }) ("q"), 0);

/* ----------------------------------------------------------- texts */

check ("join with empty separator", AP.join.call ({ length: HUGE, 7: "x" }, ""), "x");
throws ("join too long", function () { AP.join.call ({ length: 4294967040 }); }, RangeError);
var long_array = [];
long_array[4294967040] = 1;
throws ("join too long array", function () { long_array.join (); }, RangeError);
var join_late = { length: HUGE, get 3 () { this[FAR] = "late"; return ""; } };
for (var e = 0; e < 100; e++)
{
  join_late[10 + e] = "";
}
check ("join sees what a getter adds", AP.join.call (join_late, ""), "late");
check ("join of a long sparse array", AP.join.call ({ length: 1000001, 0: "a", 1000000: "b" }, "").length, 2);
check ("join counts separators", AP.join.call ({ length: 2000001 }).length, 2000000);
check ("toLocaleString with empty elements", AP.toLocaleString.call ({ length: 1000000, 5: "x" }).length, 1000000);

/* ------------------------------------------------------------ moves */

var sl = AP.slice.call (huge (), 999999, 1000001);
check ("slice", sl.length + ":" + sl[1], "2:b");
var sl_end = AP.slice.call (huge (), -HUGE + 1000000);
check ("slice to the end", sl_end[0] + sl_end[FAR - 1000000], "bc");

var rv = huge ();
AP.reverse.call (rv);
check ("reverse moved", rv[HUGE - 4] + rv[HUGE - 1000001] + rv[HUGE - FAR - 1], "abc");
check ("reverse cleared", (3 in rv) || (1000000 in rv) || (FAR in rv), false);

var sh = huge ();
check ("shift", AP.shift.call (sh), undefined);
check ("shift moved", sh[2] + sh[999999] + sh[FAR - 1], "abc");
check ("shift cleared", (3 in sh) || (1000000 in sh) || (FAR in sh), false);
check ("shift length", sh.length, HUGE - 1);

var sp = huge ();
var removed = AP.splice.call (sp, 2, 999998);
check ("splice removed", removed[1] + removed.length, "a2");
check ("splice moved", sp[2] + sp[FAR - 999998], "bc");
check ("splice cleared", (3 in sp) || (1000000 in sp) || (FAR in sp), false);
check ("splice length", sp.length, HUGE - 999998);

var sp_in = { length: HUGE - 10, 3: "a" };
sp_in[FAR] = "c";
AP.splice.call (sp_in, 1, 0, "x", "y");
check ("splice insert moved", sp_in[1] + sp_in[2] + sp_in[5] + sp_in[FAR + 2], "xyac");
check ("splice insert cleared", (3 in sp_in) || (FAR in sp_in), false);

var sp_all = huge ();
check ("splice everything", AP.splice.call (sp_all, 0).length, FAR + 1);
check ("splice everything cleared", (3 in sp_all) || (1000000 in sp_all) || (FAR in sp_all), false);

var un = { length: HUGE - 10, 3: "a" };
un[FAR] = "c";
check ("unshift", AP.unshift.call (un, "u"), HUGE - 9);
check ("unshift moved", un[0] + un[4] + un[FAR + 1], "uac");
check ("unshift cleared", (3 in un) || (FAR in un), false);

var ar = [];
ar.length = FAR;
ar[FAR - 1] = "last";
check ("pop", ar.pop (), "last");
check ("pop length", ar.length, FAR - 1);
ar.length = 0;

/* concat copies a long array by its elements, and a result past the last index fails on its length */
var long_source = [];
long_source.length = FAR;
long_source[5] = "x";
long_source[FAR - 1] = "y";
var joined = long_source.concat (["z"], "w");
check ("concat of a long array", joined.length + ":" + joined[5] + joined[FAR - 1] + joined[FAR] + joined[FAR + 1],
       (FAR + 2) + ":xyzw");
check ("concat keeps the holes", 6 in joined, false);
if (wide)
{
  var full_source = [];
  full_source.length = 4294967295;
  full_source[7] = 1;
  throws ("concat past the last index", function () { full_source.concat (1); }, RangeError);
  throws ("concat of two long arrays", function () { full_source.concat (full_source); }, RangeError);
}

/* a replacer list is read by its elements, prototypes and getters included */
if (typeof JSON === "object")
{
  var names = [];
  names.length = HUGE;
  names[FAR] = "b";
  names[2] = "a";
  check ("long replacer list", JSON.stringify ({ a: 1, b: 2, c: 3 }, names), '{"a":1,"b":2}');
  var names_inherit = [];
  names_inherit.length = HUGE;
  Object.defineProperty (names_inherit, FAR, { get: function () { return "a"; } });
  AP[1] = "c";
  check ("replacer list through prototype and getter", JSON.stringify ({ a: 1, c: 3 }, names_inherit), '{"c":3,"a":1}');
  delete AP[1];
}

/* a non-configurable element stops a move with a TypeError */
if (typeof Object === "function" && typeof Object.defineProperty === "function")
{
  var fixed = { length: HUGE };
  Object.defineProperty (fixed, FAR / 2, { value: 1, writable: true, configurable: false });
  throws ("delete refused on the way", function () { AP.shift.call (fixed); }, TypeError);
  check ("element before stays moved", fixed[FAR / 2 - 1], 1);
}

finish ();
