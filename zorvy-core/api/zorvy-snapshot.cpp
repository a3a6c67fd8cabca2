/* Snapshots: saving compiled code into host buffers, checking, loading and running them, merging, literal export. */
#include "zorvy-snapshot.h"

#include <string.h>

#include "byte-code.h"
#include "ecma-exceptions.h"
#include "ecma-function-object.h"
#include "ecma-helpers-collection.h"
#include "ecma-helpers-conversion.h"
#include "ecma-helpers-number.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"
#include "ecma-lex-env.h"
#include "ecma-literal-storage.h"
#include "js-parser-limits.h"
#include "js-parser.h"
#include "lit-char-helpers.h"
#include "lit-magic-strings.h"
#include "lit-strings.h"
#include "vm.h"
#include "zmem.h"
#include "zorvy-api.h"

#include "re-compiler.h"

// Turns compiled blocks into one position-independent buffer and back. A buffer holds a head, a
// code area in which each block is followed by its nested blocks, and, for normal snapshots, a
// literal table that the code refers to by offset. Saving copies the block tree first, then writes
// the literals, then swaps literal values for offsets, and fills in the head last. Running goes
// the other way: the whole subtree of the chosen function is checked before normal code is rebuilt
// on the heap or static code is used in place. Merging scans the inputs into one literal pool,
// then copies their code areas and redirects the offsets. The literal export shares just the
// parser and the pool.
#define ZORVY_SNAPSHOT_REGEXP_LOAD 1

// The first block starts right after the head, and blocks are addressed in units of
// ZMEM_ALIGNMENT, so the head itself has to end on such a boundary.
static_assert (ZORVY_SNAPSHOT_HEAD_SIZE % ZMEM_ALIGNMENT == 0);
// Literal table slots double as 32-bit offsets into the literal table and as 32-bit distances to
// nested blocks, so a slot must be exactly that wide.
static_assert (sizeof (ecma_value_t) == sizeof (uint32_t));

/* The pattern string a compiled regular expression keeps after its head. */
#define SNAPSHOT_REGEXP_PATTERN_OFFSET 8u

/* Writers stop before offsets that the 32-bit header fields could not hold. */
#define SNAPSHOT_MAXIMUM_WRITE_OFFSET 0x7FFFFFFFu
// This bounds where a block may start; snapshot_add_code checks separately that its end still fits
// in 32 bits.
#define STATIC_SNAPSHOT_MAXIMUM_WRITE_OFFSET 0xFFFFFFFEu

/* ------------------------------------------------------------ block heads */

#define SNAPSHOT_REGEXP_FLAGS_MASK 0xEu /* global, ignore case, multiline */
// The checker refuses a function block with a status bit outside this mask, so a new compiler flag
// has to be added here before snapshots that carry it can be loaded.
#define SNAPSHOT_KNOWN_CODE_FLAGS 0x1FFu
static_assert ((SNAPSHOT_KNOWN_CODE_FLAGS & CBC_CODE_FLAGS_HOST_ENTRY) == 0); /* never in a buffer */
#define SNAPSHOT_MAXIMUM_NESTING 512u /* nested functions; the compiler's own bound is lower */

// Registers take no words in the table, so literal index i sits at slot i - register_end. With
// register_end 4, ident_end 6, const_literal_end 9 and literal_end 10 there are six slots: two
// names, three constants and one nested block.
static inline ecma_value_t *
snapshot_literal_table (uint8_t *block_p, const cbc_code_ranges_t *ranges_p)
{
  return (ecma_value_t *) (block_p + ranges_p->header_size);
}

/* The parameter names at the end of a block with mapped arguments, else 0. */
static inline uint32_t
snapshot_argument_name_count (const ecma_compiled_code_t *compiled_code_p, const cbc_code_ranges_t *ranges_p)
{
  return (compiled_code_p->status_flags & CBC_CODE_FLAGS_MAPPED_ARGS) ? ranges_p->argument_end : 0;
}

// The names fill the last words of the block, so they are found from its end: a 64-byte block with
// three names has them at bytes 52 to 63. The result depends on block_size in the head, which must
// already be right for the block passed in. With no names it is the block's end and must not be
// read.
static inline ecma_value_t *
snapshot_argument_names (uint8_t *block_p, uint32_t name_count)
{
  const size_t block_size = (size_t) ((cbc_code_header_t *) block_p)->block_size * ZMEM_ALIGNMENT;
  return (ecma_value_t *) (block_p + block_size) - name_count;
}

/* ------------------------------------------------------------------ saving */

/* Writes a compiled regular expression as its pattern text and flags. */
static uint32_t
snapshot_add_regexp (const ecma_compiled_code_t *compiled_code_p,
                     uint8_t *snapshot_buffer_p,
                     size_t snapshot_buffer_size,
                     snapshot_writer_state_t *globals_p)
{
  const size_t offset = globals_p->snapshot_buffer_write_offset;

  // Besides refusing a full buffer, this keeps the subtraction in the next size test from
  // wrapping.
  if (offset + ZORVY_SNAPSHOT_REGEXP_HEAD_SIZE > snapshot_buffer_size)
  {
    globals_p->snapshot_error_occured = true;
    return 0;
  }

  ecma_value_t pattern;
  memcpy (&pattern, (const uint8_t *) compiled_code_p + SNAPSHOT_REGEXP_PATTERN_OFFSET, sizeof (pattern));
  const ecma_string_t *pattern_p = ecma_get_string_from_value (pattern);
  const lit_utf8_byte_count_t pattern_size = ecma_string_get_size (pattern_p);

  /* The entry's size field counts 8-byte units in 16 bits. */
  if (pattern_size > UINT16_MAX - ZORVY_SNAPSHOT_REGEXP_HEAD_SIZE
      || pattern_size > snapshot_buffer_size - offset - ZORVY_SNAPSHOT_REGEXP_HEAD_SIZE)
  {
    globals_p->snapshot_error_occured = true;
    return 0;
  }

  uint8_t *entry_p = snapshot_buffer_p + offset;
  ecma_string_to_utf8_bytes (pattern_p, entry_p + ZORVY_SNAPSHOT_REGEXP_HEAD_SIZE, pattern_size);

  // The entry is padded to whole alignment units. If the head takes 8 bytes, a 5-byte pattern ends
  // at byte 13, three zero bytes follow, and the size field holds 2.
  const size_t entry_end = offset + ZORVY_SNAPSHOT_REGEXP_HEAD_SIZE + pattern_size;
  const size_t aligned_end = ZMEM_ALIGN_UP (entry_end);

  /* The padding may reach past a buffer whose size is not a multiple of 8. */
  if (aligned_end > snapshot_buffer_size)
  {
    globals_p->snapshot_error_occured = true;
    return 0;
  }
  memset (snapshot_buffer_p + entry_end, 0, aligned_end - entry_end);

  // Code that walks the blocks reads this head through ecma_compiled_code_t, so the size and the
  // flags must stand where that type keeps block_size and status_flags. The mask leaves only the
  // expression flags, and the missing CBC_CODE_FLAGS_FUNCTION is what marks the entry as a regular
  // expression.
  const uint16_t head[3] = { (uint16_t) ((aligned_end - offset) / ZMEM_ALIGNMENT),
                             (uint16_t) pattern_size,
                             (uint16_t) (compiled_code_p->status_flags & SNAPSHOT_REGEXP_FLAGS_MASK) };
  memcpy (entry_p, head, sizeof (head));

  globals_p->regexp_literal_seen = true;
  globals_p->snapshot_buffer_write_offset = aligned_end;
  // Positions count from the end of the snapshot head. Callers store only the difference of two
  // positions, so the base cancels out.
  return (uint32_t) (offset - ZORVY_SNAPSHOT_HEAD_SIZE);
}

