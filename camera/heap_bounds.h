#ifndef TAVRIN_CAMERA_HEAP_BOUNDS_H
#define TAVRIN_CAMERA_HEAP_BOUNDS_H

#include <binder/IMemory.h>

#include <stdint.h>

// Whether size bytes at offset lie inside the heap, so that a copy out of
// the legacy library's memory (a preview frame, a data block) reads only the
// heap's own bytes. A heap without memory holds nothing.
bool block_inside_heap(const android::sp<android::IMemoryHeap>& heap, uint64_t offset,
                       uint64_t size);

#endif
