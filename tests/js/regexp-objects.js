// RegExp objects: the constructor and literal forms, flags, own properties,
// lastIndex with the global flag, exec, test, toString, compile, and the
// patterns and flags that are syntax errors.

/* ---------------------------------------------------- construction */

var r = /ab+c/gi;
check ("literal class", Object.prototype.toString.call (r), "[object RegExp]");
check ("literal source", r.source, "ab+c");
check ("literal flags", "" + r.global + r.ignoreCase + r.multiline, "truetruefalse");
check ("literal lastIndex", r.lastIndex, 0);
check ("prototype", Object.getPrototypeOf (r), RegExp.prototype);
check ("constructor", r.constructor, RegExp);
check ("instanceof", r instanceof RegExp, true);

var same = new RegExp (r);
check ("new RegExp(r) is r", same, r);
check ("RegExp(r) is r", RegExp (r), r);
check ("RegExp(r, 'g') throws", error_name (function () { RegExp (r, "g"); }), "TypeError");
check ("RegExp(r, undefined) is r", RegExp (r, undefined), r);

check ("new RegExp() source", new RegExp ().source, "(?:)");
check ("new RegExp('') source", new RegExp ("").source, "(?:)");
check ("new RegExp(undefined) matches", new RegExp (undefined).test ("x"), true);
check ("RegExp called", RegExp ("a", "m").multiline, true);
check ("pattern converted", new RegExp (12).source, "12");
check ("pattern null", new RegExp (null).test ("null"), true);
check ("pattern object", new RegExp ({ toString: function () { return "x+"; } }).exec ("axx")[0], "xx");
check ("flags converted", new RegExp ("a", { toString: function () { return "g"; } }).global, true);
check ("pattern conversion error", error_name (function () { new RegExp ({ toString: function () { throw new RangeError (); } }); }), "RangeError");

/* The source reads back as the same literal: "/" outside a class and line
 * terminators are escaped, what is escaped already stays. Pattern, source. */
var source_cases = [
  ["a/b", "a\\/b"], ["/", "\\/"], ["//", "\\/\\/"], ["a\\/b", "a\\/b"], ["\\\\/", "\\\\\\/"],
  ["[/]", "[/]"], ["[/]/", "[/]\\/"], ["[\\]/]/", "[\\]/]\\/"], ["\\[/", "\\[\\/"],
  ["\n", "\\n"], ["\r\u2028\u2029", "\\r\\u2028\\u2029"], ["\\\n", "\\n"], ["\\\u2028", "\\u2028"],
  ["\u00e9/\u20ac", "\u00e9\\/\u20ac"], ["", "(?:)"]
];
for (var i = 0; i < source_cases.length; i++)
{
  var sc = source_cases[i];
  var made = new RegExp (sc[0], "g");
  check ("source of " + harness_text (sc[0]), made.source, sc[1]);
  check ("toString of " + harness_text (sc[0]), String (made), "/" + sc[1] + "/g");
  check ("source of " + harness_text (sc[0]) + " as a literal", eval ("/" + made.source + "/").source, sc[1]);
}
check ("escaped source matches the same", new RegExp ("a/b\n").test ("xa/b\n"), true);
check ("literal source kept", /a\/b[/]/.source, "a\\/b[/]");
var recompiled = /x/;
recompiled.compile ("a/b");
check ("compile escapes", recompiled.source, "a\\/b");
recompiled.compile (new RegExp ("\n", "m"));
check ("compile from an escaped regexp", recompiled.source + recompiled.multiline + recompiled.test ("\n"), "\\ntruetrue");

check ("RegExp.length", RegExp.length, 2);
check ("RegExp.prototype.constructor", RegExp.prototype.constructor, RegExp);

/* Own properties and their attributes. */
var props = ["source", "global", "ignoreCase", "multiline"];
for (var i = 0; i < props.length; i++)
{
  var d = Object.getOwnPropertyDescriptor (r, props[i]);
  check (props[i] + " attributes", "" + d.writable + d.enumerable + d.configurable, "falsefalsefalse");
}
var li = Object.getOwnPropertyDescriptor (r, "lastIndex");
check ("lastIndex attributes", "" + li.writable + li.enumerable + li.configurable, "truefalsefalse");
r.source = "zzz";
check ("source is read-only", r.source, "ab+c");
check ("source cannot be deleted", delete r.source, false);
check ("no enumerable own names", Object.keys (r).length, 0);

