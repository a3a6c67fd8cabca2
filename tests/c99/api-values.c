/* Values at the interface: kinds, the error flag, conversions, creation, host text and string copies. */
#include "c99-test.h"

/* Test a kind question of every kind of value, plain and behind the error flag. */
static void
test_kinds_look_through_the_flag (void)
{
  zorvy_init (ZORVY_START_PLAIN);

  /* The order must match kinds below, which is indexed in step. The seventh entry has no kind
     there, because creating a function from a null handler fails. */
  const zorvy_api_value_t values[] = {
    zorvy_create_undefined (), zorvy_create_null (),     zorvy_create_boolean (true), zorvy_create_number (1.5),
    c99_string ("s"),          zorvy_create_object (),   zorvy_create_external_function (NULL),
  };
  const zorvy_value_kind_t kinds[] = {
    ZORVY_KIND_UNDEFINED, ZORVY_KIND_NULL, ZORVY_KIND_BOOLEAN, ZORVY_KIND_NUMBER, ZORVY_KIND_STRING, ZORVY_KIND_OBJECT,
  };

  /* A null handler is refused: the last value is an error value holding a TypeError. */
  CHECK_EQ (c99_error_kind (values[6]), ZORVY_ERROR_KIND_TYPE);

  /* The bound comes from kinds, so the error value at index 6 stays out of the loop. */
  for (size_t i = 0; i < sizeof (kinds) / sizeof (kinds[0]); i++)
  {
    /* The flag goes on a second handle, so values[i] stays plain for the comparison and both
       handles need a release. */
    zorvy_api_value_t flagged = zorvy_acquire_value (values[i]);
    zorvy_value_set_error_flag (&flagged);

    CHECK (zorvy_value_has_error_flag (flagged) && !zorvy_value_has_abort_flag (flagged));
    CHECK_EQ (zorvy_value_get_type (values[i]), kinds[i]);
    CHECK_EQ (zorvy_value_get_type (flagged), kinds[i]);
    CHECK_EQ (zorvy_value_is_undefined (flagged), kinds[i] == ZORVY_KIND_UNDEFINED);
    CHECK_EQ (zorvy_value_is_null (flagged), kinds[i] == ZORVY_KIND_NULL);
    CHECK_EQ (zorvy_value_is_boolean (flagged), kinds[i] == ZORVY_KIND_BOOLEAN);
    CHECK_EQ (zorvy_value_is_number (flagged), kinds[i] == ZORVY_KIND_NUMBER);
    CHECK_EQ (zorvy_value_is_string (flagged), kinds[i] == ZORVY_KIND_STRING);
    CHECK_EQ (zorvy_value_is_object (flagged), kinds[i] == ZORVY_KIND_OBJECT);
    /* The object in the list is a plain one, so these narrower questions are false for all six
       kinds. */
    CHECK (!zorvy_value_is_function (flagged) && !zorvy_value_is_array (flagged) && !zorvy_value_is_promise (flagged));

    /* Conversions take values as data and refuse the flag. */
    const zorvy_api_value_t conversions[] = {
      zorvy_value_to_number (flagged),
      zorvy_value_to_object (flagged),
      zorvy_value_to_primitive (flagged),
      zorvy_value_to_string (flagged),
    };
    for (size_t j = 0; j < sizeof (conversions) / sizeof (conversions[0]); j++)
    {
      CHECK_EQ (c99_error_kind (conversions[j]), ZORVY_ERROR_KIND_TYPE);
      zorvy_release_value (conversions[j]);
    }

    /* The boolean conversion has no error result. A flagged value gives false, even for true, 1.5
       or an object, which would be true without the flag. */
    const zorvy_api_value_t boolean = zorvy_value_to_boolean (flagged);
    CHECK (zorvy_value_is_boolean (boolean) && !zorvy_get_boolean_value (boolean));

    zorvy_release_value (flagged);
  }

  CHECK (zorvy_get_number_value (values[3]) == 1.5);
  /* The getters do not convert: a string read as a number gives 0, and the number 1.5 read as a
     boolean gives false. */
  CHECK (zorvy_get_number_value (values[4]) == 0);
  CHECK (zorvy_get_boolean_value (values[2]) && !zorvy_get_boolean_value (values[3]));

  /* This loop covers all seven entries, since the error value also holds a reference. */
  for (size_t i = 0; i < sizeof (values) / sizeof (values[0]); i++)
  {
    zorvy_release_value (values[i]);
  }
  zorvy_cleanup ();
}

