/*
 * A preview window that hands a camera module a table of C-style stream operations, allocates its
 * ring of buffers through gralloc, and logs every call and every queued frame so they can be
 * inspected later. Control methods can inject failures for each operation, hold dequeues at a
 * gate, and wait on condition variables for a held dequeue or for frames. These methods and the
 * stream operations share state guarded by one mutex. Every helper named *_locked expects that
 * mutex to be held already. Buffers can be allocated only when construction left init_status at
 * zero.
 */
#include <tavrin/preview_window.h>

#include <tavrin/frame_checksum.h>

#include "window_slot.h"

#include <errno.h>
#include <stddef.h>

#include <type_traits>

namespace tavrin {

// A value outside the enum matches no case and falls through to "unknown".
const char* window_op_name(WindowOp op)
{
    switch (op) {
    case WindowOp::DequeueBuffer:
        return "dequeue_buffer";
    case WindowOp::EnqueueBuffer:
        return "enqueue_buffer";
    case WindowOp::CancelBuffer:
        return "cancel_buffer";
    case WindowOp::SetBufferCount:
        return "set_buffer_count";
    case WindowOp::SetBuffersGeometry:
        return "set_buffers_geometry";
    case WindowOp::SetCrop:
        return "set_crop";
    case WindowOp::SetUsage:
        return "set_usage";
    case WindowOp::SetSwapInterval:
        return "set_swap_interval";
    case WindowOp::GetMinUndequeuedBufferCount:
        return "get_min_undequeued_buffer_count";
    case WindowOp::LockBuffer:
        return "lock_buffer";
    }
    return "unknown";
}

// The table holds the static stream functions and is paired with this, which is how from() later
// finds the window.
PreviewWindow::PreviewWindow()
    : mStream{{dequeue_buffer, enqueue_buffer, cancel_buffer, set_buffer_count,
               set_buffers_geometry, set_crop, set_usage, set_swap_interval,
               get_min_undequeued_buffer_count, lock_buffer},
              this}
{
    const hw_module_t* module = nullptr;
    mInitStatus = hw_get_module(GRALLOC_HARDWARE_MODULE_ID, &module);
    if (mInitStatus != 0)
        return;
    mGralloc = reinterpret_cast<const gralloc_module_t*>(module);
    // When the open fails, the device is cleared, so dequeue_locked answers -ENODEV instead of
    // using it. The empty slots are still built below.
    mInitStatus = gralloc_open(module, &mAllocDevice);
    if (mInitStatus != 0)
        mAllocDevice = nullptr;
    std::lock_guard<std::mutex> guard(mLock);
    // The lock is taken only because the helper expects it to be held.
    set_buffer_count_locked(mBufferCount);
}

// Buffers are freed through the device, so they must go before the device is closed.
PreviewWindow::~PreviewWindow()
{
    std::lock_guard<std::mutex> guard(mLock);
    free_buffers_locked();
    if (mAllocDevice)
        gralloc_close(mAllocDevice);
}

// This drops every slot. set_buffer_count_locked calls it only when no buffer is out, because
// clients hold pointers into slots.
void PreviewWindow::free_buffers_locked()
{
    for (const auto& slot : mSlots)
        if (slot->buffer)
            mAllocDevice->free(mAllocDevice, slot->buffer);
    mSlots.clear();
}

int PreviewWindow::init_status() const
{
    return mInitStatus;
}

preview_stream_ops* PreviewWindow::ops()
{
    return &mStream.ops;
}

// ops is the first member of a standard-layout Stream, so the stream and
// its owner are found from the pointer the camera module hands back.
PreviewWindow* PreviewWindow::from(const preview_stream_ops* ops)
{
    static_assert(std::is_standard_layout<Stream>::value, "Stream must be standard-layout");
    static_assert(offsetof(Stream, ops) == 0, "ops must come first");
    // A null table gives a null window, which every stream operation answers with -EINVAL.
    return ops ? reinterpret_cast<const Stream*>(ops)->owner : nullptr;
}

void PreviewWindow::set_min_undequeued(int count)
{
    std::lock_guard<std::mutex> guard(mLock);
    mMinUndequeued = count;
}

// Makes the next `times` calls of op answer status without doing their work. A times of zero or
// less is never counted down, so the failure lasts until succeed(). A second call for the same op
// replaces the first.
void PreviewWindow::fail(WindowOp op, int status, int times)
{
    std::lock_guard<std::mutex> guard(mLock);
    mFailures[op] = {status, times};
}

void PreviewWindow::succeed(WindowOp op)
{
    std::lock_guard<std::mutex> guard(mLock);
    mFailures.erase(op);
}

// Later dequeues give out unknown_buffer_handle() in place of the gralloc buffer.
// record_frame_locked then stores no bytes if gralloc refuses to lock it.
void PreviewWindow::hand_out_unknown_buffers(bool unknown)
{
    std::lock_guard<std::mutex> guard(mLock);
    mUnknownBuffers = unknown;
}

// Sets how many of the newest frames keep their bytes. The trimming is in record_frame_locked.
void PreviewWindow::set_kept_frames(size_t count)
{
    std::lock_guard<std::mutex> guard(mLock);
    mKeptFrames = count;
}

// Example: after fail(op, s, 2), two calls get s and the entry is then erased. When this returns
// false, *status is left untouched.
bool PreviewWindow::injected_failure_locked(WindowOp op, int* status)
{
    auto it = mFailures.find(op);
    if (it == mFailures.end())
        return false;
    *status = it->second.first;
    int& times = it->second.second;
    if (times > 0 && --times == 0)
        mFailures.erase(it);
    return true;
}

// Returns result unchanged, so a stream operation can log and return in one step.
int PreviewWindow::record_locked(WindowOp op, std::vector<int> args, int result)
{
    mCalls.push_back(WindowCall{op, std::move(args), result});
    return result;
}

// Clients hold the address of a slot's handle field, so the match is by address. Null, or a
// pointer to no live slot, gives -1.
int PreviewWindow::slot_index_locked(const buffer_handle_t* buffer) const
{
    for (size_t i = 0; i < mSlots.size(); ++i)
        if (&mSlots[i]->handle == buffer)
            return static_cast<int>(i);
    return -1;
}

int PreviewWindow::outstanding_locked() const
{
    int count = 0;
    for (const auto& slot : mSlots)
        count += slot->dequeued ? 1 : 0;
    return count;
}

std::vector<WindowCall> PreviewWindow::calls() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mCalls;
}

