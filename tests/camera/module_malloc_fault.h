#ifndef TAVRIN_TESTS_CAMERA_MODULE_MALLOC_FAULT_H
#define TAVRIN_TESTS_CAMERA_MODULE_MALLOC_FAULT_H

// Allocation faults for a loaded module, without a test-only path in the
// module: this test program defines malloc and calloc itself, so every such
// allocation of the process passes through it on its way to the real one.
// Calls made from the code of the watched object are counted, and the chosen
// one fails.
namespace camera_test {

// Watches the loaded object that holds address (for a module: its HMI).
// fail_at is the 1-based number of the object's allocation that returns null
// from now on; 0 fails none and only counts.
void watch_mallocs_of(const void* address, int fail_at);
void stop_watching_mallocs();
// Allocations the watched object made since watching began, the failed one included.
int watched_mallocs();

}  // namespace camera_test

#endif
