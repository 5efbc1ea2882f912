# A shared library goes to system/lib unless the module names its folder.
module_dir    := $(or $(LOCAL_MODULE_PATH),$(TARGET_OUT_SHARED_LIBRARIES))
module_suffix := .so
include $(STUB)/print_module.mk
