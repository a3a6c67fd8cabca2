/* Typed arrays: views of one element kind over an ArrayBuffer, their creation and indexed access. */
#ifndef ECMA_TYPEDARRAY_OBJECT_H
#define ECMA_TYPEDARRAY_OBJECT_H

#include "ecma-builtins.h"
#include "ecma-globals.h"
#include "ecma-helpers-collection.h"

/* The element kinds, KIND (id, stem, class, shift): the kind constructor
 * ECMA_BUILTIN_ID_<id> and its prototype ECMA_BUILTIN_ID_<id>_PROTOTYPE, the
 * stem of their lists' and handlers' names, the class id LIT_MAGIC_STRING_<class>
 * (the name's magic id) and the element size shift; in the order of the kind
 * constructors' ids.  The 64-bit-number build alone has Float64Array. */
#if ZORVY_NUMBER_TYPE_FLOAT64
#define ECMA_TYPEDARRAY_FLOAT64_KIND(KIND) KIND (FLOAT64ARRAY, float64array, FLOAT64_ARRAY_UL, 3)
#else /* !ZORVY_NUMBER_TYPE_FLOAT64 */
#define ECMA_TYPEDARRAY_FLOAT64_KIND(KIND)
#endif /* ZORVY_NUMBER_TYPE_FLOAT64 */

#define ECMA_TYPEDARRAY_KIND_LIST(KIND)                                  \
  KIND (INT8ARRAY, int8array, INT8_ARRAY_UL, 0)                          \
  KIND (UINT8ARRAY, uint8array, UINT8_ARRAY_UL, 0)                       \
  KIND (INT16ARRAY, int16array, INT16_ARRAY_UL, 1)                       \
  KIND (UINT16ARRAY, uint16array, UINT16_ARRAY_UL, 1)                    \
  KIND (INT32ARRAY, int32array, INT32_ARRAY_UL, 2)                       \
  KIND (UINT32ARRAY, uint32array, UINT32_ARRAY_UL, 2)                    \
  KIND (FLOAT32ARRAY, float32array, FLOAT32_ARRAY_UL, 2)                 \
  ECMA_TYPEDARRAY_FLOAT64_KIND (KIND)                                    \
  KIND (UINT8CLAMPEDARRAY, uint8clampedarray, UINT8_CLAMPED_ARRAY_UL, 0)

/* One element kind: its class id, element size shift and built-ins. */
typedef struct
{
  uint16_t class_id;
  /* Base-2 logarithm of the element size, from 0 for single bytes to 3 for doubles; byte sizes and
     offsets are made by shifting with it. */
  uint8_t element_size_shift;
  uint8_t constructor_id;
  /* Passed to ecma_builtin_get for the prototype of arrays created from a kind alone. */
  uint8_t prototype_id;
} ecma_typedarray_kind_info_t;

