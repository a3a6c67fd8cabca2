/* Function objects: the four callable kinds, [[Call]], [[Construct]], [[HasInstance]] and their lazy properties. */
#include "ecma-function-object.h"

#include "byte-code.h"
#include "ecma-builtins.h"
#include "ecma-conversion.h"
#include "ecma-exceptions.h"
#include "ecma-gc.h"
#include "ecma-helpers-inline.h"
#include "ecma-helpers-number.h"
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"
#include "ecma-lex-env.h"
#include "ecma-objects-arguments.h"
#include "ecma-objects-general.h"
#include "ecma-objects.h"
#include "vm.h"

/* ------------------------------------------------ compiled code in the interpreter */

/* The interpreter learns which function runs, so that a named function
 * expression's own name is that function. */
static ecma_value_t
ecma_op_function_vm_run (ecma_object_t *func_obj_p,
                         const ecma_compiled_code_t *bytecode_p,
                         ecma_value_t this_binding,
                         ecma_object_t *lex_env_p,
                         const ecma_value_t *arguments_list_p,
                         ecma_length_t arguments_list_len)
{
  // Set directly before the run. Calls made earlier, such as those while arguments were evaluated,
  // leave their own function here, so setting it sooner could name the wrong one.
  ZORVY_CONTEXT (vm_callee_p) = func_obj_p;
  return vm_run (bytecode_p, this_binding, lex_env_p, false, arguments_list_p, arguments_list_len);
}

/* ------------------------------------------------------------- tests */

extern "C" bool
ecma_is_normal_or_arrow_function (ecma_object_kind_t type)
{
  // Built-in functions can have the first of these types too, so a true result does not prove that
  // the object carries byte code; callers that need that also test the built-in flag.
  return type == ECMA_OBJECT_TYPE_FUNCTION || type == ECMA_OBJECT_TYPE_LEXICAL_THIS_FUNCTION;
}

// The linkable form of the inline test, for callers outside the hot call path.
extern "C" bool
ecma_op_is_callable (ecma_value_t value)
{
  return ecma_op_is_callable_inline (value);
}

// Tells whether new may be applied to a value; a value that is no object gives false and raises
// nothing.
extern "C" bool
ecma_is_constructor (ecma_value_t value)
{
  if (!ecma_is_value_object (value))
  {
    return false;
  }

  ecma_object_t *obj_p = ecma_get_object_from_value_inline (value);
  ZORVY_ASSERT (obj_p != NULL && !ecma_is_lexical_environment (obj_p));

  switch (ecma_get_object_type (obj_p))
  {
    case ECMA_OBJECT_TYPE_FUNCTION:
    {
      // Script functions can construct. A built-in can as well, unless it is a routine, that is, a
      // plain built-in method.
      return !ecma_get_object_is_builtin (obj_p) || !ecma_builtin_function_is_routine (obj_p);
    }
    case ECMA_OBJECT_TYPE_EXTERNAL_FUNCTION:
    // A bound function passes whatever its target is. ecma_op_function_construct therefore tests
    // the target at each step and raises the TypeError there.
    case ECMA_OBJECT_TYPE_BOUND_FUNCTION:
    {
      return true;
    }
    // Arrow functions end up here together with objects that cannot be called.
    default:
    {
      return false;
    }
  }
}

/* ----------------------------------------------------------- creation */

extern "C" ecma_object_t *
ecma_op_create_function_object (ecma_object_t *scope_p, const ecma_compiled_code_t *bytecode_data_p)
{
  ZORVY_ASSERT (scope_p != NULL && ecma_is_lexical_environment (scope_p));
  ZORVY_ASSERT (bytecode_data_p != NULL);

  // Static code lives outside the engine heap and cannot be named by a compressed pointer, so such
  // a function uses a larger object with room for a full pointer.
  const bool is_static = (bytecode_data_p->status_flags & CBC_CODE_FLAGS_STATIC_FUNCTION) != 0;
  ecma_object_t *prototype_obj_p = ecma_builtin_get (ECMA_BUILTIN_ID_FUNCTION_PROTOTYPE);
  ecma_object_t *func_p = ecma_create_object (prototype_obj_p,
                                              is_static ? ECMA_OBJECT_FUNCTION_STATIC_SIZE : ECMA_OBJECT_FUNCTION_SIZE,
                                              ECMA_OBJECT_TYPE_FUNCTION);
  ecma_deref_object (prototype_obj_p);

  ecma_object_ext_t *ext_func_p = (ecma_object_ext_t *) func_p;
  // The scope is stored without taking a reference here, so the caller still owns the one it
  // holds.
  ext_func_p->u.script_func.env_cp = zmem_compress_pointer_inline (scope_p);

  if (is_static)
  {
    // The null compressed pointer marks the static form: the code getters test it to decide where
    // the code pointer is. It must be written in this branch, or the getter would follow a stale
    // value.
    ext_func_p->u.script_func.code_cp = ZMEM_CP_NULL;
    *ECMA_FUNCTION_STATIC_CODE_P (ext_func_p) = bytecode_data_p;
  }
  else
  {
    // Each function object counts as one user of heap code, so code shared by several closures
    // stays until the last of them is gone. Static code is not counted.
    ecma_bytecode_ref ((ecma_compiled_code_t *) bytecode_data_p);
    ext_func_p->u.script_func.code_cp = zmem_compress_pointer_inline (bytecode_data_p);
  }

  return func_p;
}

