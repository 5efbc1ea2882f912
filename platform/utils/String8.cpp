/*
 * Wraps std::string and treats every null char pointer as empty text, both when setting and when
 * appending. Conversion from String16 goes through utf16_to_utf8.
 */
#include <utils/String16.h>
#include <utils/String8.h>

#include "Unicode.h"

namespace android {

String8::String8(const char* text) : mText(text ? text : "") {}

String8::String8(const char* text, size_t length) : mText(text ? std::string(text, length) : "") {}

String8::String8(const String16& text) : mText(utf16_to_utf8(text.string(), text.size())) {}

void String8::setTo(const char* text)
{
    mText = text ? text : "";
}

void String8::setTo(const char* text, size_t length)
{
    // With a null pointer the length is ignored and the string becomes empty.
    mText.assign(text ? text : "", text ? length : 0);
}

String8& String8::append(const char* text)
{
    if (text)
        mText += text;
    return *this;
}

String8& String8::append(const char* text, size_t length)
{
    if (text)
        mText.append(text, length);
    return *this;
}

String8& String8::append(const String8& other)
{
    mText += other.mText;
    return *this;
}

}  // namespace android
