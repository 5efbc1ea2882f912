/*
 * Tests how the camera module's set_preview_window prepares a preview window, and how preview
 * frames queued by the simulated legacy library are copied into it. A fixture opens camera 0 and
 * calls set_preview_window through the device's ops. Each test then compares three records: the
 * module's log lines, the calls recorded by a PreviewWindow stub, and the calls recorded by
 * libcamera_sim. A setup asks the window for its minimum undequeued count and sets count, usage
 * and geometry; only then is the legacy object given a new overlay. Each queued frame takes a
 * dequeue, a gralloc lock, a copy from the preview heap at the frame's offset, and an enqueue, or
 * a cancel when a step fails.
 */
#include "camera_module_fixture.h"
#include "platform_callbacks.h"

#include <host/temp_dir.h>
#include <tavrin/preview_window.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <future>
#include <ostream>
#include <string>
#include <thread>

namespace camera_test {
namespace {

using android::sp;
using libcamera_sim::Op;
using support::LogLine;
using tavrin::PreviewWindow;
using tavrin::WindowCall;
using tavrin::WindowOp;

// Parameters for the tests that expect 800x480 frames: 800*480*3/2 = 576000 bytes each, against
// 460800 at the default 640x480.
constexpr const char* params_800x480 =
    "preview-format=yuv420sp;preview-frame-rate=30;preview-size=800x480";

// Prefixes the module's function name, so an empty text gives the bare entry line that every call
// to set_preview_window logs first.
LogLine window_line(int prio, const std::string& text)
{
    return line(prio, "camera_set_preview_window" + text);
}

// A device of camera 0 whose legacy object previews at 640x480 unless a test
// says otherwise, with frames queued only on demand.
class CameraPreviewWindow : public CameraModuleTest {
protected:
    void SetUp() override
    {
        CameraModuleTest::SetUp();
        // Keeps the simulated library from producing frames of its own, so the window's call
        // record holds only the frames a test queues.
        libcamera_sim::set_frame_rate(0);
        // The stub must be ready before any test hands its ops to the device.
        ASSERT_EQ(mWindow.init_status(), 0);
    }

    // Goes through the device's ops table the way the service does; the tests expect 0 on success
    // and -1 on a refused setup.
    int set_window(preview_stream_ops* window)
    {
        return mDevice->ops->set_preview_window(mDevice, window);
    }

    // Fills the legacy preview heap with bytes that differ from frame to frame.
    void fill_heap()
    {
        sp<android::IMemoryHeap> heap = libcamera_sim::preview_heap(0);
        auto* bytes = static_cast<uint8_t*>(heap->getBase());
        for (size_t i = 0; i < heap->getSize(); ++i)
            bytes[i] = static_cast<uint8_t>((i * 13) ^ (i >> 9));
    }

    // Copies a stretch of the legacy preview heap for comparison with what a window received;
    // offset plus size must lie within the heap.
    std::vector<uint8_t> heap_bytes(size_t offset, size_t size)
    {
        sp<android::IMemoryHeap> heap = libcamera_sim::preview_heap(0);
        const auto* bytes = static_cast<const uint8_t*>(heap->getBase()) + offset;
        return {bytes, bytes + size};
    }

    // The four debug lines of a setup that goes through, in order. The buffer count logged is 4
    // whatever minimum the window reports, and the format is printed as found in the parameters.
    std::vector<LogLine> setup_lines(int min_undequeued, const char* format)
    {
        return {window_line(debug, ""),
                window_line(debug, ": bufs:" + std::to_string(min_undequeued)),
                window_line(debug, ": setting buffer count to 4"),
                window_line(debug, std::string(": preview format ") + format)};
    }

