#include <binder/TextOutput.h>

#include <utils/String8.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace android {

namespace {

// Text for a descriptor, written out when a lot has piled up and when the
// stream goes at exit; on a terminal, at each line end as well, so that a
// reader sees every line as it is made. Like stdio, a pipe or a file gets
// whole blocks, one system call for many lines, unless each line is asked for.
class FdTextOutput : public TextOutput {
public:
    FdTextOutput(int fd, bool byLine) : mFd(fd), mLineBuffered(byLine || isatty(fd)) {}
    ~FdTextOutput() override { flush(); }

    status_t print(const char* text, size_t length) override
    {
        mBuffer.append(text, length);
        if ((mLineBuffered && std::memchr(text, '\n', length)) || mBuffer.size() >= kFlushSize)
            return flush();
        return NO_ERROR;
    }

private:
    static constexpr size_t kFlushSize = 4096;

    status_t flush()
    {
        size_t done = 0;
        status_t status = NO_ERROR;
        while (done < mBuffer.size()) {
            ssize_t n = ::write(mFd, mBuffer.data() + done, mBuffer.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                status = -errno;
                break;
            }
            done += static_cast<size_t>(n);
        }
        mBuffer.clear();
        return status;
    }

    int mFd;
    bool mLineBuffered;
    std::string mBuffer;
};

FdTextOutput gStdout(STDOUT_FILENO, false);
// Diagnostics go out line by line into a pipe or a file too: where both
// streams share one file, a message made before a long result must not land
// at exit in the middle of it.
FdTextOutput gStderr(STDERR_FILENO, true);

template <typename T>
TextOutput& printNumber(TextOutput& to, T value)
{
    std::string text = std::to_string(value);
    to.print(text.data(), text.size());
    return to;
}

}  // namespace

TextOutput& aout = gStdout;
TextOutput& aerr = gStderr;

TextOutput::TextOutput() = default;

TextOutput::~TextOutput() = default;

TextOutput& endl(TextOutput& to)
{
    to.print("\n", 1);
    return to;
}

TextOutput& operator<<(TextOutput& to, const char* text)
{
    to.print(text, std::strlen(text));
    return to;
}

TextOutput& operator<<(TextOutput& to, char c)
{
    to.print(&c, 1);
    return to;
}

TextOutput& operator<<(TextOutput& to, const String8& text)
{
    to.print(text.string(), text.length());
    return to;
}

TextOutput& operator<<(TextOutput& to, int value)
{
    return printNumber(to, value);
}

TextOutput& operator<<(TextOutput& to, unsigned int value)
{
    return printNumber(to, value);
}

TextOutput& operator<<(TextOutput& to, long value)
{
    return printNumber(to, value);
}

TextOutput& operator<<(TextOutput& to, unsigned long value)
{
    return printNumber(to, value);
}

TextOutput& operator<<(TextOutput& to, long long value)
{
    return printNumber(to, value);
}

TextOutput& operator<<(TextOutput& to, unsigned long long value)
{
    return printNumber(to, value);
}

}  // namespace android
