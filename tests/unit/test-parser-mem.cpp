/* Parser memory: the parser stack against a model, paged lists, the byte-code stream and the out-of-memory exit. */
#include <gtest/gtest.h>
#include <setjmp.h>
#include <string.h>

#include "js-parser-internal.h"

namespace
{
class ParserMemTest : public ::testing::Test
{
protected:
  void SetUp () override
  {
    zorvy_init (ZORVY_START_PLAIN);
    memset (&context, 0, sizeof (context));
    parser_stack_init (&context);
    parser_cbc_stream_init (&context.byte_code);
  }

  void TearDown () override
  {
    parser_stack_free (&context);
    parser_cbc_stream_free (&context.byte_code);
    zorvy_cleanup (); /* checks the heap is empty */
  }

  static size_t allocated ()
  {
    return ZORVY_CONTEXT (zmem_heap_allocated_size);
  }

  parser_context_t context;
};

TEST_F (ParserMemTest, StackPagesAtTheirEdges)
{
  const size_t start = allocated ();

  /* The first push on a fresh stack takes a page. */
  parser_stack_push_uint8 (&context, CBC_MAXIMUM_BYTE_VALUE);
  EXPECT_EQ (allocated (), start + PARSER_STACK_PAGE_ALLOC_SIZE);
  EXPECT_EQ (context.stack.last_position, 1u);

  /* A blob as long as the free room fills the page exactly; the next push takes a new one. */
  uint8_t blob[PARSER_STACK_PAGE_SIZE - 1];
  for (uint32_t i = 0; i < sizeof (blob); i++)
  {
    blob[i] = (uint8_t) (i + 1);
  }
  parser_stack_push (&context, blob, sizeof (blob));
  parser_mem_page_t *bottom_page_p = context.stack.first_p;
  EXPECT_EQ (context.stack.last_position, PARSER_STACK_PAGE_SIZE);
  EXPECT_EQ (context.stack_top_uint8, blob[sizeof (blob) - 1]);
  EXPECT_EQ (allocated (), start + PARSER_STACK_PAGE_ALLOC_SIZE);

  parser_stack_push_uint8 (&context, 0xAB);
  EXPECT_NE (context.stack.first_p, bottom_page_p);
  EXPECT_EQ (context.stack.first_p->next_p, bottom_page_p);
  EXPECT_EQ (context.stack.last_position, 1u);

  /* Popping exactly the top page's bytes makes the page below the top, full, and keeps the
   * emptied page as the spare. */
  parser_mem_page_t *top_page_p = context.stack.first_p;
  parser_stack_pop_uint8 (&context);
  EXPECT_EQ (context.stack.first_p, bottom_page_p);
  EXPECT_EQ (context.stack.last_position, PARSER_STACK_PAGE_SIZE);
  EXPECT_EQ (context.free_page_p, top_page_p);
  EXPECT_EQ (context.stack_top_uint8, blob[sizeof (blob) - 1]);

  /* A stack that goes up and down across the page boundary allocates nothing more. */
  const size_t two_pages = allocated ();
  for (int i = 0; i < 100; i++)
  {
    parser_stack_push_uint16 (&context, 0x1234);
    EXPECT_EQ (parser_stack_pop_uint16 (&context), 0x1234);
  }
  EXPECT_EQ (allocated (), two_pages);

  /* A 16-bit value with one byte free is split: the high byte ends the old page. */
  parser_stack_pop_uint8 (&context);
  EXPECT_EQ (context.stack.last_position, PARSER_STACK_PAGE_SIZE - 1);
  parser_stack_push_uint16 (&context, 0xC0DE);
  EXPECT_EQ (context.stack.last_position, 1u);
  EXPECT_EQ (context.stack.first_p->bytes[0], 0xDE);
  EXPECT_EQ (bottom_page_p->bytes[PARSER_STACK_PAGE_SIZE - 1], 0xC0);
  EXPECT_EQ (context.stack_top_uint8, 0xDE);

  EXPECT_EQ (parser_stack_pop_uint16 (&context), 0xC0DE);
  EXPECT_EQ (context.stack.first_p, bottom_page_p);
  EXPECT_EQ (context.stack.last_position, PARSER_STACK_PAGE_SIZE - 1);
  EXPECT_EQ (context.stack_top_uint8, blob[sizeof (blob) - 2]);

  /* A blob that straddles two pages reads back whole. */
  uint8_t out[PARSER_STACK_PAGE_SIZE - 1];
  parser_stack_push (&context, blob, 10);
  parser_stack_pop (&context, out, 10);
  EXPECT_EQ (memcmp (out, blob, 10), 0);
  EXPECT_EQ (context.stack.first_p, bottom_page_p);
}

TEST_F (ParserMemTest, StackAgainstModel)
{
  /* A deterministic mix of pushes, pops and in-place reads and writes, checked byte by byte
   * against a flat array. */
  static uint8_t model[16384];
  size_t depth = 0;
  uint32_t seed = 12345;

  auto next = [&seed] (uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % range;
  };

  parser_stack_push_uint8 (&context, CBC_MAXIMUM_BYTE_VALUE);
  model[depth++] = CBC_MAXIMUM_BYTE_VALUE;

  for (int step = 0; step < 20000; step++)
  {
    const uint32_t op = next (8);
    const uint32_t length = 1 + next (PARSER_STACK_PAGE_SIZE - 1);
    const bool grow = depth < 64 || (depth < sizeof (model) - PARSER_STACK_PAGE_SIZE && next (2) == 0);

    if (op <= 2 && grow)
    {
      uint8_t blob[PARSER_STACK_PAGE_SIZE];
      for (uint32_t i = 0; i < length; i++)
      {
        blob[i] = (uint8_t) next (256);
      }
      parser_stack_push (&context, blob, length);
      memcpy (model + depth, blob, length);
      depth += length;
    }
    else if (op == 3 && grow)
    {
      const uint16_t value = (uint16_t) next (65536);
      parser_stack_push_uint16 (&context, value);
      model[depth++] = (uint8_t) (value >> 8);
      model[depth++] = (uint8_t) value;
    }
    else if (op == 4 && depth > 2)
    {
      const uint16_t expected = (uint16_t) ((model[depth - 2] << 8) | model[depth - 1]);
      ASSERT_EQ (parser_stack_pop_uint16 (&context), expected) << "step " << step;
      depth -= 2;
    }
    else if (op == 5 && depth > 1)
    {
      ASSERT_EQ (context.stack_top_uint8, model[depth - 1]) << "step " << step;
      parser_stack_pop_uint8 (&context);
      depth--;
    }
    else if (op == 6 && depth > length + 1)
    {
      uint8_t out[PARSER_STACK_PAGE_SIZE];
      const bool discard = next (4) == 0;
      parser_stack_pop (&context, discard ? NULL : out, length);
      depth -= length;
      if (!discard)
      {
        ASSERT_EQ (memcmp (out, model + depth, length), 0) << "step " << step;
      }
    }
    else if (op == 7 && depth > 2 * PARSER_STACK_PAGE_SIZE)
    {
      /* Walk down over a few records, then read and rewrite one in place. */
      parser_stack_iterator_t iterator;
      parser_stack_iterator_init (&context, &iterator);
      size_t position = depth;
      const uint32_t skips = next (4);

      for (uint32_t i = 0; i < skips && position > length + PARSER_STACK_PAGE_SIZE; i++)
      {
        const uint32_t skip = 1 + next (PARSER_STACK_PAGE_SIZE - 1);
        parser_stack_iterator_skip (&iterator, skip);
        position -= skip;
      }

      uint8_t out[PARSER_STACK_PAGE_SIZE];
      parser_stack_iterator_read (&iterator, out, length);
      ASSERT_EQ (memcmp (out, model + position - length, length), 0) << "step " << step;

      for (uint32_t i = 0; i < length; i++)
      {
        out[i] = (uint8_t) ~out[i];
      }
      parser_stack_iterator_write (&iterator, out, length);
      memcpy (model + position - length, out, length);

      /* The cached top byte follows a write that reaches the top. */
      if (position == depth)
      {
        context.stack_top_uint8 = model[depth - 1];
      }
    }

    ASSERT_EQ (context.stack_top_uint8, model[depth - 1]) << "step " << step;
  }

  /* Everything still reads back in order. */
  while (depth > 1)
  {
    ASSERT_EQ (context.stack_top_uint8, model[depth - 1]);
    parser_stack_pop_uint8 (&context);
    depth--;
  }
  EXPECT_EQ (context.stack_top_uint8, CBC_MAXIMUM_BYTE_VALUE);
}

TEST_F (ParserMemTest, PoppingTheBottomMarkIsAnInternalError)
{
  parser_stack_push_uint8 (&context, CBC_MAXIMUM_BYTE_VALUE);
  EXPECT_EXIT (parser_stack_pop_uint8 (&context), ::testing::ExitedWithCode (120), "ICE: Assertion 'page_p != NULL'");
}

TEST_F (ParserMemTest, PagedList)
{
  parser_list_t list;
  parser_list_init (&list, 5, 3);

  /* Items are rounded to a multiple of the pointer size. */
  EXPECT_EQ (list.item_size, 8u);
  EXPECT_EQ (list.page_size, 3 * list.item_size);
  EXPECT_EQ (list.data.last_position, list.page_size);

  const size_t start = allocated ();
  uint8_t *items[8];
  for (uint32_t i = 0; i < 8; i++)
  {
    items[i] = (uint8_t *) parser_list_append (&context, &list);
    memset (items[i], (int) i, 5);
  }
  /* Three pages for eight items, each the items and the link. */
  EXPECT_EQ (allocated (), start + 3 * ZMEM_ALIGN_UP (list.page_size + sizeof (void *)));

  for (uint32_t i = 0; i < 8; i++)
  {
    SCOPED_TRACE (i);
    EXPECT_EQ (parser_list_get (&list, i), items[i]);
  }
  /* The last item of a full page ends it; the next index starts the next page. */
  EXPECT_EQ (items[2] + list.item_size, list.data.first_p->bytes + list.page_size);
  EXPECT_EQ (items[3], list.data.first_p->next_p->bytes);

  parser_list_iterator_t iterator;
  parser_list_iterator_init (&list, &iterator);
  for (uint32_t i = 0; i < 8; i++)
  {
    uint8_t *item_p = (uint8_t *) parser_list_iterator_next (&iterator);
    ASSERT_EQ (item_p, items[i]);
    EXPECT_EQ (item_p[4], i);
  }
  EXPECT_EQ (parser_list_iterator_next (&iterator), nullptr);

  /* A list that ends exactly at a page end. */
  parser_list_t full;
  parser_list_init (&full, 8, 2);
  void *first_p = parser_list_append (&context, &full);
  void *second_p = parser_list_append (&context, &full);
  parser_list_iterator_init (&full, &iterator);
  EXPECT_EQ (parser_list_iterator_next (&iterator), first_p);
  EXPECT_EQ (parser_list_iterator_next (&iterator), second_p);
  EXPECT_EQ (parser_list_iterator_next (&iterator), nullptr);

  /* An empty list iterates nothing. */
  parser_list_t empty;
  parser_list_init (&empty, 8, 2);
  parser_list_iterator_init (&empty, &iterator);
  EXPECT_EQ (parser_list_iterator_next (&iterator), nullptr);

  parser_list_free (&full);
  parser_list_free (&list);
  parser_list_reset (&list);
  EXPECT_EQ (list.data.first_p, nullptr);
  EXPECT_EQ (list.data.last_position, list.page_size);
  EXPECT_EQ (allocated (), start);
}

TEST_F (ParserMemTest, ByteCodeStream)
{
  parser_mem_data_t *stream_p = &context.byte_code;
  EXPECT_EQ (stream_p->last_position, PARSER_CBC_STREAM_PAGE_SIZE);

  parser_mem_page_t *first_p = parser_cbc_stream_alloc_page (&context, stream_p);
  EXPECT_EQ (stream_p->first_p, first_p);
  EXPECT_EQ (stream_p->last_p, first_p);
  EXPECT_EQ (stream_p->last_position, 0u);

  parser_mem_page_t *second_p = parser_cbc_stream_alloc_page (&context, stream_p);
  EXPECT_EQ (stream_p->first_p, first_p);
  EXPECT_EQ (first_p->next_p, second_p);
  EXPECT_EQ (stream_p->last_p, second_p);
  EXPECT_EQ (second_p->next_p, nullptr);

  /* The data area is the page less its link. */
  memset (second_p->bytes, 0x5A, PARSER_CBC_STREAM_PAGE_SIZE);
}

/* Fills the heap, leaving free_bytes; returns the count of blocks taken into blocks. */
size_t
fill_heap (void **blocks, size_t capacity, size_t free_bytes, size_t *sizes)
{
  size_t count = 0;

  for (size_t size = 1u << 20; size >= 8; size /= 2)
  {
    void *block_p;
    while (count < capacity && (block_p = zmem_heap_alloc_block_null_on_error (size)) != NULL)
    {
      blocks[count] = block_p;
      sizes[count++] = size;
    }
  }

  /* Give back small blocks until free_bytes are free. */
  size_t released = 0;
  while (released < free_bytes && count > 0)
  {
    count--;
    released += sizes[count];
    zmem_heap_free_block (blocks[count], sizes[count]);
  }
  return count;
}

/* Appends to a list until an allocation fails; returns the error. */
uint32_t
append_until_out_of_memory (parser_context_t *context_p, parser_list_t *list_p, uint32_t *appended_p)
{
  *appended_p = 0;

  if (setjmp (context_p->error_trap) == 0)
  {
    while (true)
    {
      parser_list_append (context_p, list_p);
      (*appended_p)++;
    }
  }
  return context_p->error;
}

TEST_F (ParserMemTest, OutOfMemoryIsCompileErrorOne)
{
  static void *blocks[256];
  static size_t sizes[256];
  const size_t count = fill_heap (blocks, 256, 1024, sizes);

  parser_list_t list;
  parser_list_init (&list, sizeof (lexer_literal_t), PARSER_LITERAL_POOL_ITEM_COUNT);

  uint32_t appended;
  EXPECT_EQ (append_until_out_of_memory (&context, &list, &appended), PARSER_FAIL_OUT_OF_MEMORY);
  EXPECT_GT (appended, 0u);

  parser_list_free (&list);
  for (size_t i = 0; i < count; i++)
  {
    zmem_heap_free_block (blocks[i], sizes[i]);
  }
}
} // namespace
