/* Lexical environments: the global environment, environment-record operations and identifier reads and writes. */
#ifndef ECMA_LEX_ENV_H
#define ECMA_LEX_ENV_H

#include "ecma-globals.h"

extern "C" {
/* Declares the variable side of the engine: the lifetime of the global environment, the operations
   on a single environment record, and reads and writes through references. The record operations
   work on the environment they are given and do not walk to outer ones, so the caller first has to
   find the environment that holds the name. The global environment exists between its init and
   finalize calls. */
void ecma_init_global_lex_env (void);
void ecma_finalize_global_lex_env (void);
ecma_object_t *ecma_get_global_environment (void);

bool ecma_op_has_binding (ecma_object_t *lex_env_p, ecma_string_t *name_p);
ecma_value_t ecma_op_create_mutable_binding (ecma_object_t *lex_env_p, ecma_string_t *name_p, bool is_deletable);
ecma_value_t ecma_op_set_mutable_binding (ecma_object_t *lex_env_p,
                                          ecma_string_t *name_p,
                                          ecma_value_t value,
                                          bool is_strict);
ecma_value_t ecma_op_get_binding_value (ecma_object_t *lex_env_p, ecma_string_t *name_p, bool is_strict);
/* A name that is not bound gives true; false means that the binding exists and refuses deletion. */
ecma_value_t ecma_op_delete_binding (ecma_object_t *lex_env_p, ecma_string_t *name_p);
ecma_value_t ecma_op_implicit_this_value (ecma_object_t *lex_env_p);
void ecma_op_create_immutable_binding (ecma_object_t *lex_env_p, ecma_string_t *name_p, ecma_value_t value);

/* Reads and writes of references whose base is an environment (NULL when
 * unresolvable) or a value. */
ecma_value_t ecma_op_get_value_lex_env_base (ecma_object_t *ref_base_lex_env_p, ecma_string_t *var_name_string_p, bool is_strict);
/* The base must be an object, boolean, number or string. Undefined and null trip an assertion, so
   the caller has to deal with them first. */
ecma_value_t ecma_op_get_value_object_base (ecma_value_t base_value, ecma_string_t *property_name_p);
ecma_value_t ecma_op_put_value_lex_env_base (ecma_object_t *ref_base_lex_env_p,
                                             ecma_string_t *var_name_string_p,
                                             bool is_strict,
                                             ecma_value_t value);
}

#endif /* !ECMA_LEX_ENV_H */
