/* Engine context, fatal stops, consistency-check reports and the default port. */
#include <gtest/gtest.h>

#include "zcontext.h"

TEST (context, layout_is_exported)
{
  EXPECT_EQ (ZORVY_CONTEXT (ecma_status_word), 0u);
}
