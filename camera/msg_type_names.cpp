// Names the platform's message-type bits and logs, for a caller, the name of each bit that is set
// in a message type.
#define LOG_TAG "CameraHAL"

#include "msg_type_names.h"

#include <cutils/log.h>
#include <hardware/camera.h>

const msg_type_name msg_type_names[] = {
    {CAMERA_MSG_ERROR, "CAMERA_MSG_ERROR"},
    {CAMERA_MSG_SHUTTER, "CAMERA_MSG_SHUTTER"},
    {CAMERA_MSG_FOCUS, "CAMERA_MSG_FOCUS"},
    {CAMERA_MSG_ZOOM, "CAMERA_MSG_ZOOM"},
    {CAMERA_MSG_PREVIEW_FRAME, "CAMERA_MSG_PREVIEW_FRAME"},
    {CAMERA_MSG_VIDEO_FRAME, "CAMERA_MSG_VIDEO_FRAME"},
    {CAMERA_MSG_POSTVIEW_FRAME, "CAMERA_MSG_POSTVIEW_FRAME"},
    {CAMERA_MSG_RAW_IMAGE, "CAMERA_MSG_RAW_IMAGE"},
    {CAMERA_MSG_COMPRESSED_IMAGE, "CAMERA_MSG_COMPRESSED_IMAGE"},
    {CAMERA_MSG_RAW_IMAGE_NOTIFY, "CAMERA_MSG_RAW_IMAGE_NOTIFY"},
    {CAMERA_MSG_PREVIEW_METADATA, "CAMERA_MSG_PREVIEW_METADATA"},
    {0, nullptr},
};

void log_msg_types(const char* caller, int32_t type)
{
    // The zero row ends the walk, so it must stay last; a type of 0 logs nothing, and a set bit
    // with no row in the table is passed over silently.
    for (const msg_type_name* row = msg_type_names; row->value != 0; ++row) {
        if (row->value & type)
            LOGD("%s: %s", caller, row->name);
    }
}
