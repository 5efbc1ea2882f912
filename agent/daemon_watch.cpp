#include "daemon_watch.h"

#include "agent.h"

#include <cstdio>
#include <cstring>

namespace {

// Empty while no daemon is known: then no sender is the daemon.
char daemon_owner[DBUS_MAXIMUM_NAME_LENGTH + 1];

}  // namespace

void set_daemon_owner(const char* unique_name)
{
    snprintf(daemon_owner, sizeof(daemon_owner), "%s", unique_name ? unique_name : "");
}

bool sent_by_daemon(DBusMessage* msg)
{
    return daemon_owner[0] != '\0' && dbus_message_has_sender(msg, daemon_owner);
}

// Any peer may send a signal that looks like the bus's, and the match rule
// lets it through; only the bus itself speaks for the daemon's name.
DBusHandlerResult watch_daemon_owner(DBusConnection* conn, DBusMessage* msg, void* data)
{
    const char* name;
    const char* old_owner;
    const char* new_owner;

    (void)conn;
    (void)data;
    if (!dbus_message_is_signal(msg, DBUS_INTERFACE_DBUS, "NameOwnerChanged") ||
        !dbus_message_has_sender(msg, DBUS_SERVICE_DBUS))
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;

    if (!dbus_message_get_args(msg, NULL, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &old_owner,
                               DBUS_TYPE_STRING, &new_owner, DBUS_TYPE_INVALID)) {
        fprintf(stderr, "Invalid arguments for NameOwnerChanged signal");
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }
    if (strcmp(name, "org.pelix") != 0)
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    if (new_owner[0] == '\0') {
        fprintf(stderr, "Agent has been terminated\n");
        agent_released = 1;
    } else {
        set_daemon_owner(new_owner);
    }
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

void watch_daemon(DBusConnection* conn)
{
    char match[128];

    if (!dbus_connection_add_filter(conn, watch_daemon_owner, NULL, NULL))
        fprintf(stderr, "Can't add signal filter");

    snprintf(match, sizeof(match), "interface=%s,member=NameOwnerChanged,arg0=%s",
             "org.freedesktop.DBus", "org.pelix");
    dbus_bus_add_match(conn, match, NULL);
}
