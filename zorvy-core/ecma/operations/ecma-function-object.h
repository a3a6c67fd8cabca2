/* Function objects: the four callable kinds, [[Call]], [[Construct]], [[HasInstance]] and their lazy properties. */
#ifndef ECMA_FUNCTION_OBJECT_H
#define ECMA_FUNCTION_OBJECT_H

#include "ecma-globals.h"
#include "ecma-helpers-collection.h"
#include "ecma-helpers-inline.h"
#include "ecma-helpers.h"

/* Native stack that a chain of calls may use, measured from the outermost
 * call into the engine; a call beyond it raises a RangeError.  It must leave
 * room below it for the last frames on a 1 MiB stack (the Windows default). */
#define ECMA_CALL_STACK_LIMIT ((uintptr_t) 512u * 1024u)

extern "C" {
/* Declares the engine's interface to function objects: tests on values and object kinds, creators,
   access to compiled code, the call, construct and instance operations, and hooks for properties
   that are made on demand. The order of use shows in ecma_op_general_object_default_value, which
   tests a looked-up method with ecma_op_is_callable, then unwraps it to an object and hands it to
   ecma_op_function_call. Completions come back as value words that can be the error mark, so a
   caller tests for that mark before it uses a result. */
bool ecma_is_normal_or_arrow_function (ecma_object_kind_t type);
/* Takes a plain value word, so it can be asked about a method just read from an object;
   ecma_get_object_from_value is in order only after a true answer. */
bool ecma_op_is_callable (ecma_value_t value);
bool ecma_is_constructor (ecma_value_t value);

ecma_object_t *ecma_op_create_function_object (ecma_object_t *scope_p, const ecma_compiled_code_t *bytecode_data_p);
/* An arrow function has no this of its own, so the this value in force where it is created has to
   come in as this_binding. */
ecma_object_t *ecma_op_create_arrow_function_object (ecma_object_t *scope_p,
                                                     const ecma_compiled_code_t *bytecode_data_p,
                                                     ecma_value_t this_binding);
ecma_object_t *ecma_op_create_external_function_object (zorvy_host_handler_t handler_cb);

const ecma_compiled_code_t *ecma_op_function_get_compiled_code (const ecma_object_t *function_p);
const ecma_compiled_code_t *ecma_op_arrow_function_get_compiled_code (const ecma_object_t *function_p);

/* Answers a value word and not a bool, because the standard's [[HasInstance]] can fail with a
   TypeError when the function's prototype property is not an object. */
ecma_value_t ecma_op_function_has_instance (ecma_object_t *func_obj_p, ecma_value_t value);
/* The list may be NULL when the length is 0. The caller owns the completion and frees it. */
ecma_value_t ecma_op_function_call (ecma_object_t *func_obj_p,
                                    ecma_value_t this_arg_value,
                                    const ecma_value_t *arguments_list_p,
                                    ecma_length_t arguments_list_len);
ecma_value_t ecma_op_function_construct_simple_or_external (ecma_object_t *func_obj_p,
                                                            const ecma_value_t *arguments_list_p,
                                                            ecma_length_t arguments_list_len);
/* There is no this argument, since [[Construct]] makes the new object itself. */
ecma_value_t ecma_op_function_construct (ecma_object_t *func_obj_p,
                                         const ecma_value_t *arguments_list_p,
                                         ecma_length_t arguments_list_len);

ecma_property_t *ecma_op_function_try_to_lazy_instantiate_property (ecma_object_t *object_p,
                                                                    ecma_string_t *property_name_p);
ecma_property_t *ecma_op_external_function_try_to_lazy_instantiate_property (ecma_object_t *object_p,
                                                                             ecma_string_t *property_name_p);
ecma_property_t *ecma_op_bound_function_try_to_lazy_instantiate_property (ecma_object_t *object_p,
                                                                          ecma_string_t *property_name_p);

void ecma_op_function_list_lazy_property_names (ecma_object_t *object_p,
                                                bool separate_enumerable,
                                                ecma_values_collection_t *main_collection_p,
                                                ecma_values_collection_t *non_enum_collection_p);
void ecma_op_external_function_list_lazy_property_names (ecma_object_t *object_p,
                                                         bool separate_enumerable,
                                                         ecma_values_collection_t *main_collection_p,
                                                         ecma_values_collection_t *non_enum_collection_p);
void ecma_op_bound_function_list_lazy_property_names (ecma_object_t *object_p,
                                                      bool separate_enumerable,
                                                      ecma_values_collection_t *main_collection_p,
                                                      ecma_values_collection_t *non_enum_collection_p);
}

/* The body of ecma_op_is_callable, for the call paths (every call tests it
 * once before and once inside [[Call]]): script, host, bound and arrow
 * functions are the callable kinds. */
static inline ZORVY_ATTR_ALWAYS_INLINE bool
ecma_op_is_callable_inline (ecma_value_t value)
{
  if (ecma_get_value_type_field (value) != ECMA_TYPE_OBJECT_REF)
  {
    return false;
  }

  const ecma_object_t *obj_p = ecma_get_object_from_value_inline (value);
  ZORVY_ASSERT (obj_p != NULL && !ecma_is_lexical_environment (obj_p));

  const uint32_t kind = obj_p->type_flags_refs & ECMA_OBJECT_TYPE_MASK;
  return ((1u << kind)
          & ((1u << ECMA_OBJECT_TYPE_FUNCTION) | (1u << ECMA_OBJECT_TYPE_EXTERNAL_FUNCTION)
             | (1u << ECMA_OBJECT_TYPE_BOUND_FUNCTION) | (1u << ECMA_OBJECT_TYPE_LEXICAL_THIS_FUNCTION)))
         != 0;
}

#endif /* !ECMA_FUNCTION_OBJECT_H */
