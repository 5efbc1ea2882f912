#ifndef TAVRIN_TESTS_ALLOCATING_OBJECT_H
#define TAVRIN_TESTS_ALLOCATING_OBJECT_H

#include <cstddef>

// A shared object of its own whose code makes each kind of allocation that
// the test programs' allocator watches, as a module's code would.
namespace allocating_object {

// An address inside the object, to watch it by.
const void* address_inside();

void* call_malloc(size_t size);
void* call_calloc(size_t count, size_t size);
void* call_realloc(void* block, size_t size);
void* call_new(size_t size);
void* call_new_array(size_t size);
void* call_new_nothrow(size_t size);
void* call_new_array_nothrow(size_t size);

}  // namespace allocating_object

#endif
