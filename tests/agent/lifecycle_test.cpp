/*
 * Drives a running agent through the ways its run ends: Release, the daemon leaving the bus or
 * dying, termination signals, and a lost bus. It also covers changes of who owns the daemon's
 * name. The control client makes the daemon call or signal the agent, and daemon_events, the
 * agent's output and its status show what followed.
 */
#include "agent_fixture.h"

#include <host/temp_dir.h>

#include <signal.h>

#include <future>

using host::ProcessResult;
using pelixd::Arg;
using namespace std::chrono_literals;

namespace {

const char device[] = "/org/pelix/hci0/dev_1";

}  // namespace

TEST_F(AgentTest, ReleaseEndsTheRunWithoutUnregistering)
{
    start_agent({"1234"});
    // Release ends the run with status 0 and the agent's own message, and no UnregisterAgent is
    // sent afterwards.
    EXPECT_EQ(control.call_agent("Release", {Arg::str("whatever")}), "return");
    ProcessResult result = agent->wait(5s);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Agent has been released\n");
    EXPECT_TRUE(daemon_events("UnregisterAgent").empty());
}

TEST_F(AgentTest, DaemonLeavingTheBusEndsTheRun)
{
    start_agent({"1234"});
    // When the daemon gives up its name, the agent reports termination and leaves without
    // unregistering.
    EXPECT_EQ(control.release_name(), "return");
    ProcessResult result = agent->wait(5s);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "Agent has been terminated\n");
    EXPECT_TRUE(daemon_events("UnregisterAgent").empty());
}

TEST_F(AgentTest, DaemonProcessEndingEndsTheRun)
{
    start_agent({"1234", "00:11:22:33:44:55"}, "CreatePairedDevice");
    // Killing the daemon process has the same effect, here on a run started in pairing mode.
    daemon.signal(SIGTERM);
    ProcessResult result = agent->wait(5s);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "Agent has been terminated\n");
}

// Only the bus speaks for the bus: the same signal from any other sender,
// the daemon included, is not looked at.
TEST_F(AgentTest, OwnerChangesNotSentByTheBusChangeNothing)
{
    start_agent({"1234"});
    // These come from the daemon, not the bus: a departure, a new owner, too few arguments and
    // another name; none of them may end the run.
    EXPECT_EQ(control.signal_agent("NameOwnerChanged",
                                   {Arg::str("org.pelix"), Arg::str(":1.7"), Arg::str("")}), "return");
    EXPECT_EQ(control.signal_agent("NameOwnerChanged",
                                   {Arg::str("org.pelix"), Arg::str(":1.7"), Arg::str(":1.8")}), "return");
    EXPECT_EQ(control.signal_agent("NameOwnerChanged", {Arg::str("org.pelix")}), "return");
    EXPECT_EQ(control.signal_agent("NameOwnerChanged",
                                   {Arg::str("org.other"), Arg::str(":1.7"), Arg::str("")}), "return");
    // Same member on another interface is not the bus's signal.
    EXPECT_EQ(control.signal_agent("org.example.NameOwnerChanged",
                                   {Arg::str("org.pelix"), Arg::str(":1.7"), Arg::str("")}), "return");
    // Any peer may broadcast it; the agent's match rule lets it through. Its
    // ping, sent after the signal on the same connection, reaches the agent after it.
    pelixd::BusClient peer{bus.address()};
    peer.emit("/", "org.freedesktop.DBus", "NameOwnerChanged",
              {Arg::str("org.pelix"), Arg::str("x"), Arg::str("")});
    // An answered Ping shows the agent handled the earlier broadcast and is still running.
    EXPECT_EQ(peer.call(agent_name, "/", "org.freedesktop.DBus.Peer", "Ping"), "return");
    // The forged new owners did not become the daemon either.
    expect_agent_unchanged();
}

// The bus hands "org.pelix" to the connection queued for it: the agent then
// serves the new owner and refuses the old one.
TEST_F(AgentTest, DaemonNameHandedOverMovesTheAgentToItsNewOwner)
{
    start_agent({"1234"});
    pelixd::BusClient successor{bus.address()};
    // The successor waits in the queue, so when the name is released the bus hands it over.
    // Waiting for the daemon's log line makes sure the handover is done before the calls below.
    ASSERT_EQ(successor.request_name("org.pelix"), DBUS_REQUEST_NAME_REPLY_IN_QUEUE);
    EXPECT_EQ(control.release_name(), "return");
    ASSERT_TRUE(daemon.wait_for_log("released org.pelix\n"));

    EXPECT_EQ(successor.call(agent_name, agent_path, "org.pelix.Agent", "RequestPinCode", {Arg::path(device)}),
              "return s:1234");
    // The old owner, calling through its CallAgent control method, is now refused with
    // AccessDenied.
    EXPECT_EQ(control.client().call(daemon_name(), "/org/pelix/control", "org.pelix.Control", "CallAgent",
                                    {Arg::str("RequestPinCode"), Arg::path(device)}),
              "return s:error org.freedesktop.DBus.Error.AccessDenied s:"
              "Only the Bluetooth daemon may call the agent");
    EXPECT_EQ(successor.call(agent_name, agent_path, "org.pelix.Agent", "Release"), "return");

    ProcessResult result = agent->wait(5s);
    EXPECT_EQ(result.status, 0);
    // Only the successor's request is printed; the refused call leaves nothing on standard output.
    EXPECT_EQ(result.out, "Pincode request for device /org/pelix/hci0/dev_1\n");
    EXPECT_EQ(result.err, "Agent has been released\n");
}

