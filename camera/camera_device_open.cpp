#define LOG_TAG "CameraHAL"

#include "camera_device_ops_table.h"
#include "camera_device_state.h"
#include "camera_ops.h"
#include "recording_frames.h"

#include <cutils/log.h>

#include <errno.h>
#include <new>
#include <stdlib.h>
#include <time.h>

// Waits for calls are timed on the monotonic clock, which a change of the
// wall clock cannot stretch or cut.
static void init_calls_ended(pthread_cond_t* calls_ended)
{
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_cond_init(calls_ended, &attributes);
    pthread_condattr_destroy(&attributes);
}

// A zero-filled record with its own zero-filled operations table (calloc:
// the record's pointers and the overlay reference start out null), filled for
// camera_id; null (logged) when either allocation fails.
static camera_device_state* make_device_state(const hw_module_t* module, int camera_id)
{
    camera_device_state* state = static_cast<camera_device_state*>(calloc(1, sizeof(*state)));
    if (!state) {
        LOGE("camera_device allocation fail");
        return nullptr;
    }
    camera_device_ops_t* ops = static_cast<camera_device_ops_t*>(calloc(1, sizeof(*ops)));
    if (!ops) {
        LOGE("camera_ops allocation fail");
        goto free_record;
    }
    new (&state->overlay) android::sp<android::Overlay>();
    new (&state->hardware) android::sp<android::CameraHardwareInterface>();
    recording_frames_init(state);
    pthread_mutex_init(&state->lock, nullptr);
    init_calls_ended(&state->calls_ended);
    fill_camera_device_ops(ops);

    state->device.common.tag = HARDWARE_DEVICE_TAG;
    state->device.common.version = 0;
    state->device.common.module = const_cast<hw_module_t*>(module);
    state->device.common.close = camera_device_close;
    state->device.ops = ops;
    state->device.priv = nullptr;
    state->camera_id = camera_id;
    return state;

free_record:
    free(state);
    return nullptr;
}

static bool camera_id_out_of_bounds(int camera_id, int number_of_cameras)
{
    // The table holds two cameras whatever the library reports.
    return camera_id < 0 || camera_id >= number_of_cameras ||
           camera_id >= CAMERA_HARDWARE_TABLE_SIZE;
}

int camera_device_open(const hw_module_t* module, const char* id, hw_device_t** device)
{
    LOGI("camera_device open");
    if (!id || !device)
        return -EINVAL;

    int camera_id = atoi(id);
    int number_of_cameras = HAL_getNumberOfCameras();
    if (camera_id_out_of_bounds(camera_id, number_of_cameras)) {
        LOGE("camera service provided cameraid out of bounds, cameraid = %d, num supported = %d",
             camera_id, number_of_cameras);
        *device = nullptr;
        return -EINVAL;
    }
    if (!camera_device_take_place()) {
        LOGE("maximum number of cameras already open");
        *device = nullptr;
        return -ENOMEM;
    }

    camera_device_state* state = make_device_state(module, camera_id);
    if (!state) {
        camera_device_give_back_place();
        *device = nullptr;
        return -ENOMEM;
    }
    *device = &state->device.common;

    state->hardware = HAL_openCameraHardware(camera_id);
    if (state->hardware == nullptr) {
        LOGE("Couldn't create instance of CameraHal class");
        camera_device_state_free(state);
        camera_device_give_back_place();
        *device = nullptr;
        return -ENOMEM;
    }
    // Dropped here rather than under the registry's lock: the last reference
    // to a replaced object may stop threads that look cookies up.
    android::sp<android::CameraHardwareInterface> replaced = camera_device_register(state);
    return 0;
}
