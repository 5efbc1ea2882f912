#include "service_callbacks.h"

#include "sequence_harness.h"

#include <fuzz_check.h>

#include <cstdlib>

namespace camera_sequence {

namespace {

// A block as the service hands it out, with the count of the callbacks
// that made it.
struct ServiceBlock {
    camera_memory_t memory;
    std::atomic<int>* out;
};

}  // namespace

ServiceCallbacks::ServiceCallbacks(SequenceHarness& harness, int slot, uint8_t flags, uint8_t more)
    : mHarness(harness), mSlot(slot), mFlags(flags), mMore(more)
{
}

void ServiceCallbacks::give_to(camera_device_t* device)
{
    device->ops->set_callbacks(device, (mFlags & notify) ? notify_cb : nullptr,
                               (mFlags & data) ? data_cb : nullptr,
                               (mFlags & timestamp) ? data_cb_timestamp : nullptr,
                               (mFlags & memory) ? get_memory : nullptr, this);
}

void ServiceCallbacks::set_call(uint64_t began, uint64_t returned)
{
    mBegan = began;
    mReturned = returned;
}

// The device stores new callbacks only once the calls of the old ones have
// ended, and close waits the same way: no call may begin on callbacks that
// were replaced or ended before.
ServiceCallbacks* ServiceCallbacks::entered(void* user)
{
    auto* self = static_cast<ServiceCallbacks*>(user);
    FUZZ_CHECK(!self->mRetired && "a callback ran after its device replaced or ended it");
    return self;
}

// Once per set of callbacks, so that callbacks that give new ones do not
// chain without end.
void ServiceCallbacks::act_inside()
{
    const bool acts = (mFlags & (close_inside | replace_inside)) || (mMore & null_window_inside);
    if (!acts || mActed.exchange(true))
        return;
    if (mMore & null_window_inside)
        mHarness.set_no_window_from_inside(mSlot);
    if (mFlags & replace_inside) {
        const int slot = (mMore & replace_other_inside) ? (mSlot + 1) % device_slots : mSlot;
        mHarness.replace_callbacks_from_inside(slot, mFlags & ~(close_inside | replace_inside));
    }
    if (mFlags & close_inside)
        mHarness.close_from_inside(mSlot);
}

void ServiceCallbacks::notify_cb(int32_t, int32_t, int32_t, void* user)
{
    entered(user)->act_inside();
}

void ServiceCallbacks::data_cb(int32_t, const camera_memory_t*, unsigned, camera_frame_metadata_t*,
                               void* user)
{
    entered(user)->act_inside();
}

void ServiceCallbacks::data_cb_timestamp(int64_t timestamp, int32_t, const camera_memory_t* block,
                                         unsigned, void* user)
{
    ServiceCallbacks* self = entered(user);
    FUZZ_CHECK(block && block->data && "a recording frame without data reached the service");
    self->mHarness.hold_frame(self->mSlot, block->data, timestamp);
    if (self->mMore & give_back_inside)
        self->mHarness.give_back_from_inside(self->mSlot, block->data);
}

camera_memory_t* ServiceCallbacks::get_memory(int, size_t size, unsigned count, void* user)
{
    ServiceCallbacks* self = entered(user);
    if (self->mFlags & memory_refused)
        return nullptr;
    const bool with_data = !(self->mFlags & memory_without_data);
    auto* block = new ServiceBlock{
        {with_data ? std::malloc(size * count) : nullptr, size * count, nullptr, release_block},
        &self->mBlocksOut};
    ++self->mBlocksOut;
    return &block->memory;
}

// Reached after the callbacks were replaced as well: a block lives until the
// device gives it back, whatever became of the callbacks that made it.
void ServiceCallbacks::release_block(camera_memory_t* memory)
{
    auto* block = reinterpret_cast<ServiceBlock*>(memory);
    --*block->out;
    std::free(memory->data);
    delete block;
}

}  // namespace camera_sequence
