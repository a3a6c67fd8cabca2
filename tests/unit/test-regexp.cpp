/* Regexp compiler: the programs it writes, the cache that shares them, the listing, and syntax errors. */
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "ecma-exceptions.h"
#include "ecma-gc.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"
#include "ecma-objects.h"
#include "ecma-regexp-object.h"
#include "re-compiler.h"
#include "zcontext.h"
#include "zorvy-port.h"

namespace
{
// Checks compiled regular expressions from the outside: the exact bytes of a program, its group
// counts, its size, its sharing through the cache and its text listing. Tests run in an engine
// started and stopped around them, so cache slots and heap figures do not depend on the test
// before. Most go through compile(), which hands back a program with a reference that release()
// must give up before cleanup. The exec test works one level higher, on a regexp object, and the
// last one calls the case-folding function directly.
class regexp_test : public ::testing::Test
{
protected:
  void SetUp () override
  {
    zorvy_init (ZORVY_START_PLAIN);
  }

  void TearDown () override
  {
    zorvy_cleanup (); /* the collection at cleanup empties the cache; the heap must end empty */
  }

  static ecma_string_t *pattern (const char *text_p)
  {
    // The length comes from strlen, so a pattern here cannot contain a NUL character. The caller
    // owns the new string and has to deref it.
    return ecma_new_ecma_string_from_utf8 ((const lit_utf8_octet_t *) text_p, (lit_utf8_byte_count_t) strlen (text_p));
  }

  /* Compiles and returns the block with the caller's reference, or NULL on a syntax error (which is dropped). */
  static const re_compiled_code_t *compile (const char *text_p, uint16_t flags = 0)
  {
    ecma_string_t *pattern_p = pattern (text_p);
    // Starts as NULL so that the check on the error path can tell that a failed compilation left
    // the output pointer alone.
    const re_compiled_code_t *bytecode_p = NULL;
    const ecma_value_t result = re_compile_bytecode (&bytecode_p, pattern_p, flags);
    // Dropped before the result is looked at, so the success and the error path both leave without
    // the test's reference to the pattern.
    ecma_deref_ecma_string (pattern_p);

    if (ecma_is_value_error_mark (result))
    {
      EXPECT_EQ (bytecode_p, nullptr);
      // The error value stays in the context until somebody takes it. Freeing it and putting
      // undefined back stops it from reaching the next compilation, and from counting as used heap
      // in the test that compares allocated sizes.
      ecma_free_value (ZORVY_CONTEXT (ecma_pending_error_value));
      ZORVY_CONTEXT (ecma_pending_error_value) = ECMA_VALUE_UNDEFINED;
      return NULL;
    }
    EXPECT_EQ (result, ECMA_VALUE_EMPTY);
    return bytecode_p;
  }

  static void release (const re_compiled_code_t *bytecode_p)
  {
    ecma_bytecode_deref ((ecma_compiled_code_t *) &bytecode_p->header);
  }

