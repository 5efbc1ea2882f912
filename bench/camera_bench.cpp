// What the camera module adds to a preview frame: the frame queued on the
// overlay the module handed the legacy library, through wrap_queue_buffer_hook
// into a window of gralloc buffers, against a bare memcpy of the frame between
// the same heap slots and the same buffers. Likewise a recording frame: handed
// to the timestamp callback the module gave the library, copied into a block
// of the service's and given back by the service at once, which hands it back
// to the library. Runs alternate so drift hits all alike; the best run of each
// is compared. Every allocation of the process is counted while the module
// runs, and apart those the module's own code makes.
#include "best_run_reporter.h"

#include <binder/MemoryBase.h>
#include <binder/MemoryHeapBase.h>
#include <camera/CameraHardwareInterface.h>
#include <hardware/camera.h>
#include <hardware/gralloc.h>
#include <libcamera_sim/control.h>
#include <support/loaded_object.h>
#include <tavrin/log_capture.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

// Set only between start_counting and the reset to false around a measured loop or the
// get_parameters probe in main, so set-up, the reporter and the printing are never counted.
std::atomic<bool> counting{false};
// Every allocation made while counting; queue_buffer_hook reports this one.
std::atomic<long> counted{0};
// Only those whose caller lies in the camera module's code; recording_path reports this one.
std::atomic<long> counted_in_module{0};
// Filled at the end of set_up from the camera module, so until then no caller is counted as the
// module's.
support::LoadedObject module_code;

// caller is the return address of the allocation entry point, that is the code that called malloc
// or new directly; if the module calls a library routine that allocates, the caller seen is that
// routine and only counted rises.
void note_allocation(const void* caller)
{
    if (!counting.load(std::memory_order_relaxed))
        return;
    counted.fetch_add(1, std::memory_order_relaxed);
    if (module_code.holds(reinterpret_cast<uintptr_t>(caller)))
        counted_in_module.fetch_add(1, std::memory_order_relaxed);
}

// Both counts are zeroed before counting is switched on, so each measurement starts from zero.
void start_counting()
{
    counted = 0;
    counted_in_module = 0;
    counting = true;
}

}  // namespace

// The program's allocator stands in front of libc's for every library of the
// process, the camera module included (the program exports these).
extern "C" {
// libc's own entry points, which the replacements below forward to; calling malloc from inside
// malloc would recurse into the replacement.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void __libc_free(void* block);

void* malloc(size_t size)
{
    note_allocation(__builtin_return_address(0));
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size)
{
    note_allocation(__builtin_return_address(0));
    return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size)
{
    note_allocation(__builtin_return_address(0));
    return __libc_realloc(block, size);
}

// Frees are not counted, so the figures are allocations per frame, not blocks still held.
void free(void* block)
{
    __libc_free(block);
}
}

