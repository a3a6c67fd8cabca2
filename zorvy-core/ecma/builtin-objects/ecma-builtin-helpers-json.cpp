/* JSON text assembly: members joined between brackets, compact or indented. */
#include "ecma-builtin-helpers-json.h"
#include "ecma-exceptions.h"
#include "ecma-helpers.h"
#include "ecma-helpers-string.h"
#include "zmem.h"

/* Most bytes one text may take: more can never be allocated. */
#define ECMA_JSON_TEXT_MAX_SIZE ((uint64_t) ZMEM_HEAP_AREA_BYTES)

// Joins string members into one text in two passes: the first adds up the byte sizes, the second
// copies head, members, separators and tail into a block of exactly that size. The three entry
// points differ in the brackets and separator they hand to the shared assembler. The writer
// returns the position after its bytes, so calls chain without bounds checks as long as both
// passes visit the same strings.
static lit_utf8_octet_t *
ecma_builtin_helper_json_write_string (lit_utf8_octet_t *write_p, ecma_string_t *string_p)
{
  const lit_utf8_byte_count_t size = ecma_string_get_size (string_p);
  return write_p + ecma_string_copy_to_cesu8_buffer (string_p, write_p, size);
}

/* head, the members with the separator between them, tail: one buffer, each byte copied once. */
static ecma_value_t
ecma_builtin_helper_json_assemble (ecma_string_t *head_p,
                                   ecma_values_collection_t *partial_p,
                                   ecma_string_t *separator_p,
                                   ecma_string_t *tail_p)
{
  const uint64_t separator_size = ecma_string_get_size (separator_p);
  // Summed in 64 bits so that the total is compared with the limit before it is narrowed to the
  // smaller size types.
  uint64_t total_size = (uint64_t) ecma_string_get_size (head_p) + ecma_string_get_size (tail_p);

  for (ecma_value_t *iter_p = ecma_collection_iterator_init (partial_p); iter_p != NULL;
       iter_p = ecma_collection_iterator_next (iter_p))
  {
    total_size += ecma_string_get_size (ecma_get_string_from_value (*iter_p));
  }

  // Separators stand between members, one fewer than there are members; the test keeps an empty
  // collection from subtracting below zero. Members of 2, 3 and 4 bytes with one-byte brackets and
  // separator need 2 + 9 + 2 = 13 bytes.
  if (partial_p->value_count > 1)
  {
    total_size += separator_size * (partial_p->value_count - 1);
  }

  // Checked before the allocation, so there is nothing to release on this path.
  if (total_size > ECMA_JSON_TEXT_MAX_SIZE)
  {
    return ecma_raise_range_error (NULL);
  }

  // Happens when head, tail and members add no bytes and no separator does either; the heap is
  // then never asked for an empty block.
  if (total_size == 0)
  {
    return ecma_make_magic_string_value (LIT_MAGIC_STRING__EMPTY);
  }

  lit_utf8_octet_t *buffer_p = (lit_utf8_octet_t *) zmem_heap_alloc_block ((size_t) total_size);
  lit_utf8_octet_t *write_p = ecma_builtin_helper_json_write_string (buffer_p, head_p);
  bool is_first = true;

  for (ecma_value_t *iter_p = ecma_collection_iterator_init (partial_p); iter_p != NULL;
       iter_p = ecma_collection_iterator_next (iter_p))
  {
    if (!is_first)
    {
      write_p = ecma_builtin_helper_json_write_string (write_p, separator_p);
    }

    is_first = false;
    write_p = ecma_builtin_helper_json_write_string (write_p, ecma_get_string_from_value (*iter_p));
  }

  write_p = ecma_builtin_helper_json_write_string (write_p, tail_p);
  ZORVY_ASSERT (write_p == buffer_p + total_size);

  ecma_string_t *result_p = ecma_new_ecma_string_from_utf8 (buffer_p, (lit_utf8_byte_count_t) total_size);
  // The block is freed with the same size it was allocated with.
  zmem_heap_free_block (buffer_p, (size_t) total_size);
  return ecma_make_string_value (result_p);
}

