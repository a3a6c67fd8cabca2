/* Snapshots of the other number width, and buffers at unaligned addresses,
 * are refused.  The fixtures are one small snapshot saved by each width:
 * `zorvy-c99-api-snapshot-width --print` writes this build's fixture as C,
 * for tests/c99/snapshot-width-fixtures.h. */
#include "c99-test.h"
#include "snapshot-width-fixtures.h"

/* 2.5 and -7 are exact in both number widths, while 0.1 and 1e30 are rounded differently in each,
   so the saved numbers depend on the build. Changing this text means printing both fixtures again,
   because the test compares them byte for byte. */
#define FIXTURE_SOURCE "JSON.stringify ([2.5, 0.1, 1e30, -7])"

#if ZORVY_NUMBER_TYPE_FLOAT64
/* OWN is the fixture this build can run and OTHER the one it must refuse. The branch below swaps
   them, so the tests read the same in either build. */
#define OWN_FIXTURE snapshot_fixture_d
#define OWN_SIZE SNAPSHOT_FIXTURE_D_SIZE
#define OTHER_FIXTURE snapshot_fixture_f
#define OTHER_SIZE SNAPSHOT_FIXTURE_F_SIZE
#else
#define OWN_FIXTURE snapshot_fixture_f
#define OWN_SIZE SNAPSHOT_FIXTURE_F_SIZE
#define OTHER_FIXTURE snapshot_fixture_d
#define OTHER_SIZE SNAPSHOT_FIXTURE_D_SIZE
#endif

/* Declared as words so that the address is aligned as the snapshot calls require. Both tests share
   it, and each saves the snapshot anew before reading it. */
static uint32_t buffer[256];
static uint32_t merged[512];

/* Returns the snapshot's size in bytes, or 0 when saving failed. The size passed in is in bytes
   too, although the buffer is made of words. */
static size_t
save_fixture_source (uint32_t *buffer_p, size_t buffer_size)
{
  return zorvy_parse_and_save_snapshot (C99_TEXT (FIXTURE_SOURCE), strlen (FIXTURE_SOURCE), true, false, buffer_p,
                                        buffer_size);
}

static int
print_fixture (void)
{
  zorvy_init (ZORVY_START_PLAIN);
  const size_t size = save_fixture_source (buffer, sizeof (buffer));
  zorvy_cleanup ();

  const char *width_p = ZORVY_NUMBER_TYPE_FLOAT64 ? "d" : "f";
  printf ("#define SNAPSHOT_FIXTURE_%s_SIZE %lu\n", ZORVY_NUMBER_TYPE_FLOAT64 ? "D" : "F", (unsigned long) size);
  printf ("static const uint32_t snapshot_fixture_%s[] = {", width_p);
  /* Rounds the byte count up to whole words, so a last partial word is still printed: 10 bytes
     give 13 / 4 = 3 words. */
  for (size_t i = 0; i < (size + 3) / 4; i++)
  {
    printf ("%s0x%08lx,", (i % 6 == 0) ? "\n  " : " ", (unsigned long) buffer[i]);
  }
  printf ("\n};\n");
  return size > 0 ? 0 : 1;
}

/* True when the value is an error value holding a TypeError with exactly this message. */
static int
is_type_error_with (zorvy_api_value_t value, const char *message_p)
{
  if (c99_error_kind (value) != ZORVY_ERROR_KIND_TYPE)
  {
    return 0;
  }
  /* Gives a second reference without the flag, from which the message is read. It is released
     here, while the value passed in stays with the caller. */
  zorvy_api_value_t error = zorvy_get_value_without_error_flag (value);
  zorvy_api_value_t name = c99_string ("message");
  zorvy_api_value_t message = zorvy_get_property (error, name);
  const int is_it = c99_is_string (message, message_p, strlen (message_p));
  zorvy_release_value (message);
  zorvy_release_value (name);
  zorvy_release_value (error);
  return is_it;
}