  /* The byte code after the header, up to and including RE_OP_EOF at the end of the program. */
  static std::vector<uint8_t> code_of (const re_compiled_code_t *bytecode_p, size_t length)
  {
    // Code begins directly behind the fixed-size header structure. The length is the caller's,
    // because the block is rounded up and its size does not tell where the program ends.
    const uint8_t *start_p = (const uint8_t *) bytecode_p + sizeof (re_compiled_code_t);
    return std::vector<uint8_t> (start_p, start_p + length);
  }
};

// Both macros expand to a comma-separated run of bytes for use inside an initializer list. U32
// writes the lowest byte first, so U32 (17) gives 17, 0, 0, 0. CH writes a two-byte unit with a
// zero high byte, which limits it to characters up to 0xff.
#define U32(v) (uint8_t) ((v) & 0xff), (uint8_t) (((v) >> 8) & 0xff), (uint8_t) (((v) >> 16) & 0xff), (uint8_t) ((v) >> 24)
#define CH(c) (uint8_t) (c), 0

struct layout_case_t
{
  const char *pattern_p;
  uint16_t flags;
  std::vector<uint8_t> code;
  // Counts two entries per capturing group, its start and its end, and the whole match is a group
  // too. A pattern without parentheses therefore has 2, and "(a)" has 4.
  uint32_t num_of_captures;
  uint32_t num_of_non_captures;
};

TEST_F (regexp_test, programs_have_the_documented_layout)
{
  // Offsets count the bytes that follow the operand. In "a*" the iterator takes 1 + 3 * 4 = 13
  // bytes, CHAR 3 and MATCH 1, hence 17 at the start and 4 for the iterator's body. In "(a)" the
  // group end is 1 + 4 * 4 = 17 bytes long, and its back offset of 24 = 17 + 3 + 4 leads to the
  // alternative length, behind the group index. In "(?:a)?" the skip offset is also 24, but counts
  // forward over that same stretch to the end of the group.
  const layout_case_t cases[] = {
    { "a", 0, { RE_OP_SAVE_AT_START, U32 (3), RE_OP_CHAR, CH ('a'), RE_OP_SAVE_AND_MATCH, RE_OP_EOF }, 2, 0 },
    { "a|b",
      0,
      { RE_OP_SAVE_AT_START, U32 (3), RE_OP_CHAR, CH ('a'), RE_OP_ALTERNATIVE, U32 (3), RE_OP_CHAR, CH ('b'),
        RE_OP_SAVE_AND_MATCH, RE_OP_EOF },
      2,
      0 },
    { "a*",
      0,
      { RE_OP_SAVE_AT_START, U32 (17), RE_OP_GREEDY_ITERATOR, U32 (0), U32 (0xFFFFFFFFu), U32 (4), RE_OP_CHAR,
        CH ('a'), RE_OP_MATCH, RE_OP_SAVE_AND_MATCH, RE_OP_EOF },
      2,
      0 },
    /* Ignoring case stores the canonical (upper-case) unit. */
    { "b", RE_FLAG_CASE_FOLD, { RE_OP_SAVE_AT_START, U32 (3), RE_OP_CHAR, CH ('B'), RE_OP_SAVE_AND_MATCH, RE_OP_EOF }, 2, 0 },
    /* A capturing group: start, index, alternative length, body, end with index, min, max and back offset. */
    { "(a)",
      0,
      { RE_OP_SAVE_AT_START, U32 (29), RE_OP_CAPTURE_GROUP_START, U32 (1), U32 (3), RE_OP_CHAR, CH ('a'),
        RE_OP_CAPTURE_GREEDY_GROUP_END, U32 (1), U32 (1), U32 (1), U32 (24), RE_OP_SAVE_AND_MATCH, RE_OP_EOF },
      4,
      0 },
    /* Minimum 0 adds the skip offset to the continuation. */
    { "(?:a)?",
      0,
      { RE_OP_SAVE_AT_START, U32 (33), RE_OP_NON_CAPTURE_GREEDY_ZERO_GROUP_START, U32 (0), U32 (24), U32 (3),
        RE_OP_CHAR, CH ('a'), RE_OP_NON_CAPTURE_GREEDY_GROUP_END, U32 (0), U32 (0), U32 (1), U32 (24),
        RE_OP_SAVE_AND_MATCH, RE_OP_EOF },
      2,
      1 },
    { "[a-c]",
      0,
      { RE_OP_SAVE_AT_START, U32 (9), RE_OP_CHAR_CLASS, U32 (1), CH ('a'), CH ('c'), RE_OP_SAVE_AND_MATCH, RE_OP_EOF },
      2,
      0 },
    { "\\d",
      0,
      { RE_OP_SAVE_AT_START, U32 (9), RE_OP_CHAR_CLASS, U32 (1), CH ('0'), CH ('9'), RE_OP_SAVE_AND_MATCH, RE_OP_EOF },
      2,
      0 },
  };

  for (const layout_case_t &test_case : cases)
  {
    SCOPED_TRACE (test_case.pattern_p);
    const re_compiled_code_t *bytecode_p = compile (test_case.pattern_p, test_case.flags);
    // Fatal on purpose: the checks below read through the pointer.
    ASSERT_NE (bytecode_p, nullptr);

    EXPECT_EQ (bytecode_p->header.status_flags, test_case.flags);
    EXPECT_EQ (bytecode_p->num_of_captures, test_case.num_of_captures);
    EXPECT_EQ (bytecode_p->num_of_non_captures, test_case.num_of_non_captures);
    EXPECT_EQ (code_of (bytecode_p, test_case.code.size ()), test_case.code);
    // block_size counts units of 8 bytes, so it is scaled before the comparison with the block
    // step, which is in bytes.
    EXPECT_EQ ((size_t) bytecode_p->header.block_size * 8 % REGEXP_BYTECODE_BLOCK_SIZE, 0u);
    release (bytecode_p);
  }
}

TEST_F (regexp_test, group_counts)
{
  // Nested groups count separately: "((a)(b))" has three groups plus the whole match, 4 * 2 = 8.
  // Lookaheads of both kinds count as non-capturing groups. A back reference adds one
  // non-capturing group as well, whether it stands before or after the group it names.
  const struct
  {
    const char *pattern_p;
    uint32_t num_of_captures;
    uint32_t num_of_non_captures;
  } cases[] = {
    { "(a)|b", 4, 0 },    { "(?:a)", 2, 1 },   { "(?=a)", 2, 1 },      { "(?!a)", 2, 1 },
    { "\\1(a)", 4, 1 },   { "(a)\\1", 4, 1 },  { "((a)(b))", 8, 0 },   { "(?:(?:a)(b))*", 4, 2 },
  };

  for (const auto &test_case : cases)
  {
    SCOPED_TRACE (test_case.pattern_p);
    const re_compiled_code_t *bytecode_p = compile (test_case.pattern_p);
    ASSERT_NE (bytecode_p, nullptr);
    EXPECT_EQ (bytecode_p->num_of_captures, test_case.num_of_captures);
    EXPECT_EQ (bytecode_p->num_of_non_captures, test_case.num_of_non_captures);
    release (bytecode_p);
  }
}

TEST_F (regexp_test, syntax_errors_leave_nothing_behind)
{
  const char *const bad[] = { "(", ")", "a{2,1}", "(a){2,1}", "{2}", "a**", "[z-a]", "\\01", "a{x}", "[", "\\" };
  EXPECT_EQ (compile (bad[0]), nullptr); /* brings the error built-ins into being */
  // Collects what the first failure left unreachable, so that the baseline taken next holds just
  // what lasts, including the error built-ins. Without the warm-up compilation their creation
  // would look like a leak.
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  const size_t allocated = ZORVY_CONTEXT (zmem_heap_allocated_size);

  for (const char *text_p : bad)
  {
    SCOPED_TRACE (text_p);
    EXPECT_EQ (compile (text_p), nullptr);
  }

  // Errors dropped in the loop may still occupy the heap until a collection, so one has to run
  // before the sizes can be compared.
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  EXPECT_EQ (ZORVY_CONTEXT (zmem_heap_allocated_size), allocated);

  for (uint32_t i = 0; i < RE_CACHE_SLOT_COUNT; i++)
  {
    EXPECT_EQ (ZORVY_CONTEXT (re_cache_slots)[i], nullptr); /* a failed compilation leaves the cache alone */
  }
}

TEST_F (regexp_test, large_programs_grow_in_whole_steps)
{
  std::string text;

  for (int i = 0; i < 200; i++)
  {
    text += "ab";
  }

  const re_compiled_code_t *bytecode_p = compile (text.c_str ());
  ASSERT_NE (bytecode_p, nullptr);

  const size_t capacity = (size_t) bytecode_p->header.block_size * 8;
  EXPECT_EQ (capacity % REGEXP_BYTECODE_BLOCK_SIZE, 0u);
  // The 400 characters take 3 bytes each. The other 7 bytes are the opening instruction with its
  // offset (5), SAVE_AND_MATCH and EOF. Together with the upper bound below, this demands the
  // smallest whole number of steps that holds the program.
  EXPECT_GE (capacity, sizeof (re_compiled_code_t) + 400 * 3 + 7);
  EXPECT_LT (capacity, sizeof (re_compiled_code_t) + 400 * 3 + 7 + REGEXP_BYTECODE_BLOCK_SIZE);
  release (bytecode_p);
}

TEST_F (regexp_test, the_cache_shares_programs_by_pattern_and_flags)
{
  const re_compiled_code_t *first_p = compile ("x+y");
  const re_compiled_code_t *second_p = compile ("x+y");
  const re_compiled_code_t *other_flags_p = compile ("x+y", RE_FLAG_GLOBAL_SEARCH);

  EXPECT_EQ (first_p, second_p);
  EXPECT_EQ (first_p->header.refs, 3u); /* two callers and the cache */
  // The pattern text is the same, so the flags alone must keep the two programs apart.
  EXPECT_NE (first_p, other_flags_p);

  // first_p and second_p are the same block, yet both calls are needed, one for each reference
  // handed out. The cache's own reference remains afterwards.
  release (first_p);
  release (second_p);
  release (other_flags_p);

  /* Programs only the cache holds go with the next collection. */
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);