/* The writer of both kinds: copies the block and its nested blocks depth first. */
static uint32_t
snapshot_add_code (const ecma_compiled_code_t *compiled_code_p,
                   uint8_t *snapshot_buffer_p,
                   size_t snapshot_buffer_size,
                   snapshot_writer_state_t *globals_p,
                   bool is_static)
{
  // The error flag is sticky and stops the rest of the recursion. Callers have to test the flag
  // and not the result, because 0 is also the valid position of the root block.
  if (globals_p->snapshot_error_occured)
  {
    return 0;
  }

  const size_t offset = globals_p->snapshot_buffer_write_offset;
  ZORVY_ASSERT ((offset % ZMEM_ALIGNMENT) == 0);

  if (offset > (is_static ? STATIC_SNAPSHOT_MAXIMUM_WRITE_OFFSET : SNAPSHOT_MAXIMUM_WRITE_OFFSET))
  {
    globals_p->snapshot_error_occured = true;
    return 0;
  }

  if (!(compiled_code_p->status_flags & CBC_CODE_FLAGS_FUNCTION))
  {
    // A static block runs straight from the buffer, where there is no step that could compile a
    // pattern, so one regular expression makes the whole static save fail.
    if (is_static)
    {
      globals_p->snapshot_error_occured = true;
      return 0;
    }
    return snapshot_add_regexp (compiled_code_p, snapshot_buffer_p, snapshot_buffer_size, globals_p);
  }

  const size_t length = (size_t) compiled_code_p->block_size * ZMEM_ALIGNMENT;

  // The tests are ordered so that nothing wraps: only when length is known to fit in the buffer
  // size is it subtracted from it. A buffer size of 0, which the caller sets for an unusable
  // buffer, always ends here, before the copy.
  if (length > snapshot_buffer_size || offset > snapshot_buffer_size - length
      || offset + length > (size_t) UINT32_MAX)
  {
    globals_p->snapshot_error_occured = true;
    return 0;
  }

  uint8_t *copy_p = snapshot_buffer_p + offset;
  memcpy (copy_p, compiled_code_p, length);
  // The offset moves past this block before the recursion, so nested blocks land behind their
  // parent. Their distance is therefore at least the parent's length and never 0, which leaves 0
  // free to mean the block itself.
  globals_p->snapshot_buffer_write_offset = offset + length;

  const uint32_t position = (uint32_t) (offset - ZORVY_SNAPSHOT_HEAD_SIZE);
  const cbc_code_ranges_t ranges = cbc_get_code_ranges (compiled_code_p);

  // Literals are read from the live block and written to the copy. The live table holds compressed
  // heap pointers for nested blocks, which mean nothing inside the buffer.
  const ecma_value_t *literal_p = (const ecma_value_t *) ((const uint8_t *) compiled_code_p + ranges.header_size);
  ecma_value_t *copy_literal_p = snapshot_literal_table (copy_p, &ranges);

  if (is_static)
  {
    ((ecma_compiled_code_t *) copy_p)->status_flags =
      (uint16_t) (compiled_code_p->status_flags | CBC_CODE_FLAGS_STATIC_FUNCTION);

    // Static snapshots have no literal table, so each constant must carry its whole value in its
    // own word. A float such as 1.5, or a string that is not a direct one, fails the save.
    for (uint32_t i = ranges.register_end; i < ranges.const_literal_end; i++)
    {
      const ecma_value_t value = literal_p[i - ranges.register_end];

      if (ecma_is_value_float_number (value) || (ecma_is_value_string (value) && !ecma_is_value_direct_string (value)))
      {
        globals_p->snapshot_error_occured = true;
        return 0;
      }
    }

    const uint32_t name_count = snapshot_argument_name_count (compiled_code_p, &ranges);
    const ecma_value_t *names_p = snapshot_argument_names ((uint8_t *) compiled_code_p, name_count);

    for (uint32_t i = 0; i < name_count; i++)
    {
      if (!ecma_is_value_direct_string (names_p[i]))
      {
        globals_p->snapshot_error_occured = true;
        return 0;
      }
    }
  }

  for (uint32_t i = ranges.const_literal_end; i < ranges.literal_end; i++)
  {
    // Slots from const_literal_end on refer to other compiled blocks, both nested functions and
    // regular expressions; the recursive call tells them apart by their flags.
    const ecma_compiled_code_t *nested_p = zmem_cp_get<ecma_compiled_code_t> (literal_p[i - ranges.register_end]);
    ecma_value_t entry = 0; /* the self entry */

    if (nested_p != compiled_code_p)
    {
      const uint32_t nested_position =
        snapshot_add_code (nested_p, snapshot_buffer_p, snapshot_buffer_size, globals_p, is_static);

      if (globals_p->snapshot_error_occured)
      {
        return 0;
      }
      // Distances are relative to the enclosing block, so a subtree stays valid when it is moved
      // as a whole, which merging relies on. For a parent at position 0 with 40 bytes, the first
      // nested block gets 40; if that subtree takes 32 bytes, the next one gets 72.
      entry = nested_position - position;
    }

    copy_literal_p[i - ranges.register_end] = entry;
  }

  return position;
}

extern "C" uint32_t
snapshot_add_compiled_code (const ecma_compiled_code_t *compiled_code_p,
                            uint8_t *snapshot_buffer_p,
                            size_t snapshot_buffer_size,
                            snapshot_writer_state_t *globals_p)
{
  return snapshot_add_code (compiled_code_p, snapshot_buffer_p, snapshot_buffer_size, globals_p, false);
}

extern "C" uint32_t
static_snapshot_add_compiled_code (const ecma_compiled_code_t *compiled_code_p,
                                   uint8_t *snapshot_buffer_p,
                                   size_t snapshot_buffer_size,
                                   snapshot_writer_state_t *globals_p)
{
  return snapshot_add_code (compiled_code_p, snapshot_buffer_p, snapshot_buffer_size, globals_p, true);
}

// Entries are matched by the value word itself, in a linear search. A value that is not in the map
// is a broken precondition and not a reported error, so the map must come from a pool that
// collected the literals of the same code.
static ecma_value_t
snapshot_find_literal_offset (ecma_value_t value, const ecma_lit_offset_map_entry_t *lit_map_p, uint32_t lit_map_count)
{
  for (uint32_t i = 0; i < lit_map_count; i++)
  {
    if (lit_map_p[i].literal_value == value)
    {
      return lit_map_p[i].literal_offset;
    }
  }

  ZORVY_UNREACHABLE ();
}

// Direct strings count too, so in a normal snapshot even a string that fits in its word goes
// through the table. Small integers are neither strings nor floats and stay in place.
static inline bool
snapshot_is_table_literal (ecma_value_t value)
{
  return ecma_is_value_string (value) || ecma_is_value_float_number (value);
}

/* Replaces the literal values of every function block in a code area of this writer by table offsets. */
extern "C" void
zorvy_snapshot_set_offsets (uint8_t *code_area_p,
                            size_t code_area_size,
                            const ecma_lit_offset_map_entry_t *lit_map_p,
                            uint32_t lit_map_count)
{
  size_t offset = 0;

  // Blocks lie back to back without gaps, so adding each length reaches nested blocks without
  // following any distance. Regular expression entries are stepped over by the same size field.
  while (offset < code_area_size)
  {
    ecma_compiled_code_t *bytecode_p = (ecma_compiled_code_t *) (code_area_p + offset);
    const size_t length = (size_t) bytecode_p->block_size * ZMEM_ALIGNMENT;

    // A zero length would keep the loop on the same block for ever.
    ZORVY_ASSERT (length > 0);

    if (bytecode_p->status_flags & CBC_CODE_FLAGS_FUNCTION)
    {
      const cbc_code_ranges_t ranges = cbc_get_code_ranges (bytecode_p);

      ecma_value_t *literal_p = snapshot_literal_table ((uint8_t *) bytecode_p, &ranges);
      const uint32_t count = ranges.const_literal_end - ranges.register_end;

      // The loop ends at const_literal_end, because the slots after it already hold distances,
      // which must not be taken for literal values.
      for (uint32_t i = 0; i < count; i++)
      {
        if (snapshot_is_table_literal (literal_p[i]))
        {
          literal_p[i] = snapshot_find_literal_offset (literal_p[i], lit_map_p, lit_map_count);
        }
      }

      const uint32_t name_count = snapshot_argument_name_count (bytecode_p, &ranges);
      ecma_value_t *names_p = snapshot_argument_names ((uint8_t *) bytecode_p, name_count);

      for (uint32_t i = 0; i < name_count; i++)
      {
        // An empty slot is a parameter without a name to map; it is kept as it is and has no entry
        // in the map.
        if (names_p[i] != ECMA_VALUE_EMPTY)
        {
          ZORVY_ASSERT (ecma_is_value_string (names_p[i]));
          names_p[i] = snapshot_find_literal_offset (names_p[i], lit_map_p, lit_map_count);
        }
      }

      // The copy still has the reference count that the live block had while it was saved. The
      // checker and the loader accept only 1, and a loaded block starts its life with that count.
      bytecode_p->refs = 1;
    }

    offset += length;
  }
}

// The saving functions report failure by returning 0 alone, and loading a pattern by returning
// NULL, so the error raised underneath must be dropped or it would stay pending in the context.
static inline void
snapshot_release_pending_error (void)
{
  ecma_free_value (ZORVY_CONTEXT (ecma_pending_error_value));
  ZORVY_CONTEXT (ecma_pending_error_value) = ECMA_VALUE_UNDEFINED;
}

// Compiles the source, writes the blocks, then the literals, then the head, and returns the bytes
// used, or 0 on any failure. A null args_p compiles a script, a non-null one the body of a
// function with those parameters. The buffer may already be partly overwritten when 0 is returned,
// so its contents count only with a non-zero result.
extern "C" size_t
zorvy_parse_and_save_snapshot_with_args (const zorvy_char_t *source_p,
                                         size_t source_size,
                                         const zorvy_char_t *args_p,
                                         size_t args_size,
                                         uint32_t flags,
                                         uint32_t *buffer_p,
                                         size_t buffer_size)
{
  static const lit_utf8_octet_t empty_text[1] = { 0 };

  if (source_p == NULL)
  {
    source_p = empty_text;
    source_size = 0;
  }

  if (buffer_p == NULL || !snapshot_buffer_is_aligned (buffer_p))
  {
    buffer_size = 0; /* nothing fits */
  }

  ecma_compiled_code_t *bytecode_p = NULL;
  const ecma_value_t status = parser_parse_script ((const lit_utf8_octet_t *) args_p,
                                                   args_p != NULL ? args_size : 0,
                                                   (const lit_utf8_octet_t *) source_p,
                                                   source_size,
                                                   (flags & ZORVY_SNAPSHOT_WRITE_STRICT) != 0,
                                                   &bytecode_p);

  if (ecma_is_value_error_mark (status))
  {
    snapshot_release_pending_error ();
    return 0;
  }

  ecma_free_value (status);

  const bool is_static = (flags & ZORVY_SNAPSHOT_WRITE_STATIC) != 0;
  uint8_t *snapshot_buffer_p = (uint8_t *) buffer_p;
  // Writing starts behind the head, whose fields are known only at the end, when the literal table
  // offset and the regular expression flag are settled.
  snapshot_writer_state_t globals = { ZORVY_SNAPSHOT_HEAD_SIZE, false, false };

  if (is_static)
  {
    static_snapshot_add_compiled_code (bytecode_p, snapshot_buffer_p, buffer_size, &globals);
  }
  else
  {
    snapshot_add_compiled_code (bytecode_p, snapshot_buffer_p, buffer_size, &globals);
  }

  if (globals.snapshot_error_occured)
  {
    ecma_bytecode_deref (bytecode_p);
    return 0;
  }

  // The literal table begins where the code ends. A static snapshot has no table, so there this
  // offset is also the returned size.
  const size_t lit_table_offset = globals.snapshot_buffer_write_offset;

  if (!is_static)
  {
    ecma_values_collection_t *lit_pool_p = ecma_new_values_collection ();
    ecma_save_literals_add_compiled_code (bytecode_p, lit_pool_p);

    ecma_lit_offset_map_entry_t *lit_map_p = NULL;
    uint32_t lit_map_count = 0;

    // The literals are written before the code is patched, because the map from values to offsets
    // comes out of this call. It also moves the write offset, which is why lit_table_offset was
    // taken beforehand.
    if (lit_table_offset > SNAPSHOT_MAXIMUM_WRITE_OFFSET
        || !ecma_save_literals_for_snapshot (lit_pool_p,
                                             buffer_p,
                                             buffer_size,
                                             &globals.snapshot_buffer_write_offset,
                                             &lit_map_p,
                                             &lit_map_count))
    {
      // The pool is freed here only if the offset test failed and the save call was skipped. Once
      // that call has been made, the pool is not touched again in this function, whatever the
      // result.
      if (lit_table_offset > SNAPSHOT_MAXIMUM_WRITE_OFFSET)
      {
        ecma_free_values_collection (lit_pool_p, ECMA_COLLECTION_NO_VALUE_COPY);
      }
      ecma_bytecode_deref (bytecode_p);
      return 0;
    }

    zorvy_snapshot_set_offsets (snapshot_buffer_p + ZORVY_SNAPSHOT_HEAD_SIZE,
                                lit_table_offset - ZORVY_SNAPSHOT_HEAD_SIZE,
                                lit_map_p,
                                lit_map_count);

    if (lit_map_p != NULL)
    {
      zmem_heap_free_block (lit_map_p, lit_map_count * sizeof (ecma_lit_offset_map_entry_t));
    }
  }

  zorvy_snapshot_head_t *head_p = (zorvy_snapshot_head_t *) buffer_p;
  head_p->signature = ZORVY_SNAPSHOT_SIGNATURE;
  head_p->format_version = ZORVY_SNAPSHOT_FORMAT_VERSION;
  head_p->feature_flags = ZORVY_SNAPSHOT_OWN_FLAGS | (globals.regexp_literal_seen ? ZORVY_SNAPSHOT_HAS_REGEXP : 0);
  head_p->lit_table_offset = (uint32_t) lit_table_offset;
  head_p->number_of_funcs = 1;
  // The head size is a multiple of the alignment, so the eval mark can share the word with the
  // offset; readers mask it out before they use the offset.
  head_p->function_offsets[0] =
    ZORVY_SNAPSHOT_HEAD_SIZE | ((flags & ZORVY_SNAPSHOT_WRITE_AS_EVAL) ? ZORVY_SNAPSHOT_EVAL_CODE : 0);

  // The live block was needed until now, as the values in the copied tables and in the pool came
  // from it. Every exit after a successful parse has to drop this reference.
  ecma_bytecode_deref (bytecode_p);
  return globals.snapshot_buffer_write_offset;
}

