#!/usr/bin/env python3
"""Writes tests/js/math-sweep.js: Math functions (and the % operator) over a
sweep of arguments, with expected values rounded correctly from mpmath at high
precision, for both number widths.

usage: tools/gen-math-sweep.py > tests/js/math-sweep.js

Each row holds the function, its arguments as written, the result correctly
rounded to a 64-bit float, the same for the 32-bit build (its arguments first
rounded to the nearest 32-bit float; null where an argument overflows there)
and whether each result is exact, in which case no rounding error at all is
allowed."""
import math
import struct
from fractions import Fraction

import mpmath

mpmath.mp.prec = 2000  # far beyond any cancellation here, even at 1e308


def round_binary(value, mant_bits, emin, emax):
    """value (a Fraction) rounded to nearest-even binary float; returns a Fraction or an infinity."""
    if value == 0:
        return Fraction(0)
    sign = -1 if value < 0 else 1
    v = abs(value)
    e = v.numerator.bit_length() - v.denominator.bit_length()
    if Fraction(2) ** e > v:
        e -= 1
    e = max(e, emin)  # subnormals keep the smallest exponent
    scale = Fraction(2) ** (e - (mant_bits - 1))
    q = v / scale
    n = q.numerator // q.denominator
    rest = q - n
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and n % 2 == 1):
        n += 1
    r = n * scale
    if r >= Fraction(2) ** (emax + 1):
        return math.inf * sign
    return sign * r


def to_double(v):
    return round_binary(v, 53, -1022, 1023)


def to_single(v):
    return round_binary(v, 24, -126, 127)


def exact(mp_value):
    sign, man, e, _ = mpmath.mpf(mp_value)._mpf_
    value = Fraction(int(man)) * (Fraction(2) ** int(e))
    return -value if sign else value


def text_double(f):
    if isinstance(f, float):
        return "Infinity" if f > 0 else "-Infinity"
    return repr(float(f))


def text_single(f):
    if isinstance(f, float):
        return "Infinity" if f > 0 else "-Infinity"
    d = float(f)
    for digits in range(1, 10):  # shortest decimal that reads back as this 32-bit float
        s = "%.*g" % (digits, d)
        if to_single(Fraction(s)) == f:
            return s.replace("e+", "e")
    raise AssertionError(d)


FUNCTIONS = {
    "sin": mpmath.sin, "cos": mpmath.cos, "tan": mpmath.tan, "asin": mpmath.asin, "acos": mpmath.acos,
    "atan": mpmath.atan, "exp": mpmath.exp, "log": mpmath.log,
    "atan2": mpmath.atan2, "pow": mpmath.power,
}


