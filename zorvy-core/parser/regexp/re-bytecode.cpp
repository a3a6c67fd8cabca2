/* Regexp byte code: the buffer a program is assembled in, its readers and its listing. */
#include "re-bytecode.h"

#include <string.h>

#include "zmem.h"
#include "zorvy-port.h"

// Grows the buffer by one 256-byte step, or allocates the first step while all three pointers are
// still NULL. The bytes written so far move to the new block and the pointers are set again at the
// same offsets. Pointers into the old block are dead afterwards, so code that may trigger a growth
// has to keep offsets instead.
extern "C" uint8_t *
re_realloc_regexp_bytecode_block (re_bytecode_ctx_t *bc_ctx_p)
{
  ZORVY_ASSERT (bc_ctx_p->block_end_p >= bc_ctx_p->block_start_p);
  const size_t old_size = (size_t) (bc_ctx_p->block_end_p - bc_ctx_p->block_start_p);

  /* Either nothing has been written yet, or the whole buffer is set. */
  ZORVY_ASSERT ((!bc_ctx_p->current_p && !bc_ctx_p->block_end_p && !bc_ctx_p->block_start_p)
                || (bc_ctx_p->current_p && bc_ctx_p->block_end_p && bc_ctx_p->block_start_p));

  // Kept as an offset because the old block is already freed when current_p is set again. With all
  // pointers NULL, this and old_size are both 0.
  const size_t current_ptr_offset = (size_t) (bc_ctx_p->current_p - bc_ctx_p->block_start_p);
  ZORVY_ASSERT (bc_ctx_p->current_p >= bc_ctx_p->block_start_p);

  uint8_t *new_block_start_p = (uint8_t *) zmem_heap_alloc_block (old_size + REGEXP_BYTECODE_BLOCK_SIZE);

  if (bc_ctx_p->current_p != NULL)
  {
    // Only the written part is copied, as nothing behind current_p has been set. The free below
    // needs the full old size, not the used one.
    memcpy (new_block_start_p, bc_ctx_p->block_start_p, current_ptr_offset);
    zmem_heap_free_block (bc_ctx_p->block_start_p, old_size);
  }

  bc_ctx_p->block_start_p = new_block_start_p;
  bc_ctx_p->block_end_p = new_block_start_p + old_size + REGEXP_BYTECODE_BLOCK_SIZE;
  bc_ctx_p->current_p = new_block_start_p + current_ptr_offset;

  return bc_ctx_p->current_p;
}

// Adds length bytes at the end of the program and grows the buffer first when they do not fit. One
// growth is enough because length is at most one step: with 254 of 256 bytes used and 4 to write,
// the buffer becomes 512 bytes and has 258 free.
extern "C" void
re_bytecode_append_bytes (re_bytecode_ctx_t *bc_ctx_p, const uint8_t *bytes_p, size_t length)
{
  ZORVY_ASSERT (length <= REGEXP_BYTECODE_BLOCK_SIZE);

  if (bc_ctx_p->current_p == NULL || bc_ctx_p->current_p + length > bc_ctx_p->block_end_p)
  {
    re_realloc_regexp_bytecode_block (bc_ctx_p);
  }

  memcpy (bc_ctx_p->current_p, bytes_p, length);
  bc_ctx_p->current_p += length;
}

extern "C" void
re_append_opcode (re_bytecode_ctx_t *bc_ctx_p, re_op_t opcode)
{
  const uint8_t byte = (uint8_t) opcode;
  re_bytecode_append_bytes (bc_ctx_p, &byte, sizeof (byte));
}

// Stores the operand in the byte order of the host, directly behind whatever came before, so it
// may lie at an odd address.
extern "C" void
re_append_u32 (re_bytecode_ctx_t *bc_ctx_p, uint32_t value)
{
  re_bytecode_append_bytes (bc_ctx_p, (const uint8_t *) &value, sizeof (value));
}

extern "C" void
re_append_char (re_bytecode_ctx_t *bc_ctx_p, lit_code_unit_t input_char)
{
  re_bytecode_append_bytes (bc_ctx_p, (const uint8_t *) &input_char, sizeof (input_char));
}

// Takes the distance without the operand and stores it with the operand's four bytes added, for a
// reader that has already moved past it: 18 is stored as 22.
extern "C" void
re_append_jump_offset (re_bytecode_ctx_t *bc_ctx_p, uint32_t value)
{
  re_append_u32 (bc_ctx_p, value + (uint32_t) sizeof (uint32_t)); /* the operand's own bytes count */
}

