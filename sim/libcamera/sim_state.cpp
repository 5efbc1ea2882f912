/*
 * Holds the library's single SimState and the helpers that read and change it under its mutex.
 * reset_locked restores the default set-up of two mounted cameras, default parameters, frame rate
 * 30 and four recording buffers, and clears the records of calls and objects. It leaves live,
 * keep_objects, kept and previews untouched. Previews are registered as weak references, so
 * preview_of finds the newest living object for each camera id.
 */
#include "sim_state.h"

#include "sim_preview.h"

#include <hardware/camera.h>

#include <algorithm>

namespace libcamera_sim {

namespace {

const char* const default_parameters =
    "picture-format=jpeg;picture-size=2048x1536;preview-format=yuv420sp;"
    "preview-frame-rate=15;preview-size=640x480;"
    "preview-size-values=640x480,320x240;picture-size-values=2048x1536,640x480";

void reset_locked(SimState& state)
{
    state.cameras = {{CAMERA_FACING_BACK, 90}, {CAMERA_FACING_FRONT, 270}};
    state.open_fails = false;
    state.open_duration_ms = 0;
    // Every operation's result goes back to 0 until a test sets it.
    state.results.fill(0);
    state.initial_parameters = default_parameters;
    state.calls.clear();
    state.made.clear();
    state.destroyed.clear();
    state.last_serial = 0;
    state.ended_inside_library_calls.clear();
    state.ended_recordings.clear();
    state.hand_back_observer = nullptr;
    state.hand_back_user = nullptr;
    state.frame_rate = 30;
    state.recording_buffers = 4;
}

// Never destroyed: camera objects that a module still holds at exit end
// after this library's static objects would have, and record their end here.
SimState& make_state()
{
    SimState* state = new SimState;
    reset_locked(*state);
    return *state;
}

}  // namespace

SimState& sim_state()
{
    // A function-local static, initialised once even when several threads first call at the same
    // time.
    static SimState& state = make_state();
    return state;
}

int32_t record_call(Call call)
{
    SimState& state = sim_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The result array is indexed by the operation; op_count covers every Op up to release.
    int32_t result = state.results[static_cast<size_t>(call.op)];
    state.calls.push_back(std::move(call));
    return result;
}

std::shared_ptr<SimPreview> preview_of(int camera_id)
{
    SimState& state = sim_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Searched from the back, so the newest living object of that camera wins.
    for (auto entry = state.previews.rbegin(); entry != state.previews.rend(); ++entry) {
        if (entry->first != camera_id)
            continue;
        // lock yields null for an object that has ended, and the search moves on to older entries.
        if (std::shared_ptr<SimPreview> preview = entry->second.lock())
            return preview;
    }
    return nullptr;
}

void register_preview(int camera_id, const std::shared_ptr<SimPreview>& preview)
{
    SimState& state = sim_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto& previews = state.previews;
    // Expired entries are pruned on each registration, so the list grows only with living objects.
    previews.erase(std::remove_if(previews.begin(), previews.end(),
                                  [](const auto& entry) { return entry.second.expired(); }),
                   previews.end());
    previews.emplace_back(camera_id, preview);
}

void report_hand_back(int64_t timestamp)
{
    HandBackObserver observer;
    void* user;
    {
        SimState& state = sim_state();
        std::lock_guard<std::mutex> lock(state.mutex);
        // Copied under the lock and called outside it, so the observer may call back into the
        // library.
        observer = state.hand_back_observer;
        user = state.hand_back_user;
    }
    if (observer)
        observer(timestamp, user);
}

void reset()
{
    SimState& state = sim_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    reset_locked(state);
}

}  // namespace libcamera_sim
