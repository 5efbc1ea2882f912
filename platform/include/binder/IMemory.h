#ifndef ANDROID_IMEMORY_H
#define ANDROID_IMEMORY_H

#include <utils/RefBase.h>

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

namespace android {

// A block of shared memory mapped into this process.
class IMemoryHeap : public RefBase {
public:
    virtual int getHeapID() const = 0;
    virtual void* getBase() const = 0;
    virtual size_t getSize() const = 0;
    virtual uint32_t getFlags() const = 0;
};

// A part of a heap: the heap, the part's byte offset in it and its size.
class IMemory : public RefBase {
public:
    virtual sp<IMemoryHeap> getMemory(ssize_t* offset = nullptr, size_t* size = nullptr) const = 0;

    // Address of the part's first byte, or null when the part lies outside its heap.
    void* pointer() const;
    size_t size() const;
    ssize_t offset() const;
};

}  // namespace android

#endif
