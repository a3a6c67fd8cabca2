/* Compiler internals: the parser context, status bits, error codes, paged containers and the lexer's entry points. */
#ifndef JS_PARSER_INTERNAL_H
#define JS_PARSER_INTERNAL_H

#include <setjmp.h>

#include "byte-code.h"
#include "common.h"
#include "js-lexer.h"
#include "js-parser-limits.h"
#include "lit-char-helpers.h"

/* ------------------------------------------------------------ status bits */

#define PARSER_STRICT_MODE 0x1u
#define PARSER_IS_FUNCTION 0x2u
#define PARSER_BODY_IN_BRACES 0x4u
#define PARSER_FUNCTION_NAME_ALLOWED 0x8u
#define PARSER_GETTER_BODY 0x10u
#define PARSER_SETTER_BODY 0x20u
#define PARSER_USES_OWN_NAME 0x40u
#define PARSER_LEGACY_PARAMETERS 0x80u
#define PARSER_NEEDS_ARGUMENTS_OBJECT 0x100u
#define PARSER_NO_ARGUMENTS_OBJECT 0x200u
#define PARSER_NEEDS_LEXICAL_ENV 0x400u
#define PARSER_NO_REGISTER_VARS 0x800u
#define PARSER_INSIDE_WITH 0x1000u
#define PARSER_OUTER_WITH 0x2000u
#define PARSER_BULK_VAR_INIT 0x4000u
#define PARSER_NO_PENDING_TARGET 0x10000u
#define PARSER_IS_ARROW_FUNCTION 0x40000u
#define PARSER_ARROW_PAREN_PARAMETERS 0x80000u

/* Start status of script code and of function code built from an argument list. */
#define PARSER_SCRIPT_START_STATUS (PARSER_NO_ARGUMENTS_OBJECT | PARSER_NEEDS_LEXICAL_ENV | PARSER_NO_REGISTER_VARS)
#define PARSER_FUNCTION_START_STATUS PARSER_IS_FUNCTION

static_assert (PARSER_SCRIPT_START_STATUS == 0xE00u);

/* ------------------------------------------------------------ error codes */