// When is_for_global is false, the eval mark is stored with the function offset, and running the
// snapshot later goes through vm_run_eval instead of vm_run_global. The compilation itself gets no
// different arguments.
extern "C" size_t
zorvy_parse_and_save_snapshot (const zorvy_char_t *source_p,
                               size_t source_size,
                               bool is_for_global,
                               bool is_strict,
                               uint32_t *buffer_p,
                               size_t buffer_size)
{
  const uint32_t flags =
    (is_for_global ? 0 : ZORVY_SNAPSHOT_WRITE_AS_EVAL) | (is_strict ? ZORVY_SNAPSHOT_WRITE_STRICT : 0);

  return zorvy_parse_and_save_snapshot_with_args (source_p, source_size, NULL, 0, flags, buffer_p, buffer_size);
}

// Gives 0 not only for syntax errors and small buffers but also for valid source whose constants
// cannot be held directly, for instance one that uses 1.5 or a regular expression.
extern "C" size_t
zorvy_parse_and_save_static_snapshot (const zorvy_char_t *source_p,
                                      size_t source_size,
                                      bool is_for_global,
                                      bool is_strict,
                                      uint32_t *buffer_p,
                                      size_t buffer_size)
{
  const uint32_t flags = (is_for_global ? 0 : ZORVY_SNAPSHOT_WRITE_AS_EVAL) | (is_strict ? ZORVY_SNAPSHOT_WRITE_STRICT : 0)
                         | ZORVY_SNAPSHOT_WRITE_STATIC;

  return zorvy_parse_and_save_snapshot_with_args (source_p, source_size, NULL, 0, flags, buffer_p, buffer_size);
}

/* A non-null list, empty when absent, is what makes the compiler produce function code. */
static const zorvy_char_t *
snapshot_argument_list (const zorvy_char_t *args_p, size_t *args_size_p)
{
  static const zorvy_char_t empty_list[1] = { 0 };

  if (args_p == NULL)
  {
    *args_size_p = 0;
    return empty_list;
  }
  return args_p;
}

// A null args_p still yields function code, with no parameters, since it is replaced by an empty
// list before the shared writer sees it. The eval mark is not set for function snapshots.
extern "C" size_t
zorvy_parse_and_save_function_snapshot (const zorvy_char_t *source_p,
                                        size_t source_size,
                                        const zorvy_char_t *args_p,
                                        size_t args_size,
                                        bool is_strict,
                                        uint32_t *buffer_p,
                                        size_t buffer_size)
{
  args_p = snapshot_argument_list (args_p, &args_size);
  return zorvy_parse_and_save_snapshot_with_args (source_p,
                                                  source_size,
                                                  args_p,
                                                  args_size,
                                                  is_strict ? ZORVY_SNAPSHOT_WRITE_STRICT : 0,
                                                  buffer_p,
                                                  buffer_size);
}

extern "C" size_t
zorvy_parse_and_save_static_function_snapshot (const zorvy_char_t *source_p,
                                               size_t source_size,
                                               const zorvy_char_t *args_p,
                                               size_t args_size,
                                               bool is_strict,
                                               uint32_t *buffer_p,
                                               size_t buffer_size)
{
  args_p = snapshot_argument_list (args_p, &args_size);
  return zorvy_parse_and_save_snapshot_with_args (source_p,
                                                  source_size,
                                                  args_p,
                                                  args_size,
                                                  ZORVY_SNAPSHOT_WRITE_STATIC
                                                    | (is_strict ? ZORVY_SNAPSHOT_WRITE_STRICT : 0),
                                                  buffer_p,
                                                  buffer_size);
}

/* ---------------------------------------------------------------- checking */

/* A snapshot comes from outside the engine: every block is checked before
 * any of it is loaded or run, so that a damaged or crafted buffer is refused
 * instead of being read past its end or run as code that breaks the
 * interpreter's invariants. */
typedef struct
{
  // The offsets used during the check count from here, the start of the head, and not from the
  // code area.
  const uint8_t *buffer_p;
  size_t code_start; /* the first byte after the function offsets */
  size_t code_end; /* lit_table_offset */
  bool is_static; /* the kind of the root block, which its whole tree shares */
} snapshot_check_context_t;

// Accepts only strings that are complete within their word. The bound for external magic strings
// is the number registered in the running context, so the same static snapshot can pass in one
// host and be refused in another that registered fewer.
static bool
snapshot_is_valid_direct_string (ecma_value_t value)
{
  if ((value & ECMA_VALUE_TYPE_MASK) != ECMA_TYPE_INLINE_STRING)
  {
    return false;
  }

  const uint32_t imm = value >> ECMA_DIRECT_STRING_SHIFT;

  switch ((value >> ECMA_DIRECT_STRING_KIND_SHIFT) & ECMA_DIRECT_STRING_KIND_MASK)
  {
    case ECMA_DIRECT_STRING_MAGIC_STD: return imm < LIT_NON_INTERNAL_MAGIC_STRING__COUNT; /* hidden names stay hidden */
    case ECMA_DIRECT_STRING_INDEX_IMM: return true;
    case ECMA_DIRECT_STRING_MAGIC_EX: return imm < ZORVY_CONTEXT (lit_magic_string_ex_count);
    default: return false; /* property-name forms never stand in code */
  }
}

static bool
snapshot_is_valid_direct_integer (ecma_value_t value)
{
  if ((value & ECMA_DIRECT_TYPE_MASK) != ECMA_DIRECT_TYPE_INTEGER_VALUE)
  {
    return false;
  }

  // The shift is done on the signed type so that a negative number keeps its sign before the range
  // test.
  const ecma_integer_value_t number = ((ecma_integer_value_t) value) >> ECMA_IMMEDIATE_SHIFT;
  return ECMA_IS_INTEGER_NUMBER (number);
}

/* A name (identifier or parameter) or a constant of a block's literal table. */
static bool
snapshot_check_literal (ecma_value_t value, bool is_name, bool is_static)
{
  // The two kinds do not mix: normal code holds table offsets and small integers, static code
  // direct strings and small integers. An offset is judged here only by its type and number mark;
  // whether the table really holds it is found out when it is resolved on loading.
  if (!is_static && (value & ECMA_VALUE_TYPE_MASK) == ECMA_TYPE_SNAPSHOT_OFFSET)
  {
    return !is_name || !(value & ECMA_SNAPSHOT_LITERAL_IS_NUMBER);
  }

  if (is_static && snapshot_is_valid_direct_string (value))
  {
    return true;
  }
  // A number can be a constant but never a name, so an integer in an identifier or parameter slot
  // fails the block.
  return !is_name && snapshot_is_valid_direct_integer (value);
}

/* The head of a function block of the given length: ranges that fit the
 * compiler's limits and each other, and a literal table, at least one byte of
 * code and the parameter names inside the block. */
