/* Instruction set tables: numbering, flag bytes, names and the encodings they imply. */
#include <gtest/gtest.h>
#include <string.h>

#include "byte-code.h"

namespace
{
// One expected row of an instruction table. The opcode doubles as the array index, so a row both
// pins the numbering and selects the entry to compare.
struct opcode_case_t
{
  // Indexes the name and flag arrays directly with no bounds check in the tests, so it must be a
  // valid entry of the table it is used with.
  int opcode;
  const char *name;
  uint8_t flags;
  // Net number of stack slots gained or lost. In these rows it equals the top three bits of the
  // flag byte minus 4: 0xe2 >> 5 is 7, giving 3, and 0x00 gives -4.
  int stack_change;
};

/* Spot checks across every group of the main table. */
constexpr opcode_case_t main_cases[] = {
  { CBC_EXT_OPCODE, "CBC_EXT_OPCODE", 0x80, 0 },
  { 3, "CBC_JUMP_FORWARD_3", 0x98, 0 },
  { 7, "CBC_JUMP_BACKWARD_3", 0x88, 0 },
  { 10, "CBC_BRANCH_IF_TRUE_FORWARD_2", 0x78, -1 },
  { 13, "CBC_BRANCH_IF_TRUE_BACKWARD", 0x68, -1 },
  { 32, "CBC_ARRAY_APPEND", 0x94, 0 },
  { 39, "CBC_BRANCH_IF_STRICT_EQUAL_3", 0x78, -1 },
  { 42, "CBC_PUSH_THREE_LITERALS", 0xe2, 3 },
  { 51, "CBC_PUSH_NUMBER_NEG_BYTE", 0xa4, 1 },
  { 59, "CBC_PUSH_PROP_LITERAL_LITERAL_REFERENCE", 0xe3, 3 },
  { 61, "CBC_NEW", 0x94, 0 },
  { 73, "CBC_BREAKPOINT_DISABLED", 0x80, 0 },
  { 85, "CBC_TYPEOF_IDENT", 0xa1, 1 },
  { 86, "CBC_BIT_OR", 0x60, -1 },
  { 134, "CBC_ADD", 0x60, -1 },
  { 135, "CBC_ADD_RIGHT_LITERAL", 0x81, 0 },
  { 148, "CBC_MODULO_TWO_LITERALS", 0xa3, 1 },
  { 150, "CBC_DELETE_IDENT_PUSH_RESULT", 0xa1, 1 },
  { 157, "CBC_PRE_DECR", 0x40, -2 },
  { 172, "CBC_POST_DECR_IDENT", 0x81, 0 },
  { 175, "CBC_CALL", 0x74, -1 },
  { 179, "CBC_CALL_PROP_PUSH_RESULT", 0x54, -2 },
  { 196, "CBC_CALL2_PROP", 0x00, -4 },
  { 204, "CBC_ASSIGN_SET_IDENT_BLOCK", 0x61, -1 },
  { 207, "CBC_ASSIGN_LITERAL_SET_IDENT_BLOCK", 0x83, 0 },
  { 213, "CBC_ASSIGN_PROP_THIS_LITERAL_BLOCK", 0x61, -1 },
  { 214, "CBC_ASSIGN_ADD", 0x00, -4 },
  { 235, "CBC_ASSIGN_BIT_XOR_LITERAL", 0x21, -3 },
  { CBC_END, "CBC_END", 0x80, 0 },
};

// Extended opcodes have their own numbering and arrays, so these indexes overlap those of the main
// table and must be looked up only in the cbc_ext_ arrays.
constexpr opcode_case_t ext_cases[] = {
  { CBC_EXT_NOP, "CBC_EXT_NOP", 0x80, 0 },
  { 6, "CBC_EXT_FOR_IN_CREATE_CONTEXT_2", 0xf8, 3 },
  { 9, "CBC_EXT_BRANCH_IF_FOR_IN_HAS_NEXT", 0x88, 0 },
  { 15, "CBC_EXT_TRY_CREATE_CONTEXT_3", 0xd8, 2 },
  { 24, "CBC_EXT_DEBUGGER", 0x80, 0 },
  { 26, "CBC_EXT_ASSIGN_ADD_LITERAL_PUSH_RESULT", 0x41, -2 },
  { 45, "CBC_EXT_ASSIGN_BIT_XOR_PUSH_RESULT", 0x20, -3 },
  { 47, "CBC_EXT_ASSIGN_ADD_BLOCK", 0x00, -4 },
  { 68, "CBC_EXT_ASSIGN_BIT_XOR_LITERAL_BLOCK", 0x21, -3 },
  { CBC_EXT_END, "CBC_EXT_END", 0x80, 0 },
};
} // namespace

