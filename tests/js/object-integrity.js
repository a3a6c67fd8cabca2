// Object constructor, freeze, seal and preventExtensions with later writes
// in strict and sloppy code, name listings and their order, create and
// the prototype functions.

/* --------------------------------------------------- call and construct */

var plain = {};
check ("Object (o) is o", Object (plain), plain);
check ("new Object (o) is o", new Object (plain), plain);
check ("Object () is a new object", Object.getPrototypeOf (Object ()), Object.prototype);
check ("Object (null)", typeof Object (null) + Object.keys (Object (null)).length, "object0");
check ("Object (undefined)", Object (undefined) !== Object (undefined), true);
check ("Object (5)", Object (5) instanceof Number && Object (5) + 1, 6);
check ("new Object ('ab')", new Object ("ab").length, 2);
check ("Object (true)", Object.prototype.toString.call (Object (true)), "[object Boolean]");

/* ---------------------------------------------------------------- freeze */

var frozen = { a: 1, get g () { return "getter"; }, set s (v) { this.seen = v; } };
var setter_calls = 0;
var acc = { set s (v) { setter_calls++; } };
check ("freeze returns its object", Object.freeze (frozen), frozen);
Object.freeze (acc);
check ("frozen is frozen", Object.isFrozen (frozen) + "," + Object.isSealed (frozen) + "," + Object.isExtensible (frozen),
       "true,true,false");
(function () { frozen.a = 2; frozen.b = 3; delete frozen.a; }) ();
check ("sloppy writes ignored", frozen.a + "," + frozen.b, "1,undefined");
check ("strict write", error_name (function () { "use strict"; frozen.a = 2; }), "TypeError");
check ("strict add", error_name (function () { "use strict"; frozen.b = 2; }), "TypeError");
check ("strict delete", error_name (function () { "use strict"; delete frozen.a; }), "TypeError");
check ("getter kept", frozen.g, "getter");
acc.s = 1;
check ("setter kept", setter_calls, 1);
var d = Object.getOwnPropertyDescriptor (frozen, "g");
check ("accessor only loses configurable", typeof d.get + d.configurable + d.enumerable, "functionfalsetrue");
check ("freeze of a primitive", error_name (function () { Object.freeze (1); }), "TypeError");

var arr = Object.freeze ([ 1, 2 ]);
check ("frozen array strict element", error_name (function () { "use strict"; arr[0] = 5; }), "TypeError");
check ("frozen array strict length", error_name (function () { "use strict"; arr.length = 0; }), "TypeError");
check ("frozen array strict append", error_name (function () { "use strict"; arr[2] = 0; }), "TypeError");
(function () { arr[0] = 5; arr.length = 0; }) ();
check ("frozen array unchanged", arr.length + "," + arr[0], "2,1");

var fn = Object.freeze (function () {});
check ("frozen function prototype", error_name (function () { "use strict"; fn.prototype = 1; }), "TypeError");

/* ------------------------------------------------------------------ seal */

var sealed = Object.seal ({ a: 1 });
sealed.a = 2;
check ("sealed stays writable", sealed.a, 2);
check ("sealed delete refused", delete sealed.a, false);
check ("sealed strict delete", error_name (function () { "use strict"; delete sealed.a; }), "TypeError");
check ("sealed strict add", error_name (function () { "use strict"; sealed.z = 1; }), "TypeError");
check ("sealed is not frozen", Object.isSealed (sealed) + "," + Object.isFrozen (sealed), "true,false");

/* ---------------------------------------------------- preventExtensions */

var closed = Object.preventExtensions ({ a: 1 });
closed.b = 1;
check ("sloppy add ignored", closed.b, undefined);
check ("strict add refused", error_name (function () { "use strict"; closed.b = 1; }), "TypeError");
check ("existing may still change", (closed.a = 5, closed.a), 5);
check ("delete still allowed", delete closed.a, true);
check ("empty closed object is frozen", Object.isFrozen (closed) + "," + Object.isSealed (closed), "true,true");
check ("extensible empty object", Object.isFrozen ({}) + "," + Object.isSealed ({}), "false,false");
check ("closed with a writable one", Object.isFrozen (Object.preventExtensions ({ w: 1 })), false);
check ("closed with a configurable one", Object.isSealed (Object.preventExtensions ({ w: 1 })), false);
check ("inherited setter of a closed object", error_name (function () {
         "use strict";
         var p = { set q (v) { } };
         var child = Object.preventExtensions (Object.create (p));
         child.q = 1;
       }), "none");
check ("isExtensible of a primitive", error_name (function () { Object.isExtensible ("s"); }), "TypeError");
check ("String object is sealed after preventExtensions",
       Object.isFrozen (Object.preventExtensions (new String ("ab"))), true);

/* ------------------------------------------------------- listing names */

