#ifndef TAVRIN_TESTS_INSTALLED_TREE_H
#define TAVRIN_TESTS_INSTALLED_TREE_H

#include <host/temp_dir.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace install_check {

// The files that go onto the phone, as laid out below the install prefix.
extern const std::vector<std::string> kDeliverables;

// This build installed with `cmake --install BUILD --prefix DIR` into a fresh
// folder, as a maintainer lays out the phone's files.
class InstalledTree : public ::testing::Test {
protected:
    void SetUp() override;

    std::string path(const std::string& relative) const { return dir.file(relative); }
    // Every file below the prefix (anything but a folder), relative to it, sorted.
    std::vector<std::string> files() const;

    host::TempDir dir{"tavrin-install"};
};

}  // namespace install_check

#endif
