/*
 * Tests how the camera module's set_callbacks hands the platform's callbacks to the simulated
 * legacy library. It also tests how the wrappers the module registers turn the library's notices
 * and data into platform calls. The fixture opens a device, fills an 8192-byte legacy heap with a
 * fixed pattern, and wraps 1000 bytes at offset 4096 in a CountingMemory that counts getMemory
 * calls. PlatformCallbacks stands in for the service's callbacks and records notices, data, memory
 * requests and block events. libcamera_sim::notify and deliver_data play the library calling back
 * on a given camera.
 */
#include "camera_module_fixture.h"
#include "platform_callbacks.h"

#include <binder/MemoryBase.h>
#include <binder/MemoryHeapBase.h>
#include <camera/CameraHardwareInterface.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <future>
#include <thread>

namespace camera_test {
namespace {

using android::sp;
using libcamera_sim::Op;
using support::LogLine;

// A legacy block that counts how often it is asked for its heap.
class CountingMemory : public android::MemoryBase {
public:
    CountingMemory(const sp<android::IMemoryHeap>& heap, ssize_t offset, size_t size)
        : MemoryBase(heap, offset, size)
    {
    }
    // The count lets tests tell whether the module looked up the block's heap.
    sp<android::IMemoryHeap> getMemory(ssize_t* offset, size_t* size) const override
    {
        ++asked;
        return MemoryBase::getMemory(offset, size);
    }
    // It is mutable because getMemory is const, and atomic because a callback may run on another
    // thread, as one test here does.
    mutable std::atomic<int> asked{0};
};

class CameraCallbacks : public CameraModuleTest {
protected:
    void SetUp() override
    {
        CameraModuleTest::SetUp();
        open_device();
        mHeap = new android::MemoryHeapBase(8192, 0, "legacy");
        auto* bytes = static_cast<uint8_t*>(mHeap->getBase());
        for (size_t i = 0; i < mHeap->getSize(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
        // The 1000 bytes from offset 4096 end at 5096, within the 8192-byte heap.
        mBlock = new CountingMemory(mHeap, 4096, 1000);
        // Drops the records of the open, so each test sees only its own calls and log lines.
        clear_records();
    }

    const uint8_t* heap_bytes(size_t offset) const
    {
        return static_cast<const uint8_t*>(mHeap->getBase()) + offset;
    }

    // The address the module logs for the block's data.
    std::string data_line(size_t offset, int size) const
    {
        char text[128];
        // Builds the line expected for the heap bytes at offset, from their actual address.
        std::snprintf(text, sizeof(text), "wrap_memory_data: data: 0x%p size: %i",
                      static_cast<const void*>(heap_bytes(offset)), size);
        return text;
    }

    sp<android::MemoryHeapBase> mHeap;
    sp<CountingMemory> mBlock;
    PlatformCallbacks mPlatform;
};

TEST_F(CameraCallbacks, SetCallbacksRegistersTheSameWrappersWithTheDeviceAsCookieEveryTime)
{
    std::vector<int64_t> first;
    // The two rounds show that a second hand-over registers the very same wrapper pointers.
    for (int round = 0; round < 2; ++round) {
        clear_records();
        mPlatform.give_to(mDevice);
        EXPECT_EQ(log(), std::vector<LogLine>{line(debug, "camera_set_callbacks")});
        std::vector<libcamera_sim::Call> calls = libcamera_sim::calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].op, Op::setCallbacks);
        ASSERT_EQ(calls[0].args.size(), 4u);
        EXPECT_NE(calls[0].args[0], 0);
        EXPECT_NE(calls[0].args[1], 0);
        EXPECT_NE(calls[0].args[2], 0);
        // The cookie is the device itself, which is how the wrappers find whose callbacks to call.
        EXPECT_EQ(calls[0].args[3], reinterpret_cast<intptr_t>(mDevice));
        if (round == 0)
            first = calls[0].args;
        else
            EXPECT_EQ(calls[0].args, first);
    }
}

// Each call stores all five values as given: null callbacks replace the
// earlier ones instead of leaving them in place.
// A notice is under way on the library's thread when the service hands over
// other callbacks: they are taken only once the notice is through with the
// old ones.
TEST_F(CameraCallbacks, ACallbackUnderWayEndsBeforeNewCallbacksAreTaken)
{
    std::promise<void> inside;
    std::promise<void> go_on;
    std::shared_future<void> going_on = go_on.get_future().share();
    // The shutter callback signals that it has been entered, then blocks until go_on is set, which
    // keeps the notice under way.
    mPlatform.act_inside([&](int32_t) {
        inside.set_value();
        going_on.wait();
    });
    mPlatform.give_to(mDevice);
    // The notice runs on its own thread, standing in for the library's thread.
    std::thread library([] { libcamera_sim::notify(0, CAMERA_MSG_SHUTTER, 0, 0); });
    // Waits up to 10 s for the callback to be entered, so the replacement below starts while the
    // notice is under way.
    ASSERT_EQ(inside.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);

    PlatformCallbacks later;
    std::future<void> replaced = std::async(std::launch::async, [&] { later.give_to(mDevice); });
    // The replacement must still be blocked after 200 ms, while the notice holds the old
    // callbacks.
    EXPECT_EQ(replaced.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    go_on.set_value();
    library.join();
    // get() also passes on any exception thrown inside the replacement.
    replaced.get();
    // The held notice reached only the old callbacks.
    EXPECT_EQ(mPlatform.notifies().size(), 1u);
    // This notice comes after the replacement, so it goes to later.
    ASSERT_TRUE(libcamera_sim::notify(0, CAMERA_MSG_SHUTTER, 0, 0));
    EXPECT_EQ(later.notifies().size(), 1u);
}

TEST_F(CameraCallbacks, ALaterSetCallbacksReplacesAllFiveValuesEvenWithNulls)
{
    PlatformCallbacks later;
    mPlatform.give_to(mDevice);
    // The three false flags hand over null notify, data and get_memory callbacks, as their uses
    // elsewhere in this file show.
    later.give_to(mDevice, false, false, false);
    ASSERT_TRUE(libcamera_sim::notify(0, CAMERA_MSG_SHUTTER, 0, 0));
    ASSERT_TRUE(libcamera_sim::deliver_data(0, CAMERA_MSG_COMPRESSED_IMAGE, mBlock));
    // The nulls replaced mPlatform's callbacks, so neither the notice nor the data reaches it.
    EXPECT_TRUE(mPlatform.notifies().empty());
    EXPECT_TRUE(mPlatform.data().empty());
    EXPECT_TRUE(mPlatform.memory_requests().empty());
    // Both hand-overs reach the library, the one with nulls included.
    EXPECT_EQ(libcamera_sim::calls_of(Op::setCallbacks).size(), 2u);

    // Handing later's full set over again restores delivery.
    later.give_to(mDevice);
    ASSERT_TRUE(libcamera_sim::notify(0, CAMERA_MSG_SHUTTER, 5, 6));
    EXPECT_EQ(later.notifies(),
              (std::vector<PlatformCallbacks::Notify>{{CAMERA_MSG_SHUTTER, 5, 6, later.user()}}));
}

TEST_F(CameraCallbacks, SetCallbacksOnNoDeviceLeavesTheLegacyObjectAlone)
{
    // The device is null, so the call only logs. The library gets no callbacks, and notify on
    // camera 0 then reports false.
    mDevice->ops->set_callbacks(nullptr, nullptr, nullptr, nullptr, nullptr, &mPlatform);
    EXPECT_EQ(log(), std::vector<LogLine>{line(debug, "camera_set_callbacks")});
    EXPECT_TRUE(libcamera_sim::calls().empty());
    EXPECT_FALSE(libcamera_sim::notify(0, CAMERA_MSG_SHUTTER, 0, 0));
}

TEST_F(CameraCallbacks, NotifyReachesThePlatformWithItsArguments)
{
    mPlatform.give_to(mDevice);
    clear_records();
    ASSERT_TRUE(libcamera_sim::notify(0, CAMERA_MSG_SHUTTER, 3, 4));
    EXPECT_EQ(mPlatform.notifies(),
              (std::vector<PlatformCallbacks::Notify>{{CAMERA_MSG_SHUTTER, 3, 4, mPlatform.user()}}));
    // Type 2 is CAMERA_MSG_SHUTTER's bit, so its name follows the type line.
    EXPECT_EQ(log(), (std::vector<LogLine>{line(debug, "wrap_notify_callback: type 2"),
                                           line(debug, "wrap_notify_callback: CAMERA_MSG_SHUTTER")}));
}

// Each of two open devices is found by the cookie its object calls back with.
TEST_F(CameraCallbacks, EachOfTwoDevicesGetsTheNoticesOfItsOwnObject)
{
    // Camera 1 has its own object and cookie, so each notice reaches only the platform of its own
    // device.
    Opened second = open("1");
    ASSERT_EQ(second.status, 0);
    PlatformCallbacks second_platform;
    mPlatform.give_to(mDevice);
    second_platform.give_to(second.device);
    ASSERT_TRUE(libcamera_sim::notify(0, CAMERA_MSG_SHUTTER, 1, 0));
    ASSERT_TRUE(libcamera_sim::notify(1, CAMERA_MSG_FOCUS, 2, 0));
    EXPECT_EQ(mPlatform.notifies(),
              (std::vector<PlatformCallbacks::Notify>{{CAMERA_MSG_SHUTTER, 1, 0, mPlatform.user()}}));
    EXPECT_EQ(second_platform.notifies(), (std::vector<PlatformCallbacks::Notify>{
                                              {CAMERA_MSG_FOCUS, 2, 0, second_platform.user()}}));
}

TEST_F(CameraCallbacks, NotifyWithoutPlatformCallbackOrCookieOnlyLogs)
{
    // A single false drops the notify callback, so the notice is only logged.
    mPlatform.give_to(mDevice, false);
    clear_records();
    ASSERT_TRUE(libcamera_sim::notify(0, CAMERA_MSG_FOCUS, 1, 0));
    EXPECT_TRUE(mPlatform.notifies().empty());

    // The wrapper the library was given, called with no cookie.
    mPlatform.give_to(mDevice);
    // args[0] of the recorded setCallbacks call is the notify wrapper the module registered.
    auto wrapper = reinterpret_cast<android::notify_callback>(
        libcamera_sim::calls_of(Op::setCallbacks).back().args[0]);
    clear_records();
    // With a null cookie the wrapper logs but has no device to call through.
    wrapper(CAMERA_MSG_FOCUS, 1, 0, nullptr);
    EXPECT_TRUE(mPlatform.notifies().empty());
    EXPECT_EQ(log(), (std::vector<LogLine>{line(debug, "wrap_notify_callback: type 4"),
                                           line(debug, "wrap_notify_callback: CAMERA_MSG_FOCUS")}));
}

TEST_F(CameraCallbacks, TypesAboveTheNamedBitsLogOnlyTheirType)
{
    mPlatform.give_to(mDevice);
    clear_records();
    // 0x800 = 2048 lies past the highest named bit, 0x400, so only the type is logged, yet the
    // notice still reaches the platform.
    ASSERT_TRUE(libcamera_sim::notify(0, 0x800, 0, 0));
    EXPECT_EQ(log(), std::vector<LogLine>{line(debug, "wrap_notify_callback: type 2048")});
    EXPECT_EQ(mPlatform.notifies().size(), 1u);
}

TEST_F(CameraCallbacks, DataIsCopiedIntoAFreshPlatformBlockThatIsGivenBackAfterwards)
{
    mPlatform.give_to(mDevice);
    clear_records();
    ASSERT_TRUE(libcamera_sim::deliver_data(0, CAMERA_MSG_COMPRESSED_IMAGE, mBlock));

    // The module asks get_memory for one buffer of the block's 1000 bytes, with fd -1.
    EXPECT_EQ(mPlatform.memory_requests(),
              (std::vector<PlatformCallbacks::MemoryRequest>{{-1, 1000, 1, mPlatform.user()}}));
    std::vector<PlatformCallbacks::Data> data = mPlatform.data();
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].type, CAMERA_MSG_COMPRESSED_IMAGE);
    EXPECT_NE(data[0].block, nullptr);
    // Index 0 and null metadata are what the wrapper passes along with a plain data message.
    EXPECT_EQ(data[0].index, 0u);
    EXPECT_EQ(data[0].metadata, nullptr);
    EXPECT_EQ(data[0].user, mPlatform.user());
    // The copy holds heap bytes 4096 to 5095, the block's exact range.
    EXPECT_EQ(data[0].bytes, std::vector<uint8_t>(heap_bytes(4096), heap_bytes(5096)));
    // The platform block is released only after data_cb returns, so none is left outstanding.
    EXPECT_EQ(mPlatform.events(), (std::vector<std::string>{"get_memory", "data_cb", "release"}));
    EXPECT_EQ(mPlatform.blocks_outstanding(), 0);
    // The heap is looked up exactly once per delivery.
    EXPECT_EQ(mBlock->asked, 1);
    EXPECT_EQ(log(), (std::vector<LogLine>{
                         line(debug, "wrap_data_callback: type 256"),
                         line(debug, "wrap_data_callback: CAMERA_MSG_COMPRESSED_IMAGE"),
                         line(debug, "wrap_memory_data"),
                         line(debug, data_line(4096, 1000)),
                     }));
}

TEST_F(CameraCallbacks, WithoutGetMemoryTheDataCallbackGetsNoBlockAndTheHeapIsNotAsked)
{
    // The third flag withholds get_memory; data_cb is still called, but with a null block and no
    // heap lookup.
    mPlatform.give_to(mDevice, true, true, false);
    clear_records();
    ASSERT_TRUE(libcamera_sim::deliver_data(0, CAMERA_MSG_RAW_IMAGE, mBlock));
    std::vector<PlatformCallbacks::Data> data = mPlatform.data();
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].type, CAMERA_MSG_RAW_IMAGE);
    EXPECT_EQ(data[0].block, nullptr);
    EXPECT_EQ(data[0].user, mPlatform.user());
    EXPECT_EQ(mBlock->asked, 0);
    EXPECT_EQ(log(), (std::vector<LogLine>{line(debug, "wrap_data_callback: type 128"),
                                           line(debug, "wrap_data_callback: CAMERA_MSG_RAW_IMAGE"),
                                           line(debug, "wrap_memory_data")}));
}