// Opens a gap at offset and fills it, moving everything from there on up by length. An offset
// equal to the written length makes this an append. Lengths and jumps inside the moved code stay
// right because they are relative, but a caller's own offsets behind the gap must be raised by
// length.
extern "C" void
re_bytecode_list_insert (re_bytecode_ctx_t *bc_ctx_p, size_t offset, const uint8_t *bytes_p, size_t length)
{
  ZORVY_ASSERT (length <= REGEXP_BYTECODE_BLOCK_SIZE);

  if (bc_ctx_p->current_p == NULL || bc_ctx_p->current_p + length > bc_ctx_p->block_end_p)
  {
    re_realloc_regexp_bytecode_block (bc_ctx_p);
  }

  // Worked out only after the possible growth, which moves the block.
  uint8_t *dest_p = bc_ctx_p->block_start_p + offset;
  ZORVY_ASSERT (dest_p <= bc_ctx_p->current_p);

  const size_t tail_size = (size_t) (bc_ctx_p->current_p - dest_p);

  if (tail_size > 0)
  {
    // The two areas may overlap, so memcpy would not do: putting 4 bytes at offset 1 of a 6-byte
    // program moves 5 bytes from offset 1 to offset 5.
    memmove (dest_p + length, dest_p, tail_size); /* in place: no second block of the tail's size */
  }

  memcpy (dest_p, bytes_p, length);
  bc_ctx_p->current_p += length;
}

extern "C" void
re_insert_opcode (re_bytecode_ctx_t *bc_ctx_p, uint32_t offset, re_op_t opcode)
{
  const uint8_t byte = (uint8_t) opcode;
  re_bytecode_list_insert (bc_ctx_p, offset, &byte, sizeof (byte));
}

extern "C" void
re_insert_u32 (re_bytecode_ctx_t *bc_ctx_p, uint32_t offset, uint32_t value)
{
  re_bytecode_list_insert (bc_ctx_p, offset, (const uint8_t *) &value, sizeof (value));
}

// Counts written bytes, not capacity, and gives 0 for a buffer that has no block yet. The compiler
// uses the result as the offset of the next item.
extern "C" uint32_t
re_get_bytecode_length (re_bytecode_ctx_t *bc_ctx_p)
{
  return (uint32_t) (bc_ctx_p->current_p - bc_ctx_p->block_start_p);
}

// Like the other readers, it moves the caller's cursor past what it read. No end is checked here,
// so the caller has to stop at RE_OP_EOF or at the end of the written bytes.
extern "C" re_op_t
re_get_opcode (const uint8_t **bc_p)
{
  const uint8_t opcode = **bc_p;
  (*bc_p)++;
  return (re_op_t) opcode;
}

extern "C" uint32_t
re_get_value (const uint8_t **bc_p)
{
  uint32_t value;
  // Copied bytewise because the operand need not be aligned for a uint32_t.
  memcpy (&value, *bc_p, sizeof (value));
  *bc_p += sizeof (value);
  return value;
}

extern "C" lit_code_unit_t
re_get_char (const uint8_t **bc_p)
{
  lit_code_unit_t value;
  memcpy (&value, *bc_p, sizeof (value));
  *bc_p += sizeof (value);
  return value;
}

// Prints count operands separated by spaces, with a comma after the last. The last one is read
// outside the loop, so count must be at least 1.
static void
re_dump_values (const uint8_t **bc_p, uint32_t count)
{
  for (uint32_t i = 0; i + 1 < count; i++)
  {
    zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "%d ", (int) re_get_value (bc_p));
  }
  zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "%d, ", (int) re_get_value (bc_p));
}

static void
re_dump_char_class (const uint8_t **bc_p)
{
  const uint32_t num_of_ranges = re_get_value (bc_p);
  zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "CHAR_CLASS %d", (int) num_of_ranges);

  for (uint32_t i = 0; i < num_of_ranges; i++)
  {
    // Start and end are read in two calls because the order in which one call evaluates its
    // arguments is not fixed, and both reads move the same cursor.
    zorvy_port_log (ZORVY_PORT_LOG_DEBUG, " %d", (int) re_get_char (bc_p));
    zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "-%d", (int) re_get_char (bc_p));
  }
  zorvy_port_log (ZORVY_PORT_LOG_DEBUG, ", ");
}