static void
test_each_width_runs_its_own (void)
{
  zorvy_init (ZORVY_START_PLAIN);

  /* This build still writes its fixture byte for byte. */
  const size_t size = save_fixture_source (buffer, sizeof (buffer));
  CHECK_EQ (size, OWN_SIZE);
  CHECK (memcmp (buffer, OWN_FIXTURE, OWN_SIZE) == 0);
  CHECK_EQ (snapshot_fixture_d[2], 0x100); /* the 64-bit-number format has never changed */
  /* Both fixtures are checked in every build, so a header with the two mixed up fails here. */
  CHECK_EQ (snapshot_fixture_f[2], 0x300);

  /* Evaluating the same source gives the expected text in this build's own number width, so no
     digits have to be written down for each width. */
  const zorvy_api_value_t expected = zorvy_eval (C99_TEXT (FIXTURE_SOURCE), strlen (FIXTURE_SOURCE), false);
  char expected_text[128];
  const zorvy_size_t expected_size =
    zorvy_string_to_utf8_char_buffer (expected, (zorvy_char_t *) expected_text, sizeof (expected_text));
  zorvy_release_value (expected);

  for (int copy = 0; copy < 2; copy++)
  {
    /* Runs once with the last argument false and once with it true; both must give the same text
       as the evaluation. */
    const zorvy_api_value_t result = zorvy_exec_snapshot (OWN_FIXTURE, OWN_SIZE, copy != 0);
    CHECK (c99_is_string (result, expected_text, expected_size));
    zorvy_release_value (result);
  }

  /* The other width's buffer is refused on every path that reads one. */
  static const char version_message[] = "Invalid snapshot version or unsupported features present";
  zorvy_api_value_t refused = zorvy_exec_snapshot (OTHER_FIXTURE, OTHER_SIZE, false);
  CHECK (is_type_error_with (refused, version_message));
  zorvy_release_value (refused);
  refused = zorvy_exec_snapshot_at (OTHER_FIXTURE, OTHER_SIZE, 0, true);
  CHECK (is_type_error_with (refused, version_message));
  zorvy_release_value (refused);
  refused = zorvy_load_function_snapshot_at (OTHER_FIXTURE, OTHER_SIZE, 0, false);
  CHECK (is_type_error_with (refused, version_message));
  zorvy_release_value (refused);

  const uint32_t *inputs[2] = { OWN_FIXTURE, OTHER_FIXTURE };
  size_t sizes[2] = { OWN_SIZE, OTHER_SIZE };
  const char *error_p = NULL;
  /* The good snapshot comes first, so the merge has to look at the second input as well. It
     reports failure by returning 0 and setting the text, not by an error value. */
  CHECK_EQ (zorvy_merge_snapshots (inputs, sizes, 2, merged, sizeof (merged), &error_p), 0);
  CHECK (error_p != NULL && strcmp (error_p, "invalid snapshot version or unsupported features present") == 0);

  inputs[1] = OWN_FIXTURE;
  sizes[1] = OWN_SIZE;
  /* error_p still points to the message of the refused merge, so this also checks that a
     successful one sets it back to null. */
  CHECK (zorvy_merge_snapshots (inputs, sizes, 2, merged, sizeof (merged), &error_p) > 0 && error_p == NULL);
  zorvy_cleanup ();
}

static void
test_unaligned_buffers (void)
{
  zorvy_init (ZORVY_START_PLAIN);

  const size_t size = save_fixture_source (buffer, sizeof (buffer));
  CHECK (size > 0);

  /* The same bytes one byte further on: refused, never read as words. */
  static uint32_t shifted_words[257];
  /* One byte past a word boundary is never a multiple of 4. The array has 257 words, 1028 bytes,
     so even a full buffer of 1024 bytes fits after the shift. */
  uint8_t *shifted_p = (uint8_t *) shifted_words + 1;
  memcpy (shifted_p, buffer, size);
  const uint32_t *unaligned_p = (const uint32_t *) (const void *) shifted_p;

  for (int copy = 0; copy < 2; copy++)
  {
    zorvy_api_value_t refused = zorvy_exec_snapshot (unaligned_p, size, copy != 0);
    CHECK (is_type_error_with (refused, "Invalid snapshot format"));
    zorvy_release_value (refused);
  }
  zorvy_api_value_t refused = zorvy_load_function_snapshot_at (unaligned_p, size, 0, false);
  CHECK (is_type_error_with (refused, "Invalid snapshot format"));
  zorvy_release_value (refused);

  /* Bytes 1 to 512 lie well inside the array, so the refusal is about the address and not about
     writing past the end. */
  CHECK_EQ (zorvy_parse_and_save_snapshot (C99_TEXT ("1"), 1, true, false, (uint32_t *) (void *) shifted_p, 512), 0);

  const uint32_t *inputs[2] = { buffer, unaligned_p };
  size_t sizes[2] = { size, size };
  const char *error_p = NULL;
  CHECK_EQ (zorvy_merge_snapshots (inputs, sizes, 2, merged, sizeof (merged), &error_p), 0);
  CHECK (error_p != NULL && strcmp (error_p, "invalid snapshot file") == 0);
  inputs[1] = buffer;
  /* Both inputs are aligned by now, which leaves the output, two bytes past a word boundary, as
     the cause. The 1024 bytes from there stay within the 2048 of merged. */
  CHECK_EQ (zorvy_merge_snapshots (inputs, sizes, 2, (uint32_t *) (void *) ((uint8_t *) merged + 2), 1024, &error_p), 0);
  CHECK (error_p != NULL && strcmp (error_p, "output buffer is too small") == 0);
  zorvy_cleanup ();
}

int
main (int argc, char **argv)
{
  /* With --print no checks run, and the exit status only tells whether the snapshot could be
     saved. */
  if (argc > 1 && strcmp (argv[1], "--print") == 0)
  {
    return print_fixture ();
  }
  test_each_width_runs_its_own ();
  test_unaligned_buffers ();
  return c99_finish ("api-snapshot-width");
}