std::vector<WindowCall> PreviewWindow::calls(WindowOp op) const
{
    std::lock_guard<std::mutex> guard(mLock);
    std::vector<WindowCall> matching;
    for (const WindowCall& call : mCalls)
        if (call.op == op)
            matching.push_back(call);
    return matching;
}

// The lock is taken through calls(op), so this must not be called with the mutex already held.
size_t PreviewWindow::count(WindowOp op) const
{
    return calls(op).size();
}

void PreviewWindow::clear_calls()
{
    std::lock_guard<std::mutex> guard(mLock);
    mCalls.clear();
}

std::vector<WindowFrame> PreviewWindow::frames() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mFrames;
}

size_t PreviewWindow::frame_count() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mFrames.size();
}

std::vector<uint8_t> PreviewWindow::last_frame_bytes() const
{
    std::lock_guard<std::mutex> guard(mLock);
    // The result can be empty even after a frame: the lock may have failed, or the bytes may have
    // been trimmed.
    return mFrames.empty() ? std::vector<uint8_t>() : mFrames.back().bytes;
}

// Only dequeues that check the flag after this point block. One that is already past the gate goes
// on.
void PreviewWindow::hold_dequeues()
{
    std::lock_guard<std::mutex> guard(mLock);
    mHoldDequeues = true;
}

void PreviewWindow::release_dequeues()
{
    {
        std::lock_guard<std::mutex> guard(mLock);
        mHoldDequeues = false;
    }
    // The waiters are notified after the lock is released. Their predicate rereads the flag, so no
    // wakeup is lost.
    mDequeueGate.notify_all();
}

bool PreviewWindow::wait_for_held_dequeue(std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> guard(mLock);
    // The blocked dequeue notifies this same condition variable when it arrives, so this returns
    // as soon as one is waiting.
    return mDequeueGate.wait_for(guard, timeout, [&] { return mDequeuesWaiting > 0; });
}

bool PreviewWindow::wait_for_frames(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> guard(mLock);
    // mFrames also keeps frames whose bytes were trimmed, so count is the total number of frames
    // queued.
    return mFrameQueued.wait_for(guard, timeout, [&] { return mFrames.size() >= count; });
}

int PreviewWindow::outstanding() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return outstanding_locked();
}

int PreviewWindow::buffer_count() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mBufferCount;
}

int PreviewWindow::width() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mWidth;
}

int PreviewWindow::height() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mHeight;
}

int PreviewWindow::format() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mFormat;
}

int PreviewWindow::usage() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mUsage;
}

uint64_t PreviewWindow::checksum(const void* data, size_t size)
{
    return frame_checksum(data, size);
}

}  // namespace tavrin
