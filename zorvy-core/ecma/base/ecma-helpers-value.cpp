/* Value words: their tests, constructors, accessors, owned copies and boxed numbers. */
#include <math.h>

#include "ecma-alloc.h"
#include "ecma-function-object.h"
#include "ecma-gc.h"
#include "ecma-helpers-number.h"
#include "ecma-helpers-inline.h"
#include "ecma-helpers.h"

/* A direct string of the magic kind: id << 5 | kind 1 << 3 | tag 5. */
#define ECMA_MAGIC_STRING_VALUE_SHIFT 5u
// 8 for the magic kind plus 5 for the direct string tag gives 13, and the assertion below keeps
// the number in step with the tag.
#define ECMA_MAGIC_STRING_VALUE_BITS 13u
static_assert (ECMA_MAGIC_STRING_VALUE_BITS == ((1u << 3) | ECMA_TYPE_INLINE_STRING));
static_assert ((uint64_t) LIT_MAGIC_STRING__COUNT << ECMA_MAGIC_STRING_VALUE_SHIFT <= UINT32_MAX);

/* x86-64: the shifted compressed pointer is the block's offset in the heap, far below 2^32. */
static_assert ((uint64_t) ZMEM_HEAP_TOTAL_SIZE <= UINT32_MAX);

/* Tests: a string has tag 1 or 5, so its low 2 bits are 01 and no other tag has them. */
static_assert ((ECMA_TYPE_HEAP_STRING & 0x3u) == 1 && (ECMA_TYPE_INLINE_STRING & 0x3u) == 1);
// These tags share their low 2 bits with each other but not with strings, which is what lets
// ecma_is_value_string test 2 bits instead of comparing two tags.
static_assert ((ECMA_TYPE_OBJECT_REF & 0x3u) == 3 && (ECMA_TYPE_ERROR & 0x3u) == 3 && (ECMA_TYPE_FLOAT & 0x3u) == 2);

static ecma_value_t
ecma_create_float_number (ecma_number_t ecma_number)
{
  return ecma_create_float_number_inline (ecma_number);
}

static inline ecma_number_t *
ecma_get_float_pointer (ecma_value_t value)
{
  return (ecma_number_t *) ecma_value_to_pointer (value);
}

/* ------------------------------------------------------------------ tests */

extern "C" bool
ecma_is_value_direct (ecma_value_t value)
{
  // Covers integers and simple values only. A direct string also needs no heap block but has its
  // own tag, so it gives false here.
  return ecma_get_value_type_field (value) == ECMA_TYPE_IMMEDIATE;
}

extern "C" bool
ecma_is_value_simple (ecma_value_t value)
{
  return (value & ECMA_DIRECT_TYPE_MASK) == ECMA_DIRECT_TYPE_SIMPLE_VALUE;
}

extern "C" bool
ecma_is_value_empty (ecma_value_t value)
{
  return value == ECMA_VALUE_EMPTY;
}

extern "C" bool
ecma_is_value_undefined (ecma_value_t value)
{
  return value == ECMA_VALUE_UNDEFINED;
}

extern "C" bool
ecma_is_value_null (ecma_value_t value)
{
  return value == ECMA_VALUE_JS_NULL;
}

extern "C" bool
ecma_is_value_boolean (ecma_value_t value)
{
  // true and false differ only in the flip bit, and true has it set. Setting that bit turns both
  // into true and leaves any other word different from it.
  return (value | ECMA_BOOLEAN_FLIP_BIT) == ECMA_VALUE_BOOLEAN_TRUE;
}

extern "C" bool
ecma_is_value_true (ecma_value_t value)
{
  return value == ECMA_VALUE_BOOLEAN_TRUE;
}

extern "C" bool
ecma_is_value_false (ecma_value_t value)
{
  return value == ECMA_VALUE_BOOLEAN_FALSE;
}

extern "C" bool
ecma_is_value_found (ecma_value_t value)
{
  // Any word but the miss marker counts as found, undefined included, so a property that holds
  // undefined is not mistaken for a missing one.
  return value != ECMA_VALUE_LOOKUP_MISS;
}

extern "C" bool
ecma_is_value_array_hole (ecma_value_t value)
{
  return value == ECMA_VALUE_ELISION_HOLE;
}

extern "C" bool
ecma_is_value_integer_number (ecma_value_t value)
{
  return (value & ECMA_DIRECT_TYPE_MASK) == ECMA_DIRECT_TYPE_INTEGER_VALUE;
}

extern "C" bool
ecma_are_values_integer_numbers (ecma_value_t first_value, ecma_value_t second_value)
{
  // Integers have zero in all the masked bits, as ecma_make_integer_value only shifts. The OR of
  // two words is therefore zero there only when both are integers, and one test replaces two.
  return ((first_value | second_value) & ECMA_DIRECT_TYPE_MASK) == ECMA_DIRECT_TYPE_INTEGER_VALUE;
}

