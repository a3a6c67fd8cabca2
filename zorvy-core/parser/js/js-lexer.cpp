/* Lexer: tokens from UTF-8 source text, and the literal pool that identifiers, strings and regexps enter (numbers have a unit of their own). */
#include <string.h>

#include "ecma-exceptions.h"
#include "ecma-helpers-conversion.h"
#include "ecma-helpers.h"
#include "ecma-literal-storage.h"
#include "js-parser-internal.h"
#include "lit-char-helpers.h"
#include "lit-strings.h"
#include "re-compiler.h"

/* ------------------------------------------------------- source characters */

static inline bool
lexer_is_continuation_byte (lit_utf8_octet_t byte)
{
  return (byte & LIT_UTF8_EXTRA_BYTE_MASK) == LIT_UTF8_EXTRA_BYTE_MARKER;
}

/* Byte size of the character at src_p: 1 to 3 for one UTF-16 code unit (CESU-8 surrogate
 * halves included, since eval passes engine strings), 4 for a supplementary character;
 * 0 when the bytes there are truncated, overlong or no UTF-8 at all.  Source text comes
 * from the host unchecked, so every multi-byte character goes through here first. */
static lit_utf8_byte_count_t
lexer_char_size (const lit_utf8_octet_t *src_p, const lit_utf8_octet_t *src_end_p)
{
  // Reads the lead byte without a bounds check, so the caller must make sure that src_p is before
  // src_end_p.
  const lit_utf8_octet_t lead = src_p[0];
  const size_t size_left = (size_t) (src_end_p - src_p);

  if (lead <= LIT_UTF8_1_BYTE_CODE_POINT_MAX)
  {
    return 1;
  }

  if (lead < 0xC2) /* a continuation byte, or the lead of an overlong two-byte form */
  {
    return 0;
  }

  if (lead < LIT_UTF8_3_BYTE_MARKER)
  {
    return (size_left >= 2 && lexer_is_continuation_byte (src_p[1])) ? 2 : 0;
  }

  if (lead < LIT_UTF8_4_BYTE_MARKER)
  {
    // The A0 bound applies to lead byte E0 only. Surrogate halves, which start with ED A0 to ED
    // BF, pass as ordinary three-byte characters.
    if (size_left < 3 || !lexer_is_continuation_byte (src_p[1]) || !lexer_is_continuation_byte (src_p[2])
        || (lead == LIT_UTF8_3_BYTE_MARKER && src_p[1] < 0xA0)) /* overlong below U+0800 */
    {
      return 0;
    }
    return 3;
  }

  if (lead > 0xF4 || size_left < 4 || !lexer_is_continuation_byte (src_p[1])
      || !lexer_is_continuation_byte (src_p[2]) || !lexer_is_continuation_byte (src_p[3])
      || (lead == LIT_UTF8_4_BYTE_MARKER && src_p[1] < 0x90) /* overlong below U+10000 */
      || (lead == 0xF4 && src_p[1] >= 0x90)) /* above U+10FFFF */
  {
    return 0;
  }
  return 4;
}

/* LINE SEPARATOR (E2 80 A8) or PARAGRAPH SEPARATOR (E2 80 A9) at src_p. */
static inline bool
lexer_is_line_separator (const lit_utf8_octet_t *src_p, const lit_utf8_octet_t *src_end_p)
{
  // The last bytes A8 and A9 differ only in bit 0, so setting that bit lets one comparison match
  // both separators. The length test comes first and guards the three reads.
  return src_end_p - src_p >= 3 && src_p[0] == 0xE2 && src_p[1] == 0x80 && (src_p[2] | 0x1) == 0xA9;
}

/* Whether the character at src_p starts (or continues) an identifier; *size_p gets its size. */
bool
lexer_is_identifier_char (const lit_utf8_octet_t *src_p,
                          const lit_utf8_octet_t *src_end_p,
                          bool is_start,
                          lit_utf8_byte_count_t *size_p)
{
  lit_utf8_byte_count_t size = lexer_char_size (src_p, src_end_p);
  lit_code_unit_t code_unit;

  // For a malformed or four-byte character *size_p is left unwritten, so callers may use the size
  // only after a true result.
  if (size == 0 || size == 4) /* characters above U+FFFF are never part of a name */
  {
    return false;
  }

  lit_read_code_unit_from_utf8 (src_p, &code_unit);
  *size_p = size;
  return is_start ? lit_char_is_identifier_start_character (code_unit)
                  : lit_char_is_identifier_part_character (code_unit);
}

/* Column after a tab: the next tab stop. */
static inline uint32_t
lexer_tab_column (uint32_t column)
{
  // Columns count from 1 and tab stops are 8 apart: columns 1 to 8 all move to 9, and column 9
  // moves to 17.
  return ((column + 7) / 8) * 8 + 1;
}

/* Raises an error that points at a position other than the token start. */
static void ZORVY_ATTR_NORETURN
lexer_raise_error_at (parser_context_t *context_p, parser_fail_code_t error, uint32_t line, uint32_t column)
{
  // The error position is taken from the token, so it is overwritten first. That is harmless to
  // later scanning, because the raise does not return.
  context_p->token.line = line;
  context_p->token.column = column;
  parser_raise_error (context_p, error);
}

/* --------------------------------------------------------------- blanks */

typedef enum
{
  LEXER_SKIP_BLANKS,
  LEXER_SKIP_SINGLE_LINE_COMMENT,
  LEXER_SKIP_MULTI_LINE_COMMENT,
} lexer_skip_mode_t;

// Moves the source position past blanks and comments and records in token.flags whether a line
// break was crossed. One loop handles plain blanks and both comment kinds, with mode telling them
// apart, so line and column counting is shared.
extern "C" void
lexer_skip_spaces (parser_context_t *context_p)
{
  // The flag works once: a look-ahead that has already skipped the blanks sets it, and the next
  // call only clears it. Returning before the reset below keeps LEXER_WAS_NEWLINE from the earlier
  // skip, which would otherwise be lost.
  if (context_p->token.flags & LEXER_NO_SKIP_SPACES)
  {
    context_p->token.flags &= (uint8_t) ~LEXER_NO_SKIP_SPACES;
    return;
  }

  context_p->token.flags = 0;

  const lit_utf8_octet_t *source_p = context_p->source_p;
  const lit_utf8_octet_t *source_end_p = context_p->source_end_p;
  uint32_t line = context_p->line;
  uint32_t column = context_p->column;
  uint32_t comment_line = 0;
  uint32_t comment_column = 0;
  lexer_skip_mode_t mode = LEXER_SKIP_BLANKS;

  while (true)
  {
    if (source_p >= source_end_p)
    {
      // The end of the text ends a single-line comment quietly, but a multi-line comment has to be
      // closed.
      if (mode == LEXER_SKIP_MULTI_LINE_COMMENT)
      {
        lexer_raise_error_at (context_p, PARSER_FAIL_UNTERMINATED_COMMENT, comment_line, comment_column);
      }
      break;
    }

    const lit_utf8_octet_t c = *source_p;

    if (c == LIT_CHAR_LF || c == LIT_CHAR_CR)
    {
      source_p++;
      // CR LF counts as one line break. Without this step the line number would go up twice.
      if (c == LIT_CHAR_CR && source_p < source_end_p && *source_p == LIT_CHAR_LF)
      {
        source_p++;
      }
      line++;
      column = 1;
      // Set in every mode, so a multi-line comment that spans lines counts as a line break between
      // two tokens.
      context_p->token.flags = LEXER_WAS_NEWLINE;
      if (mode == LEXER_SKIP_SINGLE_LINE_COMMENT)
      {
        mode = LEXER_SKIP_BLANKS;
      }
      continue;
    }

    if (c == LIT_CHAR_TAB)
    {
      source_p++;
      column = lexer_tab_column (column);
      continue;
    }

    // These blanks, like tabs and line breaks, are consumed before the mode is looked at, so the
    // code for comments further down never sees them.
    if (c == LIT_CHAR_VTAB || c == LIT_CHAR_FF || c == LIT_CHAR_SP)
    {
      source_p++;
      column++;
      continue;
    }

    if (mode == LEXER_SKIP_BLANKS)
    {
      if (c == LIT_CHAR_SLASH)
      {
        const lit_utf8_octet_t next = lexer_peek (source_p, source_end_p, 1);

        // A slash that opens no comment is left in place: it is a division operator or the start
        // of a regexp.
        if (next != LIT_CHAR_SLASH && next != LIT_CHAR_ASTERISK)
        {
          break;
        }

        comment_line = line; /* an unterminated comment is reported where it starts */
        comment_column = column;
        mode = (next == LIT_CHAR_SLASH) ? LEXER_SKIP_SINGLE_LINE_COMMENT : LEXER_SKIP_MULTI_LINE_COMMENT;
        source_p += 2;
        column += 2;
        continue;
      }

      // ASCII blanks were handled above, so any other ASCII character starts a token.
      if (c <= LIT_UTF8_1_BYTE_CODE_POINT_MAX)
      {
        break;
      }

      /* Multi-byte blanks; anything else, malformed bytes included, is left to the token reader. */
      lit_utf8_byte_count_t size = lexer_char_size (source_p, source_end_p);
      lit_code_unit_t code_unit;

      if (size == 0 || size == 4)
      {
        break;
      }

      lit_read_code_unit_from_utf8 (source_p, &code_unit);

      // Line terminators are tested before white space because they must also advance the line and
      // set the newline flag.
      if (lit_char_is_line_terminator (code_unit))
      {
        source_p += size;
        line++;
        column = 1;
        context_p->token.flags = LEXER_WAS_NEWLINE;
        continue;
      }

      if (!lit_char_is_white_space (code_unit))
      {
        break;
      }

      source_p += size;
      column++;
      continue;
    }

    /* Inside a comment. */
    if (c == LIT_CHAR_ASTERISK && mode == LEXER_SKIP_MULTI_LINE_COMMENT
        && lexer_peek (source_p, source_end_p, 1) == LIT_CHAR_SLASH)
    {
      mode = LEXER_SKIP_BLANKS;
      source_p += 2;
      column += 2;
      continue;
    }

    if (c <= LIT_UTF8_1_BYTE_CODE_POINT_MAX) /* NUL included: a comment may hold any character */
    {
      source_p++;
      column++;
      continue;
    }

    lit_utf8_byte_count_t size = lexer_char_size (source_p, source_end_p);

    // Comment text is checked too: malformed bytes are an error even though the comment is thrown
    // away.
    if (size == 0)
    {
      lexer_raise_error_at (context_p, PARSER_FAIL_UNEXPECTED_CHARACTER, line, column);
    }

    // A Unicode line separator ends a single-line comment just as LF does, and inside a multi-line
    // comment it only moves to the next line.
    if (lexer_is_line_separator (source_p, source_end_p))
    {
      line++;
      column = 1;
      context_p->token.flags = LEXER_WAS_NEWLINE;
      if (mode == LEXER_SKIP_SINGLE_LINE_COMMENT)
      {
        mode = LEXER_SKIP_BLANKS;
      }
    }
    else
    {
      column++;
    }
    source_p += size;
  }

  // The position is kept in locals during the loop and stored once here. The error exits leave the
  // context's own position where the skip began.
  context_p->source_p = source_p;
  context_p->line = line;
  context_p->column = column;
}

