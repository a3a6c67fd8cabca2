// String and the String.prototype methods that need no regular expressions:
// conversions of this and of every argument, index clamping at the edges of
// the number line, and text beyond ASCII, surrogate pairs included.

/* Code units of a string as text, so that lone surrogates stay readable. */
function units (s)
{
  var out = "";
  for (var i = 0; i < s.length; i++)
  {
    var c = s.charCodeAt (i), hex = "";
    do
    {
      hex = "0123456789abcdef".charAt (c & 15) + hex;
      c >>= 4;
    } while (c > 0);
    out += (i ? " " : "") + hex;
  }
  return out;
}

/* ------------------------------------------------------------ constructor */

check ("String()", String (), "");
check ("String(null)", String (null), "null");
check ("String(undefined)", String (undefined), "undefined");
check ("String(-0)", String (-0), "0");
check ("String(1.5)", String (1.5), "1.5");
check ("String(obj)", String ({ toString: function () { return "t"; } }), "t");
check ("typeof String()", typeof String ("x"), "string");
check ("new String length", new String ("ab").length, 2);
check ("typeof new String", typeof new String ("ab"), "object");
check ("new String()", new String ().length, 0);
check ("new String valueOf", new String (12).valueOf (), "12");
check ("String.length", String.length, 1);
check ("String.prototype.length", String.prototype.length, 0);
check ("prototype is a String", String.prototype.toString (), "");
check ("constructor", "x".constructor, String);
check ("prototype class", Object.prototype.toString.call (String.prototype), "[object String]");
check ("prototype index", String.prototype[0], undefined);
check ("fromCharCode.length", String.fromCharCode.length, 1);
throws ("String throws from toString", function () { String ({ toString: function () { throw new RangeError (); } }); },
        RangeError);

var lengths = [
  ["concat", 1], ["slice", 2], ["indexOf", 1], ["lastIndexOf", 1], ["charAt", 1], ["charCodeAt", 1],
  ["localeCompare", 1], ["match", 1], ["replace", 2], ["search", 1], ["split", 2], ["substring", 2],
  ["toLowerCase", 0], ["toLocaleLowerCase", 0], ["toUpperCase", 0], ["toLocaleUpperCase", 0], ["trim", 0],
  ["substr", 2], ["toString", 0], ["valueOf", 0]
];
for (var i = 0; i < lengths.length; i++)
{
  var name = lengths[i][0];
  check (name + ".length", String.prototype[name].length, lengths[i][1]);
  check (name + " not enumerable", String.prototype.propertyIsEnumerable (name), false);
}
var listed = "";
for (var key in String.prototype)
{
  listed += key;
}
check ("nothing enumerable", listed, "");
check ("prototype not writable", (function () { String.prototype = 1; return typeof String.prototype; }) (), "object");

/* ----------------------------------------------------------- fromCharCode */

check ("fromCharCode()", String.fromCharCode (), "");
check ("fromCharCode ABC", String.fromCharCode (65, 66.9, 65536 + 67), "ABC");
check ("fromCharCode wraps negative", units (String.fromCharCode (-1)), "ffff");
check ("fromCharCode 2^32 + 512", units (String.fromCharCode (4294967296 + 512)), "200");
check ("fromCharCode -2^32 - 512", units (String.fromCharCode (-4294967296 - 512)), "fe00");
check ("fromCharCode NaN Infinity", units (String.fromCharCode (NaN, Infinity, -Infinity)), "0 0 0");
check ("fromCharCode conversions", String.fromCharCode ("72", true, null, { valueOf: function () { return 105; } }),
       "H\u0001\u0000i");
