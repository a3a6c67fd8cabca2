/* Magic strings: the built-in text table, lookups of a text to its id, and the host's registered table. */
#include "lit-magic-strings.h"

#include <string.h>

#include "lit-strings.h"
#include "zcontext.h"

// The list is included twice, first for the texts and then for the sizes. Both passes must keep
// the same entries in the same order, because one id indexes both tables.
#define LIT_MAGIC_STRING_DEF(id, text) text,
#if ZORVY_NUMBER_TYPE_FLOAT64
#define LIT_MAGIC_STRING_FLOAT64_DEF(id, text) text,
#else /* !ZORVY_NUMBER_TYPE_FLOAT64 */
#define LIT_MAGIC_STRING_FLOAT64_DEF(id, text)
#endif /* ZORVY_NUMBER_TYPE_FLOAT64 */

/* Every text is followed by its zero byte. */
static constexpr const char *lit_magic_strings[] = {
#include "lit-magic-strings.inc.h"
};

#undef LIT_MAGIC_STRING_DEF
#undef LIT_MAGIC_STRING_FLOAT64_DEF

// sizeof counts the terminating zero, hence the - 1: "length" takes 7 bytes and gives 6. The cast
// limits a text to 255 bytes.
#define LIT_MAGIC_STRING_DEF(id, text) (uint8_t) (sizeof (text) - 1),
#if ZORVY_NUMBER_TYPE_FLOAT64
#define LIT_MAGIC_STRING_FLOAT64_DEF(id, text) (uint8_t) (sizeof (text) - 1),
#else /* !ZORVY_NUMBER_TYPE_FLOAT64 */
#define LIT_MAGIC_STRING_FLOAT64_DEF(id, text)
#endif /* ZORVY_NUMBER_TYPE_FLOAT64 */

static constexpr uint8_t lit_magic_string_sizes[] = {
#include "lit-magic-strings.inc.h"
};

#undef LIT_MAGIC_STRING_DEF
#undef LIT_MAGIC_STRING_FLOAT64_DEF

// Ties both tables to the number of ids, so an entry added on one side only stops the build.
static_assert (sizeof (lit_magic_strings) / sizeof (lit_magic_strings[0]) == LIT_NON_INTERNAL_MAGIC_STRING__COUNT);
static_assert (sizeof (lit_magic_string_sizes) == LIT_NON_INTERNAL_MAGIC_STRING__COUNT);

/* Size of the longest built-in text: the last one. */
#define LIT_MAGIC_STRING_MAX_SIZE ((lit_utf8_byte_count_t) lit_magic_string_sizes[LIT_NON_INTERNAL_MAGIC_STRING__COUNT - 1])
// A longer text at the end of the list stops the build here until the number is updated.
static_assert (LIT_MAGIC_STRING_MAX_SIZE == 28);

/* The lookups bisect within one size, so the list must be ordered by size and
 * then strictly by unsigned bytes. */
static constexpr bool
lit_magic_strings_are_sorted (void)
{
  // Comparing neighbours is enough to prove the whole order, so the loop starts at 1.
  for (uint32_t id = 1; id < LIT_NON_INTERNAL_MAGIC_STRING__COUNT; id++)
  {
    uint32_t size = lit_magic_string_sizes[id];

    if (size < lit_magic_string_sizes[id - 1])
    {
      return false;
    }

    if (size == lit_magic_string_sizes[id - 1])
    {
      uint32_t i = 0;

      while (i < size && lit_magic_strings[id - 1][i] == lit_magic_strings[id][i])
      {
        i++;
      }

      // Reaching i == size means two equal texts, which would make the id ambiguous. The casts
      // match memcmp, which compares unsigned bytes, while a plain char may be signed.
      if (i == size || (uint8_t) lit_magic_strings[id - 1][i] > (uint8_t) lit_magic_strings[id][i])
      {
        return false;
      }
    }
  }
  return true;
}

// Evaluated by the compiler, so a misplaced entry fails the build instead of making a lookup miss.
static_assert (lit_magic_strings_are_sorted ());

// A struct, because a function cannot return a bare array. There is one entry for each size from 0
// to the maximum, plus the closing one: 30 for a maximum of 28.
typedef struct
{
  lit_magic_string_id_t entries[LIT_MAGIC_STRING_MAX_SIZE + 2];
} lit_magic_string_block_starts_t;

/* Entry s is the first id of size s, or of the next larger size when there is
 * none of size s; the last entry closes the last block. */
