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

#define ZORVY_SNAPSHOT_REGEXP_LOAD 1

static_assert (ZORVY_SNAPSHOT_HEAD_SIZE % ZMEM_ALIGNMENT == 0);
static_assert (sizeof (ecma_value_t) == sizeof (uint32_t));

/* The pattern string a compiled regular expression keeps after its head. */
#define SNAPSHOT_REGEXP_PATTERN_OFFSET 8u

/* Writers stop before offsets that the 32-bit header fields could not hold. */
#define SNAPSHOT_MAXIMUM_WRITE_OFFSET 0x7FFFFFFFu
#define STATIC_SNAPSHOT_MAXIMUM_WRITE_OFFSET 0xFFFFFFFEu

/* ------------------------------------------------------------ block heads */

#define SNAPSHOT_REGEXP_FLAGS_MASK 0xEu /* global, ignore case, multiline */
#define SNAPSHOT_KNOWN_CODE_FLAGS 0x1FFu
static_assert ((SNAPSHOT_KNOWN_CODE_FLAGS & CBC_CODE_FLAGS_HOST_ENTRY) == 0); /* never in a buffer */
#define SNAPSHOT_MAXIMUM_NESTING 512u /* nested functions; the compiler's own bound is lower */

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

  const size_t entry_end = offset + ZORVY_SNAPSHOT_REGEXP_HEAD_SIZE + pattern_size;
  const size_t aligned_end = ZMEM_ALIGN_UP (entry_end);

  /* The padding may reach past a buffer whose size is not a multiple of 8. */
  if (aligned_end > snapshot_buffer_size)
  {
    globals_p->snapshot_error_occured = true;
    return 0;
  }
  memset (snapshot_buffer_p + entry_end, 0, aligned_end - entry_end);

  const uint16_t head[3] = { (uint16_t) ((aligned_end - offset) / ZMEM_ALIGNMENT),
                             (uint16_t) pattern_size,
                             (uint16_t) (compiled_code_p->status_flags & SNAPSHOT_REGEXP_FLAGS_MASK) };
  memcpy (entry_p, head, sizeof (head));

  globals_p->regexp_literal_seen = true;
  globals_p->snapshot_buffer_write_offset = aligned_end;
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
    if (is_static)
    {
      globals_p->snapshot_error_occured = true;
      return 0;
    }
    return snapshot_add_regexp (compiled_code_p, snapshot_buffer_p, snapshot_buffer_size, globals_p);
  }

  const size_t length = (size_t) compiled_code_p->block_size * ZMEM_ALIGNMENT;

  if (length > snapshot_buffer_size || offset > snapshot_buffer_size - length
      || offset + length > (size_t) UINT32_MAX)
  {
    globals_p->snapshot_error_occured = true;
    return 0;
  }

  uint8_t *copy_p = snapshot_buffer_p + offset;
  memcpy (copy_p, compiled_code_p, length);
  globals_p->snapshot_buffer_write_offset = offset + length;

  const uint32_t position = (uint32_t) (offset - ZORVY_SNAPSHOT_HEAD_SIZE);
  const cbc_code_ranges_t ranges = cbc_get_code_ranges (compiled_code_p);

  const ecma_value_t *literal_p = (const ecma_value_t *) ((const uint8_t *) compiled_code_p + ranges.header_size);
  ecma_value_t *copy_literal_p = snapshot_literal_table (copy_p, &ranges);

  if (is_static)
  {
    ((ecma_compiled_code_t *) copy_p)->status_flags =
      (uint16_t) (compiled_code_p->status_flags | CBC_CODE_FLAGS_STATIC_FUNCTION);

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

  while (offset < code_area_size)
  {
    ecma_compiled_code_t *bytecode_p = (ecma_compiled_code_t *) (code_area_p + offset);
    const size_t length = (size_t) bytecode_p->block_size * ZMEM_ALIGNMENT;

    ZORVY_ASSERT (length > 0);

    if (bytecode_p->status_flags & CBC_CODE_FLAGS_FUNCTION)
    {
      const cbc_code_ranges_t ranges = cbc_get_code_ranges (bytecode_p);

      ecma_value_t *literal_p = snapshot_literal_table ((uint8_t *) bytecode_p, &ranges);
      const uint32_t count = ranges.const_literal_end - ranges.register_end;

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
        if (names_p[i] != ECMA_VALUE_EMPTY)
        {
          ZORVY_ASSERT (ecma_is_value_string (names_p[i]));
          names_p[i] = snapshot_find_literal_offset (names_p[i], lit_map_p, lit_map_count);
        }
      }

      bytecode_p->refs = 1;
    }

    offset += length;
  }
}

static inline void
snapshot_release_pending_error (void)
{
  ecma_free_value (ZORVY_CONTEXT (ecma_pending_error_value));
  ZORVY_CONTEXT (ecma_pending_error_value) = ECMA_VALUE_UNDEFINED;
}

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

  const size_t lit_table_offset = globals.snapshot_buffer_write_offset;

  if (!is_static)
  {
    ecma_values_collection_t *lit_pool_p = ecma_new_values_collection ();
    ecma_save_literals_add_compiled_code (bytecode_p, lit_pool_p);

    ecma_lit_offset_map_entry_t *lit_map_p = NULL;
    uint32_t lit_map_count = 0;

    if (lit_table_offset > SNAPSHOT_MAXIMUM_WRITE_OFFSET
        || !ecma_save_literals_for_snapshot (lit_pool_p,
                                             buffer_p,
                                             buffer_size,
                                             &globals.snapshot_buffer_write_offset,
                                             &lit_map_p,
                                             &lit_map_count))
    {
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
  head_p->function_offsets[0] =
    ZORVY_SNAPSHOT_HEAD_SIZE | ((flags & ZORVY_SNAPSHOT_WRITE_AS_EVAL) ? ZORVY_SNAPSHOT_EVAL_CODE : 0);

  ecma_bytecode_deref (bytecode_p);
  return globals.snapshot_buffer_write_offset;
}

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
  const uint8_t *buffer_p;
  size_t code_start; /* the first byte after the function offsets */
  size_t code_end; /* lit_table_offset */
  bool is_static; /* the kind of the root block, which its whole tree shares */
} snapshot_check_context_t;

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

  const ecma_integer_value_t number = ((ecma_integer_value_t) value) >> ECMA_IMMEDIATE_SHIFT;
  return ECMA_IS_INTEGER_NUMBER (number);
}

/* A name (identifier or parameter) or a constant of a block's literal table. */
static bool
snapshot_check_literal (ecma_value_t value, bool is_name, bool is_static)
{
  if (!is_static && (value & ECMA_VALUE_TYPE_MASK) == ECMA_TYPE_SNAPSHOT_OFFSET)
  {
    return !is_name || !(value & ECMA_SNAPSHOT_LITERAL_IS_NUMBER);
  }

  if (is_static && snapshot_is_valid_direct_string (value))
  {
    return true;
  }
  return !is_name && snapshot_is_valid_direct_integer (value);
}

/* The head of a function block of the given length: ranges that fit the
 * compiler's limits and each other, and a literal table, at least one byte of
 * code and the parameter names inside the block. */
static bool
snapshot_check_code_head (const ecma_compiled_code_t *bytecode_p, size_t length, cbc_code_ranges_t *ranges_p)
{
  const uint16_t status_flags = bytecode_p->status_flags;

  if (length < ((status_flags & CBC_CODE_FLAGS_UINT16_ARGS) ? sizeof (cbc_header_u16_form_t)
                                                            : sizeof (cbc_header_u8_form_t)))
  {
    return false;
  }

  *ranges_p = cbc_get_code_ranges (bytecode_p);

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

  return table_end + names_size < length;
}

