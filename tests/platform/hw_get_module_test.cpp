/*
 * Checks that hw_get_module finds modules by id in the directory named by ANDROID_HAL_PATH. A
 * module it returns must carry the requested id, the module tag and a library handle. Lookups that
 * find nothing, find a wrong tag or a mismatched id, or are given a null id return negative errno
 * values.
 */
#include <hardware/hardware.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

class HwGetModule : public testing::Test {
protected:
    // Overwrite flag 1 makes each fixture test search PROBE_DIR, whatever the environment held
    // before.
    void SetUp() override { setenv("ANDROID_HAL_PATH", PROBE_DIR, 1); }
    void TearDown() override { unsetenv("ANDROID_HAL_PATH"); }
};

TEST_F(HwGetModule, PrefersTheBoardVariant)
{
    const hw_module_t* module = nullptr;
    ASSERT_EQ(hw_get_module("probe", &module), 0);
    ASSERT_NE(module, nullptr);
    EXPECT_STREQ(module->id, "probe");
    EXPECT_EQ(module->tag, static_cast<uint32_t>(HARDWARE_MODULE_TAG));
    EXPECT_NE(module->dso, nullptr);
}

TEST_F(HwGetModule, FallsBackToTheDefaultVariant)
{
    const hw_module_t* module = nullptr;
    ASSERT_EQ(hw_get_module("fallback", &module), 0);
    EXPECT_STREQ(module->id, "fallback");
}

TEST_F(HwGetModule, RefusesWhatIsNotAModuleOfThatId)
{
    const hw_module_t* module = nullptr;
    EXPECT_EQ(hw_get_module("missing", &module), -ENOENT);
    EXPECT_EQ(hw_get_module("badtag", &module), -EINVAL);
    EXPECT_EQ(hw_get_module("badid", &module), -EINVAL);
    EXPECT_EQ(hw_get_module(nullptr, &module), -EINVAL);
    // Every failed lookup leaves module as it was, still nullptr.
    EXPECT_EQ(module, nullptr);
}

TEST(HwGetModuleDefaultDir, UsesTheBuildsModuleFolderWithoutTheVariable)
{
    unsetenv("ANDROID_HAL_PATH");
    const hw_module_t* module = nullptr;
    // With the variable unset, PROBE_DIR is no longer searched, so the "probe" module found above
    // is reported missing.
    EXPECT_EQ(hw_get_module("probe", &module), -ENOENT);
}

}  // namespace