// A request of 0 bytes is made 1 so each new yields a distinct non-null block, and failure throws
// bad_alloc instead of returning null, as operator new must.
void* operator new(size_t size)
{
    note_allocation(__builtin_return_address(0));
    if (void* block = __libc_malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

// Both deletes forward to __libc_free, matching new, which takes its blocks from __libc_malloc.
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
// A YUV 4:2:0 semi-planar frame, matching preview-format=yuv420sp set in set_up: a full luma plane
// plus half as much chroma, 800 * 480 * 3 / 2 = 576000 bytes.
constexpr size_t frame_bytes = width * height * 3 / 2;
// Four heap slots and four gralloc buffers, cycled in turn so each iteration copies a different
// frame into a different buffer.
constexpr int slots = 4;

// A window that does nothing but hand out its gralloc buffers in turn, so
// the hook is measured rather than a window's bookkeeping.
struct BenchWindow {
    // Must stay the first member: window_of casts the ops pointer the module is given back to the
    // whole window, which holds only while ops sits at offset zero.
    preview_stream_ops ops;
    buffer_handle_t handles[slots];
    int next;
};

BenchWindow* window_of(preview_stream_ops* ops)
{
    return reinterpret_cast<BenchWindow*>(ops);
}

// Hands out the four handles round-robin and reports a stride equal to the width.
int dequeue(preview_stream_ops* ops, buffer_handle_t** buffer, int* stride)
{
    BenchWindow* window = window_of(ops);
    *buffer = &window->handles[window->next];
    *stride = width;
    // next wraps 3 back to 0, giving 0, 1, 2, 3, 0, and so on.
    window->next = (window->next + 1) % slots;
    return 0;
}

// Fills the enqueue, cancel and lock entries of the ops table; each succeeds without doing
// anything.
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

// Tells the module two buffers stay with the window; dequeue itself does not enforce this and
// hands out any slot.
int min_undequeued(const preview_stream_ops*, int* count)
{
    *count = 2;
    return 0;
}

// Everything set_up builds; one instance lives in main and rig points to it, since the benchmark
// functions and service callbacks receive no pointer to it.
struct Rig {
    const gralloc_module_t* gralloc = nullptr;
    alloc_device_t* allocator = nullptr;
    // The ops table in the order of preview_stream_ops; the handles stay zero until set_up
    // allocates them.
    BenchWindow window{{dequeue, give_back, give_back, accept, accept_geometry, accept_crop,
                        accept, accept, min_undequeued, give_back},
                       {},
                       0};
    // CPU addresses taken by locking each gralloc buffer in set_up; plain_memcpy writes through
    // them.
    void* buffers[slots] = {};
    camera_device_t* device = nullptr;
    android::sp<android::Overlay> overlay;
    // Base of the library's preview heap; frame k starts at heap_base + k * frame_bytes.
    const uint8_t* heap_base = nullptr;

    // Recording: the library's frames, the timestamp callback and cookie the
    // module gave it, and two blocks the service hands out in turn.
    android::sp<android::MemoryHeapBase> recording_heap;
    android::sp<android::IMemory> recording_frames[slots];
    android::data_callback_timestamp deliver = nullptr;
    void* cookie = nullptr;
    // Each block holds frame_bytes from malloc and is freed at the end of main.
    camera_memory_t service_blocks[2] = {};
    // Toggled between 0 and 1 by service_get_memory.
    int next_block = 0;
};

// Set in main before set_up, since callbacks the module may call during set-up reach the rig only
// through it.
Rig* rig;

// The baseline for the preview hook: the same bytes from the same heap slots into the same
// buffers; ClobberMemory keeps the compiler from dropping copies whose results are never read.
void plain_memcpy(benchmark::State& state)
{
    int slot = 0;
    for (auto _ : state) {
        std::memcpy(rig->buffers[slot], rig->heap_base + frame_bytes * slot, frame_bytes);
        benchmark::ClobberMemory();
        slot = (slot + 1) % slots;
    }
    // Bytes per run are iterations times 576000, so the reporter shows the throughput of both
    // alike.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame_bytes));
}

void queue_buffer_hook(benchmark::State& state)
{
    int slot = 0;
    start_counting();
    for (auto _ : state) {
        // The frame is named by its offset in the preview heap, passed as a pointer value: slot 2
        // gives 1152000.
        rig->overlay->queueBuffer(reinterpret_cast<void*>(frame_bytes * slot));
        slot = (slot + 1) % slots;
    }
    // Counting stops before SetBytesProcessed and the counters map are touched, since those may
    // allocate and would be charged to the hook.
    counting = false;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame_bytes));
    // Total allocations divided by iterations: 0 over 1000 iterations gives 0, the target; 1000
    // gives 1.
    state.counters["allocations_per_frame"] =
        static_cast<double>(counted.load()) / static_cast<double>(state.iterations());
}

// The same copies as the recording path: the library's frames into the
// service's two blocks in turn.
void plain_memcpy_to_service(benchmark::State& state)
{
    int slot = 0;
    const auto* frames = static_cast<const uint8_t*>(rig->recording_heap->getBase());
    for (auto _ : state) {
        // slot % 2 alternates the two service blocks as next_block does on the recording path,
        // while the source advances over all four frames.
        std::memcpy(rig->service_blocks[slot % 2].data, frames + frame_bytes * slot, frame_bytes);
        benchmark::ClobberMemory();
        slot = (slot + 1) % slots;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame_bytes));
}

