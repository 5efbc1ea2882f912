/*
 * Implements the stream operations behind the ops table and the ring of buffers they use. Each
 * operation follows the pattern in the comment below. Buffers move through slots: dequeue_locked
 * marks the next free slot as out and allocates or reallocates its gralloc buffer to the current
 * geometry. Enqueue or cancel then hands the slot back, and only a successful enqueue records a
 * frame. Changes to count and geometry apply to later dequeues, and a count change is refused
 * while any buffer is out.
 */
#include <tavrin/preview_window.h>

#include "pixel_format.h"
#include "window_slot.h"

#include <errno.h>
#include <string.h>

namespace tavrin {

// The stream operations: each finds its window, takes the lock, answers an
// injected failure if one is set, and records the call with its result.

int PreviewWindow::dequeue_buffer(preview_stream_ops* w, buffer_handle_t** buffer, int* stride)
{
    PreviewWindow* self = from(w);
    if (!self)
        return -EINVAL;
    std::unique_lock<std::mutex> guard(self->mLock);
    // Before blocking, a held dequeue counts itself as waiting and wakes wait_for_held_dequeue.
    // wait releases the mutex, so another thread can call release_dequeues.
    if (self->mHoldDequeues) {
        ++self->mDequeuesWaiting;
        self->mDequeueGate.notify_all();
        self->mDequeueGate.wait(guard, [self] { return !self->mHoldDequeues; });
        --self->mDequeuesWaiting;
    }
    int status = 0;
    // An injected failure skips the real dequeue, so *buffer is never written.
    if (!self->injected_failure_locked(WindowOp::DequeueBuffer, &status))
        status = self->dequeue_locked(buffer, stride);
    // *buffer is read only on success because nothing sets it otherwise. A failure logs slot -1.
    int slot = status == 0 ? self->slot_index_locked(*buffer) : -1;
    return self->record_locked(WindowOp::DequeueBuffer, {slot}, status);
}

int PreviewWindow::enqueue_buffer(preview_stream_ops* w, buffer_handle_t* buffer)
{
    return return_buffer(w, buffer, WindowOp::EnqueueBuffer);
}

int PreviewWindow::cancel_buffer(preview_stream_ops* w, buffer_handle_t* buffer)
{
    return return_buffer(w, buffer, WindowOp::CancelBuffer);
}

// A queued buffer is shown, a cancelled one is not; either way the window has
// it back, even when it refuses the call.
int PreviewWindow::return_buffer(preview_stream_ops* w, buffer_handle_t* buffer, WindowOp op)
{
    PreviewWindow* self = from(w);
    if (!self)
        return -EINVAL;
    std::lock_guard<std::mutex> guard(self->mLock);
    int slot = self->slot_index_locked(buffer);
    // Only a slot that is currently out counts. A foreign pointer, or a slot already handed back,
    // gets -EINVAL unless an injected status replaces it.
    bool dequeued = slot >= 0 && self->mSlots[slot]->dequeued;
    int status = 0;
    if (!self->injected_failure_locked(op, &status) && !dequeued)
        status = -EINVAL;
    if (dequeued) {
        // An enqueue with an injected failure still frees the slot, but it records no frame.
        if (status == 0 && op == WindowOp::EnqueueBuffer)
            self->record_frame_locked(*self->mSlots[slot]);
        self->release_slot_locked(*self->mSlots[slot]);
    }
    return self->record_locked(op, {slot}, status);
}

int PreviewWindow::set_buffer_count(preview_stream_ops* w, int count)
{
    PreviewWindow* self = from(w);
    if (!self)
        return -EINVAL;
    std::lock_guard<std::mutex> guard(self->mLock);
    int status = 0;
    if (!self->injected_failure_locked(WindowOp::SetBufferCount, &status))
        status = self->set_buffer_count_locked(count);
    return self->record_locked(WindowOp::SetBufferCount, {count}, status);
}

int PreviewWindow::set_buffers_geometry(preview_stream_ops* w, int width, int height, int format)
{
    PreviewWindow* self = from(w);
    if (!self)
        return -EINVAL;
    std::lock_guard<std::mutex> guard(self->mLock);
    int status = 0;
    if (!self->injected_failure_locked(WindowOp::SetBuffersGeometry, &status))
        status = self->set_buffers_geometry_locked(width, height, format);
    return self->record_locked(WindowOp::SetBuffersGeometry, {width, height, format}, status);
}

int PreviewWindow::set_crop(preview_stream_ops* w, int left, int top, int right, int bottom)
{
    PreviewWindow* self = from(w);
    if (!self)
        return -EINVAL;
    std::lock_guard<std::mutex> guard(self->mLock);
    int status = 0;
    // Without an injected failure, a crop always succeeds. Nothing about it is stored, only
    // logged.
    self->injected_failure_locked(WindowOp::SetCrop, &status);
    return self->record_locked(WindowOp::SetCrop, {left, top, right, bottom}, status);
}

int PreviewWindow::set_usage(preview_stream_ops* w, int usage)
{
    PreviewWindow* self = from(w);
    if (!self)
        return -EINVAL;
    std::lock_guard<std::mutex> guard(self->mLock);
    int status = 0;
    // The usage reaches gralloc at the next allocation. It does not by itself cause a
    // reallocation, because prepare_slot_locked never compares it.
    if (!self->injected_failure_locked(WindowOp::SetUsage, &status))
        self->mUsage = usage;
    return self->record_locked(WindowOp::SetUsage, {usage}, status);
}

int PreviewWindow::set_swap_interval(preview_stream_ops* w, int interval)
{
    PreviewWindow* self = from(w);
    if (!self)
        return -EINVAL;
    std::lock_guard<std::mutex> guard(self->mLock);
    int status = 0;
    // Like crop, the interval is only logged.
    self->injected_failure_locked(WindowOp::SetSwapInterval, &status);
    return self->record_locked(WindowOp::SetSwapInterval, {interval}, status);
}

int PreviewWindow::get_min_undequeued_buffer_count(const preview_stream_ops* w, int* count)
{
    PreviewWindow* self = from(w);
    if (!self)
        return -EINVAL;
    std::lock_guard<std::mutex> guard(self->mLock);
    int status = 0;
    // An injected failure wins before the null pointer is checked.
    if (!self->injected_failure_locked(WindowOp::GetMinUndequeuedBufferCount, &status)) {
        if (count)
            *count = self->mMinUndequeued;
        else
            status = -EINVAL;
    }
    return self->record_locked(WindowOp::GetMinUndequeuedBufferCount, {}, status);
}

int PreviewWindow::lock_buffer(preview_stream_ops* w, buffer_handle_t* buffer)
{
    PreviewWindow* self = from(w);
    if (!self)
        return -EINVAL;
    std::lock_guard<std::mutex> guard(self->mLock);
    int slot = self->slot_index_locked(buffer);
    int status = 0;
    // Nothing is locked here. The call only checks that the buffer is currently out.
    if (!self->injected_failure_locked(WindowOp::LockBuffer, &status) &&
        (slot < 0 || !self->mSlots[slot]->dequeued))
        status = -EINVAL;
    return self->record_locked(WindowOp::LockBuffer, {slot}, status);
}

// The next free buffer after the last one handed out, (re)allocated when the
// geometry changed since it was made. With every buffer out, -EBUSY: the
// host window never blocks.
int PreviewWindow::dequeue_locked(buffer_handle_t** buffer, int* stride)
{
    if (!buffer || !stride)
        return -EINVAL;
    if (!mAllocDevice)
        return -ENODEV;
    // Until a geometry with a positive width is set, there is nothing to allocate.
    if (mWidth <= 0)
        return -EINVAL;
    // Goes around the ring at most once, starting at mNextSlot. With 3 slots and mNextSlot 2, the
    // order is 2, 0, 1. An empty ring gives -EBUSY.
    for (size_t tried = 0; tried < mSlots.size(); ++tried) {
        size_t index = (mNextSlot + tried) % mSlots.size();
        Slot& slot = *mSlots[index];
        if (slot.dequeued)
            continue;
        // An allocation failure returns at once without trying other slots. The slot stays free
        // and has no buffer.
        int status = prepare_slot_locked(slot);
        if (status != 0)
            return status;
        slot.dequeued = true;
        // The handle is set on every dequeue, because release resets it to the real buffer.
        slot.handle = mUnknownBuffers ? unknown_buffer_handle() : slot.buffer;
        mNextSlot = (index + 1) % mSlots.size();
        *buffer = &slot.handle;
        *stride = slot.stride;
        return 0;
    }
    return -EBUSY;
}

int PreviewWindow::prepare_slot_locked(Slot& slot)
{
    // A buffer is reused when width, height and format still match.
    if (slot.buffer && slot.width == mWidth && slot.height == mHeight && slot.format == mFormat)
        return 0;
    if (slot.buffer) {
        mAllocDevice->free(mAllocDevice, slot.buffer);
        slot.buffer = nullptr;
    }
    int status = mAllocDevice->alloc(mAllocDevice, mWidth, mHeight, mFormat, mUsage, &slot.buffer,
                                     &slot.stride);
    if (status != 0) {
        // Cleared so the destructor or a later reallocation never frees a handle the device did
        // not return.
        slot.buffer = nullptr;
        return status;
    }
    slot.width = mWidth;
    slot.height = mHeight;
    slot.format = mFormat;
    return 0;
}

void PreviewWindow::release_slot_locked(Slot& slot)
{
    slot.dequeued = false;
    slot.handle = slot.buffer;
}

// The buffer is read back through gralloc as any consumer would; a buffer
// that gralloc refuses (an unknown handle) is recorded with no bytes.
void PreviewWindow::record_frame_locked(Slot& slot)
{
    // Size and checksum stay 0 and the bytes stay empty unless gralloc locks the buffer.
    WindowFrame frame{slot_index_locked(&slot.handle), slot.width, slot.height, slot.format, 0, 0, {}};
    void* vaddr = nullptr;
    if (mGralloc->lock(mGralloc, slot.handle, GRALLOC_USAGE_SW_READ_OFTEN, 0, 0, slot.width,
                       slot.height, &vaddr) == 0) {
        // The byte count comes from width, height and format, not from the stride that gralloc
        // returned.
        frame.size = static_cast<size_t>(gralloc::frame_bytes(slot.width, slot.height, slot.format));
        frame.checksum = checksum(vaddr, frame.size);
        frame.bytes.assign(static_cast<uint8_t*>(vaddr), static_cast<uint8_t*>(vaddr) + frame.size);
        mGralloc->unlock(mGralloc, slot.handle);
    }
    mFrames.push_back(std::move(frame));
    // Each push trims at most one frame. With mKeptFrames 2, the third frame clears the bytes of
    // frame 0 (3 − 2 − 1). With 0, the frame just pushed loses its own bytes. Swapping with an
    // empty vector releases the storage, which clear() need not do.
    if (mFrames.size() > mKeptFrames) {
        std::vector<uint8_t>& old = mFrames[mFrames.size() - mKeptFrames - 1].bytes;
        std::vector<uint8_t>().swap(old);
    }
    mFrameQueued.notify_all();
}

int PreviewWindow::set_buffer_count_locked(int count)
{
    if (count < 1)
        return -EINVAL;
    // Freeing slots while a buffer is out would leave the client holding a pointer to a destroyed
    // slot.
    if (outstanding_locked() > 0)
        return -EBUSY;
    // The new slots start empty. Buffers are allocated lazily by the next dequeues, and the ring
    // starts again at slot 0.
    free_buffers_locked();
    mBufferCount = count;
    for (int i = 0; i < count; ++i)
        mSlots.push_back(std::make_unique<Slot>());
    mNextSlot = 0;
    return 0;
}

int PreviewWindow::set_buffers_geometry_locked(int width, int height, int format)
{
    // A negative byte count is taken as an invalid geometry. The stored values then stay as they
    // were.
    if (gralloc::frame_bytes(width, height, format) < 0)
        return -EINVAL;
    mWidth = width;
    mHeight = height;
    mFormat = format;
    return 0;
}

}  // namespace tavrin
