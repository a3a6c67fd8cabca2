/* Test helper: compiles source text and lists the finished byte code in one compact line per program. */
#ifndef PARSER_LISTING_H
#define PARSER_LISTING_H

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "ecma-helpers-conversion.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"
#include "js-parser-internal.h"
#include "js-parser.h"
#include "zmem.h"

/* Listing format, instructions separated by "; ":
 *   NAME operands      the opcode name without "CBC_" (extended ones keep "EXT_")
 *   a, "a", 5          an identifier, a string constant, a number constant
 *   r0                 register 0 (parameters are the first registers)
 *   func, self         a nested function or regexp, the block itself
 *   5                  a byte argument; for the small number pushes the number pushed
 *   @3                 a branch target: the instruction with that position (0 first) */

struct listing_block_t
{
  /* Literal offsets are counted from here, and a code literal that decompresses to this address is
     the block itself. */
  const uint8_t *block_p;
  /* The ends are exclusive and share one index space: registers run from 0 to register_end,
     identifiers from there to ident_end, then constants to const_literal_end and code literals to
     literal_end. */
  uint32_t argument_end, register_end, ident_end, const_literal_end, literal_end;
  uint32_t head_size;
  /* Selects which limit and delta listing_read_literal uses; with the wrong one, two-byte indices
     decode to other literals. */
  bool full_encoding;
  const uint8_t *code_p;
  /* Lies behind the zero padding but before the argument names of a mapped block. */
  const uint8_t *code_end_p;
};

/* Works out where the parts of a block lie: the header, a table of 4 byte literal entries, then
   the code. The view borrows the block, so it must not outlive it. */
static inline listing_block_t
listing_open (const ecma_compiled_code_t *compiled_code_p)
{
  listing_block_t block;

  block.block_p = (const uint8_t *) compiled_code_p;
  block.full_encoding = (compiled_code_p->status_flags & CBC_CODE_FLAGS_FULL_LIT_ENC) != 0;

  const cbc_code_ranges_t ranges = cbc_get_code_ranges (compiled_code_p);
  block.argument_end = ranges.argument_end;
  block.register_end = ranges.register_end;
  block.ident_end = ranges.ident_end;
  block.const_literal_end = ranges.const_literal_end;
  block.literal_end = ranges.literal_end;
  block.head_size = ranges.header_size;

  /* Registers have no table entry, so the table starts with index register_end. With register_end
     2 and literal_end 5 it holds 3 entries, and the code begins 12 bytes after the header. */
  block.code_p = block.block_p + block.head_size + 4 * (block.literal_end - block.register_end);

  /* The stored block size counts units of ZMEM_ALIGNMENT, not bytes. */
  uint32_t size = (uint32_t) compiled_code_p->block_size * ZMEM_ALIGNMENT;

  /* A block with mapped arguments ends in one 4 byte name per argument. Without this cut the names
     would be decoded as instructions. */
  if (compiled_code_p->status_flags & CBC_CODE_FLAGS_MAPPED_ARGS)
  {
    size -= 4 * block.argument_end;
  }

  block.code_end_p = block.block_p + size;
  return block;
}

/* The index must lie in register_end..literal_end - 1, since a register index would make the
   unsigned subtraction wrap. Callers check the range first. */
static inline uint32_t
listing_literal_entry (const listing_block_t &block, uint32_t index)
{
  uint32_t entry;

  memcpy (&entry, block.block_p + block.head_size + 4 * (index - block.register_end), 4);
  return entry;
}

/* The value must already be known to be a string. The result is built from the returned size, so
   the buffer needs no terminator. */
static inline std::string
listing_string_text (ecma_value_t value)
{
  ecma_string_t *string_p = ecma_get_string_from_value (value);
  lit_utf8_octet_t buffer[256];
  lit_utf8_byte_count_t size = ecma_string_copy_to_cesu8_buffer (string_p, buffer, sizeof (buffer));

  return std::string ((const char *) buffer, size);
}

