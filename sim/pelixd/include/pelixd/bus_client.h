#ifndef TAVRIN_SIM_PELIXD_BUS_CLIENT_H
#define TAVRIN_SIM_PELIXD_BUS_CLIENT_H

#include <dbus/dbus.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pelixd {

// One argument of a call, of a basic D-Bus type.
struct Arg {
    int type;
    std::string text;
    std::uint32_t number = 0;

    static Arg path(const std::string& value) { return {DBUS_TYPE_OBJECT_PATH, value}; }
    static Arg str(const std::string& value) { return {DBUS_TYPE_STRING, value}; }
    static Arg u32(std::uint32_t value) { return {DBUS_TYPE_UINT32, "", value}; }
    static Arg i32(std::int32_t value) { return {DBUS_TYPE_INT32, "", static_cast<std::uint32_t>(value)}; }
};

// A private connection to a bus, closed when it goes.
class BusClient {
public:
    explicit BusClient(const std::string& address);

    const std::string& unique_name() const { return mUniqueName; }
    DBusConnection* connection() const { return mConn.get(); }

    // Calls a method and waits; the answer reads "return <args>" or
    // "error <name> <args>", arguments as "type:value" words.
    std::string call(const std::string& destination, const std::string& path,
                     const std::string& interface, const std::string& method,
                     const std::vector<Arg>& args = {}, int timeout_ms = 10000) const;
    // Sends a signal to whoever listens, as any peer on the bus may.
    void emit(const std::string& path, const std::string& interface, const std::string& member,
              const std::vector<Arg>& args) const;
    // Asks the bus for a well-known name, queueing behind its owner; the
    // bus's answer (DBUS_REQUEST_NAME_REPLY_...), or -1 on an error.
    int request_name(const std::string& name) const;
    // The unique name of a process's connection to the bus; empty when it
    // has none.
    std::string name_of_process(pid_t pid) const;

private:
    struct Close {
        void operator()(DBusConnection* conn) const;
    };
    std::unique_ptr<DBusConnection, Close> mConn;
    std::string mUniqueName;
};

// The simulated daemon's control object, as tests and the demo use it.
class Control {
public:
    explicit Control(const std::string& address) : mClient(address) {}

    // Has the daemon call the agent's method ("Method" on "org.pelix.Agent",
    // or "Interface.Method") with these arguments; returns the agent's answer.
    std::string call_agent(const std::string& method, const std::vector<Arg>& args = {},
                           int timeout_ms = 10000) const;
    // Has the daemon send the agent a signal ("Member" on "org.freedesktop.DBus").
    std::string signal_agent(const std::string& member, const std::vector<Arg>& args) const;
    // The daemon gives up "org.pelix".
    std::string release_name() const;
    // The daemon's next `method` call is answered with this error.
    std::string fail_next(const std::string& method, const std::string& error,
                          const std::string& message) const;
    // The daemon's next `method` call is never answered.
    std::string ignore_next(const std::string& method) const;

    const BusClient& client() const { return mClient; }

private:
    std::string control(const std::string& method, const std::vector<Arg>& args,
                        int timeout_ms = 10000) const;

    BusClient mClient;
};

}  // namespace pelixd

#endif
