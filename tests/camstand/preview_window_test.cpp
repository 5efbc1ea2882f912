/*
 * Tests PreviewWindow, a preview window that serves a preview_stream_ops table the way the camera
 * module uses one. The fixture takes the window's ops and the gralloc module. configure sets
 * buffer count, usage and geometry, and show_frame goes through dequeue, lock, fill, unlock and
 * enqueue. The window logs each op with its arguments and result, and tracks buffers handed out
 * but not returned. It keeps a slot, size and checksum for every queued frame, but keeps bytes
 * only for the newest few. Each op can be told to fail until it is told to succeed again.
 */
#include <tavrin/preview_window.h>

#include <gtest/gtest.h>

#include <errno.h>
#include <string.h>

#include <thread>

namespace tavrin {

// gtest uses this to print a WindowCall as "name(args) = result" in failure messages instead of
// raw bytes.
void PrintTo(const WindowCall& call, std::ostream* out)
{
    *out << window_op_name(call.op) << "(";
    for (size_t i = 0; i < call.args.size(); ++i)
        *out << (i ? ", " : "") << call.args[i];
    *out << ") = " << call.result;
}

}  // namespace tavrin

using tavrin::PreviewWindow;
using tavrin::WindowCall;
using tavrin::WindowOp;

namespace {

// The format passed to set_buffers_geometry throughout; the window reports it back as format() 17
// and refuses other values such as 1234.
const int kYCrCb420SemiPlanar = 17;

class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A window that failed to set itself up has no usable ops, so every test stops here.
        ASSERT_EQ(0, window.init_status());
        ops = window.ops();
        const hw_module_t* module = nullptr;
        ASSERT_EQ(0, hw_get_module(GRALLOC_HARDWARE_MODULE_ID, &module));
        // Buffers are locked through gralloc, as the camera module does, to reach their bytes.
        gralloc = reinterpret_cast<const gralloc_module_t*>(module);
    }

    void configure(int count, int w, int h)
    {
        ASSERT_EQ(0, ops->set_buffer_count(ops, count));
        // show_frame locks with the same usage bits, 0xF0.
        ASSERT_EQ(0, ops->set_usage(ops, 0xF0));
        ASSERT_EQ(0, ops->set_buffers_geometry(ops, w, h, kYCrCb420SemiPlanar));
    }

    // What the camera module does for one frame, with the frame filled with
    // one byte value.
    int show_frame(uint8_t fill, size_t size)
    {
        buffer_handle_t* buffer = nullptr;
        int stride = 0;
        int status = ops->dequeue_buffer(ops, &buffer, &stride);
        if (status != 0)
            return status;
        void* vaddr = nullptr;
        // On a failed dequeue or lock, the early return leaves any dequeued buffer out, so
        // outstanding() stays raised.
        status = gralloc->lock(gralloc, *buffer, 0xF0, 0, 0, window.width(), window.height(), &vaddr);
        if (status != 0)
            return status;
        // The size is one NV21-sized frame: width × height × 3 / 2. For example 800×480 gives
        // 576000, 640×480 gives 460800, 64×64 gives 6144, 32×32 gives 1536 and 16×16 gives 384.
        memset(vaddr, fill, size);
        gralloc->unlock(gralloc, *buffer);
        return ops->enqueue_buffer(ops, buffer);
    }

    PreviewWindow window;
    preview_stream_ops* ops = nullptr;
    const gralloc_module_t* gralloc = nullptr;
};

}  // namespace

TEST_F(Window, RecoveredFromItsOps)
{
    // The window can be recovered from its ops pointer, and a null ops pointer gives null.
    EXPECT_EQ(&window, PreviewWindow::from(ops));
    EXPECT_EQ(nullptr, PreviewWindow::from(nullptr));
}

