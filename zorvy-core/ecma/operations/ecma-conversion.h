/* Type conversions: ToPrimitive, ToBoolean, ToNumber, ToString, ToObject and the property-descriptor forms. */
#ifndef ECMA_CONVERSION_H
#define ECMA_CONVERSION_H

#include "ecma-globals.h"
#include "ecma-objects.h" /* the preferred-type hint */

/* Every operation borrows its arguments; a returned value word is the caller's. */
extern "C" {
ecma_value_t ecma_op_check_object_coercible (ecma_value_t value);
bool ecma_op_same_value (ecma_value_t x, ecma_value_t y);
ecma_value_t ecma_op_to_primitive (ecma_value_t value, ecma_preferred_type_hint_t preferred_type);
bool ecma_op_to_boolean (ecma_value_t value);
ecma_value_t ecma_op_to_number (ecma_value_t value);
ecma_value_t ecma_get_number (ecma_value_t value, ecma_number_t *number_p);
ecma_value_t ecma_op_to_string (ecma_value_t value);
ecma_value_t ecma_op_to_object (ecma_value_t value);
ecma_value_t ecma_op_create_boolean_object (ecma_value_t arg);
ecma_value_t ecma_op_create_number_object (ecma_value_t arg);
ecma_object_t *ecma_op_from_property_descriptor (const ecma_prop_descriptor_t *src_prop_desc_p);
ecma_value_t ecma_op_to_property_descriptor (ecma_value_t obj_value, ecma_prop_descriptor_t *out_prop_desc_p);
}

#endif /* !ECMA_CONVERSION_H */