    // Records every call made through its ops, with the arguments and the result, and can be told
    // to fail chosen ops.
    PreviewWindow mWindow;
};

// The window calls must come in this order, with 800 and 480 taken from the parameters. Only after
// them does the legacy object get getParameters and then setOverlay, whose argument is the
// overlay's address.
TEST_F(CameraPreviewWindow, SetupSizesTheWindowAndHandsTheLegacyObjectAnOverlay)
{
    open_device(params_800x480);
    EXPECT_EQ(set_window(mWindow.ops()), 0);
    EXPECT_EQ(log(), setup_lines(2, "yuv420sp"));
    EXPECT_EQ(mWindow.calls(), (std::vector<WindowCall>{
                                   {WindowOp::GetMinUndequeuedBufferCount, {}, 0},
                                   {WindowOp::SetBufferCount, {4}, 0},
                                   {WindowOp::SetUsage, {0xF0}, 0},
                                   {WindowOp::SetBuffersGeometry, {800, 480, 17}, 0},
                               }));
    sp<android::Overlay> overlay = libcamera_sim::overlay(0);
    ASSERT_NE(overlay, nullptr);
    // The legacy object made last is the one behind this device; the recorded calls are matched
    // against its id.
    const int object = libcamera_sim::made_objects().back().object;
    EXPECT_EQ(libcamera_sim::calls(),
              (std::vector<libcamera_sim::Call>{
                  {0, object, Op::getParameters, {}, {}},
                  {0, object, Op::setOverlay, {reinterpret_cast<intptr_t>(overlay.get())}, {}}}));
}

// With no preview-format in the parameters, "(null)" is printed, yet the setup still goes through
// with the same geometry format, 17, at 640x480.
TEST_F(CameraPreviewWindow, ParametersWithoutAPreviewFormatAreLoggedAsNull)
{
    open_device("preview-size=640x480");
    EXPECT_EQ(set_window(mWindow.ops()), 0);
    EXPECT_EQ(log(), setup_lines(2, "(null)"));
    EXPECT_EQ(mWindow.calls(WindowOp::SetBuffersGeometry),
              (std::vector<WindowCall>{{WindowOp::SetBuffersGeometry, {640, 480, 17}, 0}}));
}

// Each successful setup builds a distinct overlay and hands it over again, so setOverlay is
// recorded twice and the second overlay replaces the first.
TEST_F(CameraPreviewWindow, EverySetupMakesANewOverlay)
{
    open_device();
    ASSERT_EQ(set_window(mWindow.ops()), 0);
    sp<android::Overlay> first = libcamera_sim::overlay(0);
    ASSERT_EQ(set_window(mWindow.ops()), 0);
    sp<android::Overlay> second = libcamera_sim::overlay(0);
    EXPECT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(libcamera_sim::calls_of(Op::setOverlay).size(), 2u);
}

// A minimum of 5 is above the limit of 3. The error line goes between the "bufs" line and the
// buffer-count line, but the setup still returns 0 with a count of 4. A minimum of exactly 3 logs
// no error.
TEST_F(CameraPreviewWindow, MinimumUndequeuedAboveThreeIsOnlyReported)
{
    open_device();
    mWindow.set_min_undequeued(5);
    EXPECT_EQ(set_window(mWindow.ops()), 0);
    std::vector<LogLine> expected = setup_lines(5, "yuv420sp");
    expected.insert(expected.begin() + 2,
                    window_line(error, ": min undequeued buffer count 5 is too high (expecting at most 3)"));
    EXPECT_EQ(log(), expected);
    EXPECT_EQ(mWindow.calls(WindowOp::SetBufferCount),
              (std::vector<WindowCall>{{WindowOp::SetBufferCount, {4}, 0}}));

    clear_records();
    mWindow.set_min_undequeued(3);
    EXPECT_EQ(set_window(mWindow.ops()), 0);
    EXPECT_EQ(log(), setup_lines(3, "yuv420sp"));
}

TEST_F(CameraPreviewWindow, ANullWindowIsTakenWithoutTouchingAnything)
{
    open_device();
    ASSERT_EQ(set_window(mWindow.ops()), 0);
    sp<android::Overlay> overlay = libcamera_sim::overlay(0);
    clear_records();
    mWindow.clear_calls();

    // A null window is accepted with 0 and two debug lines. The legacy object gets no call and
    // keeps the overlay of the earlier setup.
    EXPECT_EQ(set_window(nullptr), 0);
    EXPECT_EQ(log(), (std::vector<LogLine>{window_line(debug, ""),
                                           window_line(debug, ": window is NULL")}));
    EXPECT_TRUE(libcamera_sim::calls().empty());
    EXPECT_EQ(libcamera_sim::overlay(0), overlay);

    // Frames still queued on the overlay go nowhere.
    clear_records();
    // The library's queue still succeeds, but the frame reaches no window and logs nothing.
    ASSERT_TRUE(libcamera_sim::queue_frame(0, 0));
    EXPECT_TRUE(mWindow.calls().empty());
    EXPECT_TRUE(log().empty());
}

// A format other than yuv420sp is only echoed in the log; the geometry request still carries
// format 17.
TEST_F(CameraPreviewWindow, AnotherPreviewFormatIsLoggedButTheGeometryStaysSemiPlanar)
{
    open_device("preview-format=rgb565;preview-size=640x480");
    EXPECT_EQ(set_window(mWindow.ops()), 0);
    EXPECT_EQ(log(), setup_lines(2, "rgb565"));
    EXPECT_EQ(mWindow.calls(WindowOp::SetBuffersGeometry),
              (std::vector<WindowCall>{{WindowOp::SetBuffersGeometry, {640, 480, 17}, 0}}));
}

// One case per setup step: the window op made to fail, the error line logged last, and the number
// of window calls up to and including the failed one. A setup stops at its first failure, so the
// counts 1 to 4 follow the order of the steps.
struct SetupFailure {
    WindowOp op;
    const char* line;
    size_t window_calls;
};

TEST_F(CameraPreviewWindow, ARefusedSetupStepAnswersMinusOneAndKeepsTheEarlierSetup)
{
    const SetupFailure failures[] = {
        {WindowOp::GetMinUndequeuedBufferCount, ": could not retrieve min undequeued buffer count", 1},
        {WindowOp::SetBufferCount, ": could not set buffer count", 2},
        {WindowOp::SetUsage, ": could not set usage on gralloc buffer", 3},
        {WindowOp::SetBuffersGeometry, ": could not set buffers geometry to yuv420sp", 4},
    };
    open_device();
    ASSERT_EQ(set_window(mWindow.ops()), 0);
    sp<android::Overlay> overlay = libcamera_sim::overlay(0);
    // The legacy object now previews at 800x480; a refused setup must not take that size on.
    ASSERT_EQ(mDevice->ops->set_parameters(mDevice, params_800x480), 0);
    fill_heap();

    for (const SetupFailure& failure : failures) {
        SCOPED_TRACE(tavrin::window_op_name(failure.op));
        // A fresh stub for each case, so its call count starts from zero.
        PreviewWindow other;
        other.fail(failure.op, -EINVAL);
        clear_records();
        // The window answers -EINVAL, but set_preview_window reports -1 whichever step failed.
        EXPECT_EQ(set_window(other.ops()), -1);
        EXPECT_EQ(log().back(), window_line(error, failure.line));
        EXPECT_EQ(other.calls().size(), failure.window_calls);
        // No new overlay is handed over, and the one from the first setup stays in place.
        EXPECT_TRUE(libcamera_sim::calls_of(Op::setOverlay).empty());
        EXPECT_EQ(libcamera_sim::overlay(0), overlay);
    }

    // The device now holds a window that never got its buffers' count, usage
    // or geometry: frames are dropped until a setup with it goes through, and
    // then have its size.
    PreviewWindow unprepared;
    unprepared.fail(WindowOp::SetUsage, -EINVAL);
    ASSERT_EQ(set_window(unprepared.ops()), -1);
    unprepared.clear_calls();
    // A frame after the refused setup reaches neither the new window nor the earlier mWindow.
    ASSERT_TRUE(libcamera_sim::queue_frame(0, 0));
    EXPECT_TRUE(unprepared.calls().empty());
    EXPECT_TRUE(mWindow.calls(WindowOp::DequeueBuffer).empty());
    // Once the same window's setup goes through, the next frame is 800*480*3/2 = 576000 bytes,
    // taken from heap offset 0.
    unprepared.succeed(WindowOp::SetUsage);
    ASSERT_EQ(set_window(unprepared.ops()), 0);
    ASSERT_TRUE(libcamera_sim::queue_frame(0, 0));
    ASSERT_EQ(unprepared.frame_count(), 1u);
    EXPECT_EQ(unprepared.frames()[0].size, 576000u);
    EXPECT_EQ(unprepared.last_frame_bytes(), heap_bytes(0, 576000));
}

// Parameters without a preview size read as -1 x -1.
TEST_F(CameraPreviewWindow, APreviewSizeThatIsNotPositiveRefusesTheSetup)
{
    open_device();
    ASSERT_EQ(set_window(mWindow.ops()), 0);
    // Leaves out preview-size, so the next setup sees the -1x-1 of the comment above.
    ASSERT_EQ(mDevice->ops->set_parameters(mDevice, "preview-format=yuv420sp"), 0);
    clear_records();
    mWindow.clear_calls();
    EXPECT_EQ(set_window(mWindow.ops()), -1);
    EXPECT_EQ(log().back(),
              window_line(error, ": preview size -1x-1 is not a buffer geometry"));
    // The setup stops before the geometry request and hands no overlay; the frame queued after it
    // reaches no window.
    EXPECT_TRUE(mWindow.calls(WindowOp::SetBuffersGeometry).empty());
    EXPECT_TRUE(libcamera_sim::calls_of(Op::setOverlay).empty());
    mWindow.clear_calls();
    ASSERT_TRUE(libcamera_sim::queue_frame(0, 0));
    EXPECT_TRUE(mWindow.calls().empty());
}

// The library's thread is inside a frame, waiting for a buffer of the window,
// when the service hands over another window: the new one is taken only once
// that frame is through with the old one. A wait that lasts says so, for
// whoever wonders why the camera service hangs.
TEST_F(CameraPreviewWindow, AFrameUnderWayEndsBeforeANewWindowIsTaken)
{
    open_device();
    ASSERT_EQ(set_window(mWindow.ops()), 0);
    // The stub's next dequeue now blocks on the library's thread until release_dequeues, which
    // keeps a frame under way.
    mWindow.hold_dequeues();
    std::thread library([] { libcamera_sim::queue_frame(0, 0); });
    // The bound makes a broken module fail the test instead of hanging it.
    ASSERT_TRUE(mWindow.wait_for_held_dequeue(std::chrono::seconds(10)));

    PreviewWindow next;
    clear_records();
    // Run on its own thread, since this set_preview_window is expected to block behind the held
    // frame.
    std::future<int> replaced = std::async(std::launch::async, [&] { return set_window(next.ops()); });
    // After 1300 ms the call must still be pending and must have logged the warning, which counts
    // one frame under way.
    EXPECT_EQ(replaced.wait_for(std::chrono::milliseconds(1300)), std::future_status::timeout);
    EXPECT_EQ(log(), (std::vector<LogLine>{
                         window_line(debug, ""),
                         window_line(warning, ": waiting for the preview frames under way on other "
                                        "threads (1)")}));
    // Releasing the dequeue lets the frame finish with the old window. Only then does the new
    // window's setup return 0. The frame count of 1 and no outstanding buffers show that the frame
    // was enqueued, not abandoned.
    mWindow.release_dequeues();
    library.join();
    EXPECT_EQ(replaced.get(), 0);
    EXPECT_EQ(mWindow.frame_count(), 1u);
    EXPECT_EQ(mWindow.outstanding(), 0);
}

// Close waits for a frame held in the window's dequeue; meanwhile the device
// is already out of the library's reach, so that nothing the library starts
// then can still be under way when the record is freed.
TEST_F(CameraPreviewWindow, WhileCloseWaitsForAFrameNoNewCallReachesTheDevice)
{
    open_device();
    PlatformCallbacks platform;
    // Gives the device the service's callbacks so that notifications reaching the platform can be
    // counted.
    platform.give_to(mDevice);
    ASSERT_EQ(set_window(mWindow.ops()), 0);
    mWindow.hold_dequeues();
    std::thread library([] { libcamera_sim::queue_frame(0, 0); });
    ASSERT_TRUE(mWindow.wait_for_held_dequeue(std::chrono::seconds(10)));

    camera_device_t* device = mDevice;
    std::future<int> closed = std::async(std::launch::async, [&] { return close(device); });
    // The held frame keeps close from returning for at least 200 ms.
    EXPECT_EQ(closed.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    // The library can still send a shutter notification, but none reaches the platform, because
    // close has already cut the device off.
    EXPECT_TRUE(libcamera_sim::notify(0, CAMERA_MSG_SHUTTER, 0, 0));
    EXPECT_TRUE(platform.notifies().empty());
    mWindow.release_dequeues();
    library.join();
    EXPECT_EQ(closed.get(), 0);
}

TEST_F(CameraPreviewWindow, FramesOf800x480And640x480CopyTheirWholeSize)
{
    struct Size {
        const char* parameters;
        size_t bytes;
    };
    // The frame's byte count is width*height*3/2: 800*480*3/2 = 576000 and 640*480*3/2 = 460800.
    // Using the frame size as the offset puts the frame in the heap's second frame-sized slot.
    for (const Size& size : {Size{params_800x480, 576000}, Size{"preview-size=640x480", 460800}}) {
        SCOPED_TRACE(size.parameters);
        open_device(size.parameters);
        PreviewWindow window;
        ASSERT_EQ(set_window(window.ops()), 0);
        fill_heap();
        size_t second_slot = size.bytes;
        ASSERT_TRUE(libcamera_sim::queue_frame(0, second_slot));
        ASSERT_EQ(window.frame_count(), 1u);
        EXPECT_EQ(window.frames()[0].size, size.bytes);
        EXPECT_EQ(window.last_frame_bytes(), heap_bytes(second_slot, size.bytes));
        EXPECT_EQ(window.outstanding(), 0);
        // Each size gets its own device, so the next open_device starts from a closed one.
        mDevice->ops->release(mDevice);
        close(mDevice);
    }
}

TEST_F(CameraPreviewWindow, AFrameIsCopiedFromItsOffsetInTheHeap)
{
    open_device();
    ASSERT_EQ(set_window(mWindow.ops()), 0);
    fill_heap();
    mWindow.clear_calls();
    clear_records();
    // Offset 0x1000, which is 4096, so the copy must match heap bytes 4096 to 4096+460800.
    ASSERT_TRUE(libcamera_sim::queue_frame(0, 0x1000));
    EXPECT_EQ(mWindow.last_frame_bytes(), heap_bytes(4096, 460800));
    // The checksum the window computed over its copy must equal the one the simulator recorded for
    // the queued frame.
    EXPECT_EQ(mWindow.frames()[0].checksum, libcamera_sim::queued_frames(0).back().checksum);
    std::vector<WindowCall> calls = mWindow.calls();
    // A frame that succeeds costs exactly one dequeue and one enqueue, and logs nothing.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].op, WindowOp::DequeueBuffer);
    EXPECT_EQ(calls[1].op, WindowOp::EnqueueBuffer);
    EXPECT_TRUE(log().empty());
    // The module asked the legacy object for its preview heap only once over the setup and the
    // frame.
    EXPECT_EQ(libcamera_sim::preview_heap_requests(0), 1);
}

TEST_F(CameraPreviewWindow, AFrameReachingPastTheHeapIsDroppedAndItsBufferCancelled)
{
    open_device();
    ASSERT_EQ(set_window(mWindow.ops()), 0);
    fill_heap();
    const size_t heap_size = libcamera_sim::preview_heap(0)->getSize();
    // The last offset at which a whole 640x480 frame fits; one byte further, the frame would end
    // past the heap.
    const size_t last = heap_size - 460800;
    mWindow.clear_calls();
    clear_records();

    // The buffer is already dequeued when the range check fails. It is cancelled, so no buffer
    // stays outstanding and no frame is counted.
    ASSERT_TRUE(libcamera_sim::queue_frame(0, last + 1));
    EXPECT_EQ(log(), std::vector<LogLine>{line(
                         error, "wrap_queue_buffer_hook: frame of 460800 bytes at offset " +
                                    std::to_string(last + 1) + " lies outside the preview heap")});
    EXPECT_EQ(mWindow.count(WindowOp::CancelBuffer), 1u);
    EXPECT_EQ(mWindow.frame_count(), 0u);
    EXPECT_EQ(mWindow.outstanding(), 0);

    // At the last offset that fits, the frame is copied in full.
    ASSERT_TRUE(libcamera_sim::queue_frame(0, last));
    EXPECT_EQ(mWindow.last_frame_bytes(), heap_bytes(last, 460800));
}

TEST_F(CameraPreviewWindow, WindowFailuresDuringAFrame)
{
    open_device();
    ASSERT_EQ(set_window(mWindow.ops()), 0);
    fill_heap();

    clear_records();
    mWindow.clear_calls();
    // Fails only one dequeue; later frames in this test dequeue again.
    mWindow.fail(WindowOp::DequeueBuffer, -ENOMEM, 1);
    ASSERT_TRUE(libcamera_sim::queue_frame(0, 0));
    EXPECT_EQ(log(), std::vector<LogLine>{line(error, "wrap_queue_buffer_hook: could not dequeue gralloc buffer")});
    // Only the failed dequeue is recorded: with no buffer, there is nothing to cancel.
    EXPECT_EQ(mWindow.calls().size(), 1u);
    EXPECT_EQ(mWindow.frame_count(), 0u);

    clear_records();
    mWindow.clear_calls();
    // The stub hands out buffers that gralloc cannot lock. The dequeued buffer is cancelled
    // instead of enqueued.
    mWindow.hand_out_unknown_buffers(true);
    ASSERT_TRUE(libcamera_sim::queue_frame(0, 0));
    EXPECT_EQ(log(), std::vector<LogLine>{line(error, "wrap_queue_buffer_hook: could not lock gralloc buffer")});
    EXPECT_EQ(mWindow.count(WindowOp::CancelBuffer), 1u);
    EXPECT_EQ(mWindow.count(WindowOp::EnqueueBuffer), 0u);
    EXPECT_EQ(mWindow.outstanding(), 0);
    mWindow.hand_out_unknown_buffers(false);

    clear_records();
    // When the enqueue fails, no frame is counted.
    mWindow.fail(WindowOp::EnqueueBuffer, -EINVAL, 1);
    ASSERT_TRUE(libcamera_sim::queue_frame(0, 0));
    EXPECT_EQ(log(), std::vector<LogLine>{line(error, "wrap_queue_buffer_hook: could not enqueue gralloc buffer")});
    EXPECT_EQ(mWindow.frame_count(), 0u);

    clear_records();
    // After the three failures, a frame goes through with no log, so none of them leaves anything
    // behind.
    ASSERT_TRUE(libcamera_sim::queue_frame(0, 0));
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(mWindow.last_frame_bytes(), heap_bytes(0, 460800));
}

TEST_F(CameraPreviewWindow, WithoutGrallocTheSetupGoesOnAndALaterOneLoadsIt)
{
    open_device();
    // An empty directory as the HAL path keeps the gralloc module from loading. The variable is
    // put back right after this setup, so a later setup finds the real module.
    host::TempDir empty("no-hal");
    const char* hal_path = std::getenv("ANDROID_HAL_PATH");
    std::string saved = hal_path ? hal_path : "";
    setenv("ANDROID_HAL_PATH", empty.path().c_str(), 1);
    EXPECT_EQ(set_window(mWindow.ops()), 0);
    if (hal_path)
        setenv("ANDROID_HAL_PATH", saved.c_str(), 1);
    else
        unsetenv("ANDROID_HAL_PATH");
    // The load error sits between the entry line and the rest, because the setup goes on without
    // gralloc and still returns 0.
    std::vector<LogLine> expected = setup_lines(2, "yuv420sp");
    expected.insert(expected.begin() + 1, window_line(error, ": Fail on loading gralloc HAL"));
    EXPECT_EQ(log(), expected);

    clear_records();
    mWindow.clear_calls();
    // Without a gralloc module, the frame is dropped before any window call, even a dequeue.
    ASSERT_TRUE(libcamera_sim::queue_frame(0, 0));
    EXPECT_EQ(log(), std::vector<LogLine>{line(error, "wrap_queue_buffer_hook: no gralloc module to lock buffers with")});
    EXPECT_TRUE(mWindow.calls().empty());

    // A second setup with the real path loads gralloc, and frames are copied again.
    ASSERT_EQ(set_window(mWindow.ops()), 0);
    fill_heap();
    ASSERT_TRUE(libcamera_sim::queue_frame(0, 0));
    EXPECT_EQ(mWindow.last_frame_bytes(), heap_bytes(0, 460800));
}

}  // namespace
}  // namespace camera_test

namespace tavrin {
// Lets gtest print a WindowCall in failure messages as the op name, its arguments in parentheses,
// then "-> " and the result.
void PrintTo(const WindowCall& call, std::ostream* out)
{
    *out << window_op_name(call.op) << "(";
    for (size_t i = 0; i < call.args.size(); ++i)
        *out << (i ? ", " : "") << call.args[i];
    *out << ") -> " << call.result;
}
}  // namespace tavrin
