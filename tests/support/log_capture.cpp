/*
 * While it lives, the object receives every platform log line through tavrin_log_set_sink and
 * stores it under a mutex, so lines logged from other threads can be read during the test. Readers
 * copy the whole list under the lock and filter the copy.
 */
#include <support/log_capture.h>

#include <tavrin/log_capture.h>

#include <ostream>

namespace support {

LogCapture::LogCapture()
{
    tavrin_log_set_sink(&LogCapture::sink, this);
}

LogCapture::~LogCapture()
{
    // Clearing the sink keeps later log lines from reaching a destroyed object.
    tavrin_log_set_sink(nullptr, nullptr);
}

void LogCapture::sink(int prio, const char* tag, const char* msg, void* user)
{
    auto* self = static_cast<LogCapture*>(user);
    std::lock_guard<std::mutex> lock(self->mMutex);
    // tag and msg are copied into strings, so the logger's buffers need not outlive the call.
    self->mLines.push_back({prio, tag, msg});
}

std::vector<LogLine> LogCapture::lines() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mLines;
}

std::vector<LogLine> LogCapture::lines(const std::string& tag) const
{
    std::vector<LogLine> out;
    // lines() copies under the lock, so the filtering runs without holding the mutex.
    for (const LogLine& line : lines())
        if (line.tag == tag)
            out.push_back(line);
    return out;
}

std::vector<std::string> LogCapture::messages(const std::string& tag) const
{
    std::vector<std::string> out;
    for (const LogLine& line : lines(tag))
        out.push_back(line.msg);
    return out;
}

void LogCapture::clear()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mLines.clear();
}

std::ostream& operator<<(std::ostream& out, const LogLine& line)
{
    return out << "{" << line.prio << ", \"" << line.tag << "\", \"" << line.msg << "\"}";
}

}  // namespace support
