/* Allocation wrappers: the value runtime's records taken from the pools and the heap. */
#ifndef ECMA_ALLOC_H
#define ECMA_ALLOC_H

#include "ecma-globals.h"

extern "C" {
/* Declares matched pairs of functions that allocate and release the value runtime's records. A
   record must be released by the partner of the function that made it. Where a size is a
   parameter, the caller has to supply the same size again, because the release has no other source
   for it. */
ecma_number_t *ecma_alloc_number (void);
void ecma_dealloc_number (ecma_number_t *number_p);

ecma_object_t *ecma_alloc_object (void);
void ecma_dealloc_object (ecma_object_t *object_p);
ecma_object_t *ecma_alloc_extended_object (size_t size);
void ecma_dealloc_extended_object (ecma_object_t *object_p, size_t size);

ecma_string_t *ecma_alloc_string (void);
void ecma_dealloc_string (ecma_string_t *string_p);
ecma_string_t *ecma_alloc_string_buffer (size_t size);
void ecma_dealloc_string_buffer (ecma_string_t *string_p, size_t size);

ecma_accessor_pair_t *ecma_alloc_getter_setter_pointers (void);
void ecma_dealloc_getter_setter_pointers (ecma_accessor_pair_t *getter_setter_pointers_p);

ecma_property_pair_block_t *ecma_alloc_property_pair (void);
void ecma_dealloc_property_pair (ecma_property_pair_block_t *property_pair_p);
}

#endif /* !ECMA_ALLOC_H */