def reference(name, args, to_width):
    """The correctly rounded result and whether it is exact, or None for a NaN."""
    xs = [to_width(Fraction(a)) for a in args]
    if any(isinstance(x, float) for x in xs):
        return None
    if name == "%":
        x, y = xs
        q = x / y
        r = x - y * (q.numerator // q.denominator if q >= 0 else -((-q.numerator) // q.denominator))
        return to_width(r), True
    if name == "pow" and all(x.denominator == 1 for x in xs[1:]) and abs(xs[1]) <= 2000:
        value = xs[0] ** int(xs[1])  # integer powers exactly
        return to_width(value), to_width(value) == value
    mp_args = [mpmath.mpf(x.numerator) / x.denominator for x in xs]
    value = FUNCTIONS[name](*mp_args)
    if isinstance(value, mpmath.mpc) or mpmath.isnan(value):
        return None
    if mpmath.isinf(value):
        return math.inf if value > 0 else -math.inf, True
    value = exact(value)
    return to_width(value), to_width(value) == value


def sweep():
    rows = []
    trig_args = ["0.5", "1", "2", "3", "4", "5", "6", "7", "0.7853981633974483", "1.5707963267948966",
                 "3.141592653589793", "6.283185307179586", "1e-8", "1e-300", "-2.5", "100", "710.5",
                 "1e5", "1e6", "1e10", "1e15", "1e16", "1e22", "-1e22", "1e100", "1e200", "1e300",
                 "1.7976931348623157e308", "9007199254740993", "1152921504606846976", "5e-324",
                 "105414350", "6381956970095103e18", "5678787868", "-3.0e38", "3.4028234663852886e38"]
    trig_args += ["%d.%d" % (k, k % 7) for k in range(9, 400, 37)]
    trig_args += ["1e%d" % k for k in range(3, 308, 11)]
    for name in ("sin", "cos", "tan"):
        rows += [(name, [a]) for a in trig_args]
    inverse_args = ["-1", "-0.99", "-0.5", "-1e-9", "1e-300", "0.125", "0.4375", "0.5", "0.7071067811865476",
                    "0.875", "0.975", "0.9999999", "1"]
    for name in ("asin", "acos"):
        rows += [(name, [a]) for a in inverse_args]
    rows += [("atan", [a]) for a in inverse_args + ["1.5", "2.4375", "3", "10", "66", "1e10", "1e300", "-7.5"]]
    rows += [("atan2", [y, x]) for y, x in [("1", "1"), ("1", "-1"), ("-1", "-1"), ("3", "4"), ("-3", "4"),
                                             ("1e-300", "1e300"), ("1e300", "1e-300"), ("0.5", "-1e10"),
                                             ("-2", "-0.001"), ("7", "1")]]
    rows += [("exp", [a]) for a in ["-745", "-744.44", "-708.4", "-100", "-10", "-1", "-1e-10", "1e-10", "0.5",
                                     "1", "2", "10", "88.7", "100", "500", "709.78", "-87.3", "1e-300"]]
    rows += [("log", [a]) for a in ["5e-324", "1e-300", "1e-10", "0.1", "0.5", "0.9999", "1.0001", "2",
                                     "2.718281828459045", "10", "1e10", "1e22", "1e300", "1.7976931348623157e308",
                                     "1.17549435e-38", "3.4e38"]]
    pow_rows = [("10", str(k)) for k in range(-323, 309, 1)]
    pow_rows += [("2", str(k)) for k in range(-1074, 1024, 37)] + [("2", "-1074"), ("2", "1023"), ("2", "0.5")]
    pow_rows += [(b, str(k)) for b in ("3", "7", "-3", "-5", "11", "13") for k in range(-30, 40, 3)]
    pow_rows += [("1.5", "2"), ("2.5", "-3.5"), ("-2", "3"), ("0.1", "3"), ("7", "0.5"), ("1.0000001", "1e7"),
                 ("0.5", "1074"), ("1e-300", "0.01"), ("123456789", "2"), ("94906265", "2"), ("3", "33"),
                 ("2", "-1075"), ("10", "0.3010299956639812"), ("0.9", "-8000")]
    rows += [("pow", [x, y]) for x, y in pow_rows]
    rows += [("%", [x, y]) for x, y in [("5.5", "2.25"), ("1e300", "7"), ("-1e22", "3.3"), ("1e308", "1e-300"),
                                         ("7", "1e-10"), ("9007199254740993", "2"), ("-0.9", "0.1"),
                                         ("1.7976931348623157e308", "3")]]
    return rows


def main():
    out = []
    for name, args in sweep():
        d = reference(name, args, to_double)
        f = reference(name, args, to_single)
        if d is None:
            continue
        # The 32-bit build reads each argument straight to 32 bits; rows whose arguments would
        # round twice (via 64 bits) are left to the 64-bit build.
        if f is not None and any(to_single(to_double(Fraction(a))) != to_single(Fraction(a)) for a in args):
            f = None
        cells = ['"%s"' % name, "[ " + ", ".join(args) + " ]", text_double(d[0]),
                 text_single(f[0]) if f else "null", str(int(d[1])), str(int(f[1])) if f else "0"]
        out.append("  [ " + ", ".join(cells) + " ],")
    print("""// Generated by tools/gen-math-sweep.py from correctly rounded references: do not edit.
// Math functions and the % operator over a sweep of arguments (huge arguments of
// sin, cos and tan; pow of integers and of ten): each result must lie within one
// unit in the last place of the reference in this build's width, and must be
// the reference itself where that is exact.

/* [function, arguments, 64-bit result, 32-bit result (null: not checked there),
 *  64-bit result exact, 32-bit result exact] */
var rows = [""")
    print("\n".join(out))
    print("""];

/* 2^-1074 or 2^-149, the smallest step of this build's numbers. */
var mantissa_bits = wide ? 52 : 23;
var smallest_step = 1;
while (smallest_step / 2 > 0)
{
  smallest_step /= 2;
}

/* The distance from v to its neighbour away from zero (v finite, non-zero). */
function ulp (v)
{
  v = Math.abs (v);
  var p = 1;
  while (p * 2 <= v && p * 2 !== Infinity)
  {
    p *= 2;
  }
  while (p > v)
  {
    p /= 2;
  }
  for (var i = 0; i < mantissa_bits; i++)
  {
    p /= 2;
  }
  return p < smallest_step ? smallest_step : p;
}

for (var i = 0; i < rows.length; i++)
{
  var row = rows[i];
  var expected = wide ? row[2] : row[3];
  var is_exact = wide ? row[4] : row[5];
  if (expected === null)
  {
    continue;
  }
  var args = row[1];
  var got = row[0] === "%" ? args[0] % args[1] : Math[row[0]].apply (Math, args);
  var name = row[0] + "(" + args.join (", ") + ")";
  if (is_exact || expected === 0 || expected === Infinity || expected === -Infinity)
  {
    check (name, got, expected);
  }
  else if (!(Math.abs (got - expected) <= ulp (expected)))
  {
    check (name + " within 1 ulp", got, expected);
  }
}

finish ();
""")


main()
