/*
 * Tests how the camera module passes recording frames from the simulated legacy library to the
 * service's callbacks and back. The fixture opens camera 0, fills a heap of ten 1000-byte blocks
 * with a byte pattern and gives the device a PlatformCallbacks. Tests then deliver blocks as
 * timestamped video frames. The module copies each frame into memory it gets from the platform and
 * keeps at most eight copies out. It returns the legacy block through releaseRecordingFrame when
 * the service releases the copy, when it cannot make one, or at close. handed_back turns those
 * calls back into block numbers.
 */
#include "camera_module_fixture.h"
#include "platform_callbacks.h"

#include <binder/MemoryBase.h>
#include <binder/MemoryHeapBase.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace camera_test {
namespace {

using android::sp;
using libcamera_sim::Op;
using support::LogLine;

constexpr size_t frame_bytes = 1000;
constexpr int slots = 8;  // recording frames a device keeps out at once

// Camera 0 with the service's callbacks, and timestamped frames handed over
// as the legacy library hands them: blocks of its own heap, one per frame.
class CameraRecording : public CameraModuleTest {
protected:
    void SetUp() override
    {
        CameraModuleTest::SetUp();
        open_device();
        // Room for slots + 2 = 10 blocks of 1000 bytes, so a test can deliver two frames beyond
        // the limit of eight.
        mHeap = new android::MemoryHeapBase(frame_bytes * (slots + 2), 0, "recording");
        auto* bytes = static_cast<uint8_t*>(mHeap->getBase());
        // The i/253 term keeps equal offsets in different blocks from holding the same bytes.
        for (size_t i = 0; i < mHeap->getSize(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 11 + i / 253);
        for (int i = 0; i < slots + 2; ++i)
            mBlocks.push_back(new android::MemoryBase(mHeap, i * frame_bytes, frame_bytes));
        mPlatform.give_to(mDevice);
        // Clears the records so that the opening and the hand-over of callbacks don't show in any
        // test's log.
        clear_records();
    }

    void deliver(int frame, int64_t timestamp = 1000)
    {
        // Passes the block itself, so a later release of the legacy frame names this block's
        // address.
        ASSERT_TRUE(libcamera_sim::deliver_data_timestamp(0, timestamp, CAMERA_MSG_VIDEO_FRAME,
                                                          mBlocks[frame]));
    }

    // Releases a frame the way the service does: by the data address of the copy it was given.
    void give_back(const void* data) { mDevice->ops->release_recording_frame(mDevice, data); }

    const void* delivered_data(size_t index) const
    {
        // The address of the copy the platform received at that delivery, which is the one the
        // module accepts back; at() throws if fewer frames arrived.
        return mPlatform.timestamped().at(index).block->data;
    }

    // The legacy blocks the module handed back, in order, as frame numbers.
    std::vector<int> handed_back() const
    {
        std::vector<int> frames;
        for (const libcamera_sim::Call& call : libcamera_sim::calls_of(Op::releaseRecordingFrame)) {
            for (size_t i = 0; i < mBlocks.size(); ++i) {
                // A release matches a block when its single argument is that block's address.
                if (call.args == std::vector<int64_t>{reinterpret_cast<intptr_t>(mBlocks[i].get())})
                    frames.push_back(static_cast<int>(i));
            }
        }
        return frames;
    }

    const uint8_t* heap_bytes_at(int frame) const
    {
        return static_cast<const uint8_t*>(mHeap->getBase()) + frame * frame_bytes;
    }

    std::vector<uint8_t> heap_bytes(int frame) const
    {
        return {heap_bytes_at(frame), heap_bytes_at(frame) + frame_bytes};
    }

    // The error line for an address the module holds no frame for; 96 characters take the text
    // plus a printed pointer.
    static std::string refused(const void* data)
    {
        char text[96];
        std::snprintf(text, sizeof(text),
                      "camera_release_recording_frame: %p is no recording frame of this device", data);
        return text;
    }

    sp<android::MemoryHeapBase> mHeap;
    std::vector<sp<android::IMemory>> mBlocks;
    PlatformCallbacks mPlatform;
};

TEST_F(CameraRecording, AFrameReachesThePlatformAsACopyAndGoesBackOnlyOnceReleased)
{
    deliver(1, 123456789);
    std::vector<PlatformCallbacks::Timestamped> frames = mPlatform.timestamped();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].timestamp, 123456789);
    EXPECT_EQ(frames[0].type, CAMERA_MSG_VIDEO_FRAME);
    EXPECT_EQ(frames[0].index, 0u);
    EXPECT_EQ(frames[0].user, mPlatform.user());
    EXPECT_EQ(frames[0].bytes, heap_bytes(1));
    EXPECT_EQ(mPlatform.memory_requests(),
              (std::vector<PlatformCallbacks::MemoryRequest>{{-1, frame_bytes, 1, mPlatform.user()}}));
    EXPECT_TRUE(handed_back().empty());
    EXPECT_EQ(mPlatform.blocks_outstanding(), 1);
    // The copy's log line prints the legacy block's address, not the copy's, followed by the
    // 1000-byte size.
    char copied[96];
    std::snprintf(copied, sizeof(copied), "wrap_memory_data: data: 0x%p size: %i",
                  static_cast<const void*>(heap_bytes_at(1)), static_cast<int>(frame_bytes));
    EXPECT_EQ(log(), (std::vector<LogLine>{
                         line(debug, "wrap_data_callback_timestamp: type 32"),
                         line(debug, "wrap_data_callback_timestamp: CAMERA_MSG_VIDEO_FRAME"),
                         line(debug, "wrap_memory_data"), line(debug, copied)}));

