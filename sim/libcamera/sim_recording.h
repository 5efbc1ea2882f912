#ifndef LIBCAMERA_SIM_RECORDING_H
#define LIBCAMERA_SIM_RECORDING_H

#include <libcamera_sim/control.h>

#include <binder/IMemory.h>
#include <binder/MemoryHeapBase.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace libcamera_sim {

// The recording side of one camera object: whether it records, its heap of
// recording buffers, which of them the camera service still holds, and what
// became of every frame. It lends buffers and takes them back; SimPreview,
// which knows the callbacks and message types, draws and delivers the
// frames. Every member is thread-safe.
class SimRecording {
public:
    explicit SimRecording(int buffers);
    SimRecording(const SimRecording&) = delete;
    SimRecording& operator=(const SimRecording&) = delete;

    void start();
    // Lends no more buffers; those out stay out until handed back.
    void stop();
    bool running() const;

    // A heap for frames of this size, made anew unless recording runs. A
    // buffer of the old heap still out is taken back as before.
    void resize(int width, int height);
    android::sp<android::IMemoryHeap> heap() const;

    // A buffer lent for one frame: the block to deliver, where to draw and
    // the frame's capture time.
    struct Frame {
        android::sp<android::IMemory> block;
        uint8_t* data = nullptr;
        int width = 0;
        int height = 0;
        int64_t timestamp = 0;
    };
    enum class Lent { not_recording, dropped, lent };
    // Lends a free buffer while recording, the next free one after the one
    // lent last; a frame that finds every buffer out is counted as dropped.
    Lent lend(Frame* frame);
    // Takes back the buffer the block covers, matched by heap and offset,
    // and reports its timestamp; any other block is counted as a bad
    // hand-back.
    void hand_back(const android::sp<android::IMemory>& block);

    RecordingCounts counts() const;

private:
    struct Outstanding {
        android::sp<android::IMemoryHeap> heap;
        size_t offset;
        int64_t timestamp;
    };

    int free_slot_locked() const;
    bool out_locked(size_t offset) const;

    mutable std::mutex mMutex;
    const int mBuffers;
    bool mRunning = false;
    android::sp<android::MemoryHeapBase> mHeap;
    int mWidth = 0;
    int mHeight = 0;
    size_t mFrameSize = 0;
    int mSlots = 0;  // mBuffers, or 0 when the heap has no memory
    int mNextSlot = 0;
    std::vector<Outstanding> mOutstanding;
    RecordingCounts mCounts{};
};

}  // namespace libcamera_sim

#endif
