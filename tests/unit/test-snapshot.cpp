/* Snapshots: saving, the buffer layout, running copied and in place, merging, literal export. */
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "byte-code.h"
#include "ecma-globals.h"
#include "zorvy-snapshot.h"
#include "zorvy.h"

namespace
{

/* A snapshot's words and its exact size in bytes (the literal table ends on any even byte). */
struct snapshot_t
{
  // Whole 32-bit words keep the buffer aligned for the header and code structures read through it.
  // The vector can hold up to three bytes more than size, so API calls get size and not words.size
  // () * 4.
  std::vector<uint32_t> words;
  size_t size = 0;

  bool empty () const
  {
    return size == 0;
  }
  const uint32_t *data () const
  {
    return words.data ();
  }
  uint32_t &operator[] (size_t index)
  {
    return words[index];
  }
};

// Gives each test its own engine run: the engine starts before the body and is cleaned up after
// it, so a test has to release its values before it ends. The helpers are static and keep nothing
// between calls except the scratch buffer in save.
class snapshot_test : public ::testing::Test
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

  // The pointer is valid only as long as the string. A literal passed here becomes a temporary
  // that lives until the end of the full expression, which covers the API call but not a pointer
  // kept in a variable.
  static const zorvy_char_t *chars (const std::string &text)
  {
    return (const zorvy_char_t *) text.data ();
  }

  /* The words of a snapshot; empty when saving failed. */
  static snapshot_t save (const std::string &source, uint32_t flags = 0, const char *args_p = NULL)
  {
    // Static, since 65536 words are 256 KiB, a lot for a stack frame. Every save overwrites it, so
    // the result has to be copied out before returning.
    static uint32_t buffer[1 << 16];
    // With args_p the source is saved as a function body with these parameter names; with NULL it
    // is saved as a script.
    const size_t size = zorvy_parse_and_save_snapshot_with_args (chars (source),
                                                                 source.size (),
                                                                 (const zorvy_char_t *) args_p,
                                                                 args_p != NULL ? strlen (args_p) : 0,
                                                                 flags,
                                                                 buffer,
                                                                 sizeof (buffer));
    snapshot_t snapshot;
    // Rounds up to whole words: 42 bytes take (42 + 3) / 4 = 11 words. A failed save has size 0
    // and leaves the vector empty.
    snapshot.words.assign (buffer, buffer + (size + 3) / 4);
    snapshot.size = size;
    return snapshot;
  }

  static size_t bytes (const snapshot_t &snapshot)
  {
    return snapshot.size;
  }

  /* The text of a value (released), or "error:<kind>:<message>" for an error value. */
  static std::string text (zorvy_api_value_t value)
  {
    std::string prefix;

    if (zorvy_value_has_error_flag (value))
    {
      // The value without the flag is a reference of its own, so both it and the flagged value are
      // released, the former only after its message has been read.
      const zorvy_api_value_t error = zorvy_get_value_without_error_flag (value);
      zorvy_release_value (value);
      prefix = "error:" + std::to_string ((int) zorvy_get_error_type (error)) + ":";

      const zorvy_api_value_t name = zorvy_create_string ((const zorvy_char_t *) "message");
      // From here value holds the message, so the conversion below serves errors and plain results
      // alike. An error without a message gives only the prefix, such as "error:3:".
      value = zorvy_get_property (error, name);
      zorvy_release_value (name);
      zorvy_release_value (error);
    }

    const zorvy_api_value_t string = zorvy_value_to_string (value);
    zorvy_release_value (value);
    // The string is sized first and then filled in place, without a terminating zero. An empty
    // result is fine too, as &result[0] is valid for an empty std::string.
    std::string result (zorvy_get_string_size (string), '\0');
    zorvy_string_to_char_buffer (string, (zorvy_char_t *) &result[0], (zorvy_size_t) result.size ());
    zorvy_release_value (string);
    return prefix + result;
  }

  // Runs one function of the snapshot and returns its result as text. With copy false the engine
  // works on the words of the snapshot itself, so these have to stay alive and unchanged during
  // the run.
  static std::string exec (const snapshot_t &snapshot, bool copy, size_t index = 0)
  {
    return text (zorvy_exec_snapshot_at (snapshot.data (), bytes (snapshot), index, copy));
  }
};

