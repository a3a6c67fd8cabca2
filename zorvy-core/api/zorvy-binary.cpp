/* Embedding interface: array buffers, typed arrays and the text validators. */
#include <string.h>

#include "ecma-arraybuffer-object.h"
#include "ecma-builtins.h"
#include "ecma-gc.h"
#include "ecma-helpers.h"
#include "ecma-objects.h"
#include "ecma-typedarray-object.h"
#include "lit-strings.h"
#include "zorvy-api.h"

/* One kind of the interface: its value, built-in prototype, class and element size shift. */
typedef struct
{
  // The public kind in one byte. Lookups widen it to 32 bits before comparing, so an argument of
  // 256 or more matches no row instead of being cut down to a small kind.
  uint8_t kind;
  uint8_t prototype_id;
  // Also the key of the reverse lookup: zorvy_get_typedarray_type matches an object's class
  // against this field to get back its kind.
  uint16_t class_id;
  // Base-two logarithm of the element size in bytes: 0 is one byte, 3 is eight. Element counts
  // become bytes by a left shift, bytes become counts by a right shift.
  uint8_t element_size_shift;
} zorvy_typedarray_type_info_t;

// Read in both directions, kind to constructor data and class to kind. Both searches are linear
// and take the first match, so the order of rows is free but a kind or class must not appear
// twice. Without the 64-bit number type the last row is left out, and that kind is then answered
// as unknown.
static constexpr zorvy_typedarray_type_info_t zorvy_typedarray_types[] = {
  { ZORVY_TA_UINT8, ECMA_BUILTIN_ID_UINT8ARRAY_PROTOTYPE, LIT_MAGIC_STRING_UINT8_ARRAY_UL, 0 },
  { ZORVY_TA_UINT8_CLAMPED, ECMA_BUILTIN_ID_UINT8CLAMPEDARRAY_PROTOTYPE, LIT_MAGIC_STRING_UINT8_CLAMPED_ARRAY_UL, 0 },
  { ZORVY_TA_INT8, ECMA_BUILTIN_ID_INT8ARRAY_PROTOTYPE, LIT_MAGIC_STRING_INT8_ARRAY_UL, 0 },
  { ZORVY_TA_UINT16, ECMA_BUILTIN_ID_UINT16ARRAY_PROTOTYPE, LIT_MAGIC_STRING_UINT16_ARRAY_UL, 1 },
  { ZORVY_TA_INT16, ECMA_BUILTIN_ID_INT16ARRAY_PROTOTYPE, LIT_MAGIC_STRING_INT16_ARRAY_UL, 1 },
  { ZORVY_TA_UINT32, ECMA_BUILTIN_ID_UINT32ARRAY_PROTOTYPE, LIT_MAGIC_STRING_UINT32_ARRAY_UL, 2 },
  { ZORVY_TA_INT32, ECMA_BUILTIN_ID_INT32ARRAY_PROTOTYPE, LIT_MAGIC_STRING_INT32_ARRAY_UL, 2 },
  { ZORVY_TA_FLOAT32, ECMA_BUILTIN_ID_FLOAT32ARRAY_PROTOTYPE, LIT_MAGIC_STRING_FLOAT32_ARRAY_UL, 2 },
#if ZORVY_NUMBER_TYPE_FLOAT64
  { ZORVY_TA_FLOAT64, ECMA_BUILTIN_ID_FLOAT64ARRAY_PROTOTYPE, LIT_MAGIC_STRING_FLOAT64_ARRAY_UL, 3 },
#endif /* ZORVY_NUMBER_TYPE_FLOAT64 */
};

// Ties the table to the engine's own count of kinds: adding a kind on one side alone stops the
// build. It compares only the number of rows, not what they hold.
static_assert (sizeof (zorvy_typedarray_types) / sizeof (zorvy_typedarray_types[0]) == ECMA_TYPEDARRAY_KIND_COUNT);

