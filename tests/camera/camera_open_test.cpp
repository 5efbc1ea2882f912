/*
 * Tests opening and closing devices through the module's open method and each device's close. They
 * cover the limit of two open devices, refusal of ids the library does not count or the module has
 * no entry for, failed allocations and a failed legacy open, and the forwarding of a new device to
 * its new legacy object. CameraOpen presets the caller's out-pointer so a refusal can be seen to
 * clear it or leave it alone, and probes how many more opens fit. Allocation watches are driven by
 * a second argument: 0 only counts, while 1 or 2 make that numbered allocation fail, as the
 * failure tests show.
 */
#include "camera_module_fixture.h"

#include <support/module_allocations.h>

#include <gtest/gtest.h>

#include <cerrno>

namespace camera_test {
namespace {

using libcamera_sim::Call;
using libcamera_sim::ObjectRef;
using libcamera_sim::Op;
using support::LogLine;

// What a refused open must leave in the caller's out-pointer when it is not
// to be touched.
camera_device_t* const untouched = reinterpret_cast<camera_device_t*>(0x1234);

class CameraOpen : public CameraModuleTest {
protected:
    void TearDown() override
    {
        // Watching stops before the base TearDown closes the remaining devices, so a watch a test
        // left running does not reach those closes.
        support::stop_watching_allocations();
        CameraModuleTest::TearDown();
    }

    // Opens with *device preset, so a refusal that must clear it is seen to.
    Opened open_preset(const char* id)
    {
        // The preset pointer is non-null, so a refusal that clears it and one that leaves it
        // differ; only status 0 adds to mOpen, so a preset pointer left in place is never closed
        // in TearDown.
        hw_device_t* device = reinterpret_cast<hw_device_t*>(untouched);
        int status = mModule->common.methods->open(&mModule->common, id, &device);
        auto* camera = reinterpret_cast<camera_device_t*>(device);
        if (status == 0)
            mOpen.push_back(camera);
        return {status, camera};
    }

    // True when one more device can be opened and forwards to a new object,
    // i.e. the count allows exactly `more` further opens.
    void expect_room_for(int more)
    {
        // Opens id 1 `more` times, then expects the next to fail with -ENOMEM; e.g. after one
        // open, expect_room_for(1) opens the second device and the third is refused.
        for (int i = 0; i < more; ++i)
            EXPECT_EQ(open("1").status, 0) << "open " << i + 1 << " of " << more;
        EXPECT_EQ(open("1").status, -ENOMEM);
    }
};

TEST_F(CameraOpen, OpenMakesADeviceForwardingToANewLegacyObject)
{
    Opened opened = open("0");

    ASSERT_EQ(opened.status, 0);
    camera_device_t* device = opened.device;
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->common.tag, static_cast<uint32_t>(HARDWARE_DEVICE_TAG));
    EXPECT_EQ(device->common.version, 0u);
    EXPECT_EQ(device->common.module, &mModule->common);
    EXPECT_NE(device->common.close, nullptr);
    EXPECT_EQ(device->priv, nullptr);
    ASSERT_NE(device->ops, nullptr);
    // The operations table is read as an array of function pointers, its length taken from the
    // struct size, so every operation slot must be filled.
    auto* const* ops = reinterpret_cast<void* const*>(device->ops);
    for (size_t i = 0; i < sizeof(camera_device_ops_t) / sizeof(void*); ++i)
        EXPECT_NE(ops[i], nullptr) << "operation " << i + 1;

