/* Literal storage benchmark: interning many distinct literals, against a plain walk of the chains.
 *
 * Build and run against a built library (see run-lit-storage-bench.sh):
 *   lit-storage-bench [count] [walk-sample]
 * count distinct strings and count distinct numbers are interned, then looked
 * up again.  The plain walk is what a lookup costs without the hash index: a
 * compare against every entry before the match; it is timed over every
 * walk-sample-th literal and scaled up.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "byte-code.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"
#include "ecma-literal-storage.h"
#include "zorvy-api.h"

static double
now_seconds (void)
{
  struct timespec ts;
  clock_gettime (CLOCK_MONOTONIC, &ts);
  return (double) ts.tv_sec + (double) ts.tv_nsec * 1e-9;
}

/* Identifier-like names as a generated script would have them. */
static lit_utf8_byte_count_t
make_name (uint32_t i, lit_utf8_octet_t *buffer_p)
{
  return (lit_utf8_byte_count_t) snprintf ((char *) buffer_p, 32, "v_%u", (unsigned) i);
}

static ecma_number_t
make_number (uint32_t i)
{
  return (ecma_number_t) i + (ecma_number_t) 0.25;
}

/* Position of string_p in the string chain, found as the unindexed lookup would. */
static uint32_t
walk_strings (ecma_string_t *string_p)
{
  uint32_t compares = 0;
  for (ecma_lit_storage_chunk_t *chunk_p = ZORVY_CONTEXT (ecma_string_literals_head); chunk_p != NULL;
       chunk_p = zmem_cp_get_or_null<ecma_lit_storage_chunk_t> (chunk_p->link_cp))
  {
    for (uint32_t i = 0; i < ECMA_LIT_STORAGE_SLOTS; i++)
    {
      if (chunk_p->string_cps[i] != ZMEM_CP_NULL)
      {
        compares++;
        if (ecma_compare_ecma_strings (zmem_cp_get<ecma_string_t> (chunk_p->string_cps[i]), string_p))
        {
          return compares;
        }
      }
    }
  }
  return compares;
}

static uint32_t
walk_numbers (ecma_number_t num)
{
  uint32_t compares = 0;
  for (ecma_lit_storage_chunk_t *chunk_p = ZORVY_CONTEXT (ecma_number_literals_head); chunk_p != NULL;
       chunk_p = zmem_cp_get_or_null<ecma_lit_storage_chunk_t> (chunk_p->link_cp))
  {
    for (uint32_t i = 0; i < ECMA_LIT_STORAGE_SLOTS; i++)
    {
      if (chunk_p->string_cps[i] != ZMEM_CP_NULL)
      {
        compares++;
        ecma_string_t *entry_p = zmem_cp_get<ecma_string_t> (chunk_p->string_cps[i]);
        if (ecma_get_float_from_value (entry_p->u.lit_number) == num)
        {
          return compares;
        }
      }
    }
  }
  return compares;
}

