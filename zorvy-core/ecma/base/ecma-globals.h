/* Value runtime types: value words, engine numbers and the records every value component shares. */
#ifndef ECMA_GLOBALS_H
#define ECMA_GLOBALS_H

#include "lit-globals.h"
#include "zcontext.h"
#include "zmem.h"

/* ------------------------------------------------------------ engine numbers */

#if ZORVY_NUMBER_TYPE_FLOAT64
typedef double ecma_float_num_t;
typedef uint64_t ecma_number_bits_t; /* the raw IEEE bits of an engine number */
#define ECMA_NUMBER_BIASED_EXP_WIDTH 11u
#define ECMA_NUMBER_FRACTION_WIDTH 52u
#else
typedef float ecma_float_num_t;
typedef uint32_t ecma_number_bits_t;
#define ECMA_NUMBER_BIASED_EXP_WIDTH 8u
#define ECMA_NUMBER_FRACTION_WIDTH 23u
#endif
typedef ecma_float_num_t ecma_number_t;

static_assert (sizeof (ecma_float_num_t) == sizeof (ecma_number_bits_t));
static_assert (1 + ECMA_NUMBER_BIASED_EXP_WIDTH + ECMA_NUMBER_FRACTION_WIDTH == 8 * sizeof (ecma_float_num_t));

/* Lengths and positions inside the engine count UTF-16 code units. */
typedef uint32_t ecma_length_t;

/* ---------------------------------------------------------------- value words */

/* ecma_value_t (zcontext.h) is the 32-bit value word; its low 3 bits are the tag. */
typedef ecma_value_t ecma_tagged_value_t;
static_assert (sizeof (ecma_tagged_value_t) == 4);
static_assert (sizeof (ecma_tagged_value_t) == sizeof (zorvy_api_value_t));

/* The low 3 bits of a value word. */
typedef enum
{
  ECMA_TYPE_IMMEDIATE = 0, /* direct integer or simple value */
  ECMA_TYPE_HEAP_STRING = 1,
  ECMA_TYPE_FLOAT = 2, /* boxed number */
  ECMA_TYPE_OBJECT_REF = 3, /* object or lexical environment */
  ECMA_TYPE_INLINE_STRING = 5, /* direct string: the word is the string */
  ECMA_TYPE_ERROR = 7, /* error reference */
  ECMA_TYPE_COLLECTION_CHUNK = ECMA_TYPE_ERROR, /* link word inside a values collection */
  ECMA_TYPE_SNAPSHOT_OFFSET = ECMA_TYPE_ERROR, /* literal offset inside a snapshot buffer */
} ecma_value_type_tag_t;

#define ECMA_VALUE_TYPE_MASK 0x7u

/* x86-64: a heap kind carries the compressed pointer shifted by this much;
 * x86: the 8-aligned address itself, whose low 3 bits are free for the tag. */
#define ECMA_VALUE_CP_SHIFT 3u
static_assert ((1u << ECMA_VALUE_CP_SHIFT) == ZMEM_ALIGNMENT);
static_assert (ECMA_VALUE_TYPE_MASK == ZMEM_ALIGNMENT - 1);

/* Tag 0 splits on bit 3: direct integer (low 4 bits 0) or simple value (low 4 bits 8). */
#define ECMA_DIRECT_TYPE_MASK 0xFu
#define ECMA_DIRECT_TYPE_INTEGER_VALUE 0x0u
#define ECMA_DIRECT_TYPE_SIMPLE_VALUE 0x8u
#define ECMA_IMMEDIATE_SHIFT 4u

/* The signed integer held by a direct integer word. */
typedef int32_t ecma_integer_value_t;

#if ZORVY_NUMBER_TYPE_FLOAT64
#define ECMA_IMMEDIATE_INT_MIN (-134217728)
#define ECMA_IMMEDIATE_INT_MAX 134217727
#define ECMA_NUMBER_EXPONENT_BIAS 1023
#else /* every direct integer must survive a 32-bit float exactly, and -2^23 is kept out */
#define ECMA_IMMEDIATE_INT_MIN (-8388607)
#define ECMA_IMMEDIATE_INT_MAX 8388607
#define ECMA_NUMBER_EXPONENT_BIAS 127
#endif