check ("fromCharCode pair", String.fromCharCode (0xd83d, 0xde00), "\ud83d\ude00");
check ("fromCharCode lone", units (String.fromCharCode (0xdc00, 0x41, 0xd800)), "dc00 41 d800");
check ("fromCharCode 3-byte", String.fromCharCode (0x20ac, 0x7ff, 0x800), "\u20ac\u07ff\u0800");
check ("fromCharCode digits", String.fromCharCode (0x31, 0x32), "12");
var codes = [];
for (var i = 0; i < 3000; i++)
{
  codes.push (0x20 + (i % 0x7fe0));
}
var from_many = String.fromCharCode.apply (null, codes);
check ("fromCharCode many length", from_many.length, 3000);
check ("fromCharCode many last", from_many.charCodeAt (2999), 0x20 + 2999);
var order = "";
throws ("fromCharCode stops at error", function () {
  String.fromCharCode ({ valueOf: function () { order += "a"; return 1; } },
                       { valueOf: function () { order += "b"; throw new TypeError (); } },
                       { valueOf: function () { order += "c"; return 1; } });
}, TypeError);
check ("fromCharCode order", order, "ab");

/* ------------------------------------------------------- toString, valueOf */

check ("toString of string", "abc".toString (), "abc");
check ("valueOf of wrapper", new String ("w").valueOf (), "w");
check ("toString of wrapper", new String ("w").toString (), "w");
throws ("toString on number", function () { String.prototype.toString.call (1); }, TypeError);
throws ("valueOf on object", function () { String.prototype.valueOf.call ({}); }, TypeError);
throws ("valueOf on null", function () { String.prototype.valueOf.call (null); }, TypeError);

/* -------------------------------------------------------- coercion of this */

var methods = ["concat", "slice", "indexOf", "lastIndexOf", "charAt", "charCodeAt", "localeCompare", "replace",
               "split", "substring", "toLowerCase", "toUpperCase", "trim", "substr", "match", "search"];
for (var i = 0; i < methods.length; i++)
{
  throws (methods[i] + " on undefined", function () { String.prototype[methods[i]].call (undefined, "a"); },
          TypeError);
  throws (methods[i] + " on null", function () { String.prototype[methods[i]].call (null, "a"); }, TypeError);
}
check ("charAt on number", String.prototype.charAt.call (123, 1), "2");
check ("slice on true", String.prototype.slice.call (true, 1), "rue");
check ("indexOf on object", String.prototype.indexOf.call ({ toString: function () { return "xyz"; } }, "z"), 2);
check ("trim on array-ish", String.prototype.trim.call ({ toString: function () { return " q "; } }), "q");
check ("toUpperCase on number", String.prototype.toUpperCase.call (-Infinity), "-INFINITY");

/* ----------------------------------------------------- charAt, charCodeAt */

/* the position is made an integer first */
check ("charAt -0.5", "abc".charAt (-0.5), "a");
check ("charCodeAt -0.5", "abc".charCodeAt (-0.5), 97);
check ("charAt -0.99", "abc".charAt (-0.99), "a");
check ("charAt -1", "abc".charAt (-1), "");
check ("charCodeAt -1", "abc".charCodeAt (-1), NaN);
check ("charAt 3.5", "abc".charAt (3.5), "");
check ("charAt NaN", "abc".charAt (NaN), "a");
check ("charAt none", "abc".charAt (), "a");
check ("charAt -0", "abc".charAt (-0), "a");
check ("charAt 2.9", "abc".charAt (2.9), "c");
check ("charAt 3", "abc".charAt (3), "");
check ("charAt Infinity", "abc".charAt (Infinity), "");
check ("charAt -Infinity", "abc".charAt (-Infinity), "");
check ("charAt 2^32", "abc".charAt (4294967296), "");
check ("charAt 2^32 + 1", "abc".charAt (4294967297), "");
check ("charAt -2^32", "abc".charAt (-4294967296), "");
check ("charAt string", "abc".charAt ("1"), "b");
check ("charAt object", "abc".charAt ({ valueOf: function () { return 2; } }), "c");
check ("empty charCodeAt 0", "".charCodeAt (0), NaN);
check ("empty charAt 0", "".charAt (0), "");
check ("charCodeAt 1e300", "abc".charCodeAt (1e300), NaN);
check ("charCodeAt pair high", "\ud83d\ude00".charCodeAt (0), 0xd83d);
check ("charCodeAt pair low", "\ud83d\ude00".charCodeAt (1), 0xde00);
check ("charAt pair low", units ("x\ud83d\ude00".charAt (2)), "de00");
check ("charCodeAt 2-byte", "a\u00e9b".charCodeAt (1), 0xe9);
check ("charCodeAt after 3-byte", "\u20acz".charCodeAt (1), 0x7a);
check ("charAt number string", ("" + 1234).charAt (2), "3");
throws ("charAt throws", function () { "a".charAt ({ valueOf: function () { throw new RangeError (); } }); },
        RangeError);

