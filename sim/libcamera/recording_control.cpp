/*
 * Forwards the recording controls to a camera's preview through the same registry lookup. The
 * library-wide recording settings and records are kept in the shared state under its mutex.
 */
#include "sim_preview.h"
#include "sim_state.h"

#include <algorithm>

// Recording is reached through the library's registry, as the preview is.

namespace libcamera_sim {

using android::sp;

void set_recording_buffers(int count)
{
    SimState& state = sim_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Negative counts are clamped: -3 gives 0 buffers.
    state.recording_buffers = std::max(count, 0);
}

bool record_frame(int camera_id)
{
    std::shared_ptr<SimPreview> preview = preview_of(camera_id);
    return preview && preview->record_current();
}

RecordingCounts recording_counts(int camera_id)
{
    std::shared_ptr<SimPreview> preview = preview_of(camera_id);
    // With no preview, the counts come back all zero.
    return preview ? preview->recording().counts() : RecordingCounts{};
}

std::vector<std::pair<ObjectRef, RecordingCounts>> recording_counts_of_ended_objects()
{
    SimState& state = sim_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.ended_recordings;
}

void observe_hand_backs(HandBackObserver observer, void* user)
{
    SimState& state = sim_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Both fields are set under one lock, so a reader never pairs an observer with another
    // observer's user pointer.
    state.hand_back_observer = observer;
    state.hand_back_user = user;
}

sp<android::IMemoryHeap> recording_heap(int camera_id)
{
    std::shared_ptr<SimPreview> preview = preview_of(camera_id);
    return preview ? preview->recording().heap() : nullptr;
}

bool recording(int camera_id)
{
    std::shared_ptr<SimPreview> preview = preview_of(camera_id);
    return preview && preview->recording().running();
}

}  // namespace libcamera_sim
