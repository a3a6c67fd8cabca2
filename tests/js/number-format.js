// Number and Boolean: the wrappers, and the number formatting routines at
// their boundaries (radix text, toFixed, toExponential, toPrecision).

/* Each row: label, function giving the text, expected text, and optionally
 * "wide" (checked only with 64-bit numbers) or "narrow" (only with 32-bit ones). */
function table (rows)
{
  for (var i = 0; i < rows.length; i++)
  {
    if (rows[i].length > 3 && (rows[i][3] === "wide") !== wide)
    {
      continue;
    }
    var got;
    try
    {
      got = rows[i][1] ();
    }
    catch (e)
    {
      got = e instanceof RangeError ? "RangeError" : e instanceof TypeError ? "TypeError" : "error " + e;
    }
    check (rows[i][0], got, rows[i][2]);
  }
}

/* ------------------------------------------------------- radix texts */

table ([
  [ "255 in 16", function () { return (255).toString (16); }, "ff" ],
  [ "-255 in 2", function () { return (-255).toString (2); }, "-11111111" ],
  [ "1230 in 3", function () { return (1230).toString (3); }, "1200120" ],
  [ "35 in 36", function () { return (35).toString (36); }, "z" ],
  [ "36 in 36", function () { return (36).toString (36); }, "10" ],
  [ "0.5 in 2", function () { return (0.5).toString (2); }, "0.1" ],
  [ "2.5 in 2", function () { return (2.5).toString (2); }, "10.1" ],
  [ "-3.75 in 16", function () { return (-3.75).toString (16); }, "-3.c" ],
  [ "0.25 in 4", function () { return (0.25).toString (4); }, "0.1" ],
  [ "-0.5 in 2", function () { return (-0.5).toString (2); }, "-0.1" ],
  [ "1/1024 in 2", function () { return (1 / 1024).toString (2); }, "0.0000000001" ],
  [ "2^60 in 2", function () { return Math.pow (2, 60).toString (2); }, "1" + "000000000000000000000000000000000000000000000000000000000000" ],
  [ "2^60 in 32", function () { return Math.pow (2, 60).toString (32); }, "1000000000000" ],
  [ "0.1 in 2", function () { return (0.1).toString (2); }, "0.0001100110011001100110011001100110011001100110011001101", "wide" ],
  [ "1e20 in 16", function () { return (1e20).toString (16); }, "56bc75e2d63100000", "wide" ],
  [ "-0 in 2", function () { return (-0).toString (2); }, "0" ],
  [ "NaN in 2", function () { return NaN.toString (2); }, "NaN" ],
  [ "-Infinity in 36", function () { return (-Infinity).toString (36); }, "-Infinity" ],
  /* the radix is checked for every number */
  [ "0 in 99", function () { return (0).toString (99); }, "RangeError" ],
  [ "0 in 1", function () { return (0).toString (1); }, "RangeError" ],
  [ "NaN in 99", function () { return NaN.toString (99); }, "RangeError" ],
  [ "-Infinity in 37", function () { return (-Infinity).toString (37); }, "RangeError" ],
  [ "NaN in NaN", function () { return NaN.toString (NaN); }, "RangeError" ],
  [ "no radix", function () { return (255).toString (); }, "255" ],
  [ "undefined radix", function () { return (255).toString (undefined); }, "255" ],
  [ "radix 10", function () { return (0.5).toString (10); }, "0.5" ],
  [ "radix as text", function () { return (255).toString ("16"); }, "ff" ],
  [ "radix with a fraction", function () { return (255).toString (16.9); }, "ff" ],
  [ "radix 2^32 + 16", function () { return (255).toString (4294967312); }, "ff", "wide" ],
  [ "radix 1", function () { return (255).toString (1); }, "RangeError" ],
  [ "radix 37", function () { return (255).toString (37); }, "RangeError" ],
  [ "radix 0", function () { return (255).toString (0); }, "RangeError" ],
  [ "radix -1", function () { return (255).toString (-1); }, "RangeError" ],
]);

