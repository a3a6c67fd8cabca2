// Named stores and reads of fresh properties: a boxed number stored as a statement, kept as
// the value of an expression, caught by a setter or refused; properties read right after
// they are made, replaced, deleted; and named reads of objects with virtual or lazy properties.

function P () {}
Object.defineProperty (P.prototype, "seen", {
  set: function (v) { this.got = v * 2; },
  get: function () { return this.got; }
});
Object.defineProperty (P.prototype, "fixed", { value: 0.5, writable: false });

var cases = [
  [ "a float stored as a statement, its source kept", function () {
    var x = 1.5, o = {};
    o.p = x;
    o.q = x + 0.25;
    x = x * 2;
    return [ o.p, o.q, x ];
  }, [ 1.5, 1.75, 3 ] ],
  [ "the store as a value", function () {
    var o = {}, r = {};
    var a = o.p = 2.5;
    r.s = o.t = a / 4;
    return [ a, o.p, o.t, r.s ];
  }, [ 2.5, 2.5, 0.625, 0.625 ] ],
  [ "a setter on the chain takes the float", function () {
    var o = new P ();
    o.seen = 0.75;
    return [ o.seen, o.got, o.hasOwnProperty ("seen") ];
  }, [ 1.5, 1.5, false ] ],
  [ "an inherited read-only property refuses it", function () {
    var o = new P ();
    o.fixed = 9.5;
    return [ o.fixed, o.hasOwnProperty ("fixed") ];
  }, [ 0.5, false ] ],
  [ "a non-extensible object refuses it", function () {
    var o = Object.preventExtensions ({ a: 1 });
    var v = 3.25;
    o.b = v;
    return [ o.b, v, Object.keys (o).length ];
  }, [ undefined, 3.25, 1 ] ],
  [ "a primitive base drops it", function () {
    var s = "text", v = 4.5;
    s.p = v;
    return [ s.p, v ];
  }, [ undefined, 4.5 ] ],
  [ "an arguments object keeps it", function () {
    return (function (a) {
      arguments.extra = a * 1.5;
      arguments[0] = 0.5;
      return [ arguments.extra, a ];
    }) (3);
  }, [ 4.5, 0.5 ] ],
  [ "a function object and an array keep it", function () {
    function f () {}
    var a = [];
    f.w = 1.25;
    a.w = 2.25;
    return [ f.w, a.w, a.length ];
  }, [ 1.25, 2.25, 0 ] ],
  [ "read, deleted, made again", function () {
    var o = {};
    o.p = 0.125;
    var first = o.p;
    delete o.p;
    var gone = o.p;
    o.p = 8.5;
    return [ first, gone, o.p ];
  }, [ 0.125, undefined, 8.5 ] ],
  [ "a literal replaces its own earlier data property", function () {
    var o = { b: 1, a: 2.5, b: 3.5 };
    return [ o.a, o.b, Object.keys (o).join ("") ];
  }, [ 2.5, 3.5, "ba" ] ],
  [ "an own getter read twice", function () {
    var n = 0;
    var o = { get g () { n++; return 0.5 * n; } };
    return [ o.g, o.g, n ];
  }, [ 0.5, 1, 2 ] ],
  [ "virtual and lazy answers", function () {
    function f (a, b) {}
    var s = new String ("abc"), a = [ 1, 2, 3 ];
    a.x = 1;
    return [ f.length, typeof f.prototype, s.length, s[1], a.length, typeof a.push ];
  }, [ 2, "object", 3, "b", 3, "function" ] ],
  [ "a name made at run time finds the stored one", function () {
    var o = {};
    o.width = 6.5;
    var key = "wid" + "th".toString ();
    return [ o[key], o["wi" + "dth"] ];
  }, [ 6.5, 6.5 ] ]
];

for (var i = 0; i < cases.length; i++) {
  var got = cases[i][1] ();
  check (cases[i][0], got.join (), cases[i][2].join ());
}

/* Many short-lived and kept objects made from floats: collections run between the stores,
 * and every kept value must still be the one stored. */
function V (x, y, z) { this.x = x; this.y = y; this.z = z; }
V.prototype.add = function (v) { return new V (this.x + v.x, this.y + v.y, this.z + v.z); };
var kept = [];
var acc = new V (0, 0, 0);
for (var n = 0; n < 20000; n++) {
  acc = acc.add (new V (0.5, 0.25, (n % 4) * 0.25)); /* exact in either number format */
  if (n % 100 === 0) {
    kept.push ({ at: n, x: acc.x, z: acc.z });
  }
}
var bad = 0;
for (var k = 0; k < kept.length; k++) {
  var m = kept[k].at + 1;
  var r = m % 4;
  if (kept[k].x !== m * 0.5 || kept[k].z !== (m - r) / 4 * 1.5 + r * (r - 1) / 8) {
    bad++;
  }
}
check ("kept values after collections", bad, 0);
check ("final sum", acc.y, 5000);

finish ();