static void
test_numbers (void)
{
  zorvy_init (ZORVY_START_PLAIN);

  const zorvy_api_value_t five = zorvy_create_number (5.0);
  CHECK_EQ (five, 5 << 4); /* the direct integer word */
  CHECK (zorvy_value_is_number (five) && zorvy_value_get_type (five) == ZORVY_KIND_NUMBER);

  const zorvy_api_value_t nan = zorvy_create_number_nan ();
  const zorvy_api_value_t minus_inf = zorvy_create_number_infinity (true);
  const zorvy_api_value_t plus_inf = zorvy_create_number_infinity (false);
  const zorvy_float_num_t nan_number = zorvy_get_number_value (nan);

  /* NaN is the one number that differs from itself, so the comparison needs no math library. */
  CHECK (zorvy_value_is_number (nan) && nan_number != nan_number);
  /* Infinity times 0 is NaN, which is unequal to 0, while any finite number times 0 equals 0. This
     tells an infinity from a merely huge number. */
  CHECK (zorvy_get_number_value (minus_inf) < 0 && zorvy_get_number_value (minus_inf) * 0 != 0);
  CHECK (zorvy_get_number_value (plus_inf) > 0 && zorvy_get_number_value (plus_inf) * 0 != 0);

  const zorvy_api_value_t text = zorvy_value_to_string (minus_inf);
  CHECK (C99_IS_STRING (text, "-Infinity"));

  const zorvy_api_value_t digits = c99_string (" 12 ");
  const zorvy_api_value_t twelve = zorvy_value_to_number (digits);
  /* The conversion follows the language, which skips white space around the digits. */
  CHECK (zorvy_get_number_value (twelve) == 12);

  /* A boxed number copied is a second box, released on its own. */
  const zorvy_api_value_t half = zorvy_create_number (0.5);
  const zorvy_api_value_t half_copy = zorvy_acquire_value (half);
  /* The first box goes before the copy is read, so a copy that shared it would be reading freed
     memory. That is also why half is missing from the release list below. */
  zorvy_release_value (half);
  CHECK (zorvy_get_number_value (half_copy) == 0.5);

  const zorvy_api_value_t released[] = { five, nan, minus_inf, plus_inf, text, digits, twelve, half_copy };
  for (size_t i = 0; i < sizeof (released) / sizeof (released[0]); i++)
  {
    zorvy_release_value (released[i]);
  }
  zorvy_cleanup ();
}

