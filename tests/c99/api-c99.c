/* The public headers compile as C99 and the engine starts and stops from C. */
#include <stdio.h>

#include "zorvy.h"
#include "zorvy-port.h"

/* Starts the engine from plain C, checks that on_create fills the context data once although it is
   asked for twice, then checks the limits and stops. */
static int created;

static void
on_create (void *data_p)
{
  *(int *) data_p = 42;
  created++;
}

int
main (void)
{
  static const zorvy_user_data_kind_t kind = { on_create, NULL, sizeof (int) };
  size_t heap_limit = 0, stack_limit = 0;

  zorvy_init (ZORVY_START_PLAIN);
  if (*(int *) zorvy_get_context_data (&kind) != 42 || zorvy_get_context_data (&kind) == NULL || created != 1)
  {
    fprintf (stderr, "context data\n");
    return 1;
  }
  zorvy_get_memory_limits (&heap_limit, &stack_limit);
  /* The expected heap limit is 64 MiB plus 1024 bytes, and the stack limit is 2 MiB. */
  if (heap_limit != 0x4000400u || stack_limit != 0x200000u || !zorvy_is_feature_enabled (ZORVY_FEATURE_JS_PARSER))
  {
    fprintf (stderr, "memory limits or features\n");
    return 1;
  }
  zorvy_cleanup ();
  return 0;
}
