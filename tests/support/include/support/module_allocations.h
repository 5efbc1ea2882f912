#ifndef TAVRIN_TESTS_MODULE_ALLOCATIONS_H
#define TAVRIN_TESTS_MODULE_ALLOCATIONS_H

// Heap allocations of the process counted, and those of one loaded object
// (a module) counted and made to fail, without a test-only path in the module.
//
// A program that links tavrin_module_allocations defines malloc, calloc,
// realloc and the operator new and delete family itself, in front of the real
// allocator (libc's, or the sanitizer runtime's in a sanitizer build), so that
// every library of the process, modules loaded later included, allocates
// through it. The program must export its symbols (CMake ENABLE_EXPORTS) for a
// module loaded with dlopen to bind to these definitions. Keep such a program
// to the tests that need it: its operator new and delete are malloc and free
// underneath, so a sanitizer no longer tells a new from a malloc there.
//
// A call counts as the object's own when it is made from the object's code,
// inline code of headers included; allocations that a library makes on the
// object's behalf (strdup, a platform class's own members) do not, nor does
// a call the compiler turned into a tail call (return malloc(n);), which
// comes back to the object's caller. The aligned forms of operator new are
// neither counted nor failed.
namespace support {

// Counts every allocation of the process while it lives; one at a time.
class AllocationCount {
public:
    AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;
    ~AllocationCount();
    long count() const;
};

// Watches the loaded object that holds address (for a module: its HMI). From
// now on, the calls that its code makes to malloc, calloc, realloc (but for
// realloc to size 0, which frees) and operator new and new[] (plain and
// nothrow) are counted, and the fail_at-th of them, counted from 1, fails as
// the real one does when memory runs out: malloc, calloc, realloc (the block
// left as it was) and the nothrow new return null, the plain new and new[]
// throw std::bad_alloc. Later calls go through again. fail_at 0 fails none.
void watch_allocations_of(const void* address, int fail_at);
void stop_watching_allocations();

// Whether operator new and new[] are watched: not under clang's
// ThreadSanitizer, whose runtime, linked into the program, brings its own.
bool watches_operator_new();

// Calls counted since watching began, the failed one included.
int watched_allocations();

// Whether the chosen call has failed yet, for telling which operation took it.
bool watched_allocation_failed();

}  // namespace support

#endif
