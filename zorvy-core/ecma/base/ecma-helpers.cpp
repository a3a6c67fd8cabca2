/* Objects and lexical environments, their stored properties, error references and code reference counts.
 *
 * An object is a fixed header (kind and flags with its reference count, the
 * collector's chain link, the prototype or outer environment, the head of its
 * property list), optionally followed by the extended part of its kind.  The
 * properties form a singly linked list of pair blocks, newest first: a pair
 * holds two property slots, each a type-and-attribute byte, the stored name
 * (a direct string immediate or a heap string's compressed pointer) and the
 * value or the accessor pair.  A new property goes into a free slot of the
 * first pair or into a new pair at the head, so listing the pairs backwards
 * gives the order of creation.  Finding a name asks, in order, the lookup
 * cache (the two most recent properties per row of a small static table), the
 * object's hash map when it has one, and the list; a lookup that walks a long
 * list asks for a map.  Deleting a property empties its slot, found through
 * the map where there is one; a pair with both slots empty leaves the list at
 * once when the list is walked to it, and otherwise (found through the map,
 * with no link to the pair before it) when it comes first, when the map is
 * built again, or when the collector next visits the object. */
#include "ecma-helpers.h"

#include <string.h>

#include "ecma-helpers-string.h"
#include "ecma-helpers-inline.h"

#include "byte-code.h"
#include "ecma-alloc.h"
#include "ecma-gc.h"
#include "ecma-lcache.h"
#include "ecma-property-hashmap.h"
#include "ecma-ref-overflow.h"

/* ------------------------------------ objects and lexical environments */

/* Fills the header of a new object and zeroes its extended part. */
static ecma_object_t *
ecma_init_new_object (ecma_object_t *new_object_p,
                      ecma_object_t *prototype_object_p,
                      size_t ext_object_size,
                      ecma_object_kind_t type)
{
  if (ext_object_size > 0)
  {
    /* Nothing of the part is left undefined if a collection sees it before the creator fills it. */
    memset ((uint8_t *) new_object_p + sizeof (ecma_object_t), 0, ext_object_size - sizeof (ecma_object_t));
  }

  new_object_p->type_flags_refs = (uint16_t) (type | ECMA_OBJECT_FLAG_CAN_EXTEND);
  new_object_p->props_or_binding_cp = ZMEM_CP_NULL;
  new_object_p->proto_or_outer_cp = zmem_cp_set_or_null (prototype_object_p);

  ecma_init_gc_info (new_object_p);
  return new_object_p;
}

extern "C" ecma_object_t *
ecma_create_object (ecma_object_t *prototype_object_p, size_t ext_object_size, ecma_object_kind_t type)
{
  ZORVY_ASSERT (type <= ECMA_OBJECT_TYPE__MAX);
  ZORVY_ASSERT (ext_object_size == 0 || ext_object_size > sizeof (ecma_object_t));

  ecma_object_t *new_object_p = (ext_object_size > 0) ? ecma_alloc_extended_object (ext_object_size) : ecma_alloc_object ();
  return ecma_init_new_object (new_object_p, prototype_object_p, ext_object_size, type);
}

/* ecma_create_object of an extended object whose size a script or the host
 * chose: NULL, after the collector has freed what it could, when the heap
 * cannot hold it. */
extern "C" ecma_object_t *
ecma_create_object_null_on_error (ecma_object_t *prototype_object_p, size_t ext_object_size, ecma_object_kind_t type)
{
  ZORVY_ASSERT (type <= ECMA_OBJECT_TYPE__MAX);
  ZORVY_ASSERT (ext_object_size > sizeof (ecma_object_t));

  ecma_object_t *new_object_p = (ecma_object_t *) zmem_heap_alloc_block_null_on_error (ext_object_size);

  if (new_object_p == NULL)
  {
    return NULL;
  }
  return ecma_init_new_object (new_object_p, prototype_object_p, ext_object_size, type);
}

extern "C" ecma_object_t *
ecma_create_decl_lex_env (ecma_object_t *outer_lexical_environment_p)
{
  ZORVY_ASSERT (outer_lexical_environment_p == NULL || ecma_is_lexical_environment (outer_lexical_environment_p));

  ecma_object_t *new_lexical_environment_p = ecma_alloc_object ();

  // A lexical environment is marked by the flag that means "built-in" on an ordinary object,
  // together with a type number from ECMA_LEXICAL_ENVIRONMENT_TYPE_START upwards. The extensible
  // flag is not set, as it has no meaning here.
  new_lexical_environment_p->type_flags_refs =
    (uint16_t) (ECMA_OBJECT_FLAG_BUILT_IN_OR_LEXICAL_ENV | ECMA_LEXICAL_ENVIRONMENT_DECLARATIVE);
  new_lexical_environment_p->props_or_binding_cp = ZMEM_CP_NULL;
  new_lexical_environment_p->proto_or_outer_cp = zmem_cp_set_or_null (outer_lexical_environment_p);

  ecma_init_gc_info (new_lexical_environment_p);
  return new_lexical_environment_p;
}

extern "C" ecma_object_t *
ecma_create_object_lex_env (ecma_object_t *outer_lexical_environment_p, ecma_object_t *binding_obj_p, bool provide_this)
{
  ZORVY_ASSERT (binding_obj_p != NULL && !ecma_is_lexical_environment (binding_obj_p));
  ZORVY_ASSERT (outer_lexical_environment_p == NULL || ecma_is_lexical_environment (outer_lexical_environment_p));

  ecma_object_t *new_lexical_environment_p = ecma_alloc_object ();

  const uint32_t type =
    provide_this ? ECMA_LEXICAL_ENVIRONMENT_THIS_OBJECT_BOUND : ECMA_LEXICAL_ENVIRONMENT_OBJECT_BOUND;

  new_lexical_environment_p->type_flags_refs = (uint16_t) (ECMA_OBJECT_FLAG_BUILT_IN_OR_LEXICAL_ENV | type);
  new_lexical_environment_p->props_or_binding_cp = zmem_compress_pointer_inline (binding_obj_p);
  new_lexical_environment_p->proto_or_outer_cp = zmem_cp_set_or_null (outer_lexical_environment_p);

  ecma_init_gc_info (new_lexical_environment_p);
  return new_lexical_environment_p;
}

extern "C" bool
ecma_is_lexical_environment (const ecma_object_t *object_p)
{
  ZORVY_ASSERT (object_p != NULL);

  // The flag lies above the type bits, so one comparison checks both. Without the flag the number
  // is too small whatever the type is, and a built-in object has the flag but a type below the
  // start value.
  const uint32_t full_type = object_p->type_flags_refs & ECMA_OBJECT_KIND_AND_ENV_MASK;
  return full_type >= (ECMA_OBJECT_FLAG_BUILT_IN_OR_LEXICAL_ENV | ECMA_LEXICAL_ENVIRONMENT_TYPE_START);
}

extern "C" bool
ecma_get_object_extensible (const ecma_object_t *object_p)
{
  ZORVY_ASSERT (object_p != NULL);
  ZORVY_ASSERT (!ecma_is_lexical_environment (object_p));

  return (object_p->type_flags_refs & ECMA_OBJECT_FLAG_CAN_EXTEND) != 0;
}

