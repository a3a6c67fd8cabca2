/* Arguments objects: creation with the mapping of indices to formal parameters, and their [[DefineOwnProperty]] and [[Delete]]. */
#ifndef ECMA_OBJECTS_ARGUMENTS_H
#define ECMA_OBJECTS_ARGUMENTS_H

#include "ecma-globals.h"

extern "C" {
/* Declares the creation of the arguments object and its own forms of define and delete. Creation
   binds the object in the given environment and does not return it. The other two run the ordinary
   object operation first and then adjust the link between an index and its parameter. */
void ecma_op_create_arguments_object (ecma_object_t *func_obj_p,
                                      ecma_object_t *lex_env_p,
                                      const ecma_value_t *arguments_list_p,
                                      ecma_length_t arguments_list_len,
                                      const ecma_compiled_code_t *bytecode_p);
ecma_value_t ecma_op_arguments_object_define_own_property (ecma_object_t *object_p,
                                                           ecma_string_t *property_name_p,
                                                           const ecma_prop_descriptor_t *property_desc_p,
                                                           bool is_throw);
/* False is possible only with is_throw unset; otherwise a refusal is a TypeError. */
ecma_value_t ecma_op_arguments_object_delete (ecma_object_t *object_p, ecma_string_t *property_name_p, bool is_throw);
}

#endif /* !ECMA_OBJECTS_ARGUMENTS_H */
