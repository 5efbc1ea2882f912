#define LOG_TAG "CameraHAL"

#include "camera_device_state.h"
#include "camera_ops.h"

#include <cutils/log.h>

#include <errno.h>

// The legacy library records into its own buffers only: there is no way to
// hand it the platform's metadata buffers, and its recording frames are
// not passed on, so there is nothing to give back either.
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

void camera_release_recording_frame(struct camera_device*, const void*)
{
    LOGD("%s", __func__);
}
