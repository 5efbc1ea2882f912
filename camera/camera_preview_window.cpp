#define LOG_TAG "CameraHAL"

#include "camera_device_state.h"
#include "camera_ops.h"

#include <cutils/log.h>

#include <errno.h>

// The preview window is not yet bridged to the legacy library's overlay: an
// open device refuses it as an operation it does not support.
int camera_set_preview_window(struct camera_device* device, struct preview_stream_ops*)
{
    LOGD("%s", __func__);
    if (!device)
        return -EINVAL;
    return -ENOSYS;
}
