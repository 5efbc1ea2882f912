#include "window_slot.h"

namespace tavrin {

namespace {

// version, numFds, numInts, then the one int.
alignas(native_handle_t) const int unknown_handle[] = {sizeof(native_handle_t), 0, 1, 0};

}  // namespace

buffer_handle_t unknown_buffer_handle()
{
    return reinterpret_cast<const native_handle_t*>(unknown_handle);
}

}  // namespace tavrin
