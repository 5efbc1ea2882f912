/*
 * Builds the allocation device that the gralloc module hands out: a zeroed alloc_device_t whose
 * alloc and free pass straight to the buffer registry, and whose close deletes it. The device
 * keeps no state of its own beyond its fields, so buffers outlive it, and any device can free any
 * registered buffer.
 */
#include "alloc_device.h"

#include "buffer_registry.h"

#include <errno.h>

#include <new>

namespace gralloc {

namespace {

// device is the address of the struct's first member, common, so this cast recovers the object
// that open_alloc_device allocated.
int close_alloc_device(hw_device_t* device)
{
    delete reinterpret_cast<alloc_device_t*>(device);
    return 0;
}

// Buffers are packed: a row is exactly the image's width.
int alloc_buffer(alloc_device_t* dev, int w, int h, int format, int /*usage*/,
                 buffer_handle_t* handle, int* stride)
{
    if (!dev || !handle || !stride)
        return -EINVAL;
    int status = allocate_buffer(w, h, format, handle);
    if (status == 0)
        *stride = w;
    return status;
}

int free_buffer_of_device(alloc_device_t* dev, buffer_handle_t handle)
{
    if (!dev)
        return -EINVAL;
    return free_buffer(handle);
}

}  // namespace

int open_alloc_device(const hw_module_t* module, hw_device_t** device)
{
    auto* dev = new (std::nothrow) alloc_device_t{};
    if (!dev)
        return -ENOMEM;
    dev->common.tag = HARDWARE_DEVICE_TAG;
    dev->common.version = 0;
    dev->common.module = const_cast<hw_module_t*>(module);
    dev->common.close = close_alloc_device;
    dev->alloc = alloc_buffer;
    dev->free = free_buffer_of_device;
    *device = &dev->common;
    return 0;
}

}  // namespace gralloc
