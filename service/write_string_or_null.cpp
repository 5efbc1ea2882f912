/*
 * Writes an optional C string into a parcel: as UTF-16 text, or as int32 -1 when the pointer is
 * null.
 */
#include "write_string_or_null.h"

#include <binder/Parcel.h>
#include <utils/String16.h>

void writeStringOrNull(android::Parcel* data, const char* text)
{
    if (text)
        data->writeString16(android::String16(text));
    else
        data->writeInt32(-1);
}
