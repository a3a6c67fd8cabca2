// JSON.stringify: every kind of value, escapes, indentation, replacer
// functions and arrays, toJSON, wrappers, cycles, round trips and depth.

var S = JSON.stringify;

/* ------------------------------------------------------------- values */

var values = [
  [null, "null"], [true, "true"], [false, "false"], [0, "0"], [-0, "0"], [1.5, "1.5"], [-0.125, "-0.125"], [-1048576, "-1048576"],
  [NaN, "null"], [Infinity, "null"], [-Infinity, "null"], ["", '""'], ["a", '"a"'], [[], "[]"], [{}, "{}"],
  [[1, "2", [3]], '[1,"2",[3]]'], [{ a: 1, b: "x" }, '{"a":1,"b":"x"}'], [new Number (3), "3"],
  [new String ("s"), '"s"'], [new Boolean (false), "false"], [new Boolean (true), "true"],
  [[undefined, function () {}], "[null,null]"], [{ u: undefined, f: function () {} }, "{}"],
  [[, 1], "[null,1]"], [{ 2: "b", 1: "a", z: 0 }, '{"1":"a","2":"b","z":0}'], [Object.create ({ inherited: 1 }), "{}"]
];
for (var i = 0; i < values.length; i++)
{
  check ("value " + i, S (values[i][0]), values[i][1]);
}
check ("undefined", S (undefined), undefined);
check ("function", S (function () {}), undefined);
check ("no argument", S (), undefined);

var hidden = { visible: 1 };
Object.defineProperty (hidden, "invisible", { value: 2, enumerable: false });
check ("non-enumerable skipped", S (hidden), '{"visible":1}');

/* Own enumerable accessors are read with their getters, like any property. */
var getter_runs = 0;
var accessors = [
  [ "getter and data", { get c () { return 3; }, d: 4 }, '{"c":3,"d":4}' ],
  [ "getter of undefined", { a: 1, get u () { return undefined; } }, '{"a":1}' ],
  [ "getter of an object", { get o () { return { x: [1] }; } }, '{"o":{"x":[1]}}' ],
  [ "setter only", { set s (v) {}, a: 1 }, '{"a":1}' ],
  [ "getter runs once", { get g () { return ++getter_runs; } }, '{"g":1}' ],
  [ "non-enumerable getter", Object.defineProperty ({ a: 1 }, "h", { get: function () { throw new EvalError (); } }),
    '{"a":1}' ],
  [ "getter through a replacer array", { a: 1, get b () { return "got"; } }, '{"b":"got"}', [ "b" ] ],
  [ "getter sees its object", { n: 5, get twice () { return this.n * 2; } }, '{"n":5,"twice":10}' ],
];
for (var i = 0; i < accessors.length; i++)
{
  check ("accessor: " + accessors[i][0], S (accessors[i][1], accessors[i][3]), accessors[i][2]);
}
throws ("a throwing getter throws", function () { S ({ get x () { throw new EvalError (); } }); }, EvalError);

/* ------------------------------------------------------------- escapes */

check ("control and quote escapes", S ("\u0007\"\\"), '"\\u0007\\"\\\\"');
check ("short escapes", S ("\b\t\n\f\r"), '"\\b\\t\\n\\f\\r"');
check ("other control", S ("\u0000\u001f\u000b"), '"\\u0000\\u001f\\u000b"');
check ("line separator unescaped", S ("\u2028\u2029"), '"\u2028\u2029"');
check ("non-ASCII unescaped", S ("\u00e9\u4e2d\ud83d\ude00"), '"\u00e9\u4e2d\ud83d\ude00"');
check ("lone surrogate kept", S ("\udc00").length, 3);
check ("slash unescaped", S ("/"), '"/"');
check ("DEL unescaped", S ("\u007f"), '"\u007f"');
check ("key escaped", S ({ "a\"b\n": 1 }), '{"a\\"b\\n":1}');

/* --------------------------------------------------------- indentation */

check ("space 2", S ({ a: [1] }, null, 2), '{\n  "a": [\n    1\n  ]\n}');
check ("space 20 is 10", S ([1], null, 20), "[\n          1\n]");
check ("space text cut at 10", S ([1], null, "abcdefghijkl"), "[\nabcdefghij1\n]");
check ("space text", S ({ a: 1, b: 2 }, null, "\t"), '{\n\t"a": 1,\n\t"b": 2\n}');
check ("space 0", S ({ a: [1] }, null, 0), '{"a":[1]}');
check ("space -1", S ({ a: [1] }, null, -1), '{"a":[1]}');
check ("space empty text", S ([1, 2], null, ""), "[1,2]");
check ("space fraction", S ([1], null, 1.9), "[\n 1\n]");
check ("space Number object", S ([1], null, new Number (3)), "[\n   1\n]");
check ("space String object", S ([1], null, new String ("--")), "[\n--1\n]");
check ("space other ignored", S ([1], null, true), "[1]");
check ("space large number", S ([1], null, 4294967297), "[\n          1\n]");
check ("empty nested with space", S ({ a: {}, b: [] }, null, 1), '{\n "a": {},\n "b": []\n}');
check ("deeper indentation", S ([[[1]]], null, 1), "[\n [\n  [\n   1\n  ]\n ]\n]");

/* ------------------------------------------------------------ replacers */

check ("replacer array order", S ({ a: 1, b: 2, c: 3 }, ["b", "a", "b"]), '{"b":2,"a":1}');
check ("replacer array numbers", S ({ 1: "one", 2: "two" }, [2, new Number (1), new String ("x"), {}, true]),
       '{"2":"two","1":"one"}');
