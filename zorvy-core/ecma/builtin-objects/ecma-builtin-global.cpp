/* The global object: the global constants, one property per constructor, and the global functions. */
#include "ecma-builtins-internal.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-helpers-number.h"

/* Routine ids keep their places whichever rows are present. */
typedef enum
{
  ECMA_GLOBAL_ROUTINE_EVAL = ECMA_BUILTIN_ID__COUNT,
  ECMA_GLOBAL_ROUTINE_PARSE_FLOAT,
  ECMA_GLOBAL_ROUTINE_IS_NAN,
  ECMA_GLOBAL_ROUTINE_IS_FINITE,
  ECMA_GLOBAL_ROUTINE_DECODE_URI,
  ECMA_GLOBAL_ROUTINE_DECODE_URI_COMPONENT,
  ECMA_GLOBAL_ROUTINE_ENCODE_URI,
  ECMA_GLOBAL_ROUTINE_ENCODE_URI_COMPONENT,
  ECMA_GLOBAL_ROUTINE_PARSE_INT,
  ECMA_GLOBAL_ROUTINE_ESCAPE,
  ECMA_GLOBAL_ROUTINE_UNESCAPE,
} ecma_global_routine_t;

static_assert (ECMA_GLOBAL_ROUTINE_UNESCAPE == (ZORVY_NUMBER_TYPE_FLOAT64 ? 68 : 64));

/* The constructors, namespace objects and functions of the other built-ins
 * join this list with their own built-ins; until then they are absent. */
extern "C" constexpr ecma_builtin_prop_desc_row_t ecma_builtin_global_property_descriptor_list[] = {
  ecma_builtin_row_simple (LIT_MAGIC_STRING_UNDEFINED, ECMA_VALUE_UNDEFINED, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_number (LIT_MAGIC_STRING_NAN_UL, ECMA_BUILTIN_NUMBER_NAN, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_number (LIT_MAGIC_STRING_INFINITY_UL, ECMA_BUILTIN_NUMBER_POSITIVE_INFINITY, ECMA_BUILTIN_ATTR_NONE),
  ecma_builtin_row_object (LIT_MAGIC_STRING_ERROR_UL, ECMA_BUILTIN_ID_ERROR, ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_object (LIT_MAGIC_STRING_EVAL_ERROR_UL,
                           ECMA_BUILTIN_ID_EVAL_ERROR,
                           ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_object (LIT_MAGIC_STRING_RANGE_ERROR_UL,
                           ECMA_BUILTIN_ID_RANGE_ERROR,
                           ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_object (LIT_MAGIC_STRING_REFERENCE_ERROR_UL,
                           ECMA_BUILTIN_ID_REFERENCE_ERROR,
                           ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_object (LIT_MAGIC_STRING_SYNTAX_ERROR_UL,
                           ECMA_BUILTIN_ID_SYNTAX_ERROR,
                           ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_object (LIT_MAGIC_STRING_TYPE_ERROR_UL,
                           ECMA_BUILTIN_ID_TYPE_ERROR,
                           ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_object (LIT_MAGIC_STRING_URI_ERROR_UL,
                           ECMA_BUILTIN_ID_URI_ERROR,
                           ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_IS_NAN,
                            ECMA_GLOBAL_ROUTINE_IS_NAN,
                            1,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_routine (LIT_MAGIC_STRING_IS_FINITE,
                            ECMA_GLOBAL_ROUTINE_IS_FINITE,
                            1,
                            ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE),
  ecma_builtin_row_end (),
};
static_assert (ecma_builtin_rows_are_well_formed (ecma_builtin_global_property_descriptor_list));

static ecma_value_t
ecma_builtin_global_routines (uint16_t builtin_routine_id,
                              ecma_value_t this_arg,
                              const ecma_value_t arguments_list_p[],
                              uint32_t arguments_number)
{
  ZORVY_UNUSED (this_arg);

  switch (builtin_routine_id)
  {
    case ECMA_GLOBAL_ROUTINE_IS_NAN:
    case ECMA_GLOBAL_ROUTINE_IS_FINITE:
    {
      ecma_number_t num;
      const ecma_value_t completion =
        ecma_get_number (ecma_builtin_get_argument (arguments_list_p, arguments_number, 0), &num);

      if (ecma_is_value_error_mark (completion))
      {
        return completion;
      }

      if (builtin_routine_id == ECMA_GLOBAL_ROUTINE_IS_NAN)
      {
        return ecma_make_boolean_value (ecma_number_is_nan (num));
      }
      return ecma_make_boolean_value (!ecma_number_is_nan (num) && !ecma_number_is_infinity (num));
    }
    default:
    {
      return ECMA_VALUE_EMPTY;
    }
  }
}

#define ZORVY_BUILTIN_NAME global
#define ZORVY_BUILTIN_ROUTINES ecma_builtin_global_routines
#include "ecma-builtin-internal-routines-template.h"
