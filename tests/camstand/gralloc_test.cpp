/*
 * Exercises the gralloc module found by hw_get_module. The fixture loads it and opens its
 * allocation device, and each test allocates buffers, locks them for CPU access and frees them.
 * Tests cover the module and device records, buffer sizes per format, and frame bytes kept across
 * two locks. They also cover refusals with -EINVAL or -EBUSY for bad arguments, rectangles outside
 * the buffer, forged or freed handles, and freeing a locked buffer. The last test points the
 * module search at an empty directory.
 */
#include <hardware/gralloc.h>

#include <gtest/gtest.h>
#include <host/temp_dir.h>

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

namespace {

// The default format for alloc; at 800x480 its buffer holds 576000 bytes, 1.5 bytes per pixel.
const int kYCrCb420SemiPlanar = 17;

class Gralloc : public ::testing::Test {
protected:
    void SetUp() override
    {
        const hw_module_t* module = nullptr;
        ASSERT_EQ(0, hw_get_module(GRALLOC_HARDWARE_MODULE_ID, &module));
        gralloc = reinterpret_cast<const gralloc_module_t*>(module);
        ASSERT_EQ(0, gralloc_open(module, &device));
    }
    void TearDown() override
    {
        // A failed ASSERT in SetUp can leave device null, so only an opened device is closed.
        if (device) {
            EXPECT_EQ(0, gralloc_close(device));
        }
    }

    buffer_handle_t alloc(int w, int h, int format = kYCrCb420SemiPlanar)
    {
        buffer_handle_t handle = nullptr;
        int stride = 0;
        EXPECT_EQ(0, device->alloc(device, w, h, format, GRALLOC_USAGE_SW_WRITE_OFTEN, &handle, &stride));
        // These allocations expect no row padding: the stride, in pixels, equals the width.
        EXPECT_EQ(w, stride);
        return handle;
    }

    const gralloc_module_t* gralloc = nullptr;
    alloc_device_t* device = nullptr;
};

}  // namespace

TEST_F(Gralloc, ModuleAndDeviceCarryThePlatformRecords)
{
    EXPECT_EQ(static_cast<uint32_t>(HARDWARE_MODULE_TAG), gralloc->common.tag);
    EXPECT_STREQ("gralloc", gralloc->common.id);
    EXPECT_NE(nullptr, gralloc->common.dso);
    EXPECT_EQ(static_cast<uint32_t>(HARDWARE_DEVICE_TAG), device->common.tag);
    // The device points back at the module's own common record.
    EXPECT_EQ(&gralloc->common, device->common.module);
    EXPECT_EQ(0xF0, GRALLOC_USAGE_SW_WRITE_MASK);
    // 0xF0 is the software-write mask, and SW_WRITE_OFTEN must lie inside it; later tests pass
    // 0xF0 as the lock usage.
    EXPECT_EQ(GRALLOC_USAGE_SW_WRITE_OFTEN, GRALLOC_USAGE_SW_WRITE_OFTEN & 0xF0);
}

TEST_F(Gralloc, OnlyTheGpuDeviceOpens)
{
    hw_device_t* other = nullptr;
    // Only the GPU device name opens, and a refused open leaves the out pointer null.
    EXPECT_EQ(-EINVAL, gralloc->common.methods->open(&gralloc->common, "fb0", &other));
    EXPECT_EQ(nullptr, other);
    EXPECT_EQ(-EINVAL, gralloc->common.methods->open(&gralloc->common, nullptr, &other));
}

TEST_F(Gralloc, LockGivesTheWholeBufferOfAPreviewFrame)
{
    buffer_handle_t handle = alloc(800, 480);
    ASSERT_NE(nullptr, handle);
    // The handle carries no file descriptors, only ints.
    EXPECT_EQ(0, handle->numFds);
    EXPECT_GT(handle->numInts, 0);
    EXPECT_EQ(0, gralloc->registerBuffer(gralloc, handle));

    void* vaddr = nullptr;
    ASSERT_EQ(0, gralloc->lock(gralloc, handle, 0xF0, 0, 0, 800, 480, &vaddr));
    ASSERT_NE(nullptr, vaddr);
    // One 800x480 frame: 384000 luma plus 192000 chroma bytes. The i*7 pattern, cut to a byte,
    // makes a shifted or partial copy show up in memcmp.
    std::vector<uint8_t> frame(576000);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<uint8_t>(i * 7);
    memcpy(vaddr, frame.data(), frame.size());
    EXPECT_EQ(0, gralloc->unlock(gralloc, handle));

    void* again = nullptr;
    ASSERT_EQ(0, gralloc->lock(gralloc, handle, GRALLOC_USAGE_SW_READ_OFTEN, 0, 0, 800, 480, &again));
    // Locking again for reading gives the same address and the bytes written under the first lock,
    // so the memory lasts between locks.
    EXPECT_EQ(vaddr, again);
    EXPECT_EQ(0, memcmp(frame.data(), again, frame.size()));
    EXPECT_EQ(0, gralloc->unlock(gralloc, handle));
    EXPECT_EQ(0, gralloc->unregisterBuffer(gralloc, handle));
    EXPECT_EQ(0, device->free(device, handle));
}

TEST_F(Gralloc, BuffersAreSizedByFormat)
{
    struct Case {
        int w, h, format;
        size_t bytes;
    } cases[] = {{640, 480, 17, 460800}, {3, 3, 17, 17}, {4, 2, 4, 16}, {2, 2, 1, 16}, {5, 1, 3, 15}};
    for (const Case& c : cases) {
        buffer_handle_t handle = alloc(c.w, c.h, c.format);
        void* vaddr = nullptr;
        ASSERT_EQ(0, gralloc->lock(gralloc, handle, 0xF0, 0, 0, c.w, c.h, &vaddr));
        memset(vaddr, 0x5A, c.bytes);  // the sanitizer build catches a short buffer
        EXPECT_EQ(0, gralloc->unlock(gralloc, handle));
        EXPECT_EQ(0, device->free(device, handle));
    }
}

