#ifndef TAVRIN_TESTS_LOG_CAPTURE_H
#define TAVRIN_TESTS_LOG_CAPTURE_H

#include <mutex>
#include <string>
#include <vector>

namespace support {

struct LogLine {
    int prio;
    std::string tag;
    std::string msg;
    bool operator==(const LogLine& other) const
    {
        return prio == other.prio && tag == other.tag && msg == other.msg;
    }
};

// Collects every platform log line while it lives (one at a time per process).
class LogCapture {
public:
    LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    ~LogCapture();

    std::vector<LogLine> lines() const;
    // Lines of one tag, in order.
    std::vector<LogLine> lines(const std::string& tag) const;
    // Just the messages of one tag, in order.
    std::vector<std::string> messages(const std::string& tag) const;
    void clear();

private:
    static void sink(int prio, const char* tag, const char* msg, void* user);

    mutable std::mutex mMutex;
    std::vector<LogLine> mLines;
};

std::ostream& operator<<(std::ostream& out, const LogLine& line);

}  // namespace support

#endif
