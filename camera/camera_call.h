#ifndef TAVRIN_CAMERA_CALL_H
#define TAVRIN_CAMERA_CALL_H

#include "camera_device_state.h"

#include <hardware/camera.h>

#include <stdint.h>

struct gralloc_module_t;

// What the legacy library's threads do with a device: copy a frame into its
// window, or call the platform's callbacks.
enum camera_call_kind {
    CAMERA_CALL_FRAME,
    CAMERA_CALL_CALLBACK,
};

// One frame or callback under way, on the stack of the thread that makes it.
// It holds copies of what it uses, taken under the device lock as it begins,
// and a reference to the legacy object, so that neither a new window or new
// callbacks stored meanwhile nor a close can change what it works with; the
// device waits for it before it gives up anything it copied.
struct camera_call {
    camera_device_state* state;
    enum camera_call_kind kind;
    struct camera_call* outer;  // the call this thread made it from inside, if any
    android::sp<android::CameraHardwareInterface> hardware;

    preview_stream_ops* window;
    const gralloc_module_t* gralloc_module;
    int32_t preview_width;
    int32_t preview_height;

    camera_notify_callback notify_cb;
    camera_data_callback data_cb;
    camera_data_timestamp_callback data_cb_timestamp;
    camera_request_memory get_memory;
    void* user;
};

// Begins a call for the device whose record is the cookie: false, with
// nothing begun, when no device is open there, or, for a frame, while the
// device has no window that a setup prepared.
bool camera_call_begin(struct camera_call* call, void* cookie, enum camera_call_kind kind);
// Ends it: the device may now give up what the call copied. When the device
// was closed from inside the call, the call that ends last frees its record.
void camera_call_end(struct camera_call* call);

// With the device lock held: waits until no call of that kind is under way
// but those the calling thread itself is making (a platform callback that
// replaces the callbacks from inside one of them would otherwise wait for
// itself).
void camera_wait_for_calls_locked(camera_device_state* state, enum camera_call_kind kind);

#endif