static bool
snapshot_check_code_head (const ecma_compiled_code_t *bytecode_p, size_t length, cbc_code_ranges_t *ranges_p)
{
  const uint16_t status_flags = bytecode_p->status_flags;

  // The flag decides which header form is read, so the block has to be long enough for that form
  // before the ranges are taken from it.
  if (length < ((status_flags & CBC_CODE_FLAGS_UINT16_ARGS) ? sizeof (cbc_header_u16_form_t)
                                                            : sizeof (cbc_header_u8_form_t)))
  {
    return false;
  }

  *ranges_p = cbc_get_code_ranges (bytecode_p);

  // The ends must rise in this order because the callers subtract neighbours as unsigned numbers
  // to get table sizes. An ident_end below register_end would turn into a huge count.
  if (ranges_p->stack_limit > PARSER_MAXIMUM_STACK_DEPTH || ranges_p->argument_end > PARSER_MAXIMUM_NUMBER_OF_ARGUMENTS
      || ranges_p->register_end > PARSER_MAXIMUM_NUMBER_OF_REGISTERS || ranges_p->argument_end > ranges_p->register_end
      || ranges_p->register_end > ranges_p->ident_end || ranges_p->ident_end > ranges_p->const_literal_end
      || ranges_p->const_literal_end > ranges_p->literal_end
      || ranges_p->literal_end > PARSER_MAXIMUM_NUMBER_OF_LITERALS)
  {
    return false;
  }

  /* The flag combinations the compiler never makes, some of which the calls rely on. */
  if (((status_flags & CBC_CODE_FLAGS_MAPPED_ARGS)
       && (!(status_flags & CBC_CODE_FLAGS_ARGUMENTS_NEEDED) || (status_flags & CBC_CODE_FLAGS_STRICT)))
      || ((status_flags & CBC_CODE_FLAGS_ARGUMENTS_NEEDED)
          && (status_flags & (CBC_CODE_FLAGS_ARROW | CBC_CODE_FLAGS_NO_LEXICAL_ENV))))
  {
    return false;
  }

  const size_t table_end =
    ranges_p->header_size + (size_t) (ranges_p->literal_end - ranges_p->register_end) * sizeof (ecma_value_t);
  const size_t names_size = (size_t) snapshot_argument_name_count (bytecode_p, ranges_p) * sizeof (ecma_value_t);

  // The comparison is strict, which leaves at least one byte between the table and the names. That
  // byte is where the byte code starts.
  return table_end + names_size < length;
}

static bool
snapshot_check_regexp_entry (const uint8_t *entry_p, size_t length)
{
  uint16_t head[3];
  memcpy (head, entry_p, sizeof (head));

  // The stored size must be exactly the padded size for the stored pattern length, so the text is
  // known to lie inside the entry before it is examined as CESU-8.
  return ((head[2] & ~SNAPSHOT_REGEXP_FLAGS_MASK) == 0
          && length == ZMEM_ALIGN_UP ((size_t) ZORVY_SNAPSHOT_REGEXP_HEAD_SIZE + head[1])
          && lit_is_valid_cesu8_string (entry_p + ZORVY_SNAPSHOT_REGEXP_HEAD_SIZE, head[1]));
}



/* Checks the entry at offset and everything nested in it; the end of its
 * subtree, or 0.  The nested entries must follow in the writer's order, each
 * right after the subtree before it, so no entry is reached twice. */
static size_t
snapshot_check_subtree (const snapshot_check_context_t *check_p, size_t offset, uint32_t depth)
{
  // At least one alignment unit must remain, because the size and the flags are read from it next.
  // The depth bound limits the recursion: the root has depth 0, and an entry at depth 513 is
  // refused.
  if (depth > SNAPSHOT_MAXIMUM_NESTING || (offset % ZMEM_ALIGNMENT) != 0 || offset < check_p->code_start
      || offset > check_p->code_end || check_p->code_end - offset < ZMEM_ALIGNMENT)
  {
    return 0;
  }

  const uint8_t *entry_p = check_p->buffer_p + offset;
  const ecma_compiled_code_t *bytecode_p = (const ecma_compiled_code_t *) entry_p;
  const size_t length = (size_t) bytecode_p->block_size * ZMEM_ALIGNMENT;
  const uint16_t status_flags = bytecode_p->status_flags;

  if (length == 0 || length > check_p->code_end - offset)
  {
    return 0;
  }

  if (!(status_flags & CBC_CODE_FLAGS_FUNCTION))
  {
    /* Static code instantiates no regular expressions. */
    return (!check_p->is_static && snapshot_check_regexp_entry (entry_p, length)) ? offset + length : 0;
  }

  cbc_code_ranges_t ranges;

  // Each block of the tree must be of the root's kind, since the loader rebuilds normal trees and
  // static ones run in place. The reference count is demanded only of normal blocks. The head
  // check comes last and fills in the ranges used below.
  if ((status_flags & ~SNAPSHOT_KNOWN_CODE_FLAGS) != 0
      || ((status_flags & CBC_CODE_FLAGS_STATIC_FUNCTION) != 0) != check_p->is_static
      || (!check_p->is_static && bytecode_p->refs != 1) || !snapshot_check_code_head (bytecode_p, length, &ranges))
  {
    return 0;
  }

  const ecma_value_t *literal_p = (const ecma_value_t *) (entry_p + ranges.header_size);
  const uint32_t ident_count = ranges.ident_end - ranges.register_end;
  const uint32_t const_count = ranges.const_literal_end - ranges.register_end;
  const uint32_t table_count = ranges.literal_end - ranges.register_end;

  // Slots below ident_count are names and the rest up to const_count are constants, which may also
  // be integers.
  for (uint32_t i = 0; i < const_count; i++)
  {
    if (!snapshot_check_literal (literal_p[i], i < ident_count, check_p->is_static))
    {
      return 0;
    }
  }

  const uint32_t name_count = snapshot_argument_name_count (bytecode_p, &ranges);
  const ecma_value_t *names_p = (const ecma_value_t *) (entry_p + length) - name_count;

  for (uint32_t i = 0; i < name_count; i++)
  {
    if (names_p[i] != ECMA_VALUE_EMPTY && !snapshot_check_literal (names_p[i], true, check_p->is_static))
    {
      return 0;
    }
  }

  // This marks where the next nested entry has to begin; it moves on as each nested subtree is
  // accepted.
  size_t subtree_end = offset + length;

  for (uint32_t i = const_count; i < table_count; i++)
  {
    const uint32_t distance = literal_p[i];

    // A zero distance means the block refers to itself, as the writer stores it.
    if (distance == 0)
    {
      if (i != const_count) /* only the first code literal can be the self entry */
      {
        return 0;
      }
      continue;
    }

    // The distance is fixed by what came before, so it is compared and not followed. For a 40-byte
    // block at offset 64 the first nested distance must be 40; if that subtree ends at offset 136,
    // the next must be 72. This rules out overlaps, gaps, cycles and shared entries.
    if (distance != subtree_end - offset)
    {
      return 0;
    }

    subtree_end = snapshot_check_subtree (check_p, subtree_end, depth + 1);

    if (subtree_end == 0)
    {
      return 0;
    }
  }


  /* The byte code names its nested blocks, so they are checked first. */
  const size_t table_end = ranges.header_size + (size_t) table_count * sizeof (ecma_value_t);

  // The byte code gets what is left after the table and the parameter names are taken off; the
  // head check made sure this is at least one byte.
  if (!snapshot_check_byte_code (bytecode_p,
                                 &ranges,
                                 entry_p + table_end,
                                 length - table_end - name_count * sizeof (ecma_value_t)))
  {
    return 0;
  }
  return subtree_end;
}

static bool
snapshot_check_entry (const snapshot_check_context_t *check_p, size_t offset)
{
  return snapshot_check_subtree (check_p, offset, 0) != 0;
}

/* ----------------------------------------------------------------- loading */

static ecma_compiled_code_t *
snapshot_load_regexp (const uint8_t *entry_p)
{
#if ZORVY_SNAPSHOT_REGEXP_LOAD
  // The entry holds the pattern's text and flags, not its compiled form, so the pattern is
  // compiled anew on each load.
  uint16_t head[3];
  memcpy (head, entry_p, sizeof (head));

  ecma_string_t *pattern_p = ecma_new_ecma_string_from_utf8 (entry_p + ZORVY_SNAPSHOT_REGEXP_HEAD_SIZE, head[1]);
  const re_compiled_code_t *re_bytecode_p = NULL;
  const ecma_value_t ret_value = re_compile_bytecode (&re_bytecode_p, pattern_p, head[2]);
  // The string made for the call is released before the result is looked at, so the success and
  // failure paths need no separate clean-up.
  ecma_deref_ecma_string (pattern_p);

  if (ecma_is_value_error_mark (ret_value))
  {
    snapshot_release_pending_error ();
    return NULL;
  }
  return (ecma_compiled_code_t *) re_bytecode_p;
#else /* !ZORVY_SNAPSHOT_REGEXP_LOAD */
  ZORVY_UNUSED (entry_p);
  return NULL;
#endif /* ZORVY_SNAPSHOT_REGEXP_LOAD */
}

/* Resolves a literal offset word; ECMA_VALUE_EMPTY when the table does not hold it. */
static inline ecma_value_t
snapshot_resolve_literal (ecma_value_t value, const uint8_t *literal_base_p, size_t literal_table_size)
{
  if ((value & ECMA_VALUE_TYPE_MASK) != ECMA_TYPE_SNAPSHOT_OFFSET)
  {
    return value;
  }
  return ecma_snapshot_get_literal (literal_base_p, literal_table_size, value);
}