// Made like a script function, but with its this value fixed at creation. The fields lie in a
// different layout (lexical_this), so the code and scope of an arrow function must be read through
// that layout.
extern "C" ecma_object_t *
ecma_op_create_arrow_function_object (ecma_object_t *scope_p,
                                      const ecma_compiled_code_t *bytecode_data_p,
                                      ecma_value_t this_binding)
{
  ZORVY_ASSERT (scope_p != NULL && ecma_is_lexical_environment (scope_p));
  ZORVY_ASSERT (bytecode_data_p != NULL);

  const bool is_static = (bytecode_data_p->status_flags & CBC_CODE_FLAGS_STATIC_FUNCTION) != 0;
  ecma_object_t *prototype_obj_p = ecma_builtin_get (ECMA_BUILTIN_ID_FUNCTION_PROTOTYPE);
  ecma_object_t *func_p = ecma_create_object (prototype_obj_p,
                                              is_static ? ECMA_OBJECT_LEXICAL_THIS_FUNCTION_STATIC_SIZE
                                                        : ECMA_OBJECT_LEXICAL_THIS_FUNCTION_SIZE,
                                              ECMA_OBJECT_TYPE_LEXICAL_THIS_FUNCTION);
  ecma_deref_object (prototype_obj_p);

  ecma_object_ext_t *ext_func_p = (ecma_object_ext_t *) func_p;
  // A this value that is not an object is copied, so the function holds its own. An object is
  // stored as a plain word without a reference.
  ext_func_p->u.lexical_this.this_value = ecma_copy_value_if_not_object (this_binding);
  ext_func_p->u.lexical_this.env_cp = zmem_compress_pointer_inline (scope_p);

  if (is_static)
  {
    // The same marking as for script functions: null here means that the full pointer behind the
    // object is the one to use.
    ext_func_p->u.lexical_this.code_cp = ZMEM_CP_NULL;
    *ECMA_LEXICAL_THIS_STATIC_CODE_P (ext_func_p) = bytecode_data_p;
  }
  else
  {
    ecma_bytecode_ref ((ecma_compiled_code_t *) bytecode_data_p);
    ext_func_p->u.lexical_this.code_cp = zmem_compress_pointer_inline (bytecode_data_p);
  }

  return func_p;
}

// Wraps a host callback as a function object. The callback is later called without a null test, so
// it must be non-null here.
extern "C" ecma_object_t *
ecma_op_create_external_function_object (zorvy_host_handler_t handler_cb)
{
  ZORVY_ASSERT (handler_cb != NULL);

  ecma_object_t *prototype_obj_p = ecma_builtin_get (ECMA_BUILTIN_ID_FUNCTION_PROTOTYPE);
  ecma_object_t *func_p =
    ecma_create_object (prototype_obj_p, ECMA_OBJECT_EXTERNAL_FUNCTION_SIZE, ECMA_OBJECT_TYPE_EXTERNAL_FUNCTION);
  ecma_deref_object (prototype_obj_p);

  ((ecma_object_ext_t *) func_p)->u.native_handler = handler_cb;

  return func_p;
}

/* Every call reads it: the body is inlined into the call path. */
static inline ZORVY_ATTR_ALWAYS_INLINE const ecma_compiled_code_t *
ecma_op_function_get_compiled_code_inline (const ecma_object_t *function_p)
{
  ZORVY_ASSERT (ecma_get_object_type (function_p) == ECMA_OBJECT_TYPE_FUNCTION);
  // Built-in functions share the object type but are run through the dispatcher, so callers sort
  // them out before asking for byte code.
  ZORVY_ASSERT (!(function_p->type_flags_refs & ECMA_OBJECT_FLAG_BUILT_IN_OR_LEXICAL_ENV));

  const ecma_object_ext_t *ext_func_p = (const ecma_object_ext_t *) function_p;

  // A null pointer means static code, whose full pointer is stored behind the object; otherwise
  // the compressed pointer leads to heap code.
  if (ext_func_p->u.script_func.code_cp != ZMEM_CP_NULL)
  {
    return zmem_cp_get<const ecma_compiled_code_t> (ext_func_p->u.script_func.code_cp);
  }
  return *ECMA_FUNCTION_STATIC_CODE_P (ext_func_p);
}

// The linkable form of the inline getter. The returned code is borrowed: no reference is added.
extern "C" const ecma_compiled_code_t *
ecma_op_function_get_compiled_code (const ecma_object_t *function_p)
{
  return ecma_op_function_get_compiled_code_inline (function_p);
}

// The counterpart for arrow functions. The two getters are not interchangeable, because each reads
// the code pointer from its own object layout.
extern "C" const ecma_compiled_code_t *
ecma_op_arrow_function_get_compiled_code (const ecma_object_t *function_p)
{
  ZORVY_ASSERT (ecma_get_object_type (function_p) == ECMA_OBJECT_TYPE_LEXICAL_THIS_FUNCTION);

  const ecma_object_ext_t *ext_func_p = (const ecma_object_ext_t *) function_p;

  if (ext_func_p->u.lexical_this.code_cp != ZMEM_CP_NULL)
  {
    return zmem_cp_get<const ecma_compiled_code_t> (ext_func_p->u.lexical_this.code_cp);
  }
  return *ECMA_LEXICAL_THIS_STATIC_CODE_P (ext_func_p);
}

/* ------------------------------------------------------- bound functions */

static inline ecma_object_t *
ecma_op_bound_function_get_target (const ecma_object_t *bound_func_p)
{
  // The target is borrowed; it stays reachable through the bound function.
  return zmem_cp_get<ecma_object_t> (((const ecma_object_ext_t *) bound_func_p)->u.bound_call.target_cp);
}

/* Number of bound arguments (not counting the bound this). */
static inline uint32_t
ecma_op_bound_function_get_args_count (const ecma_object_t *bound_func_p)
{
  const ecma_value_t this_or_count = ((const ecma_object_ext_t *) bound_func_p)->u.bound_call.this_or_count;

  // The field has two meanings. A non-integer is the bound this itself, with no bound arguments.
  // An integer is the number of stored values, the bound this included, so a bound this that is an
  // integer has to be kept in the value list.
  if (!ecma_is_value_integer_number (this_or_count))
  {
    return 0;
  }
  // The bound this is taken off the count: a stored 3 means one this value and 2 arguments.
  return (uint32_t) ecma_get_integer_from_value (this_or_count) - 1;
}

/* Arguments of a call through bound functions: the bound ones of each level
 * go in front of those given.  The block is a heap block of this record. */
typedef struct
{
  // Starts as the caller's own list and points into block_p once a merge has happened. The values
  // are borrowed in both cases.
  const ecma_value_t *arguments_list_p;
  ecma_length_t arguments_list_len;
  ecma_value_t *block_p; /* the merged arguments, or NULL while none were merged */
  // The heap needs the size to free a block, so the length is kept beside the pointer.
  ecma_length_t block_len;
} ecma_bound_arguments_t;

