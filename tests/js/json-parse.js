// JSON.parse: values, white space, strings and escapes, numbers, invalid
// texts, revivers, and nesting too deep for the native stack.

check ("JSON class", Object.prototype.toString.call (JSON), "[object JSON]");
check ("parse length", JSON.parse.length, 2);
check ("stringify length", JSON.stringify.length, 3);

/* ---------------------------------------------------------------- values */

var mixed = JSON.parse (' [1, "a\\u0041", {"x": null}] ');
check ("mixed length", mixed.length, 3);
check ("mixed number", mixed[0], 1);
check ("mixed escape", mixed[1], "aA");
check ("mixed member", mixed[2].x, null);
check ("mixed member is own", mixed[2].hasOwnProperty ("x"), true);
check ("empty array", JSON.parse ("[]").length, 0);
check ("empty array is an array", Array.isArray (JSON.parse ("[ ]")), true);
var empty_object = JSON.parse ("{}");
var empty_count = 0;
for (var key in empty_object)
{
  empty_count++;
}
check ("empty object", typeof empty_object + empty_count, "object0");
check ("true", JSON.parse ("true"), true);
check ("false", JSON.parse (" false "), false);
check ("null", JSON.parse ("null"), null);
check ("string", JSON.parse ('"text"'), "text");
check ("duplicate keeps later", JSON.parse ('{"a": 1, "a": 2}').a, 2);
check ("nested", JSON.parse ('{"a": [{"b": [[]]}]}').a[0].b[0].length, 0);
check ("white space kinds", JSON.parse ("\t\r\n [\t1\r,\n2 ]\n").join (), "1,2");
check ("argument converted", JSON.parse ({ toString: function () { return "[7]"; } })[0], 7);
check ("number argument", JSON.parse (12), 12);
check ("parsed elements enumerable", JSON.parse ('{"k": 1}').propertyIsEnumerable ("k"), true);
check ("member order", Object.keys (JSON.parse ('{"b": 1, "a": 2, "1": 3}')).join (), "1,b,a");

/* --------------------------------------------------------------- numbers */

check ("negative zero", 1 / JSON.parse ("-0"), -Infinity);
check ("exponent", JSON.parse ("1e3"), 1000);
check ("signed exponent", JSON.parse ("25E-2"), 0.25);
check ("plus exponent", JSON.parse ("1e+2"), 100);
check ("fraction", JSON.parse ("-12.5"), -12.5);
check ("zero fraction", JSON.parse ("0.5"), 0.5);
check ("large", JSON.parse ("1e400"), Infinity);

/* --------------------------------------------------------------- strings */

check ("simple escapes", JSON.parse ('"\\"\\\\\\/\\b\\f\\n\\r\\t"'), "\"\\/\b\f\n\r\t");
check ("unicode escape", JSON.parse ('"\\u00e9\\u4E2D"'), "\u00e9\u4e2d");
check ("lone surrogate escape", JSON.parse ('"\\ud800"').charCodeAt (0), 0xd800);
check ("surrogate pair escape", JSON.parse ('"\\ud83d\\ude00"'), "\ud83d\ude00");
check ("raw non-ASCII", JSON.parse ('"\u00e9\u2028\ud83d\ude00"'), "\u00e9\u2028\ud83d\ude00");
check ("escaped zero", JSON.parse ('"\\u0000"').charCodeAt (0), 0);
check ("empty string", JSON.parse ('""'), "");
check ("escape-only string", JSON.parse ('"\\n"'), "\n");
check ("string key with escape", JSON.parse ('{"\\u0061": 1}').a, 1);

/* --------------------------------------------------------- invalid texts */

var invalid = [
  "", " ", "[1,]", "{\"a\": 1,}", "[,1]", "{,}", "01", "1.", "-", ".5", "1e", "1e+", "+1", "0x10",
  "\"\t\"", "\"a\nb\"", "1 x", "\f1", "\u00a01", "[", "{", "]", "}", "\"abc", "tru", "nul", "fals",
  "\"\\x\"", "\"\\u12\"", "\"\\u12g4\"", "'a'", "{a: 1}", "{\"a\" 1}", "{\"a\": }", "[1 2]", "{\"a\": 1 \"b\": 2}",
  "undefined", "NaN", "Infinity", "[1]]", "{} {}", "\"\\\"", "\"\\", "{\"a\"", "[true,", "\u2028 1",
  "\ufeff1", "/* */ 1", "1 // x"
];
for (var i = 0; i < invalid.length; i++)
{
  throws ("invalid " + JSON.stringify (invalid[i]), function () { JSON.parse (invalid[i]); }, SyntaxError);
}
throws ("invalid of undefined", function () { JSON.parse (); }, SyntaxError);
throws ("argument conversion error", function () { JSON.parse ({ toString: function () { throw new URIError (); } }); },
        URIError);

/* --------------------------------------------------------------- revivers */

var calls = [];
var holders = [];
var revived = JSON.parse ("[1,2]", function (key, value)
{
  calls.push (key + "=" + (typeof value === "object" ? "[" + value + "]" : value));
  holders.push (this);
  return value;
});
check ("reviver calls", calls.join (" "), "0=1 1=2 =[1,2]");
check ("reviver holder of elements", holders[0] === revived && holders[1] === revived, true);
check ("reviver top holder", holders[2][""] === revived, true);

var dropped = JSON.parse ("[1,2]", function (key, value) { return key === "0" ? undefined : value; });
check ("reviver drops element", 0 in dropped, false);
check ("reviver keeps length", dropped.length, 2);

var replaced = JSON.parse ('{"a": 1, "b": {"c": 2}}', function (key, value)
{
  return typeof value === "number" ? value * 10 : value;
});
check ("reviver replaces nested", replaced.a + replaced.b.c, 30);
check ("reviver order", (function ()
{
  var keys = [];
  JSON.parse ('{"a": {"b": 1, "c": [2]}, "d": 3}', function (key, value) { keys.push (key); return value; });
  return keys.join ();
}) (), "b,0,c,a,d,");
check ("reviver result", JSON.parse ("1", function () { return "changed"; }), "changed");
check ("reviver not callable is ignored", JSON.parse ("[5]", {})[0], 5);
var revive_error = new RangeError ("revive");
throws ("reviver error", function () { JSON.parse ("[1]", function () { throw revive_error; }); }, RangeError);

/* ----------------------------------------------------------------- depth */

var nested = "";
for (i = 0; i < 200; i++)
{
  nested += "[";
}
for (i = 0; i < 200; i++)
{
  nested += "]";
}
var depth = 0;
for (var walk = JSON.parse (nested); walk.length > 0; walk = walk[0])
{
  depth++;
}
check ("200 levels", depth, 199);

var too_deep = "";
for (i = 0; i < 20000; i++)
{
  too_deep += "{\"a\":[";
}
throws ("nesting too deep", function () { JSON.parse (too_deep); }, RangeError);
throws ("unclosed deep nesting", function () { JSON.parse (nested.substring (0, 200)); }, SyntaxError);

var deep_revive = JSON.parse (nested, function (key, value) { return value; });
check ("reviver through 200 levels", Array.isArray (deep_revive), true);

finish ();
