// Statements: loops, labels, switch, try/catch/finally with every way out,
// with and for-in.

/* ------------------------------------------------------------------ loops */

var trace = "";
for (var i = 0; i < 5; i++)
{
  if (i == 1)
  {
    continue;
  }
  if (i == 4)
  {
    break;
  }
  trace += i;
}
check ("for", trace, "023");

trace = "";
var w = 3;
while (w--)
{
  trace += w;
}
check ("while", trace, "210");

trace = "";
var d = 0;
do
{
  trace += d;
  d++;
} while (d < 3);
check ("do-while", trace, "012");

trace = "";
do
{
  trace += "once";
} while (false);
check ("do once", trace, "once");

var countdown = 0;
for (var big = 100000; big > 0; big--)
{
  countdown++;
}
check ("long loop", countdown, 100000);

/* ----------------------------------------------------------------- labels */

trace = "";
outer: for (var a = 0; a < 3; a++)
{
  inner: for (var b = 0; b < 3; b++)
  {
    if (b == 1)
    {
      continue outer;
    }
    if (a == 2)
    {
      break outer;
    }
    trace += a + "" + b + " ";
  }
}
check ("labels", trace, "00 10 ");

trace = "";
block: {
  trace += "a";
  if (trace)
  {
    break block;
  }
  trace += "b";
}
check ("labelled block", trace, "a");

trace = "";
var lw = 0;
loop: while (true)
{
  lw++;
  do
  {
    if (lw < 3)
    {
      continue loop;
    }
    break loop;
  } while (true);
}
check ("continue into while", lw, 3);

/* ----------------------------------------------------------------- switch */

function sw (x)
{
  var r = "";
  switch (x)
  {
    case 1:
      r += "one ";
    case 2:
      r += "two ";
      break;
    case "3":
      r += "three-string ";
      break;
    default:
      r += "default ";
    case 4:
      r += "four ";
  }
  return r;
}

check ("switch 1", sw (1), "one two ");
check ("switch 2", sw (2), "two ");
check ("switch strict", sw (3), "default four ");
check ("switch string", sw ("3"), "three-string ");
check ("switch 4", sw (4), "four ");
check ("switch default", sw (9), "default four ");

function sw_return (x)
{
  switch (x)
  {
    case 0:
      return "zero";
    case 1:
    {
      for (var k = 0; k < 10; k++)
      {
        if (k == 2)
        {
          return "loop " + k;
        }
      }
    }
  }
  return "none";
}
check ("switch return", sw_return (0), "zero");
check ("switch loop return", sw_return (1), "loop 2");
check ("switch none", sw_return (5), "none");

var evaluated = "";
function tag (v)
{
  evaluated += v;
  return v;
}
switch (tag ("s"))
{
  case tag ("a"):
    break;
  case tag ("s"):
    break;
  case tag ("b"):
    break;
}
check ("case order", evaluated, "sas");

/* ------------------------------------------------------- try/catch/finally */

function try_throw_finally_return ()
{
  try
  {
    throw 1;
  }
  finally
  {
    return 2;
  }
}
check ("throw then finally return", try_throw_finally_return (), 2);

var side = 0;
function try_return_finally ()
{
  try
  {
    return 1;
  }
  finally
  {
    side = 5;
  }
}
check ("return through finally", try_return_finally (), 1);
check ("finally ran", side, 5);

function return_overridden ()
{
  try
  {
    return "try";
  }
  finally
  {
    return "finally";
  }
}
check ("finally return wins", return_overridden (), "finally");

trace = "";
function nested_finally_return ()
{
  try
  {
    try
    {
      try
      {
        return "value";
      }
      finally
      {
        trace += "1";
      }
    }
    finally
    {
      trace += "2";
    }
  }
  finally
  {
    trace += "3";
  }
  return "not here";
}
check ("nested return", nested_finally_return (), "value");
check ("nested return order", trace, "123");

trace = "";
for (var t = 0; t < 3; t++)
{
  try
  {
    try
    {
      if (t == 1)
      {
        break;
      }
      trace += "b" + t;
    }
    finally
    {
      trace += "i" + t;
    }
  }
  finally
  {
    trace += "o" + t;
  }
}
check ("break through two finally", trace, "b0i0o0i1o1");

trace = "";
for (var u = 0; u < 3; u++)
{
  try
  {
    try
    {
      if (u == 1)
      {
        continue;
      }
      trace += "b" + u;
    }
    finally
    {
      trace += "i" + u;
    }
  }
  finally
  {
    trace += "o" + u;
  }
  trace += "e" + u;
}
check ("continue through two finally", trace, "b0i0o0e0i1o1b2i2o2e2");

trace = "";
lbl: {
  try
  {
    try
    {
      break lbl;
    }
    finally
    {
      trace += "x";
    }
  }
  catch (e)
  {
    trace += "never";
  }
  finally
  {
    trace += "y";
  }
  trace += "not reached";
}
check ("labelled break through catch and finally", trace, "xy");

trace = "";
try
{
  try
  {
    throw "inner";
  }
  catch (e)
  {
    trace += "c:" + e;
    throw "again";
  }
  finally
  {
    trace += " f";
  }
}
catch (e2)
{
  trace += " outer:" + e2;
}
check ("rethrow from catch runs finally", trace, "c:inner f outer:again");

trace = "";
try
{
  try
  {
    throw "first";
  }
  finally
  {
    trace += "f1 ";
    throw "second";
  }
}
catch (e)
{
  trace += e;
}
check ("throw from finally replaces", trace, "f1 second");