typedef enum
{
  PARSER_FAIL_NONE = 0,
  PARSER_FAIL_OUT_OF_MEMORY = 1,
  PARSER_FAIL_TOO_MANY_LITERALS = 2,
  PARSER_FAIL_TOO_MANY_CALL_ARGUMENTS = 3,
  PARSER_FAIL_STACK_TOO_DEEP = 4,
  PARSER_FAIL_TOO_MANY_ARGUMENTS = 5,
  PARSER_FAIL_UNEXPECTED_CHARACTER = 6,
  PARSER_FAIL_INVALID_HEX_NUMBER = 7,
  PARSER_FAIL_INVALID_HEX_ESCAPE = 8,
  PARSER_FAIL_INVALID_IDENT_ESCAPE = 9,
  PARSER_FAIL_INVALID_IDENT_START = 10,
  PARSER_FAIL_INVALID_IDENT_PART = 11,
  PARSER_FAIL_INVALID_OCTAL_NUMBER = 12,
  PARSER_FAIL_MISSING_EXPONENT = 13,
  PARSER_FAIL_IDENT_AFTER_NUMBER = 14,
  PARSER_FAIL_INVALID_REGEXP = 15,
  PARSER_FAIL_UNKNOWN_REGEXP_FLAG = 16,
  PARSER_FAIL_DUPLICATED_REGEXP_FLAG = 17,
  /* 18 is never raised */
  PARSER_FAIL_IDENT_TOO_LONG = 19,
  PARSER_FAIL_STRING_TOO_LONG = 20,
  PARSER_FAIL_NUMBER_TOO_LONG = 21,
  PARSER_FAIL_REGEXP_TOO_LONG = 22,
  PARSER_FAIL_UNTERMINATED_COMMENT = 23,
  PARSER_FAIL_UNTERMINATED_STRING = 24,
  PARSER_FAIL_UNTERMINATED_REGEXP = 25,
  PARSER_FAIL_NEWLINE_IN_LITERAL = 26,
  PARSER_FAIL_OCTAL_NUMBER_IN_STRICT = 27,
  PARSER_FAIL_OCTAL_ESCAPE_IN_STRICT = 28,
  PARSER_FAIL_STRICT_RESERVED = 29,
  PARSER_FAIL_EVAL_IN_STRICT = 30,
  PARSER_FAIL_ARGUMENTS_IN_STRICT = 31,
  PARSER_FAIL_DELETE_IDENT_IN_STRICT = 32,
  PARSER_FAIL_EVAL_ASSIGNMENT_IN_STRICT = 33,
  PARSER_FAIL_ARGUMENTS_ASSIGNMENT_IN_STRICT = 34,
  PARSER_FAIL_WITH_IN_STRICT = 35,
  PARSER_FAIL_MULTIPLE_DEFAULTS = 36,
  PARSER_FAIL_DEFAULT_OUTSIDE_SWITCH = 37,
  PARSER_FAIL_CASE_OUTSIDE_SWITCH = 38,
  PARSER_FAIL_LEFT_PAREN_EXPECTED = 39,
  PARSER_FAIL_LEFT_BRACE_EXPECTED = 40,
  PARSER_FAIL_RIGHT_PAREN_EXPECTED = 41,
  PARSER_FAIL_RIGHT_SQUARE_EXPECTED = 42,
  PARSER_FAIL_RIGHT_BRACE_EXPECTED = 43,
  PARSER_FAIL_COLON_EXPECTED = 44,
  PARSER_FAIL_CONDITIONAL_COLON_EXPECTED = 45,
  PARSER_FAIL_SEMICOLON_EXPECTED = 46,
  PARSER_FAIL_IN_EXPECTED = 47,
  PARSER_FAIL_WHILE_EXPECTED = 48,
  PARSER_FAIL_CATCH_OR_FINALLY_EXPECTED = 49,
  PARSER_FAIL_ARRAY_SEPARATOR_EXPECTED = 50,
  PARSER_FAIL_OBJECT_SEPARATOR_EXPECTED = 51,
  PARSER_FAIL_IDENTIFIER_EXPECTED = 52,
  PARSER_FAIL_EXPRESSION_EXPECTED = 53,
  PARSER_FAIL_PRIMARY_EXPECTED = 54,
  PARSER_FAIL_STATEMENT_EXPECTED = 55,
  PARSER_FAIL_PROPERTY_NAME_EXPECTED = 56,
  PARSER_FAIL_PARAMETER_LIST_EXPECTED = 57,
  PARSER_FAIL_GETTER_HAS_ARGUMENTS = 58,
  PARSER_FAIL_SETTER_NOT_ONE_ARGUMENT = 59,
  PARSER_FAIL_INVALID_EXPRESSION = 60,
  PARSER_FAIL_CASE_OR_DEFAULT_EXPECTED = 61,
  PARSER_FAIL_BREAK_OUTSIDE_LOOP = 62,
  PARSER_FAIL_BREAK_LABEL_NOT_FOUND = 63,
  PARSER_FAIL_CONTINUE_OUTSIDE_LOOP = 64,
  PARSER_FAIL_CONTINUE_LABEL_NOT_FOUND = 65,
  PARSER_FAIL_RETURN_OUTSIDE_FUNCTION = 66,
  PARSER_FAIL_UNMATCHED_RIGHT_BRACE = 67,
  PARSER_FAIL_DUPLICATED_LABEL = 68,
  PARSER_FAIL_PROPERTY_CONFLICT = 69,
  PARSER_FAIL_NON_STRICT_PARAMETERS = 70,
  PARSER_FAIL_BYTE_CODE_TOO_LARGE = 71, /* a function's code or block would pass PARSER_MAXIMUM_CODE_SIZE */
  PARSER_FAIL_ESCAPED_KEYWORD = 72, /* a reserved word written with \u escapes where an identifier or keyword stands */
} parser_fail_code_t;

