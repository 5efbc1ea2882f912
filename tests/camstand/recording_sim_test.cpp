/*
 * Drives the simulated camera library's camera 0 through the CameraHardwareInterface from
 * HAL_openCameraHardware and checks its recording frames. Each test starts from
 * libcamera_sim::reset and, after opening the camera, registers only a timestamp-data callback.
 * The callback checksums each delivered block, appends it under a mutex and wakes waiters; it can
 * also hand the block back at once. Tests compare delivered checksums with the preview frames the
 * library queued. They also check the library's counts of frames made, handed back, dropped, bad
 * hand-backs and buffers still out.
 */
#include <libcamera_sim/control.h>

#include <binder/MemoryBase.h>
#include <camera/CameraHardwareInterface.h>
#include <hardware/camera.h>
#include <image/nv21.h>
#include <tavrin/frame_checksum.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using android::IMemory;
using android::IMemoryHeap;
using android::sp;
using libcamera_sim::Op;
using libcamera_sim::RecordingCounts;
using namespace std::chrono_literals;

// The library's default preview size.
const size_t frame_size = image::nv21_size(640, 480);

// The first test requires every delivered timestamp to fall between two of these readings.
int64_t monotonic_now()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// Keeping the block's sp lets a test hand the block back long after delivery.
struct Delivered {
    int64_t timestamp;
    int32_t type;
    sp<IMemory> block;
    uint64_t checksum;  // of the block's bytes as delivered
};

// Checksums, in order, of each preview frame camera 0 queued.
std::vector<uint64_t> queued_checksums()
{
    std::vector<uint64_t> sums;
    for (const libcamera_sim::QueuedFrame& frame : libcamera_sim::queued_frames(0))
        sums.push_back(frame.checksum);
    return sums;
}

// Arguments follow RecordingCounts' field order, as brace-initialised: made, handed back, dropped,
// bad hand-backs, outstanding.
RecordingCounts counts(int made, int handed_back, int dropped, int bad_hand_backs, int outstanding)
{
    return {made, handed_back, dropped, bad_hand_backs, outstanding};
}

// The simulated library's camera 0, driven as the camera module drives it,
// its recording frames caught by this fixture's timestamp-data callback.
class SimCameraRecording : public testing::Test {
protected:
    // The heap-size test shows reset brings back the default of four recording buffers.
    void SetUp() override { libcamera_sim::reset(); }

    void TearDown() override
    {
        if (mCamera == nullptr)
            return;
        // The camera is released before its last reference is dropped.
        mCamera->release();
        mCamera.clear();
    }

    // Opens camera 0 with every callback given and video frames enabled.
    void open_camera()
    {
        mCamera = HAL_openCameraHardware(0);
        ASSERT_NE(mCamera, nullptr);
        give_callbacks(true);
        mCamera->enableMsgType(CAMERA_MSG_VIDEO_FRAME);
    }

    void give_callbacks(bool with_timestamp)
    {
        // Only the timestamp callback is given. Passing null for it lets one test check that no
        // frame is made without it. `this` is the cookie that on_timestamp_data casts back.
        mCamera->setCallbacks(nullptr, nullptr, with_timestamp ? on_timestamp_data : nullptr, this);
    }

    std::vector<Delivered> delivered() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mDelivered;
    }

    bool wait_for_frames(size_t count)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        // The predicate form also returns at once if the frames came before the wait began, and it
        // ignores spurious wakeups.
        return mArrived.wait_for(lock, 10s, [&] { return mDelivered.size() >= count; });
    }

    // The newest frame, asked for on demand.
    sp<IMemory> record_one()
    {
        // record_frame delivers before it returns, so exactly one new entry is expected. A null
        // result means nothing was delivered.
        size_t before = delivered().size();
        EXPECT_TRUE(libcamera_sim::record_frame(0));
        std::vector<Delivered> now = delivered();
        EXPECT_EQ(before + 1, now.size());
        return now.empty() ? nullptr : now.back().block;
    }

    static void on_timestamp_data(int64_t timestamp, int32_t type, const sp<IMemory>& block, void* user)
    {
        auto* self = static_cast<SimCameraRecording*>(user);
        // The checksum is taken inside the callback, before the block can be handed back and its
        // buffer reused.
        const uint64_t checksum = tavrin::frame_checksum(block->pointer(), block->size());
        {
            std::lock_guard<std::mutex> lock(self->mMutex);
            self->mDelivered.push_back({timestamp, type, block, checksum});
        }
        self->mArrived.notify_all();
        // Rate-driven tests that never hand blocks back themselves set this so buffers do not run
        // out.
        if (self->mHandBackAtOnce)
            self->mCamera->releaseRecordingFrame(block);
    }

    sp<android::CameraHardwareInterface> mCamera;
    bool mHandBackAtOnce = false;
    mutable std::mutex mMutex;
    std::condition_variable mArrived;
    std::vector<Delivered> mDelivered;
};

