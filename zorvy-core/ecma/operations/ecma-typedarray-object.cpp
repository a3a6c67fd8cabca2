/* Typed arrays: element conversions, the construction forms and indexed properties. */
#include "ecma-typedarray-object.h"

#include <math.h>
#include <string.h>

#include "ecma-arraybuffer-object.h"
#include "ecma-builtin-helpers.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-function-object.h"
#include "ecma-gc.h"
#include "ecma-helpers-conversion.h"
#include "ecma-helpers-number.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"
#include "ecma-objects.h"

/* ------------------------------------------------------------- elements */

/* Elements need not be aligned: every read is a byte copy. */
template <typename T>
static inline ecma_number_t
ecma_typedarray_read_element (const uint8_t *element_p)
{
  T value;
  memcpy (&value, element_p, sizeof (value));
  return (ecma_number_t) value;
}

// Decodes one element. class_id picks the C type, and so the width and signedness: the byte 0xFF
// reads as -1 for an Int8 array and as 255 for a Uint8 one. The caller must have checked that the
// whole element lies inside the buffer, since nothing is bounds-checked here.
extern "C" ecma_number_t
ecma_get_typedarray_element (const uint8_t *element_p, lit_magic_string_id_t class_id)
{
  switch (class_id)
  {
    case LIT_MAGIC_STRING_INT8_ARRAY_UL:
    {
      return ecma_typedarray_read_element<int8_t> (element_p);
    }
    // The clamped kind differs only when written, so both byte kinds share one read.
    case LIT_MAGIC_STRING_UINT8_ARRAY_UL:
    case LIT_MAGIC_STRING_UINT8_CLAMPED_ARRAY_UL:
    {
      return ecma_typedarray_read_element<uint8_t> (element_p);
    }
    case LIT_MAGIC_STRING_INT16_ARRAY_UL:
    {
      return ecma_typedarray_read_element<int16_t> (element_p);
    }
    case LIT_MAGIC_STRING_UINT16_ARRAY_UL:
    {
      return ecma_typedarray_read_element<uint16_t> (element_p);
    }
    case LIT_MAGIC_STRING_INT32_ARRAY_UL:
    {
      return ecma_typedarray_read_element<int32_t> (element_p);
    }
    case LIT_MAGIC_STRING_UINT32_ARRAY_UL:
    {
      return ecma_typedarray_read_element<uint32_t> (element_p);
    }
    case LIT_MAGIC_STRING_FLOAT32_ARRAY_UL:
    {
      return ecma_typedarray_read_element<float> (element_p);
    }
#if ZORVY_NUMBER_TYPE_FLOAT64
    // Without 64-bit number support this case is not compiled, and the class would fall through to
    // the unreachable default.
    case LIT_MAGIC_STRING_FLOAT64_ARRAY_UL:
    {
      return ecma_typedarray_read_element<double> (element_p);
    }
#endif /* ZORVY_NUMBER_TYPE_FLOAT64 */
    default:
    {
      ZORVY_UNREACHABLE ();
    }
  }
}

/* The low 32 bits of the integer conversion: NaN and the infinities give 0,
 * others wrap modulo 2^32.  Done in 64-bit floats, which hold every 32-bit
 * float and every remainder exactly. */
static uint32_t
ecma_typedarray_number_to_uint32_bits (ecma_number_t value)
{
  double num = (double) value;

  // Must come before the cast below, because converting NaN or an infinity to an integer is
  // undefined in C++.
  if (ecma_number_is_nan (value) || ecma_number_is_infinity (value))
  {
    return 0;
  }

  // The sign is set aside so that the reduction and the truncation work on a magnitude. For -1.5
  // the magnitude 1.5 truncates to 1, and 0u - 1 gives 0xFFFFFFFF, the two's complement form of
  // -1.
  const bool is_negative = num < 0;

  if (is_negative)
  {
    num = -num;
  }

  // Brings the magnitude under 2^32, since casting a larger double to uint32_t is undefined.
  // 4294967297 becomes 1. A value such as 4294967295.5 also enters here but is left unchanged by
  // fmod and truncates to 4294967295.
  if (num > 4294967295.0)
  {
    num = fmod (num, 4294967296.0);
  }

  const uint32_t bits = (uint32_t) num; /* truncates toward zero */
  return is_negative ? 0u - bits : bits;
}

