// A function declaration of global code over a property the global object
// already has: a configurable one becomes a plain data property holding the
// function; one that cannot (an accessor, read-only or hidden, and not
// configurable) makes the declaration a TypeError instead of being dropped.

var global = this;

Object.defineProperty (global, "fixed_getter", { get: function () { return "getter"; }, enumerable: true });
Object.defineProperty (global, "fixed_read_only", { value: "read-only", writable: false, enumerable: true });
Object.defineProperty (global, "fixed_hidden", { value: "hidden", writable: true, enumerable: false });
Object.defineProperty (global, "fixed_plain", { value: "plain", writable: true, enumerable: true });
Object.defineProperty (global, "loose_getter", { get: function () { return "getter"; }, configurable: true });
Object.defineProperty (global, "loose_read_only", { value: "read-only", writable: false, configurable: true });
Object.defineProperty (Object.prototype, "inherited_fixed", { value: "inherited", writable: false });
Object.defineProperty (Object.prototype, "inherited_loose", { value: "inherited", writable: false, configurable: true });

/* Each row: a name, the code given to a global (indirect) eval, what the
 * name holds afterwards (typeof, or the error's name when the eval threw). */
var rows = [
  [ "NaN", "function NaN () {}", "TypeError" ],
  [ "Infinity", "function Infinity () {}", "TypeError" ],
  [ "undefined", "function undefined () {}", "TypeError" ],
  [ "fixed_getter", "function fixed_getter () {}", "TypeError" ],
  [ "fixed_read_only", "function fixed_read_only () {}", "TypeError" ],
  [ "fixed_hidden", "function fixed_hidden () {}", "TypeError" ],
  [ "inherited_fixed", "function inherited_fixed () {}", "TypeError" ],
  [ "fixed_plain", "function fixed_plain () {}", "function" ],
  [ "loose_getter", "function loose_getter () {}", "function" ],
  [ "loose_read_only", "function loose_read_only () {}", "function" ],
  [ "inherited_loose", "function inherited_loose () {}", "function" ],
  [ "parseFloat", "function parseFloat () {}", "function" ],
  [ "new_name", "function new_name () {}", "function" ],
  /* a var over the same properties stays silent, as before */
  [ "NaN by var", "var NaN = 1", "number" ],
  [ "fixed_getter by var", "var fixed_getter", "string" ],
  /* strict eval code declares in an environment of its own */
  [ "NaN in strict eval", "'use strict'; function NaN () {}", "number" ],
  /* the declaration fails before any statement runs */
  [ "statements before", "global.reached = true; function NaN () {}", "TypeError" ],
];

var global_eval = eval;
for (var i = 0; i < rows.length; i++)
{
  var name = rows[i][0].split (" ")[0];
  var got;
  try
  {
    global_eval (rows[i][1]);
    got = typeof global[name];
  }
  catch (e)
  {
    got = e instanceof TypeError ? "TypeError" : "other: " + e;
  }
  check ("function over " + rows[i][0], got, rows[i][2]);
}
check ("no statement ran", global.reached, undefined);
check ("NaN kept", NaN !== NaN, true);
check ("read-only kept", fixed_read_only, "read-only");

/* The property a configurable one becomes: writable and enumerable, and
 * configurable since eval code made it. */
var made = Object.getOwnPropertyDescriptor (global, "loose_getter");
check ("made a data property", typeof made.value + " " + made.writable + " " + made.enumerable + " " + made.configurable,
       "function true true true");
check ("inherited one made own", Object.prototype.hasOwnProperty.call (global, "inherited_loose"), true);

/* Direct eval in global code declares in the global environment too. */
check ("direct eval", error_name (function () { eval ("function NaN () {}"); }), "none"); /* in a function: its own scope */
check ("direct eval at global level", error_name (function () { global_eval ("eval ('function NaN () {}')"); }),
       "TypeError");

delete Object.prototype.inherited_loose;
finish ();
