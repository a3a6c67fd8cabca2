/* Parser memory: allocation wrappers, the byte-code stream, paged lists and the parser stack. */
#include <string.h>

#include "js-parser-internal.h"

// Hands out the compiler's working memory as chains of small heap pages, so that growing never
// moves data already stored. The byte-code stream and the lists add pages at the tail through
// last_p, while the parser stack adds them at the head, so its first_p is the top page and next_p
// leads down to older bytes. In each container last_position counts the bytes used in the newest
// page, and an empty container starts with that page marked full, which makes the first write
// allocate. Allocation failures leave through parser_raise_error, and the free functions need the
// size that was allocated.
#define PARSER_PAGE_LINK_SIZE ((uint32_t) sizeof (parser_mem_page_t *))

/* --------------------------------------------------------------- allocation */

extern "C" void *
parser_malloc (parser_context_t *context_p, size_t size)
{
  ZORVY_ASSERT (size > 0);

  void *result_p = zmem_heap_alloc_block_null_on_error (size);

  if (result_p == NULL)
  {
    parser_raise_error (context_p, PARSER_FAIL_OUT_OF_MEMORY);
  }
  return result_p;
}

extern "C" void
parser_free (void *ptr, size_t size)
{
  zmem_heap_free_block (ptr, size);
}

// Uses the allocator entry that does not report failure by NULL, so no parser error is raised from
// here and context_p stays unused.
extern "C" void *
parser_malloc_local (parser_context_t *context_p, size_t size)
{
  ZORVY_ASSERT (size > 0);
  ZORVY_UNUSED (context_p);

  return zmem_heap_alloc_block (size);
}

extern "C" void
parser_free_local (void *ptr, size_t size)
{
  zmem_heap_free_block (ptr, size);
}

/* -------------------------------------------------------- byte-code stream */

extern "C" void
parser_cbc_stream_init (parser_mem_data_t *data_p)
{
  data_p->first_p = NULL;
  data_p->last_p = NULL;
  // An empty stream looks like one whose page is full, so a check for room fails before the NULL
  // page is touched.
  data_p->last_position = PARSER_CBC_STREAM_PAGE_SIZE;
}

// Leaves the anchor pointing at the freed pages; run parser_cbc_stream_init before using it again.
extern "C" void
parser_cbc_stream_free (parser_mem_data_t *data_p)
{
  parser_mem_page_t *page_p = data_p->first_p;

  while (page_p != NULL)
  {
    // The link lives inside the page, so it must be read before the page is freed.
    parser_mem_page_t *next_p = page_p->next_p;

    parser_free (page_p, PARSER_CBC_STREAM_PAGE_ALLOC_SIZE);
    page_p = next_p;
  }
}

extern "C" parser_mem_page_t *
parser_cbc_stream_alloc_page (parser_context_t *context_p, parser_mem_data_t *data_p)
{
  // Allocating before any field of the anchor changes means that a raise leaves the stream as it
  // was, still complete for freeing.
  parser_mem_page_t *page_p = (parser_mem_page_t *) parser_malloc (context_p, PARSER_CBC_STREAM_PAGE_ALLOC_SIZE);

  page_p->next_p = NULL;
  data_p->last_position = 0;

  if (data_p->last_p != NULL)
  {
    data_p->last_p->next_p = page_p;
  }
  else
  {
    data_p->first_p = page_p;
  }
  data_p->last_p = page_p;
  return page_p;
}

/* -------------------------------------------------------------- paged lists */

extern "C" void
parser_list_init (parser_list_t *list_p, uint32_t item_size, uint32_t item_count)
{
  ZORVY_ASSERT (item_size > 0 && item_count > 0);

  // Rounds up to a multiple of the pointer size, which is a power of two, so that every item in a
  // page is pointer-aligned. With 8-byte pointers an item of 10 bytes takes (10 + 7) & ~7 = 16.
  item_size = (item_size + PARSER_PAGE_LINK_SIZE - 1) & ~(PARSER_PAGE_LINK_SIZE - 1);

  list_p->item_size = item_size;
  list_p->item_count = item_count;
  list_p->page_size = item_size * item_count;
  list_p->data.first_p = NULL;
  list_p->data.last_p = NULL;
  // Marks the missing page as full, so the first append takes the allocating branch.
  list_p->data.last_position = list_p->page_size;
}