/* Round half to even into 0..255. */
static uint8_t
ecma_typedarray_number_to_clamped_byte (ecma_number_t value)
{
  const double num = (double) value;

  // Catching everything above 255 first keeps the cast below in range and means floor_value + 1
  // can reach at most 255.
  if (num > 255)
  {
    return 255;
  }

  // Written as a negated comparison because every comparison with NaN is false; num <= 0 would let
  // NaN through to the cast.
  if (!(num > 0)) /* NaN included */
  {
    return 0;
  }

  const uint32_t floor_value = (uint32_t) num;
  const double fraction_point = (double) floor_value + 0.5;

  // Above the midpoint rounds up; exactly on it, only an odd floor does. 2.5 has floor 2 and stays
  // 2, 3.5 has floor 3 and becomes 4, and 254.5 stays 254.
  if (num > fraction_point || (num == fraction_point && (floor_value & 1u) != 0))
  {
    return (uint8_t) (floor_value + 1);
  }
  return (uint8_t) floor_value;
}

// Encodes one number into the element format of class_id; the counterpart of
// ecma_get_typedarray_element. The value is already a number, so no script can run here and the
// write cannot fail. Like the read, it relies on the caller for the bounds check.
extern "C" void
ecma_set_typedarray_element (uint8_t *element_p, lit_magic_string_id_t class_id, ecma_number_t value)
{
  switch (class_id)
  {
    // Signed and unsigned kinds of one width store the same bits, so they share a case; only the
    // read tells them apart. Keeping the low byte wraps modulo 256: 300 is stored as 44, and -1 as
    // 0xFF.
    case LIT_MAGIC_STRING_INT8_ARRAY_UL:
    case LIT_MAGIC_STRING_UINT8_ARRAY_UL:
    {
      *element_p = (uint8_t) ecma_typedarray_number_to_uint32_bits (value);
      return;
    }
    case LIT_MAGIC_STRING_UINT8_CLAMPED_ARRAY_UL:
    {
      *element_p = ecma_typedarray_number_to_clamped_byte (value);
      return;
    }
    case LIT_MAGIC_STRING_INT16_ARRAY_UL:
    case LIT_MAGIC_STRING_UINT16_ARRAY_UL:
    {
      // The low 16 bits of the 32-bit result are the value modulo 2^16, so 65537 is stored as 1.
      // The copy through a local avoids an unaligned store.
      const uint16_t bits = (uint16_t) ecma_typedarray_number_to_uint32_bits (value);
      memcpy (element_p, &bits, sizeof (bits));
      return;
    }
    case LIT_MAGIC_STRING_INT32_ARRAY_UL:
    case LIT_MAGIC_STRING_UINT32_ARRAY_UL:
    {
      const uint32_t bits = ecma_typedarray_number_to_uint32_bits (value);
      memcpy (element_p, &bits, sizeof (bits));
      return;
    }
    case LIT_MAGIC_STRING_FLOAT32_ARRAY_UL:
    {
      // Narrowing happens here, so a value with more precision than a float, such as a 64-bit 0.1,
      // reads back slightly changed.
      const float stored = (float) value;
      memcpy (element_p, &stored, sizeof (stored));
      return;
    }
#if ZORVY_NUMBER_TYPE_FLOAT64
    case LIT_MAGIC_STRING_FLOAT64_ARRAY_UL:
    {
      const double stored = value;
      memcpy (element_p, &stored, sizeof (stored));
      return;
    }
#endif /* ZORVY_NUMBER_TYPE_FLOAT64 */
    default:
    {
      ZORVY_UNREACHABLE ();
    }
  }
}

/* ------------------------------------------------------------- accessors */

extern "C" bool
ecma_is_typedarray (ecma_value_t value)
{
  if (!ecma_is_value_object (value))
  {
    return false;
  }

  ecma_object_t *object_p = ecma_get_object_from_value (value);

  // The subtype field belongs to array-like objects, so the object type has to be confirmed before
  // the union is read.
  if (ecma_get_object_type (object_p) != ECMA_OBJECT_TYPE_ARRAY_LIKE)
  {
    return false;
  }

  const uint8_t subtype = ((ecma_object_ext_t *) object_p)->u.array_like.subtype;
  return subtype == ECMA_ARRAY_LIKE_TYPEDARRAY || subtype == ECMA_ARRAY_LIKE_TYPEDARRAY_VIEW;
}

