/* Regexp compiler: turns a pattern into a compiled program and keeps recent programs in a cache. */
#include "re-compiler.h"

#include <string.h>

#include "ecma-exceptions.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"
#include "ecma-regexp-object.h"
#include "zmem.h"
#include "zorvy-port.h"

/* Groups may nest this deep; the compiler and the matcher recurse once per level. */
#define RE_MAX_GROUP_DEPTH 512u

/* A program's block size is kept in 16 bits of 8-byte units, so the whole
 * block stays below 512 KiB; the margin covers the last token's code. */
#define RE_MAX_BLOCK_BYTES ((size_t) UINT16_MAX * 8u)
// The block limit is 65535 * 8 = 524280 bytes; less two growth steps, the 20-byte header and 64
// more, 523684 are left for code. The limit is tested between tokens and before each class range,
// so the margin has to take whatever is written after the last test, the program's closing opcodes
// and header included.
#define RE_MAX_CODE_BYTES (RE_MAX_BLOCK_BYTES - 2u * REGEXP_BYTECODE_BLOCK_SIZE - sizeof (re_compiled_code_t) - 64u)

// The slots live in the context, while the loops and indexes here run to RE_CACHE_SLOT_COUNT, so
// the two counts must agree.
static_assert (RE_CACHE_SLOT_COUNT == ZCONTEXT_RE_CACHE_SLOTS);

// Patterns beyond the size or depth limit fail as a syntax error, just like malformed ones.
static ecma_value_t
re_too_large_error (void)
{
  return ecma_raise_syntax_error (NULL);
}

// Callback for re_parse_char_class: writes one range as two code units and counts it in
// num_of_classes. It returns nothing, so it can report a full program only through is_too_large,
// which the compiler tests once the class is parsed.
extern "C" void
re_char_class_add_range (void *re_ctx_p, lit_code_unit_t start, lit_code_unit_t end)
{
  re_compiler_ctx_t *ctx_p = (re_compiler_ctx_t *) re_ctx_p;

  /* A class may name more ranges than a program can hold; past the limit
   * they are counted but not kept, and the compiler refuses the pattern. */
  if (re_get_bytecode_length (ctx_p->bytecode_ctx_p) > RE_MAX_CODE_BYTES)
  {
    ctx_p->is_too_large = true;
    return;
  }

  re_append_char (ctx_p->bytecode_ctx_p, start);
  re_append_char (ctx_p->bytecode_ctx_p, end);
  ctx_p->parser_ctx_p->num_of_classes++;
}

// Puts an iterator in front of the atom that starts at the given offset and runs to the end of the
// program. The bounds come from current_token. For ".{2,5}" the atom is RE_OP_PERIOD plus
// RE_OP_MATCH, so a 13-byte head with 2, 5 and length 2 goes before it.
extern "C" ecma_value_t
re_wrap_atom_with_iterator (re_compiler_ctx_t *re_ctx_p, uint32_t new_atom_start_offset)
{
  const uint32_t qmin = re_ctx_p->current_token.qmin;
  const uint32_t qmax = re_ctx_p->current_token.qmax;

  // An atom that matches exactly once stays bare, with neither an iterator nor a closing
  // RE_OP_MATCH.
  if (qmin == 1 && qmax == 1)
  {
    return ECMA_VALUE_EMPTY;
  }

  // Refuses bounds such as {3,2}. RE_ITERATOR_INFINITE is the largest uint32_t, so an open maximum
  // always passes.
  if (qmax < qmin)
  {
    return ecma_raise_syntax_error (NULL);
  }

  // Ends the repeated atom and must come before the length is taken, since atom_length covers it.
  re_append_opcode (re_ctx_p->bytecode_ctx_p, RE_OP_MATCH);

  const uint32_t atom_length = re_get_bytecode_length (re_ctx_p->bytecode_ctx_p) - new_atom_start_offset;
  uint8_t head[1 + 3 * sizeof (uint32_t)];

  head[0] = (uint8_t) (re_ctx_p->current_token.greedy ? RE_OP_GREEDY_ITERATOR : RE_OP_NON_GREEDY_ITERATOR);
  memcpy (head + 1, &qmin, sizeof (uint32_t));
  memcpy (head + 5, &qmax, sizeof (uint32_t));
  memcpy (head + 9, &atom_length, sizeof (uint32_t));

  // The head is inserted in one piece, so the atom behind it is moved only once.
  re_bytecode_list_insert (re_ctx_p->bytecode_ctx_p, new_atom_start_offset, head, sizeof (head));
  return ECMA_VALUE_EMPTY;
}

