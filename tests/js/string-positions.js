// Code units at positions of ASCII and non-ASCII strings, read forwards,
// backwards, at random and alternating between strings, against the units
// the string was made of; and the position-taking methods that start
// their walk where the last one ended.

var seed = 12345;
function next_random (n)
{
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed % n;
}

/* One, two and three bytes each in the engine's text, and a surrogate pair. */
var palette = [ 0x61, 0x7a, 0xe9, 0x3b1, 0x4e2d, 0xffff, 0xd83d, 0xde00 ];

function make_units (length, ascii)
{
  var units = [];
  for (var i = 0; i < length; i++)
  {
    units.push (ascii ? 0x61 + next_random (26) : palette[next_random (palette.length)]);
  }
  return units;
}

function make_string (units)
{
  var s = "";
  for (var i = 0; i < units.length; i++)
  {
    s += String.fromCharCode (units[i]);
  }
  return s;
}

var orders = {
  forwards: function (n, i) { return i; },
  backwards: function (n, i) { return n - 1 - i; },
  random: function (n, i) { return next_random (n); },
  zigzag: function (n, i) { return (i & 1) ? n - 1 - (i >> 1) : (i >> 1); },
};

var shapes = [ [ "ascii", 300, true ], [ "non-ASCII", 300, false ], [ "one unit", 1, false ] ];

for (var k = 0; k < shapes.length; k++)
{
  var units = make_units (shapes[k][1], shapes[k][2]);
  var s = make_string (units);
  check (shapes[k][0] + " length", s.length, units.length);

  for (var name in orders)
  {
    var bad = 0;
    for (var i = 0; i < units.length; i++)
    {
      var pos = orders[name] (units.length, i);
      if (s.charCodeAt (pos) !== units[pos] || s.charAt (pos) !== String.fromCharCode (units[pos])
          || s[pos] !== s.charAt (pos))
      {
        bad++;
      }
    }
    check (shapes[k][0] + " " + name, bad, 0);
  }
}

/* Two strings read in turn, and strings dropped and made again in the same
 * place with other layouts: a position remembered for one must never serve another. */
var units_a = make_units (200, false);
var units_b = make_units (200, false);
var a = make_string (units_a);
var b = make_string (units_b);
var bad = 0;
for (var i = 0; i < 200; i++)
{
  if (a.charCodeAt (i) !== units_a[i] || b.charCodeAt (199 - i) !== units_b[199 - i])
  {
    bad++;
  }
}
check ("two strings in turn", bad, 0);

/* Same byte size, other layouts; concatenation walks no string. */
var layouts = [ "\u00e9\u00e9\u00e9aaa\u4e2d", "aaa\u4e2d\u00e9\u00e9\u00e9", "\u4e2daaa\u00e9\u00e9\u00e9" ];
var layout_units = [ [ 0x61, 0x61 ], [ 0x4e2d, 0xe9 ], [ 0x61, 0xe9 ] ]; /* at positions 3 and 4 */
bad = 0;
for (var round = 0; round < 30; round++)
{
  var t = layouts[round % 3] + "!"; /* likely in the place the last one had */
  if (t.charCodeAt (3) !== layout_units[round % 3][0] || t.charCodeAt (4) !== layout_units[round % 3][1])
  {
    bad++;
  }
  t = null;
}
check ("strings made again in freed places", bad, 0);

/* substring, slice, substr, indexOf and lastIndexOf agree with the units. */
var units = make_units (120, false);
var s = make_string (units);
bad = 0;
for (var i = 0; i < 118; i++)
{
  var j = 117 - i;
  if (s.substring (i, i + 2) !== make_string (units.slice (i, i + 2))
      || s.slice (j, j + 3) !== make_string (units.slice (j, j + 3))
      || s.substr (i, 1) !== String.fromCharCode (units[i]))
  {
    bad++;
  }
}
check ("substrings at moving positions", bad, 0);

var target = 0x4e2d;
var expected = [];
for (var i = 0; i < units.length; i++)
{
  if (units[i] === target)
  {
    expected.push (i);
  }
}
var found = [];
for (var k = s.indexOf ("\u4e2d"); k >= 0; k = s.indexOf ("\u4e2d", k + 1))
{
  found.push (k);
}
check ("indexOf loop", list (found), list (expected));

found = [];
for (var k = s.lastIndexOf ("\u4e2d"); k >= 0; k = k > 0 ? s.lastIndexOf ("\u4e2d", k - 1) : -1)
{
  found.unshift (k);
}
check ("lastIndexOf loop", list (found), list (expected));

check ("indexOf from the end", s.indexOf (String.fromCharCode (units[119]), 119), 119);
check ("indexOf past the end", s.indexOf ("\u4e2d", 500), -1);

finish ();
