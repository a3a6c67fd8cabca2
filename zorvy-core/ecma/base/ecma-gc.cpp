/* Collector: object registration and reference counts, mark and sweep over the list of all records.
 *
 * Every object and lexical environment is on one list, chained through the
 * gc_chain_cp of its header, newest first.  A record's reference count
 * (the high bits of type_flags_refs) counts the holders the engine and the
 * host keep on the native side: registers, stacks, values the interface handed
 * out.  Links between records (properties, prototypes, scopes) are not
 * counted; they are what marking follows.  A collection therefore:
 *   1. takes every record with a count as a root (visited from the start);
 *   2. marks: each root, and each record reached from a marked one, is pushed
 *      on a bounded stack on the native stack and popped to mark what it
 *      reaches, so a chain or a tree costs one visit per record; when the
 *      stack is full, a reached record only stays visited, and sweeps of the
 *      list then mark from every visited record not marked yet, until a sweep
 *      finds none;
 *   3. frees, in list order, every record left unvisited, running host free
 *      callbacks as it goes; what survives forms the new list.
 * Collections come from the memory manager: a normal request when enough was
 * allocated since the last one (paced by the heap in use, so that the work of
 * all collections stays proportional to allocation), a high-severity one when
 * an allocation fails, which also drops property hash maps. */
#include "ecma-gc.h"

#include "ecma-alloc.h"
#include "ecma-arraybuffer-object.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers-inline.h"
#include "ecma-helpers.h"
#include "ecma-lcache.h"
#include "ecma-promise-object.h"
#include "ecma-property-hashmap.h"
#include "re-compiler.h"
#include "ecma-ref-overflow.h"
#include "lit-magic-strings.h"

/* ------------------------------------------------- registration and counts */


extern "C" void
ecma_init_gc_info (ecma_object_t *object_p)
{
  ZORVY_CONTEXT (ecma_gc_objects_number)++;
  ZORVY_CONTEXT (ecma_gc_new_objects)++;

  ZORVY_ASSERT (ZORVY_CONTEXT (ecma_gc_new_objects) <= ZORVY_CONTEXT (ecma_gc_objects_number));
  // The count sits above the kind and flag bits in the same word. It must still be zero here,
  // since setting the lowest count bit equals adding one only then.
  ZORVY_ASSERT (object_p->type_flags_refs < ECMA_OBJECT_REF_ONE);

  object_p->type_flags_refs = (uint16_t) (object_p->type_flags_refs | ECMA_OBJECT_REF_ONE);

  // New records go to the front, so the list runs from newest to oldest. The old head has to be
  // stored in the record before the head is replaced, or the rest of the list would be lost.
  object_p->gc_chain_cp = zmem_cp_set_or_null (ZORVY_CONTEXT (ecma_gc_objects_head));
  ZORVY_CONTEXT (ecma_gc_objects_head) = object_p;
}

/* Beyond 1023 references the header keeps at least 255 and the overflow
 * table the rest, so deep recursion never stops the engine. */
extern "C" void
ecma_ref_object (ecma_object_t *object_p)
{
  if (ZORVY_UNLIKELY (object_p->type_flags_refs >= ECMA_OBJECT_MAX_REF))
  {
    /* Parked first: the table may grow, and growing may collect. */
    ecma_ref_overflow_add (zmem_compress_pointer_inline (object_p), ECMA_OBJECT_REF_PARK);
    object_p->type_flags_refs = (uint16_t) (object_p->type_flags_refs - ECMA_OBJECT_REF_PARK * ECMA_OBJECT_REF_ONE);
  }

  object_p->type_flags_refs = (uint16_t) (object_p->type_flags_refs + ECMA_OBJECT_REF_ONE);
}

extern "C" void
ecma_deref_object (ecma_object_t *object_p)
{
  ZORVY_ASSERT (object_p->type_flags_refs >= ECMA_OBJECT_REF_ONE);
  object_p->type_flags_refs = (uint16_t) (object_p->type_flags_refs - ECMA_OBJECT_REF_ONE);

  if (ZORVY_UNLIKELY (object_p->type_flags_refs / ECMA_OBJECT_REF_ONE == ECMA_OBJECT_REF_REFILL_LEVEL)
      && ZORVY_CONTEXT (ecma_ref_overflow_p) != NULL)
  {
    uint32_t taken = ecma_ref_overflow_take (zmem_compress_pointer_inline (object_p), ECMA_OBJECT_REF_PARK);
    object_p->type_flags_refs = (uint16_t) (object_p->type_flags_refs + taken * ECMA_OBJECT_REF_ONE);
  }
}

/* ----------------------------------------------------------- collection */

/* Visited means referenced: roots are visited from the start, and marking
 * lends an unreferenced record one reference until the collection ends. */
static inline bool
ecma_gc_is_object_visited (const ecma_object_t *object_p)
{
  return object_p->type_flags_refs >= ECMA_OBJECT_REF_ONE;
}

/* Records reached but not yet marked from wait on a stack that lives on
 * the native stack of the collection, so marking a chain or a tree costs
 * one visit per record instead of one sweep of the list per link.  When the
 * stack is full a reached record only stays visited on the white list, where
 * the sweeps of the list find it, as they find every record without the
 * stack. */
