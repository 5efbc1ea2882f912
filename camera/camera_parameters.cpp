#define LOG_TAG "CameraHAL"

#include "camera_device_state.h"
#include "camera_ops.h"

#include <cutils/log.h>

#include <errno.h>
#include <stdlib.h>

// Parameters are not yet converted to and from the legacy library: no device
// gives a parameter string, and an open device refuses new parameters as an
// operation it does not support.
char* camera_get_parameters(struct camera_device*)
{
    LOGD("%s", __func__);
    return nullptr;
}

// The string came from camera_get_parameters; the device plays no part.
void camera_put_parameters(struct camera_device*, char* params)
{
    free(params);
}

int camera_set_parameters(struct camera_device* device, const char*)
{
    LOGD("%s", __func__);
    if (!device)
        return -EINVAL;
    return -ENOSYS;
}