check ("replacer array nested", S ({ a: { a: 1, b: 2 }, b: 3 }, ["a"]), '{"a":{"a":1}}');
check ("replacer array ignored for arrays", S ([1, { a: 1, b: 2 }], ["b"]), '[1,{"b":2}]');
check ("replacer array reads inherited", S (Object.create ({ p: 1 }), ["p"]), '{"p":1}');
check ("empty replacer array", S ({ a: 1 }, []), "{}");
check ("empty replacer array nested", S ({ a: 1 }, [ {}, true, null ]), "{}");
check ("empty replacer array leaves arrays", S ([ 1, { a: 1 } ], []), "[1,{}]");

var seen = [];
var result = S ({ a: 1, b: [2] }, function (key, value)
{
  seen.push ((this === undefined ? "?" : typeof this) + ":" + key);
  return typeof value === "number" ? value + 1 : value;
});
check ("replacer function result", result, '{"a":2,"b":[3]}');
check ("replacer function calls", seen.join (), "object:,object:a,object:b,object:0");
check ("replacer drops", S ({ a: 1, b: 2 }, function (k, v) { return k === "a" ? undefined : v; }), '{"b":2}');
check ("replacer drops in arrays", S ([1, 2], function (k, v) { return k === "0" ? undefined : v; }), "[null,2]");
check ("replacer top level", S (1, function (k, v) { return k === "" ? [5] : v; }), "[5]");
throws ("replacer that nests without end", function () { S (1, function () { return [5]; }); }, RangeError);
check ("replacer top undefined", S (1, function () {}), undefined);
check ("replacer other ignored", S ({ a: 1 }, "a"), '{"a":1}');
var replacer_error = new TypeError ("r");
throws ("replacer error", function () { S ([1], function () { throw replacer_error; }); }, TypeError);

/* ---------------------------------------------------------------- toJSON */

check ("toJSON", S ({ toJSON: function () { return "t"; } }), '"t"');
var keys = [];
S ({ a: { toJSON: function (key) { keys.push (key); return 1; } }, b: [{ toJSON: function (key) { keys.push (key); } }] });
check ("toJSON keys", keys.join (), "a,0");
check ("toJSON this", S ({ v: 4, toJSON: function () { return this.v; } }), "4");
check ("toJSON not callable", S ({ toJSON: 1 }), '{"toJSON":1}');
check ("toJSON then replacer",
       S ({ a: { toJSON: function () { return 1; } } }, function (k, v) { return typeof v === "number" ? v * 10 : v; }),
       '{"a":10}');
check ("inherited toJSON", S (Object.create ({ toJSON: function () { return "proto"; } })), '"proto"');
throws ("toJSON error", function () { S ({ toJSON: function () { throw new SyntaxError (); } }); }, SyntaxError);
if (typeof Date === "function")
{
  check ("Date toJSON", S (new Date (0)), '"1970-01-01T00:00:00.000Z"');
  check ("invalid Date", S (new Date (NaN)), "null");
}

/* ------------------------------------------------------------ wrappers */

var number_object = new Number (5);
number_object.valueOf = function () { return 6; };
check ("Number object by ToNumber", S (number_object), "6");
var string_object = new String ("s");
string_object.toString = function () { return "t"; };
check ("String object by ToString", S (string_object), '"t"');

/* ---------------------------------------------------------------- cycles */

var self = {};
self.self = self;
throws ("object cycle", function () { S (self); }, TypeError);
var array_cycle = [1];
array_cycle.push ([array_cycle]);
throws ("array cycle", function () { S (array_cycle); }, TypeError);
var shared = { x: 1 };
check ("shared value twice is no cycle", S ({ a: shared, b: [shared] }), '{"a":{"x":1},"b":[{"x":1}]}');
var toJSON_cycle = { toJSON: function () { return { again: toJSON_cycle }; } };
throws ("cycle through toJSON", function () { S (toJSON_cycle); }, RangeError);
var after_error = {};
after_error.me = after_error;
try
{
  S (after_error);
}
catch (e)
{
}
check ("usable after a cycle", S ({ ok: [1] }), '{"ok":[1]}');

/* ----------------------------------------------------------- round trips */

var trips = [
  '{"a":[1,2,{"b":null}],"c":"d\\n\\"e\\"","f":-0.00048828125,"g":true}',
  '[[],{},[[{}]],"\\u0001",""]',
  '{"":{"":[]}}',
  '"\u00e9\\\\"'
];
for (i = 0; i < trips.length; i++)
{
  check ("round trip " + i, S (JSON.parse (trips[i])), trips[i]);
}
var indented = S ({ list: [1, { deep: [true, null] }], text: "x" }, null, 4);
check ("indented round trip", S (JSON.parse (indented), null, 4), indented);
check ("indented back to compact", S (JSON.parse (indented)), '{"list":[1,{"deep":[true,null]}],"text":"x"}');

/* ----------------------------------------------------------------- depth */

var deep = [];
var cursor = deep;
for (i = 0; i < 200; i++)
{
  var next = [];
  cursor.push (next);
  cursor = next;
}
check ("200 levels", S (deep).length, 402);

var too_deep = [];
cursor = too_deep;
for (i = 0; i < 5000; i++)
{
  var inner = [];
  cursor.push (inner);
  cursor = inner;
}
throws ("nesting too deep", function () { S (too_deep); }, RangeError);
throws ("nesting too deep indented", function () { S (too_deep, null, 1); }, RangeError);
check ("usable after too deep", S ([[1]]), "[[1]]");

var sparse = [];
sparse.length = 4294967040;
throws ("array too long for any text", function () { S (sparse); }, RangeError);
check ("long array of holes", S ({ length: 3, 1: 1 }), '{"1":1,"length":3}');
var holes = [];
holes.length = 100000;
check ("array of 100000 holes", S (holes).length, 100000 * 5 + 1);

finish ();