#define ECMA_GC_MARK_STACK_SIZE 1024u

typedef struct
{
  uint32_t count;
  bool overflowed; /* a reached record was left for the sweeps */
  zmem_cpointer_t items[ECMA_GC_MARK_STACK_SIZE];
} ecma_gc_mark_stack_t;

static inline void
ecma_gc_set_object_visited (ecma_gc_mark_stack_t *stack_p, ecma_object_t *object_p)
{
  if (object_p->type_flags_refs < ECMA_OBJECT_REF_ONE)
  {
    object_p->type_flags_refs = (uint16_t) (object_p->type_flags_refs | ECMA_OBJECT_REF_ONE);

    if (stack_p == NULL)
    {
      return;
    }

    if (stack_p->count < ECMA_GC_MARK_STACK_SIZE)
    {
      stack_p->items[stack_p->count++] = zmem_compress_pointer (object_p);
    }
    else
    {
      stack_p->overflowed = true;
    }
  }
}

static inline void
ecma_gc_set_cp_visited (ecma_gc_mark_stack_t *stack_p, zmem_cpointer_t object_cp)
{
  if (object_cp != ZMEM_CP_NULL)
  {
    ecma_gc_set_object_visited (stack_p, zmem_cp_get<ecma_object_t> (object_cp));
  }
}

static inline void
ecma_gc_set_value_visited (ecma_gc_mark_stack_t *stack_p, ecma_value_t value)
{
  if (ecma_is_value_object (value))
  {
    ecma_gc_set_object_visited (stack_p, ecma_get_object_from_value (value));
  }
}

static inline ecma_object_t *
ecma_gc_get_object_next (const ecma_object_t *object_p)
{
  return zmem_cp_get_or_null<ecma_object_t> (object_p->gc_chain_cp);
}

static inline void
ecma_gc_set_object_next (ecma_object_t *object_p, const ecma_object_t *next_p)
{
  object_p->gc_chain_cp = zmem_cp_set_or_null (next_p);
}

static inline bool
ecma_gc_is_lex_env (const ecma_object_t *object_p)
{
  // One flag serves both built-in objects and environments, so the kind number decides:
  // environment kinds are numbered from ECMA_LEXICAL_ENVIRONMENT_TYPE_START upwards.
  return (object_p->type_flags_refs & ECMA_OBJECT_KIND_AND_ENV_MASK)
         >= (ECMA_OBJECT_FLAG_BUILT_IN_OR_LEXICAL_ENV | ECMA_LEXICAL_ENVIRONMENT_TYPE_START);
}

static inline uint32_t
ecma_gc_get_kind (const ecma_object_t *object_p)
{
  return object_p->type_flags_refs & ECMA_OBJECT_TYPE_MASK;
}

static inline bool
ecma_gc_is_builtin (const ecma_object_t *object_p)
{
  // Environments set the same flag, so this answer means built-in only once ecma_gc_is_lex_env has
  // said no.
  return (object_p->type_flags_refs & ECMA_OBJECT_FLAG_BUILT_IN_OR_LEXICAL_ENV) != 0;
}

/* Native records hide behind the magic ids above the promise ones: their
 * slots hold a record pointer, not a value. */
static inline bool
ecma_gc_is_native_slot (ecma_property_t property, zmem_cpointer_t name_cp)
{
  return (ECMA_PROPERTY_GET_NAME_TYPE (property) == ECMA_DIRECT_STRING_MAGIC_STD
          && name_cp > LIT_INTERNAL_MAGIC_STRING_ON_REJECT);
}

static void
ecma_gc_mark_property_with (ecma_gc_mark_stack_t *stack_p, ecma_property_pair_block_t *property_pair_p, uint32_t index)
{
  const ecma_property_t property = property_pair_p->header.types[index];

  switch (ECMA_PROPERTY_GET_TYPE (property))
  {
    case ECMA_PROPERTY_TYPE_NAMEDDATA:
    {
      if (ecma_gc_is_native_slot (property, property_pair_p->names_cp[index]))
      {
        return;
      }

      ecma_gc_set_value_visited (stack_p, property_pair_p->values[index].value);
      return;
    }
    case ECMA_PROPERTY_TYPE_NAMEDACCESSOR:
    {
      ecma_accessor_pair_t *accessor_p =
        zmem_cp_get<ecma_accessor_pair_t> (property_pair_p->values[index].accessor_pair_cp);

      ecma_gc_set_cp_visited (stack_p, accessor_p->getter_cp);
      ecma_gc_set_cp_visited (stack_p, accessor_p->setter_cp);
      return;
    }
    case ECMA_PROPERTY_TYPE_SPECIAL:
    {
      ZORVY_ASSERT (property == ECMA_PROPERTY_TYPE_HASHMAP || property == ECMA_PROPERTY_TYPE_DELETED);
      return;
    }
    default:
    {
      ZORVY_UNREACHABLE ();
    }
  }
}

extern "C" void
ecma_gc_mark_property (ecma_property_pair_block_t *property_pair_p, uint32_t index)
{
  ecma_gc_mark_property_with (NULL, property_pair_p, index);
}

