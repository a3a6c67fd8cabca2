// Array.prototype routines on huge lengths with few elements: each routine
// walks the elements that exist, and still sees what prototypes, getters and
// callbacks add on the way.

var failures = 0;

function check (name, actual, expected)
{
  if (actual !== expected)
  {
    print ("FAIL " + name + ": got " + actual + ", expected " + expected);
    failures++;
  }
}

function throws (name, fn, type)
{
  try
  {
    fn ();
  }
  catch (e)
  {
    check (name, e instanceof type, true);
    return;
  }
  check (name + " (no throw)", false, true);
}

/* 64-bit numbers hold 2^32 - 1 exactly, 32-bit ones do not. */
var wide = 16777217 !== 16777216;
var HUGE = wide ? 4294967295 : 4294967040;
var AP = Array.prototype;

function huge ()
{
  return { length: HUGE, 3: "a", 1000000: "b", 4000000000: "c" };
}

/* --------------------------------------------------------------- searches */

check ("indexOf", AP.indexOf.call (huge (), "c"), 4000000000);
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
check ("forEach", seen.join (), "a3,b1000000,c4000000000");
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
  if (i < 3000000000)
  {
    o[i + 1000000000] = v + 1;
  }
});
check ("callback adds ahead", added.join (), "0,1000000000,2000000000,3000000000");

/* and so are elements behind a getter or in a prototype */
function Base ()
{
}
Base.prototype[2000000000] = "proto";
var derived = new Base ();
derived.length = HUGE;
derived[10] = "own";
check ("prototype element found", AP.indexOf.call (derived, "proto"), 2000000000);
check ("prototype element joined", AP.filter.call (derived, function () { return true; }).join (), "own,proto");

var late = { length: HUGE, get 5 () { this[3500000000] = "late"; return "g"; } };
check ("getter adds ahead", AP.indexOf.call (late, "late"), 3500000000);

/* String objects and arguments answer indices without stored properties */
check ("string this", AP.indexOf.call ("abc", "c"), 2);
check ("arguments", (function () { arguments.length = HUGE; arguments[3000000000] = 1; return AP.lastIndexOf.call (arguments, "q"); }) ("q"), 0);

/* ----------------------------------------------------------- texts */

check ("join with empty separator", AP.join.call ({ length: HUGE, 7: "x" }, ""), "x");
throws ("join too long", function () { AP.join.call ({ length: HUGE }); }, RangeError);
throws ("join too long array", function () { arr.join (); }, RangeError);
check ("join of a long sparse array", AP.join.call ({ length: 1000001, 0: "a", 1000000: "b" }, "").length, 2);
check ("join counts separators", AP.join.call ({ length: 2000001 }).length, 2000000);
check ("toLocaleString with empty elements", AP.toLocaleString.call ({ length: 1000000, 5: "x" }).length, 1000000);

/* ------------------------------------------------------------ moves */

var sl = AP.slice.call (huge (), 999999, 1000001);
check ("slice", sl.length + ":" + sl[1], "2:b");
var sl_end = AP.slice.call (huge (), -HUGE + 1000000);
check ("slice to the end", sl_end[0] + sl_end[3999000000], "bc");

var rv = huge ();
AP.reverse.call (rv);
check ("reverse moved", rv[HUGE - 4] + rv[HUGE - 1000001] + rv[HUGE - 4000000001], "abc");
check ("reverse cleared", (3 in rv) || (1000000 in rv) || (4000000000 in rv), false);

var sh = huge ();
check ("shift", AP.shift.call (sh), undefined);
check ("shift moved", sh[2] + sh[999999] + sh[3999999999], "abc");
check ("shift cleared", (3 in sh) || (1000000 in sh) || (4000000000 in sh), false);
check ("shift length", sh.length, HUGE - 1);

var sp = huge ();
var removed = AP.splice.call (sp, 2, 999998);
check ("splice removed", removed[1] + removed.length, "a2");
check ("splice moved", sp[2] + sp[3999000002], "bc");
check ("splice cleared", (3 in sp) || (1000000 in sp) || (4000000000 in sp), false);
check ("splice length", sp.length, HUGE - 999998);

var sp_in = { length: HUGE - 10, 3: "a", 4000000000: "c" };
AP.splice.call (sp_in, 1, 0, "x", "y");
check ("splice insert moved", sp_in[1] + sp_in[2] + sp_in[5] + sp_in[4000000002], "xyac");
check ("splice insert cleared", (3 in sp_in) || (4000000000 in sp_in), false);

var sp_all = huge ();
check ("splice everything", AP.splice.call (sp_all, 0).length, 4000000001);
check ("splice everything cleared", (3 in sp_all) || (1000000 in sp_all) || (4000000000 in sp_all), false);

var un = { length: HUGE - 10, 3: "a", 4000000000: "c" };
check ("unshift", AP.unshift.call (un, "u"), HUGE - 9);
check ("unshift moved", un[0] + un[4] + un[4000000001], "uac");
check ("unshift cleared", (3 in un) || (4000000000 in un), false);

var ar = [];
ar.length = 3000000000;
ar[2999999999] = "last";
check ("pop", ar.pop (), "last");
check ("pop length", ar.length, 2999999999);
ar.length = 0;

/* a non-configurable element stops a move with a TypeError */
if (typeof Object === "function" && typeof Object.defineProperty === "function")
{
  var fixed = { length: HUGE };
  Object.defineProperty (fixed, "2000000000", { value: 1, writable: true, configurable: false });
  throws ("delete refused on the way", function () { AP.shift.call (fixed); }, TypeError);
  check ("element before stays moved", fixed[1999999999], 1);
}

assert (failures === 0);
