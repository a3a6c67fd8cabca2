// replace and split with string patterns: replacement templates, replace
// functions, conversion order, limits, empty separators and non-ASCII text.

/* An array as text, each element quoted, undefined shown bare. */
function show (a)
{
  var out = a.length + ":";
  for (var i = 0; i < a.length; i++)
  {
    out += (i ? "," : "") + (a[i] === undefined ? "undefined" : "'" + a[i] + "'");
  }
  return out;
}

/* ------------------------------------------------------ replace templates */

/* [text, search, template, result] */
var templates = [
  ["aaa", "a", "$&$&", "aaaa"],
  ["abc", "b", "$'$`", "acac"],
  ["abc", "b", "$1", "a$1c"],
  ["abc", "b", "$0", "a$0c"],
  ["abc", "b", "$00", "a$00c"],
  ["abc", "b", "$01", "a$01c"],
  ["x", "x", "$", "$"],
  ["x", "x", "$$", "$"],
  ["x", "x", "$$$", "$$"],
  ["x", "x", "$$$$", "$$"],
  ["x", "x", "a$", "a$"],
  ["x", "x", "$x$", "$x$"],
  ["abc", "b", "[$`|$&|$']", "a[a|b|c]c"],
  ["abc", "a", "$`", "bc"],
  ["abc", "c", "$'", "ab"],
  ["abc", "b", "", "ac"],
  ["abc", "", "-", "-abc"],
  ["abc", "", "$'", "abcabc"],
  ["abc", "x", "-", "abc"],
  ["abcb", "b", "-", "a-cb"],
  ["a.b", ".", "$&$&", "a..b"],
  ["\u00e9\u20ac\u00e9", "\u20ac", "[$`$&$']", "\u00e9[\u00e9\u20ac\u00e9]\u00e9"],
  ["x\ud83d\ude00y", "\ude00", "$`", "x\ud83dx\ud83dy"],
  ["a$b", "$", "$$", "a$b"],
  ["ab", "b", "\u20ac$&\u20ac", "a\u20acb\u20ac"],
  ["12312", 2, 9, "19312"],
  ["null", null, undefined, "undefined"],
  ["undefined", undefined, null, "null"]
];
for (var i = 0; i < templates.length; i++)
{
  var t = templates[i];
  check ("replace " + i + " " + t[2], t[0].replace (t[1], t[2]), t[3]);
}
check ("replace no args", "abc".replace (), "abc");
check ("replace on number", String.prototype.replace.call (1234, "23", "x"), "1x4");
check ("replace to index", "1x".replace ("x", "2"), "12");

/* ------------------------------------------------------ replace functions */

var seen = [];
check ("replace function", "abc".replace ("b", function (m, i, s) { seen = [m, i, s, arguments.length]; return "X"; }),
       "aXc");
check ("replace function args", show (seen), "4:'b','1','abc','3'");
check ("replace function index type", typeof seen[1], "number");
check ("function this", "a".replace ("a", function () { "use strict"; return this === undefined; }), "true");
var to_t = { toString: function () { return "T"; } };
check ("function result converted", "a".replace ("a", function () { return to_t; }), "T");
check ("function returning undefined", "a-".replace ("a", function () {}), "undefined-");
check ("function not called", (function () {
  var called = false;
  "abc".replace ("x", function () { called = true; });
  return called;
}) (), false);
check ("function $ not special", "ab".replace ("a", function () { return "$&$'"; }), "$&$'b");
throws ("function throws", function () { "a".replace ("a", function () { throw new RangeError (); }); }, RangeError);
throws ("function result throws", function () {
  "a".replace ("a", function () { return { toString: function () { throw new RangeError (); } }; });
}, RangeError);

var order = "";
var search_obj = { toString: function () { order += "s"; return "b"; } };
var replace_obj = { toString: function () { order += "r"; return "R"; } };
check ("conversion result", "abc".replace (search_obj, replace_obj), "aRc");
check ("conversion order", order, "sr");
throws ("search throws", function () { "a".replace ({ toString: function () { throw new RangeError (); } }, "x"); },
        RangeError);
throws ("replace value throws",
        function () { "a".replace ("a", { toString: function () { throw new RangeError (); } }); }, RangeError);

var big = "";
for (var i = 0; i < 3000; i++)
{
  big += "\u00e9";
}
var replaced = (big + "x" + big).replace ("x", "$'$`");
check ("replace long length", replaced.length, 12000);
check ("replace long middle", replaced.charAt (6000), "\u00e9");

/* ------------------------------------------------------------------ split */

