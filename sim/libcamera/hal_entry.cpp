/*
 * Implements the library's three exported entry functions over the shared state. Each one reads or
 * updates the state under its mutex in short steps and records its own call.
 * HAL_openCameraHardware also builds the camera object, registers its preview and remembers, per
 * thread, what it made.
 */
#include "sim_camera_hardware.h"

#include <chrono>
#include <thread>

// The library's three entry functions, as the board's camera library exports them.

using libcamera_sim::Call;
using libcamera_sim::Op;
using libcamera_sim::SimState;
using libcamera_sim::record_call;
using libcamera_sim::sim_state;

namespace libcamera_sim {

namespace {

// thread_local, so concurrent opens on different threads each see their own last result.
thread_local ObjectRef made_on_this_thread;

}  // namespace

ObjectRef object_made_on_this_thread()
{
    return made_on_this_thread;
}

}  // namespace libcamera_sim

extern "C" int HAL_getNumberOfCameras()
{
    int count;
    {
        SimState& state = sim_state();
        std::lock_guard<std::mutex> lock(state.mutex);
        // The count is taken under the lock, and the call is recorded only after the lock is
        // released.
        count = static_cast<int>(state.cameras.size());
    }
    record_call({0, 0, Op::getNumberOfCameras, {}, {}});
    return count;
}

extern "C" void HAL_getCameraInfo(int cameraId, android::CameraInfo* cameraInfo)
{
    // Recorded before the id is checked, so out-of-range ids appear in the record too.
    record_call({cameraId, 0, Op::getCameraInfo, {cameraId}, {}});
    SimState& state = sim_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!cameraInfo || cameraId < 0 || static_cast<size_t>(cameraId) >= state.cameras.size())
        return;
    cameraInfo->facing = state.cameras[cameraId].facing;
    cameraInfo->orientation = state.cameras[cameraId].orientation;
}

// The object is made outside the state's lock, so that no lock of an object
// is ever taken while the state's is held.
extern "C" android::sp<android::CameraHardwareInterface> HAL_openCameraHardware(int cameraId)
{
    android::sp<libcamera_sim::SimCameraHardware> camera;
    int serial = 0;
    std::string parameters;
    int recording_buffers = 0;
    int duration_ms;
    {
        SimState& state = sim_state();
        std::lock_guard<std::mutex> lock(state.mutex);
        duration_ms = state.open_duration_ms;
    }
    // Sleeps with no lock held, so other calls and controls can run during a slow open.
    std::this_thread::sleep_for(std::chrono::milliseconds(duration_ms));
    {
        SimState& state = sim_state();
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.open_fails) {
            // Serials count up from last_serial + 1, so a serial left at 0 marks a failed open
            // below.
            serial = ++state.last_serial;
            parameters = state.initial_parameters;
            recording_buffers = state.recording_buffers;
        }
    }
    if (serial != 0) {
        camera = new libcamera_sim::SimCameraHardware(cameraId, serial, parameters, recording_buffers);
        SimState& state = sim_state();
        std::lock_guard<std::mutex> lock(state.mutex);
        state.made.push_back({cameraId, serial});
        ++state.live;
        if (state.keep_objects)
            state.kept.push_back(camera);
    }
    if (camera != nullptr)
        libcamera_sim::register_preview(cameraId, camera->preview());
    // A failed open stores {0, 0}; a made object stores its camera and serial.
    libcamera_sim::made_on_this_thread = {serial ? cameraId : 0, serial};
    record_call({cameraId, 0, Op::openCameraHardware, {cameraId, serial}, {}});
    return camera;
}
