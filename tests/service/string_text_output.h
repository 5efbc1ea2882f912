#ifndef TAVRIN_TESTS_SERVICE_STRING_TEXT_OUTPUT_H
#define TAVRIN_TESTS_SERVICE_STRING_TEXT_OUTPUT_H

#include <binder/TextOutput.h>

#include <string>

// A text output that keeps what it is given.
class StringTextOutput : public android::TextOutput {
public:
    android::status_t print(const char* text, size_t length) override
    {
        mText.append(text, length);
        return android::NO_ERROR;
    }
    const std::string& text() const { return mText; }

private:
    std::string mText;
};

#endif
