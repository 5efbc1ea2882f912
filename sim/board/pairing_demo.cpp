/*
 * Starts a private message bus, the simulated Bluetooth daemon on it, and the agent binary as a
 * child process with the bus in its environment. The daemon then puts four questions to the agent
 * in turn. Each call runs on a worker thread while this thread keeps echoing the agent's new
 * output lines, and the answer is compared with the expected reply. At the end the agent must exit
 * with status 0, and both sides' output is saved to files.
 */
#include "demo_registry.h"

#include <pelixd/bus_client.h>
#include <pelixd/daemon_process.h>
#include <pelixd/private_bus.h>

#include <host/process.h>
#include <host/temp_dir.h>

#include <chrono>
#include <exception>
#include <future>
#include <string>

// The pairing agent on a bus of its own: the simulated Bluetooth daemon asks
// for a PIN, a passkey and a confirmation, then releases the agent.

namespace {

using namespace std::chrono_literals;
using pelixd::Arg;

const char device[] = "/org/pelix/hci0/dev_00_1A_7D_DA_71_13";

// Shows what the agent printed since the last look.
void show_agent_lines(const host::Child& agent, size_t* seen_out, size_t* seen_err)
{
    // Fetches the whole output each time and prints only the part past the seen offset. The offset
    // moves only past complete lines, so a partial last line waits until its newline arrives.
    std::string out = agent.out();
    std::string err = agent.err();
    for (const auto& [text, seen] : {std::pair{out, seen_out}, std::pair{err, seen_err}}) {
        size_t from = *seen;
        for (size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
            board::say("    agent prints: %s", text.substr(from, end - from).c_str());
        *seen = from;
    }
}

struct Question {
    const char* why;
    std::string method;
    std::vector<Arg> args;
    std::string expected;     // the agent's answer
    std::string agent_says;   // the last line the agent prints for it
};

bool ask(const pelixd::Control& control, const host::Child& agent, const Question& q,
         size_t* seen_out, size_t* seen_err)
{
    board::say("  daemon -> agent: %s (%s)", q.method.c_str(), q.why);
    // The lambda captures by reference; pending.get() runs before ask returns, so q and control
    // outlive the call.
    auto pending = std::async(std::launch::async, [&] { return control.call_agent(q.method, q.args); });
    // The agent's lines show up while it waits, before its answer.
    while (pending.wait_for(20ms) != std::future_status::ready)
        show_agent_lines(agent, seen_out, seen_err);
    std::string answer = pending.get();
    // It prints before it answers, but its pipe is read on another thread.
    if (!agent.wait_for_out(q.agent_says, 1s))
        agent.wait_for_err(q.agent_says, 1s);
    show_agent_lines(agent, seen_out, seen_err);
    board::say("  agent -> daemon: %s", answer.c_str());
    // The answer must match exactly, for example "return s:123456" for the PIN request.
    return answer == q.expected;
}

bool converse(const std::string& out_dir)
{
    pelixd::PrivateBus bus;
    board::say("private message bus started at %s", bus.address().c_str());
    pelixd::DaemonProcess daemon(bus);
    board::say("simulated Bluetooth daemon pelixd owns org.pelix (adapters hci0, hci1)");
    pelixd::Control control(bus.address());

    host::ProcessOptions options;
    options.env = {bus.env()};
    host::Child agent({TAVRIN_BIN_DIR "/agent", "--delay", "1", "123456"}, options);
    board::say("started: agent --delay 1 123456");
    // Registration is detected in the daemon's log; if it never appears, the agent's standard
    // error is shown.
    if (!daemon.wait_for_log("RegisterAgent ")) {
        board::say("the agent never registered: %s", agent.err().c_str());
        return false;
    }
    board::say("  agent -> daemon: DefaultAdapter, then RegisterAgent with capability DisplayYesNo");
    // Calls Ping through the agent before the questions; its reply is not checked.
    control.call_agent("org.freedesktop.DBus.Peer.Ping");

    size_t seen_out = 0, seen_err = 0;
    const Question questions[] = {
        {"PIN code for a headset", "RequestPinCode", {Arg::path(device)}, "return s:123456",
         "Pincode request for device"},
        {"passkey for a keyboard", "RequestPasskey", {Arg::path(device)}, "return u:123456",
         "Passkey request for device"},
        {"does the phone show 123456 too?", "RequestConfirmation",
         {Arg::path(device), Arg::u32(123456)}, "return", "Waiting for 1 seconds\n"},
        {"pairing done, agent no longer needed", "Release", {}, "return", "Agent has been released\n"},
    };
    bool ok = true;
    // Because of the short-circuit, no further questions are asked after the first wrong answer.
    for (const Question& q : questions)
        ok = ok && ask(control, agent, q, &seen_out, &seen_err);
    // Waits up to 5 s for the agent to end after Release.
    host::ProcessResult result = agent.wait(5s);
    show_agent_lines(agent, &seen_out, &seen_err);
    board::say("agent ended with exit status %d", result.status);

    std::string agent_file = out_dir + "/pairing-agent.txt";
    std::string daemon_file = out_dir + "/pairing-daemon.txt";
    host::write_file(agent_file, "standard output:\n" + result.out + "standard error:\n" + result.err);
    host::write_file(daemon_file, daemon.log());
    board::say("agent's output in %s, daemon's log in %s", agent_file.c_str(), daemon_file.c_str());
    // The part passes only when every answer matched and the agent exited on its own with status
    // 0.
    return ok && result.exited && result.status == 0;
}

bool run(const std::string& out_dir)
{
    // Exceptions from setting up the bus, the daemon or the child process become a failed part
    // instead of leaving run_demos.
    try {
        return converse(out_dir);
    } catch (const std::exception& e) {
        board::say("pairing demo could not run: %s", e.what());
        return false;
    }
}

const int registered = board::register_demo({30, "Pairing agent", run});

}  // namespace
