/* Engine strings: direct and heap forms, canonical construction, references, equality, property names, sizes and comparison. */
#include "ecma-helpers-string.h"

#include <string.h>

#include "ecma-alloc.h"
#include "ecma-helpers-conversion.h"
#include "ecma-helpers-inline.h"
#include "ecma-helpers-number.h"
#include "ecma-helpers.h"
#include "ecma-lcache.h"
#include "ecma-ref-overflow.h"
#include "lit-char-helpers.h"
#include "lit-strings.h"


// Builds and reads the engine's strings. Constructors first look for a form without a text block
// (a built-in text, an array index, a host text) and allocate a heap text otherwise, so one text
// has one form and comparison can often stop at the word or the container. Readers get the bytes
// as a view, whatever the form. Appending extends a heap text in its own block when the caller
// holds the single reference. The context carries the last walk position, the blocks with spare
// room and the parked references, keyed by the string's address, so freeing or moving a string
// must update them.
static_assert (ECMA_STRING_REF_PARK < ECMA_STRING_MAX_REF / ECMA_STRING_REF_ONE);
// The assertion above leaves references in the header after parking. This one makes a refill fit
// on top of the level that triggers it: 1023 + 4096 gives 5119, which has to stay below the full
// count.
static_assert (ECMA_STRING_REF_REFILL_LEVEL + ECMA_STRING_REF_PARK < ECMA_STRING_MAX_REF / ECMA_STRING_REF_ONE);

#define ECMA_STRING_NUMBER_TO_TEXT_BUFFER_SIZE 64u

static inline bool
ecma_string_is_digit (lit_utf8_octet_t byte)
{
  return byte >= LIT_CHAR_0 && byte <= LIT_CHAR_9;
}

/* Decimal digits of a 32-bit unsigned number. */
static inline lit_utf8_byte_count_t
ecma_string_uint32_digit_count (uint32_t number)
{
  // Starting at 1 makes zero one digit; 4294967295 is divided nine times and gives 10.
  lit_utf8_byte_count_t count = 1;

  while (number >= 10)
  {
    number /= 10;
    count++;
  }
  return count;
}

/* Returns true for a number string. */
bool
ecma_string_get_text (const ecma_string_t *string_p, ecma_string_text_t *text_p)
{
  // The view borrows its bytes. For a number they are written into the digits member of *text_p
  // itself, so the view must outlive their use, and a copy of the struct would still point into
  // the first one. For the other forms they last as long as the string's storage.
  ZORVY_ASSERT (string_p != NULL);

  uint32_t number;

  if (ECMA_IS_DIRECT_STRING (string_p))
  {
    const uint32_t value = ECMA_GET_DIRECT_STRING_VALUE (string_p);

    switch (ECMA_GET_DIRECT_STRING_TYPE (string_p))
    {
      case ECMA_DIRECT_STRING_MAGIC_STD:
      {
        text_p->text_p = lit_get_magic_string_utf8 ((lit_magic_string_id_t) value);
        text_p->size = lit_get_magic_string_size ((lit_magic_string_id_t) value);
        // Built-in magic texts are ASCII, so the size serves as the length.
        text_p->length = text_p->size;
        return false;
      }
      case ECMA_DIRECT_STRING_INDEX_IMM:
      {
        number = value;
        break;
      }
      case ECMA_DIRECT_STRING_MAGIC_EX:
      {
        text_p->text_p = lit_get_magic_string_ex_utf8 (value);
        text_p->size = lit_get_magic_string_ex_size (value);
        // A host text may hold characters outside ASCII and its length is not kept, so it is
        // counted on each call.
        text_p->length = lit_utf8_string_length (text_p->text_p, text_p->size);
        return false;
      }
      default:
      {
        ZORVY_UNREACHABLE ();
      }
    }
  }
  else
  {
    switch (ECMA_STRING_GET_CONTAINER (string_p))
    {
      case ECMA_STRING_CONTAINER_HEAP_SHORT_UTF8_STRING:
      {
        text_p->text_p = ECMA_SHORT_STRING_BUFFER_START (string_p);
        text_p->size = string_p->u.utf8_string.size;
        text_p->length = string_p->u.utf8_string.unit_length;
        return false;
      }
      case ECMA_STRING_CONTAINER_HEAP_LONG_UTF8_STRING:
      {
        text_p->text_p = ECMA_LONG_STRING_BUFFER_START (string_p);
        text_p->size = string_p->u.long_utf8_string_size;
        text_p->length = ((const ecma_long_string_t *) string_p)->long_unit_length;
        return false;
      }
      case ECMA_STRING_CONTAINER_BOXED_UINT32:
      {
        number = string_p->u.boxed_uint32;
        break;
      }
      case ECMA_STRING_CONTAINER_MAGIC_STRING_EX:
      {
        text_p->text_p = lit_get_magic_string_ex_utf8 (string_p->u.magic_ex_id);
        text_p->size = lit_get_magic_string_ex_size (string_p->u.magic_ex_id);
        text_p->length = lit_utf8_string_length (text_p->text_p, text_p->size);
        return false;
      }
      default:
      {
        ZORVY_UNREACHABLE ();
      }
    }
  }

  // Both number forms meet here. The digits are ASCII, so one count is both size and length.
  text_p->size = ecma_uint32_to_utf8_string (number, text_p->digits, ECMA_MAX_CHARS_IN_STRINGIFIED_UINT32);
  text_p->length = text_p->size;
  text_p->text_p = text_p->digits;
  return true;
}

/* Byte offset of a code unit in a non-ASCII text.  The walk starts from the
 * nearest of the text's start, its end and the position the last walk over
 * the same string reached, and leaves its own result there, so reading a
 * string forwards, backwards or near one place costs O(1) per unit. */
lit_utf8_byte_count_t
ecma_string_walk_to (const ecma_string_t *string_p, const ecma_string_text_t *text_p, ecma_length_t index)
{
  ZORVY_ASSERT (index <= text_p->length && !ECMA_STRING_IS_ASCII (text_p->size, text_p->length));

  // The start is the first candidate, at a distance of index units. With 100 units, index 90 and a
  // last walk that ended at 95, the distances are 90 from the start, 10 from the end and 5 from
  // the cached position, so the walk steps back five units.
  ecma_length_t position = 0;
  lit_utf8_byte_count_t offset = 0;
  ecma_length_t distance = index;

  if (text_p->length - index < distance)
  {
    position = text_p->length;
    offset = text_p->size;
    distance = text_p->length - index;
  }

  // The entry is matched by address alone. That holds because ecma_destroy_ecma_string clears it
  // and ecma_string_grow moves it along with the text.
  if (ZORVY_CONTEXT (ecma_string_walk_p) == string_p)
  {
    const ecma_length_t cached = ZORVY_CONTEXT (ecma_string_walk_index);
    const ecma_length_t cached_distance = cached > index ? cached - index : index - cached;

    if (cached_distance < distance)
    {
      position = cached;
      offset = ZORVY_CONTEXT (ecma_string_walk_offset);
    }
  }

  ZORVY_ASSERT (position <= text_p->length && offset <= text_p->size);

  const lit_utf8_octet_t *current_p = text_p->text_p + offset;

  // At most one of the two loops runs, according to the side of the target on which the walk
  // starts.
  for (; position < index; position++)
  {
    lit_utf8_incr (&current_p);
  }

  for (; position > index; position--)
  {
    lit_utf8_decr (&current_p);
  }

  offset = (lit_utf8_byte_count_t) (current_p - text_p->text_p);
  // The context keeps the bare address and takes no reference, so the entry does not keep the
  // string alive.
  ZORVY_CONTEXT (ecma_string_walk_p) = string_p;
  ZORVY_CONTEXT (ecma_string_walk_index) = index;
  ZORVY_CONTEXT (ecma_string_walk_offset) = offset;
  return offset;
}

// Turns a code unit index into a byte offset. The index may equal the length, which gives the size
// of the text.
extern "C" lit_utf8_byte_count_t
ecma_string_get_unit_offset (const ecma_string_t *string_p, ecma_length_t index)
{
  ecma_string_text_t text;
  ecma_string_get_text (string_p, &text);

  ZORVY_ASSERT (index <= text.length);

  if (ECMA_STRING_IS_ASCII (text.size, text.length))
  {
    return index;
  }
  return ecma_string_walk_to (string_p, &text, index);
}

/* ---------------------------------------------------------------- construction */

/* A new heap string of the given size and unit length; the caller writes
 * the bytes and the hash.  With null_on_error a block the heap cannot hold
 * gives NULL instead of ending the process. */
static inline ecma_string_t *
ecma_new_heap_string_with (lit_utf8_byte_count_t size,
                           ecma_length_t length,
                           lit_utf8_octet_t **data_pp,
                           bool null_on_error)
{
  // A code unit takes one to three bytes in CESU-8, so a correct length is at most the size. A
  // length of 0 is accepted for a caller that fills it in later.
  ZORVY_ASSERT (length <= size);

  ecma_string_t *string_p;
  *data_pp = NULL;

  // The short header stores size and length in 16 bits: 65535 bytes still fit, 65536 take the long
  // header. The length needs no test of its own, as it is at most the size.
  if (ZORVY_LIKELY (size <= UINT16_MAX))
  {
    string_p = null_on_error ? (ecma_string_t *) zmem_heap_alloc_block_null_on_error (sizeof (ecma_string_t) + size)
                             : ecma_alloc_string_buffer (sizeof (ecma_string_t) + size);
    if (string_p == NULL)
    {
      return NULL;
    }
    // The new string starts with one reference, which belongs to the caller.
    string_p->refs_and_container = ECMA_STRING_REF_ONE | ECMA_STRING_CONTAINER_HEAP_SHORT_UTF8_STRING;
    string_p->u.utf8_string.size = (uint16_t) size;
    string_p->u.utf8_string.unit_length = (uint16_t) length;
    *data_pp = ECMA_SHORT_STRING_BUFFER_START (string_p);
    return string_p;
  }

  /* The block size must not wrap where size_t is 32 bits. */
  if (ZORVY_UNLIKELY (size > UINT32_MAX - sizeof (ecma_long_string_t)))
  {
    if (null_on_error)
    {
      return NULL;
    }
    zorvy_fatal (ERR_OUT_OF_MEMORY);
  }

  const size_t block_size = sizeof (ecma_long_string_t) + (size_t) size;
  string_p = null_on_error ? (ecma_string_t *) zmem_heap_alloc_block_null_on_error (block_size)
                           : ecma_alloc_string_buffer (block_size);
  if (string_p == NULL)
  {
    return NULL;
  }
  string_p->refs_and_container = ECMA_STRING_REF_ONE | ECMA_STRING_CONTAINER_HEAP_LONG_UTF8_STRING;
  string_p->u.long_utf8_string_size = size;
  ((ecma_long_string_t *) string_p)->long_unit_length = length;
  *data_pp = ECMA_LONG_STRING_BUFFER_START (string_p);
  return string_p;
}

