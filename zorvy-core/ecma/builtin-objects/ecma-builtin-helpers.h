/* Helpers that several built-ins share. */
#ifndef ECMA_BUILTIN_HELPERS_H
#define ECMA_BUILTIN_HELPERS_H

#include "ecma-globals.h"

/* Returned values are the caller's; a failure is the error mark with the thrown value pending. */
extern "C" {
ecma_value_t ecma_builtin_helper_object_to_string (ecma_value_t this_arg);
ecma_value_t ecma_builtin_helper_get_to_locale_string_at_index (ecma_object_t *obj_p, uint32_t index);

/* Relative index of slice and splice: a negative one counts from the end; both land in [0, length]. */
uint32_t ecma_builtin_helper_array_index_normalize (uint32_t length, ecma_number_t index);
/* Position of indexOf and its kin: clamped to [0, length]; NaN is 0 or length by the flag. */
uint32_t ecma_builtin_helper_string_index_normalize (uint32_t length, bool nan_to_zero, ecma_number_t index);

/* Search of search_str_p in original_str_p from start_pos, forwards or backwards; positions count UTF-16 units. */
bool ecma_builtin_helper_string_find_index (ecma_string_t *original_str_p,
                                            ecma_string_t *search_str_p,
                                            bool first_index,
                                            ecma_length_t start_pos,
                                            ecma_length_t *ret_index_p);
ecma_value_t ecma_builtin_helper_string_prototype_object_index_of (ecma_value_t this_arg,
                                                                   ecma_value_t search_value,
                                                                   ecma_value_t position_value,
                                                                   bool first_index);

/* [[DefineOwnProperty]] of a plain data property; the value is not consumed. */
ecma_value_t ecma_builtin_helper_def_prop (ecma_object_t *obj_p,
                                           ecma_string_t *name_p,
                                           ecma_value_t value,
                                           bool writable,
                                           bool enumerable,
                                           bool configurable,
                                           bool is_throw);
/* Defines a writable, enumerable, configurable data property on an object the
 * engine has just made and not yet handed to script, the way every built-in
 * fills its fresh results: setters and read-only properties inherited from
 * Object.prototype or Array.prototype take no part, and nothing can refuse it.
 * The value is not consumed. */
void ecma_builtin_helper_def_fresh_prop (ecma_object_t *obj_p, ecma_string_t *name_p, ecma_value_t value);
void ecma_builtin_helper_def_fresh_index (ecma_object_t *obj_p, uint32_t index, ecma_value_t value);
ecma_value_t ecma_builtin_helper_object_get_properties (ecma_object_t *obj_p, bool only_enumerable_properties);
ecma_value_t ecma_builtin_helper_array_concat_value (ecma_object_t *array_obj_p, uint32_t *length_p, ecma_value_t value);

/* The length property of an object as a number (its getter and valueOf run): empty, or the error. */
ecma_value_t ecma_builtin_helper_get_length (ecma_object_t *obj_p, ecma_number_t *length_number_p);

/* -1, 0 or 1 as the first string sorts before, equal to or after the second, unit by unit. */
int32_t ecma_builtin_helper_compare_strings (const ecma_string_t *first_p, const ecma_string_t *second_p);
}

#endif /* !ECMA_BUILTIN_HELPERS_H */