/* ------------------------------------------------------------------ concat */

check ("concat none", "ab".concat (), "ab");
check ("concat many", "a".concat (1, null, undefined, true, { toString: function () { return "o"; } }),
       "a1nullundefinedtrueo");
check ("concat to empty", "".concat ("", ""), "");
check ("concat numbers", "1".concat (2, 3), "123"); /* becomes an index string */
check ("concat non-ASCII", "\u00e9".concat ("\u20ac", "\ud83d\ude00").length, 4);
var built = "";
for (var i = 0; i < 200; i++)
{
  built = built.concat ("\u00e9", i);
}
check ("concat repeated length", built.length, 200 + 10 + 180 + 300);
check ("concat repeated tail", built.slice (-4), "\u00e9199");
order = "";
throws ("concat stops at error", function () {
  "x".concat ({ toString: function () { order += "1"; return ""; } },
              { toString: function () { order += "2"; throw new TypeError (); } },
              { toString: function () { order += "3"; return ""; } });
}, TypeError);
check ("concat order", order, "12");

/* ------------------------------------------------- slice, substring, substr */

/* [start, end, slice, substring] on "abcdef" */
var ranges = [
  [0, undefined, "abcdef", "abcdef"],
  [2, undefined, "cdef", "cdef"],
  [-2, undefined, "ef", "abcdef"],
  [2, 4, "cd", "cd"],
  [4, 2, "", "cd"],
  [-3, -1, "de", ""],
  [-1, -3, "", ""],
  [NaN, NaN, "", ""],
  [NaN, 3, "abc", "abc"],
  [1, NaN, "", "a"],
  [-0.5, 2.5, "ab", "ab"],
  [1.9, 3.9, "bc", "bc"],
  [-Infinity, Infinity, "abcdef", "abcdef"],
  [Infinity, -Infinity, "", "abcdef"],
  [-100, 100, "abcdef", "abcdef"],
  [4294967297, 1, "", "bcdef"],
  [-4294967297, 3, "abc", "abc"],
  [1e300, -1e300, "", "abcdef"],
  [6, 6, "", ""],
  [7, 3, "", "def"],
  [3, -7, "", "abc"],
  ["2", "4", "cd", "cd"],
  [null, true, "a", "a"],
  [undefined, undefined, "abcdef", "abcdef"]
];
for (var i = 0; i < ranges.length; i++)
{
  var r = ranges[i];
  check ("slice(" + r[0] + "," + r[1] + ")", "abcdef".slice (r[0], r[1]), r[2]);
  check ("substring(" + r[0] + "," + r[1] + ")", "abcdef".substring (r[0], r[1]), r[3]);
}
check ("slice()", "abc".slice (), "abc");
check ("substring()", "abc".substring (), "abc");
check ("substring(2, 0)", "abc".substring (2, 0), "ab");

/* [start, length, result] on "abcd" */
var substrs = [
  [-1, undefined, "d"],
  [1, 2, "bc"],
  [1.5, 10, "bcd"],
  [-1.5, undefined, "d"],
  [-0.5, 2, "ab"],
  [0, 1.9, "a"],
  [0, 0.5, ""],
  [3.9, 2, "d"],
  [-3.5, 2, "bc"],
  [0, undefined, "abcd"],
  [undefined, undefined, "abcd"],
  [NaN, 2, "ab"],
  [1, NaN, ""],
  [-2, 1, "c"],
  [-10, 2, "ab"],
  [-Infinity, 1, "a"],
  [Infinity, 1, ""],
  [2, Infinity, "cd"],
  [2, -Infinity, ""],
  [2, -1, ""],
  [4, 1, ""],
  [4294967297, 1, ""],
  [-4294967297, 2, "ab"],
  [0, 4294967297, "abcd"],
  [1, 1e300, "bcd"],
  ["1", "2", "bc"],
  [-1.5, 1, "d"]
];
for (var i = 0; i < substrs.length; i++)
{
  var r = substrs[i];
  check ("substr(" + r[0] + "," + r[1] + ")", "abcd".substr (r[0], r[1]), r[2]);
}
check ("substr()", "abcd".substr (), "abcd");

