/*
 * Describes a block as an offset and size within a shared heap, and hands both back exactly as
 * they were given.
 */
#include <binder/MemoryBase.h>

namespace android {

MemoryBase::MemoryBase(const sp<IMemoryHeap>& heap, ssize_t offset, size_t size)
    : mHeap(heap), mOffset(offset), mSize(size)
{
}

MemoryBase::~MemoryBase() = default;

// Either out pointer may be null, and that value is then skipped.
sp<IMemoryHeap> MemoryBase::getMemory(ssize_t* offset, size_t* size) const
{
    if (offset)
        *offset = mOffset;
    if (size)
        *size = mSize;
    return mHeap;
}

}  // namespace android
