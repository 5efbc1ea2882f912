#ifndef TAVRIN_SERVICE_WRITE_STRING_OR_NULL_H
#define TAVRIN_SERVICE_WRITE_STRING_OR_NULL_H

namespace android {
class Parcel;
}

// An optional string: the text as a String16, or the int32 -1 in its place.
void writeStringOrNull(android::Parcel* data, const char* text);

#endif
