/* Built-in registry: creates built-in objects and their properties on first use and routes their calls. */
#include "ecma-builtins.h"

#include <float.h>

#include "ecma-alloc.h"
#include "ecma-builtins-internal.h"
#include "ecma-exceptions.h"
#include "ecma-gc.h"
#include "ecma-helpers-number.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"
#include "ecma-objects.h"

/* ------------------------------------------------------ number constants */

#if ZORVY_NUMBER_TYPE_FLOAT64
extern "C" const ecma_number_t ecma_builtin_number_constants[ECMA_BUILTIN_NUMBER_CONST_COUNT] = {
  1.7976931348623157e308, /* MAX_VALUE */
  5e-324, /* MIN_VALUE: the smallest subnormal */
  2.718281828459045, /* E */
  3.141592653589793, /* PI */
  2.302585092994046, /* LN10 */
  0.6931471805599453, /* LN2 */
  1.4426950408889634, /* LOG2E */
  0.4342944819032518, /* LOG10E */
  1.4142135623730951, /* SQRT2 */
  0.7071067811865476, /* SQRT1_2 */
};
// Proves that the decimal literal rounds to exactly the largest double; a mistyped digit stops the
// build.
static_assert (1.7976931348623157e308 == DBL_MAX);
#else /* !ZORVY_NUMBER_TYPE_FLOAT64 */
// Keeps the order of the double table. ecma_builtin_make_number_row_value indexes whichever table
// is built by code minus ECMA_BUILTIN_NUMBER_CONST_BASE, so moving an entry changes the constant
// that a row yields.
extern "C" const ecma_number_t ecma_builtin_number_constants[ECMA_BUILTIN_NUMBER_CONST_COUNT] = {
  3.4028234663852886e38f, /* MAX_VALUE */
  1.1754943508222875e-38f, /* MIN_VALUE: the smallest normal binary32, not the smallest subnormal */
  2.718281828459045f, /* E */
  3.141592653589793f, /* PI */
  2.302585092994046f, /* LN10 */
  0.6931471805599453f, /* LN2 */
  1.4426950408889634f, /* LOG2E */
  0.4342944819032518f, /* LOG10E */
  1.4142135623730951f, /* SQRT2 */
  0.7071067811865476f, /* SQRT1_2 */
};
static_assert (3.4028234663852886e38f == FLT_MAX);
// FLT_MIN is the smallest normal value, so this also pins down the choice noted beside MIN_VALUE.
static_assert (1.1754943508222875e-38f == FLT_MIN);
#endif /* ZORVY_NUMBER_TYPE_FLOAT64 */

/* ---------------------------------------------------------------- tables */

/* Indexed by id, one entry per row of the list. */
extern "C" constexpr const ecma_builtin_prop_desc_row_t *const ecma_builtin_descriptor_lists[ECMA_BUILTIN_ID__COUNT] = {
#define ECMA_BUILTIN_DEF(id, stem, kind, prototype, class_name, extensible) \
  ecma_builtin_##stem##_property_descriptor_list,
#include "ecma-builtins.inc.h"
};

extern "C" constexpr ecma_builtin_routine_dispatcher_t ecma_builtin_routine_dispatchers[ECMA_BUILTIN_ID__COUNT] = {
#define ECMA_BUILTIN_DEF(id, stem, kind, prototype, class_name, extensible) ecma_builtin_##stem##_dispatch_routine,
#include "ecma-builtins.inc.h"
};

