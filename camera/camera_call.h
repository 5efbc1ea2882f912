#ifndef TAVRIN_CAMERA_CALL_H
#define TAVRIN_CAMERA_CALL_H

#include "camera_device_state.h"

#include <hardware/camera.h>

#include <pthread.h>
#include <stdint.h>

struct gralloc_module_t;

// What the legacy library's threads do with a device: copy a frame into its
// window, or call the platform's callbacks.
enum camera_call_kind {
    CAMERA_CALL_FRAME,
    CAMERA_CALL_CALLBACK,
};

// One frame or callback under way, on the stack of the thread that makes it
// and in its device's list of calls under way. It holds copies of what it
// uses, taken under the device lock as it begins, and a reference to the
// device's legacy object, so that neither a new window or new callbacks
// stored meanwhile nor a close can change what it works with; the device
// waits for it before it gives up anything it copied. The thread is kept
// with it, so that a thread that calls a device operation from inside a call
// of its own is never made to wait for itself.
struct camera_call {
    camera_device_state* state;
    enum camera_call_kind kind;
    pthread_t thread;
    struct camera_call* previous;
    struct camera_call* next;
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
// Ends it: the call lets go of the legacy object first, so that the last
// reference is never dropped here but by the thread that closes the device
// (whose destructor may join this very thread); then the device may give up
// what the call copied. When the device was closed from inside the call, the
// call that ends last frees its record.
void camera_call_end(struct camera_call* call);

// With the device lock held: waits until no call of that kind is under way
// on that device but those the calling thread itself is making (a platform
// callback that replaces the callbacks from inside one of them would
// otherwise wait for itself). A wait that lasts is logged once a second
// under the waiting operation's name.
void camera_wait_for_calls_locked(camera_device_state* state, enum camera_call_kind kind,
                                  const char* waiting_operation);
// With the device lock held: whether the calling thread is inside a call of
// its own on the device.
bool camera_own_calls_locked(const camera_device_state* state);

#endif
