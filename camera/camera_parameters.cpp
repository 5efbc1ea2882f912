#define LOG_TAG "CameraHAL"

#include "camera_device_state.h"
#include "camera_ops.h"

#include <camera/CameraParameters.h>
#include <cutils/log.h>

#include <errno.h>
#include <stdlib.h>
#include <string.h>

// The sizes this board supports, whatever the legacy library says: the
// platform is shown these lists, never the library's.
static const char board_picture_sizes[] = "3264x2448,2592x1936,2048x1536,1280x960,640x480";
static const char board_video_sizes[] = "1280x720,800x480,720x480,640x480,352x288,320x240,176x144";
static const char board_preview_sizes[] = "800x480,640x480";

// The legacy parameters with the board's size lists, flattened into a malloc
// block that the caller owns until camera_put_parameters; null when there is
// no device or no memory for the block.
char* camera_get_parameters(struct camera_device* device)
{
    LOGD("%s", __func__);
    android::sp<android::CameraHardwareInterface> hardware = camera_hardware_of(device);
    if (hardware == nullptr)
        return nullptr;

    android::CameraParameters params = hardware->getParameters();
    params.set(android::CameraParameters::KEY_SUPPORTED_PICTURE_SIZES, board_picture_sizes);
    params.set(android::CameraParameters::KEY_SUPPORTED_VIDEO_SIZES, board_video_sizes);
    params.set(android::CameraParameters::KEY_SUPPORTED_PREVIEW_SIZES, board_preview_sizes);
    android::String8 flattened = params.flatten();

    char* text = static_cast<char*>(malloc(flattened.length() + 1));
    if (!text) {
        LOGE("%s: parameter string allocation fail", __func__);
        return nullptr;
    }
    strcpy(text, flattened.string());
    return text;
}

// The string came from camera_get_parameters; the device plays no part.
void camera_put_parameters(struct camera_device*, char* params)
{
    free(params);
}

// What the platform sends reaches the legacy object unchanged; the board's
// size lists are only ever shown, never written back.
int camera_set_parameters(struct camera_device* device, const char* params)
{
    LOGD("%s", __func__);
    android::sp<android::CameraHardwareInterface> hardware = camera_hardware_of(device);
    if (hardware == nullptr || !params)
        return -EINVAL;

    android::CameraParameters parsed;
    parsed.unflatten(android::String8(params));
    return hardware->setParameters(parsed);
}