/* ---------------------------------------------------------------- keywords */

typedef struct
{
  // NULL only in the entry that ends a list, so a walk must test type before it reads the text.
  const char *text_p;
  lexer_token_type_t type;
} lexer_keyword_t;

/* One list per length from 2 to 10, sorted, each ended by an entry of type 0. */
static constexpr lexer_keyword_t lexer_keywords_2[] = {
  { "do", LEXER_KEYW_DO }, { "if", LEXER_KEYW_IF }, { "in", LEXER_KEYW_IN }, { NULL, LEXER_EOS },
};

static constexpr lexer_keyword_t lexer_keywords_3[] = {
  { "for", LEXER_KEYW_FOR }, { "let", LEXER_KEYW_LET }, { "new", LEXER_KEYW_NEW },
  { "try", LEXER_KEYW_TRY }, { "var", LEXER_KEYW_VAR }, { NULL, LEXER_EOS },
};

static constexpr lexer_keyword_t lexer_keywords_4[] = {
  { "case", LEXER_KEYW_CASE }, { "else", LEXER_KEYW_ELSE }, { "enum", LEXER_KEYW_ENUM },
  { "null", LEXER_LIT_NULL },  { "this", LEXER_KEYW_THIS }, { "true", LEXER_LIT_TRUE },
  { "void", LEXER_KEYW_VOID }, { "with", LEXER_KEYW_WITH }, { NULL, LEXER_EOS },
};

static constexpr lexer_keyword_t lexer_keywords_5[] = {
  { "break", LEXER_KEYW_BREAK }, { "catch", LEXER_KEYW_CATCH }, { "class", LEXER_KEYW_CLASS },
  { "const", LEXER_KEYW_CONST }, { "false", LEXER_LIT_FALSE },  { "super", LEXER_KEYW_SUPER },
  { "throw", LEXER_KEYW_THROW }, { "while", LEXER_KEYW_WHILE }, { "yield", LEXER_KEYW_YIELD },
  { NULL, LEXER_EOS },
};

static constexpr lexer_keyword_t lexer_keywords_6[] = {
  { "delete", LEXER_KEYW_DELETE }, { "export", LEXER_KEYW_EXPORT }, { "import", LEXER_KEYW_IMPORT },
  { "public", LEXER_KEYW_PUBLIC }, { "return", LEXER_KEYW_RETURN }, { "static", LEXER_KEYW_STATIC },
  { "switch", LEXER_KEYW_SWITCH }, { "typeof", LEXER_KEYW_TYPEOF }, { NULL, LEXER_EOS },
};

static constexpr lexer_keyword_t lexer_keywords_7[] = {
  { "default", LEXER_KEYW_DEFAULT }, { "extends", LEXER_KEYW_EXTENDS }, { "finally", LEXER_KEYW_FINALLY },
  { "package", LEXER_KEYW_PACKAGE }, { "private", LEXER_KEYW_PRIVATE }, { NULL, LEXER_EOS },
};

static constexpr lexer_keyword_t lexer_keywords_8[] = {
  { "continue", LEXER_KEYW_CONTINUE },
  { "debugger", LEXER_KEYW_DEBUGGER },
  { "function", LEXER_KEYW_FUNCTION },
  { NULL, LEXER_EOS },
};

static constexpr lexer_keyword_t lexer_keywords_9[] = {
  { "interface", LEXER_KEYW_INTERFACE },
  { "protected", LEXER_KEYW_PROTECTED },
  { NULL, LEXER_EOS },
};

static constexpr lexer_keyword_t lexer_keywords_10[] = {
  { "implements", LEXER_KEYW_IMPLEMENTS },
  { "instanceof", LEXER_KEYW_INSTANCEOF },
  { NULL, LEXER_EOS },
};

// These bounds select the list for a word and also size the decode buffer in
// lexer_parse_identifier. A longer keyword needs a new list and a new maximum together.
#define LEXER_KEYWORD_MIN_LENGTH 2u
#define LEXER_KEYWORD_MAX_LENGTH 10u

// Indexed by length minus the minimum: a six-letter word uses entry 4, lexer_keywords_6.
static constexpr const lexer_keyword_t *lexer_keyword_lists[] = {
  lexer_keywords_2, lexer_keywords_3, lexer_keywords_4, lexer_keywords_5, lexer_keywords_6,
  lexer_keywords_7, lexer_keywords_8, lexer_keywords_9, lexer_keywords_10,
};

// Fails the build if a list is added or dropped without changing the length bounds, which would
// shift the index or let it run past the end.
static_assert (sizeof (lexer_keyword_lists) / sizeof (lexer_keyword_lists[0])
               == LEXER_KEYWORD_MAX_LENGTH - LEXER_KEYWORD_MIN_LENGTH + 1);

// Counts the entries before the terminator. It is constexpr so that the total can be checked while
// compiling.
static constexpr size_t
lexer_keyword_count (const lexer_keyword_t *list_p)
{
  size_t count = 0;
  while (list_p[count].type != LEXER_EOS)
  {
    count++;
  }
  return count;
}

// Checks at compile time that each word has exactly the length of its list and that each list
// rises strictly, which also rules out duplicates. lexer_find_keyword compares length bytes of the
// table text and so depends on the length part.
static constexpr bool
lexer_keyword_lists_are_sorted (void)
{
  for (uint32_t length = LEXER_KEYWORD_MIN_LENGTH; length <= LEXER_KEYWORD_MAX_LENGTH; length++)
  {
    const lexer_keyword_t *list_p = lexer_keyword_lists[length - LEXER_KEYWORD_MIN_LENGTH];

    for (size_t i = 0; list_p[i].type != LEXER_EOS; i++)
    {
      for (uint32_t j = 0; j < length; j++)
      {
        // Catches a word that is too short, such as a four-letter word in the list for five. It
        // also makes the read of text_p[length] below stay inside the string.
        if (list_p[i].text_p[j] == '\0')
        {
          return false;
        }
      }
      if (list_p[i].text_p[length] != '\0')
      {
        return false;
      }
      if (i > 0)
      {
        uint32_t j = 0;
        while (j < length && list_p[i - 1].text_p[j] == list_p[i].text_p[j])
        {
          j++;
        }
        // Reaching the end of the word without a difference means the same word appears twice.
        // Otherwise the first differing character decides the order.
        if (j == length || list_p[i - 1].text_p[j] > list_p[i].text_p[j])
        {
          return false;
        }
      }
    }
  }
  return true;
}

static_assert (lexer_keyword_lists_are_sorted ());
// Catches a word lost from or added to a list by accident. The lists hold 3 + 5 + 8 + 9 + 8 + 5 +
// 3 + 2 + 2 = 45 words.
static_assert (lexer_keyword_count (lexer_keywords_2) + lexer_keyword_count (lexer_keywords_3)
                 + lexer_keyword_count (lexer_keywords_4) + lexer_keyword_count (lexer_keywords_5)
                 + lexer_keyword_count (lexer_keywords_6) + lexer_keyword_count (lexer_keywords_7)
                 + lexer_keyword_count (lexer_keywords_8) + lexer_keyword_count (lexer_keywords_9)
                 + lexer_keyword_count (lexer_keywords_10)
               == 45); /* 29 keywords and literals, 7 reserved words, 9 strict-reserved words */

/* ------------------------------------------------------------- identifiers */

/* The code unit of length hex digits at src_p; false on a non-hex digit. */
static inline bool
lexer_read_hex (const lit_utf8_octet_t *src_p, int length, lit_code_unit_t *code_unit_p)
{
  return lit_read_code_unit_from_hex (src_p, (lit_utf8_byte_count_t) length, code_unit_p);
}

// Raises an error on a bad digit and so has no failure result. It does not know where the text
// ends: the caller must make sure that length bytes are there.
extern "C" lit_code_unit_t
lexer_hex_to_character (parser_context_t *context_p, const lit_utf8_octet_t *source_p, int length)
{
  lit_code_unit_t code_unit;

  if (!lexer_read_hex (source_p, length, &code_unit))
  {
    parser_raise_error (context_p, PARSER_FAIL_INVALID_HEX_ESCAPE);
  }
  return code_unit;
}

/* A \uXXXX escape is 6 source characters. */
#define LEXER_UNICODE_ESCAPE_LENGTH 6

