/*
 * Publishes the lights hardware module to the platform loader. An open call looks up the light
 * name in a fixed table, runs the shared set-up once, and returns a zeroed, heap-allocated device
 * whose set_light is the matching setter. Devices carry no state of their own: every light request
 * goes to the globals the setters share under lights_lock, so closing a device only frees it. A
 * null argument or an unserved name gives -EINVAL, and a failed allocation gives -ENOMEM.
 */
#include "lights.h"
#include "setters.h"
#include "state.h"

#include <hardware/hardware.h>
#include <hardware/lights.h>

#include <errno.h>
#include <stdlib.h>
#include <string.h>

typedef int (*set_light_fn)(struct light_device_t*, const struct light_state_t*);

struct light_name {
    const char* name;
    set_light_fn set_light;
};

// Names are matched exactly and in table order, so if a name appeared twice only its first entry
// would be used.
static const struct light_name served_lights[] = {
    {LIGHT_ID_BACKLIGHT, set_light_backlight},
    {LIGHT_ID_KEYBOARD, set_light_keyboard},
    {LIGHT_ID_BUTTONS, set_light_buttons},
    {LIGHT_ID_BATTERY, set_light_battery},
    {LIGHT_ID_NOTIFICATIONS, set_light_notifications},
    {LIGHT_ID_ATTENTION, set_light_attention},
};

// A linear search that returns the first setter whose name equals name, or nullptr when the module
// does not serve that light.
static set_light_fn setter_for(const char* name)
{
    for (const struct light_name& light : served_lights)
        if (strcmp(name, light.name) == 0)
            return light.set_light;
    return nullptr;
}

// The LED files stay open: they serve every device of the process,
// including those opened after this one is gone.
static int close_light_device(struct hw_device_t* device)
{
    free(device);
    return 0;
}

static int open_light_device(const struct hw_module_t* module, const char* name,
                             struct hw_device_t** device)
{
    if (!name || !device)
        return -EINVAL;
    set_light_fn set_light = setter_for(name);
    if (!set_light)
        return -EINVAL;

    // Only the first call in the process runs init_globals, and concurrent callers wait for it to
    // finish, so the lock and the LED files exist before any set_light runs.
    pthread_once(&lights_once, init_globals);

    // calloc zeroes every field not set below, including the device's reserved words.
    struct light_device_t* dev =
        static_cast<struct light_device_t*>(calloc(1, sizeof(struct light_device_t)));
    if (!dev)
        return -ENOMEM;
    dev->common.tag = HARDWARE_DEVICE_TAG;
    dev->common.version = 0;
    dev->common.module = const_cast<struct hw_module_t*>(module);
    dev->common.close = close_light_device;
    dev->set_light = set_light;
    *device = &dev->common;
    return 0;
}

static struct hw_module_methods_t lights_module_methods = {
    open_light_device,
};

// Not const: the platform's loader records its handle in `dso`.
extern "C" {
// Fields in order: tag, module major 1 and minor 0, id, name, author and methods; dso starts null
// and reserved starts zeroed.
LIGHTS_EXPORT struct hw_module_t HAL_MODULE_INFO_SYM = {
    HARDWARE_MODULE_TAG,
    1,
    0,
    LIGHTS_HARDWARE_MODULE_ID,
    "Tavrin lights module",
    "The tavrin board support team",
    &lights_module_methods,
    nullptr,
    {0},
};
}
