/*
 * Declares the camera hardware interface. A module found under the id "camera" reports how many
 * cameras there are and how each is mounted. A device opened through the module's common part
 * carries a table of operations. The service gives the device a preview window as a
 * preview_stream_ops table, and through set_callbacks it gives callbacks and a memory allocator.
 * The device reports events and frames back through those callbacks for the message types enabled
 * in its mask. Under C++, static assertions pin every field and function slot to its byte offset,
 * so a change in order or size fails the build.
 */
#ifndef ANDROID_INCLUDE_HARDWARE_CAMERA_H
#define ANDROID_INCLUDE_HARDWARE_CAMERA_H

#include <hardware/hardware.h>
#include <cutils/native_handle.h>

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CAMERA_HARDWARE_MODULE_ID "camera"

// How a camera is mounted: the direction it faces, and by how many degrees
// clockwise its image must be turned to stand upright on the screen.
#define CAMERA_FACING_BACK 0
#define CAMERA_FACING_FRONT 1

struct camera_info {
    int facing;
    int orientation;
};

// common must stay first so that a pointer to the module can also be read as an hw_module_t; the
// assertions below hold it there.
typedef struct camera_module {
    hw_module_t common;
    int (*get_number_of_cameras)(void);
    int (*get_camera_info)(int camera_id, struct camera_info* info);
} camera_module_t;

// Message types: bits of the masks given to enable_msg_type and friends, and
// the first argument of every callback.
enum {
    // Each type is a single bit, so several can be enabled or tested in one call by OR-ing them;
    // CAMERA_MSG_FOCUS | CAMERA_MSG_PREVIEW_FRAME is 0x0014, and CAMERA_MSG_ALL_MSGS covers the
    // low 16 bits, so every type here is included.
    CAMERA_MSG_ERROR = 0x0001,
    CAMERA_MSG_SHUTTER = 0x0002,
    CAMERA_MSG_FOCUS = 0x0004,
    CAMERA_MSG_ZOOM = 0x0008,
    CAMERA_MSG_PREVIEW_FRAME = 0x0010,
    CAMERA_MSG_VIDEO_FRAME = 0x0020,
    CAMERA_MSG_POSTVIEW_FRAME = 0x0040,
    CAMERA_MSG_RAW_IMAGE = 0x0080,
    CAMERA_MSG_COMPRESSED_IMAGE = 0x0100,
    CAMERA_MSG_RAW_IMAGE_NOTIFY = 0x0200,
    CAMERA_MSG_PREVIEW_METADATA = 0x0400,
    CAMERA_MSG_ALL_MSGS = 0xFFFF,
};

struct camera_memory;
typedef void (*camera_release_memory)(struct camera_memory* mem);

// A block of memory that the camera service hands out through
// camera_request_memory; release gives it back.
typedef struct camera_memory {
    void* data;
    size_t size;
    void* handle;
    camera_release_memory release;
} camera_memory_t;

// Takes a file descriptor, the size of one buffer, a buffer count and a user pointer, and answers
// with a camera_memory_t whose release hands it back.
typedef camera_memory_t* (*camera_request_memory)(int fd, size_t buf_size, unsigned int num_bufs,
                                                  void* user);

// rect holds four coordinates, and left_eye, right_eye and mouth hold a pair each.
typedef struct camera_face {
    int32_t rect[4];
    int32_t score;
    int32_t id;
    int32_t left_eye[2];
    int32_t right_eye[2];
    int32_t mouth[2];
} camera_face_t;

// faces points to number_of_faces records; with zero faces there is nothing to read through it.
typedef struct camera_frame_metadata {
    int32_t number_of_faces;
    camera_face_t* faces;
} camera_frame_metadata_t;

// A notify callback carries only two small values, ext1 and ext2; the data callbacks carry a
// memory block with an index, and the timestamp variant puts an int64_t timestamp first.
typedef void (*camera_notify_callback)(int32_t msg_type, int32_t ext1, int32_t ext2, void* user);
typedef void (*camera_data_callback)(int32_t msg_type, const camera_memory_t* data,
                                     unsigned int index, camera_frame_metadata_t* metadata,
                                     void* user);
typedef void (*camera_data_timestamp_callback)(int64_t timestamp, int32_t msg_type,
                                               const camera_memory_t* data, unsigned int index,
                                               void* user);