// Encloses the code from group_start_offset to the end of the program in a start and an end
// opcode. That code must begin with the length word of its first alternative. The bounds are those
// of current_token, which after a parsed body is the token that closed the group, not the one that
// opened it.
extern "C" ecma_value_t
re_insert_into_group (re_compiler_ctx_t *re_ctx_p, uint32_t group_start_offset, uint32_t idx, bool is_capturable)
{
  const uint32_t qmin = re_ctx_p->current_token.qmin;
  const uint32_t qmax = re_ctx_p->current_token.qmax;
  const bool greedy = re_ctx_p->current_token.greedy;
  re_bytecode_ctx_t *bc_ctx_p = re_ctx_p->bytecode_ctx_p;

  if (qmax < qmin)
  {
    return ecma_raise_syntax_error (NULL);
  }

  re_op_t start_opcode;
  re_op_t end_opcode;

  if (is_capturable)
  {
    // A minimum of 0 needs its own start opcode, because only that form carries the extra word for
    // skipping the group.
    start_opcode = qmin == 0 ? (greedy ? RE_OP_CAPTURE_GREEDY_ZERO_GROUP_START : RE_OP_CAPTURE_NON_GREEDY_ZERO_GROUP_START)
                             : RE_OP_CAPTURE_GROUP_START;
    end_opcode = greedy ? RE_OP_CAPTURE_GREEDY_GROUP_END : RE_OP_CAPTURE_NON_GREEDY_GROUP_END;
  }
  else
  {
    start_opcode = qmin == 0 ? (greedy ? RE_OP_NON_CAPTURE_GREEDY_ZERO_GROUP_START
                                       : RE_OP_NON_CAPTURE_NON_GREEDY_ZERO_GROUP_START)
                             : RE_OP_NON_CAPTURE_GROUP_START;
    end_opcode = greedy ? RE_OP_NON_CAPTURE_GREEDY_GROUP_END : RE_OP_NON_CAPTURE_NON_GREEDY_GROUP_END;
  }

  uint8_t head[1 + sizeof (uint32_t)];
  head[0] = (uint8_t) start_opcode;
  memcpy (head + 1, &idx, sizeof (uint32_t));
  re_bytecode_list_insert (bc_ctx_p, group_start_offset, head, sizeof (head));

  // Where the body now begins, after the 5 bytes of opcode and index.
  const uint32_t body_start_offset = group_start_offset + (uint32_t) sizeof (head);

  re_append_opcode (bc_ctx_p, end_opcode);
  re_append_u32 (bc_ctx_p, idx);
  re_append_u32 (bc_ctx_p, qmin);
  re_append_u32 (bc_ctx_p, qmax);

  /* From the point after the end's operands back to the first length word. */
  const uint32_t body_length = re_get_bytecode_length (bc_ctx_p) - body_start_offset;
  // For "(.)*" the body starts at offset 6 and the code ends at 24, so body_length is 18 and the
  // word holds 22. Once the skip word below is in, the group ends at 32, and 32 - 22 = 10 is where
  // the first length word then stands.
  re_append_jump_offset (bc_ctx_p, body_length);

  // This has to come after the end opcode is complete, as the distance covers all of it. In the
  // same example the word at offset 6 holds 22, leading from offset 10 to 32.
  if (qmin == 0)
  {
    /* From the point after it to the continuation: the same distance. */
    re_insert_u32 (bc_ctx_p, body_start_offset, body_length + (uint32_t) sizeof (uint32_t));
  }

  return ECMA_VALUE_EMPTY;
}

// Wraps code that is not yet in the form of a group body, namely a lookahead or a backreference.
// It first puts a length word in front, as if the code were a group's only alternative, then adds
// the non-capturing group opcodes. A backreference is an opcode and one operand, so its length
// word is 5.
extern "C" ecma_value_t
re_insert_group_with_offset (re_compiler_ctx_t *re_ctx_p, uint32_t group_start_offset, uint32_t idx)
{
  const uint32_t body_length = re_get_bytecode_length (re_ctx_p->bytecode_ctx_p) - group_start_offset;
  re_insert_u32 (re_ctx_p->bytecode_ctx_p, group_start_offset, body_length);
  return re_insert_into_group (re_ctx_p, group_start_offset, idx, false);
}

