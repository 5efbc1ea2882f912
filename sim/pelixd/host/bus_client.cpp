/*
 * Implements the test side of the simulated daemon. BusClient opens a private connection and
 * registers it with the bus. It offers blocking calls whose answers come back as text, signals,
 * name requests and a lookup from process id to unique name. Control wraps one BusClient and sends
 * each request to the daemon's control object, so a test drives the daemon and reads its answers
 * as plain strings.
 */
#include <pelixd/bus_client.h>

#include "message_text.h"

#include <stdexcept>

namespace pelixd {

namespace {

struct MessageUnref {
    void operator()(DBusMessage* msg) const { dbus_message_unref(msg); }
};
using MessagePtr = std::unique_ptr<DBusMessage, MessageUnref>;

// Strings and paths are appended through a char pointer; every other type is read from the 32-bit
// number field, so Arg::i32(-1) stores 0xFFFFFFFF and goes out as INT32 -1.
void append(DBusMessage* msg, const std::vector<Arg>& args)
{
    DBusMessageIter it;

    dbus_message_iter_init_append(msg, &it);
    for (const Arg& arg : args) {
        if (arg.type == DBUS_TYPE_STRING || arg.type == DBUS_TYPE_OBJECT_PATH) {
            const char* text = arg.text.c_str();
            dbus_message_iter_append_basic(&it, arg.type, &text);
        } else {
            dbus_message_iter_append_basic(&it, arg.type, &arg.number);
        }
    }
}

}  // namespace

void BusClient::Close::operator()(DBusConnection* conn) const
{
    // A private connection is closed before its last reference is dropped.
    dbus_connection_close(conn);
    dbus_connection_unref(conn);
}

BusClient::BusClient(const std::string& address)
{
    DBusError err;

    dbus_error_init(&err);
    mConn.reset(dbus_connection_open_private(address.c_str(), &err));
    // Registering gives the connection its unique name. Either failure throws, carrying the bus's
    // message or "no connection".
    if (!mConn || !dbus_bus_register(mConn.get(), &err)) {
        std::string why = dbus_error_is_set(&err) ? err.message : "no connection";
        dbus_error_free(&err);
        throw std::runtime_error("cannot reach the bus at " + address + ": " + why);
    }
    // This keeps a lost bus, as after PrivateBus::stop, from ending the test process.
    dbus_connection_set_exit_on_disconnect(mConn.get(), FALSE);
    mUniqueName = dbus_bus_get_unique_name(mConn.get());
}

std::string BusClient::call(const std::string& destination, const std::string& path,
                            const std::string& interface, const std::string& method,
                            const std::vector<Arg>& args, int timeout_ms) const
{
    MessagePtr msg(dbus_message_new_method_call(destination.c_str(), path.c_str(),
                                                interface.c_str(), method.c_str()));
    DBusError err;

    append(msg.get(), args);
    dbus_error_init(&err);
    MessagePtr answer(dbus_connection_send_with_reply_and_block(mConn.get(), msg.get(), timeout_ms, &err));
    if (!answer) {
        // Errors and timeouts come back as text instead of being thrown, so a test compares them
        // like any other answer.
        std::string text = std::string("error ") + err.name + " s:" + err.message;
        dbus_error_free(&err);
        return text;
    }
    return describe_answer(answer.get());
}

void BusClient::emit(const std::string& path, const std::string& interface, const std::string& member,
                     const std::vector<Arg>& args) const
{
    MessagePtr msg(dbus_message_new_signal(path.c_str(), interface.c_str(), member.c_str()));

    append(msg.get(), args);
    dbus_connection_send(mConn.get(), msg.get(), nullptr);
    dbus_connection_flush(mConn.get());
}

int BusClient::request_name(const std::string& name) const
{
    DBusError err;

    dbus_error_init(&err);
    // Flags 0 allow queueing behind the current owner. On failure libdbus returns -1, and the
    // error is freed here without being reported.
    int reply = dbus_bus_request_name(mConn.get(), name.c_str(), 0, &err);
    dbus_error_free(&err);
    return reply;
}

namespace {

std::vector<std::string> unique_names(DBusConnection* conn)
{
    MessagePtr msg(dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS,
                                                "ListNames"));
    // No error object is passed, so a failed ListNames only yields an empty list.
    MessagePtr answer(dbus_connection_send_with_reply_and_block(conn, msg.get(), -1, nullptr));
    std::vector<std::string> names;
    DBusMessageIter it;
    DBusMessageIter array;

    if (!answer || !dbus_message_iter_init(answer.get(), &it) ||
        dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_ARRAY)
        return names;
    for (dbus_message_iter_recurse(&it, &array); dbus_message_iter_get_arg_type(&array) == DBUS_TYPE_STRING;
         dbus_message_iter_next(&array)) {
        const char* name;
        dbus_message_iter_get_basic(&array, &name);
        // Only unique connection names begin with ':'; well-known names such as org.pelix are
        // skipped.
        if (name[0] == ':')
            names.push_back(name);
    }
    return names;
}

}  // namespace

std::string BusClient::name_of_process(pid_t pid) const
{
    for (const std::string& name : unique_names(mConn.get())) {
        // Asks the bus for the pid of each connection in turn and matches the text answer, for
        // example "return u:1234" for pid 1234.
        std::string answer = call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS,
                                  "GetConnectionUnixProcessID", {Arg::str(name)});
        if (answer == "return u:" + std::to_string(pid))
            return name;
    }
    return "";
}

std::string Control::control(const std::string& method, const std::vector<Arg>& args,
                             int timeout_ms) const
{
    return mClient.call("org.pelix", "/org/pelix/control", "org.pelix.Control", method, args,
                        timeout_ms);
}

std::string Control::call_agent(const std::string& method, const std::vector<Arg>& args,
                                int timeout_ms) const
{
    // The method name goes first, where CallAgent reads the member name.
    std::vector<Arg> all{Arg::str(method)};
    all.insert(all.end(), args.begin(), args.end());
    std::string answer = control("CallAgent", all, timeout_ms);
    // When the answer is an error, or has any other form, the whole text is returned unchanged.
    const std::string prefix = "return s:";
    // The agent's answer travels as the control call's one string.
    return answer.compare(0, prefix.size(), prefix) == 0 ? answer.substr(prefix.size()) : answer;
}

std::string Control::signal_agent(const std::string& member, const std::vector<Arg>& args) const
{
    std::vector<Arg> all{Arg::str(member)};
    all.insert(all.end(), args.begin(), args.end());
    return control("SignalAgent", all);
}

std::string Control::release_name() const
{
    return control("ReleaseName", {});
}

std::string Control::fail_next(const std::string& method, const std::string& error,
                               const std::string& message) const
{
    return control("FailNext", {Arg::str(method), Arg::str(error), Arg::str(message)});
}

std::string Control::ignore_next(const std::string& method) const
{
    return control("IgnoreNext", {Arg::str(method)});
}

}  // namespace pelixd
