/*
 * Holds 8-bit text in a std::string. Null char pointers given to the constructors, to setTo or to
 * append count as empty text. The String16 constructor converts UTF-16 to UTF-8.
 */
#ifndef ANDROID_STRING8_H
#define ANDROID_STRING8_H

#include <cstddef>
#include <string>

namespace android {

class String16;

// 8-bit text. string() stays valid until the next change of the object.
class String8 {
public:
    String8() = default;
    String8(const char* text);
    String8(const char* text, size_t length);
    explicit String8(const String16& text);

    const char* string() const { return mText.c_str(); }
    const char* c_str() const { return mText.c_str(); }
    // length() and size() both count bytes, not characters, so a two-byte UTF-8 character adds 2.
    size_t length() const { return mText.size(); }
    size_t size() const { return mText.size(); }
    bool isEmpty() const { return mText.empty(); }

    void setTo(const char* text);
    void setTo(const char* text, size_t length);
    String8& append(const char* text);
    String8& append(const char* text, size_t length);
    String8& append(const String8& other);

    bool operator==(const String8& other) const { return mText == other.mText; }
    bool operator!=(const String8& other) const { return mText != other.mText; }
    // Ordering is byte by byte, as std::string compares.
    bool operator<(const String8& other) const { return mText < other.mText; }

private:
    std::string mText;
};

}  // namespace android

#endif