// Passes the empty string as both head and tail, so members a and b with separator "-" give "a-b".
extern "C" ecma_value_t
ecma_builtin_helper_json_create_separated_properties (ecma_values_collection_t *partial_p, ecma_string_t *separator_p)
{
  ecma_string_t *empty_p = ecma_get_magic_string (LIT_MAGIC_STRING__EMPTY);
  return ecma_builtin_helper_json_assemble (empty_p, partial_p, separator_p, empty_p);
}

extern "C" ecma_value_t
ecma_builtin_helper_json_create_non_formatted_json (lit_utf8_octet_t left_bracket,
                                                    lit_utf8_octet_t right_bracket,
                                                    ecma_values_collection_t *partial_p)
{
  ZORVY_ASSERT (left_bracket < LIT_UTF8_1_BYTE_CODE_POINT_MAX && right_bracket < LIT_UTF8_1_BYTE_CODE_POINT_MAX);

  ecma_string_t *head_p = ecma_new_ecma_string_from_code_unit (left_bracket);
  ecma_string_t *tail_p = ecma_new_ecma_string_from_code_unit (right_bracket);
  // The comma is a magic string and is not released below, unlike the two bracket strings created
  // here.
  ecma_string_t *comma_p = ecma_get_magic_string (LIT_MAGIC_STRING_CHAR_COMMA);

  const ecma_value_t ret_value = ecma_builtin_helper_json_assemble (head_p, partial_p, comma_p, tail_p);

  ecma_deref_ecma_string (head_p);
  ecma_deref_ecma_string (tail_p);
  return ret_value;
}

extern "C" ecma_value_t
ecma_builtin_helper_json_create_formatted_json (lit_utf8_octet_t left_bracket,
                                                lit_utf8_octet_t right_bracket,
                                                ecma_string_t *stepback_p,
                                                ecma_values_collection_t *partial_p,
                                                ecma_json_stringify_context_t *context_p)
{
  ZORVY_ASSERT (left_bracket < LIT_UTF8_1_BYTE_CODE_POINT_MAX && right_bracket < LIT_UTF8_1_BYTE_CODE_POINT_MAX);

  const lit_utf8_octet_t line_feed = (lit_utf8_octet_t) '\n';
  const lit_utf8_octet_t comma_line_feed[] = { (lit_utf8_octet_t) ',', line_feed };

  /* "{\n" indent, members joined by ",\n" indent, then "\n" stepback "}" */
  ecma_string_t *head_p = ecma_new_ecma_string_from_code_unit (left_bracket);
  // Each append or concatenation returns the string to go on with, so the result must replace the
  // pointer; the final one is released at the end. The indent and the stepback are not released
  // here.
  head_p = ecma_append_chars_to_string (head_p, &line_feed, 1, 1);
  head_p = ecma_concat_ecma_strings (head_p, context_p->indent);

  ecma_string_t *separator_p = ecma_new_ecma_string_from_utf8 (comma_line_feed, sizeof (comma_line_feed));
  separator_p = ecma_concat_ecma_strings (separator_p, context_p->indent);

  ecma_string_t *tail_p = ecma_new_ecma_string_from_code_unit (line_feed);
  tail_p = ecma_concat_ecma_strings (tail_p, stepback_p);
  tail_p = ecma_append_chars_to_string (tail_p, &right_bracket, 1, 1);

  // With an indent of two spaces and an empty stepback, members stand on lines of their own two
  // columns in, and the closing bracket returns to column zero.
  const ecma_value_t ret_value = ecma_builtin_helper_json_assemble (head_p, partial_p, separator_p, tail_p);

  ecma_deref_ecma_string (head_p);
  ecma_deref_ecma_string (separator_p);
  ecma_deref_ecma_string (tail_p);
  return ret_value;
}
