/* Interpreter internals its units share: value-word tests, literal index reading and the loop's helpers. */
#ifndef VM_INTERNAL_H
#define VM_INTERNAL_H

#include "ecma-globals.h"
#include "ecma-helpers.h"
#include "vm-defines.h"

/* The functions declared here keep C++ linkage: the interpreter's units call
 * one another through them, and only C names of the engine's prefixes leave
 * the library. */

/* ------------------------------------------------------------ value words */

static inline ZORVY_ATTR_ALWAYS_INLINE bool
vm_are_direct_integers (ecma_value_t first_value, ecma_value_t second_value)
{
  return ((first_value | second_value) & ECMA_DIRECT_TYPE_MASK) == ECMA_DIRECT_TYPE_INTEGER_VALUE;
}

static inline ZORVY_ATTR_ALWAYS_INLINE bool
vm_is_direct_integer (ecma_value_t value)
{
  return (value & ECMA_DIRECT_TYPE_MASK) == ECMA_DIRECT_TYPE_INTEGER_VALUE;
}

static inline ZORVY_ATTR_ALWAYS_INLINE ecma_integer_value_t
vm_integer_of (ecma_value_t value)
{
  return (ecma_integer_value_t) value >> ECMA_IMMEDIATE_SHIFT;
}

static inline ZORVY_ATTR_ALWAYS_INLINE bool
vm_is_boxed_number (ecma_value_t value)
{
  return (value & ECMA_VALUE_TYPE_MASK) == ECMA_TYPE_FLOAT;
}

/* A direct integer of a value known to be in range. */
static inline ZORVY_ATTR_ALWAYS_INLINE ecma_value_t
vm_make_integer (ecma_integer_value_t number)
{
  return (ecma_value_t) number << ECMA_IMMEDIATE_SHIFT;
}

/* An int32 result: direct when it fits, else boxed.  Every integer fast path
 * ends here, so no out-of-range word can leave it (the 32-bit-number
 * configuration's direct range is not closed under & | ^ ~). */
static inline ZORVY_ATTR_ALWAYS_INLINE ecma_value_t
vm_make_int32 (int32_t number)
{
  if (ZORVY_LIKELY (ECMA_IS_INTEGER_NUMBER (number)))
  {
    return vm_make_integer (number);
  }
  return ecma_make_int32_value (number);
}

/* ------------------------------------------------------------ literal operands */

/* Literal index decoding; the limit and delta depend on the block's encoding. */
#define VM_READ_LITERAL_INDEX(byte_code_p, dst)                                         \
  do                                                                                    \
  {                                                                                     \
    (dst) = *(byte_code_p)++;                                                           \
    if ((dst) >= encoding_limit)                                                        \
    {                                                                                   \
      (dst) = (((dst) << 8) | *(byte_code_p)++) - encoding_delta;                       \
    }                                                                                   \
  } while (0)


/* ------------------------------------------------------------ shared helpers */

ecma_value_t vm_loop (vm_frame_ctx_t *frame_ctx_p);

ecma_value_t vm_op_get_value (ecma_value_t object, ecma_value_t property);
ecma_value_t vm_op_set_value (ecma_value_t object, ecma_value_t property, ecma_value_t value, bool is_strict);
ecma_value_t vm_op_set_value_moving (ecma_value_t object, ecma_value_t property, ecma_value_t *value_p, bool is_strict);

/* s += x, and s = s + x, store the sum where the left string came from.  When
 * that place still holds the same string as a plain writable value, it gives
 * up its reference before the concatenation, so a string that nothing else
 * holds grows in its own block instead of being copied.  Only callers whose
 * right operand is already a primitive come here: nothing can run and see the
 * place empty before the store fills it again. */
/* Where vm_release_append_target took the left string from: a register or
 * a property's value slot; both NULL when it took nothing. */
typedef struct
{
  ecma_value_t *register_p;
  ecma_object_t *object_p;
  ecma_property_slot_t *slot_p;
} vm_append_place_t;

vm_append_place_t
vm_release_append_target (ecma_value_t *registers_p, ecma_value_t base, ecma_value_t property, ecma_value_t left_value);
vm_append_place_t vm_release_assign_target (const vm_frame_ctx_t *frame_ctx_p,
                                            uint32_t register_end,
                                            uint32_t target_index,
                                            ecma_value_t left_value);
ecma_value_t vm_append_to_released (const vm_append_place_t *place_p,
                                    ecma_value_t *block_result_p,
                                    bool replaces_block,
                                    ecma_value_t left_value,
                                    ecma_value_t right_value);

ecma_value_t vm_define_literal_property (ecma_value_t object, ecma_value_t name, ecma_value_t value);

void vm_append_array_values (ecma_object_t *array_obj_p, const ecma_value_t *values_p, uint32_t values_length);

#endif /* !VM_INTERNAL_H */