static constexpr ecma_typedarray_kind_info_t ecma_typedarray_kinds[] = {
#define ECMA_TYPEDARRAY_KIND_INFO(id, stem, class_name, shift) \
  { LIT_MAGIC_STRING_##class_name, shift, ECMA_BUILTIN_ID_##id, ECMA_BUILTIN_ID_##id##_PROTOTYPE },
  ECMA_TYPEDARRAY_KIND_LIST (ECMA_TYPEDARRAY_KIND_INFO)
#undef ECMA_TYPEDARRAY_KIND_INFO
};

#define ECMA_TYPEDARRAY_KIND_COUNT (sizeof (ecma_typedarray_kinds) / sizeof (ecma_typedarray_kinds[0]))
/* Ties the row count to the span of constructor ids, nine with Float64 and eight without it. It
   does not check the order of the rows, so that has to be kept by hand. */
static_assert (ECMA_TYPEDARRAY_KIND_COUNT
               == (uint32_t) ECMA_BUILTIN_ID_UINT8CLAMPEDARRAY - (uint32_t) ECMA_BUILTIN_ID_INT8ARRAY + 1);
/* The built-in ids are stored in uint8_t fields above, so all of them must fit in a byte. */
static_assert (ECMA_BUILTIN_ID__COUNT <= UINT8_MAX);

/* A kind's place in the table is its constructor's and its prototype's offset from the first kind's. */
static constexpr bool
ecma_typedarray_kinds_follow_their_ids (void)
{
  for (uint32_t i = 0; i < ECMA_TYPEDARRAY_KIND_COUNT; i++)
  {
    if (ecma_typedarray_kinds[i].constructor_id != ECMA_BUILTIN_ID_INT8ARRAY + i
        || ecma_typedarray_kinds[i].prototype_id != ECMA_BUILTIN_ID_INT8ARRAY_PROTOTYPE + i)
    {
      return false;
    }
  }
  return true;
}
static_assert (ecma_typedarray_kinds_follow_their_ids ());

/* The kind of a class id or of a kind constructor's id; NULL when there is none. */
static inline const ecma_typedarray_kind_info_t *
ecma_typedarray_find_kind (uint32_t class_id)
{
  for (uint32_t i = 0; i < ECMA_TYPEDARRAY_KIND_COUNT; i++)
  {
    if (ecma_typedarray_kinds[i].class_id == class_id)
    {
      return ecma_typedarray_kinds + i;
    }
  }
  return NULL;
}

/* Finds the row directly: the id two after ECMA_BUILTIN_ID_INT8ARRAY gives row 2, the Int16 kind. */
static inline const ecma_typedarray_kind_info_t *
ecma_typedarray_find_kind_by_constructor (uint32_t builtin_id)
{
  /* Both bounds are checked before the subtraction, which would wrap for a smaller id. */
  if (builtin_id < ECMA_BUILTIN_ID_INT8ARRAY || builtin_id > ECMA_BUILTIN_ID_UINT8CLAMPEDARRAY)
  {
    return NULL;
  }
  return ecma_typedarray_kinds + (builtin_id - ECMA_BUILTIN_ID_INT8ARRAY);
}

extern "C" {
/* The raw element accessors trust element_p and class_id; index checks are done by the index_prop
   functions below. */
ecma_number_t ecma_get_typedarray_element (const uint8_t *element_p, lit_magic_string_id_t class_id);
void ecma_set_typedarray_element (uint8_t *element_p, lit_magic_string_id_t class_id, ecma_number_t value);

/* The creation functions that take proto_p, element_size_shift and class_id do not check that the
   three belong together; callers should take them from one table row. */
ecma_value_t ecma_typedarray_create_object_with_length (uint32_t array_length,
                                                        ecma_object_t *proto_p,
                                                        uint8_t element_size_shift,
                                                        lit_magic_string_id_t class_id);
ecma_value_t ecma_op_create_typedarray (const ecma_value_t *arguments_list_p,
                                        uint32_t arguments_list_len,
                                        ecma_object_t *proto_p,
                                        uint8_t element_size_shift,
                                        lit_magic_string_id_t class_id);
/* map_fn_val must be callable or undefined, which is asserted rather than reported as an error. */
ecma_value_t ecma_op_typedarray_from (ecma_value_t items_val,
                                      ecma_value_t map_fn_val,
                                      ecma_value_t this_val,
                                      ecma_object_t *proto_p,
                                      uint8_t element_size_shift,
                                      lit_magic_string_id_t class_id);
ecma_value_t ecma_op_create_typedarray_with_type_and_length (ecma_object_t *typedarray_p, uint32_t array_length);

bool ecma_is_typedarray (ecma_value_t value);
ecma_object_t *ecma_typedarray_get_arraybuffer (ecma_object_t *typedarray_p);
uint8_t ecma_typedarray_get_element_size_shift (ecma_object_t *typedarray_p);
uint32_t ecma_typedarray_get_length (ecma_object_t *typedarray_p);
uint32_t ecma_typedarray_get_offset (ecma_object_t *typedarray_p);
/* Points at the first element of the view, not at the start of the underlying buffer. */
uint8_t *ecma_typedarray_get_buffer (ecma_object_t *typedarray_p);

ecma_value_t ecma_op_typedarray_get_index_prop (ecma_object_t *typedarray_p, uint32_t index);
/* False means an index out of range or a value that could not be converted to a number; no error
   is left pending in either case. */
bool ecma_op_typedarray_set_index_prop (ecma_object_t *typedarray_p, uint32_t index, ecma_value_t value);
bool ecma_op_typedarray_define_index_prop (ecma_object_t *typedarray_p,
                                           uint32_t index,
                                           const ecma_prop_descriptor_t *property_desc_p);
void ecma_op_typedarray_list_lazy_property_names (ecma_object_t *typedarray_p,
                                                  ecma_values_collection_t *main_collection_p);
}

#endif /* !ECMA_TYPEDARRAY_OBJECT_H */
