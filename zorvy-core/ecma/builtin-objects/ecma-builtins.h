/* Built-in registry: ids, descriptor rows, lazy built-in objects and properties, dispatch of their calls. */
#ifndef ECMA_BUILTINS_H
#define ECMA_BUILTINS_H

#include "ecma-globals.h"
#include "ecma-helpers-collection.h"
#include "lit-magic-strings.h"

/* Ids in the order of the list: function built-ins first (the only ones with
 * call and construct handlers), then prototypes and namespace objects, the
 * global object last.  The 32-bit-number build has no Date and no Float64Array. */
typedef enum
{
#define ECMA_BUILTIN_DEF(id, stem, kind, prototype, class_name, extensible) ECMA_BUILTIN_ID_##id,
#include "ecma-builtins.inc.h"
  ECMA_BUILTIN_ID__COUNT
} ecma_builtin_ident_t;

/* The context keeps one slot per id. */
static_assert (ECMA_BUILTIN_ID__COUNT == ZCONTEXT_BUILTIN_OBJECT_COUNT);
static_assert (ECMA_BUILTIN_ID__COUNT == (ZORVY_NUMBER_TYPE_FLOAT64 ? 58 : 54));
static_assert (ECMA_BUILTIN_ID_OBJECT_PROTOTYPE == (ZORVY_NUMBER_TYPE_FLOAT64 ? 29 : 27));
static_assert (ECMA_BUILTIN_ID_PROMISE + 1 == ECMA_BUILTIN_ID_OBJECT_PROTOTYPE);
static_assert (ECMA_BUILTIN_ID_ERROR_PROTOTYPE == (ZORVY_NUMBER_TYPE_FLOAT64 ? 38 : 35));
static_assert (ECMA_BUILTIN_ID_URI_ERROR_PROTOTYPE == ECMA_BUILTIN_ID_ERROR_PROTOTYPE + 6);
static_assert (ECMA_BUILTIN_ID_INT8ARRAY_PROTOTYPE == (ZORVY_NUMBER_TYPE_FLOAT64 ? 47 : 44));
static_assert (ECMA_BUILTIN_ID_GLOBAL + 1 == ECMA_BUILTIN_ID__COUNT);
static_assert (ECMA_BUILTIN_ID__COUNT <= UINT8_MAX); /* the built-in part stores ids in a byte */

/* Number of function built-ins: entries of the call and construct tables. */
#define ECMA_BUILTIN_FUNCTION_COUNT ((uint32_t) ECMA_BUILTIN_ID_OBJECT_PROTOTYPE)

/* Expands its arguments for a row of the FUNCTION kind and drops them for any other. */
#define ECMA_BUILTIN_IF_FUNCTION(kind, ...) ECMA_BUILTIN_IF_FUNCTION_##kind (__VA_ARGS__)
#define ECMA_BUILTIN_IF_FUNCTION_FUNCTION(...) __VA_ARGS__
#define ECMA_BUILTIN_IF_FUNCTION_GENERAL(...)
#define ECMA_BUILTIN_IF_FUNCTION_CLASS(...)
#define ECMA_BUILTIN_IF_FUNCTION_ARRAY(...)

/* ---------------------------------------------------- instantiation table */

/* How the object of an id is made, and its [[Class]]. */
typedef struct
{
  uint8_t class_id; /* magic-string id; one that needs more stops the build (a narrowing initializer) */
  uint8_t prototype_id; /* ECMA_BUILTIN_ID__COUNT: null */
  uint8_t kind : 7; /* ecma_object_kind_t */
  uint8_t is_extensible : 1;
} ecma_builtin_entry_t;

static_assert (sizeof (ecma_builtin_entry_t) == 3);