extern "C" bool
ecma_is_value_float_number (ecma_value_t value)
{
  return ecma_get_value_type_field (value) == ECMA_TYPE_FLOAT;
}

extern "C" bool
ecma_is_value_number (ecma_value_t value)
{
  // A number is either an immediate or a boxed float, so code that handles only one form misses
  // half of the cases.
  return ecma_is_value_integer_number (value) || ecma_is_value_float_number (value);
}

extern "C" bool
ecma_is_value_string (ecma_value_t value)
{
  // Matches tag 1 (heap) and tag 5 (direct) in one comparison, as 5 & 3 is also 1.
  return (value & 0x3u) == ECMA_TYPE_HEAP_STRING;
}

extern "C" bool
ecma_is_value_direct_string (ecma_value_t value)
{
  return ecma_get_value_type_field (value) == ECMA_TYPE_INLINE_STRING;
}

extern "C" bool
ecma_is_value_object (ecma_value_t value)
{
  return ecma_get_value_type_field (value) == ECMA_TYPE_OBJECT_REF;
}

extern "C" bool
ecma_is_value_error_reference (ecma_value_t value)
{
  return ecma_get_value_type_field (value) == ECMA_TYPE_ERROR;
}

extern "C" bool
ecma_is_value_collection_chunk (ecma_value_t value)
{
  return ecma_get_value_type_field (value) == ECMA_TYPE_COLLECTION_CHUNK;
}

extern "C" void
ecma_check_value_type_is_spec_defined (ecma_value_t value)
{
  // Words for the engine's own use, such as error references and collection chunks, fail this
  // assertion. They must not reach code that works on language values.
  ZORVY_ASSERT (ecma_is_value_undefined (value) || ecma_is_value_null (value) || ecma_is_value_boolean (value)
                || ecma_is_value_number (value) || ecma_is_value_string (value) || ecma_is_value_object (value));
}

/* ----------------------------------------------------------- constructors */

extern "C" ecma_value_t
ecma_make_boolean_value (bool boolean_value)
{
  return boolean_value ? ECMA_VALUE_BOOLEAN_TRUE : ECMA_VALUE_BOOLEAN_FALSE;
}

extern "C" ecma_value_t
ecma_make_integer_value (ecma_integer_value_t integer_value)
{
  ZORVY_ASSERT (ECMA_IS_INTEGER_NUMBER (integer_value));

  // The cast comes before the shift, so a negative number is moved as a bit pattern. The zero bits
  // left below are themselves the integer tag, so nothing has to be ORed in.
  return ((ecma_value_t) integer_value) << ECMA_IMMEDIATE_SHIFT;
}

// NaN is never a direct integer, so this allocates a block on each call and the caller must free
// the result.
extern "C" ecma_value_t
ecma_make_nan_value (void)
{
  return ecma_create_float_number (ecma_number_make_nan ());
}

extern "C" ecma_value_t
ecma_make_number_value (ecma_number_t ecma_number)
{
  return ecma_make_number_value_inline (ecma_number);
}

extern "C" ecma_value_t
ecma_make_int32_value (int32_t int32_number)
{
  if (ECMA_IS_INTEGER_NUMBER (int32_number))
  {
    return ecma_make_integer_value (int32_number);
  }
  // Being outside the direct range is the only reason for an int32 to need a block, so the
  // canonical rule still holds.
  return ecma_create_float_number ((ecma_number_t) int32_number);
}

extern "C" ecma_value_t
ecma_make_uint32_value (uint32_t uint32_number)
{
  // The comparison is made on unsigned numbers before the cast. A large value such as 4294967295
  // is thus boxed and never turns into -1.
  if (uint32_number <= (uint32_t) ECMA_IMMEDIATE_INT_MAX)
  {
    return ecma_make_integer_value ((ecma_integer_value_t) uint32_number);
  }
  return ecma_create_float_number ((ecma_number_t) uint32_number);
}

extern "C" ecma_value_t
ecma_make_string_value (const ecma_string_t *ecma_string_p)
{
  ZORVY_ASSERT (ecma_string_p != NULL);

  // Heap blocks are aligned, so their low tag bits are zero. A nonzero tag means that the pointer
  // is no address but a direct string's word, which must not be compressed.
  if (((uintptr_t) ecma_string_p & ECMA_VALUE_TYPE_MASK) != 0) /* a direct string is its own word */
  {
    return (ecma_value_t) (uintptr_t) ecma_string_p;
  }
  // No reference is taken: the word stands for the one the caller already holds.
  return ecma_pointer_to_value (ecma_string_p, ECMA_TYPE_HEAP_STRING);
}

