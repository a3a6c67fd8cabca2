/* RegExp objects: creation, own properties, the backtracking matcher and the exec step. */
#include "ecma-regexp-object.h"

#include <string.h>

#include "ecma-array-object.h"
#include "ecma-builtin-helpers.h"
#include "ecma-builtins.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-function-object.h"
#include "ecma-gc.h"
#include "ecma-helpers-conversion.h"
#include "ecma-helpers-number.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"
#include "ecma-objects.h"
#include "lit-char-helpers.h"
#include "lit-strings.h"
#include "zmem.h"
#include "zorvy-port.h"

/* Native stack the matcher may use, measured from the outermost call into the
 * engine: the calls' own budget and a quarter of a megabyte more, so a 1 MiB
 * stack still has room for the error that ends a too-deep match. */
#if defined(__SANITIZE_ADDRESS__)
/* Sanitizer frames are several times larger, and such builds run on large stacks. */
#define RE_MATCHER_STACK_LIMIT (4u * (ECMA_CALL_STACK_LIMIT + (uintptr_t) 256u * 1024u))
#else /* !__SANITIZE_ADDRESS__ */
// A distance, not an address: ecma_regexp_exec_helper subtracts it from the base of the call stack
// to get the lowest frame address at which a matcher call may still run.
#define RE_MATCHER_STACK_LIMIT (ECMA_CALL_STACK_LIMIT + (uintptr_t) 256u * 1024u)
#endif /* __SANITIZE_ADDRESS__ */

/* Matcher calls allowed for one start position: patterns that backtrack
 * exponentially end in a RangeError within a second or so instead of running
 * for ages, while a search that is only quadratic in the input stays legal. */
#define RE_MATCHER_STEP_LIMIT (1u << 25)

/* "source", "global", "ignoreCase" and "multiline" are neither writable, enumerable nor configurable. */
#define RE_PROPERTY_ATTR_NONE 0u

/* ------------------------------------------------------------ characters */

extern "C" ZORVY_ATTR_NOINLINE lit_code_unit_t
re_canonicalize (lit_code_unit_t ch, bool is_ignorecase)
{
  if (!is_ignorecase)
  {
    return ch;
  }

  // ASCII is folded by arithmetic without touching the case table: 'q' (0x71) minus 0x20 gives 'Q'
  // (0x51), and digits or punctuation come back unchanged.
  if (ch < 128)
  {
    if (ch >= LIT_CHAR_LOWERCASE_A && ch <= LIT_CHAR_LOWERCASE_Z)
    {
      return (lit_code_unit_t) (ch - (LIT_CHAR_LOWERCASE_A - LIT_CHAR_UPPERCASE_A));
    }
    return ch;
  }

  // Three units leave room for an upper-case form that grows. Such a result has a size other than
  // 1 and is dropped below, so folding maps one unit to exactly one unit, which the unit-by-unit
  // comparisons of the matcher depend on.
  lit_code_unit_t buffer[3];
  const uint32_t size = lit_char_to_upper_case (ch, buffer, 3);

  /* A non-ASCII unit never folds onto ASCII, and one that grows stays itself. */
  if (size == 1 && buffer[0] >= 128)
  {
    return buffer[0];
  }
  return ch;
}

/* The matcher's form: ASCII inline, the case table out of line. */
static inline lit_code_unit_t
re_canonical_unit (lit_code_unit_t ch, bool is_ignorecase)
{
  if (!is_ignorecase)
  {
    return ch;
  }
  // Must give the same answers as the ASCII branch of re_canonicalize, because bytecode units and
  // input units are compared for equality after folding.
  if (ch < 128)
  {
    return (ch >= LIT_CHAR_LOWERCASE_A && ch <= LIT_CHAR_LOWERCASE_Z)
             ? (lit_code_unit_t) (ch - (LIT_CHAR_LOWERCASE_A - LIT_CHAR_UPPERCASE_A))
             : ch;
  }
  return re_canonicalize (ch, true);
}

/* ---------------------------------------------------------------- matcher */

/* The matcher's locals never have their address taken, so that each level of
 * recursion costs a small frame in every build, sanitizers included. */

static inline uint32_t
re_read_u32 (const uint8_t *bc_p)
{
  uint32_t value;
  // Operands follow one-byte opcodes, so they can sit at any address. Copying the bytes avoids an
  // unaligned load, and the value is read in the machine's own byte order.
  memcpy (&value, bc_p, sizeof (value));
  return value;
}

// Reads a 16-bit operand of a character atom or one bound of a class range, copied bytewise for
// the same alignment reason as re_read_u32.
static inline lit_code_unit_t
re_read_unit_at (const uint8_t *bc_p)
{
  lit_code_unit_t value;
  memcpy (&value, bc_p, sizeof (value));
  return value;
}

/* The code unit at a position of the input and its byte size, as (size << 16) | unit;
 * the input is an engine string, so every unit takes one to three bytes. */
static inline uint32_t
re_read_input_unit (const lit_utf8_octet_t *str_p)
{
  // The lead byte alone decides the length, and the following bytes are read without a bounds
  // check, so str_p must stand at the start of a complete unit before the input's end. For the
  // bytes E2 82 AC the result is 0x320AC: size 3 in the high half and unit 0x20AC in the low half.
  const uint32_t c = str_p[0];

  if (c < 0x80)
  {
    return (1u << 16) | c;
  }
  if ((c & 0xE0) == 0xC0)
  {
    return (2u << 16) | ((c & 0x1F) << 6) | (str_p[1] & 0x3Fu);
  }
  return (3u << 16) | ((c & 0x0F) << 12) | ((str_p[1] & 0x3Fu) << 6) | (str_p[2] & 0x3Fu);
}

// These two take apart the packed result of re_read_input_unit: the low 16 bits are the unit and
// the bits above them its byte count.
#define RE_UNIT_OF(read) ((lit_code_unit_t) ((read) & 0xFFFFu))
#define RE_SIZE_OF(read) ((read) >> 16)

/* The start of the code unit before a position. */
static inline const lit_utf8_octet_t *
re_prev_unit_start (const lit_utf8_octet_t *str_p)
{
  // Steps back over continuation bytes (binary 10xxxxxx) until a lead byte is reached. There is no
  // lower bound here, so callers must make sure that at least one unit lies before str_p.
  do
  {
    str_p--;
  } while ((*str_p & 0xC0) == 0x80);
  return str_p;
}

/* Bytes of a one-unit atom: a character, a period or a class. */
static inline uint32_t
re_atom_size (const uint8_t *atom_p)
{
  // The result takes the matcher from an atom to the instruction after it. A character takes 3
  // bytes, a period 1, and a class 5 plus 4 per range, so a class with two ranges takes 13.
  // Anything that is not a character or a period is read as a class, so only one-unit atoms may be
  // passed.
  switch (atom_p[0])
  {
    case RE_OP_CHAR: return 1 + sizeof (lit_code_unit_t);
    case RE_OP_PERIOD: return 1;
    default: return 1 + sizeof (uint32_t) + re_read_u32 (atom_p + 1) * 2 * sizeof (lit_code_unit_t);
  }
}

/* Whether a unit lies in the ranges of a class (or outside them, for an inverted class).
 * Out of line: a leaf, so its registers never add to the matcher's recursive frame. */
static ZORVY_ATTR_NOINLINE bool
re_match_class (const uint8_t *atom_p, lit_code_unit_t curr_ch, bool is_ignorecase)
{
  ZORVY_ASSERT (atom_p[0] == RE_OP_CHAR_CLASS || atom_p[0] == RE_OP_INV_CHAR_CLASS);

  const uint32_t num_of_ranges = re_read_u32 (atom_p + 1);
  const uint8_t *range_p = atom_p + 1 + sizeof (uint32_t);
  const lit_code_unit_t ch = re_canonical_unit (curr_ch, is_ignorecase);
  bool is_match = false;

  // Each range is a pair of inclusive bounds, and a single character is a range whose bounds are
  // equal. The first hit ends the scan, since further ranges cannot change the answer.
  for (uint32_t i = 0; i < num_of_ranges; i++, range_p += 2 * sizeof (lit_code_unit_t))
  {
    const lit_code_unit_t ch1 = re_canonical_unit (re_read_unit_at (range_p), is_ignorecase);
    const lit_code_unit_t ch2 = re_canonical_unit (re_read_unit_at (range_p + sizeof (lit_code_unit_t)), is_ignorecase);

    if (ch >= ch1 && ch <= ch2)
    {
      is_match = true;
      break;
    }
  }

  // Comparing the two booleans flips the answer for an inverted class. With no ranges at all
  // is_match stays false, so a plain class matches nothing and an inverted one matches any unit.
  return is_match == (atom_p[0] == RE_OP_CHAR_CLASS);
}

