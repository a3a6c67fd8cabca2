/* Array objects: creation, the virtual length with its truncation, and [[DefineOwnProperty]] of arrays. */
#ifndef ECMA_ARRAY_OBJECT_H
#define ECMA_ARRAY_OBJECT_H

#include "ecma-globals.h"
#include "ecma-helpers-collection.h"

/* Flag word of ecma_op_array_object_set_length. */
typedef enum
{
  ECMA_ARRAY_LENGTH_FLAG_IS_THROW = 0x1u, /* Reject throws a TypeError instead of returning false */
  ECMA_ARRAY_LENGTH_FLAG_REJECT = 0x2u, /* the descriptor asks for more than length can ever be */
  ECMA_ARRAY_LENGTH_FLAG_WRITABLE_DEFINED = 0x4u,
  ECMA_ARRAY_LENGTH_FLAG_WRITABLE = 0x8u
} ecma_array_length_flags_t;

static_assert (ECMA_ARRAY_LENGTH_FLAG_IS_THROW == 0x1u && ECMA_ARRAY_LENGTH_FLAG_REJECT == 0x2u);
static_assert (ECMA_ARRAY_LENGTH_FLAG_WRITABLE_DEFINED == 0x4u && ECMA_ARRAY_LENGTH_FLAG_WRITABLE == 0x8u);

/* Property byte of the virtual length: writable, then read-only. */
#define ECMA_ARRAY_LENGTH_PROP_WRITABLE ((uint8_t) (ECMA_PROPERTY_TYPE_VIRTUAL | ECMA_PROPERTY_ATTR_WRITABLE))
#define ECMA_ARRAY_LENGTH_PROP_READ_ONLY ((uint8_t) ECMA_PROPERTY_TYPE_VIRTUAL)

static_assert (ECMA_ARRAY_LENGTH_PROP_WRITABLE == 0x13u && ECMA_ARRAY_LENGTH_PROP_READ_ONLY == 0x03u);

extern "C" {
ecma_value_t ecma_op_create_array_object (const ecma_value_t *arguments_list_p,
                                          ecma_length_t arguments_list_len,
                                          bool is_treat_single_arg_as_length);
ecma_value_t ecma_op_array_object_set_length (ecma_object_t *object_p, ecma_value_t new_value, uint32_t flags);
ecma_value_t ecma_op_array_object_define_own_property (ecma_object_t *object_p,
                                                       ecma_string_t *property_name_p,
                                                       const ecma_prop_descriptor_t *property_desc_p,
                                                       bool is_throw);
void ecma_op_array_list_lazy_property_names (ecma_object_t *obj_p,
                                             bool separate_enumerable,
                                             ecma_values_collection_t *main_collection_p,
                                             ecma_values_collection_t *non_enum_collection_p);
}

#endif /* !ECMA_ARRAY_OBJECT_H */
