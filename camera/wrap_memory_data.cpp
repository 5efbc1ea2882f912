#define LOG_TAG "CameraHAL"

#include "camera_call.h"
#include "camera_wraps.h"

#include <cutils/log.h>

#include <string.h>
#include <sys/types.h>

// Whether size bytes at offset lie inside the heap, so the copy reads only
// the heap's own memory.
static bool block_inside_heap(const android::sp<android::IMemoryHeap>& heap, ssize_t offset,
                              size_t size)
{
    if (heap == nullptr || !heap->getBase() || offset < 0)
        return false;
    size_t heap_size = heap->getSize();
    return static_cast<size_t>(offset) <= heap_size && size <= heap_size - static_cast<size_t>(offset);
}

camera_memory_t* wrap_memory_data(const camera_call* call, const android::sp<android::IMemory>& data)
{
    LOGD("%s", __func__);
    if (!call->get_memory || data == nullptr)
        return nullptr;

    ssize_t offset = 0;
    size_t size = 0;
    android::sp<android::IMemoryHeap> heap = data->getMemory(&offset, &size);
    if (!block_inside_heap(heap, offset, size)) {
        LOGE("%s: block of %zu bytes at offset %zd lies outside its heap", __func__, size, offset);
        return nullptr;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(heap->getBase()) + offset;
    LOGD("%s: data: 0x%p size: %i", __func__, bytes, static_cast<int>(size));

    camera_memory_t* block = call->get_memory(-1, size, 1, call->user);
    if (block && block->data)
        memcpy(block->data, bytes, size);
    return block;
}