/* The position after the unit at str_p when the one-unit atom at atom_p matches it, else NULL. */
static inline ZORVY_ATTR_ALWAYS_INLINE const lit_utf8_octet_t *
re_match_atom (const re_matcher_ctx_t *re_ctx_p, const uint8_t *atom_p, const lit_utf8_octet_t *str_p)
{
  // No atom matches at the end of the input, not even an inverted class. This check also protects
  // the read of the next unit below.
  if (str_p >= re_ctx_p->input_end_p)
  {
    return NULL;
  }

  const bool is_ignorecase = (re_ctx_p->flags & RE_FLAG_CASE_FOLD) != 0;
  const uint32_t read = re_read_input_unit (str_p);
  const lit_code_unit_t curr_ch = RE_UNIT_OF (read);
  bool is_match;

  switch (atom_p[0])
  {
    case RE_OP_CHAR:
    {
      // Only the input unit is folded here. With RE_FLAG_CASE_FOLD set, the unit in the bytecode
      // must already be in canonical form: a stored 'a' would never equal an input 'a', which has
      // become 'A' by now.
      is_match = re_canonical_unit (curr_ch, is_ignorecase) == re_read_unit_at (atom_p + 1);
      break;
    }
    case RE_OP_PERIOD:
    {
      is_match = !lit_char_is_line_terminator (curr_ch);
      break;
    }
    default:
    {
      is_match = re_match_class (atom_p, curr_ch, is_ignorecase);
      break;
    }
  }

  // The size comes from the input unit and not from the pattern, so the cursor always moves by the
  // bytes actually read.
  return is_match ? str_p + RE_SIZE_OF (read) : NULL;
}

// The start of the input counts as a non-word character. The position test must come first,
// because re_prev_unit_start would otherwise step in front of the buffer.
static inline bool
re_is_word_char_before (const re_matcher_ctx_t *re_ctx_p, const lit_utf8_octet_t *str_p)
{
  return (str_p > re_ctx_p->input_start_p
          && lit_char_is_word_char (RE_UNIT_OF (re_read_input_unit (re_prev_unit_start (str_p)))));
}

// The end of the input counts as a non-word character, and the test for it keeps the read inside
// the buffer.
static inline bool
re_is_word_char_after (const re_matcher_ctx_t *re_ctx_p, const lit_utf8_octet_t *str_p)
{
  return str_p < re_ctx_p->input_end_p && lit_char_is_word_char (RE_UNIT_OF (re_read_input_unit (str_p)));
}

/* Group instructions: start opcode, index[, skip offset]; end opcode, index, min, max, back offset. */
#define RE_GROUP_END_SIZE (1 + 4 * sizeof (uint32_t))

static inline bool
re_group_is_capture (const uint8_t *op_p)
{
  // Relies on the numbering of the opcodes: every capturing group opcode must be at or below
  // RE_OP_CAPTURE_NON_GREEDY_GROUP_END and every non-capturing one above it. A new group opcode
  // placed on the wrong side would use the wrong slots and counters.
  return op_p[0] <= RE_OP_CAPTURE_NON_GREEDY_GROUP_END;
}

/* The slot a group start sets: a capture's start, a non-capturing group's iteration start. */
static inline const lit_utf8_octet_t **
re_group_start_slot (const re_matcher_ctx_t *re_ctx_p, const uint8_t *op_p)
{
  // saved_p holds a start and end pair per capture, followed by one slot per non-capturing group.
  // With num_of_captures 6, capture 2 starts in slot 4, and non-capturing group 1 uses slot 6 + 1
  // = 7.
  const uint32_t idx = re_read_u32 (op_p + 1);
  return re_group_is_capture (op_p) ? re_ctx_p->saved_p + idx * 2 : re_ctx_p->saved_p + re_ctx_p->num_of_captures + idx;
}

static inline uint32_t *
re_group_counter (const re_matcher_ctx_t *re_ctx_p, const uint8_t *op_p)
{
  // Capture 0 is the whole match and has no counter, hence the minus one. Counters of
  // non-capturing groups follow those of the captures: with num_of_captures 6, capture 2 uses
  // counter 1 and non-capturing group 1 uses counter 6 / 2 - 1 + 1 = 3. The block allocated in
  // ecma_regexp_exec_helper has to follow the same layout.
  const uint32_t idx = re_read_u32 (op_p + 1);
  return re_group_is_capture (op_p) ? re_ctx_p->num_of_iter_p + idx - 1
                                    : re_ctx_p->num_of_iter_p + re_ctx_p->num_of_captures / 2 - 1 + idx;
}

/* The continuation after a minimum-0 group. */
static inline const uint8_t *
re_group_skip (const uint8_t *op_p)
{
  // The offset word stands after the opcode and the index, and it counts from its own end. An
  // offset of 20 therefore leads to op_p + 9 + 20. Only the zero forms of a group start carry this
  // word.
  const uint8_t *offset_p = op_p + 1 + sizeof (uint32_t);
  return offset_p + sizeof (uint32_t) + re_read_u32 (offset_p);
}

/* Group end slots: the same indices as the start; a non-capturing group ends in its iteration slot. */
#define re_group_iteration_slot re_group_start_slot
#define re_group_end_counter re_group_counter

static inline const lit_utf8_octet_t **
re_group_end_slot (const re_matcher_ctx_t *re_ctx_p, const uint8_t *op_p)
{
  // For a capture the end slot follows the start slot. For a non-capturing group both names mean
  // the same slot, so writing the end overwrites the iteration start, and the group end code has
  // to test or restore the slot in the right order.
  return re_group_start_slot (re_ctx_p, op_p) + (re_group_is_capture (op_p) ? 1 : 0);
}

/* The captures inside the group at op_p (its start or end opcode), or NULL when it holds none. */
static inline const re_group_captures_t *
re_group_inner_captures (const re_matcher_ctx_t *re_ctx_p, const uint8_t *op_p)
{
  if (re_ctx_p->group_captures_p == NULL)
  {
    return NULL;
  }

  const re_group_captures_t *captures_p =
    re_ctx_p->group_captures_p + (re_group_counter (re_ctx_p, op_p) - re_ctx_p->num_of_iter_p);
  return captures_p->first < captures_p->end ? captures_p : NULL;
}

/* One more entry at the end of the undo list; false when the list cannot grow in the heap. */
static bool
re_push_undo (re_matcher_ctx_t *re_ctx_p, const lit_utf8_octet_t **slot_p)
{
  if (re_ctx_p->undo_count == re_ctx_p->undo_capacity)
  {
    const uint32_t old_capacity = re_ctx_p->undo_capacity;

    if (old_capacity > UINT32_MAX / 2 / sizeof (re_capture_undo_t))
    {
      return false;
    }

    const uint32_t new_capacity = old_capacity == 0 ? 16 : old_capacity * 2;
    re_capture_undo_t *new_undo_p =
      (re_capture_undo_t *) zmem_heap_alloc_block_null_on_error (new_capacity * sizeof (re_capture_undo_t));

    if (new_undo_p == NULL)
    {
      return false;
    }

    if (re_ctx_p->undo_p != NULL)
    {
      memcpy (new_undo_p, re_ctx_p->undo_p, old_capacity * sizeof (re_capture_undo_t));
      zmem_heap_free_block (re_ctx_p->undo_p, old_capacity * sizeof (re_capture_undo_t));
    }

    re_ctx_p->undo_p = new_undo_p;
    re_ctx_p->undo_capacity = new_capacity;
  }

  re_ctx_p->undo_p[re_ctx_p->undo_count].slot_p = slot_p;
  re_ctx_p->undo_p[re_ctx_p->undo_count].value_p = slot_p == NULL ? NULL : *slot_p;
  re_ctx_p->undo_count++;
  return true;
}

/* Each iteration of a group starts with the captures inside it undefined, so that
 * one iteration never shows what an earlier one captured. The values cleared go
 * to the undo list after a mark (an entry without a slot), from which a failed
 * iteration puts them back: the mark keeps the matcher's own frame free of it.
 * False when the list cannot grow in the heap. */
static ZORVY_ATTR_NOINLINE bool
re_clear_group_captures (re_matcher_ctx_t *re_ctx_p, const uint8_t *op_p)
{
  const re_group_captures_t *captures_p = re_group_inner_captures (re_ctx_p, op_p);

  if (captures_p == NULL)
  {
    return true;
  }

  if (!re_push_undo (re_ctx_p, NULL))
  {
    return false;
  }

  for (uint32_t slot = captures_p->first * 2; slot < captures_p->end * 2; slot++)
  {
    const lit_utf8_octet_t **slot_p = re_ctx_p->saved_p + slot;

    if (*slot_p != NULL)
    {
      if (!re_push_undo (re_ctx_p, slot_p))
      {
        return false;
      }
      *slot_p = NULL;
    }
  }

  return true;
}

/* Puts back the captures the last clearing of the group at op_p took away. */
static ZORVY_ATTR_NOINLINE void
re_restore_captures (re_matcher_ctx_t *re_ctx_p, const uint8_t *op_p)
{
  if (re_group_inner_captures (re_ctx_p, op_p) == NULL)
  {
    return;
  }

  while (true)
  {
    ZORVY_ASSERT (re_ctx_p->undo_count > 0);
    const re_capture_undo_t *undo_p = re_ctx_p->undo_p + --re_ctx_p->undo_count;

    if (undo_p->slot_p == NULL)
    {
      return; /* the mark */
    }
    *undo_p->slot_p = undo_p->value_p;
  }
}

