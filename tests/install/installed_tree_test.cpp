#include "elf_dynamic.h"
#include "installed_tree.h"

#include <gtest/gtest.h>

namespace install_check {
namespace {

TEST_F(InstalledTree, HoldsTheFourDeliverablesAndNothingElse)
{
    EXPECT_EQ(files(), kDeliverables);
}

// The test program is built by the same toolchain as the deliverables, so on
// the ARM build this asks for 32-bit ARM files.
TEST_F(InstalledTree, DeliverablesAreBuiltForThisProcessor)
{
    ElfDynamic self;
    ASSERT_TRUE(read_elf_dynamic("/proc/self/exe", &self));
    for (const std::string& file : kDeliverables) {
        ElfDynamic elf;
        ASSERT_TRUE(read_elf_dynamic(path(file), &elf)) << file;
        EXPECT_EQ(elf.machine, self.machine) << file;
    }
}

TEST_F(InstalledTree, NoDeliverableKeepsARunPath)
{
    for (const std::string& file : kDeliverables) {
        ElfDynamic elf;
        ASSERT_TRUE(read_elf_dynamic(path(file), &elf)) << file;
        EXPECT_TRUE(elf.run_paths.empty()) << file << " searches " << testing::PrintToString(elf.run_paths);
    }
}

}  // namespace
}  // namespace install_check
