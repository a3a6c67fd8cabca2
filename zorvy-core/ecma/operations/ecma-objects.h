/* Object internal methods: property lookup, [[Get]], [[Put]], [[Delete]], [[DefineOwnProperty]] and name listing for every object kind. */
#ifndef ECMA_OBJECTS_H
#define ECMA_OBJECTS_H

#include "ecma-globals.h"
#include "ecma-helpers-collection.h"
#include "lit-magic-strings.h"

/* Result of an own lookup: a property byte, 0 for absent, or absent and not
 * to be looked up in prototypes (the slot-free byte can never be returned). */
#define ECMA_PROPERTY_NOT_FOUND 0x00u
#define ECMA_PROPERTY_LOOKUP_STOP 0x40u
#define ECMA_PROPERTY_IS_FOUND(property) (((property) & 0xbfu) != 0)

static_assert (ECMA_PROPERTY_LOOKUP_STOP == ECMA_PROPERTY_TYPE_DELETED);

/* Options of ecma_op_object_get_own_property. */
#define ECMA_PROPERTY_GET_NO_OPTIONS 0x0u
#define ECMA_PROPERTY_GET_WANT_VALUE 0x1u /* store the value of a virtual property */
#define ECMA_PROPERTY_GET_WANT_PROPERTY 0x2u /* store the address of the property byte */

/* [[Get]], [[GetProperty]] and the value lookup visit at most this many
 * objects of a chain, the object itself included. */
#define ECMA_PROTOTYPE_CHAIN_LIMIT 128u

/* Where a found property lives. */
typedef struct
{
  union
  {
    ecma_property_slot_t *value_p; /* a stored property's value slot */
    ecma_value_t virtual_value; /* a virtual property's value, owned by the caller */
  };
  ecma_property_t *property_p; /* the property byte (stored properties only) */
} ecma_extended_property_ref_t;

/* Preferred type of [[DefaultValue]] and ToPrimitive. */
typedef enum
{
  ECMA_PREFERRED_TYPE_NO = 0,
  ECMA_PREFERRED_TYPE_NUMBER = 1,
  ECMA_PREFERRED_TYPE_STRING = 2
} ecma_preferred_type_hint_t;

/* A walk over a prototype chain that the host may have made cyclic: a
 * second cursor follows at half speed; the walk ends when it meets it, by
 * which time every object of the loop has been visited at least once. */
typedef struct
{
  ecma_object_t *slow_p;
  uint32_t steps;
} ecma_prototype_walk_t;

static inline ecma_prototype_walk_t
ecma_prototype_walk_start (ecma_object_t *object_p)
{
  ecma_prototype_walk_t walk;
  walk.slow_p = object_p;
  walk.steps = 0;
  return walk;
}

/* The prototype of object_p, the object last returned by the walk; NULL at
 * the end of the chain or where it closes on itself. */
static inline ecma_object_t *
ecma_prototype_walk_next (ecma_prototype_walk_t *walk_p, ecma_object_t *object_p)
{
  ecma_object_t *next_p = zmem_cp_get_or_null<ecma_object_t> (object_p->proto_or_outer_cp);

  if (next_p == NULL)
  {
    return NULL;
  }

  if ((++walk_p->steps & 1) == 0)
  {
    walk_p->slow_p = zmem_cp_get<ecma_object_t> (walk_p->slow_p->proto_or_outer_cp);
  }

  return next_p == walk_p->slow_p ? NULL : next_p;
}

extern "C" {
ecma_property_t ecma_op_object_get_own_property (ecma_object_t *object_p,
                                                 ecma_string_t *property_name_p,
                                                 ecma_extended_property_ref_t *property_ref_p,
                                                 uint32_t options);
ecma_property_t ecma_op_object_get_property (ecma_object_t *object_p,
                                             ecma_string_t *property_name_p,
                                             ecma_extended_property_ref_t *property_ref_p,
                                             uint32_t options);
bool ecma_op_object_has_own_property (ecma_object_t *object_p, ecma_string_t *property_name_p);
bool ecma_op_object_has_property (ecma_object_t *object_p, ecma_string_t *property_name_p);

ecma_value_t ecma_op_object_find_own (ecma_value_t base_value, ecma_object_t *object_p, ecma_string_t *property_name_p);
ecma_value_t ecma_op_object_find (ecma_object_t *object_p, ecma_string_t *property_name_p);
ecma_value_t ecma_op_object_get (ecma_object_t *object_p, ecma_string_t *property_name_p);
ecma_value_t ecma_op_object_get_by_magic_id (ecma_object_t *object_p, lit_magic_string_id_t property_id);
ecma_value_t ecma_op_object_get_own_data_prop (ecma_object_t *object_p, ecma_string_t *property_name_p);

ecma_value_t ecma_op_object_put (ecma_object_t *object_p, ecma_string_t *property_name_p, ecma_value_t value, bool is_throw);
ecma_value_t ecma_op_object_delete (ecma_object_t *obj_p, ecma_string_t *property_name_p, bool is_throw);
ecma_value_t ecma_op_object_default_value (ecma_object_t *obj_p, ecma_preferred_type_hint_t hint);
ecma_value_t ecma_op_object_define_own_property (ecma_object_t *obj_p,
                                                 ecma_string_t *property_name_p,
                                                 const ecma_prop_descriptor_t *property_desc_p,
                                                 bool is_throw);
bool ecma_op_object_get_own_property_descriptor (ecma_object_t *object_p,
                                                 ecma_string_t *property_name_p,
                                                 ecma_prop_descriptor_t *prop_desc_p);

ecma_value_t ecma_op_object_has_instance (ecma_object_t *obj_p, ecma_value_t value);
bool ecma_op_object_is_prototype_of (ecma_object_t *base_p, ecma_object_t *target_p);

ecma_values_collection_t *ecma_op_object_get_property_names (ecma_object_t *obj_p,
                                                             bool is_array_indices_only,
                                                             bool is_enumerable_only,
                                                             bool is_with_prototype_chain);

lit_magic_string_id_t ecma_object_get_class_name (ecma_object_t *obj_p);
bool ecma_object_class_is (ecma_object_t *object_p, uint32_t class_id);
}

/* [[Put]] of a boxed float that the caller would free next; *moved_p tells
 * whether a new property kept the box itself (C++ linkage: not exported). */
ecma_value_t ecma_op_object_put_float (ecma_object_t *object_p,
                                       ecma_string_t *property_name_p,
                                       ecma_value_t value,
                                       bool is_throw,
                                       bool *moved_p);

/* C++ linkage: the array element fast paths share it, and it is not exported. */
bool ecma_op_object_find_index_on_chain (ecma_object_t *proto_p, uint32_t index, ecma_property_t **property_p);

/* The value lookup from an object along its chain with a given receiver
 * (C++ linkage: not exported). */
ecma_value_t ecma_op_object_find_along (ecma_value_t base_value,
                                        ecma_object_t *object_p,
                                        ecma_string_t *property_name_p,
                                        uint32_t max_depth);

#endif /* !ECMA_OBJECTS_H */
