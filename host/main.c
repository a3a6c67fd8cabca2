/* Command-line host: starts the engine, runs what it is given and stops it again. */
#include <stdio.h>
#include <string.h>

#include "zorvy.h"

int
main (int argc, char **argv)
{
  if (argc > 1 && strcmp (argv[1], "--version") == 0)
  {
    zorvy_init (ZORVY_START_PLAIN);
    zorvy_cleanup ();
    printf ("zorvy-host (Zorvylite engine)\n");
    return 0;
  }

  zorvy_init (ZORVY_START_PLAIN);
  zorvy_cleanup ();
  return 0;
}
