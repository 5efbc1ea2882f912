#include "camera_module_fixture.h"

#include <dlfcn.h>

#include <algorithm>
#include <ostream>

namespace camera_test {

void CameraModuleTest::SetUp()
{
    libcamera_sim::reset();
    const hw_module_t* module = nullptr;
    ASSERT_EQ(hw_get_module(CAMERA_HARDWARE_MODULE_ID, &module), 0);
    mModule = reinterpret_cast<const camera_module_t*>(module);
    clear_records();
}

// The module is unloaded again, as the last user of it would: the next test
// loads it afresh, with no device open and an empty table, as in a process of
// its own.
void CameraModuleTest::TearDown()
{
    for (camera_device_t* device : mOpen)
        device->common.close(&device->common);
    mOpen.clear();
    if (mModule)
        dlclose(mModule->common.dso);
}

CameraModuleTest::Opened CameraModuleTest::open(const char* id)
{
    hw_device_t* device = nullptr;
    int status = mModule->common.methods->open(&mModule->common, id, &device);
    auto* camera = reinterpret_cast<camera_device_t*>(device);
    if (camera)
        mOpen.push_back(camera);
    return {status, camera};
}

int CameraModuleTest::close(camera_device_t* device)
{
    mOpen.erase(std::remove(mOpen.begin(), mOpen.end(), device), mOpen.end());
    return device->common.close(&device->common);
}

void CameraModuleTest::open_device(const char* parameters)
{
    if (parameters)
        libcamera_sim::set_initial_parameters(parameters);
    Opened opened = open("0");
    ASSERT_EQ(opened.status, 0);
    mDevice = opened.device;
    clear_records();
}

void CameraModuleTest::clear_records()
{
    mLog.clear();
    libcamera_sim::clear_calls();
}

support::LogLine line(int prio, const std::string& msg)
{
    return {prio, "CameraHAL", msg};
}

}  // namespace camera_test

namespace libcamera_sim {

void PrintTo(const Call& call, std::ostream* out)
{
    *out << describe(call);
}

void PrintTo(const ObjectRef& object, std::ostream* out)
{
    *out << "camera " << object.camera_id << " object " << object.object;
}

}  // namespace libcamera_sim