// Rebuilds an entry and its nested entries as heap blocks and returns the root with one reference
// for the caller, or NULL if a literal, a pattern or a nested entry cannot be loaded. The entry
// must have passed snapshot_check_subtree, since distances are followed here without bounds tests.
// With copy_bytecode false the blocks may point into the host's buffer, which must then outlive
// them.
extern "C" ecma_compiled_code_t *
snapshot_load_compiled_code (const uint8_t *entry_p,
                             const uint8_t *literal_base_p,
                             size_t literal_table_size,
                             bool copy_bytecode)
{
  const ecma_compiled_code_t *source_p = (const ecma_compiled_code_t *) entry_p;

  if (!(source_p->status_flags & CBC_CODE_FLAGS_FUNCTION))
  {
    return snapshot_load_regexp (entry_p);
  }

  const cbc_code_ranges_t ranges = cbc_get_code_ranges (source_p);

  const uint32_t table_count = ranges.literal_end - ranges.register_end;
  const uint32_t const_count = ranges.const_literal_end - ranges.register_end;
  const uint32_t name_count = snapshot_argument_name_count (source_p, &ranges);
  const size_t length = (size_t) source_p->block_size * ZMEM_ALIGNMENT;
  const size_t table_end = ranges.header_size + table_count * sizeof (ecma_value_t);

  if (source_p->refs != 1)
  {
    return NULL;
  }

  uint8_t *block_p;
  size_t block_size;

  // A short block is copied whole even if no copy was asked for; only longer ones leave their byte
  // code in the buffer.
  if (copy_bytecode || length < ranges.header_size + 2 * table_count + ZMEM_ALIGNMENT)
  {
    block_size = length;
    block_p = (uint8_t *) zmem_heap_alloc_block (block_size);
    memcpy (block_p, entry_p, length);
  }
  else
  {
    /* Head and literals on the heap; the byte code stays in the host's buffer. */
    const uint8_t *byte_code_p = entry_p + table_end;
    const size_t names_size = name_count * sizeof (ecma_value_t);

    // The heap block holds the table, one opcode byte, a pointer and the names, rounded up. With
    // table_end 32, 8-byte pointers and two names that is 32 + 1 + 8 + 8 = 49, so 56 bytes; the
    // pointer takes bytes 33 to 40 and the names 48 to 55.
    block_size = ZMEM_ALIGN_UP (table_end + 1 + sizeof (const uint8_t *) + names_size);
    block_p = (uint8_t *) zmem_heap_alloc_block (block_size);
    memcpy (block_p, entry_p, table_end);
    memset (block_p + table_end, 0, block_size - table_end);
    block_p[table_end] = CBC_SET_BYTECODE_PTR;
    // The pointer follows a single opcode byte and is normally not aligned, so it is stored
    // bytewise.
    memcpy (block_p + table_end + 1, &byte_code_p, sizeof (byte_code_p));
    // The names go to the very end of the new block, after the padding, because they are looked up
    // from the end that the new block_size gives.
    memcpy (block_p + block_size - names_size, entry_p + length - names_size, names_size);
    ((ecma_compiled_code_t *) block_p)->block_size = (uint16_t) (block_size / ZMEM_ALIGNMENT);
  }

  ecma_compiled_code_t *bytecode_p = (ecma_compiled_code_t *) block_p;
  ecma_value_t *literal_p = snapshot_literal_table (block_p, &ranges);
  const ecma_value_t *source_literal_p = (const ecma_value_t *) (entry_p + ranges.header_size);
  const zmem_cpointer_t self_cp = zmem_compress_pointer_inline (bytecode_p);

  /* Until each is loaded, a nested entry names the block itself, which releasing skips. */
  for (uint32_t i = const_count; i < table_count; i++)
  {
    literal_p[i] = self_cp;
  }

  bool is_loaded = true;

  for (uint32_t i = 0; i < const_count && is_loaded; i++)
  {
    // A word that is not a table offset comes back unchanged, so small integers pass through this
    // loop as well. An empty result means the table does not hold the literal, and it ends all the
    // remaining loops.
    literal_p[i] = snapshot_resolve_literal (literal_p[i], literal_base_p, literal_table_size);
    is_loaded = literal_p[i] != ECMA_VALUE_EMPTY;
  }

  // The lookup reads block_size from the heap block, which was already corrected for the shortened
  // form; using the source's length here would point past the allocation.
  ecma_value_t *names_p = snapshot_argument_names (block_p, name_count);

  for (uint32_t i = 0; i < name_count && is_loaded; i++)
  {
    // Empty has two meanings in this loop: before resolving it is an unnamed parameter and is
    // kept, after resolving it is a failure.
    if (names_p[i] != ECMA_VALUE_EMPTY)
    {
      names_p[i] = snapshot_resolve_literal (names_p[i], literal_base_p, literal_table_size);
      is_loaded = names_p[i] != ECMA_VALUE_EMPTY;
    }
  }

  for (uint32_t i = const_count; i < table_count && is_loaded; i++)
  {
    // The distance comes from the source entry, because the slot in the heap block was overwritten
    // with the self pointer above. For distance 0 that pointer is already the final value.
    const uint32_t distance = source_literal_p[i];

    if (distance != 0)
    {
      ecma_compiled_code_t *nested_p =
        snapshot_load_compiled_code (entry_p + distance, literal_base_p, literal_table_size, copy_bytecode);

      if (nested_p == NULL)
      {
        is_loaded = false;
        break;
      }
      // The slot takes over the one reference with which the nested block was created.
      literal_p[i] = zmem_compress_pointer_inline (nested_p);
    }
  }

  if (!is_loaded)
  {
    /* Names, the values of a failed resolution and unloaded entries must not look like blocks to release. */
    for (uint32_t i = 0; i < const_count; i++)
    {
      literal_p[i] = ECMA_VALUE_UNDEFINED;
    }
    ecma_bytecode_deref (bytecode_p);
    return NULL;
  }

  return bytecode_p;
}

static zorvy_api_value_t
snapshot_format_error (void)
{
  return zorvy_api_result (ecma_raise_type_error ("Invalid snapshot format"));
}

static zorvy_api_value_t
snapshot_version_error (void)
{
  return zorvy_api_result (ecma_raise_type_error ("Invalid snapshot version or unsupported features present"));
}

// Apart from the regular expression mark, the feature flags must equal those of this build
// exactly; a snapshot with fewer features is refused just like one with more.
static inline bool
snapshot_is_supported_head (const zorvy_snapshot_head_t *head_p)
{
  return (head_p->signature == ZORVY_SNAPSHOT_SIGNATURE && head_p->format_version == ZORVY_SNAPSHOT_FORMAT_VERSION
          && (head_p->feature_flags == ZORVY_SNAPSHOT_OWN_FLAGS
              || head_p->feature_flags == (ZORVY_SNAPSHOT_OWN_FLAGS | ZORVY_SNAPSHOT_HAS_REGEXP)));
}

/* Start of the code area of a snapshot with that many functions. */
static inline uint64_t
snapshot_code_area_start (uint64_t number_of_funcs)
{
  // The head already includes the first function offset, so only the others add to it, rounded up
  // to 8 bytes: one function adds 0, two or three add 8, four add 16. The count must be at least
  // 1, as 0 would wrap in the subtraction.
  return ZORVY_SNAPSHOT_HEAD_SIZE + (((number_of_funcs - 1) * sizeof (uint32_t) + 7) & ~(uint64_t) 7);
}

// Does the work behind the run and load calls. The order of tests matters: size and alignment
// before the head is read, the head before the function index, the index and the code area bounds
// before the function offset is read, and the full check of the subtree before any of it is loaded
// or run. The eval mark has no effect when as_function is set.
extern "C" zorvy_api_value_t
zorvy_snapshot_result_at (const uint32_t *snapshot_p,
                          size_t snapshot_size,
                          size_t func_index,
                          bool copy_bytecode,
                          bool as_function)
{
  if (snapshot_p == NULL || snapshot_size <= ZORVY_SNAPSHOT_HEAD_SIZE || !snapshot_buffer_is_aligned (snapshot_p))
  {
    return snapshot_format_error ();
  }

  const zorvy_snapshot_head_t *head_p = (const zorvy_snapshot_head_t *) snapshot_p;

  if (!snapshot_is_supported_head (head_p) || snapshot_size < head_p->lit_table_offset)
  {
    return snapshot_version_error ();
  }

  // A snapshot that claims no functions ends here for every index, so the code area start below is
  // never computed from a count of 0.
  if (func_index >= head_p->number_of_funcs)
  {
    return zorvy_api_result (ecma_raise_range_error (NULL));
  }

  const uint8_t *buffer_p = (const uint8_t *) snapshot_p;
  snapshot_check_context_t check;
  check.buffer_p = buffer_p;
  check.code_start = snapshot_code_area_start (head_p->number_of_funcs);
  check.code_end = head_p->lit_table_offset;

  // The code area starts behind the offset words and must end within the buffer, so passing this
  // test also shows that the function offset read next lies inside the buffer.
  if ((head_p->lit_table_offset % sizeof (uint32_t)) != 0 || check.code_start >= check.code_end)
  {
    return snapshot_format_error ();
  }

  const uint32_t function_offset = head_p->function_offsets[func_index];
  const size_t entry_offset = function_offset & ~(size_t) ZORVY_SNAPSHOT_EVAL_CODE;

  // Enough bytes for the smaller header form must remain, as the flags that decide the kind of the
  // tree are read before the subtree is checked.
  if (entry_offset < check.code_start || entry_offset > check.code_end || (entry_offset % ZMEM_ALIGNMENT) != 0
      || check.code_end - entry_offset < sizeof (cbc_header_u8_form_t))
  {
    return snapshot_format_error ();
  }

  const ecma_compiled_code_t *entry_p = (const ecma_compiled_code_t *) (buffer_p + entry_offset);
  // The root alone sets the kind; the check then demands the same of each function block nested in
  // it.
  check.is_static = (entry_p->status_flags & CBC_CODE_FLAGS_STATIC_FUNCTION) != 0;

  // A regular expression is a valid nested entry but cannot be run, so it is refused as a root.
  if (!(entry_p->status_flags & CBC_CODE_FLAGS_FUNCTION) || !snapshot_check_entry (&check, entry_offset))
  {
    return snapshot_format_error ();
  }

  const ecma_compiled_code_t *bytecode_p;

  if (check.is_static)
  {
    // Static code has no loading step that could copy it, so asking for a copy is answered with an
    // error and not ignored.
    if (copy_bytecode)
    {
      return zorvy_api_result (ecma_raise_common_error (NULL));
    }
    // The code is used where it lies, so the host's buffer has to stay in place and unchanged as
    // long as anything made from it is in use.
    bytecode_p = entry_p;
  }
  else
  {
    bytecode_p = snapshot_load_compiled_code ((const uint8_t *) entry_p,
                                              buffer_p + head_p->lit_table_offset,
                                              snapshot_size - head_p->lit_table_offset,
                                              copy_bytecode);
    if (bytecode_p == NULL)
    {
      return snapshot_format_error ();
    }
  }

  if (as_function)
  {
    // The mark is set on the loaded block, after the check, which refuses it in a buffer. A static
    // block belongs to the host's buffer and is not written to.
    if (!check.is_static)
    {
      ecma_compiled_code_t *loaded_p = (ecma_compiled_code_t *) bytecode_p;
      loaded_p->status_flags = (uint16_t) (loaded_p->status_flags | CBC_CODE_FLAGS_HOST_ENTRY);
    }

    ecma_object_t *func_p = ecma_op_create_function_object (ecma_get_global_environment (), bytecode_p);

    if (!check.is_static)
    {
      ecma_bytecode_deref ((ecma_compiled_code_t *) bytecode_p); /* the function holds its own reference */
    }
    return ecma_make_object_value (func_p);
  }

  ecma_value_t result;

  // The loaded block's reference is dropped here only after vm_run_global. The eval branch hands
  // the block to vm_run_eval and does not use or release it afterwards.
  if (function_offset & ZORVY_SNAPSHOT_EVAL_CODE)
  {
    result = vm_run_eval ((ecma_compiled_code_t *) bytecode_p, false);
  }
  else
  {
    result = vm_run_global (bytecode_p);

    if (!check.is_static)
    {
      ecma_bytecode_deref ((ecma_compiled_code_t *) bytecode_p);
    }
  }

  return zorvy_api_result (result);
}

