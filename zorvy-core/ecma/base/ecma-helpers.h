/* Value runtime helpers: value-word tests, constructors, accessors, copies and releases. */
#ifndef ECMA_HELPERS_H
#define ECMA_HELPERS_H

#include "ecma-globals.h"
#include "ecma-helpers-string.h"
#include "ecma-property-hashmap.h"
#include "lit-magic-strings.h"

extern "C" {
/* Value-word tests. */
bool ecma_is_value_direct (ecma_value_t value);
bool ecma_is_value_simple (ecma_value_t value);
bool ecma_is_value_empty (ecma_value_t value);
bool ecma_is_value_undefined (ecma_value_t value);
bool ecma_is_value_null (ecma_value_t value);
bool ecma_is_value_boolean (ecma_value_t value);
bool ecma_is_value_true (ecma_value_t value);
bool ecma_is_value_false (ecma_value_t value);
bool ecma_is_value_found (ecma_value_t value);
/* A hole is a missing element, not an element set to undefined: in ECMAScript `0 in [,]` is false
   while `0 in [undefined]` is true. Test for it before a stored element is handed to a script. */
bool ecma_is_value_array_hole (ecma_value_t value);
bool ecma_is_value_integer_number (ecma_value_t value);
bool ecma_are_values_integer_numbers (ecma_value_t first_value, ecma_value_t second_value);
bool ecma_is_value_float_number (ecma_value_t value);
/* Numbers have two representations, integer and float, but scripts see one number type, so code
   that accepts any number needs this test and not either narrower one. */
bool ecma_is_value_number (ecma_value_t value);
bool ecma_is_value_string (ecma_value_t value);
bool ecma_is_value_direct_string (ecma_value_t value);
bool ecma_is_value_object (ecma_value_t value);
bool ecma_is_value_error_reference (ecma_value_t value);
bool ecma_is_value_collection_chunk (ecma_value_t value);
void ecma_check_value_type_is_spec_defined (ecma_value_t value);

/* Constructors; none of them takes a reference of what the word names. */
ecma_value_t ecma_make_boolean_value (bool boolean_value);
/* An integer has neither a fraction nor a negative zero, so 0.5 and -0 have to go through
   ecma_make_number_value. */
ecma_value_t ecma_make_integer_value (ecma_integer_value_t integer_value);
ecma_value_t ecma_make_nan_value (void);
ecma_value_t ecma_make_number_value (ecma_number_t ecma_number);
ecma_value_t ecma_make_int32_value (int32_t int32_number);
/* Kept apart from the int32 form because the same 32 bits mean different numbers: 0xFFFFFFFF is -1
   as int32_t but 4294967295 as uint32_t. */
ecma_value_t ecma_make_uint32_value (uint32_t uint32_number);
/* As no reference is taken, the string must stay referenced for as long as the word is in use.
   Releasing the word uses up a reference that the caller must already own. */
ecma_value_t ecma_make_string_value (const ecma_string_t *ecma_string_p);
ecma_value_t ecma_make_magic_string_value (lit_magic_string_id_t id);
ecma_value_t ecma_make_object_value (const ecma_object_t *object_p);
ecma_value_t ecma_make_error_reference_value (const ecma_error_ref_t *error_ref_p);
ecma_value_t ecma_make_collection_chunk_value (const ecma_value_t *collection_chunk_p);

/* Accessors; each checks the kind of the word. */
ecma_integer_value_t ecma_get_integer_from_value (ecma_value_t value);
ecma_number_t ecma_get_float_from_value (ecma_value_t value);
ecma_number_t ecma_get_number_from_value (ecma_value_t value);
ecma_string_t *ecma_get_string_from_value (ecma_value_t value);
ecma_object_t *ecma_get_object_from_value (ecma_value_t value);
ecma_error_ref_t *ecma_get_error_reference_from_value (ecma_value_t value);
ecma_value_t *ecma_get_collection_chunk_from_value (ecma_value_t value);
/* The word is passed by value, so the caller's variable keeps its old boolean unless the result is
   stored back. */
ecma_value_t ecma_invert_boolean_value (ecma_value_t value);

/* Owned copies and their release. */
ecma_value_t ecma_copy_value (ecma_value_t value);
ecma_value_t ecma_fast_copy_value (ecma_value_t value);
/* Pair this with ecma_free_value_if_not_object. An object copied this way gains no reference, so a
   plain ecma_free_value would drop one that belongs to somebody else. */
ecma_value_t ecma_copy_value_if_not_object (ecma_value_t value);
void ecma_free_value (ecma_value_t value);
void ecma_fast_free_value (ecma_value_t value);
void ecma_free_value_if_not_object (ecma_value_t value);

/* Slots updated in place. */
ecma_value_t ecma_update_float_number (ecma_value_t float_value, ecma_number_t new_number);
/* The slot is passed by address so that the caller's storage itself changes.
   ecma_update_float_number instead takes and returns a word, so its result must be written back. */
void ecma_value_assign_value (ecma_value_t *value_p, ecma_value_t ecma_value);
void ecma_value_assign_number (ecma_value_t *value_p, ecma_number_t ecma_number);

/* The magic string of the typeof result. */
lit_magic_string_id_t ecma_get_typeof_lit_id (ecma_value_t value);
}

