// Shared helpers of the script tests, run before each test in the same host run:
// value checks that print FAIL lines, error checks, and the end of a run.

var failures = 0;

/* 64-bit numbers hold 2^24 + 1 (and so every array index) exactly; 32-bit
 * ones do not, and those builds have no Date and no Float64Array. */
var wide = 16777217 !== 16777216;

/* Equal values, where NaN equals NaN and -0 differs from 0.  check calls it
 * under this name, so a test's own variable called same cannot change it. */
function harness_same (actual, expected)
{
  if (actual !== actual)
  {
    return expected !== expected;
  }
  if (actual === 0 && expected === 0)
  {
    return 1 / actual === 1 / expected;
  }
  return actual === expected;
}

var same = harness_same;

/* A value in a FAIL line: -0 shown as such, and in strings every code unit
 * outside printable ASCII as \uXXXX, so lone surrogates stay readable. */
function harness_text (value)
{
  if (typeof value !== "string")
  {
    return (value === 0 && 1 / value < 0) ? "-0" : "" + value;
  }
  var out = "";
  for (var i = 0; i < value.length; i++)
  {
    var code = value.charCodeAt (i);
    out += (code < 32 || code > 126) ? "\\u" + (code + 0x10000).toString (16).substring (1) : value.charAt (i);
  }
  return out;
}

function check (name, actual, expected)
{
  if (!harness_same (actual, expected))
  {
    print ("FAIL " + name + ": got " + harness_text (actual) + ", expected " + harness_text (expected));
    failures++;
  }
}

/* fn must throw an instance of type. */
function throws (name, fn, type)
{
  try
  {
    fn ();
  }
  catch (e)
  {
    if (!(e instanceof type))
    {
      print ("FAIL " + name + ": threw " + e);
      failures++;
    }
    return;
  }
  print ("FAIL " + name + ": no error");
  failures++;
}

/* The name of the native error type that fn throws an instance of, "none"
 * when it returns, or "other: " and the value thrown. */
function error_name (fn)
{
  try
  {
    fn ();
  }
  catch (e)
  {
    var types = [ EvalError, RangeError, ReferenceError, SyntaxError, TypeError, URIError, Error ];
    var names = [ "EvalError", "RangeError", "ReferenceError", "SyntaxError", "TypeError", "URIError", "Error" ];
    for (var i = 0; i < types.length; i++)
    {
      if (e instanceof types[i])
      {
        return names[i];
      }
    }
    return "other: " + e;
  }
  return "none";
}

/* The elements of an array as text, separated by commas. */
function list (a)
{
  var s = "";
  for (var i = 0; i < a.length; i++)
  {
    s += (i ? "," : "") + a[i];
  }
  return s;
}

/* Runs f after n rounds of the job queue. */
function later (n, f)
{
  if (n === 0)
  {
    f ();
    return;
  }
  Promise.resolve ().then (function () { later (n - 1, f); });
}

/* Records what a promise settles with, once the queue has run. */
function outcome (p)
{
  var record = { state: "pending", value: undefined };
  p.then (function (v) { record.state = "fulfilled"; record.value = v; },
          function (r) { record.state = "rejected"; record.value = r; });
  return record;
}

var harness_checks_ran = false;

/* Runs checks after the given rounds of the job queue and ends the test
 * there; should the queue stop before, an assert two rounds later fails. */
function finish_after_jobs (rounds, checks)
{
  later (rounds, function ()
  {
    try
    {
      checks ();
    }
    catch (e)
    {
      print ("FAIL checks threw " + e);
      failures++;
    }
    harness_checks_ran = true;
    finish ();
  });
  later (rounds + 2, function () { assert (harness_checks_ran); });
}

/* Ends a test: a failed assert stops the host with a non-zero status, also
 * from inside a promise job, where a thrown error would only reject. */
function finish ()
{
  if (failures > 0)
  {
    print (failures + " failed");
  }
  assert (failures === 0);
}
