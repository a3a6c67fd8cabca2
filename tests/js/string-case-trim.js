// Case conversion of single code units beyond ASCII, mappings that grow the
// text, surrogates left alone, and trim over every kind of white space.

/* [text, toLowerCase, toUpperCase] */
var cases = [
  ["", "", ""],
  ["Hello, World 123!", "hello, world 123!", "HELLO, WORLD 123!"],
  ["@[`{", "@[`{", "@[`{"], /* the neighbours of the ASCII letters */
  ["\u00c0\u00de\u00e0\u00fe", "\u00e0\u00fe\u00e0\u00fe", "\u00c0\u00de\u00c0\u00de"],
  ["\u00d7\u00f7", "\u00d7\u00f7", "\u00d7\u00f7"],
  ["\u00ff\u0178", "\u00ff\u00ff", "\u0178\u0178"],
  ["\u00b5", "\u00b5", "\u039c"], /* micro sign */
  ["\u0131", "\u0131", "I"], /* dotless i */
  ["\u017f", "\u017f", "S"], /* long s */
  ["\u212a", "k", "\u212a"], /* Kelvin sign */
  ["\u01c4\u01c5\u01c6", "\u01c6\u01c6\u01c6", "\u01c4\u01c4\u01c4"], /* DZ with caron, all three forms */
  ["\u03a3\u03c3\u03c2", "\u03c3\u03c3\u03c2", "\u03a3\u03a3\u03a3"], /* no final-sigma context */
  ["\u0410\u044f\u0401\u0451", "\u0430\u044f\u0451\u0451", "\u0410\u042f\u0401\u0401"],
  ["\u0531\u0561", "\u0561\u0561", "\u0531\u0531"], /* Armenian */
  ["\u10a0\u2d00", "\u2d00\u2d00", "\u10a0\u10a0"], /* Georgian Asomtavruli and Nuskhuri */
  ["\u10d0", "\u10d0", "\u10d0"], /* Mkhedruli has no capitals in Unicode 9 */
  ["\u13a0\uab70", "\uab70\uab70", "\u13a0\u13a0"], /* Cherokee */
  ["\u1e9e", "\u00df", "\u1e9e"], /* capital sharp s */
  ["\u2160\u2170", "\u2170\u2170", "\u2160\u2160"], /* Roman numerals */
  ["\u24b6\u24d0", "\u24d0\u24d0", "\u24b6\u24b6"], /* circled letters */
  ["\uff21\uff41", "\uff41\uff41", "\uff21\uff21"], /* full-width letters */
  ["\u0345", "\u0345", "\u0399"], /* combining ypogegrammeni */
  ["\u4e2d\u20ac\u3042", "\u4e2d\u20ac\u3042", "\u4e2d\u20ac\u3042"]
];
for (var i = 0; i < cases.length; i++)
{
  check ("lower " + i, cases[i][0].toLowerCase (), cases[i][1]);
  check ("upper " + i, cases[i][0].toUpperCase (), cases[i][2]);
  check ("locale lower " + i, cases[i][0].toLocaleLowerCase (), cases[i][1]);
  check ("locale upper " + i, cases[i][0].toLocaleUpperCase (), cases[i][2]);
}

/* A capital sigma after a cased letter and before none lower-cases to the final
 * form; the context looks through case-ignorable units (apostrophes, marks, the
 * soft hyphen).  [text, toLowerCase] */
var sigmas = [
  ["A\u03a3", "a\u03c2"],
  ["A\u03a3B", "a\u03c3b"],
  ["\u03a3", "\u03c3"],
  ["\u03a3A", "\u03c3a"],
  ["1\u03a3", "1\u03c3"], /* a digit is not cased */
  ["A\u03a3 B", "a\u03c2 b"],
  ["A\u03a3.", "a\u03c2."],
  ["A'\u03a3", "a'\u03c2"],
  ["A\u0301\u03a3", "a\u0301\u03c2"],
  ["A\u03a3'", "a\u03c2'"],
  ["A\u03a3'B", "a\u03c3'b"],
  ["A\u03a3\u00adB", "a\u03c3\u00adb"],
  ["A\u03a3\u0301", "a\u03c2\u0301"],
  ["\u00aa\u03a3", "\u00aa\u03c2"], /* cased without a case mapping */
  ["\u0391\u03a3\u03a3", "\u03b1\u03c3\u03c2"],
  ["\u039f\u0394\u03a5\u03a3\u03a3\u0395\u03a5\u03a3", "\u03bf\u03b4\u03c5\u03c3\u03c3\u03b5\u03c5\u03c2"],
  ["\u0391\u03a3 \u03a3\u0391 \u03a3 \u0391\u03a3", "\u03b1\u03c2 \u03c3\u03b1 \u03c3 \u03b1\u03c2"],
  ["a\u03a3", "a\u03c2"]
];
for (var i = 0; i < sigmas.length; i++)
{
  check ("final sigma " + i, sigmas[i][0].toLowerCase (), sigmas[i][1]);
  check ("locale final sigma " + i, sigmas[i][0].toLocaleLowerCase (), sigmas[i][1]);
  check ("sigma upper " + i, sigmas[i][0].toUpperCase (), sigmas[i][1].toUpperCase ());
}

