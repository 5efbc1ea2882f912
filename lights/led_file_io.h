#ifndef TAVRIN_LIGHTS_LED_FILE_IO_H
#define TAVRIN_LIGHTS_LED_FILE_IO_H

// Opening and writing one kernel LED file. Writers hold lights_lock.

#include "lights.h"

#include <stddef.h>
#include <stdint.h>

// Opens the slot's file for reading and writing; 0 or a negated errno value.
int init_prop(struct led_file* file);

// Writes the value as decimal text and a line feed; 0 (also when the slot
// has no open file) or a negated errno value.
int write_prop(struct led_file* file, int32_t value);

// Writes the whole text, continuing partial writes and repeating writes cut
// short by a signal; 0 or a negated errno value (-EIO for a write that took
// nothing).
int write_text(int fd, const char* text, size_t length);

#endif
