#include <pelixd/bus_client.h>
#include <pelixd/daemon_process.h>
#include <pelixd/private_bus.h>

#include <host/process.h>

#include <benchmark/benchmark.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

// The cost of the agent's answer to RequestPinCode, measured against an
// org.freedesktop.DBus.Peer.Ping to the same agent connection (answered
// inside libdbus) in the same run; and the time from SIGINT to the loop's
// end and to the agent's exit, against the 500 ms dispatch timeout. The agent
// serves only the daemon, so both calls go through the daemon's control
// object and take the same way there and back.

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const char device[] = "/org/pelix/hci0/dev_1";

struct Bench {
    pelixd::PrivateBus bus;
    pelixd::DaemonProcess daemon{bus};
    pelixd::Control control{bus.address()};
};

Bench& bench()
{
    static Bench shared;
    return shared;
}

// A registered agent, its unique name and object path.
struct RunningAgent {
    std::unique_ptr<host::Child> child;
    std::string name;
    std::string path;
};

RunningAgent start_agent()
{
    RunningAgent agent;
    host::ProcessOptions options;
    options.env = {bench().bus.env()};
    size_t before = bench().daemon.log().size();
    agent.child = std::make_unique<host::Child>(
        std::vector<std::string>{TAVRIN_BIN_DIR "/agent", "1234"}, options);
    agent.path = "/org/pelix/agent_" + std::to_string(agent.child->pid());
    std::string tail = " " + agent.path + " DisplayYesNo\n";
    if (!bench().daemon.wait_for_log(tail))
        throw std::runtime_error("agent did not register: " + agent.child->err());
    std::string log = bench().daemon.log().substr(before);
    std::string line = log.substr(log.find("RegisterAgent "));
    std::istringstream words(line);
    std::string event, adapter;
    words >> event >> adapter >> agent.name;
    // Answered only once the agent is in its loop with its handlers in place.
    bench().control.call_agent("org.freedesktop.DBus.Peer.Ping");
    return agent;
}

double seconds_between(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

void BM_PinCodeAgainstPing(benchmark::State& state)
{
    RunningAgent agent = start_agent();
    const pelixd::Control& control = bench().control;
    double ping_seconds = 0;
    double pin_seconds = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        std::string pong = control.call_agent("org.freedesktop.DBus.Peer.Ping");
        Clock::time_point middle = Clock::now();
        std::string pin = control.call_agent("RequestPinCode", {pelixd::Arg::path(device)});
        Clock::time_point end = Clock::now();
        if (pong != "return" || pin != "return s:1234") {
            state.SkipWithError(("unexpected answers: " + pong + ", " + pin).c_str());
            break;
        }
        ping_seconds += seconds_between(start, middle);
        pin_seconds += seconds_between(middle, end);
    }
    double n = static_cast<double>(state.iterations());
    state.counters["ping_us"] = ping_seconds / n * 1e6;
    state.counters["pincode_us"] = pin_seconds / n * 1e6;
    state.counters["ratio"] = pin_seconds / ping_seconds;
    std::printf("RequestPinCode round trip %.1f us, Peer.Ping %.1f us: ratio %.2f (target <= 1.5)\n",
                pin_seconds / n * 1e6, ping_seconds / n * 1e6, pin_seconds / ping_seconds);
    agent.child->signal(SIGINT);
    agent.child->wait(5s);
}
BENCHMARK(BM_PinCodeAgainstPing)->Iterations(5000)->Unit(benchmark::kMicrosecond);

// Two figures, because the dispatch timeout bounds only the first: how long
// the loop takes to notice the flag (marked by UnregisterAgent reaching the
// daemon, so a little over the true moment), and the whole way to exit,
// which adds the UnregisterAgent round trip. libdbus polls again with its
// full timeout after EINTR, so an idle loop notices the flag one whole
// timeout after the signal, not within it.
void BM_SigintToExit(benchmark::State& state)
{
    const double dispatch_timeout = 0.5;
    double noticed_total = 0;
    double noticed_worst = 0;
    double exit_total = 0;
    double exit_worst = 0;
    for (auto _ : state) {
        RunningAgent agent = start_agent();
        Clock::time_point signalled = Clock::now();
        agent.child->signal(SIGINT);
        bench().daemon.wait_for_log("UnregisterAgent /org/pelix/hci0 " + agent.name + " " + agent.path + "\n");
        double noticed = seconds_between(signalled, Clock::now());
        host::ProcessResult result = agent.child->wait(5s);
        double exited = seconds_between(signalled, Clock::now());
        if (!result.exited || result.status != 0) {
            state.SkipWithError("agent did not exit cleanly");
            break;
        }
        state.SetIterationTime(exited);
        noticed_total += noticed;
        noticed_worst = std::max(noticed_worst, noticed);
        exit_total += exited;
        exit_worst = std::max(exit_worst, exited);
    }
    double n = static_cast<double>(state.iterations());
    state.counters["noticed_ms"] = noticed_total / n * 1e3;
    state.counters["noticed_worst_ms"] = noticed_worst * 1e3;
    state.counters["noticed_ratio"] = noticed_worst / dispatch_timeout;
    state.counters["exit_ms"] = exit_total / n * 1e3;
    state.counters["exit_worst_ms"] = exit_worst * 1e3;
    std::printf("SIGINT noticed by the loop: mean %.1f ms, worst %.1f ms = %.3f x the 500 ms dispatch "
                "timeout (libdbus polls again after EINTR)\n"
                "SIGINT to exit, with UnregisterAgent: mean %.1f ms, worst %.1f ms\n",
                noticed_total / n * 1e3, noticed_worst * 1e3, noticed_worst / dispatch_timeout,
                exit_total / n * 1e3, exit_worst * 1e3);
}
BENCHMARK(BM_SigintToExit)->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
