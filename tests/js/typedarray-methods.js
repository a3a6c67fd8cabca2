// %TypedArray%.prototype and the constructors' from and of: getters, the
// callback walks, map, filter, reverse and set with views that overlap.

/* The elements as text, "1,2,3". */
function text (array)
{
  var out = "";
  for (var i = 0; i < array.length; i++)
  {
    out += (i > 0 ? "," : "") + array[i];
  }
  return out;
}

var proto = Object.getPrototypeOf (Int8Array.prototype);

/* ---------------------------------------------------------------- getters */

var buffer = new ArrayBuffer (16);
var view = new Int32Array (buffer, 4, 2);
check ("buffer", view.buffer, buffer);
check ("byteLength", view.byteLength, 8);
check ("byteOffset", view.byteOffset, 4);
check ("length", view.length, 2);
check ("length is not own", view.hasOwnProperty ("length"), false);
var getters = ["buffer", "byteLength", "byteOffset", "length"];
for (var g = 0; g < getters.length; g++)
{
  var name = getters[g];
  check (name + " of the prototype", error_name (function () { return Int8Array.prototype[name]; }), "TypeError");
  var getter = Object.getOwnPropertyDescriptor (proto, name).get;
  check (name + " of a buffer", error_name (function () { getter.call (buffer); }), "TypeError");
  check (name + " getter length", getter.length, 0);
}

/* A method on anything but a typed array is a TypeError. */
var methods = ["every", "some", "forEach", "map", "reduce", "reduceRight", "filter", "reverse", "set"];
var lengths = [1, 1, 1, 1, 1, 1, 1, 0, 1];
for (var m = 0; m < methods.length; m++)
{
  var method = proto[methods[m]];
  check (methods[m] + " length", method.length, lengths[m]);
  check (methods[m] + " on an array", error_name (function () { method.call ([1, 2], function () {}); }), "TypeError");
  check (methods[m] + " on undefined", error_name (function () { method.call (undefined, function () {}); }),
         "TypeError");
  if (methods[m] !== "reverse" && methods[m] !== "set")
  {
    check (methods[m] + " without a callback", error_name (function () { method.call (new Uint8Array (1)); }),
           "TypeError");
  }
}

/* --------------------------------------------------- every, some, forEach */

var small = new Uint8Array ([3, 5, 7]);
var log = "";
var this_seen;
small.forEach (function (value, index, array)
{
  log += value + "@" + index + (array === small ? "" : "?") + " ";
  this_seen = this;
}, "ctx");
check ("forEach walk", log, "3@0 5@1 7@2 ");
check ("forEach this", String (this_seen), "ctx");
check ("forEach result", small.forEach (function () {}), undefined);
check ("every true", small.every (function (v) { return v & 1; }), true);
log = "";
check ("every false", small.every (function (v) { log += v; return v < 5; }), false);
check ("every stops", log, "35");
log = "";
check ("some true", small.some (function (v) { log += v; return v === 5; }), true);
check ("some stops", log, "35");
check ("some false", small.some (function () { return 0; }), false);
check ("every of empty", new Uint8Array (0).every (function () { return false; }), true);
check ("some of empty", new Uint8Array (0).some (function () { return true; }), false);
check ("every throws", error_name (function () { small.every (function () { throw 5; }); }), "other: 5");

/* ------------------------------------------------------------ reductions */

check ("reduce", small.reduce (function (a, v) { return a + "," + v; }), "3,5,7");
check ("reduceRight", small.reduceRight (function (a, v) { return a + "," + v; }), "7,5,3");
check ("reduce initial", small.reduce (function (a, v, i) { return a + i; }, 10), 13);
check ("reduceRight initial", small.reduceRight (function (a, v, i) { return a + "" + i; }, ""), "210");
check ("reduce single", new Uint8Array ([9]).reduce (function () { throw 1; }), 9);
check ("reduceRight single", new Uint8Array ([9]).reduceRight (function () { throw 1; }), 9);
check ("reduce empty", error_name (function () { new Uint8Array (0).reduce (function () {}); }), "TypeError");
/* An initial value that is given counts, also when it is undefined. */
var joined = function (a, b) { return a + "" + b; };
check ("reduce empty undefined", new Uint8Array (0).reduce (joined, undefined), undefined);
check ("reduceRight empty undefined", new Uint8Array (0).reduceRight (joined, undefined), undefined);
check ("reduce undefined initial", new Uint8Array ([1, 2]).reduce (joined, undefined), "undefined12");
check ("reduceRight undefined initial", new Uint8Array ([1, 2]).reduceRight (joined, undefined), "undefined21");
check ("reduceRight empty", error_name (function () { new Uint8Array (0).reduceRight (function () {}); }), "TypeError");
check ("reduce empty initial", new Uint8Array (0).reduce (function () {}, 5), 5);
var reduce_this;
small.reduce (function () { reduce_this = this; }, 0);
check ("reduce this", reduce_this === undefined || reduce_this === this, true);
check ("reduce array argument", small.reduce (function (a, v, i, arr) { return arr === small; }, 0), true);
check ("reduce throws", error_name (function () { small.reduce (function () { throw 6; }); }), "other: 6");