const zorvy_snapshot_head_t *
head (const snapshot_t &snapshot)
{
  return (const zorvy_snapshot_head_t *) snapshot.data ();
}

TEST_F (snapshot_test, header_and_literal_table_of_a_global_script)
{
  const snapshot_t snapshot = save ("var a = 1.5;");
  ASSERT_FALSE (snapshot.empty ());

  EXPECT_EQ (memcmp (snapshot.data (), "ZRVY", 4), 0);
  EXPECT_EQ (head (snapshot)->format_version, 10u);
  EXPECT_EQ (head (snapshot)->feature_flags, ZORVY_SNAPSHOT_OWN_FLAGS); /* 0x100 with 64-bit numbers, 0x300 with 32-bit ones */
  EXPECT_EQ (head (snapshot)->number_of_funcs, 1u);
  // The header is six 32-bit words when there is one function: magic, version, feature flags,
  // literal table offset, function count and one function offset. So the code starts at byte 6 * 4
  // = 24, which is also a multiple of 8.
  EXPECT_EQ (head (snapshot)->function_offsets[0], 24u);

  /* "a" (size, byte, padding), then 1.5 in the build's number width. */
  const uint32_t table = head (snapshot)->lit_table_offset;
  const uint8_t *table_p = (const uint8_t *) snapshot.data () + table;
  // The 4 covers two size bytes, the one character and one padding byte that brings the next entry
  // to an even offset. With 64-bit numbers the table is 4 + 8 = 12 bytes long.
  EXPECT_EQ (bytes (snapshot), table + 4 + sizeof (ecma_number_t));
  EXPECT_EQ (table_p[0] + 256 * table_p[1], 1);
  EXPECT_EQ (table_p[2], 'a');
  ecma_number_t number;
  // Copied bytewise because the table is only aligned to 4 bytes, which is not enough to read a
  // 64-bit number through a pointer.
  memcpy (&number, table_p + 4, sizeof (number));
  EXPECT_EQ (number, (ecma_number_t) 1.5);

  // Blocks start at multiples of 8, which leaves the low bit of an offset free to mark eval code:
  // 24 | 1 = 25.
  EXPECT_EQ (head (save ("var a = 1.5;", ZORVY_SNAPSHOT_WRITE_AS_EVAL))->function_offsets[0], 25u);
}

// Compares three runs of each saved script with one expected text. The sources differ in what they
// put into the snapshot: number and string literals, nested functions, parameters, strict and eval
// code, accessors, exceptions and regular expressions.
TEST_F (snapshot_test, scripts_run_the_same_copied_and_from_the_buffer)
{
  std::string many = "var s = 0;";
  // Adds 600 different string literals, more than an 8-bit literal index can reach, so the wider
  // code form is covered as well. The lengths add up to 10 * 2 + 90 * 3 + 500 * 4 = 2290.
  for (int i = 0; i < 600; i++)
  {
    many += " s += 'k" + std::to_string (i) + "'.length;";
  }
  many += " s";

  const struct
  {
    std::string source;
    uint32_t flags;
    const char *expected;
  } cases[] = {
    { "var a = 1.5; a * 2", 0, "3" },
    { "function mk (n) { return function (x) { return x + n; }; } mk (40) (2)", 0, "42" },
    { "'abc' + 'def' + 'abc'.length", 0, "abcdef3" },
    { "var n = [2.5, -0, 0.25, 0x7fff]; 1 / n[1] + ':' + n[2] + ':' + (n[0] + n[3])", 0, "-Infinity:0.25:32769.5" },
    { "var fact = function f (n) { return n <= 1 ? 1 : n * f (n - 1); }; fact (5)", 0, "120" },
    { "function f (a, b) { arguments[0] = 5; return a + b; } f (1, 2)", 0, "7" },
    { "function g (a, a) { return a + arguments.length; } g (1, 2)", 0, "4" },
    { "var x = 3; eval ('x * 2')", 0, "6" },
    { "var s = 0; for (var k in { a: 1, b: 2 }) s++; try { throw 5; } catch (e) { s += e; } finally { s += 10 } s", 0, "17" },
    { "var o = { p: 2 }; with (o) { p = p * 21; } o.p", 0, "42" },
    { "(function () { return this === undefined; }) ()", ZORVY_SNAPSHOT_WRITE_STRICT, "true" },
    { "'use strict'; (function () { return typeof this; }) ()", 0, "undefined" },
    { "var q = 5; q + 1", ZORVY_SNAPSHOT_WRITE_AS_EVAL, "6" },
    { "var g = { get v () { return 7; } }; g.v", 0, "7" },
    { "throw new RangeError ('no')", 0, "error:3:no" },
    { "var r = /a+(b)/gi; r.exec ('xAaB')[1] + r.lastIndex + /x/m.multiline", 0, "B4true" },
    { many, 0, "2290" },
  };

  for (const auto &c : cases)
  {
    // Saved once for all three runs. The in-place runs share the same words, so a run that left a
    // change in them would show up in the second one.
    const snapshot_t snapshot = save (c.source, c.flags);
    ASSERT_FALSE (snapshot.empty ()) << c.source;
    EXPECT_EQ (exec (snapshot, true), c.expected) << c.source;
    EXPECT_EQ (exec (snapshot, false), c.expected) << c.source;
    EXPECT_EQ (exec (snapshot, false), c.expected) << c.source; /* a second run of the same buffer */
  }
}