/* The row of a kind; false for a kind this build does not have. */
static bool
zorvy_typedarray_find_by_type (uint32_t kind,
                               ecma_builtin_ident_t *prototype_id_p,
                               lit_magic_string_id_t *class_id_p,
                               uint8_t *element_size_shift_p)
{
  ZORVY_ASSERT (prototype_id_p != NULL && class_id_p != NULL && element_size_shift_p != NULL);

  for (const zorvy_typedarray_type_info_t &row : zorvy_typedarray_types)
  {
    if (row.kind == kind)
    {
      *prototype_id_p = (ecma_builtin_ident_t) row.prototype_id;
      *class_id_p = (lit_magic_string_id_t) row.class_id;
      *element_size_shift_p = row.element_size_shift;
      return true;
    }
  }
  // The three outputs are not written on this path, so a caller has to return before it reads
  // them.
  return false;
}

/* The buffer object a handle stands for, or NULL. */
static ecma_object_t *
zorvy_api_arraybuffer (zorvy_api_value_t value)
{
  // An error value that holds a buffer counts as that buffer. The pointer is borrowed: no
  // reference is added here and callers drop none, so it relies on the handle staying alive.
  const ecma_value_t held = zorvy_api_held_value (value);

  return ecma_is_arraybuffer (held) ? ecma_get_object_from_value (held) : NULL;
}

/* The typed array a handle stands for, or NULL. */
static ecma_object_t *
zorvy_api_typedarray (zorvy_api_value_t value)
{
  const ecma_value_t held = zorvy_api_held_value (value);

  return ecma_is_typedarray (held) ? ecma_get_object_from_value (held) : NULL;
}

/* ------------------------------------------------------------ array buffers */

extern "C" bool
zorvy_value_is_arraybuffer (const zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  return zorvy_api_arraybuffer (value) != NULL;
}

extern "C" zorvy_api_value_t
zorvy_create_arraybuffer (const zorvy_length_t size)
{
  zorvy_assert_api_available ();

  // A failed creation comes back as the error mark, which must not reach the host; the conversion
  // moves the pending error into the returned handle.
  return zorvy_api_result (ecma_arraybuffer_new_object_or_error (size));
}

extern "C" zorvy_api_value_t
zorvy_create_arraybuffer_external (const zorvy_length_t size, uint8_t *buffer_p, zorvy_native_free_cb_t free_cb)
{
  zorvy_assert_api_available ();

  // An external buffer needs at least one byte and a real address. These tests come before the
  // object exists, so on refusal free_cb has not been handed over and the memory stays the host's
  // to free.
  if (size == 0 || buffer_p == NULL || size > ECMA_ARRAYBUFFER_MAX_LENGTH)
  {
    return zorvy_api_result (ecma_raise_range_error (NULL));
  }

  return ecma_make_object_value (ecma_arraybuffer_new_object_external (size, buffer_p, free_cb));
}

/* The bytes from offset on of the buffer a handle stands for, with
 * *copy_size_p set to how many of at most size a copy there may move; NULL,
 * with 0, when it moves none. */
static uint8_t *
zorvy_arraybuffer_copy_place (zorvy_api_value_t value,
                              zorvy_length_t offset,
                              const uint8_t *buf_p,
                              zorvy_length_t size,
                              zorvy_length_t *copy_size_p)
{
  // Shared by read and write, so both clip in the same way. With a buffer of 10 bytes, offset 8
  // and size 5, the place is byte 8 and the copy size is 2.
  ecma_object_t *arraybuffer_p = zorvy_api_arraybuffer (value);

  *copy_size_p = 0;

  if (arraybuffer_p == NULL || buf_p == NULL)
  {
    return NULL;
  }

  const uint32_t length = ecma_arraybuffer_get_length (arraybuffer_p);

  // Has to come before the subtraction below: once offset is less than length, length - offset is
  // at least 1 and cannot wrap. An offset equal to the length moves nothing.
  if (offset >= length || size == 0)
  {
    return NULL;
  }

  *copy_size_p = size < length - offset ? size : length - offset;
  return ecma_arraybuffer_get_buffer (arraybuffer_p) + offset;
}

