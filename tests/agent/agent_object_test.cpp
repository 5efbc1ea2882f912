/*
 * Runs the agent as a real process and drives each of its methods through the fixture's control
 * client, checking the answer text, what the agent prints, and how it exits. Most tests start the
 * agent with start_agent, make calls, and end it with SIGINT or Release. Direct calls from a
 * second connection or from dbus-send check that only the daemon is served. Further cases cover
 * how the passkey becomes a number, the delay and reject options, and malformed calls that the
 * agent leaves to libdbus.
 */
#include "agent_fixture.h"

#include <signal.h>

using host::ProcessResult;
using pelixd::Arg;
using namespace std::chrono_literals;

namespace {

const char device[] = "/org/pelix/hci0/dev_1";
// It ends in a space because the error's message argument varies; answers are matched against it
// only as a prefix.
const char unknown_method[] = "error org.freedesktop.DBus.Error.UnknownMethod ";
const char access_denied[] =
    "error org.freedesktop.DBus.Error.AccessDenied s:Only the Bluetooth daemon may call the agent";

bool starts_with(const std::string& text, const std::string& head)
{
    // If head is longer than text, the comparison covers all of text and fails on the length, so a
    // short answer never matches.
    return text.compare(0, head.size(), head) == 0;
}

}  // namespace

