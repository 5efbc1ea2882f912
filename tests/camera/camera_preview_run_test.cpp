#include "camera_module_fixture.h"
#include "platform_callbacks.h"

#include <tavrin/preview_window.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace camera_test {
namespace {

using tavrin::PreviewWindow;
using namespace std::chrono_literals;

std::vector<uint64_t> checksums(const PreviewWindow& window)
{
    std::vector<uint64_t> sums;
    for (const tavrin::WindowFrame& frame : window.frames())
        sums.push_back(frame.checksum);
    return sums;
}

std::vector<uint64_t> checksums(const PlatformCallbacks& platform)
{
    std::vector<uint64_t> sums;
    for (const PlatformCallbacks::Data& data : platform.data())
        sums.push_back(data.checksum);
    return sums;
}

// Whether every value of part appears in whole, in the same order (frames
// may be dropped on the way, never altered, reordered or made up).
bool in_order_within(const std::vector<uint64_t>& part, const std::vector<uint64_t>& whole)
{
    size_t at = 0;
    for (uint64_t value : part) {
        while (at < whole.size() && whole[at] != value)
            ++at;
        if (at == whole.size())
            return false;
        ++at;
    }
    return true;
}

class CameraPreviewRun : public CameraModuleTest {
protected:
    // Camera 0 previewing small frames as fast as the library draws them,
    // each frame also handed to the data callback.
    void start_fast_preview(PreviewWindow& window, PlatformCallbacks& platform)
    {
        libcamera_sim::set_frame_rate(1000);
        open_device("preview-format=yuv420sp;preview-size=176x144");
        platform.keep_bytes(false);
        platform.give_to(mDevice);
        mDevice->ops->enable_msg_type(mDevice, CAMERA_MSG_PREVIEW_FRAME);
        ASSERT_EQ(mDevice->ops->set_preview_window(mDevice, window.ops()), 0);
        ASSERT_EQ(mDevice->ops->start_preview(mDevice), 0);
        ASSERT_TRUE(window.wait_for_frames(4, 10s));
    }
};

// Whether the frames or callbacks counted by `count` stay as they are while
// the library goes on with a few more frames.
template <typename Count>
bool stays_still(Count count)
{
    const size_t before = count();
    const size_t queued = libcamera_sim::queued_frames(0).size();
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (libcamera_sim::queued_frames(0).size() < queued + 3 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    return count() == before;
}

// The camera service's preview: the library's own thread draws and queues
// frames while the service replaces the window and the callbacks.
TEST_F(CameraPreviewRun, FramesArriveByteForByteWhileWindowAndCallbacksChange)
{
    libcamera_sim::set_frame_rate(60);
    Opened opened = open("0");
    ASSERT_EQ(opened.status, 0);
    camera_device_t* device = opened.device;
    PreviewWindow first;
    PreviewWindow second;
    PlatformCallbacks before;
    PlatformCallbacks after;
    before.keep_bytes(false);
    after.keep_bytes(false);

    before.give_to(device);
    device->ops->enable_msg_type(device, CAMERA_MSG_PREVIEW_FRAME);
    ASSERT_EQ(device->ops->set_preview_window(device, first.ops()), 0);
    ASSERT_EQ(device->ops->start_preview(device), 0);
    ASSERT_TRUE(first.wait_for_frames(8, 10s));

    ASSERT_EQ(device->ops->set_preview_window(device, second.ops()), 0);
    ASSERT_TRUE(second.wait_for_frames(4, 10s));
    after.give_to(device);
    ASSERT_TRUE(second.wait_for_frames(second.frame_count() + 8, 10s));
    device->ops->stop_preview(device);
    EXPECT_FALSE(libcamera_sim::previewing(0));
    device->ops->release(device);

    std::vector<uint64_t> queued;
    for (const libcamera_sim::QueuedFrame& frame : libcamera_sim::queued_frames(0))
        queued.push_back(frame.checksum);
    std::vector<uint64_t> shown = checksums(first);
    std::vector<uint64_t> shown_second = checksums(second);
    shown.insert(shown.end(), shown_second.begin(), shown_second.end());
    EXPECT_TRUE(in_order_within(shown, queued));
    EXPECT_GE(shown.size() + 1, queued.size()) << "only the frame of the window change may be lost";

    std::vector<uint64_t> delivered = checksums(before);
    std::vector<uint64_t> delivered_after = checksums(after);
    EXPECT_FALSE(delivered.empty());
    EXPECT_GE(delivered_after.size(), 4u);
    delivered.insert(delivered.end(), delivered_after.begin(), delivered_after.end());
    EXPECT_TRUE(in_order_within(delivered, queued));
    EXPECT_EQ(before.blocks_outstanding(), 0);
    EXPECT_EQ(after.blocks_outstanding(), 0);
    EXPECT_EQ(first.outstanding(), 0);
    EXPECT_EQ(second.outstanding(), 0);
}

// The camera service hands over a new window and destroys the old one while
// the library's thread queues frames: once set_preview_window returns, the
// old window has no buffer out and gets no frame.
TEST_F(CameraPreviewRun, AReplacedWindowIsLeftAloneAndMayBeDestroyed)
{
    auto window = std::make_unique<PreviewWindow>();
    PlatformCallbacks platform;
    start_fast_preview(*window, platform);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        auto next = std::make_unique<PreviewWindow>();
        ASSERT_EQ(mDevice->ops->set_preview_window(mDevice, next->ops()), 0);
        EXPECT_EQ(window->outstanding(), 0);
        if (round % 50 == 0) {
            EXPECT_TRUE(stays_still([&] { return window->frame_count(); }));
        }
        window = std::move(next);
        ASSERT_TRUE(window->wait_for_frames(1, 10s));
    }
    mDevice->ops->stop_preview(mDevice);
}

TEST_F(CameraPreviewRun, ReplacedCallbacksAreNotCalledAndMayBeDestroyed)
{
    PreviewWindow window;
    auto platform = std::make_unique<PlatformCallbacks>();
    start_fast_preview(window, *platform);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        auto next = std::make_unique<PlatformCallbacks>();
        next->keep_bytes(false);
        next->give_to(mDevice);
        EXPECT_EQ(platform->blocks_outstanding(), 0);
        if (round % 50 == 0) {
            EXPECT_TRUE(stays_still([&] { return platform->data().size(); }));
        }
        platform = std::move(next);
        ASSERT_TRUE(platform->wait_for_data(1, 10s));
    }
    mDevice->ops->stop_preview(mDevice);
}

