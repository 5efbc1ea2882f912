#define LOG_TAG "CameraHAL"

#include "camera_call.h"
#include "camera_device_state.h"
#include "camera_ops.h"
#include "camera_wraps.h"

#include <cutils/log.h>
#include <hardware/gralloc.h>

#include <errno.h>
#include <new>

// Buffers the module asks of the window, and the most of them the window may
// keep undequeued for the legacy library's frame rate to hold.
#define PREVIEW_BUFFER_COUNT 4
#define MAX_MIN_UNDEQUEUED_BUFFERS 3
// YCrCb 4:2:0 semi-planar, the layout of the legacy library's preview frames.
#define PREVIEW_PIXEL_FORMAT 17

// The gralloc module is loaded once per device, by the first setup that
// manages to load it; a failed load is tried again by the next setup. Frames
// read the field under the device lock.
static void load_gralloc_module(camera_device_state* state)
{
    pthread_mutex_lock(&state->lock);
    const bool loaded = state->gralloc_module != nullptr;
    pthread_mutex_unlock(&state->lock);
    if (loaded)
        return;
    const hw_module_t* module = nullptr;
    if (hw_get_module(GRALLOC_HARDWARE_MODULE_ID, &module) != 0 || !module) {
        LOGE("%s: Fail on loading gralloc HAL", "camera_set_preview_window");
        return;
    }
    pthread_mutex_lock(&state->lock);
    state->gralloc_module = reinterpret_cast<const gralloc_module_t*>(module);
    pthread_mutex_unlock(&state->lock);
}

// Buffer count, usage and geometry from the legacy object's preview size,
// which is given back through width and height; -1 when the window refuses
// any of them or the size is no window geometry.
static int prepare_window(preview_stream_ops* window,
                          const android::sp<android::CameraHardwareInterface>& hardware,
                          int* width, int* height)
{
    const char* name = "camera_set_preview_window";
    int min_undequeued = -1;
    if (window->get_min_undequeued_buffer_count(window, &min_undequeued) != 0) {
        LOGE("%s: could not retrieve min undequeued buffer count", name);
        return -1;
    }
    LOGD("%s: bufs:%i", name, min_undequeued);
    if (min_undequeued > MAX_MIN_UNDEQUEUED_BUFFERS)
        LOGE("%s: min undequeued buffer count %i is too high (expecting at most %i)", name,
             min_undequeued, MAX_MIN_UNDEQUEUED_BUFFERS);

    LOGD("%s: setting buffer count to %i", name, PREVIEW_BUFFER_COUNT);
    if (window->set_buffer_count(window, PREVIEW_BUFFER_COUNT) != 0) {
        LOGE("%s: could not set buffer count", name);
        return -1;
    }

    android::CameraParameters params = hardware->getParameters();
    params.getPreviewSize(width, height);
    // Parameters without a preview format give none; the C libraries print
    // "(null)" for a null string only by grace, so it is said here.
    const char* format = params.getPreviewFormat();
    if (!format)
        format = "(null)";
    LOGD("%s: preview format %s", name, format);

    if (window->set_usage(window, GRALLOC_USAGE_SW_WRITE_MASK) != 0) {
        LOGE("%s: could not set usage on gralloc buffer", name);
        return -1;
    }
    // Parameters without a preview size read as -1 x -1: no window takes
    // that, and no frame may be locked with it.
    if (*width <= 0 || *height <= 0) {
        LOGE("%s: preview size %ix%i is not a buffer geometry", name, *width, *height);
        return -1;
    }
    if (window->set_buffers_geometry(window, *width, *height, PREVIEW_PIXEL_FORMAT) != 0) {
        LOGE("%s: could not set buffers geometry to %s", name, format);
        return -1;
    }
    return 0;
}

// Stores the window with frames stopped: those under way with the old one end
// first, and later ones are dropped until a setup has prepared the new one.
// Gives back the window's serial, by which the setup knows its window.
static uint32_t store_window(camera_device_state* state, preview_stream_ops* window)
{
    pthread_mutex_lock(&state->lock);
    camera_wait_for_calls_locked(state, CAMERA_CALL_FRAME, "camera_set_preview_window");
    state->window = window;
    state->window_ready = 0;
    const uint32_t serial = ++state->window_serial;
    pthread_mutex_unlock(&state->lock);
    return serial;
}

// Lets frames reach the window, at the size it was prepared for, and makes
// the overlay the device's, unless another window was stored meanwhile:
// then nothing changes and the setup has failed. The overlay it replaces is
// given back, to be dropped once the lock is released.
static bool make_window_ready(camera_device_state* state, uint32_t serial, int width, int height,
                              const android::sp<android::Overlay>& overlay,
                              android::sp<android::Overlay>* replaced)
{
    pthread_mutex_lock(&state->lock);
    const bool still_ours = state->window_serial == serial;
    if (still_ours) {
        state->preview_width = width;
        state->preview_height = height;
        state->window_ready = 1;
        *replaced = state->overlay;
        state->overlay = overlay;
    }
    pthread_mutex_unlock(&state->lock);
    return still_ours;
}

int camera_set_preview_window(struct camera_device* device, struct preview_stream_ops* window)
{
    LOGD("%s", __func__);
    if (!device)
        return -EINVAL;
    camera_device_state* state = reinterpret_cast<camera_device_state*>(device);
    const uint32_t serial = store_window(state, window);
    if (!window) {
        LOGD("%s: window is NULL", __func__);
        return 0;
    }
    android::sp<android::CameraHardwareInterface> hardware = camera_hardware_of(device);
    if (hardware == nullptr)
        return -EINVAL;

    load_gralloc_module(state);
    int width = 0;
    int height = 0;
    if (prepare_window(window, hardware, &width, &height) != 0)
        return -1;

    // Made without exceptions: a failure here is a status, like every other.
    android::sp<android::Overlay> overlay = new (std::nothrow)
        android::Overlay(wrap_set_fd_hook, wrap_set_crop_hook, wrap_queue_buffer_hook, state);
    if (overlay == nullptr) {
        LOGE("%s: overlay allocation fail", __func__);
        return -ENOMEM;
    }
    android::sp<android::Overlay> replaced;
    if (!make_window_ready(state, serial, width, height, overlay, &replaced)) {
        LOGE("%s: another window was set during the setup", __func__);
        return -1;
    }
    hardware->setOverlay(overlay);
    return 0;
}