/* ------------------------------------ objects and lexical environments */

extern "C" {
ecma_object_t *ecma_create_object (ecma_object_t *prototype_object_p, size_t ext_object_size, ecma_object_kind_t type);
ecma_object_t *
ecma_create_object_null_on_error (ecma_object_t *prototype_object_p, size_t ext_object_size, ecma_object_kind_t type);
ecma_object_t *ecma_create_decl_lex_env (ecma_object_t *outer_lexical_environment_p);
ecma_object_t *ecma_create_object_lex_env (ecma_object_t *outer_lexical_environment_p,
                                           ecma_object_t *binding_obj_p,
                                           bool provide_this);

/* Objects and lexical environments share one C type, so the compiler cannot tell them apart.
   Settle this question before calling ecma_get_object_type or ecma_get_lex_env_type, each of which
   suits only one of the two. */
bool ecma_is_lexical_environment (const ecma_object_t *object_p);
bool ecma_get_object_extensible (const ecma_object_t *object_p);
/* Either state can be passed, yet in ECMAScript an object that has become non-extensible never
   becomes extensible again. */
void ecma_set_object_extensible (ecma_object_t *object_p, bool is_extensible);
ecma_object_kind_t ecma_get_object_type (const ecma_object_t *object_p);
ecma_object_t *ecma_get_object_prototype (const ecma_object_t *object_p);
bool ecma_get_object_is_builtin (const ecma_object_t *object_p);
void ecma_set_object_is_builtin (ecma_object_t *object_p);
uint8_t ecma_get_object_builtin_id (ecma_object_t *object_p);
ecma_lex_env_kind_t ecma_get_lex_env_type (const ecma_object_t *object_p);
ecma_object_t *ecma_get_lex_env_outer_reference (const ecma_object_t *object_p);
ecma_property_list_header_t *ecma_get_property_list (const ecma_object_t *object_p);
/* This and the binding object belong to environments made by ecma_create_object_lex_env; a
   declarative one is created from an outer reference alone and has neither. */
bool ecma_get_lex_env_provide_this (const ecma_object_t *object_p);
ecma_object_t *ecma_get_lex_env_binding_object (const ecma_object_t *object_p);
}

/* Whether an object or a lexical environment is an array, without a call:
 * an environment's kind bits never read as the array kind. */