  for (uint32_t i = 0; i < RE_CACHE_SLOT_COUNT; i++)
  {
    EXPECT_EQ (ZORVY_CONTEXT (re_cache_slots)[i], nullptr);
  }
}

TEST_F (regexp_test, a_full_cache_is_overwritten_round_robin)
{
  // Holding a reference to every program keeps replaced ones alive. Otherwise a freed block could
  // be handed out again and the pointer comparisons below could match by accident.
  const re_compiled_code_t *held[RE_CACHE_SLOT_COUNT + 2];

  for (uint32_t i = 0; i < RE_CACHE_SLOT_COUNT + 2; i++)
  {
    const std::string text = "p" + std::to_string (i);
    held[i] = compile (text.c_str ());
    ASSERT_NE (held[i], nullptr);
  }

  /* Slots were taken from the last free one down; then the ninth and tenth replaced slots 0 and 1. */
  EXPECT_EQ (ZORVY_CONTEXT (re_cache_slots)[0], held[RE_CACHE_SLOT_COUNT]);
  EXPECT_EQ (ZORVY_CONTEXT (re_cache_slots)[1], held[RE_CACHE_SLOT_COUNT + 1]);
  EXPECT_EQ (ZORVY_CONTEXT (re_cache_next_slot), 2u);

  for (const re_compiled_code_t *bytecode_p : held)
  {
    release (bytecode_p);
  }
}