/* A promise holds its result and its waiting reactions uncounted. */
static void
ecma_gc_mark_promise (ecma_gc_mark_stack_t *stack_p, ecma_promise_object_t *promise_p)
{
  ecma_gc_set_value_visited (stack_p, promise_p->header.u.class_prop.u.value);

  ecma_values_collection_t *const lists[] = { promise_p->fulfill_reactions_p, promise_p->reject_reactions_p };

  for (ecma_values_collection_t *list_p : lists)
  {
    for (ecma_value_t *item_p = ecma_collection_iterator_init (list_p); item_p != NULL;
         item_p = ecma_collection_iterator_next (item_p))
    {
      ecma_gc_set_value_visited (stack_p, *item_p);
    }
  }
}

static void
ecma_gc_mark_with (ecma_gc_mark_stack_t *stack_p, ecma_object_t *object_p)
{
  ZORVY_ASSERT (ecma_gc_is_object_visited (object_p));

  ecma_gc_set_cp_visited (stack_p, object_p->proto_or_outer_cp); /* the prototype, or the outer environment */

  if (ecma_gc_is_lex_env (object_p))
  {
    if (ecma_gc_get_kind (object_p) != ECMA_LEXICAL_ENVIRONMENT_DECLARATIVE)
    {
      ecma_gc_set_cp_visited (stack_p, object_p->props_or_binding_cp); /* the binding object */
      return;
    }
  }
  else
  {
    ecma_object_ext_t *ext_object_p = (ecma_object_ext_t *) object_p;

    /* Kinds whose payload holds no object (general, class, external
     * function, array) have nothing beyond their prototype and properties. */
    switch (ecma_gc_get_kind (object_p))
    {
      case ECMA_OBJECT_TYPE_CLASS:
      {
        if (ext_object_p->u.class_prop.class_id == LIT_MAGIC_STRING_PROMISE_UL)
        {
          ecma_gc_mark_promise (stack_p, (ecma_promise_object_t *) object_p);
        }
        break;
      }
      case ECMA_OBJECT_TYPE_FUNCTION:
      {
        if (!ecma_gc_is_builtin (object_p))
        {
          ecma_gc_set_cp_visited (stack_p, ext_object_p->u.script_func.env_cp);
        }
        break;
      }
      case ECMA_OBJECT_TYPE_BOUND_FUNCTION:
      {
        ecma_gc_set_cp_visited (stack_p, ext_object_p->u.bound_call.target_cp);

        const ecma_value_t this_or_count = ext_object_p->u.bound_call.this_or_count;

        if (ecma_is_value_integer_number (this_or_count))
        {
          const ecma_integer_value_t args_length = ecma_get_integer_from_value (this_or_count);
          const ecma_value_t *values_p = ECMA_BOUND_FUNCTION_VALUES (ext_object_p);

          ZORVY_ASSERT (args_length > 0);

          for (ecma_integer_value_t i = 0; i < args_length; i++)
          {
            ecma_gc_set_value_visited (stack_p, values_p[i]);
          }
        }
        else
        {
          ecma_gc_set_value_visited (stack_p, this_or_count);
        }
        break;
      }
      case ECMA_OBJECT_TYPE_ARRAY_LIKE:
      {
        switch (ext_object_p->u.array_like.subtype)
        {
          case ECMA_ARRAY_LIKE_ARGUMENTS:
          {
            ecma_gc_set_cp_visited (stack_p, ext_object_p->u.arguments.lex_env_cp);
            break;
          }
          case ECMA_ARRAY_LIKE_TYPEDARRAY:
          case ECMA_ARRAY_LIKE_TYPEDARRAY_VIEW:
          {
            ecma_gc_set_value_visited (stack_p, ext_object_p->u.typedarray.buffer);
            break;
          }
          default:
          {
            ZORVY_UNREACHABLE ();
          }
        }
        break;
      }
      case ECMA_OBJECT_TYPE_LEXICAL_THIS_FUNCTION:
      {
        ecma_gc_set_cp_visited (stack_p, ext_object_p->u.lexical_this.env_cp);
        ecma_gc_set_value_visited (stack_p, ext_object_p->u.lexical_this.this_value);
        break;
      }
      default:
      {
        break;
      }
    }
  }

  ecma_property_list_header_t *prop_iter_p =
    zmem_cp_get_or_null<ecma_property_list_header_t> (object_p->props_or_binding_cp);

  if (prop_iter_p == NULL)
  {
    return;
  }

  if (prop_iter_p->types[0] != ECMA_PROPERTY_TYPE_HASHMAP)
  {
    do
    {
      ZORVY_ASSERT (ECMA_PROPERTY_IS_PROPERTY_PAIR (prop_iter_p));

      ecma_property_pair_block_t *property_pair_p = (ecma_property_pair_block_t *) prop_iter_p;

      ecma_gc_mark_property_with (stack_p, property_pair_p, 0);
      ecma_gc_mark_property_with (stack_p, property_pair_p, 1);

      prop_iter_p = zmem_cp_get_or_null<ecma_property_list_header_t> (prop_iter_p->next_item_cp);
    } while (prop_iter_p != NULL);
    return;
  }

  /* Deletion through a map leaves emptied pairs in place; the walk that
   * marks the list unlinks them on the way, so they never pile up. */
  ecma_property_list_header_t *prev_p = prop_iter_p;
  prop_iter_p = zmem_cp_get_or_null<ecma_property_list_header_t> (prop_iter_p->next_item_cp);

  while (prop_iter_p != NULL)
  {
    ZORVY_ASSERT (ECMA_PROPERTY_IS_PROPERTY_PAIR (prop_iter_p));

    ecma_property_pair_block_t *property_pair_p = (ecma_property_pair_block_t *) prop_iter_p;
    ecma_property_list_header_t *next_p =
      zmem_cp_get_or_null<ecma_property_list_header_t> (prop_iter_p->next_item_cp);

    if (prop_iter_p->types[0] == ECMA_PROPERTY_TYPE_DELETED && prop_iter_p->types[1] == ECMA_PROPERTY_TYPE_DELETED)
    {
      prev_p->next_item_cp = prop_iter_p->next_item_cp;
      ecma_dealloc_property_pair (property_pair_p);
    }
    else
    {
      ecma_gc_mark_property_with (stack_p, property_pair_p, 0);
      ecma_gc_mark_property_with (stack_p, property_pair_p, 1);
      prev_p = prop_iter_p;
    }

    prop_iter_p = next_p;
  }
}

