/* String.prototype: its rows and every string method, the regular-expression ones included. */
#include <math.h>
#include <string.h>

#include "ecma-array-object.h"
#include "ecma-builtin-helpers.h"
#include "ecma-builtins-internal.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-function-object.h"
#include "ecma-gc.h"
#include "ecma-helpers-conversion.h"
#include "ecma-helpers-inline.h"
#include "ecma-helpers-number.h"
#include "ecma-helpers-string.h"
#include "ecma-objects.h"
#include "ecma-regexp-object.h"
#include "lit-char-helpers.h"
#include "lit-strings.h"
#include "zcontext.h"
#include "zmem.h"


// Implements the methods scripts call on strings. The dispatcher at the end turns the this value
// into a string, lends it to one routine and releases it afterwards if the conversion made it.
// Routines work on the string's bytes through a text view and translate between code unit
// positions and byte offsets; longer results grow in a builder whose block becomes the new string.
// The regular-expression routines drive a matcher run kept across a loop and use lastIndex on the
// RegExp object to move it. Errors travel as a marked value, so each owner must release what it
// holds before passing one on.
typedef enum
{
  ECMA_STRING_PROTOTYPE_ROUTINE_TO_STRING = ECMA_BUILTIN_ID__COUNT,
  ECMA_STRING_PROTOTYPE_ROUTINE_VALUE_OF,
  ECMA_STRING_PROTOTYPE_ROUTINE_CONCAT,
  ECMA_STRING_PROTOTYPE_ROUTINE_SLICE,
  ECMA_STRING_PROTOTYPE_ROUTINE_INDEX_OF,
  ECMA_STRING_PROTOTYPE_ROUTINE_LAST_INDEX_OF,
  ECMA_STRING_PROTOTYPE_ROUTINE_CHAR_AT,
  ECMA_STRING_PROTOTYPE_ROUTINE_CHAR_CODE_AT,
  ECMA_STRING_PROTOTYPE_ROUTINE_LOCALE_COMPARE,
  ECMA_STRING_PROTOTYPE_ROUTINE_MATCH,
  ECMA_STRING_PROTOTYPE_ROUTINE_REPLACE,
  ECMA_STRING_PROTOTYPE_ROUTINE_SEARCH,
  ECMA_STRING_PROTOTYPE_ROUTINE_SPLIT,
  ECMA_STRING_PROTOTYPE_ROUTINE_SUBSTRING,
  ECMA_STRING_PROTOTYPE_ROUTINE_TO_LOWER_CASE,
  ECMA_STRING_PROTOTYPE_ROUTINE_TO_LOCALE_LOWER_CASE,
  ECMA_STRING_PROTOTYPE_ROUTINE_TO_UPPER_CASE,
  ECMA_STRING_PROTOTYPE_ROUTINE_TO_LOCALE_UPPER_CASE,
  ECMA_STRING_PROTOTYPE_ROUTINE_TRIM,
  ECMA_STRING_PROTOTYPE_ROUTINE_SUBSTR,
} ecma_string_prototype_routine_t;

// Twenty ids in a row are expected, the last being 19 after the first. The dispatcher tests for
// the range from CONCAT to SUBSTR, so the order matters too: toString and valueOf must stay in
// front of CONCAT, and a new id between the ends breaks the build here until it is accounted for.
static_assert (ECMA_STRING_PROTOTYPE_ROUTINE_SUBSTR == ECMA_BUILTIN_ID__COUNT + 19);

// Pastes the two names onto their prefixes, so a row for TRIM joins LIT_MAGIC_STRING_TRIM to
// ECMA_STRING_PROTOTYPE_ROUTINE_TRIM. A misspelt name therefore fails to compile. The macro is
// only meant for the table and is undefined after it.
#define ECMA_STRING_PROTOTYPE_ROW(name, routine, length)                                                               \
  ecma_builtin_row_routine (LIT_MAGIC_STRING_##name,                                                                   \
                            ECMA_STRING_PROTOTYPE_ROUTINE_##routine,                                                   \
                            length,                                                                                    \
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE)