/* Flags: each at most once, only g, i and m. */
var flag_cases = [
  ["", "falsefalsefalse"], ["g", "truefalsefalse"], ["i", "falsetruefalse"], ["m", "falsefalsetrue"],
  ["gim", "truetruetrue"], ["mig", "truetruetrue"],
  ["gg", "SyntaxError"], ["x", "SyntaxError"], ["G", "SyntaxError"], ["ig ", "SyntaxError"], ["\u0067", "truefalsefalse"]
];
for (var i = 0; i < flag_cases.length; i++)
{
  var text;
  try
  {
    var fr = new RegExp ("a", flag_cases[i][0]);
    text = "" + fr.global + fr.ignoreCase + fr.multiline;
  }
  catch (e)
  {
    text = e.name;
  }
  check ("flags '" + flag_cases[i][0] + "'", text, flag_cases[i][1]);
}

/* ---------------------------------------------------- syntax errors */

var bad_patterns = [
  "(", ")", "a)", "(a", "(?", "(?a)", "(?<a>b)", "[", "[a", "[a-", "[z-a]", "[\\x4]", "[\\u12]",
  "*", "+a", "?", "a**", "a*+", "a{2,1}", "(a){2,1}", "{2}", "a{x}", "a{1,2,3}", "a{", "a{1", "a{,}",
  "\\", "a\\", "\\01", "\\00", "a|*", "(*)", "^*", "a{12345678901234567890}"
];
for (var i = 0; i < bad_patterns.length; i++)
{
  check ("pattern " + bad_patterns[i], error_name (function () { new RegExp (bad_patterns[i]); }), "SyntaxError");
}

var good_patterns = ["\\1(a)\\2\\3", "{", "}", "]", "a{,5}", "\\1(a)", "(?:)", "[]", "[^]", "a{0}", "x{2}?", "$^", "\\b+", "(?=a)*"];
for (var i = 0; i < good_patterns.length; i++)
{
  check ("pattern " + good_patterns[i], error_name (function () { new RegExp (good_patterns[i]); }), "none");
}

/* Quantifier numbers: 19 digits with 64-bit numbers, 9 with 32-bit ones; larger values mean no bound. */
check ("ten-digit quantifier", error_name (function () { new RegExp ("a{4294967296}"); }), wide ? "none" : "SyntaxError");
if (wide)
{
  check ("saturated quantifier", new RegExp ("a{0,99999999999}").exec ("aaaa")[0], "aaaa");
  check ("saturated minimum", new RegExp ("a{99999999999,}").test ("aaaa"), false);
}

/* Regexp literals that do not compile are syntax errors of the whole script. */
check ("bad literal", error_name (function () { eval ("/(/"); }), "SyntaxError");
check ("bad literal flags", error_name (function () { eval ("/a/gg"); }), "SyntaxError");
check ("unknown literal flag", error_name (function () { eval ("/a/x"); }), "SyntaxError");
check ("good literal in eval", eval ("/a|b/").test ("b"), true);

/* ---------------------------------------------------- exec and lastIndex */

var g = /o/g;
var text = "foo boo";
var seen = [];
var m;
while ((m = g.exec (text)) !== null)
{
  seen.push (m.index + ":" + g.lastIndex);
}
check ("global exec walk", seen.join (" "), "1:2 2:3 5:6 6:7");
check ("lastIndex after the walk", g.lastIndex, 0);

var not_global = /o/;
not_global.lastIndex = 3;
check ("lastIndex ignored without g", not_global.exec ("foo").index, 1);
check ("lastIndex untouched without g", not_global.lastIndex, 3);