TEST_F (snapshot_test, regular_expressions_are_saved_as_their_pattern)
{
  const snapshot_t snapshot = save ("/ab+c/i");
  ASSERT_FALSE (snapshot.empty ());
  EXPECT_EQ (head (snapshot)->feature_flags, ZORVY_SNAPSHOT_OWN_FLAGS | ZORVY_SNAPSHOT_HAS_REGEXP);

  /* The entry after the script's block: size in 8-byte units, pattern size, flags, pattern. */
  const uint8_t *base_p = (const uint8_t *) snapshot.data ();
  // block_size counts 8-byte units, so this steps over the script's block to the entry behind it.
  const size_t entry = 24 + ((const cbc_code_header_t *) (base_p + 24))->block_size * 8u;
  const uint16_t *head_p = (const uint16_t *) (base_p + entry);
  // Three 16-bit fields and four pattern bytes are 10 bytes, rounded up to 16, which is two units.
  EXPECT_EQ (head_p[0], 2u);
  EXPECT_EQ (head_p[1], 4u);
  EXPECT_EQ (head_p[2], 0x4u);
  EXPECT_EQ (memcmp (base_p + entry + 6, "ab+c", 4), 0);
  EXPECT_EQ (exec (snapshot, true), "/ab+c/i");

  /* A pattern that no longer compiles refuses the snapshot and leaves nothing loaded. */
  snapshot_t bad = snapshot;
  // The replacement has the same length, so the sizes and offsets stay right and only the unclosed
  // group can cause the refusal.
  memcpy ((uint8_t *) bad.words.data () + entry + 6, "ab(c", 4);
  EXPECT_EQ (exec (bad, false), "error:6:Invalid snapshot format");

  static uint32_t buffer[256];
  // A static snapshot cannot hold a regular expression, so the save returns 0.
  EXPECT_EQ (zorvy_parse_and_save_static_snapshot (chars ("/a/"), 3, true, false, buffer, sizeof (buffer)), 0u);
}

TEST_F (snapshot_test, copied_code_no_longer_needs_the_buffer)
{
  snapshot_t snapshot = save ("function inner (x) { return x * 2 + 0.5; } return inner (a) + 'z'", 0, "a");
  ASSERT_FALSE (snapshot.empty ());

  const zorvy_api_value_t func = zorvy_load_function_snapshot_at (snapshot.data (), bytes (snapshot), 0, true);
  ASSERT_TRUE (zorvy_value_is_function (func));
  // Overwrites header, code and literals before the first call. Only a function that owns copies
  // of its code, of the nested function and of 0.5 and 'z' can still return 20 * 2 + 0.5 followed
  // by 'z'.
  std::fill (snapshot.words.begin (), snapshot.words.end (), 0xA5A5A5A5u);

  const zorvy_api_value_t arg = zorvy_create_number (20);
  const zorvy_api_value_t undefined = zorvy_create_undefined ();
  EXPECT_EQ (text (zorvy_call_function (func, undefined, &arg, 1)), "40.5z");
  zorvy_release_value (arg);
  zorvy_release_value (undefined);
  zorvy_release_value (func);
}

