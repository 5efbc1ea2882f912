/*
 * Implements the setters and readers that tests use to steer the simulated camera library and
 * inspect its records. Each function takes the shared state's mutex for one short step and copies
 * data in or out, so callers never hold references into the state. describe turns a recorded call
 * into one readable line.
 */
#include "sim_state.h"

#include <sstream>

namespace libcamera_sim {

namespace {

// Indexed by Op's value, so the entries must stay in the enum's order; op_count fixes the array's
// size.
const char* const op_names[op_count] = {
    "HAL_getNumberOfCameras",
    "HAL_getCameraInfo",
    "HAL_openCameraHardware",
    "getBufferInfo",
    "getCameraId",
    "getPreviewHeap",
    "getRawHeap",
    "setCallbacks",
    "enableMsgType",
    "disableMsgType",
    "msgTypeEnabled",
    "startPreview",
    "useOverlay",
    "setPreviewFrameRateHint",
    "getOverlayFormat",
    "setOverlay",
    "stopPreview",
    "previewEnabled",
    "startRecording",
    "stopRecording",
    "recordingEnabled",
    "releaseRecordingFrame",
    "autoFocus",
    "cancelAutoFocus",
    "takePicture",
    "cancelPicture",
    "setParameters",
    "getParameters",
    "sendCommand",
    "dump",
    "release",
};

}  // namespace

const char* op_name(Op op)
{
    return op_names[static_cast<size_t>(op)];
}

void set_cameras(const std::vector<CameraMount>& cameras)
{
    SimState& state = sim_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Replaces the list whole; the count that HAL_getNumberOfCameras reports follows its size.
    state.cameras = cameras;
}

std::vector<CameraMount> cameras()
{
    SimState& state = sim_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.cameras;
}

void set_open_fails(bool fails)
{
    SimState& state = sim_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.open_fails = fails;
}

void set_open_duration(int milliseconds)
{
    SimState& state = sim_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.open_duration_ms = milliseconds;
}

// Dropped outside the lock: an object's end records itself in the state.
void keep_objects(bool keep)
{
    // Declared before the lock_guard, so it is destroyed after the guard unlocks; swap empties
    // kept in one step.
    std::vector<android::sp<android::CameraHardwareInterface>> dropped;
    SimState& state = sim_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.keep_objects = keep;
    if (!keep)
        dropped.swap(state.kept);
}

void set_result(Op op, int32_t result)
{
    SimState& state = sim_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Indexed by Op's value, like op_names.
    state.results[static_cast<size_t>(op)] = result;
}

void set_initial_parameters(const std::string& flattened)
{
    SimState& state = sim_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.initial_parameters = flattened;
}

std::vector<Call> calls()
{
    SimState& state = sim_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.calls;
}

std::vector<Call> calls_of(Op op)
{
    std::vector<Call> found;
    // The whole record is copied under the lock first; the copy is then filtered without the lock,
    // moving out the matching calls.
    for (Call& call : calls()) {
        if (call.op == op)
            found.push_back(std::move(call));
    }
    return found;
}

void clear_calls()
{
    SimState& state = sim_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.calls.clear();
}

std::vector<ObjectRef> made_objects()
{
    SimState& state = sim_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.made;
}

std::vector<ObjectRef> destroyed_objects()
{
    SimState& state = sim_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.destroyed;
}

std::vector<ObjectRef> objects_ended_inside_library_calls()
{
    SimState& state = sim_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.ended_inside_library_calls;
}

int live_objects()
{
    SimState& state = sim_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.live;
}

std::string describe(const Call& call)
{
    std::ostringstream out;
    // Entry functions carry object 0, so they get no prefix.
    if (call.object)
        out << "camera " << call.camera_id << " object " << call.object << ": ";
    out << op_name(call.op) << "(";
    // Args {1, 3} read "HAL_openCameraHardware(1) -> object 3", and args {1, 0} read
    // "HAL_openCameraHardware(1) -> null".
    if (call.op == Op::openCameraHardware && call.args.size() == 2) {
        out << call.args[0] << ") -> ";
        if (call.args[1])
            out << "object " << call.args[1];
        else
            out << "null";
        return out.str();
    }
    // The separator starts empty so the first item has no leading comma. For example, object 2 of
    // camera 0 with enableMsgType {8} reads "camera 0 object 2: enableMsgType(8)", and
    // setParameters with no args and text a=b reads setParameters("a=b").
    const char* separator = "";
    for (int64_t arg : call.args) {
        out << separator << arg;
        separator = ", ";
    }
    if (!call.text.empty())
        out << separator << '"' << call.text << '"';
    out << ")";
    return out.str();
}

}  // namespace libcamera_sim
