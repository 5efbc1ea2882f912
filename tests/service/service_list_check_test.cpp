#include "stand_in_service_manager.h"

#include <gtest/gtest.h>

namespace {

TEST(ServiceList, NoServicesGivesTheHeaderAlone)
{
    StandInServiceManager sm(std::vector<std::string>{});
    ASSERT_TRUE(sm.ready());
    expectRun(runService(sm.socket(), {"list"}), 0, "Found 0 services:\n");
}

// Names in registration order; the dead one and those whose descriptor query
// fails or is empty get empty brackets; "é" repeats the byte before it.
TEST(ServiceList, ListsEveryServiceWithItsDescriptor)
{
    StandInServiceManager sm;
    ASSERT_TRUE(sm.ready());
    const char* expected =
        "Found 6 services:\n"
        "0\techo: [IEcho]\n"
        "1\tcodes: [ICodes]\n"
        "2\tcaff: [tavrin.ICaff]\n"
        "3\tgone: []\n"
        "4\tmute: []\n"
        "5\tempty: []\n";
    expectRun(runService(sm.socket(), {"list"}), 0, expected);
    expectRun(runService(sm.socket(), {"list", "extra"}), 0, expected);
}

// One byte per UTF-16 unit: U+1F600 is two units, both beyond ASCII; a text
// that starts beyond ASCII starts with "?"; U+007F is the last unit kept and
// U+0080 the first one repeating the byte before.
TEST(ServiceList, UnitsBeyondAsciiRepeatTheByteBefore)
{
    StandInServiceManager sm({"--service", "a\xF0\x9F\x98\x80" "b=\xE2\x82\xAC" "x\xC3\xA9",
                              "--service", "\xC3\xA9\xC3\xA9=d",
                              "--service", "e\x7F\xC2\x80=f"});
    ASSERT_TRUE(sm.ready());
    expectRun(runService(sm.socket(), {"list"}), 0,
                 "Found 3 services:\n"
                 "0\taaab: [?xx]\n"
                 "1\t??: [d]\n"
                 "2\te\x7F\x7F: [f]\n");
}

TEST(ServiceList, ScalesToGeneratedServices)
{
    StandInServiceManager sm({"--generate", "200"});
    ASSERT_TRUE(sm.ready());
    host::ProcessResult result = runService(sm.socket(), {"list"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')), "Found 200 services:");
    EXPECT_NE(result.out.find("\n199\tgenerated.199: [tavrin.IGenerated]\n"), std::string::npos);
}

// Six names of 100000 units each: their list is more than one reply can
// carry, yet every name is listed.
TEST(ServiceList, ListLargerThanOneReply)
{
    std::vector<std::string> options;
    std::string expected = "Found 6 services:\n";
    for (int i = 0; i < 6; ++i) {
        std::string name = std::to_string(i) + std::string(100000, 'n');
        options.insert(options.end(), {"--service", name + "=D"});
        expected += std::to_string(i) + "\t" + name + ": [D]\n";
    }
    StandInServiceManager sm(options);
    ASSERT_TRUE(sm.ready());
    host::ProcessResult result = runService(sm.socket(), {"list"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')), "Found 6 services:");
    // Compared whole but not printed: a difference would fill the screen.
    EXPECT_TRUE(result.out == expected);
}

class ServiceCheck : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sm.ready()); }
    StandInServiceManager sm;
};

TEST_F(ServiceCheck, FoundAndNotFoundAreBothAnswers)
{
    expectRun(runService(sm.socket(), {"check", "echo"}), 0, "Service echo: found\n");
    expectRun(runService(sm.socket(), {"check", "café"}), 0, "Service café: found\n");
    expectRun(runService(sm.socket(), {"check", "nobody"}), 0, "Service nobody: not found\n");
    expectRun(runService(sm.socket(), {"check", "gone"}), 0, "Service gone: not found\n");
    expectRun(runService(sm.socket(), {"check", "echo", "extra"}), 0, "Service echo: found\n");
}

TEST_F(ServiceCheck, MissingNameWritesUsage)
{
    expectRun(runService(sm.socket(), {"check"}), 10, kUsage,
                 "service: No service specified for check\n");
}

}  // namespace