/* The keyword or reserved word of a length-byte text, or LEXER_EOS. */
static lexer_token_type_t
lexer_find_keyword (const lit_utf8_octet_t *text_p, uint32_t length)
{
  // Keeps the list index in range, and guarantees that the two characters read below exist.
  if (length < LEXER_KEYWORD_MIN_LENGTH || length > LEXER_KEYWORD_MAX_LENGTH)
  {
    return LEXER_EOS;
  }

  for (const lexer_keyword_t *keyword_p = lexer_keyword_lists[length - LEXER_KEYWORD_MIN_LENGTH];
       keyword_p->type != LEXER_EOS;
       keyword_p++)
  {
    // Comparing the first two characters inline rejects most words without a call to memcmp.
    if (text_p[0] == (lit_utf8_octet_t) keyword_p->text_p[0] && text_p[1] == (lit_utf8_octet_t) keyword_p->text_p[1]
        && memcmp (text_p, keyword_p->text_p, length) == 0)
    {
      return keyword_p->type;
    }
  }
  return LEXER_EOS;
}

/* The text of a scanned identifier with its escapes decoded, into a buffer
 * of length bytes; false when a unit is not ASCII, so no keyword can match.
 * The escapes were checked by the scan. */
static bool
lexer_decode_ascii_identifier (const lit_utf8_octet_t *source_p, uint32_t length, lit_utf8_octet_t *buffer_p)
{
  // The index counts decoded bytes. That works because the function gives up at the first unit
  // above ASCII, so each unit handled before it takes one byte of the buffer.
  for (uint32_t i = 0; i < length; i++)
  {
    lit_code_unit_t code_unit = *source_p;

    if (code_unit == LIT_CHAR_BACKSLASH)
    {
      // Skips the backslash and the u. The result is not tested because the scan has already
      // raised an error for a bad escape.
      lexer_read_hex (source_p + 2, 4, &code_unit);
      source_p += LEXER_UNICODE_ESCAPE_LENGTH;
    }
    else
    {
      source_p++;
    }

    if (code_unit > LIT_UTF8_1_BYTE_CODE_POINT_MAX)
    {
      return false;
    }
    buffer_p[i] = (lit_utf8_octet_t) code_unit;
  }
  return true;
}

// Scans one name from the current position. With check_keywords the token becomes a keyword where
// the word is one; without it every word is accepted as a name, as property names need. The name
// is only located here: entering it in the literal pool is a separate step,
// lexer_construct_literal_object.
extern "C" void
lexer_parse_identifier (parser_context_t *context_p, bool check_keywords)
{
  const lit_utf8_octet_t *ident_start_p = context_p->source_p;
  const lit_utf8_octet_t *source_p = ident_start_p;
  const lit_utf8_octet_t *source_end_p = context_p->source_end_p;
  uint32_t column = context_p->column;
  uint32_t length = 0;
  uint8_t has_escape = false;

  context_p->token.type = LEXER_LITERAL;
  context_p->token.strict_reserved = false;
  context_p->token.lit_location.type = LEXER_IDENT_LITERAL;
  context_p->token.lit_location.has_escape = false;

  while (source_p < source_end_p)
  {
    if (*source_p == LIT_CHAR_BACKSLASH)
    {
      lit_code_unit_t code_unit;

      has_escape = true;

      // The length test must come first: it covers both the read of the u and the four digits read
      // next.
      if (source_end_p - source_p < LEXER_UNICODE_ESCAPE_LENGTH || source_p[1] != LIT_CHAR_LOWERCASE_U)
      {
        parser_raise_error (context_p, PARSER_FAIL_INVALID_IDENT_ESCAPE);
      }

      code_unit = lexer_hex_to_character (context_p, source_p + 2, 4);

      if (length == 0)
      {
        if (!lit_char_is_identifier_start_character (code_unit))
        {
          parser_raise_error (context_p, PARSER_FAIL_INVALID_IDENT_START);
        }
      }
      else if (!lit_char_is_identifier_part_character (code_unit))
      {
        parser_raise_error (context_p, PARSER_FAIL_INVALID_IDENT_PART);
      }

      length += lit_char_get_utf8_length (code_unit);
      source_p += LEXER_UNICODE_ESCAPE_LENGTH;
      // The column follows the source as written, so an escape counts as six, while an unescaped
      // character of any byte size counts as one.
      column += LEXER_UNICODE_ESCAPE_LENGTH;
    }
    else
    {
      lit_utf8_byte_count_t size;

      if (!lexer_is_identifier_char (source_p, source_end_p, length == 0, &size))
      {
        break;
      }

      length += size;
      source_p += size;
      column++;
    }

    // Checked after each character, so the length passes the limit by no more than one character
    // before the scan stops.
    if (length > PARSER_MAXIMUM_IDENT_LENGTH)
    {
      parser_raise_error (context_p, PARSER_FAIL_IDENT_TOO_LONG);
    }
  }

  // Callers must already have seen a backslash or an identifier start here. With neither, nothing
  // would be consumed.
  ZORVY_ASSERT (length > 0);

  context_p->source_p = source_p;
  context_p->column = column;

  // The length is the decoded one, so an escaped spelling of a keyword also gets here, and the
  // decoded text fits the buffer.
  if (check_keywords && length >= LEXER_KEYWORD_MIN_LENGTH && length <= LEXER_KEYWORD_MAX_LENGTH)
  {
    /* An escaped word that spells a reserved word is still that word: it
     * cannot be an identifier, and escapes are not allowed in a keyword. */
    lit_utf8_octet_t decoded[LEXER_KEYWORD_MAX_LENGTH];
    const bool is_ascii = !has_escape || lexer_decode_ascii_identifier (ident_start_p, length, decoded);
    const lexer_token_type_t type =
      is_ascii ? lexer_find_keyword (has_escape ? decoded : ident_start_p, length) : LEXER_EOS;

    // Relies on the order of the token types: the words reserved only in strict mode come last in
    // the enumeration. Outside strict mode such a word stays an identifier and is only marked, so
    // that a caller can still refuse it.
    if (type >= LEXER_FIRST_STRICT_RESERVED_WORD)
    {
      if (context_p->status_flags & PARSER_STRICT_MODE)
      {
        parser_raise_error (context_p, PARSER_FAIL_STRICT_RESERVED);
      }
      context_p->token.strict_reserved = true;
    }
    else if (type != LEXER_EOS)
    {
      if (has_escape)
      {
        parser_raise_error (context_p, PARSER_FAIL_ESCAPED_KEYWORD);
      }
      context_p->token.type = (uint8_t) type;
      // Returns before the location is filled in, so after a keyword lit_location.char_p and
      // length must not be used.
      return;
    }
  }

  // The location points into the source, escapes included, while length is the decoded size.
  // Readers must therefore follow has_escape and not treat length as a source length.
  context_p->token.lit_location.char_p = ident_start_p;
  context_p->token.lit_location.length = length;
  context_p->token.lit_location.has_escape = has_escape;
}

/* ----------------------------------------------------------------- strings */

