#include "stand_in_service_manager.h"

#include <gtest/gtest.h>

namespace {

class ServiceOptions : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sm.ready()); }

    // Expects status 0, exactly the usage text on standard output and err, empty by default, on
    // standard error.
    void expectUsageOnly(const std::vector<std::string>& args, const std::string& err = "")
    {
        expectRun(runService(sm.socket(), args), 0, kUsage, err);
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
    // Command words match exactly. A near miss, a different case and the empty word each get
    // status 10, the usage text, and the word itself in the error.
    for (const char* word : {"lists", "LIST", "Check", ""}) {
        expectRun(runService(sm.socket(), {word, "echo"}), 10, kUsage,
                  std::string("service: Unknown command ") + word + "\n");
    }
}

TEST(ServiceWithoutServiceManager, EndsWithStatus20)
{
    host::TempDir dir("service-test");
    // Nothing listens on this path, so even -h and no arguments end with 20: the manager is looked
    // up before the options are acted on.
    for (std::vector<std::string> args :
         {std::vector<std::string>{"list"}, {"-h"}, {}, {"call", "echo", "1"}}) {
        expectRun(runService(dir.file("nobody.sock"), args), 20, "",
                  "service: Unable to get default service manager!\n");
    }
}

}  // namespace