check ("slice non-ASCII", "\u00e9\u20ac\ud83d\ude00z".slice (1, 4), "\u20ac\ud83d\ude00");
check ("slice splits pair", units ("a\ud83d\ude00b".slice (2)), "de00 62");
check ("substring splits pair", units ("a\ud83d\ude00b".substring (0, 2)), "61 d83d");
check ("substr splits pair", units ("a\ud83d\ude00b".substr (1, 1)), "d83d");
check ("slice number string", ("" + 123456).slice (1, -1), "2345");

order = "";
var logged_start = { valueOf: function () { order += "s"; return 1; } };
var logged_end = { valueOf: function () { order += "e"; return 2; } };
"abc".slice (logged_start, logged_end);
"abc".substring (logged_start, logged_end);
"abc".substr (logged_start, logged_end);
check ("conversion order", order, "sesese");
throws ("slice end throws", function () { "a".slice (0, { valueOf: function () { throw new RangeError (); } }); },
        RangeError);
throws ("substring end throws",
        function () { "a".substring (0, { valueOf: function () { throw new RangeError (); } }); }, RangeError);
throws ("substr length throws",
        function () { "a".substr (0, { valueOf: function () { throw new RangeError (); } }); }, RangeError);

/* ----------------------------------------------------- indexOf, lastIndexOf */

/* [text, search, position, indexOf, lastIndexOf] */
var finds = [
  ["abcabc", "c", undefined, 2, 5],
  ["abcabc", "bc", 3, 4, 1],
  ["abcabc", "abc", NaN, 0, 3],
  ["abcabc", "x", undefined, -1, -1],
  ["abc", "", 2, 2, 2],
  ["abc", "", 1, 1, 1],
  ["abc", "", undefined, 0, 3],
  ["abc", "", 10, 3, 3],
  ["abc", "abcd", 0, -1, -1],
  ["abc", "a", -5, 0, 0],
  ["abc", "c", Infinity, -1, 2],
  ["abc", "a", -Infinity, 0, 0],
  ["abc", "c", 4294967297, -1, 2],
  ["abc", "b", 1.9, 1, 1],
  ["abc", "a", -0.5, 0, 0],
  ["abcabc", "c", 4.5, 5, 2],
  ["abcabc", "a", 2.9, 3, 0],
  ["aaa", "aa", undefined, 0, 1],
  ["", "", undefined, 0, 0],
  ["", "a", undefined, -1, -1],
  ["a\u00e9\u20ac\u00e9", "\u00e9", undefined, 1, 3],
  ["x\ud83d\ude00\ud83d\ude00", "\ude00\ud83d", undefined, 2, 2],
  ["x\ud83d\ude00", "\ude00", 0, 2, -1],
  ["123123", 3, undefined, 2, 5],
  ["null", null, undefined, 0, 0],
  ["undefined", undefined, undefined, 0, 0]
];
for (var i = 0; i < finds.length; i++)
{
  var f = finds[i];
  check ("indexOf " + i, f[0].indexOf (f[1], f[2]), f[3]);
  check ("lastIndexOf " + i, f[0].lastIndexOf (f[1], f[2]), f[4]);
}
check ("indexOf on number", ("" + 1212).indexOf ("12", 1), 2);

/* ---------------------------------------------------------- localeCompare */

check ("localeCompare before", "ab".localeCompare ("b"), -1);
check ("localeCompare after", "b".localeCompare ("ab"), 1);
check ("localeCompare equal", "ab".localeCompare ("ab"), 0);
check ("localeCompare prefix", "a".localeCompare ("ab"), -1);
check ("localeCompare empty", "".localeCompare (""), 0);
check ("localeCompare undefined", "undefined".localeCompare (), 0);
check ("localeCompare numbers as text", "10".localeCompare (9), -1);
check ("localeCompare units", "\uffff".localeCompare ("\ud83d\ude00"), 1); /* by code units, not code points */
check ("localeCompare non-ASCII", "\u00e9".localeCompare ("z"), 1);

finish ();
