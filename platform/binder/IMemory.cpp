#include <binder/IMemory.h>

#include <stdint.h>

namespace android {

// A block whose bounds do not fit in its heap gives no address at all, so a
// reader can never be pointed past the mapping.
void* IMemory::pointer() const
{
    ssize_t offset = 0;
    size_t size = 0;
    sp<IMemoryHeap> heap = getMemory(&offset, &size);
    if (!heap)
        return nullptr;
    uint8_t* base = static_cast<uint8_t*>(heap->getBase());
    size_t heap_size = heap->getSize();
    if (!base || offset < 0 || static_cast<size_t>(offset) > heap_size ||
        size > heap_size - static_cast<size_t>(offset))
        return nullptr;
    return base + offset;
}

size_t IMemory::size() const
{
    size_t size = 0;
    getMemory(nullptr, &size);
    return size;
}

ssize_t IMemory::offset() const
{
    ssize_t offset = 0;
    getMemory(&offset, nullptr);
    return offset;
}

}  // namespace android
