/* Byte-code emission: the pending instruction, the operand-stack count and branches with their fix-ups. */
#include "js-parser-internal.h"

/* ------------------------------------------------------------- the stream */

static inline void
parser_emit_byte (parser_context_t *context_p, uint8_t byte)
{
  // A new page is fetched only when a byte needs room, so last_position may equal the page size
  // between calls. Code that writes to the page directly has to make this test itself.
  if (context_p->byte_code.last_position >= PARSER_CBC_STREAM_PAGE_SIZE)
  {
    parser_cbc_stream_alloc_page (context_p, &context_p->byte_code);
  }

  // byte_code_size is not advanced here; the emitters add the length of what they write.
  context_p->byte_code.last_p->bytes[context_p->byte_code.last_position++] = byte;
}

/* Two bytes in order; the pair may be split across a page boundary. */
static inline void
parser_cbc_append_two_bytes (parser_context_t *context_p, uint8_t first_byte, uint8_t second_byte)
{
  parser_emit_byte (context_p, first_byte);
  parser_emit_byte (context_p, second_byte);
}

/* A 16-bit pool index, low byte first. */
static inline void
parser_emit_literal_index (parser_context_t *context_p, uint16_t literal_index)
{
  parser_cbc_append_two_bytes (context_p, (uint8_t) (literal_index & 0xff), (uint8_t) (literal_index >> 8));
}

/* Every instruction passes here before it is written: a function's stream never grows past
 * what a block and a branch offset can express, so later offsets and sizes cannot overflow. */
static void
parser_check_code_size (parser_context_t *context_p, uint32_t instruction_size)
{
  // The test comes before any byte is written. parser_flush_cbc reserves its worst case, so even a
  // one-byte instruction is refused when fewer than 8 bytes are left.
  if (context_p->byte_code_size + instruction_size > PARSER_MAXIMUM_CODE_SIZE)
  {
    parser_raise_error (context_p, PARSER_FAIL_BYTE_CODE_TOO_LARGE);
  }
}

// Moves only the current depth. The emitters call parser_update_stack_limit afterwards, because a
// byte argument may still pop more values before the depth is final.
static void
parser_apply_stack_change (parser_context_t *context_p, uint8_t flags)
{
  const int stack_change = CBC_STACK_ADJUST_VALUE (flags);

  // A change of -2 needs a depth of at least 2, otherwise the unsigned depth would wrap round to a
  // huge value.
  ZORVY_ASSERT (stack_change >= 0 || context_p->stack_depth >= (uint16_t) -stack_change);
  context_p->stack_depth = (uint16_t) (context_p->stack_depth + stack_change);
}

// Keeps the highest depth reached by the function being compiled. A depth equal to the maximum is
// accepted; one more ends the parse through parser_raise_error.
static void
parser_update_stack_limit (parser_context_t *context_p)
{
  if (context_p->stack_depth > context_p->stack_limit)
  {
    context_p->stack_limit = context_p->stack_depth;

    if (context_p->stack_limit > PARSER_MAXIMUM_STACK_DEPTH)
    {
      parser_raise_error (context_p, PARSER_FAIL_STACK_TOO_DEEP);
    }
  }
}

// Basic and extended opcodes have separate tables, so an extended opcode is reduced to its own
// number before it is used as an index.
static const char *
parser_opcode_name (uint16_t opcode)
{
  return PARSER_IS_BASIC_OPCODE (opcode) ? cbc_names[opcode] : cbc_ext_names[PARSER_GET_EXT_OPCODE (opcode)];
}

static void
parser_dump_literal_arg (parser_context_t *context_p, uint16_t literal_index)
{
  zorvy_port_log (ZORVY_PORT_LOG_DEBUG, " idx:%d->", (int) literal_index);
  util_print_literal (parser_get_literal (context_p, literal_index));
}

/* --------------------------------------------------------- pending opcode */