TEST_F(Window, RecordsASetupWithItsArguments)
{
    // The value set here is what get_min_undequeued_buffer_count reports.
    window.set_min_undequeued(5);
    int count = -1;
    EXPECT_EQ(0, ops->get_min_undequeued_buffer_count(ops, &count));
    EXPECT_EQ(5, count);
    configure(4, 800, 480);
    EXPECT_EQ(0, ops->set_crop(ops, 0, 0, 800, 480));
    EXPECT_EQ(0, ops->set_swap_interval(ops, 1));
    // The log keeps calls in order, with the get included and each call's arguments and result.
    std::vector<WindowCall> expected = {
        {WindowOp::GetMinUndequeuedBufferCount, {}, 0},
        {WindowOp::SetBufferCount, {4}, 0},
        {WindowOp::SetUsage, {0xF0}, 0},
        {WindowOp::SetBuffersGeometry, {800, 480, 17}, 0},
        {WindowOp::SetCrop, {0, 0, 800, 480}, 0},
        {WindowOp::SetSwapInterval, {1}, 0},
    };
    EXPECT_EQ(expected, window.calls());
    EXPECT_EQ(4, window.buffer_count());
    EXPECT_EQ(800, window.width());
    EXPECT_EQ(480, window.height());
    EXPECT_EQ(17, window.format());
    EXPECT_EQ(0xF0, window.usage());
    // A null out-pointer is refused with -EINVAL. This call comes after the log comparison, so it
    // does not change the expected list.
    EXPECT_EQ(-EINVAL, ops->get_min_undequeued_buffer_count(ops, nullptr));
}

TEST_F(Window, QueuedFramesArriveByteForByteFromARing)
{
    configure(4, 800, 480);
    // Only the newest two frames keep their bytes. Checksums are kept for all of them.
    window.set_kept_frames(2);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(0, show_frame(static_cast<uint8_t>(0x10 + i), 576000));
    std::vector<tavrin::WindowFrame> frames = window.frames();
    ASSERT_EQ(5u, frames.size());
    std::vector<uint8_t> expected(576000);
    for (int i = 0; i < 5; ++i) {
        // With 4 buffers the slots cycle 0, 1, 2, 3, 0, so frame i used slot i % 4.
        EXPECT_EQ(i % 4, frames[i].slot);
        EXPECT_EQ(576000u, frames[i].size);
        memset(expected.data(), 0x10 + i, expected.size());
        EXPECT_EQ(PreviewWindow::checksum(expected.data(), expected.size()), frames[i].checksum);
    }
    // Frame 2 is older than the kept two (3 and 4), so its bytes were dropped. Frame 4, filled
    // with 0x14, is what `expected` holds after the loop.
    EXPECT_TRUE(frames[2].bytes.empty());
    EXPECT_EQ(expected, frames[4].bytes);
    EXPECT_EQ(expected, window.last_frame_bytes());
    EXPECT_EQ(0, window.outstanding());
}

