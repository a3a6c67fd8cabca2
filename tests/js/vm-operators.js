// Operators: direct-integer fast paths at the edges of their range, boxed
// numbers, strings and objects with valueOf, in every operand form.

var MAX = wide ? 134217727 : 8388607;
var MIN = wide ? -134217728 : -8388607;
var MUL_LIMIT = wide ? 11585 : 2896;

/* ---------------------------------------------------------------- addition */

check ("int+int", 3 + 4, 7);
check ("max+1", MAX + 1, wide ? 134217728 : 8388608);
check ("min-1", MIN - 1, wide ? -134217729 : -8388608);
check ("max+max", MAX + MAX, wide ? 268435454 : 16777214);
check ("boxed+int", 0.5 + 1, 1.5);
check ("int+boxed", 1 + 0.5, 1.5);
check ("boxed+boxed", 0.25 + 0.5, 0.75);
check ("boxed to int", 0.5 + 0.5, 1);
check ("string+int", "a" + 1, "a1");
check ("int+string", 1 + "2", "12");
check ("null+1", null + 1, 1);
check ("undefined+1", undefined + 1, NaN);
check ("true+true", true + true, 2);
check ("-0+0", -0 + 0, 0);
check ("-0+-0", -0 + -0, -0);

var valued = { valueOf: function () { return 40; }, toString: function () { return "str"; } };
check ("object+int", valued + 2, 42);
check ("int+object", 2 + valued, 42);
check ("object+string", valued + "x", "40x");
check ("object+object", ({}) + ({}), "[object Object][object Object]");

var calls = "";
var left = { valueOf: function () { calls += "L"; return 1; } };
var right = { valueOf: function () { calls += "R"; return 2; } };
check ("order", left + right, 3);
check ("order calls", calls, "LR");

/* ------------------------------------------------------------- subtraction */

check ("int-int", 3 - 10, -7);
check ("min-max", MIN - MAX, wide ? -268435455 : -16777214);
check ("boxed-int", 2.5 - 1, 1.5);
check ("int-boxed", 1 - 2.5, -1.5);
check ("string-string", "3" - "1", 2);
check ("object-int", valued - 1, 39);
check ("0-0", 0 - 0, 0);
check ("-0-0", -0 - 0, -0);

/* ---------------------------------------------------------- multiplication */

check ("limit*limit", MUL_LIMIT * MUL_LIMIT, wide ? 134212225 : 8386816);
check ("limit+1 squared", (MUL_LIMIT + 1) * (MUL_LIMIT + 1), wide ? 134235396 : 8392609);
check ("11586*2", 11586 * 2, 23172);
check ("0*-5", 0 * -5, -0);
check ("-5*0", -5 * 0, -0);
check ("neg*neg", -7 * -6, 42);
check ("max*2", MAX * 2, wide ? 268435454 : 16777214);
check ("boxed*int", 1.5 * 2, 3);
check ("string*string", "3" * "4", 12);
check ("object*int", valued * 2, 80);

/* ---------------------------------------------------------------- division */

check ("6/3", 6 / 3, 2);
check ("7/2", 7 / 2, 3.5);
check ("1/0", 1 / 0, Infinity);
check ("-1/0", -1 / 0, -Infinity);
check ("0/0", 0 / 0, NaN);
check ("0/-1", 0 / -1, -0);

// Variables as operands: the result may take over an operand's box, never
// the variable's own.
var half = 0.5, seven = 7, neg_zero = -0;
check ("boxed/int", half / 2, 0.25);
check ("int/boxed", seven / half, 14);
check ("boxed/boxed to int", half / half, 1);
check ("int/int", seven / 2, 3.5);
check ("int/int to int", seven / seven, 1);
check ("boxed kept", half, 0.5);
check ("-boxed", -half, -0.5);
check ("-(-0)", -neg_zero, 0);
check ("+boxed", +half, 0.5);
check ("boxed kept after -", half, 0.5);
check ("-0 kept after -", neg_zero, -0);

/* --------------------------------------------------------------- remainder */

check ("7%3", 7 % 3, 1);
check ("-7%3", -7 % 3, -1);
check ("5%-3", 5 % -3, 2);
check ("-4%2", -4 % 2, -0);
check ("4%2", 4 % 2, 0);
check ("7%0", 7 % 0, NaN);
check ("5%Infinity", 5 % Infinity, 5);
check ("Infinity%2", Infinity % 2, NaN);
check ("-0%5", -0 % 5, -0);
check ("5.5%2", 5.5 % 2, 1.5);
check ("min%-1", MIN % -1, -0);
check ("string%int", "10" % 4, 2);

/* ------------------------------------------------------------------- unary */

