# agent: the Bluetooth pairing agent. Its one dependency is libdbus.
LOCAL_PATH := $(call my-dir)

include $(CLEAR_VARS)

LOCAL_MODULE := agent
LOCAL_MODULE_TAGS := optional
LOCAL_SRC_FILES := \
    main.cpp \
    command_line.cpp \
    daemon_requests.cpp \
    daemon_watch.cpp \
    agent.cpp

LOCAL_C_INCLUDES := $(call include-path-for, dbus)
LOCAL_CPPFLAGS := -std=c++11
LOCAL_SHARED_LIBRARIES := libdbus

include $(BUILD_EXECUTABLE)
