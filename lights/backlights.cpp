#include "led_file_io.h"
#include "lights.h"
#include "setters.h"
#include "state.h"

// Lights that drive one brightness file each and report its write.
static int write_brightness(enum led_row row, int32_t value)
{
    pthread_mutex_lock(&lights_lock);
    int rc = write_prop(&leds[row].brightness, value);
    pthread_mutex_unlock(&lights_lock);
    return rc;
}

// Perceived luminance; the weights add up to 256, so the level stays 0-255.
static int32_t luminance_of(uint32_t color)
{
    return static_cast<int32_t>((77 * red_of(color) + 150 * green_of(color) + 29 * blue_of(color)) >> 8);
}

int set_light_backlight(struct light_device_t*, const struct light_state_t* state)
{
    int32_t level = luminance_of(state->color);
    return write_brightness(LED_SCREEN, level);
}

// The keyboard backlight is either on or off.
int set_light_keyboard(struct light_device_t*, const struct light_state_t* state)
{
    return write_brightness(LED_KEYBOARD, rgb_of(state->color) ? 255 : 0);
}

int set_light_buttons(struct light_device_t*, const struct light_state_t* state)
{
    return write_brightness(LED_BUTTONS, static_cast<int32_t>(blue_of(state->color)));
}