/* -------------------------------------------------------------------- map */

var doubled = small.map (function (v) { return v * 100; });
check ("map kind", doubled instanceof Uint8Array, true);
check ("map values wrap", text (doubled), "44,244,188");
check ("map leaves the source", text (small), "3,5,7");
check ("map this", text (small.map (function () { return this.k; }, { k: 2 })), "2,2,2");
check ("map clamped", text (new Uint8ClampedArray ([1, 2]).map (function (v) { return v * 200; })), "200,255");
check ("map throws", error_name (function () { small.map (function () { throw 7; }); }), "other: 7");
check ("map result that cannot convert", error_name (function () {
  small.map (function () { return { valueOf: function () { throw 8; } }; });
}), "TypeError");
check ("map of empty", new Float32Array (0).map (function () { throw 1; }).length, 0);

/* ----------------------------------------------------------------- filter */

var called = false;
var none = new Uint8Array (0).filter (function () { called = true; });
check ("filter empty kind", none instanceof Uint8Array, true);
check ("filter empty length", none.length, 0);
check ("filter empty no call", called, false);
var odd = new Int16Array ([1, -2, 3, -4, 5]).filter (function (v) { return v & 1; });
check ("filter kind", odd instanceof Int16Array, true);
check ("filter values", text (odd), "1,3,5");
check ("filter own buffer", odd.byteOffset + "/" + odd.buffer.byteLength, "0/6");
check ("filter nothing kept", new Int32Array ([1, 2]).filter (function () { return false; }).length, 0);
check ("filter throws", error_name (function () { odd.filter (function () { throw 9; }); }), "other: 9");
var view_filter = new Uint16Array (new Uint16Array ([1, 2, 3, 4]).buffer, 2, 2).filter (function () { return 1; });
check ("filter of a view", text (view_filter), "2,3");

/* Kept elements are copied bit for bit: a NaN keeps its payload. */
var nan_bits = new Uint8Array ([1, 0, 0xc0, 0x7f]);
var kept = new Float32Array (nan_bits.buffer).filter (function () { return true; });
check ("filter keeps NaN payload", text (new Uint8Array (kept.buffer)), "1,0,192,127");

/* ---------------------------------------------------------------- reverse */

var odd_length = new Uint8Array ([1, 2, 3]);
check ("reverse returns this", odd_length.reverse (), odd_length);
check ("reverse odd", text (odd_length), "3,2,1");
check ("reverse even", text (new Int16Array ([1, -2, 3, -4]).reverse ()), "-4,3,-2,1");
check ("reverse empty", new Int8Array (0).reverse ().length, 0);
var outer = new Uint8Array ([1, 2, 3, 4, 5, 6]);
new Uint8Array (outer.buffer, 1, 4).reverse ();
check ("reverse of a view", text (outer), "1,5,4,3,2,6");
if (wide)
{
  check ("reverse float64", text (new Float64Array ([0.5, -1.25]).reverse ()), "-1.25,0.5");
}

/* -------------------------------------------------------------------- set */

