/*
 * Gets the default service manager, parses the options, runs the command at the cursor, and prints
 * usage last if any step asked for it. The exit status is the one the run collected.
 */
#include "commands.h"
#include "options.h"
#include "usage.h"

#include <binder/TextOutput.h>

#include <cstdio>

using android::aerr;
using android::aout;
using android::defaultServiceManager;
using android::endl;

int main(int argc, char** argv)
{
    sp<IServiceManager> sm = defaultServiceManager();
    std::fflush(stdout);
    if (sm == nullptr) {
        aerr << "service: Unable to get default service manager!" << endl;
        return RESULT_NO_SERVICE_MANAGER;
    }

    // The cursor starts at 1, but parseOptions sets it to the first argument that is not an
    // option.
    ServiceRun run{argc, argv, 1, false, RESULT_OK};
    parseOptions(&run);
    // Having no command word after the options also leads to usage.
    if (!run.usage && run.cursor < run.argc)
        dispatchCommand(sm, &run);
    else
        run.usage = true;
    // The usage text is the last thing a run writes.
    if (run.usage)
        writeUsage(aout);

    sm.clear();
    return run.result;
}