// The anchor keeps its stale pointers, as with the stream; parser_list_reset makes it usable again
// with the same item layout.
extern "C" void
parser_list_free (parser_list_t *list_p)
{
  parser_mem_page_t *page_p = list_p->data.first_p;

  while (page_p != NULL)
  {
    parser_mem_page_t *next_p = page_p->next_p;

    parser_free (page_p, list_p->page_size + PARSER_PAGE_LINK_SIZE);
    page_p = next_p;
  }
}

// Forgets the pages without freeing them. They must already be freed or be held by another copy of
// the anchor, otherwise they leak.
extern "C" void
parser_list_reset (parser_list_t *list_p)
{
  list_p->data.first_p = NULL;
  list_p->data.last_p = NULL;
  list_p->data.last_position = list_p->page_size;
}

// Returns room for one more item, whose bytes the caller must fill in. Items never move, so
// pointers returned earlier stay valid while the list grows.
extern "C" void *
parser_list_append (parser_context_t *context_p, parser_list_t *list_p)
{
  parser_mem_page_t *page_p = list_p->data.last_p;

  // Also true for an empty list, where page_p is NULL, so the code after this block has a page to
  // work with.
  if (list_p->data.last_position + list_p->item_size > list_p->page_size)
  {
    page_p = (parser_mem_page_t *) parser_malloc (context_p, list_p->page_size + PARSER_PAGE_LINK_SIZE);
    page_p->next_p = NULL;

    if (list_p->data.last_p != NULL)
    {
      list_p->data.last_p->next_p = page_p;
    }
    else
    {
      list_p->data.first_p = page_p;
    }
    list_p->data.last_p = page_p;
    // The new page's first slot is the one being returned, so it already counts as used.
    list_p->data.last_position = list_p->item_size;
    return page_p->bytes;
  }

  void *result_p = page_p->bytes + list_p->data.last_position;
  list_p->data.last_position += list_p->item_size;
  return result_p;
}

// Finds an item by its insertion index, walking page by page, so the cost grows with the index.
// With 5 items per page, index 12 passes two pages and becomes slot 2 of the third. The index must
// be below the number of appended items; only assertions check this.
extern "C" void *
parser_list_get (parser_list_t *list_p, size_t index)
{
  parser_mem_page_t *page_p = list_p->data.first_p;

  while (index >= list_p->item_count)
  {
    ZORVY_ASSERT (page_p != NULL);
    page_p = page_p->next_p;
    index -= list_p->item_count;
  }

  ZORVY_ASSERT (page_p != NULL);
  // Only the last page can be partly filled; in the pages before it each slot is in use.
  ZORVY_ASSERT (page_p != list_p->data.last_p || (index * list_p->item_size < list_p->data.last_position));
  return page_p->bytes + (index * list_p->item_size);
}

extern "C" void
parser_list_iterator_init (parser_list_t *list_p, parser_list_iterator_t *iterator_p)
{
  iterator_p->list_p = list_p;
  iterator_p->current_p = list_p->data.first_p;
  iterator_p->current_position = 0;
}

// Returns the items in insertion order, then NULL. The iterator moves on before returning, so it
// may already be exhausted when the last item is handed out.
extern "C" void *
parser_list_iterator_next (parser_list_iterator_t *iterator_p)
{
  if (iterator_p->current_p == NULL)
  {
    return NULL;
  }

  void *result_p = iterator_p->current_p->bytes + iterator_p->current_position;
  iterator_p->current_position += iterator_p->list_p->item_size;

  // The last page ends at last_position, the earlier ones at page_size; testing the last page
  // against page_size would hand out unused slots.
  if (iterator_p->current_p->next_p == NULL)
  {
    if (iterator_p->current_position >= iterator_p->list_p->data.last_position)
    {
      iterator_p->current_p = NULL;
      iterator_p->current_position = 0;
    }
  }
  else if (iterator_p->current_position >= iterator_p->list_p->page_size)
  {
    iterator_p->current_p = iterator_p->current_p->next_p;
    iterator_p->current_position = 0;
  }
  return result_p;
}