check ("+string", +"12", 12);
check ("+object", +valued, 40);
check ("-int", -(5), -5);
check ("-0", -(0), -0);
var min_value = MIN;
check ("-min", -min_value, wide ? 134217728 : 8388607);
check ("-string", -"3", -3);
check ("!0", !0, true);
check ("!object", !valued, false);
check ("!string", !"", true);
check ("void", void 5, undefined);
check ("typeof null", typeof null, "object");
check ("typeof function", typeof check, "function");
check ("typeof string", typeof "", "string");
check ("typeof number", typeof 1.5, "number");
check ("typeof boolean", typeof false, "boolean");
check ("typeof object", typeof valued, "object");
check ("typeof undeclared", typeof not_declared_anywhere, "undefined");

var read_error = null;
try
{
  not_declared_anywhere;
}
catch (e)
{
  read_error = e;
}
check ("undeclared read", read_error instanceof ReferenceError, true);

/* ----------------------------------------------------------------- bitwise */

check ("and edge", (-8388607 & -2) === -8388608, true);
check ("or edge", (-8388608 | 0), -8388608);
check ("xor edge", (8388607 ^ -1), -8388608);
check ("not edge", ~8388607, -8388608);
check ("not max", ~MAX, -MAX - 1);
check ("not min", ~MIN, -MIN - 1);
check ("and", 12 & 10, 8);
check ("or", 12 | 3, 15);
check ("xor", 12 ^ 10, 6);
check ("not", ~5, -6);
check ("not -1", ~-1, 0);
check ("and boxed", 65535.5 & 255, 255);
check ("or large", 2147483648 | 0, -2147483648);
check ("xor string", "5" ^ 1, 4);
check ("not object", ~valued, -41);

var counted = 0;
var counter = { valueOf: function () { counted++; return 1; } };
check ("~ once", ~counter, -2);
check ("~ once count", counted, 1);

check ("1<<31", 1 << 31, -2147483648);
check ("1<<32", 1 << 32, 1);
check ("1<<-1", 1 << -1, -2147483648);
check ("max<<4", MAX << 4, wide ? 2147483632 : 134217712);
check ("-1>>>0", -1 >>> 0, 4294967295);
check ("-1>>>28", -1 >>> 28, 15);
check ("-16>>2", -16 >> 2, -4);
check ("-16>>>2", -16 >>> 2, 1073741820);
check ("shift boxed", 4294967296 << 1, 0);
check ("shift by string", 1 << "3", 8);
check ("shift fraction", 5.7 >> 1, 2);

// Number operands that are not direct integers, held in variables:
// & | ^ << >> >>> in one row each.
var bit_rows = [
  [5.5, 1, "1,5,4,10,2,2"],
  [-6.5, 28, "24,-2,-26,-1610612736,-1,15"],
  [-0.5, 33, "0,33,33,0,0,0"],
  [3, 2.5, "2,3,1,12,0,0"],
  [NaN, 2, "0,2,2,0,0,0"],
  [Infinity, 1, "0,1,1,0,0,0"],
];
if (wide)
{
  bit_rows.push ([-5.5, 1, "1,-5,-6,-10,-3,2147483645"], /* results a 32-bit number would round */
                 [2147483648, 31, "0,-2147483617,-2147483617,0,-1,1"],
                 [4294967295.5, 3, "3,-1,-4,-8,-1,536870911"],
                 [-2147483648.5, 0, "0,-2147483648,-2147483648,-2147483648,-2147483648,2147483648"],
                 [1e20, 4, "0,1661992964,1661992964,822083584,103874560,103874560"]);
}
for (var br = 0; br < bit_rows.length; br++)
{
  var bl = bit_rows[br][0], bs = bit_rows[br][1];
  check ("bitwise " + bl + ", " + bs, [bl & bs, bl | bs, bl ^ bs, bl << bs, bl >> bs, bl >>> bs].join (), bit_rows[br][2]);
}

/* ------------------------------------------------- relational and equality */

check ("1<2", 1 < 2, true);
check ("2<1", 2 < 1, false);
check ("min<max", MIN < MAX, true);
check ("1.5<2", 1.5 < 2, true);
check ("NaN<1", NaN < 1, false);
check ("NaN>1", NaN > 1, false);
check ("NaN<=1", NaN <= 1, false);
check ("NaN>=1", NaN >= 1, false);
check ("'a'<'b'", "a" < "b", true);
check ("'10'<'9'", "10" < "9", true);
check ("'10'<9", "10" < 9, false);
check ("2>=2", 2 >= 2, true);
check ("2<=1", 2 <= 1, false);
check ("object<int", valued < 41, true);
check ("null>=0", null >= 0, true);
check ("undefined<=0", undefined <= 0, false);