/* Tries each alternative that starts with the length word at bc_p in turn. */
static inline ZORVY_ATTR_ALWAYS_INLINE ecma_value_t
re_match_alternatives (re_matcher_ctx_t *re_ctx_p,
                       const uint8_t *bc_p,
                       const lit_utf8_octet_t *str_p,
                       const lit_utf8_octet_t **out_str_p)
{
  // Running an alternative does not stop at its own end: re_match_regexp goes on with whatever
  // follows the group. True therefore means that the rest of the pattern matched too, and false
  // makes the next alternative a real backtracking step.
  while (true)
  {
    const uint32_t length = re_read_u32 (bc_p);
    bc_p += sizeof (uint32_t);

    const ecma_value_t match_value = re_match_regexp (re_ctx_p, bc_p, str_p, out_str_p);

    // Anything but false ends the search, so an error mark is passed up at once and is not
    // mistaken for a failed alternative.
    if (!ecma_is_value_false (match_value))
    {
      return match_value;
    }

    // The length covers the alternative's code, which puts the cursor on RE_OP_ALTERNATIVE when
    // another one follows and on some other opcode after the last.
    bc_p += length;

    if (*bc_p != RE_OP_ALTERNATIVE)
    {
      return ECMA_VALUE_BOOLEAN_FALSE;
    }
    bc_p++;
  }
}

/* A lookahead: the cursor stands after its opcode. Kept out of the matcher's
 * frame, which every level of recursion pays for. */
static ZORVY_ATTR_NOINLINE ecma_value_t
re_match_lookahead (re_matcher_ctx_t *re_ctx_p,
                    bool is_positive,
                    const uint8_t *bc_p,
                    const lit_utf8_octet_t *str_p,
                    const lit_utf8_octet_t **out_str_p)
{
  /* The copy holds the slots and then the iteration counters: groups inside the
   * body that matched leave both set. */
  const size_t saved_size = (re_ctx_p->num_of_captures + re_ctx_p->num_of_non_captures) * sizeof (lit_utf8_octet_t *);
  const size_t iter_size = (re_ctx_p->num_of_captures / 2 - 1 + re_ctx_p->num_of_non_captures) * sizeof (uint32_t);
  const lit_utf8_octet_t **saved_copy_p = (const lit_utf8_octet_t **) zmem_heap_alloc_block (saved_size + iter_size);
  memcpy (saved_copy_p, re_ctx_p->saved_p, saved_size);

  if (iter_size > 0)
  {
    memcpy ((uint8_t *) saved_copy_p + saved_size, re_ctx_p->num_of_iter_p, iter_size);
  }
  const uint32_t undo_mark = re_ctx_p->undo_count;

  ecma_value_t match_value = ECMA_VALUE_BOOLEAN_FALSE;
  const lit_utf8_octet_t *sub_str_p = NULL;

  while (true)
  {
    const uint32_t length = re_read_u32 (bc_p);
    bc_p += sizeof (uint32_t);
    match_value = re_match_regexp (re_ctx_p, bc_p, str_p, &sub_str_p);
    bc_p += length;

    if (!ecma_is_value_false (match_value) || *bc_p != RE_OP_ALTERNATIVE)
    {
      break;
    }
    bc_p++;
  }

  if (!ecma_is_value_error_mark (match_value))
  {
    /* The rest of the alternatives, up to the body's end. */
    while (*bc_p == RE_OP_ALTERNATIVE)
    {
      bc_p += 1 + sizeof (uint32_t) + re_read_u32 (bc_p + 1);
    }

    ZORVY_ASSERT (*bc_p == RE_OP_MATCH);
    bc_p++;

    if (ecma_is_value_true (match_value) == is_positive)
    {
      match_value = re_match_regexp (re_ctx_p, bc_p, str_p, out_str_p); /* a lookahead consumes nothing */
    }
    else
    {
      match_value = ECMA_VALUE_BOOLEAN_FALSE;
    }
  }

  if (!ecma_is_value_true (match_value))
  {
    /* The copy is the whole state at the start: what a body that matched
     * noted in the undo list no longer needs putting back. */
    memcpy (re_ctx_p->saved_p, saved_copy_p, saved_size);

    if (iter_size > 0)
    {
      memcpy (re_ctx_p->num_of_iter_p, (const uint8_t *) saved_copy_p + saved_size, iter_size);
    }
    re_ctx_p->undo_count = undo_mark;
  }

  zmem_heap_free_block (saved_copy_p, saved_size + iter_size);
  return match_value;
}

static ZORVY_ATTR_NOINLINE ecma_value_t
re_match_limit_error (void)
{
  // Shared by the stack and step limits. The error mark is not false, so every level of the
  // matcher returns it without trying further branches.
  return ecma_raise_range_error (NULL);
}

static ZORVY_ATTR_NOINLINE ecma_value_t
re_match_unknown_opcode (uint32_t op)
{
  // An opcode outside the known set ends the match with an error instead of false, so that it
  // cannot pass for an ordinary mismatch.
  zorvy_port_log (ZORVY_PORT_LOG_TRACE, "UNKNOWN opcode (%u)!\n", (unsigned) op);
  return ecma_raise_common_error (NULL);
}

