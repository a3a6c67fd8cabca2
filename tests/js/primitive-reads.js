// Property reads through a boolean, number or string base: a string's own
// length and indices, then the built-in prototype's chain, where getters see
// the primitive itself (strict) or its wrapper (sloppy, boxed by the call).

Object.defineProperty (String.prototype, "strictThis", {
  get: function () { "use strict"; return typeof this + ":" + this; },
  configurable: true
});
Object.defineProperty (String.prototype, "sloppyThis", {
  get: function () { return typeof this + ":" + this; },
  configurable: true
});
Object.defineProperty (Object.prototype, "fromObject", {
  get: function () { "use strict"; return typeof this; },
  configurable: true
});
Object.defineProperty (Number.prototype, "twice", {
  get: function () { "use strict"; return this * 2; },
  configurable: true
});
String.prototype.added = function () { "use strict"; return typeof this + this.length; };
Object.prototype[7] = "seven";

var reads = [
  /* name, value read, expected */
  [ "ASCII length", "abc".length, 3 ],
  [ "empty length", "".length, 0 ],
  [ "non-ASCII length", "\u00e9\u4e2d\ud83d\ude00".length, 4 ],
  [ "index", "abc"[1], "b" ],
  [ "index given as text", "abc"["2"], "c" ],
  [ "index given as 1.0", "abc"[1.0], "b" ],
  [ "non-ASCII index", "\u00e9\u4e2dx"[1], "\u4e2d" ],
  [ "surrogate half", "\ud83d\ude00"[1], "\ude00" ],
  [ "index past the end", "abc"[5], undefined ],
  [ "index past the end reaches Object.prototype", "abc"[7], "seven" ],
  [ "index inside wins over Object.prototype", "abcdefghi"[7], "h" ],
  [ "not an index: 01", "abc"["01"], undefined ],
  [ "not an index: -1", "abc"[-1], undefined ],
  [ "length is not String.prototype's", "abc".length !== String.prototype.length, true ],
  [ "method is the prototype's", "abc".charAt === String.prototype.charAt, true ],
  [ "constructor", "abc".constructor === String, true ],
  [ "number constructor", (5).constructor === Number, true ],
  [ "boolean constructor", true.constructor === Boolean, true ],
  [ "toFixed", (5).toFixed (2), "5.00" ],
  [ "charCodeAt", "x".charCodeAt (0), 120 ],
  [ "boolean toString", true.toString (), "true" ],
  [ "inherited from Object.prototype", "abc".hasOwnProperty ("length"), true ],
  [ "no such property", "abc".nothing, undefined ],
  [ "number has no length", (5).length, undefined ],
  [ "strict getter sees the primitive", "ab".strictThis, "string:ab" ],
  [ "sloppy getter sees a wrapper", "ab".sloppyThis, "object:ab" ],
  [ "Object.prototype getter from a string", "ab".fromObject, "string" ],
  [ "Object.prototype getter from a number", (1).fromObject, "number" ],
  [ "Object.prototype getter from a boolean", false.fromObject, "boolean" ],
  [ "number getter", (21).twice, 42 ],
  [ "added method, strict this", "abcd".added (), "string4" ],
  [ "computed name", "abc"["len" + "gth"], 3 ],
];

for (var i = 0; i < reads.length; i++)
{
  check (reads[i][0], reads[i][1], reads[i][2]);
}

/* A loop of reads keeps returning the same answers. */
var total = 0;
for (var i = 0; i < 1000; i++)
{
  total += "abc".length + "\u00e9\u4e2d".charCodeAt (i & 1) + (5).toFixed (1).length;
}
check ("loop of reads", total, 1000 * 6 + 500 * (0xe9 + 0x4e2d));

delete String.prototype.strictThis;
delete String.prototype.sloppyThis;
delete Object.prototype.fromObject;
delete Number.prototype.twice;
delete String.prototype.added;
delete Object.prototype[7];

check ("deleted getter is gone", "ab".strictThis, undefined);
check ("deleted index is gone", "abc"[7], undefined);

/* A method read many times from a primitive follows later changes to the
 * prototype: replaced by another function, by a getter, then deleted. */
var saved_char_at = String.prototype.charAt;
var seen = [];
for (var round = 0; round < 4; round++)
{
  if (round === 1) String.prototype.charAt = function () { return "replaced"; };
  if (round === 2) Object.defineProperty (String.prototype, "charAt", {
    get: function () { "use strict"; var t = this; return function () { return "getter:" + typeof t; }; },
    configurable: true
  });
  if (round === 3) delete String.prototype.charAt;
  for (var i = 0; i < 50; i++)
  {
    var c = "xyz".charAt;
    var r = typeof c === "function" ? c.call ("xyz", 1) : c;
  }
  seen.push (r);
}
Object.defineProperty (String.prototype, "charAt", { value: saved_char_at, writable: true, configurable: true });
check ("prototype changes seen through a primitive", list (seen), list (["y", "replaced", "getter:string", undefined]));
check ("charAt restored", "xyz".charAt (2), "z");

finish ();
