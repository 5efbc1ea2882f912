// Enables, disables and queries message types on the legacy object behind the device, logging the
// mask both as a number and by type name before enabling or disabling. With no device or no legacy
// object, enabling and disabling do nothing and the query reports the type as not enabled.
#define LOG_TAG "CameraHAL"

#include "camera_device_state.h"
#include "camera_ops.h"
#include "msg_type_names.h"

#include <cutils/log.h>

void camera_enable_msg_type(struct camera_device* device, int32_t msg_type)
{
    LOGD("%s: type %i", __func__, msg_type);
    log_msg_types(__func__, msg_type);
    // The local reference keeps the object alive through the call even when a close empties the
    // entry meanwhile.
    android::sp<android::CameraHardwareInterface> hardware = camera_hardware_of(device);
    if (hardware == nullptr)
        return;
    hardware->enableMsgType(msg_type);
}

void camera_disable_msg_type(struct camera_device* device, int32_t msg_type)
{
    LOGD("%s: type %i", __func__, msg_type);
    log_msg_types(__func__, msg_type);
    android::sp<android::CameraHardwareInterface> hardware = camera_hardware_of(device);
    if (hardware == nullptr)
        return;
    hardware->disableMsgType(msg_type);
}

int camera_msg_type_enabled(struct camera_device* device, int32_t msg_type)
{
    LOGD("%s", __func__);
    android::sp<android::CameraHardwareInterface> hardware = camera_hardware_of(device);
    if (hardware == nullptr)
        return 0;
    return hardware->msgTypeEnabled(msg_type);
}
