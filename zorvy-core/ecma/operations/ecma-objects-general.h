/* Ordinary objects: the general [[Delete]], [[DefaultValue]] and [[DefineOwnProperty]], Reject and plain object creation. */
#ifndef ECMA_OBJECTS_GENERAL_H
#define ECMA_OBJECTS_GENERAL_H

#include "ecma-objects.h"

extern "C" {
/* Ends an operation that is allowed to fail: ecma-objects.cpp returns its result directly as the
   outcome of a refused [[Put]] or [[DefineOwnProperty]], so is_throw has to be the caller's own
   flag, passed down unchanged. */
ecma_value_t ecma_reject (bool is_throw);

ecma_object_t *ecma_op_create_object_object_noarg (void);
ecma_object_t *ecma_op_create_object_object_noarg_and_set_prototype (ecma_object_t *object_prototype_p);
ecma_value_t ecma_op_create_object_object_arg (ecma_value_t value);

ecma_value_t ecma_op_general_object_delete (ecma_object_t *obj_p, ecma_string_t *property_name_p, bool is_throw);
ecma_value_t ecma_op_general_object_default_value (ecma_object_t *obj_p, ecma_preferred_type_hint_t hint);
/* Also the last step for typed arrays, once a name has proved to be neither an array index nor a
   canonical number. */
ecma_value_t ecma_op_general_object_define_own_property (ecma_object_t *object_p,
                                                         ecma_string_t *property_name_p,
                                                         const ecma_prop_descriptor_t *property_desc_p,
                                                         bool is_throw);
}

#endif /* !ECMA_OBJECTS_GENERAL_H */
