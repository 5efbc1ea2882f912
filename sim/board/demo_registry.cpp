/*
 * Keeps the registry of board demo parts, filled by each part's static registration, and runs the
 * parts sorted by their order field. It prints a heading and a done or FAILED line for each part.
 * say() is the shared printer: it formats like printf, adds a newline and flushes at once.
 */
#include "demo_registry.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace board {

namespace {

std::vector<Demo>& demos()
{
    // A function-local static is constructed on first use, so registrations from other files'
    // static initialisers find it ready whatever order those initialisers run in.
    static std::vector<Demo> registered;
    return registered;
}

}  // namespace

int register_demo(const Demo& demo)
{
    demos().push_back(demo);
    return static_cast<int>(demos().size());
}

bool run_demos(const std::string& out_dir)
{
    // Sorts a copy and leaves the registry untouched; std::sort is not stable, so parts with equal
    // order run in an unspecified order.
    std::vector<Demo> ordered = demos();
    std::sort(ordered.begin(), ordered.end(),
              [](const Demo& a, const Demo& b) { return a.order < b.order; });
    bool all_ok = true;
    for (const Demo& demo : ordered) {
        std::printf("\n=== %s ===\n", demo.title);
        std::fflush(stdout);
        bool ok = demo.run(out_dir);
        std::printf("--- %s: %s\n", demo.title, ok ? "done" : "FAILED");
        std::fflush(stdout);
        all_ok = all_ok && ok;
    }
    return all_ok;
}

void say(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::vprintf(fmt, args);
    va_end(args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace board
