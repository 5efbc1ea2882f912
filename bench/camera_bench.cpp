// What the camera module adds to a preview frame: the frame queued on the
// overlay the module handed the legacy library, through wrap_queue_buffer_hook
// into a window of gralloc buffers, against a bare memcpy of the frame between
// the same heap slots and the same buffers. Runs alternate so drift hits both
// alike; the best run of each is compared. Every allocation of the process is
// counted while the hook runs.
#include "best_run_reporter.h"

#include <hardware/camera.h>
#include <hardware/gralloc.h>
#include <libcamera_sim/control.h>
#include <tavrin/log_capture.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> counted{0};

void note_allocation()
{
    if (counting.load(std::memory_order_relaxed))
        counted.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

// The program's allocator stands in front of libc's for every library of the
// process, the camera module included (the program exports these).
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void __libc_free(void* block);

void* malloc(size_t size)
{
    note_allocation();
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size)
{
    note_allocation();
    return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size)
{
    note_allocation();
    return __libc_realloc(block, size);
}

void free(void* block)
{
    __libc_free(block);
}
}

void* operator new(size_t size)
{
    note_allocation();
    if (void* block = __libc_malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    __libc_free(block);
}

void operator delete(void* block, size_t) noexcept
{
    __libc_free(block);
}

namespace {

constexpr int width = 800;
constexpr int height = 480;
constexpr size_t frame_bytes = width * height * 3 / 2;
constexpr int slots = 4;

// A window that does nothing but hand out its gralloc buffers in turn, so
// the hook is measured rather than a window's bookkeeping.
struct BenchWindow {
    preview_stream_ops ops;
    buffer_handle_t handles[slots];
    int next;
};

BenchWindow* window_of(preview_stream_ops* ops)
{
    return reinterpret_cast<BenchWindow*>(ops);
}

int dequeue(preview_stream_ops* ops, buffer_handle_t** buffer, int* stride)
{
    BenchWindow* window = window_of(ops);
    *buffer = &window->handles[window->next];
    *stride = width;
    window->next = (window->next + 1) % slots;
    return 0;
}

int give_back(preview_stream_ops*, buffer_handle_t*)
{
    return 0;
}

int accept(preview_stream_ops*, int)
{
    return 0;
}

int accept_geometry(preview_stream_ops*, int, int, int)
{
    return 0;
}

int accept_crop(preview_stream_ops*, int, int, int, int)
{
    return 0;
}

int min_undequeued(const preview_stream_ops*, int* count)
{
    *count = 2;
    return 0;
}

struct Rig {
    const gralloc_module_t* gralloc = nullptr;
    alloc_device_t* allocator = nullptr;
    BenchWindow window{{dequeue, give_back, give_back, accept, accept_geometry, accept_crop,
                        accept, accept, min_undequeued, give_back},
                       {},
                       0};
    void* buffers[slots] = {};
    camera_device_t* device = nullptr;
    android::sp<android::Overlay> overlay;
    const uint8_t* heap_base = nullptr;
};

Rig* rig;

void plain_memcpy(benchmark::State& state)
{
    int slot = 0;
    for (auto _ : state) {
        std::memcpy(rig->buffers[slot], rig->heap_base + frame_bytes * slot, frame_bytes);
        benchmark::ClobberMemory();
        slot = (slot + 1) % slots;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame_bytes));
}

void queue_buffer_hook(benchmark::State& state)
{
    int slot = 0;
    counted = 0;
    counting = true;
    for (auto _ : state) {
        rig->overlay->queueBuffer(reinterpret_cast<void*>(frame_bytes * slot));
        slot = (slot + 1) % slots;
    }
    counting = false;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame_bytes));
    state.counters["allocations_per_frame"] =
        static_cast<double>(counted.load()) / static_cast<double>(state.iterations());
}

bool set_up(Rig& bench)
{
    const hw_module_t* module = nullptr;
    if (hw_get_module(GRALLOC_HARDWARE_MODULE_ID, &module) != 0)
        return false;
    bench.gralloc = reinterpret_cast<const gralloc_module_t*>(module);
    if (gralloc_open(module, &bench.allocator) != 0)
        return false;
    for (int slot = 0; slot < slots; ++slot) {
        int stride = 0;
        if (bench.allocator->alloc(bench.allocator, width, height, 17, GRALLOC_USAGE_SW_WRITE_MASK,
                                   &bench.window.handles[slot], &stride) != 0 ||
            bench.gralloc->lock(bench.gralloc, bench.window.handles[slot], GRALLOC_USAGE_SW_WRITE_MASK,
                                0, 0, width, height, &bench.buffers[slot]) != 0)
            return false;
        bench.gralloc->unlock(bench.gralloc, bench.window.handles[slot]);
    }

    libcamera_sim::set_initial_parameters("preview-format=yuv420sp;preview-size=800x480");
    libcamera_sim::set_frame_rate(0);
    if (hw_get_module(CAMERA_HARDWARE_MODULE_ID, &module) != 0)
        return false;
    hw_device_t* device = nullptr;
    if (module->methods->open(module, "0", &device) != 0)
        return false;
    bench.device = reinterpret_cast<camera_device_t*>(device);
    if (bench.device->ops->set_preview_window(bench.device, &bench.window.ops) != 0)
        return false;
    bench.overlay = libcamera_sim::overlay(0);
    android::sp<android::IMemoryHeap> heap = libcamera_sim::preview_heap(0);
    if (bench.overlay == nullptr || heap == nullptr || heap->getSize() < frame_bytes * slots)
        return false;
    bench.heap_base = static_cast<const uint8_t*>(heap->getBase());
    std::memset(heap->getBase(), 0x5a, heap->getSize());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    tavrin_log_set_echo(0);
    Rig bench;
    if (!set_up(bench)) {
        std::fprintf(stderr, "bench_camera: cannot set up the camera module with a window\n");
        return 1;
    }
    rig = &bench;
    // The counter must see the module's own allocations, or its zero means nothing.
    counted = 0;
    counting = true;
    bench.device->ops->put_parameters(bench.device, bench.device->ops->get_parameters(bench.device));
    counting = false;
    const long seen = counted.load();
    for (int round = 0; round < 5; ++round) {
        benchmark::RegisterBenchmark("plain_memcpy", plain_memcpy)->MinTime(0.2);
        benchmark::RegisterBenchmark("queue_buffer_hook", queue_buffer_hook)->MinTime(0.2);
    }
    BestRunReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    double plain = reporter.best("plain_memcpy");
    double hook = reporter.best("queue_buffer_hook");
    if (plain <= 0 || hook <= 0)
        return 1;
    double ratio = plain / hook;
    double allocations = reporter.highest("queue_buffer_hook", "allocations_per_frame");
    std::printf("\ncamera: one 800x480 frame through wrap_queue_buffer_hook %.0f ns, plain memcpy of "
                "%zu bytes %.0f ns: throughput ratio %.3f (target at least 0.95: %s)\n",
                hook, frame_bytes, plain, ratio, ratio >= 0.95 ? "met" : "NOT met");
    std::printf("camera: heap allocations per frame through the hook: %.3f (target 0: %s; the "
                "counter saw %ld for one get_parameters, so it does see the module)\n",
                allocations, allocations == 0 && seen > 0 ? "met" : "NOT met", seen);

    bench.overlay.clear();
    bench.device->ops->release(bench.device);
    bench.device->common.close(&bench.device->common);
    for (int slot = 0; slot < slots; ++slot)
        bench.allocator->free(bench.allocator, bench.window.handles[slot]);
    gralloc_close(bench.allocator);
    return 0;
}
