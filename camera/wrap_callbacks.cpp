#define LOG_TAG "CameraHAL"

#include "camera_call.h"
#include "camera_device_state.h"
#include "camera_wraps.h"
#include "msg_type_names.h"

#include <cutils/log.h>

void wrap_notify_callback(int32_t msg_type, int32_t ext1, int32_t ext2, void* cookie)
{
    LOGD("%s: type %i", __func__, msg_type);
    log_msg_types(__func__, msg_type);
    camera_call call;
    if (!camera_call_begin(&call, cookie, CAMERA_CALL_CALLBACK))
        return;
    if (call.notify_cb)
        call.notify_cb(msg_type, ext1, ext2, call.user);
    camera_call_end(&call);
}

// The platform block lives only for the platform's data callback, which
// copies what it keeps; it is given back as soon as the callback returns, so
// no block outlives its frame or picture.
void wrap_data_callback(int32_t msg_type, const android::sp<android::IMemory>& data, void* cookie)
{
    LOGD("%s: type %i", __func__, msg_type);
    log_msg_types(__func__, msg_type);
    camera_call call;
    if (!camera_call_begin(&call, cookie, CAMERA_CALL_CALLBACK))
        return;
    camera_memory_t* block = wrap_memory_data(&call, data);
    if (call.data_cb)
        call.data_cb(msg_type, block, 0, nullptr, call.user);
    if (block && block->release)
        block->release(block);
    camera_call_end(&call);
}

// Timestamped frames are the recording path, which this module does not
// deliver: they are only logged.
void wrap_data_callback_timestamp(int64_t, int32_t msg_type, const android::sp<android::IMemory>&,
                                  void*)
{
    LOGD("%s: type %i", __func__, msg_type);
    log_msg_types(__func__, msg_type);
}
