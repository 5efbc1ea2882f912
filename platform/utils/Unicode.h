/*
 * Declares conversions between UTF-8 bytes and UTF-16 code units, each taking an explicit length.
 */
#ifndef TAVRIN_UTILS_UNICODE_H
#define TAVRIN_UTILS_UNICODE_H

#include <cstddef>
#include <string>

namespace android {

std::u16string utf8_to_utf16(const char* text, size_t length);
std::string utf16_to_utf8(const char16_t* units, size_t length);

}  // namespace android

#endif
