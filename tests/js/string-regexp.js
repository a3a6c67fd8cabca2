// match, search, replace and split driven by regular expressions: global
// loops and lastIndex, captures in templates and functions, empty matches,
// split's forward search from each position, and failed match attempts.

function show (a)
{
  if (a === null)
  {
    return "null";
  }
  var out = a.length + ":";
  for (var i = 0; i < a.length; i++)
  {
    out += (i ? "," : "") + (a[i] === undefined ? "undefined" : "'" + a[i] + "'");
  }
  return out;
}

/* ------------------------------------------------------------------ match */

var re = /a/g;
check ("match global", show ("abab".match (re)), "2:'a','a'");
check ("match global lastIndex", re.lastIndex, 0);
check ("match global none", "abc".match (/x/g), null);
re = /a/g;
re.lastIndex = 3;
check ("match global starts at 0", show ("aXa".match (re)), "2:'a','a'");
check ("match global empty matches", show ("abc".match (/x*/g)), "4:'','','',''");
check ("match global steps over pair", show ("\ud83d\ude00".match (/(?:)/g)), "3:'','',''");

var m = "xaby".match (/(a)(q)?b/);
check ("match plain", show (m), "3:'ab','a',undefined");
check ("match index", m.index, 1);
check ("match input", m.input, "xaby");
re = /b/;
re.lastIndex = 2;
check ("match not global ignores lastIndex", "abc".match (re).index, 1);
check ("match not global keeps lastIndex", re.lastIndex, 2);
check ("match string pattern", "a.c".match (".")[0], "a");
check ("match string is a pattern", "a+b".match ("a+")[0], "a");
check ("match undefined", show ("abc".match ()), "1:''");
check ("match number", "x12y".match (12).index, 1);
check ("match none", "abc".match (/x/), null);
check ("match non-ASCII index", "\u00e9\u20ac\u00e9x".match (/x/).index, 3);
throws ("match bad pattern", function () { "a".match ("("); }, SyntaxError);
throws ("match prototype", function () { "a".match (RegExp.prototype); }, TypeError);

/* ----------------------------------------------------------------- search */

check ("search found", "abc".search (/c/), 2);
check ("search none", "abc".search (/x/), -1);
check ("search string", "a.c".search ("\\."), 1);
check ("search undefined", "abc".search (), 0);
re = /b/g;
re.lastIndex = 2;
check ("search ignores global", "abc".search (re), 1);
check ("search keeps lastIndex", re.lastIndex, 2);
check ("search case fold", "xAy".search (/a/i), 1);
check ("search after pair", "\ud83d\ude00a".search (/a/), 2);
throws ("search bad pattern", function () { "a".search ("[") ; }, SyntaxError);

/* ---------------------------------------------------------------- replace */

check ("replace $01", "abc".replace (/(b)/, "[$01]"), "a[b]c");
check ("replace $00", "abc".replace (/(b)/, "$00"), "a$00c");
check ("replace $1", "abc".replace (/(b)/, "<$1>"), "a<b>c");
check ("replace $2 beyond", "abc".replace (/(b)/, "$2"), "a$2c");
check ("replace $10 with one capture", "abc".replace (/(b)/, "$10"), "ab0c");
check ("replace undefined capture", "abc".replace (/(x)?b/, "[$1]"), "a[]c");
check ("replace $& $` $'", "abc".replace (/b/, "$'$&$`"), "acbac");

var eleven = /(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)/;
check ("eleven $10", "abcdefghijk".replace (eleven, "$10"), "j");
check ("eleven $11", "abcdefghijk".replace (eleven, "$11"), "k");
check ("eleven $1x", "abcdefghijk".replace (eleven, "$1x"), "ax");
check ("eleven $12", "abcdefghijk".replace (eleven, "$12"), "a2");
check ("eleven $011", "abcdefghijk".replace (eleven, "$011"), "a1");
check ("eleven $9", "abcdefghijk".replace (eleven, "$9"), "i");