extern "C" ecma_value_t
re_match_regexp (re_matcher_ctx_t *re_ctx_p,
                 const uint8_t *bc_p,
                 const lit_utf8_octet_t *str_p,
                 const lit_utf8_octet_t **out_str_p)
{
  /* Every branch recurses: the depth follows the input, so both the stack and
   * the total work are bounded, and either bound ends the match with an error. */
  if (ZORVY_UNLIKELY ((uintptr_t) __builtin_frame_address (0) < re_ctx_p->stack_limit || re_ctx_p->steps_left == 0))
  {
    return re_match_limit_error ();
  }
  re_ctx_p->steps_left--;

  while (true)
  {
    const uint8_t op = *bc_p;

    switch (op)
    {
      case RE_OP_MATCH:
      {
        *out_str_p = str_p;
        return ECMA_VALUE_BOOLEAN_TRUE;
      }
      case RE_OP_CHAR:
      case RE_OP_PERIOD:
      case RE_OP_CHAR_CLASS:
      case RE_OP_INV_CHAR_CLASS:
      {
        str_p = re_match_atom (re_ctx_p, bc_p, str_p);

        if (str_p == NULL)
        {
          return ECMA_VALUE_BOOLEAN_FALSE;
        }
        bc_p += re_atom_size (bc_p);
        break;
      }
      case RE_OP_ASSERT_START:
      {
        if (str_p > re_ctx_p->input_start_p
            && (!(re_ctx_p->flags & RE_FLAG_LINE_ANCHORS)
                || !lit_char_is_line_terminator (RE_UNIT_OF (re_read_input_unit (re_prev_unit_start (str_p))))))
        {
          return ECMA_VALUE_BOOLEAN_FALSE;
        }
        bc_p++;
        break;
      }
      case RE_OP_ASSERT_END:
      {
        if (str_p < re_ctx_p->input_end_p
            && (!(re_ctx_p->flags & RE_FLAG_LINE_ANCHORS)
                || !lit_char_is_line_terminator (RE_UNIT_OF (re_read_input_unit (str_p)))))
        {
          return ECMA_VALUE_BOOLEAN_FALSE;
        }
        bc_p++;
        break;
      }
      case RE_OP_ASSERT_WORD_BOUNDARY:
      case RE_OP_ASSERT_NOT_WORD_BOUNDARY:
      {
        const bool is_boundary = re_is_word_char_before (re_ctx_p, str_p) != re_is_word_char_after (re_ctx_p, str_p);

        if (is_boundary != (op == RE_OP_ASSERT_WORD_BOUNDARY))
        {
          return ECMA_VALUE_BOOLEAN_FALSE;
        }
        bc_p++;
        break;
      }
      case RE_OP_LOOKAHEAD_POS:
      case RE_OP_LOOKAHEAD_NEG:
      {
        return re_match_lookahead (re_ctx_p, op == RE_OP_LOOKAHEAD_POS, bc_p + 1, str_p, out_str_p);
      }
      case RE_OP_BACKREFERENCE:
      {
        const uint32_t backref_idx = re_read_u32 (bc_p + 1);
        bc_p += 1 + sizeof (uint32_t);

        const lit_utf8_octet_t *sub_str_p = re_ctx_p->saved_p[backref_idx * 2];
        const lit_utf8_octet_t *sub_str_end_p = re_ctx_p->saved_p[backref_idx * 2 + 1];

        if (sub_str_p == NULL || sub_str_end_p == NULL || sub_str_end_p < sub_str_p)
        {
          break; /* an unset group matches the empty string */
        }

        const bool is_ignorecase = (re_ctx_p->flags & RE_FLAG_CASE_FOLD) != 0;

        while (sub_str_p < sub_str_end_p)
        {
          if (str_p >= re_ctx_p->input_end_p)
          {
            return ECMA_VALUE_BOOLEAN_FALSE;
          }

          const uint32_t read1 = re_read_input_unit (sub_str_p);
          const uint32_t read2 = re_read_input_unit (str_p);

          if (re_canonical_unit (RE_UNIT_OF (read1), is_ignorecase) != re_canonical_unit (RE_UNIT_OF (read2), is_ignorecase))
          {
            return ECMA_VALUE_BOOLEAN_FALSE;
          }

          sub_str_p += RE_SIZE_OF (read1);
          str_p += RE_SIZE_OF (read2);
        }
        break;
      }
      case RE_OP_SAVE_AT_START:
      {
        const lit_utf8_octet_t *old_start_p = re_ctx_p->saved_p[0];
        re_ctx_p->saved_p[0] = str_p;

        const ecma_value_t match_value = re_match_alternatives (re_ctx_p, bc_p + 1, str_p, out_str_p);

        if (!ecma_is_value_false (match_value))
        {
          return match_value;
        }

        re_ctx_p->saved_p[0] = old_start_p;
        return ECMA_VALUE_BOOLEAN_FALSE;
      }
      case RE_OP_SAVE_AND_MATCH:
      {
        re_ctx_p->saved_p[1] = str_p;
        *out_str_p = str_p;
        return ECMA_VALUE_BOOLEAN_TRUE;
      }
      case RE_OP_ALTERNATIVE:
      {
        /* The end of an alternative that matched: skip the ones after it. */
        do
        {
          bc_p += 1 + sizeof (uint32_t) + re_read_u32 (bc_p + 1);
        } while (*bc_p == RE_OP_ALTERNATIVE);
        break;
      }
      case RE_OP_CAPTURE_GROUP_START:
      case RE_OP_CAPTURE_GREEDY_ZERO_GROUP_START:
      case RE_OP_CAPTURE_NON_GREEDY_ZERO_GROUP_START:
      case RE_OP_NON_CAPTURE_GROUP_START:
      case RE_OP_NON_CAPTURE_GREEDY_ZERO_GROUP_START:
      case RE_OP_NON_CAPTURE_NON_GREEDY_ZERO_GROUP_START:
      {
        /* Slots and bounds are read again from the code after each call, which keeps few values live. */
        const bool is_zero_form = op != RE_OP_CAPTURE_GROUP_START && op != RE_OP_NON_CAPTURE_GROUP_START;
        const uint8_t *body_p = bc_p + 1 + (is_zero_form ? 2 : 1) * sizeof (uint32_t);
        const lit_utf8_octet_t *old_start_p = *re_group_start_slot (re_ctx_p, bc_p);

        if (op == RE_OP_CAPTURE_NON_GREEDY_ZERO_GROUP_START || op == RE_OP_NON_CAPTURE_NON_GREEDY_ZERO_GROUP_START)
        {
          if (op == RE_OP_CAPTURE_NON_GREEDY_ZERO_GROUP_START)
          {
            *re_group_start_slot (re_ctx_p, bc_p) = str_p;
          }

          const ecma_value_t match_value = re_match_regexp (re_ctx_p, re_group_skip (bc_p), str_p, out_str_p);

          if (!ecma_is_value_false (match_value))
          {
            return match_value;
          }

          *re_group_start_slot (re_ctx_p, bc_p) = old_start_p;
        }

        if (!re_clear_group_captures (re_ctx_p, bc_p))
        {
          return re_match_limit_error ();
        }

        const uint32_t old_counter = *re_group_counter (re_ctx_p, bc_p);
        *re_group_start_slot (re_ctx_p, bc_p) = str_p;
        *re_group_counter (re_ctx_p, bc_p) = 0;

        const ecma_value_t match_value = re_match_alternatives (re_ctx_p, body_p, str_p, out_str_p);

        if (!ecma_is_value_false (match_value))
        {
          return match_value;
        }

        *re_group_counter (re_ctx_p, bc_p) = old_counter;
        *re_group_start_slot (re_ctx_p, bc_p) = old_start_p;
        re_restore_captures (re_ctx_p, bc_p);

        /* Skipping the group continues with the captures as they were before it. */
        if (*bc_p == RE_OP_CAPTURE_GREEDY_ZERO_GROUP_START || *bc_p == RE_OP_NON_CAPTURE_GREEDY_ZERO_GROUP_START)
        {
          /* Not returned directly: GCC's sibling call here grows every frame of the matcher. */
          const ecma_value_t skip_value = re_match_regexp (re_ctx_p, re_group_skip (bc_p), str_p, out_str_p);

          if (!ecma_is_value_false (skip_value))
          {
            return skip_value;
          }
        }
        return ECMA_VALUE_BOOLEAN_FALSE;
      }
      case RE_OP_CAPTURE_GREEDY_GROUP_END:
      case RE_OP_CAPTURE_NON_GREEDY_GROUP_END:
      case RE_OP_NON_CAPTURE_GREEDY_GROUP_END:
      case RE_OP_NON_CAPTURE_NON_GREEDY_GROUP_END:
      {
        /* As for the start: everything but the saved values is read again from the code. */
        const lit_utf8_octet_t *old_end_p = *re_group_end_slot (re_ctx_p, bc_p);

        if (op == RE_OP_CAPTURE_NON_GREEDY_GROUP_END || op == RE_OP_NON_CAPTURE_NON_GREEDY_GROUP_END)
        {
          const uint32_t counter = *re_group_end_counter (re_ctx_p, bc_p) + 1;

          if (counter >= re_read_u32 (bc_p + 5) && counter <= re_read_u32 (bc_p + 9))
          {
            *re_group_end_counter (re_ctx_p, bc_p) = counter;
            *re_group_end_slot (re_ctx_p, bc_p) = str_p;

            const ecma_value_t match_value =
              re_match_regexp (re_ctx_p, bc_p + RE_GROUP_END_SIZE, str_p, out_str_p);

            if (!ecma_is_value_false (match_value))
            {
              return match_value;
            }

            *re_group_end_slot (re_ctx_p, bc_p) = old_end_p;
            (*re_group_end_counter (re_ctx_p, bc_p))--;
          }
        }

        /* An iteration that consumed nothing ends the loop. */
        if (*re_group_end_counter (re_ctx_p, bc_p) >= re_read_u32 (bc_p + 5)
            && str_p == *re_group_iteration_slot (re_ctx_p, bc_p))
        {
          return ECMA_VALUE_BOOLEAN_FALSE;
        }

        (*re_group_end_counter (re_ctx_p, bc_p))++;
        *re_group_end_slot (re_ctx_p, bc_p) = str_p;

        if (*re_group_end_counter (re_ctx_p, bc_p) < re_read_u32 (bc_p + 9))
        {
          const uint8_t *alternative_p = bc_p + RE_GROUP_END_SIZE - re_read_u32 (bc_p + 13);
          if (!re_clear_group_captures (re_ctx_p, bc_p))
          {
            return re_match_limit_error ();
          }

          while (true)
          {
            const lit_utf8_octet_t *old_iter_start_p = *re_group_iteration_slot (re_ctx_p, bc_p);
            *re_group_iteration_slot (re_ctx_p, bc_p) = str_p;

            const ecma_value_t match_value =
              re_match_regexp (re_ctx_p, alternative_p + sizeof (uint32_t), str_p, out_str_p);

            if (!ecma_is_value_false (match_value))
            {
              return match_value;
            }

            *re_group_iteration_slot (re_ctx_p, bc_p) = old_iter_start_p;
            alternative_p += sizeof (uint32_t) + re_read_u32 (alternative_p);

            if (*alternative_p != RE_OP_ALTERNATIVE)
            {
              break;
            }
            alternative_p++;
          }

          re_restore_captures (re_ctx_p, bc_p);
        }

        /* A lazy group tried its continuation first, in the same state. */
        if (*bc_p == RE_OP_CAPTURE_GREEDY_GROUP_END || *bc_p == RE_OP_NON_CAPTURE_GREEDY_GROUP_END)
        {
          const uint32_t counter = *re_group_end_counter (re_ctx_p, bc_p);

          if (counter >= re_read_u32 (bc_p + 5) && counter <= re_read_u32 (bc_p + 9))
          {
            const ecma_value_t match_value = re_match_regexp (re_ctx_p, bc_p + RE_GROUP_END_SIZE, str_p, out_str_p);

            if (!ecma_is_value_false (match_value))
            {
              return match_value;
            }
          }
        }

        *re_group_end_slot (re_ctx_p, bc_p) = old_end_p;
        (*re_group_end_counter (re_ctx_p, bc_p))--;
        return ECMA_VALUE_BOOLEAN_FALSE;
      }
      case RE_OP_GREEDY_ITERATOR:
      {
        const uint32_t min = re_read_u32 (bc_p + 1);
        const uint32_t max = re_read_u32 (bc_p + 5);
        const uint8_t *atom_p = bc_p + 1 + 3 * sizeof (uint32_t);
        const uint8_t *continuation_p = atom_p + re_read_u32 (bc_p + 9);
        uint32_t count = 0;

        while (count < max)
        {
          const lit_utf8_octet_t *next_p = re_match_atom (re_ctx_p, atom_p, str_p);

          if (next_p == NULL)
          {
            break;
          }
          str_p = next_p;
          count++;
        }

        if (count < min)
        {
          return ECMA_VALUE_BOOLEAN_FALSE;
        }

        while (true)
        {
          const ecma_value_t match_value = re_match_regexp (re_ctx_p, continuation_p, str_p, out_str_p);

          if (!ecma_is_value_false (match_value))
          {
            return match_value;
          }

          if (count == min)
          {
            return ECMA_VALUE_BOOLEAN_FALSE;
          }

          str_p = re_prev_unit_start (str_p); /* every atom is one code unit */
          count--;
        }
      }
      case RE_OP_NON_GREEDY_ITERATOR:
      {
        const uint32_t min = re_read_u32 (bc_p + 1);
        const uint32_t max = re_read_u32 (bc_p + 5);
        const uint8_t *atom_p = bc_p + 1 + 3 * sizeof (uint32_t);
        const uint8_t *continuation_p = atom_p + re_read_u32 (bc_p + 9);
        uint32_t count = 0;

        while (true)
        {
          if (count >= min)
          {
            const ecma_value_t match_value = re_match_regexp (re_ctx_p, continuation_p, str_p, out_str_p);

            if (!ecma_is_value_false (match_value))
            {
              return match_value;
            }
          }

          if (count >= max)
          {
            return ECMA_VALUE_BOOLEAN_FALSE;
          }

          str_p = re_match_atom (re_ctx_p, atom_p, str_p);

          if (str_p == NULL)
          {
            return ECMA_VALUE_BOOLEAN_FALSE;
          }
          count++;
        }
      }
      default:
      {
        return re_match_unknown_opcode (op);
      }
    }
  }
}