/* Steps from a bound function to its target: returns the target and the
 * bound this; merges the bound arguments (all values borrowed, none referenced). */
static ecma_object_t *
ecma_op_bound_function_unwrap (ecma_object_t *bound_func_p, ecma_bound_arguments_t *args_p, ecma_value_t *this_p)
{
  ecma_object_ext_t *ext_func_p = (ecma_object_ext_t *) bound_func_p;
  const ecma_value_t this_or_count = ext_func_p->u.bound_call.this_or_count;

  // The short form has no bound arguments, so the argument list stays as it is.
  if (!ecma_is_value_integer_number (this_or_count))
  {
    *this_p = this_or_count;
    return ecma_op_bound_function_get_target (bound_func_p);
  }

  // values_p[0] is the bound this and the arguments start at values_p[1], hence the i + 1 in the
  // copy loop.
  const ecma_value_t *values_p = ECMA_BOUND_FUNCTION_VALUES (ext_func_p);
  const ecma_length_t bound_count = (ecma_length_t) ecma_get_integer_from_value (this_or_count) - 1;

  *this_p = values_p[0];

  // With no bound arguments the current list is kept and nothing is allocated.
  if (bound_count > 0)
  {
    // Example: for f.bind(t, 1, 2) called with (3) the stored count is 3, so bound_count is 2,
    // merged_len is 3 and the list becomes 1, 2, 3. If f is itself bound with the argument 0, the
    // next step puts it in front: 0, 1, 2, 3.
    const ecma_length_t merged_len = bound_count + args_p->arguments_list_len;
    ecma_value_t *merged_p = (ecma_value_t *) zmem_heap_alloc_block (merged_len * sizeof (ecma_value_t));

    for (ecma_length_t i = 0; i < bound_count; i++)
    {
      merged_p[i] = values_p[i + 1];
    }

    // The previous arguments may lie in the old block, so this copy has to be finished before that
    // block is freed below.
    for (ecma_length_t i = 0; i < args_p->arguments_list_len; i++)
    {
      merged_p[bound_count + i] = args_p->arguments_list_p[i];
    }

    // At most one merged block is alive between steps. The caller's original list is not in
    // block_p and is not freed.
    if (args_p->block_p != NULL)
    {
      zmem_heap_free_block (args_p->block_p, args_p->block_len * sizeof (ecma_value_t));
    }

    args_p->block_p = merged_p;
    args_p->block_len = merged_len;
    args_p->arguments_list_p = merged_p;
    args_p->arguments_list_len = merged_len;
  }

  // The this value was overwritten on this step, so in a chain the bound this nearest the real
  // function wins.
  return ecma_op_bound_function_get_target (bound_func_p);
}

// Releases the last merged block; the blocks of earlier steps were freed while unwrapping. Without
// a merge there is nothing to do.
static void
ecma_op_bound_arguments_free (ecma_bound_arguments_t *args_p)
{
  if (args_p->block_p != NULL)
  {
    zmem_heap_free_block (args_p->block_p, args_p->block_len * sizeof (ecma_value_t));
  }
}

/* -------------------------------------------------------------- [[Call]] */

/* Runs script or arrow function code with the this binding it gets. */
static ecma_value_t
ecma_op_function_run_code (ecma_object_t *func_obj_p,
                           const ecma_compiled_code_t *bytecode_p,
                           ecma_value_t this_binding,
                           ecma_object_t *scope_p,
                           const ecma_value_t *arguments_list_p,
                           ecma_length_t arguments_list_len)
{
  // Code with this flag needs no environment of its own and runs directly in the scope of the
  // function, which saves creating one per call.
  if (bytecode_p->status_flags & CBC_CODE_FLAGS_NO_LEXICAL_ENV)
  {
    return ecma_op_function_vm_run (func_obj_p,
                                    bytecode_p,
                                    this_binding,
                                    scope_p,
                                    arguments_list_p,
                                    arguments_list_len);
  }

  // The new environment has the function's scope as its outer one, so names not found locally are
  // looked up there.
  ecma_object_t *local_env_p = ecma_create_decl_lex_env (scope_p);

  // The arguments object has to be in the environment before the code starts, because the code may
  // read it from its first instruction.
  if (bytecode_p->status_flags & CBC_CODE_FLAGS_ARGUMENTS_NEEDED)
  {
    // Arrow functions do not get an arguments object of their own; ecma_op_function_call_arrow
    // asserts the same about their code.
    ZORVY_ASSERT (ecma_get_object_type (func_obj_p) == ECMA_OBJECT_TYPE_FUNCTION);

    ecma_op_create_arguments_object (func_obj_p, local_env_p, arguments_list_p, arguments_list_len, bytecode_p);
  }

  ecma_value_t ret_value =
    ecma_op_function_vm_run (func_obj_p, bytecode_p, this_binding, local_env_p, arguments_list_p, arguments_list_len);

  // Drops the reference of this call. A closure created during the run may still use the
  // environment afterwards.
  ecma_deref_object (local_env_p);
  return ret_value;
}

/* Script code gets the this value as it is in strict code, else the global
 * object for undefined and null and a wrapper for other primitives. */