extern "C" void
lexer_parse_string (parser_context_t *context_p)
{
  // Scans a string or one part of a template, checking every escape and adding up the size of the
  // decoded text without storing it. lexer_decode_string later repeats the same walk into a buffer
  // of exactly that size, so a change to an escape rule must be made in both.
  const lit_utf8_octet_t *source_p = context_p->source_p;
  const lit_utf8_octet_t *source_end_p = context_p->source_end_p;
  const uint32_t start_line = context_p->line;
  const uint32_t start_column = context_p->column;
  uint32_t line = start_line;
  uint32_t column = start_column;
  uint32_t length = 0;
  uint8_t has_escape = false;
  // The character at the current position is the opening delimiter, so the caller must be standing
  // on a quote, a grave accent or the brace that ends a substitution.
  lit_utf8_octet_t str_end_character = source_p[0];

  if (str_end_character == LIT_CHAR_RIGHT_BRACE)
  {
    str_end_character = LIT_CHAR_GRAVE_ACCENT; /* a template part resumed after a substitution */
  }

  const bool is_template = (str_end_character == LIT_CHAR_GRAVE_ACCENT);
  const bool is_strict = (context_p->status_flags & PARSER_STRICT_MODE) != 0;

  source_p++;
  column++;

  // The location starts right after the delimiter. lexer_decode_string reads the byte before it to
  // learn which character ends the string.
  const lit_utf8_octet_t *string_start_p = source_p;

  while (true)
  {
    if (length > PARSER_MAXIMUM_STRING_LENGTH) /* one step adds at most 6, so 32 bits never wrap */
    {
      lexer_raise_error_at (context_p, PARSER_FAIL_STRING_TOO_LONG, start_line, start_column);
    }

    if (source_p >= source_end_p)
    {
      lexer_raise_error_at (context_p, PARSER_FAIL_UNTERMINATED_STRING, start_line, start_column);
    }

    lit_utf8_octet_t c = *source_p;

    if (c == str_end_character)
    {
      source_p++;
      column++;
      break;
    }

    // A template part ends at ${ as well as at the closing grave accent. Both characters are
    // consumed, so the substitution's expression comes next.
    if (is_template && c == LIT_CHAR_DOLLAR_SIGN && lexer_peek (source_p, source_end_p, 1) == LIT_CHAR_LEFT_BRACE)
    {
      source_p += 2;
      column += 2;
      break;
    }

    if (c == LIT_CHAR_BACKSLASH)
    {
      // Kept so that a bad escape is reported at its backslash and not at the character after it.
      const uint32_t escape_column = column;

      has_escape = true;
      source_p++;
      column++;

      if (source_p >= source_end_p)
      {
        lexer_raise_error_at (context_p, PARSER_FAIL_UNTERMINATED_STRING, start_line, start_column);
      }

      c = *source_p;

      // A backslash before a line break joins the lines: the source moves on but nothing is added
      // to length.
      if (c == LIT_CHAR_LF || c == LIT_CHAR_CR)
      {
        source_p++;
        if (c == LIT_CHAR_CR && source_p < source_end_p && *source_p == LIT_CHAR_LF)
        {
          source_p++;
        }
        line++;
        column = 1;
        continue;
      }

      if (lexer_is_line_separator (source_p, source_end_p))
      {
        source_p += 3;
        line++;
        column = 1;
        continue;
      }

      if (c >= LIT_CHAR_0 && c <= LIT_CHAR_7)
      {
        // \0 with no decimal digit after it is the NUL character and is allowed in strict mode
        // too. Any other digit escape, such as \01 or \08, goes on to the octal rules.
        if (c == LIT_CHAR_0 && !lexer_is_decimal_digit_at (source_p + 1, source_end_p))
        {
          source_p++;
          column++;
          length++;
          continue;
        }

        if (is_strict)
        {
          lexer_raise_error_at (context_p, PARSER_FAIL_OCTAL_ESCAPE_IN_STRICT, line, escape_column);
        }

        // The digit limit keeps the value within 255: \377 is 255, while \400 is read as \40, a
        // space, followed by the character 0.
        const uint32_t max_digits = (c <= LIT_CHAR_3) ? 3 : 2;
        uint32_t digits = 1;
        uint32_t value = (uint32_t) (c - LIT_CHAR_0);

        source_p++;
        column++;

        while (digits < max_digits && source_p < source_end_p && lit_char_is_octal_digit (*source_p))
        {
          value = value * 8 + (uint32_t) (*source_p - LIT_CHAR_0);
          digits++;
          source_p++;
          column++;
        }

        // Values from 128 to 255 take two bytes in CESU-8, so \377 adds 2 and \101, the letter A,
        // adds 1.
        length += (value > LIT_UTF8_1_BYTE_CODE_POINT_MAX) ? 2 : 1;
        continue;
      }

      if (c == LIT_CHAR_LOWERCASE_X || c == LIT_CHAR_LOWERCASE_U)
      {
        const int hex_length = (c == LIT_CHAR_LOWERCASE_X) ? 2 : 4;
        lit_code_unit_t code_unit;

        // source_p is on the x or u, so 1 + hex_length bytes must be left. With \x4 at the end of
        // the text, 2 bytes are left and 2 <= 2 stops the read.
        if (source_end_p - source_p <= hex_length || !lexer_read_hex (source_p + 1, hex_length, &code_unit))
        {
          lexer_raise_error_at (context_p, PARSER_FAIL_INVALID_HEX_ESCAPE, line, escape_column);
        }

        length += lit_char_get_utf8_length (code_unit);
        source_p += 1 + hex_length;
        column += 1 + (uint32_t) hex_length;
        continue;
      }

      /* Any other escaped character stands for itself, handled as an ordinary one below. */
    }
    else if (c == LIT_CHAR_LF || c == LIT_CHAR_CR)
    {
      // Only a template may run over several lines; in a quoted string an unescaped line break is
      // an error.
      if (!is_template)
      {
        lexer_raise_error_at (context_p, PARSER_FAIL_NEWLINE_IN_LITERAL, line, column);
      }

      source_p++;
      length++;
      if (c == LIT_CHAR_CR && source_p < source_end_p && *source_p == LIT_CHAR_LF)
      {
        source_p++;
        length++;
      }
      line++;
      column = 1;
      continue;
    }

    if (c <= LIT_UTF8_1_BYTE_CODE_POINT_MAX)
    {
      source_p++;
      length++;
      column = (c == LIT_CHAR_TAB) ? lexer_tab_column (column) : column + 1;
    }
    else
    {
      lit_utf8_byte_count_t size = lexer_char_size (source_p, source_end_p);

      if (size == 0)
      {
        lexer_raise_error_at (context_p, PARSER_FAIL_UNEXPECTED_CHARACTER, line, column);
      }

      if (size == 4)
      {
        length += LIT_CESU8_MAX_BYTES_IN_CODE_POINT; /* stored as a surrogate pair */
        // Set without any backslash present: the four source bytes differ from the six stored
        // ones, so the text has to go through the decoder and cannot be used in place.
        has_escape = true;
        column++;
      }
      else if (lexer_is_line_separator (source_p, source_end_p)) /* only an unescaped one gets here */
      {
        if (!is_template)
        {
          lexer_raise_error_at (context_p, PARSER_FAIL_NEWLINE_IN_LITERAL, line, column);
        }
        length += size;
        line++;
        column = 1;
      }
      else
      {
        length += size;
        column++;
      }
      source_p += size;
    }
  }

  if (length > PARSER_MAXIMUM_STRING_LENGTH)
  {
    lexer_raise_error_at (context_p, PARSER_FAIL_STRING_TOO_LONG, start_line, start_column);
  }

  // Nothing is entered in the pool here. A caller that needs the literal passes this location to
  // lexer_construct_literal_object.
  context_p->token.type = is_template ? LEXER_TEMPLATE_LITERAL : LEXER_LITERAL;
  context_p->token.lit_location.char_p = string_start_p;
  context_p->token.lit_location.length = length;
  context_p->token.lit_location.type = LEXER_STRING_LITERAL;
  context_p->token.lit_location.has_escape = has_escape;

  context_p->source_p = source_p;
  context_p->line = line;
  context_p->column = column;
}

/* ------------------------------------------------------------------ tokens */

/* An operator of one character, or, when the next one is second_a or second_b, of two. */
static lexer_token_type_t
lexer_choose_operator (const lit_utf8_octet_t *source_p,
                       const lit_utf8_octet_t *source_end_p,
                       lit_utf8_octet_t second_a,
                       lexer_token_type_t type_a,
                       lit_utf8_octet_t second_b,
                       lexer_token_type_t type_b,
                       lexer_token_type_t type_single,
                       uint32_t *length_p)
{
  // A zero second_b means that there is no second alternative. The tests for a zero next byte keep
  // such a byte from matching that placeholder and yielding LEXER_EOS.
  const lit_utf8_octet_t next = lexer_peek (source_p, source_end_p, 1);

  if (next != 0 && next == second_a)
  {
    *length_p = 2;
    return type_a;
  }
  if (next != 0 && next == second_b)
  {
    *length_p = 2;
    return type_b;
  }
  *length_p = 1;
  return type_single;
}

