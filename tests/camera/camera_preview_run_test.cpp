#include "camera_module_fixture.h"
#include "platform_callbacks.h"

#include <tavrin/preview_window.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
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

class CameraPreviewRun : public CameraModuleTest {};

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

}  // namespace
}  // namespace camera_test
