#include "narrow_to_ascii.h"

using android::String16;
using android::String8;

String8 narrowToAscii(const String16& text)
{
    String8 result;
    // A text that begins beyond ASCII has no byte before it to repeat; "?"
    // marks the place without making up a character.
    char current = '?';
    const char16_t* units = text.string();
    for (size_t i = 0; i < text.size(); ++i) {
        if (units[i] < 128)
            current = static_cast<char>(units[i]);
        result.append(&current, 1);
    }
    return result;
}