static constexpr lit_magic_string_block_starts_t
lit_magic_string_compute_block_starts (void)
{
  lit_magic_string_block_starts_t starts = {};
  uint32_t id = 0;

  // The id is not reset between sizes, so one pass over the sorted list fills the table. Sizes 0,
  // 2, 2, 5 would give the starts 0, 1, 1, 3, 3, 3, 4.
  for (uint32_t size = 0; size <= LIT_MAGIC_STRING_MAX_SIZE + 1; size++)
  {
    while (id < LIT_NON_INTERNAL_MAGIC_STRING__COUNT && lit_magic_string_sizes[id] < size)
    {
      id++;
    }
    starts.entries[size] = (lit_magic_string_id_t) id;
  }
  return starts;
}

static constexpr lit_magic_string_block_starts_t lit_magic_string_size_block_starts =
  lit_magic_string_compute_block_starts ();

// These checks pin both ends: the empty text has the first id, the longest size starts at the
// named id, and the closing entry equals the number of texts.
static_assert (lit_magic_string_size_block_starts.entries[0] == LIT_MAGIC_STRING__EMPTY);
static_assert (lit_magic_string_size_block_starts.entries[LIT_MAGIC_STRING_MAX_SIZE]
               == LIT_MAGIC_STRING__FUNCTION_SOURCE_STUB);
static_assert (lit_magic_string_size_block_starts.entries[LIT_MAGIC_STRING_MAX_SIZE + 1]
               == LIT_NON_INTERNAL_MAGIC_STRING__COUNT);

/* memcmp's order over a range that may be empty, where a pointer may then be
 * null.  Most steps of a search differ in the first byte, which is compared
 * here rather than in a call. */
static inline int
lit_magic_string_compare (const void *text_p, const lit_utf8_octet_t *string_p, lit_utf8_byte_count_t size)
{
  if (size == 0)
  {
    return 0;
  }

  const lit_utf8_octet_t first = *(const lit_utf8_octet_t *) text_p;

  if (first != string_p[0])
  {
    return first < string_p[0] ? -1 : 1;
  }
  return size == 1 ? 0 : memcmp ((const lit_utf8_octet_t *) text_p + 1, string_p + 1, size - 1);
}

// The text lives in static storage, so the caller must not free it. The id has to be below the
// count of built-in texts, which rules out the not-found value of the lookups.
extern "C" const lit_utf8_octet_t *
lit_get_magic_string_utf8 (lit_magic_string_id_t id)
{
  ZORVY_ASSERT (id < LIT_NON_INTERNAL_MAGIC_STRING__COUNT);

  return (const lit_utf8_octet_t *) lit_magic_strings[id];
}

extern "C" lit_utf8_byte_count_t
lit_get_magic_string_size (lit_magic_string_id_t id)
{
  ZORVY_ASSERT (id < LIT_NON_INTERNAL_MAGIC_STRING__COUNT);

  return lit_magic_string_sizes[id];
}

// One size above the maximum is allowed, so a caller can get the end of any block by asking for
// size + 1.
extern "C" lit_magic_string_id_t
lit_get_magic_string_size_block_start (lit_utf8_byte_count_t size)
{
  ZORVY_ASSERT (size <= LIT_MAGIC_STRING_MAX_SIZE + 1);

  return lit_magic_string_size_block_starts.entries[size];
}

// Finds the id of a built-in text, or LIT_MAGIC_STRING__COUNT when there is none. The text needs
// no terminating zero, since its size is given.
extern "C" lit_magic_string_id_t
lit_is_utf8_string_magic (const lit_utf8_octet_t *string_p, lit_utf8_byte_count_t string_size)
{
  // Has to come before the table reads below, which use string_size + 1 as an index.
  if (string_size > LIT_MAGIC_STRING_MAX_SIZE)
  {
    return LIT_MAGIC_STRING__COUNT;
  }

  // The block is half-open, from first up to but not including last. With no text of this size the
  // two are equal and the loop does not run.
  uint32_t first = lit_magic_string_size_block_starts.entries[string_size];
  uint32_t last = lit_magic_string_size_block_starts.entries[string_size + 1];

  while (first < last)
  {
    uint32_t middle = (first + last) / 2;
    // The table text is the left operand, so a positive result means that the wanted text sorts
    // earlier and the upper half can go.
    int compare = lit_magic_string_compare (lit_magic_strings[middle], string_p, string_size);

    if (compare == 0)
    {
      return (lit_magic_string_id_t) middle;
    }

    if (compare > 0)
    {
      last = middle;
    }
    else
    {
      first = middle + 1;
    }
  }

  return LIT_MAGIC_STRING__COUNT;
}