static void
test_error_flags (void)
{
  zorvy_init (ZORVY_START_PLAIN);

  zorvy_api_value_t error = zorvy_create_error (ZORVY_ERROR_KIND_TYPE, C99_TEXT ("bad thing"));
  /* A created error arrives with its flag already set, ready to be returned as a throw. */
  CHECK (zorvy_value_has_error_flag (error) && !zorvy_value_has_abort_flag (error));
  CHECK (zorvy_value_is_object (error));
  CHECK_EQ (zorvy_get_error_type (error), ZORVY_ERROR_KIND_TYPE);

  zorvy_value_set_abort_flag (&error);
  /* An abort also counts as an error, so code that must tell the two apart has to ask for the
     abort flag. */
  CHECK (zorvy_value_has_error_flag (error) && zorvy_value_has_abort_flag (error));
  zorvy_value_set_abort_flag (&error); /* already an abort: unchanged */
  CHECK (zorvy_value_has_abort_flag (error));

  /* Setting the error flag on an abort turns it back into an ordinary error. */
  zorvy_value_set_error_flag (&error);
  CHECK (zorvy_value_has_error_flag (error) && !zorvy_value_has_abort_flag (error));

  /* A second handle of the record: clearing one leaves the other flagged. */
  zorvy_api_value_t copy = zorvy_acquire_value (error);
  zorvy_value_clear_error_flag (&copy);
  CHECK (!zorvy_value_has_error_flag (copy) && zorvy_value_has_error_flag (error));

  zorvy_value_clear_error_flag (&error);
  CHECK (!zorvy_value_has_error_flag (error) && zorvy_value_is_object (error));
  CHECK_EQ (zorvy_get_error_type (error), ZORVY_ERROR_KIND_TYPE);
  zorvy_value_clear_error_flag (&error); /* no flag: nothing happens */
  /* With the flag gone from both handles, the words are equal because they name the same object. */
  CHECK (error == copy);

  const zorvy_api_value_t message_name = c99_string ("message");
  const zorvy_api_value_t message = zorvy_get_property (error, message_name);
  CHECK (C99_IS_STRING (message, "bad thing"));

  /* Even without a flag to remove, the result is a reference of its own. It equals error, yet both
     are in the release list. */
  zorvy_api_value_t unwrapped = zorvy_get_value_without_error_flag (error);
  CHECK (unwrapped == error);

  const zorvy_api_value_t released[] = { error, copy, message, unwrapped };
  for (size_t i = 0; i < sizeof (released) / sizeof (released[0]); i++)
  {
    zorvy_release_value (released[i]);
  }

  /* Each kind maps to its own prototype; kinds outside 1..7 and null messages. */
  for (int kind = ZORVY_ERROR_KIND_COMMON; kind <= ZORVY_ERROR_KIND_URI; kind++)
  {
    const zorvy_api_value_t value = zorvy_create_error_sz ((zorvy_error_kind_t) kind, C99_TEXT ("m"), 1);
    CHECK_EQ (c99_error_kind (value), kind);
    zorvy_release_value (value);
  }

  const zorvy_api_value_t refused[] = {
    zorvy_create_error (ZORVY_ERROR_KIND_NONE, C99_TEXT ("m")),
    zorvy_create_error ((zorvy_error_kind_t) 8, C99_TEXT ("m")),
  };
  /* Neither call makes an error of the kind asked for; the TypeError reports the bad argument
     itself. */
  CHECK_EQ (c99_error_kind (refused[0]), ZORVY_ERROR_KIND_TYPE);
  CHECK_EQ (c99_error_kind (refused[1]), ZORVY_ERROR_KIND_TYPE);
  zorvy_release_value (refused[0]);
  zorvy_release_value (refused[1]);

  const zorvy_api_value_t silent = zorvy_create_error_sz (ZORVY_ERROR_KIND_RANGE, NULL, 5);
  /* The question is about an own property because Error.prototype has a message too, so an
     ordinary lookup would find the inherited one. The size 5 is ignored when the text is null. */
  const zorvy_api_value_t own_message = zorvy_has_own_property (silent, message_name);
  CHECK (zorvy_value_is_boolean (own_message) && !zorvy_get_boolean_value (own_message));
  zorvy_release_value (silent);
  zorvy_release_value (message_name);

  /* Plain values wrapped and unwrapped. */
  zorvy_api_value_t number = zorvy_create_number (7);
  zorvy_value_set_abort_flag (&number);
  /* The flag can wrap any value, not just error objects. The number is read through it, and the
     error type is NONE because 7 is no error object. */
  CHECK (zorvy_value_has_abort_flag (number) && zorvy_get_number_value (number) == 7);
  CHECK_EQ (zorvy_get_error_type (number), ZORVY_ERROR_KIND_NONE);
  zorvy_value_clear_error_flag (&number);
  /* Clearing the flag gives back the direct word, 7 << 4 = 112. */
  CHECK_EQ (number, 7 << 4);

  zorvy_cleanup ();
}

/* A host function that throws what its native handle says, the way host code throws. */
static zorvy_api_value_t
throwing_to_string (const zorvy_api_value_t function_obj,
                    const zorvy_api_value_t this_val,
                    const zorvy_api_value_t args_p[],
                    const zorvy_length_t args_count)
{
  (void) function_obj;
  (void) this_val;
  (void) args_p;
  (void) args_count;

  /* A host function throws by returning an error value. It does not release that value, which goes
     out to the caller. */
  return zorvy_create_error (ZORVY_ERROR_KIND_RANGE, C99_TEXT ("no text"));
}

