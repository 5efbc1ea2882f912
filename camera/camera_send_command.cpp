// Passes a platform command and its two arguments straight to the device's legacy hardware object,
// and answers -EINVAL when the device has none.
#define LOG_TAG "CameraHAL"

#include "camera_device_state.h"
#include "camera_ops.h"

#include <cutils/log.h>

#include <errno.h>

int camera_send_command(struct camera_device* device, int32_t cmd, int32_t arg1, int32_t arg2)
{
    LOGD("%s: cmd %i", __func__, cmd);
    android::sp<android::CameraHardwareInterface> hardware = camera_hardware_of(device);
    if (hardware == nullptr)
        return -EINVAL;
    return hardware->sendCommand(cmd, arg1, arg2);
}