extern "C" zorvy_length_t
zorvy_arraybuffer_write (const zorvy_api_value_t value,
                         zorvy_length_t offset,
                         const uint8_t *buf_p,
                         zorvy_length_t buf_size)
{
  zorvy_assert_api_available ();

  // Left unset here because the helper stores 0 in it before any of its returns, so it is defined
  // even when no place is found.
  zorvy_length_t copy_size;
  uint8_t *bytes_p = zorvy_arraybuffer_copy_place (value, offset, buf_p, buf_size, &copy_size);

  if (bytes_p != NULL)
  {
    /* memmove: the host's bytes may be the buffer's own. */
    memmove (bytes_p, buf_p, copy_size);
  }
  // The number of bytes really written. A count below buf_size is the only sign that the copy was
  // clipped or refused; no error is raised.
  return copy_size;
}

extern "C" zorvy_length_t
zorvy_arraybuffer_read (const zorvy_api_value_t value, zorvy_length_t offset, uint8_t *buf_p, zorvy_length_t buf_size)
{
  zorvy_assert_api_available ();

  zorvy_length_t copy_size;
  // The destination is passed just for the helper's NULL test; the bytes then move the other way
  // from a write.
  const uint8_t *bytes_p = zorvy_arraybuffer_copy_place (value, offset, buf_p, buf_size, &copy_size);

  if (bytes_p != NULL)
  {
    // The destination may overlap the buffer's own bytes, for instance when it came from
    // zorvy_get_arraybuffer_pointer, so memcpy would not do.
    memmove (buf_p, bytes_p, copy_size);
  }
  return copy_size;
}

extern "C" zorvy_length_t
zorvy_get_arraybuffer_byte_length (const zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  ecma_object_t *arraybuffer_p = zorvy_api_arraybuffer (value);

  // 0 stands both for an empty buffer and for a handle that is no buffer;
  // zorvy_value_is_arraybuffer tells them apart.
  return arraybuffer_p == NULL ? 0 : ecma_arraybuffer_get_length (arraybuffer_p);
}

extern "C" uint8_t *
zorvy_get_arraybuffer_pointer (const zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  ecma_object_t *arraybuffer_p = zorvy_api_arraybuffer (value);

  // Only buffers marked as living in host memory give out their address. The NULL test must stay
  // first, since the second half reads the object.
  if (arraybuffer_p == NULL
      || !(((ecma_object_ext_t *) arraybuffer_p)->u.class_prop.extra_info & ECMA_ARRAYBUFFER_HOST_MEMORY))
  {
    return NULL;
  }

  // Each successful call adds one reference, which the host has to release once it is done with
  // the pointer. The NULL path above adds none, so nothing is to be released after it.
  zorvy_acquire_value (value); /* keeps the bytes' owner alive while the host uses them */
  return ecma_arraybuffer_get_buffer (arraybuffer_p);
}

/* ------------------------------------------------------------- typed arrays */

extern "C" bool
zorvy_value_is_typedarray (const zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  return zorvy_api_typedarray (value) != NULL;
}

extern "C" zorvy_api_value_t
zorvy_create_typedarray (zorvy_typed_array_kind_t kind, zorvy_length_t length)
{
  zorvy_assert_api_available ();

  ecma_builtin_ident_t prototype_id;
  lit_magic_string_id_t class_id;
  uint8_t element_size_shift;

  // The kind is checked as a plain integer before it is used, so a value outside the enumeration
  // ends here as a TypeError.
  if (!zorvy_typedarray_find_by_type (zorvy_api_enum_bits (kind), &prototype_id, &class_id, &element_size_shift))
  {
    return zorvy_api_type_error ();
  }

  ecma_object_t *prototype_p = ecma_builtin_get (prototype_id);
  const ecma_value_t result =
    ecma_typedarray_create_object_with_length (length, prototype_p, element_size_shift, class_id);
  // The lookup above returned a counted reference. It is dropped before the result is examined, so
  // success and failure both release it.
  ecma_deref_object (prototype_p);

  return zorvy_api_result (result);
}

/* A length or offset that the constructor reads back unchanged: as a
 * number, and through its 32-bit signed conversion. */
