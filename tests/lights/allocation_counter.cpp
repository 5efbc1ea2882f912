#include "allocation_counter.h"

#include <support/loaded_object.h>

#include <cstddef>
#include <cstdint>

namespace {

// Read by every allocation of the process, also those the sanitizer runtime
// makes at start-up before its shadow memory or its thread state exists:
// hence plain variables with atomic builtins, in functions the sanitizers
// leave alone.
bool counting;
long counted;
uintptr_t failing_low;
uintptr_t failing_high;

#define NOT_SANITIZED __attribute__((no_sanitize("address", "undefined", "thread")))

NOT_SANITIZED void note_allocation()
{
    if (__atomic_load_n(&counting, __ATOMIC_RELAXED))
        __atomic_add_fetch(&counted, 1, __ATOMIC_RELAXED);
}

// True once, for the first allocation called from the watched object.
NOT_SANITIZED bool fails_now(const void* caller)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(caller);
    if (address < __atomic_load_n(&failing_low, __ATOMIC_ACQUIRE) ||
        address >= __atomic_load_n(&failing_high, __ATOMIC_ACQUIRE))
        return false;
    return __atomic_exchange_n(&failing_high, 0, __ATOMIC_ACQ_REL) > address;
}

}  // namespace

// Where allocations really go, named directly: looking them up with dlsym
// would itself allocate while the first allocation is under way.
extern "C" {
void* __interceptor_malloc(size_t size) __attribute__((weak));
void* __interceptor_calloc(size_t count, size_t size) __attribute__((weak));
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
}

// A sanitizer's allocator owns every block, so glibc's realloc must not see
// them; the sanitizer counts through its hook instead.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));

namespace {

void on_malloc(const volatile void*, size_t)
{
    note_allocation();
}

// The sanitizer installs hooks only in pairs.
void on_free(const volatile void*) {}

const int hooks_installed = __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);

// The hook counts every allocation; counting here as well would count twice.
void note_plain_allocation() {}

}  // namespace

#else

namespace {

NOT_SANITIZED void note_plain_allocation()
{
    note_allocation();
}

}  // namespace

extern "C" void* realloc(void* block, size_t size)
{
    note_plain_allocation();
    return __libc_realloc(block, size);
}

#endif

extern "C" NOT_SANITIZED void* malloc(size_t size)
{
    if (fails_now(__builtin_return_address(0)))
        return nullptr;
    note_plain_allocation();
    return __interceptor_malloc ? __interceptor_malloc(size) : __libc_malloc(size);
}

extern "C" NOT_SANITIZED void* calloc(size_t count, size_t size)
{
    if (fails_now(__builtin_return_address(0)))
        return nullptr;
    note_plain_allocation();
    return __interceptor_calloc ? __interceptor_calloc(count, size) : __libc_calloc(count, size);
}

namespace allocations {

Counting::Counting()
{
    __atomic_store_n(&counted, 0, __ATOMIC_RELAXED);
    __atomic_store_n(&counting, true, __ATOMIC_RELEASE);
}

Counting::~Counting()
{
    __atomic_store_n(&counting, false, __ATOMIC_RELEASE);
}

long Counting::count() const
{
    return __atomic_load_n(&counted, __ATOMIC_ACQUIRE);
}

void fail_next_from(const void* address)
{
    support::LoadedObject range = support::loaded_object_of(address);
    __atomic_store_n(&failing_low, range.low, __ATOMIC_RELEASE);
    __atomic_store_n(&failing_high, range.high, __ATOMIC_RELEASE);
}

}  // namespace allocations