/* Turns a literal index into its listed name by testing the ranges in order. The order matters
   because the kind of an entry follows from its index, not from the entry. */
static inline std::string
listing_literal_name (const listing_block_t &block, uint32_t index)
{
  if (index < block.register_end)
  {
    return "r" + std::to_string (index);
  }

  /* An index behind the table is shown with a question mark instead of being read, so a wrong
     operand appears in the listing as, for example, ?9. */
  if (index >= block.literal_end)
  {
    return "?" + std::to_string (index);
  }

  const uint32_t entry = listing_literal_entry (block, index);

  /* Entries of this range are compressed pointers and not values, so they must be handled before
     the value checks below. */
  if (index >= block.const_literal_end)
  {
    return (zmem_decompress_pointer (entry) == (const void *) block.block_p) ? "self" : "func";
  }

  if (ecma_is_value_string (entry))
  {
    const std::string text = listing_string_text (entry);
    /* Identifiers and string constants are both string values; only the position relative to
       ident_end tells them apart. */
    return (index < block.ident_end) ? text : "\"" + text + "\"";
  }

  const ecma_number_t number = ecma_get_number_from_value (entry);

  /* Negative zero compares equal to 0, so the sign is found by dividing: 1 / -0 is minus infinity,
     while 1 / 0 is positive. */
  if (number == 0 && 1 / number < 0)
  {
    return "-0";
  }

  lit_utf8_octet_t buffer[ECMA_MAX_CHARS_IN_STRINGIFIED_NUMBER];
  lit_utf8_byte_count_t size = ecma_number_to_utf8_string (number, buffer, sizeof (buffer));

  return std::string ((const char *) buffer, size);
}

/* Reads one literal index and moves the caller's pointer behind it. A first byte below the limit
   is the index itself; otherwise a second byte follows and the delta is taken off the 16 bit value
   made of both. */
static inline uint32_t
listing_read_literal (const listing_block_t &block, const uint8_t **code_pp)
{
  const uint8_t *code_p = *code_pp;
  uint32_t index = *code_p++;

  if (!block.full_encoding && index >= CBC_SMALL_LITERAL_ENCODING_LIMIT)
  {
    index = ((index << 8) | *code_p++) - CBC_SMALL_LITERAL_ENCODING_DELTA;
  }
  else if (block.full_encoding && index >= CBC_FULL_LITERAL_ENCODING_LIMIT)
  {
    index = ((index << 8) | *code_p++) - CBC_FULL_LITERAL_ENCODING_DELTA;
  }

  *code_pp = code_p;
  return index;
}

struct listing_instruction_t
{
  /* The offset and the branch target are both bytes from the start of the code; they become
     instruction positions only when the text is put together. */
  uint32_t offset;
  std::string text;
  bool has_branch;
  /* Stays 0 and has no meaning unless has_branch is set. */
  uint32_t target;
};

