#ifndef TAVRIN_CAMERA_DEVICE_STATE_H
#define TAVRIN_CAMERA_DEVICE_STATE_H

#include <camera/CameraHardwareInterface.h>
#include <hardware/camera.h>
#include <ui/Overlay.h>

#include <pthread.h>
#include <stdint.h>

struct camera_call;
struct gralloc_module_t;

// The most recording frames a device keeps out with the platform at once:
// more than the legacy library has recording buffers, so that only a library
// that hands out more finds no room.
#define RECORDING_FRAME_SLOTS 8

// A recording frame out with the platform: the block it was given, and the
// legacy block (with the object that made it) to hand back when the platform
// gives the frame back. Free while block is null.
struct camera_recording_frame {
    camera_memory_t* block;
    android::sp<android::IMemory> legacy;
    android::sp<android::CameraHardwareInterface> hardware;
};

// The module's record of one open device. The platform sees only `device`,
// which comes first, so the device pointer it hands to every operation is the
// record's address; that address is also the cookie given to the legacy
// library's callbacks and to the overlay hooks. Allocated zero-filled by
// camera_device_open, freed by camera_device_close.
struct camera_device_state {
    camera_device_t device;
    int32_t camera_id;
    preview_stream_ops* window;
    camera_notify_callback notify_cb;
    camera_data_callback data_cb;
    camera_data_timestamp_callback data_cb_timestamp;
    camera_request_memory get_memory;
    void* user;
    int32_t preview_width;
    int32_t preview_height;
    android::sp<android::Overlay> overlay;
    const gralloc_module_t* gralloc_module;

    // The legacy object this device's own open made, from open to close.
    // Frames, callbacks and recording frames are served with it, never with
    // the shared table entry, which another open of the same id may replace
    // and whose close empties.
    android::sp<android::CameraHardwareInterface> hardware;

    // The platform's threads replace the window and the callbacks while the
    // legacy library's threads use them. `lock` guards every field above
    // that both sides touch, and the ones below; it is held only to copy or
    // store them, never across a call into the library or the platform.
    pthread_mutex_t lock;
    // Signalled whenever a frame or a callback ends, for the operations that
    // wait until the old window or callbacks are no longer in use.
    pthread_cond_t calls_ended;
    // Frames and platform callbacks under way, each with the thread making
    // it (camera_call.h).
    struct camera_call* calls;
    // Set by a window setup that went through; until then frames are dropped
    // rather than copied into buffers of unknown count, usage or geometry.
    int32_t window_ready;
    // Counts the windows stored, so that a setup can tell whether its window
    // is still the device's when it is done.
    uint32_t window_serial;
    // Closed from inside one of its own calls: the last call to end frees
    // the record.
    int32_t free_when_calls_end;
    // Recording frames out with the platform (recording_frames.h).
    camera_recording_frame recording_frames[RECORDING_FRAME_SLOTS];
};

// Frees a record that no call uses any more: its lock, its operations table
// and the record itself.
void camera_device_state_free(camera_device_state* state);

// Legacy camera objects of the open cameras, by camera id. Only ids 0 and 1
// can be held; the entries are released, 1 then 0, when the module unloads.
#define CAMERA_HARDWARE_TABLE_SIZE 2
extern android::sp<android::CameraHardwareInterface> camera_hardware_table[CAMERA_HARDWARE_TABLE_SIZE];

// Devices open now.
extern uint32_t open_camera_count;

// The legacy object a device forwards to, or null when there is no device or
// its table entry is empty (another device on the same id was closed).
android::sp<android::CameraHardwareInterface> camera_hardware_of(const camera_device* device);

// Open devices, as the legacy library's threads see them (open_devices.cpp).
// A cookie is used only while its record is registered here, so a call the
// library makes after close finds no device instead of freed memory.
//
// An open first takes one of the two places, checking and raising the open
// count in one step, and gives it back if it fails later. Registering puts
// the record in its place and its legacy object in the table entry of its
// id (the replaced object is handed back to be dropped outside the lock);
// unregistering empties both and lowers the count.
bool camera_device_take_place(void);
void camera_device_give_back_place(void);
android::sp<android::CameraHardwareInterface> camera_device_register(camera_device_state* state);
android::sp<android::CameraHardwareInterface> camera_device_unregister(camera_device_state* state);
// With the registry's lock held for the lookup: the device whose record is
// the cookie, or null when none is open there. The record's own lock is
// taken inside the registry's, never the other way round.
camera_device_state* camera_device_lookup_locked(void* cookie);
// As the module is unloaded: every open device's record lets go of its
// legacy object.
void camera_devices_release_hardware(void);
void camera_devices_lock(void);
void camera_devices_unlock(void);

#endif
