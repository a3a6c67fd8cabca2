// Regular-expression matching: characters, classes and escapes, quantifiers,
// groups and captures, backreferences, lookahead, anchors and case folding.

/* A match as text: each element quoted (u for undefined), then "@" and the index. */
function show (m)
{
  if (m === null)
  {
    return "null";
  }
  var parts = [];
  for (var i = 0; i < m.length; i++)
  {
    parts.push (m[i] === undefined ? "u" : "'" + m[i] + "'");
  }
  return parts.join (",") + "@" + m.index;
}

/* Control and non-ASCII units as \uXXXX, so FAIL lines stay readable. */
function quote (s)
{
  var out = "";
  for (var i = 0; i < s.length; i++)
  {
    var code = s.charCodeAt (i);
    out += (code < 32 || code > 126) ? "\\u" + (code + 0x10000).toString (16).substring (1) : s.charAt (i);
  }
  return "\"" + out + "\"";
}

/* pattern, flags, input, expected match; null: the pattern is a SyntaxError */
var cases = [
  /* characters and the period */
  ["a", "", "xay", "'a'@1"],
  ["abc", "", "ababc", "'abc'@2"],
  ["a.c", "", "a\nc abc", "'abc'@4"],
  [".", "", "\n", "null"],
  [".", "", "\r\u2028\u2029", "null"],
  ["", "", "xyz", "''@0"],
  ["a\u0000b", "", "xa\u0000b", "'a\u0000b'@1"],
  ["\u00e9t\u00e9", "", "l'\u00e9t\u00e9", "'\u00e9t\u00e9'@2"],
  ["\ud83d\ude00+", "", "x\ud83d\ude00\ude00", "'\ud83d\ude00\ude00'@1"],

  /* escapes */
  ["\\n\\t\\r\\v\\f", "", "x\n\t\r\v\f", "'\n\t\r\v\f'@1"],
  ["\\x41\\u0042", "", "zAB", "'AB'@1"],
  ["\\x4", "", "x4", "'x4'@0"],
  ["\\u12", "", "u12", "'u12'@0"],
  ["\\cA\\cz", "", "\u0001\u001a", "'\u0001\u001a'@0"],
  ["\\c1", "", "\\c1", "'\\c1'@0"],
  ["\\0", "", "a\u0000", "'\u0000'@1"],
  ["\\8", "", "8", "'8'@0"],
  ["\\2(a)", "", "\u0002a", "'\u0002a','a'@0"],
  ["\\101", "", "A", "'A'@0"],
  ["\\.\\*\\+\\?\\(\\)\\[\\]\\{\\}\\|\\^\\$\\\\\\/", "", ".*+?()[]{}|^$\\/", "'.*+?()[]{}|^$\\/'@0"],
  ["\\q", "", "q", "'q'@0"],

  /* class escapes */
  ["\\d+", "", "ab123c", "'123'@2"],
  ["\\D+", "", "12ab3", "'ab'@2"],
  ["\\s+", "", "a \t\n\u00a0\ufeff\u3000b", "' \t\n\u00a0\ufeff\u3000'@1"],
  ["\\S+", "", "  ab ", "'ab'@2"],
  ["\\w+", "", "--a_Z9--", "'a_Z9'@2"],
  ["\\W+", "", "ab-+cd", "'-+'@2"],
  ["\\w", "", "\u00e9", "null"],

  /* character classes */
  ["[abc]+", "", "xxcabz", "'cab'@2"],
  ["[^abc]+", "", "abxyzc", "'xyz'@2"],
  ["[a-f0-3]+", "", "zz1f4", "'1f'@2"],
  ["[\\d-z]+", "", "a-5z", "'-5z'@1"],
  ["[a-]+", "", "x-a-", "'-a-'@1"],
  ["[-a]+", "", "x-a", "'-a'@1"],
  ["[\\c1]", "", "\u0011", "'\u0011'@0"],
  ["[\\b]", "", "a\bb", "'\b'@1"],
  ["[\\x41-\\x43]+", "", "DABCD", "'ABC'@1"],
  ["[\\]\\\\]+", "", "a]\\", "']\\'@1"],
  ["[]", "", "abc", "null"],
  ["[^]", "", "\n", "'\n'@0"],
  ["[\\uffff]", "", "a\uffff", "'\uffff'@1"],
  ["[\\s\\d]+", "", "a 1 2b", "' 1 2'@1"],
  ["[^\\d]+", "", "12ab", "'ab'@2"],
  ["[.]", "", "a.", "'.'@1"],
  ["[\\0]", "", "0\u0000", "'\u0000'@1"],
  ["[\\01]", "", "0\u0001", "'\u0001'@1"],

  /* quantifiers */
  ["a*", "", "aaab", "'aaa'@0"],
  ["a*", "", "baa", "''@0"],
  ["a+", "", "baab", "'aa'@1"],
  ["a?b", "", "ab", "'ab'@0"],
  ["a{2}", "", "aaaa", "'aa'@0"],
  ["a{2,}", "", "aaaa", "'aaaa'@0"],
  ["a{1,3}", "", "aaaa", "'aaa'@0"],
  ["a{,2}", "", "aaa", "'aa'@0"],
  ["a{0}b", "", "ab", "'b'@1"],
  ["a*?b", "", "aab", "'aab'@0"],
  ["a+?", "", "aaa", "'a'@0"],
  ["a??", "", "a", "''@0"],
  ["a{2,3}?", "", "aaaa", "'aa'@0"],
  ["<.*>", "", "<a><b>", "'<a><b>'@0"],
  ["<.*?>", "", "<a><b>", "'<a>'@0"],
  ["{", "", "a{", "'{'@1"],
  ["{x}", "", "{x}", "'{x}'@0"],
  ["x{", "i", "x{", null],
  ["a{999999999}", "", "aaa", "null"],
  ["a{2,999999999}", "", "aaa", "'aaa'@0"],
  ["\\d{3,5}", "", "12 123456", "'12345'@3"],

  /* groups and captures */
  ["(a)(b)?", "", "ac", "'a','a',u@0"],
  ["(a)|b", "", "b", "'b',u@0"],
  ["(?:ab)+", "", "ababa", "'abab'@0"],
  ["(a|ab)(c|bcd)(d*)", "", "abcd", "'abcd','a','bcd',''@0"],
  ["((a)|b)+", "", "ab", "'ab','b',u@0"],
  ["(a*)*", "", "b", "'',u@0"],
  ["(a*)+", "", "b", "'',''@0"],
  ["(?:)*", "", "abc", "''@0"],
  ["(a*)*b", "", "aab", "'aab','aa'@0"],
  ["(a){2}", "", "aaa", "'aa','a'@0"],
  ["(a){0,2}?b", "", "aab", "'aab','a'@0"],
  ["(ab)*?c", "", "ababc", "'ababc','ab'@0"],
  ["(\\d+)-(\\d+)", "", "x10-200", "'10-200','10','200'@1"],
  ["((((((((((a))))))))))", "", "a", "'a','a','a','a','a','a','a','a','a','a','a'@0"],
  ["(.)(.)(.)(.)(.)(.)(.)(.)(.)(.)(.)\\11", "", "abcdefghijkk", "'abcdefghijkk','a','b','c','d','e','f','g','h','i','j','k'@0"],

  /* each iteration of a quantified group starts with the captures inside it undefined */
  ["(?:(a)|b)+", "", "ab", "'ab',u@0"],
  ["(z)((a+)?(b+)?(c))*", "", "zaacbbbcac", "'zaacbbbcac','z','ac','a',u,'c'@0"],
  ["((a)|(b))+", "", "ab", "'ab','b',u,'b'@0"],
  ["(?:(a)|(b)|c)+", "", "abc", "'abc',u,u@0"],
  ["(?:(a)|b){2}", "", "ab", "'ab',u@0"],
  ["(?:(a)|b)+?c", "", "abc", "'abc',u@0"],
  ["(?:(a)|b)*?$", "", "ab", "'ab',u@0"],
  ["(?:x(a)?)+", "", "xaxx", "'xaxx',u@0"],
  ["(?:(?:(a)|b)c)+", "", "acbc", "'acbc',u@0"],
  ["(?:(?=(a))a|b)+", "", "ab", "'ab',u@0"],
  ["(?:(a)|b\\1)+", "", "abb", "'abb',u@0"],
  ["(?:(a)|b)*\\1", "", "aba", "'ab',u@0"],
  ["(?:(a)|b)+(?=(a))", "", "aba", "'ab',u,'a'@0"],
  /* a failed iteration puts back what the one before it captured */
  ["(?:(a)|b)*", "", "ac", "'a','a'@0"],
  ["(?:(a)b|a)+", "", "aba", "'aba',u@0"],
  ["(?:(a)|b)*c", "", "abac", "'abac','a'@0"],

  /* alternatives */
  ["a|b|c", "", "xxc", "'c'@2"],
  ["ab|a", "", "ab", "'ab'@0"],
  ["a|ab", "", "ab", "'a'@0"],
  ["|a", "", "a", "''@0"],
  ["(|a)+", "", "a", "'a','a'@0"],

  /* backreferences */
  ["(a)\\1", "", "aa", "'aa','a'@0"],
  ["(a)\\1", "i", "aA", "'aA','a'@0"],
  ["\\1(a)", "", "a", "'a','a'@0"],
  ["(a)?\\1b", "", "b", "'b',u@0"],
  ["(\\w+) \\1", "", "the the end", "'the the','the'@0"],
  ["(a)\\1*", "", "aaaa", "'aaaa','a'@0"],
  ["(a)\\1{2}", "", "aaaa", "'aaa','a'@0"],
  ["(ab)\\1", "", "abab", "'abab','ab'@0"],
  ["(a)(b)\\2\\1", "", "abba", "'abba','a','b'@0"],

  /* lookahead */
  ["a(?=b)", "", "acab", "'a'@2"],
  ["a(?!b)", "", "abac", "'a'@2"],
  ["(?=(a))a", "", "a", "'a','a'@0"],
  ["(?!(a))b", "", "b", "'b',u@0"],
  ["(?=a|b)\\w", "", "cb", "'b'@1"],
  ["(?=(a+))a*b\\1", "", "baaabac", "'aba','a'@3"],
  ["(?!a)*b", "", "b", "'b'@0"],
  ["(?:(?=a))*a", "", "a", "'a'@0"],

  /* anchors and word boundaries */
  ["^a", "", "ba", "null"],
  ["^b", "m", "a\nb", "'b'@2"],
  ["^b", "", "a\nb", "null"],
  ["a$", "", "a\nb", "null"],
  ["a$", "m", "a\nb", "'a'@0"],
  ["^$", "", "", "''@0"],
  ["^a|b$", "", "cab", "'b'@2"],
  ["\\bfoo\\b", "", "afoo foo", "'foo'@5"],
  ["\\Boo\\B", "", "foo book", "'oo'@5"],
  ["\\b", "", "", "null"],
  ["\\B", "", "", "''@0"],
  ["\\b*a", "", "a", "'a'@0"],
  ["^\\s*$", "m", "x\n  \ny", "'  '@2"],

  /* case folding */
  ["abc", "i", "xABC", "'ABC'@1"],
  ["[a-z]+", "i", "1AbC2", "'AbC'@1"],
  ["[^a-z]+", "i", "aB12", "'12'@2"],
  ["\u00e9", "i", "\u00c9", "'\u00c9'@0"],
  ["\u03c3", "i", "\u03a3", "'\u03a3'@0"],
  ["k", "i", "\u212a", "null"],
  ["\u212a", "i", "k", "null"],
  ["ß", "i", "SS", "null"]
];

