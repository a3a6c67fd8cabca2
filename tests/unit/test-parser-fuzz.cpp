/* Compile-only fuzzing: generated, mutated and deeply nested programs compile to sound blocks or fail cleanly. */
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "compiled-code-check.h"
#include "js-parser.h"

namespace
{
/* xorshift64*: the same sequence on every machine. */
struct fuzz_random_t
{
  // Must not be zero: the shifts and exclusive-ors map zero to zero, so next would return 0
  // forever. Both tests seed it with a nonzero constant.
  uint64_t state;

  explicit fuzz_random_t (uint64_t seed) : state (seed) {}

  // Advances the state and returns the upper half of a multiplied copy; the product isn't stored
  // back. Each draw shifts the whole sequence, so adding or removing one anywhere changes every
  // program generated after it.
  uint32_t next ()
  {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return (uint32_t) ((state * 0x2545F4914F6CDD1DULL) >> 32);
  }

  // Gives 0 to limit - 1. The limit must not be zero, since it is the divisor.
  uint32_t below (uint32_t limit)
  {
    return next () % limit;
  }

  // Taking the array by reference lets N be deduced, so a table can grow without a count to
  // update.
  template<typename T, size_t N>
  const T &pick (const T (&items)[N])
  {
    return items[below ((uint32_t) N)];
  }
};

// The doubled backslash puts a JavaScript escape into the program, so the lexer sees the name a in
// a second spelling. eval and arguments are ordinary names outside strict mode but can't be
// assigned in it.
const char *const identifiers[] = { "a", "b", "c", "x", "eval", "arguments", "f", "o", "\\u0061", "$", "_y" };
// The regular expression's spelling is searched for by the generated-programs test to decide
// whether a program has to compile; change both together.
const char *const atoms[] = { "1",    "0",     "256",  "257",     "-0",   "1.5e3", "0x1F", "'s'",   "\"t\\n\"",
                              "true", "false", "null", "this",    "/r+/g", "`t`",   "`a${x}b`", "[]", "{}",
                              "[1,,2]", "{a: 1, 'b': 2, 3: c}", "{get p() { return 1; }, set p(v) {}}" };
const char *const binary_operators[] = { "+",  "-",  "*",   "/",   "%",  "<<", ">>", ">>>", "<",          ">",
                                         "<=", ">=", "==",  "!=",  "===", "!==", "&", "|",  "^",          "&&",
                                         "||", "in", "instanceof", ",", "=",  "+=", "-=", "*=", "/=", "%=", "<<=",
                                         ">>=", ">>>=", "&=", "|=", "^=" };
// The word operators carry a trailing space so that they don't fuse with the operand: "typeof a",
// not "typeofa".
const char *const prefix_operators[] = { "!", "~", "-", "+", "typeof ", "void ", "delete ", "++", "--" };

/* Valid programs of bounded depth. */
struct program_generator_t
{
  // A reference to the test's own random source, so successive generators continue one sequence
  // instead of repeating the same program.
  fuzz_random_t &random;
  std::string text;

  explicit program_generator_t (fuzz_random_t &random_arg) : random (random_arg) {}

  void identifier ()
  {
    text += random.pick (identifiers);
  }