#define ECMA_IS_INTEGER_NUMBER(num) (ECMA_IMMEDIATE_INT_MIN <= (num) && (num) <= ECMA_IMMEDIATE_INT_MAX)

static_assert ((int64_t) ECMA_IMMEDIATE_INT_MIN * (1 << ECMA_IMMEDIATE_SHIFT) >= INT32_MIN);
static_assert ((int64_t) ECMA_IMMEDIATE_INT_MAX * (1 << ECMA_IMMEDIATE_SHIFT) <= INT32_MAX);
static_assert (ECMA_IMMEDIATE_INT_MAX < ((int64_t) 1 << (ECMA_NUMBER_FRACTION_WIDTH + 1)));
static_assert (ECMA_NUMBER_EXPONENT_BIAS == (1 << (ECMA_NUMBER_BIASED_EXP_WIDTH - 1)) - 1);

#define ECMA_MAKE_SIMPLE_VALUE(id) \
  ((ecma_value_t) (((uint32_t) (id) << ECMA_IMMEDIATE_SHIFT) | ECMA_DIRECT_TYPE_SIMPLE_VALUE))

#define ECMA_VALUE_EMPTY ECMA_MAKE_SIMPLE_VALUE (0) /* no value: empty completion, unset slot */
#define ECMA_VALUE_ERROR_MARK ECMA_MAKE_SIMPLE_VALUE (1) /* an error is pending in the engine context */
#define ECMA_VALUE_BOOLEAN_FALSE ECMA_MAKE_SIMPLE_VALUE (2)
#define ECMA_VALUE_BOOLEAN_TRUE ECMA_MAKE_SIMPLE_VALUE (3)
#define ECMA_VALUE_UNDEFINED ECMA_MAKE_SIMPLE_VALUE (4)
#define ECMA_VALUE_JS_NULL ECMA_MAKE_SIMPLE_VALUE (5)
#define ECMA_VALUE_ELISION_HOLE ECMA_MAKE_SIMPLE_VALUE (6) /* array hole */
#define ECMA_VALUE_LOOKUP_MISS ECMA_MAKE_SIMPLE_VALUE (7) /* not-found result of property lookups */
#define ECMA_VALUE_REGISTER_REF ECMA_MAKE_SIMPLE_VALUE (8) /* operand-stack marker of a register */

/* The value words are the embedding interface's handles, bit for bit. */
static_assert (ECMA_VALUE_EMPTY == 8);
static_assert (ECMA_VALUE_ERROR_MARK == 24);
static_assert (ECMA_VALUE_BOOLEAN_FALSE == 40);
static_assert (ECMA_VALUE_BOOLEAN_TRUE == 56);
static_assert (ECMA_VALUE_UNDEFINED == 72);
static_assert (ECMA_VALUE_JS_NULL == 88);
static_assert (ECMA_VALUE_ELISION_HOLE == 104);
static_assert (ECMA_VALUE_LOOKUP_MISS == 120);
static_assert (ECMA_VALUE_REGISTER_REF == 136);

/* A string as the value runtime sees it: a heap string header, or a direct
 * string whose pointer is the value word itself (low 3 bits not 0). */
struct ecma_string_t;

/* The booleans differ only in this bit. */
#define ECMA_BOOLEAN_FLIP_BIT 0x10u
static_assert ((ECMA_VALUE_BOOLEAN_FALSE | ECMA_BOOLEAN_FLIP_BIT) == ECMA_VALUE_BOOLEAN_TRUE);

/* ------------------------------------------------------- compiled-code blocks */

/* The 6-byte head of every compiled-code block and compiled regular expression;
 * snapshots copy blocks byte for byte, so this layout is a stored format. */
typedef struct
{
  uint16_t block_size; /* whole block in 8-byte units */
  uint16_t refs; /* reference count, 1 when built */
  uint16_t status_flags; /* CBC_CODE_FLAGS_* */
} cbc_code_header_t;
static_assert (sizeof (cbc_code_header_t) == 6);
static_assert (offsetof (cbc_code_header_t, refs) == 2);
static_assert (offsetof (cbc_code_header_t, status_flags) == 4);

typedef cbc_code_header_t ecma_compiled_code_t;

/* ------------------------------------------- objects and lexical environments */

