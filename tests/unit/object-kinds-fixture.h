/* Fixture of the array, arguments and String wrapper tests: held objects and names, reads by text, error kinds and name listings. */
#ifndef OBJECT_KINDS_FIXTURE_H
#define OBJECT_KINDS_FIXTURE_H

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "ecma-exceptions.h"
#include "ecma-function-object.h"
#include "ecma-objects-general.h"
#include "ecma-objects.h"
#include "ecma-value-fixture.h"
#include "zorvy.h"

class object_kinds_test : public ecma_value_test
{
protected:
  /* The test keeps the reference until it ends. */
  ecma_object_t *hold (ecma_value_t object_value)
  {
    EXPECT_TRUE (ecma_is_value_object (object_value));
    ecma_object_t *object_p = ecma_get_object_from_value (object_value);
    held_objects.push_back (object_p);
    return object_p;
  }

  ecma_string_t *name (const char *text_p)
  {
    ecma_string_t *string_p =
      ecma_new_ecma_string_from_utf8 ((const lit_utf8_octet_t *) text_p, (lit_utf8_byte_count_t) strlen (text_p));
    held_strings.push_back (string_p);
    return string_p;
  }

  ecma_object_t *host_function (zorvy_host_handler_t handler_p)
  {
    return hold (ecma_make_object_value (ecma_op_create_external_function_object (handler_p)));
  }

  /* [[Get]] as a number; NaN for anything else. */
  double get_number (ecma_object_t *object_p, const char *text_p)
  {
    ecma_value_t value = ecma_op_object_get (object_p, name (text_p));
    const double number = ecma_is_value_number (value) ? (double) ecma_get_number_from_value (value) : NAN;
    ecma_free_value (value);
    return number;
  }

  /* [[Get]] as text; "<kind>" for values that are no string. */
  std::string get_text (ecma_object_t *object_p, const char *text_p)
  {
    ecma_value_t value = ecma_op_object_get (object_p, name (text_p));
    if (ecma_is_value_error_mark (value))
    {
      ecma_deref_object (take_pending_error ());
      return "<error>";
    }
    if (!ecma_is_value_string (value))
    {
      ecma_free_value (value);
      return "<no string>";
    }
    return take_text (value);
  }

  /* The own property byte, 0 when absent. */
  ecma_property_t own (ecma_object_t *object_p, const char *text_p)
  {
    return ecma_op_object_get_own_property (object_p, name (text_p), NULL, ECMA_PROPERTY_GET_NO_OPTIONS);
  }

  /* Own names as texts, comma separated. */
  std::string own_names (ecma_object_t *object_p, bool is_enumerable_only)
  {
    ecma_values_collection_t *names_p = ecma_op_object_get_property_names (object_p, false, is_enumerable_only, false);
    std::string result;
    for (ecma_value_t *iter_p = ecma_collection_iterator_init (names_p); iter_p != NULL;
         iter_p = ecma_collection_iterator_next (iter_p))
    {
      result += (result.empty () ? "" : ",") + text (*iter_p);
    }
    ecma_free_values_collection (names_p, ECMA_COLLECTION_NO_FLAGS);
    return result;
  }

  /* A data descriptor with a value and the attributes given as "wec" letters; '-' clears one. */
  static ecma_prop_descriptor_t data_desc (ecma_value_t value, const char *attributes_p)
  {
    ecma_prop_descriptor_t desc = ecma_make_empty_property_descriptor ();
    uint32_t flags = 0;
    if (!ecma_is_value_empty (value))
    {
      flags |= ECMA_PROP_IS_VALUE_DEFINED;
      desc.value = value;
    }
    for (const char *iter_p = attributes_p; *iter_p != '\0'; iter_p++)
    {
      const bool is_set = iter_p == attributes_p || iter_p[-1] != '-';
      switch (*iter_p)
      {
        case 'w':
          flags |= ECMA_PROP_IS_WRITABLE_DEFINED | (is_set ? ECMA_PROP_IS_WRITABLE : 0);
          break;
        case 'e':
          flags |= ECMA_PROP_IS_ENUMERABLE_DEFINED | (is_set ? ECMA_PROP_IS_ENUMERABLE : 0);
          break;
        case 'c':
          flags |= ECMA_PROP_IS_CONFIGURABLE_DEFINED | (is_set ? ECMA_PROP_IS_CONFIGURABLE : 0);
          break;
        default:
          break;
      }
    }
    desc.flags = (uint16_t) flags;
    return desc;
  }

  /* A script's completion value as text through the compiler and the
   * interpreter; a thrown error as "<error N>" with its standard kind. */
  std::string run (const char *source_p)
  {
    zorvy_api_value_t result = zorvy_eval ((const zorvy_char_t *) source_p, (zorvy_size_t) strlen (source_p), false);
    if (zorvy_value_has_error_flag (result))
    {
      zorvy_api_value_t thrown = zorvy_get_value_without_error_flag (result);
      const std::string message = "<error " + std::to_string ((int) zorvy_get_error_type (thrown)) + ">";
      zorvy_release_value (thrown);
      zorvy_release_value (result);
      return message;
    }
    zorvy_api_value_t string = zorvy_value_to_string (result);
    zorvy_release_value (result);
    if (zorvy_value_has_error_flag (string))
    {
      zorvy_release_value (string);
      return "<no string>";
    }
    return take_text (string);
  }
};

#endif /* !OBJECT_KINDS_FIXTURE_H */