static bool
zorvy_typedarray_argument_is_exact (zorvy_length_t value)
{
  // The upper bound keeps the signed conversion from going negative. The round trip matters when
  // ecma_number_t is a 32-bit float: 16777217 would come back as 16777216 and is refused, while
  // 16777216 passes.
  return value <= (zorvy_length_t) INT32_MAX && (zorvy_length_t) (ecma_number_t) value == value;
}

/* new Kind (buffer), or new Kind (buffer, offset, length) when has_range is set. */
static zorvy_api_value_t
zorvy_create_typedarray_over (uint32_t kind,
                              const zorvy_api_value_t arraybuffer,
                              bool has_range,
                              zorvy_length_t byte_offset,
                              zorvy_length_t length)
{
  ecma_builtin_ident_t prototype_id;
  lit_magic_string_id_t class_id;
  uint8_t element_size_shift;

  if (!zorvy_typedarray_find_by_type (kind, &prototype_id, &class_id, &element_size_shift))
  {
    return zorvy_api_type_error ();
  }

  ecma_object_t *arraybuffer_p = zorvy_api_arraybuffer (arraybuffer);

  if (arraybuffer_p == NULL)
  {
    return zorvy_api_type_error ();
  }

  /* A value the number conversion would change would make a view of some
   * other place or length. */
  if (has_range && (!zorvy_typedarray_argument_is_exact (byte_offset) || !zorvy_typedarray_argument_is_exact (length)))
  {
    return zorvy_api_result (ecma_raise_range_error (NULL));
  }

  // The first slot borrows the caller's buffer. The other two may own number values made here,
  // which is why they alone are freed below.
  ecma_value_t arguments[3] = {
    ecma_make_object_value (arraybuffer_p),
    has_range ? ecma_make_uint32_value (byte_offset) : ECMA_VALUE_UNDEFINED,
    has_range ? ecma_make_uint32_value (length) : ECMA_VALUE_UNDEFINED,
  };
  ecma_object_t *prototype_p = ecma_builtin_get (prototype_id);
  const ecma_value_t result =
    ecma_op_create_typedarray (arguments, has_range ? 3 : 1, prototype_p, element_size_shift, class_id);

  ecma_deref_object (prototype_p);
  // Runs on success and on failure alike, before the result is turned into a handle; without a
  // range these slots hold undefined.
  ecma_free_value (arguments[1]);
  ecma_free_value (arguments[2]);
  return zorvy_api_result (result);
}

extern "C" zorvy_api_value_t
zorvy_create_typedarray_for_arraybuffer_sz (zorvy_typed_array_kind_t kind,
                                            const zorvy_api_value_t arraybuffer,
                                            zorvy_length_t byte_offset,
                                            zorvy_length_t length)
{
  zorvy_assert_api_available ();

  // The length counts elements, not bytes. A length of 0 is passed on as the number 0, not as
  // undefined, so it is not taken for a missing argument.
  return zorvy_create_typedarray_over (zorvy_api_enum_bits (kind), arraybuffer, true, byte_offset, length);
}

extern "C" zorvy_api_value_t
zorvy_create_typedarray_for_arraybuffer (zorvy_typed_array_kind_t kind, const zorvy_api_value_t arraybuffer)
{
  zorvy_assert_api_available ();

  const uint32_t kind_bits = zorvy_api_enum_bits (kind);
  ecma_builtin_ident_t prototype_id;
  lit_magic_string_id_t class_id;
  uint8_t element_size_shift;
  ecma_object_t *arraybuffer_p = zorvy_api_arraybuffer (arraybuffer);

  // Both outcomes give the same TypeError. If the buffer test already fails, the lookup is skipped
  // and its outputs stay unset, which is harmless since they are read only further down.
  if (arraybuffer_p == NULL
      || !zorvy_typedarray_find_by_type (kind_bits, &prototype_id, &class_id, &element_size_shift))
  {
    return zorvy_api_type_error ();
  }

  const uint32_t byte_length = ecma_arraybuffer_get_length (arraybuffer_p);

  /* A whole number of elements takes the one-argument form, which needs no
   * length number; a tail shorter than an element is left out. */
  if ((byte_length & ((1u << element_size_shift) - 1)) == 0)
  {
    // Taken for 8 bytes and 4-byte elements, as 8 & 3 is 0. Since no length is converted, a size
    // that the exactness test would refuse still works here.
    return zorvy_create_typedarray_over (kind_bits, arraybuffer, false, 0, 0);
  }
  // For 10 bytes and 4-byte elements, 10 & 3 is 2, so the view gets 10 >> 2 = 2 elements and
  // leaves the last 2 bytes uncovered. This length does have to pass the exactness test.
  return zorvy_create_typedarray_over (kind_bits, arraybuffer, true, 0, byte_length >> element_size_shift);
}

