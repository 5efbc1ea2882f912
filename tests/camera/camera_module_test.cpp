/*
 * Exercises the module-level entry points of the camera module that the fixture loads afresh for
 * each test: the descriptor's fields, get_number_of_cameras and get_camera_info against cameras
 * set up in the simulated library, and the exact set of dynamic symbols the loaded file exports.
 * Results are checked through the fixture's captured log lines and the simulated library's
 * recorded calls, both cleared after set-up, so each test sees only what its own calls produced.
 */
#include "camera_module_fixture.h"

#include <hardware/camera.h>
#include <host/process.h>

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include <dlfcn.h>

namespace camera_test {
namespace {

using libcamera_sim::Call;
using libcamera_sim::Op;

using CameraModule = CameraModuleTest;

TEST_F(CameraModule, DescriptorIsTheBoardCameraModule)
{
    // The descriptor must carry the hardware-module tag and version 1.0, and every method pointer
    // the camera service calls must be set.
    const hw_module_t& common = mModule->common;
    EXPECT_EQ(common.tag, static_cast<uint32_t>(HARDWARE_MODULE_TAG));
    EXPECT_EQ(common.version_major, 1);
    EXPECT_EQ(common.version_minor, 0);
    EXPECT_STREQ(common.id, "camera");
    EXPECT_STREQ(common.name, "Kel CameraHal Module");
    ASSERT_NE(common.author, nullptr);
    ASSERT_NE(common.methods, nullptr);
    EXPECT_NE(common.methods->open, nullptr);
    EXPECT_NE(mModule->get_number_of_cameras, nullptr);
    EXPECT_NE(mModule->get_camera_info, nullptr);
    // The zero array takes its length from the reserved array itself, so the comparison covers all
    // reserved words whatever length the header gives them.
    const uint32_t zero[sizeof(common.reserved) / sizeof(common.reserved[0])] = {};
    EXPECT_EQ(std::memcmp(common.reserved, zero, sizeof(zero)), 0);
}

TEST_F(CameraModule, NumberOfCamerasIsWhatTheLibraryReports)
{
    // The count is passed through unchanged, including zero and a count above the default two;
    // each call logs the count as its last line.
    for (int count : {0, 1, 2, 3}) {
        libcamera_sim::set_cameras(std::vector<libcamera_sim::CameraMount>(count, {0, 0}));
        EXPECT_EQ(mModule->get_number_of_cameras(), count);
        EXPECT_EQ(log().back(),
                  line(debug, "camera_get_number_of_cameras: number:" + std::to_string(count)));
    }
}

TEST_F(CameraModule, CameraInfoCopiesFacingAndOrientationOnly)
{
    libcamera_sim::set_cameras({{CAMERA_FACING_BACK, 90}, {CAMERA_FACING_FRONT, 270}});
    // The int placed right after the camera_info shows any write past the record: it must keep its
    // preset value, while the preset -5 fields show which ones the module wrote.
    struct {
        camera_info info;
        int after;
    } guarded = {{-5, -5}, 0x5a5a};

    EXPECT_EQ(mModule->get_camera_info(1, &guarded.info), 0);

    EXPECT_EQ(guarded.info.facing, CAMERA_FACING_FRONT);
    EXPECT_EQ(guarded.info.orientation, 270);
    EXPECT_EQ(guarded.after, 0x5a5a);
    EXPECT_EQ(log(), std::vector<support::LogLine>{
                         line(debug, "camera_get_camera_info: id:1 faceing:1 orientation: 270")});
    // Exactly one library call is recorded, a getCameraInfo; the module adds no count check before
    // asking the library.
    EXPECT_EQ(libcamera_sim::calls(), (std::vector<Call>{{1, 0, Op::getCameraInfo, {1}, {}}}));
}

TEST_F(CameraModule, CameraInfoOfAnIdTheLibraryDoesNotKnowSucceedsWithZeroes)
{
    camera_info info = {-5, -5};

    // Id 7 lies beyond the two default cameras, yet the call still reaches the library and returns
    // 0; the preset -5 values turning to 0 show the module writes zeroes rather than leaving the
    // record alone.
    EXPECT_EQ(mModule->get_camera_info(7, &info), 0);

    EXPECT_EQ(info.facing, 0);
    EXPECT_EQ(info.orientation, 0);
    EXPECT_EQ(libcamera_sim::calls(), (std::vector<Call>{{7, 0, Op::getCameraInfo, {7}, {}}}));
    EXPECT_EQ(log().back(), line(debug, "camera_get_camera_info: id:7 faceing:0 orientation: 0"));
}

TEST_F(CameraModule, CameraInfoRefusesANullRecord)
{
    // A null record is refused with -EINVAL before the library is asked, so no call is recorded.
    EXPECT_EQ(mModule->get_camera_info(0, nullptr), -EINVAL);
    EXPECT_TRUE(libcamera_sim::calls().empty());
}

// The dynamic symbol table holds HMI and the device operations, except
// put_parameters, and nothing else: no wrapper, hook, table or helper of the
// module can be bound to by name from outside.
TEST_F(CameraModule, ExportsExactlyHMIAndTheDeviceOperationsButPutParameters)
{
    Dl_info where = {};
    // dladdr on the descriptor's address gives the path of the file the module was loaded from,
    // which nm then reads.
    ASSERT_NE(dladdr(mModule, &where), 0);
    host::ProcessResult nm =
        host::run_process({TAVRIN_NM, "-D", "--defined-only", "--format=just-symbols", where.dli_fname});
    // The tool's error output is printed when it fails to run or exits non-zero.
    ASSERT_TRUE(nm.exited && nm.status == 0) << nm.err;
    std::istringstream lines(nm.out);
    // The set collects one name per whitespace-separated word of nm's output; rfind at position 0
    // is a prefix test.
    std::set<std::string> exported;
    // The address sanitizer adds an ODR marker beside each exported variable.
    for (std::istream_iterator<std::string> name(lines), end; name != end; ++name)
        if (name->rfind("__odr_asan.", 0) != 0)
            exported.insert(*name);

    const std::set<std::string> expected = {
        "HMI", "camera_set_preview_window", "camera_set_callbacks", "camera_enable_msg_type",
        "camera_disable_msg_type", "camera_msg_type_enabled", "camera_start_preview",
        "camera_stop_preview", "camera_preview_enabled", "camera_store_meta_data_in_buffers",
        "camera_start_recording", "camera_stop_recording", "camera_recording_enabled",
        "camera_release_recording_frame", "camera_auto_focus", "camera_cancel_auto_focus",
        "camera_take_picture", "camera_cancel_picture", "camera_set_parameters",
        "camera_get_parameters", "camera_send_command", "camera_release", "camera_dump"};
    // Set equality fails both on an extra exported name and on a missing one.
    EXPECT_EQ(exported, expected);
    // dlsym on the loaded handle checks that each expected name is also bound at run time, not
    // only listed in the file.
    for (const std::string& name : expected)
        EXPECT_NE(dlsym(mModule->common.dso, name.c_str()), nullptr) << name;
}

}  // namespace
}  // namespace camera_test