// Returns the buffer object borrowed: no reference is added, so a caller that needs it beyond the
// typed array's life must take its own.
extern "C" ecma_object_t *
ecma_typedarray_get_arraybuffer (ecma_object_t *typedarray_p)
{
  ZORVY_ASSERT (ecma_is_typedarray (ecma_make_object_value (typedarray_p)));

  return ecma_get_object_from_value (((ecma_object_ext_t *) typedarray_p)->u.typedarray.buffer);
}

// The shift is the base-2 logarithm of the element size in bytes: index << shift turns an element
// index into a byte offset, and a byte count >> shift gives an element count.
extern "C" uint8_t
ecma_typedarray_get_element_size_shift (ecma_object_t *typedarray_p)
{
  ZORVY_ASSERT (ecma_is_typedarray (ecma_make_object_value (typedarray_p)));

  return ((ecma_object_ext_t *) typedarray_p)->u.typedarray.element_size_shift;
}

// Length in elements, not bytes. A view carries its own length; an array over the whole buffer
// stores none and has it derived from the buffer each time.
extern "C" uint32_t
ecma_typedarray_get_length (ecma_object_t *typedarray_p)
{
  ZORVY_ASSERT (ecma_is_typedarray (ecma_make_object_value (typedarray_p)));

  ecma_object_ext_t *ext_object_p = (ecma_object_ext_t *) typedarray_p;

  if (ext_object_p->u.typedarray.subtype == ECMA_ARRAY_LIKE_TYPEDARRAY_VIEW)
  {
    return ext_object_p->u.typedarray.array_length;
  }

  ecma_object_t *arraybuffer_p = ecma_get_object_from_value (ext_object_p->u.typedarray.buffer);
  // The shift rounds down. A 10-byte buffer with 4-byte elements gives 10 >> 2 = 2 elements, and
  // the last 2 bytes belong to no element.
  return ecma_arraybuffer_get_length (arraybuffer_p) >> ext_object_p->u.typedarray.element_size_shift;
}

// Offset in bytes from the start of the buffer. Only the view subtype has the field, so the
// subtype must be tested before reading it; an array over the whole buffer starts at 0.
extern "C" uint32_t
ecma_typedarray_get_offset (ecma_object_t *typedarray_p)
{
  ZORVY_ASSERT (ecma_is_typedarray (ecma_make_object_value (typedarray_p)));

  ecma_object_ext_t *ext_object_p = (ecma_object_ext_t *) typedarray_p;

  if (ext_object_p->u.typedarray.subtype == ECMA_ARRAY_LIKE_TYPEDARRAY_VIEW)
  {
    return ext_object_p->u.typedarray.byte_offset;
  }
  return 0;
}

// Address of element 0, with the view's offset already added. Callers add only the scaled index;
// adding the byte offset again would land past the intended element.
extern "C" uint8_t *
ecma_typedarray_get_buffer (ecma_object_t *typedarray_p)
{
  ZORVY_ASSERT (ecma_is_typedarray (ecma_make_object_value (typedarray_p)));

  ecma_object_t *arraybuffer_p = ecma_typedarray_get_arraybuffer (typedarray_p);
  return ecma_arraybuffer_get_buffer (arraybuffer_p) + ecma_typedarray_get_offset (typedarray_p);
}

/* ------------------------------------------------------------- creation */

/* A view over the buffer; the caller has checked that offset and length
 * lie inside it.  The view holds the buffer without a reference. */
