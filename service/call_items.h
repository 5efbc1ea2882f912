#ifndef TAVRIN_SERVICE_CALL_ITEMS_H
#define TAVRIN_SERVICE_CALL_ITEMS_H

#include "service_run.h"

namespace android {
class Parcel;
class TextOutput;
}

// Writes the argument items from the cursor on into the send parcel. On an
// item error the message is written to `err`, the usage text asked for and
// the status set; the cursor stays on the item that failed, and what came
// before it stays in the parcel.
void readCallItems(ServiceRun* run, android::Parcel* data, android::TextOutput& err);

#endif