// The window that shows preview: a queue of gralloc buffers.
typedef struct preview_stream_ops {
    // dequeue_buffer writes out a pointer to a buffer handle together with the stride; that
    // pointer is what enqueue_buffer, cancel_buffer and lock_buffer take back.
    int (*dequeue_buffer)(struct preview_stream_ops* w, buffer_handle_t** buffer, int* stride);
    int (*enqueue_buffer)(struct preview_stream_ops* w, buffer_handle_t* buffer);
    int (*cancel_buffer)(struct preview_stream_ops* w, buffer_handle_t* buffer);
    int (*set_buffer_count)(struct preview_stream_ops* w, int count);
    int (*set_buffers_geometry)(struct preview_stream_ops* w, int width, int height, int format);
    int (*set_crop)(struct preview_stream_ops* w, int left, int top, int right, int bottom);
    int (*set_usage)(struct preview_stream_ops* w, int usage);
    int (*set_swap_interval)(struct preview_stream_ops* w, int interval);
    // This is the only operation that takes the window as const, since it only reports a count.
    int (*get_min_undequeued_buffer_count)(const struct preview_stream_ops* w, int* count);
    int (*lock_buffer)(struct preview_stream_ops* w, buffer_handle_t* buffer);
} preview_stream_ops_t;

struct camera_device;

typedef struct camera_device_ops {
    int (*set_preview_window)(struct camera_device* dev, struct preview_stream_ops* window);
    void (*set_callbacks)(struct camera_device* dev, camera_notify_callback notify_cb,
                          camera_data_callback data_cb,
                          camera_data_timestamp_callback data_cb_timestamp,
                          camera_request_memory get_memory, void* user);
    void (*enable_msg_type)(struct camera_device* dev, int32_t msg_type);
    void (*disable_msg_type)(struct camera_device* dev, int32_t msg_type);
    int (*msg_type_enabled)(struct camera_device* dev, int32_t msg_type);
    int (*start_preview)(struct camera_device* dev);
    void (*stop_preview)(struct camera_device* dev);
    int (*preview_enabled)(struct camera_device* dev);
    int (*store_meta_data_in_buffers)(struct camera_device* dev, int enable);
    int (*start_recording)(struct camera_device* dev);
    void (*stop_recording)(struct camera_device* dev);
    int (*recording_enabled)(struct camera_device* dev);
    void (*release_recording_frame)(struct camera_device* dev, const void* opaque);
    int (*auto_focus)(struct camera_device* dev);
    int (*cancel_auto_focus)(struct camera_device* dev);
    int (*take_picture)(struct camera_device* dev);
    int (*cancel_picture)(struct camera_device* dev);
    int (*set_parameters)(struct camera_device* dev, const char* parms);
    // get_parameters returns a writable string, and put_parameters takes back a string of that
    // same type.
    char* (*get_parameters)(struct camera_device* dev);
    void (*put_parameters)(struct camera_device* dev, char* parms);
    int (*send_command)(struct camera_device* dev, int32_t cmd, int32_t arg1, int32_t arg2);
    void (*release)(struct camera_device* dev);
    int (*dump)(struct camera_device* dev, int fd);
} camera_device_ops_t;

// common comes first so that the device can be handled as an hw_device_t; ops points to the
// operation table whose slots are asserted below.
typedef struct camera_device {
    hw_device_t common;
    camera_device_ops_t* ops;
    void* priv;
} camera_device_t;

#ifdef __cplusplus
}

// The camera service reads these records by position; a stand-in that drifted
// from the phone's layout would hide a module written against the wrong one.
static_assert(offsetof(camera_info, facing) == 0, "camera_info.facing");
// orientation follows facing directly at sizeof(int), so no padding may come between them.
static_assert(offsetof(camera_info, orientation) == sizeof(int), "camera_info.orientation");
static_assert(offsetof(camera_module_t, common) == 0, "camera_module_t.common");
static_assert(offsetof(camera_module_t, get_number_of_cameras) == sizeof(hw_module_t),
              "camera_module_t.get_number_of_cameras");
// Function pointers are counted as pointer-sized here, so get_camera_info lies exactly one
// sizeof(void*) past get_number_of_cameras.
static_assert(offsetof(camera_module_t, get_camera_info) == sizeof(hw_module_t) + sizeof(void*),
              "camera_module_t.get_camera_info");

static_assert(offsetof(camera_memory_t, data) == 0, "camera_memory_t.data");
// The check places size one pointer in, so size_t must be as wide as a pointer; on a target where
// it is not, the build stops here.
static_assert(offsetof(camera_memory_t, size) == sizeof(void*), "camera_memory_t.size");
static_assert(offsetof(camera_memory_t, handle) == 2 * sizeof(void*), "camera_memory_t.handle");
static_assert(offsetof(camera_memory_t, release) == 3 * sizeof(void*), "camera_memory_t.release");
static_assert(offsetof(camera_frame_metadata_t, number_of_faces) == 0,
              "camera_frame_metadata_t.number_of_faces");
