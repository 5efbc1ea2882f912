/*
 * Reads the KEY=VALUE arguments of an intent item into an Intent, then writes it as a fixed
 * record. strtok_r splits the argv strings in place, so the Intent's texts point into argv.
 */
#include "intent.h"

#include "decimal_int32.h"
#include "write_string_or_null.h"

#include <binder/Parcel.h>

#include <cstring>

namespace {

void readCategories(char* list, Intent* intent)
{
    intent->categoryCount = 0;
    char* save = nullptr;
    // At most kMaxCategories names are kept, and the rest of the list is left unsplit. strtok_r
    // skips empty names between commas.
    for (char* name = strtok_r(list, ",", &save);
         name && intent->categoryCount < kMaxCategories; name = strtok_r(nullptr, ",", &save))
        intent->categories[intent->categoryCount++] = name;
}

void setIntentValue(const char* key, char* value, Intent* intent)
{
    if (std::strcmp(key, "action") == 0)
        intent->action = value;
    else if (std::strcmp(key, "data") == 0)
        intent->data = value;
    else if (std::strcmp(key, "type") == 0)
        intent->type = value;
    else if (std::strcmp(key, "component") == 0)
        intent->component = value;
    else if (std::strcmp(key, "launchFlags") == 0)
        // Without a value there is nothing to convert: no flags.
        intent->launchFlags = value ? decimalInt32(value) : 0;
    else if (std::strcmp(key, "categories") == 0 && value)
        readCategories(value, intent);
}

}  // namespace

void readIntent(ServiceRun* run, Intent* intent)
{
    // The key is the text before the first '=' and the value is the next piece, so "a=b=c" sets a
    // to "b" and "a=" gives a null value. Unknown keys are ignored, so any later argument with a
    // character other than '=' is consumed.
    for (; run->cursor < run->argc; ++run->cursor) {
        char* save = nullptr;
        char* key = strtok_r(run->argv[run->cursor], "=", &save);
        // Only an empty argument, or one made only of '=', stops the loop.
        if (!key)
            return;
        char* value = strtok_r(nullptr, "=", &save);
        setIntentValue(key, value, intent);
    }
}

void writeIntent(android::Parcel* data, const Intent& intent)
{
    writeStringOrNull(data, intent.action);
    writeStringOrNull(data, intent.data);
    writeStringOrNull(data, intent.type);
    data->writeInt32(intent.launchFlags);
    writeStringOrNull(data, intent.component);
    // These two fixed values close the record; the categories are never written.
    data->writeInt32(0);
    data->writeInt32(-1);
}
