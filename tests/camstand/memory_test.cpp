/*
 * Tests a shared-memory heap and the blocks cut from it. A heap made with a size has a mapping, a
 * name and one open descriptor, which closes when the last strong reference goes away. A zero-size
 * heap has no mapping and no descriptor. A block names an offset and size within a heap, gives a
 * pointer only when that window fits inside the heap, and holds a strong reference that keeps the
 * heap alive.
 */
#include <binder/MemoryBase.h>
#include <binder/MemoryHeapBase.h>

#include <gtest/gtest.h>
#include <host/unique_fd.h>

#include <fcntl.h>
#include <string.h>

using android::IMemory;
using android::IMemoryHeap;
using android::MemoryBase;
using android::MemoryHeapBase;
using android::sp;

TEST(Memory, HeapIsASharedMappingWithADescriptor)
{
    // Counting descriptors before the inner scope shows the heap opens exactly one and closes it
    // when its only reference drops at the closing brace.
    int fds_before = host::count_open_fds();
    {
        sp<MemoryHeapBase> heap = new MemoryHeapBase(8192, 0, "preview");
        ASSERT_NE(nullptr, heap->getBase());
        EXPECT_EQ(8192u, heap->getSize());
        EXPECT_STREQ("preview", heap->getName());
        // F_GETFD returns non-negative flags only for an open descriptor, so this checks the heap
        // ID is a live descriptor.
        EXPECT_GE(fcntl(heap->getHeapID(), F_GETFD), 0);
        // Writing every byte checks that the whole 8192-byte mapping is writable.
        memset(heap->getBase(), 0xAB, heap->getSize());
        EXPECT_EQ(fds_before + 1, host::count_open_fds());
    }
    EXPECT_EQ(fds_before, host::count_open_fds());
}

TEST(Memory, EmptyHeapHasNoBase)
{
    sp<MemoryHeapBase> heap = new MemoryHeapBase(0);
    EXPECT_EQ(nullptr, heap->getBase());
    EXPECT_EQ(0u, heap->getSize());
    // With nothing mapped there is no descriptor either, so the ID is -1.
    EXPECT_EQ(-1, heap->getHeapID());
}

TEST(Memory, BlockGivesHeapOffsetSizeAndPointer)
{
    sp<MemoryHeapBase> heap = new MemoryHeapBase(8192);
    sp<IMemory> block = new MemoryBase(heap, 4096, 1000);
    ssize_t offset = 0;
    size_t size = 0;
    sp<IMemoryHeap> got = block->getMemory(&offset, &size);
    EXPECT_EQ(heap.get(), got.get());
    EXPECT_EQ(4096, offset);
    EXPECT_EQ(1000u, size);
    EXPECT_EQ(4096, block->offset());
    EXPECT_EQ(1000u, block->size());
    EXPECT_EQ(static_cast<char*>(heap->getBase()) + 4096, block->pointer());
    EXPECT_EQ(heap.get(), block->getMemory().get());
}

TEST(Memory, BlockOutsideItsHeapHasNoPointer)
{
    sp<MemoryHeapBase> heap = new MemoryHeapBase(4096);
    // A window may end exactly at the heap's end: offset 0 with size 4096, or offset 4096 with
    // size 0, both fit a 4096-byte heap.
    EXPECT_NE(nullptr, sp<IMemory>(new MemoryBase(heap, 0, 4096))->pointer());
    EXPECT_NE(nullptr, sp<IMemory>(new MemoryBase(heap, 4096, 0))->pointer());
    // Offset 1 with size 4096 overruns by one byte. 10 + SIZE_MAX wraps around, and the test
    // expects that to be refused rather than to pass as a small end.
    EXPECT_EQ(nullptr, sp<IMemory>(new MemoryBase(heap, 1, 4096))->pointer());
    EXPECT_EQ(nullptr, sp<IMemory>(new MemoryBase(heap, -1, 10))->pointer());
    EXPECT_EQ(nullptr, sp<IMemory>(new MemoryBase(heap, 8192, 0))->pointer());
    EXPECT_EQ(nullptr, sp<IMemory>(new MemoryBase(heap, 10, SIZE_MAX))->pointer());
    EXPECT_EQ(nullptr, sp<IMemory>(new MemoryBase(nullptr, 0, 10))->pointer());
}

TEST(Memory, BlockKeepsItsHeapAlive)
{
    sp<MemoryHeapBase> heap = new MemoryHeapBase(4096);
    // Only `heap` holds the heap here; the block then adds a second strong reference.
    EXPECT_EQ(1, heap->getStrongCount());
    sp<IMemory> block = new MemoryBase(heap, 0, 16);
    EXPECT_EQ(2, heap->getStrongCount());
    IMemoryHeap* raw = heap.get();
    // After this the block's reference alone keeps the heap alive, and the memset below shows the
    // mapping is still usable.
    heap.clear();
    EXPECT_EQ(1, raw->getStrongCount());
    memset(block->pointer(), 1, 16);
    sp<IMemoryHeap> again = block->getMemory();
    EXPECT_EQ(2, raw->getStrongCount());
    again.clear();
    // `again` has been cleared, so `block` is the block's only holder.
    EXPECT_EQ(1, block->getStrongCount());
}