// A library may keep its object, and the object's thread, past the module's
// close: frames and callbacks it makes later with the closed device's cookie
// reach nothing.
TEST_F(CameraPreviewRun, CloseDuringPreviewLeavesLaterFramesAndCallbacksNowhere)
{
    libcamera_sim::keep_objects(true);
    PreviewWindow window;
    PlatformCallbacks platform;
    start_fast_preview(window, platform);
    camera_device_t* device = mDevice;
    mDevice = nullptr;
    ASSERT_EQ(close(device), 0);

    EXPECT_EQ(window.outstanding(), 0);
    EXPECT_TRUE(stays_still([&] { return window.frame_count() + platform.data().size(); }));
    EXPECT_TRUE(libcamera_sim::notify(0, CAMERA_MSG_SHUTTER, 0, 0));
    EXPECT_TRUE(platform.notifies().empty());
    EXPECT_EQ(platform.blocks_outstanding(), 0);
    libcamera_sim::keep_objects(false);
    EXPECT_EQ(libcamera_sim::live_objects(), 0);
}

// The camera service closes the device from inside a preview callback, on
// the library's own thread.
TEST_F(CameraPreviewRun, CloseFromInsideACallbackWaitsForThatCallbackToEnd)
{
    PreviewWindow window;
    PlatformCallbacks platform;
    std::atomic<camera_device_t*> to_close{nullptr};
    std::promise<int> closed;
    platform.act_inside([&](int32_t) {
        if (camera_device_t* device = to_close.exchange(nullptr))
            closed.set_value(device->common.close(&device->common));
    });
    start_fast_preview(window, platform);
    mOpen.clear();
    to_close = mDevice;
    std::future<int> status = closed.get_future();
    ASSERT_EQ(status.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(status.get(), 0);
    EXPECT_EQ(window.outstanding(), 0);
    // The callback that closed holds the last reference to the legacy object:
    // its end ends the object, and the service's callbacks may go.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (libcamera_sim::live_objects() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(libcamera_sim::live_objects(), 0);
}

// The camera service's own calls meet the library's threads: it starts and
// stops preview, replaces windows and callbacks from threads of its own, and
// turns the preview message off and on again from inside the callbacks, while
// frames run. Nothing may wait for ever, and nothing replaced is touched.
TEST_F(CameraPreviewRun, ServiceCallsFromEveryThreadAtOnceNeitherBlockNorTouchWhatWasReplaced)
{
    auto window = std::make_unique<PreviewWindow>();
    auto platform = std::make_unique<PlatformCallbacks>();
    auto act_inside = [this](int32_t type) {
        if (type == CAMERA_MSG_PREVIEW_FRAME) {
            mDevice->ops->disable_msg_type(mDevice, CAMERA_MSG_PREVIEW_FRAME);
            mDevice->ops->enable_msg_type(mDevice, CAMERA_MSG_PREVIEW_FRAME);
        }
    };
    platform->act_inside(act_inside);
    start_fast_preview(*window, *platform);
    camera_device_t* device = mDevice;
    std::atomic<bool> stop{false};
    auto until_stopped = [&](auto step) {
        return std::async(std::launch::async, [&stop, step]() mutable {
            while (!stop)
                step();
        });
    };
    std::future<void> preview = until_stopped([device] {
        device->ops->stop_preview(device);
        device->ops->start_preview(device);
        std::this_thread::sleep_for(5ms);
    });
    std::future<void> windows = until_stopped([device, &window] {
        auto next = std::make_unique<PreviewWindow>();
        device->ops->set_preview_window(device, next->ops());
        EXPECT_EQ(window->outstanding(), 0);
        window = std::move(next);
    });
    std::future<void> callbacks = until_stopped([device, &platform, act_inside] {
        auto next = std::make_unique<PlatformCallbacks>();
        next->keep_bytes(false);
        next->act_inside(act_inside);
        next->give_to(device);
        EXPECT_EQ(platform->blocks_outstanding(), 0);
        platform = std::move(next);
    });
    std::this_thread::sleep_for(1s);
    stop = true;
    for (std::future<void>* running : {&preview, &windows, &callbacks})
        ASSERT_EQ(running->wait_for(10s), std::future_status::ready) << "a service thread is stuck";
    device->ops->stop_preview(device);
}

// The library's recording thread: every frame it makes reaches the service
// with its bytes and a rising timestamp, and its buffer goes back to the
// library only once the service gives the frame back, exactly once.
TEST_F(CameraPreviewRun, RecordingDeliversTheLibrarysFramesAndHandsEachBackOnceReleased)
{
    PreviewWindow window;
    PlatformCallbacks platform;
    start_fast_preview(window, platform);
    mDevice->ops->enable_msg_type(mDevice, CAMERA_MSG_VIDEO_FRAME);
    ASSERT_EQ(mDevice->ops->start_recording(mDevice), 0);

    // The library's four buffers all go out, and stay out, until given back.
    ASSERT_TRUE(platform.wait_for_timestamped(4, 10s));
    EXPECT_TRUE(stays_still([&] { return platform.timestamped().size(); }));
    libcamera_sim::RecordingCounts counts = libcamera_sim::recording_counts(0);
    EXPECT_EQ(counts.outstanding, 4);
    EXPECT_EQ(counts.handed_back, 0);
    EXPECT_GT(counts.dropped, 0);
    std::vector<PlatformCallbacks::Timestamped> out = platform.timestamped();
    platform.give_back_frames_inside(true);
    for (const PlatformCallbacks::Timestamped& frame : out)
        mDevice->ops->release_recording_frame(mDevice, frame.block->data);
    ASSERT_TRUE(platform.wait_for_timestamped(24, 10s));
    mDevice->ops->stop_recording(mDevice);
    mDevice->ops->stop_preview(mDevice);

    std::vector<PlatformCallbacks::Timestamped> frames = platform.timestamped();
    std::vector<uint64_t> recorded;
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].type, CAMERA_MSG_VIDEO_FRAME);
        if (i > 0) {
            EXPECT_GT(frames[i].timestamp, frames[i - 1].timestamp);
        }
        recorded.push_back(frames[i].checksum);
    }
    std::vector<uint64_t> queued;
    for (const libcamera_sim::QueuedFrame& frame : libcamera_sim::queued_frames(0))
        queued.push_back(frame.checksum);
    EXPECT_TRUE(in_order_within(recorded, queued));
    counts = libcamera_sim::recording_counts(0);
    EXPECT_EQ(counts.made, static_cast<int>(frames.size()));
    EXPECT_EQ(counts.handed_back, counts.made);
    EXPECT_EQ(counts.bad_hand_backs, 0);
    EXPECT_EQ(platform.blocks_outstanding(), 0);
}

