// ArrayBuffer and typed-array construction: every argument form, the range
// checks of lengths and offsets, and the constructors' own properties.

var kinds = [Int8Array, Uint8Array, Uint8ClampedArray, Int16Array, Uint16Array, Int32Array, Uint32Array, Float32Array];
var sizes = [1, 1, 1, 2, 2, 4, 4, 4];
var max_counts = { 1: 4294967264, 2: 2147483632, 4: 1073741816, 8: 536870908 }; /* 0xFFFFFFE0 bytes */

if (wide)
{
  kinds.push (Float64Array);
  sizes.push (8);
}
else
{
  check ("no Float64Array", typeof Float64Array, "undefined");
}

/* ------------------------------------------------------------ ArrayBuffer */

check ("ArrayBuffer call", error_name (function () { ArrayBuffer (8); }), "TypeError");
check ("ArrayBuffer () length", new ArrayBuffer ().byteLength, 0);
check ("ArrayBuffer (NaN)", new ArrayBuffer (NaN).byteLength, 0);
check ("ArrayBuffer (-0.5)", new ArrayBuffer (-0.5).byteLength, 0);
check ("ArrayBuffer (2.9)", new ArrayBuffer (2.9).byteLength, 2);
check ("ArrayBuffer ('3')", new ArrayBuffer ("3").byteLength, 3);
check ("ArrayBuffer (-1)", error_name (function () { new ArrayBuffer (-1); }), "RangeError");
check ("ArrayBuffer (2^32)", error_name (function () { new ArrayBuffer (4294967296); }), "RangeError");
check ("ArrayBuffer (Infinity)", error_name (function () { new ArrayBuffer (Infinity); }), "RangeError");
check ("ArrayBuffer valueOf throws", error_name (function () { new ArrayBuffer ({ valueOf: function () { throw 1; } }); }),
       "other: 1");
check ("ArrayBuffer.length", ArrayBuffer.length, 1);
var views = [
  [ "a Uint8Array", new Uint8Array (1), true ], [ "an empty Int16Array", new Int16Array (0), true ],
  [ "a view at an offset", new Uint8Array (new ArrayBuffer (4), 2), true ], [ "a buffer", new ArrayBuffer (1), false ],
  [ "an array", [ 1 ], false ], [ "an array-like", { length: 1, 0: 1, buffer: new ArrayBuffer (1) }, false ],
  [ "a number", 1, false ], [ "undefined", undefined, false ],
];
for (var v = 0; v < views.length; v++)
{
  check ("isView of " + views[v][0], ArrayBuffer.isView (views[v][1]), views[v][2]);
}
check ("isView without an argument", ArrayBuffer.isView (), false);
check ("prototype.constructor", ArrayBuffer.prototype.constructor, ArrayBuffer);
check ("instanceof", new ArrayBuffer (1) instanceof ArrayBuffer, true);
check ("class", Object.prototype.toString.call (new ArrayBuffer (1)), "[object ArrayBuffer]");
check ("byteLength of the prototype", error_name (function () { return ArrayBuffer.prototype.byteLength; }), "TypeError");

/* slice: relative indices, copies, not views. */
var source = new Uint8Array ([1, 2, 3, 4, 5, 6, 7, 8]).buffer;
var slice_cases = [
  [[-3], 3, 6], [[5, 2], 0, -1], [[2, 4], 2, 3], [[0], 8, 1], [[-100, 100], 8, 1], [[undefined, 3], 3, 1],
  [[NaN, NaN], 0, -1], [[1, -1], 6, 2], [["1", "3"], 2, 2], [[Infinity], 0, -1], [[-Infinity, 1], 1, 1],
];
for (var i = 0; i < slice_cases.length; i++)
{
  var sliced = source.slice.apply (source, slice_cases[i][0]);
  check ("slice " + slice_cases[i][0] + " length", sliced.byteLength, slice_cases[i][1]);
  if (slice_cases[i][2] >= 0)
  {
    check ("slice " + slice_cases[i][0] + " first", new Uint8Array (sliced)[0], slice_cases[i][2]);
  }
}
var copy = source.slice (0);
new Uint8Array (copy)[0] = 99;
check ("slice copies", new Uint8Array (source)[0], 1);
check ("slice of a non-buffer", error_name (function () { ArrayBuffer.prototype.slice.call ({}, 0); }), "TypeError");
check ("slice of a typed array", error_name (function () { ArrayBuffer.prototype.slice.call (new Uint8Array (2)); }),
       "TypeError");