static inline bool
ecma_object_is_array (const ecma_object_t *object_p)
{
  static_assert (((ECMA_OBJECT_FLAG_BUILT_IN_OR_LEXICAL_ENV | ECMA_LEXICAL_ENVIRONMENT_TYPE_START) & ECMA_OBJECT_TYPE_MASK)
                 > ECMA_OBJECT_TYPE_ARRAY);
  return (object_p->type_flags_refs & ECMA_OBJECT_TYPE_MASK) == ECMA_OBJECT_TYPE_ARRAY;
}

/* The built-in part of a built-in object: after the class or array part for
 * those kinds, else directly after the header. */
static inline ecma_builtin_obj_info_t *
ecma_get_object_builtin_info (ecma_object_t *object_p)
{
  /* The cast checks nothing: the caller must already know that the object is a built-in allocated
     with the extended layout. */
  ecma_object_ext_t *ext_object_p = (ecma_object_ext_t *) object_p;
  /* The type shares this field with other bits, so it must be masked out before it is compared. */
  const uint32_t type = object_p->type_flags_refs & ECMA_OBJECT_TYPE_MASK;

  /* These two kinds already use the space after the header for their own data, and writing
     built-in data there would overwrite it. Another kind with data of its own there would have to
     join this test if it can be built-in. */
  if (type == ECMA_OBJECT_TYPE_CLASS || type == ECMA_OBJECT_TYPE_ARRAY)
  {
    return ECMA_OBJECT_TAIL (ext_object_p, ecma_builtin_obj_info_t);
  }
  return &ext_object_p->u.builtin_info;
}

/* ------------------------------------------------------- stored properties */

extern "C" {
/* Two results come back because a property has two parts: the returned slot holds the value, while
   out_prop_p gives the ecma_property_t that the attribute functions below work on. */
ecma_property_slot_t *ecma_create_named_data_property (ecma_object_t *object_p,
                                                       ecma_string_t *name_p,
                                                       uint8_t prop_attributes,
                                                       ecma_property_t **out_prop_p);
/* ECMAScript gives accessors no writable attribute, only enumerable and configurable, and allows
   either the getter or the setter to be absent. */
ecma_property_slot_t *ecma_create_named_accessor_property (ecma_object_t *object_p,
                                                           ecma_string_t *name_p,
                                                           ecma_object_t *get_p,
                                                           ecma_object_t *set_p,
                                                           uint8_t prop_attributes,
                                                           ecma_property_t **out_prop_p);
ecma_property_t *ecma_find_named_property (ecma_object_t *object_p, ecma_string_t *name_p);
/* Only the slot is returned, so a caller that also needs the attributes should start from
   ecma_find_named_property. */
ecma_property_slot_t *ecma_get_named_data_property (ecma_object_t *object_p, ecma_string_t *name_p);
void ecma_free_property (ecma_object_t *object_p, zmem_cpointer_t name_cp, ecma_property_t *property_p);
void ecma_delete_property (ecma_object_t *object_p, ecma_property_slot_t *prop_value_p);
/* ECMAScript shortens an array from the highest index down and stops at an element that is not
   configurable. Going from length 10 to 3 with index 6 locked removes 9, 8 and 7 and leaves length
   7, so use the returned length instead of assuming new_length. */
uint32_t ecma_delete_array_properties (ecma_object_t *object_p, uint32_t new_length, uint32_t old_length);
void ecma_assert_object_contains_the_property (const ecma_object_t *object_p,
                                               const ecma_property_slot_t *prop_value_p,
                                               ecma_property_kind_t type);
/* No ecma_property_t is passed, so check ecma_is_property_writable beforehand where a script's
   assignment must respect it. */
void ecma_named_data_property_assign_value (ecma_object_t *object_p,
                                            ecma_property_slot_t *prop_value_p,
                                            ecma_value_t value);
ecma_object_t *ecma_get_named_accessor_property_getter (const ecma_property_slot_t *prop_value_p);
ecma_object_t *ecma_get_named_accessor_property_setter (const ecma_property_slot_t *prop_value_p);
/* Getter and setter are replaced separately, so redefining one half can leave the other as it was. */
void ecma_set_named_accessor_property_getter (ecma_object_t *object_p,
                                              ecma_property_slot_t *prop_value_p,
                                              ecma_object_t *getter_p);
void ecma_set_named_accessor_property_setter (ecma_object_t *object_p,
                                              ecma_property_slot_t *prop_value_p,
                                              ecma_object_t *setter_p);

bool ecma_is_property_writable (ecma_property_t property);
void ecma_set_property_writable_attr (ecma_property_t *property_p, bool is_writable);
bool ecma_is_property_enumerable (ecma_property_t property);
void ecma_set_property_enumerable_attr (ecma_property_t *property_p, bool is_enumerable);
bool ecma_is_property_configurable (ecma_property_t property);
void ecma_set_property_configurable_attr (ecma_property_t *property_p, bool is_configurable);
bool ecma_is_property_lcached (ecma_property_t *property_p);
void ecma_set_property_lcached (ecma_property_t *property_p, bool is_lcached);

/* Property descriptors. */
ecma_prop_descriptor_t ecma_make_empty_property_descriptor (void);
/* The descriptor structure is the caller's own, returned by value from
   ecma_make_empty_property_descriptor; what is released here is what its fields hold. */
void ecma_free_property_descriptor (ecma_prop_descriptor_t *prop_desc_p);

/* Error references: the records behind values with the error flag. */
ecma_value_t ecma_create_error_reference (ecma_value_t value, bool is_exception);
ecma_value_t ecma_create_error_reference_from_context (void);
ecma_value_t ecma_create_error_object_reference (ecma_object_t *object_p);
void ecma_ref_error_reference (ecma_error_ref_t *error_ref_p);
/* Balances one ecma_ref_error_reference or the reference held since creation. Do not touch the
   record afterwards unless another reference is known to remain. */
void ecma_deref_error_reference (ecma_error_ref_t *error_ref_p);
ecma_value_t ecma_clear_error_reference (ecma_value_t value, bool set_status_flag);

/* Compiled-code reference counts. */
void ecma_bytecode_ref (ecma_compiled_code_t *bytecode_p);
/* Each call must match one reference held on the code; the pointer may be stale once the caller's
   own reference is gone. */
void ecma_bytecode_deref (ecma_compiled_code_t *bytecode_p);
}