extern "C" void
parser_flush_cbc (parser_context_t *context_p)
{
  const uint16_t opcode = context_p->last_cbc_opcode;

  // Having nothing pending is normal, which makes a second flush in a row harmless. The fix-up
  // methods rely on this.
  if (opcode == PARSER_CBC_UNAVAILABLE)
  {
    return;
  }

  /* At most an extended opcode, three literals or a byte. */
  parser_check_code_size (context_p, 8);
  // The emitters set this flag when they write, and parser_set_branch_to_current_position clears
  // it. Clear after a fix-up, it means that a branch lands on the end of the stream and no
  // instruction has been written there yet.
  context_p->status_flags |= PARSER_NO_PENDING_TARGET;

  uint8_t flags;

  if (PARSER_IS_BASIC_OPCODE (opcode))
  {
    flags = cbc_flags[opcode];
    parser_emit_byte (context_p, (uint8_t) opcode);
    context_p->byte_code_size++;
  }
  else
  {
    flags = cbc_ext_flags[PARSER_GET_EXT_OPCODE (opcode)];
    parser_cbc_append_two_bytes (context_p, CBC_EXT_OPCODE, (uint8_t) PARSER_GET_EXT_OPCODE (opcode));
    context_p->byte_code_size += 2;
  }

  // Branches are never left pending, because their position has to be known as soon as they are
  // emitted.
  ZORVY_ASSERT (!(flags & CBC_HAS_BRANCH_ARG));
  parser_apply_stack_change (context_p, flags);

  /* The literal operands in the order they are written. */
  const uint32_t literal_count = CBC_LITERAL_ARG_COUNT (flags);
  // The value field serves as the second literal or as the byte argument, depending on the
  // opcode's flags. An extended opcode with three literals takes 2 + 3 * 2 = 8 bytes, exactly the
  // size reserved above.
  const uint16_t literals[3] = { context_p->last_cbc.literal_index,
                                 context_p->last_cbc.value,
                                 context_p->last_cbc.third_literal_index };

  for (uint32_t i = 0; i < literal_count; i++)
  {
    parser_emit_literal_index (context_p, literals[i]);
    context_p->byte_code_size += 2;
  }

  if (flags & CBC_HAS_BYTE_ARG)
  {
    const uint16_t byte_argument = context_p->last_cbc.value;

    ZORVY_ASSERT (byte_argument <= CBC_MAXIMUM_BYTE_VALUE);
    parser_emit_byte (context_p, (uint8_t) byte_argument);
    context_p->byte_code_size++;

    // The fixed part of the stack change is already applied; this removes the variable part. With
    // a depth of 5 and a byte argument of 3, the depth becomes 2.
    if (flags & CBC_POP_STACK_BYTE_ARG)
    {
      ZORVY_ASSERT (context_p->stack_depth >= byte_argument);
      context_p->stack_depth = (uint16_t) (context_p->stack_depth - byte_argument);
    }
  }

  if (context_p->dump_byte_code)
  {
    zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "  [%3d] %s", (int) context_p->stack_depth, parser_opcode_name (opcode));

    for (uint32_t i = 0; i < literal_count; i++)
    {
      parser_dump_literal_arg (context_p, literals[i]);
    }

    if (flags & CBC_HAS_BYTE_ARG)
    {
      zorvy_port_log (ZORVY_PORT_LOG_DEBUG, " byte_arg:%d", (int) context_p->last_cbc.value);
    }

    zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "\n");
  }

  parser_update_stack_limit (context_p);
  context_p->last_cbc_opcode = PARSER_CBC_UNAVAILABLE;
}

// The instruction is only remembered, so a later step can still alter it, as
// parser_parse_arrow_function does to form a combined return. Until the next flush, byte_code_size
// and stack_depth do not include it.
extern "C" void
parser_emit_cbc (parser_context_t *context_p, uint16_t opcode)
{
  ZORVY_ASSERT (PARSER_ARGS_EQ (opcode, 0));

  parser_flush_cbc (context_p);
  context_p->last_cbc_opcode = opcode;
}

