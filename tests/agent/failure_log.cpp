/*
 * Parses the file the failing allocator writes into a FailureLog, and picks apart
 * backtrace_symbols_fd lines. It finds a frame's module file name and exported function, the crash
 * frame outside the C library, and a short stack text. Frames of the allocator itself or of a
 * sanitizer are dropped from the stacks.
 */
#include "failure_log.h"

#include <host/temp_dir.h>

#include <sstream>

namespace {

const char allocator_module[] = "libagent_failing_allocator.so";

bool starts_with(const std::string& text, const std::string& head)
{
    return text.compare(0, head.size(), head) == 0;
}

// The allocator's own frames, and a sanitizer's that intercepts backtrace.
bool in_tooling(const std::string& frame)
{
    std::string module = frame_module(frame);
    return module == allocator_module || starts_with(module, "libasan.so") || starts_with(module, "libtsan.so");
}

bool in_libc(const std::string& frame)
{
    return starts_with(frame_module(frame), "libc.so");
}

}  // namespace

FailureLog read_failure_log(const std::string& path)
{
    std::istringstream lines(host::read_file(path));
    FailureLog log;
    std::string* first = nullptr;
    std::vector<std::string>* stack = nullptr;

    // A "failed" or "crash" header makes the next line the caller or instruction frame, and every
    // later line, until the next header, part of that stack; lines before any header are ignored.
    for (std::string line; std::getline(lines, line);) {
        if (starts_with(line, "failed ")) {
            log.failed = true;
            first = &log.failed_caller;
            stack = &log.failed_stack;
        } else if (starts_with(line, "crash ")) {
            // Skips "crash " and reads the signal number; std::stoi throws on text that is no
            // number.
            log.crash_signal = std::stoi(line.substr(6));
            first = &log.crash_instruction;
            stack = &log.crash_stack;
        } else if (first) {
            *first = line;
            first = nullptr;
        } else if (stack && !in_tooling(line)) {
            stack->push_back(line);
        }
    }
    return log;
}

std::string frame_module(const std::string& frame)
{
    // The path is everything before the first '(' or '['. When rfind finds no slash it returns
    // npos, and npos + 1 wraps to 0, so the path is kept whole. For example,
    // "/lib/libc.so.6(abort+0x12)" gives "libc.so.6".
    std::string path = frame.substr(0, frame.find_first_of("(["));
    return path.substr(path.rfind('/') + 1);
}

std::string frame_function(const std::string& frame)
{
    std::string::size_type open = frame.find('(');
    // "libx.so(f+0x10)" gives "f", while "libx.so(+0x10)" gives "", because the '+' stands right
    // after the '('.
    std::string::size_type end = frame.find_first_of("+)", open);

    if (open == std::string::npos || end == std::string::npos)
        return "";
    return frame.substr(open + 1, end - open - 1);
}

std::string crash_site(const FailureLog& log)
{
    // When the signal came inside libc, the first stack frame outside it is taken; if there is
    // none, the instruction is kept.
    if (!in_libc(log.crash_instruction))
        return log.crash_instruction;
    for (const std::string& frame : log.crash_stack) {
        if (!in_libc(frame))
            return frame;
    }
    return log.crash_instruction;
}

bool in_libdbus(const std::string& frame)
{
    return starts_with(frame_module(frame), "libdbus-1.so");
}

std::string brief_stack(const std::vector<std::string>& stack, size_t depth)
{
    std::string text;

    for (size_t i = 0; i < stack.size() && i < depth; ++i) {
        std::string function = frame_function(stack[i]);
        std::string::size_type open = stack[i].find('(');
        // A frame without a function name shows what stands between its parentheses instead, such
        // as "+0x10".
        std::string where = function.empty() && open != std::string::npos
                                ? stack[i].substr(open + 1, stack[i].find(')', open) - open - 1)
                                : function;
        text += (i ? " < " : "") + frame_module(stack[i]) + "(" + where + ")";
    }
    return text;
}