static_assert (PARSER_FAIL_REGEXP_TOO_LONG == 22 && PARSER_FAIL_ARGUMENTS_IN_STRICT == 31);
static_assert (PARSER_FAIL_IDENTIFIER_EXPECTED == 52 && PARSER_FAIL_NON_STRICT_PARAMETERS == 70);

/* ------------------------------------------------------- paged containers */

/* One page: the link, then the data area. */
typedef struct parser_mem_page_t
{
  struct parser_mem_page_t *next_p;
  uint8_t bytes[];
} parser_mem_page_t;

/* Anchor of a chain of pages. */
typedef struct
{
  parser_mem_page_t *first_p;
  parser_mem_page_t *last_p;
  uint32_t last_position; /* bytes or item bytes used in the current page */
} parser_mem_data_t;

/* Byte-code stream pages are 64 bytes in every build. */
#define PARSER_CBC_STREAM_PAGE_ALLOC_SIZE 64u
#define PARSER_CBC_STREAM_PAGE_SIZE (PARSER_CBC_STREAM_PAGE_ALLOC_SIZE - (uint32_t) sizeof (parser_mem_page_t *))

/* Parser stack pages: 128 bytes on x86-64, 64 on x86. */
#define PARSER_STACK_PAGE_ALLOC_SIZE ((uint32_t) (16 * sizeof (parser_mem_page_t *)))
#define PARSER_STACK_PAGE_SIZE (PARSER_STACK_PAGE_ALLOC_SIZE - (uint32_t) sizeof (parser_mem_page_t *))

static_assert (offsetof (parser_mem_page_t, bytes) == sizeof (void *));
static_assert (PARSER_CBC_STREAM_PAGE_SIZE == (sizeof (void *) == 8 ? 56u : 60u));
static_assert (PARSER_STACK_PAGE_SIZE == (sizeof (void *) == 8 ? 120u : 60u));
static_assert (PARSER_CBC_STREAM_PAGE_SIZE < 128u); /* branch positions keep bit 7 free */
static_assert (PARSER_CBC_STREAM_PAGE_ALLOC_SIZE % ZMEM_ALIGNMENT == 0);

/* A paged list of fixed-size items. */
typedef struct
{
  parser_mem_data_t data;
  uint32_t page_size; /* item_size * item_count */
  uint32_t item_size; /* rounded to the pointer size */
  uint32_t item_count; /* items per page */
} parser_list_t;

typedef struct
{
  parser_list_t *list_p;
  parser_mem_page_t *current_p; /* NULL once exhausted */
  uint32_t current_position; /* byte offset inside current_p */
} parser_list_iterator_t;

/* Literal-pool pages: 5 records on x86-64, 7 on x86. */
#define PARSER_LITERAL_POOL_ITEM_COUNT (sizeof (void *) == 8 ? 5u : 7u)

/* Walks the parser stack downwards from some position. */
typedef struct
{
  parser_mem_page_t *current_p;
  uint32_t current_position; /* bytes of current_p below the iterator: 1 to PARSER_STACK_PAGE_SIZE */
} parser_stack_iterator_t;

/* ------------------------------------------------------ the parser context */

/* Operands of the pending instruction. */
typedef struct
{
  uint16_t literal_index;
  uint16_t value; /* second literal index, byte argument or branch operand */
  uint16_t third_literal_index;
  uint8_t literal_type;
  uint8_t literal_object_type;
} parser_last_cbc_t;

/* No instruction is pending. */
#define PARSER_CBC_UNAVAILABLE 0u