static void
test_conversions (void)
{
  zorvy_init (ZORVY_START_PLAIN);

  const zorvy_api_value_t object = zorvy_create_object ();
  const zorvy_api_value_t text = zorvy_value_to_string (object);
  CHECK (C99_IS_STRING (text, "[object Object]"));

  /* A conversion that throws returns what was thrown. */
  const zorvy_api_value_t to_string_name = c99_string ("toString");
  const zorvy_api_value_t thrower = zorvy_create_external_function (throwing_to_string);
  /* The result of the set is a value too and is released at once. The own property now hides the
     inherited toString, and thrower keeps its own handle until the end. */
  zorvy_release_value (zorvy_set_property (object, to_string_name, thrower));

  const zorvy_api_value_t thrown = zorvy_value_to_string (object);
  /* The RangeError comes from the handler, so it cannot be mistaken for the TypeError that a
     flagged argument would give. */
  CHECK_EQ (c99_error_kind (thrown), ZORVY_ERROR_KIND_RANGE);
  CHECK (!zorvy_value_has_abort_flag (thrown));

  const zorvy_api_value_t primitive = zorvy_value_to_primitive (object);
  /* For a plain object valueOf returns the object itself, so the conversion goes on to toString
     and meets the same throw. */
  CHECK_EQ (c99_error_kind (primitive), ZORVY_ERROR_KIND_RANGE);

  /* Undefined has no object form, so the language asks for a TypeError here, while the boolean
     below gets a wrapper object. */
  const zorvy_api_value_t undefined_object = zorvy_value_to_object (zorvy_create_undefined ());
  CHECK_EQ (c99_error_kind (undefined_object), ZORVY_ERROR_KIND_TYPE);

  const zorvy_api_value_t wrapper = zorvy_value_to_object (zorvy_create_boolean (true));
  CHECK (zorvy_value_is_object (wrapper) && !zorvy_value_has_error_flag (wrapper));

  const zorvy_api_value_t truthy = zorvy_value_to_boolean (text);
  /* The text was made before toString was replaced. It is not empty, so it converts to true. */
  CHECK (zorvy_get_boolean_value (truthy));

  const zorvy_api_value_t released[] = { object, text, to_string_name, thrower, thrown, primitive, undefined_object,
                                         wrapper,  truthy };
  for (size_t i = 0; i < sizeof (released) / sizeof (released[0]); i++)
  {
    zorvy_release_value (released[i]);
  }
  zorvy_cleanup ();
}

/* One host text for each creator, and the UTF-8 bytes of the string it must make. */
typedef struct
{
  const char *input_p;
  size_t input_size;
  int is_utf8;
  /* The expected bytes are UTF-8 for both creators, so a pair given as six CESU-8 bytes is listed
     here as its four-byte form. */
  const char *expected_p;
  size_t expected_size;
} text_case_t;

/* Taking 1 from sizeof drops the closing zero. Both texts must be string literals, since sizeof a
   pointer would give the size of the pointer. */
#define TEXT_CASE(input, is_utf8, expected) { input, sizeof (input) - 1, is_utf8, expected, sizeof (expected) - 1 }

