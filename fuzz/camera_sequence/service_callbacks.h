#ifndef TAVRIN_FUZZ_CAMERA_SEQUENCE_SERVICE_CALLBACKS_H
#define TAVRIN_FUZZ_CAMERA_SEQUENCE_SERVICE_CALLBACKS_H

#include <hardware/camera.h>

#include <atomic>
#include <cstdint>

namespace camera_sequence {

class SequenceHarness;

// One set of callbacks that the camera service gives a device: which of the
// four it gives, how its get_memory answers and what it does from inside its
// notify and data callbacks. It takes any call after the device replaced or
// ended it for a fault, and counts the blocks its get_memory handed out and
// that were not given back.
class ServiceCallbacks {
public:
    // Bits of the byte a set_callbacks step gives.
    enum : uint8_t {
        notify = 1 << 0,
        data = 1 << 1,
        timestamp = 1 << 2,
        memory = 1 << 3,
        close_inside = 1 << 4,    // the first notify or data callback closes the device
        replace_inside = 1 << 5,  // the first notify or data callback gives new callbacks
        memory_refused = 1 << 6,  // get_memory answers null
        memory_without_data = 1 << 7,
    };
    // Bits of the second byte: more that it does from inside.
    enum : uint8_t {
        give_back_inside = 1 << 0,     // every recording frame goes back from inside its callback
        null_window_inside = 1 << 1,   // the first notify or data callback sets no window
        replace_other_inside = 1 << 2, // replace_inside gives the next slot's device new callbacks
    };

    ServiceCallbacks(SequenceHarness& harness, int slot, uint8_t flags, uint8_t more);
    ServiceCallbacks(const ServiceCallbacks&) = delete;
    ServiceCallbacks& operator=(const ServiceCallbacks&) = delete;

    // Gives the device these callbacks (nulls for those left out).
    void give_to(camera_device_t* device);

    void set_call(uint64_t began, uint64_t returned);
    uint64_t began() const { return mBegan; }
    uint64_t returned() const { return mReturned; }

    void retire() { mRetired = true; }
    int blocks_out() const { return mBlocksOut; }

private:
    static void notify_cb(int32_t type, int32_t ext1, int32_t ext2, void* user);
    static void data_cb(int32_t type, const camera_memory_t* block, unsigned index,
                        camera_frame_metadata_t* metadata, void* user);
    static void data_cb_timestamp(int64_t timestamp, int32_t type, const camera_memory_t* block,
                                  unsigned index, void* user);
    static camera_memory_t* get_memory(int fd, size_t size, unsigned count, void* user);
    static void release_block(camera_memory_t* block);

    static ServiceCallbacks* entered(void* user);
    void act_inside();

    SequenceHarness& mHarness;
    const int mSlot;
    const uint8_t mFlags;
    const uint8_t mMore;
    std::atomic<bool> mRetired{false};
    std::atomic<bool> mActed{false};
    std::atomic<int> mBlocksOut{0};
    std::atomic<uint64_t> mBegan{0};
    std::atomic<uint64_t> mReturned{0};
};

}  // namespace camera_sequence

#endif