extern "C" void
ecma_set_object_extensible (ecma_object_t *object_p, bool is_extensible)
{
  ZORVY_ASSERT (object_p != NULL);
  ZORVY_ASSERT (!ecma_is_lexical_environment (object_p));

  if (is_extensible)
  {
    object_p->type_flags_refs = (uint16_t) (object_p->type_flags_refs | ECMA_OBJECT_FLAG_CAN_EXTEND);
  }
  else
  {
    // Clears one bit and keeps the type, the other flags and the reference count that share this
    // word.
    object_p->type_flags_refs = (uint16_t) (object_p->type_flags_refs & ~ECMA_OBJECT_FLAG_CAN_EXTEND);
  }
}

extern "C" ecma_object_kind_t
ecma_get_object_type (const ecma_object_t *object_p)
{
  ZORVY_ASSERT (object_p != NULL);
  ZORVY_ASSERT (!ecma_is_lexical_environment (object_p));

  return (ecma_object_kind_t) (object_p->type_flags_refs & ECMA_OBJECT_TYPE_MASK);
}

extern "C" ecma_object_t *
ecma_get_object_prototype (const ecma_object_t *object_p)
{
  ZORVY_ASSERT (object_p != NULL);
  ZORVY_ASSERT (!ecma_is_lexical_environment (object_p));

  // The same field holds the outer environment when the object is a lexical environment, which is
  // why the assertion above matters. NULL means the end of the prototype chain.
  return zmem_cp_get_or_null<ecma_object_t> (object_p->proto_or_outer_cp);
}

extern "C" bool
ecma_get_object_is_builtin (const ecma_object_t *object_p)
{
  ZORVY_ASSERT (object_p != NULL);
  ZORVY_ASSERT (!ecma_is_lexical_environment (object_p));

  // The flag alone would also be set for a lexical environment, so the answer is right only
  // because the assertion has ruled those out.
  return (object_p->type_flags_refs & ECMA_OBJECT_FLAG_BUILT_IN_OR_LEXICAL_ENV) != 0;
}

extern "C" void
ecma_set_object_is_builtin (ecma_object_t *object_p)
{
  ZORVY_ASSERT (object_p != NULL);
  ZORVY_ASSERT (!(object_p->type_flags_refs & ECMA_OBJECT_FLAG_BUILT_IN_OR_LEXICAL_ENV));
  // With a type number at or above the start value, setting the flag would make
  // ecma_is_lexical_environment take the object for an environment.
  ZORVY_ASSERT ((object_p->type_flags_refs & ECMA_OBJECT_TYPE_MASK) < ECMA_LEXICAL_ENVIRONMENT_TYPE_START);

  object_p->type_flags_refs = (uint16_t) (object_p->type_flags_refs | ECMA_OBJECT_FLAG_BUILT_IN_OR_LEXICAL_ENV);
}

extern "C" uint8_t
ecma_get_object_builtin_id (ecma_object_t *object_p)
{
  if (!ecma_get_object_is_builtin (object_p))
  {
    // The number of built-ins is one past the last valid id, so it can match no real one. The
    // built-in info is read only for objects that have it.
    return (uint8_t) ZCONTEXT_BUILTIN_OBJECT_COUNT;
  }

  return ecma_get_object_builtin_info (object_p)->builtin_id;
}

extern "C" ecma_lex_env_kind_t
ecma_get_lex_env_type (const ecma_object_t *object_p)
{
  ZORVY_ASSERT (object_p != NULL);
  ZORVY_ASSERT (ecma_is_lexical_environment (object_p));

  return (ecma_lex_env_kind_t) (object_p->type_flags_refs & ECMA_OBJECT_TYPE_MASK);
}

extern "C" ecma_object_t *
ecma_get_lex_env_outer_reference (const ecma_object_t *object_p)
{
  ZORVY_ASSERT (object_p != NULL);
  ZORVY_ASSERT (ecma_is_lexical_environment (object_p));

  return zmem_cp_get_or_null<ecma_object_t> (object_p->proto_or_outer_cp);
}

extern "C" ecma_property_list_header_t *
ecma_get_property_list (const ecma_object_t *object_p)
{
  ZORVY_ASSERT (object_p != NULL);
  ZORVY_ASSERT (!ecma_is_lexical_environment (object_p)
                || ecma_get_lex_env_type (object_p) == ECMA_LEXICAL_ENVIRONMENT_DECLARATIVE);

  // NULL means that there are no properties. Otherwise the first item may be a hash map instead of
  // a pair, so callers must check types[0] before treating it as one.
  return zmem_cp_get_or_null<ecma_property_list_header_t> (object_p->props_or_binding_cp);
}

extern "C" bool
ecma_get_lex_env_provide_this (const ecma_object_t *object_p)
{
  ZORVY_ASSERT (object_p != NULL);
  ZORVY_ASSERT (ecma_is_lexical_environment (object_p)
                && (ecma_get_lex_env_type (object_p) == ECMA_LEXICAL_ENVIRONMENT_OBJECT_BOUND
                    || ecma_get_lex_env_type (object_p) == ECMA_LEXICAL_ENVIRONMENT_THIS_OBJECT_BOUND));

  return ecma_get_lex_env_type (object_p) == ECMA_LEXICAL_ENVIRONMENT_THIS_OBJECT_BOUND;
}

extern "C" ecma_object_t *
ecma_get_lex_env_binding_object (const ecma_object_t *object_p)
{
  ZORVY_ASSERT (object_p != NULL);
  ZORVY_ASSERT (ecma_is_lexical_environment (object_p)
                && (ecma_get_lex_env_type (object_p) == ECMA_LEXICAL_ENVIRONMENT_OBJECT_BOUND
                    || ecma_get_lex_env_type (object_p) == ECMA_LEXICAL_ENVIRONMENT_THIS_OBJECT_BOUND));

  // ecma_create_object_lex_env requires a binding object, so the link is never null and the plain
  // decompression is enough.
  return zmem_cp_get<ecma_object_t> (object_p->props_or_binding_cp);
}

/* ------------------------------------------------------- stored properties */

/* The first item of a property list without the accessor's kind check:
 * objects and declarative environments alike. */
static inline ecma_property_list_header_t *
ecma_property_list_first (const ecma_object_t *object_p)
{
  // An object-bound environment keeps its binding object in this field, and its bytes would be
  // read here as a property list. Callers must not pass one.
  return zmem_cp_get_or_null<ecma_property_list_header_t> (object_p->props_or_binding_cp);
}

/* Stores a new property; the name must not exist yet.  A fresh pair takes
 * the property in slot 1 and keeps slot 0 for the next one. */
