#ifndef TAVRIN_TESTS_AGENT_ALLOCATION_SWEEP_H
#define TAVRIN_TESTS_AGENT_ALLOCATION_SWEEP_H

#include "agent_fixture.h"
#include "failure_log.h"

#include <host/temp_dir.h>

#include <functional>
#include <string>
#include <vector>

// A call the daemon makes on the agent once it serves, and the whole answer
// the call gets when it succeeds.
struct DaemonCall {
    std::string method;
    std::vector<pelixd::Arg> args;
    std::string success;
};

// One run of the agent: its command line and the daemon's calls. A last
// Release ends the run; otherwise SIGINT does.
struct SweepScenario {
    std::vector<std::string> args;
    std::vector<DaemonCall> calls;
};

// Runs a scenario once for each allocation the agent makes in it, in a fresh
// process each time, with that allocation failing (failing_allocator.cpp),
// and holds every run to what the agent owes: no crash or hang of its own,
// every call answered, no success answer without its value, no request to
// the daemon without its arguments, and a message on standard error
// whenever it ends with status 1, except where it fails silently by design,
// on a copy of a text of its own. What goes wrong inside libdbus itself, a
// crash there or a stall (see wait_until), is listed, not counted.
class AgentAllocationSweep : public AgentTest {
protected:
    void sweep(const std::string& name, const SweepScenario& scenario);

private:
    // What went wrong in the run that is the agent's fault.
    std::vector<std::string> run_once(const SweepScenario& scenario, unsigned long n, FailureLog* log);
    // Waits until `done` or the end of the agent; false when it gave up.
    bool wait_until(const host::Child& child, const std::function<bool()>& done);
    // Whether the agent's request reached the daemon before the agent ended.
    bool wait_serving(const host::Child& child, size_t daemon_start);
    // The daemon's call on the agent and its answer; *answered is false
    // when none came in time.
    std::string call_agent(const host::Child& child, const DaemonCall& call, bool* answered);
    // False when a call was never answered.
    bool make_calls(const SweepScenario& scenario, host::Child& child, std::vector<std::string>* faults);
    // Waits for the end, aborting an agent that is stuck or does not get
    // there, so that the allocator writes where it was.
    host::ProcessResult finish(host::Child& child, bool stuck);
    // Lists what went wrong inside libdbus itself in the run: a crash there,
    // after which the run says nothing of the agent (true), or a stall.
    bool list_libdbus_faults(unsigned long n, const host::ProcessResult& result, const FailureLog& log);
    std::vector<std::string> check_end(const host::ProcessResult& result, const FailureLog& log,
                                       size_t daemon_start) const;
    std::vector<std::string> environment(unsigned long n) const;
    std::string failure_log() const { return mDir.file("failure"); }

    host::TempDir mDir{"agent-sweep"};
    pelixd::BusClient mPinger{bus.address()};
    std::vector<std::string> mLibdbusFaults;
    bool mStalled = false;   // the run stood still until it was pinged
};

#endif
