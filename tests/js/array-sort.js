// Array.prototype.sort: default and custom orders, undefined values and holes,
// comparators that are inconsistent, throw, or change the array, and array-likes.

function show (a)
{
  var parts = [];
  for (var i = 0; i < a.length; i++)
  {
    parts[i] = (i in a) ? String (a[i]) : "_";
  }
  return "[" + parts.join (" ") + "]/" + a.length;
}

var HUGE = wide ? 4294967295 : 16777215;
var FAR = wide ? 4000000000 : 16000000;

function numeric (a, b)
{
  return a - b;
}

/* ------------------------------------------------------------ orders */

check ("default order is by text", show ([10, 9, 1].sort ()), "[1 10 9]/3");
check ("numeric", show ([10, 9, 1, -5, 3.5].sort (numeric)), "[-5 1 3.5 9 10]/5");
check ("descending", show ([1, 3, 2].sort (function (a, b) { return b - a; })), "[3 2 1]/3");
check ("undefined and holes", show ([3, undefined, 1, , 2].sort ()), "[1 2 3 undefined _]/5");
check ("undefined with comparefn", show ([undefined, 2, undefined, 1].sort (numeric)), "[1 2 undefined undefined]/4");
check ("strings by code units", ["b", "a", "B", "\u00e9", "ab", ""].sort ().join (), ",B,a,ab,b,\u00e9");
check ("surrogates sort by code unit", ["\uffff", "\ud800\udc00"].sort ().join () === "\ud800\udc00,\uffff", true);
check ("mixed types", show ([true, null, 1, "1", false].sort ()), "[1 1 false null true]/5");
check ("empty", show ([].sort ()), "[]/0");
check ("one", show ([1].sort (function () { throw new Error (); })), "[1]/1");
var same = [3, 1, 2];
check ("sort returns this", same.sort () === same, true);

/* a longer run: every value survives, in order */
var many = [];
var seed = 12345;
for (var i = 0; i < 500; i++)
{
  seed = (seed * 1103515245 + 12345) % 2147483648;
  many.push (seed % 100);
}
many.sort (numeric);
var sorted = true;
for (i = 1; i < many.length; i++)
{
  if (many[i - 1] > many[i])
  {
    sorted = false;
  }
}
check ("500 values sorted", sorted, true);
check ("500 values kept", many.length, 500);
var sum = 0;
for (i = 0; i < many.length; i++)
{
  sum += many[i];
}
var expected_sum = 0;
seed = 12345;
for (i = 0; i < 500; i++)
{
  seed = (seed * 1103515245 + 12345) % 2147483648;
  expected_sum += seed % 100;
}
check ("500 values' sum", sum, expected_sum);

/* equal keys: order among them is free, but every record stays */
var records = [];
for (i = 0; i < 40; i++)
{
  records.push ({ key: i % 3, id: i });
}
records.sort (function (a, b) { return a.key - b.key; });
var ids = {};
var keys_ordered = true;
for (i = 0; i < records.length; i++)
{
  ids[records[i].id] = true;
  if (i > 0 && records[i - 1].key > records[i].key)
  {
    keys_ordered = false;
  }
}
var id_count = 0;
for (var id in ids)
{
  id_count++;
}
check ("equal keys ordered", keys_ordered, true);
check ("equal keys all kept", id_count, 40);

/* --------------------------------------------------- comparator results */

check ("string results", show ([3, 1, 2].sort (function (a, b) { return String (a - b); })), "[1 2 3]/3");
check ("object results", show ([3, 1, 2].sort (function (a, b) { return { valueOf: function () { return a - b; } }; })),
       "[1 2 3]/3");
check ("boolean results", [2, 1].sort (function (a, b) { return a > b; }).length, 2);
var nan_sorted = [3, 1, 2].sort (function () { return NaN; });
check ("NaN results keep every value", nan_sorted.slice ().sort ().join (), "1,2,3");
check ("undefined results", [3, 1, 2].sort (function () {}).length, 3);

function kept (a, expected)
{
  return a.slice ().sort (numeric).join () === expected;
}

var values = [5, 3, 8, 1, 9, 2, 7, 4, 6, 0];
check ("always 1", kept (values.slice ().sort (function () { return 1; }), "0,1,2,3,4,5,6,7,8,9"), true);
check ("always -1", kept (values.slice ().sort (function () { return -1; }), "0,1,2,3,4,5,6,7,8,9"), true);
var flip = 0;
check ("alternating", kept (values.slice ().sort (function () { flip = -flip + 1; return flip ? 1 : -1; }),
                            "0,1,2,3,4,5,6,7,8,9"), true);
