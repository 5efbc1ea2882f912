#ifndef LIBCAMERA_SIM_PREVIEW_H
#define LIBCAMERA_SIM_PREVIEW_H

#include "sim_recording.h"

#include <libcamera_sim/control.h>

#include <binder/MemoryHeapBase.h>
#include <camera/CameraHardwareInterface.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace libcamera_sim {

// What one camera object does on its own: the callbacks and overlay it was
// given, the preview heap, the preview thread that draws and queues frames,
// the recording frames that follow them, and the pictures. Shared by the
// object and its thread, so a thread still running when its object ends (its
// last reference dropped on that very thread) never reaches freed memory.
// Every member is thread-safe.
class SimPreview : public std::enable_shared_from_this<SimPreview> {
public:
    static constexpr int heap_slots = 4;

    SimPreview(int width, int height, int recording_buffers);
    ~SimPreview();
    SimPreview(const SimPreview&) = delete;
    SimPreview& operator=(const SimPreview&) = delete;

    void set_callbacks(android::notify_callback notify, android::data_callback data,
                       android::data_callback_timestamp data_timestamp, void* user);
    void set_overlay(const android::sp<android::Overlay>& overlay);
    void enable(int32_t msg_types);
    void disable(int32_t msg_types);

    // A heap for frames of this size, made anew only when the size changes
    // and no preview runs; the recording heap follows it.
    void resize(int width, int height);
    // The heap as it is: a new reference to it, never a new heap.
    android::sp<android::IMemoryHeap> heap() const;
    // getPreviewHeap's count of the times it was asked.
    void note_heap_request();
    int requests_of_heap() const;

    void start();
    // Stops and joins the thread; from the thread itself, lets it end alone.
    void stop();
    bool running() const;

    // Records the frame at offset and queues it on the overlay, on the calling thread.
    bool queue(size_t offset);
    std::vector<QueuedFrame> queued() const;

    bool notify(int32_t type, int32_t ext1, int32_t ext2);
    bool deliver(int32_t type, const android::sp<android::IMemory>& block);
    bool deliver_timestamp(int64_t timestamp, int32_t type, const android::sp<android::IMemory>& block);
    android::sp<android::Overlay> overlay() const;

    // Focus and shutter notices when enabled; the current frame as a JPEG
    // through the data callback when compressed images are enabled.
    void focus();
    void take_picture();
    std::vector<uint8_t> last_picture() const;

    SimRecording& recording() { return mRecording; }
    const SimRecording& recording() const { return mRecording; }
    // A recording frame of the preview frame drawn last, on the calling
    // thread: false, and nothing counted, when none may be made.
    bool record_current();

private:
    struct Callbacks {
        android::notify_callback notify = nullptr;
        android::data_callback data = nullptr;
        android::data_callback_timestamp data_timestamp = nullptr;
        void* user = nullptr;
    };

    void run(uint64_t generation);
    void produce_frame();
    bool record(uint64_t frame_number);
    bool enabled(int32_t msg_type) const;
    Callbacks callbacks() const;
    size_t frame_size_locked() const;

    mutable std::mutex mMutex;
    std::condition_variable mWake;
    Callbacks mCallbacks;
    android::sp<android::Overlay> mOverlay;
    android::sp<android::MemoryHeapBase> mHeap;
    int mWidth = 0;
    int mHeight = 0;
    int32_t mMsgTypes = 0;
    int mHeapRequests = 0;
    std::thread mThread;
    uint64_t mGeneration = 0;
    std::vector<QueuedFrame> mQueued;
    std::vector<uint8_t> mLastPicture;
    SimRecording mRecording;

    // Held while a frame slot is drawn, or read for a picture or a queued
    // frame (the camera module reads it then, inside the overlay call).
    std::mutex mDrawMutex;
    uint64_t mFramesDrawn = 0;
    int mLastSlot = -1;
};

}  // namespace libcamera_sim

#endif
