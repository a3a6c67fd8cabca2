/* Standard errors: error objects of the seven kinds, raising them, and the kind of an error object. */
#include "ecma-exceptions.h"

#include <string.h>

#include "ecma-builtins.h"
#include "ecma-gc.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"

/* Looked up from the first row on; the order is part of the interface. */
extern "C" const ecma_error_mapping_row_t ecma_error_mappings[ECMA_STD_ERROR__COUNT] = {
  { ECMA_STD_ERROR_COMMON, ECMA_BUILTIN_ID_ERROR_PROTOTYPE },
  { ECMA_STD_ERROR_EVAL, ECMA_BUILTIN_ID_EVAL_ERROR_PROTOTYPE },
  { ECMA_STD_ERROR_RANGE, ECMA_BUILTIN_ID_RANGE_ERROR_PROTOTYPE },
  { ECMA_STD_ERROR_REFERENCE, ECMA_BUILTIN_ID_REFERENCE_ERROR_PROTOTYPE },
  { ECMA_STD_ERROR_TYPE, ECMA_BUILTIN_ID_TYPE_ERROR_PROTOTYPE },
  { ECMA_STD_ERROR_URI, ECMA_BUILTIN_ID_URI_ERROR_PROTOTYPE },
  { ECMA_STD_ERROR_SYNTAX, ECMA_BUILTIN_ID_SYNTAX_ERROR_PROTOTYPE },
};

// Creates an error object without a message; the caller owns the reference. ECMA_STD_ERROR_NONE
// has no table row and must not be passed.
extern "C" ecma_object_t *
ecma_new_standard_error (ecma_std_error_kind_t error_type)
{
  // ECMA_BUILTIN_ID__COUNT marks that no row has matched yet.
  ecma_builtin_ident_t prototype_id = ECMA_BUILTIN_ID__COUNT;

  // The table must be searched, not indexed, as its rows do not follow the kind numbers:
  // ECMA_STD_ERROR_SYNTAX is 5 but sits in the last row, index 6.
  for (uint32_t i = 0; i < ECMA_STD_ERROR__COUNT; i++)
  {
    if (ecma_error_mappings[i].error_type == (uint32_t) error_type)
    {
      prototype_id = (ecma_builtin_ident_t) ecma_error_mappings[i].error_prototype_id;
      break;
    }
  }

  if (prototype_id == ECMA_BUILTIN_ID__COUNT)
  {
    ZORVY_UNREACHABLE ();
  }

  ecma_object_t *prototype_obj_p = ecma_builtin_get (prototype_id);
  ecma_object_t *error_obj_p = ecma_create_object (prototype_obj_p, ECMA_OBJECT_CLASS_SIZE, ECMA_OBJECT_TYPE_CLASS);
  ecma_deref_object (prototype_obj_p);

  ((ecma_object_ext_t *) error_obj_p)->u.class_prop.class_id = LIT_MAGIC_STRING_ERROR_UL;
  return error_obj_p;
}

extern "C" ecma_object_t *
ecma_new_standard_error_with_message (ecma_std_error_kind_t error_type, ecma_string_t *message_string_p)
{
  ecma_object_t *error_obj_p = ecma_new_standard_error (error_type);

  // Not enumerable, so the message does not show up when a script lists the properties of the
  // error.
  ecma_property_slot_t *message_slot_p =
    ecma_create_named_data_property (error_obj_p,
                                     ecma_get_magic_string (LIT_MAGIC_STRING_MESSAGE),
                                     ECMA_PROPERTY_ATTR_WRITABLE | ECMA_PROPERTY_ATTR_CONFIGURABLE,
                                     NULL);

  // The property needs a reference of its own, as the caller keeps the one it passed in.
  ecma_ref_ecma_string (message_string_p);
  message_slot_p->value = ecma_make_string_value (message_string_p);
  return error_obj_p;
}

// Runs the table lookup in reverse, from prototype to kind. Only the direct prototype is examined,
// so an object whose prototype merely inherits from a standard one gives ECMA_STD_ERROR_NONE.
extern "C" ecma_std_error_kind_t
ecma_get_error_type (ecma_object_t *error_object_p)
{
  ecma_object_t *prototype_p = ecma_get_object_prototype (error_object_p);

  if (prototype_p == NULL)
  {
    return ECMA_STD_ERROR_NONE;
  }

  const uint32_t builtin_id = ecma_get_object_builtin_id (prototype_p);

  for (uint32_t i = 0; i < ECMA_STD_ERROR__COUNT; i++)
  {
    if (ecma_error_mappings[i].error_prototype_id == builtin_id)
    {
      return (ecma_std_error_kind_t) ecma_error_mappings[i].error_type;
    }
  }
  return ECMA_STD_ERROR_NONE;
}

// Creates the error, stores it as the pending exception and returns the error mark, so a failing
// operation can return this call's result directly.
extern "C" ecma_value_t
ecma_raise_standard_error (ecma_std_error_kind_t error_type, const char *msg_p)
{
  ecma_object_t *error_obj_p;

  if (msg_p != NULL)
  {
    ecma_string_t *message_p =
      ecma_new_ecma_string_from_utf8 ((const lit_utf8_octet_t *) msg_p, (lit_utf8_byte_count_t) strlen (msg_p));
    error_obj_p = ecma_new_standard_error_with_message (error_type, message_p);
    // The error object holds its own reference to the message, so the one from creating the string
    // is dropped here.
    ecma_deref_ecma_string (message_p);
  }
  else
  {
    error_obj_p = ecma_new_standard_error (error_type);
  }

  /* No error may be pending here, so the slot is simply overwritten. */
  ZORVY_CONTEXT (ecma_status_word) |= ECMA_STATUS_ERROR_IS_EXCEPTION;
  // The creation reference moves into the context slot, so error_obj_p is not released. The
  // returned mark carries no reference; the error itself must be fetched from the slot.
  ZORVY_CONTEXT (ecma_pending_error_value) = ecma_make_object_value (error_obj_p);
  return ECMA_VALUE_ERROR_MARK;
}

extern "C" ecma_value_t
ecma_raise_common_error (const char *msg_p)
{
  return ecma_raise_standard_error (ECMA_STD_ERROR_COMMON, msg_p);
}

extern "C" ecma_value_t
ecma_raise_eval_error (const char *msg_p)
{
  return ecma_raise_standard_error (ECMA_STD_ERROR_EVAL, msg_p);
}

extern "C" ecma_value_t
ecma_raise_range_error (const char *msg_p)
{
  return ecma_raise_standard_error (ECMA_STD_ERROR_RANGE, msg_p);
}

extern "C" ecma_value_t
ecma_raise_reference_error (const char *msg_p)
{
  return ecma_raise_standard_error (ECMA_STD_ERROR_REFERENCE, msg_p);
}

extern "C" ecma_value_t
ecma_raise_syntax_error (const char *msg_p)
{
  return ecma_raise_standard_error (ECMA_STD_ERROR_SYNTAX, msg_p);
}

// The conversions pass NULL here, so their type errors carry no message property of their own.
extern "C" ecma_value_t
ecma_raise_type_error (const char *msg_p)
{
  return ecma_raise_standard_error (ECMA_STD_ERROR_TYPE, msg_p);
}

extern "C" ecma_value_t
ecma_raise_uri_error (const char *msg_p)
{
  return ecma_raise_standard_error (ECMA_STD_ERROR_URI, msg_p);
}