static constexpr ecma_builtin_entry_t ecma_builtin_entries[] = {
#define ECMA_BUILTIN_DEF(id, stem, kind, prototype, class_name, extensible) \
  { LIT_MAGIC_STRING_##class_name, ECMA_BUILTIN_ID_##prototype, ECMA_OBJECT_TYPE_##kind, extensible },
#include "ecma-builtins.inc.h"
};

static_assert (sizeof (ecma_builtin_entries) / sizeof (ecma_builtin_entries[0]) == ECMA_BUILTIN_ID__COUNT);

/* --------------------------------------------------------- descriptor rows */

typedef enum
{
  ECMA_BUILTIN_ROW_SIMPLE = 0, /* payload: a simple value word */
  ECMA_BUILTIN_ROW_NUMBER = 1, /* payload: a number code */
  ECMA_BUILTIN_ROW_STRING = 2, /* payload: a magic-string id */
  ECMA_BUILTIN_ROW_OBJECT = 3, /* payload: a built-in id */
  ECMA_BUILTIN_ROW_ROUTINE = 4, /* payload: routine id << 4 | length */
  ECMA_BUILTIN_ROW_ACCESSOR_GET_SET = 5, /* payload: getter id << 8 | setter id */
  ECMA_BUILTIN_ROW_ACCESSOR_GET = 6, /* payload: getter id */
  ECMA_BUILTIN_ROW_SAME_FUNCTION = 7, /* payload: index of the routine row whose function object it holds too */
  ECMA_BUILTIN_ROW_END = 8
} ecma_builtin_row_kind_t;

/* Six bytes in read-only data; a row's index in its list is its bit in the
 * instantiated mask, so the order of rows is part of the format. */
typedef struct
{
  uint16_t name_id; /* magic-string id of the name; LIT_MAGIC_STRING__COUNT ends the list */
  uint8_t kind; /* ecma_builtin_row_kind_t */
  uint8_t attrs; /* ECMA_PROPERTY_ATTR_* bits of the created property */
  uint16_t payload;
} ecma_builtin_prop_desc_row_t;

static_assert (sizeof (ecma_builtin_prop_desc_row_t) == 6);
static_assert (offsetof (ecma_builtin_prop_desc_row_t, payload) == 4);

/* Attribute bytes that rows use. */
#define ECMA_BUILTIN_ATTR_NONE 0x00u
#define ECMA_BUILTIN_ATTR_WRITABLE ECMA_PROPERTY_ATTR_WRITABLE
#define ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE (ECMA_PROPERTY_ATTR_WRITABLE | ECMA_PROPERTY_ATTR_CONFIGURABLE)
static_assert (ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE == 0x14);

/* Number codes: 0-255 the integer itself, then the constants, NaN and the infinities. */
#define ECMA_BUILTIN_NUMBER_CONST_BASE 256u
#define ECMA_BUILTIN_NUMBER_CONST_COUNT 10u
#define ECMA_BUILTIN_NUMBER_NAN 266u
#define ECMA_BUILTIN_NUMBER_POSITIVE_INFINITY 267u
#define ECMA_BUILTIN_NUMBER_NEGATIVE_INFINITY 268u
static_assert (ECMA_BUILTIN_NUMBER_CONST_BASE + ECMA_BUILTIN_NUMBER_CONST_COUNT == ECMA_BUILTIN_NUMBER_NAN);

typedef enum
{
  ECMA_BUILTIN_NUMBER_MAX = ECMA_BUILTIN_NUMBER_CONST_BASE,
  ECMA_BUILTIN_NUMBER_MIN,
  ECMA_BUILTIN_NUMBER_E,
  ECMA_BUILTIN_NUMBER_PI,
  ECMA_BUILTIN_NUMBER_LN10,
  ECMA_BUILTIN_NUMBER_LN2,
  ECMA_BUILTIN_NUMBER_LOG2E,
  ECMA_BUILTIN_NUMBER_LOG10E,
  ECMA_BUILTIN_NUMBER_SQRT2,
  ECMA_BUILTIN_NUMBER_SQRT1_2
} ecma_builtin_number_code_t;

/* A list holds at most this many rows; more than 32 take three mask words. */
#define ECMA_BUILTIN_MAX_ROWS (32u + 64u)
#define ECMA_BUILTIN_SHORT_MASK_ROWS 32u

/* ------------------------------------------------------- dispatch tables */

typedef ecma_value_t (*ecma_builtin_routine_dispatcher_t) (uint16_t builtin_routine_id,
                                                           ecma_value_t this_arg,
                                                           const ecma_value_t arguments_list_p[],
                                                           uint32_t arguments_number);
typedef ecma_value_t (*ecma_builtin_dispatch_call_t) (const ecma_value_t arguments_list_p[], uint32_t arguments_number);

extern "C" {
extern const ecma_number_t ecma_builtin_number_constants[ECMA_BUILTIN_NUMBER_CONST_COUNT];
extern const ecma_builtin_prop_desc_row_t *const ecma_builtin_descriptor_lists[ECMA_BUILTIN_ID__COUNT];
extern const ecma_builtin_routine_dispatcher_t ecma_builtin_routine_dispatchers[ECMA_BUILTIN_ID__COUNT];
extern const ecma_builtin_dispatch_call_t ecma_builtin_call_functions[ECMA_BUILTIN_FUNCTION_COUNT];
extern const ecma_builtin_dispatch_call_t ecma_builtin_construct_functions[ECMA_BUILTIN_FUNCTION_COUNT];
}

/* ------------------------------------------------------------- operations */

extern "C" {
ecma_object_t *ecma_builtin_get (ecma_builtin_ident_t builtin_id);
bool ecma_builtin_is (ecma_object_t *object_p, ecma_builtin_ident_t builtin_id);
void ecma_instantiate_builtin (ecma_builtin_ident_t id);
void ecma_instantiate_builtin_helper (ecma_builtin_ident_t builtin_id,
                                      ecma_object_kind_t obj_type,
                                      ecma_builtin_ident_t obj_prototype_builtin_id,
                                      bool is_extensible);
ecma_object_t *ecma_builtin_make_function_object_for_routine (ecma_builtin_ident_t builtin_id,
                                                              uint16_t routine_id,
                                                              uint8_t length);
bool ecma_builtin_function_is_routine (ecma_object_t *func_obj_p);
ecma_property_t *ecma_builtin_try_to_instantiate_property (ecma_object_t *object_p, ecma_string_t *string_p);
void ecma_builtin_list_lazy_property_names (ecma_object_t *object_p,
                                            bool separate_enumerable,
                                            ecma_values_collection_t *main_collection_p,
                                            ecma_values_collection_t *non_enum_collection_p);
ecma_value_t ecma_builtin_dispatch_call (ecma_object_t *obj_p,
                                         ecma_value_t this_arg_value,
                                         const ecma_value_t arguments_list_p[],
                                         uint32_t arguments_list_len);
ecma_value_t ecma_builtin_dispatch_construct (ecma_object_t *obj_p,
                                              const ecma_value_t arguments_list_p[],
                                              uint32_t arguments_list_len);
void ecma_finalize_builtins (void);
}

#endif /* !ECMA_BUILTINS_H */
