#ifndef TAVRIN_GRALLOC_ALLOC_DEVICE_H
#define TAVRIN_GRALLOC_ALLOC_DEVICE_H

#include <hardware/gralloc.h>

namespace gralloc {

// Opens the allocation device of the module; 0 or a negated errno value.
int open_alloc_device(const hw_module_t* module, hw_device_t** device);

}  // namespace gralloc

#endif