static ecma_property_slot_t *
ecma_create_property (ecma_object_t *object_p,
                      ecma_string_t *name_p,
                      uint8_t type_and_flags,
                      ecma_property_slot_t value,
                      ecma_property_t **out_prop_p)
{
  static_assert (ECMA_PROPERTY_PAIR_ITEM_COUNT == 2);

  /* A lookup during a collection below may note the miss again, but every
   * collection ends by dropping all misses. */
  ecma_lcache_miss_drop (object_p, name_p);

  /* Taking the name's reference and allocating the pair may both collect,
   * and a collection may drop the hash map: the list is read after them. */
  ecma_property_t name_type;
  const zmem_cpointer_t name_cp = ECMA_IS_DIRECT_STRING (name_p) ? ecma_direct_string_to_property_name (name_p, &name_type)
                                                                 : ecma_string_to_property_name (name_p, &name_type);

  if (ZORVY_UNLIKELY (object_p->type_flags_refs & ECMA_OBJECT_FLAG_BUILT_IN_OR_LEXICAL_ENV)
      && name_type == (ECMA_DIRECT_STRING_INDEX_IMM << ECMA_PROPERTY_NAME_KIND_SHIFT))
  {
    /* Element stores trust the prototypes they inherit from while this is clear. */
    ZORVY_CONTEXT (ecma_status_word) |= ECMA_STATUS_BUILTIN_HAS_INDEX;
  }

  ecma_property_list_header_t *first_property_p = ecma_property_list_first (object_p);
  bool has_hashmap = false;

  if (first_property_p != NULL && first_property_p->types[0] == ECMA_PROPERTY_TYPE_HASHMAP)
  {
    first_property_p = zmem_cp_get_or_null<ecma_property_list_header_t> (first_property_p->next_item_cp);
    has_hashmap = true;
  }

  if (first_property_p != NULL)
  {
    ZORVY_ASSERT (ECMA_PROPERTY_IS_PROPERTY_PAIR (first_property_p));

    if (first_property_p->types[0] == ECMA_PROPERTY_TYPE_DELETED)
    {
      ecma_property_pair_block_t *first_pair_p = (ecma_property_pair_block_t *) first_property_p;

      first_pair_p->names_cp[0] = name_cp;
      first_property_p->types[0] = (ecma_property_t) (type_and_flags | name_type);
      first_pair_p->values[0] = value;

      ecma_property_t *property_p = first_property_p->types + 0;
      ZORVY_ASSERT (ECMA_PROPERTY_VALUE_PTR (property_p) == first_pair_p->values + 0);

      if (out_prop_p != NULL)
      {
        *out_prop_p = property_p;
      }

      if (has_hashmap)
      {
        ecma_property_hashmap_insert (object_p, name_p, first_pair_p, 0);
      }

      return first_pair_p->values + 0;
    }
  }

  ecma_property_pair_block_t *new_pair_p = ecma_alloc_property_pair ();

  new_pair_p->names_cp[1] = name_cp;
  new_pair_p->header.types[1] = (ecma_property_t) (type_and_flags | name_type);
  new_pair_p->values[1] = value;

  new_pair_p->header.types[0] = ECMA_PROPERTY_TYPE_DELETED;
  new_pair_p->names_cp[0] = ECMA_PROPERTY_DELETED_NAME;
  new_pair_p->values[0].value = ECMA_VALUE_UNDEFINED;

  ecma_property_list_header_t *list_head_p = ecma_property_list_first (object_p);
  has_hashmap = list_head_p != NULL && list_head_p->types[0] == ECMA_PROPERTY_TYPE_HASHMAP;

  if (has_hashmap)
  {
    new_pair_p->header.next_item_cp = list_head_p->next_item_cp;
    list_head_p->next_item_cp = zmem_compress_pointer_inline (new_pair_p);
  }
  else
  {
    new_pair_p->header.next_item_cp = object_p->props_or_binding_cp;
    object_p->props_or_binding_cp = zmem_compress_pointer_inline (new_pair_p);
  }

  ecma_property_t *property_p = new_pair_p->header.types + 1;
  ZORVY_ASSERT (ECMA_PROPERTY_VALUE_PTR (property_p) == new_pair_p->values + 1);

  if (out_prop_p != NULL)
  {
    *out_prop_p = property_p;
  }

  if (has_hashmap)
  {
    ecma_property_hashmap_insert (object_p, name_p, new_pair_p, 1);
  }

  return new_pair_p->values + 1;
}

extern "C" ecma_property_slot_t *
ecma_create_named_data_property (ecma_object_t *object_p,
                                 ecma_string_t *name_p,
                                 uint8_t prop_attributes,
                                 ecma_property_t **out_prop_p)
{
  ZORVY_ASSERT (object_p != NULL && name_p != NULL);
#if ZORVY_DEEP_CHECKS
  ZORVY_ASSERT (ecma_find_named_property (object_p, name_p) == NULL); /* a lookup: checked builds only */
#endif /* ZORVY_DEEP_CHECKS */
  ZORVY_ASSERT ((prop_attributes & ~ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE) == 0);

  ecma_property_slot_t value;
  value.value = ECMA_VALUE_UNDEFINED;

  return ecma_create_property (object_p,
                               name_p,
                               (uint8_t) (ECMA_PROPERTY_TYPE_NAMEDDATA | prop_attributes),
                               value,
                               out_prop_p);
}

extern "C" ecma_property_slot_t *
ecma_create_named_accessor_property (ecma_object_t *object_p,
                                     ecma_string_t *name_p,
                                     ecma_object_t *get_p,
                                     ecma_object_t *set_p,
                                     uint8_t prop_attributes,
                                     ecma_property_t **out_prop_p)
{
  ZORVY_ASSERT (object_p != NULL && name_p != NULL);
#if ZORVY_DEEP_CHECKS
  ZORVY_ASSERT (ecma_find_named_property (object_p, name_p) == NULL); /* a lookup: checked builds only */
#endif /* ZORVY_DEEP_CHECKS */
  ZORVY_ASSERT ((prop_attributes & ~ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE) == 0);

  ecma_accessor_pair_t *getter_setter_pair_p = ecma_alloc_getter_setter_pointers ();
  getter_setter_pair_p->getter_cp = zmem_cp_set_or_null (get_p);
  getter_setter_pair_p->setter_cp = zmem_cp_set_or_null (set_p);

  ecma_property_slot_t value;
  value.accessor_pair_cp = zmem_compress_pointer_inline (getter_setter_pair_p);

  return ecma_create_property (object_p,
                               name_p,
                               (uint8_t) (ECMA_PROPERTY_TYPE_NAMEDACCESSOR | prop_attributes),
                               value,
                               out_prop_p);
}

extern "C" ecma_property_t *
ecma_find_named_property (ecma_object_t *object_p, ecma_string_t *name_p)
{
  ZORVY_ASSERT (object_p != NULL);
  ZORVY_ASSERT (name_p != NULL);

  ecma_property_t *property_p = ecma_lcache_lookup_inline (object_p, name_p);

  if (property_p != NULL)
  {
    return property_p;
  }

  return ecma_find_named_property_in_list (object_p, name_p);
}

/* The list (or hash map) search of ecma_find_named_property, for a caller
 * whose own look into the lookup cache has just missed. */
