/*
 * Runs the live side of one simulated camera. The preview heap holds heap_slots NV21 frames. A
 * thread paced by the library's frame rate draws a test pattern into the next slot, queues that
 * slot on the overlay, delivers it through the data callback and draws the same pattern into a
 * lent recording buffer. mMutex guards settings, callbacks and bookkeeping, while mDrawMutex is
 * held only while slot pixels are written or read. Callbacks and overlay calls run with mMutex
 * released. A picture copies the last drawn slot, or draws frame 0 if none exists, and encodes it
 * as JPEG.
 */
#include "sim_preview.h"

#include "library_call.h"
#include "library_call.h"
#include "sim_state.h"
#include "test_pattern.h"

#include <binder/MemoryBase.h>
#include <hardware/camera.h>
#include <image/jpeg_encoder.h>
#include <image/nv21.h>
#include <tavrin/frame_checksum.h>

#include <chrono>
#include <cstring>

namespace libcamera_sim {

using android::sp;

namespace {

// JPEG quality handed to encode_nv21_jpeg for every picture.
constexpr int picture_quality = 90;

// Takes the library's lock, so callers must not hold an object's mMutex; run releases it first.
int current_frame_rate()
{
    SimState& state = sim_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.frame_rate;
}

}  // namespace

// mRecording is built with its buffer count first, because resize also sizes the recording heap.
SimPreview::SimPreview(int width, int height, int recording_buffers) : mRecording(recording_buffers)
{
    resize(width, height);
}

SimPreview::~SimPreview()
{
    // When the last reference drops, either run has already returned and the join is immediate, or
    // this is the preview thread itself and stop detaches it.
    stop();
}

void SimPreview::set_callbacks(android::notify_callback notify, android::data_callback data,
                               android::data_callback_timestamp data_timestamp, void* user)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mCallbacks = {notify, data, data_timestamp, user};
}

void SimPreview::set_overlay(const sp<android::Overlay>& overlay)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mOverlay = overlay;
}

void SimPreview::enable(int32_t msg_types)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Bitwise: enabling a set of types leaves the other types as they were; disable clears only
    // the given bits.
    mMsgTypes |= msg_types;
}

void SimPreview::disable(int32_t msg_types)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mMsgTypes &= ~msg_types;
}

bool SimPreview::enabled(int32_t msg_type) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return (mMsgTypes & msg_type) != 0;
}

SimPreview::Callbacks SimPreview::callbacks() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mCallbacks;
}

size_t SimPreview::frame_size_locked() const
{
    // Caller holds mMutex; the result is 0 until a non-empty size is set, which produce_frame and
    // take_picture treat as nothing to draw.
    return image::nv21_size(mWidth, mHeight);
}

void SimPreview::resize(int width, int height)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // While the preview thread runs, the heap and size stay fixed, so offsets the thread computes
    // keep matching the heap it draws into.
    if (mThread.joinable())
        return;
    // Done before the same-size check, so the recording heap is made even when the preview heap is
    // kept; SimRecording refuses by itself while recording runs.
    mRecording.resize(width, height);
    if (mHeap != nullptr && width == mWidth && height == mHeight)
        return;
    mWidth = width;
    mHeight = height;
    // heap_slots frames side by side: if nv21_size gives 460800 bytes for 640x480, the heap is
    // 1843200 bytes.
    mHeap = new android::MemoryHeapBase(frame_size_locked() * heap_slots, 0, "preview");
}

sp<android::IMemoryHeap> SimPreview::heap() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mHeap;
}

void SimPreview::note_heap_request()
{
    std::lock_guard<std::mutex> lock(mMutex);
    ++mHeapRequests;
}

int SimPreview::requests_of_heap() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mHeapRequests;
}

void SimPreview::start()
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mThread.joinable())
        return;
    // The thread holds shared_from_this, so the object must already be owned by a shared_ptr. It
    // also gets the current generation, so a later stop ends exactly this thread.
    mThread = std::thread(&SimPreview::run, shared_from_this(), mGeneration);
}

void SimPreview::stop()
{
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (!mThread.joinable())
            return;
        // Bumped under the lock so the thread's wait predicate sees the change.
        ++mGeneration;
        thread = std::move(mThread);
    }
    mWake.notify_all();
    // A thread cannot join itself (std::thread throws), so when stop runs on the preview thread it
    // is detached instead.
    if (thread.get_id() == std::this_thread::get_id())
        thread.detach();
    else
        thread.join();
}