/* The state of a suspended enclosing function. */
typedef struct parser_saved_context_t
{
  struct parser_saved_context_t *prev_context_p;
  uint32_t status_flags;
  uint16_t stack_depth;
  uint16_t stack_limit;
  parser_stack_iterator_t last_statement;
  uint16_t argument_count;
  uint16_t register_count;
  uint16_t literal_count;
  parser_mem_data_t byte_code;
  uint32_t byte_code_size;
  parser_list_t literal_pool;
  uint16_t context_stack_depth;
} parser_saved_context_t;

/* One compilation, nested functions included. */
typedef struct
{
  jmp_buf error_trap;
  uint32_t error; /* parser_fail_code_t */
  uint8_t *allocated_buffer_p; /* the lexer's decoding buffer */
  uint32_t allocated_buffer_size;
  uint32_t status_flags;
  uint16_t stack_depth;
  uint16_t stack_limit;
  parser_saved_context_t *saved_context_p;
  parser_stack_iterator_t last_statement;

  lexer_token_t token;
  lexer_lit_object_t lit_object;

  const lit_utf8_octet_t *source_p;
  const lit_utf8_octet_t *source_end_p;
  uint32_t line;
  uint32_t column;

  parser_last_cbc_t last_cbc;
  uint16_t last_cbc_opcode; /* an opcode, 256 + an extended opcode, or PARSER_CBC_UNAVAILABLE */

  uint16_t argument_count;
  uint16_t register_count;
  uint16_t literal_count;

  parser_mem_data_t byte_code;
  uint32_t byte_code_size;
  parser_list_t literal_pool;

  parser_mem_data_t stack;
  parser_mem_page_t *free_page_p; /* one spare stack page */
  uint8_t stack_top_uint8;

  uint16_t context_stack_depth;
  uint32_t dump_byte_code;
  uint32_t total_byte_code_size;
  uintptr_t native_stack_base; /* frame address at the compiler's entry; 0: nesting is not measured */
  uint16_t statement_depth; /* open statement records of every nesting level */
  uint16_t prescan_depth; /* pre-scanned stretches (switch bodies, loop heads) being compiled now */
} parser_context_t;

/* The parser stack's top byte is cached and every page's bytes fit 8 bits of position. */
static_assert (PARSER_STACK_PAGE_SIZE < 256u);

/* -------------------------------------------------------------- interfaces */