/* Closes the alternative that starts at the offset with its length word. */
static void
re_insert_alternative_length (re_compiler_ctx_t *re_ctx_p, uint32_t alternative_offset)
{
  re_bytecode_ctx_t *bc_ctx_p = re_ctx_p->bytecode_ctx_p;
  // The length is taken before the insertion, so it does not count its own four bytes. In ".|.."
  // the words are 1 and 2, each leading from just behind the word to the end of its alternative.
  re_insert_u32 (bc_ctx_p, alternative_offset, re_get_bytecode_length (bc_ctx_p) - alternative_offset);
}

/* The body of a group up to its ")": one level deeper, bounded. */
static ecma_value_t
re_parse_group_body (re_compiler_ctx_t *re_ctx_p)
{
  // Tested before the increment, so 512 nested levels compile and the next one is refused.
  if (re_ctx_p->depth >= RE_MAX_GROUP_DEPTH)
  {
    return re_too_large_error ();
  }

  re_ctx_p->depth++;
  const ecma_value_t ret_value = re_parse_alternative (re_ctx_p, false);
  // Undone on failure too, so depth always equals the number of open groups.
  re_ctx_p->depth--;
  return ret_value;
}

// Compiles tokens up to the end of the pattern, if expect_eof is set, or up to the ")" of the
// current group. Groups and lookaheads recurse through re_parse_group_body, and their opcodes are
// put around the body once it is complete. Positions are kept as offsets because the buffer may
// move at any write. On an error the partial code stays in the buffer for re_compile_bytecode to
// free.
extern "C" ecma_value_t
re_parse_alternative (re_compiler_ctx_t *re_ctx_p, bool expect_eof)
{
  re_bytecode_ctx_t *bc_ctx_p = re_ctx_p->bytecode_ctx_p;
  uint32_t alternative_offset = re_get_bytecode_length (bc_ctx_p);

  while (true)
  {
    // Tested once per token, so the code can pass the limit by no more than one token's output,
    // which the margin in RE_MAX_CODE_BYTES allows for.
    if (re_get_bytecode_length (bc_ctx_p) > RE_MAX_CODE_BYTES)
    {
      return re_too_large_error ();
    }

    ecma_value_t ret_value = re_parse_next_token (re_ctx_p->parser_ctx_p, &re_ctx_p->current_token);

    if (ecma_is_value_error_mark (ret_value))
    {
      return ret_value;
    }

    // The start of this token's code; iterator and group heads are inserted here after the atom
    // has been written.
    const uint32_t new_atom_start_offset = re_get_bytecode_length (bc_ctx_p);
    // This points into the shared context, so after a nested group is parsed it shows that group's
    // closing token.
    re_token_t *token_p = &re_ctx_p->current_token;

    switch (token_p->type)
    {
      case RE_TOK_START_CAPTURE_GROUP:
      {
        // Numbered before the body is compiled, so groups count by their opening parenthesis: in
        // "((a)b)" the outer group is 1 and the inner one 2.
        const uint32_t idx = re_ctx_p->num_of_captures++;
        zorvy_port_log (ZORVY_PORT_LOG_TRACE, "Compile a capture group start (idx: %u)\n", (unsigned) idx);

        ret_value = re_parse_group_body (re_ctx_p);

        if (!ecma_is_value_error_mark (ret_value))
        {
          ret_value = re_insert_into_group (re_ctx_p, new_atom_start_offset, idx, true);
        }
        break;
      }
      case RE_TOK_START_NON_CAPTURE_GROUP:
      {
        // Non-capturing groups are numbered apart from the capturing ones, starting at 0;
        // lookaheads and backreferences draw from the same counter.
        const uint32_t idx = re_ctx_p->num_of_non_captures++;
        zorvy_port_log (ZORVY_PORT_LOG_TRACE, "Compile a non-capture group start (idx: %u)\n", (unsigned) idx);

        ret_value = re_parse_group_body (re_ctx_p);

        if (!ecma_is_value_error_mark (ret_value))
        {
          ret_value = re_insert_into_group (re_ctx_p, new_atom_start_offset, idx, false);
        }
        break;
      }
      case RE_TOK_CHAR:
      {
        zorvy_port_log (ZORVY_PORT_LOG_TRACE,
                        "Compile character token: %c, qmin: %u, qmax: %u\n",
                        (char) (token_p->value & 0xff),
                        (unsigned) token_p->qmin,
                        (unsigned) token_p->qmax);

        re_append_opcode (bc_ctx_p, RE_OP_CHAR);
        // With RE_FLAG_CASE_FOLD the program holds the canonical form, so input has to be
        // canonicalized the same way before it is compared.
        re_append_char (bc_ctx_p,
                        re_canonicalize ((lit_code_unit_t) token_p->value, (re_ctx_p->flags & RE_FLAG_CASE_FOLD) != 0));
        ret_value = re_wrap_atom_with_iterator (re_ctx_p, new_atom_start_offset);
        break;
      }
      case RE_TOK_PERIOD:
      {
        zorvy_port_log (ZORVY_PORT_LOG_TRACE, "Compile a period\n");
        re_append_opcode (bc_ctx_p, RE_OP_PERIOD);
        ret_value = re_wrap_atom_with_iterator (re_ctx_p, new_atom_start_offset);
        break;
      }
      case RE_TOK_ALTERNATIVE:
      {
        zorvy_port_log (ZORVY_PORT_LOG_TRACE, "Compile an alternative\n");
        // The alternative must be closed before RE_OP_ALTERNATIVE is written, or its length would
        // include that opcode. The next alternative starts right behind the opcode.
        re_insert_alternative_length (re_ctx_p, alternative_offset);
        re_append_opcode (bc_ctx_p, RE_OP_ALTERNATIVE);
        alternative_offset = re_get_bytecode_length (bc_ctx_p);
        break;
      }
      case RE_TOK_ASSERT_START:
      {
        zorvy_port_log (ZORVY_PORT_LOG_TRACE, "Compile a start assertion\n");
        // Assertions of this kind have no operands and get no iterator, so a single byte is all
        // they add.
        re_append_opcode (bc_ctx_p, RE_OP_ASSERT_START);
        break;
      }
      case RE_TOK_ASSERT_END:
      {
        zorvy_port_log (ZORVY_PORT_LOG_TRACE, "Compile an end assertion\n");
        re_append_opcode (bc_ctx_p, RE_OP_ASSERT_END);
        break;
      }
      case RE_TOK_ASSERT_WORD_BOUNDARY:
      {
        zorvy_port_log (ZORVY_PORT_LOG_TRACE, "Compile a word boundary assertion\n");
        re_append_opcode (bc_ctx_p, RE_OP_ASSERT_WORD_BOUNDARY);
        break;
      }
      case RE_TOK_ASSERT_NOT_WORD_BOUNDARY:
      {
        zorvy_port_log (ZORVY_PORT_LOG_TRACE, "Compile a not word boundary assertion\n");
        re_append_opcode (bc_ctx_p, RE_OP_ASSERT_NOT_WORD_BOUNDARY);
        break;
      }
      case RE_TOK_ASSERT_START_POS_LOOKAHEAD:
      case RE_TOK_ASSERT_START_NEG_LOOKAHEAD:
      {
        // Read now because parsing the body overwrites current_token.
        const bool is_positive = token_p->type == RE_TOK_ASSERT_START_POS_LOOKAHEAD;
        const uint32_t idx = re_ctx_p->num_of_non_captures++;

        zorvy_port_log (ZORVY_PORT_LOG_TRACE,
                        is_positive ? "Compile a positive lookahead assertion\n"
                                    : "Compile a negative lookahead assertion\n");

        re_append_opcode (bc_ctx_p, is_positive ? RE_OP_LOOKAHEAD_POS : RE_OP_LOOKAHEAD_NEG);
        ret_value = re_parse_group_body (re_ctx_p);

        if (!ecma_is_value_error_mark (ret_value))
        {
          // Ends the lookahead's own code, before the group that encloses it is closed.
          re_append_opcode (bc_ctx_p, RE_OP_MATCH);
          ret_value = re_insert_group_with_offset (re_ctx_p, new_atom_start_offset, idx);
        }
        break;
      }
      case RE_TOK_BACKREFERENCE:
      {
        const uint32_t backref = token_p->value;
        const uint32_t idx = re_ctx_p->num_of_non_captures++;

        zorvy_port_log (ZORVY_PORT_LOG_TRACE, "Compile a backreference: %u\n", (unsigned) backref);

        // Whether the group exists can be judged only at the end of the pattern, since "\1(a)"
        // names a group that opens later. The highest number is enough for that test.
        if (backref > re_ctx_p->highest_backref)
        {
          re_ctx_p->highest_backref = backref;
        }

        re_append_opcode (bc_ctx_p, RE_OP_BACKREFERENCE);
        re_append_u32 (bc_ctx_p, backref);
        ret_value = re_insert_group_with_offset (re_ctx_p, new_atom_start_offset, idx);
        break;
      }
      case RE_TOK_DIGIT:
      case RE_TOK_NOT_DIGIT:
      case RE_TOK_WHITE:
      case RE_TOK_NOT_WHITE:
      case RE_TOK_WORD_CHAR:
      case RE_TOK_NOT_WORD_CHAR:
      case RE_TOK_START_CHAR_CLASS:
      case RE_TOK_START_INV_CHAR_CLASS:
      {
        zorvy_port_log (ZORVY_PORT_LOG_TRACE, "Compile a character class\n");

        // Only an explicitly inverted class gets RE_OP_INV_CHAR_CLASS. The negated shorthands
        // share the plain opcode, so their ranges have to list the characters that match.
        re_append_opcode (bc_ctx_p,
                          token_p->type == RE_TOK_START_INV_CHAR_CLASS ? RE_OP_INV_CHAR_CLASS : RE_OP_CHAR_CLASS);
        // The number of ranges is known only after the parse, so its place is remembered and the
        // word inserted later, moving the ranges up by 4 bytes.
        const uint32_t count_offset = re_get_bytecode_length (bc_ctx_p);

        ret_value = re_parse_char_class (re_ctx_p->parser_ctx_p, re_char_class_add_range, re_ctx_p, token_p);

        // The class parser may succeed although ranges were dropped; the flag turns that into an
        // error before a wrong count is written.
        if (!ecma_is_value_error_mark (ret_value) && re_ctx_p->is_too_large)
        {
          ret_value = re_too_large_error ();
        }

        if (!ecma_is_value_error_mark (ret_value))
        {
          re_insert_u32 (bc_ctx_p, count_offset, re_ctx_p->parser_ctx_p->num_of_classes);
          ret_value = re_wrap_atom_with_iterator (re_ctx_p, new_atom_start_offset);
        }
        break;
      }
      case RE_TOK_END_GROUP:
      {
        zorvy_port_log (ZORVY_PORT_LOG_TRACE, "Compile a group end\n");

        if (expect_eof)
        {
          return ecma_raise_syntax_error (NULL); /* ")" without "(" */
        }

        // Closes the last or only alternative. The caller still has to add the group opcodes
        // around the body.
        re_insert_alternative_length (re_ctx_p, alternative_offset);
        return ECMA_VALUE_EMPTY;
      }
      case RE_TOK_EOF:
      {
        if (!expect_eof)
        {
          return ecma_raise_syntax_error (NULL); /* an unclosed group */
        }

        re_insert_alternative_length (re_ctx_p, alternative_offset);
        return ECMA_VALUE_EMPTY;
      }
      default:
      {
        ZORVY_UNREACHABLE ();
      }
    }

    if (ecma_is_value_error_mark (ret_value))
    {
      return ret_value;
    }
  }
}