// Looks up the two parts as if they were joined, without building the joined text: "le" and "ngth"
// would match "length".
extern "C" lit_magic_string_id_t
lit_is_utf8_string_pair_magic (const lit_utf8_octet_t *string1_p,
                               lit_utf8_byte_count_t string1_size,
                               const lit_utf8_octet_t *string2_p,
                               lit_utf8_byte_count_t string2_size)
{
  // Subtracting keeps the sum from wrapping. With sizes 10 and 0xFFFFFFFF a 32-bit sum would be 9
  // and pass, whereas 28 - 10 = 18 refuses the second part. The first test keeps the subtraction
  // from going below zero.
  if (string1_size > LIT_MAGIC_STRING_MAX_SIZE || string2_size > LIT_MAGIC_STRING_MAX_SIZE - string1_size)
  {
    return LIT_MAGIC_STRING__COUNT;
  }

  lit_utf8_byte_count_t total_size = string1_size + string2_size;
  uint32_t first = lit_magic_string_size_block_starts.entries[total_size];
  uint32_t last = lit_magic_string_size_block_starts.entries[total_size + 1];

  while (first < last)
  {
    uint32_t middle = (first + last) / 2;
    const char *text_p = lit_magic_strings[middle];
    // Comparing the first part and then the rest orders texts just as one comparison of the joined
    // text would, so the bisection stays valid. Texts in this block have exactly total_size bytes,
    // so both reads stay inside.
    int compare = lit_magic_string_compare (text_p, string1_p, string1_size);

    if (compare == 0)
    {
      compare = lit_magic_string_compare (text_p + string1_size, string2_p, string2_size);

      if (compare == 0)
      {
        return (lit_magic_string_id_t) middle;
      }
    }

    if (compare > 0)
    {
      last = middle;
    }
    else
    {
      first = middle + 1;
    }
  }

  return LIT_MAGIC_STRING__COUNT;
}

// Returns the position just after the copied bytes, so calls can be chained to build a longer
// text. No terminating zero is written.
extern "C" lit_utf8_octet_t *
lit_copy_magic_string_to_buffer (lit_magic_string_id_t id,
                                 lit_utf8_octet_t *buffer_p,
                                 lit_utf8_byte_count_t buffer_size)
{
  lit_utf8_byte_count_t size = lit_get_magic_string_size (id);

  ZORVY_ASSERT (size <= buffer_size);

  if (size != 0)
  {
    memcpy (buffer_p, lit_magic_strings[id], size);
  }
  return buffer_p + size;
}

/* ------------------------------------------------------- host magic strings */

/* The whole table is checked before any of it is stored: a table that breaks
 * a rule is refused as a whole.  Each text is read at most one byte past its
 * registered size, so a text without its zero byte is never overrun. */
static bool
lit_magic_strings_ex_is_acceptable (const lit_utf8_octet_t *const *ex_str_items_p,
                                    uint32_t count,
                                    const lit_utf8_byte_count_t *ex_str_sizes_p)
{
  // A table can be registered only once per context: when one is already in place, a second is
  // refused.
  if (ex_str_items_p == NULL || count == 0 || ex_str_sizes_p == NULL
      || ZORVY_CONTEXT (lit_magic_string_ex_count) != 0 || ZORVY_CONTEXT (lit_magic_string_ex_array) != NULL)
  {
    return false;
  }

  for (uint32_t index = 0; index < count; index++)
  {
    const lit_utf8_octet_t *text_p = ex_str_items_p[index];
    lit_utf8_byte_count_t size = ex_str_sizes_p[index];

    // Comes first because the checks below read the text, and size decides how far.
    if (text_p == NULL || size > LIT_MAGIC_STRING_LENGTH_LIMIT)
    {
      return false;
    }

    // A zero inside the text is refused, and so is a text that does not end exactly at its
    // registered size. "abc" registered with size 2 fails because byte 2 is 'c'.
    if ((size != 0 && memchr (text_p, 0, size) != NULL) || text_p[size] != 0)
    {
      return false;
    }

    // Engine text is CESU-8, so a character above U+FFFF has to be given as a surrogate pair of
    // two three-byte sequences.
    if (!lit_is_valid_cesu8_string (text_p, size))
    {
      return false;
    }

    if (index > 0)
    {
      lit_utf8_byte_count_t prev_size = ex_str_sizes_p[index - 1];

      // Same order as the built-in list: by size, then by bytes. The >= also refuses duplicates.
      // The previous text passed its own checks in the last round, so its bytes can be read here.
      if (size < prev_size
          || (size == prev_size && lit_magic_string_compare (ex_str_items_p[index - 1], text_p, size) >= 0))
      {
        return false;
      }
    }
  }
  return true;
}