var target = new Uint8Array (4);
check ("set result", target.set ([1, 2], 1), undefined);
check ("set values", text (target), "0,1,2,0");
target.set ([9]);
check ("set default offset", target[0], 9);
target.set ([300]);
check ("set wraps", target[0], 44);
var clamp = new Uint8ClampedArray (1);
clamp.set ([300]);
check ("set clamps", clamp[0], 255);
target.set ({ length: 2, 0: "7", 1: 8 }, 2);
check ("set from array-like", text (target), "44,1,7,8");
target.set ([5, 6], "2");
check ("set offset string", text (target), "44,1,5,6");
target.set ([1], NaN);
check ("set NaN offset", target[0], 1);
target.set ([], 4);
check ("set empty at end", target.length, 4);
check ("set past end", error_name (function () { new Uint8Array (4).set ([1, 2], 3); }), "RangeError");
check ("set negative offset", error_name (function () { target.set ([1], -1); }), "RangeError");
check ("set huge offset", error_name (function () { target.set ([1], 4294967296); }), "RangeError");
check ("set offset wraps 32 bits", error_name (function () { target.set ({ length: 2 }, 4294967295); }), "RangeError");
check ("set fractional length", error_name (function () { target.set ({ length: 1.5 }); }), "RangeError");
check ("set on a non-array", error_name (function () { proto.set.call ({}, [1]); }), "TypeError");
check ("set from undefined", error_name (function () { target.set (undefined); }), "TypeError");
check ("set element throws", error_name (function () {
  target.set ([{ valueOf: function () { throw 10; } }]);
}), "other: 10");
check ("set getter throws", error_name (function () { target.set ({ length: 1, get 0 () { throw 11; } }); }),
       "other: 11");
target.set ({ length: -5 });
check ("set negative length", text (target), "1,1,5,6");

/* Overlapping views: set reads its source element by element through [[Get]],
 * so a source that is the same bytes (seen through an array-like wrapper)
 * sees the writes already made. */
var bytes = new Uint8Array ([1, 2, 3, 4, 5]);
var shifted = new Uint8Array (bytes.buffer, 1, 4);
shifted.set ({ length: 4, get 0 () { return bytes[0]; }, get 1 () { return bytes[1]; },
               get 2 () { return bytes[2]; }, get 3 () { return bytes[3]; } });
check ("set forward overlap", text (bytes), "1,1,1,1,1");
var words = new Uint16Array (4);
var word_bytes = new Uint8Array (words.buffer, 2, 4);
word_bytes.set ([1, 0, 2, 0]);
check ("set through a narrower view", text (words), "0,1,2,0");
/* A typed array is an array-like source: its elements are converted to the
 * target kind, and one in the same buffer is read as it was before the
 * first write, whichever way the two overlap.  Each row: a buffer of eight
 * bytes 1..8, the target over it, the source over it or a fresh one, the
 * offset, and the buffer's bytes afterwards. */
function bytes_1_to_8 ()
{
  var b = new Uint8Array (8);
  for (var i = 0; i < 8; i++)
  {
    b[i] = i + 1;
  }
  return b.buffer;
}
function u8 (b, offset, length)
{
  return length === undefined ? new Uint8Array (b, offset) : new Uint8Array (b, offset, length);
}
var typed_sources = [
  [ "Int16 into Uint8", u8, function () { return new Int16Array ([1, -1]); }, 0, "1,255,3,4,5,6,7,8" ],
  [ "Float32 into Int8", function (b) { return new Int8Array (b); },
    function () { return new Float32Array ([-1.5, 300]); }, 6, "1,2,3,4,5,6,255,44" ],
  [ "same kind, forward overlap", function (b) { return u8 (b, 2); }, function (b) { return u8 (b, 0, 4); },
    0, "1,2,1,2,3,4,7,8" ],
  [ "same kind, backward overlap", u8, function (b) { return u8 (b, 2, 4); }, 0, "3,4,5,6,5,6,7,8" ],
  [ "wider source under the target", u8, function (b) { return new Uint16Array (b, 0, 2); },
    2, "1,2,1,3,5,6,7,8" ],
  [ "narrower source over the target", function (b) { return new Uint16Array (b); },
    function (b) { return u8 (b, 0, 4); }, 0, "1,0,2,0,3,0,4,0" ],
  [ "itself", u8, function (b, t) { return t; }, 0, "1,2,3,4,5,6,7,8" ],
  [ "empty source at the end", u8, function () { return new Int32Array (0); }, 8, "1,2,3,4,5,6,7,8" ],
];
for (var ts = 0; ts < typed_sources.length; ts++)
{
  var ts_buffer = bytes_1_to_8 ();
  var ts_target = typed_sources[ts][1] (ts_buffer, 0);
  check ("set from " + typed_sources[ts][0] + ": result", ts_target.set (typed_sources[ts][2] (ts_buffer, ts_target),
                                                                        typed_sources[ts][3]), undefined);
  check ("set from " + typed_sources[ts][0], text (new Uint8Array (ts_buffer)), typed_sources[ts][4]);
}
check ("set typed array past end", error_name (function () { new Uint8Array (2).set (new Uint8Array (2), 1); }),
       "RangeError");
