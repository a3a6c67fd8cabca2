/* Built-in sources' shared part: row constructors, argument access and the names each built-in exports. */
#ifndef ECMA_BUILTINS_INTERNAL_H
#define ECMA_BUILTINS_INTERNAL_H

#include "ecma-builtins.h"
#include "ecma-exceptions.h"
#include "ecma-helpers.h"
#include "lit-magic-strings.h"

/* ------------------------------------------------------ row constructors */

/* Never defined: a row that does not fit its fields calls it, which no
 * constant expression may do, so a wrong row stops the build. */
ecma_builtin_prop_desc_row_t ecma_builtin_row_does_not_fit (void);

/* Shared base of the row constructors that carry a payload: it checks the ranges first and then
   packs the parts into narrow fields. Being constexpr, it turns a bad row in a constexpr list into
   a build error, where the casts alone would silently cut off high bits. */
static constexpr ecma_builtin_prop_desc_row_t
ecma_builtin_row (lit_magic_string_id_t name_id, ecma_builtin_row_kind_t kind, uint32_t attrs, uint32_t payload)
{
  /* Attributes are limited to the writable and configurable bits, which is why the name listing
     can treat unused rows as non-enumerable. A payload of 65535 still fits, 65536 does not. */
  return ((attrs & ~(uint32_t) ECMA_BUILTIN_ATTR_WRITABLE_CONFIGURABLE) == 0 && payload <= UINT16_MAX
          && name_id < LIT_NON_INTERNAL_MAGIC_STRING__COUNT)
           ? ecma_builtin_prop_desc_row_t{ (uint16_t) name_id, (uint8_t) kind, (uint8_t) attrs, (uint16_t) payload }
           : ecma_builtin_row_does_not_fit ();
}

static constexpr ecma_builtin_prop_desc_row_t
ecma_builtin_row_simple (lit_magic_string_id_t name_id, ecma_value_t value, uint32_t attrs)
{
  /* The encoded value is itself the payload, so it must fit 16 bits; the property lookup stores it
     in the slot unchanged. */
  return ecma_builtin_row (name_id, ECMA_BUILTIN_ROW_SIMPLE, attrs, value);
}

/* code: an integer 0-255 or an ECMA_BUILTIN_NUMBER_* code. */
static constexpr ecma_builtin_prop_desc_row_t
ecma_builtin_row_number (lit_magic_string_id_t name_id, uint32_t code, uint32_t attrs)
{
  /* The code is kept as it is and becomes a number in ecma_builtin_make_number_row_value when the
     property is first asked for. */
  return code <= ECMA_BUILTIN_NUMBER_NEGATIVE_INFINITY
           ? ecma_builtin_row (name_id, ECMA_BUILTIN_ROW_NUMBER, attrs, code)
           : ecma_builtin_row_does_not_fit ();
}

static constexpr ecma_builtin_prop_desc_row_t
ecma_builtin_row_string (lit_magic_string_id_t name_id, lit_magic_string_id_t value_id, uint32_t attrs)
{
  return ecma_builtin_row (name_id, ECMA_BUILTIN_ROW_STRING, attrs, value_id);
}

static constexpr ecma_builtin_prop_desc_row_t
ecma_builtin_row_object (lit_magic_string_id_t name_id, ecma_builtin_ident_t builtin_id, uint32_t attrs)
{
  /* The row holds an id and not a pointer, because the target object may not exist yet;
     ecma_builtin_get creates it when needed. */
  return ecma_builtin_row (name_id, ECMA_BUILTIN_ROW_OBJECT, attrs, builtin_id);
}

/* Packs the id into the upper 12 bits and the argument count into the lower 4. Routine 58 with
   length 1 gives 58 * 16 + 1 = 929, which the lookup splits again with payload >> 4 and payload &
   0xf. */
static constexpr ecma_builtin_prop_desc_row_t
ecma_builtin_row_routine (lit_magic_string_id_t name_id, uint32_t routine_id, uint32_t length, uint32_t attrs)
{
  /* An id below ECMA_BUILTIN_ID__COUNT would mark a built-in itself, so calls would reach its call
     handler and not the routine. The limits 4095 and 15 keep the two fields apart. */
  return (routine_id >= ECMA_BUILTIN_ID__COUNT && routine_id <= 0xfffu && length <= 0xfu)
           ? ecma_builtin_row (name_id, ECMA_BUILTIN_ROW_ROUTINE, attrs, (routine_id << 4) | length)
           : ecma_builtin_row_does_not_fit ();
}

