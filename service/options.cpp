#include "options.h"

#include <unistd.h>

void parseOptions(ServiceRun* run)
{
    // "h", "?" and letters getopt does not know (reported as "?") alike. The
    // "+" ends the options at the command word: glibc would otherwise go on
    // through the command's own arguments and take a negative i32 for option
    // letters, writing the usage text instead of making the call.
    while (getopt(run->argc, run->argv, "+h?") != -1)
        run->usage = true;
    run->cursor = optind;
}