extern "C" {
/* Allocation.  parser_malloc raises PARSER_FAIL_OUT_OF_MEMORY; parser_malloc_local is fatal. */
void *parser_malloc (parser_context_t *context_p, size_t size);
void parser_free (void *ptr, size_t size);
void *parser_malloc_local (parser_context_t *context_p, size_t size);
void parser_free_local (void *ptr, size_t size);

/* Byte-code stream. */
void parser_cbc_stream_init (parser_mem_data_t *data_p);
void parser_cbc_stream_free (parser_mem_data_t *data_p);
parser_mem_page_t *parser_cbc_stream_alloc_page (parser_context_t *context_p, parser_mem_data_t *data_p);

/* Paged lists. */
void parser_list_init (parser_list_t *list_p, uint32_t item_size, uint32_t item_count);
void parser_list_free (parser_list_t *list_p);
void parser_list_reset (parser_list_t *list_p);
void *parser_list_append (parser_context_t *context_p, parser_list_t *list_p);
void *parser_list_get (parser_list_t *list_p, size_t index);
void parser_list_iterator_init (parser_list_t *list_p, parser_list_iterator_t *iterator_p);
void *parser_list_iterator_next (parser_list_iterator_t *iterator_p);

/* Parser stack. */
void parser_stack_init (parser_context_t *context_p);
void parser_stack_free (parser_context_t *context_p);
void parser_stack_push_uint8 (parser_context_t *context_p, uint8_t uint8_value);
void parser_stack_pop_uint8 (parser_context_t *context_p);
void parser_stack_push_uint16 (parser_context_t *context_p, uint16_t uint16_value);
uint16_t parser_stack_pop_uint16 (parser_context_t *context_p);
void parser_stack_push (parser_context_t *context_p, const void *data_p, uint32_t length);
void parser_stack_pop (parser_context_t *context_p, void *data_p, uint32_t length);
void parser_stack_iterator_skip (parser_stack_iterator_t *iterator, size_t length);
void parser_stack_iterator_read (parser_stack_iterator_t *iterator, void *data_p, size_t length);
void parser_stack_iterator_write (parser_stack_iterator_t *iterator, const void *data_p, size_t length);

/* Lexer. */
void lexer_skip_spaces (parser_context_t *context_p);
void lexer_next_token (parser_context_t *context_p);
bool lexer_check_colon (parser_context_t *context_p);
lexer_token_type_t lexer_check_arrow (parser_context_t *context_p);
void lexer_parse_identifier (parser_context_t *context_p, bool check_keywords);
void lexer_parse_string (parser_context_t *context_p);
void lexer_scan_numeric_literal (parser_context_t *context_p);
lit_code_unit_t lexer_hex_to_character (parser_context_t *context_p, const lit_utf8_octet_t *source_p, int length);
void lexer_expect_identifier (parser_context_t *context_p, uint8_t literal_type);
void lexer_expect_object_literal_id (parser_context_t *context_p, bool must_be_identifier);
void lexer_scan_identifier (parser_context_t *context_p, bool property_name);
bool lexer_compare_identifier_to_current (parser_context_t *context_p, const lexer_lit_location_t *right_p);

/* Literal pool. */
void lexer_construct_literal_object (parser_context_t *context_p,
                                     const lexer_lit_location_t *literal_p,
                                     uint8_t literal_type);
bool lexer_construct_number_object (parser_context_t *context_p, bool push_number_allowed, bool is_negative_number);
uint16_t lexer_construct_function_object (parser_context_t *context_p, uint32_t extra_status_flags);
void lexer_construct_regexp_object (parser_context_t *context_p, bool parse_only);
void parser_literal_pool_free (parser_list_t *literal_pool_p);

/* Driver: nested functions, statement records and the one error exit. */
ecma_compiled_code_t *parser_parse_function (parser_context_t *context_p, uint32_t status_flags);
ecma_compiled_code_t *parser_parse_arrow_function (parser_context_t *context_p, uint32_t status_flags);
void parser_free_jumps (parser_stack_iterator_t iterator);
void parser_raise_error (parser_context_t *context_p, parser_fail_code_t error) ZORVY_ATTR_NORETURN;
}

/* Shared by the lexer's units only; C++ linkage keeps them out of the export list. */
bool lexer_is_identifier_char (const lit_utf8_octet_t *src_p,
                               const lit_utf8_octet_t *src_end_p,
                               bool is_start,
                               lit_utf8_byte_count_t *size_p);
lexer_literal_t *lexer_append_literal (parser_context_t *context_p);

static inline bool
lexer_is_identifier_start_at (const lit_utf8_octet_t *src_p, const lit_utf8_octet_t *src_end_p)
{
  lit_utf8_byte_count_t size;
  return lexer_is_identifier_char (src_p, src_end_p, true, &size);
}

static inline bool
lexer_is_decimal_digit_at (const lit_utf8_octet_t *src_p, const lit_utf8_octet_t *src_end_p)
{
  return src_p < src_end_p && lit_char_is_decimal_digit (*src_p);
}

/* The byte offset bytes past src_p, or 0 past the end; 0 matches none of the lexer's tests. */
static inline lit_utf8_octet_t
lexer_peek (const lit_utf8_octet_t *src_p, const lit_utf8_octet_t *src_end_p, size_t offset)
{
  return (size_t) (src_end_p - src_p) > offset ? src_p[offset] : 0;
}


/* Starts an iterator at the top of the parser stack. */
static inline void
parser_stack_iterator_init (parser_context_t *context_p, parser_stack_iterator_t *iterator)
{
  iterator->current_p = context_p->stack.first_p;
  iterator->current_position = context_p->stack.last_position;
}

