/*
 * Builds the UTF-16 units through utf8_to_utf16, treating a null pointer as empty text. The
 * length-taking forms read exactly that many bytes or units, so embedded NUL bytes are kept.
 */
#include <utils/String16.h>
#include <utils/String8.h>

#include <cstring>

#include "Unicode.h"

namespace android {

String16::String16(const char* utf8) : mUnits(utf8 ? utf8_to_utf16(utf8, std::strlen(utf8)) : u"") {}

String16::String16(const char* utf8, size_t length)
    : mUnits(utf8 ? utf8_to_utf16(utf8, length) : u"")
{
}

String16::String16(const char16_t* units, size_t length)
    : mUnits(units ? std::u16string(units, length) : u"")
{
}

String16::String16(const String8& text) : mUnits(utf8_to_utf16(text.string(), text.length())) {}

}  // namespace android