ecma_property_t *
ecma_find_named_property_in_list (ecma_object_t *object_p, ecma_string_t *name_p)
{
  ecma_property_t *property_p = NULL;
  ecma_property_list_header_t *prop_iter_p = ecma_property_list_first (object_p);

  if (prop_iter_p == NULL)
  {
    return NULL;
  }

  zmem_cpointer_t property_name_cp = ZMEM_CP_NULL;

  if (prop_iter_p->types[0] == ECMA_PROPERTY_TYPE_HASHMAP)
  {
    property_p =
      ecma_property_hashmap_find ((ecma_property_hashmap_block_t *) prop_iter_p, name_p, &property_name_cp);

    if (property_p != NULL && !ecma_is_property_lcached (property_p))
    {
      ecma_lcache_insert (object_p, property_name_cp, property_p);
    }

    return property_p;
  }

  uint32_t steps = 0;
  lit_str_hash_t name_hash;

  if (ECMA_IS_DIRECT_STRING (name_p))
  {
    const uint32_t prop_name_type = (uint32_t) ECMA_GET_DIRECT_STRING_TYPE (name_p);
    const zmem_cpointer_t prop_name_cp = ECMA_GET_DIRECT_STRING_VALUE (name_p);

    name_hash = (lit_str_hash_t) (prop_name_type == ECMA_DIRECT_STRING_MAGIC_EX ? prop_name_cp + LIT_MAGIC_STRING__COUNT
                                                                                : prop_name_cp);

    ZORVY_ASSERT (prop_name_type > 0);

    do
    {
      ZORVY_ASSERT (ECMA_PROPERTY_IS_PROPERTY_PAIR (prop_iter_p));
      ecma_property_pair_block_t *prop_pair_p = (ecma_property_pair_block_t *) prop_iter_p;

      if (prop_pair_p->names_cp[0] == prop_name_cp && ECMA_PROPERTY_GET_NAME_TYPE (prop_iter_p->types[0]) == prop_name_type)
      {
        ZORVY_ASSERT (ECMA_PROPERTY_IS_NAMED_PROPERTY (prop_iter_p->types[0]));
        property_p = prop_iter_p->types + 0;
        property_name_cp = prop_name_cp;
        break;
      }

      if (prop_pair_p->names_cp[1] == prop_name_cp && ECMA_PROPERTY_GET_NAME_TYPE (prop_iter_p->types[1]) == prop_name_type)
      {
        ZORVY_ASSERT (ECMA_PROPERTY_IS_NAMED_PROPERTY (prop_iter_p->types[1]));
        property_p = prop_iter_p->types + 1;
        property_name_cp = prop_name_cp;
        break;
      }

      steps++;
      prop_iter_p = zmem_cp_get_or_null<ecma_property_list_header_t> (prop_iter_p->next_item_cp);
    } while (prop_iter_p != NULL);
  }
  else
  {
    /* Names of equal text have equal hashes: a differing hash settles most
     * names of the list without a call. */
    name_hash = name_p->text_hash;

    do
    {
      ZORVY_ASSERT (ECMA_PROPERTY_IS_PROPERTY_PAIR (prop_iter_p));
      ecma_property_pair_block_t *prop_pair_p = (ecma_property_pair_block_t *) prop_iter_p;

      /* A deleted slot has name kind 1, so only live heap names are compared. */
      if (ECMA_PROPERTY_GET_NAME_TYPE (prop_iter_p->types[0]) == ECMA_DIRECT_STRING_HEAP_NAME)
      {
        ecma_string_t *prop_name_p = zmem_cp_get<ecma_string_t> (prop_pair_p->names_cp[0]);

        if (prop_name_p == name_p
            || (prop_name_p->text_hash == name_hash && ecma_compare_ecma_non_direct_strings (prop_name_p, name_p)))
        {
          property_p = prop_iter_p->types + 0;
          property_name_cp = prop_pair_p->names_cp[0];
          break;
        }
      }

      if (ECMA_PROPERTY_GET_NAME_TYPE (prop_iter_p->types[1]) == ECMA_DIRECT_STRING_HEAP_NAME)
      {
        ecma_string_t *prop_name_p = zmem_cp_get<ecma_string_t> (prop_pair_p->names_cp[1]);

        if (prop_name_p == name_p
            || (prop_name_p->text_hash == name_hash && ecma_compare_ecma_non_direct_strings (prop_name_p, name_p)))
        {
          property_p = prop_iter_p->types + 1;
          property_name_cp = prop_pair_p->names_cp[1];
          break;
        }
      }

      steps++;
      prop_iter_p = zmem_cp_get_or_null<ecma_property_list_header_t> (prop_iter_p->next_item_cp);
    } while (prop_iter_p != NULL);
  }

  if (steps > ECMA_PROPERTY_HASHMAP_MINIMUM_STEPS)
  {
    ecma_property_hashmap_create (object_p);
  }

  /* Equal names have equal hashes: the stored name's is the one looked up. */
  if (property_p != NULL && !ecma_is_property_lcached (property_p))
  {
    ecma_lcache_insert_inline (object_p, property_name_cp, name_hash, property_p);
  }

  return property_p;
}

ecma_property_t *
ecma_find_direct_property (ecma_object_t *object_p, ecma_string_t *name_p)
{
  ZORVY_ASSERT (ECMA_IS_DIRECT_STRING (name_p) && ECMA_GET_DIRECT_STRING_TYPE (name_p) != ECMA_DIRECT_STRING_HEAP_NAME);

  return ecma_find_direct_property_of (object_p, name_p);
}

/* Elements get their own copy of the walk, with the name kind a constant. */
ecma_property_t *
ecma_find_element_property (ecma_object_t *object_p, uint32_t index)
{
  return ecma_find_element_property_inline (object_p, index);
}

// Only for properties known to exist and to hold data. A missing property or an accessor fails the
// assertion, so it cannot serve as a test for presence.
extern "C" ecma_property_slot_t *
ecma_get_named_data_property (ecma_object_t *object_p, ecma_string_t *name_p)
{
  ecma_property_t *property_p = ecma_find_named_property (object_p, name_p);

  ZORVY_ASSERT (property_p != NULL && ECMA_PROPERTY_GET_TYPE (*property_p) == ECMA_PROPERTY_TYPE_NAMEDDATA);

  return ECMA_PROPERTY_VALUE_PTR (property_p);
}

extern "C" void
ecma_free_property (ecma_object_t *object_p, zmem_cpointer_t name_cp, ecma_property_t *property_p)
{
  ZORVY_ASSERT (object_p != NULL && property_p != NULL);

  switch (ECMA_PROPERTY_GET_TYPE (*property_p))
  {
    case ECMA_PROPERTY_TYPE_NAMEDDATA:
    {
      if (ECMA_PROPERTY_GET_NAME_TYPE (*property_p) == ECMA_DIRECT_STRING_MAGIC_STD
          && (name_cp == LIT_INTERNAL_MAGIC_STRING_NATIVE_HANDLE || name_cp == LIT_INTERNAL_MAGIC_STRING_NATIVE_POINTER))
      {
        ecma_free_native_pointer (property_p);
        break;
      }

      const ecma_value_t value = ECMA_PROPERTY_VALUE_PTR (property_p)->value;

      if (!ecma_is_value_object (value)) /* a slot does not count the object it names */
      {
        ecma_free_value_inline (value); /* the collector frees every element of a dead array here */
      }
      break;
    }
    case ECMA_PROPERTY_TYPE_NAMEDACCESSOR:
    {
      ecma_dealloc_getter_setter_pointers (
        zmem_cp_get<ecma_accessor_pair_t> (ECMA_PROPERTY_VALUE_PTR (property_p)->accessor_pair_cp));
      break;
    }
    default:
    {
      ZORVY_UNREACHABLE ();
    }
  }

  /* The cache row is found through the name's hash: the name must still live. */
  if (ecma_is_property_lcached (property_p))
  {
    ecma_lcache_invalidate (object_p, name_cp, property_p);
  }

  if (ECMA_PROPERTY_GET_NAME_TYPE (*property_p) == ECMA_DIRECT_STRING_HEAP_NAME)
  {
    ecma_deref_ecma_string (zmem_cp_get<ecma_string_t> (name_cp));
  }
}

/* Marks a freed slot and unlinks its pair when the other slot is free too.
 * Returns true when the pair was freed. */
