#include "state.h"

#include "led_file_io.h"
#include "lights.h"

#include <string.h>

pthread_mutex_t lights_lock;
pthread_once_t lights_once = PTHREAD_ONCE_INIT;

struct light_state_t battery_state;
struct light_state_t notification_state;

// Static rather than allocated: the setters rely on both records existing
// once the set-up has run, and static storage cannot fail to exist.
struct light_state_t attention_trackball;
struct light_state_t notification_trackball;

int32_t trackball_level;

// Results are not looked at: init_prop has reported a file it cannot open,
// and the slot stays without a descriptor so that writes to it do nothing.
static void open_led_files(struct led_desc* led)
{
    init_prop(&led->brightness);
    init_prop(&led->blink);
    init_prop(&led->spare);
    init_prop(&led->color);
    init_prop(&led->period);
}

void init_globals(void)
{
    pthread_mutex_init(&lights_lock, nullptr);
    for (int row = 0; row < LED_COUNT; ++row)
        open_led_files(&leds[row]);
    memset(&attention_trackball, 0, sizeof(attention_trackball));
    memset(&notification_trackball, 0, sizeof(notification_trackball));
}