/* ------------------------------------------------------------ typed arrays */

for (var k = 0; k < kinds.length; k++)
{
  var T = kinds[k];
  var n = T.name;

  check (n + " call", error_name (function () { T (1); }), "TypeError");
  check (n + ".BYTES_PER_ELEMENT", T.BYTES_PER_ELEMENT, sizes[k]);
  check (n + ".prototype.BYTES_PER_ELEMENT", T.prototype.BYTES_PER_ELEMENT, sizes[k]);
  check (n + ".length", T.length, 3);
  check (n + ".prototype.constructor", T.prototype.constructor, T);
  check (n + " class", Object.prototype.toString.call (new T (1)), "[object " + n + "]");
  check (n + " names length once", Object.getOwnPropertyNames (T).sort ().join (),
         "BYTES_PER_ELEMENT,length,name,prototype");

  /* Lengths: integers from 0 up, anything else a RangeError. */
  check (n + " ()", new T ().length, 0);
  check (n + " (3)", new T (3).length, 3);
  check (n + " (null)", new T (null).length, 0);
  check (n + " ('2')", new T ("2").length, 2);
  check (n + " (false)", new T (false).length, 0);
  check (n + " (-1)", error_name (function () { new T (-1); }), "RangeError");
  check (n + " (1.5)", error_name (function () { new T (1.5); }), "RangeError");
  check (n + " (NaN)", error_name (function () { new T (NaN); }), "RangeError");
  check (n + " (2^32)", error_name (function () { new T (4294967296); }), "RangeError");
  check (n + " (undefined)", error_name (function () { new T (undefined); }), "TypeError");
  check (n + " zeroed", new T (2)[1], 0);
  check (n + " byteLength", new T (3).byteLength, 3 * sizes[k]);
  check (n + " byteOffset", new T (3).byteOffset, 0);

  /* Element counts whose byte size passes 0xFFFFFFE0 never reach the heap. */
  check (n + " too many bytes", error_name (function () { new T (max_counts[sizes[k]] + 1); }), "RangeError");

  /* Views of a buffer: offsets aligned to the element size, lengths inside. */
  var buffer = new ArrayBuffer (16);
  var whole = new T (buffer);
  check (n + " whole length", whole.length, 16 / sizes[k]);
  check (n + " whole buffer", whole.buffer, buffer);
  var tail = new T (buffer, 8);
  check (n + " tail offset", tail.byteOffset, 8);
  check (n + " tail length", tail.length, 8 / sizes[k]);
  check (n + " end view", new T (buffer, 16).length, 0);
  check (n + " counted view", new T (buffer, sizes[k], 1).byteLength, sizes[k]);
  check (n + " offset '8'", new T (buffer, "8").byteOffset, 8);
  check (n + " negative length is 0", new T (buffer, 0, -5).length, 0);
  check (n + " undefined offset", new T (buffer, undefined, 1).byteOffset, 0);
  check (n + " past the end", error_name (function () { new T (buffer, 16 + sizes[k]); }), "RangeError");
  check (n + " count past the end", error_name (function () { new T (buffer, 8, 8 / sizes[k] + 1); }), "RangeError");
  check (n + " negative offset", error_name (function () { new T (buffer, -sizes[k]); }), "RangeError");
  check (n + " huge offset", error_name (function () { new T (buffer, 4294967296 - 256); }), "RangeError");
  check (n + " huge count", error_name (function () { new T (buffer, 0, 2147483520); }), "RangeError");
  check (n + " offset + count wraps", error_name (function () { new T (buffer, 8, 1073741824); }), "RangeError");
  if (sizes[k] > 1)
  {
    check (n + " misaligned", error_name (function () { new T (buffer, 1); }), "RangeError");
    check (n + " odd buffer", error_name (function () { new T (new ArrayBuffer (sizes[k] + 1)); }), "RangeError");
    check (n + " odd buffer counted", new T (new ArrayBuffer (sizes[k] + 1), 0, 1).length, 1);
  }
  check (n + " offset throws", error_name (function () { new T (buffer, { valueOf: function () { throw 2; } }); }),
         "other: 2");
}