/* type_flags_refs: kind in bits 0-3, two flags, the reference count above them. */
#define ECMA_OBJECT_TYPE_MASK 0x0fu
#define ECMA_OBJECT_FLAG_BUILT_IN_OR_LEXICAL_ENV 0x10u /* built-in object; always set on an environment */
#define ECMA_OBJECT_FLAG_CAN_EXTEND 0x20u
#define ECMA_OBJECT_REF_ONE 0x40u
#define ECMA_OBJECT_MAX_REF (0x3ffu * ECMA_OBJECT_REF_ONE) /* 1023 references fill the header */
#define ECMA_OBJECT_KIND_AND_ENV_MASK 0x1fu /* 29 or more here: an environment */
/* Environments never use the extensible flag: on a declarative one it marks
 * a catch clause's environment, which eval code declares its names past. */
#define ECMA_LEX_ENV_FLAG_CATCH ECMA_OBJECT_FLAG_CAN_EXTEND
static_assert ((ECMA_LEX_ENV_FLAG_CATCH & ECMA_OBJECT_KIND_AND_ENV_MASK) == 0);

typedef enum
{
  ECMA_OBJECT_TYPE_GENERAL = 0,
  ECMA_OBJECT_TYPE_CLASS = 1,
  ECMA_OBJECT_TYPE_FUNCTION = 2,
  ECMA_OBJECT_TYPE_EXTERNAL_FUNCTION = 3,
  ECMA_OBJECT_TYPE_ARRAY = 4,
  ECMA_OBJECT_TYPE_BOUND_FUNCTION = 5,
  ECMA_OBJECT_TYPE_ARRAY_LIKE = 6,
  ECMA_OBJECT_TYPE_LEXICAL_THIS_FUNCTION = 7,
  ECMA_OBJECT_TYPE__MAX = ECMA_OBJECT_TYPE_LEXICAL_THIS_FUNCTION
} ecma_object_kind_t;

typedef enum
{
  ECMA_LEXICAL_ENVIRONMENT_DECLARATIVE = 13,
  ECMA_LEXICAL_ENVIRONMENT_OBJECT_BOUND = 14,
  ECMA_LEXICAL_ENVIRONMENT_THIS_OBJECT_BOUND = 15, /* the binding object also provides this (with) */
  ECMA_LEXICAL_ENVIRONMENT_TYPE_START = ECMA_LEXICAL_ENVIRONMENT_DECLARATIVE,
  ECMA_LEXICAL_ENVIRONMENT_TYPE__MAX = ECMA_LEXICAL_ENVIRONMENT_THIS_OBJECT_BOUND
} ecma_lex_env_kind_t;

static_assert ((ECMA_OBJECT_FLAG_BUILT_IN_OR_LEXICAL_ENV | ECMA_LEXICAL_ENVIRONMENT_TYPE_START) == 29);
static_assert ((ECMA_OBJECT_FLAG_BUILT_IN_OR_LEXICAL_ENV | ECMA_OBJECT_TYPE__MAX) < 29);
static_assert (ECMA_OBJECT_MAX_REF + ECMA_OBJECT_REF_ONE - 1 == 0xffffu);

/* The 16-byte header of every object and environment (a 16-byte pool chunk
 * for plain objects and all environments). */
struct ecma_object_t
{
  uint16_t type_flags_refs;
  zmem_cpointer_t gc_chain_cp; /* next record in the collector's list */
  zmem_cpointer_t props_or_binding_cp; /* property list, or the binding object of an object-bound environment */
  zmem_cpointer_t proto_or_outer_cp; /* prototype, or outer environment */
};
typedef ecma_object_t ecma_object_header_t;

static_assert (sizeof (ecma_object_t) == 16);
static_assert (offsetof (ecma_object_t, gc_chain_cp) == 4);
static_assert (offsetof (ecma_object_t, props_or_binding_cp) == 8);
static_assert (offsetof (ecma_object_t, proto_or_outer_cp) == 12);

/* Built-in part of built-in objects and routine function objects. */
#define ECMA_BUILTIN_INFO_EXTENDED_MASK 0x20u /* in length_and_flags: two more mask words follow */

typedef struct
{
  uint8_t builtin_id;
  uint8_t length_and_flags; /* bits 0-4: length of a routine function object */
  uint16_t routine_id;
  uint32_t instantiated_mask; /* first mask word; the other two follow it when extended */
} ecma_builtin_obj_info_t;