/* ------------------------------------------------------------- parser stack */

extern "C" void
parser_stack_init (parser_context_t *context_p)
{
  context_p->stack.first_p = NULL;
  context_p->stack.last_p = NULL;
  // With no page yet, a "full" position sends the first push to parser_stack_new_top_page.
  context_p->stack.last_position = PARSER_STACK_PAGE_SIZE;
  context_p->free_page_p = NULL;
  context_p->stack_top_uint8 = 0;
}

extern "C" void
parser_stack_free (parser_context_t *context_p)
{
  parser_mem_page_t *page_p = context_p->stack.first_p;

  while (page_p != NULL)
  {
    parser_mem_page_t *next_p = page_p->next_p;

    parser_free (page_p, PARSER_STACK_PAGE_ALLOC_SIZE);
    page_p = next_p;
  }

  if (context_p->free_page_p != NULL)
  {
    parser_free (context_p->free_page_p, PARSER_STACK_PAGE_ALLOC_SIZE);
  }

  // last_position and the cached top byte keep their old values, so parser_stack_init must run
  // before the next push.
  context_p->stack.first_p = NULL;
  context_p->free_page_p = NULL;
}

/* A new top page: the spare one when there is one. */
static parser_mem_page_t *
parser_stack_new_top_page (parser_context_t *context_p)
{
  parser_mem_page_t *page_p = context_p->free_page_p;

  if (page_p != NULL)
  {
    context_p->free_page_p = NULL;
  }
  else
  {
    // May raise; the chain is linked only afterwards, so it stays intact for parser_stack_free.
    page_p = (parser_mem_page_t *) parser_malloc (context_p, PARSER_STACK_PAGE_ALLOC_SIZE);
  }

  page_p->next_p = context_p->stack.first_p;
  context_p->stack.first_p = page_p;
  return page_p;
}

/* An emptied page becomes the spare one when the slot is free. */
static void
parser_stack_release_page (parser_context_t *context_p, parser_mem_page_t *page_p)
{
  // Keeping one page back spares the heap a free and an allocation each time pushes and pops cross
  // the same page boundary.
  if (context_p->free_page_p == NULL)
  {
    context_p->free_page_p = page_p;
  }
  else
  {
    parser_free (page_p, PARSER_STACK_PAGE_ALLOC_SIZE);
  }
}

extern "C" void
parser_stack_push_uint8 (parser_context_t *context_p, uint8_t uint8_value)
{
  parser_mem_page_t *page_p = context_p->stack.first_p;

  // The cached top byte must equal the stored one; each push and pop here keeps both in step.
  ZORVY_ASSERT (page_p == NULL || context_p->stack_top_uint8 == page_p->bytes[context_p->stack.last_position - 1]);

  if (context_p->stack.last_position < PARSER_STACK_PAGE_SIZE)
  {
    page_p->bytes[context_p->stack.last_position++] = uint8_value;
  }
  else
  {
    page_p = parser_stack_new_top_page (context_p);
    page_p->bytes[0] = uint8_value;
    context_p->stack.last_position = 1;
  }
  context_p->stack_top_uint8 = uint8_value;
}

// Drops the top byte without returning it; read stack_top_uint8 first. At least one byte must
// remain below, since the cache is reloaded from it.
extern "C" void
parser_stack_pop_uint8 (parser_context_t *context_p)
{
  parser_mem_page_t *page_p = context_p->stack.first_p;

  ZORVY_ASSERT (page_p != NULL && context_p->stack_top_uint8 == page_p->bytes[context_p->stack.last_position - 1]);

  context_p->stack.last_position--;

  if (context_p->stack.last_position == 0)
  {
    context_p->stack.first_p = page_p->next_p;
    // A lower page is always full, because a new page is started only when the one below has no
    // room left.
    context_p->stack.last_position = PARSER_STACK_PAGE_SIZE;

    // Comes after next_p was read, as the page may be freed here.
    parser_stack_release_page (context_p, page_p);

    page_p = context_p->stack.first_p;
    ZORVY_ASSERT (page_p != NULL);
  }

  context_p->stack_top_uint8 = page_p->bytes[context_p->stack.last_position - 1];
}