// Calls the timestamp callback the module gave the library, as the library would; the module's
// handling then runs through service_get_memory and service_recording_frame, so one iteration is a
// full delivery and give-back, with a fresh timestamp each frame.
void recording_path(benchmark::State& state)
{
    int slot = 0;
    int64_t timestamp = 0;
    start_counting();
    for (auto _ : state) {
        rig->deliver(++timestamp, CAMERA_MSG_VIDEO_FRAME, rig->recording_frames[slot], rig->cookie);
        slot = (slot + 1) % slots;
    }
    counting = false;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame_bytes));
    // Only allocations made directly by the module's code are reported here.
    state.counters["module_allocations_per_frame"] =
        static_cast<double>(counted_in_module.load()) / static_cast<double>(state.iterations());
}

// The service's side of recording: blocks made once, and each frame given
// back as soon as it arrives.
camera_memory_t* service_get_memory(int, size_t size, unsigned, void*)
{
    // Hands out the two blocks alternately; a request of any size other than frame_bytes gets
    // null, not a block too small for it.
    camera_memory_t* block = &rig->service_blocks[rig->next_block];
    rig->next_block ^= 1;
    return block->size == size ? block : nullptr;
}

// Blocks live for the whole run and are freed in main, so a release does nothing.
void service_keeps_block(camera_memory_t*) {}

void service_recording_frame(int64_t, int32_t, const camera_memory_t* block, unsigned, void*)
{
    // Gives the frame back to the module at once, passing the data pointer of the block it arrived
    // in.
    rig->device->ops->release_recording_frame(rig->device, block->data);
}

// The service blocks and the library's four recording frames are made first, then the service's
// callbacks are installed; the module passes its own callbacks on to the library, and the last
// setCallbacks the simulated library recorded yields the timestamp callback in args[2] and its
// cookie in args[3].
bool set_up_recording(Rig& bench)
{
    for (camera_memory_t& block : bench.service_blocks)
        block = {std::malloc(frame_bytes), frame_bytes, nullptr, service_keeps_block};
    // Room for four frames, 4 * 576000 = 2304000 bytes.
    bench.recording_heap = new android::MemoryHeapBase(frame_bytes * slots, 0, "recording");
    if (!bench.recording_heap->getBase())
        return false;
    // Gives the frames defined contents and touches every page before any timed copy.
    std::memset(bench.recording_heap->getBase(), 0x3c, frame_bytes * slots);
    // Each frame is a view of one frame_bytes slice of the heap, at offset slot * frame_bytes.
    for (int slot = 0; slot < slots; ++slot)
        bench.recording_frames[slot] =
            new android::MemoryBase(bench.recording_heap, frame_bytes * slot, frame_bytes);
    bench.device->ops->set_callbacks(bench.device, nullptr, nullptr, service_recording_frame,
                                     service_get_memory, nullptr);
    std::vector<libcamera_sim::Call> given = libcamera_sim::calls_of(libcamera_sim::Op::setCallbacks);
    // Fails when no setCallbacks call was recorded or its last one does not carry exactly four
    // arguments.
    if (given.empty() || given.back().args.size() != 4)
        return false;
    bench.deliver = reinterpret_cast<android::data_callback_timestamp>(given.back().args[2]);
    bench.cookie = reinterpret_cast<void*>(given.back().args[3]);
    return bench.deliver != nullptr;
}

