/* String wrapper objects: creation and the names of their virtual properties. */
#ifndef ECMA_STRING_OBJECT_H
#define ECMA_STRING_OBJECT_H

#include "ecma-globals.h"
#include "ecma-helpers-collection.h"

extern "C" {
/* Only the first argument is used; without one the wrapped string is empty. The result is the
   error mark when converting that argument to a string fails. */
ecma_value_t ecma_op_create_string_object (const ecma_value_t *arguments_list_p, ecma_length_t arguments_list_len);
/* A name goes to non_enum_collection_p only if separate_enumerable is true. */
void ecma_op_string_list_lazy_property_names (ecma_object_t *obj_p,
                                              bool separate_enumerable,
                                              ecma_values_collection_t *main_collection_p,
                                              ecma_values_collection_t *non_enum_collection_p);
}

#endif /* !ECMA_STRING_OBJECT_H */
