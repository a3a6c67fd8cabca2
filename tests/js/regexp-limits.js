// Regular expressions at their limits: long inputs, deep recursion in the
// matcher, runaway backtracking, deep nesting and long patterns end in a
// catchable error or a result, never in a crash.

function repeat (s, n)
{
  var r = "";
  while (n > 0)
  {
    if (n & 1)
    {
      r += s;
    }
    s += s;
    n >>= 1;
  }
  return r;
}

/* The match's length, or the name of the error the attempt raised. */
function attempt (f)
{
  try
  {
    var m = f ();
    return m === null ? "null" : m[0].length;
  }
  catch (e)
  {
    return e.name;
  }
}

/* Quantified single characters loop without recursion: any length works. */
var long_a = repeat ("a", 300000);
check ("a* on a long input", attempt (function () { return /a*/.exec (long_a); }), 300000);
check ("[ab]+c on a long input", attempt (function () { return /[ab]+c/.exec (long_a + "c"); }), 300001);
check ("a+? on a long input", attempt (function () { return /a+?$/.exec (long_a); }), 300000);
check ("no match on a long input", attempt (function () { return /b/.exec (long_a); }), "null");
check (".*x backs off over a long input", attempt (function () { return /.*x/.exec (repeat ("y", 3000)); }), "null");

/* A quantified group recurses once per iteration: short inputs match, long ones raise a RangeError. */
check ("(a|b)*c short", attempt (function () { return /(a|b)*c/.exec (repeat ("ab", 500) + "c"); }), 1001);
var long_ab = repeat ("ab", 150000) + "c";
check ("(a|b)*c long", attempt (function () { return /(a|b)*c/.exec (long_ab); }), "RangeError");
check ("(?:a)+ long", attempt (function () { return /(?:a)+$/.exec (long_a); }), "RangeError");
check ("(a)*? long", attempt (function () { return /(a)*?$/.exec (long_a); }), "RangeError");
check ("backreference loop long", attempt (function () { return /(a)\1*$/.exec (long_a); }), "RangeError");
check ("(?=a)a loop long", attempt (function () { return /(?:(?=a)a)*$/.exec (long_a); }), "RangeError");

/* The error is an ordinary one: the engine goes on, and the same object matches again. */
var r = /(x|y)*z/;
check ("after a RangeError", attempt (function () { return r.exec (repeat ("x", 200000) + "z"); }), "RangeError");
check ("same object afterwards", attempt (function () { return r.exec ("xyz"); }), 3);

/* Deep script recursion leaves less native stack to the matcher; it still fails cleanly. */
function deep (n)
{
  if (n > 0)
  {
    return deep (n - 1);
  }
  return attempt (function () { return /(a|b)*c/.exec (long_ab); });
}
var deep_result;
try
{
  deep_result = deep (2000);
}
catch (e)
{
  deep_result = e.name;
}
check ("matcher under deep recursion", deep_result, "RangeError");

/* Runaway backtracking stops with a RangeError. */
var aaa = repeat ("a", 40);
check ("(a*)*b", attempt (function () { return /(a*)*b/.exec (aaa); }), "RangeError");
check ("(a|aa)+b", attempt (function () { return /(a|aa)+b/.exec (aaa); }), "RangeError");
check ("backtracking that ends soon", attempt (function () { return /(a*)*b/.exec ("aaaab"); }), 5);

/* Nesting of groups in the pattern. */
function nested (open, depth, inner)
{
  return repeat (open, depth) + inner + repeat (")", depth);
}
check ("100 nested groups", attempt (function () { return new RegExp (nested ("(", 100, "a")).exec ("a"); }), 1);
check ("100 nested groups captures", new RegExp (nested ("(", 100, "a")).exec ("a").length, 101);
check ("500 nested lookaheads", attempt (function () { return new RegExp (nested ("(?=", 500, "a")).exec ("a"); }), 0);
check ("20000 nested groups", attempt (function () { return new RegExp (nested ("(", 20000, "a")); }), "SyntaxError");
check ("20000 nested non-capturing groups", attempt (function () { return new RegExp (nested ("(?:", 20000, "a")); }), "SyntaxError");
check ("20000 open groups", attempt (function () { return new RegExp (repeat ("(", 20000)); }), "SyntaxError");
check ("deep literal", (function ()
{
  try
  {
    eval ("/" + nested ("(", 20000, "a") + "/");
  }
  catch (e)
  {
    return e.name;
  }
  return "none";
}) (), "SyntaxError");

/* Long patterns and classes. */
var many = repeat ("ab|", 5000) + "c";
check ("5000 alternatives", attempt (function () { return new RegExp (many).exec ("xc"); }), 1);
check ("long class", attempt (function () { return new RegExp ("[" + repeat ("a", 20000) + "b]+").exec ("xbab"); }), 3);
check ("too long a program", attempt (function () { return new RegExp ("[" + repeat ("ab", 100000) + "]"); }), "SyntaxError");

/* Backreference numbers: up to the group count, eight digits at most. */
var groups = repeat ("(a)", 12);
check ("backreference 12", attempt (function () { return new RegExp (groups + "\\12").exec (repeat ("a", 13)); }), 13);
check ("backreference beyond the groups is octal", new RegExp (groups + "\\13").test (repeat ("a", 12) + "\u000b"), true);
check ("nine-digit backreference", attempt (function () { return new RegExp ("(a)\\123456789"); }), "SyntaxError");
check ("huge backreference after 8 and 9", new RegExp ("(a)\\99999999").test ("a99999999"), true);

/* Bounded group iterations check their bounds. */
check ("(a){3}", attempt (function () { return /(a){3}/.exec ("aaaa"); }), 3);
check ("(a){2,3}?b", attempt (function () { return /(a){2,3}?b/.exec ("aaab"); }), 4);
check ("(?:){1000000}", attempt (function () { return /(?:){1000000}/.exec ("x"); }), "RangeError");
check ("(?:a?){5000}", attempt (function () { return /^(?:a?){500}$/.exec (repeat ("a", 10)); }), 10);

finish ();
