/*
 * Checks that each deliverable's Android.mk describes the same module as the CMake build. SetUp
 * runs GNU make on a platform build stub, passing the deliverable's Android.mk in ANDROID_MK, and
 * parses what make prints. It also parses the text file the CMake build writes for the target, in
 * the same key=value form. Each test then compares one key: module, installed and standard must
 * match exactly, while sources and libraries must match as sets.
 */
#include "module_description.h"

#include <host/process.h>
#include <host/temp_dir.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace androidmk {
namespace {

struct Deliverable {
    const char* name;
    const char* folder;  // below the source tree, holding the Android.mk
    const char* target;  // the CMake target
};

// Makes gtest show each parameter as its Android.mk path.
void PrintTo(const Deliverable& deliverable, std::ostream* out)
{
    *out << deliverable.folder << "/Android.mk";
}

class AndroidMk : public ::testing::TestWithParam<Deliverable> {
protected:
    void SetUp() override
    {
        host::ProcessResult read = host::run_process(
            {TAVRIN_GNU_MAKE, "-s", "-f", PLATFORM_BUILD_STUB,
             std::string("ANDROID_MK=") + TAVRIN_SOURCE_DIR + "/" + GetParam().folder + "/Android.mk"});
        // If make fails, the test stops and make's error output is shown, and the test body is
        // skipped.
        ASSERT_TRUE(read.exited && read.status == 0) << read.err;
        platform = parse_module_description(read.out);
        cmake = parse_module_description(
            host::read_file(std::string(TAVRIN_DELIVERABLES_DIR) + "/" + GetParam().target + ".txt"));
        // Without this check, an empty CMake description would leave every key comparing against
        // nothing.
        ASSERT_FALSE(cmake.empty());
    }

    // The same words in both builds, in whatever order each lists them.
    void expect_same_set(const std::string& key)
    {
        // Copies are needed because the lists are sorted. operator[] adds an empty list for a key
        // that is missing, so a key absent from both builds compares equal.
        std::vector<std::string> from_platform = platform[key];
        std::vector<std::string> from_cmake = cmake[key];
        std::sort(from_platform.begin(), from_platform.end());
        std::sort(from_cmake.begin(), from_cmake.end());
        EXPECT_EQ(from_platform, from_cmake) << key;
    }

    ModuleDescription platform;
    ModuleDescription cmake;
};

TEST_P(AndroidMk, DeclaresTheModuleInstalledWhereCMakeInstallsIt)
{
    EXPECT_EQ(platform["module"], cmake["module"]);
    EXPECT_EQ(platform["installed"], cmake["installed"]);
}

TEST_P(AndroidMk, BuildsFromTheSourcesCMakeBuildsFrom)
{
    expect_same_set("sources");
}

TEST_P(AndroidMk, LinksTheSharedLibrariesCMakeLinks)
{
    expect_same_set("libraries");
}

// Older platform compilers know no standard past C++11, the one CMake holds
// the deliverables to.
TEST_P(AndroidMk, AsksForTheLanguageStandardCMakeCompilesIn)
{
    EXPECT_EQ(platform["standard"], cmake["standard"]);
}

INSTANTIATE_TEST_SUITE_P(
    Phone, AndroidMk,
    ::testing::Values(Deliverable{"Camera", "camera", "camera.tavrin"},
                      Deliverable{"Lights", "lights", "lights.tavrin"},
                      Deliverable{"Agent", "agent", "agent"},
                      Deliverable{"Service", "service", "service"}),
    [](const ::testing::TestParamInfo<Deliverable>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace androidmk
