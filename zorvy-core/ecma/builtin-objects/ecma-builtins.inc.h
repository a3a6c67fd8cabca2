/* Built-in objects: the one list from which the ids, the declarations, the dispatch tables and the instantiation table come. */

/* Each row is ECMA_BUILTIN_DEF (id, stem, kind, prototype, class, extensible),
 * or ECMA_BUILTIN_FLOAT64_DEF with the same columns for a built-in that only
 * the 64-bit-number build has (Date and Float64Array):
 *   id          ECMA_BUILTIN_ID_<id>; the row's place is its id, which scripts
 *               and snapshots may observe, so rows keep their order
 *   stem        names the built-in's ecma_builtin_<stem>_property_descriptor_list,
 *               ecma_builtin_<stem>_dispatch_routine and, for a function,
 *               ecma_builtin_<stem>_dispatch_call and _dispatch_construct
 *   kind        ECMA_OBJECT_TYPE_<kind> of its object; the FUNCTION rows come
 *               first, they alone have call and construct handlers
 *   prototype   ECMA_BUILTIN_ID_<prototype> it inherits from; _COUNT for none
 *   class       LIT_MAGIC_STRING_<class>, its [[Class]]; a CLASS object keeps
 *               it in its class part
 *   extensible  whether scripts may add properties to it
 * The includer defines ECMA_BUILTIN_DEF; this file maps the FLOAT64 rows and
 * undefines both. */

#if ZORVY_NUMBER_TYPE_FLOAT64
#define ECMA_BUILTIN_FLOAT64_DEF ECMA_BUILTIN_DEF
#else /* !ZORVY_NUMBER_TYPE_FLOAT64 */
#define ECMA_BUILTIN_FLOAT64_DEF(id, stem, kind, prototype, class_name, extensible)
#endif /* ZORVY_NUMBER_TYPE_FLOAT64 */