// The length column is only what scripts read as the function's length and sets no limit on
// arguments: concat says 1 but takes as many as it is given. The length row of the prototype
// itself is 0 and cannot be written, while the methods can be replaced or deleted.
extern "C" constexpr ecma_builtin_prop_desc_row_t ecma_builtin_string_prototype_property_descriptor_list[] = {
  ecma_builtin_row_object (LIT_MAGIC_STRING_CONSTRUCTOR,
                           ECMA_BUILTIN_ID_STRING,
                           ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_number (LIT_MAGIC_STRING_LENGTH, 0, ECMA_BUILTIN_ATTR_NONE),
  ECMA_STRING_PROTOTYPE_ROW (TO_STRING, TO_STRING, 0),
  ECMA_STRING_PROTOTYPE_ROW (VALUE_OF, VALUE_OF, 0),
  ECMA_STRING_PROTOTYPE_ROW (CONCAT, CONCAT, 1),
  ECMA_STRING_PROTOTYPE_ROW (SLICE, SLICE, 2),
  ECMA_STRING_PROTOTYPE_ROW (INDEX_OF, INDEX_OF, 1),
  ECMA_STRING_PROTOTYPE_ROW (LAST_INDEX_OF, LAST_INDEX_OF, 1),
  ECMA_STRING_PROTOTYPE_ROW (CHAR_AT, CHAR_AT, 1),
  ECMA_STRING_PROTOTYPE_ROW (CHAR_CODE_AT, CHAR_CODE_AT, 1),
  ECMA_STRING_PROTOTYPE_ROW (LOCALE_COMPARE, LOCALE_COMPARE, 1),
  ECMA_STRING_PROTOTYPE_ROW (MATCH, MATCH, 1),
  ECMA_STRING_PROTOTYPE_ROW (REPLACE, REPLACE, 2),
  ECMA_STRING_PROTOTYPE_ROW (SEARCH, SEARCH, 1),
  ECMA_STRING_PROTOTYPE_ROW (SPLIT, SPLIT, 2),
  ECMA_STRING_PROTOTYPE_ROW (SUBSTRING, SUBSTRING, 2),
  ECMA_STRING_PROTOTYPE_ROW (TO_LOWER_CASE, TO_LOWER_CASE, 0),
  ECMA_STRING_PROTOTYPE_ROW (TO_LOCALE_LOWER_CASE, TO_LOCALE_LOWER_CASE, 0),
  ECMA_STRING_PROTOTYPE_ROW (TO_UPPER_CASE, TO_UPPER_CASE, 0),
  ECMA_STRING_PROTOTYPE_ROW (TO_LOCALE_UPPER_CASE, TO_LOCALE_UPPER_CASE, 0),
  ECMA_STRING_PROTOTYPE_ROW (TRIM, TRIM, 0),
  ECMA_STRING_PROTOTYPE_ROW (SUBSTR, SUBSTR, 2),
  ecma_builtin_row_end (),
};
static_assert (ecma_builtin_rows_are_well_formed (ecma_builtin_string_prototype_property_descriptor_list));

#undef ECMA_STRING_PROTOTYPE_ROW

/* ------------------------------------------------------------ text access */

/* The CESU-8 bytes of a borrowed string, with its length in code units. */
typedef struct
{
  // Points either into the string or at a heap copy; the flags tell which. In both cases the
  // string has to stay alive while the view is used.
  const lit_utf8_octet_t *chars_p;
  // Also the size handed back to the heap when the bytes are a copy, so it must not be changed
  // after the view is set up.
  lit_utf8_byte_count_t size;
  ecma_length_t length;
  ecma_string_chars_flags_t flags;
} ecma_builtin_string_text_t;

// Every view set up here needs a matching ecma_builtin_string_text_free. The flags go in as
// ECMA_STRING_CHARS_ASCII_ONLY and are passed by address, so ecma_string_get_chars can change
// them; the cursor later trusts that bit to treat positions as offsets.
static void
ecma_builtin_string_text_init (ecma_builtin_string_text_t *text_p, const ecma_string_t *string_p)
{
  text_p->flags = ECMA_STRING_CHARS_ASCII_ONLY;
  text_p->chars_p = ecma_string_get_chars (string_p, &text_p->size, &text_p->flags);
  text_p->length = ecma_string_get_length (string_p);
}

static void
ecma_builtin_string_text_free (const ecma_builtin_string_text_t *text_p)
{
  // Only a heap copy belongs to the view. Without this test the bytes of the string itself would
  // be freed.
  if (text_p->flags & ECMA_STRING_CHARS_HEAP_COPY)
  {
    zmem_heap_free_block ((void *) text_p->chars_p, text_p->size);
  }
}

/* Bytes of the code unit whose lead byte is given (CESU-8 units take 1 to 3). */
static inline lit_utf8_byte_count_t
ecma_builtin_string_unit_size (lit_utf8_octet_t lead_byte)
{
  // The top bits of the lead byte decide: 0x41 has no high bit and takes 1 byte, 0xCE masked with
  // 0xE0 is 0xC0 and takes 2, and 0xE2 masked is 0xE0 and takes 3. A byte from the middle of a
  // unit would be misread, for example 0x83 as 3, so callers must stand on the start of a unit.
  if ((lead_byte & 0x80u) == 0)
  {
    return 1;
  }
  return (lead_byte & 0xe0u) == 0xc0u ? 2 : 3;
}

/* A position in code units and its byte offset; moving it costs the distance moved,
 * so walks over a string that only go forwards stay linear. */
typedef struct
{
  ecma_length_t position;
  lit_utf8_byte_count_t offset;
} ecma_builtin_string_cursor_t;

// Moves the cursor to a code unit position and returns its byte offset. The cursor must start at
// zero or come from an earlier seek on the same text, since its old offset is the starting point.
// In a text of a, U+03A9 and b, going from 0 to position 2 steps over 1 and then 2 bytes and gives
// offset 3.
static lit_utf8_byte_count_t
ecma_builtin_string_cursor_seek (const ecma_builtin_string_text_t *text_p,
                                 ecma_builtin_string_cursor_t *cursor_p,
                                 ecma_length_t position)
{
  ZORVY_ASSERT (position <= text_p->length);

  // With one byte per unit the position is the offset, so no walk is needed. The cursor is still
  // updated to keep its two fields in step.
  if (text_p->flags & ECMA_STRING_CHARS_ASCII_ONLY)
  {
    cursor_p->position = position;
    cursor_p->offset = position;
    return position;
  }

  const lit_utf8_octet_t *curr_p = text_p->chars_p + cursor_p->offset;

  while (cursor_p->position < position)
  {
    curr_p += ecma_builtin_string_unit_size (*curr_p);
    cursor_p->position++;
  }

  // At most one of the two loops runs, since the first ends with the position equal to the target
  // or already beyond it.
  while (cursor_p->position > position)
  {
    lit_utf8_decr (&curr_p);
    cursor_p->position--;
  }

  cursor_p->offset = (lit_utf8_byte_count_t) (curr_p - text_p->chars_p);
  ZORVY_ASSERT (cursor_p->offset <= text_p->size);
  return cursor_p->offset;
}

/* --------------------------------------------------------- string builder */

/* Bytes gathered for a new string in one heap block that doubles as it fills
 * (in place while the heap has room right after it), behind room for a
 * string header, so the block itself becomes the string.  The texts come
 * from the script, so a block the heap cannot hold marks the builder failed
 * (later appends do nothing) and the result is a RangeError. */
typedef struct
{
  // NULL until the first bytes arrive, and again after the block has been freed or turned into a
  // string.
  lit_utf8_octet_t *block_p;
  size_t size; /* bytes of text, which begins ECMA_STRING_BLOCK_TEXT_OFFSET bytes into the block */
  size_t capacity; /* bytes of the block */
  size_t expected_size; /* bytes of text the first block makes room for */
  bool failed;
} ecma_builtin_string_builder_t;

#define ECMA_BUILTIN_STRING_BUILDER_MIN_CAPACITY 32u

/* expected_size is what the result will likely need (the input's size for a
 * replacement): one block of that size at first spares the copies of the
 * doubling steps below it and the spread of their blocks over the heap.
 * Room left over goes back to the heap with the result. */
static void
ecma_builtin_string_builder_init (ecma_builtin_string_builder_t *builder_p, size_t expected_size)
{
  // No memory is taken yet. A builder that never receives a byte keeps a NULL block, which
  // finalize turns into the shared empty string.
  builder_p->block_p = NULL;
  builder_p->size = 0;
  builder_p->capacity = 0;
  builder_p->expected_size = expected_size;
  builder_p->failed = false;
}

// Clearing the pointer makes a second call do nothing. That matters because a failed builder has
// already dropped its block when the error path of a routine calls this again.
static void
ecma_builtin_string_builder_free (ecma_builtin_string_builder_t *builder_p)
{
  if (builder_p->block_p != NULL)
  {
    zmem_heap_free_block (builder_p->block_p, builder_p->capacity);
    builder_p->block_p = NULL;
  }
}

/* The builder gives up: its bytes go, and nothing more is gathered. */
static lit_utf8_octet_t *
ecma_builtin_string_builder_fail (ecma_builtin_string_builder_t *builder_p)
{
  ecma_builtin_string_builder_free (builder_p);
  builder_p->size = 0;
  builder_p->capacity = 0;
  builder_p->failed = true;
  return NULL;
}

/* Room for extra_size more bytes; returns where they go, or NULL once the
 * builder has failed. */
static lit_utf8_octet_t *
ecma_builtin_string_builder_reserve (ecma_builtin_string_builder_t *builder_p, size_t extra_size)
{
  /* a string's size must fit in 32 bits, as for concatenation */
  if (builder_p->failed || extra_size > UINT32_MAX - builder_p->size)
  {
    // Also reached on each later call to a failed builder, which then has no block to free and
    // simply gets NULL again.
    return ecma_builtin_string_builder_fail (builder_p);
  }

  // The test above keeps the text within 32 bits. The header room is counted as part of the block
  // but never as part of size.
  const size_t needed = ECMA_STRING_BLOCK_TEXT_OFFSET + builder_p->size + extra_size;

  if (needed > builder_p->capacity)
  {
    size_t new_capacity = builder_p->capacity;

    if (new_capacity < ECMA_BUILTIN_STRING_BUILDER_MIN_CAPACITY)
    {
      new_capacity = ECMA_BUILTIN_STRING_BUILDER_MIN_CAPACITY;
    }

    // The estimate applies to the first block alone, and only when it exceeds what is needed right
    // now. With an expected size of 1000 and a first append of 10 bytes, the block gets room for
    // 1000 bytes of text, rounded up to the heap's alignment.
    if (builder_p->block_p == NULL && builder_p->expected_size <= UINT32_MAX
        && ECMA_STRING_BLOCK_TEXT_OFFSET + builder_p->expected_size > needed)
    {
      new_capacity = ZMEM_ALIGN_UP (ECMA_STRING_BLOCK_TEXT_OFFSET + builder_p->expected_size);
    }

    // From the minimum of 32, a need of 100 bytes goes through 64 to 128. Near the top of size_t
    // doubling would wrap round, so the exact need is taken there instead.
    while (new_capacity < needed)
    {
      new_capacity = new_capacity > SIZE_MAX / 2 ? needed : new_capacity * 2;
    }

    if (builder_p->block_p != NULL)
    {
      // Tries to extend the block where it lies, first to the doubled capacity and then to just
      // what is needed; 0 means neither worked. Success avoids the copy and leaves earlier bytes
      // at the same address.
      const size_t grown_capacity = zmem_heap_grow_block (builder_p->block_p, builder_p->capacity, new_capacity) ? new_capacity
                                    : zmem_heap_grow_block (builder_p->block_p, builder_p->capacity, needed) ? needed
                                                                                                               : 0;
      if (grown_capacity != 0)
      {
        builder_p->capacity = grown_capacity;
        return builder_p->block_p + ECMA_STRING_BLOCK_TEXT_OFFSET + builder_p->size;
      }
    }

    lit_utf8_octet_t *new_block_p = (lit_utf8_octet_t *) zmem_heap_alloc_block_null_on_error (new_capacity);

    if (new_block_p == NULL && new_capacity > needed)
    {
      new_capacity = needed; /* no room to spare, but the text may still fit */
      new_block_p = (lit_utf8_octet_t *) zmem_heap_alloc_block_null_on_error (new_capacity);
    }

    // Both the roomy and the exact request have been refused, so the builder is marked failed and
    // the error is raised later, in finalize.
    if (new_block_p == NULL)
    {
      return ecma_builtin_string_builder_fail (builder_p);
    }

    // Only the text is copied, because the header room in front of it holds nothing yet. The old
    // block is freed with its old capacity, so this must come before the fields are updated.
    if (builder_p->block_p != NULL)
    {
      memcpy (new_block_p + ECMA_STRING_BLOCK_TEXT_OFFSET,
              builder_p->block_p + ECMA_STRING_BLOCK_TEXT_OFFSET,
              builder_p->size);
      zmem_heap_free_block (builder_p->block_p, builder_p->capacity);
    }

    builder_p->block_p = new_block_p;
    builder_p->capacity = new_capacity;
  }

  // The size is not advanced here: the caller adds the bytes once it has written them. The pointer
  // holds only until the next reserve, which may move the block.
  return builder_p->block_p + ECMA_STRING_BLOCK_TEXT_OFFSET + builder_p->size;
}

// The source must not lie inside the builder's own block, because reserving room can free that
// block before the copy. A failed reserve drops the bytes silently, leaving the error to finalize.
static void
ecma_builtin_string_builder_append_bytes (ecma_builtin_string_builder_t *builder_p,
                                          const lit_utf8_octet_t *bytes_p,
                                          size_t size)
{
  // Returning before the reserve keeps a builder without text free of any block.
  if (size == 0)
  {
    return;
  }

  lit_utf8_octet_t *dest_p = ecma_builtin_string_builder_reserve (builder_p, size);

  if (dest_p != NULL)
  {
    memcpy (dest_p, bytes_p, size);
    builder_p->size += size;
  }
}

static void
ecma_builtin_string_builder_append_string (ecma_builtin_string_builder_t *builder_p, const ecma_string_t *string_p)
{
  // Asks for the CESU-8 size first and then writes the string straight into the block, with no
  // temporary copy. The assertion ties the two together: the copy must fill exactly the room that
  // was reserved.
  const lit_utf8_byte_count_t size = ecma_string_get_size (string_p);

  if (size == 0)
  {
    return;
  }

  lit_utf8_octet_t *dest_p = ecma_builtin_string_builder_reserve (builder_p, size);

  if (dest_p != NULL)
  {
    const lit_utf8_byte_count_t written = ecma_string_copy_to_cesu8_buffer (string_p, dest_p, size);
    ZORVY_ASSERT (written == size);
    builder_p->size += written;
  }
}

/* The gathered bytes as a string value, or a RangeError when they did not
 * fit the heap; the builder's block becomes the string or is freed. */
static ecma_value_t
ecma_builtin_string_builder_finalize (ecma_builtin_string_builder_t *builder_p)
{
  // A failed builder owns no block any more, so the error can be raised without cleanup.
  if (builder_p->failed)
  {
    return ecma_raise_range_error (NULL);
  }

  if (builder_p->block_p == NULL)
  {
    return ecma_make_magic_string_value (LIT_MAGIC_STRING__EMPTY);
  }

  ecma_string_t *string_p =
    ecma_new_ecma_string_from_block (builder_p->block_p, builder_p->capacity, (lit_utf8_byte_count_t) builder_p->size);
  // The block now belongs to the string, or is gone if none could be made. Forgetting it here
  // keeps a later free from releasing it a second time.
  builder_p->block_p = NULL;
  return string_p != NULL ? ecma_make_string_value (string_p) : ecma_raise_range_error (NULL);
}

/* ---------------------------------------------------------------- helpers */

static ecma_value_t
ecma_builtin_string_prototype_coerce_this (ecma_value_t this_arg)
{
  // Undefined and null are refused with a TypeError before any conversion; otherwise ToString
  // would turn them into the words undefined and null.
  const ecma_value_t coercible = ecma_op_check_object_coercible (this_arg);

  if (ecma_is_value_error_mark (coercible))
  {
    return coercible;
  }

  return ecma_op_to_string (this_arg);
}

/* Defines A[index] on a fresh array, which cannot refuse. */
static void
ecma_builtin_string_prototype_define_index (ecma_object_t *array_p, uint32_t index, ecma_value_t value)
{
  ecma_builtin_helper_def_fresh_index (array_p, index, value);
}

/* [[Get]] of an index of a match array. */
static ecma_value_t
ecma_builtin_string_prototype_get_element (ecma_object_t *object_p, uint32_t index)
{
  // Property keys are strings, so the index is turned into one for the lookup and released right
  // after. The caller owns the returned value and must free it.
  ecma_string_t *index_str_p = ecma_new_ecma_string_from_uint32 (index);
  const ecma_value_t element_value = ecma_op_object_get (object_p, index_str_p);
  ecma_deref_ecma_string (index_str_p);
  return element_value;
}

// The array is empty and comes with one reference, which the caller either returns as a value or
// drops on its error paths.
static ecma_object_t *
ecma_builtin_string_prototype_new_array (void)
{
  const ecma_value_t array_value = ecma_op_create_array_object (NULL, 0, false);
  ZORVY_ASSERT (ecma_is_value_object (array_value));
  return ecma_get_object_from_value (array_value);
}

/* A string of the bytes [start, end) of a text. */
static ecma_value_t
ecma_builtin_string_prototype_bytes_to_value (const ecma_builtin_string_text_t *text_p,
                                              lit_utf8_byte_count_t start,
                                              lit_utf8_byte_count_t end)
{
  // Both offsets must fall between code units; the assertion checks only their order and range.
  // Equal offsets give an empty string.
  ZORVY_ASSERT (start <= end && end <= text_p->size);
  return ecma_make_string_value (ecma_new_ecma_string_from_utf8 (text_p->chars_p + start, end - start));
}

static bool
ecma_builtin_string_prototype_is_regexp (ecma_value_t value)
{
  return ecma_is_value_object (value)
         && ecma_object_class_is (ecma_get_object_from_value (value), LIT_MAGIC_STRING_REGEXP_UL);
}

/* Drops the error of a match attempt whose failure counts as no match. */
static void
ecma_builtin_string_prototype_drop_pending_error (void)
{
  // The pending value is released and then overwritten, because leaving the old value in the
  // context would keep a reference that no longer counts.
  ecma_free_value (ZORVY_CONTEXT (ecma_pending_error_value));
  ZORVY_CONTEXT (ecma_pending_error_value) = ECMA_VALUE_UNDEFINED;
}

// Stores a position in lastIndex of the RegExp object. The put can fail, and callers must test the
// result and pass an error on. The index is a number and not an integer type, so one past a
// string's length can be written without wrapping.
static ecma_value_t
ecma_builtin_string_prototype_put_last_index (ecma_object_t *regexp_p, ecma_number_t index)
{
  ecma_string_t *name_p = ecma_get_magic_string (LIT_MAGIC_STRING_LAST_INDEX);
  const ecma_value_t index_value = ecma_make_number_value (index);
  const ecma_value_t completion = ecma_op_object_put (regexp_p, name_p, index_value, true);
  ecma_free_value (index_value);
  return completion;
}

/* ------------------------------------------------------- simple routines */

static ecma_value_t
ecma_builtin_string_prototype_object_to_string (ecma_value_t this_arg)
{
  // Serves toString and valueOf. Unlike the other methods it converts nothing: a string value or a
  // String object gives its string, and other values raise a TypeError. The result is a copy that
  // the caller owns.
  if (ecma_is_value_string (this_arg))
  {
    return ecma_copy_value (this_arg);
  }

  if (ecma_is_value_object (this_arg))
  {
    ecma_object_t *object_p = ecma_get_object_from_value (this_arg);

    // The class test guards the cast below, since only objects of this class are known to keep a
    // string value in that field.
    if (ecma_object_class_is (object_p, LIT_MAGIC_STRING_STRING_UL))
    {
      const ecma_value_t prim_value = ((ecma_object_ext_t *) object_p)->u.class_prop.u.value;
      ZORVY_ASSERT (ecma_is_value_string (prim_value));
      return ecma_copy_value (prim_value);
    }
  }

  return ecma_raise_type_error (NULL);
}

// Converts and appends the arguments from left to right, so the conversions, which can run script
// code, happen in argument order. For the string a with arguments 1 and b the builder gathers a,
// 1, b and yields a1b.
static ecma_value_t
ecma_builtin_string_prototype_object_concat (ecma_string_t *string_p,
                                             const ecma_value_t arguments_list_p[],
                                             uint32_t arguments_number)
{
  // With nothing to append the same string is returned, and the extra reference is the one the
  // caller will own.
  if (arguments_number == 0)
  {
    ecma_ref_ecma_string (string_p);
    return ecma_make_string_value (string_p);
  }

  ecma_builtin_string_builder_t builder;
  ecma_builtin_string_builder_init (&builder, ecma_string_get_size (string_p));
  ecma_builtin_string_builder_append_string (&builder, string_p);

  for (uint32_t i = 0; i < arguments_number; i++)
  {
    const ecma_value_t arg_string_value = ecma_op_to_string (arguments_list_p[i]);

    if (ecma_is_value_error_mark (arg_string_value))
    {
      // The text gathered so far has no other owner, so it goes before the error is passed on.
      ecma_builtin_string_builder_free (&builder);
      return arg_string_value;
    }

    ecma_builtin_string_builder_append_string (&builder, ecma_get_string_from_value (arg_string_value));
    ecma_free_value (arg_string_value);
  }

  return ecma_builtin_string_builder_finalize (&builder);
}

// Turns both arguments into positions within the string, negative ones counting from the end. For
// abcdef with -3 and -1 the length 6 gives start 3 and end 5, so the result is de. The start is
// converted before the end, and an error from either returns at once.
static ecma_value_t
ecma_builtin_string_prototype_object_slice (ecma_string_t *string_p, ecma_value_t arg1, ecma_value_t arg2)
{
  const ecma_length_t length = ecma_string_get_length (string_p);
  ecma_number_t start_num;
  ecma_value_t conversion = ecma_get_number (arg1, &start_num);

  if (ecma_is_value_error_mark (conversion))
  {
    return conversion;
  }

  const ecma_length_t start = ecma_builtin_helper_array_index_normalize (length, start_num);
  // A missing or undefined end means the whole rest of the string.
  ecma_length_t end = length;

  if (!ecma_is_value_undefined (arg2))
  {
    ecma_number_t end_num;
    conversion = ecma_get_number (arg2, &end_num);

    if (ecma_is_value_error_mark (conversion))
    {
      return conversion;
    }

    end = ecma_builtin_helper_array_index_normalize (length, end_num);
  }

  // Crossed or equal bounds give the empty string. They are not swapped as substring does.
  if (start >= end)
  {
    return ecma_make_magic_string_value (LIT_MAGIC_STRING__EMPTY);
  }

  return ecma_make_string_value (ecma_string_substr (string_p, start, end));
}

// Serves charAt and charCodeAt, which differ only in the last step and in what an index outside
// the string yields: the empty string for the one, NaN for the other.
static ecma_value_t
ecma_builtin_string_prototype_object_char_at (ecma_string_t *string_p, ecma_value_t arg, bool want_code)
{
  ecma_string_text_t text;
  ecma_string_get_text (string_p, &text); /* a scanning loop calls this per character: one look at the text */
  double index_num;

  if (ecma_is_value_integer_number (arg))
  {
    index_num = (double) ecma_get_integer_from_value (arg); /* already an integer: ToInteger is itself */
  }
  else
  {
    ecma_number_t position;
    const ecma_value_t conversion = ecma_get_number (arg, &position);

    if (ecma_is_value_error_mark (conversion))
    {
      return conversion;
    }

    /* ToInteger first: NaN reads index 0 and -0.5 is index 0 too */
    index_num = ecma_number_is_nan (position) ? 0.0 : (double) ecma_number_trunc (position);
  }

  // Tested as a double before the cast, because a negative, huge or infinite value has no meaning
  // as an unsigned index. Once past this point the index is below the length.
  if (index_num < 0 || index_num >= (double) text.length)
  {
    return want_code ? ecma_make_nan_value () : ecma_make_magic_string_value (LIT_MAGIC_STRING__EMPTY);
  }

  const ecma_length_t index = (ecma_length_t) index_num;
  lit_code_unit_t code_unit;

  // With as many bytes as code units each unit takes one byte and can be indexed directly.
  // Otherwise the byte offset of the unit has to be found by walking.
  if (ECMA_STRING_IS_ASCII (text.size, text.length))
  {
    code_unit = text.text_p[index];
  }
  else
  {
    lit_read_code_unit_from_utf8 (text.text_p + ecma_string_walk_to (string_p, &text, index), &code_unit);
  }

  if (want_code)
  {
    return ecma_make_uint32_value (code_unit);
  }

  return ecma_make_string_value (ecma_new_ecma_string_from_code_unit (code_unit));
}

// Converts the argument to a string and leaves the ordering to the shared comparison helper. No
// locale is passed to it.
static ecma_value_t
ecma_builtin_string_prototype_object_locale_compare (ecma_string_t *string_p, ecma_value_t arg)
{
  const ecma_value_t that_value = ecma_op_to_string (arg);

  if (ecma_is_value_error_mark (that_value))
  {
    return that_value;
  }

  ecma_string_t *that_p = ecma_get_string_from_value (that_value);
  const int32_t result = ecma_builtin_helper_compare_strings (string_p, that_p);

  ecma_deref_ecma_string (that_p);
  return ecma_make_integer_value (result);
}

/* A position of substring clamped to 0 .. length: an integer at once (it is
 * its own ToInteger), anything else through ToNumber and the shared clamp.
 * The error of a failed conversion, or empty. */
static ecma_value_t
ecma_builtin_string_prototype_clamp_position (ecma_value_t arg, ecma_length_t length, ecma_length_t *position_p)
{
  if (ecma_is_value_integer_number (arg))
  {
    // The sign is tested before the cast to unsigned, which would otherwise turn a negative value
    // into a huge position. With length 5, -2 gives 0, 3 stays 3 and 9 gives 5.
    const ecma_integer_value_t value = ecma_get_integer_from_value (arg);
    *position_p = value < 0 ? 0 : ((uint32_t) value >= length ? length : (ecma_length_t) value);
    return ECMA_VALUE_EMPTY;
  }

  // The output is written only if the conversion succeeds, so callers must test the result before
  // using the position.
  ecma_number_t number;
  const ecma_value_t conversion = ecma_get_number (arg, &number);

  if (!ecma_is_value_error_mark (conversion))
  {
    *position_p = ecma_builtin_helper_string_index_normalize (length, true, number);
  }
  return conversion;
}

// Clamps both arguments into the string and puts them in order. For abcdef with 4 and 1 the
// positions swap to 1 and 4, and the result is bcd.
static ecma_value_t
ecma_builtin_string_prototype_object_substring (ecma_string_t *string_p, ecma_value_t arg1, ecma_value_t arg2)
{
  const ecma_length_t length = ecma_string_get_length (string_p);
  ecma_length_t start;
  ecma_value_t conversion = ecma_builtin_string_prototype_clamp_position (arg1, length, &start);

  if (ecma_is_value_error_mark (conversion))
  {
    return conversion;
  }

  ecma_length_t end = length;

  if (!ecma_is_value_undefined (arg2))
  {
    conversion = ecma_builtin_string_prototype_clamp_position (arg2, length, &end);

    if (ecma_is_value_error_mark (conversion))
    {
      return conversion;
    }
  }

  // After this from is at most to, and both lie within the string. Equal positions ask for an
  // empty piece.
  const ecma_length_t from = start < end ? start : end;
  const ecma_length_t to = start < end ? end : start;
  return ecma_make_string_value (ecma_string_substr (string_p, from, to));
}

/* ToInteger of a number as a double, where every string position is exact. */
static double
ecma_builtin_string_prototype_to_integer (ecma_number_t num)
{
  // NaN counts as 0 and fractions are cut towards zero, so -1.7 becomes -1. Infinities stay
  // infinite, which is why the caller clamps before casting.
  return ecma_number_is_nan (num) ? 0.0 : (double) ecma_number_trunc (num);
}

// The second argument is a count, not an end position. For abcdef with -3 and 2, the start becomes
// 3 and the count stays 2, so the units from 3 up to 5 give de. All arithmetic stays in doubles
// until both values are known to fit.
static ecma_value_t
ecma_builtin_string_prototype_object_substr (ecma_string_t *string_p, ecma_value_t arg1, ecma_value_t arg2)
{
  const double length = (double) ecma_string_get_length (string_p);
  ecma_number_t start_num;
  ecma_value_t conversion = ecma_get_number (arg1, &start_num);

  if (ecma_is_value_error_mark (conversion))
  {
    return conversion;
  }

  // Without a count the infinite value is cut below to whatever remains after the start.
  double count = INFINITY;

  if (!ecma_is_value_undefined (arg2))
  {
    ecma_number_t count_num;
    conversion = ecma_get_number (arg2, &count_num);

    if (ecma_is_value_error_mark (conversion))
    {
      return conversion;
    }

    count = ecma_builtin_string_prototype_to_integer (count_num);
  }

  double start = ecma_builtin_string_prototype_to_integer (start_num);

  // A negative start counts from the end and stops at 0: with length 6, -2 gives 4 and -10 gives
  // 0.
  if (start < 0)
  {
    start = start + length < 0 ? 0 : start + length;
  }

  // A start beyond the end makes the remainder negative, for example 6 - 9 = -3. The count takes
  // that value, and the next test returns the empty string before the start is cast.
  if (count > length - start)
  {
    count = length - start;
  }

  if (!(count > 0))
  {
    return ecma_make_magic_string_value (LIT_MAGIC_STRING__EMPTY);
  }

  const ecma_length_t from = (ecma_length_t) start;
  return ecma_make_string_value (ecma_string_substr (string_p, from, from + (ecma_length_t) count));
}

/* A cased letter next to the unit at the cursor, looking through case-ignorable units backwards
 * (towards start_p) or forwards (towards end_p).  Each run of such units is walked at most once
 * in each direction, from the sigmas on either side of it, so the cost stays linear. */
static bool
ecma_builtin_string_prototype_cased_beside (const lit_utf8_octet_t *cursor_p,
                                            const lit_utf8_octet_t *start_p,
                                            const lit_utf8_octet_t *end_p,
                                            bool backwards)
{
  // The cursor must stand just outside the unit asked about: at its first byte when going
  // backwards and after its last when going forwards. Each read moves it one unit towards the
  // bound.
  while (backwards ? cursor_p > start_p : cursor_p < end_p)
  {
    const lit_code_unit_t code_unit = backwards ? lit_utf8_read_prev (&cursor_p) : lit_utf8_read_next (&cursor_p);

    if (!lit_char_is_case_ignorable (code_unit))
    {
      return lit_char_is_cased (code_unit);
    }
  }
  // The edge of the text was reached through ignorable units alone, so there is no letter on that
  // side.
  return false;
}

/* toLowerCase, toUpperCase and their locale forms. */
static ecma_value_t
ecma_builtin_string_prototype_object_conversion_helper (ecma_string_t *string_p, bool lower_case)
{
  // Goes over the text twice: the first pass adds up the size of the mapped units and the second
  // writes them into a block of exactly that size. Both passes must map a unit to the same number
  // of bytes, or the block would be overrun or left partly unfilled.
  ecma_builtin_string_text_t text;
  ecma_builtin_string_text_init (&text, string_p);

  const lit_utf8_octet_t *const end_p = text.chars_p + text.size;
  // One unit can map to several, so each mapping lands here before its units are measured or
  // written.
  lit_code_unit_t units[LIT_MAXIMUM_OTHER_CASE_LENGTH];
  size_t output_size = 0;

  for (const lit_utf8_octet_t *curr_p = text.chars_p; curr_p < end_p;)
  {
    const lit_code_unit_t code_unit = lit_utf8_read_next (&curr_p);
    const uint32_t count = lower_case ? lit_char_to_lower_case (code_unit, units, LIT_MAXIMUM_OTHER_CASE_LENGTH)
                                      : lit_char_to_upper_case (code_unit, units, LIT_MAXIMUM_OTHER_CASE_LENGTH);

    ZORVY_ASSERT (count >= 1 && count <= LIT_MAXIMUM_OTHER_CASE_LENGTH);

    for (uint32_t i = 0; i < count; i++)
    {
      output_size += lit_char_get_utf8_length (units[i]);
    }
  }

  // Each unit maps to at least one, so a size of 0 means the input was empty. Returning here also
  // avoids asking the heap for an empty block.
  if (output_size == 0)
  {
    ecma_builtin_string_text_free (&text);
    return ecma_make_magic_string_value (LIT_MAGIC_STRING__EMPTY);
  }

  // The size is later cast to the 32-bit byte count of a string, so a larger one must not get that
  // far.
  if (output_size > UINT32_MAX)
  {
    zorvy_fatal (ERR_OUT_OF_MEMORY);
  }

  lit_utf8_octet_t *output_p = (lit_utf8_octet_t *) zmem_heap_alloc_block (output_size);
  size_t written = 0;

  for (const lit_utf8_octet_t *curr_p = text.chars_p; curr_p < end_p;)
  {
    // The start of the unit is kept because the look backwards for a cased letter begins there,
    // while curr_p already stands after the unit for the look forwards.
    const lit_utf8_octet_t *unit_p = curr_p;
    const lit_code_unit_t code_unit = lit_utf8_read_next (&curr_p);
    const uint32_t count = lower_case ? lit_char_to_lower_case (code_unit, units, LIT_MAXIMUM_OTHER_CASE_LENGTH)
                                      : lit_char_to_upper_case (code_unit, units, LIT_MAXIMUM_OTHER_CASE_LENGTH);

    /* A capital sigma that ends a word becomes the final form, of the same size as the other:
     * a cased letter before it and none after it. */
    if (lower_case && code_unit == LIT_CHAR_CAPITAL_SIGMA
        && ecma_builtin_string_prototype_cased_beside (unit_p, text.chars_p, end_p, true)
        && !ecma_builtin_string_prototype_cased_beside (curr_p, text.chars_p, end_p, false))
    {
      // The first pass measured the ordinary small sigma, so the swap is allowed only because the
      // final form takes as many bytes. In a word of two capital sigmas the first has no letter
      // before it and stays ordinary, while the second has one before and none after and becomes
      // final.
      ZORVY_ASSERT (count == 1 && lit_char_get_utf8_length (units[0]) == lit_char_get_utf8_length (LIT_CHAR_SMALL_FINAL_SIGMA));
      units[0] = LIT_CHAR_SMALL_FINAL_SIGMA;
    }

    for (uint32_t i = 0; i < count; i++)
    {
      ZORVY_ASSERT (written + lit_char_get_utf8_length (units[i]) <= output_size);
      written += lit_code_unit_to_utf8 (units[i], output_p + written);
    }
  }

  ZORVY_ASSERT (written == output_size);
  ecma_builtin_string_text_free (&text);

  // The string is made from the bytes and does not take over the block, which is therefore freed
  // on the next line with the size it was allocated with.
  ecma_string_t *ret_string_p = ecma_new_ecma_string_from_utf8 (output_p, (lit_utf8_byte_count_t) output_size);
  zmem_heap_free_block (output_p, output_size);
  return ecma_make_string_value (ret_string_p);
}

/* -------------------------------------------------------------- replace */

typedef struct
{
  bool is_regexp;
  // Doubles as the loop's stop signal: the loop clears it after an empty match at the very end of
  // the subject.
  bool is_global;
  bool replace_is_function;
  // Borrowed from the dispatcher and not released by the replace code.
  ecma_value_t input_string;
  uint32_t input_length;
  // Holds the RegExp object or the converted search string, with its own reference in either case,
  // which is released once the loop is over.
  ecma_value_t search_value;
  // Positions in code units, as scripts see them in lastIndex and in the arguments of a replace
  // function. The byte offsets further down describe the same two places in input_text.
  uint32_t match_start;
  uint32_t match_end;
  ecma_object_t *replace_fn_p;
  ecma_string_t *replace_text_p;
  // Stays at the beginning of the replacement text; each match expands the text from here again.
  const lit_utf8_octet_t *replace_text_pos_p;
  /* the loop's own state */
  lit_utf8_byte_count_t replace_text_size;
  ecma_string_chars_flags_t replace_text_flags;
  ecma_builtin_string_text_t input_text;
  ecma_builtin_string_cursor_t cursor;
  lit_utf8_byte_count_t match_start_offset;
  lit_utf8_byte_count_t match_end_offset;
  // Collects the untouched parts of the subject and the replacements in turn.
  ecma_builtin_string_builder_t result;
  bool has_run; /* the run below is set up (at the first regexp match) */
  ecma_regexp_run_t run;
} ecma_string_replace_context_t;

/* Appends the code units [start, end) of the subject, given as byte offsets. */
static void
ecma_builtin_string_prototype_object_replace_append_substr (ecma_builtin_string_builder_t *result_p,
                                                            const ecma_builtin_string_text_t *text_p,
                                                            lit_utf8_byte_count_t start,
                                                            lit_utf8_byte_count_t end)
{
  ZORVY_ASSERT (start <= end && end <= text_p->size);

  if (start != end)
  {
    ecma_builtin_string_builder_append_bytes (result_p, text_p->chars_p + start, end - start);
  }
}

/* The match at or after the current search point: a match array, null, or the error mark;
 * fills match_start and match_end, and their byte offsets. */
static ecma_value_t
ecma_builtin_string_prototype_object_replace_match (ecma_string_replace_context_t *context_p)
{
  context_p->match_start = 0;
  context_p->match_end = 0;

  if (context_p->is_regexp)
  {
    /* One run for the whole loop: each exec starts from where the last one ended. */
    if (!context_p->has_run)
    {
      // The run is set up at the first match attempt, which comes after the replacement value has
      // been converted. If this fails, has_run stays false and the cleanup leaves the run alone.
      const ecma_value_t init_value = ecma_regexp_run_init (&context_p->run,
                                                            ecma_get_object_from_value (context_p->search_value),
                                                            ecma_get_string_from_value (context_p->input_string));

      if (ecma_is_value_error_mark (init_value))
      {
        return init_value;
      }
      context_p->has_run = true;
    }

    ecma_regexp_match_t match;
    const ecma_value_t match_value = ecma_regexp_run_exec (&context_p->run, false, &match);

    // Null or the error mark skips this block and leaves both match positions at 0, so callers
    // must look at the returned value before using them.
    if (ecma_is_value_object (match_value))
    {
      // The run points into its own view of the subject, so its pointers are turned into offsets.
      // Those hold equally in input_text, which covers the same string.
      const lit_utf8_octet_t *input_start_p = context_p->run.ctx.input_start_p;
      context_p->match_start = match.start_index;
      context_p->match_end = match.end_index;
      context_p->match_start_offset = (lit_utf8_byte_count_t) (match.start_p - input_start_p);
      context_p->match_end_offset = (lit_utf8_byte_count_t) (match.end_p - input_start_p);

      ZORVY_ASSERT (context_p->match_start <= context_p->match_end
                    && context_p->match_end <= context_p->input_length);
    }
    return match_value;
  }

  ecma_length_t position;

  // A string search always looks from position 0 and is made once, since is_global is set only for
  // a RegExp. Only the first occurrence is therefore replaced.
  if (!ecma_builtin_helper_string_find_index (ecma_get_string_from_value (context_p->input_string),
                                              ecma_get_string_from_value (context_p->search_value),
                                              true,
                                              0,
                                              &position))
  {
    return ECMA_VALUE_JS_NULL;
  }

  // Both seeks move the cursor forwards only. If the subject is a, U+03A9, b, c and the search is
  // bc, the positions are 2 and 4 and the offsets 3 and 5.
  context_p->match_start = position;
  context_p->match_end = position + ecma_string_get_length (ecma_get_string_from_value (context_p->search_value));
  context_p->match_start_offset =
    ecma_builtin_string_cursor_seek (&context_p->input_text, &context_p->cursor, context_p->match_start);
  context_p->match_end_offset =
    ecma_builtin_string_cursor_seek (&context_p->input_text, &context_p->cursor, context_p->match_end);
  // Builds a match array like that of a regexp without captures, holding just the matched text, so
  // the expansion code needs no separate case for string searches.
  return ecma_op_create_array_object (&context_p->search_value, 1, false);
}

/* Element index of a match array, appended unless undefined. */
static void
ecma_builtin_string_prototype_replace_append_element (ecma_builtin_string_builder_t *result_p,
                                                      ecma_object_t *match_p,
                                                      uint32_t index)
{
  // A capture that took no part in the match is undefined and adds nothing, not even the word
  // undefined.
  const ecma_value_t element_value = ecma_builtin_string_prototype_get_element (match_p, index);

  /* a fresh match array holds only strings and undefined */
  ZORVY_ASSERT (ecma_is_value_string (element_value) || ecma_is_value_undefined (element_value));

  if (ecma_is_value_string (element_value))
  {
    ecma_builtin_string_builder_append_string (result_p, ecma_get_string_from_value (element_value));
  }
  ecma_free_value (element_value);
}

// Passes the replace function the matched text, the captures, the match position and the whole
// subject. Matching (a)(b) in xab gives an array of length 3 and so five arguments: ab, a, b, 1
// and xab. What the function returns is converted to a string and appended.
static ecma_value_t
ecma_builtin_string_prototype_replace_call_function (ecma_string_replace_context_t *context_p,
                                                     ecma_object_t *match_p,
                                                     uint32_t match_length)
{
  const uint32_t arguments_number = match_length + 2;
  const size_t block_size = (size_t) arguments_number * sizeof (ecma_value_t);
  ecma_value_t *arguments_p = (ecma_value_t *) zmem_heap_alloc_block (block_size);

  for (uint32_t i = 0; i < match_length; i++)
  {
    arguments_p[i] = ecma_builtin_string_prototype_get_element (match_p, i);
    ZORVY_ASSERT (!ecma_is_value_error_mark (arguments_p[i]));
  }

  arguments_p[match_length] = ecma_make_uint32_value (context_p->match_start);
  arguments_p[match_length + 1] = ecma_copy_value (context_p->input_string);

  const ecma_value_t call_value =
    ecma_op_function_call (context_p->replace_fn_p, ECMA_VALUE_UNDEFINED, arguments_p, arguments_number);

  // Each slot holds its own reference, so all are freed whatever the call returned. This happens
  // before the error test so that no path keeps the block.
  for (uint32_t i = 0; i < arguments_number; i++)
  {
    ecma_free_value (arguments_p[i]);
  }
  zmem_heap_free_block (arguments_p, block_size);

  if (ecma_is_value_error_mark (call_value))
  {
    return call_value;
  }

  // The function may return any value, and the conversion itself can fail. The call result is
  // released before that is tested.
  const ecma_value_t string_value = ecma_op_to_string (call_value);
  ecma_free_value (call_value);

  if (ecma_is_value_error_mark (string_value))
  {
    return string_value;
  }

  ecma_builtin_string_builder_append_string (&context_p->result, ecma_get_string_from_value (string_value));
  ecma_free_value (string_value);
  return ECMA_VALUE_EMPTY;
}

/* Appends the replacement of one match; returns empty or the error mark. */
static ecma_value_t
ecma_builtin_string_prototype_object_replace_get_string (ecma_string_replace_context_t *context_p,
                                                         ecma_object_t *match_p)
{
  // The length is the whole match plus the captures, hence at least 1. It decides which dollar
  // references in the replacement text are valid.
  const ecma_value_t length_value = ecma_op_object_get_by_magic_id (match_p, LIT_MAGIC_STRING_LENGTH);
  ZORVY_ASSERT (ecma_is_value_number (length_value));
  const uint32_t match_length = ecma_number_to_uint32 (ecma_get_number_from_value (length_value));
  ecma_free_value (length_value);
  ZORVY_ASSERT (match_length >= 1);

  if (context_p->replace_is_function)
  {
    return ecma_builtin_string_prototype_replace_call_function (context_p, match_p, match_length);
  }

  ecma_builtin_string_builder_t *result_p = &context_p->result;
  const ecma_builtin_string_text_t *input_p = &context_p->input_text;
  const lit_utf8_octet_t *curr_p = context_p->replace_text_pos_p;
  const lit_utf8_octet_t *const end_p = curr_p + context_p->replace_text_size;
  // Literal bytes are not copied one at a time: they stay between run_start_p and the current
  // position until a reference or the end of the text forces them out in one append.
  const lit_utf8_octet_t *run_start_p = curr_p;

  while (curr_p < end_p)
  {
    // Scanning by bytes works because an ASCII byte never occurs inside a longer CESU-8 unit. A
    // dollar sign as the last byte has nothing to refer to and stays literal.
    if (*curr_p != LIT_CHAR_DOLLAR_SIGN || curr_p + 1 >= end_p)
    {
      curr_p++;
      continue;
    }

    const lit_utf8_octet_t next = curr_p[1];
    const lit_utf8_octet_t *dollar_p = curr_p;
    size_t consumed = 2;

    if (next == LIT_CHAR_DOLLAR_SIGN)
    {
      /* the first "$" stays in the run, the second is dropped */
      ecma_builtin_string_builder_append_bytes (result_p, run_start_p, (size_t) (dollar_p + 1 - run_start_p));
      curr_p += 2;
      run_start_p = curr_p;
      continue;
    }

    if (next == LIT_CHAR_AMPERSAND)
    {
      ecma_builtin_string_builder_append_bytes (result_p, run_start_p, (size_t) (dollar_p - run_start_p));
      ecma_builtin_string_prototype_replace_append_element (result_p, match_p, 0);
    }
    else if (next == LIT_CHAR_GRAVE_ACCENT)
    {
      // A dollar sign with a grave accent inserts the part of the subject before the match,
      // counted from the very beginning and not from the previous match.
      ecma_builtin_string_builder_append_bytes (result_p, run_start_p, (size_t) (dollar_p - run_start_p));
      ecma_builtin_string_prototype_object_replace_append_substr (result_p,
                                                                  input_p,
                                                                  0,
                                                                  context_p->match_start_offset);
    }
    else if (next == LIT_CHAR_SINGLE_QUOTE)
    {
      // A dollar sign with a single quote inserts everything after the match to the end of the
      // subject, even parts where later matches will be found.
      ecma_builtin_string_builder_append_bytes (result_p, run_start_p, (size_t) (dollar_p - run_start_p));
      ecma_builtin_string_prototype_object_replace_append_substr (result_p,
                                                                  input_p,
                                                                  context_p->match_end_offset,
                                                                  input_p->size);
    }
    else if (next >= LIT_CHAR_0 && next <= LIT_CHAR_9)
    {
      const uint32_t first_digit = (uint32_t) (next - LIT_CHAR_0);
      uint32_t capture_index = 0;

      // A first digit that names no capture leaves the reference literal. A zero passes this test
      // because it may begin a two-digit form such as 01.
      if (first_digit < match_length)
      {
        // With at most nine captures no two-digit number from 10 up can be valid, so a non-zero
        // digit stands alone and a digit after it is plain text.
        if (first_digit != 0 && match_length <= 10)
        {
          capture_index = first_digit;
        }
        else
        {
          if (curr_p + 2 < end_p && curr_p[2] >= LIT_CHAR_0 && curr_p[2] <= LIT_CHAR_9)
          {
            const uint32_t two_digits = first_digit * 10 + (uint32_t) (curr_p[2] - LIT_CHAR_0);

            // Two digits win when they name a capture. With 11 captures match_length is 12: the
            // digits 11 select capture 11 and use three bytes, while 12 is out of range, so
            // capture 1 is inserted and the 2 stays as text. The digits 01 select capture 1, and
            // 00 selects nothing.
            if (two_digits > 0 && two_digits < match_length)
            {
              capture_index = two_digits;
              consumed = 3;
            }
          }

          if (capture_index == 0)
          {
            capture_index = first_digit;
          }
        }
      }

      if (capture_index == 0)
      {
        // Only the dollar sign is passed over and run_start_p does not move, so it goes out with
        // the next literal run.
        curr_p++; /* the "$" stays literal */
        continue;
      }

      ZORVY_ASSERT (capture_index >= 1 && capture_index < match_length);
      ecma_builtin_string_builder_append_bytes (result_p, run_start_p, (size_t) (dollar_p - run_start_p));
      ecma_builtin_string_prototype_replace_append_element (result_p, match_p, capture_index);
    }
    else
    {
      curr_p++;
      continue;
    }

    curr_p += consumed;
    run_start_p = curr_p;
  }

  // Flushes the literal bytes after the last reference, which is the entire text if there was
  // none.
  ecma_builtin_string_builder_append_bytes (result_p, run_start_p, (size_t) (end_p - run_start_p));
  return ECMA_VALUE_EMPTY;
}

// Alternates between the subject's text up to a match and the replacement for that match, then
// adds the rest of the subject. Replacing each X in aXbX by a hyphen appends a, -, b, - and an
// empty tail. The caller releases the run and the builder, on errors too.
static ecma_value_t
ecma_builtin_string_prototype_object_replace_loop (ecma_string_replace_context_t *context_p)
{
  ecma_length_t previous_end = 0;
  lit_utf8_byte_count_t previous_end_offset = 0;
  bool is_retry = false;

  while (true)
  {
    const ecma_value_t match_value = ecma_builtin_string_prototype_object_replace_match (context_p);

    if (ecma_is_value_error_mark (match_value))
    {
      return match_value;
    }

    if (ecma_is_value_null (match_value))
    {
      break;
    }

    ZORVY_ASSERT (ecma_is_value_object (match_value));
    ecma_object_t *match_p = ecma_get_object_from_value (match_value);

    /* A replace function moved lastIndex back: the search resumes where the
     * previous match ended, as though the matches had been found first. */
    if (context_p->match_start < previous_end)
    {
      ecma_deref_object (match_p);

      // The search was already restarted once from previous_end and still came out before it.
      // Raising an error keeps this from repeating for ever.
      if (is_retry)
      {
        return ecma_raise_type_error (NULL);
      }

      const ecma_value_t completion =
        ecma_builtin_string_prototype_put_last_index (ecma_get_object_from_value (context_p->search_value),
                                                      (ecma_number_t) previous_end);

      if (ecma_is_value_error_mark (completion))
      {
        return completion;
      }

      // Cleared again after a match that is accepted, so each later setback gets its own single
      // retry.
      is_retry = true;
      continue;
    }

    is_retry = false;

    // The gap since the previous match goes in before the replacement. Its bounds are in order
    // because earlier matches were turned away above.
    ecma_builtin_string_prototype_object_replace_append_substr (&context_p->result,
                                                                &context_p->input_text,
                                                                previous_end_offset,
                                                                context_p->match_start_offset);

    const ecma_value_t completion = ecma_builtin_string_prototype_object_replace_get_string (context_p, match_p);
    // Released before the result is examined, so an error cannot leave the match array behind.
    ecma_deref_object (match_p);

    if (ecma_is_value_error_mark (completion))
    {
      return completion;
    }

    previous_end = context_p->match_end;
    previous_end_offset = context_p->match_end_offset;

    // An empty match leaves the search point where it is, so lastIndex is moved on by one unit or
    // the same match would be found again. Replacing every empty match in ab by a hyphen matches
    // at 0, 1 and 2 and gives -a-b-.
    if (context_p->is_global && context_p->match_start == context_p->match_end)
    {
      if (context_p->match_end == context_p->input_length)
      {
        // No position is left after an empty match at the end, so the loop is stopped through this
        // flag.
        context_p->is_global = false;
      }
      else
      {
        const ecma_value_t put_completion =
          ecma_builtin_string_prototype_put_last_index (ecma_get_object_from_value (context_p->search_value),
                                                        (ecma_number_t) context_p->match_end + 1);

        if (ecma_is_value_error_mark (put_completion))
        {
          return put_completion;
        }
      }
    }

    if (!context_p->is_global)
    {
      break;
    }
  }

  // With no match at all previous_end_offset is still 0 and the whole subject is copied.
  ecma_builtin_string_prototype_object_replace_append_substr (&context_p->result,
                                                              &context_p->input_text,
                                                              previous_end_offset,
                                                              context_p->input_text.size);
  return ECMA_VALUE_EMPTY;
}

static ecma_value_t
ecma_builtin_string_prototype_object_replace_main (ecma_string_replace_context_t *context_p,
                                                   ecma_value_t replace_value)
{
  // A callable value is used as it is and called once per match. Other values are converted to a
  // string once, before the first match is looked for.
  if (ecma_op_is_callable (replace_value))
  {
    context_p->replace_is_function = true;
    context_p->replace_fn_p = ecma_get_object_from_value (replace_value);
    return ecma_builtin_string_prototype_object_replace_loop (context_p);
  }

  const ecma_value_t replace_text_value = ecma_op_to_string (replace_value);

  if (ecma_is_value_error_mark (replace_text_value))
  {
    return replace_text_value;
  }

  context_p->replace_text_p = ecma_get_string_from_value (replace_text_value);
  context_p->replace_text_flags = 0;
  context_p->replace_text_pos_p =
    ecma_string_get_chars (context_p->replace_text_p, &context_p->replace_text_size, &context_p->replace_text_flags);

  const ecma_value_t completion = ecma_builtin_string_prototype_object_replace_loop (context_p);

  // The bytes are read for each match, so they can go only after the loop has ended, whether or
  // not it failed. The string is released after them, as they may point into it.
  if (context_p->replace_text_flags & ECMA_STRING_CHARS_HEAP_COPY)
  {
    zmem_heap_free_block ((void *) context_p->replace_text_pos_p, context_p->replace_text_size);
  }
  ecma_deref_ecma_string (context_p->replace_text_p);
  return completion;
}

static ecma_value_t
ecma_builtin_string_prototype_object_replace (ecma_string_t *string_p,
                                              ecma_value_t search_value,
                                              ecma_value_t replace_value)
{
  // The context starts out uninitialised, so fields that are read before the loop sets them get a
  // value here. The run stays unset until has_run says otherwise.
  ecma_string_replace_context_t context;
  context.is_regexp = false;
  context.is_global = false;
  context.replace_is_function = false;
  // Wraps the string without taking a reference, so this value must not be freed here.
  context.input_string = ecma_make_string_value (string_p);
  context.input_length = ecma_string_get_length (string_p);
  context.match_start = 0;
  context.match_end = 0;
  context.replace_fn_p = NULL;
  context.replace_text_p = NULL;
  context.replace_text_pos_p = NULL;
  context.replace_text_size = 0;
  context.replace_text_flags = 0;
  context.cursor.position = 0;
  context.cursor.offset = 0;
  context.match_start_offset = 0;
  context.match_end_offset = 0;
  context.has_run = false;

  if (ecma_builtin_string_prototype_is_regexp (search_value))
  {
    ecma_object_t *regexp_p = ecma_get_object_from_value (search_value);
    const ecma_value_t global_value = ecma_op_object_get_by_magic_id (regexp_p, LIT_MAGIC_STRING_GLOBAL);
    ZORVY_ASSERT (ecma_is_value_boolean (global_value));

    context.is_regexp = true;
    context.is_global = ecma_is_value_true (global_value);
    // The extra reference keeps the RegExp object alive while a replace function or a conversion
    // runs script code.
    context.search_value = ecma_copy_value (search_value);

    // A global replacement begins at the start of the subject whatever lastIndex held before.
    if (context.is_global)
    {
      const ecma_value_t completion = ecma_builtin_string_prototype_put_last_index (regexp_p, 0);

      if (ecma_is_value_error_mark (completion))
      {
        // The text view and the builder do not exist yet, so the search value is all there is to
        // release.
        ecma_free_value (context.search_value);
        return completion;
      }
    }
  }
  else
  {
    context.search_value = ecma_op_to_string (search_value);

    if (ecma_is_value_error_mark (context.search_value))
    {
      return context.search_value;
    }
  }

  // Set up after the steps that can return early, so those returns have no view to free.
  ecma_builtin_string_text_init (&context.input_text, string_p);
  ecma_builtin_string_builder_init (&context.result, context.input_text.size);

  const ecma_value_t completion = ecma_builtin_string_prototype_object_replace_main (&context, replace_value);

  if (context.has_run)
  {
    ecma_regexp_run_free (&context.run);
  }
  ecma_builtin_string_text_free (&context.input_text);
  ecma_free_value (context.search_value);

  // On failure the partial text is thrown away; otherwise finalize takes the block over. One of
  // the two must run for the builder to let go of its memory.
  if (ecma_is_value_error_mark (completion))
  {
    ecma_builtin_string_builder_free (&context.result);
    return completion;
  }

  return ecma_builtin_string_builder_finalize (&context.result);
}

/* ------------------------------------------------- match, search, split */

/* The argument itself when it is a RegExp object, else a new RegExp made from it. */
static ecma_value_t
ecma_builtin_string_prototype_get_regexp (ecma_value_t arg)
{
  if (ecma_builtin_string_prototype_is_regexp (arg))
  {
    // Copied so that the caller owns a reference whichever way the object was obtained and can
    // release it without asking.
    return ecma_copy_value (arg);
  }

  return ecma_builtin_regexp_dispatch_construct (&arg, 1);
}

// Collects the matched text of each match into an array and returns null if there was none.
// Progress is followed through lastIndex, read back from the object after each exec and compared
// with its previous value.
static ecma_value_t
ecma_builtin_string_prototype_object_match_loop (ecma_object_t *regexp_p, ecma_regexp_run_t *run_p)
{
  ecma_object_t *array_p = ecma_builtin_string_prototype_new_array ();
  ecma_number_t previous_index = 0;
  uint32_t n = 0;
  ecma_value_t completion;

  while (true)
  {
    /* The exec step without its match array, which no script sees here. */
    ecma_regexp_match_t match;
    const ecma_value_t match_value = ecma_regexp_run_exec_match (run_p, false, &match);

    if (ecma_is_value_error_mark (match_value))
    {
      ecma_deref_object (array_p);
      return match_value;
    }

    if (ecma_is_value_false (match_value))
    {
      break;
    }

    const ecma_value_t last_index_value = ecma_op_object_get_by_magic_id (regexp_p, LIT_MAGIC_STRING_LAST_INDEX);
    ecma_number_t this_index = 0;

    // A failed read is passed along as it is, and a value that was read is converted to a number.
    // The free that follows covers both cases.
    completion = ecma_is_value_error_mark (last_index_value) ? last_index_value
                                                              : ecma_get_number (last_index_value, &this_index);
    ecma_free_value (last_index_value);

    if (!ecma_is_value_error_mark (completion))
    {
      // An unchanged lastIndex means an empty match, which would be found again for ever, so the
      // index is pushed on by one. For ab and an empty pattern the matches at 0, 1 and 2 push it
      // to 1, 2 and 3, and the next exec finds nothing: three empty strings.
      if (this_index == previous_index)
      {
        previous_index = this_index + 1;
        completion = ecma_builtin_string_prototype_put_last_index (regexp_p, previous_index);
      }
      else
      {
        previous_index = this_index;
      }
    }

    if (ecma_is_value_error_mark (completion))
    {
      ecma_deref_object (array_p);
      return completion;
    }

    // Group 0 is the whole match. The captures of a global match do not appear in the result.
    const ecma_value_t matched_value = ecma_regexp_run_capture (run_p, 0);
    ecma_builtin_string_prototype_define_index (array_p, n, matched_value);
    ecma_free_value (matched_value);
    n++;
  }

  // Without a match the array made at the start is dropped, as the result is null and not an empty
  // array.
  if (n == 0)
  {
    ecma_deref_object (array_p);
    return ECMA_VALUE_JS_NULL;
  }

  return ecma_make_object_value (array_p);
}

// Resets lastIndex before setting up the run, so matching begins at the start of the subject. The
// run is freed here in every case once its setup has succeeded, and the loop does not touch its
// ownership.
static ecma_value_t
ecma_builtin_string_prototype_object_match_global (ecma_object_t *regexp_p, ecma_string_t *input_p)
{
  ecma_value_t completion = ecma_builtin_string_prototype_put_last_index (regexp_p, 0);

  if (ecma_is_value_error_mark (completion))
  {
    return completion;
  }

  /* One run for the whole loop: each exec starts from where the last one ended. */
  ecma_regexp_run_t run;
  completion = ecma_regexp_run_init (&run, regexp_p, input_p);

  if (ecma_is_value_error_mark (completion))
  {
    return completion;
  }

  const ecma_value_t result = ecma_builtin_string_prototype_object_match_loop (regexp_p, &run);
  ecma_regexp_run_free (&run);
  return result;
}

// The global flag picks the result: a global RegExp gives a plain array of all matched texts,
// another gives the match array of a single exec with its captures. An argument that is no RegExp
// is made into one first.
static ecma_value_t
ecma_builtin_string_prototype_object_match (ecma_string_t *string_p, ecma_value_t arg)
{
  const ecma_value_t regexp_value = ecma_builtin_string_prototype_get_regexp (arg);

  if (ecma_is_value_error_mark (regexp_value))
  {
    return regexp_value;
  }

  ecma_object_t *regexp_p = ecma_get_object_from_value (regexp_value);
  const ecma_value_t global_value = ecma_op_object_get_by_magic_id (regexp_p, LIT_MAGIC_STRING_GLOBAL);
  ZORVY_ASSERT (ecma_is_value_boolean (global_value));

  const ecma_value_t input_value = ecma_make_string_value (string_p);
  ecma_value_t ret_value;

  if (ecma_is_value_true (global_value))
  {
    ret_value = ecma_builtin_string_prototype_object_match_global (regexp_p, string_p);
  }
  else
  {
    ret_value = ecma_regexp_exec_helper (regexp_value, input_value, false);
  }

  // Gives back the reference from get_regexp, which was either a copy of the argument or the only
  // one to a new object.
  ecma_deref_object (regexp_p);
  return ret_value;
}

static ecma_value_t
ecma_builtin_string_prototype_object_search (ecma_string_t *string_p, ecma_value_t arg)
{
  const ecma_value_t regexp_value = ecma_builtin_string_prototype_get_regexp (arg);

  if (ecma_is_value_error_mark (regexp_value))
  {
    return regexp_value;
  }

  const ecma_value_t match_value = ecma_regexp_exec_helper (regexp_value, ecma_make_string_value (string_p), true);
  ecma_free_value (regexp_value);

  if (!ecma_is_value_object (match_value))
  {
    // Null means not found and becomes -1. A value that is neither an object nor null is the error
    // mark and goes out unchanged.
    return ecma_is_value_null (match_value) ? ecma_make_integer_value (-1) : match_value;
  }

  ecma_object_t *match_p = ecma_get_object_from_value (match_value);
  // The position is read from the match array's index property before the array is released.
  const ecma_value_t index_value = ecma_op_object_get_by_magic_id (match_p, LIT_MAGIC_STRING_INDEX);
  ecma_deref_object (match_p);
  return index_value;
}


/* First occurrence of the bytes of a non-empty needle at or after offset from; a lead byte can only
 * match a lead byte, so every byte match starts on a code unit. */
static bool
ecma_builtin_string_prototype_find_bytes (const ecma_builtin_string_text_t *text_p,
                                          lit_utf8_byte_count_t from,
                                          const ecma_builtin_string_text_t *needle_p,
                                          lit_utf8_byte_count_t *found_p)
{
  // Returns true with the offset in found_p, or false with found_p untouched. An empty needle must
  // be handled by the caller, as its first byte is read here.
  ZORVY_ASSERT (needle_p->size > 0 && from <= text_p->size);

  const lit_utf8_octet_t *const base_p = text_p->chars_p;
  const lit_utf8_octet_t first = needle_p->chars_p[0];
  lit_utf8_byte_count_t offset = from;

  // The offset never exceeds the text size, so the unsigned difference cannot wrap, and the loop
  // ends once too few bytes are left for the needle.
  while (text_p->size - offset >= needle_p->size)
  {
    // The last offset where the needle still fits. For a 5-byte text abcab, the needle ab and an
    // offset of 1, it is 3, so memchr looks at the three bytes from 1 to 3 and finds the a at 3.
    const lit_utf8_byte_count_t last_start = text_p->size - needle_p->size;
    const lit_utf8_octet_t *hit_p =
      (const lit_utf8_octet_t *) memchr (base_p + offset, first, (size_t) (last_start - offset) + 1);

    if (hit_p == NULL)
    {
      return false;
    }

    offset = (lit_utf8_byte_count_t) (hit_p - base_p);

    // The first byte is already known to match. A needle of one byte compares zero further bytes
    // and so counts as found.
    if (memcmp (hit_p + 1, needle_p->chars_p + 1, needle_p->size - 1) == 0)
    {
      *found_p = offset;
      return true;
    }

    // This may step into the middle of a unit, but the next memchr looks for a lead byte and skips
    // past the rest of it.
    offset++;
  }

  return false;
}

/* Splitting at a string separator works on byte offsets alone. */
static void
ecma_builtin_string_prototype_split_by_string (ecma_object_t *array_p,
                                               const ecma_builtin_string_text_t *text_p,
                                               ecma_string_t *separator_p,
                                               uint32_t limit)
{
  ecma_builtin_string_text_t separator;
  ecma_builtin_string_text_init (&separator, separator_p);

  // The text must not be empty; the caller deals with that case. Splitting a,b, at the comma takes
  // a and b in the loop, and the tail after the last comma adds an empty third piece.
  lit_utf8_byte_count_t piece_start = 0;
  lit_utf8_byte_count_t search_pos = 0;
  uint32_t n = 0;
  bool last_empty = false;

  while (search_pos < text_p->size && n < limit)
  {
    lit_utf8_byte_count_t piece_end;

    if (separator.size == 0)
    {
      /* an empty separator splits after every code unit */
      piece_end = search_pos + ecma_builtin_string_unit_size (text_p->chars_p[search_pos]);
      last_empty = true;
    }
    else if (ecma_builtin_string_prototype_find_bytes (text_p, search_pos, &separator, &piece_end))
    {
      last_empty = false;
    }
    else
    {
      break;
    }

    const ecma_value_t piece_value = ecma_builtin_string_prototype_bytes_to_value (text_p, piece_start, piece_end);
    ecma_builtin_string_prototype_define_index (array_p, n, piece_value);
    ecma_free_value (piece_value);
    n++;

    // Both positions skip the separator, so matches never overlap. An empty separator adds
    // nothing, and the next piece starts right where this one ended.
    piece_start = piece_end + separator.size;
    search_pos = piece_start;
  }

  // The tail is added only if the limit leaves room. After an empty separator each unit is already
  // a piece of its own, so ab gives a and b without a trailing empty string.
  if (n < limit && !last_empty)
  {
    const ecma_value_t piece_value = ecma_builtin_string_prototype_bytes_to_value (text_p, piece_start, text_p->size);
    ecma_builtin_string_prototype_define_index (array_p, n, piece_value);
    ecma_free_value (piece_value);
  }

  ecma_builtin_string_text_free (&separator);
}


/* Splitting at a regexp: a match is tried at each position in turn, anchored
 * there (not searched for further on), against the whole input, so that "^",
 * "\b" and lookaheads see it as it is; positions carry their byte offsets. */
static ecma_value_t
ecma_builtin_string_prototype_split_by_regexp (ecma_object_t *array_p,
                                               ecma_string_t *string_p,
                                               ecma_object_t *regexp_p,
                                               uint32_t limit)
{
  ecma_regexp_run_t run;
  const ecma_value_t init_value = ecma_regexp_run_init (&run, regexp_p, string_p);
  // Borrows the caller's string, so this value is not freed here.
  const ecma_value_t string_value = ecma_make_string_value (string_p);

  if (ecma_is_value_error_mark (init_value))
  {
    /* An object of class RegExp without a program: its attempts fail, which
     * counts as a match on the empty input and as none elsewhere. */
    ecma_builtin_string_prototype_drop_pending_error ();

    if (!ecma_string_is_empty (string_p))
    {
      ecma_builtin_string_prototype_define_index (array_p, 0, string_value);
    }
    return ECMA_VALUE_EMPTY;
  }

  const ecma_length_t length = run.input_length;
  const lit_utf8_octet_t *const input_start_p = run.ctx.input_start_p;
  // The run counts two entries per group, and group 0 is the whole match. The captures to insert
  // are therefore 1 up to this number, not included.
  const uint32_t num_of_groups = run.ctx.num_of_captures / 2;
  ecma_value_t ret_value = ECMA_VALUE_EMPTY;
  ecma_regexp_match_t match;

  // An empty input has no position for the main loop to try. If the regexp matches it the result
  // stays an empty array, otherwise it holds one empty string.
  if (length == 0)
  {
    ret_value = ecma_regexp_run_match_at (&run, 0, input_start_p, &match);

    if (ecma_is_value_false (ret_value))
    {
      ecma_builtin_string_prototype_define_index (array_p, 0, string_value);
    }
    ecma_regexp_run_free (&run);
    return ecma_is_value_error_mark (ret_value) ? ret_value : ECMA_VALUE_EMPTY;
  }

  // p is the end of the last match, where the next piece begins, and q is the position being
  // tried, never before p. Each has a byte pointer that must move with it.
  ecma_length_t p = 0;
  const lit_utf8_octet_t *p_ptr = input_start_p;
  ecma_length_t q = 0;
  const lit_utf8_octet_t *q_ptr = input_start_p;
  uint32_t n = 0;

  while (q < length)
  {
    ret_value = ecma_regexp_run_match_at (&run, q, q_ptr, &match);

    if (ecma_is_value_error_mark (ret_value))
    {
      break;
    }

    /* No match here, or an empty one right after the last piece: try the next unit. */
    if (ecma_is_value_false (ret_value) || match.end_index == p)
    {
      // Both forms of the position advance by one unit. With ab and an empty pattern, position 0
      // is skipped, position 1 cuts off a, and b is left as the tail.
      q_ptr += ecma_builtin_string_unit_size (*q_ptr);
      q++;
      continue;
    }

    const ecma_value_t piece_value = ecma_make_string_value (
      ecma_new_ecma_string_from_utf8 (p_ptr, (lit_utf8_byte_count_t) (q_ptr - p_ptr)));
    ecma_builtin_string_prototype_define_index (array_p, n, piece_value);
    ecma_free_value (piece_value);

    // Checked before the captures are added, since they count towards the limit as well.
    if (++n == limit)
    {
      break;
    }

    p = match.end_index;
    p_ptr = match.end_p;

    // Captures go in between the pieces: a1b split at (\d) gives a, 1, b. A group that did not
    // take part still uses up an element.
    for (uint32_t i = 1; i < num_of_groups && n < limit; i++)
    {
      const ecma_value_t capture_value = ecma_regexp_run_capture (&run, i);
      ecma_builtin_string_prototype_define_index (array_p, n, capture_value);
      ecma_free_value (capture_value);
      n++;
    }

    if (n == limit)
    {
      break;
    }

    // The accepted match ended after the old p, so q moves forward here and the loop is bound to
    // end.
    q = p;
    q_ptr = p_ptr;
  }

  // The tail belongs to the result only when the whole input was tried. Leaving the loop at the
  // limit keeps q below length, so this test also keeps the array from growing past the limit.
  if (q >= length && !ecma_is_value_error_mark (ret_value))
  {
    const lit_utf8_octet_t *const input_end_p = run.ctx.input_end_p;
    const ecma_value_t piece_value = ecma_make_string_value (
      ecma_new_ecma_string_from_utf8 (p_ptr, (lit_utf8_byte_count_t) (input_end_p - p_ptr)));
    ecma_builtin_string_prototype_define_index (array_p, n, piece_value);
    ecma_free_value (piece_value);
  }

  ecma_regexp_run_free (&run);
  return ecma_is_value_error_mark (ret_value) ? ret_value : ECMA_VALUE_EMPTY;
}

// Settles the limit and the special cases first, then hands the work to the string or the regexp
// splitter. The limit is converted before the separator, in an order scripts can observe. The
// result array exists early, so later error paths must release it.
static ecma_value_t
ecma_builtin_string_prototype_object_split (ecma_string_t *string_p, ecma_value_t separator, ecma_value_t limit)
{
  uint32_t limit_number = UINT32_MAX;

  if (!ecma_is_value_undefined (limit))
  {
    ecma_number_t limit_num;
    const ecma_value_t conversion = ecma_get_number (limit, &limit_num);

    if (ecma_is_value_error_mark (conversion))
    {
      return conversion;
    }

    // The conversion wraps modulo 2^32, so a limit of -1 becomes 4294967295 and in effect sets no
    // bound.
    limit_number = ecma_number_to_uint32 (limit_num);
  }

  ecma_object_t *array_p = ecma_builtin_string_prototype_new_array ();

  if (limit_number == 0)
  {
    return ecma_make_object_value (array_p);
  }

  const ecma_value_t string_value = ecma_make_string_value (string_p);

  // Without a separator the array holds the whole string as its one element.
  if (ecma_is_value_undefined (separator))
  {
    ecma_builtin_string_prototype_define_index (array_p, 0, string_value);
    return ecma_make_object_value (array_p);
  }

  if (ecma_builtin_string_prototype_is_regexp (separator))
  {
    const ecma_value_t completion = ecma_builtin_string_prototype_split_by_regexp (array_p,
                                                                                   string_p,
                                                                                   ecma_get_object_from_value (separator),
                                                                                   limit_number);

    if (ecma_is_value_error_mark (completion))
    {
      ecma_deref_object (array_p);
      return completion;
    }
    return ecma_make_object_value (array_p);
  }

  const ecma_value_t separator_value = ecma_op_to_string (separator);

  if (ecma_is_value_error_mark (separator_value))
  {
    ecma_deref_object (array_p);
    return separator_value;
  }

  ecma_string_t *separator_p = ecma_get_string_from_value (separator_value);

  // An empty subject has nothing to search. An empty separator leaves the array empty, and another
  // one gives a single empty string.
  if (ecma_string_is_empty (string_p))
  {
    if (!ecma_string_is_empty (separator_p))
    {
      ecma_builtin_string_prototype_define_index (array_p, 0, string_value);
    }
  }
  else
  {
    ecma_builtin_string_text_t text;
    ecma_builtin_string_text_init (&text, string_p);
    ecma_builtin_string_prototype_split_by_string (array_p, &text, separator_p, limit_number);
    ecma_builtin_string_text_free (&text);
  }

  ecma_deref_ecma_string (separator_p);
  return ecma_make_object_value (array_p);
}

/* --------------------------------------------------------------- dispatch */

static ecma_value_t
ecma_builtin_string_prototype_routines (uint16_t builtin_routine_id,
                                        ecma_value_t this_arg,
                                        const ecma_value_t arguments_list_p[],
                                        uint32_t arguments_number)
{
  // These methods get the this value unconverted: toString and valueOf must refuse other types,
  // and the two index searches pass it to a helper shared between them. The rest go on to the
  // common conversion below.
  switch (builtin_routine_id)
  {
    case ECMA_STRING_PROTOTYPE_ROUTINE_TO_STRING:
    case ECMA_STRING_PROTOTYPE_ROUTINE_VALUE_OF:
    {
      return ecma_builtin_string_prototype_object_to_string (this_arg);
    }
    case ECMA_STRING_PROTOTYPE_ROUTINE_INDEX_OF:
    case ECMA_STRING_PROTOTYPE_ROUTINE_LAST_INDEX_OF:
    {
      return ecma_builtin_helper_string_prototype_object_index_of (
        this_arg,
        ecma_builtin_get_argument (arguments_list_p, arguments_number, 0),
        ecma_builtin_get_argument (arguments_list_p, arguments_number, 1),
        builtin_routine_id == ECMA_STRING_PROTOTYPE_ROUTINE_INDEX_OF);
    }
    default:
    {
      break;
    }
  }

  // Relies on the enum order. Turning unknown ids away here means the this value is not converted
  // for them, and lets the default case below stand for one known routine.
  if (builtin_routine_id < ECMA_STRING_PROTOTYPE_ROUTINE_CONCAT
      || builtin_routine_id > ECMA_STRING_PROTOTYPE_ROUTINE_SUBSTR)
  {
    return ECMA_VALUE_EMPTY;
  }

  /* A string this is its own ToString, and the caller holds it for the whole call. */
  const bool this_is_string = ecma_is_value_string (this_arg);
  const ecma_value_t string_value = this_is_string ? this_arg : ecma_builtin_string_prototype_coerce_this (this_arg);

  if (ecma_is_value_error_mark (string_value))
  {
    return string_value;
  }

  ecma_string_t *string_p = ecma_get_string_from_value_inline (string_value);
  const ecma_value_t arg1 = ecma_builtin_get_argument (arguments_list_p, arguments_number, 0);
  const ecma_value_t arg2 = ecma_builtin_get_argument (arguments_list_p, arguments_number, 1);
  ecma_value_t ret_value;

  switch (builtin_routine_id)
  {
    case ECMA_STRING_PROTOTYPE_ROUTINE_CONCAT:
    {
      // Takes the whole argument list, since its number of arguments is open. The other routines
      // get at most the first two.
      ret_value = ecma_builtin_string_prototype_object_concat (string_p, arguments_list_p, arguments_number);
      break;
    }
    case ECMA_STRING_PROTOTYPE_ROUTINE_SLICE:
    {
      ret_value = ecma_builtin_string_prototype_object_slice (string_p, arg1, arg2);
      break;
    }
    case ECMA_STRING_PROTOTYPE_ROUTINE_CHAR_AT:
    case ECMA_STRING_PROTOTYPE_ROUTINE_CHAR_CODE_AT:
    {
      // The last argument tells the shared routine whether to return the code or the character.
      ret_value = ecma_builtin_string_prototype_object_char_at (string_p,
                                                                arg1,
                                                                builtin_routine_id
                                                                  == ECMA_STRING_PROTOTYPE_ROUTINE_CHAR_CODE_AT);
      break;
    }
    case ECMA_STRING_PROTOTYPE_ROUTINE_LOCALE_COMPARE:
    {
      ret_value = ecma_builtin_string_prototype_object_locale_compare (string_p, arg1);
      break;
    }
    case ECMA_STRING_PROTOTYPE_ROUTINE_MATCH:
    {
      ret_value = ecma_builtin_string_prototype_object_match (string_p, arg1);
      break;
    }
    case ECMA_STRING_PROTOTYPE_ROUTINE_REPLACE:
    {
      ret_value = ecma_builtin_string_prototype_object_replace (string_p, arg1, arg2);
      break;
    }
    case ECMA_STRING_PROTOTYPE_ROUTINE_SEARCH:
    {
      ret_value = ecma_builtin_string_prototype_object_search (string_p, arg1);
      break;
    }
    case ECMA_STRING_PROTOTYPE_ROUTINE_SPLIT:
    {
      ret_value = ecma_builtin_string_prototype_object_split (string_p, arg1, arg2);
      break;
    }
    case ECMA_STRING_PROTOTYPE_ROUTINE_SUBSTRING:
    {
      ret_value = ecma_builtin_string_prototype_object_substring (string_p, arg1, arg2);
      break;
    }
    case ECMA_STRING_PROTOTYPE_ROUTINE_TO_LOWER_CASE:
    case ECMA_STRING_PROTOTYPE_ROUTINE_TO_LOCALE_LOWER_CASE:
    {
      // The locale form shares this call, so the result does not depend on a locale.
      ret_value = ecma_builtin_string_prototype_object_conversion_helper (string_p, true);
      break;
    }
    case ECMA_STRING_PROTOTYPE_ROUTINE_TO_UPPER_CASE:
    case ECMA_STRING_PROTOTYPE_ROUTINE_TO_LOCALE_UPPER_CASE:
    {
      ret_value = ecma_builtin_string_prototype_object_conversion_helper (string_p, false);
      break;
    }
    case ECMA_STRING_PROTOTYPE_ROUTINE_TRIM:
    {
      ret_value = ecma_make_string_value (ecma_string_trim (string_p));
      break;
    }
    default:
    {
      // The range check and the cases above leave substr as the only id that can arrive here.
      ZORVY_ASSERT (builtin_routine_id == ECMA_STRING_PROTOTYPE_ROUTINE_SUBSTR);
      ret_value = ecma_builtin_string_prototype_object_substr (string_p, arg1, arg2);
      break;
    }
  }

  // Only a string made by the conversion is released. A string passed in as the this value still
  // belongs to the caller.
  if (!this_is_string)
  {
    ecma_deref_ecma_string (string_p);
  }
  return ret_value;
}

// Names the dispatcher and the builtin for the template below, which needs both macros defined
// before it is included.
#define ZORVY_BUILTIN_ROUTINES ecma_builtin_string_prototype_routines
#define ZORVY_BUILTIN_NAME string_prototype
#include "ecma-builtin-internal-routines-template.h"
