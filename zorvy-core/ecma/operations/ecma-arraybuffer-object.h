/* ArrayBuffer objects: a byte length with the bytes inline or in host memory. */
#ifndef ECMA_ARRAYBUFFER_OBJECT_H
#define ECMA_ARRAYBUFFER_OBJECT_H

#include "ecma-globals.h"

/* One heap block per buffer; typed arrays point at it without a reference
 * and the collector keeps it alive while a view lives:
 *
 *   engine bytes:  | header 16 | class part: id, extra_info 0, length | length bytes ... |
 *   host bytes:    | header 16 | class part: id, extra_info 1, length | host pointer | free callback |
 *                                                                     ^ offset 24, pointer-aligned
 */

/* In u.class_prop.extra_info: the bytes are the host's. */
#define ECMA_ARRAYBUFFER_HOST_MEMORY 0x1u

/* The largest byte length: the block with the header stays below 2^32 bytes. */
#define ECMA_ARRAYBUFFER_MAX_LENGTH 0xFFFFFFE0u

/* What a buffer over host memory keeps after its class part. */
typedef struct
{
  void *buffer_p;
  zorvy_native_free_cb_t free_cb; /* may be NULL */
} ecma_arraybuffer_host_part_t;

#define ECMA_ARRAYBUFFER_HOST_SIZE (ECMA_OBJECT_CLASS_SIZE + sizeof (ecma_arraybuffer_host_part_t))

static_assert (ECMA_OBJECT_CLASS_SIZE % sizeof (void *) == 0); /* the host part is pointer-aligned */
static_assert ((uint64_t) ECMA_OBJECT_CLASS_SIZE + ECMA_ARRAYBUFFER_MAX_LENGTH <= UINT32_MAX);

/* The block size a buffer object was created with. */
static inline size_t
ecma_arraybuffer_object_size (const ecma_object_t *object_p)
{
  const ecma_object_ext_t *ext_object_p = (const ecma_object_ext_t *) object_p;

  if (ext_object_p->u.class_prop.extra_info & ECMA_ARRAYBUFFER_HOST_MEMORY)
  {
    return ECMA_ARRAYBUFFER_HOST_SIZE;
  }
  return ECMA_OBJECT_CLASS_SIZE + (size_t) ext_object_p->u.class_prop.u.length;
}

/* The host part of a buffer over host memory. */
static inline ecma_arraybuffer_host_part_t *
ecma_arraybuffer_host_part (ecma_object_t *object_p)
{
  return (ecma_arraybuffer_host_part_t *) ((uint8_t *) object_p + ECMA_OBJECT_CLASS_SIZE);
}

extern "C" {
ecma_object_t *ecma_arraybuffer_new_object (uint32_t length); /* NULL when the heap cannot hold it */
ecma_value_t ecma_arraybuffer_new_object_or_error (uint32_t length); /* the RangeError for NULL */
ecma_object_t *ecma_arraybuffer_new_object_external (uint32_t length, void *buffer_p, zorvy_native_free_cb_t free_cb);
ecma_value_t ecma_op_create_arraybuffer_object (const ecma_value_t *arguments_list_p, uint32_t arguments_list_len);
bool ecma_is_arraybuffer (ecma_value_t value);
uint32_t ecma_arraybuffer_get_length (ecma_object_t *object_p);
uint8_t *ecma_arraybuffer_get_buffer (ecma_object_t *object_p);
}

#endif /* !ECMA_ARRAYBUFFER_OBJECT_H */