extern "C" zorvy_api_value_t
zorvy_exec_snapshot_at (const uint32_t *snapshot_p, size_t snapshot_size, size_t func_index, bool copy_bytecode)
{
  return zorvy_snapshot_result_at (snapshot_p, snapshot_size, func_index, copy_bytecode, false);
}

extern "C" zorvy_api_value_t
zorvy_exec_snapshot (const uint32_t *snapshot_p, size_t snapshot_size, bool copy_bytecode)
{
  return zorvy_snapshot_result_at (snapshot_p, snapshot_size, 0, copy_bytecode, false);
}

// Returns the code as a function object in the global environment without running it.
extern "C" zorvy_api_value_t
zorvy_load_function_snapshot_at (const uint32_t *snapshot_p,
                                 size_t snapshot_size,
                                 size_t func_index,
                                 bool copy_bytecode)
{
  return zorvy_snapshot_result_at (snapshot_p, snapshot_size, func_index, copy_bytecode, true);
}

/* ----------------------------------------------------------------- merging */

#define SNAPSHOT_MERGE_TOO_FEW "at least two snapshots must be passed"
#define SNAPSHOT_MERGE_INVALID_FILE "invalid snapshot file"
#define SNAPSHOT_MERGE_INVALID_VERSION "invalid snapshot version or unsupported features present"
// This text is for code that leaves no room for literals; the next one is for a literal table that
// does not fit behind the code.
#define SNAPSHOT_MERGE_OUTPUT_TOO_SMALL "output buffer is too small"
#define SNAPSHOT_MERGE_BUFFER_TOO_SMALL "buffer is too small"

/* Calls the visitor on every literal word of every non-static function block of an input's code area. */
typedef bool (*snapshot_literal_visitor_t) (ecma_value_t *value_p, bool is_name, void *data_p);

/* Walks an input's code area; false when an entry does not lie inside it or a visit fails. */
static bool
snapshot_walk_code_area (uint8_t *code_p, size_t code_size, snapshot_literal_visitor_t visitor_p, void *data_p)
{
  size_t offset = 0;

  while (offset < code_size)
  {
    // The size and flags are read from the first alignment unit, so a shorter rest at the end
    // cannot be a block.
    if (code_size - offset < ZMEM_ALIGNMENT)
    {
      return false;
    }

    ecma_compiled_code_t *bytecode_p = (ecma_compiled_code_t *) (code_p + offset);
    const size_t length = (size_t) bytecode_p->block_size * ZMEM_ALIGNMENT;

    if (length == 0 || length > code_size - offset)
    {
      return false;
    }

    // Both flags are masked and compared at once so that regular expressions and static functions
    // are stepped over: neither refers to the literal table.
    if ((bytecode_p->status_flags & (CBC_CODE_FLAGS_FUNCTION | CBC_CODE_FLAGS_STATIC_FUNCTION))
        == CBC_CODE_FLAGS_FUNCTION)
    {
      cbc_code_ranges_t ranges;

      if (length < sizeof (cbc_header_u8_form_t) || !snapshot_check_code_head (bytecode_p, length, &ranges))
      {
        return false;
      }

      ecma_value_t *literal_p = snapshot_literal_table ((uint8_t *) bytecode_p, &ranges);
      const uint32_t ident_count = ranges.ident_end - ranges.register_end;
      const uint32_t const_count = ranges.const_literal_end - ranges.register_end;

      for (uint32_t i = 0; i < const_count; i++)
      {
        if (!visitor_p (literal_p + i, i < ident_count, data_p))
        {
          return false;
        }
      }

      const uint32_t name_count = snapshot_argument_name_count (bytecode_p, &ranges);
      ecma_value_t *names_p = snapshot_argument_names ((uint8_t *) bytecode_p, name_count);

      for (uint32_t i = 0; i < name_count; i++)
      {
        if (names_p[i] != ECMA_VALUE_EMPTY && !visitor_p (names_p + i, true, data_p))
        {
          return false;
        }
      }
    }

    offset += length;
  }

  return true;
}

// Carried through the walk to the visitor: the input supplies the literal table to resolve
// against, and the pool gathers the literals of all inputs.
typedef struct
{
  const snapshot_merge_input_t *input_p;
  ecma_values_collection_t *lit_pool_p;
} snapshot_scan_data_t;

static bool
snapshot_scan_literal (ecma_value_t *value_p, bool is_name, void *data_p)
{
  const snapshot_scan_data_t *scan_p = (const snapshot_scan_data_t *) data_p;
  const ecma_value_t value = *value_p;

  if ((value & ECMA_VALUE_TYPE_MASK) != ECMA_TYPE_SNAPSHOT_OFFSET)
  {
    /* Only small integers stay in place among the constants of a normal block. */
    return !is_name && (value & ECMA_DIRECT_TYPE_MASK) == ECMA_DIRECT_TYPE_INTEGER_VALUE;
  }

  // An offset marked as a number cannot stand for an identifier or a parameter, the same rule as
  // when a snapshot is run.
  if (is_name && (value & ECMA_SNAPSHOT_LITERAL_IS_NUMBER))
  {
    return false;
  }

  const ecma_value_t literal =
    ecma_snapshot_get_literal (scan_p->input_p->buffer_p + scan_p->input_p->code_end,
                               scan_p->input_p->literal_table_size,
                               value);
  if (literal == ECMA_VALUE_EMPTY)
  {
    return false;
  }

  ecma_save_literals_append_value (literal, scan_p->lit_pool_p);
  return true;
}

/* Checks one input and collects its literals; NULL or the failure text. */
extern "C" const char *
scan_snapshot_functions (const uint32_t *buffer_p,
                         size_t buffer_size,
                         ecma_values_collection_t *lit_pool_p,
                         snapshot_merge_input_t *input_p)
{
  if (buffer_p == NULL || buffer_size < ZORVY_SNAPSHOT_HEAD_SIZE || !snapshot_buffer_is_aligned (buffer_p))
  {
    return SNAPSHOT_MERGE_INVALID_FILE;
  }

  const zorvy_snapshot_head_t *head_p = (const zorvy_snapshot_head_t *) buffer_p;

  if (!snapshot_is_supported_head (head_p))
  {
    return SNAPSHOT_MERGE_INVALID_VERSION;
  }

  const uint64_t number_of_funcs = head_p->number_of_funcs;
  const size_t code_end = head_p->lit_table_offset;

  // The code area start is computed from the count and must lie inside the buffer, which also puts
  // the whole list of function offsets there before it is read.
  if (number_of_funcs == 0 || code_end > buffer_size
      || snapshot_code_area_start (number_of_funcs) > code_end)
  {
    return SNAPSHOT_MERGE_INVALID_FILE;
  }

  // The first function's offset is taken as the start of the code area that will be copied, so it
  // must be the lowest one; the loop below refuses a later function placed before it.
  const size_t code_start = head_p->function_offsets[0] & ~(size_t) ZORVY_SNAPSHOT_EVAL_CODE;

  if (code_start >= code_end || code_start < snapshot_code_area_start (number_of_funcs)
      || (code_start % ZMEM_ALIGNMENT) != 0)
  {
    return SNAPSHOT_MERGE_INVALID_FILE;
  }

  for (uint64_t i = 1; i < number_of_funcs; i++)
  {
    const size_t offset = head_p->function_offsets[i] & ~(size_t) ZORVY_SNAPSHOT_EVAL_CODE;

    if (offset < code_start || offset >= code_end || (offset % ZMEM_ALIGNMENT) != 0)
    {
      return SNAPSHOT_MERGE_INVALID_FILE;
    }
  }

  // These fields are set before the walk because the visitor finds the input's literal table
  // through them.
  input_p->buffer_p = (const uint8_t *) buffer_p;
  input_p->code_start = code_start;
  input_p->code_end = code_end;
  input_p->literal_table_size = buffer_size - code_end;

  snapshot_scan_data_t scan = { input_p, lit_pool_p };

  /* The walk only reads through the visitor, which leaves the words as they are. */
  if (!snapshot_walk_code_area ((uint8_t *) input_p->buffer_p + code_start,
                                code_end - code_start,
                                snapshot_scan_literal,
                                &scan))
  {
    return SNAPSHOT_MERGE_INVALID_FILE;
  }

  return NULL;
}

// The input gives the old table in which a word is looked up, the map the offset of the same
// literal in the merged table.
typedef struct
{
  const snapshot_merge_input_t *input_p;
  const ecma_lit_offset_map_entry_t *lit_map_p;
  uint32_t lit_map_count;
} snapshot_update_data_t;

