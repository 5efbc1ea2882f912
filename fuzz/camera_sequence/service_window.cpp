/*
 * Wraps a tavrin::PreviewWindow behind a preview_stream_ops table of its own and forwards every
 * operation to the inner window's ops. The table is the first member of a Stream record that also
 * holds a back pointer, so each static hook gets its ServiceWindow back from the ops pointer it is
 * called with. Dequeue, enqueue and cancel abort through FUZZ_CHECK once frames are forbidden.
 * Dequeue and set_buffers_geometry can be armed to stall once on a SequenceEvents event. Set-up
 * calls reset and record the ticks at which geometry was entered and left and the time the set-up
 * returned.
 */
#include "service_window.h"

#include "sequence_clock.h"

#include <fuzz_check.h>

#include <cstddef>

namespace camera_sequence {

// mInnerOps is read from mInner here, which works only because mInner is declared before mInnerOps
// and is therefore built first.
ServiceWindow::ServiceWindow(SequenceEvents& events) : mInnerOps(mInner.ops()), mEvents(events)
{
    // The back pointer that of() reads; without it the static hooks could not reach this object.
    mStream.owner = this;
    preview_stream_ops& ops = mStream.ops;
    ops.dequeue_buffer = dequeue_buffer;
    ops.enqueue_buffer = enqueue_buffer;
    ops.cancel_buffer = cancel_buffer;
    ops.set_buffer_count = set_buffer_count;
    ops.set_buffers_geometry = set_buffers_geometry;
    ops.set_crop = set_crop;
    ops.set_usage = set_usage;
    ops.set_swap_interval = set_swap_interval;
    ops.get_min_undequeued_buffer_count = get_min_undequeued_buffer_count;
    ops.lock_buffer = lock_buffer;
}

ServiceWindow* ServiceWindow::of(const preview_stream_ops* ops)
{
    // Valid only for pointers handed out by ops(): ops is Stream's first member, so its address is
    // the Stream's address.
    return reinterpret_cast<const Stream*>(ops)->owner;
}

void ServiceWindow::setup_begins()
{
    mGeometryEntered = 0;
    mGeometryLeft = 0;
    // Clearing the flag lets frames through again for the new set-up, even after an earlier
    // replace, failure or close.
    mInSetup = true;
    mForbidden = false;
}

void ServiceWindow::setup_returned(uint64_t at)
{
    mReturnedAt = at;
    mInSetup = false;
}

void ServiceWindow::stall_next(Stalled op, int event, std::chrono::milliseconds timeout)
{
    // Any op other than Dequeue arms the geometry stall.
    Stall& stall = op == Stalled::Dequeue ? mDequeueStall : mGeometryStall;
    stall.event = event;
    stall.timeout_ms = static_cast<int>(timeout.count());
    stall.armed = true;
}

void ServiceWindow::stall_if_armed(Stall& stall)
{
    // The exchange disarms and tests in one step, so when two calls race only one of them stalls.
    if (!stall.armed.exchange(false))
        return;
    // Marks event + 1 so the test knows the call has entered, then blocks on event. For
    // stall_next(Dequeue, 4, 50ms), the next dequeue marks 5 and waits up to 50 ms for 4.
    mEvents.mark(stall.event + 1);
    mEvents.await(stall.event, std::chrono::milliseconds(stall.timeout_ms));
}

void ServiceWindow::check_frame_allowed() const
{
    // A frame is dequeued, filled and queued or cancelled within one call of
    // the overlay's hook; the device waits for that call before it gives the
    // window up, so no frame operation may follow.
    FUZZ_CHECK(!mForbidden && "a frame reached a window after it was replaced or failed, or "
                              "its device was closed");
}

int ServiceWindow::dequeue_buffer(preview_stream_ops* w, buffer_handle_t** buffer, int* stride)
{
    ServiceWindow* self = of(w);
    self->check_frame_allowed();
    self->stall_if_armed(self->mDequeueStall);
    // Checked again because the window may have been forbidden while the call was stalled.
    self->check_frame_allowed();
    return self->mInnerOps->dequeue_buffer(self->mInnerOps, buffer, stride);
}

int ServiceWindow::enqueue_buffer(preview_stream_ops* w, buffer_handle_t* buffer)
{
    ServiceWindow* self = of(w);
    self->check_frame_allowed();
    return self->mInnerOps->enqueue_buffer(self->mInnerOps, buffer);
}

int ServiceWindow::cancel_buffer(preview_stream_ops* w, buffer_handle_t* buffer)
{
    ServiceWindow* self = of(w);
    self->check_frame_allowed();
    return self->mInnerOps->cancel_buffer(self->mInnerOps, buffer);
}

int ServiceWindow::set_buffer_count(preview_stream_ops* w, int count)
{
    ServiceWindow* self = of(w);
    // Only the three frame operations are checked; the other operations pass straight through.
    return self->mInnerOps->set_buffer_count(self->mInnerOps, count);
}

int ServiceWindow::set_buffers_geometry(preview_stream_ops* w, int width, int height, int format)
{
    ServiceWindow* self = of(w);
    // Taken before the stall, so the span from entered to left covers the wait as well as the
    // inner call.
    self->mGeometryEntered = sequence_tick();
    self->stall_if_armed(self->mGeometryStall);
    const int status = self->mInnerOps->set_buffers_geometry(self->mInnerOps, width, height, format);
    self->mGeometryLeft = sequence_tick();
    return status;
}

int ServiceWindow::set_crop(preview_stream_ops* w, int left, int top, int right, int bottom)
{
    ServiceWindow* self = of(w);
    return self->mInnerOps->set_crop(self->mInnerOps, left, top, right, bottom);
}

int ServiceWindow::set_usage(preview_stream_ops* w, int usage)
{
    ServiceWindow* self = of(w);
    return self->mInnerOps->set_usage(self->mInnerOps, usage);
}

int ServiceWindow::set_swap_interval(preview_stream_ops* w, int interval)
{
    ServiceWindow* self = of(w);
    return self->mInnerOps->set_swap_interval(self->mInnerOps, interval);
}

int ServiceWindow::get_min_undequeued_buffer_count(const preview_stream_ops* w, int* count)
{
    ServiceWindow* self = of(w);
    return self->mInnerOps->get_min_undequeued_buffer_count(self->mInnerOps, count);
}

int ServiceWindow::lock_buffer(preview_stream_ops* w, buffer_handle_t* buffer)
{
    ServiceWindow* self = of(w);
    return self->mInnerOps->lock_buffer(self->mInnerOps, buffer);
}

}  // namespace camera_sequence