extern "C" void
parser_emit_cbc_literal (parser_context_t *context_p, uint16_t opcode, uint16_t literal_index)
{
  ZORVY_ASSERT (PARSER_ARGS_EQ (opcode, CBC_HAS_LITERAL_ARG));

  // The flush must come before the operand fields are filled, since the previous instruction still
  // reads its operands from last_cbc.
  parser_flush_cbc (context_p);
  context_p->last_cbc_opcode = opcode;
  context_p->last_cbc.literal_index = literal_index;
  context_p->last_cbc.literal_type = LEXER_UNUSED_LITERAL;
  context_p->last_cbc.literal_object_type = LEXER_LITERAL_OBJECT_ANY;
}

// Unlike parser_emit_cbc_literal, this also records the kind of literal for later inspection of
// the pending instruction. lit_object and token must both still describe the same literal, as the
// index comes from one and the type from the other.
extern "C" void
parser_emit_cbc_literal_from_token (parser_context_t *context_p, uint16_t opcode)
{
  ZORVY_ASSERT (PARSER_ARGS_EQ (opcode, CBC_HAS_LITERAL_ARG));

  parser_flush_cbc (context_p);
  context_p->last_cbc_opcode = opcode;
  context_p->last_cbc.literal_index = context_p->lit_object.index;
  context_p->last_cbc.literal_type = context_p->token.lit_location.type;
  context_p->last_cbc.literal_object_type = context_p->lit_object.type;
}

extern "C" void
parser_emit_cbc_call (parser_context_t *context_p, uint16_t opcode, size_t call_arguments)
{
  ZORVY_ASSERT (PARSER_ARGS_EQ (opcode, CBC_HAS_BYTE_ARG));
  ZORVY_ASSERT (call_arguments <= CBC_MAXIMUM_BYTE_VALUE);

  parser_flush_cbc (context_p);
  context_p->last_cbc_opcode = opcode;
  // The count is narrowed here and cut to one byte at the flush, which is why the range is
  // asserted first.
  context_p->last_cbc.value = (uint16_t) call_arguments;
}

extern "C" void
parser_emit_cbc_push_number (parser_context_t *context_p, bool is_negative_number)
{
  // Here lit_object.index carries the magnitude of the number itself, not an index into the pool.
  const uint16_t value = context_p->lit_object.index;
  const uint8_t opcode = is_negative_number ? CBC_PUSH_NUMBER_NEG_BYTE : CBC_PUSH_NUMBER_POS_BYTE;

  // The magnitude is stored less one, so 5 is written as 4. Zero has no encoding: it would wrap to
  // 255.
  ZORVY_ASSERT (value >= 1 && value <= CBC_PUSH_NUMBER_BYTE_RANGE_END);

  // This instruction is written at once, so afterwards nothing is pending that a caller could
  // rewrite.
  parser_flush_cbc (context_p);
  parser_check_code_size (context_p, 2);
  context_p->status_flags |= PARSER_NO_PENDING_TARGET;

  parser_cbc_append_two_bytes (context_p, opcode, (uint8_t) (value - 1));
  context_p->byte_code_size += 2;
  parser_apply_stack_change (context_p, cbc_flags[opcode]);

  if (context_p->dump_byte_code)
  {
    zorvy_port_log (ZORVY_PORT_LOG_DEBUG,
                    "  [%3d] %s number:%d\n",
                    (int) context_p->stack_depth,
                    cbc_names[opcode],
                    is_negative_number ? -(int) value : (int) value);
  }

  parser_update_stack_limit (context_p);
}

/* --------------------------------------------------------------- branches */