static ecma_string_t *
ecma_new_heap_string (lit_utf8_byte_count_t size, ecma_length_t length, lit_utf8_octet_t **data_pp)
{
  return ecma_new_heap_string_with (size, length, data_pp, false);
}

/* The direct or boxed form of a text that has one, else NULL: a magic string,
 * an array index or a host magic string, in this order. */
static ecma_string_t *
ecma_find_special_string (const lit_utf8_octet_t *string_p, lit_utf8_byte_count_t string_size)
{
  // The empty text has no first byte for the digit test below, so it is settled first.
  if (string_size == 0)
  {
    return ecma_get_magic_string (LIT_MAGIC_STRING__EMPTY);
  }

  lit_magic_string_id_t magic_id = lit_is_utf8_string_magic (string_p, string_size);

  if (magic_id != LIT_MAGIC_STRING__COUNT)
  {
    return ecma_get_magic_string (magic_id);
  }

  uint32_t array_index;

  // The digit test is the precondition of ecma_string_to_array_index. "42" becomes the number 42,
  // while "042" is refused and stays a text.
  if (ecma_string_is_digit (string_p[0]) && ecma_string_to_array_index (string_p, string_size, &array_index))
  {
    return ecma_new_ecma_string_from_uint32 (array_index);
  }

  const uint32_t ex_count = lit_get_magic_string_ex_count ();

  // Without host texts the search is skipped. A miss is recognised by an id that is not below the
  // count.
  if (ex_count > 0)
  {
    lit_magic_string_ex_index_t ex_id = lit_is_ex_utf8_string_magic (string_p, string_size);

    if (ex_id < ex_count)
    {
      return ecma_new_ecma_string_from_magic_string_ex_id (ex_id);
    }
  }

  return NULL;
}

// The text must be valid CESU-8 and is copied, so the caller keeps its buffer. A heap result
// carries one reference for the caller; a text such as "7" comes back as a direct string, for
// which the later release does nothing.
extern "C" ecma_string_t *
ecma_new_ecma_string_from_utf8 (const lit_utf8_octet_t *string_p, lit_utf8_byte_count_t string_size)
{
  ZORVY_ASSERT (string_p != NULL || string_size == 0);
  ZORVY_ASSERT (lit_is_valid_cesu8_string (string_p, string_size));

  ecma_string_t *special_p = ecma_find_special_string (string_p, string_size);

  if (special_p != NULL)
  {
    return special_p;
  }

  lit_utf8_octet_t *data_p;
  ecma_string_t *string_desc_p =
    ecma_new_heap_string (string_size, lit_utf8_string_length (string_p, string_size), &data_p);

  // The hash must be that of the whole text, since equality rejects on a differing hash before it
  // looks at the bytes.
  string_desc_p->text_hash = lit_utf8_string_calc_hash (string_p, string_size);
  memcpy (data_p, string_p, string_size);
  return string_desc_p;
}

// Differs from ecma_new_ecma_string_from_utf8 in the text block: when the heap cannot hold it the
// result is NULL, which the caller has to test.
extern "C" ecma_string_t *
ecma_new_ecma_string_from_utf8_null_on_error (const lit_utf8_octet_t *string_p, lit_utf8_byte_count_t string_size)
{
  ZORVY_ASSERT (string_p != NULL || string_size == 0);
  ZORVY_ASSERT (lit_is_valid_cesu8_string (string_p, string_size));

  ecma_string_t *special_p = ecma_find_special_string (string_p, string_size);

  if (special_p != NULL)
  {
    return special_p;
  }

  lit_utf8_octet_t *data_p;
  ecma_string_t *string_desc_p =
    ecma_new_heap_string_with (string_size, lit_utf8_string_length (string_p, string_size), &data_p, true);

  if (string_desc_p != NULL)
  {
    string_desc_p->text_hash = lit_utf8_string_calc_hash (string_p, string_size);
    memcpy (data_p, string_p, string_size);
  }
  return string_desc_p;
}

/* Writes valid UTF-8 as CESU-8, each four-byte sequence as its two
 * surrogates; returns the code units written. */
static ecma_length_t
ecma_convert_utf8_to_cesu8 (const lit_utf8_octet_t *string_p,
                            lit_utf8_byte_count_t string_size,
                            lit_utf8_octet_t *data_p)
{
  ecma_length_t length = 0;
  lit_utf8_byte_count_t pos = 0;

  while (pos < string_size)
  {
    lit_code_point32_t code_point;
    const lit_utf8_byte_count_t read_size = lit_read_code_point_from_utf8 (string_p + pos, string_size - pos, &code_point);

    // A four-byte sequence lies above U+FFFF and becomes two surrogates of three bytes each:
    // U+1F600 goes from 4 bytes to 6 and counts as two units.
    if (read_size == LIT_UTF8_MAX_BYTES_IN_CODE_POINT)
    {
      data_p += lit_code_point_to_cesu8 (code_point, data_p);
      length += 2;
    }
    else
    {
      // Shorter sequences are the same bytes in both encodings and count as one unit each.
      memcpy (data_p, string_p + pos, read_size);
      data_p += read_size;
      length++;
    }
    pos += read_size;
  }

  return length;
}

extern "C" ecma_string_t *
ecma_new_ecma_string_from_utf8_converted_to_cesu8 (const lit_utf8_octet_t *string_p, lit_utf8_byte_count_t string_size)
{
  ZORVY_ASSERT (string_p != NULL || string_size == 0);

  // Lead bytes are counted without decoding: continuation bytes start with the bits 10 and so do
  // not match the four-byte marker.
  lit_utf8_byte_count_t four_byte_count = 0;

  for (lit_utf8_byte_count_t i = 0; i < string_size; i++)
  {
    if ((string_p[i] & LIT_UTF8_4_BYTE_MASK) == LIT_UTF8_4_BYTE_MARKER)
    {
      four_byte_count++;
    }
  }

  // Without such sequences UTF-8 and CESU-8 are the same bytes, and the shared constructor also
  // finds the direct forms.
  if (four_byte_count == 0)
  {
    return ecma_new_ecma_string_from_utf8 (string_p, string_size);
  }

  ZORVY_ASSERT (lit_is_valid_utf8_string (string_p, string_size));

  /* Each four-byte character grows by two bytes. */
  const uint64_t converted_size = (uint64_t) string_size + 2 * (uint64_t) four_byte_count;

  // The sum needs 64 bits, as that of a text near the 32-bit limit would wrap and lead to a block
  // too small for the converted bytes.
  if (ZORVY_UNLIKELY (converted_size > UINT32_MAX))
  {
    zorvy_fatal (ERR_OUT_OF_MEMORY);
  }

  /* No built-in text or index has a character above U+FFFF, but a host magic string may. */
  if (converted_size <= LIT_MAGIC_STRING_LENGTH_LIMIT && lit_get_magic_string_ex_count () > 0)
  {
    lit_utf8_octet_t buffer[LIT_MAGIC_STRING_LENGTH_LIMIT];

    // The search for a host text needs the converted bytes, so a text this short goes through a
    // stack buffer and the shared constructor.
    ecma_convert_utf8_to_cesu8 (string_p, string_size, buffer);
    return ecma_new_ecma_string_from_utf8 (buffer, (lit_utf8_byte_count_t) converted_size);
  }

  lit_utf8_octet_t *data_p;
  // The unit count is known after the conversion, so the length starts as 0 and is written below
  // into the field of the container that the size chose.
  ecma_string_t *string_desc_p = ecma_new_heap_string ((lit_utf8_byte_count_t) converted_size, 0, &data_p);
  const ecma_length_t length = ecma_convert_utf8_to_cesu8 (string_p, string_size, data_p);

  if (ECMA_STRING_GET_CONTAINER (string_desc_p) == ECMA_STRING_CONTAINER_HEAP_SHORT_UTF8_STRING)
  {
    string_desc_p->u.utf8_string.unit_length = (uint16_t) length;
  }
  else
  {
    ((ecma_long_string_t *) string_desc_p)->long_unit_length = length;
  }

  // The hash is taken over the converted bytes, the form in which an equal text arriving as CESU-8
  // would be hashed.
  string_desc_p->text_hash = lit_utf8_string_calc_hash (data_p, (lit_utf8_byte_count_t) converted_size);
  return string_desc_p;
}

// A lone surrogate is accepted and takes three bytes. The unit of the character 7 comes back as
// the number string 7.
extern "C" ecma_string_t *
ecma_new_ecma_string_from_code_unit (lit_code_unit_t code_unit)
{
  lit_utf8_octet_t buffer[LIT_UTF8_MAX_BYTES_IN_CODE_UNIT];
  const lit_utf8_byte_count_t size = lit_code_unit_to_utf8 (code_unit, buffer);

  return ecma_new_ecma_string_from_utf8 (buffer, size);
}

// For numbers known to fit the direct form: nothing is allocated and there is no reference to
// release.
extern "C" ecma_string_t *
ecma_get_ecma_string_from_uint32 (uint32_t uint32_number)
{
  ZORVY_ASSERT (uint32_number <= ECMA_DIRECT_STRING_MAX_IMM);

  return ECMA_CREATE_DIRECT_STRING (ECMA_DIRECT_STRING_INDEX_IMM, uint32_number);
}

extern "C" ecma_string_t *
ecma_new_ecma_string_from_uint32 (uint32_t uint32_number)
{
  if (ZORVY_LIKELY (uint32_number <= ECMA_DIRECT_STRING_MAX_IMM))
  {
    return ECMA_CREATE_DIRECT_STRING (ECMA_DIRECT_STRING_INDEX_IMM, uint32_number);
  }

  ecma_string_t *string_p = ecma_alloc_string ();

  string_p->refs_and_container = ECMA_STRING_REF_ONE | ECMA_STRING_CONTAINER_BOXED_UINT32;
  // The number itself stands in for a hash of the digits, so this field must not be continued as a
  // text's hash when something is appended.
  string_p->text_hash = (lit_str_hash_t) uint32_number;
  string_p->u.boxed_uint32 = uint32_number;
  return string_p;
}