static_assert (sizeof (ecma_builtin_obj_info_t) == 8);
#define ECMA_BUILTIN_INFO_SIZE(is_extended) ((is_extended) ? 16u : 8u)

typedef enum
{
  ECMA_ARRAY_LIKE_ARGUMENTS = 0,
  ECMA_ARRAY_LIKE_TYPEDARRAY = 1,
  ECMA_ARRAY_LIKE_TYPEDARRAY_VIEW = 2
} ecma_array_like_kind_t;

/* Header and type-specific part; a variable tail may follow the part. */
typedef struct
{
  ecma_object_t object;

  union
  {
    struct
    {
      uint16_t class_id; /* magic-string id of [[Class]] */
      uint8_t extra_info;
      uint8_t reserved;
      union
      {
        ecma_value_t value;
        uint32_t length;
      } u;
    } class_prop;

    ecma_builtin_obj_info_t builtin_info; /* built-ins of the other kinds */

    struct
    {
      zmem_cpointer_t env_cp;
      zmem_cpointer_t code_cp; /* 0: a static code pointer follows the part */
    } script_func;

    zorvy_host_handler_t native_handler;

    struct
    {
      uint32_t elem_length;
      uint8_t length_prop; /* property byte of the virtual length */
    } array_info;

    struct
    {
      zmem_cpointer_t target_cp;
      ecma_value_t this_or_count; /* bound this, or the direct integer N of the values that follow */
    } bound_call;

    struct
    {
      uint8_t subtype; /* ecma_array_like_kind_t */
    } array_like;

    struct
    {
      uint8_t subtype;
      uint8_t reserved;
      uint16_t param_count;
      zmem_cpointer_t lex_env_cp;
    } arguments; /* param_count name slots follow */

    struct
    {
      uint8_t subtype;
      uint8_t element_size_shift;
      uint16_t class_id;
      ecma_value_t buffer; /* the array buffer, not counted */
      uint32_t byte_offset; /* view only */
      uint32_t array_length; /* view only, in elements */
    } typedarray;

    struct
    {
      ecma_value_t this_value;
      zmem_cpointer_t env_cp;
      zmem_cpointer_t code_cp; /* 0: a static code pointer follows, 8-aligned */
    } lexical_this;
  } u;
} ecma_object_ext_t;

/* Every part below is placed the same way in all builds. */
static_assert (offsetof (ecma_object_ext_t, u) == 16);
static_assert (sizeof (ecma_object_ext_t) == 32);
static_assert (offsetof (ecma_object_ext_t, u.class_prop.extra_info) == 18);
static_assert (offsetof (ecma_object_ext_t, u.class_prop.u.value) == 20);
static_assert (offsetof (ecma_object_ext_t, u.array_info.length_prop) == 20);
static_assert (offsetof (ecma_object_ext_t, u.bound_call.this_or_count) == 20);
static_assert (offsetof (ecma_object_ext_t, u.arguments.param_count) == 18);
static_assert (offsetof (ecma_object_ext_t, u.arguments.lex_env_cp) == 20);
static_assert (offsetof (ecma_object_ext_t, u.typedarray.buffer) == 20);
static_assert (offsetof (ecma_object_ext_t, u.typedarray.array_length) == 28);
static_assert (offsetof (ecma_object_ext_t, u.lexical_this.code_cp) == 24);

/* Block sizes by kind: header plus part (plus tail). */
#define ECMA_OBJECT_PART_END 24u /* end of an 8-byte part: class, array, function, bound, arguments */
#define ECMA_OBJECT_CLASS_SIZE ECMA_OBJECT_PART_END
#define ECMA_OBJECT_ARRAY_SIZE ECMA_OBJECT_PART_END
#define ECMA_OBJECT_FUNCTION_SIZE ECMA_OBJECT_PART_END
#define ECMA_OBJECT_FUNCTION_STATIC_SIZE (ECMA_OBJECT_PART_END + sizeof (void *))
#define ECMA_OBJECT_LEXICAL_THIS_FUNCTION_SIZE 28u
#define ECMA_OBJECT_LEXICAL_THIS_STATIC_CODE_OFFSET 32u
#define ECMA_OBJECT_LEXICAL_THIS_FUNCTION_STATIC_SIZE (ECMA_OBJECT_LEXICAL_THIS_STATIC_CODE_OFFSET + sizeof (void *))
#define ECMA_OBJECT_EXTERNAL_FUNCTION_SIZE (16u + sizeof (void *))
#define ECMA_OBJECT_BOUND_FUNCTION_SIZE(count) (ECMA_OBJECT_PART_END + 4u * (count))
#define ECMA_OBJECT_ARGUMENTS_SIZE(param_count) (ECMA_OBJECT_PART_END + 4u * (param_count))
#define ECMA_OBJECT_TYPEDARRAY_SIZE ECMA_OBJECT_PART_END
#define ECMA_OBJECT_TYPEDARRAY_VIEW_SIZE 32u

