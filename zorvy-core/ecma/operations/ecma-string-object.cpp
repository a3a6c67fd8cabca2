/* String wrapper objects: creation and the names of their virtual properties. */
#include "ecma-string-object.h"

#include "ecma-builtins.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-gc.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"

// Builds the object that wraps a string primitive and lists the names that object shows without
// storing them as properties. The string is converted first and then kept in the class_prop value
// of an object tagged with the String class id. The name lister reads that same field back, so it
// accepts only objects carrying this tag. It derives index names from the string's length and adds
// the length name last.
extern "C" ecma_value_t
ecma_op_create_string_object (const ecma_value_t *arguments_list_p, ecma_length_t arguments_list_len)
{
  ZORVY_ASSERT (arguments_list_len == 0 || arguments_list_p != NULL);

  ecma_value_t prim_value = ecma_make_magic_string_value (LIT_MAGIC_STRING__EMPTY);

  if (arguments_list_len > 0)
  {
    // The conversion comes before any allocation, so a failure here can return at once with
    // nothing to release.
    prim_value = ecma_op_to_string (arguments_list_p[0]);

    if (ecma_is_value_error_mark (prim_value))
    {
      return prim_value;
    }

    ZORVY_ASSERT (ecma_is_value_string (prim_value));
  }

  ecma_object_t *prototype_obj_p = ecma_builtin_get (ECMA_BUILTIN_ID_STRING_PROTOTYPE);
  ecma_object_t *object_p = ecma_create_object (prototype_obj_p, ECMA_OBJECT_CLASS_SIZE, ECMA_OBJECT_TYPE_CLASS);
  // Drops the reference that ecma_builtin_get gave; it is needed only until the new object has
  // been created.
  ecma_deref_object (prototype_obj_p);

  ecma_object_ext_t *ext_object_p = (ecma_object_ext_t *) object_p;
  ext_object_p->u.class_prop.class_id = LIT_MAGIC_STRING_STRING_UL;
  ext_object_p->u.class_prop.u.value = prim_value; /* owned by the object */

  return ecma_make_object_value (object_p);
}

extern "C" void
ecma_op_string_list_lazy_property_names (ecma_object_t *obj_p,
                                         bool separate_enumerable,
                                         ecma_values_collection_t *main_collection_p,
                                         ecma_values_collection_t *non_enum_collection_p)
{
  ZORVY_ASSERT (ecma_get_object_type (obj_p) == ECMA_OBJECT_TYPE_CLASS);

  ecma_object_ext_t *ext_object_p = (ecma_object_ext_t *) obj_p;
  ZORVY_ASSERT (ext_object_p->u.class_prop.class_id == LIT_MAGIC_STRING_STRING_UL);

  // For the string "abc" the length is 3, so the loop adds "0", "1" and "2".
  const ecma_length_t length = ecma_string_get_length (ecma_get_string_from_value (ext_object_p->u.class_prop.u.value));

  for (ecma_length_t i = 0; i < length; i++)
  {
    ecma_string_t *name_p = ecma_new_ecma_string_from_uint32 (i);

    /* index names are enumerable */
    ecma_append_to_values_collection (main_collection_p, ecma_make_string_value (name_p), ECMA_COLLECTION_NO_FLAGS);
    ecma_deref_ecma_string (name_p);
  }

  // The length name is not enumerable, so it goes to the second collection when the caller wants
  // the two groups apart.
  ecma_append_to_values_collection (separate_enumerable ? non_enum_collection_p : main_collection_p,
                                    ecma_make_magic_string_value (LIT_MAGIC_STRING_LENGTH),
                                    ECMA_COLLECTION_NO_FLAGS);
}
