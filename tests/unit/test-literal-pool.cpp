/* Literal pool: deduplication, decoding to CESU-8, the pool and length limits, and clean exits from errors anywhere. */
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include "ecma-helpers.h"
#include "ecma-literal-storage.h"
#include "lexer-test-driver.h"
#include "lit-strings.h"

namespace
{
// Runs the tests of this fixture between an engine start and an engine shutdown. A test that shuts
// the engine down itself has to start it again before it returns, because TearDown cleans up
// whatever is running then.
class LiteralPoolTest : public ::testing::Test
{
protected:
  void SetUp () override
  {
    zorvy_init (ZORVY_START_PLAIN);
  }

  void TearDown () override
  {
    zorvy_cleanup (); /* checks the heap is empty */
  }
};

// Expands to two initialisers or arguments, the text and its size without the closing NUL. The
// size comes from sizeof, so an embedded NUL counts, but the operand must be a string literal or
// an array: a pointer would give the size of the pointer.
#define SRC(text) text, sizeof (text) - 1

struct pool_case_t
{
  const char *source_p;
  // With this set, a small integer gets no record, and the index expected for its token is the
  // number itself.
  bool push_numbers;
  uint16_t literal_count;
  // The end mark needs a place too, so a case can have seven tokens at the most.
  int indices[8]; /* pool index of each token, -1 ends */
};

// Indices follow first appearance: in "x y x z y" the names x, y and z get 0, 1 and 2, and the
// repeats give 0 and 1 again.
const pool_case_t pool_cases[] = {
  { "a a", false, 1, { 0, 0, -1 } },
  { "x y x z y", false, 3, { 0, 1, 0, 2, 1, -1 } },
  /* An identifier and a string of the same text are two records. */
  { "a 'a'", false, 2, { 0, 1, -1 } },
  /* Decoded texts are compared. */
  { "\\u0061 a a\\u0062 ab", false, 2, { 0, 0, 1, 1, -1 } },
  { "'a' \"a\" '\\x61' '\\141' `a`", false, 1, { 0, 0, 0, 0, 0, -1 } },
  { "'' \"\" '\\\n'", false, 1, { 0, 0, 0, -1 } },
  /* Numbers are one record per value word. */
  { "0x10 16 020 1.6e1 16.0", false, 1, { 0, 0, 0, 0, 0, -1 } },
  { "1.5 1.50 15e-1 .15e1", false, 1, { 0, 0, 0, 0, -1 } },
  { "1.5 2.5 1.5", false, 2, { 0, 1, 0, -1 } },
  /* Small integers make no record where they can be pushed directly. */
  { "0 1 255 256", true, 0, { 0, 1, 255, 256, -1 } },
  { "257 1.5 257", true, 2, { 0, 1, 0, -1 } },
  { "256 x 256", false, 2, { 0, 1, 0, -1 } },
  /* A number and a string of the same text are two records. */
  { "'1' 1.5 '1.5'", true, 3, { 0, 1, 2, -1 } },
};

TEST_F (LiteralPoolTest, EqualLiteralsShareOneRecord)
{
  for (const pool_case_t &test_case : pool_cases)
  {
    SCOPED_TRACE (test_case.source_p);
    lexer_test_run_t run = {};
    run.construct_literals = true;
    run.push_numbers = test_case.push_numbers;

    ASSERT_EQ (lexer_test_run (&run, test_case.source_p, strlen (test_case.source_p)), PARSER_FAIL_NONE);
    EXPECT_EQ (run.literal_count, test_case.literal_count);

    uint32_t count = 0;
    // The loop leaves the number of expected tokens in count, which is compared with token_count
    // after it, so surplus tokens fail the case as well as missing ones.
    for (; test_case.indices[count] >= 0; count++)
    {
      SCOPED_TRACE (count);
      // Has to be fatal, since the next line would otherwise read a token entry the run did not
      // fill.
      ASSERT_LT (count, run.token_count);
      EXPECT_EQ (run.tokens[count].lit_index, test_case.indices[count]);
    }
    EXPECT_EQ (count, run.token_count);
  }
}

/* Appends the engine's CESU-8 form of a host UTF-8 text. */
size_t
host_text_to_cesu8 (const char *utf8_p, size_t size, lit_utf8_octet_t *out_p)
{
  const lit_utf8_octet_t *src_p = (const lit_utf8_octet_t *) utf8_p;
  size_t written = 0;

  for (size_t pos = 0; pos < size;)
  {
    lit_code_point32_t code_point;
    // The reader returns the bytes it consumed, which moves pos to the next character. The
    // remaining size is passed so that it knows where the text ends.
    pos += lit_read_code_point_from_utf8 (src_p + pos, (lit_utf8_byte_count_t) (size - pos), &code_point);
    // The output can outgrow the input, and out_p must have room for that: a four-byte UTF-8
    // character becomes a surrogate pair of three bytes a half. F0 9F 98 80 turns into ED A0 BD ED
    // B8 80, six bytes for four.
    written += lit_code_point_to_cesu8 (code_point, out_p + written);
  }
  return written;
}

// Pairs a source with the text it should decode to. Both carry explicit sizes because a decoded
// text may hold a NUL, where strlen would stop.
struct decode_case_t
{
  const char *source_p;
  size_t source_size;
  const char *host_p; /* the same text as the host writes it, in UTF-8 */
  size_t host_size;
};

/* Stored texts live in the pool until the run ends: copy them out there. */
struct inspect_data_t
{
  lit_utf8_octet_t text[512];
  // The length from the record, stored even when the text is too long for the buffer. The bytes in
  // text are those of the literal only if this is at most 512.
  uint32_t length;
  uint8_t status_flags;
  // Tells where the stored text begins: inside the source buffer or in a copy elsewhere.
  bool in_source;
  const char *source_p; /* set by the test */
};

// Inspect hook that copies record 0 into the inspect_data_t behind data_p. The tests using it give
// the lexer one literal, so record 0 is the literal under test.
void
inspect_first_literal (parser_context_t *context_p, lexer_test_run_t *run_p)
{
  inspect_data_t *data_p = (inspect_data_t *) run_p->data_p;
  lexer_literal_t *literal_p = lexer_test_literal (context_p, 0);

  data_p->length = literal_p->length;
  data_p->status_flags = literal_p->status_flags;
  // Compares the start of the text with both ends of the source, so source_p must be the very
  // pointer handed to lexer_test_run. An equal text at another address would give a meaningless
  // answer.
  data_p->in_source = literal_p->u.char_p >= (const lit_utf8_octet_t *) data_p->source_p
                      && literal_p->u.char_p < context_p->source_end_p;
  if (literal_p->length <= sizeof (data_p->text))
  {
    memcpy (data_p->text, literal_p->u.char_p, literal_p->length);
  }
}

TEST_F (LiteralPoolTest, EscapesDecodeToTheHostTextsCesu8)
{
  static char long_source[400];
  static char long_host[200];

  // Octal escapes take three digits only up to \377. In '\377\400\08\1234' the parts are U+00FF,
  // then \40 (a space) and "0", then NUL and "8", then \123 ("S") and "4". Some host strings are
  // split in two, as in "\xC3\xA9" "AA", because a C++ hex escape swallows every hex digit that
  // follows it.
  const decode_case_t cases[] = {
    { SRC ("'\\u00e9\\x41\\101'"), SRC ("\xC3\xA9" "AA") },
    { SRC ("'\\uD83D\\uDE00'"), SRC ("\xF0\x9F\x98\x80") },
    { SRC ("'\xF0\x9F\x98\x80'"), SRC ("\xF0\x9F\x98\x80") },
    { SRC ("'\\\xF0\x9F\x98\x80x'"), SRC ("\xF0\x9F\x98\x80x") },
    { SRC ("'\\b\\f\\n\\r\\t\\v\\0\\q\\8'"), SRC ("\b\f\n\r\t\v\0q8") },
    { SRC ("'a\\\nb\\\r\nc\\\rd\\\xE2\x80\xA9\x65'"), SRC ("abcde") },
    { SRC ("'\\377\\400\\08\\1234'"), SRC ("\xC3\xBF \x30\0\x38S4") },
    { SRC ("'\\'\\\"\\\\'"), SRC ("'\"\\") },
    { SRC ("'\\u20ac\xE2\x82\xAC'"), SRC ("\xE2\x82\xAC\xE2\x82\xAC") },
    { SRC ("`a\\x62\nc`"), SRC ("ab\nc") },
    { SRC ("caf\\u00e9"), SRC ("caf\xC3\xA9") },
    { SRC ("\\u0061\\u03c0c"), SRC ("a\xCF\x80" "c") },
  };

  for (const decode_case_t &test_case : cases)
  {
    SCOPED_TRACE (std::string (test_case.source_p, test_case.source_size));
    inspect_data_t data = {};
    data.source_p = test_case.source_p;
    lexer_test_run_t run = {};
    run.construct_literals = true;
    run.inspect_p = inspect_first_literal;
    run.data_p = &data;

    ASSERT_EQ (lexer_test_run (&run, test_case.source_p, test_case.source_size), PARSER_FAIL_NONE);

    lit_utf8_octet_t expected[512];
    const size_t expected_size = host_text_to_cesu8 (test_case.host_p, test_case.host_size, expected);

    // Must stop the test on a mismatch, as the memcmp below reads expected_size bytes and relies
    // on both texts having that length.
    ASSERT_EQ (data.length, expected_size);
    EXPECT_EQ (memcmp (data.text, expected, expected_size), 0);
    EXPECT_TRUE (lit_is_valid_cesu8_string (data.text, data.length));
    /* A decoded text has a copy of its own. */
    EXPECT_EQ (data.status_flags & LEXER_FLAG_SOURCE_PTR, 0);
    EXPECT_FALSE (data.in_source);
  }

  /* Decoded lengths of 48 and 49 bytes: the first fits the stack buffer, the second does not. */
  for (size_t count = 47; count <= 50; count++)
  {
    SCOPED_TRACE (count);
    size_t size = 0;
    long_source[size++] = '\'';
    for (size_t i = 0; i < count; i++)
    {
      // Four source bytes decode to one "A". The largest round uses 50 * 4 + 2 = 202 bytes of
      // long_source and 50 of long_host, well within both arrays.
      memcpy (long_source + size, "\\x41", 4);
      size += 4;
      long_host[i] = 'A';
    }
    long_source[size++] = '\'';

    // source_p stays null here, so in_source says nothing useful and is not checked.
    inspect_data_t data = {};
    lexer_test_run_t run = {};
    run.construct_literals = true;
    run.inspect_p = inspect_first_literal;
    run.data_p = &data;

    ASSERT_EQ (lexer_test_run (&run, long_source, size), PARSER_FAIL_NONE);
    ASSERT_EQ (data.length, count);
    EXPECT_EQ (memcmp (data.text, long_host, count), 0);
  }
}

TEST_F (LiteralPoolTest, UndecodedTextsPointIntoTheSource)
{
  // The two-byte character in the third source is the same in UTF-8 and CESU-8, so the raw bytes
  // can serve as the stored text. A four-byte character cannot, which is why one appears among the
  // copied cases above. The last source is a lone line continuation: its text is empty, leaving
  // nothing to copy.
  const char *const sources[] = { "abc", "'abc'", "'caf\xC3\xA9'", "'\\\n'" };

  for (const char *source : sources)
  {
    SCOPED_TRACE (source);
    inspect_data_t data = {};
    data.source_p = source;
    lexer_test_run_t run = {};
    run.construct_literals = true;
    run.inspect_p = inspect_first_literal;
    run.data_p = &data;

    ASSERT_EQ (lexer_test_run (&run, source, strlen (source)), PARSER_FAIL_NONE);
    EXPECT_EQ (data.status_flags & LEXER_FLAG_SOURCE_PTR, LEXER_FLAG_SOURCE_PTR);
    EXPECT_TRUE (data.in_source);
  }
}

// Outcome of entering one number, copied out of the parser context before the run ends.
struct number_data_t
{
  bool pushed;
  // The pool index of the record, or the magnitude of the number if it was pushed without one.
  uint16_t index;
  ecma_value_t value;
};

/* Reads one number and enters it negated, as "-" before a literal does. */
void
negative_number_body (parser_context_t *context_p, lexer_test_run_t *run_p)
{
  number_data_t *data_p = (number_data_t *) run_p->data_p;

  lexer_next_token (context_p);
  data_p->pushed = lexer_construct_number_object (context_p, true, true);
  data_p->index = context_p->lit_object.index;
  // Reads literal_p only when a record was made. A pushed number gets 0 here, which the test does
  // not look at.
  data_p->value = data_p->pushed ? 0 : context_p->lit_object.literal_p->u.value;
}

TEST_F (LiteralPoolTest, NumberValues)
{
  // For a pushed case, value holds the magnitude that is expected as index, since the sign lies in
  // the push: "256" gives 256. For a recorded case it holds the signed number: "257" gives -257.
  // Zero needs a record because its negation is -0.0, and "0777" is octal, 7 * 64 + 7 * 8 + 7 =
  // 511, past the range that can be pushed.
  struct
  {
    const char *source_p;
    bool pushed;
    double value; /* the negated value */
  } cases[] = {
    { "5", true, 5 },       { "256", true, 256 },      { "0", false, -0.0 },  { "257", false, -257 },
    { "0.5", false, -0.5 }, { "017", true, 15 },       { "0777", false, -511 }, { "0x1F", true, 31 },
    { "1e3", false, -1000 }, { "1e400", false, -INFINITY },
  };

  for (const auto &test_case : cases)
  {
    SCOPED_TRACE (test_case.source_p);
    number_data_t data = {};
    lexer_test_run_t run = {};
    run.body_p = negative_number_body;
    run.data_p = &data;

    ASSERT_EQ (lexer_test_run (&run, test_case.source_p, strlen (test_case.source_p)), PARSER_FAIL_NONE);
    EXPECT_EQ (data.pushed, test_case.pushed);
    if (data.pushed)
    {
      EXPECT_EQ (data.index, test_case.value); /* emitted with the negating push */
      EXPECT_EQ (run.literal_count, 0u);
    }
    else
    {
      const ecma_number_t number = ecma_get_number_from_value (data.value);
      EXPECT_EQ (number, (ecma_number_t) test_case.value);
      // The comparison above treats 0.0 and -0.0 as equal, so the sign of the "0" case is visible
      // only here.
      EXPECT_EQ (signbit (number), signbit (test_case.value));
      // Asks the engine's literal storage for the same number and expects the identical value
      // word, so the record must refer to the shared number and not to a second one that merely
      // compares equal.
      EXPECT_EQ (data.value, ecma_find_or_create_literal_number ((ecma_number_t) test_case.value));
      EXPECT_EQ (run.literal_count, 1u);
    }
  }
}

/* Reads identifiers one by one; records lit_object kinds and record flags. */
struct ident_data_t
{
  // Entries of tokens that were not read keep the zero from the initialisation in the test, and
  // the expected arrays hold 0 there too.
  uint8_t object_types[4];
  uint8_t record_flags[4];
};

// Body hook that reads up to four tokens and stops early at the end of the source.
void
identifier_kinds_body (parser_context_t *context_p, lexer_test_run_t *run_p)
{
  ident_data_t *data_p = (ident_data_t *) run_p->data_p;

  for (int i = 0; i < 4; i++)
  {
    lexer_next_token (context_p);
    if (context_p->token.type == LEXER_EOS)
    {
      break;
    }
    // lit_object describes the latest construction, so kind and flags have to be copied before the
    // next token is entered.
    lexer_test_construct (context_p, run_p);
    data_p->object_types[i] = context_p->lit_object.type;
    data_p->record_flags[i] = context_p->lit_object.literal_p->status_flags;
  }
}

TEST_F (LiteralPoolTest, EvalArgumentsAndWith)
{
  // A 0 in types stands for an ordinary name or string, or for a missing token. status_added lists
  // the bits a run must add to the status it started with. Note that "arguments" in a script keeps
  // its special kind but gets neither the record flag nor the status bits.
  struct
  {
    const char *source_p;
    uint32_t status_flags;
    uint8_t types[3];
    uint8_t no_reg_store[3];
    uint32_t status_added;
  } cases[] = {
    { "eval arguments x", PARSER_IS_FUNCTION, { LEXER_LITERAL_OBJECT_EVAL, LEXER_LITERAL_OBJECT_ARGUMENTS, 0 }, { 0, 1, 0 },
      PARSER_NEEDS_ARGUMENTS_OBJECT | PARSER_NEEDS_LEXICAL_ENV },
    /* Decoded text decides. */
    { "\\u0065val argument\\u0073", PARSER_IS_FUNCTION, { LEXER_LITERAL_OBJECT_EVAL, LEXER_LITERAL_OBJECT_ARGUMENTS, 0 },
      { 0, 1, 0 }, PARSER_NEEDS_ARGUMENTS_OBJECT | PARSER_NEEDS_LEXICAL_ENV },
    /* Where no arguments object can exist the name is an ordinary one. */
    { "arguments", PARSER_SCRIPT_START_STATUS, { LEXER_LITERAL_OBJECT_ARGUMENTS, 0, 0 }, { 0, 0, 0 }, 0 },
    /* Strings of those texts are no references. */
    { "'eval' 'arguments'", PARSER_IS_FUNCTION, { 0, 0, 0 }, { 0, 0, 0 }, 0 },
    { "evals argument", PARSER_IS_FUNCTION, { 0, 0, 0 }, { 0, 0, 0 }, 0 },
    /* Inside with, every name may be shadowed by the object. */
    { "a b", PARSER_IS_FUNCTION | PARSER_INSIDE_WITH, { 0, 0, 0 }, { 1, 1, 0 }, 0 },
  };

  for (const auto &test_case : cases)
  {
    SCOPED_TRACE (test_case.source_p);
    ident_data_t data = {};
    lexer_test_run_t run = {};
    run.status_flags = test_case.status_flags;
    run.body_p = identifier_kinds_body;
    run.data_p = &data;

    ASSERT_EQ (lexer_test_run (&run, test_case.source_p, strlen (test_case.source_p)), PARSER_FAIL_NONE);
    for (int i = 0; i < 3; i++)
    {
      SCOPED_TRACE (i);
      EXPECT_EQ (data.object_types[i], test_case.types[i]);
      EXPECT_EQ ((data.record_flags[i] & LEXER_FLAG_NO_REG_STORE) != 0, test_case.no_reg_store[i] != 0);
    }
    // Compares the whole status word, so a bit set without need fails as surely as a missing one.
    EXPECT_EQ (run.status_after, test_case.status_flags | test_case.status_added);
  }
}

// Prepare hook that consumes the first x and marks its record. The second x of the source is then
// the reference that finds the marked record.
void
mark_first_unused (parser_context_t *context_p, lexer_test_run_t *run_p)
{
  lexer_next_token (context_p);
  lexer_test_construct (context_p, run_p);
  context_p->lit_object.literal_p->status_flags |= LEXER_FLAG_UNUSED_IDENT;
}

// Hands the flags back through run_p->answer, while the record can still be reached.
void
inspect_first_flags (parser_context_t *context_p, lexer_test_run_t *run_p)
{
  run_p->answer = lexer_test_literal (context_p, 0)->status_flags;
}

TEST_F (LiteralPoolTest, AReferenceClearsTheUnusedMark)
{
  lexer_test_run_t run = {};
  run.construct_literals = true;
  run.prepare_p = mark_first_unused;
  run.inspect_p = inspect_first_flags;

  ASSERT_EQ (lexer_test_run (&run, SRC ("x x")), PARSER_FAIL_NONE);
  EXPECT_EQ (run.answer & LEXER_FLAG_UNUSED_IDENT, 0u);
}

/* Fills the pool with records that own nothing, up to the count in run_p->answer. */
void
fill_pool (parser_context_t *context_p, lexer_test_run_t *run_p)
{
  // The list and literal_count must grow in step, since the count stands for the number of records
  // in the list. A pool that has already reached the target is left alone.
  while (context_p->literal_count < run_p->answer)
  {
    lexer_literal_t *literal_p = (lexer_literal_t *) parser_list_append (context_p, &context_p->literal_pool);
    literal_p->type = LEXER_UNUSED_LITERAL;
    literal_p->status_flags = 0;
    literal_p->length = 0;
    literal_p->u.char_p = NULL;
    context_p->literal_count++;
  }
}

TEST_F (LiteralPoolTest, PoolLimit)
{
  // Holds a quote, 60 escapes in bytes 1 to 240 and a quote at 241, 242 bytes in all. The 60
  // decoded bytes exceed the 48 that fit the stack buffer, so the full pool is met while a heap
  // buffer is in use, and TearDown notices if that is not released.
  static char long_string[300];

  memset (long_string, 0, sizeof (long_string));
  long_string[0] = '\'';
  for (int i = 0; i < 60; i++)
  {
    memcpy (long_string + 1 + 4 * i, "\\x41", 4); /* decoded in a heap buffer */
  }
  long_string[241] = '\'';

  // One free place is enough for "a a", as the second name reuses the record; b then fails after
  // two tokens. In "x = 5" the name takes the last place and 5 is pushed without a record, so all
  // three tokens pass.
  struct
  {
    const char *source_p;
    size_t size;
    uint32_t prefilled;
    bool regexps;
    uint32_t error;
    uint32_t tokens_before_error;
  } cases[] = {
    { SRC ("a"), PARSER_MAXIMUM_NUMBER_OF_LITERALS - 1, false, PARSER_FAIL_NONE, 1 },
    { SRC ("a a b"), PARSER_MAXIMUM_NUMBER_OF_LITERALS - 1, false, PARSER_FAIL_TOO_MANY_LITERALS, 2 },
    { SRC ("a"), PARSER_MAXIMUM_NUMBER_OF_LITERALS, false, PARSER_FAIL_TOO_MANY_LITERALS, 0 },
    { SRC ("1.5"), PARSER_MAXIMUM_NUMBER_OF_LITERALS, false, PARSER_FAIL_TOO_MANY_LITERALS, 0 },
    { SRC ("x = 5"), PARSER_MAXIMUM_NUMBER_OF_LITERALS - 1, false, PARSER_FAIL_NONE, 3 },
    { long_string, 242, PARSER_MAXIMUM_NUMBER_OF_LITERALS, false, PARSER_FAIL_TOO_MANY_LITERALS, 0 },
    { SRC ("/a/"), PARSER_MAXIMUM_NUMBER_OF_LITERALS, true, PARSER_FAIL_TOO_MANY_LITERALS, 0 },
  };

  for (const auto &test_case : cases)
  {
    SCOPED_TRACE (std::string (test_case.source_p, test_case.size));
    lexer_test_run_t run = {};
    run.construct_literals = true;
    run.push_numbers = true;
    run.regexps = test_case.regexps;
    run.prepare_p = fill_pool;
    // answer is an input here: fill_pool takes it as the count to fill up to.
    run.answer = test_case.prefilled;

    EXPECT_EQ (lexer_test_run (&run, test_case.source_p, test_case.size), test_case.error);
    EXPECT_EQ (run.token_count, test_case.tokens_before_error);
    EXPECT_LE (run.literal_count, PARSER_MAXIMUM_NUMBER_OF_LITERALS);
  }
}

/* ------------------------------------------------- errors at every position */

/* A program with a literal of every kind and escapes that need heap buffers. */
const char program[] = "var s = 'abc\\x41\\u00e9' + \"\\101\\n\" + 'caf\xC3\xA9\xF0\x9F\x98\x80';\n"
                       "/* comment \xE2\x82\xAC */ function f (a, b) { return a / 2 + 0x1F * .5e1 - 017; }\n"
                       "x = /re[/]+/gi; // line\n"
                       "`t${a}`x` ; \\u0061\\u03c0 = 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\\x42';\n"
                       "if (a >>>= 1.5e-3) { eval('arguments'); }";

// Accepts the codes from the first to the last named one, both included, apart from 18. It depends
// on the numeric order of the codes, so one added outside these two ends would be refused. Success
// is not covered, and callers test for it separately.
bool
is_syntax_error (uint32_t error)
{
  return error >= PARSER_FAIL_TOO_MANY_LITERALS && error <= PARSER_FAIL_NON_STRICT_PARAMETERS && error != 18;
}

// Runs a source with literals, direct number pushes and regular expressions enabled, and reports
// just the error code. The size sets the end of the source, so a caller can cut a text short
// without writing a NUL.
uint32_t
run_program (const char *source_p, size_t size, uint32_t status_flags, bool regexp_parse_only)
{
  lexer_test_run_t run = {};
  run.status_flags = status_flags;
  run.construct_literals = true;
  run.push_numbers = true;
  run.regexps = true;
  run.regexp_parse_only = regexp_parse_only;
  return lexer_test_run (&run, source_p, size);
}

TEST_F (LiteralPoolTest, ErrorsAnywhereLeaveTheHeapEmpty)
{
  // Inserting a byte makes a text of size + 1 bytes, which equals sizeof (program); the array has
  // one more to spare.
  static char text[sizeof (program) + 1];
  const size_t size = sizeof (program) - 1;

  // The intact program has to pass first. The loops below accept success and syntax errors alike,
  // so they would not notice a program that failed at its first token.
  ASSERT_EQ (run_program (program, size, 0, true), PARSER_FAIL_NONE);
  EXPECT_EQ (run_program (program, size, 0, false), PARSER_FAIL_NONE);
  // Strict mode stops at the "\101" of the second string, before it gets to the number 017.
  EXPECT_EQ (run_program (program, size, PARSER_STRICT_MODE, true), PARSER_FAIL_OCTAL_ESCAPE_IN_STRICT);
  // Ends the engine started by SetUp, because the loop below starts and stops its own around the
  // runs. The start after the loop gives TearDown an engine to clean up again.
  zorvy_cleanup ();

  // Includes bytes that break UTF-8 in different ways: 0xFF occurs in no sequence, 0x80 is a
  // continuation without a lead, and 0xC3 is a lead that wants a continuation. The others open or
  // end tokens in unexpected places.
  const lit_utf8_octet_t bad_bytes[] = { 0x00, 0xFF, 0x80, 0xC3, '\\', '\'', '#', '\n' };

  // Position 0 gives an empty source, and position == size the uncut program.
  for (size_t position = 0; position <= size; position++)
  {
    SCOPED_TRACE (position);

    /* Cut short here. */
    zorvy_init (ZORVY_START_PLAIN);
    uint32_t error = run_program (program, position, 0, true);
    EXPECT_TRUE (error == PARSER_FAIL_NONE || is_syntax_error (error)) << error;
    zorvy_cleanup ();

    /* One byte replaced, or inserted. */
    for (lit_utf8_octet_t bad : bad_bytes)
    {
      // Past the last byte there is nothing to replace, so this position is done after the cut;
      // inserting at the very end is left out as well.
      if (position == size)
      {
        break;
      }

      zorvy_init (ZORVY_START_PLAIN);
      memcpy (text, program, size);
      text[position] = (char) bad;
      error = run_program (text, size, 0, true);
      EXPECT_TRUE (error == PARSER_FAIL_NONE || is_syntax_error (error)) << error;

      // Builds the insertion from the original: position bytes, the bad byte, then the remaining
      // size - position bytes moved up by one. For position 3, program[3] lands in text[4].
      memcpy (text, program, position);
      text[position] = (char) bad;
      memcpy (text + position + 1, program + position, size - position);
      error = run_program (text, size + 1, 0, true);
      EXPECT_TRUE (error == PARSER_FAIL_NONE || is_syntax_error (error)) << error;
      zorvy_cleanup (); /* a leak on any path stops the process here */
    }
  }

  zorvy_init (ZORVY_START_PLAIN);
}

/* The same, for random bytes: a fixed seed, so the run is the same everywhere. */
TEST_F (LiteralPoolTest, RandomBytesReachOnlySyntaxErrors)
{
  static const char *const fragments[] = {
    "'", "\"", "`", "${", "}", "\\", "\\u", "\\x", "\\u00e9", "0x", "0", "08", "1e", ".5", "/", "/*", "*/", "//",
    "\n", "\r", " ", "\t", "a", "if", "let", "eval", "arguments", "[", "]", "(", ")", "=", ">>>=", "\xC3\xA9",
    "\xF0\x9F\x98\x80", "\xE2\x80\xA8", "\xE3\x80\x80", "\xC3", "\xFF", "\x80", "\xED\xA0\x80", "\0", "\\101",
    "\\\n", "017", "9", "g", "i", "m", "$",
  };
  // A round joins at most 40 pieces, and the longest fragment, "arguments", has 9 bytes, so 360
  // bytes suffice. Longer fragments or more pieces need this checked again.
  static char text[512];
  uint32_t seed = 20240611;
  uint32_t syntax_errors = 0;

  // A linear congruential generator that wraps modulo 2^32. The result is taken from the upper 16
  // bits, as the low bits of such a generator repeat after short periods. range must not be 0. An
  // added call or a changed fragment list alters the inputs of the rounds that follow.
  auto next = [&seed] (uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % range;
  };

  for (int round = 0; round < 3000; round++)
  {
    size_t size = 0;
    const uint32_t pieces = 1 + next (40);

    for (uint32_t i = 0; i < pieces; i++)
    {
      // About one piece in four is a single random byte, the rest are fragments that steer the
      // lexer into its less common paths.
      if (next (4) == 0)
      {
        text[size++] = (char) next (256);
        continue;
      }

      const char *fragment = fragments[next (sizeof (fragments) / sizeof (fragments[0]))];
      // strlen would give 0 for the "\0" fragment, so that one is counted as a single byte by
      // hand.
      const size_t length = fragment[0] == '\0' ? 1 : strlen (fragment);
      memcpy (text + size, fragment, length);
      size += length;
    }

    const uint32_t status_flags = next (2) ? PARSER_STRICT_MODE : 0;
    const uint32_t error = run_program (text, size, status_flags, next (2) != 0);

    ASSERT_TRUE (error == PARSER_FAIL_NONE || is_syntax_error (error)) << "round " << round << ": " << error;
    syntax_errors += error != PARSER_FAIL_NONE;

    // Restarts after rounds 99, 199 and so on, which narrows a leak down to a hundred rounds. The
    // last restart follows round 2999, so TearDown finds a running engine.
    if (round % 100 == 99)
    {
      zorvy_cleanup (); /* nothing of the compiler may be left */
      zorvy_init (ZORVY_START_PLAIN);
    }
  }

  // Over a third of the 3000 rounds must end in an error; otherwise the inputs would be too tame
  // to exercise the error exits.
  EXPECT_GT (syntax_errors, 1000u);
}
} // namespace