// Reads the next token from the current position. Names, numbers and strings go to their own
// scanners, which update the position themselves; the operators are matched here and advance it at
// the end.
extern "C" void
lexer_next_token (parser_context_t *context_p)
{
  lexer_skip_spaces (context_p);

  // Taken after the blanks are skipped, so errors raised with the token's position point at its
  // first character.
  context_p->token.line = context_p->line;
  context_p->token.column = context_p->column;

  const lit_utf8_octet_t *source_p = context_p->source_p;
  const lit_utf8_octet_t *source_end_p = context_p->source_end_p;

  if (source_p >= source_end_p)
  {
    context_p->token.type = LEXER_EOS;
    return;
  }

  const lit_utf8_octet_t c = source_p[0];

  // A backslash can start a token only as an escape in a name, so the identifier scanner takes it
  // and reports a bad one.
  if (c == LIT_CHAR_BACKSLASH || lexer_is_identifier_start_at (source_p, source_end_p))
  {
    lexer_parse_identifier (context_p, true);
    return;
  }

  // A dot starts a number only when a digit follows: .5 is a number, while a.b yields the dot as a
  // token of its own.
  if (lit_char_is_decimal_digit (c)
      || (c == LIT_CHAR_DOT && lit_char_is_decimal_digit (lexer_peek (source_p, source_end_p, 1))))
  {
    lexer_scan_numeric_literal (context_p);
    return;
  }

  if (c == LIT_CHAR_DOUBLE_QUOTE || c == LIT_CHAR_SINGLE_QUOTE || c == LIT_CHAR_GRAVE_ACCENT)
  {
    lexer_parse_string (context_p);
    return;
  }

  const lit_utf8_octet_t next = lexer_peek (source_p, source_end_p, 1);
  const lit_utf8_octet_t third = lexer_peek (source_p, source_end_p, 2);
  uint32_t length = 1;
  lexer_token_type_t type;

  switch (c)
  {
    case LIT_CHAR_LEFT_BRACE: type = LEXER_LEFT_BRACE; break;
    case LIT_CHAR_LEFT_PAREN: type = LEXER_LEFT_PAREN; break;
    case LIT_CHAR_LEFT_SQUARE: type = LEXER_LEFT_SQUARE; break;
    // Always a plain brace here. To resume a template after its substitution, lexer_parse_string
    // has to be called while the position is still on the brace.
    case LIT_CHAR_RIGHT_BRACE: type = LEXER_RIGHT_BRACE; break;
    case LIT_CHAR_RIGHT_PAREN: type = LEXER_RIGHT_PAREN; break;
    case LIT_CHAR_RIGHT_SQUARE: type = LEXER_RIGHT_SQUARE; break;
    case LIT_CHAR_SEMICOLON: type = LEXER_SEMICOLON; break;
    case LIT_CHAR_COMMA: type = LEXER_COMMA; break;
    case LIT_CHAR_COLON: type = LEXER_COLON; break;
    case LIT_CHAR_QUESTION: type = LEXER_QUESTION_MARK; break;
    case LIT_CHAR_TILDE: type = LEXER_BIT_NOT; break;
    case LIT_CHAR_DOT: type = LEXER_DOT; break;
    case LIT_CHAR_LESS_THAN:
    {
      // The operators starting with << are tried before <= and <, so that the longest one wins.
      if (next == LIT_CHAR_LESS_THAN)
      {
        length = (third == LIT_CHAR_EQUALS) ? 3 : 2;
        type = (length == 3) ? LEXER_ASSIGN_LEFT_SHIFT : LEXER_LEFT_SHIFT;
      }
      else
      {
        type = lexer_choose_operator (source_p, source_end_p, LIT_CHAR_EQUALS, LEXER_LESS_EQUAL, 0, LEXER_EOS,
                                      LEXER_LESS, &length);
      }
      break;
    }
    case LIT_CHAR_GREATER_THAN:
    {
      if (next == LIT_CHAR_GREATER_THAN)
      {
        if (third == LIT_CHAR_GREATER_THAN)
        {
          // Here the first three characters are known to match, so a fourth look-ahead separates
          // >>>= from >>>.
          length = (lexer_peek (source_p, source_end_p, 3) == LIT_CHAR_EQUALS) ? 4 : 3;
          type = (length == 4) ? LEXER_ASSIGN_UNS_RIGHT_SHIFT : LEXER_UNS_RIGHT_SHIFT;
        }
        else
        {
          length = (third == LIT_CHAR_EQUALS) ? 3 : 2;
          type = (length == 3) ? LEXER_ASSIGN_RIGHT_SHIFT : LEXER_RIGHT_SHIFT;
        }
      }
      else
      {
        type = lexer_choose_operator (source_p, source_end_p, LIT_CHAR_EQUALS, LEXER_GREATER_EQUAL, 0, LEXER_EOS,
                                      LEXER_GREATER, &length);
      }
      break;
    }
    case LIT_CHAR_EQUALS:
    {
      if (next == LIT_CHAR_EQUALS)
      {
        length = (third == LIT_CHAR_EQUALS) ? 3 : 2;
        type = (length == 3) ? LEXER_STRICT_EQUAL : LEXER_EQUAL;
      }
      else
      {
        type = lexer_choose_operator (source_p, source_end_p, LIT_CHAR_GREATER_THAN, LEXER_ARROW, 0, LEXER_EOS,
                                      LEXER_ASSIGN, &length);
      }
      break;
    }
    case LIT_CHAR_EXCLAMATION:
    {
      if (next == LIT_CHAR_EQUALS)
      {
        // Tells !== from !=. A lone exclamation mark keeps the length of 1 set before the switch.
        length = (third == LIT_CHAR_EQUALS) ? 3 : 2;
        type = (length == 3) ? LEXER_STRICT_NOT_EQUAL : LEXER_NOT_EQUAL;
      }
      else
      {
        type = LEXER_LOGICAL_NOT;
      }
      break;
    }
    case LIT_CHAR_PLUS:
    {
      type = lexer_choose_operator (source_p, source_end_p, LIT_CHAR_PLUS, LEXER_INCREASE, LIT_CHAR_EQUALS,
                                    LEXER_ASSIGN_ADD, LEXER_ADD, &length);
      break;
    }
    case LIT_CHAR_MINUS:
    {
      type = lexer_choose_operator (source_p, source_end_p, LIT_CHAR_MINUS, LEXER_DECREASE, LIT_CHAR_EQUALS,
                                    LEXER_ASSIGN_SUBTRACT, LEXER_SUBTRACT, &length);
      break;
    }
    case LIT_CHAR_ASTERISK:
    {
      type = lexer_choose_operator (source_p, source_end_p, LIT_CHAR_EQUALS, LEXER_ASSIGN_MULTIPLY, 0, LEXER_EOS,
                                    LEXER_MULTIPLY, &length);
      break;
    }
    // Comments are already gone, so a slash is a division or /= here. A parser that expects an
    // expression instead passes this token to lexer_construct_regexp_object, which reads it again
    // as a pattern.
    case LIT_CHAR_SLASH:
    {
      type = lexer_choose_operator (source_p, source_end_p, LIT_CHAR_EQUALS, LEXER_ASSIGN_DIVIDE, 0, LEXER_EOS,
                                    LEXER_DIVIDE, &length);
      break;
    }
    case LIT_CHAR_PERCENT:
    {
      type = lexer_choose_operator (source_p, source_end_p, LIT_CHAR_EQUALS, LEXER_ASSIGN_MODULO, 0, LEXER_EOS,
                                    LEXER_MODULO, &length);
      break;
    }
    case LIT_CHAR_AMPERSAND:
    {
      type = lexer_choose_operator (source_p, source_end_p, LIT_CHAR_AMPERSAND, LEXER_LOGICAL_AND, LIT_CHAR_EQUALS,
                                    LEXER_ASSIGN_BIT_AND, LEXER_BIT_AND, &length);
      break;
    }
    case LIT_CHAR_VLINE:
    {
      type = lexer_choose_operator (source_p, source_end_p, LIT_CHAR_VLINE, LEXER_LOGICAL_OR, LIT_CHAR_EQUALS,
                                    LEXER_ASSIGN_BIT_OR, LEXER_BIT_OR, &length);
      break;
    }
    case LIT_CHAR_CIRCUMFLEX:
    {
      type = lexer_choose_operator (source_p, source_end_p, LIT_CHAR_EQUALS, LEXER_ASSIGN_BIT_XOR, 0, LEXER_EOS,
                                    LEXER_BIT_XOR, &length);
      break;
    }
    default:
    {
      // Also reached for malformed bytes, which no earlier step accepted. The raise does not
      // return, so type is always set after the switch.
      parser_raise_error (context_p, PARSER_FAIL_UNEXPECTED_CHARACTER);
    }
  }

  context_p->token.type = (uint8_t) type;
  // Operators are ASCII, so length is both the byte count and the column count.
  context_p->source_p = source_p + length;
  context_p->column += length;
}

// Looks ahead for a colon without consuming it; the current token's type and location stay as they
// were. Calling it again gives the same answer.
extern "C" bool
lexer_check_colon (parser_context_t *context_p)
{
  lexer_skip_spaces (context_p);
  // Set after the skip, so that the next token read does not skip again and reset the newline flag
  // found here.
  context_p->token.flags |= LEXER_NO_SKIP_SPACES;

  return context_p->source_p < context_p->source_end_p && context_p->source_p[0] == LIT_CHAR_COLON;
}

// Looks at what follows without consuming it and reports a comma, a closing parenthesis or an
// arrow. LEXER_EOS stands for anything else, not only for the end of the text.
extern "C" lexer_token_type_t
lexer_check_arrow (parser_context_t *context_p)
{
  lexer_skip_spaces (context_p);
  context_p->token.flags |= LEXER_NO_SKIP_SPACES;

  const lit_utf8_octet_t *source_p = context_p->source_p;
  const lit_utf8_octet_t *source_end_p = context_p->source_end_p;

  if (source_p >= source_end_p)
  {
    return LEXER_EOS;
  }

  switch (source_p[0])
  {
    case LIT_CHAR_COMMA:
    {
      return LEXER_COMMA;
    }
    case LIT_CHAR_RIGHT_PAREN:
    {
      return LEXER_RIGHT_PAREN;
    }
    case LIT_CHAR_EQUALS:
    {
      // An arrow on a new line is not accepted. The newline flag is valid here because the skip
      // above has either just set it or left it from an earlier look-ahead.
      if (lexer_peek (source_p, source_end_p, 1) == LIT_CHAR_GREATER_THAN
          && !(context_p->token.flags & LEXER_WAS_NEWLINE))
      {
        return LEXER_ARROW;
      }
      return LEXER_EOS;
    }
    default:
    {
      return LEXER_EOS;
    }
  }
}

/* --------------------------------------------------- names in special places */

/* The decoded text of an identifier is "get" or "set" as written (no escapes). */
static bool
lexer_is_accessor_word (const lexer_lit_location_t *location_p, const char *word_p)
{
  // With no escapes the decoded length is also the source length, so three bytes can be compared
  // in place.
  return !location_p->has_escape && location_p->length == 3 && memcmp (location_p->char_p, word_p, 3) == 0;
}

/* After an identifier read in property-name position: "get" or "set" not followed by ":"
 * introduces an accessor. */
static bool
lexer_check_property_accessor (parser_context_t *context_p)
{
  // A cheap exit that leaves the blanks unskipped when the name cannot be get or set. An escaped
  // spelling is never an accessor.
  if (context_p->token.lit_location.length != 3 || context_p->token.lit_location.has_escape)
  {
    return false;
  }

  lexer_skip_spaces (context_p);
  context_p->token.flags |= LEXER_NO_SKIP_SPACES;

  // In { get: 1 } the word is an ordinary property name, whereas in { get x() {} } it introduces
  // an accessor.
  if (context_p->source_p >= context_p->source_end_p || context_p->source_p[0] == LIT_CHAR_COLON)
  {
    return false;
  }

  if (lexer_is_accessor_word (&context_p->token.lit_location, "get"))
  {
    context_p->token.type = LEXER_PROPERTY_GETTER;
    return true;
  }

  if (lexer_is_accessor_word (&context_p->token.lit_location, "set"))
  {
    context_p->token.type = LEXER_PROPERTY_SETTER;
    return true;
  }
  return false;
}

// The bounds test must stay first, since the other two read the source byte.
static inline bool
lexer_at_identifier_start (parser_context_t *context_p)
{
  return context_p->source_p < context_p->source_end_p
         && (context_p->source_p[0] == LIT_CHAR_BACKSLASH
             || lexer_is_identifier_start_at (context_p->source_p, context_p->source_end_p));
}