static void
test_host_text (void)
{
  /* Bytes that form no valid sequence become U+FFFD, which is ef bf bd, one for each byte. The
     cut-off pair e2 82 therefore gives two replacements, and f4 90 80 80 gives four. */
  static const text_case_t cases[] = {
    TEXT_CASE ("plain", 0, "plain"),
    TEXT_CASE ("\xc3\xa9t\xc3\xa9", 0, "\xc3\xa9t\xc3\xa9"),
    TEXT_CASE ("\xf0\x9f\x98\x80", 1, "\xf0\x9f\x98\x80"), /* one character above U+FFFF */
    TEXT_CASE ("\xed\xa0\xbd\xed\xb8\x80", 0, "\xf0\x9f\x98\x80"), /* the same as CESU-8 */
    /* CESU-8 has no four-byte forms */
    TEXT_CASE ("\xf0\x9f\x98\x80", 0, "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"),
    TEXT_CASE ("a\xc0\x80z", 0, "a\xef\xbf\xbd\xef\xbf\xbdz"), /* overlong zero */
    TEXT_CASE ("a\xff", 1, "a\xef\xbf\xbd"),
    TEXT_CASE ("\xe2\x82", 1, "\xef\xbf\xbd\xef\xbf\xbd"), /* cut off at the end */
    TEXT_CASE ("\xf4\x90\x80\x80", 1, "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"), /* above U+10FFFF */
    TEXT_CASE ("\xf0\x9f\x98\x80\xed\xa0\xbd\xed\xb8\x80", 1, "\xf0\x9f\x98\x80\xf0\x9f\x98\x80"), /* pair kept */
    TEXT_CASE ("\x80x\xe0\x80\x80", 1, "\xef\xbf\xbdx\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"),
  };

  zorvy_init (ZORVY_START_PLAIN);

  for (size_t i = 0; i < sizeof (cases) / sizeof (cases[0]); i++)
  {
    const text_case_t *case_p = cases + i;
    const zorvy_char_t *input_p = (const zorvy_char_t *) case_p->input_p;
    const zorvy_size_t input_size = (zorvy_size_t) case_p->input_size;
    const zorvy_api_value_t string = case_p->is_utf8 ? zorvy_create_string_sz_from_utf8 (input_p, input_size)
                                                     : zorvy_create_string_sz (input_p, input_size);

    /* The check is written out by hand so that a failure can name the case index; it must raise
       the failure count itself. */
    if (!c99_is_string (string, case_p->expected_p, case_p->expected_size))
    {
      fprintf (stderr, "host text case %u gives the wrong string\n", (unsigned) i);
      c99_failures++;
    }

    /* The same string again by the zero-terminated creators. */
    const zorvy_api_value_t again = case_p->is_utf8 ? zorvy_create_string_from_utf8 (input_p)
                                                    : zorvy_create_string (input_p);
    /* The zero-terminated creators can take every case because no input holds a zero byte: the
       overlong zero is c0 80. */
    CHECK (c99_is_string (again, case_p->expected_p, case_p->expected_size));

    zorvy_release_value (again);
    zorvy_release_value (string);
  }

  /* Random bytes, mostly lead and continuation bytes: always a string, and
   * its UTF-8 form copies out whole. */
  uint32_t seed = 12345;
  /* The seed is fixed, so each run tests the same 3000 texts and a failure can be repeated. */
  for (int round = 0; round < 3000; round++)
  {
    zorvy_char_t bytes[40];
    /* A bad byte grows to at most three bytes of replacement, so three times the input always
       suffices. Sizes run from 0 to 39, and 39 bytes need at most 117 of the 120. */
    zorvy_char_t copy[3 * sizeof (bytes)];
    const zorvy_size_t size = (zorvy_size_t) (round % (int) sizeof (bytes));

    for (zorvy_size_t i = 0; i < size; i++)
    {
      seed = seed * 1103515245u + 12345u;
      /* About a third of the bytes are 'a'. The others take seven bits of the seed with the top
         bit set, giving 0x80 to 0xff. The unsigned multiplication above may wrap, which C defines. */
      bytes[i] = (zorvy_char_t) ((seed >> 16) % 3 == 0 ? 'a' : 0x80 | ((seed >> 8) & 0x7f));
    }

    /* Odd rounds go through the UTF-8 creator and even rounds through the CESU-8 one. */
    const zorvy_api_value_t string = (round & 1) ? zorvy_create_string_sz_from_utf8 (bytes, size)
                                                 : zorvy_create_string_sz (bytes, size);
    const zorvy_size_t utf8_size = zorvy_get_utf8_string_size (string);
    CHECK (zorvy_value_is_string (string) && utf8_size <= sizeof (copy));
    CHECK_EQ (zorvy_string_to_utf8_char_buffer (string, copy, sizeof (copy)), utf8_size);
    zorvy_release_value (string);
  }

  /* A null text is the empty string, whatever size comes with it. */
  const zorvy_api_value_t empty = zorvy_create_string_sz (NULL, 40);
  CHECK (zorvy_value_is_string (empty) && zorvy_get_string_size (empty) == 0);
  const zorvy_api_value_t empty_utf8 = zorvy_create_string_from_utf8 (NULL);
  CHECK (zorvy_value_is_string (empty_utf8) && zorvy_get_string_length (empty_utf8) == 0);

  /* The message of an error is host text too. */
  const zorvy_api_value_t error = zorvy_create_error_sz (ZORVY_ERROR_KIND_COMMON, C99_TEXT ("\xff"), 1);
  const zorvy_api_value_t message_name = c99_string ("message");
  const zorvy_api_value_t message = zorvy_get_property (error, message_name);
  /* The byte ff starts no sequence, so the message is a single U+FFFD. */
  CHECK (C99_IS_STRING (message, "\xef\xbf\xbd"));

  const zorvy_api_value_t released[] = { empty, empty_utf8, error, message_name, message };
  for (size_t i = 0; i < sizeof (released) / sizeof (released[0]); i++)
  {
    zorvy_release_value (released[i]);
  }
  zorvy_cleanup ();
}

