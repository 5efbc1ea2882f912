#include "camera_device_state.h"

#include <pthread.h>

#define MAX_OPEN_CAMERAS 2

// Guards the hardware table, the open count and the registered records: the
// platform's threads open and close devices while the legacy library's
// threads look their cookies up. No other lock is taken under it but a
// record's own, and it is never held across a call out of the module.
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

// The count includes the opens still under way, so that opens on several
// threads at once can never make a third device, and each registered record
// finds a free place.
bool camera_device_take_place(void)
{
    camera_devices_lock();
    const bool taken = open_camera_count < MAX_OPEN_CAMERAS;
    if (taken)
        open_camera_count++;
    camera_devices_unlock();
    return taken;
}

void camera_device_give_back_place(void)
{
    camera_devices_lock();
    open_camera_count--;
    camera_devices_unlock();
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

android::sp<android::CameraHardwareInterface> camera_device_register(camera_device_state* state)
{
    camera_devices_lock();
    android::sp<android::CameraHardwareInterface> replaced = camera_hardware_table[state->camera_id];
    camera_hardware_table[state->camera_id] = state->hardware;
    for (camera_device_state*& place : open_devices) {
        if (!place) {
            place = state;
            break;
        }
    }
    camera_devices_unlock();
    return replaced;
}

android::sp<android::CameraHardwareInterface> camera_device_unregister(camera_device_state* state)
{
    android::sp<android::CameraHardwareInterface> released;
    camera_devices_lock();
    for (camera_device_state*& place : open_devices) {
        if (place == state)
            place = nullptr;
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

camera_device_state* camera_device_lookup_locked(void* cookie)
{
    if (!cookie)
        return nullptr;
    for (camera_device_state* open : open_devices) {
        if (open == cookie)
            return open;
    }
    return nullptr;
}

void camera_devices_release_hardware(void)
{
    android::sp<android::CameraHardwareInterface> released[MAX_OPEN_CAMERAS];
    camera_devices_lock();
    for (int i = 0; i < MAX_OPEN_CAMERAS; i++) {
        if (open_devices[i]) {
            released[i] = open_devices[i]->hardware;
            open_devices[i]->hardware.clear();
        }
    }
    camera_devices_unlock();
}
