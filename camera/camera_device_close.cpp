#define LOG_TAG "CameraHAL"

#include "camera_device_state.h"
#include "camera_ops.h"

#include <cutils/log.h>

#include <errno.h>
#include <stdlib.h>

int camera_device_close(hw_device_t* device)
{
    LOGD("%s", __func__);
    if (!device)
        return -EINVAL;

    camera_device_state* state = reinterpret_cast<camera_device_state*>(device);
    if (state->camera_id >= 0 && state->camera_id < CAMERA_HARDWARE_TABLE_SIZE)
        camera_hardware_table[state->camera_id].clear();
    if (open_camera_count > 0)
        open_camera_count--;
    state->overlay.~sp();
    free(state->device.ops);
    free(state);
    return 0;
}