static void
test_string_sizes_and_copies (void)
{
  zorvy_init (ZORVY_START_PLAIN);

  const zorvy_api_value_t smile = c99_string ("\xf0\x9f\x98\x80");
  /* One character above U+FFFF is two code units. Each half takes three bytes in CESU-8, which
     makes 6, while UTF-8 needs 4 for the whole. */
  CHECK_EQ (zorvy_get_string_length (smile), 2);
  CHECK_EQ (zorvy_get_utf8_string_length (smile), 1);
  CHECK_EQ (zorvy_get_string_size (smile), 6);
  CHECK_EQ (zorvy_get_utf8_string_size (smile), 4);

  /* Sizes look through the flag; no string answers 0. */
  zorvy_api_value_t flagged = zorvy_acquire_value (smile);
  zorvy_value_set_error_flag (&flagged);
  CHECK_EQ (zorvy_get_string_size (flagged), 6);
  CHECK_EQ (zorvy_get_string_length (zorvy_create_number (1)), 0);
  CHECK_EQ (zorvy_get_utf8_string_size (zorvy_create_null ()), 0);

  zorvy_char_t buffer[16];
  /* The filler shows whether a refused copy wrote anything. */
  memset (buffer, '#', sizeof (buffer));
  /* A whole-string copy is all or nothing: a buffer too small gives 0 and stays untouched. The
     substring copies further down write what fits instead. */
  CHECK_EQ (zorvy_string_to_char_buffer (smile, buffer, 5), 0); /* one byte too small */
  CHECK (buffer[0] == '#');
  CHECK_EQ (zorvy_string_to_utf8_char_buffer (smile, buffer, 3), 0);
  CHECK (buffer[0] == '#');
  CHECK_EQ (zorvy_string_to_char_buffer (smile, NULL, 100), 0);
  CHECK_EQ (zorvy_string_to_char_buffer (zorvy_create_number (1), buffer, sizeof (buffer)), 0);
  /* A buffer of exactly the needed size is enough, so no room is kept for a closing zero. The
     source here is the flagged handle, which is read like the plain one. */
  CHECK_EQ (zorvy_string_to_char_buffer (flagged, buffer, 6), 6);
  CHECK (memcmp (buffer, "\xed\xa0\xbd\xed\xb8\x80", 6) == 0);
  CHECK_EQ (zorvy_string_to_utf8_char_buffer (smile, buffer, 4), 4);
  CHECK (memcmp (buffer, "\xf0\x9f\x98\x80", 4) == 0);

  /* Substrings: positions bounded by the length, whole characters only. */
  const zorvy_api_value_t mixed = c99_string ("a\xc3\xa9\xf0\x9f\x98\x80z");
  typedef struct
  {
    zorvy_length_t start, end;
    zorvy_size_t buffer_size;
    int is_utf8;
    const char *expected_p;
  } sub_case_t;
  /* The text has five code units (a, é, two halves, z) but four characters, so z is at 4 for the
     first creator and at 3 for UTF-8. An end past the length is cut back, and a start at or after
     the end gives nothing. In the UTF-8 case with 6 bytes, "aé" takes 3 and the next character
     needs 4, so the copy stops at 3. */
  static const sub_case_t sub_cases[] = {
    { 0, 100, 16, 0, "a\xc3\xa9\xed\xa0\xbd\xed\xb8\x80z" },
    { 1, 2, 16, 0, "\xc3\xa9" },
    { 2, 3, 16, 0, "\xed\xa0\xbd" }, /* half a pair in code units */
    { 0, 5, 4, 0, "a\xc3\xa9" }, /* the next unit does not fit */
    { 5, 5, 16, 0, "" },
    { 3, 2, 16, 0, "" },
    { 9, 12, 16, 0, "" },
    { 2, 3, 16, 1, "\xf0\x9f\x98\x80" }, /* positions in characters for UTF-8 */
    { 0, 4, 6, 1, "a\xc3\xa9" }, /* a four-byte sequence is written whole or not at all */
    { 3, 100, 16, 1, "z" },
    { 4, 100, 16, 1, "" },
  };

  for (size_t i = 0; i < sizeof (sub_cases) / sizeof (sub_cases[0]); i++)
  {
    const sub_case_t *case_p = sub_cases + i;
    const zorvy_size_t copied =
      case_p->is_utf8
        ? zorvy_substring_to_utf8_char_buffer (mixed, case_p->start, case_p->end, buffer, case_p->buffer_size)
        : zorvy_substring_to_char_buffer (mixed, case_p->start, case_p->end, buffer, case_p->buffer_size);
    /* The count is compared first, so memcmp reads only bytes this case has written. The buffer
       still holds the results of earlier cases after that point. */
    if (copied != strlen (case_p->expected_p) || memcmp (buffer, case_p->expected_p, copied) != 0)
    {
      fprintf (stderr, "substring case %u copies %u bytes\n", (unsigned) i, (unsigned) copied);
      c99_failures++;
    }
  }
  CHECK_EQ (zorvy_substring_to_char_buffer (mixed, 0, 2, NULL, 10), 0);
  CHECK_EQ (zorvy_substring_to_utf8_char_buffer (zorvy_create_boolean (true), 0, 2, buffer, 10), 0);

  zorvy_release_value (mixed);
  zorvy_release_value (flagged);
  zorvy_release_value (smile);
  zorvy_cleanup ();
}

