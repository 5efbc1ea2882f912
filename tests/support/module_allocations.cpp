#include <support/loaded_object.h>
#include <support/module_allocations.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

// Where allocations really go, named directly: looking them up with dlsym
// would itself allocate while the first allocation is under way. A sanitizer
// runtime, when the program has one, offers its allocator under these weak
// names; glibc's is the fallback.
extern "C" {
void* __interceptor_malloc(size_t size) __attribute__((weak));
void* __interceptor_calloc(size_t count, size_t size) __attribute__((weak));
void* __interceptor_realloc(void* block, size_t size) __attribute__((weak));
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                              void (*free_hook)(const volatile void*))
    __attribute__((weak));
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
}

namespace {

// Read by every allocation of the process, also those the sanitizer runtime
// makes at start-up before its shadow memory or its thread state exists:
// hence plain variables with atomic builtins, in functions the sanitizers
// leave alone.
bool counting;
long counted;
uintptr_t watched_low;
uintptr_t watched_high;
int failing_call;
int calls_seen;

// clang's no_sanitize("thread") still records function entry and exit, which
// needs the thread state; only its attribute below leaves a function bare.
#if defined(__has_attribute)
#if __has_attribute(disable_sanitizer_instrumentation)
#define NOT_SANITIZED \
    __attribute__((disable_sanitizer_instrumentation, no_sanitize("address", "undefined", "thread")))
#endif
#endif
#ifndef NOT_SANITIZED
#define NOT_SANITIZED __attribute__((no_sanitize("address", "undefined", "thread")))
#endif

NOT_SANITIZED void note_allocation()
{
    if (__atomic_load_n(&counting, __ATOMIC_RELAXED))
        __atomic_add_fetch(&counted, 1, __ATOMIC_RELAXED);
}

void on_malloc(const volatile void*, size_t)
{
    note_allocation();
}

// The runtime installs hooks only in pairs.
void on_free(const volatile void*) {}

// A sanitizer's allocator calls the hook for every block, operator new's
// included; without one, each entry point below counts its own calls.
const bool hooked = __sanitizer_install_malloc_and_free_hooks &&
                    __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free) != 0;

NOT_SANITIZED void note_unhooked_allocation()
{
    if (!hooked)
        note_allocation();
}

// True when this allocation, made from caller, is the one to fail.
NOT_SANITIZED bool fails_now(const void* caller)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(caller);
    if (address < __atomic_load_n(&watched_low, __ATOMIC_ACQUIRE) ||
        address >= __atomic_load_n(&watched_high, __ATOMIC_ACQUIRE))
        return false;
    return __atomic_add_fetch(&calls_seen, 1, __ATOMIC_ACQ_REL) ==
           __atomic_load_n(&failing_call, __ATOMIC_ACQUIRE);
}

NOT_SANITIZED void* real_malloc(size_t size)
{
    return __interceptor_malloc ? __interceptor_malloc(size) : __libc_malloc(size);
}

}  // namespace

extern "C" NOT_SANITIZED void* malloc(size_t size)
{
    if (fails_now(__builtin_return_address(0)))
        return nullptr;
    note_unhooked_allocation();
    return real_malloc(size);
}

extern "C" NOT_SANITIZED void* calloc(size_t count, size_t size)
{
    if (fails_now(__builtin_return_address(0)))
        return nullptr;
    note_unhooked_allocation();
    return __interceptor_calloc ? __interceptor_calloc(count, size) : __libc_calloc(count, size);
}

// realloc to size 0 frees the block: no allocation to count or fail.
extern "C" NOT_SANITIZED void* realloc(void* block, size_t size)
{
    if (!block || size != 0) {
        if (fails_now(__builtin_return_address(0)))
            return nullptr;
        note_unhooked_allocation();
    }
    return __interceptor_realloc ? __interceptor_realloc(block, size) : __libc_realloc(block, size);
}

// clang links ThreadSanitizer's runtime into the program itself, with an
// operator new and delete of its own that the program cannot replace.
#if defined(__clang__) && defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define RUNTIME_OWNS_OPERATOR_NEW 1
#endif
#endif

#ifndef RUNTIME_OWNS_OPERATOR_NEW

namespace {

// Null for the call to fail, as for memory that ran out. A size of 0 still
// gets a block of its own, as from operator new.
NOT_SANITIZED void* new_block(const void* caller, size_t size)
{
    if (fails_now(caller))
        return nullptr;
    note_unhooked_allocation();
    return real_malloc(size ? size : 1);
}

}  // namespace

// Blocks of operator new are malloc's, so every non-aligned delete hands them
// back to free, the sanitizer's own included.
NOT_SANITIZED void* operator new(size_t size)
{
    if (void* block = new_block(__builtin_return_address(0), size))
        return block;
    throw std::bad_alloc();
}

NOT_SANITIZED void* operator new[](size_t size)
{
    if (void* block = new_block(__builtin_return_address(0), size))
        return block;
    throw std::bad_alloc();
}

NOT_SANITIZED void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return new_block(__builtin_return_address(0), size);
}

NOT_SANITIZED void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return new_block(__builtin_return_address(0), size);
}

void operator delete(void* block) noexcept
{
    free(block);
}

void operator delete[](void* block) noexcept
{
    free(block);
}

void operator delete(void* block, size_t) noexcept
{
    free(block);
}

void operator delete[](void* block, size_t) noexcept
{
    free(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    free(block);
}

#endif

namespace support {

AllocationCount::AllocationCount()
{
    __atomic_store_n(&counted, 0, __ATOMIC_RELAXED);
    __atomic_store_n(&counting, true, __ATOMIC_RELEASE);
}

AllocationCount::~AllocationCount()
{
    __atomic_store_n(&counting, false, __ATOMIC_RELEASE);
}

long AllocationCount::count() const
{
    return __atomic_load_n(&counted, __ATOMIC_ACQUIRE);
}

void watch_allocations_of(const void* address, int fail_at)
{
    LoadedObject range = loaded_object_of(address);
    __atomic_store_n(&calls_seen, 0, __ATOMIC_RELEASE);
    __atomic_store_n(&failing_call, fail_at, __ATOMIC_RELEASE);
    __atomic_store_n(&watched_low, range.low, __ATOMIC_RELEASE);
    __atomic_store_n(&watched_high, range.high, __ATOMIC_RELEASE);
}

void stop_watching_allocations()
{
    __atomic_store_n(&watched_low, 0, __ATOMIC_RELEASE);
    __atomic_store_n(&watched_high, 0, __ATOMIC_RELEASE);
    __atomic_store_n(&failing_call, 0, __ATOMIC_RELEASE);
}

int watched_allocations()
{
    return __atomic_load_n(&calls_seen, __ATOMIC_ACQUIRE);
}

bool watches_operator_new()
{
#ifdef RUNTIME_OWNS_OPERATOR_NEW
    return false;
#else
    return true;
#endif
}

bool watched_allocation_failed()
{
    int failing = __atomic_load_n(&failing_call, __ATOMIC_ACQUIRE);
    return failing > 0 && watched_allocations() >= failing;
}

}  // namespace support