/* Lists the byte code of a block; "" when it cannot be decoded. */
static inline std::string
listing_of_block (const ecma_compiled_code_t *compiled_code_p)
{
  const listing_block_t block = listing_open (compiled_code_p);
  std::vector<listing_instruction_t> instructions;
  const uint8_t *code_p = block.code_p;

  while (code_p < block.code_end_p)
  {
    /* Zero bytes count as padding only when they reach the end of the code. A zero at an
       instruction start with something else behind it is decoded as an opcode. */
    const uint8_t *padding_p = code_p;

    while (padding_p < block.code_end_p && *padding_p == 0)
    {
      padding_p++;
    }

    if (padding_p == block.code_end_p)
    {
      break; /* the zero padding behind the code */
    }

    listing_instruction_t instruction;
    /* The first byte is needed later, because opcode is overwritten with the second byte of an
       extended instruction. */
    const uint8_t *start_p = code_p;
    uint8_t flags;
    uint32_t opcode = *code_p++;
    const char *name_p;

    instruction.offset = (uint32_t) (start_p - block.code_p);
    instruction.has_branch = false;
    instruction.target = 0;

    if (opcode == CBC_EXT_OPCODE)
    {
      opcode = *code_p++;
      /* The bound is checked before the flag and name tables are indexed with the opcode. */
      if (opcode >= CBC_EXT_END)
      {
        return "";
      }
      flags = cbc_ext_flags[opcode];
      name_p = cbc_ext_names[opcode];
    }
    else
    {
      if (opcode >= CBC_END)
      {
        return "";
      }
      flags = cbc_flags[opcode];
      name_p = cbc_names[opcode];
    }

    instruction.text = (strncmp (name_p, "CBC_", 4) == 0) ? name_p + 4 : name_p;

    /* Extended opcodes have their own numbering, so the first byte must be checked too, or an
       extended instruction with the same number would be taken for this one. */
    if (start_p[0] != CBC_EXT_OPCODE && opcode == CBC_INITIALIZE_VARS)
    {
      const uint32_t first = listing_read_literal (block, &code_p);
      const uint32_t last = listing_read_literal (block, &code_p);

      instruction.text += " " + listing_literal_name (block, first) + ".." + listing_literal_name (block, last);

      /* One literal follows for each register of the inclusive range: first 2 and last 4 are
         followed by three more literals. */
      for (uint32_t i = first; i <= last; i++)
      {
        instruction.text += " " + listing_literal_name (block, listing_read_literal (block, &code_p));
      }
    }
    else if (flags & (CBC_HAS_LITERAL_ARG | CBC_HAS_LITERAL_ARG2))
    {
      const int count = (int) CBC_LITERAL_ARG_COUNT (flags);

      for (int i = 0; i < count; i++)
      {
        instruction.text += " " + listing_literal_name (block, listing_read_literal (block, &code_p));
      }
    }
    else if (flags & CBC_HAS_BYTE_ARG)
    {
      int value = *code_p++;

      /* The number pushes store the magnitude less one, as pushing 0 needs no place here: byte 0
         lists as 1 or -1, and byte 4 as 5 or -5. */
      if (start_p[0] == CBC_PUSH_NUMBER_POS_BYTE)
      {
        value = value + 1;
      }
      else if (start_p[0] == CBC_PUSH_NUMBER_NEG_BYTE)
      {
        value = -(value + 1);
      }
      instruction.text += " " + std::to_string (value);
    }
    else if (flags & CBC_HAS_BRANCH_ARG)
    {
      /* The offset is stored with its high byte first, so the bytes 1 and 4 give 260. */
      uint32_t offset = 0;

      for (uint32_t i = 0; i < CBC_BRANCH_OFFSET_LENGTH (opcode); i++)
      {
        offset = (offset << 8) | *code_p++;
      }

      instruction.has_branch = true;
      /* Offsets count from the start of the branch instruction. A backward one is added as its
         unsigned negation, which wraps to a subtraction: a branch at 20 with offset 8 goes to 12. */
      instruction.target = instruction.offset + (CBC_BRANCH_IS_FORWARD (flags) ? offset : (uint32_t) -offset);
    }

    instructions.push_back (instruction);
  }

  /* Needs a second pass, since a forward branch points at an instruction not yet decoded in the
     first. */
  std::string result;

  for (const listing_instruction_t &instruction : instructions)
  {
    if (!result.empty ())
    {
      result += "; ";
    }

    result += instruction.text;

    if (instruction.has_branch)
    {
      /* A target that starts no listed instruction keeps this value, so in a program of 4
         instructions a branch to the end of the code is listed as @4. */
      size_t target = instructions.size ();

      for (size_t i = 0; i < instructions.size (); i++)
      {
        if (instructions[i].offset == instruction.target)
        {
          target = i;
        }
      }

      result += " @" + std::to_string (target);
    }
  }
  return result;
}