// Reads an identifier and enters it in the pool. LEXER_IDENT_LITERAL is for names of variables,
// where keywords are refused; LEXER_STRING_LITERAL is for property names, where they are allowed,
// as in a.if.
extern "C" void
lexer_expect_identifier (parser_context_t *context_p, uint8_t literal_type)
{
  ZORVY_ASSERT (literal_type == LEXER_STRING_LITERAL || literal_type == LEXER_IDENT_LITERAL);

  lexer_skip_spaces (context_p);
  context_p->token.line = context_p->line;
  context_p->token.column = context_p->column;

  if (lexer_at_identifier_start (context_p))
  {
    lexer_parse_identifier (context_p, literal_type != LEXER_STRING_LITERAL);

    // A keyword gives another token type and falls through to the error at the end.
    if (context_p->token.type == LEXER_LITERAL)
    {
      lexer_construct_literal_object (context_p, &context_p->token.lit_location, literal_type);
      context_p->token.lit_location.type = literal_type;

      if (literal_type == LEXER_IDENT_LITERAL && (context_p->status_flags & PARSER_STRICT_MODE))
      {
        // lit_object.type was set by the construct call just above, which compares the decoded
        // text, so an escaped spelling of eval is caught as well.
        if (context_p->lit_object.type == LEXER_LITERAL_OBJECT_EVAL)
        {
          parser_raise_error (context_p, PARSER_FAIL_EVAL_IN_STRICT);
        }
        if (context_p->lit_object.type == LEXER_LITERAL_OBJECT_ARGUMENTS)
        {
          parser_raise_error (context_p, PARSER_FAIL_ARGUMENTS_IN_STRICT);
        }
      }
      return;
    }
  }

  parser_raise_error (context_p, PARSER_FAIL_IDENTIFIER_EXPECTED);
}

// Reads a property name in an object literal and enters it in the pool. It may instead leave a get
// or set token, or the closing brace, both only when must_be_identifier is false. In those two
// cases lit_object is not updated.
extern "C" void
lexer_expect_object_literal_id (parser_context_t *context_p, bool must_be_identifier)
{
  lexer_skip_spaces (context_p);
  context_p->token.line = context_p->line;
  context_p->token.column = context_p->column;

  const lit_utf8_octet_t *source_p = context_p->source_p;
  const lit_utf8_octet_t *source_end_p = context_p->source_end_p;

  if (source_p < source_end_p)
  {
    const lit_utf8_octet_t c = source_p[0];

    if (lexer_at_identifier_start (context_p))
    {
      lexer_parse_identifier (context_p, false);

      // After get or set the accessor's own name is still unread, so the caller must ask for it,
      // and nothing is entered in the pool yet.
      if (!must_be_identifier && lexer_check_property_accessor (context_p))
      {
        return;
      }

      lexer_construct_literal_object (context_p, &context_p->token.lit_location, LEXER_STRING_LITERAL);
      context_p->token.lit_location.type = LEXER_STRING_LITERAL; /* the token names what was entered */
      return;
    }

    if (c == LIT_CHAR_DOUBLE_QUOTE || c == LIT_CHAR_SINGLE_QUOTE)
    {
      lexer_parse_string (context_p);
      lexer_construct_literal_object (context_p, &context_p->token.lit_location, LEXER_STRING_LITERAL);
      return;
    }

    if (lit_char_is_decimal_digit (c)
        || (c == LIT_CHAR_DOT && lit_char_is_decimal_digit (lexer_peek (source_p, source_end_p, 1))))
    {
      lexer_scan_numeric_literal (context_p);
      // The first false forbids the pushed form of small numbers, because a property name needs a
      // real literal record to refer to.
      lexer_construct_number_object (context_p, false, false);
      return;
    }

    if (c == LIT_CHAR_RIGHT_BRACE && !must_be_identifier)
    {
      context_p->token.type = LEXER_RIGHT_BRACE;
      context_p->source_p++;
      context_p->column++;
      return;
    }
  }

  parser_raise_error (context_p, PARSER_FAIL_PROPERTY_NAME_EXPECTED);
}

// Reads a name without entering it in the pool, and accepts keywords as names. With property_name
// it also accepts strings, numbers and a closing brace, and turns get and set into accessor
// tokens.
extern "C" void
lexer_scan_identifier (parser_context_t *context_p, bool property_name)
{
  lexer_skip_spaces (context_p);
  context_p->token.line = context_p->line;
  context_p->token.column = context_p->column;

  if (lexer_at_identifier_start (context_p))
  {
    lexer_parse_identifier (context_p, false);

    if (property_name)
    {
      lexer_check_property_accessor (context_p);
    }
    return;
  }

  if (property_name)
  {
    context_p->token.flags |= LEXER_NO_SKIP_SPACES; /* the blanks are skipped already */
    lexer_next_token (context_p);

    // Strings and numbers arrive as LEXER_LITERAL. A template has a type of its own and is
    // refused.
    if (context_p->token.type == LEXER_LITERAL || context_p->token.type == LEXER_RIGHT_BRACE)
    {
      return;
    }
  }

  parser_raise_error (context_p, PARSER_FAIL_IDENTIFIER_EXPECTED);
}

/* Reads the next character of an identifier text as UTF-8 bytes; returns the source bytes taken. */
static uint32_t
lexer_read_identifier_char (const lit_utf8_octet_t *src_p, lit_utf8_octet_t *dst_p, uint32_t *dst_size_p)
{
  // Serves raw and escaped text alike, so callers can walk both in step. The text must come from a
  // location made by lexer_parse_identifier, since there is no end pointer.
  if (*src_p == LIT_CHAR_BACKSLASH)
  {
    lit_code_unit_t code_unit = 0;

    lexer_read_hex (src_p + 2, 4, &code_unit); /* checked when the identifier was read */
    *dst_size_p = lit_char_to_utf8_bytes (dst_p, code_unit);
    return LEXER_UNICODE_ESCAPE_LENGTH;
  }

  const uint32_t size = lit_get_unicode_char_size_by_utf8_first_byte (*src_p);

  // Names contain no four-byte characters, so the three-byte buffers of the callers are large
  // enough.
  ZORVY_ASSERT (size >= 1 && size <= LIT_UTF8_MAX_BYTES_IN_CODE_UNIT);
  memcpy (dst_p, src_p, size);
  *dst_size_p = size;
  return size;
}

extern "C" bool
lexer_compare_identifier_to_current (parser_context_t *context_p, const lexer_lit_location_t *right_p)
{
  const lexer_lit_location_t *left_p = &context_p->token.lit_location;

  ZORVY_ASSERT (left_p->length > 0 && right_p->length > 0);

  if (left_p->length != right_p->length)
  {
    return false;
  }

  // Without escapes on either side the source bytes are the decoded text and can be compared
  // directly.
  if (!left_p->has_escape && !right_p->has_escape)
  {
    return memcmp (left_p->char_p, right_p->char_p, left_p->length) == 0;
  }

  const lit_utf8_octet_t *left_src_p = left_p->char_p;
  const lit_utf8_octet_t *right_src_p = right_p->char_p;
  uint32_t count = left_p->length;

  while (count > 0)
  {
    lit_utf8_octet_t left_bytes[LIT_UTF8_MAX_BYTES_IN_CODE_UNIT];
    lit_utf8_octet_t right_bytes[LIT_UTF8_MAX_BYTES_IN_CODE_UNIT];
    uint32_t left_size;
    uint32_t right_size;

    left_src_p += lexer_read_identifier_char (left_src_p, left_bytes, &left_size);
    right_src_p += lexer_read_identifier_char (right_src_p, right_bytes, &right_size);

    // The sizes are compared before the bytes, because only that many bytes of each buffer have
    // been written. The test against count keeps the subtraction below from wrapping.
    if (left_size != right_size || left_size > count || memcmp (left_bytes, right_bytes, left_size) != 0)
    {
      return false;
    }
    count -= left_size;
  }
  return true;
}

/* ----------------------------------------------------------- literal pool */

/* The stack buffer for decoded texts. */
#define LEXER_MAX_LITERAL_LOCAL_BUFFER_SIZE 48u

/* Decodes an identifier location: \uXXXX escapes become CESU-8 units. */
static void
lexer_decode_identifier (const lexer_lit_location_t *location_p, lit_utf8_octet_t *dst_p)
{
  const lit_utf8_octet_t *src_p = location_p->char_p;
  uint32_t written = 0;

  // The decoded length ends the loop; where the source ends is not stored. The buffer must hold
  // location_p->length bytes.
  while (written < location_p->length)
  {
    lit_utf8_octet_t bytes[LIT_UTF8_MAX_BYTES_IN_CODE_UNIT];
    uint32_t size;

    src_p += lexer_read_identifier_char (src_p, bytes, &size);
    ZORVY_ASSERT (written + size <= location_p->length);
    memcpy (dst_p + written, bytes, size);
    written += size;
  }

  ZORVY_ASSERT (written == location_p->length);
}