TEST_F (snapshot_test, function_snapshot_takes_its_parameters)
{
  static uint32_t buffer[1024];
  const size_t size = zorvy_parse_and_save_function_snapshot (chars ("return a + b"), 12, chars ("a, b"), 4, false,
                                                              buffer, sizeof (buffer));
  ASSERT_GT (size, 0u);

  // The in-place load comes first, so the copying load also shows that the buffer is still usable
  // after an earlier load, call and release.
  for (const bool copy : { false, true })
  {
    const zorvy_api_value_t func = zorvy_load_function_snapshot_at (buffer, size, 0, copy);
    ASSERT_TRUE (zorvy_value_is_function (func));
    const zorvy_api_value_t args[2] = { zorvy_create_number (1), zorvy_create_number (2) };
    const zorvy_api_value_t undefined = zorvy_create_undefined ();
    EXPECT_EQ (text (zorvy_call_function (func, undefined, args, 2)), "3");
    zorvy_release_value (args[0]);
    zorvy_release_value (args[1]);
    zorvy_release_value (undefined);
    zorvy_release_value (func);
  }
}

// The refused sources need a literal that must be stored in a table: the name x, the number 1.5 or
// an empty parameter name. Names such as length and small integers are encoded directly in the
// code and pass.
TEST_F (snapshot_test, static_snapshots_hold_only_direct_literals_and_run_in_place)
{
  static uint32_t buffer[1024];

  EXPECT_EQ (zorvy_parse_and_save_static_snapshot (chars ("var x = 1;"), 10, true, false, buffer, sizeof (buffer)), 0u);
  EXPECT_EQ (zorvy_parse_and_save_static_snapshot (chars ("length = 1.5;"), 13, true, false, buffer, sizeof (buffer)),
             0u);
  /* A repeated parameter leaves an empty name, which static code cannot hold. */
  EXPECT_EQ (zorvy_parse_and_save_static_function_snapshot (chars ("return arguments[0]"), 19, chars ("length, length"),
                                                            14, false, buffer, sizeof (buffer)),
             0u);

  const size_t size = zorvy_parse_and_save_static_snapshot (chars ("length = 5;"), 11, true, false, buffer, sizeof (buffer));
  ASSERT_GT (size, 0u);
  // The table offset equals the total size, so there is no literal table at all.
  EXPECT_EQ (((const zorvy_snapshot_head_t *) buffer)->lit_table_offset, size);
  // Six words are 24 bytes, so this is the script's block, which carries the static mark.
  EXPECT_NE (((const ecma_compiled_code_t *) (buffer + 6))->status_flags & CBC_CODE_FLAGS_STATIC_FUNCTION, 0u);

  // Static code runs only in place; asking for a copy gives an error of kind 1 with an empty
  // message.
  EXPECT_EQ (text (zorvy_exec_snapshot (buffer, size, true)), "error:1:");
  EXPECT_EQ (text (zorvy_exec_snapshot (buffer, size, false)), "5");
  // Reads the global that the in-place run assigned, which shows that the code had its effect and
  // did not just return 5.
  EXPECT_EQ (text (zorvy_eval (chars ("length"), 6, false)), "5");

  const size_t func_size = zorvy_parse_and_save_static_function_snapshot (chars ("return length + name"), 20,
                                                                          chars ("length, name"), 12, false, buffer,
                                                                          sizeof (buffer));
  ASSERT_GT (func_size, 0u);
  const zorvy_api_value_t func = zorvy_load_function_snapshot_at (buffer, func_size, 0, false);
  const zorvy_api_value_t args[2] = { zorvy_create_number (1), zorvy_create_number (2) };
  const zorvy_api_value_t undefined = zorvy_create_undefined ();
  EXPECT_EQ (text (zorvy_call_function (func, undefined, args, 2)), "3");
  zorvy_release_value (args[0]);
  zorvy_release_value (args[1]);
  zorvy_release_value (undefined);
  zorvy_release_value (func);
}

