/* Lexer: tokens of every kind from source fragments, their errors and positions, blanks, comments and look-ahead. */
#include <gtest/gtest.h>
#include <string.h>

#include "lexer-test-driver.h"

namespace
{
// Starts the engine before each test and shuts it down afterwards. The cases looped over inside
// one test share a single engine instance.
class LexerTest : public ::testing::Test
{
protected:
  void SetUp () override
  {
    zorvy_init (ZORVY_START_PLAIN);
  }

  void TearDown () override
  {
    zorvy_cleanup ();
  }
};

// Expands to two values, the text and its size, and so fills two fields or two arguments. The size
// comes from sizeof and not strlen, so embedded zero bytes count: SRC ("a\0") has size 2. The
// argument must be a literal or an array, because for a pointer sizeof would give the size of the
// pointer.
#define SRC(text) text, sizeof (text) - 1

// One entry of an expected token list. The numeric fields are signed so that -1 can mean "don't
// compare", while 0 stays a real expectation, such as an empty string or no newline.
struct expected_token_t
{
  uint8_t type;
  int lit_type; /* -1: not a literal */
  int length; /* decoded length; -1: not checked */
  // Only the LEXER_WAS_NEWLINE bit takes part in the comparison, so 0 demands that no line
  // terminator came before the token.
  int flags; /* token flags; -1: not checked */
};

// Leaves the newline flag unchecked. Where it matters, use TNL or write out the entry with 0.
#define T(type) { type, -1, -1, -1 }
#define TNL(type) { type, -1, -1, LEXER_WAS_NEWLINE }
#define ID(length) { LEXER_LITERAL, LEXER_IDENT_LITERAL, length, -1 }
#define IDNL(length) { LEXER_LITERAL, LEXER_IDENT_LITERAL, length, LEXER_WAS_NEWLINE }
#define STR(length) { LEXER_LITERAL, LEXER_STRING_LITERAL, length, -1 }
#define NUM(length) { LEXER_LITERAL, LEXER_NUMBER_LITERAL, length, -1 }
// A template part has a token type of its own, but its literal type is that of a string.
#define TPL(length) { LEXER_TEMPLATE_LITERAL, LEXER_STRING_LITERAL, length, -1 }
// Uses a token type of the test driver, which stands for a whole regular expression including its
// flags.
#define RE { LEXER_TEST_REGEXP, -1, -1, -1 }
// Marks the end of a list and is not compared itself. Each list needs it, because the counting
// loop in expect_tokens stops at nothing else.
#define END { LEXER_EOS, -1, -1, -1 }

// The size is stored apart from the pointer because some sources contain zero bytes.
struct token_case_t
{
  const char *source_p;
  size_t size;
  uint32_t status_flags;
  // Room for 15 tokens plus the END marker.
  expected_token_t tokens[16];
};

// Runs the source once and compares the recorded tokens with the list one by one. A failed ASSERT
// leaves only this function, so the caller's loop goes on with the next case.
void
expect_tokens (const token_case_t &test_case, bool regexps)
{
  lexer_test_run_t run = {};
  run.status_flags = test_case.status_flags;
  run.regexps = regexps;
  // Regular expressions are only delimited, not compiled, so these cases test where a literal ends
  // and not whether its pattern is valid.
  run.regexp_parse_only = true;

  // Built with the explicit size, since a plain C string would be cut at the first zero byte.
  SCOPED_TRACE (std::string (test_case.source_p, test_case.size));
  ASSERT_EQ (lexer_test_run (&run, test_case.source_p, test_case.size), PARSER_FAIL_NONE)
    << "at " << run.error_line << ":" << run.error_column;

  uint32_t count = 0;
  while (test_case.tokens[count].type != LEXER_EOS)
  {
    count++;
  }
  // Stops here on a mismatch, because the loop below reads that many entries of run.tokens. The
  // end of the source is not recorded as a token, just as END is not counted.
  ASSERT_EQ (run.token_count, count);

  for (uint32_t i = 0; i < count; i++)
  {
    const expected_token_t &expected = test_case.tokens[i];
    const lexer_test_token_t &actual = run.tokens[i];

    SCOPED_TRACE (i);
    EXPECT_EQ (actual.type, expected.type);
    if (expected.lit_type >= 0)
    {
      EXPECT_EQ (actual.lit_type, expected.lit_type);
    }
    if (expected.length >= 0)
    {
      EXPECT_EQ (actual.length, (uint32_t) expected.length);
    }
    if (expected.flags >= 0)
    {
      // Other flag bits are masked out, so a case says nothing about them.
      EXPECT_EQ (actual.flags & LEXER_WAS_NEWLINE, (uint32_t) expected.flags);
    }
  }
}

const token_case_t keyword_cases[] = {
  { SRC ("do if in for var new try"),
    0,
    { T (LEXER_KEYW_DO), T (LEXER_KEYW_IF), T (LEXER_KEYW_IN), T (LEXER_KEYW_FOR), T (LEXER_KEYW_VAR),
      T (LEXER_KEYW_NEW), T (LEXER_KEYW_TRY), END } },
  { SRC ("this true false null void typeof delete instanceof"),
    0,
    { T (LEXER_KEYW_THIS), T (LEXER_LIT_TRUE), T (LEXER_LIT_FALSE), T (LEXER_LIT_NULL), T (LEXER_KEYW_VOID),
      T (LEXER_KEYW_TYPEOF), T (LEXER_KEYW_DELETE), T (LEXER_KEYW_INSTANCEOF), END } },
  { SRC ("break case catch continue debugger default else finally"),
    0,
    { T (LEXER_KEYW_BREAK), T (LEXER_KEYW_CASE), T (LEXER_KEYW_CATCH), T (LEXER_KEYW_CONTINUE),
      T (LEXER_KEYW_DEBUGGER), T (LEXER_KEYW_DEFAULT), T (LEXER_KEYW_ELSE), T (LEXER_KEYW_FINALLY), END } },
  { SRC ("function return switch throw while with"),
    0,
    { T (LEXER_KEYW_FUNCTION), T (LEXER_KEYW_RETURN), T (LEXER_KEYW_SWITCH), T (LEXER_KEYW_THROW),
      T (LEXER_KEYW_WHILE), T (LEXER_KEYW_WITH), END } },
  /* Reserved in all code: delivered as their tokens, strict or not. */
  { SRC ("class enum extends super const export import"),
    PARSER_STRICT_MODE,
    { T (LEXER_KEYW_CLASS), T (LEXER_KEYW_ENUM), T (LEXER_KEYW_EXTENDS), T (LEXER_KEYW_SUPER), T (LEXER_KEYW_CONST),
      T (LEXER_KEYW_EXPORT), T (LEXER_KEYW_IMPORT), END } },
  /* Prefixes, extensions and other cases of keywords are identifiers. */
  { SRC ("d iff inn For functions instanceOf nulls"), 0, { ID (1), ID (3), ID (3), ID (3), ID (9), ID (10), ID (5), END } },
};

TEST_F (LexerTest, KeywordsAndReservedWords)
{
  for (const token_case_t &test_case : keyword_cases)
  {
    expect_tokens (test_case, false);
  }
}

TEST_F (LexerTest, StrictReservedWordsAreIdentifiersOutsideStrictCode)
{
  static const char *const words[] = { "implements", "let",       "private",   "public", "yield",
                                       "interface",  "package",   "protected", "static" };

  for (const char *word : words)
  {
    SCOPED_TRACE (word);
    lexer_test_run_t run = {};
    ASSERT_EQ (lexer_test_run (&run, word, strlen (word)), PARSER_FAIL_NONE);
    ASSERT_EQ (run.token_count, 1u);
    EXPECT_EQ (run.tokens[0].type, LEXER_LITERAL);
    EXPECT_EQ (run.tokens[0].lit_type, LEXER_IDENT_LITERAL);
    EXPECT_EQ (run.tokens[0].strict_reserved, 1);

    run = {};
    run.status_flags = PARSER_STRICT_MODE;
    EXPECT_EQ (lexer_test_run (&run, word, strlen (word)), PARSER_FAIL_STRICT_RESERVED);
  }

  /* Escaped, the word is the same word. */
  lexer_test_run_t run = {};
  ASSERT_EQ (lexer_test_run (&run, SRC ("l\\u0065t")), PARSER_FAIL_NONE);
  EXPECT_EQ (run.tokens[0].strict_reserved, 1);
  run = {};
  run.status_flags = PARSER_STRICT_MODE;
  EXPECT_EQ (lexer_test_run (&run, SRC ("l\\u0065t")), PARSER_FAIL_STRICT_RESERVED);
}

TEST_F (LexerTest, EscapedReservedWordsAreRefused)
{
  /* A keyword, literal or reserved word spelt with escapes is neither a
   * keyword nor an identifier; words that merely contain one are fine. */
  static const char *const refused[] = { "\\u0062reak", "\\u0069f", "i\\u0066", "\\u006eull", "tru\\u0065",
                                         "\\u0065num", "\\u0069nstanceof", "\\u0074\\u0068\\u0069\\u0073" };
  static const char *const accepted[] = { "\\u0069fx", "a\\u0069f", "\\u00e9", "\\u0061b", "\\u0069nstanceofx" };

  for (const char *word : refused)
  {
    SCOPED_TRACE (word);
    lexer_test_run_t run = {};
    EXPECT_EQ (lexer_test_run (&run, word, strlen (word)), PARSER_FAIL_ESCAPED_KEYWORD);
  }
  for (const char *word : accepted)
  {
    SCOPED_TRACE (word);
    lexer_test_run_t run = {};
    run.status_flags = PARSER_STRICT_MODE;
    ASSERT_EQ (lexer_test_run (&run, word, strlen (word)), PARSER_FAIL_NONE);
    EXPECT_EQ (run.tokens[0].type, LEXER_LITERAL);
    EXPECT_EQ (run.tokens[0].strict_reserved, 0);
  }
}

// The lexer takes the longest punctuator that fits and then starts afresh. In "a>>>=b+++c!==d"
// that gives ">>>=" as one token and splits "+++" into "++" and "+". The last two rows end right
// after an operator that could have gone on, so matching must stop at the given size.
const token_case_t punctuator_cases[] = {
  { SRC ("{}()[];,:?~."),
    0,
    { T (LEXER_LEFT_BRACE), T (LEXER_RIGHT_BRACE), T (LEXER_LEFT_PAREN), T (LEXER_RIGHT_PAREN),
      T (LEXER_LEFT_SQUARE), T (LEXER_RIGHT_SQUARE), T (LEXER_SEMICOLON), T (LEXER_COMMA), T (LEXER_COLON),
      T (LEXER_QUESTION_MARK), T (LEXER_BIT_NOT), T (LEXER_DOT), END } },
  /* Longest match first. */
  { SRC (">>>= >>> >>= >> >= >"),
    0,
    { T (LEXER_ASSIGN_UNS_RIGHT_SHIFT), T (LEXER_UNS_RIGHT_SHIFT), T (LEXER_ASSIGN_RIGHT_SHIFT),
      T (LEXER_RIGHT_SHIFT), T (LEXER_GREATER_EQUAL), T (LEXER_GREATER), END } },
  { SRC ("<<= << <= < === == => = !== != !"),
    0,
    { T (LEXER_ASSIGN_LEFT_SHIFT), T (LEXER_LEFT_SHIFT), T (LEXER_LESS_EQUAL), T (LEXER_LESS),
      T (LEXER_STRICT_EQUAL), T (LEXER_EQUAL), T (LEXER_ARROW), T (LEXER_ASSIGN), T (LEXER_STRICT_NOT_EQUAL),
      T (LEXER_NOT_EQUAL), T (LEXER_LOGICAL_NOT), END } },
  { SRC ("+= ++ + -= -- - *= * /= / %= %"),
    0,
    { T (LEXER_ASSIGN_ADD), T (LEXER_INCREASE), T (LEXER_ADD), T (LEXER_ASSIGN_SUBTRACT), T (LEXER_DECREASE),
      T (LEXER_SUBTRACT), T (LEXER_ASSIGN_MULTIPLY), T (LEXER_MULTIPLY), T (LEXER_ASSIGN_DIVIDE), T (LEXER_DIVIDE),
      T (LEXER_ASSIGN_MODULO), T (LEXER_MODULO), END } },
  { SRC ("&= && & |= || | ^= ^"),
    0,
    { T (LEXER_ASSIGN_BIT_AND), T (LEXER_LOGICAL_AND), T (LEXER_BIT_AND), T (LEXER_ASSIGN_BIT_OR),
      T (LEXER_LOGICAL_OR), T (LEXER_BIT_OR), T (LEXER_ASSIGN_BIT_XOR), T (LEXER_BIT_XOR), END } },
  /* Without blanks between them. */
  { SRC ("a>>>=b+++c!==d"),
    0,
    { ID (1), T (LEXER_ASSIGN_UNS_RIGHT_SHIFT), ID (1), T (LEXER_INCREASE), T (LEXER_ADD), ID (1),
      T (LEXER_STRICT_NOT_EQUAL), ID (1), END } },
  /* Cut short by the end of the text. */
  { SRC ("a>>"), 0, { ID (1), T (LEXER_RIGHT_SHIFT), END } },
  { SRC ("a="), 0, { ID (1), T (LEXER_ASSIGN), END } },
};

TEST_F (LexerTest, Punctuators)
{
  for (const token_case_t &test_case : punctuator_cases)
  {
    expect_tokens (test_case, false);
  }
}

const token_case_t literal_cases[] = {
  /* Identifiers; lengths are decoded bytes. */
  { SRC ("abc $ _x x1 $0_"), 0, { ID (3), ID (1), ID (2), ID (2), ID (3), END } },
  { SRC ("caf\xC3\xA9 \xCF\x80 \xE6\x97\xA5\xE6\x9C\xAC"), 0, { ID (5), ID (2), ID (6), END } },
  { SRC ("a\\u00e9 \\u03C01 \\u0061"), 0, { ID (3), ID (3), ID (1), END } },
  /* Strings. */
  { SRC ("'abc' \"\" \"a'b\" 'a\"b'"), 0, { STR (3), STR (0), STR (3), STR (3), END } },
  { SRC ("'\\101' '\\377' '\\0' '\\08' '\\400' '\\18'"), 0, { STR (1), STR (2), STR (1), STR (2), STR (2), STR (2), END } },
  { SRC ("'\\x41\\u00e9\\u20ac' '\\b\\f\\n\\r\\t\\v\\q'"), 0, { STR (6), STR (7), END } },
  { SRC ("'a\\\nb' 'a\\\r\nb' 'a\\\rb' 'a\\\xE2\x80\xA8\x62'"), 0, { STR (2), STR (2), STR (2), STR (2), END } },
  { SRC ("'\xF0\x9F\x98\x80' '\\\xF0\x9F\x98\x80' '\xE2\x82\xAC' '\xED\xA0\xBD'"),
    0,
    { STR (6), STR (6), STR (3), STR (3), END } },
  { SRC ("'a\0b' '\\\0'"), 0, { STR (3), STR (1), END } },
  /* Template parts: raw line terminators are kept, "${" ends a part. */
  { SRC ("`ab` `a${"), 0, { TPL (2), TPL (1), END } },
  { SRC ("`a\nb` `a\r\nb` `\xE2\x80\xA9`"), 0, { TPL (3), TPL (4), TPL (3), END } },
  /* Numbers: lengths are source bytes. */
  { SRC ("0 12 0x1F 0XaB 017 1.5e3 .5 5. 1e+5 1E-5 0.0"),
    0,
    { NUM (1), NUM (2), NUM (4), NUM (4), NUM (3), NUM (5), NUM (2), NUM (2), NUM (4), NUM (4), NUM (3), END } },
  { SRC ("5..x"), 0, { NUM (2), T (LEXER_DOT), ID (1), END } },
  { SRC ("1.e2.5"), 0, { NUM (4), NUM (2), END } },
  { SRC ("01.5"), 0, { NUM (2), NUM (2), END } },
  { SRC ("3 in []"), 0, { NUM (1), T (LEXER_KEYW_IN), T (LEXER_LEFT_SQUARE), T (LEXER_RIGHT_SQUARE), END } },
};

// A number ends where its form allows no more, and the rest starts a new token. "1.e2.5" is "1.e2"
// and ".5", "01.5" is "01" and ".5" because an octal number has no fraction, and "5..x" is "5.",
// "." and "x". The blank in "3 in []" is needed, since a name directly after a number is an error.
TEST_F (LexerTest, Literals)
{
  for (const token_case_t &test_case : literal_cases)
  {
    expect_tokens (test_case, false);
  }
}

TEST_F (LexerTest, LiteralDetails)
{
  // Looks at the raw fields of the tokens that expect_tokens leaves out: source pointers, the
  // decoding flag and the number kind.
  lexer_test_run_t run = {};
  const char source[] = "'ab' 'a\\x62' '\xF0\x9F\x98\x80' 0x1F 017 1.5";

  ASSERT_EQ (lexer_test_run (&run, SRC (source)), PARSER_FAIL_NONE);
  ASSERT_EQ (run.token_count, 6u);

  /* A string points after its quote; escapes and four-byte characters need decoding. */
  EXPECT_EQ (run.tokens[0].char_p, (const lit_utf8_octet_t *) source + 1);
  EXPECT_EQ (run.tokens[0].has_escape, 0);
  EXPECT_EQ (run.tokens[1].has_escape, 1);
  // Set although the source has no backslash. The flag means that the stored form differs from the
  // source bytes, so they can't be copied as they are.
  EXPECT_EQ (run.tokens[2].has_escape, 1);

  EXPECT_EQ (run.tokens[3].number_kind, LEXER_NUMBER_HEXADECIMAL);
  EXPECT_EQ (run.tokens[4].number_kind, LEXER_NUMBER_OCTAL);
  EXPECT_EQ (run.tokens[5].number_kind, LEXER_NUMBER_DECIMAL);
  // The size of the array includes the closing zero byte, so 4 back from its end is the "1" of
  // "1.5". A number points at its first character, while a string points behind its quote.
  EXPECT_EQ (run.tokens[5].char_p, (const lit_utf8_octet_t *) source + sizeof (source) - 4);
}

// The newline flag belongs to the token right after the line terminator: in "a\n++b" the "++" has
// it and "b" does not. A terminator inside a block comment counts as well. Letters after an
// escaped byte are written as \x62 and the like, because a C++ hex escape swallows every hex digit
// that follows, and a to f are such digits.
const token_case_t blank_cases[] = {
  { SRC ("a // c\nb"), 0, { ID (1), IDNL (1), END } },
  { SRC ("a /* x */ b"), 0, { ID (1), { LEXER_LITERAL, LEXER_IDENT_LITERAL, 1, 0 }, END } },
  { SRC ("a /* \n */ b"), 0, { ID (1), IDNL (1), END } },
  { SRC ("a\n++b"), 0, { ID (1), TNL (LEXER_INCREASE), { LEXER_LITERAL, LEXER_IDENT_LITERAL, 1, 0 }, END } },
  { SRC ("a\r\nb\rc"), 0, { ID (1), IDNL (1), IDNL (1), END } },
  { SRC ("a // c\xE2\x80\xA8\x62"), 0, { ID (1), IDNL (1), END } },
  { SRC ("a\xE2\x80\xA9\x62"), 0, { ID (1), IDNL (1), END } },
  /* The ECMAScript 5.1 white space: TAB VT FF SP NBSP BOM and the Zs characters. */
  { SRC ("\t\v\f a\xC2\xA0\x62\xEF\xBB\xBF\x63"), 0, { ID (1), ID (1), ID (1), END } },
  { SRC ("a\xE3\x80\x80\x62\xE2\x80\x80\x63\xE2\x80\x8A\x64\xE1\x9A\x80\x65\xE2\x80\xAF\x66\xE2\x81\x9F\x67"),
    0,
    { ID (1), ID (1), ID (1), ID (1), ID (1), ID (1), ID (1), END } },
  /* Comments: a "/" that starts neither is an operator. */
  { SRC ("a/b//c"), 0, { ID (1), T (LEXER_DIVIDE), ID (1), END } },
  { SRC ("/**/a/***/"), 0, { ID (1), END } },
  { SRC ("// only a comment"), 0, { END } },
  /* Inside a comment any well-formed character goes, four-byte ones included. */
  { SRC ("/* \xF0\x9F\x98\x80 \xE2\x82\xAC */a"), 0, { ID (1), END } },
};

TEST_F (LexerTest, BlanksCommentsAndLineTerminators)
{
  for (const token_case_t &test_case : blank_cases)
  {
    expect_tokens (test_case, false);
  }
}

TEST_F (LexerTest, LinesAndColumns)
{
  lexer_test_run_t run = {};

  /* Columns count characters; a tab moves to the next stop of 8; an escape counts its 6 characters. */
  ASSERT_EQ (lexer_test_run (&run, SRC ("a\n  bb\t c\n\xC3\xA9\xC3\xA9 x\n\\u0061 'caf\xC3\xA9' y")), PARSER_FAIL_NONE);
  ASSERT_EQ (run.token_count, 8u);

  // In the second line "bb" fills columns 3 and 4. The tab at column 5 moves on to column 9, which
  // is the blank, so "c" is at 10. In the fourth line the escape covers columns 1 to 6, the string
  // starts at 8 and spans 6 characters up to 13, and "y" follows the blank at 15. Counting bytes
  // would put "y" at 16.
  const uint32_t expected[][2] = { { 1, 1 }, { 2, 3 }, { 2, 10 }, { 3, 1 }, { 3, 4 }, { 4, 1 }, { 4, 8 }, { 4, 15 } };

  for (uint32_t i = 0; i < 8; i++)
  {
    SCOPED_TRACE (i);
    EXPECT_EQ (run.tokens[i].line, expected[i][0]);
    EXPECT_EQ (run.tokens[i].column, expected[i][1]);
  }
}

// A source with the single error it must raise. Lines and columns start at 1, and both are ignored
// when the expected error is PARSER_FAIL_NONE.
struct error_case_t
{
  const char *source_p;
  size_t size;
  uint32_t status_flags;
  uint32_t error;
  uint32_t line;
  uint32_t column;
};

const error_case_t error_cases[] = {
  /* Characters that begin no token. */
  { SRC ("a #"), 0, PARSER_FAIL_UNEXPECTED_CHARACTER, 1, 3 },
  { SRC ("@"), 0, PARSER_FAIL_UNEXPECTED_CHARACTER, 1, 1 },
  { SRC ("a\0"), 0, PARSER_FAIL_UNEXPECTED_CHARACTER, 1, 2 },
  { SRC ("\xF0\x9F\x98\x80"), 0, PARSER_FAIL_UNEXPECTED_CHARACTER, 1, 1 },
  { SRC ("\xE2\x82\xAC"), 0, PARSER_FAIL_UNEXPECTED_CHARACTER, 1, 1 },
  /* Malformed and truncated UTF-8, between tokens, in names, strings and comments. */
  { SRC ("\x80"), 0, PARSER_FAIL_UNEXPECTED_CHARACTER, 1, 1 },
  { SRC ("a\xC3"), 0, PARSER_FAIL_UNEXPECTED_CHARACTER, 1, 2 },
  { SRC ("\xE6\x97"), 0, PARSER_FAIL_UNEXPECTED_CHARACTER, 1, 1 },
  { SRC ("\xC0\x80"), 0, PARSER_FAIL_UNEXPECTED_CHARACTER, 1, 1 },
  { SRC ("\xE0\x80\xAF"), 0, PARSER_FAIL_UNEXPECTED_CHARACTER, 1, 1 },
  { SRC ("\xF8\x88\x80\x80\x80"), 0, PARSER_FAIL_UNEXPECTED_CHARACTER, 1, 1 },
  { SRC ("x = 'ab\xC3'"), 0, PARSER_FAIL_UNEXPECTED_CHARACTER, 1, 8 },
  { SRC ("'\xFF'"), 0, PARSER_FAIL_UNEXPECTED_CHARACTER, 1, 2 },
  { SRC ("'\xF0\x8F\xBF\xBF'"), 0, PARSER_FAIL_UNEXPECTED_CHARACTER, 1, 2 },
  { SRC ("'\xF4\x90\x80\x80'"), 0, PARSER_FAIL_UNEXPECTED_CHARACTER, 1, 2 },
  { SRC ("'\\\xC3'"), 0, PARSER_FAIL_UNEXPECTED_CHARACTER, 1, 3 },
  { SRC ("'\xE2\x82"), 0, PARSER_FAIL_UNEXPECTED_CHARACTER, 1, 2 },
  { SRC ("// \xFF\n"), 0, PARSER_FAIL_UNEXPECTED_CHARACTER, 1, 4 },
  { SRC ("/* \xF0\x9F */"), 0, PARSER_FAIL_UNEXPECTED_CHARACTER, 1, 4 },
  { SRC ("a /*\0*/ #"), 0, PARSER_FAIL_UNEXPECTED_CHARACTER, 1, 9 }, /* a NUL in a comment is skipped */
  { SRC ("// \0\n #"), 0, PARSER_FAIL_UNEXPECTED_CHARACTER, 2, 2 },
  /* Identifier escapes. */
  { SRC ("\\x41"), 0, PARSER_FAIL_INVALID_IDENT_ESCAPE, 1, 1 },
  { SRC ("a\\u00"), 0, PARSER_FAIL_INVALID_IDENT_ESCAPE, 1, 1 },
  { SRC ("\\"), 0, PARSER_FAIL_INVALID_IDENT_ESCAPE, 1, 1 },
  { SRC ("\\u00g0"), 0, PARSER_FAIL_INVALID_HEX_ESCAPE, 1, 1 },
  { SRC ("\\u0030"), 0, PARSER_FAIL_INVALID_IDENT_START, 1, 1 },
  { SRC ("a\\u002d"), 0, PARSER_FAIL_INVALID_IDENT_PART, 1, 1 },
  /* Strings. */
  { SRC ("x = 'abc"), 0, PARSER_FAIL_UNTERMINATED_STRING, 1, 5 },
  { SRC ("'\\"), 0, PARSER_FAIL_UNTERMINATED_STRING, 1, 1 },
  { SRC ("`a${b}"), 0, PARSER_FAIL_NONE, 1, 1 }, /* "}" resumes only when the parser says so */
  { SRC ("`abc"), 0, PARSER_FAIL_UNTERMINATED_STRING, 1, 1 },
  { SRC ("'a\nb'"), 0, PARSER_FAIL_NEWLINE_IN_LITERAL, 1, 3 },
  { SRC ("'a\rb'"), 0, PARSER_FAIL_NEWLINE_IN_LITERAL, 1, 3 },
  { SRC ("\"ab\xE2\x80\xA8\""), 0, PARSER_FAIL_NEWLINE_IN_LITERAL, 1, 4 },
  { SRC ("'\\x4'"), 0, PARSER_FAIL_INVALID_HEX_ESCAPE, 1, 2 },
  { SRC ("'\\x4"), 0, PARSER_FAIL_INVALID_HEX_ESCAPE, 1, 2 },
  { SRC ("'ab\\u12G4'"), 0, PARSER_FAIL_INVALID_HEX_ESCAPE, 1, 4 },
  { SRC ("'\\u12"), 0, PARSER_FAIL_INVALID_HEX_ESCAPE, 1, 2 },
  { SRC ("'\\101'"), PARSER_STRICT_MODE, PARSER_FAIL_OCTAL_ESCAPE_IN_STRICT, 1, 2 },
  { SRC ("'ab\\377'"), PARSER_STRICT_MODE, PARSER_FAIL_OCTAL_ESCAPE_IN_STRICT, 1, 4 },
  { SRC ("'\\08'"), PARSER_STRICT_MODE, PARSER_FAIL_OCTAL_ESCAPE_IN_STRICT, 1, 2 },
  { SRC ("'\\0' '\\8'"), PARSER_STRICT_MODE, PARSER_FAIL_NONE, 1, 1 },
  /* Numbers. */
  { SRC ("0x"), 0, PARSER_FAIL_INVALID_HEX_NUMBER, 1, 1 },
  { SRC ("a 0xg"), 0, PARSER_FAIL_INVALID_HEX_NUMBER, 1, 3 },
  { SRC ("08"), 0, PARSER_FAIL_INVALID_OCTAL_NUMBER, 1, 1 },
  { SRC ("09"), 0, PARSER_FAIL_INVALID_OCTAL_NUMBER, 1, 1 },
  { SRC ("078"), 0, PARSER_FAIL_INVALID_OCTAL_NUMBER, 1, 1 },
  { SRC ("08"), PARSER_STRICT_MODE, PARSER_FAIL_INVALID_OCTAL_NUMBER, 1, 1 },
  { SRC ("017"), PARSER_STRICT_MODE, PARSER_FAIL_OCTAL_NUMBER_IN_STRICT, 1, 1 },
  { SRC ("0 0.5 0x1"), PARSER_STRICT_MODE, PARSER_FAIL_NONE, 1, 1 },
  { SRC ("1e"), 0, PARSER_FAIL_MISSING_EXPONENT, 1, 1 },
  { SRC ("1e+"), 0, PARSER_FAIL_MISSING_EXPONENT, 1, 1 },
  { SRC (".5e-x"), 0, PARSER_FAIL_MISSING_EXPONENT, 1, 1 },
  { SRC ("3in []"), 0, PARSER_FAIL_IDENT_AFTER_NUMBER, 1, 1 },
  { SRC ("0x1g"), 0, PARSER_FAIL_IDENT_AFTER_NUMBER, 1, 1 },
  { SRC ("1\\u0061"), 0, PARSER_FAIL_IDENT_AFTER_NUMBER, 1, 1 },
  { SRC ("1\xC3\xA9"), 0, PARSER_FAIL_IDENT_AFTER_NUMBER, 1, 1 },
  /* Comments. */
  { SRC ("/* x"), 0, PARSER_FAIL_UNTERMINATED_COMMENT, 1, 1 },
  { SRC ("a\n  /* x\n\n"), 0, PARSER_FAIL_UNTERMINATED_COMMENT, 2, 3 },
  { SRC ("/* a */ /* *"), 0, PARSER_FAIL_UNTERMINATED_COMMENT, 1, 9 },
};

TEST_F (LexerTest, ErrorsAndTheirPositions)
{
  for (const error_case_t &test_case : error_cases)
  {
    SCOPED_TRACE (std::string (test_case.source_p, test_case.size));
    lexer_test_run_t run = {};
    // The rest of the record stays zero, so regexps are off and a "/" in these sources is read as
    // an operator or the start of a comment.
    run.status_flags = test_case.status_flags;

    EXPECT_EQ (lexer_test_run (&run, test_case.source_p, test_case.size), test_case.error);
    // After a run without error there is no position to compare.
    if (test_case.error != PARSER_FAIL_NONE)
    {
      EXPECT_EQ (run.error_line, test_case.line);
      EXPECT_EQ (run.error_column, test_case.column);
    }
  }
}

TEST_F (LexerTest, LengthLimits)
{
  // The largest text used is 85 * 6 + 86 = 596 bytes. It is never closed with a zero byte, so each
  // call passes its size.
  static char text[600];

  /* Identifiers: 255 decoded bytes, escapes counted by what they decode to. */
  memset (text, 'a', 256);
  // The record is reused for several calls, so tokens[0] is read straight after a successful run
  // and not after a failed one.
  lexer_test_run_t run = {};
  EXPECT_EQ (lexer_test_run (&run, text, 255), PARSER_FAIL_NONE);
  EXPECT_EQ (run.tokens[0].length, 255u);
  EXPECT_EQ (lexer_test_run (&run, text, 256), PARSER_FAIL_IDENT_TOO_LONG);

  size_t size = 0;
  // These 85 escapes take 510 source bytes but decode to 170, which is far enough below the limit
  // to tell the two ways of counting apart.
  for (int i = 0; i < 85; i++)
  {
    memcpy (text + size, "\\u00e9", 6); /* 2 bytes each */
    size += 6;
  }
  memset (text + size, 'b', 86);
  // 170 + 85 = 255 decoded bytes just fits, although the source is 595 bytes long. One more "b"
  // makes 256 and is refused.
  EXPECT_EQ (lexer_test_run (&run, text, size + 85), PARSER_FAIL_NONE);
  EXPECT_EQ (run.tokens[0].length, 255u);
  EXPECT_EQ (lexer_test_run (&run, text, size + 86), PARSER_FAIL_IDENT_TOO_LONG);

  /* Numbers: 255 source bytes. */
  memset (text, '1', 256);
  EXPECT_EQ (lexer_test_run (&run, text, 255), PARSER_FAIL_NONE);
  EXPECT_EQ (lexer_test_run (&run, text, 256), PARSER_FAIL_NUMBER_TOO_LONG);
  // A number that begins with a dot must obey the same limit, so the check is repeated with that
  // start.
  text[0] = '.';
  EXPECT_EQ (lexer_test_run (&run, text, 256), PARSER_FAIL_NUMBER_TOO_LONG);
}

// The token before the "/" decides. After a name, a number or ")" it divides. After "=", "(", "["
// or "," it starts a regexp, so "/=/" in an array is a pattern and not the operator "/=". Inside a
// class such as "[/]" a slash does not end the pattern. After a regexp a "/" divides again, as in
// the row that ends in "/ 2".
const token_case_t regexp_cases[] = {
  /* After an operand "/" divides; where one is expected it starts a regexp. */
  { SRC ("a / b / c"), 0, { ID (1), T (LEXER_DIVIDE), ID (1), T (LEXER_DIVIDE), ID (1), END } },
  { SRC ("x = /ab+c/g"), 0, { ID (1), T (LEXER_ASSIGN), RE, END } },
  { SRC ("(1) / 2 /= 3"), 0, { T (LEXER_LEFT_PAREN), NUM (1), T (LEXER_RIGHT_PAREN), T (LEXER_DIVIDE), NUM (1), T (LEXER_ASSIGN_DIVIDE), NUM (1), END } },
  { SRC ("[/=/, /[/]/gim]"), 0, { T (LEXER_LEFT_SQUARE), RE, T (LEXER_COMMA), RE, T (LEXER_RIGHT_SQUARE), END } },
  { SRC ("f(/\\//i)"), 0, { ID (1), T (LEXER_LEFT_PAREN), RE, T (LEXER_RIGHT_PAREN), END } },
  { SRC ("x = /\\u00e9\xE2\x82\xAC/ / 2"), 0, { ID (1), T (LEXER_ASSIGN), RE, T (LEXER_DIVIDE), NUM (1), END } },
  /* A comment is never a regexp. */
  { SRC ("x = //a/\n/b/"), 0, { ID (1), T (LEXER_ASSIGN), RE, END } },
};

TEST_F (LexerTest, RegexpOrDivision)
{
  for (const token_case_t &test_case : regexp_cases)
  {
    // Passing true turns on the reading of regexps. The other token tables pass false, so a "/"
    // there is never taken for one.
    expect_tokens (test_case, true);
  }
}

TEST_F (LexerTest, RegexpErrors)
{
  const error_case_t cases[] = {
    { SRC ("/a/gg"), 0, PARSER_FAIL_DUPLICATED_REGEXP_FLAG, 1, 1 },
    { SRC ("/a/gig"), 0, PARSER_FAIL_DUPLICATED_REGEXP_FLAG, 1, 1 },
    { SRC ("/a/x"), 0, PARSER_FAIL_UNKNOWN_REGEXP_FLAG, 1, 1 },
    { SRC ("/a/g\\u0069"), 0, PARSER_FAIL_UNKNOWN_REGEXP_FLAG, 1, 1 },
    { SRC ("/a/g1"), 0, PARSER_FAIL_UNKNOWN_REGEXP_FLAG, 1, 1 },
    { SRC ("x = /abc"), 0, PARSER_FAIL_UNTERMINATED_REGEXP, 1, 5 },
    { SRC ("/[/"), 0, PARSER_FAIL_UNTERMINATED_REGEXP, 1, 1 },
    { SRC ("/a\\"), 0, PARSER_FAIL_UNTERMINATED_REGEXP, 1, 1 },
    { SRC ("/a\nb/"), 0, PARSER_FAIL_NEWLINE_IN_LITERAL, 1, 1 },
    { SRC ("/a\\\nb/"), 0, PARSER_FAIL_NEWLINE_IN_LITERAL, 1, 1 },
    { SRC ("/a\xE2\x80\xA9/"), 0, PARSER_FAIL_NEWLINE_IN_LITERAL, 1, 1 },
    { SRC ("/a\xC3/"), 0, PARSER_FAIL_UNEXPECTED_CHARACTER, 1, 3 },
    { SRC ("/a\0/ #"), 0, PARSER_FAIL_UNEXPECTED_CHARACTER, 1, 6 }, /* the NUL belongs to the pattern */
  };

  for (const error_case_t &test_case : cases)
  {
    SCOPED_TRACE (std::string (test_case.source_p, test_case.size));
    lexer_test_run_t run = {};
    run.regexps = true;
    run.regexp_parse_only = true;

    EXPECT_EQ (lexer_test_run (&run, test_case.source_p, test_case.size), test_case.error);
    EXPECT_EQ (run.error_line, test_case.line);
    EXPECT_EQ (run.error_column, test_case.column);
  }

  /* Compiled patterns: one the regexp compiler refuses is a regexp error. */
  const struct
  {
    const char *source_p;
    parser_fail_code_t error;
  } compiled[] = {
    { "/a/", PARSER_FAIL_NONE },
    { "x = /(/", PARSER_FAIL_INVALID_REGEXP },
    { "/[a-z]+/gi", PARSER_FAIL_NONE },
  };

  for (const auto &test_case : compiled)
  {
    SCOPED_TRACE (test_case.source_p);
    lexer_test_run_t run = {};
    run.regexps = true;
    EXPECT_EQ (lexer_test_run (&run, test_case.source_p, strlen (test_case.source_p)), test_case.error);
  }
}

/* ------------------------------------------------------ look-ahead helpers */

void
check_arrow_body (parser_context_t *context_p, lexer_test_run_t *run_p)
{
  // Reads the first name, so that it is the current token when the question about what follows is
  // put.
  lexer_next_token (context_p);
  // The answer is the type of the arrow, comma or closing parenthesis that follows, or LEXER_EOS
  // for anything else. An arrow on a new line also gives LEXER_EOS.
  run_p->answer = lexer_check_arrow (context_p);
  // The look-ahead must not consume what it saw, so the token read here has to be that same
  // punctuator.
  lexer_next_token (context_p);
  lexer_test_record (context_p, run_p, context_p->token.type);
}

// Works like check_arrow_body, but the answer is just yes or no, and a line terminator before the
// colon does not matter.
void
check_colon_body (parser_context_t *context_p, lexer_test_run_t *run_p)
{
  lexer_next_token (context_p);
  run_p->answer = lexer_check_colon (context_p) ? 1 : 0;
  lexer_next_token (context_p);
  lexer_test_record (context_p, run_p, context_p->token.type);
}

TEST_F (LexerTest, ArrowAndColonLookAhead)
{
  struct
  {
    const char *source_p;
    // Runs in place of the driver's own loop over all tokens, so just the tokens that the function
    // records appear in the run.
    lexer_test_hook_t body_p;
    uint8_t answer;
    uint8_t next_type;
    // Compared as a whole, without the mask that expect_tokens uses.
    uint8_t next_flags;
  } cases[] = {
    { "x => 1", check_arrow_body, LEXER_ARROW, LEXER_ARROW, 0 },
    { "x\n=> 1", check_arrow_body, LEXER_EOS, LEXER_ARROW, LEXER_WAS_NEWLINE },
    { "x /* \n */ => 1", check_arrow_body, LEXER_EOS, LEXER_ARROW, LEXER_WAS_NEWLINE },
    { "a , b", check_arrow_body, LEXER_COMMA, LEXER_COMMA, 0 },
    { "a)", check_arrow_body, LEXER_RIGHT_PAREN, LEXER_RIGHT_PAREN, 0 },
    { "a = 1", check_arrow_body, LEXER_EOS, LEXER_ASSIGN, 0 },
    { "a : 1", check_colon_body, 1, LEXER_COLON, 0 },
    { "a\n: 1", check_colon_body, 1, LEXER_COLON, LEXER_WAS_NEWLINE },
    { "a ? 1", check_colon_body, 0, LEXER_QUESTION_MARK, 0 },
    { "a", check_colon_body, 0, LEXER_EOS, 0 },
  };

  for (const auto &test_case : cases)
  {
    SCOPED_TRACE (test_case.source_p);
    lexer_test_run_t run = {};
    run.body_p = test_case.body_p;

    ASSERT_EQ (lexer_test_run (&run, test_case.source_p, strlen (test_case.source_p)), PARSER_FAIL_NONE);
    EXPECT_EQ (run.answer, test_case.answer);
    // The hook records one token, the one after the look-ahead. Stopping on a mismatch keeps the
    // checks below from reading an entry that was never filled.
    ASSERT_EQ (run.token_count, 1u);
    EXPECT_EQ (run.tokens[0].type, test_case.next_type);
    /* The look-ahead skipped the blanks once: the next token keeps the newline it saw. */
    EXPECT_EQ (run.tokens[0].flags, test_case.next_flags);
  }
}

/* Reads one property name and records what it became. */
void
object_literal_id_body (parser_context_t *context_p, lexer_test_run_t *run_p)
{
  // No token is read beforehand: the call reads the property name itself. The option becomes its
  // must-be-identifier argument.
  lexer_expect_object_literal_id (context_p, run_p->option);
  lexer_test_record (context_p, run_p, context_p->token.type);
  // The token after the name shows where reading stopped. For a getter it must be the property's
  // own name, still unread.
  lexer_next_token (context_p);
  lexer_test_record (context_p, run_p, context_p->token.type);
}

TEST_F (LexerTest, ObjectLiteralPropertyNames)
{
  struct
  {
    const char *source_p;
    // Set when "get" or "set" has already been seen and a name must follow. "get" is then an
    // ordinary name, and "}" is no longer accepted.
    bool must_be_identifier;
    uint32_t error;
    uint8_t type;
    uint8_t lit_type;
    uint8_t next_type;
  } cases[] = {
    { "get x", false, 0, LEXER_PROPERTY_GETTER, 0, LEXER_LITERAL },
    { "set x", false, 0, LEXER_PROPERTY_SETTER, 0, LEXER_LITERAL },
    { "get: 1", false, 0, LEXER_LITERAL, LEXER_STRING_LITERAL, LEXER_COLON },
    { "get x", true, 0, LEXER_LITERAL, LEXER_STRING_LITERAL, LEXER_LITERAL },
    { "g\\u0065t x", false, 0, LEXER_LITERAL, LEXER_STRING_LITERAL, LEXER_LITERAL },
    { "if: 1", false, 0, LEXER_LITERAL, LEXER_STRING_LITERAL, LEXER_COLON },
    { "'a b': 1", false, 0, LEXER_LITERAL, LEXER_STRING_LITERAL, LEXER_COLON },
    { "0x10: 1", false, 0, LEXER_LITERAL, LEXER_NUMBER_LITERAL, LEXER_COLON },
    { ".5: 1", false, 0, LEXER_LITERAL, LEXER_NUMBER_LITERAL, LEXER_COLON },
    { "}", false, 0, LEXER_RIGHT_BRACE, 0, LEXER_EOS },
    { "}", true, PARSER_FAIL_PROPERTY_NAME_EXPECTED, 0, 0, 0 },
    { "`a`: 1", false, PARSER_FAIL_PROPERTY_NAME_EXPECTED, 0, 0, 0 },
    { "+", false, PARSER_FAIL_PROPERTY_NAME_EXPECTED, 0, 0, 0 },
    { "", false, PARSER_FAIL_PROPERTY_NAME_EXPECTED, 0, 0, 0 },
  };

  // A keyword is a valid name here and becomes a string literal, while a number keeps its number
  // type. An escaped "get" counts as a plain name even when another name follows it.
  for (const auto &test_case : cases)
  {
    SCOPED_TRACE (test_case.source_p);
    lexer_test_run_t run = {};
    run.body_p = object_literal_id_body;
    run.option = test_case.must_be_identifier;

    // This ASSERT stands in the test body itself, so the first mismatch ends the whole test and
    // the later rows do not run.
    ASSERT_EQ (lexer_test_run (&run, test_case.source_p, strlen (test_case.source_p)), test_case.error);
    if (test_case.error == 0)
    {
      ASSERT_EQ (run.token_count, 2u);
      EXPECT_EQ (run.tokens[0].type, test_case.type);
      if (test_case.type == LEXER_LITERAL)
      {
        EXPECT_EQ (run.tokens[0].lit_type, test_case.lit_type);
        // A name is entered in the literal pool exactly once. The getter and setter marks and the
        // closing brace must leave the pool empty.
        EXPECT_EQ (run.literal_count, 1u);
      }
      else
      {
        EXPECT_EQ (run.literal_count, 0u);
      }
      EXPECT_EQ (run.tokens[1].type, test_case.next_type);
    }
  }
}

// The option picks the kind of literal. As a string literal the name is a property name after ".",
// where keywords, "eval" and strict reserved words are all allowed. As an identifier these are
// refused, the last two only in strict code.
void
expect_identifier_body (parser_context_t *context_p, lexer_test_run_t *run_p)
{
  lexer_expect_identifier (context_p, run_p->option ? LEXER_STRING_LITERAL : LEXER_IDENT_LITERAL);
  lexer_test_record (context_p, run_p, context_p->token.type);
}

// With the option set, the scan works in property-name mode: it also takes strings and "}" and
// recognizes "get" before another name. Without it, any word passes, even a keyword, but a string
// does not.
void
scan_identifier_body (parser_context_t *context_p, lexer_test_run_t *run_p)
{
  lexer_scan_identifier (context_p, run_p->option);
  lexer_test_record (context_p, run_p, context_p->token.type);
}

// "eval" written with an escape is still refused in strict code, because its decoded text is
// compared. An escaped "let" read as an ordinary token gets through, as the test of strict
// reserved words shows.
TEST_F (LexerTest, IdentifierExpected)
{
  struct
  {
    const char *source_p;
    lexer_test_hook_t body_p;
    bool flag; /* as a string literal / in property-name mode */
    uint32_t status_flags;
    uint32_t error;
    uint8_t type;
  } cases[] = {
    { "  abc", expect_identifier_body, false, 0, 0, LEXER_LITERAL },
    { "if", expect_identifier_body, false, 0, PARSER_FAIL_IDENTIFIER_EXPECTED, 0 },
    { "if", expect_identifier_body, true, 0, 0, LEXER_LITERAL }, /* a property name after "." */
    { "3", expect_identifier_body, false, 0, PARSER_FAIL_IDENTIFIER_EXPECTED, 0 },
    { "", expect_identifier_body, false, 0, PARSER_FAIL_IDENTIFIER_EXPECTED, 0 },
    { "eval", expect_identifier_body, false, 0, 0, LEXER_LITERAL },
    { "eval", expect_identifier_body, false, PARSER_STRICT_MODE, PARSER_FAIL_EVAL_IN_STRICT, 0 },
    { "arguments", expect_identifier_body, false, PARSER_STRICT_MODE, PARSER_FAIL_ARGUMENTS_IN_STRICT, 0 },
    { "ev\\u0061l", expect_identifier_body, false, PARSER_STRICT_MODE, PARSER_FAIL_EVAL_IN_STRICT, 0 },
    { "eval", expect_identifier_body, true, PARSER_STRICT_MODE, 0, LEXER_LITERAL },
    { "let", expect_identifier_body, false, PARSER_STRICT_MODE, PARSER_FAIL_STRICT_RESERVED, 0 },
    { "let", expect_identifier_body, true, PARSER_STRICT_MODE, 0, LEXER_LITERAL },
    { "while", scan_identifier_body, false, 0, 0, LEXER_LITERAL },
    { "get a", scan_identifier_body, true, 0, 0, LEXER_PROPERTY_GETTER },
    { "get", scan_identifier_body, false, 0, 0, LEXER_LITERAL },
    { "'s'", scan_identifier_body, true, 0, 0, LEXER_LITERAL },
    { "}", scan_identifier_body, true, 0, 0, LEXER_RIGHT_BRACE },
    { "'s'", scan_identifier_body, false, 0, PARSER_FAIL_IDENTIFIER_EXPECTED, 0 },
    { "(", scan_identifier_body, true, 0, PARSER_FAIL_IDENTIFIER_EXPECTED, 0 },
  };

  for (const auto &test_case : cases)
  {
    SCOPED_TRACE (test_case.source_p);
    lexer_test_run_t run = {};
    run.body_p = test_case.body_p;
    run.option = test_case.flag;
    run.status_flags = test_case.status_flags;

    ASSERT_EQ (lexer_test_run (&run, test_case.source_p, strlen (test_case.source_p)), test_case.error);
    if (test_case.error == 0)
    {
      // On an error no token was recorded, so the type column of such rows is a filler.
      EXPECT_EQ (run.tokens[0].type, test_case.type);
    }
  }
}

/* Reads two identifiers and compares the second with the first. */
void
compare_identifiers_body (parser_context_t *context_p, lexer_test_run_t *run_p)
{
  lexer_next_token (context_p);
  // Copied by value, because reading the next token overwrites the location inside the context.
  lexer_lit_location_t first = context_p->token.lit_location;
  lexer_next_token (context_p);
  run_p->answer = lexer_compare_identifier_to_current (context_p, &first) ? 1 : 0;
}

TEST_F (LexerTest, CompareIdentifiers)
{
  struct
  {
    const char *source_p;
    bool equal;
  } cases[] = {
    { "abc abc", true },           { "abc abd", false },          { "abc ab", false },
    { "a\\u0062c abc", true },     { "abc a\\u0062c", true },     { "\\u0061 \\u0061", true },
    { "caf\\u00e9 caf\xC3\xA9", true }, { "caf\\u00e9 caf\\u00E9", true }, { "caf\\u00e8 caf\xC3\xA9", false },
    { "\\u03c0 \xCF\x80", true }, { "a\\u03c0 aaa", false },
  };

  for (const auto &test_case : cases)
  {
    SCOPED_TRACE (test_case.source_p);
    lexer_test_run_t run = {};
    run.body_p = compare_identifiers_body;

    ASSERT_EQ (lexer_test_run (&run, test_case.source_p, strlen (test_case.source_p)), PARSER_FAIL_NONE);
    EXPECT_EQ (run.answer, test_case.equal ? 1u : 0u);
  }
}

// Plays the parser's part around a substitution, since only the parser knows that a "}" ends it.
// The order of the calls matters, as each one starts where the previous one stopped.
void
template_resume_body (parser_context_t *context_p, lexer_test_run_t *run_p)
{
  lexer_next_token (context_p); /* `a${ */
  lexer_test_record (context_p, run_p, context_p->token.type);
  lexer_next_token (context_p); /* x */
  lexer_test_record (context_p, run_p, context_p->token.type);
  // Moves to the "}" without reading it. An ordinary token read would deliver it as a closing
  // brace, and the template could not go on.
  lexer_skip_spaces (context_p);
  // Starts at the "}", which stands in for an opening quote, and reads up to the closing
  // backquote.
  lexer_parse_string (context_p); /* }bc` */
  lexer_test_record (context_p, run_p, context_p->token.type);
  lexer_next_token (context_p);
  lexer_test_record (context_p, run_p, context_p->token.type);
}

// The source gives a part "a" of length 1, the name x, a part "bc" of length 2 and the semicolon.
// Neither the "${", the "}" nor the backquotes count in the lengths. The blank before the "}"
// makes the explicit skipping of spaces necessary.
TEST_F (LexerTest, TemplateResumesAfterSubstitution)
{
  lexer_test_run_t run = {};
  run.body_p = template_resume_body;

  ASSERT_EQ (lexer_test_run (&run, SRC ("`a${x }bc` ;")), PARSER_FAIL_NONE);
  ASSERT_EQ (run.token_count, 4u);
  EXPECT_EQ (run.tokens[0].type, LEXER_TEMPLATE_LITERAL);
  EXPECT_EQ (run.tokens[0].length, 1u);
  EXPECT_EQ (run.tokens[1].type, LEXER_LITERAL);
  EXPECT_EQ (run.tokens[2].type, LEXER_TEMPLATE_LITERAL);
  EXPECT_EQ (run.tokens[2].length, 2u);
  EXPECT_EQ (run.tokens[3].type, LEXER_SEMICOLON);
}
} // namespace