static ecma_value_t
ecma_typedarray_create_view (ecma_object_t *arraybuffer_p,
                             uint32_t byte_offset,
                             uint32_t array_length,
                             ecma_object_t *proto_p,
                             uint8_t element_size_shift,
                             lit_magic_string_id_t class_id)
{
  // Both terms are widened to 64 bits so that the sum cannot wrap and slip past the check.
  ZORVY_ASSERT ((uint64_t) byte_offset + ((uint64_t) array_length << element_size_shift)
                <= ecma_arraybuffer_get_length (arraybuffer_p));

  // An array that spans every complete element from byte 0 needs neither offset nor length stored.
  // Leftover bytes do not prevent this: length 2 with 4-byte elements over a 10-byte buffer still
  // counts as whole, as 10 >> 2 is 2.
  const bool is_whole =
    (byte_offset == 0 && array_length == (ecma_arraybuffer_get_length (arraybuffer_p) >> element_size_shift));
  ecma_object_t *object_p = ecma_create_object (proto_p,
                                                is_whole ? ECMA_OBJECT_TYPEDARRAY_SIZE
                                                         : ECMA_OBJECT_TYPEDARRAY_VIEW_SIZE,
                                                ECMA_OBJECT_TYPE_ARRAY_LIKE);
  ecma_object_ext_t *ext_object_p = (ecma_object_ext_t *) object_p;

  // The subtype must agree with the size allocated above, because the length and offset getters
  // use it to decide whether the two view fields exist.
  ext_object_p->u.typedarray.subtype = is_whole ? ECMA_ARRAY_LIKE_TYPEDARRAY : ECMA_ARRAY_LIKE_TYPEDARRAY_VIEW;
  ext_object_p->u.typedarray.element_size_shift = element_size_shift;
  ext_object_p->u.typedarray.class_id = (uint16_t) class_id;
  ext_object_p->u.typedarray.buffer = ecma_make_object_value (arraybuffer_p);

  // The offset and length fields are written only for an object allocated with the view size; the
  // other allocation is not meant to hold them.
  if (!is_whole)
  {
    ext_object_p->u.typedarray.byte_offset = byte_offset;
    ext_object_p->u.typedarray.array_length = array_length;
  }
  return ecma_make_object_value (object_p);
}

// Allocates a new buffer and covers it completely, so the result takes the subtype without stored
// offset or length. All creation paths here go through this function except a view over an
// existing buffer. Returns a new object, or the error mark with a RangeError when the length is
// too large or the buffer cannot be allocated.
extern "C" ecma_value_t
ecma_typedarray_create_object_with_length (uint32_t array_length,
                                           ecma_object_t *proto_p,
                                           uint8_t element_size_shift,
                                           lit_magic_string_id_t class_id)
{
  ZORVY_ASSERT (element_size_shift <= 3);

  // The first test guards the shift in the second. With 8-byte elements, a length of 0x20000001
  // shifted by 3 would wrap to 8 bytes and pass the maximum-length test.
  if (array_length > (UINT32_MAX >> element_size_shift)
      || (array_length << element_size_shift) > ECMA_ARRAYBUFFER_MAX_LENGTH)
  {
    return ecma_raise_range_error (NULL);
  }

  // This function holds a reference to the buffer until the view exists, so the buffer survives
  // the object allocation inside ecma_typedarray_create_view.
  ecma_object_t *arraybuffer_p = ecma_arraybuffer_new_object (array_length << element_size_shift);

  if (arraybuffer_p == NULL)
  {
    return ecma_raise_range_error (NULL);
  }
  const ecma_value_t result =
    ecma_typedarray_create_view (arraybuffer_p, 0, array_length, proto_p, element_size_shift, class_id);

  ecma_deref_object (arraybuffer_p); /* the view keeps it alive */
  return result;
}

/* new T (typed array): the elements of the source, converted by kind unless both kinds agree. */
static ecma_value_t
ecma_typedarray_create_from_typedarray (ecma_object_t *source_p,
                                        ecma_object_t *proto_p,
                                        uint8_t element_size_shift,
                                        lit_magic_string_id_t class_id)
{
  const uint32_t array_length = ecma_typedarray_get_length (source_p);
  const ecma_value_t result =
    ecma_typedarray_create_object_with_length (array_length, proto_p, element_size_shift, class_id);

  if (ecma_is_value_error_mark (result))
  {
    return result;
  }

  ecma_object_t *target_p = ecma_get_object_from_value (result);
  const lit_magic_string_id_t source_class_id =
    (lit_magic_string_id_t) ((ecma_object_ext_t *) source_p)->u.typedarray.class_id;
  // Data pointers are taken only after the target has been created. No script runs from here to
  // the end of the copy, as the elements are plain numbers.
  const uint8_t *src_p = ecma_typedarray_get_buffer (source_p);
  uint8_t *dst_p = ecma_typedarray_get_buffer (target_p);

  // With equal kinds the bytes are copied as they are, which avoids a conversion per element and
  // keeps float bit patterns. The target has a new buffer of its own, so the ranges cannot
  // overlap, even when the source is a view into a larger buffer.
  if (source_class_id == class_id)
  {
    memcpy (dst_p, src_p, (size_t) array_length << element_size_shift);
    return result;
  }

  const uint8_t source_shift = ecma_typedarray_get_element_size_shift (source_p);

  for (uint32_t i = 0; i < array_length; i++)
  {
    // Each side is scaled by its own shift. From Int16 to Float64, element 5 is read at byte 10
    // and written at byte 40. The number in between gives the usual write conversion, so -1 from
    // an Int8 array becomes 255 in a Uint8 one and 0 in a clamped one.
    const ecma_number_t value = ecma_get_typedarray_element (src_p + ((size_t) i << source_shift), source_class_id);
    ecma_set_typedarray_element (dst_p + ((size_t) i << element_size_shift), class_id, value);
  }
  return result;
}

