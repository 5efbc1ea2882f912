# The platform build as far as a board folder's Android.mk sees it: the
# variables and functions such a file uses, and for each module it declares,
# its name, the file installed, its sources, its shared libraries and the C++
# standard its flags ask for, one "key=value" line each on standard output.
#   make -s -f platform_build.mk ANDROID_MK=<folder>/Android.mk
STUB := $(patsubst %/,%,$(dir $(lastword $(MAKEFILE_LIST))))

all: ; @:

# The folder of the makefile being read: LOCAL_PATH := $(call my-dir).
my-dir = $(patsubst %/,%,$(dir $(lastword $(MAKEFILE_LIST))))

# Include folders of the platform's own libraries by name.
pathmap_INCL := dbus:external/dbus
include-path-for = $(foreach name,$(1),$(patsubst $(name):%,%,$(filter $(name):%,$(pathmap_INCL))))

PRODUCT_OUT                 := out/target/product/tavrin
TARGET_OUT                  := $(PRODUCT_OUT)/system
TARGET_OUT_SHARED_LIBRARIES := $(TARGET_OUT)/lib
TARGET_OUT_EXECUTABLES      := $(TARGET_OUT)/bin

CLEAR_VARS           := $(STUB)/clear_vars.mk
BUILD_SHARED_LIBRARY := $(STUB)/build_shared_library.mk
BUILD_EXECUTABLE     := $(STUB)/build_executable.mk

include $(ANDROID_MK)