/* The stored own property of a direct string name, as ecma_find_named_property
 * finds it but without the lookup cache (C++ linkage: not exported). */
ecma_property_t *ecma_find_direct_property (ecma_object_t *object_p, ecma_string_t *name_p);

/* The same for an array index up to ECMA_DIRECT_STRING_MAX_IMM, whose name is a direct string. */
ecma_property_t *ecma_find_element_property (ecma_object_t *object_p, uint32_t index);

/* Lookups that step over more pairs than this ask for a hash map. */
#define ECMA_PROPERTY_HASHMAP_MINIMUM_STEPS 15u

/* Array elements are many and mostly visited once per pass of a loop:
 * entering each into the lookup cache would cost more than it saves and push
 * out the names that are read again and again.  Element access finds them
 * here instead, in the hash map or along the list, comparing the stored names
 * with the name's immediate only; so do the method names an array lacks,
 * whose walk along its elements would otherwise compare every name twice. */
static inline ZORVY_ATTR_ALWAYS_INLINE ecma_property_t *
ecma_find_direct_property_of (ecma_object_t *object_p, ecma_string_t *name_p)
{
  ecma_property_list_header_t *prop_iter_p =
    zmem_cp_get_or_null<ecma_property_list_header_t> (object_p->props_or_binding_cp);

  if (prop_iter_p == NULL)
  {
    return NULL;
  }

  if (prop_iter_p->types[0] == ECMA_PROPERTY_TYPE_HASHMAP)
  {
    if (ECMA_IS_DIRECT_STRING_WITH_TYPE (name_p, ECMA_DIRECT_STRING_INDEX_IMM))
    {
      return ecma_property_hashmap_find_index ((ecma_property_hashmap_block_t *) prop_iter_p,
                                               (uint32_t) ECMA_GET_DIRECT_STRING_VALUE (name_p));
    }

    zmem_cpointer_t property_name_cp;
    return ecma_property_hashmap_find ((ecma_property_hashmap_block_t *) prop_iter_p, name_p, &property_name_cp);
  }

  const zmem_cpointer_t name_cp = (zmem_cpointer_t) ECMA_GET_DIRECT_STRING_VALUE (name_p);
  const uint32_t name_kind = (uint32_t) ECMA_GET_DIRECT_STRING_TYPE (name_p) << ECMA_PROPERTY_NAME_KIND_SHIFT;
  ecma_property_t *property_p = NULL;
  uint32_t steps = 0;

  ZORVY_ASSERT (ECMA_PROPERTY_IS_PROPERTY_PAIR (prop_iter_p));

  do
  {
    ecma_property_pair_block_t *prop_pair_p = (ecma_property_pair_block_t *) prop_iter_p;

    if (prop_pair_p->names_cp[0] == name_cp && (prop_iter_p->types[0] & ECMA_PROPERTY_NAME_KIND_MASK) == name_kind)
    {
      property_p = prop_iter_p->types + 0;
      break;
    }

    if (prop_pair_p->names_cp[1] == name_cp && (prop_iter_p->types[1] & ECMA_PROPERTY_NAME_KIND_MASK) == name_kind)
    {
      property_p = prop_iter_p->types + 1;
      break;
    }

    steps++;

    const zmem_cpointer_t next_cp = prop_iter_p->next_item_cp; /* tested as a word: a decompressed one is never null */

    if (next_cp == ZMEM_CP_NULL)
    {
      break;
    }

    prop_iter_p = zmem_cp_get<ecma_property_list_header_t> (next_cp);
  } while (true);

  if (steps > ECMA_PROPERTY_HASHMAP_MINIMUM_STEPS)
  {
    ecma_property_hashmap_create (object_p);
  }

  return property_p;
}

