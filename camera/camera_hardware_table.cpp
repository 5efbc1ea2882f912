#include "camera_device_state.h"

android::sp<android::CameraHardwareInterface> camera_hardware_table[CAMERA_HARDWARE_TABLE_SIZE];
uint32_t open_camera_count;

namespace {

// Runs when the module is unloaded (or the process ends): the legacy objects
// still held go back to the library, camera 1's first, then camera 0's. The
// records of devices still open hold theirs too; they let go first, as no
// code is left to do it later, so that the table's references are the last.
struct camera_hardware_table_release {
    ~camera_hardware_table_release()
    {
        camera_devices_release_hardware();
        camera_hardware_table[1].clear();
        camera_hardware_table[0].clear();
    }
};

// Defined after the table, so it is destroyed before it.
camera_hardware_table_release release_at_unload;

}  // namespace
