/* Routine dispatcher of one built-in, included last by the built-in's source. */

/* The source sets ZORVY_BUILTIN_NAME to the built-in's lower-case stem and,
 * when the built-in has routines, ZORVY_BUILTIN_ROUTINES to its static
 * routine switch, which answers the empty value for an id it does not know
 * (no routine returns empty).  An unknown id, and any call of a built-in
 * without routines, is an engine fault (ECMA_BUILTIN_UNKNOWN_ROUTINE). */

#ifndef ZORVY_BUILTIN_NAME
#error "ZORVY_BUILTIN_NAME must name the built-in"
#endif

#define ZORVY_BUILTIN_PASTE_(prefix, name, suffix) prefix##name##suffix
#define ZORVY_BUILTIN_PASTE(prefix, name, suffix) ZORVY_BUILTIN_PASTE_ (prefix, name, suffix)

extern "C" ecma_value_t
ZORVY_BUILTIN_PASTE (ecma_builtin_, ZORVY_BUILTIN_NAME, _dispatch_routine) (uint16_t builtin_routine_id,
                                                                            ecma_value_t this_arg,
                                                                            const ecma_value_t arguments_list_p[],
                                                                            uint32_t arguments_number)
{
#ifdef ZORVY_BUILTIN_ROUTINES
  const ecma_value_t ret_value =
    ZORVY_BUILTIN_ROUTINES (builtin_routine_id, this_arg, arguments_list_p, arguments_number);

  if (!ecma_is_value_empty (ret_value))
  {
    return ret_value;
  }
#else /* !ZORVY_BUILTIN_ROUTINES */
  ZORVY_UNUSED (builtin_routine_id);
  ZORVY_UNUSED (this_arg);
  ZORVY_UNUSED (arguments_list_p);
  ZORVY_UNUSED (arguments_number);
#endif /* ZORVY_BUILTIN_ROUTINES */

  ECMA_BUILTIN_UNKNOWN_ROUTINE ();
}

#undef ZORVY_BUILTIN_PASTE
#undef ZORVY_BUILTIN_PASTE_
#undef ZORVY_BUILTIN_ROUTINES
#undef ZORVY_BUILTIN_NAME
