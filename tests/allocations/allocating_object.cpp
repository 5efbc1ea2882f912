/*
 * Gives every allocation call a body inside this object's own code, so allocations can be told
 * apart by the code they come from. address_inside returns the address of a constant that lies in
 * the same object.
 */
#include "allocating_object.h"

#include <cstdlib>
#include <new>

namespace allocating_object {

namespace {

// Only the address matters, not the value: it is a point inside this object's image.
const char inside = 0;

}  // namespace

const void* address_inside()
{
    return &inside;
}

void* call_malloc(size_t size)
{
    return std::malloc(size);
}

void* call_calloc(size_t count, size_t size)
{
    return std::calloc(count, size);
}

void* call_realloc(void* block, size_t size)
{
    return std::realloc(block, size);
}

void* call_new(size_t size)
{
    // The plain forms report failure by throwing std::bad_alloc, and the nothrow forms below
    // return null instead.
    return ::operator new(size);
}

void* call_new_array(size_t size)
{
    return ::operator new[](size);
}

void* call_new_nothrow(size_t size)
{
    return ::operator new(size, std::nothrow);
}

void* call_new_array_nothrow(size_t size)
{
    return ::operator new[](size, std::nothrow);
}

}  // namespace allocating_object
