/* Promise.prototype: then and catch. */
#include "ecma-builtins-internal.h"
#include "ecma-promise-object.h"

// Describes the properties of Promise.prototype in a table and routes its two functions to
// ecma_promise_then. The dispatcher receives the routine id from the matching row, and catch is
// simply then without a fulfilment handler, so both share one implementation.
typedef enum
{
  // Starts where the built-in object ids end, which keeps the routine ids apart from them.
  ECMA_PROMISE_PROTOTYPE_ROUTINE_THEN = ECMA_BUILTIN_ID__COUNT,
  ECMA_PROMISE_PROTOTYPE_ROUTINE_CATCH,
} ecma_promise_prototype_routine_t;

/* Its own length of 1 is writable, unlike the lengths of other built-ins. */
extern "C" constexpr ecma_builtin_prop_desc_row_t ecma_builtin_promise_prototype_property_descriptor_list[] = {
  ecma_builtin_row_object (LIT_MAGIC_STRING_CONSTRUCTOR,
                           ECMA_BUILTIN_ID_PROMISE,
                           ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_number (LIT_MAGIC_STRING_LENGTH, 1, ECMA_BUILTIN_ATTR_WRITABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_THEN,
                            ECMA_PROMISE_PROTOTYPE_ROUTINE_THEN,
                            2,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_CATCH,
                            ECMA_PROMISE_PROTOTYPE_ROUTINE_CATCH,
                            1,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_end (),
};
static_assert (ecma_builtin_rows_are_well_formed (ecma_builtin_promise_prototype_property_descriptor_list));

// Passes this_arg on without testing it and returns the result of ecma_promise_then unchanged,
// errors included.
static ecma_value_t
ecma_builtin_promise_prototype_routines (uint16_t builtin_routine_id,
                                         ecma_value_t this_arg,
                                         const ecma_value_t arguments_list_p[],
                                         uint32_t arguments_number)
{
  switch (builtin_routine_id)
  {
    case ECMA_PROMISE_PROTOTYPE_ROUTINE_THEN:
    {
      return ecma_promise_then (this_arg,
                                ecma_builtin_get_argument (arguments_list_p, arguments_number, 0),
                                ecma_builtin_get_argument (arguments_list_p, arguments_number, 1));
    }
    case ECMA_PROMISE_PROTOTYPE_ROUTINE_CATCH:
    {
      // The script's first argument moves to the rejection position: p.catch(f) does the same as
      // p.then(undefined, f).
      return ecma_promise_then (this_arg,
                                ECMA_VALUE_UNDEFINED,
                                ecma_builtin_get_argument (arguments_list_p, arguments_number, 0));
    }
    default:
    {
      // The empty value marks an id that belongs to neither routine.
      return ECMA_VALUE_EMPTY;
    }
  }
}

// Names the built-in and its dispatcher for the template that follows, so both must be set before
// the include.
#define ZORVY_BUILTIN_NAME promise_prototype
#define ZORVY_BUILTIN_ROUTINES ecma_builtin_promise_prototype_routines
#include "ecma-builtin-internal-routines-template.h"