extern "C" void
ecma_gc_mark (ecma_object_t *object_p)
{
  ecma_gc_mark_with (NULL, object_p);
}

/* Marks from every record waiting on the stack, and from what they reach. */
static void
ecma_gc_mark_drain (ecma_gc_mark_stack_t *stack_p)
{
  while (stack_p->count > 0)
  {
    ecma_gc_mark_with (stack_p, zmem_cp_get<ecma_object_t> (stack_p->items[--stack_p->count]));
  }
}

/* Runs the host's callback of a native handle or native pointer slot. */
static void
ecma_gc_free_native_slot (ecma_property_pair_block_t *property_pair_p, uint32_t index)
{
  const zmem_cpointer_t name_cp = property_pair_p->names_cp[index];
  ecma_native_record_t *record_p = zmem_cp_get<ecma_native_record_t> (property_pair_p->values[index].native_record_cp);

  // The name tells which member of the union is valid: a handle stores the callback directly, a
  // native pointer stores a type record that may hold one. In both cases the callback may be null.
  if (name_cp == LIT_INTERNAL_MAGIC_STRING_NATIVE_HANDLE)
  {
    if (record_p->cb_or_info.handle_free_cb != NULL)
    {
      record_p->cb_or_info.handle_free_cb ((uintptr_t) record_p->native_data);
    }
  }
  else if (record_p->cb_or_info.type_p != NULL && record_p->cb_or_info.type_p->on_free != NULL)
  {
    record_p->cb_or_info.type_p->on_free (record_p->native_data);
  }
}

/* Releases the properties of an object or declarative environment. */
static void
ecma_gc_free_properties (ecma_object_t *object_p)
{
  ecma_property_list_header_t *prop_iter_p =
    zmem_cp_get_or_null<ecma_property_list_header_t> (object_p->props_or_binding_cp);

  if (prop_iter_p != NULL && prop_iter_p->types[0] == ECMA_PROPERTY_TYPE_HASHMAP)
  {
    ecma_property_hashmap_free (object_p);
    // Read again because the first item was the map that has just been freed; the list now has to
    // start at the pairs.
    prop_iter_p = zmem_cp_get_or_null<ecma_property_list_header_t> (object_p->props_or_binding_cp);
  }

  while (prop_iter_p != NULL)
  {
    ZORVY_ASSERT (ECMA_PROPERTY_IS_PROPERTY_PAIR (prop_iter_p));
    ZORVY_ASSERT (prop_iter_p->types[0] != ECMA_PROPERTY_TYPE_DELETED
                  || prop_iter_p->types[1] != ECMA_PROPERTY_TYPE_DELETED);

    ecma_property_pair_block_t *property_pair_p = (ecma_property_pair_block_t *) prop_iter_p;

    for (uint32_t i = 0; i < ECMA_PROPERTY_PAIR_ITEM_COUNT; i++)
    {
      ecma_property_t *property_p = prop_iter_p->types + i;
      const zmem_cpointer_t name_cp = property_pair_p->names_cp[i];

      if (*property_p == ECMA_PROPERTY_TYPE_DELETED)
      {
        continue;
      }

      if (ECMA_PROPERTY_GET_NAME_TYPE (*property_p) == ECMA_DIRECT_STRING_MAGIC_STD
          && (name_cp == LIT_INTERNAL_MAGIC_STRING_NATIVE_HANDLE
              || name_cp == LIT_INTERNAL_MAGIC_STRING_NATIVE_POINTER))
      {
        // The host callback runs before the property is released, while the slot still leads to
        // its native record.
        ecma_gc_free_native_slot (property_pair_p, i);
      }

      ecma_free_property (object_p, name_cp, property_p);
    }

    // The link lies inside the block that the next line frees, so it is fetched first.
    prop_iter_p = zmem_cp_get_or_null<ecma_property_list_header_t> (prop_iter_p->next_item_cp);
    ecma_dealloc_property_pair (property_pair_p);
  }

  object_p->props_or_binding_cp = ZMEM_CP_NULL;
}

