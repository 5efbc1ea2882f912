/*
 * Answers the manager object's two methods. DefaultAdapter names hci0. FindAdapter maps a known
 * adapter name to its path under adapter_base and answers any other name with NoSuchAdapter. Both
 * apply a test's planned failure or silence first through answered_as_planned, then log what they
 * answer.
 */
#include "daemon.h"

namespace pelixd {

namespace {

const char manager_interface[] = "org.pelix.Manager";

void answer_adapter(Daemon& daemon, DBusMessage* call, const std::string& path)
{
    MessagePtr reply(dbus_message_new_method_return(call));
    const char* value = path.c_str();

    dbus_message_append_args(reply.get(), DBUS_TYPE_OBJECT_PATH, &value, DBUS_TYPE_INVALID);
    send(daemon, std::move(reply));
}

bool known_adapter(const std::string& name)
{
    // These are the two adapter names whose paths main exports; any other name is unknown.
    return name == "hci0" || name == "hci1";
}

void find_adapter(Daemon& daemon, DBusMessage* call)
{
    const char* name;

    // A planned answer is used before the argument is read, as in the adapter methods.
    if (answered_as_planned(daemon, call, "FindAdapter"))
        return;
    if (!dbus_message_get_args(call, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID)) {
        log_line(std::string("invalid FindAdapter ") + dbus_message_get_sender(call));
        send(daemon, MessagePtr(dbus_message_new_error(call, DBUS_ERROR_INVALID_ARGS, "Expected a name")));
        return;
    }
    // An unknown name is logged with the error it gets, so a test sees the refusal in the log.
    if (!known_adapter(name)) {
        log_line(std::string("FindAdapter ") + name + " -> error org.pelix.Error.NoSuchAdapter");
        send(daemon, MessagePtr(dbus_message_new_error(call, "org.pelix.Error.NoSuchAdapter",
                                                       "No such adapter")));
        return;
    }
    // For "hci1" the answer is the object path "/org/pelix/hci1".
    log_line(std::string("FindAdapter ") + name + " -> " + adapter_base + name);
    answer_adapter(daemon, call, std::string(adapter_base) + name);
}

void default_adapter(Daemon& daemon, DBusMessage* call)
{
    if (answered_as_planned(daemon, call, "DefaultAdapter"))
        return;
    log_line(std::string("DefaultAdapter -> ") + adapter_base + "hci0");
    answer_adapter(daemon, call, std::string(adapter_base) + "hci0");
}

}  // namespace

DBusHandlerResult handle_manager_call(DBusConnection* conn, DBusMessage* msg, void* data)
{
    Daemon& daemon = *static_cast<Daemon*>(data);

    (void)conn;
    // Other members and interfaces are left to libdbus as not handled.
    if (dbus_message_is_method_call(msg, manager_interface, "DefaultAdapter"))
        default_adapter(daemon, msg);
    else if (dbus_message_is_method_call(msg, manager_interface, "FindAdapter"))
        find_adapter(daemon, msg);
    else
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    return DBUS_HANDLER_RESULT_HANDLED;
}

}  // namespace pelixd
