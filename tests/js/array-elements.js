// Reading and storing array elements by integer index: each case runs on a
// short array (elements found along the property list) and on a long one
// (found through the hash map), and must still honour what [[Get]] and
// [[Put]] see: prototypes with elements, setters and getters, read-only
// elements and length, sealed and frozen arrays.

var AP = Array.prototype;
var OP = Object.prototype;

function filled (n)
{
  var a = [];
  for (var i = 0; i < n; i++)
  {
    a[i] = i * 10;
  }
  return a;
}

/* While no built-in holds an element, stores and reads on an array trust its
 * usual chain; these run first, so that they see that state, and give the
 * array or Array.prototype another prototype that has elements. */
function chain_cases ()
{
  var log = [];
  var p = {};
  Object.defineProperty (p, 1, { set: function (v) { log.push ("set " + v); }, get: function () { return "got"; } });

  var a = filled (4);
  delete a[1];
  Object.setPrototypeOf (a, p);
  a[1] = "x";
  a[6] = "y";
  log.push (a[1], a.hasOwnProperty (1), a[6], a.length);

  var b = filled (100);
  Object.setPrototypeOf (AP, p);
  delete b[1];
  b[1] = "z";
  log.push (b[1], b.hasOwnProperty (1), [][1]);
  Object.setPrototypeOf (AP, OP);
  b[1] = "w";
  log.push (b[1], b.hasOwnProperty (1));
  return log.join ();
}

check ("elements on a prototype that is no built-in", chain_cases (),
       "set x,got,false,y,7,set z,got,false,got,w,true");

/* Each case gets a fresh array of n elements and returns "actual|expected"
 * parts as one text, so that a failure shows both. */