/* Decodes a string location into CESU-8 by the rules its scan counted with; returns the size. */
static uint32_t
lexer_decode_string (parser_context_t *context_p, const lexer_lit_location_t *location_p, lit_utf8_octet_t *dst_p)
{
  const lit_utf8_octet_t *src_p = location_p->char_p;
  const lit_utf8_octet_t *src_end_p = context_p->source_end_p;
  // The byte before the text is its delimiter, so this works only for a location that still points
  // into the source as lexer_parse_string left it.
  lit_utf8_octet_t str_end_character = src_p[-1];
  lit_utf8_octet_t *dst_start_p = dst_p;
  lit_utf8_octet_t *dst_end_p = dst_p + location_p->length;

  if (str_end_character == LIT_CHAR_RIGHT_BRACE)
  {
    str_end_character = LIT_CHAR_GRAVE_ACCENT;
  }

  const bool is_template = (str_end_character == LIT_CHAR_GRAVE_ACCENT);

  while (true)
  {
    ZORVY_ASSERT (src_p < src_end_p && dst_p <= dst_end_p);

    lit_utf8_octet_t c = *src_p;

    // Ends where the scan did. An escaped delimiter does not stop the loop, because the branch for
    // backslashes consumes it.
    if (c == str_end_character
        || (is_template && c == LIT_CHAR_DOLLAR_SIGN && lexer_peek (src_p, src_end_p, 1) == LIT_CHAR_LEFT_BRACE))
    {
      break;
    }

    if (c == LIT_CHAR_BACKSLASH)
    {
      src_p++;
      c = *src_p;

      if (c == LIT_CHAR_LF || c == LIT_CHAR_CR)
      {
        src_p++;
        if (c == LIT_CHAR_CR && src_p < src_end_p && *src_p == LIT_CHAR_LF)
        {
          src_p++;
        }
        continue;
      }

      if (lexer_is_line_separator (src_p, src_end_p))
      {
        src_p += 3;
        continue;
      }

      if (c >= LIT_CHAR_0 && c <= LIT_CHAR_7)
      {
        const uint32_t max_digits = (c <= LIT_CHAR_3) ? 3 : 2;
        uint32_t digits = 1;
        uint32_t value = (uint32_t) (c - LIT_CHAR_0);

        src_p++;

        // Keeps \0 alone when no decimal digit follows. For \08 the inner loop is entered but
        // stops at once, as 8 is not octal, so the result is again a single NUL.
        if (c != LIT_CHAR_0 || lexer_is_decimal_digit_at (src_p, src_end_p))
        {
          while (digits < max_digits && src_p < src_end_p && lit_char_is_octal_digit (*src_p))
          {
            value = value * 8 + (uint32_t) (*src_p - LIT_CHAR_0);
            digits++;
            src_p++;
          }
        }

        ZORVY_ASSERT (dst_p + lit_char_get_utf8_length ((lit_code_unit_t) value) <= dst_end_p);
        dst_p += lit_char_to_utf8_bytes (dst_p, (lit_code_unit_t) value);
        continue;
      }

      if (c == LIT_CHAR_LOWERCASE_X || c == LIT_CHAR_LOWERCASE_U)
      {
        const int hex_length = (c == LIT_CHAR_LOWERCASE_X) ? 2 : 4;
        lit_code_unit_t code_unit = 0;

        lexer_read_hex (src_p + 1, hex_length, &code_unit); /* checked by the scan */
        ZORVY_ASSERT (dst_p + lit_char_get_utf8_length (code_unit) <= dst_end_p);
        dst_p += lit_char_to_utf8_bytes (dst_p, code_unit);
        src_p += 1 + hex_length;
        continue;
      }

      // The scan counted these letters as ordinary one-byte characters. The control character
      // stored instead also takes one byte, so the length still agrees: \n counts 1 and writes 0A.
      lit_utf8_octet_t special = 0;

      switch (c)
      {
        case LIT_CHAR_LOWERCASE_B: special = 0x08; break;
        case LIT_CHAR_LOWERCASE_F: special = 0x0C; break;
        case LIT_CHAR_LOWERCASE_N: special = 0x0A; break;
        case LIT_CHAR_LOWERCASE_R: special = 0x0D; break;
        case LIT_CHAR_LOWERCASE_T: special = 0x09; break;
        case LIT_CHAR_LOWERCASE_V: special = 0x0B; break;
        default: break;
      }

      if (special != 0)
      {
        ZORVY_ASSERT (dst_p < dst_end_p);
        *dst_p++ = special;
        src_p++;
        continue;
      }
      /* Any other escaped character is copied as it stands. */
    }

    const lit_utf8_byte_count_t size = lexer_char_size (src_p, src_end_p);

    ZORVY_ASSERT (size > 0);

    if (size == 4)
    {
      lit_code_point32_t code_point;

      lit_read_code_point_from_utf8 (src_p, size, &code_point);
      ZORVY_ASSERT (dst_p + LIT_CESU8_MAX_BYTES_IN_CODE_POINT <= dst_end_p);
      // Four source bytes become a surrogate pair of 3 + 3 bytes, the 6 that the scan counted.
      dst_p += lit_code_point_to_cesu8 (code_point, dst_p);
    }
    else
    {
      ZORVY_ASSERT (dst_p + size <= dst_end_p);
      memcpy (dst_p, src_p, size);
      dst_p += size;
    }
    src_p += size;
  }

  return (uint32_t) (dst_p - dst_start_p);
}

/* A record appended at the end of the pool; the caller fills it at once. */
lexer_literal_t *
lexer_append_literal (parser_context_t *context_p)
{
  // Checked before appending, so a failure leaves the pool unchanged. The count is not raised
  // here: each caller does that after filling the record, and indexes depend on it matching the
  // list.
  if (context_p->literal_count >= PARSER_MAXIMUM_NUMBER_OF_LITERALS)
  {
    parser_raise_error (context_p, PARSER_FAIL_TOO_MANY_LITERALS);
  }

  return (lexer_literal_t *) parser_list_append (context_p, &context_p->literal_pool);
}

// Finds or adds the pool record for a scanned name or string and leaves it in lit_object with its
// index. literal_p->type says how the text was written and literal_type how it is stored, so a
// property name is decoded as an identifier but entered as a string.
extern "C" void
lexer_construct_literal_object (parser_context_t *context_p,
                                const lexer_lit_location_t *literal_p,
                                uint8_t literal_type)
{
  ZORVY_ASSERT (literal_p->type == LEXER_IDENT_LITERAL || literal_p->type == LEXER_STRING_LITERAL);
  ZORVY_ASSERT (context_p->allocated_buffer_p == NULL);

  const lit_utf8_octet_t *char_p = literal_p->char_p;
  const uint32_t length = literal_p->length;
  lit_utf8_octet_t local_byte_array[LEXER_MAX_LITERAL_LOCAL_BUFFER_SIZE];

  if (literal_p->has_escape)
  {
    lit_utf8_octet_t *destination_p = local_byte_array;

    // Texts of up to 48 bytes are decoded on the stack; one of 49 bytes gets a heap block. The
    // block is noted in the context at once, so that it is still reachable if a later step raises
    // an error.
    if (length > LEXER_MAX_LITERAL_LOCAL_BUFFER_SIZE)
    {
      destination_p = (lit_utf8_octet_t *) parser_malloc_local (context_p, length);
      context_p->allocated_buffer_p = destination_p;
      context_p->allocated_buffer_size = length;
    }

    if (literal_p->type == LEXER_IDENT_LITERAL)
    {
      lexer_decode_identifier (literal_p, destination_p);
    }
    else
    {
      const uint32_t decoded_length = lexer_decode_string (context_p, literal_p, destination_p);
      ZORVY_ASSERT (decoded_length == length);
    }

    char_p = destination_p;
  }

  parser_list_iterator_t literal_iterator;
  lexer_literal_t *literal_record_p;
  uint32_t literal_index = 0;

  parser_list_iterator_init (&context_p->literal_pool, &literal_iterator);

  while ((literal_record_p = (lexer_literal_t *) parser_list_iterator_next (&literal_iterator)) != NULL)
  {
    // Type and length are compared first, so memcmp is reached only when both texts have length
    // bytes. The same text can be in the pool twice, once as an identifier and once as a string.
    if (literal_record_p->type == literal_type && literal_record_p->length == length
        && memcmp (literal_record_p->u.char_p, char_p, length) == 0)
    {
      // The name is in use again, so an existing record may no longer count as unused.
      literal_record_p->status_flags &= (uint8_t) ~LEXER_FLAG_UNUSED_IDENT;
      break;
    }
    literal_index++;
  }

  if (literal_record_p == NULL)
  {
    ZORVY_ASSERT (literal_index == context_p->literal_count);

    literal_record_p = lexer_append_literal (context_p);
    literal_record_p->length = length;
    literal_record_p->prop.index = 0;
    literal_record_p->type = literal_type;

    // Decoded text needs a copy that belongs to the record, since the stack buffer ends with this
    // call. A text that decodes to nothing, such as a lone line continuation, needs no block.
    if (literal_p->has_escape && length > 0)
    {
      lit_utf8_octet_t *text_p = context_p->allocated_buffer_p;

      if (text_p != NULL)
      {
        context_p->allocated_buffer_p = NULL; /* a long text is kept in the block it was decoded into */
      }
      else
      {
        text_p = (lit_utf8_octet_t *) zmem_heap_alloc_block (length);
        memcpy (text_p, char_p, length);
      }
      literal_record_p->u.char_p = text_p;
      literal_record_p->status_flags = 0;
    }
    else
    {
      literal_record_p->u.char_p = literal_p->char_p; /* the source text, or nothing at all */
      // The record borrows the source text, so that text must stay in place for as long as the
      // record is used.
      literal_record_p->status_flags = LEXER_FLAG_SOURCE_PTR;
    }

    context_p->literal_count++;
  }

  context_p->lit_object.literal_p = literal_record_p;
  context_p->lit_object.index = (uint16_t) literal_index;
  context_p->lit_object.type = LEXER_LITERAL_OBJECT_ANY;

  // Only identifiers get this treatment. The string "eval" or a property named arguments stays
  // LEXER_LITERAL_OBJECT_ANY and changes no flags.
  if (literal_type == LEXER_IDENT_LITERAL)
  {
    if (length == 4 && memcmp (char_p, "eval", 4) == 0)
    {
      context_p->lit_object.type = LEXER_LITERAL_OBJECT_EVAL;
    }
    else if (length == 9 && memcmp (char_p, "arguments", 9) == 0)
    {
      context_p->lit_object.type = LEXER_LITERAL_OBJECT_ARGUMENTS;
    }

    if (context_p->status_flags & PARSER_INSIDE_WITH)
    {
      literal_record_p->status_flags |= LEXER_FLAG_NO_REG_STORE;
    }

    // Using the name arguments makes the function need its arguments object and a lexical
    // environment, unless the context rules the object out. The variable itself is then kept out
    // of registers.
    if (context_p->lit_object.type == LEXER_LITERAL_OBJECT_ARGUMENTS
        && !(context_p->status_flags & PARSER_NO_ARGUMENTS_OBJECT))
    {
      context_p->status_flags |= PARSER_NEEDS_ARGUMENTS_OBJECT | PARSER_NEEDS_LEXICAL_ENV;
      literal_record_p->status_flags |= LEXER_FLAG_NO_REG_STORE;
    }
  }

  // Reached with a block only when an existing record matched. A new record has taken the block
  // over and cleared the pointer, so it is not freed twice.
  if (context_p->allocated_buffer_p != NULL)
  {
    parser_free_local (context_p->allocated_buffer_p, context_p->allocated_buffer_size);
    context_p->allocated_buffer_p = NULL;
  }
}