/* The element walk inline, for the interpreter's element read: a call costs
 * about as much as the walk along a short array. */
static inline ZORVY_ATTR_ALWAYS_INLINE ecma_property_t *
ecma_find_element_property_inline (ecma_object_t *object_p, uint32_t index)
{
  ZORVY_ASSERT (index <= ECMA_DIRECT_STRING_MAX_IMM);

  return ecma_find_direct_property_of (object_p, ECMA_CREATE_DIRECT_STRING (ECMA_DIRECT_STRING_INDEX_IMM, index));
}

/* ecma_find_named_property after its look into the lookup cache missed (C++
 * linkage: not exported). */
ecma_property_t *ecma_find_named_property_in_list (ecma_object_t *object_p, ecma_string_t *name_p);

/* Native handles and native pointers: host data in hidden properties. */
extern "C" {
/* The id selects the hidden property, and the last argument carries either a free callback or a
   type info pointer, which lets handles and native pointers share one routine. */
bool ecma_native_property_attach (ecma_object_t *object_p,
                                  lit_magic_string_id_t id,
                                  void *native_data,
                                  ecma_native_cb_or_info_t cb_or_info);
bool ecma_create_native_handle_property (ecma_object_t *object_p, uintptr_t handle, zorvy_handle_free_cb_t free_cb);
bool ecma_create_native_pointer_property (ecma_object_t *object_p, void *native_p, const zorvy_native_type_t *info_p);
ecma_native_record_t *ecma_get_native_pointer_value (ecma_object_t *object_p, lit_magic_string_id_t id);
/* Receives the property alone, with no id to check against, so the caller must make sure that it
   is one of the hidden native ones. */
void ecma_free_native_pointer (ecma_property_t *property_p);
}

#endif /* !ECMA_HELPERS_H */
