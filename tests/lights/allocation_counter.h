#ifndef TAVRIN_TESTS_LIGHTS_ALLOCATION_COUNTER_H
#define TAVRIN_TESTS_LIGHTS_ALLOCATION_COUNTER_H

// Heap allocations of the process, seen from this program's own malloc and
// calloc, which stand in front of the real ones (libc's, or the sanitizer's
// in a sanitizer build) for every library, modules loaded later included.
namespace allocations {

// Counts every allocation of the process while it lives (under a sanitizer
// through its allocation hook, which also sees operator new).
class Counting {
public:
    Counting();
    Counting(const Counting&) = delete;
    Counting& operator=(const Counting&) = delete;
    ~Counting();
    long count() const;
};

// Makes the next malloc or calloc called from the code of the loaded object
// that holds address (for a module: its HMI) return null. Only that object's
// calls are looked at, so the test's own allocations cannot take the failure.
void fail_next_from(const void* address);

}  // namespace allocations

#endif