extern "C" void
parser_stack_push_uint16 (parser_context_t *context_p, uint16_t uint16_value)
{
  // Cannot hold for an empty stack, whose position is the page size, so a top page exists in this
  // branch.
  if (context_p->stack.last_position + 2 <= PARSER_STACK_PAGE_SIZE)
  {
    parser_mem_page_t *page_p = context_p->stack.first_p;

    ZORVY_ASSERT (page_p != NULL && context_p->stack_top_uint8 == page_p->bytes[context_p->stack.last_position - 1]);

    // The high byte goes below the low one: 0x1234 is stored as 0x12, then 0x34 on top, and the
    // pop rebuilds it in reverse.
    page_p->bytes[context_p->stack.last_position++] = (uint8_t) (uint16_value >> 8);
    page_p->bytes[context_p->stack.last_position++] = (uint8_t) uint16_value;
    context_p->stack_top_uint8 = (uint8_t) uint16_value;
  }
  else
  {
    parser_stack_push_uint8 (context_p, (uint8_t) (uint16_value >> 8));
    parser_stack_push_uint8 (context_p, (uint8_t) uint16_value);
  }
}

extern "C" uint16_t
parser_stack_pop_uint16 (parser_context_t *context_p)
{
  uint32_t value = context_p->stack_top_uint8;

  // Two bytes are taken and a third must stay in this page to become the new top. With fewer, the
  // bytewise path handles the page change.
  if (context_p->stack.last_position >= 3)
  {
    parser_mem_page_t *page_p = context_p->stack.first_p;

    ZORVY_ASSERT (page_p != NULL && context_p->stack_top_uint8 == page_p->bytes[context_p->stack.last_position - 1]);

    value |= ((uint32_t) page_p->bytes[context_p->stack.last_position - 2]) << 8;
    context_p->stack_top_uint8 = page_p->bytes[context_p->stack.last_position - 3];
    context_p->stack.last_position -= 2;
  }
  else
  {
    parser_stack_pop_uint8 (context_p);
    value |= ((uint32_t) context_p->stack_top_uint8) << 8;
    parser_stack_pop_uint8 (context_p);
  }
  return (uint16_t) value;
}

// Copies a block that may straddle two pages; a length below the page size means that one new page
// is enough. With 120-byte pages and 115 bytes used, pushing 8 puts 5 in the old page and 3 in the
// new one, leaving last_position at 3.
extern "C" void
parser_stack_push (parser_context_t *context_p, const void *data_p, uint32_t length)
{
  ZORVY_ASSERT (length < PARSER_STACK_PAGE_SIZE && length > 0);

  const uint8_t *bytes_p = (const uint8_t *) data_p;
  uint32_t fit_length = PARSER_STACK_PAGE_SIZE - context_p->stack.last_position;

  context_p->stack_top_uint8 = bytes_p[length - 1];

  if (fit_length > length)
  {
    fit_length = length;
  }

  // Skipped when the top page is full, which includes the empty stack, where first_p is NULL.
  if (fit_length > 0)
  {
    memcpy (context_p->stack.first_p->bytes + context_p->stack.last_position, bytes_p, fit_length);
    context_p->stack.last_position += fit_length;
  }

  if (fit_length < length)
  {
    parser_mem_page_t *page_p = parser_stack_new_top_page (context_p);

    memcpy (page_p->bytes, bytes_p + fit_length, length - fit_length);
    context_p->stack.last_position = length - fit_length;
  }
}