TEST_F (snapshot_test, failed_saves_leave_nothing_behind)
{
  const std::string source = "function f () { return 'x' + 2.5; } f ()";
  const snapshot_t snapshot = save (source);
  ASSERT_FALSE (snapshot.empty ());

  /* Every shorter buffer fails, whether the code or the literal table does not fit. */
  static uint32_t buffer[256];
  // The size passed is only a claim about the buffer, so the snapshot of this source has to stay
  // within the real 1024 bytes. Enlarge the buffer if the source grows.
  for (size_t size = 0; size < bytes (snapshot); size++)
  {
    EXPECT_EQ (zorvy_parse_and_save_snapshot (chars (source), source.size (), true, false, buffer, size), 0u) << size;
  }
  EXPECT_EQ (zorvy_parse_and_save_snapshot (chars (source), source.size (), true, false, NULL, 0), 0u);

  EXPECT_EQ (zorvy_parse_and_save_snapshot (chars ("var = ;"), 7, true, false, buffer, sizeof (buffer)), 0u);
  EXPECT_EQ (text (zorvy_eval (chars ("1 + 1"), 5, false)), "2"); /* no error was left pending */
}

// A function literal is stored as the byte distance from the block that refers to it to the block
// it names. Zero therefore means the function itself, here f used inside f, and cannot be mistaken
// for a nested function, which lies at a positive distance.
TEST_F (snapshot_test, nested_entries_hold_their_distance_and_the_self_entry_zero)
{
  const snapshot_t snapshot = save ("var g = function f () { return f; };");
  ASSERT_FALSE (snapshot.empty ());

  const uint8_t *base_p = (const uint8_t *) snapshot.data ();
  const cbc_header_u8_form_t *top_p = (const cbc_header_u8_form_t *) (base_p + 24);
  // Exactly one function literal is expected, so the slot read below is the only one of its kind.
  ASSERT_EQ (top_p->literal_range_end - top_p->const_literal_range_end, 1);

  const uint32_t *top_literals_p = (const uint32_t *) (top_p + 1);
  // The literal words follow the header, but literal indexes start after the registers. So
  // register_end is subtracted to turn an index into a position in the array.
  const uint32_t distance = top_literals_p[top_p->const_literal_range_end - top_p->register_end];
  EXPECT_EQ (distance, top_p->header.block_size * 8u); /* the nested block follows right after */

  const cbc_header_u8_form_t *nested_p = (const cbc_header_u8_form_t *) (base_p + 24 + distance);
  const uint32_t *nested_literals_p = (const uint32_t *) (nested_p + 1);
  EXPECT_EQ (nested_literals_p[nested_p->const_literal_range_end - nested_p->register_end], 0u);
}

TEST_F (snapshot_test, refused_buffers_give_the_named_errors)
{
  const snapshot_t good = save ("6 * 7");
  ASSERT_EQ (exec (good, false), "42");

  const std::string format = "error:6:Invalid snapshot format";
  const std::string version = "error:6:Invalid snapshot version or unsupported features present";

  EXPECT_EQ (text (zorvy_exec_snapshot (NULL, 100, false)), format);
  // 24 bytes hold just the header and no code.
  EXPECT_EQ (text (zorvy_exec_snapshot (good.data (), 24, false)), format);

  const struct
  {
    // Index of the 32-bit header word to replace: 0 is the magic, 1 the version, 2 the feature
    // flags, 3 the literal table offset, 4 the function count and 5 the first function offset. The
    // magic reads as 0x5956525A in little-endian order, so the first case changes only its lowest
    // byte.
    size_t word;
    uint32_t value;
    std::string expected;
  } cases[] = {
    { 0, 0x5956525Bu, version },
    { 1, 9, version },
    { 2, 0x102, version },
    { 3, (uint32_t) bytes (good) + 4, version }, /* the table past the end */
    { 3, 26, format }, /* a table offset that is no multiple of 4 */
    { 4, 0, "error:3:" },
    { 5, 0x10000, format }, /* past the code */
    { 5, 16, format }, /* inside the header */
  };

  for (const auto &c : cases)
  {
    // A fresh copy for each case, so only one word is wrong at a time and the error can be traced
    // to it.
    snapshot_t bad = good;
    bad[c.word] = c.value;
    EXPECT_EQ (exec (bad, false), c.expected) << c.word << " " << c.value;
  }

  // The snapshot has one function, so index 1 is out of range. A function count of 0 gives the
  // same error above, as then even index 0 is out of range.
  EXPECT_EQ (exec (good, false, 1), "error:3:");
  EXPECT_EQ (text (zorvy_load_function_snapshot_at (good.data (), bytes (good), 1, false)), "error:3:");
}