// The order of the tests gives each number its canonical form: NaN and the infinities are built-in
// texts, whole numbers that fit 32 unsigned bits are index strings, and the rest is printed.
extern "C" ecma_string_t *
ecma_new_ecma_string_from_number (ecma_number_t num)
{
  if (ecma_number_is_nan (num))
  {
    return ecma_get_magic_string (LIT_MAGIC_STRING_NAN_UL);
  }

  if (ecma_number_is_infinity (num))
  {
    return ecma_get_magic_string (ecma_number_is_negative (num) ? LIT_MAGIC_STRING_MINUS_INFINITY
                                                                : LIT_MAGIC_STRING_INFINITY_UL);
  }

  const uint32_t uint32_num = ecma_number_to_uint32 (num);

  // Converting back shows whether anything was lost: 7 stays 7, 1.5 comes back as 1 and -1 as
  // 4294967295, so the last two are printed. Negative zero compares equal to 0 and gives "0".
  if ((ecma_number_t) uint32_num == num)
  {
    return ecma_new_ecma_string_from_uint32 (uint32_num);
  }

  lit_utf8_octet_t buffer[ECMA_STRING_NUMBER_TO_TEXT_BUFFER_SIZE];
  const lit_utf8_byte_count_t size = ecma_number_to_utf8_string (num, buffer, sizeof (buffer));

  ZORVY_ASSERT (lit_is_utf8_string_magic (buffer, size) == LIT_MAGIC_STRING__COUNT);

  const uint32_t ex_count = lit_get_magic_string_ex_count ();

  // A host may have registered the text of a number such as "1.5". That form has to win here as in
  // ecma_find_special_string, or one text would exist in two forms that compare unequal.
  if (ex_count > 0)
  {
    lit_magic_string_ex_index_t ex_id = lit_is_ex_utf8_string_magic (buffer, size);

    if (ex_id < ex_count)
    {
      return ecma_new_ecma_string_from_magic_string_ex_id (ex_id);
    }
  }

  lit_utf8_octet_t *data_p;
  // A printed number is ASCII, so its size is passed as its length too.
  ecma_string_t *string_p = ecma_new_heap_string (size, size, &data_p);

  string_p->text_hash = lit_utf8_string_calc_hash (buffer, size);
  memcpy (data_p, buffer, size);
  return string_p;
}

// The id is packed into the pointer-sized word itself, so nothing is allocated and the result
// needs no release.
extern "C" ecma_string_t *
ecma_get_magic_string (lit_magic_string_id_t id)
{
  ZORVY_ASSERT (id < LIT_MAGIC_STRING__COUNT);

  return ECMA_CREATE_DIRECT_STRING (ECMA_DIRECT_STRING_MAGIC_STD, id);
}

extern "C" ecma_string_t *
ecma_new_ecma_string_from_magic_string_ex_id (lit_magic_string_ex_index_t id)
{
  ZORVY_ASSERT (id < lit_get_magic_string_ex_count ());

  // An id within the direct range is packed into the word; a larger one needs a counted record.
  if (ZORVY_LIKELY (id <= ECMA_DIRECT_STRING_MAX_IMM))
  {
    return ECMA_CREATE_DIRECT_STRING (ECMA_DIRECT_STRING_MAGIC_EX, id);
  }

  ecma_string_t *string_p = ecma_alloc_string ();

  string_p->refs_and_container = ECMA_STRING_REF_ONE | ECMA_STRING_CONTAINER_MAGIC_STRING_EX;
  // Adding the number of built-in ids gives the value ecma_string_hash computes for a direct host
  // string, so that host id 0 hashes just past the last built-in id.
  string_p->text_hash = (lit_str_hash_t) (id + LIT_MAGIC_STRING__COUNT);
  string_p->u.magic_ex_id = id;
  return string_p;
}

/* -------------------------------------------------------------- spare room */

/* A heap string appended to while nothing else references it grows in its
 * own block.  Past ECMA_STRING_SPARE_MIN_SIZE bytes a block that must move
 * is made larger than the text by half, so N appends copy O(N) bytes in all.
 * The record has no room for the block size, so a side table
 * keyed by the string's compressed pointer keeps it; a string without an
 * entry has the exact block of its size.  The table exists only while it
 * holds an entry, and only strings of at least the minimum size look there
 * when they are freed. */

#define ECMA_STRING_SPARE_MIN_SIZE 128u
// A text at or above the minimum can then have no magic form, which lets
// ecma_new_ecma_string_from_block take over such a block without a lookup.
static_assert (ECMA_STRING_SPARE_MIN_SIZE > LIT_MAGIC_STRING_LENGTH_LIMIT);

/* About the bytes of a copy that cost as much as one search of the lookup
 * cache's table of misses. */
#define ECMA_STRING_MISS_RELEASE_MIN_SIZE 2048u

/* The block size of a heap string whose exact block would be exact_size,
 * removing its entry if it has one. */
static size_t
ecma_string_spare_take (const ecma_string_t *string_p, size_t exact_size)
{
  // While no string has spare room there is no table, and the exact size is the answer.
  if (ZORVY_LIKELY (ZORVY_CONTEXT (ecma_string_spare_p) == NULL))
  {
    return exact_size;
  }

  ecma_cp_table_entry_t *entry_p =
    ecma_cp_table_find (ZORVY_CONTEXT (ecma_string_spare_p), zmem_compress_pointer (string_p));

  if (entry_p == NULL)
  {
    return exact_size;
  }

  const size_t block_size = entry_p->value;
  ZORVY_ASSERT (block_size >= exact_size);
  // The entry must go with the block: the address may be handed out again, and a later string
  // there would inherit a wrong block size.
  ecma_cp_table_remove (&ZORVY_CONTEXT (ecma_string_spare_p), entry_p);
  return block_size;
}

/* Bytes before the text of a short or long string. */
static inline size_t
ecma_string_text_offset (lit_utf8_byte_count_t size)
{
  // The header kind depends on the size alone, so this must use the same limit as
  // ecma_new_heap_string_with.
  return size <= UINT16_MAX ? sizeof (ecma_string_t) : sizeof (ecma_long_string_t);
}

/* Frees the block of a short or long string of the given size. */
static void
ecma_string_free_text_block (ecma_string_t *string_p, lit_utf8_byte_count_t size)
{
  // The heap is told the size of the block when it is freed, so spare room has to be counted in.
  size_t block_size = ecma_string_text_offset (size) + (size_t) size;

  // Shorter texts have no entry, since entries are made for texts of at least the minimum size and
  // a heap text does not get shorter.
  if (size >= ECMA_STRING_SPARE_MIN_SIZE)
  {
    block_size = ecma_string_spare_take (string_p, block_size);
  }
  ecma_dealloc_string_buffer (string_p, block_size);
}

/* The string of the size bytes of CESU-8 text that follow
 * ECMA_STRING_BLOCK_TEXT_OFFSET bytes of room in a heap block of block_size
 * bytes.  Past the shortest texts the block becomes the string's, shrunk to
 * fit, so a text gathered in it is neither copied nor given a second block;
 * a text that may have a direct or magic form is copied and the block freed
 * (NULL when the heap cannot hold that copy). */
extern "C" ecma_string_t *
ecma_new_ecma_string_from_block (lit_utf8_octet_t *block_p, size_t block_size, lit_utf8_byte_count_t size)
{
  ZORVY_ASSERT (ECMA_STRING_BLOCK_TEXT_OFFSET + (size_t) size <= block_size);
  lit_utf8_octet_t *text_p = block_p + ECMA_STRING_BLOCK_TEXT_OFFSET;
  ZORVY_ASSERT (lit_is_valid_cesu8_string (text_p, size));

  // A short text may be a built-in text, an index or a host text and is looked up. The block is
  // released on either outcome, so the caller gives it up even when NULL comes back.
  if (size < ECMA_STRING_SPARE_MIN_SIZE)
  {
    ecma_string_t *string_p = ecma_new_ecma_string_from_utf8_null_on_error (text_p, size);
    zmem_heap_free_block (block_p, block_size);
    return string_p;
  }

  // Length and hash are read before the header is written and the text is moved, since text_p may
  // no longer point at the start of the text after the move.
  const ecma_length_t length = lit_utf8_string_length (text_p, size);
  const lit_str_hash_t hash = lit_utf8_string_calc_hash (text_p, size);
  ecma_string_t *string_p = (ecma_string_t *) block_p;

  if (size <= UINT16_MAX)
  {
    // Source and destination can overlap, which memcpy does not allow.
    memmove (ECMA_SHORT_STRING_BUFFER_START (string_p), text_p, size); /* the short header is smaller */
    string_p->refs_and_container = ECMA_STRING_REF_ONE | ECMA_STRING_CONTAINER_HEAP_SHORT_UTF8_STRING;
    string_p->u.utf8_string.size = (uint16_t) size;
    string_p->u.utf8_string.unit_length = (uint16_t) length;
  }
  else
  {
    string_p->refs_and_container = ECMA_STRING_REF_ONE | ECMA_STRING_CONTAINER_HEAP_LONG_UTF8_STRING;
    string_p->u.long_utf8_string_size = size;
    ((ecma_long_string_t *) string_p)->long_unit_length = length;
  }

  string_p->text_hash = hash;
  // Shrinking comes last, once the text is in its final place. The block is then exact and needs
  // no entry in the spare table.
  zmem_heap_shrink_block (block_p, block_size, ecma_string_text_offset (size) + (size_t) size);
  return string_p;
}

/* A growing string's block taken on in place over the free region after
 * it, with room to spare once past the minimum as when it moves;
 * *block_size_p becomes the new block size.  Nothing changes when that
 * region is too small. */
static void
ecma_string_grow_in_place (ecma_string_t *string_p,
                           size_t *block_size_p,
                           size_t exact_size,
                           lit_utf8_byte_count_t new_size)
{
  size_t new_block_size = ZMEM_ALIGN_UP (exact_size);

  // The roomy size is tried first: a text of 200 bytes asks for 100 more. The upper limit keeps
  // the result, at most one and a half times a quarter of the 32-bit range plus the header, within
  // the table's 32-bit value.
  if (new_size >= ECMA_STRING_SPARE_MIN_SIZE && new_size <= UINT32_MAX / 4
      && zmem_heap_grow_block (string_p, *block_size_p, ZMEM_ALIGN_UP (exact_size + new_size / 2)))
  {
    new_block_size = ZMEM_ALIGN_UP (exact_size + new_size / 2);
  }
  else if (!zmem_heap_grow_block (string_p, *block_size_p, exact_size))
  {
    // The caller's block size is left as it was, which tells the caller to move the text.
    return;
  }

  *block_size_p = new_block_size;

  /* The table keeps every block larger than its text needs; a block that
   * grew to the exact size keeps its entry, which then names that size
   * (aligned, as the text may yet grow into the alignment). */
  if (new_block_size != ZMEM_ALIGN_UP (exact_size))
  {
    ecma_cp_table_insert (&ZORVY_CONTEXT (ecma_string_spare_p), zmem_compress_pointer (string_p))->value =
      (uint32_t) new_block_size;
  }
  else if (ZORVY_CONTEXT (ecma_string_spare_p) != NULL)
  {
    ecma_cp_table_entry_t *entry_p =
      ecma_cp_table_find (ZORVY_CONTEXT (ecma_string_spare_p), zmem_compress_pointer (string_p));

    if (entry_p != NULL)
    {
      entry_p->value = (uint32_t) new_block_size;
    }
  }
}

