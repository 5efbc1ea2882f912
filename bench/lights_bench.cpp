// What the lights module adds to a backlight change: set_light (level, lock,
// formatting, write) against the bare write() of the text it produces, to the
// same kind of file in the same run. Runs alternate so drift hits both alike;
// the best run of each is compared.
#include "best_run_reporter.h"

#include <leds/led_tree.h>
#include <leds/lights_module.h>

#include <host/temp_dir.h>
#include <host/unique_fd.h>
#include <support/module_allocations.h>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// dir is declared first, so it is made before and destroyed after the tree and the file that live
// inside it.
struct Rig {
    host::TempDir dir{"lights-bench"};
    sim::LightsModule module;
    std::unique_ptr<sim::LedTree> tree;
    sim::LightDevice backlight;
    host::UniqueFd plain;
};

Rig* rig;

// sizeof minus 1 leaves out the terminating NUL, so four bytes are written.
const char white_level[] = "255\n";

// The descriptor is never rewound, so each write goes after the last one and the file grows
// through the run.
void plain_write(benchmark::State& state)
{
    for (auto _ : state)
        if (write(rig->plain.get(), white_level, sizeof(white_level) - 1) != sizeof(white_level) - 1)
            state.SkipWithError("write failed");
}

void set_light_backlight(benchmark::State& state)
{
    const light_state_t white = sim::light_request(0xFFFFFFFF);
    light_device_t* device = rig->backlight.get();
    // The count covers the whole run, not one call, so the target of 0 is checked against it
    // directly.
    support::AllocationCount counting;
    for (auto _ : state)
        if (device->set_light(device, &white) != 0)
            state.SkipWithError("set_light failed");
    state.counters["allocations"] = static_cast<double>(counting.count());
}

bool set_up(Rig& bench)
{
    if (!bench.module.ok()) {
        std::fprintf(stderr, "bench_lights: cannot load lights.tavrin (%d)\n", bench.module.load_status());
        return false;
    }
    // The plain file sits in the lcd-backlight directory of this tree, so both benchmarks write to
    // the same kind of file.
    bench.tree = std::make_unique<sim::LedTree>(bench.dir.path() + "/leds", bench.module.leds());
    bench.backlight = bench.module.open("backlight");
    std::string plain = bench.dir.path() + "/leds/lcd-backlight/plain";
    bench.plain.reset(open(plain.c_str(), O_RDWR | O_CREAT, 0644));
    // Set-up succeeds only when the backlight device opened and the plain file has a descriptor.
    return bench.backlight && bench.plain;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Rig bench;
    if (!set_up(bench))
        return 1;
    // Set only after set_up, since only the benchmark functions use it.
    rig = &bench;
    for (int round = 0; round < 5; ++round) {
        benchmark::RegisterBenchmark("plain_write", plain_write)->MinTime(0.2);
        benchmark::RegisterBenchmark("set_light_backlight", set_light_backlight)->MinTime(0.2);
    }
    BestRunReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    double plain = reporter.best("plain_write");
    double module = reporter.best("set_light_backlight");
    if (plain <= 0 || module <= 0)
        return 1;
    // set_light 1050 ns against write 1000 ns gives 1.05, an overhead of 5.0%, under the 10%
    // target.
    double ratio = module / plain;
    double allocations = reporter.highest("set_light_backlight", "allocations");
    std::printf("\nlights: set_light(backlight) %.0f ns, plain write() %.0f ns: ratio %.3f "
                "(overhead %.1f%%, target under 10%%: %s)\n",
                module, plain, ratio, (ratio - 1) * 100, ratio < 1.10 ? "met" : "NOT met");
    std::printf("lights: heap allocations in the worst run of set_light calls: %.0f (target 0: %s)\n",
                allocations, allocations == 0 ? "met" : "NOT met");
    return 0;
}