static ecma_value_t
ecma_op_function_call_script (ecma_object_t *func_obj_p,
                              ecma_value_t this_arg_value,
                              const ecma_value_t *arguments_list_p,
                              ecma_length_t arguments_list_len)
{
  // Code and scope are borrowed from the function object, which has to stay alive for the length
  // of the call.
  const ecma_compiled_code_t *bytecode_p = ecma_op_function_get_compiled_code_inline (func_obj_p);
  ecma_object_t *scope_p = zmem_cp_get<ecma_object_t> (((ecma_object_ext_t *) func_obj_p)->u.script_func.env_cp);
  ecma_value_t this_binding;

  /* An object is its own this in either mode: most calls are method calls. */
  if (ecma_is_value_object (this_arg_value) || (bytecode_p->status_flags & CBC_CODE_FLAGS_STRICT))
  {
    // Copied even though the argument would do, so that the single free at the end fits all three
    // branches.
    this_binding = ecma_copy_value_inline (this_arg_value);
  }
  else if (ecma_is_value_undefined (this_arg_value) || ecma_is_value_null (this_arg_value))
  {
    // ecma_builtin_get returns a reference, and the free after the call gives it back.
    this_binding = ecma_make_object_value (ecma_builtin_get (ECMA_BUILTIN_ID_GLOBAL));
  }
  else
  {
    // ecma_op_to_object raises an error for undefined and null, and both were handled above, so
    // the result is an object. Non-strict code called with this 5 sees a Number object, strict
    // code the plain 5.
    this_binding = ecma_op_to_object (this_arg_value);
    ZORVY_ASSERT (this_binding != ECMA_VALUE_ERROR_MARK);
  }

  ecma_value_t ret_value =
    ecma_op_function_run_code (func_obj_p, bytecode_p, this_binding, scope_p, arguments_list_p, arguments_list_len);

  ecma_free_value (this_binding);
  return ret_value;
}

/* An arrow function keeps the this value it was made with. */
static ecma_value_t
ecma_op_function_call_arrow (ecma_object_t *func_obj_p,
                             const ecma_value_t *arguments_list_p,
                             ecma_length_t arguments_list_len)
{
  // The caller's this is not even a parameter here, so call and bind cannot change what an arrow
  // function sees.
  ecma_object_ext_t *ext_func_p = (ecma_object_ext_t *) func_obj_p;
  const ecma_compiled_code_t *bytecode_p = ecma_op_arrow_function_get_compiled_code (func_obj_p);
  ecma_object_t *scope_p = zmem_cp_get<ecma_object_t> (ext_func_p->u.lexical_this.env_cp);

  ZORVY_ASSERT (!(bytecode_p->status_flags & CBC_CODE_FLAGS_ARGUMENTS_NEEDED));

  // The stored this is passed without a copy and not freed afterwards, since the function object
  // owns it.
  return ecma_op_function_run_code (func_obj_p,
                                    bytecode_p,
                                    ext_func_p->u.lexical_this.this_value,
                                    scope_p,
                                    arguments_list_p,
                                    arguments_list_len);
}

/* A host function's result; one with the error flag becomes the pending error. */
static ecma_value_t
ecma_op_function_call_external (ecma_object_t *func_obj_p,
                                ecma_value_t this_arg_value,
                                const ecma_value_t *arguments_list_p,
                                ecma_length_t arguments_list_len)
{
  // The host callback gets its this value unchanged: the conversion for non-strict script code
  // does not apply to it.
  const zorvy_host_handler_t handler_p = ((ecma_object_ext_t *) func_obj_p)->u.native_handler;

  ecma_value_t ret_value =
    handler_p (ecma_make_object_value (func_obj_p), this_arg_value, arguments_list_p, arguments_list_len);

  if (ecma_is_value_error_reference (ret_value))
  {
    // The host reports a throw by returning a flagged value. The thrown value moves to the context
    // and the engine's own error mark is returned, so callers treat host and script errors alike.
    ZORVY_CONTEXT (ecma_pending_error_value) = ecma_clear_error_reference (ret_value, true);
    return ECMA_VALUE_ERROR_MARK;
  }

  /* Engine-internal markers are no script values: a host cannot hand them in. */
  if (ecma_is_value_simple (ret_value) && !ecma_is_value_boolean (ret_value) && !ecma_is_value_undefined (ret_value)
      && !ecma_is_value_null (ret_value))
  {
    // Replaced by undefined and not reported as an error, so the script sees a host function that
    // returned normally.
    return ECMA_VALUE_UNDEFINED;
  }

  return ret_value;
}

// Does the actual call, leaving the stack limit to ecma_op_function_call, which should be the way
// in. After the loop below the function is no longer a bound one, and its type picks the way to
// run it.
static ecma_value_t
ecma_op_function_call_unchecked (ecma_object_t *func_obj_p,
                                 ecma_value_t this_arg_value,
                                 const ecma_value_t *arguments_list_p,
                                 ecma_length_t arguments_list_len)
{
  // Begins with the caller's list and no block, so a call without bound arguments allocates
  // nothing for them.
  ecma_bound_arguments_t args = { arguments_list_p, arguments_list_len, NULL, 0 };

  /* Bound functions are unwrapped here rather than recursed into, so that a
   * long chain of them costs no native stack. */
  while (ecma_get_object_type (func_obj_p) == ECMA_OBJECT_TYPE_BOUND_FUNCTION)
  {
    ZORVY_CONTEXT (ecma_status_word) &= ~ECMA_STATUS_DIRECT_EVAL_CALL; /* a bound eval is never direct */
    func_obj_p = ecma_op_bound_function_unwrap (func_obj_p, &args, &this_arg_value);
  }

  ecma_value_t ret_value;

  // The function, this value and arguments may by now all differ from those passed in, so the
  // branches use args and not the parameters.
  switch (ecma_get_object_type (func_obj_p))
  {
    case ECMA_OBJECT_TYPE_FUNCTION:
    {
      if (func_obj_p->type_flags_refs & ECMA_OBJECT_FLAG_BUILT_IN_OR_LEXICAL_ENV) /* a built-in routine */
      {
        ret_value =
          ecma_builtin_dispatch_call (func_obj_p, this_arg_value, args.arguments_list_p, args.arguments_list_len);
      }
      else
      {
        ret_value =
          ecma_op_function_call_script (func_obj_p, this_arg_value, args.arguments_list_p, args.arguments_list_len);
      }
      break;
    }
    case ECMA_OBJECT_TYPE_LEXICAL_THIS_FUNCTION:
    {
      // this_arg_value is dropped here, whether it came from the caller or from a bound function.
      ret_value = ecma_op_function_call_arrow (func_obj_p, args.arguments_list_p, args.arguments_list_len);
      break;
    }
    case ECMA_OBJECT_TYPE_EXTERNAL_FUNCTION:
    {
      ret_value =
        ecma_op_function_call_external (func_obj_p, this_arg_value, args.arguments_list_p, args.arguments_list_len);
      break;
    }
    default:
    {
      // The remaining callable type, the bound function, was removed by the loop, and
      // ecma_op_function_call asserts that the object is callable.
      ZORVY_UNREACHABLE ();
    }
  }

  // Freed only after the call, because the callee reads its arguments from this block.
  ecma_op_bound_arguments_free (&args);

  // A call has to yield a real value or the error mark; the empty marker would be mistaken for a
  // missing value further up.
  ZORVY_ASSERT (!ecma_is_value_empty (ret_value));
  return ret_value;
}

