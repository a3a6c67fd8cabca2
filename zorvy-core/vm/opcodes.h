/* Opcode helpers: the slow paths of the operators, declarations, accessors and for-in set-up. */
#ifndef OPCODES_H
#define OPCODES_H

#include "ecma-exceptions.h"
#include "ecma-globals.h"
#include "ecma-helpers-collection.h"
#include "ecma-helpers.h"
#include "vm-defines.h"

#ifndef ECMA_IS_VALUE_ERROR
#define ECMA_IS_VALUE_ERROR(value) ((value) == ECMA_VALUE_ERROR_MARK)
#endif

/* The environment the declarations of a frame go to.  Direct eval code runs
 * in its caller's current environment, but declares in the caller's variable
 * scope: past the environments of with statements and catch clauses. */
static inline ecma_object_t *
vm_get_variable_env (const vm_frame_ctx_t *frame_ctx_p)
{
  ecma_object_t *lex_env_p = frame_ctx_p->lex_env_p;

  if (frame_ctx_p->is_eval_code)
  {
    while (true)
    {
      const uint32_t type = ecma_get_lex_env_type (lex_env_p);

      if (type != ECMA_LEXICAL_ENVIRONMENT_THIS_OBJECT_BOUND
          && !(type == ECMA_LEXICAL_ENVIRONMENT_DECLARATIVE && (lex_env_p->type_flags_refs & ECMA_LEX_ENV_FLAG_CATCH)))
      {
        break;
      }
      lex_env_p = ecma_get_lex_env_outer_reference (lex_env_p);
      ZORVY_ASSERT (lex_env_p != NULL);
    }
  }
  return lex_env_p;
}

/* Kinds of do_number_arithmetic (addition has an operation of its own). */
typedef enum
{
  VM_NUMBER_OP_SUB = 0,
  VM_NUMBER_OP_MUL = 1,
  VM_NUMBER_OP_DIV = 2,
  VM_NUMBER_OP_REM = 3
} vm_number_arithmetic_op_t;

/* Kinds of do_number_bitwise_logic. */
typedef enum
{
  VM_BITWISE_OP_AND = 0,
  VM_BITWISE_OP_OR = 1,
  VM_BITWISE_OP_XOR = 2,
  VM_BITWISE_OP_SHL = 3,
  VM_BITWISE_OP_SHR = 4,
  VM_BITWISE_OP_USHR = 5,
  VM_BITWISE_OP_NOT = 6
} vm_bitwise_op_t;

/* Every operation borrows its operands and returns a new value or the error mark. */
extern "C" {
ecma_value_t do_number_arithmetic (vm_number_arithmetic_op_t op, ecma_value_t left_value, ecma_value_t right_value);
ecma_value_t opfunc_addition (ecma_value_t left_value, ecma_value_t right_value);
ecma_value_t opfunc_unary_operation (ecma_value_t left_value, bool is_plus);
ecma_value_t do_number_bitwise_logic (vm_bitwise_op_t op, ecma_value_t left_value, ecma_value_t right_value);
ecma_number_t ecma_op_number_remainder (ecma_number_t left_num, ecma_number_t right_num);

ecma_value_t opfunc_equality (ecma_value_t left_value, ecma_value_t right_value);
ecma_value_t opfunc_relation (ecma_value_t left_value, ecma_value_t right_value, bool left_first, bool is_invert);
ecma_value_t opfunc_instanceof (ecma_value_t left_value, ecma_value_t right_value);
ecma_value_t opfunc_in (ecma_value_t left_value, ecma_value_t right_value);

ecma_value_t opfunc_logical_not (ecma_value_t left_value);
ecma_value_t opfunc_typeof (ecma_value_t left_value);
ecma_value_t vm_var_decl (vm_frame_ctx_t *frame_ctx_p, ecma_string_t *var_name_str_p);
ecma_value_t vm_func_decl (vm_frame_ctx_t *frame_ctx_p, ecma_string_t *func_name_str_p);
void opfunc_set_accessor (bool is_getter, ecma_value_t object, ecma_value_t accessor_name, ecma_value_t accessor);
ecma_value_t vm_op_delete_prop (ecma_value_t object, ecma_value_t name, bool is_strict);
ecma_value_t vm_op_delete_var (ecma_value_t name_literal, ecma_object_t *lex_env_p);
ecma_values_chunk_t *opfunc_for_in (ecma_value_t left_value, ecma_value_t *result_obj_p);
}

#endif /* !OPCODES_H */
