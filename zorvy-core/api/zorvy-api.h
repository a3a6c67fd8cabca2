/* Embedding interface internals shared by the interface units. */
#ifndef ZORVY_API_H
#define ZORVY_API_H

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

#endif /* !ZORVY_API_H */
