/*
 * Declares the buffer allocator interface. A module found under the id "gralloc" registers, locks
 * and unlocks buffers shared through native handles. Its allocation device, opened by the name
 * "gpu0", allocates and frees those buffers. gralloc_open and gralloc_close wrap the generic open
 * and close of hardware.h for that device. Under C++, assertions pin each slot's offset.
 */
#ifndef ANDROID_GRALLOC_INTERFACE_H
#define ANDROID_GRALLOC_INTERFACE_H

#include <cutils/native_handle.h>
#include <hardware/hardware.h>

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define GRALLOC_HARDWARE_MODULE_ID "gralloc"
// Name of the allocation device opened through the module's open.
#define GRALLOC_HARDWARE_GPU0 "gpu0"

// How a buffer is going to be used; the low byte says how software reads
// (bits 0-3) and writes (bits 4-7) it.
enum {
    // The software fields are 4-bit values, not single bits, so test them through the mask: (usage
    // & GRALLOC_USAGE_SW_READ_MASK) == GRALLOC_USAGE_SW_READ_OFTEN. Combined with a hardware bit,
    // GRALLOC_USAGE_SW_READ_OFTEN | GRALLOC_USAGE_HW_TEXTURE gives 0x103.
    GRALLOC_USAGE_SW_READ_NEVER = 0x00000000,
    GRALLOC_USAGE_SW_READ_RARELY = 0x00000002,
    GRALLOC_USAGE_SW_READ_OFTEN = 0x00000003,
    GRALLOC_USAGE_SW_READ_MASK = 0x0000000F,
    GRALLOC_USAGE_SW_WRITE_NEVER = 0x00000000,
    GRALLOC_USAGE_SW_WRITE_RARELY = 0x00000020,
    GRALLOC_USAGE_SW_WRITE_OFTEN = 0x00000030,
    GRALLOC_USAGE_SW_WRITE_MASK = 0x000000F0,
    GRALLOC_USAGE_HW_TEXTURE = 0x00000100,
    GRALLOC_USAGE_HW_RENDER = 0x00000200,
    GRALLOC_USAGE_HW_2D = 0x00000400,
    GRALLOC_USAGE_HW_FB = 0x00001000,
    GRALLOC_USAGE_HW_MASK = 0x00001F00,
};

typedef struct gralloc_module_t {
    struct hw_module_t common;

    int (*registerBuffer)(struct gralloc_module_t const* module, buffer_handle_t handle);
    int (*unregisterBuffer)(struct gralloc_module_t const* module, buffer_handle_t handle);

    // Makes the rectangle (l, t, w, h) of the buffer accessible to software
    // and gives the address of the buffer's first byte.
    int (*lock)(struct gralloc_module_t const* module, buffer_handle_t handle, int usage, int l,
                int t, int w, int h, void** vaddr);
    int (*unlock)(struct gralloc_module_t const* module, buffer_handle_t handle);

    int (*perform)(struct gralloc_module_t const* module, int operation, ...);

    // Pads the table with seven pointer slots after perform.
    void* reserved_proc[7];
} gralloc_module_t;

typedef struct alloc_device_t {
    struct hw_device_t common;

    // A buffer of w x h pixels of the given format; stride is in pixels.
    int (*alloc)(struct alloc_device_t* dev, int w, int h, int format, int usage,
                 buffer_handle_t* handle, int* stride);
    int (*free)(struct alloc_device_t* dev, buffer_handle_t handle);

    void* reserved_proc[8];
} alloc_device_t;

// Calls the module's generic open under the name GRALLOC_HARDWARE_GPU0 and returns its status. The
// cast of the out pointer holds because alloc_device_t begins with its hw_device_t, as asserted
// below.
static inline int gralloc_open(const struct hw_module_t* module, struct alloc_device_t** device)
{
    return module->methods->open(module, GRALLOC_HARDWARE_GPU0, (struct hw_device_t**)device);
}

static inline int gralloc_close(struct alloc_device_t* device)
{
    // Passes the embedded hw_device_t, whose address equals the device's because common comes
    // first.
    return device->common.close(&device->common);
}

#ifdef __cplusplus
}

static_assert(offsetof(gralloc_module_t, common) == 0, "gralloc_module_t.common");
static_assert(offsetof(gralloc_module_t, registerBuffer) == sizeof(hw_module_t),
              "gralloc_module_t.registerBuffer");
static_assert(offsetof(gralloc_module_t, unregisterBuffer) == sizeof(hw_module_t) + sizeof(void*),
              "gralloc_module_t.unregisterBuffer");
static_assert(offsetof(gralloc_module_t, lock) == sizeof(hw_module_t) + 2 * sizeof(void*),
              "gralloc_module_t.lock");
static_assert(offsetof(gralloc_module_t, unlock) == sizeof(hw_module_t) + 3 * sizeof(void*),
              "gralloc_module_t.unlock");
static_assert(offsetof(gralloc_module_t, perform) == sizeof(hw_module_t) + 4 * sizeof(void*),
              "gralloc_module_t.perform");
// reserved_proc starts five pointer slots after common: the four buffer functions plus perform.
static_assert(offsetof(gralloc_module_t, reserved_proc) == sizeof(hw_module_t) + 5 * sizeof(void*),
              "gralloc_module_t.reserved_proc");
static_assert(offsetof(alloc_device_t, common) == 0, "alloc_device_t.common");
static_assert(offsetof(alloc_device_t, alloc) == sizeof(hw_device_t), "alloc_device_t.alloc");
static_assert(offsetof(alloc_device_t, free) == sizeof(hw_device_t) + sizeof(void*),
              "alloc_device_t.free");
// Together the read and write masks cover exactly the low byte, so no hardware usage bit can
// overlap them.
static_assert((GRALLOC_USAGE_SW_READ_MASK | GRALLOC_USAGE_SW_WRITE_MASK) == 0xFF,
              "software usage bits");
#endif

#endif
