/*
 * Checks how the agent starts against the test daemon: which adapter it looks up, whether it
 * registers or pairs, and the default object path built from its process id. It also covers which
 * of repeated options wins, and how refusals at start-up and at unregistration are reported. Each
 * test reads the daemon's event log and the agent's status and output.
 */
#include "agent_fixture.h"

#include <signal.h>

using host::ProcessResult;
using pelixd::Arg;

namespace {

std::string default_path(const host::Child& agent)
{
    // Process id 4321 gives "/org/pelix/agent_4321", so two agents running at once get different
    // paths.
    return "/org/pelix/agent_" + std::to_string(agent.pid());
}

}  // namespace

TEST_F(AgentTest, RegistersWithTheDefaultAdapterAtItsOwnPath)
{
    start_agent({"1234"});
    // Without -a the default adapter is used and the capability is DisplayYesNo; with no device
    // argument nothing is paired.
    EXPECT_EQ(daemon_events("RegisterAgent"),
              std::vector<std::string>{"RegisterAgent /org/pelix/hci0 " + agent_name + " " +
                                       default_path(*agent) + " DisplayYesNo"});
    EXPECT_TRUE(daemon_events("CreatePairedDevice").empty());

    ProcessResult result = stop_agent(SIGINT);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
}

TEST_F(AgentTest, TwoRunsAtOnceExportDifferentDefaultPaths)
{
    start_agent({"1111"});
    // The first Child is moved out of the fixture, so start_agent can start the second while the
    // first keeps running.
    std::unique_ptr<host::Child> first = std::move(agent);
    std::string first_path = agent_path;
    start_agent({"2222"});

    EXPECT_EQ(first_path, default_path(*first));
    EXPECT_EQ(agent_path, default_path(*agent));
    EXPECT_NE(first_path, agent_path);
    EXPECT_EQ(daemon_events("RegisterAgent").size(), 2u);
    // The daemon talks to the later one; its answer carries the later passkey.
    EXPECT_EQ(control.call_agent("RequestPinCode", {Arg::path("/org/pelix/hci0/dev_1")}), "return s:2222");
}

TEST_F(AgentTest, OptionsChooseAdapterPathAndCapabilityLastOneWins)
{
    // Each option is given twice, short and long, and the later value wins: hci1, /test/agent and
    // KeyboardOnly.
    start_agent({"-a", "hci0", "--adapter", "hci1", "-p", "/first", "--path", "/test/agent",
                 "-c", "NoInputNoOutput", "--capabilites", "KeyboardOnly", "1234"});
    // With -a the adapter is looked up by name, so DefaultAdapter is never asked.
    EXPECT_TRUE(daemon.wait_for_log("FindAdapter hci1 -> /org/pelix/hci1\n"));
    EXPECT_EQ(daemon_events("RegisterAgent"),
              std::vector<std::string>{"RegisterAgent /org/pelix/hci1 " + agent_name +
                                       " /test/agent KeyboardOnly"});
    EXPECT_TRUE(daemon_events("DefaultAdapter").empty());

    EXPECT_EQ(stop_agent(SIGTERM).status, 0);
    // Unregistration goes to the same adapter and path that registration used.
    EXPECT_EQ(daemon_events("UnregisterAgent"),
              std::vector<std::string>{"UnregisterAgent /org/pelix/hci1 " + agent_name + " /test/agent"});
}

TEST_F(AgentTest, UnknownAdapterEndsTheRun)
{
    ProcessResult result = run_agent({"-a", "hci9", "1234"});
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    // The agent's own line comes first, then the daemon's error message.
    EXPECT_EQ(result.err, "Can't find adapter hci9\nNo such adapter\n");
    EXPECT_TRUE(daemon_events("RegisterAgent").empty());
}