static bool
snapshot_update_literal (ecma_value_t *value_p, bool is_name, void *data_p)
{
  ZORVY_UNUSED (is_name);
  const snapshot_update_data_t *update_p = (const snapshot_update_data_t *) data_p;

  // Small integers need no table, so they are valid in the merged snapshot as they are.
  if ((*value_p & ECMA_VALUE_TYPE_MASK) != ECMA_TYPE_SNAPSHOT_OFFSET)
  {
    return true;
  }

  const uint8_t *literal_base_p = update_p->input_p->buffer_p + update_p->input_p->code_end;

  if (!(*value_p & ECMA_SNAPSHOT_LITERAL_IS_NUMBER))
  {
    /* Equal texts give the same string again. */
    const ecma_value_t literal =
      ecma_snapshot_get_literal (literal_base_p, update_p->input_p->literal_table_size, *value_p);
    ZORVY_ASSERT (literal != ECMA_VALUE_EMPTY); /* the scan resolved it */
    *value_p = snapshot_find_literal_offset (literal, update_p->lit_map_p, update_p->lit_map_count);
    return true;
  }

  /* A number is found by its value: each NaN literal is stored anew, and an
   * integral one is a direct value that the table does not hold. */
  ecma_number_t number;
  // The number is read straight from the input's table without a bounds test, which holds only
  // because the scan has resolved the same word before.
  memcpy (&number, literal_base_p + (*value_p >> ECMA_SNAPSHOT_LITERAL_OFFSET_SHIFT), sizeof (number));

  if (!ecma_number_is_nan (number))
  {
    // An integral value such as 5 comes back as a direct integer, and the word then holds the
    // value itself instead of an offset.
    const ecma_value_t literal = ecma_find_or_create_literal_number (number);

    if (!ecma_is_value_float_number (literal))
    {
      *value_p = literal;
      return true;
    }
    *value_p = snapshot_find_literal_offset (literal, update_p->lit_map_p, update_p->lit_map_count);
    return true;
  }

  for (uint32_t i = 0; i < update_p->lit_map_count; i++)
  {
    const ecma_value_t literal = update_p->lit_map_p[i].literal_value;

    // A NaN cannot be found by comparing values, and one is as good as another, so the first NaN
    // in the merged table serves.
    if (ecma_is_value_float_number (literal) && ecma_number_is_nan (ecma_get_float_from_value (literal)))
    {
      *value_p = update_p->lit_map_p[i].literal_offset;
      return true;
    }
  }

  ZORVY_UNREACHABLE ();
}

/* Copies one scanned input's code area to the output and points its literals at the merged table. */
extern "C" void
update_literal_offsets (uint8_t *code_p,
                        const snapshot_merge_input_t *input_p,
                        const ecma_lit_offset_map_entry_t *lit_map_p,
                        uint32_t lit_map_count)
{
  // The area is moved as one piece. Nested distances are relative to their blocks and stay right,
  // so only the literal words need changing.
  const size_t code_size = input_p->code_end - input_p->code_start;
  memcpy (code_p, input_p->buffer_p + input_p->code_start, code_size);

  snapshot_update_data_t update = { input_p, lit_map_p, lit_map_count };
  // The walk cannot fail here, as the scan accepted the same bytes and the update visitor never
  // returns false.
  const bool is_walked = snapshot_walk_code_area (code_p, code_size, snapshot_update_literal, &update);

  ZORVY_ASSERT (is_walked);
  ZORVY_UNUSED (is_walked);
}

static size_t
snapshot_merge_failure (const char **error_p, const char *text_p)
{
  if (error_p != NULL)
  {
    *error_p = text_p;
  }
  return 0;
}

// Works in two passes: the first checks the inputs, sums their sizes and pools their literals, the
// second copies them. Functions keep their order, so with two functions in the first input, the
// second input's function 0 becomes index 2. The inputs must not change in between or overlap the
// output, because their heads and literal tables are read again after writing has begun.
extern "C" size_t
zorvy_merge_snapshots (const uint32_t **inp_buffers_p,
                       size_t *inp_buffer_sizes_p,
                       size_t number_of_snapshots,
                       uint32_t *out_buffer_p,
                       size_t out_buffer_size,
                       const char **error_p)
{
  if (number_of_snapshots < 2 || inp_buffers_p == NULL || inp_buffer_sizes_p == NULL)
  {
    return snapshot_merge_failure (error_p, SNAPSHOT_MERGE_TOO_FEW);
  }

  if (out_buffer_p == NULL || !snapshot_buffer_is_aligned (out_buffer_p))
  {
    out_buffer_size = 0; /* nothing fits */
  }

  ecma_values_collection_t *lit_pool_p = ecma_new_values_collection ();
  uint32_t feature_flags = ZORVY_SNAPSHOT_OWN_FLAGS;
  uint64_t number_of_funcs = 0;
  uint64_t code_size = 0;
  const char *failure_p = NULL;

  for (size_t i = 0; i < number_of_snapshots && failure_p == NULL; i++)
  {
    snapshot_merge_input_t input;
    failure_p = scan_snapshot_functions (inp_buffers_p[i], inp_buffer_sizes_p[i], lit_pool_p, &input);

    if (failure_p == NULL)
    {
      // Combining the flags carries the regular expression mark over if at least one input has it;
      // the other bits are the same in all accepted inputs.
      feature_flags |= ((const zorvy_snapshot_head_t *) inp_buffers_p[i])->feature_flags;
      number_of_funcs += ((const zorvy_snapshot_head_t *) inp_buffers_p[i])->number_of_funcs;
      code_size += input.code_end - input.code_start;
    }
  }

  // After a failed scan these sums are incomplete and possibly based on a count of 0, which is why
  // the tests below look at the failure first.
  const uint64_t code_start = snapshot_code_area_start (number_of_funcs);
  const uint64_t lit_table_offset = code_start + code_size;

  // The sums are 64 bits wide so that many inputs cannot wrap them. This bound then makes the
  // casts to 32 bits exact, including the function count, since each function takes up at least an
  // offset word before the code.
  if (failure_p == NULL && (lit_table_offset >= out_buffer_size || lit_table_offset > SNAPSHOT_MAXIMUM_WRITE_OFFSET))
  {
    failure_p = SNAPSHOT_MERGE_OUTPUT_TOO_SMALL;
  }

  if (failure_p != NULL)
  {
    ecma_free_values_collection (lit_pool_p, ECMA_COLLECTION_NO_VALUE_COPY);
    return snapshot_merge_failure (error_p, failure_p);
  }

  size_t write_offset = (size_t) lit_table_offset;
  ecma_lit_offset_map_entry_t *lit_map_p = NULL;
  uint32_t lit_map_count = 0;

  // The merged table is written first, at its final place behind the room left for the code,
  // because the code can only be patched with the map this returns.
  if (!ecma_save_literals_for_snapshot (lit_pool_p, out_buffer_p, out_buffer_size, &write_offset, &lit_map_p, &lit_map_count))
  {
    return snapshot_merge_failure (error_p, SNAPSHOT_MERGE_BUFFER_TOO_SMALL);
  }

  zorvy_snapshot_head_t *head_p = (zorvy_snapshot_head_t *) out_buffer_p;
  head_p->signature = ZORVY_SNAPSHOT_SIGNATURE;
  head_p->format_version = ZORVY_SNAPSHOT_FORMAT_VERSION;
  head_p->feature_flags = feature_flags;
  head_p->lit_table_offset = (uint32_t) lit_table_offset;
  head_p->number_of_funcs = (uint32_t) number_of_funcs;

  uint8_t *out_p = (uint8_t *) out_buffer_p;
  size_t position = (size_t) code_start;
  uint32_t *function_offset_p = head_p->function_offsets;

  /* The word between the last function offset and an 8-aligned code area. */
  memset (out_p + ZORVY_SNAPSHOT_HEAD_SIZE - sizeof (uint32_t) + number_of_funcs * sizeof (uint32_t),
          0,
          (size_t) code_start - (ZORVY_SNAPSHOT_HEAD_SIZE - sizeof (uint32_t) + number_of_funcs * sizeof (uint32_t)));

  for (size_t i = 0; i < number_of_snapshots; i++)
  {
    // The input description is rebuilt from the heads without repeating the tests of the first
    // pass.
    const zorvy_snapshot_head_t *input_head_p = (const zorvy_snapshot_head_t *) inp_buffers_p[i];
    snapshot_merge_input_t input;
    input.buffer_p = (const uint8_t *) inp_buffers_p[i];
    input.code_start = input_head_p->function_offsets[0] & ~(size_t) ZORVY_SNAPSHOT_EVAL_CODE;
    input.code_end = input_head_p->lit_table_offset;
    input.literal_table_size = inp_buffer_sizes_p[i] - input.code_end;

    update_literal_offsets (out_p + position, &input, lit_map_p, lit_map_count);

    // Each offset moves by the distance its code area moved. An eval mark stays in the word, as
    // only the subtracted code_start had it masked out. A function at 40 in an area starting at 32
    // that lands at 200 becomes 208.
    for (uint32_t j = 0; j < input_head_p->number_of_funcs; j++)
    {
      *function_offset_p++ = (uint32_t) (position + (input_head_p->function_offsets[j] - input.code_start));
    }

    position += input.code_end - input.code_start;
  }

  ZORVY_ASSERT (position == lit_table_offset);

  if (lit_map_p != NULL)
  {
    zmem_heap_free_block (lit_map_p, lit_map_count * sizeof (ecma_lit_offset_map_entry_t));
  }

  if (error_p != NULL)
  {
    *error_p = NULL;
  }
  return write_offset;
}

/* ---------------------------------------------------------- literal export */

extern "C" bool
ecma_string_is_valid_identifier (const ecma_string_t *string_p)
{
  lit_utf8_byte_count_t size;
  ecma_string_chars_flags_t flags = 0;
  const lit_utf8_octet_t *chars_p = ecma_string_get_chars (string_p, &size, &flags);
  const lit_utf8_octet_t *end_p = chars_p + size;
  // The size is tested first, so an empty string is not an identifier and no character is read
  // from it.
  bool is_identifier = size > 0 && lit_char_is_identifier_start (chars_p);

  for (const lit_utf8_octet_t *char_p = chars_p; is_identifier && char_p < end_p; lit_utf8_incr (&char_p))
  {
    is_identifier = lit_char_is_identifier_part (char_p);
  }

  // The characters are freed only if the string had to be expanded into a heap copy; otherwise
  // they belong to the string or the engine.
  if (flags & ECMA_STRING_CHARS_HEAP_COPY)
  {
    zmem_heap_free_block ((void *) chars_p, size);
  }
  return is_identifier;
}

// Shorter strings come first, and equal sizes are ordered by content: "b" comes before "aa", and
// "aa" before "ab".
extern "C" bool
snapshot_literal_order_before (ecma_string_t *string1_p, ecma_string_t *string2_p)
{
  const lit_utf8_byte_count_t size1 = ecma_string_get_size (string1_p);
  const lit_utf8_byte_count_t size2 = ecma_string_get_size (string2_p);

  if (size1 != size2)
  {
    return size1 < size2;
  }
  return ecma_compare_ecma_strings_relational (string1_p, string2_p);
}