check ("replace global a*", "aaa".replace (/a*/g, "-"), "--");
check ("replace global x*", "abc".replace (/x*/g, "-"), "-a-b-c-");
check ("replace global doubled", "abab".replace (/a/g, "$&$&"), "aabaab");
check ("replace global none", "abc".replace (/x/g, "-"), "abc");
check ("replace global non-ASCII", "\u00e9a\u20aca".replace (/a/g, "\u00fc"), "\u00e9\u00fc\u20ac\u00fc");
check ("replace global around non-ASCII", "\u00e91\u00e92\u00e9".replace (/\d/g, "[$`|$']"),
       "\u00e9[\u00e9|\u00e92\u00e9]\u00e9[\u00e91\u00e9|\u00e9]\u00e9");
check ("replace global capture non-ASCII", "\u20acx\u20acy".replace (/(\u20ac)(.)/g, "$2$1"), "x\u20acy\u20ac");
check ("replace global pair", "\ud83d\ude00".replace (/(?:)/g, "."), ".\ud83d.\ude00.");
re = /a/g;
re.lastIndex = 2;
check ("replace global from 0", "aa".replace (re, "b"), "bb");
check ("replace global lastIndex", re.lastIndex, 0);
re = /a/;
re.lastIndex = 7;
"aa".replace (re, "b");
check ("replace keeps lastIndex", re.lastIndex, 7);

var calls = [];
check ("replace function", "a1b2".replace (/(\d)/g, function (m, d, i, s) {
  calls.push (show ([m, d, "" + i, s]));
  return "<" + d + i + ">";
}), "a<11>b<23>");
check ("function calls", calls.length, 2);
check ("function first call", calls[0], "4:'1','1','1','a1b2'");
var args = null;
"abc".replace (/b/, function () { args = arguments; });
check ("function arguments", show (args), "3:'b','1','abc'");
"abc".replace (/(x)?(b)/, function () { args = arguments; });
check ("function undefined capture", show (args), "5:'b',undefined,'b','1','abc'");

/* A function that moves lastIndex back does not make the loop go round again. */
re = /a/g;
check ("lastIndex moved back", "aaa".replace (re, function () { re.lastIndex = 0; return "b"; }), "bbb");
re = /a*/g;
check ("lastIndex moved back, empty", "xa".replace (re, function (m) { re.lastIndex = 0; return "[" + m + "]"; }),
       "[]x[a][]");

/* A replace function that runs a replace on the same RegExp. */
re = /a/g;
check ("re-entrant replace", "aa".replace (re, function () { return "x".replace (re, "y"); }), "xx");
check ("re-entrant lastIndex", re.lastIndex, 0);

throws ("replace prototype", function () { "a".replace (RegExp.prototype, "x"); }, TypeError);
throws ("replace function throws", function () { "a".replace (/a/g, function () { throw new RangeError (); }); },
        RangeError);

/* ------------------------------------------------------------------ split */

/* A regexp separator is tried at each position, anchored there, against the
 * whole input: input, separator, limit, expected pieces. */
