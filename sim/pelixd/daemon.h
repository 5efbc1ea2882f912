#ifndef TAVRIN_SIM_PELIXD_DAEMON_H
#define TAVRIN_SIM_PELIXD_DAEMON_H

#include <dbus/dbus.h>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace pelixd {

struct MessageUnref {
    void operator()(DBusMessage* msg) const { dbus_message_unref(msg); }
};
using MessagePtr = std::unique_ptr<DBusMessage, MessageUnref>;

struct Failure {
    std::string name;
    std::string message;
};

// The simulated Bluetooth daemon's whole state.
struct Daemon {
    DBusConnection* conn = nullptr;
    // The agent it talks to: the last one registered or named for a pairing.
    std::string agent_owner;
    std::string agent_path;
    // Error answers planned by a test for the next call of a daemon method.
    std::map<std::string, Failure> failures;
    // Daemon methods whose next call a test wants left without an answer.
    std::set<std::string> ignored;
};

extern const char adapter_base[];   // adapters are adapter_base + name

// One line of the daemon's log on standard output.
void log_line(const std::string& line);

// Sends the message (a reply or a signal) and lets go of it.
void send(Daemon& daemon, MessagePtr msg);

// Answers the call with the failure a test planned for `method`, or leaves it
// unanswered when the test asked for that; false when nothing was planned.
bool answered_as_planned(Daemon& daemon, DBusMessage* call, const char* method);

DBusHandlerResult handle_manager_call(DBusConnection* conn, DBusMessage* msg, void* data);
DBusHandlerResult handle_adapter_call(DBusConnection* conn, DBusMessage* msg, void* data);
DBusHandlerResult handle_control_call(DBusConnection* conn, DBusMessage* msg, void* data);

}  // namespace pelixd

#endif
