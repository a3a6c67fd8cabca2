/* ArrayBuffer objects: creation, the constructor's length rule and access to the bytes. */
#include "ecma-arraybuffer-object.h"

#include "ecma-builtins.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-gc.h"
#include "ecma-helpers-conversion.h"
#include "ecma-helpers-number.h"
#include "ecma-helpers.h"
#include "ecma-objects.h"

/* A buffer object of the given block size, its class part set and the rest
 * zero; NULL when the heap cannot hold the bytes. */
static ecma_object_t *
ecma_arraybuffer_create (size_t object_size, uint32_t length, uint8_t extra_info)
{
  ecma_object_t *prototype_obj_p = ecma_builtin_get (ECMA_BUILTIN_ID_ARRAYBUFFER_PROTOTYPE);
  ecma_object_t *object_p = ecma_create_object_null_on_error (prototype_obj_p, object_size, ECMA_OBJECT_TYPE_CLASS);
  ecma_deref_object (prototype_obj_p);

  if (object_p == NULL)
  {
    return NULL;
  }

  ecma_object_ext_t *ext_object_p = (ecma_object_ext_t *) object_p;
  ext_object_p->u.class_prop.class_id = LIT_MAGIC_STRING_ARRAY_BUFFER_UL;
  ext_object_p->u.class_prop.extra_info = extra_info;
  ext_object_p->u.class_prop.reserved = 0;
  ext_object_p->u.class_prop.u.length = length;
  return object_p;
}

/* The length comes from a script or the host, so a length the heap cannot
 * hold (after a collection) gives NULL, for the caller's RangeError, instead
 * of ending the process. */
extern "C" ecma_object_t *
ecma_arraybuffer_new_object (uint32_t length)
{
  /* No heap holds this much; a larger length would wrap the block size. */
  if (length > ECMA_ARRAYBUFFER_MAX_LENGTH)
  {
    return NULL;
  }

  /* The object is created with its part zeroed, the bytes included. */
  return ecma_arraybuffer_create (ECMA_OBJECT_CLASS_SIZE + (size_t) length, length, 0);
}

extern "C" ecma_value_t
ecma_arraybuffer_new_object_or_error (uint32_t length)
{
  ecma_object_t *object_p = ecma_arraybuffer_new_object (length);

  return object_p != NULL ? ecma_make_object_value (object_p) : ecma_raise_range_error (NULL);
}

extern "C" ecma_object_t *
ecma_arraybuffer_new_object_external (uint32_t length, void *buffer_p, zorvy_native_free_cb_t free_cb)
{
  ZORVY_ASSERT (length <= ECMA_ARRAYBUFFER_MAX_LENGTH);

  ecma_object_t *object_p = ecma_arraybuffer_create (ECMA_ARRAYBUFFER_HOST_SIZE, length, ECMA_ARRAYBUFFER_HOST_MEMORY);

  if (object_p == NULL) /* a small block: the heap is full */
  {
    zorvy_fatal (ERR_OUT_OF_MEMORY);
  }
  ecma_arraybuffer_host_part_t *host_part_p = ecma_arraybuffer_host_part (object_p);

  host_part_p->buffer_p = buffer_p;
  host_part_p->free_cb = free_cb;
  return object_p;
}

extern "C" ecma_value_t
ecma_op_create_arraybuffer_object (const ecma_value_t *arguments_list_p, uint32_t arguments_list_len)
{
  ZORVY_ASSERT (arguments_list_len == 0 || arguments_list_p != NULL);

  uint32_t length = 0;

  if (arguments_list_len > 0)
  {
    ecma_number_t number;

    if (ecma_is_value_number (arguments_list_p[0]))
    {
      number = ecma_get_number_from_value (arguments_list_p[0]);
    }
    else
    {
      const ecma_value_t number_value = ecma_op_to_number (arguments_list_p[0]);

      if (ecma_is_value_error_mark (number_value))
      {
        return number_value;
      }

      number = ecma_get_number_from_value (number_value);
      ecma_free_value (number_value);
    }

    if (ecma_number_is_nan (number))
    {
      number = 0;
    }

    if (number <= -1 || (double) number > 4294967264.5)
    {
      return ecma_raise_range_error (NULL);
    }

    length = ecma_number_to_uint32 (number);
  }

  return ecma_arraybuffer_new_object_or_error (length);
}

extern "C" bool
ecma_is_arraybuffer (ecma_value_t value)
{
  // The object test must come first, as the class can only be read from an object.
  return (ecma_is_value_object (value)
          && ecma_object_class_is (ecma_get_object_from_value (value), LIT_MAGIC_STRING_ARRAY_BUFFER_UL));
}

extern "C" uint32_t
ecma_arraybuffer_get_length (ecma_object_t *object_p)
{
  ZORVY_ASSERT (ecma_object_class_is (object_p, LIT_MAGIC_STRING_ARRAY_BUFFER_UL));

  return ((ecma_object_ext_t *) object_p)->u.class_prop.u.length;
}

// Inline bytes start at offset 24 of the object itself, so that pointer is good only while the
// object lives. For length 0 it points at the end of the block and must not be read.
extern "C" uint8_t *
ecma_arraybuffer_get_buffer (ecma_object_t *object_p)
{
  ZORVY_ASSERT (ecma_object_class_is (object_p, LIT_MAGIC_STRING_ARRAY_BUFFER_UL));

  if (((ecma_object_ext_t *) object_p)->u.class_prop.extra_info & ECMA_ARRAYBUFFER_HOST_MEMORY)
  {
    return (uint8_t *) ecma_arraybuffer_host_part (object_p)->buffer_p;
  }
  return (uint8_t *) object_p + ECMA_OBJECT_CLASS_SIZE;
}