TEST_F(Window, CountsBuffersNotGivenBackAndRefusesStrangers)
{
    // With a count of 2, two dequeues succeed and a third gets -EBUSY. Changing the count while
    // buffers are out is also refused. The reported stride equals the width, 64.
    configure(2, 64, 32);
    buffer_handle_t* first = nullptr;
    buffer_handle_t* second = nullptr;
    buffer_handle_t* third = nullptr;
    int stride = 0;
    ASSERT_EQ(0, ops->dequeue_buffer(ops, &first, &stride));
    EXPECT_EQ(64, stride);
    ASSERT_EQ(0, ops->dequeue_buffer(ops, &second, &stride));
    EXPECT_EQ(2, window.outstanding());
    EXPECT_EQ(-EBUSY, ops->dequeue_buffer(ops, &third, &stride));
    EXPECT_EQ(-EBUSY, ops->set_buffer_count(ops, 3));
    EXPECT_EQ(0, ops->lock_buffer(ops, first));

    // The same handle value at another address is refused. The window knows its buffers by the
    // pointer it handed out, and logs such a stranger as slot -1.
    buffer_handle_t stranger = *first;
    EXPECT_EQ(-EINVAL, ops->enqueue_buffer(ops, &stranger));
    EXPECT_EQ(-EINVAL, ops->cancel_buffer(ops, &stranger));
    EXPECT_EQ(-EINVAL, ops->lock_buffer(ops, &stranger));
    EXPECT_EQ(0, ops->cancel_buffer(ops, first));
    // A buffer already cancelled is no longer out, so returning it again fails.
    EXPECT_EQ(-EINVAL, ops->cancel_buffer(ops, first));
    EXPECT_EQ(0, ops->enqueue_buffer(ops, second));
    EXPECT_EQ(-EINVAL, ops->enqueue_buffer(ops, second));
    EXPECT_EQ(0, window.outstanding());
    // Only the enqueue made a frame; a cancel returns the buffer without one.
    EXPECT_EQ(1u, window.frame_count());
    EXPECT_EQ((std::vector<WindowCall>{{WindowOp::CancelBuffer, {-1}, -EINVAL},
                                       {WindowOp::CancelBuffer, {0}, 0},
                                       {WindowOp::CancelBuffer, {0}, -EINVAL}}),
              window.calls(WindowOp::CancelBuffer));
}

// Each setup op and dequeue is failed with -ENODEV. A failed op leaves state at its defaults:
// count 2, usage 0, width 0. It also leaves out-parameters untouched: count stays -1 and buffer
// stays null.
TEST_F(Window, EveryOperationFailsOnRequest)
{
    const WindowOp all[] = {WindowOp::GetMinUndequeuedBufferCount, WindowOp::SetBufferCount,
                            WindowOp::SetUsage, WindowOp::SetBuffersGeometry, WindowOp::SetCrop,
                            WindowOp::SetSwapInterval, WindowOp::DequeueBuffer};
    for (WindowOp op : all)
        window.fail(op, -ENODEV);
    int count = -1;
    buffer_handle_t* buffer = nullptr;
    int stride = 0;
    EXPECT_EQ(-ENODEV, ops->get_min_undequeued_buffer_count(ops, &count));
    EXPECT_EQ(-1, count);
    EXPECT_EQ(-ENODEV, ops->set_buffer_count(ops, 4));
    EXPECT_EQ(-ENODEV, ops->set_usage(ops, 0xF0));
    EXPECT_EQ(-ENODEV, ops->set_buffers_geometry(ops, 800, 480, 17));
    EXPECT_EQ(-ENODEV, ops->set_crop(ops, 0, 0, 1, 1));
    EXPECT_EQ(-ENODEV, ops->set_swap_interval(ops, 1));
    EXPECT_EQ(-ENODEV, ops->dequeue_buffer(ops, &buffer, &stride));
    EXPECT_EQ(nullptr, buffer);
    EXPECT_EQ(2, window.buffer_count());
    EXPECT_EQ(0, window.usage());
    EXPECT_EQ(0, window.width());
    for (WindowOp op : all) {
        ASSERT_EQ(1u, window.count(op)) << tavrin::window_op_name(op);
        EXPECT_EQ(-ENODEV, window.calls(op)[0].result);
        // succeed clears the forced failure, so the configure and show_frame below work again.
        window.succeed(op);
    }
    configure(4, 800, 480);
    EXPECT_EQ(0, show_frame(1, 576000));
}