var ordered = { b: 1, 2: 1, a: 1, 1: 1, "-1": 1, "4294967295": 1 };
check ("keys order", list (Object.keys (ordered)), "1,2,b,a,-1,4294967295");
Object.defineProperty (ordered, "hidden", { value: 1 });
check ("keys skip non-enumerable", list (Object.keys (ordered)), "1,2,b,a,-1,4294967295");
check ("names keep non-enumerable", list (Object.getOwnPropertyNames (ordered)), "1,2,b,a,-1,4294967295,hidden");
delete ordered.b;
ordered.b = 2;
check ("re-added name goes last", list (Object.keys (ordered)), "1,2,a,-1,4294967295,b");
check ("array names", list (Object.getOwnPropertyNames ([ 5, , 6 ])), "0,2,length");
check ("string object names", list (Object.getOwnPropertyNames (new String ("ab"))), "0,1,length");
check ("string object keys", list (Object.keys (new String ("ab"))), "0,1");
check ("keys of a primitive", error_name (function () { Object.keys ("ab"); }), "TypeError");
check ("keys are not inherited", list (Object.keys (Object.create ({ up: 1 }))), "");
check ("keys array is an array", Object.prototype.toString.call (Object.keys ({})), "[object Array]");
var fnames = Object.getOwnPropertyNames (function (a, b) {});
check ("function names", list (fnames).indexOf ("length") >= 0 && list (fnames).indexOf ("prototype") >= 0, true);
/* Names of properties still lazy come after the created ones, last row first. */
check ("Object function names", list (Object.getOwnPropertyNames (Object)),
       "setPrototypeOf,defineProperty,defineProperties,create,getOwnPropertyDescriptor,keys,isExtensible,isFrozen,"
         + "isSealed,preventExtensions,freeze,seal,getOwnPropertyNames,getPrototypeOf,prototype,length");
var in_loop = "";
for (var k in Object)
{
  in_loop += k;
}
check ("nothing enumerable on Object", in_loop, "");

/* ---------------------------------------------------------------- create */

var proto = { hello: function () { return "hi"; } };
var made = Object.create (proto, { own: { value: 1, enumerable: true }, ro: { value: 2 } });
check ("create prototype", Object.getPrototypeOf (made), proto);
check ("create inherits", made.hello (), "hi");
check ("create descriptors", list (Object.keys (made)) + "," + made.ro, "own,2");
check ("create read-only", error_name (function () { "use strict"; made.ro = 3; }), "TypeError");
var bare = Object.create (null);
check ("create (null)", Object.getPrototypeOf (bare), null);
check ("create (null) has no toString", typeof bare.toString, "undefined");
check ("create (1)", error_name (function () { Object.create (1); }), "TypeError");
check ("create (undefined)", error_name (function () { Object.create (); }), "TypeError");
check ("create with bad descriptors", error_name (function () { Object.create ({}, { a: 1 }); }), "TypeError");
check ("create with null descriptors", error_name (function () { Object.create ({}, null); }), "TypeError");

/* -------------------------------------------- prototypes of and setting */

check ("getPrototypeOf Object.prototype", Object.getPrototypeOf (Object.prototype), null);
check ("getPrototypeOf 5", error_name (function () { Object.getPrototypeOf (5); }), "TypeError");
check ("getPrototypeOf function", Object.getPrototypeOf (function () {}), Function.prototype);
check ("setPrototypeOf primitive", Object.setPrototypeOf (1, null), 1);
check ("setPrototypeOf undefined", error_name (function () { Object.setPrototypeOf (undefined, null); }), "TypeError");
check ("setPrototypeOf bad proto", error_name (function () { Object.setPrototypeOf ({}, 3); }), "TypeError");
var x1 = {};
var x2 = Object.create (x1);
check ("setPrototypeOf cycle", error_name (function () { Object.setPrototypeOf (x1, x2); }), "TypeError");
check ("setPrototypeOf self", error_name (function () { Object.setPrototypeOf (x1, x1); }), "TypeError");
var fixed = Object.preventExtensions ({});
check ("current prototype on a closed object", Object.setPrototypeOf (fixed, Object.prototype), fixed);
check ("other prototype on a closed object", error_name (function () { Object.setPrototypeOf (fixed, null); }), "TypeError");
var moved = Object.setPrototypeOf ({}, proto);
check ("setPrototypeOf takes effect", moved.hello (), "hi");
check ("setPrototypeOf null", Object.getPrototypeOf (Object.setPrototypeOf (moved, null)), null);

/* ------------------------------------------------------ Object.prototype */

check ("toString undefined", Object.prototype.toString.call (undefined), "[object Undefined]");
check ("toString null", Object.prototype.toString.call (null), "[object Null]");
check ("toString number", Object.prototype.toString.call (1), "[object Number]");
check ("toString Math", Object.prototype.toString.call (Math), "[object Math]");
check ("toLocaleString sees the primitive", Object.prototype.toLocaleString.call ("ab"), "ab");
check ("valueOf wraps", typeof Object.prototype.valueOf.call (1), "object");
var order = "";
try
{
  Object.prototype.hasOwnProperty.call (undefined, { toString: function () { order += "arg"; throw 1; } });
}
catch (e)
{
  order += typeof e;
}
check ("hasOwnProperty converts its argument first", order, "argnumber");
check ("propertyIsEnumerable", ({ a: 1 }).propertyIsEnumerable ("a") + "," + [].propertyIsEnumerable ("length"),
       "true,false");
check ("isPrototypeOf", Object.prototype.isPrototypeOf ({}) + "," + Object.prototype.isPrototypeOf (1), "true,false");
check ("constructor of a literal", ({}).constructor, Object);

finish ();
