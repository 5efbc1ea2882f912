/*
 * Tests a block against its heap by comparing size with the room left after offset, so offset plus
 * size never wraps.
 */
#include "heap_bounds.h"

bool block_inside_heap(const android::sp<android::IMemoryHeap>& heap, uint64_t offset,
                       uint64_t size)
{
    if (heap == nullptr || !heap->getBase())
        return false;
    const uint64_t heap_size = heap->getSize();
    return offset <= heap_size && size <= heap_size - offset;
}
