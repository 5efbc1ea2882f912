#include <cutils/log.h>
#include <tavrin/log_capture.h>

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// The longest message the stand-in keeps, its terminating NUL included; the
// platform's log entries are of about this size, priority and tag included.
constexpr size_t max_message_size = 4068;

std::mutex sink_mutex;
tavrin_log_sink current_sink = nullptr;
void* current_user = nullptr;
bool echo_enabled = true;

char priority_letter(int prio)
{
    static const char letters[] = "??VDIWEFS";
    if (prio < 0 || prio >= static_cast<int>(sizeof(letters) - 1))
        return '?';
    return letters[prio];
}

// logcat's brief format: one line per message, the message's own trailing
// line feed folded into the line's end.
void echo_line(int prio, const char* tag, const char* msg, size_t length)
{
    if (length > 0 && msg[length - 1] == '\n')
        --length;
    std::fprintf(stderr, "%c/%s(%5d): %.*s\n", priority_letter(prio), tag ? tag : "",
                 static_cast<int>(getpid()), static_cast<int>(length), msg);
}

}  // namespace

// Formatted on the stack, as the platform's log does, so that logging costs
// no allocation on a frame path; longer messages are cut to the platform's
// longest log entry.
extern "C" int __android_log_print(int prio, const char* tag, const char* fmt, ...)
{
    char msg[max_message_size];
    va_list args;
    va_start(args, fmt);
    int formatted = std::vsnprintf(msg, sizeof(msg), fmt, args);
    va_end(args);
    if (formatted < 0)
        msg[0] = '\0';
    const size_t length = std::strlen(msg);

    std::lock_guard<std::mutex> lock(sink_mutex);
    if (current_sink)
        current_sink(prio, tag ? tag : "", msg, current_user);
    if (echo_enabled)
        echo_line(prio, tag, msg, length);
    return static_cast<int>(length);
}

extern "C" void tavrin_log_set_sink(tavrin_log_sink sink, void* user)
{
    std::lock_guard<std::mutex> lock(sink_mutex);
    current_sink = sink;
    current_user = user;
}

extern "C" void tavrin_log_set_echo(int echo)
{
    std::lock_guard<std::mutex> lock(sink_mutex);
    echo_enabled = echo != 0;
}