/* Appends to a short or long heap string that nothing else references:
 * in its block when the text fits, else in a new block with room to spare.
 * The hash is continued over the new bytes.  Returns the string, which may
 * have moved; with null_on_error, NULL (the string left as it was, still
 * the caller's) when the heap cannot hold the longer text. */
static ecma_string_t *
ecma_string_grow (ecma_string_t *string_p,
                  const lit_utf8_octet_t *bytes_p,
                  lit_utf8_byte_count_t size,
                  ecma_length_t length,
                  bool null_on_error)
{
  // Sharing is ruled out because the text is changed in place or moved: another holder would see
  // its text change or keep the address of a freed block.
  ZORVY_ASSERT (ECMA_STRING_IS_REF_EQUALS_TO_ONE (string_p)
                && ECMA_STRING_GET_CONTAINER (string_p) <= ECMA_STRING_CONTAINER_HEAP_LONG_UTF8_STRING);

  lit_utf8_byte_count_t old_size;
  ecma_length_t old_length;

  if (ECMA_STRING_GET_CONTAINER (string_p) == ECMA_STRING_CONTAINER_HEAP_SHORT_UTF8_STRING)
  {
    old_size = string_p->u.utf8_string.size;
    old_length = string_p->u.utf8_string.unit_length;
  }
  else
  {
    old_size = string_p->u.long_utf8_string_size;
    old_length = ((ecma_long_string_t *) string_p)->long_unit_length;
  }

  const lit_utf8_byte_count_t new_size = old_size + size;

  /* The block size must not wrap where size_t is 32 bits. */
  if (ZORVY_UNLIKELY (new_size < old_size || new_size > UINT32_MAX - sizeof (ecma_long_string_t)))
  {
    if (null_on_error)
    {
      return NULL;
    }
    zorvy_fatal (ERR_OUT_OF_MEMORY);
  }

  // Sizes on either side of 65535 have different headers: 65000 bytes plus 1000 turn a short
  // string into a long one, whose text starts further into the block.
  const size_t old_offset = ecma_string_text_offset (old_size);
  const size_t new_offset = ecma_string_text_offset (new_size);
  size_t block_size = old_offset + old_size;

  // The table has the real block size of a string that was given spare room before; without an
  // entry the exact size computed above holds.
  if (old_size >= ECMA_STRING_SPARE_MIN_SIZE && ZORVY_CONTEXT (ecma_string_spare_p) != NULL)
  {
    const ecma_cp_table_entry_t *entry_p =
      ecma_cp_table_find (ZORVY_CONTEXT (ecma_string_spare_p), zmem_compress_pointer (string_p));

    if (entry_p != NULL)
    {
      block_size = entry_p->value;
    }
  }

  ecma_string_t *result_p = string_p;

  /* The block may end beyond the text by its alignment or its spare room;
   * a text that turns long moves, as its header grows. */
  if (new_offset == old_offset && new_offset + (size_t) new_size > ZMEM_ALIGN_UP (block_size))
  {
    // Growing over free space behind the block saves a copy. On success block_size is raised and
    // the test below is false; otherwise it is unchanged and the text moves.
    ecma_string_grow_in_place (string_p, &block_size, new_offset + (size_t) new_size, new_size);
  }

  // The test is repeated with the possibly raised block size. In a block with room for 300 bytes
  // of text, a text going from 250 to 280 is written in place, and one going to 400 moves unless
  // the block has just grown.
  if (new_offset != old_offset || new_offset + (size_t) new_size > ZMEM_ALIGN_UP (block_size))
  {
    /* Made larger by half once past the minimum; when the heap cannot give
     * that much, the exact block, which runs out of memory as any string does. */
    const size_t exact_size = new_offset + (size_t) new_size;
    size_t new_block_size = exact_size;
    void *block_p = NULL;

    if (new_size >= ECMA_STRING_SPARE_MIN_SIZE && new_size <= UINT32_MAX / 4)
    {
      // Growth by half makes moves rarer as the text gets longer: at 1000 bytes there is room for
      // 500 more before the next one.
      new_block_size = ZMEM_ALIGN_UP (exact_size + new_size / 2);
      block_p = zmem_heap_alloc_block_null_on_error (new_block_size);
    }

    if (block_p == NULL)
    {
      // The roomy request failed or was not made, so an exact block is taken, and it gets no entry
      // in the table.
      new_block_size = exact_size;
      block_p = null_on_error ? zmem_heap_alloc_block_null_on_error (exact_size) : ecma_alloc_string_buffer (exact_size);

      if (block_p == NULL)
      {
        // Nothing has been written to the old string yet, so it is still whole for the caller.
        return NULL;
      }
    }
    else
    {
      /* Entered before the old block goes, so the table is not freed in between. */
      ecma_cp_table_entry_t *entry_p =
        ecma_cp_table_insert (&ZORVY_CONTEXT (ecma_string_spare_p), zmem_compress_pointer (block_p));
      // A leftover value would mean that an earlier string at this address was freed without its
      // entry being removed.
      ZORVY_ASSERT (entry_p->value == 0);
      entry_p->value = (uint32_t) new_block_size;
    }

    result_p = (ecma_string_t *) block_p;
    *result_p = *string_p;
    // Old and new offsets differ when a short text turns long, so the header and the text are
    // copied separately.
    memcpy ((lit_utf8_octet_t *) result_p + new_offset, (lit_utf8_octet_t *) string_p + old_offset, old_size);

    /* The bytes appended may be the string's own: they are copied before its block goes. */
    memcpy ((lit_utf8_octet_t *) result_p + new_offset + old_size, bytes_p, size);

    // The old block is freed without passing through ecma_destroy_ecma_string, so a walk entry for
    // its address has to be redirected here, or it could match the next string placed there.
    if (ZORVY_CONTEXT (ecma_string_walk_p) == string_p)
    {
      ZORVY_CONTEXT (ecma_string_walk_p) = result_p; /* the text before the end did not change */
    }

    ecma_string_free_text_block (string_p, old_size);
  }
  else
  {
    memcpy ((lit_utf8_octet_t *) result_p + new_offset + old_size, bytes_p, size);
  }

  result_p->text_hash = lit_utf8_string_hash_combine (result_p->text_hash, bytes_p, size);

  // The offset tells which header the result has. The 16-bit fields suffice because the short
  // header is chosen up to 65535 bytes.
  if (new_offset == sizeof (ecma_string_t))
  {
    result_p->u.utf8_string.size = (uint16_t) new_size;
    result_p->u.utf8_string.unit_length = (uint16_t) (old_length + length);
  }
  else
  {
    // Only the container bits change, which turns a copied short header into a long one; the
    // reference count in the other bits is kept.
    result_p->refs_and_container =
      (uint16_t) ((result_p->refs_and_container & ~ECMA_STRING_CONTAINER_MASK) | ECMA_STRING_CONTAINER_HEAP_LONG_UTF8_STRING);
    result_p->u.long_utf8_string_size = new_size;
    ((ecma_long_string_t *) result_p)->long_unit_length = old_length + length;
  }

  return result_p;
}

/* ------------------------------------------------------------------ references */

/* The count is full: half of it moves to the overflow table.  Making room
 * there may collect, and the collector may release references of this very
 * string, so the count is read again afterwards. */
static ZORVY_ATTR_NOINLINE void
ecma_string_park_refs (ecma_string_t *string_p)
{
  ecma_cp_table_reserve (&ZORVY_CONTEXT (ecma_ref_overflow_p));

  if (string_p->refs_and_container >= ECMA_STRING_MAX_REF)
  {
    ecma_ref_overflow_add (zmem_compress_pointer_inline (string_p), ECMA_STRING_REF_PARK);
    // The header gives up exactly the 4096 references the table was given, so their sum stays the
    // same.
    string_p->refs_and_container = (uint16_t) (string_p->refs_and_container - ECMA_STRING_REF_PARK * ECMA_STRING_REF_ONE);
  }
}

// Direct strings have no counter. When the header is full, references are parked first, so the
// increment at the end cannot carry out of the 16-bit field.
extern "C" void
ecma_ref_ecma_string (ecma_string_t *string_p)
{
  ZORVY_ASSERT (string_p != NULL);

  if (ECMA_IS_DIRECT_STRING (string_p))
  {
    return;
  }

  ZORVY_ASSERT (string_p->refs_and_container >= ECMA_STRING_REF_ONE);

  if (ZORVY_UNLIKELY (string_p->refs_and_container >= ECMA_STRING_MAX_REF))
  {
    ecma_string_park_refs (string_p);
  }

  string_p->refs_and_container = (uint16_t) (string_p->refs_and_container + ECMA_STRING_REF_ONE);
}

/* Frees a heap string whose last reference is gone. */
static void
ecma_destroy_ecma_string (ecma_string_t *string_p)
{
  if (ZORVY_CONTEXT (ecma_string_walk_p) == string_p)
  {
    ZORVY_CONTEXT (ecma_string_walk_p) = NULL; /* the block may hold another string next */
  }

  switch (ECMA_STRING_GET_CONTAINER (string_p))
  {
    case ECMA_STRING_CONTAINER_HEAP_SHORT_UTF8_STRING:
    {
      const lit_utf8_octet_t *data_p = ECMA_SHORT_STRING_BUFFER_START (string_p);
      const lit_utf8_byte_count_t size = string_p->u.utf8_string.size;
      uint32_t array_index;

      // A text that reads as an array index would have been built as a number string, so one found
      // here means that a constructor missed the canonical form.
      ZORVY_ASSERT (size == 0 || !ecma_string_is_digit (data_p[0])
                    || !ecma_string_to_array_index (data_p, size, &array_index));
      ecma_string_free_text_block (string_p, size);
      return;
    }
    case ECMA_STRING_CONTAINER_HEAP_LONG_UTF8_STRING:
    {
      const lit_utf8_byte_count_t size = string_p->u.long_utf8_string_size;

      ZORVY_ASSERT (size > UINT16_MAX);
      ecma_string_free_text_block (string_p, size);
      return;
    }
    // This record owns a number value, which is released before the record that refers to it.
    case ECMA_STRING_LITERAL_NUMBER:
    {
      ecma_free_value (string_p->u.lit_number);
      ecma_dealloc_string (string_p);
      return;
    }
    case ECMA_STRING_CONTAINER_BOXED_UINT32:
    case ECMA_STRING_CONTAINER_MAGIC_STRING_EX:
    {
      ecma_dealloc_string (string_p);
      return;
    }
    default:
    {
      ZORVY_UNREACHABLE ();
    }
  }
}

