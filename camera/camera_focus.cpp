// Forwards auto-focus start and cancel to the legacy object behind the device, giving -EINVAL when
// there is none and the library's own status otherwise.
#define LOG_TAG "CameraHAL"

#include "camera_device_state.h"
#include "camera_ops.h"

#include <cutils/log.h>

#include <errno.h>

int camera_auto_focus(struct camera_device* device)
{
    LOGD("%s", __func__);
    // Held in a local reference, the object lives through the call even if a close empties the
    // table entry meanwhile.
    android::sp<android::CameraHardwareInterface> hardware = camera_hardware_of(device);
    if (hardware == nullptr)
        return -EINVAL;
    return hardware->autoFocus();
}

int camera_cancel_auto_focus(struct camera_device* device)
{
    LOGD("%s", __func__);
    android::sp<android::CameraHardwareInterface> hardware = camera_hardware_of(device);
    if (hardware == nullptr)
        return -EINVAL;
    return hardware->cancelAutoFocus();
}
