#ifndef TAVRIN_CAMERA_DEVICE_OPS_TABLE_H
#define TAVRIN_CAMERA_DEVICE_OPS_TABLE_H

#include <hardware/camera.h>

// Fills all 23 entries of a device's operations table.
void fill_camera_device_ops(camera_device_ops_t* ops);

#endif