static bool
snapshot_check_regexp_entry (const uint8_t *entry_p, size_t length)
{
  uint16_t head[3];
  memcpy (head, entry_p, sizeof (head));

  return ((head[2] & ~SNAPSHOT_REGEXP_FLAGS_MASK) == 0
          && length == ZMEM_ALIGN_UP ((size_t) ZORVY_SNAPSHOT_REGEXP_HEAD_SIZE + head[1])
          && lit_is_valid_cesu8_string (entry_p + ZORVY_SNAPSHOT_REGEXP_HEAD_SIZE, head[1]));
}

/* ------------------------------------------------------- byte-code checks
 *
 * The interpreter trusts its byte code: operand counts, literal classes,
 * stack shapes and the context records that try, catch, finally, with and
 * for-in keep on the operand stack.  Snapshot code is therefore checked in
 * one pass over the instruction stream, keeping an abstract operand stack:
 * the kind of every value slot above the context records, and the context
 * records themselves.  A forward branch records its state for the target,
 * where all incoming states must agree; a backward branch (a loop) must
 * leave only context records on the stack, and the same ones as at its
 * target.  This is the shape the compiler produces; anything else is
 * refused. */

/* Kinds of the value slots above the context records. */
typedef enum
{
  SNAPSHOT_SLOT_VALUE = 0,
  SNAPSHOT_SLOT_OBJECT_LITERAL = 1, /* a value: the object of an object literal being built */
  SNAPSHOT_SLOT_ARRAY_LITERAL = 2, /* a value: the array of an array literal being built */
  SNAPSHOT_SLOT_HOLE = 3, /* an elision of an array literal */
  SNAPSHOT_SLOT_REF_BASE = 4, /* base of an identifier reference: an environment or the register marker */
  SNAPSHOT_SLOT_REF_NAME = 5 /* its name, or a bare register index */
} snapshot_slot_kind_t;

typedef enum
{
  SNAPSHOT_CONTEXT_WITH,
  SNAPSHOT_CONTEXT_FOR_IN,
  SNAPSHOT_CONTEXT_TRY,
  SNAPSHOT_CONTEXT_CATCH,
  SNAPSHOT_CONTEXT_FINALLY
} snapshot_context_kind_t;

#define SNAPSHOT_MAXIMUM_SLOTS (PARSER_MAXIMUM_STACK_DEPTH + 2u)
#define SNAPSHOT_MAXIMUM_CONTEXTS (PARSER_MAXIMUM_STACK_DEPTH / 2u)
#define SNAPSHOT_BRANCH_SPECIAL_SLOTS 16u /* non-plain slots a branch state may hold */

typedef struct
{
  uint32_t end; /* byte offset where the record's statement ends */
  uint32_t serial; /* identifies this record and everything below it */
  uint8_t kind;
  uint8_t slots;
} snapshot_context_t;

/* The state a forward branch brings to its target. */
typedef struct
{
  uint32_t target;
  uint32_t context_serial;
  uint16_t depth;
  uint16_t special_count;
  uint16_t special_index[SNAPSHOT_BRANCH_SPECIAL_SLOTS];
  uint8_t special_kind[SNAPSHOT_BRANCH_SPECIAL_SLOTS];
} snapshot_branch_state_t;

/* A loop head: its offset and the context records there. */
typedef struct
{
  uint32_t target;
  uint32_t context_serial;
} snapshot_loop_head_t;

/* One decoded instruction. */
typedef struct
{
  uint32_t index; /* opcode, or VM_OC_EXT_INDEX of an extended opcode */
  uint32_t length;
  uint32_t literal_count;
  uint32_t literals[3];
  uint32_t byte_arg;
  bool has_branch;
  bool is_backward;
  uint32_t target;
} snapshot_instruction_t;

typedef struct
{
  const ecma_compiled_code_t *bytecode_p;
  const cbc_code_ranges_t *ranges_p;
  const uint8_t *code_p;
  uint32_t code_size;
  uint32_t encoding_limit;
  uint32_t encoding_delta;
  uint32_t prologue_end;

  uint32_t depth; /* value slots above the context records */
  uint32_t context_count;
  uint32_t context_slots;
  uint32_t next_serial;
  bool is_reachable; /* the previous instruction falls through */
  uint8_t kinds[SNAPSHOT_MAXIMUM_SLOTS];
  snapshot_context_t contexts[SNAPSHOT_MAXIMUM_CONTEXTS];

  snapshot_branch_state_t *pending_p; /* a min-heap by target */
  uint32_t pending_count;
  uint32_t pending_capacity;
  snapshot_loop_head_t *loops_p; /* sorted by target */
  uint32_t loop_count;
  uint32_t next_loop;
} snapshot_verifier_t;

static bool
snapshot_read_literal_index (const snapshot_verifier_t *verifier_p, uint32_t *position_p, uint32_t *index_p)
{
  uint32_t position = *position_p;

  if (position >= verifier_p->code_size)
  {
    return false;
  }

  uint32_t index = verifier_p->code_p[position++];

  if (index >= verifier_p->encoding_limit)
  {
    if (position >= verifier_p->code_size)
    {
      return false;
    }
    index = ((index << 8) | verifier_p->code_p[position++]) - verifier_p->encoding_delta;
  }

  *position_p = position;
  *index_p = index;
  return index < verifier_p->ranges_p->literal_end;
}

/* Decodes the instruction at position as the compiler lays it out. */
static bool
snapshot_decode_instruction (const snapshot_verifier_t *verifier_p, uint32_t position, snapshot_instruction_t *instr_p)
{
  const uint8_t *code_p = verifier_p->code_p;
  uint32_t cursor = position;
  uint32_t opcode = code_p[cursor++];
  uint8_t flags;

  if (opcode == CBC_EXT_OPCODE)
  {
    if (cursor >= verifier_p->code_size)
    {
      return false;
    }
    opcode = code_p[cursor++];

    if (opcode == CBC_EXT_NOP || opcode >= CBC_EXT_END)
    {
      return false;
    }
    flags = cbc_ext_flags[opcode];
    instr_p->index = VM_OC_EXT_INDEX (opcode);
  }
  else
  {
    if (opcode >= CBC_END || opcode == CBC_SET_BYTECODE_PTR || opcode == CBC_BREAKPOINT_ENABLED
        || opcode == CBC_BREAKPOINT_DISABLED || opcode == CBC_INITIALIZE_VARS)
    {
      return false;
    }
    flags = cbc_flags[opcode];
    instr_p->index = opcode;
  }

  instr_p->literal_count = 0;

  if (flags & (CBC_HAS_LITERAL_ARG | CBC_HAS_LITERAL_ARG2))
  {
    instr_p->literal_count =
      (flags & CBC_HAS_LITERAL_ARG) ? ((flags & CBC_HAS_LITERAL_ARG2) ? 2 : 1) : 3;

    for (uint32_t i = 0; i < instr_p->literal_count; i++)
    {
      if (!snapshot_read_literal_index (verifier_p, &cursor, instr_p->literals + i))
      {
        return false;
      }
    }
  }

  instr_p->byte_arg = 0;

  if (flags & CBC_HAS_BYTE_ARG)
  {
    if (cursor >= verifier_p->code_size)
    {
      return false;
    }
    instr_p->byte_arg = code_p[cursor++];
  }

  instr_p->has_branch = (flags & CBC_HAS_BRANCH_ARG) != 0;

  if (instr_p->has_branch)
  {
    const uint32_t length = CBC_BRANCH_OFFSET_LENGTH (opcode);

    if (length == 0 || verifier_p->code_size - cursor < length)
    {
      return false;
    }

    uint32_t offset = 0;
    for (uint32_t i = 0; i < length; i++)
    {
      offset = (offset << 8) | code_p[cursor++];
    }

    instr_p->is_backward = CBC_BRANCH_IS_BACKWARD (flags);

    if (instr_p->is_backward)
    {
      if (offset > position || position - offset < verifier_p->prologue_end)
      {
        return false;
      }
      instr_p->target = position - offset;
    }
    else
    {
      if (offset == 0 || offset >= verifier_p->code_size - position)
      {
        return false;
      }
      instr_p->target = position + offset;
    }
  }

  instr_p->length = cursor - position;
  return true;
}

