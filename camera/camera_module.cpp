#define LOG_TAG "CameraHAL"

#include "camera_ops.h"

#include <camera/CameraHardwareInterface.h>
#include <cutils/log.h>

#include <errno.h>

static hw_module_methods_t camera_module_methods = {camera_device_open};

// The descriptor the camera service finds through the module loader.
extern "C" {
CAMERA_EXPORT camera_module_t HMI = {
    {
        HARDWARE_MODULE_TAG,
        1,
        0,
        CAMERA_HARDWARE_MODULE_ID,
        "Kel CameraHal Module",
        "tavrin board support",
        &camera_module_methods,
        nullptr,
        {},
    },
    camera_get_number_of_cameras,
    camera_get_camera_info,
};
}

int camera_get_number_of_cameras(void)
{
    int number = HAL_getNumberOfCameras();
    LOGD("%s: number:%i", __func__, number);
    return number;
}

int camera_get_camera_info(int camera_id, struct camera_info* info)
{
    if (!info)
        return -EINVAL;
    // Zeroed so that an id the library does not know reads as 0, 0 rather
    // than as whatever the stack held.
    android::CameraInfo legacy_info = {0, 0};
    HAL_getCameraInfo(camera_id, &legacy_info);
    info->facing = legacy_info.facing;
    info->orientation = legacy_info.orientation;
    LOGD("%s: id:%i faceing:%i orientation: %i", __func__, camera_id, info->facing,
         info->orientation);
    return 0;
}
