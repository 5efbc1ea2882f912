#ifndef TAVRIN_AGENT_DAEMON_WATCH_H
#define TAVRIN_AGENT_DAEMON_WATCH_H

#include <dbus/dbus.h>

// Connection filter: ends the run when "org.pelix" loses its owner.
DBusHandlerResult watch_daemon_owner(DBusConnection* conn, DBusMessage* msg, void* data);

// Adds the filter and asks the bus for the daemon's owner changes.
void watch_daemon(DBusConnection* conn);

#endif