var big = (1e21).toString (2);
check ("1e21 in 2: 70 digits", big.length, 70);
check ("1e21 in 2: no point", big.indexOf ("."), -1);

var alphabet = "0123456789abcdefghijklmnopqrstuvwxyz";
for (var r = 2; r <= 36; r++)
{
  var text = (1234567).toString (r);
  check ("round trip in " + r, parseInt (text, r), 1234567);
  check ("negative in " + r, (-1234567).toString (r), "-" + text);
  check ("radix itself in " + r, (r).toString (r), "10");
  check ("last digit in " + r, (r - 1).toString (r), alphabet.charAt (r - 1));
  var half = (0.5).toString (r);
  if (r % 2 === 0)
  {
    check ("half in " + r, half, "0." + alphabet.charAt (r / 2));
  }
  else
  {
    var repeat = alphabet.charAt ((r - 1) / 2);
    check ("half in " + r, half.substring (0, 6), "0." + repeat + repeat + repeat + repeat);
  }
  check ("an eighth and a half in " + r, parseInt ((8.5).toString (r), r), 8);
}

/* ----------------------------------------------------------- toFixed */

table ([
  [ "12.5 to 0", function () { return (12.5).toFixed (0); }, "13" ],
  [ "1.005 to 2", function () { return (1.005).toFixed (2); }, "1.00" ],
  [ "-0 to 2", function () { return (-0).toFixed (2); }, "0.00" ],
  [ "0 without digits", function () { return (0).toFixed (); }, "0" ],
  [ "0.5 to 0", function () { return (0.5).toFixed (0); }, "1" ],
  [ "-2.5 to 0", function () { return (-2.5).toFixed (0); }, "-3" ],
  [ "-1.5 to 0", function () { return (-1.5).toFixed (0); }, "-2" ],
  [ "9.99 to 1", function () { return (9.99).toFixed (1); }, "10.0" ],
  [ "99.99 to 1", function () { return (99.99).toFixed (1); }, "100.0" ],
  [ "1 to 20", function () { return (1).toFixed (20); }, "1.00000000000000000000" ],
  [ "0.000001 to 7", function () { return (0.000001).toFixed (7); }, "0.0000010" ],
  [ "0.25 to 1", function () { return (0.25).toFixed (1); }, "0.3" ],
  [ "123.456 to 10", function () { return (123.456).toFixed (10); }, "123.4560000000", "wide" ],
  [ "1e20 to 2", function () { return (1e20).toFixed (2); }, "100000000000000000000.00", "wide" ],
  [ "1e21 to 2", function () { return (1e21).toFixed (2); }, "1e+21", "wide" ],
  [ "-1e21 to 2", function () { return (-1e21).toFixed (2); }, "-1e+21", "wide" ],
  [ "20.9 means 20", function () { return (0.5).toFixed (20.9); }, "0.50000000000000000000" ],
  [ "-0.5 means 0", function () { return (12.5).toFixed (-0.5); }, "13" ],
  [ "NaN digits mean 0", function () { return (1.5).toFixed (NaN); }, "2" ],
  [ "digits as text", function () { return (1.25).toFixed ("1"); }, "1.3" ],
  [ "NaN", function () { return NaN.toFixed (2); }, "NaN" ],
  [ "-Infinity", function () { return (-Infinity).toFixed (); }, "-Infinity" ],
  [ "21 digits", function () { return (1).toFixed (21); }, "RangeError" ],
  [ "-1 digits", function () { return (1).toFixed (-1); }, "RangeError" ],
  [ "range before NaN", function () { return NaN.toFixed (25); }, "RangeError" ],
]);

/* ----------------------------------------------------- toExponential */