// Drops the programs that only the cache still holds: a count of 1 is the cache's own reference.
// Programs in use elsewhere have a higher count and keep their slots.
extern "C" void
re_cache_gc_run (void)
{
  for (uint32_t i = 0; i < RE_CACHE_SLOT_COUNT; i++)
  {
    re_compiled_code_t *cached_p = ZORVY_CONTEXT (re_cache_slots)[i];

    if (cached_p != NULL && cached_p->header.refs == 1)
    {
      // The slot is emptied first, so it does not point to a block that the next call may free.
      ZORVY_CONTEXT (re_cache_slots)[i] = NULL;
      ecma_bytecode_deref (&cached_p->header);
    }
  }
}

/* The index of a cached program for this pattern and these flags, or RE_CACHE_SLOT_COUNT;
 * the last free slot met is reported through free_idx_p. */
static uint32_t
re_find_bytecode_in_cache (ecma_string_t *pattern_str_p, uint16_t flags, uint32_t *free_idx_p)
{
  *free_idx_p = RE_CACHE_SLOT_COUNT;

  for (uint32_t i = 0; i < RE_CACHE_SLOT_COUNT; i++)
  {
    const re_compiled_code_t *cached_p = ZORVY_CONTEXT (re_cache_slots)[i];

    if (cached_p == NULL)
    {
      *free_idx_p = i;
      continue;
    }

    // The same text with other flags is another program, as case folding is already built into the
    // code. flags is compared unmasked, so it must have no bits outside RE_FLAGS_MASK or it will
    // not match.
    if ((cached_p->header.status_flags & RE_FLAGS_MASK) == flags
        && ecma_compare_ecma_strings (ecma_get_string_from_value (cached_p->pattern), pattern_str_p))
    {
      return i;
    }
  }

  return RE_CACHE_SLOT_COUNT;
}

