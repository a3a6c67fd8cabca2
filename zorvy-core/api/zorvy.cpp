/* Embedding interface: life cycle, context data, host magic strings, features and memory answers. */
#include <string.h>

#include "ecma-gc.h"
#include "lit-magic-strings.h"
#include "zmem.h"
#include "zorvy-api.h"

extern "C" void
zorvy_init (zorvy_start_flags_t flags)
{
  if (ZORVY_UNLIKELY ((ZORVY_CONTEXT (ecma_status_word) & ECMA_STATUS_API_READY) != 0))
  {
    zorvy_unreachable (ZORVY_API_SOURCE_PATH, "zorvy_init", ZORVY_API_REINIT_LINE);
  }

  memset (&zorvy_global_context, 0, sizeof (zorvy_global_context));

  ZORVY_CONTEXT (api_init_flags) = flags;
  ZORVY_CONTEXT (ecma_status_word) = ECMA_STATUS_API_READY;

  zmem_init ();
  ecma_init ();
}

extern "C" void
zorvy_cleanup (void)
{
  zorvy_assert_api_available ();

  /* Newest first; the engine stays usable inside on_destroy, so each item is
   * unlinked only after its callback ran. */
  for (zorvy_context_data_header_t *item_p = ZORVY_CONTEXT (api_user_data_head), *next_p = NULL; item_p != NULL;
       item_p = next_p)
  {
    const zorvy_user_data_kind_t *kind_p = item_p->kind_p;

    if (kind_p->on_destroy != NULL)
    {
      kind_p->on_destroy ((void *) (item_p + 1));
    }

    next_p = item_p->next_p;
    zmem_heap_free_block (item_p, sizeof (zorvy_context_data_header_t) + kind_p->data_size);
  }
  ZORVY_CONTEXT (api_user_data_head) = NULL;

  ecma_finalize ();
  zmem_finalize ();

  ZORVY_CONTEXT (ecma_status_word) &= ~ECMA_STATUS_API_READY;
}

extern "C" void *
zorvy_get_context_data (const zorvy_user_data_kind_t *kind_p)
{
  /* Without a running engine there is no heap to take the block from. */
  if ((ZORVY_CONTEXT (ecma_status_word) & ECMA_STATUS_API_READY) == 0 || kind_p == NULL)
  {
    return NULL;
  }

  for (zorvy_context_data_header_t *item_p = ZORVY_CONTEXT (api_user_data_head); item_p != NULL;
       item_p = item_p->next_p)
  {
    if (item_p->kind_p == kind_p)
    {
      return (void *) (item_p + 1);
    }
  }

  if (kind_p->data_size > ZMEM_HEAP_TOTAL_SIZE)
  {
    zorvy_fatal (ERR_OUT_OF_MEMORY);
  }

  zorvy_context_data_header_t *item_p = (zorvy_context_data_header_t *) zmem_heap_alloc_block (
    sizeof (zorvy_context_data_header_t) + kind_p->data_size);
  item_p->kind_p = kind_p;
  item_p->next_p = ZORVY_CONTEXT (api_user_data_head);
  ZORVY_CONTEXT (api_user_data_head) = item_p;

  void *data_p = (void *) (item_p + 1);
  memset (data_p, 0, kind_p->data_size);

  if (kind_p->on_create != NULL)
  {
    kind_p->on_create (data_p);
  }
  return data_p;
}

/* A table that breaks the registry's rules, or a second table, is refused
 * whole and silently: nothing of it is kept. */
extern "C" void
zorvy_register_magic_strings (const zorvy_char_ptr_t *ex_str_items_p,
                              uint32_t count,
                              const zorvy_length_t *str_lengths_p)
{
  zorvy_assert_api_available ();

  lit_magic_strings_ex_set (ex_str_items_p, count, str_lengths_p);
}

extern "C" void
zorvy_gc (void)
{
  zorvy_assert_api_available ();

  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
}

extern "C" void
zorvy_get_memory_limits (size_t *out_data_bss_brk_limit_p, size_t *out_stack_limit_p)
{
  *out_data_bss_brk_limit_p = 0x4000400u; /* the heap plus 1 KiB of other static data */
  *out_stack_limit_p = 0x200000u;
}

extern "C" bool
zorvy_get_memory_stats (zorvy_heap_usage_t *out_stats_p)
{
  ZORVY_UNUSED (out_stats_p);
  return false;
}

extern "C" bool
zorvy_is_feature_enabled (zorvy_feature_id_t feature)
{
  ZORVY_ASSERT (feature < ZORVY_FEATURE__COUNT);

  constexpr bool answers[ZORVY_FEATURE__COUNT] = { true, false, true, false, true, true, true, true, false, false };
  return answers[feature];
}

extern "C" void *
zorvy_create_instance (uint32_t heap_size, void *alloc, void *cb_data_p)
{
  ZORVY_UNUSED (heap_size);
  ZORVY_UNUSED (alloc);
  ZORVY_UNUSED (cb_data_p);
  return NULL;
}

extern "C" void
zorvy_set_vm_exec_stop_callback (void *stop_cb, void *user_p, uint32_t frequency)
{
  ZORVY_UNUSED (stop_cb);
  ZORVY_UNUSED (user_p);
  ZORVY_UNUSED (frequency);
}