/* Size of the built-in part: one mask word, or three. */
static inline size_t
ecma_gc_builtin_info_size (ecma_object_t *object_p)
{
  // Both layouts share length_and_flags, whose extended bit tells how much memory follows the
  // object.
  const ecma_builtin_obj_info_t *info_p = ecma_get_object_builtin_info (object_p);

  return ECMA_BUILTIN_INFO_SIZE ((info_p->length_and_flags & ECMA_BUILTIN_INFO_EXTENDED_MASK) != 0);
}

/* Releases what a class object's payload owns. */
static void
ecma_gc_free_class_payload (ecma_object_ext_t *ext_object_p)
{
  switch (ext_object_p->u.class_prop.class_id)
  {
    case LIT_MAGIC_STRING_STRING_UL:
    case LIT_MAGIC_STRING_NUMBER_UL:
    {
      // String and number objects own their wrapped value, so their reference to it is given up
      // here.
      ecma_free_value (ext_object_p->u.class_prop.u.value);
      return;
    }
    case LIT_MAGIC_STRING_DATE_UL:
    {
      // A date keeps a compressed pointer to a pooled number in this field, not a value word, so
      // ecma_free_value would misread it.
      ecma_dealloc_number (zmem_cp_get<ecma_number_t> (ext_object_p->u.class_prop.u.value));
      return;
    }
    case LIT_MAGIC_STRING_REGEXP_UL:
    {
      if (ext_object_p->u.class_prop.u.value != ZMEM_CP_NULL)
      {
        ecma_bytecode_deref (zmem_cp_get<ecma_compiled_code_t> (ext_object_p->u.class_prop.u.value));
      }
      return;
    }
    case LIT_MAGIC_STRING_ARRAY_BUFFER_UL:
    {
      // Host memory is given back through the host's own callback, if it supplied one. Otherwise
      // the bytes belong to the object's block and go with it.
      if (ext_object_p->u.class_prop.extra_info & ECMA_ARRAYBUFFER_HOST_MEMORY)
      {
        ecma_arraybuffer_host_part_t *host_part_p = ecma_arraybuffer_host_part (&ext_object_p->object);

        if (host_part_p->free_cb != NULL)
        {
          host_part_p->free_cb (host_part_p->buffer_p);
        }
      }
      return;
    }
    case LIT_MAGIC_STRING_PROMISE_UL:
    {
      ecma_promise_object_t *promise_p = (ecma_promise_object_t *) ext_object_p;

      // A result that is an object was held uncounted, so dropping a reference for it would take
      // one that belongs to somebody else. The same rule lies behind skipping object references in
      // the two lists.
      ecma_free_value_if_not_object (ext_object_p->u.class_prop.u.value);

      /* Lists not made yet when a collection caught the promise half built. */
      if (promise_p->fulfill_reactions_p != NULL)
      {
        ecma_free_values_collection (promise_p->fulfill_reactions_p, ECMA_COLLECTION_SKIP_OBJECT_REFS);
      }
      if (promise_p->reject_reactions_p != NULL)
      {
        ecma_free_values_collection (promise_p->reject_reactions_p, ECMA_COLLECTION_SKIP_OBJECT_REFS);
      }
      return;
    }
    case LIT_MAGIC_STRING_BOOLEAN_UL:
    case LIT_MAGIC_STRING_ERROR_UL:
    case LIT_MAGIC_STRING_ARGUMENTS_UL:
    case LIT_MAGIC_STRING_UNDEFINED: /* under construction */
    {
      return;
    }
    default:
    {
      ZORVY_UNREACHABLE ();
    }
  }
}