seed = 7;
check ("random", kept (values.slice ().sort (function () { seed = (seed * 69069 + 1) % 65536; return seed - 32768; }),
                       "0,1,2,3,4,5,6,7,8,9"), true);

/* --------------------------------------------------- failing comparators */

throws ("null comparefn", function () { [1, 2].sort (null); }, TypeError);
throws ("object comparefn", function () { [1, 2].sort ({}); }, TypeError);
throws ("comparefn checked before this", function () { Array.prototype.sort.call (null, 1); }, TypeError);
throws ("null this", function () { Array.prototype.sort.call (null); }, TypeError);

var untouched = [3, 1, 2];
var sort_error = new Error ("compare");
var compared = 0;
try
{
  untouched.sort (function () { if (++compared === 2) throw sort_error; return 1; });
}
catch (e)
{
  check ("comparator error passes through", e === sort_error, true);
}
check ("comparator error leaves the array", show (untouched), "[3 1 2]/3");

var text_error = [{ toString: function () { throw new RangeError (); } }, 1];
throws ("toString error in default order", function () { text_error.sort (); }, RangeError);
check ("toString error leaves the array", text_error[1], 1);

var get_fail = { length: 3, 0: "c", get 1 () { throw new EvalError (); }, 2: "a" };
throws ("getter error while copying", function () { Array.prototype.sort.call (get_fail); }, EvalError);
check ("getter error leaves the object", get_fail[0] + get_fail[2], "ca");

var result_error = [2, 1];
throws ("result conversion error", function ()
{
  result_error.sort (function () { return { valueOf: function () { throw new URIError (); } }; });
}, URIError);

/* ------------------------------------------------- comparators that mutate */

var grow = [3, 1, 2];
grow.sort (function (a, b) { grow.push (a); return a - b; });
check ("pushing comparator: sorted values first", grow.slice (0, 3).join (), "1,2,3");

var cleared = [3, 1, 2, 5, 4];
cleared.sort (function (a, b) { cleared.length = 0; return a - b; });
check ("clearing comparator: values written back", show (cleared), "[1 2 3 4 5]/5");

var holes_made = [4, 3, 2, 1];
holes_made.sort (function (a, b) { delete holes_made[0]; holes_made[10] = 0; return a - b; });
check ("comparator that makes holes", holes_made.slice (0, 4).join (), "1,2,3,4");

/* ------------------------------------------------------ array-likes, getters */

var like = { length: 4, 0: "d", 1: "b", 3: "a", 5: "outside" };
Array.prototype.sort.call (like);
check ("array-like sorted", like[0] + like[1] + like[2], "abd");
check ("array-like hole at the end", 3 in like, false);
check ("array-like past length untouched", like[5], "outside");
check ("array-like length kept", like.length, 4);

function Proto ()
{
}
Proto.prototype[0] = "inherited";
var inherits = new Proto ();
inherits.length = 2;
inherits[1] = "own";
Array.prototype.sort.call (inherits);
check ("inherited elements are not sorted", inherits[0] + "/" + inherits.hasOwnProperty (1), "own/false");

var getter_order = [];
var with_getters = {
  length: 2,
  get 0 () { getter_order.push ("g0"); return 2; },
  get 1 () { getter_order.push ("g1"); return 1; },
  set 0 (v) { getter_order.push ("s0=" + v); },
  set 1 (v) { getter_order.push ("s1=" + v); }
};
Array.prototype.sort.call (with_getters);
check ("getters and setters", getter_order.join (), "g0,g1,s0=1,s1=2");

throws ("string this cannot be written", function () { Array.prototype.sort.call ("ba"); }, TypeError);

/* a huge length with few elements costs the elements only */
var sparse = [];
sparse[FAR] = "z";
sparse[7] = "a";
sparse[3] = "m";
sparse.sort ();
check ("sparse sorted", sparse[0] + sparse[1] + sparse[2], "amz");
check ("sparse moved", FAR in sparse, false);
check ("sparse length", sparse.length, FAR + 1);

var huge_like = { length: HUGE, 100: 2, 5000000: 1 };
Array.prototype.sort.call (huge_like);
check ("huge array-like", huge_like[0] + "," + huge_like[1] + "," + (5000000 in huge_like), "1,2,false");

finish ();
