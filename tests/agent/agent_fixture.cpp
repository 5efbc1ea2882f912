#include "agent_fixture.h"

#include <signal.h>

#include <sstream>
#include <thread>

using namespace std::chrono_literals;

const char usage_text[] =
    "Bluetooth agent ver 4.93\n\n"
    "Usage:\n\tagent [--adapter adapter-path] [--path agent-path] <passkey> [<device>]\n\n";

std::vector<std::string> agent_command(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{TAVRIN_BIN_DIR "/agent"};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

namespace {

std::vector<std::string> events_in(const std::string& log, const std::string& event)
{
    std::istringstream lines(log);
    std::vector<std::string> found;
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, event.size() + 1, event + " ") == 0)
            found.push_back(line);
    }
    return found;
}

}  // namespace

// The daemon logs each request before it answers it, but its log reaches us
// through a pipe read in the background: a request that logs a marker, once
// the marker is read, proves every earlier line was read too. It goes to the
// daemon's unique name, which stays when the daemon gives up "org.pelix".
std::vector<std::string> AgentTest::daemon_events(const std::string& event) const
{
    std::string marker = "settled" + std::to_string(++settle_rounds);
    control.client().call(daemon_name(), "/", "org.pelix.Manager", "FindAdapter", {pelixd::Arg::str(marker)});
    EXPECT_TRUE(daemon.wait_for_log("FindAdapter " + marker + " ->"));
    return events_in(daemon.log(), event);
}

std::string AgentTest::daemon_name() const
{
    std::string log = daemon.log();
    return log.substr(6, log.find('\n') - 6);  // "ready <name>\n"
}

void AgentTest::start_agent(const std::vector<std::string>& args, const std::string& event,
                            const std::vector<std::string>& env)
{
    host::ProcessOptions options;
    options.env = env;
    options.env.push_back(bus.env());
    size_t before = daemon_events(event).size();
    agent = std::make_unique<host::Child>(agent_command(args), options);
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (events_in(daemon.log(), event).size() == before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    std::vector<std::string> events = events_in(daemon.log(), event);
    ASSERT_GT(events.size(), before) << agent->err();
    // Lines read "<event> <adapter> <sender> [<device>] <agent path> <capability>".
    std::istringstream words(events.back());
    std::vector<std::string> fields;
    for (std::string word; words >> word;)
        fields.push_back(word);
    ASSERT_GE(fields.size(), 5u);
    agent_name = fields[2];
    agent_path = fields[fields.size() - 2];
    // The answer to a ping comes after the agent's match rule reached the
    // bus and its signal handlers are in place.
    ASSERT_EQ(control.call_agent("org.freedesktop.DBus.Peer.Ping"), "return");
}

host::ProcessResult AgentTest::run_agent(const std::vector<std::string>& args)
{
    host::ProcessOptions options;
    options.env = {bus.env()};
    options.timeout = 10s;
    return host::run_process(agent_command(args), options);
}

host::ProcessResult AgentTest::stop_agent(int sig)
{
    agent->signal(sig);
    return agent->wait(5s);
}

void AgentTest::expect_agent_unchanged()
{
    EXPECT_EQ(control.call_agent("RequestPinCode", {pelixd::Arg::path("/org/pelix/hci0/dev_1")}),
              "return s:1234");
    host::ProcessResult result = stop_agent(SIGINT);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "Pincode request for device /org/pelix/hci0/dev_1\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(daemon_events("UnregisterAgent").size(), 1u);
}
