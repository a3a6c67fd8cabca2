// An append whose text the heap cannot hold is a RangeError, and the place
// appended to keeps the string it had, wherever that place is.

function doubled_until_full (step)
{
  var before = -1;
  try
  {
    for (var i = 0; i < 40; i++)
    {
      before = step ();
    }
    return "no error";
  }
  catch (e)
  {
    return (e instanceof RangeError ? "RangeError " : "other error ") + before;
  }
}

function in_register ()
{
  var s = "abcdefgh";
  var r = doubled_until_full (function () { s += s; return s.length; });
  return r + " " + s.length;
}

function in_register_plain ()
{
  var s = "abcdefgh";
  var r = doubled_until_full (function () { s = s + s; return s.length; });
  return r + " " + s.length;
}

function in_property ()
{
  var o = { s: "abcdefgh" };
  var r = doubled_until_full (function () { o.s += o.s; return o.s.length; });
  return r + " " + o.s.length;
}

function own_register ()
{
  /* the loop and the append in one frame, the string in a register */
  var s = "abcdefgh";
  var before = -1;
  try
  {
    for (var i = 0; i < 40; i++)
    {
      s += s;
      before = s.length;
    }
  }
  catch (e)
  {
    return (e instanceof RangeError ? "RangeError " : "other error ") + before + " " + s.length;
  }
  return "no error";
}

/* The length the place keeps is the last one seen before the error; how
 * long that is depends on what else holds the string, not on the place. */
function kept (outcome)
{
  var words = outcome.split (" ");
  return words.length === 3 && words[0] === "RangeError" && words[1] === words[2] && +words[1] >= 8 * Math.pow (2, 20);
}

var places = [ [ "captured variable", in_register ], [ "captured variable, s = s + s", in_register_plain ],
               [ "property", in_property ], [ "register", own_register ] ];

for (var k = 0; k < places.length; k++)
{
  var outcome = places[k][1] ();
  check (places[k][0] + ": " + outcome, kept (outcome), true);
}

var g = "abcdefgh";
var outcome = doubled_until_full (function () { g += g; return g.length; }) + " " + g.length;
check ("global variable: " + outcome, kept (outcome), true);
g = null;

finish ();