TEST_F(AgentTest, EachMethodAnswersAndSaysWhatItDid)
{
    start_agent({"1234"});
    EXPECT_EQ(control.call_agent("RequestPinCode", {Arg::path(device)}), "return s:1234");
    // The same passkey is also answered as a number, so "1234" becomes u:1234.
    EXPECT_EQ(control.call_agent("RequestPasskey", {Arg::path(device)}), "return u:1234");
    EXPECT_EQ(control.call_agent("RequestConfirmation", {Arg::path(device), Arg::u32(123456)}), "return");
    EXPECT_EQ(control.call_agent("Authorize", {Arg::path(device), Arg::str("0000110a-0000")}), "return");
    EXPECT_EQ(control.call_agent("Cancel"), "return");
    // A further argument after the ones read changes nothing.
    EXPECT_EQ(control.call_agent("RequestPinCode", {Arg::path(device), Arg::u32(7)}), "return s:1234");

    ProcessResult result = stop_agent(SIGINT);
    EXPECT_EQ(result.status, 0);
    // There is one line per call, in call order, and the repeated PIN request with its extra
    // argument prints like the first.
    EXPECT_EQ(result.out,
              "Pincode request for device /org/pelix/hci0/dev_1\n"
              "Passkey request for device /org/pelix/hci0/dev_1\n"
              "Confirmation request of 123456 for device /org/pelix/hci0/dev_1\n"
              "Authorizing request for /org/pelix/hci0/dev_1\n"
              "Request canceled\n"
              "Pincode request for device /org/pelix/hci0/dev_1\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(AgentTest, RealClientsReachTheAgentOnlyThroughTheDaemon)
{
    start_agent({"4321"});
    host::ProcessOptions options;
    options.env = {bus.env()};
    // The Control method names the agent method to relay and hands back the agent's answer as one
    // string, which dbus-send then prints quoted.
    ProcessResult sent = host::run_process(
        {"/usr/bin/dbus-send", "--system", "--print-reply", "--dest=org.pelix", "/org/pelix/control",
         "org.pelix.Control.CallAgent", "string:RequestPinCode", std::string("objpath:") + device},
        options);
    EXPECT_EQ(sent.status, 0) << sent.err;
    EXPECT_NE(sent.out.find("string \"return s:4321\""), std::string::npos) << sent.out;
    // The agent's line may reach its pipe after dbus-send has ended, so it is waited for rather
    // than read at once.
    EXPECT_TRUE(agent->wait_for_out("Pincode request for device /org/pelix/hci0/dev_1\n", 5s));

    ProcessResult direct = host::run_process(
        {"/usr/bin/dbus-send", "--system", "--print-reply", "--dest=" + agent_name, agent_path,
         "org.pelix.Agent.RequestPinCode", std::string("objpath:") + device},
        options);
    // On an error reply dbus-send exits with 1 and writes the error name to stderr, leaving stdout
    // empty.
    EXPECT_EQ(direct.status, 1);
    EXPECT_EQ(direct.out, "");
    EXPECT_NE(direct.err.find("org.freedesktop.DBus.Error.AccessDenied"), std::string::npos) << direct.err;

    ProcessResult adapter = host::run_process(
        {"/usr/bin/dbus-send", "--system", "--print-reply", "--dest=org.pelix", "/",
         "org.pelix.Manager.FindAdapter", "string:hci1"},
        options);
    // Here FindAdapter answers with the named adapter's path, which shows that dbus-send on this
    // bus does reach the simulated daemon.
    EXPECT_NE(adapter.out.find("object path \"/org/pelix/hci1\""), std::string::npos) << adapter.out;
}

TEST_F(AgentTest, StrangersAreRefusedEveryMethodAndChangeNothing)
{
    start_agent({"1234"});
    // This is a separate connection with a unique name of its own, so the agent sees a sender
    // other than the daemon.
    pelixd::BusClient stranger{bus.address()};
    struct Case {
        const char* method;
        std::vector<Arg> args;
    } cases[] = {
        {"RequestPinCode", {Arg::path(device)}},
        {"RequestPasskey", {Arg::path(device)}},
        {"RequestConfirmation", {Arg::path(device), Arg::u32(42)}},
        {"Authorize", {Arg::path(device), Arg::str("uuid")}},
        {"Cancel", {}},
        {"Release", {}},
        // Malformed: refused before its arguments are looked at.
        {"RequestPinCode", {}},
    };
    // Every method, the one without arguments included, gets the same refusal, so the sender is
    // checked before arguments are read.
    for (const Case& c : cases)
        EXPECT_EQ(stranger.call(agent_name, agent_path, "org.pelix.Agent", c.method, c.args), access_denied)
            << c.method;
    // Other interfaces stay open to everyone.
    EXPECT_EQ(stranger.call(agent_name, agent_path, "org.freedesktop.DBus.Peer", "Ping"), "return");
    // Still the daemon's agent, still registered.
    expect_agent_unchanged();
}

TEST_F(AgentTest, PasskeyNumbersComeFromTheLeadingDigits)
{
    struct Case {
        const char* passkey;
        const char* number;
    } cases[] = {
        {"abcd", "return u:0"},
        {"123abc", "return u:123"},
        {"4294967295", "return u:4294967295"},
        {"4294967296", "return u:4294967295"},
        {"99999999999999999999999", "return u:4294967295"},
        // A minus negates within 32 bits, as strtoul does where long is 32
        // bits wide; beyond 32 bits it is the cap again.
        {"-5", "return u:4294967291"},
        {"-4294967295", "return u:1"},
        {"-4294967296", "return u:4294967295"},
        {"-18446744073709551615", "return u:4294967295"},
    };
    // Each case starts an agent of its own, and "--" keeps a passkey that begins with '-' from
    // being read as an option.
    for (const Case& c : cases) {
        start_agent({"--", c.passkey});
        // The PIN answer is always the passkey text unchanged, even "abcd"; only RequestPasskey
        // turns it into a number.
        EXPECT_EQ(control.call_agent("RequestPinCode", {Arg::path(device)}),
                  std::string("return s:") + c.passkey);
        EXPECT_EQ(control.call_agent("RequestPasskey", {Arg::path(device)}), c.number) << c.passkey;
        // Released, it ends at once rather than at its next dispatch timeout.
        EXPECT_EQ(control.call_agent("Release"), "return");
        EXPECT_EQ(agent->wait(5s).status, 0);
    }
}

TEST_F(AgentTest, ConfirmationWaitsButAuthorizationDoesNot)
{
    // "-d 1" asks for a one-second delay, and the expected output shows that only the confirmation
    // waits for it.
    start_agent({"-d", "1", "1234"});
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(control.call_agent("RequestConfirmation", {Arg::path(device), Arg::u32(42)}), "return");
    EXPECT_GE(std::chrono::steady_clock::now() - started, 1s);

    started = std::chrono::steady_clock::now();
    EXPECT_EQ(control.call_agent("Authorize", {Arg::path(device), Arg::str("uuid")}), "return");
    EXPECT_EQ(control.call_agent("Cancel"), "return");
    // This bound stays below the one-second delay, so it shows that neither Authorize nor Cancel
    // waited.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 900ms);

    ProcessResult result = stop_agent(SIGINT);
    EXPECT_EQ(result.out,
              "Confirmation request of 42 for device /org/pelix/hci0/dev_1\n"
              "Waiting for 1 seconds\n"
              "Authorizing request for /org/pelix/hci0/dev_1\n"
              "Request canceled\n");
}

TEST_F(AgentTest, DelaysThatAreNotPositiveMeanNoWait)
{
    // With "abc" and "0" there is no wait and no line. "-3" prints its waiting line but still
    // answers at once.
    for (const char* delay : {"abc", "-3", "0"}) {
        start_agent({"--delay", delay, "1234"});
        auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(control.call_agent("RequestPinCode", {Arg::path(device)}), "return s:1234");
        EXPECT_LT(std::chrono::steady_clock::now() - started, 900ms) << delay;
        ProcessResult result = stop_agent(SIGINT);
        EXPECT_EQ(result.out, std::string("Pincode request for device /org/pelix/hci0/dev_1\n") +
                                  (delay[0] == '-' ? "Waiting for -3 seconds\n" : ""))
            << delay;
    }
}

TEST_F(AgentTest, RejectionRefusesRequestsButCancelAndReleaseAnswer)
{
    // A rejected request that waited out the 5-second delay would break the 2 s bound below.
    start_agent({"-r", "-d", "5", "1234"});
    const std::string rejected = "error org.pelix.Error.Rejected s:";
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(control.call_agent("RequestPinCode", {Arg::path(device)}), rejected);
    EXPECT_EQ(control.call_agent("RequestPasskey", {Arg::path(device)}), rejected);
    EXPECT_EQ(control.call_agent("RequestConfirmation", {Arg::path(device), Arg::u32(1)}), rejected);
    EXPECT_EQ(control.call_agent("Authorize", {Arg::path(device), Arg::str("uuid")}), rejected);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    EXPECT_EQ(control.call_agent("Cancel"), "return");
    EXPECT_EQ(control.call_agent("Release"), "return");

    // Release ends the agent without a signal and without UnregisterAgent, which the empty event
    // list checks.
    ProcessResult result = agent->wait(5s);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "Request canceled\n");
    // The release notice goes to stderr, while Cancel's line is the only output on stdout.
    EXPECT_EQ(result.err, "Agent has been released\n");
    EXPECT_TRUE(daemon_events("UnregisterAgent").empty());
}

TEST_F(AgentTest, MalformedCallsAndOtherMethodsAreLeftToLibdbus)
{
    start_agent({"1234"});
    struct Case {
        const char* method;
        std::vector<Arg> args;
        const char* err;
    } cases[] = {
        {"RequestPinCode", {Arg::str("dev_1")}, "Invalid arguments for RequestPinCode method"},
        {"RequestPasskey", {}, "Invalid arguments for RequestPasskey method"},
        {"RequestConfirmation", {Arg::path(device)}, "Invalid arguments for RequestPasskey method"},
        {"RequestConfirmation", {Arg::path(device), Arg::i32(-1)}, "Invalid arguments for RequestPasskey method"},
        {"Authorize", {Arg::path(device)}, "Invalid arguments for Authorize method"},
        {"Pair", {Arg::path(device)}, ""},
        {"org.example.Agent.RequestPinCode", {Arg::path(device)}, ""},
    };
    // The stderr texts are joined in case order with no separator and compared as a whole once the
    // agent has stopped.
    std::string expected_err;
    for (const Case& c : cases) {
        std::string answer = control.call_agent(c.method, c.args);
        // Wrong types, a missing argument, an unknown member and a foreign interface all draw
        // UnknownMethod; only the prefix is checked, since the message text varies.
        EXPECT_TRUE(starts_with(answer, unknown_method)) << c.method << ": " << answer;
        expected_err += c.err;
    }
    // Arguments after the ones read are ignored, so these still answer.
    EXPECT_EQ(control.call_agent("Cancel", {Arg::str("extra")}), "return");

    ProcessResult result = stop_agent(SIGINT);
    EXPECT_EQ(result.err, expected_err);
    EXPECT_EQ(result.out, "Request canceled\n");
}