bool SimPreview::running() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mThread.joinable();
}

// Paced by the frame rate in force at each frame; at rate 0 it only waits,
// leaving frames to queue() on demand. After a stall it does not race to
// catch up. The rate is read with the object's lock released: the library's
// lock and an object's lock are never held together.
void SimPreview::run(uint64_t generation)
{
    using clock = std::chrono::steady_clock;
    auto next = clock::now();
    std::unique_lock<std::mutex> lock(mMutex);
    // True once stop has advanced mGeneration past the value this thread started with.
    const auto stopped = [&] { return generation != mGeneration; };
    while (!stopped()) {
        lock.unlock();
        const int fps = current_frame_rate();
        lock.lock();
        if (fps <= 0) {
            // At rate 0 it polls every 10 ms, and next is reset so a rate set later starts from
            // now instead of bursting.
            mWake.wait_for(lock, std::chrono::milliseconds(10), stopped);
            next = clock::now();
            continue;
        }
        // One period per frame at the current rate: 15 fps adds 66666 µs.
        next += std::chrono::microseconds(1000000 / fps);
        // wait_until returns the predicate's value, so true means stopped, not timed out.
        if (mWake.wait_until(lock, next, stopped))
            break;
        // More than a second behind, for example after a stall, the schedule restarts from now
        // instead of producing the missed frames back to back.
        if (clock::now() - next > std::chrono::seconds(1))
            next = clock::now();
        lock.unlock();
        // Unlocked because produce_frame takes mMutex and mDrawMutex itself and calls out to
        // callbacks and the overlay.
        produce_frame();
        lock.lock();
    }
}

void SimPreview::produce_frame()
{
    sp<android::MemoryHeapBase> heap;
    size_t frame_size;
    int width;
    int height;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        heap = mHeap;
        frame_size = frame_size_locked();
        width = mWidth;
        height = mHeight;
    }
    // Nothing is drawn before a size is set or when the heap got no memory.
    if (frame_size == 0 || !heap->getBase())
        return;
    size_t offset;
    uint64_t frame_number;
    {
        std::lock_guard<std::mutex> lock(mDrawMutex);
        // Slots rotate by frame number: frame 6 of 4 slots goes to slot 2, at offset 2 ×
        // frame_size.
        frame_number = mFramesDrawn++;
        int slot = static_cast<int>(frame_number % heap_slots);
        offset = frame_size * static_cast<size_t>(slot);
        draw_test_pattern(static_cast<uint8_t*>(heap->getBase()) + offset, width, height, frame_number);
        // Remembered for take_picture, which copies this slot.
        mLastSlot = slot;
    }
    // Outside the draw block: queue takes mDrawMutex again, and std::mutex is not recursive.
    queue(offset);
    if (enabled(CAMERA_MSG_PREVIEW_FRAME))
        deliver(CAMERA_MSG_PREVIEW_FRAME, new android::MemoryBase(heap, static_cast<ssize_t>(offset), frame_size));
    // The recording frame carries the same number, so it shows the same pattern as the preview
    // frame.
    record(frame_number);
}

// The buffer is drawn after it is lent, so nothing but this thread touches
// it until the camera service has it.
bool SimPreview::record(uint64_t frame_number)
{
    Callbacks given = callbacks();
    // Checked before lending, so a frame that could not be delivered is neither lent nor counted
    // as dropped.
    if (!enabled(CAMERA_MSG_VIDEO_FRAME) || !given.data_timestamp)
        return false;
    SimRecording::Frame frame;
    switch (mRecording.lend(&frame)) {
    case SimRecording::Lent::not_recording:
        return false;
    case SimRecording::Lent::dropped:
        // A dropped frame still counts as handled: true, and SimRecording has counted it.
        return true;
    case SimRecording::Lent::lent:
        break;
    }
    draw_test_pattern(frame.data, frame.width, frame.height, frame_number);
    InsideLibraryCall inside;
    given.data_timestamp(frame.timestamp, CAMERA_MSG_VIDEO_FRAME, frame.block, given.user);
    return true;
}

bool SimPreview::record_current()
{
    uint64_t frame_number;
    {
        std::lock_guard<std::mutex> lock(mDrawMutex);
        // The newest frame drawn, or 0 when none has been drawn yet.
        frame_number = mFramesDrawn ? mFramesDrawn - 1 : 0;
    }
    return record(frame_number);
}