static void
test_arrays (void)
{
  zorvy_init (ZORVY_START_PLAIN);

  const zorvy_api_value_t three = zorvy_create_array (3);
  /* Lengths must be exact in the engine's number type. 0xffffffff is the largest array length and
     fits a double; 0xffffff00 has 24 significant bits, just what a 32-bit float can hold. */
  const zorvy_api_value_t huge = zorvy_create_array (ZORVY_NUMBER_TYPE_FLOAT64 ? 0xffffffffu : 0xffffff00u);
  /* This is 2^24 + 1, the first whole number that a 32-bit float cannot represent. */
  const zorvy_api_value_t inexact = zorvy_create_array (16777217u);
  const zorvy_api_value_t object = zorvy_create_object ();

  CHECK (zorvy_value_is_array (three) && zorvy_value_is_object (three));
  CHECK_EQ (zorvy_get_array_length (three), 3);
  CHECK_EQ (zorvy_get_array_length (huge), ZORVY_NUMBER_TYPE_FLOAT64 ? 0xffffffffu : 0xffffff00u);
#if ZORVY_NUMBER_TYPE_FLOAT64
  CHECK_EQ (zorvy_get_array_length (inexact), 16777217u);
#else
  CHECK_EQ (c99_error_kind (inexact), ZORVY_ERROR_KIND_RANGE); /* 16777217 is no 32-bit float */
#endif
  CHECK (!zorvy_value_is_array (object));
  /* Asking for the length of something that is no array gives 0, not an error value. */
  CHECK_EQ (zorvy_get_array_length (object), 0);
  CHECK_EQ (zorvy_get_array_length (zorvy_create_number (3)), 0);

  /* Empty: the length is all there is; writing past it grows it. */
  const zorvy_api_value_t first = zorvy_get_property_by_index (three, 0);
  CHECK (zorvy_value_is_undefined (first));
  zorvy_release_value (zorvy_set_property_by_index (three, 9, object));
  /* The last index is 9, so the length becomes 10. The array now holds its own reference to
     object, apart from the handle released below. */
  CHECK_EQ (zorvy_get_array_length (three), 10);

  zorvy_api_value_t flagged = zorvy_acquire_value (three);
  zorvy_value_set_error_flag (&flagged);
  CHECK (zorvy_value_is_array (flagged) && zorvy_get_array_length (flagged) == 10);

  zorvy_release_value (flagged);
  zorvy_release_value (object);
  zorvy_release_value (inexact);
  zorvy_release_value (huge);
  zorvy_release_value (three);
  zorvy_cleanup ();
}

/* A heap string and an object held in far more places than their own
 * counts hold: properties of many small objects, and host handles. */