/* A long run of apostrophes between sigmas is looked through once from each side. */
var apostrophes = "";
for (var i = 0; i < 20000; i++)
{
  apostrophes += "'";
}
check ("sigmas around a long run", ("A\u03a3" + apostrophes + "\u03a3").toLowerCase ().slice (-2), "'\u03c2");
check ("sigma before a long run", ("A\u03a3" + apostrophes + "B").toLowerCase ().charAt (1), "\u03c3");

/* Mappings to two or three code units make the text longer. */
check ("sharp s upper", "stra\u00dfe".toUpperCase (), "STRASSE");
check ("sharp s lower", "stra\u00dfe".toLowerCase (), "stra\u00dfe");
check ("ffi ligature", "\ufb03".toUpperCase (), "FFI");
check ("ffi ligature lower", "\ufb03".toLowerCase (), "\ufb03");
check ("n with apostrophe", "\u0149".toUpperCase (), "\u02bcN");
check ("iota with dialytika and tonos", "\u0390".toUpperCase (), "\u0399\u0308\u0301");
check ("capital I with dot", "\u0130".toLowerCase (), "i\u0307");
check ("grown lengths", "\u00df\ufb03\u00df".toUpperCase ().length, 7);
check ("grown mixed", "a\u00dfb\u0149c".toUpperCase (), "ASSB\u02bcNC");

/* Surrogates are units of their own: a pair is not mapped as a character. */
check ("pair upper", "\ud801\udc28".toUpperCase (), "\ud801\udc28"); /* Deseret small long i */
check ("pair lower", "\ud801\udc00".toLowerCase (), "\ud801\udc00");
check ("lone surrogates", "a\udc00b\ud800".toUpperCase (), "A\udc00B\ud800");
check ("emoji in text", "x\ud83d\ude00y".toUpperCase (), "X\ud83d\ude00Y");

check ("number this", String.prototype.toUpperCase.call (12), "12");
check ("number string lower", String.prototype.toLowerCase.call (134217728), "134217728");
check ("result is a string", typeof "A".toLowerCase (), "string");
check ("magic result", "LENGTH".toLowerCase () === "length", true);

/* Round trip over a long text keeps every unit. */
var long_text = "";
for (var i = 0; i < 500; i++)
{
  long_text += "Ab\u00c9\u03a9";
}
check ("long lower", long_text.toLowerCase ().length, 2000);
check ("long round trip", long_text.toLowerCase ().toUpperCase (), long_text.toUpperCase ());
check ("long lower tail", long_text.toLowerCase ().slice (-4), "ab\u00e9\u03c9");

/* ------------------------------------------------------------------- trim */

var spaces = "\u0009\u000b\u000c\u0020\u00a0\ufeff\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008"
             + "\u2009\u200a\u200b\u202f\u205f\u3000\u180e"; /* the engine counts 200b and 180e as spaces */
var terminators = "\n\r\u2028\u2029";

check ("trim plain", "  abc  ".trim (), "abc");
check ("trim nothing", "abc".trim (), "abc");
check ("trim empty", "".trim (), "");
check ("trim all spaces", (spaces + terminators).trim (), "");
check ("trim both ends", (spaces + terminators + "a b" + terminators + spaces).trim (), "a b");
check ("trim keeps inner", (" x" + spaces + "y ").trim (), "x" + spaces + "y");
for (var i = 0; i < (spaces + terminators).length; i++)
{
  var c = (spaces + terminators).charAt (i);
  check ("trim unit " + i, (c + "z" + c).trim (), "z");
}

/* Not white space: the other zero-width ones, next line and other controls. */
var not_spaces = ["\u200c", "\u200d", "\u0085", "\u001f", "\u2060", "\u0000", "\u0008", "\u200e"];
for (var i = 0; i < not_spaces.length; i++)
{
  check ("not trimmed " + i, (not_spaces[i] + "z" + not_spaces[i]).trim (), not_spaces[i] + "z" + not_spaces[i]);
}

check ("trim pair kept", " \ud83d\ude00 ".trim (), "\ud83d\ude00");
check ("trim number this", String.prototype.trim.call (-1.5), "-1.5");
check ("trim to magic", "  length\n".trim () === "length", true);

finish ();