int
main (int argc, char **argv)
{
  const uint32_t count = (argc > 1) ? (uint32_t) strtoul (argv[1], NULL, 10) : 100000;
  const uint32_t sample = (argc > 2) ? (uint32_t) strtoul (argv[2], NULL, 10) : 100;
  lit_utf8_octet_t name[32];

  zorvy_init (ZORVY_START_PLAIN);
  const size_t heap_at_start = ZORVY_CONTEXT (zmem_heap_allocated_size);

  double t0 = now_seconds ();
  for (uint32_t i = 0; i < count; i++)
  {
    ecma_find_or_create_literal_string (name, make_name (i, name));
    ecma_find_or_create_literal_number (make_number (i));
  }
  double t1 = now_seconds ();
  for (uint32_t i = 0; i < count; i++)
  {
    ecma_find_or_create_literal_string (name, make_name (i, name));
    ecma_find_or_create_literal_number (make_number (i));
  }
  double t2 = now_seconds ();

  const size_t heap_used = ZORVY_CONTEXT (zmem_heap_allocated_size) - heap_at_start;

  /* Unindexed lookups of the same literals, sampled. */
  uint64_t compares = 0;
  uint32_t walked = 0;
  double t3 = now_seconds ();
  for (uint32_t i = 0; i < count; i += sample)
  {
    ecma_string_t *string_p = ecma_new_ecma_string_from_utf8 (name, make_name (i, name));
    compares += walk_strings (string_p);
    ecma_deref_ecma_string (string_p);
    compares += walk_numbers (make_number (i));
    walked++;
  }
  double t4 = now_seconds ();
  const double walk_total = (walked == 0) ? 0 : (t4 - t3) * ((double) count / walked);

  printf ("literals: %u strings + %u numbers\n", count, count);
  printf ("indexed:  intern %.3f s, look up again %.3f s, heap %zu bytes\n", t1 - t0, t2 - t1, heap_used);
  printf ("walked:   look up again ~%.3f s (%u sampled, %.0f compares each on average)\n",
          walk_total,
          walked,
          walked == 0 ? 0.0 : (double) compares / walked);

  /* Collecting the literals of a block tree: a top-level block whose code
   * literals are blocks of up to 10000 constants each, all literals distinct. */
  const uint32_t per_block = 10000;
  const uint32_t block_count = (2 * count + per_block - 1) / per_block;
  const size_t top_size = ZMEM_ALIGN_UP (sizeof (cbc_header_u16_form_t) + block_count * sizeof (ecma_value_t));
  cbc_header_u16_form_t *top_p = (cbc_header_u16_form_t *) zmem_heap_alloc_block (top_size);
  memset (top_p, 0, top_size);
  top_p->header.block_size = (uint16_t) (top_size / ZMEM_ALIGNMENT);
  top_p->header.status_flags = CBC_CODE_FLAGS_FUNCTION | CBC_CODE_FLAGS_UINT16_ARGS;
  top_p->literal_range_end = (uint16_t) block_count;
  const size_t child_size = ZMEM_ALIGN_UP (sizeof (cbc_header_u16_form_t) + per_block * sizeof (ecma_value_t));
  uint32_t next = 0;
  for (uint32_t b = 0; b < block_count; b++)
  {
    cbc_header_u16_form_t *child_p = (cbc_header_u16_form_t *) zmem_heap_alloc_block (child_size);
    memset (child_p, 0, child_size);
    child_p->header.block_size = (uint16_t) (child_size / ZMEM_ALIGNMENT);
    child_p->header.status_flags = CBC_CODE_FLAGS_FUNCTION | CBC_CODE_FLAGS_UINT16_ARGS;
    child_p->ident_end = child_p->const_literal_range_end = child_p->literal_range_end = (uint16_t) per_block;
    ecma_value_t *lits_p = (ecma_value_t *) (child_p + 1);
    for (uint32_t i = 0; i < per_block; i++, next++)
    {
      const uint32_t n = (next / 2) % count;
      lits_p[i] = (next & 1) ? ecma_find_or_create_literal_number (make_number (n))
                             : ecma_find_or_create_literal_string (name, make_name (n, name));
    }
    ((ecma_value_t *) (top_p + 1))[b] = zmem_compress_pointer (child_p);
  }

  ecma_values_collection_t *tree_list_p = ecma_new_values_collection ();
  double t7 = now_seconds ();
  ecma_save_literals_add_compiled_code ((ecma_compiled_code_t *) top_p, tree_list_p);
  double t8 = now_seconds ();
  printf ("snapshot literals of a block tree: %u values collected in %.3f s\n", tree_list_p->value_count, t8 - t7);
  ecma_free_values_collection (tree_list_p, ECMA_COLLECTION_NO_VALUE_COPY);

  for (uint32_t b = 0; b < block_count; b++)
  {
    zmem_heap_free_block (zmem_cp_get<void> (((ecma_value_t *) (top_p + 1))[b]), child_size);
  }
  zmem_heap_free_block (top_p, top_size);

  /* One value at a time, each checked against the list so far. */
  ecma_values_collection_t *list_p = ecma_new_values_collection ();
  double t5 = now_seconds ();
  const uint32_t list_count = count < 20000 ? count : 20000;
  for (uint32_t i = 0; i < list_count; i++)
  {
    ecma_save_literals_append_value (ecma_find_or_create_literal_number (make_number (i)), list_p);
  }
  double t6 = now_seconds ();
  ecma_free_values_collection (list_p, ECMA_COLLECTION_NO_VALUE_COPY);
  printf ("snapshot literal list: %u appends %.3f s\n", list_count, t6 - t5);

  zorvy_cleanup ();
  return 0;
}
