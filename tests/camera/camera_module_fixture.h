#ifndef TAVRIN_TESTS_CAMERA_MODULE_FIXTURE_H
#define TAVRIN_TESTS_CAMERA_MODULE_FIXTURE_H

#include <hardware/camera.h>
#include <libcamera_sim/control.h>
#include <support/log_capture.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace camera_test {

constexpr int debug = 3;
constexpr int info = 4;
constexpr int warning = 5;
constexpr int error = 6;

// The camera module as the camera service sees it: loaded with
// hw_get_module("camera") over the simulated legacy library, which starts
// every test from its default set-up (two cameras). Devices still open at
// the end of a test are closed.
class CameraModuleTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens a device through HMI's open; the device is null when refused.
    struct Opened {
        int status;
        camera_device_t* device;
    };
    Opened open(const char* id);
    int close(camera_device_t* device);
    // Opens camera 0 as mDevice, its legacy object starting from the given
    // parameters (the library's defaults when null), and clears the records.
    void open_device(const char* parameters = nullptr);

    // The module's log lines since the last clear.
    std::vector<support::LogLine> log() const { return mLog.lines("CameraHAL"); }
    void clear_records();

    const camera_module_t* mModule = nullptr;
    support::LogCapture mLog;
    std::vector<camera_device_t*> mOpen;
    camera_device_t* mDevice = nullptr;
};

support::LogLine line(int prio, const std::string& msg);

}  // namespace camera_test

namespace libcamera_sim {
void PrintTo(const Call& call, std::ostream* out);
void PrintTo(const ObjectRef& object, std::ostream* out);
}  // namespace libcamera_sim

#endif