// Removes the top length bytes and returns them in the order they were pushed; a NULL data_p
// discards them. As with the single-byte pop, something must remain below the block.
extern "C" void
parser_stack_pop (parser_context_t *context_p, void *data_p, uint32_t length)
{
  ZORVY_ASSERT (length < PARSER_STACK_PAGE_SIZE && length > 0);

  uint8_t *bytes_p = (uint8_t *) data_p;
  parser_mem_page_t *page_p = context_p->stack.first_p;

  ZORVY_ASSERT (page_p != NULL);

  // Strictly less, so that this page still holds a byte for the cache; an exact fit empties the
  // page and goes on below.
  if (length < context_p->stack.last_position)
  {
    context_p->stack.last_position -= length;

    if (bytes_p != NULL)
    {
      memcpy (bytes_p, page_p->bytes + context_p->stack.last_position, length);
    }
    context_p->stack_top_uint8 = page_p->bytes[context_p->stack.last_position - 1];
    return;
  }

  ZORVY_ASSERT (page_p->next_p != NULL);

  uint32_t tail_length = context_p->stack.last_position;
  // Undoing the push of 8 from 115 used bytes: the tail is 3, the head is 5, and the position
  // returns to 120 - 5 = 115. When the block exactly empties the page, the head is 0 and the
  // position becomes the full page size.
  uint32_t head_length = length - tail_length;
  parser_mem_page_t *prev_page_p = page_p->next_p;

  if (bytes_p != NULL)
  {
    memcpy (bytes_p + head_length, page_p->bytes, tail_length);
  }

  context_p->stack.last_position = PARSER_STACK_PAGE_SIZE - head_length;

  if (head_length > 0)
  {
    ZORVY_ASSERT (context_p->stack.last_position > 0);

    if (bytes_p != NULL)
    {
      memcpy (bytes_p, prev_page_p->bytes + context_p->stack.last_position, head_length);
    }
  }

  context_p->stack.first_p = prev_page_p;
  parser_stack_release_page (context_p, page_p);
  context_p->stack_top_uint8 = prev_page_p->bytes[context_p->stack.last_position - 1];
}

// Moves the iterator towards older bytes; the stack itself is unchanged. From position 3, skipping
// 8 with 120-byte pages gives 3 + 120 - 8 = 115 in the next page down. An exact fit moves to that
// page's full end, so the position never becomes 0; past the bottom page current_p is NULL.
extern "C" void
parser_stack_iterator_skip (parser_stack_iterator_t *iterator, size_t length)
{
  ZORVY_ASSERT (length < PARSER_STACK_PAGE_SIZE && length > 0);

  if (length < iterator->current_position)
  {
    iterator->current_position -= (uint32_t) length;
  }
  else
  {
    iterator->current_position = iterator->current_position + PARSER_STACK_PAGE_SIZE - (uint32_t) length;
    iterator->current_p = iterator->current_p->next_p;
  }
}

// Copies the length bytes just below the iterator, in pushed order, without moving it; call
// parser_stack_iterator_skip to go on to the next record.
extern "C" void
parser_stack_iterator_read (parser_stack_iterator_t *iterator, void *data_p, size_t length)
{
  ZORVY_ASSERT (length < PARSER_STACK_PAGE_SIZE && length > 0);

  uint8_t *bytes_p = (uint8_t *) data_p;

  // An exact fit is allowed here, unlike in the pop, because no byte has to remain in the page.
  if (length <= iterator->current_position)
  {
    memcpy (bytes_p, iterator->current_p->bytes + iterator->current_position - length, length);
    return;
  }

  ZORVY_ASSERT (iterator->current_p->next_p != NULL);

  size_t head_length = length - iterator->current_position;

  memcpy (bytes_p + head_length, iterator->current_p->bytes, iterator->current_position);
  memcpy (bytes_p, iterator->current_p->next_p->bytes + PARSER_STACK_PAGE_SIZE - head_length, head_length);
}

// Overwrites bytes in place, split over two pages in the same way as the read. The iterator does
// not reach the context, so stack_top_uint8 is not refreshed: a caller that changes the stack's
// topmost byte must update the cache itself.
extern "C" void
parser_stack_iterator_write (parser_stack_iterator_t *iterator, const void *data_p, size_t length)
{
  ZORVY_ASSERT (length < PARSER_STACK_PAGE_SIZE && length > 0);

  const uint8_t *bytes_p = (const uint8_t *) data_p;

  if (length <= iterator->current_position)
  {
    memcpy (iterator->current_p->bytes + iterator->current_position - length, bytes_p, length);
    return;
  }

  ZORVY_ASSERT (iterator->current_p->next_p != NULL);

  size_t head_length = length - iterator->current_position;

  memcpy (iterator->current_p->bytes, bytes_p + head_length, iterator->current_position);
  memcpy (iterator->current_p->next_p->bytes + PARSER_STACK_PAGE_SIZE - head_length, bytes_p, head_length);
}