/* The zero padding after the last instruction is shorter than 8 bytes. */
static bool
snapshot_is_code_end (const snapshot_verifier_t *verifier_p, uint32_t position)
{
  if (verifier_p->code_size - position >= ZMEM_ALIGNMENT)
  {
    return false;
  }

  for (uint32_t i = position; i < verifier_p->code_size; i++)
  {
    if (verifier_p->code_p[i] != 0)
    {
      return false;
    }
  }
  return true;
}

static bool
snapshot_is_function_literal (const snapshot_verifier_t *verifier_p, uint32_t index)
{
  const cbc_code_ranges_t *ranges_p = verifier_p->ranges_p;

  if (index < ranges_p->const_literal_end || index >= ranges_p->literal_end)
  {
    return false;
  }

  /* In the buffer a code literal is the distance to its entry, which is checked already. */
  const uint8_t *block_p = (const uint8_t *) verifier_p->bytecode_p;
  const uint32_t distance = ((const ecma_value_t *) (block_p + ranges_p->header_size))[index - ranges_p->register_end];
  return (((const ecma_compiled_code_t *) (block_p + distance))->status_flags & CBC_CODE_FLAGS_FUNCTION) != 0;
}

/* The variable initialisations that open the code; the end of them, or 0. */
static uint32_t
snapshot_check_prologue (const snapshot_verifier_t *verifier_p)
{
  const cbc_code_ranges_t *ranges_p = verifier_p->ranges_p;
  uint32_t position = 0;

  while (position < verifier_p->code_size)
  {
    const uint8_t opcode = verifier_p->code_p[position];

    if (opcode != CBC_DEFINE_VARS && opcode != CBC_INITIALIZE_VAR && opcode != CBC_INITIALIZE_VARS)
    {
      return position;
    }

    uint32_t cursor = position + 1;
    uint32_t first;

    if (!snapshot_read_literal_index (verifier_p, &cursor, &first) || first >= ranges_p->ident_end)
    {
      return 0;
    }

    uint32_t last = first;

    if (opcode == CBC_INITIALIZE_VARS
        && (!snapshot_read_literal_index (verifier_p, &cursor, &last) || last >= ranges_p->ident_end))
    {
      return 0;
    }

    if (opcode != CBC_DEFINE_VARS)
    {
      for (uint32_t i = first; i <= last; i++)
      {
        uint32_t value_index;

        /* A value is a register or a function (the prologue instantiates it without a check). */
        if (!snapshot_read_literal_index (verifier_p, &cursor, &value_index)
            || (value_index >= ranges_p->register_end && !snapshot_is_function_literal (verifier_p, value_index)))
        {
          return 0;
        }
      }
    }

    position = cursor;
  }

  return 0;
}

static inline uint32_t
snapshot_context_serial (const snapshot_verifier_t *verifier_p)
{
  return verifier_p->context_count > 0 ? verifier_p->contexts[verifier_p->context_count - 1].serial : 0;
}

static inline bool
snapshot_is_value_kind (uint8_t kind)
{
  return kind <= SNAPSHOT_SLOT_ARRAY_LITERAL;
}

/* Pops one slot that holds a value. */
static inline bool
snapshot_pop_value (snapshot_verifier_t *verifier_p)
{
  if (verifier_p->depth == 0 || !snapshot_is_value_kind (verifier_p->kinds[verifier_p->depth - 1]))
  {
    return false;
  }
  verifier_p->depth--;
  return true;
}

static inline bool
snapshot_pop_values (snapshot_verifier_t *verifier_p, uint32_t count)
{
  for (uint32_t i = 0; i < count; i++)
  {
    if (!snapshot_pop_value (verifier_p))
    {
      return false;
    }
  }
  return true;
}

/* Pops the base and name of a reference: an identifier reference or two values. */
static bool
snapshot_pop_reference (snapshot_verifier_t *verifier_p)
{
  if (verifier_p->depth < 2)
  {
    return false;
  }

  const uint8_t base = verifier_p->kinds[verifier_p->depth - 2];
  const uint8_t name = verifier_p->kinds[verifier_p->depth - 1];

  if (!(base == SNAPSHOT_SLOT_REF_BASE && name == SNAPSHOT_SLOT_REF_NAME)
      && !(snapshot_is_value_kind (base) && snapshot_is_value_kind (name)))
  {
    return false;
  }
  verifier_p->depth -= 2;
  return true;
}

static inline bool
snapshot_push (snapshot_verifier_t *verifier_p, uint8_t kind)
{
  if (verifier_p->context_slots + verifier_p->depth >= SNAPSHOT_MAXIMUM_SLOTS)
  {
    return false;
  }
  verifier_p->kinds[verifier_p->depth++] = kind;
  return true;
}

static inline bool
snapshot_top_is (const snapshot_verifier_t *verifier_p, uint8_t kind)
{
  return verifier_p->depth > 0 && verifier_p->kinds[verifier_p->depth - 1] == kind;
}

static bool
snapshot_push_context (snapshot_verifier_t *verifier_p, uint8_t kind, uint32_t end, uint8_t slots)
{
  if (verifier_p->context_count >= SNAPSHOT_MAXIMUM_CONTEXTS
      || (verifier_p->context_count > 0 && end > verifier_p->contexts[verifier_p->context_count - 1].end))
  {
    return false;
  }

  snapshot_context_t *context_p = verifier_p->contexts + verifier_p->context_count++;
  context_p->end = end;
  context_p->serial = ++verifier_p->next_serial;
  context_p->kind = kind;
  context_p->slots = slots;
  verifier_p->context_slots += slots;
  return true;
}

static void
snapshot_pop_context (snapshot_verifier_t *verifier_p)
{
  verifier_p->context_slots -= verifier_p->contexts[--verifier_p->context_count].slots;
}

static inline bool
snapshot_pending_before (const snapshot_branch_state_t *a_p, const snapshot_branch_state_t *b_p)
{
  return a_p->target < b_p->target;
}

/* Records the current state (with the given depth and context) for a forward branch. */
static bool
snapshot_add_branch (snapshot_verifier_t *verifier_p, uint32_t target, uint32_t depth, uint32_t context_serial)
{
  if (verifier_p->pending_count == verifier_p->pending_capacity)
  {
    const uint32_t capacity = verifier_p->pending_capacity == 0 ? 16 : verifier_p->pending_capacity * 2;
    snapshot_branch_state_t *pending_p = (snapshot_branch_state_t *) zmem_heap_alloc_block_null_on_error (
      capacity * sizeof (snapshot_branch_state_t));

    if (pending_p == NULL)
    {
      return false;
    }

    if (verifier_p->pending_p != NULL)
    {
      memcpy (pending_p, verifier_p->pending_p, verifier_p->pending_count * sizeof (snapshot_branch_state_t));
      zmem_heap_free_block (verifier_p->pending_p, verifier_p->pending_capacity * sizeof (snapshot_branch_state_t));
    }

    verifier_p->pending_p = pending_p;
    verifier_p->pending_capacity = capacity;
  }

  snapshot_branch_state_t state;
  state.target = target;
  state.context_serial = context_serial;
  state.depth = (uint16_t) depth;
  state.special_count = 0;

  for (uint32_t i = 0; i < depth; i++)
  {
    if (verifier_p->kinds[i] != SNAPSHOT_SLOT_VALUE)
    {
      if (state.special_count == SNAPSHOT_BRANCH_SPECIAL_SLOTS)
      {
        return false;
      }
      state.special_index[state.special_count] = (uint16_t) i;
      state.special_kind[state.special_count++] = verifier_p->kinds[i];
    }
  }

  /* Sift up. */
  snapshot_branch_state_t *heap_p = verifier_p->pending_p;
  uint32_t index = verifier_p->pending_count++;

  while (index > 0 && snapshot_pending_before (&state, heap_p + (index - 1) / 2))
  {
    heap_p[index] = heap_p[(index - 1) / 2];
    index = (index - 1) / 2;
  }
  heap_p[index] = state;
  return true;
}

