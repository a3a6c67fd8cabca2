/* Inline bodies of the value and reference-count helpers every instruction uses. */
#ifndef ECMA_HELPERS_INLINE_H
#define ECMA_HELPERS_INLINE_H

#include <math.h>

#include "ecma-globals.h"

/* The exported helpers of the same names without "_inline" are these bodies,
 * for hosts, tests and cold code.  The interpreter and the property paths call
 * the inline forms: the compiler never inlines calls into the interpreter's
 * loop, and a call per value copy or release costs more than the work. */

extern "C" {
ecma_number_t *ecma_alloc_number (void);
void ecma_dealloc_number (ecma_number_t *number_p);
void ecma_ref_object (ecma_object_t *object_p);
void ecma_deref_object (ecma_object_t *object_p);
ecma_value_t ecma_copy_value (ecma_value_t value);
void ecma_free_value (ecma_value_t value);
void ecma_ref_ecma_string (ecma_string_t *string_p);
void ecma_deref_ecma_string (ecma_string_t *string_p);
}

/* A full header parks half its references in the overflow table; it takes
 * them back when it falls to a quarter, so counts that swing around one
 * level touch the table at most once per 256 changes. */
#define ECMA_OBJECT_REF_PARK 512u
#define ECMA_OBJECT_REF_REFILL_LEVEL 255u

/* A full string count parks half its references in the overflow table and
 * takes them back when it falls to an eighth, so the count never reaches zero
 * while references wait there and a count swinging around one level touches
 * the table at most once per few thousand changes. */
#define ECMA_STRING_REF_PARK 4096u
#define ECMA_STRING_REF_REFILL_LEVEL 1023u

static inline ZORVY_ATTR_ALWAYS_INLINE ecma_value_type_tag_t
ecma_get_value_type_field (ecma_value_t value)
{
  return (ecma_value_type_tag_t) (value & ECMA_VALUE_TYPE_MASK);
}

/* The word of a heap block of one of the heap kinds (tags 1, 2, 3, 7). */
static inline ZORVY_ATTR_ALWAYS_INLINE ecma_value_t
ecma_pointer_to_value (const void *pointer_p, ecma_value_type_tag_t type)
{
#if ZORVY_CPOINTER_IS_ADDRESS
  return (ecma_value_t) zmem_compress_pointer_inline (pointer_p) | (ecma_value_t) type;
#else
  return ((ecma_value_t) zmem_compress_pointer_inline (pointer_p) << ECMA_VALUE_CP_SHIFT) | (ecma_value_t) type;
#endif
}

static inline ZORVY_ATTR_ALWAYS_INLINE void *
ecma_value_to_pointer (ecma_value_t value)
{
#if ZORVY_CPOINTER_IS_ADDRESS
  return zmem_decompress_pointer_inline (value & ~ECMA_VALUE_TYPE_MASK);
#else
  return zmem_decompress_pointer_inline (value >> ECMA_VALUE_CP_SHIFT);
#endif
}

/* The compressed pointer a pointer value's word holds. */
static inline ZORVY_ATTR_ALWAYS_INLINE zmem_cpointer_t
ecma_value_to_cpointer (ecma_value_t value)
{
#if ZORVY_CPOINTER_IS_ADDRESS
  return (zmem_cpointer_t) (value & ~ECMA_VALUE_TYPE_MASK);
#else
  return (zmem_cpointer_t) (value >> ECMA_VALUE_CP_SHIFT);
#endif
}

static inline ZORVY_ATTR_ALWAYS_INLINE ecma_string_t *
ecma_get_string_from_value_inline (ecma_value_t value)
{
  ZORVY_ASSERT ((value & 0x3u) == ECMA_TYPE_HEAP_STRING);

  if (ecma_get_value_type_field (value) == ECMA_TYPE_INLINE_STRING)
  {
    return (ecma_string_t *) (uintptr_t) value;
  }
  return (ecma_string_t *) ecma_value_to_pointer (value);
}

/* ------------------------------------------------------------------ numbers */

/* Boxes come from the 8-byte pool without a call while it has chunks. */
static inline ZORVY_ATTR_ALWAYS_INLINE ecma_number_t *
ecma_alloc_number_inline (void)
{
  static_assert (sizeof (ecma_number_t) <= 8);
  return (ecma_number_t *) zmem_pools_alloc_8_inline ();
}

