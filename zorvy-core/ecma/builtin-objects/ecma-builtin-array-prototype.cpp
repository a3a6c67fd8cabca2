/* Array.prototype: its rows and the routines that every array-like object shares. */
#include "ecma-array-object.h"
#include "ecma-builtin-helpers.h"
#include "ecma-builtins-internal.h"
#include "ecma-comparison.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-function-object.h"
#include "ecma-gc.h"
#include "ecma-helpers-collection.h"
#include "ecma-helpers-conversion.h"
#include "ecma-helpers-number.h"
#include "ecma-helpers-string.h"
#include "ecma-objects.h"
#include "zmem.h"

#include <string.h>

// Each value is the routine id that a row of the property table below carries and that the
// dispatcher at the end of the code switches on. The dispatcher accepts the span from the first to
// the last enumerator as a range, so a new routine belongs between those two, or the range check
// has to move with it.
typedef enum
{
  // Numbering begins at the count of builtin object ids, so a routine id cannot equal the id of a
  // builtin object, such as the one the constructor row holds.
  ECMA_ARRAY_PROTOTYPE_ROUTINE_TO_STRING = ECMA_BUILTIN_ID__COUNT,
  ECMA_ARRAY_PROTOTYPE_ROUTINE_TO_LOCALE_STRING,
  ECMA_ARRAY_PROTOTYPE_ROUTINE_CONCAT,
  ECMA_ARRAY_PROTOTYPE_ROUTINE_JOIN,
  ECMA_ARRAY_PROTOTYPE_ROUTINE_POP,
  ECMA_ARRAY_PROTOTYPE_ROUTINE_PUSH,
  ECMA_ARRAY_PROTOTYPE_ROUTINE_REVERSE,
  ECMA_ARRAY_PROTOTYPE_ROUTINE_SHIFT,
  ECMA_ARRAY_PROTOTYPE_ROUTINE_SLICE,
  ECMA_ARRAY_PROTOTYPE_ROUTINE_SORT,
  ECMA_ARRAY_PROTOTYPE_ROUTINE_SPLICE,
  ECMA_ARRAY_PROTOTYPE_ROUTINE_UNSHIFT,
  ECMA_ARRAY_PROTOTYPE_ROUTINE_INDEX_OF,
  ECMA_ARRAY_PROTOTYPE_ROUTINE_LAST_INDEX_OF,
  ECMA_ARRAY_PROTOTYPE_ROUTINE_EVERY,
  ECMA_ARRAY_PROTOTYPE_ROUTINE_SOME,
  ECMA_ARRAY_PROTOTYPE_ROUTINE_FOR_EACH,
  ECMA_ARRAY_PROTOTYPE_ROUTINE_MAP,
  ECMA_ARRAY_PROTOTYPE_ROUTINE_FILTER,
  ECMA_ARRAY_PROTOTYPE_ROUTINE_REDUCE,
  ECMA_ARRAY_PROTOTYPE_ROUTINE_REDUCE_RIGHT,
} ecma_array_prototype_routine_t;

// Pins the enum to 21 consecutive ids, offsets 0 to 20. Adding or removing a routine stops the
// build here, a reminder to bring the table and the dispatcher into line as well.
static_assert (ECMA_ARRAY_PROTOTYPE_ROUTINE_REDUCE_RIGHT == ECMA_BUILTIN_ID__COUNT + 20);

// All routine rows share the same attributes, writable and configurable but not enumerable, so a
// for-in loop over an array does not list them. The length argument is the value scripts see as
// the function's own length, not a limit on the arguments accepted.
#define ECMA_ARRAY_PROTOTYPE_ROW(name, routine, length)                                                                \
  ecma_builtin_row_routine (name, routine, length, ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE)