// Drops one reference and frees the string with the last. Direct strings have no count and are
// left alone.
extern "C" void
ecma_deref_ecma_string (ecma_string_t *string_p)
{
  ZORVY_ASSERT (string_p != NULL);

  if (ECMA_IS_DIRECT_STRING (string_p))
  {
    return;
  }

  ZORVY_ASSERT (string_p->refs_and_container >= ECMA_STRING_REF_ONE);

  string_p->refs_and_container = (uint16_t) (string_p->refs_and_container - ECMA_STRING_REF_ONE);

  if (ZORVY_LIKELY (string_p->refs_and_container >= ECMA_STRING_REF_ONE))
  {
    // Parked references come back exactly when the count falls to 1023: if the table gives 4096,
    // the header goes to 5119. Testing for equality suffices because the count falls by one at a
    // time, and ecma_deref_ecma_string_inline leaves this step to this function.
    if (ZORVY_UNLIKELY (string_p->refs_and_container / ECMA_STRING_REF_ONE == ECMA_STRING_REF_REFILL_LEVEL)
        && ZORVY_CONTEXT (ecma_ref_overflow_p) != NULL)
    {
      const uint32_t taken = ecma_ref_overflow_take (zmem_compress_pointer_inline (string_p), ECMA_STRING_REF_PARK);
      string_p->refs_and_container = (uint16_t) (string_p->refs_and_container + taken * ECMA_STRING_REF_ONE);
    }
    return;
  }

  ecma_destroy_ecma_string (string_p);
}

/* ----------------------------------------------------------------- concatenation */

/* string1 followed by the text; string1's reference is taken over.  With
 * null_on_error a result the heap cannot hold gives NULL instead of ending
 * the process, and string1 stays the caller's, unchanged. */
static inline ecma_string_t *
ecma_append_chars_with (ecma_string_t *string1_p,
                        const lit_utf8_octet_t *cesu8_string2_p,
                        lit_utf8_byte_count_t cesu8_string2_size,
                        lit_utf8_byte_count_t cesu8_string2_length,
                        bool null_on_error)
{
  ZORVY_ASSERT (string1_p != NULL && cesu8_string2_size > 0 && cesu8_string2_length > 0);

  // The empty string is direct, so there is no reference of string1 to release.
  if (ZORVY_UNLIKELY (ecma_string_is_empty (string1_p)))
  {
    return null_on_error ? ecma_new_ecma_string_from_utf8_null_on_error (cesu8_string2_p, cesu8_string2_size)
                         : ecma_new_ecma_string_from_utf8 (cesu8_string2_p, cesu8_string2_size);
  }

  ecma_string_text_t text1;
  const bool string1_is_uint32 = ecma_string_get_text (string1_p, &text1);
  // In a boxed number or host string text_hash holds a number or an id and not a hash of the text,
  // so it cannot be continued.
  const bool string1_has_hash = !ECMA_IS_DIRECT_STRING (string1_p)
                                && ECMA_STRING_GET_CONTAINER (string1_p) <= ECMA_STRING_CONTAINER_HEAP_LONG_UTF8_STRING;

  ZORVY_ASSERT (text1.length > 0 && text1.length <= text1.size);

  const lit_utf8_byte_count_t new_size = text1.size + cesu8_string2_size;

  // The sum is 32 bits wide and is smaller than an operand exactly when it wrapped.
  if (ZORVY_UNLIKELY (new_size < cesu8_string2_size))
  {
    if (null_on_error)
    {
      return NULL;
    }
    zorvy_fatal (ERR_OUT_OF_MEMORY);
  }

  // The two parts are looked up as a pair, without being joined in a buffer first.
  lit_magic_string_id_t magic_id =
    lit_is_utf8_string_pair_magic (text1.text_p, text1.size, cesu8_string2_p, cesu8_string2_size);

  if (magic_id != LIT_MAGIC_STRING__COUNT)
  {
    // The reference taken over is dropped now, as the magic string does not depend on string1.
    ecma_deref_ecma_string (string1_p);
    return ecma_get_magic_string (magic_id);
  }

  /* Only a number string can start an array-index text: a canonical
   * string of any other form is never a prefix of one. */
  if (string1_is_uint32 && new_size <= ECMA_MAX_CHARS_IN_STRINGIFIED_UINT32)
  {
    // The digits buffer belongs to text1, and the length test keeps the join inside it: "12" and
    // "3" give the index 123. "429496729" and "6" give 4294967296, which is too large, so the join
    // becomes a text. The bytes of string1 at the front are not changed, so text1 stays usable for
    // the steps below.
    memcpy (text1.digits + text1.size, cesu8_string2_p, cesu8_string2_size);

    uint32_t array_index;

    if (ecma_string_to_array_index (text1.digits, new_size, &array_index))
    {
      ecma_deref_ecma_string (string1_p);
      return ecma_new_ecma_string_from_uint32 (array_index);
    }
  }

  const uint32_t ex_count = lit_get_magic_string_ex_count ();

  if (ex_count > 0)
  {
    lit_magic_string_ex_index_t ex_id =
      lit_is_ex_utf8_string_pair_magic (text1.text_p, text1.size, cesu8_string2_p, cesu8_string2_size);

    if (ex_id < ex_count)
    {
      ecma_deref_ecma_string (string1_p);
      return ecma_new_ecma_string_from_magic_string_ex_id (ex_id);
    }
  }

  /* A name noted as missing by the lookup cache holds one reference, which
   * would make every later append copy the whole text: past a size where a
   * copy costs more than the search of that table, the note is let go. */
  if (string1_has_hash && text1.size >= ECMA_STRING_MISS_RELEASE_MIN_SIZE
      && (string1_p->refs_and_container & ~ECMA_STRING_CONTAINER_MASK) == 2 * ECMA_STRING_REF_ONE)
  {
    // If the cache held the second reference, the count is one after this and the append can run
    // in place.
    ecma_lcache_miss_release_name (string1_p);
  }

  // The one reference is the caller's, passed in with the call, so no other holder can see the
  // text change.
  if (string1_has_hash && ECMA_STRING_IS_REF_EQUALS_TO_ONE (string1_p))
  {
    return ecma_string_grow (string1_p, cesu8_string2_p, cesu8_string2_size, cesu8_string2_length, null_on_error);
  }

  /* string1 is held until the end, so its bytes survive a collection run by the allocation. */
  lit_utf8_octet_t *data_p;
  ecma_string_t *string_desc_p =
    ecma_new_heap_string_with (new_size, text1.length + cesu8_string2_length, &data_p, null_on_error);

  if (string_desc_p == NULL)
  {
    return NULL;
  }

  // A number or host string has no text hash to continue, so its text is hashed here. Either start
  // must lead to the hash the joined text would get as a whole, or equal strings would compare as
  // different.
  lit_str_hash_t hash_start =
    string1_has_hash ? string1_p->text_hash : lit_utf8_string_calc_hash (text1.text_p, text1.size);

  string_desc_p->text_hash = lit_utf8_string_hash_combine (hash_start, cesu8_string2_p, cesu8_string2_size);
  memcpy (data_p, text1.text_p, text1.size);
  memcpy (data_p + text1.size, cesu8_string2_p, cesu8_string2_size);

  // The old text has been copied, so its reference can go.
  ecma_deref_ecma_string (string1_p);
  return string_desc_p;
}

// The caller supplies the code unit count of the appended text, which enters the stored length
// without being recounted.
extern "C" ecma_string_t *
ecma_append_chars_to_string (ecma_string_t *string1_p,
                             const lit_utf8_octet_t *cesu8_string2_p,
                             lit_utf8_byte_count_t cesu8_string2_size,
                             lit_utf8_byte_count_t cesu8_string2_length)
{
  return ecma_append_chars_with (string1_p, cesu8_string2_p, cesu8_string2_size, cesu8_string2_length, false);
}

// Takes over the caller's reference to string1 and borrows string2. A NULL result leaves string1
// with the caller, who still has to release it.
extern "C" ecma_string_t *
ecma_concat_ecma_strings_null_on_error (ecma_string_t *string1_p, ecma_string_t *string2_p)
{
  ZORVY_ASSERT (string1_p != NULL && string2_p != NULL);

  if (ZORVY_UNLIKELY (ecma_string_is_empty (string1_p)))
  {
    // The result needs a reference of its own, as the caller keeps the one it has to string2.
    ecma_ref_ecma_string (string2_p);
    return string2_p;
  }

  if (ZORVY_UNLIKELY (ecma_string_is_empty (string2_p)))
  {
    // The reference to string1 passes straight back with the result.
    return string1_p;
  }

  ecma_string_text_t text2;
  ecma_string_get_text (string2_p, &text2);

  return ecma_append_chars_with (string1_p, text2.text_p, text2.size, text2.length, true);
}

// Ownership is as in ecma_concat_ecma_strings_null_on_error, but running out of memory ends the
// process, so the caller has no NULL to test for.
extern "C" ecma_string_t *
ecma_concat_ecma_strings (ecma_string_t *string1_p, ecma_string_t *string2_p)
{
  ZORVY_ASSERT (string1_p != NULL && string2_p != NULL);

  if (ZORVY_UNLIKELY (ecma_string_is_empty (string1_p)))
  {
    ecma_ref_ecma_string (string2_p);
    return string2_p;
  }

  if (ZORVY_UNLIKELY (ecma_string_is_empty (string2_p)))
  {
    return string1_p;
  }

  ecma_string_text_t text2;
  ecma_string_get_text (string2_p, &text2);

  return ecma_append_chars_to_string (string1_p, text2.text_p, text2.size, text2.length);
}

extern "C" ecma_string_t *
ecma_append_magic_string_to_string (ecma_string_t *string1_p, lit_magic_string_id_t string2_id)
{
  if (ZORVY_UNLIKELY (ecma_string_is_empty (string1_p)))
  {
    return ecma_get_magic_string (string2_id);
  }

  const lit_utf8_byte_count_t size = lit_get_magic_string_size (string2_id);

  if (ZORVY_UNLIKELY (size == 0))
  {
    return string1_p;
  }

  // Built-in texts are ASCII, so the size is passed as the length as well.
  return ecma_append_chars_to_string (string1_p, lit_get_magic_string_utf8 (string2_id), size, size);
}

/* ----------------------------------------------------------- equality and tests */

