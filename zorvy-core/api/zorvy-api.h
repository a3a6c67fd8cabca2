/* Embedding interface internals shared by the interface units. */
#ifndef ZORVY_API_H
#define ZORVY_API_H

#include <string.h>

#include "ecma-exceptions.h"
#include "ecma-globals.h"
#include "ecma-helpers.h"
#include "zcontext.h"

/* The guard's report names these, whatever line of this tree holds the check. */
#define ZORVY_API_SOURCE_PATH "zorvy-core/api/zorvy"
#define ZORVY_API_GUARD_LINE 106u
#define ZORVY_API_REINIT_LINE 184u

/* Every guarded interface function starts with this. */
static inline void
zorvy_assert_api_available (void)
{
  if (ZORVY_UNLIKELY ((ZORVY_CONTEXT (ecma_status_word) & ECMA_STATUS_API_READY) == 0))
  {
    zorvy_unreachable (ZORVY_API_SOURCE_PATH, "zorvy_assert_api_available", ZORVY_API_GUARD_LINE);
  }
}

/* One item of host context data; the data bytes follow the header. */
struct zorvy_context_data_header_t
{
  zorvy_context_data_header_t *next_p; /* the next older item */
  const zorvy_user_data_kind_t *kind_p;
};
static_assert (sizeof (zorvy_context_data_header_t) == 2 * sizeof (void *));

static_assert (sizeof (zorvy_float_num_t) == sizeof (ecma_float_num_t));
static_assert ((int) ZORVY_ERROR_KIND_URI == (int) ECMA_STD_ERROR_URI);

/* The integer an enumeration argument holds, read without loading it as its
 * type: a C host may pass any int, and an int outside the enumeration's
 * values is undefined behaviour in C++ once loaded as the enumeration.  Every
 * enumeration argument is checked through this before any other use. */
template<typename T>
static inline uint32_t
zorvy_api_enum_bits (const T &argument)
{
  static_assert (sizeof (T) == sizeof (uint32_t));
  uint32_t bits;
  memcpy (&bits, &argument, sizeof (bits));
  return bits;
}

/* A flag of a host record, any non-zero byte true; the same holds for a
 * byte other than 0 and 1 read as a bool. */
static inline bool
zorvy_api_flag (const bool &flag)
{
  static_assert (sizeof (bool) == 1);
  uint8_t byte;
  memcpy (&byte, &flag, 1);
  return byte != 0;
}

/* The value a handle stands for: an error-flagged handle is looked through. */
static inline ecma_value_t
zorvy_api_held_value (ecma_value_t value)
{
  if (ZORVY_UNLIKELY (ecma_is_value_error_reference (value)))
  {
    return ecma_get_error_reference_from_value (value)->held_value;
  }
  return value;
}

/* An operation's result as a handle: the error mark becomes an error value
 * that takes over the pending error. */
static inline ecma_value_t
zorvy_api_result (ecma_value_t value)
{
  if (ZORVY_UNLIKELY (ecma_is_value_error_mark (value)))
  {
    return ecma_create_error_reference_from_context ();
  }
  return value;
}

/* The answer to an argument of the wrong kind: an error value holding a TypeError without message. */
static inline ecma_value_t
zorvy_api_type_error (void)
{
  return zorvy_api_result (ecma_raise_type_error (NULL));
}

#endif /* !ZORVY_API_H */
