#ifndef TAVRIN_TESTS_LOADED_OBJECT_H
#define TAVRIN_TESTS_LOADED_OBJECT_H

#include <cstdint>

namespace support {

// The span of the loaded segments of one shared object, so that a test's own
// allocator can tell the calls made from a module's code from all others.
struct LoadedObject {
    uintptr_t low = 0;
    uintptr_t high = 0;
    bool holds(uintptr_t address) const { return address >= low && address < high; }
};

// The object that holds address (for a module: its HMI); empty when none does.
LoadedObject loaded_object_of(const void* address);

}  // namespace support

#endif