  // Appends one expression. At depth 0 just the first two cases can be drawn, and they don't
  // recurse; every other case passes depth - 1. That ends the recursion and keeps the unsigned
  // depth from wrapping, so a new recursive case must come after the first two.
  void expression (uint32_t depth)
  {
    const uint32_t choice = depth == 0 ? random.below (2) : random.below (12);

    switch (choice)
    {
      case 0: identifier (); return;
      case 1: text += random.pick (atoms); return;
      // The parentheses keep the operator from regrouping with its surroundings. With the comma
      // operator, "(a , b)" stays one call argument or array element instead of becoming two.
      case 2:
      {
        text += "(";
        expression (depth - 1);
        text += " ";
        text += random.pick (binary_operators);
        text += " ";
        expression (depth - 1);
        text += ")";
        return;
      }
      case 3:
      {
        text += "(";
        text += random.pick (prefix_operators);
        expression (depth - 1);
        text += ")";
        return;
      }
      case 4:
      {
        text += random.below (3) == 0 ? "new " : "";
        identifier ();
        text += "(";
        // Zero to three arguments. The count runs down so that i > 1 means another one follows:
        // starting from 2 it writes an expression and ", ", then an expression alone, as in "f(a,
        // b)".
        for (uint32_t i = random.below (4); i > 0; i--)
        {
          expression (depth - 1);
          text += i > 1 ? ", " : "";
        }
        text += ")";
        return;
      }
      case 5:
      {
        identifier ();
        text += random.below (2) ? ".p" : "[";
        // The last character tells which form was just drawn: ".p" ends in p, so a bracket here
        // means the index and its closing bracket are still owed.
        if (text.back () == '[')
        {
          expression (depth - 1);
          text += "]";
        }
        return;
      }
      case 6:
      {
        text += "(";
        expression (depth - 1);
        text += " ? ";
        expression (depth - 1);
        text += " : ";
        expression (depth - 1);
        text += ")";
        return;
      }
      case 7:
      {
        text += "(function ";
        text += random.below (2) ? "g" : "";
        text += "(p, q) {";
        // Passes true whatever surrounds the expression, because a function body may hold return
        // even when the function sits in top-level code.
        statements (depth - 1, true);
        text += "})";
        return;
      }
      case 8:
      {
        // Both forms open two parentheses, which the common "))" closes. The inner pair matters:
        // without it a body such as "{}" would be read as a block of statements, not as an object.
        text += random.below (2) ? "((p, q) => (" : "(p => (";
        expression (depth - 1);
        text += "))";
        return;
      }
      case 9:
      {
        text += "[";
        expression (depth - 1);
        text += ", ";
        expression (depth - 1);
        text += "]";
        return;
      }
      case 10:
      {
        text += "{k: ";
        expression (depth - 1);
        text += ", 'l': ";
        expression (depth - 1);
        text += "}";
        return;
      }
      default:
      {
        text += "(x = ";
        expression (depth - 1);
        text += ")";
        return;
      }
    }
  }

  // Appends one statement. At depth 0 the draw is limited to the first three cases, which use
  // expressions of depth 0 and no nested statement. in_function is handed down unchanged through
  // blocks and loops and becomes true in function bodies.
  void statement (uint32_t depth, bool in_function)
  {
    const uint32_t choice = depth == 0 ? random.below (3) : random.below (15);

    switch (choice)
    {
      case 0: text += "("; expression (0); text += ");\n"; return; /* never a block or a function declaration */
      case 1:
      {
        text += "var v" + std::to_string (random.below (4)) + " = ";
        expression (0);
        text += ";\n";
        return;
      }
      case 2: text += ";\n"; return;
      case 3:
      {
        // The body may turn out to be a function declaration, which the language tolerates
        // directly under if outside strict mode only.
        text += "if (";
        expression (depth - 1);
        text += ") ";
        statement (depth - 1, in_function);
        // If the nested statement is an if without its own else, this else attaches to that inner
        // one; the program remains valid either way.
        if (random.below (2))
        {
          text += " else ";
          statement (depth - 1, in_function);
        }
        return;
      }
      case 4:
      {
        text += "while (";
        expression (depth - 1);
        // break and continue are written straight into the loop's own braces, so they're legal
        // wherever the loop stands.
        text += ") { if (a) break; else continue; ";
        statements (depth - 1, in_function);
        text += "}\n";
        return;
      }
      case 5:
      {
        text += "do { ";
        statements (depth - 1, in_function);
        text += "} while (";
        expression (depth - 1);
        text += ");\n";
        return;
      }
      case 6:
      {
        text += "for (var i = 0; i < ";
        expression (depth - 1);
        text += "; i++) { ";
        statements (depth - 1, in_function);
        text += "}\n";
        return;
      }
      case 7:
      {
        text += "for (var k in o) { ";
        statements (depth - 1, in_function);
        text += "}\n";
        return;
      }
      case 8:
      {
        text += "switch (";
        expression (depth - 1);
        text += ") { case 1: ";
        statements (depth - 1, in_function);
        // default is placed between two case clauses, and the last clause has an empty body, so
        // the parser must handle cases after default as well as a label right before the closing
        // brace.
        text += "break; default: ";
        statements (depth - 1, in_function);
        text += "case ";
        expression (depth - 1);
        text += ": }\n";
        return;
      }
      case 9:
      {
        text += "try { ";
        statements (depth - 1, in_function);
        // Exactly one of the two handlers follows, since a try with neither is a syntax error.
        text += random.below (2) ? "} catch (e) { " : "} finally { ";
        statements (depth - 1, in_function);
        text += "}\n";
        return;
      }
      case 10:
      {
        // The loop holds no generated statements, so the label L can never be nested inside
        // itself, which would be an error.
        text += "L: for (;;) { break L; }\n";
        return;
      }
      case 11:
      {
        text += "function h";
        // With three names, duplicates in one block are likely; outside strict mode repeated
        // function declarations there are accepted.
        text += std::to_string (random.below (3));
        text += "(a, b) { ";
        statements (depth - 1, true);
        text += "}\n";
        return;
      }
      case 12:
      {
        // return outside a function is a syntax error, so top-level code gets throw, which is
        // valid in both places.
        text += in_function ? "return " : "throw ";
        expression (depth - 1);
        text += ";\n";
        return;
      }
      case 13:
      {
        // A syntax error in strict mode, one reason why strict compilations are allowed to fail.
        text += "with (o) { ";
        statements (depth - 1, in_function);
        text += "}\n";
        return;
      }
      default:
      {
        text += "{ ";
        statements (depth - 1, in_function);
        text += "}\n";
        return;
      }
    }
  }

