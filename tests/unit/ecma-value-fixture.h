/* Shared fixture of the value-runtime tests: an engine per test and text helpers for values. */
#ifndef ECMA_VALUE_FIXTURE_H
#define ECMA_VALUE_FIXTURE_H

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "ecma-builtins.h"
#include "ecma-exceptions.h"
#include "ecma-gc.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"

/* Runs with the engine started; zorvy_cleanup checks that everything made
 * was released, after the objects and names the test held are let go. */
class ecma_value_test : public testing::Test
{
protected:
  void SetUp () override
  {
    zorvy_init (ZORVY_START_PLAIN);
  }

  void TearDown () override
  {
    for (ecma_object_t *object_p : held_objects)
    {
      ecma_deref_object (object_p);
    }
    for (ecma_string_t *string_p : held_strings)
    {
      ecma_deref_ecma_string (string_p);
    }
    held_objects.clear ();
    held_strings.clear ();
    zorvy_cleanup ();
  }

  /* A new string value (owned) with the given text. */
  static ecma_value_t str (const char *text_p)
  {
    return ecma_make_string_value (
      ecma_new_ecma_string_from_utf8 ((const lit_utf8_octet_t *) text_p, (lit_utf8_byte_count_t) strlen (text_p)));
  }

  static std::string text (ecma_string_t *string_p)
  {
    std::string result (ecma_string_get_size (string_p), '\0');
    ecma_string_copy_to_cesu8_buffer (string_p,
                                      (lit_utf8_octet_t *) result.data (),
                                      (lit_utf8_byte_count_t) result.size ());
    return result;
  }

  static std::string text (ecma_value_t value)
  {
    EXPECT_TRUE (ecma_is_value_string (value));
    return text (ecma_get_string_from_value (value));
  }

  /* Text of a string value, which is released. */
  static std::string take_text (ecma_value_t value)
  {
    std::string result = text (value);
    ecma_free_value (value);
    return result;
  }

  /* The pending error object, taken over from the context. */
  static ecma_object_t *take_pending_error ()
  {
    const ecma_value_t error_value = ZORVY_CONTEXT (ecma_pending_error_value);
    ZORVY_CONTEXT (ecma_pending_error_value) = ECMA_VALUE_UNDEFINED;
    EXPECT_TRUE (ecma_is_value_object (error_value));
    return ecma_get_object_from_value (error_value);
  }

  /* The kind of the pending error; the error is released. */
  static ecma_std_error_kind_t error_kind (ecma_value_t completion)
  {
    EXPECT_EQ (completion, ECMA_VALUE_ERROR_MARK);
    if (completion != ECMA_VALUE_ERROR_MARK)
    {
      ecma_free_value (completion);
      return ECMA_STD_ERROR_NONE;
    }
    ecma_object_t *error_p = take_pending_error ();
    const ecma_std_error_kind_t kind = ecma_get_error_type (error_p);
    ecma_deref_object (error_p);
    return kind;
  }

  static ecma_object_t *builtin_slot (ecma_builtin_ident_t id)
  {
    return ZORVY_CONTEXT (ecma_builtin_objects)[id];
  }

  /* Released when the test ends; the fixtures' hold helpers fill them. */
  std::vector<ecma_object_t *> held_objects;
  std::vector<ecma_string_t *> held_strings;
};

#endif /* !ECMA_VALUE_FIXTURE_H */