trace = "";
function break_out_of_finally_drops_throw ()
{
  for (;;)
  {
    try
    {
      throw "dropped";
    }
    finally
    {
      break;
    }
  }
  return "after";
}
check ("break in finally drops the throw", break_out_of_finally_drops_throw (), "after");

var caught = null;
try
{
  throw { code: 42 };
}
catch (e)
{
  caught = e.code;
}
check ("catch object", caught, 42);

var e = "outer e";
try
{
  throw "inner e";
}
catch (e)
{
  e = "changed";
}
check ("catch binding is local", e, "outer e");

function catch_closure ()
{
  var fn;
  try
  {
    throw 7;
  }
  catch (err)
  {
    fn = function () { return err; };
  }
  return fn ();
}
check ("closure over catch", catch_closure (), 7);

function deep_throw (n)
{
  if (n == 0)
  {
    throw new RangeError ();
  }
  return deep_throw (n - 1);
}
var deep_error = null;
try
{
  deep_throw (50);
}
catch (err)
{
  deep_error = err;
}
check ("throw through frames", deep_error instanceof RangeError, true);

trace = "";
function finally_in_callee ()
{
  try
  {
    deep_throw (3);
  }
  finally
  {
    trace += "callee finally";
  }
}
try
{
  finally_in_callee ();
}
catch (err)
{
  trace += " caught";
}
check ("finally in callee", trace, "callee finally caught");

trace = "";
try
{
  trace += "t";
}
catch (err)
{
  trace += "c";
}
finally
{
  trace += "f";
}
check ("normal try", trace, "tf");

/* ------------------------------------------------------------------- with */

var wobj = { x: 1, y: 2 };
var x = "global x";
with (wobj)
{
  x = 10;
  var fresh = y + 1;
}
check ("with write", wobj.x, 10);
check ("with leaves global", x, "global x");
check ("with var", fresh, 3);

var with_this = { f: function () { return this; } };
with (with_this)
{
  check ("with call this", f (), with_this);
}

trace = "";
try
{
  with ({ v: "in with" })
  {
    trace += v;
    throw "x";
  }
}
catch (err)
{
  trace += typeof v;
}
check ("with env restored by catch", trace, "in withundefined");

function with_return ()
{
  with ({ r: "from with" })
  {
    return r;
  }
}
check ("return from with", with_return (), "from with");

var with_error = null;
try
{
  with (null)
  {
  }
}
catch (err)
{
  with_error = err;
}
check ("with null", with_error instanceof TypeError, true);

with ("abc")
{
  check ("with string", length, 3);
}

/* ----------------------------------------------------------------- for-in */

var keys = "";
var fo = { a: 1, b: 2, c: 3 };
for (var k in fo)
{
  keys += k;
}
check ("for-in", keys, "abc");

keys = "";
var many = {};
for (var m = 0; m < 12; m++)
{
  many["k" + m] = m;
}
for (var k2 in many)
{
  keys += k2 + ",";
}
check ("for-in many chunks", keys, "k0,k1,k2,k3,k4,k5,k6,k7,k8,k9,k10,k11,");

keys = "";
var deleting = { a: 1, b: 2, c: 3, d: 4, e: 5, f: 6, g: 7 };
for (var k3 in deleting)
{
  keys += k3;
  if (k3 == "a")
  {
    delete deleting.c;
    delete deleting.g;
  }
}
check ("for-in skips deleted", keys, "abdef");

var iterations = 0;
for (var k4 in undefined)
{
  iterations++;
}
for (var k5 in null)
{
  iterations++;
}
for (var k6 in {})
{
  iterations++;
}
check ("for-in nothing", iterations, 0);

function Base ()
{
  this.own = 1;
}
Base.prototype.inherited = 2;
keys = "";
for (var k7 in new Base ())
{
  keys += k7 + " ";
}
check ("for-in prototype", keys, "own inherited ");

keys = "";
for (var k8 in [7, 8, 9])
{
  keys += k8;
}
check ("for-in array", keys, "012");

keys = "";
for (var k9 in "xy")
{
  keys += k9;
}
check ("for-in string", keys, "01");

function for_in_return (o)
{
  for (var key in o)
  {
    for (var key2 in o)
    {
      return key + key2;
    }
  }
}
check ("return out of for-in", for_in_return ({ p: 1, q: 2 }), "pp");

keys = "";
for (var ka in { a: 1, b: 2, c: 3 })
{
  if (ka == "b")
  {
    break;
  }
  keys += ka;
}
check ("break out of for-in", keys, "a");

keys = "";
try
{
  for (var kt in { a: 1, b: 2, c: 3 })
  {
    keys += kt;
    if (kt == "b")
    {
      throw "!";
    }
  }
}
catch (err)
{
  keys += err;
}
check ("throw out of for-in", keys, "ab!");

keys = "";
for (var kb in many)
{
  if (kb == "k6")
  {
    break; /* the names of later chunks are released */
  }
  keys += kb;
}
check ("break in a later chunk", keys, "k0k1k2k3k4k5");

var target = {};
keys = "";
for (target.name in { u: 1, v: 2 })
{
  keys += target.name;
}
check ("for-in into property", keys, "uv");

/* ---------------------------------------------------- block completion */

check ("eval completion", eval ("1; 2; if (true) { 3; }"), 3);

finish ();
