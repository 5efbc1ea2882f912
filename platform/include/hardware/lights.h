/*
 * Declares the lights interface. A device opened from the "lights" module sets one light per call
 * from a light_state_t, which gives the color, the flashing and the brightness mode. The LIGHT_ID
 * strings name the lights.
 */
#ifndef ANDROID_LIGHTS_INTERFACE_H
#define ANDROID_LIGHTS_INTERFACE_H

#include <hardware/hardware.h>

#ifdef __cplusplus
extern "C" {
#endif

#define LIGHTS_HARDWARE_MODULE_ID "lights"

#define LIGHT_ID_BACKLIGHT "backlight"
#define LIGHT_ID_KEYBOARD "keyboard"
#define LIGHT_ID_BUTTONS "buttons"
#define LIGHT_ID_BATTERY "battery"
#define LIGHT_ID_NOTIFICATIONS "notifications"
#define LIGHT_ID_ATTENTION "attention"

#define LIGHT_FLASH_NONE 0
#define LIGHT_FLASH_TIMED 1
#define LIGHT_FLASH_HARDWARE 2

#define BRIGHTNESS_MODE_USER 0
#define BRIGHTNESS_MODE_SENSOR 1

struct light_state_t {
    // The alpha byte comes first: 0xFFFF0000 is fully opaque red.
    unsigned int color;  // 0xAARRGGBB
    int flashMode;
    int flashOnMS;
    int flashOffMS;
    int brightnessMode;
};

struct light_device_t {
    struct hw_device_t common;
    int (*set_light)(struct light_device_t* dev, struct light_state_t const* state);
};

#ifdef __cplusplus
}

static_assert(offsetof(light_state_t, color) == 0, "light_state_t.color");
static_assert(offsetof(light_state_t, flashMode) == 4, "light_state_t.flashMode");
static_assert(offsetof(light_state_t, flashOnMS) == 8, "light_state_t.flashOnMS");
static_assert(offsetof(light_state_t, flashOffMS) == 12, "light_state_t.flashOffMS");
static_assert(offsetof(light_state_t, brightnessMode) == 16, "light_state_t.brightnessMode");
// Five ints with no padding make 20 bytes.
static_assert(sizeof(light_state_t) == 20, "light_state_t size");
static_assert(offsetof(light_device_t, common) == 0, "light_device_t.common");
static_assert(offsetof(light_device_t, set_light) == sizeof(hw_device_t), "light_device_t.set_light");
#endif

#endif
