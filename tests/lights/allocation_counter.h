#ifndef TAVRIN_TESTS_LIGHTS_ALLOCATION_COUNTER_H
#define TAVRIN_TESTS_LIGHTS_ALLOCATION_COUNTER_H

// Heap allocations of the whole process, counted while a Counting lives. In
// the plain build the program's own malloc family stands in front of libc's;
// under AddressSanitizer, whose allocator cannot be replaced, the sanitizer's
// allocation hook counts instead.
namespace allocations {

class Counting {
public:
    Counting();
    Counting(const Counting&) = delete;
    Counting& operator=(const Counting&) = delete;
    ~Counting();
    long count() const;
};

// Whether the next allocation can be made to fail (not under the sanitizer).
bool can_fail();
// Makes the next allocation of the process return null.
void fail_next();

}  // namespace allocations

#endif