static bool
ecma_property_slot_clear (ecma_object_t *object_p,
                          ecma_property_list_header_t *prev_prop_p,
                          ecma_property_list_header_t *cur_prop_p,
                          uint32_t index)
{
  ecma_property_pair_block_t *prop_pair_p = (ecma_property_pair_block_t *) cur_prop_p;

  cur_prop_p->types[index] = ECMA_PROPERTY_TYPE_DELETED;
  prop_pair_p->names_cp[index] = ECMA_PROPERTY_DELETED_NAME;

  // With two slots per pair, 1 - index is always the other one. While it is still in use the pair
  // stays linked and its cleared slot is passed over.
  if (cur_prop_p->types[1 - index] != ECMA_PROPERTY_TYPE_DELETED)
  {
    return false;
  }

  // No predecessor means that the pair was the head of the list. When a hash map heads the list,
  // callers pass the map as the predecessor, so the map stays linked to the object.
  if (prev_prop_p == NULL)
  {
    object_p->props_or_binding_cp = cur_prop_p->next_item_cp;
  }
  else
  {
    prev_prop_p->next_item_cp = cur_prop_p->next_item_cp;
  }

  ecma_dealloc_property_pair (prop_pair_p);
  // After true the pair's memory is gone, so the caller must not read cur_prop_p again.
  return true;
}

/* The pair that holds a value slot.  Pairs are 8-aligned: value 0 sits on an
 * 8-byte boundary, value 1 four bytes above it. */
static inline ecma_property_pair_block_t *
ecma_property_pair_of_value (const ecma_property_slot_t *prop_value_p)
{
  const uintptr_t values_address = (uintptr_t) prop_value_p & ~(uintptr_t) (ZMEM_ALIGNMENT - 1);
  return (ecma_property_pair_block_t *) (values_address - offsetof (ecma_property_pair_block_t, values));
}

#if ZORVY_DEEP_CHECKS
/* Whether the pair is one of the list's: a walk, so for checked builds only. */
static bool
ecma_property_list_holds_pair (const ecma_object_t *object_p, const ecma_property_pair_block_t *pair_p)
{
  for (ecma_property_list_header_t *prop_iter_p = ecma_property_list_first (object_p); prop_iter_p != NULL;
       prop_iter_p = zmem_cp_get_or_null<ecma_property_list_header_t> (prop_iter_p->next_item_cp))
  {
    if (prop_iter_p == &pair_p->header)
    {
      return true;
    }
  }
  return false;
}
#endif /* ZORVY_DEEP_CHECKS */

/* With a map the pair comes from the slot's address and the map's probe
 * confirms that it is the object's, so nothing walks the list.  An emptied
 * pair has no link to the pair in front of it: it stays where it is (no walker
 * minds a pair without properties) until the map is rebuilt or dropped, or a
 * collection passes, unless it sits right behind the map. */
static void
ecma_delete_property_with_hashmap (ecma_object_t *object_p,
                                   ecma_property_list_header_t *hashmap_header_p,
                                   ecma_property_slot_t *prop_value_p)
{
  ecma_property_pair_block_t *prop_pair_p = ecma_property_pair_of_value (prop_value_p);
  ecma_property_list_header_t *cur_prop_p = &prop_pair_p->header;
  const uint32_t i = (uint32_t) (prop_value_p - prop_pair_p->values);

  ZORVY_ASSERT (i < ECMA_PROPERTY_PAIR_ITEM_COUNT);
  ZORVY_ASSERT (ECMA_PROPERTY_IS_PROPERTY_PAIR (cur_prop_p));
  ZORVY_ASSERT (ECMA_PROPERTY_GET_TYPE (cur_prop_p->types[i]) != ECMA_PROPERTY_TYPE_SPECIAL);
#if ZORVY_DEEP_CHECKS
  ZORVY_ASSERT (ecma_property_list_holds_pair (object_p, prop_pair_p));
#endif /* ZORVY_DEEP_CHECKS */

  const ecma_property_hashmap_delete_status hashmap_status =
    ecma_property_hashmap_delete (object_p, prop_pair_p->names_cp[i], cur_prop_p->types + i);

  ecma_free_property (object_p, prop_pair_p->names_cp[i], cur_prop_p->types + i);
  cur_prop_p->types[i] = ECMA_PROPERTY_TYPE_DELETED;
  prop_pair_p->names_cp[i] = ECMA_PROPERTY_DELETED_NAME;

  /* The first pair is never left empty: creation fills its slot 0. */
  ecma_property_list_header_t *first_p;

  while ((first_p = zmem_cp_get_or_null<ecma_property_list_header_t> (hashmap_header_p->next_item_cp)) != NULL
         && first_p->types[0] == ECMA_PROPERTY_TYPE_DELETED && first_p->types[1] == ECMA_PROPERTY_TYPE_DELETED)
  {
    hashmap_header_p->next_item_cp = first_p->next_item_cp;
    ecma_dealloc_property_pair ((ecma_property_pair_block_t *) first_p);
  }

  if (hashmap_status == ECMA_PROPERTY_HASHMAP_DELETE_RECREATE_HASHMAP)
  {
    ecma_property_hashmap_free (object_p);
    ecma_property_hashmap_create (object_p);
  }
}

extern "C" void
ecma_delete_property (ecma_object_t *object_p, ecma_property_slot_t *prop_value_p)
{
  ZORVY_ASSERT (object_p != NULL && prop_value_p != NULL);

  ecma_property_list_header_t *cur_prop_p = ecma_property_list_first (object_p);
  ecma_property_list_header_t *prev_prop_p = NULL;

  if (cur_prop_p != NULL && cur_prop_p->types[0] == ECMA_PROPERTY_TYPE_HASHMAP)
  {
    ecma_delete_property_with_hashmap (object_p, cur_prop_p, prop_value_p);
    return;
  }

  while (true)
  {
    ZORVY_ASSERT (cur_prop_p != NULL);
    ZORVY_ASSERT (ECMA_PROPERTY_IS_PROPERTY_PAIR (cur_prop_p));

    ecma_property_pair_block_t *prop_pair_p = (ecma_property_pair_block_t *) cur_prop_p;

    for (uint32_t i = 0; i < ECMA_PROPERTY_PAIR_ITEM_COUNT; i++)
    {
      if (prop_pair_p->values + i != prop_value_p)
      {
        continue;
      }

      ZORVY_ASSERT (ECMA_PROPERTY_GET_TYPE (cur_prop_p->types[i]) != ECMA_PROPERTY_TYPE_SPECIAL);

      ecma_free_property (object_p, prop_pair_p->names_cp[i], cur_prop_p->types + i);
      ecma_property_slot_clear (object_p, prev_prop_p, cur_prop_p, i);
      return;
    }

    prev_prop_p = cur_prop_p;
    cur_prop_p = zmem_cp_get_or_null<ecma_property_list_header_t> (cur_prop_p->next_item_cp);
  }
}

/* The stored element of an index, or NULL. */
static ecma_property_t *
ecma_find_index_property (ecma_object_t *object_p, uint32_t index)
{
  if (index <= ECMA_DIRECT_STRING_MAX_IMM) /* about to be deleted: no use caching it */
  {
    return ecma_find_element_property (object_p, index);
  }

  ecma_string_t *name_p = ecma_new_ecma_string_from_uint32 (index);
  ecma_property_t *property_p = ecma_find_named_property (object_p, name_p);

  ecma_deref_ecma_string (name_p);
  return property_p;
}

/* Shrinking by a few elements (a pop, a length one less) looks each index up
 * in the map instead of walking every element of a long array.  Deleting
 * from the top down, the first non-configurable element met is the highest
 * one and keeps the length above it, as if it had been searched for first;
 * each index is looked up once. */
