$(info module=$(LOCAL_MODULE))
$(info installed=$(patsubst $(PRODUCT_OUT)/%,%,$(module_dir))/$(LOCAL_MODULE)$(module_suffix))
$(info sources=$(strip $(LOCAL_SRC_FILES)))
$(info libraries=$(strip $(LOCAL_SHARED_LIBRARIES)))