extern "C" ecma_value_t
ecma_make_magic_string_value (lit_magic_string_id_t id)
{
  // Builds the word without a string object. Id 3 gives 3 << 5 = 96, and 96 | 13 = 109.
  return ((ecma_value_t) id << ECMA_MAGIC_STRING_VALUE_SHIFT) | ECMA_MAGIC_STRING_VALUE_BITS;
}

extern "C" ecma_value_t
ecma_make_object_value (const ecma_object_t *object_p)
{
  return ecma_make_object_value_inline (object_p);
}

extern "C" ecma_value_t
ecma_make_error_reference_value (const ecma_error_ref_t *error_ref_p)
{
  ZORVY_ASSERT (error_ref_p != NULL);

  return ecma_pointer_to_value (error_ref_p, ECMA_TYPE_ERROR);
}

extern "C" ecma_value_t
ecma_make_collection_chunk_value (const ecma_value_t *collection_chunk_p)
{
  if (collection_chunk_p == NULL)
  {
    // A null chunk is encoded as the bare tag, which lets the end of a chain be stored in a value
    // word. ecma_get_collection_chunk_from_value turns it back into NULL.
    return (ecma_value_t) ECMA_TYPE_COLLECTION_CHUNK;
  }
  return ecma_pointer_to_value (collection_chunk_p, ECMA_TYPE_COLLECTION_CHUNK);
}

/* -------------------------------------------------------------- accessors */

extern "C" ecma_integer_value_t
ecma_get_integer_from_value (ecma_value_t value)
{
  ZORVY_ASSERT (ecma_is_value_integer_number (value));

  // The cast to the signed type comes first so that the right shift copies the sign bit and a
  // negative integer comes back negative.
  return ((ecma_integer_value_t) value) >> ECMA_IMMEDIATE_SHIFT;
}

extern "C" ecma_number_t
ecma_get_float_from_value (ecma_value_t value)
{
  ZORVY_ASSERT (ecma_get_value_type_field (value) == ECMA_TYPE_FLOAT);

  return *ecma_get_float_pointer (value);
}

extern "C" ecma_number_t
ecma_get_number_from_value (ecma_value_t value)
{
  return ecma_get_number_from_value_inline (value);
}

extern "C" ecma_string_t *
ecma_get_string_from_value (ecma_value_t value)
{
  return ecma_get_string_from_value_inline (value);
}

extern "C" ecma_object_t *
ecma_get_object_from_value (ecma_value_t value)
{
  return ecma_get_object_from_value_inline (value);
}

extern "C" ecma_error_ref_t *
ecma_get_error_reference_from_value (ecma_value_t value)
{
  ZORVY_ASSERT (ecma_is_value_error_reference (value));

  return (ecma_error_ref_t *) ecma_value_to_pointer (value);
}

extern "C" ecma_value_t *
ecma_get_collection_chunk_from_value (ecma_value_t value)
{
  ZORVY_ASSERT (ecma_is_value_collection_chunk (value));

  // The bare tag has no address part, so it must be caught before decompression.
  if (value == (ecma_value_t) ECMA_TYPE_COLLECTION_CHUNK)
  {
    return NULL;
  }
  return (ecma_value_t *) ecma_value_to_pointer (value);
}

extern "C" ecma_value_t
ecma_invert_boolean_value (ecma_value_t value)
{
  ZORVY_ASSERT (ecma_is_value_boolean (value));

  // Swaps true and false by toggling the one bit in which they differ. On a word that is not a
  // boolean it would yield some unrelated value, hence the assertion.
  return value ^ ECMA_BOOLEAN_FLIP_BIT;
}

/* ----------------------------------------------------- copies and releases */

extern "C" ecma_value_t
ecma_copy_value (ecma_value_t value)
{
  switch (ecma_get_value_type_field (value))
  {
    case ECMA_TYPE_IMMEDIATE:
    case ECMA_TYPE_INLINE_STRING:
    {
      return value;
    }
    case ECMA_TYPE_FLOAT:
    {
      return ecma_create_float_number (*ecma_get_float_pointer (value));
    }
    case ECMA_TYPE_HEAP_STRING:
    {
      ecma_ref_ecma_string_inline ((ecma_string_t *) ecma_value_to_pointer (value));
      return value;
    }
    case ECMA_TYPE_OBJECT_REF:
    {
      ecma_ref_object_inline (ecma_get_object_from_value_inline (value));
      return value;
    }
    default:
    {
      ZORVY_UNREACHABLE ();
    }
  }
}

extern "C" ecma_value_t
ecma_fast_copy_value (ecma_value_t value)
{
  if (ecma_get_value_type_field (value) == ECMA_TYPE_IMMEDIATE)
  {
    return value;
  }
  return ecma_copy_value (value);
}

