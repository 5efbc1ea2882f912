#include <pelixd/bus_client.h>
#include <pelixd/daemon_process.h>
#include <pelixd/private_bus.h>

#include <host/process.h>

#include <benchmark/benchmark.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

// The cost of the agent's answer to RequestPinCode, measured against an
// org.freedesktop.DBus.Peer.Ping to the same agent connection (answered
// inside libdbus) in the same run; and the time from SIGINT to the agent's
// exit, which the 500 ms dispatch timeout bounds.

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const char device[] = "/org/pelix/hci0/dev_1";

struct Bench {
    pelixd::PrivateBus bus;
    pelixd::DaemonProcess daemon{bus};
    pelixd::BusClient client{bus.address()};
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
    bench().client.call(agent.name, "/", "org.freedesktop.DBus.Peer", "Ping");
    return agent;
}

double seconds_between(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

void BM_PinCodeAgainstPing(benchmark::State& state)
{
    RunningAgent agent = start_agent();
    const pelixd::BusClient& client = bench().client;
    double ping_seconds = 0;
    double pin_seconds = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        std::string pong = client.call(agent.name, agent.path, "org.freedesktop.DBus.Peer", "Ping");
        Clock::time_point middle = Clock::now();
        std::string pin = client.call(agent.name, agent.path, "org.pelix.Agent", "RequestPinCode",
                                      {pelixd::Arg::path(device)});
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

void BM_SigintToExit(benchmark::State& state)
{
    double worst = 0;
    double total = 0;
    double noticed_total = 0;
    for (auto _ : state) {
        RunningAgent agent = start_agent();
        Clock::time_point signalled = Clock::now();
        agent.child->signal(SIGINT);
        // The UnregisterAgent reaching the daemon marks the loop's end.
        bench().daemon.wait_for_log("UnregisterAgent /org/pelix/hci0 " + agent.name + " " + agent.path + "\n");
        noticed_total += seconds_between(signalled, Clock::now());
        host::ProcessResult result = agent.child->wait(5s);
        double taken = seconds_between(signalled, Clock::now());
        if (!result.exited || result.status != 0) {
            state.SkipWithError("agent did not exit cleanly");
            break;
        }
        state.SetIterationTime(taken);
        worst = std::max(worst, taken);
        total += taken;
    }
    state.counters["mean_ms"] = total / static_cast<double>(state.iterations()) * 1e3;
    state.counters["worst_ms"] = worst * 1e3;
    state.counters["to_unregister_ms"] = noticed_total / static_cast<double>(state.iterations()) * 1e3;
    std::printf("SIGINT to exit: mean %.1f ms, worst %.1f ms; SIGINT to UnregisterAgent at the daemon: "
                "mean %.1f ms (dispatch bound 500 ms)\n",
                total / static_cast<double>(state.iterations()) * 1e3, worst * 1e3,
                noticed_total / static_cast<double>(state.iterations()) * 1e3);
}
BENCHMARK(BM_SigintToExit)->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