/* new T (buffer, byteOffset, length): a view without a copy. */
static ecma_value_t
ecma_typedarray_create_from_arraybuffer (ecma_object_t *arraybuffer_p,
                                         ecma_value_t offset_value,
                                         ecma_value_t length_value,
                                         ecma_object_t *proto_p,
                                         uint8_t element_size_shift,
                                         lit_magic_string_id_t class_id)
{
  ecma_number_t offset_number;
  ecma_value_t completion = ecma_get_number (offset_value, &offset_number);

  if (ecma_is_value_error_mark (completion))
  {
    return completion;
  }

  const uint32_t byte_offset = ecma_number_to_uint32 (offset_number);
  const uint32_t element_size = 1u << element_size_shift;

  // The sign is tested on the signed conversion because alignment alone would not reject a
  // negative offset: -8 becomes 4294967288, a multiple of 8. An offset of 6 with 4-byte elements
  // fails the mask, as 6 & 3 is 2.
  if (ecma_number_to_int32 (offset_number) < 0 || (byte_offset & (element_size - 1)) != 0)
  {
    return ecma_raise_range_error (NULL);
  }

  const uint32_t buffer_length = ecma_arraybuffer_get_length (arraybuffer_p);
  uint64_t new_byte_length;

  if (ecma_is_value_undefined (length_value))
  {
    // Without a length the view runs to the end of the buffer, which must then hold a whole number
    // of elements. The second test keeps the subtraction below from wrapping; an offset equal to
    // the buffer length passes and gives an empty view.
    if ((buffer_length & (element_size - 1)) != 0 || buffer_length < byte_offset)
    {
      return ecma_raise_range_error (NULL);
    }
    // Both operands are multiples of the element size, so the later shift loses nothing: 16 bytes
    // from offset 4 leave 12, which is 3 elements of 4 bytes.
    new_byte_length = buffer_length - byte_offset;
  }
  else
  {
    ecma_number_t length_number;
    completion = ecma_get_number (length_value, &length_number);

    if (ecma_is_value_error_mark (completion))
    {
      return completion;
    }

    const int32_t signed_length = ecma_number_to_int32 (length_number);
    // A negative length is treated as 0 and gives an empty view, unlike a negative offset, which
    // is an error.
    const uint32_t array_length = signed_length < 0 ? 0u : (uint32_t) signed_length;

    if (array_length > (UINT32_MAX >> element_size_shift))
    {
      return ecma_raise_range_error (NULL);
    }

    new_byte_length = (uint64_t) array_length << element_size_shift;

    // Establishes what ecma_typedarray_create_view asserts. Offset 8 with 3 elements of 4 bytes
    // needs 20 bytes, so a 16-byte buffer is refused.
    if ((uint64_t) byte_offset + new_byte_length > buffer_length) /* no 32-bit wrap */
    {
      return ecma_raise_range_error (NULL);
    }
  }

  return ecma_typedarray_create_view (arraybuffer_p,
                                      byte_offset,
                                      (uint32_t) (new_byte_length >> element_size_shift),
                                      proto_p,
                                      element_size_shift,
                                      class_id);
}

