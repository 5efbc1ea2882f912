#define LOG_TAG "lights"

#include "led_file_io.h"
#include "lights.h"
#include "setters.h"
#include "state.h"

#include <cutils/log.h>

#include <stdio.h>

// An attention request holds the trackball only while it asks for it with a
// level; otherwise the notification record is shown.
static const struct light_state_t* chosen_trackball_locked(void)
{
    if (attention_trackball.flashMode == TRACKBALL_WANTED && attention_trackball.flashOnMS != 0)
        return &attention_trackball;
    return &notification_trackball;
}

static void write_trackball_color_locked(uint32_t color)
{
    struct led_file* file = &leds[LED_TRACKBALL].color;
    if (file->fd < 0)
        return;
    char text[20];
    int length = snprintf(text, sizeof(text), "%d %d %d\n", static_cast<int>(red_of(color)),
                          static_cast<int>(green_of(color)), static_cast<int>(blue_of(color)));
    int rc = write_text(file->fd, text, static_cast<size_t>(length));
    if (rc < 0)
        LOGE("set color failed rc = %d\n", rc);
}

void handle_trackball_light_locked(int type)
{
    if (type != TRACKBALL_ATTENTION && type != TRACKBALL_NOTIFICATIONS) {
        LOGE("%s: unknown type (%d)\n", __func__, type);
        return;
    }
    const struct light_state_t* shown = chosen_trackball_locked();
    bool wanted = shown->flashMode == TRACKBALL_WANTED;
    int32_t level = wanted ? shown->flashOnMS : 0;
    int32_t period = wanted ? shown->flashOffMS : 0;

    if (level != 0) {
        write_trackball_color_locked(shown->color);
        if (period != 0)
            write_prop(&leds[LED_TRACKBALL].period, period);
    }
    // The level is taken as written even when the write fails, so a failing
    // file is not retried on every request.
    if (level != trackball_level) {
        trackball_level = level;
        write_prop(&leds[LED_TRACKBALL].brightness, level);
    }
}