// The service replaces its callbacks and windows while the library records;
// each set of callbacks gives its frames back from inside its own callback.
TEST_F(CameraPreviewRun, RecordingGoesOnWhileWindowAndCallbacksAreReplaced)
{
    auto window = std::make_unique<PreviewWindow>();
    auto platform = std::make_unique<PlatformCallbacks>();
    platform->give_back_frames_inside(true);
    start_fast_preview(*window, *platform);
    mDevice->ops->enable_msg_type(mDevice, CAMERA_MSG_VIDEO_FRAME);
    ASSERT_EQ(mDevice->ops->start_recording(mDevice), 0);
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        auto next_platform = std::make_unique<PlatformCallbacks>();
        next_platform->keep_bytes(false);
        next_platform->give_back_frames_inside(true);
        next_platform->give_to(mDevice);
        EXPECT_EQ(platform->blocks_outstanding(), 0);
        platform = std::move(next_platform);
        auto next_window = std::make_unique<PreviewWindow>();
        ASSERT_EQ(mDevice->ops->set_preview_window(mDevice, next_window->ops()), 0);
        window = std::move(next_window);
        ASSERT_TRUE(platform->wait_for_timestamped(1, 10s));
    }
    mDevice->ops->stop_recording(mDevice);
    ASSERT_EQ(close(mDevice), 0);
    libcamera_sim::RecordingCounts counts = libcamera_sim::recording_counts(0);
    EXPECT_EQ(counts.outstanding, 0);
    EXPECT_EQ(counts.bad_hand_backs, 0);
}

}  // namespace
}  // namespace camera_test
