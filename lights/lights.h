#ifndef TAVRIN_LIGHTS_LIGHTS_H
#define TAVRIN_LIGHTS_LIGHTS_H

// The LED files of the tavrin board and the one-time set-up that opens them.
// The table is exported so that the platform (and the host's tests) can see
// which kernel files the module drives.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define LIGHTS_EXPORT __attribute__((visibility("default")))

// One kernel LED file; fd is -1 while the file is not open.
struct led_file {
    const char* path;
    int32_t fd;
};

// One LED: the files of its class folder that the module uses.
struct led_desc {
    struct led_file spare;
    struct led_file brightness;
    struct led_file blink;
    struct led_file color;
    struct led_file period;
};

// Rows of `leds`.
enum led_row {
    LED_TRACKBALL = 0,
    LED_BUTTONS,
    LED_AMBER,
    LED_GREEN,
    LED_BLUE,
    LED_RED,
    LED_SCREEN,
    LED_KEYBOARD,
    LED_COUNT
};

LIGHTS_EXPORT extern struct led_desc leds[LED_COUNT];

// Opens every LED file once for the life of the process; run through
// pthread_once by the first open of a light the module serves.
LIGHTS_EXPORT void init_globals(void);

#ifdef __cplusplus
}
#endif

#endif