extern "C" void
parser_emit_cbc_forward_branch (parser_context_t *context_p, uint16_t opcode, parser_branch_t *branch_p)
{
  parser_flush_cbc (context_p);
  parser_check_code_size (context_p, 5);
  context_p->status_flags |= PARSER_NO_PENDING_TARGET;

  // Taken before the extension prefix, so the distance is counted from the first byte of the whole
  // instruction. Backward branches use the same base.
  const uint32_t size_before = context_p->byte_code_size;
  uint8_t flags;

  if (PARSER_IS_BASIC_OPCODE (opcode))
  {
    flags = cbc_flags[opcode];
  }
  else
  {
    flags = cbc_ext_flags[PARSER_GET_EXT_OPCODE (opcode)];
    parser_emit_byte (context_p, CBC_EXT_OPCODE);
    context_p->byte_code_size++;
  }

  const uint16_t plain_opcode = PARSER_IS_BASIC_OPCODE (opcode) ? opcode : PARSER_GET_EXT_OPCODE (opcode);

  ZORVY_ASSERT ((flags & CBC_HAS_BRANCH_ARG) && CBC_BRANCH_IS_FORWARD (flags));
  ZORVY_ASSERT (CBC_BRANCH_OFFSET_LENGTH (opcode) == 1);

  parser_apply_stack_change (context_p, flags);

  if (context_p->dump_byte_code)
  {
    zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "  [%3d] %s\n", (int) context_p->stack_depth, parser_opcode_name (opcode));
  }

  parser_emit_byte (context_p, (uint8_t) (plain_opcode + 2)); /* the 3-byte form until the target is known */

  // The first offset byte is stored directly below, and branch_p must name the page that really
  // holds it, so a full page is replaced before the position is recorded.
  if (context_p->byte_code.last_position >= PARSER_CBC_STREAM_PAGE_SIZE)
  {
    parser_cbc_stream_alloc_page (context_p, &context_p->byte_code);
  }

  branch_p->page_p = context_p->byte_code.last_p;
  // The instruction's start goes above the low 8 bits and the position in the page into them. A
  // start of 300 and a position of 17 give 300 * 256 + 17 = 76817.
  branch_p->offset = (size_before << 8) | context_p->byte_code.last_position;

  context_p->byte_code.last_p->bytes[context_p->byte_code.last_position++] = 0;
  parser_cbc_append_two_bytes (context_p, 0, 0);
  context_p->byte_code_size += 4;

  parser_update_stack_limit (context_p);
}

// Puts the new branch at the head of the list and returns that head, which the caller has to store
// in place of next_p.
extern "C" parser_branch_node_t *
parser_emit_cbc_forward_branch_item (parser_context_t *context_p, uint16_t opcode, parser_branch_node_t *next_p)
{
  parser_branch_t branch;

  /* The branch first: a node allocated before it could not be freed if writing it failed. */
  parser_emit_cbc_forward_branch (context_p, opcode, &branch);

  parser_branch_node_t *new_item_p = (parser_branch_node_t *) parser_malloc (context_p, sizeof (parser_branch_node_t));

  new_item_p->next_p = next_p;
  new_item_p->branch = branch;
  return new_item_p;
}

