#ifndef TAVRIN_TESTS_CAMERA_PLATFORM_CALLBACKS_H
#define TAVRIN_TESTS_CAMERA_PLATFORM_CALLBACKS_H

#include <hardware/camera.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace camera_test {

// The camera service's side of set_callbacks: records every notify, data,
// timestamp-data and get_memory call in order, and hands out blocks that it
// takes back through their release member. `user` is the recorder itself.
// Thread-safe: the legacy library calls back from its own threads.
class PlatformCallbacks {
public:
    struct Notify {
        int32_t type, ext1, ext2;
        void* user;
        bool operator==(const Notify& o) const
        {
            return type == o.type && ext1 == o.ext1 && ext2 == o.ext2 && user == o.user;
        }
    };
    struct Data {
        int32_t type;
        const camera_memory_t* block;
        unsigned index;
        camera_frame_metadata_t* metadata;
        void* user;
        std::vector<uint8_t> bytes;  // the block's bytes at the time of the call
        uint64_t checksum;           // FNV-1a of those bytes
    };
    struct Timestamped {
        int64_t timestamp;
        int32_t type;
        const camera_memory_t* block;
        unsigned index;
        void* user;
        std::vector<uint8_t> bytes;  // as for Data
        uint64_t checksum;
    };
    struct MemoryRequest {
        int fd;
        size_t size;
        unsigned count;
        void* user;
        bool operator==(const MemoryRequest& o) const
        {
            return fd == o.fd && size == o.size && count == o.count && user == o.user;
        }
    };

    PlatformCallbacks() = default;
    PlatformCallbacks(const PlatformCallbacks&) = delete;
    PlatformCallbacks& operator=(const PlatformCallbacks&) = delete;
    ~PlatformCallbacks();

    // Gives the device these callbacks; any may be left out (null).
    void give_to(camera_device_t* device, bool notify = true, bool data = true,
                 bool memory = true, bool timestamp = true);
    void* user() { return this; }
    // get_memory answers null from now on.
    void refuse_memory() { mRefuseMemory = true; }
    // Keep the data bytes of every callback (checksums are always kept).
    void keep_bytes(bool keep) { mKeepBytes = keep; }
    // What the service does from inside its notify and data callbacks, as
    // camera services call device operations there; given the message type.
    void act_inside(std::function<void(int32_t)> action) { mAction = std::move(action); }
    // Give every recording frame back from inside data_cb_timestamp, to the
    // device the callbacks were last given to.
    void give_back_frames_inside(bool give_back) { mGiveBackInside = give_back; }

    std::vector<Notify> notifies() const;
    std::vector<Data> data() const;
    std::vector<MemoryRequest> memory_requests() const;
    std::vector<Timestamped> timestamped() const;
    bool wait_for_timestamped(size_t count, std::chrono::milliseconds timeout) const;
    // "get_memory", "data_cb", "release" in the order they happened.
    std::vector<std::string> events() const;
    int blocks_outstanding() const;
    bool wait_for_data(size_t count, std::chrono::milliseconds timeout) const;

private:
    static void notify_cb(int32_t type, int32_t ext1, int32_t ext2, void* user);
    static void data_cb(int32_t type, const camera_memory_t* block, unsigned index,
                        camera_frame_metadata_t* metadata, void* user);
    static void data_cb_timestamp(int64_t timestamp, int32_t type, const camera_memory_t* block,
                                  unsigned index, void* user);
    static camera_memory_t* get_memory(int fd, size_t size, unsigned count, void* user);
    static void release_block(camera_memory_t* block);

    mutable std::mutex mMutex;
    mutable std::condition_variable mDataCalled;
    std::function<void(int32_t)> mAction;
    camera_device_t* mDevice = nullptr;
    std::atomic<bool> mGiveBackInside{false};
    bool mRefuseMemory = false;
    bool mKeepBytes = true;
    std::vector<Notify> mNotifies;
    std::vector<Data> mData;
    std::vector<MemoryRequest> mRequests;
    std::vector<std::string> mEvents;
    std::vector<Timestamped> mTimestamped;
    int mOutstanding = 0;
};

uint64_t fnv1a(const uint8_t* bytes, size_t size);

}  // namespace camera_test

#endif
