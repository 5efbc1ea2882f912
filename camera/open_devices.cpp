#include "camera_device_state.h"

#include <pthread.h>

#define MAX_OPEN_CAMERAS 2

// Guards the hardware table, the open count and the registered records: the
// platform's threads open and close devices while the legacy library's
// threads look their cookies up.
static pthread_mutex_t open_devices_lock = PTHREAD_MUTEX_INITIALIZER;
static camera_device_state* open_devices[MAX_OPEN_CAMERAS];

void camera_devices_lock(void)
{
    pthread_mutex_lock(&open_devices_lock);
}

void camera_devices_unlock(void)
{
    pthread_mutex_unlock(&open_devices_lock);
}

bool camera_device_count_allows_open(void)
{
    camera_devices_lock();
    bool allowed = open_camera_count < MAX_OPEN_CAMERAS;
    camera_devices_unlock();
    return allowed;
}

static android::sp<android::CameraHardwareInterface> table_entry_locked(int32_t camera_id)
{
    if (camera_id < 0 || camera_id >= CAMERA_HARDWARE_TABLE_SIZE)
        return nullptr;
    return camera_hardware_table[camera_id];
}

android::sp<android::CameraHardwareInterface> camera_hardware_of(const camera_device* device)
{
    if (!device)
        return nullptr;
    camera_devices_lock();
    android::sp<android::CameraHardwareInterface> hardware =
        table_entry_locked(reinterpret_cast<const camera_device_state*>(device)->camera_id);
    camera_devices_unlock();
    return hardware;
}

android::sp<android::CameraHardwareInterface> camera_device_register(
    camera_device_state* state, const android::sp<android::CameraHardwareInterface>& hardware)
{
    camera_devices_lock();
    android::sp<android::CameraHardwareInterface> replaced = camera_hardware_table[state->camera_id];
    camera_hardware_table[state->camera_id] = hardware;
    for (camera_device_state*& slot : open_devices) {
        if (!slot) {
            slot = state;
            break;
        }
    }
    open_camera_count++;
    camera_devices_unlock();
    return replaced;
}

android::sp<android::CameraHardwareInterface> camera_device_unregister(camera_device_state* state)
{
    android::sp<android::CameraHardwareInterface> released;
    camera_devices_lock();
    for (camera_device_state*& slot : open_devices) {
        if (slot == state)
            slot = nullptr;
    }
    if (state->camera_id >= 0 && state->camera_id < CAMERA_HARDWARE_TABLE_SIZE) {
        released = camera_hardware_table[state->camera_id];
        camera_hardware_table[state->camera_id].clear();
    }
    if (open_camera_count > 0)
        open_camera_count--;
    camera_devices_unlock();
    return released;
}

bool camera_device_lookup_locked(void* cookie, camera_device_state** state,
                                 android::sp<android::CameraHardwareInterface>* hardware)
{
    if (!cookie)
        return false;
    for (camera_device_state* open : open_devices) {
        if (open == cookie) {
            *state = open;
            *hardware = table_entry_locked(open->camera_id);
            return true;
        }
    }
    return false;
}
