#include <binder/MemoryHeapBase.h>

#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

namespace android {

namespace {

const char kDefaultName[] = "MemoryHeapBase";

// A shared mapping backed by a memory file, so that the heap has a
// descriptor that could be handed to another process as on the phone.
int create_heap_fd(const char* name, size_t size)
{
    int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    if (ftruncate(fd, static_cast<off_t>(size)) < 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

MemoryHeapBase::MemoryHeapBase(size_t size, uint32_t flags, const char* name)
    : mFd(-1), mBase(nullptr), mSize(0), mFlags(flags), mName(strdup(name ? name : kDefaultName))
{
    if (size == 0)
        return;
    int fd = create_heap_fd(mName ? mName : kDefaultName, size);
    if (fd < 0)
        return;
    void* base = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (base == MAP_FAILED) {
        close(fd);
        return;
    }
    mFd = fd;
    mBase = base;
    mSize = size;
}

MemoryHeapBase::~MemoryHeapBase()
{
    if (mBase)
        munmap(mBase, mSize);
    if (mFd >= 0)
        close(mFd);
    free(const_cast<char*>(mName));
}

int MemoryHeapBase::getHeapID() const
{
    return mFd;
}

void* MemoryHeapBase::getBase() const
{
    return mBase;
}

size_t MemoryHeapBase::getSize() const
{
    return mSize;
}

uint32_t MemoryHeapBase::getFlags() const
{
    return mFlags;
}

const char* MemoryHeapBase::getName() const
{
    return mName;
}

}  // namespace android