/* The literal record of a pool index (indices follow insertion order). */
static inline lexer_literal_t *
parser_get_literal (parser_context_t *context_p, uint16_t index)
{
  return (lexer_literal_t *) parser_list_get (&context_p->literal_pool, index);
}

/* ------------------------------------------------------- byte-code emission */

/* Pending opcodes: 0 none, 1 to 255 opcodes, 256 + n extended opcode n. */
#define PARSER_IS_BASIC_OPCODE(op) ((op) < 256u)
#define PARSER_TO_EXT_OPCODE(op) ((uint16_t) ((op) + 256u))
#define PARSER_GET_EXT_OPCODE(op) ((op) - 256u)
#define PARSER_GET_FLAGS(op) \
  (PARSER_IS_BASIC_OPCODE (op) ? cbc_flags[(op)] : cbc_ext_flags[PARSER_GET_EXT_OPCODE (op)])
#define PARSER_ARGS_EQ(op, types) ((PARSER_GET_FLAGS (op) & CBC_ARG_TYPES_MASK) == (types))

/* A forward branch whose offset bytes wait in the stream.  offset: the stream size before
 * the instruction << 8 | the first offset byte's place in page_p; bit 7 of that byte is free. */
typedef struct
{
  parser_mem_page_t *page_p;
  uint32_t offset;
} parser_branch_t;

/* Marks the jumps of continue statements in a statement's jump list. */
#define PARSER_BRANCH_CONTINUE_MARK 0x80u
#define PARSER_BRANCH_POSITION_MASK 0x7fu

typedef struct parser_branch_node_t
{
  struct parser_branch_node_t *next_p;
  parser_branch_t branch;
} parser_branch_node_t;

static_assert (sizeof (parser_branch_t) == 2 * sizeof (void *));
static_assert (sizeof (parser_branch_node_t) == 3 * sizeof (void *));
/* Stream sizes fit 24 bits beside the in-page position. */
static_assert (PARSER_MAXIMUM_CODE_SIZE < (1u << 24));

/* Native stack one compilation may use for nested functions and sub-expressions (the
 * interpreter's calls keep 512 KiB; both fit a 1 MiB stack with room for the host). */
#define PARSER_MAXIMUM_NATIVE_STACK_USAGE ((uintptr_t) 256u * 1024u)

/* The emitters below may raise (a stream page, the stack limit, the code size).  Opcodes with two or
 * three literal operands are made by rewriting the pending instruction in last_cbc_opcode and
 * last_cbc, never through parser_emit_cbc_literal.  parser_set_breaks_to_current_position flushes
 * before it frees any node and cannot raise afterwards; flush before popping the record that
 * holds a list, so that a raise never finds the list unreachable. */
extern "C" {
void parser_flush_cbc (parser_context_t *context_p);
void parser_emit_cbc (parser_context_t *context_p, uint16_t opcode);
void parser_emit_cbc_literal (parser_context_t *context_p, uint16_t opcode, uint16_t literal_index);
void parser_emit_cbc_literal_from_token (parser_context_t *context_p, uint16_t opcode);
void parser_emit_cbc_call (parser_context_t *context_p, uint16_t opcode, size_t call_arguments);
void parser_emit_cbc_push_number (parser_context_t *context_p, bool is_negative_number);
void parser_emit_cbc_forward_branch (parser_context_t *context_p, uint16_t opcode, parser_branch_t *branch_p);
parser_branch_node_t *parser_emit_cbc_forward_branch_item (parser_context_t *context_p,
                                                           uint16_t opcode,
                                                           parser_branch_node_t *next_p);
void parser_emit_cbc_backward_branch (parser_context_t *context_p, uint16_t opcode, uint32_t offset);
void parser_set_branch_to_current_position (parser_context_t *context_p, parser_branch_t *branch_p);
void parser_set_breaks_to_current_position (parser_context_t *context_p, parser_branch_node_t *current_p);
void parser_set_continues_to_current_position (parser_context_t *context_p, parser_branch_node_t *current_p);
}

