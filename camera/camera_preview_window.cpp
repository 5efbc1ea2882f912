#define LOG_TAG "CameraHAL"

#include "camera_device_state.h"
#include "camera_ops.h"
#include "camera_wraps.h"

#include <cutils/log.h>
#include <hardware/gralloc.h>

#include <errno.h>

// Buffers the module asks of the window, and the most of them the window may
// keep undequeued for the legacy library's frame rate to hold.
#define PREVIEW_BUFFER_COUNT 4
#define MAX_MIN_UNDEQUEUED_BUFFERS 3
// YCrCb 4:2:0 semi-planar, the layout of the legacy library's preview frames.
#define PREVIEW_PIXEL_FORMAT 17

// The gralloc module is loaded once per device, by the first setup that
// manages to load it; a failed load is tried again by the next setup.
static void load_gralloc_module(camera_device_state* state)
{
    if (state->gralloc_module)
        return;
    const hw_module_t* module = nullptr;
    if (hw_get_module(GRALLOC_HARDWARE_MODULE_ID, &module) != 0 || !module) {
        LOGE("%s: Fail on loading gralloc HAL", "camera_set_preview_window");
        return;
    }
    state->gralloc_module = reinterpret_cast<const gralloc_module_t*>(module);
}

// Buffer count, usage and geometry from the legacy object's preview size;
// -1 when the window refuses any of them, with nothing of the device changed.
static int prepare_window(camera_device_state* state, preview_stream_ops* window,
                          const android::sp<android::CameraHardwareInterface>& hardware)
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
    int width = 0;
    int height = 0;
    params.getPreviewSize(&width, &height);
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
    if (window->set_buffers_geometry(window, width, height, PREVIEW_PIXEL_FORMAT) != 0) {
        LOGE("%s: could not set buffers geometry to %s", name, format);
        return -1;
    }
    state->preview_width = width;
    state->preview_height = height;
    return 0;
}

int camera_set_preview_window(struct camera_device* device, struct preview_stream_ops* window)
{
    LOGD("%s", __func__);
    if (!device)
        return -EINVAL;
    camera_device_state* state = reinterpret_cast<camera_device_state*>(device);
    state->window = window;
    if (!window) {
        LOGD("%s: window is NULL", __func__);
        return 0;
    }
    android::sp<android::CameraHardwareInterface> hardware = camera_hardware_of(device);
    if (hardware == nullptr)
        return -EINVAL;

    load_gralloc_module(state);
    if (prepare_window(state, window, hardware) != 0)
        return -1;

    state->overlay = new android::Overlay(wrap_set_fd_hook, wrap_set_crop_hook,
                                          wrap_queue_buffer_hook, state);
    hardware->setOverlay(state->overlay);
    return 0;
}
