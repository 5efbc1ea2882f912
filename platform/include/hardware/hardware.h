/*
 * Declares the generic records every hardware module is built on. A module exports an hw_module_t
 * descriptor under the symbol HMI. The methods of that descriptor open devices that each begin
 * with an hw_device_t. hw_get_module finds and loads a module by id. Each specific interface
 * embeds these records as its first member.
 */
#ifndef ANDROID_INCLUDE_HARDWARE_HARDWARE_H
#define ANDROID_INCLUDE_HARDWARE_HARDWARE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Packs four characters into a 32-bit value, the first in the top byte; 'H','W','M','T' gives
// 0x48574D54.
#define MAKE_TAG_CONSTANT(A, B, C, D) (((A) << 24) | ((B) << 16) | ((C) << 8) | (D))

#define HARDWARE_MODULE_TAG MAKE_TAG_CONSTANT('H', 'W', 'M', 'T')
#define HARDWARE_DEVICE_TAG MAKE_TAG_CONSTANT('H', 'W', 'D', 'T')

// Symbol under which every module exports its descriptor.
#define HAL_MODULE_INFO_SYM HMI
#define HAL_MODULE_INFO_SYM_AS_STR "HMI"

struct hw_module_t;
struct hw_module_methods_t;
struct hw_device_t;

typedef struct hw_module_t {
    uint32_t tag;
    uint16_t version_major;
    uint16_t version_minor;
    const char* id;
    const char* name;
    const char* author;
    struct hw_module_methods_t* methods;
    void* dso;
    uint32_t reserved[32 - 7];
} hw_module_t;

typedef struct hw_module_methods_t {
    // On success open fills *device with a new device, which is ended through that device's own
    // close.
    int (*open)(const struct hw_module_t* module, const char* id, struct hw_device_t** device);
} hw_module_methods_t;

typedef struct hw_device_t {
    uint32_t tag;
    uint32_t version;
    struct hw_module_t* module;
    uint32_t reserved[12];
    int (*close)(struct hw_device_t* device);
} hw_device_t;

// Loads "<dir>/<id>.<variant>.so" (variant "tavrin", then "default"; dir from
// ANDROID_HAL_PATH) and returns its descriptor. 0 or a negated errno value.
int hw_get_module(const char* id, const struct hw_module_t** module);

#ifdef __cplusplus
}

static_assert(offsetof(hw_module_t, tag) == 0, "hw_module_t.tag");
// The two 16-bit version halves fill offsets 4 to 7, so the pointers start at 8 with no padding on
// 32-bit or 64-bit builds.
static_assert(offsetof(hw_module_t, version_major) == 4, "hw_module_t.version_major");
static_assert(offsetof(hw_module_t, version_minor) == 6, "hw_module_t.version_minor");
static_assert(offsetof(hw_module_t, id) == 8, "hw_module_t.id");
static_assert(offsetof(hw_module_t, name) == 8 + sizeof(void*), "hw_module_t.name");
static_assert(offsetof(hw_module_t, author) == 8 + 2 * sizeof(void*), "hw_module_t.author");
static_assert(offsetof(hw_module_t, methods) == 8 + 3 * sizeof(void*), "hw_module_t.methods");
static_assert(offsetof(hw_module_t, dso) == 8 + 4 * sizeof(void*), "hw_module_t.dso");
static_assert(offsetof(hw_device_t, tag) == 0, "hw_device_t.tag");
static_assert(offsetof(hw_device_t, version) == 4, "hw_device_t.version");
static_assert(offsetof(hw_device_t, module) == 8, "hw_device_t.module");
static_assert(offsetof(hw_device_t, reserved) == 8 + sizeof(void*), "hw_device_t.reserved");
// On a 64-bit build close lands at 8 + 8 + 48 = 64 bytes.
static_assert(offsetof(hw_device_t, close) == 8 + sizeof(void*) + 12 * sizeof(uint32_t),
              "hw_device_t.close");
#endif

#endif
