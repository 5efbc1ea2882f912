# camera.tavrin: the board's camera hardware module, carrying the platform's
# camera-device interface over to the board's legacy camera library.
LOCAL_PATH := $(call my-dir)

include $(CLEAR_VARS)

LOCAL_MODULE := camera.tavrin
LOCAL_MODULE_TAGS := optional
LOCAL_MODULE_PATH := $(TARGET_OUT_SHARED_LIBRARIES)/hw
LOCAL_PRELINK_MODULE := false
LOCAL_SRC_FILES := \
    camera_module.cpp \
    camera_device_open.cpp \
    camera_device_close.cpp \
    camera_device_ops_table.cpp \
    camera_hardware_table.cpp \
    open_devices.cpp \
    camera_call.cpp \
    msg_type_names.cpp \
    camera_msg_type.cpp \
    camera_preview.cpp \
    camera_recording.cpp \
    recording_frames.cpp \
    camera_focus.cpp \
    camera_picture.cpp \
    camera_send_command.cpp \
    camera_release.cpp \
    camera_dump.cpp \
    camera_callbacks.cpp \
    wrap_callbacks.cpp \
    wrap_memory_data.cpp \
    heap_bounds.cpp \
    camera_preview_window.cpp \
    overlay_hooks.cpp \
    camera_parameters.cpp

# Only what camera_ops.h marks is exported.
LOCAL_CPPFLAGS := -std=c++11 -fvisibility=hidden -fvisibility-inlines-hidden
LOCAL_SHARED_LIBRARIES := libcamera liblog libutils libui libcamera_client libhardware

include $(BUILD_SHARED_LIBRARY)