check ("set typed array negative offset", error_name (function () { new Uint8Array (2).set (new Uint8Array (1), -1); }),
       "RangeError");
var as_floats = new Float32Array (2);
as_floats.set ([0.1, "x"]);
check ("set float32 rounds", as_floats[0], 0.10000000149011612);
check ("set float32 NaN", as_floats[1], NaN);

/* ------------------------------------------------------------ from and of */

check ("from array", text (Uint8Array.from ([1, 2])), "1,2");
check ("from kind", Int16Array.from ([1]) instanceof Int16Array, true);
check ("from map", text (Int8Array.from ([1, 2], function (v, i) { return v * 10 + i + this.add; }, { add: 100 })),
       "110,121");
check ("from map arguments", Uint8Array.from ([5], function () { return arguments.length; })[0], 2);
check ("from string", text (Uint8Array.from ("12")), "1,2");
check ("from sparse skips the map", text (Uint8Array.from ([1, , 3], function (v) { return v + 1; })), "2,0,4");
check ("from no arguments", error_name (function () { Uint8Array.from (); }), "TypeError");
check ("from undefined map", error_name (function () { Uint8Array.from ([1, 2], undefined); }), "TypeError");
check ("from non-callable map", error_name (function () { Uint8Array.from ([1], {}); }), "TypeError");
check ("from on the parent", error_name (function () { proto.constructor.from ([1]); }), "TypeError");
check ("from on Array", error_name (function () { Uint8Array.from.call (Array, [1]); }), "TypeError");
check ("from on a non-constructor", error_name (function () { Uint8Array.from.call (Uint8Array.from, [1]); }), "TypeError");
check ("from null source", error_name (function () { Uint8Array.from (null); }), "TypeError");
check ("from map throws", error_name (function () { Uint8Array.from ([1], function () { throw 12; }); }), "other: 12");
check ("from value cannot convert", error_name (function () {
  Uint8Array.from ([1], function () { return { valueOf: function () { throw 13; } }; });
}), "TypeError");
/* of: a new array of the this kind holding the arguments, each converted once, in order. */
var of_order = "";
function of_item (n) { return { valueOf: function () { of_order += n; return n; } }; }
var of_cases = [
  [ "two", function () { return Uint8Array.of (1, 2); }, "Uint8Array 1,2" ],
  [ "none", function () { return Int16Array.of (); }, "Int16Array " ],
  [ "converted by kind", function () { return Int8Array.of (300, -1, "7", 1.9, NaN); }, "Int8Array 44,-1,7,1,0" ],
  [ "clamped", function () { return Uint8ClampedArray.of (300, -5, 1.5); }, "Uint8ClampedArray 255,0,2" ],
  [ "valueOf in order", function () { var t = Uint16Array.of (of_item (3), of_item (4)); return t; }, "Uint16Array 3,4" ],
];
for (var oc = 0; oc < of_cases.length; oc++)
{
  var of_result = of_cases[oc][1] ();
  check ("of " + of_cases[oc][0], Object.prototype.toString.call (of_result).slice (8, -1) + " " + text (of_result),
         of_cases[oc][2]);
}
check ("of converts in order", of_order, "34");
check ("of on the parent", error_name (function () { proto.constructor.of (1); }), "TypeError");
check ("of on Array", error_name (function () { Uint8Array.of.call (Array, 1); }), "TypeError");
check ("of on a non-constructor", error_name (function () { Uint8Array.of.call ({}, 1); }), "TypeError");
check ("of valueOf throws", error_name (function () { Uint8Array.of (1, { valueOf: function () { throw 14; } }); }),
       "other: 14");
check ("of length", Int8Array.of.length, 0);
check ("from length", Int8Array.from.length, 1);

finish ();