TEST_F(Window, RefusedReturnsStillTakeTheBufferBack)
{
    configure(4, 16, 16);
    // The trailing 1 limits each forced failure to a single call, as the successful show_frame at
    // the end shows.
    window.fail(WindowOp::EnqueueBuffer, -EPIPE, 1);
    window.fail(WindowOp::CancelBuffer, -EPIPE, 1);
    window.fail(WindowOp::LockBuffer, -EPIPE, 1);
    // The enqueue inside show_frame fails, yet the buffer is taken back and no frame is counted.
    EXPECT_EQ(-EPIPE, show_frame(1, 384));
    EXPECT_EQ(0u, window.frame_count());
    buffer_handle_t* buffer = nullptr;
    int stride = 0;
    ASSERT_EQ(0, ops->dequeue_buffer(ops, &buffer, &stride));
    EXPECT_EQ(-EPIPE, ops->lock_buffer(ops, buffer));
    EXPECT_EQ(-EPIPE, ops->cancel_buffer(ops, buffer));
    // The lock and the cancel were both refused, but the cancel still returned the buffer.
    EXPECT_EQ(0, window.outstanding());
    EXPECT_EQ(0, show_frame(2, 384));
    EXPECT_EQ(1u, window.frame_count());
}

TEST_F(Window, UnknownBuffersCannotBeLocked)
{
    configure(4, 32, 32);
    // In this mode dequeue hands out buffers that gralloc refuses to lock. show_frame would return
    // early and leave the buffer out, so the test cancels it itself.
    window.hand_out_unknown_buffers(true);
    buffer_handle_t* buffer = nullptr;
    int stride = 0;
    ASSERT_EQ(0, ops->dequeue_buffer(ops, &buffer, &stride));
    void* vaddr = nullptr;
    EXPECT_EQ(-EINVAL, gralloc->lock(gralloc, *buffer, 0xF0, 0, 0, 32, 32, &vaddr));
    EXPECT_EQ(1, window.outstanding());
    EXPECT_EQ(0, ops->cancel_buffer(ops, buffer));
    EXPECT_EQ(0, window.outstanding());
    window.hand_out_unknown_buffers(false);
    EXPECT_EQ(0, show_frame(3, 1536));
}

TEST_F(Window, NewGeometryReallocatesTheBuffers)
{
    configure(4, 800, 480);
    ASSERT_EQ(0, show_frame(1, 576000));
    // New geometry after frames have been queued reallocates the buffers, so the next frame is
    // 640×480 and 460800 bytes.
    ASSERT_EQ(0, ops->set_buffers_geometry(ops, 640, 480, kYCrCb420SemiPlanar));
    ASSERT_EQ(0, show_frame(2, 460800));
    EXPECT_EQ(460800u, window.frames().back().size);
    EXPECT_EQ(640, window.frames().back().width);
    // Width 0, an unknown format or a count of 0 is refused with -EINVAL, and the 640 geometry
    // stays in place.
    EXPECT_EQ(-EINVAL, ops->set_buffers_geometry(ops, 0, 480, kYCrCb420SemiPlanar));
    EXPECT_EQ(-EINVAL, ops->set_buffers_geometry(ops, 640, 480, 1234));
    EXPECT_EQ(-EINVAL, ops->set_buffer_count(ops, 0));
    EXPECT_EQ(640, window.width());
}

TEST_F(Window, DequeueBeforeGeometryIsRefused)
{
    buffer_handle_t* buffer = nullptr;
    int stride = 0;
    // Without geometry there is nothing to allocate, so dequeue is refused and no buffer is left
    // out.
    EXPECT_EQ(-EINVAL, ops->dequeue_buffer(ops, &buffer, &stride));
    EXPECT_EQ(0, window.outstanding());
}

TEST_F(Window, FramesFromAnotherThreadAreAwaited)
{
    configure(4, 64, 64);
    std::thread producer([this] {
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(0, show_frame(static_cast<uint8_t>(i), 6144));
    });
    // wait_for_frames blocks until 20 frames are queued or 10 seconds pass. The join comes after
    // the wait so the wait is tested while the producer is still running.
    EXPECT_TRUE(window.wait_for_frames(20, std::chrono::seconds(10)));
    producer.join();
    EXPECT_EQ(20u, window.frame_count());
    // No 21st frame is ever queued, so a short wait returns false.
    EXPECT_FALSE(window.wait_for_frames(21, std::chrono::milliseconds(10)));
}
