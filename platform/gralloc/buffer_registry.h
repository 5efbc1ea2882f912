#ifndef TAVRIN_GRALLOC_BUFFER_REGISTRY_H
#define TAVRIN_GRALLOC_BUFFER_REGISTRY_H

#include <cutils/native_handle.h>

#include <stdint.h>

namespace gralloc {

// Every buffer the module has handed out, keyed by its handle. A handle is
// looked up before it is read, so a stale or foreign handle is refused
// without being touched. All functions return 0 or a negated errno value
// and may be called from any thread.
int allocate_buffer(int width, int height, int format, buffer_handle_t* handle);
int free_buffer(buffer_handle_t handle);
int check_buffer(buffer_handle_t handle);
int lock_buffer(buffer_handle_t handle, int left, int top, int width, int height, void** vaddr);
int unlock_buffer(buffer_handle_t handle);

}  // namespace gralloc

#endif
