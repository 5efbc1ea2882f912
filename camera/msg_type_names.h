#ifndef TAVRIN_CAMERA_MSG_TYPE_NAMES_H
#define TAVRIN_CAMERA_MSG_TYPE_NAMES_H

#include <stdint.h>

struct msg_type_name {
    int32_t value;
    const char* name;
};

// The named message-type bits, ended by a row of value 0.
extern const msg_type_name msg_type_names[];

// Logs "<caller>: <name>" for every named bit set in type.
void log_msg_types(const char* caller, int32_t type);

#endif
