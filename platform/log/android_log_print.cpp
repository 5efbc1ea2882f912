#include <cutils/log.h>
#include <tavrin/log_capture.h>

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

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

std::string format_message(const char* fmt, va_list args)
{
    va_list measure;
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, fmt, measure);
    va_end(measure);
    if (length < 0)
        return std::string();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), fmt, args);
    text.resize(static_cast<size_t>(length));
    return text;
}

// logcat's brief format: one line per message, the message's own trailing
// line feed folded into the line's end.
void echo_line(int prio, const char* tag, const std::string& msg)
{
    size_t length = msg.size();
    if (length > 0 && msg[length - 1] == '\n')
        --length;
    std::fprintf(stderr, "%c/%s(%5d): %.*s\n", priority_letter(prio), tag ? tag : "",
                 static_cast<int>(getpid()), static_cast<int>(length), msg.c_str());
}

}  // namespace

extern "C" int __android_log_print(int prio, const char* tag, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string msg = format_message(fmt, args);
    va_end(args);

    std::lock_guard<std::mutex> lock(sink_mutex);
    if (current_sink)
        current_sink(prio, tag ? tag : "", msg.c_str(), current_user);
    if (echo_enabled)
        echo_line(prio, tag, msg);
    return static_cast<int>(msg.size());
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