static uint32_t
ecma_delete_array_properties_by_index (ecma_object_t *object_p, uint32_t new_length, uint32_t old_length)
{
  for (uint32_t index = old_length; index > new_length; index--)
  {
    ecma_property_t *property_p = ecma_find_index_property (object_p, index - 1);

    if (property_p == NULL)
    {
      continue;
    }

    if (!ecma_is_property_configurable (*property_p))
    {
      return index;
    }

    ecma_delete_property (object_p, ECMA_PROPERTY_VALUE_PTR (property_p));
  }

  return new_length;
}

extern "C" uint32_t
ecma_delete_array_properties (ecma_object_t *object_p, uint32_t new_length, uint32_t old_length)
{
  ZORVY_ASSERT (new_length < old_length);

  ecma_property_list_header_t *current_prop_p = ecma_property_list_first (object_p);
  ecma_property_list_header_t *prev_prop_p = NULL;
  ecma_property_hashmap_delete_status hashmap_status = ECMA_PROPERTY_HASHMAP_DELETE_NO_HASHMAP;

  if (current_prop_p != NULL && current_prop_p->types[0] == ECMA_PROPERTY_TYPE_HASHMAP)
  {
    const ecma_property_hashmap_block_t *hashmap_p = (const ecma_property_hashmap_block_t *) current_prop_p;

    if (old_length - new_length <= hashmap_p->slot_capacity - hashmap_p->unused_count)
    {
      return ecma_delete_array_properties_by_index (object_p, new_length, old_length);
    }

    prev_prop_p = current_prop_p;
    current_prop_p = zmem_cp_get_or_null<ecma_property_list_header_t> (current_prop_p->next_item_cp);
    hashmap_status = ECMA_PROPERTY_HASHMAP_DELETE_HAS_HASHMAP;
  }

  if (current_prop_p == NULL)
  {
    return new_length;
  }

  ecma_property_list_header_t *const first_pair_p = current_prop_p;

  /* A non-configurable element keeps the length above its index. */
  for (ecma_property_list_header_t *prop_iter_p = first_pair_p; prop_iter_p != NULL;
       prop_iter_p = zmem_cp_get_or_null<ecma_property_list_header_t> (prop_iter_p->next_item_cp))
  {
    ZORVY_ASSERT (ECMA_PROPERTY_IS_PROPERTY_PAIR (prop_iter_p));
    ecma_property_pair_block_t *prop_pair_p = (ecma_property_pair_block_t *) prop_iter_p;

    for (uint32_t i = 0; i < ECMA_PROPERTY_PAIR_ITEM_COUNT; i++)
    {
      if (ECMA_PROPERTY_IS_NAMED_PROPERTY (prop_iter_p->types[i])
          && !ecma_is_property_configurable (prop_iter_p->types[i]))
      {
        uint32_t index = ecma_string_get_property_index (prop_iter_p->types[i], prop_pair_p->names_cp[i]);

        if (index < old_length && index >= new_length)
        {
          new_length = index + 1;

          if (new_length == old_length)
          {
            return new_length;
          }
        }
      }
    }
  }

  current_prop_p = first_pair_p;

  while (current_prop_p != NULL)
  {
    ZORVY_ASSERT (ECMA_PROPERTY_IS_PROPERTY_PAIR (current_prop_p));
    ecma_property_pair_block_t *prop_pair_p = (ecma_property_pair_block_t *) current_prop_p;
    ecma_property_list_header_t *next_prop_p =
      zmem_cp_get_or_null<ecma_property_list_header_t> (current_prop_p->next_item_cp);
    bool pair_freed = false;

    for (uint32_t i = 0; i < ECMA_PROPERTY_PAIR_ITEM_COUNT && !pair_freed; i++)
    {
      if (!ECMA_PROPERTY_IS_NAMED_PROPERTY (current_prop_p->types[i])
          || !ecma_is_property_configurable (current_prop_p->types[i]))
      {
        continue;
      }

      uint32_t index = ecma_string_get_property_index (current_prop_p->types[i], prop_pair_p->names_cp[i]);

      if (index < old_length && index >= new_length)
      {
        if (hashmap_status == ECMA_PROPERTY_HASHMAP_DELETE_HAS_HASHMAP)
        {
          hashmap_status =
            ecma_property_hashmap_delete (object_p, prop_pair_p->names_cp[i], current_prop_p->types + i);
        }

        ecma_free_property (object_p, prop_pair_p->names_cp[i], current_prop_p->types + i);
        pair_freed = ecma_property_slot_clear (object_p, prev_prop_p, current_prop_p, i);
      }
    }

    if (!pair_freed)
    {
      prev_prop_p = current_prop_p;
    }
    current_prop_p = next_prop_p;
  }

  if (hashmap_status == ECMA_PROPERTY_HASHMAP_DELETE_RECREATE_HASHMAP)
  {
    ecma_property_hashmap_free (object_p);
    ecma_property_hashmap_create (object_p);
  }

  return new_length;
}

/* Checks that a value slot holds a property of the given kind and, in
 * checked builds, that its pair is one of the object's (a walk). */
extern "C" void
ecma_assert_object_contains_the_property (const ecma_object_t *object_p,
                                          const ecma_property_slot_t *prop_value_p,
                                          ecma_property_kind_t type)
{
  ecma_property_pair_block_t *prop_pair_p = ecma_property_pair_of_value (prop_value_p);
  const uint32_t index = (uint32_t) (prop_value_p - prop_pair_p->values);

  ZORVY_ASSERT (index < ECMA_PROPERTY_PAIR_ITEM_COUNT);
  ZORVY_ASSERT (ECMA_PROPERTY_IS_PROPERTY_PAIR (&prop_pair_p->header));
  ZORVY_ASSERT (ECMA_PROPERTY_GET_TYPE (prop_pair_p->header.types[index]) == type);
#if ZORVY_DEEP_CHECKS
  ZORVY_ASSERT (ecma_property_list_holds_pair (object_p, prop_pair_p));
#else /* !ZORVY_DEEP_CHECKS */
  ZORVY_UNUSED (object_p);
#endif /* ZORVY_DEEP_CHECKS */
}

extern "C" void
ecma_named_data_property_assign_value (ecma_object_t *object_p, ecma_property_slot_t *prop_value_p, ecma_value_t value)
{
  ecma_assert_object_contains_the_property (object_p, prop_value_p, ECMA_PROPERTY_TYPE_NAMEDDATA);

  // The slot may already own a number block or a string. ecma_value_assign_value releases or
  // reuses it and copies the new value, so the caller keeps its own.
  ecma_value_assign_value (&prop_value_p->value, value);
}

// NULL stands for an absent getter. The returned object carries no new reference, so a caller that
// keeps it must take one.
extern "C" ecma_object_t *
ecma_get_named_accessor_property_getter (const ecma_property_slot_t *prop_value_p)
{
  ecma_accessor_pair_t *getter_setter_pair_p = zmem_cp_get<ecma_accessor_pair_t> (prop_value_p->accessor_pair_cp);
  return zmem_cp_get_or_null<ecma_object_t> (getter_setter_pair_p->getter_cp);
}

extern "C" ecma_object_t *
ecma_get_named_accessor_property_setter (const ecma_property_slot_t *prop_value_p)
{
  ecma_accessor_pair_t *getter_setter_pair_p = zmem_cp_get<ecma_accessor_pair_t> (prop_value_p->accessor_pair_cp);
  return zmem_cp_get_or_null<ecma_object_t> (getter_setter_pair_p->setter_cp);
}