extern "C" bool
ecma_compare_ecma_strings_longpath (const ecma_string_t *string1_p, const ecma_string_t *string2_p)
{
  // Both strings must have the same container, a short or a long text; ecma_compare_heap_strings
  // has compared it before its call.
  ZORVY_ASSERT (ECMA_STRING_GET_CONTAINER (string1_p) == ECMA_STRING_GET_CONTAINER (string2_p));

  const lit_utf8_octet_t *data1_p;
  const lit_utf8_octet_t *data2_p;
  lit_utf8_byte_count_t size;

  if (ECMA_STRING_GET_CONTAINER (string1_p) == ECMA_STRING_CONTAINER_HEAP_SHORT_UTF8_STRING)
  {
    size = string1_p->u.utf8_string.size;

    // Texts of different sizes differ, and this test keeps memcmp from reading past the shorter
    // one.
    if (size != string2_p->u.utf8_string.size)
    {
      return false;
    }
    data1_p = ECMA_SHORT_STRING_BUFFER_START (string1_p);
    data2_p = ECMA_SHORT_STRING_BUFFER_START (string2_p);
  }
  else
  {
    ZORVY_ASSERT (ECMA_STRING_GET_CONTAINER (string1_p) == ECMA_STRING_CONTAINER_HEAP_LONG_UTF8_STRING);

    size = string1_p->u.long_utf8_string_size;

    if (size != string2_p->u.long_utf8_string_size)
    {
      return false;
    }
    data1_p = ECMA_LONG_STRING_BUFFER_START (string1_p);
    data2_p = ECMA_LONG_STRING_BUFFER_START (string2_p);
  }

  return memcmp (data1_p, data2_p, size) == 0;
}

static inline bool
ecma_compare_heap_strings (const ecma_string_t *string1_p, const ecma_string_t *string2_p)
{
  // A differing hash proves the texts unequal at the cost of one load each. An equal hash proves
  // nothing, so the comparison goes on.
  if (string1_p->text_hash != string2_p->text_hash)
  {
    return false;
  }

  const ecma_string_container_kind_t container = ECMA_STRING_GET_CONTAINER (string1_p);

  // One text has one container, since the size alone chooses short or long, and indices and host
  // texts are recognised on construction.
  if (container != ECMA_STRING_GET_CONTAINER (string2_p))
  {
    return false;
  }

  // Numbers and host ids are equal when the 32-bit word in the union is, so no digits or bytes are
  // compared.
  if (container >= ECMA_STRING_CONTAINER_BOXED_UINT32)
  {
    return string1_p->u.common_uint32_field == string2_p->u.common_uint32_field;
  }

  return ecma_compare_ecma_strings_longpath (string1_p, string2_p);
}

extern "C" bool
ecma_compare_ecma_strings (const ecma_string_t *string1_p, const ecma_string_t *string2_p)
{
  ZORVY_ASSERT (string1_p != NULL && string2_p != NULL);

  if (string1_p == string2_p)
  {
    return true;
  }

  /* A direct string equals only itself. */
  if (ECMA_IS_DIRECT_STRING ((uintptr_t) string1_p | (uintptr_t) string2_p))
  {
    // ORing both words shows the mark of a direct string in either, so one test covers both. A
    // direct and a heap string cannot hold one text.
    return false;
  }

  return ecma_compare_heap_strings (string1_p, string2_p);
}

// For callers that have already ruled out direct strings, so the test for them is an assertion
// here.
extern "C" bool
ecma_compare_ecma_non_direct_strings (const ecma_string_t *string1_p, const ecma_string_t *string2_p)
{
  ZORVY_ASSERT (string1_p != NULL && string2_p != NULL);
  ZORVY_ASSERT (!ECMA_IS_DIRECT_STRING (string1_p) && !ECMA_IS_DIRECT_STRING (string2_p));

  if (string1_p == string2_p)
  {
    return true;
  }

  return ecma_compare_heap_strings (string1_p, string2_p);
}

// Comparing words is enough, because the constructors give a text with a built-in form that form.
extern "C" bool
ecma_compare_ecma_string_to_magic_id (const ecma_string_t *string_p, lit_magic_string_id_t id)
{
  return string_p == ECMA_CREATE_DIRECT_STRING (ECMA_DIRECT_STRING_MAGIC_STD, id);
}

extern "C" bool
ecma_string_is_empty (const ecma_string_t *string_p)
{
  return ecma_compare_ecma_string_to_magic_id (string_p, LIT_MAGIC_STRING__EMPTY);
}

extern "C" bool
ecma_string_is_length (const ecma_string_t *string_p)
{
  return ecma_compare_ecma_string_to_magic_id (string_p, LIT_MAGIC_STRING_LENGTH);
}

extern "C" lit_magic_string_id_t
ecma_get_string_magic (const ecma_string_t *string_p)
{
  if (ECMA_IS_DIRECT_STRING_WITH_TYPE (string_p, ECMA_DIRECT_STRING_MAGIC_STD))
  {
    return (lit_magic_string_id_t) ECMA_GET_DIRECT_STRING_VALUE (string_p);
  }
  // The count is one past the last id, so it marks a string with no built-in id.
  return LIT_MAGIC_STRING__COUNT;
}

// The values have to match ecma_string_get_property_name_hash, or a stored name and the string it
// came from would hash apart. An index 5 and a built-in id 5 share the hash 5, so equal hashes
// still need a comparison.
extern "C" lit_str_hash_t
ecma_string_hash (const ecma_string_t *string_p)
{
  if (!ECMA_IS_DIRECT_STRING (string_p))
  {
    return string_p->text_hash;
  }

  uint32_t value = ECMA_GET_DIRECT_STRING_VALUE (string_p);

  if (ECMA_GET_DIRECT_STRING_TYPE (string_p) == ECMA_DIRECT_STRING_MAGIC_EX)
  {
    value += LIT_MAGIC_STRING__COUNT;
  }
  return (lit_str_hash_t) value;
}

/* Spreads every bit of a 64-bit state over the low 32 bits. */
static inline uint32_t
ecma_string_hash_finish (uint64_t hash)
{
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdull;
  hash ^= hash >> 29;
  hash *= 0xc4ceb9fe1a85ec53ull;
  hash ^= hash >> 32;
  return (uint32_t) hash;
}

/* Eight bytes at a time: names are hashed on every table lookup, so the
 * loop's cost is a few multiplies for the usual short name. */
static uint32_t
ecma_string_hash_text (const lit_utf8_octet_t *chars_p, lit_utf8_byte_count_t size)
{
  // The size goes into the start state because the tail is padded with zero bits: without it, a
  // text and the same text followed by a zero byte could give one word and one hash.
  uint64_t hash = 0x9e3779b97f4a7c15ull ^ size;

  for (; size >= 8; chars_p += 8, size -= 8)
  {
    uint64_t word;
    // memcpy allows the text to start at any alignment.
    memcpy (&word, chars_p, sizeof (word));
    hash = (hash ^ word) * 0x100000001b3ull;
    hash ^= hash >> 31;
  }

  if (size > 0)
  {
    uint64_t word = 0;

    // Byte by byte, so nothing is read past the text. A size of 11 takes one round above and puts
    // the last three bytes in bits 0 to 23.
    for (lit_utf8_byte_count_t i = 0; i < size; i++)
    {
      word |= (uint64_t) chars_p[i] << (8 * i);
    }
    hash = (hash ^ word) * 0x100000001b3ull;
  }

  return ecma_string_hash_finish (hash);
}

// Computed from the text or the direct word on each call, not from text_hash. Equal strings agree
// because each text has one form, and ecma_string_get_property_name_full_hash must give the same
// value for a stored name.
extern "C" uint32_t
ecma_string_full_hash (const ecma_string_t *string_p)
{
  if (ECMA_IS_DIRECT_STRING (string_p))
  {
    return ecma_string_hash_finish ((uintptr_t) string_p); /* one text, one word */
  }

  switch (ECMA_STRING_GET_CONTAINER (string_p))
  {
    case ECMA_STRING_CONTAINER_HEAP_SHORT_UTF8_STRING:
    {
      return ecma_string_hash_text (ECMA_SHORT_STRING_BUFFER_START (string_p), string_p->u.utf8_string.size);
    }
    case ECMA_STRING_CONTAINER_HEAP_LONG_UTF8_STRING:
    {
      return ecma_string_hash_text (ECMA_LONG_STRING_BUFFER_START (string_p), string_p->u.long_utf8_string_size);
    }
    // The container in the upper half keeps a boxed number 7 apart from a host id 7.
    default:
    {
      /* Boxed indices and host magic strings are equal exactly when their u words are. */
      return ecma_string_hash_finish (((uint64_t) ECMA_STRING_GET_CONTAINER (string_p) << 32)
                                      | string_p->u.common_uint32_field);
    }
  }
}

/* -------------------------------------------------------------- property names */

extern "C" zmem_cpointer_t
ecma_string_to_property_name (ecma_string_t *prop_name_p, ecma_property_t *name_type_p)
{
  ZORVY_ASSERT (prop_name_p != NULL && name_type_p != NULL);

  // A direct name is split between the property's kind bits and the compressed pointer field, so
  // the property owns no string.
  if (ECMA_IS_DIRECT_STRING (prop_name_p))
  {
    return ecma_direct_string_to_property_name (prop_name_p, name_type_p);
  }

  *name_type_p = (ecma_property_t) (ECMA_DIRECT_STRING_HEAP_NAME << ECMA_PROPERTY_NAME_KIND_SHIFT);
  // The property keeps a reference of its own. The caller's is untouched, and the name has to be
  // released when the property goes.
  ecma_ref_ecma_string (prop_name_p);
  return zmem_compress_pointer_inline (prop_name_p);
}

// The inverse of ecma_string_to_property_name. A heap name comes back with an added reference,
// which the caller releases; for a rebuilt direct name that release does nothing.
extern "C" ecma_string_t *
ecma_string_from_property_name (ecma_property_t property, zmem_cpointer_t prop_name_cp)
{
  const uint32_t name_kind = ECMA_PROPERTY_GET_NAME_TYPE (property);

  if (name_kind != ECMA_DIRECT_STRING_HEAP_NAME)
  {
    return ECMA_CREATE_DIRECT_STRING (name_kind, prop_name_cp);
  }

  ecma_string_t *prop_name_p = zmem_cp_get<ecma_string_t> (prop_name_cp);
  ecma_ref_ecma_string (prop_name_p);
  return prop_name_p;
}

// Gives for a stored name the value ecma_string_hash gives for the string, without rebuilding the
// string or touching its count.
extern "C" lit_str_hash_t
ecma_string_get_property_name_hash (ecma_property_t property, zmem_cpointer_t prop_name_cp)
{
  switch (ECMA_PROPERTY_GET_NAME_TYPE (property))
  {
    case ECMA_DIRECT_STRING_HEAP_NAME:
    {
      return zmem_cp_get<ecma_string_t> (prop_name_cp)->text_hash;
    }
    case ECMA_DIRECT_STRING_MAGIC_EX:
    {
      return (lit_str_hash_t) (prop_name_cp + LIT_MAGIC_STRING__COUNT);
    }
    // Built-in ids and direct indices are their own hash, as in ecma_string_hash.
    default:
    {
      return (lit_str_hash_t) prop_name_cp;
    }
  }
}

