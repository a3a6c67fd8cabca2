/* Allocation wrappers: the value runtime's records taken from the pools and the heap. */
#include "ecma-alloc.h"
#include "ecma-helpers-inline.h"

// Fixed at 8 for both the pool allocation and the matching free, so the two sizes cannot drift
// apart.
#define ECMA_STRING_HEADER_SIZE 8u /* a string without separate text */

static_assert (sizeof (ecma_number_t) <= 8);
static_assert (sizeof (ecma_object_t) == 16);
static_assert (sizeof (ecma_accessor_pair_t) == 8);
static_assert (sizeof (ecma_property_pair_block_t) == 24);

extern "C" ecma_number_t *
ecma_alloc_number (void)
{
  ecma_number_t *number_p = ecma_alloc_number_inline ();
  ZORVY_ASSERT (number_p != NULL);
  return number_p;
}

// The collector returns a date object's number through here.
extern "C" void
ecma_dealloc_number (ecma_number_t *number_p)
{
  ecma_dealloc_number_inline (number_p);
}

// The record is not yet on the collector's list: ecma_init_gc_info links it and expects
// type_flags_refs to hold a zero count by then.
extern "C" ecma_object_t *
ecma_alloc_object (void)
{
  return (ecma_object_t *) zmem_pools_alloc (sizeof (ecma_object_t));
}

extern "C" void
ecma_dealloc_object (ecma_object_t *object_p)
{
  zmem_pools_free (object_p, sizeof (ecma_object_t));
}

extern "C" ecma_object_t *
ecma_alloc_extended_object (size_t size)
{
  return (ecma_object_t *) zmem_heap_alloc_block (size);
}

// The caller supplies the size again; ecma_gc_free_object works it out from the record's kind and
// payload, so those must still be readable.
extern "C" void
ecma_dealloc_extended_object (ecma_object_t *object_p, size_t size)
{
  zmem_heap_free_block (object_p, size);
}

extern "C" ecma_string_t *
ecma_alloc_string (void)
{
  return (ecma_string_t *) zmem_pools_alloc (ECMA_STRING_HEADER_SIZE);
}

// Takes only strings from ecma_alloc_string; those from ecma_alloc_string_buffer lie in the heap
// and go back with their size.
extern "C" void
ecma_dealloc_string (ecma_string_t *string_p)
{
  zmem_pools_free (string_p, ECMA_STRING_HEADER_SIZE);
}

extern "C" ecma_string_t *
ecma_alloc_string_buffer (size_t size)
{
  return (ecma_string_t *) zmem_heap_alloc_block (size);
}

extern "C" void
ecma_dealloc_string_buffer (ecma_string_t *string_p, size_t size)
{
  zmem_heap_free_block (string_p, size);
}

extern "C" ecma_accessor_pair_t *
ecma_alloc_getter_setter_pointers (void)
{
  return (ecma_accessor_pair_t *) zmem_pools_alloc (sizeof (ecma_accessor_pair_t));
}

// Frees the pair alone; the getter and setter are uncounted links that marking follows.
extern "C" void
ecma_dealloc_getter_setter_pointers (ecma_accessor_pair_t *getter_setter_pointers_p)
{
  zmem_pools_free (getter_setter_pointers_p, sizeof (ecma_accessor_pair_t));
}

extern "C" ecma_property_pair_block_t *
ecma_alloc_property_pair (void)
{
  return (ecma_property_pair_block_t *) zmem_heap_alloc_block (sizeof (ecma_property_pair_block_t));
}

// Release both properties and read next_item_cp first, as ecma_gc_free_properties does.
extern "C" void
ecma_dealloc_property_pair (ecma_property_pair_block_t *property_pair_p)
{
  zmem_heap_free_block (property_pair_p, sizeof (ecma_property_pair_block_t));
}