// Damages single bytes of a valid block and expects the loader to refuse it before running it.
TEST_F (snapshot_test, blocks_that_the_compiler_cannot_make_are_refused)
{
  const snapshot_t good = save ("var a = 1; a = a + 2.5; a");
  ASSERT_EQ (exec (good, false), "3.5");

  /* Byte offsets of the script's block at 24 in its 8-bit head form. */
  const struct
  {
    // Byte offset from the start of the snapshot, written as 24 plus the position inside the
    // block. The source has to stay small enough for the 8-bit header form, or these positions
    // would hit other fields.
    size_t offset;
    uint8_t value;
    const char *why;
  } cases[] = {
    { 24 + 2, 2, "refs other than 1" },
    { 24 + 5, 0x01, "the static flag in a normal snapshot" },
    { 24 + 5, 0x02, "a status bit the compiler never sets" },
    { 24 + 6, 0, "a stack limit the code exceeds" },
    { 24 + 7, 9, "more parameters than registers" },
    { 24 + 11, 200, "a literal table past the block" },
    { 24 + 12, 0xF7, "a literal offset past the table" },
  };

  for (const auto &c : cases)
  {
    snapshot_t bad = good;
    ((uint8_t *) bad.words.data ())[c.offset] = c.value;
    EXPECT_EQ (exec (bad, false), "error:6:Invalid snapshot format") << c.why;
  }

  /* Instructions only the loader writes or none at all, and a pop of an empty stack. */
  const cbc_header_u8_form_t *top_p = (const cbc_header_u8_form_t *) ((const uint8_t *) good.data () + 24);
  // The byte code starts after the header and one 32-bit word for each literal; registers take no
  // word, so they are subtracted.
  const size_t code = 24 + sizeof (cbc_header_u8_form_t) + 4u * (top_p->literal_range_end - top_p->register_end);

  for (const uint8_t first : { (uint8_t) CBC_SET_BYTECODE_PTR, (uint8_t) CBC_END, (uint8_t) CBC_EXT_OPCODE,
                               (uint8_t) CBC_POP, (uint8_t) CBC_RETURN, (uint8_t) CBC_BREAKPOINT_ENABLED })
  {
    snapshot_t bad = good;
    uint8_t *code_p = (uint8_t *) bad.words.data () + code;
    code_p[0] = first;
    // Completes CBC_EXT_OPCODE, which is a prefix and takes its actual opcode from the next byte.
    code_p[1] = CBC_EXT_NOP;
    EXPECT_EQ (exec (bad, false), "error:6:Invalid snapshot format") << (int) first;
    // The copying load has to check the code just as the in-place one does.
    EXPECT_EQ (exec (bad, true), "error:6:Invalid snapshot format") << (int) first;
  }
}

/* ------------------------------------------------------------------ merging */

std::string
merge (const std::vector<const snapshot_t *> &inputs, snapshot_t &out, size_t out_size)
{
  // Merges the inputs into out and returns "ok" or the error text. The input pointers are taken
  // before out is resized, so out must not be one of the inputs. On failure out.words has been
  // cleared while out.size keeps its earlier value.
  std::vector<const uint32_t *> buffers;
  std::vector<size_t> sizes;

  for (const snapshot_t *input_p : inputs)
  {
    buffers.push_back (input_p->data ());
    sizes.push_back (input_p->size);
  }

  out.words.assign ((out_size + 3) / 4, 0);
  // A start value that is no real message: it would show up in the result if a merge failed
  // without naming a cause, and a successful merge has to replace it with a null pointer.
  const char *error_p = "unset";
  const size_t size = zorvy_merge_snapshots (buffers.data (), sizes.data (), inputs.size (), out.words.data (), out_size,
                                             &error_p);
  if (size == 0)
  {
    return error_p;
  }

  EXPECT_EQ (error_p, nullptr);
  out.size = size;
  return "ok";
}