TEST_F(CameraCallbacks, NoBlockFromGetMemoryMeansNothingCopiedAndANullBlock)
{
    mPlatform.give_to(mDevice);
    // refuse_memory makes get_memory give no block, so nothing is copied and there is nothing to
    // release.
    mPlatform.refuse_memory();
    clear_records();
    ASSERT_TRUE(libcamera_sim::deliver_data(0, CAMERA_MSG_COMPRESSED_IMAGE, mBlock));
    std::vector<PlatformCallbacks::Data> data = mPlatform.data();
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].block, nullptr);
    EXPECT_EQ(mPlatform.events(), (std::vector<std::string>{"get_memory", "data_cb"}));
}

TEST_F(CameraCallbacks, ABlockOutsideItsHeapIsNotCopied)
{
    mPlatform.give_to(mDevice);
    clear_records();
    // 8000 + 1000 = 9000 is past the 8192-byte heap, so the module logs an error and asks for no
    // memory.
    sp<android::IMemory> beyond = new android::MemoryBase(mHeap, 8000, 1000);
    ASSERT_TRUE(libcamera_sim::deliver_data(0, CAMERA_MSG_COMPRESSED_IMAGE, beyond));
    EXPECT_TRUE(mPlatform.memory_requests().empty());
    ASSERT_EQ(mPlatform.data().size(), 1u);
    EXPECT_EQ(mPlatform.data()[0].block, nullptr);
    EXPECT_EQ(log().back(),
              line(error, "wrap_memory_data: block of 1000 bytes at offset 8000 lies outside its heap"));
}

