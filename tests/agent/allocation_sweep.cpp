#include "allocation_sweep.h"

#include <dbus/dbus.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Far longer than any answer or run takes, even emulated; only what never
// comes waits this long.
const int call_timeout_ms = 5000;
const auto run_timeout = 10s;
// A run makes progress in milliseconds, even emulated; one that stands
// still this long is given a message (see wait_until).
const auto stall_timeout = 1s;
const int ping_timeout_ms = 1000;

bool starts_with(const std::string& text, const std::string& head)
{
    return text.compare(0, head.size(), head) == 0;
}

std::string libdbus_version()
{
    int major, minor, micro;
    dbus_get_version(&major, &minor, &micro);
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(micro);
}

std::string one_line(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

// A copy of the agent's own texts (passkey, paths, device) fails without a
// message: the allocation was the agent's own, not libdbus's or libc's.
bool own_text_copy(const FailureLog& log)
{
    return frame_module(log.failed_caller) == "agent";
}

bool sanitizer_report(const std::string& err)
{
    return err.find("Sanitizer") != std::string::npos || err.find("runtime error:") != std::string::npos;
}

// libdbus's checks blame the caller; any other crash whose innermost frame
// outside the C library is libdbus's is libdbus's own.
bool crashed_in_libdbus(const host::ProcessResult& result, const FailureLog& log)
{
    return !result.timed_out && !result.exited && in_libdbus(crash_site(log)) &&
           result.err.find("were incorrect") == std::string::npos;
}

std::string failed_allocation(const FailureLog& log)
{
    return "failed allocation in " +
           brief_stack(log.failed_stack.empty() ? std::vector<std::string>{log.failed_caller} : log.failed_stack, 3);
}

std::vector<std::string> daemon_lines_since(const std::string& log, size_t start, const std::string& head)
{
    std::istringstream lines(log.substr(start));
    std::vector<std::string> found;
    for (std::string line; std::getline(lines, line);) {
        if (starts_with(line, head))
            found.push_back(line);
    }
    return found;
}

}  // namespace

std::vector<std::string> AgentAllocationSweep::environment(unsigned long n) const
{
    return {bus.env(),
            "LD_PRELOAD=" AGENT_FAILING_ALLOCATOR_LIB,
            "ALLOC_FAIL_AT=" + std::to_string(n),
            "ALLOC_FAIL_LOG=" + failure_log(),
            // The allocator comes before the sanitizer's runtime, and leaks
            // are told apart by the agent's function that called libdbus,
            // which only a full unwind through libdbus shows.
            "ASAN_OPTIONS=verify_asan_link_order=0:fast_unwind_on_malloc=0",
            "LSAN_OPTIONS=print_suppressions=0:suppressions=" AGENT_LEAK_SUPPRESSIONS};
}

// libdbus, short of memory to queue a message it has read, keeps it in its
// buffer and may wait for the next one before it looks there again: a
// blocking call then sits on its answer until its timeout (25 s by default)
// ends it. So a run that stands still is sent a ping; one that the ping
// sets going again was stalled inside libdbus, one that it does not is
// stuck.
bool AgentAllocationSweep::wait_until(const host::Child& child, const std::function<bool()>& done)
{
    auto start = std::chrono::steady_clock::now();
    bool pinged = false;

    for (;;) {
        if (done() || child.ended())
            return true;
        auto waited = std::chrono::steady_clock::now() - start;
        if (waited >= run_timeout)
            return false;
        if (waited >= stall_timeout && !pinged) {
            std::string name = mPinger.name_of_process(child.pid());
            if (!name.empty())
                mPinger.call(name, "/", "org.freedesktop.DBus.Peer", "Ping", {}, ping_timeout_ms);
            pinged = true;
            mStalled = true;
        }
        std::this_thread::sleep_for(1ms);
    }
}

bool AgentAllocationSweep::wait_serving(const host::Child& child, size_t daemon_start)
{
    std::string marker = " /org/pelix/agent_" + std::to_string(child.pid()) + " ";
    auto served = [&] { return daemon.log().find(marker, daemon_start) != std::string::npos; };

    return wait_until(child, served) && served();
}

std::string AgentAllocationSweep::call_agent(const host::Child& child, const DaemonCall& call, bool* answered)
{
    auto start = std::chrono::steady_clock::now();
    std::future<std::string> answer = std::async(std::launch::async, [&] {
        return control.call_agent(call.method, call.args, call_timeout_ms);
    });

    wait_until(child, [&] { return answer.wait_for(0s) == std::future_status::ready; });
    std::string text = answer.get();
    *answered = std::chrono::steady_clock::now() - start < std::chrono::milliseconds(call_timeout_ms);
    return text;
}

