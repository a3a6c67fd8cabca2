// Object.defineProperty and its relatives on every kind of object: the
// refusal rules of [[DefineOwnProperty]], array lengths and lazy built-ins.

/* Attributes of an own property as "wec" letters, "-" for each one clear; "get"/"set" for accessors. */
function attrs (o, name)
{
  var d = Object.getOwnPropertyDescriptor (o, name);
  if (d === undefined)
  {
    return "absent";
  }
  var s = ("value" in d) ? (d.writable ? "w" : "-") : ((d.get ? "g" : "-") + (d.set ? "s" : "-"));
  return s + (d.enumerable ? "e" : "-") + (d.configurable ? "c" : "-");
}

/* ------------------------------------------------------- new properties */

var o = {};
check ("returns its object", Object.defineProperty (o, "a", { value: 1 }), o);
check ("absent attributes are false", attrs (o, "a"), "---");
Object.defineProperty (o, "b", { get: function () { return 7; }, enumerable: true });
check ("accessor read", o.b, 7);
check ("accessor attributes", attrs (o, "b"), "g-e-");
check ("name converted", Object.defineProperty (o, 12, { value: "x", enumerable: true })["12"], "x");
check ("non-object target", error_name (function () { Object.defineProperty (1, "a", {}); }), "TypeError");
check ("non-object descriptor", error_name (function () { Object.defineProperty ({}, "a", 1); }), "TypeError");
check ("value and get", error_name (function () { Object.defineProperty ({}, "a", { value: 1, get: function () {} }); }),
       "TypeError");
check ("getter not callable", error_name (function () { Object.defineProperty ({}, "a", { get: 5 }); }), "TypeError");
check ("non-extensible refuses", error_name (function () { Object.defineProperty (Object.preventExtensions ({}), "a", {}); }),
       "TypeError");

/* ----------------------------------------- redefining a non-configurable one */

var n = {};
Object.defineProperty (n, "v", { value: 1, writable: false, enumerable: false, configurable: false });
var redefine = [
  [ "same value", { value: 1 }, "none" ],
  [ "empty descriptor", {}, "none" ],
  [ "same everything", { value: 1, writable: false, enumerable: false, configurable: false }, "none" ],
  [ "other value", { value: 2 }, "TypeError" ],
  [ "-0 for +0", { value: -0 }, "TypeError" ],
  [ "writable again", { writable: true }, "TypeError" ],
  [ "enumerable", { enumerable: true }, "TypeError" ],
  [ "configurable", { configurable: true }, "TypeError" ],
  [ "to accessor", { get: function () {} }, "TypeError" ],
];
for (var i = 0; i < redefine.length; i++)
{
  check ("non-configurable: " + redefine[i][0],
         error_name (function () { Object.defineProperty (n, "v", redefine[i][1]); }), redefine[i][2]);
}
check ("unchanged after refusals", n.v + attrs (n, "v"), "1---");

Object.defineProperty (n, "nan", { value: NaN });
check ("NaN is the same value as NaN", error_name (function () { Object.defineProperty (n, "nan", { value: NaN }); }), "none");

Object.defineProperty (n, "w", { value: 1, writable: true });
Object.defineProperty (n, "w", { value: 2 });
Object.defineProperty (n, "w", { writable: false });
check ("writable may be cleared", n.w + attrs (n, "w"), "2---");

var getter = function () { return 3; };
Object.defineProperty (n, "acc", { get: getter });
check ("same getter", error_name (function () { Object.defineProperty (n, "acc", { get: getter }); }), "none");
check ("other getter", error_name (function () { Object.defineProperty (n, "acc", { get: function () {} }); }), "TypeError");
check ("adding a setter", error_name (function () { Object.defineProperty (n, "acc", { set: function () {} }); }),
       "TypeError");

/* --------------------------------------------- converting configurable ones */

var c = {};
Object.defineProperty (c, "p", { value: 1, writable: true, enumerable: true, configurable: true });
Object.defineProperty (c, "p", { get: function () { return "g"; } });
check ("data to accessor keeps e and c", attrs (c, "p"), "g-ec");
check ("data to accessor reads", c.p, "g");
Object.defineProperty (c, "p", { value: 5 });
check ("accessor to data: writable false", attrs (c, "p") + c.p, "-ec5");

/* --------------------------------------------------------------- arrays */

var a = [ 1, 2, 3, 4 ];
check ("length attributes", attrs (a, "length"), "w--");
Object.defineProperty (a, "length", { value: 2 });
check ("length shrinks", a.length + ":" + a[2], "2:undefined");
check ("length RangeError", error_name (function () { Object.defineProperty (a, "length", { value: -1 }); }), "RangeError");
check ("length fraction", error_name (function () { Object.defineProperty (a, "length", { value: 1.5 }); }), "RangeError");
check ("length accessor", error_name (function () { Object.defineProperty (a, "length", { get: function () {} }); }),
       "TypeError");
Object.defineProperty (a, "5", { value: "x", writable: true, enumerable: true, configurable: true });
check ("index beyond length grows it", a.length, 6);
Object.defineProperty (a, "length", { writable: false });
check ("length read-only", attrs (a, "length"), "---");
check ("index at length refused", error_name (function () { Object.defineProperty (a, "6", { value: 1 }); }), "TypeError");
check ("index below length allowed", error_name (function () { Object.defineProperty (a, "0", { value: 9 }); }), "none");
check ("read-only length cannot change", error_name (function () { Object.defineProperty (a, "length", { value: 3 }); }),
       "TypeError");