// For slots that hold objects without a counted reference, as property slots do. Must be paired
// with ecma_free_value_if_not_object, or the object's count goes wrong.
extern "C" ecma_value_t
ecma_copy_value_if_not_object (ecma_value_t value)
{
  if (ecma_is_value_object (value))
  {
    return value;
  }
  return ecma_copy_value (value);
}

extern "C" void
ecma_free_value (ecma_value_t value)
{
  switch (ecma_get_value_type_field (value))
  {
    case ECMA_TYPE_IMMEDIATE:
    case ECMA_TYPE_INLINE_STRING:
    {
      break;
    }
    case ECMA_TYPE_FLOAT:
    {
      ecma_dealloc_number_inline (ecma_get_float_pointer (value));
      break;
    }
    case ECMA_TYPE_HEAP_STRING:
    {
      ecma_deref_ecma_string_inline ((ecma_string_t *) ecma_value_to_pointer (value));
      break;
    }
    case ECMA_TYPE_OBJECT_REF:
    {
      ecma_deref_object_inline (ecma_get_object_from_value_inline (value));
      break;
    }
    default:
    {
      ZORVY_UNREACHABLE ();
    }
  }
}

extern "C" void
ecma_fast_free_value (ecma_value_t value)
{
  if (ecma_get_value_type_field (value) != ECMA_TYPE_IMMEDIATE)
  {
    ecma_free_value (value);
  }
}

// Releases a word whose object reference was never counted. An object is left alone, since
// dropping a reference here would take one away from another owner.
extern "C" void
ecma_free_value_if_not_object (ecma_value_t value)
{
  if (!ecma_is_value_object (value))
  {
    ecma_free_value (value);
  }
}

/* ---------------------------------------------------- slots updated in place */

extern "C" ecma_value_t
ecma_update_float_number (ecma_value_t float_value, ecma_number_t new_number)
{
  return ecma_update_float_number_inline (float_value, new_number);
}

extern "C" void
ecma_value_assign_number (ecma_value_t *value_p, ecma_number_t ecma_number)
{
  ecma_integer_value_t integer_value;

  if (ecma_number_is_direct_integer (ecma_number, &integer_value))
  {
    // Objects in the slot carry no counted reference and are just overwritten. Direct strings do
    // reach ecma_free_value, which does nothing for them.
    if (!ecma_is_value_direct (*value_p) && !ecma_is_value_object (*value_p))
    {
      ecma_free_value (*value_p);
    }
    *value_p = ecma_make_integer_value (integer_value);
    return;
  }

  // The slot already owns a number block, so the new number is written into it without a free and
  // an allocation.
  if (ecma_is_value_float_number (*value_p))
  {
    *ecma_get_float_pointer (*value_p) = ecma_number;
    return;
  }

  if (!ecma_is_value_direct (*value_p) && !ecma_is_value_object (*value_p))
  {
    ecma_free_value (*value_p);
  }
  *value_p = ecma_create_float_number (ecma_number);
}

extern "C" void
ecma_value_assign_value (ecma_value_t *value_p, ecma_value_t ecma_value)
{
  // More than a shortcut: if both words named the same string with one reference, the release
  // below would destroy it before it could be copied.
  if (*value_p == ecma_value)
  {
    return;
  }

  // Copies the number between the two blocks. Each side keeps its own, so ecma_value still belongs
  // to the caller.
  if (ecma_is_value_float_number (*value_p) && ecma_is_value_float_number (ecma_value))
  {
    *ecma_get_float_pointer (*value_p) = *ecma_get_float_pointer (ecma_value);
    return;
  }

  if (!ecma_is_value_object (*value_p))
  {
    // The old content goes before the new one is stored, and an object is skipped because the slot
    // never counted it.
    ecma_fast_free_value (*value_p);
  }
  *value_p = ecma_copy_value_if_not_object (ecma_value);
}

/* ---------------------------------------------------------------- typeof */

extern "C" lit_magic_string_id_t
ecma_get_typeof_lit_id (ecma_value_t value)
{
  if (ecma_is_value_undefined (value))
  {
    return LIT_MAGIC_STRING_UNDEFINED;
  }

  // typeof null is "object" in ECMAScript, so null needs its own case ahead of the object test.
  if (ecma_is_value_null (value))
  {
    return LIT_MAGIC_STRING_OBJECT;
  }

  if (ecma_is_value_boolean (value))
  {
    return LIT_MAGIC_STRING_BOOLEAN;
  }

  if (ecma_is_value_number (value))
  {
    return LIT_MAGIC_STRING_NUMBER;
  }

  if (ecma_is_value_string (value))
  {
    return LIT_MAGIC_STRING_STRING;
  }

  ZORVY_ASSERT (ecma_is_value_object (value));

  // Only objects are left here. Those that can be called answer "function" and the rest "object".
  return ecma_op_is_callable (value) ? LIT_MAGIC_STRING_FUNCTION : LIT_MAGIC_STRING_OBJECT;
}