extern "C" void
ecma_set_named_accessor_property_getter (ecma_object_t *object_p,
                                         ecma_property_slot_t *prop_value_p,
                                         ecma_object_t *getter_p)
{
  ecma_assert_object_contains_the_property (object_p, prop_value_p, ECMA_PROPERTY_TYPE_NAMEDACCESSOR);

  ecma_accessor_pair_t *getter_setter_pair_p = zmem_cp_get<ecma_accessor_pair_t> (prop_value_p->accessor_pair_cp);
  // The old getter is simply overwritten and the new one is not counted. The pair block remains
  // the same, so the property slot does not change.
  getter_setter_pair_p->getter_cp = zmem_cp_set_or_null (getter_p);
}

extern "C" void
ecma_set_named_accessor_property_setter (ecma_object_t *object_p,
                                         ecma_property_slot_t *prop_value_p,
                                         ecma_object_t *setter_p)
{
  ecma_assert_object_contains_the_property (object_p, prop_value_p, ECMA_PROPERTY_TYPE_NAMEDACCESSOR);

  ecma_accessor_pair_t *getter_setter_pair_p = zmem_cp_get<ecma_accessor_pair_t> (prop_value_p->accessor_pair_cp);
  // Works as for the getter: only the link changes, and no reference is taken or given back.
  getter_setter_pair_p->setter_cp = zmem_cp_set_or_null (setter_p);
}

/* --------------------------------------------------------- attribute bits */

static inline void
ecma_property_set_bit (ecma_property_t *property_p, uint32_t bit, bool value)
{
  // Touches a single bit, because the same byte also holds the property type, the name kind and
  // the cache flag.
  if (value)
  {
    *property_p = (ecma_property_t) (*property_p | bit);
  }
  else
  {
    *property_p = (ecma_property_t) (*property_p & ~bit);
  }
}

// Accessors have no such attribute and fail the assertion, so check the property type before
// asking.
extern "C" bool
ecma_is_property_writable (ecma_property_t property)
{
  ZORVY_ASSERT (ECMA_PROPERTY_GET_TYPE (property) == ECMA_PROPERTY_TYPE_NAMEDDATA
                || ECMA_PROPERTY_GET_TYPE (property) == ECMA_PROPERTY_TYPE_VIRTUAL);

  return (property & ECMA_PROPERTY_ATTR_WRITABLE) != 0;
}

extern "C" void
ecma_set_property_writable_attr (ecma_property_t *property_p, bool is_writable)
{
  ZORVY_ASSERT (ECMA_PROPERTY_GET_TYPE (*property_p) == ECMA_PROPERTY_TYPE_NAMEDDATA);

  ecma_property_set_bit (property_p, ECMA_PROPERTY_ATTR_WRITABLE, is_writable);
}

extern "C" bool
ecma_is_property_enumerable (ecma_property_t property)
{
  ZORVY_ASSERT (ECMA_PROPERTY_GET_TYPE (property) == ECMA_PROPERTY_TYPE_NAMEDDATA
                || ECMA_PROPERTY_GET_TYPE (property) == ECMA_PROPERTY_TYPE_NAMEDACCESSOR
                || ECMA_PROPERTY_GET_TYPE (property) == ECMA_PROPERTY_TYPE_VIRTUAL);

  return (property & ECMA_PROPERTY_ATTR_ENUMERABLE) != 0;
}

extern "C" void
ecma_set_property_enumerable_attr (ecma_property_t *property_p, bool is_enumerable)
{
  ZORVY_ASSERT (ECMA_PROPERTY_GET_TYPE (*property_p) == ECMA_PROPERTY_TYPE_NAMEDDATA
                || ECMA_PROPERTY_GET_TYPE (*property_p) == ECMA_PROPERTY_TYPE_NAMEDACCESSOR);

  ecma_property_set_bit (property_p, ECMA_PROPERTY_ATTR_ENUMERABLE, is_enumerable);
}

extern "C" bool
ecma_is_property_configurable (ecma_property_t property)
{
  ZORVY_ASSERT (ECMA_PROPERTY_GET_TYPE (property) == ECMA_PROPERTY_TYPE_NAMEDDATA
                || ECMA_PROPERTY_GET_TYPE (property) == ECMA_PROPERTY_TYPE_NAMEDACCESSOR
                || ECMA_PROPERTY_GET_TYPE (property) == ECMA_PROPERTY_TYPE_VIRTUAL);

  return (property & ECMA_PROPERTY_ATTR_CONFIGURABLE) != 0;
}

extern "C" void
ecma_set_property_configurable_attr (ecma_property_t *property_p, bool is_configurable)
{
  ZORVY_ASSERT (ECMA_PROPERTY_GET_TYPE (*property_p) == ECMA_PROPERTY_TYPE_NAMEDDATA
                || ECMA_PROPERTY_GET_TYPE (*property_p) == ECMA_PROPERTY_TYPE_NAMEDACCESSOR);

  ecma_property_set_bit (property_p, ECMA_PROPERTY_ATTR_CONFIGURABLE, is_configurable);
}

extern "C" bool
ecma_is_property_lcached (ecma_property_t *property_p)
{
  ZORVY_ASSERT (ECMA_PROPERTY_GET_TYPE (*property_p) == ECMA_PROPERTY_TYPE_NAMEDDATA
                || ECMA_PROPERTY_GET_TYPE (*property_p) == ECMA_PROPERTY_TYPE_NAMEDACCESSOR);

  // The flag mirrors the presence of a cache row. Wherever a row is added or removed the flag has
  // to follow, or ecma_free_property would leave a stale row behind.
  return (*property_p & ECMA_PROPERTY_FLAG_IN_LCACHE) != 0;
}

extern "C" void
ecma_set_property_lcached (ecma_property_t *property_p, bool is_lcached)
{
  ZORVY_ASSERT (ECMA_PROPERTY_GET_TYPE (*property_p) == ECMA_PROPERTY_TYPE_NAMEDDATA
                || ECMA_PROPERTY_GET_TYPE (*property_p) == ECMA_PROPERTY_TYPE_NAMEDACCESSOR);

  ecma_property_set_bit (property_p, ECMA_PROPERTY_FLAG_IN_LCACHE, is_lcached);
}

/* ---------------------------------------------------- property descriptor */

extern "C" ecma_prop_descriptor_t
ecma_make_empty_property_descriptor (void)
{
  // Every field gets a value, so a descriptor can be freed at any moment, even when nothing was
  // stored in it.
  ecma_prop_descriptor_t prop_desc;

  prop_desc.flags = 0;
  prop_desc.value = ECMA_VALUE_UNDEFINED;
  prop_desc.get_fn_p = NULL;
  prop_desc.set_fn_p = NULL;

  return prop_desc;
}

extern "C" void
ecma_free_property_descriptor (ecma_prop_descriptor_t *prop_desc_p)
{
  // The flags tell which fields own something. A value placed in the descriptor without its flag
  // is not released.
  if (prop_desc_p->flags & ECMA_PROP_IS_VALUE_DEFINED)
  {
    ecma_free_value (prop_desc_p->value);
  }

  // A getter can be defined and still be NULL, namely when it was given as undefined, so the flag
  // alone is not enough.
  if ((prop_desc_p->flags & ECMA_PROP_IS_GET_DEFINED) && prop_desc_p->get_fn_p != NULL)
  {
    ecma_deref_object (prop_desc_p->get_fn_p);
  }

  if ((prop_desc_p->flags & ECMA_PROP_IS_SET_DEFINED) && prop_desc_p->set_fn_p != NULL)
  {
    ecma_deref_object (prop_desc_p->set_fn_p);
  }

  *prop_desc_p = ecma_make_empty_property_descriptor ();
}

