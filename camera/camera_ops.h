/*
 * Declares, with C linkage, the module's own entry points for counting cameras, reading their
 * facing and orientation, and opening and closing devices, together with the device operations
 * that fill_camera_device_ops puts into every device's table. The camera service reaches the first
 * group through the module descriptor and a device's close pointer, and the operations only
 * through a device's table.
 */
#ifndef TAVRIN_CAMERA_OPS_H
#define TAVRIN_CAMERA_OPS_H

#include <hardware/camera.h>

#include <stdint.h>

// The module is built with hidden symbols: the camera service finds HMI and,
// through it, everything else. Only HMI and the device operations are
// exported, each under its own name, except camera_put_parameters, which the
// platform reaches only through the operations table.
#define CAMERA_EXPORT __attribute__((visibility("default")))

extern "C" {

// Not exported: HMI names the first two, camera_module_methods the open, and each record's close
// pointer the close.
int camera_get_number_of_cameras(void);
int camera_get_camera_info(int camera_id, struct camera_info* info);
int camera_device_open(const hw_module_t* module, const char* id, hw_device_t** device);
int camera_device_close(hw_device_t* device);

// Each operation is given the device pointer the platform was handed, which is the record's
// address; a null device gives -EINVAL where a status is returned.
CAMERA_EXPORT int camera_set_preview_window(struct camera_device* device,
                                            struct preview_stream_ops* window);
// Callbacks under way on other threads end before the new ones are stored; the legacy library is
// then given the module's wrappers, which find the new ones through the cookie.
CAMERA_EXPORT void camera_set_callbacks(struct camera_device* device,
                                        camera_notify_callback notify_cb,
                                        camera_data_callback data_cb,
                                        camera_data_timestamp_callback data_cb_timestamp,
                                        camera_request_memory get_memory, void* user);
CAMERA_EXPORT void camera_enable_msg_type(struct camera_device* device, int32_t msg_type);
CAMERA_EXPORT void camera_disable_msg_type(struct camera_device* device, int32_t msg_type);
CAMERA_EXPORT int camera_msg_type_enabled(struct camera_device* device, int32_t msg_type);
CAMERA_EXPORT int camera_start_preview(struct camera_device* device);
CAMERA_EXPORT void camera_stop_preview(struct camera_device* device);
CAMERA_EXPORT int camera_preview_enabled(struct camera_device* device);
CAMERA_EXPORT int camera_store_meta_data_in_buffers(struct camera_device* device, int enable);
CAMERA_EXPORT int camera_start_recording(struct camera_device* device);
CAMERA_EXPORT void camera_stop_recording(struct camera_device* device);
CAMERA_EXPORT int camera_recording_enabled(struct camera_device* device);
CAMERA_EXPORT void camera_release_recording_frame(struct camera_device* device,
                                                  const void* opaque);
CAMERA_EXPORT int camera_auto_focus(struct camera_device* device);
CAMERA_EXPORT int camera_cancel_auto_focus(struct camera_device* device);
CAMERA_EXPORT int camera_take_picture(struct camera_device* device);
CAMERA_EXPORT int camera_cancel_picture(struct camera_device* device);
// -EINVAL when there is no legacy object or the string is null; otherwise the library's status.
CAMERA_EXPORT int camera_set_parameters(struct camera_device* device, const char* params);
// A malloc block the caller owns until it gives it back through camera_put_parameters.
CAMERA_EXPORT char* camera_get_parameters(struct camera_device* device);
void camera_put_parameters(struct camera_device* device, char* params);
CAMERA_EXPORT int camera_send_command(struct camera_device* device, int32_t cmd, int32_t arg1,
                                      int32_t arg2);
CAMERA_EXPORT void camera_release(struct camera_device* device);
// Always -EINVAL: nothing is written to the descriptor.
CAMERA_EXPORT int camera_dump(struct camera_device* device, int fd);

}

#endif