static_assert(offsetof(camera_frame_metadata_t, faces) == sizeof(void*),
              "camera_frame_metadata_t.faces");

// Asserts that member sits index pointer-widths from the start of record and uses "record.member"
// as the message. For example, TAVRIN_SLOT(preview_stream_ops_t, set_crop, 5) demands offset 40 on
// a 64-bit build and 20 on a 32-bit one.
#define TAVRIN_SLOT(record, member, index) \
    static_assert(offsetof(record, member) == (index) * sizeof(void*), #record "." #member)
TAVRIN_SLOT(preview_stream_ops_t, dequeue_buffer, 0);
TAVRIN_SLOT(preview_stream_ops_t, enqueue_buffer, 1);
TAVRIN_SLOT(preview_stream_ops_t, cancel_buffer, 2);
TAVRIN_SLOT(preview_stream_ops_t, set_buffer_count, 3);
TAVRIN_SLOT(preview_stream_ops_t, set_buffers_geometry, 4);
TAVRIN_SLOT(preview_stream_ops_t, set_crop, 5);
TAVRIN_SLOT(preview_stream_ops_t, set_usage, 6);
TAVRIN_SLOT(preview_stream_ops_t, set_swap_interval, 7);
TAVRIN_SLOT(preview_stream_ops_t, get_min_undequeued_buffer_count, 8);
TAVRIN_SLOT(preview_stream_ops_t, lock_buffer, 9);
// The size check also catches a member added after lock_buffer, which the per-slot checks alone
// would miss.
static_assert(sizeof(preview_stream_ops_t) == 10 * sizeof(void*), "preview_stream_ops_t size");

TAVRIN_SLOT(camera_device_ops_t, set_preview_window, 0);
TAVRIN_SLOT(camera_device_ops_t, set_callbacks, 1);
TAVRIN_SLOT(camera_device_ops_t, enable_msg_type, 2);
TAVRIN_SLOT(camera_device_ops_t, disable_msg_type, 3);
TAVRIN_SLOT(camera_device_ops_t, msg_type_enabled, 4);
TAVRIN_SLOT(camera_device_ops_t, start_preview, 5);
TAVRIN_SLOT(camera_device_ops_t, stop_preview, 6);
TAVRIN_SLOT(camera_device_ops_t, preview_enabled, 7);
TAVRIN_SLOT(camera_device_ops_t, store_meta_data_in_buffers, 8);
TAVRIN_SLOT(camera_device_ops_t, start_recording, 9);
TAVRIN_SLOT(camera_device_ops_t, stop_recording, 10);
TAVRIN_SLOT(camera_device_ops_t, recording_enabled, 11);
TAVRIN_SLOT(camera_device_ops_t, release_recording_frame, 12);
TAVRIN_SLOT(camera_device_ops_t, auto_focus, 13);
TAVRIN_SLOT(camera_device_ops_t, cancel_auto_focus, 14);
TAVRIN_SLOT(camera_device_ops_t, take_picture, 15);
TAVRIN_SLOT(camera_device_ops_t, cancel_picture, 16);
TAVRIN_SLOT(camera_device_ops_t, set_parameters, 17);
TAVRIN_SLOT(camera_device_ops_t, get_parameters, 18);
TAVRIN_SLOT(camera_device_ops_t, put_parameters, 19);
TAVRIN_SLOT(camera_device_ops_t, send_command, 20);
TAVRIN_SLOT(camera_device_ops_t, release, 21);
TAVRIN_SLOT(camera_device_ops_t, dump, 22);
// Twenty-three slots, from set_preview_window at 0 to dump at 22; any slot inserted or removed
// shifts every later offset and fails this check.
static_assert(sizeof(camera_device_ops_t) == 23 * sizeof(void*), "camera_device_ops_t size");
#undef TAVRIN_SLOT

static_assert(offsetof(camera_device_t, common) == 0, "camera_device_t.common");
// ops comes right after the embedded hw_device_t, and priv comes one pointer after that.
static_assert(offsetof(camera_device_t, ops) == sizeof(hw_device_t), "camera_device_t.ops");
static_assert(offsetof(camera_device_t, priv) == sizeof(hw_device_t) + sizeof(void*),
              "camera_device_t.priv");
#endif

#endif
