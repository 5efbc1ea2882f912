#ifndef TAVRIN_SERVICE_INTENT_H
#define TAVRIN_SERVICE_INTENT_H

#include "service_run.h"

#include <cstddef>
#include <cstdint>

namespace android {
class Parcel;
}

constexpr size_t kMaxCategories = 15;

// The values of an "intent" item. The texts point into the arguments, which
// are split in place; null means not set.
struct Intent {
    const char* action = nullptr;
    const char* data = nullptr;
    const char* type = nullptr;
    int32_t launchFlags = 0;
    const char* component = nullptr;
    // Read but not sent: the record has no place for them yet.
    const char* categories[kMaxCategories] = {};
    size_t categoryCount = 0;
};

// Reads KEY=VALUE arguments from the cursor on; stops on the first argument
// that holds no key, leaving the cursor on it.
void readIntent(ServiceRun* run, Intent* intent);

// The seven values of the record: action, data, type, launchFlags,
// component, 0, -1.
void writeIntent(android::Parcel* data, const Intent& intent);

#endif