TEST_F (regexp_test, the_listing_names_every_instruction)
{
  // SetUp started the engine without the dump option, which is given at init, so it has to be
  // restarted. TearDown then cleans up this second engine.
  zorvy_cleanup ();
  zorvy_init (ZORVY_START_DUMP_REGEXP_CODE);

  const zorvy_port_log_level_t level = zorvy_port_default_get_log_level ();
  zorvy_port_default_set_log_level (ZORVY_PORT_LOG_DEBUG);
  ::testing::internal::CaptureStderr ();

  const re_compiled_code_t *bytecode_p = compile ("a|[b-c]*?", RE_FLAG_LINE_ANCHORS);

  const std::string listing = ::testing::internal::GetCapturedStderr ();
  // Put back before the first assertion that can leave the test, so a failure does not leave debug
  // logging on.
  zorvy_port_default_set_log_level (level);

  ASSERT_NE (bytecode_p, nullptr);
  // ALTERNATIVE 23 covers the iterator (13 bytes), the class with one range (9) and MATCH (1), and
  // the iterator's 10 is the last two of these. The unlimited maximum 0xFFFFFFFF is printed as -1,
  // and class bounds as decimal units, 98-99 for b-c.
  EXPECT_EQ (listing,
             "8 2 0 | RE_START 3, CHAR a, ALTERNATIVE 23, NON_GREEDY_ITERATOR 0, -1, 10, CHAR_CLASS 1 98-99, MATCH, "
             "RE_END, EOF\n");
  release (bytecode_p);
}