/* Tails: the values of a bound function, the name slots of an arguments
 * object, the static code pointer of script and arrow functions. */
#define ECMA_OBJECT_TAIL(ext_p, type) ((type *) ((uint8_t *) (ext_p) + ECMA_OBJECT_PART_END))
#define ECMA_BOUND_FUNCTION_VALUES(ext_p) ECMA_OBJECT_TAIL (ext_p, ecma_value_t)
#define ECMA_ARGUMENTS_NAME_SLOTS(ext_p) ECMA_OBJECT_TAIL (ext_p, ecma_value_t)
#define ECMA_FUNCTION_STATIC_CODE_P(ext_p) ECMA_OBJECT_TAIL (ext_p, const ecma_compiled_code_t *)
#define ECMA_LEXICAL_THIS_STATIC_CODE_P(ext_p) \
  ((const ecma_compiled_code_t **) ((uint8_t *) (ext_p) + ECMA_OBJECT_LEXICAL_THIS_STATIC_CODE_OFFSET))

/* ------------------------------------------------------------ properties */

/* Property byte: kind in bits 0-1, attributes, the cache flag, name kind in bits 6-7. */
typedef uint8_t ecma_property_t;
typedef ecma_property_t ecma_property_type_byte_t;

typedef enum
{
  ECMA_PROPERTY_TYPE_SPECIAL = 0,
  ECMA_PROPERTY_TYPE_NAMEDDATA = 1,
  ECMA_PROPERTY_TYPE_NAMEDACCESSOR = 2,
  ECMA_PROPERTY_TYPE_VIRTUAL = 3 /* never stored */
} ecma_property_kind_t;

#define ECMA_PROPERTY_TYPE_MASK 0x03u
#define ECMA_PROPERTY_ATTR_CONFIGURABLE 0x04u
#define ECMA_PROPERTY_ATTR_ENUMERABLE 0x08u
#define ECMA_PROPERTY_ATTR_WRITABLE 0x10u
#define ECMA_PROPERTY_FLAG_IN_LCACHE 0x20u
#define ECMA_PROPERTY_NAME_KIND_SHIFT 6u
#define ECMA_PROPERTY_NAME_KIND_MASK 0xc0u

#define ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE 0x1cu
#define ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE 0x0cu

#define ECMA_PROPERTY_TYPE_HASHMAP 0x00u /* types[0] of a hash map */
#define ECMA_PROPERTY_TYPE_DELETED 0x40u /* a free slot of a pair */
#define ECMA_PROPERTY_DELETED_NAME 0xffffffffu /* stored name of a free slot */

#define ECMA_PROPERTY_GET_TYPE(property) ((ecma_property_kind_t) ((property) & ECMA_PROPERTY_TYPE_MASK))
#define ECMA_PROPERTY_GET_NAME_TYPE(property) ((uint32_t) (property) >> ECMA_PROPERTY_NAME_KIND_SHIFT)
#define ECMA_PROPERTY_IS_NAMED_PROPERTY(property) (ECMA_PROPERTY_GET_TYPE (property) != ECMA_PROPERTY_TYPE_SPECIAL)
#define ECMA_PROPERTY_IS_PROPERTY_PAIR(header_p)               \
  ((header_p)->types[0] != ECMA_PROPERTY_TYPE_HASHMAP \
   && ECMA_PROPERTY_GET_TYPE ((header_p)->types[0]) != ECMA_PROPERTY_TYPE_VIRTUAL)

#define ECMA_PROPERTY_PAIR_ITEM_COUNT 2u