/* Frees one unreachable record with everything it owns. */
static void
ecma_gc_free_object (ecma_object_t *object_p)
{
  const bool is_lex_env = ecma_gc_is_lex_env (object_p);
  const uint32_t kind = ecma_gc_get_kind (object_p);

  // An environment bound to an object only borrows that object. Treating its field as a property
  // list would damage a record that may still be alive.
  if (!is_lex_env || kind == ECMA_LEXICAL_ENVIRONMENT_DECLARATIVE)
  {
    ecma_gc_free_properties (object_p);
  }

  ZORVY_ASSERT (ZORVY_CONTEXT (ecma_gc_objects_number) > 0);
  ZORVY_CONTEXT (ecma_gc_objects_number)--;

  // Environments and plain objects have just the basic header and return to the pool. Everything
  // below is a heap block whose exact size must be found again from its kind.
  if (is_lex_env || (kind == ECMA_OBJECT_TYPE_GENERAL && !ecma_gc_is_builtin (object_p)))
  {
    ecma_dealloc_object (object_p);
    return;
  }

  ecma_object_ext_t *ext_object_p = (ecma_object_ext_t *) object_p;
  size_t size;

  switch (kind)
  {
    case ECMA_OBJECT_TYPE_CLASS:
    {
      size = (ext_object_p->u.class_prop.class_id == LIT_MAGIC_STRING_PROMISE_UL) ? sizeof (ecma_promise_object_t)
                                                                                   : ECMA_OBJECT_CLASS_SIZE;
      ecma_gc_free_class_payload (ext_object_p);

      if (ext_object_p->u.class_prop.class_id == LIT_MAGIC_STRING_ARRAY_BUFFER_UL)
      {
        // Measured after the payload is released; the object's own header remains readable until
        // the final free.
        size = ecma_arraybuffer_object_size (object_p); /* the bytes, or the host part */
      }

      if (ecma_gc_is_builtin (object_p))
      {
        size += ecma_gc_builtin_info_size (object_p);
      }
      break;
    }
    case ECMA_OBJECT_TYPE_ARRAY:
    {
      size = ECMA_OBJECT_ARRAY_SIZE;

      if (ecma_gc_is_builtin (object_p))
      {
        size += ecma_gc_builtin_info_size (object_p);
      }
      break;
    }
    default:
    {
      // This case comes before the script kinds because a built-in object has no script, bound or
      // arguments payload to release or measure.
      if (ecma_gc_is_builtin (object_p))
      {
        size = sizeof (ecma_object_t) + ecma_gc_builtin_info_size (object_p);
        break;
      }

      switch (kind)
      {
        case ECMA_OBJECT_TYPE_FUNCTION:
        {
          // The code pointer decides both whether a bytecode reference must be dropped and which
          // of the two record sizes was allocated.
          if (ext_object_p->u.script_func.code_cp != ZMEM_CP_NULL)
          {
            ecma_bytecode_deref (zmem_cp_get<ecma_compiled_code_t> (ext_object_p->u.script_func.code_cp));
            size = ECMA_OBJECT_FUNCTION_SIZE;
          }
          else
          {
            size = ECMA_OBJECT_FUNCTION_STATIC_SIZE; /* static snapshot code is never counted */
          }
          break;
        }
        case ECMA_OBJECT_TYPE_LEXICAL_THIS_FUNCTION:
        {
          ecma_free_value_if_not_object (ext_object_p->u.lexical_this.this_value);

          if (ext_object_p->u.lexical_this.code_cp != ZMEM_CP_NULL)
          {
            ecma_bytecode_deref (zmem_cp_get<ecma_compiled_code_t> (ext_object_p->u.lexical_this.code_cp));
            size = ECMA_OBJECT_LEXICAL_THIS_FUNCTION_SIZE;
          }
          else
          {
            size = ECMA_OBJECT_LEXICAL_THIS_FUNCTION_STATIC_SIZE;
          }
          break;
        }
        case ECMA_OBJECT_TYPE_EXTERNAL_FUNCTION:
        {
          size = ECMA_OBJECT_EXTERNAL_FUNCTION_SIZE;
          break;
        }
        case ECMA_OBJECT_TYPE_BOUND_FUNCTION:
        {
          const ecma_value_t this_or_count = ext_object_p->u.bound_call.this_or_count;
          // Stays 0 when only a this value is bound, so the size then covers no trailing values.
          uint32_t args_length = 0;

          if (ecma_is_value_integer_number (this_or_count))
          {
            args_length = (uint32_t) ecma_get_integer_from_value (this_or_count);
            const ecma_value_t *values_p = ECMA_BOUND_FUNCTION_VALUES (ext_object_p);

            for (uint32_t i = 0; i < args_length; i++)
            {
              ecma_free_value_if_not_object (values_p[i]);
            }
          }
          else
          {
            ecma_free_value_if_not_object (this_or_count);
          }

          size = ECMA_OBJECT_BOUND_FUNCTION_SIZE (args_length);
          break;
        }
        case ECMA_OBJECT_TYPE_ARRAY_LIKE:
        {
          switch (ext_object_p->u.array_like.subtype)
          {
            case ECMA_ARRAY_LIKE_ARGUMENTS:
            {
              const uint32_t param_count = ext_object_p->u.arguments.param_count;
              const ecma_value_t *names_p = ECMA_ARGUMENTS_NAME_SLOTS (ext_object_p);

              for (uint32_t i = 0; i < param_count; i++)
              {
                // Empty slots hold no name to release, but they still count towards the size,
                // which depends on param_count alone.
                if (!ecma_is_value_empty (names_p[i]))
                {
                  ecma_free_value (names_p[i]);
                }
              }

              size = ECMA_OBJECT_ARGUMENTS_SIZE (param_count);
              break;
            }
            case ECMA_ARRAY_LIKE_TYPEDARRAY:
            {
              size = ECMA_OBJECT_TYPEDARRAY_SIZE;
              break;
            }
            case ECMA_ARRAY_LIKE_TYPEDARRAY_VIEW:
            {
              size = ECMA_OBJECT_TYPEDARRAY_VIEW_SIZE;
              break;
            }
            default:
            {
              ZORVY_UNREACHABLE ();
            }
          }
          break;
        }
        default:
        {
          ZORVY_UNREACHABLE ();
        }
      }
      break;
    }
  }

  // The size must match the one used at allocation, so a new kind or a changed layout has to be
  // reflected in the choices above.
  ecma_dealloc_extended_object (object_p, size);
}

/* Moves a record from the white list (after prev_p, or its head) to the
 * front of the black list. */