table ([
  [ "0", function () { return (0).toExponential (); }, "0e+0" ],
  [ "0 to 2", function () { return (0).toExponential (2); }, "0.00e+0" ],
  [ "-0", function () { return (-0).toExponential (); }, "0e+0" ],
  [ "123456 to 2", function () { return (123456).toExponential (2); }, "1.23e+5" ],
  [ "0.00015 to 1", function () { return (0.00015).toExponential (1); }, "1.5e-4" ],
  [ "-12", function () { return (-12).toExponential (); }, "-1.2e+1" ],
  [ "9.99 to 1", function () { return (9.99).toExponential (1); }, "1.0e+1" ],
  [ "1 to 3", function () { return (1).toExponential (3); }, "1.000e+0" ],
  [ "99 to 0", function () { return (99).toExponential (0); }, "1e+2" ],
  [ "25 to 0", function () { return (25).toExponential (0); }, "3e+1" ],
  [ "12345 to 20", function () { return (12345).toExponential (20); }, "1.23450000000000000000e+4" ],
  [ "0.5", function () { return (0.5).toExponential (); }, "5e-1" ],
  [ "1e21", function () { return (1e21).toExponential (); }, "1e+21", "wide" ],
  [ "5e-324", function () { return (5e-324).toExponential (); }, "5e-324", "wide" ],
  [ "1.7976931348623157e308 to 3", function () { return (1.7976931348623157e308).toExponential (3); }, "1.798e+308", "wide" ],
  [ "NaN", function () { return NaN.toExponential (); }, "NaN" ],
  [ "Infinity", function () { return Infinity.toExponential (); }, "Infinity" ],
  /* the value is looked at before the digit count */
  [ "NaN with 25", function () { return NaN.toExponential (25); }, "NaN" ],
  [ "NaN with -1", function () { return NaN.toExponential (-1); }, "NaN" ],
  [ "Infinity with 1000", function () { return Infinity.toExponential (1000); }, "Infinity" ],
  [ "-Infinity with 21", function () { return (-Infinity).toExponential (21); }, "-Infinity" ],
  [ "-1 digits", function () { return (1).toExponential (-1); }, "RangeError" ],
  [ "21 digits", function () { return (1).toExponential (21); }, "RangeError" ],
  [ "-0.5 digits mean 0", function () { return (25).toExponential (-0.5); }, "3e+1" ],
  /* digits of the exact value, ties to the larger */
  [ "4.35 to 1", function () { return (4.35).toExponential (1); }, "4.3e+0" ],
  [ "2.5 to 0", function () { return (2.5).toExponential (0); }, "3e+0" ],
  [ "-2.5 to 0", function () { return (-2.5).toExponential (0); }, "-3e+0" ],
  [ "0.125 to 1", function () { return (0.125).toExponential (1); }, "1.3e-1" ],
  [ "123.456 to 17", function () { return (123.456).toExponential (17); }, "1.23456000000000003e+2", "wide" ],
  [ "123.456 to 17", function () { return (123.456).toExponential (17); }, "1.23456001281738281e+2", "narrow" ],
  [ "5e-324 to 20", function () { return (5e-324).toExponential (20); }, "4.94065645841246544177e-324", "wide" ],
  [ "MAX_VALUE to 20", function () { return Number.MAX_VALUE.toExponential (20); }, "1.79769313486231570815e+308", "wide" ],
  [ "MAX_VALUE to 20", function () { return Number.MAX_VALUE.toExponential (20); }, "3.40282346638528859812e+38", "narrow" ],
  [ "MIN_VALUE to 20", function () { return Number.MIN_VALUE.toExponential (20); }, "1.17549435082228750797e-38", "narrow" ],
  [ "1e-300 to 4", function () { return (1e-300).toExponential (4); }, "1.0000e-300", "wide" ],
  [ "9.5 to 0", function () { return (9.5).toExponential (0); }, "1e+1" ],
]);

/* ------------------------------------------------------- toPrecision */

