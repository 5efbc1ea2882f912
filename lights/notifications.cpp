#include "lights.h"
#include "setters.h"
#include "state.h"

#include <string.h>

struct color_map {
    uint32_t requested;
    uint32_t shown;
};

// The trackball's LEDs are much brighter than the indicators, so the
// platform's usual notification colours are toned down for it.
static const struct color_map notification_colors[] = {
    {0x000000, 0x000000}, {0x0000FF, 0x00008D}, {0x00FF00, 0x008D00}, {0x800080, 0x460046},
    {0xADD8E6, 0x233762}, {0xFF0000, 0x8D0000}, {0xFFA500, 0x8D6300}, {0xFFC0CB, 0x8D343A},
    {0xFFFF00, 0x648D00}, {0xFFFFFF, 0x327F30},
};

static uint32_t trackball_color_for_notification(uint32_t color)
{
    for (const struct color_map& entry : notification_colors)
        if (entry.requested == rgb_of(color))
            return entry.shown;
    return color;
}

// One on-off cycle in whole seconds. The sum is taken in 64 bits: two large
// durations must not overflow into a negative period.
static int32_t cycle_seconds(int32_t on_ms, int32_t off_ms)
{
    return static_cast<int32_t>((static_cast<int64_t>(on_ms) + off_ms) / 1000);
}

static void save_notification_trackball_locked(const struct light_state_t* state)
{
    notification_trackball.color = trackball_color_for_notification(state->color);
    if (state->flashMode != LIGHT_FLASH_NONE) {
        notification_trackball.flashOnMS = 7;
        notification_trackball.flashMode = TRACKBALL_WANTED;
        notification_trackball.flashOffMS = cycle_seconds(state->flashOnMS, state->flashOffMS);
    } else {
        notification_trackball.flashOnMS = 0;
        notification_trackball.flashOffMS = 0;
    }
}

int set_light_notifications(struct light_device_t*, const struct light_state_t* state)
{
    pthread_mutex_lock(&lights_lock);
    memcpy(&notification_state, state, sizeof(notification_state));
    save_notification_trackball_locked(state);
    handle_trackball_light_locked(TRACKBALL_NOTIFICATIONS);
    update_indicator_locked();
    pthread_mutex_unlock(&lights_lock);
    return 0;
}
