/* Opcode flag and name tables, generated from the instruction list. */
#include "byte-code.h"

#define CBC_FLAG_ENTRY(name, format, stack, group, get, put) CBC_MAKE_FLAGS (format, stack),
#define CBC_NAME_ENTRY(name, format, stack, group, get, put) #name,

extern "C" {
// Entry n describes opcode n, because the table and the enumeration expand the same list in the
// same order.
const uint8_t cbc_flags[] = { CBC_OPCODE_LIST (CBC_FLAG_ENTRY) };
const char *const cbc_names[] = { CBC_OPCODE_LIST (CBC_NAME_ENTRY) };
const uint8_t cbc_ext_flags[] = { CBC_EXT_OPCODE_LIST (CBC_FLAG_ENTRY) };
const char *const cbc_ext_names[] = { CBC_EXT_OPCODE_LIST (CBC_NAME_ENTRY) };
}

static_assert (sizeof (cbc_flags) == CBC_END + 1);
static_assert (sizeof (cbc_names) / sizeof (cbc_names[0]) == CBC_END + 1);
static_assert (sizeof (cbc_ext_flags) == CBC_EXT_END + 1);
static_assert (sizeof (cbc_ext_names) / sizeof (cbc_ext_names[0]) == CBC_EXT_END + 1);

/* A stack column outside what the flag byte holds would wrap into the operand bits. */
#define CBC_STACK_IN_RANGE(name, format, stack, group, get, put) \
  static_assert ((stack) >= -CBC_STACK_ADJUST_BASE && (stack) < 8 - CBC_STACK_ADJUST_BASE, #name);
CBC_OPCODE_LIST (CBC_STACK_IN_RANGE)
CBC_EXT_OPCODE_LIST (CBC_STACK_IN_RANGE)
#undef CBC_STACK_IN_RANGE