// Gralloc first, so the window holds four real buffers before the camera is opened and given it;
// the library's overlay and preview heap exist only after set_preview_window, and the recording
// set-up needs the opened device.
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
        // Each buffer is locked only to learn its address for plain_memcpy, then unlocked.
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
    // The heap must hold all four slots, or heap_base + 3 * frame_bytes would point past it.
    if (bench.overlay == nullptr || heap == nullptr || heap->getSize() < frame_bytes * slots)
        return false;
    bench.heap_base = static_cast<const uint8_t*>(heap->getBase());
    std::memset(heap->getBase(), 0x5a, heap->getSize());
    // Taken only now, once the camera module is loaded, so its code range is known.
    module_code = support::loaded_object_of(module);
    return set_up_recording(bench);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    tavrin_log_set_echo(0);
    Rig bench;
    // Set before set_up, since the service callbacks reach the rig only through this pointer.
    rig = &bench;
    if (!set_up(bench)) {
        std::fprintf(stderr, "bench_camera: cannot set up the camera module with a window\n");
        return 1;
    }
    // The counters must see the module's own allocations, or their zeros mean nothing.
    start_counting();
    // Reading and writing back the parameters is a module call that allocates; seen and
    // seen_in_module show that the counters see the module, so a zero during the benchmarks
    // carries meaning.
    bench.device->ops->put_parameters(bench.device, bench.device->ops->get_parameters(bench.device));
    counting = false;
    const long seen = counted.load();
    const long seen_in_module = counted_in_module.load();
    // Five rounds of all four, registered in turn, each run at least 0.2 s; the reporter keeps the
    // best run of each name.
    for (int round = 0; round < 5; ++round) {
        benchmark::RegisterBenchmark("plain_memcpy", plain_memcpy)->MinTime(0.2);
        benchmark::RegisterBenchmark("queue_buffer_hook", queue_buffer_hook)->MinTime(0.2);
        benchmark::RegisterBenchmark("plain_memcpy_to_service", plain_memcpy_to_service)->MinTime(0.2);
        benchmark::RegisterBenchmark("recording_path", recording_path)->MinTime(0.2);
    }
    BestRunReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    double plain = reporter.best("plain_memcpy");
    double hook = reporter.best("queue_buffer_hook");
    double plain_to_service = reporter.best("plain_memcpy_to_service");
    double recording = reporter.best("recording_path");
    // best returns 0 for a benchmark that never ran without an error, so any such one fails the
    // program.
    if (plain <= 0 || hook <= 0 || plain_to_service <= 0 || recording <= 0)
        return 1;
    // Times, so the ratio is of throughputs: plain 100 ns against hook 105 ns gives 0.952, which
    // meets 0.95.
    double ratio = plain / hook;
    // The highest value of the five runs, so one allocating run is enough to miss the target.
    double allocations = reporter.highest("queue_buffer_hook", "allocations_per_frame");
    std::printf("\ncamera: one 800x480 frame through wrap_queue_buffer_hook %.0f ns, plain memcpy of "
                "%zu bytes %.0f ns: throughput ratio %.3f (target at least 0.95: %s)\n",
                hook, frame_bytes, plain, ratio, ratio >= 0.95 ? "met" : "NOT met");
    std::printf("camera: heap allocations per frame through the hook: %.3f (target 0: %s; the "
                "counter saw %ld for one get_parameters, so it does see the module)\n",
                allocations, allocations == 0 && seen > 0 ? "met" : "NOT met", seen);
    double recording_ratio = plain_to_service / recording;
    double module_allocations = reporter.highest("recording_path", "module_allocations_per_frame");
    std::printf("camera: one 800x480 recording frame delivered and given back %.0f ns, plain memcpy "
                "into the service's blocks %.0f ns: throughput ratio %.3f (target at least 0.9: %s)\n",
                recording, plain_to_service, recording_ratio, recording_ratio >= 0.9 ? "met" : "NOT met");
    std::printf("camera: heap allocations per recording frame by the module's own code: %.3f "
                "(target 0: %s; it saw %ld for one get_parameters)\n",
                module_allocations, module_allocations == 0 && seen_in_module > 0 ? "met" : "NOT met",
                seen_in_module);

    // The library's references and the device go first, then the gralloc buffers the window handed
    // out, and the service blocks last, once the module can no longer write into them.
    bench.overlay.clear();
    for (android::sp<android::IMemory>& frame : bench.recording_frames)
        frame.clear();
    bench.recording_heap.clear();
    bench.device->ops->release(bench.device);
    bench.device->common.close(&bench.device->common);
    for (int slot = 0; slot < slots; ++slot)
        bench.allocator->free(bench.allocator, bench.window.handles[slot]);
    gralloc_close(bench.allocator);
    for (camera_memory_t& block : bench.service_blocks)
        std::free(block.data);
    return 0;
}