var g2 = /a/g;
g2.lastIndex = 5;
check ("lastIndex past the end", g2.exec ("aaa"), null);
check ("lastIndex reset", g2.lastIndex, 0);
g2.lastIndex = -1;
check ("negative lastIndex", g2.exec ("aaa"), null);
g2.lastIndex = 3;
check ("lastIndex at the end", g2.exec ("aaa"), null);
g2.lastIndex = "1";
check ("lastIndex as text", g2.exec ("aaa").index, 1);
check ("lastIndex number afterwards", g2.lastIndex, 2);
g2.lastIndex = { valueOf: function () { return 2; } };
check ("lastIndex object", g2.exec ("aaa").index, 2);
g2.lastIndex = 1.7;
check ("lastIndex truncated", g2.exec ("aaa").index, 1);
g2.lastIndex = { valueOf: function () { throw new EvalError (); } };
check ("lastIndex conversion error", error_name (function () { g2.exec ("aaa"); }), "EvalError");

/* lastIndex is converted with ToInteger, not wrapped to 32 bits: value, then
 * "index:lastIndex" after exec of /a/g on "aaa" ("null:0" for no match). */
var last_index_cases = [
  [4294967297, "null:0"], [-4294967295, "null:0"], [Infinity, "null:0"], [-Infinity, "null:0"],
  [NaN, "0:1"], [-0.5, "0:1"], [2.999, "2:3"], [undefined, "0:1"], [null, "0:1"], ["2", "2:3"], ["x", "0:1"]
];
for (var i = 0; i < last_index_cases.length; i++)
{
  var lc = last_index_cases[i];
  g2.lastIndex = lc[0];
  var lm = g2.exec ("aaa");
  check ("lastIndex " + lc[0], (lm === null ? "null" : lm.index) + ":" + g2.lastIndex, lc[1]);
}

/* Without the global flag lastIndex is still read and converted, once per exec
 * or test, and then ignored. */
var conversions = 0;
var counted = { valueOf: function () { conversions++; return 2; } };
not_global.lastIndex = counted;
check ("lastIndex read without g", not_global.exec ("foo").index + ":" + conversions, "1:1");
check ("lastIndex kept without g", not_global.lastIndex, counted);
not_global.test ("foo");
"afoo".match (not_global);
check ("test and match read it too", conversions, 3);
not_global.lastIndex = { valueOf: function () { throw new EvalError (); } };
check ("lastIndex error without g", error_name (function () { not_global.exec ("foo"); }), "EvalError");
check ("search does not read it", "foo".search (not_global), 1);

/* A global walk over units of one, two and three bytes and a surrogate pair. */
var wide_g = /(.)x/g;
var wide_text = "a\u00e9x\u20acx\ud83d\ude00xbx";
seen = [];
while ((m = wide_g.exec (wide_text)) !== null)
{
  seen.push (m.index + ":" + wide_g.lastIndex + ":" + m[1].charCodeAt (0).toString (16));
}
check ("global exec walk, non-ASCII", seen.join (" "), "1:3:e9 3:5:20ac 6:8:de00 8:10:62");
wide_g.lastIndex = 6;
check ("global exec from inside a pair", wide_g.exec (wide_text).index, 6);
wide_g.lastIndex = 5;
check ("global exec before a pair", wide_g.exec (wide_text).index, 6);

var empty_g = /x*/g;
check ("empty global match", empty_g.exec ("ab").index + ":" + empty_g.lastIndex, "0:0");

var test_g = /b/g;
check ("global test", test_g.test ("abc"), true);
check ("global test lastIndex", test_g.lastIndex, 2);
check ("global test fails", test_g.test ("abc"), false);
check ("failed test resets lastIndex", test_g.lastIndex, 0);

var frozen = /a/g;
Object.defineProperty (frozen, "lastIndex", { writable: false });
check ("read-only lastIndex", error_name (function () { frozen.exec ("a"); }), "TypeError");

/* The result array. */
var res = /(a)(x)?/.exec ("ba");
check ("result length", res.length, 3);
check ("result index", res.index, 1);
check ("result input", res.input, "ba");
check ("result is an array", Array.isArray (res), true);
check ("unset capture", res[2], undefined);
check ("unset capture is an element", 2 in res, true);
var index_desc = Object.getOwnPropertyDescriptor (res, "index");
check ("index attributes", "" + index_desc.writable + index_desc.enumerable + index_desc.configurable, "truetruetrue");