TEST_F (snapshot_test, merged_functions_run_by_index_and_share_literals)
{
  const snapshot_t first = save ("var shared = 'common text'; shared + 1.25");
  const snapshot_t second = save ("var other = 'common text'; other.length + 0.5", ZORVY_SNAPSHOT_WRITE_AS_EVAL);
  snapshot_t merged;

  ASSERT_EQ (merge ({ &first, &second }, merged, 4096), "ok");
  EXPECT_EQ (head (merged)->number_of_funcs, 2u);
  EXPECT_EQ (head (merged)->feature_flags, ZORVY_SNAPSHOT_OWN_FLAGS); /* 0x100 with 64-bit numbers, 0x300 with 32-bit ones */

  // The code area of an input lies between its 24-byte header and its literal table, and its
  // length is carried over unchanged into the merged snapshot.
  const uint32_t first_code = head (first)->lit_table_offset - 24;
  const uint32_t second_code = head (second)->lit_table_offset - 24;
  // Two functions need 5 + 2 = 7 header words, 28 bytes, rounded up to 32 to keep the code on a
  // multiple of 8.
  EXPECT_EQ (head (merged)->function_offsets[0], 32u);
  // The second block follows the first one directly and keeps the low bit that marks it as eval
  // code.
  EXPECT_EQ (head (merged)->function_offsets[1], (32u + first_code) | 1u);
  EXPECT_EQ (head (merged)->lit_table_offset, 32u + first_code + second_code);

  /* "common text" is stored once: the merged table is smaller than both together. */
  const size_t first_table = bytes (first) - head (first)->lit_table_offset;
  const size_t second_table = bytes (second) - head (second)->lit_table_offset;
  // The entry saved once less is two size bytes, 11 characters and one padding byte, 14 bytes in
  // all.
  EXPECT_EQ (bytes (merged) - head (merged)->lit_table_offset, first_table + second_table - 14);

  for (const bool copy : { false, true })
  {
    EXPECT_EQ (exec (merged, copy, 0), "common text1.25");
    EXPECT_EQ (exec (merged, copy, 1), "11.5");
    EXPECT_EQ (exec (merged, copy, 2), "error:3:");
  }

  /* A merged snapshot merges again, its function offsets kept. */
  snapshot_t again;
  ASSERT_EQ (merge ({ &merged, &first }, again, 4096), "ok");
  // The two functions of merged come first and keep their indexes, so the added one gets index 2.
  EXPECT_EQ (head (again)->number_of_funcs, 3u);
  EXPECT_EQ (exec (again, false, 1), "11.5");
  EXPECT_EQ (exec (again, false, 2), "common text1.25");
}

TEST_F (snapshot_test, merged_code_area_follows_the_function_offsets)
{
  const snapshot_t one = save ("1");
  snapshot_t merged;

  ASSERT_EQ (merge ({ &one, &one, &one }, merged, 4096), "ok");
  // Three functions fill 5 + 3 = 8 words, exactly 32 bytes. A fourth makes it 36 bytes, which the
  // next check expects to be rounded up to 40.
  EXPECT_EQ (head (merged)->function_offsets[0], 32u);
  ASSERT_EQ (merge ({ &one, &one, &one, &one }, merged, 4096), "ok");
  EXPECT_EQ (head (merged)->function_offsets[0], 40u);
  EXPECT_EQ (exec (merged, false, 3), "1");
}

