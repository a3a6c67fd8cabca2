/* Pre-scanner: where a skipped stretch ends, what it records, what it refuses, and that it leaves no trace. */
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "lexer-test-driver.h"
#include "parser-listing.h"

namespace
{
// Runs the pre-scanner over short pieces of source and checks where it stops, what range it
// reports and which error it raises. A test calls scan(), which passes a scan_run_t through the
// lexer test driver to scan_body(); that callback does the scan while the parser context exists
// and copies the outcome back. The return value is the error code, and the recorded fields mean
// something only when it is 0. The last test leaves this path and compiles whole programs, to
// compare what is skipped with what the compiler takes.
class ScannerTest : public ::testing::Test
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

struct scan_run_t
{
  // The one input: the token at which the scan should end. The other fields are results written by
  // scan_body().
  lexer_token_type_t end_type;
  bool stack_restored;
  // A copy of the skipped text, so it can still be compared after the driver has returned.
  std::string range;
  uint32_t range_line;
  uint32_t range_column;
  // Can differ from end_type. A scan for "in" also stops at a semicolon, and a scan for "case"
  // also stops at "default" or a closing brace.
  uint8_t stop_type;
  uint16_t literal_count;
};

/* Scans a stretch that starts at the beginning of the text, or, for a switch body, at its first token. */
void
scan_body (parser_context_t *context_p, lexer_test_run_t *run_p)
{
  scan_run_t *scan_p = (scan_run_t *) run_p->data_p;
  lexer_range_t range;

  // A switch body is scanned from a token that has already been read, while the other kinds start
  // at the bare cursor position. Leaving out this step would hand the scanner a stale token.
  if (scan_p->end_type == LEXER_KEYW_CASE)
  {
    lexer_next_token (context_p);
  }

  parser_scan_until (context_p, &range, scan_p->end_type);

  // The end pointer is exclusive and lies before the terminator: "a in b)" scanned for "in" yields
  // "a", without the blank that follows it.
  scan_p->range.assign ((const char *) range.source_p, (size_t) (range.source_end_p - range.source_p));
  scan_p->range_line = range.line;
  scan_p->range_column = range.column;
  scan_p->stop_type = context_p->token.type;
  // Describes an empty parser stack: just the sentinel byte, at position 1 of the first page, with
  // no second page chained on. Anything the scanner pushed and did not pop, or a page it did not
  // give back, makes this false.
  scan_p->stack_restored = (context_p->stack_top_uint8 == CBC_MAXIMUM_BYTE_VALUE && context_p->stack.last_position == 1
                            && context_p->stack.first_p->next_p == NULL);
  // Expected to stay 0, since skipped names and strings must not enter the literal pool during the
  // scan.
  scan_p->literal_count = context_p->literal_count;
}

// Returns the driver's error code, 0 on success. The caller's scan_p must outlive the call,
// because the callback writes into it through data_p.
uint32_t
scan (const char *source_p, lexer_token_type_t end_type, scan_run_t *scan_p, bool is_strict = false)
{
  lexer_test_run_t run = {};

  scan_p->end_type = end_type;
  // Strictness matters to lexing: the failure test uses it to have the octal number 010 refused.
  run.status_flags = is_strict ? PARSER_STRICT_MODE : 0;
  run.body_p = scan_body;
  run.data_p = scan_p;
  return lexer_test_run (&run, source_p, strlen (source_p));
}

struct scan_case_t
{
  const char *source_p;
  lexer_token_type_t end_type;
  // The token current when the scan returns, which tells the caller which of several possible
  // terminators was found.
  uint8_t stop_type;
  const char *range_p; /* NULL: not checked (switch bodies) */
};

TEST_F (ScannerTest, stops_at_the_terminator_of_its_own_level)
{
  // Terminators count only outside nested constructs. In "var i = 0, j = f(a in b); ..." the "in"
  // sits inside parentheses, so the scan runs on to the semicolon. In "a ? b : c: d" the first
  // colon belongs to the conditional and the second one ends the scan. Brackets inside regexps and
  // templates are plain text: "/)/.test(a))" ends at its last parenthesis. In switch bodies a
  // newline can end a statement, so "x\n++y }" is two statements, and "do x; while (y) case" needs
  // no semicolon before "case".
  const scan_case_t cases[] = {
    /* for heads */
    { "a in b)", LEXER_KEYW_IN, LEXER_KEYW_IN, "a" },
    { "a; b; c)", LEXER_KEYW_IN, LEXER_SEMICOLON, "a" },
    { "var x in o)", LEXER_KEYW_IN, LEXER_KEYW_IN, "var x" },
    { "var i = 0, j = f(a in b); i < j; i++)", LEXER_KEYW_IN, LEXER_SEMICOLON, "var i = 0, j = f(a in b)" },
    { "(a in b); c)", LEXER_KEYW_IN, LEXER_SEMICOLON, "(a in b)" },
    { "; c)", LEXER_KEYW_IN, LEXER_SEMICOLON, "" },
    { "  ; c)", LEXER_KEYW_IN, LEXER_SEMICOLON, "" },
    { "a.b[c] in o)", LEXER_KEYW_IN, LEXER_KEYW_IN, "a.b[c]" },
    /* conditions, updates and case expressions */
    { "a + (b)) x", LEXER_RIGHT_PAREN, LEXER_RIGHT_PAREN, "a + (b)" },
    { "(a, b) => { return a; }) x", LEXER_RIGHT_PAREN, LEXER_RIGHT_PAREN, "(a, b) => { return a; }" },
    { "x => x * 2)", LEXER_RIGHT_PAREN, LEXER_RIGHT_PAREN, "x => x * 2" },
    { "() => ({}))", LEXER_RIGHT_PAREN, LEXER_RIGHT_PAREN, "() => ({})" },
    { "/)/.test(a))", LEXER_RIGHT_PAREN, LEXER_RIGHT_PAREN, "/)/.test(a)" },
    { "a /= /[)]/g)", LEXER_RIGHT_PAREN, LEXER_RIGHT_PAREN, "a /= /[)]/g" },
    { "a / b / c)", LEXER_RIGHT_PAREN, LEXER_RIGHT_PAREN, "a / b / c" },
    { "`a${ {b: '}'}.b }c` + 1)", LEXER_RIGHT_PAREN, LEXER_RIGHT_PAREN, "`a${ {b: '}'}.b }c` + 1" },
    { "`${a}${`${b}`}`)", LEXER_RIGHT_PAREN, LEXER_RIGHT_PAREN, "`${a}${`${b}`}`" },
    { "function () { return 1; }())", LEXER_RIGHT_PAREN, LEXER_RIGHT_PAREN, "function () { return 1; }()" },
    { "function f(a, b) { x\n++y })", LEXER_RIGHT_PAREN, LEXER_RIGHT_PAREN, "function f(a, b) { x\n++y }" },
    { "new new a()(), typeof void delete a[0])", LEXER_RIGHT_PAREN, LEXER_RIGHT_PAREN,
      "new new a()(), typeof void delete a[0]" },
    { "a++ + --b)", LEXER_RIGHT_PAREN, LEXER_RIGHT_PAREN, "a++ + --b" },
    { "[, a, , ].length)", LEXER_RIGHT_PAREN, LEXER_RIGHT_PAREN, "[, a, , ].length" },
    { "{a: 1, 'b': 2, 3: {}, get: 4, set: 5, if: 6}.a)", LEXER_RIGHT_PAREN, LEXER_RIGHT_PAREN,
      "{a: 1, 'b': 2, 3: {}, get: 4, set: 5, if: 6}.a" },
    { "{get a() { return 1; }, set a(v) {}, get 'b c'() {}, get 1() {}, get if() {}, get get() {}})",
      LEXER_RIGHT_PAREN, LEXER_RIGHT_PAREN,
      "{get a() { return 1; }, set a(v) {}, get 'b c'() {}, get 1() {}, get if() {}, get get() {}}" },
    { "a.if.new.typeof)", LEXER_RIGHT_PAREN, LEXER_RIGHT_PAREN, "a.if.new.typeof" },
    { "a ? b : c: d", LEXER_COLON, LEXER_COLON, "a ? b : c" },
    { "{a: 1}.a: d", LEXER_COLON, LEXER_COLON, "{a: 1}.a" },
    { "a ? {b: c} : d ? e : f: g", LEXER_COLON, LEXER_COLON, "a ? {b: c} : d ? e : f" },
    { "function () { switch (a) { case 1: { x } default: } }: d", LEXER_COLON, LEXER_COLON,
      "function () { switch (a) { case 1: { x } default: } }" },
    { "i++)", LEXER_RIGHT_PAREN, LEXER_RIGHT_PAREN, "i++" },
    { "a;", LEXER_SEMICOLON, LEXER_SEMICOLON, "a" },
    { "function () { for (var a in b) ; for (;;) { break; } }; x", LEXER_SEMICOLON, LEXER_SEMICOLON,
      "function () { for (var a in b) ; for (;;) { break; } }" },
    /* switch bodies end at case, default or "}" of their own level */
    { "a; switch (y) { case 2: b } case 3:", LEXER_KEYW_CASE, LEXER_KEYW_CASE, NULL },
    { "if (a) b; else { c } default:", LEXER_KEYW_CASE, LEXER_KEYW_DEFAULT, NULL },
    { "var o = { get y() { return 1; } }; }", LEXER_KEYW_CASE, LEXER_RIGHT_BRACE, NULL },
    { "var o = { get \"a b\"() { return 7 }, set 1(v) {}, get if() {}, get get() {} }; }", LEXER_KEYW_CASE,
      LEXER_RIGHT_BRACE, NULL },
    { "return }", LEXER_KEYW_CASE, LEXER_RIGHT_BRACE, NULL },
    { "return\ncase 1:", LEXER_KEYW_CASE, LEXER_KEYW_CASE, NULL },
    { "return; default:", LEXER_KEYW_CASE, LEXER_KEYW_DEFAULT, NULL },
    { "return a }", LEXER_KEYW_CASE, LEXER_RIGHT_BRACE, NULL },
    { "{ return } }", LEXER_KEYW_CASE, LEXER_RIGHT_BRACE, NULL },
    { "L: for (;;) { break L; continue L } }", LEXER_KEYW_CASE, LEXER_RIGHT_BRACE, NULL },
    { "break\nL }", LEXER_KEYW_CASE, LEXER_RIGHT_BRACE, NULL },
    { "x\n++y }", LEXER_KEYW_CASE, LEXER_RIGHT_BRACE, NULL },
    { "do x; while (y) case", LEXER_KEYW_CASE, LEXER_KEYW_CASE, NULL },
    { "try {} catch (e) {} finally {} default:", LEXER_KEYW_CASE, LEXER_KEYW_DEFAULT, NULL },
    { "a = function () { switch (b) { case 1: default: } }; }", LEXER_KEYW_CASE, LEXER_RIGHT_BRACE, NULL },
    { "/re/g.test(x); }", LEXER_KEYW_CASE, LEXER_RIGHT_BRACE, NULL },
    { "with (a) b; debugger; throw c; }", LEXER_KEYW_CASE, LEXER_RIGHT_BRACE, NULL },
    { "function f() {} var x = y => { return y; }; }", LEXER_KEYW_CASE, LEXER_RIGHT_BRACE, NULL },
    { "case 1:", LEXER_KEYW_CASE, LEXER_KEYW_CASE, NULL },
  };

  for (const scan_case_t &test_case : cases)
  {
    scan_run_t scan_run;

    // Fatal, because scan_run starts without values and is filled only if the scan gets through.
    ASSERT_EQ (scan (test_case.source_p, test_case.end_type, &scan_run), 0u) << test_case.source_p;
    EXPECT_EQ (scan_run.stop_type, test_case.stop_type) << test_case.source_p;
    EXPECT_TRUE (scan_run.stack_restored) << test_case.source_p;
    EXPECT_EQ (scan_run.literal_count, 0u) << test_case.source_p;

    // For switch bodies the table gives no text, and the stopping token is the result that counts.
    if (test_case.range_p != NULL)
    {
      EXPECT_EQ (scan_run.range, test_case.range_p) << test_case.source_p;
    }
  }
}

TEST_F (ScannerTest, the_range_starts_where_the_cursor_stood)
{
  scan_run_t scan_run;

  ASSERT_EQ (scan ("\n  \tx + 1)", LEXER_RIGHT_PAREN, &scan_run), 0u);
  EXPECT_EQ (scan_run.range, "\n  \tx + 1");
  EXPECT_EQ (scan_run.range_line, 1u);
  EXPECT_EQ (scan_run.range_column, 1u);
}

struct scan_failure_t
{
  const char *source_p;
  lexer_token_type_t end_type;
  // The exact code is compared, so a source refused for another reason than the intended one also
  // fails the test.
  uint32_t error;
};

TEST_F (ScannerTest, refuses_what_no_statement_can_hold)
{
  // Context decides some of these. "a\n++b)" is refused because ++ after a newline cannot be
  // postfix and no new statement can begin inside parentheses, whereas a switch body accepts the
  // same shape. "a case 1:" lacks the semicolon or newline that would end the statement before
  // "case". Source that runs out before the terminator gives the expression-expected error: in "{
  // }" the brace closes the inner block, and nothing is left to close the switch.
  const scan_failure_t cases[] = {
    { "a b)", LEXER_RIGHT_PAREN, PARSER_FAIL_INVALID_EXPRESSION },
    { "a ? b)", LEXER_RIGHT_PAREN, PARSER_FAIL_INVALID_EXPRESSION },
    { "a\n++b)", LEXER_RIGHT_PAREN, PARSER_FAIL_INVALID_EXPRESSION },
    { "a", LEXER_RIGHT_PAREN, PARSER_FAIL_EXPRESSION_EXPECTED },
    { "(a", LEXER_RIGHT_PAREN, PARSER_FAIL_EXPRESSION_EXPECTED },
    { "(])", LEXER_RIGHT_PAREN, PARSER_FAIL_PRIMARY_EXPECTED },
    { "new +a)", LEXER_RIGHT_PAREN, PARSER_FAIL_PRIMARY_EXPECTED },
    { "{a b})", LEXER_RIGHT_PAREN, PARSER_FAIL_COLON_EXPECTED },
    { "{get a() {} b})", LEXER_RIGHT_PAREN, PARSER_FAIL_OBJECT_SEPARATOR_EXPECTED },
    { "{get }})", LEXER_RIGHT_PAREN, PARSER_FAIL_PROPERTY_NAME_EXPECTED },
    { "{,})", LEXER_RIGHT_PAREN, PARSER_FAIL_IDENTIFIER_EXPECTED },
    { "function (a b) {})", LEXER_RIGHT_PAREN, PARSER_FAIL_RIGHT_PAREN_EXPECTED },
    { "function (1) {})", LEXER_RIGHT_PAREN, PARSER_FAIL_IDENTIFIER_EXPECTED },
    { "function x {})", LEXER_RIGHT_PAREN, PARSER_FAIL_PARAMETER_LIST_EXPECTED },
    { "function 'x'() {})", LEXER_RIGHT_PAREN, PARSER_FAIL_PARAMETER_LIST_EXPECTED },
    { "function () x)", LEXER_RIGHT_PAREN, PARSER_FAIL_LEFT_BRACE_EXPECTED },
    { "a. 1)", LEXER_RIGHT_PAREN, PARSER_FAIL_IDENTIFIER_EXPECTED },
    { "`${a b}`)", LEXER_RIGHT_PAREN, PARSER_FAIL_INVALID_EXPRESSION },
    { "/a)", LEXER_RIGHT_PAREN, PARSER_FAIL_UNTERMINATED_REGEXP },
    { "{ default x }", LEXER_KEYW_CASE, PARSER_FAIL_COLON_EXPECTED },
    { "if a) b", LEXER_KEYW_CASE, PARSER_FAIL_LEFT_PAREN_EXPECTED },
    { "for a) b", LEXER_KEYW_CASE, PARSER_FAIL_LEFT_PAREN_EXPECTED },
    { "a b }", LEXER_KEYW_CASE, PARSER_FAIL_INVALID_EXPRESSION },
    { "a case 1:", LEXER_KEYW_CASE, PARSER_FAIL_INVALID_EXPRESSION },
    { "{ a b } }", LEXER_KEYW_CASE, PARSER_FAIL_INVALID_EXPRESSION },
    { "return", LEXER_KEYW_CASE, PARSER_FAIL_EXPRESSION_EXPECTED },
    { "{ }", LEXER_KEYW_CASE, PARSER_FAIL_EXPRESSION_EXPECTED },
  };

  for (const scan_failure_t &test_case : cases)
  {
    scan_run_t scan_run;

    // Not fatal, so one wrong code does not hide the rest of the table.
    EXPECT_EQ (scan (test_case.source_p, test_case.end_type, &scan_run), test_case.error) << test_case.source_p;
  }

  /* the lexer's own errors pass through */
  scan_run_t scan_run;

  // Strict mode is passed for this source only; the unterminated string in the next check is an
  // error without it.
  EXPECT_EQ (scan ("010)", LEXER_RIGHT_PAREN, &scan_run, true), (uint32_t) PARSER_FAIL_OCTAL_NUMBER_IN_STRICT);
  EXPECT_EQ (scan ("'a)", LEXER_RIGHT_PAREN, &scan_run), (uint32_t) PARSER_FAIL_UNTERMINATED_STRING);
}

/* What the pre-scanner skips, the parser compiles later: both must accept the same programs. */
TEST_F (ScannerTest, skipped_clauses_compile_like_any_other_code)
{
  // Mostly the shapes from the tables above, now in complete statements: bare returns before a
  // brace, accessors with string, number and keyword names, newline-separated statements, nested
  // colons and arrow functions. An error here means that the scanner and the compiler disagree
  // about where a stretch ends or what it may hold.
  const char *const accepted[] = {
    "switch (x) { case 1: return }",
    "switch (x) { case 1: if (a) return }",
    "switch (x) { case 1: { return } }",
    "switch (1) { case 1: var o = { get \"a b\"() { return 7 } } }",
    "switch (1) { case 1: var o = { get 1() {}, set if(v) {}, get get() {}, set 'x'(v) {} } }",
    "switch (x) { case 1: x\n++y; case 2: }",
    "switch (x) { case a ? b : c: case {k: 1}.k: default: }",
    "switch (x) { case 1: L: for (;;) { break L; } }",
    "switch (x) { case 1: do ; while (a) case 2: }",
    "switch (x) { case `a${ {b: 1}.b }`: }",
    "while ((a, b) => { return a; }) ;",
    "while (x => x * 2) ;",
    "for (var i = 0; i < n; i = (function () { return i + 1 }) ()) ;",
    "for (x in { get a() { return 1 } }) ;",
  };

  for (const char *source_p : accepted)
  {
    // The wrapper makes a function body of the source, since several cases contain a return that
    // would be illegal at the top level. The temporary string lives until the end of the full
    // expression, so the pointer from c_str() stays valid during the call.
    EXPECT_EQ (compile_and_list ((std::string ("(function () {") + source_p + "})").c_str ()).error, 0u) << source_p;
  }

  /* a regexp inside a loop condition is skipped soundly, then refused by the compiler, which has no
   * regular-expression support yet */
  EXPECT_EQ (compile_and_list ("while (/)/.test(a)) ;").error, (uint32_t) PARSER_FAIL_INVALID_REGEXP);
  // No wrapper is needed, as there is no return. The code also tells the stages apart: had the
  // scan taken the parenthesis in "/)/" for a real one, a different error would be expected.
  EXPECT_EQ (compile_and_list ("switch (a) { case 1: /)/; }").error, (uint32_t) PARSER_FAIL_INVALID_REGEXP);
}
} // namespace