static void
snapshot_take_branch (snapshot_verifier_t *verifier_p, snapshot_branch_state_t *state_p)
{
  snapshot_branch_state_t *heap_p = verifier_p->pending_p;
  *state_p = heap_p[0];

  const snapshot_branch_state_t last = heap_p[--verifier_p->pending_count];
  const uint32_t count = verifier_p->pending_count;
  uint32_t index = 0;

  while (true)
  {
    uint32_t child = 2 * index + 1;

    if (child >= count)
    {
      break;
    }
    if (child + 1 < count && snapshot_pending_before (heap_p + child + 1, heap_p + child))
    {
      child++;
    }
    if (!snapshot_pending_before (heap_p + child, &last))
    {
      break;
    }
    heap_p[index] = heap_p[child];
    index = child;
  }

  if (count > 0)
  {
    heap_p[index] = last;
  }
}

/* Joins the states of the branches that end at position with the state that falls through. */
static bool
snapshot_merge_branches (snapshot_verifier_t *verifier_p, uint32_t position)
{
  while (verifier_p->pending_count > 0 && verifier_p->pending_p[0].target <= position)
  {
    snapshot_branch_state_t state;
    snapshot_take_branch (verifier_p, &state);

    if (state.target != position || state.context_serial != snapshot_context_serial (verifier_p))
    {
      return false; /* a target inside an instruction, or other context records */
    }

    uint8_t kinds[SNAPSHOT_MAXIMUM_SLOTS];
    memset (kinds, SNAPSHOT_SLOT_VALUE, state.depth);
    for (uint32_t i = 0; i < state.special_count; i++)
    {
      kinds[state.special_index[i]] = state.special_kind[i];
    }

    if (!verifier_p->is_reachable)
    {
      verifier_p->depth = state.depth;
      memcpy (verifier_p->kinds, kinds, state.depth);
      verifier_p->is_reachable = true;
      continue;
    }

    if (state.depth != verifier_p->depth)
    {
      return false;
    }

    for (uint32_t i = 0; i < state.depth; i++)
    {
      const uint8_t kind = verifier_p->kinds[i];

      if (kind != kinds[i])
      {
        if (!snapshot_is_value_kind (kind) || !snapshot_is_value_kind (kinds[i]))
        {
          return false;
        }
        verifier_p->kinds[i] = SNAPSHOT_SLOT_VALUE; /* either literal object is a plain value here */
      }
    }
  }

  return true;
}

/* A backward branch from the current state, after its own pops. */
static bool
snapshot_check_loop_branch (const snapshot_verifier_t *verifier_p, uint32_t target)
{
  uint32_t low = 0;
  uint32_t high = verifier_p->loop_count;

  while (low < high)
  {
    const uint32_t middle = (low + high) / 2;

    if (verifier_p->loops_p[middle].target < target)
    {
      low = middle + 1;
    }
    else
    {
      high = middle;
    }
  }

  return (verifier_p->depth == 0 && low < verifier_p->next_loop && verifier_p->loops_p[low].target == target
          && verifier_p->loops_p[low].context_serial == snapshot_context_serial (verifier_p));
}

/* Where the innermost context record's statement ends, the code must be able to leave it. */
static bool
snapshot_check_context_end (const snapshot_verifier_t *verifier_p, uint32_t position)
{
  if (verifier_p->context_count == 0)
  {
    return true;
  }

  const snapshot_context_t *context_p = verifier_p->contexts + verifier_p->context_count - 1;
  const bool is_try = context_p->kind == SNAPSHOT_CONTEXT_TRY;

  if (!is_try && context_p->kind != SNAPSHOT_CONTEXT_CATCH)
  {
    return position < context_p->end;
  }

  if (position < context_p->end)
  {
    return true;
  }

  if (position > context_p->end || verifier_p->code_size - position < 2)
  {
    return false;
  }

  /* Throws and jumps read what stands there: a try block ends in its catch or
   * finally, a catch block in its finally or the close of the statement. */
  const uint8_t *code_p = verifier_p->code_p + position;

  if (code_p[0] == CBC_CONTEXT_END)
  {
    return !is_try;
  }
  return (code_p[0] == CBC_EXT_OPCODE
          && ((is_try && code_p[1] >= CBC_EXT_CATCH && code_p[1] <= CBC_EXT_CATCH_3)
              || (code_p[1] >= CBC_EXT_FINALLY && code_p[1] <= CBC_EXT_FINALLY_3)));
}

/* The context records a jump that leaves contexts keeps: those whose statement holds the target. */
static uint32_t
snapshot_exit_context_serial (const snapshot_verifier_t *verifier_p, uint32_t target)
{
  uint32_t count = verifier_p->context_count;

  while (count > 0)
  {
    const snapshot_context_t *context_p = verifier_p->contexts + count - 1;

    if (target < context_p->end
        || (target == context_p->end
            && (context_p->kind == SNAPSHOT_CONTEXT_TRY || context_p->kind == SNAPSHOT_CONTEXT_CATCH)))
    {
      break;
    }
    count--;
  }

  return count > 0 ? verifier_p->contexts[count - 1].serial : 0;
}

/* The literal operands of an instruction against the classes its operation reads. */
static bool
snapshot_check_operands (const snapshot_verifier_t *verifier_p, const snapshot_instruction_t *instr_p, uint16_t word)
{
  const cbc_code_ranges_t *ranges_p = verifier_p->ranges_p;
  const uint32_t group = VM_OC_GROUP_GET_INDEX (word);

  /* Operands that name an identifier (a register or a name): the put target and the identifier forms. */
  if ((word & VM_OC_PUT_IDENT) || group == VM_OC_IDENT_REFERENCE || group == VM_OC_TYPEOF_IDENT
      || group == VM_OC_DELETE)
  {
    if (instr_p->literals[instr_p->literal_count - 1] >= ranges_p->ident_end)
    {
      return false;
    }
  }

  if (group == VM_OC_SET_GETTER || group == VM_OC_SET_SETTER)
  {
    /* A constant name and a function. */
    return (instr_p->literals[0] >= ranges_p->ident_end && instr_p->literals[0] < ranges_p->const_literal_end
            && snapshot_is_function_literal (verifier_p, instr_p->literals[1]));
  }

  return true;
}