// Chooses the construction form from the first argument: none gives an empty array, a typed array
// is copied, an ArrayBuffer is viewed in place, another object is read as an array-like, and a
// remaining value other than undefined is a length. Arguments past the first matter only for an
// ArrayBuffer. Returns a new object or the error mark.
extern "C" ecma_value_t
ecma_op_create_typedarray (const ecma_value_t *arguments_list_p,
                           uint32_t arguments_list_len,
                           ecma_object_t *proto_p,
                           uint8_t element_size_shift,
                           lit_magic_string_id_t class_id)
{
  ZORVY_ASSERT (arguments_list_len == 0 || arguments_list_p != NULL);

  if (arguments_list_len == 0)
  {
    return ecma_typedarray_create_object_with_length (0, proto_p, element_size_shift, class_id);
  }

  const ecma_value_t first_arg = arguments_list_p[0];

  // Must precede the general object test: a typed array is an object too, and would otherwise be
  // read property by property through ecma_op_typedarray_from.
  if (ecma_is_typedarray (first_arg))
  {
    return ecma_typedarray_create_from_typedarray (ecma_get_object_from_value (first_arg),
                                                   proto_p,
                                                   element_size_shift,
                                                   class_id);
  }

  if (ecma_is_value_object (first_arg))
  {
    if (ecma_is_arraybuffer (first_arg))
    {
      // Arguments that were not passed become undefined, which the callee takes, for the length,
      // as "up to the end of the buffer".
      const ecma_value_t offset_value = arguments_list_len > 1 ? arguments_list_p[1] : ECMA_VALUE_UNDEFINED;
      const ecma_value_t length_value = arguments_list_len > 2 ? arguments_list_p[2] : ECMA_VALUE_UNDEFINED;

      return ecma_typedarray_create_from_arraybuffer (ecma_get_object_from_value (first_arg),
                                                      offset_value,
                                                      length_value,
                                                      proto_p,
                                                      element_size_shift,
                                                      class_id);
    }

    return ecma_op_typedarray_from (first_arg,
                                    ECMA_VALUE_UNDEFINED,
                                    ECMA_VALUE_UNDEFINED,
                                    proto_p,
                                    element_size_shift,
                                    class_id);
  }

  if (ecma_is_value_undefined (first_arg))
  {
    return ecma_raise_type_error (NULL);
  }

  ecma_number_t length_number;
  const ecma_value_t completion = ecma_get_number (first_arg, &length_number);

  if (ecma_is_value_error_mark (completion))
  {
    return completion;
  }

  const uint32_t array_length = ecma_number_to_uint32 (length_number);

  // Accepts only numbers that survive the conversion to uint32 unchanged. 1.5 becomes 1 and -1
  // becomes 4294967295; neither equals its original, so both raise a RangeError.
  if (ecma_number_is_nan (length_number) || (double) array_length != (double) length_number)
  {
    return ecma_raise_range_error (NULL);
  }

  return ecma_typedarray_create_object_with_length (array_length, proto_p, element_size_shift, class_id);
}