/*                        id                           stem                         kind      prototype             class        extensible */
ECMA_BUILTIN_DEF         (OBJECT,                      object,                      FUNCTION, FUNCTION_PROTOTYPE,   FUNCTION_UL, true)
ECMA_BUILTIN_DEF         (ARRAY,                       array,                       FUNCTION, FUNCTION_PROTOTYPE,   FUNCTION_UL, true)
ECMA_BUILTIN_DEF         (STRING,                      string,                      FUNCTION, FUNCTION_PROTOTYPE,   FUNCTION_UL, true)
ECMA_BUILTIN_DEF         (BOOLEAN,                     boolean,                     FUNCTION, FUNCTION_PROTOTYPE,   FUNCTION_UL, true)
ECMA_BUILTIN_DEF         (NUMBER,                      number,                      FUNCTION, FUNCTION_PROTOTYPE,   FUNCTION_UL, true)
ECMA_BUILTIN_DEF         (FUNCTION_PROTOTYPE,          function_prototype,          FUNCTION, OBJECT_PROTOTYPE,     FUNCTION_UL, true)
ECMA_BUILTIN_DEF         (FUNCTION,                    function,                    FUNCTION, FUNCTION_PROTOTYPE,   FUNCTION_UL, true)
ECMA_BUILTIN_FLOAT64_DEF (DATE,                        date,                        FUNCTION, FUNCTION_PROTOTYPE,   FUNCTION_UL, true)
ECMA_BUILTIN_DEF         (REGEXP,                      regexp,                      FUNCTION, FUNCTION_PROTOTYPE,   FUNCTION_UL, true)
ECMA_BUILTIN_DEF         (ERROR,                       error,                       FUNCTION, FUNCTION_PROTOTYPE,   FUNCTION_UL, true)
ECMA_BUILTIN_DEF         (EVAL_ERROR,                  eval_error,                  FUNCTION, FUNCTION_PROTOTYPE,   FUNCTION_UL, true)
ECMA_BUILTIN_DEF         (RANGE_ERROR,                 range_error,                 FUNCTION, FUNCTION_PROTOTYPE,   FUNCTION_UL, true)
ECMA_BUILTIN_DEF         (REFERENCE_ERROR,             reference_error,             FUNCTION, FUNCTION_PROTOTYPE,   FUNCTION_UL, true)
ECMA_BUILTIN_DEF         (SYNTAX_ERROR,                syntax_error,                FUNCTION, FUNCTION_PROTOTYPE,   FUNCTION_UL, true)
ECMA_BUILTIN_DEF         (TYPE_ERROR,                  type_error,                  FUNCTION, FUNCTION_PROTOTYPE,   FUNCTION_UL, true)
ECMA_BUILTIN_DEF         (URI_ERROR,                   uri_error,                   FUNCTION, FUNCTION_PROTOTYPE,   FUNCTION_UL, true)
ECMA_BUILTIN_DEF         (TYPE_ERROR_THROWER,          type_error_thrower,          FUNCTION, FUNCTION_PROTOTYPE,   FUNCTION_UL, false)
ECMA_BUILTIN_DEF         (ARRAYBUFFER,                 arraybuffer,                 FUNCTION, FUNCTION_PROTOTYPE,   FUNCTION_UL, true)
ECMA_BUILTIN_DEF         (TYPEDARRAY,                  typedarray,                  FUNCTION, FUNCTION_PROTOTYPE,   FUNCTION_UL, true)
ECMA_BUILTIN_DEF         (INT8ARRAY,                   int8array,                   FUNCTION, TYPEDARRAY,           FUNCTION_UL, true)
ECMA_BUILTIN_DEF         (UINT8ARRAY,                  uint8array,                  FUNCTION, TYPEDARRAY,           FUNCTION_UL, true)
ECMA_BUILTIN_DEF         (INT16ARRAY,                  int16array,                  FUNCTION, TYPEDARRAY,           FUNCTION_UL, true)
ECMA_BUILTIN_DEF         (UINT16ARRAY,                 uint16array,                 FUNCTION, TYPEDARRAY,           FUNCTION_UL, true)
ECMA_BUILTIN_DEF         (INT32ARRAY,                  int32array,                  FUNCTION, TYPEDARRAY,           FUNCTION_UL, true)
ECMA_BUILTIN_DEF         (UINT32ARRAY,                 uint32array,                 FUNCTION, TYPEDARRAY,           FUNCTION_UL, true)
ECMA_BUILTIN_DEF         (FLOAT32ARRAY,                float32array,                FUNCTION, TYPEDARRAY,           FUNCTION_UL, true)
ECMA_BUILTIN_FLOAT64_DEF (FLOAT64ARRAY,                float64array,                FUNCTION, TYPEDARRAY,           FUNCTION_UL, true)
ECMA_BUILTIN_DEF         (UINT8CLAMPEDARRAY,           uint8clampedarray,           FUNCTION, TYPEDARRAY,           FUNCTION_UL, true)
ECMA_BUILTIN_DEF         (PROMISE,                     promise,                     FUNCTION, FUNCTION_PROTOTYPE,   FUNCTION_UL, true)
ECMA_BUILTIN_DEF         (OBJECT_PROTOTYPE,            object_prototype,            GENERAL,  _COUNT,               OBJECT_UL,   true)
ECMA_BUILTIN_DEF         (ARRAY_PROTOTYPE,             array_prototype,             ARRAY,    OBJECT_PROTOTYPE,     ARRAY_UL,    true)
ECMA_BUILTIN_DEF         (STRING_PROTOTYPE,            string_prototype,            CLASS,    OBJECT_PROTOTYPE,     STRING_UL,   true)
ECMA_BUILTIN_DEF         (BOOLEAN_PROTOTYPE,           boolean_prototype,           CLASS,    OBJECT_PROTOTYPE,     BOOLEAN_UL,  true)
ECMA_BUILTIN_DEF         (NUMBER_PROTOTYPE,            number_prototype,            CLASS,    OBJECT_PROTOTYPE,     NUMBER_UL,   true)
ECMA_BUILTIN_DEF         (MATH,                        math,                        GENERAL,  OBJECT_PROTOTYPE,     MATH_UL,     true)
ECMA_BUILTIN_DEF         (JSON,                        json,                        GENERAL,  OBJECT_PROTOTYPE,     JSON_UL,     true)
ECMA_BUILTIN_FLOAT64_DEF (DATE_PROTOTYPE,              date_prototype,              CLASS,    OBJECT_PROTOTYPE,     DATE_UL,     true)
ECMA_BUILTIN_DEF         (REGEXP_PROTOTYPE,            regexp_prototype,            CLASS,    OBJECT_PROTOTYPE,     REGEXP_UL,   true)
ECMA_BUILTIN_DEF         (ERROR_PROTOTYPE,             error_prototype,             GENERAL,  OBJECT_PROTOTYPE,     ERROR_UL,    true)
ECMA_BUILTIN_DEF         (EVAL_ERROR_PROTOTYPE,        eval_error_prototype,        GENERAL,  ERROR_PROTOTYPE,      ERROR_UL,    true)
ECMA_BUILTIN_DEF         (RANGE_ERROR_PROTOTYPE,       range_error_prototype,       GENERAL,  ERROR_PROTOTYPE,      ERROR_UL,    true)
ECMA_BUILTIN_DEF         (REFERENCE_ERROR_PROTOTYPE,   reference_error_prototype,   GENERAL,  ERROR_PROTOTYPE,      ERROR_UL,    true)
ECMA_BUILTIN_DEF         (SYNTAX_ERROR_PROTOTYPE,      syntax_error_prototype,      GENERAL,  ERROR_PROTOTYPE,      ERROR_UL,    true)
ECMA_BUILTIN_DEF         (TYPE_ERROR_PROTOTYPE,        type_error_prototype,        GENERAL,  ERROR_PROTOTYPE,      ERROR_UL,    true)
ECMA_BUILTIN_DEF         (URI_ERROR_PROTOTYPE,         uri_error_prototype,         GENERAL,  ERROR_PROTOTYPE,      ERROR_UL,    true)
ECMA_BUILTIN_DEF         (ARRAYBUFFER_PROTOTYPE,       arraybuffer_prototype,       GENERAL,  OBJECT_PROTOTYPE,     OBJECT_UL,   true)
ECMA_BUILTIN_DEF         (TYPEDARRAY_PROTOTYPE,        typedarray_prototype,        GENERAL,  OBJECT_PROTOTYPE,     OBJECT_UL,   true)
ECMA_BUILTIN_DEF         (INT8ARRAY_PROTOTYPE,         int8array_prototype,         GENERAL,  TYPEDARRAY_PROTOTYPE, OBJECT_UL,   true)
ECMA_BUILTIN_DEF         (UINT8ARRAY_PROTOTYPE,        uint8array_prototype,        GENERAL,  TYPEDARRAY_PROTOTYPE, OBJECT_UL,   true)
ECMA_BUILTIN_DEF         (INT16ARRAY_PROTOTYPE,        int16array_prototype,        GENERAL,  TYPEDARRAY_PROTOTYPE, OBJECT_UL,   true)
ECMA_BUILTIN_DEF         (UINT16ARRAY_PROTOTYPE,       uint16array_prototype,       GENERAL,  TYPEDARRAY_PROTOTYPE, OBJECT_UL,   true)
ECMA_BUILTIN_DEF         (INT32ARRAY_PROTOTYPE,        int32array_prototype,        GENERAL,  TYPEDARRAY_PROTOTYPE, OBJECT_UL,   true)
ECMA_BUILTIN_DEF         (UINT32ARRAY_PROTOTYPE,       uint32array_prototype,       GENERAL,  TYPEDARRAY_PROTOTYPE, OBJECT_UL,   true)
ECMA_BUILTIN_DEF         (FLOAT32ARRAY_PROTOTYPE,      float32array_prototype,      GENERAL,  TYPEDARRAY_PROTOTYPE, OBJECT_UL,   true)
ECMA_BUILTIN_FLOAT64_DEF (FLOAT64ARRAY_PROTOTYPE,      float64array_prototype,      GENERAL,  TYPEDARRAY_PROTOTYPE, OBJECT_UL,   true)
ECMA_BUILTIN_DEF         (UINT8CLAMPEDARRAY_PROTOTYPE, uint8clampedarray_prototype, GENERAL,  TYPEDARRAY_PROTOTYPE, OBJECT_UL,   true)
ECMA_BUILTIN_DEF         (PROMISE_PROTOTYPE,           promise_prototype,           GENERAL,  OBJECT_PROTOTYPE,     OBJECT_UL,   true)
ECMA_BUILTIN_DEF         (GLOBAL,                      global,                      GENERAL,  OBJECT_PROTOTYPE,     OBJECT_UL,   true)

#undef ECMA_BUILTIN_FLOAT64_DEF
#undef ECMA_BUILTIN_DEF