/* A second name of the function object of the routine row at routine_index of the same list. */
static constexpr ecma_builtin_prop_desc_row_t
ecma_builtin_row_same_function (lit_magic_string_id_t name_id, uint32_t routine_index, uint32_t attrs)
{
  return ecma_builtin_row (name_id, ECMA_BUILTIN_ROW_SAME_FUNCTION, attrs, routine_index);
}

/* Packs two routine ids, the getter in the high byte and the setter in the low one: 60 and 61 give
   60 * 256 + 61 = 15421. With 8 bits per id, accessor pairs need routine ids of at most 255, far
   below the limit of a routine row. */
static constexpr ecma_builtin_prop_desc_row_t
ecma_builtin_row_accessor (lit_magic_string_id_t name_id, uint32_t getter_id, uint32_t setter_id, uint32_t attrs)
{
  return (getter_id >= ECMA_BUILTIN_ID__COUNT && getter_id <= 0xffu && setter_id >= ECMA_BUILTIN_ID__COUNT
          && setter_id <= 0xffu)
           ? ecma_builtin_row (name_id, ECMA_BUILTIN_ROW_ACCESSOR_GET_SET, attrs, (getter_id << 8) | setter_id)
           : ecma_builtin_row_does_not_fit ();
}

static constexpr ecma_builtin_prop_desc_row_t
ecma_builtin_row_getter (lit_magic_string_id_t name_id, uint32_t getter_id, uint32_t attrs)
{
  /* A lone getter has the whole payload for its id, so the upper limit is the 16-bit check in
     ecma_builtin_row. */
  return getter_id >= ECMA_BUILTIN_ID__COUNT
           ? ecma_builtin_row (name_id, ECMA_BUILTIN_ROW_ACCESSOR_GET, attrs, getter_id)
           : ecma_builtin_row_does_not_fit ();
}

static constexpr ecma_builtin_prop_desc_row_t
ecma_builtin_row_end (void)
{
  /* Built directly, without the name check of ecma_builtin_row. The name LIT_MAGIC_STRING__COUNT
     is what stops the row scans; they do not look at the kind. */
  return ecma_builtin_prop_desc_row_t{ (uint16_t) LIT_MAGIC_STRING__COUNT, ECMA_BUILTIN_ROW_END, 0, 0 };
}

/* Rows of a list up to its end row, checked where the list is defined. */
template <size_t N>
static constexpr bool
ecma_builtin_rows_are_well_formed (const ecma_builtin_prop_desc_row_t (&rows)[N])
{
  for (size_t i = 0; i + 1 < N; i++)
  {
    if (rows[i].kind == ECMA_BUILTIN_ROW_END)
    {
      return false;
    }
  }
  for (size_t i = 0; i + 1 < N; i++)
  {
    /* a second name points back to a routine row of its own list */
    if (rows[i].kind == ECMA_BUILTIN_ROW_SAME_FUNCTION
        && (rows[i].payload >= i || rows[rows[i].payload].kind != ECMA_BUILTIN_ROW_ROUTINE))
    {
      return false;
    }
  }
  return N - 1 <= ECMA_BUILTIN_MAX_ROWS && rows[N - 1].kind == ECMA_BUILTIN_ROW_END
         && rows[N - 1].name_id == LIT_MAGIC_STRING__COUNT;
}

/* --------------------------------------------------------- routine arguments */

/* Argument index of a routine call; missing ones read as undefined. */
static inline ecma_value_t
ecma_builtin_get_argument (const ecma_value_t arguments_list_p[], uint32_t arguments_number, uint32_t index)
{
  return index < arguments_number ? arguments_list_p[index] : ECMA_VALUE_UNDEFINED;
}

/* ----------------------------------------------------- routine dispatchers */

/* An id that a dispatcher does not know, and any call of the dispatcher of a
 * built-in without routines, is an engine fault; the report names the
 * dispatcher, and the routines template and its line 211 as its place,
 * whichever source holds the dispatcher. */