// The general entry for calling a function object. The arguments stay the caller's; the result is
// the caller's to free, or is the error mark, which is also returned when the stack limit is
// passed.
extern "C" ecma_value_t
ecma_op_function_call (ecma_object_t *func_obj_p,
                       ecma_value_t this_arg_value,
                       const ecma_value_t *arguments_list_p,
                       ecma_length_t arguments_list_len)
{
  ZORVY_ASSERT (func_obj_p != NULL && !ecma_is_lexical_environment (func_obj_p));
  ZORVY_ASSERT (ecma_op_is_callable_inline (ecma_make_object_value_inline (func_obj_p)));
  ZORVY_ASSERT (arguments_list_len == 0 || arguments_list_p != NULL);

  /* Every nested call passes here, so the native stack that a call chain
   * uses is measured here against the outermost call: the depth of script,
   * host and built-in recursion alike is bounded by stack, not frame count. */
  const uintptr_t frame_address = (uintptr_t) __builtin_frame_address (0);
  const uintptr_t stack_base = ZORVY_CONTEXT (ecma_call_stack_base);

  // A base of 0 means that no call is active. This outermost call records its own frame as the
  // base and needs no limit check, its distance being 0.
  if (stack_base == 0)
  {
    ZORVY_CONTEXT (ecma_call_stack_base) = frame_address;

    ecma_value_t ret_value =
      ecma_op_function_call_unchecked (func_obj_p, this_arg_value, arguments_list_p, arguments_list_len);

    // Cleared on return so that the next outermost call, which may start at another stack depth,
    // measures from its own frame. Nested calls leave the base alone.
    ZORVY_CONTEXT (ecma_call_stack_base) = 0;
    return ret_value;
  }

  // The stack grows downwards, so a nested frame has a lower address: base 0x9000 and frame 0x7000
  // mean 0x2000 bytes in use. The first test keeps the unsigned subtraction from wrapping round
  // when the frame lies above the base.
  if (frame_address < stack_base && stack_base - frame_address > ECMA_CALL_STACK_LIMIT)
  {
    // Raised before the callee starts, so the script can catch it like any other RangeError.
    return ecma_raise_range_error (NULL);
  }

  return ecma_op_function_call_unchecked (func_obj_p, this_arg_value, arguments_list_p, arguments_list_len);
}

/* --------------------------------------------------------- [[Construct]] */

extern "C" ecma_value_t
ecma_op_function_construct_simple_or_external (ecma_object_t *func_obj_p,
                                               const ecma_value_t *arguments_list_p,
                                               ecma_length_t arguments_list_len)
{
  // Bound functions and built-ins are handled by ecma_op_function_construct and must not arrive
  // here.
  ZORVY_ASSERT ((ecma_get_object_type (func_obj_p) == ECMA_OBJECT_TYPE_FUNCTION
                 && !ecma_get_object_is_builtin (func_obj_p))
                || ecma_get_object_type (func_obj_p) == ECMA_OBJECT_TYPE_EXTERNAL_FUNCTION);

  // Reading the property can fail, so it comes before the new object is created and there is
  // nothing to clean up on error. For a function whose prototype was not used before, the lookup
  // may create it.
  ecma_value_t prototype_value = ecma_op_object_get_by_magic_id (func_obj_p, LIT_MAGIC_STRING_PROTOTYPE);

  if (prototype_value == ECMA_VALUE_ERROR_MARK)
  {
    return prototype_value;
  }

  ecma_object_t *new_object_p;

  // A prototype property that is not an object, such as after F.prototype = 5, is ignored and a
  // plain object with the default prototype is used.
  if (ecma_is_value_object (prototype_value))
  {
    new_object_p = ecma_op_create_object_object_noarg_and_set_prototype (ecma_get_object_from_value (prototype_value));
  }
  else
  {
    new_object_p = ecma_op_create_object_object_noarg ();
  }

  ecma_value_t this_value = ecma_make_object_value (new_object_p);
  // Goes through the general entry, so nested constructors count towards the stack limit as well.
  ecma_value_t ret_value = ecma_op_function_call (func_obj_p, this_value, arguments_list_p, arguments_list_len);

  // The new object is not the result if the call failed or returned an object of its own, so its
  // reference is dropped and ret_value goes up as it is.
  if (ret_value == ECMA_VALUE_ERROR_MARK || ecma_is_value_object (ret_value))
  {
    ecma_deref_object (new_object_p);
  }
  else
  {
    // A primitive result is discarded: a constructor that returns 5 still yields the new object.
    // The creation reference of that object passes to the caller.
    ecma_free_value (ret_value);
    ret_value = this_value;
  }

  ecma_free_value (prototype_value);
  return ret_value;
}