TEST_F (snapshot_test, merge_failures_name_their_cause)
{
  const snapshot_t first = save ("'some text' + 1.5");
  const snapshot_t second = save ("'more text' + 2.5");
  snapshot_t merged;

  EXPECT_EQ (merge ({ &first }, merged, 4096), "at least two snapshots must be passed");

  snapshot_t short_input = first;
  // Below the 24 bytes of the smallest header.
  short_input.size = 20;
  EXPECT_EQ (merge ({ &first, &short_input }, merged, 4096), "invalid snapshot file");

  snapshot_t old = second;
  old[1] = 9;
  EXPECT_EQ (merge ({ &first, &old }, merged, 4096), "invalid snapshot version or unsupported features present");

  snapshot_t no_functions = second;
  no_functions[4] = 0;
  EXPECT_EQ (merge ({ &first, &no_functions }, merged, 4096), "invalid snapshot file");

  snapshot_t empty_code = second;
  // A table that starts right after the header leaves no room for code.
  empty_code[3] = 24;
  EXPECT_EQ (merge ({ &first, &empty_code }, merged, 4096), "invalid snapshot file");

  snapshot_t bad_literal = second;
  bad_literal[3] += 4; /* the table starts inside it, so its literals no longer resolve */
  EXPECT_EQ (merge ({ &first, &bad_literal }, merged, 4096), "invalid snapshot file");

  // End of the merged code area: the 32-byte header for two functions plus both code lengths. The
  // two sizes tried next fail at different stages, each with its own message: at code_end nothing
  // is left for a literal table, and four bytes more are too few for the literals.
  const size_t code_end = 32 + (head (first)->lit_table_offset - 24) + (head (second)->lit_table_offset - 24);
  EXPECT_EQ (merge ({ &first, &second }, merged, code_end), "output buffer is too small");
  EXPECT_EQ (merge ({ &first, &second }, merged, code_end + 4), "buffer is too small");
  // The same inputs still merge after all the failures, so none of them changed the inputs.
  EXPECT_EQ (merge ({ &first, &second }, merged, 4096), "ok");
}

/* ----------------------------------------------------------- literal export */

std::string
literals (const std::string &source, bool is_c_format, size_t size = 4096)
{
  // Holds 4096 bytes, the default size; a larger size argument would let the export write past the
  // end. A failed export writes 0 bytes and gives an empty string.
  static uint32_t buffer[1024];
  const size_t written =
    zorvy_parse_and_save_literals ((const zorvy_char_t *) source.data (), source.size (), false, buffer, size, is_c_format);
  return std::string ((const char *) buffer, written);
}

TEST_F (snapshot_test, literal_export_lists_identifier_names_shortest_first)
{
  const std::string source = "var foo = 'bar', x; function baz () { return foo; }";

  // Names of equal length are in byte order. The string 'bar' is listed too, since its text has
  // the form of an identifier.
  EXPECT_EQ (literals (source, false), "1 x\n3 bar\n3 baz\n3 foo\n");
  EXPECT_EQ (literals (source, true),
             "zorvy_length_t literal_count = 4;\n\n"
             "zorvy_char_ptr_t literals[4] =\n{\n"
             "  \"x\",\n  \"bar\",\n  \"baz\",\n  \"foo\"\n"
             "};\n\n"
             "zorvy_length_t literal_sizes[4] =\n{\n"
             "  1 /* x */,\n  3 /* bar */,\n  3 /* baz */,\n  3 /* foo */\n"
             "};\n");

  // None of these qualify: length and prototype are names the engine already has, 1.5 is a number,
  // and 'a b', '1x' and '5' are not valid identifiers.
  EXPECT_EQ (literals ("length = prototype + 1.5 + 'a b' + '1x' + '5';", false), "");
  EXPECT_EQ (literals ("var = ;", false), "");
  // The list takes 4 + 3 * 6 = 22 bytes. One byte less gives nothing at all, not a shortened list.
  EXPECT_EQ (literals (source, false, 21), "");
  EXPECT_EQ (literals (source, false, 22), "1 x\n3 bar\n3 baz\n3 foo\n");
  // The escapes are resolved and the size counts UTF-8 bytes, not characters: 2 + 1 + 2 = 5 for
  // three characters.
  EXPECT_EQ (literals ("var \\u00e9t\\u00e9 = 1", false), "5 \xc3\xa9t\xc3\xa9\n");
}

} // namespace