static inline ZORVY_ATTR_ALWAYS_INLINE void
ecma_dealloc_number_inline (ecma_number_t *number_p)
{
  zmem_pools_free_8_inline (number_p);
}

static inline ZORVY_ATTR_ALWAYS_INLINE ecma_value_t
ecma_create_float_number_inline (ecma_number_t number)
{
  ecma_number_t *number_p = ecma_alloc_number_inline ();
  *number_p = number;
  return ecma_pointer_to_value (number_p, ECMA_TYPE_FLOAT);
}

/* The canonical rule: integral, inside the direct range and not -0. */
static inline ZORVY_ATTR_ALWAYS_INLINE bool
ecma_number_is_direct_integer (ecma_number_t number, ecma_integer_value_t *out_integer_p)
{
  if (!(number >= (ecma_number_t) ECMA_IMMEDIATE_INT_MIN && number <= (ecma_number_t) ECMA_IMMEDIATE_INT_MAX))
  {
    return false; /* NaN lands here too */
  }

  ecma_integer_value_t integer = (ecma_integer_value_t) number;

  if ((ecma_number_t) integer != number || (integer == 0 && signbit (number)))
  {
    return false;
  }

  *out_integer_p = integer;
  return true;
}

static inline ZORVY_ATTR_ALWAYS_INLINE ecma_number_t
ecma_get_number_from_value_inline (ecma_value_t value)
{
  if ((value & ECMA_DIRECT_TYPE_MASK) == ECMA_DIRECT_TYPE_INTEGER_VALUE)
  {
    return (ecma_number_t) (((ecma_integer_value_t) value) >> ECMA_IMMEDIATE_SHIFT);
  }
  ZORVY_ASSERT (ecma_get_value_type_field (value) == ECMA_TYPE_FLOAT);
  return *(const ecma_number_t *) ecma_value_to_pointer (value);
}

static inline ZORVY_ATTR_ALWAYS_INLINE ecma_value_t
ecma_make_number_value_inline (ecma_number_t number)
{
  ecma_integer_value_t integer_value;

  if (ecma_number_is_direct_integer (number, &integer_value))
  {
    return ((ecma_value_t) integer_value) << ECMA_IMMEDIATE_SHIFT;
  }

  return ecma_create_float_number_inline (number);
}

/* A boxed number nothing else holds takes the new number in place. */
static inline ZORVY_ATTR_ALWAYS_INLINE ecma_value_t
ecma_update_float_number_inline (ecma_value_t float_value, ecma_number_t new_number)
{
  ZORVY_ASSERT (ecma_get_value_type_field (float_value) == ECMA_TYPE_FLOAT);

  ecma_integer_value_t integer_value;
  ecma_number_t *number_p = (ecma_number_t *) ecma_value_to_pointer (float_value);

  if (ecma_number_is_direct_integer (new_number, &integer_value))
  {
    ecma_dealloc_number_inline (number_p);
    return ((ecma_value_t) integer_value) << ECMA_IMMEDIATE_SHIFT;
  }

  *number_p = new_number;
  return float_value;
}

/* ------------------------------------------------------------ objects */

static inline ZORVY_ATTR_ALWAYS_INLINE ecma_object_t *
ecma_get_object_from_value_inline (ecma_value_t value)
{
  ZORVY_ASSERT (ecma_get_value_type_field (value) == ECMA_TYPE_OBJECT_REF);

  return (ecma_object_t *) ecma_value_to_pointer (value);
}

static inline ZORVY_ATTR_ALWAYS_INLINE ecma_value_t
ecma_make_object_value_inline (const ecma_object_t *object_p)
{
  ZORVY_ASSERT (object_p != NULL);

  return ecma_pointer_to_value (object_p, ECMA_TYPE_OBJECT_REF);
}

/* Beyond 1023 references the header keeps at least 255 and the overflow
 * table the rest, so deep recursion never stops the engine; the exported
 * functions handle the moves to and from the table. */
static inline ZORVY_ATTR_ALWAYS_INLINE void
ecma_ref_object_inline (ecma_object_t *object_p)
{
  if (ZORVY_LIKELY (object_p->type_flags_refs < ECMA_OBJECT_MAX_REF))
  {
    object_p->type_flags_refs = (uint16_t) (object_p->type_flags_refs + ECMA_OBJECT_REF_ONE);
    return;
  }
  ecma_ref_object (object_p);
}