/* First bytes of every property-list item: a pair or the hash map. */
typedef struct
{
  zmem_cpointer_t next_item_cp;
  ecma_property_t types[ECMA_PROPERTY_PAIR_ITEM_COUNT];
} ecma_property_list_header_t;

static_assert (sizeof (ecma_property_list_header_t) == 8);
static_assert (offsetof (ecma_property_list_header_t, types) == 4);

/* Value slot: a value word (objects uncounted), an accessor pair, or a native record. */
typedef union
{
  ecma_value_t value;
  zmem_cpointer_t accessor_pair_cp;
  zmem_cpointer_t native_record_cp;
} ecma_property_slot_t;

static_assert (sizeof (ecma_property_slot_t) == 4);

/* 24-byte pair of two properties; pairs never move, so a property is known
 * by the address of its byte. */
typedef struct
{
  ecma_property_list_header_t header;
  ecma_property_slot_t values[ECMA_PROPERTY_PAIR_ITEM_COUNT];
  zmem_cpointer_t names_cp[ECMA_PROPERTY_PAIR_ITEM_COUNT];
} ecma_property_pair_block_t;

static_assert (sizeof (ecma_property_pair_block_t) == 24);
static_assert (offsetof (ecma_property_pair_block_t, values) == 8);
static_assert (offsetof (ecma_property_pair_block_t, names_cp) == 16);

/* Byte 4 maps to value 8 and byte 5 to value 12: (address + 7) & ~3. */
#define ECMA_PROPERTY_VALUE_PTR(property_p) \
  ((ecma_property_slot_t *) (((uintptr_t) (property_p) + 7) & ~(uintptr_t) 3))

/* The pair of a property byte and its slot index (pairs are 8-aligned heap blocks). */
#define ECMA_PROPERTY_PAIR_OF(property_p) \
  ((ecma_property_pair_block_t *) ((uintptr_t) (property_p) & ~(uintptr_t) (ZMEM_ALIGNMENT - 1)))
#define ECMA_PROPERTY_INDEX_IN_PAIR(property_p) ((uint32_t) (((uintptr_t) (property_p) & 0x7u) - 4u))

static_assert (offsetof (ecma_property_pair_block_t, header.types) + 7 == offsetof (ecma_property_pair_block_t, values) + 3);

/* Getter and setter of an accessor property (8-byte pool chunk, not counted). */
typedef struct
{
  zmem_cpointer_t getter_cp;
  zmem_cpointer_t setter_cp;
} ecma_accessor_pair_t;

static_assert (sizeof (ecma_accessor_pair_t) == 8);

/* Host data of a native handle or native pointer property (a heap block);
 * the property's value slot holds its compressed pointer. */
typedef union
{
  zorvy_handle_free_cb_t handle_free_cb; /* native handle: its free callback or NULL */
  const zorvy_native_type_t *type_p; /* native pointer: its type information or NULL */
} ecma_native_cb_or_info_t;

typedef struct
{
  void *native_data; /* the handle or the pointer */
  ecma_native_cb_or_info_t cb_or_info;
} ecma_native_record_t;

static_assert (sizeof (ecma_native_record_t) == 2 * sizeof (void *));

/* ---------------------------------------------------- property descriptor */

#define ECMA_PROP_IS_VALUE_DEFINED 0x001u
#define ECMA_PROP_IS_GET_DEFINED 0x002u
#define ECMA_PROP_IS_SET_DEFINED 0x004u
#define ECMA_PROP_IS_WRITABLE_DEFINED 0x008u
#define ECMA_PROP_IS_WRITABLE 0x010u
#define ECMA_PROP_IS_ENUMERABLE_DEFINED 0x020u
#define ECMA_PROP_IS_ENUMERABLE 0x040u
#define ECMA_PROP_IS_CONFIGURABLE_DEFINED 0x080u
#define ECMA_PROP_IS_CONFIGURABLE 0x100u

/* A filled descriptor owns its value and one reference to each getter and setter. */
typedef struct
{
  uint16_t flags; /* ECMA_PROP_IS_* */
  ecma_value_t value;
  ecma_object_t *get_fn_p;
  ecma_object_t *set_fn_p;
} ecma_prop_descriptor_t;

/* ------------------------------------------------------- error references */

#define ECMA_ERROR_REF_IS_ABORT 0x1u
#define ECMA_ERROR_REF_ONE 0x2u
#define ECMA_ERROR_REF_MAX 0xfffffffdu /* a reference beyond this stops the engine */

