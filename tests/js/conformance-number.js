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

finish ();