extern "C" zorvy_typed_array_kind_t
zorvy_get_typedarray_type (zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  ecma_object_t *typedarray_p = zorvy_api_typedarray (value);

  if (typedarray_p == NULL)
  {
    return ZORVY_TA_NONE;
  }

  // The object is identified by its class, which is then mapped back to a kind through the same
  // table that creation uses.
  const uint32_t class_id = ecma_object_get_class_name (typedarray_p);

  for (const zorvy_typedarray_type_info_t &row : zorvy_typedarray_types)
  {
    if (row.class_id == class_id)
    {
      return (zorvy_typed_array_kind_t) row.kind;
    }
  }
  return ZORVY_TA_NONE;
}

extern "C" zorvy_length_t
zorvy_get_typedarray_length (zorvy_api_value_t value)
{
  zorvy_assert_api_available ();

  ecma_object_t *typedarray_p = zorvy_api_typedarray (value);

  // Counts elements, not bytes; a handle that is no typed array gives 0, as an empty one does.
  return typedarray_p == NULL ? 0 : ecma_typedarray_get_length (typedarray_p);
}

extern "C" zorvy_api_value_t
zorvy_get_typedarray_buffer (zorvy_api_value_t value, zorvy_length_t *byte_offset, zorvy_length_t *byte_length)
{
  zorvy_assert_api_available ();

  ecma_object_t *typedarray_p = zorvy_api_typedarray (value);

  // Returns before either output is written, so after an error the host's variables keep their old
  // contents.
  if (typedarray_p == NULL)
  {
    return zorvy_api_type_error ();
  }

  // Either output may be NULL when the host does not want it. The byte length is elements shifted
  // by the element size: 3 elements with shift 2 give 12.
  if (byte_length != NULL)
  {
    *byte_length = ecma_typedarray_get_length (typedarray_p) << ecma_typedarray_get_element_size_shift (typedarray_p);
  }

  if (byte_offset != NULL)
  {
    *byte_offset = ecma_typedarray_get_offset (typedarray_p);
  }

  ecma_object_t *arraybuffer_p = ecma_typedarray_get_arraybuffer (typedarray_p);
  // The view keeps its own hold on the buffer, so the returned handle needs a reference of its
  // own, which the caller must release.
  ecma_ref_object (arraybuffer_p);
  return ecma_make_object_value (arraybuffer_p);
}

/* ----------------------------------------------------------- text validators */

extern "C" bool
zorvy_is_valid_utf8_string (const zorvy_char_t *utf8_buf_p, zorvy_size_t buf_size)
{
  // The two validators look only at the given bytes and do not start with the API guard. NULL with
  // size 0 is accepted as empty text, NULL with any other size is refused, and the checker below
  // is not reached with NULL.
  if (utf8_buf_p == NULL)
  {
    return buf_size == 0;
  }
  return lit_is_valid_utf8_string (utf8_buf_p, buf_size);
}

extern "C" bool
zorvy_is_valid_cesu8_string (const zorvy_char_t *cesu8_buf_p, zorvy_size_t buf_size)
{
  if (cesu8_buf_p == NULL)
  {
    return buf_size == 0;
  }
  return lit_is_valid_cesu8_string (cesu8_buf_p, buf_size);
}
