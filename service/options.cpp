#include "options.h"

#include <unistd.h>

void parseOptions(ServiceRun* run)
{
    // "h", "?" and letters getopt does not know (reported as "?") alike.
    while (getopt(run->argc, run->argv, "h?") != -1)
        run->usage = true;
    run->cursor = optind;
}
