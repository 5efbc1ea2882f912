#include "module_malloc_fault.h"

#include <support/loaded_object.h>

#include <cstdint>
#include <cstdlib>

namespace {

// Read by every allocation of the process, also those the sanitizer runtime's
// own start-up makes before its shadow memory or thread state exists: hence
// plain variables with atomic builtins, in functions the sanitizers leave alone.
uintptr_t watched_low;
uintptr_t watched_high;
int failing_call;
int calls_seen;

#define NOT_SANITIZED __attribute__((no_sanitize("address", "undefined", "thread")))

}  // namespace

// Where allocations really go. Looking the next malloc up with dlsym would
// itself allocate while the first allocation is under way, so the
// allocators are named directly: the sanitizer runtime's when the program is
// built with it, glibc's otherwise.
extern "C" void* __interceptor_malloc(size_t size) __attribute__((weak));
extern "C" void* __interceptor_calloc(size_t count, size_t size) __attribute__((weak));
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);

namespace {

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

}  // namespace

extern "C" NOT_SANITIZED void* malloc(size_t size)
{
    if (fails_now(__builtin_return_address(0)))
        return nullptr;
    return __interceptor_malloc ? __interceptor_malloc(size) : __libc_malloc(size);
}

extern "C" NOT_SANITIZED void* calloc(size_t count, size_t size)
{
    if (fails_now(__builtin_return_address(0)))
        return nullptr;
    return __interceptor_calloc ? __interceptor_calloc(count, size) : __libc_calloc(count, size);
}

namespace camera_test {

void watch_mallocs_of(const void* address, int fail_at)
{
    support::LoadedObject range = support::loaded_object_of(address);
    __atomic_store_n(&calls_seen, 0, __ATOMIC_RELEASE);
    __atomic_store_n(&failing_call, fail_at, __ATOMIC_RELEASE);
    __atomic_store_n(&watched_low, range.low, __ATOMIC_RELEASE);
    __atomic_store_n(&watched_high, range.high, __ATOMIC_RELEASE);
}

void stop_watching_mallocs()
{
    __atomic_store_n(&watched_low, 0, __ATOMIC_RELEASE);
    __atomic_store_n(&watched_high, 0, __ATOMIC_RELEASE);
    __atomic_store_n(&failing_call, 0, __ATOMIC_RELEASE);
}

int watched_mallocs()
{
    return __atomic_load_n(&calls_seen, __ATOMIC_ACQUIRE);
}

}  // namespace camera_test