// The properties of the prototype object, one row each, closed by the end row. The constructor row
// names another builtin object, length is a plain number that is writable only, and the other rows
// pair a name with a routine id for the dispatcher.
extern "C" constexpr ecma_builtin_prop_desc_row_t ecma_builtin_array_prototype_property_descriptor_list[] = {
  ecma_builtin_row_object (LIT_MAGIC_STRING_CONSTRUCTOR,
                           ECMA_BUILTIN_ID_ARRAY,
                           ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_number (LIT_MAGIC_STRING_LENGTH, 0, ECMA_BUILTIN_ATTR_WRITABLE),
  ECMA_ARRAY_PROTOTYPE_ROW (LIT_MAGIC_STRING_TO_STRING, ECMA_ARRAY_PROTOTYPE_ROUTINE_TO_STRING, 0),
  ECMA_ARRAY_PROTOTYPE_ROW (LIT_MAGIC_STRING_TO_LOCALE_STRING, ECMA_ARRAY_PROTOTYPE_ROUTINE_TO_LOCALE_STRING, 0),
  ECMA_ARRAY_PROTOTYPE_ROW (LIT_MAGIC_STRING_CONCAT, ECMA_ARRAY_PROTOTYPE_ROUTINE_CONCAT, 1),
  ECMA_ARRAY_PROTOTYPE_ROW (LIT_MAGIC_STRING_JOIN, ECMA_ARRAY_PROTOTYPE_ROUTINE_JOIN, 1),
  ECMA_ARRAY_PROTOTYPE_ROW (LIT_MAGIC_STRING_POP, ECMA_ARRAY_PROTOTYPE_ROUTINE_POP, 0),
  ECMA_ARRAY_PROTOTYPE_ROW (LIT_MAGIC_STRING_PUSH, ECMA_ARRAY_PROTOTYPE_ROUTINE_PUSH, 1),
  ECMA_ARRAY_PROTOTYPE_ROW (LIT_MAGIC_STRING_REVERSE, ECMA_ARRAY_PROTOTYPE_ROUTINE_REVERSE, 0),
  ECMA_ARRAY_PROTOTYPE_ROW (LIT_MAGIC_STRING_SHIFT, ECMA_ARRAY_PROTOTYPE_ROUTINE_SHIFT, 0),
  ECMA_ARRAY_PROTOTYPE_ROW (LIT_MAGIC_STRING_SLICE, ECMA_ARRAY_PROTOTYPE_ROUTINE_SLICE, 2),
  ECMA_ARRAY_PROTOTYPE_ROW (LIT_MAGIC_STRING_SORT, ECMA_ARRAY_PROTOTYPE_ROUTINE_SORT, 1),
  ECMA_ARRAY_PROTOTYPE_ROW (LIT_MAGIC_STRING_SPLICE, ECMA_ARRAY_PROTOTYPE_ROUTINE_SPLICE, 2),
  ECMA_ARRAY_PROTOTYPE_ROW (LIT_MAGIC_STRING_UNSHIFT, ECMA_ARRAY_PROTOTYPE_ROUTINE_UNSHIFT, 1),
  ECMA_ARRAY_PROTOTYPE_ROW (LIT_MAGIC_STRING_INDEX_OF, ECMA_ARRAY_PROTOTYPE_ROUTINE_INDEX_OF, 1),
  ECMA_ARRAY_PROTOTYPE_ROW (LIT_MAGIC_STRING_LAST_INDEX_OF, ECMA_ARRAY_PROTOTYPE_ROUTINE_LAST_INDEX_OF, 1),
  ECMA_ARRAY_PROTOTYPE_ROW (LIT_MAGIC_STRING_EVERY, ECMA_ARRAY_PROTOTYPE_ROUTINE_EVERY, 1),
  ECMA_ARRAY_PROTOTYPE_ROW (LIT_MAGIC_STRING_SOME, ECMA_ARRAY_PROTOTYPE_ROUTINE_SOME, 1),
  ECMA_ARRAY_PROTOTYPE_ROW (LIT_MAGIC_STRING_FOR_EACH, ECMA_ARRAY_PROTOTYPE_ROUTINE_FOR_EACH, 1),
  ECMA_ARRAY_PROTOTYPE_ROW (LIT_MAGIC_STRING_MAP, ECMA_ARRAY_PROTOTYPE_ROUTINE_MAP, 1),
  ECMA_ARRAY_PROTOTYPE_ROW (LIT_MAGIC_STRING_FILTER, ECMA_ARRAY_PROTOTYPE_ROUTINE_FILTER, 1),
  ECMA_ARRAY_PROTOTYPE_ROW (LIT_MAGIC_STRING_REDUCE, ECMA_ARRAY_PROTOTYPE_ROUTINE_REDUCE, 1),
  ECMA_ARRAY_PROTOTYPE_ROW (LIT_MAGIC_STRING_REDUCE_RIGHT, ECMA_ARRAY_PROTOTYPE_ROUTINE_REDUCE_RIGHT, 1),
  ecma_builtin_row_end (),
};
// Checks the finished table at compile time, so a malformed row stops the build rather than
// showing up in a lookup.
static_assert (ecma_builtin_rows_are_well_formed (ecma_builtin_array_prototype_property_descriptor_list));

#undef ECMA_ARRAY_PROTOTYPE_ROW

/* ----------------------------------------------------------- index access */

/* Largest index whose name is an array index. */
#define ECMA_ARRAY_PROTOTYPE_MAX_INDEX 0xfffffffeu

// Gives the property name for a 64-bit index; the caller releases it. Callers that append or move
// elements upwards can count past the last array index, and those positions must become ordinary
// names instead of wrapping to 0.
static ecma_string_t *
ecma_builtin_array_prototype_index_name (uint64_t index)
{
  // The largest array index is 2^32 - 2. So 4294967294 still takes the integer path, while
  // 4294967295 and above are named by their number text and are plain properties.
  if (index <= ECMA_ARRAY_PROTOTYPE_MAX_INDEX)
  {
    return ecma_new_ecma_string_from_uint32 ((uint32_t) index);
  }
  return ecma_new_ecma_string_from_number ((ecma_number_t) index);
}

// Reads through the general object get, so getters and inherited elements take part and an absent
// element reads as undefined. Callers that must tell a hole from a stored undefined use has_index
// or the find functions instead.
static ecma_value_t
ecma_builtin_array_prototype_get_index (ecma_object_t *obj_p, uint32_t index)
{
  ecma_string_t *name_p = ecma_new_ecma_string_from_uint32 (index);
  const ecma_value_t ret_value = ecma_op_object_get (obj_p, name_p);
  ecma_deref_ecma_string (name_p);
  return ret_value;
}

// Stores one element and returns an error mark when the store fails. It takes a 64-bit index
// because push, splice and unshift can write beyond the last array index.
static ecma_value_t
ecma_builtin_array_prototype_put_index (ecma_object_t *obj_p, uint64_t index, ecma_value_t value)
{
  // Short cut for real arrays that needs no name string. It covers indices small enough for a
  // direct name, and when the array routine returns false nothing is taken as done: control falls
  // through to the general put below.
  if (index <= ECMA_DIRECT_STRING_MAX_IMM && ecma_object_is_array (obj_p)
      && ecma_op_array_object_put_index (obj_p, (uint32_t) index, value))
  {
    return ECMA_VALUE_BOOLEAN_TRUE;
  }

  ecma_string_t *name_p = ecma_builtin_array_prototype_index_name (index);
  const ecma_value_t ret_value = ecma_op_object_put (obj_p, name_p, value, true);
  ecma_deref_ecma_string (name_p);
  return ret_value;
}

// Deletes one element by name and hands back the completion, which callers must test for an error
// mark. The index is 64-bit because a move may have to clear a target that lies past the last
// array index.
static ecma_value_t
ecma_builtin_array_prototype_delete_index (ecma_object_t *obj_p, uint64_t index)
{
  ecma_string_t *name_p = ecma_builtin_array_prototype_index_name (index);
  const ecma_value_t ret_value = ecma_op_object_delete (obj_p, name_p, true);
  ecma_deref_ecma_string (name_p);
  return ret_value;
}

// Tells a hole from an element whose value is undefined, which get_index cannot do. Reverse uses
// it to choose between storing and deleting, and the join walk uses it to decide whether an empty
// text came from a hole.
static bool
ecma_builtin_array_prototype_has_index (ecma_object_t *obj_p, uint32_t index)
{
  ecma_string_t *name_p = ecma_new_ecma_string_from_uint32 (index);
  const bool ret_value = ecma_op_object_has_property (obj_p, name_p);
  ecma_deref_ecma_string (name_p);
  return ret_value;
}

// Writes the length after the elements are in place. The parameter is a number rather than a
// uint32_t because a result can reach 2^32 or more; such a value must arrive here unwrapped so
// that an array can refuse it and an array-like object can store it.
static ecma_value_t
ecma_builtin_array_prototype_put_length (ecma_object_t *obj_p, ecma_number_t length)
{
  if (ecma_object_is_array (obj_p))
  {
    // The cast to the extended object is valid only behind the array test above. A read-only
    // length does not take the short cut even when the value is equal, so the general put below
    // decides how that store ends.
    ecma_object_ext_t *ext_object_p = (ecma_object_ext_t *) obj_p;

    /* A writable length that already has the value: the store changes nothing. */
    if ((ext_object_p->u.array_info.length_prop & ECMA_PROPERTY_ATTR_WRITABLE)
        && (ecma_number_t) ext_object_p->u.array_info.elem_length == length)
    {
      return ECMA_VALUE_BOOLEAN_TRUE;
    }
  }

  // The number value may need storage of its own, so it is released after the put whether the put
  // succeeded or not.
  const ecma_value_t length_value = ecma_make_number_value (length);
  const ecma_value_t ret_value =
    ecma_op_object_put (obj_p, ecma_get_magic_string (LIT_MAGIC_STRING_LENGTH), length_value, true);

  ecma_free_value (length_value);
  return ret_value;
}

// Creates an empty array whose reference belongs to the caller. Each user either wraps it into the
// returned value or drops it on its error path; missing one of those exits would leak the array.
static ecma_object_t *
ecma_builtin_array_prototype_new_array (void)
{
  const ecma_value_t array_value = ecma_op_create_array_object (NULL, 0, false);

  ZORVY_ASSERT (ecma_is_value_object (array_value));
  return ecma_get_object_from_value (array_value);
}

/* --------------------------------------------------------------- moves */

/* One step of a move: element from goes to index to, or that index is
 * deleted when the element is absent, which counts as a miss of run_p. */
static ecma_value_t
ecma_builtin_array_prototype_move_index (ecma_object_t *obj_p,
                                         uint32_t from,
                                         uint64_t to,
                                         ecma_array_hole_run_t *run_p)
{
  // A single lookup gives three outcomes: an error mark, a not-found mark, or a value to be
  // released. This avoids a separate presence test followed by a get.
  const ecma_value_t value = ecma_op_array_find_index (obj_p, from);

  if (ecma_is_value_error_mark (value))
  {
    return value;
  }

  if (!ecma_is_value_found (value))
  {
    // The miss is counted before the delete, so the caller sees it even though the step still does
    // work. Deleting the target is what carries a hole along: in [a, , c], shift must leave index
    // 0 empty rather than leave the old a there.
    run_p->misses++;
    return ecma_builtin_array_prototype_delete_index (obj_p, to);
  }

  const ecma_value_t completion = ecma_builtin_array_prototype_put_index (obj_p, to, value);
  ecma_free_value (value);
  // One present element ends the run of holes. The callers look for a skip only after enough
  // misses in a row, so dense arrays do not pay for index searches.
  run_p->misses = 0;
  return completion;
}

/* For k from start up to end - 1: element k + from_offset moves to
 * k + to_offset (to_offset < from_offset), or that index is deleted when
 * the element is absent. */
static ecma_value_t
ecma_builtin_array_prototype_move_up (ecma_object_t *obj_p,
                                      uint32_t start,
                                      uint32_t end,
                                      uint32_t from_offset,
                                      uint32_t to_offset)
{
  // Walking upwards works only because each target lies below its source. With offsets 3 and 1,
  // step k reads k + 3 and writes k + 1, an index whose old element an earlier step has moved
  // already or which is meant to be overwritten.
  ZORVY_ASSERT (to_offset < from_offset);

  ecma_array_hole_run_t run;
  ecma_op_array_hole_run_init (&run);

  for (uint32_t k = start; k < end; k++)
  {
    const uint32_t from = k + from_offset;
    const uint32_t to = k + to_offset;
    const ecma_value_t completion = ecma_builtin_array_prototype_move_index (obj_p, from, to, &run);

    if (ecma_is_value_error_mark (completion))
    {
      return completion;
    }

    // A skip needs both a long enough run of misses and enough steps left to repay the search.
    // Otherwise the walk simply goes on one index at a time.
    if (run.misses >= run.threshold && end - k > ECMA_ARRAY_HOLE_RUN)
    {
      /* Only an index whose source is present or whose target is an own element still does anything. */
      uint32_t next_from, next_to;
      // Searches the sources that remain, from the one after the current step to the last.
      // Inherited elements count here, since a source found on the prototype chain is copied as
      // well.
      const bool has_from = ecma_op_array_next_index (obj_p,
                                                                     from + 1,
                                                                     end - 1 + from_offset,
                                                                     false,
                                                                     false,
                                                                     &next_from,
                                                                     &run);
      // Searches the targets that remain, own elements only, because a delete has no effect on an
      // element that is merely inherited.
      const bool has_to =
        ecma_op_array_next_index (obj_p, to + 1, end - 1 + to_offset, false, true, &next_to, &run);

      if (!has_from && !has_to)
      {
        break;
      }

      // Both results are turned back into step numbers and the smaller one wins. With offsets 3
      // and 1, a source at 50 means step 47 and a target at 40 means step 39, so the walk resumes
      // at 39; resuming at 47 would leave the stale element at 40 in place.
      uint32_t next_k = has_from ? next_from - from_offset : UINT32_MAX;

      if (has_to && next_to - to_offset < next_k)
      {
        next_k = next_to - to_offset;
      }

      // One less than the wanted step, because the loop header adds one before the next pass. The
      // value cannot wrap, as the next step is always above the current one.
      k = next_k - 1;
    }
  }

  return ECMA_VALUE_EMPTY;
}

/* For k from high down to low: element k + from_offset moves to
 * k + to_offset (to_offset >= from_offset, possibly past the last index). */
static ecma_value_t
ecma_builtin_array_prototype_move_down (ecma_object_t *obj_p,
                                        uint32_t low,
                                        uint32_t high,
                                        uint32_t from_offset,
                                        uint64_t to_offset)
{
  // The mirror of move_up: targets lie at or above their sources, so the walk must run from the
  // top. Moving 0 to 1 before 1 to 2 would overwrite element 1 before it had been read.
  ZORVY_ASSERT (to_offset >= from_offset);

  // An empty range is accepted and does nothing. Past this test high is a real index, so high + 1
  // in the loop header does not overflow.
  if (low > high)
  {
    return ECMA_VALUE_EMPTY;
  }

  ecma_array_hole_run_t run;
  ecma_op_array_hole_run_init (&run);

  for (uint32_t k = high + 1; k-- > low;)
  {
    const uint32_t from = k + from_offset;
    // Computed in 64 bits, since the upper elements of a very long object can land past the last
    // array index. With to_offset 2, element 4294967294 goes to the name 4294967296 instead of
    // wrapping to 0.
    const uint64_t to = k + to_offset;
    const ecma_value_t completion = ecma_builtin_array_prototype_move_index (obj_p, from, to, &run);

    if (ecma_is_value_error_mark (completion))
    {
      return completion;
    }

    /* Targets past the last index are names no index walk sees: those steps are never skipped. */
    if (run.misses >= run.threshold && k - low > ECMA_ARRAY_HOLE_RUN
        && to <= ECMA_ARRAY_PROTOTYPE_MAX_INDEX)
    {
      uint32_t next_from, next_to;
      // The arguments stay in ascending order although the search runs downwards, which the flag
      // after them selects. from - 1 cannot drop below the lower bound because the test above
      // requires steps to be left.
      const bool has_from =
        ecma_op_array_next_index (obj_p, low + from_offset, from - 1, true, false, &next_from, &run);
      // The casts to 32 bits lose nothing: to has just been checked against the largest index, and
      // low + to_offset is smaller still.
      const bool has_to = ecma_op_array_next_index (obj_p,
                                                                   (uint32_t) (low + to_offset),
                                                                   (uint32_t) to - 1,
                                                                   true,
                                                                   true,
                                                                   &next_to,
                                                                   &run);

      if (!has_from && !has_to)
      {
        break;
      }

      // Going down, the larger step number is the nearer one. If only targets are left, the 0 set
      // here is replaced or equalled by the target's step, so no own element that needs deleting
      // is jumped over.
      uint32_t next_k = has_from ? next_from - from_offset : 0;

      if (has_to && (uint32_t) (next_to - to_offset) > next_k)
      {
        next_k = (uint32_t) (next_to - to_offset);
      }

      // One more than the wanted step, because the loop header decrements k before the body runs.
      k = next_k + 1;
    }
  }

  return ECMA_VALUE_EMPTY;
}

/* Deletes the own elements from high down to low. */
static ecma_value_t
ecma_builtin_array_prototype_delete_down (ecma_object_t *obj_p, uint32_t low, uint32_t high)
{
  // Splice calls this to clear the tail that is left over once the elements above the cut have
  // moved down. An empty range returns at once, and the same test keeps high + 1 in the loop
  // meaningful.
  if (low > high)
  {
    return ECMA_VALUE_EMPTY;
  }

  ecma_array_hole_run_t run;
  ecma_op_array_hole_run_init (&run);

  for (uint32_t k = high + 1; k-- > low;)
  {
    const ecma_value_t completion = ecma_builtin_array_prototype_delete_index (obj_p, k);

    if (ecma_is_value_error_mark (completion))
    {
      return completion;
    }

    /* a delete does not tell whether the element was there: every step counts */
    if (ecma_op_array_hole_run_miss (&run, k - low))
    {
      uint32_t next;

      // Looks for the next own element below k; inherited ones are of no interest to a delete.
      // When there is none, the remaining steps would change nothing and the walk ends.
      if (!ecma_op_array_next_index (obj_p, low, k - 1, true, true, &next, &run))
      {
        break;
      }

      // The loop header takes the one off again, so the next pass deletes exactly the element that
      // was found.
      k = next + 1;
    }
  }

  return ECMA_VALUE_EMPTY;
}

/* ------------------------------------------------------- text of a join */

/* Most bytes a joined text may take: more can never be allocated. */
#define ECMA_ARRAY_PROTOTYPE_JOIN_MAX_SIZE ((uint64_t) ZMEM_HEAP_AREA_BYTES)

/* The element texts of a join, as pairs of index and non-empty text, put
 * together with the separators once all are known, so a long join copies
 * each byte once. */
static ecma_value_t
ecma_builtin_array_prototype_assemble_join (ecma_values_collection_t *pieces_p,
                                            ecma_string_t *separator_p,
                                            uint32_t length)
{
  // With length 0 the expression length - 1 would wrap and ask for about four billion separators.
  // join_texts returns the empty string for that case before it gets here.
  ZORVY_ASSERT (length > 0);

  lit_utf8_byte_count_t separator_size;
  ecma_string_chars_flags_t separator_flags = 0;
  const lit_utf8_octet_t *separator_chars_p = ecma_string_get_chars (separator_p, &separator_size, &separator_flags);
  // A text of n elements has n - 1 separators, counted for holes and empty elements as well. For
  // length 5, a one-byte separator and the pieces (1, a) and (3, b), the total is 4 + 2 = 6 bytes.
  uint64_t total_size = (uint64_t) separator_size * (length - 1);

  for (ecma_value_t *iter_p = ecma_collection_iterator_init (pieces_p); iter_p != NULL;
       iter_p = ecma_collection_iterator_next (iter_p))
  {
    // The collection alternates index and text, so the iterator is advanced once inside the body
    // to reach the text. The order must match the two appends in join_texts.
    iter_p = ecma_collection_iterator_next (iter_p);
    total_size += ecma_string_get_size (ecma_get_string_from_value (*iter_p));
  }

  ecma_value_t ret_value;

  // The size is checked while it is still a 64-bit value. Casting first would turn an oversized
  // total into a small buffer that the copy loops below then overrun.
  if (total_size > ECMA_ARRAY_PROTOTYPE_JOIN_MAX_SIZE)
  {
    ret_value = ecma_raise_range_error (NULL);
  }
  else if (total_size == 0)
  {
    // Reached when no element has text and the separators add no bytes either, for example with an
    // empty separator. It also keeps a zero-byte block from being requested.
    ret_value = ecma_make_magic_string_value (LIT_MAGIC_STRING__EMPTY);
  }
  else
  {
    /* The text and then the string are as large as the script made them:
     * when the heap cannot hold either, the join fails with a RangeError. */
    lit_utf8_octet_t *buffer_p = (lit_utf8_octet_t *) zmem_heap_alloc_block_null_on_error ((size_t) total_size);

    if (buffer_p == NULL)
    {
      ret_value = ecma_raise_range_error (NULL);
    }
    else
    {
      lit_utf8_octet_t *write_p = buffer_p;
      uint32_t written_separators = 0;

      for (ecma_value_t *iter_p = ecma_collection_iterator_init (pieces_p); iter_p != NULL;
           iter_p = ecma_collection_iterator_next (iter_p))
      {
        const uint32_t index = (uint32_t) ecma_get_number_from_value (*iter_p);

        iter_p = ecma_collection_iterator_next (iter_p);

        // Before the text of element i exactly i separators must have been written, so the count
        // catches up over all elements that left no piece. In the example above this writes one
        // comma, a, two commas, b. The size test ends the loop at once for an empty separator
        // instead of counting through every index.
        for (; written_separators < index && separator_size > 0; written_separators++)
        {
          memcpy (write_p, separator_chars_p, separator_size);
          write_p += separator_size;
        }

        ecma_string_t *text_p = ecma_get_string_from_value (*iter_p);
        const lit_utf8_byte_count_t text_size = ecma_string_get_size (text_p);

        write_p += ecma_string_copy_to_cesu8_buffer (text_p, write_p, text_size);
      }

      // Separators after the last non-empty element. The example has written three of its four by
      // now, so one more follows and the result is ,a,,b, with 6 bytes.
      for (; written_separators < length - 1 && separator_size > 0; written_separators++)
      {
        memcpy (write_p, separator_chars_p, separator_size);
        write_p += separator_size;
      }

      ZORVY_ASSERT (write_p == buffer_p + total_size);

      // The buffer and the new string exist side by side for a moment, so this step can fail even
      // though the buffer was granted. The buffer is released in either case, before the result is
      // chosen.
      ecma_string_t *joined_p = ecma_new_ecma_string_from_utf8_null_on_error (buffer_p, (lit_utf8_byte_count_t) total_size);
      zmem_heap_free_block (buffer_p, (size_t) total_size);
      ret_value = (joined_p != NULL) ? ecma_make_string_value (joined_p) : ecma_raise_range_error (NULL);
    }
  }

  // The separator's characters may have been handed over as a heap copy, which is marked in the
  // flags and belongs to this function. Every branch above arrives here, so an early return added
  // to one of them would leak the copy.
  if (separator_flags & ECMA_STRING_CHARS_HEAP_COPY)
  {
    zmem_heap_free_block ((void *) separator_chars_p, separator_size);
  }

  return ret_value;
}

// Text of one element for join. Undefined and null give the empty text, as a hole does, because
// the plain get reads a hole as undefined. Any other value is converted, which can run script code
// and fail.
static ecma_value_t
ecma_builtin_array_prototype_join_element (ecma_object_t *obj_p, uint32_t index)
{
  const ecma_value_t value = ecma_builtin_array_prototype_get_index (obj_p, index);

  if (ecma_is_value_error_mark (value))
  {
    return value;
  }

  if (ecma_is_value_undefined (value) || ecma_is_value_null (value))
  {
    return ecma_make_magic_string_value (LIT_MAGIC_STRING__EMPTY);
  }

  const ecma_value_t ret_value = ecma_op_to_string (value);
  ecma_free_value (value);
  return ret_value;
}

/* join and toLocaleString: the texts of elements 0 .. length - 1 between separators. */
static ecma_value_t
ecma_builtin_array_prototype_join_texts (ecma_object_t *obj_p,
                                         uint32_t length,
                                         ecma_string_t *separator_p,
                                         bool is_locale)
{
  // Returns before any element is read, and guarantees the nonzero length that assemble_join
  // relies on.
  if (length == 0)
  {
    return ecma_make_magic_string_value (LIT_MAGIC_STRING__EMPTY);
  }

  // Only non-empty texts are kept, so memory follows the content and not the length: an array of a
  // million holes with two strings in it collects four values.
  ecma_values_collection_t *pieces_p = ecma_new_values_collection ();
  ecma_value_t ret_value = ECMA_VALUE_EMPTY;
  ecma_array_hole_run_t run;
  ecma_op_array_hole_run_init (&run);

  for (uint32_t k = 0; k < length; k++)
  {
    // Runs for each index visited, before anything is decided about holes, so getters and
    // conversions run in ascending order.
    const ecma_value_t text_value = is_locale ? ecma_builtin_helper_get_to_locale_string_at_index (obj_p, k)
                                              : ecma_builtin_array_prototype_join_element (obj_p, k);

    if (ecma_is_value_error_mark (text_value))
    {
      ret_value = text_value;
      break;
    }

    ecma_string_t *text_p = ecma_get_string_from_value (text_value);

    if (ecma_string_is_empty (text_p))
    {
      ecma_deref_ecma_string (text_p);

      /* an index no object holds gives the empty text without running anything */
      if (ecma_builtin_array_prototype_has_index (obj_p, k))
      {
        run.misses = 0;
      }
      else if (!ecma_op_array_skip_up (obj_p, &k, length, &run))
      {
        break;
      }
      continue;
    }

    run.misses = 0;

    // The index goes in ahead of its text, and the local reference to each is dropped once it has
    // been appended.
    const ecma_value_t index_value = ecma_make_uint32_value (k);
    ecma_append_to_values_collection (pieces_p, index_value, ECMA_COLLECTION_NO_FLAGS);
    ecma_free_value (index_value);
    ecma_append_to_values_collection (pieces_p, text_value, ECMA_COLLECTION_NO_FLAGS);
    ecma_deref_ecma_string (text_p);
  }

  // Still empty means that the walk ended without an error. After a failure the pieces are thrown
  // away and the error mark is returned as it is.
  if (ecma_is_value_empty (ret_value))
  {
    ret_value = ecma_builtin_array_prototype_assemble_join (pieces_p, separator_p, length);
  }

  ecma_free_values_collection (pieces_p, ECMA_COLLECTION_NO_FLAGS);
  return ret_value;
}

/* ------------------------------------------------------------- routines */

static ecma_value_t
ecma_builtin_array_prototype_object_to_string (ecma_value_t this_arg, ecma_object_t *obj_p)
{
  const ecma_value_t join_value = ecma_op_object_get_by_magic_id (obj_p, LIT_MAGIC_STRING_JOIN);

  if (ecma_is_value_error_mark (join_value))
  {
    return join_value;
  }

  if (!ecma_op_is_callable (join_value))
  {
    ecma_free_value (join_value);
    return ecma_builtin_helper_object_to_string (this_arg);
  }

  ecma_object_t *join_func_p = ecma_get_object_from_value (join_value);
  // Join is called on the original this value rather than on the converted object, and without
  // arguments, so the builtin join falls back to the comma.
  const ecma_value_t ret_value = ecma_op_function_call (join_func_p, this_arg, NULL, 0);

  ecma_deref_object (join_func_p);
  return ret_value;
}

// Settles the separator and leaves the walk to join_texts. An explicit separator is converted even
// when the length is 0, so an error thrown by its conversion shows up for an empty array too.
static ecma_value_t
ecma_builtin_array_prototype_join (ecma_object_t *obj_p, uint32_t length, ecma_value_t separator_arg)
{
  ecma_string_t *separator_p;

  if (ecma_is_value_undefined (separator_arg))
  {
    // The comma joins the same exit as a converted separator, and the single release further down
    // serves both.
    separator_p = ecma_get_magic_string (LIT_MAGIC_STRING_CHAR_COMMA);
  }
  else
  {
    const ecma_value_t separator_value = ecma_op_to_string (separator_arg);

    if (ecma_is_value_error_mark (separator_value))
    {
      return separator_value;
    }

    separator_p = ecma_get_string_from_value (separator_value);
  }

  const ecma_value_t ret_value = ecma_builtin_array_prototype_join_texts (obj_p, length, separator_p, false);
  ecma_deref_ecma_string (separator_p);
  return ret_value;
}

/* Arrays up to this length go through the shared concat step as they are. */
#define ECMA_ARRAY_PROTOTYPE_CONCAT_PLAIN_LENGTH 0x10000u

/* One value of concat.  A long array is copied by its present elements only,
 * and indices are counted in 64 bits, so that a result reaching past the
 * last index gets names, not wrapped indices, and then fails on its length. */
static ecma_value_t
ecma_builtin_array_prototype_concat_value (ecma_object_t *array_p, uint64_t *next_index_p, ecma_value_t value)
{
  // Only objects of class Array are spread into their elements. Any other value, array-like
  // objects included, is appended whole and counts as length 1.
  const bool is_array = ecma_is_value_object (value)
                        && ecma_object_get_class_name (ecma_get_object_from_value (value))
                             == LIT_MAGIC_STRING_ARRAY_UL;
  uint32_t length = 1;

  if (is_array)
  {
    ecma_object_t *value_p = ecma_get_object_from_value (value);
    ecma_number_t length_number;
    const ecma_value_t completion = ecma_builtin_helper_get_length (value_p, &length_number);

    if (ecma_is_value_error_mark (completion))
    {
      return completion;
    }

    length = ecma_number_to_uint32 (length_number);
  }

  // The shared step counts in 32 bits, so it may be used only if the end of this value stays
  // within range. A single value at base 4294967294 ends at 4294967295 and still qualifies; the
  // one after it does not. Long arrays go the other way too, to be walked by their present
  // elements only.
  if (*next_index_p + length <= (uint64_t) ECMA_ARRAY_PROTOTYPE_MAX_INDEX + 1
      && (!is_array || length <= ECMA_ARRAY_PROTOTYPE_CONCAT_PLAIN_LENGTH))
  {
    uint32_t next_index = (uint32_t) *next_index_p;
    const ecma_value_t completion = ecma_builtin_helper_array_concat_value (array_p, &next_index, value);

    *next_index_p = next_index;
    return completion;
  }

  // From here on the base stays fixed while the caller's counter already points past this value.
  // Trailing holes are thus included in the count although no element is defined for them.
  const uint64_t base = *next_index_p;
  ecma_value_t ret_value = ECMA_VALUE_BOOLEAN_TRUE;

  *next_index_p = base + length;

  if (!is_array)
  {
    ecma_string_t *name_p = ecma_builtin_array_prototype_index_name (base);
    ret_value = ecma_builtin_helper_def_prop (array_p, name_p, value, true, true, true, false);
    ecma_deref_ecma_string (name_p);
    return ret_value;
  }

  ecma_object_t *value_p = ecma_get_object_from_value (value);
  ecma_array_hole_run_t run;
  ecma_op_array_hole_run_init (&run);

  for (uint32_t k = 0; k < length; k++)
  {
    // Takes k by address: it comes back as the index of the element that was found, possibly far
    // above the index passed in. The name below must therefore be built from k after this call.
    const ecma_value_t element = ecma_op_array_find_present (value_p, &k, length, &run);

    if (ecma_is_value_error_mark (element))
    {
      return element;
    }

    // No present element is left before length. This is the normal end for an array with trailing
    // holes, and ret_value still holds success.
    if (!ecma_is_value_found (element))
    {
      break;
    }

    ecma_string_t *name_p = ecma_builtin_array_prototype_index_name (base + k);
    ret_value = ecma_builtin_helper_def_prop (array_p, name_p, element, true, true, true, false);
    ecma_deref_ecma_string (name_p);
    ecma_free_value (element);

    if (ecma_is_value_error_mark (ret_value))
    {
      return ret_value;
    }
  }

  return ret_value;
}

// Builds the new array by passing the receiver through the same step as each argument, so both
// follow the same spreading rules. The 64-bit counter is the only state carried from one value to
// the next.
static ecma_value_t
ecma_builtin_array_prototype_object_concat (ecma_object_t *obj_p,
                                            const ecma_value_t arguments_list_p[],
                                            uint32_t arguments_number)
{
  ecma_object_t *array_p = ecma_builtin_array_prototype_new_array ();
  uint64_t next_index = 0;
  ecma_value_t completion =
    ecma_builtin_array_prototype_concat_value (array_p, &next_index, ecma_make_object_value (obj_p));

  // The loop condition tests the previous completion, so the first failure stops the copying,
  // including a failure of the receiver itself.
  for (uint32_t i = 0; i < arguments_number && !ecma_is_value_error_mark (completion); i++)
  {
    completion = ecma_builtin_array_prototype_concat_value (array_p, &next_index, arguments_list_p[i]);
  }

  if (!ecma_is_value_error_mark (completion))
  {
    // The length is written explicitly because trailing holes define no element. For
    // [1].concat([2, , ]) the counter ends at 3, while the last element defined is at index 1.
    completion = ecma_builtin_array_prototype_put_length (array_p, (ecma_number_t) next_index);
  }

  if (ecma_is_value_error_mark (completion))
  {
    ecma_deref_object (array_p);
    return completion;
  }

  return ecma_make_object_value (array_p);
}

// Reads the last element, deletes it and then lowers the length, in that order, returning the
// value read. For length 3 that means get 2, delete 2, length 2. The value belongs to this
// function until it is returned, so a failure in the later steps has to release it.
static ecma_value_t
ecma_builtin_array_prototype_object_pop (ecma_object_t *obj_p, uint32_t length)
{
  if (length == 0)
  {
    // An empty object still has its length written, so an array-like object without a length
    // property has length 0 afterwards.
    const ecma_value_t completion = ecma_builtin_array_prototype_put_length (obj_p, 0);
    return ecma_is_value_error_mark (completion) ? completion : ECMA_VALUE_UNDEFINED;
  }

  const uint32_t index = length - 1;
  const ecma_value_t element = ecma_builtin_array_prototype_get_index (obj_p, index);

  if (ecma_is_value_error_mark (element))
  {
    return element;
  }

  ecma_value_t completion = ecma_builtin_array_prototype_delete_index (obj_p, index);

  if (!ecma_is_value_error_mark (completion))
  {
    completion = ecma_builtin_array_prototype_put_length (obj_p, (ecma_number_t) index);
  }

  if (ecma_is_value_error_mark (completion))
  {
    ecma_free_value (element);
    return completion;
  }

  return element;
}

// Appends the arguments from the old length on and returns the new length. When a store fails, the
// elements written before it stay and the length is not written here.
static ecma_value_t
ecma_builtin_array_prototype_object_push (ecma_object_t *obj_p,
                                          uint32_t length,
                                          const ecma_value_t arguments_list_p[],
                                          uint32_t arguments_number)
{
  // Counted in 64 bits: pushing two values at length 4294967295 uses the names 4294967295 and
  // 4294967296 and passes 4294967297 on as the length.
  uint64_t n = length;

  for (uint32_t i = 0; i < arguments_number; i++, n++)
  {
    const ecma_value_t completion = ecma_builtin_array_prototype_put_index (obj_p, n, arguments_list_p[i]);

    if (ecma_is_value_error_mark (completion))
    {
      return completion;
    }
  }

  // Written even without arguments. For an array whose length already has this value, put_length
  // returns without a store.
  const ecma_value_t completion = ecma_builtin_array_prototype_put_length (obj_p, (ecma_number_t) n);

  if (ecma_is_value_error_mark (completion))
  {
    return completion;
  }

  return ecma_make_number_value ((ecma_number_t) n);
}

// Swaps elements from both ends towards the middle, carrying holes along, and returns the object
// itself. A pair with one element moves it across and deletes its old place, so that a hole does
// not turn into a stored undefined.
static ecma_value_t
ecma_builtin_array_prototype_object_reverse (ecma_object_t *obj_p, uint32_t length)
{
  // Rounding down leaves the centre of an odd length alone: for length 5 the pairs are (0, 4) and
  // (1, 3), and index 2 is not touched.
  const uint32_t middle = length / 2;
  ecma_array_hole_run_t run;
  ecma_op_array_hole_run_init (&run);

  for (uint32_t lower = 0; lower < middle; lower++)
  {
    const uint32_t upper = length - 1 - lower;
    const ecma_value_t lower_value = ecma_builtin_array_prototype_get_index (obj_p, lower);

    if (ecma_is_value_error_mark (lower_value))
    {
      return lower_value;
    }

    const ecma_value_t upper_value = ecma_builtin_array_prototype_get_index (obj_p, upper);

    if (ecma_is_value_error_mark (upper_value))
    {
      ecma_free_value (lower_value);
      return upper_value;
    }

    // Presence is asked only after both values have been read. Getters run by those reads can
    // change the object, and the answers used below describe the state after them.
    const bool lower_exists = ecma_builtin_array_prototype_has_index (obj_p, lower);
    const bool upper_exists = ecma_builtin_array_prototype_has_index (obj_p, upper);
    ecma_value_t completion = ECMA_VALUE_EMPTY;

    if (lower_exists && upper_exists)
    {
      completion = ecma_builtin_array_prototype_put_index (obj_p, lower, upper_value);

      if (!ecma_is_value_error_mark (completion))
      {
        completion = ecma_builtin_array_prototype_put_index (obj_p, upper, lower_value);
      }
    }
    else if (upper_exists)
    {
      // Only the upper element exists: it is stored below first, then its old place is deleted. If
      // the store fails, the element is still where it was.
      completion = ecma_builtin_array_prototype_put_index (obj_p, lower, upper_value);

      if (!ecma_is_value_error_mark (completion))
      {
        completion = ecma_builtin_array_prototype_delete_index (obj_p, upper);
      }
    }
    else if (lower_exists)
    {
      completion = ecma_builtin_array_prototype_delete_index (obj_p, lower);

      if (!ecma_is_value_error_mark (completion))
      {
        completion = ecma_builtin_array_prototype_put_index (obj_p, upper, lower_value);
      }
    }

    // Both values were obtained whatever the presence tests said, so both are released here before
    // the completion is examined.
    ecma_free_value (lower_value);
    ecma_free_value (upper_value);

    if (ecma_is_value_error_mark (completion))
    {
      return completion;
    }

    if (lower_exists || upper_exists)
    {
      run.misses = 0;
      continue;
    }

    if (ecma_op_array_hole_run_miss (&run, middle - lower))
    {
      /* the next pair that holds an element on either side */
      uint32_t next_lower, next_upper;
      // Looks ahead in the lower half, from the next pair up to the last index below the middle.
      const bool has_lower =
        ecma_op_array_next_index (obj_p, lower + 1, middle - 1, false, false, &next_lower, &run);
      // Looks ahead in the upper half, which runs the opposite way: the pairs still to come lie
      // below upper, so the search goes downwards and stops at length - middle, the partner of the
      // last lower index.
      const bool has_upper =
        ecma_op_array_next_index (obj_p, length - middle, upper - 1, true, false, &next_upper, &run);

      if (!has_lower && !has_upper)
      {
        break;
      }

      // Both finds are expressed as lower indices and the nearer pair is taken. With length 100, a
      // lower find at 40 and an upper find at 70, whose partner is 100 - 1 - 70 = 29, the walk
      // goes on with pair 29.
      uint32_t next = has_lower ? next_lower : UINT32_MAX;

      if (has_upper && length - 1 - next_upper < next)
      {
        next = length - 1 - next_upper;
      }

      lower = next - 1;
    }
  }

  // The dispatcher drops its reference to the object after every routine, so the returned value
  // needs one of its own.
  ecma_ref_object (obj_p);
  return ecma_make_object_value (obj_p);
}

// Removes element 0 and moves the rest down by one. The first value is read before the move
// overwrites its place, and it is held until either it is returned or an error releases it.
static ecma_value_t
ecma_builtin_array_prototype_object_shift (ecma_object_t *obj_p, uint32_t length)
{
  if (length == 0)
  {
    const ecma_value_t completion = ecma_builtin_array_prototype_put_length (obj_p, 0);
    return ecma_is_value_error_mark (completion) ? completion : ECMA_VALUE_UNDEFINED;
  }

  const ecma_value_t first = ecma_builtin_array_prototype_get_index (obj_p, 0);

  if (ecma_is_value_error_mark (first))
  {
    return first;
  }

  // Steps 0 to length - 2, each moving element k + 1 to k. With length 1 the range is empty, and
  // only the delete and the new length remain to be done.
  ecma_value_t completion = ecma_builtin_array_prototype_move_up (obj_p, 0, length - 1, 1, 0);

  if (!ecma_is_value_error_mark (completion))
  {
    // The move copies the last element down without clearing its old place, so that place is
    // deleted here before the length is lowered.
    completion = ecma_builtin_array_prototype_delete_index (obj_p, length - 1);
  }

  if (!ecma_is_value_error_mark (completion))
  {
    completion = ecma_builtin_array_prototype_put_length (obj_p, (ecma_number_t) (length - 1));
  }

  if (ecma_is_value_error_mark (completion))
  {
    ecma_free_value (first);
    return completion;
  }

  return first;
}

/* Elements [start, end) of obj_p that are present, defined on array_p from index 0 on. */
static ecma_value_t
ecma_builtin_array_prototype_copy_present (ecma_object_t *obj_p, ecma_object_t *array_p, uint32_t start, uint32_t end)
{
  ecma_array_hole_run_t run;
  ecma_op_array_hole_run_init (&run);

  // A range whose end is not above its start runs no step, so callers need not order the two.
  // Slice depends on this when its start lies behind its end.
  for (uint32_t k = start; k < end; k++)
  {
    const ecma_value_t value = ecma_op_array_find_present (obj_p, &k, end, &run);

    if (ecma_is_value_error_mark (value))
    {
      return value;
    }

    if (!ecma_is_value_found (value))
    {
      break;
    }

    // k has been moved to the element that was found, so k - start keeps the gaps: copying from 2
    // with elements at 2 and 5 defines indices 0 and 3.
    ecma_builtin_helper_def_fresh_index (array_p, k - start, value);
    ecma_free_value (value);
  }

  return ECMA_VALUE_EMPTY;
}

// Turns the two arguments into a range and has copy_present fill a new array. Both conversions can
// run script code and fail, and they come before the array is created, so their error exits have
// nothing to release.
static ecma_value_t
ecma_builtin_array_prototype_object_slice (ecma_object_t *obj_p,
                                           uint32_t length,
                                           ecma_value_t start_arg,
                                           ecma_value_t end_arg)
{
  ecma_number_t start_number;
  ecma_value_t completion = ecma_get_number (start_arg, &start_number);

  if (ecma_is_value_error_mark (completion))
  {
    return completion;
  }

  // Relative positions are resolved against the length. For length 5, slice (-3, -1) gives start 2
  // and end 4, so elements 2 and 3 are copied to 0 and 1.
  const uint32_t start = ecma_builtin_helper_array_index_normalize (length, start_number);
  uint32_t end = length;

  // An end given as undefined means the same as no end, namely the length. Converting it like a
  // number would give NaN and with it an empty result.
  if (!ecma_is_value_undefined (end_arg))
  {
    ecma_number_t end_number;
    completion = ecma_get_number (end_arg, &end_number);

    if (ecma_is_value_error_mark (completion))
    {
      return completion;
    }

    end = ecma_builtin_helper_array_index_normalize (length, end_number);
  }

  // copy_present does no clamping of its own; it relies on both bounds lying within the length.
  ZORVY_ASSERT (start <= length && end <= length);

  ecma_object_t *array_p = ecma_builtin_array_prototype_new_array ();
  completion = ecma_builtin_array_prototype_copy_present (obj_p, array_p, start, end);

  if (ecma_is_value_error_mark (completion))
  {
    ecma_deref_object (array_p);
    return completion;
  }

  return ecma_make_object_value (array_p);
}

/* ----------------------------------------------------------------- sort */

static ecma_value_t
ecma_builtin_array_prototype_object_sort_compare_helper (ecma_value_t x, ecma_value_t y, ecma_value_t comparefn)
{
  const bool x_undefined = ecma_is_value_undefined (x);
  const bool y_undefined = ecma_is_value_undefined (y);

  if (x_undefined || y_undefined)
  {
    // Settled before the comparison function is considered, so that function never receives an
    // undefined element. Two undefined values count as equal.
    return ecma_make_integer_value (x_undefined ? (y_undefined ? 0 : 1) : -1);
  }

  if (ecma_is_value_undefined (comparefn))
  {
    const ecma_value_t x_string_value = ecma_op_to_string (x);

    if (ecma_is_value_error_mark (x_string_value))
    {
      return x_string_value;
    }

    const ecma_value_t y_string_value = ecma_op_to_string (y);

    if (ecma_is_value_error_mark (y_string_value))
    {
      ecma_free_value (x_string_value);
      return y_string_value;
    }

    ecma_string_t *x_string_p = ecma_get_string_from_value (x_string_value);
    ecma_string_t *y_string_p = ecma_get_string_from_value (y_string_value);
    const int32_t result = ecma_builtin_helper_compare_strings (x_string_p, y_string_p);

    ecma_deref_ecma_string (x_string_p);
    ecma_deref_ecma_string (y_string_p);
    return ecma_make_integer_value (result);
  }

  // The function is called with undefined as its this value. A number it returns is passed on
  // directly, and anything else is converted first, which may fail in its turn.
  const ecma_value_t arguments[] = { x, y };
  const ecma_value_t call_value =
    ecma_op_function_call (ecma_get_object_from_value (comparefn), ECMA_VALUE_UNDEFINED, arguments, 2);

  if (ecma_is_value_error_mark (call_value) || ecma_is_value_number (call_value))
  {
    return call_value;
  }

  const ecma_value_t ret_value = ecma_op_to_number (call_value);
  ecma_free_value (call_value);
  return ret_value;
}

/* compare (x, y) into *result_p; false with the error pending when it failed. */
static bool
ecma_builtin_array_prototype_sort_compare (ecma_value_t x,
                                           ecma_value_t y,
                                           ecma_value_t comparefn,
                                           ecma_number_t *result_p)
{
  const ecma_value_t compare_value = ecma_builtin_array_prototype_object_sort_compare_helper (x, y, comparefn);

  if (ecma_is_value_error_mark (compare_value))
  {
    return false;
  }

  *result_p = ecma_get_number_from_value (compare_value);
  ecma_free_value (compare_value);
  return true;
}

/* Sift-down of buffer[index] within buffer[0 .. right]; every value stays in the buffer once, also on failure. */
static ecma_value_t
ecma_builtin_array_prototype_object_array_to_heap_helper (ecma_value_t buffer_p[],
                                                          uint32_t index,
                                                          uint32_t right,
                                                          ecma_value_t comparefn)
{
  ecma_value_t ret_value = ECMA_VALUE_UNDEFINED;
  // The value to sink is held aside and leaves a free place behind it. Larger children move up
  // into that place, and the held value is written once at the end.
  const ecma_value_t swap = buffer_p[index];
  uint32_t child = 2 * index + 1;

  while (child <= right)
  {
    ecma_number_t compare;

    // With two children the larger one is picked, as it will become the parent of the other. A
    // child at right has no sibling inside the heap, and buffer[right + 1] must not be read:
    // during the sort it already holds a finished value.
    if (child < right)
    {
      if (!ecma_builtin_array_prototype_sort_compare (buffer_p[child], buffer_p[child + 1], comparefn, &compare))
      {
        ret_value = ECMA_VALUE_ERROR_MARK;
        break;
      }

      if (compare < 0)
      {
        child++;
      }
    }

    if (!ecma_builtin_array_prototype_sort_compare (buffer_p[child], swap, comparefn, &compare))
    {
      ret_value = ECMA_VALUE_ERROR_MARK;
      break;
    }

    if (compare <= 0)
    {
      break;
    }

    // (child - 1) / 2 is the parent for either child, and that is where the free place is. After
    // the move the free place is at child, and 2 * child + 1 is its first child.
    buffer_p[(child - 1) / 2] = buffer_p[child];
    child = 2 * child + 1;
  }

  // Reached by every exit, errors included. For [1, 5, 9] the 9 moves to the top, child becomes 5,
  // and 1 lands at index 2, giving [9, 5, 1]. Without this write a failed comparison would leave
  // one value twice and lose another, and the caller would release the wrong set.
  buffer_p[(child - 1) / 2] = swap;
  return ret_value;
}

// Heap sort in place over buffer[0 .. right], ascending. It needs no second buffer and at no time
// drops a value, so the caller can release the whole buffer after a failure. Elements that compare
// equal may change their order.
static ecma_value_t
ecma_builtin_array_prototype_object_array_heap_sort_helper (ecma_value_t buffer_p[],
                                                            uint32_t right,
                                                            ecma_value_t comparefn)
{
  // Builds the heap from the last parent back to the root. Starting at right / 2 may include one
  // index without children, for which the sift does nothing.
  for (uint32_t i = right / 2 + 1; i-- > 0;)
  {
    const ecma_value_t completion =
      ecma_builtin_array_prototype_object_array_to_heap_helper (buffer_p, i, right, comparefn);

    if (ecma_is_value_error_mark (completion))
    {
      return completion;
    }
  }

  // The largest remaining value goes to the end and the heap shrinks by one. From [9, 5, 1] the
  // first pass gives [1, 5, 9] and sifts the front to [5, 1], and the second pass gives [1, 5, 9].
  for (uint32_t i = right; i > 0; i--)
  {
    const ecma_value_t top = buffer_p[0];
    buffer_p[0] = buffer_p[i];
    buffer_p[i] = top;

    const ecma_value_t completion =
      ecma_builtin_array_prototype_object_array_to_heap_helper (buffer_p, 0, i - 1, comparefn);

    if (ecma_is_value_error_mark (completion))
    {
      return completion;
    }
  }

  return ECMA_VALUE_UNDEFINED;
}

// Sorts in three phases: copy the present elements to a buffer, order them there, write them back
// from index 0. Script code run by a comparison can change the object but not the buffer. Unlike
// the other routines it receives the raw this value and does its own conversion and length read.
static ZORVY_ATTR_NOINLINE ecma_value_t
ecma_builtin_array_prototype_object_sort (ecma_value_t this_arg, ecma_value_t comparefn)
{
  // The comparison function is checked before the this value is converted, so a bad one is
  // reported first.
  if (!ecma_is_value_undefined (comparefn) && !ecma_op_is_callable (comparefn))
  {
    return ecma_raise_type_error (NULL);
  }

  const ecma_value_t obj_value = ecma_op_to_object (this_arg);

  if (ecma_is_value_error_mark (obj_value))
  {
    return obj_value;
  }

  ecma_object_t *obj_p = ecma_get_object_from_value (obj_value);
  ecma_number_t length_number;
  ecma_value_t ret_value = ecma_builtin_helper_get_length (obj_p, &length_number);

  if (ecma_is_value_error_mark (ret_value))
  {
    ecma_deref_object (obj_p);
    return ret_value;
  }

  const uint32_t length = ecma_number_to_uint32 (length_number);
  // The work follows the names that exist rather than the length, so a sparse array costs only its
  // elements. The same collection is walked three times: to count, to read and to delete.
  ecma_values_collection_t *names_p = ecma_op_object_get_property_names (obj_p, true, false, false);
  uint32_t count = 0;

  for (ecma_value_t *iter_p = ecma_collection_iterator_init (names_p); iter_p != NULL;
       iter_p = ecma_collection_iterator_next (iter_p))
  {
    const uint32_t index = ecma_string_get_array_index (ecma_get_string_from_value (*iter_p));
    ZORVY_ASSERT (index != ECMA_STRING_NOT_ARRAY_INDEX);

    // Leaving the loop is correct only because the names come in ascending index order; no later
    // name can be below the length again.
    if (index >= length)
    {
      break;
    }
    count++;
  }

  const size_t buffer_size = (size_t) count * sizeof (ecma_value_t);
  // Sized by the count, not the length. Without elements there is no block, and the release
  // further down tests for that.
  ecma_value_t *buffer_p = count > 0 ? (ecma_value_t *) zmem_heap_alloc_block (buffer_size) : NULL;
  uint32_t copied = 0;

  for (ecma_value_t *iter_p = ecma_collection_iterator_init (names_p); iter_p != NULL && copied < count;
       iter_p = ecma_collection_iterator_next (iter_p))
  {
    const ecma_value_t value = ecma_op_object_get (obj_p, ecma_get_string_from_value (*iter_p));

    if (ecma_is_value_error_mark (value))
    {
      ret_value = value;
      break;
    }

    // copied counts the values the buffer really owns. When a getter fails midway, only these are
    // released, not the whole count.
    buffer_p[copied++] = value;
  }

  ZORVY_ASSERT (copied == count || ecma_is_value_error_mark (ret_value));

  // One value or none needs no ordering, which also means that the comparison function is not
  // called then.
  if (copied > 1 && !ecma_is_value_error_mark (ret_value))
  {
    ret_value = ecma_builtin_array_prototype_object_array_heap_sort_helper (buffer_p, copied - 1, comparefn);
  }

  // Skipped completely after a read or comparison error, so in those cases no element has been
  // stored yet. A failing store stops the loop and leaves the earlier ones in place.
  for (uint32_t index = 0; index < copied && !ecma_is_value_error_mark (ret_value); index++)
  {
    ret_value = ecma_builtin_array_prototype_put_index (obj_p, index, buffer_p[index]);
  }

  // Runs on success and on failure alike, since storing an element leaves the buffer's own
  // reference still to be released.
  for (uint32_t index = 0; index < copied; index++)
  {
    ecma_free_value (buffer_p[index]);
  }

  if (buffer_p != NULL)
  {
    zmem_heap_free_block (buffer_p, buffer_size);
  }

  /* holes gather at the end: the names past the sorted values go */
  for (ecma_value_t *iter_p = ecma_collection_iterator_init (names_p);
       iter_p != NULL && !ecma_is_value_error_mark (ret_value);
       iter_p = ecma_collection_iterator_next (iter_p))
  {
    ecma_string_t *name_p = ecma_get_string_from_value (*iter_p);
    const uint32_t index = ecma_string_get_array_index (name_p);

    if (index >= length)
    {
      break;
    }

    // Indices below copied have just been given sorted values and stay. With elements at 0, 2 and
    // 5, three values go to 0, 1 and 2, and only the name 5 is deleted.
    if (index >= copied)
    {
      ret_value = ecma_op_object_delete (obj_p, name_p, true);
    }
  }

  ecma_free_values_collection (names_p, ECMA_COLLECTION_NO_FLAGS);
  ecma_deref_object (obj_p);

  if (ecma_is_value_error_mark (ret_value))
  {
    return ret_value;
  }

  return ecma_copy_value (this_arg);
}

/* --------------------------------------------------------------- splice */

static ZORVY_ATTR_NOINLINE ecma_value_t
ecma_builtin_array_prototype_object_splice (ecma_object_t *obj_p,
                                            uint32_t length,
                                            const ecma_value_t arguments_list_p[],
                                            uint32_t arguments_number)
{
  ecma_object_t *array_p = ecma_builtin_array_prototype_new_array ();
  uint32_t start = 0;
  uint32_t delete_count = 0;
  ecma_value_t completion = ECMA_VALUE_EMPTY;

  if (arguments_number > 0)
  {
    ecma_number_t start_number;
    completion = ecma_get_number (arguments_list_p[0], &start_number);

    if (ecma_is_value_error_mark (completion))
    {
      ecma_deref_object (array_p);
      return completion;
    }

    start = ecma_builtin_helper_array_index_normalize (length, start_number);
    // With a start alone, everything from it to the end is removed. Without arguments both values
    // keep their 0, and nothing is removed or moved.
    delete_count = length - start;

    if (arguments_number > 1)
    {
      ecma_number_t count_number;
      completion = ecma_get_number (arguments_list_p[1], &count_number);

      if (ecma_is_value_error_mark (completion))
      {
        ecma_deref_object (array_p);
        return completion;
      }

      if (ecma_number_is_nan (count_number) || count_number < 0 || ecma_number_is_negative (count_number))
      {
        delete_count = 0;
      }
      else if (!ecma_number_is_infinity (count_number))
      {
        const double count = (double) ecma_number_trunc (count_number); /* ToInteger, so 2^32 + 1 is no 1 */

        // The cast happens only when the count is smaller than delete_count, so it always fits in
        // 32 bits. A larger count leaves the limit as it is.
        if (count < (double) delete_count)
        {
          delete_count = (uint32_t) count;
        }
      }
    }
  }

  ZORVY_ASSERT (start <= length && delete_count <= length - start);

  // The removed elements are saved before any move, because the moves below overwrite or delete
  // their places.
  completion = ecma_builtin_array_prototype_copy_present (obj_p, array_p, start, start + delete_count);

  const uint32_t item_count = arguments_number > 2 ? arguments_number - 2 : 0;

  if (!ecma_is_value_error_mark (completion) && item_count < delete_count)
  {
    // Fewer items than removed elements: the tail moves down. For length 6 and splice (1, 3, x),
    // steps 1 and 2 move 4 to 2 and 5 to 3.
    completion = ecma_builtin_array_prototype_move_up (obj_p,
                                                       start,
                                                       length - delete_count,
                                                       delete_count,
                                                       item_count);

    if (!ecma_is_value_error_mark (completion))
    {
      // Clears what the tail left behind. In the example these are indices 5 and 4, from 6 - 1
      // down to 6 - 3 + 1, and the new length is 4.
      completion = ecma_builtin_array_prototype_delete_down (obj_p, length - delete_count + item_count, length - 1);
    }
  }
  else if (!ecma_is_value_error_mark (completion) && item_count > delete_count)
  {
    /* k runs from length - delete_count down to start + 1; its source is k + delete_count - 1 */
    if (length - delete_count > start)
    {
      // More items than removed elements: the tail moves up, from its end. For length 4 and splice
      // (1, 1, x, y), 3 goes to 4 and then 2 to 3, which frees 1 and 2 for the items.
      completion = ecma_builtin_array_prototype_move_down (obj_p,
                                                           start,
                                                           length - delete_count - 1,
                                                           delete_count,
                                                           item_count);
    }
  }

  // The items follow the start and count arguments, hence j + 2. Equal counts reach this loop with
  // no move at all and simply overwrite.
  for (uint32_t j = 0; j < item_count && !ecma_is_value_error_mark (completion); j++)
  {
    completion = ecma_builtin_array_prototype_put_index (obj_p, (uint64_t) start + j, arguments_list_p[j + 2]);
  }

  if (!ecma_is_value_error_mark (completion))
  {
    // Widened before the arithmetic, as many items on a very long object can take the sum beyond
    // 32 bits.
    const uint64_t new_length = (uint64_t) length - delete_count + item_count;
    completion = ecma_builtin_array_prototype_put_length (obj_p, (ecma_number_t) new_length);
  }

  if (ecma_is_value_error_mark (completion))
  {
    ecma_deref_object (array_p);
    return completion;
  }

  return ecma_make_object_value (array_p);
}

// Makes room at the front by moving the elements up, then stores the arguments from index 0 and
// returns the new length. The arguments must not be stored before the move, which still has to
// read the old elements at those places.
static ecma_value_t
ecma_builtin_array_prototype_object_unshift (ecma_object_t *obj_p,
                                             uint32_t length,
                                             const ecma_value_t arguments_list_p[],
                                             uint32_t arguments_number)
{
  ecma_value_t completion = ECMA_VALUE_EMPTY;

  // Guards length - 1 in the call below, which would wrap to the largest 32-bit value for an empty
  // object.
  if (length > 0)
  {
    /* without arguments too: every element is still read and written back in place */
    completion = ecma_builtin_array_prototype_move_down (obj_p, 0, length - 1, 0, arguments_number);
  }

  for (uint32_t j = 0; j < arguments_number && !ecma_is_value_error_mark (completion); j++)
  {
    completion = ecma_builtin_array_prototype_put_index (obj_p, j, arguments_list_p[j]);
  }

  // Added in 64 bits, so a sum beyond the 32-bit range reaches put_length and the returned value
  // unwrapped.
  const ecma_number_t new_length = (ecma_number_t) ((uint64_t) length + arguments_number);

  if (!ecma_is_value_error_mark (completion))
  {
    completion = ecma_builtin_array_prototype_put_length (obj_p, new_length);
  }

  if (ecma_is_value_error_mark (completion))
  {
    return completion;
  }

  return ecma_make_number_value (new_length);
}

/* ------------------------------------------------------------- searches */

static ecma_value_t
ecma_builtin_array_prototype_object_index_of (ecma_object_t *obj_p,
                                              uint32_t length,
                                              ecma_value_t search_element,
                                              ecma_value_t from_index)
{
  // Answers before the start position is converted, so a conversion with side effects is not run
  // for an empty object.
  if (length == 0)
  {
    return ecma_make_integer_value (-1);
  }

  ecma_number_t from_number;
  const ecma_value_t completion = ecma_get_number (from_index, &from_number);

  if (ecma_is_value_error_mark (completion))
  {
    return completion;
  }

  ecma_array_hole_run_t run;
  ecma_op_array_hole_run_init (&run);

  // A negative start counts from the end: -2 with length 5 starts at 3. A start at or past the end
  // leaves the loop without a step, and the result is -1.
  for (uint32_t k = ecma_builtin_helper_array_index_normalize (length, from_number); k < length; k++)
  {
    const ecma_value_t value = ecma_op_array_find_present (obj_p, &k, length, &run);

    if (ecma_is_value_error_mark (value))
    {
      return value;
    }

    if (!ecma_is_value_found (value))
    {
      break;
    }

    const bool is_equal = ecma_op_strict_equality_compare (search_element, value);
    ecma_free_value (value);

    if (is_equal)
    {
      return ecma_make_uint32_value (k);
    }
  }

  return ecma_make_integer_value (-1);
}

// Searches downwards from a start position. It takes the raw argument list because a missing
// second argument and one given as undefined differ: the first starts at the last element, the
// second converts to NaN and starts at 0.
static ecma_value_t
ecma_builtin_array_prototype_object_last_index_of (ecma_object_t *obj_p,
                                                   uint32_t length,
                                                   const ecma_value_t arguments_list_p[],
                                                   uint32_t arguments_number)
{
  if (length == 0)
  {
    return ecma_make_integer_value (-1);
  }

  uint32_t start = length - 1;

  if (arguments_number >= 2)
  {
    ecma_number_t from_number;
    const ecma_value_t completion = ecma_get_number (arguments_list_p[1], &from_number);

    if (ecma_is_value_error_mark (completion))
    {
      return completion;
    }

    /* ToInteger (NaN is 0), compared as doubles: every 32-bit length is exact there and
     * the infinities fall on the right sides, so no value wraps. */
    const double from_int = ecma_number_is_nan (from_number) ? 0 : (double) ecma_number_trunc (from_number);

    if (from_int >= 0)
    {
      // A start beyond the last element is ignored, so the cast sees only values below start and
      // always fits.
      if (from_int < (double) start)
      {
        start = (uint32_t) from_int;
      }
    }
    else
    {
      // Counts back from the end. For length 5, -2 gives 3, while -6 gives -1, which lies before
      // the first element, so nothing can match.
      const double from_end = (double) length + from_int;

      if (from_end < 0)
      {
        return ecma_make_integer_value (-1);
      }
      start = (uint32_t) from_end;
    }
  }

  const ecma_value_t search_element = ecma_builtin_get_argument (arguments_list_p, arguments_number, 0);
  ecma_array_hole_run_t run;
  ecma_op_array_hole_run_init (&run);

  // start is at most length - 1, so start + 1 does not overflow. The decrement inside the
  // condition lets the walk include index 0 with an unsigned counter.
  for (uint32_t k = start + 1; k-- > 0;)
  {
    const ecma_value_t value = ecma_op_array_find_index (obj_p, k);

    if (ecma_is_value_error_mark (value))
    {
      return value;
    }

    if (!ecma_is_value_found (value))
    {
      // On a miss the helper may lower k past further holes. False means that no element is left
      // down to index 0.
      if (!ecma_op_array_skip_down (obj_p, &k, 0, &run))
      {
        break;
      }
      continue;
    }

    run.misses = 0;

    const bool is_equal = ecma_op_strict_equality_compare (search_element, value);
    ecma_free_value (value);

    if (is_equal)
    {
      return ecma_make_uint32_value (k);
    }
  }

  return ecma_make_integer_value (-1);
}

/* -------------------------------------------------------- with callbacks */

typedef enum
{
  ECMA_ARRAY_ITERATE_EVERY,
  ECMA_ARRAY_ITERATE_SOME,
  ECMA_ARRAY_ITERATE_FOR_EACH,
  ECMA_ARRAY_ITERATE_MAP,
  ECMA_ARRAY_ITERATE_FILTER,
} ecma_array_iterate_mode_t;

/* every, some, forEach, map and filter: one walk over the present elements. */
static ecma_value_t
ecma_builtin_array_prototype_iterate (ecma_object_t *obj_p,
                                      uint32_t length,
                                      ecma_value_t callback,
                                      ecma_value_t this_value,
                                      ecma_array_iterate_mode_t mode)
{
  // Checked before the walk, so a callback that cannot be called is an error even for an empty
  // object. The length has been read by then.
  if (!ecma_op_is_callable (callback))
  {
    return ecma_raise_type_error (NULL);
  }

  ecma_object_t *func_p = ecma_get_object_from_value (callback);
  ecma_object_t *array_p = NULL;
  // The next free index of a filter result. It advances only for accepted elements, so the result
  // has no gaps, whereas map reuses k and keeps them.
  uint32_t to = 0;
  ecma_array_hole_run_t run;
  ecma_op_array_hole_run_init (&run);
  // Empty means undecided. Inside the walk it changes only to an error or to the early answer of
  // every and some, and the code after the loop tells the cases apart by it.
  ecma_value_t ret_value = ECMA_VALUE_EMPTY;

  if (mode == ECMA_ARRAY_ITERATE_MAP || mode == ECMA_ARRAY_ITERATE_FILTER)
  {
    array_p = ecma_builtin_array_prototype_new_array ();
  }

  for (uint32_t k = 0; k < length; k++)
  {
    // k returns as the index of the element that was found, and the callback, the map result and
    // the loop all continue from there. Elements are looked up as the walk goes, so changes made
    // by the callback to later indices are seen.
    const ecma_value_t value = ecma_op_array_find_present (obj_p, &k, length, &run);

    if (ecma_is_value_error_mark (value))
    {
      ret_value = value;
      break;
    }

    if (!ecma_is_value_found (value))
    {
      break;
    }

    const ecma_value_t index_value = ecma_make_uint32_value (k);
    const ecma_value_t call_args[] = { value, index_value, ecma_make_object_value (obj_p) };
    const ecma_value_t call_value = ecma_op_function_call (func_p, this_value, call_args, 3);

    ecma_free_value (index_value);

    if (ecma_is_value_error_mark (call_value))
    {
      ecma_free_value (value);
      ret_value = call_value;
      break;
    }

    bool is_done = false;

    switch (mode)
    {
      case ECMA_ARRAY_ITERATE_EVERY:
      {
        if (!ecma_op_to_boolean (call_value))
        {
          ret_value = ECMA_VALUE_BOOLEAN_FALSE;
          is_done = true;
        }
        break;
      }
      case ECMA_ARRAY_ITERATE_SOME:
      {
        if (ecma_op_to_boolean (call_value))
        {
          ret_value = ECMA_VALUE_BOOLEAN_TRUE;
          is_done = true;
        }
        break;
      }
      case ECMA_ARRAY_ITERATE_FOR_EACH:
      {
        break;
      }
      case ECMA_ARRAY_ITERATE_MAP:
      {
        ecma_builtin_helper_def_fresh_index (array_p, k, call_value);
        break;
      }
      case ECMA_ARRAY_ITERATE_FILTER:
      {
        if (ecma_op_to_boolean (call_value))
        {
          // Stores the element read before the call, not the callback's result, and not a fresh
          // read, so an assignment made by the callback to this index does not alter what is kept.
          ecma_builtin_helper_def_fresh_index (array_p, to++, value);
        }
        break;
      }
    }

    // Released only after the switch, because map and filter still store one of the two values
    // there.
    ecma_free_value (call_value);
    ecma_free_value (value);

    if (is_done)
    {
      break;
    }
  }

  if (mode == ECMA_ARRAY_ITERATE_MAP && ecma_is_value_empty (ret_value))
  {
    // Holes at the end define nothing in the result, so the length is written separately. Mapping
    // an array of length 2 with an element only at index 0 must still give length 2.
    ret_value = ecma_builtin_array_prototype_put_length (array_p, (ecma_number_t) length);
    ret_value = ecma_is_value_error_mark (ret_value) ? ret_value : ECMA_VALUE_EMPTY;
  }

  if (array_p != NULL)
  {
    if (ecma_is_value_error_mark (ret_value))
    {
      ecma_deref_object (array_p);
      return ret_value;
    }
    return ecma_make_object_value (array_p);
  }

  // The walk ended without an early answer. That includes an object without elements, for which
  // every is true and some is false.
  if (ecma_is_value_empty (ret_value))
  {
    switch (mode)
    {
      case ECMA_ARRAY_ITERATE_EVERY:
      {
        return ECMA_VALUE_BOOLEAN_TRUE;
      }
      case ECMA_ARRAY_ITERATE_SOME:
      {
        return ECMA_VALUE_BOOLEAN_FALSE;
      }
      default:
      {
        return ECMA_VALUE_UNDEFINED;
      }
    }
  }

  return ret_value;
}

/* reduce and reduceRight. */
static ecma_value_t
ecma_builtin_array_prototype_object_reduce_common (ecma_object_t *obj_p,
                                                   uint32_t length,
                                                   const ecma_value_t arguments_list_p[],
                                                   uint32_t arguments_number,
                                                   bool is_right)
{
  const ecma_value_t callback = ecma_builtin_get_argument (arguments_list_p, arguments_number, 0);
  const ecma_value_t initial = ecma_builtin_get_argument (arguments_list_p, arguments_number, 1);
  // Taken from the argument count, since get_argument alone cannot separate a missing value from
  // one given as undefined.
  const bool has_initial = arguments_number >= 2; /* an initial value given as undefined counts */

  if (!ecma_op_is_callable (callback))
  {
    return ecma_raise_type_error (NULL);
  }

  // An early answer for the plain empty case. An object with a length but only holes is caught
  // after the walk instead.
  if (length == 0 && !has_initial)
  {
    return ecma_raise_type_error (NULL);
  }

  ecma_object_t *func_p = ecma_get_object_from_value (callback);
  // Empty marks that no value has been taken yet. The first element found then becomes the
  // accumulator without a call to the callback.
  ecma_value_t accumulator = ECMA_VALUE_EMPTY;
  ecma_array_hole_run_t run;
  ecma_op_array_hole_run_init (&run);

  if (has_initial)
  {
    // The walk releases the accumulator after each call, so it needs a reference of its own rather
    // than the caller's argument.
    accumulator = ecma_copy_value (initial);
  }

  /* step counts the indices visited, from the end the walk starts at */
  for (uint32_t step = 0; step < length; step++)
  {
    // Only this line gives the direction; the loop itself always counts upwards. For length 4
    // reduceRight visits 3, 2, 1, 0 for steps 0 to 3.
    const uint32_t k = is_right ? length - 1 - step : step;
    const ecma_value_t value = ecma_op_array_find_index (obj_p, k);

    if (ecma_is_value_error_mark (value))
    {
      ecma_free_value (accumulator);
      return value;
    }

    if (!ecma_is_value_found (value))
    {
      if (ecma_op_array_hole_run_miss (&run, length - step))
      {
        uint32_t next;
        // Searches the side that has not been visited yet: below k for reduceRight, above k for
        // reduce.
        const bool has_next =
          (is_right ? ecma_op_array_next_index (obj_p, 0, k - 1, true, false, &next, &run)
                    : ecma_op_array_next_index (obj_p, k + 1, length - 1, false, false, &next, &run));

        if (!has_next)
        {
          break;
        }

        // Converts the index found back into a step, less the one the loop header adds. From the
        // right with length 100, a find at 30 is step 69, so step is set to 68 and the next pass
        // visits index 30.
        step = (is_right ? length - 1 - next : next) - 1;
      }
      continue;
    }

    run.misses = 0;

    if (ecma_is_value_empty (accumulator))
    {
      // Ownership of the value passes to the accumulator, so it is not released here. For [ , 5]
      // without an initial value the result is therefore 5, and the callback is never run.
      accumulator = value;
      continue;
    }

    const ecma_value_t index_value = ecma_make_uint32_value (k);
    const ecma_value_t call_args[] = { accumulator, value, index_value, ecma_make_object_value (obj_p) };
    const ecma_value_t call_value = ecma_op_function_call (func_p, ECMA_VALUE_UNDEFINED, call_args, 4);

    // The old accumulator is released even when the call failed, so the error exit below has
    // nothing left to clean up.
    ecma_free_value (index_value);
    ecma_free_value (value);
    ecma_free_value (accumulator);

    if (ecma_is_value_error_mark (call_value))
    {
      return call_value;
    }

    accumulator = call_value;
  }

  // Neither an initial value nor any present element was found, which is an error just like the
  // empty case above.
  if (ecma_is_value_empty (accumulator))
  {
    return ecma_raise_type_error (NULL);
  }

  return accumulator;
}

/* ------------------------------------------------------------ dispatcher */

static ecma_value_t
ecma_builtin_array_prototype_routines (uint16_t builtin_routine_id,
                                       ecma_value_t this_arg,
                                       const ecma_value_t arguments_list_p[],
                                       uint32_t arguments_number)
{
  const ecma_value_t arg1 = ecma_builtin_get_argument (arguments_list_p, arguments_number, 0);
  const ecma_value_t arg2 = ecma_builtin_get_argument (arguments_list_p, arguments_number, 1);

  // Sort leaves first because it has to check its comparison function before the this value is
  // converted.
  if (builtin_routine_id == ECMA_ARRAY_PROTOTYPE_ROUTINE_SORT)
  {
    return ecma_builtin_array_prototype_object_sort (this_arg, arg1);
  }

  // An id outside the enum gives the empty value, not an error, and nothing has been touched by
  // then.
  if (builtin_routine_id < ECMA_ARRAY_PROTOTYPE_ROUTINE_TO_STRING
      || builtin_routine_id > ECMA_ARRAY_PROTOTYPE_ROUTINE_REDUCE_RIGHT)
  {
    return ECMA_VALUE_EMPTY;
  }

  const ecma_value_t obj_value = ecma_op_to_object (this_arg);

  if (ecma_is_value_error_mark (obj_value))
  {
    return obj_value;
  }

  ecma_object_t *obj_p = ecma_get_object_from_value (obj_value);
  ecma_value_t ret_value;

  // Handled before the length is read: the join it calls reads the length itself, and reading it
  // here as well would run a length getter twice.
  if (builtin_routine_id == ECMA_ARRAY_PROTOTYPE_ROUTINE_TO_STRING)
  {
    ret_value = ecma_builtin_array_prototype_object_to_string (this_arg, obj_p);
    ecma_deref_object (obj_p);
    return ret_value;
  }

  // Concat also skips the common length read, as it takes the length of each array it spreads, the
  // receiver included, when it reaches it.
  if (builtin_routine_id == ECMA_ARRAY_PROTOTYPE_ROUTINE_CONCAT)
  {
    ret_value = ecma_builtin_array_prototype_object_concat (obj_p, arguments_list_p, arguments_number);
    ecma_deref_object (obj_p);
    return ret_value;
  }

  ecma_number_t length_number;
  ret_value = ecma_builtin_helper_get_length (obj_p, &length_number);

  if (ecma_is_value_error_mark (ret_value))
  {
    ecma_deref_object (obj_p);
    return ret_value;
  }

  // The length is reduced modulo 2^32, so -1 becomes 4294967295 and 4294967297 becomes 1. All
  // index arithmetic in the routines builds on this 32-bit value.
  const uint32_t length = ecma_number_to_uint32 (length_number);

  switch (builtin_routine_id)
  {
    case ECMA_ARRAY_PROTOTYPE_ROUTINE_TO_LOCALE_STRING:
    {
      ecma_string_t *comma_p = ecma_get_magic_string (LIT_MAGIC_STRING_CHAR_COMMA);
      // Uses the same walk as join, with a fixed comma and the locale text of each element.
      ret_value = ecma_builtin_array_prototype_join_texts (obj_p, length, comma_p, true);
      break;
    }
    case ECMA_ARRAY_PROTOTYPE_ROUTINE_JOIN:
    {
      ret_value = ecma_builtin_array_prototype_join (obj_p, length, arg1);
      break;
    }
    case ECMA_ARRAY_PROTOTYPE_ROUTINE_POP:
    {
      ret_value = ecma_builtin_array_prototype_object_pop (obj_p, length);
      break;
    }
    case ECMA_ARRAY_PROTOTYPE_ROUTINE_PUSH:
    {
      ret_value = ecma_builtin_array_prototype_object_push (obj_p, length, arguments_list_p, arguments_number);
      break;
    }
    case ECMA_ARRAY_PROTOTYPE_ROUTINE_REVERSE:
    {
      ret_value = ecma_builtin_array_prototype_object_reverse (obj_p, length);
      break;
    }
    case ECMA_ARRAY_PROTOTYPE_ROUTINE_SHIFT:
    {
      ret_value = ecma_builtin_array_prototype_object_shift (obj_p, length);
      break;
    }
    case ECMA_ARRAY_PROTOTYPE_ROUTINE_SLICE:
    {
      ret_value = ecma_builtin_array_prototype_object_slice (obj_p, length, arg1, arg2);
      break;
    }
    case ECMA_ARRAY_PROTOTYPE_ROUTINE_SPLICE:
    {
      ret_value = ecma_builtin_array_prototype_object_splice (obj_p, length, arguments_list_p, arguments_number);
      break;
    }
    case ECMA_ARRAY_PROTOTYPE_ROUTINE_UNSHIFT:
    {
      ret_value = ecma_builtin_array_prototype_object_unshift (obj_p, length, arguments_list_p, arguments_number);
      break;
    }
    case ECMA_ARRAY_PROTOTYPE_ROUTINE_INDEX_OF:
    {
      ret_value = ecma_builtin_array_prototype_object_index_of (obj_p, length, arg1, arg2);
      break;
    }
    case ECMA_ARRAY_PROTOTYPE_ROUTINE_LAST_INDEX_OF:
    {
      // Gets the full argument list rather than arg1 and arg2, because the number of arguments
      // matters to it; reduce does so for the same reason.
      ret_value =
        ecma_builtin_array_prototype_object_last_index_of (obj_p, length, arguments_list_p, arguments_number);
      break;
    }
    case ECMA_ARRAY_PROTOTYPE_ROUTINE_EVERY:
    {
      ret_value = ecma_builtin_array_prototype_iterate (obj_p, length, arg1, arg2, ECMA_ARRAY_ITERATE_EVERY);
      break;
    }
    case ECMA_ARRAY_PROTOTYPE_ROUTINE_SOME:
    {
      ret_value = ecma_builtin_array_prototype_iterate (obj_p, length, arg1, arg2, ECMA_ARRAY_ITERATE_SOME);
      break;
    }
    case ECMA_ARRAY_PROTOTYPE_ROUTINE_FOR_EACH:
    {
      ret_value = ecma_builtin_array_prototype_iterate (obj_p, length, arg1, arg2, ECMA_ARRAY_ITERATE_FOR_EACH);
      break;
    }
    case ECMA_ARRAY_PROTOTYPE_ROUTINE_MAP:
    {
      ret_value = ecma_builtin_array_prototype_iterate (obj_p, length, arg1, arg2, ECMA_ARRAY_ITERATE_MAP);
      break;
    }
    case ECMA_ARRAY_PROTOTYPE_ROUTINE_FILTER:
    {
      ret_value = ecma_builtin_array_prototype_iterate (obj_p, length, arg1, arg2, ECMA_ARRAY_ITERATE_FILTER);
      break;
    }
    case ECMA_ARRAY_PROTOTYPE_ROUTINE_REDUCE:
    case ECMA_ARRAY_PROTOTYPE_ROUTINE_REDUCE_RIGHT:
    {
      ret_value = ecma_builtin_array_prototype_object_reduce_common (obj_p,
                                                                     length,
                                                                     arguments_list_p,
                                                                     arguments_number,
                                                                     builtin_routine_id
                                                                       == ECMA_ARRAY_PROTOTYPE_ROUTINE_REDUCE_RIGHT);
      break;
    }
    default:
    {
      // Cannot be reached while the enum and the switch agree: the range check removed foreign
      // ids, and sort, toString and concat have returned already.
      ZORVY_UNREACHABLE ();
    }
  }

  // The result must not depend on this reference. Routines that return the object itself, such as
  // reverse, take an extra one first.
  ecma_deref_object (obj_p);
  return ret_value;
}

// Both macros must be defined before the template is included, as they supply the builtin's name
// and the dispatcher above.
#define ZORVY_BUILTIN_NAME array_prototype
#define ZORVY_BUILTIN_ROUTINES ecma_builtin_array_prototype_routines
#include "ecma-builtin-internal-routines-template.h"
