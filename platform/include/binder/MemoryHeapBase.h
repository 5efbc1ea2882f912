#ifndef ANDROID_MEMORY_HEAP_BASE_H
#define ANDROID_MEMORY_HEAP_BASE_H

#include <binder/IMemory.h>

namespace android {

// A heap of host memory (an anonymous shared mapping, so it has a descriptor
// as on the phone). getBase() is null when the mapping failed.
class MemoryHeapBase : public IMemoryHeap {
public:
    explicit MemoryHeapBase(size_t size, uint32_t flags = 0, const char* name = nullptr);
    ~MemoryHeapBase() override;

    int getHeapID() const override;
    void* getBase() const override;
    size_t getSize() const override;
    uint32_t getFlags() const override;
    const char* getName() const;

private:
    int mFd;
    void* mBase;
    size_t mSize;
    uint32_t mFlags;
    const char* mName;
};

}  // namespace android

#endif
