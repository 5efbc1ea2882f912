#ifndef TAVRIN_CAMERA_DEVICE_STATE_H
#define TAVRIN_CAMERA_DEVICE_STATE_H

#include <camera/CameraHardwareInterface.h>
#include <hardware/camera.h>
#include <ui/Overlay.h>

#include <stdint.h>

struct gralloc_module_t;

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
};

// Legacy camera objects of the open cameras, by camera id. Only ids 0 and 1
// can be held; the entries are released, 1 then 0, when the module unloads.
#define CAMERA_HARDWARE_TABLE_SIZE 2
extern android::sp<android::CameraHardwareInterface> camera_hardware_table[CAMERA_HARDWARE_TABLE_SIZE];

// Devices open now.
extern uint32_t open_camera_count;

// The legacy object a device forwards to, or null when there is no device or
// its table entry is empty (another device on the same id was closed).
android::sp<android::CameraHardwareInterface> camera_hardware_of(const camera_device* device);

#endif
