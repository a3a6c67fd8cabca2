/* Comparisons of values: abstract and strict equality and the abstract relational comparison. */
#ifndef ECMA_COMPARISON_H
#define ECMA_COMPARISON_H

#include "ecma-globals.h"

extern "C" {
ecma_value_t ecma_op_abstract_equality_compare (ecma_value_t x, ecma_value_t y);
bool ecma_op_strict_equality_compare (ecma_value_t x, ecma_value_t y);
ecma_value_t ecma_op_abstract_relational_compare (ecma_value_t x, ecma_value_t y, bool left_first);
}

#endif /* !ECMA_COMPARISON_H */