TEST_F(AgentTest, DaemonRefusalsAtStartUpEndTheRun)
{
    // fail_next fails only the next call of that method. The second run therefore gets past
    // DefaultAdapter and is refused at RegisterAgent.
    ASSERT_EQ(control.fail_next("DefaultAdapter", "org.pelix.Error.NotReady", "Adapter not ready"), "return");
    ProcessResult no_adapter = run_agent({"1234"});
    EXPECT_EQ(no_adapter.status, 1);
    EXPECT_EQ(no_adapter.err, "Can't get default adapter\nAdapter not ready\n");

    ASSERT_EQ(control.fail_next("RegisterAgent", "org.pelix.Error.AlreadyExists", "Agent already exists"),
              "return");
    ProcessResult not_registered = run_agent({"1234"});
    EXPECT_EQ(not_registered.status, 1);
    EXPECT_EQ(not_registered.out, "");
    EXPECT_EQ(not_registered.err, "Can't register agent\nAgent already exists\n");
    // A refused registration leaves no RegisterAgent event behind.
    EXPECT_TRUE(daemon_events("RegisterAgent").empty());
}

TEST_F(AgentTest, RefusedUnregistrationStillEndsWell)
{
    start_agent({"1234"});
    // A refused unregistration is reported on standard error, but the run still ends with status
    // 0.
    ASSERT_EQ(control.fail_next("UnregisterAgent", "org.pelix.Error.DoesNotExist", "No such agent"), "return");
    ProcessResult result = stop_agent(SIGINT);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "Can't unregister agent\nNo such agent\n");
}

TEST_F(AgentTest, WithADevicePairsInsteadOfRegistering)
{
    // With a device argument the agent calls CreatePairedDevice with the address, its own path and
    // its capability, instead of RegisterAgent.
    start_agent({"-c", "DisplayOnly", "0000", "00:11:22:33:44:55"}, "CreatePairedDevice");
    EXPECT_EQ(daemon_events("CreatePairedDevice"),
              std::vector<std::string>{"CreatePairedDevice /org/pelix/hci0 " + agent_name +
                                       " 00:11:22:33:44:55 " + default_path(*agent) + " DisplayOnly"});
    EXPECT_EQ(control.call_agent("RequestPinCode", {Arg::path("/org/pelix/hci0/dev_00_11_22_33_44_55")}),
              "return s:0000");

    // A pairing agent sends no UnregisterAgent when it is stopped either.
    ProcessResult result = stop_agent(SIGINT);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "Pincode request for device /org/pelix/hci0/dev_00_11_22_33_44_55\n");
    EXPECT_TRUE(daemon_events("RegisterAgent").empty());
    EXPECT_TRUE(daemon_events("UnregisterAgent").empty());
}

TEST_F(AgentTest, FailedPairingIsReportedAndEndsTheRun)
{
    ASSERT_EQ(control.fail_next("CreatePairedDevice", "org.pelix.Error.AuthenticationFailed",
                                "Authentication Failed"),
              "return");
    ProcessResult result = run_agent({"1234", "00:11:22:33:44:55"});
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    // Only the daemon's message is printed, with no line of the agent's own.
    EXPECT_EQ(result.err, "Authentication Failed\n");
    EXPECT_TRUE(daemon_events("RegisterAgent").empty());
    EXPECT_TRUE(daemon_events("UnregisterAgent").empty());
}

TEST_F(AgentTest, DashRAfterThePasskeyIsTheDeviceNotRejection)
{
    // "-r" after the passkey is taken as the device, so the daemon is asked to pair with "-r".
    start_agent({"1234", "-r"}, "CreatePairedDevice");
    EXPECT_EQ(daemon_events("CreatePairedDevice"),
              std::vector<std::string>{"CreatePairedDevice /org/pelix/hci0 " + agent_name + " -r " +
                                       default_path(*agent) + " DisplayYesNo"});
    EXPECT_EQ(control.call_agent("RequestPinCode", {Arg::path("/org/pelix/hci0/dev__r")}), "return s:1234");

    // Released by the daemon, the pairing agent ends without a word to it.
    EXPECT_EQ(control.call_agent("Release"), "return");
    ProcessResult result = agent->wait(std::chrono::seconds(5));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "Agent has been released\n");
    EXPECT_TRUE(daemon_events("RegisterAgent").empty());
    EXPECT_TRUE(daemon_events("UnregisterAgent").empty());
}