/* The function rows come first, so their places in these are their ids. */
extern "C" constexpr ecma_builtin_dispatch_call_t ecma_builtin_call_functions[ECMA_BUILTIN_FUNCTION_COUNT] = {
#define ECMA_BUILTIN_DEF(id, stem, kind, prototype, class_name, extensible) \
  ECMA_BUILTIN_IF_FUNCTION (kind, ecma_builtin_##stem##_dispatch_call, )
#include "ecma-builtins.inc.h"
};

extern "C" constexpr ecma_builtin_dispatch_call_t ecma_builtin_construct_functions[ECMA_BUILTIN_FUNCTION_COUNT] = {
#define ECMA_BUILTIN_DEF(id, stem, kind, prototype, class_name, extensible) \
  ECMA_BUILTIN_IF_FUNCTION (kind, ecma_builtin_##stem##_dispatch_construct, )
#include "ecma-builtins.inc.h"
};

/* The ids below ECMA_BUILTIN_FUNCTION_COUNT are exactly the function rows;
 * Object.prototype alone has a null prototype and none is its own. */
static constexpr bool
ecma_builtin_entries_are_well_formed (void)
{
  uint32_t function_count = 0;

  for (uint32_t id = 0; id < ECMA_BUILTIN_ID__COUNT; id++)
  {
    const ecma_builtin_entry_t entry = ecma_builtin_entries[id];
    const bool is_function = entry.kind == ECMA_OBJECT_TYPE_FUNCTION;

    function_count += is_function ? 1 : 0;

    if (is_function != (id < ECMA_BUILTIN_FUNCTION_COUNT) || entry.prototype_id == id
        || (entry.prototype_id == ECMA_BUILTIN_ID__COUNT) != (id == ECMA_BUILTIN_ID_OBJECT_PROTOTYPE)
        || (is_function && entry.class_id != LIT_MAGIC_STRING_FUNCTION_UL)
        || (entry.kind == ECMA_OBJECT_TYPE_ARRAY && entry.class_id != LIT_MAGIC_STRING_ARRAY_UL))
    {
      return false;
    }
  }

  return function_count == ECMA_BUILTIN_FUNCTION_COUNT; /* so the handler tables are full */
}
static_assert (ecma_builtin_entries_are_well_formed ());

/* --------------------------------------------------------- mask and rows */

/* The mask words start at the built-in part's second word; two more follow when it is extended. */
static inline uint32_t *
ecma_builtin_mask_words (ecma_builtin_obj_info_t *info_p)
{
  // Callers index the result as an array: word 0 covers rows 0 to 31, word 1 rows 32 to 63 and
  // word 2 rows 64 to 95. Words 1 and 2 may be touched only when the object was allocated with the
  // extended size.
  return &info_p->instantiated_mask;
}

// Returns the number of rows before the end row, so a list with nothing but an end row gives 0.
// The walk has no other limit and depends on the end row that ecma_builtin_rows_are_well_formed
// demands.
static uint32_t
ecma_builtin_count_rows (const ecma_builtin_prop_desc_row_t *row_p)
{
  uint32_t property_count = 0;

  while (row_p[property_count].name_id != LIT_MAGIC_STRING__COUNT)
  {
    property_count++;
  }
  return property_count;
}

/* Lists longer than 32 rows select the three-word mask. */
static bool
ecma_builtin_has_extended_mask (ecma_builtin_ident_t builtin_id)
{
  // Derived from the list by the same comparison that ecma_instantiate_builtin_helper makes, so
  // both agree on the layout: 32 rows still use the single word, 33 rows need three.
  return ecma_builtin_count_rows (ecma_builtin_descriptor_lists[builtin_id]) > ECMA_BUILTIN_SHORT_MASK_ROWS;
}

/* ---------------------------------------------------------- instantiation */

/* The primitive value a class prototype holds: that of its class's default
 * (String.prototype is a String object for "", Number.prototype for 0). */
static ecma_value_t
ecma_builtin_make_class_value (lit_magic_string_id_t class_id)
{
  switch (class_id)
  {
    case LIT_MAGIC_STRING_STRING_UL:
    {
      return ecma_make_magic_string_value (LIT_MAGIC_STRING__EMPTY);
    }
    case LIT_MAGIC_STRING_BOOLEAN_UL:
    {
      return ECMA_VALUE_BOOLEAN_FALSE;
    }
    case LIT_MAGIC_STRING_NUMBER_UL:
    {
      return ecma_make_integer_value (0);
    }
#if ZORVY_NUMBER_TYPE_FLOAT64
    case LIT_MAGIC_STRING_DATE_UL:
    {
      ecma_number_t *date_value_p = ecma_alloc_number ();
      *date_value_p = ecma_number_make_nan ();
      return zmem_compress_pointer_inline (date_value_p);
    }
#endif /* ZORVY_NUMBER_TYPE_FLOAT64 */
    case LIT_MAGIC_STRING_REGEXP_UL:
    {
      return 0; /* no compiled pattern */
    }
    default:
    {
      ZORVY_UNREACHABLE ();
    }
  }
}

extern "C" void
ecma_instantiate_builtin_helper (ecma_builtin_ident_t builtin_id,
                                 ecma_object_kind_t obj_type,
                                 ecma_builtin_ident_t obj_prototype_builtin_id,
                                 bool is_extensible)
{
  ZORVY_ASSERT (builtin_id < ECMA_BUILTIN_ID__COUNT);
  ZORVY_ASSERT (ZORVY_CONTEXT (ecma_builtin_objects)[builtin_id] == NULL);

  ecma_object_t *prototype_obj_p = NULL;

  if (obj_prototype_builtin_id != ECMA_BUILTIN_ID__COUNT)
  {
    if (ZORVY_CONTEXT (ecma_builtin_objects)[obj_prototype_builtin_id] == NULL)
    {
      ecma_instantiate_builtin (obj_prototype_builtin_id);
    }

    prototype_obj_p = ZORVY_CONTEXT (ecma_builtin_objects)[obj_prototype_builtin_id];
    ZORVY_ASSERT (prototype_obj_p != NULL);
  }

  const uint32_t property_count = ecma_builtin_count_rows (ecma_builtin_descriptor_lists[builtin_id]);
  ZORVY_ASSERT (property_count <= (32 + 64));

  const bool is_extended = property_count > ECMA_BUILTIN_SHORT_MASK_ROWS;
  const bool has_class_part = (obj_type == ECMA_OBJECT_TYPE_CLASS || obj_type == ECMA_OBJECT_TYPE_ARRAY);
  const size_t obj_size =
    (has_class_part ? ECMA_OBJECT_PART_END : sizeof (ecma_object_t)) + ECMA_BUILTIN_INFO_SIZE (is_extended);

  /* The class value is made first (Date.prototype's is a boxed NaN), so no
   * collection can meet the new object with its class part unset. */
  const ecma_builtin_entry_t entry = ecma_builtin_entries[builtin_id];
  const ecma_value_t class_value =
    entry.kind == ECMA_OBJECT_TYPE_CLASS ? ecma_builtin_make_class_value ((lit_magic_string_id_t) entry.class_id) : 0;

  ecma_object_t *obj_p = ecma_create_object (prototype_obj_p, obj_size, obj_type);

  if (!is_extensible)
  {
    ecma_set_object_extensible (obj_p, false);
  }
  ecma_set_object_is_builtin (obj_p);

  ecma_builtin_obj_info_t *info_p = ecma_get_object_builtin_info (obj_p);
  info_p->builtin_id = (uint8_t) builtin_id;
  info_p->routine_id = (uint16_t) builtin_id;
  info_p->length_and_flags = is_extended ? ECMA_BUILTIN_INFO_EXTENDED_MASK : 0;

  uint32_t *mask_p = ecma_builtin_mask_words (info_p);
  mask_p[0] = 0;

  if (is_extended)
  {
    mask_p[1] = 0;
    mask_p[2] = 0;
  }

  ecma_object_ext_t *ext_obj_p = (ecma_object_ext_t *) obj_p;

  switch (entry.kind)
  {
    case ECMA_OBJECT_TYPE_ARRAY:
    {
      ZORVY_ASSERT (obj_type == ECMA_OBJECT_TYPE_ARRAY);
      ext_obj_p->u.array_info.elem_length = 0;
      ext_obj_p->u.array_info.length_prop = (uint8_t) (ECMA_PROPERTY_TYPE_VIRTUAL | ECMA_PROPERTY_ATTR_WRITABLE);
      break;
    }
    case ECMA_OBJECT_TYPE_CLASS:
    {
      ZORVY_ASSERT (obj_type == ECMA_OBJECT_TYPE_CLASS);
      ext_obj_p->u.class_prop.class_id = entry.class_id;
      ext_obj_p->u.class_prop.u.value = class_value;
      break;
    }
    default:
    {
      ZORVY_ASSERT (obj_type != ECMA_OBJECT_TYPE_CLASS);
      break;
    }
  }

  ZORVY_CONTEXT (ecma_builtin_objects)[builtin_id] = obj_p;
}

extern "C" void
ecma_instantiate_builtin (ecma_builtin_ident_t id)
{
  ZORVY_ASSERT (id < ECMA_BUILTIN_ID__COUNT);

  const ecma_builtin_entry_t entry = ecma_builtin_entries[id];
  ecma_instantiate_builtin_helper (id,
                                   (ecma_object_kind_t) entry.kind,
                                   (ecma_builtin_ident_t) entry.prototype_id,
                                   entry.is_extensible);
}

// Returns the built-in with an added reference, creating it and any missing prototypes at the
// first request. The caller has to release it with ecma_deref_object, as
// ecma_builtin_make_function_object_for_routine does.
extern "C" ecma_object_t *
ecma_builtin_get (ecma_builtin_ident_t builtin_id)
{
  ZORVY_ASSERT (builtin_id < ECMA_BUILTIN_ID__COUNT);

  // Marked unlikely because a given id takes this path just once, until ecma_finalize_builtins
  // clears the table.
  if (ZORVY_UNLIKELY (ZORVY_CONTEXT (ecma_builtin_objects)[builtin_id] == NULL))
  {
    ecma_instantiate_builtin (builtin_id);
  }

  ecma_object_t *obj_p = ZORVY_CONTEXT (ecma_builtin_objects)[builtin_id];
  // This reference belongs to the caller and comes on top of the one the table holds, so releasing
  // it leaves the built-in alive.
  ecma_ref_object (obj_p);
  return obj_p;
}

extern "C" bool
ecma_builtin_is (ecma_object_t *object_p, ecma_builtin_ident_t builtin_id)
{
  // A null pointer has to be ruled out, since it would compare equal to the slot of a built-in
  // that does not exist yet.
  ZORVY_ASSERT (object_p != NULL && !ecma_is_lexical_environment (object_p));
  ZORVY_ASSERT (builtin_id < ECMA_BUILTIN_ID__COUNT);

  // Compares identities and creates nothing: for a built-in that was not yet asked for, the slot
  // is NULL and the answer is false.
  return ZORVY_CONTEXT (ecma_builtin_objects)[builtin_id] == object_p;
}

// Drops the references that the context table has held since instantiation. Built-ins that were
// not used have empty slots and are skipped.
extern "C" void
ecma_finalize_builtins (void)
{
  for (uint32_t id = 0; id < ECMA_BUILTIN_ID__COUNT; id++)
  {
    if (ZORVY_CONTEXT (ecma_builtin_objects)[id] != NULL)
    {
      ecma_deref_object (ZORVY_CONTEXT (ecma_builtin_objects)[id]);
      // Clearing the slot keeps a later lookup from handing out an object whose reference is
      // already gone.
      ZORVY_CONTEXT (ecma_builtin_objects)[id] = NULL;
    }
  }
}

/* ----------------------------------------------------- routine functions */

extern "C" ecma_object_t *
ecma_builtin_make_function_object_for_routine (ecma_builtin_ident_t builtin_id, uint16_t routine_id, uint8_t length)
{
  ZORVY_ASSERT (builtin_id < ECMA_BUILTIN_ID__COUNT);
  ZORVY_ASSERT (routine_id >= ECMA_BUILTIN_ID__COUNT);
  // The length shares its byte with the flags and owns the low five bits. Routine rows carry at
  // most 15, and accessors pass 0 or 1.
  ZORVY_ASSERT (length <= 0x1f);

  // The routine function stores the id of its owner, and the size of its info part follows the
  // owner's row count too, not its own single property.
  const bool is_extended = ecma_builtin_has_extended_mask (builtin_id);

  // Function.prototype may itself be created by this call, so it is fetched before the new object
  // is allocated.
  ecma_object_t *prototype_obj_p = ecma_builtin_get (ECMA_BUILTIN_ID_FUNCTION_PROTOTYPE);
  ecma_object_t *func_obj_p = ecma_create_object (prototype_obj_p,
                                                  sizeof (ecma_object_t) + ECMA_BUILTIN_INFO_SIZE (is_extended),
                                                  ECMA_OBJECT_TYPE_FUNCTION);
  // ecma_builtin_get returned a counted reference, needed just until the new function is linked to
  // its prototype.
  ecma_deref_object (prototype_obj_p);

  ecma_set_object_is_builtin (func_obj_p);

  ecma_builtin_obj_info_t *info_p = ecma_get_object_builtin_info (func_obj_p);
  info_p->builtin_id = (uint8_t) builtin_id;
  // Length and layout flag go into one byte; readers take the length back with & 0x1f.
  info_p->length_and_flags = (uint8_t) (length | (is_extended ? ECMA_BUILTIN_INFO_EXTENDED_MASK : 0));
  // Together with builtin_id this is what a later call needs: the owner selects the dispatcher,
  // and this number selects the routine within it.
  info_p->routine_id = routine_id;

  uint32_t *mask_p = ecma_builtin_mask_words (info_p);
  mask_p[0] = 0;

  if (is_extended)
  {
    mask_p[1] = 0;
    mask_p[2] = 0;
  }

  // The caller owns the one reference and has to release it after storing the object in a
  // property.
  return func_obj_p;
}

extern "C" bool
ecma_builtin_function_is_routine (ecma_object_t *func_obj_p)
{
  ZORVY_ASSERT (ecma_get_object_is_builtin (func_obj_p));

  // Built-ins keep their own id in this field and routine functions a number from
  // ECMA_BUILTIN_ID__COUNT upward, so one comparison tells them apart.
  return ecma_get_object_builtin_info (func_obj_p)->routine_id >= ECMA_BUILTIN_ID__COUNT;
}

/* A built-in function object whose routine id names a routine of its owner. */
static inline bool
ecma_builtin_is_routine_object (ecma_object_t *object_p)
{
  // The type is tested first, so this can be asked about any built-in object, Math or a prototype
  // included.
  return (ecma_get_object_type (object_p) == ECMA_OBJECT_TYPE_FUNCTION
          && ecma_get_object_builtin_info (object_p)->routine_id >= ECMA_BUILTIN_ID__COUNT);
}

/* ------------------------------------------------------ lazy properties */

/* The value of a number row. */
static ecma_value_t
ecma_builtin_make_number_row_value (uint32_t code)
{
  // Small codes are the integer itself: the length row of String has code 1 and yields 1.
  if (code < ECMA_BUILTIN_NUMBER_CONST_BASE)
  {
    return ecma_make_integer_value ((ecma_integer_value_t) code);
  }

  switch (code)
  {
    case ECMA_BUILTIN_NUMBER_NAN:
    {
      return ecma_make_nan_value ();
    }
    case ECMA_BUILTIN_NUMBER_POSITIVE_INFINITY:
    {
      return ecma_make_number_value (ecma_number_make_infinity (false));
    }
    case ECMA_BUILTIN_NUMBER_NEGATIVE_INFINITY:
    {
      return ecma_make_number_value (ecma_number_make_infinity (true));
    }
    default:
    {
      // The table constants end just before the NaN code. NaN and the infinities were handled
      // above, so a larger code is not valid and must not reach the index below.
      if (code >= ECMA_BUILTIN_NUMBER_NAN)
      {
        ZORVY_UNREACHABLE ();
      }
      // Entries count from the base code: ECMA_BUILTIN_NUMBER_CONST_BASE + 3 reads entry 3, which
      // is PI.
      return ecma_make_number_value (ecma_builtin_number_constants[code - ECMA_BUILTIN_NUMBER_CONST_BASE]);
    }
  }
}

/* The routine row at routine_index and the rows naming it share one function object: the names
 * other than the row at index, whose property the caller makes, come into being with it.  They
 * are made together, so their bits are all clear here (a deleted one never comes back). */
static void
ecma_builtin_instantiate_other_names (ecma_object_t *object_p,
                                      const ecma_builtin_prop_desc_row_t *row_p,
                                      uint32_t index,
                                      uint32_t routine_index,
                                      ecma_value_t func_value)
{
  uint32_t *mask_words_p = ecma_builtin_mask_words (ecma_get_object_builtin_info (object_p));

  for (uint32_t other = 0; row_p[other].name_id != LIT_MAGIC_STRING__COUNT; other++)
  {
    const bool is_same = (other == routine_index
                          || (row_p[other].kind == ECMA_BUILTIN_ROW_SAME_FUNCTION && row_p[other].payload == routine_index));

    if (other == index || !is_same)
    {
      continue;
    }

    const uint32_t bit = (uint32_t) 1 << (other & 0x1f);
    ZORVY_ASSERT ((mask_words_p[other >> 5] & bit) == 0);
    mask_words_p[other >> 5] |= bit;

    ecma_string_t *name_p = ecma_get_magic_string ((lit_magic_string_id_t) row_p[other].name_id);
    ecma_property_t *prop_p;
    ecma_property_slot_t *slot_p = ecma_create_named_data_property (object_p, name_p, row_p[other].attrs, &prop_p);
    slot_p->value = func_value; /* uncounted, like the caller's slot */
    ecma_deref_ecma_string (name_p);
  }
}

extern "C" ecma_property_t *
ecma_builtin_try_to_instantiate_property (ecma_object_t *object_p, ecma_string_t *string_p)
{
  ZORVY_ASSERT (ecma_get_object_is_builtin (object_p));

  ecma_builtin_obj_info_t *info_p = ecma_get_object_builtin_info (object_p);

  if (ecma_builtin_is_routine_object (object_p))
  {
    if (!ecma_string_is_length (string_p))
    {
      return NULL;
    }

    ecma_property_t *len_prop_p;
    ecma_property_slot_t *len_slot_p =
      ecma_create_named_data_property (object_p, string_p, ECMA_BUILTIN_ATTR_NONE, &len_prop_p);

    len_slot_p->value = ecma_make_integer_value (info_p->length_and_flags & 0x1f);
    return len_prop_p;
  }

  const lit_magic_string_id_t magic_string_id = ecma_get_string_magic (string_p);

  if (magic_string_id == LIT_MAGIC_STRING__COUNT)
  {
    return NULL;
  }

  const ecma_builtin_ident_t builtin_id = (ecma_builtin_ident_t) info_p->builtin_id;

  ZORVY_ASSERT (builtin_id < ECMA_BUILTIN_ID__COUNT);
  ZORVY_ASSERT (ecma_builtin_is (object_p, builtin_id));

  const ecma_builtin_prop_desc_row_t *row_p = ecma_builtin_descriptor_lists[builtin_id];
  uint32_t index = 0;

  while (row_p[index].name_id != magic_string_id)
  {
    if (row_p[index].name_id == LIT_MAGIC_STRING__COUNT)
    {
      return NULL;
    }
    index++;
  }

  const ecma_builtin_prop_desc_row_t row = row_p[index];
  uint32_t *mask_word_p = ecma_builtin_mask_words (info_p) + (index >> 5);
  const uint32_t bit = (uint32_t) 1 << (index & 0x1f);

  ZORVY_ASSERT (index < ECMA_BUILTIN_SHORT_MASK_ROWS || (info_p->length_and_flags & ECMA_BUILTIN_INFO_EXTENDED_MASK));

  if (*mask_word_p & bit)
  {
    return NULL; /* created before and deleted since: it never comes back */
  }
  *mask_word_p |= bit;

  ecma_value_t value = ECMA_VALUE_UNDEFINED;

  switch (row.kind)
  {
    case ECMA_BUILTIN_ROW_SIMPLE:
    {
      value = row.payload;
      break;
    }
    case ECMA_BUILTIN_ROW_NUMBER:
    {
      value = ecma_builtin_make_number_row_value (row.payload);
      break;
    }
    case ECMA_BUILTIN_ROW_STRING:
    {
      value = ecma_make_magic_string_value ((lit_magic_string_id_t) row.payload);
      break;
    }
    case ECMA_BUILTIN_ROW_OBJECT:
    {
      value = ecma_make_object_value (ecma_builtin_get ((ecma_builtin_ident_t) row.payload));
      break;
    }
    case ECMA_BUILTIN_ROW_ROUTINE:
    case ECMA_BUILTIN_ROW_SAME_FUNCTION:
    {
      const uint32_t routine_index = row.kind == ECMA_BUILTIN_ROW_ROUTINE ? index : row.payload;
      const ecma_builtin_prop_desc_row_t routine_row = row_p[routine_index];
      ZORVY_ASSERT (routine_row.kind == ECMA_BUILTIN_ROW_ROUTINE);

      ecma_object_t *func_obj_p = ecma_builtin_make_function_object_for_routine (builtin_id,
                                                                                 (uint16_t) (routine_row.payload >> 4),
                                                                                 (uint8_t) (routine_row.payload & 0xf));
      value = ecma_make_object_value (func_obj_p);
      ecma_builtin_instantiate_other_names (object_p, row_p, index, routine_index, value);
      break;
    }
    case ECMA_BUILTIN_ROW_ACCESSOR_GET_SET:
    case ECMA_BUILTIN_ROW_ACCESSOR_GET:
    {
      ecma_object_t *getter_p;
      ecma_object_t *setter_p = NULL;

      if (row.kind == ECMA_BUILTIN_ROW_ACCESSOR_GET_SET)
      {
        getter_p = ecma_builtin_make_function_object_for_routine (builtin_id, (uint16_t) (row.payload >> 8), 0);
        setter_p = ecma_builtin_make_function_object_for_routine (builtin_id, (uint16_t) (row.payload & 0xff), 1);
      }
      else
      {
        getter_p = ecma_builtin_make_function_object_for_routine (builtin_id, row.payload, 0);
      }

      ecma_property_t *accessor_prop_p;
      ecma_create_named_accessor_property (object_p, string_p, getter_p, setter_p, row.attrs, &accessor_prop_p);

      /* The property holds them uncounted. */
      ecma_deref_object (getter_p);
      if (setter_p != NULL)
      {
        ecma_deref_object (setter_p);
      }
      return accessor_prop_p;
    }
    default:
    {
      ZORVY_UNREACHABLE ();
    }
  }

  ecma_property_t *prop_p;
  ecma_property_slot_t *slot_p = ecma_create_named_data_property (object_p, string_p, row.attrs, &prop_p);

  slot_p->value = value;

  if (ecma_is_value_object (value))
  {
    ecma_deref_object (ecma_get_object_from_value (value)); /* property slots hold objects uncounted */
  }

  return prop_p;
}

// Appends the names of the object's rows without creating their properties. Unused rows are judged
// from the mask alone, used ones by looking at the real property. With separate_enumerable false
// the names go to the main collection, and the second one is not touched.
extern "C" void
ecma_builtin_list_lazy_property_names (ecma_object_t *object_p,
                                       bool separate_enumerable,
                                       ecma_values_collection_t *main_collection_p,
                                       ecma_values_collection_t *non_enum_collection_p)
{
  ZORVY_ASSERT (ecma_get_object_is_builtin (object_p));

  /* No row is enumerable. */
  ecma_values_collection_t *for_non_enumerable_p = separate_enumerable ? non_enum_collection_p : main_collection_p;

  // The owner's rows do not belong to a routine function, so length is the one name reported for
  // it.
  if (ecma_builtin_is_routine_object (object_p))
  {
    ecma_append_to_values_collection (for_non_enumerable_p,
                                      ecma_make_magic_string_value (LIT_MAGIC_STRING_LENGTH),
                                      ECMA_COLLECTION_NO_FLAGS);
    return;
  }

  ecma_builtin_obj_info_t *info_p = ecma_get_object_builtin_info (object_p);
  const ecma_builtin_ident_t builtin_id = (ecma_builtin_ident_t) info_p->builtin_id;

  ZORVY_ASSERT (builtin_id < ECMA_BUILTIN_ID__COUNT);
  ZORVY_ASSERT (ecma_builtin_is (object_p, builtin_id));

  const ecma_builtin_prop_desc_row_t *row_p = ecma_builtin_descriptor_lists[builtin_id];
  const uint32_t *mask_p = ecma_builtin_mask_words (info_p);

  // Follows the order of the row list, so names appear in that order whichever properties were
  // used first.
  for (uint32_t index = 0; row_p[index].name_id != LIT_MAGIC_STRING__COUNT; index++)
  {
    const lit_magic_string_id_t name_id = (lit_magic_string_id_t) row_p[index].name_id;
    // The same word and bit arithmetic as in ecma_builtin_try_to_instantiate_property; a clear bit
    // means the property was not created yet.
    const bool is_lazy = (mask_p[index >> 5] & ((uint32_t) 1 << (index & 0x1f))) == 0;

    // Reporting the name from the row keeps a mere listing from creating functions and objects
    // that a script may not use.
    if (is_lazy)
    {
      ecma_append_to_values_collection (for_non_enumerable_p,
                                        ecma_make_magic_string_value (name_id),
                                        ECMA_COLLECTION_NO_FLAGS);
      continue;
    }

    /* A used row keeps its place; a script may have made its property enumerable since. */
    const ecma_property_t property = ecma_op_object_get_own_property (object_p,
                                                                      ecma_get_magic_string (name_id),
                                                                      NULL,
                                                                      ECMA_PROPERTY_GET_NO_OPTIONS);

    // A used row without a property was deleted by the script, so its name is left out.
    if (ECMA_PROPERTY_IS_FOUND (property))
    {
      // The current attribute decides here, not the row: an enumerable property goes to the main
      // collection even when non-enumerable names are kept apart.
      ecma_append_to_values_collection (ecma_is_property_enumerable (property) ? main_collection_p
                                                                              : for_non_enumerable_p,
                                        ecma_make_magic_string_value (name_id),
                                        ECMA_COLLECTION_NO_FLAGS);
    }
  }
}

/* -------------------------------------------------------------- dispatch */

static ecma_value_t
ecma_builtin_dispatch_routine (ecma_builtin_ident_t builtin_object_id,
                               uint16_t builtin_routine_id,
                               ecma_value_t this_arg_value,
                               const ecma_value_t arguments_list_p[],
                               uint32_t arguments_list_len)
{
  ZORVY_ASSERT (builtin_object_id < ECMA_BUILTIN_ID__COUNT);

  // The table has an entry for each id, so this works for routines of plain objects such as Math
  // as well as for those of functions.
  return ecma_builtin_routine_dispatchers[builtin_object_id](builtin_routine_id,
                                                             this_arg_value,
                                                             arguments_list_p,
                                                             arguments_list_len);
}

// Entry point for calling a built-in function object. The routine id decides between the
// built-in's own call handler and one of its routines. For String.fromCharCode, builtin_id is that
// of String and routine_id is ECMA_STRING_ROUTINE_FROM_CHAR_CODE, so the call goes to the String
// dispatcher.
extern "C" ecma_value_t
ecma_builtin_dispatch_call (ecma_object_t *obj_p,
                            ecma_value_t this_arg_value,
                            const ecma_value_t arguments_list_p[],
                            uint32_t arguments_list_len)
{
  ZORVY_ASSERT (ecma_get_object_type (obj_p) == ECMA_OBJECT_TYPE_FUNCTION);
  ZORVY_ASSERT (ecma_get_object_is_builtin (obj_p));

  ecma_builtin_obj_info_t *info_p = ecma_get_object_builtin_info (obj_p);
  const ecma_builtin_ident_t builtin_object_id = (ecma_builtin_ident_t) info_p->builtin_id;
  ecma_value_t ret_value;

  // The built-in itself was called. Its handler takes no this value, so this_arg_value is used
  // just on the routine path.
  if (info_p->routine_id < ECMA_BUILTIN_ID__COUNT)
  {
    // The call table stops after the function ids, so a larger id would read beyond its end.
    ZORVY_ASSERT (builtin_object_id < sizeof (ecma_builtin_call_functions) / sizeof (ecma_builtin_dispatch_call_t));
    ret_value = ecma_builtin_call_functions[builtin_object_id](arguments_list_p, arguments_list_len);
  }
  else
  {
    ret_value = ecma_builtin_dispatch_routine (builtin_object_id,
                                               info_p->routine_id,
                                               this_arg_value,
                                               arguments_list_p,
                                               arguments_list_len);
  }

  // Dispatchers signal an unknown routine id with an empty value, as the String one does; it must
  // not travel on as a result.
  ZORVY_ASSERT (!ecma_is_value_empty (ret_value));
  return ret_value;
}

// Entry point for using a built-in function with new. The handler is picked by builtin_id alone
// and the routine id is not consulted; a routine function carries the id of its owner.
extern "C" ecma_value_t
ecma_builtin_dispatch_construct (ecma_object_t *obj_p,
                                 const ecma_value_t arguments_list_p[],
                                 uint32_t arguments_list_len)
{
  ZORVY_ASSERT (ecma_get_object_type (obj_p) == ECMA_OBJECT_TYPE_FUNCTION);
  ZORVY_ASSERT (ecma_get_object_is_builtin (obj_p));

  const ecma_builtin_ident_t builtin_object_id =
    (ecma_builtin_ident_t) ecma_get_object_builtin_info (obj_p)->builtin_id;

  // As for calls, just function ids have an entry in this table.
  ZORVY_ASSERT (builtin_object_id < sizeof (ecma_builtin_construct_functions) / sizeof (ecma_builtin_dispatch_call_t));

  return ecma_builtin_construct_functions[builtin_object_id](arguments_list_p, arguments_list_len);
}
