#define LOG_TAG "CameraHAL"

#include "camera_ops.h"

#include <cutils/log.h>

// Callbacks are not yet bridged to the legacy library: with or without a
// device the call keeps nothing, so no event or image reaches the platform.
void camera_set_callbacks(struct camera_device*, camera_notify_callback, camera_data_callback,
                          camera_data_timestamp_callback, camera_request_memory, void*)
{
    LOGD("%s", __func__);
}