/* The block of the nth function or regexp literal (0 first) of a block. */
static inline const ecma_compiled_code_t *
listing_code_literal (const ecma_compiled_code_t *compiled_code_p, uint32_t n)
{
  /* The result points to a block reached through the parent's table; no reference is taken, so the
     parent must stay alive while it is used. */
  const listing_block_t block = listing_open (compiled_code_p);
  uint32_t found = 0;

  for (uint32_t index = block.const_literal_end; index < block.literal_end; index++)
  {
    const void *literal_p = zmem_decompress_pointer (listing_literal_entry (block, index));

    /* The block's reference to itself is skipped before found is increased, so it takes no
       position: with the literals self, func, func, n = 1 yields the last one. */
    if (literal_p != (const void *) block.block_p && found++ == n)
    {
      return (const ecma_compiled_code_t *) literal_p;
    }
  }
  return NULL;
}

/* One compilation: the error code (0 on success) and the listings of the block and of the
 * code literals named by a path of literal positions ("" is the block itself). */
struct compile_result_t
{
  uint32_t error;
  /* Empty when compilation failed, when the path led nowhere or when the code could not be
     decoded. */
  std::string listing;
  /* Belongs to the listed block, which is a nested one when a path is given. */
  uint16_t status_flags;
};

static inline compile_result_t
compile_and_list (const char *source_p,
                  const std::vector<uint32_t> &path = {},
                  bool is_strict = false,
                  const char *arguments_p = NULL)
{
  /* A NULL arguments_p is passed on with length 0, and the error code is taken over before the
     check for a missing block so that failures report it. */
  compile_result_t result;
  parser_error_location_t location;
  ecma_compiled_code_t *compiled_code_p = parser_parse_source ((const lit_utf8_octet_t *) arguments_p,
                                                               arguments_p ? strlen (arguments_p) : 0,
                                                               (const lit_utf8_octet_t *) source_p,
                                                               strlen (source_p),
                                                               is_strict,
                                                               &location);

  result.error = location.error;
  result.status_flags = 0;

  if (compiled_code_p == NULL)
  {
    return result;
  }

  const ecma_compiled_code_t *listed_p = compiled_code_p;

  /* Each step descends one level: the path {1, 0} picks the first code literal inside the second
     one. Once a step finds nothing, the remaining steps keep NULL. */
  for (uint32_t n : path)
  {
    listed_p = (listed_p != NULL) ? listing_code_literal (listed_p, n) : NULL;
  }

  if (listed_p != NULL)
  {
    result.listing = listing_of_block (listed_p);
    result.status_flags = listed_p->status_flags;
  }

  /* Dropped only after listing, because a nested block is reached through this one. */
  ecma_bytecode_deref (compiled_code_p);
  return result;
}

/* Table rows: a program and the listing of its block (or of the code literal on the path). */
struct listing_case_t
{
  const char *source_p;
  const char *listing_p;
  /* Left out in a row, it is empty and the block of the program itself is listed. */
  std::vector<uint32_t> path;
};

/* Table rows: a program that must not compile and its error code. */
struct failure_case_t
{
  const char *source_p;
  uint32_t error;
  bool is_strict;
};

/* A fresh engine per test, for the compiler's allocations and literals. */
class ParserListingTest : public ::testing::Test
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

static inline void
expect_listings (const std::vector<listing_case_t> &cases)
{
  /* The checks do not stop at a failure, so one run reports all differing rows, each with its
     source text. */
  for (const listing_case_t &test_case : cases)
  {
    const compile_result_t result = compile_and_list (test_case.source_p, test_case.path);

    EXPECT_EQ (result.error, 0u) << test_case.source_p;
    EXPECT_EQ (result.listing, test_case.listing_p) << test_case.source_p;
  }
}

/* count heads, the middle, then count tails: nesting of any depth. */
static inline std::string
repeated (const char *head_p, const char *middle_p, const char *tail_p, size_t count)
{
  /* With "(", "1", ")" and count 2 this gives ((1)); count 0 leaves just the middle. */
  std::string text;

  for (size_t i = 0; i < count; i++)
  {
    text += head_p;
  }
  text += middle_p;
  for (size_t i = 0; i < count; i++)
  {
    text += tail_p;
  }
  return text;
}

#endif /* !PARSER_LISTING_H */