// A refused table is dropped without any report; lit_get_magic_string_ex_count then keeps its
// value. Only the pointers are stored, so the host must keep both arrays and the texts alive and
// unchanged while the context uses them.
extern "C" void
lit_magic_strings_ex_set (const lit_utf8_octet_t *const *ex_str_items_p,
                          uint32_t count,
                          const lit_utf8_byte_count_t *ex_str_sizes_p)
{
  if (!lit_magic_strings_ex_is_acceptable (ex_str_items_p, count, ex_str_sizes_p))
  {
    return;
  }

  ZORVY_CONTEXT (lit_magic_string_ex_array) = ex_str_items_p;
  ZORVY_CONTEXT (lit_magic_string_ex_sizes) = ex_str_sizes_p;
  ZORVY_CONTEXT (lit_magic_string_ex_count) = count;
}

// Zero until a table has been accepted. The same number is what the lookups below return for not
// found.
extern "C" uint32_t
lit_get_magic_string_ex_count (void)
{
  return ZORVY_CONTEXT (lit_magic_string_ex_count);
}

// An index at or above the count must not get here, so a lookup's result has to be compared with
// the count first.
extern "C" const lit_utf8_octet_t *
lit_get_magic_string_ex_utf8 (lit_magic_string_ex_index_t index)
{
  if (ZORVY_CONTEXT (lit_magic_string_ex_array) == NULL || index >= ZORVY_CONTEXT (lit_magic_string_ex_count))
  {
    ZORVY_UNREACHABLE ();
  }

  return ZORVY_CONTEXT (lit_magic_string_ex_array)[index];
}

// The size leaves out the zero byte that registration required after the text.
extern "C" lit_utf8_byte_count_t
lit_get_magic_string_ex_size (lit_magic_string_ex_index_t index)
{
  if (ZORVY_CONTEXT (lit_magic_string_ex_sizes) == NULL || index >= ZORVY_CONTEXT (lit_magic_string_ex_count))
  {
    ZORVY_UNREACHABLE ();
  }

  return ZORVY_CONTEXT (lit_magic_string_ex_sizes)[index];
}

// Runs the pair search with an empty second part. The null pointer is not read, because a
// comparison of size 0 skips memcmp.
extern "C" lit_magic_string_ex_index_t
lit_is_ex_utf8_string_magic (const lit_utf8_octet_t *string_p, lit_utf8_byte_count_t string_size)
{
  return lit_is_ex_utf8_string_pair_magic (string_p, string_size, NULL, 0);
}

extern "C" lit_magic_string_ex_index_t
lit_is_ex_utf8_string_pair_magic (const lit_utf8_octet_t *string1_p,
                                  lit_utf8_byte_count_t string1_size,
                                  const lit_utf8_octet_t *string2_p,
                                  lit_utf8_byte_count_t string2_size)
{
  const uint32_t count = ZORVY_CONTEXT (lit_magic_string_ex_count);

  // Also keeps sizes_p[count - 1] below from being read with no table registered.
  if (count == 0)
  {
    return count;
  }

  const lit_utf8_octet_t *const *items_p = ZORVY_CONTEXT (lit_magic_string_ex_array);
  const lit_utf8_byte_count_t *sizes_p = ZORVY_CONTEXT (lit_magic_string_ex_sizes);
  // Registration enforced ascending sizes, so the last one is the largest.
  const lit_utf8_byte_count_t max_size = sizes_p[count - 1];

  // Subtracts instead of adding, so huge sizes cannot wrap to a small total.
  if (string1_size > max_size || string2_size > max_size - string1_size)
  {
    return count;
  }

  const lit_utf8_byte_count_t total_size = string1_size + string2_size;
  uint32_t first = 0;
  uint32_t last = count;

  while (first < last)
  {
    // Written this way because first + last could exceed 32 bits with a very large host table.
    uint32_t middle = first + (last - first) / 2;
    lit_utf8_byte_count_t size = sizes_p[middle];
    int compare;

    // There is no table of block starts here, so the size decides first, in the same order that
    // registration checked. Bytes are compared only when the sizes agree, which keeps the reads
    // inside the text.
    if (size != total_size)
    {
      compare = size < total_size ? -1 : 1;
    }
    else
    {
      const lit_utf8_octet_t *text_p = items_p[middle];

      compare = lit_magic_string_compare (text_p, string1_p, string1_size);

      if (compare == 0)
      {
        compare = lit_magic_string_compare (text_p + string1_size, string2_p, string2_size);

        if (compare == 0)
        {
          return middle;
        }
      }
    }

    if (compare > 0)
    {
      last = middle;
    }
    else
    {
      first = middle + 1;
    }
  }

  // The count is one past the last valid index, so it cannot be confused with a match.
  return count;
}
