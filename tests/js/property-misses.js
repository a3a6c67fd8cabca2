// Reads and stores that find nothing on a prototype, after which the property comes into
// being there: every later read must see it and every later store must meet its setter or
// its read-only attribute, whichever way it was made, under whichever record of the name.

function F () {}

var cases = [
  [ "assigned after a miss", function () {
    var o = { a: 1 };
    var before = o.b;
    o.b = 2;
    return [ before, o.b ];
  }, [ undefined, 2 ] ],
  [ "defined after a miss", function () {
    var o = { a: 1 };
    var before = o.c;
    Object.defineProperty (o, "c", { value: 3 });
    return [ before, o.c ];
  }, [ undefined, 3 ] ],
  [ "another record of the same text", function () {
    var tail = "me";
    var key = "na" + tail; /* made at run time: not the literal's record */
    var o = { x: 1 };
    var before = o[key];
    o.name = 5;
    return [ before, o[key], o.name ];
  }, [ undefined, 5, 5 ] ],
  [ "a name that grows after its miss", function () {
    var o = { abc: 1 };
    var s = "ab";
    var before = o[s];
    s += "c";
    return [ before, o[s] ];
  }, [ undefined, 1 ] ],
  [ "a name grown one character per miss", function () {
    var o = {};
    var s = "";
    var found = -1;
    for (var i = 0; i < 200; i++) {
      s += "x";
      if (found < 0 && o[s] !== undefined) {
        found = i;
      }
      if (i === 150) {
        o[s + "xx"] = i; /* the name s reaches two rounds later */
      }
    }
    return [ found, o[s.slice (0, 153)] ];
  }, [ 152, 150 ] ],
  [ "a long name noted missing and then appended to", function () {
    var o = {};
    var s = "";
    for (var i = 0; i < 1500; i++) {
      s += "ab";
    }
    var before = o[s]; /* noted on Object.prototype, then grown past the note */
    s += "c";
    var old = s.slice (0, 3000);
    var missing = o[s];
    Object.prototype[old] = 1;
    Object.prototype[s] = 2;
    var found = [ o[old], o[s] ];
    delete Object.prototype[old];
    delete Object.prototype[s];
    return [ before, missing, found[0], found[1], o[old], o[s] ];
  }, [ undefined, undefined, 1, 2, undefined, undefined ] ],
  [ "the prototype gets it later", function () {
    var f = new F ();
    var before = f.m;
    F.prototype.m = 3;
    var after = f.m;
    delete F.prototype.m;
    return [ before, after, f.m ];
  }, [ undefined, 3, undefined ] ],
  [ "deleted, missed and made again", function () {
    var o = { y: 1 };
    delete o.y;
    var before = o.y;
    o.y = 2;
    return [ before, o.y, "y" in o ];
  }, [ undefined, 2, true ] ],
  [ "a global made after a miss", function () {
    var before = typeof this.late_global;
    var seen = (function () { return typeof late_global; }) ();
    late_global = 7;
    return [ before, seen, (function () { return late_global; }) () ];
  }, [ "undefined", "undefined", 7 ] ],
  [ "a built-in object's new property", function () {
    var before = Math.nothing_yet;
    Math.nothing_yet = 4;
    var after = Math.nothing_yet;
    delete Math.nothing_yet;
    return [ before, after, typeof Math.max ];
  }, [ undefined, 4, "function" ] ],
  [ "across a collection", function () {
    var o = { p: 1 };
    var before = o.q;
    gc ();
    o.q = 8;
    return [ before, o.q ];
  }, [ undefined, 8 ] ],
  [ "Object.prototype gets it later", function () {
    var o = {};
    var before = o.zz;
    var before_too = [].zz;
    Object.prototype.zz = 1;
    var after = [ o.zz, [].zz ];
    delete Object.prototype.zz;
    return [ before, before_too, after[0], after[1], o.zz ];
  }, [ undefined, undefined, 1, 1, undefined ] ],
  [ "a setter put on the prototype after stores", function () {
    function G () {}
    var first = new G ();
    first.v = 1;
    var seen = [];
    Object.defineProperty (G.prototype, "v", { set: function (x) { seen.push (x); }, configurable: true });
    var second = new G ();
    second.v = 5;
    return [ first.v, second.hasOwnProperty ("v"), seen.join () ];
  }, [ 1, false, "5" ] ],
  [ "a read-only value put on the prototype after stores", function () {
    function H () {}
    new H ().w = 1;
    Object.defineProperty (H.prototype, "w", { value: 2, writable: false });
    var h = new H ();
    h.w = 3;
    var strict_threw = false;
    try {
      (function () { "use strict"; new H ().w = 4; }) ();
    } catch (e) {
      strict_threw = e instanceof TypeError;
    }
    return [ h.w, h.hasOwnProperty ("w"), strict_threw ];
  }, [ 2, false, true ] ],
  [ "a deeper prototype gets it later", function () {
    function A () {}
    function B () {}
    B.prototype = new A ();
    var b = new B ();
    var before = b.deep;
    A.prototype.deep = "a";
    var after = b.deep;
    B.prototype.deep = "b";
    return [ before, after, b.deep ];
  }, [ undefined, "a", "b" ] ],
  [ "an index missed, then stored", function () {
    var a = [ 1, 2 ];
    var before = a[5];
    a[5] = 6;
    return [ before, a[5], a.length ];
  }, [ undefined, 6, 6 ] ]
];

for (var i = 0; i < cases.length; i++) {
  var got = cases[i][1] ();
  check (cases[i][0], got.join (), cases[i][2].join ());
}

/* More objects than any table holds: every object misses, then every seventh gets the
 * name, and each read afterwards must tell which ones did. */
var many = [];
for (var n = 0; n < 2000; n++) {
  many.push ({ id: n });
  check ("many: miss " + n, many[n].late, undefined);
}
for (var n = 0; n < 2000; n += 7) {
  many[n].late = n;
}
var wrong = 0;
for (var n = 0; n < 2000; n++) {
  if (many[n].late !== (n % 7 === 0 ? n : undefined)) {
    wrong++;
  }
}
check ("many: reads after the stores", wrong, 0);

finish ();