check ("read-only length same value", error_name (function () { Object.defineProperty (a, "length", { value: 6 }); }),
       "none");
check ("sloppy length write ignored", (function () { a.length = 0; return a.length; }) (), 6);
check ("strict length write", error_name (function () { "use strict"; a.length = 0; }), "TypeError");

var b = [ 0, 1, 2, 3 ];
Object.defineProperty (b, "1", { value: 1, configurable: false });
check ("shrink stops at a fixed element", error_name (function () { Object.defineProperty (b, "length", { value: 0 }); }),
       "TypeError");
check ("length left after the fixed element", b.length + ":" + b[1] + ":" + b[2], "2:1:undefined");

/* ------------------------------------------- lazy built-in properties */

check ("Math.abs attributes", attrs (Math, "abs"), "w-c");
check ("Math.PI attributes", attrs (Math, "PI"), "---");
check ("Math.PI redefined", error_name (function () { Object.defineProperty (Math, "PI", { value: 3 }); }), "TypeError");
check ("Math.max.length attributes", attrs (Math.max, "length"), "---");
check ("Object.length", Object.length + attrs (Object, "length"), "1---");
check ("Object.prototype attributes", attrs (Object, "prototype"), "---");
check ("constructor attributes", attrs (Object.prototype, "constructor"), "w-c");
var before_keys = Object.keys (Number).length;
Object.defineProperty (Number, "MAX_VALUE", {});
check ("empty descriptor on a constant", attrs (Number, "MAX_VALUE"), "---");
Object.defineProperty (Number.prototype, "toFixed", { enumerable: true });
check ("built-in method made enumerable", list (Object.keys (Number.prototype)), "toFixed");
check ("keys of an untouched built-in", before_keys, 0);
Object.defineProperty (Boolean.prototype, "valueOf", { value: 42 });
check ("built-in method replaced", Boolean.prototype.valueOf, 42);
delete Boolean.prototype.valueOf;
check ("built-in method deleted stays gone", Boolean.prototype.valueOf, Object.prototype.valueOf);
check ("absent built-in descriptor", Object.getOwnPropertyDescriptor (Math, "nothing"), undefined);

/* ------------------------------------------------ other kinds of object */

var s = new String ("ab");
check ("string index attributes", attrs (s, "0"), "-e-");
check ("string index same value", error_name (function () { Object.defineProperty (s, "0", { value: "a" }); }), "none");
check ("string index other value", error_name (function () { Object.defineProperty (s, "0", { value: "x" }); }),
       "TypeError");
check ("string length", error_name (function () { Object.defineProperty (s, "length", { value: 5 }); }), "TypeError");
check ("string beyond its text", Object.defineProperty (s, "2", { value: "c" })[2], "c");

function f (x, y) { return x; }
check ("function prototype attributes", attrs (f, "prototype"), "w--");
check ("function length attributes", attrs (f, "length"), "---");
check ("function length refused", error_name (function () { Object.defineProperty (f, "length", { value: 0 }); }),
       "TypeError");

var args = (function (x) { Object.defineProperty (arguments, "0", { value: 5 }); return x; }) (1);
check ("mapped argument redefined", args, 5);

/* --------------------------------------------------- descriptor objects */

var d = Object.getOwnPropertyDescriptor ({ q: 1 }, "q");
check ("descriptor is a plain object", Object.getPrototypeOf (d), Object.prototype);
check ("descriptor keys", list (Object.keys (d)), "value,writable,enumerable,configurable");
var da = Object.getOwnPropertyDescriptor (o, "b");
check ("accessor descriptor keys", list (Object.keys (da)), "get,set,enumerable,configurable");
check ("descriptor name converted", Object.getOwnPropertyDescriptor ([ 5 ], { toString: function () { return "0"; } })
                                      .value, 5);
check ("descriptor of a primitive", error_name (function () { Object.getOwnPropertyDescriptor ("s", "length"); }),
       "TypeError");
check ("inherited fields read", attrs (Object.defineProperty ({}, "i", Object.create ({ enumerable: true })), "i"),
       "-e-");

/* ------------------------------------------------------ defineProperties */

var target = {};
check ("second descriptor not an object", error_name (function () { Object.defineProperties (target, { a: { value: 1 }, b: 2 }); }),
       "TypeError");
check ("nothing defined before all are read", list (Object.getOwnPropertyNames (target)), "");
var dp = Object.defineProperties ({}, { x: { value: 1, enumerable: true }, y: { get: function () { return 2; } } });
check ("defineProperties defines all", dp.x + dp.y + attrs (dp, "x"), "3-e-");
var hidden = Object.create ({ inherited: { value: 1 } });
Object.defineProperty (hidden, "skipped", { value: { value: 1 }, enumerable: false });
check ("only own enumerable names", list (Object.getOwnPropertyNames (Object.defineProperties ({}, hidden))), "");
var partial = {};
Object.defineProperty (partial, "fixed", { value: 0 });
check ("failure in the second phase", error_name (function () { Object.defineProperties (partial, { a: { value: 1 }, fixed: { value: 1 } }); }),
       "TypeError");
check ("first phase applied before the failure", partial.a, 1);

finish ();
