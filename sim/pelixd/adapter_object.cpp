/*
 * Answers calls on the adapter objects. Each method first lets answered_as_planned apply a failure
 * or silence that a test planned. It then reads the arguments, logs the request and replies.
 * RegisterAgent and CreatePairedDevice make the caller the agent stored in the shared Daemon, and
 * the control object later calls or signals that agent. UnregisterAgent clears the agent only when
 * both the caller and the path match. Messages on other interfaces or members go back to libdbus
 * as not handled.
 */
#include "daemon.h"

#include <cctype>

namespace pelixd {

namespace {

const char adapter_interface[] = "org.pelix.Adapter";

// Logged, so that a test sees a request that came without its arguments.
void invalid_args(Daemon& daemon, DBusMessage* call)
{
    // The log line names the member and the sender's unique name, so a test can tell which of its
    // calls was rejected.
    log_line(std::string("invalid ") + dbus_message_get_member(call) + " " + dbus_message_get_sender(call));
    send(daemon, MessagePtr(dbus_message_new_error(call, DBUS_ERROR_INVALID_ARGS,
                                                   "Unexpected arguments")));
}

void empty_return(Daemon& daemon, DBusMessage* call)
{
    send(daemon, MessagePtr(dbus_message_new_method_return(call)));
}

void register_agent(Daemon& daemon, DBusMessage* call)
{
    const char* path;
    const char* capability;

    // The plan is checked before the arguments, so a planned failure or silence applies even to a
    // call with wrong arguments.
    if (answered_as_planned(daemon, call, "RegisterAgent"))
        return;
    if (!dbus_message_get_args(call, nullptr, DBUS_TYPE_OBJECT_PATH, &path,
                               DBUS_TYPE_STRING, &capability, DBUS_TYPE_INVALID)) {
        invalid_args(daemon, call);
        return;
    }
    // Any earlier agent is replaced without notice; the sender's unique name becomes the
    // destination of later CallAgent and SignalAgent messages.
    daemon.agent_owner = dbus_message_get_sender(call);
    daemon.agent_path = path;
    log_line(std::string("RegisterAgent ") + dbus_message_get_path(call) + " " +
             daemon.agent_owner + " " + path + " " + capability);
    empty_return(daemon, call);
}

void unregister_agent(Daemon& daemon, DBusMessage* call)
{
    const char* path;

    if (answered_as_planned(daemon, call, "UnregisterAgent"))
        return;
    if (!dbus_message_get_args(call, nullptr, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID)) {
        invalid_args(daemon, call);
        return;
    }
    log_line(std::string("UnregisterAgent ") + dbus_message_get_path(call) + " " +
             dbus_message_get_sender(call) + " " + path);
    // Only the same sender naming the same path clears the agent; any other caller still gets an
    // empty return and the agent stays.
    if (daemon.agent_owner == dbus_message_get_sender(call) && daemon.agent_path == path) {
        daemon.agent_owner.clear();
        daemon.agent_path.clear();
    }
    empty_return(daemon, call);
}

// Device names are free text; the object path keeps only what a path may hold.
std::string device_path(const char* adapter, const char* device)
{
    std::string path = std::string(adapter) + "/dev_";

    for (const char* c = device; *c; ++c)
        path += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return path;
}

void create_paired_device(Daemon& daemon, DBusMessage* call)
{
    const char* device;
    const char* path;
    const char* capability;

    if (answered_as_planned(daemon, call, "CreatePairedDevice"))
        return;
    if (!dbus_message_get_args(call, nullptr, DBUS_TYPE_STRING, &device, DBUS_TYPE_OBJECT_PATH, &path,
                               DBUS_TYPE_STRING, &capability, DBUS_TYPE_INVALID)) {
        invalid_args(daemon, call);
        return;
    }
    // A pairing also names its caller and path as the agent, just as RegisterAgent does.
    daemon.agent_owner = dbus_message_get_sender(call);
    daemon.agent_path = path;
    log_line(std::string("CreatePairedDevice ") + dbus_message_get_path(call) + " " +
             daemon.agent_owner + " " + device + " " + path + " " + capability);

    MessagePtr reply(dbus_message_new_method_return(call));
    // The device path is built under the path the call was sent to, so hci0 and hci1 give
    // different paths for the same device.
    std::string created = device_path(dbus_message_get_path(call), device);
    const char* value = created.c_str();
    dbus_message_append_args(reply.get(), DBUS_TYPE_OBJECT_PATH, &value, DBUS_TYPE_INVALID);
    send(daemon, std::move(reply));
}

}  // namespace

DBusHandlerResult handle_adapter_call(DBusConnection* conn, DBusMessage* msg, void* data)
{
    Daemon& daemon = *static_cast<Daemon*>(data);

    (void)conn;
    // Both adapter objects share this handler, so the adapter is known only through the call's
    // path.
    if (dbus_message_is_method_call(msg, adapter_interface, "RegisterAgent"))
        register_agent(daemon, msg);
    else if (dbus_message_is_method_call(msg, adapter_interface, "UnregisterAgent"))
        unregister_agent(daemon, msg);
    else if (dbus_message_is_method_call(msg, adapter_interface, "CreatePairedDevice"))
        create_paired_device(daemon, msg);
    else
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    return DBUS_HANDLER_RESULT_HANDLED;
}

}  // namespace pelixd