/* ------------------------------------------------------- error references */

extern "C" ecma_value_t
ecma_create_error_reference (ecma_value_t value, bool is_exception)
{
  ecma_error_ref_t *error_ref_p = (ecma_error_ref_t *) zmem_pools_alloc (sizeof (ecma_error_ref_t));

  // The new block starts with one reference. The flag is stored in reverse: a plain exception has
  // no extra bit, and the abort bit marks everything else.
  error_ref_p->refs_and_flags = ECMA_ERROR_REF_ONE | (is_exception ? 0 : ECMA_ERROR_REF_IS_ABORT);
  // The value moves in without a copy, so the caller gives up its reference.
  // ecma_deref_error_reference frees it together with the block.
  error_ref_p->held_value = value;

  return ecma_make_error_reference_value (error_ref_p);
}

extern "C" ecma_value_t
ecma_create_error_reference_from_context (void)
{
  const bool is_exception = (ZORVY_CONTEXT (ecma_status_word) & ECMA_STATUS_ERROR_IS_EXCEPTION) != 0;

  // Takes the pending value as it stands, with no copy, and does not reset the context field. The
  // caller must not release that value again through the context.
  return ecma_create_error_reference (ZORVY_CONTEXT (ecma_pending_error_value), is_exception);
}

extern "C" ecma_value_t
ecma_create_error_object_reference (ecma_object_t *object_p)
{
  // The reference the caller holds on the object passes to the new block, which gives it back when
  // it is freed.
  return ecma_create_error_reference (ecma_make_object_value (object_p), true);
}

extern "C" void
ecma_ref_error_reference (ecma_error_ref_t *error_ref_p)
{
  // Checked before adding, since an overflow would wrap the count and free a block that is still
  // in use.
  if (ZORVY_UNLIKELY (error_ref_p->refs_and_flags > ECMA_ERROR_REF_MAX))
  {
    zorvy_fatal (ERR_REF_COUNT_LIMIT);
  }

  // The count lies above the flag bits, so adding one unit leaves the abort bit alone.
  error_ref_p->refs_and_flags += ECMA_ERROR_REF_ONE;
}

extern "C" void
ecma_deref_error_reference (ecma_error_ref_t *error_ref_p)
{
  ZORVY_ASSERT (error_ref_p->refs_and_flags >= ECMA_ERROR_REF_ONE);

  error_ref_p->refs_and_flags -= ECMA_ERROR_REF_ONE;

  // Anything below one unit consists of flag bits only, so the count is zero even if the abort bit
  // is set.
  if (error_ref_p->refs_and_flags < ECMA_ERROR_REF_ONE)
  {
    ecma_free_value (error_ref_p->held_value);
    zmem_pools_free (error_ref_p, sizeof (ecma_error_ref_t));
  }
}

// Turns an error reference back into its plain value, which the caller then owns. One reference on
// the block is used up, so the error word must not be used again by that holder.
extern "C" ecma_value_t
ecma_clear_error_reference (ecma_value_t value, bool set_status_flag)
{
  ecma_error_ref_t *error_ref_p = ecma_get_error_reference_from_value (value);

  if (set_status_flag)
  {
    if (error_ref_p->refs_and_flags & ECMA_ERROR_REF_IS_ABORT)
    {
      // Carries the stored kind back into the context, the reverse of
      // ecma_create_error_reference_from_context. The value is not placed there, only returned.
      ZORVY_CONTEXT (ecma_status_word) &= ~ECMA_STATUS_ERROR_IS_EXCEPTION;
    }
    else
    {
      ZORVY_CONTEXT (ecma_status_word) |= ECMA_STATUS_ERROR_IS_EXCEPTION;
    }
  }

  ZORVY_ASSERT (error_ref_p->refs_and_flags >= ECMA_ERROR_REF_ONE);

  ecma_value_t referenced_value = error_ref_p->held_value;

  // Other holders remain, so the block keeps its value and the caller receives a copy of its own.
  if (error_ref_p->refs_and_flags >= 2 * ECMA_ERROR_REF_ONE)
  {
    error_ref_p->refs_and_flags -= ECMA_ERROR_REF_ONE;
    return ecma_copy_value (referenced_value);
  }

  // This was the last reference. The value moves out to the caller, so only the block is freed and
  // the value is left alone.
  zmem_pools_free (error_ref_p, sizeof (ecma_error_ref_t));
  return referenced_value;
}

/* ------------------------------------------------ compiled-code references */

/* As for objects: a full count parks half in the overflow table and takes
 * it back at a quarter, so more than 65535 closures never stop the engine. */
#define ECMA_BYTECODE_REF_PARK 32768u
// A quarter of the 16-bit range. Refilling here, well above zero, means that a count with a parked
// share cannot reach zero and free the block too early.
#define ECMA_BYTECODE_REF_REFILL_LEVEL 16383u

/* A compiled regular expression keeps its pattern string after the 6-byte head. */
#define ECMA_BYTECODE_REGEXP_PATTERN_OFFSET 8u

extern "C" void
ecma_bytecode_ref (ecma_compiled_code_t *bytecode_p)
{
  if (ZORVY_UNLIKELY (bytecode_p->refs == UINT16_MAX))
  {
    ecma_ref_overflow_add (zmem_compress_pointer_inline (bytecode_p), ECMA_BYTECODE_REF_PARK);
    bytecode_p->refs = (uint16_t) (bytecode_p->refs - ECMA_BYTECODE_REF_PARK);
  }

  bytecode_p->refs++;
}

extern "C" void
ecma_bytecode_deref (ecma_compiled_code_t *bytecode_p)
{
  ZORVY_ASSERT (bytecode_p->refs > 0);
  ZORVY_ASSERT (!(bytecode_p->status_flags & CBC_CODE_FLAGS_STATIC_FUNCTION));

  bytecode_p->refs--;

  if (ZORVY_UNLIKELY (bytecode_p->refs == ECMA_BYTECODE_REF_REFILL_LEVEL)
      && ZORVY_CONTEXT (ecma_ref_overflow_p) != NULL)
  {
    uint32_t taken = ecma_ref_overflow_take (zmem_compress_pointer_inline (bytecode_p), ECMA_BYTECODE_REF_PARK);
    bytecode_p->refs = (uint16_t) (bytecode_p->refs + taken);
  }

  if (bytecode_p->refs > 0)
  {
    return;
  }

  if (bytecode_p->status_flags & CBC_CODE_FLAGS_FUNCTION)
  {
    const cbc_code_ranges_t ranges = cbc_get_code_ranges (bytecode_p);
    const zmem_cpointer_t *literal_table_p = (const zmem_cpointer_t *) ((uint8_t *) bytecode_p + ranges.header_size);

    for (uint32_t i = ranges.const_literal_end; i < ranges.literal_end; i++)
    {
      ecma_compiled_code_t *nested_p = zmem_cp_get<ecma_compiled_code_t> (literal_table_p[i - ranges.register_end]);

      /* A function that names itself holds its own block without a reference. */
      if (nested_p != bytecode_p)
      {
        ecma_bytecode_deref (nested_p);
      }
    }
  }
  else
  {
    ecma_value_t pattern;
    memcpy (&pattern, (uint8_t *) bytecode_p + ECMA_BYTECODE_REGEXP_PATTERN_OFFSET, sizeof (pattern));
    ecma_free_value (pattern);
  }

  zmem_heap_free_block (bytecode_p, (size_t) bytecode_p->block_size << ZMEM_ALIGNMENT_LOG);
}