check ("exec converts", /1/.exec (123).index, 0);
check ("exec undefined", /undefined/.test (), true);
check ("exec on a non-regexp", error_name (function () { RegExp.prototype.exec.call ({}, "a"); }), "TypeError");
check ("test on a non-regexp", error_name (function () { RegExp.prototype.test.call ("a", "a"); }), "TypeError");
check ("exec argument error", error_name (function () { /a/.exec ({ toString: function () { throw new URIError (); } }); }), "URIError");

/* The prototype is a RegExp object without a program. */
var proto_result = RegExp.prototype.exec ("x");
check ("prototype exec", proto_result.length + ":" + proto_result[0] + ":" + proto_result.index + ":" + proto_result.input, "1::0:x");
check ("prototype test", RegExp.prototype.test ("abc"), true);
check ("prototype toString", RegExp.prototype.toString (), "/(?:)/");
check ("prototype source", RegExp.prototype.source, "(?:)");
check ("prototype flags", "" + RegExp.prototype.global + RegExp.prototype.ignoreCase + RegExp.prototype.multiline, "falsefalsefalse");
check ("prototype lastIndex", RegExp.prototype.lastIndex, 0);

/* ---------------------------------------------------- toString */

check ("toString flags order", new RegExp ("a", "mig").toString (), "/a/gim");
check ("toString literal", /[/]\d+/m.toString (), "/[/]\\d+/m");
check ("toString string conversion", "" + /x/i, "/x/i");
check ("toString on a non-regexp", error_name (function () { RegExp.prototype.toString.call ({ source: "a" }); }), "TypeError");

/* ---------------------------------------------------- compile */

var c = /a/g;
c.lastIndex = 2;
check ("compile result", c.compile ("b", "i"), undefined);
check ("compile source", c.source, "b");
check ("compile flags", "" + c.global + c.ignoreCase + c.multiline, "falsetruefalse");
check ("compile lastIndex", c.lastIndex, 0);
check ("compile matches", c.test ("B"), true);
check ("compile bad pattern", error_name (function () { c.compile ("("); }), "SyntaxError");
check ("compile bad pattern keeps source", c.source, "b");
check ("compile bad pattern keeps program", c.test ("B") && !c.test ("a"), true);
check ("compile bad flags", error_name (function () { c.compile ("x", "q"); }), "SyntaxError");
check ("compile from regexp", (c.compile (/z+/gm), c.source + c.global + c.ignoreCase + c.multiline), "z+truefalsetrue");
check ("compile from regexp with flags", error_name (function () { c.compile (/z/, "g"); }), "TypeError");
check ("compile undefined", (c.compile (), c.source), "(?:)");
check ("compile on a non-regexp", error_name (function () { RegExp.prototype.compile.call ({}, "a"); }), "TypeError");

/* Recompiling from inside the lastIndex conversion leaves the running exec on its own program. */
var re = /a/g;
re.lastIndex = { valueOf: function () { re.compile ("b", "g"); return 0; } };
var during = re.exec ("ab");
check ("compile during exec", during !== null && during[0], "a"); /* the program it started with */
check ("compile during exec took effect", re.source, "b");

/* Many distinct patterns pass through the cache. */
var all_ok = true;
for (var i = 0; i < 40; i++)
{
  var p = new RegExp ("x" + (i % 12) + "y", i % 2 ? "g" : "");
  all_ok = all_ok && p.test ("ax" + (i % 12) + "y") && !p.test ("x" + (i % 12));
}
check ("cache round robin", all_ok, true);

/* compile works on the prototype too, which then matches like any RegExp object (kept last: it changes the prototype). */
RegExp.prototype.compile ("a+", "g");
check ("prototype compiled", RegExp.prototype.source + RegExp.prototype.global, "a+true");
check ("prototype compiled exec", RegExp.prototype.exec ("baa")[0] + RegExp.prototype.lastIndex, "aa3");

finish ();
