/* Literal records: release of what a record owns, and its one-line form in compilation listings. */
#include "common.h"

#include "ecma-helpers.h"
#include "ecma-helpers-conversion.h"

// Releases by kind: text that the record allocated, or the one reference to compiled code. Numbers
// and unused records own nothing and fall through. The record itself isn't cleared, so a second
// call would release the same things again.
extern "C" void
util_free_literal (lexer_literal_t *literal_p)
{
  if (literal_p->type == LEXER_IDENT_LITERAL || literal_p->type == LEXER_STRING_LITERAL)
  {
    if (!(literal_p->status_flags & LEXER_FLAG_SOURCE_PTR))
    {
      // The block is freed with the record's length, which must still be the length it was
      // allocated with.
      zmem_heap_free_block ((void *) literal_p->u.char_p, literal_p->length);
    }
  }
  else if (literal_p->type == LEXER_FUNCTION_LITERAL || literal_p->type == LEXER_REGEXP_LITERAL)
  {
    ecma_bytecode_deref (literal_p->u.bytecode_p);
  }
}

// Prints byte by byte because the text has a length and no terminating zero.
static void
util_print_chars (const lit_utf8_octet_t *char_p, uint32_t size)
{
  for (uint32_t i = 0; i < size; i++)
  {
    zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "%c", char_p[i]);
  }
}

extern "C" void
util_print_literal (lexer_literal_t *literal_p)
{
  switch (literal_p->type)
  {
    case LEXER_IDENT_LITERAL:
    {
      zorvy_port_log (ZORVY_PORT_LOG_DEBUG, (literal_p->status_flags & LEXER_FLAG_VAR) ? "var_ident(" : "ident(");
      util_print_chars (literal_p->u.char_p, literal_p->length);
      break;
    }
    case LEXER_STRING_LITERAL:
    {
      zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "string(");
      util_print_chars (literal_p->u.char_p, literal_p->length);
      break;
    }
    case LEXER_NUMBER_LITERAL:
    {
      lit_utf8_octet_t str_buf[ECMA_MAX_CHARS_IN_STRINGIFIED_NUMBER];
      ecma_number_t number = ecma_get_number_from_value (literal_p->u.value);
      lit_utf8_byte_count_t length = ecma_number_to_utf8_string (number, str_buf, sizeof (str_buf) - 1);

      // The conversion got one byte less than the buffer holds, which leaves room for this
      // terminator.
      str_buf[length] = '\0';
      zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "number(");
      zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "%s", (const char *) str_buf);
      break;
    }
    case LEXER_FUNCTION_LITERAL:
    {
      // Returns at once, as no parenthesis was opened; the kinds that break out of the switch
      // share the closing one.
      zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "function");
      return;
    }
    case LEXER_REGEXP_LITERAL:
    {
      zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "regexp");
      return;
    }
    default:
    {
      zorvy_port_log (ZORVY_PORT_LOG_DEBUG, "unknown");
      return;
    }
  }

  zorvy_port_log (ZORVY_PORT_LOG_DEBUG, ")");
}