static inline void
ecma_gc_move_to_black (ecma_object_t **white_head_p,
                       ecma_object_t *prev_p,
                       ecma_object_t *object_p,
                       ecma_object_t **black_head_p)
{
  ecma_object_t *next_p = ecma_gc_get_object_next (object_p);

  if (prev_p == NULL)
  {
    *white_head_p = next_p;
  }
  else
  {
    ecma_gc_set_object_next (prev_p, next_p);
  }

  ecma_gc_set_object_next (object_p, *black_head_p);
  *black_head_p = object_p;
}

/* Pacing: marking costs about as much as what is alive, so a normal request
 * collects again only once the heap has grown by a quarter of what the last
 * collection left (at least ECMA_GC_MIN_GROWTH), which keeps the work of all
 * collections proportional to what the program allocates.  A larger share
 * would mean fewer collections, but also more garbage between them, and the
 * heap's walks over its free regions grow with that.  The growth never takes
 * more than half of the heap left free, so a heap close to full is collected
 * before an allocation fails.  The floor is what a small program's garbage
 * may add to its footprint: 16 KiB costs such a program four pages, and
 * collecting a small heap that often costs it no measurable time. */
#define ECMA_GC_MIN_GROWTH ((size_t) 16u * 1024u)

static void
ecma_gc_set_pace (void)
{
  const size_t live = ZORVY_CONTEXT (zmem_heap_allocated_size);
  size_t growth = live / 4 > ECMA_GC_MIN_GROWTH ? live / 4 : ECMA_GC_MIN_GROWTH;
  const size_t free_half = live < ZMEM_HEAP_AREA_BYTES ? (ZMEM_HEAP_AREA_BYTES - live) / 2 : 0;

  if (growth > free_half)
  {
    growth = free_half;
  }

  ZORVY_CONTEXT (ecma_gc_paced_size) = live + growth;
  ZORVY_CONTEXT (ecma_gc_declined_size) = SIZE_MAX; /* no declined request since */
}

/* A normal request is due once the heap has grown enough, or when it finds
 * nothing changed since the last one that was declined: then the allocation
 * in between failed, and the memory manager's retry after a failure
 * collects as it always has. */
static bool
ecma_gc_is_due (void)
{
  const size_t in_use = ZORVY_CONTEXT (zmem_heap_allocated_size);

  if (in_use >= ZORVY_CONTEXT (ecma_gc_paced_size)
      || (in_use == ZORVY_CONTEXT (ecma_gc_declined_size)
          && ZORVY_CONTEXT (ecma_gc_new_objects) == ZORVY_CONTEXT (ecma_gc_declined_new_objects)))
  {
    return true;
  }

  ZORVY_CONTEXT (ecma_gc_declined_size) = in_use;
  ZORVY_CONTEXT (ecma_gc_declined_new_objects) = ZORVY_CONTEXT (ecma_gc_new_objects);
  return false;
}

