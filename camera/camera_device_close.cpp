#define LOG_TAG "CameraHAL"

#include "camera_call.h"
#include "camera_device_state.h"
#include "camera_ops.h"
#include "recording_frames.h"

#include <cutils/log.h>

#include <errno.h>
#include <stdlib.h>

void camera_device_state_free(camera_device_state* state)
{
    recording_frames_destroy(state);
    pthread_cond_destroy(&state->calls_ended);
    pthread_mutex_destroy(&state->lock);
    state->hardware.~sp();
    state->overlay.~sp();
    free(state->device.ops);
    free(state);
}

// Once unregistered, the record is out of the legacy library's reach: a
// cookie it calls with later finds no device. Frames and callbacks already
// under way on its threads finish first, and let go of the legacy object as
// they end, so that this thread drops the last reference the module holds:
// the object's end may join the very threads that made those calls. Closed
// from inside one of its own calls, the record and its object outlive this
// call until that call ends. Recording frames still out with the platform go
// back to the objects that lent them.
int camera_device_close(hw_device_t* device)
{
    LOGD("%s", __func__);
    if (!device)
        return -EINVAL;

    camera_device_state* state = reinterpret_cast<camera_device_state*>(device);
    android::sp<android::CameraHardwareInterface> table_entry = camera_device_unregister(state);

    pthread_mutex_lock(&state->lock);
    camera_wait_for_calls_locked(state, CAMERA_CALL_FRAME, __func__);
    camera_wait_for_calls_locked(state, CAMERA_CALL_CALLBACK, __func__);
    const bool in_use = camera_own_calls_locked(state);
    state->free_when_calls_end = in_use;
    android::sp<android::CameraHardwareInterface> hardware;
    if (!in_use) {
        hardware = state->hardware;
        state->hardware.clear();
    }
    android::sp<android::Overlay> overlay = state->overlay;
    state->overlay.clear();
    camera_recording_frame frames[RECORDING_FRAME_SLOTS];
    const int out = recording_frames_take_all_locked(state, frames);
    pthread_mutex_unlock(&state->lock);

    for (int i = 0; i < out; i++)
        recording_frame_hand_back(&frames[i]);
    overlay.clear();
    table_entry.clear();
    hardware.clear();
    if (!in_use)
        camera_device_state_free(state);
    return 0;
}