TEST_F (regexp_test, exec_can_ignore_the_global_flag)
{
  ecma_string_t *pattern_p = pattern ("b");
  ecma_string_t *flags_p = pattern ("g");
  const ecma_value_t regexp = ecma_op_create_regexp_object (pattern_p, flags_p);
  ecma_deref_ecma_string (pattern_p);
  ecma_deref_ecma_string (flags_p);
  ASSERT_TRUE (ecma_is_value_object (regexp));

  ecma_object_t *regexp_p = ecma_get_object_from_value (regexp);
  ecma_string_t *input_p = pattern ("abcab");
  const ecma_value_t input = ecma_make_string_value (input_p);
  ecma_string_t *last_index_name_p = ecma_get_magic_string (LIT_MAGIC_STRING_LAST_INDEX);

  // "abcab" has its matches at 1 and 4. Starting from 3 separates the two modes: a search that
  // honours lastIndex can find only the one at 4.
  const ecma_value_t three = ecma_make_integer_value (3);
  ecma_free_value (ecma_op_object_put (regexp_p, last_index_name_p, three, true));

  /* Ignoring the flag: the search starts at 0 and lastIndex stays as it was. */
  ecma_value_t result = ecma_regexp_exec_helper (regexp, input, true);
  ASSERT_TRUE (ecma_is_value_object (result));
  ecma_value_t index = ecma_op_object_get_by_magic_id (ecma_get_object_from_value (result), LIT_MAGIC_STRING_INDEX);
  EXPECT_EQ (index, ecma_make_integer_value (1));
  ecma_free_value (result);

  ecma_value_t last_index = ecma_op_object_get (regexp_p, last_index_name_p);
  EXPECT_EQ (last_index, three);

  /* Honouring it: the search starts at lastIndex and moves it past the match. */
  result = ecma_regexp_exec_helper (regexp, input, false);
  ASSERT_TRUE (ecma_is_value_object (result));
  index = ecma_op_object_get_by_magic_id (ecma_get_object_from_value (result), LIT_MAGIC_STRING_INDEX);
  EXPECT_EQ (index, ecma_make_integer_value (4));
  ecma_free_value (result);

  last_index = ecma_op_object_get (regexp_p, last_index_name_p);
  // The match at 4 is one unit long, so lastIndex becomes 4 + 1 = 5.
  EXPECT_EQ (last_index, ecma_make_integer_value (5));

  /* An object of another class is refused. */
  const ecma_value_t plain = ecma_make_object_value (ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL));
  EXPECT_EQ (ecma_regexp_exec_helper (plain, input, false), ECMA_VALUE_ERROR_MARK);
  // The refusal left an error pending; it is dropped here in the same way as in compile().
  ecma_free_value (ZORVY_CONTEXT (ecma_pending_error_value));
  ZORVY_CONTEXT (ecma_pending_error_value) = ECMA_VALUE_UNDEFINED;
  ecma_free_value (plain);

  ecma_deref_ecma_string (input_p);
  ecma_free_value (regexp);
}

TEST_F (regexp_test, canonical_units)
{
  // The second argument switches folding on. '[' lies between the upper-case and lower-case ASCII
  // letters and must not move, while 0x00e9 and 0x03c2 show that folding reaches beyond ASCII.
  EXPECT_EQ (re_canonicalize ('a', true), 'A');
  EXPECT_EQ (re_canonicalize ('a', false), 'a');
  EXPECT_EQ (re_canonicalize ('[', true), '[');
  EXPECT_EQ (re_canonicalize (0x00e9, true), 0x00c9);
  EXPECT_EQ (re_canonicalize (0x0131, true), 0x0131); /* dotless i folds onto ASCII I: kept */
  EXPECT_EQ (re_canonicalize (0x00df, true), 0x00df); /* sharp s grows to two units: kept */
  EXPECT_EQ (re_canonicalize (0x03c2, true), 0x03a3);
}
} // namespace
