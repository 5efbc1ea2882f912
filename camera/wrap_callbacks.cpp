#define LOG_TAG "CameraHAL"

#include "camera_call.h"
#include "camera_device_state.h"
#include "camera_wraps.h"
#include "msg_type_names.h"
#include "recording_frames.h"

#include <cutils/log.h>

// Keeps the frame in the device's table; when there is no room, says so and
// leaves it to be handed back.
static bool keep_recording_frame(camera_device_state* state, camera_recording_frame* frame)
{
    pthread_mutex_lock(&state->lock);
    const bool kept = recording_frame_store_locked(state, frame);
    pthread_mutex_unlock(&state->lock);
    if (!kept)
        LOGE("%s: %d recording frames are out already; frame handed back",
             "wrap_data_callback_timestamp", RECORDING_FRAME_SLOTS);
    return kept;
}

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

// Copies the frame into a platform block, keeps it in the device's table and
// hands it to the platform; a frame the platform cannot take (no timestamp
// callback, no memory, no room in the table) goes straight back to the
// library. The frame is in the table before the platform sees it, so that the
// platform may give it back at once, from any thread, even from inside
// data_cb_timestamp.
static void deliver_recording_frame(const camera_call* call, int64_t timestamp, int32_t msg_type,
                                    const android::sp<android::IMemory>& data)
{
    camera_recording_frame frame = {nullptr, data, call->hardware};
    if (!call->data_cb_timestamp || !call->get_memory) {
        recording_frame_hand_back(&frame);
        return;
    }
    camera_memory_t* block = wrap_memory_data(call, data);
    frame.block = block;
    if (!block || !block->data) {
        LOGE("%s: no memory for a recording frame; frame handed back",
             "wrap_data_callback_timestamp");
        recording_frame_hand_back(&frame);
        return;
    }
    if (!keep_recording_frame(call->state, &frame)) {
        recording_frame_hand_back(&frame);
        return;
    }
    call->data_cb_timestamp(timestamp, msg_type, block, 0, call->user);
}

// The recording path: each timestamped frame reaches the platform in a block
// that is the platform's until it gives it back with
// camera_release_recording_frame.
void wrap_data_callback_timestamp(int64_t timestamp, int32_t msg_type,
                                  const android::sp<android::IMemory>& data, void* cookie)
{
    LOGD("%s: type %i", __func__, msg_type);
    log_msg_types(__func__, msg_type);
    camera_call call;
    if (!camera_call_begin(&call, cookie, CAMERA_CALL_CALLBACK))
        return;
    deliver_recording_frame(&call, timestamp, msg_type, data);
    camera_call_end(&call);
}