/* The effect of one instruction on the abstract state. */
static bool
snapshot_check_instruction (snapshot_verifier_t *verifier_p, uint32_t position, const snapshot_instruction_t *instr_p)
{
  const uint16_t word = vm_opcode_decode_table[instr_p->index];
  const uint32_t group = VM_OC_GROUP_GET_INDEX (word);
  const uint32_t opcode = instr_p->index;
  const uint32_t next = position + instr_p->length;
  bool has_put = false;

  if (!snapshot_check_operands (verifier_p, instr_p, word))
  {
    return false;
  }

  switch (VM_OC_GET_ARGS_INDEX (word))
  {
    case VM_OC_GET_STACK:
    case VM_OC_GET_STACK_LITERAL:
    {
      if (!snapshot_pop_value (verifier_p))
      {
        return false;
      }
      break;
    }
    case VM_OC_GET_STACK_STACK:
    {
      if (!snapshot_pop_values (verifier_p, 2))
      {
        return false;
      }
      break;
    }
    default:
    {
      break;
    }
  }

  switch (group)
  {
    case VM_OC_NONE:
    {
      return opcode == VM_OC_EXT_INDEX (CBC_EXT_DEBUGGER);
    }
    case VM_OC_POP:
    case VM_OC_POP_BLOCK:
    {
      return snapshot_pop_value (verifier_p);
    }
    case VM_OC_PUSH_THREE:
    {
      return (snapshot_push (verifier_p, SNAPSHOT_SLOT_VALUE) && snapshot_push (verifier_p, SNAPSHOT_SLOT_VALUE)
              && snapshot_push (verifier_p, SNAPSHOT_SLOT_VALUE));
    }
    case VM_OC_PUSH_TWO:
    {
      return snapshot_push (verifier_p, SNAPSHOT_SLOT_VALUE) && snapshot_push (verifier_p, SNAPSHOT_SLOT_VALUE);
    }
    case VM_OC_PUSH:
    case VM_OC_PUSH_UNDEFINED:
    case VM_OC_PUSH_TRUE:
    case VM_OC_PUSH_FALSE:
    case VM_OC_PUSH_NULL:
    case VM_OC_PUSH_THIS:
    case VM_OC_PUSH_NUMBER_0:
    case VM_OC_PUSH_NUMBER_POS_BYTE:
    case VM_OC_PUSH_NUMBER_NEG_BYTE:
    case VM_OC_PLUS:
    case VM_OC_MINUS:
    case VM_OC_NOT:
    case VM_OC_BIT_NOT:
    case VM_OC_VOID:
    case VM_OC_TYPEOF_IDENT:
    case VM_OC_TYPEOF:
    case VM_OC_PROP_DELETE:
    case VM_OC_DELETE:
    case VM_OC_EQUAL:
    case VM_OC_NOT_EQUAL:
    case VM_OC_STRICT_EQUAL:
    case VM_OC_STRICT_NOT_EQUAL:
    case VM_OC_LESS:
    case VM_OC_GREATER:
    case VM_OC_LESS_EQUAL:
    case VM_OC_GREATER_EQUAL:
    case VM_OC_IN:
    case VM_OC_INSTANCEOF:
    {
      return snapshot_push (verifier_p, SNAPSHOT_SLOT_VALUE);
    }
    case VM_OC_PUSH_OBJECT:
    {
      return snapshot_push (verifier_p, SNAPSHOT_SLOT_OBJECT_LITERAL);
    }
    case VM_OC_PUSH_ARRAY:
    {
      return snapshot_push (verifier_p, SNAPSHOT_SLOT_ARRAY_LITERAL);
    }
    case VM_OC_PUSH_ELISION:
    {
      return snapshot_push (verifier_p, SNAPSHOT_SLOT_HOLE);
    }
    case VM_OC_SET_PROPERTY:
    case VM_OC_SET_GETTER:
    case VM_OC_SET_SETTER:
    {
      return snapshot_top_is (verifier_p, SNAPSHOT_SLOT_OBJECT_LITERAL);
    }
    case VM_OC_PUSH_UNDEFINED_BASE:
    {
      if (verifier_p->depth == 0 || !snapshot_is_value_kind (verifier_p->kinds[verifier_p->depth - 1])
          || !snapshot_push (verifier_p, verifier_p->kinds[verifier_p->depth - 1]))
      {
        return false;
      }
      verifier_p->kinds[verifier_p->depth - 2] = SNAPSHOT_SLOT_VALUE;
      return true;
    }
    case VM_OC_APPEND_ARRAY:
    {
      if (verifier_p->depth <= instr_p->byte_arg)
      {
        return false;
      }
      for (uint32_t i = 0; i < instr_p->byte_arg; i++)
      {
        const uint8_t kind = verifier_p->kinds[--verifier_p->depth];

        if (!snapshot_is_value_kind (kind) && kind != SNAPSHOT_SLOT_HOLE)
        {
          return false;
        }
      }
      return snapshot_top_is (verifier_p, SNAPSHOT_SLOT_ARRAY_LITERAL);
    }
    case VM_OC_IDENT_REFERENCE:
    {
      return (snapshot_push (verifier_p, SNAPSHOT_SLOT_REF_BASE) && snapshot_push (verifier_p, SNAPSHOT_SLOT_REF_NAME)
              && snapshot_push (verifier_p, SNAPSHOT_SLOT_VALUE));
    }
    case VM_OC_PROP_REFERENCE:
    {
      /* Base and name end up on the stack as values, below the value read. */
      const uint32_t on_stack = opcode == CBC_PUSH_PROP_REFERENCE ? 2 : (opcode == CBC_PUSH_PROP_LITERAL_REFERENCE ? 1 : 0);

      if (verifier_p->depth < on_stack)
      {
        return false;
      }
      for (uint32_t i = 0; i < on_stack; i++)
      {
        if (!snapshot_is_value_kind (verifier_p->kinds[verifier_p->depth - 1 - i]))
        {
          return false;
        }
      }
      for (uint32_t i = on_stack; i < 2; i++)
      {
        if (!snapshot_push (verifier_p, SNAPSHOT_SLOT_VALUE))
        {
          return false;
        }
      }
      has_put = true;
      break;
    }
    case VM_OC_PROP_PRE_INCR:
    case VM_OC_PROP_PRE_DECR:
    case VM_OC_PROP_POST_INCR:
    case VM_OC_PROP_POST_DECR:
    {
      /* Base and name go back for the store. */
      if (!snapshot_push (verifier_p, SNAPSHOT_SLOT_VALUE) || !snapshot_push (verifier_p, SNAPSHOT_SLOT_VALUE))
      {
        return false;
      }
      has_put = true;
      break;
    }
    case VM_OC_ASSIGN_PROP:
    {
      if (verifier_p->depth < 2 || !snapshot_is_value_kind (verifier_p->kinds[verifier_p->depth - 1])
          || !snapshot_is_value_kind (verifier_p->kinds[verifier_p->depth - 2]))
      {
        return false;
      }
      verifier_p->kinds[verifier_p->depth - 1] = SNAPSHOT_SLOT_VALUE;
      has_put = true;
      break;
    }
    case VM_OC_ASSIGN_PROP_THIS:
    {
      if (verifier_p->depth == 0 || !snapshot_is_value_kind (verifier_p->kinds[verifier_p->depth - 1]))
      {
        return false;
      }
      verifier_p->kinds[verifier_p->depth - 1] = SNAPSHOT_SLOT_VALUE;
      if (!snapshot_push (verifier_p, SNAPSHOT_SLOT_VALUE))
      {
        return false;
      }
      has_put = true;
      break;
    }
    case VM_OC_PROP_GET:
    case VM_OC_PRE_INCR:
    case VM_OC_PRE_DECR:
    case VM_OC_POST_INCR:
    case VM_OC_POST_DECR:
    case VM_OC_ASSIGN:
    case VM_OC_ADD:
    case VM_OC_SUB:
    case VM_OC_MUL:
    case VM_OC_DIV:
    case VM_OC_MOD:
    case VM_OC_BIT_OR:
    case VM_OC_BIT_XOR:
    case VM_OC_BIT_AND:
    case VM_OC_LEFT_SHIFT:
    case VM_OC_RIGHT_SHIFT:
    case VM_OC_UNS_RIGHT_SHIFT:
    {
      has_put = true;
      break;
    }
    case VM_OC_RET:
    {
      verifier_p->is_reachable = false;
      return verifier_p->depth == 0; /* a return leaves nothing but the context records */
    }
    case VM_OC_THROW:
    case VM_OC_THROW_REFERENCE_ERROR:
    {
      verifier_p->is_reachable = false; /* the error path frees whatever the stack holds */
      return true;
    }
    case VM_OC_EVAL:
    {
      return next < verifier_p->code_size && verifier_p->code_p[next] >= CBC_CALL
             && verifier_p->code_p[next] <= CBC_CALL2_PROP_BLOCK;
    }
    case VM_OC_CALL:
    {
      const uint32_t argument_count = opcode >= CBC_CALL0 ? (opcode - CBC_CALL0) / 6 : instr_p->byte_arg;
      const bool is_call_prop = ((opcode - CBC_CALL) % 6) >= 3;

      if (!snapshot_pop_values (verifier_p, argument_count + 1) || (is_call_prop && !snapshot_pop_reference (verifier_p)))
      {
        return false;
      }
      return !(word & VM_OC_PUT_STACK) || snapshot_push (verifier_p, SNAPSHOT_SLOT_VALUE);
    }
    case VM_OC_NEW:
    {
      const uint32_t argument_count = opcode == CBC_NEW ? instr_p->byte_arg : (opcode == CBC_NEW1 ? 1 : 0);
      return snapshot_pop_values (verifier_p, argument_count + 1) && snapshot_push (verifier_p, SNAPSHOT_SLOT_VALUE);
    }
    case VM_OC_JUMP:
    {
      verifier_p->is_reachable = false;

      if (instr_p->is_backward)
      {
        return snapshot_check_loop_branch (verifier_p, instr_p->target);
      }
      return snapshot_add_branch (verifier_p, instr_p->target, verifier_p->depth, snapshot_context_serial (verifier_p));
    }
    case VM_OC_BRANCH_IF_TRUE:
    case VM_OC_BRANCH_IF_FALSE:
    {
      if (!snapshot_pop_value (verifier_p))
      {
        return false;
      }
      if (instr_p->is_backward)
      {
        return snapshot_check_loop_branch (verifier_p, instr_p->target);
      }
      return snapshot_add_branch (verifier_p, instr_p->target, verifier_p->depth, snapshot_context_serial (verifier_p));
    }
    case VM_OC_BRANCH_IF_STRICT_EQUAL:
    case VM_OC_BRANCH_IF_LOGICAL_TRUE:
    case VM_OC_BRANCH_IF_LOGICAL_FALSE:
    {
      /* Taken: the strict-equal form pops two values, the logical forms none; else one. */
      const bool is_strict_equal = group == VM_OC_BRANCH_IF_STRICT_EQUAL;

      if (instr_p->is_backward || verifier_p->depth < (is_strict_equal ? 2u : 1u)
          || !snapshot_is_value_kind (verifier_p->kinds[verifier_p->depth - 1])
          || (is_strict_equal && !snapshot_is_value_kind (verifier_p->kinds[verifier_p->depth - 2])))
      {
        return false;
      }
      const uint32_t taken_depth = is_strict_equal ? verifier_p->depth - 2 : verifier_p->depth;
      verifier_p->depth--;
      return snapshot_add_branch (verifier_p, instr_p->target, taken_depth, snapshot_context_serial (verifier_p));
    }
    case VM_OC_WITH:
    {
      return (!instr_p->is_backward && snapshot_pop_value (verifier_p) && verifier_p->depth == 0
              && snapshot_push_context (verifier_p, SNAPSHOT_CONTEXT_WITH, instr_p->target, 2));
    }
    case VM_OC_FOR_IN_CREATE_CONTEXT:
    {
      /* Nothing to enumerate jumps past the loop without a record. */
      return (!instr_p->is_backward && snapshot_pop_value (verifier_p) && verifier_p->depth == 0
              && snapshot_add_branch (verifier_p, instr_p->target, 0, snapshot_context_serial (verifier_p))
              && snapshot_push_context (verifier_p, SNAPSHOT_CONTEXT_FOR_IN, instr_p->target, 4));
    }
    case VM_OC_FOR_IN_GET_NEXT:
    {
      return (verifier_p->context_count > 0
              && verifier_p->contexts[verifier_p->context_count - 1].kind == SNAPSHOT_CONTEXT_FOR_IN
              && snapshot_push (verifier_p, SNAPSHOT_SLOT_VALUE));
    }
    case VM_OC_FOR_IN_HAS_NEXT:
    {
      if (!instr_p->is_backward || verifier_p->context_count == 0
          || verifier_p->contexts[verifier_p->context_count - 1].kind != SNAPSHOT_CONTEXT_FOR_IN
          || !snapshot_check_loop_branch (verifier_p, instr_p->target))
      {
        return false;
      }
      snapshot_pop_context (verifier_p);
      return true;
    }
    case VM_OC_TRY:
    {
      return (!instr_p->is_backward && verifier_p->depth == 0
              && snapshot_push_context (verifier_p, SNAPSHOT_CONTEXT_TRY, instr_p->target, 2));
    }
    case VM_OC_CATCH:
    case VM_OC_FINALLY:
    {
      if (instr_p->is_backward || verifier_p->depth != 0 || verifier_p->context_count == 0)
      {
        return false;
      }

      snapshot_context_t *context_p = verifier_p->contexts + verifier_p->context_count - 1;
      const bool is_catch = group == VM_OC_CATCH;

      /* Both stand where the record's statement ends: a catch only after a try block. */
      if (context_p->end != position
          || (is_catch ? context_p->kind != SNAPSHOT_CONTEXT_TRY
                       : (context_p->kind != SNAPSHOT_CONTEXT_TRY && context_p->kind != SNAPSHOT_CONTEXT_CATCH))
          || (verifier_p->context_count > 1 && instr_p->target > context_p[-1].end))
      {
        return false;
      }

      /* A new record from here on: no branch may carry the try block's record into the
       * catch or finally block or back. */
      context_p->end = instr_p->target;
      context_p->serial = ++verifier_p->next_serial;

      if (!is_catch)
      {
        context_p->kind = SNAPSHOT_CONTEXT_FINALLY;
        return true;
      }

      /* Without a throw the catch block is jumped over; a throw enters it with the
       * thrown value, which the next instruction binds to the catch name. */
      context_p->kind = SNAPSHOT_CONTEXT_CATCH;
      return (next < verifier_p->code_size && verifier_p->code_p[next] == CBC_ASSIGN_SET_IDENT
              && snapshot_add_branch (verifier_p, instr_p->target, 0, context_p->serial)
              && snapshot_push (verifier_p, SNAPSHOT_SLOT_VALUE));
    }
    case VM_OC_CONTEXT_END:
    {
      if (verifier_p->depth != 0 || verifier_p->context_count == 0)
      {
        return false;
      }

      const uint8_t kind = verifier_p->contexts[verifier_p->context_count - 1].kind;
      const uint32_t end = verifier_p->contexts[verifier_p->context_count - 1].end;

      /* A with or finally block closes with its last instruction, a catch block at its end. */
      if (kind == SNAPSHOT_CONTEXT_CATCH ? end != position
                                         : ((kind != SNAPSHOT_CONTEXT_WITH && kind != SNAPSHOT_CONTEXT_FINALLY)
                                            || end != next))
      {
        return false;
      }
      snapshot_pop_context (verifier_p);
      return true;
    }
    case VM_OC_JUMP_AND_EXIT_CONTEXT:
    {
      verifier_p->is_reachable = false;
      return (!instr_p->is_backward && verifier_p->depth == 0
              && snapshot_add_branch (verifier_p,
                                      instr_p->target,
                                      0,
                                      snapshot_exit_context_serial (verifier_p, instr_p->target)));
    }
    default:
    {
      return false;
    }
  }

  ZORVY_ASSERT (has_put);
  ZORVY_UNUSED (has_put);

  if ((word & VM_OC_PUT_REFERENCE) && !snapshot_pop_reference (verifier_p))
  {
    return false;
  }

  return !(word & VM_OC_PUT_STACK) || snapshot_push (verifier_p, SNAPSHOT_SLOT_VALUE);
}