/* ------------------------------------------------------------- RegExp objects */

extern "C" ecma_value_t
re_parse_regexp_flags (ecma_string_t *flags_str_p, uint16_t *flags_p)
{
  lit_utf8_byte_count_t size;
  ecma_string_chars_flags_t chars_flags = 0;
  // The characters may come back as a heap copy, which chars_flags reports. chars_p keeps the
  // start of the block for freeing it, while curr_p moves along.
  const lit_utf8_octet_t *chars_p = ecma_string_get_chars (flags_str_p, &size, &chars_flags);
  const lit_utf8_octet_t *curr_p = chars_p;
  const lit_utf8_octet_t *end_p = chars_p + size;
  uint16_t flags = 0;
  bool is_valid = true;

  while (curr_p < end_p)
  {
    uint16_t flag;

    switch (lit_utf8_read_next (&curr_p))
    {
      case LIT_CHAR_LOWERCASE_G: flag = RE_FLAG_GLOBAL_SEARCH; break;
      case LIT_CHAR_LOWERCASE_I: flag = RE_FLAG_CASE_FOLD; break;
      case LIT_CHAR_LOWERCASE_M: flag = RE_FLAG_LINE_ANCHORS; break;
      default: flag = 0; break;
    }

    // An unknown letter and a repeated one are both invalid: in "gig" the second 'g' finds its bit
    // already set. An empty string passes with no flags.
    if (flag == 0 || (flags & flag))
    {
      is_valid = false;
      break;
    }
    flags = (uint16_t) (flags | flag);
  }

  // The copy is released before the validity check, so the error path does not leak it. The result
  // is stored through flags_p only on success and is left untouched otherwise.
  if (chars_flags & ECMA_STRING_CHARS_HEAP_COPY)
  {
    zmem_heap_free_block ((void *) chars_p, size);
  }

  if (!is_valid)
  {
    return ecma_raise_syntax_error (NULL);
  }

  *flags_p = flags;
  return ECMA_VALUE_EMPTY;
}

// Creates the property, or assigns a new value to one that already exists. For an existing
// property prop_attributes is ignored. The assignment goes straight to the slot, which lets it set
// properties that are not writable from scripts.
extern "C" void
re_set_data_property (ecma_object_t *re_obj_p, ecma_string_t *property_name_p, uint8_t prop_attributes, ecma_value_t value)
{
  ecma_extended_property_ref_t property_ref;

  /* The own lookup also brings a built-in's lazy property into being. */
  const ecma_property_t property =
    ecma_op_object_get_own_property (re_obj_p, property_name_p, &property_ref, ECMA_PROPERTY_GET_WANT_PROPERTY);

  if (!ECMA_PROPERTY_IS_FOUND (property))
  {
    ecma_property_slot_t *slot_p = ecma_create_named_data_property (re_obj_p, property_name_p, prop_attributes, NULL);
    ecma_named_data_property_assign_value (re_obj_p, slot_p, value);
    return;
  }

  // An existing property must be a non-configurable data property. That is what makes it valid to
  // write through value_p as a plain value: an accessor in its place would not hold one.
  ZORVY_ASSERT (ECMA_PROPERTY_GET_TYPE (property) == ECMA_PROPERTY_TYPE_NAMEDDATA
                && !ecma_is_property_configurable (property));

  ecma_named_data_property_assign_value (re_obj_p, property_ref.value_p, value);
}

// Brings the five own properties in line with a pattern and its flags, on a new object or on one
// that already has them. The flag properties only mirror the state for scripts, because
// ecma_regexp_exec_helper takes its flags from the bytecode. lastIndex is the one property that a
// match reads back.
extern "C" void
re_initialize_props (ecma_object_t *re_obj_p, ecma_string_t *source_p, uint16_t flags)
{
  re_set_data_property (re_obj_p,
                        ecma_get_magic_string (LIT_MAGIC_STRING_SOURCE),
                        RE_PROPERTY_ATTR_NONE,
                        ecma_make_string_value (source_p));
  re_set_data_property (re_obj_p,
                        ecma_get_magic_string (LIT_MAGIC_STRING_GLOBAL),
                        RE_PROPERTY_ATTR_NONE,
                        ecma_make_boolean_value ((flags & RE_FLAG_GLOBAL_SEARCH) != 0));
  re_set_data_property (re_obj_p,
                        ecma_get_magic_string (LIT_MAGIC_STRING_IGNORE_CASE),
                        RE_PROPERTY_ATTR_NONE,
                        ecma_make_boolean_value ((flags & RE_FLAG_CASE_FOLD) != 0));
  re_set_data_property (re_obj_p,
                        ecma_get_magic_string (LIT_MAGIC_STRING_MULTILINE),
                        RE_PROPERTY_ATTR_NONE,
                        ecma_make_boolean_value ((flags & RE_FLAG_LINE_ANCHORS) != 0));
  // Unlike the other four, lastIndex is writable. It starts at zero, so a global search begins at
  // the start of the input.
  re_set_data_property (re_obj_p,
                        ecma_get_magic_string (LIT_MAGIC_STRING_LAST_INDEX),
                        ECMA_PROPERTY_ATTR_WRITABLE,
                        ecma_make_integer_value (0));
}

/* How a pattern unit reads in a literal's source text: "/" outside a class
 * becomes "\/", and a line terminator its escape; after a backslash only the
 * letters of that escape are written. Returns the bytes written (at most 6). */
static lit_utf8_byte_count_t
re_source_unit (const lit_utf8_octet_t *unit_p,
                lit_utf8_byte_count_t unit_size,
                bool is_escaped,
                bool in_class,
                lit_utf8_octet_t *out_p,
                bool *is_changed_p)
{
  const char *escape_p = NULL;

  if (unit_size == 1)
  {
    switch (unit_p[0])
    {
      case LIT_CHAR_LF: escape_p = "\\n"; break;
      case LIT_CHAR_CR: escape_p = "\\r"; break;
      case LIT_CHAR_SLASH: escape_p = (is_escaped || in_class) ? NULL : "\\/"; break;
      default: break;
    }
  }
  else if (unit_size == 3 && unit_p[0] == 0xE2 && unit_p[1] == 0x80 && (unit_p[2] == 0xA8 || unit_p[2] == 0xA9))
  {
    escape_p = unit_p[2] == 0xA8 ? "\\u2028" : "\\u2029";
  }

  if (escape_p == NULL)
  {
    if (out_p != NULL)
    {
      memcpy (out_p, unit_p, unit_size);
    }
    return unit_size;
  }

  if (is_escaped)
  {
    escape_p++; /* the backslash before the unit is already there */
  }

  *is_changed_p = true;

  const lit_utf8_byte_count_t size = (lit_utf8_byte_count_t) strlen (escape_p);

  if (out_p != NULL)
  {
    memcpy (out_p, escape_p, size);
  }
  return size;
}

/* One pass over a pattern, writing its source text to out_p (NULL: only measuring). */
static lit_utf8_byte_count_t
re_source_pass (const lit_utf8_octet_t *chars_p, lit_utf8_byte_count_t size, lit_utf8_octet_t *out_p, bool *is_changed_p)
{
  const lit_utf8_octet_t *curr_p = chars_p;
  const lit_utf8_octet_t *const end_p = chars_p + size;
  lit_utf8_byte_count_t written = 0;
  bool is_escaped = false;
  bool in_class = false;

  while (curr_p < end_p)
  {
    const lit_utf8_byte_count_t unit_size = RE_SIZE_OF (re_read_input_unit (curr_p));
    written +=
      re_source_unit (curr_p, unit_size, is_escaped, in_class, out_p == NULL ? NULL : out_p + written, is_changed_p);

    if (!is_escaped && unit_size == 1)
    {
      if (*curr_p == LIT_CHAR_BACKSLASH)
      {
        is_escaped = true;
        curr_p++;
        continue;
      }

      if (*curr_p == LIT_CHAR_LEFT_SQUARE)
      {
        in_class = true;
      }
      else if (*curr_p == LIT_CHAR_RIGHT_SQUARE)
      {
        in_class = false;
      }
    }

    is_escaped = false;
    curr_p += unit_size;
  }

  return written;
}

/* The "source" of a pattern: text that reads back as the same pattern between
 * the slashes of a literal. A new reference, or NULL with a RangeError pending
 * when the heap cannot hold the text. */