    EXPECT_EQ(log(), std::vector<LogLine>{line(info, "camera_device open")});
    // Open first asks the library for its camera count, then opens camera 0's hardware, which
    // makes object 1 of camera 0.
    EXPECT_EQ(libcamera_sim::calls(), (std::vector<Call>{{0, 0, Op::getNumberOfCameras, {}, {}},
                                                         {0, 0, Op::openCameraHardware, {0, 1}, {}}}));
    EXPECT_EQ(libcamera_sim::made_objects(), (std::vector<ObjectRef>{{0, 1}}));
}

TEST_F(CameraOpen, TwoDevicesMayBeOpenAndAThirdIsRefusedWithoutAllocating)
{
    ASSERT_EQ(open("0").status, 0);
    ASSERT_EQ(open("1").status, 0);
    clear_records();
    // Watching starts only after the two opens and the clear, so the third open's allocations
    // alone are counted; none are expected, as the limit is checked before allocating.
    support::watch_allocations_of(mModule, 0);

    Opened third = open_preset("0");

    EXPECT_EQ(third.status, -ENOMEM);
    EXPECT_EQ(third.device, nullptr);
    EXPECT_EQ(support::watched_allocations(), 0);
    EXPECT_TRUE(libcamera_sim::calls_of(Op::openCameraHardware).empty());
    EXPECT_EQ(log(), (std::vector<LogLine>{line(info, "camera_device open"),
                                           line(error, "maximum number of cameras already open")}));
}

TEST_F(CameraOpen, CloseReleasesTheObjectAndMakesRoomForAnotherDevice)
{
    Opened first = open("0");
    ASSERT_EQ(open("1").status, 0);
    clear_records();

    // Closing the first device destroys object 1 of camera 0, and afterwards exactly one slot is
    // free.
    EXPECT_EQ(close(first.device), 0);

    EXPECT_EQ(log(), std::vector<LogLine>{line(debug, "camera_device_close")});
    EXPECT_EQ(libcamera_sim::destroyed_objects(), (std::vector<ObjectRef>{{0, 1}}));
    expect_room_for(1);
}

TEST_F(CameraOpen, CloseOfANullDeviceIsRefusedAfterItsLogLine)
{
    hw_device_t* none = nullptr;
    // Any device's close will do: the platform reaches it only through one.
    Opened opened = open("0");
    ASSERT_EQ(opened.status, 0);
    clear_records();

    // The null device is refused with -EINVAL, but only after close has written its log line.
    EXPECT_EQ(opened.device->common.close(none), -EINVAL);
    EXPECT_EQ(log(), std::vector<LogLine>{line(debug, "camera_device_close")});
}

TEST_F(CameraOpen, IdsOutsideTheLibrarysCamerasAreRefused)
{
    // "2" is one past the two default cameras and "-1" is negative; both are refused with the
    // out-pointer cleared and the hardware never opened.
    for (const char* id : {"2", "-1"}) {
        clear_records();
        Opened opened = open_preset(id);
        EXPECT_EQ(opened.status, -EINVAL) << id;
        EXPECT_EQ(opened.device, nullptr) << id;
        EXPECT_EQ(log(), (std::vector<LogLine>{
                             line(info, "camera_device open"),
                             line(error, std::string("camera service provided cameraid out of "
                                                     "bounds, cameraid = ") +
                                             id + ", num supported = 2")}));
        EXPECT_TRUE(libcamera_sim::calls_of(Op::openCameraHardware).empty()) << id;
    }
}

// Id 1 has a table entry, so only the library's count can refuse it.
TEST_F(CameraOpen, OnABoardOfOneCameraId1IsRefused)
{
    libcamera_sim::set_cameras({{0, 90}});

    Opened opened = open_preset("1");

    EXPECT_EQ(opened.status, -EINVAL);
    EXPECT_EQ(opened.device, nullptr);
    EXPECT_EQ(log().back(), line(error, "camera service provided cameraid out of bounds, "
                                        "cameraid = 1, num supported = 1"));
    EXPECT_TRUE(libcamera_sim::calls_of(Op::openCameraHardware).empty());
}

TEST_F(CameraOpen, AThirdCameraOfTheLibraryIsRefusedForItHasNoTableEntry)
{
    // The library now counts three cameras, so the log reports 3, yet id 2 is still refused;
    // expect_room_for(2) shows the refusal took no slot.
    libcamera_sim::set_cameras({{0, 90}, {1, 270}, {0, 0}});

    Opened opened = open_preset("2");

    EXPECT_EQ(opened.status, -EINVAL);
    EXPECT_EQ(opened.device, nullptr);
    EXPECT_EQ(log().back(), line(error, "camera service provided cameraid out of bounds, "
                                        "cameraid = 2, num supported = 3"));
    EXPECT_TRUE(libcamera_sim::calls_of(Op::openCameraHardware).empty());
    expect_room_for(2);
}

TEST_F(CameraOpen, AnIdThatIsNotANumberOpensCamera0)
{
    // An id that is not a number opens camera 0, as the made object {0, 1} shows.
    EXPECT_EQ(open("front").status, 0);
    EXPECT_EQ(libcamera_sim::made_objects(), (std::vector<ObjectRef>{{0, 1}}));
}

TEST_F(CameraOpen, ANullIdMakesNothingAndLeavesTheDeviceAlone)
{
    support::watch_allocations_of(mModule, 0);

    // A null id is refused before anything else: the out-pointer keeps its preset, nothing is
    // allocated, and not even the count is asked of the library.
    Opened opened = open_preset(nullptr);

    EXPECT_EQ(opened.status, -EINVAL);
    EXPECT_EQ(opened.device, untouched);
    EXPECT_EQ(support::watched_allocations(), 0);
    EXPECT_TRUE(libcamera_sim::calls().empty());
    EXPECT_EQ(log(), std::vector<LogLine>{line(info, "camera_device open")});
    expect_room_for(2);
}

TEST_F(CameraOpen, ALegacyOpenThatMakesNoObjectLeavesCountAndTableAsTheyWere)
{
    Opened first = open("0");
    ASSERT_EQ(first.status, 0);
    // The legacy open fails only after the first device is open, so the refusal can be checked not
    // to disturb that device's entry.
    libcamera_sim::set_open_fails(true);
    clear_records();

    Opened failed = open_preset("0");

    EXPECT_EQ(failed.status, -ENOMEM);
    EXPECT_EQ(failed.device, nullptr);
    EXPECT_EQ(log(), (std::vector<LogLine>{line(info, "camera_device open"),
                                           line(error, "Couldn't create instance of CameraHal class")}));
    // The first device still reaches its own object through the table entry.
    libcamera_sim::clear_calls();
    // The surviving device still forwards to its own object 1.
    first.device->ops->stop_preview(first.device);
    EXPECT_EQ(libcamera_sim::calls(), (std::vector<Call>{{0, 1, Op::stopPreview, {}, {}}}));
    // Legacy opens succeed again; the failed open took no slot, so one slot remains beside the
    // first device.
    libcamera_sim::set_open_fails(false);
    expect_room_for(1);
}

TEST_F(CameraOpen, AFailedRecordAllocationIsRefusedBeforeTheLibraryIsAsked)
{
    // The first allocation, the device record, fails; a count of 1 shows no further allocation was
    // tried.
    support::watch_allocations_of(mModule, 1);

    Opened opened = open_preset("0");

    EXPECT_EQ(opened.status, -ENOMEM);
    EXPECT_EQ(opened.device, nullptr);
    EXPECT_EQ(support::watched_allocations(), 1);
    EXPECT_EQ(log(), (std::vector<LogLine>{line(info, "camera_device open"),
                                           line(error, "camera_device allocation fail")}));
    EXPECT_TRUE(libcamera_sim::calls_of(Op::openCameraHardware).empty());
    support::stop_watching_allocations();
    expect_room_for(2);
}

TEST_F(CameraOpen, AFailedOperationsTableAllocationFreesTheRecord)
{
    // The second allocation, the operations table, fails after the record was made; afterwards
    // both slots are still free.
    support::watch_allocations_of(mModule, 2);

    Opened opened = open_preset("0");

    EXPECT_EQ(opened.status, -ENOMEM);
    EXPECT_EQ(opened.device, nullptr);
    EXPECT_EQ(support::watched_allocations(), 2);
    EXPECT_EQ(log(), (std::vector<LogLine>{line(info, "camera_device open"),
                                           line(error, "camera_ops allocation fail")}));
    EXPECT_TRUE(libcamera_sim::calls_of(Op::openCameraHardware).empty());
    support::stop_watching_allocations();
    expect_room_for(2);
}

TEST_F(CameraOpen, OpenAllocatesExactlyTheRecordAndItsTable)
{
    support::watch_allocations_of(mModule, 0);
    ASSERT_EQ(open("0").status, 0);
    // A successful open makes exactly two allocations, matching the two failure points tested
    // above.
    EXPECT_EQ(support::watched_allocations(), 2);
}

}  // namespace
}  // namespace camera_test
