/* Promise objects: creation, resolving functions, settling, capabilities, then and the reaction jobs. */
#ifndef ECMA_PROMISE_OBJECT_H
#define ECMA_PROMISE_OBJECT_H

#include "ecma-builtin-helpers.h"
#include "ecma-globals.h"
#include "ecma-helpers-collection.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"
#include "ecma-objects.h"

typedef enum
{
  ECMA_PROMISE_STATE_PENDING = 0,
  ECMA_PROMISE_STATE_SUCCEEDED = 1, /* fulfilled */
  ECMA_PROMISE_STATE_FAILED = 2 /* rejected */
} ecma_promise_phase_t;

/* What ecma_op_create_promise_object does with its executor. */
typedef enum
{
  ECMA_PROMISE_EXECUTOR_CALLABLE = 0, /* a function called with resolve and reject */
  ECMA_PROMISE_EXECUTOR_CAPABILITY = 1, /* a plain object whose "3" is a capability record to fill */
  ECMA_PROMISE_EXECUTOR_EMPTY = 2 /* nothing */
} ecma_promise_executor_kind_t;

/* A class object of class "Promise"; u.class_prop.u.value is the result
 * (undefined while pending, an object held uncounted). */
typedef struct
{
  ecma_object_ext_t header;
  uint8_t promise_state; /* ecma_promise_phase_t */
  ecma_values_collection_t *fulfill_reactions_p; /* reaction objects, held uncounted */
  ecma_values_collection_t *reject_reactions_p;
} ecma_promise_object_t;

static_assert (offsetof (ecma_promise_object_t, promise_state) == sizeof (ecma_object_ext_t));
static_assert (sizeof (ecma_promise_object_t) == sizeof (ecma_object_ext_t) + 3 * sizeof (void *));

/* The pair of resolving functions, one reference each. */
typedef struct
{
  ecma_value_t resolve;
  ecma_value_t reject;
} ecma_promise_resolving_functions_t;

static_assert (sizeof (ecma_promise_resolving_functions_t) == 8);

/* Property indices of the records the promise operations pass around. */
#define ECMA_PROMISE_CAPABILITY_PROMISE 0u
#define ECMA_PROMISE_CAPABILITY_RESOLVE 1u
#define ECMA_PROMISE_CAPABILITY_REJECT 2u
#define ECMA_PROMISE_REACTION_CAPABILITY 3u /* also the capability slot of an executor object */
#define ECMA_PROMISE_REACTION_HANDLER 4u

extern "C" {
bool ecma_is_promise (ecma_object_t *obj_p);
ecma_value_t ecma_promise_get_result (ecma_object_t *obj_p);
void ecma_promise_set_result (ecma_object_t *obj_p, ecma_value_t result);
uint8_t ecma_promise_get_state (ecma_object_t *obj_p);
void ecma_promise_set_state (ecma_object_t *obj_p, uint8_t state);

ecma_value_t ecma_op_create_promise_object (ecma_value_t executor, ecma_promise_executor_kind_t type);
ecma_value_t ecma_promise_new_capability (void);
ecma_value_t ecma_promise_then (ecma_value_t promise, ecma_value_t on_fulfilled, ecma_value_t on_rejected);

void ecma_fulfill_promise (ecma_value_t promise, ecma_value_t value);
void ecma_reject_promise (ecma_value_t promise, ecma_value_t reason);
void ecma_promise_dispatch_reactions (ecma_values_collection_t *reactions_p, ecma_value_t value);

ecma_promise_resolving_functions_t *ecma_promise_create_resolving_functions (ecma_object_t *obj_p);
void ecma_promise_free_resolving_functions (ecma_promise_resolving_functions_t *funcs_p);

ecma_value_t ecma_promise_resolve_handler (const ecma_value_t function,
                                           const ecma_value_t this_arg,
                                           const ecma_value_t argv[],
                                           const ecma_length_t argc);
ecma_value_t ecma_promise_reject_handler (const ecma_value_t function,
                                          const ecma_value_t this_arg,
                                          const ecma_value_t argv[],
                                          const ecma_length_t argc);

bool ecma_get_already_resolved_bool_value (ecma_value_t already_resolved);
void ecma_set_already_resolved_value (ecma_value_t already_resolved);

ecma_value_t ecma_process_promise_reaction_job (void *obj_p);
ecma_value_t ecma_run_resolve_thenable_job (void *obj_p);
}

/* Property index of a record. */
static inline ecma_value_t
ecma_promise_index_get (ecma_object_t *obj_p, uint32_t index)
{
  ecma_string_t *name_p = ecma_new_ecma_string_from_uint32 (index);
  const ecma_value_t value = ecma_op_object_get (obj_p, name_p);
  ecma_deref_ecma_string (name_p);
  return value;
}

/* Stores into a record, or into the values array of all before it is handed
 * out: an own data property, so nothing inherited runs or refuses. */
static inline void
ecma_promise_index_put (ecma_object_t *obj_p, uint32_t index, ecma_value_t value)
{
  ecma_builtin_helper_def_fresh_index (obj_p, index, value);
}

/* The thrown value of the error mark just returned, taken out of the context. */
static inline ecma_value_t
ecma_promise_take_thrown_value (void)
{
  const ecma_value_t thrown = ZORVY_CONTEXT (ecma_pending_error_value);
  ZORVY_CONTEXT (ecma_pending_error_value) = ECMA_VALUE_UNDEFINED;
  return thrown;
}

#endif /* !ECMA_PROMISE_OBJECT_H */