bool AgentAllocationSweep::make_calls(const SweepScenario& scenario, host::Child& child,
                                 std::vector<std::string>* faults)
{
    for (const DaemonCall& call : scenario.calls) {
        bool answered;
        std::string answer = call_agent(child, call, &answered);
        if (starts_with(answer, "return") && answer != call.success)
            faults->push_back(call.method + " answered as a success without its value: " + answer);
        if (!answered) {
            faults->push_back(call.method + " never answered");
            return false;
        }
    }
    if (scenario.calls.back().method == "Release")
        return true;
    // The agent notices the signal when its poll ends; a call ends it now.
    child.signal(SIGINT);
    control.call_agent("org.freedesktop.DBus.Peer.Ping", {}, call_timeout_ms);
    return true;
}

host::ProcessResult AgentAllocationSweep::finish(host::Child& child, bool stuck)
{
    if (!stuck && wait_until(child, [] { return false; }))
        return child.wait();
    child.signal(SIGABRT);
    host::ProcessResult result = child.wait(run_timeout);
    result.timed_out = true;
    return result;
}

std::vector<std::string> AgentAllocationSweep::check_end(const host::ProcessResult& result, const FailureLog& log,
                                                    size_t daemon_start) const
{
    std::vector<std::string> faults;

    if (result.timed_out)
        faults.push_back("stuck at " + brief_stack(log.crash_stack, 12));
    else if (!result.exited)
        faults.push_back("killed by signal " + std::to_string(result.status) + " in " +
                         brief_stack({crash_site(log)}, 1) + ", stack " + brief_stack(log.crash_stack, 8));
    else if (sanitizer_report(result.err))
        faults.push_back("sanitizer report");
    else if (result.status == 1 && result.err.empty() && !own_text_copy(log))
        faults.push_back("status 1 without a message");
    else if (result.status != 0 && result.status != 1)
        faults.push_back("status " + std::to_string(result.status));
    for (const std::string& line : daemon_lines_since(daemon.log(), daemon_start, "invalid "))
        faults.push_back("the daemon got a request without its arguments: " + line);
    return faults;
}

bool AgentAllocationSweep::list_libdbus_faults(unsigned long n, const host::ProcessResult& result,
                                          const FailureLog& log)
{
    std::string point = "N=" + std::to_string(n) + ": ";

    if (crashed_in_libdbus(result, log)) {
        mLibdbusFaults.push_back(point + "signal " + std::to_string(result.status) + " in " +
                                 brief_stack({crash_site(log)}, 1) + ", " + failed_allocation(log));
        return true;
    }
    if (mStalled && !result.timed_out)
        mLibdbusFaults.push_back(point + "stalled until another message came, " + failed_allocation(log));
    return false;
}

std::vector<std::string> AgentAllocationSweep::run_once(const SweepScenario& scenario, unsigned long n,
                                                   FailureLog* log)
{
    std::vector<std::string> faults;
    host::ProcessOptions options;
    options.env = environment(n);
    std::remove(failure_log().c_str());
    mStalled = false;
    size_t daemon_start = daemon.log().size();

    host::Child child(agent_command(scenario.args), options);
    bool served = wait_serving(child, daemon_start);
    bool stuck = served ? !make_calls(scenario, child, &faults) : !child.ended();
    host::ProcessResult result = finish(child, stuck);
    *log = read_failure_log(failure_log());
    if (list_libdbus_faults(n, result, *log))
        return {};
    for (const std::string& fault : check_end(result, *log, daemon_start))
        faults.push_back(fault);
    for (std::string& fault : faults) {
        fault = "N=" + std::to_string(n) + ": " + fault + " (status " + std::to_string(result.status) +
                ", stderr \"" + one_line(result.err) + "\"; " + failed_allocation(*log) + ")";
    }
    return faults;
}

void AgentAllocationSweep::sweep(const std::string& name, const SweepScenario& scenario)
{
    unsigned long points = 0;
    std::vector<std::string> faults;

    for (unsigned long n = 1;; ++n) {
        FailureLog log;
        std::vector<std::string> found = run_once(scenario, n, &log);
        if (!log.failed)
            break;
        points = n;
        faults.insert(faults.end(), found.begin(), found.end());
    }
    std::cout << "Allocation-failure sweep of the agent, " << name << ": " << points
              << " allocations, each failed in a run of its own; libdbus " << libdbus_version()
              << " went wrong itself " << mLibdbusFaults.size() << " times" << (mLibdbusFaults.empty() ? "" : ":")
              << "\n";
    for (const std::string& fault : mLibdbusFaults)
        std::cout << "  " << fault << "\n";
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;
}