// Builds a typed array from the length and indexed properties of an object, passing each found
// value through map_fn_val when it is a function. The map function must be callable or undefined;
// the caller checks this. Reading properties and calling the map function can run script, so each
// step in the loop can fail, and the half-filled array is then released.
extern "C" ecma_value_t
ecma_op_typedarray_from (ecma_value_t items_val,
                         ecma_value_t map_fn_val,
                         ecma_value_t this_val,
                         ecma_object_t *proto_p,
                         uint8_t element_size_shift,
                         lit_magic_string_id_t class_id)
{
  ZORVY_ASSERT (ecma_op_is_callable (map_fn_val) || ecma_is_value_undefined (map_fn_val));

  const ecma_value_t items_object = ecma_op_to_object (items_val);

  if (ecma_is_value_error_mark (items_object))
  {
    return items_object;
  }

  // The converted object is held by a reference of this function, which every exit below has to
  // release.
  ecma_object_t *items_p = ecma_get_object_from_value (items_object);
  ecma_number_t length_number;
  ecma_value_t ret_value = ecma_builtin_helper_get_length (items_p, &length_number);

  if (ecma_is_value_error_mark (ret_value))
  {
    ecma_deref_object (items_p);
    return ret_value;
  }

  // The length is read once, before the loop. Script run by a getter or by the map function cannot
  // change how many elements are visited.
  const uint32_t array_length = ecma_number_to_uint32 (length_number);
  ret_value = ecma_typedarray_create_object_with_length (array_length, proto_p, element_size_shift, class_id);

  if (ecma_is_value_error_mark (ret_value))
  {
    ecma_deref_object (items_p);
    return ret_value;
  }

  ecma_object_t *typedarray_p = ecma_get_object_from_value (ret_value);
  // Borrowed from the argument, so it is not released at the end; NULL stands for "no mapping".
  ecma_object_t *map_fn_p = ecma_is_value_undefined (map_fn_val) ? NULL : ecma_get_object_from_value (map_fn_val);

  for (uint32_t index = 0; index < array_length; index++)
  {
    ecma_string_t *index_string_p = ecma_new_ecma_string_from_uint32 (index);
    ecma_value_t value = ecma_op_object_find (items_p, index_string_p);
    ecma_deref_ecma_string (index_string_p);

    if (ecma_is_value_error_mark (value))
    {
      // ret_value holds the new array until an error replaces it. The clean-up after the loop
      // relies on this to tell success from failure, while typedarray_p still points to the array.
      ret_value = value;
      break;
    }

    if (!ecma_is_value_found (value))
    {
      continue; /* the element stays 0 and the map function is not called */
    }

    if (map_fn_p != NULL)
    {
      const ecma_value_t call_args[] = { value, ecma_make_uint32_value (index) };
      const ecma_value_t mapped_value = ecma_op_function_call (map_fn_p, this_val, call_args, 2);

      // Both arguments are released before the result is examined, so the error path has nothing
      // left to free. After that, value is taken over by the mapped result, which is freed after
      // the store.
      ecma_free_value (call_args[1]);
      ecma_free_value (value);

      if (ecma_is_value_error_mark (mapped_value))
      {
        ret_value = mapped_value;
        break;
      }
      value = mapped_value;
    }

    // The index is below the array's length, so false here means the value could not be converted
    // to a number. That call has already discarded the pending error, which is why a new TypeError
    // is raised below.
    const bool is_stored = ecma_op_typedarray_set_index_prop (typedarray_p, index, value);
    ecma_free_value (value);

    if (!is_stored)
    {
      ret_value = ecma_raise_type_error (NULL);
      break;
    }
  }

  // Reached by normal completion and by every break, so the source object is released exactly
  // once.
  ecma_deref_object (items_p);

  if (ecma_is_value_error_mark (ret_value))
  {
    ecma_deref_object (typedarray_p);
  }
  return ret_value;
}

// Creates an array of the same kind as typedarray_p with the given length. Only the kind is taken
// from it: no elements are copied, and the prototype is the built-in one for that kind, even if
// the given object has another prototype.
extern "C" ecma_value_t
ecma_op_create_typedarray_with_type_and_length (ecma_object_t *typedarray_p, uint32_t array_length)
{
  ZORVY_ASSERT (ecma_is_typedarray (ecma_make_object_value (typedarray_p)));

  const lit_magic_string_id_t class_id =
    (lit_magic_string_id_t) ((ecma_object_ext_t *) typedarray_p)->u.typedarray.class_id;
  const ecma_typedarray_kind_info_t *kind_p = ecma_typedarray_find_kind (class_id);

  ZORVY_ASSERT (kind_p != NULL);

  ecma_object_t *proto_p = ecma_builtin_get ((ecma_builtin_ident_t) kind_p->prototype_id);
  const ecma_value_t result =
    ecma_typedarray_create_object_with_length (array_length, proto_p, kind_p->element_size_shift, class_id);

  // Drops the reference obtained from ecma_builtin_get, on success and on failure alike.
  ecma_deref_object (proto_p);
  return result;
}

/* ----------------------------------------------------- indexed properties */

extern "C" ecma_value_t
ecma_op_typedarray_get_index_prop (ecma_object_t *typedarray_p, uint32_t index)
{
  // An index past the end reads as undefined instead of raising an error. The test also protects
  // the pointer arithmetic below, which has no check of its own.
  if (index >= ecma_typedarray_get_length (typedarray_p))
  {
    return ECMA_VALUE_UNDEFINED;
  }

  const ecma_object_ext_t *ext_object_p = (const ecma_object_ext_t *) typedarray_p;
  const uint8_t *element_p =
    ecma_typedarray_get_buffer (typedarray_p) + ((size_t) index << ext_object_p->u.typedarray.element_size_shift);

  return ecma_make_number_value (
    ecma_get_typedarray_element (element_p, (lit_magic_string_id_t) ext_object_p->u.typedarray.class_id));
}

