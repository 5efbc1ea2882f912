/*
 * Fails each allocation of one loaded object in turn. For N = 1, 2 and so on, it forks a child
 * that watches the object, fails the N-th allocation, runs the scenario, writes back over a pipe
 * how many watched allocations it made, and exits. The parent reads that count against a deadline,
 * reaps the child or kills it, and records a line for each run that ended badly. The sweep stops
 * when a child made fewer than N allocations, so no later run has a call to fail, or when no count
 * came back.
 */
#include <support/allocation_sweep.h>
#include <support/module_allocations.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace support {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// The child reports how many allocations its object made as soon as the
// scenario returns: a leak found at exit must not hide how far the run got.
[[noreturn]] void run_child(const void* address, int failing, const std::function<bool()>& scenario,
                            int report)
{
    // Watching starts only in the child, so the parent's counters and allocations are never
    // touched.
    watch_allocations_of(address, failing);
    bool held = scenario();
    int made = watched_allocations();
    stop_watching_allocations();
    // A short write counts as a failed run, and the parent then reads end of file and records -1.
    bool reported = write(report, &made, sizeof(made)) == sizeof(made);
    close(report);
    // exit, not _exit: LeakSanitizer checks the process from an exit handler.
    std::exit(held && reported ? 0 : 1);
}

struct RunEnd {
    int made = -1;  // the child's report; -1 when it gave none
    // Empty when the child exited with status 0; otherwise it says how the child ended.
    std::string trouble;
};

// Returns -1 on timeout, on a poll error, or when the pipe closes before 4 bytes arrive, as when
// the child dies before reporting. A poll cut short by a signal is retried with the time that is
// left.
int read_report(int report, steady_clock::time_point deadline)
{
    pollfd readable = {report, POLLIN, 0};
    for (;;) {
        auto left = std::chrono::duration_cast<milliseconds>(deadline - steady_clock::now());
        // A time already past becomes 0, so poll checks once instead of blocking forever, as a
        // negative timeout would.
        int ready = poll(&readable, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if (ready < 0 && errno == EINTR)
            continue;
        int made;
        if (ready == 1 && read(report, &made, sizeof(made)) == sizeof(made))
            return made;
        return -1;
    }
}

// Exit status 0 gives the empty string, status 1 gives "exited with status 1", and a child ended
// by signal 9 gives "ended by signal 9".
std::string ending_of(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status) == 0 ? "" : "exited with status " + std::to_string(WEXITSTATUS(status));
    return "ended by signal " + std::to_string(WTERMSIG(status));
}

RunEnd wait_for_child(pid_t child, int report, milliseconds limit)
{
    steady_clock::time_point deadline = steady_clock::now() + limit;
    RunEnd end;
    // The report and the wait share one deadline, so a child that hangs after reporting is still
    // killed, and reaped so that no zombie is left.
    end.made = read_report(report, deadline);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            end.trouble = "did not end within " + std::to_string(limit.count()) + " ms";
            return end;
        }
        std::this_thread::sleep_for(milliseconds(1));
    }
    end.trouble = ending_of(status);
    return end;
}

// Output still buffered at the fork would be written again by the child.
RunEnd run_failing(const void* address, int failing, const std::function<bool()>& scenario,
                   milliseconds limit)
{
    int report[2];
    // O_CLOEXEC keeps the pipe out of any program the scenario starts with exec.
    if (pipe2(report, O_CLOEXEC) != 0)
        return {-1, "no pipe"};
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        run_child(address, failing, scenario, report[1]);
    }
    // Closing the parent's copy of the write end lets the read see end of file when the child dies
    // without reporting.
    close(report[1]);
    RunEnd end = child > 0 ? wait_for_child(child, report[0], limit) : RunEnd{-1, "no fork"};
    close(report[0]);
    return end;
}

}  // namespace

AllocationSweep sweep_allocation_failures(const void* address, const std::function<bool()>& scenario,
                                          milliseconds per_run)
{
    AllocationSweep sweep;
    // Counting starts at 1, since failing call 0 would fail nothing.
    for (int failing = 1;; ++failing) {
        RunEnd end = run_failing(address, failing, scenario, per_run);
        std::string run = "run failing allocation " + std::to_string(failing) + ": ";
        if (!end.trouble.empty())
            sweep.problems.push_back(run + end.trouble);
        if (end.made < 0) {
            sweep.problems.push_back(run + "no report of how far it got, so the sweep ends here");
            return sweep;
        }
        // For example, a child that made 5 allocations on the run failing call 6 ends the sweep
        // with points at 5.
        if (end.made < failing)
            return sweep;
        sweep.points = failing;
    }
}

}  // namespace support
