#ifndef TAVRIN_LIGHTS_STATE_H
#define TAVRIN_LIGHTS_STATE_H

// What every device of the module shares. All of it but lights_once is
// guarded by lights_lock.

#include <hardware/lights.h>

#include <pthread.h>
#include <stdint.h>

extern pthread_mutex_t lights_lock;
extern pthread_once_t lights_once;

// Last requests made through a "battery" and a "notifications" device.
extern struct light_state_t battery_state;
extern struct light_state_t notification_state;

// What the trackball is asked to show on behalf of the attention light and
// of notifications: flashMode 2 while the record wants the trackball,
// flashOnMS the level, flashOffMS the period.
extern struct light_state_t attention_trackball;
extern struct light_state_t notification_trackball;

// Value last written to the trackball's brightness file.
extern int32_t trackball_level;

#define TRACKBALL_WANTED LIGHT_FLASH_HARDWARE

static inline uint32_t rgb_of(uint32_t color)
{
    return color & 0x00FFFFFF;
}

static inline uint32_t red_of(uint32_t color)
{
    return (color >> 16) & 0xFF;
}

static inline uint32_t green_of(uint32_t color)
{
    return (color >> 8) & 0xFF;
}

static inline uint32_t blue_of(uint32_t color)
{
    return color & 0xFF;
}

#endif
