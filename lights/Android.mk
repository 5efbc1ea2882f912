# lights.tavrin: the board's LED files driven for the platform's lights
# service. Only HMI, leds and init_globals are exported.
LOCAL_PATH := $(call my-dir)

include $(CLEAR_VARS)

LOCAL_MODULE := lights.tavrin
LOCAL_MODULE_TAGS := optional
LOCAL_MODULE_PATH := $(TARGET_OUT_SHARED_LIBRARIES)/hw
LOCAL_PRELINK_MODULE := false
LOCAL_SRC_FILES := \
    module.cpp \
    leds.cpp \
    state.cpp \
    led_file_io.cpp \
    backlights.cpp \
    indicator.cpp \
    trackball.cpp \
    notifications.cpp \
    attention.cpp

LOCAL_CPPFLAGS := -std=c++11 -fvisibility=hidden -fvisibility-inlines-hidden
LOCAL_SHARED_LIBRARIES := liblog

include $(BUILD_SHARED_LIBRARY)
