/* Opcode flag and name tables, generated from the instruction list. */
#include "byte-code.h"

#define CBC_FLAG_ENTRY(name, flags) (uint8_t) (flags),
#define CBC_NAME_ENTRY(name, flags) #name,

extern "C" {
// Entry n describes opcode n, because the table and the enumeration expand the same list in the
// same order.
const uint8_t cbc_flags[] = { CBC_OPCODE_LIST (CBC_FLAG_ENTRY) };
const char *const cbc_names[] = { CBC_OPCODE_LIST (CBC_NAME_ENTRY) };
const uint8_t cbc_ext_flags[] = { CBC_EXT_OPCODE_LIST (CBC_FLAG_ENTRY) };
const char *const cbc_ext_names[] = { CBC_EXT_OPCODE_LIST (CBC_NAME_ENTRY) };
}

// The end marker has an entry too, hence CBC_END + 1: 237 flag bytes for numbers 0 to 236.
static_assert (sizeof (cbc_flags) == CBC_END + 1);
static_assert (sizeof (cbc_names) / sizeof (cbc_names[0]) == CBC_END + 1);
static_assert (sizeof (cbc_ext_flags) == CBC_EXT_END + 1);
static_assert (sizeof (cbc_ext_names) / sizeof (cbc_ext_names[0]) == CBC_EXT_END + 1);
