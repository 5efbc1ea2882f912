#ifndef TAVRIN_FUZZ_CAMERA_SEQUENCE_HARNESS_H
#define TAVRIN_FUZZ_CAMERA_SEQUENCE_HARNESS_H

#include "sequence_events.h"
#include "sequence_program.h"
#include "service_callbacks.h"
#include "service_window.h"

#include <hardware/camera.h>
#include <libcamera_sim/control.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace camera_sequence {

// The camera service of one run: its threads carry out a program's steps on
// the camera module's devices while the simulated library's own threads
// deliver frames, callbacks and recording frames; faults seen on the way
// abort the run, and check_end() checks what must hold once every device is
// closed. Like the platform, it never uses a device once its close has
// begun, and never closes it while another of its threads is inside one of
// its operations; anything else may happen at once.
class SequenceHarness {
public:
    SequenceHarness(const camera_module_t* module, const Program& program);
    ~SequenceHarness();
    SequenceHarness(const SequenceHarness&) = delete;
    SequenceHarness& operator=(const SequenceHarness&) = delete;

    // Runs the program's threads to their end, then closes every device.
    void run();
    void check_end();

    // What a service callback does from inside the device's call.
    void close_from_inside(int slot);
    void replace_callbacks_from_inside(int slot, uint8_t flags);
    void set_no_window_from_inside(int slot);
    void hold_frame(int slot, const void* data, int64_t timestamp);
    void give_back_from_inside(int slot, const void* data);

private:
    struct WindowCall {
        int window;  // -1 for null
        uint64_t began;
        uint64_t returned;
    };
    struct DeviceSlot {
        // Shared by the operations of the device, exclusive for open and
        // close: the platform never closes a device under its own call.
        std::shared_mutex use;
        camera_device_t* device = nullptr;
        int camera_id = 0;
        libcamera_sim::ObjectRef object{};
        std::atomic<bool> closing{false};
        std::array<std::unique_ptr<ServiceWindow>, 2> windows;
        // Guards what follows, and the set-up state of the windows.
        std::mutex book;
        std::vector<std::unique_ptr<ServiceCallbacks>> callbacks;
        std::vector<WindowCall> window_calls;
    };
    struct HeldFrame {
        int slot;
        const void* data;
    };

    void run_thread(const std::vector<Step>& steps);
    void run_step(const Step& step);
    void run_device_step(const Step& step, DeviceSlot& slot, camera_device_t* device);
    void note_forwarding(int slot);
    void run_library_step(const Step& step);

    void open(int slot, uint8_t which);
    void close(int slot, bool from_inside);
    void set_window(int slot, camera_device_t* device, uint8_t which, uint8_t behaviour);
    void set_callbacks(int slot, camera_device_t* device, uint8_t flags, uint8_t more);
    void give_back(int slot, camera_device_t* device, uint8_t which);
    void release_frame(camera_device_t* device, int slot, const void* data);
    void stall_window(int slot, uint8_t how, uint8_t timeout);
    void check_window_call(DeviceSlot& slot, int window, int status, uint64_t began,
                           uint64_t returned);

    static void frame_back(int64_t timestamp, void* user);

    const camera_module_t* mModule;
    const Program& mProgram;
    SequenceEvents mEvents;
    std::array<DeviceSlot, device_slots> mSlots;
    std::atomic<int> mOpen{0};
    // The slot whose device's object the module's table holds for each
    // camera id (-1: none). A device whose entry another open of its id
    // took forwards to that device's object; given callbacks or a window
    // then, that object calls back with this device's cookie, its recording
    // frames cannot be told from this device's own, and which object they
    // go back to is checked no more.
    std::array<std::atomic<int>, 2> mEntrySlot{{-1, -1}};
    std::atomic<bool> mForwardedAcross{false};

    std::mutex mHeldMutex;
    std::map<int64_t, HeldFrame> mHeld;  // recording frames the service holds, by timestamp
    std::vector<int64_t> mReached;       // every recording frame that reached the service
    std::vector<int64_t> mBack;          // every recording buffer that went back to the library
    std::vector<libcamera_sim::ObjectRef> mClosedInside;
};

}  // namespace camera_sequence

#endif
