// Number.prototype.toString with a radix: integers whose shortest decimal
// form ends in zeros still get every digit of their exact value.

var everywhere = [
  /* value, radix, digits */
  [ 1e10, 7, "502544411644" ],
  [ 1e10, 36, "4ldqpds" ],
  [ 838860800, 3, "2011110110112200112" ],
  [ -2000000000, 30, "-2m9426k" ],
  [ 1000, 2, "1111101000" ]
];

var wideOnly = [
  [ -7531928203705750, 6, "-202055024014351023114" ],
  [ 4731297096610650, 30, "80b79e6kbp0" ],
  [ 8486740480135600, 17, "e9abgedb2e40a" ],
  [ 9007199254740990, 2, "11111111111111111111111111111111111111111111111111110" ],
  [ 1234567890123450000, 36, "9do1sj396i9s" ],
  [ 1e19, 16, "8ac7230489e80000" ],
  [ 9223372036854786048, 3, "2021110011022210012102010021220220222020" ]
];

function run (table)
{
  for (var i = 0; i < table.length; i++)
  {
    var value = table[i][0];
    var radix = table[i][1];
    check ("(" + value + ").toString (" + radix + ")", value.toString (radix), table[i][2]);
    check ("parseInt of (" + value + ").toString (" + radix + ")", parseInt (value.toString (radix), radix), value);
  }
}

run (everywhere);

if (wide)
{
  run (wideOnly);
}

/* The global functions read the digits of strings that hold array indices:
 * made by substring, by concatenation, or by ToString of the argument. */
var index_texts = [
  ["parseInt of a scanned index", parseInt ("x123y".substring (1, 4), 10), 123],
  ["parseInt of a number", parseInt (4294967294), 4294967294],
  ["parseInt of a number, radix 16", parseInt (255, 16), 0x255],
  ["parseInt of zero", parseInt (0), 0],
  ["parseFloat of a joined index", parseFloat ("7" + "5"), 75],
  ["encodeURIComponent of a number", encodeURIComponent (90210), "90210"],
  ["decodeURI of an index", decodeURI ("" + 42), "42"]
];
for (var i = 0; i < index_texts.length; i++)
{
  check (index_texts[i][0], index_texts[i][1], index_texts[i][2]);
}

finish ();
