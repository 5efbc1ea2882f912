#ifndef TAVRIN_TESTS_AGENT_AGENT_FIXTURE_H
#define TAVRIN_TESTS_AGENT_AGENT_FIXTURE_H

#include <pelixd/bus_client.h>
#include <pelixd/daemon_process.h>
#include <pelixd/private_bus.h>

#include <host/process.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

extern const char usage_text[];

// A private bus with the simulated daemon on it, and the agent as a real
// process on that bus.
class AgentTest : public ::testing::Test {
protected:
    // Starts the agent and waits until it serves: `event` ("RegisterAgent" or
    // "CreatePairedDevice") reached the daemon and the agent answered a ping.
    void start_agent(const std::vector<std::string>& args, const std::string& event = "RegisterAgent",
                     const std::vector<std::string>& env = {});
    // Runs the agent to its end (for runs that end by themselves).
    host::ProcessResult run_agent(const std::vector<std::string>& args);
    // Sends the signal and waits for the agent's end.
    host::ProcessResult stop_agent(int sig);
    // Whatever came before changed nothing: the agent, started with passkey
    // 1234, answers the daemon's PIN request, and SIGINT ends it as usual,
    // after UnregisterAgent, with that request's line its only output.
    void expect_agent_unchanged();
    // The daemon's log lines that begin with `event`, once every request it
    // answered so far is in the log.
    std::vector<std::string> daemon_events(const std::string& event) const;
    // The daemon's unique name, which stays when it gives up "org.pelix".
    std::string daemon_name() const;

    pelixd::PrivateBus bus;
    pelixd::DaemonProcess daemon{bus};
    pelixd::Control control{bus.address()};
    std::unique_ptr<host::Child> agent;
    std::string agent_name;   // the agent's unique name on the bus
    std::string agent_path;   // where it exported its object
    mutable int settle_rounds = 0;
};

std::vector<std::string> agent_command(const std::vector<std::string>& args);

#endif