static ecma_string_t *
re_make_source (ecma_string_t *pattern_p)
{
  lit_utf8_byte_count_t size;
  ecma_string_chars_flags_t chars_flags = 0;
  const lit_utf8_octet_t *chars_p = ecma_string_get_chars (pattern_p, &size, &chars_flags);
  bool is_changed = false;
  const lit_utf8_byte_count_t source_size = re_source_pass (chars_p, size, NULL, &is_changed);
  ecma_string_t *source_p = pattern_p;

  if (!is_changed)
  {
    ecma_ref_ecma_string (pattern_p);
  }
  else
  {
    lit_utf8_octet_t *buffer_p = (lit_utf8_octet_t *) zmem_heap_alloc_block_null_on_error (source_size);

    if (buffer_p == NULL)
    {
      source_p = NULL;
      ecma_raise_range_error (NULL);
    }
    else
    {
      re_source_pass (chars_p, size, buffer_p, &is_changed);
      source_p = ecma_new_ecma_string_from_utf8 (buffer_p, source_size);
      zmem_heap_free_block (buffer_p, source_size);
    }
  }

  if (chars_flags & ECMA_STRING_CHARS_HEAP_COPY)
  {
    zmem_heap_free_block ((void *) chars_p, size);
  }
  return source_p;
}

extern "C" ecma_value_t
re_initialize_props_from_pattern (ecma_object_t *re_obj_p, ecma_string_t *pattern_p, uint16_t flags)
{
  ecma_string_t *source_p = re_make_source (pattern_p);

  if (source_p == NULL)
  {
    return ECMA_VALUE_ERROR_MARK;
  }

  re_initialize_props (re_obj_p, source_p, flags);
  ecma_deref_ecma_string (source_p);
  return ECMA_VALUE_EMPTY;
}

/* A RegExp object under construction: its class id says it has no payload yet. */
static ecma_object_t *
re_create_incomplete_object (void)
{
  ecma_object_t *prototype_obj_p = ecma_builtin_get (ECMA_BUILTIN_ID_REGEXP_PROTOTYPE);
  ecma_object_t *object_p = ecma_create_object (prototype_obj_p, ECMA_OBJECT_CLASS_SIZE, ECMA_OBJECT_TYPE_CLASS);
  // The reference from ecma_builtin_get was only needed while the object was being created.
  ecma_deref_object (prototype_obj_p);

  ecma_object_ext_t *ext_object_p = (ecma_object_ext_t *) object_p;
  // With this class id and a null payload the object can be released if compiling fails, and
  // ecma_regexp_exec_helper would refuse it with a TypeError.
  ext_object_p->u.class_prop.class_id = LIT_MAGIC_STRING_UNDEFINED;
  ext_object_p->u.class_prop.u.value = ZMEM_CP_NULL;
  return object_p;
}

static void
re_complete_object (ecma_object_t *object_p, const re_compiled_code_t *bytecode_p)
{
  ecma_object_ext_t *ext_object_p = (ecma_object_ext_t *) object_p;
  ext_object_p->u.class_prop.class_id = LIT_MAGIC_STRING_REGEXP_UL;
  ext_object_p->u.class_prop.u.value = zmem_compress_pointer_inline (bytecode_p);
}

extern "C" ecma_value_t
ecma_op_create_regexp_object (ecma_string_t *pattern_p, ecma_string_t *flags_str_p)
{
  ZORVY_ASSERT (pattern_p != NULL);

  uint16_t flags = 0;

  if (flags_str_p != NULL)
  {
    const ecma_value_t ret_value = re_parse_regexp_flags (flags_str_p, &flags);

    if (ecma_is_value_error_mark (ret_value))
    {
      return ret_value;
    }
  }

  ecma_object_t *object_p = re_create_incomplete_object ();
  ecma_value_t ret_value = re_initialize_props_from_pattern (object_p, pattern_p, flags);
  const re_compiled_code_t *bytecode_p = NULL;

  if (!ecma_is_value_error_mark (ret_value))
  {
    ret_value = re_compile_bytecode (&bytecode_p, pattern_p, flags);
  }

  if (ecma_is_value_error_mark (ret_value))
  {
    ecma_deref_object (object_p);
    return ret_value;
  }

  ZORVY_ASSERT (bytecode_p != NULL);
  re_complete_object (object_p, bytecode_p); /* keeps the compiler's reference */
  return ecma_make_object_value (object_p);
}

extern "C" ecma_value_t
ecma_op_create_regexp_object_from_bytecode (const re_compiled_code_t *bytecode_p)
{
  ZORVY_ASSERT (bytecode_p != NULL);

  ecma_object_t *object_p = re_create_incomplete_object ();

  // The bytecode stays shared with its other holders, so the new object needs a reference of its
  // own. Pattern and flags are read back from the bytecode, and nothing is compiled again.
  ecma_bytecode_ref ((ecma_compiled_code_t *) &bytecode_p->header);
  re_complete_object (object_p, bytecode_p);
  re_initialize_props (object_p, ecma_get_string_from_value (bytecode_p->pattern), bytecode_p->header.status_flags);

  return ecma_make_object_value (object_p);
}

/* Defines one element of a result array; the value is not consumed. */
static void
re_set_result_property (ecma_object_t *array_obj_p, ecma_string_t *name_p, ecma_value_t value)
{
  ecma_builtin_helper_def_fresh_prop (array_obj_p, name_p, value);
}

extern "C" void
re_set_result_array_properties (ecma_object_t *array_obj_p,
                                ecma_string_t *input_str_p,
                                uint32_t num_of_elements,
                                int32_t index)
{
  // The number may need memory of its own, so it is freed after the property has been defined. The
  // same holds for the length value below.
  const ecma_value_t index_value = ecma_make_int32_value (index);
  re_set_result_property (array_obj_p, ecma_get_magic_string (LIT_MAGIC_STRING_INDEX), index_value);
  ecma_free_value (index_value);

  re_set_result_property (array_obj_p,
                          ecma_get_magic_string (LIT_MAGIC_STRING_INPUT),
                          ecma_make_string_value (input_str_p));

  // The length counts every group including the whole match, whether or not it took part.
  const ecma_value_t length_value = ecma_make_uint32_value (num_of_elements);
  const ecma_value_t completion = ecma_op_object_put (array_obj_p,
                                                      ecma_get_magic_string (LIT_MAGIC_STRING_LENGTH),
                                                      length_value,
                                                      false);
  ZORVY_ASSERT (ecma_is_value_boolean (completion));
  ZORVY_UNUSED (completion);
  ecma_free_value (length_value);
}

/* ------------------------------------------------------------------ runs */

/* The table of the captures inside each group, from one pass over the program:
 * capturing groups are numbered in the order of their start opcodes, so a group
 * holds those opened between its start and its end. The pass stops at anything
 * it does not know and never reads past the block. */
static void
re_scan_group_captures (const re_compiled_code_t *bytecode_p, re_group_captures_t *table_p)
{
  const uint8_t *bc_p = (const uint8_t *) bytecode_p + sizeof (re_compiled_code_t);
  const uint8_t *const block_end_p = (const uint8_t *) bytecode_p + (size_t) bytecode_p->header.block_size * ZMEM_ALIGNMENT;
  const uint32_t capture_groups = bytecode_p->num_of_captures / 2 - 1;
  uint32_t opened = 0;

  while (bc_p < block_end_p)
  {
    const size_t available = (size_t) (block_end_p - bc_p);
    const uint8_t op = *bc_p;
    size_t size;

    switch (op)
    {
      case RE_OP_CAPTURE_GROUP_START:
      case RE_OP_NON_CAPTURE_GROUP_START: size = 1 + 2 * sizeof (uint32_t); break;
      case RE_OP_CAPTURE_GREEDY_ZERO_GROUP_START:
      case RE_OP_CAPTURE_NON_GREEDY_ZERO_GROUP_START:
      case RE_OP_NON_CAPTURE_GREEDY_ZERO_GROUP_START:
      case RE_OP_NON_CAPTURE_NON_GREEDY_ZERO_GROUP_START:
      case RE_OP_GREEDY_ITERATOR:
      case RE_OP_NON_GREEDY_ITERATOR: size = 1 + 3 * sizeof (uint32_t); break;
      case RE_OP_CAPTURE_GREEDY_GROUP_END:
      case RE_OP_CAPTURE_NON_GREEDY_GROUP_END:
      case RE_OP_NON_CAPTURE_GREEDY_GROUP_END:
      case RE_OP_NON_CAPTURE_NON_GREEDY_GROUP_END: size = RE_GROUP_END_SIZE; break;
      case RE_OP_MATCH:
      case RE_OP_SAVE_AND_MATCH:
      case RE_OP_PERIOD:
      case RE_OP_ASSERT_START:
      case RE_OP_ASSERT_END:
      case RE_OP_ASSERT_WORD_BOUNDARY:
      case RE_OP_ASSERT_NOT_WORD_BOUNDARY: size = 1; break;
      case RE_OP_CHAR: size = 1 + sizeof (lit_code_unit_t); break;
      case RE_OP_SAVE_AT_START:
      case RE_OP_ALTERNATIVE:
      case RE_OP_LOOKAHEAD_POS:
      case RE_OP_LOOKAHEAD_NEG:
      case RE_OP_BACKREFERENCE: size = 1 + sizeof (uint32_t); break;
      case RE_OP_CHAR_CLASS:
      case RE_OP_INV_CHAR_CLASS:
      {
        if (available < 1 + sizeof (uint32_t))
        {
          return;
        }
        size = 1 + sizeof (uint32_t) + (size_t) re_read_u32 (bc_p + 1) * 2 * sizeof (lit_code_unit_t);
        break;
      }
      default: return; /* the end of the program, or an opcode the matcher refuses */
    }

    if (available < size)
    {
      return;
    }

    if (op <= RE_OP_NON_CAPTURE_NON_GREEDY_GROUP_END)
    {
      const uint32_t idx = re_read_u32 (bc_p + 1);
      const bool is_capture = re_group_is_capture (bc_p);
      const bool is_end = (op == RE_OP_CAPTURE_GREEDY_GROUP_END || op == RE_OP_CAPTURE_NON_GREEDY_GROUP_END
                           || op == RE_OP_NON_CAPTURE_GREEDY_GROUP_END || op == RE_OP_NON_CAPTURE_NON_GREEDY_GROUP_END);

      if (is_capture ? (idx >= 1 && idx <= capture_groups) : idx < bytecode_p->num_of_non_captures)
      {
        re_group_captures_t *entry_p = table_p + (is_capture ? idx - 1 : capture_groups + idx);

        if (is_end)
        {
          entry_p->end = opened + 1;
        }
        else if (is_capture)
        {
          entry_p->first = idx;
          opened = idx > opened ? idx : opened;
        }
        else
        {
          entry_p->first = opened + 1;
        }
      }
    }

    bc_p += size;
  }
}