// Reserves a pool entry, parses the nested function and stores its byte code there. Function
// literals are never shared: each call adds a record, and its index is returned instead of being
// put in lit_object.
extern "C" uint16_t
lexer_construct_function_object (parser_context_t *context_p, uint32_t extra_status_flags)
{
  lexer_literal_t *literal_p = lexer_append_literal (context_p);
  // Read before the count is raised, so it is the index of the record just appended.
  const uint16_t result_index = context_p->literal_count;

  /* Nothing to free if the nested function fails. */
  literal_p->u.bytecode_p = NULL;
  literal_p->length = 0;
  literal_p->prop.index = 0;
  literal_p->type = LEXER_UNUSED_LITERAL;
  literal_p->status_flags = 0;
  context_p->literal_count++;

  // A with statement around any enclosing function still affects how names resolve, so the mark is
  // handed down through every level of nesting.
  if (context_p->status_flags & (PARSER_INSIDE_WITH | PARSER_OUTER_WITH))
  {
    extra_status_flags |= PARSER_OUTER_WITH;
  }

  ecma_compiled_code_t *compiled_code_p;

  if (extra_status_flags & PARSER_IS_ARROW_FUNCTION)
  {
    compiled_code_p = parser_parse_arrow_function (context_p, extra_status_flags);
  }
  else
  {
    compiled_code_p = parser_parse_function (context_p, extra_status_flags);
  }

  // literal_p is held across the nested parse, so records must not move in memory while the pool
  // is in use. The type changes only now that there is byte code to own.
  literal_p->u.bytecode_p = compiled_code_p;
  literal_p->type = LEXER_FUNCTION_LITERAL;
  return result_index;
}

/* Regexp flag bits, shared with the regexp compiler and the matcher. */
#define LEXER_RE_FLAG_GLOBAL_SEARCH 0x2u
// Each flag must stay a single bit, because the loop that reads the flags tests and combines them
// with bit operations.
#define LEXER_RE_FLAG_CASE_FOLD 0x4u
#define LEXER_RE_FLAG_LINE_ANCHORS 0x8u

// Reads a regexp literal whose first slash was already taken as a division token, compiles the
// pattern and adds a pool record for it. With parse_only it just moves past the literal, adds
// nothing and leaves the token as it was.
extern "C" void
lexer_construct_regexp_object (parser_context_t *context_p, bool parse_only)
{
  ZORVY_ASSERT (context_p->token.type == LEXER_DIVIDE || context_p->token.type == LEXER_ASSIGN_DIVIDE);

  const lit_utf8_octet_t *source_p = context_p->source_p;
  const lit_utf8_octet_t *source_end_p = context_p->source_end_p;
  uint32_t line = context_p->line;
  uint32_t column = context_p->column;
  bool in_class = false;

  if (context_p->token.type == LEXER_ASSIGN_DIVIDE)
  {
    source_p--; /* the "=" is the pattern's first character */
    column--;
  }

  const lit_utf8_octet_t *regex_start_p = source_p;

  while (true)
  {
    if (source_p >= source_end_p)
    {
      parser_raise_error (context_p, PARSER_FAIL_UNTERMINATED_REGEXP);
    }

    const lit_utf8_octet_t c = *source_p;

    // A slash inside a character class belongs to the pattern: in /[/]/ the second slash does not
    // end it.
    if (c == LIT_CHAR_SLASH && !in_class)
    {
      break;
    }

    if (c == LIT_CHAR_LF || c == LIT_CHAR_CR || lexer_is_line_separator (source_p, source_end_p))
    {
      parser_raise_error (context_p, PARSER_FAIL_NEWLINE_IN_LITERAL);
    }

    if (c == LIT_CHAR_BACKSLASH)
    {
      source_p++;
      column++;

      if (source_p >= source_end_p)
      {
        parser_raise_error (context_p, PARSER_FAIL_UNTERMINATED_REGEXP);
      }

      // The pair is taken together so that \/ does not end the pattern and \] does not close a
      // class. Anything else after the backslash goes through the loop again, where line breaks
      // and malformed bytes are refused.
      if (*source_p >= LIT_CHAR_SP && *source_p < 0x7F) /* printable ASCII: taken with the backslash */
      {
        source_p++;
        column++;
      }
      continue;
    }

    if (c == LIT_CHAR_LEFT_SQUARE)
    {
      in_class = true;
    }
    else if (c == LIT_CHAR_RIGHT_SQUARE)
    {
      in_class = false;
    }

    if (c <= LIT_UTF8_1_BYTE_CODE_POINT_MAX) /* NUL included, as in a comment */
    {
      source_p++;
      column = (c == LIT_CHAR_TAB) ? lexer_tab_column (column) : column + 1;
      continue;
    }

    const lit_utf8_byte_count_t size = lexer_char_size (source_p, source_end_p);

    if (size == 0)
    {
      lexer_raise_error_at (context_p, PARSER_FAIL_UNEXPECTED_CHARACTER, line, column);
    }

    source_p += size;
    column++;
  }

  // Counted in source bytes, without either slash. Escapes are left as written for the regexp
  // compiler.
  const size_t pattern_length = (size_t) (source_p - regex_start_p);
  uint32_t current_flags = 0;

  source_p++;
  column++;

  while (source_p < source_end_p)
  {
    uint32_t flag;

    switch (*source_p)
    {
      case LIT_CHAR_LOWERCASE_G: flag = LEXER_RE_FLAG_GLOBAL_SEARCH; break;
      case LIT_CHAR_LOWERCASE_I: flag = LEXER_RE_FLAG_CASE_FOLD; break;
      case LIT_CHAR_LOWERCASE_M: flag = LEXER_RE_FLAG_LINE_ANCHORS; break;
      default: flag = 0; break;
    }

    if (flag == 0)
    {
      break;
    }

    // Each flag may appear once: gi is accepted and gg is an error.
    if (current_flags & flag)
    {
      parser_raise_error (context_p, PARSER_FAIL_DUPLICATED_REGEXP_FLAG);
    }

    current_flags |= flag;
    source_p++;
    column++;
  }

  if (source_p < source_end_p)
  {
    lit_utf8_byte_count_t size;

    // An identifier character right after the flags is taken as an unknown flag, so /a/gx fails
    // instead of yielding a separate name x.
    if (*source_p == LIT_CHAR_BACKSLASH || lexer_is_identifier_char (source_p, source_end_p, false, &size))
    {
      parser_raise_error (context_p, PARSER_FAIL_UNKNOWN_REGEXP_FLAG);
    }
  }

  // Stored before the parse_only exit, because a caller that only scans must also continue after
  // the flags.
  context_p->source_p = source_p;
  context_p->line = line;
  context_p->column = column;

  if (pattern_length > PARSER_MAXIMUM_REGEXP_LENGTH)
  {
    parser_raise_error (context_p, PARSER_FAIL_REGEXP_TOO_LONG);
  }

  if (parse_only)
  {
    return;
  }

  lexer_literal_t *literal_p = lexer_append_literal (context_p);

  literal_p->u.bytecode_p = NULL;
  literal_p->length = (uint32_t) pattern_length;
  literal_p->prop.index = 0;
  // As with functions, the record owns nothing until compilation has succeeded, so an error raised
  // in between leaves nothing in it to release.
  literal_p->type = LEXER_UNUSED_LITERAL;
  literal_p->status_flags = 0;
  context_p->literal_count++;

  ecma_string_t *pattern_str_p;

  // The engine's strings are CESU-8. A pattern without four-byte characters can be used as it is;
  // one with them is converted, provided that it is valid UTF-8.
  if (lit_is_valid_cesu8_string (regex_start_p, (lit_utf8_byte_count_t) pattern_length))
  {
    pattern_str_p = ecma_new_ecma_string_from_utf8 (regex_start_p, (lit_utf8_byte_count_t) pattern_length);
  }
  else if (lit_is_valid_utf8_string (regex_start_p, (lit_utf8_byte_count_t) pattern_length))
  {
    pattern_str_p =
      ecma_new_ecma_string_from_utf8_converted_to_cesu8 (regex_start_p, (lit_utf8_byte_count_t) pattern_length);
  }
  else
  {
    /* A pattern that mixes four-byte characters with surrogate halves is neither form. */
    parser_raise_error (context_p, PARSER_FAIL_INVALID_REGEXP);
  }

  const re_compiled_code_t *re_bytecode_p = NULL;
  const ecma_value_t completion = re_compile_bytecode (&re_bytecode_p, pattern_str_p, (uint16_t) current_flags);
  // Released before the result is examined, so the success and failure paths both drop the
  // reference.
  ecma_deref_ecma_string (pattern_str_p);

  if (ecma_is_value_error_mark (completion))
  {
    /* The compile error takes the place of the regexp's own error. */
    ecma_free_value (ZORVY_CONTEXT (ecma_pending_error_value));
    // Cleared after the free so that no reference to the released error value is left behind when
    // the parser raises its own.
    ZORVY_CONTEXT (ecma_pending_error_value) = ECMA_VALUE_UNDEFINED;
    parser_raise_error (context_p, PARSER_FAIL_INVALID_REGEXP);
  }

  literal_p->u.bytecode_p = (ecma_compiled_code_t *) &re_bytecode_p->header;
  literal_p->type = LEXER_REGEXP_LITERAL;

  context_p->token.type = LEXER_LITERAL;
  context_p->token.lit_location.type = LEXER_REGEXP_LITERAL;
  context_p->lit_object.literal_p = literal_p;
  // No record was added since the one above, so the last index is this regexp's. Equal patterns
  // are not merged: each literal gets a record of its own.
  context_p->lit_object.index = (uint16_t) (context_p->literal_count - 1);
  context_p->lit_object.type = LEXER_LITERAL_OBJECT_ANY;
}