static void
test_values_held_in_many_places (void)
{
  enum
  {
    /* The constants are in an enum because the sizes of the static arrays below must be constant
       expressions. */
    PLACES = 70000,
    PER_HOLDER = 10
  };

  zorvy_init (ZORVY_START_PLAIN);

  const zorvy_api_value_t object = zorvy_create_object ();
  const zorvy_api_value_t string = c99_string ("a string of the heap, not a magic one");
  /* These arrays hold 7000 and 70000 handles; being static, they take no stack. */
  static zorvy_api_value_t holders[PLACES / PER_HOLDER];
  static zorvy_api_value_t copies[PLACES];

  for (uint32_t i = 0; i < PLACES / PER_HOLDER; i++)
  {
    holders[i] = zorvy_create_object ();

    for (uint32_t j = 0; j < PER_HOLDER; j++)
    {
      /* Odd indexes hold the string and even ones the object, five each in 7000 holders. That
         makes 35000 properties for each value, and the handles below add 35000 more. */
      zorvy_release_value (zorvy_set_property_by_index (holders[i], j, j % 2 ? string : object));
    }
  }
  for (uint32_t i = 0; i < PLACES; i++)
  {
    copies[i] = zorvy_acquire_value (i % 2 ? string : object);
  }

  /* The collection runs while all the holders and copies are live, so both values must survive it. */
  zorvy_gc ();

  const zorvy_api_value_t held_string = zorvy_get_property_by_index (holders[PLACES / PER_HOLDER - 1], 1);
  const zorvy_api_value_t held_object = zorvy_get_property_by_index (holders[0], 0);
  CHECK (C99_IS_STRING (held_string, "a string of the heap, not a magic one"));
  /* Equal words show that the property still names the very same object, not a copy of it. */
  CHECK (held_object == object);
  zorvy_release_value (held_string);
  zorvy_release_value (held_object);

  /* Each reference taken above is given back exactly once: the handles, then the holders with
     their properties, then the two first handles. One missing release would leave something on the
     heap at cleanup. */
  for (uint32_t i = 0; i < PLACES; i++)
  {
    zorvy_release_value (copies[i]);
  }
  for (uint32_t i = 0; i < PLACES / PER_HOLDER; i++)
  {
    zorvy_release_value (holders[i]);
  }
  zorvy_release_value (string);
  zorvy_release_value (object);
  zorvy_cleanup (); /* the empty-heap check */
}

static void
call_before_init (void)
{
  /* No zorvy_init comes before this, so the first interface call is expected to end the process. */
  zorvy_value_is_number (zorvy_create_number (1));
}

static void
keep_a_value (void)
{
  zorvy_init (ZORVY_START_PLAIN);
  /* The returned handle is dropped on purpose, so the object is still held when cleanup runs. */
  zorvy_create_object ();
  zorvy_cleanup ();
}

static void
test_fatal_paths (void)
{
  char output[512];

  /* The fatal cases run in a child because they end the process they happen in. */
  CHECK_EQ (c99_run_child (call_before_init, output, sizeof (output)), 120);
  /* The text is matched with its path, function name and number 106, so a change to any of these
     in the engine has to be made here too. */
  CHECK (strstr (output, "Unreachable control path at zorvy-core/api/zorvy(zorvy_assert_api_available):106") != NULL);

  /* A value the host never released fails the empty-heap check. */
  CHECK_EQ (c99_run_child (keep_a_value, output, sizeof (output)), 120);
  CHECK (strstr (output, "ICE: Assertion") != NULL);

  /* The unguarded helpers answer without an engine. */
  zorvy_prop_desc_t desc;
  /* The structure starts uninitialized, so the cleared fields can only come from this call. No
     engine is running here, as the earlier tests have all cleaned up. */
  zorvy_init_property_descriptor_fields (&desc);
  CHECK (!desc.is_value_defined && !desc.is_get_defined && !desc.is_configurable);
}

int
main (void)
{
  /* Each of these tests starts the engine and cleans it up itself, so the next one begins without
     a running engine. A new test must do the same, since test_fatal_paths relies on the engine
     being down. */
  test_kinds_look_through_the_flag ();
  test_numbers ();
  test_error_flags ();
  test_conversions ();
  test_host_text ();
  test_string_sizes_and_copies ();
  test_arrays ();
  test_values_held_in_many_places ();
  test_fatal_paths ();
  return c99_finish ("api-values");
}
