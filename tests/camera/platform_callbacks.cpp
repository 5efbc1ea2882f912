/*
 * Plays the camera service for a legacy camera device. give_to hands the device four static
 * callbacks whose user pointer is this recorder. Each callback appends what it received to its own
 * list, and most add to a shared event log, all under one mutex. Blocks from get_memory are
 * ServiceBlocks whose release hook takes them back, so blocks_outstanding counts what the device
 * still holds. The data and timestamp callbacks wake waiters on one condition variable, and the
 * accessors return copies so a test can read while device threads keep calling.
 */
#include "platform_callbacks.h"

#include <tavrin/preview_window.h>

#include <cstdlib>

namespace camera_test {

namespace {

// A block as the service hands it out: the record and its data, freed by release.
struct ServiceBlock {
    // Must stay the first member: release_block is given a pointer to this record and casts it
    // back to the whole ServiceBlock.
    camera_memory_t memory;
    PlatformCallbacks* owner;
};

}  // namespace

// Delegates to the preview window's checksum, so a test's expected value and the one the preview
// window computes come from the same function.
uint64_t fnv1a(const uint8_t* bytes, size_t size)
{
    return tavrin::PreviewWindow::checksum(bytes, size);
}

PlatformCallbacks::~PlatformCallbacks() = default;

void PlatformCallbacks::give_to(camera_device_t* device, bool notify, bool data, bool memory,
                                bool timestamp)
{
    // Kept only for data_cb_timestamp, which gives recording frames back to this device.
    mDevice = device;
    device->ops->set_callbacks(device, notify ? notify_cb : nullptr, data ? data_cb : nullptr,
                               timestamp ? data_cb_timestamp : nullptr,
                               memory ? get_memory : nullptr, this);
}

namespace {

// A block's bytes and their checksum, the bytes only when asked.
uint64_t read_block(const camera_memory_t* block, bool keep, std::vector<uint8_t>* bytes)
{
    // A missing block, or a block without data, yields checksum 0 and leaves bytes empty.
    if (!block || !block->data)
        return 0;
    const auto* data = static_cast<const uint8_t*>(block->data);
    if (keep)
        bytes->assign(data, data + block->size);
    return fnv1a(data, block->size);
}

}  // namespace

void PlatformCallbacks::notify_cb(int32_t type, int32_t ext1, int32_t ext2, void* user)
{
    auto* self = static_cast<PlatformCallbacks*>(user);
    // The action runs before the lock is taken because it may call device operations that call
    // back into this recorder, and std::mutex is not recursive.
    if (self->mAction)
        self->mAction(type);
    std::lock_guard<std::mutex> lock(self->mMutex);
    self->mNotifies.push_back({type, ext1, ext2, user});
}

void PlatformCallbacks::data_cb(int32_t type, const camera_memory_t* block, unsigned index,
                                camera_frame_metadata_t* metadata, void* user)
{
    auto* self = static_cast<PlatformCallbacks*>(user);
    if (self->mAction)
        self->mAction(type);
    Data call{type, block, index, metadata, user, {}, 0};
    // Copying and hashing happen outside the lock, so a large frame does not hold up other
    // callbacks.
    call.checksum = read_block(block, self->mKeepBytes, &call.bytes);
    std::lock_guard<std::mutex> lock(self->mMutex);
    self->mData.push_back(std::move(call));
    self->mEvents.push_back("data_cb");
    // Wakes wait_for_data; both waits share this condition variable.
    self->mDataCalled.notify_all();
}

void PlatformCallbacks::data_cb_timestamp(int64_t timestamp, int32_t type,
                                          const camera_memory_t* block, unsigned index, void* user)
{
    auto* self = static_cast<PlatformCallbacks*>(user);
    Timestamped call{timestamp, type, block, index, user, {}, 0};
    call.checksum = read_block(block, self->mKeepBytes, &call.bytes);
    {
        std::lock_guard<std::mutex> lock(self->mMutex);
        self->mTimestamped.push_back(std::move(call));
        self->mEvents.push_back("data_cb_timestamp");
        self->mDataCalled.notify_all();
    }
    // The frame is given back only after the lock is released, so a device that calls back from
    // inside release_recording_frame cannot deadlock on mMutex.
    if (self->mGiveBackInside && block)
        self->mDevice->ops->release_recording_frame(self->mDevice, block->data);
}

camera_memory_t* PlatformCallbacks::get_memory(int fd, size_t size, unsigned count, void* user)
{
    auto* self = static_cast<PlatformCallbacks*>(user);
    std::lock_guard<std::mutex> lock(self->mMutex);
    // A request is recorded even when it is refused, so a test can see what was asked for.
    self->mRequests.push_back({fd, size, count, user});
    self->mEvents.push_back("get_memory");
    if (self->mRefuseMemory)
        return nullptr;
    // One block of size × count bytes, for example 4 buffers of 1000 bytes give one 4000-byte
    // block, with a null handle and release_block as its release hook.
    auto* block = new ServiceBlock{{std::malloc(size * count), size * count, nullptr, release_block}, self};
    ++self->mOutstanding;
    return &block->memory;
}

void PlatformCallbacks::release_block(camera_memory_t* memory)
{
    // Valid because memory is the first member of a ServiceBlock made in get_memory.
    auto* block = reinterpret_cast<ServiceBlock*>(memory);
    {
        std::lock_guard<std::mutex> lock(block->owner->mMutex);
        block->owner->mEvents.push_back("release");
        --block->owner->mOutstanding;
    }
    // Only the counter and the log need the owner's lock; the data and record are freed after it
    // is dropped.
    std::free(memory->data);
    delete block;
}

std::vector<PlatformCallbacks::Notify> PlatformCallbacks::notifies() const
{
    // Each accessor copies under the lock, giving a snapshot while callback threads keep
    // appending.
    std::lock_guard<std::mutex> lock(mMutex);
    return mNotifies;
}

std::vector<PlatformCallbacks::Data> PlatformCallbacks::data() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mData;
}

std::vector<PlatformCallbacks::MemoryRequest> PlatformCallbacks::memory_requests() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mRequests;
}

std::vector<PlatformCallbacks::Timestamped> PlatformCallbacks::timestamped() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mTimestamped;
}

bool PlatformCallbacks::wait_for_timestamped(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(mMutex);
    // The predicate form returns at once if enough calls already came and ignores spurious
    // wakeups; false means the timeout passed first.
    return mDataCalled.wait_for(lock, timeout, [&] { return mTimestamped.size() >= count; });
}

std::vector<std::string> PlatformCallbacks::events() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mEvents;
}

int PlatformCallbacks::blocks_outstanding() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mOutstanding;
}

bool PlatformCallbacks::wait_for_data(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(mMutex);
    return mDataCalled.wait_for(lock, timeout, [&] { return mData.size() >= count; });
}

}  // namespace camera_test