  void statements (uint32_t depth, bool in_function)
  {
    // Zero to three statements, so bodies and even whole programs can be empty.
    for (uint32_t i = random.below (4); i > 0; i--)
    {
      statement (depth, in_function);
    }
  }
};

// Openers without their closers, unfinished numbers and stray keywords: each can cut a token or a
// construct short where it lands.
const char *const mutation_pieces[] = { "(", ")", "{", "}", "[", "]", ";", ",", "=>", "?", ":", "'", "\"", "`",
                                        "${", "/", "/*", "*/", "//", "\n", "\\", "function", "return", "var",
                                        "case", "default", "break", "continue", "in", "new", "delete", "eval",
                                        "arguments", "'use strict';", "0x", "1e", ".", "++", "--", "\xe2\x80\xa8",
                                        "\xf0\x9f\x98\x80", "\xff", "" /* a NUL byte */ };

std::string
mutate (fuzz_random_t &random, std::string text)
{
  // One to four edits, each applied to the result of the one before, so a later edit can split a
  // piece inserted earlier.
  for (uint32_t edits = 1 + random.below (4); edits > 0; edits--)
  {
    // The range includes the size itself, so an insertion can also land after the last byte.
    const size_t at = text.empty () ? 0 : random.below ((uint32_t) text.size () + 1);

    switch (random.below (4))
    {
      case 0:
      {
        const char *piece_p = random.pick (mutation_pieces);
        // strlen would give 0 for a piece that starts with its terminator and insert nothing;
        // length 1 copies the terminator itself into the program.
        text.insert (at, piece_p, piece_p[0] == '\0' ? 1 : strlen (piece_p));
        break;
      }
      case 1:
      {
        // Removes up to seven bytes. The string clips the count at its end, and a position equal
        // to the size removes nothing.
        text.erase (at, random.below (8));
        break;
      }
      case 2:
      {
        // The position may be one past the last byte, where there is nothing to overwrite.
        if (at < text.size ())
        {
          text[at] = (char) random.below (128);
        }
        break;
      }
      default:
      {
        // Duplicates up to 15 bytes from elsewhere in the text. substr returns a separate string,
        // so inserting into the text being copied from is fine.
        const size_t from = random.below ((uint32_t) text.size () + 1);
        text.insert (at, text.substr (from, random.below (16)));
        break;
      }
    }
  }
  return text;
}

struct fuzz_counts_t
{
  // Counts compilations, not programs: a source compiled twice adds two.
  uint32_t compiled = 0;
  uint32_t failed = 0;
};

/* One compilation; a block must be sound, and whatever happens the heap is checked at the
 * next clean-up.  Returns the error code. */
uint32_t
compile_once (const std::string &source, const char *arg_list_p, bool is_strict, fuzz_counts_t *counts_p)
{
  // Read after a failure only. The source is passed with its size, so a NUL byte placed by mutate
  // is part of the program and doesn't end it.
  parser_error_location_t error;
  ecma_compiled_code_t *compiled_code_p =
    parser_parse_source ((const lit_utf8_octet_t *) arg_list_p,
                         arg_list_p == NULL ? 0 : strlen (arg_list_p),
                         (const lit_utf8_octet_t *) source.data (),
                         source.size (),
                         is_strict,
                         &error);

  if (compiled_code_p == NULL)
  {
    EXPECT_NE (error.error, 0u) << source;
    // Running out of memory counts as a test failure: a rejected program has to be refused for its
    // syntax or by a parser limit, and that includes the deeply nested ones.
    EXPECT_NE (error.error, (uint32_t) PARSER_FAIL_OUT_OF_MEMORY) << source;
    counts_p->failed++;
    return error.error;
  }

  counts_p->compiled++;
  // An empty string means no problem was found. EXPECT lets the function go on to release the
  // block; the ASSERT forms can't be used here because they return without a value.
  EXPECT_EQ (compiled_code_problem (compiled_code_p), "") << source;
  ecma_bytecode_deref (compiled_code_p);
  return 0;
}

/* The public entry: a block, or a thrown SyntaxError that must be released like any value. */
void
compile_script_once (const std::string &source, fuzz_counts_t *counts_p)
{
  ecma_compiled_code_t *compiled_code_p = NULL;
  const ecma_value_t result = parser_parse_script (NULL,
                                                   0,
                                                   (const lit_utf8_octet_t *) source.data (),
                                                   source.size (),
                                                   false,
                                                   &compiled_code_p);

  if (result == ECMA_VALUE_ERROR_MARK)
  {
    ASSERT_EQ (compiled_code_p, nullptr);
    ASSERT_TRUE (ecma_is_value_object (ZORVY_CONTEXT (ecma_pending_error_value))) << source;
    // Free first, then overwrite: the context holds the reference, and resetting it first would
    // lose the error object. Resetting the value and the exception flag lets the next compilation
    // start with no error pending.
    ecma_free_value (ZORVY_CONTEXT (ecma_pending_error_value));
    ZORVY_CONTEXT (ecma_pending_error_value) = ECMA_VALUE_UNDEFINED;
    ZORVY_CONTEXT (ecma_status_word) &= ~ECMA_STATUS_ERROR_IS_EXCEPTION;
    counts_p->failed++;
    return;
  }

  ASSERT_EQ (result, ECMA_VALUE_BOOLEAN_TRUE);
  counts_p->compiled++;
  EXPECT_EQ (compiled_code_problem (compiled_code_p), "") << source;
  ecma_bytecode_deref (compiled_code_p);
}

/* The engine is restarted every batch so that a leak fails the clean-up close to its cause. */
const uint32_t fuzz_batch = 200;

TEST (ParserFuzzTest, generated_programs_compile_to_sound_blocks_or_fail_cleanly)
{
  // Declared outside the batch loop, so restarting the engine doesn't restart the sequence: 20
  // batches of 200 give 4000 successive programs, each compiled twice.
  fuzz_random_t random (0x5eed0001u);
  fuzz_counts_t counts;

  for (uint32_t batch = 0; batch < 20; batch++)
  {
    zorvy_init (ZORVY_START_PLAIN);

    for (uint32_t i = 0; i < fuzz_batch; i++)
    {
      program_generator_t generator (random);

      generator.statements (1 + random.below (4), false);

      /* Valid outside strict mode; regular expressions have no compiler yet. */
      const bool is_strict = random.below (4) == 0;
      const bool must_compile = generator.text.find ("/r+/g") == std::string::npos;
      const uint32_t error = compile_once (generator.text, NULL, is_strict, &counts);

      // Reads as an implication: a program that is neither strict nor contains a regular
      // expression must return 0. For the others compile_once's own checks are enough.
      EXPECT_TRUE (is_strict || !must_compile || error == 0) << error << " " << generator.text;
      // The same text again with a parameter list and never strict, so here a regular expression
      // is the one excuse for failing.
      EXPECT_EQ (compile_once (generator.text, "a, b", false, &counts) == 0 || !must_compile, true)
        << generator.text;
    }

    zorvy_cleanup ();
  }

  // Goes into the test report and isn't checked; it shows how the programs split between compiling
  // and failing.
  RecordProperty ("compiled", (int) counts.compiled);
  RecordProperty ("failed", (int) counts.failed);
}

TEST (ParserFuzzTest, mutated_programs_compile_to_sound_blocks_or_fail_cleanly)
{
  fuzz_random_t random (0x5eed0002u);
  fuzz_counts_t counts;
  // Mixes well-formed lists with broken ones, among them a comment and a quote that the list opens
  // and doesn't close.
  const char *const arg_lists[] = { "", "a", "a, b", "a, a", "eval", "arguments", "a b", "a,", "/*", "'" };

  for (uint32_t batch = 0; batch < 40; batch++)
  {
    zorvy_init (ZORVY_START_PLAIN);

    for (uint32_t i = 0; i < fuzz_batch; i++)
    {
      program_generator_t generator (random);

      generator.statements (1 + random.below (3), false);

      const std::string mutated = mutate (random, generator.text);

      // The returned error is ignored: a mutated program may be valid or not, so just the checks
      // inside compile_once apply.
      compile_once (mutated, NULL, random.below (4) == 0, &counts);
      compile_once (mutated, random.pick (arg_lists), random.below (4) == 0, &counts);

      // Indexes 0, 16, up to 192: 13 programs in each batch also go through the public entry.
      if (i % 16 == 0)
      {
        compile_script_once (mutated, &counts);
      }
    }

    zorvy_cleanup ();
  }

  RecordProperty ("compiled", (int) counts.compiled);
  RecordProperty ("failed", (int) counts.failed);
}

// Writes the opener count times, the middle once, then the closer count times: "(", 2, "a", ")"
// gives "((a))". An empty closer makes a prefix chain, so "!", 3, "a", "" gives "!!!a".
std::string
repeated (const char *open_p, uint32_t count, const char *middle_p, const char *close_p)
{
  std::string text;

  for (uint32_t i = 0; i < count; i++)
  {
    text += open_p;
  }
  text += middle_p;
  for (uint32_t i = 0; i < count; i++)
  {
    text += close_p;
  }
  return text;
}

/* Nesting far past every bound ends in a compile error (or, where nothing nests natively, in a
 * sound block), never on the native stack. */
TEST (ParserFuzzTest, deep_nesting_fails_cleanly)
{
  const uint32_t deep = 200000;
  const std::string programs[] = {
    repeated ("(", deep, "a", ")"),
    repeated ("[", deep, "a", "]"),
    repeated ("a ? ", deep, "b", " : c"),
    repeated ("f(", deep, "a", ")"),
    repeated ("{a: ", deep, "1", "}"),
    repeated ("a[", deep, "b", "]"),
    repeated ("!", deep, "a", ""),
    repeated ("a = ", deep, "b", ""),
    repeated ("a + (", deep, "b", ")"),
    repeated ("`${", deep, "a", "}`"),
    repeated ("function f() {", deep, "", "}"),
    repeated ("(function () {", deep, "", "})"),
    repeated ("x => ", deep, "x", ""),
    repeated ("{", deep, "", "}"),
    repeated ("if (a) ", deep, ";", ""),
    repeated ("while (a) ", deep, ";", ""),
    repeated ("try {", deep, "", "} finally {}"),
    repeated ("while ((", deep, "a", "));"),
  };

  fuzz_counts_t counts;

  // One engine serves all the programs, so whatever a failed compilation leaves behind is met by
  // the next one, and the clean-up comes after the last.
  zorvy_init (ZORVY_START_PLAIN);

  for (const std::string &program : programs)
  {
    // The sources run to hundreds of thousands of bytes; their first characters are enough to tell
    // which shape failed.
    SCOPED_TRACE (program.substr (0, 24));
    compile_once (program, NULL, false, &counts);
  }

  zorvy_cleanup ();
  // Of the 18 programs up to four may compile, which leaves room for shapes the parser handles
  // without nesting.
  EXPECT_GE (counts.failed, 14u);
}

} // namespace
