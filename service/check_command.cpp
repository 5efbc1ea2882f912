/*
 * Runs the check command: it looks up the one named service and prints whether it was found. A
 * missing name is a bad request that asks for usage. Arguments after the name are not read.
 */
#include "commands.h"

#include <binder/TextOutput.h>

using android::aerr;
using android::aout;
using android::endl;
using android::IBinder;
using android::String16;

void checkCommand(const sp<IServiceManager>& sm, ServiceRun* run)
{
    ++run->cursor;
    if (run->cursor >= run->argc) {
        aerr << "service: No service specified for check" << endl;
        run->result = RESULT_BAD_REQUEST;
        run->usage = true;
        return;
    }
    const char* name = run->argv[run->cursor];
    sp<IBinder> service = sm->checkService(String16(name));
    aout << "Service " << name << (service == nullptr ? ": not found" : ": found") << endl;
}