// The work behind new: unwraps bound functions, then leaves built-ins to the dispatcher and the
// rest to ecma_op_function_construct_simple_or_external.
extern "C" ecma_value_t
ecma_op_function_construct (ecma_object_t *func_obj_p,
                            const ecma_value_t *arguments_list_p,
                            ecma_length_t arguments_list_len)
{
  ZORVY_ASSERT (func_obj_p != NULL && !ecma_is_lexical_environment (func_obj_p));
  ZORVY_ASSERT (ecma_is_constructor (ecma_make_object_value (func_obj_p)));
  ZORVY_ASSERT (arguments_list_len == 0 || arguments_list_p != NULL);

  ecma_bound_arguments_t args = { arguments_list_p, arguments_list_len, NULL, 0 };

  while (ecma_get_object_type (func_obj_p) == ECMA_OBJECT_TYPE_BOUND_FUNCTION)
  {
    // ecma_is_constructor accepts every bound function, so the target has to be tested here. A
    // bound arrow function passes the assertion above and raises its TypeError at this point.
    if (!ecma_is_constructor (ecma_make_object_value (ecma_op_bound_function_get_target (func_obj_p))))
    {
      // Earlier steps of the chain may have merged arguments, so this early exit needs the free
      // too.
      ecma_op_bound_arguments_free (&args);
      return ecma_raise_type_error (NULL);
    }

    // new supplies its own this, so the bound one is read and thrown away, while the bound
    // arguments still count.
    ecma_value_t ignored_this;
    func_obj_p = ecma_op_bound_function_unwrap (func_obj_p, &args, &ignored_this);
  }

  ecma_value_t ret_value;

  // Tested after unwrapping, so that a bound built-in constructor is dispatched like the built-in
  // itself.
  if (ecma_get_object_is_builtin (func_obj_p))
  {
    ZORVY_ASSERT (ecma_get_object_type (func_obj_p) == ECMA_OBJECT_TYPE_FUNCTION);
    ret_value = ecma_builtin_dispatch_construct (func_obj_p, args.arguments_list_p, args.arguments_list_len);
  }
  else
  {
    ret_value =
      ecma_op_function_construct_simple_or_external (func_obj_p, args.arguments_list_p, args.arguments_list_len);
  }

  // The constructor has finished with the merged arguments by now; on failure the error mark is
  // returned after the same free.
  ecma_op_bound_arguments_free (&args);
  return ret_value;
}

/* ------------------------------------------------------- [[HasInstance]] */

extern "C" ecma_value_t
ecma_op_function_has_instance (ecma_object_t *func_obj_p, ecma_value_t value)
{
  // Answers whether value has the function's prototype object somewhere on its prototype chain.
  // The result is a boolean value or the error mark.
  ZORVY_ASSERT (func_obj_p != NULL && !ecma_is_lexical_environment (func_obj_p));
  ZORVY_ASSERT (ecma_op_is_callable (ecma_make_object_value (func_obj_p)));

  // A bound function gets no prototype property from its lazy creation, so the test is made
  // against the function at the end of the chain.
  while (ecma_get_object_type (func_obj_p) == ECMA_OBJECT_TYPE_BOUND_FUNCTION)
  {
    func_obj_p = ecma_op_bound_function_get_target (func_obj_p);
  }

  // A primitive is an instance of nothing. This is decided before the prototype is read, so a bad
  // prototype property raises no error in this case.
  if (!ecma_is_value_object (value))
  {
    return ECMA_VALUE_BOOLEAN_FALSE;
  }

  ecma_value_t prototype_value = ecma_op_object_get_by_magic_id (func_obj_p, LIT_MAGIC_STRING_PROTOTYPE);

  if (prototype_value == ECMA_VALUE_ERROR_MARK)
  {
    return prototype_value;
  }

  // There is nothing to compare with if the prototype is not an object, so this is a TypeError and
  // not false.
  if (!ecma_is_value_object (prototype_value))
  {
    ecma_free_value (prototype_value);
    return ecma_raise_type_error (NULL);
  }

  ecma_object_t *prototype_obj_p = ecma_get_object_from_value (prototype_value);
  ecma_object_t *v_obj_p = ecma_get_object_from_value (value);
  ecma_value_t result = ECMA_VALUE_BOOLEAN_FALSE;
  ecma_prototype_walk_t walk = ecma_prototype_walk_start (v_obj_p);

  // The first step already moves to the prototype of the value, so the value itself is not
  // compared: F.prototype instanceof F is false unless the object appears further up its own
  // chain.
  for (ecma_object_t *object_p = ecma_prototype_walk_next (&walk, v_obj_p); object_p != NULL;
       object_p = ecma_prototype_walk_next (&walk, object_p))
  {
    if (object_p == prototype_obj_p)
    {
      result = ECMA_VALUE_BOOLEAN_TRUE;
      break;
    }
  }

  // Held until the walk is over, so that the object being compared against cannot go away in the
  // meantime.
  ecma_free_value (prototype_value);
  return result;
}

/* ------------------------------------------------------- lazy properties */

/* caller and arguments of strict and bound functions throw on every use. */
static ecma_property_t *
ecma_op_function_create_thrower_accessor (ecma_object_t *object_p, ecma_string_t *property_name_p)
{
  ecma_object_t *thrower_p = ecma_builtin_get (ECMA_BUILTIN_ID_TYPE_ERROR_THROWER);
  ecma_property_t *property_p;

  // The same function serves as getter and setter, so reading and writing both throw. The
  // attributes are 0: neither enumerable nor configurable.
  ecma_create_named_accessor_property (object_p, property_name_p, thrower_p, thrower_p, 0, &property_p);

  ecma_deref_object (thrower_p);
  return property_p;
}

static inline bool
ecma_op_function_is_caller_or_arguments (ecma_string_t *property_name_p)
{
  return (ecma_compare_ecma_string_to_magic_id (property_name_p, LIT_MAGIC_STRING_CALLER)
          || ecma_compare_ecma_string_to_magic_id (property_name_p, LIT_MAGIC_STRING_ARGUMENTS));
}

// Expects a script or arrow function that is not built in, since it reads the byte code. The
// object type selects the getter that fits the layout.
static bool
ecma_op_function_is_strict (ecma_object_t *object_p)
{
  const ecma_compiled_code_t *bytecode_p = (ecma_get_object_type (object_p) == ECMA_OBJECT_TYPE_FUNCTION)
                                             ? ecma_op_function_get_compiled_code (object_p)
                                             : ecma_op_arrow_function_get_compiled_code (object_p);

  return (bytecode_p->status_flags & CBC_CODE_FLAGS_STRICT) != 0;
}

