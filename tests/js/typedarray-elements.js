// Typed-array elements: the store and read conversion of every kind, with
// wrapping, clamping, NaN, the infinities and -0, and views sharing bytes.

/* Each row: the kind, then pairs of stored value and value read back. */
var rows = [
  [Int8Array, 0, 0, -0, 0, 1, 1, -1, -1, 127, 127, 128, -128, 200, -56, 255, -1, 256, 0, -129, 127, 1.9, 1, -1.9, -1,
   NaN, 0, Infinity, 0, -Infinity, 0, "7", 7, "x", 0, true, 1, null, 0, undefined, 0],
  [Uint8Array, -1, 255, 256, 0, 300, 44, -0, 0, 255.9, 255, -0.9, 0, -1.5, 255, 4294967296 + 256, 0, NaN, 0],
  [Uint8ClampedArray, 300, 255, -5, 0, 1.5, 2, 2.5, 2, 0.5, 0, 0.51, 1, 3.5, 4, 254.5, 254, 255.5, 255, NaN, 0,
   Infinity, 255, -Infinity, 0, -0, 0, "12.5", 12],
  [Int16Array, 32767, 32767, 32768, -32768, 65535, -1, 65536, 0, -32769, 32767, 70000.7, 4464, NaN, 0],
  [Uint16Array, -1, 65535, 65536, 0, 65537, 1, -65537, 65535, Infinity, 0],
  [Int32Array, 2147483520, 2147483520, 2147483648, -2147483648, 4294967296 + 512, 512, -4294967296 - 512, -512,
   4294967040, -256, NaN, 0],
  [Uint32Array, -1, 4294967295, 4294967296, 0, -4294967040, 256, 1e10, 1410065408, -0.5, 0],
  [Float32Array, 0.1, 0.10000000149011612, -0, -0, NaN, NaN, Infinity, Infinity, 1e40, Infinity, -1e40, -Infinity,
   3.4028234663852886e38, 3.4028234663852886e38, 1e-46, 0, -1e-46, -0, 16777217, 16777216, 1.5, 1.5],
];

if (wide)
{
  rows.push ([Float64Array, 0.1, 0.1, -0, -0, NaN, NaN, 1e300, 1e300, 5e-324, 5e-324, 16777217, 16777217]);
  /* Values 32-bit floats cannot hold; the remainder by 2^32 is exact. */
  rows.push ([Uint32Array, 4503599627370497, 1, -4503599627370497, 4294967295]);
  rows.push ([Int8Array, 9007199254740991, -1]);
  rows.push ([Int32Array, 2147483647, 2147483647, 4294967296 + 5, 5, -4294967296 - 5, -5, 4294967295, -1,
              1e20, 1661992960, -1e20, -1661992960]);
  rows.push ([Uint32Array, -4294967295, 1]);
  rows.push ([Uint8Array, 4294967296 + 3, 3]);
}

for (var r = 0; r < rows.length; r++)
{
  var kind = rows[r][0];
  var array = new kind (1);

  for (var i = 1; i < rows[r].length; i += 2)
  {
    array[0] = rows[r][i];
    check (kind.name + " store " + rows[r][i], array[0], rows[r][i + 1]);
  }
}

/* Reads are numbers of the kind's range, from the bytes in machine order. */
var bytes = new Uint8Array ([0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x80, 0x7f]);
check ("int16 of ff ff", new Int16Array (bytes.buffer)[0], -1);
check ("uint16 of ff ff", new Uint16Array (bytes.buffer)[0], 65535);
check ("int32 of ff*4", new Int32Array (bytes.buffer)[0], -1);
check ("uint32 of ff*4", new Uint32Array (bytes.buffer)[0], 4294967295);
check ("float32 of 0x7f800000", new Float32Array (bytes.buffer, 4)[0], Infinity);
check ("float32 of ff*4 is NaN", new Float32Array (bytes.buffer)[0], NaN);