TEST (byte_code, opcode_tables)
{
  for (const opcode_case_t &c : main_cases)
  {
    // A failure here prints the number, because the name itself is in doubt; the later checks
    // print the name.
    EXPECT_STREQ (cbc_names[c.opcode], c.name) << c.opcode;
    EXPECT_EQ (cbc_flags[c.opcode], c.flags) << c.name;
    EXPECT_EQ (CBC_STACK_ADJUST_VALUE (cbc_flags[c.opcode]), c.stack_change) << c.name;
  }
  for (const opcode_case_t &c : ext_cases)
  {
    EXPECT_STREQ (cbc_ext_names[c.opcode], c.name) << c.opcode;
    EXPECT_EQ (cbc_ext_flags[c.opcode], c.flags) << c.name;
  }
}

TEST (byte_code, table_invariants)
{
  /* Branch families: three members starting at n & 3 == 1, offsets 1..3 bytes. */
  for (int op = 0; op < CBC_END; op++)
  {
    if (cbc_flags[op] & CBC_HAS_BRANCH_ARG)
    {
      // An offset length of 0 would leave a branch without a target, and would also put the family
      // start computed below after the opcode itself.
      EXPECT_NE (CBC_BRANCH_OFFSET_LENGTH (op), 0) << cbc_names[op];
      EXPECT_EQ (cbc_flags[op] & (CBC_HAS_LITERAL_ARG | CBC_HAS_BYTE_ARG), 0) << cbc_names[op];
      // Steps back to the one-byte member of the family. CBC_BRANCH_IF_TRUE_FORWARD_2 is 10 with
      // length 2, so first is 9, and both must carry identical flags.
      int first = op - CBC_BRANCH_OFFSET_LENGTH (op) + 1;
      EXPECT_EQ (cbc_flags[first], cbc_flags[op]);
    }
    // An opcode takes literals or a byte argument, never both, whether or not it is a branch.
    EXPECT_FALSE ((cbc_flags[op] & CBC_HAS_LITERAL_ARG) && (cbc_flags[op] & CBC_HAS_BYTE_ARG)) << cbc_names[op];
    EXPECT_EQ (strncmp (cbc_names[op], "CBC_", 4), 0);
  }

  /* Forms that turn into each other keep the same operand layout. */
  EXPECT_TRUE (CBC_SAME_ARGS (CBC_PUSH_LITERAL, CBC_ASSIGN_SET_IDENT));
  // Only the operands have to agree within a pair. If they differed, replacing just the opcode
  // would make a reader consume the wrong operands.
  EXPECT_TRUE (CBC_SAME_ARGS (CBC_PUSH_PROP_LITERAL, CBC_PUSH_LITERAL));
  EXPECT_TRUE (CBC_SAME_ARGS (CBC_PUSH_PROP_LITERAL_LITERAL, CBC_PUSH_TWO_LITERALS));
  EXPECT_TRUE (CBC_SAME_ARGS (CBC_PUSH_PROP_THIS_LITERAL, CBC_PUSH_THIS_LITERAL));
  EXPECT_TRUE (CBC_SAME_ARGS (CBC_PUSH_PROP, CBC_PUSH_PROP_REFERENCE));
  EXPECT_TRUE (CBC_SAME_ARGS (CBC_PUSH_PROP_LITERAL_LITERAL, CBC_PUSH_PROP_LITERAL_LITERAL_REFERENCE));
  // Three literals are marked by the second-literal flag on its own: the row above has 0xe2, while
  // two-literal forms such as 0xa3 have both low bits set.
  EXPECT_TRUE (CBC_ARGS_EQ (CBC_PUSH_THREE_LITERALS, CBC_HAS_LITERAL_ARG2));
}