extern "C" void
ecma_gc_run (zmem_severity_t severity)
{
  /* A host free callback that reaches the engine can end up here again;
   * the lists are half built, so the inner request is ignored. */
  if (ZORVY_CONTEXT (ecma_status_word) & ECMA_STATUS_GC_RUNNING)
  {
    return;
  }

  ZORVY_CONTEXT (ecma_status_word) |= ECMA_STATUS_GC_RUNNING;
  ZORVY_CONTEXT (ecma_gc_new_objects) = 0;

  ecma_object_t *white_head_p = ZORVY_CONTEXT (ecma_gc_objects_head);
  ecma_object_t *black_head_p = NULL;

  /* Records created by host callbacks while this runs gather on the
   * context's list and join the survivors at the end. */
  ZORVY_CONTEXT (ecma_gc_objects_head) = NULL;

  ecma_object_t *obj_prev_p = NULL;
  ecma_object_t *obj_iter_p = white_head_p;

  while (obj_iter_p != NULL)
  {
    ZORVY_ASSERT (obj_prev_p == NULL || ecma_gc_get_object_next (obj_prev_p) == obj_iter_p);

    ecma_object_t *obj_next_p = ecma_gc_get_object_next (obj_iter_p);

    if (ecma_gc_is_object_visited (obj_iter_p))
    {
      ecma_gc_move_to_black (&white_head_p, obj_prev_p, obj_iter_p, &black_head_p);
    }
    else
    {
      obj_prev_p = obj_iter_p;
    }

    obj_iter_p = obj_next_p;
  }

  ecma_object_t *const roots_head_p = black_head_p;

  ecma_gc_mark_stack_t mark_stack;
  mark_stack.count = 0;
  mark_stack.overflowed = false;

  for (obj_iter_p = black_head_p; obj_iter_p != NULL; obj_iter_p = ecma_gc_get_object_next (obj_iter_p))
  {
    ecma_gc_mark_with (&mark_stack, obj_iter_p);
    ecma_gc_mark_drain (&mark_stack);
  }

  /* Every reached record is visited now, and marked from unless the stack
   * overflowed.  Sweeps move the visited records to the black list; after an
   * overflow they mark from each one too, and repeat until a sweep leaves no
   * reached record unmarked from.  A sweep after one without an overflow
   * only moves what that one reached through the stack. */
  bool mark_found = mark_stack.overflowed;

  while (true)
  {
    bool moved = false;
    mark_stack.overflowed = false;
    obj_prev_p = NULL;
    obj_iter_p = white_head_p;

    while (obj_iter_p != NULL)
    {
      ZORVY_ASSERT (obj_prev_p == NULL || ecma_gc_get_object_next (obj_prev_p) == obj_iter_p);

      ecma_object_t *obj_next_p = ecma_gc_get_object_next (obj_iter_p);

      if (ecma_gc_is_object_visited (obj_iter_p))
      {
        ecma_gc_move_to_black (&white_head_p, obj_prev_p, obj_iter_p, &black_head_p);
        moved = true;

        if (mark_found)
        {
          ecma_gc_mark_with (&mark_stack, obj_iter_p);
          ecma_gc_mark_drain (&mark_stack);
        }
      }
      else
      {
        obj_prev_p = obj_iter_p;
      }

      obj_iter_p = obj_next_p;
    }

    if (!mark_found || !moved)
    {
      break;
    }
    mark_found = mark_stack.overflowed;
  }

  /* The lent references go before any host callback runs, so a callback
   * that takes and keeps a reference finds true counts. */
  for (obj_iter_p = black_head_p; obj_iter_p != roots_head_p; obj_iter_p = ecma_gc_get_object_next (obj_iter_p))
  {
    obj_iter_p->type_flags_refs = (uint16_t) (obj_iter_p->type_flags_refs - ECMA_OBJECT_REF_ONE);
    ZORVY_ASSERT (obj_iter_p->type_flags_refs < ECMA_OBJECT_REF_ONE);
  }

  obj_iter_p = white_head_p;

  while (obj_iter_p != NULL)
  {
    ecma_object_t *obj_next_p = ecma_gc_get_object_next (obj_iter_p);

    ZORVY_ASSERT (!ecma_gc_is_object_visited (obj_iter_p));
    ecma_gc_free_object (obj_iter_p);
    obj_iter_p = obj_next_p;
  }

  /* Records made meanwhile are the newest: they go in front. */
  ecma_object_t *new_head_p = ZORVY_CONTEXT (ecma_gc_objects_head);

  if (new_head_p != NULL)
  {
    ecma_object_t *new_tail_p = new_head_p;

    while (ecma_gc_get_object_next (new_tail_p) != NULL)
    {
      new_tail_p = ecma_gc_get_object_next (new_tail_p);
    }

    ecma_gc_set_object_next (new_tail_p, black_head_p);
    black_head_p = new_head_p;
  }

  if (severity == ZMEM_FREE_UNUSED_MEMORY_SEVERITY_HIGH)
  {
    /* Maps can always be rebuilt from the pairs. */
    for (obj_iter_p = black_head_p; obj_iter_p != NULL; obj_iter_p = ecma_gc_get_object_next (obj_iter_p))
    {
      if (ecma_gc_is_lex_env (obj_iter_p) && ecma_gc_get_kind (obj_iter_p) != ECMA_LEXICAL_ENVIRONMENT_DECLARATIVE)
      {
        continue;
      }

      ecma_property_list_header_t *prop_iter_p =
        zmem_cp_get_or_null<ecma_property_list_header_t> (obj_iter_p->props_or_binding_cp);

      if (prop_iter_p != NULL && prop_iter_p->types[0] == ECMA_PROPERTY_TYPE_HASHMAP)
      {
        ecma_property_hashmap_free (obj_iter_p);
      }
    }
  }

  ZORVY_CONTEXT (ecma_gc_objects_head) = black_head_p;
  ZORVY_CONTEXT (ecma_status_word) &= ~ECMA_STATUS_GC_RUNNING;

  re_cache_gc_run (); /* programs that only the cache still holds */
  ecma_lcache_miss_clear (); /* also releases the names it holds, last: after every callback */

  ecma_gc_set_pace ();
}

extern "C" void
ecma_free_unused_memory (zmem_severity_t severity)
{
  if (severity == ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL)
  {
    if (ZORVY_CONTEXT (ecma_hashmap_alloc_level) > 0)
    {
      ZORVY_CONTEXT (ecma_hashmap_alloc_level)--;
    }

    ZORVY_CONTEXT (ecma_status_word) &= ~ECMA_STATUS_GC_ESCALATED;

    /* Collect only once enough has been made since the last time. */
    if (ZORVY_CONTEXT (ecma_gc_new_objects) * 16 > ZORVY_CONTEXT (ecma_gc_objects_number) && ecma_gc_is_due ())
    {
      ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
    }
    return;
  }

  ZORVY_ASSERT (severity == ZMEM_FREE_UNUSED_MEMORY_SEVERITY_HIGH);

  /* A second high request in a row stops all map building at once. */
  if (ZORVY_CONTEXT (ecma_status_word) & ECMA_STATUS_GC_ESCALATED)
  {
    ZORVY_CONTEXT (ecma_hashmap_alloc_level) = 4;
  }
  else if (ZORVY_CONTEXT (ecma_hashmap_alloc_level) <= 3)
  {
    ZORVY_CONTEXT (ecma_hashmap_alloc_level)++;
    ZORVY_CONTEXT (ecma_status_word) |= ECMA_STATUS_GC_ESCALATED;
  }

  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_HIGH);
}
