#include <hardware/gralloc.h>

#include "alloc_device.h"
#include "buffer_registry.h"

#include <errno.h>
#include <string.h>

namespace {

int gralloc_device_open(const hw_module_t* module, const char* name, hw_device_t** device)
{
    if (!module || !name || !device)
        return -EINVAL;
    if (strcmp(name, GRALLOC_HARDWARE_GPU0) != 0)
        return -EINVAL;
    return gralloc::open_alloc_device(module, device);
}

// Buffers live in this process only, so registering one from elsewhere is
// just a check that the module knows it.
int gralloc_register_buffer(const gralloc_module_t* /*module*/, buffer_handle_t handle)
{
    return gralloc::check_buffer(handle);
}

int gralloc_unregister_buffer(const gralloc_module_t* /*module*/, buffer_handle_t handle)
{
    return gralloc::check_buffer(handle);
}

int gralloc_lock(const gralloc_module_t* /*module*/, buffer_handle_t handle, int /*usage*/, int l,
                 int t, int w, int h, void** vaddr)
{
    return gralloc::lock_buffer(handle, l, t, w, h, vaddr);
}

int gralloc_unlock(const gralloc_module_t* /*module*/, buffer_handle_t handle)
{
    return gralloc::unlock_buffer(handle);
}

// No private operations exist on the host.
int gralloc_perform(const gralloc_module_t* /*module*/, int /*operation*/, ...)
{
    return -EINVAL;
}

hw_module_methods_t gralloc_module_methods = {gralloc_device_open};

}  // namespace

extern "C" {
__attribute__((visibility("default"))) gralloc_module_t HAL_MODULE_INFO_SYM = {
    {
        HARDWARE_MODULE_TAG,
        1,
        0,
        GRALLOC_HARDWARE_MODULE_ID,
        "Host memory gralloc module",
        "tavrin",
        &gralloc_module_methods,
        nullptr,
        {0},
    },
    gralloc_register_buffer,
    gralloc_unregister_buffer,
    gralloc_lock,
    gralloc_unlock,
    gralloc_perform,
    {nullptr},
};
}