var cases = [
  [ "read and overwrite", function (a, n)
    {
      a[1] = "x";
      a[n - 1] += 1;
      return [ a[0], a[1], a[n - 1], a.length ].join () + "|" + [ 0, "x", (n - 1) * 10 + 1, n ].join ();
    } ],
  [ "values change kind in place", function (a, n)
    {
      var o = { k: "obj" };
      a[0] = "s" + n;  /* integer to a new string, then back */
      a[0] = 7;
      a[1] = 1.5;
      a[1] = o;
      a[1] = true;
      a[2] = o;
      a[2] = a[2].k + a[0];
      a[3] = 2.5;
      a[3] = 3.5;
      return [ a[0], a[1], a[2], a[3] ].join () + "|" + [ 7, true, "obj7", 3.5 ].join ();
    } ],
  [ "append grows length", function (a, n)
    {
      a[n] = "end";
      a[n + 5] = "far";
      return [ a[n], a.length, (n + 1) in a ].join () + "|" + [ "end", n + 6, false ].join ();
    } ],
  [ "hole reads the prototype", function (a, n)
    {
      delete a[2];
      AP[2] = "proto";
      OP[n + 1] = "object";
      var r = [ a[2], a.hasOwnProperty (2), a[n + 1], a[n + 2] ].join ();
      delete AP[2];
      delete OP[n + 1];
      return r + "|" + [ "proto", false, "object", undefined ].join ();
    } ],
  [ "setter on the prototype", function (a, n)
    {
      var got = [];
      Object.defineProperty (AP, n + 3, { set: function (v) { got.push (v, this === a); }, configurable: true });
      a[n + 3] = "v";
      var r = [ got.join (), a.hasOwnProperty (n + 3), a.length ].join ();
      delete AP[n + 3];
      return r + "|" + [ "v,true", false, n ].join ();
    } ],
  [ "read-only element on the prototype", function (a, n)
    {
      Object.defineProperty (OP, n, { value: "ro", writable: false, configurable: true });
      a[n] = "mine";
      var strict = error_name (function () { "use strict"; a[n] = "mine"; });
      var r = [ a[n], a.hasOwnProperty (n), a.length, strict ].join ();
      delete OP[n];
      return r + "|" + [ "ro", false, n, "TypeError" ].join ();
    } ],
  [ "writable element on the prototype", function (a, n)
    {
      AP[n] = "shared";
      a[n] = "own";
      var r = [ a[n], AP[n], a.length ].join ();
      delete AP[n];
      return r + "|" + [ "own", "shared", n + 1 ].join ();
    } ],
  [ "accessor element", function (a, n)
    {
      var stored = "";
      Object.defineProperty (a, 1, { get: function () { return "got"; }, set: function (v) { stored = v; } });
      a[1] = "put";
      return [ a[1], stored ].join () + "|got,put";
    } ],
  [ "read-only element", function (a, n)
    {
      Object.defineProperty (a, 0, { writable: false });
      a[0] = "no";
      var strict = error_name (function () { "use strict"; a[0] = "no"; });
      return [ a[0], strict ].join () + "|0,TypeError";
    } ],
  [ "read-only length", function (a, n)
    {
      Object.defineProperty (a, "length", { writable: false });
      a[1] = "in range";
      a[n] = "past the end";
      var strict = error_name (function () { "use strict"; a[n + 1] = "no"; });
      return [ a[1], a[n], a.length, strict ].join () + "|" + [ "in range", undefined, n, "TypeError" ].join ();
    } ],
  [ "not extensible", function (a, n)
    {
      Object.preventExtensions (a);
      a[0] = "old one";
      a[n] = "new one";
      return [ a[0], a[n], a.length ].join () + "|" + [ "old one", undefined, n ].join ();
    } ],
  [ "frozen", function (a, n)
    {
      Object.freeze (a);
      a[0] = "no";
      a[n] = "no";
      var strict = error_name (function () { "use strict"; a[0] = "no"; });
      return [ a[0], a[n], a.length, strict ].join () + "|" + [ 0, undefined, n, "TypeError" ].join ();
    } ],
  [ "push and pop", function (a, n)
    {
      var len = a.push ("p", "q");
      var popped = a.pop ();
      return [ len, popped, a[n], a.length ].join () + "|" + [ n + 2, "q", "p", n + 1 ].join ();
    } ],
  [ "push through a prototype setter", function (a, n)
    {
      var got = "";
      Object.defineProperty (AP, n, { set: function (v) { got = v; }, configurable: true });
      var len = a.push ("s");
      var r = [ len, got, a.hasOwnProperty (n), a.length ].join ();
      delete AP[n];
      return r + "|" + [ n + 1, "s", false, n + 1 ].join ();
    } ],
  [ "push onto a read-only length", function (a, n)
    {
      Object.defineProperty (a, "length", { writable: false });
      var e = error_name (function () { a.push ("x"); });
      return [ e, a.length ].join () + "|" + [ "TypeError", n ].join ();
    } ],
  [ "length cut", function (a, n)
    {
      a.length = 1;
      a[3] = "again";
      return [ a[0], a[1], a[3], a.length ].join () + "|" + [ 0, undefined, "again", 4 ].join ();
    } ],
];

var sizes = [ 4, 100 ];

for (var s = 0; s < sizes.length; s++)
{
  for (var c = 0; c < cases.length; c++)
  {
    var parts = cases[c][1] (filled (sizes[s]), sizes[s]).split ("|");
    check (cases[c][0] + " (" + sizes[s] + " elements)", parts[0], parts[1]);
  }
}

/* Named reads on arrays: own properties shadow the prototype's, getters on
 * the prototype see the array, and the prototype's own lazy methods appear. */
var named = [ 1, 2, 3 ];
check ("method from the prototype", named.push === AP.push && typeof AP.join, "function");
named.push = "own";
check ("own shadows", named.push, "own");
Object.defineProperty (named, "join", { get: function () { return this.length; } });
check ("own getter", named.join, 3);
Object.defineProperty (AP, "reverse", { get: function () { return "len " + this.length; }, configurable: true });
check ("prototype getter sees the array", [ 7, 8 ].reverse, "len 2");
delete AP.reverse;
check ("deleted built-in", [].reverse, undefined);
OP.shared = "object";
check ("inherited from Object.prototype", named.shared + [].missing, "objectundefined");
delete OP.shared;

/* Integer keys on objects that are not arrays take the general way. */
var plain = {};
plain[3] = "p";
var str = new String ("abc");
str[1] = "no";
str[5] = "yes";
function g (x) { arguments[0] = "mapped"; return x; }
check ("plain object", plain[3] + plain.hasOwnProperty ("3"), "ptrue");
check ("string wrapper", str[1] + str[5], "byes");
check ("arguments", g ("arg"), "mapped");

finish ();