calls = "";
check ("> order", left > right, false);
check ("> calls", calls, "LR");
calls = "";
check ("<= order", left <= right, true);
check ("<= calls", calls, "LR");

check ("1==1", 1 == 1, true);
check ("1=='1'", 1 == "1", true);
check ("null==undefined", null == undefined, true);
check ("null==0", null == 0, false);
check ("NaN==NaN", NaN == NaN, false);
check ("object==40", valued == 40, true);
check ("1!='1'", 1 != "1", false);
check ("1==='1'", 1 === "1", false);
check ("1.5===1.5", 1.5 === 1.5, true);
check ("0===-0", 0 === -0, true);
check ("NaN!==NaN", NaN !== NaN, true);
check ("'ab'==='a'+'b'", "ab" === "a" + "b", true);
check ("object===object", valued === valued, true);
check ("{}!=={}", ({}) !== ({}), true);

/* ---------------------------------------------------------- in, instanceof */

check ("1 in array", 1 in [5, 6], true);
check ("2 in array", 2 in [5, 6], false);
check ("name in object", "valueOf" in valued, true);
check ("inherited in", "toString" in {}, true);

var in_error = null;
try
{
  "a" in "abc";
}
catch (e)
{
  in_error = e;
}
check ("in string", in_error instanceof TypeError, true);

function Point () {}
var point = new Point ();
check ("instanceof", point instanceof Point, true);
check ("not instanceof", valued instanceof Point, false);

var instanceof_error = null;
try
{
  point instanceof 5;
}
catch (e)
{
  instanceof_error = e;
}
check ("instanceof number", instanceof_error instanceof TypeError, true);

/* ---------------------------------------------------- increment, decrement */

var n = MAX;
n++;
check ("max++", n, wide ? 134217728 : 8388608);
n = MIN;
n--;
check ("min--", n, wide ? -134217729 : -8388608);
n = MAX - 1;
check ("++ to max", ++n, MAX);
n = 1.5;
check ("boxed++", ++n, 2.5);
check ("boxed post", n++, 2.5);
check ("boxed after", n, 3.5);

var text = "5";
var old = text++;
check ("string post value", old, 5);
check ("string post type", typeof old, "number");
check ("string post store", text, 6);

var holder = { v: "7", w: MAX };
check ("prop post", holder.v--, 7);
check ("prop post store", holder.v, 6);
check ("prop pre", ++holder.w, wide ? 134217728 : 8388608);
check ("prop element post", holder["w"]--, wide ? 134217728 : 8388608);
check ("prop element after", holder.w, MAX);

var undefined_holder = {};
undefined_holder.x++;
check ("undefined++", undefined_holder.x, NaN);

var obj_counter = { valueOf: function () { return 10; } };
var o2 = obj_counter;
o2++;
check ("object++", o2, 11);

/* ---------------------------------------------------- compound assignments */

var c = 10;
c += 5;
check ("+=", c, 15);
c -= 20;
check ("-=", c, -5);
c *= -3;
check ("*=", c, 15);
c /= 2;
check ("/=", c, 7.5);
c %= 2;
check ("%=", c, 1.5);
c = 6;
c <<= 2;
check ("<<=", c, 24);
c >>= 1;
check (">>=", c, 12);
c = -1;
c >>>= 4;
check (">>>=", c, 268435455);
c = 12;
c &= 10;
check ("&=", c, 8);
c |= 1;
check ("|=", c, 9);
c ^= 3;
check ("^=", c, 10);
c += "x";
check ("+= string", c, "10x");

var compound = { a: 1, b: { c: 2 } };
compound.a += 10;
compound.b.c *= compound.a;
compound["a"] -= 1;
check ("prop +=", compound.a, 10);
check ("nested *=", compound.b.c, 22);
check ("result of +=", (compound.a += 5), 15);

var not_a_local_number = 1;