// Creates a standard property at the moment it is first asked for, which saves the memory in
// functions that do not use it. Returns the new property, or NULL if the name is not one of these.
// It creates without looking first, so the property must not exist yet.
extern "C" ecma_property_t *
ecma_op_function_try_to_lazy_instantiate_property (ecma_object_t *object_p, ecma_string_t *property_name_p)
{
  ZORVY_ASSERT (ecma_is_normal_or_arrow_function (ecma_get_object_type (object_p)));
  ZORVY_ASSERT (!ecma_get_object_is_builtin (object_p));

  if (ecma_compare_ecma_string_to_magic_id (property_name_p, LIT_MAGIC_STRING_PROTOTYPE))
  {
    ecma_object_t *proto_object_p = ecma_op_create_object_object_noarg ();

    // Writable and configurable but not enumerable, so constructor does not show up when the
    // properties of instances are enumerated.
    ecma_property_slot_t *constructor_value_p =
      ecma_create_named_data_property (proto_object_p,
                                       ecma_get_magic_string (LIT_MAGIC_STRING_CONSTRUCTOR),
                                       ECMA_PROPERTY_ATTR_WRITABLE | ECMA_PROPERTY_ATTR_CONFIGURABLE,
                                       NULL);
    // The function and its prototype point at each other. Both links are plain object words
    // without references, as counted ones would keep the pair alive forever.
    constructor_value_p->value = ecma_make_object_value (object_p);

    ecma_property_t *prototype_prop_p;
    // The prototype property can be written, but it is neither enumerable nor configurable.
    ecma_property_slot_t *prototype_value_p =
      ecma_create_named_data_property (object_p, property_name_p, ECMA_PROPERTY_ATTR_WRITABLE, &prototype_prop_p);
    prototype_value_p->value = ecma_make_object_value (proto_object_p);

    // Dropped only after the function points at the object; before that, this reference is what
    // holds it.
    ecma_deref_object (proto_object_p);
    return prototype_prop_p;
  }

  // The cheap name test comes first, so the byte code is looked at just for these two names. A
  // non-strict function gets no such property and falls through to NULL.
  if (ecma_op_function_is_caller_or_arguments (property_name_p) && ecma_op_function_is_strict (object_p))
  {
    return ecma_op_function_create_thrower_accessor (object_p, property_name_p);
  }

  return NULL;
}

// The version for host functions, where prototype is the one lazy name.
extern "C" ecma_property_t *
ecma_op_external_function_try_to_lazy_instantiate_property (ecma_object_t *object_p, ecma_string_t *property_name_p)
{
  ZORVY_ASSERT (ecma_get_object_type (object_p) == ECMA_OBJECT_TYPE_EXTERNAL_FUNCTION);

  if (ecma_compare_ecma_string_to_magic_id (property_name_p, LIT_MAGIC_STRING_PROTOTYPE))
  {
    ecma_property_t *prototype_prop_p;
    // Unlike for script functions, no prototype object is made: the slot is left as creation set
    // it up, and the host can assign an object later.
    ecma_create_named_data_property (object_p, property_name_p, ECMA_PROPERTY_ATTR_WRITABLE, &prototype_prop_p);
    return prototype_prop_p;
  }

  return NULL;
}

/* The length of a bound function from its target's: the target's length
 * (ToInteger; 0 when it is no number) less the bound arguments, at least 0. */
static ecma_value_t
ecma_op_bound_function_compute_length (ecma_object_t *bound_func_p)
{
  // The target's length is read as an ordinary property, so a script getter may run here and may
  // change the bound function too.
  ecma_object_t *target_p = ecma_op_bound_function_get_target (bound_func_p);
  ecma_number_t length = 0;

  if (ecma_object_get_class_name (target_p) == LIT_MAGIC_STRING_FUNCTION_UL)
  {
    ecma_value_t target_length = ecma_op_object_get_by_magic_id (target_p, LIT_MAGIC_STRING_LENGTH);

    if (target_length == ECMA_VALUE_ERROR_MARK)
    {
      /* A lazy property has nowhere to report a failing length getter. */
      ecma_free_value (ZORVY_CONTEXT (ecma_pending_error_value));
      // The error was raised but is not reported, so the slot is reset after the free; a stale
      // word there could be released twice. The length then stays 0.
      ZORVY_CONTEXT (ecma_pending_error_value) = ECMA_VALUE_UNDEFINED;
    }
    else
    {
      if (ecma_is_value_number (target_length))
      {
        const ecma_number_t target_number = ecma_get_number_from_value (target_length);

        if (!ecma_number_is_nan (target_number))
        {
          // With a target length of 3 and 2 bound arguments the result is 1. A length of 2.7 is
          // first cut to 2. An infinite length stays infinite.
          length = ecma_number_trunc (target_number) - (ecma_number_t) ecma_op_bound_function_get_args_count (bound_func_p);
        }
      }
      ecma_free_value (target_length);
    }
  }

  // A target length of 1 with 2 bound arguments gives -1, which becomes 0. The comparison also
  // turns -0 into 0.
  return ecma_make_number_value (length > 0 ? length : 0);
}

static ecma_property_t *
ecma_op_bound_function_store_length (ecma_object_t *bound_func_p)
{
  ecma_string_t *length_name_p = ecma_get_magic_string (LIT_MAGIC_STRING_LENGTH);
  // Computed before the lookup below, because the computation can run script. The other way round,
  // the lookup result could be out of date and the property be created twice.
  ecma_value_t length_value = ecma_op_bound_function_compute_length (bound_func_p);

  /* A getter run by the computation may have created it already. */
  ecma_property_t *property_p = ecma_find_named_property (bound_func_p, length_name_p);

  if (property_p != NULL)
  {
    // The property that is already there wins, and the value computed here is released.
    ecma_free_value (length_value);
    return property_p;
  }

  // Attributes 0 make length read-only, not enumerable and not configurable. The slot takes over
  // the computed value, so it is not freed here.
  ecma_property_slot_t *value_p = ecma_create_named_data_property (bound_func_p, length_name_p, 0, &property_p);
  value_p->value = length_value;
  return property_p;
}

/* The lengths of a chain of bound functions are made from its innermost end
 * outwards, so that a long chain costs no native recursion. */