/* First walk: the instruction boundaries decode, and the loop heads are collected (counted when loops_p is NULL). */
static bool
snapshot_collect_loops (snapshot_verifier_t *verifier_p, snapshot_loop_head_t *loops_p, uint32_t *count_p)
{
  uint32_t position = verifier_p->prologue_end;
  uint32_t count = 0;

  while (!snapshot_is_code_end (verifier_p, position))
  {
    snapshot_instruction_t instr;

    if (!snapshot_decode_instruction (verifier_p, position, &instr))
    {
      return false;
    }

    if (instr.has_branch && instr.is_backward)
    {
      if (loops_p != NULL)
      {
        loops_p[count].target = instr.target;
        loops_p[count].context_serial = UINT32_MAX;
      }
      count++;
    }
    position += instr.length;
  }

  *count_p = count;
  return true;
}

static void
snapshot_sort_loops (snapshot_loop_head_t *loops_p, uint32_t count)
{
  /* Shell sort: the list is short and this keeps no extra memory. */
  for (uint32_t gap = count / 2; gap > 0; gap /= 2)
  {
    for (uint32_t i = gap; i < count; i++)
    {
      const snapshot_loop_head_t item = loops_p[i];
      uint32_t j = i;

      while (j >= gap && loops_p[j - gap].target > item.target)
      {
        loops_p[j] = loops_p[j - gap];
        j -= gap;
      }
      loops_p[j] = item;
    }
  }
}