TEST_F(CameraCallbacks, DataWithNoCookieMakesNoBlockAndCallsNothing)
{
    mPlatform.give_to(mDevice);
    auto wrapper = reinterpret_cast<android::data_callback>(
        libcamera_sim::calls_of(Op::setCallbacks).back().args[1]);
    clear_records();
    // With a null cookie no device is found, so no platform call is made and the heap is not
    // asked.
    wrapper(CAMERA_MSG_COMPRESSED_IMAGE, mBlock, nullptr);
    EXPECT_TRUE(mPlatform.events().empty());
    EXPECT_EQ(mBlock->asked, 0);
    EXPECT_EQ(log(), (std::vector<LogLine>{
                         line(debug, "wrap_data_callback: type 256"),
                         line(debug, "wrap_data_callback: CAMERA_MSG_COMPRESSED_IMAGE")}));
}

TEST_F(CameraCallbacks, FocusShutterAndAJpegPictureFromTheLibrary)
{
    mPlatform.give_to(mDevice);
    // The simulated library answers auto_focus and take_picture through the registered wrappers: a
    // focus notice with ext1 1, a shutter notice, then the picture data.
    mDevice->ops->enable_msg_type(mDevice, CAMERA_MSG_FOCUS | CAMERA_MSG_SHUTTER |
                                               CAMERA_MSG_COMPRESSED_IMAGE);
    ASSERT_EQ(mDevice->ops->auto_focus(mDevice), 0);
    ASSERT_EQ(mDevice->ops->take_picture(mDevice), 0);

    EXPECT_EQ(mPlatform.notifies(), (std::vector<PlatformCallbacks::Notify>{
                                        {CAMERA_MSG_FOCUS, 1, 0, mPlatform.user()},
                                        {CAMERA_MSG_SHUTTER, 0, 0, mPlatform.user()}}));
    std::vector<uint8_t> jpeg = libcamera_sim::last_picture(0);
    ASSERT_GT(jpeg.size(), 4u);
    // 0xFF 0xD8 is the JPEG start-of-image marker.
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    ASSERT_EQ(mPlatform.data().size(), 1u);
    EXPECT_EQ(mPlatform.data()[0].type, CAMERA_MSG_COMPRESSED_IMAGE);
    // The platform gets exactly the bytes of the library's last picture, and the block is given
    // back.
    EXPECT_EQ(mPlatform.data()[0].bytes, jpeg);
    EXPECT_EQ(mPlatform.blocks_outstanding(), 0);
}

}  // namespace
}  // namespace camera_test
