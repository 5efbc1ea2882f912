#ifndef TAVRIN_FUZZ_CAMERA_SEQUENCE_SERVICE_WINDOW_H
#define TAVRIN_FUZZ_CAMERA_SEQUENCE_SERVICE_WINDOW_H

#include "sequence_events.h"

#include <hardware/camera.h>
#include <tavrin/preview_window.h>

#include <atomic>
#include <chrono>
#include <cstdint>

namespace camera_sequence {

// A preview window as the camera service hands it to a device: a window
// stand-in behind a preview_stream_ops of its own that knows when frames
// may no longer reach it (its device took another window, its set-up
// failed, its device was closed) and takes any frame then for a fault. Its
// next dequeue or geometry call can be made to stall until an event.
class ServiceWindow {
public:
    enum class Stalled { Dequeue, Geometry };

    explicit ServiceWindow(SequenceEvents& events);
    ServiceWindow(const ServiceWindow&) = delete;
    ServiceWindow& operator=(const ServiceWindow&) = delete;

    preview_stream_ops* ops() { return &mStream.ops; }
    tavrin::PreviewWindow& inner() { return mInner; }

    // A set-up with this window begins: frames may reach it again once the
    // device has prepared it.
    void setup_begins();
    void setup_returned(uint64_t at);
    bool in_setup() const { return mInSetup; }
    uint64_t returned_at() const { return mReturnedAt; }
    // When the set-up under way last entered and left set_buffers_geometry
    // (0: not yet).
    uint64_t geometry_entered() const { return mGeometryEntered; }
    uint64_t geometry_left() const { return mGeometryLeft; }

    void forbid_frames() { mForbidden = true; }

    // The next call of that operation marks event (entered + 1) and waits
    // for `event` up to the timeout.
    void stall_next(Stalled op, int event, std::chrono::milliseconds timeout);

private:
    struct Stream {
        preview_stream_ops ops;
        ServiceWindow* owner;
    };
    struct Stall {
        std::atomic<bool> armed{false};
        std::atomic<int> event{0};
        std::atomic<int> timeout_ms{0};
    };

    static ServiceWindow* of(const preview_stream_ops* ops);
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

    void check_frame_allowed() const;
    void stall_if_armed(Stall& stall);

    tavrin::PreviewWindow mInner;
    preview_stream_ops* mInnerOps;
    Stream mStream;
    SequenceEvents& mEvents;
    Stall mDequeueStall;
    Stall mGeometryStall;
    std::atomic<bool> mForbidden{false};
    std::atomic<bool> mInSetup{false};
    std::atomic<uint64_t> mReturnedAt{0};
    std::atomic<uint64_t> mGeometryEntered{0};
    std::atomic<uint64_t> mGeometryLeft{0};
};

}  // namespace camera_sequence

#endif
