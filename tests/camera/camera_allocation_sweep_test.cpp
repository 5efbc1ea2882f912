/*
 * Runs a whole camera device life under support::sweep_allocation_failures, which reruns
 * run_scenario once for each of the module's own allocations and fails that one. The helpers
 * open_camera, set_window and read_parameters each note whether a failure had already happened,
 * then make their call. If the failure fell in that call, they check the error result and the
 * module's last log line, then retry once as the service would. preview_record_and_take_a_picture
 * expects no failure in its steps at all. run_scenario ends by closing the device and checking
 * that the simulated library, the platform callbacks and the preview window hold nothing
 * outstanding.
 */
#include "camera_module_fixture.h"
#include "platform_callbacks.h"

#include <support/allocation_sweep.h>
#include <support/module_allocations.h>
#include <tavrin/preview_window.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

namespace camera_test {
namespace {

using libcamera_sim::Op;
using support::LogLine;
using tavrin::PreviewWindow;

// A whole life of a camera device in one process, run once for each
// allocation that the module's own code makes, which fails: open, window,
// callbacks, preview frames, parameters, recording with a frame given back,
// a picture and close. Only open, the window setup and the parameter string
// have an answer for memory that runs out; the service then asks again, and
// the device must work on and close cleanly, leaving nothing behind.
class CameraAllocationSweep : public CameraModuleTest {
protected:
    bool run_scenario();
    camera_device_t* open_camera();
    void set_window(camera_device_t* device, PreviewWindow& window);
    void read_parameters(camera_device_t* device);
    void preview_record_and_take_a_picture(camera_device_t* device, PreviewWindow& window,
                                           PlatformCallbacks& platform);
    // Whether the failure came during the call just made; the module's last
    // line must then be one of the given error lines.
    bool failed_here(bool failed_before, const std::vector<std::string>& error_lines);
};

bool CameraAllocationSweep::failed_here(bool failed_before,
                                        const std::vector<std::string>& error_lines)
{
    // A failure seen before the call belongs to an earlier step, so it is not this call's.
    if (failed_before || !support::watched_allocation_failed())
        return false;
    std::vector<LogLine> lines = log();
    // ASSERT cannot be used in a function returning bool, so the check of lines.back() is guarded
    // by hand instead.
    EXPECT_FALSE(lines.empty());
    if (!lines.empty()) {
        EXPECT_EQ(lines.back().prio, error);
        EXPECT_THAT(error_lines, testing::Contains(lines.back().msg));
    }
    return true;
}

camera_device_t* CameraAllocationSweep::open_camera()
{
    const bool failed_before = support::watched_allocation_failed();
    // Clearing the log makes the last line the one written by this call.
    mLog.clear();
    Opened opened = open("0");
    if (failed_here(failed_before, {"camera_device allocation fail", "camera_ops allocation fail"})) {
        EXPECT_EQ(opened.status, -ENOMEM);
        EXPECT_EQ(opened.device, nullptr);
        // A failed open must not have created the library's hardware object.
        EXPECT_TRUE(libcamera_sim::calls_of(Op::openCameraHardware).empty());
        // This is the retry; the run's failure has already happened.
        opened = open("0");
    }
    EXPECT_EQ(opened.status, 0);
    return opened.device;
}

void CameraAllocationSweep::set_window(camera_device_t* device, PreviewWindow& window)
{
    const bool failed_before = support::watched_allocation_failed();
    mLog.clear();
    int status = device->ops->set_preview_window(device, window.ops());
    if (failed_here(failed_before, {"camera_set_preview_window: overlay allocation fail"})) {
        EXPECT_EQ(status, -ENOMEM);
        // No overlay reaches the library when its allocation failed.
        EXPECT_TRUE(libcamera_sim::calls_of(Op::setOverlay).empty());
        status = device->ops->set_preview_window(device, window.ops());
    }
    EXPECT_EQ(status, 0);
}

void CameraAllocationSweep::read_parameters(camera_device_t* device)
{
    const bool failed_before = support::watched_allocation_failed();
    mLog.clear();
    char* params = device->ops->get_parameters(device);
    if (failed_here(failed_before, {"camera_get_parameters: parameter string allocation fail"})) {
        EXPECT_EQ(params, nullptr);
        params = device->ops->get_parameters(device);
    }
    // A null here returns from this helper only; run_scenario goes on, and HasFailure makes it
    // report false.
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(device->ops->set_parameters(device, params), 0);
    // The string goes back to the module through put_parameters once it has been used.
    device->ops->put_parameters(device, params);
}

void CameraAllocationSweep::preview_record_and_take_a_picture(camera_device_t* device,
                                                              PreviewWindow& window,
                                                              PlatformCallbacks& platform)
{
    const bool failed_before = support::watched_allocation_failed();
    platform.keep_bytes(false);
    platform.give_to(device);
    // Enables the messages that the steps below expect to reach the window and the platform.
    device->ops->enable_msg_type(device, CAMERA_MSG_PREVIEW_FRAME | CAMERA_MSG_VIDEO_FRAME |
                                             CAMERA_MSG_SHUTTER | CAMERA_MSG_COMPRESSED_IMAGE);
    ASSERT_EQ(device->ops->start_preview(device), 0);
    // One preview frame, which frame_count checks below.
    ASSERT_TRUE(libcamera_sim::queue_frame(0, 0));
    ASSERT_EQ(device->ops->start_recording(device), 0);
    ASSERT_TRUE(libcamera_sim::record_frame(0));
    // Two recording frames, of which only the first is given back. Close must then settle the
    // second, as the recording counts after close check.
    ASSERT_TRUE(libcamera_sim::record_frame(0));
    std::vector<PlatformCallbacks::Timestamped> frames = platform.timestamped();
    ASSERT_EQ(frames.size(), 2u);
    device->ops->release_recording_frame(device, frames[0].block->data);
    EXPECT_EQ(device->ops->take_picture(device), 0);
    EXPECT_EQ(window.frame_count(), 1u);
    ASSERT_EQ(platform.data().size(), 1u);
    EXPECT_EQ(platform.data()[0].type, CAMERA_MSG_COMPRESSED_IMAGE);
    // No watched allocation may fail anywhere from the start of this step until here.
    EXPECT_EQ(support::watched_allocation_failed(), failed_before)
        << "frames, callbacks or recording allocated, and have no answer for memory that runs out";
}

bool CameraAllocationSweep::run_scenario()
{
    libcamera_sim::set_frame_rate(0);
    PreviewWindow window;
    PlatformCallbacks platform;
    camera_device_t* device = open_camera();
    // An open that fails even after its retry ends this run as failed.
    if (!device)
        return false;
    set_window(device, window);
    read_parameters(device);
    preview_record_and_take_a_picture(device, window, platform);
    EXPECT_EQ(close(device), 0);

    // After close no library object may remain, and no ended object may have a frame left out or a
    // frame given back wrongly.
    EXPECT_EQ(libcamera_sim::live_objects(), 0);
    for (const auto& ended : libcamera_sim::recording_counts_of_ended_objects()) {
        EXPECT_EQ(ended.second.outstanding, 0);
        EXPECT_EQ(ended.second.bad_hand_backs, 0);
    }
    EXPECT_EQ(platform.blocks_outstanding(), 0);
    EXPECT_EQ(window.outstanding(), 0);
    // HasFailure covers every EXPECT and ASSERT of this run, in all the helpers.
    return !::testing::Test::HasFailure();
}

TEST_F(CameraAllocationSweep, EveryFailedAllocationIsAnsweredAndTheDeviceWorksOn)
{
    // The overlay is allocated with operator new, so without that watch the sweep could not reach
    // every point.
    ASSERT_TRUE(support::watches_operator_new()) << "the overlay comes from operator new";
    support::AllocationSweep sweep =
        support::sweep_allocation_failures(mModule, [this] { return run_scenario(); });
    EXPECT_EQ(sweep.problems, std::vector<std::string>{});
    // The sweep must find exactly the four points the helpers answer; a fifth would be an
    // allocation with no answer.
    EXPECT_EQ(sweep.points, 4) << "the record, its operations table, the overlay and the "
                                  "parameter string";
}

}  // namespace
}  // namespace camera_test