extern "C" uint32_t
ecma_string_get_property_name_full_hash (ecma_property_t property, zmem_cpointer_t prop_name_cp)
{
  const uint32_t name_kind = ECMA_PROPERTY_GET_NAME_TYPE (property);

  if (name_kind == ECMA_DIRECT_STRING_HEAP_NAME)
  {
    return ecma_string_full_hash (zmem_cp_get<ecma_string_t> (prop_name_cp));
  }
  // The rebuilt word is the one the direct string had, so both sides of a lookup get the same
  // hash.
  return ecma_string_hash_finish (ECMA_DIRECT_STRING_WORD (name_kind, prop_name_cp));
}

// Index names have two forms: small ones sit in the compressed pointer field itself and larger
// ones are boxed heap strings. Other names give ECMA_STRING_NOT_ARRAY_INDEX.
extern "C" uint32_t
ecma_string_get_property_index (ecma_property_t property, zmem_cpointer_t prop_name_cp)
{
  switch (ECMA_PROPERTY_GET_NAME_TYPE (property))
  {
    case ECMA_DIRECT_STRING_INDEX_IMM:
    {
      return prop_name_cp;
    }
    case ECMA_DIRECT_STRING_HEAP_NAME:
    {
      const ecma_string_t *prop_name_p = zmem_cp_get<ecma_string_t> (prop_name_cp);

      if (ECMA_STRING_GET_CONTAINER (prop_name_p) == ECMA_STRING_CONTAINER_BOXED_UINT32)
      {
        return prop_name_p->u.boxed_uint32;
      }
      return ECMA_STRING_NOT_ARRAY_INDEX;
    }
    default:
    {
      return ECMA_STRING_NOT_ARRAY_INDEX;
    }
  }
}

extern "C" bool
ecma_string_compare_to_property_name (ecma_property_t property,
                                      zmem_cpointer_t prop_name_cp,
                                      const ecma_string_t *string_p)
{
  const uint32_t name_kind = ECMA_PROPERTY_GET_NAME_TYPE (property);

  if (name_kind != ECMA_DIRECT_STRING_HEAP_NAME)
  {
    // Comparing the rebuilt word decides it, as a direct name can equal no string but the one with
    // its own word.
    return string_p == ECMA_CREATE_DIRECT_STRING (name_kind, prop_name_cp);
  }

  if (ECMA_IS_DIRECT_STRING (string_p))
  {
    // A name that had a direct form would have been stored in that form, so a heap name and a
    // direct string differ.
    return false;
  }

  return ecma_compare_ecma_non_direct_strings (zmem_cp_get<ecma_string_t> (prop_name_cp), string_p);
}

/* ----------------------------------------------------------- sizes and lengths */

extern "C" lit_utf8_byte_count_t
ecma_string_get_ascii_size (const ecma_string_t *string_p)
{
  // Answers for the forms that are ASCII by construction, where the result is size and length in
  // both encodings. A heap text gives ECMA_STRING_ASCII_SIZE_NONE even when it happens to be
  // ASCII, so that value means unknown and not non-ASCII.
  ZORVY_ASSERT (string_p != NULL);

  if (ECMA_IS_DIRECT_STRING (string_p))
  {
    const uint32_t value = ECMA_GET_DIRECT_STRING_VALUE (string_p);

    switch (ECMA_GET_DIRECT_STRING_TYPE (string_p))
    {
      case ECMA_DIRECT_STRING_MAGIC_STD:
      {
        const lit_utf8_byte_count_t size = lit_get_magic_string_size ((lit_magic_string_id_t) value);
        ZORVY_ASSERT (size == lit_utf8_string_length (lit_get_magic_string_utf8 ((lit_magic_string_id_t) value), size));
        return size;
      }
      case ECMA_DIRECT_STRING_INDEX_IMM:
      {
        return ecma_string_uint32_digit_count (value);
      }
      default:
      {
        // A host text may contain characters outside ASCII.
        return ECMA_STRING_ASCII_SIZE_NONE;
      }
    }
  }

  if (ECMA_STRING_GET_CONTAINER (string_p) == ECMA_STRING_CONTAINER_BOXED_UINT32)
  {
    return ecma_string_uint32_digit_count (string_p->u.boxed_uint32);
  }
  return ECMA_STRING_ASCII_SIZE_NONE;
}

/* Bytes and length of a text with stored bytes: heap texts and host magic strings. */
static const lit_utf8_octet_t *
ecma_string_get_stored_text (const ecma_string_t *string_p, lit_utf8_byte_count_t *size_p)
{
  if (ECMA_IS_DIRECT_STRING (string_p))
  {
    // Built-in and number strings must have been handled by the caller; numbers have no stored
    // bytes at all.
    ZORVY_ASSERT (ECMA_GET_DIRECT_STRING_TYPE (string_p) == ECMA_DIRECT_STRING_MAGIC_EX);

    const uint32_t id = ECMA_GET_DIRECT_STRING_VALUE (string_p);
    *size_p = lit_get_magic_string_ex_size (id);
    return lit_get_magic_string_ex_utf8 (id);
  }

  switch (ECMA_STRING_GET_CONTAINER (string_p))
  {
    case ECMA_STRING_CONTAINER_HEAP_SHORT_UTF8_STRING:
    {
      *size_p = string_p->u.utf8_string.size;
      return ECMA_SHORT_STRING_BUFFER_START (string_p);
    }
    case ECMA_STRING_CONTAINER_HEAP_LONG_UTF8_STRING:
    {
      *size_p = string_p->u.long_utf8_string_size;
      return ECMA_LONG_STRING_BUFFER_START (string_p);
    }
    case ECMA_STRING_CONTAINER_MAGIC_STRING_EX:
    {
      *size_p = lit_get_magic_string_ex_size (string_p->u.magic_ex_id);
      return lit_get_magic_string_ex_utf8 (string_p->u.magic_ex_id);
    }
    default:
    {
      ZORVY_UNREACHABLE ();
    }
  }
}

/* The stored unit length of a heap text; UINT32_MAX for a host magic string,
 * whose length is not stored. */
static inline ecma_length_t
ecma_string_get_stored_length (const ecma_string_t *string_p)
{
  if (!ECMA_IS_DIRECT_STRING (string_p))
  {
    switch (ECMA_STRING_GET_CONTAINER (string_p))
    {
      case ECMA_STRING_CONTAINER_HEAP_SHORT_UTF8_STRING:
      {
        return string_p->u.utf8_string.unit_length;
      }
      case ECMA_STRING_CONTAINER_HEAP_LONG_UTF8_STRING:
      {
        return ((const ecma_long_string_t *) string_p)->long_unit_length;
      }
      default:
      {
        break;
      }
    }
  }
  // The value cannot be mistaken for a heap length, as ecma_new_heap_string_with and
  // ecma_string_grow keep the size, and so the length, below it.
  return UINT32_MAX;
}

extern "C" ecma_length_t
ecma_string_get_length (const ecma_string_t *string_p)
{
  // Three sources in order of cost: the forms known to be ASCII, the length in a heap header, and
  // a count over the bytes, which is left for host texts.
  const lit_utf8_byte_count_t ascii_size = ecma_string_get_ascii_size (string_p);

  if (ascii_size != ECMA_STRING_ASCII_SIZE_NONE)
  {
    return ascii_size;
  }

  const ecma_length_t stored_length = ecma_string_get_stored_length (string_p);

  if (stored_length != UINT32_MAX)
  {
    return stored_length;
  }

  lit_utf8_byte_count_t size;
  const lit_utf8_octet_t *data_p = ecma_string_get_stored_text (string_p, &size);
  return lit_utf8_string_length (data_p, size);
}

extern "C" lit_utf8_byte_count_t
ecma_string_get_size (const ecma_string_t *string_p)
{
  // ecma_string_get_stored_text accepts neither built-in nor number strings, so those must be
  // answered first.
  const lit_utf8_byte_count_t ascii_size = ecma_string_get_ascii_size (string_p);

  if (ascii_size != ECMA_STRING_ASCII_SIZE_NONE)
  {
    return ascii_size;
  }

  lit_utf8_byte_count_t size;
  ecma_string_get_stored_text (string_p, &size);
  return size;
}

/* The UTF-8 size of a string, or with is_size false its UTF-8 length: the
 * same as the stored ones while no surrogate pair is there to join. */
static uint32_t
ecma_string_get_utf8_measure (const ecma_string_t *string_p, bool is_size)
{
  const lit_utf8_byte_count_t ascii_size = ecma_string_get_ascii_size (string_p);

  if (ascii_size != ECMA_STRING_ASCII_SIZE_NONE)
  {
    return ascii_size;
  }

  lit_utf8_byte_count_t size;
  const lit_utf8_octet_t *data_p = ecma_string_get_stored_text (string_p, &size);

  // Equal size and length mean ASCII, where there is nothing to convert. A host text yields
  // UINT32_MAX here and goes on to the measurement.
  if (ecma_string_get_stored_length (string_p) == size)
  {
    return size;
  }
  // For U+1F600 alone the stored size is 6 and the stored length 2, while this gives a size of 4
  // or a length of 1.
  return is_size ? lit_get_utf8_size_of_cesu8_string (data_p, size) : lit_get_utf8_length_of_cesu8_string (data_p, size);
}

extern "C" ecma_length_t
ecma_string_get_utf8_length (const ecma_string_t *string_p)
{
  return ecma_string_get_utf8_measure (string_p, false);
}

extern "C" lit_utf8_byte_count_t
ecma_string_get_utf8_size (const ecma_string_t *string_p)
{
  return ecma_string_get_utf8_measure (string_p, true);
}

/* ---------------------------------------------------------------------- access */