/* The record a value with the error flag points at (8-byte pool chunk). */
typedef struct
{
  uint32_t refs_and_flags;
  ecma_value_t held_value; /* owned */
} ecma_error_ref_t;

static_assert (sizeof (ecma_error_ref_t) == 8);

/* ------------------------------------------------------------ engine strings */

/* A string is one word: a direct string, whose bit 0 is set and which holds
 * the whole string in the word (so it is never a heap address), or the
 * address of a reference-counted heap string header.  Every text has one
 * form, so equal texts have equal words, or are two heap strings with equal
 * contents.
 *
 *   direct:  | immediate (27 bits) | kind (2) | 1 0 1 |
 *   heap:    | refs (13) | container (3) | text_hash (16) | u (32) | text...
 */
typedef enum
{
  ECMA_DIRECT_STRING_HEAP_NAME = 0, /* property names only: the name is a heap string's compressed pointer */
  ECMA_DIRECT_STRING_MAGIC_STD = 1, /* built-in magic id */
  ECMA_DIRECT_STRING_INDEX_IMM = 2, /* array index up to ECMA_DIRECT_STRING_MAX_IMM, its decimal text */
  ECMA_DIRECT_STRING_MAGIC_EX = 3 /* host magic string index */
} ecma_direct_string_kind_t;

#define ECMA_DIRECT_STRING_KIND_SHIFT 3u
#define ECMA_DIRECT_STRING_SHIFT 5u
#define ECMA_DIRECT_STRING_KIND_MASK 0x3u
#define ECMA_DIRECT_STRING_LOW_MASK 0x1fu /* kind and tag */
#define ECMA_DIRECT_STRING_MAX_IMM 0x7ffffffu

/* The word of a direct string, and the same word as a string pointer. */
#define ECMA_DIRECT_STRING_WORD(kind, imm)                                  \
  (((uint32_t) (imm) << ECMA_DIRECT_STRING_SHIFT) | ((uint32_t) (kind) << ECMA_DIRECT_STRING_KIND_SHIFT) \
   | (uint32_t) ECMA_TYPE_INLINE_STRING)
#define ECMA_CREATE_DIRECT_STRING(kind, imm) ((ecma_string_t *) (uintptr_t) ECMA_DIRECT_STRING_WORD (kind, imm))

#define ECMA_IS_DIRECT_STRING(string_p) ((((uintptr_t) (string_p)) & 0x1u) != 0)
#define ECMA_IS_DIRECT_STRING_WITH_TYPE(string_p, kind) \
  ((((uintptr_t) (string_p)) & ECMA_DIRECT_STRING_LOW_MASK) == ECMA_DIRECT_STRING_WORD (kind, 0))
#define ECMA_GET_DIRECT_STRING_TYPE(string_p) \
  ((ecma_direct_string_kind_t) ((((uintptr_t) (string_p)) >> ECMA_DIRECT_STRING_KIND_SHIFT) & ECMA_DIRECT_STRING_KIND_MASK))
#define ECMA_GET_DIRECT_STRING_VALUE(string_p) ((uint32_t) (((uintptr_t) (string_p)) >> ECMA_DIRECT_STRING_SHIFT))

static_assert (ECMA_DIRECT_STRING_WORD (ECMA_DIRECT_STRING_MAGIC_STD, 0) == 13); /* the empty string */
static_assert (ECMA_DIRECT_STRING_WORD (ECMA_DIRECT_STRING_INDEX_IMM, 0) == 21);
static_assert (ECMA_DIRECT_STRING_WORD (ECMA_DIRECT_STRING_MAGIC_EX, 0) == 29);
static_assert (ECMA_DIRECT_STRING_WORD (ECMA_DIRECT_STRING_INDEX_IMM, ECMA_DIRECT_STRING_MAX_IMM) == 0xfffffff5u);
static_assert ((ECMA_TYPE_INLINE_STRING & 0x1u) == 1 && ECMA_TYPE_INLINE_STRING < (1u << ECMA_DIRECT_STRING_KIND_SHIFT));

