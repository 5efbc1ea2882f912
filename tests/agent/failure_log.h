#ifndef TAVRIN_TESTS_AGENT_FAILURE_LOG_H
#define TAVRIN_TESTS_AGENT_FAILURE_LOG_H

#include <string>
#include <vector>

// What the failing allocator wrote about one run of the agent: the
// allocation it failed, and the crash if the run then died of a signal.
// Frames are backtrace_symbols_fd's lines; stacks are innermost first,
// without the allocator's own frames or a sanitizer's, and end early in a
// library without unwind tables.
struct FailureLog {
    bool failed = false;
    std::string failed_caller;       // the frame that asked for the memory
    std::vector<std::string> failed_stack;
    int crash_signal = 0;
    std::string crash_instruction;   // the frame the signal interrupted
    std::vector<std::string> crash_stack;
};

FailureLog read_failure_log(const std::string& path);

// The file name of the module a frame is in, and the exported function it
// names ("" when it shows an offset only).
std::string frame_module(const std::string& frame);
std::string frame_function(const std::string& frame);

// The frame the crash happened in: the innermost one outside the C library,
// whose signal and abort frames lie on top of it.
std::string crash_site(const FailureLog& log);

bool in_libdbus(const std::string& frame);

// Frames as "module(function)" or "module(+offset)", joined innermost first.
std::string brief_stack(const std::vector<std::string>& stack, size_t depth);

#endif
