/*
 * Names one part of a shared heap by the heap, a byte offset and a size, holding the three values
 * that getMemory hands back.
 */
#ifndef ANDROID_MEMORY_BASE_H
#define ANDROID_MEMORY_BASE_H

#include <binder/IMemory.h>

namespace android {

class MemoryBase : public IMemory {
public:
    MemoryBase(const sp<IMemoryHeap>& heap, ssize_t offset, size_t size);
    ~MemoryBase() override;

    sp<IMemoryHeap> getMemory(ssize_t* offset = nullptr, size_t* size = nullptr) const override;

private:
    sp<IMemoryHeap> mHeap;
    ssize_t mOffset;
    size_t mSize;
};

}  // namespace android

#endif