for (var i = 0; i < cases.length; i++)
{
  var c = cases[i];
  var name = "/" + c[0] + "/" + c[1] + " on " + quote (c[2]);

  if (c[3] === null)
  {
    var error = null;
    try
    {
      new RegExp (c[0], c[1]);
    }
    catch (e)
    {
      error = e;
    }
    check (name + " throws", error instanceof SyntaxError, true);
    continue;
  }

  var r = new RegExp (c[0], c[1]);
  check (name, show (r.exec (c[2])), c[3]);
  check (name + " (test)", r.test (c[2]), c[3] !== "null");
}

/* Literal forms compile the same programs as the constructor. */
check ("literal", show (/(\d+)\s*px/i.exec ("w: 12 PX")), "'12 PX','12'@3");
check ("literal with slash in class", show (/[/]+/.exec ("a//b")), "'//'@1");
check ("literal with escaped slash", show (/a\/b/.exec ("a/b")), "'a/b'@0");
check ("literal /=", show (/=+/.exec ("a==")), "'=='@1");
check ("literal in a loop is a new object each time", (function ()
{
  var seen = [];
  for (var k = 0; k < 3; k++)
  {
    seen.push (/x/g);
  }
  return seen[0] !== seen[1] && seen[1] !== seen[2];
}) (), true);

/* Every exec of a literal regexp in a function starts from its own lastIndex. */
function first_digit (s)
{
  return /\d/g.exec (s)[0];
}
check ("global literal in function", first_digit ("a1b2") + first_digit ("a1b2"), "11");

finish ();
