#define LOG_TAG "CameraHAL"

#include "camera_device_state.h"
#include "camera_ops.h"
#include "recording_frames.h"

#include <cutils/log.h>

#include <errno.h>

// The legacy library records into its own buffers only: there is no way to
// hand it the platform's metadata buffers.
int camera_store_meta_data_in_buffers(struct camera_device*, int)
{
    LOGD("%s", __func__);
    return -EINVAL;
}

int camera_start_recording(struct camera_device* device)
{
    LOGD("%s", __func__);
    android::sp<android::CameraHardwareInterface> hardware = camera_hardware_of(device);
    if (hardware == nullptr)
        return -EINVAL;
    return hardware->startRecording();
}

void camera_stop_recording(struct camera_device* device)
{
    LOGD("%s", __func__);
    android::sp<android::CameraHardwareInterface> hardware = camera_hardware_of(device);
    if (hardware == nullptr)
        return;
    hardware->stopRecording();
}

int camera_recording_enabled(struct camera_device* device)
{
    LOGD("%s", __func__);
    android::sp<android::CameraHardwareInterface> hardware = camera_hardware_of(device);
    if (hardware == nullptr)
        return -EINVAL;
    return hardware->recordingEnabled();
}

// The platform gives back a frame by the data address of the block it was
// handed; a frame is taken out of the table once, so an address given back
// twice, or never handed out, finds nothing.
void camera_release_recording_frame(struct camera_device* device, const void* opaque)
{
    LOGD("%s", __func__);
    if (!device)
        return;
    camera_device_state* state = reinterpret_cast<camera_device_state*>(device);
    camera_recording_frame frame = {nullptr, nullptr, nullptr};
    pthread_mutex_lock(&state->lock);
    const bool taken = recording_frame_take_locked(state, opaque, &frame);
    pthread_mutex_unlock(&state->lock);
    if (!taken) {
        LOGE("%s: %p is no recording frame of this device", __func__, opaque);
        return;
    }
    recording_frame_hand_back(&frame);
}