#define ECMA_BUILTIN_ROUTINES_SOURCE_PATH "zorvy-core/ecma/builtin-objects/ecma-builtin-internal-routines-template"
#define ECMA_BUILTIN_ROUTINES_REPORT_LINE 211u
static ZORVY_ATTR_NOINLINE ZORVY_ATTR_COLD ZORVY_ATTR_NORETURN inline void
ecma_builtin_report_unknown_routine (const char *dispatcher_p)
{
  zorvy_check_fail_at (NULL, ECMA_BUILTIN_ROUTINES_SOURCE_PATH, dispatcher_p, ECMA_BUILTIN_ROUTINES_REPORT_LINE);
}
#define ECMA_BUILTIN_UNKNOWN_ROUTINE() ecma_builtin_report_unknown_routine (__func__)

/* For the sources that make several built-ins from rows of their own: a
 * built-in's list, checked where it is defined, the head of one of its
 * handlers (call or construct) and the dispatcher of one without routines. */
#define ECMA_BUILTIN_DEFINE_LIST(name, ...)                                                                     \
  extern "C" constexpr ecma_builtin_prop_desc_row_t ecma_builtin_##name##_property_descriptor_list[] = {        \
    __VA_ARGS__, ecma_builtin_row_end (),                                                                       \
  };                                                                                                            \
  static_assert (ecma_builtin_rows_are_well_formed (ecma_builtin_##name##_property_descriptor_list));
#define ECMA_BUILTIN_HANDLER(name, which)                                                              \
  extern "C" ecma_value_t ecma_builtin_##name##_dispatch_##which (const ecma_value_t arguments_list_p[], \
                                                                  uint32_t arguments_number)

#define ECMA_BUILTIN_DEFINE_NO_ROUTINES(name)                                                           \
  extern "C" ecma_value_t ecma_builtin_##name##_dispatch_routine (uint16_t builtin_routine_id,         \
                                                                  ecma_value_t this_arg,               \
                                                                  const ecma_value_t arguments_list_p[], \
                                                                  uint32_t arguments_number)           \
  {                                                                                                     \
    ZORVY_UNUSED (builtin_routine_id);                                                                  \
    ZORVY_UNUSED (this_arg);                                                                            \
    ZORVY_UNUSED (arguments_list_p);                                                                    \
    ZORVY_UNUSED (arguments_number);                                                                    \
    ECMA_BUILTIN_UNKNOWN_ROUTINE ();                                                                    \
  }

/* --------------------------------------------- names the built-ins export */

#define ECMA_BUILTIN_DECLARE_LIST(name)                                                                                \
  extern const ecma_builtin_prop_desc_row_t ecma_builtin_##name##_property_descriptor_list[];
#define ECMA_BUILTIN_DECLARE_ROUTINES(name)                                                                            \
  ecma_value_t ecma_builtin_##name##_dispatch_routine (uint16_t builtin_routine_id,                                    \
                                                       ecma_value_t this_arg,                                          \
                                                       const ecma_value_t arguments_list_p[],                          \
                                                       uint32_t arguments_number);
#define ECMA_BUILTIN_DECLARE_HANDLERS(name)                                                                            \
  ecma_value_t ecma_builtin_##name##_dispatch_call (const ecma_value_t arguments_list_p[], uint32_t arguments_number); \
  ecma_value_t ecma_builtin_##name##_dispatch_construct (const ecma_value_t arguments_list_p[],                        \
                                                         uint32_t arguments_number);

/* Every built-in has a list and a dispatcher; a function built-in has its handlers too. */
extern "C" {
#define ECMA_BUILTIN_DEF(id, stem, kind, prototype, class_name, extensible) \
  ECMA_BUILTIN_DECLARE_LIST (stem)                                         \
  ECMA_BUILTIN_DECLARE_ROUTINES (stem)                                     \
  ECMA_BUILTIN_IF_FUNCTION (kind, ECMA_BUILTIN_DECLARE_HANDLERS (stem))
#include "ecma-builtins.inc.h"
}

#endif /* !ECMA_BUILTINS_INTERNAL_H */
