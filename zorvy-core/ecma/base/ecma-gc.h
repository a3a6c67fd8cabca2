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

#endif /* !ECMA_GC_H */
