#ifndef TAVRIN_WINDOW_SLOT_H
#define TAVRIN_WINDOW_SLOT_H

#include <tavrin/preview_window.h>

namespace tavrin {

// One buffer of the ring. `handle` is what the client is given a pointer
// to; it is the gralloc buffer, or an unknown handle when the window is told
// to hand those out.
struct PreviewWindow::Slot {
    buffer_handle_t handle = nullptr;
    buffer_handle_t buffer = nullptr;
    int width = 0;
    int height = 0;
    int format = 0;
    int stride = 0;
    bool dequeued = false;
};

// A handle that no gralloc module has handed out.
buffer_handle_t unknown_buffer_handle();

}  // namespace tavrin

#endif
