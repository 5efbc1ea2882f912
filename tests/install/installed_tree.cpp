/*
 * Installs the build into the fixture's fresh temporary folder before each test and lists the
 * files that landed there, so tests can check the tree against the fixed deliverables list.
 */
#include "installed_tree.h"

#include <host/process.h>

#include <algorithm>
#include <filesystem>

namespace install_check {

const std::vector<std::string> kDeliverables = {
    "system/bin/agent",
    "system/bin/service",
    "system/lib/hw/camera.tavrin.so",
    "system/lib/hw/lights.tavrin.so",
};

void InstalledTree::SetUp()
{
    host::ProcessResult installed =
        host::run_process({TAVRIN_CMAKE, "--install", TAVRIN_BUILD_DIR, "--prefix", dir.path()});
    // A process that did not exit normally or exited non-zero stops the test and shows its output.
    ASSERT_TRUE(installed.exited && installed.status == 0) << installed.out << installed.err;
}

std::vector<std::string> InstalledTree::files() const
{
    namespace fs = std::filesystem;
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir.path())) {
        if (!entry.is_directory())
            found.push_back(fs::relative(entry.path(), dir.path()).string());
    }
    // Sorted so the result compares equal to kDeliverables, which is kept in sorted order.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace install_check