TEST_F(Gralloc, BadAllocationsAreRefused)
{
    buffer_handle_t handle = nullptr;
    int stride = -1;
    // An unknown format, zero width, negative height and a null handle pointer are each refused,
    // and the outputs keep their starting values.
    EXPECT_EQ(-EINVAL, device->alloc(device, 800, 480, 99, 0, &handle, &stride));
    EXPECT_EQ(-EINVAL, device->alloc(device, 0, 480, 17, 0, &handle, &stride));
    EXPECT_EQ(-EINVAL, device->alloc(device, 800, -1, 17, 0, &handle, &stride));
    EXPECT_EQ(-EINVAL, device->alloc(device, 800, 480, 17, 0, nullptr, &stride));
    EXPECT_EQ(nullptr, handle);
    EXPECT_EQ(-1, stride);
}

TEST_F(Gralloc, LocksOutsideTheBufferAreRefused)
{
    buffer_handle_t handle = alloc(640, 480);
    void* vaddr = nullptr;
    // In a 640x480 buffer these are all refused: a too-wide rectangle, a full-size one moved by
    // one pixel either way, a negative left or width, and a left plus width that would overflow
    // int. A null address pointer is refused too.
    EXPECT_EQ(-EINVAL, gralloc->lock(gralloc, handle, 0xF0, 0, 0, 800, 480, &vaddr));
    EXPECT_EQ(-EINVAL, gralloc->lock(gralloc, handle, 0xF0, 1, 0, 640, 480, &vaddr));
    EXPECT_EQ(-EINVAL, gralloc->lock(gralloc, handle, 0xF0, 0, 1, 640, 480, &vaddr));
    EXPECT_EQ(-EINVAL, gralloc->lock(gralloc, handle, 0xF0, -1, 0, 10, 10, &vaddr));
    EXPECT_EQ(-EINVAL, gralloc->lock(gralloc, handle, 0xF0, 0, 0, -1, 10, &vaddr));
    EXPECT_EQ(-EINVAL, gralloc->lock(gralloc, handle, 0xF0, 0x7FFFFFFF, 0, 0x7FFFFFFF, 1, &vaddr));
    EXPECT_EQ(-EINVAL, gralloc->lock(gralloc, handle, 0xF0, 0, 0, 640, 480, nullptr));
    // No refused lock writes the address.
    EXPECT_EQ(nullptr, vaddr);
    // A rectangle wholly inside the buffer locks.
    EXPECT_EQ(0, gralloc->lock(gralloc, handle, 0xF0, 10, 20, 100, 100, &vaddr));
    EXPECT_NE(nullptr, vaddr);
    EXPECT_EQ(0, gralloc->unlock(gralloc, handle));
    EXPECT_EQ(0, device->free(device, handle));
}

TEST_F(Gralloc, UnknownAndStaleHandlesAreRefused)
{
    buffer_handle_t handle = alloc(16, 16);
    void* vaddr = nullptr;
    EXPECT_EQ(-EINVAL, gralloc->lock(gralloc, nullptr, 0xF0, 0, 0, 1, 1, &vaddr));
    // Laid out as a native_handle_t header: version is the struct size, there are no fds and five
    // ints. It looks well formed but was never allocated, so lock, register and free refuse it.
    int forged[8] = {static_cast<int>(sizeof(native_handle_t)), 0, 5};
    auto forged_handle = reinterpret_cast<buffer_handle_t>(forged);
    EXPECT_EQ(-EINVAL, gralloc->lock(gralloc, forged_handle, 0xF0, 0, 0, 1, 1, &vaddr));
    EXPECT_EQ(-EINVAL, gralloc->registerBuffer(gralloc, forged_handle));
    EXPECT_EQ(-EINVAL, device->free(device, forged_handle));
    // Unlocking a buffer that is not locked is refused.
    EXPECT_EQ(-EINVAL, gralloc->unlock(gralloc, handle));

    ASSERT_EQ(0, gralloc->lock(gralloc, handle, 0xF0, 0, 0, 16, 16, &vaddr));
    // A locked buffer cannot be freed. After unlock it can be freed once, and the freed handle is
    // then unknown to lock and unlock.
    EXPECT_EQ(-EBUSY, device->free(device, handle));
    EXPECT_EQ(0, gralloc->unlock(gralloc, handle));
    EXPECT_EQ(0, device->free(device, handle));
    EXPECT_EQ(-EINVAL, device->free(device, handle));
    EXPECT_EQ(-EINVAL, gralloc->lock(gralloc, handle, 0xF0, 0, 0, 1, 1, &vaddr));
    EXPECT_EQ(-EINVAL, gralloc->unlock(gralloc, handle));
    // Operation 0 of perform is refused.
    EXPECT_EQ(-EINVAL, gralloc->perform(gralloc, 0));
}

TEST(GrallocLoading, MissingModuleIsReported)
{
    host::TempDir empty;
    // Points the module search at an empty directory; the variable stays set for the rest of this
    // process.
    ASSERT_EQ(0, setenv("ANDROID_HAL_PATH", empty.path().c_str(), 1));
    const hw_module_t* module = nullptr;
    // A module that cannot be found gives -ENOENT and leaves the out pointer null.
    EXPECT_EQ(-ENOENT, hw_get_module(GRALLOC_HARDWARE_MODULE_ID, &module));
    EXPECT_EQ(nullptr, module);
}