check ("Uint16 of 3 bytes", error_name (function () { new Uint16Array (new ArrayBuffer (3)); }), "RangeError");
check ("Uint16 at 1", error_name (function () { new Uint16Array (new ArrayBuffer (4), 1); }), "RangeError");
check ("Uint8 4+8 of 8", error_name (function () { new Uint8Array (new ArrayBuffer (8), 4, 8); }), "RangeError");
if (wide)
{
  check ("Float64 8+huge", error_name (function () { new Float64Array (new ArrayBuffer (8), 8, 536870911); }),
         "RangeError");
}

/* From another typed array: a copy, converted by kind when the kinds differ. */
var from_bytes = new Int16Array (new Uint8Array ([255, 1, 2]));
check ("converted length", from_bytes.length, 3);
check ("converted value", from_bytes[0], 255);
var negatives = new Int8Array ([-1, -128]);
check ("int8 to uint8", new Uint8Array (negatives)[1], 128);
check ("int8 to float32", new Float32Array (negatives)[0], -1);
var same_kind = new Int8Array (negatives);
same_kind[0] = 5;
check ("same kind copies", negatives[0], -1);
var offset_source = new Uint8Array (new Uint8Array ([1, 2, 3, 4]).buffer, 2, 2);
check ("copy of a view", new Uint8Array (offset_source)[0], 3);
check ("copy of a view length", new Uint8Array (offset_source).length, 2);

/* From array-like objects: holes stay 0, getters run, lengths go through ToUint32. */
check ("from array", new Uint8Array ([1, 2, 3])[2], 3);
var sparse = [1, , 3];
check ("from sparse", new Uint8Array (sparse)[1], 0);
check ("from object", new Int8Array ({ length: 2, 0: -1, 1: "4" })[1], 4);
check ("from object length", new Int8Array ({ length: "3" }).length, 3);
check ("from object no length", new Int8Array ({}).length, 0);
check ("from string wrapper", new Uint8Array (new String ("12")).length, 2);
check ("from function", new Uint8Array (function (a, b) {}).length, 2);
var seen = 0;
var with_getter = { length: 2, get 1 () { seen++; return 7; } };
check ("from getter", new Uint8Array (with_getter)[1], 7);
check ("getter ran once", seen, 1);
check ("from getter that throws", error_name (function () { new Uint8Array ({ length: 1, get 0 () { throw 3; } }); }),
       "other: 3");
check ("from element that cannot convert", error_name (function () {
  new Uint8Array ([{ valueOf: function () { throw 4; } }]);
}), "TypeError");

/* %TypedArray%: not global, not callable, the parent of every kind. */
var typed_array_parent = Object.getPrototypeOf (Int8Array);
check ("TypedArray not global", typeof this.TypedArray, "undefined");
check ("TypedArray.name", typed_array_parent.name, "TypedArray");
check ("TypedArray.length", typed_array_parent.length, 3);
check ("TypedArray call", error_name (function () { typed_array_parent (); }), "TypeError");
check ("TypedArray construct", error_name (function () { new typed_array_parent (); }), "TypeError");
check ("kind prototypes share one parent", Object.getPrototypeOf (Uint8Array.prototype), typed_array_parent.prototype);
check ("TypedArray.prototype.constructor", typed_array_parent.prototype.constructor, typed_array_parent);

finish ();
