// `service list` looks up every service and asks it for its descriptor, two
// transactions per listed service. Its cost per service is the time of a list
// of N services less that of a list of one, divided by N - 1 (the median of
// many such pairs): the one-service list holds what a run pays once (process
// start, connection, the list transaction, and the first use of each
// routine, whose symbol binding and cold caches would otherwise be charged to
// the first few services). It is reported against one plain transaction
// round trip measured in the same run; the target is at most 2.5 round
// trips, the same at every size. At 10 services the nine services measured
// are small beside the jitter of a process start, so that figure is the
// least precise.

#include <binder/IServiceManager.h>
#include <binder/Parcel.h>
#include <host/process.h>
#include <host/temp_dir.h>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kRoundTripServices = 1;
constexpr int kRoundTripsPerSample = 100;
constexpr double kTarget = 2.5;

// One daemon per size, kept for the whole run.
class Daemons {
public:
    const std::string& socket(int services)
    {
        auto found = mSockets.find(services);
        if (found != mSockets.end())
            return found->second;
        std::string path = mDir.file("binder-" + std::to_string(services) + ".sock");
        auto daemon = std::make_unique<host::Child>(
            std::vector<std::string>{TAVRIN_BIN_DIR "/servicemanager", "--generate",
                                     std::to_string(services)},
            host::ProcessOptions{{"ANDROID_BINDER_SOCKET=" + path}, "", 600s});
        if (!daemon->wait_for_out("listening on", 10s))
            std::abort();
        mDaemons.push_back(std::move(daemon));
        return mSockets[services] = path;
    }

private:
    host::TempDir mDir{"service-bench"};
    std::vector<std::unique_ptr<host::Child>> mDaemons;
    std::map<int, std::string> mSockets;
};

Daemons& daemons()
{
    static Daemons instance;
    return instance;
}

struct Costs {
    double perService = 0;  // seconds
    double roundTrip = 0;   // seconds
};
std::map<int, Costs> gCosts;

// `service list` with its output thrown away, as a shell user piping it to a
// pager would not wait on the terminal either.
void runServiceList(const std::string& socket)
{
    std::vector<std::string> env{"ANDROID_BINDER_SOCKET=" + socket};
    for (char** entry = environ; *entry; ++entry)
        if (std::string(*entry).rfind("ANDROID_BINDER_SOCKET=", 0) != 0)
            env.push_back(*entry);
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    char program[] = TAVRIN_BIN_DIR "/service";
    char list[] = "list";
    char* argv[] = {program, list, nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int failed = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (failed || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status))
        std::abort();
}

// Round trips to a generated service over this process's own connection.
android::sp<android::IBinder> roundTripPeer()
{
    static android::sp<android::IBinder> peer = [] {
        setenv("ANDROID_BINDER_SOCKET", daemons().socket(kRoundTripServices).c_str(), 1);
        android::sp<android::IServiceManager> sm = android::defaultServiceManager();
        return sm == nullptr ? nullptr : sm->checkService(android::String16("generated.0"));
    }();
    return peer;
}

double timeRoundTrips(const android::sp<android::IBinder>& peer)
{
    Clock::time_point start = Clock::now();
    for (int i = 0; i < kRoundTripsPerSample; ++i) {
        android::Parcel data, reply;
        peer->transact(android::IBinder::FIRST_CALL_TRANSACTION, data, &reply, 0);
    }
    return std::chrono::duration<double>(Clock::now() - start).count() / kRoundTripsPerSample;
}

double timeServiceList(const std::string& socket)
{
    Clock::time_point start = Clock::now();
    runServiceList(socket);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A process start now and then slowed by the machine moves a mean by far
// more than the few services it is meant to show; the median is not moved.
double median(std::vector<double> samples)
{
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

// Each iteration lists N services, lists one, and makes a batch of plain
// round trips, so that the three are measured under the same load of the
// machine and drift in it cancels out.
void BM_ServiceList(benchmark::State& state)
{
    int services = static_cast<int>(state.range(0));
    const std::string& full = daemons().socket(services);
    const std::string& singleSocket = daemons().socket(1);
    android::sp<android::IBinder> peer = roundTripPeer();
    if (peer == nullptr) {
        state.SkipWithError("no service manager");
        return;
    }
    std::vector<double> extra, roundTrips;
    bool fullFirst = true;
    for (auto _ : state) {
        // Which of the two runs first alternates: the second of two runs in
        // a row finds the machine warmer.
        double single = fullFirst ? 0 : timeServiceList(singleSocket);
        double list = timeServiceList(full);
        if (fullFirst)
            single = timeServiceList(singleSocket);
        fullFirst = !fullFirst;
        extra.push_back(list - single);
        roundTrips.push_back(timeRoundTrips(peer));
        state.SetIterationTime(list);
    }
    Costs costs{median(extra) / (services - 1), median(roundTrips)};
    gCosts[services] = costs;
    state.counters["per_service_us"] = costs.perService * 1e6;
    state.counters["round_trip_us"] = costs.roundTrip * 1e6;
    state.counters["ratio"] = costs.perService / costs.roundTrip;
}

BENCHMARK(BM_ServiceList)->Arg(10)->MinTime(4.0)->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServiceList)->Arg(100)->Arg(1000)->MinTime(1.0)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void reportRatios()
{
    if (gCosts.empty())
        return;
    std::printf("\nservice list: cost per listed service against one plain round trip "
                "(target at most %.1f, the same at every size):\n", kTarget);
    for (const auto& [services, costs] : gCosts) {
        double ratio = costs.perService / costs.roundTrip;
        std::printf("  %5d services: %6.2f us per service, round trip %5.2f us, %.2f round "
                    "trips%s\n", services, costs.perService * 1e6, costs.roundTrip * 1e6, ratio,
                    ratio <= kTarget ? "" : "  (over target)");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Everything on one processor (the daemons and the tool inherit it): a
    // round trip then costs the work of a transaction, not the wake-up of an
    // idle second processor, which varies tenfold from one run to the next.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof(one), &one);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    reportRatios();
    return 0;
}