/* Gives a run the program it matches with: one reference, cleared slots and counters. */
static void
ecma_regexp_run_bind (ecma_regexp_run_t *run_p, re_compiled_code_t *bytecode_p)
{
  ecma_bytecode_ref (&bytecode_p->header);
  run_p->bytecode_p = bytecode_p;

  re_matcher_ctx_t *re_ctx_p = &run_p->ctx;
  re_ctx_p->num_of_captures = bytecode_p->num_of_captures;
  re_ctx_p->num_of_non_captures = bytecode_p->num_of_non_captures;

  run_p->saved_size = (re_ctx_p->num_of_captures + re_ctx_p->num_of_non_captures) * sizeof (lit_utf8_octet_t *);
  re_ctx_p->saved_p = (const lit_utf8_octet_t **) zmem_heap_alloc_block (run_p->saved_size);
  memset ((void *) re_ctx_p->saved_p, 0, run_p->saved_size);

  const size_t counter_count = re_ctx_p->num_of_captures / 2 - 1 + re_ctx_p->num_of_non_captures;
  run_p->iter_size = counter_count * sizeof (uint32_t);
  re_ctx_p->num_of_iter_p = NULL;

  if (run_p->iter_size > 0)
  {
    re_ctx_p->num_of_iter_p = (uint32_t *) zmem_heap_alloc_block (run_p->iter_size);
    memset (re_ctx_p->num_of_iter_p, 0, run_p->iter_size);
  }

  /* Without capturing groups no iteration has anything to clear. */
  run_p->groups_size = 0;
  re_ctx_p->group_captures_p = NULL;

  if (re_ctx_p->num_of_captures > 2 && counter_count > 0)
  {
    run_p->groups_size = counter_count * sizeof (re_group_captures_t);
    re_group_captures_t *table_p = (re_group_captures_t *) zmem_heap_alloc_block (run_p->groups_size);
    memset (table_p, 0, run_p->groups_size);
    re_scan_group_captures (bytecode_p, table_p);
    re_ctx_p->group_captures_p = table_p;
  }

  run_p->needs_reset = false;
}

static void
ecma_regexp_run_unbind (ecma_regexp_run_t *run_p)
{
  re_matcher_ctx_t *re_ctx_p = &run_p->ctx;
  zmem_heap_free_block ((void *) re_ctx_p->saved_p, run_p->saved_size);

  if (re_ctx_p->num_of_iter_p != NULL)
  {
    zmem_heap_free_block (re_ctx_p->num_of_iter_p, run_p->iter_size);
  }

  if (re_ctx_p->group_captures_p != NULL)
  {
    zmem_heap_free_block ((void *) re_ctx_p->group_captures_p, run_p->groups_size);
  }

  ecma_bytecode_deref (&run_p->bytecode_p->header);
}

extern "C" ecma_value_t
ecma_regexp_run_init (ecma_regexp_run_t *run_p, ecma_object_t *regexp_obj_p, ecma_string_t *input_str_p)
{
  ecma_object_ext_t *ext_object_p = (ecma_object_ext_t *) regexp_obj_p;

  if (!ecma_object_class_is (regexp_obj_p, LIT_MAGIC_STRING_REGEXP_UL)
      || ext_object_p->u.class_prop.u.value == ZMEM_CP_NULL)
  {
    return ecma_raise_type_error (NULL);
  }

  run_p->regexp_obj_p = regexp_obj_p;
  run_p->input_str_p = input_str_p;
  run_p->chars_flags = 0;

  const lit_utf8_octet_t *input_start_p = ecma_string_get_chars (input_str_p, &run_p->input_size, &run_p->chars_flags);
  run_p->input_length = ecma_string_get_length (input_str_p);
  run_p->known_index = 0;
  run_p->known_p = input_start_p;

  re_matcher_ctx_t *re_ctx_p = &run_p->ctx;
  re_ctx_p->input_start_p = input_start_p;
  re_ctx_p->input_end_p = input_start_p + run_p->input_size;
  re_ctx_p->flags = 0;
  re_ctx_p->steps_left = 0;
  re_ctx_p->undo_p = NULL;
  re_ctx_p->undo_count = 0;
  re_ctx_p->undo_capacity = 0;

  const uintptr_t frame_address = (uintptr_t) __builtin_frame_address (0);
  uintptr_t stack_base = ZORVY_CONTEXT (ecma_call_stack_base);

  if (stack_base == 0 || stack_base < frame_address)
  {
    stack_base = frame_address;
  }
  re_ctx_p->stack_limit = stack_base > RE_MATCHER_STACK_LIMIT ? stack_base - RE_MATCHER_STACK_LIMIT : 0;

  ecma_regexp_run_bind (run_p, zmem_cp_get<re_compiled_code_t> (ext_object_p->u.class_prop.u.value));
  re_ctx_p->flags = (uint16_t) (run_p->bytecode_p->header.status_flags & RE_FLAGS_MASK & ~RE_FLAG_GLOBAL_SEARCH);
  return ECMA_VALUE_EMPTY;
}

extern "C" void
ecma_regexp_run_free (ecma_regexp_run_t *run_p)
{
  ecma_regexp_run_unbind (run_p);

  re_matcher_ctx_t *re_ctx_p = &run_p->ctx;

  if (re_ctx_p->undo_p != NULL)
  {
    zmem_heap_free_block (re_ctx_p->undo_p, re_ctx_p->undo_capacity * sizeof (re_capture_undo_t));
  }

  if (run_p->chars_flags & ECMA_STRING_CHARS_HEAP_COPY)
  {
    zmem_heap_free_block ((void *) re_ctx_p->input_start_p, run_p->input_size);
  }
}

static inline bool
ecma_regexp_run_is_ascii (const ecma_regexp_run_t *run_p)
{
  return run_p->input_size == run_p->input_length; /* every unit takes at least one byte */
}

extern "C" const lit_utf8_octet_t *
ecma_regexp_run_seek (ecma_regexp_run_t *run_p, ecma_length_t index)
{
  ZORVY_ASSERT (index <= run_p->input_length);

  if (ecma_regexp_run_is_ascii (run_p))
  {
    return run_p->ctx.input_start_p + index;
  }

  /* From the position this run reached last when that is near; otherwise the
   * string's own walk, which remembers where the last one over it stopped. */
  const ecma_length_t known_distance =
    run_p->known_index > index ? run_p->known_index - index : index - run_p->known_index;
  const ecma_length_t end_distance = run_p->input_length - index;
  const lit_utf8_octet_t *str_p;

  if (known_distance < index && known_distance < end_distance)
  {
    ecma_length_t position = run_p->known_index;
    str_p = run_p->known_p;

    for (; position < index; position++)
    {
      lit_utf8_incr (&str_p);
    }

    for (; position > index; position--)
    {
      str_p = re_prev_unit_start (str_p);
    }
  }
  else
  {
    str_p = run_p->ctx.input_start_p + ecma_string_get_unit_offset (run_p->input_str_p, index);
  }

  run_p->known_index = index;
  run_p->known_p = str_p;
  return str_p;
}

/* Code units in the bytes [from, to) of the run's input. */
static ecma_length_t
ecma_regexp_run_count_units (const ecma_regexp_run_t *run_p, const lit_utf8_octet_t *from_p, const lit_utf8_octet_t *to_p)
{
  if (ecma_regexp_run_is_ascii (run_p))
  {
    return (ecma_length_t) (to_p - from_p);
  }

  ecma_length_t count = 0;

  for (; from_p < to_p; from_p++)
  {
    count += ((*from_p & 0xC0) != 0x80) ? 1 : 0; /* a byte that starts a unit */
  }
  return count;
}

