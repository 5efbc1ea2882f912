#ifndef TAVRIN_TESTS_ALLOCATION_SWEEP_H
#define TAVRIN_TESTS_ALLOCATION_SWEEP_H

// Every allocation of a module over a scenario failed in turn, each run in a
// fresh process: a module's once-per-process set-up then meets its failure
// too, and a sanitizer checks each run for leaks when the run ends.
// Built on <support/module_allocations.h>, whose program requirements apply.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace support {

struct AllocationSweep {
    // Runs that had an allocation to fail: the allocations the object's code
    // makes over the scenario, those it makes only after a failure included.
    int points = 0;
    // One line for each run that did not end well, in order; empty when all did.
    std::vector<std::string> problems;
};

// For N = 1, 2, ...: forks a child that watches the object holding address
// (for a module: its HMI), fails its N-th allocation, runs the scenario and
// ends with exit(), so that LeakSanitizer, in a build that has it, checks the
// child. The scenario returns whether everything it checked held (for a
// GoogleTest scenario: !::testing::Test::HasFailure()); it tells the
// operation that took the failure with watched_allocation_failed(). The sweep
// ends with the first run in which the object made fewer than N allocations,
// or with a run that did not get to tell (a crash, a hang past per_run). The
// caller must not have run the module's set-up itself, nor started a thread
// that the children would need.
AllocationSweep sweep_allocation_failures(const void* address, const std::function<bool()>& scenario,
                                          std::chrono::milliseconds per_run = std::chrono::seconds(30));

}  // namespace support

#endif