// The offset passed in is the value byte_code_size had at the target. The target is already known,
// so the shortest form that holds the distance is chosen and no fix-up is needed.
extern "C" void
parser_emit_cbc_backward_branch (parser_context_t *context_p, uint16_t opcode, uint32_t offset)
{
  parser_flush_cbc (context_p);
  parser_check_code_size (context_p, 5);
  context_p->status_flags |= PARSER_NO_PENDING_TARGET;

  const uint32_t size_before = context_p->byte_code_size;
  uint8_t flags;
  uint8_t plain_opcode;

  if (PARSER_IS_BASIC_OPCODE (opcode))
  {
    flags = cbc_flags[opcode];
    plain_opcode = (uint8_t) opcode;
  }
  else
  {
    flags = cbc_ext_flags[PARSER_GET_EXT_OPCODE (opcode)];
    plain_opcode = (uint8_t) PARSER_GET_EXT_OPCODE (opcode);
    parser_emit_byte (context_p, CBC_EXT_OPCODE);
    context_p->byte_code_size++;
  }

  ZORVY_ASSERT ((flags & CBC_HAS_BRANCH_ARG) && CBC_BRANCH_IS_BACKWARD (flags));
  ZORVY_ASSERT (CBC_BRANCH_OFFSET_LENGTH (opcode) == 1);
  ZORVY_ASSERT (offset <= size_before);

  offset = size_before - offset;

  parser_apply_stack_change (context_p, flags);

  if (context_p->dump_byte_code)
  {
    zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "  [%3d] %s\n", (int) context_p->stack_depth, parser_opcode_name (opcode));
  }

  if (offset < 256)
  {
    parser_cbc_append_two_bytes (context_p, plain_opcode, (uint8_t) offset);
    context_p->byte_code_size += 2;
  }
  else if (offset < 65536)
  {
    parser_emit_byte (context_p, (uint8_t) (plain_opcode + 1));
    // Branch distances are written high byte first, the reverse of literal indexes. A distance of
    // 300 uses the second form with the bytes 1 and 44.
    parser_cbc_append_two_bytes (context_p, (uint8_t) (offset >> 8), (uint8_t) offset);
    context_p->byte_code_size += 3;
  }
  else
  {
    parser_emit_byte (context_p, (uint8_t) (plain_opcode + 2));
    parser_emit_byte (context_p, (uint8_t) (offset >> 16));
    parser_cbc_append_two_bytes (context_p, (uint8_t) (offset >> 8), (uint8_t) offset);
    context_p->byte_code_size += 4;
  }

  parser_update_stack_limit (context_p);
}

extern "C" void
parser_set_branch_to_current_position (parser_context_t *context_p, parser_branch_t *branch_p)
{
  // The pending instruction belongs before the target, so it is written first. This also stops a
  // later step from merging it with code that the branch jumps to. The flag is cleared afterwards
  // because the flush may set it.
  parser_flush_cbc (context_p);
  context_p->status_flags &= ~PARSER_NO_PENDING_TARGET;

  ZORVY_ASSERT (context_p->byte_code_size > (branch_p->offset >> 8));

  // For a branch that starts at 100 and a current size of 420, delta is 320, stored as 0, 1, 64.
  const uint32_t delta = context_p->byte_code_size - (branch_p->offset >> 8);

  ZORVY_ASSERT (delta <= PARSER_MAXIMUM_CODE_SIZE);

  parser_mem_page_t *page_p = branch_p->page_p;
  uint32_t position = branch_p->offset & PARSER_BRANCH_POSITION_MASK;
  const uint8_t bytes[3] = { (uint8_t) (delta >> 16), (uint8_t) (delta >> 8), (uint8_t) delta };

  for (int i = 0; i < 3; i++)
  {
    // The three offset bytes may continue on the next page, as they did when the placeholders were
    // written.
    if (position >= PARSER_CBC_STREAM_PAGE_SIZE)
    {
      page_p = page_p->next_p;
      position = 0;
    }

    page_p->bytes[position++] = bytes[i];
  }
}

extern "C" void
parser_set_breaks_to_current_position (parser_context_t *context_p, parser_branch_node_t *current_p)
{
  /* Nothing below may raise once the first node is freed. */
  parser_flush_cbc (context_p);

  // Every node is freed, including those marked as continue, which are not patched here.
  // parser_set_continues_to_current_position must therefore have run on the list before this.
  while (current_p != NULL)
  {
    parser_branch_node_t *next_p = current_p->next_p;

    if (!(current_p->branch.offset & PARSER_BRANCH_CONTINUE_MARK))
    {
      parser_set_branch_to_current_position (context_p, &current_p->branch);
    }

    parser_free (current_p, sizeof (parser_branch_node_t));
    current_p = next_p;
  }
}

// Patches only the marked nodes and frees none, because the same list still holds the breaks that
// are resolved later.
extern "C" void
parser_set_continues_to_current_position (parser_context_t *context_p, parser_branch_node_t *current_p)
{
  while (current_p != NULL)
  {
    if (current_p->branch.offset & PARSER_BRANCH_CONTINUE_MARK)
    {
      parser_set_branch_to_current_position (context_p, &current_p->branch);
    }

    current_p = current_p->next_p;
  }
}
