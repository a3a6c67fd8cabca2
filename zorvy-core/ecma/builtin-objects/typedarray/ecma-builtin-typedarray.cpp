/* %TypedArray%: the abstract constructor of the typed-array kinds, with from and of. */
#include "ecma-builtins-internal.h"
#include "ecma-conversion.h"
#include "ecma-function-object.h"
#include "ecma-gc.h"
#include "ecma-typedarray-object.h"

// Provides the common parent constructor, which always throws when called or constructed, and its
// two factory functions from and of. Both factories first map their this value to a kind record,
// which supplies the prototype, element size shift and class id of the array to build. The
// prototype is fetched as a counted reference and released as soon as the array has been created
// or has failed. From leaves reading and mapping of its source to ecma_op_typedarray_from, while
// of fills the new array itself.
typedef enum
{
  // Starts past the built-in object ids, so the two sets of numbers don't overlap.
  ECMA_TYPEDARRAY_ROUTINE_FROM = ECMA_BUILTIN_ID__COUNT,
  ECMA_TYPEDARRAY_ROUTINE_OF,
} ecma_typedarray_routine_t;

// The routine rows state the functions' length property: from reports 1 although it reads up to
// three arguments, and of reports 0 although it takes any number.
extern "C" constexpr ecma_builtin_prop_desc_row_t ecma_builtin_typedarray_property_descriptor_list[] = {
  ecma_builtin_row_number (LIT_MAGIC_STRING_LENGTH, 3, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_string (LIT_MAGIC_STRING_NAME, LIT_MAGIC_STRING_TYPED_ARRAY_UL, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_object (LIT_MAGIC_STRING_PROTOTYPE, ECMA_BUILTIN_ID_TYPEDARRAY_PROTOTYPE, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_FROM,
                            ECMA_TYPEDARRAY_ROUTINE_FROM,
                            1,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_OF,
                            ECMA_TYPEDARRAY_ROUTINE_OF,
                            0,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_end (),
};
// Checks the table's form at compile time, which is possible because the table is constexpr.
static_assert (ecma_builtin_rows_are_well_formed (ecma_builtin_typedarray_property_descriptor_list));

// Raises a TypeError whatever the arguments are; arrays are created through the constructor of a
// concrete kind.
extern "C" ecma_value_t
ecma_builtin_typedarray_dispatch_call (const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  ZORVY_UNUSED (arguments_list_p);
  ZORVY_UNUSED (arguments_number);
  return ecma_raise_type_error (NULL);
}

// Construction fails in the same way as a call, since this constructor has no element size or
// class to build with.
extern "C" ecma_value_t
ecma_builtin_typedarray_dispatch_construct (const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  ZORVY_UNUSED (arguments_list_p);
  ZORVY_UNUSED (arguments_number);
  return ecma_raise_type_error (NULL);
}

/* The kind whose constructor the this value of from and of is, or NULL. */
static const ecma_typedarray_kind_info_t *
ecma_builtin_typedarray_kind_of_this (ecma_value_t this_arg)
{
  // Also guarantees that the value is an object, which the pointer extraction below needs.
  if (!ecma_is_constructor (this_arg))
  {
    return NULL;
  }

  ecma_object_t *constructor_p = ecma_get_object_from_value (this_arg);
  const ecma_typedarray_kind_info_t *kind_p =
    ecma_typedarray_find_kind_by_constructor (ecma_get_object_builtin_id (constructor_p));

  // The id lookup only proposes a kind; the second test confirms that this very object is that
  // built-in constructor. The NULL test has to come first because the second one reads kind_p.
  if (kind_p == NULL || !ecma_builtin_is (constructor_p, (ecma_builtin_ident_t) kind_p->constructor_id))
  {
    return NULL;
  }
  return kind_p;
}

// Validates in a fixed order: constructor and argument count, then the map function, then the
// kind. All of this happens before the source is touched, so a rejected call doesn't run script
// through it.
static ecma_value_t
ecma_builtin_typedarray_from (ecma_value_t this_arg, const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  if (!ecma_is_constructor (this_arg) || arguments_number == 0)
  {
    return ecma_raise_type_error (NULL);
  }

  ecma_value_t map_fn = ECMA_VALUE_UNDEFINED;
  ecma_value_t map_this = ECMA_VALUE_UNDEFINED;

  // The argument count decides whether mapping was asked for. With a single argument map_fn stays
  // undefined, which is passed on as "no mapping".
  if (arguments_number > 1)
  {
    map_fn = arguments_list_p[1];

    if (!ecma_op_is_callable (map_fn)) /* an explicit undefined too */
    {
      return ecma_raise_type_error (NULL);
    }

    map_this = ecma_builtin_get_argument (arguments_list_p, arguments_number, 2);
  }

  const ecma_typedarray_kind_info_t *kind_p = ecma_builtin_typedarray_kind_of_this (this_arg);

  if (kind_p == NULL)
  {
    return ecma_raise_type_error (NULL);
  }

  ecma_object_t *proto_p = ecma_builtin_get ((ecma_builtin_ident_t) kind_p->prototype_id);
  const ecma_value_t result = ecma_op_typedarray_from (arguments_list_p[0],
                                                       map_fn,
                                                       map_this,
                                                       proto_p,
                                                       kind_p->element_size_shift,
                                                       (lit_magic_string_id_t) kind_p->class_id);
  // Released after creation whether result is an array or an error.
  ecma_deref_object (proto_p);
  return result;
}

/* A new typed array of the this kind holding the arguments, each converted with ToNumber in order. */
static ecma_value_t
ecma_builtin_typedarray_of (ecma_value_t this_arg, const ecma_value_t arguments_list_p[], uint32_t arguments_number)
{
  const ecma_typedarray_kind_info_t *kind_p = ecma_builtin_typedarray_kind_of_this (this_arg);

  if (kind_p == NULL)
  {
    return ecma_raise_type_error (NULL);
  }

  const lit_magic_string_id_t class_id = (lit_magic_string_id_t) kind_p->class_id;
  ecma_object_t *proto_p = ecma_builtin_get ((ecma_builtin_ident_t) kind_p->prototype_id);
  // The length is the argument count, so a call without arguments gives an empty array and skips
  // the loop below.
  const ecma_value_t result =
    ecma_typedarray_create_object_with_length (arguments_number, proto_p, kind_p->element_size_shift, class_id);
  ecma_deref_object (proto_p);

  if (ecma_is_value_error_mark (result))
  {
    return result;
  }

  ecma_object_t *typedarray_p = ecma_get_object_from_value (result);

  for (uint32_t k = 0; k < arguments_number; k++)
  {
    ecma_number_t number;
    // Conversion can throw, for example on a symbol. The half-filled array is then dropped and the
    // error returned in its place.
    const ecma_value_t completion = ecma_get_number (arguments_list_p[k], &number);

    if (ecma_is_value_error_mark (completion))
    {
      ecma_deref_object (typedarray_p);
      return completion;
    }

    /* valueOf may have run script, but a view and its buffer keep their sizes */
    ecma_set_typedarray_element (ecma_typedarray_get_buffer (typedarray_p) + ((size_t) k << kind_p->element_size_shift),
                                 class_id,
                                 number);
  }

  return result;
}

// Neither routine has its this value checked here; both do that themselves through the kind
// lookup. An unknown id yields ECMA_VALUE_EMPTY.
static ecma_value_t
ecma_builtin_typedarray_routines (uint16_t builtin_routine_id,
                                  ecma_value_t this_arg,
                                  const ecma_value_t arguments_list_p[],
                                  uint32_t arguments_number)
{
  switch (builtin_routine_id)
  {
    case ECMA_TYPEDARRAY_ROUTINE_FROM:
    {
      return ecma_builtin_typedarray_from (this_arg, arguments_list_p, arguments_number);
    }
    case ECMA_TYPEDARRAY_ROUTINE_OF:
    {
      return ecma_builtin_typedarray_of (this_arg, arguments_list_p, arguments_number);
    }
    default:
    {
      return ECMA_VALUE_EMPTY;
    }
  }
}

// Both macros must be defined before the template is included, since it takes the built-in's name
// and dispatcher from them.
#define ZORVY_BUILTIN_NAME typedarray
#define ZORVY_BUILTIN_ROUTINES ecma_builtin_typedarray_routines
#include "ecma-builtin-internal-routines-template.h"