// Converts the value and stores it in the element's format. Returns false, with no error left
// pending, when the index is out of range or the conversion fails. The value stays owned by the
// caller.
extern "C" bool
ecma_op_typedarray_set_index_prop (ecma_object_t *typedarray_p, uint32_t index, ecma_value_t value)
{
  // Tested before the conversion, so for an index out of range the value's valueOf is not called.
  if (index >= ecma_typedarray_get_length (typedarray_p))
  {
    return false;
  }

  ecma_number_t number;
  const ecma_value_t completion = ecma_get_number (value, &number);

  if (ecma_is_value_error_mark (completion))
  {
    /* The write is refused and the error dropped. */
    ecma_free_value (ZORVY_CONTEXT (ecma_pending_error_value));
    // The slot is reset because the value it held has just been freed; a false result therefore
    // reaches the caller with no pending error.
    ZORVY_CONTEXT (ecma_pending_error_value) = ECMA_VALUE_UNDEFINED;
    return false;
  }

  /* valueOf may have run script, but a buffer never changes its length. */
  ZORVY_ASSERT (index < ecma_typedarray_get_length (typedarray_p));

  const ecma_object_ext_t *ext_object_p = (const ecma_object_ext_t *) typedarray_p;
  // The address is computed after the conversion, so no pointer into the buffer is held while
  // script may run.
  uint8_t *element_p =
    ecma_typedarray_get_buffer (typedarray_p) + ((size_t) index << ext_object_p->u.typedarray.element_size_shift);

  ecma_set_typedarray_element (element_p, (lit_magic_string_id_t) ext_object_p->u.typedarray.class_id, number);
  return true;
}

// Elements are plain data properties that are writable, enumerable and not configurable, and a
// descriptor that asks for anything else is refused. Attributes it leaves out are not checked: a
// value of 5 alone is stored, while the same value with writable set to false returns false and
// leaves the element alone.
extern "C" bool
ecma_op_typedarray_define_index_prop (ecma_object_t *typedarray_p,
                                      uint32_t index,
                                      const ecma_prop_descriptor_t *property_desc_p)
{
  const uint16_t flags = property_desc_p->flags;

  // The attribute bits count only when their matching "defined" bit is set, so each test looks at
  // both. Testing the enumerable or writable bit alone would refuse descriptors that merely omit
  // the attribute.
  if (index >= ecma_typedarray_get_length (typedarray_p)
      || (flags & (ECMA_PROP_IS_GET_DEFINED | ECMA_PROP_IS_SET_DEFINED)) != 0
      || ((flags & ECMA_PROP_IS_CONFIGURABLE_DEFINED) && (flags & ECMA_PROP_IS_CONFIGURABLE))
      || ((flags & ECMA_PROP_IS_ENUMERABLE_DEFINED) && !(flags & ECMA_PROP_IS_ENUMERABLE))
      || ((flags & ECMA_PROP_IS_WRITABLE_DEFINED) && !(flags & ECMA_PROP_IS_WRITABLE)))
  {
    return false;
  }

  // Storing can still fail when the value does not convert to a number. A descriptor without a
  // value that passed the checks succeeds and changes nothing.
  if (flags & ECMA_PROP_IS_VALUE_DEFINED)
  {
    return ecma_op_typedarray_set_index_prop (typedarray_p, index, property_desc_p->value);
  }
  return true;
}

// Appends the element indices as strings, in ascending order from "0" to length - 1. An empty
// array adds nothing. One string is created per element, so the cost grows with the length.
extern "C" void
ecma_op_typedarray_list_lazy_property_names (ecma_object_t *typedarray_p, ecma_values_collection_t *main_collection_p)
{
  const uint32_t array_length = ecma_typedarray_get_length (typedarray_p);

  for (uint32_t i = 0; i < array_length; i++)
  {
    ecma_string_t *name_p = ecma_new_ecma_string_from_uint32 (i);
    ecma_append_to_values_collection (main_collection_p, ecma_make_string_value (name_p), ECMA_COLLECTION_NO_FLAGS);
    ecma_deref_ecma_string (name_p);
  }
}
