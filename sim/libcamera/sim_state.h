#ifndef LIBCAMERA_SIM_STATE_H
#define LIBCAMERA_SIM_STATE_H

#include <libcamera_sim/control.h>

#include <camera/CameraHardwareInterface.h>

#include <array>
#include <memory>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace libcamera_sim {

class SimPreview;

constexpr size_t op_count = static_cast<size_t>(Op::release) + 1;

// The library's whole state: what tests asked for and what happened. One
// instance, guarded by its mutex, because the camera service and the library's
// own threads reach it at once.
struct SimState {
    std::mutex mutex;
    std::vector<CameraMount> cameras;
    bool open_fails = false;
    int open_duration_ms = 0;
    std::array<int32_t, op_count> results{};
    std::string initial_parameters;
    int last_serial = 0;
    int live = 0;  // survives reset(): objects outlive a change of set-up
    std::vector<Call> calls;
    std::vector<ObjectRef> made;
    std::vector<ObjectRef> destroyed;
    int frame_rate = 30;
    int recording_buffers = 4;
    // Set by keep_objects: the library's own references to the objects it made.
    bool keep_objects = false;
    std::vector<android::sp<android::CameraHardwareInterface>> kept;
    // The live side of every object made, newest last; entries of ended
    // objects expire.
    std::vector<std::pair<int, std::weak_ptr<SimPreview>>> previews;
    std::vector<ObjectRef> ended_inside_library_calls;
    std::vector<std::pair<ObjectRef, RecordingCounts>> ended_recordings;
    HandBackObserver hand_back_observer = nullptr;
    void* hand_back_user = nullptr;
};

SimState& sim_state();

// Appends a call to the record and returns the result set for its operation.
int32_t record_call(Call call);

// The live side of the newest object of camera_id still alive, or null.
std::shared_ptr<SimPreview> preview_of(int camera_id);
void register_preview(int camera_id, const std::shared_ptr<SimPreview>& preview);

// Tells the observer of hand-backs, if there is one, that the buffer lent
// with this timestamp came back.
void report_hand_back(int64_t timestamp);

}  // namespace libcamera_sim

#endif
