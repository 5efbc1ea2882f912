/*
 * Picks the handler by an exact match on the word at the cursor, and each handler moves the cursor
 * itself. main calls this only when a word exists. Any other word is a bad request that asks for
 * usage.
 */
#include "commands.h"

#include <binder/TextOutput.h>

#include <cstring>

using android::aerr;
using android::endl;

void dispatchCommand(const sp<IServiceManager>& sm, ServiceRun* run)
{
    const char* word = run->argv[run->cursor];
    if (std::strcmp(word, "check") == 0) {
        checkCommand(sm, run);
    } else if (std::strcmp(word, "list") == 0) {
        listCommand(sm, run);
    } else if (std::strcmp(word, "call") == 0) {
        callCommand(sm, run);
    } else {
        aerr << "service: Unknown command " << word << endl;
        run->result = RESULT_BAD_REQUEST;
        run->usage = true;
    }
}
