#ifndef ANDROID_TEXT_OUTPUT_H
#define ANDROID_TEXT_OUTPUT_H

#include <utils/Errors.h>

#include <cstddef>

namespace android {

class String8;

// A stream of text. Numbers are written in decimal.
class TextOutput {
public:
    TextOutput();
    virtual ~TextOutput();

    virtual status_t print(const char* text, size_t length) = 0;

private:
    TextOutput(const TextOutput&) = delete;
    TextOutput& operator=(const TextOutput&) = delete;
};

// Ends the line; a stream on a descriptor writes out what it holds.
TextOutput& endl(TextOutput& to);

TextOutput& operator<<(TextOutput& to, const char* text);
TextOutput& operator<<(TextOutput& to, char c);
TextOutput& operator<<(TextOutput& to, const String8& text);
TextOutput& operator<<(TextOutput& to, int value);
TextOutput& operator<<(TextOutput& to, unsigned int value);
TextOutput& operator<<(TextOutput& to, long value);
TextOutput& operator<<(TextOutput& to, unsigned long value);
TextOutput& operator<<(TextOutput& to, long long value);
TextOutput& operator<<(TextOutput& to, unsigned long long value);

inline TextOutput& operator<<(TextOutput& to, TextOutput& (*manipulator)(TextOutput&))
{
    return manipulator(to);
}

// Standard output and standard error, each written out line by line.
extern TextOutput& aout;
extern TextOutput& aerr;

}  // namespace android

#endif