TEST_F(SimCameraRecording, FramesAreVideoFramesWithRisingTimestampsShowingThePreviewOfTheirTick)
{
    libcamera_sim::set_frame_rate(100);
    mHandBackAtOnce = true;
    open_camera();
    const int64_t start = monotonic_now();
    // Recording starts before preview, so frames come from the preview ticks.
    ASSERT_EQ(mCamera->startRecording(), 0);
    ASSERT_EQ(mCamera->startPreview(), 0);
    ASSERT_TRUE(wait_for_frames(10));
    mCamera->stopPreview();
    const int64_t end = monotonic_now();

    std::vector<Delivered> frames = delivered();
    const sp<IMemoryHeap> heap = libcamera_sim::recording_heap(0);
    // start - 1 lets the first timestamp equal start.
    int64_t last = start - 1;
    std::vector<uint64_t> sums;
    for (const Delivered& frame : frames) {
        EXPECT_EQ(CAMERA_MSG_VIDEO_FRAME, frame.type);
        EXPECT_GT(frame.timestamp, last);
        last = frame.timestamp;
        ssize_t offset = -1;
        size_t size = 0;
        EXPECT_EQ(heap, frame.block->getMemory(&offset, &size));
        // Each block covers one whole buffer: an offset that is a multiple of frame_size, which is
        // 640 × 480 × 3 / 2 = 460800.
        EXPECT_EQ(0u, offset % frame_size);
        EXPECT_EQ(frame_size, size);
        sums.push_back(frame.checksum);
    }
    EXPECT_LT(last, end);
    // Each recorded frame matches the preview frame queued on its tick, in the same order.
    EXPECT_EQ(queued_checksums(), sums);
    EXPECT_NE(sums[0], sums[1]);
    const int made = static_cast<int>(frames.size());
    // With hand-back at once, every frame made was handed back and none was dropped.
    EXPECT_EQ(counts(made, made, 0, 0, 0), libcamera_sim::recording_counts(0));
}

TEST_F(SimCameraRecording, RecordingWithoutPreviewWaitsForIt)
{
    libcamera_sim::set_frame_rate(200);
    mHandBackAtOnce = true;
    open_camera();
    ASSERT_EQ(mCamera->startRecording(), 0);
    EXPECT_TRUE(libcamera_sim::recording(0));
    // Recording is on, but no frames arrive before preview starts.
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(delivered().empty());
    ASSERT_EQ(mCamera->startPreview(), 0);
    EXPECT_TRUE(wait_for_frames(3));
}

TEST_F(SimCameraRecording, OnDemandFramesShowThePreviewFrameDrawnLast)
{
    libcamera_sim::set_frame_rate(200);
    open_camera();
    ASSERT_EQ(mCamera->startPreview(), 0);
    while (libcamera_sim::queued_frames(0).size() < 3)
        std::this_thread::sleep_for(1ms);
    mCamera->stopPreview();
    ASSERT_EQ(mCamera->startRecording(), 0);
    ASSERT_NE(record_one(), nullptr);
    // After preview stops, an on-demand frame repeats the last preview frame queued.
    EXPECT_EQ(queued_checksums().back(), delivered().back().checksum);
}

TEST_F(SimCameraRecording, ABufferIsLentAgainOnlyAfterItIsHandedBack)
{
    // Rate 0 means frames come only from record_one, so each buffer's turn is known.
    libcamera_sim::set_frame_rate(0);
    libcamera_sim::set_recording_buffers(3);
    open_camera();
    ASSERT_EQ(mCamera->startRecording(), 0);
    // Three buffers give a heap of 3 × 460800 bytes, lent at offsets 0, 460800 and 921600.
    EXPECT_EQ(3 * frame_size, libcamera_sim::recording_heap(0)->getSize());
    sp<IMemory> first = record_one();
    sp<IMemory> second = record_one();
    sp<IMemory> third = record_one();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(0, first->offset());
    EXPECT_EQ(static_cast<ssize_t>(frame_size), second->offset());
    EXPECT_EQ(static_cast<ssize_t>(2 * frame_size), third->offset());

    mCamera->releaseRecordingFrame(second);
    sp<IMemory> fourth = record_one();
    ASSERT_NE(fourth, nullptr);
    // Only the buffer handed back is free, so the next frame must reuse its offset.
    EXPECT_EQ(second->offset(), fourth->offset());
    mCamera->releaseRecordingFrame(first);
    sp<IMemory> fifth = record_one();
    ASSERT_NE(fifth, nullptr);
    EXPECT_EQ(first->offset(), fifth->offset());
    // 5 made, 2 handed back, 3 still out.
    EXPECT_EQ(counts(5, 2, 0, 0, 3), libcamera_sim::recording_counts(0));
}

