/*
 * Points each entry of a device's operations table at the module function that serves it, so every
 * operation the platform makes on a device lands in this module with the record's address as its
 * device. camera_device_open fills the zero-filled table of each new record this way before the
 * record is handed out.
 */
#include "camera_device_ops_table.h"

#include "camera_ops.h"

void fill_camera_device_ops(camera_device_ops_t* ops)
{
    ops->set_preview_window = camera_set_preview_window;
    ops->set_callbacks = camera_set_callbacks;
    ops->enable_msg_type = camera_enable_msg_type;
    ops->disable_msg_type = camera_disable_msg_type;
    ops->msg_type_enabled = camera_msg_type_enabled;
    ops->start_preview = camera_start_preview;
    ops->stop_preview = camera_stop_preview;
    ops->preview_enabled = camera_preview_enabled;
    ops->store_meta_data_in_buffers = camera_store_meta_data_in_buffers;
    ops->start_recording = camera_start_recording;
    ops->stop_recording = camera_stop_recording;
    ops->recording_enabled = camera_recording_enabled;
    ops->release_recording_frame = camera_release_recording_frame;
    ops->auto_focus = camera_auto_focus;
    ops->cancel_auto_focus = camera_cancel_auto_focus;
    ops->take_picture = camera_take_picture;
    ops->cancel_picture = camera_cancel_picture;
    ops->set_parameters = camera_set_parameters;
    ops->get_parameters = camera_get_parameters;
    // Here only is camera_put_parameters reached; it frees the string camera_get_parameters
    // returned.
    ops->put_parameters = camera_put_parameters;
    ops->send_command = camera_send_command;
    ops->release = camera_release;
    ops->dump = camera_dump;
}
