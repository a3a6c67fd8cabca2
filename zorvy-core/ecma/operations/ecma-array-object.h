/* Array objects: creation, the virtual length, [[DefineOwnProperty]] and the walk over present indices. */
#ifndef ECMA_ARRAY_OBJECT_H
#define ECMA_ARRAY_OBJECT_H

#include "ecma-globals.h"
#include "ecma-helpers-collection.h"
#include "ecma-helpers-string.h"
#include "ecma-objects.h"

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

/* A loop that met this many absent indices in a row looks up where the next
 * present one is, so that a huge length with few elements costs a walk over
 * the elements, not over the length. */
#define ECMA_ARRAY_HOLE_RUN 32u

/* Absent indices met in a row, and how many make a look worth its cost: a
 * look visits every stored property, so the bar rises with what the last
 * look visited and a dense object is never scanned more than it is walked. */
typedef struct
{
  uint32_t misses;
  uint32_t threshold;
} ecma_array_hole_run_t;

static inline void
ecma_op_array_hole_run_init (ecma_array_hole_run_t *run_p)
{
  run_p->misses = 0;
  run_p->threshold = ECMA_ARRAY_HOLE_RUN;
}

/* Counts one more absent index; true when a look is due and at least a run's worth of indices is left. */
static inline bool
ecma_op_array_hole_run_miss (ecma_array_hole_run_t *run_p, uint32_t remaining)
{
  return ++run_p->misses >= run_p->threshold && remaining > ECMA_ARRAY_HOLE_RUN;
}

/* The element's value, or the lookup miss when no object of the chain has it. */
static inline ecma_value_t
ecma_op_array_find_index (ecma_object_t *obj_p, uint32_t index)
{
  ecma_string_t *name_p = ecma_new_ecma_string_from_uint32 (index);
  const ecma_value_t ret_value = ecma_op_object_find (obj_p, name_p);
  ecma_deref_ecma_string (name_p);
  return ret_value;
}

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
/* The walk over present indices: a loop over indices calls these at an absent
 * one, so that its cost follows the stored elements and not the length. */
bool ecma_op_array_next_index (ecma_object_t *obj_p,
                               uint32_t low,
                               uint32_t high,
                               bool is_downward,
                               bool is_own_only,
                               uint32_t *index_p,
                               ecma_array_hole_run_t *run_p);
ecma_value_t ecma_op_array_find_present (ecma_object_t *obj_p,
                                         uint32_t *k_p,
                                         uint32_t end,
                                         ecma_array_hole_run_t *run_p);
}

/* C++ linkage: the interpreter's and the built-ins' element stores share it, and it is not exported. */
bool ecma_op_array_object_put_index (ecma_object_t *array_p, uint32_t index, ecma_value_t value);
bool ecma_op_array_object_put_found_index (ecma_object_t *array_p, uint32_t index, ecma_property_t *property_p,
                                          ecma_value_t value);

/* Called at an absent index k of an upward walk that ends before end: moves
 * k to the index before the next one that may be present; false when none is. */
static inline bool
ecma_op_array_skip_up (ecma_object_t *obj_p, uint32_t *k_p, uint32_t end, ecma_array_hole_run_t *run_p)
{
  if (!ecma_op_array_hole_run_miss (run_p, end - *k_p))
  {
    return true;
  }

  uint32_t next;

  if (!ecma_op_array_next_index (obj_p, *k_p + 1, end - 1, false, false, &next, run_p))
  {
    return false;
  }

  *k_p = next - 1;
  return true;
}

/* The same for a downward walk that stops at low: k becomes the index after
 * the next one below it that may be present. */
static inline bool
ecma_op_array_skip_down (ecma_object_t *obj_p, uint32_t *k_p, uint32_t low, ecma_array_hole_run_t *run_p)
{
  if (!ecma_op_array_hole_run_miss (run_p, *k_p - low))
  {
    return true;
  }

  uint32_t next;

  if (!ecma_op_array_next_index (obj_p, low, *k_p - 1, true, false, &next, run_p))
  {
    return false;
  }

  *k_p = next + 1;
  return true;
}

#endif /* !ECMA_ARRAY_OBJECT_H */