table ([
  [ "123.456 to 4", function () { return (123.456).toPrecision (4); }, "123.5" ],
  [ "0.000001234 to 2", function () { return (0.000001234).toPrecision (2); }, "0.0000012" ],
  [ "0.0000001234 to 2", function () { return (0.0000001234).toPrecision (2); }, "1.2e-7" ],
  [ "123456 to 2", function () { return (123456).toPrecision (2); }, "1.2e+5" ],
  [ "0 to 3", function () { return (0).toPrecision (3); }, "0.00" ],
  [ "-0 to 1", function () { return (-0).toPrecision (1); }, "0" ],
  [ "99.99 to 3", function () { return (99.99).toPrecision (3); }, "100" ],
  [ "999 to 2", function () { return (999).toPrecision (2); }, "1.0e+3" ],
  [ "123 to 3", function () { return (123).toPrecision (3); }, "123" ],
  [ "123 to 5", function () { return (123).toPrecision (5); }, "123.00" ],
  [ "-0.5 to 1", function () { return (-0.5).toPrecision (1); }, "-0.5" ],
  [ "0.00001 to 1", function () { return (0.00001).toPrecision (1); }, "0.00001" ],
  [ "0.000001 to 1", function () { return (0.000001).toPrecision (1); }, "0.000001" ],
  [ "0.0000001 to 1", function () { return (0.0000001).toPrecision (1); }, "1e-7" ],
  [ "1 to 21", function () { return (1).toPrecision (21); }, "1.00000000000000000000" ],
  [ "1e21 to 3", function () { return (1e21).toPrecision (3); }, "1.00e+21", "wide" ],
  [ "no precision", function () { return (1.5).toPrecision (); }, "1.5" ],
  [ "NaN to 0", function () { return NaN.toPrecision (0); }, "NaN" ],
  [ "-Infinity to 50", function () { return (-Infinity).toPrecision (50); }, "-Infinity" ],
  [ "1 to 0", function () { return (1).toPrecision (0); }, "RangeError" ],
  [ "1 to 22", function () { return (1).toPrecision (22); }, "RangeError" ],
  [ "1 to NaN", function () { return (1).toPrecision (NaN); }, "RangeError" ],
  [ "1 to 21.9", function () { return (1).toPrecision (21.9); }, "1.00000000000000000000" ],
  [ "NaN to 0.5", function () { return NaN.toPrecision (0.5); }, "NaN" ],
  /* digits of the exact value, ties to the larger */
  [ "4.35 to 2", function () { return (4.35).toPrecision (2); }, "4.3" ],
  [ "1.005 to 3", function () { return (1.005).toPrecision (3); }, "1.00" ],
  [ "9.995 to 3", function () { return (9.995).toPrecision (3); }, "9.99", "wide" ],
  [ "0.5 to 1", function () { return (0.5).toPrecision (1); }, "0.5" ],
  [ "1.25 to 2", function () { return (1.25).toPrecision (2); }, "1.3" ],
  [ "-1.25 to 2", function () { return (-1.25).toPrecision (2); }, "-1.3" ],
  [ "25 to 1", function () { return (25).toPrecision (1); }, "3e+1" ],
  [ "99.5 to 2", function () { return (99.5).toPrecision (2); }, "1.0e+2" ],
  [ "0.1 to 21", function () { return (0.1).toPrecision (21); }, "0.100000000000000005551", "wide" ],
  [ "0.1 to 21", function () { return (0.1).toPrecision (21); }, "0.100000001490116119385", "narrow" ],
  [ "123.456 to 21", function () { return (123.456).toPrecision (21); }, "123.456000000000003070", "wide" ],
  [ "0.000001 to 21", function () { return (0.000001).toPrecision (21); }, "9.99999999999999954748e-7", "wide" ],
  [ "1e21 to 21", function () { return (1e21).toPrecision (21); }, "1.00000000000000000000e+21", "wide" ],
  [ "MAX_VALUE to 21", function () { return Number.MAX_VALUE.toPrecision (21); }, "1.79769313486231570815e+308", "wide" ],
  [ "MAX_VALUE to 21", function () { return Number.MAX_VALUE.toPrecision (21); }, "3.40282346638528859812e+38", "narrow" ],
  [ "5e-324 to 3", function () { return (5e-324).toPrecision (3); }, "4.94e-324", "wide" ],
]);

