#ifndef TAVRIN_AGENT_DAEMON_WATCH_H
#define TAVRIN_AGENT_DAEMON_WATCH_H

#include <dbus/dbus.h>

// The daemon is the unique name that owns "org.pelix": the sender of its
// answer at start-up, then each new owner the bus announces.
void set_daemon_owner(const char* unique_name);
bool sent_by_daemon(DBusMessage* msg);

// Connection filter: follows the owner of "org.pelix" as the bus announces
// it, and ends the run when the name loses its owner.
DBusHandlerResult watch_daemon_owner(DBusConnection* conn, DBusMessage* msg, void* data);

// Adds the filter and asks the bus for the daemon's owner changes.
void watch_daemon(DBusConnection* conn);

#endif
