# service: lists, checks and calls the services of the service manager.
LOCAL_PATH := $(call my-dir)

include $(CLEAR_VARS)

LOCAL_MODULE := service
LOCAL_MODULE_TAGS := optional
LOCAL_SRC_FILES := \
    main.cpp \
    options.cpp \
    usage.cpp \
    dispatch.cpp \
    list_command.cpp \
    check_command.cpp \
    call_command.cpp \
    call_items.cpp \
    decimal_int32.cpp \
    intent.cpp \
    write_string_or_null.cpp \
    interface_descriptor.cpp \
    narrow_to_ascii.cpp

LOCAL_CPPFLAGS := -std=c++11
LOCAL_SHARED_LIBRARIES := libbinder libutils

include $(BUILD_EXECUTABLE)