static ecma_property_t *
ecma_op_bound_function_instantiate_length (ecma_object_t *bound_func_p)
{
  ecma_string_t *length_name_p = ecma_get_magic_string (LIT_MAGIC_STRING_LENGTH);
  uint32_t depth = 1;

  // Counts the bound functions that still lack a length. It stops at the first one that has it,
  // since that length can be read without further creation, or at the real function.
  for (ecma_object_t *iter_p = ecma_op_bound_function_get_target (bound_func_p);
       ecma_get_object_type (iter_p) == ECMA_OBJECT_TYPE_BOUND_FUNCTION
       && ecma_find_named_property (iter_p, length_name_p) == NULL;
       iter_p = ecma_op_bound_function_get_target (iter_p))
  {
    depth++;
  }

  // The common case of a single level needs no list.
  if (depth == 1)
  {
    return ecma_op_bound_function_store_length (bound_func_p);
  }

  zmem_cpointer_t *chain_p = (zmem_cpointer_t *) zmem_heap_alloc_block (depth * sizeof (zmem_cpointer_t));
  ecma_object_t *iter_p = bound_func_p;

  // The same walk again, now recording: entry 0 is the function asked about and the last entry is
  // the innermost.
  for (uint32_t i = 0; i < depth; i++)
  {
    chain_p[i] = zmem_compress_pointer_inline (iter_p);
    iter_p = ecma_op_bound_function_get_target (iter_p);
  }

  ecma_property_t *property_p = NULL;

  // Runs backwards, so the target's length exists before it is read. For g = f.bind() and h =
  // g.bind(), a request on h gives depth 2: g is stored at i = 1, then h at i = 0. Entry 0 comes
  // last, so property_p ends as the property that was asked for.
  for (uint32_t i = depth; i-- > 0;)
  {
    property_p = ecma_op_bound_function_store_length (zmem_cp_get<ecma_object_t> (chain_p[i]));
  }

  zmem_heap_free_block (chain_p, depth * sizeof (zmem_cpointer_t));
  return property_p;
}

// The version for bound functions. prototype is not among its names, so asking for it gives NULL.
extern "C" ecma_property_t *
ecma_op_bound_function_try_to_lazy_instantiate_property (ecma_object_t *object_p, ecma_string_t *property_name_p)
{
  ZORVY_ASSERT (ecma_get_object_type (object_p) == ECMA_OBJECT_TYPE_BOUND_FUNCTION);

  if (ecma_string_is_length (property_name_p))
  {
    return ecma_op_bound_function_instantiate_length (object_p);
  }

  // No strictness test here, unlike for script functions: both names throw on a bound function
  // whatever its target is.
  if (ecma_op_function_is_caller_or_arguments (property_name_p))
  {
    return ecma_op_function_create_thrower_accessor (object_p, property_name_p);
  }

  return NULL;
}

/* ---------------------------------------------------------- lazy names */

static inline void
ecma_op_function_append_lazy_name (ecma_values_collection_t *collection_p, lit_magic_string_id_t name_id)
{
  ecma_append_to_values_collection (collection_p, ecma_make_magic_string_value (name_id), ECMA_COLLECTION_NO_FLAGS);
}

// Reports the names of lazy properties, so that listing a function's properties shows them even
// before they have been created. A change to the names made lazily has to be repeated here.
extern "C" void
ecma_op_function_list_lazy_property_names (ecma_object_t *object_p,
                                           bool separate_enumerable,
                                           ecma_values_collection_t *main_collection_p,
                                           ecma_values_collection_t *non_enum_collection_p)
{
  ZORVY_ASSERT (ecma_is_normal_or_arrow_function (ecma_get_object_type (object_p)));

  // The lazy properties are not enumerable, so they go to the separate collection if the caller
  // wants the two kinds apart, else into the main one with the rest.
  ecma_values_collection_t *for_non_enumerable_p = separate_enumerable ? non_enum_collection_p : main_collection_p;

  ecma_op_function_append_lazy_name (for_non_enumerable_p, LIT_MAGIC_STRING_LENGTH);
  ecma_op_function_append_lazy_name (for_non_enumerable_p, LIT_MAGIC_STRING_PROTOTYPE);

  // Matches the lazy creation, which gives caller and arguments to strict functions alone; listing
  // them for others would name properties that do not exist.
  if (ecma_op_function_is_strict (object_p))
  {
    ecma_op_function_append_lazy_name (for_non_enumerable_p, LIT_MAGIC_STRING_CALLER);
    ecma_op_function_append_lazy_name (for_non_enumerable_p, LIT_MAGIC_STRING_ARGUMENTS);
  }
}

extern "C" void
ecma_op_external_function_list_lazy_property_names (ecma_object_t *object_p,
                                                    bool separate_enumerable,
                                                    ecma_values_collection_t *main_collection_p,
                                                    ecma_values_collection_t *non_enum_collection_p)
{
  ZORVY_ASSERT (ecma_get_object_type (object_p) == ECMA_OBJECT_TYPE_EXTERNAL_FUNCTION);

  ecma_values_collection_t *for_non_enumerable_p = separate_enumerable ? non_enum_collection_p : main_collection_p;

  // The single name that the lazy creation for host functions knows.
  ecma_op_function_append_lazy_name (for_non_enumerable_p, LIT_MAGIC_STRING_PROTOTYPE);
}

extern "C" void
ecma_op_bound_function_list_lazy_property_names (ecma_object_t *object_p,
                                                 bool separate_enumerable,
                                                 ecma_values_collection_t *main_collection_p,
                                                 ecma_values_collection_t *non_enum_collection_p)
{
  ZORVY_ASSERT (ecma_get_object_type (object_p) == ECMA_OBJECT_TYPE_BOUND_FUNCTION);

  ecma_values_collection_t *for_non_enumerable_p = separate_enumerable ? non_enum_collection_p : main_collection_p;

  // The same three names that the lazy creation for bound functions handles, listed without a
  // condition because none of them depends on strictness there.
  ecma_op_function_append_lazy_name (for_non_enumerable_p, LIT_MAGIC_STRING_LENGTH);
  ecma_op_function_append_lazy_name (for_non_enumerable_p, LIT_MAGIC_STRING_CALLER);
  ecma_op_function_append_lazy_name (for_non_enumerable_p, LIT_MAGIC_STRING_ARGUMENTS);
}
