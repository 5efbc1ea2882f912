#define LOG_TAG "CameraHAL"

#include "camera_call.h"
#include "camera_device_state.h"
#include "camera_ops.h"
#include "camera_wraps.h"

#include <cutils/log.h>

// Keeps the platform's callbacks in the record, whatever they are, and has
// the legacy object call the module's wrappers, which find them again through
// the cookie. Every call registers the wrappers anew. Callbacks under way on
// other threads end before the new ones are stored, so none uses the old
// ones once this returns.
void camera_set_callbacks(struct camera_device* device, camera_notify_callback notify_cb,
                          camera_data_callback data_cb,
                          camera_data_timestamp_callback data_cb_timestamp,
                          camera_request_memory get_memory, void* user)
{
    LOGD("%s", __func__);
    if (!device)
        return;
    camera_device_state* state = reinterpret_cast<camera_device_state*>(device);
    pthread_mutex_lock(&state->lock);
    camera_wait_for_calls_locked(state, CAMERA_CALL_CALLBACK, __func__);
    state->notify_cb = notify_cb;
    state->data_cb = data_cb;
    state->data_cb_timestamp = data_cb_timestamp;
    state->get_memory = get_memory;
    state->user = user;
    pthread_mutex_unlock(&state->lock);

    android::sp<android::CameraHardwareInterface> hardware = camera_hardware_of(device);
    if (hardware == nullptr)
        return;
    hardware->setCallbacks(wrap_notify_callback, wrap_data_callback, wrap_data_callback_timestamp,
                           state);
}