static bool
snapshot_verify (snapshot_verifier_t *verifier_p)
{
  uint32_t position = verifier_p->prologue_end;

  while (!snapshot_is_code_end (verifier_p, position))
  {
    if (!snapshot_merge_branches (verifier_p, position))
    {
      return false;
    }

    if (!verifier_p->is_reachable)
    {
      /* Code only a loop reaches starts at statement level. */
      verifier_p->depth = 0;
      verifier_p->is_reachable = true;
    }

    while (verifier_p->next_loop < verifier_p->loop_count
           && verifier_p->loops_p[verifier_p->next_loop].target <= position)
    {
      snapshot_loop_head_t *loop_p = verifier_p->loops_p + verifier_p->next_loop++;

      if (loop_p->target != position || verifier_p->depth != 0)
      {
        return false;
      }
      loop_p->context_serial = snapshot_context_serial (verifier_p);
    }

    snapshot_instruction_t instr;

    if (!snapshot_check_context_end (verifier_p, position) || !snapshot_decode_instruction (verifier_p, position, &instr)
        || !snapshot_check_instruction (verifier_p, position, &instr)
        || verifier_p->context_slots + verifier_p->depth > verifier_p->ranges_p->stack_limit)
    {
      return false;
    }

    position += instr.length;
  }

  /* Nothing may run into the padding, every branch must have met its target, and every
   * statement with a context record must have closed, since throws read the code at its end. */
  return !verifier_p->is_reachable && verifier_p->pending_count == 0 && verifier_p->context_count == 0;
}

static bool
snapshot_check_byte_code (const ecma_compiled_code_t *bytecode_p,
                          const cbc_code_ranges_t *ranges_p,
                          const uint8_t *byte_code_p,
                          size_t byte_code_size)
{
  /* The verifier's record is large; it lives on the heap, not on the native stack. */
  snapshot_verifier_t *verifier_p =
    (snapshot_verifier_t *) zmem_heap_alloc_block_null_on_error (sizeof (snapshot_verifier_t));

  if (verifier_p == NULL)
  {
    return false;
  }

  const bool full_encoding = (bytecode_p->status_flags & CBC_CODE_FLAGS_FULL_LIT_ENC) != 0;
  verifier_p->bytecode_p = bytecode_p;
  verifier_p->ranges_p = ranges_p;
  verifier_p->code_p = byte_code_p;
  verifier_p->code_size = (uint32_t) byte_code_size;
  verifier_p->encoding_limit = full_encoding ? CBC_FULL_LITERAL_ENCODING_LIMIT : CBC_SMALL_LITERAL_ENCODING_LIMIT;
  verifier_p->encoding_delta = full_encoding ? CBC_FULL_LITERAL_ENCODING_DELTA : CBC_SMALL_LITERAL_ENCODING_DELTA;
  verifier_p->depth = 0;
  verifier_p->context_count = 0;
  verifier_p->context_slots = 0;
  verifier_p->next_serial = 0;
  verifier_p->is_reachable = true;
  verifier_p->pending_p = NULL;
  verifier_p->pending_count = 0;
  verifier_p->pending_capacity = 0;
  verifier_p->loops_p = NULL;
  verifier_p->loop_count = 0;
  verifier_p->next_loop = 0;

  verifier_p->prologue_end = snapshot_check_prologue (verifier_p);
  bool is_valid = verifier_p->prologue_end > 0 || (byte_code_size > 0 && !snapshot_is_code_end (verifier_p, 0)
                                                   && byte_code_p[0] != CBC_DEFINE_VARS
                                                   && byte_code_p[0] != CBC_INITIALIZE_VAR
                                                   && byte_code_p[0] != CBC_INITIALIZE_VARS);
  uint32_t loop_count = 0;

  is_valid = is_valid && snapshot_collect_loops (verifier_p, NULL, &loop_count);

  if (is_valid && loop_count > 0)
  {
    verifier_p->loops_p =
      (snapshot_loop_head_t *) zmem_heap_alloc_block_null_on_error (loop_count * sizeof (snapshot_loop_head_t));
    is_valid = verifier_p->loops_p != NULL && snapshot_collect_loops (verifier_p, verifier_p->loops_p, &loop_count);

    if (is_valid)
    {
      snapshot_sort_loops (verifier_p->loops_p, loop_count);
      verifier_p->loop_count = loop_count;
    }
  }

  is_valid = is_valid && snapshot_verify (verifier_p);

  if (verifier_p->loops_p != NULL)
  {
    zmem_heap_free_block (verifier_p->loops_p, loop_count * sizeof (snapshot_loop_head_t));
  }
  if (verifier_p->pending_p != NULL)
  {
    zmem_heap_free_block (verifier_p->pending_p, verifier_p->pending_capacity * sizeof (snapshot_branch_state_t));
  }
  zmem_heap_free_block (verifier_p, sizeof (snapshot_verifier_t));
  return is_valid;
}


/* Checks the entry at offset and everything nested in it; the end of its
 * subtree, or 0.  The nested entries must follow in the writer's order, each
 * right after the subtree before it, so no entry is reached twice. */
