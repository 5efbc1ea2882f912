#include "stand_in_service_manager.h"

#include <gtest/gtest.h>

namespace {

class ServiceOptions : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sm.ready()); }

    void expectUsageOnly(const std::vector<std::string>& args, const std::string& err = "")
    {
        host::ProcessResult result = runService(sm.socket(), args);
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, kUsage);
        EXPECT_EQ(result.err, err);
    }

    StandInServiceManager sm;
};

TEST_F(ServiceOptions, NoArgumentsWritesUsage)
{
    expectUsageOnly({});
}

TEST_F(ServiceOptions, HelpOptionsWriteUsageAndSkipTheCommand)
{
    expectUsageOnly({"-h"});
    expectUsageOnly({"-?"});
    expectUsageOnly({"-h", "list"});
    expectUsageOnly({"-?", "call", "echo", "1", "i32", "5"});
}

// getopt reports the unknown letter itself; the tool only adds the usage text.
TEST_F(ServiceOptions, UnknownOptionWritesUsage)
{
    expectUsageOnly({"-x", "list"}, TAVRIN_BIN_DIR "/service: invalid option -- 'x'\n");
}

TEST_F(ServiceOptions, UnknownCommandWordIsRefused)
{
    for (const char* word : {"lists", "LIST", "Check", ""}) {
        host::ProcessResult result = runService(sm.socket(), {word, "echo"});
        EXPECT_EQ(result.status, 10) << word;
        EXPECT_EQ(result.out, kUsage) << word;
        EXPECT_EQ(result.err, std::string("service: Unknown command ") + word + "\n");
    }
}

TEST(ServiceWithoutServiceManager, EndsWithStatus20)
{
    host::TempDir dir("service-test");
    for (std::vector<std::string> args :
         {std::vector<std::string>{"list"}, {"-h"}, {}, {"call", "echo", "1"}}) {
        host::ProcessResult result = runService(dir.file("nobody.sock"), args);
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.status, 20);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "service: Unable to get default service manager!\n");
    }
}

}  // namespace