/* ---------------------------------------------- this values and order */

var converted = false;
var spy = { valueOf: function () { converted = true; return 2; } };
check ("toString of a string", error_name (function () { Number.prototype.toString.call ("1"); }), "TypeError");
check ("toFixed of an object", error_name (function () { Number.prototype.toFixed.call ({}, spy); }), "TypeError");
check ("this value before the argument", converted, false);
check ("toFixed of a wrapper", Number.prototype.toFixed.call (new Number (1.5), 1), "1.5");
check ("valueOf of a wrapper", Number.prototype.valueOf.call (new Number (7)), 7);
check ("valueOf of Number.prototype", Number.prototype.valueOf (), 0);
check ("toLocaleString", (1234.5).toLocaleString (), "1234.5");
check ("argument errors pass up", error_name (function () { (1).toFixed ({ valueOf: function () { throw new TypeError (); } }); }),
       "TypeError");
var radix_reads = 0;
check ("radix of NaN read", NaN.toString ({ valueOf: function () { radix_reads++; return 16; } }) + radix_reads, "NaN1");
check ("toString length", Number.prototype.toString.length + "," + Number.prototype.toFixed.length, "1,1");

/* ------------------------------------------------ Number and Boolean */

check ("Number ()", Number (), 0);
check ("Number (undefined)", Number (undefined) !== Number (undefined), true);
check ("Number ('0x10')", Number ("0x10"), 16);
check ("new Number ()", typeof new Number () + new Number (), "object0");
check ("new Number ('3')", new Number ("3") + 1, 4);
check ("Number.MIN_VALUE", Number.MIN_VALUE, wide ? 5e-324 : 1.1754943508222875e-38);
check ("Number.MAX_VALUE", Number.MAX_VALUE, wide ? 1.7976931348623157e308 : 3.4028234663852886e38);
check ("Number.MAX_VALUE doubled", Number.MAX_VALUE * 2, Infinity);
check ("infinities", Number.POSITIVE_INFINITY + "," + Number.NEGATIVE_INFINITY, "Infinity,-Infinity");
check ("Number.NaN", Number.NaN !== Number.NaN, true);
Number.MAX_VALUE = 1;
check ("constants are read-only", Number.MAX_VALUE === 1, false);
check ("strict write to a constant", error_name (function () { "use strict"; Number.NaN = 1; }), "TypeError");
check ("Number.length", Number.length, 1);
check ("Number.prototype.constructor", Number.prototype.constructor, Number);

check ("Boolean ()", Boolean (), false);
check ("Boolean ('')", Boolean (""), false);
check ("Boolean ('a')", Boolean ("a"), true);
check ("Boolean (NaN)", Boolean (NaN), false);
check ("new Boolean (false) is an object", typeof new Boolean (false) + (new Boolean (false) ? "truthy" : "falsy"),
       "objecttruthy");
check ("valueOf of a wrapper", Boolean.prototype.valueOf.call (new Boolean (true)), true);
check ("toString of a primitive", Boolean.prototype.toString.call (false), "false");
check ("toString of a number", error_name (function () { Boolean.prototype.toString.call (1); }), "TypeError");
check ("valueOf of a Number object", error_name (function () { Boolean.prototype.valueOf.call (new Number (1)); }),
       "TypeError");
check ("Boolean.prototype holds false", Boolean.prototype.valueOf (), false);
check ("class of Boolean.prototype", Object.prototype.toString.call (Boolean.prototype), "[object Boolean]");
check ("Boolean.length", Boolean.length, 1);
check ("Boolean.prototype.constructor", Boolean.prototype.constructor, Boolean);
check ("true.toString ()", true.toString (), "true");

finish ();