/* Bits 0-2 of refs_and_container. */
typedef enum
{
  ECMA_STRING_CONTAINER_HEAP_SHORT_UTF8_STRING = 0, /* up to 65535 bytes of CESU-8 after the header */
  ECMA_STRING_CONTAINER_HEAP_LONG_UTF8_STRING = 1, /* more: the unit length, then the bytes */
  ECMA_STRING_CONTAINER_BOXED_UINT32 = 2, /* array-index text above ECMA_DIRECT_STRING_MAX_IMM */
  ECMA_STRING_CONTAINER_MAGIC_STRING_EX = 3, /* host magic index above ECMA_DIRECT_STRING_MAX_IMM */
  ECMA_STRING_LITERAL_NUMBER = 4, /* not a string: a number of literal storage */
  ECMA_STRING_CONTAINER__MAX = ECMA_STRING_LITERAL_NUMBER
} ecma_string_container_kind_t;

#define ECMA_STRING_CONTAINER_MASK 0x7u
#define ECMA_STRING_REF_ONE 0x8u
#define ECMA_STRING_MAX_REF 0xfff8u /* the count is full at 8191 references */

#define ECMA_STRING_GET_CONTAINER(string_p) \
  ((ecma_string_container_kind_t) ((string_p)->refs_and_container & ECMA_STRING_CONTAINER_MASK))
#define ECMA_STRING_IS_REF_EQUALS_TO_ONE(string_p) \
  (((string_p)->refs_and_container & ~ECMA_STRING_CONTAINER_MASK) == ECMA_STRING_REF_ONE)

/* A text whose code-unit length equals its byte size is pure ASCII. */
#define ECMA_STRING_IS_ASCII(size, length) ((size) == (length))

static_assert (ECMA_STRING_CONTAINER__MAX <= ECMA_STRING_CONTAINER_MASK);
static_assert (ECMA_STRING_MAX_REF == 8191u * ECMA_STRING_REF_ONE);
static_assert (ECMA_STRING_MAX_REF + ECMA_STRING_REF_ONE - 1 == 0xffffu);

/* Heap string header: 8 bytes, 8-aligned, fields in the machine byte order. */
struct ecma_string_t
{
  uint16_t refs_and_container;
  lit_str_hash_t text_hash;
  union
  {
    struct
    {
      uint16_t size; /* bytes */
      uint16_t unit_length; /* UTF-16 code units */
    } utf8_string; /* short */
    uint32_t long_utf8_string_size; /* long */
    uint32_t boxed_uint32;
    uint32_t magic_ex_id;
    ecma_value_t lit_number; /* owned number value */
    uint32_t common_uint32_field; /* any of them as one word */
  } u;
};
typedef ecma_string_t ecma_string_header_t;

/* A long string keeps its unit length right after the header. */
typedef struct
{
  ecma_string_t header;
  uint32_t long_unit_length;
} ecma_long_string_t;

static_assert (sizeof (ecma_string_t) == 8);
static_assert (offsetof (ecma_string_t, text_hash) == 2);
static_assert (offsetof (ecma_string_t, u) == 4);
static_assert (offsetof (ecma_string_t, u.utf8_string.unit_length) == 6);
static_assert (sizeof (ecma_long_string_t) == 12);

#define ECMA_SHORT_STRING_BUFFER_START(string_p) ((lit_utf8_octet_t *) (string_p) + sizeof (ecma_string_t))
#define ECMA_LONG_STRING_BUFFER_START(string_p) ((lit_utf8_octet_t *) (string_p) + sizeof (ecma_long_string_t))

/* Array index of a string that is none; also the number of the text "4294967295". */
#define ECMA_STRING_NOT_ARRAY_INDEX 0xffffffffu

/* Longest decimal text of a 32-bit unsigned number. */
#define ECMA_MAX_CHARS_IN_STRINGIFIED_UINT32 10u

/* ecma_string_get_ascii_size of a text that may hold non-ASCII bytes. */
#define ECMA_STRING_ASCII_SIZE_NONE 0xffffu

/* In/out flags of ecma_string_get_chars. */
typedef uint8_t ecma_string_chars_flags_t;
#define ECMA_STRING_CHARS_ASCII_ONLY 0x1u /* in: asked; out: still set when the text is pure ASCII */
#define ECMA_STRING_CHARS_HEAP_COPY 0x2u /* out: the bytes are a new heap block the caller frees */

#endif /* !ECMA_GLOBALS_H */
