/*
 * Lends one camera's recording buffers and takes them back. Buffers come from one heap of mBuffers
 * NV21 frames, handed out in rotation while recording runs. lend picks the next slot of the
 * current heap that is not outstanding, stamps it with a library-wide increasing timestamp and
 * records heap, offset and timestamp. hand_back matches a returned block by heap and offset,
 * erases it, and reports its timestamp to the state's observer. Counts of made, dropped,
 * handed-back and bad hand-back frames accumulate for counts().
 */
#include "sim_recording.h"

#include "sim_state.h"

#include <binder/MemoryBase.h>
#include <image/nv21.h>

#include <algorithm>
#include <atomic>
#include <chrono>

namespace libcamera_sim {

using android::sp;

// A negative count becomes 0, which leaves no slots, so every lend while recording is counted as
// dropped.
SimRecording::SimRecording(int buffers) : mBuffers(std::max(buffers, 0)) {}

void SimRecording::start()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mRunning = true;
}

void SimRecording::stop()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mRunning = false;
}

bool SimRecording::running() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mRunning;
}

void SimRecording::resize(int width, int height)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // While recording runs, the heap is kept, so offsets already lent stay valid.
    if (mRunning || (mHeap != nullptr && width == mWidth && height == mHeight))
        return;
    mWidth = width;
    mHeight = height;
    mFrameSize = image::nv21_size(width, height);
    mHeap = new android::MemoryHeapBase(mFrameSize * static_cast<size_t>(mBuffers), 0, "recording");
    // A heap that got no memory offers no slots, so every lend is dropped rather than writing
    // through a null base.
    mSlots = mHeap->getBase() ? mBuffers : 0;
    mNextSlot = 0;
}

sp<android::IMemoryHeap> SimRecording::heap() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mHeap;
}

bool SimRecording::out_locked(size_t offset) const
{
    return std::any_of(mOutstanding.begin(), mOutstanding.end(), [&](const Outstanding& out) {
        // Only buffers of the current heap occupy slots; buffers still out from a replaced heap do
        // not block the new one.
        return out.heap.get() == mHeap.get() && out.offset == offset;
    });
}

int SimRecording::free_slot_locked() const
{
    for (int i = 0; i < mSlots; ++i) {
        // The search starts after the last lent slot: with 4 slots, mNextSlot 2 and slot 2 out,
        // slots 3, 0 and 1 are tried next.
        int slot = (mNextSlot + i) % mSlots;
        if (!out_locked(mFrameSize * static_cast<size_t>(slot)))
            return slot;
    }
    return -1;
}

namespace {

std::atomic<int64_t> last_timestamp{0};

// The platform orders recording frames by their timestamps, so two frames
// within one tick of the clock must still differ; they differ across
// objects too, so that a timestamp names one frame of the library.
int64_t next_timestamp()
{
    using namespace std::chrono;
    const int64_t now = duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
    int64_t last = last_timestamp.load();
    int64_t next;
    do {
        // Strictly after the last stamp: with last 1000 and now 1000 the frame gets 1001. If
        // another thread stamped a frame in between, the compare fails and the loop retries.
        next = std::max(now, last + 1);
    } while (!last_timestamp.compare_exchange_weak(last, next));
    return next;
}

}  // namespace

SimRecording::Lent SimRecording::lend(Frame* frame)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mRunning)
        return Lent::not_recording;
    const int slot = free_slot_locked();
    if (slot < 0) {
        ++mCounts.dropped;
        return Lent::dropped;
    }
    const size_t offset = mFrameSize * static_cast<size_t>(slot);
    const int64_t timestamp = next_timestamp();
    // The next search starts just after this slot.
    mNextSlot = (slot + 1) % mSlots;
    // The entry keeps its heap referenced, so the heap lives while the buffer is out, even after a
    // resize.
    mOutstanding.push_back({mHeap, offset, timestamp});
    ++mCounts.made;
    frame->block = new android::MemoryBase(mHeap, static_cast<ssize_t>(offset), mFrameSize);
    frame->data = static_cast<uint8_t*>(mHeap->getBase()) + offset;
    frame->width = mWidth;
    frame->height = mHeight;
    frame->timestamp = timestamp;
    return Lent::lent;
}

void SimRecording::hand_back(const sp<android::IMemory>& block)
{
    ssize_t offset = -1;
    // A null block leaves heap null, so nothing matches and the call is counted as a bad
    // hand-back.
    sp<android::IMemoryHeap> heap = block != nullptr ? block->getMemory(&offset) : nullptr;
    int64_t timestamp;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        auto found = std::find_if(mOutstanding.begin(), mOutstanding.end(), [&](const Outstanding& out) {
            return heap != nullptr && out.heap.get() == heap.get() &&
                   static_cast<ssize_t>(out.offset) == offset;
        });
        if (found == mOutstanding.end()) {
            ++mCounts.bad_hand_backs;
            return;
        }
        timestamp = found->timestamp;
        mOutstanding.erase(found);
        ++mCounts.handed_back;
    }
    // Reported after mMutex is released, so the observer runs without this object's lock.
    report_hand_back(timestamp);
}

RecordingCounts SimRecording::counts() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    RecordingCounts counts = mCounts;
    // Computed at the time of the call from the buffers still out, not kept as a running count.
    counts.outstanding = static_cast<int>(mOutstanding.size());
    return counts;
}

}  // namespace libcamera_sim
