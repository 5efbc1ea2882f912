#include "allocation_counter.h"

#include <atomic>
#include <cstddef>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> counted{0};
std::atomic<bool> failing{false};

void note_allocation()
{
    if (counting.load(std::memory_order_relaxed))
        counted.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)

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

}  // namespace

bool allocations::can_fail()
{
    return false;
}

#else

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void __libc_free(void* block);

// Stands in front of libc's allocator for every library of the process,
// including modules loaded later (the program exports these).
void* malloc(size_t size)
{
    note_allocation();
    return failing.exchange(false) ? nullptr : __libc_malloc(size);
}

void* calloc(size_t count, size_t size)
{
    note_allocation();
    return failing.exchange(false) ? nullptr : __libc_calloc(count, size);
}

void* realloc(void* block, size_t size)
{
    note_allocation();
    return failing.exchange(false) ? nullptr : __libc_realloc(block, size);
}

void free(void* block)
{
    __libc_free(block);
}
}

bool allocations::can_fail()
{
    return true;
}

#endif

namespace allocations {

Counting::Counting()
{
    counted = 0;
    counting = true;
}

Counting::~Counting()
{
    counting = false;
}

long Counting::count() const
{
    return counted.load();
}

void fail_next()
{
    failing = true;
}

}  // namespace allocations
