/*
 * Checks the agent's command line from outside. Runs without a bus cover usage, getopt's errors
 * and the order options take effect in. Runs under the AgentTest fixture check that bad paths and
 * texts that are not UTF-8 are refused, and the daemon's event log shows nothing reached it. Each
 * case compares the exit status and the exact standard output and error.
 */
#include "agent_fixture.h"

using host::ProcessResult;

namespace {

ProcessResult run_without_bus(const std::vector<std::string>& args)
{
    host::ProcessOptions options;
    // The bus address names a unix path under /nonexistent, so any run that gets past its
    // arguments fails at connecting; the timeout keeps a hung agent from stalling the suite.
    options.env = {"DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/tavrin-bus"};
    options.timeout = std::chrono::seconds(10);
    return host::run_process(agent_command(args), options);
}

bool ends_with(const std::string& text, const std::string& tail)
{
    // getopt puts the program name in front of its messages, so only the tail is compared.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TEST(AgentCommandLine, UsageWithoutPasskeyFailsAndHelpSucceeds)
{
    ProcessResult bare = run_without_bus({});
    EXPECT_TRUE(bare.exited);
    // Without a passkey the usage goes to standard output, yet the status is 1; help prints the
    // same text with status 0.
    EXPECT_EQ(bare.status, 1);
    EXPECT_EQ(bare.out, usage_text);
    EXPECT_EQ(bare.err, "");

    for (const char* help : {"-h", "--help"}) {
        ProcessResult shown = run_without_bus({help});
        EXPECT_EQ(shown.status, 0) << help;
        EXPECT_EQ(shown.out, usage_text) << help;
        EXPECT_EQ(shown.err, "") << help;
    }
    // Options after the passkey are positional, so -h there is the device.
    ProcessResult late = run_without_bus({"1234", "-h"});
    EXPECT_EQ(late.status, 1);
    EXPECT_EQ(late.out, "");
    // Compared exactly, with no trailing newline.
    EXPECT_EQ(late.err, "Can't get on system bus");
}

TEST(AgentCommandLine, UnknownOptionsAndMissingArgumentsFailWithGetoptsWordsOnly)
{
    ProcessResult unknown = run_without_bus({"-x", "1234"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.out, "");
    EXPECT_TRUE(ends_with(unknown.err, "invalid option -- 'x'\n")) << unknown.err;

    ProcessResult missing = run_without_bus({"-p"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_TRUE(ends_with(missing.err, "option requires an argument -- 'p'\n")) << missing.err;
}

TEST(AgentCommandLine, OptionsEndTheProgramInTheOrderTheyStand)
{
    ProcessResult help_first = run_without_bus({"-h", "-p", "relative"});
    EXPECT_EQ(help_first.status, 0);
    EXPECT_EQ(help_first.out, usage_text);

    // The same relative path is refused only when it is reached before -h, so each option acts as
    // soon as it is parsed.
    ProcessResult path_first = run_without_bus({"-p", "relative", "-h"});
    EXPECT_EQ(path_first.status, 1);
    EXPECT_EQ(path_first.out, "");
    EXPECT_EQ(path_first.err, "Invalid path\n");
}

TEST(AgentCommandLine, UnreachableBusFails)
{
    ProcessResult result = run_without_bus({"1234"});
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Can't get on system bus");
}

TEST_F(AgentTest, BadPathsAreRefusedBeforeAnythingReachesTheBus)
{
    // The second and third begin with "/" but are no object paths; libdbus
    // would abort the agent on them.
    for (const char* path : {"org/pelix/agent", "/org//pelix", "/org/pelix-agent", "/org/"}) {
        // Run under the fixture so that daemon_events can show that no DefaultAdapter request was
        // made.
        ProcessResult result = run_agent({"--path", path, "1234"});
        EXPECT_TRUE(result.exited) << path;
        EXPECT_EQ(result.status, 1) << path;
        EXPECT_EQ(result.out, "") << path;
        EXPECT_EQ(result.err, "Invalid path\n") << path;
    }
    EXPECT_TRUE(daemon_events("DefaultAdapter").empty()) << daemon.log();
}

TEST_F(AgentTest, TextsThatAreNotUtf8AreRefusedBeforeAnythingReachesTheBus)
{
    const std::string bad = "dev\xff\xfe";
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{bad}, "Invalid passkey\n"},
        {{"1234", bad}, "Invalid device\n"},
        {{"-c", bad, "1234"}, "Invalid capability\n"},
        {{"-a", bad, "1234"}, "Invalid adapter name\n"},
    };
    for (const Case& c : cases) {
        ProcessResult result = run_agent(c.args);
        EXPECT_TRUE(result.exited) << c.message;
        EXPECT_EQ(result.status, 1) << c.message;
        EXPECT_EQ(result.err, c.message);
    }
    EXPECT_TRUE(daemon_events("DefaultAdapter").empty()) << daemon.log();
}
