/*
 * Turns the arguments after a call's code into parcel values. i32 and s16 each take the next
 * argument, null writes an empty binder, and intent reads KEY=VALUE arguments. readCallItems goes
 * item by item on the shared cursor and stops at the first error.
 */
#include "call_items.h"

#include "decimal_int32.h"
#include "intent.h"

#include <binder/IBinder.h>
#include <binder/Parcel.h>
#include <binder/TextOutput.h>

#include <cstring>

using android::endl;
using android::IBinder;
using android::Parcel;
using android::sp;
using android::String16;
using android::TextOutput;

namespace {

// message and argument are written back to back. Callers with no argument pass "".
void itemError(ServiceRun* run, TextOutput& err, const char* message, const char* argument)
{
    err << message << argument << endl;
    run->usage = true;
    run->result = RESULT_BAD_REQUEST;
}

// Reads the item at the cursor; false after an item error.
bool readCallItem(ServiceRun* run, Parcel* data, TextOutput& err)
{
    const char* word = run->argv[run->cursor];
    if (std::strcmp(word, "i32") == 0) {
        if (++run->cursor >= run->argc) {
            itemError(run, err, "service: no integer supplied for 'i32'", "");
            return false;
        }
        // A non-numeric text is read as 0 by decimalInt32.
        data->writeInt32(decimalInt32(run->argv[run->cursor++]));
    } else if (std::strcmp(word, "s16") == 0) {
        if (++run->cursor >= run->argc) {
            itemError(run, err, "service: no string supplied for 's16'", "");
            return false;
        }
        data->writeString16(String16(run->argv[run->cursor++]));
    } else if (std::strcmp(word, "null") == 0) {
        ++run->cursor;
        data->writeStrongBinder(sp<IBinder>());
    } else if (std::strcmp(word, "intent") == 0) {
        ++run->cursor;
        Intent intent;
        // readIntent can consume all of the remaining arguments, so items written after an intent
        // may never be read as items.
        readIntent(run, &intent);
        writeIntent(data, intent);
    } else {
        itemError(run, err, "service: unknown option ", word);
        return false;
    }
    return true;
}

}  // namespace

void readCallItems(ServiceRun* run, Parcel* data, TextOutput& err)
{
    while (run->cursor < run->argc)
        if (!readCallItem(run, data, err))
            return;
}
