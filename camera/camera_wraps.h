#ifndef TAVRIN_CAMERA_WRAPS_H
#define TAVRIN_CAMERA_WRAPS_H

#include <binder/IMemory.h>
#include <hardware/camera.h>

#include <stdint.h>

// What the module hands the legacy library to call back through: the three
// callbacks given to setCallbacks and the three hooks of the Overlay given to
// setOverlay. Every cookie is the device's camera_device_state. Not exported:
// the library reaches them only through the pointers it is given.

void wrap_notify_callback(int32_t msg_type, int32_t ext1, int32_t ext2, void* cookie);
void wrap_data_callback(int32_t msg_type, const android::sp<android::IMemory>& data, void* cookie);
void wrap_data_callback_timestamp(int64_t timestamp, int32_t msg_type,
                                  const android::sp<android::IMemory>& data, void* cookie);

struct camera_call;

// A fresh platform block from the call's get_memory holding a copy of the
// legacy block, or null (no get_memory, or no block to be had).
camera_memory_t* wrap_memory_data(const struct camera_call* call,
                                  const android::sp<android::IMemory>& data);

void wrap_set_fd_hook(void* cookie, int fd);
void wrap_set_crop_hook(void* cookie, uint32_t x, uint32_t y, uint32_t w, uint32_t h);
void wrap_queue_buffer_hook(void* cookie, void* buffer);

#endif