TEST_F(SimCameraRecording, TheHeapHoldsTheBuffersSetBeforeItsObjectWasMade)
{
    libcamera_sim::set_recording_buffers(2);
    sp<android::CameraHardwareInterface> two = HAL_openCameraHardware(0);
    // Changing the setting after camera 0 is made leaves its 2-buffer heap as it is, while camera
    // 1, made afterwards, gets 5.
    libcamera_sim::set_recording_buffers(5);
    EXPECT_EQ(2 * frame_size, libcamera_sim::recording_heap(0)->getSize());
    sp<android::CameraHardwareInterface> five = HAL_openCameraHardware(1);
    EXPECT_EQ(5 * frame_size, libcamera_sim::recording_heap(1)->getSize());
    libcamera_sim::reset();
    sp<android::CameraHardwareInterface> four = HAL_openCameraHardware(0);
    EXPECT_EQ(4 * frame_size, libcamera_sim::recording_heap(0)->getSize());
}

// With both buffers out, record_frame still returns true but delivers nothing, and the frame is
// counted as dropped.
TEST_F(SimCameraRecording, AFrameFindingEveryBufferOutIsDroppedNotDelivered)
{
    libcamera_sim::set_frame_rate(0);
    libcamera_sim::set_recording_buffers(2);
    open_camera();
    ASSERT_EQ(mCamera->startRecording(), 0);
    sp<IMemory> first = record_one();
    record_one();
    EXPECT_TRUE(libcamera_sim::record_frame(0));
    EXPECT_EQ(2u, delivered().size());
    EXPECT_EQ(counts(2, 0, 1, 0, 2), libcamera_sim::recording_counts(0));

    mCamera->releaseRecordingFrame(first);
    // Handing one back frees a buffer, so the next frame is made.
    ASSERT_NE(record_one(), nullptr);
    EXPECT_EQ(counts(3, 1, 1, 0, 2), libcamera_sim::recording_counts(0));
}

TEST_F(SimCameraRecording, HandBacksOfBlocksCoveringNoOutstandingBufferAreCountedAndRecorded)
{
    libcamera_sim::set_frame_rate(0);
    open_camera();
    ASSERT_EQ(mCamera->startRecording(), 0);
    sp<IMemory> lent = record_one();
    ASSERT_NE(lent, nullptr);
    const sp<IMemoryHeap> heap = libcamera_sim::recording_heap(0);
    // None of these matches the lent block: null, a block on the preview heap, the recording heap
    // at offset 460800 (not lent), and a misaligned offset 1.
    const std::vector<sp<IMemory>> bad = {
        nullptr,
        new android::MemoryBase(libcamera_sim::preview_heap(0), 0, frame_size),
        new android::MemoryBase(heap, static_cast<ssize_t>(frame_size), frame_size),
        new android::MemoryBase(heap, 1, frame_size),
    };
    for (const sp<IMemory>& block : bad)
        mCamera->releaseRecordingFrame(block);
    EXPECT_EQ(counts(1, 0, 0, 4, 1), libcamera_sim::recording_counts(0));

    // A new block at the lent offset still counts as bad; only the lent block object itself is
    // taken back.
    mCamera->releaseRecordingFrame(new android::MemoryBase(heap, lent->offset(), frame_size));
    mCamera->releaseRecordingFrame(lent);
    EXPECT_EQ(counts(1, 1, 0, 5, 0), libcamera_sim::recording_counts(0));

    std::vector<int64_t> addresses;
    for (const libcamera_sim::Call& call : libcamera_sim::calls_of(Op::releaseRecordingFrame))
        addresses.push_back(call.args.at(0));
    ASSERT_EQ(6u, addresses.size());
    EXPECT_EQ(0, addresses[0]);
    EXPECT_EQ(reinterpret_cast<intptr_t>(bad[3].get()), addresses[3]);
    EXPECT_EQ(reinterpret_cast<intptr_t>(lent.get()), addresses[5]);
}