// Hands out a program for the pattern, from the cache or newly compiled, with one reference that
// the caller must release. On failure the output is NULL, the error value is returned and the
// cache is left without a new entry.
extern "C" ecma_value_t
re_compile_bytecode (const re_compiled_code_t **out_bytecode_p, ecma_string_t *pattern_str_p, uint16_t flags)
{
  uint32_t free_idx;
  const uint32_t cache_idx = re_find_bytecode_in_cache (pattern_str_p, flags, &free_idx);

  if (cache_idx < RE_CACHE_SLOT_COUNT)
  {
    zorvy_port_log (ZORVY_PORT_LOG_TRACE, "RegExp is found in cache\n");
    re_compiled_code_t *cached_p = ZORVY_CONTEXT (re_cache_slots)[cache_idx];
    // The caller's reference, on top of the one the cache keeps.
    ecma_bytecode_ref (&cached_p->header);
    *out_bytecode_p = cached_p;
    return ECMA_VALUE_EMPTY;
  }

  zorvy_port_log (ZORVY_PORT_LOG_TRACE, "RegExp is NOT found in cache\n");

  lit_utf8_byte_count_t pattern_size;
  ecma_string_chars_flags_t chars_flags = 0;
  // The characters may be a temporary heap copy, as chars_flags tells. The parser reads them in
  // place, so they are released only after parsing.
  const lit_utf8_octet_t *pattern_start_p = ecma_string_get_chars (pattern_str_p, &pattern_size, &chars_flags);

  re_parser_ctx_t parser_ctx;
  parser_ctx.input_start_p = pattern_start_p;
  parser_ctx.input_end_p = pattern_start_p + pattern_size;
  parser_ctx.input_curr_p = pattern_start_p;
  parser_ctx.num_of_groups = -1;
  parser_ctx.num_of_classes = 0;

  re_bytecode_ctx_t bc_ctx;
  bc_ctx.block_start_p = NULL;
  bc_ctx.block_end_p = NULL;
  bc_ctx.current_p = NULL;

  re_compiler_ctx_t re_ctx;
  re_ctx.flags = flags;
  // Index 0 stands for the whole match, so the first group gets 1.
  re_ctx.num_of_captures = 1;
  re_ctx.num_of_non_captures = 0;
  re_ctx.highest_backref = 0;
  re_ctx.bytecode_ctx_p = &bc_ctx;
  re_ctx.parser_ctx_p = &parser_ctx;
  re_ctx.depth = 0;
  re_ctx.is_too_large = false;

  // Written first, so the length word of the first alternative ends up directly behind it, at
  // offset 1.
  re_append_opcode (&bc_ctx, RE_OP_SAVE_AT_START);

  ecma_value_t ret_value = re_parse_alternative (&re_ctx, true);

  // num_of_captures includes the whole match, so valid numbers are below it: "(a)\1" passes with 1
  // against 2, while "(a)\2" fails.
  if (!ecma_is_value_error_mark (ret_value) && re_ctx.highest_backref >= re_ctx.num_of_captures)
  {
    ret_value = ecma_raise_syntax_error ("Invalid backreference.\n");
  }

  if (!ecma_is_value_error_mark (ret_value))
  {
    re_append_opcode (&bc_ctx, RE_OP_SAVE_AND_MATCH);
    re_append_opcode (&bc_ctx, RE_OP_EOF);

    re_compiled_code_t re_compiled_code;
    memset (&re_compiled_code, 0, sizeof (re_compiled_code));
    // This first reference belongs to the caller; the cache takes its own further down.
    re_compiled_code.header.refs = 1;
    re_compiled_code.header.status_flags = flags;
    // The program keeps its pattern alive, because later cache searches compare against it.
    ecma_ref_ecma_string (pattern_str_p);
    re_compiled_code.pattern = ecma_make_string_value (pattern_str_p);
    // Two entries per capture: "(a)" has 2 captures with the whole match, so 4 is stored.
    re_compiled_code.num_of_captures = re_ctx.num_of_captures * 2;
    re_compiled_code.num_of_non_captures = re_ctx.num_of_non_captures;

    // The header goes in last, since its counts are final only now. It moves all code up by 20
    // bytes, which the relative lengths and jumps allow.
    re_bytecode_list_insert (&bc_ctx, 0, (const uint8_t *) &re_compiled_code, sizeof (re_compiled_code));
  }

  // Done on success and failure alike, before the paths part.
  if (chars_flags & ECMA_STRING_CHARS_HEAP_COPY)
  {
    zmem_heap_free_block ((void *) pattern_start_p, pattern_size);
  }

  if (ecma_is_value_error_mark (ret_value))
  {
    zorvy_port_log (ZORVY_PORT_LOG_TRACE, "RegExp compilation failed!\n");

    // Only the buffer has to be released, as the pattern reference is taken on success alone. The
    // free needs the capacity, not the written length.
    if (bc_ctx.block_start_p != NULL)
    {
      zmem_heap_free_block (bc_ctx.block_start_p, (size_t) (bc_ctx.block_end_p - bc_ctx.block_start_p));
    }

    *out_bytecode_p = NULL;
    return ret_value;
  }

  if (ZORVY_CONTEXT (api_init_flags) & ZORVY_START_DUMP_REGEXP_CODE)
  {
    re_dump_bytecode (&bc_ctx);
  }

  // The buffer itself becomes the program, unused tail included, so block_size has to describe the
  // whole allocation. Capacity grows in steps of 256, which makes it a whole number of 8-byte
  // units: 512 bytes are stored as 64.
  const size_t capacity = (size_t) (bc_ctx.block_end_p - bc_ctx.block_start_p);
  ZORVY_ASSERT (capacity <= RE_MAX_BLOCK_BYTES);

  re_compiled_code_t *re_compiled_code_p = (re_compiled_code_t *) bc_ctx.block_start_p;
  re_compiled_code_p->header.block_size = (uint16_t) (capacity >> ZMEM_ALIGNMENT_LOG);

  /* A collection while compiling may have emptied slots; the remembered free one stays free. */
  if (free_idx == RE_CACHE_SLOT_COUNT)
  {
    // The index is wrapped here, just before use, because the increment below may leave it one
    // past the last slot.
    if (ZORVY_CONTEXT (re_cache_next_slot) >= RE_CACHE_SLOT_COUNT)
    {
      ZORVY_CONTEXT (re_cache_next_slot) = 0;
    }

    // With no free slot found, entries are replaced in turn, whatever their use.
    free_idx = ZORVY_CONTEXT (re_cache_next_slot);
    zorvy_port_log (ZORVY_PORT_LOG_TRACE, "RegExp cache is full! Remove the element on idx: %d\n", (int) free_idx);

    re_compiled_code_t *old_p = ZORVY_CONTEXT (re_cache_slots)[free_idx];
    ZORVY_CONTEXT (re_cache_slots)[free_idx] = NULL;

    // The slot can be empty although the search found none free, because a collection during
    // compilation may have cleared it. The release drops only the cache's reference, so users of
    // the old program keep it.
    if (old_p != NULL)
    {
      ecma_bytecode_deref (&old_p->header);
    }

    ZORVY_CONTEXT (re_cache_next_slot)++;
  }

  zorvy_port_log (ZORVY_PORT_LOG_TRACE, "Insert bytecode into RegExp cache (idx: %d).\n", (int) free_idx);

  // The count is now 2, one for the caller and one for the cache, so re_cache_gc_run leaves the
  // program alone until the caller lets go.
  ecma_bytecode_ref (&re_compiled_code_p->header);
  ZORVY_CONTEXT (re_cache_slots)[free_idx] = re_compiled_code_p;

  *out_bytecode_p = re_compiled_code_p;
  return ECMA_VALUE_EMPTY;
}
