/*
 * Keeps every buffer in one map from its handle to its host bytes, guarded by a single mutex.
 * allocate_buffer sizes the bytes with frame_bytes, makes a handle holding a fresh id and the
 * image's shape, and stores both. lock_buffer and unlock_buffer count users, and free_buffer
 * refuses a buffer while that count is above zero. Handles are looked up by address, so one the
 * map lacks is refused without reading it.
 */
#include "buffer_registry.h"

#include "pixel_format.h"

#include <errno.h>
#include <stdlib.h>

#include <map>
#include <memory>
#include <mutex>
#include <new>

namespace gralloc {

namespace {

// The ints of a handle: what the host memory behind it is.
enum HandleInt { kMagic, kId, kWidth, kHeight, kFormat, kHandleInts };
const int kHandleMagic = 0x48425546;  // "HBUF"

struct HandleFree {
    void operator()(native_handle_t* handle) const { free(handle); }
};

struct Buffer {
    std::unique_ptr<native_handle_t, HandleFree> handle;
    std::unique_ptr<uint8_t[]> bytes;
    int width;
    int height;
    // Number of lock_buffer calls not yet matched by unlock_buffer; free_buffer succeeds only when
    // this is 0.
    int locks;
};

std::mutex registry_lock;
std::map<buffer_handle_t, Buffer> buffers;
// Read and advanced only under registry_lock, and only after a handle has been made, so a failed
// allocation uses no id.
int next_id = 1;

native_handle_t* make_handle(int id, int width, int height, int format)
{
    // calloc zeroes the block, and HandleFree releases it with free, which matches how it was
    // allocated.
    auto* handle = static_cast<native_handle_t*>(
        calloc(1, sizeof(native_handle_t) + kHandleInts * sizeof(int)));
    if (!handle)
        return nullptr;
    handle->version = sizeof(native_handle_t);
    handle->numFds = 0;
    handle->numInts = kHandleInts;
    handle->data[kMagic] = kHandleMagic;
    handle->data[kId] = id;
    handle->data[kWidth] = width;
    handle->data[kHeight] = height;
    handle->data[kFormat] = format;
    return handle;
}

Buffer* find_locked(buffer_handle_t handle)
{
    auto it = buffers.find(handle);
    return it == buffers.end() ? nullptr : &it->second;
}

bool rect_inside(const Buffer& buffer, int left, int top, int width, int height)
{
    // The sums are widened to 64 bits so that left = INT_MAX with width = 1 cannot wrap around.
    // For a 640-wide buffer, left 600 with width 40 passes and width 41 fails.
    return left >= 0 && top >= 0 && width >= 0 && height >= 0 &&
           int64_t{left} + width <= buffer.width && int64_t{top} + height <= buffer.height;
}

}  // namespace

int allocate_buffer(int width, int height, int format, buffer_handle_t* handle)
{
    int64_t size = frame_bytes(width, height, format);
    if (size < 0 || !handle)
        return -EINVAL;
    // A negative size covers unknown formats and non-positive dimensions. The bytes are
    // zero-filled and allocated before the lock is taken, so other threads are not held up
    // meanwhile.
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size]());
    if (!bytes)
        return -ENOMEM;
    std::lock_guard<std::mutex> guard(registry_lock);
    std::unique_ptr<native_handle_t, HandleFree> made(make_handle(next_id, width, height, format));
    if (!made)
        return -ENOMEM;
    ++next_id;
    buffer_handle_t key = made.get();
    // The key is the handle's own address; it stays valid because the Buffer owns the handle until
    // erase.
    buffers.emplace(key, Buffer{std::move(made), std::move(bytes), width, height, 0});
    *handle = key;
    return 0;
}

int free_buffer(buffer_handle_t handle)
{
    std::lock_guard<std::mutex> guard(registry_lock);
    Buffer* buffer = find_locked(handle);
    if (!buffer)
        return -EINVAL;
    // Returns -EBUSY while any lock is held, so memory handed out by lock_buffer is not freed
    // under its user.
    if (buffer->locks > 0)
        return -EBUSY;
    buffers.erase(handle);
    return 0;
}

int check_buffer(buffer_handle_t handle)
{
    std::lock_guard<std::mutex> guard(registry_lock);
    return find_locked(handle) ? 0 : -EINVAL;
}

int lock_buffer(buffer_handle_t handle, int left, int top, int width, int height, void** vaddr)
{
    if (!vaddr)
        return -EINVAL;
    std::lock_guard<std::mutex> guard(registry_lock);
    Buffer* buffer = find_locked(handle);
    if (!buffer || !rect_inside(*buffer, left, top, width, height))
        return -EINVAL;
    // Each success must be matched by unlock_buffer before free_buffer can work. The address
    // returned is the start of the whole buffer, not the corner of the requested rectangle.
    ++buffer->locks;
    *vaddr = buffer->bytes.get();
    return 0;
}

int unlock_buffer(buffer_handle_t handle)
{
    std::lock_guard<std::mutex> guard(registry_lock);
    Buffer* buffer = find_locked(handle);
    // Unlocking a buffer that holds no lock is refused, which keeps the count from going below
    // zero.
    if (!buffer || buffer->locks == 0)
        return -EINVAL;
    --buffer->locks;
    return 0;
}

}  // namespace gralloc