static inline ZORVY_ATTR_ALWAYS_INLINE void
ecma_deref_object_inline (ecma_object_t *object_p)
{
  if (ZORVY_LIKELY (object_p->type_flags_refs / ECMA_OBJECT_REF_ONE != ECMA_OBJECT_REF_REFILL_LEVEL + 1))
  {
    ZORVY_ASSERT (object_p->type_flags_refs >= ECMA_OBJECT_REF_ONE);
    object_p->type_flags_refs = (uint16_t) (object_p->type_flags_refs - ECMA_OBJECT_REF_ONE);
    return;
  }
  ecma_deref_object (object_p);
}

/* A heap string's count changes in place unless it reaches either end,
 * where the exported helpers park, refill or free. */
static inline ZORVY_ATTR_ALWAYS_INLINE void
ecma_ref_ecma_string_inline (ecma_string_t *string_p)
{
  if (ZORVY_LIKELY (string_p->refs_and_container < ECMA_STRING_MAX_REF))
  {
    ZORVY_ASSERT (string_p->refs_and_container >= ECMA_STRING_REF_ONE);
    string_p->refs_and_container = (uint16_t) (string_p->refs_and_container + ECMA_STRING_REF_ONE);
    return;
  }
  ecma_ref_ecma_string (string_p);
}

static inline ZORVY_ATTR_ALWAYS_INLINE void
ecma_deref_ecma_string_inline (ecma_string_t *string_p)
{
  const uint32_t count = string_p->refs_and_container / ECMA_STRING_REF_ONE;

  if (ZORVY_LIKELY (count >= 2 && count != ECMA_STRING_REF_REFILL_LEVEL + 1))
  {
    string_p->refs_and_container = (uint16_t) (string_p->refs_and_container - ECMA_STRING_REF_ONE);
    return;
  }
  ecma_deref_ecma_string (string_p);
}

/* Words that own nothing are copied and released without a call; objects
 * and heap strings change their count in place; boxes are taken from and
 * returned to their pool in place. */
static inline ZORVY_ATTR_ALWAYS_INLINE ecma_value_t
ecma_copy_value_inline (ecma_value_t value)
{
  const ecma_value_type_tag_t type = ecma_get_value_type_field (value);

  /* Tests in order of frequency: a jump table costs more than two of them. */
  if (type == ECMA_TYPE_IMMEDIATE)
  {
    return value;
  }

  if (type == ECMA_TYPE_OBJECT_REF)
  {
    ecma_ref_object_inline (ecma_get_object_from_value_inline (value));
    return value;
  }

  if (type == ECMA_TYPE_FLOAT)
  {
    return ecma_create_float_number_inline (*(const ecma_number_t *) ecma_value_to_pointer (value));
  }

  if (type == ECMA_TYPE_HEAP_STRING)
  {
    ecma_ref_ecma_string_inline ((ecma_string_t *) ecma_value_to_pointer (value));
    return value;
  }

  if (type == ECMA_TYPE_INLINE_STRING)
  {
    return value;
  }

  return ecma_copy_value (value); /* no other kind is copied: the helper stops */
}

static inline ZORVY_ATTR_ALWAYS_INLINE void
ecma_free_value_inline (ecma_value_t value)
{
  const ecma_value_type_tag_t type = ecma_get_value_type_field (value);

  if (type == ECMA_TYPE_IMMEDIATE)
  {
    return;
  }

  if (type == ECMA_TYPE_OBJECT_REF)
  {
    ecma_deref_object_inline (ecma_get_object_from_value_inline (value));
    return;
  }

  if (type == ECMA_TYPE_FLOAT)
  {
    ecma_dealloc_number_inline ((ecma_number_t *) ecma_value_to_pointer (value));
    return;
  }

  if (type == ECMA_TYPE_HEAP_STRING)
  {
    ecma_deref_ecma_string_inline ((ecma_string_t *) ecma_value_to_pointer (value));
    return;
  }

  if (type == ECMA_TYPE_INLINE_STRING)
  {
    return;
  }

  ecma_free_value (value); /* no other kind is released: the helper stops */
}

#endif /* !ECMA_HELPERS_INLINE_H */