var split_cases = [
  ["abc", /b*/, undefined, "2:'a','c'"],
  ["x", /()/, undefined, "1:'x'"],
  ["", /()/, undefined, "0:"],
  ["", /x/, undefined, "1:''"],
  ["", /x*/, undefined, "0:"],
  ["ab", /(?:)/, undefined, "2:'a','b'"],
  ["abc", /$/, undefined, "1:'abc'"],
  ["abc", /c*$/, undefined, "2:'ab',''"],
  ["a,b,,c", /,/, undefined, "4:'a','b','','c'"],
  ["a,", /,/, undefined, "2:'a',''"],
  ["aaa", /a/, undefined, "4:'','','',''"],
  ["ab", /a*/, undefined, "2:'','b'"],
  ["ab", /a*?/, undefined, "2:'a','b'"],
  ["ab", /(a)?/, undefined, "3:'','a','b'"],
  ["a1b", /(\d)/, undefined, "3:'a','1','b'"],
  ["a1b2c3", /(\d)/, undefined, "7:'a','1','b','2','c','3',''"],
  ["abc", /(x)?b/, undefined, "3:'a',undefined,'c'"],
  ["abc", /(b)|(x)/, undefined, "4:'a','b',undefined,'c'"],
  ["A<B>bold</B>and<CODE>coded</CODE>", /<(\/)?([^<>]+)>/, undefined,
   "13:'A',undefined,'B','bold','/','B','and',undefined,'CODE','coded','/','CODE',''"],
  ["a1b", /(\d)/, 1, "1:'a'"],
  ["a1b2c3", /(\d)/, 3, "3:'a','1','b'"],
  ["a1b2c3", /(\d)/, 4, "4:'a','1','b','2'"],
  ["a b c", /\s/, 2, "2:'a','b'"],
  ["aaa", /a/, 2, "2:'',''"],
  ["ab", /x*/, 1, "1:'a'"],
  ["a,b", /,/, 0, "0:"],
  ["test", /(?:)/, -1, "4:'t','e','s','t'"],
  ["abab", /^a/, undefined, "2:'','bab'"],
  ["a\nb", /^/m, undefined, "2:'a\n','b'"],
  ["a b", /\bb/, undefined, "2:'a ',''"],
  ["abc", /(?=b)/, undefined, "2:'a','bc'"],
  ["aXbx", /x/i, undefined, "3:'a','b',''"],
  ["\u00e91\u00e92\u00e9", /\d/, undefined, "3:'\u00e9','\u00e9','\u00e9'"],
  ["\u00e9\u20ac\u00e9", /(\u20ac)/, undefined, "3:'\u00e9','\u20ac','\u00e9'"],
  ["\ud83d\ude00x", /(?:)/, undefined, "3:'\ud83d','\ude00','x'"]
];
for (var i = 0; i < split_cases.length; i++)
{
  var sc = split_cases[i];
  check ("split " + harness_text (sc[0]) + " at " + sc[1] + " limit " + sc[2], show (sc[0].split (sc[1], sc[2])), sc[3]);
}
check ("split regexp matcher error", error_name (function () { "ab".split (/(?:){1000000}/); }), "RangeError");
check ("split keeps lastIndex", (function () {
  var g = /,/g;
  g.lastIndex = 1;
  "a,b".split (g);
  return g.lastIndex;
}) (), 1);

check ("split number this", show (String.prototype.split.call (12321, /2/)), "3:'1','3','1'");
check ("replace number this", String.prototype.replace.call (1212, /2/g, "x"), "1x1x");
check ("match number this", show (String.prototype.match.call (1212, /1./g)), "2:'12','12'");

/* A failed match attempt counts as no match. */
check ("split prototype", show ("abc".split (RegExp.prototype)), "1:'abc'");
check ("split prototype empty", show ("".split (RegExp.prototype)), "0:");

var long_text = "";
for (var i = 0; i < 4000; i++)
{
  long_text += "x";
}
check ("split long no match", long_text.split (/,/)[0].length, 4000);
check ("split long tail", show (("a," + long_text).split (/,/)).length, 4000 + 8);

/* Long inputs of one-, two- and three-byte units: each step of a global loop
 * goes on from where the last match ended. */
var wide_unit = "\u00e9a\u20ac,";
var long_wide = "";
for (var i = 0; i < 5000; i++)
{
  long_wide += wide_unit;
}
check ("long replace", long_wide.replace (/a/g, "bb").length, 25000);
check ("long replace positions", long_wide.replace (/,/g, function (m, i) { return i % 4 === 3 ? "" : "!"; }),
       long_wide.split (",").join (""));
check ("long replace template", long_wide.replace (/(\u20ac),/g, "$1").length, 15000);
var long_matches = long_wide.match (/\u20ac/g);
check ("long match", long_matches.length + ":" + long_matches[4999], "5000:\u20ac");
var long_pieces = long_wide.split (/(,)/);
check ("long split", long_pieces.length + ":" + long_pieces[9998] + long_pieces[9999] + ":" + long_pieces[10000],
       "10001:\u00e9a\u20ac,:");
var long_g = /a/g;
var walked = 0;
while ((m = long_g.exec (long_wide)) !== null && m.index === walked * 4 + 1)
{
  walked++;
}
check ("long exec walk", walked + ":" + long_g.lastIndex, "5000:0");

finish ();