extern "C" const lit_utf8_octet_t *
ecma_string_get_chars (const ecma_string_t *string_p,
                       lit_utf8_byte_count_t *size_p,
                       ecma_string_chars_flags_t *flags_p)
{
  // The flags go both ways. The caller sets ECMA_STRING_CHARS_ASCII_ONLY to ask whether the text
  // is ASCII, and it is cleared when the text is not; ECMA_STRING_CHARS_HEAP_COPY is added when
  // the caller has to free the bytes.
  ZORVY_ASSERT (string_p != NULL && size_p != NULL && flags_p != NULL);

  const bool is_number = ECMA_IS_DIRECT_STRING_WITH_TYPE (string_p, ECMA_DIRECT_STRING_INDEX_IMM)
                         || (!ECMA_IS_DIRECT_STRING (string_p)
                             && ECMA_STRING_GET_CONTAINER (string_p) == ECMA_STRING_CONTAINER_BOXED_UINT32);

  if (is_number)
  {
    ecma_string_text_t text;
    ecma_string_get_text (string_p, &text);

    // The digits live in a local view that ends with this call, so they move to a heap block of
    // exactly *size_p bytes, which is the size the caller frees it with.
    lit_utf8_octet_t *copy_p = (lit_utf8_octet_t *) zmem_heap_alloc_block (text.size);
    memcpy (copy_p, text.text_p, text.size);

    *size_p = text.size;
    *flags_p = (ecma_string_chars_flags_t) (*flags_p | ECMA_STRING_CHARS_HEAP_COPY); /* digits are ASCII */
    return copy_p;
  }

  lit_utf8_byte_count_t size;
  const lit_utf8_octet_t *data_p = ecma_string_get_chars_fast (string_p, &size);

  if (*flags_p & ECMA_STRING_CHARS_ASCII_ONLY)
  {
    ecma_length_t length;

    if (ECMA_IS_DIRECT_STRING_WITH_TYPE (string_p, ECMA_DIRECT_STRING_MAGIC_STD))
    {
      length = size;
    }
    else
    {
      length = ecma_string_get_stored_length (string_p);

      // A host text has no stored length and is counted, a cost paid only when the caller asked
      // about ASCII.
      if (length == UINT32_MAX)
      {
        length = lit_utf8_string_length (data_p, size);
      }
    }

    if (!ECMA_STRING_IS_ASCII (size, length))
    {
      *flags_p = (ecma_string_chars_flags_t) (*flags_p & ~ECMA_STRING_CHARS_ASCII_ONLY);
    }
  }

  *size_p = size;
  return data_p;
}

// Lends the bytes without a copy, so for a heap text they are valid while the string is. Number
// strings are excluded, as they have no bytes to lend.
extern "C" const lit_utf8_octet_t *
ecma_string_get_chars_fast (const ecma_string_t *string_p, lit_utf8_byte_count_t *size_p)
{
  ZORVY_ASSERT (string_p != NULL && size_p != NULL);

  if (ECMA_IS_DIRECT_STRING_WITH_TYPE (string_p, ECMA_DIRECT_STRING_MAGIC_STD))
  {
    const lit_magic_string_id_t id = (lit_magic_string_id_t) ECMA_GET_DIRECT_STRING_VALUE (string_p);

    *size_p = lit_get_magic_string_size (id);
    return lit_get_magic_string_utf8 (id);
  }

  ZORVY_ASSERT (!ECMA_IS_DIRECT_STRING_WITH_TYPE (string_p, ECMA_DIRECT_STRING_INDEX_IMM));
  ZORVY_ASSERT (ECMA_IS_DIRECT_STRING (string_p)
                || ECMA_STRING_GET_CONTAINER (string_p) != ECMA_STRING_CONTAINER_BOXED_UINT32);

  return ecma_string_get_stored_text (string_p, size_p);
}

// Returns one code unit, so a position inside a surrogate pair gives that half. Reading a
// non-ASCII text in sequence stays cheap because the walk can start where the last one ended.
extern "C" lit_code_unit_t
ecma_string_get_char_at_pos (const ecma_string_t *string_p, ecma_length_t index)
{
  ecma_string_text_t text;
  ecma_string_get_text (string_p, &text);

  ZORVY_ASSERT (index < text.length);

  if (ECMA_STRING_IS_ASCII (text.size, text.length))
  {
    return text.text_p[index];
  }

  lit_code_unit_t code_unit;
  lit_read_code_unit_from_utf8 (text.text_p + ecma_string_walk_to (string_p, &text, index), &code_unit);
  return code_unit;
}

extern "C" ecma_number_t
ecma_string_to_number (const ecma_string_t *string_p)
{
  ZORVY_ASSERT (string_p != NULL);

  // Number strings carry their value, so no digits are printed and parsed again;
  // ecma_string_get_chars_fast below does not accept them either.
  if (ECMA_IS_DIRECT_STRING_WITH_TYPE (string_p, ECMA_DIRECT_STRING_INDEX_IMM))
  {
    return (ecma_number_t) ECMA_GET_DIRECT_STRING_VALUE (string_p);
  }

  if (!ECMA_IS_DIRECT_STRING (string_p) && ECMA_STRING_GET_CONTAINER (string_p) == ECMA_STRING_CONTAINER_BOXED_UINT32)
  {
    return (ecma_number_t) string_p->u.boxed_uint32;
  }

  lit_utf8_byte_count_t size;
  const lit_utf8_octet_t *data_p = ecma_string_get_chars_fast (string_p, &size);

  // An empty text converts to 0 and not to NaN, as ECMAScript has it.
  if (size == 0)
  {
    return (ecma_number_t) 0;
  }
  return ecma_utf8_string_to_number (data_p, size);
}

// Reads the form and not the text, which relies on the constructors: a text such as "12" is made a
// number string, so a heap text is no index.
extern "C" uint32_t
ecma_string_get_array_index (const ecma_string_t *string_p)
{
  ZORVY_ASSERT (string_p != NULL);

  if (ECMA_IS_DIRECT_STRING (string_p))
  {
    if (ECMA_GET_DIRECT_STRING_TYPE (string_p) == ECMA_DIRECT_STRING_INDEX_IMM)
    {
      return ECMA_GET_DIRECT_STRING_VALUE (string_p);
    }
    return ECMA_STRING_NOT_ARRAY_INDEX;
  }

  if (ECMA_STRING_GET_CONTAINER (string_p) == ECMA_STRING_CONTAINER_BOXED_UINT32)
  {
    return string_p->u.boxed_uint32;
  }
  return ECMA_STRING_NOT_ARRAY_INDEX;
}

extern "C" bool
ecma_string_to_array_index (const lit_utf8_octet_t *string_p, lit_utf8_byte_count_t string_size, uint32_t *result_p)
{
  // The caller has checked for a first digit, which also rules out an empty text.
  ZORVY_ASSERT (string_size > 0 && *string_p >= LIT_CHAR_0 && *string_p <= LIT_CHAR_9);

  if (*string_p == LIT_CHAR_0)
  {
    *result_p = 0;
    // "0" is an index, but "00" and "01" are not the canonical text of a number and must remain
    // distinct names. *result_p is 0 in either case.
    return string_size == 1;
  }

  if (string_size > ECMA_MAX_CHARS_IN_STRINGIFIED_UINT32)
  {
    return false;
  }

  // Ten digits cannot overflow 64 bits, so the range is tested once after the loop: 4294967295
  // passes and 4294967296 does not.
  uint64_t index = 0;

  for (lit_utf8_byte_count_t i = 0; i < string_size; i++)
  {
    if (!ecma_string_is_digit (string_p[i]))
    {
      return false;
    }
    index = index * 10 + (uint32_t) (string_p[i] - LIT_CHAR_0);
  }

  if (index > UINT32_MAX)
  {
    return false;
  }

  *result_p = (uint32_t) index;
  return true;
}

/* ------------------------------------------------- ordering and new strings */

extern "C" bool
ecma_compare_ecma_strings_relational (const ecma_string_t *string1_p, const ecma_string_t *string2_p)
{
  // The order is strict, so equal strings give false, whether they are one string or two blocks
  // with the same text.
  ZORVY_ASSERT (string1_p != NULL && string2_p != NULL);

  if (string1_p == string2_p)
  {
    return false;
  }

  // Equal heap texts in two blocks are found through hash and bytes here. A direct string cannot
  // equal another word, so a pair with one goes on to the ordering.
  if (!ECMA_IS_DIRECT_STRING ((uintptr_t) string1_p | (uintptr_t) string2_p)
      && ecma_compare_heap_strings (string1_p, string2_p))
  {
    return false;
  }

  ecma_string_text_t text1;
  ecma_string_text_t text2;

  ecma_string_get_text (string1_p, &text1);
  ecma_string_get_text (string2_p, &text2);

  return lit_compare_utf8_strings_relational (text1.text_p, text1.size, text2.text_p, text2.size);
}

extern "C" ecma_string_t *
ecma_string_substr (const ecma_string_t *string_p, ecma_length_t start_pos, ecma_length_t end_pos)
{
  ecma_string_text_t text;
  ecma_string_get_text (string_p, &text);

  // Positions are code units and must lie within the text; a start at or after the end gives the
  // empty string. The range may cut a surrogate pair, which leaves a lone surrogate of three
  // bytes.
  ZORVY_ASSERT (start_pos <= text.length && end_pos <= text.length);

  if (start_pos >= end_pos)
  {
    return ecma_get_magic_string (LIT_MAGIC_STRING__EMPTY);
  }

  if (ECMA_STRING_IS_ASCII (text.size, text.length))
  {
    // The result is built like any new text, so the range 1 to 3 of "a12b" becomes the number
    // string 12.
    return ecma_new_ecma_string_from_utf8 (text.text_p + start_pos, end_pos - start_pos);
  }

  // The walk leaves the start position in the context, which helps when the next range begins
  // nearby.
  const lit_utf8_octet_t *start_p = text.text_p + ecma_string_walk_to (string_p, &text, start_pos);
  const lit_utf8_octet_t *end_p = start_p;

  // The end is reached from start_p, so this step costs as much as the range is long, wherever it
  // lies.
  for (ecma_length_t i = start_pos; i < end_pos; i++)
  {
    lit_utf8_incr (&end_p);
  }

  return ecma_new_ecma_string_from_utf8 (start_p, (lit_utf8_byte_count_t) (end_p - start_p));
}

static inline bool
ecma_string_is_trimmed_unit (lit_code_unit_t code_unit)
{
  return lit_char_is_white_space (code_unit) || lit_char_is_line_terminator (code_unit);
}

extern "C" ecma_string_t *
ecma_string_trim (const ecma_string_t *string_p)
{
  ecma_string_text_t text;
  ecma_string_get_text (string_p, &text);

  // For a number string the bytes lie in text.digits, which lasts until the return below.
  const lit_utf8_octet_t *start_p = text.text_p;
  const lit_utf8_octet_t *end_p = text.text_p + text.size;

  // Trims the front by code units. A text of white space alone leaves start_p at end_p, so the
  // second loop does not run and the result is the empty string.
  while (start_p < end_p)
  {
    lit_code_unit_t code_unit;
    const lit_utf8_byte_count_t read_size = lit_read_code_unit_from_utf8 (start_p, &code_unit);

    if (!ecma_string_is_trimmed_unit (code_unit))
    {
      break;
    }
    start_p += read_size;
  }

  while (end_p > start_p)
  {
    // prev_p moves over the unit that is read, and end_p follows only once that unit proved to be
    // white space or a line terminator.
    const lit_utf8_octet_t *prev_p = end_p;

    if (!ecma_string_is_trimmed_unit (lit_utf8_read_prev (&prev_p)))
    {
      break;
    }
    end_p = prev_p;
  }

  // The constructor restores the canonical form: " 42 " gives the number string 42.
  return ecma_new_ecma_string_from_utf8 (start_p, (lit_utf8_byte_count_t) (end_p - start_p));
}
