#include "camera_module_fixture.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace camera_test {
namespace {

using libcamera_sim::ObjectRef;

class CameraUnload : public CameraModuleTest {
protected:
    // Unloads the module as the last user of it would, with its devices still
    // open. Their records are plain malloc blocks that outlive the module's
    // code, so the test gives them back itself.
    void unload_module()
    {
        Dl_info where{};
        ASSERT_NE(dladdr(mModule, &where), 0);
        const std::string path = where.dli_fname;
        ASSERT_EQ(dlclose(mModule->common.dso), 0);
        mModule = nullptr;
        EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << path << " still loaded";
        for (camera_device_t* device : mOpen) {
            free(device->ops);
            free(device);
        }
        mOpen.clear();
    }
};

TEST_F(CameraUnload, ReleasesCamera1BeforeCamera0WhateverTheOrderOfOpening)
{
    ASSERT_EQ(open("1").status, 0);
    ASSERT_EQ(open("0").status, 0);
    ASSERT_EQ(libcamera_sim::made_objects(), (std::vector<ObjectRef>{{1, 1}, {0, 2}}));
    ASSERT_TRUE(libcamera_sim::destroyed_objects().empty());

    unload_module();

    EXPECT_EQ(libcamera_sim::destroyed_objects(), (std::vector<ObjectRef>{{1, 1}, {0, 2}}));
    EXPECT_EQ(libcamera_sim::live_objects(), 0);
}

TEST_F(CameraUnload, ReleasesOnlyTheEntriesStillHeld)
{
    Opened first = open("0");
    ASSERT_EQ(open("1").status, 0);
    ASSERT_EQ(close(first.device), 0);
    ASSERT_EQ(libcamera_sim::destroyed_objects(), (std::vector<ObjectRef>{{0, 1}}));

    unload_module();

    EXPECT_EQ(libcamera_sim::destroyed_objects(), (std::vector<ObjectRef>{{0, 1}, {1, 2}}));
}

}  // namespace
}  // namespace camera_test
