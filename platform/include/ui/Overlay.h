#ifndef ANDROID_OVERLAY_H
#define ANDROID_OVERLAY_H

#include <utils/Errors.h>
#include <utils/RefBase.h>

#include <stdint.h>

namespace android {

// What a hook is handed as a buffer: for the camera's overlay, the byte
// offset of a frame in the camera's preview heap.
typedef void* overlay_buffer_t;

typedef void (*overlay_set_fd_hook)(void* data, int fd);
typedef void (*overlay_set_crop_hook)(void* data, uint32_t x, uint32_t y, uint32_t w, uint32_t h);
typedef void (*overlay_queue_buffer_hook)(void* data, void* buffer);

// The overlay through which a legacy camera library puts out its preview
// frames: every call is carried to the hook given at construction, with the
// hook's data (cookie) as first argument.
class Overlay : public RefBase {
public:
    Overlay(overlay_set_fd_hook set_fd, overlay_set_crop_hook set_crop,
            overlay_queue_buffer_hook queue_buffer, void* data);
    ~Overlay() override;

    status_t setFd(int fd);
    status_t setCrop(uint32_t x, uint32_t y, uint32_t w, uint32_t h);
    status_t queueBuffer(overlay_buffer_t buffer);

private:
    overlay_set_fd_hook mSetFd;
    overlay_set_crop_hook mSetCrop;
    overlay_queue_buffer_hook mQueueBuffer;
    void* mData;
};

}  // namespace android

#endif