static size_t
snapshot_check_subtree (const snapshot_check_context_t *check_p, size_t offset, uint32_t depth)
{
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

  size_t subtree_end = offset + length;

  for (uint32_t i = const_count; i < table_count; i++)
  {
    const uint32_t distance = literal_p[i];

    if (distance == 0)
    {
      if (i != const_count) /* only the first code literal can be the self entry */
      {
        return 0;
      }
      continue;
    }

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
  uint16_t head[3];
  memcpy (head, entry_p, sizeof (head));

  ecma_string_t *pattern_p = ecma_new_ecma_string_from_utf8 (entry_p + ZORVY_SNAPSHOT_REGEXP_HEAD_SIZE, head[1]);
  const re_compiled_code_t *re_bytecode_p = NULL;
  const ecma_value_t ret_value = re_compile_bytecode (&re_bytecode_p, pattern_p, head[2]);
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

    block_size = ZMEM_ALIGN_UP (table_end + 1 + sizeof (const uint8_t *) + names_size);
    block_p = (uint8_t *) zmem_heap_alloc_block (block_size);
    memcpy (block_p, entry_p, table_end);
    memset (block_p + table_end, 0, block_size - table_end);
    block_p[table_end] = CBC_SET_BYTECODE_PTR;
    memcpy (block_p + table_end + 1, &byte_code_p, sizeof (byte_code_p));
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
    literal_p[i] = snapshot_resolve_literal (literal_p[i], literal_base_p, literal_table_size);
    is_loaded = literal_p[i] != ECMA_VALUE_EMPTY;
  }

  ecma_value_t *names_p = snapshot_argument_names (block_p, name_count);

  for (uint32_t i = 0; i < name_count && is_loaded; i++)
  {
    if (names_p[i] != ECMA_VALUE_EMPTY)
    {
      names_p[i] = snapshot_resolve_literal (names_p[i], literal_base_p, literal_table_size);
      is_loaded = names_p[i] != ECMA_VALUE_EMPTY;
    }
  }

  for (uint32_t i = const_count; i < table_count && is_loaded; i++)
  {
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
  return ZORVY_SNAPSHOT_HEAD_SIZE + (((number_of_funcs - 1) * sizeof (uint32_t) + 7) & ~(uint64_t) 7);
}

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

  if (func_index >= head_p->number_of_funcs)
  {
    return zorvy_api_result (ecma_raise_range_error (NULL));
  }

  const uint8_t *buffer_p = (const uint8_t *) snapshot_p;
  snapshot_check_context_t check;
  check.buffer_p = buffer_p;
  check.code_start = snapshot_code_area_start (head_p->number_of_funcs);
  check.code_end = head_p->lit_table_offset;

  if ((head_p->lit_table_offset % sizeof (uint32_t)) != 0 || check.code_start >= check.code_end)
  {
    return snapshot_format_error ();
  }

  const uint32_t function_offset = head_p->function_offsets[func_index];
  const size_t entry_offset = function_offset & ~(size_t) ZORVY_SNAPSHOT_EVAL_CODE;

  if (entry_offset < check.code_start || entry_offset > check.code_end || (entry_offset % ZMEM_ALIGNMENT) != 0
      || check.code_end - entry_offset < sizeof (cbc_header_u8_form_t))
  {
    return snapshot_format_error ();
  }

  const ecma_compiled_code_t *entry_p = (const ecma_compiled_code_t *) (buffer_p + entry_offset);
  check.is_static = (entry_p->status_flags & CBC_CODE_FLAGS_STATIC_FUNCTION) != 0;

  if (!(entry_p->status_flags & CBC_CODE_FLAGS_FUNCTION) || !snapshot_check_entry (&check, entry_offset))
  {
    return snapshot_format_error ();
  }

  const ecma_compiled_code_t *bytecode_p;

  if (check.is_static)
  {
    if (copy_bytecode)
    {
      return zorvy_api_result (ecma_raise_common_error (NULL));
    }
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

  if (number_of_funcs == 0 || code_end > buffer_size
      || snapshot_code_area_start (number_of_funcs) > code_end)
  {
    return SNAPSHOT_MERGE_INVALID_FILE;
  }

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
  memcpy (&number, literal_base_p + (*value_p >> ECMA_SNAPSHOT_LITERAL_OFFSET_SHIFT), sizeof (number));

  if (!ecma_number_is_nan (number))
  {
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
  const size_t code_size = input_p->code_end - input_p->code_start;
  memcpy (code_p, input_p->buffer_p + input_p->code_start, code_size);

  snapshot_update_data_t update = { input_p, lit_map_p, lit_map_count };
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
      feature_flags |= ((const zorvy_snapshot_head_t *) inp_buffers_p[i])->feature_flags;
      number_of_funcs += ((const zorvy_snapshot_head_t *) inp_buffers_p[i])->number_of_funcs;
      code_size += input.code_end - input.code_start;
    }
  }

  const uint64_t code_start = snapshot_code_area_start (number_of_funcs);
  const uint64_t lit_table_offset = code_start + code_size;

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
    const zorvy_snapshot_head_t *input_head_p = (const zorvy_snapshot_head_t *) inp_buffers_p[i];
    snapshot_merge_input_t input;
    input.buffer_p = (const uint8_t *) inp_buffers_p[i];
    input.code_start = input_head_p->function_offsets[0] & ~(size_t) ZORVY_SNAPSHOT_EVAL_CODE;
    input.code_end = input_head_p->lit_table_offset;
    input.literal_table_size = inp_buffer_sizes_p[i] - input.code_end;

    update_literal_offsets (out_p + position, &input, lit_map_p, lit_map_count);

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
  bool is_identifier = size > 0 && lit_char_is_identifier_start (chars_p);

  for (const lit_utf8_octet_t *char_p = chars_p; is_identifier && char_p < end_p; lit_utf8_incr (&char_p))
  {
    is_identifier = lit_char_is_identifier_part (char_p);
  }

  if (flags & ECMA_STRING_CHARS_HEAP_COPY)
  {
    zmem_heap_free_block ((void *) chars_p, size);
  }
  return is_identifier;
}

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

  return zorvy_copy_text_to_buffer (buffer_p, buffer_end_p, (const char *) digits, length);
}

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
  return ecma_get_string_magic (string_p) == LIT_MAGIC_STRING__COUNT && ecma_string_is_valid_identifier (string_p);
}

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

  for (int64_t i = ((int64_t) literal_count - 2) / 2; i >= 0; i--)
  {
    snapshot_literal_heap_sift_down (literals_p, literal_count, (uint32_t) i);
  }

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
      pos_p = zorvy_append_ecma_string_to_buffer (pos_p, end_p, literals_p[i]);
      pos_p = zorvy_copy_text_to_buffer (pos_p, end_p, (i + 1 < literal_count) ? "\",\n" : "\"\n", 0);
    }

    pos_p = zorvy_copy_text_to_buffer (pos_p, end_p, "};\n\nzorvy_length_t literal_sizes[", 0);
    pos_p = zorvy_append_number_to_buffer (pos_p, end_p, literal_count);
    pos_p = zorvy_copy_text_to_buffer (pos_p, end_p, "] =\n{\n", 0);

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
    for (uint32_t i = 0; i < literal_count; i++)
    {
      pos_p = zorvy_append_number_to_buffer (pos_p, end_p, ecma_string_get_size (literals_p[i]));
      pos_p = zorvy_copy_text_to_buffer (pos_p, end_p, " ", 0);
      pos_p = zorvy_append_ecma_string_to_buffer (pos_p, end_p, literals_p[i]);
      pos_p = zorvy_copy_text_to_buffer (pos_p, end_p, "\n", 0);
    }
  }

  zmem_heap_free_block (literals_p, array_size);
  ecma_free_values_collection (lit_pool_p, ECMA_COLLECTION_NO_VALUE_COPY);

  return (pos_p <= end_p) ? (size_t) (pos_p - start_p) : 0;
}