// The same on function locals, which live in registers: x op= y with a
// register or constant operand updates x in place.
(function ()
{
  var half = 0.5, x = 1.5, kept = x, n = MAX, zero = 0, neg = -2, text = "s", obj = { valueOf: function () { return 4; } };

  x += half;
  check ("local += boxed to int", x, 2);
  x -= 0.25;
  check ("local -= constant", x, 1.75);
  x *= x;
  check ("local *= itself", x, 3.0625);
  x /= half;
  check ("local /= boxed", x, 6.125);
  check ("copy kept", kept, 1.5);
  n += 1;
  check ("local += past the direct range", n, MAX + 1);
  n -= 1;
  check ("local -= back", n, MAX);
  zero *= neg;
  check ("local *= to -0", zero, -0);
  neg /= zero;
  check ("local /= -0", neg, Infinity);
  text += half;
  check ("string local +=", text, "s0.5");
  half += obj;
  check ("local += object", half, 4.5);
  half -= not_a_local_number;
  check ("local -= global", half, 3.5);
  check ("result of local +=", (kept += 1), 2.5);
  check ("local after used +=", kept, 2.5);

  // x = a op b straight into a register, whatever the register held before.
  var r = "old", q = { p: 1 }, f = 0.25, g = 2.5, saved = f;
  r = g * f;
  check ("= * into a string local", r, 0.625);
  q = f - g;
  check ("= - into an object local", q, -2.25);
  r = q / f;
  check ("= / into a boxed local", r, -9);
  f = f + g;
  check ("= + onto an operand", f, 2.75);
  check ("copy of the operand kept", saved, 0.25);
  r = g ? f * 2 : 0;
  check ("= through a conditional", r, 5.5);
  r = g ? 1 : f * 2;
  check ("= through a conditional's first branch", r, 1);
  var chain = g;
  r = chain = f - 0.75;
  check ("= = chained", [r, chain].join (), "2,2");
}) ();

var chained_a, chained_b;
chained_a = chained_b = 3;
check ("chained", chained_a + chained_b, 6);

/* ------------------------------------------------ logical and conditional */

check ("&&", 1 && 2, 2);
check ("&& short", 0 && undeclared_call (), 0);
check ("||", 0 || "x", "x");
check ("|| short", 1 || undeclared_call (), 1);
check ("?:", 1 ? "yes" : "no", "yes");
check ("comma", (1, 2, 3), 3);

/* ------------------------------------------------------------------ delete */

var deletable = { p: 1 };
check ("delete prop", delete deletable.p, true);
check ("deleted", "p" in deletable, false);
check ("delete missing", delete deletable.q, true);
check ("delete undeclared", delete never_declared_name, true);
var declared_var = 1;
check ("delete var", delete declared_var, false);
check ("delete non-configurable", delete Point.prototype, false);
implicit_global = 5;
check ("delete implicit global", delete implicit_global, true);
check ("implicit global gone", typeof implicit_global, "undefined");

var strict_delete_error = null;
(function ()
{
  "use strict";
  try
  {
    delete Point.prototype;
  }
  catch (e)
  {
    strict_delete_error = e;
  }
}) ();
check ("strict delete", strict_delete_error instanceof TypeError, true);

var null_delete_error = null;
try
{
  var nothing = null;
  delete nothing.x;
}
catch (e)
{
  null_delete_error = e;
}
check ("delete on null", null_delete_error instanceof TypeError, true);

/* ------------------------------------------------- comparisons in branches */

// A comparison that only feeds a branch takes it at once; the outcome must be
// the boolean the comparison gives as a value.
var branch_pairs = [[1, 2], [2, 1], [3, 3], [0.5, 1.5], [1.5, 0.5], [2.5, 2.5], [1, 1.5], [NaN, 1], [1, NaN],
                    [NaN, NaN], [-0, 0], [MAX, MIN], ["a", "b"], [1, "1"], [null, undefined]];
for (var bp = 0; bp < branch_pairs.length; bp++)
{
  var a = branch_pairs[bp][0], b = branch_pairs[bp][1];
  var as_values = [a < b, a > b, a <= b, a >= b, a == b, a != b, a === b, a !== b].join ();
  var in_branches = [];

  if (a < b) in_branches.push (true); else in_branches.push (false);
  if (a > b) in_branches.push (true); else in_branches.push (false);
  if (!(a <= b)) in_branches.push (false); else in_branches.push (true);
  if (a >= b) in_branches.push (true); else in_branches.push (false);
  if (a == b) in_branches.push (true); else in_branches.push (false);
  if (a != b) in_branches.push (true); else in_branches.push (false);
  if (a === b) in_branches.push (true); else in_branches.push (false);
  if (!(a !== b)) in_branches.push (false); else in_branches.push (true);
  check ("branches on " + a + ", " + b, in_branches.join (), as_values);
}

var loop_steps = 0;
for (var lx = 0.5; lx < 3; lx += 1)
{
  loop_steps++;
}
check ("boxed loop bound", loop_steps, 3);

var down_steps = 0, dx = 2.25;
do
{
  down_steps++;
  dx -= 0.5;
} while (dx > 0);
check ("boxed do-while", down_steps, 5);

var nan_steps = 0;
while (!(NaN >= nan_steps) && nan_steps < 4)
{
  nan_steps++;
}
check ("NaN in a loop test", nan_steps, 4);

finish ();
