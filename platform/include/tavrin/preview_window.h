#ifndef TAVRIN_PREVIEW_WINDOW_H
#define TAVRIN_PREVIEW_WINDOW_H

#include <hardware/camera.h>
#include <hardware/gralloc.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tavrin {

// The operations of a preview window, by the names of preview_stream_ops.
enum class WindowOp {
    DequeueBuffer,
    EnqueueBuffer,
    CancelBuffer,
    SetBufferCount,
    SetBuffersGeometry,
    SetCrop,
    SetUsage,
    SetSwapInterval,
    GetMinUndequeuedBufferCount,
    LockBuffer,
};

const char* window_op_name(WindowOp op);

// One call the window received: its arguments in the order of the
// operation (enqueue, cancel and lock give the buffer's slot, or -1 for a
// buffer the window never handed out) and what it answered.
struct WindowCall {
    WindowOp op;
    std::vector<int> args;
    int result;

    bool operator==(const WindowCall& other) const
    {
        return op == other.op && args == other.args && result == other.result;
    }
};

// A frame queued on the window. bytes holds a copy of the buffer for the most
// recent frames only (set_kept_frames); checksum is there for every frame.
struct WindowFrame {
    int slot;
    int width;
    int height;
    int format;
    size_t size;
    uint64_t checksum;
    std::vector<uint8_t> bytes;
};

// A preview window for the host: a ring of gralloc buffers from the gralloc
// module's allocation device, handed out through preview_stream_ops. Every
// call is recorded, every operation can be made to fail, and each queued
// buffer is read back through gralloc's lock. All members may be called from
// any thread.
class PreviewWindow {
public:
    PreviewWindow();
    ~PreviewWindow();
    PreviewWindow(const PreviewWindow&) = delete;
    PreviewWindow& operator=(const PreviewWindow&) = delete;

    // 0, or the negated errno value of loading gralloc or opening its
    // allocation device; without them every dequeue fails with -ENODEV.
    int init_status() const;

    preview_stream_ops* ops();
    // The window that owns ops, or null for null.
    static PreviewWindow* from(const preview_stream_ops* ops);

    // What get_min_undequeued_buffer_count reports (2 until set).
    void set_min_undequeued(int count);
    // The next `times` calls of op (every call for -1) answer status and
    // change nothing; a refused enqueue or cancel still takes its buffer back.
    void fail(WindowOp op, int status, int times = -1);
    void succeed(WindowOp op);
    // Dequeue hands out handles that the gralloc module does not know, so
    // that locking them fails.
    void hand_out_unknown_buffers(bool unknown);
    // From hold_dequeues to release_dequeues every dequeue waits, as on a
    // window whose buffers are all on screen; wait_for_held_dequeue tells
    // when one is waiting.
    void hold_dequeues();
    void release_dequeues();
    bool wait_for_held_dequeue(std::chrono::milliseconds timeout) const;
    // How many of the latest frames keep their bytes (1 until set).
    void set_kept_frames(size_t count);

    std::vector<WindowCall> calls() const;
    std::vector<WindowCall> calls(WindowOp op) const;
    size_t count(WindowOp op) const;
    void clear_calls();
    std::vector<WindowFrame> frames() const;
    size_t frame_count() const;
    // The bytes of the last queued frame; empty before the first.
    std::vector<uint8_t> last_frame_bytes() const;
    bool wait_for_frames(size_t count, std::chrono::milliseconds timeout) const;
    // Buffers dequeued and neither queued nor cancelled.
    int outstanding() const;

    int buffer_count() const;
    int width() const;
    int height() const;
    int format() const;
    int usage() const;

    // FNV-1a over the bytes: the checksum of WindowFrame.
    static uint64_t checksum(const void* data, size_t size);

private:
    struct Stream {
        preview_stream_ops ops;
        PreviewWindow* owner;
    };
    struct Slot;

    static int dequeue_buffer(preview_stream_ops* w, buffer_handle_t** buffer, int* stride);
    static int enqueue_buffer(preview_stream_ops* w, buffer_handle_t* buffer);
    static int cancel_buffer(preview_stream_ops* w, buffer_handle_t* buffer);
    static int set_buffer_count(preview_stream_ops* w, int count);
    static int set_buffers_geometry(preview_stream_ops* w, int width, int height, int format);
    static int set_crop(preview_stream_ops* w, int left, int top, int right, int bottom);
    static int set_usage(preview_stream_ops* w, int usage);
    static int set_swap_interval(preview_stream_ops* w, int interval);
    static int get_min_undequeued_buffer_count(const preview_stream_ops* w, int* count);
    static int lock_buffer(preview_stream_ops* w, buffer_handle_t* buffer);
    static int return_buffer(preview_stream_ops* w, buffer_handle_t* buffer, WindowOp op);

    int dequeue_locked(buffer_handle_t** buffer, int* stride);
    int set_buffer_count_locked(int count);
    int set_buffers_geometry_locked(int width, int height, int format);
    int prepare_slot_locked(Slot& slot);
    void release_slot_locked(Slot& slot);
    void record_frame_locked(Slot& slot);
    int slot_index_locked(const buffer_handle_t* buffer) const;
    int outstanding_locked() const;
    bool injected_failure_locked(WindowOp op, int* status);
    int record_locked(WindowOp op, std::vector<int> args, int result);
    void free_buffers_locked();

    Stream mStream;
    const gralloc_module_t* mGralloc = nullptr;
    alloc_device_t* mAllocDevice = nullptr;
    int mInitStatus = 0;

    mutable std::mutex mLock;
    mutable std::condition_variable mFrameQueued;
    mutable std::condition_variable mDequeueGate;
    bool mHoldDequeues = false;
    int mDequeuesWaiting = 0;
    std::vector<std::unique_ptr<Slot>> mSlots;
    size_t mNextSlot = 0;
    int mBufferCount = 2;
    int mWidth = 0;
    int mHeight = 0;
    int mFormat = 0;
    int mUsage = 0;
    int mMinUndequeued = 2;
    bool mUnknownBuffers = false;
    size_t mKeptFrames = 1;
    std::map<WindowOp, std::pair<int, int>> mFailures;  // op -> (status, times left)
    std::vector<WindowCall> mCalls;
    std::vector<WindowFrame> mFrames;
};

}  // namespace tavrin

#endif