/* ------------------------------------------------- driver and post-processing */

/* parser_parse_function returns with the closing "}" of the body as the current token;
 * parser_parse_arrow_function with the first token after the arrow function. */
extern "C" {
void parser_save_context (parser_context_t *context_p, parser_saved_context_t *saved_context_p);
void parser_restore_context (parser_context_t *context_p, parser_saved_context_t *saved_context_p);
void parser_parse_formal_parameters (parser_context_t *context_p, lexer_token_type_t end_type);
ecma_compiled_code_t *parser_post_processing (parser_context_t *context_p);
void parse_print_literal (ecma_compiled_code_t *compiled_code_p, uint16_t literal_index, parser_list_t *literal_pool_p);
}

/* Raises PARSER_FAIL_STACK_TOO_DEEP when the native stack used since the compiler's entry
 * passes its budget; the recursive parts of the parsers call it on every descent. */
static inline void
parser_check_native_stack (parser_context_t *context_p)
{
  const uintptr_t frame = (uintptr_t) __builtin_frame_address (0);

  if (context_p->native_stack_base != 0 && frame < context_p->native_stack_base
      && context_p->native_stack_base - frame > PARSER_MAXIMUM_NATIVE_STACK_USAGE)
  {
    parser_raise_error (context_p, PARSER_FAIL_STACK_TOO_DEEP);
  }
}

/* ------------------------------------------ expression and statement parsers */

/* Options of parser_parse_expression. */
typedef enum
{
  PARSER_EXPR_NO_OPTS = 0x0,
  PARSER_EXPR_DISCARD = 0x1, /* the value is not needed */
  PARSER_EXPR_TO_BLOCK = 0x2, /* the value is the completion value of script or eval code */
  PARSER_EXPR_STOP_AT_COMMA = 0x4, /* an assignment expression */
  PARSER_EXPR_LITERAL_PUSHED = 0x8, /* the first operand is already pending as CBC_PUSH_LITERAL */
} parser_expr_options_t;

/* A stretch of source that the pre-scanner skipped, to be compiled later. */
typedef struct
{
  const lit_utf8_octet_t *source_p; /* the cursor when the scan began */
  const lit_utf8_octet_t *source_end_p; /* the end of the last token before the terminator */
  uint32_t line;
  uint32_t column;
} lexer_range_t;

/* Open statements of one compilation; deeper nesting is refused so that the walks over the
 * records stay short. */
#define PARSER_MAXIMUM_STATEMENT_DEPTH 4096u

/* Each pre-scanned stretch being compiled scans what it holds once more (a switch body its inner
 * switch bodies); their nesting is bounded so that no text is scanned more than this many times. */
#define PARSER_MAXIMUM_PRESCAN_DEPTH 32u

extern "C" {
void parser_parse_expression (parser_context_t *context_p, int options);
void parser_push_result (parser_context_t *context_p);
void parser_emit_unary_lvalue_opcode (parser_context_t *context_p, uint16_t opcode);
void parser_parse_function_expression (parser_context_t *context_p, uint32_t status_flags);
void parser_record_object_literal_property (parser_context_t *context_p, uint16_t literal_index, uint8_t kind);

void parser_parse_statements (parser_context_t *context_p);
void parser_parse_var_statement (parser_context_t *context_p);
void parser_parse_switch_statement_start (parser_context_t *context_p);
void parser_parse_while_statement_end (parser_context_t *context_p);
void parser_parse_for_statement_end (parser_context_t *context_p);
void parser_stack_change_last_uint8 (parser_context_t *context_p, uint8_t new_value);

void parser_scan_until (parser_context_t *context_p, lexer_range_t *range_p, lexer_token_type_t end_type);
}

#endif /* !JS_PARSER_INTERNAL_H */
