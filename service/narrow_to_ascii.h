#ifndef TAVRIN_SERVICE_NARROW_TO_ASCII_H
#define TAVRIN_SERVICE_NARROW_TO_ASCII_H

#include <utils/String16.h>
#include <utils/String8.h>

// One byte per UTF-16 unit: the unit itself below 128, otherwise the byte
// written before it ("?" at the start of the text).
android::String8 narrowToAscii(const android::String16& text);

#endif