/* Two views of one buffer see each other's writes; offsets need not be aligned to more than the kind. */
var shared = new ArrayBuffer (8);
var as_bytes = new Uint8Array (shared);
var as_halves = new Uint16Array (shared, 2, 2);
var as_word = new Int32Array (shared, 4);
as_halves[0] = 0x0102;
check ("halves through bytes", as_bytes[2] + as_bytes[3], 3);
as_bytes[4] = 0xff; as_bytes[5] = 0xff; as_bytes[6] = 0xff; as_bytes[7] = 0xff;
check ("word through bytes", as_word[0], -1);
as_word[0] = 0;
check ("bytes through word", as_bytes[7], 0);
check ("half over the word", as_halves[1], 0);

/* Index access out of range: reads undefined, writes nothing, canonical numeric names stop the lookup. */
var four = new Int8Array (4);
four[10] = 5;
check ("index 10", four[10], undefined);
check ("length after far write", four.length, 4);
four["-0"] = 3;
check ("name -0 is an own property", four["-0"], 3);
four[-1] = 7;
check ("name -1 stops at the array", four[-1], undefined);
four[1.5] = 7;
check ("name 1.5 stops at the array", four[1.5], undefined);
check ("index in", 3 in four, true);
check ("index out", 4 in four, false);
check ("named property", (four.foo = 1, four.foo), 1);

/* A store converts through valueOf; a valueOf that throws refuses the store silently. */
var calls = 0;
four[0] = { valueOf: function () { calls++; return 9; } };
check ("valueOf store", four[0], 9);
check ("valueOf calls", calls, 1);
four[1] = 5;
four[1] = { valueOf: function () { throw new Error ("no"); } };
check ("throwing valueOf keeps the element", four[1], 5);

/* Strict code: a store out of range is refused with a TypeError. */
var strict_refused = (function ()
{
  "use strict";
  try
  {
    four[4] = 1;
  }
  catch (e)
  {
    return e instanceof TypeError;
  }
  return false;
}) ();
check ("strict far store", strict_refused, true);

/* Defining an index: only a plain writable, enumerable, non-configurable value inside the length. */
var defined = new Int16Array (2);
var define_cases = [
  [{ value: 70000 }, "4464"],
  [{ value: 5, writable: true, enumerable: true, configurable: false }, "5"],
  [{ writable: true }, "unchanged"],
  [{ value: 1, configurable: true }, "TypeError"],
  [{ value: 1, enumerable: false }, "TypeError"],
  [{ value: 1, writable: false }, "TypeError"],
  [{ get: function () { return 1; } }, "TypeError"],
  [{ set: function () {} }, "TypeError"],
  [{ value: { valueOf: function () { throw 1; } } }, "TypeError"],
];
for (var d = 0; d < define_cases.length; d++)
{
  defined[0] = -7;
  var outcome;
  try
  {
    Object.defineProperty (defined, "0", define_cases[d][0]);
    outcome = defined[0] === -7 ? "unchanged" : String (defined[0]);
  }
  catch (e)
  {
    outcome = e instanceof TypeError ? "TypeError" : "other";
  }
  check ("define case " + d, outcome, define_cases[d][1]);
}
var outside = "none";
try
{
  Object.defineProperty (defined, "2", { value: 1 });
}
catch (e)
{
  outside = e instanceof TypeError ? "TypeError" : "other";
}
check ("define past the length", outside, "TypeError");
var descriptor = Object.getOwnPropertyDescriptor (defined, "1");
check ("descriptor attributes", [descriptor.writable, descriptor.enumerable, descriptor.configurable].join (),
       "true,true,false");
check ("no descriptor past the length", Object.getOwnPropertyDescriptor (defined, "2"), undefined);
check ("index not deletable", delete defined[0], false);
check ("keys", Object.keys (new Uint8Array (3)).join (), "0,1,2");

/* for-in lists the indices in order, then own names. */
var names = "";
for (var name in new Uint16Array (3))
{
  names += name + ",";
}
check ("for-in names", names, "0,1,2,");

finish ();