extern "C" ecma_value_t
ecma_regexp_run_match_at (ecma_regexp_run_t *run_p,
                          ecma_length_t index,
                          const lit_utf8_octet_t *str_p,
                          ecma_regexp_match_t *match_p)
{
  re_matcher_ctx_t *re_ctx_p = &run_p->ctx;

  /* A failed attempt puts every slot and counter back as it found them; a match
   * or an error leaves them set. */
  if (run_p->needs_reset)
  {
    memset ((void *) re_ctx_p->saved_p, 0, run_p->saved_size);

    if (re_ctx_p->num_of_iter_p != NULL)
    {
      memset (re_ctx_p->num_of_iter_p, 0, run_p->iter_size);
    }
    run_p->needs_reset = false;
  }

  re_ctx_p->steps_left = RE_MATCHER_STEP_LIMIT;
  re_ctx_p->undo_count = 0;

  const uint8_t *program_p = (const uint8_t *) run_p->bytecode_p + sizeof (re_compiled_code_t);
  const lit_utf8_octet_t *end_p = NULL;
  const ecma_value_t ret_value = re_match_regexp (re_ctx_p, program_p, str_p, &end_p);

  if (ecma_is_value_false (ret_value))
  {
#if ZORVY_DEEP_CHECKS
    for (size_t i = 0; i < run_p->saved_size / sizeof (lit_utf8_octet_t *); i++)
    {
      ZORVY_ASSERT (re_ctx_p->saved_p[i] == NULL);
    }
    for (size_t i = 0; i < run_p->iter_size / sizeof (uint32_t); i++)
    {
      ZORVY_ASSERT (re_ctx_p->num_of_iter_p[i] == 0);
    }
#endif /* ZORVY_DEEP_CHECKS */
    return ret_value;
  }

  run_p->needs_reset = true;

  if (ecma_is_value_true (ret_value))
  {
    match_p->start_index = index;
    match_p->start_p = str_p;
    match_p->end_p = end_p;
    match_p->end_index = index + ecma_regexp_run_count_units (run_p, str_p, end_p);
    run_p->known_index = match_p->end_index;
    run_p->known_p = end_p;
  }

  return ret_value;
}

extern "C" ecma_value_t
ecma_regexp_run_capture (const ecma_regexp_run_t *run_p, uint32_t group)
{
  ZORVY_ASSERT (group < run_p->ctx.num_of_captures / 2);

  const lit_utf8_octet_t *start_p = run_p->ctx.saved_p[group * 2];
  const lit_utf8_octet_t *end_p = run_p->ctx.saved_p[group * 2 + 1];

  if (start_p == NULL || end_p == NULL || end_p < start_p)
  {
    return ECMA_VALUE_UNDEFINED;
  }
  return ecma_make_string_value (ecma_new_ecma_string_from_utf8 (start_p, (lit_utf8_byte_count_t) (end_p - start_p)));
}

/* The match array of the captures in the matcher's slots. */
static ecma_value_t
re_build_result_array (const ecma_regexp_run_t *run_p, ecma_string_t *input_str_p, int32_t index)
{
  const re_matcher_ctx_t *re_ctx_p = &run_p->ctx;
  const ecma_value_t result_array = ecma_op_create_array_object (NULL, 0, false);
  ZORVY_ASSERT (!ecma_is_value_error_mark (result_array));
  ecma_object_t *array_obj_p = ecma_get_object_from_value (result_array);

  const uint32_t num_of_groups = re_ctx_p->num_of_captures / 2;

  for (uint32_t i = 0; i < num_of_groups; i++)
  {
    const ecma_value_t capture_value = ecma_regexp_run_capture (run_p, i);

    ecma_string_t *index_str_p = ecma_new_ecma_string_from_uint32 (i);
    re_set_result_property (array_obj_p, index_str_p, capture_value);
    ecma_deref_ecma_string (index_str_p);
    ecma_free_value (capture_value);
  }

  re_set_result_array_properties (array_obj_p, input_str_p, num_of_groups, index);
  return result_array;
}

extern "C" ecma_value_t
ecma_regexp_run_result_array (const ecma_regexp_run_t *run_p, ecma_length_t index)
{
  return re_build_result_array (run_p, run_p->input_str_p, (int32_t) index);
}

// Stores lastIndex with a throwing [[Put]], so a property that refuses the write yields an error
// mark, which the caller must check.
static ecma_value_t
re_put_last_index (ecma_object_t *regexp_obj_p, uint32_t value)
{
  const ecma_value_t index_value = ecma_make_uint32_value (value);
  const ecma_value_t completion =
    ecma_op_object_put (regexp_obj_p, ecma_get_magic_string (LIT_MAGIC_STRING_LAST_INDEX), index_value, true);
  ecma_free_value (index_value);
  return completion;
}

extern "C" ecma_value_t
ecma_regexp_run_exec_match (ecma_regexp_run_t *run_p, bool ignore_global, ecma_regexp_match_t *match_p)
{
  ecma_object_t *regexp_obj_p = run_p->regexp_obj_p;

  /* Each exec matches with the program the object holds when it starts (a
   * replace function may have compiled it again since the last one); the run
   * keeps its reference, so converting lastIndex cannot take it away. */
  ecma_object_ext_t *ext_object_p = (ecma_object_ext_t *) regexp_obj_p;
  re_compiled_code_t *bytecode_p = zmem_cp_get<re_compiled_code_t> (ext_object_p->u.class_prop.u.value);

  if (bytecode_p != run_p->bytecode_p)
  {
    ecma_regexp_run_unbind (run_p);
    ecma_regexp_run_bind (run_p, bytecode_p);
  }

  ecma_number_t last_index = 0;

  /* lastIndex is read and converted even where the flags then ignore it. */
  if (!ignore_global)
  {
    const ecma_value_t last_index_value = ecma_op_object_get_by_magic_id (regexp_obj_p, LIT_MAGIC_STRING_LAST_INDEX);

    if (ecma_is_value_error_mark (last_index_value))
    {
      return last_index_value;
    }

    const ecma_value_t conversion = ecma_get_number (last_index_value, &last_index);
    ecma_free_value (last_index_value);

    if (ecma_is_value_error_mark (conversion))
    {
      return conversion;
    }

    last_index = ecma_number_is_nan (last_index) ? 0 : ecma_number_trunc (last_index);
  }

  uint16_t flags = bytecode_p->header.status_flags & RE_FLAGS_MASK;

  if (ignore_global)
  {
    flags = (uint16_t) (flags & ~RE_FLAG_GLOBAL_SEARCH);
  }
  run_p->ctx.flags = flags;

  zorvy_port_log (ZORVY_PORT_LOG_TRACE,
                  "Exec with flags [global: %d, ignoreCase: %d, multiline: %d]\n",
                  (flags & RE_FLAG_GLOBAL_SEARCH) ? 1 : 0,
                  (flags & RE_FLAG_CASE_FOLD) ? 1 : 0,
                  (flags & RE_FLAG_LINE_ANCHORS) ? 1 : 0);

  const bool is_global = (flags & RE_FLAG_GLOBAL_SEARCH) != 0;
  ecma_regexp_match_t match;
  ecma_value_t ret_value = ECMA_VALUE_BOOLEAN_FALSE;

  if (!is_global)
  {
    last_index = 0;
  }

  if (last_index >= 0 && last_index <= (ecma_number_t) run_p->input_length)
  {
    ecma_length_t index = (ecma_length_t) last_index;
    const lit_utf8_octet_t *str_p = ecma_regexp_run_seek (run_p, index);

    while (true)
    {
      ret_value = ecma_regexp_run_match_at (run_p, index, str_p, &match);

      if (!ecma_is_value_false (ret_value) || index == run_p->input_length)
      {
        break;
      }

      str_p += RE_SIZE_OF (re_read_input_unit (str_p));
      index++;
    }
  }

  if (ecma_is_value_error_mark (ret_value))
  {
    return ret_value;
  }

  const bool is_match = ecma_is_value_true (ret_value);

  if (is_global)
  {
    const ecma_value_t completion = re_put_last_index (regexp_obj_p, is_match ? match.end_index : 0);

    if (ecma_is_value_error_mark (completion))
    {
      return completion;
    }
  }

  if (is_match)
  {
    *match_p = match;
  }
  return ret_value;
}

extern "C" ecma_value_t
ecma_regexp_run_exec (ecma_regexp_run_t *run_p, bool ignore_global, ecma_regexp_match_t *match_p)
{
  ecma_regexp_match_t match;
  const ecma_value_t ret_value = ecma_regexp_run_exec_match (run_p, ignore_global, &match);

  if (!ecma_is_value_true (ret_value))
  {
    return ecma_is_value_false (ret_value) ? ECMA_VALUE_JS_NULL : ret_value;
  }

  if (match_p != NULL)
  {
    *match_p = match;
  }

  return ecma_regexp_run_result_array (run_p, match.start_index);
}

extern "C" ecma_value_t
ecma_regexp_exec_helper (ecma_value_t regexp_value, ecma_value_t input_string, bool ignore_global)
{
  ZORVY_ASSERT (ecma_is_value_object (regexp_value) && ecma_is_value_string (input_string));

  ecma_regexp_run_t run;
  const ecma_value_t init_value =
    ecma_regexp_run_init (&run, ecma_get_object_from_value (regexp_value), ecma_get_string_from_value (input_string));

  if (ecma_is_value_error_mark (init_value))
  {
    return init_value;
  }

  const ecma_value_t ret_value = ecma_regexp_run_exec (&run, ignore_global, NULL);
  ecma_regexp_run_free (&run);
  return ret_value;
}