TEST_F(AgentTest, TerminationSignalsUnregisterAndRemoveTheObject)
{
    for (int sig : {SIGINT, SIGTERM}) {
        host::TempDir dir("agent-probe");
        // The path probe is preloaded to record whether the object was exported just before and
        // just after its removal. The ASAN_OPTIONS setting turns off ASan's check that its runtime
        // comes first, which would fail with another library preloaded.
        start_agent({"1234"}, "RegisterAgent",
                    {"LD_PRELOAD=" AGENT_PATH_PROBE_LIB, "AGENT_PATH_PROBE=" + dir.file("probe"),
                     "ASAN_OPTIONS=verify_asan_link_order=0"});
        // Seen from the bus, the object is there: introspection lists it and
        // a call to it reaches it.
        host::ProcessOptions options;
        options.env = {bus.env()};
        ProcessResult introspection = host::run_process(
            {"/usr/bin/dbus-send", "--system", "--print-reply", "--dest=" + agent_name, "/org/pelix",
             "org.freedesktop.DBus.Introspectable.Introspect"},
            options);
        // The last element of the agent path, such as "agent_42" from "/org/pelix/agent_42", must
        // appear as a child node of /org/pelix.
        std::string node = agent_path.substr(agent_path.rfind('/') + 1);
        EXPECT_NE(introspection.out.find("<node name=\"" + node + "\"/>"), std::string::npos)
            << introspection.out;

        // Counted before stopping, so each pass expects exactly one more unregistration.
        size_t unregistered = daemon_events("UnregisterAgent").size();
        ProcessResult result = stop_agent(sig);
        EXPECT_TRUE(result.exited) << sig;
        EXPECT_EQ(result.status, 0) << sig;
        EXPECT_EQ(result.err, "") << sig;
        ASSERT_EQ(daemon_events("UnregisterAgent").size(), unregistered + 1) << sig;
        EXPECT_EQ(daemon_events("UnregisterAgent").back(),
                  "UnregisterAgent /org/pelix/hci0 " + agent_name + " " + agent_path);
        // Each pass has its own directory, so the probe file holds only this pass's line.
        EXPECT_EQ(host::read_file(dir.file("probe")),
                  agent_path + " exported before yes, after no\n") << sig;
    }
}

TEST_F(AgentTest, SignalCutsTheWaitShortAndTheAnswerStillGoes)
{
    start_agent({"-d", "5", "1234"});
    // Asked on another thread because -d 5 makes the agent hold its answer five seconds, and the
    // test must signal it meanwhile.
    auto answer = std::async(std::launch::async, [this] {
        return control.call_agent("RequestPasskey", {Arg::path(device)});
    });
    ASSERT_TRUE(agent->wait_for_out("Waiting for 5 seconds\n", 5s));
    // Let the agent get into its sleep.
    std::this_thread::sleep_for(100ms);
    auto signalled = std::chrono::steady_clock::now();
    agent->signal(SIGTERM);
    EXPECT_EQ(answer.get(), "return u:1234");
    // The answer arrives well inside the five seconds, so the signal cut the wait short and the
    // passkey was still sent.
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, 2s);

    ProcessResult result = agent->wait(5s);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "Passkey request for device /org/pelix/hci0/dev_1\nWaiting for 5 seconds\n");
    EXPECT_EQ(daemon_events("UnregisterAgent").size(), 1u);
}

// UnregisterAgent waits for the daemon's answer; a second signal does not.
TEST_F(AgentTest, SecondSignalEndsAStalledTearDownAtOnce)
{
    for (int second : {SIGINT, SIGTERM}) {
        start_agent({"1234"});
        // The daemon will ignore the next UnregisterAgent, so the agent's teardown waits for an
        // answer that never comes.
        ASSERT_EQ(control.ignore_next("UnregisterAgent"), "return");
        agent->signal(SIGINT);
        ASSERT_TRUE(daemon.wait_for_log("ignored UnregisterAgent " + agent_name + "\n")) << second;

        auto signalled = std::chrono::steady_clock::now();
        agent->signal(second);
        ProcessResult result = agent->wait(5s);
        EXPECT_TRUE(result.exited) << second;
        // The second signal ends the stalled run at once with status 1 and no output.
        EXPECT_EQ(result.status, 1) << second;
        EXPECT_LT(std::chrono::steady_clock::now() - signalled, 1s) << second;
        EXPECT_EQ(result.out, "") << second;
        EXPECT_EQ(result.err, "") << second;
    }
}

TEST_F(AgentTest, LosingTheBusEndsTheProgramWithStatusOne)
{
    start_agent({"1234"});
    // With the bus gone, the agent must exit with status 1 rather than hang.
    bus.stop();
    ProcessResult result = agent->wait(5s);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
}