// Restores the heap order, largest on top, for one element whose two subtrees are already heaps.
// The children of index i are 2i + 1 and 2i + 2, and count bounds the heap, so sorted elements
// behind it are left alone.
extern "C" void
snapshot_literal_heap_sift_down (ecma_string_t **literals_p, uint32_t count, uint32_t index)
{
  while (true)
  {
    uint32_t largest = index;
    const uint32_t left = 2 * index + 1;
    const uint32_t right = left + 1;

    if (left < count && snapshot_literal_order_before (literals_p[largest], literals_p[left]))
    {
      largest = left;
    }
    if (right < count && snapshot_literal_order_before (literals_p[largest], literals_p[right]))
    {
      largest = right;
    }
    if (largest == index)
    {
      return;
    }

    ecma_string_t *swap_p = literals_p[index];
    literals_p[index] = literals_p[largest];
    literals_p[largest] = swap_p;
    index = largest;
  }
}

// Returns the next write position, or one past the end as a mark for overflow. Every append passes
// that mark on unchanged, so a caller can chain many of them and test once at the end. A length of
// 0 means the text is terminated and its length is to be measured.
extern "C" uint8_t *
zorvy_copy_text_to_buffer (uint8_t *buffer_p, uint8_t *buffer_end_p, const char *text_p, size_t length)
{
  if (buffer_p > buffer_end_p)
  {
    return buffer_p;
  }

  if (length == 0)
  {
    length = strlen (text_p);
  }

  if (length > (size_t) (buffer_end_p - buffer_p))
  {
    return buffer_end_p + 1;
  }

  memcpy (buffer_p, text_p, length);
  return buffer_p + length;
}

extern "C" uint8_t *
zorvy_append_number_to_buffer (uint8_t *buffer_p, uint8_t *buffer_end_p, uint32_t number)
{
  lit_utf8_octet_t digits[ECMA_MAX_CHARS_IN_STRINGIFIED_UINT32];
  const lit_utf8_byte_count_t length = ecma_uint32_to_utf8_string (number, digits, sizeof (digits));

  // The digits are not terminated, but a number has at least one digit, so the length is never the
  // 0 that would ask for measuring.
  return zorvy_copy_text_to_buffer (buffer_p, buffer_end_p, (const char *) digits, length);
}

// Writes the string itself and does not use zorvy_copy_text_to_buffer, which needs the characters
// in one piece and reads length 0 as a request to measure.
extern "C" uint8_t *
zorvy_append_ecma_string_to_buffer (uint8_t *buffer_p, uint8_t *buffer_end_p, ecma_string_t *string_p)
{
  if (buffer_p > buffer_end_p)
  {
    return buffer_p;
  }

  const lit_utf8_byte_count_t size = ecma_string_get_size (string_p);

  if (size > (size_t) (buffer_end_p - buffer_p))
  {
    return buffer_end_p + 1;
  }

  ecma_string_to_utf8_bytes (string_p, buffer_p, size);
  return buffer_p + size;
}

static bool
snapshot_is_exported_literal (ecma_value_t value)
{
  if (!ecma_is_value_string (value))
  {
    return false;
  }

  const ecma_string_t *string_p = ecma_get_string_from_value (value);
  // Built-in magic strings are left out, since the engine already has them, and so is a text that
  // is not an identifier, such as one with a space.
  return ecma_get_string_magic (string_p) == LIT_MAGIC_STRING__COUNT && ecma_string_is_valid_identifier (string_p);
}

// Compiles the source only to collect its literals and writes the exported ones sorted, either as
// C arrays or as plain lines. Returns the bytes written, without a terminating zero, or 0 if the
// source is invalid, there is nothing to export, or the buffer is missing or too small.
extern "C" size_t
zorvy_parse_and_save_literals (const zorvy_char_t *source_p,
                               size_t source_size,
                               bool is_strict,
                               uint32_t *buffer_p,
                               size_t buffer_size,
                               bool is_c_format)
{
  static const lit_utf8_octet_t empty_text[1] = { 0 };

  if (source_p == NULL)
  {
    source_p = empty_text;
    source_size = 0;
  }

  ecma_compiled_code_t *bytecode_p = NULL;
  const ecma_value_t status =
    parser_parse_script (NULL, 0, (const lit_utf8_octet_t *) source_p, source_size, is_strict, &bytecode_p);

  if (ecma_is_value_error_mark (status))
  {
    snapshot_release_pending_error ();
    return 0;
  }

  ecma_free_value (status);

  ecma_values_collection_t *lit_pool_p = ecma_new_values_collection ();
  ecma_save_literals_add_compiled_code (bytecode_p, lit_pool_p);
  ecma_bytecode_deref (bytecode_p);

  uint32_t literal_count = 0;

  for (ecma_value_t *item_p = ecma_collection_iterator_init (lit_pool_p); item_p != NULL;
       item_p = ecma_collection_iterator_next (item_p))
  {
    // The same test is used for counting and for filling, so the array allocated from this count
    // is filled exactly.
    literal_count += snapshot_is_exported_literal (*item_p) ? 1 : 0;
  }

  if (literal_count == 0 || buffer_p == NULL)
  {
    ecma_free_values_collection (lit_pool_p, ECMA_COLLECTION_NO_VALUE_COPY);
    return 0;
  }

  const size_t array_size = literal_count * sizeof (ecma_string_t *);
  ecma_string_t **literals_p = (ecma_string_t **) zmem_heap_alloc_block (array_size);
  uint32_t index = 0;

  for (ecma_value_t *item_p = ecma_collection_iterator_init (lit_pool_p); item_p != NULL;
       item_p = ecma_collection_iterator_next (item_p))
  {
    if (snapshot_is_exported_literal (*item_p))
    {
      literals_p[index++] = ecma_get_string_from_value (*item_p);
    }
  }

  // Heap building starts at the last element that has a child, index 2 for seven literals. The
  // signed type lets the loop end below 0, and a single literal gives (1 - 2) / 2 = 0, where
  // sifting finds no children and returns.
  for (int64_t i = ((int64_t) literal_count - 2) / 2; i >= 0; i--)
  {
    snapshot_literal_heap_sift_down (literals_p, literal_count, (uint32_t) i);
  }

  // The largest remaining literal moves to the end and the heap shrinks by one, which leaves the
  // array in ascending order: "ccc", "a", "bb" ends as "a", "bb", "ccc".
  for (uint32_t i = literal_count - 1; i > 0; i--)
  {
    ecma_string_t *swap_p = literals_p[0];
    literals_p[0] = literals_p[i];
    literals_p[i] = swap_p;
    snapshot_literal_heap_sift_down (literals_p, i, 0);
  }

  uint8_t *const start_p = (uint8_t *) buffer_p;
  uint8_t *const end_p = start_p + buffer_size;
  uint8_t *pos_p = start_p;

  if (is_c_format)
  {
    pos_p = zorvy_copy_text_to_buffer (pos_p, end_p, "zorvy_length_t literal_count = ", 0);
    pos_p = zorvy_append_number_to_buffer (pos_p, end_p, literal_count);
    pos_p = zorvy_copy_text_to_buffer (pos_p, end_p, ";\n\nzorvy_char_ptr_t literals[", 0);
    pos_p = zorvy_append_number_to_buffer (pos_p, end_p, literal_count);
    pos_p = zorvy_copy_text_to_buffer (pos_p, end_p, "] =\n{\n", 0);

    for (uint32_t i = 0; i < literal_count; i++)
    {
      pos_p = zorvy_copy_text_to_buffer (pos_p, end_p, "  \"", 0);
      // The text needs no escaping, as an identifier contains no quote, backslash or line break;
      // for the same reason it cannot end the C comment it is placed in further down.
      pos_p = zorvy_append_ecma_string_to_buffer (pos_p, end_p, literals_p[i]);
      pos_p = zorvy_copy_text_to_buffer (pos_p, end_p, (i + 1 < literal_count) ? "\",\n" : "\"\n", 0);
    }

    pos_p = zorvy_copy_text_to_buffer (pos_p, end_p, "};\n\nzorvy_length_t literal_sizes[", 0);
    pos_p = zorvy_append_number_to_buffer (pos_p, end_p, literal_count);
    pos_p = zorvy_copy_text_to_buffer (pos_p, end_p, "] =\n{\n", 0);

    // The sizes come from a second loop over the same sorted array, so entry i here belongs to
    // entry i of the names.
    for (uint32_t i = 0; i < literal_count; i++)
    {
      pos_p = zorvy_copy_text_to_buffer (pos_p, end_p, "  ", 0);
      pos_p = zorvy_append_number_to_buffer (pos_p, end_p, ecma_string_get_size (literals_p[i]));
      pos_p = zorvy_copy_text_to_buffer (pos_p, end_p, " /* ", 0);
      pos_p = zorvy_append_ecma_string_to_buffer (pos_p, end_p, literals_p[i]);
      pos_p = zorvy_copy_text_to_buffer (pos_p, end_p, (i + 1 < literal_count) ? " */,\n" : " */\n", 0);
    }

    pos_p = zorvy_copy_text_to_buffer (pos_p, end_p, "};\n", 0);
  }
  else
  {
    // Each line holds the size in bytes, a space and the text, for example "3 foo".
    for (uint32_t i = 0; i < literal_count; i++)
    {
      pos_p = zorvy_append_number_to_buffer (pos_p, end_p, ecma_string_get_size (literals_p[i]));
      pos_p = zorvy_copy_text_to_buffer (pos_p, end_p, " ", 0);
      pos_p = zorvy_append_ecma_string_to_buffer (pos_p, end_p, literals_p[i]);
      pos_p = zorvy_copy_text_to_buffer (pos_p, end_p, "\n", 0);
    }
  }

  // Only the array of pointers is freed here; the strings were borrowed from the pool.
  zmem_heap_free_block (literals_p, array_size);
  ecma_free_values_collection (lit_pool_p, ECMA_COLLECTION_NO_VALUE_COPY);

  // A position past the end is the overflow mark, so an output that was cut short is reported as 0
  // and not by a partial size.
  return (pos_p <= end_p) ? (size_t) (pos_p - start_p) : 0;
}
