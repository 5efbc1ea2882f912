#ifndef TAVRIN_LIGHTS_SETTERS_H
#define TAVRIN_LIGHTS_SETTERS_H

// The set_light operation of each light the module serves, and the rules
// that run with lights_lock held to combine the saved requests.

#include <hardware/lights.h>

int set_light_backlight(struct light_device_t* dev, const struct light_state_t* state);
int set_light_keyboard(struct light_device_t* dev, const struct light_state_t* state);
int set_light_buttons(struct light_device_t* dev, const struct light_state_t* state);
int set_light_battery(struct light_device_t* dev, const struct light_state_t* state);
int set_light_notifications(struct light_device_t* dev, const struct light_state_t* state);
int set_light_attention(struct light_device_t* dev, const struct light_state_t* state);

// Shows the battery or the notifications request on the indicator LEDs.
void update_indicator_locked(void);
void apply_indicator_state_locked(const struct light_state_t* state);

// Who asks for the trackball; the record shown does not depend on it.
enum trackball_type {
    TRACKBALL_ATTENTION = 1,
    TRACKBALL_NOTIFICATIONS = 2,
};

void handle_trackball_light_locked(int type);

#endif
