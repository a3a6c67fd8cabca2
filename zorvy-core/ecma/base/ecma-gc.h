/* Collector: object registration and reference counts, mark and sweep over the list of all records. */
#ifndef ECMA_GC_H
#define ECMA_GC_H

#include "ecma-globals.h"

/* ------------------------------------------------- registration and counts */

extern "C" {
void ecma_init_gc_info (ecma_object_t *object_p);
void ecma_ref_object (ecma_object_t *object_p);
void ecma_deref_object (ecma_object_t *object_p);
}

/* ----------------------------------------------------------- collection */

extern "C" {
void ecma_gc_run (zmem_severity_t severity);
void ecma_free_unused_memory (zmem_severity_t severity);
void ecma_gc_mark (ecma_object_t *object_p);
void ecma_gc_mark_property (ecma_property_pair_block_t *property_pair_p, uint32_t index);
}

#endif /* !ECMA_GC_H */
