#include "elf_dynamic.h"
#include "installed_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace install_check {
namespace {

struct Links {
    const char* name;
    const char* file;
    std::vector<std::string> libraries;  // sorted
};

// The C and C++ runtime that any deliverable may need besides its own list,
// and the sanitizers' runtime in a sanitizer build.
bool is_runtime(const std::string& library)
{
    static const std::vector<std::string> prefixes = {
        "libc.so.", "libm.so.", "libstdc++.so.", "libgcc_s.so.", "ld-linux",
#if defined(__SANITIZE_ADDRESS__)
        "libasan.so.", "libubsan.so.",
#endif
#if defined(__SANITIZE_THREAD__)
        "libtsan.so.",
#endif
    };
    return std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& prefix) {
        return library.compare(0, prefix.size(), prefix) == 0;
    });
}

void PrintTo(const Links& links, std::ostream* out)
{
    *out << links.file;
}

class DeliverableLinks : public InstalledTree, public ::testing::WithParamInterface<Links> {};

TEST_P(DeliverableLinks, NeedsExactlyItsLibrariesBesideTheRuntime)
{
    ElfDynamic elf;
    ASSERT_TRUE(read_elf_dynamic(path(GetParam().file), &elf));
    std::vector<std::string> libraries;
    std::copy_if(elf.needed.begin(), elf.needed.end(), std::back_inserter(libraries),
                 [](const std::string& library) { return !is_runtime(library); });
    std::sort(libraries.begin(), libraries.end());
    EXPECT_EQ(libraries, GetParam().libraries) << "needs " << testing::PrintToString(elf.needed);
}

// The camera module's platform libraries may include cutils, but the module
// uses only its header <cutils/log.h>, whose macros call liblog: it needs none.
INSTANTIATE_TEST_SUITE_P(
    Phone, DeliverableLinks,
    ::testing::Values(
        Links{"Camera", "system/lib/hw/camera.tavrin.so",
              {"libcamera.so", "libcamera_client.so", "libhardware.so", "liblog.so", "libui.so",
               "libutils.so"}},
        Links{"Lights", "system/lib/hw/lights.tavrin.so", {"liblog.so"}},
        Links{"Agent", "system/bin/agent", {"libdbus-1.so.3"}},
        Links{"Service", "system/bin/service", {"libbinder.so", "libutils.so"}}),
    [](const ::testing::TestParamInfo<Links>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace install_check
