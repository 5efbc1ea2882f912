// Shows the attention light on the trackball. The color is reduced to blue, white or off, the
// flash mode and on time are copied, and the off time is always 0. The trackball is then updated
// for the attention source while lights_lock is held.
#define LOG_TAG "lights"

#include "lights.h"
#include "setters.h"
#include "state.h"

#include <cutils/log.h>

#define ATTENTION_BLUE 0x0000EB
#define ATTENTION_WHITE 0x65FF60

// The attention light knows blue, white and off; anything else is shown as
// white after a log line.
static uint32_t trackball_color_for_attention(uint32_t color)
{
    switch (rgb_of(color)) {
    case 0x0000FF:
        return ATTENTION_BLUE;
    case 0xFFFFFF:
        return ATTENTION_WHITE;
    case 0x000000:
        return 0;
    default:
        // The log shows the whole color value, not only the compared RGB part.
        LOGE("%s colorRGB=%08X, unknown color\n", "set_light_attention", color);
        return ATTENTION_WHITE;
    }
}

int set_light_attention(struct light_device_t*, const struct light_state_t* state)
{
    pthread_mutex_lock(&lights_lock);
    attention_trackball.color = trackball_color_for_attention(state->color);
    attention_trackball.flashMode = state->flashMode;
    attention_trackball.flashOnMS = state->flashOnMS;
    attention_trackball.flashOffMS = 0;
    handle_trackball_light_locked(TRACKBALL_ATTENTION);
    pthread_mutex_unlock(&lights_lock);
    return 0;
}
