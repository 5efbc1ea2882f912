/*
 * Runs each of a fuzzed program's step lists on a thread of its own against a camera module, and
 * drives the simulated legacy library from those same threads. Each device slot records what was
 * opened, which windows and callbacks were set and when, and which recording frames the service
 * holds. sequence_tick stamps let the checks tell that one call began after another returned,
 * across threads. A slot's shared use lock lets device steps run together, while open and close
 * exclude them. Its book mutex guards the windows, callbacks and call records, and mHeldMutex
 * guards the held, reached and returned frame lists. check_end then asserts that blocks, buffers,
 * legacy objects and recording frames all came back.
 */
#include "sequence_harness.h"

#include "sequence_clock.h"

#include <fuzz_check.h>

#include <binder/MemoryBase.h>
#include <binder/MemoryHeapBase.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>
#include <thread>

namespace camera_sequence {

using libcamera_sim::ObjectRef;
using std::chrono::milliseconds;

namespace {

// Picked by which % 6: "0" and "1" each appear twice, while "2" and "x" are ids whose open may
// fail, in which case open leaves the slot empty.
const char* const camera_ids[] = {"0", "1", "0", "1", "2", "x"};
// Picked by step.a % 4 in SetParameters; "0x0" gives a preview size with no area.
const char* const parameter_sizes[] = {"64x48", "176x144", "32x16", "0x0"};

// The message types a step's byte enables or disables, one bit each.
int32_t msg_types_of(uint8_t bits)
{
    // Bit b of the step byte selects types[b]. For example, 0b000101 gives preview frames plus
    // shutter; bits 6 and 7 are ignored.
    const int32_t types[] = {CAMERA_MSG_PREVIEW_FRAME, CAMERA_MSG_VIDEO_FRAME, CAMERA_MSG_SHUTTER,
                             CAMERA_MSG_FOCUS, CAMERA_MSG_COMPRESSED_IMAGE, CAMERA_MSG_ERROR};
    int32_t mask = 0;
    for (int bit = 0; bit < 6; ++bit)
        if (bits & (1 << bit))
            mask |= types[bit];
    return mask;
}

// How the window answers the set-up and frames to come: its minimum of
// undequeued buffers (or a refusal to tell) in the low two bits, then one
// refusal or misbehaviour.
void prepare_window(tavrin::PreviewWindow& window, uint8_t behaviour)
{
    using tavrin::WindowOp;
    // The low two bits pick the minimum. Value 3 stores 2 but also makes
    // GetMinUndequeuedBufferCount fail with -22.
    const int minimum[] = {2, 3, 5, 2};
    window.set_min_undequeued(minimum[behaviour & 3]);
    if ((behaviour & 3) == 3)
        window.fail(WindowOp::GetMinUndequeuedBufferCount, -22, 1);
    // Bits 2 to 4 choose at most one misbehaviour. For example, behaviour 0x10 gives refusal 4, so
    // DequeueBuffer fails with -16. Refusals 0 and 7 add nothing, and 5 hands out buffers the
    // window does not know.
    const int refusal = (behaviour >> 2) & 7;
    window.hand_out_unknown_buffers(refusal == 5);
    if (refusal == 1)
        window.fail(WindowOp::SetBufferCount, -22, 1);
    if (refusal == 2)
        window.fail(WindowOp::SetUsage, -22, 1);
    if (refusal == 3)
        window.fail(WindowOp::SetBuffersGeometry, -22, 1);
    if (refusal == 4)
        window.fail(WindowOp::DequeueBuffer, -16, 3);
    if (refusal == 6)
        window.fail(WindowOp::EnqueueBuffer, -22, 2);
}

}  // namespace

SequenceHarness::SequenceHarness(const camera_module_t* module, const Program& program)
    : mModule(module), mProgram(program)
{
    // Every slot's windows exist for the whole run and share the run's event flags, so Mark and
    // Await steps can order their stalls.
    for (DeviceSlot& slot : mSlots)
        for (auto& window : slot.windows)
            window = std::make_unique<ServiceWindow>(mEvents);
    // frame_back hears of each recording buffer that goes back to the simulated library, with this
    // harness as its user. The destructor unregisters it, so no call reaches a harness that is
    // gone.
    libcamera_sim::observe_hand_backs(frame_back, this);
}

SequenceHarness::~SequenceHarness()
{
    libcamera_sim::observe_hand_backs(nullptr, nullptr);
}

void SequenceHarness::run()
{
    // One thread per step list: the steps of a list run in order, while the lists interleave
    // freely.
    std::vector<std::thread> threads;
    for (const std::vector<Step>& steps : mProgram.threads)
        threads.emplace_back(&SequenceHarness::run_thread, this, std::cref(steps));
    for (std::thread& thread : threads)
        thread.join();
    // Only after every thread has joined is each slot that is still open closed from outside, so
    // check_end sees every device given up.
    for (int slot = 0; slot < device_slots; ++slot)
        close(slot, false);
}

void SequenceHarness::run_thread(const std::vector<Step>& steps)
{
    for (const Step& step : steps)
        run_step(step);
}

void SequenceHarness::run_step(const Step& step)
{
    // Steps that need no open device return from this switch; the rest fall through to the device
    // steps below.
    switch (step.kind) {
    case StepKind::Open:
        open(step.slot, step.a);
        return;
    case StepKind::Close:
        close(step.slot, false);
        return;
    case StepKind::StallWindow:
        stall_window(step.slot, step.a, step.b);
        return;
    case StepKind::Sleep:
        // Sleeps 0 to 7 ms; for example, a = 13 sleeps 5 ms.
        std::this_thread::sleep_for(milliseconds(step.a % 8));
        return;
    case StepKind::Mark:
        mEvents.mark(step.a);
        return;
    case StepKind::Await:
        // Waits at most b % 64 ms; an event that never comes just lets the thread go on.
        mEvents.await(step.a, milliseconds(step.b % 64));
        return;
    case StepKind::LibraryFrame:
    case StepKind::LibraryNotify:
    case StepKind::LibraryRecord:
    case StepKind::LibraryData:
        run_library_step(step);
        return;
    default:
        break;
    }
    DeviceSlot& slot = mSlots[step.slot];
    // The shared lock lets device steps of one slot run together on several threads, while open
    // and close take it exclusively. The device is read under the lock, so a step on a closed slot
    // is skipped.
    std::shared_lock<std::shared_mutex> use(slot.use);
    if (slot.device)
        run_device_step(step, slot, slot.device);
}

void SequenceHarness::note_forwarding(int index)
{
    // mEntrySlot names the slot that last opened this camera. When that is some other slot, or no
    // slot, mForwardedAcross is set, and it relaxes the recording-frame checks in check_end.
    if (mEntrySlot[mSlots[index].camera_id] != index)
        mForwardedAcross = true;
}

void SequenceHarness::run_device_step(const Step& step, DeviceSlot& slot, camera_device_t* device)
{
    camera_device_ops_t* ops = device->ops;
    // The slot's index is its position in mSlots.
    const int index = static_cast<int>(&slot - mSlots.data());
    switch (step.kind) {
    case StepKind::SetWindow:
        note_forwarding(index);
        set_window(index, device, step.a, step.b);
        break;
    case StepKind::SetCallbacks:
        note_forwarding(index);
        set_callbacks(index, device, step.a, step.b);
        break;
    case StepKind::EnableMsg:
        ops->enable_msg_type(device, msg_types_of(step.a));
        break;
    case StepKind::DisableMsg:
        ops->disable_msg_type(device, msg_types_of(step.a));
        break;
    case StepKind::StartPreview:
        ops->start_preview(device);
        break;
    case StepKind::StopPreview:
        ops->stop_preview(device);
        break;
    case StepKind::StartRecording:
        ops->start_recording(device);
        break;
    case StepKind::StopRecording:
        ops->stop_recording(device);
        break;
    case StepKind::GiveBackFrame:
        give_back(index, device, step.a);
        break;
    case StepKind::TakePicture:
        ops->take_picture(device);
        break;
    case StepKind::AutoFocus:
        ops->auto_focus(device);
        break;
    case StepKind::SetParameters: {
        const std::string params =
            std::string("preview-format=yuv420sp;preview-size=") + parameter_sizes[step.a % 4];
        ops->set_parameters(device, params.c_str());
        break;
    }
    case StepKind::GetParameters:
        // The string get_parameters returns goes straight to put_parameters, so each one is given
        // back.
        ops->put_parameters(device, ops->get_parameters(device));
        break;
    case StepKind::Release:
        ops->release(device);
        break;
    case StepKind::Query:
        // a % 6 picks the query, and b supplies the message bits, the command number or the
        // meta-data flag.
        switch (step.a % 6) {
        case 0:
            ops->msg_type_enabled(device, msg_types_of(step.b));
            break;
        case 1:
            ops->preview_enabled(device);
            break;
        case 2:
            ops->recording_enabled(device);
            break;
        case 3:
            // The command is b and the first argument is a.
            ops->send_command(device, step.b, step.a, 0);
            break;
        case 4:
            ops->store_meta_data_in_buffers(device, step.b & 1);
            break;
        default:
            ops->dump(device, -1);
            break;
        }
        break;
    default:
        break;
    }
}

// As the library's own threads would: a frame queued on the overlay at a
// chosen offset, a notice, a recording frame, or a data block that may lie
// outside its heap, on this thread, to the newest object of the camera.
void SequenceHarness::run_library_step(const Step& step)
{
    // Only the low bit of a picks the camera, so library steps reach camera 0 or 1 only.
    const int camera = step.a & 1;
    switch (step.kind) {
    case StepKind::LibraryFrame: {
        android::sp<android::IMemoryHeap> heap = libcamera_sim::preview_heap(camera);
        const size_t size = heap != nullptr ? heap->getSize() : 0;
        // The offsets run from the heap's start to its end. The -4096 offset, as a size_t, lies
        // near 2^64, so the module's bounds check must refuse both it and size.
        const size_t offsets[] = {0, size / 4, size / 2, size, static_cast<size_t>(-4096)};
        libcamera_sim::queue_frame(camera, offsets[step.b % 5]);
        break;
    }
    case StepKind::LibraryNotify:
        libcamera_sim::notify(camera, msg_types_of(step.b), 1, 2);
        break;
    case StepKind::LibraryRecord:
        libcamera_sim::record_frame(camera);
        break;
    default: {
        android::sp<android::MemoryHeapBase> heap = new android::MemoryHeapBase(256);
        // The heap is 256 bytes. For example, b = 3 asks for 512 bytes at offset 128, which ends
        // at 640, outside the heap, while b = 1 asks for 64 bytes at 128, which fits.
        const ssize_t offset = (step.b & 1) ? 128 : 0;
        const size_t size = (step.b & 2) ? 512 : 64;
        libcamera_sim::deliver_data(camera, (step.b & 4) ? CAMERA_MSG_COMPRESSED_IMAGE
                                                        : CAMERA_MSG_PREVIEW_FRAME,
                                    new android::MemoryBase(heap, offset, size));
        break;
    }
    }
}

void SequenceHarness::open(int index, uint8_t which)
{
    DeviceSlot& slot = mSlots[index];
    // The exclusive lock keeps every device step of this slot out while the open runs.
    std::unique_lock<std::shared_mutex> use(slot.use);
    if (slot.device)
        return;
    hw_device_t* device = nullptr;
    if (mModule->common.methods->open(&mModule->common, camera_ids[which % 6], &device) != 0)
        return;
    FUZZ_CHECK(device != nullptr);
    // mOpen counts this harness's opens across all slots, so the module must refuse a third.
    FUZZ_CHECK(++mOpen <= 2 && "more than two devices open at once");
    slot.device = reinterpret_cast<camera_device_t*>(device);
    // This is the legacy object the simulated library made on this thread during the open; its
    // camera id names the camera the slot serves.
    slot.object = libcamera_sim::object_made_on_this_thread();
    slot.camera_id = slot.object.camera_id;
    // Makes this slot the camera's newest opener, for note_forwarding.
    mEntrySlot[slot.camera_id] = index;
}

// Closing gives up every recording frame the service holds of the device:
// the device hands them back itself. Once close returns, none of the
// device's windows or callbacks may be used any more.
void SequenceHarness::close(int index, bool from_inside)
{
    DeviceSlot& slot = mSlots[index];
    // From inside a callback, a device that one of the service's own threads
    // is using stays open: that thread may be waiting for this very callback.
    std::unique_lock<std::shared_mutex> use(slot.use, std::defer_lock);
    if (from_inside)
        use.try_lock();
    else
        use.lock();
    // A failed try_lock, or a slot already empty, returns with nothing changed.
    if (!use.owns_lock() || !slot.device)
        return;
    // closing stays set through the device's close, so frame_back accepts the hand-backs of frames
    // the service still lists as held.
    slot.closing = true;
    --mOpen;
    mEntrySlot[slot.camera_id] = -1;
    if (from_inside) {
        std::lock_guard<std::mutex> held(mHeldMutex);
        // Objects of devices closed from inside a callback are the only ones check_end allows to
        // end on the library's thread.
        mClosedInside.push_back(slot.object);
    }
    // The device hands back its own held recording frames during this call, which is why the held
    // entries are erased only afterwards, while closing is still true.
    slot.device->common.close(&slot.device->common);
    slot.device = nullptr;
    {
        std::lock_guard<std::mutex> book(slot.book);
        // From here on, a callback into any of these callbacks or a frame into any of these
        // windows is caught by the checks.
        for (auto& callbacks : slot.callbacks)
            callbacks->retire();
        for (auto& window : slot.windows)
            window->forbid_frames();
    }
    {
        std::lock_guard<std::mutex> held(mHeldMutex);
        // Every frame still listed for this slot is dropped, since the device gave them back
        // during close.
        for (auto frame = mHeld.begin(); frame != mHeld.end();)
            frame = frame->second.slot == index ? mHeld.erase(frame) : std::next(frame);
    }
    slot.closing = false;
}

void SequenceHarness::close_from_inside(int slot)
{
    close(slot, true);
}

void SequenceHarness::set_window(int index, camera_device_t* device, uint8_t which,
                                 uint8_t behaviour)
{
    DeviceSlot& slot = mSlots[index];
    // which % 3 selects window 0 or window 1, or 2 for no window at all (null).
    const int window_index = which % 3 == 2 ? -1 : which % 3;
    ServiceWindow* window = window_index < 0 ? nullptr : slot.windows[window_index].get();
    uint64_t began;
    {
        std::lock_guard<std::mutex> book(slot.book);
        // One set-up at a time per window, as a window belongs to one caller.
        if (window && window->in_setup())
            return;
        if (window) {
            prepare_window(window->inner(), behaviour);
            window->setup_begins();
        }
        // began is stamped under the book lock, after the window is marked as in set-up.
        began = sequence_tick();
    }
    // The call runs without the book lock, so other threads' set-ups and checks on this slot can
    // proceed meanwhile.
    const int status = device->ops->set_preview_window(device, window ? window->ops() : nullptr);
    const uint64_t returned = sequence_tick();
    check_window_call(slot, window_index, status, began, returned);
}

// A window stored before another one was stored is replaced: frames may not
// reach it once the later call has returned, and its own set-up, if still
// under way, must not succeed. A window whose set-up failed gets no frame.
void SequenceHarness::check_window_call(DeviceSlot& slot, int window_index, int status,
                                        uint64_t began, uint64_t returned)
{
    std::lock_guard<std::mutex> book(slot.book);
    ServiceWindow* window = window_index < 0 ? nullptr : slot.windows[window_index].get();
    if (window) {
        window->setup_returned(returned);
        // entered and left are the ticks around this window's geometry call; entered is 0 when the
        // set-up never reached it.
        const uint64_t entered = window->geometry_entered();
        const uint64_t left = window->geometry_left();
        for (const WindowCall& other : slot.window_calls) {
            // This catches another window's set-up that began and returned inside this window's
            // geometry call. For example, with entered 10, another call running from 12 to 15 and
            // left 20, this set-up must then have failed.
            const bool replaced_during_geometry = other.window != window_index && entered != 0 &&
                                                  other.began > entered && other.returned < left;
            FUZZ_CHECK(!(status == 0 && replaced_during_geometry) &&
                       "a window set-up succeeded though another window was set meanwhile");
        }
        if (status != 0)
            window->forbid_frames();
    }
    // Windows whose set-up returned before this call began are replaced by it and may get no more
    // frames. A window still in set-up is judged when its own call returns, and index 2 is never a
    // window.
    for (int other = 0; other < 2; ++other) {
        ServiceWindow& candidate = *slot.windows[other];
        if (other != window_index && !candidate.in_setup() && candidate.returned_at() != 0 &&
            candidate.returned_at() < began)
            candidate.forbid_frames();
    }
    // Every call is recorded, no-window calls (index -1) included, for the checks of later calls.
    slot.window_calls.push_back({window_index, began, returned});
}

void SequenceHarness::set_callbacks(int index, camera_device_t* device, uint8_t flags,
                                    uint8_t more)
{
    DeviceSlot& slot = mSlots[index];
    ServiceCallbacks* callbacks;
    {
        std::lock_guard<std::mutex> book(slot.book);
        // Callbacks objects are never removed during the run, so check_end can count every block
        // each one received.
        slot.callbacks.push_back(
            std::make_unique<ServiceCallbacks>(*this, index, flags, more));
        callbacks = slot.callbacks.back().get();
    }
    const uint64_t began = sequence_tick();
    callbacks->give_to(device);
    const uint64_t returned = sequence_tick();
    std::lock_guard<std::mutex> book(slot.book);
    // As with windows, callbacks whose set_callbacks returned before this call began are replaced,
    // and are retired.
    callbacks->set_call(began, returned);
    for (auto& other : slot.callbacks)
        if (other.get() != callbacks && other->returned() != 0 && other->returned() < began)
            other->retire();
}

void SequenceHarness::replace_callbacks_from_inside(int index, uint8_t flags)
{
    DeviceSlot& slot = mSlots[index];
    // Inside a callback the harness must not wait; if close holds the slot, the replacement is
    // skipped.
    std::shared_lock<std::shared_mutex> use(slot.use, std::try_to_lock);
    if (use.owns_lock() && slot.device && !slot.closing) {
        note_forwarding(index);
        set_callbacks(index, slot.device, flags, 0);
    }
}

void SequenceHarness::set_no_window_from_inside(int index)
{
    DeviceSlot& slot = mSlots[index];
    std::shared_lock<std::shared_mutex> use(slot.use, std::try_to_lock);
    if (use.owns_lock() && slot.device && !slot.closing) {
        note_forwarding(index);
        // which 2 means no window.
        set_window(index, slot.device, 2, 0);
    }
}

void SequenceHarness::hold_frame(int slot, const void* data, int64_t timestamp)
{
    std::lock_guard<std::mutex> held(mHeldMutex);
    // Frames are keyed by timestamp, and each one the service reaches is also kept in mReached for
    // check_end.
    mHeld[timestamp] = {slot, data};
    mReached.push_back(timestamp);
}

// The service gives a frame back by its block's data address, and forgets
// it first: from then on the device may hand it back to the library. An
// address that is no frame of the device (given back twice, or never
// handed out) must find nothing.
void SequenceHarness::give_back(int index, camera_device_t* device, uint8_t which)
{
    const void* data = nullptr;
    int bogus = 0;
    // which from 224 to 255, one byte value in eight, gives a stack address that is no frame of
    // any device.
    if (which >= 224) {
        data = &bogus;
    } else {
        std::lock_guard<std::mutex> held(mHeldMutex);
        std::vector<std::map<int64_t, HeldFrame>::iterator> of_slot;
        for (auto frame = mHeld.begin(); frame != mHeld.end(); ++frame)
            if (frame->second.slot == index)
                of_slot.push_back(frame);
        if (of_slot.empty())
            return;
        // For example, with 3 held frames and which 7, the second frame is picked (7 % 3 = 1).
        auto frame = of_slot[which % of_slot.size()];
        data = frame->second.data;
        // The frame is erased before the release, so frame_back, which the release may trigger, no
        // longer sees it as held.
        mHeld.erase(frame);
    }
    device->ops->release_recording_frame(device, data);
}

void SequenceHarness::give_back_from_inside(int index, const void* data)
{
    DeviceSlot& slot = mSlots[index];
    std::shared_lock<std::shared_mutex> use(slot.use, std::try_to_lock);
    if (!use.owns_lock() || !slot.device || slot.closing)
        return;
    {
        std::lock_guard<std::mutex> held(mHeldMutex);
        // Only a frame held for this slot with this exact data address is released; anything else
        // is skipped.
        auto frame = std::find_if(mHeld.begin(), mHeld.end(), [&](const auto& entry) {
            return entry.second.slot == index && entry.second.data == data;
        });
        if (frame == mHeld.end())
            return;
        mHeld.erase(frame);
    }
    slot.device->ops->release_recording_frame(slot.device, data);
}

// A recording buffer came back to the library: the service must have given
// its frame back, or never had it, or its device is being closed.
void SequenceHarness::frame_back(int64_t timestamp, void* user)
{
    auto* self = static_cast<SequenceHarness*>(user);
    std::lock_guard<std::mutex> held(self->mHeldMutex);
    auto frame = self->mHeld.find(timestamp);
    // A hand-back is accepted when the frame is not held, or when its slot is closing.
    FUZZ_CHECK((frame == self->mHeld.end() || self->mSlots[frame->second.slot].closing) &&
               "a recording frame went back to the library while the service held it");
    self->mBack.push_back(timestamp);
}

void SequenceHarness::stall_window(int slot, uint8_t how, uint8_t timeout)
{
    // Bit 0 picks the window and bit 1 chooses geometry or dequeue. Bits 2 to 4 are the number
    // handed to stall_next, and the timeout is timeout % 32 ms. For example, how 0x0b gives window
    // 1, geometry, 2.
    ServiceWindow& window = *mSlots[slot].windows[how & 1];
    window.stall_next((how & 2) ? ServiceWindow::Stalled::Geometry : ServiceWindow::Stalled::Dequeue,
                      (how >> 2) & 7, milliseconds(timeout % 32));
}

void SequenceHarness::check_end()
{
    for (DeviceSlot& slot : mSlots) {
        // Each block a callbacks object received from get_memory must have been released.
        for (auto& callbacks : slot.callbacks)
            FUZZ_CHECK(callbacks->blocks_out() == 0 && "a block from get_memory was never given back");
        for (auto& window : slot.windows)
            FUZZ_CHECK(window->inner().outstanding() == 0 && "a window buffer was dequeued and kept");
    }
    FUZZ_CHECK(libcamera_sim::live_objects() == 0 && "a legacy object outlived its device");
    // A frame that comes after its device was closed cannot go back: the
    // object that lent it is ending. Every frame the service saw can.
    std::sort(mBack.begin(), mBack.end());
    // binary_search needs mBack sorted, hence the sort above.
    for (int64_t timestamp : mReached)
        FUZZ_CHECK((mForwardedAcross || std::binary_search(mBack.begin(), mBack.end(), timestamp)) &&
                   "a recording frame the service saw never went back to the object that lent it");
    for (const auto& ended : libcamera_sim::recording_counts_of_ended_objects())
        FUZZ_CHECK((mForwardedAcross || ended.second.bad_hand_backs == 0) &&
                   "a recording frame went back twice, or to an object that did not lend it");
    // Every legacy object that ended on a library thread must belong to a device closed from
    // inside a callback.
    for (const ObjectRef& object : libcamera_sim::objects_ended_inside_library_calls())
        FUZZ_CHECK(std::find(mClosedInside.begin(), mClosedInside.end(), object) != mClosedInside.end() &&
                   "a legacy object ended on the library's own thread after its device was closed");
}

}  // namespace camera_sequence