check ("split limit", show ("a,b,c".split (",", 2)), "2:'a','b'");
check ("split empty", show ("abc".split ("")), "3:'a','b','c'");
check ("empty split empty", show ("".split ("")), "0:");
check ("empty split comma", show ("".split (",")), "1:''");
check ("split no separator", show ("abc".split ()), "1:'abc'");
check ("split undefined limit 0", show ("abc".split (undefined, 0)), "0:");
check ("split plain", show ("a,b,,c,".split (",")), "5:'a','b','','c',''");
check ("split leading", show (",a".split (",")), "2:'','a'");
check ("split only separators", show (",,".split (",")), "3:'','',''");
check ("split whole", show ("abc".split ("abc")), "2:'',''");
check ("split longer separator", show ("ab".split ("abc")), "1:'ab'");
check ("split multi-unit", show ("a<>b<><>c".split ("<>")), "4:'a','b','','c'");
check ("split overlapping", show ("aaaa".split ("aa")), "3:'','',''");
check ("split not found", show ("abc".split ("x")), "1:'abc'");
check ("split number separator", show ("102030".split (0)), "4:'1','2','3',''");
check ("split null separator", show ("anullb".split (null)), "2:'a','b'");
check ("split on number", show (String.prototype.split.call (12321, 2)), "3:'1','3','1'");
check ("split pieces are indices", "7,8".split (",")[1] === "8", true);

/* [limit, pieces of "a,b,c"] */
var limits = [
  [0, "0:"],
  [1, "1:'a'"],
  [3, "3:'a','b','c'"],
  [4, "3:'a','b','c'"],
  [-1, "3:'a','b','c'"], /* 4294967295 */
  [4294967296, "0:"],
  [NaN, "0:"],
  [Infinity, "0:"],
  [-Infinity, "0:"],
  [1.9, "1:'a'"],
  ["2", "2:'a','b'"],
  [null, "0:"],
  [true, "1:'a'"]
];
if (16777217 !== 16777216) /* 2^32 + 1 is exact only in 64-bit numbers */
{
  limits.push ([4294967297, "1:'a'"], [-4294967294, "2:'a','b'"]);
}
for (var i = 0; i < limits.length; i++)
{
  check ("split limit " + limits[i][0], show ("a,b,c".split (",", limits[i][0])), limits[i][1]);
}
check ("empty separator limit", show ("abcd".split ("", 2)), "2:'a','b'");

check ("split non-ASCII", show ("\u00e9\u20ac\u00e9\u20ac".split ("\u20ac")), "3:'\u00e9','\u00e9',''");
check ("split by 2-byte", show ("a\u00e9b\u00e9".split ("\u00e9")), "3:'a','b',''");
var pair_units = "x\ud83d\ude00y".split ("");
check ("split pair units", pair_units.length, 4);
check ("split pair high", pair_units[1], "\ud83d");
check ("split pair low", pair_units[2], "\ude00");
check ("split at lone low", show ("a\ud83d\ude00b".split ("\ude00")), "2:'a\ud83d','b'");
check ("split 3-byte lead not a tail", show ("\u20ac\u00ac".split ("\u00ac")), "2:'\u20ac',''");

/* The limit is converted before the separator; a zero limit never looks at it. */
order = "";
var sep_obj = { toString: function () { order += "s"; return ","; } };
var lim_obj = { valueOf: function () { order += "l"; return 5; } };
"a,b".split (sep_obj, lim_obj);
check ("split conversion order", order, "ls");
order = "";
"a,b".split (sep_obj, 0);
check ("split zero limit", order, "");
throws ("split limit throws",
        function () { "a".split (",", { valueOf: function () { throw new RangeError (); } }); }, RangeError);
throws ("split separator throws",
        function () { "a".split ({ toString: function () { throw new RangeError (); } }); }, RangeError);

var many = "";
for (var i = 0; i < 2000; i++)
{
  many += i + "\u00e9";
}
var pieces = many.split ("\u00e9");
check ("split many", pieces.length, 2001);
check ("split many piece", pieces[1234], "1234");
check ("split many last", pieces[2000], "");
check ("split many empty", many.split ("").length, many.length);

/* Results of every size class: the shortest ones may have a direct or magic
 * form, longer ones become strings in the block they were gathered in, short
 * and long headers alike.  Each must read, compare and hash as a string
 * made any other way. */
function pad_to (n, unit)
{
  var parts = [];
  for (var i = 0; i < n; i++) { parts.push (unit); }
  return parts.join ("");
}
var result_sizes = [ [ "", "" ], [ "12", "12" ], [ "length", "length" ], [ "x", pad_to (127, "y") + "x" ],
                     [ "x", pad_to (128, "y") + "x" ], [ "\u00e9", pad_to (40000, "\u00e9") ],
                     [ "z", pad_to (65534, "a") + "z" ], [ "z", pad_to (70000, "a") + "z" ],
                     [ "\u20ac", pad_to (30000, "\u20ac") ] ];
for (var i = 0; i < result_sizes.length; i++)
{
  var tail = result_sizes[i][0];
  var expected = result_sizes[i][1];
  var source = expected.substring (0, expected.length - tail.length) + "#";
  var made = source.replace ("#", function () { return tail; });
  var joined = source.substring (0, source.length - 1).concat (tail);
  check ("result size " + i + " text", made === expected && joined === expected, true);
  check ("result size " + i + " length", made.length, expected.length);
  check ("result size " + i + " last", made.charCodeAt (made.length - 1), expected.charCodeAt (expected.length - 1));
  var keyed = {};
  keyed[expected] = i;
  check ("result size " + i + " key", keyed[made] === i && keyed[joined] === i, true);
  check ("result size " + i + " grows", (made + "!").length, expected.length + 1);
}
check ("result index form", "a".replace ("a", "12") === "12" && [ 5, 6, 7 ]["a".replace ("a", "2")] === 7, true);

finish ();