// Lists a finished program; the header must already stand at the start of the buffer. The number
// of operands read for an opcode must match what the compiler writes for it, or the bytes that
// follow are taken for the wrong opcodes.
extern "C" void
re_dump_bytecode (re_bytecode_ctx_t *bc_ctx_p)
{
  const re_compiled_code_t *compiled_code_p = (const re_compiled_code_t *) bc_ctx_p->block_start_p;

  zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "%d ", (int) compiled_code_p->header.status_flags);
  zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "%d ", (int) compiled_code_p->num_of_captures);
  zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "%d | ", (int) compiled_code_p->num_of_non_captures);

  const uint8_t *bytecode_p = bc_ctx_p->block_start_p + sizeof (re_compiled_code_t);

  while (bytecode_p < bc_ctx_p->current_p)
  {
    const re_op_t op = re_get_opcode (&bytecode_p);

    switch (op)
    {
      case RE_OP_EOF:
      {
        zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "EOF\n");
        return;
      }
      case RE_OP_CAPTURE_GROUP_START:
      {
        zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "START ");
        // The group index and the length of the group's first alternative.
        re_dump_values (&bytecode_p, 2);
        break;
      }
      case RE_OP_NON_CAPTURE_GROUP_START:
      {
        zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "NC_START ");
        re_dump_values (&bytecode_p, 2);
        break;
      }
      case RE_OP_CAPTURE_NON_GREEDY_ZERO_GROUP_START:
      case RE_OP_CAPTURE_GREEDY_ZERO_GROUP_START:
      {
        zorvy_port_log (ZORVY_PORT_LOG_DEBUG, op == RE_OP_CAPTURE_NON_GREEDY_ZERO_GROUP_START ? "NGZ_START " : "GZ_START ");
        // The group index, the distance that skips the whole group, and the length of its first
        // alternative.
        re_dump_values (&bytecode_p, 3);
        break;
      }
      case RE_OP_NON_CAPTURE_NON_GREEDY_ZERO_GROUP_START:
      case RE_OP_NON_CAPTURE_GREEDY_ZERO_GROUP_START:
      {
        zorvy_port_log (ZORVY_PORT_LOG_DEBUG,
                        op == RE_OP_NON_CAPTURE_NON_GREEDY_ZERO_GROUP_START ? "NGZ_NC_START " : "GZ_NC_START ");
        re_dump_values (&bytecode_p, 3);
        break;
      }
      case RE_OP_CAPTURE_NON_GREEDY_GROUP_END:
      case RE_OP_CAPTURE_GREEDY_GROUP_END:
      {
        zorvy_port_log (ZORVY_PORT_LOG_DEBUG, op == RE_OP_CAPTURE_NON_GREEDY_GROUP_END ? "NG_END " : "G_END ");
        // The group index, the minimum, the maximum and the jump back to the body. An unbounded
        // maximum shows as -1 because of the cast to int.
        re_dump_values (&bytecode_p, 4);
        break;
      }
      case RE_OP_NON_CAPTURE_NON_GREEDY_GROUP_END:
      case RE_OP_NON_CAPTURE_GREEDY_GROUP_END:
      {
        zorvy_port_log (ZORVY_PORT_LOG_DEBUG, op == RE_OP_NON_CAPTURE_NON_GREEDY_GROUP_END ? "NG_NC_END " : "G_NC_END ");
        re_dump_values (&bytecode_p, 4);
        break;
      }
      case RE_OP_MATCH:
      {
        zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "MATCH, ");
        break;
      }
      case RE_OP_CHAR:
      {
        zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "CHAR ");
        // Only the low byte is shown, so code unit 0x0141 prints as "A".
        zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "%c, ", (char) (re_get_char (&bytecode_p) & 0xff));
        break;
      }
      case RE_OP_SAVE_AT_START:
      {
        zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "RE_START ");
        // The length of the first alternative of the whole pattern.
        re_dump_values (&bytecode_p, 1);
        break;
      }
      case RE_OP_SAVE_AND_MATCH:
      {
        zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "RE_END, ");
        break;
      }
      case RE_OP_PERIOD:
      {
        zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "PERIOD ");
        break;
      }
      case RE_OP_ALTERNATIVE:
      {
        zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "ALTERNATIVE ");
        re_dump_values (&bytecode_p, 1);
        break;
      }
      case RE_OP_GREEDY_ITERATOR:
      {
        zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "GREEDY_ITERATOR ");
        // The minimum, the maximum and the length of the repeated atom, its closing RE_OP_MATCH
        // included.
        re_dump_values (&bytecode_p, 3);
        break;
      }
      case RE_OP_NON_GREEDY_ITERATOR:
      {
        zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "NON_GREEDY_ITERATOR ");
        for (uint32_t i = 0; i < 3; i++)
        {
          // One call per operand puts a comma after each, unlike the greedy form.
          re_dump_values (&bytecode_p, 1);
        }
        break;
      }
      case RE_OP_ASSERT_START:
      {
        zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "ASSERT_START ");
        break;
      }
      case RE_OP_ASSERT_END:
      {
        zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "ASSERT_END ");
        break;
      }
      case RE_OP_ASSERT_WORD_BOUNDARY:
      {
        zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "ASSERT_WORD_BOUNDARY ");
        break;
      }
      case RE_OP_ASSERT_NOT_WORD_BOUNDARY:
      {
        zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "ASSERT_NOT_WORD_BOUNDARY ");
        break;
      }
      case RE_OP_LOOKAHEAD_POS:
      {
        zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "LOOKAHEAD_POS ");
        // The length of the first alternative inside the lookahead.
        re_dump_values (&bytecode_p, 1);
        break;
      }
      case RE_OP_LOOKAHEAD_NEG:
      {
        zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "LOOKAHEAD_NEG ");
        re_dump_values (&bytecode_p, 1);
        break;
      }
      case RE_OP_BACKREFERENCE:
      {
        zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "BACKREFERENCE ");
        re_dump_values (&bytecode_p, 1);
        break;
      }
      case RE_OP_INV_CHAR_CLASS:
      {
        zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "INV_");
        re_dump_char_class (&bytecode_p);
        break;
      }
      case RE_OP_CHAR_CLASS:
      {
        re_dump_char_class (&bytecode_p);
        break;
      }
      default:
      {
        // The operand count of an unknown opcode is not known, so the listing simply goes on with
        // the next byte.
        zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "UNKNOWN(%d), ", (int) op);
        break;
      }
    }
  }
}
