#include <ui/Overlay.h>

namespace android {

Overlay::Overlay(overlay_set_fd_hook set_fd, overlay_set_crop_hook set_crop,
                 overlay_queue_buffer_hook queue_buffer, void* data)
    : mSetFd(set_fd), mSetCrop(set_crop), mQueueBuffer(queue_buffer), mData(data)
{
}

Overlay::~Overlay() = default;

// An overlay built without a hook has nowhere to carry that call; it says so
// instead of calling through a null pointer.
status_t Overlay::setFd(int fd)
{
    if (!mSetFd)
        return NO_INIT;
    mSetFd(mData, fd);
    return NO_ERROR;
}

status_t Overlay::setCrop(uint32_t x, uint32_t y, uint32_t w, uint32_t h)
{
    if (!mSetCrop)
        return NO_INIT;
    mSetCrop(mData, x, y, w, h);
    return NO_ERROR;
}

status_t Overlay::queueBuffer(overlay_buffer_t buffer)
{
    if (!mQueueBuffer)
        return NO_INIT;
    mQueueBuffer(mData, buffer);
    return NO_ERROR;
}

}  // namespace android