    clear_records();
    // Releasing the copy hands legacy block 1 back and releases the platform memory, after the
    // earlier memory request and data callback.
    give_back(delivered_data(0));
    EXPECT_EQ(handed_back(), std::vector<int>{1});
    EXPECT_EQ(mPlatform.events(), (std::vector<std::string>{"get_memory", "data_cb_timestamp", "release"}));
    EXPECT_EQ(log(), std::vector<LogLine>{line(debug, "camera_release_recording_frame")});
}

TEST_F(CameraRecording, AnAddressNeverHandedOutOrGivenBackTwiceFindsNothing)
{
    deliver(0);
    const void* data = delivered_data(0);
    give_back(data);
    clear_records();

    // A copy already given back and the bare heap base are both refused with an error line, and no
    // block is handed back.
    give_back(data);
    give_back(mHeap->getBase());
    EXPECT_TRUE(handed_back().empty());
    EXPECT_EQ(log(), (std::vector<LogLine>{line(debug, "camera_release_recording_frame"),
                                           line(error, refused(data)),
                                           line(debug, "camera_release_recording_frame"),
                                           line(error, refused(mHeap->getBase()))}));
    EXPECT_EQ(mPlatform.blocks_outstanding(), 0);
}

TEST_F(CameraRecording, WithoutTimestampCallbackOrMemoryTheFrameGoesStraightBack)
{
    PlatformCallbacks without_timestamp;
    // Each of these two callback sets lacks one thing a copy needs. Each frame goes straight back
    // to the library, and the lacking set sees no event at all.
    without_timestamp.give_to(mDevice, true, true, true, false);
    deliver(0);
    PlatformCallbacks without_memory;
    without_memory.give_to(mDevice, true, true, false, true);
    deliver(1);

    EXPECT_EQ(handed_back(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(without_timestamp.events().empty());
    EXPECT_TRUE(without_memory.events().empty());
}

TEST_F(CameraRecording, AFrameWithoutRoomOrMemoryGoesStraightBackWithAnErrorLine)
{
    for (int frame = 0; frame < slots; ++frame)
        deliver(frame);
    clear_records();
    // Eight frames are already out, so the ninth, block 8, goes straight back with the error line.
    deliver(slots);
    EXPECT_EQ(handed_back(), std::vector<int>{slots});
    EXPECT_EQ(log().back(), line(error, "wrap_data_callback_timestamp: 8 recording frames are out "
                                        "already; frame handed back"));
    EXPECT_EQ(mPlatform.timestamped().size(), static_cast<size_t>(slots));
    EXPECT_EQ(mPlatform.blocks_outstanding(), slots);

    // Giving back one copy frees a place, so the next delivery reaches the platform again.
    give_back(delivered_data(3));
    deliver(slots + 1);
    EXPECT_EQ(mPlatform.timestamped().size(), static_cast<size_t>(slots + 1));

    clear_records();
    // Eight copies are out again here, yet with memory refused, the logged reason is the missing
    // memory.
    mPlatform.refuse_memory();
    deliver(slots);
    EXPECT_EQ(handed_back(), std::vector<int>{slots});
    EXPECT_EQ(log().back(), line(error, "wrap_data_callback_timestamp: no memory for a recording "
                                        "frame; frame handed back"));
}

// Stopping leaves the frames out with the platform; close hands back those
// still out, each once, and releases their blocks.
TEST_F(CameraRecording, FramesOutOutliveStopAndGoBackAtClose)
{
    deliver(0);
    deliver(1);
    deliver(2);
    // Stopping hands nothing back. Close returns the copies still out, blocks 0 and 2, after block
    // 1 was given back by the service.
    mDevice->ops->stop_recording(mDevice);
    EXPECT_TRUE(handed_back().empty());
    give_back(delivered_data(1));
    EXPECT_EQ(handed_back(), std::vector<int>{1});

    ASSERT_EQ(close(mDevice), 0);
    EXPECT_EQ(handed_back(), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(mPlatform.blocks_outstanding(), 0);
}

TEST_F(CameraRecording, TheServiceMayGiveAFrameBackFromInsideItsCallback)
{
    // Each copy is released from within its own callback, so the limit of eight is never reached.
    // All ten blocks go back in delivery order, with no platform memory left out.
    mPlatform.give_back_frames_inside(true);
    for (int frame = 0; frame < slots + 2; ++frame)
        deliver(frame);
    EXPECT_EQ(handed_back(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(mPlatform.timestamped().size(), static_cast<size_t>(slots + 2));
    EXPECT_EQ(mPlatform.blocks_outstanding(), 0);
}

}  // namespace
}  // namespace camera_test
