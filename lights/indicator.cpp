#include "led_file_io.h"
#include "lights.h"
#include "setters.h"
#include "state.h"

#include <string.h>

// A lit notification wins over the battery; with both dark the dark
// notification request is shown.
void update_indicator_locked(void)
{
    bool show_battery = rgb_of(battery_state.color) && !rgb_of(notification_state.color);
    apply_indicator_state_locked(show_battery ? &battery_state : &notification_state);
}

// The red component drives the amber LED; the red LED is never written.
// Write failures are not reported: the indicator has no caller to tell.
void apply_indicator_state_locked(const struct light_state_t* state)
{
    uint32_t red = red_of(state->color);
    uint32_t green = green_of(state->color);
    uint32_t blue = blue_of(state->color);
    bool flashing = state->flashMode != LIGHT_FLASH_NONE;

    write_prop(&leds[LED_AMBER].brightness, static_cast<int32_t>(red));
    write_prop(&leds[LED_GREEN].brightness, static_cast<int32_t>(green));
    write_prop(&leds[LED_BLUE].brightness, static_cast<int32_t>(blue));
    write_prop(&leds[LED_AMBER].blink, flashing && red ? 1 : 0);
    write_prop(&leds[LED_GREEN].blink, flashing && green ? 1 : 0);
    write_prop(&leds[LED_BLUE].blink, flashing && blue ? 1 : 0);
}

int set_light_battery(struct light_device_t*, const struct light_state_t* state)
{
    pthread_mutex_lock(&lights_lock);
    memcpy(&battery_state, state, sizeof(battery_state));
    update_indicator_locked();
    pthread_mutex_unlock(&lights_lock);
    return 0;
}
