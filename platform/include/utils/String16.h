/*
 * Holds UTF-16 text in a std::u16string, converting from UTF-8 or from a String8 when built. The
 * comparison operators compare code unit by code unit, so ordering follows UTF-16 unit values.
 */
#ifndef ANDROID_STRING16_H
#define ANDROID_STRING16_H

#include <cstddef>
#include <string>

namespace android {

class String8;

// UTF-16 text, built from UTF-8. Units that do not decode become U+FFFD.
class String16 {
public:
    String16() = default;
    String16(const char* utf8);
    String16(const char* utf8, size_t length);
    String16(const char16_t* units, size_t length);
    explicit String16(const String8& text);

    // Both accessors return the same NUL-terminated buffer. It stays valid for as long as this
    // object lives unchanged.
    const char16_t* string() const { return mUnits.c_str(); }
    const char16_t* c_str() const { return mUnits.c_str(); }
    size_t size() const { return mUnits.size(); }

    bool operator==(const String16& other) const { return mUnits == other.mUnits; }
    bool operator!=(const String16& other) const { return mUnits != other.mUnits; }
    bool operator<(const String16& other) const { return mUnits < other.mUnits; }

private:
    std::u16string mUnits;
};

}  // namespace android

#endif
