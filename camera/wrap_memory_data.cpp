// Copies a legacy IMemory block into a fresh platform block from the call's get_memory, once the
// block is known to lie inside its heap; it answers null whenever a step fails.
#define LOG_TAG "CameraHAL"

#include "camera_call.h"
#include "camera_wraps.h"
#include "heap_bounds.h"

#include <cutils/log.h>

#include <string.h>
#include <sys/types.h>

camera_memory_t* wrap_memory_data(const camera_call* call, const android::sp<android::IMemory>& data)
{
    LOGD("%s", __func__);
    if (!call->get_memory || data == nullptr)
        return nullptr;

    ssize_t offset = 0;
    size_t size = 0;
    android::sp<android::IMemoryHeap> heap = data->getMemory(&offset, &size);
    // A negative offset is refused here, before the cast to uint64_t.
    if (offset < 0 || !block_inside_heap(heap, static_cast<uint64_t>(offset), size)) {
        LOGE("%s: block of %zu bytes at offset %zd lies outside its heap", __func__, size, offset);
        return nullptr;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(heap->getBase()) + offset;
    LOGD("%s: data: 0x%p size: %i", __func__, bytes, static_cast<int>(size));

    // Asks for one buffer of size bytes. A block whose data is null is still returned, uncopied,
    // so the caller can check it and release it.
    camera_memory_t* block = call->get_memory(-1, size, 1, call->user);
    if (block && block->data)
        memcpy(block->data, bytes, size);
    return block;
}