bool SimPreview::queue(size_t offset)
{
    sp<android::MemoryHeapBase> heap;
    sp<android::Overlay> overlay;
    size_t frame_size;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        heap = mHeap;
        overlay = mOverlay;
        frame_size = frame_size_locked();
    }
    // A frame queued on demand may lie where the preview thread draws: it is
    // read, here and by the camera module, with no frame being drawn.
    std::lock_guard<std::mutex> drawing(mDrawMutex);
    // Written as a subtraction after offset <= size is checked, so offset + frame_size cannot
    // wrap. An offset outside the heap is still recorded, with checksum 0.
    const bool in_heap = heap->getBase() && offset <= heap->getSize() &&
                         frame_size <= heap->getSize() - offset;
    const uint64_t checksum =
        in_heap ? tavrin::frame_checksum(static_cast<const uint8_t*>(heap->getBase()) + offset, frame_size) : 0;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // mMutex is taken here inside mDrawMutex; no other method takes mDrawMutex while holding
        // mMutex, which keeps the two locks from deadlocking.
        mQueued.push_back({offset, checksum});
    }
    if (overlay == nullptr)
        return false;
    InsideLibraryCall frame;
    // The overlay receives the slot's offset as the buffer value, not an address in the heap.
    overlay->queueBuffer(reinterpret_cast<void*>(static_cast<uintptr_t>(offset)));
    return true;
}

std::vector<QueuedFrame> SimPreview::queued() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mQueued;
}

bool SimPreview::notify(int32_t type, int32_t ext1, int32_t ext2)
{
    Callbacks given = callbacks();
    if (!given.notify)
        return false;
    InsideLibraryCall inside;
    given.notify(type, ext1, ext2, given.user);
    return true;
}

bool SimPreview::deliver(int32_t type, const sp<android::IMemory>& block)
{
    Callbacks given = callbacks();
    if (!given.data)
        return false;
    InsideLibraryCall inside;
    given.data(type, block, given.user);
    return true;
}

bool SimPreview::deliver_timestamp(int64_t timestamp, int32_t type, const sp<android::IMemory>& block)
{
    Callbacks given = callbacks();
    if (!given.data_timestamp)
        return false;
    InsideLibraryCall inside;
    given.data_timestamp(timestamp, type, block, given.user);
    return true;
}

sp<android::Overlay> SimPreview::overlay() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mOverlay;
}

void SimPreview::focus()
{
    if (enabled(CAMERA_MSG_FOCUS))
        notify(CAMERA_MSG_FOCUS, 1, 0);
}

void SimPreview::take_picture()
{
    if (enabled(CAMERA_MSG_SHUTTER))
        notify(CAMERA_MSG_SHUTTER, 0, 0);
    if (!enabled(CAMERA_MSG_COMPRESSED_IMAGE))
        return;

    sp<android::MemoryHeapBase> heap;
    int width;
    int height;
    size_t frame_size;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        heap = mHeap;
        width = mWidth;
        height = mHeight;
        frame_size = frame_size_locked();
    }
    if (frame_size == 0 || !heap->getBase())
        return;
    // Copied out under the draw lock, so encoding runs without blocking the preview thread.
    std::vector<uint8_t> frame(frame_size);
    {
        std::lock_guard<std::mutex> lock(mDrawMutex);
        if (mLastSlot < 0)
            draw_test_pattern(frame.data(), width, height, 0);
        else
            std::memcpy(frame.data(),
                        static_cast<const uint8_t*>(heap->getBase()) + frame_size * mLastSlot, frame_size);
    }
    std::vector<uint8_t> jpeg;
    std::string error;
    // If encoding fails, nothing is delivered and last_picture keeps the previous JPEG.
    if (!image::encode_nv21_jpeg(frame.data(), frame.size(), width, height, picture_quality, &jpeg, &error))
        return;
    // Each picture gets its own heap sized to the JPEG, separate from the preview heap.
    sp<android::MemoryHeapBase> picture_heap = new android::MemoryHeapBase(jpeg.size(), 0, "picture");
    if (!picture_heap->getBase())
        return;
    std::memcpy(picture_heap->getBase(), jpeg.data(), jpeg.size());
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLastPicture = jpeg;
    }
    deliver(CAMERA_MSG_COMPRESSED_IMAGE, new android::MemoryBase(picture_heap, 0, jpeg.size()));
}

std::vector<uint8_t> SimPreview::last_picture() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mLastPicture;
}

}  // namespace libcamera_sim
