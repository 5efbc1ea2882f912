# A program goes to system/bin unless the module names its folder.
module_dir    := $(or $(LOCAL_MODULE_PATH),$(TARGET_OUT_EXECUTABLES))
module_suffix :=
include $(STUB)/print_module.mk
