#define LOG_TAG "CameraHAL"

#include "camera_call.h"
#include "camera_device_state.h"
#include "camera_wraps.h"
#include "heap_bounds.h"

#include <cutils/log.h>
#include <hardware/gralloc.h>

#include <stdint.h>
#include <string.h>

// The usage every preview buffer is locked with: software writes.
#define PREVIEW_LOCK_USAGE GRALLOC_USAGE_SW_WRITE_MASK

// The window's buffers are set up by camera_set_preview_window; the legacy
// library tells the module neither a descriptor nor a crop worth acting on.
void wrap_set_fd_hook(void*, int) {}

void wrap_set_crop_hook(void*, uint32_t, uint32_t, uint32_t, uint32_t) {}

// Copies the frame into a buffer of the call's window and queues it there. A
// buffer dequeued and not filled goes back to the window with cancel_buffer.
static void show_frame(const camera_call* call, uintptr_t offset)
{
    preview_stream_ops* window = call->window;
    const gralloc_module_t* gralloc = call->gralloc_module;
    if (!gralloc) {
        LOGE("%s: no gralloc module to lock buffers with", "wrap_queue_buffer_hook");
        return;
    }
    android::sp<android::IMemoryHeap> heap = call->hardware->getPreviewHeap();
    const int width = call->preview_width;
    const int height = call->preview_height;
    const int64_t frame_bytes = static_cast<int64_t>(width) * height * 3 / 2;

    buffer_handle_t* handle = nullptr;
    int stride = 0;
    if (window->dequeue_buffer(window, &handle, &stride) != 0 || !handle) {
        LOGE("%s: could not dequeue gralloc buffer", "wrap_queue_buffer_hook");
        return;
    }
    if (frame_bytes < 0 || !block_inside_heap(heap, offset, static_cast<uint64_t>(frame_bytes))) {
        LOGE("%s: frame of %lld bytes at offset %lu lies outside the preview heap",
             "wrap_queue_buffer_hook", static_cast<long long>(frame_bytes),
             static_cast<unsigned long>(offset));
        window->cancel_buffer(window, handle);
        return;
    }
    void* vaddr = nullptr;
    if (gralloc->lock(gralloc, *handle, PREVIEW_LOCK_USAGE, 0, 0, width, height, &vaddr) != 0) {
        LOGE("%s: could not lock gralloc buffer", "wrap_queue_buffer_hook");
        window->cancel_buffer(window, handle);
        return;
    }
    memcpy(vaddr, static_cast<const uint8_t*>(heap->getBase()) + offset, static_cast<size_t>(frame_bytes));
    gralloc->unlock(gralloc, *handle);
    if (window->enqueue_buffer(window, handle) != 0)
        LOGE("%s: could not enqueue gralloc buffer", "wrap_queue_buffer_hook");
}

// One frame: one dequeue, one lock, one copy of the whole packed frame, one
// unlock, one enqueue, and no allocation. Dropped while the device has no
// window that a setup prepared, and when its device is closed.
void wrap_queue_buffer_hook(void* cookie, void* buffer)
{
    camera_call call;
    if (!camera_call_begin(&call, cookie, CAMERA_CALL_FRAME))
        return;
    show_frame(&call, reinterpret_cast<uintptr_t>(buffer));
    camera_call_end(&call);
}
