// s += x where s is a register, a function-scope or global variable, or a
// property: the string may grow in place only when nothing else holds it,
// so every other holder keeps the text it saw.

function repeat (text, n)
{
  var out = "";
  for (var i = 0; i < n; i++)
  {
    out = out + text; /* not +=: the reference to compare with */
  }
  return out;
}

/* Each body appends in a loop and returns a text that shows any holder
 * changed behind its back. */
var cases = [
  [ "register", function () {
    var s = "";
    for (var i = 0; i < 300; i++) { s += "ab"; }
    return s === repeat ("ab", 300);
  } ],
  [ "alias taken halfway stays", function () {
    var s = "";
    var alias;
    for (var i = 0; i < 300; i++) { s += "x"; if (i === 199) { alias = s; } }
    return alias === repeat ("x", 200) && s === repeat ("x", 300);
  } ],
  [ "captured variable", function () {
    var s = "";
    function add (t) { s += t; }
    for (var i = 0; i < 300; i++) { add ("\u00e9"); }
    var alias = s;
    add ("!");
    return alias === repeat ("\u00e9", 300) && s === alias + "!";
  } ],
  [ "used as a property key", function () {
    var s = "";
    var o = {};
    for (var i = 0; i < 200; i++) { s += "k"; o[s] = i; }
    var keys = Object.keys (o);
    for (var i = 0; i < keys.length; i++)
    {
      if (keys[i] !== repeat ("k", i + 1) || o[repeat ("k", i + 1)] !== i) { return false; }
    }
    return keys.length === 200;
  } ],
  [ "in an array", function () {
    var s = "";
    var kept = [];
    for (var i = 0; i < 150; i++) { s += "q"; kept.push (s); }
    return kept[0] === "q" && kept[149] === repeat ("q", 150) && kept[99].length === 100;
  } ],
  [ "a literal's text stays", function () {
    function f ()
    {
      var s = "a literal long enough to be past the point where blocks get room to spare, "
              + "and then some more words to be sure of it for every build";
      for (var i = 0; i < 100; i++) { s += "!"; }
      return s;
    }
    var first = f ();
    return f () === first && first.length === 132 + 100;
  } ],
  [ "property of an object", function () {
    var o = { s: "" };
    var alias;
    for (var i = 0; i < 300; i++) { o.s += "\u4e2d"; if (i === 150) { alias = o.s; } }
    return o.s === repeat ("\u4e2d", 300) && alias === repeat ("\u4e2d", 151);
  } ],
  [ "property through a setter", function () {
    var stored = "";
    var seen = 0;
    var o = { get s () { return stored; }, set s (v) { seen++; stored = v; } };
    for (var i = 0; i < 200; i++) { o.s += "z"; }
    return stored === repeat ("z", 200) && seen === 200;
  } ],
  [ "frozen property refuses", function () {
    var o = Object.freeze ({ s: repeat ("f", 200) });
    for (var i = 0; i < 5; i++) { o.s += "x"; }
    return o.s === repeat ("f", 200);
  } ],
  [ "mapped argument", function () {
    function f (a)
    {
      var args = arguments;
      for (var i = 0; i < 200; i++) { a += "m"; }
      var first = args[0];
      for (var i = 0; i < 10; i++) { args[0] += "n"; }
      return first === repeat ("m", 200) && a === first + repeat ("n", 10);
    }
    return f ("");
  } ],
  [ "with object", function () {
    var o = { s: "" };
    with (o) { for (var i = 0; i < 200; i++) { s += "w"; } }
    return o.s === repeat ("w", 200);
  } ],
  [ "other right operands", function () {
    var s = repeat ("p", 200);
    var base = s;
    s += 5; s += true; s += null; s += undefined; s += 1.5; s += s.length;
    s += { toString: function () { return "O"; } };
    return base === repeat ("p", 200) && s === base + "5truenullundefined1.5" + 221 + "O";
  } ],
  [ "itself", function () {
    var s = repeat ("s", 150);
    s += s;
    s += s;
    return s === repeat ("s", 600);
  } ],
  [ "left reassigned by the right side", function () {
    var s = repeat ("l", 200);
    s += (s = "other", "!");
    return s === repeat ("l", 200) + "!";
  } ],
  [ "s = s + x in a register", function () {
    var s = "";
    var alias;
    for (var i = 0; i < 300; i++) { s = s + "r"; if (i === 99) { alias = s; } }
    return s === repeat ("r", 300) && alias === repeat ("r", 100);
  } ],
  [ "s = s + x captured", function () {
    var s = "";
    function add (t) { s = s + t; }
    for (var i = 0; i < 300; i++) { add ("\u00e9"); }
    return s === repeat ("\u00e9", 300);
  } ],
  [ "t = s + x where t holds s's text", function () {
    var s = repeat ("h", 200);
    var t = s;
    t = s + "!";
    return s === repeat ("h", 200) && t === s + "!";
  } ],
  [ "s = s + x, left reassigned by the right side", function () {
    var s = repeat ("l", 200);
    s = s + (s = "other", "!");
    return s === repeat ("l", 200) + "!";
  } ],
  [ "across the long form", function () {
    var s = "";
    for (var i = 0; i < 70000; i++) { s += (i % 7 === 0) ? "\u00e9" : "a"; }
    var t = "";
    for (var i = 0; i < 70000; i += 7) { t = t + "\u00e9aaaaaa"; }
    return s === t && s.length === 70000 && s.charCodeAt (69993) === 0xe9 && s.charAt (69999) === "a";
  } ],
];

for (var k = 0; k < cases.length; k++)
{
  check (cases[k][0], cases[k][1] (), true);
}

/* Global variables, read back after each step. */
var global_s = "";
var global_alias = null;
for (var i = 0; i < 300; i++)
{
  global_s += "g";
  if (i === 10)
  {
    global_alias = global_s;
  }
}
check ("global variable", global_s, repeat ("g", 300));
check ("global alias", global_alias, repeat ("g", 11));

var global_t = "";
for (var i = 0; i < 300; i++)
{
  global_t = global_t + "t";
  if (i === 20)
  {
    global_alias = global_t;
  }
}
check ("global s = s + x", global_t, repeat ("t", 300));
check ("global alias of s = s + x", global_alias, repeat ("t", 21));

var global_value = eval ("var e = ''; for (var i = 0; i < 200; i++) e += 'v'; e");
check ("completion value of eval", global_value, repeat ("v", 200));

finish ();