TEST_F(SimCameraRecording, NothingIsMadeUnlessRecordingWithVideoFramesEnabledAndATimestampCallback)
{
    libcamera_sim::set_frame_rate(0);
    open_camera();
    EXPECT_FALSE(libcamera_sim::record_frame(0));
    // A forced -38 is returned as is and leaves recording off.
    libcamera_sim::set_result(Op::startRecording, -38);
    EXPECT_EQ(-38, mCamera->startRecording());
    EXPECT_FALSE(libcamera_sim::recording(0));
    EXPECT_FALSE(libcamera_sim::record_frame(0));
    libcamera_sim::set_result(Op::startRecording, 0);
    ASSERT_EQ(0, mCamera->startRecording());
    // recordingEnabled answers from set_result rather than from whether recording is on.
    EXPECT_FALSE(mCamera->recordingEnabled()) << "it answers what set_result gives";

    // Without video frames enabled, no frame is made even though preview frames exist.
    mCamera->disableMsgType(CAMERA_MSG_VIDEO_FRAME);
    EXPECT_FALSE(libcamera_sim::record_frame(0));
    libcamera_sim::set_frame_rate(200);
    ASSERT_EQ(0, mCamera->startPreview());
    while (libcamera_sim::queued_frames(0).size() < 5)
        std::this_thread::sleep_for(1ms);
    mCamera->stopPreview();
    mCamera->enableMsgType(CAMERA_MSG_VIDEO_FRAME);
    // Without a timestamp callback nothing is made, delivered or counted.
    give_callbacks(false);
    EXPECT_FALSE(libcamera_sim::record_frame(0));
    EXPECT_TRUE(delivered().empty());
    EXPECT_EQ(counts(0, 0, 0, 0, 0), libcamera_sim::recording_counts(0));

    give_callbacks(true);
    EXPECT_TRUE(libcamera_sim::record_frame(0));
    EXPECT_EQ(1u, delivered().size());
}

TEST_F(SimCameraRecording, HandBacksAfterStopRecordingAreAccepted)
{
    libcamera_sim::set_frame_rate(0);
    open_camera();
    ASSERT_EQ(mCamera->startRecording(), 0);
    sp<IMemory> first = record_one();
    sp<IMemory> second = record_one();
    ASSERT_NE(second, nullptr);
    mCamera->stopRecording();
    EXPECT_FALSE(libcamera_sim::recording(0));
    // Stopping ends recording, but buffers that are out can still be handed back, in any order.
    EXPECT_FALSE(libcamera_sim::record_frame(0));
    EXPECT_EQ(counts(2, 0, 0, 0, 2), libcamera_sim::recording_counts(0));

    mCamera->releaseRecordingFrame(second);
    mCamera->releaseRecordingFrame(first);
    EXPECT_EQ(counts(2, 2, 0, 0, 0), libcamera_sim::recording_counts(0));
    ASSERT_EQ(mCamera->startRecording(), 0);
    record_one();
    // After a restart the freed buffers are lent again.
    EXPECT_EQ(counts(3, 2, 0, 0, 1), libcamera_sim::recording_counts(0));
}

// The camera service hands frames back on its own threads while the
// preview thread makes more.
TEST_F(SimCameraRecording, HandBacksFromAnotherThreadKeepFramesComing)
{
    libcamera_sim::set_frame_rate(200);
    // With only two buffers and a 2 ms delay per hand-back, the preview thread can find both
    // buffers out and drop frames.
    libcamera_sim::set_recording_buffers(2);
    open_camera();
    ASSERT_EQ(mCamera->startRecording(), 0);
    ASSERT_EQ(mCamera->startPreview(), 0);
    std::thread service([this] {
        for (size_t next = 0; next < 30; ++next) {
            // If frames stop coming for 10 seconds the thread gives up, and the size assertion
            // below then fails.
            if (!wait_for_frames(next + 1))
                return;
            std::this_thread::sleep_for(2ms);
            mCamera->releaseRecordingFrame(delivered()[next].block);
        }
    });
    service.join();
    mCamera->stopPreview();

    std::vector<Delivered> frames = delivered();
    ASSERT_GE(frames.size(), 30u);
    // Frames delivered after the first 30 are handed back here, so none stay out.
    for (size_t next = 30; next < frames.size(); ++next)
        mCamera->releaseRecordingFrame(frames[next].block);
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_GT(frames[i].timestamp, frames[i - 1].timestamp);
    RecordingCounts after = libcamera_sim::recording_counts(0);
    const int made = static_cast<int>(frames.size());
    EXPECT_EQ(counts(made, made, after.dropped, 0, 0), after);
    // Each queued preview tick produced either a made frame or a dropped one, so queued = made +
    // dropped.
    EXPECT_EQ(libcamera_sim::queued_frames(0).size(), static_cast<size_t>(made + after.dropped));
}

}  // namespace
